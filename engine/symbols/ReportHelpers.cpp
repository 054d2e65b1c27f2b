/*
 * Judges single symbols for a report pass: whether one counts as used, whether an Exit or raise is
 * worth a finding, where the same name recurs in a module, which GUIDs repeat, and how an element
 * reads as text. The used test tries the element's own flags first, then branches on its class,
 * handing subprograms and parameters to helpers in the unnamed namespace. The Exit test finds the
 * routine at a location, rules out exempt routines, and only then asks about try branches. Several
 * answers read run-wide state (compiler version, identifier lists, string table), so they hold
 * only for the run in progress.
 */
#include "engine/symbols/ReportHelpers.h"

#include "engine/core/GuidObject.h"
#include "engine/core/StringTable.h"
#include "engine/symbols/DfmObjectUtils.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using EC = TElementClass;
using KT = TPascalKindOfType;

bool IsInterfaceKind(KT Kind) { return Kind == KT::ktInterface; }
bool IsInterfaceOrDispKind(KT Kind) {
  return Kind == KT::ktInterface || Kind == KT::ktDispInterface;
}

// Marked override; for Borland Pascal 7, which has no override, virtual.
bool IsOverriding(const TAbsElement* E) {
  // Under BP7 the first declaration of a virtual method passes as well, so a true answer alone
  // does not prove that an ancestor declares the method; the caller still searches for the
  // abstract one.
  const bool BP7 = RunCompiler() == TCompilerVersion::BP7;
  if (!BP7) return E->HasDirective(TDirective::pdOverride);
  return E->HasDirective(TDirective::pdVirtual) || E->HasDirective(TDirective::pdDynamic);
}

// The identifier list of a method's exact class; nil for a subprogram that
// is no method procedure, method function, constructor or destructor.
const TIdList* MethodList(const TAbsSubprog* S, const TIdentifierLists* Ids) {
  // Without identifier lists the answer is nil, and the caller then skips both abstract-method
  // searches instead of failing.
  if (!Ids) return nullptr;
  switch (S->ElementClass()) {
    case EC::ecPascalStrucProcedure: return Ids->StrucProcsList.get();
    case EC::ecPascalStrucFunction: return Ids->StrucFuncsList.get();
    case EC::ecPascalConstructor: return Ids->ConstructorsList.get();
    case EC::ecPascalDestructor: return Ids->DestructorsList.get();
    default: return nullptr;
  }
}

// A chain of alternatives in which the first hit wins. The tests after the Owner check dereference
// Owner, so they must stay below it; a routine with no owner can only count through the form or
// message tests.
bool SubprogCountsAsUsed(const TAbsSubprog* S, const TIdentifierLists* Ids) {
  if (InheritedFormMethodHasFormRef(S, Ids)) return true;
  if (S->HasDirective(TDirective::pdMessage)) return true;
  const TAbsTypedElement* Owner = S->Owner();
  if (!Owner) return false;
  if (IsInterfaceKind(Owner->PasTypeKind()) && Owner->Used()) return true;
  if (Owner->IsExactly(EC::ecPascalType) &&
      static_cast<const TPascalType*>(Owner)->MemberExistsInInterface(S->NameKey()))
    return true;
  // Both searches look only in the list of the method's own exact class, so a procedure is matched
  // against procedures and a constructor against constructors.
  if (const TIdList* L = MethodList(S, Ids)) {
    if (S->HasDirective(TDirective::pdAbstractMethod) && AnyOverrideInDescendants(S, *L))
      return true;
    // The search requires this output argument; only its yes or no answer matters here.
    TAbsElement* Found = nullptr;
    if (IsOverriding(S) && FindOverriddenAbstractMethod(S, *L, Found)) return true;
  }
  if (S->IsExactly(EC::ecPascalDestructor) && Ids && Owner->AnyObjectFreed(*Ids)) return true;
  // Adds the dispinterface to the earlier interface test, but only for an owner that is exactly a
  // Pascal type.
  if (Owner->IsExactly(EC::ecPascalType) && IsInterfaceOrDispKind(Owner->PasTypeKind()) &&
      Owner->Used())
    return true;
  return S->IsMappedToInterfaceMethod();
}

// A parameter counts as used when its subprogram has no body of its own in
// which the parameter could be read: there is no subprogram, the form file
// calls it (an event handler's signature is fixed), it belongs to an
// interface or dispinterface, or it is external or abstract.
bool ParameterCountsAsUsed(const TPascalParameter* P) {
  const TAbsSubprog* Sub = P->OwnerSub();
  // Must come first, since each later test reads through Sub.
  if (!Sub) return true;
  if (Sub->FormRef()) return true;
  const TAbsTypedElement* Owner = Sub->Owner();
  if (Owner && IsInterfaceOrDispKind(Owner->PasTypeKind())) return true;
  if (Sub->HasDirective(TDirective::pdExternal)) return true;
  return Sub->HasDirective(TDirective::pdAbstractMethod);
}

bool AnyEnumValueUsed(const TPascalType* T) {
  for (const TAbsBaseElement* M : T->Members())
    if (M && M->Used()) return true;
  return false;
}

const char* const ExitExemptRoutineNames[] = {"beforedestruction", "formdestroy", "formclose",
                                               "datamoduledestroy", "datamoduleclose"};

// The routine's name is one whose Exit or raise is never reported. Names
// compare by key in the run's table; a name the table never took matches
// no element.
bool IsExitExemptRoutine(const TAbsElement* S) {
  const TStringTable* Table = RunStringTable();
  if (!Table) return false;
  for (const char* Name : ExitExemptRoutineNames) {
    const std::int32_t Key = Table->GetKey(Name);
    if (Key >= 0 && Key == S->NameKey()) return true;
  }
  return false;
}

// Accepts nil, which lets callers pass an entry of a caller list unchecked. The class test has to
// precede the cast to TModuleBlock.
bool IsFinalizationBlock(const TAbsElement* E) {
  return E && E->IsExactly(EC::ecModuleBlock) &&
         static_cast<const TModuleBlock*>(E)->BlockType() == TElementFlags::efFinal_Block;
}

// GUID and location must both match. Two declarations of one GUID at different places are
// therefore both listed, while an object that meets several partners is listed once. Each non-nil
// pointer in Result is read as a TGuidObject, so the list may hold nothing else.
bool GuidAtLocListed(const TDynPointerArray& Result, const TGuidObject* G) {
  for (void* P : Result) {
    const auto* R = static_cast<const TGuidObject*>(P);
    if (R && R->Guid() == G->Guid() && R->Loc() == G->Loc()) return true;
  }
  return false;
}

}  // namespace

bool CountsAsUsed(const TAbsElement* Element) {
  if (!Element) return false;
  if (Element->HasFlag(TElementFlags::efFormRef)) return true;
  if (Element->IsA(EC::ecAbsBaseElement)) {
    const auto* Base = static_cast<const TAbsBaseElement*>(Element);
    // Run-time type information may use what no code names.
    if (Base->Used() || Base->ReachedByTypeInfo()) return true;
  }
  // Subprograms and parameters get their final answer from their helper; nothing below is tried
  // for them.
  if (Element->IsA(EC::ecAbsSubprog))
    return SubprogCountsAsUsed(static_cast<const TAbsSubprog*>(Element), RunAllIds());
  if (Element->IsExactly(EC::ecPascalParameter))
    return ParameterCountsAsUsed(static_cast<const TPascalParameter*>(Element));
  if (Element->IsExactly(EC::ecPascalType)) {
    const auto* T = static_cast<const TPascalType*>(Element);
    if (T->PasTypeKind() == KT::ktEnum && AnyEnumValueUsed(T)) return true;
    return T->NumGenericArgs() > 0;
  }
  // Reached by each class not settled above, so variables, constants and fields are asked this
  // too, not just properties.
  return Element->IsMappedToInterfaceProp();
}

bool IsExitOrRaiseReportable(TLoc Loc, const ITryStructureRanges& CodeHandler) {
  const TAbsSubprog* S = GetSubWithCodeAtLoc(Loc);
  if (!S || S->IsExactly(EC::ecPascalDestructor)) return false;
  if (IsExitExemptRoutine(S)) return false;
  if (IsFinalizationBlock(S)) return false;
  // Looks one call level up only. If a finalization section calls A and A calls B, an Exit in A is
  // not reported, while one in B still can be.
  for (std::int32_t i = 0; i < S->NumCalledBy(); ++i)
    if (IsFinalizationBlock(S->CalledByItem(i))) return false;

  // The initial values form an empty range. Both ends are inclusive, so a range of 3 to 5 asks
  // about structures 3, 4 and 5.
  std::int32_t Start = 0;
  std::int32_t Stop = -1;
  if (!CodeHandler.GetTryStartStopIndex(Loc.Module, Start, Stop)) return true;
  // Tests the whole range of the module and not just the innermost try, so an Exit nested in a
  // further try inside a finally branch is still exempt.
  for (std::int32_t i = Start; i <= Stop; ++i)
    if (CodeHandler.LocInFinallyBranch(i, Loc)) return false;
  for (std::int32_t i = Start; i <= Stop; ++i)
    if (CodeHandler.LocInExceptBranch(i, Loc)) return false;
  return true;
}

TAbsElement* FindSameNameInModule(const TIdList& IdList, const TAbsElement* Element) {
  if (!Element) return nullptr;
  // The positions only propose candidates. Key and module are compared again on the element
  // itself, and nil items are passed over.
  for (const std::int32_t i : IdList.PositionsOfKey(Element->NameKey())) {
    TAbsElement* E = IdList.GetItem(i);
    if (E && E->NameKey() == Element->NameKey() && E->ModuleIndex() == Element->ModuleIndex())
      return E;
  }
  return nullptr;
}

// With three equal GUIDs at different places, pair (0,1) adds both objects, pair (0,2) adds only
// the third and pair (1,2) adds nothing. Result is not cleared first, so entries the caller left
// in it also suppress additions.
void CollectDuplicateGuids(std::span<TGuidObject* const> GuidObjs, TDynPointerArray& Result) {
  for (std::size_t i = 0; i < GuidObjs.size(); ++i) {
    TGuidObject* A = GuidObjs[i];
    if (!A) continue;
    for (std::size_t j = i + 1; j < GuidObjs.size(); ++j) {
      TGuidObject* B = GuidObjs[j];
      if (!B || !(A->Guid() == B->Guid())) continue;
      if (!GuidAtLocListed(Result, A)) Result.Add(A);
      if (!GuidAtLocListed(Result, B)) Result.Add(B);
    }
  }
}

std::string GetElementDisplayText(const TAbsElement* Element) {
  if (!Element) return {};
  std::string S;
  if (Element->IsExactly(EC::ecModuleBlock))
    S = Element->QualifiedName();
  else if (Element->IsExactly(EC::ecPascalFieldInstance))
    S = Element->Name() + " (" + Element->QualifiedName() + ")";
  else
    S = Element->Name();

  if (Element->IsExactly(EC::ecPascalType)) {
    // A base type takes precedence over the kind: TFoo based on TBar reads "TFoo = TBar". A type
    // with no base and kind ktSimple shows its bare name.
    const auto* T = static_cast<const TPascalType*>(Element);
    if (T->PasType())
      S += " = " + T->PasType()->Name();
    else if (T->PasTypeKind() != KT::ktSimple)
      S += " = " + TypeKindDisplayName(T->PasTypeKind());
  } else if (Element->IsA(EC::ecAbsPascalVariable)) {
    // A variable Count of type Integer reads "Count : Integer". Without a type the kind stands in,
    // and only a constant of unknown kind goes without a suffix.
    const auto* V = static_cast<const TAbsTypedElement*>(Element);
    if (V->PasType())
      S += " : " + V->PasType()->Name();
    else if (!Element->IsExactly(EC::ecPascalConstant) || V->PasTypeKind() != KT::ktUnknown)
      S += " : " + TypeKindDisplayName(V->PasTypeKind());
  }
  return S;
}

}  // namespace korvane
