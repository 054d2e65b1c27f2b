#include "engine/analysis/PredefinedIdentifiers.h"

#include <atomic>

#include "engine/core/StringTable.h"

namespace korvane {

namespace {

// Each entry holds the key + 1, so the zero a fresh entry starts with
// stands for "not interned". Read by the expression thread and the pool
// tasks too, hence atomic.
std::array<std::atomic<std::int32_t>, PredefinedIdentifierCount> GKeysPlusOne{};

}  // namespace

void InternPredefinedIdentifiers(TStringTable& StringTable) {
  for (int i = 0; i < PredefinedIdentifierCount; ++i)
    GKeysPlusOne[i].store(StringTable.AddString(PredefinedIdentifierTexts[i]) + 1,
                          std::memory_order_relaxed);
}

void ClearPredefinedIdentifierKeys() {
  for (auto& key : GKeysPlusOne) key.store(0, std::memory_order_relaxed);
}

std::int32_t PredefinedIdentifierKey(TPredefinedIdentifier Id) {
  const auto index = static_cast<std::size_t>(Id);
  return index < GKeysPlusOne.size() ? GKeysPlusOne[index].load(std::memory_order_relaxed) - 1
                                     : -1;
}

}  // namespace korvane
