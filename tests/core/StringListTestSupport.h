#pragma once

#include <string>

#include "engine/core/AutoStringList.h"

namespace korvane::testing {

// The lines of a list, each followed by CR LF, to compare a whole list at
// once.
inline std::string LinesText(const TStringList& SL) { return SL.GetText(); }
inline std::string LinesText(const IAutoStringList& SL) { return LinesText(SL->GetSL()); }

}  // namespace korvane::testing
