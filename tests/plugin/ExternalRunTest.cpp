// The plug-in's side of a runner run, with the test playing the runner:
// it writes into the run's data block itself while a stand-in program
// holds the runner's place.
#include "plugin/ExternalRun.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "core/PlatformTestSupport.h"
#include "core/ProcessTestSupport.h"
#include "engine/core/Utf16.h"
#include "engine/core/platform/SystemError.h"

namespace lintrove {
namespace {

using korvane::testing::GoneForGood;
using korvane::testing::TempDir;

// The block names begin with a slash, so they join straight onto the directory where Linux shows
// POSIX shared memory as files. An empty name would test the directory itself and give true, so
// the tests copy the names while the run is still open.
bool Exists(const std::string& Name) { return std::filesystem::exists("/dev/shm" + Name); }

// The process started here never touches the shared memory. Each line, count and broken count in
// the ring is therefore put there by the test, and each change to ReadCount or CancelByte comes
// from the run under test.
class ExternalRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Sleeper = Dir / "sleeper";
    // With exec the shell turns into sleep and keeps its process id, so a signal sent to the
    // runner's id hits the sleeping program itself and leaves no child behind. The 30 seconds
    // bound how long a forgotten one can live.
    korvane::testing::WriteBytes(Sleeper, "#!/bin/sh\nexec sleep 30\n");
    ::chmod(Sleeper.c_str(), 0700);
    lvx::FillRunnerParams(Params, 107, "Debug", "", lvx::TLvxAnalyzerOptions{}, "/p/A.dpr",
                          false);
  }

  // The run's data block as the runner maps it.
  lvx::TLvxRunnerData* RunnerSide(const TExternalRun& Run) {
    // Opens the block by name, so this must be called while the run is open. The fixture keeps the
    // mapping, which is why the first test can still read ReadCount and CancelByte after the name
    // has been unlinked.
    Mapped = korvane::TSharedMemory::OpenExisting(Run.DataBlockName(), lvx::DataBlockSize);
    return static_cast<lvx::TLvxRunnerData*>(Mapped.Data());
  }
  // Appends one line in the runner's role. The text goes into the slot before the count is raised,
  // because the count tells the reader that the slot is ready; the other way round, a half-written
  // line could be taken. Room is not checked here, so a caller that may fill the ring has to ask
  // HasRoom first.
  static void Write(lvx::TLvxRunnerData* Data, std::u16string_view Line) {
    const std::uint32_t n = lvx::LoadCount(Data->WriteCount);
    lvx::StoreSlotText(Data->Ring[lvx::GetSlotIndex(n)], Line);
    lvx::StoreCount(Data->WriteCount, n + 1);
  }

  TempDir Dir;
  std::string Sleeper;
  lvx::TLvxRunnerParams Params;
  korvane::TSharedMemory Mapped;
};

TEST_F(ExternalRunTest, ARunHandsOnItsLinesInOrderUntilTheHandlerEndsIt) {
  TExternalRun run;
  ASSERT_TRUE(run.Start(Sleeper, Params));
  const int pid = run.RunnerProcessId();
  const std::string data = run.DataBlockName(), params = run.ParamsBlockName();
  // The parameter block holds the record.
  korvane::TSharedMemory paramsBlock =
      korvane::TSharedMemory::OpenExisting(params, lvx::ParamsBlockSize);
  // Compares the whole record byte for byte, padding included.
  EXPECT_EQ(std::memcmp(paramsBlock.Data(), &Params, sizeof Params), 0);

  lvx::TLvxRunnerData* ring = RunnerSide(run);
  EXPECT_EQ(ring->CancelByte, 0);
  std::vector<std::string> lines;
  // The handler releases the run from inside Poll, so Poll has to notice after a line that the run
  // is gone and must not go on to the next slot.
  auto handle = [&](std::string_view Line) {
    lines.emplace_back(Line);
    if (Line.starts_with("#")) run.Release();
  };
  EXPECT_FALSE(run.Poll(handle));
  EXPECT_TRUE(lines.empty());
  Write(ring, u"Parsing unit interface:  Stock");
  Write(ring, u"@1;;/p/A.pas;WARN1;T\u00e4tigkeit;3;4");
  EXPECT_FALSE(run.Poll(handle));
  // Both lines are counted as read, which gives their slots back to the writer.
  EXPECT_EQ(lvx::LoadCount(ring->ReadCount), 2u);
  // A slot without its NUL is read to the slot's end.
  std::fill(std::begin(ring->Ring[2]), std::end(ring->Ring[2]), u'z');
  // Slot 2 was filled without Write, so its count is raised by hand from 2 to 3; the next Write
  // then lands at count 3.
  lvx::StoreCount(ring->WriteCount, 3);
  Write(ring, u"#2");
  Write(ring, u"not read: the run has ended");
  EXPECT_FALSE(run.Poll(handle));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Parsing unit interface:  Stock");
  EXPECT_EQ(lines[1], "@1;;/p/A.pas;WARN1;T\u00e4tigkeit;3;4");
  EXPECT_EQ(lines[2], std::string(lvx::LvxSlotSize, 'z'));
  EXPECT_EQ(lines[3], "#2");
  // WriteCount stands at 5 by now and ReadCount at 4: the line that ended the run is counted as
  // read, the one behind it is not.
  EXPECT_EQ(lvx::LoadCount(ring->ReadCount), 4u);

  // Released: blocks unlinked, the runner asked to stop and let go.
  EXPECT_FALSE(run.IsOpen());
  EXPECT_EQ(run.DataBlock(), nullptr);
  EXPECT_FALSE(Exists(data));
  EXPECT_FALSE(Exists(params));
  EXPECT_EQ(ring->CancelByte, 1);
  // Signal 0 delivers nothing and only asks whether the process exists.
  EXPECT_EQ(::kill(pid, 0), 0) << "the runner was killed";
  EXPECT_FALSE(run.Poll(handle));
  EXPECT_EQ(lines.size(), 4u);
  ::kill(pid, SIGKILL);
  EXPECT_TRUE(GoneForGood(pid));
}

TEST_F(ExternalRunTest, ARunStartsOnlyWhenThePreviousOneHasEnded) {
  TExternalRun run;
  ASSERT_TRUE(run.Start(Sleeper, Params));
  const std::string first = run.DataBlockName();
  const int pid = run.RunnerProcessId();
  // The refused start must leave the open run as it was, so its block name and process id are
  // compared afterwards.
  EXPECT_THROW(run.Start(Sleeper, Params), std::logic_error);
  EXPECT_EQ(run.DataBlockName(), first);
  EXPECT_EQ(run.RunnerProcessId(), pid);
  run.Terminate();
  EXPECT_TRUE(GoneForGood(pid));
  EXPECT_FALSE(Exists(first));
  ASSERT_TRUE(run.Start(Sleeper, Params));
  // The second run gets a block name of its own, even though the first block is already gone.
  EXPECT_NE(run.DataBlockName(), first);
  const int second = run.RunnerProcessId();
  run.Terminate();
  EXPECT_TRUE(GoneForGood(second));
}

TEST_F(ExternalRunTest, ARunnerThatCannotStartLeavesNothingOpen) {
  TExternalRun run;
  EXPECT_FALSE(run.Start(Dir / "LvxRunner64", Params));
  EXPECT_EQ(run.StartError(), "No such file or directory");
  EXPECT_FALSE(run.IsOpen());
  EXPECT_EQ(run.DataBlockName(), "");
  // The dots on both sides keep the match exact: process 123 looks for ".123.", which is not found
  // in a name holding ".1234.". Blocks of other test processes running at the same time do not
  // disturb the check.
  const std::string mark = "." + std::to_string(::getpid()) + ".";
  for (const auto& e : std::filesystem::directory_iterator("/dev/shm"))
    EXPECT_EQ(e.path().filename().string().find(mark), std::string::npos) << e.path();
}

TEST_F(ExternalRunTest, ABlockThatCannotBeCreatedRaisesTheSystemsError) {
  // Files may grow to 1 MB only: the data block cannot get its size.
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  // Only the soft limit is lowered. The hard limit stays, so the old value can be put back without
  // special rights.
  small.rlim_cur = 1 << 20;
  struct sigaction ignore {}, oldAction {};
  // By default SIGXFSZ ends the process. With the signal ignored, growing a file past the limit
  // fails with EFBIG instead, which is the error the run has to pass on.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &oldAction);
  ::setrlimit(RLIMIT_FSIZE, &small);
  TExternalRun run;
  std::string message;
  int code = 0;
  // The exception is caught by hand so that its text and code can be kept while the limit and the
  // signal action are restored, before the first check runs.
  try {
    run.Start(Sleeper, Params);
  } catch (const korvane::EOSError& e) {
    message = e.what();
    code = e.ErrorCode();
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::sigaction(SIGXFSZ, &oldAction, nullptr);
  EXPECT_EQ(code, EFBIG);
  EXPECT_NE(message.find("/ValdrinLvxData."), std::string::npos) << message;
  EXPECT_NE(message.find(korvane::SysErrorMessage(EFBIG)), std::string::npos);
  EXPECT_FALSE(run.IsOpen());
  const std::string mark = "." + std::to_string(::getpid()) + ".";
  for (const auto& e : std::filesystem::directory_iterator("/dev/shm"))
    EXPECT_EQ(e.path().filename().string().find(mark), std::string::npos) << e.path();
}

TEST_F(ExternalRunTest, ARunnerThatEndsWithoutEndingTheRunIsReported) {
  struct {
    const char* Program;
    // The message names the program without its directory: "/bin/true" appears as "true".
    std::string Message;
  } cases[] = {
      {"/bin/true", "The runner true ended with exit code 0 before the analysis was complete"},
      {"/bin/false", "The runner false ended with exit code 1 before the analysis was complete"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Program);
    TExternalRun run;
    ASSERT_TRUE(run.Start(c.Program, Params));
    const int pid = run.RunnerProcessId();
    std::optional<TExternalRunEnd> end;
    // The program ends at a moment the test cannot know, so Poll is repeated until it reports the
    // end. The deadline turns a run that never reports one into a failure instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!end && std::chrono::steady_clock::now() < deadline) {
      end = run.Poll([](std::string_view) {});
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(end);
    EXPECT_EQ(end->Message, c.Message);
    EXPECT_FALSE(end->KilledAfterCancel);
    EXPECT_FALSE(run.IsOpen());
    EXPECT_TRUE(GoneForGood(pid));
  }
}

TEST_F(ExternalRunTest, LinesWrittenJustBeforeTheRunnersEndAreStillHandedOn) {
  TExternalRun run;
  ASSERT_TRUE(run.Start(Sleeper, Params));
  lvx::TLvxRunnerData* ring = RunnerSide(run);
  Write(ring, u"last words");
  ::kill(run.RunnerProcessId(), SIGKILL);
  // The runner's end is noticed at a later step than the one that takes
  // the line, or at the same: either way the line comes first.
  std::vector<std::string> lines;
  std::optional<TExternalRunEnd> end;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!end && std::chrono::steady_clock::now() < deadline) {
    // Lines are gathered over all steps, so the check below holds whichever step takes the line,
    // and it also fails if the line is handed on twice.
    end = run.Poll([&](std::string_view Line) { lines.emplace_back(Line); });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(end);
  EXPECT_EQ(lines, std::vector<std::string>{"last words"});
  EXPECT_EQ(end->Message, "The runner sleeper was ended by signal 9 (Killed) before the "
                          "analysis was complete");
}

// A runner with more lines than the ring holds waits for room and stores
// the rest as the ring empties: one step takes every one of them, not just
// a ring's worth.
TEST_F(ExternalRunTest, OneStepTakesEveryWaitingLineBeyondARingsWorth) {
  TExternalRun run;
  ASSERT_TRUE(run.Start(Sleeper, Params));
  lvx::TLvxRunnerData* ring = RunnerSide(run);
  // The lines are numbered 0 to Count - 1 and the closing "#1" follows at i == Count, so Count + 1
  // lines arrive in all. Three times the room plus 5 makes the writer run out of room several
  // times.
  constexpr std::uint32_t Count = 3 * lvx::RingRoom + 5;
  std::jthread runner([&](std::stop_token Stop) {
    for (std::uint32_t i = 0; i <= Count && !Stop.stop_requested();) {
      if (!lvx::HasRoom(lvx::LoadCount(ring->WriteCount), lvx::LoadCount(ring->ReadCount))) {
        std::this_thread::yield();
        continue;
      }
      Write(ring, i < Count ? korvane::Utf8ToUtf16("line " + std::to_string(i)) : u"#1");
      ++i;
    }
  });
  while (lvx::LoadCount(ring->WriteCount) < lvx::RingRoom) std::this_thread::yield();
  std::vector<std::string> lines;
  EXPECT_FALSE(run.Poll([&](std::string_view Line) {
    lines.emplace_back(Line);
    if (Line.starts_with("#")) run.Release();
  }));
  // Lets the writer leave its loop if Poll came back early with the ring still full; otherwise it
  // has already stored its last line.
  runner.request_stop();
  ASSERT_EQ(lines.size(), Count + 1);
  EXPECT_EQ(lines[lvx::RingRoom + 1], "line " + std::to_string(lvx::RingRoom + 1));
  EXPECT_EQ(lines.back(), "#1");
  EXPECT_FALSE(run.IsOpen());
}

TEST_F(ExternalRunTest, ARunnerThatBreaksTheRingsCountsIsStopped) {
  TExternalRun run;
  ASSERT_TRUE(run.Start(Sleeper, Params));
  const int pid = run.RunnerProcessId();
  lvx::TLvxRunnerData* ring = RunnerSide(run);
  // With ReadCount still 0, this claims one line more than there are slots, a state that a writer
  // keeping to HasRoom does not reach.
  lvx::StoreCount(ring->WriteCount, lvx::RingSlotCount + 1);
  int handled = 0;
  std::optional<TExternalRunEnd> end = run.Poll([&](std::string_view) { ++handled; });
  ASSERT_TRUE(end);
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(end->Message,
            "The runner sleeper wrote more lines than its data block holds and was stopped");
  EXPECT_TRUE(end->Process.Signalled);
  EXPECT_FALSE(run.IsOpen());
  EXPECT_TRUE(GoneForGood(pid));
}

TEST_F(ExternalRunTest, TheStopRequestSetsTheCancelByteAndTheGraceTimeEndsAMuteRunner) {
  // The grace time is given in milliseconds, while the message below states it in seconds: 2000
  // becomes 2.
  TExternalRun run(std::chrono::milliseconds(2000));
  ASSERT_TRUE(run.Start(Sleeper, Params));
  const int pid = run.RunnerProcessId();
  // This is the run's own view of the block, read here only before the polling that closes the
  // run.
  const lvx::TLvxRunnerData* ring = run.DataBlock();
  run.RequestCancel();
  EXPECT_EQ(ring->CancelByte, 1);
  std::optional<TExternalRunEnd> end;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!end && std::chrono::steady_clock::now() < deadline) {
    end = run.Poll([](std::string_view) {});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Asking again does not start the grace time again.
    if (!end) run.RequestCancel();
  }
  ASSERT_TRUE(end);
  EXPECT_TRUE(end->KilledAfterCancel);
  EXPECT_EQ(end->Message,
            "The runner sleeper did not stop within 2 seconds of the stop request and was ended");
  EXPECT_TRUE(GoneForGood(pid));
}

}  // namespace
}  // namespace lintrove
