#pragma once
// Text inside the engine is UTF-8. Where figures count characters (slots of
// 256 characters, the first 64 letters of a name, hashes over code units)
// they count UTF-16 code units, through these helpers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// Decodes one code point at s[i], advancing i. Malformed input yields U+FFFD
// and skips one byte.
char32_t DecodeUtf8(std::string_view s, std::size_t& i);
void AppendUtf8(std::string& out, char32_t cp);

std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);

// Number of UTF-16 code units the UTF-8 text takes.
std::size_t Utf16Length(std::string_view s);
// The prefix of s holding at most n UTF-16 code units (never splits a
// character).
std::string_view Utf16Prefix(std::string_view s, std::size_t n);

// Calls f(char16_t) for every UTF-16 code unit of the UTF-8 text.
template <typename F>
inline void ForEachUtf16Unit(std::string_view s, F&& f) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      f(static_cast<char16_t>(c));
      ++i;
      continue;
    }
    char32_t cp = DecodeUtf8(s, i);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      f(static_cast<char16_t>(0xD800 + (cp >> 10)));
      f(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      f(static_cast<char16_t>(cp));
    }
  }
}

// ASCII-only case rules: a..z equal A..Z, every other unit compares exactly.
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
std::string AsciiUpperCase(std::string_view s);
std::string AsciiLowerCase(std::string_view s);
bool SameTextAscii(std::string_view a, std::string_view b);
// <0, 0, >0 like strcmp, ASCII letters folded to capitals.
int CompareTextAscii(std::string_view a, std::string_view b);

}  // namespace korvane
