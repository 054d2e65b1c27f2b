#include "engine/symbols/ChainMemo.h"

namespace korvane {

TChainMemo::TAccess::TAccess(TChainMemo& Memo) : FGuard(Memo.FLock), FMemo(Memo) {
  const std::uint64_t Now = Memo.FChanges.load(std::memory_order_acquire);
  if (Now != Memo.FRecordedAt) {
    Memo.FBottoms.clear();
    Memo.FHasKey.clear();
    Memo.FEnds.clear();
    Memo.FRecordedAt = Now;
  }
}

TPascalType* TChainMemo::TAccess::FindBottom(const TPascalType* T) const {
  const auto It = FMemo.FBottoms.find(T);
  return It != FMemo.FBottoms.end() ? It->second : nullptr;
}

void TChainMemo::TAccess::StoreBottom(const TPascalType* T, TPascalType* Bottom) {
  FMemo.FBottoms[T] = Bottom;
}

int TChainMemo::TAccess::FindHasKey(const TAbsBaseElement* E, std::int32_t Key) const {
  const auto It = FMemo.FHasKey.find(TKeyed{E, Key});
  return It != FMemo.FHasKey.end() ? (It->second ? 1 : 0) : -1;
}

void TChainMemo::TAccess::StoreHasKey(const TAbsBaseElement* E, std::int32_t Key, bool Has) {
  FMemo.FHasKey[TKeyed{E, Key}] = Has;
}

const TOwnerChainEnd* TChainMemo::TAccess::FindEnd(const TAbsBaseElement* E) const {
  const auto It = FMemo.FEnds.find(E);
  return It != FMemo.FEnds.end() ? &It->second : nullptr;
}

void TChainMemo::TAccess::StoreEnd(const TAbsBaseElement* E, const TOwnerChainEnd& End) {
  FMemo.FEnds[E] = End;
}

void TOverloadedNames::Note(std::int32_t Key) {
  const std::lock_guard<std::mutex> Guard(FLock);
  FKeys.insert(Key);
}

bool TOverloadedNames::MayBeOverloaded(std::int32_t Key) const {
  const std::lock_guard<std::mutex> Guard(FLock);
  return FKeys.contains(Key);
}

}  // namespace korvane
