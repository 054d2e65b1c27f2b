#include "plugin/BuildInfo.h"

#include <sys/utsname.h>

#include <array>

#include "engine/core/PathUtils.h"
#include "engine/core/Utf16.h"

namespace lintrove {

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

std::string GetIDEVersionName() { return "Delphi 12"; }

std::string GetIDEVersionShortName() { return "12"; }

std::optional<CV> GetPlatformCode(std::string_view PlatformName) {
  for (const auto& p : kPlatforms)
    if (korvane::SameTextAscii(p.Name, PlatformName)) return p.Code;
  return std::nullopt;
}

bool IsDelphiSourceFile(std::string_view FileName) {
  std::string name = korvane::ExtractFileName(FileName);
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string_view ext = std::string_view(name).substr(dot);
  return korvane::SameTextAscii(ext, ".pas") || korvane::SameTextAscii(ext, ".dpr") ||
         korvane::SameTextAscii(ext, ".dpk");
}

bool IsWin64OS() {
  struct utsname name {};
  if (::uname(&name) != 0) return sizeof(void*) == 8;
  std::string_view machine = name.machine;
  return machine == "x86_64" || machine == "aarch64" || machine == "arm64" ||
         machine == "ppc64le" || machine == "s390x" || machine == "riscv64";
}

}  // namespace lintrove
