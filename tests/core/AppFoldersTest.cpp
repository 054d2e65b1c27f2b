#include <gtest/gtest.h>

#include <filesystem>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "NamespaceTestSupport.h"
#include "PlatformTestSupport.h"
#include "engine/core/AppFolders.h"

using namespace korvane;
using korvane::testing::ScopedEnv;
using korvane::testing::TempDir;
using korvane::testing::ReadBytes;
using korvane::testing::WriteBytes;
namespace fs = std::filesystem;

namespace {

class AppFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override { FinalizeAppFolders(); }
  void TearDown() override { FinalizeAppFolders(); }
  TempDir dir;
  ScopedEnv home{"HOME", dir / "home"};
  ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
  ScopedEnv documents{"XDG_DOCUMENTS_DIR", dir / "docs"};
  ScopedEnv common{"KORVANE_COMMON_DOCUMENTS", std::nullopt};
};

TEST_F(AppFoldersTest, InitAppFoldersSetsAndCreatesBothOnce) {
  InitAppFolders("Valdrin", "Lintrove", "");
  EXPECT_EQ(AppDataFolder, dir / "config/Valdrin/Lintrove/");
  EXPECT_EQ(DocumentsFolder, dir / "docs/Lintrove/");  // no subfolder part
  EXPECT_TRUE(fs::is_directory(AppDataFolder));
  EXPECT_TRUE(fs::is_directory(DocumentsFolder));
  EXPECT_EQ(AppDataFolderError, "");
  EXPECT_EQ(DocumentsFolderError, "");

  InitAppFolders("Other", "Product", "Sub");  // a second call changes nothing
  EXPECT_EQ(AppDataFolder, dir / "config/Valdrin/Lintrove/");
  EXPECT_EQ(DocumentsFolder, dir / "docs/Lintrove/");
  EXPECT_FALSE(fs::exists(dir / "config/Other"));
  EXPECT_FALSE(fs::exists(dir / "docs/Product"));
}

TEST_F(AppFoldersTest, SubfolderAndFallbacks) {
  ScopedEnv noConfig("XDG_CONFIG_HOME", "relative/ignored");
  ScopedEnv noDocs("XDG_DOCUMENTS_DIR", std::nullopt);
  InitAppFolders("Valdrin", "Lintrove", "Reports");
  EXPECT_EQ(AppDataFolder, dir / "home/.config/Valdrin/Lintrove/");
  EXPECT_EQ(DocumentsFolder, dir / "home/Documents/Lintrove/Reports/");
  EXPECT_TRUE(fs::is_directory(DocumentsFolder));
  EXPECT_EQ(GetDocumentsFolder(), dir / "home/Documents");
  EXPECT_EQ(GetDocumentsSubFolder("unused", "Lintrove", "Reports"),
            dir / "home/Documents/Lintrove/Reports");
}

TEST_F(AppFoldersTest, UnknownFoldersStayEmpty) {
  ScopedEnv noHome("HOME", std::nullopt);
  ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
  ScopedEnv noDocs("XDG_DOCUMENTS_DIR", std::nullopt);
  // As a user whom the password database gives no home folder either (the
  // unmapped user of a user namespace).
  std::optional<int> status = korvane::testing::RunAsPlainUser([] {
    InitAppFolders("Valdrin", "Lintrove", "");
    int failed = 0;
    failed |= AppDataFolder != "" ? 1 : 0;
    failed |= DocumentsFolder != "" ? 2 : 0;
    failed |= GetDocumentsFolder() != "" ? 4 : 0;
    failed |= GetDocumentsSubFolder("Valdrin", "Lintrove", "x") != "" ? 8 : 0;
    failed |= GetSpecialFolderPath(CSIDL_COMMON_DOCUMENTS) != "" ? 16 : 0;
    return failed;
  });
  if (!status) GTEST_SKIP() << "this machine gives a test no user namespace of its own";
  EXPECT_EQ(*status, 0);
}

// Without HOME the home folder is the one the password database gives the
// user, as shells take it.
TEST_F(AppFoldersTest, WithoutHomeTheUsersHomeFolderIsThePasswordDatabases) {
  const passwd* user = ::getpwuid(::getuid());
  if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/' ||
      !fs::is_directory(user->pw_dir))
    GTEST_SKIP() << "the password database gives this user no home folder";
  std::string home = user->pw_dir;
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  const std::string under = home == "/" ? home : home + "/";
  ScopedEnv noHome("HOME", std::nullopt);
  ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
  ScopedEnv noDocs("XDG_DOCUMENTS_DIR", std::nullopt);
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA), under + ".config");
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), under + "Documents");
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROFILE), home);
  // An empty HOME counts as none.
  ScopedEnv emptyHome("HOME", "");
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA), under + ".config");
}

// A folder that cannot be made keeps its text, and the first cause is kept
// beside it: the folder of its path that could not be created and why.
TEST_F(AppFoldersTest, AFolderThatCannotBeMadeKeepsItsFirstCause) {
  // A file where a parent folder belongs.
  WriteBytes(dir / "config-file", "not a folder");
  WriteBytes(dir / "docs-file", "not a folder");
  {
    ScopedEnv configFile("XDG_CONFIG_HOME", dir / "config-file");
    ScopedEnv docsFile("XDG_DOCUMENTS_DIR", dir / "docs-file");
    InitAppFolders("Valdrin", "Lintrove", "Reports");
  }
  EXPECT_EQ(AppDataFolder, dir / "config-file/Valdrin/Lintrove/");
  EXPECT_EQ(DocumentsFolder, dir / "docs-file/Lintrove/Reports/");
  EXPECT_EQ(AppDataFolderError, "Cannot create folder \"" + dir / "config-file" + "\". File exists");
  EXPECT_EQ(DocumentsFolderError, "Cannot create folder \"" + dir / "docs-file" + "\". File exists");
  FinalizeAppFolders();
  EXPECT_EQ(AppDataFolderError, "");
  EXPECT_EQ(DocumentsFolderError, "");

  // A parent the user may not write into: as a plain user, also when the
  // test runs as root.
  fs::create_directories(dir / "config");
  ASSERT_EQ(::chmod((dir / "config").c_str(), 0555), 0);
  const std::string seen = dir / "seen";
  std::optional<int> status = korvane::testing::RunAsPlainUser([&] {
    InitAppFolders("Valdrin", "Lintrove", "");
    WriteBytes(seen, AppDataFolderError);
    return fs::exists(dir / "config/Valdrin") ? 1 : 0;
  });
  ::chmod((dir / "config").c_str(), 0755);
  if (!status) GTEST_SKIP() << "this machine gives a test no user namespace of its own";
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(ReadBytes(seen),
            "Cannot create folder \"" + dir / "config/Valdrin" + "\". Permission denied");
}

TEST_F(AppFoldersTest, SpecialFolderIdentifiers) {
  ScopedEnv shared("KORVANE_COMMON_DOCUMENTS", dir / "public/");
  struct Case {
    int csidl;
    std::string path;
  } cases[] = {
      {CSIDL_APPDATA, dir / "config"},
      {CSIDL_APPDATA | CSIDL_FLAG_CREATE, dir / "config"},
      {CSIDL_PERSONAL, dir / "docs"},
      {CSIDL_PROFILE, dir / "home"},
      {CSIDL_COMMON_DOCUMENTS, dir / "public"},  // no trailing "/"
      {0x7F, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetSpecialFolderPath(c.csidl), c.path) << c.csidl;
}

}  // namespace
