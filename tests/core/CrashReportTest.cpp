#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "NamespaceTestSupport.h"
#include "PlatformTestSupport.h"
#include "engine/core/AppFolders.h"
#include "engine/core/CrashReport.h"
#include "engine/core/Utf16.h"
#include "engine/core/platform/TextFile.h"

using namespace korvane;
using namespace std::chrono;
using korvane::testing::ReadBytes;
using korvane::testing::ScopedEnv;
using korvane::testing::TempDir;
using korvane::testing::WriteBytes;
namespace fs = std::filesystem;

namespace {

const std::string kRule = "=========================";

local_seconds At(year_month_day day, int h, int m, int s) {
  return local_days{day} + hours{h} + minutes{m} + seconds{s};
}

// Runs f on a new thread, whose context message starts empty.
template <typename F>
void OnFreshThread(F f) {
  std::thread t(f);
  t.join();
}

TEST(CrashReport, FormatTimestamp) {
  struct Case {
    local_seconds when;
    const char* text;
  } cases[] = {
      {At(2024y / March / 5, 9, 7, 3), "20240305_090703"},
      {At(2026y / December / 16, 14, 24, 45), "20261216_142445"},
      {At(1999y / December / 31, 23, 59, 59), "19991231_235959"},
      {At(2000y / January / 1, 0, 0, 0), "20000101_000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatTimestamp(c.when), c.text);
  std::string now = FormatTimestamp(LocalNow());
  ASSERT_EQ(now.size(), 15u);
  EXPECT_EQ(now[8], '_');
}

TEST(CrashReport, ThreadMessageIsCutAndPerThread) {
  SetThreadMessage(std::string(2000, 'x'));
  EXPECT_EQ(ThreadMessage(), std::string(1023, 'x'));
  std::string accented;
  for (int i = 0; i < 2000; ++i) accented += "\xC3\xA9";
  SetThreadMessage(accented);
  EXPECT_EQ(Utf16Length(ThreadMessage()), 1023u);  // characters, not bytes
  SetThreadMessage(std::string("before\0after", 12));
  EXPECT_EQ(ThreadMessage(), "before");

  SetThreadMessage("main");
  OnFreshThread([] {
    EXPECT_EQ(ThreadMessage(), "");
    SetThreadMessage("worker");
  });
  EXPECT_EQ(ThreadMessage(), "main");
  SetThreadMessage("");
}

TEST(CrashReport, WriteCrashReportLayout) {
  TempDir dir;
  std::string file = dir / "report.txt";
  WriteCrashReport("", file);
  EXPECT_EQ(ReadBytes(file), kRule + "\r\n");

  OnFreshThread([&] { WriteCrashReport("Exception: Boom", file); });
  EXPECT_EQ(ReadBytes(file), kRule + "\r\nException: Boom\n\n\r\n" + kRule + "\r\n");

  OnFreshThread([&] {
    SetThreadMessage("1 + Foo");
    WriteCrashReport("Exception: Boom", file);  // replaces the file
  });
  EXPECT_EQ(ReadBytes(file), kRule + "\r\nException: Boom\n\n1 + Foo\r\n" + kRule + "\r\n");

  EXPECT_THROW(WriteCrashReport("x", dir / "missing/report.txt"), EFCreateError);
}

class ExceptionReportTest : public ::testing::Test {
 protected:
  void SetUp() override { FinalizeAppFolders(); }
  void TearDown() override { FinalizeAppFolders(); }
  TempDir dir;
  ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
  ScopedEnv documents{"XDG_DOCUMENTS_DIR", dir / "docs"};
};

TEST_F(ExceptionReportTest, GoesIntoTheApplicationDataFolder) {
  local_seconds when = At(2024y / March / 5, 9, 7, 3);
  std::string folder = dir / "config/Valdrin/Lintrove/";
  std::string first, second, third;
  OnFreshThread([&] {
    SetThreadMessage("Count * 2");
    first = WriteExceptionReport("Access violation", "Delphi 12 Win64", "1.0.0", when);
    second = WriteExceptionReport("Second failure", "Delphi 12 Win64", "1.0.0", when);
    third = WriteExceptionReport("Third failure", "Delphi 12 Win64", "1.0.0", when);
  });
  EXPECT_EQ(AppDataFolder, folder);
  EXPECT_EQ(first, folder + "LVX20240305_090703.txt");
  EXPECT_EQ(ReadBytes(first), kRule +
                                  "\r\nException: Access violation for Delphi 12 Win64 in "
                                  "1.0.0\n\nCount * 2\r\n" +
                                  kRule + "\r\n");
  // The same second does not overwrite the earlier report.
  EXPECT_EQ(second, folder + "LVX20240305_090703_2.txt");
  EXPECT_EQ(third, folder + "LVX20240305_090703_3.txt");
  EXPECT_NE(ReadBytes(second).find("Second failure"), std::string::npos);
  EXPECT_NE(ReadBytes(third).find("Third failure"), std::string::npos);
  EXPECT_NE(ReadBytes(first).find("Access violation"), std::string::npos);

  std::string later = WriteExceptionReport("Later", "Delphi 12 Win64", "1.0.0",
                                           At(2024y / March / 5, 9, 7, 4));
  EXPECT_EQ(later, folder + "LVX20240305_090704.txt");
}

// Without a home folder (no HOME, and none in the password database: the
// unmapped user of a user namespace) no report is written anywhere, the
// current folder neither.
TEST_F(ExceptionReportTest, WithoutAHomeFolderNoReportIsWritten) {
  ScopedEnv noHome("HOME", std::nullopt);
  ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
  ScopedEnv noDocs("XDG_DOCUMENTS_DIR", std::nullopt);
  const fs::path here = fs::current_path();
  fs::current_path(dir.Path());
  std::optional<int> status = korvane::testing::RunAsPlainUser([] {
    try {
      WriteExceptionReport("Access violation", "Delphi 12 Win64", "1.0.0");
      return 1;
    } catch (const EFCreateError&) {
      return 0;
    }
  });
  fs::current_path(here);
  if (!status) GTEST_SKIP() << "this machine gives a test no user namespace of its own";
  EXPECT_EQ(*status, 0);
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

}  // namespace
