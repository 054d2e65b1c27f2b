#include "engine/symbols/NameKeyIndex.h"

#include <algorithm>

namespace korvane {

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
