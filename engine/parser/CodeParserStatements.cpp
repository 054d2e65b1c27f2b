// Statements and control structures of the code parser.
//
// ParseStatement reads one statement of a body or a module block. Plain
// statements (assignments, calls) go through the designator and expression
// parsers; every control statement creates its structure object (if, case
// with its labels, for, while, repeat, try with its on handlers), makes it
// the current structure while its parts are read, sets the bounds of its
// blocks, lists it in the run's structure lists and drives the code-path
// counters of the body. Findings that only the parser can see are recorded
// on the way for reported modules: empty blocks and branches, code after an
// Exit or a raise in the same block, with statements and their extra items,
// raise statements.
//
// Token protocol: a routine that stops on a token it did not consume leaves
// the context's ReadNextToken false; the next reader takes that token again.
// A statement consumes the ";" or else that ends it and returns true; it
// consumes the end, until, except or finally that closes the enclosing
// block and returns false (finalization and the end of the file are left
// for the caller). A control statement whose last inner statement closed the
// enclosing block leaves that closing token to be read again, so that the
// enclosing statement loop ends as well.
#include <algorithm>
#include <string>
#include <string_view>

#include "engine/core/Exceptions.h"
#include "engine/core/ScopedValue.h"
#include "engine/core/StringTable.h"
#include "engine/core/Utf16.h"
#include "engine/parser/CodeParser.h"
#include "engine/parser/CodeStructures.h"
#include "engine/parser/Expression.h"
#include "engine/parser/ObjectHandler.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/ParserStacks.h"
#include "engine/parser/RefRegistrator.h"
#include "engine/parser/SymbolFinder.h"
#include "engine/source/ReservedWords.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using CV = TCompilerVersion;
using EC = TElementClass;
using K = TCodeKind;
using M = TMinorCodeType;
using SE = TSyntaxError;

// The reserved word of the current token, sNone for any other token and for
// a word after "." (a member name).
TCodeKind WordOf(const TParserContext& C) {
  if (C.CurrToken() != TToken::toSymbol || C.PrevToken() == TToken::toDot) return K::sNone;
  return C.CurrKeyword();
}

bool IsWord(const TParserContext& C, TCodeKind Word) {
  return C.CurrToken() == TToken::toSymbol && C.CurrKeyword() == Word;
}

// The token the next reader will see: the current one when it is to be read
// again, else the next one.
TToken TokenSeenNext(const TParserContext& C) {
  return C.ReadNextToken() ? C.NextToken() : C.CurrToken();
}

// Tokens that end a statement or the block around it. A reader inside a
// statement (a designator, an expression, a call, a declaration) that
// stopped on one of them leaves it to the statement loop.
bool EndsStatementOrBlock(const TParserContext& C) {
  switch (C.CurrToken()) {
    case TToken::toSemicolon:
    case TToken::toColon:
    case TToken::toEndOfFile:
      return true;
    case TToken::toSymbol:
      switch (WordOf(C)) {
        case K::sElse:
        case K::sEnd:
        case K::sExcept:
        case K::sFinally:
        case K::sFinalization:
        case K::sUntil:
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

// After a reader inside the statement: a token that ends the statement is
// looked at by the statement loop, consumed or not.
void KeepStatementEnd(TCodeParser& P) {
  const TParserContext& C = *P.Context();
  if (C.ReadNextToken() && EndsStatementOrBlock(C)) P.Leave();
}

bool IsNetCompiler(CV Compiler) {
  return Compiler == CV::D8NET || Compiler == CV::D2005NET || Compiler == CV::D2006NET ||
         Compiler == CV::D2007NET;
}

// The key of "exception" in the run's names; -1 when never interned.
std::int32_t ExceptionNameKey() {
  TStringTable* T = RunStringTable();
  return T != nullptr ? T->GetKey("exception") : -1;
}

// The element a plain name finds where the parse stands, without recording
// a reference; nil for a name never interned or not found.
TAbsElement* LookUpName(TSymbolFinder& Finder, TWithStack* WithStack, const std::string& Name) {
  TStringTable* T = RunStringTable();
  const std::int32_t Key = T != nullptr ? T->GetKey(Name) : -1;
  if (Key < 0) return nullptr;
  bool IsSelf = false;
  return Finder.FindSymbol(Key, IsSelf, WithStack);
}

std::string_view AfterLastDot(std::string_view Name) {
  const std::size_t P = Name.rfind('.');
  return P == std::string_view::npos ? Name : Name.substr(P + 1);
}

// The kinds the designators of statements expect, and the reference kinds
// the statements give.
constexpr TPascalIdKindSet kConstKinds{TPascalIdKind::ikConst};
constexpr TPascalIdKindSet kLabelKinds{TPascalIdKind::ikLabel};
constexpr TPascalIdKindSet kTypeOrVarKinds{TPascalIdKind::ikType, TPascalIdKind::ikVar};
constexpr TKindSet kSetKinds{TKindType::kfSet};
constexpr TKindSet kForInitKinds{TKindType::kfSet, TKindType::kfForInit1};

}  // namespace

// --- Structures and blocks ------------------------------------------------------------------

void TCodeParser::OpenStructure(TStructure* S) {
  FContext->SetCurrStructure(S);
  AddStructureToList(FStructures, S);
}

void TCodeParser::CloseStructure(TStructure* S) {
  TParserContext& C = *FContext;
  // From the top: a structure closes above the labels of an open case.
  const std::vector<TStructure*>& Stack = C.StructureStack();
  if (std::find(Stack.rbegin(), Stack.rend(), S) == Stack.rend()) return;
  while (C.CurrStructure() != S) C.SetCurrStructure(nullptr);
  C.SetCurrStructure(nullptr);
}

void TCodeParser::StartStructureBlock(TStrucBlock* Block) {
  TToken Next;
  TCodeKind NextWord;
  FStatementBuf->PeekNextKeywordToken(Next, NextWord);
  Block->SetStartLoc(TLoc{FModIndex, FStatementBuf->PeekNextSourceLine()});
  // Whether a begin ends its line is known once it is read (the statement
  // buffer holds nothing after it yet).
  FBlockAwaitingBegin = Next == TToken::toSymbol && NextWord == K::sBegin ? Block : nullptr;
}

void TCodeParser::PassBlockEnd(bool More) {
  if (!More) Leave();
}

void TCodeParser::CloseLastRaise() {
  if (FStructures.Raises != nullptr && !FStructures.Raises->empty())
    FStructures.Raises->back().StopLoc = Location();
}

// --- One statement ------------------------------------------------------------------------

TCodeParser::TNestingGuard::TNestingGuard(TCodeParser& Parser) : FParser(Parser) {
  if (++FParser.FNestingDepth > MaxNestingDepth) {
    --FParser.FNestingDepth;
    throw EOwnHandledError("Code nested more than " + std::to_string(MaxNestingDepth) +
                           " levels deep in " + FParser.ModuleName() + " on line " +
                           std::to_string(FParser.CurrTokenSourceLine + 1));
  }
}

// The state of the statement ParseStatement reads; the routines that read
// its parts share it.
struct TCodeParser::TStatementState {
  explicit TStatementState(TLoc& AEndLoc) : EndLoc(AEndLoc) {}
  // ParseStatement's EndLoc: where an end that ended the enclosing block
  // stands.
  TLoc& EndLoc;
  // The block whose start waits for the statement's first token.
  TStrucBlock* AwaitingBegin = nullptr;
  bool FirstToken = true;
  // The statement has met its first identifier.
  bool Started = false;
  // The statement is a raise; RaiseListed when it was listed in Raises.
  bool Raised = false;
  bool RaiseListed = false;
  // The element the last designator of the statement resolved to, and the
  // steering type met at a "." for the next one.
  TAbsBaseElement* LastElem = nullptr;
  TPascalType* DotSteer = nullptr;
  // A token taken again without moving on is consumed the second time, so
  // that the loop always advances.
  TTokenMark Seen;
  bool SeenValid = false;
};

bool TCodeParser::ParseStatement(TLoc& EndLoc) {
  TParserContext& C = *FContext;
  EndLoc = UndefinedLoc;
  const TNestingGuard Nesting(*this);
  C.NewStatement(TMajorCodeType::ctCode);
  if (FStatementBuf != nullptr) {
    if (FStatementBuf->NeedsFilling()) FStatementBuf->Fill();
    C.SetTypeOfStatement(FStatementBuf->TypeOfStatement());
  }
  if (!FPendingTry->AnyItems())
    if (TAbsSubprog* Sub = C.CurrSubProg()) Sub->SetHasUnprotectedCode(true);

  TStatementState S(EndLoc);
  S.AwaitingBegin = FBlockAwaitingBegin;
  FBlockAwaitingBegin = nullptr;

  for (;;) {
    NextStatementToken(S);
    const TToken T = C.CurrToken();
    if (T == TToken::toEndOfFile) {
      Leave();
      return EndStatement(S, false);
    }

    TCodeKind Word = WordOf(C);
    if (Word == K::sAs || Word == K::sIn || Word == K::sIs || Word == K::sOn) {
      const TToken Next = C.NextToken();
      if (Next == TToken::toColon) {
        Word = K::sNone;  // a label named like the word
      } else if (Word == K::sOn) {
        // An on clause names its exception class (or variable) next; any
        // other use of the name is an identifier.
        if (Next != TToken::toSymbol) Word = K::sNone;
      } else {
        continue;
      }
    }

    if (Word != K::sNone) {
      switch (Word) {
        case K::sAnd:
        case K::sDiv:
        case K::sDo:
        case K::sMod:
        case K::sNil:
        case K::sNot:
        case K::sOr:
        case K::sShl:
        case K::sShr:
        case K::sString:
        case K::sThen:
        case K::sXor:
          continue;

        case K::sOn:
          ParseOnHandler(static_cast<TTryStructure*>(FPendingTry->PeekTopOrNil()));
          continue;
        case K::sAsm: ParseAsmStatement(); continue;
        case K::sBegin: ParseCompoundStatement(S); continue;
        case K::sCase: ParseCaseStatement(); continue;
        case K::sTry: ParseTryStatement(); continue;
        case K::sGoto: ParseGotoStatement(S); continue;
        case K::sConst: ParseInlineDeclaration(S, true); continue;
        case K::sVar: ParseInlineDeclaration(S, false); continue;
        case K::sFunction: ParseStatementAnonymousMethod(S, true); continue;
        case K::sProcedure: ParseStatementAnonymousMethod(S, false); continue;
        case K::sInherited: ParseInheritedWord(); continue;
        case K::sInline: ParseInlineStatement(); continue;
        case K::sRaise: ParseRaiseWord(S); continue;

        case K::sFor: ParseForStatement(); return EndStatement(S, true);
        case K::sIf: ParseIfStatement(); return EndStatement(S, true);
        case K::sRepeat: ParseRepeatStatement(); return EndStatement(S, true);
        case K::sWhile: ParseWhileStatement(); return EndStatement(S, true);
        case K::sWith: ParseWithStatement(); return EndStatement(S, true);

        // The words that end the statement, or the block around it.
        case K::sElse: return EndStatement(S, true);
        case K::sEnd:
          if (EndsBlock(S)) return EndStatement(S, false);
          continue;
        case K::sExcept:
        case K::sFinally:
          if (!FPendingTry->AnyItems()) RaiseSyntaxError(SE::seExceptWithoutTry);
          return EndStatement(S, false);
        case K::sFinalization: Leave(); return EndStatement(S, false);
        case K::sUntil: return EndStatement(S, false);

        default: RaiseSyntaxError(SE::seStatementReservedWord);
      }
    }

    // An identifier (a reserved word after ".", or a word used as a label).
    if (T == TToken::toSymbol) {
      ParseStatementDesignator(S);
      continue;
    }

    switch (T) {
      case TToken::toAnsiString:
      case TToken::toUnicodeString:
      case TToken::toRightPar:
      case TToken::toRightBrack:
      case TToken::toComma:
      case TToken::toAt:
        continue;

      case TToken::toFloat:
      case TToken::toCaret:
      case TToken::toEquals:
      case TToken::toPlus:
      case TToken::toMinus:
      case TToken::toMultiply:
      case TToken::toDiv:
      case TToken::toLeftChevron:
      case TToken::toRightChevron:
        ParseStatementExpression(TExpressionMode::emPlain);
        continue;
      case TToken::toInteger:
        // A numeric label ends the statement before it.
        if (C.NextToken() == TToken::toColon) return EndStatement(S, true);
        ParseStatementExpression(TExpressionMode::emPlain);
        continue;
      case TToken::toAssignment:
        if (!S.Started) RaiseSyntaxError(SE::seAssignmentWithoutTarget);
        ParseStatementExpression(TExpressionMode::emPlain);
        continue;
      case TToken::toLeftBrack: ParseStatementExpression(TExpressionMode::emBracketed); continue;
      case TToken::toLeftPar: ParseStatementParenthesis(S); continue;
      case TToken::toDot: S.DotSteer = C.AnySteerType() ? C.CurrSteerType() : nullptr; continue;

      case TToken::toColon:
        if (S.Started) return EndStatement(S, true);
        continue;
      case TToken::toSemicolon: return EndStatement(S, true);

      default: RaiseSyntaxError(SE::seStatementToken);
    }
  }
}

void TCodeParser::NextStatementToken(TStatementState& S) {
  TParserContext& C = *FContext;
  if (!C.ReadNextToken()) {
    if (S.SeenValid && !Moved(S.Seen)) {
      NoteStall();
      Consume();
    }
    S.Seen = Mark();
    S.SeenValid = true;
  } else {
    S.SeenValid = false;
  }
  Advance();
  if (S.FirstToken) {
    S.FirstToken = false;
    if (S.AwaitingBegin != nullptr && IsWord(C, K::sBegin) && C.IsLastToken() &&
        !C.IsSingleToken())
      S.AwaitingBegin->SetStartLoc(LocNextLine(Location()));
  }
}

bool TCodeParser::EndStatement(TStatementState& S, bool More) {
  if (S.RaiseListed) CloseLastRaise();
  // A raise ended by the end of its block, not by a ";".
  if (S.Raised) FContext->PopAllMinorCodeType(M::mtRaise);
  return More;
}

// --- Parts of a statement ---------------------------------------------------------------

void TCodeParser::ParseCompoundStatement(TStatementState& S) {
  TToken Next;
  TCodeKind NextWord;
  FStatementBuf->PeekNextKeywordToken(Next, NextWord);
  if (Next == TToken::toSymbol && NextWord == K::sEnd) {
    if (FReported) FStructures.EmptyBlocks->AddLocation(Location());
    ReadNext();
    S.EndLoc = Location();
  } else {
    const TScopedValue<TStructure*> BlockStructure(FBlockStructure, FContext->CurrStructure());
    const TScopedValue<bool> InBlock(FInBlock, true);
    TLoc Inner;
    while (ParseStatement(Inner)) {
    }
    S.EndLoc = Inner;
    // The end is consumed; anything else that closed the block is left for
    // the statement loop.
    if (!IsWord(*FContext, K::sEnd)) Leave();
  }
}

void TCodeParser::ParseStatementDesignator(TStatementState& S) {
  TParserContext& C = *FContext;
  if (!S.Raised && FPendingRaise != UndefinedLoc && !C.InMinorCodeType(M::mtInExcept)) {
    if (FReported) FStructures.DangerRaises->AddLocation(FPendingRaise);
    FPendingRaise = UndefinedLoc;
  }
  const bool IsExit = SameTextAscii(C.CurrTokenString(), "exit");
  S.Started = true;
  TPascalType* Steer = S.DotSteer;
  S.DotSteer = nullptr;
  S.LastElem = ParseDesignator(TPascalIdKindSet{}, Steer, nullptr, -1, nullptr);
  TAbsBaseElement* LastElem = S.LastElem;
  if (FPendingExit != UndefinedLoc) {
    if (FReported && (LastElem == nullptr || !LastElem->IsExactlyLabel()))
      FStructures.DangerExits->AddLocation(FPendingExit);
    FPendingExit = UndefinedLoc;
  }
  if (IsExit && (LastElem == nullptr || LastElem->PreDefined())) {
    if (ParsingCompiler() >= CV::D2009Win && C.CurrToken() == TToken::toLeftPar) {
      // Exit(Value) reads the value and sets the result with it.
      TPascalFunction* F =
          C.NextToken() != TToken::toRightPar ? AsFunction(C.CurrSubProg()) : nullptr;
      const TLoc Loc = Location();
      Leave();
      FExitValue = F != nullptr;
      ParseCall(nullptr);
      FExitValue = false;
      if (F != nullptr) {
        // Writing the result variable records the location itself when
        // the variable belongs to the function; once in any case.
        const int Before = F->ResultSetLocations()->GetCount();
        if (F->ResultVar() != nullptr)
          FRefRegistrator->AddReference(Loc, F->ResultVar(), kSetKinds, F->ResultVar()->Name());
        if (F->ResultSetLocations()->GetCount() == Before)
          F->ResultSetLocations()->AddLocation(Loc);
      }
    }
    if (FReported && !C.InMinorCodeType(M::mtInExcept)) FPendingExit = Location();
  } else if (TAbsSubprog* Sub = AsSubprog(LastElem)) {
    TAbsSubprog* Called = ParseCall(Sub);
    if (TPascalFunction* F = AsFunction(Called);
        F != nullptr && TokenSeenNext(C) != TToken::toDot) {
      // What a raise statement names is raised (raise Error(...)) or is the
      // address it raises at (at ReturnAddress): the result is used.
      if (S.Raised)
        F->SetCalledAsFunc(true);
      else
        F->AddCalledAsProc(Location(), &C);
    }
  }
  KeepStatementEnd(*this);
}

void TCodeParser::ParseStatementParenthesis(TStatementState& S) {
  if (S.Started) {
    // A call through what the designator found: a routine variable calls
    // the routine its type describes.
    TAbsSubprog* Sub = nullptr;
    if (S.LastElem != nullptr && S.LastElem->IsTyped()) {
      auto* Typed = static_cast<TAbsTypedElement*>(S.LastElem);
      TAbsBaseElement* PT = Typed->ProcTypeSub();
      if (PT == nullptr && Typed->PasType() != nullptr) PT = Typed->PasType()->ProcTypeSub();
      Sub = AsSubprog(PT);
    }
    Leave();
    ParseCall(Sub);
  } else {
    // A statement that starts with a parenthesised expression:
    // (Obj as TFoo).Method, (Obj as IBar).Value := X.
    ParseExpression(TExpressionMode::emPlain, nullptr, nullptr, -1);
    S.Started = true;
  }
  KeepStatementEnd(*this);
}

void TCodeParser::ParseStatementExpression(TExpressionMode Mode) {
  ParseExpression(Mode, nullptr, nullptr, -1);
  KeepStatementEnd(*this);
}

void TCodeParser::ParseAsmStatement() {
  if (IsNetCompiler(ParsingCompiler())) RaiseSyntaxError(SE::seAsmStatementForDotNet);
  if (TAbsSubprog* Sub = FContext->CurrSubProg()) Sub->IncludeDirective(TDirective::pdAsmCode);
  SkipAsmBlock();
  Consume();
}

void TCodeParser::ParseInlineDeclaration(TStatementState& S, bool IsConst) {
  if (ParsingCompiler() < CV::D103Win32) return;
  TParserContext& C = *FContext;
  const TMinorCodeType Kind = IsConst ? M::mtInlineConst : M::mtInlineVar;
  ReadNext();
  C.PushMinorCodeType(Kind);
  if (IsConst)
    ParseConstDeclaration(nullptr, true);
  else
    ParseVariableGroup();
  FSymbolFinder->PushPendingLocalSymbols();
  C.PopMinorCodeType(Kind);
  S.Started = true;
  KeepStatementEnd(*this);
}

void TCodeParser::ParseStatementAnonymousMethod(TStatementState& S, bool IsFunction) {
  if (ParsingCompiler() < CV::D2009Win)
    RaiseSyntaxError(IsFunction ? SE::seAnonymousFunctionStatementTooOld
                                : SE::seAnonymousProcedureStatementTooOld);
  ParseAnonymousMethod(IsFunction);
  S.Started = true;
  KeepStatementEnd(*this);
}

void TCodeParser::ParseInheritedWord() {
  TParserContext& C = *FContext;
  if (C.NextToken() != TToken::toSemicolon) {
    // inherited right before the end of its block is bare too.
    TToken Next;
    TCodeKind NextWord;
    FStatementBuf->PeekNextKeywordToken(Next, NextWord);
    if (Next != TToken::toSymbol ||
        (NextWord != K::sEnd && NextWord != K::sElse && NextWord != K::sUntil &&
         NextWord != K::sExcept && NextWord != K::sFinally))
      return;
  }
  TAbsSubprog* Sub = C.CurrSubProg();
  if (Sub == nullptr) return;
  // A bare inherited call passes every parameter on ...
  if (const auto* Params = Sub->ParamList())
    for (TPascalParameter* P : *Params)
      if (P != nullptr) P->SetMustKeep(true);
  // ... to the ancestor's method of the same name, which it calls.
  if (TAbsSubprog* Target = InheritedNamesake(Sub); Target && !Target->PreDefined()) {
    TKindSet Read;
    Read.Include(TKindType::kfRead);
    FRefRegistrator->AddReference(Location(), Target, Read, "");
    Sub->AddCall(Target);
    Target->AddCalledBy(Sub);
  }
}

TAbsSubprog* TCodeParser::InheritedNamesake(const TAbsSubprog* Sub) {
  const TPascalType* Owner = AsType(Sub->Owner());
  if (Owner == nullptr || (Owner->PasTypeKind() != TPascalKindOfType::ktClass &&
                           Owner->PasTypeKind() != TPascalKindOfType::ktObject))
    return nullptr;
  TPascalType* Ancestor = AsType(Owner->Owner());
  if (Ancestor == nullptr) return nullptr;
  TAbsSubprog* Found = AsSubprog(Ancestor->GetTypeMember(
      Sub->NameKey(), Sub, FSymbolFinder->UsesList(), false, -1, false));
  if (Found == nullptr || !Found->IsOverloaded()) return Found;
  // Of overloaded methods, the one taking the parameters passed on.
  const std::int32_t N = Sub->NumParameters();
  if (ArgCountFitsSubprog(Found, N)) return Found;
  std::vector<TAbsSubprog*> Siblings;
  GetOverloadSiblings(Found, N, Found->NumGenericArgs(), Siblings);
  return Siblings.empty() ? Found : Siblings.front();
}

void TCodeParser::ParseInlineStatement() {
  if (ParsingCompiler() >= CV::D2) RaiseSyntaxError(SE::seInlineStatementTooNew);
  if (TAbsSubprog* Sub = FContext->CurrSubProg()) Sub->IncludeDirective(TDirective::pdInlineCode);
  SkipInlineCode();
  KeepStatementEnd(*this);
}

void TCodeParser::ParseRaiseWord(TStatementState& S) {
  TToken Next;
  const std::string& NextText = FStatementBuf->PeekNext(Next);
  if (FReported) {
    const std::string Caption = Next == TToken::toSemicolon ? "re-raise" : NextText;
    FStructures.Raises->push_back(TRaise{Caption, Location(), Location()});
    FPendingRaise = Location();
    S.RaiseListed = true;
  }
  S.Raised = true;
}

bool TCodeParser::EndsBlock(TStatementState& S) {
  TParserContext& C = *FContext;
  S.EndLoc = Location();
  TToken Next;
  TCodeKind NextWord;
  FStatementBuf->PeekNextKeywordToken(Next, NextWord);
  if (Next == TToken::toAssignment) return false;
  if (Next == TToken::toSymbol && NextWord == K::sElse) {
    // The if whose then part the block is: not an if inside the block that
    // the end closes too, nor one whose else part the block is.
    TStructure* Structure = FInBlock ? FBlockStructure : C.CurrStructure();
    if (Structure != nullptr && Structure->IsIfStructure() && !Structure->HasElseBlock() &&
        C.IsFirstToken())
      Structure->MainBlock()->SetStopLoc(LocPrevLine(Location()));
  }
  return true;
}

// --- If ---------------------------------------------------------------------------------

bool TCodeParser::ParseBranchStatements() {
  TLoc EndLoc;
  return ParseBranchStatements(EndLoc);
}

bool TCodeParser::ParseBranchStatements(TLoc& EndLoc) {
  TParserContext& C = *FContext;
  bool More;
  do {
    More = ParseStatement(EndLoc);
    // A labelled statement continues the branch: the statement before it
    // ended at the label's colon (or at a numeric label).
  } while (More && (C.CurrToken() == TToken::toColon ||
                    (C.CurrToken() == TToken::toInteger && C.NextToken() == TToken::toColon)));
  return More;
}

void TCodeParser::ParseIfStatement() {
  TParserContext& C = *FContext;
  PushCodePathLevel();
  C.IncDP();
  ParseExpression(TExpressionMode::emPlain, nullptr, nullptr, -1);
  // A condition that no then ended (broken source, the end of the file)
  // ends here all the same.
  if (!IsWord(C, K::sThen)) C.EndCondition(M::mtIfCondition);

  auto* If = new TIfStructure(Location(), C.CurrStructure());
  OpenStructure(If);
  if (TBaseExpression* E = C.LastExpression()) E->SetStructure(If);
  // Where the parts' tokens lie, for the comparison of the two parts.
  TTokenPos ThenPartStart;
  if (IsWord(C, K::sThen)) ThenPartStart = {CurrTokenSourceLine, CurrTokenLinePos};

  TToken Next;
  TCodeKind NextWord;
  FStatementBuf->PeekNextKeywordToken(Next, NextWord);
  if (FReported &&
      (Next == TToken::toSemicolon || (Next == TToken::toSymbol && NextWord == K::sElse)))
    FStructures.EmptyIf->AddLocation(Location());
  StartStructureBlock(If->MainBlock());
  bool More = ParseBranchStatements();

  bool HadElse = false;
  if (More && IsWord(C, K::sElse)) {
    HadElse = true;
    PopCodePathLevel(false);
    DecCodePaths();
    PushCodePathLevel();
    ClearPendingExitRaise();
    If->CreateElseBlock(Location(), C.CurrTokenLineStatus());
    const TTokenPos ElseEnd{CurrTokenSourceLine, CurrTokenLinePos};
    const auto ElseLength = static_cast<std::int32_t>(C.CurrTokenString().size());
    const std::string& Text = FStatementBuf->PeekNext(Next);
    if (FReported && (Next == TToken::toSemicolon || SameTextAscii(Text, "else")))
      FStructures.EmptyIf->AddLocation(Location());
    Consume();
    More = ParseBranchStatements();
    // The current token ends the statement (";", end, else, until ...).
    const auto EndLength = static_cast<std::int32_t>(C.CurrTokenString().size());
    if (ThenPartStart.Defined() && ElseEnd.Col >= ElseLength && CurrTokenLinePos >= EndLength) {
      If->ThenPartStart = ThenPartStart;
      If->ThenPartStop = {ElseEnd.Line, ElseEnd.Col - ElseLength};
      If->ElsePartStart = ElseEnd;
      If->ElsePartStop = {CurrTokenSourceLine, CurrTokenLinePos - EndLength};
    }
  }

  if (If->StopLoc() == UndefinedLoc) If->SetStopLoc(Location());
  PassBlockEnd(More);
  CloseStructure(If);
  ClearPendingExitRaise();
  PopCodePathLevel(HadElse);
}

// --- Case -------------------------------------------------------------------------------

void TCodeParser::StartCaseLabel(TCaseBranchState& Branch) {
  TParserContext& C = *FContext;
  if (Branch.Label == nullptr) {
    Branch.Label = TCaseLabel::Add(Location(), Branch.Case);
    if (!Branch.First) {
      PopCodePathLevel(false);
      DecCodePaths();
      PushCodePathLevel();
    }
    PushCodePathLevel();
    C.SetCurrStructure(Branch.Label);
  }
  Branch.Label->AddCaseList(Branch.LowValue, Branch.HighValue);
  C.IncDP();
  Branch.LowValue = nullptr;
  Branch.HighValue = nullptr;
}

bool TCodeParser::ParseCaseBranch(TCaseBranchState& Branch) {
  TParserContext& C = *FContext;
  // The last token was an identifier (a "(" after it is a call), a ".."
  // (the next designator is an upper bound), the branch's statement.
  bool AfterIdent = false;
  bool AfterDoubleDot = false;
  bool AfterStatement = false;
  TAbsBaseElement* LastElem = nullptr;
  TLoc EndLoc;

  for (;;) {
    Advance();
    const TToken T = C.CurrToken();
    if (T == TToken::toEndOfFile) RaiseSyntaxError(SE::seCaseEndOfFile);
    const TCodeKind Word = WordOf(C);
    switch (Word) {
      case K::sAnd:
      case K::sDiv:
      case K::sMod:
      case K::sNot:
      case K::sOr:
      case K::sShl:
      case K::sShr:
      case K::sXor:
        AfterIdent = false;
        continue;
      case K::sElse:
      case K::sEnd: {
        // The case closes: the branches' code paths join.
        const auto Labels = static_cast<std::int32_t>(Branch.Case->CaseLabels().size());
        if (Labels > 0) {
          PopCodePathLevel(false);
          for (std::int32_t I = 1; I < Labels; ++I) PopCodePathLevel(true);
        }
        return false;
      }
      default:
        break;
    }

    switch (T) {
      case TToken::toSymbol: {
        // A plain name right before "..": the designator reads the whole
        // range and answers its upper bound, so the lower one is looked up
        // first.
        TAbsElement* RangeLow = nullptr;
        const bool RangeFollows = !AfterDoubleDot && C.NextToken() == TToken::toDoubleDot;
        if (RangeFollows)
          RangeLow = LookUpName(*FSymbolFinder, FWithStack.get(), C.CurrTokenString());
        TAbsBaseElement* E = ParseDesignator(kConstKinds, nullptr, nullptr, -1, nullptr);
        LastElem = E;
        auto* Value = static_cast<TAbsElement*>(E);
        if (AfterDoubleDot) {
          Branch.HighValue = Value;
        } else if (RangeFollows && C.CurrToken() != TToken::toDoubleDot) {
          Branch.LowValue = RangeLow;
          Branch.HighValue = Value;
        } else {
          Branch.LowValue = Value;
          // A range read whole by the designator: its upper bound is what
          // was found last.
          TAbsBaseElement* LF = C.LastFound();
          if (LF != nullptr && LF != E) Branch.HighValue = LF;
        }
        AfterIdent = true;
        AfterDoubleDot = false;
        continue;
      }

      case TToken::toAnsiString:
      case TToken::toUnicodeString:
      case TToken::toInteger:
      case TToken::toFloat:
      case TToken::toCaret:
      case TToken::toPlus:
      case TToken::toMinus:
      case TToken::toMultiply:
      case TToken::toDiv:
        AfterIdent = false;
        continue;

      case TToken::toDoubleDot:
        AfterIdent = false;
        AfterDoubleDot = true;
        continue;

      case TToken::toLeftPar:
        if (AfterIdent) {
          Leave();
          ParseCall(AsSubprog(LastElem));
        } else {
          ++Branch.ParenDepth;
        }
        AfterIdent = false;
        continue;

      case TToken::toRightPar:
        if (Branch.ParenDepth > 0) --Branch.ParenDepth;
        AfterIdent = false;
        continue;

      case TToken::toComma:
        if (Branch.ParenDepth == 0) StartCaseLabel(Branch);
        AfterIdent = false;
        AfterDoubleDot = false;
        continue;

      case TToken::toColon: {
        if (AfterStatement) {
          // A labelled statement inside the branch.
          ParseStatement(EndLoc);
          Leave();
          continue;
        }
        if (Branch.ParenDepth > 0) RaiseSyntaxError(SE::seCaseColonInParens);
        StartCaseLabel(Branch);
        TToken Next;
        TCodeKind NextWord;
        FStatementBuf->PeekNextKeywordToken(Next, NextWord);
        if (Next == TToken::toSymbol && NextWord == K::sElse) {
          ReadNext();
          Branch.Label->Empty = true;
        } else {
          if (Next == TToken::toSemicolon) Branch.Label->Empty = true;
          ParseStatement(EndLoc);
          AfterStatement = true;
        }
        Leave();
        AfterIdent = false;
        AfterDoubleDot = false;
        continue;
      }

      case TToken::toSemicolon:
        ClearPendingExitRaise();
        return true;

      default:
        RaiseSyntaxError(SE::seCaseBranchToken);
    }
  }
}

void TCodeParser::ParseCaseStatement() {
  TParserContext& C = *FContext;
  C.IncDP();
  ParseExpression(TExpressionMode::emPlain, nullptr, nullptr, -1);
  const std::size_t Depth = C.StructureStack().size();

  auto* Case = new TCaseStructure(Location(), C.CurrStructure());
  OpenStructure(Case);
  if (TBaseExpression* E = C.LastExpression()) E->SetStructure(Case);
  if (C.AnySteerType()) Case->SelectorType = C.CurrSteerType();

  bool More = true;
  while (More) {
    TCaseBranchState Branch;
    Branch.Case = Case;
    // Counted by labels made, so that a stray ";" cannot unbalance the
    // code-path levels.
    Branch.First = Case->CaseLabels().empty();
    More = ParseCaseBranch(Branch);
  }

  if (IsWord(C, K::sElse)) {
    const TLoc ElseLoc = Location();
    ClearPendingExitRaise();
    while (C.CurrStructure() != nullptr && C.CurrStructure() != Case) C.SetCurrStructure(nullptr);
    if (Case->CaseLabels().empty()) RaiseSyntaxError(SE::seCaseElseWithoutLabels);
    Case->CreateElseBlock(ElseLoc, C.CurrTokenLineStatus());
    C.DecDP();
    TToken Next;
    const std::string& Text = FStatementBuf->PeekNext(Next);
    if (FReported) {
      if (Next == TToken::toSemicolon) FStructures.EmptyIf->AddLocation(Location());
      if (Next == TToken::toSymbol && SameTextAscii(Text, "end"))
        FStructures.EmptyIf->AddLocation(ElseLoc);
    }
    Consume();
    TLoc EndLoc;
    while (ParseStatement(EndLoc)) {
    }
    Consume();
  }

  if (Case->StopLoc() == UndefinedLoc) Case->SetStopLoc(Location());
  while (C.StructureStack().size() > Depth) C.SetCurrStructure(nullptr);
  ClearPendingExitRaise();
}

// --- Loops ------------------------------------------------------------------------------

void TCodeParser::ParseForStatement() {
  TParserContext& C = *FContext;
  auto* For = new TForStructure(Location(), C.CurrStructure());
  C.SetCurrStructure(For);
  C.PushMinorDeclType(TMinorDeclType::dtForLoopHeader);
  AddStructureToList(FStructures, For);
  PushCodePathLevel();
  C.IncDP();

  ReadNext();
  if (C.CurrToken() != TToken::toSymbol) RaiseSyntaxError(SE::seForVariableMissing);
  TAbsBaseElement* LoopVar = nullptr;
  if (C.CurrKeyword() == K::sVar) {
    // for var I := ... (an inline loop variable)
    if (ParsingCompiler() < CV::D103Win32) RaiseSyntaxError(SE::seInlineForVariableTooOld);
    ReadNext();
    // The header's own kind (taken at for) stays above the inline
    // variable's, so that the to, downto or in that ends the start value
    // ends only the header's start part and the variable group still sees
    // that it declares a loop variable.
    const bool InInit = C.InMinorCodeType(M::mtForInit1);
    if (InInit) C.RemoveMinorCodeType(M::mtForInit1);
    C.PushMinorCodeType(M::mtForInlineVar);
    if (InInit) C.PushMinorCodeType(M::mtForInit1);
    TPascalVariable* V = ParseVariableGroup();
    if (V != nullptr)
      FRefRegistrator->AddReference(Location(), V, kForInitKinds, V->Name());
    FSymbolFinder->PushPendingLocalSymbols();
    // Removed from where it lies: the header's kind above it stays.
    while (C.InMinorCodeType(M::mtForInlineVar)) C.RemoveMinorCodeType(M::mtForInlineVar);
    LoopVar = V;
  } else if (IsNonOperatorKeyword(C.CurrKeyword())) {
    RaiseSyntaxError(SE::seForVariableMissing);
  } else {
    LoopVar = ParseDesignator(TPascalIdKindSet{}, nullptr, nullptr, -1, nullptr);
  }
  if (LoopVar != nullptr && LoopVar->IsAnyVariableKind()) {
    auto* V = static_cast<TAbsPascalVariable*>(LoopVar);
    V->SetIsForLoopVar(true);
    For->LoopVariable = V;
  }

  // to / downto and the end value, or in and the collection, up to do.
  ParseExpression(TExpressionMode::emPlain, nullptr, nullptr, -1);
  C.PopMinorDeclType(TMinorDeclType::dtForLoopHeader);

  TToken Next;
  FStatementBuf->PeekNext(Next);
  if (FReported && Next == TToken::toSemicolon) FStructures.EmptyFor->AddLocation(Location());
  StartStructureBlock(For->MainBlock());
  TLoc EndLoc;
  const bool More = ParseBranchStatements(EndLoc);
  if (For->StopLoc() == UndefinedLoc) {
    For->SetStopLoc(Location());
    For->StopPlace = PlaceOf(CurrTokenLinePos);
  }
  PassBlockEnd(More);
  CloseStructure(For);
  ClearPendingExitRaise();

  PopCodePathLevel(false);
  if (For->LoopsAtLeastOnce()) DecCodePaths();
}

void TCodeParser::ParseWhileStatement() {
  TParserContext& C = *FContext;
  auto* While = new TWhileStructure(Location(), C.CurrStructure());
  OpenStructure(While);
  PushCodePathLevel();
  C.IncDP();
  {
    // while True do: the word True alone before do.
    TToken Cond = TToken::toNone;
    TToken After = TToken::toNone;
    const bool IsTrue = SameTextAscii(FStatementBuf->PeekNext(Cond), "True");
    const std::string& AfterText = FStatementBuf->PeekNextNoFill(After, 1);
    While->WhileTrue = IsTrue && Cond == TToken::toSymbol && After == TToken::toSymbol &&
                       GetReservedWordKind(AfterText) == K::sDo;
  }
  ParseExpression(TExpressionMode::emPlain, nullptr, nullptr, -1);
  if (!IsWord(C, K::sDo)) C.EndCondition(M::mtWhileCondition);

  TToken Next;
  FStatementBuf->PeekNext(Next);
  StartStructureBlock(While->MainBlock());
  if (FReported && Next == TToken::toSemicolon) FStructures.EmptyWhile->AddLocation(Location());
  TLoc EndLoc;
  const bool More = ParseBranchStatements(EndLoc);
  if (While->StopLoc() == UndefinedLoc)
    While->SetStopLoc(EndLoc != UndefinedLoc ? EndLoc : Location());
  PassBlockEnd(More);
  CloseStructure(While);
  ClearPendingExitRaise();
  PopCodePathLevel(false);
}

void TCodeParser::ParseRepeatStatement() {
  TParserContext& C = *FContext;
  auto* Repeat = new TRepeatStructure(Location(), C.CurrStructure());
  OpenStructure(Repeat);
  C.IncDP();

  TToken Next;
  TCodeKind NextWord;
  FStatementBuf->PeekNextKeywordToken(Next, NextWord);
  if (FReported && Next == TToken::toSymbol && NextWord == K::sUntil)
    FStructures.EmptyRepeat->AddLocation(Location());
  Repeat->MainBlock()->SetStartLoc(Location());
  TLoc EndLoc;
  while (ParseStatement(EndLoc)) {
  }
  Repeat->MainBlock()->SetStopLoc(Location());
  if (IsWord(C, K::sUntil)) {
    // until False, alone before the end of the statement.
    TToken Cond = TToken::toNone;
    TToken After = TToken::toNone;
    const bool IsFalse = SameTextAscii(FStatementBuf->PeekNext(Cond), "False");
    const std::string& AfterText = FStatementBuf->PeekNextNoFill(After, 1);
    const TCodeKind AfterWord =
        After == TToken::toSymbol ? GetReservedWordKind(AfterText) : K::sNone;
    Repeat->UntilFalse =
        IsFalse && Cond == TToken::toSymbol &&
        (After == TToken::toSemicolon || After == TToken::toEndOfFile || After == TToken::toNone ||
         AfterWord == K::sEnd || AfterWord == K::sElse || AfterWord == K::sUntil ||
         AfterWord == K::sExcept || AfterWord == K::sFinally);
    ParseExpression(TExpressionMode::emPlain, nullptr, nullptr, -1);
    // The ";" after the condition ends it; an end, an else or the end of
    // the file may stand there instead. (The until of an enclosing repeat
    // has pushed its own kind already: the ";" after it ends both.)
    if (C.CurrToken() != TToken::toSemicolon && !IsWord(C, K::sUntil))
      C.EndCondition(M::mtRepeatCondition);
    ConsumeOrLeave(C.CurrToken() != TToken::toSymbol);
  } else {
    // The block closed without until: its closing token is the enclosing
    // loop's.
    Leave();
  }
  CloseStructure(Repeat);
  Repeat->SetStopLoc(Location());
  ClearPendingExitRaise();
}

// --- With -------------------------------------------------------------------------------

void TCodeParser::ParseWithStatement() {
  TParserContext& C = *FContext;
  FMultiWithID = 1;
  if (FReported) FStructures.WithStatements->AddLocation(Location());
  C.PushMinorCodeType(M::mtWithHeader);
  // The header's items push their with-stack entries.
  ParseExpression(TExpressionMode::emPlain, nullptr, nullptr, -1);
  C.PopMinorCodeType(M::mtWithHeader);
  C.PushMinorCodeType(M::mtWithBlock);
  FMultiWithID = 0;
  TLoc EndLoc;
  const bool More = ParseStatement(EndLoc);
  C.PopMinorCodeType(M::mtWithBlock);
  C.PopSteerToWith();
  FWithStack->PopByID(C.NumPendingWith());
  if (C.NumPendingWith() > 0) C.SetNumPendingWith(C.NumPendingWith() - 1);
  PassBlockEnd(More);
}

// --- Try --------------------------------------------------------------------------------

TExceptionHandler* TCodeParser::CreateExceptionHandler(TTryStructure* Try, TLoc Loc,
                                                       std::string_view Name, bool CatchesAll) {
  return Try != nullptr ? Try->AddExceptionHandler(Loc, Name, CatchesAll) : nullptr;
}

void TCodeParser::ParseOnHandler(TTryStructure* Try) {
  TParserContext& C = *FContext;
  const TLoc OnLoc = Location();
  const bool OnFirst = C.IsFirstToken();
  C.PushMinorCodeType(M::mtInOn);
  ReadNext();

  if (C.CurrToken() == TToken::toColon) {
    ParseDesignator(TPascalIdKindSet{}, nullptr, nullptr, -1, nullptr);
    return;
  }
  if (C.CurrToken() != TToken::toSymbol) RaiseSyntaxError(SE::seOnToken);

  // The handler before this one ends here.
  if (Try != nullptr && !Try->ExceptionHandlers().empty()) {
    TExceptionHandler* Prev = Try->ExceptionHandlers().back().get();
    if (Prev->StopLoc() == UndefinedLoc) Prev->SetStopLoc(OnFirst ? LocPrevLine(OnLoc) : OnLoc);
  }

  TPascalVariable* ExceptVar = nullptr;
  if (C.NextToken() == TToken::toColon) {
    // on E: EClass do (the exception variable)
    ExceptVar = FObjectHandler->AddVar(Location());
    ExceptVar->SetExceptionVar(true);
    FRefRegistrator->AddSetRef(Location(), ExceptVar, ExceptVar->Name(), TKindSet{});
    FSymbolFinder->PushPendingLocalSymbols();
    ReadNext();
    ReadNext();
  }

  // The class name as written (a unit-qualified name whole).
  std::string Name = C.CurrTokenString();
  for (std::int32_t I = 0;; I += 2) {
    std::string Part;
    if (C.PeekNextTokenNoFill(Part, I) != TToken::toDot) break;
    if (C.PeekNextTokenNoFill(Part, I + 1) != TToken::toSymbol) break;
    Name += '.';
    Name += Part;
  }

  TAbsBaseElement* Found = ParseDesignator(kTypeOrVarKinds, nullptr, nullptr, -1, nullptr);
  TPascalType* Typ = AsType(Found);
  if (ExceptVar != nullptr && Typ != nullptr) ExceptVar->SetPasType(Typ);
  bool CatchesAll;
  if (SameTextAscii(AfterLastDot(Name), "Exception"))
    CatchesAll = true;
  else if (Typ == nullptr)
    CatchesAll = false;
  else
    CatchesAll = !OwnerChainHasNameKey(ExceptionNameKey(), Typ);
  TExceptionHandler* Handler = CreateExceptionHandler(Try, OnLoc, Name, CatchesAll);

  if (!IsWord(C, K::sDo)) RaiseSyntaxError(SE::seOnDoMissing);
  C.PopMinorCodeType(M::mtInOn);
  // The exception class steers nothing in the handler's statement.
  C.ClearSteerStack(true);
  ReadNext();
  if (Handler != nullptr) Handler->MainBlock()->SetStartLoc(Location());
  if (C.CurrToken() == TToken::toSemicolon) {
    if (FReported) FStructures.EmptyOn->AddLocation(OnLoc);
    if (Handler != nullptr) Handler->SetStopLoc(Location());
  }
  // The handler's statement is the rest of the on statement.
  Leave();
}

void TCodeParser::ParseTryStatement() {
  TParserContext& C = *FContext;
  auto* Try = new TTryStructure(Location(), C.CurrStructure());
  OpenStructure(Try);
  Try->MainBlock()->SetStartLoc(Location());
  FPendingTry->Push(Try);
  TLoc EndLoc;
  while (ParseStatement(EndLoc)) {
  }

  const bool IsExcept = IsWord(C, K::sExcept);
  const bool IsFinally = IsWord(C, K::sFinally);
  if (IsExcept || IsFinally) {
    C.PushMinorCodeType(IsExcept ? M::mtInExcept : M::mtInFinally);
    ClearPendingExitRaise();
    if (IsExcept)
      Try->ExceptLine = C.CurrLine();
    else
      Try->FinallyLine = C.CurrLine();
    TToken Next;
    TCodeKind NextWord;
    FStatementBuf->PeekNextKeywordToken(Next, NextWord);
    if (FReported && Next == TToken::toSymbol && NextWord == K::sEnd)
      (IsExcept ? FStructures.EmptyExcept : FStructures.EmptyFinally)->AddLocation(Location());

    // The statements of the part; on handlers are statements of their own.
    bool AtElse = false;
    while (ParseStatement(EndLoc)) {
      if (IsExcept && IsWord(C, K::sElse)) {
        AtElse = true;
        break;
      }
    }

    if (AtElse) {
      // except ... else: what no handler caught.
      auto& Handlers = Try->ExceptionHandlers();
      if (!Handlers.empty() && Handlers.back()->StopLoc() == UndefinedLoc)
        Handlers.back()->SetStopLoc(C.IsFirstToken() ? LocPrevLine(Location()) : Location());
      Try->CreateElseBlock(Location(), C.CurrTokenLineStatus());
      FStatementBuf->PeekNext(Next);
      if (FReported && Next == TToken::toSemicolon) FStructures.EmptyIf->AddLocation(Location());
      Consume();
      while (ParseStatement(EndLoc)) {
      }
      Consume();
    }
  }

  if (Try->StopLoc() == UndefinedLoc) Try->SetStopLoc(Location());
  auto& Handlers = Try->ExceptionHandlers();
  if (!Handlers.empty() && Handlers.back()->StopLoc() == UndefinedLoc)
    Handlers.back()->SetStopLoc(Location());
  if (FPendingTry->AnyItems()) FPendingTry->Pop();
  // The try closes at its end; anything else that ended it (the end of the
  // file, finalization) is left for the statement loop.
  ConsumeOrLeave(IsWord(C, K::sEnd));
  CloseStructure(Try);
  // The except or finally kind lies at the bottom of the minor stack: only
  // it is removed, the kinds opened around the try stay.
  if (IsExcept) C.RemoveMinorCodeType(M::mtInExcept);
  if (IsFinally) C.RemoveMinorCodeType(M::mtInFinally);
  ClearPendingExitRaise();
}

// --- Goto -------------------------------------------------------------------------------

void TCodeParser::ParseGotoStatement(TStatementState& S) {
  TParserContext& C = *FContext;
  S.Started = true;
  ReadNext();
  if (C.CurrToken() == TToken::toSymbol && IsNonOperatorKeyword(C.CurrKeyword()))
    RaiseSyntaxError(SE::seGotoReservedWord);
  if (C.CurrToken() != TToken::toSymbol && C.CurrToken() != TToken::toInteger)
    RaiseSyntaxError(SE::seGotoTarget);
  ParseDesignator(kLabelKinds, nullptr, nullptr, -1, nullptr);
  KeepStatementEnd(*this);
}

}  // namespace korvane
