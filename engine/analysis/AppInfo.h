#pragma once
// The file version of the engine library, as crash reports quote it.
#include <string>

#include "engine/core/ModuleVersion.h"

namespace korvane {

// The engine's own file version: the release this library was built with.
std::string GetModuleVersionText();

}  // namespace korvane
