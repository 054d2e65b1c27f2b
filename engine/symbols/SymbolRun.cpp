#include "engine/symbols/SymbolRun.h"

#include "engine/analysis/AnalysisGlobals.h"

namespace korvane {

namespace {
TSymbolRunHooks GHooks;
}  // namespace

void SetSymbolRunHooks(const TSymbolRunHooks& Hooks) { GHooks = Hooks; }
const TSymbolRunHooks& SymbolRunHooks() { return GHooks; }

TStringTable* RunStringTable() {
  return AnalysisGlobals ? AnalysisGlobals->StringTable.get() : nullptr;
}

bool RunAfterParsing() { return AnalysisGlobals && AnalysisGlobals->AfterParsing; }

TIdentifierLists* RunAllIds() { return GHooks.AllIds ? GHooks.AllIds() : nullptr; }

bool RunImplementationLine(TModIndex Module, TExpandedLine& Line) {
  return GHooks.ImplementationLine ? GHooks.ImplementationLine(Module, Line) : false;
}

std::string RunLocToUnitFileName(TLoc Loc) {
  return GHooks.LocToUnitFileName ? GHooks.LocToUnitFileName(Loc) : std::string();
}

}  // namespace korvane
