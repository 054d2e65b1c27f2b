#include <gtest/gtest.h>

#include "engine/core/CommonTypes.h"

using namespace korvane;

TEST(HashString, Djb2OverUtf16CodeUnits) {
  EXPECT_EQ(HashString(""), 5381u);
  EXPECT_EQ(HashString("a"), 177670u);            // 5381 * 33 + 97
  EXPECT_EQ(HashString("ab"), 177670u * 33 + 98);
  // Long texts wrap around in 32 bits rather than overflowing.
  std::uint32_t h = 5381;
  std::string longText(200, 'z');
  for (char c : longText) h = h * 33u + static_cast<unsigned char>(c);
  EXPECT_EQ(HashString(longText), h);
}

TEST(HashString, Utf8AndUtf16FormsHashAlike) {
  struct Case {
    const char* utf8;
    const char16_t* utf16;
  } cases[] = {
      {"\xC3\x84" "bc", u"\u00C4bc"},          // two bytes, one unit
      {"\xE2\x82\xAC", u"\u20AC"},             // three bytes, one unit
      {"x\xF0\x9F\x98\x80y", u"x\U0001F600y"},  // a surrogate pair
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HashString(c.utf8), HashString(std::u16string_view(c.utf16))) << c.utf8;
    // Hashing the bytes instead of the code units would differ.
    std::uint32_t bytes = 5381;
    for (const char* p = c.utf8; *p; ++p) bytes = bytes * 33u + static_cast<unsigned char>(*p);
    EXPECT_NE(HashString(c.utf8), bytes) << c.utf8;
  }
}

TEST(HashString, AsciiUpperFoldsOnlyAsciiLetters) {
  EXPECT_EQ(HashStringAsciiUpper("fooBar_1"), HashString("FOOBAR_1"));
  // Small a with diaeresis stays as it is.
  EXPECT_EQ(HashStringAsciiUpper("\xC3\xA4x"), HashString("\xC3\xA4X"));
  EXPECT_NE(HashStringAsciiUpper("\xC3\xA4x"), HashString("\xC3\x84X"));
}
