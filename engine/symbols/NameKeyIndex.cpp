#include "engine/symbols/NameKeyIndex.h"

#include "engine/symbols/SymbolRun.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

namespace korvane {

std::uint64_t ElementRenameCount() {
  return RunRenameLog().Count.load(std::memory_order_acquire);
}

void NoteElementRename(std::int32_t OldKey) {
  TRenameLog& Log = RunRenameLog();
  std::lock_guard<std::mutex> Guard(Log.Lock);
  const std::uint64_t N = Log.Count.load(std::memory_order_relaxed);
  Log.Keys[N % RenameLogSize] = OldKey;
  Log.Count.store(N + 1, std::memory_order_release);
}

bool RenamedKeysBetween(std::uint64_t From, std::uint64_t To, std::vector<std::int32_t>& Keys) {
  if (To < From) return false;
  TRenameLog& Log = RunRenameLog();
  std::lock_guard<std::mutex> Guard(Log.Lock);
  // Renames logged since To overwrite the oldest slots first; a count of
  // another log lies outside this one's.
  const std::uint64_t Now = Log.Count.load(std::memory_order_relaxed);
  if (Now < To || Now - From > RenameLogSize) return false;
  for (std::uint64_t N = From; N < To; ++N) Keys.push_back(Log.Keys[N % RenameLogSize]);
  std::sort(Keys.begin(), Keys.end());
  Keys.erase(std::unique(Keys.begin(), Keys.end()), Keys.end());
  return true;
}

const std::vector<std::int32_t> TNameKeyIndex::kNone;

void TNameKeyIndex::Reset() {
  FByKey.clear();
  FWaiting.clear();
  FIndexed = 0;
}

void TNameKeyIndex::InsertPosition(std::int32_t Key, std::int32_t Position) {
  std::vector<std::int32_t>& positions = FByKey[Key];
  positions.insert(std::lower_bound(positions.begin(), positions.end(), Position), Position);
}

}  // namespace korvane
