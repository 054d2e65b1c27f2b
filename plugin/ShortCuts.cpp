/*
 * Turns a shortcut text into a value by taking modifier prefixes off its front and looking up the
 * rest as a key name. TextToShortCut collects the modifier bits and combines them with the code
 * from KeyCode, where 0 means an unknown key.
 */
#include "plugin/ShortCuts.h"

#include <array>

#include "engine/core/Utf16.h"

namespace lintrove {

namespace {

struct TNamedKey {
  std::string_view Name;
  std::uint8_t Code;
};

// The keys with names of their own, by their virtual-key codes.
constexpr std::array<TNamedKey, 16> kNamedKeys = {{
    {"BkSp", 0x08}, {"Tab", 0x09}, {"Enter", 0x0D}, {"Esc", 0x1B},
    {"Space", 0x20}, {"PgUp", 0x21}, {"PgDn", 0x22}, {"End", 0x23},
    {"Home", 0x24}, {"Left", 0x25}, {"Up", 0x26}, {"Right", 0x27},
    {"Down", 0x28}, {"Ins", 0x2D}, {"Del", 0x2E}, {"Num *", 0x6A},
}};

constexpr std::uint8_t kF1 = 0x70;

struct TModifier {
  std::string_view Prefix;
  TShortCut Bit;
};
constexpr TModifier kModifiers[] = {{"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}};

// Name must not be empty, since its first character is read unchecked; the caller returns before
// that.
int KeyCode(std::string_view Name) {
  if (Name.size() == 1) {
    char c = Name[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return 0;
  }
  if ((Name[0] == 'F' || Name[0] == 'f') && Name.size() <= 3) {
    int n = 0;
    for (char c : Name.substr(1)) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + (c - '0');
    }
    // "F5" gives 0x70 + 5 - 1 = 0x74; "F0" and "F25" give 0.
    return n >= 1 && n <= 24 ? kF1 + n - 1 : 0;
  }
  for (const auto& k : kNamedKeys)
    if (korvane::SameTextAscii(k.Name, Name)) return k.Code;
  return 0;
}

}  // namespace

TShortCut TextToShortCut(std::string_view Text) {
  TShortCut modifiers = 0;
  // Passes repeat until one finds no prefix, which makes the order free: "Alt+Shift+A" loses
  // "Alt+" in the first pass and "Shift+" in the second.
  for (bool found = true; found;) {
    found = false;
    for (const auto& m : kModifiers) {
      if (Text.size() > m.Prefix.size() &&
          korvane::SameTextAscii(Text.substr(0, m.Prefix.size()), m.Prefix)) {
        modifiers |= m.Bit;
        Text.remove_prefix(m.Prefix.size());
        found = true;
      }
    }
  }
  if (Text.empty()) return 0;
  const int key = KeyCode(Text);
  return key == 0 ? 0 : static_cast<TShortCut>(modifiers | key);
}

}  // namespace lintrove
