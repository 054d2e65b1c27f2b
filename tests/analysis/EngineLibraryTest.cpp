// The engine library as its hosts use it: loaded through dlopen, driven
// through its four exports.
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/EngineTestSupport.h"
#include "core/ProcessThreads.h"
#include "engine/core/ParallelLoop.h"
#include "engine/core/platform/TextFile.h"
#include "shared/ReportGlobals.h"

namespace korvane::testing {
namespace {

// Passed as the raw byte of the compiler code, inside the accepted range 0 to 117. The crash
// report test expects "Delphi 12 (Win32)" for it, so another code here needs another text there.
constexpr std::uint8_t kD12Win32 = 107;
// A stop line has the form "@0;;;;message;0;0" and takes the place of the "#" end line; a stopped
// run does not send both.
constexpr const char* kStopAfterCancel = "@0;;;;Cancelled by user;0;0";

// A run that parsed the one-module program Module and completed: its
// caption, the parsing header and the end line with no findings, nothing
// else.
void ExpectCompletedRun(const std::vector<std::string>& Lines, std::string_view Module) {
  // A failed ASSERT leaves only this helper, not the calling test; it keeps the indexes below
  // within the list.
  ASSERT_EQ(Lines.size(), 3u) << ::testing::PrintToString(Lines);
  EXPECT_EQ(Lines[0], "Parsing main module:  " + std::string(Module));
  // Only the fixed parts of the header are compared, so the figures around them may differ between
  // runs.
  EXPECT_TRUE(Lines[1].starts_with("===Parsed ")) << Lines[1];
  EXPECT_NE(Lines[1].find(" lines in "), std::string::npos) << Lines[1];
  // "#0" is a completed run without findings; a bare "#" is the end of a run whose main file was
  // not found.
  EXPECT_EQ(Lines[2], "#0");
}

// Each test gets its own folder with a small program that parses and the path of one that does not
// exist. A run is synchronous: the collector holds its lines when Analyze returns. Tests that
// disturb a run end with ExpectNextRunStarts, because a busy flag or cancel request left behind
// would only show in the following run.
class EngineLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test calls exports of a
    // library that did not load.
    ASSERT_TRUE(Engine().Loaded()) << Engine().Error();
    FProject = FDir / "Hello.dpr";
    WriteBytes(FProject, "program Hello;\nbegin\nend.\n");
    // Only the path is composed, nothing is written there: a run on it is short, the "Cannot find"
    // message and then the end line.
    FMissing = FDir / "Missing.dpr";
  }

  // The engine allocates the lines it sends, so they must go back through FreeString of the same
  // library; a collector for another copy needs that copy's function.
  TLineCollector Collector() {
    TLineCollector c;
    c.FreeString = Engine().FreeString;
    return c;
  }

  // Runs Analyze with a zeroed options record.
  void Run(TLineCollector& C, const std::string& Path, std::uint8_t Compiler = kD12Win32,
           const char16_t* Configuration = u"Debug") {
    const lvx::TParserCallback cb = C.Callback();
    const std::u16string path = Utf8ToUtf16(Path);
    Engine().Analyze(&FOptions, &cb, Compiler, Configuration, path.c_str(), nullptr, 0);
  }

  // A normal run afterwards shows that the busy flag was cleared.
  void ExpectNextRunStarts() {
    TLineCollector next = Collector();
    Run(next, FProject);
    ExpectCompletedRun(next.Lines, "Hello");
  }

  // The braces zero the whole record. The fixture object is new for each test, so a test may
  // replace the options without changing them for the next one.
  lvx::TLvxAnalyzerOptions FOptions{};
  TempDir FDir;
  std::string FProject;
  std::string FMissing;
};

TEST_F(EngineLibraryTest, ExportsOnlyTheFourEntries) {
  // The run control of the library is not reachable from outside.
  EXPECT_EQ(Engine().Symbol("_ZN7korvane11KorvaneBusyE"), nullptr);
  // A symbol lookup works on the mangled spelling, so a rename in the engine needs the same change
  // in these strings; otherwise the lookup finds nothing whatever is exported.
  EXPECT_EQ(Engine().Symbol("_ZN7korvane21CreateProjectAnalyzerEv"), nullptr);
}

TEST_F(EngineLibraryTest, CompletedRunEndsWithTheCount) {
  // A record of zero bytes is valid input.
  TLineCollector c = Collector();
  Run(c, FProject);
  ExpectCompletedRun(c.Lines, "Hello");
}

TEST_F(EngineLibraryTest, MissingMainFileGivesMessageAndBareEndLine) {
  TLineCollector c = Collector();
  Run(c, FMissing);
  EXPECT_EQ(c.Lines, (std::vector<std::string>{"Cannot find " + FMissing, "#"}));
}

TEST_F(EngineLibraryTest, NilTextsAreEmpty) {
  TLineCollector c = Collector();
  Run(c, FProject, kD12Win32, nullptr);
  ExpectCompletedRun(c.Lines, "Hello");

  TLineCollector noPath = Collector();
  const lvx::TParserCallback cb = noPath.Callback();
  // Run takes the path as a std::string and cannot pass nil, hence the direct call. The nil path
  // appears as empty text after "Cannot find ".
  Engine().Analyze(&FOptions, &cb, kD12Win32, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(noPath.Lines, (std::vector<std::string>{"Cannot find ", "#"}));
}

TEST_F(EngineLibraryTest, LinesAreNulTerminatedUtf16) {
  // The literal is split before the "e" because a hex escape takes every hex digit that follows,
  // and "e" is one.
  const std::string path = FDir / "Gr\xC3\xBC\xC3\x9F" "e\xF0\x9F\x98\x80.dpr";  // Grüße😀
  std::vector<std::u16string> raw;
  // The callback is a plain function pointer with a data pointer, so the function cannot capture
  // the vector; it gets it back through Data.
  struct TRaw {
    static void LVX_STDCALL Receive(void* Data, char16_t* Line) {
      // emplace_back copies the text up to its NUL, which has to happen before the next line
      // releases the buffer.
      static_cast<std::vector<std::u16string>*>(Data)->emplace_back(Line);
      Engine().FreeString(Line);
    }
  };
  const lvx::TParserCallback cb{&TRaw::Receive, &raw};
  const std::u16string wide = Utf8ToUtf16(path);
  Engine().Analyze(&FOptions, &cb, kD12Win32, nullptr, wide.c_str(), nullptr, 0);
  ASSERT_EQ(raw.size(), 2u);
  EXPECT_EQ(raw[0], u"Cannot find " + wide);
  // "Cannot find " has 12 characters; the path is counted in UTF-16 units, not in UTF-8 bytes.
  EXPECT_EQ(raw[0].size(), 12 + Utf16Length(path));  // the surrogate pair counts twice
  EXPECT_EQ(raw[1], u"#");
}

TEST_F(EngineLibraryTest, SecondAnalyzeDuringARunGetsBusy) {
  TLineCollector inner = Collector();
  TLineCollector outer = Collector();
  outer.OnLine = [&](const std::string&) {
    // The line is already stored when OnLine is called, so a size of 1 means the first line. The
    // condition starts the inner run once, while the outer one is still inside its callback.
    if (outer.Lines.size() == 1) Run(inner, FProject);
  };
  Run(outer, FMissing);
  EXPECT_EQ(inner.Lines, std::vector<std::string>{"Busy"});
  // The outer run goes on undisturbed.
  EXPECT_EQ(outer.Lines, (std::vector<std::string>{"Cannot find " + FMissing, "#"}));
  ExpectNextRunStarts();
}

TEST_F(EngineLibraryTest, SecondAnalyzeFromAnotherThreadGetsBusy) {
  TLineCollector inner = Collector();
  TLineCollector outer = Collector();
  outer.OnLine = [&](const std::string&) {
    // The join holds the outer run in its callback until the second call has returned. Busy must
    // therefore be answered at once: a call that waited for the running one would deadlock here.
    if (outer.Lines.size() == 1) std::thread([&] { Run(inner, FProject); }).join();
  };
  Run(outer, FMissing);
  EXPECT_EQ(inner.Lines, std::vector<std::string>{"Busy"});
  EXPECT_EQ(outer.Lines.back(), "#");
  ExpectNextRunStarts();
}

TEST_F(EngineLibraryTest, CancelInsideTheCallbackEndsTheRunWithTheStopLine) {
  // Earlier tests may have left reports, so the count is compared with the one before the run, not
  // with zero.
  const std::size_t reportsBefore = CrashReports().size();
  TLineCollector c = Collector();
  c.OnLine = [&](const std::string&) {
    // The request is made during the first line and takes effect before the end line: the stop
    // line comes where "#" would have been.
    if (c.Lines.size() == 1) Engine().Cancel();
  };
  Run(c, FMissing);
  EXPECT_EQ(c.Lines, (std::vector<std::string>{"Cannot find " + FMissing, kStopAfterCancel}));
  // Stopping a run is no failure: no crash report.
  EXPECT_EQ(CrashReports().size(), reportsBefore);
  // The cancel request belonged to that run only.
  ExpectNextRunStarts();
}

TEST_F(EngineLibraryTest, CancelFromAnotherThread) {
  TLineCollector c = Collector();
  c.OnLine = [&](const std::string&) {
    if (c.Lines.size() == 1) std::thread([] { Engine().Cancel(); }).join();
  };
  Run(c, FMissing);
  EXPECT_EQ(c.Lines, (std::vector<std::string>{"Cannot find " + FMissing, kStopAfterCancel}));
  ExpectNextRunStarts();
}

TEST_F(EngineLibraryTest, CancelBetweenRunsChangesNothing) {
  // With no run in progress there is nothing to cancel, and the request must not be kept for the
  // run that follows.
  Engine().Cancel();
  ExpectNextRunStarts();
}

TEST_F(EngineLibraryTest, ExceptionEscapingTheAnalyzerGivesOneStopLineAndACrashReport) {
  const std::size_t reportsBefore = CrashReports().size();
  TLineCollector c = Collector();
  // The host's callback fails on the first line of the run (a progress
  // caption sent from inside the parser) and again on the failure message
  // that the analyzer sends for it; that second failure escapes.
  c.OnLine = [&](const std::string&) {
    if (c.Lines.size() <= 2) throw std::runtime_error("Host callback failed");
  };
  Run(c, FProject);
  EXPECT_EQ(c.Lines, (std::vector<std::string>{"Parsing main module:  Hello",
                                               "Host callback failed",
                                               "@0;;;;Host callback failed;0;0"}));
  const std::vector<std::string> reports = CrashReports();
  ASSERT_EQ(reports.size(), reportsBefore + 1);
  bool found = false;
  // All reports are searched for the message, so the test does not depend on the order in which
  // they are listed.
  for (const std::string& file : reports) {
    const std::string text = ReadBytes(file);
    if (text.find("Exception: Host callback failed for Delphi 12 (Win32) in ") !=
        std::string::npos) {
      found = true;
      EXPECT_TRUE(text.starts_with("=========================\r\n"));
      EXPECT_TRUE(text.ends_with("=========================\r\n"));
    }
  }
  EXPECT_TRUE(found);
  ExpectNextRunStarts();
}

TEST_F(EngineLibraryTest, CallbackFailingOnEveryLineStillEndsTheRun) {
  TLineCollector c = Collector();
  // Here even the delivery of the stop line fails. The call must still return and clear the busy
  // flag, and the stop line is still the last one sent.
  c.OnLine = [](const std::string&) { throw std::runtime_error("Always failing"); };
  Run(c, FProject);
  EXPECT_EQ(c.Lines.back(), "@0;;;;Always failing;0;0");
  ExpectNextRunStarts();
}

TEST_F(EngineLibraryTest, CompilerCodeAboveTheEnumerationIsRefused) {
  // 118 is the first code above the range and 255 the largest a byte can hold. The refusal is the
  // only line: no caption and no end line.
  for (int code : {118, 200, 255}) {
    SCOPED_TRACE(code);
    TLineCollector c = Collector();
    Run(c, FProject, static_cast<std::uint8_t>(code));
    EXPECT_EQ(c.Lines, std::vector<std::string>{"@0;;;;Unknown compiler code " +
                                                std::to_string(code) +
                                                " (the engine knows 0 to 117);0;0"});
    ExpectNextRunStarts();
  }
  // Both ends of the range are accepted and give a normal run.
  for (int code : {0, 117}) {
    TLineCollector c = Collector();
    SCOPED_TRACE(code);
    Run(c, FProject, static_cast<std::uint8_t>(code));
    ExpectCompletedRun(c.Lines, "Hello");
  }
}

TEST_F(EngineLibraryTest, MissingOptionsRecordIsRefused) {
  TLineCollector c = Collector();
  const lvx::TParserCallback cb = c.Callback();
  const std::u16string path = Utf8ToUtf16(FProject);
  Engine().Analyze(nullptr, &cb, kD12Win32, nullptr, path.c_str(), nullptr, 0);
  EXPECT_EQ(c.Lines, std::vector<std::string>{"@0;;;;No options record was passed to Analyze;0;0"});
  ExpectNextRunStarts();
}

TEST_F(EngineLibraryTest, MissingCallbackRunsNothing) {
  const std::u16string path = Utf8ToUtf16(FProject);
  Engine().Analyze(&FOptions, nullptr, kD12Win32, nullptr, path.c_str(), nullptr, 0);
  // A record without a function counts as no callback, like a nil record. Neither call has a way
  // to report anything, so the run afterwards is what shows that they returned and left the engine
  // free.
  const lvx::TParserCallback noCode{nullptr, nullptr};
  Engine().Analyze(&FOptions, &noCode, kD12Win32, nullptr, path.c_str(), nullptr, 0);
  ExpectNextRunStarts();
}

TEST_F(EngineLibraryTest, AnalyzeAnsiTakesUtf8Paths) {
  const std::string project = FDir / "Caf\xC3\xA9.dpr";  // Café
  WriteBytes(project, "program Cafe;\nbegin\nend.\n");
  TLineCollector c = Collector();
  const lvx::TParserCallback cb = c.Callback();
  Engine().AnalyzeAnsi(&FOptions, &cb, kD12Win32, project.c_str(), nullptr, 0);
  // The program header says Cafe, the expected caption Café: the caption takes the module name
  // from the file name.
  ExpectCompletedRun(c.Lines, "Caf\xC3\xA9");

  const std::string missing = FDir / "Gr\xC3\xBC\xC3\x9F" "e.dpr";
  TLineCollector m = Collector();
  const lvx::TParserCallback mcb = m.Callback();
  Engine().AnalyzeAnsi(&FOptions, &mcb, kD12Win32, missing.c_str(), "", 1);
  EXPECT_EQ(m.Lines, (std::vector<std::string>{"Cannot find " + missing, "#"}));
}

TEST_F(EngineLibraryTest, AnalyzeAnsiReadsOtherBytesAsWindows1252) {
  // A lone E9 byte before "." is not valid UTF-8. As Windows-1252 it is "é", which the message
  // gives back as the UTF-8 bytes C3 A9. The file need not exist, since the message already shows
  // how the path was read.
  const std::string bytes = FDir / "Caf\xE9.dpr";  // not UTF-8
  TLineCollector c = Collector();
  const lvx::TParserCallback cb = c.Callback();
  Engine().AnalyzeAnsi(&FOptions, &cb, kD12Win32, bytes.c_str(), nullptr, 0);
  EXPECT_EQ(c.Lines,
            (std::vector<std::string>{"Cannot find " + (FDir / "Caf\xC3\xA9.dpr"), "#"}));
}

TEST_F(EngineLibraryTest, AnalyzeAnsiAnswersBusyDuringARun) {
  TLineCollector inner = Collector();
  TLineCollector outer = Collector();
  outer.OnLine = [&](const std::string&) {
    if (outer.Lines.size() != 1) return;
    const lvx::TParserCallback cb = inner.Callback();
    // Both entries share one busy state: a run started through Analyze also refuses AnalyzeAnsi.
    Engine().AnalyzeAnsi(&FOptions, &cb, kD12Win32, FProject.c_str(), nullptr, 0);
  };
  Run(outer, FMissing);
  EXPECT_EQ(inner.Lines, std::vector<std::string>{"Busy"});
}

// A project of several units, with every check selected, runs its loops and
// reads units ahead on threads of the engine's; none of them outlives the
// call, however often the host runs.
TEST_F(EngineLibraryTest, NoThreadOfARunOutlivesItsCall) {
  std::string uses;
  for (int U = 1; U <= 12; ++U) {
    const std::string name = "Unit" + std::to_string(U);
    uses += (uses.empty() ? "" : ", ") + name;
    std::string text = "unit " + name + ";\ninterface\nfunction F" + std::to_string(U) +
                       "(A: Integer): Integer;\nimplementation\n";
    // Each unit uses the one before it, Unit12 down to Unit1, which uses none, so the units form a
    // chain without a cycle.
    if (U > 1) text += "uses Unit" + std::to_string(U - 1) + ";\n";
    text += "function F" + std::to_string(U) +
            "(A: Integer): Integer;\nvar I, J: Integer;\nbegin\n  J := 0;\n"
            "  for I := 0 to A do\n    if (A + 1) * 2 > I then J := J + (A + 1) * 2;\n"
            "  Result := J;\nend;\nend.\n";
    WriteBytes(FDir / (name + ".pas"), text);
  }
  const std::string project = FDir / "Many.dpr";
  WriteBytes(project, "program Many;\nuses " + uses + ";\nbegin\n  F12(3);\nend.\n");
  FOptions = lvx::AllChecksOptions();

  const std::size_t before = ThreadCount();
  std::size_t most = 0;
  // A second round shows threads that pile up from run to run; the count before the first is the
  // measure for both.
  for (int Round = 0; Round < 2; ++Round) {
    TLineCollector c = Collector();
    // Threads are counted while lines arrive, since after the call they must be gone again.
    c.OnLine = [&](const std::string&) { most = std::max(most, ThreadCount()); };
    Run(c, project);
    ASSERT_FALSE(c.Lines.empty());
    // A bare "#" would mean that no count was given, so something must follow it.
    EXPECT_TRUE(c.Lines.back().starts_with("#") && c.Lines.back() != "#") << c.Lines.back();
    EXPECT_EQ(ThreadCount(), before) << "after run " << Round + 1;
  }
  // The engine did run threads of its own (where the process may use more
  // than one processor), so the count above says something.
  if (UsableProcessors() > 1) {
    EXPECT_GT(most, before);
  }
}

// A fresh copy of the library, loaded under another name, has never run.
TEST(EngineLibraryFreshTest, FreeStringAndCancelBeforeTheFirstRunDoNothing) {
  TestAppDataRoot();
  TempDir dir;
  const std::string copy = dir / "Valdrin.Korvane64.copy.so";
  // Loading the same file again would give the library already in the process with its used state;
  // a copied file is loaded as a library of its own.
  std::filesystem::copy_file(KORVANE_ENGINE_LIBRARY, copy);
  // Declared after the folder and so destroyed before it: the library object is gone when the
  // folder with its file is cleaned up.
  TEngineLibrary fresh(copy);
  ASSERT_TRUE(fresh.Loaded()) << fresh.Error();

  char16_t notALine[] = u"not allocated by the engine";
  fresh.FreeString(notALine);  // would be an invalid release if it acted
  fresh.FreeString(nullptr);
  fresh.Cancel();

  lvx::TLvxAnalyzerOptions options{};
  const std::string project = dir / "P.dpr";
  WriteBytes(project, "program P;\nbegin\nend.\n");
  TLineCollector c;
  // The lines come from the copy, so the copy's FreeString has to release them, not that of
  // Engine().
  c.FreeString = fresh.FreeString;
  const lvx::TParserCallback cb = c.Callback();
  const std::u16string path = Utf8ToUtf16(project);
  fresh.Analyze(&options, &cb, kD12Win32, nullptr, path.c_str(), nullptr, 0);
  // The complete run also shows that the early Cancel was not carried over into the first run.
  ExpectCompletedRun(c.Lines, "P");
}

}  // namespace
}  // namespace korvane::testing
