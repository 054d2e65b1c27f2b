// The reduction, optimisation and convention walks of the identifier lists:
// the checks whose predicates the engine has, on fixtures marked with their
// findings, and the reporting rules of the walks (findings made on another
// element than the walked one, prefix options, one finding per outer
// subprogram, inline-call entries) shown with stand-in predicates.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/MarkedFindings.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/IdentifierChecks.h"
#include "engine/core/Utf16.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"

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

// --- Stand-in predicates
// ------------------------------------------------------------

// The fields a property reads directly.
bool ReadField(TPascalProperty *Prop, TAbsBaseElement *&Field) {
  Field = Prop->ReadObj();
  return Field != nullptr && Field->IsExactlyField();
}

// Both accessors when they are methods.
bool AccessorMethods(TPascalProperty *Prop, TAbsBaseElement *&Read,
                     TAbsBaseElement *&Write) {
  Read = Prop->ReadObj() != nullptr && Prop->ReadObj()->IsSubprog()
             ? Prop->ReadObj()
             : nullptr;
  Write = Prop->WriteObj() != nullptr && Prop->WriteObj()->IsSubprog()
              ? Prop->WriteObj()
              : nullptr;
  return Read != nullptr || Write != nullptr;
}

bool DeclaredInside(TAbsSubprog *Sub) {
  return Sub->SubProgOwner() != nullptr && Sub->SubProgOwner()->IsSubprog();
}

// A const parameter whose name does not start with Prefix.
bool ConstWithoutPrefix(TPascalParameter *Param, std::string_view Prefix) {
  if (Param->ParamType() != TElementFlags::efConst_Param)
    return false;
  const std::string Name = Param->Name();
  return !SameTextAscii(std::string_view(Name).substr(0, Prefix.size()),
                        Prefix);
}

// Two calls of First before its implementation, one at a known place.
bool TwoCallsOfFirst(TAbsSubprog *Sub, std::vector<TNotInlinedCall> &Calls) {
  if (!SameTextAscii(Sub->Name(), "First"))
    return false;
  Calls.push_back({"First", "StandIn", 57, UndefinedLoc});
  Calls.push_back({"First", "StandIn", 58, Sub->DeclarationBeginsLoc()});
  return true;
}

class IdentifierStandInTest : public IdentifierChecksTest {
protected:
  void SetUp() override {
    FOptimizations = OptimizationPredicates();
    FConventions = ConventionPredicates();
    TOptimizationPredicates O = FOptimizations;
    O.OPTI7_IsLocalSubprogram = &DeclaredInside;
    O.OPTI9_NotInlined = &TwoCallsOfFirst;
    SetOptimizationPredicates(O);
    TConventionPredicates C = FConventions;
    C.CONV6_ExposedFieldWithoutF = &ReadField;
    C.CONV14_VisibleAccessMethods = &AccessorMethods;
    C.CONV25_ConstParamPrefix = &ConstWithoutPrefix;
    SetConventionPredicates(C);
  }
  void TearDown() override {
    SetOptimizationPredicates(FOptimizations);
    SetConventionPredicates(FConventions);
    IdentifierChecksTest::TearDown();
  }

  TOptimizationPredicates FOptimizations;
  TConventionPredicates FConventions;
};

TEST_F(IdentifierStandInTest,
       FindingsMadeThroughAnotherElementLandOnItAndHonourItsMarker) {
  TRunLines L;
  AnalyzeInProcess(CheckFixture("identchecks", "standin", "StandIn.dpr"), L);
  // CONV6 on the field a property exposes (FHeight's own line silences
  // it); CONV14 on each accessor, read before write (GetHeight's line
  // silences it).
  EXPECT_EQ(FindingLinesOfChecks(L, {"CONV6"}),
            (std::vector<std::string>{
                "@2;FWidth : Integer;StandIn.dpr;CONV6;Class fields that are "
                "exposed by properties "
                "(read/write) but do not start with \"F\";6;2360"}));
  const std::string C14 = ";StandIn.dpr;CONV14;Property access methods that "
                          "are not private/protected;";
  EXPECT_EQ(FindingLinesOfChecks(L, {"CONV14"}),
            (std::vector<std::string>{"@2;GetWidth" + C14 + "8;2440",
                                      "@2;SetWidth" + C14 + "9;2440",
                                      "@2;SetHeight" + C14 + "11;2440"}));
}

TEST_F(IdentifierStandInTest,
       AnOuterSubprogramIsReportedOnceForAllItsLocalSubprograms) {
  TRunLines L;
  AnalyzeInProcess(CheckFixture("identchecks", "standin", "StandIn.dpr"), L);
  // Outer holds three (Third's own marker only stops Third from being
  // asked); Quiet's marker silences the finding on Quiet.
  EXPECT_EQ(FindingLinesOfChecks(L, {"OPTI7"}),
            (std::vector<std::string>{"@3;Outer;StandIn.dpr;OPTI7;Subprograms "
                                      "with local subprograms;39;2280"}));
}

TEST_F(IdentifierStandInTest,
       InlineCallEntriesAreReportedAtTheirKnownPlacesOnly) {
  TRunLines L;
  AnalyzeInProcess(CheckFixture("identchecks", "standin", "StandIn.dpr"), L);
  EXPECT_EQ(FindingLinesOfChecks(L, {"OPTI9"}),
            (std::vector<std::string>{"@3;;StandIn.dpr;OPTI9;First not inlined "
                                      "when called from StandIn(58);41;2679"}));
}

TEST_F(IdentifierStandInTest, AnEmptyParameterPrefixTurnsItsCheckOff) {
  const std::string Main = CheckFixture("identchecks", "standin", "StandIn.dpr");
  struct TCase {
    const char *Prefix;
    std::vector<std::string> Expected;
  };
  const TCase Cases[] = {
      {"", {}},
      {"A",
       {"@2;Name : UnicodeString;StandIn.dpr;CONV25;Const parameters that do "
        "not start with "
        "selected prefix;39;2523"}},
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
