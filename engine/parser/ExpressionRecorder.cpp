/*
 * Turns the stretches of source the parser marks into numbered expressions and ties those numbers
 * to element references and declarations. StartRecording fixes the start position and clears or
 * keeps what the previous expression left; UpdateAfterIdResolved then tells identifiers in front
 * of the first text (an assignment's target, an indexed element, a called routine) from those
 * inside it. StopRecording chooses the links by expression type, and MakeAndAttach must set the
 * last expression and its number before the Attach methods can use them. An identifier may also be
 * resolved after the stop, so the last expression stays open for one more.
 */
#include "engine/parser/ExpressionRecorder.h"

#include <mutex>
#include <vector>

#include "engine/core/AutoStringList.h"
#include "engine/core/QuorList.h"
#include "engine/parser/CodeStructures.h"
#include "engine/parser/Expression.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/parser/ParserContext.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/RefList.h"

namespace korvane {

namespace {

// True for the pairs where the second expression still needs what the first left behind: in a[i,
// j] the recording of j keeps the element and the last expression of i.
bool IsContinuation(TExprType Previous, TExprType Next) {
  using X = TExprType;
  return (Next == X::exIndex && Previous == X::exIndex) ||
         (Next == X::exArrayLowDeclaration && Previous == X::exArrayHighDeclaration) ||
         (Next == X::exToCondition && Previous == X::exAssignmentForLoop);
}

}  // namespace

TExprRecorder::TExprRecorder(TParserContext* AContext) : FContext(AContext) {}

TExprManager* TExprRecorder::Manager() { return CurrentExprManager(); }

void TExprRecorder::StartRecording(TExprType Typ) {
  if (FIsRecording || FSkipRecording) return;
  TExprManager* M = Manager();
  if (M == nullptr || M->SelectedReports().Empty()) return;
  FIsRecording = true;
  FLoc = FContext->Location();
  FPlaceStructure = FContext->CurrStructure();
  FPlaceInElse = FPlaceStructure != nullptr && FPlaceStructure->HasElseBlock();
  M->StartTexts(TExprTextEnd{FContext->CurrLine(), FContext->CurrTokenEndCol()});
  FResolvedObj = nullptr;
  FResolvedObjRefIndex = 0;
  // An argument after a comma belongs to the call whose "(" began the
  // first one.
  if (FContext->CurrToken() != TToken::toComma)
    FParamIndexDepth = FContext->CallParamIndexStack().size();
  // FExprType still holds the type of the previous recording here, so this test has to come before
  // the assignment below.
  if (!IsContinuation(FExprType, Typ)) {
    FMainObj = nullptr;
    FLastExpression = nullptr;
    FLastExpressionIndex = 0;
  }
  FExprType = Typ;
}

void TExprRecorder::StopRecording() {
  if (!FIsRecording) return;
  FIsRecording = false;
  TExprManager* M = Manager();
  if (M == nullptr) return;
  M->DeleteLastAdded();

  TQuorList& Pending = FContext->PendingIds();
  switch (FExprType) {
    case TExprType::exAssignment:
    case TExprType::exAssignmentForLoop:
      if (MakeAndAttach(0, FResolvedObj) && FResolvedObj != nullptr) {
        // The index is -1 when the element had no reference at the time it was resolved.
        if (FResolvedObjRefIndex != -1) AttachToRef(FResolvedObj, FResolvedObjRefIndex);
        if (FExprType == TExprType::exAssignment) FMainObj = FResolvedObj;
        MaybeClearResolvedObj();
      }
      break;
    case TExprType::exDefaultParam: {
      // Only the first pending identifier gets the default value; the subprogram that owns it
      // stands as the element before the expression and becomes the main element.
      auto* First = Pending.GetCount() > 0 ? static_cast<TAbsBaseElement*>(Pending[0]) : nullptr;
      TAbsBaseElement* ObjBefore = First != nullptr ? First->SubProgOwner() : nullptr;
      if (MakeAndAttach(FContext->PeekCallParamIndexStack(), ObjBefore) && First != nullptr) {
        if (TAbsTypedElement* T = AsTyped(First)) {
          std::lock_guard<std::mutex> Lock(ExpressionBindLock());
          T->Expressions().push_back(FLastExpression);
        }
        if (First->SubProgOwner() != nullptr) FMainObj = First->SubProgOwner();
      }
      break;
    }
    case TExprType::exIndex:
      // The indexed element's reference gets the index recorded before
      // this one (a further dimension).
      if (FResolvedObj != nullptr && FResolvedObjRefIndex != -1)
        AttachToRef(FResolvedObj, FResolvedObjRefIndex);
      // MakeAndAttach replaces the last number, so the link to the previous one has to be made
      // before it. The same calls below carry the new number.
      if (MakeAndAttach(0, FMainObj)) {
        AttachToLastRef(FMainObj);
        if (FResolvedObj != nullptr) {
          if (FResolvedObjRefIndex != -1) AttachToRef(FResolvedObj, FResolvedObjRefIndex);
          // The first index makes the indexed element the main one, so in a[i, j] the recording of
          // j still finds it.
          if (FMainObj == nullptr) FMainObj = FResolvedObj;
          MaybeClearResolvedObj();
        }
      }
      break;
    case TExprType::exParam: {
      // An argument that ends with a call ends while that call's own index
      // is still on top.
      const std::vector<std::int32_t>& Indexes = FContext->CallParamIndexStack();
      // The depth noted at the start picks this call's own index: with depth 1 and a stack of {4,
      // 2, 0} the parameter index is 2, although a nested call left 0 on top. When that entry is
      // already gone, the current top is used.
      MakeAndAttach(FParamIndexDepth < Indexes.size() ? Indexes[FParamIndexDepth]
                                                      : FContext->PeekCallParamIndexStack(),
                    FMainObj);
      break;
    }
    case TExprType::exToCondition:
      // The main element survives from the loop's start value because the two recordings continue
      // each other; its last reference takes this number as well.
      if (MakeAndAttach(0, FResolvedObj)) AttachToLastRef(FMainObj);
      break;
    default:
      if (MakeAndAttach(0, FResolvedObj)) {
        // One lock spans the loop, since the expression lists of several elements may change:
        // every pending typed element gets the same expression object.
        std::lock_guard<std::mutex> Lock(ExpressionBindLock());
        for (std::int32_t i = 0; i < Pending.GetCount(); ++i) {
          TAbsTypedElement* T = AsTyped(static_cast<TAbsBaseElement*>(Pending[i]));
          if (T == nullptr) continue;
          switch (FExprType) {
            case TExprType::exArrayHighDeclaration:
              T->HighArray().push_back(FLastExpression);
              break;
            case TExprType::exArrayLowDeclaration:
              T->LowArray().push_back(FLastExpression);
              break;
            case TExprType::exConstDeclaration:
              T->Expressions().push_back(FLastExpression);
              break;
            // Other types, such as a condition, belong to no declaration and are linked to
            // references only.
            default:
              break;
          }
        }
      }
      break;
  }
}

void TExprRecorder::StartSkipRecording() {
  // Finishes the running expression with all its links, whereas Reset drops its texts.
  StopRecording();
  FSkipRecording = true;
}

void TExprRecorder::Reset() {
  // Texts of a recording that never ended belong to nobody now.
  if (FIsRecording) {
    if (TExprManager* M = Manager()) M->ClearAdded();
  }
  FIsRecording = false;
  FSkipRecording = false;
  FResolvedObj = nullptr;
  FResolvedObjRefIndex = 0;
  FMainObj = nullptr;
  FLastExpression = nullptr;
  FLastExpressionIndex = 0;
  FExprType = TExprType::exNone;
  FLoc = UndefinedLoc;
  FPlaceStructure = nullptr;
  FPlaceInElse = false;
}

void TExprRecorder::UpdateAfterIdResolved(TAbsBaseElement* Obj) {
  if (Obj == nullptr) return;
  if (FIsRecording) {
    if (TExprManager* M = Manager()) {
      // No text yet means that the identifier stands in front of the expression, though it is
      // resolved only now.
      const bool NoText = M->GetAddedStringList().GetCount() == 0;
      switch (FExprType) {
        case TExprType::exAssignment:
        case TExprType::exAssignmentForLoop:
        case TExprType::exIndex:
          if (NoText) {
            FResolvedObj = Obj;
            // The last reference in the list is taken as the one made for this identifier; an
            // element without references gives -1.
            FResolvedObjRefIndex = Obj->NumRefs() - 1;
          } else {
            M->SetObject(Obj);
          }
          break;
        case TExprType::exDefaultParam:
        case TExprType::exParam:
          M->SetObject(Obj);
          // A subprogram in front of the argument's first text is taken as the one being called,
          // and StopRecording passes it on as the element before the expression.
          if (NoText && Obj->IsA(TElementClass::ecAbsSubprog)) FMainObj = Obj;
          break;
        default:
          M->SetObject(Obj);
          break;
      }
    }
  }
  // Runs with or without a recording in progress, so the main element follows the latest
  // identifier resolved while the type is a for-loop start.
  if (FExprType == TExprType::exAssignmentForLoop) FMainObj = Obj;
  // An identifier resolved after its expression was made is handed over late. Both fields are
  // cleared only after the links are made, because AttachToRefsOnLine reads them; clearing them
  // limits this to one identifier and keeps AttachToRef idle until the next expression.
  if (FLastExpression != nullptr && FLastExpression->IsExpression()) {
    FLastExpression->AsExpression()->LateSetObject(Obj);
    AttachToRefsOnLine(Obj);
    FLastExpression = nullptr;
    FLastExpressionIndex = 0;
  }
}

bool TExprRecorder::MakeAndAttach(std::int32_t ParamIndex, TAbsBaseElement* ObjBefore) {
  TExprManager* M = Manager();
  FLastExpression =
      M != nullptr ? M->MakeExpression(FLoc, FExprType, ParamIndex, ObjBefore, FContext->Reported())
                   : nullptr;
  // The made expression's own number; 0 when none was made, so that no
  // later link can point at an expression recorded earlier.
  FLastExpressionIndex = FLastExpression != nullptr ? FLastExpression->ID() : 0;
  if (FLastExpression == nullptr) return false;
  // The structure current at the stop is stored beside the place noted at the start; the two
  // differ when the structure closed in between.
  FLastExpression->SetStructure(FContext->CurrStructure());
  FLastExpression->SetPlace(FPlaceStructure, FPlaceInElse);
  if (const TExpression* E = FLastExpression->AsExpression()) {
    for (TAbsElement* Raw : E->RawObjects())
      if (TAbsBaseElement* B = AsBase(Raw)) AttachToRefsOnLine(B);
  }
  return true;
}

void TExprRecorder::AttachToRef(TAbsBaseElement* Elem, std::int32_t Index) {
  if (Elem == nullptr || FLastExpressionIndex == 0) return;
  TRefList* L = Elem->RefList();
  if (L == nullptr || Index < 0 || Index >= L->Count()) return;
  TRef R = L->GetLocation(Index);
  const std::uint32_t V = FLastExpressionIndex;
  // A reference names each expression once, so that its three places hold
  // three different expressions.
  if (R.Expression1 == V || R.Expression2 == V || R.Expression3 == V) return;
  // Any type may fill the first place, but only an index or a for-loop end may fill the second or
  // third: a reference holding 7 gets 9 beside it from an index, while a 9 from an assignment is
  // dropped.
  if (R.Expression1 == 0) {
    R.Expression1 = V;
  } else if (FExprType == TExprType::exIndex || FExprType == TExprType::exToCondition) {
    if (R.Expression2 == 0)
      R.Expression2 = V;
    else if (R.Expression3 == 0)
      R.Expression3 = V;
    else
      return;
  } else {
    return;
  }
  // R is a copy, so the new number counts only once it is written back.
  L->SetLocation(Index, R);
}

void TExprRecorder::AttachToLastRef(TAbsBaseElement* Elem) {
  if (Elem == nullptr) return;
  const std::int32_t N = Elem->NumRefs();
  if (N > 0) AttachToRef(Elem, N - 1);
}

void TExprRecorder::AttachToRefsOnLine(TAbsBaseElement* Elem) {
  if (Elem == nullptr || FLastExpression == nullptr) return;
  TRefList* L = Elem->RefList();
  if (L == nullptr) return;
  const TLoc At = FLastExpression->Loc();
  // Goes from the newest reference to the oldest and stops at the first one of this module on an
  // earlier line, which relies on a module's references being stored in line order. References of
  // other modules in between are passed over.
  for (std::int32_t i = L->Count() - 1; i >= 0; --i) {
    const TLoc RefLoc = L->GetLocation(i).Loc;
    if (RefLoc.Module != At.Module) continue;
    if (RefLoc.Line == At.Line)
      AttachToRef(Elem, i);
    else if (RefLoc.Line < At.Line)
      break;
  }
}

void TExprRecorder::MaybeClearResolvedObj() {
  // After a comma another index of the same element follows, so the element is kept for it.
  if (FContext->CurrToken() == TToken::toComma) return;
  // Nothing after a reserved word (then, do, else) indexes the element, and
  // looking past one that ends its statement would load the next statement
  // while a symbol of this one still waits to be resolved.
  const bool AfterWord =
      FContext->CurrToken() == TToken::toSymbol && FContext->CurrKeyword() != TCodeKind::sNone;
  // In a[i][j] the second bracket indexes the same element again.
  if (!AfterWord && FContext->NextToken() == TToken::toLeftBrack) return;
  FResolvedObj = nullptr;
}

}  // namespace korvane
