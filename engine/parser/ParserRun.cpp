#include "engine/parser/ParserRun.h"

#include "engine/parser/CloneCode.h"
#include "engine/parser/CodeParser.h"
#include "engine/parser/Expression.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/parser/ParserRunState.h"

namespace korvane {

TParserRunState::TParserRunState()
    : OldUnitAliases(TAutoStringList::Create()),
      NewUnitAliases(TAutoStringList::Create()),
      ExprManager(std::make_shared<TExprManager>()),
      CloneCodeManager(std::make_unique<TCloneCodeManager>()) {
  // What the symbol model asks about the recorded expressions.
  RefExpressionHooks.ExpressionIsNil = &RawExpressionIsNil;
  RefExpressionHooks.ExpressionChecksNil = &RawExpressionChecksNil;
  RefExpressionHooks.ExpressionText = [](const TBaseExpression* X) {
    return X->RawStringsToString();
  };
  for (auto& Key : ExprValueKeys) Key.store(-1, std::memory_order_relaxed);
  for (auto& Key : MathFunctionKeys) Key.store(-1, std::memory_order_relaxed);
  // The source modules make their parsers through the code parser's own
  // factory.
  CodeParserFactory = &TCodeParser::Create;
}

TParserRunState::~TParserRunState() {
  // The modules' parsers may refer to this part's members (the expression
  // manager, the clone codes): the modules go while those still exist.
  FreeSrcModules();
}

namespace {
// The parser's part of the active run; nil between runs.
TParserRunState* GRun = nullptr;
}  // namespace

void SetParserRunState(TParserRunState* State) {
  GRun = State;
  SetSourceRunState(State);
}

TParserRunState* ParserRunState() { return GRun; }

TWorkerPool* RunWorkerPool() { return GRun ? &GRun->WorkerPool : nullptr; }

const IExprManager& RunExprManager() {
  static const IExprManager None;
  return GRun ? GRun->ExprManager : None;
}

const TExprAnalysisHooks& RunExprAnalysisHooks() {
  static const TExprAnalysisHooks None;
  return GRun ? GRun->AnalysisHooks : None;
}

std::int32_t RunExprValueKey(TExprValueText Text) {
  return GRun ? GRun->ExprValueKeys[static_cast<std::size_t>(Text)].load(std::memory_order_relaxed)
              : -1;
}

void SetRunExprValueKey(TExprValueText Text, std::int32_t Key) {
  if (GRun) GRun->ExprValueKeys[static_cast<std::size_t>(Text)].store(Key, std::memory_order_relaxed);
}

TMathFunctionKeys* RunMathFunctionKeys() { return GRun ? &GRun->MathFunctionKeys : nullptr; }

TApiBufferRoutineMap* RunApiBufferRoutines() { return GRun ? &GRun->ApiBufferRoutines : nullptr; }

IAutoStringList RunOldUnitAliases() { return GRun ? GRun->OldUnitAliases : nullptr; }

IAutoStringList RunNewUnitAliases() { return GRun ? GRun->NewUnitAliases : nullptr; }

std::uint64_t RunNumStatements() { return GRun ? GRun->NumStatements : 0; }

void RunCountStatement() {
  if (GRun) ++GRun->NumStatements;
}

void RunGuidFound(const TGuid& Guid, TLoc Loc, TGuidSource Source) {
  if (GRun) GRun->GuidObjs.push_back(std::make_unique<TGuidObject>(Guid, Loc, Source));
}

namespace {

// The collection while the run reports clones; nil otherwise.
TCloneCodeManager* RunCloneCodeManager() {
  return GRun && GRun->ReportsClones ? GRun->CloneCodeManager.get() : nullptr;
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
