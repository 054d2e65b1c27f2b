#include "engine/parser/SymbolTable.h"

#include <algorithm>

#include "engine/source/LocationTexts.h"
#include "engine/source/SourceModule.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/Predefined.h"

namespace korvane {

namespace {

// The elements declared in the interface part of the run's module numbered
// ModIndex, in declaration order; nil when there is no such module (or it
// has no interface part yet).
const TDynPointerArray* ModuleInterfacedIds(TModIndex ModIndex) {
  ISourceModuleEntry* Entry = ModuleIndexToEntry(ModIndex);
  const TSourceModule* Module = Entry != nullptr ? Entry->GetSourceModule() : nullptr;
  return Module != nullptr ? Module->InterfacedIds().get() : nullptr;
}

}  // namespace

TSymbolTable::TSymbolTable()
    : FPushedIndexa(TDynIntegerArray::Create(0, 128)),
      FPushedSymbols(TDynPointerArray::Create(0, 128)),
      FReplacedSymbols(TDynPointerArray::Create(0, 128)) {}

TDynPointerArray& TSymbolTable::MakeArray() const {
  FSymbols = TDynPointerArray::Create(0, 16384);
  const IDynPointerArray& Predefined = RunPredefined().PredefinedNameKeyArray;
  if (Predefined) FSymbols->CopyArray(Predefined);
  if (IsCompacted()) {
    if (FCompactedCount > FSymbols->GetCount()) FSymbols->SetListValue(FCompactedCount - 1, nullptr);
    for (const auto& [K, E] : FCompacted) FSymbols->SetListValue(K, E);
    FCompacted = {};
    FCompactedCount = -1;
  }
  return *FSymbols;
}

TDynPointerArray& TSymbolTable::Symbols() {
  return FSymbols != nullptr ? *FSymbols : MakeArray();
}

void TSymbolTable::Compact() {
  if (FSymbols == nullptr) return;
  const TDynPointerArray* P = RunPredefined().PredefinedNameKeyArray.get();
  const std::int32_t PCount = P != nullptr ? std::min(P->GetCount(), P->GetSize()) : 0;
  const std::int32_t Count = FSymbols->GetCount();
  std::vector<std::pair<std::int32_t, TAbsElement*>> Kept;
  const std::int32_t End = std::max(Count, PCount);
  for (std::int32_t K = 0; K < End; ++K) {
    void* const Own = K < Count ? FSymbols->GetListValue(K) : nullptr;
    void* const Pre = K < PCount ? P->GetListValue(K) : nullptr;
    if (Own != Pre) Kept.emplace_back(K, static_cast<TAbsElement*>(Own));
  }
  Kept.shrink_to_fit();
  FCompacted = std::move(Kept);
  FCompactedCount = Count;
  FSymbols.reset();
}

TAbsElement* TSymbolTable::GetSymbol(std::int32_t NameKey) const {
  // Before the first change the predefined symbols are the table; a
  // compacted table makes its array again.
  const TDynPointerArray* A = FSymbols.get();
  if (A == nullptr) A = IsCompacted() ? &MakeArray() : RunPredefined().PredefinedNameKeyArray.get();
  if (A == nullptr || NameKey < 0 || NameKey >= A->GetCount()) return nullptr;
  return static_cast<TAbsElement*>(A->GetListValue(NameKey));
}

void TSymbolTable::AddSymbol(TAbsElement* Obj) {
  if (Obj == nullptr) return;
  const std::int32_t K = Obj->NameKey();
  // Key 0 is the empty text: an unnamed element is no symbol.
  if (K <= 0) return;
  if (TAbsElement* E = GetSymbol(K)) {
    if (E == Obj) return;
    // A type known only by name (no declaration was found for it) hides
    // nothing: each unit that misses a type makes its own, and the one a
    // later unit made must not take the place of the type already seen.
    if (Obj->IsExactly(TElementClass::ecPascalType) && !Obj->Declared() && !Obj->PreDefined())
      return;
    const TModIndex EMod = E->ModuleIndex();
    // The module's own declaration wins; within one module the first
    // declaration of a name stays.
    const TModIndex ObjMod = Obj->ModuleIndex();
    if (EMod == FModIndex || EMod == ObjMod) return;
    FReplacedSymbols->Add(E);
    // Two used units declare the name (System, which every module uses
    // first, does not count).
    if (EMod > 1 && ObjMod > 1 && ObjMod != FModIndex) FUnitNamesakes[K].push_back(E);
  }
  Symbols().SetListValue(K, Obj);
}

void TSymbolTable::AddLocalSymbol(TAbsElement* Obj) {
  // Every push is recorded, also one of an unnamed element that takes no
  // entry, so that popping a subprogram's count of locals undoes exactly
  // its own pushes.
  const std::int32_t K = Obj != nullptr ? Obj->NameKey() : -1;
  TAbsElement* Hidden = nullptr;
  if (K > 0) {
    Hidden = GetSymbol(K);
    Symbols().SetListValue(K, Obj);
  }
  FPushedIndexa->Add(K);
  FPushedSymbols->Add(Hidden);
}

void TSymbolTable::PopLocalSymbols(std::int32_t NumToPop) {
  const std::int32_t Count = std::min(FPushedIndexa->GetCount(), FPushedSymbols->GetCount());
  NumToPop = std::min(NumToPop, Count);
  if (NumToPop <= 0) return;
  for (std::int32_t I = Count - 1; I >= Count - NumToPop; --I) {
    const std::int32_t K = FPushedIndexa->GetListValue(I);
    if (K > 0) Symbols().SetListValue(K, FPushedSymbols->GetListValue(I));
  }
  FPushedIndexa->SetCount(Count - NumToPop);
  FPushedSymbols->SetCount(Count - NumToPop);
}

void TSymbolTable::RemoveSymbol(const TAbsElement* Obj) {
  if (Obj == nullptr) return;
  const std::int32_t K = Obj->NameKey();
  if (GetSymbol(K) != nullptr) Symbols().SetListValue(K, nullptr);
}

void TSymbolTable::AddModuleSymbols(TModIndex ModIndex) {
  const TDynPointerArray* Ids = ModuleInterfacedIds(ModIndex);
  if (Ids == nullptr) return;
  // Index by index: adding symbols never touches the module's list.
  for (std::int32_t I = 0; I < Ids->GetCount(); ++I)
    AddSymbol(static_cast<TAbsElement*>(Ids->GetListValue(I)));
}

void TSymbolTable::AddFromUsesList(const IAutoStringList& SL) {
  if (!SL) return;
  for (std::int32_t I = 0; I < SL->GetCount(); ++I) {
    const TModIndex M = UsesEntryModIndex(SL->GetObject(I));
    if (M >= 0) AddModuleSymbols(M);
  }
}

}  // namespace korvane
