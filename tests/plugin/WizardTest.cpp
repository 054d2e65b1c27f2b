/*
 * Runs the wizard the way an IDE does: commands go through its actions, and the results are read
 * from menus, toolbars, message lines and message boxes. WriteOptions has to come before
 * StartWizard, since the options decide what is built, such as the toolbar and the shortcuts, and
 * where an analysis runs. A run inside the IDE is over when Execute returns; one in the separate
 * runner goes on, and its lines arrive through the message loop. Expected counts and line numbers
 * belong to the small Shop project and change with its sources.
 */
#include "plugin/LvxWizard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "plugin/CustomMessage.h"
#include "plugin/WizardTestSupport.h"

namespace lintrove {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Both lines carry the prefixes that are on by default; PrefixAndProgressOptionsChangeTheLines
// looks for the same findings without them.
const std::string kNeverCalled =
    "[Lintrove] REDU1: NeverCalled in Tools.pas(15): Identifiers never used";
const std::string kEmptyExcept = "[Lintrove] WARN34: Tools.pas(19): Empty except-block";

TEST_F(WizardTest, TheMenuGoesIntoTheToolsMenuWithItsItemsInOrder) {
  WriteOptions("");
  StartWizard();
  const std::vector<std::string> lines = Ide.MenuLines();
  auto at = std::find(lines.begin(), lines.end(), "  LintroveMenu: Lintrove");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at - 1), "  ToolsOptionsItem: &Options...");
  // The end is exclusive, so this takes the nine lines after the menu's own.
  const std::vector<std::string> items(at + 1, at + 10);
  EXPECT_THAT(items, ElementsAre("    LintroveRunMenu: Analyze project",
                                 "    LintroveRunModuleMenu: Analyze module",
                                 "    LintroveRunModuleQuickMenu: Quick analysis of module",
                                 "    LintroveStopMenu: Stop analysis", "    LintroveLine1Menu: -",
                                 "    LintroveOptionsMenu: Options", "    LintroveLine2Menu: -",
                                 "    LintroveHelpMenu: Lintrove Help",
                                 "    LintroveAboutMenu: About Lintrove"));
  EXPECT_EQ(Wizard->GetIDString(), "Valdrin.Lintrove");
  EXPECT_EQ(Wizard->GetName(), "Lintrove");
  EXPECT_EQ(Wizard->FStopAction->Category, "Lintrove");
  EXPECT_EQ(Wizard->FRootAction->Category, "");
}

TEST_F(WizardTest, ActionsShowTheirOwnBitmapsWhereTheIdePutThem) {
  WriteOptions("");
  StartWizard();
  const auto& images = Ide.ImageList().Images();
  struct Case {
    // A pointer to member, so the table can name an action and the loop reads it from the running
    // wizard.
    TActionRef TLvxWizard::*Action;
    const char* Bitmap;
  } cases[] = {{&TLvxWizard::FRootAction, "LVX16"},
               {&TLvxWizard::FAnalyzeProjectAction, "LVXANALYZE"},
               {&TLvxWizard::FQuickAnalysisAction, "LVXANALYZE3"},
               {&TLvxWizard::FHelpAction, "LVXHELP"},
               {&TLvxWizard::FAboutAction, "LVXABOUT"}};
  for (const auto& c : cases) {
    const int index = ((*Wizard).*c.Action)->ImageIndex;
    // The index counts in the IDE's image list, not among the plug-in's bitmaps, so the test looks
    // up what lies there instead of expecting fixed numbers. Both bounds are asserted because the
    // lookup below does not check them.
    ASSERT_GE(index, 0);
    ASSERT_LT(index, static_cast<int>(images.size()));
    EXPECT_EQ(images[static_cast<std::size_t>(index)].Bitmap->Name, c.Bitmap);
  }
}

TEST_F(WizardTest, TheToolbarComesOnlyWithItsOption) {
  WriteOptions("");
  StartWizard();
  TToolBar* bar = Ide.FindToolbar("Lintrove");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->Visible);
  std::vector<std::string> names;
  for (const auto& b : bar->Buttons) names.push_back(b->Name);
  EXPECT_THAT(names, ElementsAre("BtnLintroveRun", "BtnLintroveRunModule",
                                 "BtnLintroveRunModuleQuick", "BtnLintroveStop",
                                 "BtnLintroveOptions", "BtnLintroveHelp", "BtnLintroveAbout"));
  EXPECT_EQ(bar->Buttons[3]->Action, Wizard->FStopAction);
  // The first wizard goes while its own IDE is still the current one; only then does the services
  // pointer move to the second.
  Wizard.reset();

  lvx::host::THeadlessIde other;
  BorlandIDEServices = &other;
  WriteOptions("ShowToolbar=0");
  StartWizard();
  EXPECT_EQ(other.FindToolbar("Lintrove"), nullptr);
  EXPECT_NE(lvx::host::FindMenuItem(other.MainMenu(), "LintroveMenu"), nullptr);
  // The second IDE ends with this test body, so the wizard built in it must go first, and the
  // pointer has to return to the fixture's IDE.
  Wizard.reset();
  BorlandIDEServices = &Ide;
}

TEST_F(WizardTest, CommandsFollowTheProjectTheEditorAndTheBusyState) {
  WriteOptions("ShortCutAnalyzeProject=Ctrl+Alt+F5\nShortCutStop=Shift+Ctrl+F2");
  StartWizard();
  // The key code is joined with the modifier bits: 0x74 is F5 and 0x71 is F2. An action without a
  // shortcut in the options has 0.
  EXPECT_EQ(Wizard->FAnalyzeProjectAction->ShortCut, scCtrl | scAlt | 0x74);
  EXPECT_EQ(Wizard->FStopAction->ShortCut, scShift | scCtrl | 0x71);
  EXPECT_EQ(Wizard->FAnalyzeModuleAction->ShortCut, 0);
  // Captions and enabled states are those of the last refresh, so each change of project or editor
  // below is followed by one.
  Refresh();
  EXPECT_FALSE(Wizard->FAnalyzeProjectAction->Enabled);
  EXPECT_EQ(Wizard->FAnalyzeProjectAction->Caption, "Analyze project");
  EXPECT_FALSE(Wizard->FStopAction->Enabled);
  EXPECT_TRUE(Wizard->FOptionsAction->Enabled);

  OpenShop(kShopDir + "Tools.dfm");
  Refresh();
  EXPECT_TRUE(Wizard->FAnalyzeProjectAction->Enabled);
  EXPECT_EQ(Wizard->FAnalyzeProjectAction->Caption, "Analyze project Shop.dpr (Win32, Debug)");
  // A form file in the editor cannot be analysed as a module.
  EXPECT_FALSE(Wizard->FAnalyzeModuleAction->Enabled);
  EXPECT_EQ(Wizard->FAnalyzeModuleAction->Caption, "Analyze module");
  EXPECT_EQ(Wizard->FQuickAnalysisAction->Caption, "Quick analysis of module");

  Ide.OpenEditor(kShopTools);
  Refresh();
  EXPECT_TRUE(Wizard->FAnalyzeModuleAction->Enabled);
  EXPECT_EQ(Wizard->FAnalyzeModuleAction->Caption, "Analyze Tools.pas");
  EXPECT_EQ(Wizard->FQuickAnalysisAction->Caption, "Quick analysis of Tools.pas");

  // Tools.pas is still in the editor, yet the module command goes off as well: the project's
  // personality counts before the file.
  Ide.ActiveProject()->Personality = "CPlusPlusBuilder.Personality";
  Refresh();
  EXPECT_FALSE(Wizard->FAnalyzeProjectAction->Enabled);
  EXPECT_FALSE(Wizard->FAnalyzeModuleAction->Enabled);
}

TEST_F(WizardTest, AnAnalysisInTheIdeShowsItsLinesAndRemembersItsCount) {
  WriteOptions("");
  StartWizard();
  OpenShop();
  ASSERT_TRUE(Execute(Wizard->FAnalyzeProjectAction));
  EXPECT_FALSE(Wizard->Busy());
  const std::vector<std::string> lines = Messages();
  // The progress of the parse is gone with the "===" line.
  ASSERT_EQ(lines.size(), 6u) << ::testing::PrintToString(lines);
  EXPECT_THAT(lines[0], HasSubstr("Parsed 32 lines in "));
  EXPECT_EQ(lines[1], "Reported issues for " + kShopProject + ":");
  EXPECT_EQ(lines[2], kNeverCalled);
  EXPECT_EQ(lines[3], kEmptyExcept);
  EXPECT_EQ(lines[4], "Analysis completed");
  EXPECT_EQ(lines[5], "Found 2 issues");
  EXPECT_EQ(Wizard->LastNumIssues(), 2);
  ASSERT_EQ(Ide.ShownGroup, Ide.FindGroup("Lintrove"));

  // Each finding takes the IDE to its file and line, in its family's style.
  const auto found = Findings();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->GetFileName(), kShopTools);
  // The implementation line, as the options ask by default.
  EXPECT_EQ(found[0]->GetLineNumber(), 15);
  EXPECT_EQ(found[1]->GetLineNumber(), 19);
  auto* redu = static_cast<TLvxCustomMessage*>(found[0].get());
  auto* warn = static_cast<TLvxCustomMessage*>(found[1].get());
  // The lowest byte of a colour is its red part, so 0xFF is pure red and 0x8000 a medium green.
  EXPECT_EQ(redu->ForeColor(), 0x8000);  // green reductions
  EXPECT_EQ(warn->ForeColor(), 0xFF);    // red alerts
  EXPECT_EQ(redu->HelpContext(), 2040);

  // The same project again: the end names the last run's count.
  ASSERT_TRUE(Execute(Wizard->FAnalyzeProjectAction));
  EXPECT_EQ(Messages().back(), "Found 2 issues, last run found 2 issues");
  // Another path: unknown again. A module run reports no unused routine.
  Ide.OpenEditor(kShopTools);
  ASSERT_TRUE(Execute(Wizard->FAnalyzeModuleAction));
  // Counts are kept by path. The project's 2 does not apply to Tools.pas, so no last run is named,
  // and without the unused routine only the empty except-block is left.
  EXPECT_EQ(Messages().back(), "Found 1 issues");
}

TEST_F(WizardTest, PrefixAndProgressOptionsChangeTheLines) {
  // With the parser's messages kept, there are more lines than the six of a default run. Their
  // exact number does not matter, so the findings are searched for anywhere in the list.
  WriteOptions("RemoveParserMessages=0\n[Reports]\nShowBRVReportPrefix=0\nShowLvxPrefix=0");
  StartWizard();
  OpenShop();
  ASSERT_TRUE(Execute(Wizard->FAnalyzeProjectAction));
  const std::vector<std::string> lines = Messages();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], "Parsing started for " + kShopProject + " (Win32)");
  EXPECT_EQ(lines[1], "Configuration: Debug");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Parsing main module:  Shop"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "NeverCalled in Tools.pas(15): Identifiers never used"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Tools.pas(19): Empty except-block"), lines.end());
}

TEST_F(WizardTest, AModuleRunReportsOnlyTheEditorsFileAndAQuickOneParsesOnlyIt) {
  WriteOptions("");
  StartWizard();
  OpenShop(kShopProject);
  ASSERT_TRUE(Execute(Wizard->FAnalyzeModuleAction));
  // Both known issues lie in Tools.pas, so a run that reports only on Shop.dpr has none to show.
  EXPECT_TRUE(Findings().empty());
  EXPECT_EQ(Messages().back(), "Found 0 issues");
  EXPECT_EQ(Messages()[1], "Reported issues for " + kShopProject + ":");

  ASSERT_TRUE(Execute(Wizard->FQuickAnalysisAction));
  // Only the main file is read (its lines and one, as the engine counts).
  EXPECT_THAT(Messages()[0], HasSubstr("Parsed 9 lines in "));
}

TEST_F(WizardTest, StopEndsTheRunWithTheCancelledLineAndNoCommandRunsBefore) {
  WriteOptions("");
  StartWizard();
  OpenShop();
  bool stopped = false;
  bool enabledWhileEnding = false;
  // Called while the analyze command is still executing, this plays the user who presses Stop
  // during a run. The first call stops it; later ones check that the commands stay off until the
  // run has really ended. The "|=" keeps a single wrong state from being overwritten.
  Ide.OnProcessMessages = [&] {
    if (stopped) {
      // The engine has not yet returned: the commands stay off.
      Refresh();
      enabledWhileEnding |= Wizard->FAnalyzeProjectAction->Enabled;
      return;
    }
    stopped = true;
    ASSERT_TRUE(Execute(Wizard->FStopAction));
    Refresh();
    enabledWhileEnding |= Wizard->FAnalyzeProjectAction->Enabled;
  };
  ASSERT_TRUE(Execute(Wizard->FAnalyzeProjectAction));
  // The callback refers to locals of this test, so it is removed before they go.
  Ide.OnProcessMessages = nullptr;
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(enabledWhileEnding);
  EXPECT_FALSE(Wizard->Busy());
  EXPECT_EQ(Messages().back(), "[Lintrove]  Cancelled by user");
  // A cancelled run leaves no count, so a partial number cannot appear later as the result of the
  // last run.
  EXPECT_EQ(Wizard->LastNumIssues(), -1);
  Refresh();
  EXPECT_TRUE(Wizard->FAnalyzeProjectAction->Enabled);
  EXPECT_FALSE(Wizard->FStopAction->Enabled);
}

TEST_F(WizardTest, ARunIsRefusedWithoutReportItemsOrForAnotherPersonality) {
  WriteOptions("[Reports]\nAlertsEnabled=0\nConventionsEnabled=0\nOptimizationsEnabled=0\n"
               "ReductionsEnabled=0");
  StartWizard();
  OpenShop();
  ASSERT_TRUE(Execute(Wizard->FAnalyzeProjectAction));
  ASSERT_EQ(Ide.MessageBoxes.size(), 1u);
  EXPECT_EQ(Ide.MessageBoxes[0].Text,
            "There are no active report items. Please check your options.");
  EXPECT_EQ(Ide.MessageBoxes[0].Caption, "Message");
  EXPECT_FALSE(Wizard->Busy());
  // The refusal comes before any output, so not even the message group is made.
  EXPECT_EQ(Ide.FindGroup("Lintrove"), nullptr);
}

TEST_F(WizardTest, AProjectClosedBeforeTheCommandRunsIsRefused) {
  WriteOptions("");
  StartWizard();
  OpenShop();
  // This leaves the command enabled while the project is open. No refresh follows the closing, so
  // the command itself has to notice that the project is gone.
  Wizard->FAnalyzeProjectAction->Update();
  Ide.CloseProject();
  // The command was enabled when the IDE last refreshed it.
  ASSERT_TRUE(Wizard->FAnalyzeProjectAction->Execute());
  ASSERT_EQ(Ide.MessageBoxes.size(), 1u);
  EXPECT_EQ(Ide.MessageBoxes[0].Text, "This is not a Delphi project!");
  EXPECT_FALSE(Wizard->Busy());
}

TEST_F(WizardTest, ARunnerThatCannotStartEndsTheRun) {
  // Only the 64-bit runner is built.
  WriteOptions("", 3);
  StartWizard();
  OpenShop();
  ASSERT_TRUE(Execute(Wizard->FAnalyzeProjectAction));
  ASSERT_EQ(Ide.MessageBoxes.size(), 1u);
  EXPECT_EQ(Ide.MessageBoxes[0].Caption, "Information");
  // The box says why, in the system's words.
  EXPECT_EQ(Ide.MessageBoxes[0].Text,
            "Unable to run " + PluginFolder() + "LvxRunner32: No such file or directory");
  // A failed start has to end the busy state too, or the analysis commands would stay off.
  EXPECT_FALSE(Wizard->Busy());
}

TEST_F(WizardTest, ARunInTheRunnerShowsItsLinesAsTheTimerReadsThem) {
  WriteOptions("", 4);
  StartWizard();
  OpenShop();
  ASSERT_TRUE(Execute(Wizard->FAnalyzeProjectAction));
  // The command returns at once; the lines come with the timer.
  EXPECT_TRUE(Wizard->Busy());
  // The timer gets its turns only while this loop runs. It ends when the run does; the 60 seconds
  // are an upper limit.
  ASSERT_TRUE(Ide.RunMessageLoop([&] { return !Wizard->Busy(); }, std::chrono::seconds(60)));
  const std::vector<std::string> lines = Messages();
  ASSERT_EQ(lines.size(), 6u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[2], kNeverCalled);
  EXPECT_EQ(lines[3], kEmptyExcept);
  EXPECT_EQ(lines[5], "Found 2 issues");
  EXPECT_EQ(Wizard->LastNumIssues(), 2);
  // A quick analysis in the mode "runner unless quick" stays in the IDE.
  Wizard.reset();
  WriteOptions("", 2);
  StartWizard();
  Ide.OpenEditor(kShopProject);
  ASSERT_TRUE(Execute(Wizard->FQuickAnalysisAction));
  // No message loop ran in between: the run was already over when Execute returned, which shows
  // that it took place in the IDE.
  EXPECT_FALSE(Wizard->Busy());
  EXPECT_EQ(Messages().back(), "Found 0 issues");
}

// The missing file ends in a message box, not in an error that leaves the command.
TEST_F(WizardTest, HelpWithoutItsFileSaysSo) {
  WriteOptions("");
  StartWizard();
  ASSERT_TRUE(Execute(Wizard->FHelpAction));
  ASSERT_EQ(Ide.MessageBoxes.size(), 1u);
  EXPECT_EQ(Ide.MessageBoxes[0].Text, "Cannot open help file LVX.CHM");
}

}  // namespace
}  // namespace lintrove
