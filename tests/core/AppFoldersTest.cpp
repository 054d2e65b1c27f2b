#include <gtest/gtest.h>

#include <filesystem>

#include "PlatformTestSupport.h"
#include "engine/core/AppFolders.h"

using namespace korvane;
using korvane::testing::ScopedEnv;
using korvane::testing::TempDir;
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
  InitAppFolders("Valdrin", "Lintrove", "");
  EXPECT_EQ(AppDataFolder, "");
  EXPECT_EQ(DocumentsFolder, "");
  EXPECT_EQ(GetDocumentsFolder(), "");
  EXPECT_EQ(GetDocumentsSubFolder("Valdrin", "Lintrove", "x"), "");
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_COMMON_DOCUMENTS), "");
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
