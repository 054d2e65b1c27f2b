#pragma once
// Pointer stacks for nesting state.
//
// TFixedPointerStack keeps at most 256 items inside the object, so push, pop
// and peek are one array access and never allocate; the parser context keeps
// its state stacks in these. TPointerStack grows without bound on the
// pointer list, for nesting that has no fixed limit. Neither stack owns or
// frees the items it holds.
#include <array>
#include <cassert>
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/AutoList.h"
#include "engine/core/Exceptions.h"

namespace korvane {

// Raised when a fixed stack is used outside its bounds: a push onto a full
// stack, a pop or a peek at the top of an empty one.
class EStackError : public EKorvaneError {
 public:
  using EKorvaneError::EKorvaneError;
};

class TFixedPointerStack {
 public:
  static constexpr int Capacity = 256;

  TFixedPointerStack() = default;
  ~TFixedPointerStack() { Clear(); }
  TFixedPointerStack(const TFixedPointerStack&) = delete;
  TFixedPointerStack& operator=(const TFixedPointerStack&) = delete;

  bool AnyItems() const { return FCount > 0; }
  int GetCount() const { return FCount; }

  // All held slots back to nil, count 0.
  void Clear();
  // P is on the stack (by identity).
  bool Exists(const void* P) const { return IndexOfHighest(P) >= 0; }
  // The highest index holding P, -1 when none.
  int IndexOfHighest(const void* P) const;

  // The item at Index (0 is the bottom).
  void* Peek(int Index) const {
    assert(Index >= 0 && Index < FCount);
    return FItems[static_cast<std::size_t>(Index)];
  }
  // The item at index 0; nil when the stack is empty.
  void* PeekBottom() const { return FItems[0]; }
  // The top item; raises EStackError on an empty stack.
  void* PeekTop() const {
    if (FCount <= 0) ThrowEmpty();
    return FItems[static_cast<std::size_t>(FCount - 1)];
  }
  // The top item, nil when the stack is empty.
  void* PeekTopOrNil() const {
    return FCount > 0 ? FItems[static_cast<std::size_t>(FCount - 1)] : nullptr;
  }
  // Replaces the item at Index / at the top.
  void Poke(int Index, void* P) {
    assert(Index >= 0 && Index < FCount);
    FItems[static_cast<std::size_t>(Index)] = P;
  }
  void PokeTop(void* P) {
    if (FCount <= 0) ThrowEmpty();
    FItems[static_cast<std::size_t>(FCount - 1)] = P;
  }

  // Removes and returns the top item; raises EStackError on an empty stack.
  void* Pop() {
    if (FCount <= 0) ThrowEmpty();
    auto& slot = FItems[static_cast<std::size_t>(--FCount)];
    void* P = slot;
    slot = nullptr;
    return P;
  }
  void PopElem() { Pop(); }
  // Pops until the top is P or the stack is empty, then pops P too when it is
  // the top. When P is not on the stack, the stack ends empty.
  void PopElemAndOver(const void* P);
  // Drops the items from Index upwards; the count becomes Index.
  void PopDowntoIndex(int Index);

  // Stores P at the top; raises EStackError when the stack is full.
  void Push(void* P) {
    if (FCount >= Capacity) ThrowFull();
    FItems[static_cast<std::size_t>(FCount++)] = P;
  }
  // Moves every item one slot up and stores P at the bottom.
  void PushBottom(void* P);
  // Removes the highest occurrence of P, moving the items above it one slot
  // down; nothing when P is absent.
  void Remove(const void* P);

 private:
  [[noreturn]] static void ThrowFull();
  [[noreturn]] static void ThrowEmpty();

  std::array<void*, Capacity> FItems{};
  int FCount = 0;
};

using IFixedPointerStack = std::shared_ptr<TFixedPointerStack>;

// An unbounded stack on the pointer list; the end of the list is the top.
// The list's checked indexes apply: peeking or popping an empty stack raises
// EListError ("List index out of bounds (-1)").
class TPointerStack : public TList {
 public:
  TPointerStack() = default;

  bool AnyItems() const { return GetCount() > 0; }
  void Push(void* P) { Add(P); }
  void* Peek(std::int32_t Index) const { return Get(Index); }
  void* PeekTop() const { return Get(GetCount() - 1); }
  void PokeTop(void* P) { Put(GetCount() - 1, P); }
  void* Pop() {
    void* P = PeekTop();
    Delete(GetCount() - 1);
    return P;
  }
  void PopElem() { Delete(GetCount() - 1); }
};

}  // namespace korvane
