#pragma once
// An arena for many small objects that die together (the code paths of a
// handler, the working reference lists of one usage request): allocations
// come from blocks taken from the heap in growing sizes and are never given
// back one by one; every block goes at once when the arena is released or
// destroyed. One thread at a time: a worker keeps its own arena.
#include <cstddef>
#include <memory_resource>
#include <new>
#include <utility>

namespace korvane {

class TArena {
 public:
  // The first block; later blocks grow geometrically.
  static constexpr std::size_t kFirstBlockSize = 16 * 1024;

  TArena() : FResource(kFirstBlockSize) {}
  TArena(const TArena&) = delete;
  TArena& operator=(const TArena&) = delete;

  // For containers whose storage is to live in the arena.
  std::pmr::memory_resource* Resource() { return &FResource; }

  // A T made in the arena. Its destructor is never run, so whatever T
  // holds must be arena storage too (or need no freeing).
  template <typename T, typename... TArgs>
  T* Make(TArgs&&... Args) {
    void* P = FResource.allocate(sizeof(T), alignof(T));
    return ::new (P) T(std::forward<TArgs>(Args)...);
  }

  // Frees every block; every object made in the arena is gone.
  void Release() { FResource.release(); }

 private:
  std::pmr::monotonic_buffer_resource FResource;
};

}  // namespace korvane
