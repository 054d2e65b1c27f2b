#pragma once
// Child processes, standing in for CreateProcessW, GetExitCodeProcess,
// TerminateProcess and CloseHandle: a program started without a shell,
// watched without blocking, killed and reaped.
//
// A child that has ended stays a zombie until its parent reaps it, so every
// child started here is reaped: when its end is polled, when it is killed,
// and, when it is let go while still running, later by
// ReapReleasedProcesses.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvane {

// How a process ended.
struct TProcessEnd {
  bool Signalled = false;  // ended by a signal, Signal; else exited with ExitCode
  int ExitCode = 0;
  int Signal = 0;

  // "exit code 1" or "signal 11 (Segmentation fault)".
  std::string Describe() const;
};

using TEnvironmentAdditions = std::vector<std::pair<std::string, std::string>>;

class TProcess {
 public:
  TProcess() = default;
  // Release(): a process still running is not ended.
  ~TProcess() { Release(); }
  TProcess(TProcess&& Other) noexcept;
  TProcess& operator=(TProcess&& Other) noexcept;
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;

  // Starts Program (a path; no shell, no arguments but its own name) with
  // this process's environment and Additions (each replacing a variable of
  // its name), in a process group of its own (so the terminal's Ctrl-C does
  // not reach it), with only the standard descriptors 0 to 2 and every
  // signal at its default action. Answers 0, or the errno value why it could
  // not start (no process is left then). A process of this object that was
  // started before is released first.
  int Start(const std::string& Program, const TEnvironmentAdditions& Additions);

  // A process was started and has been neither reaped nor released.
  bool Active() const { return FPid > 0; }
  // Its process id; 0 when not Active.
  int Id() const { return FPid; }

  // Without waiting: its end, once it has ended (it is reaped then and the
  // object no longer Active); nothing while it runs or when none is active.
  std::optional<TProcessEnd> PollExit();
  // Kills it (SIGKILL) unless it has ended, and reaps it: its end; nothing
  // when none is active.
  std::optional<TProcessEnd> KillAndReap();
  // Lets it go without ending it: reaped now when it has ended, else kept
  // for ReapReleasedProcesses.
  void Release();

 private:
  int FPid = 0;
};

// Reaps the released processes that have ended by now, without waiting;
// answers how many are still running.
std::size_t ReapReleasedProcesses();

}  // namespace korvane
