#pragma once
// What this build of the plug-in knows of its IDE: the IDE version's names,
// the compiler code of each of the IDE's platforms, and the host system.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/DelphiUtils.h"

namespace lintrove {

// "Delphi 12".
std::string GetIDEVersionName();
// "12": the short name used in file names.
std::string GetIDEVersionShortName();

// The engine's compiler code for a platform name of the IDE (compared
// without regard to case); none for a name the IDE does not have.
std::optional<korvane::TCompilerVersion> GetPlatformCode(std::string_view PlatformName);

// True for a ".pas", ".dpr" or ".dpk" file (any case).
bool IsDelphiSourceFile(std::string_view FileName);

// True when the operating system is a 64-bit one.
bool IsWin64OS();

}  // namespace lintrove
