#include <gtest/gtest.h>

#include <cstdint>
#include <memory_resource>
#include <new>
#include <semaphore>
#include <thread>
#include <vector>

#include "engine/core/Arena.h"

using namespace korvane;

namespace {

// Fills V with Count entries of Seed, Seed + 1, ...: every growth takes
// fresh memory from the calling thread's arena.
void Grow(std::pmr::vector<std::int64_t>& V, std::int64_t Seed, int Count) {
  for (int I = 0; I < Count; ++I) V.push_back(Seed + I);
}

bool Holds(const std::pmr::vector<std::int64_t>& V, std::int64_t Seed, int Count) {
  if (V.size() != static_cast<std::size_t>(Count)) return false;
  for (int I = 0; I < Count; ++I)
    if (V[static_cast<std::size_t>(I)] != Seed + I) return false;
  return true;
}

}  // namespace

TEST(ThreadArenas, ObjectsGrowOnOtherThreadsThanTheOneThatMadeThem) {
  TThreadArenas Arenas;
  constexpr int kThreads = 4;
  constexpr int kPerThread = 5000;
  // Made on this thread, then grown by each thread in turn, and by all of
  // them at once, each its own vector.
  std::vector<std::pmr::vector<std::int64_t>> Vectors;
  for (int T = 0; T < kThreads; ++T) Vectors.emplace_back(&Arenas);
  for (int T = 0; T < kThreads; ++T) Grow(Vectors[static_cast<std::size_t>(T)], T * 100000, 10);
  for (int Round = 0; Round < 2; ++Round) {
    std::vector<std::thread> Threads;
    for (int T = 0; T < kThreads; ++T)
      Threads.emplace_back([&, T] {
        auto& V = Vectors[static_cast<std::size_t>((T + Round) % kThreads)];
        Grow(V, static_cast<std::int64_t>(V.size()) + ((T + Round) % kThreads) * 100000,
             kPerThread);
      });
    for (std::thread& Th : Threads) Th.join();
  }
  for (int T = 0; T < kThreads; ++T)
    EXPECT_TRUE(Holds(Vectors[static_cast<std::size_t>(T)], T * 100000, 10 + 2 * kPerThread))
        << T;
  EXPECT_GE(Arenas.Reserved(), sizeof(std::int64_t) * kThreads * 2 * kPerThread);
}

// The owner may take the arenas out to give them back elsewhere: each
// thread's arena comes out with what was made in it, and the resource
// holds nothing more.
TEST(ThreadArenas, TakenArenasKeepWhatWasMadeInThemUntilTheyGo) {
  TThreadArenas Arenas;
  std::vector<std::pmr::vector<std::int64_t>> Vectors;
  for (int T = 0; T < 3; ++T) Vectors.emplace_back(&Arenas);
  Grow(Vectors[0], 0, 1000);
  std::vector<std::thread> Threads;
  for (int T = 1; T < 3; ++T)
    Threads.emplace_back([&, T] { Grow(Vectors[static_cast<std::size_t>(T)], T * 100000, 1000); });
  for (std::thread& Th : Threads) Th.join();
  std::vector<std::unique_ptr<TArena>> Taken = Arenas.TakeArenas();
  EXPECT_EQ(Taken.size(), 3u);
  EXPECT_EQ(Arenas.Reserved(), 0u);
  for (int T = 0; T < 3; ++T)
    EXPECT_TRUE(Holds(Vectors[static_cast<std::size_t>(T)], T * 100000, 1000)) << T;
}

TEST(ThreadArenas, AThreadNeverTakesTheArenaOfAResourceThatWent) {
  // Two resources in turn at one address, used by one worker thread that
  // outlives the first: each allocation must come from the living
  // resource's arenas (a stale one would be memory already freed).
  alignas(TThreadArenas) unsigned char Storage[sizeof(TThreadArenas)];
  TThreadArenas* Arenas = nullptr;
  std::binary_semaphore Go(0), Done(0);
  bool WorkerOk = true;
  std::thread Worker([&] {
    for (int Life = 0; Life < 2; ++Life) {
      Go.acquire();
      std::pmr::vector<std::int64_t> There(Arenas);
      Grow(There, Life, 1000);
      WorkerOk = WorkerOk && Holds(There, Life, 1000);
      Done.release();
    }
  });
  for (int Life = 0; Life < 2; ++Life) {
    Arenas = ::new (static_cast<void*>(Storage)) TThreadArenas();
    {
      std::pmr::vector<std::int64_t> Here(Arenas);
      Grow(Here, Life, 1000);
      Go.release();
      Done.acquire();
      EXPECT_TRUE(Holds(Here, Life, 1000));
    }
    Arenas->~TThreadArenas();
  }
  Worker.join();
  EXPECT_TRUE(WorkerOk);
}

TEST(SharedPool, AGivenBackBlockServesTheNextRequestOfItsSizeOnly) {
  TSharedPool Pool;
  void* A = Pool.allocate(240, 8);
  void* B = Pool.allocate(240, 8);
  EXPECT_NE(A, B);
  Pool.deallocate(A, 240, 8);
  EXPECT_NE(Pool.allocate(300, 8), A);  // a larger size: a block of its own size
  EXPECT_EQ(Pool.allocate(200, 8), A);  // the same power of two
  EXPECT_NE(Pool.allocate(200, 8), A);  // given out once only
  Pool.deallocate(B, 240, 8);
  // While letting go, nothing is taken back, and blocks are still given out.
  Pool.SetLettingGo(true);
  Pool.deallocate(A, 240, 8);
  void* C = Pool.allocate(240, 8);
  EXPECT_EQ(C, B);
  EXPECT_NE(Pool.allocate(240, 8), A);
  EXPECT_GT(Pool.Reserved(), 0u);
  Pool.Release();
  EXPECT_EQ(Pool.Reserved(), 0u);
}

TEST(SharedPool, OwnersThatGoAfterTheReleaseTouchNothing) {
  // The owners of the blocks go after the memory itself: with the
  // sanitizers, a block taken back then would be a write to freed memory.
  TSharedPool Pool;
  {
    std::vector<std::pmr::vector<std::int64_t>> Lists;
    for (int I = 0; I < 50; ++I) {
      Lists.emplace_back(&Pool);
      Grow(Lists.back(), I, 10 * I);
    }
    Pool.SetLettingGo(true);
    Pool.Release();
  }
  // And the pool serves again after it.
  Pool.SetLettingGo(false);
  std::pmr::vector<std::int64_t> Again(&Pool);
  Grow(Again, 7, 100);
  EXPECT_TRUE(Holds(Again, 7, 100));
}

TEST(SharedPool, ThreadsTakeAndGiveBackAtOnce) {
  TSharedPool Pool;
  constexpr int kThreads = 4;
  std::vector<char> Ok(kThreads, 0);
  std::vector<std::thread> Threads;
  for (int T = 0; T < kThreads; ++T)
    Threads.emplace_back([&, T] {
      bool Good = true;
      for (int Round = 0; Round < 20; ++Round) {
        std::vector<std::pmr::vector<std::int64_t>> Lists;
        for (int I = 0; I < 20; ++I) {
          Lists.emplace_back(&Pool);
          Grow(Lists.back(), T * 1000 + I, 5 * I + Round);
        }
        for (int I = 0; I < 20; ++I)
          Good = Good && Holds(Lists[static_cast<std::size_t>(I)], T * 1000 + I, 5 * I + Round);
      }
      Ok[static_cast<std::size_t>(T)] = Good ? 1 : 0;
    });
  for (std::thread& Th : Threads) Th.join();
  for (int T = 0; T < kThreads; ++T) EXPECT_EQ(Ok[static_cast<std::size_t>(T)], 1) << T;
}
