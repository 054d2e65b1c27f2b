// The findings on the small units that are also compiled with Free Pascal
// to compare the two (tests/acceptance/fpc_differential.py): unused
// identifiers and parameters, variables read before they are set, and
// variables set but never read. The table holds what the engine reports
// for each unit, so a change in any of these checks shows here without a
// compiler on the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/AnalysisRunSupport.h"
#include "engine/analysis/AnalysisGlobals.h"

namespace korvane::testing {
namespace {

std::string DifferentialDir() { return std::string(KORVANE_FIXTURES_DIR) + "/differential"; }

// The checks compared with the compiler's messages.
constexpr std::string_view kCompared[] = {"REDU1", "REDU24", "WARN3", "WARN4", "WARN5",
                                          "WARN6", "WARN7",  "WARN8", "WARN46"};

struct TExpected {
  std::string_view Unit;
  // "check identifier line", sorted.
  std::vector<std::string_view> Findings;
};

// Exported routines and public members that nothing in the unit uses get
// REDU1 too: each unit is analysed as a whole project.
const TExpected kExpected[] = {
    // The parameter of an event handler is bound by the event type.
    {"EventHandler.pas", {"REDU1 Clicks 21"}},
    {"LoopVars.pas", {"REDU1 Spin 7", "REDU1 SumTo 6"}},
    // A managed local starts as the empty string: no read-before-set.
    {"ManagedString.pas", {"REDU1 Greeting 6"}},
    {"NestedUse.pas", {"REDU1 Outer 6"}},
    // The parameter of an override is bound by the ancestor; the fields of
    // an unused local type are reported with it.
    {"Overrides.pas",
     {"REDU1 A 31", "REDU1 B 31", "REDU1 Measure 17", "REDU1 TDot 12", "REDU1 TLocalPair 30",
      "REDU1 Unit0 28", "REDU24 A 31", "REDU24 B 31", "REDU24 TLocalPair 30",
      "REDU24 Unit0 28"}},
    // Read on the path where the if does not set it (set on the other path:
    // no "never set").
    {"OneBranch.pas", {"REDU1 Choose 6", "WARN7 Value 12"}},
    {"ReadBeforeSet.pas", {"REDU1 Total 6", "WARN3 Sum 12", "WARN7 Sum 12"}},
    // P.Y is read, only P.X was set: P is set in part, P.Y is read unset.
    {"RecordLocal.pas", {"REDU1 Width 11", "WARN7 P 17"}},
    {"SetNeverRead.pas", {"REDU1 Store 6", "WARN46 Kept 12", "WARN5 Kept 12"}},
    {"UnusedGlobal.pas", {"REDU1 Forgotten 12", "REDU1 Next 6"}},
    {"UnusedLocal.pas", {"REDU1 Spare 12", "REDU1 Twice 6", "REDU24 Spare 12"}},
    {"UnusedParam.pas", {"REDU1 Ignored 6", "REDU1 Pick 6"}},
    // An out argument is set by the call; a var argument is read by it (and
    // then set, so not "never set").
    {"VarOutArgs.pas", {"REDU1 Run 6", "WARN7 Bumped 22"}},
};

// "Spare : Integer", "TPanel.ButtonClick" and "TDot = Class" name Spare,
// ButtonClick and TDot.
std::string Identifier(const std::string& Shown) {
  std::string Name = Shown.substr(0, Shown.find(" : "));
  Name = Name.substr(0, Name.find(" = "));
  Name = Name.substr(0, Name.find('('));
  const std::size_t Dot = Name.rfind('.');
  return Dot == std::string::npos ? Name : Name.substr(Dot + 1);
}

std::vector<std::string> ComparedFindings(const TRunLines& L) {
  std::vector<std::string> R;
  for (const std::string& Line : L.WithPrefix("@")) {
    const std::vector<std::string> P = ResultLineFields(Line);
    if (P.size() < 7) continue;
    if (std::find(std::begin(kCompared), std::end(kCompared), P[3]) == std::end(kCompared))
      continue;
    R.push_back(P[3] + " " + Identifier(P[1]) + " " + P[P.size() - 2]);
  }
  std::sort(R.begin(), R.end());
  return R;
}

class DifferentialFixturesTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(AnalysisGlobals, nullptr); }
};

TEST_F(DifferentialFixturesTest, EachUnitGivesItsTableOfFindings) {
  for (const TExpected& E : kExpected) {
    TRunLines L;
    AnalyzeInProcess(DifferentialDir() + "/" + std::string(E.Unit), L);
    ASSERT_TRUE(L.Last().starts_with("#")) << E.Unit << ": " << L.Last();
    EXPECT_FALSE(L.HasPrefix("@0;")) << E.Unit;  // no syntax or loading errors
    const std::vector<std::string> Expected(E.Findings.begin(), E.Findings.end());
    EXPECT_EQ(ComparedFindings(L), Expected) << E.Unit;
  }
}

TEST_F(DifferentialFixturesTest, EveryUnitOfTheFolderIsInTheTable) {
  std::set<std::string> OnDisk, InTable;
  for (const auto& Entry : std::filesystem::directory_iterator(DifferentialDir()))
    if (Entry.path().extension() == ".pas") OnDisk.insert(Entry.path().filename().string());
  for (const TExpected& E : kExpected) InTable.insert(std::string(E.Unit));
  EXPECT_EQ(OnDisk, InTable);
}

}  // namespace
}  // namespace korvane::testing
