// The reduction, optimisation and convention walks of the identifier lists:
// the checks whose predicates the engine has, on fixtures marked with their
// findings, and the reporting rules of the walks (findings made on another
// element than the walked one, prefix options, one finding per outer
// subprogram, inline calls) shown on one fixture of their own.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/MarkedFindings.h"
#include "engine/analysis/AnalysisGlobals.h"

namespace korvane::testing {
namespace {

class IdentifierChecksTest : public TCheckRunTest {};

TEST_F(IdentifierChecksTest, EachFixtureGivesTheFindingsMarkedOnItsLines) {
  const TMarkedCase Cases[] = {
      // A local set and read only inside one nested routine could live
      // there; one used in two nested routines could live lower too. Read
      // by the declaring routine as well, neither.
      {"lower_scope", "LowerScope.dpr", {"REDU2", "REDU3"}},
      {"lower_scope_quiet", "LowerScope.dpr", {"REDU2", "REDU3"}},
      // A nested routine's locals named like a local of the routine around
      // it or like a global; a method's local named like a field of its
      // class.
      {"shadows", "Shadows.dpr", {"CONV19", "CONV20"}},
      {"shadows_quiet", "Shadows.dpr", {"CONV19", "CONV20"}},
      // Many routines of a unit with the same local names hide nothing of
      // one another; a nested routine's parameters and locals hide those
      // of the routines around it at any depth, a local type and a local
      // named like a routine hide the unit's globals declared before, not
      // those declared after nor the program's; a method's locals hide its
      // class's fields and methods, a nested routine's local there does
      // not.
      {"shadows_many", "ShadowsMany.dpr", {"CONV19", "CONV20"}},
      {"shadows_many_quiet", "ShadowsMany.dpr", {"CONV19", "CONV20"}},
      // A record field and a method named like their own type.
      {"collision", "Collision.dpr", {"CONV21"}},
      {"collision_quiet", "Collision.dpr", {"CONV21"}},
      // A private field only its class uses, a protected method only the
      // class and a descendant use; used by a routine of the unit, neither.
      {"strict", "Strict.dpr", {"CONV30", "CONV31"}},
      {"strict_quiet", "Strict.dpr", {"CONV30", "CONV31"}},
  };
  ExpectMarkedCases("identchecks", Cases);
}

TEST_F(IdentifierChecksTest, EachFamilySwitchRemovesOnlyItsOwnFindings) {
  const std::string Main = CheckFixture("identchecks", "strict", "Strict.dpr");
  TRunLines All;
  AnalyzeInProcess(Main, All);
  struct TCase {
    std::uint8_t lvx::TLvxAnalyzerOptions::*Switch;
    const char *Kind; // of the lines that go
  };
  const TCase Cases[] = {{&lvx::TLvxAnalyzerOptions::AlertsEnabled, "@1;"},
                         {&lvx::TLvxAnalyzerOptions::ConventionsEnabled, "@2;"},
                         {&lvx::TLvxAnalyzerOptions::ReductionsEnabled, "@4;"}};
  for (const TCase &C : Cases) {
    ASSERT_FALSE(All.WithPrefix(C.Kind).empty()) << C.Kind;
    std::vector<std::string> Expected;
    for (const std::string &Line : All.WithPrefix("@"))
      if (!Line.starts_with(C.Kind))
        Expected.push_back(Line);
    TRunArgs Args;
    Args.Options.*C.Switch = 0;
    TRunLines Off;
    AnalyzeInProcess(Main, Off, Args);
    EXPECT_EQ(Off.WithPrefix("@"), Expected) << C.Kind;
  }
  // A check whose bit is cleared is not asked; its neighbour still is.
  TRunArgs Args;
  Args.Options.ReduReportSections &= ~(std::int64_t{1} << 1); // REDU2
  TRunLines L;
  AnalyzeInProcess(CheckFixture("identchecks", "lower_scope", "LowerScope.dpr"), L, Args);
  const std::vector<TMarkedFinding> Found =
      FindingsOfChecks(L, {"REDU2", "REDU3"});
  ASSERT_EQ(Found.size(), 1u);
  EXPECT_EQ(Found[0].Check, "REDU3");
}

// --- Reporting rules of the walks, on one fixture -------------------------------------

std::string ReportingFixture() {
  return CheckFixture("identchecks", "reporting", "Reporting.dpr");
}

TEST_F(IdentifierChecksTest,
       FindingsMadeThroughAnotherElementLandOnItAndHonourItsMarker) {
  TRunLines L;
  AnalyzeInProcess(ReportingFixture(), L);
  // CONV6 on the field without F that a property exposes (Tall's own line
  // silences it); CONV14 on each public accessor, read before write
  // (GetHeight's line silences it).
  EXPECT_EQ(FindingLinesOfChecks(L, {"CONV6"}),
            (std::vector<std::string>{
                "@2;Wide : Integer;Reporting.dpr;CONV6;Class fields that are "
                "exposed by properties "
                "(read/write) but do not start with \"F\";6;2360"}));
  const std::string C14 = ";Reporting.dpr;CONV14;Property access methods that "
                          "are not private/protected;";
  EXPECT_EQ(FindingLinesOfChecks(L, {"CONV14"}),
            (std::vector<std::string>{"@2;GetWidth" + C14 + "9;2440",
                                      "@2;SetWidth" + C14 + "10;2440",
                                      "@2;SetHeight" + C14 + "12;2440"}));
}

TEST_F(IdentifierChecksTest,
       AnOuterSubprogramIsReportedOnceForAllItsLocalSubprograms) {
  TRunLines L;
  AnalyzeInProcess(ReportingFixture(), L);
  // Outer holds three (Third's own marker only stops Third from being
  // asked); Quiet's marker silences the finding on Quiet.
  EXPECT_EQ(FindingLinesOfChecks(L, {"OPTI7"}),
            (std::vector<std::string>{"@3;Outer;Reporting.dpr;OPTI7;Subprograms "
                                      "with local subprograms;41;2280"}));
}

TEST_F(IdentifierChecksTest, EachCallBeforeAnInlineImplementationIsReportedAtTheCall) {
  TRunLines L;
  AnalyzeInProcess(ReportingFixture(), L);
  // The two calls in SetHeight come before GetWidth's implementation; the
  // property's read accessor and the calls of the main block do not.
  EXPECT_EQ(FindingLinesOfChecks(L, {"OPTI9"}),
            (std::vector<std::string>{"@3;;Reporting.dpr;OPTI9;GetWidth not inlined "
                                      "when called from Reporting(22);22;2679",
                                      "@3;;Reporting.dpr;OPTI9;GetWidth not inlined "
                                      "when called from Reporting(23);23;2679"}));
}

TEST_F(IdentifierChecksTest, AnEmptyParameterPrefixTurnsItsCheckOff) {
  const std::string Main = ReportingFixture();
  struct TCase {
    const char *Prefix;
    std::vector<std::string> Expected;
  };
  const TCase Cases[] = {
      {"", {}},
      {"A",
       {"@2;Name : UnicodeString;Reporting.dpr;CONV25;Const parameters that do "
        "not start with "
        "selected prefix;41;2523"}},
      // The prefix reaches the predicate as it stands.
      {"N", {}},
  };
  for (const TCase &C : Cases) {
    TRunArgs Args;
    lvx::SetOptionText(Args.Options.PrefixCONV25, C.Prefix);
    TRunLines L;
    AnalyzeInProcess(Main, L, Args);
    EXPECT_EQ(FindingLinesOfChecks(L, {"CONV25"}), C.Expected)
        << "prefix '" << C.Prefix << "'";
  }
}

} // namespace
} // namespace korvane::testing
