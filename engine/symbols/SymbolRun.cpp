#include "engine/symbols/SymbolRun.h"

#include "engine/symbols/SymbolRunState.h"

#include <atomic>

namespace korvane {

namespace {
std::atomic<std::uint64_t> GLastSerial{0};
}  // namespace

TSymbolRunState::TSymbolRunState() : Serial(GLastSerial.fetch_add(1) + 1) {
  FAllIds.Initialize();
  // The case-insensitive table first, then the case-sensitive one.
  StringTable = std::make_unique<TStringTable>(false);
  StringTableCS = std::make_unique<TStringTable>(true);
}

TSymbolRunState::~TSymbolRunState() {
  // The lists' elements go while the string tables their names are in
  // still exist; the tables then go in the reverse order of their
  // declaration (the case-sensitive one first).
  FAllIds.Finalize();
}

namespace {
// The symbol model's part of the active run; nil between runs.
TSymbolRunState* GRun = nullptr;

const TSymbolRunHooks& Hooks() {
  static const TSymbolRunHooks None;
  return GRun ? GRun->SymbolHooks : None;
}

// What RunPredefined() answers between runs.
TPredefinedDecls GPredefinedOutsideRuns;

// What is renamed and gained outside any run (a run's logs start at
// counts of their own, never these).
TRenameLog GRenamesOutsideRuns{0};
TGainsLog GGainsOutsideRuns{1};
}  // namespace

TRenameLog& RunRenameLog() { return GRun ? GRun->RenameLog : GRenamesOutsideRuns; }

TGainsLog& RunInterfaceGains() { return GRun ? GRun->InterfaceGains : GGainsOutsideRuns; }

TPredefinedDecls* symbolrun_detail::GPredefined = &GPredefinedOutsideRuns;

void SetSymbolRunState(TSymbolRunState* State) {
  GRun = State;
  symbolrun_detail::GPredefined = State ? &State->Predefined : &GPredefinedOutsideRuns;
}
TSymbolRunState* SymbolRunState() { return GRun; }

bool RunActive() { return GRun != nullptr; }

std::uint64_t RunSerial() { return GRun ? GRun->Serial : 0; }

TCompilerVersion RunCompiler() { return GRun ? GRun->Compiler : DefaultRunCompiler; }

TStringTable* RunStringTable() { return GRun ? GRun->StringTable.get() : nullptr; }

TStringTable* RunStringTableCS() { return GRun ? GRun->StringTableCS.get() : nullptr; }

bool RunAfterParsing() { return GRun && GRun->AfterParsing; }

TIdentifierLists* RunAllIds() { return GRun ? &GRun->AllIds() : nullptr; }

TChainMemo* RunChainMemo() { return GRun ? &GRun->ChainMemo : nullptr; }

void RunNoteChainChange() {
  if (GRun) GRun->ChainMemo.NoteChange();
}

void RunNoteOverloadedName(std::int32_t NameKey) {
  if (GRun) GRun->OverloadedNames.Note(NameKey);
}

bool RunNameMayBeOverloaded(std::int32_t NameKey) {
  return !GRun || GRun->OverloadedNames.MayBeOverloaded(NameKey);
}

bool RunImplementationLine(TModIndex Module, TExpandedLine& Line) {
  return Hooks().ImplementationLine ? Hooks().ImplementationLine(Module, Line) : false;
}

std::string RunLocToUnitFileName(TLoc Loc) {
  return Hooks().LocToUnitFileName ? Hooks().LocToUnitFileName(Loc) : std::string();
}

bool RunModuleLOC(TModIndex Module, TExpandedLine Start, TExpandedLine Stop, std::int32_t& LOC) {
  return Hooks().ModuleLOC ? Hooks().ModuleLOC(Module, Start, Stop, LOC) : false;
}

bool RunModuleName(TModIndex Module, std::string& Name) {
  return Hooks().ModuleName ? Hooks().ModuleName(Module, Name) : false;
}

const TRefExpressionHooks& RunRefExpressionHooks() {
  static const TRefExpressionHooks None;
  return GRun ? GRun->RefExpressionHooks : None;
}

bool RunExpressionText(const TBaseExpression* Expression, std::string& Text) {
  const TRefExpressionHooks& H = RunRefExpressionHooks();
  if (H.ExpressionText == nullptr) return false;
  Text = H.ExpressionText(Expression);
  return true;
}

bool RunSubCodeRanges(TModIndex Module, TSubCodeRanges& Ranges) {
  return Hooks().SubCodeRanges != nullptr && Hooks().SubCodeRanges(Module, Ranges);
}

}  // namespace korvane
