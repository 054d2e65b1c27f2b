// What lvx writes when the reader of its standard output is slow or gone: a
// signal while the message view (or the findings) wait for a reader that
// does not read, and a standard output that takes nothing (/dev/full). The
// engine is the stand-in: "flood" gives the plug-in's message view 25,000
// lines, "report" gives engine-direct 20,000 findings.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/PlatformTestSupport.h"
#include "host/LoneLvx.h"
#include "host/LvxRunSupport.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class LvxOutputTest : public LoneLvxTest {
 protected:
  // The engine runs in the IDE's process.
  LvxOutputTest() : LoneLvxTest(0) {}

  // lvx with Args over Hello.dpr and the stand-in in Mode, its standard
  // output the writing end of a pipe whose reading end is FReader; its
  // process id.
  pid_t StartPiped(const std::vector<std::string>& Args, const std::string& Mode) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return 0;
    FReader = fds[0];
    const pid_t pid = StartLvx(Args, {"LVX_STANDIN_MODE=" + Mode}, fds[1]);
    ::close(fds[1]);
    return pid;
  }

  // The pipe is full by Deadline: lvx waits for its reader.
  bool PipeFull(Clock::time_point Deadline) const {
    const int capacity = ::fcntl(FReader, F_GETPIPE_SZ);
    while (Clock::now() < Deadline) {
      int queued = 0;
      if (::ioctl(FReader, FIONREAD, &queued) == 0 && queued >= capacity) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // Everything the pipe still gives.
  std::string Drain() {
    std::string text;
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(FReader, buffer, sizeof buffer);
      if (n > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      break;
    }
    ::close(FReader);
    FReader = -1;
    return text;
  }

  int FReader = -1;
};

// The signal has been taken by one of the process's threads (it no longer
// waits in the process's pending set), so a signal sent after it comes
// after its handler, by Deadline.
bool SignalTaken(pid_t Pid, int Signal, Clock::time_point Deadline) {
  const std::string status = "/proc/" + std::to_string(Pid) + "/status";
  while (Clock::now() < Deadline) {
    std::ifstream in(status);
    bool pending = false;
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("ShdPnd:"))
        pending = (std::stoull(line.substr(7), nullptr, 16) >> (Signal - 1)) & 1;
    if (!pending) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Waits for the process to end by Deadline, killing it after; its status.
int WaitEnd(pid_t Pid, Clock::time_point Deadline, bool& InTime) {
  int status = 0;
  InTime = true;
  while (::waitpid(Pid, &status, WNOHANG) == 0) {
    if (Clock::now() >= Deadline) {
      InTime = false;
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status;
}

// The lines of Text that begin with Start, counted; whether they are
// Start followed by 00000, 00001, ... in order.
bool NumberedLinesInOrder(const std::string& Text, const std::string& Start, int& Count) {
  Count = 0;
  std::istringstream in(Text);
  bool ordered = true;
  char number[8];
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(Start);
    if (at == std::string::npos) continue;
    std::snprintf(number, sizeof number, "%05d", Count);
    if (line.compare(at + Start.size(), std::string::npos, number) != 0) ordered = false;
    ++Count;
  }
  return ordered;
}

// A signal while lvx waits for the reader of its output: one Ctrl-C lets
// the output be finished and keeps the run's status; a second Ctrl-C,
// SIGTERM and SIGHUP end lvx at once, with the signal's status, while the
// reader still waits.
TEST_F(LvxOutputTest, ASignalWhileTheOutputWaitsForItsReader) {
  const struct {
    const char* Case;
    std::vector<std::string> Args;
    const char* Mode;
    std::vector<int> Signals;
    bool EndsAtOnce;
  } cases[] = {
      {"the message view, Ctrl-C", {}, "flood", {SIGINT}, false},
      {"the message view, Ctrl-C twice", {}, "flood", {SIGINT, SIGINT}, true},
      {"the message view, SIGTERM", {}, "flood", {SIGTERM}, true},
      {"the message view, SIGHUP", {}, "flood", {SIGHUP}, true},
      {"engine-direct, Ctrl-C", {"--engine-direct"}, "report", {SIGINT}, false},
      {"engine-direct, SIGTERM", {"--engine-direct"}, "report", {SIGTERM}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    const pid_t pid = StartPiped(c.Args, c.Mode);
    ASSERT_GT(pid, 0);
    const bool full = PipeFull(Clock::now() + std::chrono::seconds(60));
    for (int signal : c.Signals) {
      ::kill(pid, signal);
      SignalTaken(pid, signal, Clock::now() + std::chrono::seconds(10));
    }
    bool inTime = false;
    std::string out;
    int status = 0;
    if (c.EndsAtOnce) {
      // lvx ends while nobody reads.
      status = WaitEnd(pid, Clock::now() + std::chrono::seconds(20), inTime);
      out = Drain();
    } else {
      out = Drain();
      status = WaitEnd(pid, Clock::now() + std::chrono::seconds(60), inTime);
    }
    const std::string err = ReadBytes(FDir / "err.txt");
    ASSERT_TRUE(full) << err;
    EXPECT_TRUE(inTime);
    const int signal = c.Signals.back();
    if (c.EndsAtOnce) {
      // Ended by the signal: its status, said on the error output by
      // lvx, or (engine-direct) the signal's own death.
      if (c.Args.empty()) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) << status << err;
        EXPECT_NE(err.find("lvx: ended by SIG"), std::string::npos) << err.substr(err.size() - 500);
      } else {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      }
      continue;
    }
    // Finished: every line, in order, and the run's own status.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << err;
    int count = 0;
    if (c.Args.empty()) {
      EXPECT_TRUE(NumberedLinesInOrder(out, "Line ", count));
      EXPECT_EQ(count, 25000);
      EXPECT_TRUE(out.ends_with("Analysis completed\nFound 25000 issues\n"))
          << out.substr(out.size() > 200 ? out.size() - 200 : 0);
    } else {
      EXPECT_TRUE(NumberedLinesInOrder(out, "WARN1 Finding ", count));
      EXPECT_EQ(count, 20000);
    }
  }
}

// A standard output that takes nothing fails the run, in both modes, with
// one line that says so.
TEST_F(LvxOutputTest, AnOutputThatCannotBeWrittenFailsTheRun) {
  const struct {
    const char* Case;
    std::string Args;
  } cases[] = {
      {"the message view", "Hello.dpr"},
      {"the message view, with findings", "--fail-on-findings Hello.dpr"},
      {"engine-direct", "--engine-direct Hello.dpr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    const std::string command = "cd " + Quote(FDir.Path()) + " && XDG_CONFIG_HOME=" +
                                Quote(FConfig.Path()) +
                                " LINTROVE_VERSION_PAGE= LVX_STANDIN_MODE=report " +
                                Quote(FAlone / "lvx") + " " + c.Args + " >/dev/full 2>" +
                                Quote(FDir / "err.txt");
    const int raw = std::system(command.c_str());
    const std::string err = ReadBytes(FDir / "err.txt");
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << raw << err;
    EXPECT_NE(err.find("lvx: cannot write to the standard output: No space left on device\n"),
              std::string::npos)
        << err.substr(err.size() > 300 ? err.size() - 300 : 0);
  }
}

}  // namespace
}  // namespace korvane::testing
