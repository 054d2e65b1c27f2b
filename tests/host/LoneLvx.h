#pragma once
// lvx copied into a folder of its own beside the plug-in, the runner and
// the stand-in engine (as the engine library), its options in a folder of
// their own, and a project Hello.dpr: for tests that start lvx as a user's
// shell would and act on it while it runs (signals, slow readers).
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/PlatformTestSupport.h"
#include "shared/EngineInterface.h"
#include "shared/RunnerBlocks.h"

extern char** environ;

namespace korvane::testing {

class LoneLvxTest : public ::testing::Test {
 protected:
  // RunningMode is the plug-in's option: 0 runs the engine in lvx's
  // process, 4 every analysis in the runner.
  explicit LoneLvxTest(int RunningMode) : FRunningMode(RunningMode) {}

  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(FConfig / "Valdrin/Lintrove");
    WriteBytes(FConfig / "Valdrin/Lintrove/Lvx12.ini",
               "[General]\nRunningMode=" + std::to_string(FRunningMode) + "\n");
    WriteBytes(FDir / "Hello.dpr", "program Hello;\nbegin WriteLn;\nend.\n");
    const fs::path build = fs::path(LVX_HOST_PROGRAM).parent_path();
    for (const char* name : {"lvx", "Lvx12.so", lvx::RunnerProgramName})
      fs::copy_file(build / name, FAlone / name);
    fs::copy_file(LVX_STANDIN_ENGINE, FAlone / lvx::EngineLibraryName);
  }

  // lvx with Args over Hello.dpr, Env added to this process's environment
  // (no registry files, no version page); its standard input /dev/null,
  // its standard output Out (or out.txt in FDir when Out is -1), its
  // standard error err.txt in FDir. Its process id, 0 when it could not
  // be started.
  pid_t StartLvx(const std::vector<std::string>& Args, const std::vector<std::string>& Env,
                 int Out = -1) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    for (const std::string& add : {"XDG_CONFIG_HOME=" + FConfig.Path(),
                                   std::string("KORVANE_REGISTRY_FILES="),
                                   std::string("LINTROVE_VERSION_PAGE=")})
      env.push_back(add);
    env.insert(env.end(), Env.begin(), Env.end());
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
    if (Out >= 0)
      posix_spawn_file_actions_adddup2(&actions, Out, 1);
    else
      posix_spawn_file_actions_addopen(&actions, 1, (FDir / "out.txt").c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (FDir / "err.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : 0;
  }

  TempDir FDir;
  TempDir FConfig;
  TempDir FAlone;

 private:
  int FRunningMode;
};

}  // namespace korvane::testing
