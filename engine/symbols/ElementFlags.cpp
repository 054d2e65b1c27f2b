/*
 * Reads and writes the flag groups inside an element's flag set and names the scope values. Both
 * group functions take the run of values from FlagGroupRange, whose two ends are inclusive, so a
 * group works only while its members stay consecutive in the enumeration.
 */
#include "engine/symbols/ElementFlags.h"

namespace korvane {

TElementFlags GetFlagGroup(const TElementFlagsSet& Flags, TElementFlagGroup G) {
  const TElementFlagRange R = FlagGroupRange(G);
  for (int F = static_cast<int>(R.First); F <= static_cast<int>(R.Last); ++F) {
    const auto Flag = static_cast<TElementFlags>(F);
    // Should two members be set, the lower value wins: efProgram_Module (18) hides efUnit_Module
    // (21).
    if (Flags.Contains(Flag)) return Flag;
  }
  return TElementFlags::efNone;
}

void SetFlagGroup(TElementFlagsSet& Flags, TElementFlagGroup G, TElementFlags Value) {
  const TElementFlagRange R = FlagGroupRange(G);
  // The whole run is cleared first, which keeps at most one member set: changing private (29) to
  // public (33) removes 29 to 36, then adds 33.
  for (int F = static_cast<int>(R.First); F <= static_cast<int>(R.Last); ++F)
    Flags.Exclude(static_cast<TElementFlags>(F));
  // efNone is no flag: setting it only clears the group. Values beyond the
  // 96 bits of the set are ignored by the set itself.
  if (Value != TElementFlags::efNone) Flags.Include(Value);
}

std::string ScopeToStr(TElementFlags Scope) {
  switch (Scope) {
    case TElementFlags::efSystem_Scope: return "System";
    case TElementFlags::efInterfaced_Scope: return "Interfaced";
    case TElementFlags::efModuleGlobal_Scope: return "Global";
    case TElementFlags::efLocal_Scope: return "Local";
    default: return "Unknown scope";
  }
}

std::string ClassScopeToStr(TElementFlags ClassScope) {
  switch (ClassScope) {
    case TElementFlags::efPrivate_Member: return "Private";
    case TElementFlags::efStrictPrivate_Member: return "Strict Private";
    case TElementFlags::efProtected_Member: return "Protected";
    case TElementFlags::efStrictProtected_Member: return "Strict Protected";
    case TElementFlags::efPublic_Member: return "Public";
    case TElementFlags::efPublished_Member: return "Published";
    case TElementFlags::efAutomated_Member: return "Automated";
    case TElementFlags::efPubOrPub_Member: return "Public/Published";
    default: return "";
  }
}

}  // namespace korvane
