#include "engine/core/platform/CaseFold.h"

#include "engine/core/Utf16.h"

namespace korvane {

char32_t FoldCaseChar(char32_t cp) {
  if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
  if (cp < 0x100) return (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) ? cp + 32 : cp;
  if (cp < 0x180) {
    // Latin Extended-A: pairs of capital and small letter, with a few
    // letters that have no partner in the block.
    if (cp == 0x130 || cp == 0x131 || cp == 0x138 || cp == 0x149 || cp == 0x17F) return cp;
    if (cp == 0x178) return 0xFF;
    bool oddCapitals = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
    if (oddCapitals) return (cp & 1) ? cp + 1 : cp;
    return (cp & 1) ? cp : cp + 1;
  }
  if (cp >= 0x370 && cp < 0x400) {
    if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) return cp + 32;
    if (cp == 0x386) return 0x3AC;
    if (cp >= 0x388 && cp <= 0x38A) return cp + 37;
    if (cp == 0x38C) return 0x3CC;
    if (cp == 0x38E || cp == 0x38F) return cp + 63;
    return cp;
  }
  if (cp >= 0x400 && cp < 0x460) {
    if (cp < 0x410) return cp + 0x50;
    if (cp < 0x430) return cp + 32;
    return cp;
  }
  return cp;
}

std::string FoldCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(AsciiLower(static_cast<char>(c)));
      ++i;
      continue;
    }
    std::size_t start = i;
    char32_t cp = DecodeUtf8(s, i);
    char32_t folded = FoldCaseChar(cp);
    if (folded == cp)
      out.append(s.substr(start, i - start));  // keeps malformed bytes as they are
    else
      AppendUtf8(out, folded);
  }
  return out;
}

bool SameTextFolded(std::string_view a, std::string_view b) {
  if (a.size() == b.size() && SameTextAscii(a, b)) return true;
  return FoldCase(a) == FoldCase(b);
}

}  // namespace korvane
