#include "engine/analysis/FuncHelper.h"

#include "engine/analysis/ReportFilter.h"
#include "engine/analysis/UsageInSub.h"
#include "engine/parser/ExprAnalysisHooks.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using KF = TKindType;
using KT = TPascalKindOfType;
using RU = TRefListsUsage;

// Function belongs to a copy made for a generic instance: a method of a
// type nested in an instance (TList<Integer>.TEnumerator) is copied without
// the references of its body, which stay with the generic declaration.
bool InGenericInstance(const TPascalFunction* Function) {
  if (Function->HasGenericArgs()) return true;
  // The method's type and the types it is nested in (not its ancestors: a
  // class derived from an instance is a declaration of its own).
  TChainGuard Guard;
  for (const TAbsTypedElement* T = Function->Owner(); T != nullptr && T->IsExactlyType();
       T = static_cast<const TPascalType*>(T)->NestedOuter()) {
    if (Guard.Revisits(T)) break;
    if (T->HasGenericArgs()) return true;
  }
  return false;
}

// The result's type is known: a declared (or predefined) type, or, for a
// result typed by a predefined string kind, that kind. A type known only by
// its name (declared in a unit the run did not read) counts as unknown.
bool ResultTypeKnown(const TPascalVariable* Result) {
  if (Result->PasType() != nullptr) {
    // An alias stands for the type it names.
    const TPascalType* Type =
        Result->BottomType() != nullptr ? Result->BottomType() : Result->PasType();
    return Type->Declared() || Type->PreDefined();
  }
  const KT Kind = Result->PasTypeKind();
  return Kind == KT::ktAnsiString || Kind == KT::ktUnicodeString;
}

// A path leaves the result as it should: it sets (or initialises) it, ends
// in Halt or a raise, or leaves through Exit after some reference of it.
// Nothing is said either of a path that passes the result to a parameter of
// a routine the run does not know (which may set it), takes its address
// (PObject(@Result)^ := O), or writes part of it: a member (Result.Key :=
// K), through a typecast (TMethod(Result).Code := P), or calls one of its
// methods (Result.Init), unless the result refers to something else (an
// object, an interface, a pointer), whose members are no part of it.
bool PathAccountsForResult(const TRefList& Path, const TPascalVariable& Result) {
  if (Path.HasExit() && Path.Count() > 0) return true;
  if (Path.HasHalt() || Path.HasRaise()) return true;
  if (Path.IsSetOrInitialized()) return true;
  const bool ValueKind = !IsReferenceKind(Result.TypeKind());
  for (std::int32_t i = 0; i < Path.Count(); ++i) {
    const TRef R = Path.GetLocation(i);
    if (R.IsUnkParam() || R.IsAfterAt()) return true;
    if (R.InAssignLeftSide() && R.IsTypecasted()) return true;
    if (ValueKind && !R.IsDereferenced() && (R.InAssignLeftSide() || R.IsAlsoMemberAccess()))
      return true;
  }
  return false;
}

// The reference passes the function on as a value, assigns it to
// something or names it as a property's accessor.
bool UsedAsValue(const TRef& R) {
  return R.Has(KF::kfValParam) || R.Has(KF::kfConstParam) || R.Has(KF::kfAssignSource) ||
         R.Has(KF::kfPropDeclaration);
}

// Intf, an interface, or one of its ancestors declares a function named as
// Function.
bool InterfaceDeclaresFunction(const TPascalType* Intf, const TPascalFunction* Function) {
  TChainGuard Guard;
  for (const TAbsTypedElement* I = Intf; I != nullptr && I->IsExactlyType(); I = I->Owner()) {
    if (Guard.Revisits(I)) break;
    for (const TAbsBaseElement* M : static_cast<const TPascalType*>(I)->Members())
      if (M != nullptr && M->NameKey() == Function->NameKey() && M->IsAnyFunction()) return true;
  }
  return false;
}

// Function, a method, answers for a function of an interface its class (or
// an ancestor of it) implements. Calls through the interface reach the
// interface's method, not this one, and some come from outside the code
// (the reference counting of the run-time library, COM clients): what the
// callers do with the result is not known here.
bool ImplementsInterfaceFunction(const TPascalFunction* Function) {
  if (Function->IsExactlyStrucFunction() &&
      static_cast<const TPascalStrucFunction*>(Function)->ImplInterfaceFunction() != nullptr)
    return true;
  TChainGuard Guard;
  for (const TAbsTypedElement* T = Function->Owner(); T != nullptr && T->IsExactlyType();
       T = T->Owner()) {
    if (Guard.Revisits(T)) break;
    const auto* Type = static_cast<const TPascalType*>(T);
    for (std::int32_t i = 0; i < Type->NumInterfaces(); ++i)
      if (const TPascalType* Intf = Type->InterfaceItem(i);
          Intf != nullptr && InterfaceDeclaresFunction(Intf, Function))
        return true;
  }
  return false;
}

// Some use of Function may take its result: a call for the result, the
// function passed on or assigned as a value or named as a property's
// accessor, or a reference that is none of its calls as a procedure (the
// parser did not see a call there: a typed constant's table of routines,
// a call whose result is assigned in a way not recorded), where the result
// may be used.
bool ResultMayBeUsed(const TPascalFunction* Function) {
  if (Function->CalledAsFunc()) return true;
  const TRefList* Refs = Function->RefList();
  if (Refs == nullptr) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i)
    if (UsedAsValue(Refs->GetLocation(i))) return true;
  const TRefList* Calls = Function->CalledAsProc();
  return Refs->Count() > (Calls != nullptr ? Calls->Count() : 0);
}

// Function overrides a method whose calls reach Function too: the result of
// one of them may be used, or the overridden method is not known (declared
// in a unit the run did not read, called by code it does not see).
bool AncestorResultMayBeUsed(const TPascalFunction* Function) {
  if (!Function->IsOverriding()) return false;
  const TAbsTypedElement* Owner = Function->Owner();
  if (Owner == nullptr) return true;
  bool Found = false;
  TChainGuard Guard;
  for (const TAbsTypedElement* A = Owner->Owner(); A != nullptr && A->IsExactlyType();
       A = A->Owner()) {
    if (Guard.Revisits(A)) break;
    for (const TAbsBaseElement* M : static_cast<const TPascalType*>(A)->Members()) {
      if (M == nullptr || M == Function || M->NameKey() != Function->NameKey() ||
          !M->IsAnyFunction())
        continue;
      Found = true;
      if (ResultMayBeUsed(static_cast<const TPascalFunction*>(M))) return true;
    }
  }
  return !Found;
}

}  // namespace

bool WARN18_ResultNotSet(TPascalFunction* Function, TCodeHandler* CH, TCodePathsHandler* Paths) {
  if (Function == nullptr) return false;
  if (!ElementPassesReportFilter(Function, TBrvReport::prWarnings, 18)) return false;
  if (InGenericInstance(Function)) return false;
  TPascalVariable* Result = Function->ResultVar();
  if (Result == nullptr || !ResultTypeKnown(Result)) return false;

  TListOfRefListsRef Lists;
  const TRefListsUsageSet Usage = AnalyzeUsageInSub(CH, Paths, Result, Function, 0, Lists);
  if (Usage == TRefListsUsageSet{RU::ruTooComplex}) return false;
  // Nothing known of the body: only a body that always halts or raises
  // needs no result. (A result never met on any path fails on each path
  // that neither halts nor raises, which the walk below finds as well.)
  if (Usage.Empty()) return Lists != nullptr && !Lists->AllHaltOrRaise();
  if (Lists == nullptr) return false;
  for (std::int32_t l = 0; l < Lists->Count(); ++l) {
    const TRefList* Path = Lists->Items(l);
    if (Path == nullptr || !PathAccountsForResult(*Path, *Result)) return true;
  }
  return false;
}

bool REDU12_ResultAlwaysIgnored(TPascalFunction* Function) {
  if (Function == nullptr) return false;
  if (const TAbsTypedElement* Owner = Function->Owner();
      Owner != nullptr && Owner->PasTypeKind() == KT::ktInterface)
    return false;
  const TRefList* Refs = Function->RefList();
  if (Refs == nullptr || Refs->Count() == 0 || ResultMayBeUsed(Function)) return false;
  return !ImplementsInterfaceFunction(Function) && !AncestorResultMayBeUsed(Function);
}

bool WARN44_CalledAsProcedure(TPascalFunction* Function, TLocList& Locs) {
  if (Function == nullptr) return false;
  const TRefList* Calls = Function->CalledAsProc();
  if (Calls == nullptr) return false;
  bool Added = false;
  for (std::int32_t i = 0; i < Calls->Count(); ++i) {
    const TRef R = Calls->GetLocation(i);
    if (R.Has(KF::kfValParam) || R.Has(KF::kfConstParam) || R.Has(KF::kfAssignSource)) continue;
    // Undefined places, the System unit, modules not reported and totally
    // suppressed lines.
    if (!LocIsReportable(R.Loc)) continue;
    Locs.AddLocation(R.Loc);
    Added = true;
  }
  return Added;
}

bool CONV28_OldStyleResult(TPascalFunction* Function) {
  return Function != nullptr && Function->NameAsResult();
}

}  // namespace korvane
