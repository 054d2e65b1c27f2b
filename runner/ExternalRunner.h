#pragma once
// TLvxRunner: the runner's one analysis. It maps the data block that the
// plug-in created for the run, copies the parameter block, loads the engine
// library from the runner's own folder, calls Analyze once and relays every
// result line into the ring of the data block, in the order the engine
// sent them. Lines that find no room wait in the overflow list and go into
// the ring, oldest first, before any newer line and as soon as the reader
// has made room (a thread of the runner looks for room while lines wait,
// so they do not stay behind while the engine is silent). After the end
// line (a line beginning with "#") the runner waits until every waiting
// line and then the end line are in the ring, and ends its process.
//
// At each line the engine hands over, and while it waits for room, it
// watches the cancel byte: a set cancel byte gives the cancellation line,
// the engine's Cancel and the end of the process. The engine may hand over
// no line for a long while (inside one long unit), so the watching thread
// below also looks at the cancel byte, every CancelPollInterval while
// Analyze runs, and passes a set one on to the engine's Cancel at once:
// the engine then stops and hands over its stop line, which ends the run
// as above.
//
// Whoever of the runner and its host outlives the other removes the run's
// blocks. From its first instruction (WatchHost) the runner compares its
// parent with the host that the environment names (lvx::HostProcessVariable)
// and asks the kernel for SIGTERM at its parent's end; a thread of its own
// then watches the parent and SIGTERM and SIGHUP through the whole run,
// whatever the engine is doing. A parent that has gone, however it ended
// (nobody will read the ring any more), ends the process within
// ParentPollInterval, after unlinking the blocks the parent can no longer
// unlink; so does SIGTERM or SIGHUP (the one a process group orphaned with
// a stopped member gets), which with the parent still there ends the
// process by that signal once the blocks are unlinked. After its last line
// the runner does not end before the host has released the run (the
// blocks' names have gone), has taken every line and had ReleaseGrace to
// release it, or has read nothing for HostWait: a host that ends in that
// time still has the runner to remove its blocks.
//
// The process always ends inside Run, with one of TRunnerExit: every
// failure after the data block was mapped reaches the plug-in as an error
// line of kind 0 first.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/platform/DynamicLibrary.h"
#include "engine/core/platform/SharedMemory.h"
#include "shared/EngineInterface.h"
#include "shared/RunnerBlocks.h"

namespace lintrove {

enum class TRunnerExit : int {
  // The end line or the cancellation line is in the ring.
  reCompleted = 0,
  // The run failed; an error line says why.
  reFailed = 1,
  // No data block to write to: the runner was not started by the plug-in.
  reNoDataBlock = 2,
  // The plug-in has gone before the run ended.
  reParentGone = 3,
};

class TLvxRunner {
 public:
  TLvxRunner() = default;
  TLvxRunner(const TLvxRunner&) = delete;
  TLvxRunner& operator=(const TLvxRunner&) = delete;

  // The first step of the program: takes the host and the blocks' names
  // from the environment, ends the process at once (reParentGone, the
  // blocks unlinked) when the parent is not that host any more, and starts
  // watching it. Without a host in the environment the parent at this
  // moment is taken for it.
  void WatchHost();
  // Maps the data block named by the environment. Raises EOSError when the
  // block cannot be opened, or when the variable is not set.
  void OpenDataBlock();
  // Loads the engine library beside the runner's program and binds its
  // exports. When it cannot be loaded, an ownerless box says "Error, could
  // not find " + path + " (0)"; the run then fails with that text.
  bool OpenEngine();
  // Copies the parameter block, calls Analyze and relays its lines; ends
  // the process. Needs the data block.
  [[noreturn]] void Run();

  // The engine library's path beside the runner.
  static std::string EnginePath();

  // How often the runner looks whether its parent is still there.
  static constexpr std::chrono::milliseconds ParentPollInterval{200};
  // How often the watching thread looks at the cancel byte during the run.
  static constexpr std::chrono::milliseconds CancelPollInterval{10};
  // After the last line: how long a host that has taken every line has to
  // release the run, and how long a host that takes nothing is waited for.
  static constexpr std::chrono::milliseconds ReleaseGrace{250};
  static constexpr std::chrono::milliseconds HostWait{3000};

 private:
  static void LVX_STDCALL ReceiveLine(void* Data, char16_t* Line);
  void Receive(std::u16string_view Line);
  bool HasRoom() const;
  // Stores the text in the slot of the write count and raises the count.
  void WriteLine(std::u16string_view Text);
  // Moves waiting lines into the ring while there is room.
  void FlushBuffer();
  // Moves every waiting line into the ring, waiting for room.
  void FlushAll();
  // The flushing thread: moves waiting lines into the ring while the
  // engine works on, until Stop.
  void FlushWhileLinesWait(std::stop_token Stop);
  void WaitForRoom();
  bool ParentGone() const;
  // The watching thread: ends the process once the parent has gone or at
  // SIGTERM or SIGHUP, and passes a stop the plug-in asks for on to the
  // engine, until Stop.
  void WatchParent(std::stop_token Stop);
  [[noreturn]] void EndBySignal(int Signal);
  void UnlinkBlocks() const;
  // After the last line, while the host may still be taking it: see above.
  void WaitForRelease() const;
  void ReadParams();
  [[noreturn]] void CancelRun();
  // Relays the waiting lines and then an error line; ends with
  // TRunnerExit::reFailed.
  [[noreturn]] void FailRun(std::string_view Message);
  [[noreturn]] void EndProcess(TRunnerExit Code);

  korvane::TSharedMemory FDataBlock;
  lvx::TLvxRunnerData* FData = nullptr;
  // The blocks' names from the environment; empty when not given.
  std::string FDataName;
  std::string FParamsName;
  lvx::TLvxRunnerParams FParams{};
  std::uint32_t FWriteCount = 0;
  // The lines that found no room, oldest first.
  std::deque<std::u16string> FBuffer;
  std::mutex FLock;
  std::condition_variable_any FLinesWaiting;
  // The host's process id: the parent the runner was started by.
  int FParent = 0;

  korvane::HMODULE FEngine = nullptr;
  std::string FEngineError;
  lvx::TAnalyzeProc FAnalyze = nullptr;
  lvx::TCancelProc FCancel = nullptr;
  lvx::TFreeStringProc FFreeString = nullptr;
  // Set once Analyze is called: FData and FCancel stay as they are from
  // then on, and the watching thread may read them.
  std::atomic<bool> FAnalyzing{false};

  // The watching and the flushing thread. Declared last: a runner that goes
  // stops and joins them before the members they read. (The program ends
  // by _Exit, with both still running.)
  std::jthread FParentWatcher;
  std::jthread FLineFlusher;
};

}  // namespace lintrove
