// Declaration sections: constants and resource strings, variables and
// thread variables (also the groups of inline variables), labels, exports
// clauses and type sections with their type declarations, the hint
// directives after a declaration, and the scanner of constant values.
//
// The elements a declaration declares are the context's pending
// identifiers while it is parsed: the type specification that follows
// gives them their kind and type, and the expression recorder files the
// recorded values under them.
#include <string>
#include <vector>

#include "engine/core/Guid.h"
#include "engine/core/ScopedValue.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/parser/CodeParser.h"
#include "engine/parser/CodeParserDeclHelpers.h"
#include "engine/parser/CodeParserMembersSupport.h"
#include "engine/parser/ObjectHandler.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/ParserRun.h"
#include "engine/parser/RefRegistrator.h"
#include "engine/parser/SymbolFinder.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/JumpLabel.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using D = TDeclParsing;
using KT = TPascalKindOfType;
using EF = TElementFlags;
using CV = TCompilerVersion;
using SE = TSyntaxError;


// The kinds whose base type a type given later sets (arrays, chars,
// typed files, pointers, sets).
bool TakesBaseType(KT K) {
  switch (K) {
    case KT::ktArrayStat:
    case KT::ktArrayDyn:
    case KT::ktAnsiChar:
    case KT::ktWideChar:
    case KT::ktFileTyped:
    case KT::ktPAnsiChar:
    case KT::ktPWideChar:
    case KT::ktPointer:
    case KT::ktSet:
      return true;
    default:
      return false;
  }
}

// The kinds whose base kind a later kind sets.
bool TakesBaseKind(KT K) {
  // Unlike TakesBaseType, the two char kinds are missing here: a bare kind that arrives later
  // leaves a char's base kind alone, while a full type sets both its base type and its base kind.
  switch (K) {
    case KT::ktArrayStat:
    case KT::ktArrayDyn:
    case KT::ktFileTyped:
    case KT::ktPAnsiChar:
    case KT::ktPWideChar:
    case KT::ktPointer:
    case KT::ktSet:
      return true;
    default:
      return false;
  }
}

// A type that no source declares and that is no predefined type (a
// placeholder for a name not resolved yet).
bool IsUndeclaredType(const TPascalType* T) {
  // A null type answers false, so in SetPendingIdsKind an element with no type at all still counts
  // as open and takes the kind.
  return T != nullptr && !T->Declared() && !T->PreDefined();
}

const TPascalIdKindSet& FunctionOrProcedureKinds() {
  static const TPascalIdKindSet K{TPascalIdKind::ikFunc, TPascalIdKind::ikProc};
  return K;
}

const TPascalIdKindSet& AbsoluteTargetKinds() {
  static const TPascalIdKindSet K{TPascalIdKind::ikParam, TPascalIdKind::ikVar,
                                  TPascalIdKind::ikClassField, TPascalIdKind::ikRecordField};
  return K;
}

// The directive words of an exports item.
bool IsExportsDirective(TCodeKind K) {
  return K == TCodeKind::sIndex || K == TCodeKind::sName || K == TCodeKind::sResident ||
         K == TCodeKind::sDelayed;
}

// The name of a type without its generic part, lower case (the search key
// text of a generic declaration).
std::string LowerName(std::string_view S) { return AsciiLowerCase(S); }

// A const or type section that ends at "threadvar": the context marked the
// thread variables when it read the word, above the section's own mark, so
// taking the section's mark away took that one too; it is put back.
void KeepThreadVarMark(TParserContext& C) {
  // The test for an existing mark keeps a second one from being pushed, so the single pop at the
  // end of ParseVarSection is enough to take it away again.
  if (C.CurrKeyword() == TCodeKind::sThreadVar &&
      !C.InMinorDeclType(TMinorDeclType::dtThreadVarDeclaration))
    C.PushMinorDeclType(TMinorDeclType::dtThreadVarDeclaration);
}

}  // namespace


// --- Helpers ------------------------------------------------------------------------

TCodeKind TDeclParsing::Word(TCodeParser& P) {
  if (Tok(P) != TToken::toSymbol) return TCodeKind::sNone;
  // The operator words come out as sNone here, so a caller that must see the word in, such as
  // ParseVarSection, has to ask the context's CurrKeyword itself.
  const TCodeKind K = P.FContext->CurrKeyword();
  return IsNonOperatorKeyword(K) ? K : TCodeKind::sNone;
}

// Reserved words are filtered out first, so library, which is one, is never reported here;
// ParseConstValue handles it among the reserved words.
TCodeKind TDeclParsing::Directive(TCodeParser& P) {
  if (!IsIdentifier(P)) return TCodeKind::sNone;
  return GetDirectiveKind(Text(P));
}

bool TDeclParsing::IsOperatorToken(TToken T) {
  if (IsBinaryOperatorToken(T)) return true;
  switch (T) {
    case TToken::toEquals:
    case TToken::toDoubleDot:
    case TToken::toAt:
    case TToken::toDot:
    case TToken::toCaret:
      return true;
    default:
      return false;
  }
}

// Without a statement buffer the answer is toNone and TextOut keeps what the caller put in it, so
// callers pass an initialised string.
TToken TDeclParsing::PeekTok(TCodeParser& P, std::string* TextOut) {
  TToken T = TToken::toNone;
  if (P.FStatementBuf == nullptr) return T;
  const std::string& S = P.FStatementBuf->PeekNext(T);
  if (TextOut != nullptr) *TextOut = S;
  return T;
}

// sNone means an identifier, an operator word or no word at all. A caller that needs to know that
// a name follows must also check PeekTok for toSymbol, as PassDeprecatedMessage does.
TCodeKind TDeclParsing::PeekWord(TCodeParser& P) {
  if (P.FStatementBuf == nullptr) return TCodeKind::sNone;
  TToken T = TToken::toNone;
  TCodeKind K = TCodeKind::sNone;
  P.FStatementBuf->PeekNextKeywordToken(T, K);
  if (T != TToken::toSymbol || !IsNonOperatorKeyword(K)) return TCodeKind::sNone;
  return K;
}

// The loops that call this go straight on to their next step without reading, so progress has to
// be guaranteed here: a name that stayed current would be handled again and again. At the end of
// the file nothing more is read, and the callers meet that token themselves.
TAbsBaseElement* TDeclParsing::Designator(TCodeParser& P, const TPascalIdKindSet& Kinds,
                                          TAbsTypedElement* ExpectedType) {
  const TCodeParser::TTokenMark Before = P.Mark();
  TAbsBaseElement* R = P.ParseDesignator(Kinds, ExpectedType, nullptr, -1, nullptr);
  // A designator always moves on; one that stayed leaves its name read.
  if (!P.Moved(Before) && !AtEof(P)) {
    P.NoteStall();
    P.ReadNext();
  }
  P.Leave();
  return R;
}

void TDeclParsing::Attribute(TCodeParser& P) {
  const TCodeParser::TTokenMark Before = P.Mark();
  P.ParseAttribute();
  // Must be worked out before anything else is read, because it compares the position with the
  // mark taken before the call.
  const bool Stalled = !P.Moved(Before);
  if (Stalled) P.NoteStall();
  // A closing bracket is the attribute's own last token and counts as used. A stalled token is
  // treated the same way, so that the caller's loop moves past it; any other token belongs to what
  // follows the attribute.
  if (Tok(P) == TToken::toRightBrack || Stalled)
    P.Consume();
  else
    P.Leave();
}

bool TDeclParsing::TakeVisibility(TCodeParser& P) {
  if (!IsIdentifier(P)) return false;
  const std::string& S = Text(P);
  EF Scope = members::VisibilityOfWord(S);
  if (Scope == EF::efNone) {
    // Before D8NET strict is an ordinary identifier, so false lets the caller declare a member of
    // that name.
    if (!SameTextAscii(S, "strict") || ParsingCompiler() < CV::D8NET) return false;
    std::string Next;
    // The second word is only peeked at. On success strict itself is still current, so the body
    // can read both words again.
    PeekTok(P, &Next);
    Scope = members::StrictVisibilityOfWord(Next);
    if (Scope == EF::efNone) {
      // Reading on first places the error at the word after strict, not at strict itself.
      P.ReadNext();
      P.RaiseSyntaxError(SE::seStrictWithoutVisibility);
    }
  }
  // This scope stays in force after the section ends: ParseConstDeclaration and
  // ParseTypeDeclaration copy it into each nested constant or type they file.
  P.FStructScope = Scope;
  return true;
}

// Compares without regard to case and leaves Dir untouched when the answer is false. No compiler
// version is checked here; ParseVariableGroup and ParseHintDirectives ask for D6 or later before
// they call.
bool TDeclParsing::HintDirective(std::string_view W, TDirective& Dir) {
  if (SameTextAscii(W, "deprecated")) {
    Dir = TDirective::pdDeprecated;
  } else if (SameTextAscii(W, "experimental")) {
    Dir = TDirective::pdExperimental;
  } else if (SameTextAscii(W, "final")) {
    Dir = TDirective::pdFinal;
  } else if (SameTextAscii(W, "library")) {
    Dir = TDirective::pdLibrary;
  } else if (SameTextAscii(W, "local")) {
    Dir = TDirective::pdLocal;
  } else if (SameTextAscii(W, "platform")) {
    Dir = TDirective::pdPlatform;
  } else if (SameTextAscii(W, "varargs")) {
    Dir = TDirective::pdVarargs;
  } else {
    return false;
  }
  return true;
}

void TDeclParsing::AddDirectiveToPending(TCodeParser& P, TDirective Dir) {
  for (void* E : P.FContext->PendingIds())
    if (E != nullptr) static_cast<TAbsElement*>(E)->IncludeDirective(Dir);
}

// Called with deprecated current, and ends on the last token that belongs to the hint, so the
// caller reads on once in either case. For "deprecated 'use B';" the literal becomes current and
// the caller's read reaches the semicolon; for "deprecated;" nothing moves here. A reserved word
// after deprecated is not taken as a message.
void TDeclParsing::PassDeprecatedMessage(TCodeParser& P) {
  const TToken Next = PeekTok(P);
  if (IsStringLiteral(Next)) {
    P.ReadNext();
  } else if (Next == TToken::toSymbol && PeekWord(P) == TCodeKind::sNone) {
    P.ReadNext();
  }
}

const TKindSet& TDeclParsing::ReadKinds() {
  static const TKindSet K = [] {
    TKindSet S;
    S.Include(TKindType::kfRead);
    return S;
  }();
  return K;
}

// The comparisons rely on the order of the compiler versions: up to D1 a short string, from there
// to just before D2009Win an Ansi string, then a Unicode string. ParseConstValue uses the same
// D2009Win border for string literals.
TPascalType* TDeclParsing::DefaultStringType() {
  const TPredefinedDecls& Predef = RunPredefined();
  const CV C = ParsingCompiler();
  if (C <= CV::D1) return Predef.PredefinedShortString;
  if (C < CV::D2009Win) return Predef.PredefinedAnsiString;
  return Predef.PredefinedUnicodeString;
}

// --- Pending identifiers ----------------------------------------------------------------

void TCodeParser::AssignTypeToPendingIds(TAbsTypedElement* Typ) {
  TPascalType* T = AsType(Typ);
  // An element that is no type, or null, changes nothing, so the pending elements stay open for a
  // later call.
  if (T == nullptr) return;
  TParserContext& C = *FContext;
  for (void* P : C.PendingIds()) {
    TAbsTypedElement* E = AsTyped(static_cast<TAbsElement*>(P));
    // A type that is itself pending is skipped, otherwise it would become its own type or base
    // type.
    if (E == nullptr || E == T) continue;
    // The element already knows its own shape, so the new type describes what it holds. For "A:
    // array of Integer" A is already ktArrayDyn: Integer becomes the base type, and the kind of A
    // stays.
    if (TakesBaseType(E->PasTypeKind())) {
      E->SetBaseType(T);
      E->SetBaseTypeKind(T->PasTypeKind());
    } else if (E->PasType() == nullptr && E->PasTypeKind() == KT::ktUnknown) {
      // The plain case, such as "X: TFoo": X takes the type and its kind, and also the type's base
      // data, so a variable of a named array type knows its element type without a detour through
      // that name. Elements that already have another kind or a type are left as they are.
      E->SetPasType(T);
      E->SetPasTypeKind(T->PasTypeKind());
      E->SetBaseType(T->BaseType());
      E->SetBaseTypeKind(T->BaseTypeKind());
      if (TPascalType* ET = AsType(E)) ET->SetDefaultProperty(T->DefaultProperty());
    }
  }
  // A type of another module named in a type declaration: a declaration of
  // the same name later in this module takes over its uses here.
  if (C.InMinorDeclType(TMinorDeclType::dtTypeDeclaration) &&
      T->DeclarationBeginsLoc().Module != FModIndex && FPostponedTypes->IndexOf(T) < 0)
    FPostponedTypes->Add(T);
  // An inline variable whose assignment was noticed before its type was known gets its write
  // recorded now. The check for no references and the cleared flag keep that write from being
  // filed twice.
  if (FPendingInlineVar != nullptr && FSymbolIsAssigned && FPendingInlineVar->NumRefs() == 0 &&
      C.PendingIds().IndexOf(FPendingInlineVar) >= 0) {
    FRefRegistrator->AddSetRef(Location(), FPendingInlineVar, FPendingInlineVar->Name(),
                               TKindSet{});
    FSymbolIsAssigned = false;
  }
}

// Gives a kind where no finished type is at hand. An element still ktUnknown takes the kind as its
// own; a pointer, array, set or typed file keeps its kind and takes the new one as base kind.
void TCodeParser::SetPendingIdsKind(TPascalKindOfType Kind) {
  for (void* P : FContext->PendingIds()) {
    TAbsTypedElement* E = AsTyped(static_cast<TAbsElement*>(P));
    if (E == nullptr) continue;
    // The second test catches an element of unknown kind whose type is a placeholder. ktUnknown
    // takes no base kind, so such an element passes through unchanged until its name is resolved.
    if (E->PasTypeKind() != KT::ktUnknown || IsUndeclaredType(E->PasType())) {
      if (TakesBaseKind(E->PasTypeKind())) E->SetBaseTypeKind(Kind);
    } else {
      E->SetPasTypeKind(Kind);
    }
  }
}

// Takes the line of the current token for all pending elements, so it has to be called before the
// parser reads beyond the end of the declaration.
void TCodeParser::SetPendingIdsEndLine() {
  const TExpandedLine Line = FContext->CurrLine();
  for (void* P : FContext->PendingIds())
    if (P != nullptr) static_cast<TAbsElement*>(P)->SetDeclarationEndsLine(Line);
}

// --- Constants and resource strings -------------------------------------------------------

void TCodeParser::ParseConstSection(TPascalType* Owner) {
  TParserContext& C = *FContext;
  C.SetMajorCodeType(TMajorCodeType::ctDeclaration);
  // Has to be read while the section word is still current; the ReadNext below replaces it.
  const bool Resource = C.CurrKeyword() == TCodeKind::sResourceString;
  C.PushMinorDeclType(TMinorDeclType::dtConstDeclaration);
  if (Resource) C.PushMinorDeclType(TMinorDeclType::dtResourceString);
  const TScopedValue<bool> InResource(FInResourceSection, Resource);

  ReadNext();
  // A reserved word directly after the section word means that the section declares nothing, which
  // is an error. Later in the loop the same kind of word is the normal end.
  if (D::IsReserved(*this)) RaiseSyntaxError(SE::seConstSectionReservedWord);
  Leave();
  for (;;) {
    Advance();
    const TToken T = C.CurrToken();
    // The end of the file is an error here and in the variable section, whereas ParseTypeSection
    // simply stops.
    if (T == TToken::toEndOfFile) RaiseSyntaxError(SE::seConstSectionEndOfFile);
    if (T == TToken::toSymbol) {
      if (D::IsReserved(*this)) break;
      // Inside a structured type a visibility word closes the nested section. The scope is already
      // set by then, and the word stays current for the body.
      if (Owner != nullptr && D::TakeVisibility(*this)) break;
      const TCodeKind Dir = D::Directive(*this);
      if (Dir == TCodeKind::sDeprecated || Dir == TCodeKind::sExperimental) {
        D::PassDeprecatedMessage(*this);
        continue;
      }
      ParseConstDeclaration(Owner, false);
    } else if (T == TToken::toLeftPar) {
      // The parenthesis is already current and ParseConstValue starts by reading on, so the
      // matching one is met at depth 0 and ends the scan. There is no constant to fill; the scan
      // still handles the names and strings inside.
      ParseConstValue(nullptr, nullptr, false, false, false);
    } else if (T == TToken::toLeftBrack) {
      D::Attribute(*this);
    }
  }
  Leave();
  C.PopMinorDeclType(TMinorDeclType::dtResourceString);
  C.PopMinorDeclType(TMinorDeclType::dtConstDeclaration);
  KeepThreadVarMark(C);
}

void TCodeParser::ParseConstDeclaration(TPascalType* Owner, bool IsInline) {
  TParserContext& C = *FContext;
  C.NewStatement(TMajorCodeType::ctDeclaration);
  // The previous constant must be gone from the list before this one is parsed, or it would
  // receive this one's type and hints too.
  C.ClearPendingIds();
  if (IsInline) C.PushMinorCodeType(TMinorCodeType::mtInlineConst);
  // Every constant of a resource-string section is a resource string: the
  // kind that the end of the previous one took away is restored.
  if (FInResourceSection) {
    if (!C.InMinorDeclType(TMinorDeclType::dtConstDeclaration))
      C.PushMinorDeclType(TMinorDeclType::dtConstDeclaration);
    if (!C.InMinorDeclType(TMinorDeclType::dtResourceString))
      C.PushMinorDeclType(TMinorDeclType::dtResourceString);
  }
  const bool IsResource = C.InMinorDeclType(TMinorDeclType::dtResourceString);
  // The name token must still be current here, since Location() gives the place of the
  // declaration; the parser reads on only after K is pending.
  TPascalConstant* K = FObjectHandler->AddConst(Location(), Owner, IsResource);
  if (FInResourceSection) C.PushMinorDeclType(TMinorDeclType::dtResourceString);
  K->SetIsInlineConst(IsInline);
  if (Owner != nullptr) {
    K->SetNestedConstant(true);
    K->SetClassScope(FStructScope);
    K->SetOwner(Owner);
    K->SetNestedOuter(Owner);
    // Filed once among the owner's class members.
    auto& L = Owner->ClassMembers();
    // If K is found more than once, the copy at the end is taken off. A list of A, K, K counts 2
    // and becomes A, K; a list of A, K counts 1 and stays.
    std::int32_t Seen = 0;
    for (TAbsBaseElement* M : L)
      if (M == K) ++Seen;
    if (Seen > 1 && L.Count() > 0 && L[L.Count() - 1] == K) L.Delete(L.Count() - 1);
  }
  // K has to be pending before the value or type is read: ParseTypeSpec and the hint directives in
  // ParseConstValue reach the constant through this list.
  C.PendingIds().Add(K);

  ReadNext();
  if (C.CurrToken() == TToken::toEquals) {
    ParseConstValue(K, nullptr, true, false, false);
    // The line is that of the token at which the scan stopped, so a value spread over several
    // lines ends at its last one.
    K->SetDeclarationEndsLine(C.CurrLine());
  } else if (C.CurrToken() == TToken::toColon) {
    if (IsResource) RaiseSyntaxError(SE::seTypedResourceString);
    K->SetTypedConstant(true);
    ParseTypeSpec(K, false);
    // The type parser may end with its last token used or with the next one waiting. These two
    // calls bring both cases to the same state, with the token after the type current and not yet
    // used.
    ReadNextIfConsumed();
    Leave();
    if (C.CurrToken() == TToken::toEquals) {
      C.PushMinorDeclType(TMinorDeclType::dtTypedConstDeclaration);
      TAbsTypedElement* Expected = K->PasType();
      // AssignTypeToPendingIds gives an array constant its element type as base type only. Falling
      // back to it lets the names in "(foA, foB)" still be looked up against the element type.
      if (Expected == nullptr) Expected = K->BaseType();
      ParseConstValue(K, Expected, false, false, false);
      K->SetDeclarationEndsLine(C.CurrLine());
      C.PopMinorDeclType(TMinorDeclType::dtTypedConstDeclaration);
    }
  } else {
    Leave();
  }
  // Done after the value, so a local constant's name is not yet visible while its own value is
  // being scanned.
  FSymbolFinder->PushPendingLocalSymbols();
}

// Scans a value without building an expression tree: it resolves names, files literals, derives a
// kind for an untyped constant and finds the end by counting brackets. On entry the token before
// the value is current. At a semicolon or closing bracket that ends the value the token is left
// for the caller; at a comma, a colon or a foreign reserved word it is marked as used.
void TCodeParser::ParseConstValue(TPascalConstant* Constant, TAbsTypedElement* ExpectedType,
                                  bool HintsAllowed, bool StopAtColon, bool StopAtComma) {
  TParserContext& C = *FContext;
  // Parentheses and square brackets share this one counter. In "(1, [2, 3]);" it goes 1, 2, 1, 0,
  // and only then does the semicolon end the value.
  std::int32_t Depth = 0;
  bool FirstToken = true;
  // The steering type of the names in the value (not for a class
  // reference, whose value names a class).
  TAbsTypedElement* Steer =
      ExpectedType != nullptr && !ExpectedType->IsClassRef() ? ExpectedType : nullptr;
  const bool InResource = FInResourceSection || C.InMinorDeclType(TMinorDeclType::dtResourceString);

  ReadNext();
  // Each step handles the current token and either reads on or leaves the
  // token it stopped at to be handled next.
  for (;;) {
    // The flag is copied and cleared at the top because most branches go on to the next step from
    // the middle of the loop.
    const bool IsFirst = FirstToken;
    FirstToken = false;
    const TToken T = C.CurrToken();
    if (T == TToken::toSymbol) {
      const TCodeKind W = D::Word(*this);
      if (W != TCodeKind::sNone) {
        switch (W) {
          case TCodeKind::sAnd:
          case TCodeKind::sDiv:
          case TCodeKind::sMod:
          case TCodeKind::sNil:
          case TCodeKind::sNot:
          case TCodeKind::sOr:
          case TCodeKind::sShl:
          case TCodeKind::sShr:
          case TCodeKind::sString:
          case TCodeKind::sXor:
            ReadNext();
            continue;
          // library is a reserved word, so it never gets as far as the hint test below and is
          // handled here. Before D6 it is read over without effect.
          case TCodeKind::sLibrary:
            if (ParsingCompiler() >= CV::D6) D::AddDirectiveToPending(*this, TDirective::pdLibrary);
            ReadNext();
            continue;
          default:
            // The word ends the value; the caller reads on after it.
            Consume();
            return;
        }
      }
      if (HintsAllowed) {
        const TCodeKind Dir = D::Directive(*this);
        if (Dir == TCodeKind::sDeprecated || Dir == TCodeKind::sExperimental ||
            Dir == TCodeKind::sPlatform) {
          D::AddDirectiveToPending(*this, Dir == TCodeKind::sDeprecated ? TDirective::pdDeprecated
                                          : Dir == TCodeKind::sExperimental
                                              ? TDirective::pdExperimental
                                              : TDirective::pdPlatform);
          if (Dir == TCodeKind::sDeprecated) D::PassDeprecatedMessage(*this);
          ReadNext();
          continue;
        }
        // At depth 0 these words start the next clause of the surrounding declaration and stay
        // current for the caller. Inside brackets they are ordinary names.
        if (Depth == 0 &&
            (Dir == TCodeKind::sName || Dir == TCodeKind::sRead || Dir == TCodeKind::sWrite)) {
          Leave();
          return;
        }
      }
      // Only ScanExportsValue sets this flag. In "index 5 resident" the scan takes 5 and stops at
      // resident, which would otherwise be looked up as a name.
      if (FInExportsValue && Depth == 0 && IsExportsDirective(D::Directive(*this))) {
        Leave();
        return;
      }
      // The empty kind set accepts a name of any kind. The token after the designator is current
      // on return, which is why the loop goes on without reading.
      TAbsBaseElement* Found = D::Designator(*this, TPascalIdKindSet{}, Steer);
      if (Constant != nullptr && Found != nullptr && Found->IsExactlyConstant() &&
          C.CurrToken() == TToken::toSemicolon)
        Constant->SetValueKey(static_cast<TPascalConstant*>(Found)->ValueKey());
      continue;
    }

    if (D::IsStringLiteral(T) || T == TToken::toInteger || T == TToken::toFloat) {
      // Lit is a reference to the context's token text, so it has to be used up before the
      // ReadNext at the end of this block.
      const std::string& Lit = C.CurrTokenString();
      if (Constant != nullptr) {
        // Only a constant without a kind takes one from a literal. A kind that came from a
        // declared type or from an earlier literal of the same value is kept.
        if (Constant->PasTypeKind() == KT::ktUnknown) {
          if (D::IsStringLiteral(T))
            Constant->SetPasTypeKind(ParsingCompiler() < CV::D2009Win ? KT::ktAnsiString
                                                                     : KT::ktUnicodeString);
          else if (T == TToken::toInteger)
            Constant->SetPasTypeKind(SmallestIntegerKindOfLiteral(Lit));
          else
            Constant->SetPasTypeKind(KT::ktFloat);
        }
        // A value of one literal is kept as its text.
        if (IsFirst && D::PeekTok(*this) == TToken::toSemicolon)
          if (TStringTable* Table = RunStringTableCS())
            Constant->SetValueKey(Table->AddString(Lit));
      }
      if (D::IsStringLiteral(T) && !Lit.empty()) {
        const TLoc Loc = Location();
        if (LocIsReportable(Loc)) {
          // A GUID is reported in addition to the filing below, not instead of it. The first test
          // looks at the form; the conversion can still fail, and then nothing is reported.
          if (IsGUIDString(Lit) && RunActive()) {
            TGuid Guid;
            if (TryStringToGUID(Lit, Guid)) RunGuidFound(Guid, Loc, FGuidSource);
          }
          // Resource strings are filed whatever their length as long as they are not empty. Other
          // literals need at least two characters: 'x' is left out, 'xy' is filed.
          if (InResource)
            FStructures.ResourceStringLocs->AddLocation(Lit, Loc);
          else if (Utf16Length(Lit) >= 2)
            FStructures.ConstLitStrings->AddLocation(Lit, Loc);
        }
      }
      ReadNext();
      continue;
    }

    switch (T) {
      case TToken::toCaret:
        // A control character (^M) that the tokenizer did not join.
        ReadNext();
        if (C.CurrToken() == TToken::toEndOfFile) RaiseSyntaxError(SE::seConstCaretEndOfFile);
        // These three characters belong to the control character. If the bracket of ^[ reached the
        // switch it would raise the depth, and the semicolon after it would no longer end the
        // value.
        if (C.CurrToken() == TToken::toLeftBrack || C.CurrToken() == TToken::toRightBrack ||
            C.CurrToken() == TToken::toBackslash)
          ReadNext();
        continue;
      case TToken::toSemicolon:
        // Inside brackets a semicolon separates the fields of a record constant, as in "(X: 1; Y:
        // 2)", where the depth is 1.
        if (Depth == 0) {
          Leave();
          return;
        }
        break;
      case TToken::toRightPar:
      case TToken::toRightBrack:
        // A closing bracket with no opening one in this value belongs to the surrounding
        // construct, so it is left for the caller and the depth never falls below 0.
        if (Depth == 0) {
          Leave();
          return;
        }
        --Depth;
        break;
      case TToken::toLeftBrack:
        // A value in brackets is a set, whatever its elements are.
        if (IsFirst && Constant != nullptr && Constant->PasTypeKind() == KT::ktUnknown)
          Constant->SetPasTypeKind(KT::ktSet);
        ++Depth;
        break;
      case TToken::toLeftPar:
        ++Depth;
        break;
      case TToken::toComma:
        // Applies at whatever depth the comma stands, and marks it as used. Without the flag,
        // commas between the elements of an array or set are simply read over.
        if (StopAtComma) {
          Consume();
          return;
        }
        break;
      case TToken::toColon:
        if (StopAtColon) {
          Consume();
          return;
        }
        break;
      default:
        // Operators are passed without checking their order. Whatever remains is an error, and
        // that includes the end of the file, so an unfinished value cannot keep the loop running.
        if (D::IsOperatorToken(T)) break;
        RaiseSyntaxError(SE::seConstValueToken);
    }
    ReadNext();
  }
}

// --- Variables -------------------------------------------------------------------------

void TCodeParser::ParseVarSection() {
  TParserContext& C = *FContext;
  C.SetMajorCodeType(TMajorCodeType::ctDeclaration);
  ReadNext();
  // As in a constant section, at least one declaration must follow the section word.
  if (D::IsReserved(*this)) RaiseSyntaxError(SE::seVarSectionReservedWord);
  Leave();
  for (;;) {
    Advance();
    const TToken T = C.CurrToken();
    if (T == TToken::toEndOfFile) RaiseSyntaxError(SE::seVarSectionEndOfFile);
    if (T == TToken::toSymbol) {
      // The word in ends a group (of a for-in loop variable), so it ends
      // the section like any reserved word, though it reads as an
      // identifier elsewhere.
      if (D::IsReserved(*this) || C.CurrKeyword() == TCodeKind::sIn) break;
      ParseVariableGroup();
      // An inline var declares one group and is followed by statements. In "var X := 1; Y := 2;" a
      // second round would declare Y as a variable.
      if (C.InMinorCodeType(TMinorCodeType::mtInlineVar)) break;
      continue;
    }
    if (T == TToken::toLeftBrack) {
      D::Attribute(*this);
      continue;
    }
    // ParseVariableGroup leaves the semicolon that ended it, and it is passed here.
    if (T == TToken::toSemicolon) continue;
    RaiseSyntaxError(SE::seVarSectionToken);
  }
  Leave();
  // A threadvar that ends the section opens a section of thread variables
  // (the context marked it when the word was read); only a section's own
  // mark is taken away.
  if (C.CurrKeyword() != TCodeKind::sThreadVar)
    C.PopMinorDeclType(TMinorDeclType::dtThreadVarDeclaration);
}

// Parses one list of names with its type and whatever follows the type, and answers the last
// variable declared, or null if there was none. It covers section variables, thread variables and
// both forms of inline variables; the marks set in the context before the call decide which rules
// apply.
TPascalVariable* TCodeParser::ParseVariableGroup() {
  TParserContext& C = *FContext;
  C.ClearPendingIds();
  const bool InlineDecl = C.InMinorCodeType(TMinorCodeType::mtInlineVar) ||
                          C.InMinorCodeType(TMinorCodeType::mtForInlineVar);
  const bool ThreadVar = C.InMinorDeclType(TMinorDeclType::dtThreadVarDeclaration);
  TPascalVariable* Last = nullptr;

  // The end of a group: its locals become visible.
  auto EndGroup = [&] {
    FSymbolFinder->PushPendingLocalSymbols();
    FPendingInlineVar = nullptr;
    FSymbolIsAssigned = false;
  };
  // An initial value of a global variable.
  auto Initialised = [&](TAbsTypedElement* Typ) {
    const TElementFlags Scope = C.CurrScope();
    // Only variables of the interface or module scope may have an initial value, from D2 on, and
    // never thread variables.
    if (!(Scope == EF::efInterfaced_Scope || Scope == EF::efModuleGlobal_Scope) ||
        ParsingCompiler() < CV::D2 || ThreadVar)
      RaiseSyntaxError(SE::seInitialisedOutOfPlace);
    // Taken at the equals sign, before the scan moves on, because the write of the variable is
    // filed at this place.
    const TLoc Loc = Location();
    ParseConstValue(nullptr, Typ, true, false, false);
    if (Last == nullptr) RaiseSyntaxError(SE::seInitialisedWithoutVariable);
    FRefRegistrator->AddSetRef(Loc, Last, Last->Name(), TKindSet{});
  };
  // The initial value of an inline variable (var X := ...; for var I := ...).
  auto InlineAssignment = [&] {
    if (!InlineDecl) RaiseSyntaxError(SE::seResultOrValueOutOfPlace);
    // The write is filed at the assignment sign, so this too has to happen before the expression
    // is read.
    if (Last != nullptr) FRefRegistrator->AddSetRef(Location(), Last, Last->Name(), TKindSet{});
    ParseExpression(TExpressionMode::emPlain, nullptr, nullptr, -1);
    // The variable stays the pending inline one while its expression is parsed. Clearing it
    // afterwards keeps later type assignments from touching it.
    FPendingInlineVar = nullptr;
    FSymbolIsAssigned = false;
    Leave();
  };

  Leave();
  for (;;) {
    Advance();
    const TToken T = C.CurrToken();
    if (T == TToken::toEndOfFile) RaiseSyntaxError(SE::seVariableGroupEndOfFile);
    // Returns without EndGroup, so the loop variable's pending symbols and FPendingInlineVar are
    // still in place when the caller goes on with the collection.
    if (T == TToken::toSymbol && C.CurrKeyword() == TCodeKind::sIn) {
      // for var X in ...
      Leave();
      return Last;
    }
    if (T == TToken::toSymbol) {
      TPascalVariable* V = FObjectHandler->AddVar(Location());
      if (InlineDecl) {
        V->SetIsInlineVar(true);
        FPendingInlineVar = V;
      }
      if (ThreadVar) V->SetIsThreadVar(true);
      C.PendingIds().Add(V);
      Last = V;
      continue;
    }
    switch (T) {
      case TToken::toComma:
        continue;
      case TToken::toColon: {
        // No element is handed over; the variables collected in PendingIds take the type. That is
        // why all the names before the colon must have been added by now.
        TAbsTypedElement* Typ = ParseTypeSpec(nullptr, false);
        ReadNextIfConsumed();
        Leave();
        // A last resort for an inline variable that got no type of its own while the specification
        // was parsed.
        if (FPendingInlineVar != nullptr && Typ != nullptr &&
            FPendingInlineVar->PasType() == nullptr)
          if (TPascalType* PT = AsType(Typ)) FPendingInlineVar->SetPasType(PT);
        // What may follow the type: an initial value, absolute, hints.
        for (;;) {
          // The parts after the type are accepted in turn until a token fits none of them. A
          // branch may end with its last token used or waiting; the two calls at the bottom of the
          // loop even that out.
          if (C.CurrToken() == TToken::toEquals) {
            Initialised(Typ);
          } else if (D::Directive(*this) == TCodeKind::sAbsolute) {
            if (ThreadVar) RaiseSyntaxError(SE::seAbsoluteThreadVar);
            ParseAbsolute();
          } else if (C.CurrToken() == TToken::toSymbol && ParsingCompiler() >= CV::D6) {
            TDirective Dir;
            if (!D::HintDirective(C.CurrTokenString(), Dir)) break;
            D::AddDirectiveToPending(*this, Dir);
            if (Dir == TDirective::pdDeprecated) D::PassDeprecatedMessage(*this);
            ReadNext();
            Leave();
            // The token after the hint is already current and waiting, so the calls at the bottom
            // of the loop are not needed.
            continue;
          } else if (C.CurrToken() == TToken::toAssignment && InlineDecl) {
            InlineAssignment();
            // In "for var I: Integer := 0 to 9 do" the expression stops before to, which belongs
            // to the loop statement, so the group ends at once.
            if (C.InMinorCodeType(TMinorCodeType::mtForInlineVar)) {
              EndGroup();
              return Last;
            }
          } else {
            break;
          }
          ReadNextIfConsumed();
          Leave();
        }
        EndGroup();
        Leave();
        return Last;
      }
      case TToken::toAssignment:
        InlineAssignment();
        // The same early end as above, for a loop variable without a written type, as in "for var
        // I := 0 to 9 do".
        if (C.InMinorCodeType(TMinorCodeType::mtForInlineVar)) {
          EndGroup();
          return Last;
        }
        continue;
      case TToken::toSemicolon:
      default:
        // The group ends; the token belongs to what follows.
        EndGroup();
        Leave();
        return Last;
    }
  }
}

// Reads the target of an absolute clause: a number, a segment and offset pair such as $40:$13, or
// the name of a parameter, variable or field. The token after it is left for the caller.
void TCodeParser::ParseAbsolute() {
  TParserContext& C = *FContext;
  // The directive has to be added before the list is cleared, or no variable would receive it. The
  // list is then empty while the target is parsed, so nothing found there is assigned to the
  // declared variables.
  D::AddDirectiveToPending(*this, TDirective::pdAbsolute);
  C.ClearPendingIds();
  ReadNext();
  if (C.CurrToken() == TToken::toInteger) {
    // An address: an offset, or a segment and an offset.
    ReadNext();
    if (C.CurrToken() == TToken::toColon) {
      ReadNext();
      if (C.CurrToken() == TToken::toInteger) ReadNext();
    }
  } else if (D::IsIdentifier(*this)) {
    // A target that cannot be resolved is accepted and just goes unmarked.
    if (TAbsBaseElement* Target = D::Designator(*this, AbsoluteTargetKinds()))
      Target->SetAbsoluteSource(true);
  } else {
    RaiseSyntaxError(SE::seAbsoluteTarget);
  }
  Leave();
}

// Takes any number of hints in a row and puts them on Elem, or on all pending elements if Elem is
// null. The first token that is no hint stays current; before D6 nothing is read at all.
void TCodeParser::ParseHintDirectives(TAbsElement* Elem) {
  if (ParsingCompiler() < CV::D6) return;
  TParserContext& C = *FContext;
  while (C.CurrToken() == TToken::toSymbol) {
    TDirective Dir;
    if (!D::HintDirective(C.CurrTokenString(), Dir)) break;
    if (Elem != nullptr)
      Elem->IncludeDirective(Dir);
    else
      D::AddDirectiveToPending(*this, Dir);
    if (Dir == TDirective::pdDeprecated) D::PassDeprecatedMessage(*this);
    ReadNext();
  }
}

// --- Labels ---------------------------------------------------------------------------

void TCodeParser::ParseLabelSection() {
  TParserContext& C = *FContext;
  C.SetMajorCodeType(TMajorCodeType::ctDeclaration);
  for (;;) {
    ReadNext();
    const TToken T = C.CurrToken();
    if (T == TToken::toEndOfFile) break;
    // The section includes its semicolon, so the token after it is read and left for the caller.
    // If the file ends first, the section just stops without an error.
    if (T == TToken::toSemicolon) {
      ReadNext();
      break;
    }
    if (T == TToken::toSymbol) {
      if (D::IsReserved(*this)) RaiseSyntaxError(SE::seLabelReservedWord);
      FObjectHandler->AddLabel(Location());
    } else if (T == TToken::toInteger) {
      // Numbers are labels as well as names: "label 10, Done;" adds two.
      FObjectHandler->AddLabel(Location());
    } else if (T != TToken::toComma) {
      RaiseSyntaxError(SE::seLabelToken);
    }
  }
  Leave();
}

// --- Exports ----------------------------------------------------------------------------

void TCodeParser::ScanExportsValue() {
  {
    // The flag holds for this scan only and gets its former value back even if the scan leaves
    // through an exception.
    const TScopedValue<bool> InExportsValue(FInExportsValue, true);
    ParseConstValue(nullptr, nullptr, true, false, true);
  }
  // In "A index 1, B" the scan stops at the comma and marks it as used. It must not be read over,
  // because the loop in ParseExportsClause recognises the next item by it; Leave offers it again.
  if (FContext->ReadNextToken() && FContext->CurrToken() != TToken::toComma) ReadNext();
  Leave();
}

// Handles one item per round of the outer loop: the routine's name, an optional parameter list,
// then its directives. A comma leads to the next item; a semicolon ends the clause and leaves the
// token after it.
void TCodeParser::ParseExportsClause() {
  TParserContext& C = *FContext;
  if (C.CurrScope() == EF::efLocal_Scope) RaiseSyntaxError(SE::seExportsInRoutine);
  for (;;) {
    // One item.
    ReadNext();
    if (C.CurrToken() == TToken::toEndOfFile || D::IsReserved(*this))
      RaiseSyntaxError(SE::seExportsNameMissing);
    // Stays null if the name cannot be resolved. The directives are then still read and checked,
    // but recorded nowhere.
    TAbsBaseElement* Item = nullptr;
    if (C.CurrToken() == TToken::toSymbol) {
      // A word after the routine's name that is no directive of the clause
      // (the designator would take it for a name of its own).
      std::string After;
      // Has to be tested before the designator is parsed, while the routine's name is still
      // current and the word after it can be peeked at.
      if (D::PeekTok(*this, &After) == TToken::toSymbol && D::PeekWord(*this) == TCodeKind::sNone &&
          !IsExportsDirective(GetDirectiveKind(After))) {
        ReadNext();
        RaiseSyntaxError(SE::seExportsDirectiveUnknown);
      }
      Item = D::Designator(*this, FunctionOrProcedureKinds());
      if (Item != nullptr) Item->IncludeDirective(TDirective::pdExports);
    } else {
      Leave();
    }
    if (C.CurrToken() == TToken::toLeftPar) {
      // The parameters of an overloaded routine.
      RequireCompiler(CV::D4);
      // The text is read only to get past the parentheses; it plays no part in choosing the
      // overload here.
      std::string Params;
      ReadParenText(Params);
      ReadNext();
    }
    // Both flags start afresh for each item and enforce an order: index may not follow name, and
    // name may not follow resident. "A name 'x' index 1" is therefore an error.
    bool NameSeen = false;
    bool ResidentSeen = false;
    for (;;) {
      if (C.CurrToken() == TToken::toComma) break;
      if (C.CurrToken() == TToken::toSemicolon) {
        ReadNext();
        Leave();
        return;
      }
      if (C.CurrToken() != TToken::toSymbol) RaiseSyntaxError(SE::seExportsToken);
      const std::string& W = C.CurrTokenString();
      if (SameTextAscii(W, "index")) {
        if (NameSeen) RaiseSyntaxError(SE::seExportsIndexAfterName);
        ScanExportsValue();
        if (Item != nullptr) Item->IncludeDirective(TDirective::pdIndex);
      } else if (SameTextAscii(W, "name")) {
        if (ResidentSeen) RaiseSyntaxError(SE::seExportsNameAfterResident);
        NameSeen = true;
        ScanExportsValue();
        if (Item != nullptr) Item->IncludeDirective(TDirective::pdName);
      } else if (SameTextAscii(W, "resident")) {
        ResidentSeen = true;
        if (Item != nullptr) Item->IncludeDirective(TDirective::pdResident);
        ReadNext();
      } else if (SameTextAscii(W, "delayed")) {
        if (Item != nullptr) Item->IncludeDirective(TDirective::pdDelayed);
        ReadNext();
      } else {
        RaiseSyntaxError(SE::seExportsDirectiveUnknown);
      }
    }
  }
}

// --- Types ------------------------------------------------------------------------------

void TCodeParser::ParseTypeSection(TPascalType* Owner) {
  TParserContext& C = *FContext;
  C.SetMajorCodeType(TMajorCodeType::ctDeclaration);
  C.PushMinorDeclType(TMinorDeclType::dtTypeDeclaration);
  // A nested section runs in the middle of an outer one, whose forward declarations are still
  // waiting for their full form, so only a section outside any type empties the list.
  if (Owner == nullptr) FPostponedTypes->Clear();
  ReadNext();
  if (D::IsReserved(*this)) RaiseSyntaxError(SE::seTypeSectionReservedWord);
  Leave();
  for (;;) {
    Advance();
    const TToken T = C.CurrToken();
    if (T == TToken::toEndOfFile) break;
    if (T == TToken::toSymbol) {
      if (D::IsReserved(*this)) break;
      if (Owner != nullptr && D::TakeVisibility(*this)) break;
      ParseTypeDeclaration(Owner);
    } else if (T == TToken::toLeftBrack) {
      D::Attribute(*this);
    }
  }
  Leave();
  C.PopMinorDeclType(TMinorDeclType::dtTypeDeclaration);
  KeepThreadVarMark(C);
}

// Declares one type: it finds out whether the name completes a forward declaration, settles the
// references that were waiting for it, enters it under its final name and hands it to
// ParseTypeSpec. Name and place are copied first, because every read replaces the current token.
void TCodeParser::ParseTypeDeclaration(TPascalType* Owner) {
  TPredefinedDecls& Predef = RunPredefined();
  TParserContext& C = *FContext;
  C.NewStatement(TMajorCodeType::ctDeclaration);
  C.ClearPendingIds();
  const std::string Name = C.CurrTokenString();
  const TLoc Loc = Location();
  const std::int32_t NumGeneric = C.PeekNumGenericParams();
  // The number of type parameters is part of the key, so "TFoo = class" is not completed by
  // "TFoo<T> = class". The count is found by looking ahead; the name is still the current token.
  const std::int32_t Key =
      NumGeneric > 0 ? GenericNameKey(LowerName(Name), NumGeneric) : C.CurrStringKey();
  TIdentifierLists* Ids = RunAllIds();

  // A forward declaration (or a type of another module met before) of the
  // name.
  TPascalType* Typ = nullptr;
  TPascalType* Forward = nullptr;
  if (Key >= 0) {
    for (std::int32_t I = 0; I < FPostponedTypes->GetCount(); ++I) {
      auto* E = static_cast<TAbsElement*>(FPostponedTypes->Get(I));
      if (E == nullptr || E->NameKey() != Key) continue;
      Forward = AsType(E);
      // The entry is used up, so a later type of the same name does not match it again. The loop
      // ends right away because the deletion shifts the remaining entries.
      FPostponedTypes->Delete(I);
      break;
    }
  }
  if (Forward != nullptr) {
    if (Forward->DeclarationBeginsLoc().Module == FModIndex) {
      KT Defined = KT::ktUnknown;
      switch (Forward->PasTypeKind()) {
        case KT::ktClassUndefined: Defined = KT::ktClass; break;
        case KT::ktDispInterfaceUndefined: Defined = KT::ktDispInterface; break;
        case KT::ktInterfaceUndefined: Defined = KT::ktInterface; break;
        default: break;
      }
      if (Defined != KT::ktUnknown && Ids != nullptr && Ids->TypesList) {
        // Types that were set equal to the forward one copied its undefined kind. After "TFoo =
        // class; TBar = TFoo;" the full declaration of TFoo turns TBar from ktClassUndefined into
        // ktClass.
        for (std::int32_t I = 0; I < Ids->TypesList->NumItems(); ++I) {
          TPascalType* T = AsType(Ids->TypesList->GetItem(I));
          if (T != nullptr && T != Forward && T->PasType() == Forward &&
              T->DeclarationBeginsLoc().Module == FModIndex)
            T->SetPasTypeKind(Defined);
        }
      }
      // The same element is completed rather than a new one made, so the references collected
      // since the forward declaration stay valid.
      Typ = Forward;
    } else {
      // The uses of the other module's type here go to the new one.
      Typ = FObjectHandler->AddType(Name, Owner, Loc);
      if (TRefList* Refs = Forward->RefList()) {
        // Runs downwards because each step deletes entry I, which would shift the entries still to
        // come.
        for (std::int32_t I = Refs->Count() - 1; I >= 0; --I) {
          const TRef R = Refs->GetLocation(I);
          if (R.Loc.Module == FModIndex && Ids != nullptr && Ids->TypesList) {
            for (std::int32_t J = 0; J < Ids->TypesList->NumItems(); ++J) {
              TPascalType* T = AsType(Ids->TypesList->GetItem(J));
              if (T == nullptr || T->DeclarationBeginsLoc() != R.Loc) continue;
              if (T->PasType() == Forward) T->SetPasType(Typ);
              if (T->BaseType() == Forward) {
                T->SetBaseType(Typ);
                T->SetBaseTypeKind(Forward->PasTypeKind());
              }
            }
          }
          Typ->Refs()->Add(R);
          Refs->Delete(I);
        }
      }
    }
    // The declaration now begins at this place and no longer at the forward one, or at the first
    // use of the borrowed type.
    FRefRegistrator->AddDeclarationBegins(Loc, Typ);
  } else {
    Typ = FObjectHandler->AddType(NumGeneric > 0 ? Name + "<>" : Name, Owner, Loc);
  }

  // Types the engine recognises by name.
  if (Forward == nullptr || Typ != Forward) {
    if ((SameTextAscii(FModuleName, "Classes") || SameTextAscii(FModuleName, "System.Classes")) &&
        (SameTextAscii(Name, "TList") || SameTextAscii(Name, "TStringList")))
      (SameTextAscii(Name, "TList") ? Predef.WellKnownTList : Predef.WellKnownTStringList) = Typ;
    else if ((SameTextAscii(FModuleName, "Controls") ||
              SameTextAscii(FModuleName, "Vcl.Controls")) &&
             SameTextAscii(Name, "TControl"))
      Predef.WellKnownTControl = Typ;
  }

  // Pointer types declared before their target.
  for (std::int32_t I = FUnknownPointerTypes->GetCount() - 1; I >= 0; --I) {
    // For "PFoo = ^TFoo;" written before TFoo, the list holds the name TFoo with PFoo as its
    // object. PFoo now gets its base type, and the mention of TFoo is filed at PFoo's declaration.
    // The loop does not stop at the first match, since several pointers may wait for one name.
    if (!SameTextAscii(FUnknownPointerTypes->Get(I), Name)) continue;
    TPascalType* Ptr = AsType(static_cast<TAbsElement*>(FUnknownPointerTypes->GetObject(I)));
    if (Ptr == nullptr) continue;
    Ptr->SetBaseType(Typ);
    FUnknownPointerTypes->Delete(I);
    FRefRegistrator->AddReference(Ptr->DeclarationBeginsLoc(), Typ, D::ReadKinds(),
                                  Name);
  }

  if (Owner != nullptr) {
    Typ->SetOwner(Owner);
    Typ->SetNestedType(true);
    Typ->SetClassScope(FStructScope);
    Typ->SetNestedOuter(Owner);
  }
  C.PendingIds().Add(Typ);
  C.RegisterSymbol(Typ);

  // Local and nested types stay out of the symbol finder's table. This must be known before the
  // generic parameters are read, because the removal and the new entry below both depend on it.
  const bool Global = C.CurrScope() != EF::efLocal_Scope && !Typ->NestedType();
  ReadNext();
  if (C.CurrToken() == TToken::toLeftChevron) {
    // The symbol entered under "Name<>" makes way for "Name<count>".
    if (Global) FSymbolFinder->RemoveSymbol(Typ);
    // The full declaration's parameters replace those of the forward one.
    if (Forward != nullptr && Typ == Forward) Typ->ClearGenericParams();
    ParseGenericParams(Typ);
    // "TPair<K, V>" is first created as "TPair<>" and renamed "TPair<2>" here. The removal above
    // has to come first, while the element still has the name it was entered under.
    if (Global && Typ->NumGenericParams() > 0)
      Typ->SetName(std::string(Name) + "<" + std::to_string(Typ->NumGenericParams()) + ">");
    ReadNext();
    Leave();
  }
  // Entered before the specification is parsed, so a global type can be found by name inside its
  // own declaration, as in a list node with a field of its own class.
  if (Global) FSymbolFinder->AddSymbol(Typ);

  ParseTypeSpec(Typ, false);
  FSymbolFinder->PushPendingLocalSymbols();
  // The type parameters are known only within this declaration; left in the list, they would carry
  // over into the next one.
  FCurrGenericTypeParams->Clear();
}

}  // namespace korvane
