/*
 * Drives the options dialog through a headless IDE and checks its controls, the options held by
 * the handler and the bytes of the options file against each other. A test writes an options file
 * or starts without one, queues dialog steps, and the headless IDE plays them while the dialog is
 * modal, recording message boxes, picker requests, help requests and script errors. Values travel
 * from the file to the handler, into a working copy in the dialog and its controls, and back on
 * OK. The file has to be in place before the handler is first asked for, because the handler is
 * created on demand and then kept. The last test runs the same dialog from the wizard's Options
 * command and looks at the shortcuts of the wizard's actions.
 */
#include "plugin/OptionsDialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/PlatformTestSupport.h"
#include "engine/core/AppFolders.h"
#include "host/ide/HeadlessIde.h"
#include "plugin/HelpFile.h"
#include "plugin/IdeServices.h"
#include "plugin/ShortCuts.h"
#include "plugin/WizardTestSupport.h"

namespace lintrove {
namespace {

namespace fs = std::filesystem;
namespace step = lvx::host::step;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using korvane::testing::ReadBytes;
using korvane::testing::ScopedEnv;
using korvane::testing::TempDir;
using korvane::testing::WriteBytes;
using TSteps = std::vector<lvx::host::TDialogStep>;

// Each test gets a fresh fixture, so the message boxes, requests and dialogs recorded in Ide start
// empty, but they add up over several dialogs shown within one test. What outlives a fixture is
// global: the remembered page, the help file, the app folders and the IDE services pointer. SetUp
// and TearDown deal with these.
class OptionsDialogTest : public ::testing::Test {
 protected:
  // The members are constructed before this runs, so the environment variables already point into
  // the temporary directory when the folders are used. The last page shown is kept outside the
  // dialog object; without the reset, a test that ended with OK on another page would change the
  // page on which the next test's dialog opens.
  void SetUp() override {
    korvane::FinalizeAppFolders();
    ResetLastOptionsPage();
    BorlandIDEServices = &Ide;
  }
  // The handler goes first, while the services pointer still refers to a living object. The
  // pointer has to be cleared here because Ide is destroyed with the fixture and the global would
  // otherwise dangle.
  void TearDown() override {
    FHandler.reset();
    BorlandIDEServices = nullptr;
    SetHelpFile("");
    korvane::FinalizeAppFolders();
  }

  std::string OptionsPath() const { return Config / "Valdrin/Lintrove/Lvx12.ini"; }
  // Replaces the options file before the handler is made anew.
  void WriteOptions(const std::string& Ini) {
    // An existing handler would keep the options it has already read. Dropping it makes the next
    // Handler() call construct one that meets the new file.
    FHandler.reset();
    WriteBytes(OptionsPath(), Ini);
  }
  // After this the next handler starts from the defaults. It uses remove_all rather than remove
  // because some tests put a directory at this path.
  void RemoveOptions() {
    FHandler.reset();
    fs::remove_all(OptionsPath());
  }
  // Creates the handler on first use and returns the same one until WriteOptions, RemoveOptions or
  // TearDown drops it. Several dialogs in one test therefore share their options, and a test that
  // needs certain file contents must write them before the first call.
  TLvxOptionsHandler& Handler() {
    if (!FHandler) FHandler = std::make_unique<TLvxOptionsHandler>();
    return *FHandler;
  }
  // The options dialog as the Options command shows it, worked by Steps.
  bool Show(const TSteps& Steps) {
    // The steps are queued before the modal call because that call does not return until the
    // dialog has closed. A failed Expect step ends up in ScriptErrors, so the first check below
    // also covers the expectations inside the script. The second check catches a dialog that
    // closed before all the steps were played.
    Ide.DialogScript.assign(Steps.begin(), Steps.end());
    const bool confirmed = ShowOptionsDialog(Handler());
    EXPECT_THAT(Ide.ScriptErrors, IsEmpty());
    EXPECT_THAT(Ide.DialogScript, IsEmpty());
    return confirmed;
  }
  // The same with a dialog of the test's own, to look at it afterwards.
  TModalResult Work(TLvxOptionsDialog& Dialog, const TSteps& Steps) {
    // The handler is set by hand since this path does not go through ShowOptionsDialog. Unlike
    // Show, this returns the modal result itself and does not check that the script was used up.
    Dialog.FOptionsHandler = &Handler();
    Ide.DialogScript.assign(Steps.begin(), Steps.end());
    const TModalResult result = Ide.ShowModal(Dialog);
    EXPECT_THAT(Ide.ScriptErrors, IsEmpty());
    return result;
  }
  // The options as the file holds them now.
  TLvxOptions Stored() const {
    // Reads the file into a new object without asking the handler, so a value that reached the
    // handler but was not saved makes a comparison with this fail.
    TLvxOptions O;
    TLvxOptionsHandler::ReadOptions(OptionsPath(), O);
    return O;
  }
  static TLvxOptions Defaults() {
    TLvxOptions O;
    TLvxOptionsHandler::SetDefaults(O);
    return O;
  }

  // Has to be declared before the environment members, whose initializers take paths from it.
  // Members are destroyed in reverse order, so the directory also outlives them, the headless IDE
  // and the handler.
  TempDir Config;
  ScopedEnv ConfigHome{"XDG_CONFIG_HOME", Config.Path()};
  ScopedEnv Documents{"XDG_DOCUMENTS_DIR", Config / "Documents"};
  ScopedEnv Registry{"KORVANE_REGISTRY_FILES", std::nullopt};
  lvx::host::THeadlessIde Ide;
  std::unique_ptr<TLvxOptionsHandler> FHandler;
};

TEST_F(OptionsDialogTest, ShowingLaysOutThePagesAndLoadsEveryControl) {
  // The values differ from the defaults where a control could otherwise look loaded by chance.
  // Keys left out, such as ShowToolbar, ShortCutStop and the other masks, check that the defaults
  // fill the gaps.
  WriteOptions(
      "[General]\nInformNewVersions=0\nRunningMode=1\nThreadPriority=3\nLVXVersion=9.14.0.1\n"
      "ShortCutAnalyzeModule=ctrl+alt+f5\n"
      "[Reports]\nExcludedDirs=C:\\A<+>;C:\\B\nIFExpressions=DEBUG\nSubprogramDisplay=routine\n"
      "SuppressedLineMarker=NOLINT\nSuppressedLines=1\nShowBRVReportPrefix=0\n"
      "ReductionsEnabled=0\nWarningsReportSections=0\n"
      "[Display]\nOptiFontName=Courier New\nOptiForeColor=255\nOptiBackColor=65535\n"
      "OptiItalic=1\n");
  TLvxOptionsDialog d;
  d.FOptionsHandler = &Handler();
  // The dialog is shown by calling DoShow directly, without a modal loop or a script. The busy
  // cursor is set beforehand so that the check below proves that showing the dialog puts the
  // default cursor back.
  Ide.ScreenCursor = TCursor::crHourGlass;
  d.DoShow();
  EXPECT_FALSE(d.FLoading);
  EXPECT_EQ(Ide.ScreenCursor, TCursor::crDefault);

  EXPECT_EQ(d.Caption, "Lintrove Options (Lvx12.ini)");
  EXPECT_EQ(d.ClientWidth, 844);
  EXPECT_EQ(d.ClientHeight, 465);
  EXPECT_EQ(d.TreeView.Width, 200);
  EXPECT_TRUE(d.KeyPreview);
  // Tab order: the tree, the six buttons, the pages.
  const std::vector<TWinControl*> order{&d.TreeView,       &d.CmdOK,           &d.CmdCancel,
                                        &d.CmdSetDefaults, &d.CmdLoadOptions,  &d.CmdStoreOptions,
                                        &d.CmdHelp,        &d.PageControl};
  EXPECT_EQ(d.TabList(), order);
  EXPECT_EQ(d.tsConventions.TabList(),
            (std::vector<TWinControl*>{&d.LbConventions, &d.chkConventionsEnabled, &d.CmdPrefix,
                                       &d.CmdSelectAllConventions, &d.CmdSelDefaultsConventions,
                                       &d.CmdClearAllConventions, &d.CmdFontConventions,
                                       &d.CmdBgColorConventions}));
  ASSERT_EQ(d.PageControl.PageCount(), 6);
  // The page tabs are hidden because the tree does the navigation. Help topics go up by ten per
  // page, from 2540 for General to 2590 for Conventions, and the help test relies on the same
  // numbers.
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(d.PageControl.Page(i)->TabVisible);
    EXPECT_EQ(d.PageControl.Page(i)->HelpContext, 2540 + 10 * i);
  }
  EXPECT_EQ(d.PageControl.ActivePage(), &d.tsGeneral);
  EXPECT_EQ(d.TreeView.Selected(), d.TreeView.Node(0));

  // Flattens the tree into one string per node: two spaces for each level, the text, and a
  // trailing " -" if the node is not expanded. One comparison thus covers order, nesting, the
  // "(disabled)" mark and the expanded state.
  std::vector<std::string> tree;
  for (TTreeNode* n : d.TreeView.Nodes())
    tree.push_back(std::string(n->Level() * 2, ' ') + n->Text + (n->Expanded ? "" : " -"));
  EXPECT_THAT(tree, ElementsAre("General", "Reports", "  Alerts", "  Reductions (disabled)",
                                "  Optimizations", "  Conventions"));

  EXPECT_FALSE(d.chkInformNewVersions.Checked());
  EXPECT_TRUE(d.chkShowToolbar.Checked());
  EXPECT_EQ(d.RgRunningMode.ItemIndex(), 1);
  EXPECT_EQ(d.RgRunningMode.Items[1], "Run quick analysis in DLL, else in 32-bits external process");
  EXPECT_EQ(d.cboThreadPriority.Text(), "Higher");
  EXPECT_EQ(d.CbShortCutAnalyzeModule.Text(), "Ctrl+Alt+F5");
  EXPECT_EQ(d.CbShortCutStop.Text(), "(none)");
  EXPECT_EQ(d.txtExcludedDirs.Text(), "C:\\A<+>;C:\\B");
  EXPECT_EQ(d.txtIFExpressions.Text(), "DEBUG");
  EXPECT_EQ(d.txtSubprogramDisplay.Text(), "routine");
  EXPECT_EQ(d.txtSuppressedLineMarker.Text(), "NOLINT");
  EXPECT_TRUE(d.chkSuppressedLines.Checked());
  EXPECT_FALSE(d.chkShowBRVReportPrefix.Checked());
  EXPECT_FALSE(d.chkReductionsEnabled.Checked());

  // Only the strong, memory and control warnings are selected.
  EXPECT_EQ(d.LblAlerts.Caption, "Reported Alerts (28 of 91 selected)");
  EXPECT_EQ(d.LblReductions.Caption, "Reported Reductions (20 of 24 selected)");
  EXPECT_EQ(d.lblOptimizations.Caption, "Reported Optimizations (11 of 11 selected)");
  EXPECT_EQ(d.LblConventions.Caption, "Reported Conventions (27 of 31 selected)");
  ASSERT_EQ(d.LbAlerts.Count(), 91);
  // There is no "STWA3: " in front because the file sets ShowBRVReportPrefix=0, and the text
  // begins with "Routine" because SubprogramDisplay is "routine". Both settings must have been
  // applied before the lists were filled or rewritten.
  EXPECT_EQ(d.LbAlerts.ItemText(2), "Routine calls itself unconditionally");
  EXPECT_TRUE(d.LbAlerts.Checked(11));
  EXPECT_FALSE(d.LbAlerts.Checked(12));
  EXPECT_EQ(d.LbAlerts.ItemHeight, 17);
  // A list shows its family's display style.
  EXPECT_EQ(d.LbOptimizations.ShownFont().Name, "Courier New");
  EXPECT_EQ(d.LbOptimizations.ShownFont().Color, 255);
  EXPECT_TRUE(d.LbOptimizations.ShownFont().Style.Contains(TFontStyle::fsItalic));
  EXPECT_EQ(d.LbOptimizations.Color, 65535);
  EXPECT_EQ(d.LbReductions.ShownFont().Color, 0x8000);

  EXPECT_FALSE(d.CmdPrefix.Enabled);
  EXPECT_EQ(d.CmdSelDefaultsAlerts.Hint, "Select default reported Alerts");
  EXPECT_EQ(d.CmdSetDefaults.Hint, "Revert all options to the default factory settings");
  EXPECT_EQ(d.OpenDialog.InitialDir, korvane::DocumentsFolder);
  EXPECT_EQ(d.SaveDialog.Filter, "Lintrove Options (*.ini)|*.ini");
  EXPECT_EQ(d.SaveDialog.DefaultExt, "ini");
  EXPECT_TRUE(d.SaveDialog.OverwritePrompt);
  EXPECT_TRUE(d.ColorDialog.FullOpen);
}

TEST_F(OptionsDialogTest, EachShortcutListOffersTheSameItemsAndEachReachesAShortcut) {
  TLvxOptionsDialog d;
  d.FOptionsHandler = &Handler();
  d.DoShow();
  const std::vector<std::string>& items = d.CbShortCutAnalyzeProject.Items;
  // One "(none)", then five modifier groups of 26 letters and 12 function keys, then the 12 bare
  // function keys: 1 + 5 * 38 + 12 = 203. The groups therefore start at 1, 39, 77, 115 and 153,
  // and the bare keys at 191.
  ASSERT_EQ(items.size(), 203u);
  EXPECT_EQ(items[0], "(none)");
  EXPECT_EQ(items[1], "Alt+A");
  EXPECT_EQ(items[26], "Alt+Z");
  EXPECT_EQ(items[27], "Alt+F1");
  EXPECT_EQ(items[38], "Alt+F12");
  EXPECT_EQ(items[39], "Ctrl+A");
  EXPECT_EQ(items[77], "Ctrl+Alt+A");
  EXPECT_EQ(items[115], "Shift+Alt+A");
  EXPECT_EQ(items[153], "Shift+Ctrl+A");
  EXPECT_EQ(items[190], "Shift+Ctrl+F12");
  EXPECT_EQ(items[191], "F1");
  EXPECT_EQ(items[202], "F12");
  for (const TComboBox* list : {&d.CbShortCutAnalyzeModule, &d.CbShortCutQuickAnalysis,
                                &d.CbShortCutStop})
    EXPECT_EQ(list->Items, items);
  // The wizard turns each text into the action's shortcut, a shortcut of
  // its own.
  std::set<TShortCut> shortcuts;
  // Starts at 1 because "(none)" stands for no shortcut. A zero would mean a text that the parser
  // does not understand, and a failed insert would mean that two entries lead to the same key
  // combination.
  for (std::size_t i = 1; i < items.size(); ++i) {
    const TShortCut shortcut = TextToShortCut(items[i]);
    EXPECT_NE(shortcut, 0) << items[i];
    EXPECT_TRUE(shortcuts.insert(shortcut).second) << items[i];
  }
}

TEST_F(OptionsDialogTest, AShortcutTypedIntoTheFileOutsideTheListsIsShownAsNoneAndStoredEmpty) {
  // The texts are matched without regard to case, but the order of the modifiers counts: the lists
  // offer "Shift+Ctrl+Q", so "Ctrl+Shift+Q" is not found. "ctrl+alt+f5" is found and takes on the
  // spelling of the list, which OK then stores.
  WriteOptions("[General]\nShortCutStop=Ctrl+Shift+Q\nShortCutQuickAnalysis=Ctrl+Q+W\n"
               "ShortCutAnalyzeProject=ctrl+alt+f5\n");
  ASSERT_TRUE(Show({step::Expect("CbShortCutStop", "(none)"),
                    step::Expect("CbShortCutQuickAnalysis", "(none)"),
                    step::Expect("CbShortCutAnalyzeProject", "Ctrl+Alt+F5"),
                    step::Click("CmdOK")}));
  const TLvxOptions O = Stored();
  EXPECT_EQ(O.ShortCutStop, "");
  EXPECT_EQ(O.ShortCutQuickAnalysis, "");
  EXPECT_EQ(O.ShortCutAnalyzeProject, "Ctrl+Alt+F5");
  EXPECT_THAT(ReadBytes(OptionsPath()), HasSubstr("ShortCutStop=\r\n"));
}

TEST_F(OptionsDialogTest, ACheckSwitchedOnOrOffReachesItsMaskBitAfterOkAndNotAfterCancel) {
  // Ties a check's id to the option field that holds its mask and to its bit, which is the number
  // in the id minus one: WARN63 is bit 62 of WarnReportSections. The pointer to member lets one
  // loop serve masks that live in different fields.
  struct TCase {
    const char* Page;
    const char* List;
    const char* Check;
    std::int64_t TLvxOptions::*Mask;
    int Bit;
  };
  const TCase cases[] = {
      {"Alerts", "LbAlerts", "STWA1", &TLvxOptions::SWarnReportSections, 0},
      {"Alerts", "LbAlerts", "WARN4", &TLvxOptions::WarnReportSections, 3},
      {"Alerts", "LbAlerts", "WARN63", &TLvxOptions::WarnReportSections, 62},
      {"Alerts", "LbAlerts", "MEMO8", &TLvxOptions::MemReportSections, 7},
      {"Alerts", "LbAlerts", "COWA1", &TLvxOptions::CWarnReportSections, 0},
      {"Reductions", "LbReductions", "REDU5", &TLvxOptions::ReduReportSections, 4},
      {"Optimizations", "LbOptimizations", "OPTI11", &TLvxOptions::OptiReportSections, 10},
      {"Conventions", "LbConventions", "CONV24", &TLvxOptions::ConvReportSections, 23},
      {"Conventions", "LbConventions", "CONV31", &TLvxOptions::ConvReportSections, 30},
  };
  const TLvxOptions defaults = Defaults();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Check);
    const std::int64_t before = defaults.*c.Mask;
    const bool wasOn = (before >> c.Bit) & 1;
    // The shifted one has to be 64 bits wide, since WARN63 needs bit 62 and shifting a plain int
    // that far is undefined. Flipping covers both directions: WARN4, REDU5 and CONV24 are off by
    // default and get switched on, while STWA1 is on and gets switched off.
    const std::int64_t flipped = before ^ (std::int64_t{1} << c.Bit);

    // Each case starts without a file and with a new handler, so changes saved by the case before
    // do not leak in. Cancel is tried first because the missing file then proves that nothing was
    // written; the OK run afterwards works on the same, still unchanged handler.
    RemoveOptions();
    EXPECT_FALSE(Show({step::Set("TreeView", c.Page), step::Check(c.List, c.Check, !wasOn),
                       step::Expect(std::string(c.List) + "[" + c.Check + "]", wasOn ? "0" : "1"),
                       step::Click("CmdCancel")}));
    EXPECT_EQ(Handler().Options().*c.Mask, before);
    EXPECT_FALSE(Handler().IsDirty());
    EXPECT_FALSE(fs::exists(OptionsPath()));

    EXPECT_TRUE(Show({step::Set("TreeView", c.Page), step::Check(c.List, c.Check, !wasOn),
                      step::Click("CmdOK")}));
    EXPECT_EQ(Handler().Options().*c.Mask, flipped);
    EXPECT_FALSE(Handler().IsDirty());  // saved at once
    EXPECT_EQ(Stored().*c.Mask, flipped);
  }
}

TEST_F(OptionsDialogTest, MaskBitsThatNoCheckStandsForAreKept) {
  // Written by a later release that knows more checks.
  const std::int64_t swarn = 4095 | (std::int64_t{1} << 12) | (std::int64_t{1} << 40);
  const std::int64_t mem = 255 | 256;
  const std::int64_t redu = 16775855 | (std::int64_t{1} << 24);
  const std::int64_t opti = 2047 | (std::int64_t{1} << 11);
  const std::int64_t conv = 2021654527 | (std::int64_t{1} << 31);
  WriteOptions("[Reports]\nStrongWarningsReportSections=" + std::to_string(swarn) +
               "\nWarningsReportSections=-1\nMemoryReportSections=" + std::to_string(mem) +
               "\nReductionReportSections=" + std::to_string(redu) +
               "\nOptimizationReportSections=" + std::to_string(opti) +
               "\nConventionReportSections=" + std::to_string(conv) + "\n");
  ASSERT_TRUE(Show({step::Set("TreeView", "Alerts"), step::Check("LbAlerts", "WARN1", false),
                    step::Click("CmdOK")}));
  const TLvxOptions O = Stored();
  // With -1 all 64 bits are set, and unticking WARN1 clears bit 0, which gives -2. A mask rebuilt
  // from the 63 checks alone would lose bit 63 and come out as 9223372036854775806 instead.
  EXPECT_EQ(O.WarnReportSections, std::int64_t{-1} & ~std::int64_t{1});  // bit 63 too
  EXPECT_EQ(O.SWarnReportSections, swarn);
  EXPECT_EQ(O.MemReportSections, mem);
  EXPECT_EQ(O.ReduReportSections, redu);
  EXPECT_EQ(O.OptiReportSections, opti);
  EXPECT_EQ(O.ConvReportSections, conv);
}

TEST_F(OptionsDialogTest, APrefixEnteredForAParameterConventionIsStoredUnderItsKey) {
  // Steps go to the dialog in front. CmdOK and CmdCancel exist in the text dialog as well as in
  // the options dialog, so each of them closes the text dialog while one is open, and the last
  // CmdOK confirms the options. CONV25 is reached through the button, CONV27 and CONV24 by double
  // click.
  ASSERT_TRUE(Show({
      step::Set("TreeView", "Conventions"),
      step::ExpectEnabled("CmdPrefix", false),
      step::Set("LbConventions", "CONV23"),
      step::ExpectEnabled("CmdPrefix", false),
      step::DoubleClick("LbConventions", "CONV23"),  // no prefix to edit: nothing opens
      step::Set("LbConventions", "CONV25"),
      step::ExpectEnabled("CmdPrefix", true),
      step::Click("CmdPrefix"),
      // The text dialog
      step::Expect("EditStringDialog", "Enter a prefix"),
      step::Expect("lblHeader", "Prefix:"),
      step::Expect("txtString", ""),
      step::Set("txtString", "c"),
      step::Click("CmdOK"),
      step::DoubleClick("LbConventions", "CONV27"),
      step::Set("txtString", "v_"),
      step::Click("CmdOK"),
      step::DoubleClick("LbConventions", "CONV24"),
      step::Set("txtString", "dropped"),
      step::Click("CmdCancel"),
      step::Click("CmdOK"),
  }));
  ASSERT_EQ(Ide.Dialogs.size(), 4u);  // three text dialogs and the options dialog
  const std::string ini = ReadBytes(OptionsPath());
  // The prefix typed for CONV24 was cancelled and the one for CONV26 was not touched, yet both
  // keys are written with an empty value. The line ends are part of the search text, so a longer
  // value would not match.
  EXPECT_THAT(ini, HasSubstr("PrefixCONV24=\r\n"));
  EXPECT_THAT(ini, HasSubstr("PrefixCONV25=c\r\n"));
  EXPECT_THAT(ini, HasSubstr("PrefixCONV26=\r\n"));
  EXPECT_THAT(ini, HasSubstr("PrefixCONV27=v_\r\n"));
}

TEST_F(OptionsDialogTest, SetDefaultsAsksFirstAndThenLoadsTheFactorySettings) {
  WriteOptions("[General]\nShowToolbar=0\nShortCutStop=F2\n[Reports]\nShowBRVReportPrefix=0\n"
               "SubprogramDisplay=routine\nAlertsEnabled=0\nWarningsReportSections=0\n"
               "PrefixCONV24=a\n[Display]\nAlertSize=12\n");
  const TLvxOptions before = Handler().Options();
  // An answer is queued ahead of the click that needs it, because the message box opens inside
  // that click. No and Cancel must both leave the controls alone. "TreeView[#2]" addresses a node
  // by its position from zero, after General and Reports, so it works whether or not the text
  // carries "(disabled)".
  ASSERT_TRUE(Show({
      step::Answer(korvane::IDNO),
      step::Click("CmdSetDefaults"),
      step::Expect("chkShowToolbar", "0"),
      step::Answer(korvane::IDCANCEL),
      step::Click("CmdSetDefaults"),
      step::Expect("TreeView[#2]", "Alerts (disabled)"),
      step::Answer(korvane::IDYES),
      step::Click("CmdSetDefaults"),
      step::Expect("chkShowToolbar", "1"),
      step::Expect("CbShortCutStop", "(none)"),
      step::Expect("txtSubprogramDisplay", "subprogram"),
      step::Expect("TreeView[#2]", "Alerts"),
      step::Expect("LblAlerts", "Reported Alerts (82 of 91 selected)"),
      // The prefix box was set while loading: the lists show the ids again.
      step::Expect("LbAlerts[STWA3: Subprogram calls itself unconditionally]", "1"),
      step::Click("CmdOK"),
  }));
  ASSERT_EQ(Ide.MessageBoxes.size(), 3u);
  EXPECT_EQ(Ide.MessageBoxes[2].Text, "Do you want to reset to default settings?");
  EXPECT_EQ(Ide.MessageBoxes[2].Caption, "Message");
  EXPECT_EQ(Ide.MessageBoxes[2].Type, korvane::MB_YESNOCANCEL | korvane::MB_ICONWARNING);
  // Makes sure that the file really differed from the defaults; otherwise the two comparisons
  // below would pass even if the reset did nothing.
  EXPECT_NE(before, Defaults());
  EXPECT_EQ(Handler().Options(), Defaults());
  EXPECT_EQ(Stored(), Defaults());
}

TEST_F(OptionsDialogTest, LoadOptionsReadsAnotherFileAndABadOneShowsItsErrorAndKeepsTheControls) {
  const std::string other = Config / "Documents/Lintrove/Other.ini";
  WriteBytes(other, "[Reports]\nSubprogramDisplay=method\nAlertsEnabled=0\n[General]\n"
                    "ShortCutStop=Ctrl+F2\n");
  // A file that is there but cannot be read (no regular file).
  const std::string bad = Config / "Documents/Lintrove/Bad.ini";
  // A FIFO exists but is not a regular file, and opening one for reading normally waits for a
  // writer, so the load has to report an error rather than hang. mkfifo does not create parent
  // directories; the folder must be there from writing the good file above.
  ASSERT_EQ(::mkfifo(bad.c_str(), 0600), 0);
  TLvxOptionsDialog d;
  // Three picks in a row: cancelled, good, bad. Choosing a page after the failed load shows that
  // the dialog still takes input, and the final Cancel lets the test compare the working copy with
  // the untouched handler.
  Work(d, {step::NoFile(), step::Click("CmdLoadOptions"),
           step::Expect("txtSubprogramDisplay", "subprogram"), step::File(other),
           step::Click("CmdLoadOptions"), step::File(bad), step::Click("CmdLoadOptions"),
           step::Set("TreeView", "Alerts"), step::Click("CmdCancel")});
  // The good file went into the controls, with the family switch and the
  // word in the lists; the bad one changed nothing.
  EXPECT_EQ(d.txtSubprogramDisplay.Text(), "method");
  EXPECT_EQ(d.CbShortCutStop.Text(), "Ctrl+F2");
  EXPECT_FALSE(d.chkAlertsEnabled.Checked());
  EXPECT_EQ(d.TreeView.Node(2)->Text, "Alerts (disabled)");
  EXPECT_EQ(d.LbAlerts.ItemText(2), "STWA3: Method calls itself unconditionally");
  // Loading goes into the dialog's working copy. The handler does not see it until OK, which is
  // why its options still equal the defaults at the end of the test.
  EXPECT_EQ(d.FOptions.SubprogramDisplay, "method");
  EXPECT_EQ(d.PageControl.ActivePage(), &d.tsAlerts);  // the dialog stayed open
  ASSERT_EQ(Ide.MessageBoxes.size(), 1u);
  EXPECT_EQ(Ide.MessageBoxes[0].Caption, "Error");
  EXPECT_THAT(Ide.MessageBoxes[0].Text, HasSubstr("Cannot open file"));
  EXPECT_THAT(Ide.PickerRequests,
              ElementsAre("open " + korvane::DocumentsFolder, "open " + korvane::DocumentsFolder,
                          "open " + korvane::DocumentsFolder));
  // Cancel: the handler has what it had.
  EXPECT_EQ(Handler().Options(), Defaults());
}

// A file whose mask is no integer: the conversion error is shown, and the
// dialog goes on with what it showed: the controls and the working copy
// behind them are as before (the report-prefix box still turns the lists'
// prefixes off), and an OK stores that.
TEST_F(OptionsDialogTest, LoadOptionsOfAFileWithABadMaskShowsTheConversionErrorAndKeepsTheControls) {
  const std::string bad = Config / "Documents/Lintrove/BadMask.ini";
  // Valid keys stand before the bad mask on purpose: a load that filled the working copy key by
  // key would already have taken the shortcut, the word and the reduction mask when the conversion
  // fails.
  WriteBytes(bad, "[General]\nShortCutStop=Ctrl+F2\n[Reports]\nShowBRVReportPrefix=0\n"
                  "SubprogramDisplay=method\nReductionReportSections=1\n"
                  "WarningsReportSections=all\n");
  TLvxOptionsDialog d;
  EXPECT_EQ(Work(d, {step::File(bad), step::Click("CmdLoadOptions"),
                     step::Expect("txtSubprogramDisplay", "subprogram"),
                     step::Expect("CbShortCutStop", "(none)"), step::Set("TreeView", "Reports"),
                     step::Expect("chkShowBRVReportPrefix", "1"),
                     step::Set("chkShowBRVReportPrefix", "0"), step::Click("CmdOK")}),
            mrOk);
  ASSERT_EQ(Ide.MessageBoxes.size(), 1u);
  EXPECT_EQ(Ide.MessageBoxes[0].Caption, "Error");
  EXPECT_EQ(Ide.MessageBoxes[0].Text, "'all' is not a valid integer value");
  // Unticking the prefix box rewrites the lists from the working copy. "Method" here would reveal
  // a half-loaded copy even though the edit still shows "subprogram".
  EXPECT_EQ(d.LbAlerts.ItemText(2), "Subprogram calls itself unconditionally");
  // Comparing whole option sets shows that the box changed by hand is the one difference from the
  // defaults, so the rejected file left no trace, not even in ReductionReportSections.
  TLvxOptions expected = Defaults();
  expected.ShowBRVReportPrefix = false;
  EXPECT_EQ(Stored(), expected);
}

TEST_F(OptionsDialogTest, StoreOptionsWritesWhatTheControlsHoldToAnotherFileOnly) {
  // The name has no extension; the file is looked for under "Stored.ini" because the save dialog's
  // default extension is added. The dialog is cancelled afterwards, which must not undo the stored
  // file nor pass its values on to the handler.
  const std::string target = Config / "Documents/Lintrove/Stored";
  ASSERT_FALSE(Show({step::Set("TreeView", "Reports"), step::Set("txtIFExpressions", "X=1"),
                     step::File(target), step::Click("CmdStoreOptions"), step::Click("CmdCancel")}));
  TLvxOptions O;
  TLvxOptionsHandler::ReadOptions(target + ".ini", O);
  EXPECT_EQ(O.IFExpressions, "X=1");
  EXPECT_EQ(Handler().Options().IFExpressions, "");
  EXPECT_FALSE(fs::exists(OptionsPath()));

  // A file that cannot be written: the error is shown, the dialog stays.
  fs::create_directories(Config / "Documents/Taken.ini");
  ASSERT_TRUE(Show({step::File(Config / "Documents/Taken.ini"), step::Click("CmdStoreOptions"),
                    step::Set("chkShowToolbar", "0"), step::Click("CmdOK")}));
  ASSERT_EQ(Ide.MessageBoxes.size(), 1u);
  EXPECT_EQ(Ide.MessageBoxes[0].Caption, "Error");
  EXPECT_FALSE(Stored().ShowToolbar);
}

TEST_F(OptionsDialogTest, TheDialogOpensOnThePageShownAtTheLastOk) {
  // The sequence separates OK from Cancel: Conventions is remembered by OK, the move to General is
  // lost with Cancel, and the move to Reports is remembered again. Enter acts as OK and Esc as
  // Cancel, as the expected return values show.
  ASSERT_TRUE(Show({step::Set("TreeView", "Conventions"), step::Click("CmdOK")}));
  ASSERT_FALSE(Show({step::Expect("PageControl", "tsConventions"),
                     step::Expect("TreeView", "Conventions"), step::Set("TreeView", "General"),
                     step::Click("CmdCancel")}));
  ASSERT_TRUE(Show({step::Expect("PageControl", "tsConventions"), step::Set("TreeView", "Reports"),
                    step::Key("Enter")}));
  ASSERT_FALSE(Show({step::Expect("PageControl", "tsReports"), step::Key("Esc")}));
}

TEST_F(OptionsDialogTest, SwitchingAFamilyOffMarksItsPageAtOnceAndReachesTheOptionsOnOk) {
  // The mark follows the box immediately in both directions, before anything is confirmed. Node #3
  // is Reductions, and the plain "TreeView" expectation reads the text of the selected node. The
  // run ends with the family off and a Cancel, so the handler must still have it on.
  ASSERT_FALSE(Show({step::Set("TreeView", "Reductions"), step::Set("chkReductionsEnabled", "0"),
                     step::Expect("TreeView[#3]", "Reductions (disabled)"),
                     step::Expect("TreeView", "Reductions (disabled)"),
                     step::Set("chkReductionsEnabled", "1"),
                     step::Expect("TreeView[#3]", "Reductions"),
                     step::Set("chkReductionsEnabled", "0"), step::Click("CmdCancel")}));
  EXPECT_TRUE(Handler().Options().ReductionsEnabled);
  ASSERT_TRUE(Show({step::Set("TreeView", "Reductions"), step::Set("chkReductionsEnabled", "0"),
                    step::Click("CmdOK")}));
  EXPECT_FALSE(Handler().Options().ReductionsEnabled);
  EXPECT_FALSE(Stored().ReductionsEnabled);
}

TEST_F(OptionsDialogTest, TheWordAndThePrefixBoxRewriteTheListTexts) {
  TLvxOptionsDialog d;
  // Typing alone does not rewrite the lists; that happens when the edit loses the focus, here by
  // working the next check box. Expect steps can read the alerts list although the Reports page is
  // shown, whereas clicks need the control's page to be visible.
  Work(d, {step::Set("TreeView", "Reports"), step::Set("txtSubprogramDisplay", "routine"),
           // Still in the edit: nothing rewritten yet.
           step::Expect("LbAlerts[STWA3: Subprogram calls itself unconditionally]", "1"),
           step::Set("chkShowLvxPrefix", "0"),  // leaves the edit
           step::Expect("LbAlerts[STWA3: Routine calls itself unconditionally]", "1"),
           step::Set("chkShowBRVReportPrefix", "0"), step::Click("CmdCancel")});
  EXPECT_EQ(d.LbAlerts.ItemText(2), "Routine calls itself unconditionally");
  EXPECT_EQ(d.LbReductions.ItemText(12), "Functions/procedures (methods excluded) only called once");
  EXPECT_EQ(d.LbConventions.ItemText(0), "Ordinary types that do not start with \"T\"");
  EXPECT_FALSE(d.FOptions.ShowBRVReportPrefix);
  EXPECT_EQ(d.FOptions.SubprogramDisplay, "routine");
}

TEST_F(OptionsDialogTest, SavingOnOkFailsWithAMessageAndTheDialogStaysOpenWithItsValues) {
  RemoveOptions();
  // A directory at the options path makes the save fail regardless of the permissions of the user
  // running the test.
  fs::create_directories(OptionsPath());  // the options file cannot be written
  const TLvxOptions before = Handler().Options();
  TLvxOptionsDialog d;
  EXPECT_EQ(Work(d, {step::Set("chkShowToolbar", "0"), step::Click("CmdOK"),
                     step::Expect("chkShowToolbar", "0"), step::Click("CmdCancel")}),
            mrCancel);
  ASSERT_EQ(Ide.MessageBoxes.size(), 1u);
  EXPECT_EQ(Ide.MessageBoxes[0].Caption, "Message");
  EXPECT_THAT(Ide.MessageBoxes[0].Text, HasSubstr("Cannot save the options to " + OptionsPath()));
  // The failed save must leave the handler with its old options and not dirty. If it kept the new
  // values, a later save could write settings that the user then cancelled.
  EXPECT_EQ(Handler().Options(), before);
  EXPECT_FALSE(Handler().IsDirty());

  // Once the file can be written, OK goes through.
  fs::remove_all(OptionsPath());
  TLvxOptionsDialog again;
  EXPECT_EQ(Work(again, {step::Set("chkShowToolbar", "0"), step::Click("CmdOK")}), mrOk);
  EXPECT_FALSE(Stored().ShowToolbar);
}

TEST_F(OptionsDialogTest, FontAndBackColourEditTheDisplayGroups) {
  const TFont courier{"Courier New", 10, {TFontStyle::fsBold, TFontStyle::fsStrikeOut}, 0x0000FF};
  TLvxOptionsDialog d;
  // Each picker is used twice on the optimizations group: once with a choice, once cancelled. The
  // second requests are preset with "Courier New 10" and 0x00FFFF, so the first choices reached
  // the working copy at once, and the final values show that cancelling leaves them alone. The
  // normal group is edited from the Reports page and still starts at Tahoma 8.
  Work(d, {step::Set("TreeView", "Optimizations"), step::Font(courier),
           step::Click("CmdFontOptimizations"), step::Color(0x00FFFF),
           step::Click("CmdBgColorOptimizations"), step::NoFont(),
           step::Click("CmdFontOptimizations"), step::NoColor(),
           step::Click("CmdBgColorOptimizations"), step::Set("TreeView", "Reports"),
           step::Font(courier), step::Click("CmdNormalFont"), step::Color(0x123456),
           step::Click("CmdBgColorNormal"), step::Click("CmdOK")});
  // The dialogs were preset with the group's values.
  EXPECT_THAT(Ide.PickerRequests,
              ElementsAre("font Tahoma 8", "color 0xFFFFFF", "font Courier New 10",
                          "color 0x00FFFF", "font Tahoma 8", "color 0xFFFFFF"));
  EXPECT_EQ(d.LbOptimizations.ShownFont().Name, "Courier New");
  EXPECT_EQ(d.LbOptimizations.ShownFont().Color, 0x0000FF);
  EXPECT_EQ(d.LbOptimizations.Color, 0x00FFFF);
  const TLvxOptions O = Stored();
  EXPECT_EQ(O.OptiFontName, "Courier New");
  EXPECT_EQ(O.OptiSize, 10);
  EXPECT_TRUE(O.OptiBold);
  EXPECT_TRUE(O.OptiStrikeOut);
  EXPECT_FALSE(O.OptiItalic);
  EXPECT_EQ(O.OptiForeColor, 0x0000FF);
  EXPECT_EQ(O.OptiBackColor, 0x00FFFF);
  EXPECT_EQ(O.NormalFontName, "Courier New");
  EXPECT_EQ(O.NormalBackColor, 0x123456);
  // A group that was not edited keeps its font, so the changes did not spill over.
  EXPECT_EQ(O.ConvFontName, "Tahoma");
}

TEST_F(OptionsDialogTest, SelectAllClearAllAndSelectDefaultsSetTheMarks) {
  TLvxOptionsDialog d;
  // The marks are cleared before the defaults are selected, so the 82 can only come from setting
  // marks anew. Ticking REDU5, which is off by default, raises the reductions from 20 to 21 and
  // shows that the caption follows single checks too.
  Work(d, {step::Set("TreeView", "Alerts"), step::Click("CmdClearAllAlerts"),
           step::Expect("LblAlerts", "Reported Alerts (0 of 91 selected)"),
           step::Click("CmdSelectAllAlerts"),
           step::Expect("LblAlerts", "Reported Alerts (91 of 91 selected)"),
           step::Click("CmdClearAllAlerts"), step::Click("CmdSelDefaultsAlerts"),
           step::Expect("LblAlerts", "Reported Alerts (82 of 91 selected)"),
           step::Set("TreeView", "Reductions"), step::Check("LbReductions", "REDU5", true),
           step::Expect("LblReductions", "Reported Reductions (21 of 24 selected)"),
           step::Click("CmdCancel")});
  // Collects the ids of the unmarked alerts by cutting each text at its colon, which works because
  // the prefixes are shown by default. The nine ids found account for 91 - 82.
  std::vector<std::string> off;
  for (int i = 0; i < d.LbAlerts.Count(); ++i)
    if (!d.LbAlerts.Checked(i)) off.push_back(d.LbAlerts.ItemText(i).substr(0, d.LbAlerts.ItemText(i).find(':')));
  EXPECT_THAT(off, ElementsAre("WARN4", "WARN6", "WARN8", "WARN10", "WARN12", "WARN37",
                               "WARN41", "WARN44", "WARN50"));
}

TEST_F(OptionsDialogTest, HelpShowsTheTopicOfThePageShown) {
  // No help file is set at this point, so asking for help gives a message and the dialog carries
  // on. The second run sets one and asks both through the button and with F1.
  ASSERT_FALSE(Show({step::Click("CmdHelp"), step::Click("CmdCancel")}));
  ASSERT_EQ(Ide.MessageBoxes.size(), 1u);
  EXPECT_EQ(Ide.MessageBoxes[0].Text, "Cannot open help file LVX.CHM");

  const std::string help = Config / "Lvx.chm";
  WriteBytes(help, "help");
  SetHelpFile(help);
  ASSERT_FALSE(Show({step::Set("TreeView", "Conventions"), step::Click("CmdHelp"),
                     step::Set("TreeView", "Reports"), step::Key("F1"), step::Key("Esc")}));
  ASSERT_EQ(Ide.HelpRequests.size(), 2u);
  EXPECT_EQ(Ide.HelpRequests[0].Command, THelpCommand::HelpContext);
  // Conventions is page 5 and Reports page 1, counted from zero: 2540 + 50 = 2590 and 2540 + 10 =
  // 2550. The topic follows the page shown at that moment.
  EXPECT_EQ(Ide.HelpRequests[0].Data, 2590);
  EXPECT_EQ(Ide.HelpRequests[1].Data, 2550);
}

TEST_F(OptionsDialogTest, TheExcludedFoldersAreEditedInTheSelectionDialog) {
  WriteOptions("[Reports]\nExcludedDirs=C:\\A<+>;C:\\B\n");
  // A trailing "<+>" marks a folder whose subfolders are included. Marking C:\B turns
  // "C:\A<+>;C:\B" into "C:\A<+>;C:\B<+>". In the second visit C:\A is unmarked but the selection
  // dialog is cancelled, so the list stays as it was when the last CmdOK confirms the options.
  ASSERT_TRUE(Show({step::Set("TreeView", "Reports"), step::Click("CmdSelExcludeDirs"),
                    step::Expect("SelectCheckDialog", " Select exclude folders"),
                    step::Expect("LblHeader", "Ordered list of exclude folders"),
                    step::Expect("LblHint", "Mark checkbox to include subfolders"),
                    step::Check("LbCheckItems", "C:\\B", true), step::Click("CmdOK"),
                    step::Expect("txtExcludedDirs", "C:\\A<+>;C:\\B<+>"),
                    step::Click("CmdSelExcludeDirs"), step::Check("LbCheckItems", "C:\\A", false),
                    step::Click("CmdCancel"), step::Click("CmdOK")}));
  EXPECT_EQ(Stored().ExcludedDirs, "C:\\A<+>;C:\\B<+>");
}

// Checks the script player that the other tests depend on: a step that a user could not carry out,
// or an expectation that does not hold, must be reported instead of passing silently.
TEST_F(OptionsDialogTest, AScriptCannotWorkControlsOfAPageNotShownOrDisabled) {
  struct TCase {
    TSteps Steps;
    const char* Error;
  };
  const TCase cases[] = {
      {{step::Click("CmdSelectAllAlerts")}, "CmdSelectAllAlerts is not shown"},
      {{step::Set("TreeView", "Conventions"), step::Click("CmdPrefix")}, "CmdPrefix is disabled"},
      {{step::Click("CmdNothing")}, "LvxOptionsDialog has no control CmdNothing"},
      {{step::Set("TreeView", "Nowhere")}, "TreeView has no item Nowhere"},
      {{step::Expect("chkShowToolbar", "0")}, "chkShowToolbar shows \"1\", not \"0\""},
  };
  // Show cannot be used here because it fails on script errors. The CmdOK appended to each script
  // must not be carried out: after an error the remaining steps are dropped and the dialog ends
  // unconfirmed, as the false result, the empty script and the missing options file show.
  for (const TCase& c : cases) {
    Ide.ScriptErrors.clear();
    Ide.DialogScript.assign(c.Steps.begin(), c.Steps.end());
    Ide.DialogScript.push_back(step::Click("CmdOK"));
    EXPECT_FALSE(ShowOptionsDialog(Handler()));
    EXPECT_THAT(Ide.ScriptErrors, ElementsAre(c.Error));
    EXPECT_THAT(Ide.DialogScript, IsEmpty());
  }
  EXPECT_FALSE(fs::exists(OptionsPath()));
}

// The Options command of the wizard.
using OptionsCommandTest = WizardTest;

TEST_F(OptionsCommandTest, AChangedShortcutReachesItsActionAndTheOthersKeepTheirs) {
  WriteOptions("ShortCutAnalyzeModule=Ctrl+M\nShortCutStop=Shift+Ctrl+F2");
  StartWizard();
  ASSERT_EQ(Wizard->FAnalyzeModuleAction->ShortCut, scCtrl | 'M');
  // Cancel, and OK with the same texts, touch no action.
  Wizard->FAnalyzeModuleAction->ShortCut = 1;
  Ide.DialogScript = {lvx::host::step::Set("CbShortCutAnalyzeModule", "F5"),
                      lvx::host::step::Click("CmdCancel")};
  // Execute succeeds although the dialog is cancelled; its result does not tell how the dialog
  // ended.
  ASSERT_TRUE(Execute(Wizard->FOptionsAction));
  Ide.DialogScript = {lvx::host::step::Click("CmdOK")};
  ASSERT_TRUE(Execute(Wizard->FOptionsAction));
  EXPECT_EQ(Wizard->FAnalyzeModuleAction->ShortCut, 1);

  Ide.DialogScript = {lvx::host::step::Set("CbShortCutAnalyzeProject", "Ctrl+Alt+F5"),
                      lvx::host::step::Set("CbShortCutStop", "(none)"),
                      lvx::host::step::Click("CmdOK")};
  ASSERT_TRUE(Execute(Wizard->FOptionsAction));
  // 0x74 is the virtual key code of F5. The changed texts reach their actions, with "(none)"
  // becoming 0, while the module action keeps its marker because its text stayed the same.
  EXPECT_EQ(Wizard->FAnalyzeProjectAction->ShortCut, scCtrl | scAlt | 0x74);
  EXPECT_EQ(Wizard->FStopAction->ShortCut, 0);
  EXPECT_EQ(Wizard->FAnalyzeModuleAction->ShortCut, 1);
  EXPECT_EQ(Wizard->FQuickAnalysisAction->ShortCut, 0);
  EXPECT_EQ(Wizard->OptionsHandler().Options().ShortCutAnalyzeProject, "Ctrl+Alt+F5");
  EXPECT_THAT(Ide.ScriptErrors, IsEmpty());
}

}  // namespace
}  // namespace lintrove
