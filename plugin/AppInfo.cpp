#include "plugin/AppInfo.h"

#include "engine/core/ModuleVersion.h"

#ifndef LINTROVE_VERSION
#define LINTROVE_VERSION "0.0.0.0"
#endif

namespace lintrove {

std::string GetModuleVersionText() { return korvane::ModuleVersionText(LINTROVE_VERSION); }

}  // namespace lintrove
