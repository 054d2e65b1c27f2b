// Which methods look like event handlers: the test that the checks of
// calls, parameters and properties share; and the checks of subprograms by
// the calls they make and the calls made to them (STWA3, WARN15, WARN19,
// WARN62, REDU13, REDU14) through whole runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/AnalysisRunSupport.h"
#include "analysis/MarkedFindings.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/analysis/SubprogHelper.h"
#include "engine/core/Utf16.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/Subprograms.h"
#include "source/ProjectTestSupport.h"

namespace korvane::testing {
namespace {

class SubprogHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Handler = PreparedCodeHandler(std::string(KORVANE_FIXTURES_DIR) +
                                  "/analysis/subprogs/eventhandlers/Handlers.pas");
    Handler->Parse();
  }
  void TearDown() override {
    Handler.reset();
    EXPECT_EQ(AnalysisGlobals, nullptr);
  }

  // The subprogram Name (a method when TypeName is given).
  TAbsSubprog* Sub(std::string_view TypeName, std::string_view Name) {
    TIdentifierLists& Ids = AnalysisGlobals->AllIds();
    for (const TIdList* List : {Ids.StrucProcsList.get(), Ids.ProcsList.get()}) {
      for (std::int32_t i = 0; List != nullptr && i < List->NumItems(); ++i) {
        auto* S = static_cast<TAbsSubprog*>(List->GetItem(i));
        if (!SameTextAscii(S->Name(), Name)) continue;
        if (TypeName.empty() ? S->Owner() == nullptr
                             : S->Owner() != nullptr && SameTextAscii(S->Owner()->Name(), TypeName))
          return S;
      }
    }
    ADD_FAILURE() << TypeName << "." << Name;
    return nullptr;
  }

  IsolatedIde Ide;
  std::unique_ptr<TCodeHandler> Handler;
};

TEST_F(SubprogHelperTest, MethodsThatLookLikeEventHandlers) {
  const struct {
    const char* Type;
    const char* Name;
    bool Expected;
  } Cases[] = {
      // A form's method with a Sender first; one without, which the form
      // file does not name.
      {"TMainForm", "ButtonClick", true},
      {"TMainForm", "Refresh", false},
      // A control's method: only the name of the first parameter counts.
      {"TPanel", "Paint", true},
      {"TPanel", "Resize", false},
      {"TPanel", "Clear", false},
      // Any other class: only a method assigned somewhere.
      {"TPlain", "Run", false},
      {"TPlain", "Wired", true},
      // A routine that is no method, whatever its parameters.
      {"", "Standalone", false},
  };
  for (const auto& C : Cases) {
    const TAbsSubprog* S = Sub(C.Type, C.Name);
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(MaybeEventHandler(S), C.Expected) << C.Type << "." << C.Name;
  }
}

TEST_F(SubprogHelperTest, AFormMethodTheFormFileNamesIsAnEventHandler) {
  TAbsSubprog* S = Sub("TMainForm", "Wire");
  ASSERT_NE(S, nullptr);
  EXPECT_FALSE(MaybeEventHandler(S));
  S->SetFormRef(true);
  EXPECT_TRUE(MaybeEventHandler(S));
}

std::string CallsFixture(const std::string& Case, const std::string& Main) {
  return std::string(KORVANE_FIXTURES_DIR) + "/analysis/subprogs/calls/" + Case + "/" + Main;
}

class SubprogCallChecksTest : public TCheckRunTest {};

TEST_F(SubprogCallChecksTest, EachFixtureGivesTheFindingsMarkedOnItsLines) {
  const struct {
    const char* Case;
    const char* Main;
    std::vector<std::string> Checks;
  } Cases[] = {
      // A call of itself: unguarded in a procedure, a function and a
      // method; guarded by an if, a loop or an earlier Exit; handed on as
      // an argument or assigned. An overloaded routine, a class constructor
      // and the same method called on another object are no recursion.
      {"recursion", "Recursion.dpr", {"STWA3", "WARN19"}},
      {"recursion_quiet", "Recursion.dpr", {"STWA3", "WARN19"}},
      // Constructors and destructors that never reach the inherited one;
      // classes derived from TObject (written or not) and TInterfacedObject,
      // a constructor handing over to one that calls inherited, class
      // constructors and destructors, an abstract constructor.
      {"inherited", "Inherited.dpr", {"WARN15"}},
      {"inherited_quiet", "Inherited.dpr", {"WARN15"}},
      // Known gap: a constructor that creates an object of another class
      // below the same top ancestor counts as calling inherited, so the
      // missing inherited call of TView.Create is not reported.
      {"inherited_gap", "InheritedGap.dpr", {"WARN15"}},
      // Routines and methods called once; ones handed on as procedural
      // values or named in a typed constant, external and exported ones, a
      // method called from outside its class, methods reached through an
      // interface, descendants or a message.
      {"calledonce", "CalledOnce.dpr", {"REDU13", "REDU14"}},
      {"calledonce_quiet", "CalledOnce.dpr", {"REDU13", "REDU14"}},
      // A routine named only in a library's exports clause.
      {"exported", "Exported.dpr", {"REDU13"}},
      {"exported_quiet", "Exported.dpr", {"REDU13"}},
      // In a full run an interfaced routine called once is reported.
      {"interfaced", "Host.dpr", {"REDU13"}},
      {"interfaced_quiet", "Host.dpr", {"REDU13"}},
      // A form method shaped as an event handler that nothing wires; one
      // the form file names, one the ancestor declares, one assigned.
      {"orphan", "Orphan.dpr", {"WARN62"}},
      {"orphan_quiet", "Orphan.dpr", {"WARN62"}},
  };
  for (const auto& C : Cases)
    EXPECT_TRUE(ExpectMarkedFindings(CallsFixture(C.Case, C.Main), C.Checks)) << C.Case;
}

TEST_F(SubprogCallChecksTest, FindingsCarryTheirTitlesAndHelpNumbers) {
  const struct {
    const char* Case;
    const char* Main;
    std::vector<std::string> Checks;
    std::vector<std::string> Lines;
  } Cases[] = {
      {"recursion",
       "Recursion.dpr",
       {"STWA3", "WARN19"},
       {"@1;Loop;Recursion.dpr;STWA3;Subprogram calls itself unconditionally;26;1500",
        "@1;Loop;Recursion.dpr;WARN19;Recursive subprograms;26;1690"}},
      {"inherited",
       "Inherited.dpr",
       {"WARN15"},
       {"@1;Create;Inherited.dpr;WARN15;Constructors/destructors without calls to "
        "inherited;11;1650"}},
      {"calledonce",
       "CalledOnce.dpr",
       {"REDU13", "REDU14"},
       {"@4;Helper;CalledOnce.dpr;REDU13;Functions/procedures (methods excluded) only called "
        "once;28;2160",
        "@4;Step;CalledOnce.dpr;REDU14;Methods only called once from other method of the same "
        "class;21;2170"}},
      {"orphan",
       "Orphan.dpr",
       {"WARN62"},
       {"@1;ButtonClick;OrphanForm.pas;WARN62;Possible orphan event handler;12;2687"}},
  };
  for (const auto& C : Cases) {
    TRunLines L;
    AnalyzeInProcess(CallsFixture(C.Case, C.Main), L);
    ASSERT_TRUE(RunCompleted(L)) << C.Case;
    const std::vector<std::string> Found = FindingLinesOfChecks(L, C.Checks);
    for (const std::string& Line : C.Lines)
      EXPECT_TRUE(std::find(Found.begin(), Found.end(), Line) != Found.end()) << Line;
  }
}

TEST_F(SubprogCallChecksTest, OrphanEventHandlersNeedAFullProjectRun) {
  TRunArgs Quick;
  Quick.Quick = true;
  EXPECT_TRUE(ExpectFindingLines(CallsFixture("orphan", "Orphan.dpr"), {"WARN62"}, {}, Quick));
  TRunArgs Module;
  Module.OnlyReportedPath = CallsFixture("orphan", "OrphanForm.pas");
  EXPECT_TRUE(ExpectFindingLines(CallsFixture("orphan", "Orphan.dpr"), {"WARN62"}, {}, Module));
}

TEST_F(SubprogCallChecksTest, AModuleRunLeavesInterfacedRoutinesCalledOnce) {
  // Only the unit is reported: a module the run did not read may call the
  // interfaced routine too. The implementation-only one is still reported.
  TRunArgs Module;
  Module.OnlyReportedPath = CallsFixture("interfaced", "Tools.pas");
  EXPECT_TRUE(ExpectFindingLines(
      CallsFixture("interfaced", "Host.dpr"), {"REDU13"},
      {"@4;Hidden;Tools.pas;REDU13;Functions/procedures (methods excluded) only called "
       "once;9;2160"},
      Module));
}

}  // namespace
}  // namespace korvane::testing
