// Ctrl-C while the engine is inside one long unit, handing over no line:
// the engine's Cancel is called before its next line, in engine-direct
// mode and through the plug-in with the runner. The engine is the stand-in
// in its "hold" mode, which hands over one line, then waits for Cancel and
// says in its next line whether Cancel came first; it records the lines it
// hands over and its Cancel calls, in order, in a file.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/PlatformTestSupport.h"
#include "host/LoneLvx.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class LvxStopTest : public LoneLvxTest {
 protected:
  // The plug-in runs every analysis in the runner.
  LvxStopTest() : LoneLvxTest(4) {}

  // lvx with Args over Hello.dpr, the stand-in holding; its process id.
  int StartLvx(const std::vector<std::string>& Args) {
    return LoneLvxTest::StartLvx(Args,
                                 {"LVX_STANDIN_MODE=hold", "LVX_STANDIN_EVENTS=" + Events()});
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
