#include <gtest/gtest.h>

#include "engine/core/EnumSet.h"
#include "engine/core/Utf16.h"

using namespace korvane;

TEST(Utf16, CountsCodeUnitsNotBytes) {
  struct Case {
    const char* text;
    std::size_t units;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"\xC3\x84" "bc", 3},         // A with diaeresis: 2 bytes, 1 unit
      {"\xE2\x82\xAC", 1},          // euro sign: 3 bytes, 1 unit
      {"\xF0\x9F\x98\x80", 2},      // outside the BMP: a surrogate pair
      {"\xFF" "a", 2},              // a stray byte counts as one replacement
      {"\xE2\x82", 2},              // truncated sequence
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
}

TEST(Utf16, RoundTripAndPrefix) {
  std::string s = "A\xC3\xA4\xF0\x9F\x98\x80z";
  auto w = Utf8ToUtf16(s);
  ASSERT_EQ(w.size(), 5u);
  EXPECT_EQ(Utf16ToUtf8(w), s);
  EXPECT_EQ(Utf16Prefix(s, 2), "A\xC3\xA4");
  EXPECT_EQ(Utf16Prefix(s, 3), "A\xC3\xA4");  // never half a pair
  EXPECT_EQ(Utf16Prefix(s, 4), "A\xC3\xA4\xF0\x9F\x98\x80");
}

TEST(Utf16, ToUtf8AcrossTheEndOfALeadingAsciiRun) {
  struct Case {
    std::u16string units;
    std::string bytes;
  } cases[] = {
      {u"", ""},
      {u"W;x.pas;12", "W;x.pas;12"},
      {u"ab\u00E4c", "ab\xC3\xA4" "c"},
      {u"\u20ACab", "\xE2\x82\xAC" "ab"},
      {u"a\U0001F600", "a\xF0\x9F\x98\x80"},
      {std::u16string(u"a") + char16_t(0xD800) + u"b", "a\xEF\xBF\xBD" "b"},  // lone surrogate
      {std::u16string(u"ab") + char16_t(0xDC00), "ab\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16ToUtf8(c.units), c.bytes) << c.bytes;
}

TEST(Utf16, AsciiOnlyCaseRules) {
  EXPECT_TRUE(SameTextAscii("Foo", "fOO"));
  EXPECT_FALSE(SameTextAscii("\xC3\x84" "bc", "\xC3\xA4" "bc"));
  EXPECT_LT(CompareTextAscii("abc", "ABD"), 0);
  EXPECT_EQ(CompareTextAscii("abc", "ABC"), 0);
  EXPECT_GT(CompareTextAscii("abcd", "ABC"), 0);
}

enum class TColor { clRed = 0, clGreen = 1, clBlue = 9 };

TEST(EnumSet, SetOperations) {
  using TColors = TEnumSet<TColor, 9>;
  static_assert(sizeof(TColors) == 2);
  TColors a{TColor::clRed, TColor::clBlue};
  TColors b{TColor::clBlue};
  EXPECT_TRUE(a.Contains(TColor::clBlue));
  EXPECT_FALSE(a.Contains(TColor::clGreen));
  EXPECT_TRUE(b.SubsetOf(a));
  EXPECT_FALSE(a.SubsetOf(b));
  EXPECT_EQ((a - b), TColors{TColor::clRed});
  EXPECT_EQ((a * b), b);
  EXPECT_EQ((a + TColors{TColor::clGreen}).Count(), 3u);
  EXPECT_TRUE(TColors{}.Empty());
}
