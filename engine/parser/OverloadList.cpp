#include "engine/parser/OverloadList.h"

#include <cassert>

#include "engine/symbols/Subprograms.h"

namespace korvane {

void TOverloadList::Add(TAbsSubprog* Sub) {
  if (Sub == nullptr) return;
  FItems.push_back(Sub);
  FMembers.insert(Sub);
}

void TOverloadList::AddOnce(TAbsSubprog* Sub) {
  if (Sub != nullptr && !Contains(Sub)) Add(Sub);
}

const std::vector<std::int32_t>& TOverloadList::PositionsOfKey(std::int32_t Key) {
  const std::vector<std::int32_t>& Positions =
      FKeyIndex.Positions(Key, Count(), [this](std::int32_t I) { return Get(I); });
#ifndef NDEBUG
  // The index names exactly the entries of that key, as a walk finds them.
  std::size_t Next = 0;
  for (std::int32_t I = 0; I < Count(); ++I)
    if (Get(I)->NameKey() == Key) {
      assert(Next < Positions.size() && Positions[Next] == I && "overload index out of step");
      ++Next;
    }
  assert(Next == Positions.size());
#endif
  return Positions;
}

}  // namespace korvane
