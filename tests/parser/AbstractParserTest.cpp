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
#include "parser/SyntaxErrorTestSupport.h"

namespace {

using namespace korvane;
using ::testing::HasSubstr;
using korvane::testing::kNoSyntaxError;
using korvane::testing::SyntaxErrorText;
using SE = TSyntaxError;

// Drives a TAbstractParser directly over short texts, with no grammar on top. The fixture creates
// a run state, makes it the current one and selects the reserved words for its compiler; Start
// then puts a fresh parser on the first token. A test calls one routine and checks the text it
// read, the state of the context, or the message that ErrorOf caught. Many texts begin with a
// throwaway x, because the routine under test first moves on from the current token.
class FrameworkTest : public ::testing::Test {
 protected:
  FrameworkTest() {
    G = std::make_unique<TParserRunState>();
    G->Compiler = TCompilerVersion::D12Win32;
    SetParserRunState(G.get());
    // The matcher is chosen from G->Compiler, so the compiler has to be set before this call. A
    // later change of G->Compiler in a test does not choose it again.
    SelectReservedWordMatcher(G->Compiler);
  }
  ~FrameworkTest() override {
    // S is declared after P and would be destroyed first, leaving the parser with a pointer to a
    // dead stream. Releasing the parser here avoids that, and does it while the run state is still
    // the current one.
    P.reset();
    SetParserRunState(nullptr);
  }

  // A parser over Text, on its first token.
  TAbstractParser& Start(std::string_view Text) {
    // This destroys the parser of an earlier Start, so a reference returned by that call must not
    // be used any more.
    P = std::make_unique<TAbstractParser>();
    S = std::stringstream(std::string(Text));
    P->SetSource(&S);
    // With "x -1;" this makes x the current token, and ReadDottedName then begins at the minus
    // sign.
    P->ReadNext();
    return *P;
  }
  TParserContext& C() { return *P->Context(); }

  // Gives the message of an EOwnHandledError, or an empty string when F returns normally.
  // Exceptions of other types pass through and fail the test.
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
  // A sign and its number are accepted in place of a name and come back joined, without the
  // semicolon.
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
  // The key is that of the plain word, so an escaped reserved word is looked up like an ordinary
  // identifier.
  EXPECT_EQ(C().CurrStringKey(), G->StringTable->GetKey("type"));
  // With two ampersands in front the text keeps both.
  Start("&&x");
  EXPECT_EQ(C().CurrTokenString(), "&&x");
  // Reserved words get no string key; identifiers and as/in/is/on do.
  Start("begin");
  EXPECT_EQ(C().CurrStringKey(), -1);
  Start("Is");
  // The source says Is and the key is that of is, so the case of the letters makes no difference.
  EXPECT_EQ(C().CurrStringKey(), G->StringTable->GetKey("is"));
}

TEST_F(FrameworkTest, BracketAndParenthesisGroupsAsText) {
  std::string Text;
  // Here the opening bracket itself is the current token, so no x comes first. The text is put
  // together from tokens, which drops the blanks, and it ends at the bracket that matches the
  // first one: the inner ] does not stop it.
  Start("[a, [b]] x").ReadBracketText(Text);
  EXPECT_EQ(Text, "[a,[b]]");
  Start("(1 + (2)) y").ReadParenText(Text);
  EXPECT_EQ(Text, "(1+(2))");
  // The source ends before the closing bracket, which has to raise an error instead of reading on.
  EXPECT_THAT(ErrorOf([&] { Start("[a, b").ReadBracketText(Text); }),
              HasSubstr(SyntaxErrorText(SE::seBracketsNotClosed)));
  EXPECT_THAT(ErrorOf([&] { Start("(a, b").ReadParenText(Text); }),
              HasSubstr(SyntaxErrorText(SE::seParensNotClosed)));
}

TEST_F(FrameworkTest, ExpectRoutinesRaiseTheirNumbers) {
  struct TCase {
    const char* Source;
    TSyntaxError Expected;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get their
    // parser as Q.
    void (*Step)(TAbstractParser&);
  };
  // OF satisfies "of", so keywords are compared without regard to case. A simple identifier may be
  // the word in but not begin, and a number gives a different error from a reserved word.
  const TCase Cases[] = {
      {"x OF", kNoSyntaxError, [](TAbstractParser& Q) { Q.ExpectKeyword("of"); }},
      {"x to", SE::seKeywordExpected, [](TAbstractParser& Q) { Q.ExpectKeyword("of"); }},
      {"x ;", kNoSyntaxError, [](TAbstractParser& Q) { Q.ExpectSemicolon(); }},
      {"x ,", SE::seSemicolonExpected, [](TAbstractParser& Q) { Q.ExpectSemicolon(); }},
      {"x =", SE::seTokenExpected, [](TAbstractParser& Q) { Q.ExpectToken(TToken::toColon); }},
      {"x Name", kNoSyntaxError, [](TAbstractParser& Q) { Q.ExpectSimpleIdentifier(); }},
      {"x in", kNoSyntaxError, [](TAbstractParser& Q) { Q.ExpectSimpleIdentifier(); }},
      {"x begin", SE::seNameIsReservedWord, [](TAbstractParser& Q) { Q.ExpectSimpleIdentifier(); }},
      {"x 12", SE::seNameExpected, [](TAbstractParser& Q) { Q.ExpectSimpleIdentifier(); }},
  };
  for (const TCase& T : Cases) {
    // Start runs inside the lambda, so an error raised while reading the first token would be
    // caught as well.
    const std::string Msg = ErrorOf([&] { T.Step(Start(T.Source)); });
    if (T.Expected == kNoSyntaxError)
      EXPECT_EQ(Msg, "") << T.Source;
    else
      EXPECT_THAT(Msg, HasSubstr(SyntaxErrorText(T.Expected)))
          << T.Source;
  }
}

TEST_F(FrameworkTest, PassSemicolonOnlyTellsWhetherToReadOn) {
  // A missing semicolon raises nothing here. After "x ;" the flag is true, as the semicolon is
  // used up; after "x y" it is false, because y has been read already and still has to be handled.
  Start("x ;").PassSemicolon();
  EXPECT_TRUE(C().ReadNextToken());
  Start("x y").PassSemicolon();
  EXPECT_FALSE(C().ReadNextToken());
}

TEST_F(FrameworkTest, CompilerRequirements) {
  G->Compiler = TCompilerVersion::D6;
  Start("x");
  EXPECT_THAT(ErrorOf([&] { P->RequireCompiler(TCompilerVersion::D7); }),
              HasSubstr(SyntaxErrorText(SE::seCompilerTooOld)));
  // The required version itself is enough: D6 passes for D6 and fails for D7.
  EXPECT_EQ(ErrorOf([&] { P->RequireCompiler(TCompilerVersion::D6); }), "");
  TCompilerVersionSet NetOnly{TCompilerVersion::D8NET, TCompilerVersion::D2005NET};
  EXPECT_THAT(ErrorOf([&] { P->RequireCompilerIn(NetOnly); }),
              HasSubstr(SyntaxErrorText(SE::seCompilerNotInSet)));
  // The parser is still the one started under D6. The check passes now, so it looks at the run's
  // compiler at the time of the call.
  G->Compiler = TCompilerVersion::D2005NET;
  EXPECT_EQ(ErrorOf([&] { P->RequireCompilerIn(NetOnly); }), "");
}

TEST_F(FrameworkTest, LocationAtEndOfFileIsTheLineBefore) {
  Start("a\nb\n");
  P->ReadNext();
  // The token b stands on the second line and gives 1, so lines count from 0.
  EXPECT_EQ(P->Location().Line, 1);
  P->ReadNext();
  ASSERT_EQ(C().CurrToken(), TToken::toEndOfFile);
  EXPECT_EQ(P->Location().Line, C().CurrLine() - 1);
}

TEST_F(FrameworkTest, SemicolonShowsAsAWordInTheErrorLine) {
  // Semicolons separate the fields of an error line, as the full line below shows, so the current
  // token is written as a word.
  Start(";");
  EXPECT_THAT(ErrorOf([&] { P->RaiseSyntaxError(SE::seAbstractNotVirtual); }),
              HasSubstr(SyntaxErrorText(SE::seAbstractNotVirtual) + "semicolon);"));
  // The whole line as a user sees it, the error's number written out.
  EXPECT_EQ(SyntaxErrorLine(SE::seTokenExpected, TLoc{-1, -1}, "x"),
            "@0;;;;Syntax error type #7 (x);1;0 for " + CompilerDisplayName(G->Compiler));
}

TEST_F(FrameworkTest, AReleasedParserRefusesToReadOn) {
  Start("a b");
  P->ReleaseEarly();
  EXPECT_EQ(P->StatementBuf(), nullptr);
  // The token b is still unread, yet reading it raises an error.
  EXPECT_THROW(P->ReadNext(), EOwnHandledError);
}

}  // namespace
