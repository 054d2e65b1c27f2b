#pragma once
// The plug-in library's own file version, as the options file, the about
// box and the failure reports quote it.
#include <string>

namespace lintrove {

// "%d.%d.%d.%d": the release this library was built with.
std::string GetModuleVersionText();

}  // namespace lintrove
