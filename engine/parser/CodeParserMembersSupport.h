#pragma once
// Small helpers shared by the parsers of structured-type bodies and of the
// member headings inside them (CodeParserBodies.cpp, CodeParserHeadings.cpp,
// and the reading over of bodies in CodeParserDecls.cpp): how the current
// token reads as a word, the visibility words, and the compiler sets that
// decide which members a body may declare.
#include <string_view>

#include "engine/core/Utf16.h"
#include "engine/parser/AbstractParser.h"
#include "engine/parser/CodeParser.h"
#include "engine/parser/ParserContext.h"
#include "engine/symbols/ElementFlags.h"

namespace korvane::members {

using CV = TCompilerVersion;

// The reserved word of the current token; sNone for every other token and
// for the reserved words the parser takes as identifiers (as, in, is, on).
inline TCodeKind ReservedWord(const TParserContext& C) {
  if (C.CurrToken() != TToken::toSymbol) return TCodeKind::sNone;
  const TCodeKind K = C.CurrKeyword();
  return IsNonOperatorKeyword(K) ? K : TCodeKind::sNone;
}

// The current token is an identifier (no reserved word) spelled Word.
inline bool IsWord(const TParserContext& C, std::string_view Word) {
  return C.CurrToken() == TToken::toSymbol && ReservedWord(C) == TCodeKind::sNone &&
         SameTextAscii(C.CurrTokenString(), Word);
}

// The visibility a word opens in the body of a structured type (private,
// protected, public, published, automated); efNone for any other word.
inline TElementFlags VisibilityOfWord(std::string_view Word) {
  using EF = TElementFlags;
  if (SameTextAscii(Word, "private")) return EF::efPrivate_Member;
  if (SameTextAscii(Word, "protected")) return EF::efProtected_Member;
  if (SameTextAscii(Word, "public")) return EF::efPublic_Member;
  if (SameTextAscii(Word, "published")) return EF::efPublished_Member;
  if (SameTextAscii(Word, "automated")) return EF::efAutomated_Member;
  return EF::efNone;
}

// The visibility "strict" opens with the word after it (private or
// protected); efNone for any other word.
inline TElementFlags StrictVisibilityOfWord(std::string_view Word) {
  using EF = TElementFlags;
  if (SameTextAscii(Word, "private")) return EF::efStrictPrivate_Member;
  if (SameTextAscii(Word, "protected")) return EF::efStrictProtected_Member;
  return EF::efNone;
}

// The place of a visibility section in the order a body's sections are
// meant to come, the more hidden first: strict private and private (1),
// strict protected and protected (2), public and automated (3), published
// (4); 0 for efNone and every other flag.
inline int VisibilityRank(TElementFlags Visibility) {
  using EF = TElementFlags;
  switch (Visibility) {
    case EF::efStrictPrivate_Member:
    case EF::efPrivate_Member: return 1;
    case EF::efStrictProtected_Member:
    case EF::efProtected_Member: return 2;
    case EF::efPublic_Member:
    case EF::efAutomated_Member: return 3;
    case EF::efPublished_Member: return 4;
    default: return 0;
  }
}

// StrictVisibilityOfWord of the current token, when it is an identifier.
inline TElementFlags StrictVisibilityOfToken(const TParserContext& C) {
  if (C.CurrToken() != TToken::toSymbol || ReservedWord(C) != TCodeKind::sNone)
    return TElementFlags::efNone;
  return StrictVisibilityOfWord(C.CurrTokenString());
}

// The compilers From to To, both included.
inline TCompilerVersionSet CompilerRange(CV From, CV To) {
  TCompilerVersionSet S;
  for (int V = static_cast<int>(From); V <= static_cast<int>(To); ++V)
    S.Include(static_cast<CV>(V));
  return S;
}

// Every compiler from From on.
inline TCompilerVersionSet CompilersFrom(CV From) { return CompilerRange(From, CV::D12OSXARM64); }

// The .NET compilers (class operators of classes, forward records,
// property add and remove).
inline TCompilerVersionSet NetCompilers() {
  return TCompilerVersionSet{CV::D8NET, CV::D2005NET, CV::D2006NET, CV::D2007NET};
}

// D8NET and every compiler from D2005NET on: records with methods, nested
// declarations in records, record ancestors.
inline TCompilerVersionSet RecordMethodCompilers() {
  TCompilerVersionSet S = CompilersFrom(CV::D2005NET);
  S.Include(CV::D8NET);
  return S;
}

// The identifier kinds a designator of a member declaration expects.
inline constexpr TPascalIdKindSet TypeKindsOnly{TPascalIdKind::ikType};
inline constexpr TPascalIdKindSet ConstKindsOnly{TPascalIdKind::ikConst};
inline constexpr TPascalIdKindSet AnyKinds{};

inline bool InSet(const TCompilerVersionSet& S) { return S.Contains(ParsingCompiler()); }

}  // namespace korvane::members
