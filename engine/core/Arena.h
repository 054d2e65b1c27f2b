#pragma once
// An arena for many small objects that die together (the code paths of a
// paths handler, with their line statuses): allocations
// come from blocks taken from the heap and are never given back one by one;
// every block goes at once when the arena is released or destroyed. One
// thread at a time: a worker keeps its own arena.
#include <cstddef>
#include <memory_resource>
#include <new>
#include <utility>

namespace korvane {

class TArena : public std::pmr::memory_resource {
 public:
  // The first block; each later one twice the one before, up to the
  // largest, so that the unused end of the last block stays small.
  static constexpr std::size_t kFirstBlockSize = 4 * 1024;
  static constexpr std::size_t kMaxBlockSize = 16 * 1024;

  TArena() = default;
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
  std::size_t FReserved = 0;
};

}  // namespace korvane
