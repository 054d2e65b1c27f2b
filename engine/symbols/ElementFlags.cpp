#include "engine/symbols/ElementFlags.h"

namespace korvane {

TElementFlags GetFlagGroup(const TElementFlagsSet& Flags, TElementFlagGroup G) {
  const TElementFlagRange R = FlagGroupRange(G);
  for (int F = static_cast<int>(R.First); F <= static_cast<int>(R.Last); ++F) {
    const auto Flag = static_cast<TElementFlags>(F);
    if (Flags.Contains(Flag)) return Flag;
  }
  return TElementFlags::efNone;
}

void SetFlagGroup(TElementFlagsSet& Flags, TElementFlagGroup G, TElementFlags Value) {
  const TElementFlagRange R = FlagGroupRange(G);
  for (int F = static_cast<int>(R.First); F <= static_cast<int>(R.Last); ++F)
    Flags.Exclude(static_cast<TElementFlags>(F));
  // efNone is no flag: setting it only clears the group. Values beyond the
  // 96 bits of the set are ignored by the set itself.
  if (Value != TElementFlags::efNone) Flags.Include(Value);
}

}  // namespace korvane
