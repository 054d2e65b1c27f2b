// Source-text helpers: name=value lists, byte-order marks and the thread's
// message buffer.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/PlatformTestSupport.h"
#include "engine/core/AutoStringList.h"
#include "engine/source/SourceTextUtils.h"

using namespace korvane;

namespace {

// Copies a list into a vector so that one EXPECT_EQ checks count, order and text together.
std::vector<std::string> Lines(const TStringList& L) {
  std::vector<std::string> r;
  for (std::int32_t i = 0; i < L.GetCount(); ++i) r.push_back(L.Get(i));
  return r;
}

// Pieces end at ";", and the first "=" in a piece parts the name from the value, both lower-cased.
// Blanks are trimmed only at the outer ends of the whole text, so "X = Y" gives "x " and " y".
// Blank text yields no piece, while a lone ";" yields two empty ones.
TEST(SplitNameValueList, PiecesNamesAndValues) {
  struct TCase {
    const char* Text;
    std::vector<std::string> Names, Values;
  };
  const TCase cases[] = {
      // The piece after "; " keeps its blank.
      {"A=1; B", {"a", " b"}, {"1", ""}},
      {"", {}, {}},
      {"   ", {}, {}},
      {"  Key=Val=Ue  ", {"key"}, {"val=ue"}},
      {";", {"", ""}, {"", ""}},
      {"a=;=B", {"a", ""}, {"", "b"}},
      {"X = Y", {"x "}, {" y"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TStringList names, values;
    SplitNameValueList(c.Text, names, values);
    EXPECT_EQ(Lines(names), c.Names);
    EXPECT_EQ(Lines(values), c.Values);
  }
}

TEST(DetectEncodingByBOM, MarksByStreamSize) {
  using E = TextEncoding;
  struct TCase {
    std::string Bytes;
    std::optional<E> Encoding;
    int Length;
  };
  // Lengths are given explicitly because a NUL byte would otherwise end the literal. FF FE 00 00
  // also begins with the two-byte mark FF FE, so the longer mark has to win and the length is 4;
  // followed by 41 00, the same FF FE counts as 2.
  const TCase cases[] = {
      {std::string("\xFF\xFE", 2), E::Utf16LE, 2},
      {std::string("\xFF", 1), std::nullopt, 0},
      {"", std::nullopt, 0},
      {std::string("\xFF\xFE\x41\x00", 4), E::Utf16LE, 2},
      {std::string("\xFF\xFE\x00\x00", 4), E::Utf16LE, 4},
      {std::string("\x00\x00\xFE\xFF", 4), E::Utf16BE, 4},
      {std::string("\xFE\xFF", 2), E::Utf16BE, 2},
      {std::string("\xFE\xFF\x00", 3), E::Utf16BE, 2},
      {std::string("\xEF\xBB\xBF", 3), E::Utf8, 3},
      {std::string("\xEF\xBB\xBFunit", 7), E::Utf8, 3},
      {std::string("\x00\x00\xFE", 3), std::nullopt, 0},
      {std::string("\xEF\xBB", 2), std::nullopt, 0},
      {"unit Foo;", std::nullopt, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Bytes.size());
    // Starting from Ansi shows that text without a mark clears the value instead of leaving the
    // caller's.
    std::optional<E> fromBytes = E::Ansi;
    EXPECT_EQ(DetectEncodingByBOM(std::string_view(c.Bytes), fromBytes), c.Length);
    EXPECT_EQ(fromBytes, c.Encoding);
    std::stringstream stream(c.Bytes);
    std::optional<E> fromStream = E::Ansi;
    EXPECT_EQ(DetectEncodingByBOM(stream, fromStream), c.Length);
    EXPECT_EQ(fromStream, c.Encoding);
    // The stream is back at its start.
    if (!c.Bytes.empty()) {
      // A stream left failed by a short read would return end-of-file here. The cast is needed
      // because get() gives 0xFF as 255, while a plain char may be negative.
      EXPECT_EQ(stream.get(), static_cast<unsigned char>(c.Bytes[0]));
    }
  }
}

TEST(DetectEncodingByBOM, FilesOfAProjectCopiedFromWindows) {
  using E = TextEncoding;
  struct TCase {
    const char* File;
    std::optional<E> Encoding;
    int Length;
  };
  const TCase cases[] = {
      {"Lib/Delta.pas", E::Utf8, 3},
      {"App/gamma.PAS", E::Utf16LE, 2},
      {"Lib/BETA.PAS", std::nullopt, 0},
      {"App/ALPHA.dfm", std::nullopt, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string bytes = korvane::testing::ReadBytes(std::string(KORVANE_FIXTURES_DIR) +
                                                          "/module_tree/" + c.File);
    // An empty read would pass the rows that expect no mark, so it has to stop the test.
    ASSERT_FALSE(bytes.empty());
    std::optional<E> encoding;
    EXPECT_EQ(DetectEncodingByBOM(std::string_view(bytes), encoding), c.Length);
    EXPECT_EQ(encoding, c.Encoding);
  }
}

TEST(StoreThreadMessage, KeepsAtMost1023CharactersUpToANul) {
  EXPECT_EQ(StoreThreadMessage("Parsing Foo"), "Parsing Foo");
  EXPECT_EQ(StoreThreadMessage(std::string(2000, 'x')).size(), 1023u);
  // The explicit length carries the NUL into the call; a plain literal would already end there.
  EXPECT_EQ(StoreThreadMessage(std::string_view("ab\0cd", 5)), "ab");
}

}  // namespace
