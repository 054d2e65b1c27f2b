#pragma once
// Small helpers shared by the declaration-section and the type-specification
// parsers of TCodeParser (CodeParserDecls.cpp, CodeParserTypes.cpp): token
// tests, a designator call that always moves on, the visibility words of a
// nested section and the hint words.
//
// A routine of these parsers ends in one of the two states of the token
// hand-off (AbstractParser.h): its last token consumed, or the current
// token left for whatever follows. The routines that other groups write are
// treated the same way; a designator always leaves the token after it
// current.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/parser/CodeParser.h"
#include "engine/parser/ParserContext.h"
#include "engine/symbols/ElementFlags.h"
#include "engine/symbols/SrcLoc.h"

namespace korvane {

class TAbsElement;
class TAbsBaseElement;
class TAbsTypedElement;
class TPascalType;

struct TDeclParsing {
  static TToken Tok(TCodeParser& P) { return P.FContext->CurrToken(); }
  static bool AtEof(TCodeParser& P) { return Tok(P) == TToken::toEndOfFile; }
  static const std::string& Text(TCodeParser& P) { return P.FContext->CurrTokenString(); }

  // The reserved word of the current token; sNone for any other token and
  // for as, in, is and on (which the parser reads as identifiers).
  static TCodeKind Word(TCodeParser& P);
  // The current token is an identifier (no reserved word).
  static bool IsIdentifier(TCodeParser& P) {
    return Tok(P) == TToken::toSymbol && Word(P) == TCodeKind::sNone;
  }
  static bool IsReserved(TCodeParser& P) {
    return Tok(P) == TToken::toSymbol && Word(P) != TCodeKind::sNone;
  }
  // The directive code of the current identifier (sNone for reserved words
  // and other tokens).
  static TCodeKind Directive(TCodeParser& P);
  static bool IsStringLiteral(TToken T) {
    return T == TToken::toAnsiString || T == TToken::toUnicodeString;
  }
  // / * + - < > = .. @ . ^ (the tokens a value or a bound may hold).
  static bool IsOperatorToken(TToken T);

  // The next token (and its text) without moving.
  static TToken PeekTok(TCodeParser& P, std::string* TextOut = nullptr);
  static TCodeKind PeekWord(TCodeParser& P);

  // Parses a designator from the current identifier; afterwards the token
  // after it is current (ReadNextToken false). Kinds empty: any kind.
  static TAbsBaseElement* Designator(TCodeParser& P, const TPascalIdKindSet& Kinds,
                                     TAbsTypedElement* ExpectedType = nullptr);
  // An attribute in brackets ("[" current); afterwards the token after it
  // is the one to handle.
  static void Attribute(TCodeParser& P);

  // Inside a class, object or record: a visibility word (automated,
  // private, protected, public, published, strict private, strict
  // protected) sets the member scope and answers true; the word is left
  // current for the body. seStrictWithoutVisibility for strict followed by
  // another word.
  static bool TakeVisibility(TCodeParser& P);

  // The hint directive a word stands for (deprecated, experimental, final,
  // library, local, platform, varargs); false for any other word.
  static bool HintDirective(std::string_view Word, TDirective& D);
  // Adds D to every pending element.
  static void AddDirectiveToPending(TCodeParser& P, TDirective D);
  // Reads over a string literal or an identifier that follows deprecated.
  static void PassDeprecatedMessage(TCodeParser& P);

  // The kinds of a plain read.
  static const TKindSet& ReadKinds();

  // The string type of the run's compiler (string without length).
  static TPascalType* DefaultStringType();
};

}  // namespace korvane
