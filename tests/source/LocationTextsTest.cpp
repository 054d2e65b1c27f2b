#include "engine/source/LocationTexts.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/source/StringLocArray.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/SrcLoc.h"
#include "source/ExpandedLines.h"
#include "source/ModuleListTestSupport.h"

namespace korvane {
namespace {

using testing::TListedModule;
using testing::TreeFixture;
using testing::TTestRun;
using R = TBrvReport;

// The project tree's unit Bar (index 2 after the project and System), which
// includes ..\inc\Defs.INC at its line 9 and carries suppression markers at
// its lines 14 (alone) and 16 (WARN47), read with suppressed lines honoured.
class LocationTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    Run.G.SuppressedLines = true;
    Run.G.SuppressedLineMarker = "BRVOFF";
    new TListedModule("Proj", 0);
    new TListedModule("System");
    Bar = new TListedModule("Bar", 1, TreeFixture("App"));
    Bar->Load(TreeFixture("App/BAR.pas"));
    ASSERT_EQ(Bar->ModuleIndex, 2);
    ASSERT_EQ(Bar->GetNumFiles(), 2);
  }

  // The location of Bar's line (1-based, as an editor shows it).
  TLoc BarLine(int RealLine) const {
    TLoc l = MainFileLineLoc(2, RealLine - 1);
    EXPECT_NE(l.Line, -1) << RealLine;
    return l;
  }
  // The location of line 12 of the include file.
  TLoc IncLine12() const { return TLoc{2, ExpandedLineOf(Bar->CodeLines, 1, 11)}; }

  TTestRun Run{TCompilerVersion::D12Win32};
  TListedModule* Bar = nullptr;
};

TEST_F(LocationTexts, FileNamesAndLineNumbers) {
  const TLoc own = BarLine(5);
  const TLoc inc = IncLine12();
  ASSERT_NE(inc.Line, -1);
  EXPECT_EQ(LocToSourceLine(own), "procedure Run;");
  EXPECT_EQ(LocToSourceLine(inc), "Inc(Counter);");
  // Lines after the include file keep their own numbers.
  EXPECT_GT(BarLine(11).Line, inc.Line);
  EXPECT_EQ(LocToSourceLine(BarLine(11)), "procedure Run;");

  struct Case {
    const char* What;
    TLoc Loc;
    std::string Display;
    std::string UnitFile;
    std::string FilePath;
    TRealLine Real;
  };
  const Case cases[] = {
      {"the unit's own line", own, "Bar(5)", "Bar", TreeFixture("App/BAR.pas"), 5},
      {"a line of the include file", inc, TreeFixture("inc/defs.inc") + "(12)", "defs.inc",
       TreeFixture("inc/defs.inc"), 12},
      {"undefined", UndefinedLoc, "<undefined>", "???", "", 0},
      {"no line", TLoc{2, -1}, "<undefined>", "???", "", 0},
      {"System", TLoc{1, 7}, "<System>", "System", "", 0},
      {"a module beyond the list", TLoc{9, 3}, "???" "(4)", "???", "", 0},
      {"a line beyond the module", TLoc{2, 5000}, "???" "(0)", "???", "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LocToDisplayString(c.Loc), c.Display) << c.What;
    EXPECT_EQ(LocToUnitFileName(c.Loc), c.UnitFile) << c.What;
    std::string name;
    LocToUnitFileName(c.Loc, name);
    EXPECT_EQ(name, c.UnitFile) << c.What;
    EXPECT_EQ(LocToFilePath(c.Loc), c.FilePath) << c.What;
    EXPECT_EQ(LocToRealLine(c.Loc), c.Real) << c.What;
    EXPECT_EQ(ExpandedLineToRealLine(c.Loc.Line, c.Loc.Module), c.Real) << c.What;
  }

  EXPECT_EQ(RealLineToLoc(2, 4), own);
  EXPECT_EQ(RealLineToLoc(2, 10), BarLine(11));  // a line after the include file
  EXPECT_EQ(RealLineToLoc(2, 500), (TLoc{2, -1}));
  EXPECT_EQ(RealLineToLoc(9, 4), (TLoc{9, -1}));
}

TEST_F(LocationTexts, NamesOfModulesAndOddFiles) {
  auto* baz = new TListedModule("Baz.PAS");
  baz->SetLines({"unit Baz;"}, "/src/Baz.PAS");
  auto* forms = new TListedModule("Forms");
  forms->Namespace = "Vcl.Forms";
  forms->SetLines({"unit Vcl.Forms;"}, "/rtl/Vcl.Forms.pas");
  // Lines whose file is unknown, and lines of no file.
  auto* odd = new TListedModule("Odd");
  odd->SourcePaths.push_back({"/src/Odd.pas", 2});
  odd->CodeLines.AddLine("x;", 5, 0, 0);
  odd->CodeLines.AddLine("y;", -1, 1, 0);
  odd->CodeLines.ConcludeAdding();

  EXPECT_EQ(LocToUnitFileName({baz->ModuleIndex, 0}), "Baz");
  EXPECT_EQ(LocToDisplayString({forms->ModuleIndex, 0}), "Vcl.Forms(1)");
  EXPECT_EQ(LocToUnitFileName({forms->ModuleIndex, 0}), "Vcl.Forms");
  EXPECT_EQ(LocToFilePath({odd->ModuleIndex, 0}), "???");
  EXPECT_EQ(LocToDisplayString({odd->ModuleIndex, 0}), "???" "(1)");
  EXPECT_EQ(LocToFilePath({odd->ModuleIndex, 1}), "");

  EXPECT_EQ(ModuleIndexToName(1), "System");
  EXPECT_EQ(ModuleIndexToName(2), "Bar");
  EXPECT_EQ(ModuleIndexToName(forms->ModuleIndex), "Forms");
  EXPECT_EQ(ModuleIndexToMainPath(2), TreeFixture("App/BAR.pas"));
  EXPECT_EQ(ModuleIndexToEntry(2), Bar);
  EXPECT_EQ(ModuleIndexToSrcModule(2), nullptr);  // a stand-in
  EXPECT_TRUE(ModuleIndexIsReported(2));
  for (TModIndex none : {-1, 99}) {
    EXPECT_EQ(ModuleIndexToName(none), "") << none;
    EXPECT_EQ(ModuleIndexToMainPath(none), "") << none;
    EXPECT_EQ(ModuleIndexToEntry(none), nullptr) << none;
    EXPECT_FALSE(ModuleIndexIsReported(none)) << none;
  }
}

// A symbol defined on a line of an include file is the same entry in every
// unit that includes the file: entries match by shown file and real line.
TEST_F(LocationTexts, CaptionsAtLocationsMatchByShownFileAndLine) {
  auto* again = new TListedModule("Again", 1, TreeFixture("App"));
  again->Load(TreeFixture("App/BAR.pas"));
  auto* baz = new TListedModule("Baz");
  baz->SetLines({"unit Baz;"}, "/src/Baz.pas");
  const TLoc againInc12{again->ModuleIndex, ExpandedLineOf(again->CodeLines, 1, 11)};
  const TLoc againInc13{again->ModuleIndex, ExpandedLineOf(again->CodeLines, 1, 12)};
  ASSERT_NE(againInc12.Line, -1);

  auto A = TStringLocArray::Create();
  A->AddLocation("DEBUG", IncLine12());
  A->AddLocation("Trace", BarLine(1));
  A->AddLocation("Odd", TLoc{98, 5});
  struct {
    const char* What;
    const char* Caption;
    TLoc Loc;
    std::int32_t Index;
  } const Cases[] = {
      {"the include line in another unit", "debug", againInc12, 0},
      {"another line of the include file", "DEBUG", againInc13, -1},
      {"another caption", "RELEASE", againInc12, -1},
      {"line 1 of another file", "Trace", TLoc{baz->ModuleIndex, 0}, -1},
      {"a location of no module, itself", "Odd", TLoc{98, 5}, 2},
      {"a location of no module, another", "Odd", TLoc{99, 5}, -1},
  };
  for (const auto& C : Cases) EXPECT_EQ(A->IndexOf(C.Caption, C.Loc), C.Index) << C.What;
}

TEST_F(LocationTexts, TrimmedSourceLines) {
  const TLoc begin = BarLine(12);
  const TLoc elseLine = BarLine(15);
  EXPECT_EQ(LocToTrimmedSourceLine(begin, false), "begin");
  EXPECT_EQ(LocToTrimmedSourceLine(begin, true), "if Ready then");
  EXPECT_EQ(LocToTrimmedSourceLine(elseLine, true), "Other;");  // the comment is gone
  EXPECT_EQ(LocToTrimmedSourceLine(BarLine(14), true), "Step");
  EXPECT_EQ(LocToTrimmedSourceLine({2, -1}, true), "");
  EXPECT_EQ(LocToSourceLine({2, 5000}), "");
}

TEST_F(LocationTexts, InterfaceSectionAndFormLines) {
  Bar->ImplementationLine = BarLine(7).Line;
  EXPECT_TRUE(LocInInterfaceSection(BarLine(5)));
  EXPECT_FALSE(LocInInterfaceSection(BarLine(7)));
  EXPECT_FALSE(LocInInterfaceSection(IncLine12()));
  EXPECT_FALSE(LocInInterfaceSection({9, 0}));

  Bar->FormLines.LoadFromText("object Form1: TForm1\r\n  Left = 0\r\nend\r\n", TextEncoding::Utf8);
  EXPECT_EQ(FormLocToRealLine({2, 1}), 2);
  EXPECT_EQ(FormLocToRealLine({2, 3}), 0);
  EXPECT_EQ(FormLocToRealLine({9, 0}), 0);
}

TEST_F(LocationTexts, SuppressedLines) {
  const TLoc plain = BarLine(13);
  const TLoc all = BarLine(14);    // "Step // BRVOFF"
  const TLoc warn47 = BarLine(16);  // "Other; // BRVOFF WARN47"
  struct Case {
    const char* What;
    TLoc Loc;
    bool Reportable;
    bool Warn47;      // LocIsSuppressedForSection, WARN47
    bool Warn48;      // ... WARN48
    bool Conv47;      // ... CONV47
    bool ForReport47;  // LocIsSuppressedForReport, WARN47
    bool ForReport48;
    bool ForNoReport;  // LocIsSuppressedForReport, no report
  };
  const Case cases[] = {
      {"a plain line", plain, true, false, false, false, false, false, false},
      {"the marker alone", all, false, false, false, false, true, true, true},
      {"the marker with WARN47", warn47, true, true, false, false, true, false, false},
      {"a line of the include file", IncLine12(), true, false, false, false, false, false, false},
      {"a line beyond the module", {2, 5000}, false, true, true, true, true, true, true},
      {"System", {1, 3}, false, true, true, true, true, true, true},
      {"undefined", UndefinedLoc, false, true, true, true, true, true, true},
      {"a module beyond the list", {9, 0}, false, true, true, true, true, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LocIsReportable(c.Loc), c.Reportable) << c.What;
    EXPECT_EQ(LocIsSuppressed(c.Loc), !c.Reportable) << c.What;
    EXPECT_EQ(LocIsSuppressedForSection(c.Loc, R::prWarnings, 47), c.Warn47) << c.What;
    EXPECT_EQ(LocIsSuppressedForSection(c.Loc, R::prWarnings, 48), c.Warn48) << c.What;
    EXPECT_EQ(LocIsSuppressedForSection(c.Loc, R::prConvention, 47), c.Conv47) << c.What;
    EXPECT_EQ(LocIsSuppressedForReport(c.Loc, R::prWarnings, 47), c.ForReport47) << c.What;
    EXPECT_EQ(LocIsSuppressedForReport(c.Loc, R::prWarnings, 48), c.ForReport48) << c.What;
    EXPECT_EQ(LocIsSuppressedForReport(c.Loc, R::prNone, 0), c.ForNoReport) << c.What;
  }

  TAbsElement run("Run", warn47);
  EXPECT_TRUE(ElementIsSuppressedForSection(&run, R::prWarnings, 47));
  EXPECT_FALSE(ElementIsSuppressedForSection(&run, R::prWarnings, 48));
  EXPECT_FALSE(ElementIsSuppressedForSection(&run, R::prNone, 47));
  EXPECT_TRUE(ElementIsSuppressedForSection(nullptr, R::prWarnings, 48));
  EXPECT_FALSE(ElementIsSuppressedForSection(nullptr, R::prNone, 0));

  // Outside the reported folders every location is suppressed.
  Bar->Reported = false;
  for (TLoc l : {plain, all, warn47, IncLine12()}) {
    EXPECT_FALSE(LocIsReportable(l));
    EXPECT_TRUE(LocIsSuppressedForSection(l, R::prWarnings, 48));
    EXPECT_TRUE(LocIsSuppressedForReport(l, R::prNone, 0));
  }
}

TEST(LocationTextHook, TheSymbolLayerPrintsLocationsOfTheRun) {
  EXPECT_EQ(LocDisplayText({2, 4}), "<module 2>(5)");
  {
    TTestRun run;
    // The run's texts from its start: a module the list does not hold yet
    // is an unknown file.
    EXPECT_EQ(LocDisplayText({2, 4}), "???(5)");
    EXPECT_EQ(LocRealLine(4, 2), 0);
    new TListedModule("Proj", 0);
    new TListedModule("System");
    (new TListedModule("Unit2"))->SetLines({"a", "b", "c", "d", "e"});
    EXPECT_EQ(LocDisplayText({2, 4}), "Unit2(5)");
    EXPECT_EQ(LocDisplayText({1, 4}), "<System>");
    EXPECT_EQ(LocRealLine(4, 2), 5);
  }
  EXPECT_EQ(LocDisplayText({2, 4}), "<module 2>(5)");
  EXPECT_EQ(LocRealLine(4, 2), 0);
}

}  // namespace
}  // namespace korvane
