#pragma once
// Test support for recording references: a run with the element pools
// (PoolRunOf, with the parser's part of the run's state) and a parser context
// over a few lines of Delphi statement code.
// The test walks the tokens the way the parser feeds the context (line,
// token, keyword, text; the location of each identifier) and stops on the
// token where the parser would register a reference; the statement buffer
// then answers the questions about the statement (left or right of ":=",
// the next token).
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/Utf16.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/ParserRunState.h"
#include "engine/source/StatementBuffer.h"
#include "engine/source/Tokenizer.h"
#include "engine/symbols/ObjectPools.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"
#include "symbols/PoolRunSupport.h"

namespace rectest {

using namespace korvane;
using EC = TElementClass;
using EF = TElementFlags;
using KT = TPascalKindOfType;
using KD = TKindType;

// The module the test code stands in.
inline constexpr TModIndex kMod = 5;

inline TKindSet KindsOf(std::initializer_list<KD> Kinds) {
  TKindSet S;
  for (KD K : Kinds) S.Include(K);
  return S;
}

class RecordingRun : public pooltest::PoolRunOf<TParserRunState, &SetParserRunState> {
 protected:
  using PoolRun = pooltest::PoolRunOf<TParserRunState, &SetParserRunState>;
  void SetUp() override {
    PoolRun::SetUp();
    Globals->Compiler = TCompilerVersion::D12Win32;
  }
  void TearDown() override {
    Ctx.reset();
    Buf.reset();
    Tok.reset();
    PoolRun::TearDown();
  }

  // Starts statement code (ctCode) of module kMod over Text; line 0 is the
  // first line of Text.
  void Source(std::string_view Text) {
    Ctx.reset();
    Buf.reset();
    Tok.reset();
    Stream = std::make_unique<std::istringstream>(std::string(Text));
    Tok = std::make_unique<TAnsiTokenizer>(Globals->Compiler);
    Tok->Initialize(Stream.get());
    Buf = std::make_unique<TStatementBuf>(Tok.get());
    Ctx = std::make_unique<TParserContext>(nullptr, Buf.get());
    Ctx->SetMyModIndex(kMod);
    Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
    Ctx->SetCurrScope(EF::efLocal_Scope);
  }

  // Reads one token into the context; false at the end of the text.
  bool Step() {
    TToken Token;
    TCodeKind Keyword;
    std::int32_t Line;
    const std::string& Text = Buf->Next(Token, Keyword, Line);
    if (Token == TToken::toEndOfFile) return false;
    Ctx->SetCurrTokenString(Text);
    Ctx->SetCurrLine(Line);
    Ctx->SetCurrToken(Token);
    Ctx->SetCurrKeyword(Keyword);
    if (Token == TToken::toSymbol && Keyword == TCodeKind::sNone)
      Ctx->SetLastIdLoc(Ctx->Location());
    return true;
  }

  // Reads tokens until the text Text (without regard to case) is the
  // current token, Occurrence times; answers its location.
  TLoc To(std::string_view Text, int Occurrence = 1) {
    while (Step()) {
      if (SameTextAscii(Ctx->CurrTokenString(), Text) && --Occurrence == 0)
        return Ctx->Location();
    }
    ADD_FAILURE() << "token not found: " << Text;
    return UndefinedLoc;
  }

  // Elements.
  TPascalVariable* Var(std::string_view Name, TPascalType* Type = nullptr, TExpandedLine Line = 0) {
    TPascalVariable* V = NewPascalVariable(Name, TLoc{kMod, Line}, EF::efLocal_Scope);
    if (Type) V->SetPasType(Type);
    return V;
  }
  TPascalType* Type(std::string_view Name, KT Kind) {
    TPascalType* T = NewPascalType(Name, TLoc{kMod, 0}, EF::efInterfaced_Scope, Kind);
    Ids->TypesList->AddId(T);
    return T;
  }
  TPascalField* Field(TPascalType* Owner, std::string_view Name, TPascalType* Type = nullptr) {
    TPascalField* F = NewPascalField(Name, TLoc{kMod, 0}, EF::efInterfaced_Scope, false,
                                     EF::efPublic_Member);
    if (Type) F->SetPasType(Type);
    F->SetOwner(Owner);
    return F;
  }
  // A parameter of kind Kind appended to Sub's parameters.
  TPascalParameter* Param(TAbsSubprog* Sub, std::string_view Name, TElementFlags Kind,
                          TModIndex Mod = kMod) {
    TPascalParameter* P = NewPascalParameter(Name, TLoc{Mod, 0}, EF::efLocal_Scope, Kind);
    P->SetSubProgOwner(Sub);
    Sub->AddParam(P);
    return P;
  }

  TRef Last(const TAbsBaseElement* E) { return E->LastRef(); }
  TRef At(const TAbsBaseElement* E, std::int32_t Index) {
    return E->RefList()->GetLocation(Index);
  }

  std::unique_ptr<std::istringstream> Stream;
  std::unique_ptr<TAnsiTokenizer> Tok;
  std::unique_ptr<TStatementBuf> Buf;
  std::unique_ptr<TParserContext> Ctx;
};

}  // namespace rectest
