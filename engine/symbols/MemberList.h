#pragma once
// The member lists of a structured type: plain arrays in declaration order,
// searched backwards by name key, so the newest declaration of a name is
// met first. The same name may appear several times (overloads,
// redeclarations). A list points at its elements; it does not own them.
//
// A long list (a form class with hundreds of components and handlers) also
// keeps the positions of its entries by name key, so that a lookup visits
// only the entries of the name asked, newest first, as the walk would.
#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/symbols/ElementFlags.h"

namespace korvane {

class TAbsBaseElement;
class TAbsTypedElement;
class TPascalType;
class TMemberKeyIndex;

class TMembers {
 public:
  TMembers(bool IsClassMembers, TPascalType* OwningType);
  ~TMembers();
  TMembers(const TMembers&) = delete;
  TMembers& operator=(const TMembers&) = delete;

  // True for the class-member list of a type.
  bool IsClassMembers() const { return FIsClassMembers; }
  // The type that holds the list.
  TPascalType* OwningType() const { return FOwningType; }

  std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  TAbsBaseElement* Items(std::int32_t Index) const {
    assert(Index >= 0 && Index < Count());
    return FItems[static_cast<std::size_t>(Index)];
  }
  TAbsBaseElement* operator[](std::int32_t Index) const { return Items(Index); }
  const std::vector<TAbsBaseElement*>& List() const { return FItems; }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }
  // The list changes only through these three, never while another thread
  // reads it.
  void Add(TAbsBaseElement* Obj);
  void Delete(std::int32_t Index);
  void Clear();

  // From this many entries on a list keeps its index by name key.
  static constexpr std::int32_t kIndexedFrom = 32;

  // Appends Obj and answers false; an earlier entry of the same key stays
  // (lookups meet the newest entry first).
  bool AddOrReplace(std::int32_t NameKey, TAbsBaseElement* Obj);
  // The newest entry with the name key, of kind ForceKind unless that is
  // ikUnknown, and, for a subprogram when ForceNumCallParams is not -1,
  // accepting that many arguments. With SearchAncestors the search goes on
  // in the same list (class members or members) of each ancestor type.
  bool GetMember(std::int32_t NameKey, TAbsBaseElement*& Obj, TPascalIdKind ForceKind,
                 std::int32_t ForceNumCallParams, bool SearchAncestors) const;
  // Any entry of the name, ancestors included.
  bool ExistsMember(std::int32_t NameKey) const;
  // Appends the entries that are exactly fields, in list order, and counts
  // the fixed fields, the variant fields and the variant branches (the
  // highest branch number of a variant field).
  void CopyFieldsToList(std::vector<TAbsTypedElement*>& Fields,
                        std::int32_t& NumVariantCaseBranches, std::int32_t& NumStaticFields,
                        std::int32_t& NumVariantFields) const;
  // The same for the variant fields only.
  void CopyVariantFieldsToList(std::vector<TAbsTypedElement*>& Fields,
                               std::int32_t& NumVariantCaseBranches) const;

 private:
  // The newest qualifying entry of this list alone.
  TAbsBaseElement* FindOwn(std::int32_t NameKey, TPascalIdKind ForceKind,
                           std::int32_t ForceNumCallParams) const;

  bool FIsClassMembers;
  TPascalType* FOwningType;
  std::vector<TAbsBaseElement*> FItems;
  // Only for a list of kIndexedFrom entries or more.
  std::unique_ptr<TMemberKeyIndex> FIndex;
};

}  // namespace korvane
