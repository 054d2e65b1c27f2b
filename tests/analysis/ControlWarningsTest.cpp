// The control warnings on form objects through whole runs
// (tests/fixtures/analysis/controls): each check on a small form and on its
// quiet twin, the selection and the alerts switch, suppression markers,
// module runs and cancellation. A finding on a form object is shown at the
// line of the object's field in its form class, a form's own at its class
// declaration, and at line 0 of the form's unit when there is no such
// line; the fixtures give their expected findings as whole result lines,
// the form files holding the objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/MarkedFindings.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/core/Exceptions.h"

namespace korvane::testing {
namespace {

std::string ControlsFixture(const std::string& Rel) {
  return std::string(KORVANE_FIXTURES_DIR) + "/analysis/controls/" + Rel;
}

struct TCowaText {
  const char* Title;
  int Help;
};
// COWA1 to COWA8 as the host must see them; a title that ends in a blank
// is followed by an object's name.
const TCowaText kCowa[] = {
    {"Controls that overlap visually ", 2647},
    {"Labels with Caption-property that does not end in \":\"", 2648},
    {"Conflicting accelerators with ", 2649},
    {"Labels (or static texts) that have accelerators but FocusControl is not set", 2650},
    {"Conflicting shortcuts ", 2651},
    {"Buttons/menuitems with OnClick-event that is unassigned ", 2652},
    {"Menu items that have HelpContext=0 ", 2653},
    {"Hint is not activated ", 2654},
};

// The line of COWA<N> on Element, declared at Line of Unit (the form's
// unit); Named is the name the title ends in.
std::string Cowa(int N, const std::string& Element, const std::string& Unit, int Line,
                 const std::string& Named = "") {
  const TCowaText& T = kCowa[N - 1];
  return "@1;" + Element + ";" + Unit + ".pas;COWA" + std::to_string(N) + ";" + T.Title + Named +
         ";" + std::to_string(Line) + ";" + std::to_string(T.Help);
}

const std::vector<std::string> kAllCowa = {"COWA1", "COWA2", "COWA3", "COWA4",
                                           "COWA5", "COWA6", "COWA7", "COWA8"};

struct TCase {
  const char* Main;  // below the controls folder
  std::vector<std::string> Checks;
  std::vector<std::string> Expected;
};

const TCase kCases[] = {
    // Three buttons overlapping each other: one line for every other control
    // an object overlaps, each pair once. A label inside a group box covers
    // the same rectangle but has another parent.
    {"overlap/OverlapApp.dpr",
     {"COWA1"},
     {Cowa(1, "Button1", "OverlapForm", 10, "Button2"),
      Cowa(1, "Button1", "OverlapForm", 10, "Button3"),
      Cowa(1, "Button2", "OverlapForm", 11, "Button3")}},
    {"overlap/OverlapQuietApp.dpr", {"COWA1"}, {}},
    // "Name" gets it; "Name:", "Name: ", an empty caption and one of blanks
    // do not.
    {"labels/LabelsApp.dpr", {"COWA2"}, {Cowa(2, "Label1", "LabelsForm", 10)}},
    {"labels/LabelsQuietApp.dpr", {"COWA2"}, {}},
    // "&Save" and "&Search"; a label whose ampersands are all doubled has no
    // accelerator and does not meet "&Fetch".
    {"accelerators/AccelApp.dpr", {"COWA3"}, {Cowa(3, "Button1", "AccelForm", 10, "Button2")}},
    {"accelerators/AccelQuietApp.dpr", {"COWA3"}, {}},
    // A label with an accelerator and no focus control; one with a focus
    // control and one without an accelerator are quiet.
    {"focus/FocusApp.dpr", {"COWA4"}, {Cowa(4, "Label1", "FocusForm", 10)}},
    {"focus/FocusQuietApp.dpr", {"COWA4"}, {}},
    // Three menu items with Ctrl+O, under two menus of one form.
    {"shortcuts/ShortcutApp.dpr",
     {"COWA5"},
     {Cowa(5, "MenuOpen", "ShortcutForm", 12, "MenuOptions"),
      Cowa(5, "MenuOpen", "ShortcutForm", 12, "MenuFind"),
      Cowa(5, "MenuOptions", "ShortcutForm", 15, "MenuFind")}},
    {"shortcuts/ShortcutQuietApp.dpr", {"COWA5"}, {}},
    // A bare button and a bare menu item. Quiet: a button with OnClick, one
    // with a modal result, one whose handler the code assigns, one linked
    // to an action, a check box, a radio button, the menu headers (also a
    // nested one) that only open their sub-items, an item with OnClick, a
    // separator, an item with an action.
    {"onclick/OnClickApp.dpr",
     {"COWA6"},
     {Cowa(6, "ButtonBare", "OnClickForm", 11, "ButtonBare"),
      Cowa(6, "MenuRecent1", "OnClickForm", 21, "MenuRecent1")}},
    {"onclick/OnClickQuietApp.dpr", {"COWA6"}, {}},
    // Items with help context 0; the separator "-" is none.
    {"menuhelp/MenuHelpApp.dpr",
     {"COWA7"},
     {Cowa(7, "MenuOpen", "MenuHelpForm", 12, "MenuOpen")}},
    {"menuhelp/MenuHelpQuietApp.dpr", {"COWA7"}, {}},
    // A hint neither shown nor taken from the parent; quiet: shown, taken
    // from the parent, an empty hint. An object without a field in the form
    // class has no line of its own.
    {"hints/HintsApp.dpr",
     {"COWA8"},
     {Cowa(8, "Button1", "HintsForm", 10, "Button1"),
      Cowa(8, "Orphan1", "HintsForm", 0, "Orphan1")}},
    {"hints/HintsQuietApp.dpr", {"COWA8"}, {}},
    // Objects of a class the unit does not know, overlapping, with the same
    // accelerator and shortcut, no click handler, no colon and no help, and
    // an object that names no class at all: only the hint, which does not
    // depend on the class, is reported.
    {"unknown/UnknownApp.dpr", kAllCowa, {Cowa(8, "Gadget1", "UnknownForm", 10, "Gadget1")}},
    // A marker on the form class's declaration silences the form's own
    // finding, one on a field's declaration that object's: COWA6 only on
    // ButtonA, everything on ButtonC. ButtonB and ButtonC lie further down
    // their form file than the unit has lines, which does not silence them.
    {"suppressed/SuppressApp.dpr",
     {"COWA6", "COWA8"},
     {Cowa(8, "ButtonA", "SuppressForm", 10, "ButtonA"),
      Cowa(6, "ButtonB", "SuppressForm", 11, "ButtonB"),
      Cowa(8, "ButtonB", "SuppressForm", 11, "ButtonB")}},
};

class ControlWarningsTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(AnalysisGlobals, nullptr); }
};

TEST_F(ControlWarningsTest, EachCheckFiresOnItsFormAndNotOnItsTwin) {
  for (const TCase& C : kCases)
    EXPECT_TRUE(ExpectFindingLines(ControlsFixture(C.Main), C.Checks, C.Expected)) << C.Main;
}

TEST_F(ControlWarningsTest, ACheckNotSelectedOrAlertsOffGiveNothing) {
  for (const TCase& C : kCases) {
    if (C.Expected.empty() || C.Checks.size() != 1) continue;
    const int N = std::stoi(C.Checks[0].substr(4));
    TRunArgs NotSelected;
    NotSelected.Options.CWarnReportSections &= ~(1ll << (N - 1));
    // The other checks of the fixture still fire.
    EXPECT_TRUE(ExpectFindingLines(ControlsFixture(C.Main), C.Checks, {}, NotSelected)) << C.Main;
  }
  TRunArgs AlertsOff;
  AlertsOff.Options.AlertsEnabled = 0;
  for (const TCase& C : kCases)
    EXPECT_TRUE(ExpectFindingLines(ControlsFixture(C.Main), kAllCowa, {}, AlertsOff)) << C.Main;
}

TEST_F(ControlWarningsTest, MarkersAreIgnoredWithSuppressedLinesOff) {
  TRunArgs Args;
  Args.Options.SuppressedLines = 0;
  const std::string U = "SuppressForm";
  EXPECT_TRUE(ExpectFindingLines(
      ControlsFixture("suppressed/SuppressApp.dpr"), {"COWA6", "COWA8"},
      {Cowa(8, "SuppressForm1", U, 9, "SuppressForm1"), Cowa(6, "ButtonA", U, 10, "ButtonA"),
       Cowa(8, "ButtonA", U, 10, "ButtonA"), Cowa(6, "ButtonB", U, 11, "ButtonB"),
       Cowa(8, "ButtonB", U, 11, "ButtonB"), Cowa(6, "ButtonC", U, 12, "ButtonC"),
       Cowa(8, "ButtonC", U, 12, "ButtonC")},
      Args));
}

TEST_F(ControlWarningsTest, ModuleRunChecksOnlyTheReportedFilesForms) {
  const std::string Main = ControlsFixture("modules/ModulesApp.dpr");
  EXPECT_TRUE(ExpectFindingLines(Main, {"COWA6"},
                                 {Cowa(6, "ButtonFirst", "FirstForm", 10, "ButtonFirst"),
                                  Cowa(6, "ButtonSecond", "SecondForm", 10, "ButtonSecond")}));
  const std::string Second = ControlsFixture("modules/SecondForm.pas");
  for (const std::string& Only : {Second, AsciiUpperCase(Second)}) {
    TRunArgs Args;
    Args.OnlyReportedPath = Only;
    EXPECT_TRUE(ExpectFindingLines(Main, {"COWA6"},
                                   {Cowa(6, "ButtonSecond", "SecondForm", 10, "ButtonSecond")},
                                   Args))
        << Only;
  }
}

TEST_F(ControlWarningsTest, CancelStopsTheWalk) {
  TDelphiProjectAnalyzer Analyzer;
  TRunLines L;
  L.OnLine = [&](const std::string& Line) {
    if (Line.find(";COWA") != std::string::npos) Analyzer.SetCancelled(true);
  };
  std::string Configuration;
  EXPECT_THROW(Analyzer.AnalyzeProject(AllChecksOptions(), L.Callback(),
                                       TCompilerVersion::D12Win32, Configuration,
                                       ControlsFixture("shortcuts/ShortcutApp.dpr"), "", false),
               ECancelled);
  EXPECT_EQ(FindingLinesOfChecks(L, kAllCowa).size(), 1u);
}

}  // namespace
}  // namespace korvane::testing
