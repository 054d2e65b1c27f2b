// The checks on functions through whole runs (tests/fixtures/analysis/funcs):
// a result some path leaves unset (WARN18), a result every call ignores
// (REDU12), each call that drops the result (WARN44) and the result
// assigned through the function's name (CONV28).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/MarkedFindings.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/parser/ExprAnalysisHooks.h"
#include "engine/symbols/RefList.h"

namespace korvane::testing {
namespace {

class FuncChecksTest : public TCheckRunTest {};

TEST_F(FuncChecksTest, EachFixtureGivesTheFindingsMarkedOnItsLines) {
  const TMarkedCase Cases[] = {
      // Left unset on some path: plain functions, a string function, a
      // method function, a class function and an operator; a path leaving
      // through Exit before the result is met. Quiet: Exit after the result
      // or with a value, every path raising or halting, a nested routine
      // setting it, a constructor and a class procedure, and a body with
      // more paths than the analysis follows.
      {"result_not_set", "ResultNotSet.dpr", {"WARN18"}},
      {"result_not_set_quiet", "ResultNotSet.dpr", {"WARN18"}},
      // A member written of an object never made. Quiet: a record result
      // set by its method, written through a typecast or its address,
      // handed to a routine the run does not know, a result of a type it
      // does not know, and the copy of a method for a generic instance.
      {"result_parts", "ResultParts.dpr", {"WARN18"}},
      {"result_parts_quiet", "ResultParts.dpr", {"WARN18"}},
      // Called only for what it does, as a routine, as a method and as an
      // override whose ancestor's calls drop the result too. Quiet: also
      // stored in a routine variable, passed to a routine, listed in a
      // table of routines, named as a property's accessor; an interface's
      // method and the class method answering for it; an override whose
      // ancestor's result is used.
      {"result_ignored", "ResultIgnored.dpr", {"REDU12"}},
      {"result_ignored_quiet", "ResultIgnored.dpr", {"REDU12"}},
      // A full run sees every caller of the unit's exported function.
      {"ignored_unit", "Host.dpr", {"REDU12"}},
      // One finding per call that drops the result, in each unit; none on
      // a totally suppressed line or one suppressed for the check, none
      // for a method function or a constructor, and none for what a raise
      // statement raises or raises at (its result is used there).
      {"called_as_proc", "Calls.dpr", {"WARN44", "REDU12"}},
      {"called_as_proc_quiet", "Calls.dpr", {"WARN44", "REDU12"}},
      // The result assigned through the name of a function and of a method
      // function; that sets the result. Quiet: a function called by its
      // name on the left of an assignment that writes through its result.
      {"old_style", "OldStyle.dpr", {"CONV28", "WARN18"}},
      {"old_style_quiet", "OldStyle.dpr", {"CONV28", "WARN18"}},
  };
  ExpectMarkedCases("funcs", Cases);
}

TEST_F(FuncChecksTest, FindingsCarryTheirTitlesElementsAndLines) {
  EXPECT_TRUE(ExpectFindingLines(
      CheckFixture("funcs", "called_as_proc", "Calls.dpr"), {"WARN44"},
      {"@1;;Ticks.pas;WARN44;Functions called as procedures (Tick);21;1940",
       "@1;;Ticks.pas;WARN44;Functions called as procedures (Tick);22;1940",
       "@1;;Calls.dpr;WARN44;Functions called as procedures (Tick);37;1940",
       "@1;;Calls.dpr;WARN44;Functions called as procedures (Tick);40;1940"}));
  EXPECT_TRUE(ExpectFindingLines(
      CheckFixture("funcs", "old_style", "OldStyle.dpr"), {"CONV28"},
      {"@2;Twice;OldStyle.dpr;CONV28;Old-style function result variable;35;2526",
       "@2;Area;OldStyle.dpr;CONV28;Old-style function result variable;6;2526"}));
  EXPECT_TRUE(ExpectFindingLines(
      CheckFixture("funcs", "ignored_unit", "Host.dpr"), {"REDU12"},
      {"@4;Bump;Calc.pas;REDU12;Functions called only as procedures (result ignored);6;2150",
       "@4;Inner;Calc.pas;REDU12;Functions called only as procedures (result ignored);15;2150"}));
  TRunLines L;
  AnalyzeInProcess(CheckFixture("funcs", "result_not_set", "ResultNotSet.dpr"), L);
  const std::vector<std::string> Lines = FindingLinesOfChecks(L, {"WARN18"});
  for (const char* Expected : {"@1;Half;ResultNotSet.dpr;WARN18;Function result not set;52;1680",
                               "@1;Area;ResultNotSet.dpr;WARN18;Function result not set;12;1680",
                               "@1;Add;ResultNotSet.dpr;WARN18;Function result not set;19;1680"})
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), Expected), Lines.end()) << Expected;
}

TEST_F(FuncChecksTest, AModuleRunLeavesOutWhatItCannotKnow) {
  // The unit alone: its exported function may have callers the run did not
  // read, the one known only to the unit has not.
  TRunArgs UnitOnly;
  UnitOnly.OnlyReportedPath = CheckFixture("funcs", "ignored_unit", "Calc.pas");
  EXPECT_TRUE(ExpectFindingLines(
      CheckFixture("funcs", "ignored_unit", "Host.dpr"), {"REDU12"},
      {"@4;Inner;Calc.pas;REDU12;Functions called only as procedures (result ignored);15;2150"},
      UnitOnly));
  // Calls in a module outside the reported one give no place.
  TRunArgs TicksOnly;
  TicksOnly.OnlyReportedPath = CheckFixture("funcs", "called_as_proc", "Ticks.pas");
  EXPECT_TRUE(ExpectFindingLines(
      CheckFixture("funcs", "called_as_proc", "Calls.dpr"), {"WARN44"},
      {"@1;;Ticks.pas;WARN44;Functions called as procedures (Tick);21;1940",
       "@1;;Ticks.pas;WARN44;Functions called as procedures (Tick);22;1940"},
      TicksOnly));
}

TEST(FuncCheckPaths, AllHaltOrRaiseNeedsEveryPathToStop) {
  auto Path = [](bool Halt, bool Raise) {
    auto L = std::make_unique<TRefList>(0, 0);
    L->SetHasHalt(Halt);
    L->SetHasRaise(Raise);
    return L;
  };
  TListOfRefLists None;
  EXPECT_TRUE(None.AllHaltOrRaise());
  TListOfRefLists Stops;
  Stops.Add(Path(true, false));
  Stops.Add(Path(false, true));
  EXPECT_TRUE(Stops.AllHaltOrRaise());
  Stops.Add(Path(false, false));
  EXPECT_FALSE(Stops.AllHaltOrRaise());
}

}  // namespace
}  // namespace korvane::testing
