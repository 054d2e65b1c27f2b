#include <gtest/gtest.h>

#include "PlatformTestSupport.h"
#include "engine/core/RegistryUtils.h"

using namespace korvane;
using korvane::testing::ScopedEnv;
using korvane::testing::TempDir;
using korvane::testing::WriteBytes;
using namespace std::string_literals;

namespace {

const std::string kFixture = std::string(KORVANE_FIXTURES_DIR) + "/platform/ide-settings.reg";
constexpr std::string_view kBds = "Software\\Embarcadero\\BDS\\23.0";

// UTF-16 LE bytes with the byte-order mark, as "reg export" writes them.
std::string Utf16LeFile(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t u : text) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

class RegistryTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetRegistry(); }
};

TEST_F(RegistryTest, WithoutFilesEverythingIsMissing) {
  ScopedEnv env("KORVANE_REGISTRY_FILES", std::nullopt);
  ResetRegistry();
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kBds, "RootDir"), "");
  EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kBds));
  EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software"));

  ScopedEnv missing("KORVANE_REGISTRY_FILES", "/nonexistent/a.reg;;");
  ResetRegistry();
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kBds, "RootDir"), "");
}

TEST_F(RegistryTest, ReadsAnExportedFileNamedByTheEnvironment) {
  ScopedEnv env("KORVANE_REGISTRY_FILES", "/nonexistent/first.reg;" + kFixture);
  ResetRegistry();
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kBds, "RootDir"),
            "C:\\Program Files (x86)\\Embarcadero\\Studio\\23.0\\");
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, std::string(kBds) + "\\Environment Variables",
                          "BDSPROJECTSDIR"),
            "C:\\Users\\dev\\Documents\\Embarcadero\\Studio\\Projects");
}

TEST_F(RegistryTest, ValuesOfTheFixture) {
  SetRegistryFiles({kFixture});
  struct Case {
    std::string_view key, name, value;
  } cases[] = {
      {kBds, "App", "C:\\Program Files (x86)\\Embarcadero\\Studio\\23.0\\bin\\bds.exe"},
      {"software\\EMBARCADERO\\bds\\23.0", "rootdir",
       "C:\\Program Files (x86)\\Embarcadero\\Studio\\23.0\\"},  // case-insensitive
      {"\\Software\\Embarcadero\\BDS\\23.0\\", "RootDir",
       "C:\\Program Files (x86)\\Embarcadero\\Studio\\23.0\\"},  // outer "\" ignored
      {kBds, "", "default text"},
      {kBds, "Quoted", "say \"hi\""},
      {kBds, "Path", "%BDS%\\lib"},  // expandable string, not expanded
      {kBds, "Count", ""},           // a number is no string
      {kBds, "Long", ""},
      {kBds, "Missing", ""},
      {"Software\\Embarcadero\\BDS\\22.0", "RootDir", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, c.key, c.name), c.value) << c.key << " " << c.name;
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, kBds, "RootDir"), "");

  auto count = RegistryLookup(HKEY_CURRENT_USER, kBds, "Count");
  ASSERT_TRUE(count);
  EXPECT_EQ(count->Type, RegValueType::DWord);
  EXPECT_EQ(count->Number, 42u);
  auto binary = RegistryLookup(HKEY_CURRENT_USER, kBds, "Long");
  ASSERT_TRUE(binary);
  EXPECT_EQ(binary->Bytes, std::string("\x01\x02\x03\x04\x05"));

  EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, kBds));
  EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Embarcadero"));  // a parent
  EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\24.0"));
}

TEST_F(RegistryTest, ReadsUtf16LittleEndianExports) {
  TempDir dir;
  std::string file = dir / "export.reg";
  WriteBytes(file, Utf16LeFile(u"Windows Registry Editor Version 5.00\r\n\r\n"
                               u"[HKEY_CURRENT_USER\\Software\\Lintrove]\r\n"
                               u"\"Folder\"=\"D:\\\\M\u00FCller\\\\Src\"\r\n"
                               u"\"Exp\"=hex(2):25,00,41,00,25,00,00,00\r\n"));
  SetRegistryFiles({file});
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, "Software\\Lintrove", "Folder"),
            "D:\\M\xC3\xBCller\\Src");
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, "Software\\Lintrove", "Exp"), "%A%");
}

TEST_F(RegistryTest, SkipsMalformedLines) {
  SetRegistryFiles({});
  ImportRegistryText(
      "Windows Registry Editor Version 5.00\n"
      "\"orphan\"=\"before any key\"\n"
      "[HKEY_NOWHERE\\Software\\X]\n"
      "\"lost\"=\"unknown root\"\n"
      "[HKEY_CURRENT_USER\\Software\\Broken\n"
      "\"lost2\"=\"section never closed\"\n"
      "[HKCU\\Software\\Good]\n"
      "\"unterminated=\"x\n"
      "\"bad\"=dword:xyz\n"
      "\"toolong\"=dword:123456789\n"
      "\"badhex\"=hex:zz,01\n"
      "\"trailing\"=\"x\" junk\n"
      "noquote=\"x\"\n"
      "\"\xFF\xFE\x00garbage\n"
      "\"ok\"=\"yes\"\n"
      "\"cut\"=hex:01,\\\n"s);  // a continuation with no next line
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, "Software\\Good", "ok"), "yes");
  for (const char* name : {"unterminated", "bad", "toolong", "badhex", "trailing", "noquote"})
    EXPECT_FALSE(RegistryLookup(HKEY_CURRENT_USER, "Software\\Good", name)) << name;
  EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Broken"));
  EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\X"));
}

TEST_F(RegistryTest, LaterContentWinsAndDeletes) {
  SetRegistryFiles({kFixture});
  ImportRegistryText(
      "Windows Registry Editor Version 5.00\r\n"
      "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\23.0]\r\n"
      "\"RootDir\"=\"E:\\\\Studio\\\\\"\r\n"
      "\"App\"=-\r\n"
      "[-HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\23.0\\Environment Variables]\r\n");
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kBds, "RootDir"), "E:\\Studio\\");
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kBds, "App"), "");
  EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, std::string(kBds) + "\\Environment Variables"));
  EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, kBds));
}

}  // namespace
