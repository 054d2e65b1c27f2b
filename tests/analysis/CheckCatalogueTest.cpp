// The check catalogue against the fixtures: every check of the engine's
// table fires on some fixture, except the checks the README names as not
// reported, and the README names no check that does fire. No run over a
// fixture skips an expression.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/AnalysisRunSupport.h"
#include "analysis/MarkedFindings.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/CheckTable.h"
#include "source/ProjectTestSupport.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

std::string LowerExtension(const fs::path& P) {
  std::string Ext = P.extension().string();
  std::transform(Ext.begin(), Ext.end(), Ext.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  return Ext;
}

// The files a run of the check fixtures starts from: each program or
// package, and each unit of a folder that has neither.
std::vector<fs::path> FixtureMains() {
  const fs::path Root = fs::path(KORVANE_FIXTURES_DIR) / "analysis";
  std::map<fs::path, std::vector<fs::path>> Mains, Units;
  for (const auto& Entry : fs::recursive_directory_iterator(Root)) {
    if (!Entry.is_regular_file()) continue;
    const std::string Ext = LowerExtension(Entry.path());
    const fs::path Folder = Entry.path().parent_path();
    if (Ext == ".dpr" || Ext == ".dpk") {
      Mains[Folder].push_back(Entry.path());
    } else if (Ext == ".pas") {
      Units[Folder].push_back(Entry.path());
    }
  }
  std::vector<fs::path> R;
  for (auto& [Folder, Files] : Mains) R.insert(R.end(), Files.begin(), Files.end());
  for (auto& [Folder, Files] : Units)
    if (!Mains.contains(Folder)) R.insert(R.end(), Files.begin(), Files.end());
  std::sort(R.begin(), R.end());
  return R;
}

// The check identifiers the README's "What it does not do" section names,
// a range written "`MEMO1` to `MEMO7`" standing for every number between.
std::set<std::string> ChecksTheReadmeNamesAsNotReported() {
  std::ifstream In(fs::path(KORVANE_FIXTURES_DIR) / ".." / ".." / "README.md");
  std::string Line, Section;
  bool Inside = false;
  while (std::getline(In, Line)) {
    if (Line.starts_with("## ")) Inside = Line == "## What it does not do";
    else if (Inside) Section += Line + " ";
  }
  std::set<std::string> R;
  const std::regex Id("`([A-Z]{4})([0-9]+)`( to `([A-Z]{4})([0-9]+)`)?");
  for (auto It = std::sregex_iterator(Section.begin(), Section.end(), Id);
       It != std::sregex_iterator(); ++It) {
    const std::smatch& M = *It;
    const int From = std::stoi(M[2]);
    const int To = M[3].matched && M[4] == M[1] ? std::stoi(M[5]) : From;
    for (int N = From; N <= To; ++N) R.insert(M[1].str() + std::to_string(N));
  }
  return R;
}

TEST(CheckCatalogueTest, EveryCheckFiresOnSomeFixtureUnlessTheReadmeSaysItIsNotReported) {
  IsolatedIde Ide;
  const fs::path Root = fs::path(KORVANE_FIXTURES_DIR);
  // The prefix checks judge parameters only under a chosen prefix.
  TRunArgs Args;
  lvx::SetOptionText(Args.Options.PrefixCONV24, "A");
  lvx::SetOptionText(Args.Options.PrefixCONV25, "A");
  lvx::SetOptionText(Args.Options.PrefixCONV26, "A");
  lvx::SetOptionText(Args.Options.PrefixCONV27, "A");

  std::map<std::string, std::string> FiredOn;
  const std::vector<fs::path> Mains = FixtureMains();
  ASSERT_FALSE(Mains.empty());
  for (const fs::path& Main : Mains) {
    TRunLines L;
    EXPECT_TRUE(NoExpressionSkipped(AnalyzeInProcess(Main.string(), L, Args))) << Main;
    ASSERT_EQ(AnalysisGlobals, nullptr) << Main;
    for (const std::string& Line : L.WithPrefix("@")) {
      const std::vector<std::string> P = ResultLineFields(Line);
      if (P.size() >= 7) FiredOn.emplace(P[3], fs::relative(Main, Root).string());
    }
  }

  const std::set<std::string> NotReported = ChecksTheReadmeNamesAsNotReported();
  std::ostringstream Catalogue;
  for (const TCheckInfo& C : CheckTable()) {
    const std::string Id(C.Id);
    const auto It = FiredOn.find(Id);
    Catalogue << Id << ": " << (It == FiredOn.end() ? "fires on no fixture" : It->second)
              << "\n";
    if (It == FiredOn.end())
      EXPECT_TRUE(NotReported.contains(Id))
          << Id << " fires on no fixture, and the README does not name it as not reported";
    else
      EXPECT_FALSE(NotReported.contains(Id))
          << Id << " fires on " << It->second << ", but the README names it as not reported";
  }
  std::cout << Catalogue.str();
}

}  // namespace
}  // namespace korvane::testing
