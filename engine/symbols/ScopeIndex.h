#pragma once
// TScopeIndex: entries of the run's identifier lists by scope, for the
// questions that would otherwise walk a whole list for each element they
// are asked about.
//
// The entries a local declaration can hide (CONV19, CONV20), by name key,
// module and scope, so that the question for one local looks only at the
// entries of its own name in its own module and its own outermost
// subprogram (or among the members of its method's type), not at every
// entry of the name in the project. In the lists a local can hide an outer
// declaration of (variables, parameters, functions and constants; types;
// procedures) an entry declared inside a subprogram is filed under its
// outermost subprogram, any other under none; in the member lists (fields,
// methods, constructors, destructors, properties, operators) an entry is
// filed under its owner. Which entries of a group hide the local is still
// decided by the entries' own tests (IsShadowedByLocal,
// IsShadowedMemberByLocal): the index only leaves out the entries those
// tests cannot pass.
//
// And the variables declared directly in each subprogram (OPTI6).
//
// The run's identifier lists hold one. It is made from the lists at the
// first question and catches up with the entries added since at later
// ones; a shorter list, or a name key that changed (ElementRenameCount),
// makes it anew. Questions from several threads run side by side while the
// index is up to date; one that finds it behind catches it up alone.
#include <array>
#include <cstdint>
#include <functional>
#include <shared_mutex>
#include <utility>
#include <vector>

#include "engine/core/SrcLoc.h"

namespace korvane {

class TAbsBaseElement;
class TIdList;
struct TIdentifierLists;

class TScopeIndex {
 public:
  // Local hides a declaration of an enclosing subprogram or of its module
  // (CONV19): some entry of the lists that Local's kind can hide passes
  // IsShadowedByLocal.
  bool Shadows(const TIdentifierLists& Ids, const TAbsBaseElement* Local);
  // Local, a local of a method, hides a member of the method's type
  // (CONV20): some member entry passes IsShadowedMemberByLocal.
  bool ShadowsMember(const TIdentifierLists& Ids, const TAbsBaseElement* Local);
  // Some variable of the run's variable list whose SubProgOwner is Sub
  // answers Test (in list order).
  bool AnyVariableOf(const TIdentifierLists& Ids, const TAbsBaseElement* Sub,
                     const std::function<bool(const TAbsBaseElement*)>& Test);

 private:
  enum class TFamily : std::uint8_t {
    fNonTypes = 0,  // variables, parameters, functions, constants
    fTypes = 1,
    fProcs = 2,
    fMembers = 3,
    fVariablesByOwner = 4,  // variables by SubProgOwner, with no name key or module
  };
  struct TEntry {
    TFamily Family;
    std::int32_t NameKey;
    TModIndex Module;
    const void* Scope;
    const TAbsBaseElement* Element;
  };
  struct TListState {
    const TIdList* List = nullptr;
    TFamily Family = TFamily::fNonTypes;
    std::int32_t Indexed = 0;
  };

  static std::array<std::pair<const TIdList*, TFamily>, 13> ListsOf(const TIdentifierLists& Ids);
  // The index holds the lists' present state: CatchUp would change nothing.
  bool UpToDate(const TIdentifierLists& Ids) const;
  // Brings the index up to the lists' present state.
  void CatchUp(const TIdentifierLists& Ids);
  // Answer(), with the index up to date.
  template <typename TAnswer>
  bool Ask(const TIdentifierLists& Ids, TAnswer&& Answer);
  // Files entry E of a list of Family (of the variable list: IsVariable).
  void Add(TFamily Family, const TAbsBaseElement* E, bool IsVariable);
  // Some entry of the group answers Test.
  template <typename TTest>
  bool AnyInGroup(TFamily Family, std::int32_t NameKey, TModIndex Module, const void* Scope,
                  TTest&& Test) const;

  std::shared_mutex FLock;
  bool FMade = false;
  std::uint64_t FRenames = 0;
  std::vector<TListState> FLists;
  std::vector<TEntry> FSorted;  // by family, name key, module, scope
  std::vector<TEntry> FRecent;  // filed since the last sort
};

}  // namespace korvane
