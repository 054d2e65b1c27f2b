/*
 * Looks up and stores shared lines in one mutex-guarded map, keyed by the path with its ASCII
 * letters lowered.
 */
#include "engine/source/SharedIncludeLines.h"

#include "engine/core/Utf16.h"

namespace korvane {

std::shared_ptr<const TSharedFileLines> TSharedIncludeLines::Find(std::string_view Path) const {
  const std::string Key = AsciiLowerCase(Path);
  const std::lock_guard<std::mutex> Lock(FLock);
  const auto It = FByPath.find(Key);
  return It == FByPath.end() ? nullptr : It->second;
}

std::shared_ptr<const TSharedFileLines> TSharedIncludeLines::Add(
    std::string_view Path, std::shared_ptr<const TSharedFileLines> Lines) {
  const std::lock_guard<std::mutex> Lock(FLock);
  // When two threads both miss in Find, the later try_emplace inserts nothing and its caller gets
  // the first one's lines.
  return FByPath.try_emplace(AsciiLowerCase(Path), std::move(Lines)).first->second;
}

}  // namespace korvane
