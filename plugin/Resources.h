#pragma once
// The bitmaps the plug-in library carries: "LVX16", "LVXANALYZE",
// "LVXANALYZE2", "LVXANALYZE3", "LVXSTOP", "LVXOPTIONS", "LVXHELP" and
// "LVXABOUT" (16 by 16) for the commands, "LVX24" (24 by 24) for the splash
// screen and the about box. All are 24-bit; the bottom-left pixel holds the
// colour that a masked image leaves out.
#include <string_view>

#include "plugin/ClassLibrary.h"

namespace lintrove {

// The bitmap of that name (any case); nullptr when the library has none.
TBitmapRef LoadBitmapResource(std::string_view Name);

}  // namespace lintrove
