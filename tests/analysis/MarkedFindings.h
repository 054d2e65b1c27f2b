#pragma once
// Check fixtures with their expected findings written on their lines.
//
// A fixture is a folder of small Delphi files. A comment on a line names the
// findings that line must get, for example
//
//   Spare: Integer;  { expect REDU1 REDU24 }
//   X := Y;          // expect WARN7
//
// (a check named twice is expected twice: two variables declared on one
// line). ExpectMarkedFindings analyses the fixture's main file with every
// check selected and compares the findings of the checks in question with
// the marks of every file of the folder: a missing finding and an
// unexpected one both fail. Findings of other checks are not looked at, so
// a fixture speaks only for the checks it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/AnalysisRunSupport.h"
#include "engine/analysis/AnalysisGlobals.h"

namespace korvane::testing {

// One finding, as a fixture marks it: the file's name (without folder), the
// line shown to the user, the check identifier.
struct TMarkedFinding {
  std::string File;
  int Line = 0;
  std::string Check;

  friend bool operator<(const TMarkedFinding& A, const TMarkedFinding& B) {
    if (A.File != B.File) return A.File < B.File;
    if (A.Line != B.Line) return A.Line < B.Line;
    return A.Check < B.Check;
  }
  friend bool operator==(const TMarkedFinding& A, const TMarkedFinding& B) = default;
};

inline std::string ToString(const TMarkedFinding& F) {
  return F.Check + " " + F.File + "(" + std::to_string(F.Line) + ")";
}

// The check identifiers a line's "expect" comment names.
inline std::vector<std::string> ChecksMarkedOn(std::string_view Line) {
  std::vector<std::string> R;
  for (std::size_t P = Line.find("expect "); P != std::string_view::npos;
       P = Line.find("expect ", P + 1)) {
    // Only as the first word of a comment: "{ expect", "(* expect", "// expect".
    std::string_view Before = Line.substr(0, P);
    while (!Before.empty() && Before.back() == ' ') Before.remove_suffix(1);
    if (!Before.ends_with('{') && !Before.ends_with("//") && !Before.ends_with("(*")) continue;
    std::size_t I = P + 7;
    while (I < Line.size()) {
      while (I < Line.size() && (Line[I] == ' ' || Line[I] == ',')) ++I;
      std::size_t E = I;
      while (E < Line.size() && std::isalnum(static_cast<unsigned char>(Line[E]))) ++E;
      if (E == I) break;
      R.emplace_back(Line.substr(I, E - I));
      I = E;
    }
  }
  return R;
}

// Every mark of the Delphi files below Folder.
inline std::vector<TMarkedFinding> MarkedFindingsIn(const std::string& Folder) {
  std::vector<TMarkedFinding> R;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder)) {
    if (!Entry.is_regular_file()) continue;
    std::string Ext = Entry.path().extension().string();
    std::transform(Ext.begin(), Ext.end(), Ext.begin(),
                   [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    if (Ext != ".pas" && Ext != ".dpr" && Ext != ".dpk" && Ext != ".inc" && Ext != ".dfm")
      continue;
    std::ifstream In(Entry.path());
    std::string Text;
    for (int Line = 1; std::getline(In, Text); ++Line)
      for (std::string& Check : ChecksMarkedOn(Text))
        R.push_back({Entry.path().filename().string(), Line, std::move(Check)});
  }
  std::sort(R.begin(), R.end());
  return R;
}

// The findings of a run's result lines ("@kind;element;file;check;title;
// line;help") whose check is one of Checks.
inline std::vector<TMarkedFinding> FindingsOfChecks(const TRunLines& L,
                                                    const std::vector<std::string>& Checks) {
  std::vector<TMarkedFinding> R;
  for (const std::string& Line : L.WithPrefix("@")) {
    const std::vector<std::string> P = ResultLineFields(Line);
    if (P.size() < 7) continue;
    const std::string& Check = P[3];
    if (std::find(Checks.begin(), Checks.end(), Check) == Checks.end()) continue;
    R.push_back({std::filesystem::path(P[2]).filename().string(), std::stoi(P[P.size() - 2]),
                 Check});
  }
  std::sort(R.begin(), R.end());
  return R;
}

// The run ended with its count of findings and sent no error line.
inline ::testing::AssertionResult RunCompleted(const TRunLines& L) {
  if (!L.Last().starts_with("#") || L.Last() == "#")
    return ::testing::AssertionFailure() << "the run did not complete: " << L.Last();
  for (const std::string& Line : L.WithPrefix("@0;"))
    return ::testing::AssertionFailure() << "error line: " << Line;
  return ::testing::AssertionSuccess();
}

// No expression of the run was skipped: on a fixture every evaluation and
// every expression check runs to its end.
inline ::testing::AssertionResult NoExpressionSkipped(std::int32_t Skipped) {
  if (Skipped == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Skipped << " expression(s) skipped";
}

// Analyses Main (a file of the fixture folder) and compares the findings of
// Checks with the folder's marks of those checks. No expression may be
// skipped.
inline ::testing::AssertionResult ExpectMarkedFindings(const std::string& Main,
                                                       const std::vector<std::string>& Checks,
                                                       const TRunArgs& Args = {}) {
  TRunLines L;
  const std::int32_t Skipped = AnalyzeInProcess(Main, L, Args);
  if (::testing::AssertionResult Done = RunCompleted(L); !Done) return Done;
  if (::testing::AssertionResult None = NoExpressionSkipped(Skipped); !None) return None;

  std::vector<TMarkedFinding> Expected;
  for (TMarkedFinding& F : MarkedFindingsIn(std::filesystem::path(Main).parent_path().string()))
    if (std::find(Checks.begin(), Checks.end(), F.Check) != Checks.end())
      Expected.push_back(std::move(F));
  const std::vector<TMarkedFinding> Found = FindingsOfChecks(L, Checks);

  std::vector<TMarkedFinding> Missing, Unexpected;
  std::set_difference(Expected.begin(), Expected.end(), Found.begin(), Found.end(),
                      std::back_inserter(Missing));
  std::set_difference(Found.begin(), Found.end(), Expected.begin(), Expected.end(),
                      std::back_inserter(Unexpected));
  if (Missing.empty() && Unexpected.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult R = ::testing::AssertionFailure();
  for (const TMarkedFinding& F : Missing) R << "\n  missing:    " << ToString(F);
  for (const TMarkedFinding& F : Unexpected) R << "\n  unexpected: " << ToString(F);
  return R;
}

// The finding lines of Checks in the order the run sent them, each file
// reduced to its name.
inline std::vector<std::string> FindingLinesOfChecks(const TRunLines& L,
                                                     const std::vector<std::string>& Checks) {
  std::vector<std::string> R;
  for (const std::string& Line : L.WithPrefix("@")) {
    std::vector<std::string> P = ResultLineFields(Line);
    if (P.size() < 7 || std::find(Checks.begin(), Checks.end(), P[3]) == Checks.end()) continue;
    P[2] = std::filesystem::path(P[2]).filename().string();
    std::string Text = "@";
    for (std::size_t i = 0; i < P.size(); ++i) Text += (i ? ";" : "") + P[i];
    R.push_back(std::move(Text));
  }
  return R;
}

// Analyses Main with every check selected and compares the finding lines
// of Checks, in order, with Expected. No expression may be skipped.
inline ::testing::AssertionResult ExpectFindingLines(const std::string& Main,
                                                     const std::vector<std::string>& Checks,
                                                     const std::vector<std::string>& Expected,
                                                     const TRunArgs& Args = {}) {
  TRunLines L;
  const std::int32_t Skipped = AnalyzeInProcess(Main, L, Args);
  if (::testing::AssertionResult Done = RunCompleted(L); !Done) return Done;
  if (::testing::AssertionResult None = NoExpressionSkipped(Skipped); !None) return None;
  const std::vector<std::string> Found = FindingLinesOfChecks(L, Checks);
  if (Found == Expected) return ::testing::AssertionSuccess();
  ::testing::AssertionResult R = ::testing::AssertionFailure();
  R << "\n  expected:";
  for (const std::string& Line : Expected) R << "\n    " << Line;
  R << "\n  found:";
  for (const std::string& Line : Found) R << "\n    " << Line;
  return R;
}

// A file of a check fixture: <fixtures>/analysis/<Area>/<Folder>/<File>.
inline std::string CheckFixture(std::string_view Area, std::string_view Folder,
                                std::string_view File) {
  std::string Path(KORVANE_FIXTURES_DIR);
  for (std::string_view Part : {std::string_view("analysis"), Area, Folder, File})
    (Path += '/') += Part;
  return Path;
}

// One row of a table of check fixtures: a folder of the area, its main file
// and the checks whose marks it is compared with.
struct TMarkedCase {
  const char* Folder;
  const char* Main;
  std::vector<std::string> Checks;
};

// ExpectMarkedFindings on every row, each failure naming its folder.
template <std::size_t N>
void ExpectMarkedCases(std::string_view Area, const TMarkedCase (&Cases)[N],
                       const TRunArgs& Args = {}) {
  for (const TMarkedCase& C : Cases)
    EXPECT_TRUE(ExpectMarkedFindings(CheckFixture(Area, C.Folder, C.Main), C.Checks, Args))
        << C.Folder;
}

// A test of check runs: none may leave the run's state behind.
class TCheckRunTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(AnalysisGlobals, nullptr); }
};

}  // namespace korvane::testing
