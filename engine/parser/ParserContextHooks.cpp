// The operations of the parser context that run around the lookup of an
// identifier: after each lookup they adjust the steering types that guide
// the next one (members after ".", elements after "[", a call's result, the
// target of "as"), add the reference kinds that only the surrounding tokens
// show ("is" tests, allocations, typecasts), note what a variable was last
// assigned (a constructor, a class, a routine) and keep the minor-code stack
// right. Also: what an unresolved name still tells about object life, the
// end of a typecast, what a with header item makes visible, the expected
// argument count of a call, and the recorded expression text of an
// overloaded call once it is bound.
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/parser/ExpressionRecorder.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/ParserRun.h"
#include "engine/parser/ParserStacks.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using EC = TElementClass;
using KT = TPascalKindOfType;
using M = TMinorCodeType;

KT KindOf(const TAbsElement* E) {
  const TAbsTypedElement* T = AsTyped(E);
  return T ? T->PasTypeKind() : KT::ktUnknown;
}

bool IsKindIn(KT K, std::initializer_list<KT> Kinds) {
  for (KT X : Kinds)
    if (K == X) return true;
  return false;
}

// A reserved word: a keyword code other than those of the words that may
// also be identifiers.
bool IsReservedWordCode(TCodeKind K) {
  return K != TCodeKind::sNone && K != TCodeKind::sAs && K != TCodeKind::sIn &&
         K != TCodeKind::sIs && K != TCodeKind::sOn;
}

bool IsSpecialRoutine(const TAbsElement* Obj) {
  const TPredefinedDecls& Predef = RunPredefined();
  return Obj != nullptr && (Obj == Predef.PredefinedExit || Obj == Predef.PredefinedBreak ||
                            Obj == Predef.PredefinedContinue || Obj == Predef.PredefinedHalt);
}

// The steering push of a class-reference type is its class.
TPascalType* ClassRefTarget(TPascalType* S) {
  if (S != nullptr && S->PasTypeKind() == KT::ktClassRef) return AsType(S->Owner());
  return S;
}

}  // namespace

void TParserContext::BeforeIdentifierResolved() {}

void TParserContext::AfterIdentifierResolved(TAbsBaseElement* Obj) {
  // The type the name was reached through (as in TList.Create), taken
  // before the token rules below clear the steering stack at ";" or ":=".
  TPascalType* const SteerAtResolution = CurrSteerType();
  // The identity of the identifier's element in the clone-code collection,
  // for code whose tokens it collects.
  if (Obj != nullptr && FMajorCodeType == TMajorCodeType::ctCode && FReported &&
      CurrSubProg() != nullptr)
    CloneLastObject(Obj);
  // Allocations and the reference of a routine that ends a statement.
  if (FReported && Obj != nullptr) {
    if (IsSpecialRoutine(Obj)) {
      TRefPlacing Placing;
      Placing.AtLastId = FLastIdPlace;
      Obj->Refs()->FinalAddReference(Obj, static_cast<const TSubprogContext*>(this), Location(),
                                     TKindSet{}, 0, nullptr, nullptr, nullptr, nullptr, &Placing);
    } else if (Obj->NameKey() > 0 && FCurrToken == TToken::toLeftPar) {
      const std::string Name = Obj->Name();
      if ((SameTextAscii(Name, "StrAlloc") || SameTextAscii(Name, "AnsiStrAlloc") ||
           SameTextAscii(Name, "WideStrAlloc")) &&
          PosText("SysUtils", Obj->ModuleName(), 1) > 0) {
        if (FLastFound != nullptr && FLastFound->AnyRefs()) {
          TRef R = FLastFound->LastRef();
          if (R.Has(TKindType::kfAssignTarget) && R.Has(TKindType::kfInAssignLeftSide)) {
            IncludeKind(R.Kind, TKindType::kfCreated);
            FLastFound->SetLastRef(R);
          }
        }
      }
    }
  }

  if (Obj != nullptr) FExprRecorder->UpdateAfterIdResolved(Obj);

  // An "is" test: the tested reference and, once the type is known, the
  // type tested against.
  if (Obj != nullptr && FCurrToken == TToken::toSymbol && SameTextAscii(FCurrTokenString, "is") &&
      Obj->AnyRefs()) {
    TRef R = Obj->LastRef();
    IncludeKind(R.Kind, TKindType::kfIs);
    IncludeKind(R.Kind, TKindType::kfSafeRead);
    Obj->SetLastRef(R);
  }
  if (Obj != nullptr && Obj->IsExactly(EC::ecPascalType) && FLastFound != nullptr &&
      FLastFound->AnyRefs()) {
    TRef R = FLastFound->LastRef();
    if (R.Has(TKindType::kfIs)) {
      R.Tag1 = Obj;
      FLastFound->SetLastRef(R);
    }
  }

  FNumSymbolsToResolve = 0;
  PopMinorCodeType(M::mtInUnitRef);

  switch (FCurrToken) {
    case TToken::toLeftPar:
      PopAllMinorCodeType(M::mtInInherited);
      break;
    case TToken::toRightPar:
      if (InMinorCodeType(M::mtAs) && Obj != nullptr) {
        PushSteer(Obj->SteeringType(), TPurpose::puAfterAs);
        PopMinorCodeType(M::mtAs);
      }
      break;
    case TToken::toLeftBrack:
      if (Obj != nullptr)
        PushSteer(Obj->SteeringType(), TPurpose::puBeforeElement);
      else
        FSteerStack.Push(TSteerTypeItem{nullptr, TPurpose::puNil});
      break;
    case TToken::toRightBrack:
      if (FSteerStack.AnyItems() && FSteerStack.PeekPurpose() == TPurpose::puBeforeElement) {
        TPascalType* T = FSteerStack.PeekType();
        if (T != nullptr && IsArrayKind(T->PasTypeKind()))
          FSteerStack.Poke(TSteerTypeItem{T->BaseType(), TPurpose::puAfterElement});
      }
      if (InMinorCodeType(M::mtAs) && Obj != nullptr) {
        PushSteer(Obj->SteeringType(), TPurpose::puAfterElement);
        PopMinorCodeType(M::mtAs);
      }
      break;
    case TToken::toAssignment:
      ClearSteerStack(true);
      ClearTypecastStack();
      SetLastFound(nullptr);
      FTypeOfStatement = TStatement::tsAssignment;
      break;
    case TToken::toSemicolon:
      ClearSteerStack(true);
      ClearTypecastStack();
      PopMinorDeclType(TMinorDeclType::dtResourceString);
      PopAllMinorCodeType(M::mtRaise);
      PopAllMinorCodeType(M::mtInInherited);
      StopRecording();
      SetLastFound(nullptr);
      break;
    default: {
      if (InMinorCodeType(M::mtInInherited) && FCurrToken == TToken::toSymbol &&
          IsReservedWordCode(FCurrKeyword))
        PopMinorCodeType(M::mtInInherited);
      // The member-steering step.
      if (FPrevToken == TToken::toDot && FSteerStack.AnyItems() &&
          FSteerStack.PeekPurpose() != TPurpose::puWithBlock)
        PopSteer();
      if (Obj == nullptr) break;
      const TToken Next = NextToken();
      if (Next == TToken::toSemicolon || Next == TToken::toRightBrack ||
          FCurrToken == TToken::toComma || FCurrToken == TToken::toEquals)
        break;
      TAbsTypedElement* Typed = AsTyped(Obj);
      if (Typed != nullptr && Typed->PasType() != nullptr && Typed->PasType()->HasGenericParams()) {
        PushSteer(Typed->PasType(), TPurpose::puNone);
      } else if (FCurrToken != TToken::toRightChevron) {
        TPascalType* S = Obj->SteeringType();
        if (!IsOwnedBy(S, CurrSteerType())) {
          if (Obj->IsExactly(EC::ecPascalProperty)) {
            const TAbsBaseElement* Read = static_cast<const TPascalProperty*>(Obj)->ReadObj();
            if (TPascalType* R = Read ? Read->SteeringType() : nullptr)
              PushSteer(ClassRefTarget(R), TPurpose::puNone);
          } else if (S != nullptr) {
            PushSteer(ClassRefTarget(S), TPurpose::puNone);
          }
        }
      }
      if (Obj->IsA(EC::ecPascalFunction) || Obj->IsExactly(EC::ecPascalProperty))
        PushSteer(Obj->SteeringType(), TPurpose::puFuncCalled);
      break;
    }
  }

  FCurrSymbol.clear();

  if (FCurrToken == TToken::toComma) {
    // Resolved at the comma after it: nothing is carried to what follows.
    SetLastFound(nullptr);
  } else if (Obj != nullptr && Obj != FLastFound) {
    if (FCurrToken == TToken::toSemicolon) {
      // The statement ends: nothing is carried on.
    } else if (FCurrToken == TToken::toRightPar) {
      if (FLastFound == nullptr || !Obj->IsExactly(EC::ecPascalType)) SetLastFound(Obj);
    } else {
      SetLastFound(Obj);
    }
  }

  // for X in List: the loop's expression begins.
  if (FCurrKeyword == TCodeKind::sIn && InMinorCodeType(M::mtForInit1)) {
    PopMinorCodeType(M::mtForInit1);
    PushMinorCodeType(M::mtForInit2);
  }

  // What the assigned variable receives.
  if (FMajorCodeType != TMajorCodeType::ctCode || InMinorCodeType(M::mtInInherited) ||
      Obj == nullptr || FLastAssigned == nullptr)
    return;
  TAbsPascalVariable* Target = AsVariable(FLastAssigned);
  const bool InRaise = InMinorCodeType(M::mtRaise);
  if (Obj->IsExactly(EC::ecPascalConstructor)) {
    // The variable steers as the class made only when that class is (or
    // descends from) its declared type: in users := TSession.Create.FindAll
    // the value is no TSession, and an interface variable keeps its
    // interface.
    if (!InRaise && Target != nullptr && SteerAtResolution != nullptr) {
      const TPascalType* Declared =
          Target->BottomType() != nullptr ? Target->BottomType() : Target->PasType();
      if (Declared == nullptr || Declared->PasTypeKind() == KT::ktUnknown ||
          Declared == SteerAtResolution || IsOwnedBy(Declared, SteerAtResolution))
        Target->SetLastSetAs(SteerAtResolution);
    }
    if (Target != nullptr && IsKindIn(Target->PasTypeKind(), {KT::ktClass, KT::ktObject, KT::ktInterface}))
      Target->RegisterCreated(Obj, nullptr);
  } else if (Obj->IsA(EC::ecPascalType) &&
             IsKindIn(KindOf(Obj), {KT::ktClass, KT::ktObject})) {
    if (!InRaise && Target != nullptr && Target->PasTypeKind() == KT::ktClassRef)
      Target->SetLastSetAs(Obj);
  } else if (Obj->IsA(EC::ecAbsSubprog)) {
    if (Target != nullptr && Target->PasTypeKind() == KT::ktProceduralType)
      Target->SetLastSetAs(Obj);
  }
}

void TParserContext::CheckUnresolvedIdentifier(TWithStack* WithStack) {
  if (SameTextAscii(FCurrSymbol, "Create")) {
    if (IsClassOrObjectVariable(FLastAssigned))
      static_cast<TAbsPascalVariable*>(FLastAssigned)->RegisterCreated(nullptr, nullptr);
    return;
  }
  if ((SameTextAscii(FCurrSymbol, "Free") || SameTextAscii(FCurrSymbol, "Release")) &&
      FMajorCodeType == TMajorCodeType::ctCode && !InMinorCodeType(M::mtInInherited)) {
    TAbsBaseElement* Object = nullptr;
    if (IsClassOrObjectVariable(FLastFound))
      Object = FLastFound;
    else if (WithStack != nullptr)
      Object = WithStack->GetFirstClassObj();
    if (IsClassOrObjectVariable(Object)) static_cast<TAbsPascalVariable*>(Object)->RegisterFreed();
  }
}

void TParserContext::StopTypecast() {
  if (FTypecastOverflow > 0) {
    // A typecast the full stack refused: nothing is known of its type.
    PopTypecast();
    return;
  }
  if (!FTypecastStack->AnyItems()) return;
  TAbsBaseElement* Top = CurrTypecast();

  if (TAbsPascalVariable* LF = AsVariable(FLastFound);
      LF != nullptr && LF->AnyRefs() && !LF->PreDefined() && FPrevToken != TToken::toRightBrack) {
    TRef R = LF->LastRef();
    IncludeKind(R.Kind, TKindType::kfTypecasted);
    R.Tag1 = Top;
    LF->SetLastRef(R);
  }

  // A typecast to a pointer type steers to what the pointer points at.
  TAbsBaseElement* T = Top;
  if (TAbsTypedElement* Typed = AsTyped(T); Typed != nullptr && IsPointerKind(Typed->PasTypeKind())) {
    if (Typed->BaseType() != nullptr)
      T = Typed->BaseType();
    else if (TPascalType* B = Typed->BottomType(); B != nullptr && B->BaseType() != nullptr)
      T = B->BaseType();
  }
  TPascalType* P = AsType(T);
  if (P == nullptr && T != nullptr) P = T->SteeringType();
  if (P != nullptr && NextToken() != TToken::toRightBrack && P != RunPredefined().PredefinedBoolean)
    PushSteer(P, TPurpose::puTypecasted);
  PopTypecast();
}

bool TParserContext::UpdateWithStackNeeded(TAbsBaseElement* FoundObj, bool& Typecasted,
                                           TAbsTypedElement*& TypecastType) {
  if (FoundObj == nullptr || InAssignmentRight() || !InMinorCodeType(M::mtWithHeader))
    return false;
  const bool IsFunction = FoundObj->IsA(EC::ecPascalFunction);
  if (FoundObj->PasType() == nullptr && !FoundObj->IsExactly(EC::ecPascalType) && !IsFunction)
    return false;
  Typecasted = false;
  const KT K = KindOf(FoundObj);
  const bool Opens = K == KT::ktRecord ||
                     (FoundObj->IsA(EC::ecPascalType) && IsKindIn(K, {KT::ktClass, KT::ktObject})) ||
                     IsClassOrObjectVariable(FoundObj) || FoundObj->IsExactly(EC::ecPascalProperty);
  if (Opens) {
    if (TypecastType == nullptr)
      TypecastType = FoundObj->PasType();
    else
      Typecasted = true;
    return true;
  }
  if (!IsFunction) {
    TypecastType = nullptr;
    return true;
  }
  if (TypecastType == nullptr) {
    TypecastType = static_cast<TPascalFunction*>(FoundObj)->ResultVar()->PasType();
    Typecasted = FoundObj->IsExactly(EC::ecPascalConstructor);
  } else {
    Typecasted = true;
  }
  return true;
}

std::int32_t TParserContext::ExpectedNumCallParams() {
  if (InAssignmentRight() || InMinorDeclType(TMinorDeclType::dtConstDeclaration)) return -1;
  if (const TAbsSubprog* Callee = PeekCallStack()) {
    const std::int32_t Index = PeekCallParamIndexStack();
    const std::vector<TPascalParameter*>* Params = Callee->ParamList();
    if (Params != nullptr && Index >= 0 && Index < static_cast<std::int32_t>(Params->size())) {
      const TPascalParameter* P = (*Params)[static_cast<std::size_t>(Index)];
      KT K = P ? P->PasTypeKind() : KT::ktUnknown;
      if (P && K == KT::ktUnknown && P->PasType()) K = P->PasType()->PasTypeKind();
      if (K == KT::ktProceduralType) return -1;
    }
  }
  // A name standing alone as an argument (followed by "," or the call's
  // ")") may be a routine passed as a value, whatever parameter it goes
  // to: a procedural one, one of a generic type parameter, of a type not
  // known, or one of a routine not known. Its own parameters are not the
  // call's arguments.
  if (!FCallStack.empty()) {
    const TToken After = FCurrToken == TToken::toSymbol ? NextToken() : FCurrToken;
    if (After == TToken::toComma || After == TToken::toRightPar) return -1;
  }
  // An accessor takes the property's index parameters (and the value of an
  // index specifier) before the value a write accessor takes.
  const bool ArrayProperty =
      FCurrProperty != nullptr && IsArrayKind(FCurrProperty->PasTypeKind());
  const std::int32_t Args =
      FCurrProperty != nullptr && FCurrPropertyArgs >= 0 ? FCurrPropertyArgs : ArrayProperty ? 1 : 0;
  if (InPropertyRead()) return Args;
  if (InPropertyWrite()) return Args + 1;
  return NumCallParams();
}

void TParserContext::OverloadCallResolved(TAbsSubprog* OldSub, TAbsSubprog* NewSub) {
  if (!FExprRecorder->IsRecording()) return;
  TExprManager* Manager = CurrentExprManager();
  if (Manager == nullptr) return;
  const IAutoStringList Added = Manager->GetAddedStrings();
  if (!Added) return;
  for (std::int32_t I = Added->GetCount() - 1; I >= 0; --I) {
    if (Added->GetObject(I) == OldSub) {
      Added->PutObject(I, NewSub);
      return;
    }
  }
}

}  // namespace korvane
