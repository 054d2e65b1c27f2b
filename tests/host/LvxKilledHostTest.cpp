// lvx killed by SIGKILL at any moment of a run in the runner: before the
// runner's first instruction, at its start, mid-run, after its end line and
// while the runner is stopped. In every case the runner is gone and so are
// the run's blocks within a second.
//
// lvx runs in a session of its own (so that, once it is gone, the runner's
// process group is orphaned as under a terminal), and this process is the
// subreaper that the orphaned runner is handed to, so that it can watch the
// runner's end and reap it. The runner beside the plug-in is a stand-in
// script that names its process and, where a case needs it, waits to be
// let go before it becomes the real runner (which keeps the process).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/PlatformTestSupport.h"
#include "engine/core/platform/SharedMemory.h"
#include "shared/EngineInterface.h"
#include "shared/RunnerBlocks.h"

extern char** environ;

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A fifo this test holds open for reading and writing: a writer never
// waits for it, and what is written stays until it is read. It goes with
// the object.
class THeldFifo {
 public:
  explicit THeldFifo(std::string Path) : FPath(std::move(Path)) {
    if (::mkfifo(FPath.c_str(), 0600) == 0) FFd = ::open(FPath.c_str(), O_RDWR | O_CLOEXEC);
  }
  ~THeldFifo() {
    if (FFd >= 0) ::close(FFd);
    ::unlink(FPath.c_str());
  }
  THeldFifo(const THeldFifo&) = delete;
  THeldFifo& operator=(const THeldFifo&) = delete;

  const std::string& Path() const { return FPath; }
  bool Ok() const { return FFd >= 0; }
  // One line written into it, waiting at most Timeout; nothing when none
  // came.
  std::optional<std::string> ReadLine(std::chrono::milliseconds Timeout) {
    const auto deadline = Clock::now() + Timeout;
    std::string line;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd p{FFd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char c = 0;
      if (::read(FFd, &c, 1) != 1) continue;
      if (c == '\n') return line;
      line += c;
    }
  }
  void Write(std::string_view Text) {
    [[maybe_unused]] const ssize_t n = ::write(FFd, Text.data(), Text.size());
  }

 private:
  std::string FPath;
  int FFd = -1;
};

// The entries of /dev/shm that are blocks of a run of the host Pid.
std::vector<std::string> BlocksOfHost(int Pid) {
  const std::string mark = "." + std::to_string(Pid) + ".";
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/dev/shm", ec)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("ValdrinLvx") && name.find(mark) != std::string::npos)
      found.push_back(name);
  }
  return found;
}

// Every thread of the process is stopped: its stop is complete, and the
// kernel counts it as a stopped job then. False once it has gone.
bool AllThreadsStopped(int Pid) {
  std::error_code ec;
  bool any = false;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(Pid) + "/task", ec)) {
    std::ifstream stat(task.path() / "stat");
    const std::string text((std::istreambuf_iterator<char>(stat)),
                           std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size() || text[close + 2] != 'T')
      return false;
    any = true;
  }
  return any;
}

// Where lvx is killed.
enum class TKillAt {
  BeforeFirstInstruction,  // the runner's process exists; its program has not begun
  AtStart,                 // the runner's program is just being started
  MidRun,                  // the engine is at work
  AfterEndLine,            // the end line is in the ring; lvx has not read it
  RunnerStopped,           // the runner is stopped (SIGSTOP) mid-run
};

class LvxKilledHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(FConfig / "Valdrin/Lintrove");
    WriteBytes(FConfig / "Valdrin/Lintrove/Lvx12.ini", "[General]\nRunningMode=4\n");
    WriteBytes(FDir / "Hello.dpr", "program Hello;\nbegin WriteLn;\nend.\n");
    const fs::path build = fs::path(LVX_HOST_PROGRAM).parent_path();
    for (const char* name : {"lvx", "Lvx12.so"}) fs::copy_file(build / name, FAlone / name);
    fs::copy_file(LVX_STANDIN_ENGINE, FAlone / lvx::EngineLibraryName);
    // The real runner, with its engine beside it, in a folder of its own.
    const fs::path real = FAlone / "real";
    fs::create_directories(real);
    fs::copy_file(build / lvx::RunnerProgramName, real / lvx::RunnerProgramName);
    fs::copy_file(LVX_STANDIN_ENGINE, real / lvx::EngineLibraryName);
    const std::string runner = FAlone / lvx::RunnerProgramName;
    WriteBytes(runner,
               "#!/bin/sh\n"
               "echo $$ > \"$LVX_TEST_DIR/started\"\n"
               "[ -p \"$LVX_TEST_DIR/hold\" ] && read x < \"$LVX_TEST_DIR/hold\"\n"
               "exec \"$LVX_TEST_DIR/real/" + std::string(lvx::RunnerProgramName) + "\"\n");
    ::chmod(runner.c_str(), 0700);
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  }
  void TearDown() override { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }

  // lvx over Hello.dpr in a session of its own, with the engine's Mode;
  // its process id.
  int StartLvx(const std::string& Mode) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    for (const std::string& add :
         {"XDG_CONFIG_HOME=" + FConfig.Path(), std::string("KORVANE_REGISTRY_FILES="),
          std::string("LINTROVE_VERSION_PAGE="), "LVX_STANDIN_MODE=" + Mode,
          "LVX_TEST_DIR=" + FAlone.Path(), "LVX_STANDIN_STARTED=" + (FAlone / "analyzing")})
      env.push_back(add);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = FAlone / "lvx";
    std::string project = FDir / "Hello.dpr";
    char* argv[] = {program.data(), project.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (FDir / "out.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (FDir / "err.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, FDir.Path().c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv,
                                    envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : 0;
  }

  TempDir FDir;
  TempDir FConfig;
  TempDir FAlone;
};

// The processes of one case. At its end, also of a failing case, lvx and
// the runner are ended and reaped and the blocks of lvx's runs removed.
struct TCaseProcesses {
  int Lvx = 0;        // while lvx has not been reaped
  int Host = 0;       // lvx's process id, which the blocks' names carry
  int Runner = 0;     // while the runner has not been reaped
  int RunnerFd = -1;  // a pidfd: readable once the runner has ended
  ~TCaseProcesses() {
    if (Runner > 0 && RunnerFd >= 0) {
      ::syscall(SYS_pidfd_send_signal, RunnerFd, SIGKILL, nullptr, 0);
      ::syscall(SYS_pidfd_send_signal, RunnerFd, SIGCONT, nullptr, 0);
    }
    if (Lvx > 0) KillLvx();
    // Handed to this process once lvx is gone.
    if (Runner > 0) ::waitpid(Runner, nullptr, 0);
    if (RunnerFd >= 0) ::close(RunnerFd);
    if (Host > 0)
      for (const std::string& name : BlocksOfHost(Host)) korvane::UnlinkSharedMemory("/" + name);
  }
  void KillLvx() {
    ::kill(Lvx, SIGKILL);
    ::waitpid(Lvx, nullptr, 0);
    Lvx = 0;
  }
  // Waits until Deadline for the runner's end and reaps it.
  bool RunnerEndsBy(Clock::time_point Deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now());
    pollfd p{RunnerFd, POLLIN, 0};
    if (::poll(&p, 1, std::max<int>(0, static_cast<int>(left.count()))) != 1) return false;
    ::waitpid(Runner, nullptr, 0);
    Runner = 0;
    return true;
  }
};

TEST_F(LvxKilledHostTest, NoRunnerAndNoBlockOutliveLvxKilledAtAnyMoment) {
  const struct {
    const char* Case;
    TKillAt At;
    const char* Mode;
  } cases[] = {
      {"before the runner's first instruction", TKillAt::BeforeFirstInstruction, "slow"},
      {"at the runner's start", TKillAt::AtStart, "slow"},
      {"mid-run", TKillAt::MidRun, "slow"},
      {"after the end line", TKillAt::AfterEndLine, "echo"},
      {"while the runner is stopped", TKillAt::RunnerStopped, "slow"},
  };
  constexpr std::chrono::seconds kSetUpWait{30};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    const bool hold = c.At == TKillAt::BeforeFirstInstruction || c.At == TKillAt::AfterEndLine;
    THeldFifo started(FAlone / "started");
    THeldFifo analyzing(FAlone / "analyzing");
    std::optional<THeldFifo> held;
    if (hold) held.emplace(FAlone / "hold");
    ASSERT_TRUE(started.Ok() && analyzing.Ok() && (!held || held->Ok()));

    TCaseProcesses p;
    p.Lvx = p.Host = StartLvx(c.Mode);
    ASSERT_GT(p.Lvx, 0);
    std::optional<std::string> runner = started.ReadLine(kSetUpWait);
    ASSERT_TRUE(runner) << ReadBytes(FDir / "err.txt");
    p.Runner = std::stoi(*runner);
    p.RunnerFd = static_cast<int>(::syscall(SYS_pidfd_open, p.Runner, 0));
    ASSERT_GE(p.RunnerFd, 0);

    switch (c.At) {
      case TKillAt::BeforeFirstInstruction:
        p.KillLvx();
        held->Write("\n");
        break;
      case TKillAt::AtStart:
        p.KillLvx();
        break;
      case TKillAt::MidRun:
        ASSERT_TRUE(analyzing.ReadLine(kSetUpWait));
        p.KillLvx();
        break;
      case TKillAt::AfterEndLine: {
        // lvx stops before the runner begins, so it reads nothing; the
        // runner's end line goes into the ring.
        ASSERT_EQ(::kill(p.Lvx, SIGSTOP), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(p.Lvx, &status, WUNTRACED), p.Lvx);
        ASSERT_TRUE(WIFSTOPPED(status));
        held->Write("\n");
        std::string data;
        const auto until = Clock::now() + kSetUpWait;
        while (data.empty() && Clock::now() < until) {
          for (const std::string& name : BlocksOfHost(p.Host))
            if (name.starts_with(lvx::DataBlockBaseName)) data = "/" + name;
          if (data.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(data.empty());
        korvane::TSharedMemory block =
            korvane::TSharedMemory::OpenExisting(data, lvx::DataBlockSize);
        const auto* ring = static_cast<const lvx::TLvxRunnerData*>(block.Data());
        auto endLineStored = [&] {
          const std::uint32_t n = lvx::LoadCount(ring->WriteCount);
          return n > 0 && lvx::SlotText(ring->Ring[lvx::GetSlotIndex(n - 1)]).starts_with(u"#");
        };
        while (!endLineStored() && Clock::now() < until)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(endLineStored());
        p.KillLvx();
        break;
      }
      case TKillAt::RunnerStopped: {
        ASSERT_TRUE(analyzing.ReadLine(kSetUpWait));
        ASSERT_EQ(::kill(p.Runner, SIGSTOP), 0);
        const auto until = Clock::now() + kSetUpWait;
        while (!AllThreadsStopped(p.Runner) && Clock::now() < until)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(AllThreadsStopped(p.Runner));
        p.KillLvx();
        break;
      }
    }
    // From lvx's end, or from the moment the runner may begin.
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    EXPECT_TRUE(p.RunnerEndsBy(deadline)) << "the runner outlived lvx by more than a second";
    EXPECT_EQ(BlocksOfHost(p.Host), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace korvane::testing
