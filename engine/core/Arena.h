#pragma once
// An arena for many small objects that die together (the code paths of a
// paths handler, with their line statuses): allocations
// come from blocks taken from the heap and are never given back one by one;
// every block goes at once when the arena is released or destroyed. One
// thread at a time: a worker keeps its own arena.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace korvane {

class TArena : public std::pmr::memory_resource {
 public:
  // The first block; each later one twice the one before, up to the
  // largest, so that the unused end of the last block stays small.
  static constexpr std::size_t kFirstBlockSize = 4 * 1024;
  static constexpr std::size_t kMaxBlockSize = 16 * 1024;

  // Blocks grow up to MaxBlockSize (at least the first block's size).
  explicit TArena(std::size_t MaxBlockSize = kMaxBlockSize)
      : FMaxBlockSize(MaxBlockSize < kFirstBlockSize ? kFirstBlockSize : MaxBlockSize) {}
  TArena(const TArena&) = delete;
  TArena& operator=(const TArena&) = delete;
  ~TArena() override { Release(); }

  // For containers whose storage is to live in the arena.
  std::pmr::memory_resource* Resource() { return this; }

  // A T made in the arena. Its destructor is never run, so whatever T
  // holds must be arena storage too (or need no freeing).
  template <typename T, typename... TArgs>
  T* Make(TArgs&&... Args) {
    return ::new (allocate(sizeof(T), alignof(T))) T(std::forward<TArgs>(Args)...);
  }

  // Frees every block; every object made in the arena is gone.
  void Release();
  // As Release, but the block in use stays for the objects made next.
  void Rewind();
  // The bytes taken from the heap and still held.
  std::size_t Reserved() const { return FReserved; }

 private:
  struct TBlock {
    TBlock* Next;
    std::size_t Size;  // of the whole block, this header included
  };

  void* do_allocate(std::size_t Bytes, std::size_t Alignment) override;
  // Nothing is given back before the arena goes.
  void do_deallocate(void*, std::size_t, std::size_t) override {}
  bool do_is_equal(const std::pmr::memory_resource& Other) const noexcept override {
    return this == &Other;
  }

  TBlock* FBlocks = nullptr;
  char* FNext = nullptr;
  char* FEnd = nullptr;
  std::size_t FNextBlockSize = kFirstBlockSize;
  std::size_t FMaxBlockSize;
  std::size_t FReserved = 0;
};

// A resource for objects that several threads make and change, one thread
// at a time, and that all die together (the recorded expressions of a run):
// each thread allocates from an arena of its own, made on its first
// request, so an object may grow on a thread other than the one that made
// it. Nothing is given back before the resource goes; then every thread's
// arena goes at once, and the threads may outlive it.
class TThreadArenas : public std::pmr::memory_resource {
 public:
  explicit TThreadArenas(std::size_t MaxBlockSize = TArena::kMaxBlockSize);
  TThreadArenas(const TThreadArenas&) = delete;
  TThreadArenas& operator=(const TThreadArenas&) = delete;
  ~TThreadArenas() override;

  // The bytes that every thread's arena has taken from the heap; only while
  // no thread allocates.
  std::size_t Reserved() const;
  // Every thread's arena, taken out for the owner to release where it likes
  // (each on a thread of its own, say: a block goes back to the heap of the
  // thread that took it, and one thread giving back the blocks of many pays
  // for each heap's lock and trim in turn). Only once nothing allocates from
  // the resource any more and nothing made in it is still used.
  std::vector<std::unique_ptr<TArena>> TakeArenas();

 private:
  struct TThreadArena {
    std::thread::id Thread;
    std::unique_ptr<TArena> Arena;
  };

  TArena& ArenaOfThisThread();
  void* do_allocate(std::size_t Bytes, std::size_t Alignment) override {
    return ArenaOfThisThread().allocate(Bytes, Alignment);
  }
  void do_deallocate(void*, std::size_t, std::size_t) override {}
  bool do_is_equal(const std::pmr::memory_resource& Other) const noexcept override {
    return this == &Other;
  }

  // Tells this resource apart from any earlier one at the same address in
  // a thread's memo of its arena.
  const std::uint64_t FGeneration;
  const std::size_t FMaxBlockSize;
  mutable std::mutex FLock;
  std::vector<TThreadArena> FArenas;
};

// A pool of blocks that several threads take and give back under one lock,
// for storage that grows by doubling (the reference lists of a run's
// elements): every block is a power of two of bytes, a block given back is
// kept for the next request of its size, and all the memory goes at once
// when the pool is released. While it lets go, the pool takes nothing
// back, so that the owners of its blocks can go one by one at no cost
// before it is released; it still gives out blocks then.
class TSharedPool : public std::pmr::memory_resource {
 public:
  TSharedPool() = default;
  TSharedPool(const TSharedPool&) = delete;
  TSharedPool& operator=(const TSharedPool&) = delete;
  ~TSharedPool() override { Release(); }

  void SetLettingGo(bool Value);
  bool LettingGo() const;
  // Frees every block, given back or not.
  void Release();
  // The bytes taken from the heap and still held.
  std::size_t Reserved() const;

 private:
  static constexpr int kMinShift = 5;  // 32 bytes
  static constexpr int kClasses = 64 - kMinShift;
  struct TFreeBlock {
    TFreeBlock* Next;
  };
  static int SizeClass(std::size_t Bytes);

  void* do_allocate(std::size_t Bytes, std::size_t Alignment) override;
  void do_deallocate(void* P, std::size_t Bytes, std::size_t Alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& Other) const noexcept override {
    return this == &Other;
  }

  static constexpr std::size_t kBlockSize = 256 * 1024;

  mutable std::mutex FLock;
  bool FLettingGo = false;
  TFreeBlock* FFree[kClasses] = {};
  TArena FBlocks{kBlockSize};
};

// Gives the pages of the heap's free memory back to the system, in every
// thread's heap of the process. Freed memory goes back to the heap it came
// from, and each thread allocates from a heap of its own, so what one phase
// of a run left free on one thread's heap stays resident while the heaps of
// other threads grow in the next phase. Call it between phases, not in
// loops: it walks every free block. Does nothing where the allocator offers
// no such call.
void GiveFreeHeapPagesBack();

}  // namespace korvane
