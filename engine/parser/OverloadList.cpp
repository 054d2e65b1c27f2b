/*
 * Appends go to both an ordered vector and a set, so membership tests need no scan.
 */
#include "engine/parser/OverloadList.h"

#include "engine/symbols/Subprograms.h"

namespace korvane {

void TOverloadList::Add(TAbsSubprog* Sub) {
  if (Sub == nullptr) return;
  FItems.push_back(Sub);
  // Adding the same Sub twice gives two items but one member here.
  FMembers.insert(Sub);
}

void TOverloadList::AddOnce(TAbsSubprog* Sub) {
  if (Sub != nullptr && !Contains(Sub)) Add(Sub);
}

const std::vector<std::int32_t>& TOverloadList::PositionsOfKey(std::int32_t Key) {
  return FKeyIndex.Positions(Key, Count(), [this](std::int32_t I) { return Get(I); });
}

}  // namespace korvane
