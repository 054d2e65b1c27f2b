/*
 * Feeds tokens from the statement buffer into the parser context and turns failed expectations
 * into exceptions that carry a finished message. ReadNext and ReadCurrent fetch a token, record
 * its end column and pass it to TakeToken, which fills the context in one go. The expect and read
 * routines move on through ReadNext and then judge what the context holds, so the context is the
 * state they share. SetSource has to run before the first read, and after ReleaseEarly a further
 * read throws.
 */
#include "engine/parser/AbstractParser.h"

#include "engine/core/Exceptions.h"
#include "engine/core/Utf16.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/ParserRun.h"
#include "engine/source/LocationTexts.h"

namespace korvane {

namespace {

using SE = TSyntaxError;

}  // namespace

TCompilerVersion ParsingCompiler() {
  return RunCompiler();
}

std::string SyntaxErrorLine(TSyntaxError Error, TLoc Loc, std::string_view TokenText) {
  std::string Line = "@0;;";
  Line += LocToFilePath(Loc);
  Line += ";;Syntax error type #";
  Line += std::to_string(SyntaxErrorNo(Error));
  Line += " (";
  // The semicolon separates the fields of this line, so as a token it is spelled out; printed raw
  // it would look like one more field border.
  if (TokenText == ";")
    Line += "semicolon";
  else
    Line += TokenText;
  Line += ");";
  // One more than the line that finding lines give for the same location.
  Line += std::to_string(LocToRealLine(Loc) + 1);
  Line += ";0 for ";
  Line += CompilerDisplayName(ParsingCompiler());
  return Line;
}

std::string LoadingErrorMessage(std::string_view ModuleName) {
  std::string Msg = "Error loading module ";
  Msg += ModuleName;
  Msg += ".\r\nCheck that the file format is ANSI or UTF8.";
  return Msg;
}

TAbstractParser::TAbstractParser() {
  FTokenizer = CreateTokenizer(ParsingCompiler());
  FStatementBuf = std::make_unique<TStatementBuf>(FTokenizer.get());
  FContext = std::make_unique<TParserContext>(this, FStatementBuf.get());
}

TAbstractParser::~TAbstractParser() {
  // The buffer was built on the tokenizer and the context on the buffer, so they go in reverse.
  // Left to the member order, FTokenizer, declared last of the three, would be destroyed first
  // while the other two still exist.
  FContext.reset();
  FStatementBuf.reset();
  FTokenizer.reset();
}

void TAbstractParser::RaiseSyntaxError(TSyntaxError ErrorNo) {
  if (ErrorNo == SE::seNotAModuleFile) throw EOwnHandledError(LoadingErrorMessage(FModuleName));
  throw EOwnHandledError(SyntaxErrorLine(ErrorNo, Location(), FContext->CurrTokenString()));
}

TStatementBuf& TAbstractParser::Buf() {
  if (FStatementBuf == nullptr)
    throw EOwnHandledError("The parser of " + FModuleName + " has been released");
  return *FStatementBuf;
}

void TAbstractParser::SetSource(std::istream* ASource) {
  // The tokenizer's own errors ("Line too long in <module> on line n")
  // name the module.
  FTokenizer->SetModuleName(FModuleName);
  FTokenizer->Initialize(ASource);
  Buf().Clear();
}

void TAbstractParser::TakeToken(TToken Token, TCodeKind Keyword, const std::string& Text,
                                std::int32_t SourceLine, bool IsNext) {
  CurrTokenSourceLine = SourceLine;
  // An escaped identifier (&type) is the word without its "&"; "&" alone
  // and texts beginning with "&&" stay.
  std::string_view T = Text;
  if (Token == TToken::toSymbol && T.size() >= 2 && T[0] == '&' && T[1] != '&') T.remove_prefix(1);
  FContext->SetCurrTokenString(T);

  // Line and token have to be in the context before Location() is called below, because Location()
  // computes its result from these two values.
  FContext->SetCurrLine(CurrTokenSourceLine);
  FContext->SetCurrTokenEndCol(CurrTokenLinePos);
  FContext->SetCurrToken(Token);
  FContext->SetCurrKeyword(Keyword);

  if (IsNext && Token == TToken::toSymbol && Keyword == TCodeKind::sNone) {
    FContext->SetLastIdLoc(Location());
    FContext->SetLastIdPlace(PlaceOf(CurrTokenLinePos));
  }

  // -1 stands for no name: tokens that are not symbols, and reserved words that cannot serve as
  // names, keep it, as does every token while no string table exists.
  std::int32_t Key = -1;
  if (Token == TToken::toSymbol && !IsNonOperatorKeyword(Keyword)) {
    if (TStringTable* Table = RunStringTable()) {
      // The name is added in lower case, so Button1 and BUTTON1 both go in as button1. Names
      // registered elsewhere for comparison by key must be lower case too.
      FTokenText.assign(T);
      for (char& C : FTokenText) C = AsciiLower(C);
      Key = Table->AddString(FTokenText);
    }
  }
  FContext->SetCurrStringKey(Key);
  FContext->NoteRecordedTokenKey(Key);

  // The IsNext test keeps a token that ReadCurrent takes again from being added a second time.
  if (IsNext && FContext->MajorCodeType() == TMajorCodeType::ctCode && FContext->Reported() &&
      FContext->CurrSubProg() != nullptr)
    CloneAddToken(FModIndex, FContext->CurrLine(), FContext->CurrSubProg(), Token, Keyword);
}

void TAbstractParser::ReadCurrent() {
  TToken Token;
  TCodeKind Keyword;
  std::int32_t Line;
  const std::string& Text = Buf().Current(Token, Keyword, Line);
  // With no loaded token at the index, the column of the token before is kept.
  if (Buf().CurrIndex() >= 0 && Buf().CurrIndex() < Buf().NumLoaded())
    CurrTokenLinePos = Buf().LinePosAt(Buf().CurrIndex());
  TakeToken(Token, Keyword, Text, Line, false);
}

void TAbstractParser::ReadNext() {
  TToken Token;
  TCodeKind Keyword;
  std::int32_t Line;
  const std::string& Text = Buf().Next(Token, Keyword, Line);
  CurrTokenLinePos = Buf().LinePosAt(Buf().CurrIndex());
  TakeToken(Token, Keyword, Text, Line, true);
}

TLoc TAbstractParser::Location() const {
  TExpandedLine Line = FContext->CurrLine();
  if (FContext->CurrToken() == TToken::toEndOfFile) --Line;
  return TLoc{FModIndex, Line};
}

void TAbstractParser::ExpectKeyword(std::string_view S) {
  ReadNext();
  if (!SameTextAscii(FContext->CurrTokenString(), S)) RaiseSyntaxError(SE::seKeywordExpected);
}

void TAbstractParser::ExpectSemicolon() {
  ReadNext();
  if (FContext->CurrToken() != TToken::toSemicolon) RaiseSyntaxError(SE::seSemicolonExpected);
}

void TAbstractParser::ExpectToken(TToken Token) {
  ReadNext();
  if (FContext->CurrToken() != Token) RaiseSyntaxError(SE::seTokenExpected);
}

void TAbstractParser::PassSemicolon() {
  ReadNext();
  ConsumeOrLeave(FContext->CurrToken() == TToken::toSemicolon);
}

void TAbstractParser::ExpectSimpleIdentifier() {
  ReadNext();
  // Reserved words also arrive as symbols, so the kind is tested first and the keyword second.
  if (FContext->CurrToken() != TToken::toSymbol) RaiseSyntaxError(SE::seNameExpected);
  if (IsNonOperatorKeyword(FContext->CurrKeyword())) RaiseSyntaxError(SE::seNameIsReservedWord);
}

// For Form1.Button1 it reads Form1, peeks the dot, reads it, appends it and loops; after Button1
// the peek finds no dot and the loop ends. The peek leaves the token that follows unread. A sign
// is accepted just at the start, while Name is empty.
void TAbstractParser::ReadDottedName(std::string& Name) {
  Name.clear();
  for (;;) {
    ReadNext();
    if (Name.empty() &&
        (FContext->CurrToken() == TToken::toPlus || FContext->CurrToken() == TToken::toMinus)) {
      Name += FContext->CurrTokenString();
      ReadNext();
    }
    Name += FContext->CurrTokenString();
    TToken NextTok;
    Buf().PeekNext(NextTok);
    if (NextTok != TToken::toDot) return;
    ReadNext();
    Name += '.';
  }
}

void TAbstractParser::ReadBracketText(std::string& Text) {
  Text = "[";
  // The opening bracket is already current and counts as level 1. For [a[1]] the inner pair takes
  // the depth to 2 and back to 1, and the last bracket takes it to 0. Token texts are joined with
  // nothing between them.
  std::int32_t Depth = 1;
  ReadNext();
  while (FContext->CurrToken() != TToken::toEndOfFile) {
    Text += FContext->CurrTokenString();
    if (FContext->CurrToken() == TToken::toLeftBrack) {
      ++Depth;
    } else if (FContext->CurrToken() == TToken::toRightBrack) {
      if (--Depth == 0) return;
    }
    ReadNext();
  }
  RaiseSyntaxError(SE::seBracketsNotClosed);
}

void TAbstractParser::ReadParenText(std::string& Text) {
  Text = "(";
  std::int32_t Depth = 1;
  ReadNext();
  while (FContext->CurrToken() != TToken::toEndOfFile) {
    Text += FContext->CurrTokenString();
    if (FContext->CurrToken() == TToken::toLeftPar) {
      ++Depth;
    } else if (FContext->CurrToken() == TToken::toRightPar) {
      if (--Depth == 0) return;
    }
    ReadNext();
  }
  RaiseSyntaxError(SE::seParensNotClosed);
}

void TAbstractParser::RequireCompiler(TCompilerVersion Minimum) {
  if (ParsingCompiler() < Minimum) RaiseSyntaxError(SE::seCompilerTooOld);
}

void TAbstractParser::RequireCompilerIn(const TCompilerVersionSet& Allowed) {
  if (!Allowed.Contains(ParsingCompiler())) RaiseSyntaxError(SE::seCompilerNotInSet);
}

void TAbstractParser::ReleaseEarly() {
  // The context lets go of the buffer first: a question it forwards
  // afterwards (the form parser still looks symbols up through this
  // parser's context) gets the answer of an empty statement.
  if (FContext != nullptr) FContext->SetStatBuf(nullptr);
  FStatementBuf.reset();
}

}  // namespace korvane
