// Run control inside the process: the worker, its failure paths with an
// injected analyzer, the busy flag and the version text.
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/EngineTestSupport.h"
#include "engine/analysis/AppInfo.h"
#include "engine/analysis/KorvaneLibrary.h"
#include "engine/analysis/KorvaneManager.h"
#include "engine/analysis/KorvaneWorker.h"
#include "engine/analysis/ProjectAnalyzer.h"
#include "engine/core/AppFolders.h"
#include "engine/core/Exceptions.h"

namespace korvane::testing {
namespace {

// Feeds single runs through the entry points and checks what the host sees of them: the lines
// sent, the busy flag and the crash report. Most tests hand over a factory whose analyzer notes
// its arguments and then calls a function given by the test, which may throw, cancel or start a
// second run. The outcome is read from the line collector and from process-wide state,
// CurrentWorker and IsKorvaneBusy, so a run has to be over before its checks begin. The later
// tests build a worker or the real analyzer directly, without the busy flag, and end with the
// version text.
constexpr std::uint8_t kD12Win32 = 107;

// An analyzer whose run does what the test says.
class TScriptedAnalyzer : public IDelphiProjectAnalyzer {
 public:
  explicit TScriptedAnalyzer(std::function<void(TScriptedAnalyzer&)> Run) : FRun(std::move(Run)) {}
  void AnalyzeProject(const TLvxAnalyzerOptions& Options, const TParserCallback&,
                      TCompilerVersion Compiler, std::string& Configuration,
                      std::string_view Path, std::string_view OnlyReportedPath,
                      bool QuickAnalysis) override {
    // Taken before FRun, which may itself cause a cancel: true here means that the request arrived
    // before the analysis began.
    CancelledAtStart = Cancelled;
    SeenOptions = Options;
    SeenCompiler = Compiler;
    SeenConfiguration = Configuration;
    SeenPath = Path;
    SeenOnlyReportedPath = OnlyReportedPath;
    SeenQuickAnalysis = QuickAnalysis;
    // Comes last, so the arguments are recorded even when the function throws; the exception
    // leaves through AnalyzeProject to the caller.
    FRun(*this);
  }
  void SendLine(std::string_view) override {}
  void SendProgressCaption(std::string_view, std::string_view) override {}
  // Ignores its argument: a call with false cancels too, as it does on the real analyzer.
  void SetCancelled(bool) override { Cancelled = true; }

  bool Cancelled = false;
  bool CancelledAtStart = false;
  TLvxAnalyzerOptions SeenOptions{};
  TCompilerVersion SeenCompiler{};
  std::string SeenConfiguration;
  std::string SeenPath;
  std::string SeenOnlyReportedPath;
  bool SeenQuickAnalysis = false;

 private:
  std::function<void(TScriptedAnalyzer&)> FRun;
};

// The factory itself succeeds; Raise is called only once AnalyzeProject runs. Both lambdas hold
// copies of it, so the factory may outlive the argument. If Raise returns without throwing, the
// run ends normally.
TProjectAnalyzerFactory Throwing(std::function<void()> Raise) {
  return [Raise] {
    return std::make_shared<TScriptedAnalyzer>([Raise](TScriptedAnalyzer&) { Raise(); });
  };
}

void FreeLine(char16_t* Line) { DisposeResultLine(Line); }

class RunControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestAppDataRoot();
    // Crash reports of this process go below the test folder.
    FinalizeAppFolders();
    FCollector.FreeString = &FreeLine;
  }
  // Runs after the locals of the test body are gone, so folders looked up under a ScopedEnv do not
  // carry over into the next test.
  void TearDown() override { FinalizeAppFolders(); }

  // The tests read the collector, the worker and the busy flag right after this returns, so they
  // rely on RunAnalyze having finished the run by then. The scripted analyzers open no file, so
  // the path need not exist.
  void Run(const TProjectAnalyzerFactory& Factory, std::uint8_t Compiler = kD12Win32) {
    const lvx::TParserCallback cb = FCollector.Callback();
    RunAnalyze(&FOptions, &cb, Compiler, u"Debug", u"/nowhere/P.dpr", nullptr, 0, Factory);
  }

  lvx::TLvxAnalyzerOptions FOptions{};
  TLineCollector FCollector;
};

TEST_F(RunControlTest, EscapingExceptionsGiveOneStopLineAndACrashReport) {
  struct TCase {
    const char* Name;
    std::function<void()> Raise;
    std::string Message;
  };
  // One case for each kind of throw: the engine's own exception, one from the standard library,
  // and a value that is no exception and so has no text, which gets a fixed message.
  const TCase cases[] = {
      {"engine error", [] { throw EKorvaneError("Broken analyzer"); }, "Broken analyzer"},
      {"library error", [] { throw std::out_of_range("vector index"); }, "vector index"},
      {"not an exception", [] { throw 42; }, "Unknown exception"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The collector is shared by the cases; without this the second comparison would also see the
    // first case's line.
    FCollector.Lines.clear();
    Run(Throwing(c.Raise));
    EXPECT_EQ(FCollector.Lines, std::vector<std::string>{"@0;;;;" + c.Message + ";0;0"});
    EXPECT_FALSE(IsKorvaneBusy());
    // The worker stays current after its run has ended, which is what lets its report path be read
    // here.
    const std::string report = CurrentWorker()->GetCrashReportPath();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(std::filesystem::path(report).parent_path(), CrashReportFolder());
    // Eight digits, an underscore, six digits and an optional further number:
    // LVX00000001_000002.txt and LVX00000001_000002_3.txt both match.
    EXPECT_TRUE(std::regex_match(std::filesystem::path(report).filename().string(),
                                 std::regex(R"(LVX\d{8}_\d{6}(_\d+)?\.txt)")));
    EXPECT_NE(ReadBytes(report).find("Exception: " + c.Message + " for Delphi 12 (Win32) in " +
                                     GetModuleVersionText()),
              std::string::npos);
  }
}

TEST_F(RunControlTest, CancelledRunWritesNoCrashReport) {
  // Counting the files as well as checking the worker's path catches a report that was written
  // without its path being kept.
  const std::size_t before = CrashReports().size();
  Run(Throwing([] { throw ECancelled("Cancelled by user"); }));
  EXPECT_EQ(FCollector.Lines, std::vector<std::string>{"@0;;;;Cancelled by user;0;0"});
  EXPECT_TRUE(CurrentWorker()->GetCrashReportPath().empty());
  EXPECT_EQ(CrashReports().size(), before);
  EXPECT_FALSE(IsKorvaneBusy());
}

TEST_F(RunControlTest, FailingCrashReportStillEndsTheRunAndClearsBusy) {
  TempDir dir;
  WriteBytes(dir / "file", "x");
  // The application-data folder lies below a file: it cannot be created.
  ScopedEnv env("XDG_CONFIG_HOME", dir / "file/sub");
  // Needed after the variable is set, so that a folder looked up earlier is not used in place of
  // the one that cannot be created.
  FinalizeAppFolders();
  Run(Throwing([] { throw EKorvaneError("Broken analyzer"); }));
  EXPECT_EQ(FCollector.Lines, std::vector<std::string>{"@0;;;;Broken analyzer;0;0"});
  EXPECT_TRUE(CurrentWorker()->GetCrashReportPath().empty());
  EXPECT_FALSE(IsKorvaneBusy());
}

TEST_F(RunControlTest, FailingStopLineDeliveryStillClearsBusy) {
  FCollector.OnLine = [](const std::string&) { throw std::runtime_error("host failed"); };
  Run(Throwing([] { throw EKorvaneError("Broken analyzer"); }));
  // The collector keeps the line before OnLine throws, so one line means that delivery was tried
  // once, with no second attempt and no line about the host's failure.
  EXPECT_EQ(FCollector.Lines.size(), 1u);
  EXPECT_FALSE(IsKorvaneBusy());
}

TEST_F(RunControlTest, BusyDuringARunAndClearAfterIt) {
  TLineCollector inner;
  inner.FreeString = &FreeLine;
  bool busyInside = false;
  Run([&] {
    return std::make_shared<TScriptedAnalyzer>([&](TScriptedAnalyzer&) {
      busyInside = IsKorvaneBusy();
      const lvx::TParserCallback cb = inner.Callback();
      // Started while the outer run is still inside its analyzer. It names the real analyzer and a
      // path of its own, so "Busy" as its only line shows that it was turned away before any
      // analysis.
      RunAnalyze(&FOptions, &cb, kD12Win32, nullptr, u"/x.dpr", nullptr, 0,
                 CreateProjectAnalyzer);
    });
  });
  EXPECT_TRUE(busyInside);
  EXPECT_EQ(inner.Lines, std::vector<std::string>{"Busy"});
  EXPECT_TRUE(FCollector.Lines.empty());
  EXPECT_FALSE(IsKorvaneBusy());
}

TEST_F(RunControlTest, RefusedCompilerCreatesNoWorker) {
  Run(CreateProjectAnalyzer);  // a worker of its own
  // Holding the pointer keeps the old worker alive, so a new worker cannot be given the same
  // address and pass the comparison below by chance.
  const std::shared_ptr<TKorvaneWorker> before = CurrentWorker();
  FCollector.Lines.clear();
  Run(Throwing([] { FAIL() << "the analyzer must not run"; }), 118);
  EXPECT_EQ(FCollector.Lines, std::vector<std::string>{"@0;;;;" + UnknownCompilerMessage(118) +
                                                       ";0;0"});
  EXPECT_EQ(CurrentWorker(), before);
  EXPECT_FALSE(IsKorvaneBusy());
}

TEST_F(RunControlTest, ArgumentsReachTheAnalyzer) {
  auto analyzer = std::make_shared<TScriptedAnalyzer>([](TScriptedAnalyzer&) {});
  FOptions.WarnReportSections = 47;
  const lvx::TParserCallback cb = FCollector.Callback();
  // The factory returns the test's own analyzer, so its recorded fields can still be read after
  // the run.
  RunAnalyze(&FOptions, &cb, 96, u"Release", u"/src/P.dpr", u"/src/U.pas", 2,
             [&] { return analyzer; });
  EXPECT_EQ(analyzer->SeenCompiler, TCompilerVersion::D11Win32);
  EXPECT_EQ(analyzer->SeenConfiguration, "Release");
  EXPECT_EQ(analyzer->SeenPath, "/src/P.dpr");
  EXPECT_EQ(analyzer->SeenOnlyReportedPath, "/src/U.pas");
  EXPECT_TRUE(analyzer->SeenQuickAnalysis);  // any byte but 0 is true
  EXPECT_EQ(analyzer->SeenOptions.WarnReportSections, 47);
}

TEST_F(RunControlTest, AnalyzeAnsiPassesItsPathsAndNoConfiguration) {
  struct TCase {
    const char* Path;
    const char* Only;
    std::string ExpectedPath;
    std::string ExpectedOnly;
  };
  // Valid UTF-8 passes unchanged: C3 A9 stays C3 A9. Bytes that are not UTF-8 are converted as in
  // Windows-1252: E9 becomes C3 A9, and 80 becomes E2 82 AC. A null path arrives as an empty
  // string.
  const TCase cases[] = {
      {"/src/Caf\xC3\xA9.dpr", nullptr, "/src/Caf\xC3\xA9.dpr", ""},
      {"/src/Caf\xE9.dpr", "/src/\x80.pas", "/src/Caf\xC3\xA9.dpr", "/src/\xE2\x82\xAC.pas"},
      {nullptr, "", "", ""},
  };
  for (const TCase& c : cases) {
    auto analyzer = std::make_shared<TScriptedAnalyzer>([](TScriptedAnalyzer&) {});
    const lvx::TParserCallback cb = FCollector.Callback();
    RunAnalyzeAnsi(&FOptions, &cb, kD12Win32, c.Path, c.Only, 0, [&] { return analyzer; });
    EXPECT_EQ(analyzer->SeenPath, c.ExpectedPath);
    EXPECT_EQ(analyzer->SeenOnlyReportedPath, c.ExpectedOnly);
    EXPECT_EQ(analyzer->SeenConfiguration, "");
    EXPECT_FALSE(analyzer->SeenQuickAnalysis);
  }
}

TEST_F(RunControlTest, CancelReachesTheAnalyzerAlsoBeforeItExists) {
  auto analyzer = std::make_shared<TScriptedAnalyzer>([](TScriptedAnalyzer&) {});
  TKorvaneWorker worker(FOptions, FCollector.Callback(), TCompilerVersion::D12Win32, nullptr,
                        u"/p.dpr", nullptr, false, [&] { return analyzer; });
  // Cancel comes before Execute, so the worker has to remember the request and pass it on before
  // it calls AnalyzeProject.
  worker.Cancel();
  worker.Execute();
  EXPECT_TRUE(analyzer->CancelledAtStart);
  EXPECT_TRUE(worker.GetTerminated());

  // RunCancel goes to the current worker's analyzer.
  auto second = std::make_shared<TScriptedAnalyzer>([](TScriptedAnalyzer& A) {
    // Called from inside the run, with the flag checked at once: the request must reach the
    // analyzer directly, not when the run ends.
    RunCancel();
    EXPECT_TRUE(A.Cancelled);
  });
  Run([&] { return second; });
  EXPECT_TRUE(second->Cancelled);
}

TEST_F(RunControlTest, TerminationHandlerRunsOnceHoweverTheRunEnds) {
  for (bool fail : {false, true}) {
    int calls = 0;
    // With fail false the function returns and the run completes; with true it ends by an
    // exception. The handler is due once on either path.
    TKorvaneWorker worker(FOptions, FCollector.Callback(), TCompilerVersion::D7, nullptr,
                          u"/p.dpr", nullptr, false, Throwing([fail] {
                            if (fail) throw EKorvaneError("x");
                          }));
    worker.SetOnTerminate([&](TKorvaneWorker* Sender) {
      EXPECT_EQ(Sender, &worker);
      ++calls;
    });
    worker.Execute();
    EXPECT_EQ(calls, 1) << fail;
  }
}

TEST(KorvaneWorkerTest, CopiesItsArguments) {
  lvx::TLvxAnalyzerOptions options{};
  lvx::SetOptionText(options.SuppressedLineMarker, "BRVOFF");
  options.WarnReportSections = 0x1234;
  std::u16string config = u"Release";
  std::u16string path = u"/src/Gr\u00FC\u00DFe.dpr";
  std::u16string only = u"/src/Unit1.pas";
  TKorvaneWorker worker(options, {}, TCompilerVersion::D11Win64, config.c_str(), path.c_str(),
                        only.c_str(), true);
  // The worker was given pointers into these buffers, so had it kept them instead of copying the
  // text, the checks below would see the X.
  config[0] = u'X';
  path[0] = u'X';
  options.WarnReportSections = 0;
  EXPECT_EQ(worker.GetConfiguration(), "Release");
  // The literal is split before the e because a hex escape takes in every hex digit that follows,
  // and \x9Fe would be read as one escape.
  EXPECT_EQ(worker.GetPath(), "/src/Gr\xC3\xBC\xC3\x9F" "e.dpr");
  EXPECT_EQ(worker.GetOnlyReportedPath(), "/src/Unit1.pas");
  EXPECT_EQ(worker.GetCompiler(), TCompilerVersion::D11Win64);
  EXPECT_TRUE(worker.GetQuickAnalysis());
  EXPECT_EQ(worker.GetOptions().WarnReportSections, 0x1234);
  EXPECT_EQ(lvx::OptionText(worker.GetOptions().SuppressedLineMarker), "BRVOFF");

  TKorvaneWorker empty(options, {}, TCompilerVersion::D7, nullptr, nullptr, nullptr, false);
  EXPECT_EQ(empty.GetConfiguration(), "");
  EXPECT_EQ(empty.GetPath(), "");
  EXPECT_EQ(empty.GetOnlyReportedPath(), "");
}

TEST(KorvaneWorkerTest, ThreadPriorityFromTheOptions) {
  using P = TThreadPriority;
  const P expected[] = {P::tpLowest, P::tpLower, P::tpNormal, P::tpHigher, P::tpHighest};
  lvx::TLvxAnalyzerOptions options{};
  for (int value = 0; value < 256; ++value) {
    // Writes the raw byte, so that all 256 values are tried, also those that name no priority.
    std::memset(&options.ThreadPriority, value, 1);
    TKorvaneWorker worker(options, {}, TCompilerVersion::D7, nullptr, nullptr, nullptr, false);
    // 0 gives tpLowest and 4 gives tpHighest; 5 to 255 fall back to tpNormal. Testing value < 5
    // first also keeps the index within the five entries.
    EXPECT_EQ(worker.GetPriority(), value < 5 ? expected[value] : P::tpNormal) << value;
  }
}

TEST(ProjectAnalyzerTest, FullParseOnlyForAWholeProjectRun) {
  struct TCase {
    bool Quick;
    const char* Only;
    bool FullParse;
  };
  const TCase cases[] = {{false, "", true}, {true, "", false}, {false, "/src/U.pas", false}};
  lvx::TLvxAnalyzerOptions options{};
  for (const TCase& c : cases) {
    TLineCollector lines;
    lines.FreeString = &FreeLine;
    TDelphiProjectAnalyzer analyzer;
    std::string config;
    analyzer.AnalyzeProject(options, lines.Callback(), TCompilerVersion::D12Win32, config,
                            "/nowhere/P.dpr", c.Only, c.Quick);
    // Can be checked although the run stops at a missing file, because the choice is made before
    // that point.
    EXPECT_EQ(analyzer.GetFullParse(), c.FullParse);
    // A module run parses the reported file in the place of the project.
    const std::string parsed = *c.Only != 0 ? c.Only : "/nowhere/P.dpr";
    EXPECT_EQ(lines.Lines, (std::vector<std::string>{"Cannot find " + parsed, "#"}));
  }
}

TEST(ProjectAnalyzerTest, CancelledRunRaisesWhileReportingItsFailure) {
  TempDir dir;
  WriteBytes(dir / "P.dpr", "program P;\nbegin\nend.\n");
  TLineCollector lines;
  lines.FreeString = &FreeLine;
  TDelphiProjectAnalyzer analyzer;
  analyzer.SetCancelled(false);  // any value written requests the stop
  EXPECT_TRUE(analyzer.GetCancelled());
  std::string config;
  lvx::TLvxAnalyzerOptions options{};
  EXPECT_THROW(analyzer.AnalyzeProject(options, lines.Callback(), TCompilerVersion::D12Win32,
                                       config, dir / "P.dpr", "", false),
               ECancelled);
  // The real analyzer only throws and sends nothing; the stop line for a cancelled run appears
  // when the exception passes through RunAnalyze.
  EXPECT_TRUE(lines.Lines.empty());
}

TEST(AppInfoTest, VersionText) {
  // Each argument holds two 16-bit numbers, the high half first: 0x00020003 gives 2.3 and
  // 0x00040005 gives 4.5. The next case shows that a half of 0xFFFF reads as 65535, not as a
  // negative number.
  EXPECT_EQ(FormatModuleVersion(0x00020003, 0x00040005), "2.3.4.5");
  EXPECT_EQ(FormatModuleVersion(0xFFFF0000, 0x0000FFFF), "65535.0.0.65535");
  const std::string version = GetModuleVersionText();
  EXPECT_TRUE(std::regex_match(version, std::regex(R"(\d+\.\d+\.\d+\.\d+)"))) << version;
  EXPECT_TRUE(version.starts_with(KORVANE_VERSION)) << version;
}

}  // namespace
}  // namespace korvane::testing
