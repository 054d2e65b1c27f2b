#include "engine/parser/ParserRun.h"

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/parser/CloneCode.h"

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

namespace {

TCloneCodeManager* RunCloneCodeManager() {
  return AnalysisGlobals ? AnalysisGlobals->CloneCodeManager.get() : nullptr;
}

}  // namespace

void CloneAddToken(TModIndex ModIndex, TExpandedLine Line, const TAbsSubprog* Sub, TToken Token,
                   TCodeKind Keyword) {
  if (TCloneCodeManager* M = RunCloneCodeManager()) M->AddToken(ModIndex, Line, Sub, Token, Keyword);
}

void CloneNewStatement() {
  if (TCloneCodeManager* M = RunCloneCodeManager()) M->SetNewStatement(true);
}

void CloneNewSub() {
  if (TCloneCodeManager* M = RunCloneCodeManager()) M->SetNewSub(true);
}

void CloneLastObject(const TAbsBaseElement* Obj) {
  if (TCloneCodeManager* M = RunCloneCodeManager()) M->SetLastObject(Obj);
}

}  // namespace korvane
