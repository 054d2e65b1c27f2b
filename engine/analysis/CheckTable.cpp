/*
 * Filters the shared check rows once, on first use, and indexes the kept ones by family and
 * number.
 */
#include "engine/analysis/CheckTable.h"

#include <vector>

namespace korvane {

std::span<const TCheckInfo> CheckTable() {
  static const std::vector<TCheckInfo> Reported = [] {
    std::vector<TCheckInfo> R;
    for (const TCheckInfo& C : lvx::CheckRows())
      if (C.Reported()) R.push_back(C);
    return R;
  }();
  return Reported;
}

const TCheckIndex& CheckIndex() {
  static const TCheckIndex Index = [] {
    TCheckIndex I{};
    // These pointers stay valid because the static vector behind CheckTable never changes once
    // built.
    for (const TCheckInfo& C : CheckTable()) I[static_cast<std::size_t>(C.Family)][C.Number] = &C;
    return I;
  }();
  return Index;
}

}  // namespace korvane
