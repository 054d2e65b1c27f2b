#pragma once
// The "system ANSI code page" of the engine on Linux: Windows-1252 unless
// the setting KORVANE_ANSI_CODEPAGE (a Windows code page number such as
// 1250 or 1251) or SetAnsiCodePage names another single-byte code page.
// Files without a byte-order mark that are not valid UTF-8 are read in it,
// and pure-ASCII files written "in the ANSI code page" are byte for byte
// ASCII.
#include <string>
#include <string_view>

namespace korvane {

// The code page in use (1252 unless set otherwise).
int AnsiCodePage();
// Selects the code page for later conversions; false (and no change) when
// this machine cannot convert it or it is not a single-byte code page. Set
// it before a run starts, not while one converts text.
bool SetAnsiCodePage(int CodePage);

// Code-page bytes to UTF-8. Bytes the code page leaves undefined (in
// Windows-1252 0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the
// same value, as Windows converts them.
std::string AnsiToUtf8(std::string_view bytes);

// UTF-8 to code-page bytes; a character the code page cannot hold becomes
// "?". When lossy is given it tells whether that happened.
std::string Utf8ToAnsi(std::string_view utf8, bool* lossy = nullptr);

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

}  // namespace korvane
