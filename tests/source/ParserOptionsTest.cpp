#include "engine/source/ParserOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

std::vector<std::string> Lines(const TStringList& List) {
  std::vector<std::string> v;
  for (std::int32_t i = 0; i < List.GetCount(); ++i) v.push_back(List.Get(i));
  return v;
}

const std::vector<std::string> kDefaultSwitchesSorted = {
    "A+", "B-", "C+", "D+", "E-", "F-", "G+", "H+", "HINTS ON", "I+",
    "J-", "K+", "L+", "M-", "N+", "O+", "P+", "Q-", "R-", "S+",
    "SCOPEDENUMS OFF", "T-", "U-", "V+", "W-", "WARNINGS ON", "X+", "YD", "Z-"};

TEST(ParserOptions, DefaultsAfterInit) {
  TParserOptions o;
  InitParserOptions(o);
  ASSERT_TRUE(o.GlobSwitches);
  EXPECT_TRUE(o.GlobSwitches->GetSorted());
  EXPECT_EQ(o.GlobSwitches->GetDuplicates(), TDuplicates::dupIgnore);
  SetDefaultParserOptions(o, true);

  EXPECT_EQ(o.ExcludedReportDirs, "$(BDS)<+>");
  EXPECT_EQ(o.Namespaces, "");
  EXPECT_TRUE(o.ProjSettingsMode);
  EXPECT_EQ(o.MainSourcePath, "");
  EXPECT_EQ(o.SearchDirs, "");
  EXPECT_EQ(o.ExcludedSearchDirs, "");
  EXPECT_EQ(o.ExcludedFiles, "System.pas");
  EXPECT_TRUE(o.AppendDelphiBrowsingPath);
  EXPECT_TRUE(o.AppendDelphiLibPath);
  EXPECT_EQ(o.Compiler, TCompilerVersion::D12Win64);
  EXPECT_EQ(o.BuildConfig, "");
  EXPECT_EQ(o.FilesParsedMode, TSourceDfmMode::fpFormAndCode);
  EXPECT_EQ(o.GlobUnitAliases,
            "WinTypes=Windows;WinProcs=Windows;DbiTypes=BDE;DbiProcs=BDE;DbiErrs=BDE");
  EXPECT_EQ(o.GlobDefines, "");
  EXPECT_EQ(o.IFExpressions, "");
  EXPECT_FALSE(o.AllowMultiByte);
  EXPECT_TRUE(o.BreakOnMissingInc);
  EXPECT_EQ(o.DefaultNamespace, "");
  EXPECT_EQ(o.FilesParsed, TFilesParsed::fpAllFiles);
  EXPECT_FALSE(o.CompleteParsing);

  // The 29 default switches, kept sorted; a repeated entry is ignored.
  EXPECT_EQ(Lines(o.GlobSwitches->GetSL()), kDefaultSwitchesSorted);
  o.GlobSwitches->Add("A+");
  EXPECT_EQ(o.GlobSwitches->GetCount(), 29);
}

TEST(ParserOptions, DefaultsOverwriteEveryField) {
  TParserOptions o;
  InitParserOptions(o);
  o.ExcludedReportDirs = "x";
  o.Namespaces = "Vcl";
  o.ProjSettingsMode = false;
  o.SearchDirs = "C:\\lib";
  o.ExcludedSearchDirs = "C:\\old";
  o.ExcludedFiles = "";
  o.AppendDelphiBrowsingPath = o.AppendDelphiLibPath = false;
  o.Compiler = TCompilerVersion::D7;
  o.BuildConfig = "Release";
  o.FilesParsedMode = TSourceDfmMode::fpOnlyCode;
  o.GlobUnitAliases = "";
  o.GlobDefines = "X";
  o.IFExpressions = "Y";
  o.AllowMultiByte = true;
  o.BreakOnMissingInc = false;
  o.DefaultNamespace = "NS";
  o.FilesParsed = TFilesParsed::fpOnlyMainFile;
  o.CompleteParsing = true;
  o.MainSourcePath = "C:\\Proj\\P.dpr";
  SetDefaultParserOptions(o, false);

  EXPECT_EQ(o.MainSourcePath, "C:\\Proj\\P.dpr");  // kept: ClearMainSource is false
  EXPECT_EQ(o.ExcludedReportDirs, "$(BDS)<+>");
  EXPECT_EQ(o.Namespaces, "");
  EXPECT_TRUE(o.ProjSettingsMode);
  EXPECT_EQ(o.SearchDirs, "");
  EXPECT_EQ(o.ExcludedSearchDirs, "");
  EXPECT_EQ(o.ExcludedFiles, "System.pas");
  EXPECT_TRUE(o.AppendDelphiBrowsingPath && o.AppendDelphiLibPath);
  EXPECT_EQ(o.Compiler, TCompilerVersion::D12Win64);
  EXPECT_EQ(o.BuildConfig, "");
  EXPECT_EQ(o.FilesParsedMode, TSourceDfmMode::fpFormAndCode);
  EXPECT_EQ(o.GlobDefines, "");
  EXPECT_EQ(o.IFExpressions, "");
  EXPECT_FALSE(o.AllowMultiByte);
  EXPECT_TRUE(o.BreakOnMissingInc);
  EXPECT_EQ(o.DefaultNamespace, "");
  EXPECT_EQ(o.FilesParsed, TFilesParsed::fpAllFiles);
  EXPECT_FALSE(o.CompleteParsing);

  SetDefaultParserOptions(o, true);
  EXPECT_EQ(o.MainSourcePath, "");
}

TEST(ParserOptions, SetDefaultSwitchesReplacesEntries) {
  TStringList list;  // unsorted: the entries keep the order they are added in
  list.Add("Q+");
  list.Add("EXTRA ON");
  SetDefaultSwitches(list);
  ASSERT_EQ(list.GetCount(), 29);
  EXPECT_EQ(list.IndexOf("EXTRA ON"), -1);
  EXPECT_EQ(list.IndexOf("Q+"), -1);
  EXPECT_EQ(list.Get(0), "A+");
  EXPECT_EQ(list.Get(8), "HINTS ON");
  EXPECT_EQ(list.Get(20), "SCOPEDENUMS OFF");
  EXPECT_EQ(list.Get(28), "Z-");
}

TEST(ParserOptions, DefaultsWithoutInitCreateTheSwitchList) {
  TParserOptions o;
  SetDefaultParserOptions(o, true);
  ASSERT_TRUE(o.GlobSwitches);
  EXPECT_TRUE(o.GlobSwitches->GetSorted());
  EXPECT_EQ(o.GlobSwitches->GetCount(), 29);
}

}  // namespace
}  // namespace korvane
