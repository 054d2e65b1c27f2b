#include "engine/parser/RefRegistrator.h"

#include <memory>

#include "engine/parser/ApiBufferRoutines.h"
#include "engine/parser/OverloadedCalls.h"
#include "engine/parser/ParserContext.h"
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

using EC = TElementClass;
using EF = TElementFlags;
using KD = TKindType;
using KT = TPascalKindOfType;

// Checked conversions: nil unless the element is of that class.

TKindSet Kinds(std::initializer_list<KD> L) {
  TKindSet S;
  for (KD K : L) S.Include(K);
  return S;
}

void Replace(TKindSet& K, KD RemoveK, KD AddK) {
  if (!K.Contains(RemoveK)) return;
  K.Exclude(RemoveK);
  K.Include(AddK);
}

// The module index held by the object of a uses entry.
TModIndex EntryModIndex(const void* P) {
  return static_cast<TModIndex>(reinterpret_cast<std::intptr_t>(P));
}

// The argument bits of the predefined routines' special access.
constexpr std::uint16_t kArgWritten = 0x40;
constexpr std::uint16_t kArgRead = 0x400;
constexpr std::uint16_t kArgReadWritten = 0x800;

}  // namespace

TRefRegistrator::TRefRegistrator(TParserContext* Context, TSourceCodeRefs* ModuleSourceCodeRefs,
                                 TOverloadCallsStack* OverloadCalls, TModIndex ModIndex,
                                 bool Reported, const TCodeStructures* Structures,
                                 IAutoStringList UsesImpl, IAutoStringList UsesIntf,
                                 TDynPointerArray* StatusUsesImpl,
                                 TDynPointerArray* StatusUsesIntf)
    : FContext(Context),
      FModIndex(ModIndex),
      FModuleSourceRefs(ModuleSourceCodeRefs),
      FOverloadCalls(OverloadCalls),
      FReported(Reported),
      FStatusUsesImpl(StatusUsesImpl),
      FStatusUsesIntf(StatusUsesIntf),
      FStructures(Structures ? *Structures : TCodeStructures{}),
      FUsesImpl(std::move(UsesImpl)),
      FUsesIntf(std::move(UsesIntf)) {}

// ---------------------------------------------------------------------------
// Declarations and bodies

void TRefRegistrator::AddDeclarationBegins(TLoc Loc, TAbsElement* Obj) {
  if (Obj) Obj->SetDeclarationBeginsLoc(Loc);
}

void TRefRegistrator::AddImplementationBegins(TLoc Loc, TAbsElement* Sub) {
  TAbsSubprog* S = AsSubprog(Sub);
  if (!S) return;
  S->SetImplemented(true);
  S->SetImplementationBeginsLoc(Loc);
  S->SetCodeBeginsLoc(Loc);
}

// ---------------------------------------------------------------------------
// References

void TRefRegistrator::AddBadCase(TLoc Loc, TAbsBaseElement* Obj, std::string_view Name) {
  if (Name.empty() || !FReported || !FStructures.BadCaseElements) return;
  if (Obj->WarnIsBadNameCase(Name)) FStructures.BadCaseElements->AddLocation(Name, Loc, Obj);
}

void TRefRegistrator::AddWithObjectRead(TLoc Loc, TAbsBaseElement* Obj, TKindSet Kind) {
  // A member used inside a with block reads the with object, implicitly
  // and at most once per location.
  if (!FContext || !Obj->IsMember() || !FContext->InMinorCodeType(TMinorCodeType::mtWithBlock))
    return;
  TAbsBaseElement* Owner = Obj->Owner();
  if (!Owner || Owner->HasRefAtLoc(Loc)) return;
  Kind.Exclude(KD::kfSet);
  Kind.Include(KD::kfRead);
  Kind.Include(KD::kfAlsoMemberAccess);
  Kind.Include(KD::kfImplicit);
  Owner->AddRef(Loc, Kind, FContext);
}

void TRefRegistrator::AddReference(TLoc Loc, TAbsElement* Obj, const TKindSet& Kind,
                                   std::string_view Name) {
  TAbsBaseElement* B = AsBase(Obj);
  if (!B) return;
  const std::int32_t Before = B->NumRefs();
  B->AddRef(Loc, Kind, FContext);
  NoteArgumentRef(B, Before);
  AddBadCase(Loc, B, Name);
  AddWithObjectRead(Loc, B, Kind);
}

void TRefRegistrator::NoteArgumentRef(TAbsBaseElement* Elem, std::int32_t NumRefsBefore) {
  if (FOpenCalls.empty() || Elem->NumRefs() != NumRefsBefore + 1) return;
  if (!IsAnyParamKind(Elem->LastRef().Kind)) return;
  FArgumentRefs.push_back({Elem, NumRefsBefore, FOpenCalls.back().Call});
}

void TRefRegistrator::BeginCallArguments() {
  // An outermost call starts afresh (a call left by a syntax error leaves
  // nothing behind).
  if (FContext != nullptr && FContext->CallStack().size() <= 1) {
    FOpenCalls.clear();
    FArgumentRefs.clear();
  }
  FOpenCalls.push_back({FNextCall++, FArgumentRefs.size()});
}

void TRefRegistrator::EndCallArguments() {
  if (FOpenCalls.empty()) return;
  const TOpenCall Open = FOpenCalls.back();
  FOpenCalls.pop_back();
  for (std::size_t i = Open.First; i < FArgumentRefs.size(); ++i) {
    const TArgumentRef A = FArgumentRefs[i];
    if (A.Call != Open.Call) continue;
    // Entries after A of another call were made inside a call among the
    // arguments.
    bool UsedInside = false;
    for (std::size_t j = i + 1; j < FArgumentRefs.size() && !UsedInside; ++j)
      UsedInside = FArgumentRefs[j].Elem == A.Elem && FArgumentRefs[j].Call != Open.Call;
    TRefList* Refs = A.Elem->RefList();
    if (!UsedInside || Refs == nullptr || A.Index < 0 || A.Index >= Refs->Count() - 1) continue;
    // The argument's reference goes last, at the line and column of the
    // last use, so that the list stays in the order of places.
    TRef Moved = Refs->GetLocation(A.Index);
    const std::int32_t Last = Refs->Count() - 1;
    for (std::int32_t k = A.Index; k < Last; ++k) Refs->SetLocation(k, Refs->GetLocation(k + 1));
    const TRef LastUse = Refs->GetLocation(Last);
    if (LastUse.Loc.Module == Moved.Loc.Module &&
        (LastUse.Loc.Line > Moved.Loc.Line ||
         (LastUse.Loc.Line == Moved.Loc.Line && LastUse.IndexInList > Moved.IndexInList))) {
      Moved.Loc = LastUse.Loc;
      Moved.IndexInList = LastUse.IndexInList;
    }
    Refs->SetLocation(Last, Moved);
    for (TArgumentRef& B : FArgumentRefs)
      if (B.Elem == A.Elem && B.Index > A.Index) --B.Index;
    FArgumentRefs[i].Index = Last;
  }
  // The enclosing call sees this call's entries as made inside it.
  if (FOpenCalls.empty()) FArgumentRefs.clear();
}

void TRefRegistrator::AddPlainRead(TLoc Loc, TAbsElement* Obj, bool IsAsmCode, bool IsSafeRead) {
  if (!Obj) return;
  TKindSet K = Kinds({KD::kfRead});
  if (IsAsmCode) K.Include(KD::kfAsmCode);
  if (IsSafeRead) K.Include(KD::kfSafeRead);
  AddReference(Loc, Obj, K, Obj->Name());
  SetUsedUnit(Obj->ModuleIndex());
}

void TRefRegistrator::MarkTypecasted(const TAbsBaseElement* Obj, TKindSet& Kind) {
  const TPredefinedDecls& Predef = RunPredefined();
  if (!FContext || !FContext->TypecastStack() || !FContext->TypecastStack()->AnyItems()) return;
  if (!Obj->IsExactlyVariable() && !Obj->IsExactlyParameter()) return;
  if (Predef.PredefinedTMethod && Obj->PasType() == Predef.PredefinedTMethod) {
    // A method pointer taken apart as a TMethod record is no typecast of
    // the variable.
    FContext->ClearTypecastStack();
    return;
  }
  if (Kind.Contains(KD::kfAlsoMemberAccess)) return;
  Kind.Include(KD::kfTypecasted);
  Kind.Exclude(KD::kfUnkParam);
}

bool TRefRegistrator::WrittenThroughMethodCast(const TAbsBaseElement* Obj,
                                               const TKindSet& ParamKind) const {
  if (!FContext || IsAnyParamKind(ParamKind)) return false;
  if (!Obj->IsExactlyVariable() && !Obj->IsExactlyParameter()) return false;
  // The name alone between the typecast's parentheses, left of ":=".
  if (!FContext->InAssignmentLeft() || FContext->PrevToken() != TToken::toSymbol ||
      FContext->CurrToken() != TToken::toRightPar)
    return false;
  const TToken After = FContext->NextToken();
  if (FInMethodRecordCast)
    return After == TToken::toAssignment ||
           (After == TToken::toDot && FContext->PeekNextTokenNoFill2(1) == TToken::toSymbol &&
            FContext->PeekNextTokenNoFill2(2) == TToken::toAssignment);
  // A TMethod record written as the method pointer it holds.
  return After == TToken::toAssignment && RunPredefined().PredefinedTMethod &&
         Obj->PasType() == RunPredefined().PredefinedTMethod && FContext->TypecastStack() &&
         FContext->TypecastStack()->AnyItems();
}

void TRefRegistrator::MarkClassRefAssigned(const TAbsElement* LatestFound) {
  if (!FContext || !FContext->InAssignmentRight()) return;
  TAbsPascalVariable* Target = AsVariable(FContext->LastAssigned());
  if (Target && Target != LatestFound) Target->AddToLatestSet(KD::kfClassRef);
}

void TRefRegistrator::MarkMemberAccess(TAbsBaseElement* X) {
  // After A.X: the reference of A just made says that a member of it is
  // accessed, and which.
  if (!FContext || !X->IsMember()) return;
  TAbsTypedElement* Owner = X->Owner();
  TAbsBaseElement* LF = FContext->LastFound();
  if (!Owner || !LF || LF->NumRefs() == 0) return;
  TAbsTypedElement* TypedLF = AsTyped(LF);
  const bool Fits = (TypedLF && SameBottomType(TypedLF, Owner)) ||
                    (LF->PasType() && LF->PasType() == Owner) || LF->IsPointerVar();
  if (!Fits) return;
  const TRef R1 = X->NumRefs() > 0 ? X->LastRef() : UndefinedRef;
  TRef R2 = LF->LastRef();
  if (!R2.Compatible(R1)) return;
  if (!R2.IsIs()) R2.Kind.Include(KD::kfAlsoMemberAccess);
  R2.Tag2 = X;
  if (X->IsA(EC::ecPascalConstructor)) R2.Kind.Include(KD::kfSafeRead);
  if (X->IsSubprog() && LF->IsAnyVariableKind()) ReadOfCalledOn(R2);
  LF->SetLastRef(R2);
}

void ReadOfCalledOn(TRef& R) {
  // A method called on a variable inside an argument (F(O.Count)) reads the
  // variable: what the routine gets is the method's result, which no
  // parameter can write back into the variable.
  if (!IsAnyParamKind(R.Kind)) return;
  for (KD K : {KD::kfConstParam, KD::kfOutParam, KD::kfUnkParam, KD::kfValParam, KD::kfVarParam,
               KD::kfSet, KD::kfAssignTarget, KD::kfParamHandled})
    R.Kind.Exclude(K);
  R.Kind.Include(KD::kfRead);
  R.Tag3 = nullptr;
}

void TRefRegistrator::AddReadRef(TLoc Loc, TAbsElement* Obj, std::string_view Name,
                                 TAbsElement* LatestFound, const TKindSet& ParamKind) {
  TAbsBaseElement* B = AsBase(Obj);
  if (!B) {
    // An element that takes no references (a module) still uses its unit.
    if (Obj) SetUsedUnit(Obj->ModuleIndex());
    return;
  }
  // A call of an overloaded routine waits for its arguments; the reference
  // and the used unit follow when the call is resolved.
  if (FOverloadCalls && B->IsOverloaded()) {
    if (TAbsSubprog* Called = AsSubprog(B)) {
      TAbsSubprog* Caller = FContext ? FContext->CurrSubProg() : nullptr;
      if (!FOverloadCalls->ExistsCall(Called, Caller))
        FOverloadCalls->Push(std::make_unique<TOverloadCall>(Called, Caller));
      return;
    }
  }
  if (WrittenThroughMethodCast(B, ParamKind)) {
    // A write through a typecast, which may write part of the variable.
    TKindSet Kind = ParamKind;
    Kind.Include(KD::kfTypecasted);
    AddSetRef(Loc, Obj, Name, Kind);
    return;
  }
  TKindSet Kind = ParamKind;
  Kind.Include(KD::kfRead);
  const TAbsTypedElement* LatestTyped = AsTyped(LatestFound);
  if (LatestTyped && LatestTyped->PasType() &&
      LatestTyped->PasType()->PasTypeKind() == KT::ktClassRef) {
    Kind.Include(KD::kfClassRef);
    MarkClassRefAssigned(LatestFound);
  }
  if (FContext && FContext->PrevToken() == TToken::toSymbol &&
      FContext->CurrToken() != TToken::toRightBrack)
    MarkTypecasted(B, Kind);
  if (!B->PreDefined()) AddReference(Loc, B, Kind, Name);
  MarkMemberAccess(B);
  if (B->IsClassRef()) MarkClassRefAssigned(LatestFound);
  SetUsedUnit(B->ModuleIndex());
}

bool TRefRegistrator::InBodyOf(const TAbsSubprog* Sub) const {
  if (FContext == nullptr) return false;
  for (const std::unique_ptr<TCurrentSubProg>& Entry : FContext->SubProgsStack())
    if (Entry != nullptr && Entry->Sub() == Sub) return true;
  return false;
}

void TRefRegistrator::AddSetRef(TLoc Loc, TAbsElement* Obj, std::string_view Name,
                                const TKindSet& ParamKind) {
  TAbsBaseElement* B = AsBase(Obj);
  if (!B) {
    if (Obj) SetUsedUnit(Obj->ModuleIndex());
    return;
  }
  if (!B->PreDefined()) {
    if (TPascalFunction* F = AsFunction(B)) {
      if (InBodyOf(F)) {
        // The function's name assigned: its result is written.
        F->ResultVar()->AddRef(Loc, Kinds({KD::kfSet}), FContext);
        F->SetNameAsResult(true);
      } else {
        // Outside its body the name calls the function, and what is
        // written is reached through its result (F[I] := X writes F's
        // default property): the result is read.
        F->ResultVar()->AddRef(Loc, Kinds({KD::kfRead}), FContext);
        F->SetCalledAsFunc(true);
      }
    } else {
      TKindSet Kind = ParamKind;
      MarkTypecasted(B, Kind);
      Kind.Include(KD::kfSet);
      AddReference(Loc, B, Kind, Name);
    }
    SetUsedUnit(B->ModuleIndex());
  }
  MarkMemberAccess(B);
}

void TRefRegistrator::AddParamRef(TLoc Loc, TAbsElement* Obj, TPascalParameter* Param,
                                  std::string_view Name, std::int32_t ParamNum) {
  if (!AsBase(Obj)) return;
  TKindSet K;
  TKindSet Second;
  bool HasSecond = false;
  if (!Param) {
    if (FContext) FContext->SetCurrParam(nullptr);
    K = Kinds({KD::kfRead, KD::kfUnkParam});
  } else {
    if (FContext) FContext->SetCurrParam(Param);
    TAbsSubprog* Routine = Param->OwnerSub();
    bool Mark = false;
    if (IsApiOutBufferParam(Routine, ParamNum, Mark)) {
      // A buffer the routine fills.
      K = Kinds({KD::kfSet, KD::kfOutParam});
    } else {
      switch (Param->ParamType()) {
        case EF::efVar_Param:
        case EF::efUntypedVar_Param: {
          K = Kinds({KD::kfSet, KD::kfVarParam});
          std::uint16_t F = 0;
          GetIntrinsicArgRefFlags(Routine, ParamNum, F);
          if ((F & kArgReadWritten) && (F & kArgWritten)) {
            // Read and written in place (Inc): a read, and a write after it.
            K.Include(KD::kfParamHandled);
            K.Include(KD::kfAssignSource);
            Replace(K, KD::kfSet, KD::kfRead);
            Second = Kinds({KD::kfSet, KD::kfAssignTarget, KD::kfVarParam, KD::kfParamHandled});
            HasSecond = true;
          } else if ((F & kArgRead) && !(F & kArgWritten)) {
            K.Include(KD::kfParamHandled);
            Replace(K, KD::kfSet, KD::kfRead);
          } else if ((F & kArgWritten) && !(F & kArgRead)) {
            K.Include(KD::kfParamHandled);
          }
          break;
        }
        case EF::efOut_Param:
        case EF::efUntypedOut_Param: K = Kinds({KD::kfSet, KD::kfOutParam}); break;
        case EF::efConst_Param:
        case EF::efUntypedConst_Param: K = Kinds({KD::kfRead, KD::kfConstParam}); break;
        case EF::efValue_Param: K = Kinds({KD::kfRead, KD::kfValParam}); break;
        default: K = Kinds({KD::kfRead, KD::kfUnkParam}); break;
      }
    }
    if (Mark) {
      K.Include(KD::kfParamWinApiInfo);
      if (HasSecond) Second.Include(KD::kfParamWinApiInfo);
    }
  }
  if (K.Contains(KD::kfValParam) || K.Contains(KD::kfConstParam) ||
      K.Contains(KD::kfUnkParam) || K.Contains(KD::kfRead))
    AddReadRef(Loc, Obj, Name, FContext ? FContext->LastFound() : nullptr, K);
  else if (K.Contains(KD::kfSet))
    AddSetRef(Loc, Obj, Name, K);
  if (HasSecond) AddSetRef(Loc, Obj, Name, Second);
  SetUsedUnit(Obj->ModuleIndex());
}

// ---------------------------------------------------------------------------
// Used units

std::int32_t TRefRegistrator::FindUsesEntry(const IAutoStringList& List,
                                            TModIndex UnitModuleIndex) {
  if (!List) return -1;
  for (std::int32_t i = 0; i < List->GetCount(); ++i)
    if (EntryModIndex(List->GetObject(i)) == UnitModuleIndex) return i;
  return -1;
}

void TRefRegistrator::SetStatus(TDynPointerArray* Status, std::int32_t Index,
                                std::intptr_t Value) {
  if (Status && Index >= 0) Status->SetListValue(Index, reinterpret_cast<void*>(Value));
}

std::intptr_t TRefRegistrator::GetStatus(const TDynPointerArray* Status, std::int32_t Index) {
  if (!Status || Index < 0 || Index >= Status->GetCount()) return UsesNotUsed;
  return reinterpret_cast<std::intptr_t>(Status->GetListValue(Index));
}

void TRefRegistrator::SetUsedUnit(TModIndex UnitModuleIndex) {
  if (UnitModuleIndex == -1 || UnitModuleIndex == FModIndex || !FContext) return;
  const TProjectSection Section = FContext->CurrSection();
  if (Section == TProjectSection::psMainModule || Section == TProjectSection::psInterface) {
    SetStatus(FStatusUsesIntf, FindUsesEntry(FUsesIntf, UnitModuleIndex), UsesUsedInInterface);
    return;
  }
  if (Section != TProjectSection::psImplementation &&
      Section != TProjectSection::psInitialization && Section != TProjectSection::psFinalization)
    return;
  const std::int32_t Impl = FindUsesEntry(FUsesImpl, UnitModuleIndex);
  if (Impl >= 0) {
    SetStatus(FStatusUsesImpl, Impl, UsesUsedInImplementation);
    return;
  }
  // A unit of the interface uses that only the implementation needs.
  const std::int32_t Intf = FindUsesEntry(FUsesIntf, UnitModuleIndex);
  if (Intf >= 0 && GetStatus(FStatusUsesIntf, Intf) != UsesUsedInInterface)
    SetStatus(FStatusUsesIntf, Intf, UsesUsedInImplementation);
}

}  // namespace korvane
