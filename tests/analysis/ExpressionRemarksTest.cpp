// The report step over the remarks of the expression analysis
// (tests/fixtures/analysis/structreports/remarks): each kind of remark is
// sent where the fixture marks it, titled with the remark's text in one
// pair of double quotes and without ";", and not on the fixture's twin;
// REDU22 goes with the alerts switch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/MarkedFindings.h"

namespace korvane::testing {
namespace {

std::string Fixture(std::string_view Rel) {
  return std::string(KORVANE_FIXTURES_DIR) + "/analysis/structreports/remarks/" +
         std::string(Rel);
}

const std::vector<std::string> kRemarkChecks = {"REDU19", "REDU20", "REDU21", "REDU22",
                                                "WARN58", "WARN59", "WARN60"};

// "check;title;help;kind" of every finding of the remark checks, in the
// order sent.
std::vector<std::string> RemarkLines(const TRunLines& L) {
  std::vector<std::string> R;
  for (const std::string& Line : L.WithPrefix("@")) {
    const std::vector<std::string> F = ResultLineFields(Line);
    if (F.size() < 7 ||
        std::find(kRemarkChecks.begin(), kRemarkChecks.end(), F[3]) == kRemarkChecks.end())
      continue;
    R.push_back(F[3] + ";" + F[4] + ";" + F[6] + ";" + F[0]);
  }
  return R;
}

TEST(ExpressionRemarks, EachKindIsSentWhereItsFixtureMarksIt) {
  EXPECT_TRUE(ExpectMarkedFindings(Fixture("fires/Remarks.dpr"), kRemarkChecks));
  EXPECT_TRUE(MarkedFindingsIn(Fixture("quiet")).empty());
  EXPECT_TRUE(ExpectMarkedFindings(Fixture("quiet/Remarks.dpr"), kRemarkChecks));
}

TEST(ExpressionRemarks, TheTextsOfEachKindAreSentWhereTheirFixtureMarksThem) {
  EXPECT_TRUE(ExpectMarkedFindings(Fixture("texts/Texts.dpr"), kRemarkChecks));
  EXPECT_TRUE(ExpectMarkedFindings(Fixture("texts_quiet/Texts.dpr"), kRemarkChecks));
}

// A remark quotes the expression as it reads in the source: literals as
// written (#0, #13#10, a multi-line literal), word operators with their
// blanks, one blank for each run of blanks, tabs and line breaks. No line
// of the run holds a control character.
TEST(ExpressionRemarks, TitlesQuoteTheExpressionAsItReadsInTheSource) {
  TRunLines L;
  AnalyzeInProcess(Fixture("texts/Texts.dpr"), L);
  const std::string Cse = "REDU20;Common subexpression, consider elimination ";
  EXPECT_EQ(RemarkLines(L), (std::vector<std::string>{
                                "REDU19;Redundant parentheses \"X := (Opts)\";2672;4",
                                Cse + "\"Opts in [1, 2]\";2673;4",
                                Cse + "\"C = #0\";2673;4",
                                Cse + "\"(Opts in [1, 2]) or (C = #0)\";2673;4",
                                Cse + "\"N > 0\";2673;4",
                                Cse + "\"S = 'a'#13#10'b'\";2673;4",
                                Cse + "\"S = ''' first second '''\";2673;4",
                            }));
  const auto IsControl = [](char C) { return static_cast<unsigned char>(C) < 0x20 || C == 0x7F; };
  for (const std::string& Line : L.Lines)
    EXPECT_EQ(std::count_if(Line.begin(), Line.end(), IsControl), 0) << Line;
}

TEST(ExpressionRemarks, TitlesQuoteTheRemarkOnceAndLoseTheirSemicolons) {
  TRunLines L;
  AnalyzeInProcess(Fixture("fires/Remarks.dpr"), L);
  // The reductions first, then the alerts; the source lines that end in ";"
  // lose it, and the repeated sub-expression, which the remark holds in
  // quotes already, is quoted once.
  EXPECT_EQ(RemarkLines(L),
            (std::vector<std::string>{
                "REDU19;Redundant parentheses \"X := (A)\";2672;4",
                "REDU20;Common subexpression, consider elimination \"A * B\";2673;4",
                "REDU21;Default parameter values that can be omitted \"Put(1, 5)\";2674;4",
                "REDU22;Inconsistent conditions \"if C > 0 then\";2675;4",
                "WARN58;Mixed operator precedence levels \"X := A + B * C\";2669;1",
                "WARN59;Explicit float comparison \"if F = 1.5 then\";2670;1",
                "WARN60;Condition evaluates to constant value \"if True then\";2671;1",
            }));
}

TEST(ExpressionRemarks, EachKindGoesWithItsSwitchAndItsBit) {
  const std::string File = Fixture("fires/Remarks.dpr");
  struct TCase {
    const char* Name;
    void (*Adjust)(lvx::TLvxAnalyzerOptions& O);
    std::vector<std::string> Sent;
  };
  const TCase Cases[] = {
      // REDU22 is a reduction by its bit and an alert by its switch.
      {"reductions off", [](lvx::TLvxAnalyzerOptions& O) { O.ReductionsEnabled = 0; },
       {"REDU22", "WARN58", "WARN59", "WARN60"}},
      {"alerts off", [](lvx::TLvxAnalyzerOptions& O) { O.AlertsEnabled = 0; },
       {"REDU19", "REDU20", "REDU21"}},
      {"both off",
       [](lvx::TLvxAnalyzerOptions& O) { O.AlertsEnabled = O.ReductionsEnabled = 0; }, {}},
      {"REDU22 and WARN59 unselected",
       [](lvx::TLvxAnalyzerOptions& O) {
         O.ReduReportSections &= ~(1ll << 21);
         O.WarnReportSections &= ~(1ll << 58);
       },
       {"REDU19", "REDU20", "REDU21", "WARN58", "WARN60"}},
  };
  for (const TCase& C : Cases) {
    TRunArgs Args;
    C.Adjust(Args.Options);
    TRunLines L;
    AnalyzeInProcess(File, L, Args);
    std::vector<std::string> Sent;
    for (const std::string& S : RemarkLines(L)) Sent.push_back(S.substr(0, S.find(';')));
    EXPECT_EQ(Sent, C.Sent) << C.Name;
  }
}

TEST(ExpressionRemarks, MarkerOnTheLineSilencesTheRemark) {
  TProjectFolder P;
  const std::string File = P.Write("Marked.dpr",
                                   "program Marked;\n"
                                   "var\n"
                                   "  X: Integer;\n"
                                   "begin\n"
                                   "  X := ParamCount;\n"
                                   "  X := (X); // BRVOFF REDU19\n"
                                   "  X := (X);\n"
                                   "  WriteLn(X);\n"
                                   "end.\n");
  TRunLines L;
  AnalyzeInProcess(File, L);
  EXPECT_THAT(FindingsOfChecks(L, {"REDU19"}),
              ::testing::ElementsAre(TMarkedFinding{"Marked.dpr", 7, "REDU19"}));
}

}  // namespace
}  // namespace korvane::testing
