#include "engine/parser/ParserRun.h"

#include "engine/analysis/AnalysisGlobals.h"

namespace korvane {

const IExprManager& RunExprManager() {
  static const IExprManager None;
  return AnalysisGlobals ? AnalysisGlobals->ExprManager : None;
}

IAutoStringList RunOldUnitAliases() {
  return AnalysisGlobals ? AnalysisGlobals->OldUnitAliases : nullptr;
}

IAutoStringList RunNewUnitAliases() {
  return AnalysisGlobals ? AnalysisGlobals->NewUnitAliases : nullptr;
}

std::uint64_t RunNumStatements() { return AnalysisGlobals ? AnalysisGlobals->NumStatements : 0; }

void RunCountStatement() {
  if (AnalysisGlobals) ++AnalysisGlobals->NumStatements;
}

void RunGuidFound(const TGuid& Guid, TLoc Loc, TGuidSource Source) {
  if (AnalysisGlobals)
    AnalysisGlobals->GuidObjs.push_back(std::make_unique<TGuidObject>(Guid, Loc, Source));
}

}  // namespace korvane
