#include "engine/core/LocList.h"

#include <algorithm>

namespace korvane {

namespace {
// Fresh slots are zero-filled, as a newly allocated array of records is.
constexpr TLoc kZeroLoc{0, 0};
}  // namespace

bool TLocListEnumerator::MoveNext() {
  if (FIndex < FList->GetCount() - 1) {
    ++FIndex;
    return true;
  }
  return false;
}

TLoc TLocListEnumerator::Current() const { return FList->GetItem(FIndex); }

TLocList::TLocList(int AnInitialSize, int ADelta)
    : FDelta(ADelta),
      FInitialSize(std::max(AnInitialSize, 0)),
      FList(static_cast<std::size_t>(FInitialSize), kZeroLoc) {}

void TLocList::AddLocation(TLoc Loc) {
  if (FCount == static_cast<int>(FList.size())) {
    // A delta below 1 would never make room; such a list grows one at a time.
    int Grow = std::max(FDelta, 1);
    FList.resize(FList.size() + static_cast<std::size_t>(Grow), kZeroLoc);
  }
  FList[static_cast<std::size_t>(FCount++)] = Loc;
  FUsed = std::max(FUsed, FCount);
}

void TLocList::Clear() {
  FCount = 0;
  // Only the slots written since the last clear can differ from zero: a
  // list cleared again and again (once per element and check) costs
  // nothing while it stays empty.
  if (FList.size() == static_cast<std::size_t>(FInitialSize))
    std::fill_n(FList.begin(), FUsed, kZeroLoc);
  else
    FList.assign(static_cast<std::size_t>(FInitialSize), kZeroLoc);
  FUsed = 0;
}

void TLocList::Delete(int Index) {
  assert(Index >= 0 && Index < FCount);
  if (Index < 0 || Index >= FCount) return;
  auto First = FList.begin() + Index;
  std::move(First + 1, FList.begin() + FCount, First);
  FList[static_cast<std::size_t>(--FCount)] = UndefinedLoc;
}

void TLocList::DeleteLast() {
  if (FCount <= 0) return;
  FList[static_cast<std::size_t>(--FCount)] = UndefinedLoc;
}

int TLocList::IndexOf(TLoc Loc) const {
  for (int i = 0; i < FCount; ++i)
    if (FList[static_cast<std::size_t>(i)] == Loc) return i;
  return -1;
}

void TLocList::RemoveUndefined() {
  for (int i = FCount - 1; i >= 0; --i)
    if (FList[static_cast<std::size_t>(i)].Module == -1) Delete(i);
}

}  // namespace korvane
