/*
 * Translates between compiler versions and short text names. One table, indexed by the numeric
 * value of the version, serves both directions: a version picks its name directly, while text is
 * first tried as a number and then compared with the names. The table's order must therefore
 * follow the enum's order.
 */
#include "host/CompilerNames.h"

#include <array>
#include <charconv>

#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"

namespace lvx::host {

namespace {

using korvane::CompilerVersionCount;
using korvane::TCompilerVersion;

// The position is the value: "D8NET" is entry 8 because TCompilerVersion::D8NET is 8. A new
// version needs its name at the matching place. Too few names would still compile by themselves,
// leaving empty views at the end.
constexpr std::array<std::string_view, CompilerVersionCount> kNames = {
    "BP7",          "D1",           "D2",          "D3",           "D4",
    "D5",           "D6",           "D7",          "D8NET",        "D2005Win",
    "D2005NET",     "D2006Win",     "D2006NET",    "D2007Win",     "D2007NET",
    "D2009Win",     "D2010Win",     "DXEWin",      "DXE2Win32",    "DXE2Win64",
    "DXE2OSX",      "DXE3Win32",    "DXE3Win64",   "DXE3OSX",      "DXE4Win32",
    "DXE4Win64",    "DXE4OSX",      "DXE4iOSDev",  "DXE4iOSSim",   "DXE5Win32",
    "DXE5Win64",    "DXE5OSX",      "DXE5iOSDev",  "DXE5iOSSim",   "DXE5Android",
    "DXE6Win32",    "DXE6Win64",    "DXE6OSX",     "DXE6iOSDev",   "DXE6iOSSim",
    "DXE6Android",  "DXE7Win32",    "DXE7Win64",   "DXE7OSX",      "DXE7iOSDev",
    "DXE7iOSSim",   "DXE7Android",  "DXE8Win32",   "DXE8Win64",    "DXE8OSX",
    "DXE8iOSDev",   "DXE8iOSDev64", "DXE8iOSSim",  "DXE8Android",  "D10Win32",
    "D10Win64",     "D10OSX",       "D10iOSDev",   "D10iOSDev64",  "D10iOSSim",
    "D10Android",   "D101Win32",    "D101Win64",   "D101OSX",      "D101iOSDev",
    "D101iOSDev64", "D101iOSSim",   "D101Android", "D102Win32",    "D102Win64",
    "D102OSX",      "D102iOSDev",   "D102iOSDev64", "D102iOSSim",  "D102Android",
    "D102Linux64",  "D103Win32",    "D103Win64",   "D103OSX",      "D103iOSDev",
    "D103iOSDev64", "D103iOSSim",   "D103Android", "D103Android64", "D103Linux64",
    "D103OSX64",    "D104Win32",    "D104Win64",   "D104OSX",      "D104iOSDev",
    "D104iOSDev64", "D104iOSSim",   "D104Android", "D104Android64", "D104Linux64",
    "D104OSX64",    "D11Win32",     "D11Win64",    "D11OSX",       "D11iOSDev",
    "D11iOSDev64",  "D11iOSSim64",  "D11Android",  "D11Android64", "D11Linux64",
    "D11OSX64",     "D11OSXARM64",  "D12Win32",    "D12Win64",     "D12OSX",
    "D12iOSDev",    "D12iOSDev64",  "D12iOSSim64", "D12Android",   "D12Android64",
    "D12Linux64",   "D12OSX64",     "D12OSXARM64",
};

// These checks pin chosen entries to their enum values, so a name left out or added before one of
// them stops the build. Two names swapped between the pinned entries would pass.
static_assert(kNames[static_cast<int>(TCompilerVersion::D8NET)] == "D8NET");
static_assert(kNames[static_cast<int>(TCompilerVersion::DXE8iOSDev64)] == "DXE8iOSDev64");
static_assert(kNames[static_cast<int>(TCompilerVersion::D102Linux64)] == "D102Linux64");
static_assert(kNames[static_cast<int>(TCompilerVersion::D103OSX64)] == "D103OSX64");
static_assert(kNames[static_cast<int>(TCompilerVersion::D11OSXARM64)] == "D11OSXARM64");
static_assert(kNames[static_cast<int>(TCompilerVersion::D12Win32)] == "D12Win32");
static_assert(kNames[static_cast<int>(TCompilerVersion::D12OSXARM64)] == "D12OSXARM64");

}  // namespace

// The view refers to a string literal, so it stays valid for the whole run. A value beyond the
// table gives an empty view.
std::string_view CompilerVersionName(TCompilerVersion Compiler) {
  const auto i = static_cast<std::size_t>(Compiler);
  return i < kNames.size() ? kNames[i] : std::string_view{};
}

// Accepts a decimal code, a short name or a display name, with blanks around it trimmed. Empty or
// unknown text gives nullopt.
std::optional<TCompilerVersion> FindCompilerVersion(std::string_view Text) {
  Text = korvane::Trim(Text);
  if (Text.empty()) return std::nullopt;
  unsigned code = 0;
  auto [ptr, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), code);
  // Only text that is digits throughout counts as a code: "10" is entry 10, D2005NET, whereas
  // "10x" goes on to the names.
  if (ptr == Text.data() + Text.size()) {
    // A number too large for unsigned also consumes all its digits, so the error code must be
    // tested besides the range.
    if (ec != std::errc() || code >= static_cast<unsigned>(CompilerVersionCount))
      return std::nullopt;
    return static_cast<TCompilerVersion>(code);
  }
  for (int i = 0; i < CompilerVersionCount; ++i) {
    const auto c = static_cast<TCompilerVersion>(i);
    if (korvane::SameTextAscii(Text, kNames[i]) ||
        korvane::SameTextAscii(Text, korvane::CompilerDisplayName(c)))
      return c;
  }
  return std::nullopt;
}

}  // namespace lvx::host
