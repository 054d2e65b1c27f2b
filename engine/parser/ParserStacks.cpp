/*
 * Keeps the nested state of a parse in small stacks whose operations tolerate bad indexes, empty
 * stacks and, where the room is fixed, pushes beyond it. The with stack spreads each entry over
 * parallel arrays that share one count, so a slot is meaningful only below that count. The two
 * minor stacks store enumeration values as pointers and share the helpers that test for room and
 * pop down to a kind. The steering stack grows freely and treats its with-block items as barriers
 * when it is cleared. The subprogram entry pairs a list of pending locals with a running count.
 */
#include "engine/parser/ParserStacks.h"

#include <cassert>
#include <cstdint>

#include "engine/symbols/Element.h"
#include "engine/symbols/ElementUtils.h"

namespace korvane {

namespace {

// The minor stacks keep enumeration values in the slots of a pointer stack.
template <typename E>
void* ToSlot(E Value) {
  // The enumerator 0 becomes a null pointer, so the null read from the top of an empty stack turns
  // back into the unknown kind in FromSlot.
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(Value));
}
template <typename E>
E FromSlot(const void* P) {
  return static_cast<E>(reinterpret_cast<std::uintptr_t>(P));
}

bool Full(const TFixedPointerStack& S) { return S.GetCount() >= TFixedPointerStack::Capacity; }

// Pops entries from the top until P is on top, and pops P too.
void PopDownTo(TFixedPointerStack& S, const void* P) {
  const int Index = S.IndexOfHighest(P);
  // A kind that is not on the stack must leave it untouched; otherwise an unmatched pop would
  // discard the kinds of enclosing constructs.
  if (Index < 0) return;
  S.PopDowntoIndex(Index);
}

}  // namespace

// --- TWithStack ------------------------------------------------------------------

void TWithStack::Push(TAbsBaseElement* AnItem, TAbsTypedElement* AType, std::int32_t AnID,
                      std::int32_t AMultiID, bool ATypecasted, TLoc Loc) {
  // A refused push leaves the count alone, and PopByID counts only stored entries, so a refused
  // entry is never popped later in place of another one.
  if (FCount >= Capacity) return;
  const auto I = static_cast<std::size_t>(FCount);
  FItems[I] = AnItem;
  FTypes[I] = AType;
  FIDs[I] = AnID;
  FMultiIDs[I] = AMultiID;
  FTypecasted[I] = ATypecasted;
  FLocations[I] = Loc;
  ++FCount;
}

void TWithStack::PokeItem(std::int32_t Idx, TAbsBaseElement* AnItem, TAbsTypedElement* AType,
                          bool ATypecasted) {
  if (!Valid(Idx)) return;
  const auto I = static_cast<std::size_t>(Idx);
  FItems[I] = AnItem;
  FTypes[I] = AType;
  FTypecasted[I] = ATypecasted;
}

std::int32_t TWithStack::Exists(std::int32_t ID, std::int32_t MultiID) const {
  for (std::int32_t i = 0; i < FCount; ++i) {
    const auto I = static_cast<std::size_t>(i);
    if (FIDs[I] == ID && FMultiIDs[I] == MultiID) return i;
  }
  return -1;
}

// Counts the matches first, then pops that many from the top without looking at their IDs. With
// IDs 1, 2, 2 from the bottom, PopByID(2) leaves 1. The entries of AnID must therefore be the
// topmost ones.
void TWithStack::PopByID(std::int32_t AnID) {
  std::int32_t N = 0;
  for (std::int32_t i = 0; i < FCount; ++i)
    if (FIDs[static_cast<std::size_t>(i)] == AnID) ++N;
  for (; N > 0 && FCount > 0; --N) {
    const auto I = static_cast<std::size_t>(--FCount);
    FItems[I] = nullptr;
    FTypes[I] = nullptr;
    FIDs[I] = 0;
    FMultiIDs[I] = 0;
    FTypecasted[I] = false;
    FLocations[I] = TLoc{};
  }
}

TAbsBaseElement* TWithStack::PeekItem(std::int32_t Index) const {
  return Valid(Index) ? FItems[static_cast<std::size_t>(Index)] : nullptr;
}

TAbsTypedElement* TWithStack::PeekType(std::int32_t Index) const {
  return Valid(Index) ? FTypes[static_cast<std::size_t>(Index)] : nullptr;
}

bool TWithStack::PeekTypecasted(std::int32_t Index) const {
  return Valid(Index) && FTypecasted[static_cast<std::size_t>(Index)];
}

TLoc TWithStack::PeekLocation(std::int32_t Index) const {
  // Turns an index from the top into one from the bottom: with three entries, 0 gives 2, while 3
  // gives -1, which Valid rejects.
  const std::int32_t FromBottom = FCount - 1 - Index;
  return Valid(FromBottom) ? FLocations[static_cast<std::size_t>(FromBottom)] : UndefinedLoc;
}

bool TWithStack::HasItem(const TAbsBaseElement* Item) const {
  for (std::int32_t i = 0; i < FCount; ++i)
    if (FItems[static_cast<std::size_t>(i)] == Item) return true;
  return false;
}

TAbsBaseElement* TWithStack::GetFirstClassObj() const {
  for (std::int32_t i = 0; i < FCount; ++i) {
    TAbsBaseElement* Item = FItems[static_cast<std::size_t>(i)];
    if (IsClassOrObjectVariable(Item)) return Item;
  }
  return nullptr;
}

// --- TMinorCodeTypeStack ---------------------------------------------------------------

void TMinorCodeTypeStack::Clear() { FStack.Clear(); }

bool TMinorCodeTypeStack::Exists(TMinorCodeType Typ) const { return FStack.Exists(ToSlot(Typ)); }

TMinorCodeType TMinorCodeTypeStack::Peek(std::int32_t Index) const {
  if (Index < 0 || Index >= FStack.GetCount()) return TMinorCodeType::mtUnknown;
  return FromSlot<TMinorCodeType>(FStack.Peek(Index));
}

TMinorCodeType TMinorCodeTypeStack::Top() const {
  return FromSlot<TMinorCodeType>(FStack.PeekTopOrNil());
}

void TMinorCodeTypeStack::PushMinorCodeType(TMinorCodeType Typ) {
  using M = TMinorCodeType;
  // Comes before the test for room because replacing the top needs none. On an empty stack the
  // kind is pushed like any other.
  if (Typ == M::mtInInherited && FStack.AnyItems()) {
    FStack.PokeTop(ToSlot(Typ));
    return;
  }
  if (Full(FStack)) return;
  if (Typ == M::mtInExcept || Typ == M::mtInFinally) {
    FStack.PushBottom(ToSlot(Typ));
    return;
  }
  // Runs after the test for room, so the top changes only if the bracket is pushed too: mtAfterAt
  // becomes mtAfterAtBeforeBrackets, mtInBrackets.
  if (Typ == M::mtInBrackets && FStack.AnyItems() && Top() == M::mtAfterAt)
    FStack.PokeTop(ToSlot(M::mtAfterAtBeforeBrackets));
  FStack.Push(ToSlot(Typ));
}

void TMinorCodeTypeStack::PopMinorCodeType(TMinorCodeType Typ) {
  if (!Exists(Typ)) return;
  // From the bottom, mtIfCondition, mtInInherited becomes just mtInInherited; popping down to the
  // condition would drop both.
  if (Typ == TMinorCodeType::mtIfCondition && Exists(TMinorCodeType::mtInInherited)) {
    FStack.Remove(ToSlot(Typ));
    return;
  }
  PopDownTo(FStack, ToSlot(Typ));
}

void TMinorCodeTypeStack::RemoveMinorCodeType(TMinorCodeType Typ) { FStack.Remove(ToSlot(Typ)); }

// Everything above the lowest Typ goes as well: popping all mtAs from mtInMethod, mtAs,
// mtInBrackets, mtAs leaves only mtInMethod.
void TMinorCodeTypeStack::PopAllMinorCodeType(TMinorCodeType Typ) {
  // Each round removes at least the topmost Typ, so the loop ends.
  while (Exists(Typ)) PopDownTo(FStack, ToSlot(Typ));
}

// --- TMinorDeclTypeStack ------------------------------------------------------------------

void TMinorDeclTypeStack::Clear() { FStack.Clear(); }

bool TMinorDeclTypeStack::Exists(TMinorDeclType Typ) const { return FStack.Exists(ToSlot(Typ)); }

TMinorDeclType TMinorDeclTypeStack::Peek(std::int32_t Index) const {
  if (Index < 0 || Index >= FStack.GetCount()) return TMinorDeclType::dtUnknown;
  return FromSlot<TMinorDeclType>(FStack.Peek(Index));
}

TMinorDeclType TMinorDeclTypeStack::Top() const {
  return FromSlot<TMinorDeclType>(FStack.PeekTopOrNil());
}

void TMinorDeclTypeStack::PushMinorDeclType(TMinorDeclType Typ) {
  // Only the top is compared, so the same kind lying deeper does not prevent a push. Repeats in a
  // row stay one entry, which a single pop ends.
  if ((Typ == TMinorDeclType::dtClassMemberDeclaration ||
       Typ == TMinorDeclType::dtConstDeclaration) &&
      FStack.AnyItems() && Top() == Typ)
    return;
  if (Full(FStack)) return;
  FStack.Push(ToSlot(Typ));
}

void TMinorDeclTypeStack::PopMinorDeclType(TMinorDeclType Typ) { PopDownTo(FStack, ToSlot(Typ)); }

void TMinorDeclTypeStack::RemoveMinorDeclType(TMinorDeclType Typ) { FStack.Remove(ToSlot(Typ)); }

// --- TSteerTypeStack ----------------------------------------------------------------------

TSteerTypeItem TSteerTypeStack::Pop() {
  // Popping an empty stack stops a build with assertions; without them the next line answers with
  // an empty item.
  assert(!FStack.empty());
  if (FStack.empty()) return TSteerTypeItem{};
  const TSteerTypeItem Item = FStack.back();
  FStack.pop_back();
  return Item;
}

TSteerTypeItem TSteerTypeStack::Peek() const {
  return FStack.empty() ? TSteerTypeItem{} : FStack.back();
}

TSteerTypeItem TSteerTypeStack::PeekAt(std::int32_t Index) const {
  if (Index < 0 || Index >= Count()) return TSteerTypeItem{};
  return FStack[static_cast<std::size_t>(Index)];
}

void TSteerTypeStack::Poke(const TSteerTypeItem& Item) {
  if (!FStack.empty()) FStack.pop_back();
  FStack.push_back(Item);
}

// With puWithBlock, puAfterElement, puAfterAs from the bottom, keeping the with block leaves only
// the first item. If there is no with-block item, both modes empty the stack.
void TSteerTypeStack::Clear(bool KeepWithBlock) {
  if (!KeepWithBlock) {
    FStack.clear();
    return;
  }
  while (!FStack.empty() && FStack.back().Purpose != TPurpose::puWithBlock) FStack.pop_back();
}

void TSteerTypeStack::PopToWith() {
  // Afterwards the stack is either empty or has a with-block item on top, so the test for empty is
  // enough before popping. Outer with blocks below it stay.
  Clear(true);
  if (!FStack.empty()) FStack.pop_back();
}

// --- TCurrentSubProg -----------------------------------------------------------------------

TCurrentSubProg::TCurrentSubProg(TAbsSubprog* AObj)
    : FSub(AObj), FPendingLocals(TQuorList::Create(16)) {}

// The count is kept apart from the list because it also covers locals that are no longer pending.
void TCurrentSubProg::AddPendingLocalSymbol(TAbsBaseElement* Obj) {
  FPendingLocals->Add(Obj);
  ++FNumLocalsAdded;
}

}  // namespace korvane
