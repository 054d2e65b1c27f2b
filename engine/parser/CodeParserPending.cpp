// Stand-ins for the grammar routines of the code parser that are not
// written yet. Each reads over its construct without recording anything,
// so that the declarations and bodies of a module can be read through: a
// section ends at the next reserved word that starts another section or a
// routine, a routine heading at its semicolon and directives, a body at the
// end that matches its begin, a statement at its semicolon or at the end of
// its block. They raise no syntax errors of their own, and every loop stops
// at the end of the file.
//
// As the real routines are written, each moves out of this file into the
// file of its group (see CodeParser.h); the reading-over helpers below go
// with the last of them.
#include <string>
#include <vector>

#include "engine/core/Utf16.h"
#include "engine/parser/CodeParser.h"
#include "engine/parser/ParserContext.h"
#include "engine/symbols/Element.h"

namespace korvane {

struct TPendingGrammar {
  static TParserContext& Ctx(TCodeParser& P) { return *P.FContext; }
  static TToken Tok(TCodeParser& P) { return P.FContext->CurrToken(); }
  static bool AtEof(TCodeParser& P) { return Tok(P) == TToken::toEndOfFile; }
  // The reserved word of the current token; sNone for any other token and
  // for the words the parser treats as identifiers (as, in, is, on).
  static TCodeKind Word(TCodeParser& P) {
    if (Tok(P) != TToken::toSymbol) return TCodeKind::sNone;
    const TCodeKind K = P.FContext->CurrKeyword();
    return IsNonOperatorKeyword(K) ? K : TCodeKind::sNone;
  }
  static TToken PeekTok(TCodeParser& P) {
    TToken T = TToken::toNone;
    if (P.FStatementBuf != nullptr) P.FStatementBuf->PeekNext(T);
    return T;
  }
  // Moves on when the last routine consumed its final token.
  static void Advance(TCodeParser& P) {
    if (Ctx(P).ReadNextToken()) P.ReadNext();
    Ctx(P).SetReadNextToken(true);
  }
  static void LeaveCurrent(TCodeParser& P) { Ctx(P).SetReadNextToken(false); }

  // Reads to the token that closes the group the current "(" or "[" opens;
  // the closing token is current.
  static void SkipGroup(TCodeParser& P) {
    std::int32_t Depth = 0;
    do {
      const TToken T = Tok(P);
      if (T == TToken::toLeftPar || T == TToken::toLeftBrack) ++Depth;
      if (T == TToken::toRightPar || T == TToken::toRightBrack) --Depth;
      if (Depth <= 0) return;
      P.ReadNext();
    } while (!AtEof(P));
  }

  // Reads on until a ";" outside parentheses and brackets is current.
  static void SkipToSemicolon(TCodeParser& P) {
    std::int32_t Depth = 0;
    for (;;) {
      P.ReadNext();
      const TToken T = Tok(P);
      if (T == TToken::toEndOfFile) return;
      if (T == TToken::toLeftPar || T == TToken::toLeftBrack) ++Depth;
      if ((T == TToken::toRightPar || T == TToken::toRightBrack) && Depth > 0) --Depth;
      if (T == TToken::toSemicolon && Depth == 0) return;
    }
  }

  // Reads on until a token that ends an expression stands current outside
  // brackets (not consumed).
  static void SkipExpression(TCodeParser& P) {
    std::int32_t Depth = 0;
    for (;;) {
      const TToken T = Tok(P);
      if (T == TToken::toEndOfFile) break;
      if (T == TToken::toLeftPar || T == TToken::toLeftBrack) ++Depth;
      if (T == TToken::toRightPar || T == TToken::toRightBrack) {
        if (Depth == 0) break;
        --Depth;
      }
      if (Depth == 0) {
        if (T == TToken::toSemicolon || T == TToken::toComma) break;
        switch (Word(P)) {
          case TCodeKind::sThen:
          case TCodeKind::sDo:
          case TCodeKind::sOf:
          case TCodeKind::sElse:
          case TCodeKind::sEnd:
          case TCodeKind::sTo:
          case TCodeKind::sDownTo:
          case TCodeKind::sUntil:
          case TCodeKind::sExcept:
          case TCodeKind::sFinally:
            LeaveCurrent(P);
            return;
          default:
            break;
        }
      }
      P.ReadNext();
    }
    LeaveCurrent(P);
  }

  // With begin, case, try, asm or repeat current: reads to the end (or
  // until) that closes it, which is then current.
  static void SkipBlock(TCodeParser& P) {
    std::vector<TCodeKind> Open;
    auto OpenWord = [&](TCodeKind K) {
      if (K == TCodeKind::sAsm) {
        // An asm block holds no nested blocks: it ends at the first end
        // that is no label (@@end: is one, unless a ";" follows it).
        while (!AtEof(P)) {
          P.ReadNext();
          if (Word(P) == TCodeKind::sEnd &&
              (Ctx(P).PrevToken() != TToken::toAt || PeekTok(P) == TToken::toSemicolon))
            return false;
        }
        return false;
      }
      Open.push_back(K);
      return true;
    };
    if (!OpenWord(Word(P))) return;
    while (!Open.empty()) {
      P.ReadNext();
      if (AtEof(P)) return;
      if (Ctx(P).PrevToken() == TToken::toDot) continue;
      switch (Word(P)) {
        case TCodeKind::sBegin:
        case TCodeKind::sCase:
        case TCodeKind::sTry:
        case TCodeKind::sRepeat:
        case TCodeKind::sAsm:
          OpenWord(Word(P));
          break;
        case TCodeKind::sUntil:
          if (Open.back() == TCodeKind::sRepeat) Open.pop_back();
          break;
        case TCodeKind::sEnd:
          while (!Open.empty() && Open.back() == TCodeKind::sRepeat) Open.pop_back();
          if (!Open.empty()) Open.pop_back();
          break;
        default:
          break;
      }
    }
  }

  // A reserved word at the top of a declaration section that starts
  // something else (another section, a routine, a block).
  static bool EndsSection(TCodeKind K, TToken PrevTok, TCodeKind PrevWord,
                          const std::string& PrevText, bool InOwner) {
    switch (K) {
      case TCodeKind::sProcedure:
      case TCodeKind::sFunction:
        // A procedural type: "= procedure", ": function", "reference to".
        return !(PrevTok == TToken::toEquals || PrevTok == TToken::toColon ||
                 (PrevTok == TToken::toSymbol && SameTextAscii(PrevText, "to")));
      case TCodeKind::sType:
        return PrevTok != TToken::toEquals;  // "= type Integer" is a distinct type
      case TCodeKind::sLibrary:
        return PrevTok == TToken::toSemicolon;  // otherwise a hint of a value
      case TCodeKind::sConst:
      case TCodeKind::sVar:
      case TCodeKind::sThreadVar:
      case TCodeKind::sResourceString:
      case TCodeKind::sLabel:
      case TCodeKind::sExports:
      case TCodeKind::sBegin:
      case TCodeKind::sImplementation:
      case TCodeKind::sInitialization:
      case TCodeKind::sFinalization:
      case TCodeKind::sConstructor:
      case TCodeKind::sDestructor:
      case TCodeKind::sClass:
      case TCodeKind::sEnd:
      case TCodeKind::sAsm:
      case TCodeKind::sUses:
      case TCodeKind::sInterface:
      case TCodeKind::sProgram:
      case TCodeKind::sUnit:
      case TCodeKind::sDispInterface:
      case TCodeKind::sObject:
      case TCodeKind::sRecord:
        return true;
      case TCodeKind::sProperty:
        return InOwner;
      default:
        (void)PrevWord;
        return false;
    }
  }

  // Reads over declarations from the token after the current one. A
  // declaration section ends at a reserved word that starts something else
  // outside any class, record or interface body and any bracket (left
  // current, not consumed); with OneDeclaration the reading ends at the
  // first ";" outside them instead (then current).
  static void SkipDeclarations(TCodeParser& P, bool InOwner, bool OneDeclaration) {
    std::int32_t Paren = 0;
    std::int32_t Body = 0;
    std::int32_t Chevron = 0;
    // A class or interface with an ancestor list: whether a body follows
    // is known at the ")" that closes the list.
    bool AncestorsOpen = false;
    std::int32_t AncestorDepth = 0;
    TToken PrevTok = TToken::toNone;
    TCodeKind PrevWord = TCodeKind::sNone;
    std::string PrevText;

    auto OpenBody = [&](TCodeKind K) {
      const TToken Next = PeekTok(P);
      if (Next == TToken::toSemicolon) return;  // a forward declaration
      if (K == TCodeKind::sClass || K == TCodeKind::sInterface || K == TCodeKind::sDispInterface) {
        TToken NT;
        const std::string& NextText = P.FStatementBuf->PeekNext(NT);
        if (K == TCodeKind::sClass && NT == TToken::toSymbol && SameTextAscii(NextText, "of"))
          return;  // a class reference
        if (Next == TToken::toLeftPar) {
          AncestorsOpen = true;
          AncestorDepth = Paren;
          return;
        }
      }
      ++Body;
    };

    P.ReadNext();
    while (!AtEof(P)) {
      const TToken T = Tok(P);
      const TCodeKind K = Word(P);
      if (T == TToken::toLeftPar || T == TToken::toLeftBrack) {
        ++Paren;
      } else if (T == TToken::toRightPar || T == TToken::toRightBrack) {
        if (Paren > 0) --Paren;
        if (AncestorsOpen && Paren == AncestorDepth) {
          AncestorsOpen = false;
          if (PeekTok(P) != TToken::toSemicolon) ++Body;
        }
      } else if (Paren == 0 && T == TToken::toLeftChevron) {
        ++Chevron;
      } else if (Paren == 0 && T == TToken::toRightChevron) {
        if (Chevron > 0) --Chevron;
      } else if (Paren == 0 && T == TToken::toSemicolon) {
        Chevron = 0;
        if (OneDeclaration && Body == 0) return;
      } else if (Paren == 0 && K != TCodeKind::sNone) {
        const bool AfterDefiner = PrevTok == TToken::toEquals || PrevWord == TCodeKind::sPacked;
        const bool IsBodyWord = K == TCodeKind::sClass || K == TCodeKind::sInterface ||
                                K == TCodeKind::sDispInterface || K == TCodeKind::sObject ||
                                K == TCodeKind::sRecord;
        if (Chevron > 0) {
          // Generic constraints (class, record, constructor).
        } else if (IsBodyWord &&
                   (AfterDefiner || (K == TCodeKind::sRecord &&
                                     (PrevTok == TToken::toColon || PrevWord == TCodeKind::sOf)))) {
          OpenBody(K);
        } else if (K == TCodeKind::sObject && PrevWord == TCodeKind::sOf) {
          // "procedure of object"
        } else if (Body > 0) {
          if (K == TCodeKind::sEnd) --Body;
        } else if (!OneDeclaration && EndsSection(K, PrevTok, PrevWord, PrevText, InOwner)) {
          LeaveCurrent(P);
          return;
        }
      } else if (Paren == 0 && Body == 0 && InOwner && !OneDeclaration && T == TToken::toSymbol &&
                 PrevTok == TToken::toSemicolon) {
        // Inside a class or record the visibility words end a section.
        switch (GetDirectiveKind(Ctx(P).CurrTokenString())) {
          case TCodeKind::sPrivate:
          case TCodeKind::sProtected:
          case TCodeKind::sPublic:
          case TCodeKind::sPublished:
          case TCodeKind::sAutomated:
          case TCodeKind::sStrict:
            LeaveCurrent(P);
            return;
          default:
            break;
        }
      }
      PrevTok = T;
      PrevWord = K;
      PrevText = Ctx(P).CurrTokenString();
      P.ReadNext();
    }
    LeaveCurrent(P);
  }

  // A routine heading from its keyword to the ";" that ends it (current).
  static void SkipHeading(TCodeParser& P) {
    std::int32_t Paren = 0;
    std::int32_t Chevron = 0;
    for (;;) {
      P.ReadNext();
      const TToken T = Tok(P);
      if (T == TToken::toEndOfFile) return;
      if (T == TToken::toLeftPar || T == TToken::toLeftBrack) ++Paren;
      if ((T == TToken::toRightPar || T == TToken::toRightBrack) && Paren > 0) --Paren;
      if (Paren == 0 && T == TToken::toLeftChevron) ++Chevron;
      if (Paren == 0 && T == TToken::toRightChevron && Chevron > 0) --Chevron;
      if (T == TToken::toSemicolon && Paren == 0 && Chevron == 0) return;
    }
  }

  // The directives after a heading's ";" (overload; stdcall; external 'x'
  // name 'y'; ...). NoBody becomes true for forward and external. The
  // first token after them is left current.
  static void SkipDirectives(TCodeParser& P, bool& NoBody) {
    for (;;) {
      P.ReadNext();
      const TToken T = Tok(P);
      if (T == TToken::toSemicolon) continue;
      if (T == TToken::toLeftBrack) {  // an attribute
        SkipGroup(P);
        continue;
      }
      if (T != TToken::toSymbol) break;
      const TCodeKind K = Ctx(P).CurrKeyword();
      const std::string& Text = Ctx(P).CurrTokenString();
      const bool DirectiveLike = K == TCodeKind::sInline || K == TCodeKind::sLibrary ||
                                 (K == TCodeKind::sNone && IsDirective(Text));
      if (!DirectiveLike) break;
      if (SameTextAscii(Text, "forward") || SameTextAscii(Text, "external")) NoBody = true;
      SkipToSemicolon(P);
      if (AtEof(P)) break;
    }
    LeaveCurrent(P);
  }

  // A routine from its keyword: heading, directives, local declarations,
  // nested routines and body. Afterwards the routine's last token is
  // current (ReadNextToken true), or, when no body could follow, the token
  // after the heading is left current.
  static void SkipRoutine(TCodeParser& P, bool NoBody) {
    SkipHeading(P);
    if (AtEof(P)) return;
    SkipDirectives(P, NoBody);
    if (NoBody) return;
    for (;;) {
      Advance(P);
      if (AtEof(P)) {
        LeaveCurrent(P);
        return;
      }
      switch (Word(P)) {
        case TCodeKind::sVar:
        case TCodeKind::sConst:
        case TCodeKind::sType:
        case TCodeKind::sLabel:
        case TCodeKind::sResourceString:
        case TCodeKind::sThreadVar:
          SkipDeclarations(P, false, false);
          break;
        case TCodeKind::sProcedure:
        case TCodeKind::sFunction:
        case TCodeKind::sConstructor:
        case TCodeKind::sDestructor:
          SkipRoutine(P, false);
          break;
        case TCodeKind::sBegin:
        case TCodeKind::sAsm:
          SkipBlock(P);
          if (PeekTok(P) == TToken::toSemicolon) P.ReadNext();
          Ctx(P).SetReadNextToken(true);
          return;
        case TCodeKind::sNone:
          Ctx(P).SetReadNextToken(true);  // a stray token: read over it
          break;
        default:
          LeaveCurrent(P);  // something that is no part of the routine
          return;
      }
    }
  }

  // One statement; false when the enclosing block ends.
  static bool SkipStatement(TCodeParser& P, TLoc& EndLoc) {
    EndLoc = UndefinedLoc;
    Ctx(P).NewStatement(TMajorCodeType::ctCode);
    Advance(P);
    for (;;) {
      if (AtEof(P)) {
        LeaveCurrent(P);
        return false;
      }
      if (Ctx(P).PrevToken() != TToken::toDot) {
        switch (Word(P)) {
          case TCodeKind::sBegin:
          case TCodeKind::sCase:
          case TCodeKind::sTry:
          case TCodeKind::sAsm:
          case TCodeKind::sRepeat:
            SkipBlock(P);
            break;
          case TCodeKind::sEnd:
            EndLoc = P.Location();
            return false;
          case TCodeKind::sUntil:
          case TCodeKind::sExcept:
          case TCodeKind::sFinally:
            return false;
          case TCodeKind::sFinalization:
          case TCodeKind::sInitialization:
          case TCodeKind::sImplementation:
            LeaveCurrent(P);
            return false;
          default:
            break;
        }
      }
      if (Tok(P) == TToken::toSemicolon) return true;
      P.ReadNext();
    }
  }

  // A body of a class, object, record or interface whose first token is
  // current: read to its end; the token after it is left current.
  static void SkipBody(TCodeParser& P) {
    std::int32_t Depth = 1;
    while (!AtEof(P)) {
      const TCodeKind K = Word(P);
      const TToken Prev = Ctx(P).PrevToken();
      if ((K == TCodeKind::sRecord && (Prev == TToken::toColon || Prev == TToken::toEquals ||
                                       Ctx(P).PrevKeyword() == TCodeKind::sOf)) ||
          ((K == TCodeKind::sClass || K == TCodeKind::sInterface || K == TCodeKind::sObject) &&
           Prev == TToken::toEquals && PeekTok(P) != TToken::toSemicolon))
        ++Depth;
      if (K == TCodeKind::sEnd && --Depth == 0) {
        P.ReadNext();
        break;
      }
      P.ReadNext();
    }
    LeaveCurrent(P);
  }
};

using G = TPendingGrammar;

// --- The form file ----------------------------------------------------------------

void TCodeParser::ParseFormFile(std::stringstream& /*ASource*/, TModIndex /*AModIndex*/) {
  // The form-file parser is not written yet: the form file is not read.
}

// --- Declaration sections -------------------------------------------------------

void TCodeParser::AssignTypeToPendingIds(TAbsTypedElement* /*Typ*/) {}
void TCodeParser::SetPendingIdsKind(TPascalKindOfType /*Kind*/) {}
void TCodeParser::SetPendingIdsEndLine() {}
void TCodeParser::ParseConstSection(TPascalType* Owner) {
  G::SkipDeclarations(*this, Owner != nullptr, false);
}
void TCodeParser::ParseConstDeclaration(TPascalType* /*Owner*/, bool /*IsInline*/) {
  G::SkipDeclarations(*this, false, true);
}
void TCodeParser::ParseConstValue(TPascalConstant* /*Constant*/, TAbsTypedElement* /*ExpectedType*/,
                                  bool /*HintsAllowed*/, bool /*StopAtColon*/,
                                  bool /*StopAtComma*/) {
  G::SkipExpression(*this);
}
void TCodeParser::ParseVarSection() { G::SkipDeclarations(*this, false, false); }
TPascalVariable* TCodeParser::ParseVariableGroup() {
  G::SkipDeclarations(*this, false, true);
  return nullptr;
}
void TCodeParser::ParseAbsolute() {
  ReadNext();
  G::LeaveCurrent(*this);
}
void TCodeParser::ParseHintDirectives(TAbsElement* /*Elem*/) {
  // The hint words are read over (their directives are not recorded yet).
  TParserContext& C = *FContext;
  while (C.CurrToken() == TToken::toSymbol) {
    const std::string& Text = C.CurrTokenString();
    const bool Deprecated = SameTextAscii(Text, "deprecated");
    if (!(Deprecated || SameTextAscii(Text, "experimental") || SameTextAscii(Text, "platform") ||
          SameTextAscii(Text, "library") || SameTextAscii(Text, "final") ||
          SameTextAscii(Text, "local") || SameTextAscii(Text, "varargs")))
      break;
    ReadNext();
    if (Deprecated &&
        (C.CurrToken() == TToken::toAnsiString || C.CurrToken() == TToken::toUnicodeString))
      ReadNext();
  }
}
void TCodeParser::ParseLabelSection() { G::SkipDeclarations(*this, false, false); }
void TCodeParser::ParseExportsClause() { G::SkipDeclarations(*this, false, false); }
void TCodeParser::ParseTypeSection(TPascalType* Owner) {
  G::SkipDeclarations(*this, Owner != nullptr, false);
}
void TCodeParser::ParseTypeDeclaration(TPascalType* /*Owner*/) {
  G::SkipDeclarations(*this, false, true);
}

// --- Type specifications and generics -----------------------------------------------

TAbsTypedElement* TCodeParser::ParseTypeSpec(TAbsBaseElement* /*Elem*/, bool /*Flag*/) {
  ReadNext();
  G::SkipExpression(*this);
  return nullptr;
}
TPascalType* TCodeParser::ParseTypeReference(TPascalKindOfType /*Kind*/, bool /*IsForward*/) {
  ReadNext();
  return nullptr;
}
void TCodeParser::ParseEnumType(TAbsBaseElement* /*Owner*/) {
  G::SkipGroup(*this);
  ReadNext();
  G::LeaveCurrent(*this);
}
void TCodeParser::ParseSetType() { G::SkipExpression(*this); }
void TCodeParser::ParseFileType() { G::SkipExpression(*this); }
TPascalType* TCodeParser::ParseStringType(bool /*InResult*/) {
  G::SkipExpression(*this);
  return nullptr;
}
void TCodeParser::ParseArrayType(bool /*IsParamType*/) { G::SkipExpression(*this); }
void TCodeParser::ParseProceduralType(bool /*IsFunction*/) { G::SkipExpression(*this); }
void TCodeParser::ParseTypeOf() { G::SkipExpression(*this); }
std::int32_t TCodeParser::ParseGenericParams(TAbsBaseElement* /*Elem*/) {
  while (!G::AtEof(*this) && FContext->CurrToken() != TToken::toRightChevron) ReadNext();
  return 0;
}
void TCodeParser::ParseGenericArgs(TAbsBaseElement*& /*Elem*/) {
  while (!G::AtEof(*this) && FContext->CurrToken() != TToken::toRightChevron) ReadNext();
}

// --- Class, object, record and interface bodies -------------------------------------

void TCodeParser::ParseClassBody(TPascalType* /*Typ*/) { G::SkipBody(*this); }
void TCodeParser::ParseObjectType(TPascalType* /*Typ*/) { G::SkipBody(*this); }
void TCodeParser::ParseRecordType(TPascalType* /*Typ*/) { G::SkipBody(*this); }
void TCodeParser::ParseInterfaceType(TPascalType* /*Typ*/, bool /*IsDispInterface*/) {
  G::SkipBody(*this);
}
void TCodeParser::ParseAncestorList(bool /*AllowInterfaces*/, TPascalType* /*Typ*/) {
  G::SkipGroup(*this);
}
void TCodeParser::ParseFieldList(bool /*IsClass*/, TPascalType* /*Typ*/, bool /*IsClassData*/) {
  G::SkipToSemicolon(*this);
}
void TCodeParser::ParseVariantPart(TPascalType* /*Typ*/) { G::SkipExpression(*this); }
bool TCodeParser::ParseVariantBranch(TPascalType* /*Typ*/) { return false; }
bool TCodeParser::ParseVariantFields(TPascalType* /*Typ*/, std::int16_t /*BranchIndex*/) {
  return false;
}
bool TCodeParser::ScanVariantFieldRest() { return false; }
void TCodeParser::AddMethodResolution(TPascalType* /*Typ*/, std::string_view /*InterfaceName*/,
                                      std::string_view /*MethodName*/,
                                      std::string_view /*ImplementingName*/, bool /*IsFunction*/) {}
void TCodeParser::ApplyMethodResolutions(TPascalType* /*Typ*/) {}

// --- Member headings, directives and properties ---------------------------------------

void TCodeParser::AddDirective(TAbsElement* Elem, TDirective Directive) {
  if (Elem != nullptr) Elem->IncludeDirective(Directive);
}
void TCodeParser::ParseMemberHeading(TPascalIdKind /*MemberKind*/, TPascalType* /*OwnerType*/) {
  bool NoBody = true;
  G::SkipHeading(*this);
  if (!G::AtEof(*this)) G::SkipDirectives(*this, NoBody);
}
TAbsSubprog* TCodeParser::CreateMemberSubprog(TPascalIdKind /*MemberKind*/,
                                              std::string_view /*Name*/, TLoc /*Loc*/,
                                              TPascalType* /*OwnerType*/) {
  return nullptr;
}
void TCodeParser::ParseMethodResolution(TPascalIdKind /*MemberKind*/, TPascalType* /*OwnerType*/) {
  G::SkipToSemicolon(*this);
}
void TCodeParser::ParseProperty(TPascalKindOfType /*OwnerKind*/, TPascalType* /*OwnerType*/) {
  G::SkipToSemicolon(*this);
}
void TCodeParser::ParseDefaultSpecifier(TPascalProperty* /*Prop*/) { G::LeaveCurrent(*this); }

// --- Subprograms, parameters and bodies -------------------------------------------------

void TCodeParser::ParseSubprogram(TPascalIdKind /*Kind*/, bool /*IsLocal*/) {
  G::SkipRoutine(*this, false);
}
void TCodeParser::ParseInterfaceRoutine(TPascalIdKind /*Kind*/) { G::SkipRoutine(*this, true); }
TAbsSubprog* TCodeParser::FindImplementationTarget(TPascalIdKind /*Kind*/) { return nullptr; }
void TCodeParser::ParseExternalClause(TAbsSubprog* /*Sub*/) { G::SkipToSemicolon(*this); }
void TCodeParser::ParseAsmBody(TAbsSubprog* /*Sub*/, TLoc /*Loc*/) { G::SkipBlock(*this); }
void TCodeParser::SkipAsmBlock() { G::SkipBlock(*this); }
void TCodeParser::ParseInlineCodeBody(TAbsSubprog* /*Sub*/, TLoc /*Loc*/) { SkipInlineCode(); }
void TCodeParser::SkipInlineCode() {
  ReadNext();
  if (FContext->CurrToken() == TToken::toLeftPar) G::SkipGroup(*this);
}
void TCodeParser::ParseSubprogramBody(TAbsSubprog* /*Sub*/, TLoc /*Loc*/) { G::SkipBlock(*this); }
void TCodeParser::ParseParameterList(TAbsSubprog* /*Sub*/, bool /*Unresolved*/) {
  G::SkipGroup(*this);
}
void TCodeParser::ParseParameterGroup(TAbsSubprog* /*Sub*/, bool /*Unresolved*/,
                                      TElementFlags /*Mode*/) {}
void TCodeParser::ParseParameterType() { ReadNext(); }
void TCodeParser::MarkUntypedParams(TElementFlags /*Mode*/) {}
void TCodeParser::ParseResultType(TAbsSubprog* /*Fn*/) { ReadNext(); }
bool TCodeParser::IsOverloadedSub(TAbsSubprog* /*Sub*/) const { return false; }
void TCodeParser::CollectUnimplementedOverloads(TAbsSubprog* /*Sub*/,
                                                std::vector<TAbsSubprog*>& /*List*/) const {}
TAbsSubprog* TCodeParser::FindOverloadImplementation(TAbsSubprog* /*Template*/) { return nullptr; }
void TCodeParser::ParseAnonymousMethod(bool /*IsFunction*/) {
  // The heading up to its body, then the body.
  while (!G::AtEof(*this) && G::Word(*this) != TCodeKind::sBegin) ReadNext();
  G::SkipBlock(*this);
}

// --- Statements and control structures ---------------------------------------------------

bool TCodeParser::ParseStatement(TLoc& EndLoc) { return G::SkipStatement(*this, EndLoc); }
void TCodeParser::ParseIfStatement() { G::SkipExpression(*this); }
void TCodeParser::ParseCaseStatement() { G::SkipBlock(*this); }
bool TCodeParser::ParseCaseBranch(TCaseBranchState& /*Branch*/) { return false; }
void TCodeParser::StartCaseLabel(TCaseBranchState& /*Branch*/) {}
void TCodeParser::ParseForStatement() { G::SkipExpression(*this); }
void TCodeParser::ParseWhileStatement() { G::SkipExpression(*this); }
void TCodeParser::ParseRepeatStatement() { G::SkipBlock(*this); }
void TCodeParser::ParseTryStatement() { G::SkipBlock(*this); }
void TCodeParser::ParseOnHandler(TTryStructure* /*Try*/) {}
void TCodeParser::CreateExceptionHandler(TTryStructure* /*Try*/, std::string_view /*Name*/,
                                         bool /*CatchesAll*/) {}
void TCodeParser::ParseGotoTarget() { ReadNext(); }
void TCodeParser::CloseLastRaise() {}

// --- Expressions, designators and identifier references ----------------------------------

TAbsBaseElement* TCodeParser::ParseDesignator(const TPascalIdKindSet& /*Kinds*/,
                                              TAbsTypedElement* /*ExpectedType*/,
                                              TAbsBaseElement* /*Owner*/,
                                              std::int32_t /*ParamIndex*/,
                                              TAbsSubprog* /*Callee*/) {
  return nullptr;
}
TAbsBaseElement* TCodeParser::ResolveDesignatorSymbol(bool /*AsAssignTarget*/,
                                                      std::int32_t /*GenericCount*/) {
  return nullptr;
}
bool TCodeParser::DetectUnitQualifier(TModIndex& ModIndex) {
  ModIndex = -1;
  return false;
}
TModIndex TCodeParser::UnitQualifierToModIndex(std::string_view /*Name*/) { return -1; }
bool TCodeParser::UnitNameMatches(std::string_view UnitName, std::string_view Name) const {
  return SameTextAscii(UnitName, Name);
}
void TCodeParser::ParseExpression(std::int32_t /*Mode*/, TAbsSubprog* /*Callee*/,
                                  TAbsBaseElement* /*Owner*/, std::int32_t /*ParamIndex*/) {
  G::SkipExpression(*this);
}
bool TCodeParser::ParseAttribute() {
  G::SkipGroup(*this);
  return false;
}
void TCodeParser::UpdateWithStack(TAbsBaseElement* /*Item*/, TAbsTypedElement* /*Typ*/,
                                  bool /*Typecasted*/) {}
void TCodeParser::RegisterFreeCall(TAbsBaseElement* /*Elem*/) {}
void TCodeParser::RegisterSetReference(TAbsBaseElement* /*Elem*/) {}
void TCodeParser::RecordBoolCompare() {}
void TCodeParser::CheckZeroInitLiteral() {}
void TCodeParser::CheckZeroInitFalse() {}
void TCodeParser::CheckZeroInitUnassigned() {}

// --- Calls and overloaded calls -------------------------------------------------------

TAbsSubprog* TCodeParser::ParseCall(TAbsSubprog* Sub) {
  if (G::PeekTok(*this) == TToken::toLeftPar) {
    ReadNext();
    G::SkipGroup(*this);
  }
  return Sub;
}
void TCodeParser::ParseCallArguments(TAbsSubprog* /*Sub*/) {}
void TCodeParser::AddOverloadLiteralParam(TToken /*TokenKind*/, std::int32_t /*ParamIndex*/) {}
void TCodeParser::AddOverloadIdentifierParam(TAbsBaseElement* /*Elem*/, std::int32_t /*ParamIndex*/,
                                             TPascalType* /*ResultType*/) {}
TAbsSubprog* TCodeParser::ResolveOverloadedCall() { return nullptr; }
void TCodeParser::ApplyResolvedOverload(TAbsSubprog* /*Sub*/, TOverloadCall* /*Call*/) {}
void TCodeParser::AdjustArgumentReference(TAbsSubprog* /*Sub*/, TPascalParameter* /*Param*/,
                                          TAbsBaseElement* /*Elem*/, std::int32_t /*ParamIndex*/) {}
std::int32_t TCodeParser::CountCandidates(const std::vector<TAbsSubprog*>& Candidates) const {
  std::int32_t N = 0;
  for (const TAbsSubprog* S : Candidates)
    if (S != nullptr) ++N;
  return N;
}
void TCodeParser::DropByVarParams(std::vector<TAbsSubprog*>& /*Candidates*/,
                                  const TOverloadCall& /*Call*/) {}
void TCodeParser::DropByLiteralKinds(std::vector<TAbsSubprog*>& /*Candidates*/,
                                     const TOverloadCall& /*Call*/) {}
TAbsSubprog* TCodeParser::PickByTypeKinds(std::vector<TAbsSubprog*>& /*Candidates*/,
                                          const TOverloadCall& /*Call*/) {
  return nullptr;
}

}  // namespace korvane
