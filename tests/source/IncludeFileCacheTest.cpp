#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/PlatformTestSupport.h"
#include "core/StringListTestSupport.h"
#include "engine/core/platform/TextFile.h"
#include "engine/source/IncludeFileCache.h"
#include "engine/source/SourceRunState.h"

using namespace korvane;

namespace {

// What a loader does for an include file: the cache first, otherwise the
// disk, and then the cache is offered the lines. Counts the disk reads.
struct TLoader {
  TIncludeFileCache& Cache;
  std::map<std::string, int> Reads;

  TStringList Load(const std::string& Path, std::optional<TextEncoding>& Encoding) {
    TStringList Lines;
    if (const TStringList* Cached = Cache.GetList(Path, Encoding)) {
      Lines.Assign(*Cached);
      return Lines;
    }
    ++Reads[Path];
    Lines.LoadFromFile(Path);
    Encoding = Lines.GetEncoding();
    Cache.AddToCache(Path, Lines);
    return Lines;
  }
};

TEST(IncludeFileCache, SharedIncludeIsReadOnce) {
  korvane::testing::TempDir Dir;
  const std::string Inc = Dir / "defs.inc";
  WriteFileBytes(Inc, EncodeTextBytes("{$DEFINE FOO}\r\nconst X = '\xc3\xa9';\r\n",
                                      TextEncoding::Utf16LE, true));
  TSourceRunState G;  // one cache per run
  TLoader L{*G.IncludeFileCache, {}};
  for (int Unit = 0; Unit < 50; ++Unit) {
    std::optional<TextEncoding> Enc;
    TStringList Lines = L.Load(Unit % 2 ? Dir / "DEFS.INC" : Inc, Enc);
    ASSERT_EQ(Lines.Count(), 2);
    EXPECT_EQ(Lines[1], "const X = '\xc3\xa9';");
    EXPECT_EQ(Enc, TextEncoding::Utf16LE);
  }
  // The second spelling is another file on this disk, but the cache holds
  // Windows paths, which ignore case: the first read serves both.
  EXPECT_EQ(L.Reads.size(), 1u);
  EXPECT_EQ(L.Reads.begin()->second, 1);
}

TEST(IncludeFileCache, TenSlotsThenDisk) {
  TIncludeFileCache C;
  TStringList SL;
  SL.Add("line");
  for (int i = 1; i <= 11; ++i) C.AddToCache("C:\\inc\\f" + std::to_string(i) + ".inc", SL);
  EXPECT_TRUE(C.IsCached("c:\\INC\\F10.inc"));
  EXPECT_FALSE(C.IsCached("C:\\inc\\f11.inc"));
  std::optional<TextEncoding> Enc = TextEncoding::Ansi;
  EXPECT_NE(C.GetList("c:\\INC\\F10.inc", Enc), nullptr);
  Enc = TextEncoding::Ansi;
  EXPECT_EQ(C.GetList("C:\\inc\\f11.inc", Enc), nullptr);
  EXPECT_FALSE(Enc.has_value());
}

TEST(IncludeFileCache, FilledSlotNeverChanges) {
  korvane::testing::TempDir Dir;
  WriteFileBytes(Dir / "first.inc", EncodeTextBytes("first\r\n", TextEncoding::Utf16LE, true));
  WriteFileBytes(Dir / "second.inc", EncodeTextBytes("second\r\n", TextEncoding::Utf8, true));
  TIncludeFileCache C;
  TStringList First, Second;
  First.LoadFromFile(Dir / "first.inc");
  Second.LoadFromFile(Dir / "second.inc");
  C.AddToCache("a.inc", First);
  C.AddToCache("A.INC", Second);
  First.Add("changed after caching");
  std::optional<TextEncoding> Enc;
  const TStringList* L = C.GetList("a.Inc", Enc);
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(korvane::testing::LinesText(*L), "first\r\n");
  EXPECT_EQ(Enc, TextEncoding::Utf16LE);  // the encoding of the lines cached
  C.AddToCache("", Second);  // an empty path is no file
  EXPECT_EQ(C.GetList("", Enc), nullptr);
  EXPECT_FALSE(C.IsCached(""));
}

}  // namespace
