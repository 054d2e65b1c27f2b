#include "engine/core/ParallelLoop.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

namespace korvane {

namespace {
std::atomic<std::int32_t> GDefaultWorkers{0};
}  // namespace

std::int32_t UsableProcessors() {
  // The affinity mask of the calling thread, which it has from the process
  // (taskset, a container's processor set); a set too small for the
  // machine's numbering is asked again in a larger one.
  for (std::size_t Cpus = CPU_SETSIZE; Cpus <= 64 * 1024; Cpus *= 4) {
    cpu_set_t* Set = CPU_ALLOC(Cpus);
    if (!Set) break;
    const std::size_t Size = CPU_ALLOC_SIZE(Cpus);
    CPU_ZERO_S(Size, Set);
    const bool Got = sched_getaffinity(0, Size, Set) == 0;
    const int Count = Got ? CPU_COUNT_S(Size, Set) : 0;
    CPU_FREE(Set);
    if (Got) return Count > 0 ? Count : 1;
    if (errno != EINVAL) break;
  }
  const unsigned N = std::thread::hardware_concurrency();
  return N > 0 ? static_cast<std::int32_t>(N) : 1;
}

std::int32_t DefaultParallelWorkers() {
  if (const std::int32_t Set = GDefaultWorkers.load(std::memory_order_relaxed); Set > 0)
    return Set;
  return std::clamp(UsableProcessors(), 1, 8);
}

void SetDefaultParallelWorkers(std::int32_t Workers) {
  GDefaultWorkers.store(Workers < 0 ? 0 : Workers, std::memory_order_relaxed);
}

// The pool's threads. They are made when a loop first needs them and wait
// for the next loop when it ends; the pool's end joins them.
class TWorkerPool::TThreads {
 public:
  // One task that Count threads run at once, each from its start.
  struct TJob {
    const std::function<void()>* Task = nullptr;
    std::int32_t Unfinished = 0;
    std::condition_variable Ended;
  };

  TThreads() = default;
  ~TThreads() {
    {
      const std::lock_guard<std::mutex> Guard(FLock);
      FStopping = true;
    }
    FWork.notify_all();
    // Each thread is joined as it goes, before the members it reads do.
    FThreads.clear();
  }
  TThreads(const TThreads&) = delete;
  TThreads& operator=(const TThreads&) = delete;

  // Hands Task to Count threads, making threads as far as the ones that
  // wait do not suffice; false when the pool has no thread at all (Task
  // does not run). A task waits for a thread when others are busy.
  bool Start(TJob& Job, const std::function<void()>& Task, std::int32_t Count) {
    {
      const std::lock_guard<std::mutex> Guard(FLock);
      while (FIdle < static_cast<std::int32_t>(FStarts.size()) + Count &&
             FThreads.size() < kMaxThreads) {
        try {
          FThreads.emplace_back([this] { Serve(); });
        } catch (...) {
          break;
        }
        ++FIdle;
      }
      if (FThreads.empty()) return false;
      Job.Task = &Task;
      Job.Unfinished = Count;
      for (std::int32_t I = 0; I < Count; ++I) FStarts.push_back(&Job);
    }
    FWork.notify_all();
    return true;
  }

  // Returns once every thread that Start handed the job to has ended it.
  void Wait(TJob& Job) {
    std::unique_lock<std::mutex> Guard(FLock);
    Job.Ended.wait(Guard, [&] { return Job.Unfinished == 0; });
  }

  // The calling thread is one of a pool's.
  static bool OnPoolThread() { return GOnPoolThread; }

 private:
  static constexpr std::size_t kMaxThreads = 64;

  void Serve() {
    GOnPoolThread = true;
    std::unique_lock<std::mutex> Guard(FLock);
    for (;;) {
      FWork.wait(Guard, [&] { return FStopping || !FStarts.empty(); });
      if (FStarts.empty()) return;
      TJob* Job = FStarts.front();
      FStarts.pop_front();
      --FIdle;
      Guard.unlock();
      try {
        (*Job->Task)();
      } catch (...) {
        // The loops' tasks keep their failures themselves.
      }
      Guard.lock();
      ++FIdle;
      if (--Job->Unfinished == 0) Job->Ended.notify_all();
    }
  }

  static thread_local bool GOnPoolThread;

  std::mutex FLock;
  std::condition_variable FWork;
  // One entry for each thread still to start on a job.
  std::deque<TJob*> FStarts;
  std::vector<std::jthread> FThreads;
  // Threads that run no job.
  std::int32_t FIdle = 0;
  bool FStopping = false;
};

thread_local bool TWorkerPool::TThreads::GOnPoolThread = false;

TWorkerPool::TWorkerPool() : FThreads(new (std::nothrow) TThreads) {
  // Without them the loops start threads of their own.
}

TWorkerPool::~TWorkerPool() = default;

namespace {

using TPoolThreads = TWorkerPool::TThreads;

// The threads of Pool that a loop of the calling thread runs on; nil
// without a pool and on a pool's thread (a loop inside a loop's task: the
// pool's threads may all be waiting for it).
TPoolThreads* LoopPool(const TWorkerPool* Pool) {
  if (Pool == nullptr || TPoolThreads::OnPoolThread()) return nullptr;
  return Pool->Threads();
}

// Task on Count threads at once, until the object goes: on the pool's
// threads, or, where the calling thread has no pool, on threads of its own.
// Started() is false when no thread could be had.
class TLoopThreads {
 public:
  TLoopThreads(const TWorkerPool* Pool, const std::function<void()>& Task, std::int32_t Count)
      : FPool(LoopPool(Pool)) {
    if (FPool != nullptr) {
      if (FPool->Start(FJob, Task, Count)) return;
      FPool = nullptr;
    }
    FOwn.reserve(static_cast<std::size_t>(Count));
    try {
      for (std::int32_t W = 0; W < Count; ++W) FOwn.emplace_back(Task);
    } catch (...) {
      // A thread that cannot be started: the ones running do the work.
    }
  }
  // Waits for the pool's threads; threads of its own are joined as they go.
  ~TLoopThreads() {
    if (FPool != nullptr) FPool->Wait(FJob);
  }
  TLoopThreads(const TLoopThreads&) = delete;
  TLoopThreads& operator=(const TLoopThreads&) = delete;

  bool Started() const { return FPool != nullptr || !FOwn.empty(); }

 private:
  TPoolThreads* FPool = nullptr;
  TPoolThreads::TJob FJob;
  std::vector<std::jthread> FOwn;
};

std::string MessageOf(const std::exception_ptr& E) {
  try {
    std::rethrow_exception(E);
  } catch (const std::exception& Ex) {
    return Ex.what();
  } catch (...) {
    return "Unknown exception";
  }
}

}  // namespace

void ParallelFor(TWorkerPool* Pool, std::int32_t Low, std::int32_t High, std::int32_t Workers,
                 const TParallelLoopBody& Body) {
  if (High < Low) return;
  const std::int64_t Iterations = static_cast<std::int64_t>(High) - Low + 1;
  const std::int32_t N =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(Workers, 1, Iterations));

  TParallelLoopState State;
  std::atomic<std::int64_t> Next{Low};
  std::mutex ErrorsLock;
  std::vector<std::exception_ptr> Errors;

  auto Work = [&]() {
    while (!State.Stopped()) {
      const std::int64_t I = Next.fetch_add(1, std::memory_order_relaxed);
      if (I > High) break;
      try {
        Body(static_cast<std::int32_t>(I), State);
      } catch (...) {
        State.Stop();
        std::lock_guard<std::mutex> Guard(ErrorsLock);
        Errors.push_back(std::current_exception());
      }
    }
  };

  if (N == 1) {
    Work();
  } else {
    const std::function<void()> Task = Work;
    TLoopThreads Threads(Pool, Task, N);
    // No thread at all: the calling thread works the range through.
    if (!Threads.Started()) Work();
    // Leaving the scope waits for every worker.
  }

  if (!Errors.empty()) {
    std::vector<std::string> Messages;
    Messages.reserve(Errors.size());
    for (const auto& E : Errors) Messages.push_back(MessageOf(E));
    throw EAggregateException(std::move(Messages));
  }
}

void ParallelForInOrder(TWorkerPool* Pool, std::int32_t Low, std::int32_t High,
                        std::int32_t Workers, const std::function<void(std::int32_t Index)>& Body,
                        const std::function<void(std::int32_t Index)>& Take,
                        const std::function<bool()>& Meanwhile) {
  if (High < Low) return;
  const std::int64_t Iterations = static_cast<std::int64_t>(High) - Low + 1;
  const std::int32_t N =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(Workers, 1, Iterations));
  if (N == 1) {
    for (std::int64_t I = Low; I <= High; ++I) {
      try {
        Body(static_cast<std::int32_t>(I));
      } catch (...) {
        Take(static_cast<std::int32_t>(I));
        throw;
      }
      Take(static_cast<std::int32_t>(I));
    }
    return;
  }

  struct TSlot {
    bool Ended = false;
    std::exception_ptr Failure;
  };
  // Declared before the threads: the threads are done before these go.
  std::vector<TSlot> Slots(static_cast<std::size_t>(Iterations));
  std::mutex Lock;
  std::condition_variable SlotEnded;
  std::atomic<bool> Stopped{false};
  std::atomic<std::int64_t> Next{Low};

  // Works on one index nobody has started; false when none is left.
  auto WorkOnOne = [&]() {
    if (Stopped.load(std::memory_order_relaxed)) return false;
    const std::int64_t I = Next.fetch_add(1, std::memory_order_relaxed);
    if (I > High) return false;
    std::exception_ptr Failure;
    try {
      Body(static_cast<std::int32_t>(I));
    } catch (...) {
      Failure = std::current_exception();
      Stopped.store(true, std::memory_order_relaxed);
    }
    {
      const std::lock_guard<std::mutex> Guard(Lock);
      TSlot& Slot = Slots[static_cast<std::size_t>(I - Low)];
      Slot.Failure = std::move(Failure);
      Slot.Ended = true;
    }
    SlotEnded.notify_all();
    return true;
  };

  std::exception_ptr Raised;
  {
    const std::function<void()> Task = [&] {
      while (WorkOnOne()) {
      }
    };
    // A thread that cannot be started: the ones running, or else the
    // calling thread, work the range through.
    TLoopThreads Threads(Pool, Task, N);
    // The calling thread takes the results as they come; it works on
    // indexes itself only when no worker could be started, since taking a
    // result that is done then waits for whatever it works on.
    const bool CallerWorks = !Threads.Started();
    try {
      for (std::int64_t I = Low; I <= High; ++I) {
        TSlot& Slot = Slots[static_cast<std::size_t>(I - Low)];
        bool Busy = static_cast<bool>(Meanwhile);
        for (;;) {
          {
            std::unique_lock<std::mutex> Guard(Lock);
            if (Slot.Ended) break;
            // The index to take next is started by a worker (indexes go
            // out in order, and none goes out once one has failed, which
            // would have been taken before) and ends on its thread.
            if (!Busy && (!CallerWorks || Stopped.load(std::memory_order_relaxed) ||
                          Next.load(std::memory_order_relaxed) > High)) {
              SlotEnded.wait(Guard, [&] { return Slot.Ended; });
              break;
            }
          }
          if (Busy)
            Busy = Meanwhile();
          else
            WorkOnOne();
        }
        Take(static_cast<std::int32_t>(I));
        if (Slot.Failure) std::rethrow_exception(Slot.Failure);
      }
    } catch (...) {
      Raised = std::current_exception();
      Stopped.store(true, std::memory_order_relaxed);
    }
    // Leaving the scope waits for every worker.
  }
  if (Raised) std::rethrow_exception(Raised);
}

}  // namespace korvane
