#include "engine/parser/ParallelLoop.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace korvane {

namespace {
std::atomic<std::int32_t> GDefaultWorkers{0};
}  // namespace

std::int32_t DefaultParallelWorkers() {
  if (const std::int32_t Set = GDefaultWorkers.load(std::memory_order_relaxed); Set > 0)
    return Set;
  const unsigned N = std::thread::hardware_concurrency();
  return static_cast<std::int32_t>(std::clamp(N, 1u, 8u));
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

}  // namespace korvane
