#include "engine/analysis/CheckTable.h"

#include <array>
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

const TCheckInfo* FindCheck(TBrvReport Family, std::int32_t Number) {
  // Every check is looked up for every element walked: index them once by
  // report value and number.
  using TIndex = std::array<std::array<const TCheckInfo*, 65>, lvx::BrvReportCount>;
  static const TIndex Index = [] {
    TIndex I{};
    for (const TCheckInfo& C : CheckTable()) I[static_cast<std::size_t>(C.Family)][C.Number] = &C;
    return I;
  }();
  const auto F = static_cast<std::size_t>(Family);
  if (F >= Index.size() || Number < 0 || Number > 64) return nullptr;
  return Index[F][static_cast<std::size_t>(Number)];
}

}  // namespace korvane
