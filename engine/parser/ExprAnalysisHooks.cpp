/*
 * Answers the expression code's questions about structures, loops and code paths through one table
 * of function pointers. SetExprAnalysisHooks replaces that table as a whole, and the free
 * functions below read it on each call, so a new table takes effect at once. A null slot, and in
 * the structure queries a null structure as well, gives a fixed fallback instead of a call. The
 * reference lists returned by the usage analysis are held in TListOfRefLists, which owns them.
 */
#include "engine/parser/ExprAnalysisHooks.h"

#include <cassert>

#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"

namespace korvane {

namespace {
TExprAnalysisHooks GHooks;
}  // namespace

// The list keeps ownership; the pointer can be null if a null list was added, so callers must
// allow for that.
TRefList* TListOfRefLists::Items(std::int32_t Index) const {
  assert(Index >= 0 && Index < Count());
  return FLists[static_cast<std::size_t>(Index)].get();
}

void TListOfRefLists::Add(std::unique_ptr<TRefList> List) { FLists.push_back(std::move(List)); }

// A null list counts as a path that goes on, so one of them makes the answer false.
bool TListOfRefLists::AllHaltOrRaise() const {
  for (const std::unique_ptr<TRefList>& L : FLists)
    if (L == nullptr || (!L->HasHalt() && !L->HasRaise())) return false;
  return true;
}

void SetExprAnalysisHooks(const TExprAnalysisHooks& Hooks) { GHooks = Hooks; }
const TExprAnalysisHooks& ExprAnalysisHooks() { return GHooks; }

TStructure* StructureParent(const TStructure* S) {
  return (S && GHooks.ParentStructure) ? GHooks.ParentStructure(S) : nullptr;
}
bool StructureIsIf(const TStructure* S) {
  return S && GHooks.IsIfStructure && GHooks.IsIfStructure(S);
}
bool StructureIsLeaf(const TStructure* S) {
  return S && GHooks.IsLeafStructure && GHooks.IsLeafStructure(S);
}
// The fallback here is true, which agrees with StructureParent giving null when it has no slot to
// ask.
bool StructureIsTop(const TStructure* S) {
  if (!S || !GHooks.IsTopStructure) return true;
  return GHooks.IsTopStructure(S);
}
TLoc StructureStartLoc(const TStructure* S) {
  return (S && GHooks.StartLoc) ? GHooks.StartLoc(S) : UndefinedLoc;
}
TLoc StructureLocForInit(const TStructure* S) {
  return (S && GHooks.LocForInit) ? GHooks.LocForInit(S) : UndefinedLoc;
}
void StructureSetLoopVariableBadCondition(TStructure* S, bool Value) {
  if (S && GHooks.SetLoopVariableBadCondition) GHooks.SetLoopVariableBadCondition(S, Value);
}

bool StructuresInExclusiveBranches(const TStructure* A, bool AInElse, const TStructure* B,
                                   bool BInElse) {
  return A && B && GHooks.InExclusiveBranches &&
         GHooks.InExclusiveBranches(A, AInElse, B, BInElse);
}

bool CodeHandlerLocInAnyLoop(TCodeHandler* CodeHandler, TLoc Loc) {
  return GHooks.LocInAnyLoop && GHooks.LocInAnyLoop(CodeHandler, Loc);
}

std::shared_ptr<TCodePathsHandler> NewCodePathsHandler(TCodeHandler* CodeHandler) {
  return GHooks.CreateCodePathsHandler ? GHooks.CreateCodePathsHandler(CodeHandler) : nullptr;
}

std::uint16_t CallAnalyzeUsageInSub(TCodeHandler* CodeHandler,
                                    TCodePathsHandler* CodePathsHandler, TAbsBaseElement* Element,
                                    TListOfRefListsRef& Lists, std::int32_t Mode,
                                    TAbsSubprog* Sub) {
  // Cleared before the slot is tested, so a result of 0 never leaves the lists of an earlier call
  // with the caller.
  Lists.reset();
  if (!GHooks.AnalyzeUsageInSub) return 0;
  return GHooks.AnalyzeUsageInSub(CodeHandler, CodePathsHandler, Element, Lists, Mode, Sub);
}

bool CallIsSafeRefIntrinsic(const TAbsElement* Element) {
  const TPredefinedDecls& Predef = RunPredefined();
  if (Element == nullptr) return false;
  if (GHooks.IsSafeRefIntrinsic) return GHooks.IsSafeRefIntrinsic(Element);
  // Consulted only when the slot is empty. Elements are compared by address, so a user's own
  // routine called Length does not match the predefined one.
  const TAbsElement* Known[] = {
      Predef.PredefinedAssigned, Predef.PredefinedGetMem, Predef.PredefinedHigh,
      Predef.PredefinedLength,   Predef.PredefinedLow,    Predef.PredefinedSizeOf,
  };
  for (const TAbsElement* K : Known)
    if (K != nullptr && K == Element) return true;
  return false;
}

}  // namespace korvane
