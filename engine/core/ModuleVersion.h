#pragma once
// The file version of a library as "%d.%d.%d.%d". On Windows it comes from
// the library's version resource; here each library is built with its
// release as a text (major.minor.release.build) and reads it from there.
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// "%d.%d.%d.%d" of a file version held as two 32-bit words: the high and
// low halves of the most significant word (major, minor), then those of
// the least significant one (release, build).
std::string FormatModuleVersion(std::uint32_t VersionMS, std::uint32_t VersionLS);

// The version text of a release written as up to four numbers separated by
// dots ("9.14.0.1", "1.0"); a missing or malformed number counts as 0.
std::string ModuleVersionText(std::string_view Release);

}  // namespace korvane
