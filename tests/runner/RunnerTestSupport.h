#pragma once
// Support for the runner's tests: a folder holding a copy of LvxRunner64
// and, as its engine library, the stand-in engine (or the real one, or
// none); a loop that drives a run as the plug-in's timer does; and checks
// that a test leaves no process and no shared-memory block behind.
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/PlatformTestSupport.h"
#include "core/ProcessTestSupport.h"
#include "engine/core/platform/Process.h"
#include "engine/core/platform/SharedMemory.h"
#include "plugin/ExternalRun.h"
#include "shared/EngineInterface.h"
#include "shared/ReportGlobals.h"
#include "shared/RunnerBlocks.h"

namespace lintrove::testing {

using korvane::testing::ScopedEnv;
using korvane::testing::TempDir;

enum class TEngineCopy { Standin, Real, None };

// A folder with the runner and an engine library beside it.
class TRunnerFolder {
 public:
  explicit TRunnerFolder(TEngineCopy Engine) {
    namespace fs = std::filesystem;
    fs::copy_file(LVX_RUNNER_PROGRAM, Runner());
    fs::permissions(Runner(), fs::perms::owner_all);
    if (Engine == TEngineCopy::Standin)
      fs::copy_file(LVX_STANDIN_ENGINE, FDir / lvx::EngineLibraryName);
    else if (Engine == TEngineCopy::Real)
      fs::copy_file(KORVANE_ENGINE_LIBRARY, FDir / lvx::EngineLibraryName);
  }
  std::string Runner() const { return FDir / lvx::RunnerProgramName; }
  std::string EnginePath() const { return FDir / lvx::EngineLibraryName; }
  std::string File(std::string_view Name) const { return FDir / Name; }

 private:
  TempDir FDir;
};

inline lvx::TLvxRunnerParams MakeParams(std::string_view Project,
                                        std::string_view Configuration = "Debug",
                                        std::string_view OnlyReported = "", bool Quick = false,
                                        std::uint8_t Compiler = 107) {
  lvx::TLvxRunnerParams params;
  EXPECT_EQ(lvx::FillRunnerParams(params, Compiler, Configuration, OnlyReported,
                                  lvx::AllChecksOptions(), Project, Quick),
            "");
  return params;
}

// A line that ends a run in the driver: the end line or one of kind 0.
inline bool EndsTheRun(std::string_view Line) {
  return Line.starts_with("#") || Line.starts_with("@0;");
}

struct TDriven {
  std::vector<std::string> Lines;
  std::optional<TExternalRunEnd> End;
  bool TimedOut = false;
};

// Polls the run every few milliseconds until it is no longer open, at most
// for a generous while. With EndOnLine the handler releases the run at a
// line that ends it, as the driver does; without, the run goes on until the
// runner's end is reported. OnLine runs for every line after it was stored.
inline TDriven Drive(TExternalRun& Run, bool EndOnLine,
                     const std::function<void(const std::string&)>& OnLine = {}) {
  TDriven driven;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const TExternalRun::TLineHandler handle = [&](std::string_view Line) {
    driven.Lines.emplace_back(Line);
    if (OnLine) OnLine(driven.Lines.back());
    if (EndOnLine && EndsTheRun(Line)) Run.Release();
  };
  while (Run.IsOpen()) {
    if (std::chrono::steady_clock::now() > deadline) {
      driven.TimedOut = true;
      Run.Terminate();
      break;
    }
    if ((driven.End = Run.Poll(handle))) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return driven;
}

using korvane::testing::GoneForGood;

// Unlinks the names when the test ends, also a failing one.
struct TUnlinkAtEnd {
  std::vector<std::string> Names;
  ~TUnlinkAtEnd() {
    for (const std::string& name : Names) korvane::UnlinkSharedMemory(name);
  }
};

// The entries of /dev/shm.
inline std::set<std::string> SharedMemoryEntries() {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/shm", ec))
    names.insert(e.path().filename().string());
  return names;
}

// The runner blocks that this test process created and has not unlinked.
inline std::vector<std::string> OwnBlocksLeft() {
  const std::string mark = "." + std::to_string(::getpid()) + ".";
  std::vector<std::string> left;
  for (const std::string& name : SharedMemoryEntries())
    if (name.starts_with("ValdrinLvx") && name.find(mark) != std::string::npos)
      left.push_back(name);
  return left;
}

// Entries that no plug-in side of a run created: a name not of the form
// base + "." + pid + "." + counter + "." + 16 hex digits.
inline bool IsRunBlockName(const std::string& Name) {
  static const std::regex form("ValdrinLvx(Data|Params)\\.[0-9]+\\.[0-9]+\\.[0-9a-f]{16}");
  return std::regex_match(Name, form);
}

// Every runner test ends with no block of its own left and every released
// runner reaped.
class RunnerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (korvane::ReapReleasedProcesses() != 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(korvane::ReapReleasedProcesses(), 0u) << "a released runner is still running";
    EXPECT_EQ(OwnBlocksLeft(), std::vector<std::string>{});
  }
};

}  // namespace lintrove::testing
