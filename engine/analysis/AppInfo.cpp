/*
 * Passes the build's KORVANE_VERSION to ModuleVersionText, or "0.0.0" when none is defined.
 */
#include "engine/analysis/AppInfo.h"

#ifndef KORVANE_VERSION
#define KORVANE_VERSION "0.0.0"
#endif

namespace korvane {

std::string GetModuleVersionText() { return ModuleVersionText(KORVANE_VERSION); }

}  // namespace korvane
