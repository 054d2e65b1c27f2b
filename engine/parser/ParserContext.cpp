/*
 * Holds the state of the module being parsed and turns each token, keyword and statement start
 * into changes of that state. SetCurrToken shifts the token history, adds the token's text to a
 * running expression recording and then applies the token's rules; SetCurrKeyword does the same
 * for keywords, and NewStatement clears what belonged to the statement before. Those rules start
 * and stop recordings and move the stacks of minor kinds, steer types, typecasts and structures.
 * The queries, most of which tolerate a missing statement buffer, read that state, and
 * RecordingFacts gathers it into one record for a reference.
 */
#include "engine/parser/ParserContext.h"

#include <cassert>
#include <string>

#include "engine/parser/CodeStructures.h"
#include "engine/core/Utf16.h"
#include "engine/parser/AbstractParser.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/parser/ExpressionRecorder.h"
#include "engine/parser/ParserRun.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefRecording.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/TypeKinds.h"

namespace korvane {

namespace {

using M = TMinorCodeType;
using D = TMinorDeclType;

// A typed element whose type kind is an array kind.
bool IsArrayElement(const TAbsBaseElement* E) {
  // The test of the element class comes first because the cast below is unchecked; nil is simply
  // not an array.
  if (E == nullptr || !E->IsA(TElementClass::ecAbsTypedElement)) return false;
  return IsArrayKind(static_cast<const TAbsTypedElement*>(E)->PasTypeKind());
}

// The element type of an array element: the base type of its type, else
// its own base type.
TPascalType* ArrayBaseType(const TAbsBaseElement* E) {
  // Call it only for an element that IsArrayElement accepted, since the cast is not checked. The
  // result can be nil when neither the type nor the element has a base type.
  const auto* T = static_cast<const TAbsTypedElement*>(E);
  if (T->PasType() != nullptr && T->PasType()->BaseType() != nullptr)
    return T->PasType()->BaseType();
  return T->BaseType();
}

// Compares by identity with the run's predefined Boolean, so another type of Boolean kind does not
// match, and nil never does.
bool IsBooleanType(const TPascalType* T) {
  return T != nullptr && T == RunPredefined().PredefinedBoolean;
}

}  // namespace

// Parser and StatBuf are kept as given and may be nil: Location and the buffer queries test for it
// and fall back to a default answer.
TParserContext::TParserContext(TAbstractParser* Parser, TStatementBuf* StatBuf)
    : FExprRecorder(std::make_unique<TExprRecorder>(this)),
      FParser(Parser),
      FStatBuf(StatBuf),
      FTypecastStack(std::make_shared<TFixedPointerStack>()) {}

TParserContext::~TParserContext() {
  FStructureStack.clear();
  FSubProgsStack.clear();
}

void TParserContext::Initiate() {
  FCallStack.clear();
  FCallParamIndexStack.clear();
  FLastAssigned = nullptr;
  FCurrSpecialLoc = UndefinedLoc;
  FCurrKeyword = TCodeKind::sNone;
  FCurrLine = 0;
  FCurrFoundModuleIndex = 0;
  FCurrScope = TElementFlags::efNone;
  FCurrSection = TProjectSection::psUnknown;
  FCurrSymbol.clear();
  FCurrTokenString.clear();
  FCurrToken = TToken::toNone;
  FLastFound = nullptr;
  FMajorCodeType = TMajorCodeType::ctUnknown;
  // The entries still on the two minor kind stacks are added to the total before the stacks are
  // cleared; afterwards their counts would be lost.
  FModesLeft += ModesOnStacks();
  FMinorCodeTypeStack.Clear();
  FMinorDeclTypeStack.Clear();
  FNumPendingWith = 0;
  FSkipExpressions = false;
  FPrevLastFound = nullptr;
  FPrevToken = TToken::toNone;
  FPrev2Token = TToken::toNone;
  FReadNextToken = false;
  FSubProgsStack.clear();
  FSteerStack.Clear(true);
  FTypeOfStatement = TStatement::tsUnknown;
  FNumSymbolsToResolve = 0;
  FExprRecorder->Reset();
}

void TParserContext::ClearMinorCodeTypeStack() {
  // Counted before the clear, for the same reason as in Initiate.
  FModesLeft += FMinorCodeTypeStack.Count();
  FMinorCodeTypeStack.Clear();
}

// --- Tokens -------------------------------------------------------------------

void TParserContext::SetCurrToken(TToken Value) {
  FPrev2Token = FPrevToken;
  FPrevToken = FCurrToken;
  FCurrToken = Value;
  FTokenTextRecorded = false;
  // The text is added before the rules run. A token that ends a recording, such as the closing
  // ")", is therefore still added to it, while a token that starts one is not added to the new
  // recording by this step.
  if (FExprRecorder->IsRecording()) {
    if (TExprManager* Manager = CurrentExprManager()) {
      if (Value == TToken::toAnsiString || Value == TToken::toUnicodeString) {
        // The token's text comes without its quotes, so abc is recorded as 'abc'.
        // FTokenTextRecorded stays false on this path, so NoteRecordedTokenKey never gives a
        // string literal a key.
        FQuotedToken.assign(1, '\'');
        FQuotedToken += FCurrTokenString;
        FQuotedToken += '\'';
        Manager->AddString(FQuotedToken, TExprTextEnd{FCurrLine, FCurrTokenEndCol});
      } else {
        Manager->AddString(FCurrTokenString, TExprTextEnd{FCurrLine, FCurrTokenEndCol});
        // Remembers that this token's text went in, and the manager's generation at that moment,
        // for a NoteRecordedTokenKey call that may follow. An empty text leaves nothing to attach
        // a key to.
        FTokenTextRecorded = !FCurrTokenString.empty();
        FTokenTextGeneration = Manager->AddedGeneration();
      }
    }
  }
  ApplyTokenRules();
}

// Works once per token: the flag is cleared before Key is tested, so a negative key uses up the
// chance as well. The generation saved by SetCurrToken is passed along to tell which added text
// the key is meant for.
void TParserContext::NoteRecordedTokenKey(std::int32_t Key) {
  if (!FTokenTextRecorded) return;
  FTokenTextRecorded = false;
  if (Key < 0) return;
  if (TExprManager* Manager = CurrentExprManager())
    Manager->SetLastAddedRunKey(FTokenTextGeneration, Key);
}

// Reads FCurrToken and the history, so SetCurrToken must have stored them first. The pending
// counts, the minor kinds and the recorder are changed together here; a rule added for an opening
// token needs its counterpart at the closing one.
void TParserContext::ApplyTokenRules() {
  TExprRecorder& Rec = *FExprRecorder;
  switch (FCurrToken) {
    case TToken::toSymbol:
      // A name that is no reserved word waits to be resolved. The count is set to 1, not raised,
      // so names in a row do not add up, and the condition kept for an earlier name is dropped.
      if (GetReservedWordKind(FCurrTokenString) == TCodeKind::sNone) {
        FNumSymbolsToResolve = 1;
        FConditionOfPendingSymbol = M::mtUnknown;
      }
      if (SameTextAscii(FCurrTokenString, "Exit") || SameTextAscii(FCurrTokenString, "Halt") ||
          SameTextAscii(FCurrTokenString, "Break") || SameTextAscii(FCurrTokenString, "Continue"))
        FCurrSpecialLoc = Location();
      // A for header can arrive here in different kinds: "for I := 1 to 9 do" has moved on to
      // mtForInit2, while "for X in L do" never met "to" or "downto" and is still in mtForInit1.
      if (SameTextAscii(FCurrTokenString, "do")) {
        PopMinorCodeType(M::mtForInit1);
        PopMinorCodeType(M::mtForInit2);
        PopMinorCodeType(M::mtForInlineVar);
      }
      break;
    // Anywhere but in a constant declaration or a parameter block "=" starts no recording, since
    // there it is a comparison inside an expression.
    case TToken::toEquals:
      if (InMinorDeclType(D::dtConstDeclaration))
        StartRecording(TExprType::exConstDeclaration);
      else if (InMinorDeclType(D::dtParameterBlock))
        StartRecording(TExprType::exDefaultParam);
      break;
    case TToken::toLeftPar:
      // Raised before the test, so 1 means the outermost parenthesis: in F((A)) the counts are 1
      // and 2, and only the first "(" asks for a parameter recording.
      ++FNumPendingParens;
      if (FNumPendingParens == 1 &&
          (FMajorCodeType == TMajorCodeType::ctCode || InMinorDeclType(D::dtConstDeclaration)))
        StartRecording(TExprType::exParam);
      break;
    case TToken::toRightPar:
      // Lowered before the test, so 0 means the outermost ")". In "(A: Integer = Ord('x'))" the
      // inner ")" brings the count from 2 to 1 and the default value goes on; the outer one brings
      // it to 0 and ends it. A recording of another kind, such as an if condition, is not stopped
      // here.
      --FNumPendingParens;
      if (FNumPendingParens == 0 &&
          (Rec.ExprType() == TExprType::exDefaultParam || Rec.ExprType() == TExprType::exParam))
        StopRecording();
      break;
    case TToken::toLeftBrack:
      ++FNumPendingBrackets;
      PushMinorCodeType(M::mtInBrackets);
      // Only the outermost bracket starts a recording. In declarations it is taken as the low
      // bound of an array dimension, in any other code as an index.
      if (FNumPendingBrackets == 1)
        StartRecording(FMajorCodeType == TMajorCodeType::ctDeclaration
                           ? TExprType::exArrayLowDeclaration
                           : TExprType::exIndex);
      // Makes the array's element type the current steer type. The rule for "]" does not take it
      // off again, so it still holds for what follows the brackets. Nil is filtered here because
      // PushSteer would push an item without a type.
      if (IsArrayElement(FLastFound)) {
        TPascalType* Base = ArrayBaseType(FLastFound);
        if (Base != nullptr && !IsBooleanType(Base)) PushSteer(Base, TPurpose::puNone);
      }
      break;
    case TToken::toRightBrack:
      --FNumPendingBrackets;
      PopMinorCodeType(M::mtInBrackets);
      // The kinds listed are those that "[", ".." and "," can start inside brackets; a recording
      // of any other kind that is running at the "]" goes on.
      if (FNumPendingBrackets == 0 && (Rec.ExprType() == TExprType::exArrayHighDeclaration ||
                                       Rec.ExprType() == TExprType::exArrayLowDeclaration ||
                                       Rec.ExprType() == TExprType::exIndex))
        StopRecording();
      break;
    case TToken::toAssignment:
      // With a name on the left still to be resolved, the steer stack and the kind of statement
      // are left alone, because resolving that name may still depend on them. Inside a with block
      // the steer stack is kept in any case.
      if (FNumSymbolsToResolve == 0) {
        if (InMinorCodeType(M::mtInlineVar)) PushMinorCodeType(M::mtInlineVar);
        if (InMinorCodeType(M::mtForInlineVar)) PushMinorCodeType(M::mtForInlineVar);
        if (!InMinorCodeType(M::mtWithBlock)) ClearSteerStack(true);
        FTypeOfStatement = TStatement::tsAssignment;
      }
      // The recording of the left side, if any, has to end before that of the value starts.
      StopRecording();
      StartRecording(InMinorDeclType(D::dtForLoopHeader) ? TExprType::exAssignmentForLoop
                                                         : TExprType::exAssignment);
      break;
    case TToken::toSemicolon:
      PopMinorDeclType(D::dtResourceString);
      EndCondition(M::mtRepeatCondition);
      // Stops the recording unless a name is still pending in an expression that is neither a
      // constant nor a default parameter. With Y pending, the ";" of "X := Y;" leaves the
      // recording running, while that of "const C = Y;" ends it.
      if (!(FNumSymbolsToResolve != 0 && Rec.ExprType() != TExprType::exConstDeclaration &&
            Rec.ExprType() != TExprType::exDefaultParam))
        StopRecording();
      break;
    case TToken::toDoubleDot:
      // Bounds alternate between two kinds. For array[0..3, 1..2] the "[" starts a low bound, ".."
      // a high one, the comma a low one again, the second ".." a high one, and "]" stops it.
      if (Rec.IsRecording() && Rec.ExprType() == TExprType::exArrayLowDeclaration) {
        StopRecording();
        StartRecording(TExprType::exArrayHighDeclaration);
      }
      break;
    case TToken::toComma:
      if (Rec.IsRecording()) {
        const TExprType Typ = Rec.ExprType();
        // Only a comma that separates dimensions or indexes splits the recording; with a
        // parenthesis open, as in A[F(X, Y)], it belongs to a call's arguments.
        if ((Typ == TExprType::exArrayHighDeclaration || Typ == TExprType::exIndex) &&
            FNumPendingParens == 0) {
          StopRecording();
          StartRecording(Typ == TExprType::exIndex ? TExprType::exIndex
                                                   : TExprType::exArrayLowDeclaration);
        } else if (FNumPendingParens == 1 && FNumPendingBrackets == 0 &&
                   Typ == TExprType::exParam) {
          StopRecording();
          StartRecording(TExprType::exParam);
        }
      }
      // A member still to be resolved (B in A.B,) is reached through what
      // was found before it; it clears that once resolved.
      if (FNumSymbolsToResolve == 0 || FPrevToken != TToken::toSymbol ||
          FPrev2Token != TToken::toDot)
        SetLastFound(nullptr);
      break;
    default:
      break;
  }
}

// Ends a condition, and does nothing if that kind is not active. A name read just before the end
// may not be resolved yet: in "if A then" A is pending when "then" arrives, so the kind is kept in
// FConditionOfPendingSymbol before it is popped, and A can still be seen as part of the condition.
void TParserContext::EndCondition(TMinorCodeType Typ) {
  if (!InMinorCodeType(Typ)) return;
  if (FNumSymbolsToResolve > 0) FConditionOfPendingSymbol = Typ;
  PopMinorCodeType(Typ);
}

void TParserContext::SetCurrKeyword(TCodeKind Value) {
  using K = TCodeKind;
  // NewStatement reads FPrevKeyword to see whether a statement directly follows "then" or "else",
  // so the old keyword has to be saved before it is replaced.
  FPrevKeyword = FCurrKeyword;
  FCurrKeyword = Value;
  switch (Value) {
    case K::sAnd:
    case K::sGoto:
    case K::sOr:
    case K::sXor:
      // Each of these adds a decision point to the current routine. The element before the keyword
      // is forgotten, because the name after it begins a new operand.
      IncDP();
      SetLastFound(nullptr);
      break;
    case K::sAs:
      PushMinorCodeType(M::mtAs);
      break;
    case K::sDo:
      // A for header is tested before a while condition, and only the latter goes through
      // EndCondition, which remembers a name still pending.
      if (InMinorCodeType(M::mtForInit2))
        PopMinorCodeType(M::mtForInit2);
      else if (InMinorCodeType(M::mtWhileCondition))
        EndCondition(M::mtWhileCondition);
      StopRecording();
      break;
    case K::sDownTo:
    case K::sTo:
      // Tested because "to" also occurs outside loop headers. In one, the start value ends here
      // and the recording of the end value begins.
      if (InMinorCodeType(M::mtForInit1)) {
        // The innermost structure need not be a for loop at this point, so its kind is checked
        // before the cast. "to" sets CountsDown to false, "downto" to true.
        if (TStructure* S = CurrStructure(); S != nullptr && S->IsForStructure())
          static_cast<TForStructure*>(S)->CountsDown = Value == K::sDownTo;
        PopMinorCodeType(M::mtForInit1);
        PushMinorCodeType(M::mtForInit2);
        StopRecording();
        StartRecording(TExprType::exToCondition);
      }
      break;
    case K::sElse:
      // No semicolon stands before "else", so the expression of the statement in front of it, as
      // in "if A then X := B else", has to be ended here.
      StopRecording();
      break;
    case K::sFor:
      // In declarations "for" does not open a loop, as in "class helper for".
      if (FMajorCodeType == TMajorCodeType::ctCode) PushMinorCodeType(M::mtForInit1);
      break;
    case K::sIf:
      PushMinorCodeType(M::mtIfCondition);
      StartRecording(TExprType::exIfCondition);
      break;
    case K::sInherited: {
      PushMinorCodeType(M::mtInInherited);
      TAbsSubprog* Sub = CurrSubProg();
      // IsExactly makes the casts valid; the flag is set only on a constructor or destructor that
      // is the current routine.
      if (Sub != nullptr && Sub->IsExactly(TElementClass::ecPascalConstructor))
        static_cast<TPascalConstructor*>(Sub)->SetInheritedCalled(true);
      else if (Sub != nullptr && Sub->IsExactly(TElementClass::ecPascalDestructor))
        static_cast<TPascalDestructor*>(Sub)->SetInheritedCalled(true);
      // A bare "inherited;" names no method, so its kind is popped at once instead of staying
      // active for what follows.
      if (NextToken() == TToken::toSemicolon) PopMinorCodeType(M::mtInInherited);
      break;
    }
    case K::sRaise:
      PushMinorCodeType(M::mtRaise);
      break;
    case K::sResourceString:
      PushMinorDeclType(D::dtResourceString);
      break;
    case K::sThen:
      // Unlike the semicolon rule, this ends the recording even when a name is pending;
      // EndCondition then notes the condition for that name.
      StopRecording();
      EndCondition(M::mtIfCondition);
      break;
    case K::sThreadVar:
      PushMinorDeclType(D::dtThreadVarDeclaration);
      break;
    case K::sUntil:
      // The condition has no closing keyword; the semicolon rule in ApplyTokenRules pops this
      // kind.
      PushMinorCodeType(M::mtRepeatCondition);
      StartRecording(TExprType::exUntilCondition);
      break;
    case K::sWhile:
      PushMinorCodeType(M::mtWhileCondition);
      StartRecording(TExprType::exWhileCondition);
      break;
    case K::sWith:
      ++FNumPendingWith;
      break;
    default:
      break;
  }
}

TTokenLineStatus TParserContext::CurrTokenLineStatus() const {
  // A token alone on its line is also the first and the last one, so this test must come before
  // the other two.
  if (IsSingleToken()) return TTokenLineStatus::tsAlone;
  if (IsFirstToken()) return TTokenLineStatus::tsFirst;
  if (IsLastToken()) return TTokenLineStatus::tsLast;
  if (FStatBuf != nullptr) {
    TToken Token;
    TCodeKind Keyword;
    FStatBuf->PeekNextKeywordToken(Token, Keyword);
    // A "begin" that follows on the same line does not count as more code: in "if X then begin"
    // the "then" is reported as the last token.
    if (Keyword == TCodeKind::sBegin) return TTokenLineStatus::tsLast;
  }
  return TTokenLineStatus::tsMiddle;
}

bool TParserContext::IsFirstToken() const {
  return FStatBuf != nullptr && FStatBuf->PrevLine() != FStatBuf->CurrLine();
}

bool TParserContext::IsLastToken() const {
  return FStatBuf != nullptr && FStatBuf->PeekNextSourceLine() != FStatBuf->CurrLine();
}

// Compares the current line with those of the tokens before and after. A previous line of -1 means
// that nothing came before, and then the next token alone decides.
bool TParserContext::IsSingleToken() const {
  if (FStatBuf == nullptr) return false;
  const std::int32_t Curr = FStatBuf->CurrLine();
  const std::int32_t Next = FStatBuf->PeekNextSourceLine();
  if (FStatBuf->PrevLine() == -1) return Next != Curr;
  return FStatBuf->PrevLine() != Curr && Next != Curr;
}

// Uses up a number on each call, so call it once per type and keep the result.
std::string TParserContext::GetNextTypeNumber() {
  std::string S = std::to_string(FNextTypeNumber);
  ++FNextTypeNumber;
  return S;
}

// --- Elements ------------------------------------------------------------------

void TParserContext::SetLastFound(TAbsBaseElement* Value) {
  // Setting the same element again must not touch FPrevLastFound: after A, B, B it is still A and
  // not B.
  if (Value == FLastFound) return;
  FPrevLastFound = FLastFound;
  FLastFound = Value;
}

void TParserContext::SetLastAssigned(TAbsBaseElement* Value) {
  if (Value == FLastAssigned) return;
  // On the "]" of A[I] the assignment goes to the array found last, so that element replaces the
  // one passed in. The equality test above looks at the value as passed, before this replacement.
  if (FCurrToken == TToken::toRightBrack && IsArrayElement(FLastFound)) Value = FLastFound;
  FLastAssigned = Value;
}

TBaseExpression* TParserContext::LastExpression() const { return FExprRecorder->LastExpression(); }

// --- Statements ------------------------------------------------------------------

void TParserContext::NewStatement(TMajorCodeType AMajorCodeType) {
  using K = TCodeKind;
  // A stop asked while a long body is parsed ends the run here.
  RunCheckCancelled();
  if (AMajorCodeType == TMajorCodeType::ctCode) {
    TToken NextTok = TToken::toNone;
    TCodeKind NextKw = K::sNone;
    // With no buffer the next token stays toNone, which counts as neither an identifier nor a
    // semicolon.
    if (FStatBuf != nullptr) FStatBuf->PeekNextKeywordToken(NextTok, NextKw);
    const bool NextIsIdent = NextTok == TToken::toSymbol && NextKw == K::sNone;
    const bool CurrIsIdent = FCurrToken == TToken::toSymbol && FCurrKeyword == K::sNone;
    // A branch with something in it counts as a statement; an empty one, with ";" right after
    // "then" or "else", does not count by this test.
    const bool AfterBranch = (FPrevKeyword == K::sElse || FPrevKeyword == K::sThen) &&
                             FCurrToken != TToken::toSemicolon;
    // Filters out positions that are no statement of their own: "end", "if", a "begin" not
    // followed by an identifier, anything right before "end" or ";", and an identifier right
    // before ":=". When AfterBranch holds too, the statement is still counted once.
    const bool Plain = (FCurrKeyword != K::sBegin || NextIsIdent) && FCurrKeyword != K::sEnd &&
                       FCurrKeyword != K::sIf && NextKw != K::sEnd &&
                       NextTok != TToken::toSemicolon &&
                       !(NextTok == TToken::toAssignment && CurrIsIdent);
    if (AfterBranch || Plain) RunCountStatement();
    CloneNewStatement();
  }

  FLastAssigned = nullptr;
  FLastFoundWasSelf = false;
  FMajorCodeType = AMajorCodeType;
  // Names still pending and the token history end with the statement, so a dot or symbol before
  // the boundary cannot affect the rules for the new one. FCurrToken is kept, as it already
  // belongs to the new statement.
  FNumSymbolsToResolve = 0;
  FPrevToken = TToken::toNone;
  FPrev2Token = TToken::toNone;
  FTypeOfStatement = TStatement::tsUnknown;

  // Taken before the pops below, which may remove mtRaise along with the kinds they look for; it
  // is pushed again if it was lost.
  const bool HadRaise = InMinorCodeType(M::mtRaise);
  // Within a with header the last element found and the typecasts are kept, since the header is
  // still being read.
  if (!InMinorCodeType(M::mtWithHeader)) {
    if (FLastFound != nullptr) {
      FPrevLastFound = FLastFound;
      FLastFound = nullptr;
    }
    if (!InMinorCodeType(M::mtWithBlock)) ClearSteerStack(true);
    ClearTypecastStack();
  }
  for (M Typ : {M::mtAs, M::mtInExpression, M::mtInFreeAndNil, M::mtInGenericsUse,
                M::mtInlineVar, M::mtInlineConst})
    PopAllMinorCodeType(Typ);
  if (HadRaise && !InMinorCodeType(M::mtRaise)) PushMinorCodeType(M::mtRaise);
  ClearSteerStack(true);
}

TLoc TParserContext::Location() const {
  if (FParser != nullptr) return FParser->Location();
  // Without a parser the location is made from the module and the line. At the end of the file the
  // line before is used, so a current line of 41 gives 40.
  return TLoc{FMyModIndex, FCurrToken == TToken::toEndOfFile ? FCurrLine - 1 : FCurrLine};
}

// --- Recording ------------------------------------------------------------------

bool TParserContext::MayRecord() const {
  // Constants of an interface are recorded even in a module that is not reported or while
  // expressions are skipped; everything else needs FReported set and FSkipExpressions clear.
  if (FReported && !FSkipExpressions) return true;
  return FCurrScope == TElementFlags::efInterfaced_Scope &&
         InMinorDeclType(D::dtConstDeclaration);
}

void TParserContext::StartRecording(TExprType Typ) {
  // Only starting is restricted. Stops are passed on regardless, and the token and keyword rules
  // call StopRecording without asking whether anything is recorded, so the recorder has to accept
  // a stop with nothing running.
  if (MayRecord()) FExprRecorder->StartRecording(Typ);
}

void TParserContext::StopRecording() { FExprRecorder->StopRecording(); }

void TParserContext::StartSkipRecording() { FExprRecorder->StartSkipRecording(); }

void TParserContext::StopSkipRecording() { FExprRecorder->StopSkipRecording(); }

// --- Minor kinds ------------------------------------------------------------------

bool TParserContext::InInitializationCode() const {
  return InMinorCodeType(M::mtInitialization);
}

bool TParserContext::InFinalizationCode() const { return InMinorCodeType(M::mtFinalization); }

void TParserContext::PushMinorDeclType(TMinorDeclType Typ) {
  FMinorDeclTypeStack.PushMinorDeclType(Typ);
  // The name after "read" or "write" is looked up afresh, not as a member of what the property
  // declaration found last.
  if (Typ == D::dtPropRead || Typ == D::dtPropWrite) SetLastFound(nullptr);
}

bool TParserContext::InPropertyDeclaration() const {
  return InMinorDeclType(D::dtPropDeclaration) || InMinorDeclType(D::dtPropRead) ||
         InMinorDeclType(D::dtPropWrite) || InMinorDeclType(D::dtPropStored);
}

// --- Steering -----------------------------------------------------------------------

void TParserContext::PushSteer(TPascalType* P, TPurpose Purpose) {
  // Boolean is never pushed, so a call may leave the stack unchanged; a PopSteer meant to undo it
  // would then take off an older item.
  if (IsBooleanType(P)) return;
  TPascalType* T = P;
  // A pointer steers to the type it points at, one level only: ^TRec gives TRec, and a pointer to
  // ^TRec gives ^TRec.
  if (P != nullptr && P->PasTypeKind() == TPascalKindOfType::ktPointer && P->BaseType() != nullptr)
    T = P->BaseType();
  // Only an unspecified purpose is changed in a with header; one that the caller names is kept.
  if (Purpose == TPurpose::puNone && InMinorCodeType(M::mtWithHeader))
    Purpose = TPurpose::puWithBlock;
  FSteerStack.Push(TSteerTypeItem{T, Purpose});
}

void TParserContext::PopSteer() {
  if (FSteerStack.AnyItems()) FSteerStack.Pop();
}

void TParserContext::PopSteerToWith() {
  if (FSteerStack.AnyItems()) FSteerStack.PopToWith();
}

void TParserContext::ChangeCurrSteerType(TPascalType* P) {
  // Replaces the top item as it is: the purpose falls back to puNone, and neither the pointer step
  // nor the Boolean test of PushSteer applies.
  FSteerStack.Poke(TSteerTypeItem{P, TPurpose::puNone});
}

TPascalType* TParserContext::CurrSteerType() const {
  // Nil can mean an empty stack, but also an item that was pushed without a type.
  return FSteerStack.AnyItems() ? FSteerStack.PeekType() : nullptr;
}

TPurpose TParserContext::PeekSteerPurpose() const {
  return FSteerStack.AnyItems() ? FSteerStack.PeekPurpose() : TPurpose::puNone;
}

// --- Typecasts ----------------------------------------------------------------------

void TParserContext::StartTypecast(TAbsBaseElement* Typ) {
  // Typecasts nested deeper than the stack can hold are only counted, which keeps starts and pops
  // paired. Two starts on a full stack make the overflow 2; the next two pops bring it back to 0,
  // and only the third takes off a stored entry. Meanwhile CurrTypecast answers with the last one
  // that was stored.
  if (FTypecastStack->GetCount() >= TFixedPointerStack::Capacity) {
    ++FTypecastOverflow;
    return;
  }
  FTypecastStack->Push(Typ);
}

void TParserContext::PopTypecast() {
  if (FTypecastOverflow > 0) {
    --FTypecastOverflow;
    return;
  }
  if (FTypecastStack->AnyItems()) FTypecastStack->Pop();
}

void TParserContext::ClearTypecastStack() {
  FTypecastStack->Clear();
  // Must be reset with the stack, or later pops would use up the old count and leave real entries
  // behind.
  FTypecastOverflow = 0;
}

TAbsBaseElement* TParserContext::CurrTypecast() const {
  // The cast back is unchecked, so only TAbsBaseElement pointers may be pushed, as StartTypecast
  // does.
  return static_cast<TAbsBaseElement*>(FTypecastStack->PeekTopOrNil());
}

TPascalType* TParserContext::BottomTypecast() const {
  // Searches from index 0 and skips entries that are nil or no Pascal type, so the answer can
  // differ from the entry at index 0.
  for (int i = 0; i < FTypecastStack->GetCount(); ++i) {
    auto* E = static_cast<TAbsBaseElement*>(FTypecastStack->Peek(i));
    if (E != nullptr && E->IsA(TElementClass::ecPascalType)) return static_cast<TPascalType*>(E);
  }
  return nullptr;
}

// --- Calls ----------------------------------------------------------------------------

void TParserContext::PopCallStack() {
  // An unbalanced pop is reported by the assertion in debug builds; with assertions off it is
  // ignored.
  assert(!FCallStack.empty());
  if (!FCallStack.empty()) FCallStack.pop_back();
}

void TParserContext::PopCallParamIndexStack() {
  assert(!FCallParamIndexStack.empty());
  if (!FCallParamIndexStack.empty()) FCallParamIndexStack.pop_back();
}

void TParserContext::PokeCallParamIndexStack(std::int32_t Index) {
  if (!FCallParamIndexStack.empty()) FCallParamIndexStack.back() = Index;
}

// --- Subprograms ------------------------------------------------------------------------

TCurrentSubProg* TParserContext::PushSubProgEntry(TAbsSubprog* Sub) {
  // The stack owns the entry. The returned pointer stays valid while further entries are pushed,
  // because the vector moves only the owning pointers, and ends with the matching PopSubProgEntry.
  FSubProgsStack.push_back(std::make_unique<TCurrentSubProg>(Sub));
  return FSubProgsStack.back().get();
}

void TParserContext::PopSubProgEntry() {
  if (!FSubProgsStack.empty()) FSubProgsStack.pop_back();
}

TCurrentSubProg* TParserContext::TopSubProgEntry() const {
  return FSubProgsStack.empty() ? nullptr : FSubProgsStack.back().get();
}

TAbsSubprog* TParserContext::CurrSubProg() const {
  TCurrentSubProg* Top = TopSubProgEntry();
  return Top != nullptr ? Top->Sub() : nullptr;
}

TCurrentSubProg* TParserContext::GetBottomSubprogsStack() const {
  return FSubProgsStack.empty() ? nullptr : FSubProgsStack.front().get();
}

void TParserContext::IncDP() {
  // Outside a routine there is nothing to count for, and the call has no effect.
  if (TAbsSubprog* Sub = CurrSubProg()) Sub->IncRawDecisionPoints();
}

void TParserContext::DecDP() {
  if (TAbsSubprog* Sub = CurrSubProg()) Sub->DecRawDecisionPoints();
}

// --- Structures ----------------------------------------------------------------------------

TStructure* TParserContext::CurrStructure() const {
  return FStructureStack.empty() ? nullptr : FStructureStack.back();
}

namespace {

bool IsLoop(const TStructure* S) {
  return S->IsForStructure() || S->IsRepeatStructure() || S->IsWhileStructure();
}

bool IsConditional(const TStructure* S) { return S->IsIfStructure() || S->IsCaseStructure(); }

}  // namespace

// Nil leaves the innermost structure and any other value enters it. The stack holds plain pointers
// and frees nothing.
void TParserContext::SetCurrStructure(TStructure* Value) {
  if (Value == nullptr) {
    if (FStructureStack.empty()) return;
    // The counters are lowered by the kind of the structure on top, so this has to come before
    // pop_back, and a structure must not change its kind while it is on the stack, or the counters
    // would drift.
    if (IsLoop(FStructureStack.back())) --FLoopsOnStack;
    if (IsConditional(FStructureStack.back())) --FConditionalsOnStack;
    FStructureStack.pop_back();
    return;
  }
  // Links the structure into its parent block only when it is nested in another one; case labels
  // are not added here.
  if (!FStructureStack.empty() && !Value->IsCaseLabel() && Value->ParentBlock() != nullptr)
    Value->ParentBlock()->ChildStructures().push_back(Value);
  if (IsLoop(Value)) ++FLoopsOnStack;
  if (IsConditional(Value)) ++FConditionalsOnStack;
  FStructureStack.push_back(Value);
}

// Answers for any depth from the counter: for an if inside a for, InLoop and InConditionalCode
// both hold, and leaving the if ends only the latter.
bool TParserContext::InConditionalCode() const { return FConditionalsOnStack > 0; }

bool TParserContext::InLoop() const { return FLoopsOnStack > 0; }

// Looks at the innermost structure alone. Inside a for loop within an if, both this and InIfMain
// are false.
bool TParserContext::InIfElse() const {
  const TStructure* S = CurrStructure();
  return S != nullptr && S->IsIfOrDescendant() && S->HasElseBlock();
}

bool TParserContext::InIfMain() const {
  const TStructure* S = CurrStructure();
  return S != nullptr && S->IsIfOrDescendant() && !S->HasElseBlock();
}

// --- Statement buffer ------------------------------------------------------------------------

bool TParserContext::PossibleGenericsUse(std::int32_t& NumGenericParams,
                                         bool NextIsLeftChevron) const {
  // Set first, so the caller gets a defined count without a buffer too; HasDotAfterGenerics does
  // the same with -1.
  NumGenericParams = 0;
  return FStatBuf != nullptr && FStatBuf->PossibleGenericsUse(NumGenericParams, NextIsLeftChevron);
}

std::int32_t TParserContext::GenericArgumentsEndAhead(std::int32_t NumAhead) const {
  return FStatBuf != nullptr ? FStatBuf->GenericArgumentsEndAhead(NumAhead) : -1;
}

bool TParserContext::HasDotAfterGenerics(std::int32_t& Idx) const {
  Idx = -1;
  return FStatBuf != nullptr && FStatBuf->HasDotAfterGenerics(Idx);
}

bool TParserContext::InAssignmentLeft() const {
  return FStatBuf != nullptr && FStatBuf->InAssignmentLeft();
}

bool TParserContext::InAssignmentRight() const {
  return FStatBuf != nullptr && FStatBuf->InAssignmentRight();
}

void TParserContext::MoveTo(std::int32_t Idx) {
  if (FStatBuf != nullptr) FStatBuf->MoveTo(Idx);
}

std::int32_t TParserContext::NumCallParams() const {
  return FStatBuf != nullptr ? FStatBuf->GetNumCallParams() : 0;
}

TToken TParserContext::PeekNextTokenNoFill(std::string& Symbol, std::int32_t NumAhead) const {
  TToken Token = TToken::toNone;
  if (FStatBuf == nullptr) {
    Symbol.clear();
    return Token;
  }
  Symbol = FStatBuf->PeekNextNoFill(Token, NumAhead);
  return Token;
}

// Gives the token without copying its text, which PeekNextTokenNoFill does into Symbol.
TToken TParserContext::PeekNextTokenNoFill2(std::int32_t NumAhead) const {
  TToken Token = TToken::toNone;
  if (FStatBuf != nullptr) FStatBuf->PeekNextNoFill(Token, NumAhead);
  return Token;
}

std::int32_t TParserContext::PeekNumGenericParams() const {
  return FStatBuf != nullptr ? FStatBuf->PeekNumGenericParams() : 0;
}

TToken TParserContext::NextToken() const {
  TToken Token = TToken::toNone;
  // PeekNext may read more source into the buffer although this method is const; callers that must
  // not read on use the NoFill variants.
  if (FStatBuf != nullptr) FStatBuf->PeekNext(Token);
  return Token;
}

bool TParserContext::NextIsExternalSymbol() const {
  if (FStatBuf == nullptr) return false;
  TToken Token;
  return SameTextAscii(FStatBuf->PeekNext(Token), "external");
}

bool TParserContext::NextIsTrueFalse() const {
  if (FStatBuf == nullptr) return false;
  TToken Token;
  const std::string& S = FStatBuf->PeekNext(Token);
  // The token kind is tested as well, so a string literal with the text True does not match.
  return Token == TToken::toSymbol && (SameTextAscii(S, "False") || SameTextAscii(S, "True"));
}

// --- Recording references -----------------------------------------------------------------

namespace {

// MinorCodeKinds leaves out any kind numbered 32 or higher, so with more kinds the mask needs a
// wider type there and in RecordingFacts.
static_assert(MinorCodeTypeCount <= 32, "one bit per minor code kind");

// The minor code kinds on the stack, one bit per kind.
std::uint32_t MinorCodeKinds(const TMinorCodeTypeStack& S) {
  std::uint32_t Kinds = 0;
  for (std::int32_t i = 0; i < S.Count(); ++i) {
    const auto K = static_cast<unsigned>(S.Peek(i));
    // Shifting a 32-bit value by 32 or more is undefined, hence the test. A kind that is on the
    // stack twice sets the same bit.
    if (K < 32) Kinds |= 1u << K;
  }
  return Kinds;
}

}  // namespace

// Takes a snapshot of the state for one reference. Some fields are written only under a condition
// (AssignmentAfterParens, PartAfterParens, StatementEndLine, StatementEndPlace), so F should come
// in with its defaults. The result is true in every case.
bool TParserContext::RecordingFacts(TRecordingFacts& F) const {
  using T = TToken;
  const T Curr = FCurrToken;
  // The next token of the statement; the buffer reads no further.
  T Next = T::toNone;
  // Stays nil without a buffer; it is read below only when Next is toSymbol, which cannot happen
  // then.
  const std::string* NextText = nullptr;
  if (FStatBuf != nullptr) NextText = &FStatBuf->PeekNextNoFill(Next, 0);
  F.FollowedByLeftBracket =
      Curr == T::toLeftBrack || (Curr == T::toSymbol && Next == T::toLeftBrack);
  F.OnLeftBracket = Curr == T::toLeftBrack;
  // After the ")" of a call's arguments the "." reaches a member of the
  // call's result, not of the last argument (F(X).Y); after that of a
  // typecast it reaches the typecast argument's (TFoo(X).Y), and so it may
  // after a name not known (a typecast to a type not known).
  const bool InKnownCall = !FCallStack.empty() && FCallStack.back() != nullptr;
  F.FollowedByDot = Curr == T::toDot ||
                    (Next == T::toDot && (Curr != T::toRightPar || CurrTypecast() != nullptr ||
                                          !InKnownCall));
  F.OnDot = Curr == T::toDot;
  F.AfterDot = FPrevToken == T::toDot;
  F.FollowedByCaret = Curr == T::toCaret || (Curr != T::toAssignment && Next == T::toCaret);
  F.IndexedAfterParen = Curr == T::toRightPar && Next == T::toLeftBrack;
  // The run of ")" after the identifier (the parser stands on its first
  // one, or on the identifier itself), and what follows it.
  if (FStatBuf != nullptr &&
      (Curr == T::toRightPar || (Curr == T::toSymbol && Next == T::toRightPar))) {
    // Position 0 is the token after the current one. For X in TFoo(Bar(X)).Y position 0 is the
    // first ")", so the search starts at 1, finds the second ")", goes on to 2 and stops at the
    // ".", which sets PartAfterParens.
    std::int32_t Ahead = Curr == T::toRightPar ? 0 : 1;
    T After = T::toNone;
    FStatBuf->PeekNextNoFill(After, Ahead);
    while (After == T::toRightPar) FStatBuf->PeekNextNoFill(After, ++Ahead);
    F.AssignmentAfterParens = After == T::toAssignment;
    F.PartAfterParens = After == T::toDot || After == T::toLeftBrack;
  }
  F.OnComparison = Curr == T::toEquals || Curr == T::toLeftChevron || Curr == T::toRightChevron;
  F.OnRightBracket = Curr == T::toRightBrack;
  // Not NextIsTrueFalse, which fills the buffer at a statement's end: recording reads no further.
  F.TrueOrFalseNext = Next == T::toSymbol && (SameTextAscii(*NextText, "False") ||
                                              SameTextAscii(*NextText, "True"));

  // The stack is walked once and each kind below is then a bit test, instead of one search of the
  // stack per fact.
  const std::uint32_t Kinds = MinorCodeKinds(FMinorCodeTypeStack);
  auto In = [Kinds](M Typ) { return (Kinds >> static_cast<unsigned>(Typ) & 1u) != 0; };
  F.InDeclarations = FMajorCodeType == TMajorCodeType::ctDeclaration;
  F.InSubprogram = !FSubProgsStack.empty();
  F.AnyPendingCall = NumPendingCalls() != 0;
  F.AnySteerType = AnySteerType();
  F.InLoop = InLoop();
  F.InConditionalCode = InConditionalCode();
  F.InIfMain = InIfMain();
  F.InIfElse = InIfElse();
  F.InIfCondition = InIfCondition();
  F.InWhileCondition = InWhileCondition();
  F.InRepeatCondition = InRepeatCondition();
  F.InAssignmentLeft = InAssignmentLeft();
  F.IdPlace = FLastIdPlace;
  // The last token loaded stands for the end of the statement; with nothing loaded its index would
  // be -1.
  if (F.InAssignmentLeft && FStatBuf != nullptr && FStatBuf->NumLoaded() > 0) {
    const std::int32_t Last = FStatBuf->NumLoaded() - 1;
    F.StatementEndLine = FStatBuf->SourceLineAt(Last);
    F.StatementEndPlace = PlaceOf(FStatBuf->LinePosAt(Last));
  }
  F.InAssignmentRight = InAssignmentRight();
  F.InBrackets = In(M::mtInBrackets);
  F.InExcept = In(M::mtInExcept);
  F.InAnonymousCode = In(M::mtInAnonymous);
  F.AfterAt = In(M::mtAfterAt);
  F.AfterAtBeforeBrackets = In(M::mtAfterAtBeforeBrackets);
  F.InWithHeader = In(M::mtWithHeader);
  F.InSafeRefCall = In(M::mtInSafeRef);
  F.InInheritedCall = In(M::mtInInherited);
  F.InForInit1 = In(M::mtForInit1);
  F.InForInit2 = In(M::mtForInit2);
  // Both tests are needed: "in" is also the set membership operator, and a for header can be a
  // counting one.
  F.InForInLoopHeader = FCurrKeyword == TCodeKind::sIn && InMinorDeclType(D::dtForLoopHeader);
  F.InPropertyDeclaration = InPropertyDeclaration();
  F.InTypedConstDeclaration = InMinorDeclType(D::dtTypedConstDeclaration);

  // These are borrowed pointers and may be nil; they show the state at this moment and do not
  // follow later changes of the context.
  F.CurrSubProg = CurrSubProg();
  F.LastFound = FLastFound;
  F.LastAssigned = FLastAssigned;
  F.CurrParam = FCurrParam;
  F.CurrTypecast = CurrTypecast();
  F.BottomTypecast = BottomTypecast();
  return true;
}

}  // namespace korvane
