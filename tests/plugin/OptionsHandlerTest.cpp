/*
 * Checks how the plug-in's options record is filled with defaults, read from, migrated in and
 * stored to an INI file, and how a handler object keeps that record between construction and
 * destruction. Two fixed records drive most cases: the factory defaults and a custom one, so a
 * value that came from the wrong source shows up in a whole-record comparison. The static
 * functions work on a path a test chooses, while handler objects find their own file below the
 * configuration folder. The environment, the application folders, the registry and the message box
 * handler are shared by the whole process, so tests set them up first and put them back
 * afterwards.
 */
#include "plugin/OptionsHandler.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/NamespaceTestSupport.h"
#include "core/PlatformTestSupport.h"
#include "engine/core/AppFolders.h"
#include "engine/core/IniFile.h"
#include "engine/core/platform/MessageBox.h"
#include "engine/core/platform/Registry.h"
#include "engine/core/platform/TextFile.h"
#include "plugin/BuildInfo.h"

namespace lintrove {
namespace {

namespace fs = std::filesystem;
using korvane::testing::ReadBytes;
using korvane::testing::ScopedEnv;
using korvane::testing::TempDir;
using korvane::testing::WriteBytes;
using RM = TLvxRunningMode;
using TP = TLvxThreadPriority;

constexpr std::int64_t kConvDefault = 2021654527;
constexpr std::int64_t kOptiDefault = 2047;
constexpr std::int64_t kReduDefault = 16775855;
constexpr std::int64_t kSWarnDefault = 4095;
constexpr std::int64_t kWarnDefault = 9222799122577225047;

// The factory settings, field by field, with no IDE root folder known.
TLvxOptions FactoryDefaults() {
  TLvxOptions O;
  O.InformNewVersions = true;
  O.LastInformedVersion = "";
  O.RemoveParserMessages = true;
  O.ShowToolbar = true;
  O.RunningMode = RM::rmExternal64Always;  // a 64-bit system
  O.ThreadPriority = TP::tLowest;
  O.ExcludedDirs = "<+>";
  O.ExcludeDelphiSource = true;
  O.IFExpressions = "";
  O.ShowImplLineNumber = true;
  O.ShowBRVReportPrefix = true;
  O.ShowLvxPrefix = true;
  O.SubprogramDisplay = "subprogram";
  O.SuppressedLineMarker = "BRVOFF";
  O.SuppressedLines = false;
  // The masks hold one check per bit. They are written here in hexadecimal and stored as signed
  // decimal: 0x787FFFFF has bits 0 to 22 and 27 to 30 set and appears in the file as 2021654527.
  O.ConvReportSections = 0x787FFFFF;
  O.OptiReportSections = 0x7FF;
  O.ReduReportSections = 0xFFFAAF;
  O.SWarnReportSections = 0xFFF;
  O.WarnReportSections = 0x7FFDF6EFFFFFF557;
  O.MemReportSections = 255;
  O.CWarnReportSections = 255;
  O.AlertsEnabled = O.ConventionsEnabled = O.OptimizationsEnabled = O.ReductionsEnabled = true;
  O.NormalBackColor = O.ConvBackColor = O.OptiBackColor = O.ReduBackColor = O.AlertBackColor =
      0xFFFFFF;
  O.NormalFontName = O.ConvFontName = O.OptiFontName = O.ReduFontName = O.AlertFontName =
      "Tahoma";
  O.NormalSize = O.ConvSize = O.OptiSize = O.ReduSize = O.AlertSize = 8;
  O.NormalBold = true;
  O.NormalForeColor = 0;
  O.ConvForeColor = 0xFF0000;
  O.OptiForeColor = 0;
  O.ReduForeColor = 0x8000;
  O.AlertForeColor = 0xFF;
  return O;  // every other field is false or empty
}

// A record in which every field differs from its default.
TLvxOptions CustomOptions() {
  TLvxOptions O;
  O.InformNewVersions = false;
  O.LastInformedVersion = "9.15.0.0";
  O.RemoveParserMessages = false;
  O.ShowToolbar = false;
  O.RunningMode = RM::rmExternal32IfNonQuick;
  O.ThreadPriority = TP::tHigher;
  O.ShortCutAnalyzeProject = "Ctrl+Alt+F5";
  O.ShortCutAnalyzeModule = "Ctrl+Alt+F6";
  O.ShortCutQuickAnalysis = "Shift+F7";
  O.ShortCutStop = "Ctrl+F2";
  O.ExcludedDirs = "C:\\Libs\\<+>;D:\\Third party";
  O.ExcludeDelphiSource = false;
  O.IFExpressions = "RTLVersion >= 35;Defined(DEBUG)";
  O.ShowImplLineNumber = false;
  O.ShowBRVReportPrefix = false;
  O.ShowLvxPrefix = false;
  O.SubprogramDisplay = "routine";
  O.SuppressedLineMarker = "NOLINT";
  O.SuppressedLines = true;
  O.ConvReportSections = 3;
  O.OptiReportSections = 5;
  O.ReduReportSections = 7;
  O.SWarnReportSections = 9;
  // The smallest 64-bit value with 0x55 (85) added in its low bits, so it is negative:
  // -9223372036854775723. It shows that the sign bit survives as an ordinary check bit on the way
  // to the file and back.
  O.WarnReportSections = std::numeric_limits<std::int64_t>::min() | 0x55;  // bit 63 set
  O.MemReportSections = 11;
  O.CWarnReportSections = -1;
  O.PrefixCONV24 = "A";
  O.PrefixCONV25 = "C";
  O.PrefixCONV26 = "O";
  O.PrefixCONV27 = "V";
  O.AlertsEnabled = O.ConventionsEnabled = O.OptimizationsEnabled = O.ReductionsEnabled = false;
  int n = 0;
  // Fills one display group with values derived from a running number, so no two groups share a
  // colour, font or size and a mix-up between groups is noticed. The third call, for example,
  // gives background 0x303030, font "Consolas 3" and size 12. The four style flags are all bool
  // references, so swapping two arguments would still compile: keep the order Bold, Italic,
  // StrikeOut, Underline.
  auto group = [&n](TColor& Back, bool& Bold, std::string& Font, TColor& Fore, bool& Italic,
                    int& Size, bool& StrikeOut, bool& Underline, bool StyleOn) {
    ++n;
    Back = 0x101010 * n;
    Bold = StyleOn;
    Font = "Consolas " + std::to_string(n);
    Fore = 0x000102 * n;
    Italic = StyleOn;
    Size = 9 + n;
    StrikeOut = StyleOn;
    Underline = StyleOn;
  };
  // Normal is the one group whose default is bold, so it gets false where the other four get true.
  // That way Bold differs from its default in all five groups.
  group(O.NormalBackColor, O.NormalBold, O.NormalFontName, O.NormalForeColor, O.NormalItalic,
        O.NormalSize, O.NormalStrikeOut, O.NormalUnderline, false);
  group(O.ConvBackColor, O.ConvBold, O.ConvFontName, O.ConvForeColor, O.ConvItalic, O.ConvSize,
        O.ConvStrikeOut, O.ConvUnderline, true);
  group(O.OptiBackColor, O.OptiBold, O.OptiFontName, O.OptiForeColor, O.OptiItalic, O.OptiSize,
        O.OptiStrikeOut, O.OptiUnderline, true);
  group(O.ReduBackColor, O.ReduBold, O.ReduFontName, O.ReduForeColor, O.ReduItalic, O.ReduSize,
        O.ReduStrikeOut, O.ReduUnderline, true);
  group(O.AlertBackColor, O.AlertBold, O.AlertFontName, O.AlertForeColor, O.AlertItalic,
        O.AlertSize, O.AlertStrikeOut, O.AlertUnderline, true);
  return O;
}

// Ends every line with CR LF, the last one too, and turns an empty string into a blank line. The
// result can therefore be written as an INI file or compared byte for byte with what a store
// produced.
std::string CrLf(const std::vector<std::string>& Lines) {
  std::string s;
  for (const auto& l : Lines) s += l + "\r\n";
  return s;
}

// Replaces one key's value of a stored options file.
void EditValue(const std::string& Path, const char* Section, const char* Key,
               const std::string& Value) {
  // Goes through the INI class rather than a store, because the typed record cannot hold texts
  // such as "yes" for a switch or "abc" for a mask. UpdateFile has to run before the path is read
  // again, so the edit is in the file by then.
  korvane::TExtendedIniFile ini(Path);
  ini.WriteString(Section, Key, Value);
  ini.UpdateFile();
}

// Reads into a fresh record, so nothing can leak in from an earlier read. The conversion error for
// an unreadable mask passes through to the caller.
TLvxOptions ReadFrom(const std::string& Path) {
  TLvxOptions O;
  TLvxOptionsHandler::ReadOptions(Path, O);
  return O;
}

// Every test runs with its own configuration folder, no registry and fresh
// application folders.
class OptionsHandlerTest : public ::testing::Test {
 protected:
  // Runs after the members below have set the environment, so folders looked up from here on lie
  // inside the temporary directory. A failed ASSERT here keeps the test body from running; the
  // system matters because the default RunningMode expected below is the 64-bit one.
  void SetUp() override {
    ASSERT_TRUE(IsWin64OS()) << "the defaults below are those of a 64-bit system";
    korvane::FinalizeAppFolders();
    korvane::ResetRegistry();
  }
  // Runs before the members are destroyed, so the shared folder and registry state is dropped
  // while the environment still points into the temporary directory, and the next test starts
  // without it.
  void TearDown() override {
    korvane::FinalizeAppFolders();
    korvane::ResetRegistry();
  }
  // Spelled out here rather than asked of the handler, so that a change in where the handler puts
  // its file makes the tests fail.
  std::string OptionsFolder() const { return dir / "config/Valdrin/Lintrove"; }
  std::string OptionsPath() const { return OptionsFolder() + "/Lvx12.ini"; }

  // Must stay the first member: the variables below build their values from it. Destruction runs
  // in reverse, so the environment is restored before the directory object goes.
  TempDir dir;
  ScopedEnv home{"HOME", dir / "home"};
  ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
  ScopedEnv registry{"KORVANE_REGISTRY_FILES", std::nullopt};
};

TEST_F(OptionsHandlerTest, NoOptionsFileGivesTheFactoryDefaults) {
  {
    // The inner block makes the destructor run before the check below that no file exists.
    // Construction alone creates the folder but not the file.
    TLvxOptionsHandler handler;
    EXPECT_EQ(handler.Path(), OptionsPath());
    EXPECT_EQ(handler.FileName(), "Lvx12.ini");
    EXPECT_TRUE(fs::is_directory(OptionsFolder()));
    EXPECT_FALSE(handler.IsDirty());
    EXPECT_EQ(handler.Options(), FactoryDefaults());
    EXPECT_EQ(handler.Options().RunningMode, RM::rmExternal64Always);
  }
  // A handler that changed nothing writes nothing.
  EXPECT_FALSE(fs::exists(OptionsPath()));

  // The same defaults have to come out of all three ways in: a handler without a file, the static
  // function, and a read of a path that does not exist.
  TLvxOptions set;
  TLvxOptionsHandler::SetDefaults(set);
  EXPECT_EQ(set, FactoryDefaults());
  // Reading a file that does not exist gives the defaults as well.
  EXPECT_EQ(ReadFrom(dir / "absent.ini"), FactoryDefaults());
}

TEST_F(OptionsHandlerTest, WithoutXdgConfigHomeTheFileLivesUnderDotConfig) {
  // Hides the value the fixture set, for this test alone, which leaves HOME as the base. It is
  // declared before the handler so that the variable is still unset when the handler's destructor
  // runs.
  ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
  TLvxOptionsHandler handler;
  EXPECT_EQ(handler.Path(), dir / "home/.config/Valdrin/Lintrove/Lvx12.ini");
}

TEST_F(OptionsHandlerTest, TheIdeRootFolderStartsTheExcludedFolders) {
  std::string reg = dir / "ide.reg";
  WriteBytes(reg, CrLf({"Windows Registry Editor Version 5.00", "",
                        "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\23.0]",
                        "\"RootDir\"=\"C:\\\\IDE\\\\\""}));
  korvane::SetRegistryFiles({reg});
  TLvxOptions O;
  TLvxOptionsHandler::SetDefaults(O);
  EXPECT_EQ(O.ExcludedDirs, "C:\\IDE\\<+>");
}

// Files of older versions get the checks added since; the bits are those
// of the migration table (counted from 0). Mem and CWarn never change.
TEST_F(OptionsHandlerTest, FilesOfOlderVersionsGetTheChecksAddedSince) {
  // Builds a mask from ranges with both ends included: {3, 11} gives bits 3 to 11, which is 4088.
  // The shifting is done unsigned, and the result is converted to the signed type of the record's
  // masks at the end.
  auto bits = [](std::initializer_list<std::pair<int, int>> Ranges) {
    std::uint64_t m = 0;
    for (auto [from, to] : Ranges)
      for (int b = from; b <= to; ++b) m |= std::uint64_t{1} << b;
    return static_cast<std::int64_t>(m);
  };
  // The two differ in bit 21 alone, which files without a version and those of 9.0 receive and
  // later ones do not.
  const std::int64_t convOld = bits({{21, 22}, {27, 30}});
  const std::int64_t convNew = bits({{22, 22}, {27, 30}});
  struct Case {
    std::optional<std::string> Version;  // none: no "LVXVersion" key
    std::int64_t SWarn, Warn, Redu, Opti, Conv;
  };
  const Case cases[] = {
      {std::nullopt, bits({{3, 11}}), bits({{52, 62}}), bits({{17, 23}}), bits({{8, 10}}),
       convOld},
      {"9.0.4.0", bits({{6, 11}}), bits({{59, 62}}), bits({{23, 23}}), bits({{8, 10}}), convOld},
      {"9.1.2.0", bits({{6, 11}}), bits({{60, 62}}), bits({{23, 23}}), bits({{8, 10}}), convNew},
      {"9.2.0.1", bits({{9, 11}}), bits({{61, 62}}), 0, bits({{9, 10}}), convNew},
      {"9.3.0.0", bits({{9, 11}}), bits({{62, 62}}), 0, bits({{9, 10}}), convNew},
      {"9.4.1.0", bits({{9, 11}}), bits({{62, 62}}), 0, bits({{9, 10}}), convNew},
      {"9.5.0.0", bits({{9, 11}}), bits({{62, 62}}), 0, bits({{9, 10}}), convNew},
      {"9.6.0.0", bits({{9, 11}}), bits({{62, 62}}), 0, bits({{9, 10}}), convNew},
      {"9.7.3.2", bits({{9, 11}}), bits({{62, 62}}), 0, bits({{9, 10}}), convNew},
      {"9.8.0.0", bits({{9, 11}}), bits({{62, 62}}), 0, bits({{10, 10}}), convNew},
      {"9.9.0.0", bits({{9, 11}}), bits({{62, 62}}), 0, 0, convNew},
      // Four characters compared: "9.10" and "9.11" are not "9.1.".
      {"9.10.0.0", bits({{9, 11}}), 0, 0, 0, convNew},
      {"9.11.2.0", bits({{9, 11}}), 0, 0, 0, 0},
      {"9.12.0.3", bits({{10, 11}}), 0, 0, 0, 0},
      {"9.12.1.7", bits({{10, 11}}), 0, 0, 0, 0},
      {"9.13.0.0", bits({{10, 11}}), 0, 0, 0, 0},
      // Versions no row knows change nothing.
      {"9.12.2.0", 0, 0, 0, 0, 0},
      {"9.14.0.0", 0, 0, 0, 0, 0},
      {"9.14.0.1", 0, 0, 0, 0, 0},
      {"9.1", 0, 0, 0, 0, 0},
      {"8.5.0.0", 0, 0, 0, 0, 0},
  };
  const std::string path = dir / "old.ini";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Version.value_or("(no version)"));
    std::vector<std::string> lines = {"[General]"};
    if (c.Version) lines.push_back("LVXVersion=" + *c.Version);
    // The masks are written as explicit zeros, because a key the file lacks would take its default
    // and hide the added bits. With zeros, whatever the read returns in a mask was put there by
    // the migration.
    for (const char* key :
         {"[Reports]", "ConventionReportSections=0", "OptimizationReportSections=0",
          "ReductionReportSections=0", "StrongWarningsReportSections=0",
          "WarningsReportSections=0", "MemoryReportSections=0", "ControlWarningsReportSections=0"})
      lines.push_back(key);
    WriteBytes(path, CrLf(lines));
    TLvxOptions O = ReadFrom(path);
    EXPECT_EQ(O.SWarnReportSections, c.SWarn);
    EXPECT_EQ(O.WarnReportSections, c.Warn);
    EXPECT_EQ(O.ReduReportSections, c.Redu);
    EXPECT_EQ(O.OptiReportSections, c.Opti);
    EXPECT_EQ(O.ConvReportSections, c.Conv);
    EXPECT_EQ(O.MemReportSections, 0);
    EXPECT_EQ(O.CWarnReportSections, 0);
  }

  // The migration only adds bits, and answers whether it knew the version.
  std::int64_t swarn = 1, warn = 2, redu = 4, opti = 8, conv = 16;
  EXPECT_TRUE(TLvxOptionsHandler::MigrateReportSections("9.13.0.0", swarn, warn, redu, opti, conv));
  EXPECT_EQ(swarn, 1 | bits({{10, 11}}));
  EXPECT_EQ(warn, 2);
  EXPECT_FALSE(TLvxOptionsHandler::MigrateReportSections("9.14", swarn, warn, redu, opti, conv));
  EXPECT_EQ(swarn, 1 | bits({{10, 11}}));
  EXPECT_EQ(std::vector<std::int64_t>({warn, redu, opti, conv}),
            std::vector<std::int64_t>({2, 4, 8, 16}));
}

TEST_F(OptionsHandlerTest, StoreWritesEveryKeyInOrderWithTheVersion) {
  const std::string path = dir / "new.ini";
  TLvxOptions O = FactoryDefaults();
  TLvxOptionsHandler::StoreOptions(path, O, false);

  std::vector<std::string> expected = {
      "[General]", "InformNewVersions=1", "LastInformedVersion=", "RemoveParserMessages=1",
      "ShowToolbar=1", "RunningMode=4", "ThreadPriority=0", "LVXVersion=9.14.0.1",
      "ShortCutAnalyzeProject=", "ShortCutAnalyzeModule=", "ShortCutQuickAnalysis=",
      "ShortCutStop=", "",
      "[Reports]", "ExcludedDirs=<+>", "ExcludeDelphiSource=1", "IFExpressions=",
      "ShowImplLineNumber=1", "ShowBRVReportPrefix=1", "ShowLvxPrefix=1",
      "SubprogramDisplay=subprogram", "SuppressedLineMarker=BRVOFF", "SuppressedLines=0",
      "ConventionReportSections=2021654527", "OptimizationReportSections=2047",
      "ReductionReportSections=16775855", "StrongWarningsReportSections=4095",
      "WarningsReportSections=9222799122577225047", "MemoryReportSections=255",
      "ControlWarningsReportSections=255", "PrefixCONV24=", "PrefixCONV25=", "PrefixCONV26=",
      "PrefixCONV27=", "AlertsEnabled=1", "ConventionsEnabled=1", "OptimizationsEnabled=1",
      "ReductionsEnabled=1", "",
      "[Display]"};
  struct Group {
    const char* Name;
    const char* Bold;
    const char* ForeColor;
  };
  // Lists what differs between the groups; the other keys are alike. Colours are stored in
  // decimal, so 0xFF0000 becomes 16711680 and 0x8000 becomes 32768.
  for (const Group& g : {Group{"Normal", "1", "0"}, Group{"Conv", "0", "16711680"},
                         Group{"Opti", "0", "0"}, Group{"Redu", "0", "32768"},
                         Group{"Alert", "0", "255"}}) {
    std::string n = g.Name;
    for (std::string line :
         {n + "BackColor=16777215", n + "Bold=" + g.Bold, n + "FontName=Tahoma",
          n + "ForeColor=" + g.ForeColor, n + "Italic=0", n + "Size=8", n + "StrikeOut=0",
          n + "Underline=0"})
      expected.push_back(line);
  }
  // A blank line closes each section, the last one included.
  expected.push_back("");
  EXPECT_EQ(ReadBytes(path), CrLf(expected));  // ANSI: no byte-order mark

  // Masks are signed 64-bit decimal text.
  O.WarnReportSections = std::numeric_limits<std::int64_t>::min() | 0x55;
  O.CWarnReportSections = -1;
  TLvxOptionsHandler::StoreOptions(path, O, true);
  // Looks at the raw text instead of reading the options back, because a read and a store that
  // shared the same mistake would still agree with each other.
  korvane::TExtendedIniFile ini(path);
  EXPECT_EQ(ini.ReadString("Reports", "WarningsReportSections", ""), "-9223372036854775723");
  EXPECT_EQ(ini.ReadString("Reports", "ControlWarningsReportSections", ""), "-1");
}

TEST_F(OptionsHandlerTest, StoreKeepsWhatThePlugInDoesNotKnow) {
  const std::string path = dir / "kept.ini";
  // Holds a comment, an unknown key, a foreign section, a known key and an outdated value, and no
  // version key.
  WriteBytes(path, CrLf({"; written by hand", "[General]", "Colour=Teal", "ShowToolbar=0",
                         "[Elsewhere]", "Key=Value", "[Reports]", "ExcludedDirs=C:\\Old"}));
  TLvxOptionsHandler::StoreOptions(path, CustomOptions(), false);
  const std::string text = ReadBytes(path);
  // A search backwards from position 0 can match only at the very start, so this demands that the
  // text begins with these lines. Known keys that were missing from [General] must therefore be
  // added after the existing ones, not in between.
  EXPECT_EQ(text.rfind("; written by hand\r\n[General]\r\nColour=Teal\r\nShowToolbar=0\r\n", 0),
            0u)
      << text;
  EXPECT_NE(text.find("[Elsewhere]\r\nKey=Value\r\n"), std::string::npos);
  EXPECT_NE(text.find("ExcludedDirs=C:\\Libs\\<+>;D:\\Third party\r\n"), std::string::npos);
  // The old value has to be gone: a store replaces the line of a key that exists and does not
  // leave a second one beside it.
  EXPECT_EQ(text.find("C:\\Old"), std::string::npos);
  // Equality also depends on the store having added LVXVersion. Without it the read would take the
  // file for one of the oldest and add bits to the masks, turning the custom ConvReportSections of
  // 3 into a larger value.
  EXPECT_EQ(ReadFrom(path), CustomOptions());
}

TEST_F(OptionsHandlerTest, NonAsciiTextIsStoredAsUtf8WithAByteOrderMark) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string path = dir / "text.ini";
  TLvxOptions O = FactoryDefaults();
  // One character outside ASCII is enough to switch the whole file to UTF-8. In the bytes it
  // becomes the pair C3 BC, which the search below looks for, and the byte-order mark tells the
  // next read which encoding to use.
  O.ExcludedDirs = "C:\\M\u00FCller\\<+>";
  TLvxOptionsHandler::StoreOptions(path, O, false);
  std::string bytes = ReadBytes(path);
  EXPECT_EQ(bytes.substr(0, 3), bom);
  EXPECT_NE(bytes.find("ExcludedDirs=C:\\M\xC3\xBCller\\<+>\r\n"), std::string::npos);
  EXPECT_EQ(ReadFrom(path), O);

  // Back to ASCII text: ANSI again.
  TLvxOptionsHandler::StoreOptions(path, FactoryDefaults(), false);
  bytes = ReadBytes(path);
  EXPECT_NE(bytes.substr(0, 3), bom);
  // The cast matters where char is signed: a byte such as 0xC3 would then be negative and pass as
  // less than 0x80.
  for (char c : bytes) ASSERT_LT(static_cast<unsigned char>(c), 0x80);

  // A hand-edited ANSI file with a non-ASCII folder name is read as ANSI
  // and stored as UTF-8.
  WriteBytes(path, CrLf({"[Reports]", "ExcludedDirs=C:\\M\xFCller"}));
  O = ReadFrom(path);
  EXPECT_EQ(O.ExcludedDirs, "C:\\M\u00FCller");
  TLvxOptionsHandler::StoreOptions(path, O, false);
  bytes = ReadBytes(path);
  EXPECT_EQ(bytes.substr(0, 3), bom);
  EXPECT_EQ(ReadFrom(path).ExcludedDirs, "C:\\M\u00FCller");
}

TEST_F(OptionsHandlerTest, StoreAndReadGiveBackTheSameRecord) {
  const TLvxOptions custom = CustomOptions();
  const std::string path = dir / "round.ini";
  TLvxOptionsHandler::StoreOptions(path, custom, false);
  EXPECT_EQ(ReadFrom(path), custom);

  // The same through the handler: a change is saved when it is destroyed,
  // and the next handler reads it.
  {
    TLvxOptionsHandler handler;
    // Changes the record in memory and marks it dirty; the write is left to the destructor at the
    // end of this block, which is why the file must not exist yet.
    handler.SetOptions(custom);
    EXPECT_TRUE(handler.IsDirty());
    EXPECT_FALSE(fs::exists(OptionsPath()));  // not yet written
  }
  {
    TLvxOptionsHandler handler;
    EXPECT_FALSE(handler.IsDirty());
    EXPECT_EQ(handler.Options(), custom);
    TLvxOptions changed = custom;
    // A value that differs from the stored one, so the comparison with the file below can succeed
    // only if SaveOptions wrote it at once. The save also clears the dirty mark.
    changed.LastInformedVersion = "9.16.0.0";
    handler.SetOptions(changed);
    handler.SaveOptions();
    EXPECT_FALSE(handler.IsDirty());
    EXPECT_EQ(ReadFrom(OptionsPath()), changed);
  }
}

// A value that is not of its field's kind, or out of its range, gives that
// field its default; every other key is still read from the file. Masks
// are the exception (below).
TEST_F(OptionsHandlerTest, ABadValueGivesThatFieldItsDefaultAndTheReadGoesOn) {
  const std::string path = dir / "bad.ini";
  // The expectation is given as a change to the custom record, not to the defaults: falling back
  // to a default is visible only where the file held something else. The custom ShowToolbar is
  // false, for instance, so "yes" has to bring back true.
  struct Case {
    const char* Section;
    const char* Key;
    std::string Value;
    void (*Expect)(TLvxOptions&);  // the change from CustomOptions
  };
  // Out-of-range numbers sit next to the last valid ones: 4 is accepted for ThreadPriority and 5
  // is not. 4294967296 is 2 to the power of 32; cut to 32 bits it would become size 0, so getting
  // 8 shows that it was refused and not truncated.
  const Case cases[] = {
      // Valid mask texts at the edges of the range (other mask texts stop
      // the read, below).
      {"Reports", "WarningsReportSections", "-9223372036854775808",
       [](TLvxOptions& O) { O.WarnReportSections = std::numeric_limits<std::int64_t>::min(); }},
      {"Reports", "WarningsReportSections", "+5", [](TLvxOptions& O) { O.WarnReportSections = 5; }},
      // RunningMode and ThreadPriority hold 0 to 4.
      {"General", "RunningMode", "9",
       [](TLvxOptions& O) { O.RunningMode = RM::rmExternal64Always; }},
      {"General", "RunningMode", "-1",
       [](TLvxOptions& O) { O.RunningMode = RM::rmExternal64Always; }},
      {"General", "RunningMode", "fast",
       [](TLvxOptions& O) { O.RunningMode = RM::rmExternal64Always; }},
      {"General", "RunningMode", "0", [](TLvxOptions& O) { O.RunningMode = RM::rmDLL; }},
      {"General", "ThreadPriority", "5",
       [](TLvxOptions& O) { O.ThreadPriority = TP::tLowest; }},
      {"General", "ThreadPriority", "4",
       [](TLvxOptions& O) { O.ThreadPriority = TP::tHighest; }},
      {"General", "ShowToolbar", "yes", [](TLvxOptions& O) { O.ShowToolbar = true; }},
      {"Display", "ConvBackColor", "teal",
       [](TLvxOptions& O) { O.ConvBackColor = 0xFFFFFF; }},
      {"Display", "AlertSize", "4294967296", [](TLvxOptions& O) { O.AlertSize = 8; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Key) + "=" + c.Value);
    // Stored afresh in each round, so that the bad value of the round before does not remain in
    // the file.
    TLvxOptionsHandler::StoreOptions(path, CustomOptions(), false);
    EditValue(path, c.Section, c.Key, c.Value);
    TLvxOptions expected = CustomOptions();
    c.Expect(expected);
    EXPECT_EQ(ReadFrom(path), expected);
  }

}

// A mask that is not a 64-bit decimal integer stops the read at its key
// with the conversion error: a selection is never replaced without a word.
// What was read before stays read; the fields from that key on keep what
// the record held.
TEST_F(OptionsHandlerTest, AMaskThatIsNoIntegerStopsTheReadWithAConversionError) {
  const std::string path = dir / "bad.ini";
  // Covers empty text, trailing characters, both hexadecimal spellings, a fraction, a double sign
  // and the first values beyond each end of the 64-bit range. Each of the seven masks appears at
  // least once, since each is a separate key that must stop the read.
  const struct {
    const char* Key;
    const char* Value;
  } cases[] = {
      {"WarningsReportSections", "abc"},
      {"WarningsReportSections", ""},
      {"WarningsReportSections", "12x"},
      {"WarningsReportSections", "0x10"},
      {"WarningsReportSections", "$10"},
      {"WarningsReportSections", "1.5"},
      {"WarningsReportSections", "+-3"},
      {"WarningsReportSections", "9223372036854775808"},
      {"WarningsReportSections", "-9223372036854775809"},
      {"ConventionReportSections", "x"},
      {"OptimizationReportSections", "x"},
      {"ReductionReportSections", "x"},
      {"StrongWarningsReportSections", "x"},
      {"MemoryReportSections", "x"},
      {"ControlWarningsReportSections", "99999999999999999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Key) + "=" + c.Value);
    TLvxOptionsHandler::StoreOptions(path, CustomOptions(), false);
    EditValue(path, "Reports", c.Key, c.Value);
    TLvxOptions O = FactoryDefaults();
    try {
      TLvxOptionsHandler::ReadOptions(path, O);
      // Reached when the read did not throw, which would otherwise let the case pass unnoticed.
      ADD_FAILURE() << "read";
    } catch (const korvane::EKorvaneError& e) {
      // The message quotes the value exactly as it stands in the file; for an empty value that is
      // two quotes with nothing between them.
      EXPECT_EQ(std::string(e.what()), "'" + std::string(c.Value) + "' is not a valid integer value");
    }
  }

  // The record after a stop at WarningsReportSections: the file's values up
  // to the key before, the record's own from the key on (the later masks,
  // the prefixes, the family switches, the display groups).
  const TLvxOptions custom = CustomOptions();
  const TLvxOptions defaults = FactoryDefaults();
  // Starts from what the file holds and puts back the defaults for WarningsReportSections and
  // everything read after it. The boundary follows the order of the keys in the stored file: the
  // convention, optimization, reduction and strong warning masks come earlier and keep their
  // custom values, so moving a key in that order changes this list.
  TLvxOptions expected = custom;
  expected.WarnReportSections = defaults.WarnReportSections;
  expected.MemReportSections = defaults.MemReportSections;
  expected.CWarnReportSections = defaults.CWarnReportSections;
  expected.PrefixCONV24 = expected.PrefixCONV25 = expected.PrefixCONV26 =
      expected.PrefixCONV27 = "";
  expected.AlertsEnabled = expected.ConventionsEnabled = expected.OptimizationsEnabled =
      expected.ReductionsEnabled = true;
  // The table holds pointers to members, so expected.*G.Bold picks the Bold field of whichever
  // group G describes. Going through the table also covers a group that is added to it later.
  for (const TDisplayGroup& G : kDisplayGroups) {
    expected.*G.BackColor = defaults.*G.BackColor;
    expected.*G.Bold = defaults.*G.Bold;
    expected.*G.FontName = defaults.*G.FontName;
    expected.*G.ForeColor = defaults.*G.ForeColor;
    expected.*G.Italic = defaults.*G.Italic;
    expected.*G.Size = defaults.*G.Size;
    expected.*G.StrikeOut = defaults.*G.StrikeOut;
    expected.*G.Underline = defaults.*G.Underline;
  }
  TLvxOptionsHandler::StoreOptions(path, custom, false);
  EditValue(path, "Reports", "WarningsReportSections", "not a number");
  TLvxOptions O = FactoryDefaults();
  EXPECT_THROW(TLvxOptionsHandler::ReadOptions(path, O), korvane::EKorvaneError);
  EXPECT_EQ(O, expected);
}

// At start-up a mask that cannot be read costs only its own key: it takes
// its default, every other key (those after it too) is read as it stands,
// nothing is marked changed, and one message names the file, the key and
// the value.
TEST_F(OptionsHandlerTest, AtStartUpAMaskThatCannotBeReadTakesItsDefaultAndIsSaid) {
  std::vector<korvane::TMessageBoxRequest> boxes;
  // Records each request instead of showing a box, and answers as if OK had been pressed, so the
  // test neither waits for a user nor misses a message.
  auto oldHandler = korvane::SetMessageBoxHandler([&](const korvane::TMessageBoxRequest& R) {
    boxes.push_back(R);
    return korvane::IDOK;
  });
  // Made by hand, because the file must be in place before the first handler is constructed and
  // could create the folder itself.
  fs::create_directories(OptionsFolder());
  TLvxOptionsHandler::StoreOptions(OptionsPath(), CustomOptions(), false);
  EditValue(OptionsPath(), "Reports", "WarningsReportSections", "not a number");
  TLvxOptions expected = CustomOptions();
  expected.WarnReportSections = FactoryDefaults().WarnReportSections;
  {
    TLvxOptionsHandler handler;
    EXPECT_EQ(handler.Options(), expected);
    // Not being dirty matters for the file: the destructor then writes nothing, the unreadable
    // text stays where it is, and the second handler below meets it again.
    EXPECT_FALSE(handler.IsDirty());
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].Text.find(OptionsPath()), std::string::npos) << boxes[0].Text;
  EXPECT_NE(boxes[0].Text.find("WarningsReportSections=not a number"), std::string::npos)
      << boxes[0].Text;

  // Two such keys: one message names both.
  boxes.clear();
  // An empty text is an unreadable mask as well, so the message shows the key with nothing after
  // the equals sign.
  EditValue(OptionsPath(), "Reports", "MemoryReportSections", "");
  expected.MemReportSections = FactoryDefaults().MemReportSections;
  {
    TLvxOptionsHandler handler;
    EXPECT_EQ(handler.Options(), expected);
  }
  // Put back before the ASSERT below, which leaves the function when it fails; the recorder refers
  // to the local list and must not outlive it.
  korvane::SetMessageBoxHandler(oldHandler);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].Text.find("WarningsReportSections=not a number"), std::string::npos)
      << boxes[0].Text;
  EXPECT_NE(boxes[0].Text.find("MemoryReportSections="), std::string::npos) << boxes[0].Text;
}

// Each IDE that shares the options file saves only what it changed, over
// the file as it now stands: what another one saved meanwhile stays,
// whether this one saves a changed record when it ends (a version notice)
// or at once (the options dialog's OK).
TEST_F(OptionsHandlerTest, ASaveWritesWhatChangedOverTheFileAsItNowStands) {
  fs::create_directories(OptionsFolder());
  TLvxOptionsHandler::StoreOptions(OptionsPath(), FactoryDefaults(), false);
  {
    // Both handlers load the same file, and the first one's copy is out of date as soon as the
    // second saves. If the first wrote its whole record when it ends, AlertForeColor would go from
    // 123 back to 255; it must write just the field that differs from what it loaded.
    TLvxOptionsHandler first;
    {
      TLvxOptionsHandler second;
      TLvxOptions o = second.Options();
      o.AlertForeColor = 123;
      second.SaveOptions(o);
    }
    TLvxOptions o = first.Options();
    o.LastInformedVersion = "9.15.0.0";
    first.SetOptions(o);
  }
  TLvxOptions stored = ReadFrom(OptionsPath());
  EXPECT_EQ(stored.AlertForeColor, 123);
  EXPECT_EQ(stored.LastInformedVersion, "9.15.0.0");

  {
    TLvxOptionsHandler first;
    {
      TLvxOptionsHandler second;
      TLvxOptions o = second.Options();
      o.SubprogramDisplay = "method";
      o.AlertForeColor = 456;
      second.SaveOptions(o);
    }
    // This copy still holds "subprogram" and 123, while the file already says "method" and 456.
    // Saving it may bring over nothing but ConvReportSections, and the handler has to take in the
    // other two from the file.
    TLvxOptions o = first.Options();
    o.ConvReportSections = 3;
    first.SaveOptions(o);
    // The handler holds what the file now holds.
    EXPECT_EQ(first.Options(), ReadFrom(OptionsPath()));
    EXPECT_FALSE(first.IsDirty());
  }
  stored = ReadFrom(OptionsPath());
  TLvxOptions expected = FactoryDefaults();
  expected.LastInformedVersion = "9.15.0.0";
  expected.SubprogramDisplay = "method";
  expected.AlertForeColor = 456;
  expected.ConvReportSections = 3;
  // Compares the complete record, so a field that was overwritten without being changed by either
  // handler would be found too.
  EXPECT_EQ(stored, expected);
}

TEST_F(OptionsHandlerTest, KeysTheFileLacksKeepTheirDefaults) {
  const std::string path = dir / "part.ini";
  // Gives the current version so that no migration takes part: a mask missing from the file then
  // shows its plain default.
  WriteBytes(path, CrLf({"[General]", "LVXVersion=9.14.0.1", "ShowToolbar=0", "[Display]",
                         "ConvFontName=Courier New"}));
  TLvxOptions O = CustomOptions();  // what the caller had is replaced
  TLvxOptionsHandler::ReadOptions(path, O);
  TLvxOptions expected = FactoryDefaults();
  expected.ShowToolbar = false;
  expected.ConvFontName = "Courier New";
  EXPECT_EQ(O, expected);
  EXPECT_EQ(O.NormalFontName, "Tahoma");
}

// The store replaces the file through a temporary file beside it: a failed
// store leaves the old file as it was, and no temporary file behind.
TEST_F(OptionsHandlerTest, AFailedStoreLeavesTheOldFileWhole) {
  // A folder of its own, so that counting its entries further down reveals a temporary file left
  // behind.
  const std::string folder = dir / "store";
  const std::string path = folder + "/Lvx12.ini";
  fs::create_directories(folder);
  TLvxOptionsHandler::StoreOptions(path, CustomOptions(), false);
  const std::string before = ReadBytes(path);
  // The old file has to fit below the limit set next; otherwise the failure would not come from
  // the size of the new record alone.
  ASSERT_LT(before.size(), 8192u);

  // A full disk: the file system takes no more than 8 KiB per file.
  TLvxOptions big = CustomOptions();
  big.ExcludedDirs = std::string(20000, 'x');
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default the signal for exceeding the file size limit ends the process. Ignored, it lets the
  // write fail with an error that the store can report, so this has to come before the limit is
  // lowered.
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  // Copies the old limits and lowers the soft one alone. The hard limit stays, because an ordinary
  // process may raise its soft limit again only up to that.
  struct rlimit small = old;
  small.rlim_cur = 8192;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool raised = false;
  try {
    TLvxOptionsHandler::StoreOptions(path, big, false);
  } catch (const korvane::EFCreateError&) {
    raised = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  // Limit and signal hold for the whole process, so both are restored before the checks run and
  // before another file is written.
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_TRUE(raised);
  EXPECT_EQ(ReadBytes(path), before);
  // Exactly one entry, the old options file itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  EXPECT_EQ(ReadFrom(path), CustomOptions());

  // A folder that is no folder.
  WriteBytes(dir / "plain", "not a folder");
  EXPECT_THROW(TLvxOptionsHandler::StoreOptions(dir / "plain/Lvx12.ini", big, false),
               korvane::EFCreateError);
}

TEST_F(OptionsHandlerTest, AStoreIntoAReadOnlyFolderFailsAndKeepsTheFile) {
  const std::string folder = dir / "readonly";
  const std::string path = folder + "/Lvx12.ini";
  fs::create_directories(folder);
  TLvxOptionsHandler::StoreOptions(path, FactoryDefaults(), false);
  const std::string before = ReadBytes(path);
  // Without write permission on the folder no temporary file can be created in it, although the
  // options file itself is still writable.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  // Root is not bound by permission bits and would make the store succeed, so the test is skipped
  // then. The permissions are given back first, since the temporary directory has to be removable.
  if (::access(folder.c_str(), W_OK) == 0) {
    fs::permissions(folder, fs::perms::owner_all);
    GTEST_SKIP() << "this user may write into read-only folders";
  }
  EXPECT_THROW(TLvxOptionsHandler::StoreOptions(path, CustomOptions(), false),
               korvane::EFCreateError);
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(OptionsHandlerTest, TheDestructorReportsAFailedSaveAndDoesNotThrow) {
  std::vector<korvane::TMessageBoxRequest> boxes;
  auto oldHandler = korvane::SetMessageBoxHandler([&](const korvane::TMessageBoxRequest& R) {
    boxes.push_back(R);
    return korvane::IDOK;
  });
  std::string path;
  {
    // Held by pointer so that the destructor can be run at a chosen moment, inside the check
    // further down.
    auto handler = std::make_unique<TLvxOptionsHandler>();
    path = handler->Path();
    handler->SetOptions(CustomOptions());
    // The options folder turns into a file: nothing can be written there.
    fs::remove_all(OptionsFolder());
    WriteBytes(OptionsFolder(), "in the way");
    // An explicit save hands the error to its caller, shows no box and leaves the record dirty.
    // That last point is what makes the destructor try once more, and there the failure becomes a
    // message, because nobody is left to catch it.
    EXPECT_THROW(handler->SaveOptions(), korvane::EFCreateError);
    EXPECT_TRUE(handler->IsDirty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_NO_THROW(handler.reset());
  }
  korvane::SetMessageBoxHandler(oldHandler);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Caption, "Message");
  const std::string lead = "Cannot save the options to " + path + ": ";
  EXPECT_EQ(boxes[0].Text.substr(0, lead.size()), lead);
  EXPECT_GT(boxes[0].Text.size(), lead.size());  // the error's own message follows
  // The failed attempts must not have replaced or altered what stood in the way.
  EXPECT_EQ(ReadBytes(OptionsFolder()), "in the way");
}

// The options folder could not be made at start-up: a save names that
// first cause (the folder and why), not the missing folder of the file.
TEST_F(OptionsHandlerTest, ASaveIntoAnOptionsFolderThatCouldNotBeMadeNamesTheFirstCause) {
  std::vector<korvane::TMessageBoxRequest> boxes;
  auto oldHandler = korvane::SetMessageBoxHandler([&](const korvane::TMessageBoxRequest& R) {
    boxes.push_back(R);
    return korvane::IDOK;
  });
  // A file where the configuration folder belongs.
  WriteBytes(dir / "config-file", "not a folder");
  const std::string inTheWay = "Cannot create folder \"" + dir / "config-file" + "\". File exists";
  std::string path;
  {
    // Lives longer than the handler declared after it, so the same folder setting still holds when
    // the destructor makes its own attempt to save.
    ScopedEnv configFile("XDG_CONFIG_HOME", dir / "config-file");
    // Construction succeeds although the folder cannot be made; the cause is kept and comes out at
    // the first save.
    TLvxOptionsHandler handler;
    path = handler.Path();
    handler.SetOptions(CustomOptions());
    try {
      handler.SaveOptions();
      ADD_FAILURE() << "saved";
    } catch (const korvane::EFCreateError& e) {
      EXPECT_EQ(std::string(e.what()), inTheWay);
    }
    EXPECT_TRUE(handler.IsDirty());
  }
  korvane::SetMessageBoxHandler(oldHandler);
  ASSERT_EQ(boxes.size(), 1u);
  // The destructor repeats the failed save, since the record is still dirty, and its message ends
  // with the same first cause as the exception.
  EXPECT_EQ(boxes[0].Text, "Cannot save the options to " + path + ": " + inTheWay);

  // A configuration folder the user may not write into: as a plain user,
  // also when the test runs as root.
  korvane::FinalizeAppFolders();
  fs::create_directories(dir / "config");
  ASSERT_EQ(::chmod((dir / "config").c_str(), 0555), 0);
  // Lies beside the configuration folder, not in it, so it can be written while that folder is
  // closed. The error text comes back through this file and the outcome through the returned
  // number: 0 for the expected error, 1 if the save went through.
  const std::string seen = dir / "seen";
  std::optional<int> status = korvane::testing::RunAsPlainUser([&] {
    TLvxOptionsHandler handler;
    try {
      handler.SaveOptions(CustomOptions());
    } catch (const korvane::EFCreateError& e) {
      WriteBytes(seen, e.what());
      return 0;
    }
    return 1;
  });
  ::chmod((dir / "config").c_str(), 0755);
  if (!status) GTEST_SKIP() << "this machine gives a test no user namespace of its own";
  EXPECT_EQ(*status, 0) << "saved";
  // Names config/Valdrin, the first level that could not be created, and not the deeper folder of
  // the options file.
  EXPECT_EQ(ReadBytes(seen),
            "Cannot create folder \"" + dir / "config/Valdrin" + "\". Permission denied");
}

TEST_F(OptionsHandlerTest, AnyRunnableItemsNeedsASwitchedOnFamilyWithASelectedCheck) {
  // All four families are switched on with no check selected, so each case below adds just what it
  // is about.
  auto none = [] {
    TLvxOptions O = FactoryDefaults();
    O.SWarnReportSections = O.WarnReportSections = O.MemReportSections =
        O.CWarnReportSections = O.ConvReportSections = O.OptiReportSections =
            O.ReduReportSections = 0;
    return O;
  };
  struct Case {
    const char* Name;
    void (*Change)(TLvxOptions&);
    bool Expected;
  };
  // The alerts switch governs four masks: strong warnings, warnings, memory and control warnings.
  // The other three switches govern one mask each. Bit 63 on its own makes a mask negative, so a
  // test for greater than zero would miss it; what counts is being different from zero.
  const Case cases[] = {
      {"defaults", [](TLvxOptions& O) { O = FactoryDefaults(); }, true},
      {"all families off",
       [](TLvxOptions& O) {
         O = FactoryDefaults();
         O.AlertsEnabled = O.ConventionsEnabled = O.OptimizationsEnabled =
             O.ReductionsEnabled = false;
       },
       false},
      {"no check selected", [](TLvxOptions&) {}, false},
      {"only masks of switched-off families",
       [](TLvxOptions& O) {
         O.AlertsEnabled = O.ReductionsEnabled = false;
         O.MemReportSections = O.CWarnReportSections = O.ReduReportSections = -1;
       },
       false},
      {"one memory check", [](TLvxOptions& O) { O.MemReportSections = 128; }, true},
      {"one control warning", [](TLvxOptions& O) { O.CWarnReportSections = 1; }, true},
      {"one strong warning", [](TLvxOptions& O) { O.SWarnReportSections = 1; }, true},
      {"bit 63 of the warnings",
       [](TLvxOptions& O) { O.WarnReportSections = std::numeric_limits<std::int64_t>::min(); },
       true},
      {"one convention", [](TLvxOptions& O) { O.ConvReportSections = 4; }, true},
      {"one optimization", [](TLvxOptions& O) { O.OptiReportSections = 2; }, true},
      {"one reduction", [](TLvxOptions& O) { O.ReduReportSections = 1; }, true},
      {"a convention, conventions off",
       [](TLvxOptions& O) {
         O.ConvReportSections = 4;
         O.ConventionsEnabled = false;
       },
       false},
      {"an optimization, optimizations off",
       [](TLvxOptions& O) {
         O.OptiReportSections = 2;
         O.OptimizationsEnabled = false;
       },
       false},
  };
  TLvxOptionsHandler handler;
  for (const Case& c : cases) {
    TLvxOptions O = none();
    c.Change(O);
    handler.SetOptions(O);
    EXPECT_EQ(handler.AnyRunnableItems(), c.Expected) << c.Name;
  }
}

TEST(OptionsFontStyle, FourFlagsPackIntoOneStyleByte) {
  for (int value = 0; value < 16; ++value) {
    // The byte gives bold 1, italic 2, underline 4 and strike-out 8, while the functions take
    // strike-out before underline. Value 4 therefore means true as the last argument; a mix-up of
    // those two would yield 8.
    const bool bold = value & 1, italic = value & 2, underline = value & 4, strikeOut = value & 8;
    TFontStyles style;
    // With value 1 the result must be 1; if the old italic bit were kept it would be 3.
    style.Include(TFontStyle::fsItalic);  // replaced, not added to
    TLvxOptionsHandler::PackFontStyle(style, bold, italic, strikeOut, underline);
    EXPECT_EQ(*style.Bytes(), value);
    // Each flag starts as the opposite of what is expected, so one that the unpacking leaves
    // untouched is noticed.
    bool b = !bold, i = !italic, s = !strikeOut, u = !underline;
    TLvxOptionsHandler::UnpackFontStyle(style, b, i, s, u);
    EXPECT_EQ(std::vector<bool>({b, i, s, u}),
              std::vector<bool>({bold, italic, strikeOut, underline}))
        << value;
  }
}

// The version check writes Options from its own thread while the IDE's
// thread reads it: every read sees one whole record.
TEST_F(OptionsHandlerTest, OptionsWrittenOnAnotherThreadAreReadWhole) {
  TLvxOptionsHandler handler;
  const TLvxOptions a = FactoryDefaults();
  TLvxOptions b = CustomOptions();
  // Text of this length is kept on the heap, so a copy taken in the middle of a write could mix
  // the fields of two records or follow a buffer that has been released.
  b.LastInformedVersion = std::string(200, 'v');  // beyond the short-string buffer
  handler.SetOptions(a);
  std::thread writer([&] {
    // Alternates between two records that differ in nearly every field, which makes a mixture of
    // the two easy to tell from either.
    for (int i = 0; i < 2000; ++i) handler.SetOptions(i % 2 ? a : b);
  });
  int torn = 0;
  for (int i = 0; i < 2000; ++i) {
    TLvxOptions seen = handler.Options();
    // Counted rather than checked in the loop, so a failure gives one number instead of up to 2000
    // messages.
    if (!(seen == a) && !(seen == b)) ++torn;
  }
  // The thread refers to the handler and both records, so it has to end before they go out of
  // scope.
  writer.join();
  EXPECT_EQ(torn, 0);
  // The last round (i = 1999) puts back the defaults, which is also what the handler loaded at the
  // start, and still it counts as changed: the mark stays until a save.
  EXPECT_TRUE(handler.IsDirty());
}

}  // namespace
}  // namespace lintrove
