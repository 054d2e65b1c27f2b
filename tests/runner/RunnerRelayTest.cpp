// The runner between the plug-in's side of a run and a stand-in engine:
// order and completeness of the lines under back-pressure, failures, the
// stop request, runners that end or are ended, over-long lines, the
// parameters passed on.
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/Utf16.h"
#include "runner/RunnerTestSupport.h"
#include "shared/FindingLine.h"

namespace lintrove::testing {
namespace {

class RunnerRelayTest : public RunnerTest {
 protected:
  static void SetUpTestSuite() { Folder = new TRunnerFolder(TEngineCopy::Standin); }
  static void TearDownTestSuite() {
    delete Folder;
    Folder = nullptr;
  }
  static TRunnerFolder* Folder;
};

TRunnerFolder* RunnerRelayTest::Folder = nullptr;

TEST_F(RunnerRelayTest, AFloodWaitingForTheReaderArrivesWholeAndInOrder) {
  // The guard has to live as long as the run: it is declared before the run and so is destroyed
  // after it.
  ScopedEnv mode("LVX_STANDIN_MODE", "flood");
  TExternalRun run;
  ASSERT_TRUE(run.Start(Folder->Runner(), MakeParams("/p/Flood.dpr")));
  const int pid = run.RunnerProcessId();
  // This pointer is used only while the run is open, in the wait below and in the line handler.
  // After Drive the run is closed, so the block must not be read through it.
  const lvx::TLvxRunnerData* data = run.DataBlock();

  // The reader stays away: the runner fills the ring up to its room and
  // goes no further.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Nothing calls Poll here, so the read count stays 0 and the write count alone tells how full
  // the ring is. The deadline turns a runner that never fills the ring into a failed check instead
  // of a hang.
  while (lvx::LoadCount(data->WriteCount) < lvx::RingRoom &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Reaching the limit does not prove that the runner stops there. The extra second gives it time
  // to overrun before the count is compared for equality.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(lvx::LoadCount(data->WriteCount), lvx::RingRoom);
  EXPECT_EQ(lvx::LoadCount(data->ReadCount), 0u);

  std::uint32_t mostAhead = 0;
  TDriven driven = Drive(run, true, [&](const std::string&) {
    // Both counts are unsigned 32-bit values, so their difference is the number of units still
    // unread even across a wrap: written 5 and read 0xFFFFFFFE give 7.
    mostAhead = std::max(mostAhead, lvx::LoadCount(data->WriteCount) -
                                        lvx::LoadCount(data->ReadCount));
  });
  EXPECT_FALSE(driven.TimedOut);
  EXPECT_FALSE(driven.End);
  EXPECT_LE(mostAhead, lvx::RingRoom);
  // 25000 numbered lines, 0 to 24999, and the end line "#25000".
  ASSERT_EQ(driven.Lines.size(), 25001u);
  char expected[32];
  for (int i = 0; i < 25000; ++i) {
    std::snprintf(expected, sizeof expected, "Line %05d", i);
    if (driven.Lines[i] != expected) {
      ADD_FAILURE() << "line " << i << " is " << driven.Lines[i];
      // One lost line shifts the ones behind it, so only the first mismatch is reported instead of
      // thousands.
      break;
    }
  }
  EXPECT_EQ(driven.Lines.back(), "#25000");
  EXPECT_FALSE(run.IsOpen());
  EXPECT_TRUE(GoneForGood(pid));
}

TEST_F(RunnerRelayTest, FailuresAndOverlongLinesReachThePluginAsTheEngineMeantThem) {
  struct TCase {
    const char* Mode;
    std::vector<std::string> Lines;  // empty: checked below
    int ExitCode;
  };
  // An engine that reports a failure and still sends its end line gives exit code 0. One that
  // returns without an end line gets a closing error line from the runner, and exit code 1.
  const TCase cases[] = {
      {"fail", {"Cannot find /p/Missing.dpr", "#"}, 0},
      {"noend",
       {"@0;;;;Access violation at address 0000;0;0",
        "@0;;;;The engine ended the analysis without an end line;0;0"},
       1},
      {"long", {}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mode);
    ScopedEnv mode("LVX_STANDIN_MODE", c.Mode);
    TExternalRun run;
    ASSERT_TRUE(run.Start(Folder->Runner(), MakeParams("/p/Missing.dpr")));
    // The runner's own end, after its last line, is seen too.
    TDriven driven = Drive(run, false);
    ASSERT_TRUE(driven.End);
    EXPECT_FALSE(driven.End->Process.Signalled);
    EXPECT_EQ(driven.End->Process.ExitCode, c.ExitCode);
    EXPECT_NE(driven.End->Message.find("LvxRunner64 ended with exit code " +
                                       std::to_string(c.ExitCode)),
              std::string::npos)
        << driven.End->Message;
    // An empty list marks the "long" case, whose shortened line is checked by its properties below
    // instead of by its exact text.
    if (!c.Lines.empty()) {
      EXPECT_EQ(driven.Lines, c.Lines);
      continue;
    }
    ASSERT_EQ(driven.Lines.size(), 2u);
    EXPECT_EQ(driven.Lines[1], "#1");
    // The slot limit counts UTF-16 units, so the line is converted back before it is measured:
    // U+1F600 takes four bytes in UTF-8 but two units here.
    const std::u16string line = korvane::Utf8ToUtf16(driven.Lines[0]);
    EXPECT_LE(line.size(), lvx::LvxSlotChars);
    std::optional<lvx::TFindingLine> finding = lvx::ParseFindingLine(driven.Lines[0]);
    ASSERT_TRUE(finding);
    // The fields around the title must come through whole; the shortening may cost only title
    // text.
    EXPECT_EQ(finding->Element, "TStock.Count");
    EXPECT_EQ(finding->CheckId, "CONV19");
    EXPECT_EQ(finding->Line, "123");
    EXPECT_EQ(finding->Help, "4567");
    // "T" and whole pairs: no half of a pair was left.
    EXPECT_TRUE(finding->Title.starts_with("T\U0001F600"));
    // "T" is one unit and a pair is two, so an intact title has an odd length: "T" and three pairs
    // make 7, while a leftover half would make 8.
    EXPECT_EQ(korvane::Utf16Length(finding->Title) % 2, 1u);
    // These bytes are U+FFFD in UTF-8, the usual replacement for a lone half of a pair.
    EXPECT_EQ(finding->Title.find("\xEF\xBF\xBD"), std::string::npos);
  }
}

TEST_F(RunnerRelayTest, TheRunnerGetsTheRunsParameters) {
  ScopedEnv mode("LVX_STANDIN_MODE", "echo");
  lvx::TLvxRunnerParams params = MakeParams("/p/Inventory.dpr", "Release", "/p/Stock.pas", true, 108);
  lvx::SetOptionText(params.Options.SuppressedLineMarker, "NOLINT");
  // The value needs 33 bits. Cut to 32 bits anywhere on the way it would be echoed as 591751049
  // instead of 4886718345.
  params.Options.ConvReportSections = 0x123456789;
  TExternalRun run;
  ASSERT_TRUE(run.Start(Folder->Runner(), params));
  TDriven driven = Drive(run, true);
  EXPECT_EQ(driven.Lines,
            (std::vector<std::string>{"Compiler=108", "Configuration=Release",
                                      "Project=/p/Inventory.dpr", "Only=/p/Stock.pas", "Quick=1",
                                      "Marker=NOLINT", "Conv=4886718345", "#0"}));
}

TEST_F(RunnerRelayTest, StopDuringASlowRunEndsWithTheCancellationLineAndTheRunnersExit) {
  ScopedEnv mode("LVX_STANDIN_MODE", "slow");
  const std::string marker = Folder->File("cancelled");
  // The folder is shared by the suite, so a marker left by an earlier pass would make the check
  // for the engine's Cancel succeed without a call.
  std::filesystem::remove(marker);
  ScopedEnv cancelFile("LVX_STANDIN_CANCEL_FILE", marker);
  TExternalRun run;
  ASSERT_TRUE(run.Start(Folder->Runner(), MakeParams("/p/Slow.dpr")));
  TDriven driven = Drive(run, false, [&](const std::string& Line) {
    // The request is made from inside the line handler, while Drive is still delivering lines.
    if (Line == "Slow 3") run.RequestCancel();
  });
  ASSERT_FALSE(driven.TimedOut);
  // "Slow 0" to "Slow 3" came before the request and the cancellation line follows, which makes at
  // least five. More "Slow" lines may arrive in between, so the count has no upper bound, but the
  // loop allows no gap.
  ASSERT_GE(driven.Lines.size(), 5u);
  for (std::size_t i = 0; i + 1 < driven.Lines.size(); ++i)
    EXPECT_EQ(driven.Lines[i], "Slow " + std::to_string(i));
  EXPECT_EQ(driven.Lines.back(), "@0;;;;Cancelled by user;0;0");
  EXPECT_TRUE(std::filesystem::exists(marker)) << "the engine's Cancel was not called";
  ASSERT_TRUE(driven.End);
  EXPECT_FALSE(driven.End->KilledAfterCancel);
  EXPECT_FALSE(driven.End->Process.Signalled);
  EXPECT_EQ(driven.End->Process.ExitCode, 0);
}

TEST_F(RunnerRelayTest, ARunnerThatDoesNotAnswerTheStopRequestIsKilledAfterTheGraceTime) {
  ScopedEnv mode("LVX_STANDIN_MODE", "silent");
  // A short grace time keeps the test quick; the same 300 ms must appear in the message below.
  TExternalRun run(std::chrono::milliseconds(300));
  ASSERT_TRUE(run.Start(Folder->Runner(), MakeParams("/p/Silent.dpr")));
  const int pid = run.RunnerProcessId();
  // The run must still be going before the request, or the end seen later would not be due to the
  // grace time.
  EXPECT_FALSE(run.Poll([](std::string_view) {}));
  run.RequestCancel();
  EXPECT_EQ(run.DataBlock()->CancelByte, 1);
  TDriven driven = Drive(run, true);
  EXPECT_TRUE(driven.Lines.empty());
  ASSERT_TRUE(driven.End);
  // This flag sets the driver's own kill apart from a SIGKILL sent by someone else, which the next
  // test expects to be reported with another message.
  EXPECT_TRUE(driven.End->KilledAfterCancel);
  EXPECT_TRUE(driven.End->Process.Signalled);
  EXPECT_EQ(driven.End->Process.Signal, SIGKILL);
  EXPECT_EQ(driven.End->Message,
            "The runner LvxRunner64 did not stop within 300 ms of the stop request and was "
            "ended");
  EXPECT_FALSE(run.IsOpen());
  EXPECT_TRUE(GoneForGood(pid));
}

TEST_F(RunnerRelayTest, ARunnerEndedByASignalEndsTheRunNamingTheSignal) {
  struct {
    const char* Mode;
    const char* FirstLine;
    int Signal;  // sent by the test after the first line; 0: the runner crashes itself
    int Ended;
    const char* Named;
  } cases[] = {
      {"crash", "Going down", 0, SIGSEGV, "signal 11 (Segmentation fault)"},
      {"slow", "Slow 0", SIGKILL, SIGKILL, "signal 9 (Killed)"},
      {"slow", "Slow 0", SIGTERM, SIGTERM, "signal 15 (Terminated)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Named);
    ScopedEnv mode("LVX_STANDIN_MODE", c.Mode);
    TExternalRun run;
    ASSERT_TRUE(run.Start(Folder->Runner(), MakeParams("/p/Crash.dpr")));
    const int pid = run.RunnerProcessId();
    TDriven driven = Drive(run, true, [&](const std::string& Line) {
      // Sending the signal only on the first line proves that the runner was up and relaying, and
      // sends it once. A "slow" runner may get further lines out before it dies, so only the first
      // line is compared.
      if (c.Signal != 0 && Line == c.FirstLine) ::kill(pid, c.Signal);
    });
    ASSERT_FALSE(driven.Lines.empty());
    EXPECT_EQ(driven.Lines[0], c.FirstLine);
    ASSERT_TRUE(driven.End);
    EXPECT_TRUE(driven.End->Process.Signalled);
    EXPECT_EQ(driven.End->Process.Signal, c.Ended);
    EXPECT_EQ(driven.End->Message, std::string("The runner LvxRunner64 was ended by ") + c.Named +
                                       " before the analysis was complete");
    EXPECT_TRUE(GoneForGood(pid));
  }
}

TEST_F(RunnerRelayTest, EachRunHasBlocksOfItsOwnForItsOwnerOnly) {
  ScopedEnv mode("LVX_STANDIN_MODE", "slow");
  TExternalRun first, second;
  ASSERT_TRUE(first.Start(Folder->Runner(), MakeParams("/p/A.dpr")));
  ASSERT_TRUE(second.Start(Folder->Runner(), MakeParams("/p/B.dpr")));
  // A set drops duplicates, so four names at the end prove that two runs with two blocks each
  // share none.
  std::set<std::string> names;
  for (TExternalRun* run : {&first, &second}) {
    for (const std::string& name : {run->DataBlockName(), run->ParamsBlockName()}) {
      // A shared memory name starts with a slash, which is not part of the file's name in
      // /dev/shm.
      EXPECT_TRUE(IsRunBlockName(name.substr(1))) << name;
      struct stat info {};
      ASSERT_EQ(::stat(("/dev/shm" + name).c_str(), &info), 0) << name;
      // The mask drops the file type bits; 0600 leaves reading and writing to the owner alone.
      EXPECT_EQ(info.st_mode & 0777, 0600u);
      names.insert(name);
    }
  }
  EXPECT_EQ(names.size(), 4u);
  // Both runners relay into their own rings.
  TDriven a = Drive(first, false, [&](const std::string& Line) {
    // Releasing inside the handler must stop delivery at once, so exactly three lines are expected
    // although the engine would go on.
    if (Line == "Slow 2") first.Release();
  });
  TDriven b = Drive(second, false, [&](const std::string& Line) {
    if (Line == "Slow 2") second.Release();
  });
  EXPECT_EQ(a.Lines, (std::vector<std::string>{"Slow 0", "Slow 1", "Slow 2"}));
  EXPECT_EQ(b.Lines, a.Lines);
  for (const std::string& name : names) EXPECT_FALSE(std::filesystem::exists("/dev/shm" + name));
}

TEST_F(RunnerRelayTest, TheHostLeavingMidRunEndsTheRunnerAndUnlinksTheBlocks) {
  ScopedEnv mode("LVX_STANDIN_MODE", "slow");
  int pid = 0;
  std::string data, params;
  {
    TExternalRun run;
    ASSERT_TRUE(run.Start(Folder->Runner(), MakeParams("/p/Slow.dpr")));
    pid = run.RunnerProcessId();
    data = run.DataBlockName();
    params = run.ParamsBlockName();
    Drive(run, false, [&](const std::string& Line) {
      if (Line == "Slow 1") run.Release();
    });
    // A second run while the first runner may still write has blocks of
    // its own; the driver's destructor ends it.
    ASSERT_TRUE(run.Start(Folder->Runner(), MakeParams("/p/Slow.dpr")));
    EXPECT_NE(run.DataBlockName(), data);
    EXPECT_TRUE(GoneForGood(pid)) << "a released runner did not stop at its cancel byte";
    // From here the variables describe the second run, so the checks after the scope test what the
    // destructor cleaned up.
    pid = run.RunnerProcessId();
    data = run.DataBlockName();
    params = run.ParamsBlockName();
  }
  EXPECT_TRUE(GoneForGood(pid));
  EXPECT_FALSE(std::filesystem::exists("/dev/shm" + data));
  EXPECT_FALSE(std::filesystem::exists("/dev/shm" + params));
}

TEST_F(RunnerRelayTest, APollFromInsideTheLineHandlerKeepsTheOrder) {
  ScopedEnv mode("LVX_STANDIN_MODE", "flood");
  TExternalRun run;
  ASSERT_TRUE(run.Start(Folder->Runner(), MakeParams("/p/Flood.dpr")));
  std::vector<std::string> lines;
  int depth = 0;
  // The handler passes itself to Poll, so it needs a named type; a lambda declared with auto could
  // not refer to itself.
  TExternalRun::TLineHandler handle = [&](std::string_view Line) {
    lines.emplace_back(Line);
    if (EndsTheRun(Line)) run.Release();
    // Now and then a timer tick arrives while a line is handled.
    if (lines.size() % 997 == 0 && depth < 3) {
      ++depth;
      run.Poll(handle);
      --depth;
    }
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (run.IsOpen() && std::chrono::steady_clock::now() < deadline) {
    // A reported end would mean that the runner was gone before its end line had led to the
    // release.
    ASSERT_FALSE(run.Poll(handle));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(lines.size(), 25001u);
  for (int i : {0, 996, 997, 998, 9989, 9990, 9999, 10000, 24999})
    EXPECT_EQ(lines[i], "Line " + std::string(5 - std::to_string(i).size(), '0') +
                            std::to_string(i));
  EXPECT_EQ(lines.back(), "#25000");
}

}  // namespace
}  // namespace lintrove::testing
