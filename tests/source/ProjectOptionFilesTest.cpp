#include "engine/source/ProjectOptionFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/platform/HostPath.h"
#include "engine/core/platform/TextFile.h"
#include "engine/source/IdeEnvironment.h"
#include "engine/source/ParserOptions.h"
#include "source/ProjectTestSupport.h"

namespace korvane {
namespace {

using testing::ProjectFixture;
using testing::TempDir;
using testing::WriteBytes;
using CV = TCompilerVersion;

std::vector<std::string> Lines(const TStringList& List) {
  std::vector<std::string> v;
  for (std::int32_t i = 0; i < List.GetCount(); ++i) v.push_back(List.Get(i));
  return v;
}

struct TOptions {
  bool Ok = false;
  std::string BuildConfig;
  TStringList Switches;
  std::string SearchPath, UnitAliases, Defines, Namespaces, DefaultNamespace;
};

TOptions Load(CV Compiler, const std::string& MainFile, const std::string& BuildConfig = "",
              bool WithDefaultSwitches = false) {
  TOptions o;
  o.BuildConfig = BuildConfig;
  if (WithDefaultSwitches) SetDefaultSwitches(o.Switches);
  o.SearchPath = o.UnitAliases = o.Defines = o.Namespaces = o.DefaultNamespace = "stale";
  o.Ok = LoadProjectOptions(Compiler, MainFile, o.BuildConfig, o.Switches, o.SearchPath,
                            o.UnitAliases, o.Defines, o.Namespaces, o.DefaultNamespace);
  return o;
}

TEST(ProjectOptionFiles, ExtensionPerCompiler) {
  struct Case {
    CV Compiler;
    const char* Ext;
  };
  const Case cases[] = {
      {CV::BP7, ""},           {CV::D1, ".opt"},         {CV::D2, ".dof"},
      {CV::D7, ".dof"},        {CV::D8NET, ".bdsproj"},  {CV::D2006NET, ".bdsproj"},
      {CV::D2007Win, ".dproj"}, {CV::D12OSXARM64, ".dproj"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProjectOptionsFileExt(c.Compiler), c.Ext) << CompilerDisplayName(c.Compiler);
}

TEST(ProjectOptionFiles, Delphi7Dof) {
  TOptions o = Load(CV::D7, ProjectFixture("d7/Legacy7.dpr"));
  ASSERT_TRUE(o.Ok);
  EXPECT_EQ(Lines(o.Switches),
            (std::vector<std::string>{"A8", "B-", "C+", "D+", "E-", "F-", "G+", "H+", "I+",
                                      "J-", "K-", "L+", "M-", "N+", "O+", "P+", "Q-", "R-",
                                      "S-", "T-", "U-", "V+", "W-", "X+", "Y+", "Z+",
                                      "HINTS+", "WARNINGS-"}));
  EXPECT_EQ(o.Defines, "DOF_DEFINE;TRACE");
  EXPECT_EQ(o.SearchPath, "$(DELPHI)\\Lib\\Extra;..\\common");
  EXPECT_EQ(o.UnitAliases, "WinTypes=Windows;WinProcs=Windows;DbiTypes=BDE;DbiProcs=BDE;DbiErrs=BDE;");
  EXPECT_EQ(o.Namespaces, "");
  EXPECT_EQ(o.DefaultNamespace, "");
}

TEST(ProjectOptionFiles, Delphi1Opt) {
  TOptions o = Load(CV::D1, ProjectFixture("d1/Old1.dpr"));
  ASSERT_TRUE(o.Ok);
  // C, H, J, M, N and O are not Delphi 1 switches of the file; no hints,
  // warnings or aliases either.
  EXPECT_EQ(Lines(o.Switches), (std::vector<std::string>{"A+", "B-", "R+"}));
  EXPECT_EQ(o.Defines, "WIN16");
  EXPECT_EQ(o.SearchPath, "C:\\DELPHI\\LIB");
  EXPECT_EQ(o.UnitAliases, "");
}

TEST(ProjectOptionFiles, Delphi2006Bdsproj) {
  TOptions o = Load(CV::D2006Win, ProjectFixture("d2006/Proj2006.dpr"), "", true);
  ASSERT_TRUE(o.Ok);
  // Added at the end of the caller's list: no replacement, no marker. U is
  // read from its own tag, not from UnsafeCode before it.
  std::vector<std::string> lines = Lines(o.Switches);
  ASSERT_EQ(lines.size(), 29u + 11u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 29, lines.end()),
            (std::vector<std::string>{"A8", "B-", "C+", "D+", "J-", "U-", "V+", "Y+", "Z+",
                                      "HINTS+", "WARNINGS-"}));
  EXPECT_EQ(o.Switches.GetObject(29), nullptr);
  EXPECT_EQ(o.Defines, "DEBUG;TRACE");
  EXPECT_EQ(o.SearchPath, "..\\common;$(BDS)\\lib\\extra");
  EXPECT_EQ(o.UnitAliases, "WinTypes=Windows;WinProcs=Windows");
  EXPECT_EQ(o.Namespaces, "Borland.Vcl");
  EXPECT_EQ(o.DefaultNamespace, "Demo2006");
}

TEST(ProjectOptionFiles, DprojForTheRunsConfigurationAndPlatform) {
  TOptions o = Load(CV::DXE2Win32, ProjectFixture("xe2/ProjXE2.dpr"), "", true);
  ASSERT_TRUE(o.Ok);
  EXPECT_EQ(o.BuildConfig, "Debug");  // the project's default
  EXPECT_EQ(o.Defines, "TRACE;DEBUG;XE2BASE");
  EXPECT_EQ(o.SearchPath, "$(BDS)\\lib\\win32extras;..\\shared");
  EXPECT_EQ(o.UnitAliases, "WinTypes=Windows;WinProcs=Windows");
  EXPECT_EQ(o.Namespaces, "Winapi;System.Win;Vcl;Vcl.Imaging;System;Xml;Data");
  EXPECT_EQ(o.DefaultNamespace, "Demo.XE2");
  EXPECT_NE(o.Switches.IndexOf("HINTS-"), -1);
  EXPECT_NE(o.Switches.IndexOf("Y2"), -1);
  EXPECT_EQ(o.Switches.IndexOf("YD"), -1);

  TOptions release = Load(CV::DXE2Win32, ProjectFixture("xe2/ProjXE2.dpr"), "Release");
  ASSERT_TRUE(release.Ok);
  EXPECT_EQ(release.BuildConfig, "Release");
  EXPECT_EQ(release.Defines, "SHIPPING");

  // The main file may be the .dproj itself, or a package beside it.
  TOptions viaDproj = Load(CV::D12OSXARM64, ProjectFixture("d12/App12.dproj"), "Debug");
  ASSERT_TRUE(viaDproj.Ok);
  EXPECT_EQ(viaDproj.Defines, "ARM_DEBUG;DEBUG;MAC_ARM;APP12");
}

TEST(ProjectOptionFiles, OlderDprojFormKeepsTheNameEmpty) {
  TOptions o = Load(CV::D2009Win, ProjectFixture("d2007/Legacy2007.dpr"));
  ASSERT_TRUE(o.Ok);
  EXPECT_EQ(o.BuildConfig, "");
  EXPECT_EQ(o.Defines, "DEBUG;LEGACY");
  EXPECT_EQ(o.SearchPath, "..\\common;$(BDS)\\lib\\extra");

  // A configuration named, as the IDE names one for every run, is the
  // group of that configuration, and comes back as it was given.
  const struct {
    const char* Config;
    const char* Defines;
    const char* SearchPath;
  } cases[] = {
      {"Debug", "DEBUG;LEGACY", "..\\common;$(BDS)\\lib\\extra"},
      {"Release", "RELEASE", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Config);
    TOptions named = Load(CV::D2007Win, ProjectFixture("d2007/Legacy2007.dpr"), c.Config);
    ASSERT_TRUE(named.Ok);
    EXPECT_EQ(named.BuildConfig, c.Config);
    EXPECT_EQ(named.Defines, c.Defines);
    EXPECT_EQ(named.SearchPath, c.SearchPath);
  }
}

TEST(ProjectOptionFiles, MissingOrBrokenFilesFail) {
  TempDir dir;
  WriteBytes(dir / "Broken.dproj", "<Project><PropertyGroup>");
  WriteBytes(dir / "Broken.dof", "[Compiler]\r\nA=1\r\n");
  struct Case {
    CV Compiler;
    std::string MainFile;
    bool Ok;
  };
  const Case cases[] = {
      {CV::D12Win32, dir / "Absent.dpr", false},
      {CV::BP7, ProjectFixture("d7/Legacy7.dpr"), false},  // BP7 has no options file
      {CV::D7, ProjectFixture("xe2/ProjXE2.dpr"), false},  // no .dof beside it
      {CV::D12Win32, dir / "Broken.dpr", false},
      {CV::D5, dir / "Broken.dpr", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.MainFile + " for " + CompilerDisplayName(c.Compiler));
    TOptions o;
    EXPECT_NO_THROW(o = Load(c.Compiler, c.MainFile));
    EXPECT_EQ(o.Ok, c.Ok);
    // The out texts are cleared on entry whatever follows.
    EXPECT_EQ(o.SearchPath, "");
    EXPECT_EQ(o.Namespaces, "");
    EXPECT_EQ(o.DefaultNamespace, "");
  }
}

TEST(ProjectOptionFiles, DprojExtensionInAnyCase) {
  TempDir dir;
  std::filesystem::copy_file(ProjectFixture("xe2/ProjXE2.dproj"), dir / "Upper.DPROJ");
  TOptions o = Load(CV::DXE2Win32, dir / "Upper.dpr", "Debug");
  ASSERT_TRUE(o.Ok);
  EXPECT_EQ(o.Defines, "TRACE;DEBUG;XE2BASE");

  EXPECT_TRUE(IsDprojFile("C:\\Proj\\App.dproj"));
  EXPECT_TRUE(IsDprojFile("C:\\Proj\\App.DProj"));
  EXPECT_TRUE(IsDprojFile("/src/App.DPROJ"));
  EXPECT_FALSE(IsDprojFile("C:\\Proj\\App.dpr"));
  EXPECT_FALSE(IsDprojFile("C:\\Proj\\App.dproj.local"));
  EXPECT_FALSE(IsDprojFile("dproj"));
}

TEST(ProjectMainSource, NamedBesideOrRelativeToTheProjectFile) {
  std::string main;
  GetProjectMainSource(ProjectFixture("d12/App12.dproj"), main);
  EXPECT_EQ(main, ProjectFixture("d12/App12.dpr"));
  EXPECT_TRUE(FileExists(main));

  // A main source in another folder, named relative to the project file,
  // is found from the project file's folder.
  GetProjectMainSource(ProjectFixture("relmain/build/Relative.dproj"), main);
  EXPECT_TRUE(FileExists(main)) << main;
  EXPECT_EQ(FindHostFile(main), ProjectFixture("relmain/src/Relative.dpr"));

  GetProjectMainSource(ProjectFixture("d2007/Legacy2007.dproj"), main);
  EXPECT_EQ(main, ProjectFixture("d2007/Legacy2007.dpr"));
}

TEST(ProjectMainSource, Lines) {
  TempDir dir;
  struct Case {
    const char* Name;
    const char* Text;
    std::string Result;
  };
  const std::string folder = dir.Path() + "/";
  const Case cases[] = {
      {"blanks before the element", "<Project>\n\t  <MainSource>Project1.dpr</MainSource>\n",
       folder + "Project1.dpr"},
      {"closing tag in other case", "<MainSource>P.dpk</mainsource>\n", folder + "P.dpk"},
      {"no closing tag", "<MainSource>Open.dpr\n", folder + "Open.dpr"},
      {"absolute path", "<MainSource>C:\\Src\\P.dpr</MainSource>\n", "C:\\Src\\P.dpr"},
      {"first line wins",
       "<x><MainSource>Not.dpr</MainSource></x>\n<MainSource>First.dpr</MainSource>\n"
       "<MainSource>Second.dpr</MainSource>\n",
       folder + "First.dpr"},
      {"element name in other case", "<mainsource>P.dpr</mainsource>\n", ""},
      {"none", "<Project/>\n", ""},
      {"empty element", "<MainSource></MainSource>\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(dir / "P.dproj", c.Text);
    std::string main = "stale";
    GetProjectMainSource(dir / "P.dproj", main);
    EXPECT_EQ(main, c.Result);
  }
  // Relative with folders: resolved against the project's folder.
  WriteBytes(dir / "P.dproj", "<MainSource>..\\src\\P.dpr</MainSource>\n");
  std::string main = "stale";
  EXPECT_THROW(GetProjectMainSource(dir / "missing.dproj", main), EFOpenError);
  GetProjectMainSource(dir / "P.dproj", main);
  EXPECT_EQ(main, CombinePath(dir.Path(), "..\\src\\P.dpr"));
}

// --- The corpus ------------------------------------------------------------

TEST(ProjectMainSourceCorpus, EveryProjectNamesAnExistingMainSource) {
  std::error_code ec;
  if (!std::filesystem::is_directory(testing::CorpusDir(), ec))
    GTEST_SKIP() << "corpus not found at " << testing::CorpusDir();
  int projects = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(testing::CorpusDir(), ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file() || !IsDprojFile(it->path().string())) continue;
    ++projects;
    std::string main;
    GetProjectMainSource(it->path().string(), main);
    EXPECT_TRUE(FileExists(main)) << it->path() << " -> " << main;
  }
  EXPECT_GT(projects, 100);
}

}  // namespace
}  // namespace korvane
