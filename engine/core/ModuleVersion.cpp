#include "engine/core/ModuleVersion.h"

#include <charconv>

namespace korvane {

std::string FormatModuleVersion(std::uint32_t VersionMS, std::uint32_t VersionLS) {
  return std::to_string(VersionMS >> 16) + "." + std::to_string(VersionMS & 0xFFFF) + "." +
         std::to_string(VersionLS >> 16) + "." + std::to_string(VersionLS & 0xFFFF);
}

std::string ModuleVersionText(std::string_view Release) {
  std::uint32_t parts[4] = {0, 0, 0, 0};
  for (std::uint32_t& part : parts) {
    if (Release.empty()) break;
    std::size_t dot = Release.find('.');
    std::string_view item = Release.substr(0, dot);
    std::uint32_t value = 0;
    auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
    if (ec == std::errc() && ptr == item.data() + item.size() && value <= 0xFFFF) part = value;
    Release = dot == std::string_view::npos ? std::string_view{} : Release.substr(dot + 1);
  }
  return FormatModuleVersion((parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3]);
}

}  // namespace korvane
