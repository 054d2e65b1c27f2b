#pragma once
// The platforms of the Delphi 12 IDE by the names the IDE gives them, and
// the engine's compiler code of each: what the plug-in passes to the engine
// for the active project's platform, and what the host opens a project with.
#include <optional>
#include <string_view>

#include "engine/core/DelphiUtils.h"

namespace lvx {

// The code of a platform name (compared without regard to case); none for
// a name the IDE does not have.
std::optional<korvane::TCompilerVersion> Delphi12PlatformCode(std::string_view PlatformName);
// The IDE's name of a Delphi 12 compiler's platform; none for a compiler of
// another release.
std::optional<std::string_view> Delphi12PlatformName(korvane::TCompilerVersion Compiler);

}  // namespace lvx
