/*
 * Keeps the keys of the well-known names in the active run's state, each stored one higher so that
 * a cleared slot reads back as -1.
 */
#include "engine/analysis/PredefinedIdentifiers.h"

#include <atomic>

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/core/StringTable.h"

namespace korvane {

void InternPredefinedIdentifiers(TStringTable& StringTable) {
  if (AnalysisGlobals == nullptr) return;
  // Relaxed stores set no order between slots, so a thread reading meanwhile may find only some
  // names interned.
  for (int i = 0; i < PredefinedIdentifierCount; ++i)
    AnalysisGlobals->PredefinedIdentifierKeysPlusOne[i].store(
        StringTable.AddString(PredefinedIdentifierTexts[i]) + 1, std::memory_order_relaxed);
}

void ClearPredefinedIdentifierKeys() {
  if (AnalysisGlobals == nullptr) return;
  for (auto& key : AnalysisGlobals->PredefinedIdentifierKeysPlusOne)
    key.store(0, std::memory_order_relaxed);
}

std::int32_t PredefinedIdentifierKey(TPredefinedIdentifier Id) {
  const auto index = static_cast<std::size_t>(Id);
  if (AnalysisGlobals == nullptr || index >= PredefinedIdentifierCount) return -1;
  // A stored 6 gives key 5; a cleared 0 gives -1.
  return AnalysisGlobals->PredefinedIdentifierKeysPlusOne[index].load(std::memory_order_relaxed) - 1;
}

}  // namespace korvane
