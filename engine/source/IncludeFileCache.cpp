/*
 * Keeps the lines and encodings of include files in parallel arrays, where one index addresses the
 * path, encoding and lines of a slot. Nothing here frees a slot, so the used ones stay at the
 * front and SlotOf can stop at the first empty path.
 */
#include "engine/source/IncludeFileCache.h"

#include "engine/core/platform/CaseFold.h"

namespace korvane {

int TIncludeFileCache::SlotOf(std::string_view Path) const {
  for (int i = 0; i < SlotCount; ++i) {
    const std::string& P = FPaths[static_cast<std::size_t>(i)];
    if (P.empty()) break;  // slots fill in order: the rest are free
    if (SameTextFolded(P, Path)) return i;
  }
  return -1;
}

bool TIncludeFileCache::IsCached(std::string_view Path) const {
  return !Path.empty() && SlotOf(Path) >= 0;
}

const TStringList* TIncludeFileCache::GetList(std::string_view Path,
                                              std::optional<TextEncoding>& Encoding) const {
  int Slot = Path.empty() ? -1 : SlotOf(Path);
  if (Slot < 0) {
    Encoding.reset();
    return nullptr;
  }
  Encoding = FEncodings[static_cast<std::size_t>(Slot)];
  // The pointer stays good for the cache's lifetime, because AddToCache writes only to slots whose
  // path is still empty.
  return &FLists[static_cast<std::size_t>(Slot)];
}

void TIncludeFileCache::AddToCache(std::string_view Path, const TStringList& SL) {
  // An empty path would read as a free slot.
  if (Path.empty() || SlotOf(Path) >= 0) return;
  for (int i = 0; i < SlotCount; ++i) {
    auto s = static_cast<std::size_t>(i);
    if (!FPaths[s].empty()) continue;
    FPaths[s].assign(Path);
    FEncodings[s] = SL.GetEncoding();
    FLists[s].Assign(SL);
    return;
  }
}

}  // namespace korvane
