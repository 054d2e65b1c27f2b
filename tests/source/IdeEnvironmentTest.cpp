/*
 * Checks how an installed IDE becomes folders, macro values and search paths for a given compiler.
 * The tests follow one chain: a compiler selects a registry key and version text, the key yields
 * root folder and variables, those feed macro expansion, and expanded text is split into folder
 * lists. Tests that depend on installed settings create an IsolatedIde or FixtureIde first and
 * import any registry text before they query; tests of pure per-compiler tables need neither.
 * Small helpers turn the engine's output parameters and string lists into plain values, so that a
 * whole result can be compared at once.
 */
#include "engine/source/IdeEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/PathUtils.h"
#include "engine/core/RegistryUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/platform/HostPath.h"
#include "engine/core/platform/Registry.h"
#include "source/ProjectTestSupport.h"

namespace korvane {
namespace {

using testing::FixtureIde;
using testing::IsolatedIde;
using testing::ProjectFixture;
using testing::ScopedEnv;
using CV = TCompilerVersion;

// Copies the list in its own order, so that one comparison checks count, order and text together
// and a failure prints all entries.
std::vector<std::string> Lines(const TStringList& List) {
  std::vector<std::string> v;
  for (std::int32_t i = 0; i < List.GetCount(); ++i) v.push_back(List.Get(i));
  return v;
}

// Adds each item exactly as given, blanks, empty values and duplicates included, because the
// variable tests depend on such malformed entries reaching the code under test.
TStringList ListOf(std::initializer_list<const char*> Items) {
  TStringList list;
  for (const char* s : Items) list.Add(s);
  return list;
}

// The header line and the blank line after it are supplied here, so a body starts directly with a
// key in brackets. Inside quoted values a backslash must be doubled, as the .reg format demands:
// the file text "C:\\IDE" gives the value C:\IDE.
void ImportReg(std::string_view Body) {
  ImportRegistryText("Windows Registry Editor Version 5.00\r\n\r\n" + std::string(Body));
}

// Turns the output parameter into a return value. Log stays null unless a test wants to see the
// lines that the expansion records.
std::string Expand(std::string_view Text, CV Compiler, const TStringList& Vars = {},
                   TStringList* Log = nullptr) {
  std::string result;
  ExpandIdeMacros(Text, Compiler, Vars, result, Log);
  return result;
}

// Three texts are derived from each compiler, and each starts at a different release: the key at
// Delphi 2, the version text at Delphi 5, the user folder at Delphi 6. Before that the answer is
// an empty string, not an error.
TEST(IdeReleaseTable, Columns) {
  struct Case {
    CV Compiler;
    const char* Key;
    const char* Version;
    const char* UserFolder;
  };
  // Targets of one release share one row of values: D12Win32 and D12OSXARM64 both give BDS\23.0.
  // The user folder can't be computed from the version alone, since D6 and D7 have texts of their
  // own and the parent folder changes from "RAD Studio" at 12.0 to "Studio" at 14.0.
  const Case cases[] = {
      {CV::BP7, "", "", ""},
      {CV::D1, "", "", ""},
      {CV::D2, "Software\\Borland\\Delphi\\2.0", "", ""},
      {CV::D4, "Software\\Borland\\Delphi\\4.0", "", ""},
      {CV::D5, "Software\\Borland\\Delphi\\5.0", "5.0", ""},
      {CV::D6, "Software\\Borland\\Delphi\\6.0", "6.0", "BDS\\2.0"},
      {CV::D7, "Software\\Borland\\Delphi\\7.0", "7.0", "RAD Studio"},
      {CV::D8NET, "Software\\Borland\\BDS\\2.0", "2.0", "RAD Studio\\2.0"},
      {CV::D2005NET, "Software\\Borland\\BDS\\3.0", "3.0", "RAD Studio\\3.0"},
      {CV::D2007NET, "Software\\Borland\\BDS\\5.0", "5.0", "RAD Studio\\5.0"},
      {CV::D2009Win, "Software\\CodeGear\\BDS\\6.0", "6.0", "RAD Studio\\6.0"},
      {CV::DXEWin, "Software\\Embarcadero\\BDS\\8.0", "8.0", "RAD Studio\\8.0"},
      {CV::DXE2OSX, "Software\\Embarcadero\\BDS\\9.0", "9.0", "RAD Studio\\9.0"},
      {CV::DXE5Android, "Software\\Embarcadero\\BDS\\12.0", "12.0", "RAD Studio\\12.0"},
      {CV::DXE6Win32, "Software\\Embarcadero\\BDS\\14.0", "14.0", "Studio\\14.0"},
      {CV::DXE8Android, "Software\\Embarcadero\\BDS\\16.0", "16.0", "Studio\\16.0"},
      {CV::D102Linux64, "Software\\Embarcadero\\BDS\\19.0", "19.0", "Studio\\19.0"},
      {CV::D103OSX64, "Software\\Embarcadero\\BDS\\20.0", "20.0", "Studio\\20.0"},
      {CV::D11OSXARM64, "Software\\Embarcadero\\BDS\\22.0", "22.0", "Studio\\22.0"},
      {CV::D12Win32, "Software\\Embarcadero\\BDS\\23.0", "23.0", "Studio\\23.0"},
      {CV::D12OSXARM64, "Software\\Embarcadero\\BDS\\23.0", "23.0", "Studio\\23.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CompilerDisplayName(c.Compiler));
    EXPECT_EQ(GetIdeRegistryKey(c.Compiler), c.Key);
    EXPECT_EQ(GetIdeVersionText(c.Compiler), c.Version);
    EXPECT_EQ(GetIdeUserFolder(c.Compiler), c.UserFolder);
  }
}

TEST(IdeRegistry, RootFolderAndEnvironmentVariables) {
  IsolatedIde ide;
  // With nothing imported yet, both lookups must answer with an empty string, which callers see as
  // "no IDE known".
  EXPECT_EQ(GetIdeRootDir(CV::D12Win32), "");
  EXPECT_EQ(GetNewestIdeRootDir(), "");
  // The Delphi 5 key gets both a root and a variable on purpose: the empty answers expected for D5
  // below then prove that the key is passed over, not that it is missing.
  ImportReg(
      "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\23.0]\r\n"
      "\"RootDir\"=\"C:\\\\IDE\\\\\"\r\n"
      "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\23.0\\Environment Variables]\r\n"
      "\"LIBS\"=\"C:\\\\Libs\"\r\n"
      "[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\5.0]\r\n"
      "\"RootDir\"=\"C:\\\\D5\"\r\n"
      "[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\5.0\\Environment Variables]\r\n"
      "\"LIBS\"=\"C:\\\\D5Libs\"\r\n");
  EXPECT_EQ(GetIdeRootDir(CV::D12Win64), "C:\\IDE");  // one trailing "\" removed
  EXPECT_EQ(GetNewestIdeRootDir(), "C:\\IDE\\");       // as it stands
  // Names of variables are matched without regard to case, so "libs" finds LIBS, and a D12
  // compiler for another platform reads the same key.
  EXPECT_EQ(ReadIdeEnvironmentVariable("libs", CV::D12OSX64), "C:\\Libs");
  EXPECT_EQ(ReadIdeEnvironmentVariable("Other", CV::D12OSX64), "");
  // Below Delphi 6 the IDE key is not consulted.
  EXPECT_EQ(GetIdeRootDir(CV::D5), "");
  EXPECT_EQ(ReadIdeEnvironmentVariable("LIBS", CV::D5), "");
  // A release without a key of its own gets no root, even though a newer IDE is registered; there
  // is no fallback from 22.0 to 23.0.
  EXPECT_EQ(GetIdeRootDir(CV::D11Win32), "");
}

// Whether a name is a built-in macro depends on the compiler's release, and a known macro may
// still have an empty or incomplete value. The returned flag and the text are therefore checked
// separately.
TEST(IdeBuiltInMacros, KnownFromTheirRelease) {
  IsolatedIde ide;
  // One root ends in a backslash and the other doesn't; both must give values without a doubled or
  // trailing separator, as in C:\IDE and C:\D12\lib.
  ImportReg(
      "[HKEY_CURRENT_USER\\Software\\CodeGear\\BDS\\7.0]\r\n\"RootDir\"=\"C:\\\\IDE\\\\\"\r\n"
      "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\23.0]\r\n\"RootDir\"=\"C:\\\\D12\"\r\n");
  // These base folders already end in a backslash, so the expected values append the next part
  // directly. The mixed separators are intended: a host folder is followed by a Windows-style
  // tail.
  const std::string docs = "/home/dev/Documents\\";
  const std::string shared = "/srv/public\\";
  struct Case {
    const char* Name;
    CV Compiler;
    bool Known;
    std::string Value;
  };
  // Neighbouring releases mark where a macro begins: BDSPROFILESDIR is unknown for DXE and known
  // for DXE2, BDSPLATFORMSDKSDIR is unknown for DXE3 and known for DXE4, and the catalog
  // repository is unknown for DXE7 and known for DXE8. For D3 the common folder ends in "Studio\"
  // because no version text follows it.
  const Case cases[] = {
      {"BDS", CV::D2010Win, true, "C:\\IDE"},
      {"delphi", CV::D2010Win, true, "C:\\IDE"},
      {"BDSLIB", CV::D2010Win, false, ""},
      {"BDSLIB", CV::D12Win32, true, "C:\\D12\\lib"},
      {"BDSINCLUDE", CV::D12Win32, true, "C:\\D12\\include"},
      {"BDSBIN", CV::DXEWin, true, "\\bin"},  // no IDE installed
      {"BDSBIN", CV::D2010Win, false, ""},
      {"BDSCatalogRepository", CV::DXE7Android, false, ""},
      {"BDSCatalogRepository", CV::DXE8Win32, true,
       docs + "Embarcadero\\Studio\\16.0\\CatalogRepository"},
      {"BDSCATALOGREPOSITORYALLUSERS", CV::D12Win32, true,
       shared + "Embarcadero\\Studio\\23.0\\CatalogRepository"},
      {"BDSCOMMONDIR", CV::D3, true, shared + "Embarcadero\\Studio\\"},
      {"BDSCOMMONDIR", CV::D12Linux64, true, shared + "Embarcadero\\Studio\\23.0"},
      {"BDSPLATFORMSDKSDIR", CV::DXE3Win32, false, ""},
      {"BDSPLATFORMSDKSDIR", CV::DXE4Win32, true, docs + "Embarcadero\\Studio\\SDKs"},
      {"BDSPROFILESDIR", CV::DXEWin, false, ""},
      {"BDSPROFILESDIR", CV::DXE2Win32, true, docs + "Embarcadero\\Studio\\Profiles"},
      {"BDSPROJECTSDIR", CV::D12Win32, true, docs + "Embarcadero\\Studio\\Projects"},
      {"BDSUSERDIR", CV::D12Win32, true, docs + "Studio\\23.0"},
      {"BDSUSERDIR", CV::D7, true, docs + "RAD Studio"},
      {"PLATFORM", CV::D12Linux64, true, "Linux64"},
      {"Unknown", CV::D12Win32, false, ""},
      {"", CV::D12Win32, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " for " + CompilerDisplayName(c.Compiler));
    // The preset text shows that the output is always written: an unknown macro must leave an
    // empty string behind, not the caller's old value.
    std::string value = "stale";
    EXPECT_EQ(GetBuiltInIdeMacro(c.Name, c.Compiler, value), c.Known);
    EXPECT_EQ(value, c.Value);
  }
}

// A DefaultProjectsDirectory value under the release's own Globals key takes precedence over the
// folder built from the documents path.
TEST(IdeBuiltInMacros, ProjectsFolderFromTheIdeSettings) {
  IsolatedIde ide;
  ImportReg(
      "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\22.0\\Globals]\r\n"
      "\"DefaultProjectsDirectory\"=\"D:\\\\Work\"\r\n");
  std::string value;
  EXPECT_TRUE(GetBuiltInIdeMacro("BDSPROJECTSDIR", CV::D11Win64, value));
  EXPECT_EQ(value, "D:\\Work");
  // D12 has no such setting, so it falls back to the built path. The variable still holds D:\Work
  // from the call before, which must be overwritten.
  EXPECT_TRUE(GetBuiltInIdeMacro("BDSPROJECTSDIR", CV::D12Win64, value));
  EXPECT_EQ(value, "/home/dev/Documents\\Embarcadero\\Studio\\Projects");
}

// Compilers without a choice of platform, down to BP7 and the .NET ones, answer Win32. The 32-bit
// iOS device name depends on the release: iOSDevice for DXE7, iOSDevice32 for DXE8.
TEST(IdeBuiltInMacros, PlatformNames) {
  struct Case {
    CV Compiler;
    const char* Platform;
  };
  const Case cases[] = {
      {CV::BP7, "Win32"},          {CV::D1, "Win32"},
      {CV::D7, "Win32"},           {CV::D2007NET, "Win32"},
      {CV::DXEWin, "Win32"},       {CV::DXE2Win64, "Win64"},
      {CV::DXE2OSX, "OSX32"},      {CV::D11OSX, "OSX32"},
      {CV::DXE7iOSDev, "iOSDevice"}, {CV::DXE8iOSDev, "iOSDevice32"},
      {CV::D12iOSDev, "iOSDevice32"}, {CV::D12iOSDev64, "iOSDevice64"},
      {CV::D104iOSSim, "iOSSimulator"}, {CV::D12iOSSim64, "iOSSimARM64"},
      {CV::D12Android, "Android"}, {CV::D12Android64, "Android64"},
      {CV::D12Linux64, "Linux64"}, {CV::D12OSX64, "OSX64"},
      {CV::D12OSXARM64, "OSXARM64"}, {CV::D12Win32, "Win32"},
  };
  for (const auto& c : cases) {
    std::string value;
    EXPECT_TRUE(GetBuiltInIdeMacro("Platform", c.Compiler, value));
    EXPECT_EQ(value, c.Platform) << CompilerDisplayName(c.Compiler);
  }
}

// The sources are asked in the order registry variables, passed list, process environment,
// built-in macros. An empty value doesn't end the search, so a blank entry can't hide a later
// source.
TEST(IdeVariables, FirstNonEmptySourceWins) {
  IsolatedIde ide;
  ImportReg(
      "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\23.0]\r\n\"RootDir\"=\"C:\\\\IDE\"\r\n"
      "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\23.0\\Environment Variables]\r\n"
      "\"BOTH\"=\"from registry\"\r\n");
  ScopedEnv env("KORVANE_TEST_IDEVAR", std::string("from environment"));
  // BDS gets no value in the process environment; otherwise a machine where it is set would answer
  // before the built-in macro and change the result.
  ScopedEnv envBds("BDS", std::nullopt);
  // The list covers the parsing rules: blanks around a name are dropped but blanks in the value
  // are kept, an entry without an equals sign defines nothing, and of two entries with one name
  // the first counts.
  TStringList vars = ListOf({"EMPTY=", " Spaced = value with blanks ", "BOTH=from list",
                             "korvane_test_idevar=", "NOEQUALS", "BDS=", "DUP=first",
                             "DUP=second"});
  struct Case {
    const char* Name;
    bool Found;
    const char* Value;
  };
  const Case cases[] = {
      {"BOTH", true, "from registry"},
      {"spaced", true, " value with blanks "},
      {"DUP", true, "first"},
      // An empty list value lets the process environment answer...
      {"KORVANE_TEST_IDEVAR", true, "from environment"},
      // ...and after it the built-in macros.
      {"BDS", true, "C:\\IDE"},
      {"EMPTY", false, ""},
      {"NOEQUALS", false, ""},
      {"ABSENT", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A failed lookup must clear this text as well, so a caller that ignores the result doesn't go
    // on with an old value.
    std::string value = "stale";
    EXPECT_EQ(GetIdeVariable(c.Name, value, CV::D12Win32, vars), c.Found);
    EXPECT_EQ(value, c.Value);
  }
}

TEST(IdeMacroExpansion, ReferencesInText) {
  IsolatedIde ide;
  ImportReg("[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\23.0]\r\n"
            "\"RootDir\"=\"C:\\\\IDE\\\\\"\r\n"
            "[HKEY_CURRENT_USER\\Software\\CodeGear\\BDS\\7.0]\r\n\"RootDir\"=\"C:\\\\D2010\"\r\n");
  // LOOP refers to itself to show that inserted values aren't expanded again; a repeated expansion
  // would never finish on it.
  TStringList vars = ListOf({"MYVAR=value", "LOOP=$(LOOP)", "Config=Debug"});
  struct Case {
    const char* Text;
    CV Compiler;
    const char* Result;
  };
  // A reference that can't be resolved stays in the text unchanged and doesn't stop later ones:
  // $(NOPE)\$(BDS) becomes $(NOPE)\C:\IDE. The same holds for an unclosed reference, an empty name
  // and a nested one, where even the known inner MYVAR is left alone.
  const Case cases[] = {
      {"$(bds)\\lib", CV::D12Win32, "C:\\IDE\\lib"},
      {"$(BDSLIB)", CV::D2010Win, "$(BDSLIB)"},
      {"$(PLATFORM);$(MYVAR)", CV::D12Win64, "Win64;value"},
      {"..\\lib\\$(Platform)\\$(Config);$(platform)", CV::D12Linux64,
       "..\\lib\\Linux64\\Debug;Linux64"},
      {"a$(b", CV::D12Win32, "a$(b"},
      {"x$()y", CV::D12Win32, "x$()y"},
      {"$(LOOP);$(LOOP)", CV::D12Win32, "$(LOOP);$(LOOP)"},
      {"$(NOPE)\\$(BDS)", CV::D12Win32, "$(NOPE)\\C:\\IDE"},
      {"$($(MYVAR))", CV::D12Win32, "$($(MYVAR))"},
      {"", CV::D12Win32, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Expand(c.Text, c.Compiler, vars), c.Result);
  }
}

// The log tells the user which macros were replaced and which are unknown, in the order in which
// they first occur.
TEST(IdeMacroExpansion, LogLines) {
  IsolatedIde ide;
  ImportReg("[HKEY_CURRENT_USER\\Software\\CodeGear\\BDS\\7.0]\r\n\"RootDir\"=\"C:\\\\D2010\"\r\n");
  TStringList log;
  EXPECT_EQ(Expand("$(BDSLIB);$(BDS)\\x;$(BDS)", CV::D2010Win, {}, &log),
            "$(BDSLIB);C:\\D2010\\x;C:\\D2010");
  // Three references give two lines, because the repeated $(BDS) is logged once.
  EXPECT_EQ(Lines(log), (std::vector<std::string>{"Not found: $(BDSLIB)", "$(BDS)=C:\\D2010"}));
}

TEST(IdeEnvironmentScript, SetLinesBecomeVariables) {
  testing::TempDir dir;
  // The script mixes lines that define variables with lines that must be passed over: plain
  // commands, a remark, a bare @SET and a PATH line whose value contains %PATH%. The command word
  // is read in either case, and blanks around the assignment are removed.
  testing::WriteBytes(dir / "rsvars.bat",
                      "@ECHO OFF\r\n"
                      "@ECHO Setting environment\r\n"
                      "rem a comment\r\n"
                      "@SET BDS=C:\\IDE\r\n"
                      "  @set   Lower=case  \r\n"
                      "@SET PATH=C:\\IDE\\bin;%PATH%\r\n"
                      "@SET\r\n"
                      "@SET PLATFORM=\r\n");
  TStringList vars;
  // Loading replaces the list's contents, so this entry must be gone afterwards.
  vars.Add("stale");
  EXPECT_TRUE(LoadIdeEnvironmentScript(dir / "rsvars.bat", vars));
  // PLATFORM is kept with its empty value; in a later lookup it then lets the next source answer.
  EXPECT_EQ(Lines(vars), (std::vector<std::string>{"BDS=C:\\IDE", "Lower=case", "PLATFORM="}));
  // A missing script is reported by the return value and also empties the list, so settings of an
  // earlier script don't survive.
  EXPECT_FALSE(LoadIdeEnvironmentScript(dir / "missing.bat", vars));
  EXPECT_EQ(vars.GetCount(), 0);
}

// The installation of the fixtures: the IDE's key exported from the
// registry, its paths on a drive D: mapped onto a folder of this machine.
TEST(IdeInstallation, LibraryAndBrowsingPathsOfAnExportedKey) {
  FixtureIde ide;
  const std::string root = "D:\\Embarcadero\\Studio\\23.0";
  EXPECT_EQ(GetIdeRootDir(CV::D12Win32), root);
  TStringList vars;
  // The rest of the test expands macros with these variables, so it stops here if the script can't
  // be read.
  ASSERT_TRUE(LoadIdeEnvironmentScript(root + "\\bin\\rsvars.bat", vars));

  // The sources in their order: the IDE's own variables (LANGDIR), then the
  // script (BDSCOMMONDIR), then the environment, then the built-in macros
  // (BDSLIB, PLATFORM, whose script value is empty).
  vars.Add("Config=Release");
  ScopedEnv env("KORVANE_TEST_SDK", std::string("E:\\SDK"));
  TStringList log;
  EXPECT_EQ(Expand("$(LANGDIR);$(BDSCOMMONDIR);$(KORVANE_TEST_SDK);$(BDSLIB);$(Platform);$(Config)",
                   CV::D12Linux64, vars, &log),
            "DE;D:\\Users\\Public\\Documents\\Embarcadero\\Studio\\23.0;E:\\SDK;"
            "D:\\Embarcadero\\Studio\\23.0\\lib;Linux64;Release");
  // The text has six different references, and each leaves one line in the log.
  EXPECT_EQ(log.GetCount(), 6);

  struct Case {
    CV Compiler;
    const char* Key;
    std::vector<std::string> SearchPath;
    std::vector<std::string> BrowsingPath;
  };
  // Expected texts keep the spelling stored in the registry, such as SOURCE\RTL for Win32, because
  // expansion doesn't adjust letter case; only the lookup on disk ignores it.
  const Case cases[] = {
      {CV::D12Win32,
       "Software\\Embarcadero\\BDS\\23.0\\Library\\Win32",
       {root + "\\lib\\Win32\\release", "/home/dev/Documents\\Studio\\23.0\\Imports",
        "D:\\Libs\\common"},
       {root + "\\SOURCE\\RTL\\common", root + "\\source\\vcl"}},
      {CV::D12Linux64,
       "Software\\Embarcadero\\BDS\\23.0\\Library\\Linux64",
       {root + "\\lib\\Linux64\\release"},
       {root + "\\source\\rtl\\common", root + "\\source\\rtl\\linux"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CompilerDisplayName(c.Compiler));
    EXPECT_EQ(GetIdeLibraryKey(c.Compiler), c.Key);
    // The registry readers return the text with its macros still in it, so it is expanded for the
    // compiler before it is split at the semicolons.
    std::string search = Expand(ReadIdeLibrarySearchPath(c.Compiler), c.Compiler, vars);
    std::string browsing = Expand(ReadIdeBrowsingPath(c.Compiler), c.Compiler, vars);
    TStringList searchList, browsingList;
    SemicolonListToStrings(search, searchList, false);
    SemicolonListToStrings(browsing, browsingList, false);
    EXPECT_EQ(Lines(searchList), c.SearchPath);
    EXPECT_EQ(Lines(browsingList), c.BrowsingPath);
    // Every folder of the installation is found on disk through the drive
    // map, whatever the letter case of the registry's text.
    for (const auto& folder : Lines(browsingList))
      EXPECT_FALSE(FindHostDirectory(folder).empty()) << folder;
    // Only the first search folder lies inside the installation for both compilers. The Imports
    // folder in the Win32 list belongs to the user's documents and isn't looked up on disk.
    EXPECT_FALSE(FindHostDirectory(searchList.Get(0)).empty());
  }
  // The answer has the real spelling of the folder on disk, not the capitals that were asked for.
  EXPECT_EQ(FindHostDirectory("D:\\Libs\\COMMON"), ProjectFixture("ide/drive-d/Libs/common"));
}

// Up to DXE the library settings are one key per release, with a separate "Library .NET" from
// Delphi 2005 on. From DXE2 a platform subkey follows, and its name can differ from the PLATFORM
// macro: D12Android uses Android32 here but Android there.
TEST(IdeLibraryKey, PerCompiler) {
  struct Case {
    CV Compiler;
    const char* Key;
  };
  const Case cases[] = {
      {CV::BP7, ""},
      {CV::D1, ""},
      {CV::D2, "Software\\Borland\\Delphi\\2.0\\Library"},
      {CV::D5, "Software\\Borland\\Delphi\\5.0\\Library"},
      {CV::D7, "Software\\Borland\\Delphi\\7.0\\Library"},
      {CV::D8NET, "Software\\Borland\\BDS\\2.0\\Library"},
      {CV::D2005NET, "Software\\Borland\\BDS\\3.0\\Library .NET"},
      {CV::D2007Win, "Software\\Borland\\BDS\\5.0\\Library"},
      {CV::D2007NET, "Software\\Borland\\BDS\\5.0\\Library .NET"},
      {CV::DXEWin, "Software\\Embarcadero\\BDS\\8.0\\Library"},
      {CV::DXE2Win32, "Software\\Embarcadero\\BDS\\9.0\\Library\\Win32"},
      {CV::DXE2OSX, "Software\\Embarcadero\\BDS\\9.0\\Library\\OSX32"},
      {CV::DXE7iOSDev, "Software\\Embarcadero\\BDS\\15.0\\Library\\iOSDevice"},
      {CV::DXE8iOSDev, "Software\\Embarcadero\\BDS\\16.0\\Library\\iOSDevice32"},
      {CV::D12Android, "Software\\Embarcadero\\BDS\\23.0\\Library\\Android32"},
      {CV::D12Android64, "Software\\Embarcadero\\BDS\\23.0\\Library\\Android64"},
      {CV::D12iOSSim64, "Software\\Embarcadero\\BDS\\23.0\\Library\\iOSSimARM64"},
      {CV::D12OSXARM64, "Software\\Embarcadero\\BDS\\23.0\\Library\\OSXARM64"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetIdeLibraryKey(c.Compiler), c.Key) << CompilerDisplayName(c.Compiler);
}

// Each key carries both spellings of the value name, with "wrong" under the one that release must
// not read. Reading the right text therefore proves which name was used.
TEST(IdeLibraryKey, OldestReleasesNameTheSearchPathDifferently) {
  IsolatedIde ide;
  ImportReg(
      "[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\2.0\\Library]\r\n"
      "\"SearchPath\"=\"C:\\\\D2\\\\LIB\"\r\n\"Search Path\"=\"wrong\"\r\n"
      "[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\7.0\\Library]\r\n"
      "\"SearchPath\"=\"wrong\"\r\n\"Search Path\"=\"$(DELPHI)\\\\Lib\"\r\n"
      "\"Browsing Path\"=\"$(DELPHI)\\\\Source\\\\Rtl\"\r\n");
  EXPECT_EQ(ReadIdeLibrarySearchPath(CV::D2), "C:\\D2\\LIB");
  // The macro comes back unexpanded; that step is left to the caller.
  EXPECT_EQ(ReadIdeLibrarySearchPath(CV::D7), "$(DELPHI)\\Lib");
  EXPECT_EQ(ReadIdeBrowsingPath(CV::D7), "$(DELPHI)\\Source\\Rtl");
  EXPECT_EQ(ReadIdeLibrarySearchPath(CV::D6), "");
  EXPECT_EQ(ReadIdeLibrarySearchPath(CV::BP7), "");
}

// The default excluded report folders are the IDE's root with its
// subfolders; when no IDE root is known, that entry is empty and must not
// stand for the project folder.
TEST(IdeFolderList, EmptyEntriesAreDropped) {
  IsolatedIde ide;
  const std::string projectDir = "C:\\Work\\Proj";
  TStringList list;
  // The suffix <+> marks a folder that includes its subfolders and is stored as the entry's
  // object. The text mixes an empty entry, one with only the suffix, one with only a blank, and a
  // macro that is empty without an IDE.
  SemicolonFoldersToStrings("$(BDS)<+>;;<+>; ;generated<+>;C:\\Other;$(NOPE)\\x", list, false);
  // The split itself must keep the empty entries; otherwise the test wouldn't show that the
  // expansion drops them.
  ASSERT_GE(list.GetCount(), 5);
  TStringList log;
  ExpandIdeFolderList(list, CV::D12Win32, {}, projectDir, &log);
  ASSERT_EQ(Lines(list), (std::vector<std::string>{"C:\\Work\\Proj\\generated", "C:\\Other",
                                                   "C:\\Work\\Proj\\$(NOPE)\\x"}));
  // Removing the empty entries in front moves "generated" to index 0, and its subfolder mark has
  // to move with it. C:\Other never had one.
  EXPECT_EQ(list.GetObject(0), SubfoldersObject());
  EXPECT_EQ(list.GetObject(1), nullptr);
  // A known macro with an empty value is logged as a replacement, while only an unknown name is
  // logged as not found.
  EXPECT_EQ(Lines(log), (std::vector<std::string>{"$(BDS)=", "Not found: $(NOPE)"}));
  // A unit of the project is not inside any excluded folder.
  for (std::int32_t i = 0; i < list.GetCount(); ++i)
    EXPECT_FALSE(IsPathInFolder(projectDir + "\\Main.pas", list.Get(i),
                                list.GetObject(i) != nullptr, false));

  // With an IDE root the default entry stands for it.
  ImportReg("[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\23.0]\r\n"
            "\"RootDir\"=\"C:\\\\IDE\\\\\"\r\n");
  // The same expansion on a sorted list: the new texts must end up in sorted order, and each must
  // still carry the mark of the entry it came from.
  TStringList sorted;
  sorted.SetSorted(true);
  SemicolonFoldersToStrings("$(BDS)<+>;lib", sorted, false);
  ExpandIdeFolderList(sorted, CV::D12Win32, {}, projectDir);
  ASSERT_EQ(Lines(sorted), (std::vector<std::string>{"C:\\IDE", "C:\\Work\\Proj\\lib"}));
  EXPECT_EQ(sorted.GetObject(0), SubfoldersObject());
  // The unit lies three folders below the root, so it counts as inside only because subfolders are
  // included.
  EXPECT_TRUE(IsPathInFolder("C:\\IDE\\source\\rtl\\sys\\System.pas", sorted.Get(0), true, false));
}

}  // namespace
}  // namespace korvane
