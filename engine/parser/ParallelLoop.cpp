#include "engine/parser/ParallelLoop.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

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

namespace {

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

void ParallelFor(std::int32_t Low, std::int32_t High, std::int32_t Workers,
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
    std::vector<std::jthread> Pool;
    Pool.reserve(static_cast<std::size_t>(N));
    try {
      for (std::int32_t W = 0; W < N; ++W) Pool.emplace_back(Work);
    } catch (...) {
      // A thread that cannot be started: the ones running finish the range.
      if (Pool.empty()) Work();
    }
    // Leaving the scope joins every worker.
  }

  if (!Errors.empty()) {
    std::vector<std::string> Messages;
    Messages.reserve(Errors.size());
    for (const auto& E : Errors) Messages.push_back(MessageOf(E));
    throw EAggregateException(std::move(Messages));
  }
}

void ParallelForInOrder(std::int32_t Low, std::int32_t High, std::int32_t Workers,
                        const std::function<void(std::int32_t Index)>& Body,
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
  // Declared before the threads: the threads are joined before these go.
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
    std::vector<std::jthread> Pool;
    Pool.reserve(static_cast<std::size_t>(N));
    try {
      for (std::int32_t W = 0; W < N; ++W)
        Pool.emplace_back([&] {
          while (WorkOnOne()) {
          }
        });
    } catch (...) {
      // A thread that cannot be started: the ones running, or else the
      // calling thread, work the range through.
    }
    // The calling thread takes the results as they come; it works on
    // indexes itself only when no worker could be started, since taking a
    // result that is done then waits for whatever it works on.
    const bool CallerWorks = Pool.empty();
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
    // Leaving the scope joins every worker.
  }
  if (Raised) std::rethrow_exception(Raised);
}

}  // namespace korvane
