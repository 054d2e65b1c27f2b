// The routines of ElementUtils.h that read parameter lists, result
// variables and reference lists of subprograms.
#include <algorithm>
#include <string>

#include "engine/core/StringTable.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using EC = TElementClass;


// The identifier list of exactly class C, and the list of the opposite
// kind (procedures for functions and the other way round); nil for none.
TIdList* SubprogListOf(const TIdentifierLists& Ids, EC C) {
  switch (C) {
    case EC::ecPascalDestructor: return Ids.DestructorsList.get();
    case EC::ecPascalConstructor: return Ids.ConstructorsList.get();
    case EC::ecPascalOperator: return Ids.OperatorsList.get();
    case EC::ecPascalStrucFunction: return Ids.StrucFuncsList.get();
    case EC::ecPascalFunction: return Ids.FuncsList.get();
    case EC::ecPascalStrucProcedure: return Ids.StrucProcsList.get();
    case EC::ecPascalProcedure: return Ids.ProcsList.get();
    default: return nullptr;
  }
}

// Constructors, destructors and operators have no counterpart and give nil, which the Append
// routines below take as an empty list.
TIdList* OppositeListOf(const TIdentifierLists& Ids, EC C) {
  switch (C) {
    case EC::ecPascalStrucFunction: return Ids.StrucProcsList.get();
    case EC::ecPascalFunction: return Ids.ProcsList.get();
    case EC::ecPascalStrucProcedure: return Ids.StrucFuncsList.get();
    case EC::ecPascalProcedure: return Ids.FuncsList.get();
    default: return nullptr;
  }
}

void AppendSameNamed(const TAbsSubprog* Sub, const TIdList* L, TList& List) {
  if (!L) return;
  for (const std::int32_t i : L->PositionsOfKey(Sub->NameKey())) {
    TAbsElement* E = L->GetItem(i);
    // The key is compared again on the element itself, so a position alone never decides. Nothing
    // leaves out Sub, unlike in AppendOverloadSiblings.
    if (E && E->NameKey() == Sub->NameKey() && Sub->SameOwner(E)) List.Add(E);
  }
}

// The overload key of Sub: for a subprogram with generic arguments the key
// of "name<count>" (added to the table when missing), else its name key.
std::int32_t OverloadKey(const TAbsSubprog* Sub) {
  // Example: a subprogram named "Foo<K,V>" with two generic arguments gets the key of "foo<2>", so
  // the names of its type parameters play no part. Without a string table the plain name key has
  // to do.
  const std::int32_t N = Sub->NumGenericArgs();
  if (N <= 0) return Sub->NameKey();
  TStringTable* Table = RunStringTable();
  if (!Table) return Sub->NameKey();
  const std::string Text =
      AsciiLowerCase(TextBeforeChar(U'<', Sub->Name()) + "<" + std::to_string(N) + ">");
  return Table->AddString(Text);
}

// Two subprograms without an owner fit, as both owners are nil; one with an owner and one without
// do not.
bool OverloadOwnerFits(const TAbsSubprog* M, const TAbsSubprog* Sub) {
  if (M->Owner() == Sub->Owner()) return true;
  return M->Owner() && Sub->Owner() && IsOwnedBy(M->Owner(), Sub->Owner());
}

// Collects the entries of L filed under Key that could take a call with these counts. The
// directive is required of each sibling but not of Sub, and Sub itself is left out. NumArgs and
// NumGenericArgs are the caller's and need not match Sub's own.
void AppendOverloadSiblings(const TAbsSubprog* Sub, std::int32_t Key, std::int32_t NumArgs,
                            std::int32_t NumGenericArgs, const TIdList* L, TList& List) {
  if (!L) return;
  for (const std::int32_t i : L->PositionsOfKey(Key)) {
    const TAbsElement* E = L->GetItem(i);
    if (!E || E->NameKey() != Key) continue;
    const TAbsSubprog* M = AsSubprog(E);
    if (!M || M == Sub || !M->HasDirective(TDirective::pdOverload)) continue;
    if (!OverloadOwnerFits(M, Sub)) continue;
    if (M->NumGenericArgs() != NumGenericArgs) continue;
    if (!ArgCountFitsSubprog(M, NumArgs)) continue;
    List.Add(const_cast<TAbsSubprog*>(M));
  }
}

}  // namespace

// Searches the references of the predefined Exit. Both bounds are inclusive and must lie in the
// module of the call, so bounds in two different modules find nothing. The first match in list
// order is returned, and Loc is written only when the result is true.
bool ExitCalledBetween(TLoc StartLoc, TLoc EndLoc, TLoc& Loc) {
  const TAbsSubprog* Exit = RunPredefined().PredefinedExit;
  const TRefList* Refs = Exit ? Exit->RefList() : nullptr;
  if (!Refs) return false;
  const auto& L = Refs->List();
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TLoc R = L[static_cast<std::size_t>(i)].Loc;
    if (LocWithin(R, StartLoc, EndLoc)) {
      Loc = R;
      return true;
    }
  }
  return false;
}

// Walks the label list of the whole run, so the cost grows with the project, not with Sub. Only
// the direct SubProgOwner counts: a label in a nested subprogram does not count for the enclosing
// one.
bool SubprogHasLabels(const TAbsSubprog* Sub) {
  if (!Sub) return false;
  const TIdentifierLists* Ids = RunAllIds();
  if (!Ids || !Ids->LabelsList) return false;
  const TIdList& L = *Ids->LabelsList;
  for (std::int32_t i = 0; i < L.NumItems(); ++i) {
    const TAbsElement* E = L.GetItem(i);
    if (E && E->IsA(EC::ecAbsBaseElement) &&
        static_cast<const TAbsBaseElement*>(E)->SubProgOwner() == Sub)
      return true;
  }
  return false;
}

// Compares position by position and ignores function results. Without CompareNames, (A: Integer)
// and (B: Integer) are the same list; with it they differ.
bool SameParameterLists(const TAbsSubprog* A, const TAbsSubprog* B, bool CompareNames) {
  if (!A || !B) return false;
  const std::int32_t N = A->NumParameters();
  if (N != B->NumParameters()) return false;
  for (std::int32_t i = 0; i < N; ++i) {
    const TPascalParameter* PA = A->GetParam(i);
    const TPascalParameter* PB = B->GetParam(i);
    // A parameter that cannot be had matches only another such parameter at the same position.
    if (!PA || !PB) {
      if (PA != PB) return false;
      continue;
    }
    if (PA->PasType() != PB->PasType() || PA->ParamType() != PB->ParamType()) return false;
    if (CompareNames && PA->NameKey() != PB->NameKey()) return false;
  }
  return true;
}

// Only struc functions and struc procedures have a list to search; any other class of Method gives
// nil. The interfaces are tried in the order Type holds them, and the first with an equal heading
// wins.
TAbsSubprog* FindInterfaceMethodImplemented(const TAbsSubprog* Method, const TPascalType* Type) {
  if (!Method || !Type) return nullptr;
  const TIdentifierLists* Ids = RunAllIds();
  if (!Ids) return nullptr;
  const TIdList* L = nullptr;
  if (Method->IsExactly(EC::ecPascalStrucFunction))
    L = Ids->StrucFuncsList.get();
  else if (Method->IsExactly(EC::ecPascalStrucProcedure))
    L = Ids->StrucProcsList.get();
  if (!L) return nullptr;
  for (std::int32_t k = 0; k < Type->NumInterfaces(); ++k) {
    const TPascalType* Intf = Type->InterfaceItem(k);
    if (!Intf) continue;
    // Equal headings share the name.
    for (const std::int32_t i : L->PositionsOfKey(Method->NameKey())) {
      const TAbsElement* Item = L->GetItem(i);
      if (!Item || Item->NameKey() != Method->NameKey()) continue;
      const TAbsSubprog* E = AsSubprog(Item);
      // The owner must be Intf itself, so a method declared in an ancestor of Intf is not matched
      // through Intf.
      if (E && E->Owner() == Intf && Method->IsEqual(E)) return const_cast<TAbsSubprog*>(E);
    }
  }
  return nullptr;
}

// Callers must go by the result, not by Found: Found is set to each entry of the name before that
// entry is tested, so after false it can hold one that did not pass. It is nil when Method is nil
// or the name has no entries.
bool FindOverriddenAbstractMethod(const TAbsSubprog* Method, const TIdList& IdList,
                                  TAbsElement*& Found) {
  Found = nullptr;
  if (!Method) return false;
  const TAbsTypedElement* O = Method->Owner();
  const TPascalType* T =
      (O && O->IsA(EC::ecPascalType)) ? static_cast<const TPascalType*>(O) : nullptr;
  // Only the entries of Method's name, in list order.
  for (const std::int32_t i : IdList.PositionsOfKey(Method->NameKey())) {
    TAbsElement* E = IdList.GetItem(i);
    Found = E;
    const TAbsSubprog* M = AsSubprog(E);
    if (!M || M == Method || M->NameKey() != Method->NameKey()) continue;
    if (M->NumGenericParams() != Method->NumGenericParams()) continue;
    if (!M->HasDirective(TDirective::pdAbstractMethod)) continue;
    // T is nil when Method's owner is not a type; then no entry can pass.
    if (!T || !T->IsMethodOfMeOrAncestor(M)) continue;
    // Parameter names count here, so an abstract method with the same types but another parameter
    // name is not taken as the overridden one.
    if (SameParameterLists(Method, M, true)) return true;
  }
  return false;
}

// Walks from Class up through its ancestors and returns the first abstract method that no class
// further down overrides, so the one nearest to Class is found first. Nil means that none is open,
// or that Class is nil.
const TAbsSubprog* AbstractMethodLeftOpen(const TPascalType* Class) {
  // The overrides met so far, in the class and the ancestors below the one
  // being looked at.
  std::vector<const TAbsSubprog*> Overrides;
  // For a method that is not overloaded the name is enough. An overloaded one also needs the same
  // number of parameters: an override with one parameter does not close an abstract method with
  // two.
  auto Overridden = [&Overrides](const TAbsSubprog* Abstract) {
    for (const TAbsSubprog* O : Overrides) {
      if (O->NameKey() != Abstract->NameKey()) continue;
      // Parameter types are not compared: those of a generic ancestor are
      // its own parameters, not the descendant's arguments.
      if (!Abstract->IsOverloaded() || O->NumParameters() == Abstract->NumParameters())
        return true;
    }
    return false;
  };
  TChainGuard Guard;
  for (const TPascalType* T = Class; T != nullptr; T = AsType(T->Owner())) {
    // Must run before the overrides of T are collected. Otherwise a method of T that is both
    // overriding and abstract would count as its own override and never be reported.
    for (const TMembers* L : {&T->Members(), &T->ClassMembers()})
      for (const TAbsBaseElement* M : *L) {
        const TAbsSubprog* S = AsSubprog(M);
        if (S != nullptr && S->IsAbstractMethod() && !Overridden(S)) return S;
      }
    for (const TMembers* L : {&T->Members(), &T->ClassMembers()})
      for (const TAbsBaseElement* M : *L) {
        const TAbsSubprog* S = AsSubprog(M);
        if (S != nullptr && S->IsOverriding()) Overrides.push_back(S);
      }
    // An owner chain that runs in a circle would never reach nil; the guard ends the walk.
    if (Guard.Revisits(T)) break;
  }
  return nullptr;
}

// Appends to List without clearing it, first the entries of Sub's own kind, then those of the
// opposite kind, so a function also finds the procedures of its name and owner.
void CollectSameNamedSubprogs(const TAbsSubprog* Sub, TList& List) {
  const TIdentifierLists* Ids = RunAllIds();
  if (!Sub || !Ids) return;
  AppendSameNamed(Sub, SubprogListOf(*Ids, Sub->ElementClass()), List);
  AppendSameNamed(Sub, OppositeListOf(*Ids, Sub->ElementClass()), List);
}

void CollectOverloadSiblings(const TAbsSubprog* Sub, std::int32_t NumArgs,
                             std::int32_t NumGenericArgs, TList& List) {
  const TIdentifierLists* Ids = RunAllIds();
  if (!Sub || !Ids) return;
  // One key serves both lists. Computing it may add a string to the run's table, so this query can
  // change shared state.
  const std::int32_t Key = OverloadKey(Sub);
  AppendOverloadSiblings(Sub, Key, NumArgs, NumGenericArgs,
                         SubprogListOf(*Ids, Sub->ElementClass()), List);
  AppendOverloadSiblings(Sub, Key, NumArgs, NumGenericArgs,
                         OppositeListOf(*Ids, Sub->ElementClass()), List);
}

void GetOverloadSiblings(const TAbsSubprog* Sub, std::int32_t NumArgs,
                         std::int32_t NumGenericArgs, std::vector<TAbsSubprog*>& TypedList) {
  TList L;
  CollectOverloadSiblings(Sub, NumArgs, NumGenericArgs, L);
  // The cast back from void* is valid because AppendOverloadSiblings stores TAbsSubprog pointers.
  // Lists filled by AppendSameNamed hold TAbsElement pointers and must not be read this way.
  for (void* P : L) TypedList.push_back(static_cast<TAbsSubprog*>(P));
}

// Looks for a write of nil to the result variable that no later write of another value replaces.
// Example: "Result := nil" followed by "Result := X" gives false when the callback puts both in
// the same structure, and true when it does not.
bool FunctionResultSetToNilLast(const TPascalFunction* Function,
                                const TLocsInSameCondStructureFunc& LocsInSameCondStructure) {
  const TPascalVariable* R = Function ? Function->ResultVar() : nullptr;
  const TRefList* Refs = R ? R->RefList() : nullptr;
  if (!Refs) return false;
  const auto& L = Refs->List();
  const std::int32_t N = Refs->Count();
  for (std::int32_t i = 0; i < N; ++i) {
    const TRef& Ri = L[static_cast<std::size_t>(i)];
    if (!Ri.IsSetToNil()) continue;
    bool Superseded = false;
    for (std::int32_t j = i + 1; j < N && !Superseded; ++j) {
      const TRef& Rj = L[static_cast<std::size_t>(j)];
      // Later means later in the reference list. Another write of nil does not supersede the
      // first, and with an empty callback nothing does, so any write of nil then gives true.
      Superseded = Rj.IsSet() && !Rj.IsSetToNil() && LocsInSameCondStructure &&
                   LocsInSameCondStructure(Ri.Loc, Rj.Loc);
    }
    if (!Superseded) return true;
  }
  return false;
}

}  // namespace korvane
