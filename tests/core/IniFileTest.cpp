#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "PlatformTestSupport.h"
#include "engine/core/IniFile.h"

using namespace korvane;
using korvane::testing::ReadBytes;
using korvane::testing::TempDir;
using korvane::testing::WriteBytes;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

TEST(ExtendedIniFile, FileThatWasOnlyReadIsNotRewritten) {
  TempDir dir;
  std::string path = dir / "Lintrove.ini";
  // ANSI (Windows-1252) content with an e acute, a comment and odd spacing.
  const std::string content = "; settings\n[Options]\nName = Caf\xE9\nLevel=3\n\n[Unknown]\nx=1\n";
  WriteBytes(path, content);
  auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  fs::last_write_time(path, old);
  {
    TExtendedIniFile ini(path);
    EXPECT_EQ(ini.ReadString("options", "NAME", ""), "Caf\xC3\xA9");
    EXPECT_EQ(ini.ReadInteger("Options", "Level", 0), 3);
    EXPECT_FALSE(ini.Dirty());
  }
  EXPECT_EQ(ReadBytes(path), content);
  EXPECT_EQ(fs::last_write_time(path), old);

  {
    TExtendedIniFile absent(dir / "none.ini");
    EXPECT_EQ(absent.ReadString("A", "B", "dflt"), "dflt");
  }
  EXPECT_FALSE(fs::exists(dir / "none.ini"));
}

TEST(ExtendedIniFile, EncodingFollowsTheContent) {
  TempDir dir;
  std::string path = dir / "opts.ini";
  {
    TExtendedIniFile ini(path);
    ini.WriteString("Options", "Name", "plain");
    ini.WriteBool("Options", "On", true);
  }
  EXPECT_EQ(ReadBytes(path), "[Options]\r\nName=plain\r\nOn=1\r\n\r\n");  // ANSI, no mark
  {
    TExtendedIniFile ini(path);
    ini.WriteString("Options", "Name", "Caf\xC3\xA9");
    EXPECT_TRUE(ini.Dirty());
  }
  EXPECT_EQ(ReadBytes(path), std::string(kBom) + "[Options]\r\nName=Caf\xC3\xA9\r\nOn=1\r\n\r\n");
  {
    TExtendedIniFile ini(path);  // read back through the mark
    EXPECT_EQ(ini.ReadString("Options", "Name", ""), "Caf\xC3\xA9");
    ini.WriteString("Options", "Name", "plain again");
  }
  EXPECT_EQ(ReadBytes(path), "[Options]\r\nName=plain again\r\nOn=1\r\n\r\n");
}

TEST(ExtendedIniFile, UnknownSectionsAndKeysSurviveARoundTrip) {
  TempDir dir;
  std::string path = dir / "round.ini";
  WriteBytes(path,
             "; written by a newer version\r\n"
             "[Known]\r\n"
             "a=1\r\n"
             "FutureKey=kept\r\n"
             "; trailing note\r\n"
             "[Future]\r\n"
             "k=v\r\n"
             "line without equals\r\n"
             "[Known2]\r\n"
             "z=9\r\n");
  {
    TExtendedIniFile ini(path);
    ini.WriteInteger("KNOWN", "A", 2);         // an existing key keeps its place and spelling
    ini.WriteString("Known", "b", "new");      // a new key goes behind the last key
    ini.WriteString("Added", "c", "3");        // a new section goes last
  }
  EXPECT_EQ(ReadBytes(path),
            "; written by a newer version\r\n"
            "[Known]\r\n"
            "a=2\r\n"
            "FutureKey=kept\r\n"
            "b=new\r\n"
            "; trailing note\r\n"
            "\r\n"
            "[Future]\r\n"
            "k=v\r\n"
            "line without equals\r\n"
            "\r\n"
            "[Known2]\r\n"
            "z=9\r\n"
            "\r\n"
            "[Added]\r\n"
            "c=3\r\n"
            "\r\n");
}

TEST(ExtendedIniFile, ReadsEveryFileEncoding) {
  TempDir dir;
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string_view("[S]\r\nk=Caf")) {
    utf16.push_back(c);
    utf16.push_back('\0');
  }
  utf16 += std::string("\xE9\x00\r\x00\n\x00", 6);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"ansi.ini", "[S]\nk=Caf\xE9\n"},
      {"utf8.ini", "[S]\nk=Caf\xC3\xA9\n"},
      {"utf8bom.ini", std::string(kBom) + "[S]\r\nk=Caf\xC3\xA9\r\n"},
      {"utf16.ini", utf16},
  };
  for (const auto& c : cases) {
    WriteBytes(dir / c.name, c.bytes);
    TExtendedIniFile ini(dir / c.name);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "Caf\xC3\xA9") << c.name;
  }
}

TEST(ExtendedIniFile, NumbersAndBooleans) {
  TempDir dir;
  WriteBytes(dir / "n.ini",
             "[N]\nplain=42\nneg= -7 \nhex=$1F\ncx=0x10\nword=abc\nempty=\nbig=99999999999\n"
             "t=1\nf=0\nyes=yes\n");
  TExtendedIniFile ini(dir / "n.ini");
  struct Case {
    const char* key;
    int value;
  } cases[] = {{"plain", 42}, {"neg", -7},   {"hex", 31},  {"cx", 16},
               {"word", -1},  {"empty", -1}, {"big", -1}, {"missing", -1}};
  for (const auto& c : cases) EXPECT_EQ(ini.ReadInteger("N", c.key, -1), c.value) << c.key;
  EXPECT_TRUE(ini.ReadBool("N", "t", false));
  EXPECT_FALSE(ini.ReadBool("N", "f", true));
  EXPECT_TRUE(ini.ReadBool("N", "yes", true));  // not a number: the default
  EXPECT_FALSE(ini.ReadBool("N", "yes", false));
  EXPECT_FALSE(ini.Dirty());
}

TEST(ExtendedIniFile, WriteFailures) {
  TempDir dir;
  std::string path = dir / "no-such-folder/opts.ini";
  auto ini = std::make_unique<TExtendedIniFile>(path);
  ini->WriteString("A", "b", "c");
  EXPECT_THROW(ini->UpdateFile(), EFCreateError);
  EXPECT_TRUE(ini->Dirty());
  EXPECT_NO_THROW(ini.reset());  // the destructor swallows the same failure
}

TEST(ExtendedIniFile, ErasingIsAChange) {
  TempDir dir;
  std::string path = dir / "e.ini";
  WriteBytes(path, "[A]\nx=1\ny=2\n[B]\nz=3\n");
  {
    TExtendedIniFile ini(path);
    ini.DeleteKey("a", "X");
    ini.EraseSection("b");
  }
  EXPECT_EQ(ReadBytes(path), "[A]\r\ny=2\r\n\r\n");
}

}  // namespace
