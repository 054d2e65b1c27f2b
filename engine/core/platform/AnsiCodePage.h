#pragma once
// The "system ANSI code page" of the engine on Linux: Windows-1252. Files
// without a byte-order mark that are not valid UTF-8 are read in it, and
// pure-ASCII files written "in the ANSI code page" are byte for byte ASCII.
#include <string>
#include <string_view>

namespace korvane {

// Windows-1252 bytes to UTF-8. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the same value, as
// Windows converts them.
std::string AnsiToUtf8(std::string_view bytes);

// UTF-8 to Windows-1252 bytes; a character the code page cannot hold becomes
// "?". When lossy is given it tells whether that happened.
std::string Utf8ToAnsi(std::string_view utf8, bool* lossy = nullptr);

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

}  // namespace korvane
