#include "shared/AnalyzerOptions.h"

#include <algorithm>

#include "engine/core/Utf16.h"

namespace lvx {

std::string OptionText(const char16_t* Field, std::size_t Capacity) {
  const char16_t* end = std::find(Field, Field + Capacity, u'\0');
  return korvane::Utf16ToUtf8(std::u16string_view(Field, static_cast<std::size_t>(end - Field)));
}

bool SetOptionText(char16_t* Field, std::size_t Capacity, std::string_view Text) {
  if (Capacity == 0) return Text.empty();
  std::fill(Field, Field + Capacity, u'\0');
  const std::size_t limit = Capacity - 1;
  std::size_t n = 0;
  bool fitted = true;
  korvane::ForEachUtf16Unit(Text, [&](char16_t unit) {
    if (!fitted) return;
    if (n == limit) {
      fitted = false;
      return;
    }
    Field[n++] = unit;
  });
  // A high surrogate whose low half did not fit would stand alone.
  if (!fitted && n > 0 && Field[n - 1] >= 0xD800 && Field[n - 1] <= 0xDBFF) Field[--n] = u'\0';
  return fitted;
}

}  // namespace lvx
