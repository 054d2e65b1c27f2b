#pragma once

#include <string>

#include "engine/core/AutoStringList.h"

namespace korvane::testing {

// The lines of a list, each followed by CR LF, to compare a whole list at
// once.
inline std::string LinesText(const TStringList& SL) {
  std::string R;
  for (std::int32_t I = 0; I < SL.GetCount(); ++I) {
    R += SL.Get(I);
    R += "\r\n";
  }
  return R;
}
inline std::string LinesText(const IAutoStringList& SL) { return LinesText(SL->GetSL()); }

}  // namespace korvane::testing
