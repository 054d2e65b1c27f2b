#pragma once
// TOverloadList: the subprograms of one module that carry the overload
// directive, in the order they were added (an entry may be there twice),
// with their positions by name key, so that the overloads of one name are
// found without walking the whole list.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/symbols/NameKeyIndex.h"

namespace korvane {

class TAbsSubprog;

class TOverloadList {
 public:
  // Appends Sub (nil is ignored), also when it is listed already.
  void Add(TAbsSubprog* Sub);
  // Appends Sub unless it is listed already.
  void AddOnce(TAbsSubprog* Sub);
  bool Contains(const TAbsSubprog* Sub) const { return FMembers.count(Sub) != 0; }
  std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
  // Entry Index (0 .. Count - 1).
  TAbsSubprog* Get(std::int32_t Index) const { return FItems[static_cast<std::size_t>(Index)]; }
  // The positions, ascending, of the entries whose name key is Key now.
  const std::vector<std::int32_t>& PositionsOfKey(std::int32_t Key);

 private:
  std::vector<TAbsSubprog*> FItems;
  std::unordered_set<const TAbsSubprog*> FMembers;
  TNameKeyIndex FKeyIndex;
};

}  // namespace korvane
