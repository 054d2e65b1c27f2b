#pragma once
// Identifier lists: one flat list per element class of every element that
// parsing and the predefined declarations register, so that the report pass
// and many lookups can walk all constants, all methods or all types of the
// whole project without walking scopes. The lists point at elements; the
// object pools own them.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/DynArr.h"
#include "engine/symbols/IdListCounters.h"
#include "engine/symbols/NameKeyIndex.h"

namespace korvane {

class TAbsElement;
class TImplementersIndex;
class TPascalType;
class TScopeIndex;

class TIdList {
 public:
  // An empty list (item array of initial size 64, growth 64, not owning).
  TIdList();
  ~TIdList();
  TIdList(const TIdList&) = delete;
  TIdList& operator=(const TIdList&) = delete;

  // The elements in the order they were added (nil entries included until
  // RemoveNilPointers).
  IDynPointerArray Items;

  // Appends Id (duplicates allowed).
  void AddId(TAbsElement* Id);
  // Appends Id only when the list does not hold it yet (a linear search).
  void AddFirstId(TAbsElement* Id);
  // Drops the nil entries, keeping the order of the others.
  void RemoveNilPointers();
  // The positions, ascending, of the entries whose element has name key
  // Key (NameKeyIndex.h); entries set to nil since they were added may be
  // among them. The index is built on the first question and catches up
  // with the entries added since at every later one; the entries must be
  // elements (not checked).
  const std::vector<std::int32_t>& PositionsOfKey(std::int32_t Key) const;
  // The answer of a walk over the entries for the types whose interfaces
  // hold Interface: Type is the first such type in list order (nil when
  // none), and the answer is whether it is the only one. Answered from an
  // index that catches up with the entries added and the interfaces gained
  // since the last question (ImplementersIndex.h).
  bool SingleImplementer(const TPascalType* Interface, TPascalType*& Type) const;
  std::int32_t GetNumItems() const { return Items->GetCount(); }
  std::int32_t NumItems() const { return GetNumItems(); }
  // Entry Index (0 .. NumItems - 1; checked in debug builds).
  TAbsElement* GetItem(std::int32_t Index) const {
    return static_cast<TAbsElement*>(Items->GetListValue(Index));
  }

  // The identifier statistics counters (IdListCounters.h): the number of
  // entries that meet the counter's condition, counted afresh on each call.
  // The list must hold no nil entries.
  std::int32_t GetNum(TIdCounter Counter) const;
#define KORVANE_ID_COUNTER_GETTERS(Name, ...)                                  \
  std::int32_t GetNum##Name() const { return GetNum(TIdCounter::Name); } \
  std::int32_t Num##Name() const { return GetNum(TIdCounter::Name); }
  KORVANE_ID_LIST_COUNTERS(KORVANE_ID_COUNTER_GETTERS)
#undef KORVANE_ID_COUNTER_GETTERS

 private:
  mutable TNameKeyIndex FKeyIndex;
  std::unique_ptr<TImplementersIndex> FImplementers;
};

inline constexpr int IdentifierListCount = 20;

// The twenty lists of a run. Each list takes the elements of exactly one
// class (not its descendants), as the registration code decides.
struct TIdentifierLists {
  std::unique_ptr<TIdList> ConstructorsList;       // TPascalConstructor
  std::unique_ptr<TIdList> ConstsList;             // TPascalConstant
  std::unique_ptr<TIdList> DestructorsList;        // TPascalDestructor
  std::unique_ptr<TIdList> DfmObjectsList;         // TDfmObject
  std::unique_ptr<TIdList> FieldInstancesList;     // TPascalFieldInstance
  std::unique_ptr<TIdList> FieldsList;             // TPascalField
  std::unique_ptr<TIdList> FuncsList;              // TPascalFunction
  std::unique_ptr<TIdList> LabelsList;             // TJumpLabel
  std::unique_ptr<TIdList> ModuleBlocksList;       // TModuleBlock
  std::unique_ptr<TIdList> ModulesList;            // TModule
  std::unique_ptr<TIdList> OperatorsList;          // TPascalOperator
  std::unique_ptr<TIdList> ParamsList;             // TPascalParameter
  std::unique_ptr<TIdList> ProcsList;              // TPascalProcedure
  std::unique_ptr<TIdList> PropsList;              // TPascalProperty
  std::unique_ptr<TIdList> PropertyInstancesList;  // TPascalPropertyInstance
  std::unique_ptr<TIdList> StrucFuncsList;         // TPascalStrucFunction
  std::unique_ptr<TIdList> StrucProcsList;         // TPascalStrucProcedure
  std::unique_ptr<TIdList> TypesList;              // TPascalType
  std::unique_ptr<TIdList> VarsList;               // TPascalVariable
  std::unique_ptr<TIdList> ThirdPartyIds;
  // The entries that locals can hide, by name, module and scope
  // (ScopeIndex.h); made with the lists, filled at its first question.
  std::shared_ptr<TScopeIndex> ScopeIndex;

  // Creates the twenty lists in field order, and an empty shadow index.
  void Initialize();
  // Frees the shadow index, then the lists from the last field to the
  // first, leaving each nil; a second call finds nothing to free.
  void Finalize();

  // The twenty lists in field order (nil entries before Initialize and
  // after Finalize).
  std::array<TIdList*, IdentifierListCount> AllLists() const;
};

}  // namespace korvane
