#include "engine/symbols/SymbolRun.h"

#include "engine/symbols/SymbolRunState.h"

namespace korvane {

TSymbolRunState::TSymbolRunState() {
  FAllIds.Initialize();
  // The case-insensitive table first, then the case-sensitive one.
  StringTable = std::make_unique<TStringTable>(false);
  StringTableCS = std::make_unique<TStringTable>(true);
}

TSymbolRunState::~TSymbolRunState() {
  FAllIds.Finalize();
  // The case-sensitive table goes before the case-insensitive one.
  StringTableCS.reset();
  StringTable.reset();
}

namespace {
// The symbol model's part of the active run; nil between runs.
TSymbolRunState* GRun = nullptr;
TSymbolRunHooks GHooks;
// What RunPredefined() answers between runs.
TPredefinedDecls GPredefinedOutsideRuns;
}  // namespace

TPredefinedDecls* symbolrun_detail::GPredefined = &GPredefinedOutsideRuns;

void SetSymbolRunState(TSymbolRunState* State) {
  GRun = State;
  symbolrun_detail::GPredefined = State ? &State->Predefined : &GPredefinedOutsideRuns;
}
TSymbolRunState* SymbolRunState() { return GRun; }

bool RunActive() { return GRun != nullptr; }

TCompilerVersion RunCompiler() { return GRun ? GRun->Compiler : DefaultRunCompiler; }

TStringTable* RunStringTable() { return GRun ? GRun->StringTable.get() : nullptr; }

TStringTable* RunStringTableCS() { return GRun ? GRun->StringTableCS.get() : nullptr; }

bool RunAfterParsing() { return GRun && GRun->AfterParsing; }

TIdentifierLists* RunAllIds() { return GRun ? &GRun->AllIds() : nullptr; }

void SetSymbolRunHooks(const TSymbolRunHooks& Hooks) { GHooks = Hooks; }
const TSymbolRunHooks& SymbolRunHooks() { return GHooks; }

bool RunImplementationLine(TModIndex Module, TExpandedLine& Line) {
  return GHooks.ImplementationLine ? GHooks.ImplementationLine(Module, Line) : false;
}

std::string RunLocToUnitFileName(TLoc Loc) {
  return GHooks.LocToUnitFileName ? GHooks.LocToUnitFileName(Loc) : std::string();
}

bool RunModuleLOC(TModIndex Module, TExpandedLine Start, TExpandedLine Stop, std::int32_t& LOC) {
  return GHooks.ModuleLOC ? GHooks.ModuleLOC(Module, Start, Stop, LOC) : false;
}

bool RunModuleName(TModIndex Module, std::string& Name) {
  return GHooks.ModuleName ? GHooks.ModuleName(Module, Name) : false;
}

}  // namespace korvane
