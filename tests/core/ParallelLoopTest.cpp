#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/ProcessThreads.h"
#include "engine/core/ParallelLoop.h"

using namespace korvane;
using korvane::testing::ThreadCount;
using korvane::testing::ThreadIds;

namespace {

}  // namespace

TEST(ParallelLoop, RunsEveryIndexOnceAndStops) {
  for (std::int32_t Workers : {1, 3, 16}) {
    std::vector<std::atomic<int>> Hits(50);
    ParallelFor(0, 49, Workers, [&](std::int32_t I, TParallelLoopState&) { ++Hits[I]; });
    for (const auto& H : Hits) EXPECT_EQ(H.load(), 1);
  }
  // After Stop no new iteration starts (one worker: in order).
  int Last = -1;
  ParallelFor(0, 99, 1, [&](std::int32_t I, TParallelLoopState& S) {
    Last = I;
    if (I == 9) S.Stop();
  });
  EXPECT_EQ(Last, 9);
  ParallelFor(5, 4, 4, [](std::int32_t, TParallelLoopState&) { FAIL(); });
}

// The in-order loop: every index is taken once, in order, on the calling
// thread; the first results are taken while later indexes still run; a
// failing index has every index up to it taken and then its failure
// raised, as is a failure of taking.
TEST(ParallelLoop, InOrderTakesEachResultOnTheCallingThreadAsSoonAsItsTurnComes) {
  const std::thread::id Caller = std::this_thread::get_id();
  for (std::int32_t Workers : {1, 2, 7}) {
    std::vector<std::atomic<int>> Runs(40);
    std::vector<std::int32_t> Taken;
    ParallelForInOrder(
        0, 39, Workers, [&](std::int32_t I) { ++Runs[I]; },
        [&](std::int32_t I) {
          EXPECT_EQ(std::this_thread::get_id(), Caller);
          Taken.push_back(I);
        });
    for (const auto& R : Runs) EXPECT_EQ(R.load(), 1);
    ASSERT_EQ(Taken.size(), 40u);
    for (std::int32_t I = 0; I < 40; ++I) EXPECT_EQ(Taken[I], I);
  }

  // The last index waits until the first is taken: a loop that took the
  // results only once every index had run would wait here for the limit.
  std::atomic<bool> FirstTaken{false};
  bool LastSawTheFirstTaken = false;
  ParallelForInOrder(
      0, 2, 3,
      [&](std::int32_t I) {
        if (I != 2) return;
        const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!FirstTaken.load() && std::chrono::steady_clock::now() < Limit)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        LastSawTheFirstTaken = FirstTaken.load();
      },
      [&](std::int32_t I) {
        if (I == 0) FirstTaken.store(true);
      });
  EXPECT_TRUE(LastSawTheFirstTaken);

  for (std::int32_t Workers : {1, 4}) {
    std::vector<std::int32_t> Taken;
    std::atomic<std::int32_t> Highest{-1};
    EXPECT_THROW(ParallelForInOrder(
                     0, 999, Workers,
                     [&](std::int32_t I) {
                       std::int32_t H = Highest.load();
                       while (I > H && !Highest.compare_exchange_weak(H, I)) {
                       }
                       if (I == 10) throw EKorvaneError("index 10");
                       if (I > 10) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                     },
                     [&](std::int32_t I) { Taken.push_back(I); }),
                 EKorvaneError);
    // The failed index is taken too, for what it left before it failed.
    ASSERT_EQ(Taken.size(), 11u) << Workers;
    EXPECT_EQ(Taken.back(), 10);
    // No index starts once the failure is seen: a few may have started
    // beside it, not the rest of the thousand.
    EXPECT_LT(Highest.load(), 500);

    Taken.clear();
    EXPECT_THROW(ParallelForInOrder(
                     0, 999, Workers, [](std::int32_t) {},
                     [&](std::int32_t I) {
                       if (I == 5) throw std::runtime_error("taking 5");
                       Taken.push_back(I);
                     }),
                 std::runtime_error);
    EXPECT_EQ(Taken.size(), 5u);
  }
  ParallelForInOrder(5, 4, 4, [](std::int32_t) { FAIL(); }, [](std::int32_t) { FAIL(); });
}

TEST(ParallelLoop, InOrderDoesTheCallersOwnWorkWhileTheNextResultIsNotDone) {
  const std::thread::id Caller = std::this_thread::get_id();
  // The first index ends once the caller's own work has run five times;
  // its fifth call says nothing is left, and the loop waits from then on.
  std::atomic<int> Calls{0};
  std::vector<std::int32_t> Taken;
  ParallelForInOrder(
      0, 3, 2,
      [&](std::int32_t I) {
        if (I != 0) return;
        const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Calls.load() < 5 && std::chrono::steady_clock::now() < Limit)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
      },
      [&](std::int32_t I) { Taken.push_back(I); },
      [&] {
        EXPECT_EQ(std::this_thread::get_id(), Caller);
        return ++Calls < 5;
      });
  EXPECT_EQ(Taken, (std::vector<std::int32_t>{0, 1, 2, 3}));
  // At most one more call for each later index, which answers at once.
  EXPECT_GE(Calls.load(), 5);
  EXPECT_LE(Calls.load(), 8);

  // A failure of the caller's own work ends the loop as a failing take.
  std::atomic<std::int32_t> Started{0};
  Taken.clear();
  EXPECT_THROW(ParallelForInOrder(
                   0, 999, 4,
                   [&](std::int32_t) {
                     ++Started;
                     std::this_thread::sleep_for(std::chrono::milliseconds(1));
                   },
                   [&](std::int32_t I) { Taken.push_back(I); },
                   []() -> bool { throw std::runtime_error("own work"); }),
               std::runtime_error);
  EXPECT_LT(Taken.size(), 500u);
  EXPECT_LT(Started.load(), 500);
}

TEST(ParallelLoop, OnAPoolLoopAfterLoopRunsOnTheSameThreadsWhichGoWithThePool) {
  const std::size_t Outside = ThreadCount();
  {
    TWorkerPool Pool;
    // The threads are made when a loop first needs them.
    EXPECT_EQ(ThreadCount(), Outside);
    // The system's thread numbers, which a new thread does not take over
    // from one that ended a moment ago.
    std::mutex Lock;
    std::vector<std::set<pid_t>> Threads(3);
    std::set<pid_t> AfterFirst;
    for (auto& Seen : Threads) {
      ParallelFor(&Pool, 0, 63, 4, [&](std::int32_t, TParallelLoopState&) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        const std::lock_guard<std::mutex> Guard(Lock);
        Seen.insert(gettid());
      });
      if (&Seen == &Threads[0]) AfterFirst = ThreadIds();
    }
    // The threads made for the first loop wait for the next ones, and
    // nothing else made new ones: the later loops run on threads the
    // process had once the first loop ended (not only on those that
    // happened to take an iteration of it: a thread may start on the loop
    // after the others ran every iteration).
    for (const auto& Seen : Threads) {
      EXPECT_FALSE(Seen.contains(gettid()));
      for (const pid_t Id : Seen) EXPECT_TRUE(AfterFirst.contains(Id)) << Id;
    }
    const std::size_t Before = ThreadCount();
    EXPECT_GT(Before, Outside);
    ParallelForInOrder(&Pool, 0, 9, 4, [](std::int32_t) {}, [](std::int32_t) {});
    EXPECT_LE(ThreadCount(), Before);

    // Every pool thread busy with an iteration that runs a loop of its own
    // on the same pool: the inner loops have threads of their own and the
    // whole ends.
    std::vector<std::atomic<int>> Hits(8 * 16);
    ParallelFor(&Pool, 0, 7, 8, [&](std::int32_t Outer, TParallelLoopState&) {
      ParallelForInOrder(
          &Pool, 0, 15, 4,
          [&](std::int32_t Inner) { ++Hits[static_cast<std::size_t>(Outer * 16 + Inner)]; },
          [](std::int32_t) {});
    });
    for (const auto& H : Hits) EXPECT_EQ(H.load(), 1);

    // A loop of another thread shares the pool, and a loop given no pool
    // meanwhile joins its own threads: neither ends the pool's.
    std::jthread Other([&Pool] { ParallelFor(&Pool, 0, 15, 4, [](std::int32_t, TParallelLoopState&) {}); });
    Other.join();
    const std::size_t WithPool = ThreadCount();
    EXPECT_GT(WithPool, Outside);
    ParallelFor(0, 15, 4, [](std::int32_t, TParallelLoopState&) {});
    EXPECT_EQ(ThreadCount(), WithPool);
  }
  // The pool went: every thread of it is joined.
  EXPECT_EQ(ThreadCount(), Outside);
}

TEST(ParallelLoop, WithoutAPoolALoopJoinsItsThreadsBeforeItReturns) {
  const std::size_t Outside = ThreadCount();
  std::atomic<int> Hits{0};
  for (int Round = 0; Round < 3; ++Round) {
    ParallelFor(0, 63, 4, [&](std::int32_t, TParallelLoopState&) { ++Hits; });
    ParallelForInOrder(0, 15, 4, [&](std::int32_t) { ++Hits; }, [](std::int32_t) {});
    EXPECT_EQ(ThreadCount(), Outside);
  }
  EXPECT_EQ(Hits.load(), 3 * (64 + 16));
}

// Not under the sanitizers: their run-time's own locks are not made safe
// for a fork while other threads run, and a child can wait for them
// forever (seen with ASan's allocator).
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
TEST(ParallelLoop, AProcessForkedAfterALoopOnAPoolRunsLoopsOfItsOwn) {
  TWorkerPool Pool;
  ParallelFor(&Pool, 0, 15, 4, [](std::int32_t, TParallelLoopState&) {});
  const pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    // The parent's threads are not here, and the loops keep nothing of
    // them process-wide: a loop waiting for them would hang until the
    // alarm ends the child.
    alarm(20);
    std::atomic<int> Hits{0};
    ParallelFor(0, 99, 4, [&](std::int32_t, TParallelLoopState&) { ++Hits; });
    {
      // A pool of the child's own.
      TWorkerPool ChildPool;
      ParallelFor(&ChildPool, 0, 99, 4, [&](std::int32_t, TParallelLoopState&) { ++Hits; });
    }
    _exit(Hits.load() == 200 ? 0 : 1);
  }
  int Status = 0;
  ASSERT_EQ(waitpid(Child, &Status, 0), Child);
  EXPECT_TRUE(WIFEXITED(Status)) << Status;
  EXPECT_EQ(WEXITSTATUS(Status), 0);
}
#endif
