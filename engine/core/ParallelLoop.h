#pragma once
// A parallel loop over an index range on a small pool of threads, the way
// the per-module expression pass runs: the iterations run in any order, any
// number of them at once; the call returns once every started iteration has
// ended and every worker thread is done with the loop. A loop given a pool
// (TWorkerPool, which a run's state holds) runs on the pool's threads,
// which stay for the pool's next loop and are joined when the pool goes;
// a loop given none, and a loop inside an iteration of a loop on a pool,
// starts threads of its own and joins them before it returns.
//
// An iteration may ask the loop to stop: no further iteration starts. An
// exception that escapes an iteration also stops the loop; once all workers
// are done the loop raises EAggregateException with the messages of every
// escaped exception.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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

// Threads kept from one loop to the next, so that the many short loops of
// a run do not each start and end threads of their own. The pool makes
// them when a loop first needs them; the loops of several threads may
// share it. Its threads are joined when it goes, so a run that holds one
// leaves none of them behind.
class TWorkerPool {
 public:
  TWorkerPool();
  // Waits for the threads to end their waits and joins them; no loop on
  // the pool may still be running.
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  // The threads and the work handed to them (ParallelLoop.cpp); nil when
  // there was no memory for them, and the loops start threads of their own.
  class TThreads;
  TThreads* Threads() const { return FThreads.get(); }

 private:
  std::unique_ptr<TThreads> FThreads;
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

// Runs Body for every index from Low to High (both included) on Workers
// threads (at most one per iteration), those of Pool when given. With one
// worker, or one iteration, the iterations run in order on the calling
// thread.
void ParallelFor(TWorkerPool* Pool, std::int32_t Low, std::int32_t High, std::int32_t Workers,
                 const TParallelLoopBody& Body);
inline void ParallelFor(std::int32_t Low, std::int32_t High, std::int32_t Workers,
                        const TParallelLoopBody& Body) {
  ParallelFor(nullptr, Low, High, Workers, Body);
}

// Runs Body for every index from Low to High (both included) on Workers
// threads (those of Pool when given), handing the indexes out in ascending order, and Take(Index) on
// the calling thread for every index in ascending order as soon as its Body
// has ended: the results of the first indexes are taken while later ones
// are still being worked out. The calling thread runs Body itself only when
// no worker thread can be started.
//
// An exception escaping Body(I) starts no further index; every index up to
// I is taken (Take(I) takes what Body(I) left before it failed), and then
// that exception is raised again on the calling thread. An exception
// escaping Take also starts no further index, and is raised again once the
// workers are done. With one worker, or one index, Body and Take
// alternate on the calling thread.
//
// While the index to take next has not ended, the calling thread calls
// Meanwhile (when given) instead of waiting, as long as it answers true (it
// did something and may have more); once it answers false the thread waits.
// An exception escaping Meanwhile is handled as one escaping Take.
void ParallelForInOrder(TWorkerPool* Pool, std::int32_t Low, std::int32_t High,
                        std::int32_t Workers, const std::function<void(std::int32_t Index)>& Body,
                        const std::function<void(std::int32_t Index)>& Take,
                        const std::function<bool()>& Meanwhile = {});
inline void ParallelForInOrder(std::int32_t Low, std::int32_t High, std::int32_t Workers,
                               const std::function<void(std::int32_t Index)>& Body,
                               const std::function<void(std::int32_t Index)>& Take,
                               const std::function<bool()>& Meanwhile = {}) {
  ParallelForInOrder(nullptr, Low, High, Workers, Body, Take, Meanwhile);
}

}  // namespace korvane
