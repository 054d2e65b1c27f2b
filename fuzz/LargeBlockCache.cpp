// Operator new and delete for the parser fuzz targets: large blocks are
// kept for the next request of the same size instead of being given back.
//
// Every input makes a new parser, and a parser makes a few large arrays
// (the symbol table indexed by name key, the token sets of the statement
// buffer). Under AddressSanitizer every block above its largest size class
// is mapped afresh and unmapped on release, so those arrays cost hundreds
// of page faults per input: more than the parse itself. A kept block was
// allocated by malloc, so overruns past its ends still meet the sanitizer's
// red zones; what is lost is the use-after-free report for a block of this
// size, which only the element pools' arrays and buffers reach.
//
// Smaller blocks go straight to malloc and free, as the default operators
// do. The aligned forms are left to the library.
#include <malloc.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t kMinKeptSize = 64 * 1024;
constexpr std::size_t kMaxKeptBlocks = 64;

struct TKeptBlock {
  void* Block;
  std::size_t Size;
};

class TLargeBlockCache {
 public:
  void* Take(std::size_t Size) {
    if (Size >= kMinKeptSize) {
      std::lock_guard<std::mutex> Lock(FMutex);
      for (std::size_t I = FCount; I-- > 0;) {
        if (FKept[I].Size != Size) continue;
        void* P = FKept[I].Block;
        FKept[I] = FKept[--FCount];
        return P;
      }
    }
    return std::malloc(Size == 0 ? 1 : Size);
  }

  // When every place is taken, a kept block makes way in turn: a block of
  // a size that is never asked for again (an array grown once) must not
  // keep out the sizes every input asks for.
  void Give(void* P) {
    if (P == nullptr) return;
    const std::size_t Size = malloc_usable_size(P);
    if (Size >= kMinKeptSize) {
      void* Gone = nullptr;
      {
        std::lock_guard<std::mutex> Lock(FMutex);
        if (FCount < kMaxKeptBlocks) {
          FKept[FCount++] = {P, Size};
          return;
        }
        TKeptBlock& Out = FKept[FNextOut++ % kMaxKeptBlocks];
        Gone = Out.Block;
        Out = {P, Size};
      }
      std::free(Gone);
      return;
    }
    std::free(P);
  }

 private:
  std::mutex FMutex;
  std::array<TKeptBlock, kMaxKeptBlocks> FKept{};
  std::size_t FCount = 0;
  std::size_t FNextOut = 0;
};

// Made in static room (operator new would come back here) and never
// destroyed: blocks are given back until the very end of the process.
TLargeBlockCache& Cache() {
  alignas(TLargeBlockCache) static unsigned char Room[sizeof(TLargeBlockCache)];
  static TLargeBlockCache* C = ::new (Room) TLargeBlockCache();
  return *C;
}

void* Allocate(std::size_t Size) {
  void* P = Cache().Take(Size);
  if (P == nullptr) throw std::bad_alloc();
  return P;
}

}  // namespace

void* operator new(std::size_t Size) { return Allocate(Size); }
void* operator new[](std::size_t Size) { return Allocate(Size); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept { return Cache().Take(Size); }
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept {
  return Cache().Take(Size);
}
void operator delete(void* P) noexcept { Cache().Give(P); }
void operator delete[](void* P) noexcept { Cache().Give(P); }
void operator delete(void* P, std::size_t) noexcept { Cache().Give(P); }
void operator delete[](void* P, std::size_t) noexcept { Cache().Give(P); }
void operator delete(void* P, const std::nothrow_t&) noexcept { Cache().Give(P); }
void operator delete[](void* P, const std::nothrow_t&) noexcept { Cache().Give(P); }
