/*
 * Implements growable arrays of pointers, integers and strings that keep a logical count apart
 * from the number of allocated slots. In the pointer and integer arrays SetCount can move the
 * count past the slots without allocating, so readers limit themselves to the smaller of the two,
 * and Add expands until the count fits. Those two keep their items in one block that may move when
 * it grows. The string array adds separate blocks instead, so its strings stay where they are.
 */
#include "engine/core/DynArr.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/core/Utf16.h"

namespace korvane {

namespace {

// A growth step of 0 would leave a full array full; such arrays grow one slot
// at a time instead.
std::int32_t GrowthStep(std::int32_t Delta) { return Delta > 0 ? Delta : 1; }

}  // namespace

// Drops the nil items in place, keeping the order of the others; runs of
// items are moved down in one block move. Returns the number kept.
std::int32_t RemoveNilItems(void** Items, std::int32_t Count) {
  std::int32_t write = 0, read = 0;
  while (read < Count) {
    while (read < Count && Items[read] == nullptr) ++read;
    std::int32_t start = read;
    while (read < Count && Items[read] != nullptr) ++read;
    std::int32_t run = read - start;
    // For a, nil, b, c, nil, d the run b, c moves from 2 to 1, then d from 5 to 3, and 4 is
    // returned. Source and target can overlap, hence memmove. A leading run is already in place
    // and is skipped.
    if (run > 0 && start != write)
      std::memmove(Items + write, Items + start, static_cast<std::size_t>(run) * sizeof(void*));
    write += run;
  }
  // Slots from this position on are not cleared and still hold old pointers; the caller must lower
  // its count to the result.
  return write;
}

// ---------------------------------------------------------------------------
// TDynPointerArray

TDynPointerArray::TDynPointerArray(std::int32_t InitialSize, std::int32_t Delta, bool OwnsObjects,
                                   TObjectDeleter Deleter)
    : FDelta(std::max(Delta, 0)),
      FInitialSize(std::max(InitialSize, 0)),
      FOwnsObjects(OwnsObjects),
      FDeleter(Deleter),
      FList(static_cast<std::size_t>(FInitialSize)) {
  if (OwnsObjects && !Deleter)
    throw std::invalid_argument("an owning array needs a deleter for its objects");
}

TDynPointerArray::~TDynPointerArray() {
  if (!FOwnsObjects) return;
  // Objects are freed from last to first. Slots beyond the count are ignored, as they may hold
  // leftover copies of pointers that were moved down.
  for (std::int32_t i = std::min(FCount, GetSize()) - 1; i >= 0; --i)
    if (void* p = FList[static_cast<std::size_t>(i)]) FDeleter(p);
}

void TDynPointerArray::SetOwnsObjects(bool Value, TObjectDeleter Deleter) {
  // Stored before the check, so a deleter passed in this call satisfies it. Passing none keeps the
  // earlier one.
  if (Deleter) FDeleter = Deleter;
  if (Value && !FDeleter)
    throw std::invalid_argument("an owning array needs a deleter for its objects");
  FOwnsObjects = Value;
}

void TDynPointerArray::Expand() {
  FList.resize(FList.size() + static_cast<std::size_t>(GrowthStep(FDelta)), nullptr);
}

// One expansion may not suffice after SetCount: with 2 slots, a step of 2 and a count of 5, the
// array grows to 4 and then 6 slots before P lands at index 5.
void TDynPointerArray::Add(void* P) {
  while (FCount >= GetSize()) Expand();
  FList[static_cast<std::size_t>(FCount++)] = P;
}

// The search is linear, so each call costs time in proportion to the count.
void TDynPointerArray::AddUnique(void* P) {
  if (IndexOf(P) < 0) Add(P);
}

void TDynPointerArray::Clear() {
  FCount = 0;
  // Swapping with a new vector gives back the grown storage and leaves FInitialSize nil slots,
  // which a plain clear() would not do.
  std::vector<void*>(static_cast<std::size_t>(FInitialSize)).swap(FList);
}

void TDynPointerArray::CopyArray(const TDynPointerArray* Source) {
  if (!Source) return;
  std::int32_t n = std::min(Source->FCount, Source->GetSize());
  // Grows only when the items do not fit: 10 items into 8 slots with a step of 4 give 14 slots.
  if (GetSize() < n) FList.resize(static_cast<std::size_t>(n) + static_cast<std::size_t>(FDelta), nullptr);
  std::copy_n(Source->FList.begin(), n, FList.begin());
  // The count never shrinks here. Copying 3 items over 5 replaces the first 3 and keeps the last
  // 2. Only pointers are copied, not the objects behind them.
  FCount = std::max(FCount, n);
}

void TDynPointerArray::Delete(std::int32_t Index) {
  assert(Index >= 0 && Index < FCount && FCount <= GetSize());
  std::int32_t n = std::min(FCount, GetSize());
  if (Index >= 0 && Index < n) {
    auto* items = FList.data();
    // Closes the gap by moving the later items down one slot, which keeps their order. The last
    // slot keeps its old value but falls outside the lowered count.
    std::memmove(items + Index, items + Index + 1,
                 static_cast<std::size_t>(n - Index - 1) * sizeof(void*));
  }
  --FCount;
}

std::int32_t TDynPointerArray::IndexOf(const void* P) const {
  std::int32_t n = std::min(FCount, GetSize());
  for (std::int32_t i = 0; i < n; ++i)
    if (FList[static_cast<std::size_t>(i)] == P) return i;
  return -1;
}

void TDynPointerArray::RemoveNil() { FCount = RemoveNilItems(FList.data(), std::min(FCount, GetSize())); }

// Changes the count alone; no slot is allocated, cleared or freed.
void TDynPointerArray::SetCount(std::int32_t Value) {
  assert(Value >= 0);
  FCount = Value;
}

void TDynPointerArray::SetListValue(std::int32_t Index, void* P) {
  assert(Index >= 0);
  // Writing past the end is allowed: index 12 with a step of 4 resizes to 17 slots, and the slots
  // added are nil until they are set.
  if (Index >= GetSize()) FList.resize(static_cast<std::size_t>(Index) + FDelta + 1, nullptr);
  if (Index >= FCount) FCount = Index + 1;
  FList[static_cast<std::size_t>(Index)] = P;
}

// ---------------------------------------------------------------------------
// TDynIntegerArray

TDynIntegerArray::TDynIntegerArray(std::int32_t AnInitialSize, std::int32_t ADelta)
    : FDelta(std::max(ADelta, 0)),
      FInitialSize(std::max(AnInitialSize, 0)),
      FList(static_cast<std::size_t>(FInitialSize)) {}

void TDynIntegerArray::SetCount(std::int32_t Value) {
  assert(Value >= 0);
  FCount = Value;
}

void TDynIntegerArray::SetListValue(std::int32_t Index, std::int32_t Value) {
  assert(Index >= 0);
  // Same growth as in the pointer array, with added slots set to 0.
  if (Index >= GetSize()) FList.resize(static_cast<std::size_t>(Index) + FDelta + 1, 0);
  if (Index >= FCount) FCount = Index + 1;
  FList[static_cast<std::size_t>(Index)] = Value;
}

void TDynIntegerArray::Expand() {
  FList.resize(FList.size() + static_cast<std::size_t>(GrowthStep(FDelta)), 0);
}

void TDynIntegerArray::Add(std::int32_t Value) {
  while (FCount >= GetSize()) Expand();
  FList[static_cast<std::size_t>(FCount++)] = Value;
}

void TDynIntegerArray::AddUnique(std::int32_t Value) {
  if (IndexOf(Value) < 0) Add(Value);
}

void TDynIntegerArray::Clear() {
  FCount = 0;
  std::vector<std::int32_t>(static_cast<std::size_t>(FInitialSize)).swap(FList);
}

void TDynIntegerArray::Delete(std::int32_t Index) {
  assert(Index >= 0 && Index < FCount && FCount <= GetSize());
  std::int32_t n = std::min(FCount, GetSize());
  if (Index >= 0 && Index < n)
    std::copy(FList.begin() + Index + 1, FList.begin() + n, FList.begin() + Index);
  --FCount;
}

std::string TDynIntegerArray::Dump() const {
  std::int32_t n = std::min(FCount, GetSize());
  // An empty array gives an empty string, not "[]"; the items 3, -1 and 7 give "[3,-1,7]".
  if (n == 0) return {};
  std::string r = "[";
  for (std::int32_t i = 0; i < n; ++i) {
    if (i > 0) r += ',';
    r += std::to_string(FList[static_cast<std::size_t>(i)]);
  }
  r += ']';
  return r;
}

std::int32_t TDynIntegerArray::IndexOf(std::int32_t Value) const {
  std::int32_t n = std::min(FCount, GetSize());
  for (std::int32_t i = 0; i < n; ++i)
    if (FList[static_cast<std::size_t>(i)] == Value) return i;
  return -1;
}

// ---------------------------------------------------------------------------
// TDynStringArray

TDynStringArray::TDynStringArray(std::int32_t InitialSize, std::int32_t Delta, bool CaseSensitive)
    : FCaseSensitive(CaseSensitive),
      FDelta(GrowthStep(Delta)),
      FInitialSize(std::max(InitialSize, 0)),
      FSize(FInitialSize) {
  // Block 0 is reserved for the initial slots even when there are none, so the step blocks start
  // at index 1 as Slot expects.
  FList.push_back(FInitialSize > 0 ? std::make_unique<std::string[]>(static_cast<std::size_t>(FInitialSize))
                                   : nullptr);
}

const std::string& TDynStringArray::Slot(std::int32_t Index) const {
  if (Index < FInitialSize) return FList[0][static_cast<std::size_t>(Index)];
  // With 10 initial slots and a step of 4, index 17 gives j = 7, which is block 2, position 3.
  // FDelta is at least 1, so the division is valid.
  std::int32_t j = Index - FInitialSize;
  return FList[static_cast<std::size_t>(1 + j / FDelta)][static_cast<std::size_t>(j % FDelta)];
}

void TDynStringArray::Expand() {
  // Existing strings are not moved, so references to them survive growth.
  FList.push_back(std::make_unique<std::string[]>(static_cast<std::size_t>(FDelta)));
  FSize += FDelta;
}

std::int32_t TDynStringArray::Add(std::string_view S) {
  while (FCount >= FSize) Expand();
  Slot(FCount).assign(S);
  return FCount++;
}

std::int32_t TDynStringArray::IndexOf(std::string_view S) const {
  std::int32_t n = std::min(FCount, FSize);
  for (std::int32_t i = 0; i < n; ++i) {
    const std::string& t = Slot(i);
    if (FCaseSensitive ? t == S : SameTextAscii(t, S)) return i;
  }
  return -1;
}

}  // namespace korvane
