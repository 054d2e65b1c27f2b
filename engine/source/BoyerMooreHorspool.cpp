#include "engine/source/BoyerMooreHorspool.h"

#include <cstring>

namespace korvane {

void TBmhSearcher::SetPattern(std::string_view Value) {
  if (Value.empty() || Value == FPattern) return;
  FPattern.assign(Value);
  FPatternLength = static_cast<std::int32_t>(FPattern.size());
  const auto L = FPatternLength;
  FShift.fill(L);
  for (std::int32_t i = 1; i <= L - 1; ++i)
    FShift[static_cast<unsigned char>(FPattern[static_cast<std::size_t>(i - 1)])] = L - i;
  auto& Last = FShift[static_cast<unsigned char>(FPattern[static_cast<std::size_t>(L - 1)])];
  FJumpShift = Last;
  Last = 0;
  FPos = static_cast<std::size_t>(L - 1);
}

void TBmhSearcher::SetSearched(std::string_view Value) {
  FSearched.assign(Value);
  FEnd = FSearched.size();
  FPos = FPatternLength > 0 ? static_cast<std::size_t>(FPatternLength - 1) : 0;
}

std::int32_t TBmhSearcher::FindFirst() {
  if (FPatternLength <= 0) return -1;
  FPos = static_cast<std::size_t>(FPatternLength - 1);
  return Search();
}

std::int32_t TBmhSearcher::FindNext() {
  if (FPatternLength <= 0) return -1;
  return Search();
}

std::int32_t TBmhSearcher::Search() {
  const auto L = static_cast<std::size_t>(FPatternLength);
  const char* Text = FSearched.data();
  const char* Pat = FPattern.data();
  while (FPos < FEnd) {
    std::int32_t Shift = FShift[static_cast<unsigned char>(Text[FPos])];
    if (Shift != 0) {
      FPos += static_cast<std::size_t>(Shift);
      continue;
    }
    const std::size_t Start = FPos - (L - 1);
    if (std::memcmp(Text + Start, Pat, L - 1) == 0) {
      FPos += L;  // the next search starts after this match
      return static_cast<std::int32_t>(Start);
    }
    FPos += static_cast<std::size_t>(FJumpShift);
  }
  return -1;
}

}  // namespace korvane
