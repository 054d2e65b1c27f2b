// The reduction checks through whole runs: identifiers that nothing uses
// (REDU1) and the local ones among them (REDU24), their run rule and their
// selection bits.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/AnalysisRunSupport.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/IdList.h"

namespace korvane::testing {
namespace {

std::string ReductionFixture(std::string_view Name) {
  return std::string(KORVANE_FIXTURES_DIR) + "/analysis/reductions/" + std::string(Name);
}

// The reduction lines of a run (kind 4), as "check element line".
std::vector<std::string> Reductions(const TRunLines& L) {
  std::vector<std::string> R;
  for (const std::string& Line : L.WithPrefix("@4;")) {
    const std::vector<std::string> Parts = ResultLineFields(Line);
    if (Parts.size() < 7) {
      ADD_FAILURE() << Line;
      continue;
    }
    R.push_back(Parts[3] + " " + Parts[1] + " " + Parts[5]);
  }
  return R;
}

class ReductionChecksTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(AnalysisGlobals, nullptr); }
};

TEST_F(ReductionChecksTest, UnusedIdentifiersAndLocalsFireOnlyWhereNothingUsesThem) {
  struct TCase {
    const char* File;
    std::vector<std::string> Expected;
  };
  const TCase Cases[] = {
      // An unused global variable and routine; an unused local variable
      // and local constant get REDU24 as well. In list order: variables,
      // constants, procedures, parameters; an unused parameter is no local
      // identifier (no REDU24). Used ones are quiet; the two routines
      // called just once get REDU13.
      {"Unused.dpr",
       {"REDU1 Idle : Integer 5", "REDU1 Spare : Integer 18", "REDU24 Spare : Integer 18",
        "REDU1 Limit : Signed 8-bit Integer 20", "REDU24 Limit : Signed 8-bit Integer 20",
        "REDU13 Add 7", "REDU1 Unneeded 12", "REDU13 Work 16", "REDU1 Flag : Boolean 7"}},
      // Everything is used: a local read only by a nested routine, a
      // routine used only as a value, a type used only in a declaration.
      // The two functions are called just once.
      {"AllUsed.dpr", {"REDU13 Outer 14", "REDU13 Inner 18"}},
  };
  for (const TCase& C : Cases) {
    TRunLines L;
    AnalyzeInProcess(ReductionFixture(C.File), L);
    EXPECT_EQ(Reductions(L), C.Expected) << C.File;
  }
}

TEST_F(ReductionChecksTest, SelectionBitsAndTheFamilySwitchAreHonoured) {
  struct TCase {
    const char* Name;
    void (*Adjust)(lvx::TLvxAnalyzerOptions& O);
    std::vector<std::string> Expected;
  };
  const TCase Cases[] = {
      {"REDU24 cleared", [](lvx::TLvxAnalyzerOptions& O) { O.ReduReportSections &= ~(1ll << 23); },
       {"REDU1 Idle : Integer 5", "REDU1 Spare : Integer 18",
        "REDU1 Limit : Signed 8-bit Integer 20", "REDU13 Add 7", "REDU1 Unneeded 12",
        "REDU13 Work 16", "REDU1 Flag : Boolean 7"}},
      {"REDU1 cleared", [](lvx::TLvxAnalyzerOptions& O) { O.ReduReportSections &= ~1ll; },
       {"REDU24 Spare : Integer 18", "REDU24 Limit : Signed 8-bit Integer 20", "REDU13 Add 7",
        "REDU13 Work 16"}},
      {"reductions off", [](lvx::TLvxAnalyzerOptions& O) { O.ReductionsEnabled = 0; }, {}},
  };
  for (const TCase& C : Cases) {
    TRunArgs Args;
    C.Adjust(Args.Options);
    TRunLines L;
    AnalyzeInProcess(ReductionFixture("Unused.dpr"), L, Args);
    EXPECT_EQ(Reductions(L), C.Expected) << C.Name;
  }
}

TEST_F(ReductionChecksTest, InterfacedIdentifiersNeedAFullProjectRun) {
  // A unit's exported routine nobody calls: reported in a full run of the
  // program, not when only the unit is reported, where a module the run
  // did not read may use it; so are the two interfaced functions called
  // just once. The implementation-only routine is reported either way, and
  // so is the unused local.
  const std::string Program = ReductionFixture("lib/Host.dpr");
  const std::string Unit = ReductionFixture("lib/Tools.pas");
  TRunLines Full;
  AnalyzeInProcess(Program, Full);
  EXPECT_EQ(Reductions(Full),
            (std::vector<std::string>{"REDU1 Unread : Integer 21", "REDU24 Unread : Integer 21",
                                      "REDU13 Used 5", "REDU13 Unknown 6", "REDU1 Exported 7",
                                      "REDU1 Hidden 11"}));
  TRunArgs Args;
  Args.OnlyReportedPath = Unit;
  TRunLines Module;
  AnalyzeInProcess(Program, Module, Args);
  EXPECT_EQ(Reductions(Module),
            (std::vector<std::string>{"REDU1 Unread : Integer 21", "REDU24 Unread : Integer 21",
                                      "REDU1 Hidden 11"}));
}

}  // namespace
}  // namespace korvane::testing
