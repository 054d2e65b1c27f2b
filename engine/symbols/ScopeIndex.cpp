/*
 * Tells whether a local name hides an outer declaration or a class member, and whether some
 * variable of a subprogram passes a test, without walking whole identifier lists. Public queries
 * go through Ask, which makes sure the index matches the lists and runs the answer under the lock.
 * Entries live in a sorted vector plus an unsorted tail of recent additions, and both are matched
 * by family, name, module and scope. That key only narrows the candidates; the test passed in
 * decides.
 */
#include "engine/symbols/ScopeIndex.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <shared_mutex>
#include <tuple>

#include "engine/symbols/Element.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/NameKeyIndex.h"

namespace korvane {

namespace {

// Sorting, binary search and the scan of recent entries all rely on this one key. Element is left
// out, so a probe without an element equals every entry of its group.
template <typename TEntryT>
auto KeyOf(const TEntryT& E) {
  return std::make_tuple(E.Family, E.NameKey, E.Module, E.Scope);
}

}  // namespace

// A variable inside a subprogram is filed twice: under its direct owner with name and module 0,
// and under its name. The first entry is made before the nameless check, so AnyVariableOf also
// sees nameless variables.
void TScopeIndex::Add(TFamily Family, const TAbsBaseElement* E, bool IsVariable) {
  if (E && IsVariable && E->SubProgOwner())
    FRecent.push_back(TEntry{TFamily::fVariablesByOwner, 0, 0, E->SubProgOwner(), E});
  if (!E || E->NameKey() == 0) return;  // a nameless entry hides nothing
  // Members are scoped by their owner, other elements by their outermost subprogram. Null stands
  // for a declaration outside every subprogram.
  const void* Scope = nullptr;
  if (Family == TFamily::fMembers)
    Scope = E->Owner();
  else if (E->SubProgOwner())
    Scope = E->GetTopSubProgOwner();
  FRecent.push_back(TEntry{Family, E->NameKey(), E->ModuleIndex(), Scope, E});
}

// The lists the index files, with the family of each.
std::array<std::pair<const TIdList*, TScopeIndex::TFamily>, 13> TScopeIndex::ListsOf(
    const TIdentifierLists& Ids) {
  // UpToDate and CatchUp compare these with the remembered lists position by position, so the
  // order must be the same on each call.
  return {{
      {Ids.VarsList.get(), TFamily::fNonTypes},       {Ids.ParamsList.get(), TFamily::fNonTypes},
      {Ids.FuncsList.get(), TFamily::fNonTypes},      {Ids.ConstsList.get(), TFamily::fNonTypes},
      {Ids.TypesList.get(), TFamily::fTypes},         {Ids.ProcsList.get(), TFamily::fProcs},
      {Ids.FieldsList.get(), TFamily::fMembers},      {Ids.StrucProcsList.get(), TFamily::fMembers},
      {Ids.StrucFuncsList.get(), TFamily::fMembers},  {Ids.ConstructorsList.get(), TFamily::fMembers},
      {Ids.DestructorsList.get(), TFamily::fMembers}, {Ids.PropsList.get(), TFamily::fMembers},
      {Ids.OperatorsList.get(), TFamily::fMembers},
  }};
}

// Call with FLock held. Renames count because entries carry a copy of the name key, which a rename
// makes stale.
bool TScopeIndex::UpToDate(const TIdentifierLists& Ids) const {
  if (!FMade || FRenames != ElementRenameCount()) return false;
  const auto lists = ListsOf(Ids);
  if (FLists.size() != lists.size()) return false;
  for (std::size_t i = 0; i < FLists.size(); ++i)
    if (FLists[i].List != lists[i].first ||
        (lists[i].first && lists[i].first->NumItems() != FLists[i].Indexed))
      return false;
  return true;
}

template <typename TAnswer>
bool TScopeIndex::Ask(const TIdentifierLists& Ids, TAnswer&& Answer) {
  {
    // Queries on a current index share the lock and can run side by side.
    const std::shared_lock<std::shared_mutex> lock(FLock);
    if (UpToDate(Ids)) return Answer();
  }
  // The shared lock is released before this one is taken, so another thread may have updated the
  // index in between; CatchUp therefore checks the state afresh. Answer runs while FLock is held,
  // so neither it nor its test may query this index again.
  const std::lock_guard<std::shared_mutex> lock(FLock);
  CatchUp(Ids);
  return Answer();
}

void TScopeIndex::CatchUp(const TIdentifierLists& Ids) {
  const auto lists = ListsOf(Ids);
  bool anew = !FMade || FRenames != ElementRenameCount() || FLists.size() != std::size(lists);
  // A list that was replaced or has shrunk forces a rebuild, while one that has only grown is
  // continued from where indexing stopped.
  for (std::size_t i = 0; !anew && i < FLists.size(); ++i)
    anew = FLists[i].List != lists[i].first ||
           (lists[i].first && lists[i].first->NumItems() < FLists[i].Indexed);
  if (anew) {
    FSorted.clear();
    FRecent.clear();
    FLists.clear();
    for (const auto& [list, family] : lists) FLists.push_back(TListState{list, family, 0});
    FRenames = ElementRenameCount();
    FMade = true;
  }
  bool added = false;
  for (TListState& state : FLists) {
    if (!state.List) continue;
    const std::int32_t count = state.List->NumItems();
    // With 100 items indexed and 103 present, only items 100 to 102 are added. Items that Add
    // ignores are still counted, or the index would never match the list.
    for (; state.Indexed < count; ++state.Indexed) {
      Add(state.Family, AsBase(state.List->GetItem(state.Indexed)),
          state.List == Ids.VarsList.get());
      added = true;
    }
  }
  // The recent entries are looked through one by one; once they are many,
  // they join the sorted ones.
  if (added && FRecent.size() > std::max<std::size_t>(64, FSorted.size() / 4)) {
    // With 1000 sorted entries this happens once more than 250 are recent; with 100 sorted, the
    // minimum of 64 decides.
    FSorted.insert(FSorted.end(), FRecent.begin(), FRecent.end());
    FRecent.clear();
    // Stable: the entries of one group stay in list order.
    std::stable_sort(FSorted.begin(), FSorted.end(),
                     [](const TEntry& A, const TEntry& B) { return KeyOf(A) < KeyOf(B); });
  }
}

template <typename TTest>
bool TScopeIndex::AnyInGroup(TFamily Family, std::int32_t NameKey, TModIndex Module,
                              const void* Scope, TTest&& Test) const {
  const TEntry key{Family, NameKey, Module, Scope, nullptr};
  const auto less = [](const TEntry& A, const TEntry& B) { return KeyOf(A) < KeyOf(B); };
  const auto [first, last] = std::equal_range(FSorted.begin(), FSorted.end(), key, less);
  for (auto it = first; it != last; ++it)
    if (Test(it->Element)) return true;
  for (const TEntry& e : FRecent)
    if (KeyOf(e) == KeyOf(key) && Test(e.Element)) return true;
  return false;
}

bool TScopeIndex::Shadows(const TIdentifierLists& Ids, const TAbsBaseElement* Local) {
  if (!Local || Local->NameKey() == 0) return false;
  const std::int32_t name = Local->NameKey();
  const TModIndex module = Local->ModuleIndex();
  // Null for a Local outside any subprogram, in which case only the outer scope is searched.
  const void* top = Local->SubProgOwner() ? Local->GetTopSubProgOwner() : nullptr;
  const auto test = [Local](const TAbsBaseElement* Entry) {
    return Entry->IsShadowedByLocal(Local);
  };
  // An entry declared outside every subprogram, or inside Local's
  // outermost one.
  const auto inFamily = [&](TFamily Family) {
    return AnyInGroup(Family, name, module, nullptr, test) ||
           (top && AnyInGroup(Family, name, module, top, test));
  };
  return Ask(Ids, [&] {
    // Types are compared with types and other elements with non-types; a subprogram is also
    // checked against the procedures, which have a family of their own.
    if (inFamily(Local->IsExactlyType() ? TFamily::fTypes : TFamily::fNonTypes)) return true;
    return Local->IsSubprog() && inFamily(TFamily::fProcs);
  });
}

bool TScopeIndex::ShadowsMember(const TIdentifierLists& Ids, const TAbsBaseElement* Local) {
  if (!Local || Local->NameKey() == 0) return false;
  const TAbsBaseElement* Sub = Local->SubProgOwner();
  if (!Sub || !Sub->Owner()) return false;
  return Ask(Ids, [&] {
    // Searches only members filed under the owner of Local's subprogram and in Local's module.
    return AnyInGroup(TFamily::fMembers, Local->NameKey(), Local->ModuleIndex(), Sub->Owner(),
                      [Local](const TAbsBaseElement* Entry) {
                        return Entry->IsShadowedMemberByLocal(Local);
                      });
  });
}

bool TScopeIndex::AnyVariableOf(const TIdentifierLists& Ids, const TAbsBaseElement* Sub,
                                const std::function<bool(const TAbsBaseElement*)>& Test) {
  if (!Sub) return false;
  // The zeros repeat the name and module that Add files these entries under; both places must
  // agree.
  return Ask(Ids, [&] { return AnyInGroup(TFamily::fVariablesByOwner, 0, 0, Sub, Test); });
}

}  // namespace korvane
