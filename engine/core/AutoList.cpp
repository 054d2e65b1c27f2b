#include "engine/core/AutoList.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/RtlErrors.h"

namespace korvane {

// ---------------------------------------------------------------------------
// TList

void TList::Grow() {
  std::int32_t step = FCapacity > 64 ? FCapacity / 4 : (FCapacity > 8 ? 16 : 4);
  SetCapacity(FCapacity + step);
}

std::int32_t TList::Add(void* Item) {
  std::int32_t index = GetCount();
  if (index == FCapacity) Grow();
  FItems.push_back(Item);
  return index;
}

void TList::Clear() {
  std::vector<void*>().swap(FItems);
  FCapacity = 0;
}

void TList::Delete(std::int32_t Index) {
  if (Index < 0 || Index >= GetCount()) RaiseListError(SListIndexError, Index);
  FItems.erase(FItems.begin() + Index);
}

void* TList::Get(std::int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) RaiseListError(SListIndexError, Index);
  return FItems[static_cast<std::size_t>(Index)];
}

std::int32_t TList::IndexOf(const void* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<std::int32_t>(it - FItems.begin());
}

void TList::Insert(std::int32_t Index, void* Item) {
  if (Index < 0 || Index > GetCount()) RaiseListError(SListIndexError, Index);
  if (GetCount() == FCapacity) Grow();
  FItems.insert(FItems.begin() + Index, Item);
}

void TList::Put(std::int32_t Index, void* Item) {
  if (Index < 0 || Index >= GetCount()) RaiseListError(SListIndexError, Index);
  FItems[static_cast<std::size_t>(Index)] = Item;
}

std::int32_t TList::Remove(const void* Item) {
  std::int32_t index = IndexOf(Item);
  if (index >= 0) Delete(index);
  return index;
}

void TList::Pack() { FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end()); }

void TList::SetCapacity(std::int32_t Value) {
  if (Value < GetCount()) RaiseListError(SListCapacityError, Value);
  FItems.reserve(static_cast<std::size_t>(Value));
  FCapacity = Value;
}

void TList::SetCount(std::int32_t Value) {
  if (Value < 0) RaiseListError(SListCountError, Value);
  if (Value > FCapacity) SetCapacity(Value);
  FItems.resize(static_cast<std::size_t>(Value), nullptr);
}

void TList::Sort(const TListSortCompare& Compare) {
  if (FItems.size() < 2) return;
  std::stable_sort(FItems.begin(), FItems.end(),
                   [&](void* a, void* b) { return Compare(a, b) < 0; });
}

// ---------------------------------------------------------------------------
// TAutoList

TAutoList::TAutoList(bool OwnsObjects, TObjectDeleter Deleter)
    : FL(std::make_unique<TList>()), FOwnsObjects(OwnsObjects), FDeleter(Deleter) {
  if (OwnsObjects && !Deleter)
    throw std::invalid_argument("an owning list needs a deleter for its objects");
}

TAutoList::~TAutoList() {
  if (!FOwnsObjects) return;
  for (std::int32_t i = FL->GetCount() - 1; i >= 0; --i)
    if (void* p = FL->Get(i)) FDeleter(p);
}

std::unique_ptr<TList> TAutoList::SetL(std::unique_ptr<TList> Value) {
  if (!Value) Value = std::make_unique<TList>();
  std::swap(FL, Value);
  return Value;
}

}  // namespace korvane
