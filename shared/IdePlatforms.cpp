#include "shared/IdePlatforms.h"

#include <array>

#include "engine/core/Utf16.h"

namespace lvx {

namespace {

using CV = korvane::TCompilerVersion;

struct TPlatformCode {
  std::string_view Name;
  CV Code;
};

constexpr std::array<TPlatformCode, 11> kPlatforms = {{
    {"Win32", CV::D12Win32},
    {"Win64", CV::D12Win64},
    {"OSX32", CV::D12OSX},
    {"iOSDevice32", CV::D12iOSDev},
    {"iOSDevice64", CV::D12iOSDev64},
    {"iOSSimulator", CV::D12iOSSim64},
    {"Android", CV::D12Android},
    {"Android64", CV::D12Android64},
    {"Linux64", CV::D12Linux64},
    {"OSX64", CV::D12OSX64},
    {"OSXARM64", CV::D12OSXARM64},
}};

}  // namespace

std::optional<CV> Delphi12PlatformCode(std::string_view PlatformName) {
  for (const auto& p : kPlatforms)
    if (korvane::SameTextAscii(p.Name, PlatformName)) return p.Code;
  return std::nullopt;
}

std::optional<std::string_view> Delphi12PlatformName(CV Compiler) {
  for (const auto& p : kPlatforms)
    if (p.Code == Compiler) return p.Name;
  return std::nullopt;
}

}  // namespace lvx
