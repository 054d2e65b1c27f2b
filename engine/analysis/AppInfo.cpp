#include "engine/analysis/AppInfo.h"

#include <charconv>
#include <string_view>

#ifndef KORVANE_VERSION
#define KORVANE_VERSION "0.0.0"
#endif

namespace korvane {

std::string FormatModuleVersion(std::uint32_t VersionMS, std::uint32_t VersionLS) {
  return std::to_string(VersionMS >> 16) + "." + std::to_string(VersionMS & 0xFFFF) + "." +
         std::to_string(VersionLS >> 16) + "." + std::to_string(VersionLS & 0xFFFF);
}

std::string GetModuleVersionText() {
  // Up to four numbers separated by dots; missing or malformed parts are 0.
  std::uint32_t parts[4] = {0, 0, 0, 0};
  std::string_view text = KORVANE_VERSION;
  for (std::uint32_t& part : parts) {
    if (text.empty()) break;
    std::size_t dot = text.find('.');
    std::string_view item = text.substr(0, dot);
    std::uint32_t value = 0;
    auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
    if (ec == std::errc() && ptr == item.data() + item.size() && value <= 0xFFFF) part = value;
    text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  }
  return FormatModuleVersion((parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3]);
}

}  // namespace korvane
