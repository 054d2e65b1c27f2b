// The parser framework on its own: taking tokens into the context, the
// expect routines and the texts they read, and where a syntax error points.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/parser/AbstractParser.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/ParserRunState.h"
#include "engine/source/ReservedWords.h"

namespace {

using namespace korvane;
using ::testing::HasSubstr;

class FrameworkTest : public ::testing::Test {
 protected:
  FrameworkTest() {
    G = std::make_unique<TParserRunState>();
    G->Compiler = TCompilerVersion::D12Win32;
    SetParserRunState(G.get());
    SelectReservedWordMatcher(G->Compiler);
  }
  ~FrameworkTest() override {
    P.reset();
    SetParserRunState(nullptr);
  }

  // A parser over Text, on its first token.
  TAbstractParser& Start(std::string_view Text) {
    P = std::make_unique<TAbstractParser>();
    S = std::stringstream(std::string(Text));
    P->SetSource(&S);
    P->ReadNext();
    return *P;
  }
  TParserContext& C() { return *P->Context(); }

  template <typename TStep>
  std::string ErrorOf(TStep&& F) {
    try {
      F();
    } catch (const EOwnHandledError& E) {
      return E.what();
    }
    return "";
  }

  std::unique_ptr<TParserRunState> G;
  std::unique_ptr<TAbstractParser> P;
  std::stringstream S;
};

TEST_F(FrameworkTest, DottedNamesAndSignedValues) {
  std::string Name;
  Start("x -1;").ReadDottedName(Name);
  EXPECT_EQ(Name, "-1");
  Start("x Form1.Button1.Caption := 1").ReadDottedName(Name);
  EXPECT_EQ(Name, "Form1.Button1.Caption");
  // The last part is the current token.
  EXPECT_EQ(C().CurrTokenString(), "Caption");
}

TEST_F(FrameworkTest, EscapedIdentifiersLoseOneAmpersand) {
  Start("&type");
  EXPECT_EQ(C().CurrTokenString(), "type");
  EXPECT_EQ(C().CurrStringKey(), G->StringTable->GetKey("type"));
  Start("&&x");
  EXPECT_EQ(C().CurrTokenString(), "&&x");
  // Reserved words get no string key; identifiers and as/in/is/on do.
  Start("begin");
  EXPECT_EQ(C().CurrStringKey(), -1);
  Start("Is");
  EXPECT_EQ(C().CurrStringKey(), G->StringTable->GetKey("is"));
}

TEST_F(FrameworkTest, BracketAndParenthesisGroupsAsText) {
  std::string Text;
  Start("[a, [b]] x").ReadBracketText(Text);
  EXPECT_EQ(Text, "[a,[b]]");
  Start("(1 + (2)) y").ReadParenText(Text);
  EXPECT_EQ(Text, "(1+(2))");
  EXPECT_THAT(ErrorOf([&] { Start("[a, b").ReadBracketText(Text); }),
              HasSubstr("Syntax error type #1 ("));
  EXPECT_THAT(ErrorOf([&] { Start("(a, b").ReadParenText(Text); }),
              HasSubstr("Syntax error type #2 ("));
}

TEST_F(FrameworkTest, ExpectRoutinesRaiseTheirNumbers) {
  struct TCase {
    const char* Source;
    int Expected;  // 0: no error
    void (*Step)(TAbstractParser&);
  };
  const TCase Cases[] = {
      {"x OF", 0, [](TAbstractParser& Q) { Q.ExpectKeyword("of"); }},
      {"x to", 3, [](TAbstractParser& Q) { Q.ExpectKeyword("of"); }},
      {"x ;", 0, [](TAbstractParser& Q) { Q.ExpectSemicolon(); }},
      {"x ,", 6, [](TAbstractParser& Q) { Q.ExpectSemicolon(); }},
      {"x =", 7, [](TAbstractParser& Q) { Q.ExpectToken(TToken::toColon); }},
      {"x Name", 0, [](TAbstractParser& Q) { Q.ExpectSimpleIdentifier(); }},
      {"x in", 0, [](TAbstractParser& Q) { Q.ExpectSimpleIdentifier(); }},
      {"x begin", 8, [](TAbstractParser& Q) { Q.ExpectSimpleIdentifier(); }},
      {"x 12", 9, [](TAbstractParser& Q) { Q.ExpectSimpleIdentifier(); }},
  };
  for (const TCase& T : Cases) {
    const std::string Msg = ErrorOf([&] { T.Step(Start(T.Source)); });
    if (T.Expected == 0)
      EXPECT_EQ(Msg, "") << T.Source;
    else
      EXPECT_THAT(Msg, HasSubstr("Syntax error type #" + std::to_string(T.Expected) + " ("))
          << T.Source;
  }
}

TEST_F(FrameworkTest, PassSemicolonOnlyTellsWhetherToReadOn) {
  Start("x ;").PassSemicolon();
  EXPECT_TRUE(C().ReadNextToken());
  Start("x y").PassSemicolon();
  EXPECT_FALSE(C().ReadNextToken());
}

TEST_F(FrameworkTest, CompilerRequirements) {
  G->Compiler = TCompilerVersion::D6;
  Start("x");
  EXPECT_THAT(ErrorOf([&] { P->RequireCompiler(TCompilerVersion::D7); }),
              HasSubstr("Syntax error type #4 ("));
  EXPECT_EQ(ErrorOf([&] { P->RequireCompiler(TCompilerVersion::D6); }), "");
  TCompilerVersionSet NetOnly{TCompilerVersion::D8NET, TCompilerVersion::D2005NET};
  EXPECT_THAT(ErrorOf([&] { P->RequireCompilerIn(NetOnly); }), HasSubstr("Syntax error type #5 ("));
  G->Compiler = TCompilerVersion::D2005NET;
  EXPECT_EQ(ErrorOf([&] { P->RequireCompilerIn(NetOnly); }), "");
}

TEST_F(FrameworkTest, LocationAtEndOfFileIsTheLineBefore) {
  Start("a\nb\n");
  P->ReadNext();
  EXPECT_EQ(P->Location().Line, 1);
  P->ReadNext();
  ASSERT_EQ(C().CurrToken(), TToken::toEndOfFile);
  EXPECT_EQ(P->Location().Line, C().CurrLine() - 1);
}

TEST_F(FrameworkTest, SemicolonShowsAsAWordInTheErrorLine) {
  Start(";");
  EXPECT_THAT(ErrorOf([&] { P->RaiseSyntaxError(42); }),
              HasSubstr("Syntax error type #42 (semicolon);"));
  EXPECT_EQ(SyntaxErrorLine(7, TLoc{-1, -1}, "x"),
            "@0;;;;Syntax error type #7 (x);1;0 for " + CompilerDisplayName(G->Compiler));
}

TEST_F(FrameworkTest, AReleasedParserRefusesToReadOn) {
  Start("a b");
  P->ReleaseEarly();
  EXPECT_EQ(P->StatementBuf(), nullptr);
  EXPECT_THROW(P->ReadNext(), EOwnHandledError);
}

}  // namespace
