#pragma once
// Reading the registry: a string value and whether a key exists. Both open
// the key read-only with the rights of RegReadAccess (the 64-bit view); the
// registry behind them is the stand-in of platform/Registry.h.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/platform/Registry.h"

namespace korvane {

inline constexpr std::uint32_t RegReadAccess = KEY_READ | KEY_WOW64_64KEY;
static_assert(RegReadAccess == 0x20119);

// The string value (REG_SZ, or REG_EXPAND_SZ unexpanded) named name under
// rootKey\keyPath; the empty text when the key or the value does not exist
// or holds no string. The empty name is the key's default value.
std::string RegReadString(HKEY rootKey, std::string_view keyPath, std::string_view valueName);

bool RegKeyExists(HKEY rootKey, std::string_view keyPath);

// The value "RootDir" of the newest supported IDE (Delphi 12, the key
// Software\Embarcadero\BDS\23.0 of the current user), as it stands; empty
// when absent or unreadable.
std::string GetNewestIdeRootDir();

}  // namespace korvane
