// The checks on names (keywords, directives and predefined names, digits
// that look like letters, digits at all) and on labels (every label, gotos
// that jump into a for, repeat or while loop), on fixtures marked with their
// findings (tests/fixtures/analysis/names).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/MarkedFindings.h"
#include "engine/analysis/AbsElementHelper.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/core/Utf16.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/IdList.h"
#include "source/ProjectTestSupport.h"

namespace korvane::testing {
namespace {

class NameChecksTest : public TCheckRunTest {};

TEST_F(NameChecksTest, EachFixtureGivesTheFindingsMarkedOnItsLines) {
  const std::vector<std::string> Keywords = {"CONV12", "WARN49", "WARN50"};
  const std::vector<std::string> Digits = {"CONV15", "CONV18"};
  const std::vector<std::string> Jumps = {"WARN22", "WARN23"};
  const TMarkedCase Cases[] = {
      // A directive, a reserved word written with "&" and the name of a
      // predefined routine; a destructor Destroy without override. Name
      // and Index, a constructor Create, overrides named like a directive
      // or a predefined method are fine.
      {"unsuitable", "Unsuitable.dpr", Keywords},
      {"unsuitable_quiet", "Unsuitable.dpr", Keywords},
      // Names the language or an interface gives (an operator, the methods
      // a for-in statement calls, the methods of an implemented or
      // inherited interface) and a class destructor
      // Destroy are fine; chosen freely, the same names are not. A record
      // field is judged once, not again as a variable's field.
      {"forced", "Forced.dpr", Keywords},
      {"forced_quiet", "Forced.dpr", Keywords},
      // Register with parameters is no package registration procedure,
      // whose name the IDE requires.
      {"register", "Registration.dpr", {"CONV12", "WARN50"}},
      {"register_quiet", "Registration.dpr", {"CONV12", "WARN50"}},
      // BOX0 and lbl1 are hard to read, O1 and l0 are not; all have digits.
      // A generic type's parameters and an instance's arguments are not
      // the type's name.
      {"numerals", "Numerals.dpr", Digits},
      {"numerals_quiet", "Numerals.dpr", Digits},
      // Every label, the unused one too.
      {"label", "Labels.dpr", {"CONV16"}},
      {"label_quiet", "Labels.dpr", {"CONV16"}},
      // A goto into the innermost loop around its label from outside that
      // loop: from outside every loop, from the loop around it, from a loop
      // beside it. Within the loop, or out of an inner loop, it is fine.
      {"jump_for", "JumpFor.dpr", Jumps},
      {"jump_for_quiet", "JumpFor.dpr", Jumps},
      // The same for repeat and while loops, nested in each other and with
      // a for loop among them.
      {"jump_loop", "JumpLoop.dpr", Jumps},
      {"jump_loop_quiet", "JumpLoop.dpr", Jumps},
  };
  ExpectMarkedCases("names", Cases);
}

TEST_F(NameChecksTest, AJumpIntoALoopIsReportedAtTheGotoWithTheFixedTitle) {
  EXPECT_TRUE(ExpectFindingLines(
      CheckFixture("names", "jump_for", "JumpFor.dpr"), {"WARN22"},
      {"@1;;JumpFor.dpr;WARN22;Dangerous Label-locations inside for-loops;11;1720",
       "@1;;JumpFor.dpr;WARN22;Dangerous Label-locations inside for-loops;19;1720",
       "@1;;JumpFor.dpr;WARN22;Dangerous Label-locations inside for-loops;66;1720",
       "@1;;JumpFor.dpr;WARN22;Dangerous Label-locations inside for-loops;85;1720"}));
  EXPECT_TRUE(ExpectFindingLines(
      CheckFixture("names", "jump_loop", "JumpLoop.dpr"), {"WARN23"},
      {"@1;;JumpLoop.dpr;WARN23;Dangerous Label-locations inside repeat/while-loops;12;1730",
       "@1;;JumpLoop.dpr;WARN23;Dangerous Label-locations inside repeat/while-loops;51;1730",
       "@1;;JumpLoop.dpr;WARN23;Dangerous Label-locations inside repeat/while-loops;100;1730",
       "@1;;JumpLoop.dpr;WARN23;Dangerous Label-locations inside repeat/while-loops;122;1730"}));
}

TEST_F(NameChecksTest, NameFindingsAreMadeOnTheElement) {
  EXPECT_TRUE(ExpectFindingLines(
      CheckFixture("names", "numerals", "Numerals.dpr"), {"CONV15"},
      {"@2;BOX0 : Integer;Numerals.dpr;CONV15;Hard to read identifier names;6;2450",
       "@2;lbl1 : Integer;Numerals.dpr;CONV15;Hard to read identifier names;7;2450"}));
  EXPECT_TRUE(ExpectFindingLines(
      CheckFixture("names", "unsuitable", "Unsuitable.dpr"), {"WARN49"},
      {"@1;Length : Integer;Unsuitable.dpr;WARN49;Redeclared identifiers from System unit;25;1990",
       "@1;Destroy;Unsuitable.dpr;WARN49;Redeclared identifiers from System unit;10;1990"}));
}

TEST_F(NameChecksTest, DirectivesAreThoseOfTheRunsCompiler) {
  const std::string Main = CheckFixture("names", "level", "Level.dpr");
  const std::vector<std::string> Checks = {"CONV12", "WARN50"};
  TRunArgs D12;
  EXPECT_TRUE(ExpectFindingLines(
      Main, Checks,
      {"@1;Sealed : Integer;Level.dpr;WARN50;Identifier with same name as keyword/directive;5;2000",
       "@2;Sealed : Integer;Level.dpr;CONV12;Identifiers that have unsuitable names;5;2420"},
      D12));
  TRunArgs D7;
  D7.Compiler = TCompilerVersion::D7;
  EXPECT_TRUE(ExpectFindingLines(Main, Checks, {}, D7));
}

// The lists the report pass walks hold no predefined declarations; should
// one be met, CONV12 passes over it while WARN49 judges it by its name.
TEST_F(NameChecksTest, APredefinedElementGetsNoCONV12ButStillWARN49) {
  IsolatedIde Ide;
  std::unique_ptr<TCodeHandler> Handler =
      PreparedCodeHandler(CheckFixture("names", "unsuitable", "Unsuitable.dpr"));
  Handler->Parse();
  TIdList& Vars = *AnalysisGlobals->AllIds().VarsList;
  TAbsBaseElement* Length = nullptr;
  for (std::int32_t i = 0; i < Vars.NumItems(); ++i)
    if (SameTextAscii(Vars.GetItem(i)->Name(), "Length"))
      Length = static_cast<TAbsBaseElement*>(Vars.GetItem(i));
  ASSERT_NE(Length, nullptr);
  TQuorDictionaryString& Predefined = Handler->PredefinedIdentifiers();
  EXPECT_TRUE(CONV12_UnsuitableName(Length, Predefined));
  EXPECT_TRUE(WARN49_RedeclaresSystemIdentifier(Length, Predefined));
  Length->SetPreDefined(true);
  EXPECT_FALSE(CONV12_UnsuitableName(Length, Predefined));
  EXPECT_TRUE(WARN49_RedeclaresSystemIdentifier(Length, Predefined));
}

}  // namespace
}  // namespace korvane::testing
