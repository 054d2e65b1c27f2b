// lvx playing the IDE for the plug-in library: the commands, the message
// view it prints and its exit status.
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/PlatformTestSupport.h"
#include "host/LvxRunSupport.h"
#include "plugin/LocalHttpServer.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(KORVANE_SAMPLES_DIR) + "/Inventory/Inventory.dpr";

// Runs lvx as a separate process for each call, with FDir as its working folder and FConfig as its
// configuration home. GoogleTest builds a new fixture for each test, so files and saved options do
// not pass from one test to the next; within one test they stay, and a second run sees what the
// first one saved.
class LvxPluginTest : public ::testing::Test {
 protected:
  // A test that wants other options calls Options again with the whole text of the file, not with
  // a single key. To change one key and keep the report masks set here, edit the present text, as
  // the runner comparison does with RunningMode.
  void SetUp() override {
    // Every check, each finding at its declaration line, in the IDE's
    // process: the options the engine-direct path runs with.
    Options("[General]\nRunningMode=0\n[Reports]\nShowImplLineNumber=0\nExcludedDirs=\n"
            "ExcludeDelphiSource=0\nSuppressedLines=1\n"
            "ConventionReportSections=-1\nOptimizationReportSections=-1\n"
            "ReductionReportSections=-1\nStrongWarningsReportSections=-1\n"
            "WarningsReportSections=-1\nMemoryReportSections=-1\n"
            "ControlWarningsReportSections=-1\n");
    // This project gives no findings, and tests count on that: --fail-on-findings answers 0 for
    // it. Its text has three line breaks and is reported as "Parsed 4 lines", the empty line after
    // the last break included, so a change of its length breaks the test of the start lines.
    WriteBytes(FDir / "Hello.dpr", "program Hello;\nbegin WriteLn;\nend.\n");
  }

  // Ini is written under FConfig, the folder that Lvx passes as XDG_CONFIG_HOME, so the next run
  // finds it. The text uses plain LF, while a file that lvx has saved has CR LF.
  void Options(const std::string& Ini) {
    // Creating folders that exist is no error, so a test may call this as often as it changes the
    // options.
    fs::create_directories(FConfig / "Valdrin/Lintrove");
    WriteBytes(FConfig / "Valdrin/Lintrove/Lvx12.ini", Ini);
  }

  // Args is one piece of command line, not a list: a path in it has to go through Quote unless it
  // is a plain name such as Hello.dpr, which is found because the run starts in FDir. Program is
  // replaced by the tests that run a copy of lvx from a folder of their own.
  TResult Lvx(const std::string& Args, const std::string& Program = LVX_HOST_PROGRAM,
              const std::string& Env = "") {
    // Env comes last on purpose. A test that gives LINTROVE_VERSION_PAGE there names the variable
    // a second time, after the assignment made here, and the later one has to win for its local
    // server to be asked.
    return RunIn(FDir.Path(), Program, Args,
                 "XDG_CONFIG_HOME=" + Quote(FConfig.Path()) + " KORVANE_REGISTRY_FILES= LINTROVE_VERSION_PAGE= " +
                     Env);
  }

  // A file of the test's folder; answers its path.
  std::string Write(const std::string& Name, const std::string& Text) {
    // Name may hold a folder, as in src/Main.dpr, but the test has to create that folder first. An
    // existing file of the name is replaced, which the loops over several scripts use.
    WriteBytes(FDir / Name, Text);
    return FDir / Name;
  }
  // Gives the bytes as they are, line ends included. That lets a test tell a save from no save:
  // saved keys are looked for with "\r\n" behind them, and an untouched file is compared whole
  // with the text read before the run.
  std::string OptionsFile() { return ReadBytes(FConfig / "Valdrin/Lintrove/Lvx12.ini"); }

  // Kept apart from the configuration so that a test can count the entries of this folder and find
  // that lvx added none.
  TempDir FDir;
  TempDir FConfig;
};

// (check, file, line) of each finding.
using TFinding = std::tuple<std::string, std::string, std::string>;

// Reads the output of --raw. A multiset is used because one check can report the same file and
// line more than once, and a plain set would hide a lost or doubled finding. Lines that do not
// match as a whole are passed over.
std::multiset<TFinding> DirectFindings(const std::string& Raw) {
  std::multiset<TFinding> found;
  // The file comes before the check in such a line, so the groups are put in another order below.
  // For example "@2;x;/p/Stock.pas;WARN47;some;text;64;1" gives m[1] = /p/Stock.pas, m[2] = WARN47
  // and m[3] = 64. The greedy middle part takes semicolons within the text, as only the last two
  // fields must be numbers.
  static const std::regex line(R"(@[1-4];[^;]*;([^;]*);([A-Z]+[0-9]+);.*;(\d+);\d+)");
  std::istringstream in(Raw);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_match(l, m, line)) found.insert({m[2], m[1], m[3]});
  }
  return found;
}

// Brings the message view into the same (check, file, line) form as DirectFindings, so the two can
// be compared with ==. The title is dropped, and so are lines without a check's name, such as a
// syntax error.
std::multiset<TFinding> PluginFindings(const std::string& Out) {
  std::multiset<TFinding> found;
  // "/p/Stock.pas:64: [Lintrove] WARN47: Stock.pas(64): Duplicate lines" gives (WARN47,
  // /p/Stock.pas, 64). The path must start with a slash and ends at the first colon. A path
  // shortened to ".../" by the runner therefore does not match, and the deep folder test has a
  // pattern of its own.
  static const std::regex line(R"((/[^:]*):(\d+): \[Lintrove\] ([A-Z]+[0-9]+): .*)");
  std::istringstream in(Out);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_match(l, m, line)) found.insert({m[3], m[1], m[2]});
  }
  return found;
}

// Runs the sample twice under the same options, through the plug-in and with --raw, and compares
// the findings as multisets, so the order in which the two paths print them does not matter.
TEST_F(LvxPluginTest, TheSampleThroughThePluginGivesTheFindingsOfTheEngineDirectly) {
  TResult r = Lvx(Quote(kSample));
  ASSERT_EQ(r.Status, 0) << r.Err;
  // The message view: the speed line and the header (the progress is gone),
  // the findings, the summary.
  EXPECT_TRUE(std::regex_search(r.Out, std::regex("^Parsed \\d+ lines in [^\n]*\n"
                                                  "Reported issues for " +
                                                  std::regex_replace(kSample, std::regex("[.]"), "[.]") +
                                                  ":\n")))
      << r.Out;
  EXPECT_NE(r.Out.find("/Stock.pas:64: [Lintrove] WARN47: Stock.pas(64): Duplicate lines\n"),
            std::string::npos)
      << r.Out;
  // The end of the whole output is compared, so nothing may follow the summary on the standard
  // output.
  EXPECT_TRUE(r.Out.ends_with("Analysis completed\nFound 24 issues\n")) << r.Out;
  // The progress went to the error output as it came.
  EXPECT_NE(r.Err.find("Parsing started for " + kSample + " (Win32)\nConfiguration: Debug\n"),
            std::string::npos)
      << r.Err;
  EXPECT_NE(r.Err.find("Parsing form file:  MainForm.dfm\n"), std::string::npos) << r.Err;

  TResult direct = Lvx("--raw " + Quote(kSample));
  ASSERT_EQ(direct.Status, 0) << direct.Err;
  const auto expected = DirectFindings(direct.Out);
  // Without a fixed count the comparison below would also hold for two empty sets, for instance
  // after a change of the output format that neither pattern matches any more.
  EXPECT_EQ(expected.size(), 24u);
  EXPECT_EQ(PluginFindings(r.Out), expected);

  // The exit statuses these tests rely on: 0 for a finished run, 1 for findings when this option
  // asks for it, 2 for a run that failed, and 3 for a command line or a script that cannot be
  // followed.
  EXPECT_EQ(Lvx("--fail-on-findings " + Quote(kSample)).Status, 1);
  EXPECT_EQ(Lvx("--fail-on-findings Hello.dpr").Status, 0);
}

// Through the plug-in and directly alike: a syntax error is shown at the
// line of its token, and a file name holding a line break is shown with
// the break escaped, one message one line.
TEST_F(LvxPluginTest, BothPathsShowASyntaxErrorAtItsTokenAndAFileNameOnOneLine) {
  const std::string broken = Write("Bro\nken.pas",
                                   "unit Broken;\ninterface\ntype\n  T = record\n    A: Integer;\n"
                                   "  end\n  procedure;\nimplementation\nend.\n");
  // The doubled backslash makes this the two characters backslash and n, the form in which the
  // name is shown, while the file on disk has a real line break in its name.
  const std::string shown = FDir / "Bro\\nken.pas";
  TResult plugin = Lvx(Quote(broken));
  EXPECT_EQ(plugin.Status, 2);
  EXPECT_NE(plugin.Out.find(shown + ":7: [Lintrove] Bro\\nken.pas(7): Syntax error type #216 "
                                    "(procedure)\n"),
            std::string::npos)
      << plugin.Out;
  // The direct path writes the error to the standard error output in the form file(line): error:,
  // where the plug-in puts it in the message view on the standard output. Hence the other stream
  // and the other pattern here.
  TResult direct = Lvx("--engine-direct " + Quote(broken));
  EXPECT_EQ(direct.Status, 2);
  EXPECT_NE(direct.Err.find(shown + "(7): error: Syntax error type #216 (procedure)\n"),
            std::string::npos)
      << direct.Err;
  EXPECT_NE(direct.Err.find("Parsing started for " + shown + " (Delphi 12 (Win32))\n"),
            std::string::npos)
      << direct.Err;

  const std::string unused = Write("Un\nused.pas",
                                   "unit Unused;\ninterface\nimplementation\n"
                                   "procedure P;\nbegin\nend;\nend.\n");
  plugin = Lvx(Quote(unused));
  EXPECT_EQ(plugin.Status, 0) << plugin.Err;
  EXPECT_NE(plugin.Out.find(FDir / "Un\\nused.pas:4: [Lintrove] REDU1: P in Un\\nused.pas(4): "),
            std::string::npos)
      << plugin.Out;
  direct = Lvx("--engine-direct " + Quote(unused));
  EXPECT_NE(direct.Out.find(FDir / "Un\\nused.pas(4): REDU1 "), std::string::npos) << direct.Out;
}

// A name that holds CR LF (a folder of the project, here) is shown with
// them escaped in every line, as a finding shows it, by both paths; a
// message's own line breaks stay.
TEST_F(LvxPluginTest, ANamesLineBreaksAreEscapedInEveryMessage) {
  // The name holds both CR and LF, and they are expected back as \r and \n in letters. A quoting
  // that handled LF alone would leave a CR in the output.
  const std::string folder = FDir / "a\r\nb";
  fs::create_directories(folder);
  WriteBytes(folder + "/Hello.dpr", "program Hello;\nbegin WriteLn;\nend.\n");
  WriteBytes(folder + "/Bad.pas", "begin\nend.\n");
  const std::string shown = FDir / "a\\r\\nb";
  // No line of what lvx printed begins inside a name.
  const auto noBrokenName = [](const TResult& R) {
    // The folder is called a, CR, LF, b. If its name were printed raw, the part after the break
    // would start a new line as "b/Hello.dpr", so finding "\nb/" in either stream means that an
    // unescaped name got through.
    return R.Out.find("\nb/") == std::string::npos && R.Err.find("\nb/") == std::string::npos;
  };
  // Out and Err are pieces that must occur somewhere in the two streams, not the whole text. The
  // row of the two-line message starts with a line break, so its first line also has to begin a
  // line.
  const struct {
    const char* Case;
    std::string Args;
    int Status;
    std::string Out;
    std::string Err;
  } cases[] = {
      {"a project", Quote(folder + "/Hello.dpr"), 0,
       "Reported issues for " + shown + "/Hello.dpr:\n",
       "Parsing started for " + shown + "/Hello.dpr (Win32)\n"},
      {"a project that is not there", Quote(folder + "/Missing.dpr"), 2,
       "Cannot find " + shown + "/Missing.dpr\n", "Parsing started for " + shown + "/Missing.dpr"},
      {"a message of two lines", Quote(folder + "/Bad.pas"), 2,
       "\nError loading module Bad.\nCheck that the file format is ANSI or UTF8.\n",
       "Parsing started for " + shown + "/Bad.pas"},
      {"engine-direct, a project that is not there",
       "--engine-direct " + Quote(folder + "/Missing.dpr"), 2, "",
       "\nCannot find " + shown + "/Missing.dpr\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TResult r = Lvx(c.Args);
    EXPECT_EQ(r.Status, c.Status) << r.Err;
    EXPECT_NE(r.Out.find(c.Out), std::string::npos) << r.Out;
    EXPECT_NE(r.Err.find(c.Err), std::string::npos) << r.Err;
    EXPECT_TRUE(noBrokenName(r)) << r.Out << r.Err;
  }
}

// An engine message of two lines is shown on two lines by both paths.
TEST_F(LvxPluginTest, AnEngineMessagesLineBreaksAreShownAsLineBreaks) {
  Write("Bad.pas", "begin\nend.\n");
  // The break at the front makes "Error loading module" start a line of its own, and the inner one
  // must come out as a real line break, unlike the breaks in file names, which are escaped.
  const std::string message =
      "\nError loading module Bad.\nCheck that the file format is ANSI or UTF8.\n";
  TResult plugin = Lvx("Bad.pas");
  EXPECT_EQ(plugin.Status, 2);
  EXPECT_NE(plugin.Out.find(message), std::string::npos) << plugin.Out;
  // The progress on stderr, written as lines.
  EXPECT_NE(plugin.Err.find(message), std::string::npos) << plugin.Err;
  TResult direct = Lvx("--engine-direct Bad.pas");
  EXPECT_EQ(direct.Status, 2);
  EXPECT_NE(direct.Err.find(message + "Analysis failed\n"), std::string::npos) << direct.Err;
}

TEST_F(LvxPluginTest, ModuleAndQuickCommandsTakeTheEditorsFile) {
  const std::string stock = std::string(KORVANE_SAMPLES_DIR) + "/Inventory/Stock.pas";
  TResult r = Lvx("--only " + Quote(stock) + " " + Quote(kSample));
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Out.find("Reported issues for " + stock + ":\n"), std::string::npos) << r.Out;
  // Field 1 of the tuple is the full path. The project stays on the command line, but a finding in
  // another of its units would mean that the whole project was analysed.
  for (const auto& f : PluginFindings(r.Out)) EXPECT_EQ(std::get<1>(f), stock);

  // A form file cannot be analysed as a module: the command is off.
  const std::string form = std::string(KORVANE_SAMPLES_DIR) + "/Inventory/MainForm.dfm";
  r = Lvx("--only " + Quote(form) + " " + Quote(kSample));
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("The command \"Analyze module\" is not available"), std::string::npos)
      << r.Err;

  // A full run of this project gives 24 findings, so the 0 expected below tells that the quick
  // command really ran in its place.
  r = Lvx("--quick " + Quote(kSample));
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Out.find("Found 0 issues"), std::string::npos) << r.Out;
}

TEST_F(LvxPluginTest, FailuresEndTheRunCleanly) {
  // A project that is not there: the engine's message, no summary.
  TResult r = Lvx("Missing.dpr");
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Out.find("Cannot find " + (FDir / "Missing.dpr") + "\n"), std::string::npos)
      << r.Out;
  // The summary is what marks a finished analysis, so a failed run must not print it, whatever
  // else it shows.
  EXPECT_EQ(r.Out.find("Analysis completed"), std::string::npos) << r.Out;

  // The 32-bit runner is asked for, which is not there beside the plug-in.
  Options("[General]\nRunningMode=3\n");
  // The plug-in's messages reach the standard error output with a word in front for their kind,
  // here "Information: ". The expected path is built from the folder of the host program, as the
  // runner is looked for beside it.
  r = Lvx("Hello.dpr");
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("Information: Unable to run " +
                       (fs::path(LVX_HOST_PROGRAM).parent_path() / "LvxRunner32").string()),
            std::string::npos)
      << r.Err;

  // No check selected: the command is refused with the plug-in's warning.
  Options("[General]\nRunningMode=0\n[Reports]\nAlertsEnabled=0\nConventionsEnabled=0\n"
          "OptimizationsEnabled=0\nReductionsEnabled=0\n");
  r = Lvx("Hello.dpr");
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("Message: There are no active report items. Please check your options."),
            std::string::npos)
      << r.Err;
}

// Uses copies in a folder of their own, because the build folder has the engine beside the plug-in
// and files must not be taken away there.
TEST_F(LvxPluginTest, TheEngineMissingBesideThePluginIsSaidAndTheRunEnds) {
  TempDir alone;
  // The engine, Valdrin.Korvane64.so, is left out of this list; its absence is what the first half
  // of the test needs. The plug-in itself is removed for the second half.
  for (const char* name : {"lvx", "Lvx12.so"}) {
    fs::copy_file(fs::path(LVX_HOST_PROGRAM).parent_path() / name, alone / name);
    fs::permissions(alone / name, fs::perms::owner_all);
  }
  TResult r = Lvx("Hello.dpr", alone / "lvx");
  EXPECT_EQ(r.Status, 2);
  // The plug-in was loaded and reports the missing engine itself, as a message box. In the second
  // half lvx has no plug-in to load, and the file it names is Lvx12.so.
  EXPECT_NE(r.Err.find("Message: Error, could not find " + (alone / "Valdrin.Korvane64.so") +
                       " (0)"),
            std::string::npos)
      << r.Err;
  EXPECT_NE(r.Out.find("Error, could not find"), std::string::npos) << r.Out;

  // Without the plug-in there is nothing to run.
  fs::remove(alone / "Lvx12.so");
  r = Lvx("Hello.dpr", alone / "lvx");
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("Error, could not find " + (alone / "Lvx12.so")), std::string::npos)
      << r.Err;
}

// A request that the plug-in has no way to carry out is refused with status 3 before any analysis,
// and the message names the option that would do it. The same arguments with --engine-direct then
// have to succeed.
TEST_F(LvxPluginTest, WhatThePluginCannotRunIsAskedOfTheEngineDirectly) {
  TResult r = Lvx("-c D11Win32 Hello.dpr");
  EXPECT_EQ(r.Status, 3);
  EXPECT_NE(r.Err.find("add --engine-direct"), std::string::npos) << r.Err;
  EXPECT_EQ(Lvx("--engine-direct -c D11Win32 Hello.dpr").Status, 0);
  EXPECT_EQ(Lvx("--command bogus Hello.dpr").Status, 3);
  // --raw is output of the direct path, so it cannot be combined with a command of the plug-in.
  EXPECT_EQ(Lvx("--command project --raw Hello.dpr").Status, 3);
  // A plug-in platform other than Win32.
  r = Lvx("-c D12OSX64 Hello.dpr");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("(OSX64)"), std::string::npos) << r.Err;
}

// A missing help file is told to the user but is not a failed run, hence status 0 and not 2.
TEST_F(LvxPluginTest, HelpWithoutItsFile) {
  TResult r = Lvx("--command help Hello.dpr");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("Message: Cannot open help file LVX.CHM"), std::string::npos) << r.Err;
}

// With no script to drive it, the dialog is printed as a tree and closed with Cancel. The file is
// compared before and after, since merely showing the options must not save them.
TEST_F(LvxPluginTest, WithoutAScriptTheOptionsDialogIsListedAndCancelled) {
  const std::string before = OptionsFile();
  TResult r = Lvx("--command options Hello.dpr");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(r.Out.starts_with("LvxOptionsDialog: \"Lintrove Options (Lvx12.ini)\" 844x465\n"))
      << r.Out;
  // Each piece starts and ends with a line break, so it has to match a whole line with its
  // indentation. The indentation shows the nesting: a control of the tsGeneral page stands two
  // spaces further in than the page.
  for (const char* line : {"\n    tsGeneral: General\n",
                           "\n      chkInformNewVersions: [x] Inform about new versions\n",
                           "\n      CbShortCutStop: (none) (one of 203)\n",
                           "\n      LblAlerts: Reported Alerts (91 of 91 selected)\n",
                           "\n          [x] COWA8: Hint is not activated\n",
                           "\n      CmdPrefix: [Prefix] (disabled)\n"})
    EXPECT_NE(r.Out.find(line), std::string::npos) << line;
  EXPECT_NE(r.Err.find("Dialog \"Lintrove Options (Lvx12.ini)\": Cancel"), std::string::npos)
      << r.Err;
  EXPECT_EQ(OptionsFile(), before);
}

// The first script changes options and stores a copy; the second loads other files into the
// dialog. Both runs use the same options file, so the second starts from what the first one saved.
TEST_F(LvxPluginTest, AnOptionsScriptChangesTheOptionsAndStoresAndLoadsOtherFiles) {
  // The first CmdOK closes the small prefix dialog and the last one the options dialog. An answer
  // to a file dialog is queued before the click that opens it, which is why "file stored" comes
  // ahead of CmdStoreOptions.
  const std::string script = Write("change.txt",
                                   "# unselect a check, give a prefix, store a copy\n"
                                   "set TreeView Alerts\n"
                                   "check LbAlerts WARN4 0\n"
                                   "expect LblAlerts Reported Alerts (90 of 91 selected)\n"
                                   "set TreeView Conventions\n"
                                   "set LbConventions CONV24\n"
                                   "click CmdPrefix\n"
                                   "set txtString p_\n"
                                   "click CmdOK\n"
                                   "\n"
                                   "file stored\n"
                                   "click CmdStoreOptions\n"
                                   "click CmdOK\n");
  TResult r = Lvx("--command options --script " + Quote(script) + " Hello.dpr");
  ASSERT_EQ(r.Status, 0) << r.Err;
  // A dialog driven by a script is not listed, so the standard output stays empty; how it was
  // closed is told on the standard error output.
  EXPECT_EQ(r.Out, "");
  EXPECT_NE(r.Err.find("Dialog \"Lintrove Options (Lvx12.ini)\": OK"), std::string::npos) << r.Err;
  std::string ini = OptionsFile();
  // The mask started as -1, which has all bits set. Unselecting WARN4 clears bit 3, worth 8, and
  // -1 - 8 = -9. The same step takes the label in the script from 91 to 90 selected.
  EXPECT_NE(ini.find("WarningsReportSections=-9\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("PrefixCONV24=p_\r\n"), std::string::npos) << ini;
  // The script gave only the name "stored", so this also checks that the extension .ini is added
  // and that the relative name is taken from the working folder.
  const std::string stored = ReadBytes(FDir / "stored.ini");
  EXPECT_NE(stored.find("PrefixCONV24=p_\r\n"), std::string::npos) << stored;

  Write("other.ini", "[Reports]\nSubprogramDisplay=method\n");
  // A named pipe exists but is no regular file, and a plain open for reading would wait for a
  // writer that does not come. The run has to report it and go on.
  ASSERT_EQ(::mkfifo((FDir / "bad.ini").c_str(), 0600), 0);
  // The first load fails and must leave the dialog open and usable, because the steps after it
  // load the second file and check its value on the page before OK saves it.
  const std::string load = Write("load.txt",
                                 "file bad.ini\n"
                                 "click CmdLoadOptions\n"
                                 "file other.ini\n"
                                 "click CmdLoadOptions\n"
                                 "set TreeView Reports\n"
                                 "expect txtSubprogramDisplay method\n"
                                 "click CmdOK\n");
  r = Lvx("--command options --script " + Quote(load) + " Hello.dpr");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("Error: Cannot open file \"bad.ini\""), std::string::npos) << r.Err;
  ini = OptionsFile();
  EXPECT_NE(ini.find("SubprogramDisplay=method\r\n"), std::string::npos) << ini;
}

// A mask that cannot be read, between two keys the user set, costs only
// its own key: the keys after it keep their values, an OK stores them, and
// one message names the file, the key and the value.
TEST_F(LvxPluginTest, AnOptionsValueThatCannotBeReadCostsOnlyItsOwnKey) {
  // The bad value stands between ConventionReportSections and AlertForeColor. Reading that stopped
  // at it would lose the second one, and OK would then write a default over the user's 123.
  Options("[General]\nRunningMode=0\nLVXVersion=9.14.0.1\n[Reports]\nConventionReportSections=5\n"
          "WarningsReportSections=abc\n[Display]\nAlertForeColor=123\n");
  const std::string script = Write("ok.txt", "click CmdOK\n");
  TResult r = Lvx("--command options --script " + Quote(script) + " Hello.dpr");
  EXPECT_EQ(r.Status, 0) << r.Err;
  const std::string message = "Message: The options file " +
                              FConfig / "Valdrin/Lintrove/Lvx12.ini" +
                              " holds a value that cannot be read: "
                              "WarningsReportSections=abc; its default is used\n";
  const std::size_t at = r.Err.find(message);
  EXPECT_NE(at, std::string::npos) << r.Err;
  // Searching again from one character further on finds any second copy of the message, so the
  // warning has to come exactly once although the options may be read more than once in a run.
  EXPECT_EQ(r.Err.find(message, at + 1), std::string::npos) << r.Err;
  const std::string ini = OptionsFile();
  // The long number is the default that replaces "abc" when OK saves. The other two lines are the
  // user's own values, unchanged.
  for (const char* line : {"ConventionReportSections=5\r\n", "AlertForeColor=123\r\n",
                           "WarningsReportSections=9222799122577225047\r\n"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
}

// Without HOME and XDG_CONFIG_HOME (env -i) the options live in the home
// folder that the password database gives the user; a stray Lvx12.ini in
// the current folder is never read. The user's home is a fresh tmpfs of a
// mount namespace of the test's own.
TEST_F(LvxPluginTest, WithoutHomeTheOptionsLiveInTheUsersHomeFolder) {
  // Tries the mount once per test program and keeps the answer, as starting a shell for it is slow
  // and the result does not change. Many containers forbid user namespaces, and there the test is
  // skipped instead of failing.
  static const bool allowed =
      std::system("unshare -rm sh -c 'mount -t tmpfs tmpfs /mnt' >/dev/null 2>&1") == 0;
  if (!allowed) GTEST_SKIP() << "this machine gives a test no mount namespace of its own";
  // This stray file turns the version check off, while the script's first step expects it on. If
  // lvx read the file, that step would fail and the status would no longer be 0.
  Write("Lvx12.ini", "[General]\nInformNewVersions=0\n");
  const std::string script = Write("ok.txt",
                                   "expect chkInformNewVersions 1\n"
                                   "set TreeView Reports\n"
                                   "set txtSubprogramDisplay method\n"
                                   "click CmdOK\n");
  // The home folder is covered by an empty tmpfs, so the user's real options are neither read nor
  // changed. The tmpfs goes away with the namespace, so the script copies the saved file to
  // saved.txt in FDir before it ends. Status 125 means that the surroundings could not be set up.
  const std::string shell = Write(
      "home.sh", "home=$(getent passwd $(id -u) | cut -d: -f6)\n"
                 "[ -n \"$home\" ] && [ \"$home\" != / ] && [ -d \"$home\" ] || exit 125\n"
                 "mount -t tmpfs tmpfs \"$home\" || exit 125\n"
                 "cd " + Quote(FDir.Path()) + "\n"
                 "env -i " + Quote(LVX_HOST_PROGRAM) + " --command options --script " +
                 Quote(script) + " Hello.dpr >out.txt 2>err.txt\n"
                 "echo $? >status.txt\n"
                 "cat \"$home/.config/Valdrin/Lintrove/Lvx12.ini\" >saved.txt\n");
  // What comes back here is the status of the script, whose last command is cat. The status of lvx
  // itself is read from status.txt.
  const int raw = std::system(("unshare -rm sh " + Quote(shell)).c_str());
  if (WIFEXITED(raw) && WEXITSTATUS(raw) == 125)
    GTEST_SKIP() << "the password database gives this user no home folder to stand in for";
  EXPECT_EQ(ReadBytes(FDir / "status.txt"), "0\n") << ReadBytes(FDir / "err.txt");
  EXPECT_NE(ReadBytes(FDir / "saved.txt").find("SubprogramDisplay=method\r\n"), std::string::npos)
      << ReadBytes(FDir / "err.txt");
  EXPECT_EQ(ReadBytes(FDir / "Lvx12.ini"), "[General]\nInformNewVersions=0\n");
}

// A user without any home folder (none in the password database either):
// lvx says so once and runs on the defaults, writing nowhere; an OK that
// would save the options does not take.
TEST_F(LvxPluginTest, WithoutAnyHomeFolderLvxSaysSoAndWritesNowhere) {
  // Maps the process to the user number 54321, which is not expected to have an entry in the
  // password database. The check after it makes sure of that, since with an entry the user would
  // have a home folder after all.
  static const bool allowed =
      std::system("unshare -U --map-user=54321 --map-group=54321 true >/dev/null 2>&1") == 0;
  if (!allowed) GTEST_SKIP() << "this machine gives a test no user namespace of its own";
  if (std::system("getent passwd 54321 >/dev/null 2>&1") == 0)
    GTEST_SKIP() << "the user 54321 has an entry in the password database here";
  Write("Lvx12.ini", "[General]\nInformNewVersions=0\n");
  // The OK cannot save, so the dialog stays open and the script needs CmdCancel to close it.
  // Without that step the script would end with the dialog open, which is another failure with
  // another status.
  const std::string script = Write("ok.txt",
                                   "expect chkInformNewVersions 1\n"
                                   "set TreeView Reports\n"
                                   "set txtSubprogramDisplay method\n"
                                   "click CmdOK\n"
                                   "click CmdCancel\n");
  // Counted after the last file of the test is written and before lvx starts, so any new entry in
  // the folder later on is one that lvx made.
  const auto before = std::distance(fs::directory_iterator(FDir.Path()), fs::directory_iterator());
  const std::string command = "cd " + Quote(FDir.Path()) +
                              " && unshare -U --map-user=54321 --map-group=54321 env -i " +
                              Quote(LVX_HOST_PROGRAM) + " --command options --script " +
                              Quote(script) + " Hello.dpr";
  // The two outputs go beside FDir and not into it, as two new files there would upset the count.
  // The folder's own name in front keeps tests that run at the same time from sharing them.
  const std::string out = FDir / "../" + fs::path(FDir.Path()).filename().string() + "-out.txt";
  const std::string err = FDir / "../" + fs::path(FDir.Path()).filename().string() + "-err.txt";
  const int raw = std::system((command + " >" + Quote(out) + " 2>" + Quote(err)).c_str());
  const std::string said = ReadBytes(err);
  // They lie outside FDir, so they are removed here by hand, before the first check.
  fs::remove(out);
  fs::remove(err);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << raw << said;
  // The search heeds the case of letters. The refused save says "there is no home folder" with a
  // small t, so it is not taken for a second copy of this notice.
  const std::string notice = "There is no home folder";
  EXPECT_NE(
      said.find("Message: Cannot save the options: there is no home folder to keep them in\n"),
      std::string::npos)
      << said;
  const std::size_t at = said.find(notice);
  EXPECT_NE(at, std::string::npos) << said;
  EXPECT_EQ(said.find(notice, at + 1), std::string::npos) << said;
  EXPECT_NE(said.find("Dialog \"Lintrove Options ("), std::string::npos) << said;
  EXPECT_NE(said.find("(its OK did not take)"), std::string::npos) << said;
  EXPECT_EQ(std::distance(fs::directory_iterator(FDir.Path()), fs::directory_iterator()), before);
  EXPECT_EQ(ReadBytes(FDir / "Lvx12.ini"), "[General]\nInformNewVersions=0\n");
}

// In each row a script fails in another way: an unknown step, a missing argument, a missing
// control, a wrong expectation, steps left over, an unanswered question, or a dialog left open.
// The expected text names the line, counted from 1, wherever one step is to blame.
TEST_F(LvxPluginTest, AScriptThatCannotBeFollowedFailsTheRun) {
  const std::string before = OptionsFile();
  const struct {
    const char* Script;
    int Status;
    const char* Err;
  } cases[] = {
      {"click CmdOK\nfly away\n", 3, "line 2: unknown step \"fly\""},
      {"check LbAlerts WARN4\n", 3, "line 1: check needs a control, an item and 1 or 0"},
      {"set TreeView Alerts\nclick CmdNothing\nclick CmdOK\n", 3,
       "Script: line 2: LvxOptionsDialog has no control CmdNothing"},
      {"expect chkShowToolbar 0\n", 3, "Script: line 1: chkShowToolbar shows \"1\", not \"0\""},
      {"click CmdCancel\nclick CmdOK\n", 3, "Script: 1 step(s) left over: no dialog took them"},
      // A question needs its answer: none is taken for a yes.
      {"click CmdSetDefaults\nclick CmdOK\n", 3,
       "Script: line 1 (click CmdSetDefaults): the message box \"Do you want to reset to default "
       "settings?\" asks a question that no answer step answers; it was answered Cancel"},
      {"set TreeView Alerts\nset chkAlertsEnabled 0\n", 3,
       "Script: line 2 (set chkAlertsEnabled 0): the script ends with the dialog \"Lintrove "
       "Options (Lvx12.ini)\" still open"},
  };
  for (const auto& c : cases) {
    const std::string script = Write("script.txt", c.Script);
    TResult r = Lvx("--command options --script " + Quote(script) + " Hello.dpr");
    EXPECT_EQ(r.Status, c.Status) << c.Script;
    EXPECT_NE(r.Err.find(c.Err), std::string::npos) << r.Err;
  }
  EXPECT_EQ(Lvx("--command options --script missing.txt Hello.dpr").Status, 3);
  // Several of these scripts contain an OK, in the first one even ahead of the bad step. One
  // comparison after the loop is enough, because a save by any row would still show here.
  EXPECT_EQ(OptionsFile(), before);
}

// An answer step is queued until a box or a dialog asks for it. One that is still queued at the
// end means the script did not meet what it was written for, so the run fails with status 3 even
// though the dialog itself closed well.
TEST_F(LvxPluginTest, AnAnswerThatNoBoxOrDialogTookFailsTheRun) {
  const std::string before = OptionsFile();
  // Each kind of answer, queued where nothing asks for it; closed with
  // Cancel (nothing is stored) or with OK.
  const struct {
    const char* Script;
    const char* Step;
  } cases[] = {
      {"file x.ini\nclick CmdCancel\n", "line 1 (file x.ini)"},
      {"file cancel\nclick CmdCancel\n", "line 1 (file cancel)"},
      {"set chkShowToolbar 0\nanswer yes\nclick CmdCancel\n", "line 2 (answer yes)"},
      {"answer yes\nclick CmdOK\n", "line 1 (answer yes)"},
      {"folder /tmp\nclick CmdOK\n", "line 1 (folder /tmp)"},
      {"color 0x00FF00\nclick CmdOK\n", "line 1 (color 0x00FF00)"},
      {"font 10 bold 0 Arial\nclick CmdOK\n", "line 1 (font 10 bold 0 Arial)"},
  };
  for (const auto& c : cases) {
    // Rows that close with OK may have saved, so the options are put back before each row.
    // Otherwise the comparison in a later Cancel row would be made against a changed file.
    Options(before);
    const std::string script = Write("script.txt", c.Script);
    TResult r = Lvx("--command options --script " + Quote(script) + " Hello.dpr");
    EXPECT_EQ(r.Status, 3) << c.Script << r.Err;
    EXPECT_NE(r.Err.find(std::string("Script: ") + c.Step +
                         ": no message box or dialog took the answer it queued\n"),
              std::string::npos)
        << c.Script << r.Err;
    // Only Cancel promises an unchanged file. In the OK rows the options may be written although
    // the run fails for the answer left over, so they are not compared.
    if (std::string_view(c.Script).ends_with("CmdCancel\n")) {
      EXPECT_EQ(OptionsFile(), before) << c.Script;
    }
    EXPECT_FALSE(fs::exists(FDir / "x.ini"));
  }
  // Two answers left: each is named.
  const std::string script = Write("script.txt", "answer no\nfile x.ini\nclick CmdCancel\n");
  TResult r = Lvx("--command options --script " + Quote(script) + " Hello.dpr");
  EXPECT_EQ(r.Status, 3) << r.Err;
  // The leftovers are reported one per line in the order of the script, each with its own line
  // number, so the second must follow right after the first.
  EXPECT_NE(r.Err.find("Script: line 1 (answer no): no message box or dialog took the answer it "
                       "queued\nScript: line 2 (file x.ini): "),
            std::string::npos)
      << r.Err;
}

TEST_F(LvxPluginTest, TheAboutBoxListsItsRowsAndItsLinksGoToTheShell) {
  TResult r = Lvx("--command about Hello.dpr");
  ASSERT_EQ(r.Status, 0) << r.Err;
  // The whole listing is compared, not pieces of it, so a changed version, size or text of the box
  // has to be changed here as well.
  EXPECT_EQ(r.Out,
            "AppAboutBox: \"About Lintrove\" 384x311\n"
            "  icoProgram: LVX48 48x48\n"
            "  imgLVX: LVX48 48x48 (hidden)\n"
            "  lblAppName: Lintrove\n"
            "  lblVer: Version 9.14.0.1\n"
            "  lblCopyright: Copyright (c) Valdrin\n"
            "  lblWeb: Visit Valdrin on the Internet:\n"
            "  LblWebLink: Valdrin Web Site\n"
            "  lblMail: Send a mail to Valdrin:\n"
            "  LblMailLink: lintrove-support@valdrin.example\n"
            "  lblExtraInfo: \n"
            "  OKButton: [Close] default cancel\n");

  // The two links leave the box open; the Esc key closes it. Without the last step the script
  // would end with the dialog still open and fail.
  const std::string script = Write("links.txt", "click LblWebLink\nclick LblMailLink\nkey Esc\n");
  r = Lvx("--command about --script " + Quote(script) + " Hello.dpr");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "");
  // lvx writes the address to the standard error output in place of starting a browser or a mail
  // program, so the clicks can be checked as text and in their order.
  EXPECT_NE(r.Err.find("Open: https://www.valdrin.example/lintrove/\n"
                       "Open: mailto:lintrove-support@valdrin.example\n"),
            std::string::npos)
      << r.Err;
}

TEST_F(LvxPluginTest, AVersionPageThatNeverAnswersDoesNotHoldLvx) {
  lintrove::testing::TLocalHttpServer silent({200, "", true});
  TResult r = Lvx("--command about Hello.dpr", LVX_HOST_PROGRAM,
                  "LINTROVE_VERSION_PAGE=" + Quote(silent.Url()));
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Out.find("lblVer: Version 9.14.0.1"), std::string::npos);
  // lvx ended; a request it had open was given up on the way out (the
  // check may also have been stopped before it connected).
  while (silent.Connections() != silent.ClosedByClient()) std::this_thread::yield();
  // 0 when the check was stopped before it connected, 1 when it was given up while open. A higher
  // number would mean that lvx asked again. The loop above compares the two counts for the same
  // reason: with no connection at all they are equal at once.
  EXPECT_LE(silent.Connections(), 1);
}

}  // namespace
}  // namespace korvane::testing

namespace korvane::testing {
namespace {

// The messages without the speed line, whose time varies.
std::string WithoutSpeed(const std::string& Out) {
  // Replaces the whole line and not just the time: "Parsed 4 lines in 0.1 seconds" becomes
  // "Parsed". The line itself stays as a marker, so an output in which it is missing still
  // differs.
  return std::regex_replace(Out, std::regex("Parsed \\d+ lines in [^\n]*\n"), "Parsed\n");
}

// Runs the same project with RunningMode 0, in the IDE's process, and 4, through the runner, and
// compares the complete message views apart from the speed.
TEST_F(LvxPluginTest, TheRunnerGivesTheMessagesOfARunInTheIde) {
  // A ring slot holds 256 characters, so a finding in a deep folder comes
  // through the runner with its title shortened. The projects are reached
  // through short links so that both runs give whole lines wherever the
  // checkout lies.
  fs::create_directory_symlink(fs::path(kSample).parent_path(), FDir / "s");
  const std::string sample = FDir / "s/Inventory.dpr";
  TResult inIde = Lvx(Quote(sample));
  ASSERT_EQ(inIde.Status, 0) << inIde.Err;
  const std::string ini = ReadBytes(FConfig / "Valdrin/Lintrove/Lvx12.ini");
  // Changes the one key in the text read back, so both runs have the same masks and display
  // options and any difference comes from the way the engine is run.
  Options(std::regex_replace(ini, std::regex("RunningMode=0"), "RunningMode=4"));
  TResult runner = Lvx(Quote(sample));
  ASSERT_EQ(runner.Status, 0) << runner.Err;
  EXPECT_EQ(WithoutSpeed(runner.Out), WithoutSpeed(inIde.Out));

  // A large project when the corpus is there.
  const fs::path spring = fs::path(KORVANE_CORPUS_DIR) / "Spring4D";
  // The sample has been checked by now, so on a machine without the corpus the test still fails
  // for a difference there and is skipped only for the large project.
  if (!fs::exists(spring / "Tests/Spring.Tests.Delphi11.dproj"))
    GTEST_SKIP() << "no corpus at " << KORVANE_CORPUS_DIR;
  fs::create_directory_symlink(spring, FDir / "c");
  const std::string large = FDir / "c/Tests/Spring.Tests.Delphi11.dproj";
  // The options still say 4 from the runs above, so the runner goes first here and the run in the
  // IDE's process follows once the first text is written back.
  TResult big = Lvx(Quote(large));
  ASSERT_EQ(big.Status, 0) << big.Err;
  Options(ini);
  TResult bigInIde = Lvx(Quote(large));
  ASSERT_EQ(bigInIde.Status, 0) << bigInIde.Err;
  EXPECT_EQ(WithoutSpeed(big.Out), WithoutSpeed(bigInIde.Out));
  // Two runs that broke off in the same way would also be equal, so the summary has to be there
  // too.
  EXPECT_NE(big.Out.find("Analysis completed\nFound "), std::string::npos);
}

TEST_F(LvxPluginTest, AFindingInADeepFolderKeepsItsCheckFileAndLineThroughTheRunner) {
  // The sample in folders whose result lines pass the ring slot's 256: at
  // 150 characters every finding keeps its whole path and title (elements
  // give way); at 223 the path leaves too little of the titles, and each
  // finding takes the long-path form: the end of its path and its title.
  struct TCase {
    std::size_t Depth;
    bool WholePaths;
  };
  for (const TCase c : {TCase{150, true}, TCase{223, false}}) {
    SCOPED_TRACE(c.Depth);
    // Builds a path of about Depth characters from folders of at most 60, as a single name may not
    // be longer than 255. With a start of 30 and a Depth of 150: 60 letters and a slash give 91,
    // the remaining 59 and a slash give 151, and the slash taken off below leaves 150.
    std::string deep = FDir.Path() + "/" + std::to_string(c.Depth) + "/";
    while (deep.size() < c.Depth)
      deep += std::string(std::min<std::size_t>(60, c.Depth - deep.size()), 'f') + "/";
    deep.pop_back();
    fs::create_directories(deep);
    // copy_file takes regular files and throws for a folder, so the sample has to stay a flat
    // folder for this loop.
    for (const auto& e : fs::directory_iterator(fs::path(kSample).parent_path()))
      fs::copy_file(e.path(), deep + "/" + e.path().filename().string());
    const std::string sample = Quote(deep + "/Inventory.dpr");
    // Only the mode is given in both runs, so the rest are the defaults; with them the sample
    // gives 24 findings too.
    Options("[General]\nRunningMode=0\n");
    TResult inIde = Lvx(sample);
    ASSERT_EQ(inIde.Status, 0) << inIde.Err;
    Options("[General]\nRunningMode=4\n");
    TResult runner = Lvx(sample);
    ASSERT_EQ(runner.Status, 0) << runner.Err;
    const auto expected = PluginFindings(inIde.Out);
    EXPECT_EQ(expected.size(), 24u);
    if (c.WholePaths) {
      EXPECT_EQ(PluginFindings(runner.Out), expected);
      // The longest finding, path, element and title, passes a slot.
      std::size_t longest = 0;
      // Measures the finding lines alone. If none of them passed 256 characters, the equality
      // above would hold without anything having been shortened, and the case would test nothing.
      std::istringstream in(inIde.Out);
      for (std::string l; std::getline(in, l);)
        if (l.find(": [Lintrove] ") != std::string::npos) longest = std::max(longest, l.size());
      EXPECT_GT(longest, 256u);
      continue;
    }
    // (check, file name, line) of each finding, and every title whole behind
    // the long-path form's words.
    static const std::regex line(R"((.*):(\d+): \[Lintrove\] ([A-Z]+[0-9]+): (.*))");
    // The long-path form keeps only the end of a path, so the expected findings are cut down to
    // bare file names before they are compared with what the runner shows.
    std::multiset<TFinding> named;
    for (const auto& [check, file, at] : expected)
      named.insert({check, fs::path(file).filename().string(), at});
    std::multiset<TFinding> shown;
    std::istringstream in(runner.Out);
    for (std::string l; std::getline(in, l);) {
      std::smatch m;
      if (!std::regex_match(l, m, line)) continue;
      // The file name survives the shortening because the front of the path is what gives way:
      // ".../" stands for the part left out, and the name is taken from behind the last slash.
      const std::string file = m[1];
      EXPECT_TRUE(file.starts_with(".../")) << l;
      EXPECT_NE(m[4].str().find("(path too long for the runner) "), std::string::npos) << l;
      shown.insert({m[3], fs::path(file).filename().string(), m[2]});
    }
    EXPECT_EQ(shown, named);
  }
}

// lvx, the plug-in and the runner beside a stand-in engine.
class LvxStandInTest : public LvxPluginTest {
 protected:
  // The base class goes first, as it writes Hello.dpr and its own options; the options are then
  // replaced so that the analysis runs in the separate runner.
  void SetUp() override {
    LvxPluginTest::SetUp();
    Options("[General]\nRunningMode=4\n");
    const fs::path build = fs::path(LVX_HOST_PROGRAM).parent_path();
    for (const char* name : {"lvx", "Lvx12.so", "LvxRunner64"})
      fs::copy_file(build / name, FAlone / name);
    fs::copy_file(LVX_STANDIN_ENGINE, FAlone / "Valdrin.Korvane64.so");
  }
  TResult Run(const std::string& Mode, const std::string& Tail = "") {
    return Lvx("Hello.dpr" + Tail, FAlone / "lvx", "LVX_STANDIN_MODE=" + Mode);
  }
  TempDir FAlone;
};

TEST_F(LvxStandInTest, AFailedRunShowsItsMessage) {
  TResult r = Run("fail");
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Out.find("Cannot find " + (FDir / "Hello.dpr") + "\n"), std::string::npos) << r.Out;
  EXPECT_EQ(r.Out.find("Analysis completed"), std::string::npos) << r.Out;
}

TEST_F(LvxStandInTest, CtrlCStopsARunInTheRunner) {
  // The slow engine sends a line every 10 ms for half a minute; the stop
  // comes after a second.
  const std::string out = FDir / "out.txt";
  const std::string err = FDir / "err.txt";
  // A shell without job control starts a background command with SIGINT ignored, so lvx must set
  // its own handler for the kill to have an effect. The final wait makes the status of lvx the
  // status of the whole command.
  const std::string command = "cd " + Quote(FDir.Path()) + " && (XDG_CONFIG_HOME=" +
                              Quote(FConfig.Path()) + " LVX_STANDIN_MODE=slow " +
                              Quote(FAlone / "lvx") + " Hello.dpr >" + Quote(out) + " 2>" +
                              Quote(err) + " & pid=$!; sleep 1; kill -INT $pid; wait $pid)";
  const int raw = std::system(command.c_str());
  const std::string o = ReadBytes(out);
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << ReadBytes(err);
  EXPECT_NE(o.find("Cancelled by user"), std::string::npos) << o;
  // At one line every 10 ms the 3000 lines take 30 seconds, the last of them being number 2999.
  // Its absence shows that the stop cut the run short and did not only change its status.
  EXPECT_EQ(o.find("Slow 2999"), std::string::npos) << o;
}

// The runner dies, not lvx, so the status is 2 for a failed run and not 128 + 11. What the engine
// had sent before the crash must still be shown.
TEST_F(LvxStandInTest, ARunnerKilledMidRunEndsTheRunWithTheSignal) {
  TResult r = Run("crash");
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Out.find("Going down"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("was ended by signal 11 (Segmentation fault) before the analysis was complete"),
            std::string::npos)
      << r.Out;
}

// Two lvx share one options file, each as its own IDE: one that shows a
// version notice saves only that over the file as it now stands, so what
// the other saved meanwhile (an options OK) stays. The first lvx's run
// (the stand-in's) waits, once it is under way, until the second has saved.
TEST_F(LvxStandInTest, AVersionNoticeKeepsWhatAnotherLvxSavedMeanwhile) {
  lintrove::testing::TLocalHttpServer server({200, "9.15.0.0"});
  // Named pipes serve as the two signals between the processes: opening one waits until the other
  // side opens it as well, so no sleep has to guess how long a step takes.
  ASSERT_EQ(::mkfifo((FDir / "started").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((FDir / "gate").c_str(), 0600), 0);
  const std::string script = Write("ok.txt",
                                   "set TreeView Reports\n"
                                   "set txtSubprogramDisplay method\n"
                                   "click CmdOK\n");
  const std::string config =
      "XDG_CONFIG_HOME=" + Quote(FConfig.Path()) + " KORVANE_REGISTRY_FILES= ";
  // The order is: the first lvx starts with the old options in memory, "started" tells that its
  // engine runs, the second lvx saves its change, and only then does "gate" let the first one
  // finish and save. The timeouts of 60 seconds keep a run that went wrong from hanging the test.
  const std::string command =
      "cd " + Quote(FDir.Path()) + " && (" + config + "LINTROVE_VERSION_PAGE=" +
      Quote(server.Url()) + " LVX_STANDIN_MODE=echo LVX_STANDIN_STARTED=started " +
      "LVX_STANDIN_GATE=gate " + Quote(FAlone / "lvx") + " Hello.dpr >a-out.txt 2>a-err.txt & " +
      "pid=$!; timeout 60 cat started >/dev/null; " + config + "LINTROVE_VERSION_PAGE= " +
      Quote(LVX_HOST_PROGRAM) + " --command options --script " + Quote(script) +
      " Hello.dpr >b-out.txt 2>b-err.txt; echo $? >b-status.txt; " +
      "timeout 60 sh -c 'echo go >gate'; wait $pid; echo $? >a-status.txt)";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadBytes(FDir / "b-status.txt"), "0\n") << ReadBytes(FDir / "b-err.txt");
  EXPECT_EQ(ReadBytes(FDir / "a-status.txt"), "0\n") << ReadBytes(FDir / "a-err.txt");
  EXPECT_NE(ReadBytes(FDir / "a-err.txt").find("There is a newer version 9.15.0.0"),
            std::string::npos)
      << ReadBytes(FDir / "a-err.txt");
  // One key from each writer: LastInformedVersion from the first lvx, SubprogramDisplay from the
  // second, RunningMode from SetUp. Had the first saved all the options it read at its start,
  // SubprogramDisplay=method would be lost.
  const std::string ini = OptionsFile();
  EXPECT_NE(ini.find("LastInformedVersion=9.15.0.0\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("SubprogramDisplay=method\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("RunningMode=4\r\n"), std::string::npos) << ini;
}

// The two folders, the slashes and Hello.dpr come to 252 characters, so with the temporary folder
// in front the path passes 256. Two names of 120 are used because one name of that length in all
// could reach the file system's own limit.
TEST_F(LvxStandInTest, AProjectPathTooLongForTheRunnerIsRefused) {
  const std::string deep = FDir / (std::string(120, 'a') + "/" + std::string(120, 'b'));
  fs::create_directories(deep);
  WriteBytes(deep + "/Hello.dpr", "program Hello;\nbegin\nend.\n");
  TResult r = Lvx(Quote(deep + "/Hello.dpr"), FAlone / "lvx", "LVX_STANDIN_MODE=echo");
  EXPECT_EQ(r.Status, 2);
  // The refusal has to name the limit, so that the user can see that the length of the path is the
  // reason.
  EXPECT_NE(r.Out.find("256"), std::string::npos) << r.Out;
}

}  // namespace
}  // namespace korvane::testing

namespace korvane::testing {
namespace {

// lvx in a mount namespace of its own whose /dev/shm is a fresh tmpfs
// (mounted with Options, "ro" or "size=..."), so that nothing else's
// shared memory is seen: what it printed, its status and what it left in
// /dev/shm. During: shell lines that run while lvx runs ($pid is lvx;
// "started" waits until the run's data block exists). Nothing when the
// machine does not allow such a namespace.
struct TOwnShmRun {
  // Status is that of lvx, taken from a file that the script writes, not that of the shell around
  // it.
  TResult Run;
  std::string Left;
};

std::optional<TOwnShmRun> RunWithOwnShm(const std::string& Dir, const std::string& Program,
                                        const std::string& Args, const std::string& Env,
                                        const std::string& Options, const std::string& During) {
  static const bool allowed =
      std::system("unshare -rm sh -c 'mount -t tmpfs tmpfs /dev/shm' >/dev/null 2>&1") == 0;
  if (!allowed) return std::nullopt;
  const std::string script = Dir + "/own-shm.sh";
  // Output, status and the listing of /dev/shm are written to Dir, since the tmpfs is gone once
  // the script ends. "started" looks every 10 ms and gives up after 3000 tries, about half a
  // minute; the && behind it then sends no signal and lvx runs to its own end.
  WriteBytes(script,
             "mount -t tmpfs " + (Options.empty() ? "" : "-o " + Options) +
                 " tmpfs /dev/shm || exit 125\n"
                 "cd " + Quote(Dir) + "\n"
                 "started() { i=0; until ls /dev/shm | grep -q ValdrinLvxData; do\n"
                 "  i=$((i+1)); [ $i -gt 3000 ] && return 1; sleep 0.01; done; }\n" +
                 Env + " " + Quote(Program) + " " + Args + " >out.txt 2>err.txt &\n"
                 "pid=$!\n" + During + "\n"
                 "wait $pid\n"
                 "echo $? >status.txt\n"
                 "ls -A /dev/shm >left.txt\n");
  // Takes away the status of an earlier case in the same folder, so that an old number is not read
  // as the result of this one.
  std::filesystem::remove(Dir + "/status.txt");
  // The last command of the script is ls, so a failing lvx does not make this nonzero; a failed
  // mount, which exits with 125, does.
  if (std::system(("unshare -rm sh " + Quote(script)).c_str()) != 0) return std::nullopt;
  TOwnShmRun r;
  r.Run.Status = std::stoi(ReadBytes(Dir + "/status.txt"));
  r.Run.Out = ReadBytes(Dir + "/out.txt");
  r.Run.Err = ReadBytes(Dir + "/err.txt");
  r.Left = ReadBytes(Dir + "/left.txt");
  return r;
}

// A shared-memory block outlives the processes that used it unless its name is removed, so every
// way out of a run has to do that, a signal and a crashed runner included.
TEST_F(LvxStandInTest, NothingOfARunInTheRunnerStaysInSharedMemoryHoweverItEnds) {
  // A single Ctrl-C cancels in good order and gives 2. When a signal ends lvx itself the status is
  // 128 plus its number: SIGINT 128 + 2 = 130, SIGTERM 128 + 15 = 143, SIGHUP 128 + 1 = 129. The
  // tmpfs of 1 MB is too small for the blocks, which gives the "No space left" case.
  const struct {
    const char* Case;
    const char* Mode;
    const char* Options;
    const char* During;
    int Status;
    const char* Says;
  } cases[] = {
      {"completed", "echo", "", "", 0, "Found 0 issues"},
      {"failed", "fail", "", "", 2, "Cannot find"},
      {"the runner crashed", "crash", "", "", 2, "was ended by signal 11"},
      {"a read-only /dev/shm", "echo", "ro", "", 2,
       "Error: Cannot create the shared-memory block /ValdrinLvxData."},
      {"a full /dev/shm", "echo", "size=1m", "", 2, "No space left on device"},
      {"Ctrl-C", "slow", "", "started && kill -INT $pid", 2, "Cancelled by user"},
      {"Ctrl-C twice", "slow", "", "started && kill -INT $pid && sleep 0.1 && kill -INT $pid",
       130, "lvx: ended by SIGINT"},
      {"SIGTERM", "slow", "", "started && kill -TERM $pid", 143,
       "lvx: ended by SIGTERM before the analysis was complete; it was stopped"},
      {"SIGHUP", "slow", "", "started && kill -HUP $pid", 129, "lvx: ended by SIGHUP"},
  };
  for (const auto& c : cases) {
    std::optional<TOwnShmRun> r =
        RunWithOwnShm(FDir.Path(), FAlone / "lvx", "Hello.dpr",
                      "XDG_CONFIG_HOME=" + Quote(FConfig.Path()) +
                          " LINTROVE_VERSION_PAGE= LVX_STANDIN_MODE=" + c.Mode,
                      c.Options, c.During);
    if (!r) GTEST_SKIP() << "this machine gives a test no mount namespace of its own";
    EXPECT_EQ(r->Run.Status, c.Status) << c.Case << "\n" << r->Run.Err;
    EXPECT_NE((r->Run.Out + r->Run.Err).find(c.Says), std::string::npos)
        << c.Case << "\n" << r->Run.Out << r->Run.Err;
    // The listing is made after lvx has ended, in a /dev/shm that held nothing before, so any name
    // in it was left by this run.
    EXPECT_EQ(r->Left, "") << c.Case;
  }
}

TEST_F(LvxPluginTest, AQuickAnalysisOfAProjectParsesItsMainSource) {
  Write("Pack.dpk", "package Pack;\nend.\n");
  Write("Tools.pas", "unit Tools;\ninterface\nimplementation\nend.\n");
  fs::create_directory(FDir / "src");
  Write("src/Main.dpr", "program Main;\nbegin WriteLn;\nend.\n");
  // The main source is in a subfolder and written with a backslash, as on Windows. The expected
  // src/Main.dpr shows that the separator is turned and the path taken from the project file's
  // folder.
  Write("Main.dproj",
        "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
        "  <PropertyGroup>\n"
        "    <MainSource>src\\Main.dpr</MainSource>\n"
        "  </PropertyGroup>\n"
        "</Project>\n");
  Write("Hello.dproj",
        "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\"/>\n");
  const struct {
    const char* Project;
    std::string Parsed;
  } cases[] = {
      {"Hello.dpr", FDir / "Hello.dpr"},
      {"Pack.dpk", FDir / "Pack.dpk"},
      {"Tools.pas", FDir / "Tools.pas"},
      {"Main.dproj", FDir / "src/Main.dpr"},
      // No main source named: the one of the project's own name.
      {"Hello.dproj", FDir / "Hello.dpr"},
  };
  for (const auto& c : cases) {
    // The option, the command and both together are three ways to ask for the same thing, so none
    // of them may be refused or give another result.
    for (const char* command : {"--quick", "--command quick", "--quick --command quick"}) {
      TResult r = Lvx(std::string(command) + " " + c.Project);
      EXPECT_EQ(r.Status, 0) << c.Project << " " << command << "\n" << r.Err;
      EXPECT_NE(r.Out.find("Reported issues for " + c.Parsed + ":\n"), std::string::npos)
          << c.Project << " " << command << "\n" << r.Out;
    }
  }
  // A module run needs the unit: --only names it.
  TResult r = Lvx("--command module Hello.dpr");
  EXPECT_EQ(r.Status, 3);
  EXPECT_NE(r.Err.find("--command module analyses the unit that --only names"),
            std::string::npos)
      << r.Err;
}

TEST_F(LvxPluginTest, OnlyAProjectFileThatCanBeReadStandsForTheMainSourceOfItsName) {
  // Each of these has a source of its name, and Lone below has none. For Locked, Folder and
  // Missing that source is a temptation: lvx must report the project file that cannot be read and
  // not quietly analyse the .dpr beside it.
  for (const char* name : {"Bare", "Locked", "Folder", "Missing"})
    Write(std::string(name) + ".dpr", "program " + std::string(name) + ";\nbegin WriteLn;\nend.\n");
  Write("Bare.dproj", "<Project/>\n");
  Write("Lone.dproj", "<Project/>\n");
  Write("Locked.dproj",
        "<Project>\n  <PropertyGroup>\n    <MainSource>Locked.dpr</MainSource>\n"
        "  </PropertyGroup>\n</Project>\n");
  ::chmod((FDir / "Locked.dproj").c_str(), 0);
  fs::create_directory(FDir / "Folder.dproj");
  // Root reads a file of no permissions; in a user namespace of its own it
  // is held to them as any user.
  const bool root = ::geteuid() == 0;
  // Needed only when the tests run as root, to get a process that is refused a file without
  // permissions.
  static const bool userNamespace = std::system("unshare -U true >/dev/null 2>&1") == 0;
  const struct {
    const char* Project;
    bool Unreadable;
    int Status;
    std::string Says;
  } cases[] = {
      // Read, naming no main source: the one of its name, else it says so.
      {"Bare.dproj", false, 0, "Analysis completed\nFound 0 issues\n"},
      {"Lone.dproj", false, 2,
       "Cannot find the main source of " + (FDir / "Lone.dproj") +
           ": no line of it begins with <MainSource> and names a file\n"},
      // Not read: the run ends with the file named and why.
      {"Locked.dproj", true, 2,
       "Cannot open file \"" + (FDir / "Locked.dproj") + "\". Permission denied\n"},
      {"Folder.dproj", false, 2,
       "Cannot open file \"" + (FDir / "Folder.dproj") + "\". Not a regular file\n"},
      {"Missing.dproj", false, 2,
       "Cannot open file \"" + (FDir / "Missing.dproj") + "\". No such file or directory\n"},
  };
  bool skipped = false;
  for (const auto& c : cases) {
    if (c.Unreadable && root && !userNamespace) {
      // Noted and not skipped at once, because GTEST_SKIP leaves the test and the rows after this
      // one would not run.
      skipped = true;
      continue;
    }
    // Each row runs through the plug-in and directly, and both have to give the same status and
    // text. As the two write to different streams, the text is looked for in both together.
    for (const char* path : {"", "--engine-direct "}) {
      const std::string args = path + std::string(c.Project);
      TResult r = c.Unreadable && root
                      ? RunIn(FDir.Path(), "unshare", "-U " + Quote(LVX_HOST_PROGRAM) + " " + args,
                              "XDG_CONFIG_HOME=" + Quote(FConfig.Path()) +
                                  " KORVANE_REGISTRY_FILES= LINTROVE_VERSION_PAGE=")
                      : Lvx(args);
      EXPECT_EQ(r.Status, c.Status) << args << "\n" << r.Out << r.Err;
      EXPECT_NE((r.Out + r.Err).find(c.Says), std::string::npos) << args << "\n" << r.Out << r.Err;
    }
  }
  ::chmod((FDir / "Locked.dproj").c_str(), 0644);
  if (skipped)
    GTEST_SKIP() << "a project file without permissions needs a user namespace under root, which "
                    "this machine does not give";
}

TEST_F(LvxPluginTest, TheConfigurationAndThePlatformAreTheProjectsAndNamed) {
  Write("Win.dpr", "program Win;\nbegin WriteLn;\nend.\n");
  // Release is the project's default although Debug is what a new project gets, and Win64 is not
  // the usual Win32 either, so the values expected below can only come from this file.
  Write("Win.dproj",
        "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
        "  <PropertyGroup>\n"
        "    <MainSource>Win.dpr</MainSource>\n"
        "    <Config Condition=\"'$(Config)'==''\">Release</Config>\n"
        "    <Platform Condition=\"'$(Platform)'==''\">Win64</Platform>\n"
        "  </PropertyGroup>\n"
        "  <ItemGroup>\n"
        "    <BuildConfiguration Include=\"Base\"><Key>Base</Key></BuildConfiguration>\n"
        "    <BuildConfiguration Include=\"Release\"><Key>Cfg_1</Key></BuildConfiguration>\n"
        "    <BuildConfiguration Include=\"Debug\"><Key>Cfg_2</Key></BuildConfiguration>\n"
        "  </ItemGroup>\n"
        "</Project>\n");
  // A project file of the form Delphi 2007 writes: its default is named by
  // <Configuration>, its platform AnyCPU is none of Delphi 12's.
  Write("Old.dpr", "program Old;\nbegin WriteLn;\nend.\n");
  Write("Old.dproj",
        "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
        "  <PropertyGroup>\n"
        "    <Configuration Condition=\" '$(Configuration)' == '' \">Release</Configuration>\n"
        "    <Platform Condition=\" '$(Platform)' == '' \">AnyCPU</Platform>\n"
        "    <MainSource>Old.dpr</MainSource>\n"
        "  </PropertyGroup>\n"
        "</Project>\n");
  // Some rows show a choice between sources: Win.dpr takes the values of the Win.dproj beside it,
  // -b and -c go before the project's own, and "debug" in small letters is found and shown as the
  // project writes it. AnyCPU falls back to Win32.
  const struct {
    const char* Args;
    const char* Platform;
    const char* Configuration;
  } cases[] = {
      {"Win.dproj", "Win64", "Release"},
      {"Old.dproj", "Win32", "Release"},
      {"--engine-direct Old.dproj", "Delphi 12 (Win32)", "Release"},
      {"Win.dpr", "Win64", "Release"},  // the project file beside it
      {"-b debug Win.dproj", "Win64", "Debug"},
      {"-c D12Win32 Win.dproj", "Win32", "Release"},
      {"Hello.dpr", "Win32", "Debug"},  // a project without one: what a new one gets
  };
  for (const auto& c : cases) {
    TResult r = Lvx(c.Args);
    EXPECT_EQ(r.Status, 0) << c.Args << "\n" << r.Err;
    EXPECT_NE(r.Err.find(std::string(" (") + c.Platform + ")\nConfiguration: " + c.Configuration +
                         "\n"),
              std::string::npos)
        << c.Args << "\n" << r.Err;
  }
  // The answer lists what can be chosen, in the order of the file. Base is an entry there too but
  // is not offered, as it is only what the others build on.
  TResult r = Lvx("-b Nonexistent Win.dproj");
  EXPECT_EQ(r.Status, 3);
  EXPECT_NE(r.Err.find("the project has no build configuration \"Nonexistent\"; it has Release, "
                       "Debug"),
            std::string::npos)
      << r.Err;
  EXPECT_EQ(Lvx("--engine-direct -b Nonexistent Win.dproj").Status, 3);
}

TEST_F(LvxPluginTest, TheStartLinesNameTheConfigurationAndThePlatform) {
  const std::string start =
      "Parsing started for " + (FDir / "Hello.dpr") + " (Win64)\nConfiguration: Debug\n";
  const std::string ini = OptionsFile();
  const struct {
    const char* General;  // the plug-in's option, as the options file holds it
    bool InView;          // the message view still starts with the start lines
  } cases[] = {
      {"", false},  // the option's default: on
      {"RemoveParserMessages=1\n", false},
      {"RemoveParserMessages=0\n", true},
  };
  for (const auto& c : cases) {
    // Puts the row's key directly under its section's heading. The pattern wants a plain LF there,
    // which holds for the text SetUp wrote; a file saved by lvx has CR LF and would come back
    // unchanged.
    Options(std::regex_replace(ini, std::regex("\\[General\\]\n"),
                               std::string("[General]\n") + c.General));
    TResult r = Lvx("-c D12Win64 Hello.dpr");
    EXPECT_EQ(r.Status, 0) << c.General << r.Err;
    // The progress on stderr names them whatever the option.
    EXPECT_TRUE(r.Err.starts_with(start)) << c.General << r.Err;
    if (c.InView) {
      EXPECT_TRUE(r.Out.starts_with(start)) << c.General << r.Out;
    } else {
      EXPECT_TRUE(std::regex_search(r.Out, std::regex("^Parsed 4 lines in [^\n]*\nReported issues")))
          << c.General << r.Out;
    }
    // Two spaces in a row would mean that the speed line was printed before its time was known.
    EXPECT_EQ((r.Out + r.Err).find(" lines in  seconds"), std::string::npos) << r.Out << r.Err;
  }
}

// Each row makes the save fail in another way. The dialog must then count as cancelled, the run
// must end with 2, and the stored options must be as they were.
TEST_F(LvxPluginTest, AnOkThatDoesNotTakeEndsWithStatusTwo) {
  const std::string script = Write("ok.txt", "set chkShowToolbar 0\nclick CmdOK\n");
  const std::string before = OptionsFile();
  const std::string folder = FConfig / "Valdrin/Lintrove";
  const std::string file = folder + "/Lvx12.ini";
  static const bool plainUser = std::system("unshare -U true >/dev/null 2>&1") == 0;
  // Break is run just before its own row, so the obstacles come one after another. The folder's
  // permissions are put back after each run, which the last row needs: there the folder can be
  // written and the file alone is read-only, so replacing it by a new file would be possible but
  // is not wanted.
  const struct {
    const char* Case;
    std::function<void()> Break;
    bool AsPlainUser;
  } cases[] = {
      {"the configuration folder is a file",
       [&] { WriteBytes(FDir / "config-file", "not a folder"); }, false},
      {"a read-only folder", [&] { ::chmod(folder.c_str(), 0555); }, true},
      {"a read-only options file", [&] { ::chmod(file.c_str(), 0444); }, true},
  };
  std::string skipped;
  for (const auto& c : cases) {
    if (c.AsPlainUser && !plainUser) {
      skipped += std::string(skipped.empty() ? "" : ", ") + c.Case;
      continue;
    }
    c.Break();
    const std::string args = "--command options --script " + Quote(script) + " Hello.dpr";
    // In a user namespace without a mapping even root is held to the permissions of files. The
    // first row needs none of this, as a file in the place of a folder stops any user.
    TResult r = c.AsPlainUser
                    ? RunIn(FDir.Path(), "unshare", "-U " + Quote(LVX_HOST_PROGRAM) + " " + args,
                            "XDG_CONFIG_HOME=" + Quote(FConfig.Path()) + " LINTROVE_VERSION_PAGE=")
                    : RunIn(FDir.Path(), LVX_HOST_PROGRAM, args,
                            "XDG_CONFIG_HOME=" + Quote(FDir / "config-file") +
                                " LINTROVE_VERSION_PAGE=");
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(r.Status, 2) << c.Case << "\n" << r.Err;
    EXPECT_NE(r.Err.find("Cannot save the options"), std::string::npos) << c.Case << r.Err;
    EXPECT_NE(r.Err.find("\": Cancel (its OK did not take)\n"), std::string::npos)
        << c.Case << r.Err;
    EXPECT_EQ(OptionsFile(), before) << c.Case;
  }
  if (!skipped.empty())
    GTEST_SKIP() << skipped << ": these need a user namespace, which this machine does not give";
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The last row set the mode to 0444. If it is still so, lvx neither changed the permissions nor
  // put a new file in the place of the old one.
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST_F(LvxPluginTest, TheVersionNoticeReachesAnLvxRunWhenItComesSoon) {
  // This page is held back until Answer is called, so the test decides when the reply comes.
  lintrove::testing::TLocalHttpServer server({200, "9.15.0.0", false, true});
  // The page answers a little after lvx asked: after its command, mostly.
  std::thread answer([&] {
    while (server.Connections() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Time enough for the short analysis of Hello.dpr to be over in most runs. The notice then
    // appears only if lvx waits a moment for the open check before it ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server.Answer();
  });
  TResult r = Lvx("Hello.dpr", LVX_HOST_PROGRAM, "LINTROVE_VERSION_PAGE=" + Quote(server.Url()));
  server.Answer();
  answer.join();
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("Information: There is a newer version 9.15.0.0 available at our web "
                       "site.\r\nYour current version is 9.14.0.1\n"),
            std::string::npos)
      << r.Err;
  // The version is recorded with the notice, so the file has to have been saved even though the
  // command itself was an analysis and not the options dialog.
  EXPECT_NE(OptionsFile().find("LastInformedVersion=9.15.0.0\r\n"), std::string::npos);

  // A page that never answers holds lvx for a short while only.
  lintrove::testing::TLocalHttpServer silent({200, "", true});
  r = Lvx("Hello.dpr", LVX_HOST_PROGRAM, "LINTROVE_VERSION_PAGE=" + Quote(silent.Url()));
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err.find("newer version"), std::string::npos) << r.Err;
}

TEST_F(LvxPluginTest, TheProgressLineFitsTheTerminal) {
  if (std::system("command -v script >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no script(1) here to give lvx a terminal";
  // A project deep enough that its start line is long.
  const std::string deep = FDir / (std::string(60, 'd') + "/" + std::string(60, 'e'));
  fs::create_directories(deep);
  WriteBytes(deep + "/Hello.dpr", "program Hello;\nbegin WriteLn;\nend.\n");
  for (int columns : {40, 200}) {
    const std::string command = "stty cols " + std::to_string(columns) + "; XDG_CONFIG_HOME=" +
                                Quote(FConfig.Path()) + " LINTROVE_VERSION_PAGE= " +
                                Quote(LVX_HOST_PROGRAM) + " " + Quote(deep + "/Hello.dpr");
    // script(1) runs the command on a terminal of its own and with -e hands on its status. Both
    // streams of lvx go to that terminal, so the progress and the message view are found together
    // in r.Out.
    TResult r = RunIn(FDir.Path(), "script", "-qec " + Quote(command) + " /dev/null");
    ASSERT_EQ(r.Status, 0) << r.Out << r.Err;
    // Each progress line: from the line's clearing to the next return.
    std::size_t longest = 0;
    int lines = 0;
    for (std::size_t at = r.Out.find("\r\033[K"); at != std::string::npos;
         at = r.Out.find("\r\033[K", at + 1)) {
      // The mark is four characters long: the return, the escape, the bracket and the K. The text
      // of the progress line starts right behind it.
      const std::size_t begin = at + 4;
      const std::size_t end = r.Out.find('\r', begin);
      const std::string line = r.Out.substr(begin, end - begin);
      // The message view follows the last one, on lines of its own.
      if (line.empty() || r.Out.compare(end, 4, "\r\033[K") != 0) continue;
      ++lines;
      longest = std::max(longest, line.size());
    }
    EXPECT_GT(lines, 0) << r.Out;
    // Less than the width, not equal to it: a line that fills the last column can wrap, and the
    // next return would then clear only the second half of it.
    EXPECT_LT(longest, static_cast<std::size_t>(columns)) << columns;
    if (columns == 200) {
      // At 200 columns the long line has to come out in full. This tells fitting the terminal from
      // cutting to some fixed narrow width, which would pass the check above.
      EXPECT_GT(longest, 100u);
    }
  }
}

}  // namespace
}  // namespace korvane::testing
