#pragma once
// TIncludeFileCache: the lines and encoding of the first ten distinct include
// files read in a run, so that an include file shared by many units is read
// from disk once. Main source files are never cached.
//
// Slots are taken in order and never change or get evicted; an include file
// that finds no free slot is simply read from disk each time. Paths compare
// without regard to case (as Windows paths do).
//
// One cache per run, owned by the run's analysis globals; used on the
// analysis thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/AutoStringList.h"
#include "engine/core/platform/TextFile.h"

namespace korvane {

class TIncludeFileCache {
 public:
  static constexpr int SlotCount = 10;

  // Ten free slots, each with an empty list.
  TIncludeFileCache() = default;
  TIncludeFileCache(const TIncludeFileCache&) = delete;
  TIncludeFileCache& operator=(const TIncludeFileCache&) = delete;

  // A slot holds Path (ignoring case).
  bool IsCached(std::string_view Path) const;

  // The lines of the slot holding Path, with that file's encoding; nullptr
  // and no encoding when no slot holds it. The list stays the cache's:
  // callers copy its lines.
  const TStringList* GetList(std::string_view Path,
                             std::optional<TextEncoding>& Encoding) const;

  // Puts a copy of the lines of SL, and SL's encoding, into the first free
  // slot, unless a slot holds Path already or every slot is taken.
  void AddToCache(std::string_view Path, const TStringList& SL);

 private:
  int SlotOf(std::string_view Path) const;

  std::array<std::optional<TextEncoding>, SlotCount> FEncodings{};
  std::array<TStringList, SlotCount> FLists{};
  std::array<std::string, SlotCount> FPaths{};  // "" marks a free slot
};

}  // namespace korvane
