#include "engine/core/QuorList.h"

#include <algorithm>
#include <cstring>

namespace korvane {

TQuorList::TQuorList(std::int32_t InitialCapacity)
    : FInitialCapacity(std::max(InitialCapacity, 0)),
      FList(static_cast<std::size_t>(FInitialCapacity)) {}

std::int32_t TQuorList::GrowthStep(std::int32_t Base) {
  if (Base < 8) return 4;
  if (Base <= 128) return 16;
  if (Base < 8388608) return Base / 4;
  if (Base < 134217728) return Base / 8;
  return 16777216;
}

void TQuorList::Expand() {
  std::int32_t base = FList.empty() ? FInitialCapacity : GetCapacity();
  FList.resize(static_cast<std::size_t>(base) + static_cast<std::size_t>(GrowthStep(base)), nullptr);
}

std::int32_t TQuorList::Add(void* P) {
  while (FCount >= GetCapacity()) Expand();
  FList[static_cast<std::size_t>(FCount)] = P;
  return FCount++;
}

std::int32_t TQuorList::AddUnique(void* P) {
  if (IndexOf(P) >= 0) return -1;
  return Add(P);
}

void TQuorList::Clear() {
  FCount = 0;
  std::vector<void*>().swap(FList);
  Expand();
}

void TQuorList::CopyList(const TQuorList* Source) {
  if (!Source) return;
  std::int32_t n = std::min(Source->FCount, Source->GetCapacity());
  if (GetCapacity() < n) FList.resize(static_cast<std::size_t>(n), nullptr);
  std::copy_n(Source->FList.begin(), n, FList.begin());
  FCount = std::max(FCount, n);
}

void TQuorList::Delete(std::int32_t Index) {
  assert(Index >= 0 && Index < FCount && FCount <= GetCapacity());
  std::int32_t n = std::min(FCount, GetCapacity());
  if (Index >= 0 && Index < n) {
    auto* items = FList.data();
    std::memmove(items + Index, items + Index + 1,
                 static_cast<std::size_t>(n - Index - 1) * sizeof(void*));
  }
  --FCount;
}

std::int32_t TQuorList::IndexOf(const void* P) const {
  std::int32_t n = std::min(FCount, GetCapacity());
  for (std::int32_t i = 0; i < n; ++i)
    if (FList[static_cast<std::size_t>(i)] == P) return i;
  return -1;
}

void TQuorList::RemoveNil() {
  FCount = RemoveNilItems(FList.data(), std::min(FCount, GetCapacity()));
}

}  // namespace korvane
