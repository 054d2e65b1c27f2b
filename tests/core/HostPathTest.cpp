#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "PlatformTestSupport.h"
#include "engine/core/platform/HostPath.h"

using namespace korvane;
using korvane::testing::ScopedEnv;
using korvane::testing::TempDir;
using korvane::testing::WriteBytes;

namespace {

class HostPathTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetDriveMap(); }
};

TEST_F(HostPathTest, ConvertsWindowsPaths) {
  SetDriveMap("C=/mnt/c; d:=/data/; E=/");
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"C:\\Src\\Main.pas", "/mnt/c/Src/Main.pas"},
      {"c:\\Src", "/mnt/c/Src"},                  // letter in either case
      {"D:\\Lib\\", "/data/Lib/"},               // trailing separator kept
      {"E:\\x.inc", "/x.inc"},                   // drive mapped to the root
      {"Q:\\Tools\\a.exe", "/Tools/a.exe"},      // unmapped: the host root
      {"C:relative\\x", "/mnt/c/relative/x"},
      {"..\\inc\\Defs.INC", "../inc/Defs.INC"},
      {"a\\.\\b\\..\\c", "a/c"},
      {"a\\..\\..\\b", "../b"},
      {"\\\\server\\share\\f.pas", "/server/share/f.pas"},
      {"/already/host//path", "/already/host/path"},
      {"/..", "/"},
      {".", "."},
      {"C:\\..\\..\\x", "/mnt/c/x"},  // ".." stops at the drive's root
      {"C:\\", "/mnt/c/"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToHostPath(c.in), c.out) << c.in;
}

TEST_F(HostPathTest, DriveMapFromEnvironmentAndBadEntries) {
  {
    ScopedEnv env("KORVANE_DRIVE_MAP", "D=/data;broken;XY=/no;F=;G=/g");
    ResetDriveMap();
    EXPECT_EQ(ToHostPath("D:\\x"), "/data/x");
    EXPECT_EQ(ToHostPath("G:\\y"), "/g/y");
    EXPECT_EQ(ToHostPath("F:\\z"), "/z");  // an entry without a folder is skipped
  }
  ScopedEnv none("KORVANE_DRIVE_MAP", std::nullopt);
  EXPECT_EQ(ToHostPath("D:\\x"), "/x");
  SetDriveMap("D=/set");  // a program's map wins over the environment
  EXPECT_EQ(ToHostPath("D:\\x"), "/set/x");
}

// Every lookup over the tree runs without and with kept folder listings
// (the way an analysis run looks files up); the answers must be the same.
class HostPathTreeTest : public HostPathTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.Path().empty());
    WriteBytes(dir / "Vcl.Forms.PAS", "unit Vcl.Forms;");
    WriteBytes(dir / "inc/defs.inc", "{$DEFINE X}");
    WriteBytes(dir / "Sub/Deep/File.Txt", "x");
    WriteBytes(dir / "Both/Unit1.pas", "a");
    WriteBytes(dir / "Both/unit1.pas", "b");
    WriteBytes(dir / "Kinds/data", "file");
    std::filesystem::create_directories(dir / "Kinds/Data");
    std::filesystem::create_directories(dir / "src");
    WriteBytes(dir / "\xC3\x84rger.pas", "x");  // A with diaeresis
    if (GetParam()) cache.emplace();
  }
  TempDir dir;
  std::optional<THostFolderCache> cache;
};

INSTANTIATE_TEST_SUITE_P(FolderListings, HostPathTreeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           return Info.param ? "Kept" : "Read";
                         });

TEST_P(HostPathTreeTest, FindsFilesWithoutRegardToCase) {
  EXPECT_EQ(FindHostFile("vcl.forms.pas", dir.Path()), dir / "Vcl.Forms.PAS");
  EXPECT_EQ(FindHostFile(dir / "VCL.FORMS.pas"), dir / "Vcl.Forms.PAS");
  EXPECT_EQ(FindHostFile("vcl.forms", dir.Path()), "");  // the extension is the caller's
  EXPECT_EQ(FindHostFile("..\\inc\\Defs.INC", dir / "src"), dir / "inc/defs.inc");
  EXPECT_EQ(FindHostFile("SUB\\deep\\file.txt", dir.Path()), dir / "Sub/Deep/File.Txt");
  EXPECT_EQ(FindHostFile("\xC3\xA4RGER.PAS", dir.Path()), dir / "\xC3\x84rger.pas");
  EXPECT_EQ(FindHostFile("missing.pas", dir.Path()), "");
  EXPECT_EQ(FindHostFile("Sub\\Missing\\File.Txt", dir.Path()), "");
}

TEST_P(HostPathTreeTest, FindsThroughTheDriveMap) {
  SetDriveMap("X=" + dir.Path());
  EXPECT_EQ(FindHostFile("X:\\SUB\\Deep\\FILE.TXT"), dir / "Sub/Deep/File.Txt");
  EXPECT_TRUE(FileExists("x:\\inc\\DEFS.inc"));
  EXPECT_FALSE(FindHostDirectory("X:\\sub\\deep\\").empty());
  EXPECT_EQ(FindHostDirectory("X:\\inc\\defs.inc"), "");
  EXPECT_FALSE(FileExists("X:\\Sub"));
}

TEST_P(HostPathTreeTest, PrefersExactMatchThenAStableChoice) {
  EXPECT_EQ(FindHostFile("Both/unit1.pas", dir.Path()), dir / "Both/unit1.pas");
  EXPECT_EQ(FindHostFile("Both/Unit1.pas", dir.Path()), dir / "Both/Unit1.pas");
  // Neither spelling given: the first name in byte order, every time.
  EXPECT_EQ(FindHostFile("both/UNIT1.PAS", dir.Path()), dir / "Both/Unit1.pas");
}

TEST_P(HostPathTreeTest, FileAndFolderLookupsTakeTheRightKind) {
  EXPECT_EQ(FindHostFile("KINDS/DATA", dir.Path()), dir / "Kinds/data");
  EXPECT_EQ(FindHostDirectory("KINDS/DATA", dir.Path()), dir / "Kinds/Data");
}

TEST_P(HostPathTreeTest, ForceDirectoriesReusesFoldersOfAnotherCase) {
  EXPECT_TRUE(ForceDirectories(dir / "SUB\\New\\Deeper\\"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Sub/New/Deeper"));
  EXPECT_FALSE(std::filesystem::exists(dir / "SUB"));
  EXPECT_TRUE(ForceDirectories(dir / "Sub/New/Deeper"));  // already there
  EXPECT_FALSE(ForceDirectories(dir / "inc/defs.inc/below"));  // a file in the way
  EXPECT_FALSE(ForceDirectories(""));
}

TEST_P(HostPathTreeTest, WritingGoesToTheExistingSpelling) {
  EXPECT_EQ(HostPathForWriting(dir / "sub/deep/FILE.TXT"), dir / "Sub/Deep/File.Txt");
  EXPECT_EQ(HostPathForWriting(dir / "SUB\\DEEP\\New.ini"), dir / "Sub/Deep/New.ini");
  EXPECT_EQ(HostPathForWriting(dir / "Nowhere/New.ini"), dir / "Nowhere/New.ini");
}

TEST_F(HostPathTest, KeptListingsLastAsLongAsTheirScope) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  WriteBytes(dir / "Old.pas", "x");
  {
    THostFolderCache outer;
    EXPECT_EQ(FindHostFile("old.pas", dir.Path()), dir / "Old.pas");
    WriteBytes(dir / "Late.pas", "x");
    {
      THostFolderCache inner;  // scopes nest: the listing read above still holds
      EXPECT_EQ(FindHostFile("late.pas", dir.Path()), "");
    }
    EXPECT_EQ(FindHostFile("late.pas", dir.Path()), "");
    // A folder made meanwhile is found: making it drops the listings, and
    // what was found for the folders of earlier paths.
    EXPECT_EQ(FindHostFile("New\\Below\\x.pas", dir.Path()), "");
    EXPECT_EQ(FindHostFile(dir / "New/Below/x.pas"), "");
    EXPECT_TRUE(ForceDirectories(dir / "New/Below"));
    WriteBytes(dir / "New/Below/X.pas", "x");
    EXPECT_EQ(FindHostFile("New\\Below\\x.pas", dir.Path()), dir / "New/Below/X.pas");
    EXPECT_EQ(FindHostFile(dir / "NEW/below/x.PAS"), dir / "New/Below/X.pas");
    EXPECT_EQ(FindHostDirectory("NEW\\below", dir.Path()), dir / "New/Below");
    EXPECT_EQ(FindHostFile("LATE.PAS", dir.Path()), dir / "Late.pas");
  }
  WriteBytes(dir / "After.pas", "x");
  EXPECT_EQ(FindHostFile("after.pas", dir.Path()), dir / "After.pas");
}

// With kept listings the path found grows one component at a time: the same
// file asked through another split of folder and name, another spelling, with
// "." and ".." steps or as another kind gets its own answer, every time.
TEST_F(HostPathTest, KeptListingsAnswerEverySplitSpellingAndKind) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  WriteBytes(dir / "inc/defs.inc", "x");
  WriteBytes(dir / "Kinds/data", "file");
  std::filesystem::create_directories(dir / "Kinds/Data");
  const std::string defs = dir / "inc/defs.inc";
  struct Case {
    const char* path;
    std::string base;
    bool folder;
    std::string want;
  } cases[] = {
      {"inc/defs.inc", dir.Path(), false, defs},
      {"defs.inc", dir / "inc", false, defs},
      {"inc/defs.inc", dir / "inc", false, ""},
      {"INC\\DEFS.INC", dir.Path(), false, defs},
      {"inc\\.\\defs.inc", dir.Path(), false, defs},
      {"..\\inc\\defs.inc", dir / "Kinds", false, defs},
      {"..\\inc\\defs.inc", dir.Path(), false, ""},
      {"inc/defs.inc", dir.Path(), true, ""},
      {"KINDS/DATA", dir.Path(), false, dir / "Kinds/data"},
      {"KINDS/DATA", dir.Path(), true, dir / "Kinds/Data"},
      {"kinds", dir.Path(), true, dir / "Kinds"},
      {"kinds/", dir.Path(), true, dir / "Kinds"},
  };
  THostFolderCache cache;
  for (int round = 0; round < 2; ++round)
    for (const auto& c : cases)
      EXPECT_EQ(c.folder ? FindHostDirectory(c.path, c.base) : FindHostFile(c.path, c.base), c.want)
          << c.path << " in " << c.base << " round " << round;

}

}  // namespace
