/*
 * Holds the pointer to the active run and passes each new value on to the parser layer, so both
 * switch together.
 */
#include "engine/analysis/AnalysisGlobals.h"

#include "engine/analysis/CodeHandler.h"
#include "engine/analysis/UsageInSub.h"
#include "engine/parser/CloneCode.h"
#include "engine/parser/ExpressionManager.h"

#include "engine/source/SourceModuleList.h"

namespace korvane {

TAnalysisGlobals::TAnalysisGlobals() {
  FillCodeAnalysisHooks(AnalysisHooks);
}

TAnalysisGlobals::~TAnalysisGlobals() = default;

namespace {
TAnalysisGlobals* GActive = nullptr;
}  // namespace

// Bound to GActive itself, so readers see each switch of run but cannot assign the pointer through
// this name.
TAnalysisGlobals* const& AnalysisGlobals = GActive;

void SetAnalysisGlobals(TAnalysisGlobals* Globals) {
  GActive = Globals;
  SetParserRunState(Globals);
}

TBaseExpression* RawExpression(std::uint32_t Index) {
  // Index 0 stands for no expression, so item 0 is never fetched.
  if (Index == 0 || AnalysisGlobals == nullptr || !AnalysisGlobals->ExprManager) return nullptr;
  return AnalysisGlobals->ExprManager->GetRawExpressions().Items(static_cast<std::int32_t>(Index));
}

}  // namespace korvane
