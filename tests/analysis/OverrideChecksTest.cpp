// The checks of a subprogram's place in the class tree and in the nesting
// of subprograms (OPTI5, WARN39, OPTI6, OPTI7, OPTI9) and of constructors
// and destructors (CONV10, CONV11, WARN16, WARN43), through whole runs of
// small fixtures (tests/fixtures/analysis/overrides) whose lines mark the
// findings they must get; each firing fixture has a quiet twin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/MarkedFindings.h"
#include "engine/analysis/AnalysisGlobals.h"

namespace korvane::testing {
namespace {

std::string OverrideFixture(const std::string& Path) {
  return std::string(KORVANE_FIXTURES_DIR) + "/analysis/overrides/" + Path;
}

class OverrideChecksTest : public TCheckRunTest {};

TEST_F(OverrideChecksTest, EachCheckFiresOnItsFixtureAndNotOnItsTwin) {
  struct TCase {
    const char* Folder;
    const char* Main;
    std::vector<std::string> Checks;
    TCompilerVersion Compiler = TCompilerVersion::D12Win32;
  };
  const TCase Cases[] = {
      // A virtual method nobody overrides, a dynamic one only
      // reintroduced, and an overload the descendant leaves; an override
      // that renames its parameters, of a dynamic method, of a virtual
      // constructor and of a generic class's method (a type argument for
      // its type parameter) counts.
      {"virtuals", "Virtuals.dpr", {"OPTI5"}},
      {"virtuals_quiet", "Virtuals.dpr", {"OPTI5"}},
      // Each class below the abstract method on a path without an
      // override, a class without members of its own among them; abstract
      // classes skipped, overloaded abstract methods left alone, class
      // methods looked up among the class members.
      {"abstracts", "Abstracts.dpr", {"WARN39"}},
      {"abstracts_quiet", "Abstracts.dpr", {"WARN39"}},
      // A class chain that comes back to itself ends the walk.
      {"abstract_cycle", "Cycle.dpr", {"WARN39"}},
      {"abstract_cycle_quiet", "Cycle.dpr", {"WARN39"}},
      // Outer variables at any depth; outer parameters and constants do
      // not count.
      {"outer_locals", "OuterLocals.dpr", {"OPTI6"}},
      {"outer_locals_quiet", "OuterLocals.dpr", {"OPTI6"}},
      // One line per subprogram that holds local ones, however many; an
      // anonymous method is none.
      {"local_subprogs", "Locals.dpr", {"OPTI7"}},
      {"local_subprogs_quiet", "Locals.dpr", {"OPTI7"}},
      // A call above the implementation in the same unit, through a
      // property too; the property declaration and calls from another
      // unit are none.
      {"late_inline", "LateInline.dpr", {"OPTI9"}},
      {"late_inline_quiet", "LateInline.dpr", {"OPTI9"}},
      // Visible constructors and destructors with other names; private
      // ones, class constructors and destructors, and the Done of an
      // object type are left alone.
      {"names", "Names.dpr", {"CONV10", "CONV11"}},
      {"names_quiet", "Names.dpr", {"CONV10", "CONV11"}},
      // Borland Pascal 7 names its constructors Init.
      {"bp7_names", "Objects.dpr", {"CONV10", "CONV11"}, TCompilerVersion::BP7},
      {"bp7_names_quiet", "Objects.dpr", {"CONV10", "CONV11"}, TCompilerVersion::BP7},
      // A class's destructor without override; class destructors,
      // reintroduced ones and those of object types are left alone.
      {"destructors", "Destructors.dpr", {"WARN16"}},
      {"destructors_quiet", "Destructors.dpr", {"WARN16"}},
      // Strict private, private and protected constructors and
      // destructors, of a record too; class constructors and destructors
      // may be private.
      {"visibility", "Visibility.dpr", {"WARN43"}},
      {"visibility_quiet", "Visibility.dpr", {"WARN43"}},
  };
  for (const TCase& C : Cases) {
    TRunArgs Args;
    Args.Compiler = C.Compiler;
    EXPECT_TRUE(
        ExpectMarkedFindings(OverrideFixture(std::string(C.Folder) + "/" + C.Main), C.Checks, Args))
        << C.Folder;
  }
}

TEST_F(OverrideChecksTest, AbstractMethodsAreReportedOnTheDescendantClass) {
  const std::string Title = "Classes without overrides of abstract methods (";
  EXPECT_TRUE(ExpectFindingLines(OverrideFixture("abstracts/Abstracts.dpr"), {"WARN39"},
                                 {"@1;TB = Class;Abstracts.dpr;WARN39;" + Title + "TA);9;1880",
                                  "@1;TC = Class;Abstracts.dpr;WARN39;" + Title + "TA);12;1880",
                                  "@1;TG = Class;Abstracts.dpr;WARN39;" + Title + "TA);28;1880",
                                  "@1;TM = Class;Abstracts.dpr;WARN39;" + Title + "TK);49;1880"}));
}

TEST_F(OverrideChecksTest, LateInlineCallsAndLocalSubprogramsGiveOneLineEach) {
  EXPECT_TRUE(ExpectFindingLines(
      OverrideFixture("late_inline/LateInline.dpr"), {"OPTI9"},
      {"@3;;InlineUnit.pas;OPTI9;Twice not inlined when called from InlineUnit(21);21;2679",
       "@3;;InlineUnit.pas;OPTI9;Twice not inlined when called from InlineUnit(22);22;2679",
       "@3;;InlineUnit.pas;OPTI9;GetSize not inlined when called from InlineUnit(27);27;2679"}));
  EXPECT_TRUE(ExpectFindingLines(
      OverrideFixture("local_subprogs/Locals.dpr"), {"OPTI7"},
      {"@3;Outer;Locals.dpr;OPTI7;Subprograms with local subprograms;6;2280",
       "@3;Nested;Locals.dpr;OPTI7;Subprograms with local subprograms;27;2280",
       "@3;Middle;Locals.dpr;OPTI7;Subprograms with local subprograms;29;2280"}));
}

TEST_F(OverrideChecksTest, AnInterfacedVirtualMethodNeedsAFullProjectRun) {
  // The full run reports both classes' methods; reporting only the unit,
  // whose interface other modules of a larger project may override,
  // leaves out the interfaced class's.
  const std::string Program = OverrideFixture("module_run/Host.dpr");
  EXPECT_TRUE(ExpectMarkedFindings(Program, {"OPTI5"}));
  TRunArgs Module;
  Module.OnlyReportedPath = OverrideFixture("module_run/Shapes.pas");
  EXPECT_TRUE(ExpectFindingLines(
      Program, {"OPTI5"},
      {"@3;Draw;Shapes.pas;OPTI5;Virtual methods (procedures/functions) that are not "
       "overridden;16;2260"},
      Module));
}

}  // namespace
}  // namespace korvane::testing
