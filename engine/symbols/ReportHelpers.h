#pragma once
// Free routines that the report pass shares with the checks of the symbol
// model: whether an element counts as used for the not-used report, whether
// an Exit or raise at a place deserves a finding, which of up to three
// control structures holds a location most closely, the same name in one
// module, the interface GUIDs declared more than once, and the element text
// of a finding line. They keep no state and change nothing but the result
// lists they are given.
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/DynArr.h"
#include "engine/core/SrcLoc.h"

namespace korvane {

class TAbsElement;
class TGuidObject;
class TIdList;
struct TCodeStructures;

// Whether an element counts as used for the not-used report. True when it
// is Used, referenced from a form file or ReachedByTypeInfo (a published
// member, or one with an attribute); for a subprogram also when an
// inherited form refers to it through its ancestor, it handles a message,
// its owner is a used interface (or dispinterface) or declares it in one
// of its interfaces, it is an abstract method that a descendant overrides
// or an overriding one that implements an abstract method, a destructor of
// a class whose objects are freed, or it implements an interface method;
// for a parameter when its subprogram has no body of its own to use it in
// (no subprogram, a form event, an interface or dispinterface method, an
// external or an abstract one); for an enumeration type when one of its
// values is used; for a type with generic arguments; and for a property
// that implements an interface property. False for nil.
bool CountsAsUsed(const TAbsElement* Element);

// What the exit and raise test asks of the run's try structures (the code
// handler answers it from its structures).
class ITryStructureRanges {
 public:
  // The index range (both ends included) of the try structures of one
  // module; false when the module has none.
  virtual bool GetTryStartStopIndex(TModIndex ModuleIndex, std::int32_t& StartIndex,
                                    std::int32_t& StopIndex) const = 0;
  // Loc lies in the finally / except branch of the try structure at Index.
  virtual bool LocInFinallyBranch(std::int32_t Index, TLoc Loc) const = 0;
  virtual bool LocInExceptBranch(std::int32_t Index, TLoc Loc) const = 0;

 protected:
  ~ITryStructureRanges() = default;
};

// Whether an Exit or raise at Loc deserves a finding: false outside
// subprogram code and in a destructor; in a routine named BeforeDestruction,
// FormDestroy, FormClose, DataModuleDestroy or DataModuleClose (any case);
// in a finalization section or a routine that one calls; and inside the
// finally or the except branch of a try statement of its module. True
// otherwise.
bool IsExitOrRaiseReportable(TLoc Loc, const ITryStructureRanges& CodeHandler);
// The same over the run's code structures (their try structures and the
// per-module index of them).
bool IsExitOrRaiseReportable(TLoc Loc, const TCodeStructures& Structures);

// Of the first structure in each list whose main block holds Loc (S1, S2,
// S3; any list may be nil), the innermost: with at most one found, that
// one; otherwise the one whose start is latest, where a structure beats
// another when both lie in one module and it starts on the same line or
// later. A list that yields no structure takes no part. A structure type
// offers LocInMainBlock(TLoc) and StartLoc(); a list is anything iterable
// over pointers to such structures.
template <typename TStructureList>
auto CompareLocsOfThree(TLoc Loc, const TStructureList* List1, const TStructureList* List2,
                        const TStructureList* List3)
    -> std::remove_cvref_t<decltype(*std::begin(std::declval<const TStructureList&>()))> {
  using TStructurePtr =
      std::remove_cvref_t<decltype(*std::begin(std::declval<const TStructureList&>()))>;
  auto first = [&](const TStructureList* List) -> TStructurePtr {
    if (List)
      for (const auto& S : *List)
        if (S && S->LocInMainBlock(Loc)) return S;
    return nullptr;
  };
  // A wins against B when it starts on B's line or later in B's module.
  auto later = [](TStructurePtr A, TStructurePtr B) -> TStructurePtr {
    if (!A) return B;
    if (!B) return A;
    const TLoc SA = A->StartLoc();
    const TLoc SB = B->StartLoc();
    return SA.Module == SB.Module && SA.Line >= SB.Line ? A : B;
  };
  return later(later(first(List1), first(List2)), first(List3));
}

// The first element of IdList with Element's name key and module index (it
// may be Element itself); nil when there is none.
TAbsElement* FindSameNameInModule(const TIdList& IdList, const TAbsElement* Element);

// Compares every pair (i, j), i < j, of the GUID objects in list order; for
// each pair with equal GUIDs adds object i and then object j to Result,
// each only when Result holds no object of that GUID at that location yet.
void CollectDuplicateGuids(std::span<TGuidObject* const> GuidObjs, TDynPointerArray& Result);

// The element text of a finding line: the element's name (a module block's
// qualified name; a field instance's name followed by its qualified name in
// parentheses), then for a type " = " and the type it is based on or its
// kind, for a constant or any other variable-like element " : " and its
// type or kind (a constant of unknown kind shows nothing more). Empty for
// nil.
std::string GetElementDisplayText(const TAbsElement* Element);

}  // namespace korvane
