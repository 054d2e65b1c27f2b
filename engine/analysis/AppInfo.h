#pragma once
// The file version of the engine library, as crash reports quote it.
#include <cstdint>
#include <string>

namespace korvane {

// "%d.%d.%d.%d" of a file version held as two 32-bit words: the high and
// low halves of the most significant word (major, minor), then those of
// the least significant one (release, build).
std::string FormatModuleVersion(std::uint32_t VersionMS, std::uint32_t VersionLS);

// The engine's own file version: the project version this library was
// built with (major.minor.release, and build 0 unless given).
std::string GetModuleVersionText();

}  // namespace korvane
