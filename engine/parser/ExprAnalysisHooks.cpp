#include "engine/parser/ExprAnalysisHooks.h"

#include <cassert>

#include "engine/parser/ParserRun.h"
#include "engine/symbols/RefList.h"

namespace korvane {

TRefList* TListOfRefLists::Items(std::int32_t Index) const {
  assert(Index >= 0 && Index < Count());
  return FLists[static_cast<std::size_t>(Index)].get();
}

void TListOfRefLists::Add(std::unique_ptr<TRefList> List) { FLists.push_back(std::move(List)); }

bool TListOfRefLists::AllHaltOrRaise() const {
  for (const std::unique_ptr<TRefList>& L : FLists)
    if (L == nullptr || (!L->HasHalt() && !L->HasRaise())) return false;
  return true;
}

bool CodeHandlerLocInAnyLoop(TCodeHandler* CodeHandler, TLoc Loc) {
  const TExprAnalysisHooks& H = RunExprAnalysisHooks();
  return H.LocInAnyLoop && H.LocInAnyLoop(CodeHandler, Loc);
}

std::shared_ptr<TCodePathsHandler> NewCodePathsHandler(TCodeHandler* CodeHandler) {
  const TExprAnalysisHooks& H = RunExprAnalysisHooks();
  return H.CreateCodePathsHandler ? H.CreateCodePathsHandler(CodeHandler) : nullptr;
}

std::uint16_t CallAnalyzeUsageInSub(TCodeHandler* CodeHandler,
                                    TCodePathsHandler* CodePathsHandler, TAbsBaseElement* Element,
                                    TListOfRefListsRef& Lists, std::int32_t Mode,
                                    TAbsSubprog* Sub) {
  Lists.reset();
  const TExprAnalysisHooks& H = RunExprAnalysisHooks();
  if (!H.AnalyzeUsageInSub) return 0;
  return H.AnalyzeUsageInSub(CodeHandler, CodePathsHandler, Element, Lists, Mode, Sub);
}

}  // namespace korvane
