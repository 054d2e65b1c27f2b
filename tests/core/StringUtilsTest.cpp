#include <gtest/gtest.h>

#include "engine/core/Guid.h"
#include "engine/core/StringUtils.h"

using namespace korvane;

namespace {

// U+0141 (L with stroke), U+00E4 (a with diaeresis), U+1F600 (outside the
// basic plane: two UTF-16 code units).
const std::string kLStroke = "\xC5\x81";
const std::string kAUml = "\xC3\xA4";
const std::string kEmoji = "\xF0\x9F\x98\x80";

}  // namespace

TEST(DelimitedItems, Count) {
  struct Case {
    const char* text;
    int count;
  } cases[] = {
      {"", 0},      {"a", 1},   {";", 1},     {"a;b", 2},  {"a;b;", 2},
      {";a", 1},    {";a;", 1}, {"a;;b", 3},  {";;", 1},   {";;;", 2},
      {" ; ", 2},   {"a;b;c", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(CountDelimitedItems(c.text, ';'), c.count) << c.text;
  EXPECT_EQ(CountDelimitedItems("a,b,c", ','), 3);
  EXPECT_EQ(CountDelimitedItems("a;b", ','), 1);
}

TEST(DelimitedItems, DelimitedItem) {
  struct Case {
    const char* text;
    int n;
    const char* item;
  } cases[] = {
      {"a;b;c", 1, "a"},
      {"a;b;c", 2, "b"},
      {"a;b;c", 3, "c"},
      {"a;b;c", 4, "a;b;c"},         // fewer items: the whole text
      {"  \t a;b", 1, "a"},          // leading blanks skipped
      {"  a; b ;c", 2, " b "},       // the item itself is not trimmed
      {"  a", 2, "  a"},             // the whole text as given
      {"a;;b", 2, ""},
      {"a;b;", 3, ""},
      {"a;b", 0, "a;b"},
      {"", 1, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DelimitedItem(c.text, ';', c.n), c.item) << c.text << " #" << c.n;
}

TEST(DelimitedItems, TrimmedDelimitedItem) {
  struct Case {
    const char* text;
    int n;
    const char* item;
  } cases[] = {
      {" a;b;c ", 1, "a"},
      {" a;b;c ", 3, "c"},
      {" a;b;c ", 7, "c"},     // fewer delimiters: behind the last one found
      {"  abc  ", 1, "abc"},
      {"  abc  ", 2, "abc"},   // none: the whole trimmed text
      {"a; b", 2, " b"},
      {"a;b;", 3, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TrimmedDelimitedItem(c.n, c.text, ';'), c.item) << c.text << " #" << c.n;
}

TEST(DelimitedItems, CutFirstDelimitedItem) {
  std::string s = "a;;b", item;
  CutFirstDelimitedItem(s, ';', item);
  EXPECT_EQ(item, "a");
  EXPECT_EQ(s, ";b");
  CutFirstDelimitedItem(s, ';', item);
  EXPECT_EQ(item, "");
  EXPECT_EQ(s, "b");
  CutFirstDelimitedItem(s, ';', item);
  EXPECT_EQ(item, "b");
  EXPECT_EQ(s, "");
}

TEST(DelimitedItems, NonAsciiDelimiterAndText) {
  std::string s = "x" + kAUml + "y" + kAUml + kLStroke;
  EXPECT_EQ(CountDelimitedItems(s, U'\u00E4'), 3);
  EXPECT_EQ(DelimitedItem(s, U'\u00E4', 3), kLStroke);
  EXPECT_EQ(CountDelimitedItems(kAUml + "a", U'\u00E4'), 1);  // first position
  EXPECT_EQ(CountDelimitedItems("a" + kAUml, U'\u00E4'), 1);  // last position
}

TEST(SemicolonItems, NthItem) {
  struct Case {
    const char* text;
    int n;
    const char* item;
  } cases[] = {
      {"a;b;c", 1, "a"},   {"a;b;c", 2, "b"},  {"a;b;c", 3, "c"},
      {";a;b", 1, ";a"},   // a leading ";" belongs to item 1
      {";a;b", 2, "b"},    {"a;b", 3, "a;b"},  {"abc", 1, "abc"},
      {"a;;c", 2, ""},     {"a;b;", 3, ""},    {"", 1, ""},
      {";", 1, ";"},       {"a;b", 0, "a;b"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NthSemicolonItem(c.text, c.n), c.item) << c.text << " #" << c.n;
  EXPECT_EQ(FirstSemicolonItem("x;y;z"), "x");
  EXPECT_EQ(SecondSemicolonItem("x;y;z"), "y");
  EXPECT_EQ(ThirdSemicolonItem("x;y;z"), "z");
  EXPECT_EQ(ThirdSemicolonItem("x;y"), "x;y");
}

TEST(TextSearch, Positions) {
  EXPECT_EQ(CharPos('.', "Unit.Sub"), 5);
  EXPECT_EQ(CharPos('x', "Unit.Sub"), 0);
  EXPECT_EQ(CharPos('a', ""), 0);
  EXPECT_EQ(CharPosFrom("a.b.c", '.', 1), 2);
  EXPECT_EQ(CharPosFrom("a.b.c", '.', 2), 2);
  EXPECT_EQ(CharPosFrom("a.b.c", '.', 3), 4);
  EXPECT_EQ(CharPosFrom("a.b.c", '.', 5), 0);
  EXPECT_EQ(CharPosFrom("a.b.c", '.', 6), 0);   // beyond the end
  EXPECT_EQ(CharPosFrom("a.b.c", '.', 0), 2);   // below 1 counts as 1
  EXPECT_EQ(NextNonSpacePos("  a b", 1), 3);
  EXPECT_EQ(NextNonSpacePos("  a b", 4), 5);
  EXPECT_EQ(NextNonSpacePos("a   ", 2), 0);
  EXPECT_EQ(NextNonSpacePos("", 1), 0);
  EXPECT_EQ(NextNonSpacePos("\ta", 1), 1);     // only code 32 is a space here
}

TEST(TextSearch, PositionsCountUtf16Units) {
  // kEmoji takes two code units, kAUml one, so "." stands at 1 + 2 + 1 + 1 = 5.
  std::string s = "a" + kEmoji + kAUml + ".x.";
  EXPECT_EQ(CharPos('.', s), 5);
  EXPECT_EQ(CharPosFrom(s, '.', 6), 7);
  EXPECT_EQ(CharPos(U'\u00E4', s), 4);
  EXPECT_EQ(CharPos(U'\U0001F600', s), 2);
  EXPECT_EQ(CharPosFrom(s, U'\U0001F600', 3), 0);  // start inside the pair
  EXPECT_EQ(NextNonSpacePos("  " + kEmoji, 1), 3);
  EXPECT_EQ(PosText("X", s, 1), 6);
  EXPECT_EQ(CopyToEnd(s, 5), ".x.");
  EXPECT_EQ(CopyToEnd(s, 3), kEmoji + kAUml + ".x.");  // inside the pair: whole pair
}

TEST(TextSearch, BeforeAndAfter) {
  EXPECT_EQ(StrAfterLastChar('.', "Unit.Sub.Name"), "Name");
  EXPECT_EQ(StrBeforeLastChar('.', "Unit.Sub.Name"), "Unit.Sub");
  EXPECT_EQ(StrAfterChar('.', "Unit.Sub.Name"), "Sub.Name");
  EXPECT_EQ(StrAfterFirstChar('.', "Unit.Sub.Name"), "Sub.Name");
  EXPECT_EQ(StrBeforeChar('.', "Unit.Sub.Name"), "Unit");

  // Absent character: empty after the first, the whole text otherwise.
  EXPECT_EQ(StrAfterChar('.', "Name"), "");
  EXPECT_EQ(StrAfterLastChar('.', "Name"), "Name");
  EXPECT_EQ(StrBeforeChar('.', "Name"), "Name");
  EXPECT_EQ(StrBeforeLastChar('.', "Name"), "Name");

  EXPECT_EQ(StrAfterChar('a', "xAyaz"), "z");  // exact comparison
  EXPECT_EQ(StrBeforeSubStr("::", "a::b::c"), "a");
  EXPECT_EQ(StrBeforeSubStr("::", "abc"), "abc");
  EXPECT_EQ(StrBeforeSubStr("", "abc"), "abc");

  // The split of the parse-speed text at the degree sign.
  std::string speed = "1.50\xC2\xB0" "2000";
  EXPECT_EQ(StrBeforeChar(U'\u00B0', speed), "1.50");
  EXPECT_EQ(StrAfterChar(U'\u00B0', speed), "2000");
}

TEST(TextSearch, LocaleAwareComparisons) {
  EXPECT_EQ(TextAfterSubText("IMPLEMENTATION", "unit A; Implementation uses B;"), " uses B;");
  EXPECT_EQ(TextAfterSubText("missing", "abc"), "");
  EXPECT_EQ(TextAfterSubText("", "abc"), "");
  EXPECT_EQ(TextBeforeSubText("Uses", "Unit1 USES x"), "Unit1 ");
  EXPECT_EQ(TextBeforeSubText("uses", "abc"), "abc");
  EXPECT_EQ(TextBeforeChar('x', "abXcd"), "ab");
  EXPECT_EQ(TextBeforeChar('x', "abc"), "abc");

  // Latin letters beyond ASCII fold too, and the result keeps its own case.
  std::string lower = "gr" + kAUml + "n";       // grän
  std::string upper = "GR\xC3\x84N";            // GRÄN
  EXPECT_EQ(LocaleUpperCase(lower), upper);
  EXPECT_EQ(LocaleUpperCase("\xC5\x82"), kLStroke);  // l with stroke
  EXPECT_EQ(LocaleUpperCase("\xC3\xBF"), "\xC5\xB8");  // y with diaeresis
  EXPECT_EQ(LocaleUpperCase("\xC3\x9F"), "\xC3\x9F");  // sharp s stays
  EXPECT_EQ(LocaleUpperCase("\xC3\xB7"), "\xC3\xB7");  // division sign stays
  EXPECT_EQ(LocaleUpperCase("\xC5\xBE"), "\xC5\xBD");  // z with caron
  EXPECT_EQ(LocaleUpperCase("a\xC3"), "A\xC3");        // broken byte kept
  EXPECT_EQ(TextAfterSubText(upper, "x " + lower + "-y"), "-y");
  EXPECT_EQ(TextBeforeChar(U'\u00C4', "gr" + kAUml + "n"), "gr");
}

TEST(TextSearch, PosText) {
  EXPECT_EQ(PosText("b", "abcABC", 1), 2);
  EXPECT_EQ(PosText("B", "abcABC", 3), 5);    // counted from the beginning
  EXPECT_EQ(PosText("bc", "abcABC", 6), 0);
  EXPECT_EQ(PosText("x", "abc", 1), 0);
  EXPECT_EQ(PosText("", "abc", 1), 0);
  EXPECT_EQ(PosText("a", "", 1), 0);
  EXPECT_EQ(PosText("a", "abc", 9), 0);
  EXPECT_EQ(PosText("\xC3\x84", kAUml, 1), 0);  // ASCII folding only
}

TEST(TextEdit, CopyReplaceStrip) {
  EXPECT_EQ(CopyToEnd("abcdef", 3), "cdef");
  EXPECT_EQ(CopyToEnd("abcdef", 0), "abcdef");
  EXPECT_EQ(CopyToEnd("abcdef", 7), "");
  EXPECT_EQ(CopyToEnd("abcdef", 99), "");

  EXPECT_EQ(ReplaceChar("a.b.c", '.', '_'), "a_b_c");
  EXPECT_EQ(ReplaceChar("a.b", 'x', '_'), "a.b");
  EXPECT_EQ(ReplaceChar("a" + kAUml + "b", U'\u00E4', '-'), "a-b");
  EXPECT_EQ(ReplaceChar("a-b", '-', U'\u00E4'), "a" + kAUml + "b");

  EXPECT_EQ(RemoveParens("(a(b)c)"), "abc");
  EXPECT_EQ(StripChars("a-b_c d", {'-', '_', ' '}), "abcd");
  EXPECT_EQ(StripChars("x" + kAUml + "y", {U'\u00E4'}), "xy");
  EXPECT_EQ(StripCharsOf("[a, b]", "[], "), "ab");
  EXPECT_EQ(StripCharsOf("x" + kLStroke + "y" + kAUml, kLStroke), "xy" + kAUml);
  EXPECT_EQ(StripCharsOf("abc", ""), "abc");
}

TEST(TextEdit, OverwriteTextRange) {
  struct Case {
    const char* text;
    const char* sub;
    int start, stop;
    const char* result;
  } cases[] = {
      {"abcdef", "X", 2, 4, "aX  ef"},
      {"abcdef", "XYZW", 2, 4, "aXYZWef"},  // a longer substitute is kept whole
      {"abcdef", "XYZ", 2, 4, "aXYZef"},
      {"abcdef", "", 1, 6, "      "},
      {"abcdef", "X", 6, 6, "abcdeX"},
      {"abcdef", "X", 5, 9, "abcdX    "},
      {"abc", "X", 2, 1, "aXbc"},           // empty range: inserted
  };
  for (const auto& c : cases)
    EXPECT_EQ(OverwriteTextRange(c.text, c.sub, c.start, c.stop), c.result)
        << c.text << " " << c.start << ".." << c.stop;
  // Padding counts characters, not bytes.
  EXPECT_EQ(OverwriteTextRange("abcdef", kAUml, 2, 4), "a" + kAUml + "  ef");
}

TEST(TextEdit, SplitByDelimiters) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitByDelimiters("a,b;c", ",;"), (V{"a", "b", "c"}));
  EXPECT_EQ(SplitByDelimiters(",a,,b,", ","), (V{"", "a", "", "b", ""}));
  EXPECT_EQ(SplitByDelimiters("abc", ","), (V{"abc"}));
  EXPECT_EQ(SplitByDelimiters("", ","), V{});
}

TEST(QuotedLiterals, ExtractAndCompare) {
  using V = std::vector<std::string>;
  V lits;
  ExtractQuotedLiterals("Caption := 'Hello' + Name + 'World';", lits);
  EXPECT_EQ(lits, (V{"Hello", "World"}));
  lits.clear();
  ExtractQuotedLiterals("'a' 'unclosed", lits);  // a quote without partner ends it
  EXPECT_EQ(lits, (V{"a"}));
  lits.clear();
  ExtractQuotedLiterals("'it''s'", lits);  // doubled quotes: two literals
  EXPECT_EQ(lits, (V{"it", "s"}));
  lits.clear();
  ExtractQuotedLiterals("'' x", lits);
  EXPECT_EQ(lits, (V{""}));

  EXPECT_TRUE(StringLiteralsDiffer("f('a', 'b')", "f('a', 'c')"));
  EXPECT_FALSE(StringLiteralsDiffer("f('a', 'b')", "g('a', 'b')"));
  EXPECT_FALSE(StringLiteralsDiffer("f('a')", "f('b', 'c')"));  // counts differ
  EXPECT_FALSE(StringLiteralsDiffer("f(x)", "f(y)"));
  EXPECT_TRUE(StringLiteralsDiffer("'abc'", "'ABC'"));           // exact comparison
}

TEST(TextTests, GuidStrings) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"{00020400-0000-0000-C000-000000000046}", true},
      {"{bd9f3a5e-1c2b-4f6e-9a7d-0123456789ab}", true},
      {"{00020400-0000-0000-C000-00000000004G}", false},  // not hex
      {"{00020400-0000-0000-C000+000000000046}", false},  // wrong separator
      {"{000204000-000-0000-C000-000000000046}", false},  // dash misplaced
      {"(00020400-0000-0000-C000-000000000046)", false},
      {"{00020400-0000-0000-C000-000000000046", false},
      {"00020400-0000-0000-C000-000000000046", false},
      {"{00020400-0000-0000-C000-0000000000460}", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsGUIDString(c.text), c.ok) << c.text;

  TGuid g;
  ASSERT_TRUE(TryStringToGUID("{bd9f3a5e-1c2b-4f6e-9a7d-0123456789ab}", g));
  EXPECT_EQ(g.D1, 0xbd9f3a5eu);
  EXPECT_EQ(g.D2, 0x1c2b);
  EXPECT_EQ(g.D3, 0x4f6e);
  EXPECT_EQ(g.D4[0], 0x9a);
  EXPECT_EQ(g.D4[7], 0xab);
  EXPECT_EQ(GUIDToString(g), "{BD9F3A5E-1C2B-4F6E-9A7D-0123456789AB}");
  TGuid h;
  ASSERT_TRUE(TryStringToGUID(GUIDToString(g), h));
  EXPECT_EQ(g, h);
}

TEST(TextTests, CharacterClasses) {
  EXPECT_TRUE(IsNumericText(""));
  EXPECT_TRUE(IsNumericText(" 3.14 "));
  EXPECT_FALSE(IsNumericText("1e5"));
  EXPECT_FALSE(IsNumericText("-1"));

  EXPECT_FALSE(IsAsciiText("Lodz " + kLStroke));
  EXPECT_TRUE(HasNonAsciiChar("Lodz " + kLStroke));
  EXPECT_TRUE(IsAsciiText("plain\x7F"));
  EXPECT_FALSE(HasNonAsciiChar("plain\x7F"));
  EXPECT_TRUE(IsAsciiText(""));
  EXPECT_FALSE(HasNonAsciiChar(""));
}

TEST(TextTests, Words) {
  EXPECT_TRUE(IsAndWord("AND"));
  EXPECT_TRUE(IsNotWord("Not"));
  EXPECT_TRUE(IsOrWord("oR"));
  EXPECT_TRUE(IsXorWord("xor"));
  EXPECT_FALSE(IsOrWord("xor"));
  EXPECT_FALSE(IsAndWord("andx"));
  EXPECT_TRUE(IsBooleanWord("FALSE"));
  EXPECT_TRUE(IsBooleanWord("true"));
  EXPECT_FALSE(IsBooleanWord("Tru"));
  EXPECT_FALSE(IsTrueWord(""));
}

TEST(TextTests, RangeWithin) {
  EXPECT_TRUE(RangeWithin(2, 3, 1, 4));
  EXPECT_TRUE(RangeWithin(1, 4, 1, 4));
  EXPECT_FALSE(RangeWithin(0, 3, 1, 4));
  EXPECT_FALSE(RangeWithin(2, 5, 1, 4));
  EXPECT_TRUE(RangeWithin(INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX));
}

TEST(Trimming, BlanksUpToCode32) {
  EXPECT_EQ(Trim(" \t\r\n a b \x01"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim(kAUml + " "), kAUml);
}
