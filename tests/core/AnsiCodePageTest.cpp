#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/PlatformTestSupport.h"
#include "engine/core/platform/AnsiCodePage.h"
#include "engine/core/platform/TextFile.h"

using namespace korvane;

namespace {

// Puts the process back on the default code page after each test.
class AnsiCodePageTest : public ::testing::Test {
 protected:
  void TearDown() override { ASSERT_TRUE(SetAnsiCodePage(1252)); }
};

TEST_F(AnsiCodePageTest, DefaultIsWindows1252) {
  EXPECT_EQ(AnsiCodePage(), 1252);
  EXPECT_EQ(AnsiToUtf8("\x80\xE9\x81"), "\xE2\x82\xAC\xC3\xA9\xC2\x81");
  bool lossy = true;
  EXPECT_EQ(Utf8ToAnsi("\xE2\x82\xAC\xC3\xA9", &lossy), "\x80\xE9");
  EXPECT_FALSE(lossy);
}

TEST_F(AnsiCodePageTest, OtherSingleByteCodePages) {
  struct Case {
    int codePage;
    const char* bytes;
    const char* utf8;
  } cases[] = {
      {1251, "\xC0\xE1", "\xD0\x90\xD0\xB1"},  // Cyrillic A, b
      {1250, "\x8A\xB9", "\xC5\xA0\xC4\x85"},  // S with caron, a with ogonek
      {1253, "\xC1", "\xCE\x91"},              // Greek Alpha
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SetAnsiCodePage(c.codePage)) << c.codePage;
    EXPECT_EQ(AnsiCodePage(), c.codePage);
    EXPECT_EQ(AnsiToUtf8(c.bytes), c.utf8) << c.codePage;
    bool lossy = true;
    EXPECT_EQ(Utf8ToAnsi(c.utf8, &lossy), c.bytes) << c.codePage;
    EXPECT_FALSE(lossy);
  }
  // A character the code page cannot hold becomes "?".
  ASSERT_TRUE(SetAnsiCodePage(1251));
  bool lossy = false;
  EXPECT_EQ(Utf8ToAnsi("\xC3\xA9", &lossy), "?");
  EXPECT_TRUE(lossy);
}

TEST_F(AnsiCodePageTest, RefusesUnknownAndMultiByteCodePages) {
  EXPECT_FALSE(SetAnsiCodePage(999999));
  EXPECT_FALSE(SetAnsiCodePage(932));  // Shift-JIS has lead bytes
  EXPECT_EQ(AnsiCodePage(), 1252);
}

TEST(ReadFileBytes, RefusesWhatIsNotARegularFile) {
  korvane::testing::TempDir dir;
  std::string fifo = dir / "pipe.pas";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening must neither block on the FIFO nor read it.
  try {
    ReadFileBytes(fifo);
    FAIL() << "a FIFO was read";
  } catch (const EFOpenError& e) {
    EXPECT_NE(std::string(e.what()).find("Not a regular file"), std::string::npos) << e.what();
  }
  try {
    ReadFileBytes(dir.Path());
    FAIL() << "a folder was read";
  } catch (const EFOpenError& e) {
    EXPECT_NE(std::string(e.what()).find("Not a regular file"), std::string::npos) << e.what();
  }
}

}  // namespace
