#pragma once
// Small helpers shared by the parsers of structured-type bodies and of the
// member headings inside them (CodeParserBodies.cpp, CodeParserHeadings.cpp):
// how the current token reads as a word, and the compiler sets that decide
// which members a body may declare.
#include <string_view>

#include "engine/core/Utf16.h"
#include "engine/parser/AbstractParser.h"
#include "engine/parser/CodeParser.h"
#include "engine/parser/ParserContext.h"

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
