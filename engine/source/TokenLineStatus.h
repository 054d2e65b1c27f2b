#pragma once
// Where a token stands on its source line: alone, first, last or in the
// middle (tsNone when not known). The parser context answers it for the
// current token; the control structures use it to place the bounds of an
// else part.
#include <cstdint>

namespace korvane {

enum class TTokenLineStatus : std::uint8_t {
  tsNone = 0,
  tsAlone = 1,
  tsFirst = 2,
  tsLast = 3,
  tsMiddle = 4,
};

}  // namespace korvane
