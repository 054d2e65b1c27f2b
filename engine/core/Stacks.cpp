#include "engine/core/Stacks.h"

namespace korvane {

void TFixedPointerStack::Clear() {
  for (int i = 0; i < FCount; ++i) FItems[static_cast<std::size_t>(i)] = nullptr;
  FCount = 0;
}

int TFixedPointerStack::IndexOfHighest(const void* P) const {
  for (int i = FCount - 1; i >= 0; --i)
    if (FItems[static_cast<std::size_t>(i)] == P) return i;
  return -1;
}

void TFixedPointerStack::PopElemAndOver(const void* P) {
  while (FCount > 0 && FItems[static_cast<std::size_t>(FCount - 1)] != P) PopElem();
  if (FCount > 0) PopElem();  // the top is P
}

void TFixedPointerStack::PopDowntoIndex(int Index) {
  assert(Index >= 0 && Index <= FCount);
  if (Index < 0) Index = 0;
  if (Index >= FCount) return;
  for (int i = Index; i < FCount; ++i) FItems[static_cast<std::size_t>(i)] = nullptr;
  FCount = Index;
}

void TFixedPointerStack::PushBottom(void* P) {
  if (FCount >= Capacity) ThrowFull();
  for (int i = FCount; i > 0; --i)
    FItems[static_cast<std::size_t>(i)] = FItems[static_cast<std::size_t>(i - 1)];
  FItems[0] = P;
  ++FCount;
}

void TFixedPointerStack::Remove(const void* P) {
  int Index = IndexOfHighest(P);
  if (Index < 0) return;
  for (int i = Index; i < FCount - 1; ++i)
    FItems[static_cast<std::size_t>(i)] = FItems[static_cast<std::size_t>(i + 1)];
  // The vacated slot is cleared like every other, so that nothing stale is
  // left above the top (PeekBottom of an emptied stack must see nil).
  FItems[static_cast<std::size_t>(--FCount)] = nullptr;
}

void TFixedPointerStack::ThrowFull() {
  throw EStackError("Stack overflow: more than " + std::to_string(Capacity) + " items");
}

void TFixedPointerStack::ThrowEmpty() { throw EStackError("Stack is empty"); }

}  // namespace korvane
