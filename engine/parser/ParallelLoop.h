#pragma once
// A parallel loop over an index range on a small pool of threads, the way
// the per-module expression pass runs: the iterations run in any order, any
// number of them at once; the call returns once every started iteration has
// ended. Inside a run (TRunWorkers on the calling thread) the loops use the
// run's worker threads, started at its first loop and joined when it ends;
// elsewhere each loop starts its own threads and joins them before it
// returns.
//
// An iteration may ask the loop to stop: no further iteration starts. An
// exception that escapes an iteration also stops the loop; once all workers
// are joined the loop raises EAggregateException with the messages of every
// escaped exception.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Exceptions.h"

namespace korvane {

// Several exceptions of a parallel loop, kept as their messages.
class EAggregateException : public EKorvaneError {
 public:
  explicit EAggregateException(std::vector<std::string> AInnerMessages)
      : EKorvaneError("One or more errors occurred"), FInner(std::move(AInnerMessages)) {}
  std::int32_t InnerCount() const { return static_cast<std::int32_t>(FInner.size()); }
  const std::vector<std::string>& InnerMessages() const { return FInner; }

 private:
  std::vector<std::string> FInner;
};

// What an iteration sees of its loop.
class TParallelLoopState {
 public:
  // No further iteration starts; iterations already running finish.
  void Stop() { FStopped.store(true, std::memory_order_relaxed); }
  bool Stopped() const { return FStopped.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> FStopped{false};
};

using TParallelLoopBody = std::function<void(std::int32_t Index, TParallelLoopState& State)>;

// The processors the calling thread may run on (its affinity mask, which it
// has from the process unless it changed its own); the machine's count
// when the mask cannot be read. At least 1.
std::int32_t UsableProcessors();

// The number of workers used when none is asked for: the processors the
// process may use (UsableProcessors), at most 8, at least 1.
std::int32_t DefaultParallelWorkers();

// From now on DefaultParallelWorkers answers Workers (at least 1); 0 goes
// back to the machine's count. Runs that start later use it: this is how a
// benchmark compares one worker with several.
void SetDefaultParallelWorkers(std::int32_t Workers);

// The worker threads of one run. While it lives, the parallel loops called
// on the thread that made it run on the calling thread and on these
// workers instead of starting threads of their own; the workers are
// started as the loops first need them. Ending it (also when the run is
// stopped or fails) ends and joins every worker. Runs on other threads are
// not affected; one made inside another's lifetime stands for it until it
// ends.
class TRunWorkers {
 public:
  TRunWorkers();
  ~TRunWorkers();
  TRunWorkers(const TRunWorkers&) = delete;
  TRunWorkers& operator=(const TRunWorkers&) = delete;

  // The run's workers of the calling thread, if any.
  static TRunWorkers* Current();
  // The number of worker threads started so far.
  std::int32_t Started() const;

  // Runs Work on the calling thread and on Helpers workers at once, and
  // returns once every one of them has returned; false (nothing run) when
  // the workers are busy with a loop already (a loop inside a loop).
  // Work must not throw on a worker; what escapes it on the calling thread
  // is raised again once every worker is out of it.
  bool Run(std::int32_t Helpers, const std::function<void()>& Work);

 private:
  void WorkerLoop();

  TRunWorkers* FOuter;
  mutable std::mutex FLock;
  std::condition_variable FWake;  // a loop wants workers, or the end
  std::condition_variable FIdle;  // a worker left the loop
  std::vector<std::thread> FThreads;
  const std::function<void()>* FWork = nullptr;
  std::int32_t FWanted = 0;  // workers the loop may still take
  std::int32_t FBusy = 0;    // workers inside Work
  bool FInLoop = false;
  bool FEnding = false;
};

// Runs Body for every index from Low to High (both included) on Workers
// threads (at most one per iteration); inside a run the calling thread is
// one of them. With one worker, or one iteration, the iterations run in
// order on the calling thread.
void ParallelFor(std::int32_t Low, std::int32_t High, std::int32_t Workers,
                 const TParallelLoopBody& Body);

}  // namespace korvane
