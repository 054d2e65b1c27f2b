#include "engine/core/Arena.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace korvane {

namespace {

char* AlignUp(char* P, std::size_t Alignment) {
  const auto V = reinterpret_cast<std::uintptr_t>(P);
  return reinterpret_cast<char*>((V + Alignment - 1) & ~(std::uintptr_t{Alignment} - 1));
}

std::atomic<std::uint64_t> GArenasGenerations{0};

// The last arena this thread took from a TThreadArenas, by generation.
struct TArenaMemo {
  std::uint64_t Generation = 0;
  TArena* Arena = nullptr;
};
thread_local TArenaMemo GArenaMemo;

}  // namespace

void TArena::Release() {
  while (FBlocks != nullptr) {
    TBlock* Next = FBlocks->Next;
    ::operator delete(static_cast<void*>(FBlocks));
    FBlocks = Next;
  }
  FNext = FEnd = nullptr;
  FNextBlockSize = kFirstBlockSize;
  FReserved = 0;
}

void TArena::Rewind() {
  if (FBlocks == nullptr) return;
  TBlock* Kept = FBlocks;
  FBlocks = Kept->Next;
  Release();
  Kept->Next = nullptr;
  FBlocks = Kept;
  FReserved = Kept->Size;
  FNext = reinterpret_cast<char*>(Kept) + sizeof(TBlock);
  FEnd = reinterpret_cast<char*>(Kept) + Kept->Size;
  FNextBlockSize = std::min(Kept->Size * 2, FMaxBlockSize);
}

void* TArena::do_allocate(std::size_t Bytes, std::size_t Alignment) {
  if (Bytes == 0) Bytes = 1;
  char* P = FNext != nullptr ? AlignUp(FNext, Alignment) : nullptr;
  if (P == nullptr || P > FEnd || static_cast<std::size_t>(FEnd - P) < Bytes) {
    // A new block, with room for the request after its header; a large
    // request gets a block of its own and the current one stays in use.
    const std::size_t Need = sizeof(TBlock) + Alignment + Bytes;
    const bool Own = Need > FNextBlockSize / 2;
    const std::size_t Size = Own ? Need : FNextBlockSize;
    auto* B = static_cast<TBlock*>(::operator new(Size));
    B->Size = Size;
    FReserved += Size;
    char* Begin = reinterpret_cast<char*>(B) + sizeof(TBlock);
    if (Own && FBlocks != nullptr) {
      // Behind the current block, which keeps serving the small requests.
      B->Next = FBlocks->Next;
      FBlocks->Next = B;
      return AlignUp(Begin, Alignment);
    }
    B->Next = FBlocks;
    FBlocks = B;
    FEnd = reinterpret_cast<char*>(B) + Size;
    if (!Own) FNextBlockSize = std::min(FNextBlockSize * 2, FMaxBlockSize);
    P = AlignUp(Begin, Alignment);
  }
  FNext = P + Bytes;
  return P;
}

// --- TThreadArenas --------------------------------------------------------------

TThreadArenas::TThreadArenas(std::size_t MaxBlockSize)
    : FGeneration(GArenasGenerations.fetch_add(1, std::memory_order_relaxed) + 1),
      FMaxBlockSize(MaxBlockSize) {}

TThreadArenas::~TThreadArenas() {
  // A thread's memo names this generation only; no later resource has it.
  if (GArenaMemo.Generation == FGeneration) GArenaMemo = TArenaMemo{};
}

std::size_t TThreadArenas::Reserved() const {
  std::lock_guard<std::mutex> Guard(FLock);
  std::size_t Sum = 0;
  for (const TThreadArena& A : FArenas) Sum += A.Arena->Reserved();
  return Sum;
}

std::vector<std::unique_ptr<TArena>> TThreadArenas::TakeArenas() {
  if (GArenaMemo.Generation == FGeneration) GArenaMemo = TArenaMemo{};
  std::lock_guard<std::mutex> Guard(FLock);
  std::vector<std::unique_ptr<TArena>> Taken;
  Taken.reserve(FArenas.size());
  for (TThreadArena& A : FArenas) Taken.push_back(std::move(A.Arena));
  FArenas.clear();
  return Taken;
}

TArena& TThreadArenas::ArenaOfThisThread() {
  if (GArenaMemo.Generation == FGeneration) return *GArenaMemo.Arena;
  const std::thread::id Me = std::this_thread::get_id();
  std::lock_guard<std::mutex> Guard(FLock);
  TArena* Mine = nullptr;
  for (const TThreadArena& A : FArenas)
    if (A.Thread == Me) Mine = A.Arena.get();
  if (Mine == nullptr) {
    FArenas.push_back(TThreadArena{Me, std::make_unique<TArena>(FMaxBlockSize)});
    Mine = FArenas.back().Arena.get();
  }
  GArenaMemo = TArenaMemo{FGeneration, Mine};
  return *Mine;
}

// --- TSharedPool ----------------------------------------------------------------

int TSharedPool::SizeClass(std::size_t Bytes) {
  const std::size_t Size = std::max<std::size_t>(Bytes, std::size_t{1} << kMinShift);
  return static_cast<int>(std::bit_width(Size - 1)) - kMinShift;
}

void TSharedPool::SetLettingGo(bool Value) {
  std::lock_guard<std::mutex> Guard(FLock);
  FLettingGo = Value;
}

bool TSharedPool::LettingGo() const {
  std::lock_guard<std::mutex> Guard(FLock);
  return FLettingGo;
}

void TSharedPool::Release() {
  std::lock_guard<std::mutex> Guard(FLock);
  for (TFreeBlock*& F : FFree) F = nullptr;
  FBlocks.Release();
}

std::size_t TSharedPool::Reserved() const {
  std::lock_guard<std::mutex> Guard(FLock);
  return FBlocks.Reserved();
}

void* TSharedPool::do_allocate(std::size_t Bytes, std::size_t Alignment) {
  const int C = SizeClass(Bytes);
  std::lock_guard<std::mutex> Guard(FLock);
  if (TFreeBlock* F = FFree[C]) {
    FFree[C] = F->Next;
    return F;
  }
  // A block of a power of two, aligned to the larger of the request's and
  // a pointer's alignment (a given-back block holds a link).
  return FBlocks.allocate(std::size_t{1} << (C + kMinShift),
                          std::max(Alignment, alignof(std::max_align_t)));
}

void TSharedPool::do_deallocate(void* P, std::size_t Bytes, std::size_t /*Alignment*/) {
  const int C = SizeClass(Bytes);
  std::lock_guard<std::mutex> Guard(FLock);
  if (FLettingGo) return;
  auto* F = static_cast<TFreeBlock*>(P);
  F->Next = FFree[C];
  FFree[C] = F;
}

void GiveFreeHeapPagesBack() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace korvane
