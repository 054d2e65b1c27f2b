#pragma once
// TSymbolTable: what each name means at the current point of one module's
// parse. A flat array indexed by the name's key in the run's
// case-insensitive string table holds, at each key, the element the name
// stands for; a stack of pushes lets the local symbols of a subprogram hide
// outer ones and be undone in bulk when the subprogram ends. A lookup of a
// global symbol is one array access.
//
// Visibility between modules follows the order in which symbols are added:
// the predefined symbols first (every table starts as a copy of the run's
// PredefinedNameKeyArray), then the used units in the order of their uses
// clauses, then the module's own declarations. A unit named later in a uses
// clause hides the same name of an earlier one; the module's own
// declarations hide both, and within one module the first declaration of a
// name stays.
//
// The array is made on the first change: until then the table reads the
// predefined symbols where they are, so that the parser of a module that
// is never read (a unit whose file is not found) holds no table. Between
// two parse steps of its module (while the module waits for the units it
// uses) the table can be compacted: it then keeps only the entries that
// differ from the predefined symbols, and the next lookup or change makes
// the array again, with the same entries.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/AutoStringList.h"
#include "engine/core/DynArr.h"
#include "engine/core/SrcLoc.h"

namespace korvane {

class TAbsElement;

// The module index stored as the object of a uses entry (-1 for a name
// without module), and back.
inline TModIndex UsesEntryModIndex(void* Object) {
  return static_cast<TModIndex>(reinterpret_cast<std::intptr_t>(Object));
}
inline void* ModIndexToUsesObject(TModIndex ModIndex) {
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(ModIndex));
}

class TSymbolTable {
 public:
  // An empty push stack (growth 128); the symbols are the run's predefined
  // symbols, copied into an array of their own (growth 16384) on the first
  // change.
  TSymbolTable();
  TSymbolTable(const TSymbolTable&) = delete;
  TSymbolTable& operator=(const TSymbolTable&) = delete;

  // The module being parsed.
  TModIndex ModIndex() const { return FModIndex; }
  void SetModIndex(TModIndex Value) { FModIndex = Value; }

  // Makes Obj the symbol of its name, unless the element already there
  // belongs to the table's module (the module's own declaration wins) or to
  // Obj's module (the first declaration of a module wins). An element of
  // another module that Obj shadows is kept in the replaced list. Nothing
  // for nil or an element without a name key.
  void AddSymbol(TAbsElement* Obj);
  // Puts Obj at its name key and remembers the element it hides there (nil
  // when none), to be restored by PopLocalSymbols. An element without a name
  // takes no entry but still counts as one push.
  void AddLocalSymbol(TAbsElement* Obj);
  // Undoes the last NumToPop local pushes, newest first (each key gets back
  // the element it hid); nothing for 0 or less, at most the pushes present.
  void PopLocalSymbols(std::int32_t NumToPop);
  // The element at the key; nil for a key outside the array.
  TAbsElement* GetSymbol(std::int32_t NameKey) const;
  // Clears the entry at Obj's name key.
  void RemoveSymbol(const TAbsElement* Obj);
  // AddSymbol for every element of the module's interface part, in order.
  void AddModuleSymbols(TModIndex ModIndex);
  // AddModuleSymbols for the module of each uses entry (the entry's
  // object), in list order; entries without a module (-1) are skipped.
  void AddFromUsesList(const IAutoStringList& SL);

  // Local pushes not yet popped.
  std::int32_t NumPushed() const { return FPushedIndexa->GetCount(); }
  // Elements of other modules that a later AddSymbol shadowed, in order.
  const TDynPointerArray& ReplacedSymbols() const { return *FReplacedSymbols; }
  // The declarations of used units (neither System nor the table's module)
  // that a declaration of a later used unit shadowed at the key, in the
  // order they were shadowed, which is the order of the uses clauses; nil
  // when no used unit's name was shadowed there by another used unit.
  const std::vector<TAbsElement*>* ShadowedUnitNamesakes(std::int32_t NameKey) const {
    if (FUnitNamesakes.empty()) return nullptr;
    const auto It = FUnitNamesakes.find(NameKey);
    return It != FUnitNamesakes.end() ? &It->second : nullptr;
  }
  // The table has an array of its own (it was changed), whole or compacted.
  bool HasOwnArray() const { return FSymbols != nullptr || IsCompacted(); }
  // Lets go of the table's own array, keeping of it only the entries that
  // differ from the predefined symbols (nil where a predefined symbol was
  // removed); nothing for a table without one. Every answer stays the same.
  void Compact();
  // The table is compacted (its array is to be made again on first use).
  bool IsCompacted() const { return FCompactedCount >= 0; }

 private:
  // The table's own array, made from the predefined symbols when missing.
  TDynPointerArray& Symbols();
  // Makes the table's own array: the predefined symbols, and over them the
  // entries kept by Compact.
  TDynPointerArray& MakeArray() const;

  TModIndex FModIndex = -1;
  IDynIntegerArray FPushedIndexa;
  IDynPointerArray FPushedSymbols;
  IDynPointerArray FReplacedSymbols;
  // Made again on a lookup of a compacted table, hence mutable.
  mutable IDynPointerArray FSymbols;
  // What Compact kept: the differing entries in key order, and the count of
  // the array (-1 when the table is not compacted).
  mutable std::vector<std::pair<std::int32_t, TAbsElement*>> FCompacted;
  mutable std::int32_t FCompactedCount = -1;
  std::unordered_map<std::int32_t, std::vector<TAbsElement*>> FUnitNamesakes;
};

}  // namespace korvane
