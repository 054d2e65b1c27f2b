// Inputs that no compiler would accept, and inputs at the limits: every run
// ends with its end line and a clear message, never with a crash, a hang or
// an internal error.
#include <gtest/gtest.h>

#include <string>

#include "analysis/AnalysisRunSupport.h"
#include "core/PlatformTestSupport.h"

namespace korvane::testing {
namespace {

std::string Repeat(std::string_view Text, int N) {
  std::string R;
  R.reserve(Text.size() * static_cast<std::size_t>(N));
  for (int i = 0; i < N; ++i) R += Text;
  return R;
}

struct TCase {
  const char* Name;
  std::string Source;
  // The message line before the bare end line, as its start; empty when the
  // run completes.
  std::string Failure;
};

class RobustnessTest : public ::testing::Test {
 protected:
  TempDir FDir;
};

TEST_F(RobustnessTest, BrokenAndExtremeUnitsEndTheRunCleanly) {
  const std::string Unit = "unit Broken;\ninterface\nimplementation\n";
  const TCase Cases[] = {
      // An empty unit file has nothing to report.
      {"empty file", "", ""},
      {"binary bytes", std::string("\x00\x01\x02\xff\xfe\x7f\x00unit", 12), "Error loading"},
      {"truncated heading", "unit Broken;\ninterface\nprocedure", "@0;;"},
      // The end of the file ends a statement list as "end" would, so a
      // file cut inside a routine body is read up to its end.
      {"truncated body", Unit + "procedure P;\nbegin\n  if", ""},
      {"unterminated string", Unit + "const S = 'abc\nend.\n", "@0;;"},
      {"unterminated comment", Unit + "{ never closed\nend.\n", "Syntax error at row"},
      {"huge line", Unit + "const S = '" + std::string(1 << 20, 'x') + "';\nend.\n",
       "Line too long in Broken on line"},
      {"nested blocks", Unit + "procedure P;\nbegin\n" + Repeat("begin\n", 300) +
                             Repeat("end;\n", 300) + "end;\nend.\n",
       ""},
      {"blocks nested deeper than any real code",
       Unit + "procedure P;\nbegin\n" + Repeat("begin\n", 200000) + Repeat("end;\n", 200000) +
           "end;\nend.\n",
       "Code nested more than 400 levels deep in Broken on line 404"},
      {"routines nested deeper than any real code",
       Unit + Repeat("procedure P;\n", 100000) + Repeat("begin end;\n", 100000) + "end.\n",
       "Code nested more than 400 levels deep in Broken on line"},
      {"records nested deeper than any real code",
       "unit Broken;\ninterface\ntype\n  T = " + Repeat("record\n A: ", 100000) + "Integer;" +
           Repeat("\nend;", 100000) + "\nimplementation\nend.\n",
       "Code nested more than 400 levels deep in Broken on line"},
      {"deeply nested parentheses",
       Unit + "const C = " + Repeat("(", 20000) + "1" + Repeat(")", 20000) + ";\nend.\n", ""},
      {"unbalanced parentheses", Unit + "const C = " + Repeat("(", 5000) + "1;\nend.\n", "@0;;"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Path = FDir / "Broken.pas";
    WriteBytes(Path, C.Source);
    TRunLines L;
    ASSERT_NO_THROW(AnalyzeInProcess(Path, L));
    ASSERT_FALSE(L.Lines.empty());
    if (C.Failure.empty()) {
      EXPECT_EQ(L.Last(), L.CompletedEndLine());
    } else {
      EXPECT_EQ(L.Last(), "#");
      ASSERT_GE(L.Lines.size(), 2u);
      EXPECT_TRUE(L.Lines[L.Lines.size() - 2].starts_with(C.Failure))
          << L.Lines[L.Lines.size() - 2];
    }
  }
}

TEST_F(RobustnessTest, FixturesTheFuzzerMetEndTheRunWithItsCount) {
  for (const char* Name : {"ExitInRoutine.pas", "VarSectionEndedByIn.pas"}) {
    SCOPED_TRACE(Name);
    TRunLines L;
    AnalyzeInProcess(std::string(KORVANE_FIXTURES_DIR) + "/robustness/" + Name, L);
    EXPECT_EQ(L.Last(), L.CompletedEndLine());
  }
}

}  // namespace
}  // namespace korvane::testing
