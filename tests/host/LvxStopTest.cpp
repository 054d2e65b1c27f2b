// Ctrl-C while the engine is inside one long unit, handing over no line:
// the engine's Cancel is called before its next line, in engine-direct
// mode and through the plug-in with the runner. The engine is the stand-in
// in its "hold" mode, which hands over one line, then waits for Cancel and
// says in its next line whether Cancel came first; it records the lines it
// hands over and its Cancel calls, in order, in a file.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/PlatformTestSupport.h"
#include "shared/EngineInterface.h"
#include "shared/RunnerBlocks.h"

extern char** environ;

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class LvxStopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(FConfig / "Valdrin/Lintrove");
    // The plug-in runs every analysis in the runner.
    WriteBytes(FConfig / "Valdrin/Lintrove/Lvx12.ini", "[General]\nRunningMode=4\n");
    WriteBytes(FDir / "Hello.dpr", "program Hello;\nbegin WriteLn;\nend.\n");
    const fs::path build = fs::path(LVX_HOST_PROGRAM).parent_path();
    for (const char* name : {"lvx", "Lvx12.so", lvx::RunnerProgramName})
      fs::copy_file(build / name, FAlone / name);
    fs::copy_file(LVX_STANDIN_ENGINE, FAlone / lvx::EngineLibraryName);
  }

  // lvx with Args over Hello.dpr, the stand-in holding; its process id.
  int StartLvx(const std::vector<std::string>& Args) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    for (const std::string& add :
         {"XDG_CONFIG_HOME=" + FConfig.Path(), std::string("KORVANE_REGISTRY_FILES="),
          std::string("LINTROVE_VERSION_PAGE="), std::string("LVX_STANDIN_MODE=hold"),
          "LVX_STANDIN_EVENTS=" + Events()})
      env.push_back(add);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = {FAlone / "lvx"};
    words.insert(words.end(), Args.begin(), Args.end());
    words.push_back(FDir / "Hello.dpr");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (FDir / "out.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (FDir / "err.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int error =
        ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : 0;
  }

  std::string Events() const { return FAlone / "events.txt"; }

  // The stand-in has handed over Line by Deadline.
  bool HandedOver(const std::string& Line, Clock::time_point Deadline) const {
    while (Clock::now() < Deadline) {
      if (ReadBytes(Events()).find("Line " + Line + "\n") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  TempDir FDir;
  TempDir FConfig;
  TempDir FAlone;
};

TEST_F(LvxStopTest, CtrlCReachesTheEngineBeforeItsNextLine) {
  const struct {
    const char* Case;
    std::vector<std::string> Args;
  } cases[] = {
      {"engine-direct", {"--engine-direct", "--raw"}},
      {"through the plug-in and the runner", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    fs::remove(Events());
    const int pid = StartLvx(c.Args);
    ASSERT_GT(pid, 0);
    const bool held = HandedOver("Held", Clock::now() + std::chrono::seconds(30));
    if (held) ::kill(pid, SIGINT);
    // The stand-in waits at most 20 s for Cancel.
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (Clock::now() >= deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(held) << ReadBytes(FDir / "err.txt");
    const std::string events = ReadBytes(Events());
    const std::size_t cancel = events.find("Cancel\n");
    ASSERT_NE(cancel, std::string::npos) << events;
    // Only the line that held was handed over before Cancel.
    EXPECT_EQ(events.substr(0, cancel), "Line Held\n") << events;
    EXPECT_NE(events.find("Line Next line, Cancel came first\n"), std::string::npos) << events;
    // A stopped analysis ends lvx with 2.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2)
        << status << "\n" << ReadBytes(FDir / "err.txt");
  }
}

}  // namespace
}  // namespace korvane::testing
