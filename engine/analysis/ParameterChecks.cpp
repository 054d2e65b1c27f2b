#include "engine/analysis/ParameterChecks.h"

#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/analysis/PredefinedIdentifiers.h"
#include "engine/analysis/ReportFilter.h"
#include "engine/analysis/SubprogHelper.h"
#include "engine/analysis/UsageInSub.h"
#include "engine/core/StringUtils.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using EF = TElementFlags;
using KF = TKindType;
using KT = TPascalKindOfType;

bool IsSetAnywhere(const TAbsBaseElement* E) {
  return E->RefList() != nullptr && E->RefList()->IsSet();
}

bool HasVarArgument(const TAbsBaseElement* E) {
  return E->RefList() != nullptr && E->RefList()->HasVarParam();
}

// The class or record type Sub is a method of; nil for any other routine.
const TPascalType* MethodOwnerType(const TAbsSubprog* Sub) {
  const TAbsTypedElement* Owner = Sub->Owner();
  return Owner != nullptr && Owner->IsExactlyType() ? static_cast<const TPascalType*>(Owner)
                                                     : nullptr;
}

// Sub implements a method of one of its class's interfaces.
bool ImplementsInterfaceMethod(const TAbsSubprog* Sub) {
  const TPascalType* Type = MethodOwnerType(Sub);
  return Type != nullptr && Type->HasInterface() &&
         FindInterfaceMethodImplemented(Sub, Type) != nullptr;
}

// Some reference of Sub assigns it, with the element it is assigned to.
bool AssignedWithTarget(const TAbsSubprog* Sub) {
  const TRefList* Refs = Sub->RefList();
  if (Refs == nullptr) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TRef R = Refs->GetLocation(i);
    if (R.IsAssignTarget() && R.Tag4 != nullptr) return true;
  }
  return false;
}

// The address of the parameter is taken, or it is passed to FreeAndNil of
// a SysUtils unit (whose untyped parameter sets it to nil).
bool AddressTakenOrFreedAndNil(const TPascalParameter* Param) {
  const TRefList* Refs = Param->RefList();
  if (Refs == nullptr) return false;
  const std::int32_t FreeAndNilKey = PredefinedIdentifierKey(TPredefinedIdentifier::pi_freeandnil);
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TRef R = Refs->GetLocation(i);
    if (R.IsAfterAt()) return true;
    if (FreeAndNilKey < 0 || R.Tag3 == nullptr || !R.Tag3->IsExactlyParameter()) continue;
    const auto* Formal = static_cast<const TPascalParameter*>(R.Tag3);
    const TAbsBaseElement* Callee = Formal->SubProgOwner();
    if (Callee == nullptr || Callee->NameKey() != FreeAndNilKey) continue;
    if (PosText("SysUtils", LocToUnitFileName(Formal->DeclarationBeginsLoc()), 1) > 0)
      return true;
  }
  return false;
}

// The parameter itself is handed to a parameter whose kind is not known.
// Handing on what a reference reaches (Item.Count, P[0], P^ of a class,
// pointer or other reference) leaves the reference as it was.
bool PassedToUnknown(const TPascalParameter* Param) {
  const TRefList* Refs = Param->RefList();
  if (Refs == nullptr) return false;
  const bool Reference = IsReferenceKind(Param->TypeKind());
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TRef R = Refs->GetLocation(i);
    if (!R.IsUnkParam()) continue;
    if (Reference && (R.IsAlsoMemberAccess() || R.IsElementFollows() || R.IsDereferenced()))
      continue;
    return true;
  }
  return false;
}

// The parameter's value may change in place without a set of it: a part of
// a value that is not a reference is written (R.Inner.F := 1 through a
// field the model does not know, TFoo(V).F := 1), it is handed on through a
// typecast (recorded as a read, whatever the routine does with it:
// TVarData(V) as a var argument), or a method or property of a record or
// object is called on it (which gets it by reference).
bool MayChangeInPlace(const TPascalParameter* Param) {
  const TRefList* Refs = Param->RefList();
  if (Refs == nullptr) return false;
  const KT Kind = Param->TypeKind();
  if (IsReferenceKind(Kind)) return false;
  const bool Structured = Kind == KT::ktRecord || Kind == KT::ktObject || Kind == KT::ktUnknown;
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TRef R = Refs->GetLocation(i);
    if (R.InAssignLeftSide() || R.IsTypecasted()) return true;
    if (Structured && R.IsAlsoMemberAccess() && R.Tag2 != nullptr &&
        (R.Tag2->IsSubprog() || R.Tag2->IsA(TElementClass::ecPascalProperty) ||
         R.Tag2->IsA(TElementClass::ecPascalPropertyInstance)))
      return true;
  }
  return false;
}

// The per-path lists of Param inside Sub, when the usage analysis gave a
// complete answer: not for a subprogram without code (the empty set) and
// not for one too complex to follow, whose lists hold only what was built
// before the analysis gave up.
bool CompletePathLists(TPascalParameter* Param, TAbsSubprog* Sub, TCodeHandler* CH,
                       TCodePathsHandler* Paths, TListOfRefListsRef& Lists) {
  const TRefListsUsageSet Usage = AnalyzeUsageInSub(CH, Paths, Param, Sub, 0, Lists);
  if (Usage.Empty() || Usage.Contains(TRefListsUsage::ruTooComplex)) return false;
  return Lists != nullptr && Lists->Count() > 0;
}

// Sub is taken as a procedural value somewhere (assigned, handed on as an
// argument, named in a table of routines, its address taken), not only
// called: the procedural type fixes its parameter list. A
// function named on the right of an assignment is a call unless the target
// is procedural.
bool UsedAsProceduralValue(const TAbsSubprog* Sub) {
  const TRefList* Refs = Sub->RefList();
  if (Refs == nullptr) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TRef R = Refs->GetLocation(i);
    if (R.Has(KF::kfAfterAtBeforeBrackets)) continue;
    if (R.IsSafeRead() || NamesSubprogAsValue(Sub, R)) return true;
  }
  return false;
}

// The parameter list of Sub is fixed by something outside it: the event
// type of an event handler or the procedural type of a routine used as a
// value, the ancestor of an override, the interface of an interface
// method's implementation.
bool SignatureBoundOutside(const TAbsSubprog* Sub) {
  return MaybeEventHandler(Sub) || UsedAsProceduralValue(Sub) || Sub->IsOverriding() ||
         ImplementsInterfaceMethod(Sub);
}

bool InKinds(KT Kind, std::initializer_list<KT> Kinds) {
  for (KT K : Kinds)
    if (K == Kind) return true;
  return false;
}

// The rule of OPTI1 to OPTI3: a value parameter of one of Kinds that is
// used and never changed, here or through a var or out argument.
bool UnmodifiedValueParam(const TPascalParameter* Param, std::initializer_list<KT> Kinds) {
  if (Param == nullptr || !Param->IsExactlyParameter()) return false;
  if (Param->ParamType() != EF::efValue_Param) return false;
  if (!InKinds(Param->TypeKind(), Kinds)) return false;
  if (!Param->Used() || IsSetAnywhere(Param) || Param->IsPassedAsOutParam() ||
      HasVarArgument(Param))
    return false;
  // A field written (P.X := 0) sets the record: it cannot be const.
  if (Param->TypeKind() == KT::ktRecord && Param->AnyFieldInstanceSet()) return false;
  const TAbsSubprog* Sub = Param->OwnerSub();
  return Sub == nullptr || !SignatureBoundOutside(Sub);
}

// The predefined routines that change the text or array they are given
// in place and keep the rest of it: SetLength keeps what fits, Delete what
// it does not cut out, UniqueString all of it.
bool KeepsValueGiven(const TAbsSubprog* Callee) {
  const TPredefinedDecls& Predef = RunPredefined();
  return Callee == Predef.PredefinedSetLength1 || Callee == Predef.PredefinedSetLength2 ||
         Callee == Predef.PredefinedDelete || SameTextAscii(Callee->Name(), "UniqueString");
}

// R hands the element to a var parameter of a predefined routine (which
// the registration marks as written only when it is) that puts a value of
// its own in place of the one it is given.
bool ReplacedByPredefined(const TRef& R) {
  const TPascalParameter* Formal = R.Tag3 != nullptr && R.Tag3->IsExactlyParameter()
                                       ? static_cast<const TPascalParameter*>(R.Tag3)
                                       : nullptr;
  const TAbsSubprog* Callee = Formal != nullptr ? Formal->OwnerSub() : nullptr;
  return Callee != nullptr && Callee->PreDefined() && !KeepsValueGiven(Callee);
}

bool HasAnyFlag(const TPascalParameter* Param, std::initializer_list<EF> Flags) {
  for (EF F : Flags)
    if (Param->HasFlag(F)) return true;
  return false;
}

bool NameWithoutPrefix(const TPascalParameter* Param, std::initializer_list<EF> Flags,
                       std::string_view Prefix) {
  if (Param == nullptr || !HasAnyFlag(Param, Flags)) return false;
  return !std::string_view(Param->Name()).starts_with(Prefix);
}

}  // namespace

bool MessageOrVirtualInDescendants(const TAbsSubprog* Sub) {
  if (Sub == nullptr) return false;
  if (Sub->IsMessage() || Sub->HasDirective(TDirective::pdDynamic)) return true;
  if (!Sub->IsVirtual()) return false;
  const TIdentifierLists* Ids = RunAllIds();
  if (Ids == nullptr) return false;
  // The overrides are of the method's own class of element.
  const TIdList* List = nullptr;
  switch (Sub->ElementClass()) {
    case TElementClass::ecPascalStrucFunction: List = Ids->StrucFuncsList.get(); break;
    case TElementClass::ecPascalStrucProcedure: List = Ids->StrucProcsList.get(); break;
    case TElementClass::ecPascalConstructor: List = Ids->ConstructorsList.get(); break;
    case TElementClass::ecPascalDestructor: List = Ids->DestructorsList.get(); break;
    default: break;
  }
  // Any override counts here, not only a virtual or dynamic one of CollectOverridesInDescendants.
  return List != nullptr && AnyOverrideInDescendants(Sub, *List);
}

bool WARN9_VarParamNeverSet(TPascalParameter* Param) {
  if (Param == nullptr || !Param->IsExactlyParameter()) return false;
  if (Param->TypeKind() == KT::ktPointer || Param->ParamType() != EF::efVar_Param) return false;
  if (Param->NumReads() == 0 || IsSetAnywhere(Param)) return false;
  // A managed value is often passed by reference to save the copy; so is a
  // variant (of no kind the model tells apart); one of a type known only by
  // name may be managed.
  if (Param->IsManaged() || Param->TypeKind() == KT::ktUnknown ||
      Param->TypeKind() == KT::ktVariant || TypeNotKnown(Param))
    return false;
  TAbsSubprog* Sub = Param->OwnerSub();
  if (Sub != nullptr && (MaybeEventHandler(Sub) || UsedAsProceduralValue(Sub))) return false;
  if (Param->TypeKind() == KT::ktRecord && Param->AnyFieldInstanceSet()) return false;
  if (Param->AnyRefWith(KF::kfOutParam) || HasVarArgument(Param) || PassedToUnknown(Param))
    return false;
  if (Sub != nullptr && (Sub->IsOverriding() || ImplementsInterfaceMethod(Sub) ||
                         MessageOrVirtualInDescendants(Sub)))
    return false;
  if (AddressTakenOrFreedAndNil(Param) || MayChangeInPlace(Param)) return false;
  return Sub == nullptr || !AssignedWithTarget(Sub);
}

bool WARN10_VarParamPossiblyNeverSet(TPascalParameter* Param) {
  if (Param == nullptr || !Param->IsExactlyParameter()) return false;
  if (Param->ParamType() != EF::efVar_Param) return false;
  if (Param->NumReads() == 0 || IsSetAnywhere(Param)) return false;
  if (Param->AnyRefWith(KF::kfOutParam) || HasVarArgument(Param) || !PassedToUnknown(Param) ||
      MayChangeInPlace(Param))
    return false;
  const TAbsSubprog* Sub = Param->OwnerSub();
  if (Sub == nullptr) return true;
  if (MaybeEventHandler(Sub) || UsedAsProceduralValue(Sub) || Sub->IsOverriding()) return false;
  // Every method of a class with interfaces may be one of their
  // implementations.
  if (const TPascalType* Type = MethodOwnerType(Sub); Type != nullptr && Type->HasInterface())
    return false;
  return !MessageOrVirtualInDescendants(Sub);
}

bool WARN11_ValueParamSet(TPascalParameter* Param) {
  return Param != nullptr && Param->IsExactlyParameter() &&
         Param->ParamType() == EF::efValue_Param && IsSetAnywhere(Param);
}

bool WARN12_ValueParamPossiblySet(TPascalParameter* Param) {
  return Param != nullptr && Param->IsExactlyParameter() &&
         Param->ParamType() == EF::efValue_Param && PassedToUnknown(Param);
}

bool WARN13_InterfaceParamNotConst(TPascalParameter* Param) {
  return Param != nullptr && Param->IsExactlyParameter() &&
         Param->TypeKind() == KT::ktInterface && Param->ParamType() == EF::efValue_Param;
}

bool OutParamUnsetOnPath(const TRefList& Refs) {
  // A path that leaves by an exception (or ends the program) hands no
  // value back.
  if (Refs.HasRaise() || Refs.HasHalt()) return false;
  // Walked in order, not by FirstUnsafeRead: a write, unknown pass or address first clears it.
  for (std::int32_t i = 0; i < Refs.Count(); ++i) {
    const TRef R = Refs.GetLocation(i);
    // A routine not known, or code given the parameter's address, may set
    // it (and only reads its value when it does not).
    if (R.IsSet() || R.IsUnkParam() || R.IsAfterAt()) return false;
    if (R.IsRead() && !R.IsSafeRead() && !R.IsTypecasted()) return true;
  }
  return true;
}

bool WARN51_OutParamReadBeforeSet(TPascalParameter* Param, TCodeHandler* CH,
                                  TCodePathsHandler* Paths) {
  if (Param == nullptr || Param->ParamType() != EF::efOut_Param) return false;
  if (Param->TypeKind() == KT::ktRecord) return false;
  TAbsSubprog* Sub = Param->OwnerSub();
  // An out parameter of an interface method, an external routine or a
  // procedural type has no code to judge.
  if (Sub == nullptr || MaybeEventHandler(Sub) || Sub->IsAbstractMethod()) return false;
  TListOfRefListsRef Lists;
  if (!CompletePathLists(Param, Sub, CH, Paths, Lists)) return false;
  for (std::int32_t l = 0; l < Lists->Count(); ++l) {
    const TRefList* Refs = Lists->Items(l);
    if (Refs != nullptr && OutParamUnsetOnPath(*Refs)) return true;
  }
  return false;
}

bool OPTI1_MissingConstString(TPascalParameter* Param) {
  return UnmodifiedValueParam(
      Param, {KT::ktAnsiString, KT::ktShortString, KT::ktUnicodeString, KT::ktWideString});
}

bool OPTI2_MissingConstRecord(TPascalParameter* Param) {
  return UnmodifiedValueParam(Param, {KT::ktRecord});
}

bool OPTI3_MissingConstArray(TPascalParameter* Param) {
  return UnmodifiedValueParam(Param, {KT::ktArrayStat, KT::ktArrayDyn});
}

bool OPTI8_VarCanBeOut(TPascalParameter* Param, TCodeHandler* CH, TCodePathsHandler* Paths) {
  if (Param == nullptr) return false;
  if (Param->ParamType() != EF::efVar_Param && Param->ParamType() != EF::efUntypedVar_Param)
    return false;
  if (Param->TypeKind() == KT::ktRecord) return false;
  TAbsSubprog* Sub = Param->OwnerSub();
  if (Sub == nullptr || MaybeEventHandler(Sub) || UsedAsProceduralValue(Sub)) return false;
  // A method the form file wires to an event (of a data module, a web
  // module or any other component, whatever its first parameter is
  // called) has the signature of the event.
  if (Sub->FormRef()) return false;
  TListOfRefListsRef Lists;
  if (!CompletePathLists(Param, Sub, CH, Paths, Lists)) return false;
  const bool IsArray = InKinds(Param->TypeKind(), {KT::ktArrayStat, KT::ktArrayDyn});
  for (std::int32_t l = 0; l < Lists->Count(); ++l) {
    const TRefList* Refs = Lists->Items(l);
    if (Refs == nullptr || Refs->Count() == 0) return false;
    std::int32_t SetIndex = -1, ReadIndex = -1;
    const TRef Set = Refs->FirstSet(SetIndex);
    const TRef Read = Refs->FirstRead(ReadIndex);
    if (SetIndex < 0 && ReadIndex < 0) return false;
    // The value going in is read (a reference that reads and writes, such
    // as Inc, reads first).
    if (ReadIndex >= 0 && (SetIndex < 0 || SetIndex >= ReadIndex)) return false;
    // Writing one element keeps the others; writing through a pointer
    // (P[0] := B, P^ := B) reads the pointer; a routine of the project that
    // takes it as a var argument may do either (only an out argument or a
    // predefined routine's write is known to replace it).
    if (SetIndex >= 0 && (Set.IsElementFollows() || Set.IsDereferenced() ||
                          (Set.IsVarParam() && !ReplacedByPredefined(Set))))
      return false;
    if (IsArray && ReadIndex >= 0 && Read.IsElementFollows()) return false;
  }
  if (Sub->IsOverriding()) return false;
  if (const TPascalType* Type = MethodOwnerType(Sub);
      Type != nullptr && Type->HasInterface() && FindInterfaceMethodImplemented(Sub, Type))
    return false;
  return !AssignedWithTarget(Sub);
}

bool CONV24_ValueParamPrefix(TPascalParameter* Param, std::string_view Prefix) {
  return NameWithoutPrefix(Param, {EF::efValue_Param}, Prefix);
}

bool CONV25_ConstParamPrefix(TPascalParameter* Param, std::string_view Prefix) {
  return NameWithoutPrefix(Param, {EF::efConst_Param, EF::efUntypedConst_Param}, Prefix);
}

bool CONV26_OutParamPrefix(TPascalParameter* Param, std::string_view Prefix) {
  return NameWithoutPrefix(Param, {EF::efOut_Param, EF::efUntypedOut_Param}, Prefix);
}

bool CONV27_VarParamPrefix(TPascalParameter* Param, std::string_view Prefix) {
  return NameWithoutPrefix(Param, {EF::efVar_Param, EF::efUntypedVar_Param}, Prefix);
}

}  // namespace korvane
