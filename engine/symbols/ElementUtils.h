#pragma once
// Free routines that answer questions about elements which several element
// classes, the parser, the symbol lookup and the report predicates share:
// which subprogram holds a source location, how owner chains (nesting and
// class ancestry) relate, which methods implement, override or overload
// which, and whether a function's result is last set to nil. They keep no
// state and change nothing, except that CollectOverloadSiblings may add
// texts to the run's case-insensitive string table (so it must not run
// while another thread adds to it).
//
// The owner chain of an element E is E's Owner, that element's Owner, and
// so on until nil: for a class type its ancestors, for a member the
// declaring type first. Walks along chains stop when a chain (on broken
// source) comes back to an element it passed.
//
// The count of arguments a subprogram accepts is ArgCountFitsSubprog and
// the scope texts are ScopeToStr and ClassScopeToStr (Element.h and
// ElementFlags.h).
#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/AutoList.h"
#include "engine/core/SrcLoc.h"
#include "engine/symbols/ChainMemo.h"
#include "engine/symbols/ElementFlags.h"

namespace korvane {

class TAbsElement;
class TAbsBaseElement;
class TAbsTypedElement;
class TAbsSubprog;
class TPascalFunction;
class TPascalType;
class TIdList;

// Locations and subprograms.

// The code ranges of one source module: parallel lists of the first and
// last expanded code line of each subprogram with code, in ascending order
// of first line, and the subprograms (TAbsSubprog pointers). A provider
// whose first lines do ascend may add the running maximum of the last
// lines (MaxEnds[i] the greatest of Ends[0..i]), which lets the lookup
// search instead of walking.
struct TSubCodeRanges {
  std::span<const TExpandedLine> Begins;
  std::span<const TExpandedLine> Ends;
  std::span<void* const> Subs;
  std::span<const TExpandedLine> MaxEnds;
};
// The run's source modules answer them (TSymbolRunState::SubCodeRanges,
// filled by the source layer's state); without that answer no location
// lies in a subprogram's code.

// The subprogram whose code holds Loc; nil for module -1 and when no range
// holds it. The walk stops at the first range beginning after Loc's line.
TAbsSubprog* GetSubWithCodeAtLoc(TLoc Loc);
// The subprogram whose code holds Loc1 exists and also holds Loc2.
bool LocsInSameSub(TLoc Loc1, TLoc Loc2);
// The first reference of the predefined Exit that lies in the module of
// both bounds, between their lines (inclusive): true with Loc set to it;
// false, Loc untouched, when there is none.
bool ExitCalledBetween(TLoc StartLoc, TLoc EndLoc, TLoc& Loc);
// Some label of the run is declared in Sub; false for nil.
bool SubprogHasLabels(const TAbsSubprog* Sub);
// A's chain of SubProgOwner links is shorter than B's.
bool IsLessNested(const TAbsBaseElement* A, const TAbsBaseElement* B);
// ikFunc, ikProc, ikConstructor, ikDestructor, ikOperator by exact class;
// ikUnknown for every other class (and nil).
TPascalIdKind SubprogClassIdKind(const TAbsElement* Element);
// A function (not predefined) named Supports declared in SysUtils or
// System.SysUtils.
bool IsSysUtilsSupports(const TAbsElement* Element);

// Owner chains and ancestry.

// Owner occurs in Element's owner chain; false for a nil Element.
bool IsOwnedBy(const TAbsElement* Owner, const TAbsElement* Element);
// A is B, or A occurs in B's owner chain.
bool IsSameOrInChain(const TAbsElement* A, const TAbsElement* B);
// Some element of Type's owner chain has the name key; false for nil.
bool OwnerChainHasNameKey(std::int32_t NameKey, const TAbsElement* Type);
// Type itself or an element of its owner chain has one of the keys.
bool TypeOrAncestorNamedIn(const TAbsElement* Type, std::span<const std::int32_t> Keys);
// Type is or descends from one of the framework's visual control classes
// (TWinControl, TGraphicControl, the buttons, edits, lists, labels ...).
bool IsVisualControlType(const TAbsElement* Type);
// The first element of Element's owner chain whose own Owner is the
// predefined TObject (the level-one ancestor); Element itself when the
// chain never meets TObject, when Element's Owner is TObject, and for
// TObject.
const TAbsElement* GetTopAncestor(const TAbsElement* Element);
// Where the owner chain from Element (Element included) ends (ChainMemo.h);
// a long chain answers through the run's records of earlier walks. False
// when the chain has a cycle; nil is a chain that ends at once (no Last).
bool OwnerChainEnd(const TAbsElement* Element, TOwnerChainEnd& End);
// Appends Element and then its owner chain, innermost first.
void CollectOwnerChain(const TAbsElement* Element, TList& List);
// Both have a bottom type and the two are the same, one is the other's
// base type, either is TObject, or both have the same top ancestor.
bool SameBottomType(const TAbsTypedElement* A, const TAbsTypedElement* B);
// A variable-like element (TAbsPascalVariable or descendant) of kind
// ktClass or ktObject.
bool IsClassOrObjectVariable(const TAbsElement* Element);
// Appends the class and object types of IdList whose Owner is Type (its
// direct descendants), in list order.
void CollectDirectDescendantClasses(const TPascalType* Type, const TIdList& IdList, TList& List);
// The same for every type of a list at once, gathered in one walk.
class TDirectDescendants {
 public:
  explicit TDirectDescendants(const TIdList& IdList);
  // Type's direct descendants among the list's class and object types, in
  // list order; empty for nil.
  const std::vector<TPascalType*>& Of(const TPascalType* Type) const;

 private:
  std::unordered_map<const TAbsElement*, std::vector<TPascalType*>> FByOwner;
};

// Methods, interfaces and overriding.

// Equal parameter counts and, position by position, the same type element,
// the same parameter kind and, with CompareNames, the same name key.
bool SameParameterLists(const TAbsSubprog* A, const TAbsSubprog* B, bool CompareNames);
// Base is virtual or overriding, and Method is marked override (above
// BP7) or virtual (BP7).
bool IsOverrideOf(const TAbsElement* Method, const TAbsElement* Base);
// For a method procedure or function (exactly), the method of one of
// Type's interfaces, in order, that Method implements (IsEqual); nil for
// any other method.
TAbsSubprog* FindInterfaceMethodImplemented(const TAbsSubprog* Method, const TPascalType* Type);
// The first element of IdList with Element's name key owned by one of
// Type's interfaces, interfaces in order.
TAbsElement* FindInterfaceMember(const TAbsElement* Element, const TPascalType* Type,
                                 const TIdList& IdList);
// Exactly one type of IdList implements Interface: true, Type that type.
// False as soon as a second one is met (Type stays the first).
bool FindSingleImplementingType(const TPascalType* Interface, const TIdList& IdList,
                                TPascalType*& Type);
// Element's Owner is an interface implemented by exactly one type of the
// run: Sub is that type's subprogram member of Element's name.
bool FindOwnerTypeMethod(const TAbsBaseElement* Element, TAbsBaseElement*& Sub);
// From position Index of Types (types) to its end, the first type whose
// Members (ancestors included) hold Element's name key: that member; Type
// is set to each type examined.
TAbsBaseElement* FindMemberInTypeList(const TAbsElement* Element, const TList& Types,
                                      std::int32_t Index, TPascalType*& Type);
// For a method of a class: appends the elements of IdList with its name,
// another owner, owned by its class or a descendant, that override it, in
// list order.
void CollectOverridesInDescendants(const TAbsBaseElement* Method, const TIdList& IdList,
                                   TList& List);
// The same test, answering whether there is one.
bool AnyOverrideInDescendants(const TAbsBaseElement* Method, const TIdList& IdList);
// The first abstract method, in Class's members or its ancestors', that no
// method marked override (virtual for BP7) of Class or of an ancestor below
// the declaring one overrides: what creating an instance of Class leaves
// open. An override matches by name and, when the abstract method is
// overloaded, by the number of parameters. Nil when every abstract method is
// overridden (and for nil); the ancestor walk stops at a cycle.
const TAbsSubprog* AbstractMethodLeftOpen(const TPascalType* Class);
// The abstract method of Method's class or an ancestor, with Method's name,
// generic parameter count and parameter list (names compared), other than
// Method; Found is set to each element of the name examined.
bool FindOverriddenAbstractMethod(const TAbsSubprog* Method, const TIdList& IdList,
                                  TAbsElement*& Found);
// Walks IdList from position 0 to N (N = -1: to the end) / from Start
// (-1: 0) to the end and appends each element with Element's name key whose
// Owner differs from Element's and lies in the owner chain of Element's
// Owner (a same-named member of an ancestor).
void CollectAncestorNamesakesUpTo(const TAbsBaseElement* Element, TList& List,
                                  const TIdList& IdList, std::int32_t N);
void CollectAncestorNamesakesFrom(const TAbsBaseElement* Element, TList& List,
                                  const TIdList& IdList, std::int32_t Start);
// The subprograms of Sub's identifier list (by its exact class) with its
// name and owner, then, for procedures and functions, those of the list of
// the opposite kind. Sub itself is appended too when it is listed.
void CollectSameNamedSubprogs(const TAbsSubprog* Sub, TList& List);
// The overloads of Sub (same name, or same generic name and argument count)
// that have Sub's owner or an owner in its ancestry, NumGenericArgs generic
// arguments and accept NumArgs arguments; Sub itself is left out.
void CollectOverloadSiblings(const TAbsSubprog* Sub, std::int32_t NumArgs,
                             std::int32_t NumGenericArgs, TList& List);
void GetOverloadSiblings(const TAbsSubprog* Sub, std::int32_t NumArgs,
                         std::int32_t NumGenericArgs, std::vector<TAbsSubprog*>& TypedList);

// Use analysis.

// Loc1 and Loc2 lie in the same branch of the innermost if structure, else
// case structure, of their module (the code handler's structures answer).
using TLocsInSameCondStructureFunc = std::function<bool(TLoc Loc1, TLoc Loc2)>;
// Some write of nil to the function's result is not followed, in list
// order, by an ordinary write in the same conditional structure. False
// without a result variable.
bool FunctionResultSetToNilLast(const TPascalFunction* Function,
                                const TLocsInSameCondStructureFunc& LocsInSameCondStructure);

}  // namespace korvane
