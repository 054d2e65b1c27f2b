#pragma once
// TExternalRun: the plug-in's side of one analysis in the runner program:
// the run's two shared-memory blocks and the runner process. The analysis
// driver owns one and, for a run in the runner:
//
//   Start      creates the blocks and starts the runner;
//   Poll       on every timer tick: hands on the lines the runner has put
//              into the ring and tells when the runner has ended without a
//              line that ended the run;
//   RequestCancel  the Stop command;
//   Release    when a line has ended the run (the end line, a kind-0 line);
//   Terminate  when the driver goes away with a run still open.
//
//   if (!FRun.Start(RunnerPath(), params)) { ShowInformation("Unable to run " + ... + FRun.StartError()); ... }
//   if (auto end = FRun.Poll([this](std::string_view L) { HandleLine(L); })) { show end->Message; EndRun(); }
//   FRun.RequestCancel();   ...   FRun.Release();   ~TLvxAnalyzer: FRun.Terminate();
//
// All of it runs on one thread (the IDE's main thread); Poll may be entered
// again from inside its line handler and keeps the line order then.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/platform/Process.h"
#include "engine/core/platform/SharedMemory.h"
#include "shared/RunnerBlocks.h"

namespace lintrove {

// How a runner ended a run that none of its lines ended.
struct TExternalRunEnd {
  korvane::TProcessEnd Process;
  // The runner did not answer the cancel request in time and was killed.
  bool KilledAfterCancel = false;
  // The text for the message view, naming the exit status or signal.
  std::string Message;
};

class TExternalRun {
 public:
  using TLineHandler = std::function<void(std::string_view Line)>;

  // How long a runner may take after the cancel request before it is
  // killed: it answers at the engine's next line.
  static constexpr std::chrono::milliseconds DefaultCancelGrace{10000};

  explicit TExternalRun(std::chrono::milliseconds CancelGrace = DefaultCancelGrace);
  // Terminate().
  ~TExternalRun();
  TExternalRun(const TExternalRun&) = delete;
  TExternalRun& operator=(const TExternalRun&) = delete;

  // Opens a run: removes the blocks that hosts now gone left behind,
  // creates the data block (zero) and the parameter block under names
  // unique to the run, copies Params into the latter, clears the cancel
  // byte and starts the program RunnerPath with the two names and this
  // process's id in its environment (lvx::DataBlockVariable,
  // lvx::ParamsBlockVariable, lvx::HostProcessVariable).
  // Raises std::logic_error while a run of this object is open, and
  // korvane::EOSError with the system's message when a block cannot be
  // created (nothing is left then). Answers false, with everything
  // released, when the runner cannot be started (StartError says why).
  bool Start(const std::string& RunnerPath, const lvx::TLvxRunnerParams& Params);

  // One poll step of an open run (nothing otherwise). Takes every line the
  // runner has stored, in order: the slot is copied, the read count raised
  // and then Handle called with the line (UTF-8); Handle may end the run by
  // calling Release (or Terminate), and the step ends there. Then, with
  // the run still open, looks at the runner: when it has ended (its last
  // lines are taken first), or when it has not answered a cancel request
  // within the grace time (it is killed and reaped), the run is released
  // and its end is answered for the driver to show. A runner that breaks
  // the ring's counts is killed and answered the same way.
  std::optional<TExternalRunEnd> Poll(const TLineHandler& Handle);

  // The Stop command: sets the cancel byte; the runner answers with the
  // cancellation line at the engine's next line. The grace time starts at
  // the first request.
  void RequestCancel();

  bool IsOpen() const { return FData != nullptr; }

  // Ends the run on this side: unmaps and unlinks both blocks and lets the
  // runner process go. A runner still running is not killed: its cancel
  // byte is set (nobody reads its lines any more) and it is reaped once it
  // has ended, by a later call of this object or ReapReleasedProcesses.
  // Nothing when no run is open.
  void Release();
  // Kills and reaps a runner still running, then Release(): for the
  // driver's destructor and the host leaving during a run.
  void Terminate();

  // Why the last Start could not start the runner; empty after a start.
  const std::string& StartError() const { return FStartError; }

  // For tests and diagnostics: the open run's data block (nullptr when
  // none is open), its block names and the runner's process id (0).
  const lvx::TLvxRunnerData* DataBlock() const { return FData; }
  const std::string& DataBlockName() const { return FDataBlock.Name(); }
  const std::string& ParamsBlockName() const { return FParamsBlock.Name(); }
  int RunnerProcessId() const { return FProcess.Id(); }

  // How long a step that met a full ring waits, once it has caught up, for
  // the runner to store more lines: the runner looks for room every few
  // milliseconds.
  static constexpr std::chrono::milliseconds RefillWait{100};

 private:
  enum class TTaken;
  // Takes every waiting line: those below the write count, and those the
  // runner stores meanwhile (a runner that found the ring full stores its
  // waiting lines as the ring empties, so a step that met a full ring
  // waits a moment for them once it has caught up). Fewer when the run was
  // ended or replaced meanwhile or the counts are broken.
  TTaken TakeLines(const TLineHandler& Handle);
  // Ends the run with the runner's end; answers it.
  TExternalRunEnd EndWith(const korvane::TProcessEnd& Process, bool KilledAfterCancel,
                          std::string Message);

  std::chrono::milliseconds FCancelGrace;
  korvane::TSharedMemory FDataBlock;
  korvane::TSharedMemory FParamsBlock;
  lvx::TLvxRunnerData* FData = nullptr;
  korvane::TProcess FProcess;
  std::string FRunnerName;
  std::string FStartError;
  std::optional<std::chrono::steady_clock::time_point> FCancelAsked;
  // Counts the runs, so that a step notices a run ended and another started
  // from inside its line handler.
  std::uint64_t FGeneration = 0;
};

}  // namespace lintrove
