#include "engine/core/Arena.h"

#include <algorithm>
#include <cstdint>

namespace korvane {

namespace {

char* AlignUp(char* P, std::size_t Alignment) {
  const auto V = reinterpret_cast<std::uintptr_t>(P);
  return reinterpret_cast<char*>((V + Alignment - 1) & ~(std::uintptr_t{Alignment} - 1));
}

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
  FNextBlockSize = std::min(Kept->Size * 2, kMaxBlockSize);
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
    if (!Own) FNextBlockSize = std::min(FNextBlockSize * 2, kMaxBlockSize);
    P = AlignUp(Begin, Alignment);
  }
  FNext = P + Bytes;
  return P;
}

}  // namespace korvane
