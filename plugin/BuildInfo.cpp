/*
 * Answers fixed names for one IDE version, looks platform codes up in the shared table, and judges
 * source files by extension and the system by its machine name.
 */
#include "plugin/BuildInfo.h"

#include <sys/utsname.h>

#include "engine/core/PathUtils.h"
#include "engine/core/Utf16.h"
#include "shared/IdePlatforms.h"

namespace lintrove {

std::string GetIDEVersionName() { return "Delphi 12"; }

std::string GetIDEVersionShortName() { return "12"; }

std::optional<korvane::TCompilerVersion> GetPlatformCode(std::string_view PlatformName) {
  return lvx::Delphi12PlatformCode(PlatformName);
}

bool IsDelphiSourceFile(std::string_view FileName) {
  std::string name = korvane::ExtractFileName(FileName);
  // Only the last dot counts: "Unit1.old.pas" gives ".pas".
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string_view ext = std::string_view(name).substr(dot);
  return korvane::SameTextAscii(ext, ".pas") || korvane::SameTextAscii(ext, ".dpr") ||
         korvane::SameTextAscii(ext, ".dpk");
}

bool IsWin64OS() {
  struct utsname name {};
  // If uname fails, the pointer size of this process decides: 8 bytes means 64-bit.
  if (::uname(&name) != 0) return sizeof(void*) == 8;
  std::string_view machine = name.machine;
  return machine == "x86_64" || machine == "aarch64" || machine == "arm64" ||
         machine == "ppc64le" || machine == "s390x" || machine == "riscv64";
}

}  // namespace lintrove
