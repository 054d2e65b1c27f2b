/*
 * Runs TDelphiProjectReader over .dproj texts and checks which defines, paths, namespaces, aliases
 * and switches it settles on for one compiler version and one configuration. The steps have a
 * fixed order: the version goes to the constructor, the configuration name and the switch list are
 * set next, ParseFile does the work, and the getters are read last. Small projects are put
 * together as text and written to a temporary folder, while later tests read stored fixtures and a
 * corpus folder that may be absent, in which case they skip. The switch list belongs to the test
 * and is changed through a pointer; a non-null object on an entry marks it as set by the project.
 */
#include "engine/source/MsBuildProject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/platform/TextFile.h"
#include "engine/source/ParserOptions.h"
#include "source/ProjectTestSupport.h"

namespace korvane {
namespace {

using testing::ProjectFixture;
using testing::TempDir;
using testing::WriteBytes;
using CV = TCompilerVersion;

// Turns the list into a vector so that one comparison covers both content and order. The objects
// are left behind, so equal results say nothing about markers; HasMarker and MarkedSwitches look
// at those.
std::vector<std::string> Lines(const TStringList& List) {
  std::vector<std::string> v;
  for (std::int32_t i = 0; i < List.GetCount(); ++i) v.push_back(List.Get(i));
  return v;
}

// The default switch states, unsorted, as the project-options loader gets
// them from the code handler.
TStringList DefaultSwitches() {
  // Positions matter here: SwitchesOfTheMostSpecificConfigurationWin expects the Y entry at index
  // 27, so a change in the order or number of the defaults shows up there.
  TStringList list;
  SetDefaultSwitches(list);
  return list;
}

// False means either that the entry is missing or that it is there without a marker. Where a test
// needs to know that an entry is absent, it asks IndexOf for -1 instead.
bool HasMarker(const TStringList& List, std::string_view Entry) {
  std::int32_t i = List.IndexOf(Entry);
  return i >= 0 && List.GetObject(i) != nullptr;
}

// A project file with the usual definition groups for configurations Release
// (Cfg_1) and Debug (Cfg_2) on Win32 and Android64, followed by Settings.
std::string ProjectText(const std::string& Settings) {
  // Settings lands after the definition groups, just before the closing tag, and has to be
  // well-formed XML. The Config property makes Debug the default, which tests that set no
  // configuration rely on.
  return R"(<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
  <PropertyGroup>
    <Config Condition="'$(Config)'==''">Debug</Config>
    <Platform Condition="'$(Platform)'==''">Win32</Platform>
  </PropertyGroup>
  <PropertyGroup Condition="'$(Config)'=='Base' or '$(Base)'!=''"><Base>true</Base></PropertyGroup>
  <PropertyGroup Condition="'$(Config)'=='Release' or '$(Cfg_1)'!=''">
    <Cfg_1>true</Cfg_1><CfgParent>Base</CfgParent><Base>true</Base>
  </PropertyGroup>
  <PropertyGroup Condition="'$(Config)'=='Debug' or '$(Cfg_2)'!=''">
    <Cfg_2>true</Cfg_2><CfgParent>Base</CfgParent><Base>true</Base>
  </PropertyGroup>
)" + Settings + "</Project>\n";
}

// Key is a configuration key, alone or with a platform: "Cfg_2" applies to Debug on every
// platform, "Cfg_2_Win32" to Debug on Win32. Body is inserted as it stands, so it must be complete
// property elements.
std::string Group(const std::string& Key, const std::string& Body) {
  return "  <PropertyGroup Condition=\"'$(" + Key + ")'!=''\">" + Body + "</PropertyGroup>\n";
}

// Each test gets its own temporary folder, since googletest builds a new fixture object for every
// test.
class DelphiProjectReaderTest : public ::testing::Test {
 protected:
  // Returns the full path, ready for ParseFile. Two calls with the same Name share one path, so a
  // test that needs two files side by side has to name them.
  std::string Write(const std::string& Text, const std::string& Name = "P.dproj") {
    std::string path = FDir / Name;
    WriteBytes(path, Text);
    return path;
  }
  TempDir FDir;
};

TEST(ProjectPlatformName, NamesAsProjectFilesWriteThem) {
  struct Case {
    CV Compiler;
    const char* Platform;
  };
  // The rows sit on both sides of the points where a name changes: DXE7iOSDev still gives
  // iOSDevice, while DXE8iOSDev gives iOSDevice32. BP7 and D1 have no platform name, so they give
  // an empty string.
  const Case cases[] = {
      {CV::BP7, ""},
      {CV::D1, ""},
      {CV::D2, "Win32"},
      {CV::D7, "Win32"},
      {CV::D2007NET, "Win32"},
      {CV::DXEWin, "Win32"},
      {CV::DXE2Win32, "Win32"},
      {CV::DXE2Win64, "Win64"},
      {CV::DXE2OSX, "OSX32"},
      {CV::D104OSX, "OSX32"},
      {CV::D11OSX, "OSX32"},
      {CV::D12OSX, "OSX32"},
      {CV::D103OSX64, "OSX64"},
      {CV::D104OSX64, "OSX64"},
      {CV::D11OSX64, "OSX64"},
      {CV::D12OSX64, "OSX64"},
      {CV::D11OSXARM64, "OSXARM64"},
      {CV::D12OSXARM64, "OSXARM64"},
      {CV::DXE4iOSDev, "iOSDevice"},
      {CV::DXE7iOSDev, "iOSDevice"},
      {CV::DXE8iOSDev, "iOSDevice32"},
      {CV::D12iOSDev, "iOSDevice32"},
      {CV::DXE8iOSDev64, "iOSDevice64"},
      {CV::D12iOSDev64, "iOSDevice64"},
      {CV::DXE4iOSSim, "iOSSimulator"},
      {CV::D104iOSSim, "iOSSimulator"},
      {CV::D11iOSSim64, "iOSSimARM64"},
      {CV::D12iOSSim64, "iOSSimARM64"},
      {CV::DXE5Android, "Android"},
      {CV::D12Android, "Android"},
      {CV::D103Android64, "Android64"},
      {CV::D11Android64, "Android64"},
      {CV::D102Linux64, "Linux64"},
      {CV::D12Linux64, "Linux64"},
      {CV::D12Win64, "Win64"},
      {CV::D12Win32, "Win32"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProjectPlatformName(c.Compiler), c.Platform)
        << CompilerDisplayName(c.Compiler);
  // A number cast to the enum, with no enumerator named, is expected to give the same empty answer
  // as BP7 and D1.
  EXPECT_EQ(ProjectPlatformName(static_cast<CV>(200)), "");
}

// Debug is defined by Cfg_2, whose value is DEBUG;$(DCC_Define). The reference to the property
// itself is filled from the next key that has a value, here Base with FOO, which gives DEBUG;FOO.
TEST_F(DelphiProjectReaderTest, InheritedDefinesJoinMostSpecificFirst) {
  std::string path = Write(ProjectText(Group("Cfg_2", "<DCC_Define>DEBUG;$(DCC_Define)</DCC_Define>") +
                                       Group("Base", "<DCC_Define>FOO</DCC_Define>")));
  TDelphiProjectReader reader(CV::DXE2Win32);
  reader.SetConfigNewType("Debug");
  reader.ParseFile(path);
  EXPECT_EQ(reader.Defines(), "DEBUG;FOO");
  // The file has no settings group for Cfg_2_Win32 or Base_Win32, yet both are listed: the keys
  // follow from configuration and platform, not from the groups present.
  EXPECT_EQ(Lines(reader.Configurations()),
            (std::vector<std::string>{"Cfg_2_Win32", "Cfg_2", "Base_Win32", "Base"}));
}

// Cfg_2_Win32 is asked first and its RELEASE has no $(DCC_Define) in it, so the search ends there.
// DEBUG from Cfg_2 and FOO from Base do not join, although Cfg_2's value would have let Base in.
TEST_F(DelphiProjectReaderTest, ValueWithoutSelfReferenceIsFinal) {
  std::string path =
      Write(ProjectText(Group("Cfg_2_Win32", "<DCC_Define>RELEASE</DCC_Define>") +
                        Group("Cfg_2", "<DCC_Define>DEBUG;$(DCC_Define)</DCC_Define>") +
                        Group("Base", "<DCC_Define>FOO</DCC_Define>")));
  TDelphiProjectReader reader(CV::D11Win32);
  reader.SetConfigNewType("Debug");
  reader.ParseFile(path);
  EXPECT_EQ(reader.Defines(), "RELEASE");
}

TEST_F(DelphiProjectReaderTest, SwitchesOfTheMostSpecificConfigurationWin) {
  // Cfg_2 and Base disagree on hints and symbol references, range checking is given twice in
  // Cfg_2, and optimization and debug information are set in Base alone, so each way of choosing a
  // value occurs once.
  std::string path = Write(ProjectText(
      Group("Cfg_2", "<DCC_Hints>false</DCC_Hints><DCC_SymbolReferenceInfo>2</DCC_SymbolReferenceInfo>"
                     "<DCC_RangeChecking></DCC_RangeChecking><DCC_RangeChecking>True</DCC_RangeChecking>") +
      Group("Base", "<DCC_Hints>true</DCC_Hints><DCC_SymbolReferenceInfo>0</DCC_SymbolReferenceInfo>"
                    "<DCC_Optimize>1</DCC_Optimize><DCC_DebugInformation>FALSE</DCC_DebugInformation>")));
  TStringList switches = DefaultSwitches();
  TDelphiProjectReader reader(CV::D12Win32);
  reader.SetConfigNewType("Debug");
  reader.SetSwitches(&switches);
  reader.ParseFile(path);

  // "HINTS ON" is not the entry of the switch HINTS; HINTS- comes beside it,
  // and Base's true does not override the more specific false.
  EXPECT_NE(switches.IndexOf("HINTS ON"), -1);
  EXPECT_TRUE(HasMarker(switches, "HINTS-"));
  EXPECT_EQ(switches.IndexOf("HINTS+"), -1);
  // "YD" is the entry of Y: replaced in place by the raw setting.
  EXPECT_EQ(switches.IndexOf("YD"), -1);
  // The raw value 2 is appended to the switch letter, and the entry keeps its old position. Base's
  // 0 comes later in the key order and no longer counts.
  EXPECT_EQ(switches.IndexOf("Y2"), 27);
  EXPECT_TRUE(HasMarker(switches, "Y2"));
  // The first property of a name with a text decides.
  EXPECT_TRUE(HasMarker(switches, "R+"));
  // These two come from Base, as Cfg_2 does not mention them. The value 1 counts as true and FALSE
  // is accepted in capitals, which gives O+ and D-.
  EXPECT_TRUE(HasMarker(switches, "O+"));
  EXPECT_TRUE(HasMarker(switches, "D-"));
  // Untouched entries carry no marker.
  EXPECT_FALSE(HasMarker(switches, "A+"));
  // Y, R, O and D are changed within their existing entries, and HINTS- is the one addition: 29
  // defaults plus 1 make 30.
  EXPECT_EQ(switches.GetCount(), 30);
}

TEST_F(DelphiProjectReaderTest, Android64KeysAndPlatform) {
  std::string path = Write(ProjectText(""));
  TDelphiProjectReader reader(CV::D11Android64);
  reader.SetConfigNewType("Release");
  reader.ParseFile(path);
  // The project's own Platform default is Win32. The platform comes from the compiler version
  // given to the constructor.
  EXPECT_EQ(reader.Platform(), "Android64");
  // Release is defined by Cfg_1, so that key replaces Cfg_2 in the chain; no settings group is
  // needed for the keys to be found.
  EXPECT_EQ(Lines(reader.Configurations()),
            (std::vector<std::string>{"Cfg_1_Android64", "Cfg_1", "Base_Android64", "Base"}));
}

// SetConfigNewType is not called, so ParseFile takes Debug from the Config property and stores it
// where a given name would have been. Without that, Cfg_2 could not be found and the define would
// stay empty.
TEST_F(DelphiProjectReaderTest, DefaultConfigurationComesFromTheProject) {
  std::string path = Write(ProjectText(Group("Cfg_2", "<DCC_Define>DEBUG</DCC_Define>")));
  TDelphiProjectReader reader(CV::D2009Win);
  reader.ParseFile(path);
  EXPECT_EQ(reader.ConfigNewType(), "Debug");
  EXPECT_EQ(reader.ConfigOldType(), "");
  EXPECT_EQ(reader.Defines(), "DEBUG");
}

TEST_F(DelphiProjectReaderTest, NothingToReadIsNoError) {
  struct Case {
    const char* Name;
    const char* Text;
  };
  // In the second case a Base group is present, but with no configuration given and none in the
  // file, its X is not read. In the third the configuration is known, but a property group without
  // a condition does not count as settings.
  const Case cases[] = {
      {"no property groups", "<Project/>"},
      {"no default configuration",
       "<Project><PropertyGroup Condition=\"'$(Base)'!=''\"><DCC_Define>X</DCC_Define>"
       "</PropertyGroup></Project>"},
      {"groups without conditions",
       "<Project><PropertyGroup><Config>Debug</Config></PropertyGroup>"
       "<PropertyGroup><DCC_Define>X</DCC_Define></PropertyGroup></Project>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new list for each case, because ParseFile writes into the list it is given and marks from
    // one case would otherwise carry over to the next.
    TStringList switches = DefaultSwitches();
    TDelphiProjectReader reader(CV::D12Win32);
    reader.SetSwitches(&switches);
    reader.ParseFile(Write(c.Text));
    EXPECT_EQ(reader.Defines(), "");
    EXPECT_EQ(reader.SearchPath(), "");
    EXPECT_EQ(reader.Namespaces(), "");
    EXPECT_EQ(reader.UnitAliases(), "");
    EXPECT_EQ(reader.DefaultNamespace(), "");
    // Compares the entries as text and in order, so an added, dropped or replaced switch would all
    // show.
    EXPECT_EQ(Lines(switches), Lines(DefaultSwitches()));
  }
}

// Without SetSwitches the reader has no list to write to. The DCC_Hints setting has to be passed
// over without stopping the reading of DCC_Define in the same group.
TEST_F(DelphiProjectReaderTest, WithoutSwitchListTheSwitchesAreSkipped) {
  std::string path = Write(ProjectText(Group("Base", "<DCC_Hints>false</DCC_Hints>"
                                                     "<DCC_Define>X</DCC_Define>")));
  TDelphiProjectReader reader(CV::D12Win32);
  reader.ParseFile(path);
  EXPECT_EQ(reader.Defines(), "X");
}

// A file that cannot be opened and a file that cannot be parsed raise different exceptions, so
// callers can tell them apart. One reader serves all three calls, so a failed ParseFile must leave
// it able to take another file.
TEST_F(DelphiProjectReaderTest, UnreadableFilesRaise) {
  TDelphiProjectReader reader(CV::D12Win32);
  EXPECT_THROW(reader.ParseFile(FDir / "missing.dproj"), EFOpenError);
  // The PropertyGroup element is left open, so the text is not well-formed XML.
  std::string broken = Write("<Project><PropertyGroup><Config>Debug</Config></Project>");
  EXPECT_THROW(reader.ParseFile(broken), EDelphiProjectError);
  // An empty file has no root element and is an error, unlike the bare <Project/> of
  // NothingToReadIsNoError.
  EXPECT_THROW(reader.ParseFile(Write("")), EDelphiProjectError);
}

TEST_F(DelphiProjectReaderTest, DocumentTypeDeclarationsAreNotProcessed) {
  // An external entity is never fetched and an internal one never expanded:
  // the default parse mode skips the document type declaration.
  std::string path = Write(
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE Project [ <!ENTITY ext SYSTEM \"file:///etc/passwd\"> <!ENTITY in \"INNER\"> ]>\n" +
      ProjectText(Group("Base", "<DCC_Define>A;&in;;&ext;</DCC_Define>")));
  TDelphiProjectReader reader(CV::D12Win32);
  reader.ParseFile(path);
  // The checks name what must not appear in the value and leave open what the reader makes of the
  // two references themselves.
  EXPECT_EQ(reader.Defines().find("root"), std::string::npos);
  EXPECT_EQ(reader.Defines().find("INNER"), std::string::npos);
}

// The switch entries that a configuration of the project set.
std::vector<std::string> MarkedSwitches(const TStringList& List) {
  // Keeps the order of the list: entries changed in place come at their old position and added
  // ones at the end. That is why the table below expects R+ before HINTS-.
  std::vector<std::string> v;
  for (std::int32_t i = 0; i < List.GetCount(); ++i)
    if (List.GetObject(i) != nullptr) v.push_back(List.Get(i));
  return v;
}

// Both file forms with Release as the project's default and Debug beside
// it: the older one (Delphi 2007), whose groups name configuration and
// platform in one condition, and the newer one with its Cfg_ keys.
constexpr const char* kOlderForm = R"(<Project>
  <PropertyGroup>
    <Configuration Condition=" '$(Configuration)' == '' ">Release</Configuration>
    <Platform Condition=" '$(Platform)' == '' ">AnyCPU</Platform>
  </PropertyGroup>
  <PropertyGroup Condition=" '$(Configuration)|$(Platform)' == 'Debug|OtherCPU' ">
    <DCC_Define>OTHER_CPU</DCC_Define>
  </PropertyGroup>
  <PropertyGroup Condition=" '$(Configuration)|$(Platform)' == 'Release|AnyCPU' ">
    <DCC_Define>RELEASE</DCC_Define>
    <DCC_UnitSearchPath>..\rel</DCC_UnitSearchPath>
    <DCC_Optimize>True</DCC_Optimize>
  </PropertyGroup>
  <PropertyGroup Condition=" '$(Configuration)|$(Platform)' == 'Debug|AnyCPU' ">
    <DCC_Define>DEBUG;LEGACY</DCC_Define>
    <DCC_UnitSearchPath>..\dbg;..\common</DCC_UnitSearchPath>
    <DCC_RangeChecking>True</DCC_RangeChecking>
    <DCC_Hints>False</DCC_Hints>
  </PropertyGroup>
</Project>
)";

// Here Release and Debug each build on Base. Cfg_1 has no search path, so Release falls back to
// Base's ..\base; Cfg_2 refers to the property itself, so Debug gets ..\dbg;..\base.
std::string NewerForm() {
  return R"(<Project>
  <PropertyGroup>
    <Config Condition="'$(Config)'==''">Release</Config>
    <Platform Condition="'$(Platform)'==''">Win32</Platform>
  </PropertyGroup>
  <PropertyGroup Condition="'$(Config)'=='Release' or '$(Cfg_1)'!=''">
    <Cfg_1>true</Cfg_1><CfgParent>Base</CfgParent><Base>true</Base>
  </PropertyGroup>
  <PropertyGroup Condition="'$(Config)'=='Debug' or '$(Cfg_2)'!=''">
    <Cfg_2>true</Cfg_2><CfgParent>Base</CfgParent><Base>true</Base>
  </PropertyGroup>
)" + Group("Base", "<DCC_Define>BASE</DCC_Define><DCC_UnitSearchPath>..\\base</DCC_UnitSearchPath>") +
         Group("Cfg_1", "<DCC_Define>RELEASE;$(DCC_Define)</DCC_Define><DCC_Optimize>True</DCC_Optimize>") +
         Group("Cfg_2", "<DCC_Define>DEBUG;$(DCC_Define)</DCC_Define>"
                        "<DCC_UnitSearchPath>..\\dbg;$(DCC_UnitSearchPath)</DCC_UnitSearchPath>"
                        "<DCC_RangeChecking>True</DCC_RangeChecking>") +
         "</Project>\n";
}

TEST_F(DelphiProjectReaderTest, EitherFormIsReadForTheConfigurationGivenOrItsDefault) {
  const std::string older = Write(kOlderForm, "Older.dproj");
  const std::string newer = Write(NewerForm(), "Newer.dproj");
  // The two "After" columns tell the forms apart. The newer form puts the project's default into
  // ConfigNewType and leaves ConfigOldType empty. The older form leaves ConfigNewType as given,
  // even when empty, and reports the configuration it used in ConfigOldType.
  const struct {
    const char* Case;
    // A reference to one of the two path strings above, which have to stay in scope as long as the
    // table is used.
    const std::string& File;
    const char* Given;
    const char* ConfigAfter;
    const char* OldTypeAfter;
    const char* Defines;
    const char* SearchPath;
    std::vector<std::string> Switches;
  } cases[] = {
      // The older form: the group of the configuration and the project's own
      // platform; a name it lacks (or one that is only part of a name it has)
      // reads nothing.
      {"older, none", older, "", "", "Release", "RELEASE", "..\\rel", {"O+"}},
      {"older, the default", older, "Release", "Release", "Release", "RELEASE", "..\\rel", {"O+"}},
      {"older, another", older, "Debug", "Debug", "Debug", "DEBUG;LEGACY", "..\\dbg;..\\common",
       {"R+", "HINTS-"}},
      {"older, one it lacks", older, "Profile", "Profile", "Profile", "", "", {}},
      {"older, part of a name", older, "Rel", "Rel", "Rel", "", "", {}},
      // The newer form: the configuration's keys, then Base; a name it lacks
      // has Base only.
      {"newer, none", newer, "", "Release", "", "RELEASE;BASE", "..\\base", {"O+"}},
      {"newer, the default", newer, "Release", "Release", "", "RELEASE;BASE", "..\\base", {"O+"}},
      {"newer, another", newer, "Debug", "Debug", "", "DEBUG;BASE", "..\\dbg;..\\base", {"R+"}},
      {"newer, one it lacks", newer, "Profile", "Profile", "", "BASE", "..\\base", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TStringList switches = DefaultSwitches();
    // One compiler version reads both files, so the form has to be recognised from the file's
    // content and not from the version.
    TDelphiProjectReader reader(CV::D2007Win);
    reader.SetConfigNewType(c.Given);
    reader.SetSwitches(&switches);
    reader.ParseFile(c.File);
    EXPECT_EQ(reader.ConfigNewType(), c.ConfigAfter);
    EXPECT_EQ(reader.ConfigOldType(), c.OldTypeAfter);
    EXPECT_EQ(reader.Defines(), c.Defines);
    EXPECT_EQ(reader.SearchPath(), c.SearchPath);
    // An exact comparison, so it also fails on a switch that should not have been set: for the
    // newer form's Debug, O+ would be wrong, as it belongs to Cfg_1.
    EXPECT_EQ(MarkedSwitches(switches), c.Switches);
  }
}

TEST_F(DelphiProjectReaderTest, TheOlderFormIsToldByItsConfigurationProperty) {
  // A Configuration property makes the older form only where no group has a
  // Config property or defines a configuration; a given name is then looked
  // up the newer way, as in any file of the newer form.
  const auto olderWith = [](const std::string& Extra) {
    std::string text = kOlderForm;
    // Puts the extra group last inside the project element. insert returns a reference to the
    // local text, but the lambda's deduced return type is a plain string, so the caller receives a
    // copy.
    return text.insert(text.find("</Project>"), Extra);
  };
  // In the last two cases the added group turns the file into the newer form. Debug is then looked
  // up by key, and since the DCC_Define groups are conditioned on configuration and platform and
  // not on a key, none matches and the defines stay empty.
  const struct {
    const char* Case;
    std::string Text;
    const char* OldTypeAfter;
    const char* Defines;
  } cases[] = {
      {"Configuration alone", kOlderForm, "Debug", "DEBUG;LEGACY"},
      {"Configuration and Config",
       olderWith("<PropertyGroup><Config>Debug</Config></PropertyGroup>"), "", ""},
      {"Configuration and a definition group",
       olderWith("<PropertyGroup Condition=\"'$(Config)'=='Debug'\">"
                 "<Cfg_2>true</Cfg_2><CfgParent>Base</CfgParent></PropertyGroup>"),
       "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TDelphiProjectReader reader(CV::D2007Win);
    reader.SetConfigNewType("Debug");
    reader.ParseFile(Write(c.Text));
    EXPECT_EQ(reader.ConfigOldType(), c.OldTypeAfter);
    EXPECT_EQ(reader.Defines(), c.Defines);
  }
}

// --- The fixtures: Delphi 2007, XE2 and 12 ----------------------------------

struct TReadResult {
  // A copy of everything the reader reports, so that tests can go on using the values after Read
  // has ended and the reader is gone. Keys holds the configuration keys in the order they are
  // asked.
  std::vector<std::string> Keys;
  std::string Config, Defines, Namespaces, SearchPath, UnitAliases, DefaultNamespace;
  TStringList Switches;
};

// An empty Config leaves the choice to the project's default.
TReadResult Read(const std::string& Fixture, CV Compiler, const std::string& Config) {
  TReadResult r;
  r.Switches = DefaultSwitches();
  TDelphiProjectReader reader(Compiler);
  reader.SetConfigNewType(Config);
  // The reader works on the list inside r, so the defaults have to be in it before ParseFile runs,
  // and r has to exist for as long as the reader uses the pointer.
  reader.SetSwitches(&r.Switches);
  reader.ParseFile(ProjectFixture(Fixture));
  r.Keys = Lines(reader.Configurations());
  r.Config = reader.ConfigNewType();
  r.Defines = reader.Defines();
  r.Namespaces = reader.Namespaces();
  r.SearchPath = reader.SearchPath();
  r.UnitAliases = reader.UnitAliases();
  r.DefaultNamespace = reader.DefaultNamespace();
  return r;
}

TEST(DelphiProjectFixtures, XE2DebugWin32) {
  TReadResult r = Read("xe2/ProjXE2.dproj", CV::DXE2Win32, "");
  EXPECT_EQ(r.Config, "Debug");
  EXPECT_EQ(r.Keys, (std::vector<std::string>{"Cfg_2_Win32", "Cfg_2", "Base_Win32", "Base"}));
  EXPECT_EQ(r.Defines, "TRACE;DEBUG;XE2BASE");
  EXPECT_EQ(r.Namespaces, "Winapi;System.Win;Vcl;Vcl.Imaging;System;Xml;Data");
  // Macros other than the property's own name stay in the text, so whoever uses the path has to
  // resolve $(BDS).
  EXPECT_EQ(r.SearchPath, "$(BDS)\\lib\\win32extras;..\\shared");
  EXPECT_EQ(r.UnitAliases, "WinTypes=Windows;WinProcs=Windows");
  EXPECT_EQ(r.DefaultNamespace, "Demo.XE2");
  EXPECT_TRUE(HasMarker(r.Switches, "HINTS-"));  // Cfg_2_Win32 false beats Base true
  EXPECT_TRUE(HasMarker(r.Switches, "R+"));
  EXPECT_TRUE(HasMarker(r.Switches, "O-"));
  EXPECT_TRUE(HasMarker(r.Switches, "W+"));
  EXPECT_TRUE(HasMarker(r.Switches, "Y2"));
  EXPECT_TRUE(HasMarker(r.Switches, "X+"));
  // O- took the place of the letter's entry, so the opposite setting must not stand beside it.
  EXPECT_EQ(r.Switches.IndexOf("O+"), -1);
}

TEST(DelphiProjectFixtures, XE2ReleaseWin32StopsAtTheFinalValue) {
  TReadResult r = Read("xe2/ProjXE2.dproj", CV::DXE2Win32, "Release");
  EXPECT_EQ(r.Keys, (std::vector<std::string>{"Cfg_1_Win32", "Cfg_1", "Base_Win32", "Base"}));
  // XE2BASE, which ends the Debug defines, is missing here: a value without a reference to itself
  // came first and closed the chain.
  EXPECT_EQ(r.Defines, "SHIPPING");
  EXPECT_TRUE(HasMarker(r.Switches, "D-"));
  EXPECT_TRUE(HasMarker(r.Switches, "Y-"));
  EXPECT_TRUE(HasMarker(r.Switches, "O+"));
  // The false that beat Base in the Debug test sits in Cfg_2_Win32. That key is not in Release's
  // chain, so Base's true takes effect.
  EXPECT_TRUE(HasMarker(r.Switches, "HINTS+"));
}

TEST(DelphiProjectFixtures, XE2OtherPlatforms) {
  TReadResult osx = Read("xe2/ProjXE2.dproj", CV::DXE2OSX, "Debug");
  EXPECT_EQ(osx.Keys, (std::vector<std::string>{"Cfg_2_OSX32", "Cfg_2", "Base_OSX32", "Base"}));
  // The position of a define shows its group. MACOS_BUILD stands between DEBUG and XE2BASE and so
  // comes from Base_OSX32, while TRACE of the Win32 run stands before DEBUG and so comes from
  // Cfg_2_Win32.
  EXPECT_EQ(osx.Defines, "DEBUG;MACOS_BUILD;XE2BASE");
  EXPECT_EQ(osx.Namespaces, "Macapi;Posix;Vcl;Vcl.Imaging;System;Xml;Data");
  EXPECT_EQ(osx.SearchPath, "..\\shared");

  TReadResult win64 = Read("xe2/ProjXE2.dproj", CV::DXE2Win64, "Debug");
  // The same project and configuration as the Win32 run, but without TRACE, because the Win32
  // groups are not in the Win64 chain.
  EXPECT_EQ(win64.Defines, "DEBUG;XE2BASE");
  EXPECT_EQ(win64.Namespaces, "Winapi;System.Win;Data.Win;Vcl;Vcl.Imaging;System;Xml;Data");
}

TEST(DelphiProjectFixtures, Delphi12PlatformChains) {
  struct Case {
    CV Compiler;
    const char* Config;
    std::vector<std::string> Keys;
    const char* Defines;
    const char* Namespaces;
    const char* SearchPath;
  };
  // The namespaces that every platform below ends with. Android64 and the iOS simulator add
  // nothing in front, so for them this is the whole value.
  const char* base = "System;Xml;Data;Datasnap;Web;Soap";
  // $(Platform) and $(Config) stay as written, although the reader knows both values.
  const char* lib = "..\\lib\\$(Platform)\\$(Config)";
  // The macOS ARM row shows all four keys at work: ARM_DEBUG from Cfg_2_OSXARM64, DEBUG from
  // Cfg_2, MAC_ARM from Base_OSXARM64 and APP12 from Base. In its Release row the first key adds
  // nothing, which leaves three parts.
  const Case cases[] = {
      {CV::D12Win32, "Debug", {"Cfg_2_Win32", "Cfg_2", "Base_Win32", "Base"},
       "DEBUG;VCL_APP;APP12", "Winapi;System.Win;Data.Win;Vcl;System;Xml;Data;Datasnap;Web;Soap",
       lib},
      {CV::D12OSX64, "Debug", {"Cfg_2_OSX64", "Cfg_2", "Base_OSX64", "Base"},
       "DEBUG;MAC_INTEL;APP12", "Macapi;Posix;System;Xml;Data;Datasnap;Web;Soap", lib},
      {CV::D12OSXARM64, "Debug", {"Cfg_2_OSXARM64", "Cfg_2", "Base_OSXARM64", "Base"},
       "ARM_DEBUG;DEBUG;MAC_ARM;APP12", "Macapi;Posix;System;Xml;Data;Datasnap;Web;Soap", lib},
      {CV::D11OSXARM64, "Release", {"Cfg_1_OSXARM64", "Cfg_1", "Base_OSXARM64", "Base"},
       "RELEASE;MAC_ARM;APP12", "Macapi;Posix;System;Xml;Data;Datasnap;Web;Soap", lib},
      {CV::D12Linux64, "Debug", {"Cfg_2_Linux64", "Cfg_2", "Base_Linux64", "Base"},
       "LINUX_DEBUG;DEBUG;LINUX_SRV;APP12", "Posix;System;Xml;Data;Datasnap;Web;Soap",
       "$(BDSLIB)\\linux64\\release;..\\lib\\$(Platform)\\$(Config)"},
      {CV::D12Android64, "Release", {"Cfg_1_Android64", "Cfg_1", "Base_Android64", "Base"},
       "RELEASE;DROID;APP12", base, lib},
      {CV::D12iOSSim64, "Debug", {"Cfg_2_iOSSimARM64", "Cfg_2", "Base_iOSSimARM64", "Base"},
       "DEBUG;IOS_SIM;APP12", base, lib},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CompilerDisplayName(c.Compiler));
    TReadResult r = Read("d12/App12.dproj", c.Compiler, c.Config);
    EXPECT_EQ(r.Keys, c.Keys);
    EXPECT_EQ(r.Defines, c.Defines);
    EXPECT_EQ(r.Namespaces, c.Namespaces);
    EXPECT_EQ(r.SearchPath, c.SearchPath);
    EXPECT_EQ(r.UnitAliases, "Generics.Collections=System.Generics.Collections");
  }
  TReadResult win32 = Read("d12/App12.dproj", CV::D12Win32, "Debug");
  EXPECT_TRUE(HasMarker(win32.Switches, "R+"));
  EXPECT_TRUE(HasMarker(win32.Switches, "Q+"));
  EXPECT_TRUE(HasMarker(win32.Switches, "O-"));
  TReadResult release = Read("d12/App12.dproj", CV::D12Win64, "Release");
  EXPECT_TRUE(HasMarker(release.Switches, "D-"));
  EXPECT_TRUE(HasMarker(release.Switches, "L-"));
  EXPECT_TRUE(HasMarker(release.Switches, "Y-"));
  // Range checking is turned on for Debug alone, so reading Release must not bring in R+.
  EXPECT_EQ(release.Switches.IndexOf("R+"), -1);
}

TEST(DelphiProjectFixtures, Delphi2007OlderForm) {
  TReadResult r = Read("d2007/Legacy2007.dproj", CV::D2007Win, "");
  // The default was found, as the defines show, but in the older form it is not stored in
  // ConfigNewType.
  EXPECT_EQ(r.Config, "");
  EXPECT_EQ(r.Defines, "DEBUG;LEGACY");
  EXPECT_EQ(r.SearchPath, "..\\common;$(BDS)\\lib\\extra");
  EXPECT_EQ(r.UnitAliases, "WinTypes=Windows;WinProcs=Windows");
  // The older form matches one group by configuration and platform together, so there is no chain
  // of keys to report.
  EXPECT_TRUE(r.Keys.empty());
  EXPECT_TRUE(HasMarker(r.Switches, "R+"));
  EXPECT_TRUE(HasMarker(r.Switches, "HINTS-"));
  EXPECT_EQ(r.Switches.IndexOf("D-"), -1);  // that is the Release group's

  // The configuration named, as the IDE and lvx name it.
  TReadResult debug = Read("d2007/Legacy2007.dproj", CV::D2007Win, "Debug");
  EXPECT_EQ(debug.Config, "Debug");
  EXPECT_EQ(debug.Defines, "DEBUG;LEGACY");
  EXPECT_EQ(debug.SearchPath, "..\\common;$(BDS)\\lib\\extra");
  EXPECT_TRUE(HasMarker(debug.Switches, "R+"));
  TReadResult release = Read("d2007/Legacy2007.dproj", CV::D2007Win, "Release");
  EXPECT_EQ(release.Defines, "RELEASE");
  // The older form has no Base to fall back on: what the Release group leaves out stays empty and
  // is not taken from Debug.
  EXPECT_EQ(release.SearchPath, "");
  EXPECT_TRUE(HasMarker(release.Switches, "D-"));
  EXPECT_TRUE(HasMarker(release.Switches, "Y-"));
}

// --- The corpus ----------------------------------------------------------------

std::vector<std::string> CorpusProjects() {
  std::vector<std::string> files;
  std::error_code ec;
  // The error_code overload reports a missing folder as false and does not throw. The list then
  // stays empty, which the corpus tests take as their signal to skip.
  if (!std::filesystem::is_directory(testing::CorpusDir(), ec)) return files;
  // Construction and increment both report errors through ec, so a folder that cannot be read ends
  // the walk with the files found so far and raises no exception. The order of the files is not
  // specified, and the tests do not depend on it.
  for (auto it = std::filesystem::recursive_directory_iterator(testing::CorpusDir(), ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (it->is_regular_file() && it->path().extension() == ".dproj")
      files.push_back(it->path().string());
  }
  return files;
}

TEST(DelphiProjectCorpus, EveryPlatformOfTheCorpusIsOneOfOurs) {
  std::vector<std::string> files = CorpusProjects();
  if (files.empty()) GTEST_SKIP() << "corpus not found at " << testing::CorpusDir();
  std::set<std::string> ours;
  // Goes through every compiler version; names shared by several versions fall together in the
  // set.
  for (int v = 0; v < CompilerVersionCount; ++v)
    ours.insert(ProjectPlatformName(static_cast<CV>(v)));
  std::set<std::string> seen;
  // Captures the platform name: '$(Platform)'=='Win64' gives Win64. At least one character is
  // required, so a comparison with an empty string, as in the Platform default, is not collected.
  const std::regex platformCondition(R"('\$\(Platform\)'=='([A-Za-z0-9]+)')");
  for (const auto& f : files) {
    // The text needs a variable of its own, because the regex iterators point into it while the
    // loop runs.
    std::string text = ReadFileBytes(f);
    for (std::sregex_iterator m(text.begin(), text.end(), platformCondition), end; m != end; ++m)
      seen.insert((*m)[1].str());
  }
  // The corpus has projects of Delphi 2010 to 12 for every platform family.
  for (const char* p : {"Win32", "Win64", "OSX32", "OSX64", "OSXARM64", "Linux64",
                        "iOSDevice32", "iOSDevice64", "iOSSimARM64", "Android", "Android64"})
    EXPECT_TRUE(seen.count(p)) << p;
  // The reverse check of the loop above. That one makes sure the search found the platforms at
  // all; without it, an empty set would pass here.
  for (const auto& p : seen) EXPECT_TRUE(ours.count(p)) << "platform " << p;
}

TEST(DelphiProjectCorpus, EveryProjectReads) {
  std::vector<std::string> files = CorpusProjects();
  if (files.empty()) GTEST_SKIP() << "corpus not found at " << testing::CorpusDir();
  for (const auto& f : files) {
    SCOPED_TRACE(f);
    // These versions range over Windows, macOS and Linux, so a project is also read for platforms
    // it may have no groups for, which must not be an error.
    for (CV compiler : {CV::D2010Win, CV::D12Win32, CV::D12OSXARM64, CV::D11Linux64}) {
      TStringList switches = DefaultSwitches();
      TDelphiProjectReader reader(compiler);
      reader.SetSwitches(&switches);
      EXPECT_NO_THROW(reader.ParseFile(f));
      // No configuration was given, so each project has to supply its own default, which ends up
      // in one field or the other depending on the form of the file.
      EXPECT_TRUE(!reader.ConfigNewType().empty() || !reader.ConfigOldType().empty());
      // Entries are replaced or added, not removed, so the count cannot fall below that of the
      // defaults.
      EXPECT_GE(switches.GetCount(), 29);
    }
  }
}

TEST(DelphiProjectCorpus, PlatformGroupsOfRealProjects) {
  const std::string d12 = testing::CorpusDir() + "/DUnitX/Tests/DUnitXTest_D12.dproj";
  const std::string tokyo = testing::CorpusDir() + "/Spring4D/Packages/Delphi10Tokyo/Spring.Core.dproj";
  // Both files are needed, so the test skips if either is missing.
  if (!std::filesystem::exists(d12) || !std::filesystem::exists(tokyo))
    GTEST_SKIP() << "corpus not found at " << testing::CorpusDir();
  // Hands back the reader itself so that its getters can be called afterwards. No switch list is
  // set, so switches play no part here.
  auto read = [](const std::string& File, CV Compiler, const char* Config) {
    auto reader = std::make_unique<TDelphiProjectReader>(Compiler);
    reader->SetConfigNewType(Config);
    reader->ParseFile(File);
    return reader;
  };
  // DUnitX for Delphi 12: Debug is Cfg_2; Cfg_2_Win32 adds DUNITXDEBUG, the
  // macOS groups add none; Base_Win32 puts a folder in front of the path.
  auto win32 = read(d12, CV::D12Win32, "Debug");
  EXPECT_EQ(win32->Defines(), "DUNITXDEBUG;DEBUG");
  EXPECT_EQ(win32->SearchPath(), "C:\\delphi\\DelphiMocks;$(DPMSearch);..\\Source;$(DelphiMocks)");
  for (CV mac : {CV::D12OSX64, CV::D12OSXARM64}) {
    auto r = read(d12, mac, "Debug");
    // The chain runs configuration with platform, configuration, Base with platform, Base; counted
    // from 0, the platform's Base key is at index 2.
    EXPECT_EQ(r->Configurations().IndexOf("Base_" + ProjectPlatformName(mac)), 2);
    EXPECT_EQ(r->Defines(), "DEBUG");
    EXPECT_EQ(r->SearchPath(), "$(DPMSearch);..\\Source;$(DelphiMocks)");
    EXPECT_EQ(r->Namespaces(),
              "System;Xml;Data;Datasnap;Web;Soap;Winapi;Vcl;Vcl.Imaging;Vcl.Touch;Vcl.Samples;"
              "Vcl.Shell");
  }
  // Spring4D for Delphi 10.2: the Windows groups add their namespaces, the
  // Linux64 group none.
  auto linux64 = read(tokyo, CV::D102Linux64, "Release");
  EXPECT_EQ(linux64->Namespaces(), "System;Xml;Data;Datasnap;Web;Soap");
  EXPECT_EQ(linux64->Defines(), "RELEASE");
  // The same file and configuration as the Linux64 run, with only the compiler version changed.
  // Eight Windows namespaces now stand in front of the six that Linux64 gave.
  auto tokyoWin32 = read(tokyo, CV::D102Win32, "Release");
  EXPECT_EQ(tokyoWin32->Namespaces(),
            "Winapi;System.Win;Data.Win;Datasnap.Win;Web.Win;Soap.Win;Xml.Win;Bde;System;Xml;"
            "Data;Datasnap;Web;Soap");
}

}  // namespace
}  // namespace korvane
