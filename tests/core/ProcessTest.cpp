// Child processes: started without a shell with an environment addition,
// watched without blocking, killed and reaped, let go and reaped later.
#include "engine/core/platform/Process.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "core/PlatformTestSupport.h"

namespace korvane {
namespace {

using korvane::testing::TempDir;
using korvane::testing::WriteBytes;

// Polls until the process has ended; nothing after a generous time.
std::optional<TProcessEnd> WaitForEnd(TProcess& Process) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::optional<TProcessEnd> end = Process.PollExit()) return end;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::nullopt;
}

// True when Pid is no child of this process any more: neither running nor
// a zombie. (A zombie found here is reaped, and the answer is false.)
bool Reaped(int Pid) {
  int status = 0;
  return ::waitpid(Pid, &status, WNOHANG) == -1 && errno == ECHILD;
}

// A program that waits half a minute (sleep takes the script's process).
std::string SleeperIn(const TempDir& Dir) {
  const std::string path = Dir / "sleeper";
  WriteBytes(path, "#!/bin/sh\nexec sleep 30\n");
  ::chmod(path.c_str(), 0700);
  return path;
}

TEST(ProcessTest, AnEndedProcessReportsItsExitCode) {
  struct {
    const char* Program;
    int Code;
  } cases[] = {{"/bin/true", 0}, {"/bin/false", 1}};
  for (const auto& c : cases) {
    TProcess process;
    ASSERT_EQ(process.Start(c.Program, {}), 0) << c.Program;
    EXPECT_TRUE(process.Active());
    const int pid = process.Id();
    std::optional<TProcessEnd> end = WaitForEnd(process);
    ASSERT_TRUE(end) << c.Program;
    EXPECT_FALSE(end->Signalled);
    EXPECT_EQ(end->ExitCode, c.Code);
    EXPECT_EQ(end->Describe(), "exit code " + std::to_string(c.Code));
    EXPECT_FALSE(process.Active());
    EXPECT_EQ(process.Id(), 0);
    EXPECT_FALSE(process.PollExit());
    EXPECT_TRUE(Reaped(pid));
  }
}

TEST(ProcessTest, AProgramThatCannotRunLeavesNoProcess) {
  TempDir dir;
  const std::string notExecutable = dir / "plain";
  WriteBytes(notExecutable, "data");
  struct {
    std::string Program;
    int Error;
  } cases[] = {{dir / "missing", ENOENT}, {notExecutable, EACCES}};
  for (const auto& c : cases) {
    TProcess process;
    EXPECT_EQ(process.Start(c.Program, {}), c.Error) << c.Program;
    EXPECT_FALSE(process.Active());
    EXPECT_FALSE(process.KillAndReap());
  }
  int status = 0;
  EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
}

TEST(ProcessTest, TheChildGetsTheEnvironmentWithTheAdditions) {
  testing::ScopedEnv kept("KORVANE_PROCESS_KEPT", "kept");
  testing::ScopedEnv replaced("KORVANE_PROCESS_REPLACED", "old");
  ::testing::internal::CaptureStdout();
  TProcess process;
  ASSERT_EQ(process.Start("/usr/bin/env", {{"KORVANE_PROCESS_REPLACED", "new"},
                                           {"KORVANE_PROCESS_ADDED", "a=b"}}),
            0);
  std::optional<TProcessEnd> end = WaitForEnd(process);
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(end);
  EXPECT_EQ(end->ExitCode, 0);
  EXPECT_NE(out.find("\nKORVANE_PROCESS_KEPT=kept\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nKORVANE_PROCESS_ADDED=a=b\n"), std::string::npos);
  EXPECT_NE(out.find("\nKORVANE_PROCESS_REPLACED=new\n"), std::string::npos);
  EXPECT_EQ(out.find("KORVANE_PROCESS_REPLACED=old"), std::string::npos);
}

TEST(ProcessTest, AKilledProcessIsReapedAndNamesItsSignal) {
  TempDir dir;
  TProcess process;
  ASSERT_EQ(process.Start(SleeperIn(dir), {}), 0);
  const int pid = process.Id();
  // A group of its own, so the terminal's Ctrl-C is not its business.
  EXPECT_EQ(::getpgid(pid), pid);
  EXPECT_FALSE(process.PollExit());
  std::optional<TProcessEnd> end = process.KillAndReap();
  ASSERT_TRUE(end);
  EXPECT_TRUE(end->Signalled);
  EXPECT_EQ(end->Signal, SIGKILL);
  EXPECT_EQ(end->Describe(), "signal 9 (Killed)");
  EXPECT_FALSE(process.Active());
  EXPECT_TRUE(Reaped(pid));
}

TEST(ProcessTest, TheChildHasEverySignalAtItsDefault) {
  TempDir dir;
  // This process ignores SIGTERM and blocks SIGUSR1; the child does neither.
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGTERM, &ignore, &old);
  sigset_t usr1, oldMask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  ::pthread_sigmask(SIG_BLOCK, &usr1, &oldMask);
  TProcess first, second;
  const int startedFirst = first.Start(SleeperIn(dir), {});
  const int startedSecond = second.Start(SleeperIn(dir), {});
  ::sigaction(SIGTERM, &old, nullptr);
  ::pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
  ASSERT_EQ(startedFirst, 0);
  ASSERT_EQ(startedSecond, 0);
  ::kill(first.Id(), SIGTERM);
  ::kill(second.Id(), SIGUSR1);
  for (auto [process, signal] : {std::pair{&first, SIGTERM}, std::pair{&second, SIGUSR1}}) {
    std::optional<TProcessEnd> end = WaitForEnd(*process);
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->Signalled);
    EXPECT_EQ(end->Signal, signal);
  }
}

TEST(ProcessTest, AReleasedProcessIsReapedOnceItHasEnded) {
  TempDir dir;
  int pid = 0;
  {
    TProcess process;
    ASSERT_EQ(process.Start(SleeperIn(dir), {}), 0);
    pid = process.Id();
  }  // released, not ended
  EXPECT_EQ(::kill(pid, 0), 0);
  EXPECT_EQ(ReapReleasedProcesses(), 1u);
  ::kill(pid, SIGKILL);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ReapReleasedProcesses() != 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(ReapReleasedProcesses(), 0u);
  EXPECT_TRUE(Reaped(pid));

  // One that has ended already is reaped at once.
  TProcess quick;
  ASSERT_EQ(quick.Start("/bin/true", {}), 0);
  pid = quick.Id();
  for (;;) {
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (info.si_pid == pid || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  quick.Release();
  EXPECT_EQ(ReapReleasedProcesses(), 0u);
  EXPECT_TRUE(Reaped(pid));
}

}  // namespace
}  // namespace korvane
