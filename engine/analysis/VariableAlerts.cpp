#include "engine/analysis/VariableAlerts.h"

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/parser/CodeStructures.h"
#include "engine/analysis/ReportFilter.h"
#include "engine/analysis/UsageInSub.h"
#include "engine/core/StringTable.h"
#include "engine/parser/ExprAnalysisHooks.h"
#include "engine/parser/Expression.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using KF = TKindType;

// The class condition of WARN5 and WARN6: a variable-like element that is
// no parameter, property, field instance or field.
bool PlainVariableKind(const TAbsElement* E) {
  return E != nullptr && E->IsAnyVariableKind() && !E->IsExactlyParameter() &&
         !E->IsExactlyProperty() && !E->IsExactlyFieldInstance() && !E->IsExactlyField();
}

std::int32_t RunNameKey(std::string_view Name) {
  if (AnalysisGlobals == nullptr || !AnalysisGlobals->StringTable) return -1;
  return AnalysisGlobals->StringTable->GetKey(Name);
}

// Objects of a form, and critical sections, are set without being read on
// purpose.
bool TypeExcludedFromWARN5(const TPascalType* Type) {
  const std::int32_t FormKey = RunNameKey("tform");
  if (FormKey >= 0) {
    TChainGuard Guard;
    for (const TAbsTypedElement* A = Type->Owner(); A != nullptr; A = A->Owner()) {
      if (Guard.Revisits(A)) break;
      if (A->NameKey() == FormKey) return true;
    }
  }
  const std::int32_t Key = Type->NameKey();
  const std::int32_t RtlKey = RunNameKey("trtlcriticalsection");
  const std::int32_t CsKey = RunNameKey("tcriticalsection");
  return (RtlKey >= 0 && Key == RtlKey) || (CsKey >= 0 && Key == CsKey);
}

// The control structure recorded with the expression of a reference; nil
// when there is none.
const TStructure* ExpressionStructure(std::uint32_t Index) {
  if (Index == 0 || AnalysisGlobals == nullptr || !AnalysisGlobals->ExprManager) return nullptr;
  const TBaseExpression* X =
      AnalysisGlobals->ExprManager->GetRawExpressions().Items(static_cast<std::int32_t>(Index));
  return X != nullptr ? X->Structure() : nullptr;
}

// Some path of the lists sets the element, wholly or in part, an out
// argument or the record step initialises it there, or a routine given its
// address may write it.
bool SetOnSomePath(const TListOfRefLists& Lists) {
  for (std::int32_t l = 0; l < Lists.Count(); ++l) {
    const TRefList* Refs = Lists.Items(l);
    if (Refs == nullptr) continue;
    for (std::int32_t i = 0; i < Refs->Count(); ++i) {
      const TRef R = Refs->GetLocation(i);
      if (R.IsSet() || R.Initialized() || R.IsOutParam() || AddressMayBeWritten(R)) return true;
    }
  }
  return false;
}

// R reaches a method or property of Obj, a record with managed fields, or
// reads Obj whole through the record's conversion operator: those fields
// start initialised, and the record's own code is what reads it
// (Event<T>.Add, Mock<T>.Setup and Intf := Mock make what they need on
// first use).
bool ManagedRecordMemberUse(const TAbsBaseElement* Obj, const TRef& R) {
  if (Obj == nullptr) return false;
  const TPascalType* T = Obj->BottomType() != nullptr ? Obj->BottomType() : Obj->PasType();
  if (T == nullptr || !T->HasFlag(TElementFlags::efRecordWithManagedField)) return false;
  if (!R.IsAlsoMemberAccess()) {
    const std::int32_t Implicit = RunNameKey("implicit");
    return Implicit >= 0 && T->HasOperator(Implicit);
  }
  const TAbsElement* Member = R.Tag2;
  return Member != nullptr &&
         (Member->IsSubprog() || Member->IsA(TElementClass::ecPascalProperty) ||
          Member->IsA(TElementClass::ecPascalPropertyInstance));
}

}  // namespace

bool WARN3_WARN4_ReadNeverSet(TAbsBaseElement* Element, TCodeHandler* CH,
                              TCodePathsHandler* Paths, bool IsWARN4) {
  if (Element == nullptr) return false;
  if (!ElementPassesReportFilter(Element, TBrvReport::prWarnings, IsWARN4 ? 4 : 3)) return false;
  TListOfRefListsRef Lists;
  if (!PathLists(Element, CH, Paths, Lists)) return false;
  // "Never set": a variable set anywhere in its subprogram, before or after
  // the read, on this path or another, is not; a read before its set on
  // some path is a read-before-set finding.
  if (SetOnSomePath(*Lists)) return false;
  // A variable passed to a routine not known may be set there: that is the
  // "possibly never set" finding alone.
  bool UnknownUse = false, Read = false;
  for (std::int32_t l = 0; l < Lists->Count(); ++l) {
    const TRefList* Refs = Lists->Items(l);
    if (Refs == nullptr) continue;
    for (std::int32_t i = 0; i < Refs->Count(); ++i) {
      const TRef R = Refs->GetLocation(i);
      // What a member of the record hands to a routine not known is the
      // member's value, not the record.
      if (R.IsUnkParam() && !(R.IsAlsoMemberAccess() && ManagedRecordMemberUse(Element, R)))
        UnknownUse = true;
      else if (R.IsUnsafeRead() && !ManagedRecordMemberUse(Element, R))
        Read = true;
    }
  }
  return IsWARN4 ? UnknownUse : Read && !UnknownUse;
}

bool WARN5_SetNeverRead(TAbsPascalVariable* Variable, TCodeHandler* CH,
                        TCodePathsHandler* Paths) {
  if (!PlainVariableKind(Variable)) return false;
  if (Variable->IsAbsoluteSource() || Variable->IsAbsoluteTarget()) return false;
  if (Variable->NumReads() != 0) return false;
  if (Variable->AnyRefWith(KF::kfUnkParam) || Variable->AnyRefWith(KF::kfOutParam)) return false;
  if (Variable->OwnerIsParameter()) return false;
  if (Variable->RefList() == nullptr || !Variable->RefList()->IsSet()) return false;
  if (Variable->IsForLoopVar() || Variable->FormRef()) return false;
  if (const TPascalType* Type = Variable->PasType(); Type != nullptr && TypeExcludedFromWARN5(Type))
    return false;

  const TRefList& Refs = *Variable->RefList();
  if (!Refs.HasVarParam() && !Variable->AnyRefWith(KF::kfOutParam)) return true;
  // Passed as a var (or out) argument: the routine it is passed to may read
  // it there.
  for (std::int32_t i = 0; i < Refs.Count(); ++i) {
    const TRef R = Refs.GetLocation(i);
    if (!R.IsVarParam() && !R.IsOutParam()) continue;
    const TPascalParameter* P = AsParameter(R.Tag3);
    if (P == nullptr) continue;
    TAbsSubprog* Sub = P->OwnerSub();
    if (R.IsVarParam() && (Sub == nullptr || Sub->IsAsmCode() || VarParamUseUnknown(P, Sub)))
      return false;
    if (Sub == nullptr) continue;
    // A routine too complex to follow may read it as well.
    const TRefListsUsageSet U =
        GetUsageInSub(CH, Paths, const_cast<TPascalParameter*>(P), Sub, 4);
    if (U.Contains(TRefListsUsage::ruReadAny) || U.Contains(TRefListsUsage::ruTooComplex))
      return false;
  }
  return true;
}

// Reads other than passing the variable to an unknown parameter (such an
// argument counts as a read too).
std::int32_t ReadsBesidesUnknownArguments(const TAbsBaseElement* E) {
  const TRefList* Refs = E->RefList();
  std::int32_t N = 0;
  if (Refs != nullptr)
    for (std::int32_t i = 0; i < Refs->Count(); ++i) {
      const TRef R = Refs->GetLocation(i);
      if (R.IsRead() && !R.IsUnkParam()) ++N;
    }
  return N;
}

bool WARN6_SetPossiblyNeverRead(TAbsPascalVariable* Variable) {
  if (!PlainVariableKind(Variable)) return false;
  const TRefList* Refs = Variable->RefList();
  // "Never read" leaves the unknown arguments aside: they are what makes
  // the finding a "possibly".
  return !Variable->IsAbsoluteSource() && ReadsBesidesUnknownArguments(Variable) == 0 &&
         Refs != nullptr &&
         Refs->IsSet() && Variable->AnyRefWith(KF::kfUnkParam) && !Refs->HasVarParam() &&
         !Variable->AnyRefWith(KF::kfOutParam) && !Variable->OwnerIsParameter() &&
         !Variable->IsForLoopVar() && !Variable->FormRef() &&
         !Variable->HasFlag(TElementFlags::efIsVariantField);
}

bool ReadBeforeSetOnPath(const TRefList& Refs, const TAbsBaseElement* Obj) {
  for (std::int32_t i = 0; i < Refs.Count(); ++i) {
    const TRef R = Refs.GetLocation(i);
    if (Obj != nullptr && IsPartialSet(Obj, R)) continue;
    if (R.IsSet() || R.Initialized() || R.IsOutParam() || R.IsUnkParam() ||
        R.Has(KF::kfInAnonymousCode) || ManagedRecordMemberUse(Obj, R) ||
        AddressMayBeWritten(R))
      return false;
    if (R.IsUnsafeRead()) return true;
  }
  return false;
}

bool UnknownUseBeforeSetOnPath(const TRefList& Refs, const TAbsBaseElement* Obj) {
  for (std::int32_t i = 0; i < Refs.Count(); ++i) {
    const TRef R = Refs.GetLocation(i);
    if (Obj != nullptr && IsPartialSet(Obj, R)) continue;
    if (R.IsSet() || R.Initialized() || R.IsOutParam() || R.Has(KF::kfInAnonymousCode) ||
        (R.IsAlsoMemberAccess() && ManagedRecordMemberUse(Obj, R)))
      return false;
    if (R.IsUnkParam() && !R.IsSafeRead() && !R.InAssignLeftSide()) return true;
  }
  return false;
}

bool WARN7_WARN8_ReadBeforeSet(TAbsBaseElement* Element, TCodeHandler* CH,
                               TCodePathsHandler* Paths, std::int32_t& Unused, bool IsWARN8) {
  if (Element == nullptr) return false;
  if (!ElementPassesReportFilter(Element, TBrvReport::prWarnings, IsWARN8 ? 8 : 7)) return false;
  Unused = 0;
  TListOfRefListsRef Lists;
  if (!PathLists(Element, CH, Paths, Lists)) return false;
  for (std::int32_t l = 0; l < Lists->Count(); ++l) {
    const TRefList* Refs = Lists->Items(l);
    if (Refs == nullptr) continue;
    if (IsWARN8 ? UnknownUseBeforeSetOnPath(*Refs, Element)
                : ReadBeforeSetOnPath(*Refs, Element))
      return true;
  }
  return false;
}

bool LastSetUnusedOnPath(const TRefList& Refs, TRef& LastSet) {
  LastSet = UndefinedRef;
  bool OnlyArguments = true;
  for (std::int32_t i = 0; i < Refs.Count() && OnlyArguments; ++i) {
    const TRef R = Refs.GetLocation(i);
    OnlyArguments = R.IsOutParam() || R.IsVarParam();
  }
  if (OnlyArguments) return false;

  // What a routine hands back through a var or out parameter is its
  // caller's to ignore (the value went in; a cursor moved on; a Try
  // routine's result was all the caller wanted): the last store is the
  // last one the code itself makes, Inc and Dec among them.
  auto IsStore = [](const TRef& R) {
    if (!R.IsSet()) return false;
    if (!R.IsVarParam() && !R.IsOutParam()) return true;
    const TPascalParameter* P = AsParameter(R.Tag3);
    const TAbsSubprog* Sub = P != nullptr ? P->OwnerSub() : nullptr;
    return IsIncIntrinsic(Sub) || IsDecIntrinsic(Sub);
  };
  std::int32_t SetIndex = -1;
  for (std::int32_t i = Refs.Count() - 1; i >= 0; --i) {
    if (IsStore(Refs.GetLocation(i))) {
      SetIndex = i;
      break;
    }
  }
  if (SetIndex < 0) {
    for (std::int32_t i = 0; i < Refs.Count(); ++i)
      if (Refs.GetLocation(i).IsRead()) return false;
    return true;
  }
  LastSet = Refs.GetLocation(SetIndex);

  if (LastSet.InLoop() || LastSet.IsFreed()) {
    // Inc and Dec in a loop read what they write on the next round.
    if (const TPascalParameter* P = AsParameter(LastSet.Tag3)) {
      const TAbsSubprog* Sub = P->OwnerSub();
      if (IsIncIntrinsic(Sub) || IsDecIntrinsic(Sub)) return false;
    }
    // A write at the end of a loop body that an earlier statement of the
    // same loop reads on the next round.
    if (const TStructure* S = ExpressionStructure(LastSet.Expression1)) {
      for (std::int32_t i = SetIndex - 1; i >= 0; --i) {
        const TRef R = Refs.GetLocation(i);
        if (R.IsRead() && LocWithin(R.Loc, S->StartLoc(), S->StopLoc()) &&
            RefAfter(LastSet, R))
          return false;
      }
    }
  }
  if (LastSet.Has(KF::kfParamWinApiInfo)) return false;
  for (std::int32_t i = SetIndex + 1; i < Refs.Count(); ++i)
    if (Refs.GetLocation(i).IsRead()) return false;
  return true;
}

bool WARN46_SetNotLaterUsed(TAbsBaseElement* Element, TCodeHandler* CH,
                            TCodePathsHandler* Paths) {
  if (Element == nullptr || Element->IsExactlyFieldInstance()) return false;
  if (!Element->IsLocal() || Element->IsAbsoluteSource() || Element->IsAbsoluteTarget())
    return false;
  const TAbsSubprog* Sub = SubprogOf(Element);
  if (Sub == nullptr || SubprogHasLabels(Sub)) return false;
  if (Element->HasFlag(TElementFlags::efIsForLoopVar)) return false;
  // An anonymous method that reads the variable may run after any store.
  if (const TRefList* All = Element->RefList()) {
    for (std::int32_t i = 0; i < All->Count(); ++i) {
      const TRef R = All->GetLocation(i);
      if (R.Has(KF::kfInAnonymousCode) && R.IsRead()) return false;
    }
  }
  TListOfRefListsRef Lists;
  if (!PathLists(Element, CH, Paths, Lists)) return false;
  if (Lists->Count() == 0) return false;
  for (std::int32_t l = 0; l < Lists->Count(); ++l) {
    const TRefList* Refs = Lists->Items(l);
    if (Refs == nullptr || Refs->Count() == 0) return false;
    TRef LastSet;
    if (!LastSetUnusedOnPath(*Refs, LastSet) || LastSet.IsUnkParam()) return false;
    // Setting a reference-counted variable to nil (or one whose type is not
    // known, and may be one, or a procedural type, which may be a reference
    // to an anonymous method) releases what it holds: a store made for its
    // effect.
    if (LastSet.IsSetToNil() && (Element->IsManaged() || TypeNotKnown(Element) ||
                                 Element->TypeKind() == TPascalKindOfType::ktProceduralType))
      return false;
  }
  return true;
}

}  // namespace korvane
