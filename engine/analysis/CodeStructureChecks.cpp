// The finding of a for loop that needs the usage analysis along code paths:
// its loop variable read after the loop.
#include "engine/analysis/CodeStructureChecks.h"

#include "engine/analysis/UsageInSub.h"
#include "engine/parser/CodeStructures.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

// The index of the first reference after the loop that ends at Stop (on a
// later line, or on Stop's line after the loop's last token); -1 when none.
std::int32_t FirstIndexAfterLoop(const TRefList& L, TLoc Stop, TRefPlace StopPlace) {
  for (std::int32_t I = 0; I < L.Count(); ++I) {
    const TRef& R = L.List()[static_cast<std::size_t>(I)];
    if (R.Loc.Module == Stop.Module &&
        (R.Loc.Line > Stop.Line || (R.Loc.Line == Stop.Line && R.IndexInList > StopPlace)))
      return I;
  }
  return -1;
}

}  // namespace

bool WARN40_WARN41_LoopVariableRead(const TForStructure& For, TCodeHandler* CH,
                                    TCodePathsHandler* CodePathsHandler, bool IsWARN40) {
  TAbsPascalVariable* LoopVariable = For.LoopVariable;
  if (!LocIsReportable(For.StartLoc()) || LoopVariable == nullptr || !LoopVariable->IsLocal() ||
      LoopVariable->IsAbsolute())
    return false;
  TAbsSubprog* Sub = GetSubWithCodeAtLoc(For.StopLoc());
  if (Sub == nullptr) return false;
  TListOfRefListsRef Lists;
  const TRefListsUsageSet Usage =
      AnalyzeUsageInSub(CH, CodePathsHandler, LoopVariable, Sub, 0, Lists);
  if (Usage.Empty() || Usage == TRefListsUsageSet{TRefListsUsage::ruTooComplex}) return false;
  if (Lists == nullptr) return false;
  // Along the paths in order, the references after the loop up to the first
  // that sets the variable again: a plain read there is WARN40; a pass to a
  // parameter the run could not resolve (which may read it) is WARN41 when
  // no plain read follows it.
  bool UnknownPass = false;
  for (std::int32_t P = 0; P < Lists->Count(); ++P) {
    const TRefList* L = Lists->Items(P);
    if (L == nullptr) continue;
    // Not FindIndexAfterLoc: that would also take the records on the loop's last line.
    const std::int32_t From = FirstIndexAfterLoop(*L, For.StopLoc(), For.StopPlace);
    if (From == -1) continue;
    for (std::int32_t I = From; I < L->Count(); ++I) {
      const TRef& R = L->List()[static_cast<std::size_t>(I)];
      if (R.IsForInit1() || R.IsSet() || R.IsCreated()) return !IsWARN40 && UnknownPass;
      if (R.InLoop()) continue;
      if (R.IsUnkParam())
        UnknownPass = true;
      else if (R.IsUnsafeRead())
        return IsWARN40;
    }
  }
  return !IsWARN40 && UnknownPass;
}

}  // namespace korvane
