#include "engine/symbols/SymbolRun.h"

#include "engine/analysis/AnalysisGlobals.h"

namespace korvane {

// The state of the active run. Defined here, in the lowest layer that reads
// it, so that every layer links only with the layers below it; the code
// handler of the analysis layer is its only writer.
TAnalysisGlobals* AnalysisGlobals = nullptr;

namespace {
TSymbolRunHooks GHooks;
}  // namespace

bool RunActive() { return AnalysisGlobals != nullptr; }

TCompilerVersion RunCompiler() {
  return AnalysisGlobals ? AnalysisGlobals->Compiler : DefaultRunCompiler;
}

TStringTable* RunStringTable() {
  return AnalysisGlobals ? AnalysisGlobals->StringTable.get() : nullptr;
}

TStringTable* RunStringTableCS() {
  return AnalysisGlobals ? AnalysisGlobals->StringTableCS.get() : nullptr;
}

bool RunAfterParsing() { return AnalysisGlobals && AnalysisGlobals->AfterParsing; }

TIdentifierLists* RunAllIds() { return AnalysisGlobals ? &AnalysisGlobals->AllIds() : nullptr; }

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
