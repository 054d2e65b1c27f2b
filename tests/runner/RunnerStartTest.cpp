// How the runner starts and refuses to: without blocks, with blocks that
// are not the plug-in's, without its engine; and a runner whose plug-in
// has gone.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/Utf16.h"
#include "engine/core/platform/SharedMemory.h"
#include "runner/RunnerTestSupport.h"

namespace lintrove::testing {
namespace {

using korvane::TProcess;
using korvane::TProcessEnd;
using korvane::TSharedMemory;

class RunnerStartTest : public RunnerTest {};

std::optional<TProcessEnd> WaitForEnd(TProcess& Process) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::optional<TProcessEnd> end = Process.PollExit()) return end;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Process.KillAndReap();
  return std::nullopt;
}

// The runner's entries of /dev/shm that appeared meanwhile and that no
// plug-in side of a run (this test or another) made. Entries of other
// programs (other test processes run beside this one) are not the runner's.
std::vector<std::string> StrayEntries(const std::set<std::string>& Before) {
  std::vector<std::string> stray;
  for (const std::string& name : SharedMemoryEntries())
    if (name.starts_with("ValdrinLvx") && !Before.contains(name) && !IsRunBlockName(name))
      stray.push_back(name);
  return stray;
}

TEST_F(RunnerStartTest, ARunnerWithoutTheBlocksOfAPluginRunRefusesAndCreatesNothing) {
  TRunnerFolder folder(TEngineCopy::Standin);
  ScopedEnv noData(lvx::DataBlockVariable, std::nullopt);
  ScopedEnv noParams(lvx::ParamsBlockVariable, std::nullopt);
  ScopedEnv mode("LVX_STANDIN_MODE", "echo");
  TSharedMemory small = TSharedMemory::CreateNew(
      korvane::UniqueSharedMemoryName(lvx::DataBlockBaseName), 1000);
  TSharedMemory foreign = TSharedMemory::CreateNew(
      korvane::UniqueSharedMemoryName(lvx::DataBlockBaseName), lvx::DataBlockSize);
  const bool root = ::geteuid() == 0;
  if (root) ::chown(("/dev/shm" + foreign.Name()).c_str(), 65534, 65534);
  TUnlinkAtEnd unlink{{small.Name(), foreign.Name()}};
  const std::string missing = korvane::UniqueSharedMemoryName(lvx::DataBlockBaseName);
  struct {
    const char* Name;
    korvane::TEnvironmentAdditions Environment;
    std::string Message;
  } cases[] = {
      {"started by hand",
       {},
       "Message: LvxRunner64 runs one analysis for the Lintrove plug-in, which starts it; it "
       "does not run on its own (LVX_DATA_BLOCK is not set)\n"},
      {"no such block",
       {{lvx::DataBlockVariable, missing}},
       "Message: Cannot open the shared-memory block " + missing +
           ": No such file or directory (system error 2)\n"},
      {"a block of another size",
       {{lvx::DataBlockVariable, small.Name()}},
       "Message: The shared-memory block " + small.Name() +
           " has 1000 bytes, not 5140012: Invalid argument (system error 22)\n"},
      {"a block of another user",
       {{lvx::DataBlockVariable, foreign.Name()}},
       root ? "Message: The shared-memory block " + foreign.Name() +
                  " belongs to another user: Operation not permitted (system error 1)\n"
            : ""},
  };
  for (const auto& c : cases) {
    if (c.Message.empty()) continue;
    SCOPED_TRACE(c.Name);
    const std::set<std::string> before = SharedMemoryEntries();
    ::testing::internal::CaptureStderr();
    TProcess runner;
    ASSERT_EQ(runner.Start(folder.Runner(), c.Environment), 0);
    std::optional<TProcessEnd> end = WaitForEnd(runner);
    const std::string shown = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(end);
    EXPECT_FALSE(end->Signalled);
    EXPECT_EQ(end->ExitCode, 2);
    EXPECT_EQ(shown, c.Message);
    EXPECT_EQ(StrayEntries(before), std::vector<std::string>{});
  }
}

TEST_F(RunnerStartTest, AMissingParameterBlockIsNotCreatedButReportedInTheRing) {
  TRunnerFolder folder(TEngineCopy::Standin);
  ScopedEnv mode("LVX_STANDIN_MODE", "echo");
  ScopedEnv noParams(lvx::ParamsBlockVariable, std::nullopt);
  const std::string missing = korvane::UniqueSharedMemoryName(lvx::ParamsBlockBaseName);
  struct {
    const char* Name;
    std::optional<std::string> Params;
    std::string Line;
  } cases[] = {
      {"no name", std::nullopt, "@0;;;;LVX_PARAMS_BLOCK names no shared-memory block;0;0"},
      {"no such block", missing,
       "@0;;;;Cannot open the shared-memory block " + missing +
           ": No such file or directory (system error 2);0;0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TSharedMemory data = TSharedMemory::CreateNew(
        korvane::UniqueSharedMemoryName(lvx::DataBlockBaseName), lvx::DataBlockSize);
    TUnlinkAtEnd unlink{{data.Name()}};
    korvane::TEnvironmentAdditions environment{{lvx::DataBlockVariable, data.Name()}};
    if (c.Params) environment.emplace_back(lvx::ParamsBlockVariable, *c.Params);
    const std::set<std::string> before = SharedMemoryEntries();
    TProcess runner;
    ASSERT_EQ(runner.Start(folder.Runner(), environment), 0);
    std::optional<TProcessEnd> end = WaitForEnd(runner);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->ExitCode, 1);
    const auto* block = static_cast<const lvx::TLvxRunnerData*>(data.Data());
    EXPECT_EQ(lvx::LoadCount(block->WriteCount), 1u);
    EXPECT_EQ(korvane::Utf16ToUtf8(lvx::SlotText(block->Ring[0])), c.Line);
    EXPECT_FALSE(std::filesystem::exists("/dev/shm" + missing));
    EXPECT_EQ(StrayEntries(before), std::vector<std::string>{});
  }
}

TEST_F(RunnerStartTest, WithoutItsEngineTheRunnerSendsAnErrorLineAndFails) {
  TRunnerFolder folder(TEngineCopy::None);
  TExternalRun run;
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(run.Start(folder.Runner(), MakeParams("/p/Inventory.dpr")));
  TDriven driven = Drive(run, false);
  const std::string shown = ::testing::internal::GetCapturedStderr();
  const std::string message = "Error, could not find " + folder.EnginePath() + " (0)";
  EXPECT_EQ(driven.Lines, std::vector<std::string>{"@0;;;;" + message + ";0;0"});
  EXPECT_EQ(shown, "Message: " + message + "\n");
  ASSERT_TRUE(driven.End);
  EXPECT_EQ(driven.End->Process.ExitCode, 1);
}

TEST_F(RunnerStartTest, ARunnerWhosePluginHasGoneUnlinksTheBlocksAndEnds) {
  TRunnerFolder folder(TEngineCopy::Standin);
  ScopedEnv mode("LVX_STANDIN_MODE", "flood");
  TSharedMemory data = TSharedMemory::CreateNew(
      korvane::UniqueSharedMemoryName(lvx::DataBlockBaseName), lvx::DataBlockSize);
  TSharedMemory params = TSharedMemory::CreateNew(
      korvane::UniqueSharedMemoryName(lvx::ParamsBlockBaseName), lvx::ParamsBlockSize);
  TUnlinkAtEnd unlink{{data.Name(), params.Name()}};
  const lvx::TLvxRunnerParams record = MakeParams("/p/Flood.dpr");
  std::memcpy(params.Data(), &record, sizeof record);
  const auto* block = static_cast<const lvx::TLvxRunnerData*>(data.Data());

  // A stand-in plug-in: it starts the runner, says which process it is,
  // and leaves when told to through the fifo.
  const std::string fifo = folder.File("leave");
  const std::string pidFile = folder.File("runner.pid");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string script = folder.File("plugin");
  korvane::testing::WriteBytes(script,
                               "#!/bin/sh\n\"$LVX_TEST_RUNNER\" &\necho $! > \"$LVX_TEST_PID\"\n"
                               "read x < \"$LVX_TEST_FIFO\"\n");
  ::chmod(script.c_str(), 0700);
  // The orphaned runner becomes this process's child, to be reaped here.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  TProcess plugin;
  ASSERT_EQ(plugin.Start(script, {{lvx::DataBlockVariable, data.Name()},
                                  {lvx::ParamsBlockVariable, params.Name()},
                                  {"LVX_TEST_RUNNER", folder.Runner()},
                                  {"LVX_TEST_PID", pidFile},
                                  {"LVX_TEST_FIFO", fifo}}),
            0);
  // The ring fills up to its room while nobody reads.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (lvx::LoadCount(block->WriteCount) < lvx::RingRoom &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(lvx::LoadCount(block->WriteCount), lvx::RingRoom);
  int pid = 0;
  std::ifstream(pidFile) >> pid;
  ASSERT_GT(pid, 0);
  // The plug-in leaves.
  const int leave = ::open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(leave, 0);
  ASSERT_EQ(::write(leave, "\n", 1), 1);
  ::close(leave);
  std::optional<TProcessEnd> pluginEnd = WaitForEnd(plugin);
  ASSERT_TRUE(pluginEnd);

  int status = -1;
  while (::waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (std::chrono::steady_clock::now() >= deadline) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_FALSE(std::filesystem::exists("/dev/shm" + data.Name()));
  EXPECT_FALSE(std::filesystem::exists("/dev/shm" + params.Name()));
  // The runner waited: it wrote no line beyond its room.
  EXPECT_EQ(lvx::LoadCount(block->WriteCount), lvx::RingRoom);
}

// The runner's engine has been loaded: the runner has taken note of its
// parent by then.
bool EngineMapped(int Pid, const std::string& EnginePath) {
  std::ifstream maps("/proc/" + std::to_string(Pid) + "/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find(EnginePath) != std::string::npos;
}

// However its plug-in ends, a runner whose engine works on (silent: no
// line for a minute; slow: a line now and then, the ring never full)
// notices that its parent has gone, unlinks the run's blocks and ends.
TEST_F(RunnerStartTest, ARunnerEndsWithItsPluginHoweverThePluginEnds) {
  struct TCase {
    const char* Mode;
    int Signal;
  };
  const TCase Cases[] = {{"silent", SIGKILL}, {"silent", SIGTERM}, {"silent", SIGHUP},
                         {"silent", SIGINT},  {"slow", SIGKILL},   {"slow", SIGTERM}};
  TRunnerFolder folder(TEngineCopy::Standin);
  // The orphaned runner becomes this process's child, to be reaped here.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Mode) + " engine, plug-in ended by " + ::strsignal(C.Signal));
    ScopedEnv mode("LVX_STANDIN_MODE", C.Mode);
    TSharedMemory data = TSharedMemory::CreateNew(
        korvane::UniqueSharedMemoryName(lvx::DataBlockBaseName), lvx::DataBlockSize);
    TSharedMemory params = TSharedMemory::CreateNew(
        korvane::UniqueSharedMemoryName(lvx::ParamsBlockBaseName), lvx::ParamsBlockSize);
    TUnlinkAtEnd unlink{{data.Name(), params.Name()}};
    const lvx::TLvxRunnerParams record = MakeParams("/p/Quiet.dpr");
    std::memcpy(params.Data(), &record, sizeof record);

    // A stand-in plug-in: it starts the runner, says which process it is
    // and waits; nobody reads the ring.
    const std::string pidFile = folder.File("runner.pid");
    std::filesystem::remove(pidFile);
    const std::string script = folder.File("plugin");
    korvane::testing::WriteBytes(script,
                                 "#!/bin/sh\n\"$LVX_TEST_RUNNER\" &\necho $! > \"$LVX_TEST_PID\"\n"
                                 "exec sleep 120\n");
    ::chmod(script.c_str(), 0700);
    TProcess plugin;
    ASSERT_EQ(plugin.Start(script, {{lvx::DataBlockVariable, data.Name()},
                                    {lvx::ParamsBlockVariable, params.Name()},
                                    {"LVX_TEST_RUNNER", folder.Runner()},
                                    {"LVX_TEST_PID", pidFile}}),
              0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int pid = 0;
    while (pid == 0 && std::chrono::steady_clock::now() < deadline) {
      std::ifstream(pidFile) >> pid;
      if (pid == 0 || !EngineMapped(pid, folder.EnginePath())) {
        pid = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(plugin.Id(), C.Signal), 0);
    ASSERT_TRUE(WaitForEnd(plugin));

    // Well before the engine's minute is over.
    int status = -1;
    while (::waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (std::chrono::steady_clock::now() >= deadline) {
      ADD_FAILURE() << "the runner went on without its plug-in";
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      continue;
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_FALSE(std::filesystem::exists("/dev/shm" + data.Name()));
    EXPECT_FALSE(std::filesystem::exists("/dev/shm" + params.Name()));
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
}  // namespace lintrove::testing
