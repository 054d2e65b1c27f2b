// The reductions on local variables and the inline-declaration hints,
// through whole runs of small fixtures marked with their findings
// (tests/fixtures/analysis/locals): each firing fixture beside a quiet
// twin, the run rules, the compiler bound of the inline hints and the
// exact lines of the location finding.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/MarkedFindings.h"
#include "engine/analysis/AnalysisGlobals.h"

namespace korvane::testing {
namespace {

class LocalVariableChecksTest : public TCheckRunTest {};

TEST_F(LocalVariableChecksTest, EachFixtureGivesTheFindingsMarkedOnItsLines) {
  const std::vector<std::string> Once = {"REDU4", "REDU5"};
  const std::vector<std::string> Twice = {"REDU6", "REDU7"};
  const std::vector<std::string> Empty = {"REDU10", "REDU11"};
  const std::vector<std::string> Inline = {"OPTI10", "OPTI11"};
  const TMarkedCase Cases[] = {
      // Set once and read once in straight code; read in a loop, in a
      // branch or twice, set twice or through a var argument: none.
      {"set_read_once", "SetReadOnce.dpr", Once},
      {"set_read_once_quiet", "SetReadOnce.dpr", Once},
      // The one use is an argument to a routine not known (which the model
      // counts as a read too); passed in a loop, in a branch, twice, or
      // also read: none.
      {"unknown_once", "UnknownOnce.dpr", Once},
      {"unknown_once_quiet", "UnknownOnce.dpr", Once},
      // Two writes in a row on some path, and two unknown arguments in a
      // row; a read between, a write that reads, a var argument that only
      // sets, record fields and array items: none.
      {"set_twice", "SetTwice.dpr", Twice},
      {"set_twice_quiet", "SetTwice.dpr", Twice},
      // A subprogram with too many paths for the usage analysis: no
      // finding on what it did not follow.
      {"too_complex", "TooComplex.dpr", Twice},
      {"too_complex_quiet", "TooComplex.dpr", Twice},
      // Long strings set to '' first (possibly, after an unknown
      // argument); wide and short strings, and other values: none.
      {"empty_string", "EmptyString.dpr", Empty},
      {"empty_string_quiet", "EmptyString.dpr", Empty},
      // True and False in the two one-statement parts of an if; a second
      // statement, no else part, an else-if, a value that is no literal:
      // none.
      {"bool_assign", "BoolAssign.dpr", {"REDU16"}},
      {"bool_assign_quiet", "BoolAssign.dpr", {"REDU16"}},
      // Created and used only through its class's one interface; a member
      // the interface lacks, two interfaces, not created here: none.
      {"consider_intf", "ConsiderIntf.dpr", {"REDU18"}},
      {"consider_intf_quiet", "ConsiderIntf.dpr", {"REDU18"}},
      // A managed local used in one branch only; used outside the branch
      // or in both, all in a loop, not managed: none.
      {"can_be_inline", "CanBeInline.dpr", Inline},
      {"can_be_inline_quiet", "CanBeInline.dpr", Inline},
      // A managed inline variable declared in a loop body; declared before
      // the loop, the loop's own variable: none.
      {"inline_in_loop", "InlineInLoop.dpr", Inline},
      {"inline_in_loop_quiet", "InlineInLoop.dpr", Inline},
  };
  ExpectMarkedCases("locals", Cases);
}

TEST_F(LocalVariableChecksTest, TheBooleanAssignmentIsALocationFindingNamingTheVariable) {
  EXPECT_TRUE(ExpectFindingLines(
      CheckFixture("locals", "bool_assign", "BoolAssign.dpr"), {"REDU16"},
      {"@4;;BoolAssign.dpr;REDU16;Boolean assignment can be shortened (Big);10;2190"}));
}

TEST_F(LocalVariableChecksTest, TheInlineHintsNeedDelphi103) {
  // The first compiler with inline variables gives the marked findings; the
  // last one without them gives none.
  const std::string Main = CheckFixture("locals", "can_be_inline", "CanBeInline.dpr");
  TRunArgs Args;
  Args.Compiler = TCompilerVersion::D103Win32;
  EXPECT_TRUE(ExpectMarkedFindings(Main, {"OPTI10", "OPTI11"}, Args));
  Args.Compiler = TCompilerVersion::D102Win32;
  TRunLines L;
  AnalyzeInProcess(Main, L, Args);
  ASSERT_TRUE(RunCompleted(L));
  EXPECT_TRUE(FindingsOfChecks(L, {"OPTI10", "OPTI11"}).empty());
}

TEST_F(LocalVariableChecksTest, TheDoubleWritesAreAskedOnlyInAFullRun) {
  // A quick analysis of the same program reports neither.
  TRunArgs Args;
  Args.Quick = true;
  TRunLines L;
  AnalyzeInProcess(CheckFixture("locals", "set_twice", "SetTwice.dpr"), L, Args);
  ASSERT_TRUE(RunCompleted(L));
  EXPECT_TRUE(FindingsOfChecks(L, {"REDU6", "REDU7"}).empty());
}

}  // namespace
}  // namespace korvane::testing
