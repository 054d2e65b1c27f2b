#pragma once
// The names under which a user of the command-line host names a compiler
// and platform: the enumeration name (D12Win32), the display name
// ("Delphi 12 (Win32)") or the code itself (107).
#include <optional>
#include <string_view>

#include "engine/core/DelphiUtils.h"

namespace lvx::host {

// The enumeration name of a compiler value; empty outside the enumeration.
std::string_view CompilerVersionName(korvane::TCompilerVersion Compiler);

// The compiler that a text names: an enumeration name or a display name
// (both without regard to ASCII case, blanks around the text ignored) or a
// decimal code from 0 to 117. Nothing for any other text.
std::optional<korvane::TCompilerVersion> FindCompilerVersion(std::string_view Text);

}  // namespace lvx::host
