// lvx playing the IDE for the plug-in library: the commands, the message
// view it prints and its exit status.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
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

class LvxPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every check, each finding at its declaration line, in the IDE's
    // process: the options the engine-direct path runs with.
    Options("[General]\nRunningMode=0\n[Reports]\nShowImplLineNumber=0\nExcludedDirs=\n"
            "ExcludeDelphiSource=0\nSuppressedLines=1\n"
            "ConventionReportSections=-1\nOptimizationReportSections=-1\n"
            "ReductionReportSections=-1\nStrongWarningsReportSections=-1\n"
            "WarningsReportSections=-1\nMemoryReportSections=-1\n"
            "ControlWarningsReportSections=-1\n");
    WriteBytes(FDir / "Hello.dpr", "program Hello;\nbegin WriteLn;\nend.\n");
  }

  void Options(const std::string& Ini) {
    fs::create_directories(FConfig / "Valdrin/Lintrove");
    WriteBytes(FConfig / "Valdrin/Lintrove/Lvx12.ini", Ini);
  }

  TResult Lvx(const std::string& Args, const std::string& Program = LVX_HOST_PROGRAM,
              const std::string& Env = "") {
    return RunIn(FDir.Path(), Program, Args,
                 "XDG_CONFIG_HOME=" + Quote(FConfig.Path()) + " KORVANE_REGISTRY_FILES= LINTROVE_VERSION_PAGE= " +
                     Env);
  }

  // A file of the test's folder; answers its path.
  std::string Write(const std::string& Name, const std::string& Text) {
    WriteBytes(FDir / Name, Text);
    return FDir / Name;
  }
  std::string OptionsFile() { return ReadBytes(FConfig / "Valdrin/Lintrove/Lvx12.ini"); }

  TempDir FDir;
  TempDir FConfig;
};

// (check, file, line) of each finding.
using TFinding = std::tuple<std::string, std::string, std::string>;

std::multiset<TFinding> DirectFindings(const std::string& Raw) {
  std::multiset<TFinding> found;
  static const std::regex line(R"(@[1-4];[^;]*;([^;]*);([A-Z]+[0-9]+);.*;(\d+);\d+)");
  std::istringstream in(Raw);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_match(l, m, line)) found.insert({m[2], m[1], m[3]});
  }
  return found;
}

std::multiset<TFinding> PluginFindings(const std::string& Out) {
  std::multiset<TFinding> found;
  static const std::regex line(R"((/[^:]*):(\d+): \[Lintrove\] ([A-Z]+[0-9]+): .*)");
  std::istringstream in(Out);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_match(l, m, line)) found.insert({m[3], m[1], m[2]});
  }
  return found;
}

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
  EXPECT_TRUE(r.Out.ends_with("Analysis completed\nFound 24 issues\n")) << r.Out;
  // The progress went to the error output as it came.
  EXPECT_NE(r.Err.find("Parsing started for " + kSample + " (Win32)\nConfiguration: \n"),
            std::string::npos)
      << r.Err;
  EXPECT_NE(r.Err.find("Parsing form file:  MainForm.dfm\n"), std::string::npos) << r.Err;

  TResult direct = Lvx("--raw " + Quote(kSample));
  ASSERT_EQ(direct.Status, 0) << direct.Err;
  const auto expected = DirectFindings(direct.Out);
  EXPECT_EQ(expected.size(), 24u);
  EXPECT_EQ(PluginFindings(r.Out), expected);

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
  const std::string shown = FDir / "Bro\\nken.pas";
  TResult plugin = Lvx(Quote(broken));
  EXPECT_EQ(plugin.Status, 2);
  EXPECT_NE(plugin.Out.find(shown + ":7: [Lintrove] Bro\\nken.pas(7): Syntax error type #216 "
                                    "(procedure)\n"),
            std::string::npos)
      << plugin.Out;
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

TEST_F(LvxPluginTest, ModuleAndQuickCommandsTakeTheEditorsFile) {
  const std::string stock = std::string(KORVANE_SAMPLES_DIR) + "/Inventory/Stock.pas";
  TResult r = Lvx("--only " + Quote(stock) + " " + Quote(kSample));
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Out.find("Reported issues for " + stock + ":\n"), std::string::npos) << r.Out;
  for (const auto& f : PluginFindings(r.Out)) EXPECT_EQ(std::get<1>(f), stock);

  // A form file cannot be analysed as a module: the command is off.
  const std::string form = std::string(KORVANE_SAMPLES_DIR) + "/Inventory/MainForm.dfm";
  r = Lvx("--only " + Quote(form) + " " + Quote(kSample));
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("The command \"Analyze module\" is not available"), std::string::npos)
      << r.Err;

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
  EXPECT_EQ(r.Out.find("Analysis completed"), std::string::npos) << r.Out;

  // The 32-bit runner is asked for, which is not there beside the plug-in.
  Options("[General]\nRunningMode=3\n");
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

TEST_F(LvxPluginTest, TheEngineMissingBesideThePluginIsSaidAndTheRunEnds) {
  TempDir alone;
  for (const char* name : {"lvx", "Lvx12.so"}) {
    fs::copy_file(fs::path(LVX_HOST_PROGRAM).parent_path() / name, alone / name);
    fs::permissions(alone / name, fs::perms::owner_all);
  }
  TResult r = Lvx("Hello.dpr", alone / "lvx");
  EXPECT_EQ(r.Status, 2);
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

TEST_F(LvxPluginTest, WhatThePluginCannotRunIsAskedOfTheEngineDirectly) {
  TResult r = Lvx("-c D11Win32 Hello.dpr");
  EXPECT_EQ(r.Status, 3);
  EXPECT_NE(r.Err.find("add --engine-direct"), std::string::npos) << r.Err;
  EXPECT_EQ(Lvx("--engine-direct -c D11Win32 Hello.dpr").Status, 0);
  EXPECT_EQ(Lvx("--command bogus Hello.dpr").Status, 3);
  EXPECT_EQ(Lvx("--command project --raw Hello.dpr").Status, 3);
  // A plug-in platform other than Win32.
  r = Lvx("-c D12OSX64 Hello.dpr");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("(OSX64)"), std::string::npos) << r.Err;
}

TEST_F(LvxPluginTest, HelpWithoutItsFile) {
  TResult r = Lvx("--command help Hello.dpr");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("Message: Cannot open help file LVX.CHM"), std::string::npos) << r.Err;
}

TEST_F(LvxPluginTest, WithoutAScriptTheOptionsDialogIsListedAndCancelled) {
  const std::string before = OptionsFile();
  TResult r = Lvx("--command options Hello.dpr");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(r.Out.starts_with("LvxOptionsDialog: \"Lintrove Options (Lvx12.ini)\" 844x465\n"))
      << r.Out;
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

TEST_F(LvxPluginTest, AnOptionsScriptChangesTheOptionsAndStoresAndLoadsOtherFiles) {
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
  EXPECT_EQ(r.Out, "");
  EXPECT_NE(r.Err.find("Dialog \"Lintrove Options (Lvx12.ini)\": OK"), std::string::npos) << r.Err;
  std::string ini = OptionsFile();
  EXPECT_NE(ini.find("WarningsReportSections=-9\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("PrefixCONV24=p_\r\n"), std::string::npos) << ini;
  const std::string stored = ReadBytes(FDir / "stored.ini");
  EXPECT_NE(stored.find("PrefixCONV24=p_\r\n"), std::string::npos) << stored;

  Write("other.ini", "[Reports]\nSubprogramDisplay=method\n");
  ASSERT_EQ(::mkfifo((FDir / "bad.ini").c_str(), 0600), 0);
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

TEST_F(LvxPluginTest, AScriptThatCannotBeFollowedFailsTheRun) {
  const std::string before = OptionsFile();
  const struct {
    const char* Script;
    int Status;
    const char* Err;
  } cases[] = {
      {"click CmdOK\nfly away\n", 3, "line 2: unknown step \"fly\""},
      {"check LbAlerts WARN4\n", 3, "line 1: check needs a control, an item and 1 or 0"},
      {"set TreeView Alerts\nclick CmdNothing\nclick CmdOK\n", 2,
       "Script: line 2: LvxOptionsDialog has no control CmdNothing"},
      {"expect chkShowToolbar 0\n", 2, "Script: line 1: chkShowToolbar shows \"1\", not \"0\""},
      {"click CmdCancel\nclick CmdOK\n", 2, "Script: 1 step(s) left over: no dialog took them"},
  };
  for (const auto& c : cases) {
    const std::string script = Write("script.txt", c.Script);
    TResult r = Lvx("--command options --script " + Quote(script) + " Hello.dpr");
    EXPECT_EQ(r.Status, c.Status) << c.Script;
    EXPECT_NE(r.Err.find(c.Err), std::string::npos) << r.Err;
  }
  EXPECT_EQ(Lvx("--command options --script missing.txt Hello.dpr").Status, 3);
  EXPECT_EQ(OptionsFile(), before);
}

TEST_F(LvxPluginTest, TheAboutBoxListsItsRowsAndItsLinksGoToTheShell) {
  TResult r = Lvx("--command about Hello.dpr");
  ASSERT_EQ(r.Status, 0) << r.Err;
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

  const std::string script = Write("links.txt", "click LblWebLink\nclick LblMailLink\nkey Esc\n");
  r = Lvx("--command about --script " + Quote(script) + " Hello.dpr");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "");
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
  EXPECT_LE(silent.Connections(), 1);
}

}  // namespace
}  // namespace korvane::testing

namespace korvane::testing {
namespace {

// The messages without the speed line, whose time varies.
std::string WithoutSpeed(const std::string& Out) {
  return std::regex_replace(Out, std::regex("Parsed \\d+ lines in [^\n]*\n"), "Parsed\n");
}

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
  Options(std::regex_replace(ini, std::regex("RunningMode=0"), "RunningMode=4"));
  TResult runner = Lvx(Quote(sample));
  ASSERT_EQ(runner.Status, 0) << runner.Err;
  EXPECT_EQ(WithoutSpeed(runner.Out), WithoutSpeed(inIde.Out));

  // A large project when the corpus is there.
  const fs::path spring = fs::path(KORVANE_CORPUS_DIR) / "Spring4D";
  if (!fs::exists(spring / "Tests/Spring.Tests.Delphi11.dproj"))
    GTEST_SKIP() << "no corpus at " << KORVANE_CORPUS_DIR;
  fs::create_directory_symlink(spring, FDir / "c");
  const std::string large = FDir / "c/Tests/Spring.Tests.Delphi11.dproj";
  TResult big = Lvx(Quote(large));
  ASSERT_EQ(big.Status, 0) << big.Err;
  Options(ini);
  TResult bigInIde = Lvx(Quote(large));
  ASSERT_EQ(bigInIde.Status, 0) << bigInIde.Err;
  EXPECT_EQ(WithoutSpeed(big.Out), WithoutSpeed(bigInIde.Out));
  EXPECT_NE(big.Out.find("Analysis completed\nFound "), std::string::npos);
}

// lvx, the plug-in and the runner beside a stand-in engine.
class LvxStandInTest : public LvxPluginTest {
 protected:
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
  const std::string command = "cd " + Quote(FDir.Path()) + " && (XDG_CONFIG_HOME=" +
                              Quote(FConfig.Path()) + " LVX_STANDIN_MODE=slow " +
                              Quote(FAlone / "lvx") + " Hello.dpr >" + Quote(out) + " 2>" +
                              Quote(err) + " & pid=$!; sleep 1; kill -INT $pid; wait $pid)";
  const int raw = std::system(command.c_str());
  const std::string o = ReadBytes(out);
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << ReadBytes(err);
  EXPECT_NE(o.find("Cancelled by user"), std::string::npos) << o;
  EXPECT_EQ(o.find("Slow 2999"), std::string::npos) << o;
}

TEST_F(LvxStandInTest, ARunnerKilledMidRunEndsTheRunWithTheSignal) {
  TResult r = Run("crash");
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Out.find("Going down"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("was ended by signal 11 (Segmentation fault) before the analysis was complete"),
            std::string::npos)
      << r.Out;
}

TEST_F(LvxStandInTest, AProjectPathTooLongForTheRunnerIsRefused) {
  const std::string deep = FDir / (std::string(120, 'a') + "/" + std::string(120, 'b'));
  fs::create_directories(deep);
  WriteBytes(deep + "/Hello.dpr", "program Hello;\nbegin\nend.\n");
  TResult r = Lvx(Quote(deep + "/Hello.dpr"), FAlone / "lvx", "LVX_STANDIN_MODE=echo");
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Out.find("256"), std::string::npos) << r.Out;
}

}  // namespace
}  // namespace korvane::testing
