#include "engine/analysis/LocalVariableChecks.h"

#include <cstdint>
#include <vector>

#include "engine/analysis/CodeHandler.h"
#include "engine/analysis/ReportFilter.h"
#include "engine/analysis/UsageInSub.h"
#include "engine/core/DelphiUtils.h"
#include "engine/parser/CodeStructures.h"
#include "engine/parser/ExprAnalysisHooks.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using KF = TKindType;
using KT = TPascalKindOfType;

// Inline variables exist from Delphi 10.3 on.
bool CompilerHasInlineVars() {
  return static_cast<int>(RunCompiler()) > static_cast<int>(TCompilerVersion::D102Linux64);
}

// The common gate of REDU4 and REDU5: a local variable that is neither
// absolute, a for-loop counter nor the variable of an exception handler
// (which the handler sets), written exactly once and never through a var
// or out argument.
bool LocalSetOnce(const TAbsPascalVariable* Var) {
  if (Var == nullptr || !Var->IsLocal() || Var->IsAbsoluteSource() || Var->IsAbsoluteTarget() ||
      Var->IsForLoopVar() || Var->ExceptionVar())
    return false;
  return Var->NumSet() == 1 && !Var->IsPassedAsVarParam() && !Var->IsPassedAsOutParam();
}

// The reference R (the one use of the value) lies in plain code: not
// implicit, not a free, not in conditional code or an exception handler,
// not inside a loop and not in an anonymous method (which runs when it is
// called: maybe never, maybe many times).
bool PlainUse(const TRef& R, const TCodeStructures& S) {
  return !R.IsImplicit() && !R.IsFreed() && !R.InConditionalCode() && !R.InExcept() &&
         !R.Has(KF::kfInAnonymousCode) && !LocInAnyLoop(R.Loc, S);
}

// The one write: made by the code in the open (not implicit), not in an
// anonymous method, whose value reaches the read at another time, and not
// a new object given to an interface variable, which keeps it alive (the
// constructor's value alone would not be counted).
bool PlainSet(const TAbsPascalVariable* Var, const TRef& R) {
  return !R.IsImplicit() && !R.Has(KF::kfInAnonymousCode) &&
         !(R.IsCreated() && Var->TypeKind() == KT::ktInterface);
}

// The variable the one write copies (its first source, Set.Tag4) is
// written again between the write and the use: the use sees the old value,
// which the source no longer holds (P := Right; Dec(Right); Use(P)).
bool SourceChangedBefore(const TRef& Set, const TRef& Use) {
  const TAbsPascalVariable* Source = AsVariable(Set.Tag4);
  const TRefList* Refs = Source != nullptr ? Source->RefList() : nullptr;
  if (Refs == nullptr || Set.Loc.Module != Use.Loc.Module) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TRef R = Refs->GetLocation(i);
    if (R.IsSet() && RefAfter(R, Set) && RefAfter(Use, R)) return true;
  }
  return false;
}

// R lies in the statements of the subprogram that declares Var, not in a
// local routine of it (which runs when it is called: maybe never, maybe
// many times, maybe before the write).
bool InOwnStatements(const TAbsPascalVariable* Var, const TRef& R) {
  const TAbsSubprog* Sub = AsSubprog(Var->SubProgOwner());
  if (Sub == nullptr || Sub->CodeBeginsLoc() == UndefinedLoc) return true;
  return LocWithin(R.Loc, Sub->CodeBeginsLoc(), Sub->CodeEndsLoc());
}

// The first reference with kind K; UndefinedRef when none.
TRef FirstWith(const TRefList& Refs, KF K) {
  for (std::int32_t i = 0; i < Refs.Count(); ++i) {
    const TRef R = Refs.GetLocation(i);
    if (R.Has(K)) return R;
  }
  return UndefinedRef;
}

// Var is an array, a record or a pointer to a record, whose parts are
// written one by one.
bool WrittenInParts(const TAbsPascalVariable* Var) {
  const KT Kind = Var->TypeKind();
  if (Kind == KT::ktArrayStat || Kind == KT::ktArrayDyn || Kind == KT::ktRecord) return true;
  if (Kind != KT::ktPointer) return false;
  const TPascalType* Type = Var->PasType();
  const TPascalType* Base = Type != nullptr ? Type->BaseType() : nullptr;
  return Base != nullptr && Base->PasTypeKind() == KT::ktRecord;
}

// A store made for its effect: nil given to a reference-counted variable
// (or one whose type is not known, and may be one, or a procedural type,
// which may hold an anonymous method) releases what it held.
bool ReleasingStore(const TAbsPascalVariable* Var, const TRef& R) {
  return R.IsSetToNil() && (Var->IsManaged() || TypeNotKnown(Var) ||
                            Var->TypeKind() == KT::ktProceduralType);
}

// B writes the whole variable in its own right: not one item of it
// (S[1] := 'x'), not through a typecast (which may write part of it or go
// round its management), not by taking its address (the analysis counts
// that as a write, but what goes through the pointer is not followed). As
// a var argument: to a routine of the run whose code writes the parameter
// whole; a predefined routine may keep what it held (SetLength) or write
// part of it (FillChar, Move).
bool WritesWhole(const TRef& B) {
  if (!B.IsSet() || B.IsAfterAt() || B.IsTypecasted() || B.IsElementFollows()) return false;
  if (!B.IsVarParam()) return true;
  const TPascalParameter* P = AsParameter(B.Tag3);
  const TAbsSubprog* Sub = P != nullptr ? P->OwnerSub() : nullptr;
  if (Sub == nullptr || Sub->PreDefined() || Sub->CodeBeginsLoc() == UndefinedLoc) return false;
  if (const TRefList* Refs = P->RefList()) {
    for (std::int32_t i = 0; i < Refs->Count(); ++i) {
      const TRef R = Refs->GetLocation(i);
      if (R.IsAfterAt() || (R.IsSet() && (R.IsTypecasted() || R.IsElementFollows())))
        return false;
    }
  }
  return true;
}

// A read of the pointer handed through a typecast to another pointer
// (Q := PPtrs(P)) that the usage analysis counts as a write, for what is
// later written through the other pointer: the pointer's own value is read
// there.
bool ReadIntoOtherPointer(const TRef& R) {
  return R.IsSet() && R.IsTypecasted() && R.IsAssignSource();
}

// On a path, the write A is followed by the write B with nothing between:
// A's value is never used. A must be a write the code makes itself (not an
// argument to a var or out parameter, which the call needs, nor a read into
// another pointer) that does not take the variable's address, B must write
// the whole variable, and neither may be a releasing store.
bool OverwrittenWrite(const TAbsPascalVariable* Var, const TRef& A, const TRef& B) {
  if (!A.IsSetClean() || A.IsAfterAt() || ReadIntoOtherPointer(A) || !WritesWhole(B))
    return false;
  return !ReleasingStore(Var, A) && !ReleasingStore(Var, B);
}

// The variable itself passed to a parameter the run does not know, which
// may set it; its member (V.Count), one item (V[0]) or what it points to
// (V^) passed there cannot set it, nor can an item of an array built in
// brackets ([A, V]).
bool UnknownArgumentOfWhole(const TRef& R) {
  return R.IsUnkParam() && !R.IsAlsoMemberAccess() && !R.IsElementFollows() &&
         !R.IsDereferenced() && !R.Has(KF::kfInBrackets);
}

// A const parameter cannot be written at all.
bool ConstParameter(const TAbsPascalVariable* Var) {
  const TPascalParameter* P = AsParameter(Var);
  return P != nullptr && (P->ParamType() == TElementFlags::efConst_Param ||
                          P->ParamType() == TElementFlags::efUntypedConst_Param);
}

// R reads the variable whole into something of the interface Intf or of
// an interface it descends from: the target of an assignment, or a
// parameter.
bool GoesToInterface(const TRef& R, const TPascalType* Intf) {
  const TAbsElement* To = R.IsAssignSource() ? R.Tag4 : R.Tag3;
  const TAbsTypedElement* Typed = AsTyped(To);
  const TPascalType* T = Typed != nullptr ? Typed->PasType() : nullptr;
  if (T == nullptr || Typed->TypeKind() != KT::ktInterface) return false;
  return T == Intf || T->NameKey() == Intf->NameKey() || Intf->IsDescendantByName(T->NameKey());
}

// Every reference of Refs lies within From and To.
bool AllWithin(const TRefList& Refs, TLoc From, TLoc To) {
  for (std::int32_t i = 0; i < Refs.Count(); ++i)
    if (!LocWithin(Refs.GetLocation(i).Loc, From, To)) return false;
  return true;
}

// One part of an if (then or else) or one label of a case (or its else
// part) holds every reference: the block where an inline declaration could
// go that runs only under its condition. Uses in two statements that both
// run under conditions of their own (if C then S := ...; if D then Use(S))
// have none.
bool OneConditionalPartHoldsAll(const TRefList& Refs, const TCodeStructures& S) {
  if (Refs.Count() == 0) return false;
  const auto InMain = [&](const TStructure* X) {
    const TStrucBlock* B = X->MainBlock();
    return B != nullptr && AllWithin(Refs, B->StartLoc(), B->StopLoc());
  };
  const auto InElse = [&](const TCondStructure* X) {
    const TStrucBlock* B = X->ElseBlock();
    return B != nullptr && AllWithin(Refs, B->StartLoc(), X->StopLoc());
  };
  TChainGuard Guard;
  for (const TStructure* X = FindInnermostAnyStructureAt(Refs.GetLocation(0).Loc, S);
       X != nullptr && !Guard.Revisits(X); X = X->ParentStructure()) {
    if (X->IsIfStructure()) {
      const auto* If = static_cast<const TCondStructure*>(X);
      if (InMain(If) || InElse(If)) return true;
    } else if (X->IsCaseLabel()) {
      const auto* Label = static_cast<const TCaseLabel*>(X);
      if (InMain(Label)) return true;
      const TCaseStructure* Case = Label->ParentCase();
      if (Case != nullptr && Case->LastLabel() == Label && InElse(Label)) return true;
    } else if (X->IsCaseStructure()) {
      const auto* Case = static_cast<const TCaseStructure*>(X);
      for (const auto& Label : Case->CaseLabels())
        if (Label != nullptr && InMain(Label.get())) return true;
      if (const TCaseLabel* Last = Case->LastLabel(); Last != nullptr && InElse(Last))
        return true;
    }
  }
  return false;
}

// A write of a Boolean literal (V := True / False) made by the code itself.
bool BoolLiteralSet(const TRef& R) {
  return R.IsSet() && R.Has(KF::kfBool) && !R.IsVarParam() && !R.IsOutParam();
}

// The zero-initialised long-string test of REDU10 and REDU11.
bool EmptyStringInit(const TAbsPascalVariable* Var, TElementFlags State) {
  if (Var == nullptr || !Var->IsLocal() || Var->IsAbsoluteSource() || Var->IsAbsoluteTarget() ||
      Var->ZeroInit() != State || Var->IsExactlyField())
    return false;
  const KT Kind = Var->TypeKind();
  return Kind == KT::ktAnsiString || Kind == KT::ktUnicodeString;
}

}  // namespace

bool REDU4_SetAndReadOnce(TAbsPascalVariable* Var, const TCodeStructures& S) {
  if (!LocalSetOnce(Var)) return false;
  if (Var->NumRead() != 1 || Var->IsPassedAsUnkParam()) return false;
  const TRefList& Refs = *Var->RefList();
  const TRef Set = FirstWith(Refs, KF::kfSet);
  const TRef Read = FirstWith(Refs, KF::kfRead);
  return PlainSet(Var, Set) && PlainUse(Read, S) && InOwnStatements(Var, Set) &&
         InOwnStatements(Var, Read) && !SourceChangedBefore(Set, Read);
}

bool REDU5_PossiblySetAndReadOnce(TAbsPascalVariable* Var, const TCodeStructures& S) {
  if (!LocalSetOnce(Var)) return false;
  // An unknown-argument reference is a read as well: the one use is that
  // reference, and no other reference reads the variable.
  if (Var->NumUnkParam() != 1) return false;
  const TRefList& Refs = *Var->RefList();
  for (std::int32_t i = 0; i < Refs.Count(); ++i) {
    const TRef R = Refs.GetLocation(i);
    if (R.IsRead() && !R.IsUnkParam()) return false;
  }
  const TRef Set = FirstWith(Refs, KF::kfSet);
  const TRef Use = FirstWith(Refs, KF::kfUnkParam);
  return PlainSet(Var, Set) && PlainUse(Use, S) && InOwnStatements(Var, Set) &&
         InOwnStatements(Var, Use) && !SourceChangedBefore(Set, Use);
}

namespace {

// The value the write A gives is read on no path: wherever A lies on a
// path, the next reference overwrites the whole variable. (A default that
// some paths keep, "Found := False" before a loop that may set it, is no
// redundant write; nor is one that the end of the path hands on, as a var
// parameter or a function result does.)
bool ValueNeverRead(const TAbsPascalVariable* Var, const TListOfRefLists& Lists, const TRef& A) {
  for (std::int32_t l = 0; l < Lists.Count(); ++l) {
    const TRefList* Refs = Lists.Items(l);
    if (Refs == nullptr) continue;
    for (std::int32_t i = 0; i < Refs->Count(); ++i) {
      const TRef R = Refs->GetLocation(i);
      // A's place, and a write as A: the read the analysis puts before a
      // var argument shares the place of its write.
      if (R.IndexInList != A.IndexInList || !(R.Loc == A.Loc) || R.IsSet() != A.IsSet())
        continue;
      if (i + 1 >= Refs->Count() || !OverwrittenWrite(Var, R, Refs->GetLocation(i + 1)))
        return false;
    }
  }
  return true;
}

// Either write lies in an anonymous method, which runs when it is called,
// not where it stands.
bool InAnonymousCode(const TRef& A, const TRef& B) {
  return A.Has(TKindType::kfInAnonymousCode) || B.Has(TKindType::kfInAnonymousCode);
}

// The overwrite B lies in the protected part of a try statement that A
// lies outside: an exception raised before B leaves A's value to the
// finally or except part, or to the code after it.
bool ExceptionMayKeep(const std::vector<TTryStructure*>& Tries, const TRef& A, const TRef& B) {
  for (const TTryStructure* T : Tries)
    if (T->LocInMainBlock(B.Loc) && !T->LocInMainBlock(A.Loc)) return true;
  return false;
}

// A lies in the body of a while loop that B lies outside of, and the loop's
// condition reads the variable: the condition runs after every turn of the
// body, so it reads A's value before B replaces it. (A repeat loop's
// condition follows its body and stands between the two anyway.)
bool ReadByLoopCondition(const TAbsPascalVariable* Var, const TRef& A, const TRef& B,
                         const TCodeStructures& S) {
  const TRefList* Refs = Var->RefList();
  if (Refs == nullptr) return false;
  TChainGuard Guard;
  for (const TStructure* L = FindInnermostLoopAt(A.Loc, S); L != nullptr;
       L = L->ParentStructure()) {
    if (Guard.Revisits(L)) break;
    if (!L->IsWhileStructure() || !L->LocInMainBlock(A.Loc) || L->LocInStructure(B.Loc))
      continue;
    for (std::int32_t i = 0; i < Refs->Count(); ++i) {
      const TRef R = Refs->GetLocation(i);
      // The loop's own condition: up to the line where its body starts (a
      // loop written on one line has both there).
      if (R.IsRead() && R.Has(KF::kfInWhileCondition) && L->LocInStructure(R.Loc) &&
          R.Loc.Line <= L->MainBlock()->StartLoc().Line)
        return true;
    }
  }
  return false;
}

}  // namespace

bool REDU6_REDU7_SetTwice(TAbsPascalVariable* Var, TCodeHandler* CH, TCodePathsHandler* Paths,
                          bool IsREDU7) {
  if (Var == nullptr || Var->IsExactlyFieldInstance() || Var->IsExactlyPropertyInstance())
    return false;
  TAbsSubprog* Sub = SubprogOf(Var);
  if (Sub == nullptr || !Var->IsLocal() || Var->IsAbsoluteSource() || Var->IsAbsoluteTarget())
    return false;
  if ((Var->IsExactlyConstant() && !Var->IsTypedConst()) || Var->IsForLoopVar() ||
      WrittenInParts(Var) || ConstParameter(Var))
    return false;

  TListOfRefListsRef Lists;
  const TRefListsUsageSet Usage = AnalyzeUsageInSub(CH, Paths, Var, Sub, 0, Lists);
  if (Usage.Empty() || Usage == TRefListsUsageSet{TRefListsUsage::ruTooComplex} ||
      Lists == nullptr)
    return false;
  std::vector<TTryStructure*> Tries;
  if (!IsREDU7 && CH != nullptr) CollectTryStructuresOfSub(Sub, CH->Structures(), Tries);
  for (std::int32_t l = 0; l < Lists->Count(); ++l) {
    const TRefList* Refs = Lists->Items(l);
    if (Refs == nullptr || Refs->Count() < 2) continue;
    for (std::int32_t i = 0; i + 1 < Refs->Count(); ++i) {
      const TRef A = Refs->GetLocation(i);
      const TRef B = Refs->GetLocation(i + 1);
      if (IsREDU7 ? UnknownArgumentOfWhole(A) && UnknownArgumentOfWhole(B)
                  : OverwrittenWrite(Var, A, B) && !InAnonymousCode(A, B) &&
                        !ExceptionMayKeep(Tries, A, B) &&
                        !(CH != nullptr && ReadByLoopCondition(Var, A, B, CH->Structures())) &&
                        ValueNeverRead(Var, *Lists, A))
        return true;
    }
  }
  return false;
}

bool REDU10_EmptyStringInit(TAbsPascalVariable* Var) {
  return EmptyStringInit(Var, TElementFlags::efZeroInitString);
}

bool REDU11_PossiblyEmptyStringInit(TAbsPascalVariable* Var) {
  return EmptyStringInit(Var, TElementFlags::efProbably_ZeroInitString);
}

bool REDU16_BooleanAssignment(TAbsPascalVariable* Var, TCodeHandler* CH, TLocList& Locs) {
  if (Var == nullptr || CH == nullptr || Var->RefList() == nullptr) return false;
  const TCodeStructures& S = CH->Structures();
  const TRefList& Refs = *Var->RefList();
  bool Added = false;
  for (std::int32_t a = 0; a < Refs.Count(); ++a) {
    const TRef A = Refs.GetLocation(a);
    if (!BoolLiteralSet(A)) continue;
    auto* P = static_cast<TCondStructure*>(FindInnermostIfAt(A.Loc, S));
    if (P == nullptr || !P->LocInMainBlock(A.Loc) || !P->HasElseBlock() ||
        P->ElseBlock() == nullptr)
      continue;
    for (std::int32_t b = a + 1; b < Refs.Count(); ++b) {
      const TRef B = Refs.GetLocation(b);
      if (!LocWithin(B.Loc, P->ElseBlock()->StartLoc(), P->StopLoc()) || !BoolLiteralSet(B) ||
          FindInnermostIfAt(B.Loc, S) != P)
        continue;
      if (P->MainBlock()->NumStatements() != 1 || P->ElseBlock()->NumStatements() != 1) continue;
      if (!LocIsReportable(A.Loc) || !LocIsReportable(B.Loc)) continue;
      Locs.AddLocation(A.Loc);
      Added = true;
    }
  }
  return Added;
}

bool REDU18_ConsiderInterface(TAbsPascalVariable* Var) {
  // A property's type follows the field or the methods it reaches.
  if (Var == nullptr || Var->IsExactlyProperty() || Var->IsExactlyPropertyInstance())
    return false;
  const KT Kind = Var->TypeKind();
  if (Kind != KT::ktClass && Kind != KT::ktObject) return false;
  const TPascalType* Type = Var->PasType();
  if (Type == nullptr || Type->PasTypeKind() == KT::ktInterface || !Type->HasInterface() ||
      Type->NumInterfaces() != 1)
    return false;
  const TPascalType* Intf = Type->InterfaceItem(0);
  const TRefList* Refs = Var->RefList();
  if (Intf == nullptr || Refs == nullptr || !Var->IsCreated()) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TRef R = Refs->GetLocation(i);
    if (R.IsAlsoMemberAccess()) {
      // A member the run could not name may be one the interface lacks.
      if (R.Tag2 == nullptr) return false;
      const std::int32_t Key = R.Tag2->NameKey();
      if (!Intf->Members().ExistsMember(Key) && !Intf->ClassMembers().ExistsMember(Key))
        return false;
    } else if (R.IsVarParam() || R.IsOutParam()) {
      return false;
    } else if (R.IsRead() && !GoesToInterface(R, Intf)) {
      // Handed on whole where an object may be needed.
      return false;
    }
  }
  return true;
}

namespace {

// An interface variable that is only written holds its object for the
// rest of the routine (a lock or some other guard released when the
// routine ends); declared inline, it would let the object go at the end of
// its block.
bool LifetimeGuard(const TPascalVariable* Var, const TRefList& Refs) {
  if (Var->TypeKind() != KT::ktInterface) return false;
  for (std::int32_t i = 0; i < Refs.Count(); ++i) {
    const TRef R = Refs.GetLocation(i);
    if (!R.IsSet() || R.IsRead()) return false;
  }
  return true;
}

}  // namespace

bool OPTI10_ManagedCanBeInline(TPascalVariable* Var, const TCodeStructures& S) {
  if (Var == nullptr || !CompilerHasInlineVars() || Var->IsInlineVar() || !Var->IsManaged() ||
      !Var->IsLocal())
    return false;
  const TRefList* Refs = Var->RefList();
  if (Refs == nullptr || Refs->Count() == 0) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i)
    if (!Refs->GetLocation(i).InConditionalCode()) return false;
  if (LifetimeGuard(Var, *Refs)) return false;
  bool InTopIfMain = false, Elsewhere = false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TLoc Loc = Refs->GetLocation(i).Loc;
    if (LocInTopLevelIfMainBlock(Loc, S))
      InTopIfMain = true;
    else if (SomeTopLevelIfMainLacksLoc(Loc, S))
      Elsewhere = true;
    if (InTopIfMain && Elsewhere) return false;
  }
  bool OutsideLoops = false;
  for (std::int32_t i = 0; i < Refs->Count() && !OutsideLoops; ++i)
    OutsideLoops = !Refs->GetLocation(i).InLoop();
  if (!OutsideLoops) return false;
  // The uses must lie in the subprogram's own statements (not in a local
  // routine, which cannot see an inline variable) and share one branch.
  const TAbsSubprog* Sub = AsSubprog(Var->SubProgOwner());
  return Sub != nullptr && AllWithin(*Refs, Sub->CodeBeginsLoc(), Sub->CodeEndsLoc()) &&
         OneConditionalPartHoldsAll(*Refs, S);
}

bool OPTI11_ManagedInlineInLoop(TPascalVariable* Var, const TCodeStructures& S) {
  if (Var == nullptr || !CompilerHasInlineVars() || !Var->IsInlineVar() || !Var->IsManaged() ||
      !Var->IsLocal() || Var->IsForLoopVar())
    return false;
  return LocInAnyLoop(Var->DeclarationBeginsLoc(), S);
}

}  // namespace korvane
