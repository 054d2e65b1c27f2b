#include "engine/symbols/NameKeyIndex.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

namespace korvane {

namespace {

// The keys left by the latest renames, in a ring: rename N (counted from 0)
// sits at N % kRenameLogSize. A run renames a few thousand elements; an
// index that falls further behind starts over.
constexpr std::uint64_t kRenameLogSize = 16384;

struct TRenameLog {
  std::mutex Lock;
  std::array<std::int32_t, kRenameLogSize> Keys{};
  // Renames logged; written under Lock after the key is in place.
  std::atomic<std::uint64_t> Count{0};
};

TRenameLog& RenameLog() {
  static TRenameLog Log;
  return Log;
}

}  // namespace

std::uint64_t ElementRenameCount() { return RenameLog().Count.load(std::memory_order_acquire); }

void NoteElementRename(std::int32_t OldKey) {
  TRenameLog& Log = RenameLog();
  std::lock_guard<std::mutex> Guard(Log.Lock);
  const std::uint64_t N = Log.Count.load(std::memory_order_relaxed);
  Log.Keys[N % kRenameLogSize] = OldKey;
  Log.Count.store(N + 1, std::memory_order_release);
}

bool RenamedKeysBetween(std::uint64_t From, std::uint64_t To, std::vector<std::int32_t>& Keys) {
  if (To < From) return false;
  TRenameLog& Log = RenameLog();
  std::lock_guard<std::mutex> Guard(Log.Lock);
  // Renames logged since To overwrite the oldest slots first.
  const std::uint64_t Now = Log.Count.load(std::memory_order_relaxed);
  if (Now - From > kRenameLogSize) return false;
  for (std::uint64_t N = From; N < To; ++N) Keys.push_back(Log.Keys[N % kRenameLogSize]);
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
