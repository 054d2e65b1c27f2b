// The report pass on several workers: the identifier lists are walked in
// ranges on the run's workers, and the lines they find are sent in list
// order, so that a run sends the same lines in the same order whatever the
// number of workers.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "analysis/AnalysisRunSupport.h"
#include "core/PlatformTestSupport.h"
#include "engine/core/ParallelLoop.h"

namespace korvane::testing {
namespace {

// A unit of many routines, each with parameters, locals that hide a
// global of their name, unused and set-but-unread locals, and local
// routines (reported once, on the routine that holds them, by the first
// of them in list order, before that one's own findings: a name with
// numerals), nested ones among them; and classes of many fields, methods
// and properties. Every list is long enough to be cut into many ranges,
// and a routine's local routines lie on both sides of where a cut of a
// fixed size would fall.
std::string ManyRoutinesUnit(int Routines) {
  std::string S =
      "unit ManyRoutines;\n"
      "\n"
      "interface\n"
      "\n"
      "type\n";
  for (int C = 0; C < Routines / 10; ++C) {
    const std::string N = std::to_string(C);
    S += "  TItem" + N + " = class\n"
         "  private\n"
         "    FCount: Integer;\n"
         "    FName: string;\n"
         "    FUnused: Integer;\n"
         "  protected\n"
         "    procedure Changed;\n"
         "  public\n"
         "    function Count: Integer;\n"
         "    property Name: string read FName write FName;\n"
         "  end;\n";
  }
  S += "\n";
  for (int R = 0; R < Routines; ++R)
    S += "procedure Routine" + std::to_string(R) + "(A, B: Integer; var C: Integer);\n";
  S +=
      "\n"
      "var\n"
      "  I: Integer;\n"
      "  Total: Integer;\n"
      "\n"
      "implementation\n"
      "\n";
  for (int C = 0; C < Routines / 10; ++C) {
    const std::string T = "TItem" + std::to_string(C);
    S += "procedure " + T + ".Changed;\nbegin\n  Inc(FCount);\nend;\n\n";
    S += "function " + T + ".Count: Integer;\nbegin\n  Changed;\n  Result := FCount;\nend;\n\n";
  }
  for (int R = 0; R < Routines; ++R) {
    S += "procedure Routine" + std::to_string(R) +
         "(A, B: Integer; var C: Integer);\n"
         "var\n"
         "  I, J, Unused: Integer;\n"
         "  Text: string;\n"
         "\n"
         "  function Step1: Integer;\n"
         "  begin\n"
         "    J := A;\n"
         "    Result := J;\n"
         "  end;\n"
         "\n"
         "  function Second: Integer;\n"
         "  var\n"
         "    K: Integer;\n"
         "\n"
         "    function Deepest: Integer;\n"
         "    begin\n"
         "      Result := K;\n"
         "    end;\n"
         "\n"
         "  begin\n"
         "    Result := Deepest + B;\n"
         "  end;\n"
         "\n"
         "  procedure Step3(X: Integer);\n"
         "  begin\n"
         "  end;\n"
         "\n"
         "begin\n"
         "  I := 0;\n"
         "  C := Step1;\n"
         "  Text := 'x';\n"
         "  if Second > I then\n"
         "    C := J;\n"
         "  Step3(C);\n"
         "  Total := Total + C;\n"
         "end;\n"
         "\n";
  }
  S += "end.\n";
  return S;
}

// The finding lines and the end line of a run.
std::vector<std::string> FindingsAndEnd(const TRunLines& L) {
  std::vector<std::string> R;
  for (const std::string& Line : L.Lines)
    if (Line.starts_with('@') || Line.starts_with('#')) R.push_back(Line);
  return R;
}

class ReportPassWorkersTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetDefaultParallelWorkers(0);
    EXPECT_EQ(AnalysisGlobals, nullptr);
  }
  TempDir FDir;
};

TEST_F(ReportPassWorkersTest, TheLinesAndTheirOrderAreTheSameForAnyNumberOfWorkers) {
  constexpr int kRoutines = 160;
  const std::string Unit = FDir / "ManyRoutines.pas";
  std::ofstream(Unit, std::ios::binary) << ManyRoutinesUnit(kRoutines);

  SetDefaultParallelWorkers(1);
  TRunLines One;
  AnalyzeInProcess(Unit, One);
  const std::vector<std::string> Expected = FindingsAndEnd(One);
  ASSERT_EQ(One.Last(), One.CompletedEndLine());
  // Each routine that holds local routines is reported once, however many
  // it holds and on whichever worker they are walked.
  int Outer = 0;
  for (const std::string& Line : Expected)
    if (Line.find(";OPTI7;") != std::string::npos) ++Outer;
  EXPECT_EQ(Outer, kRoutines + kRoutines);  // RoutineN and its Second

  for (const int Workers : {2, 3, 8}) {
    SCOPED_TRACE(Workers);
    SetDefaultParallelWorkers(Workers);
    // Several runs, so that the workers meet in other orders.
    for (int Run = 0; Run < 3; ++Run) {
      TRunLines Many;
      AnalyzeInProcess(Unit, Many);
      EXPECT_EQ(FindingsAndEnd(Many), Expected);
    }
  }
}

// Units read ahead on a helper thread while others are parsed give the
// lines that reading each unit in its turn gives: a project of units that
// share an include file, test and redefine its symbols, ask Declared(), and
// use each other in both parts.
TEST_F(ReportPassWorkersTest, UnitsReadAheadGiveTheLinesOfUnitsReadInTurn) {
  constexpr int kUnits = 6;
  std::string Uses;
  for (int u = 0; u < kUnits; ++u) Uses += (u ? ", U" : "U") + std::to_string(u);
  std::ofstream(FDir / "Shared.inc", std::ios::binary)
      << "{$DEFINE SHARED}\n{$IFDEF SHARED}{$DEFINE SHARED}{$ENDIF}\n";
  std::ofstream(FDir / "Many.dpr", std::ios::binary)
      << "program Many;\nuses " << Uses << ";\nbegin\nend.\n";
  for (int u = 0; u < kUnits; ++u) {
    std::string Text = ManyRoutinesUnit(12);
    const std::string Name = "U" + std::to_string(u);
    Text.replace(Text.find("ManyRoutines"), 12, Name);
    std::string Head = "interface\n{$I Shared.inc}\n{$IF Declared(TObject)}{$DEFINE HAS_OBJECT}{$IFEND}\n";
    if (u + 1 < kUnits) Head += "uses U" + std::to_string(u + 1) + ";\n";
    Text.replace(Text.find("interface\n"), 10, Head);
    if (u > 0) Text.replace(Text.find("implementation\n"), 15, "implementation\nuses U0;\n");
    std::ofstream(FDir / (Name + ".pas"), std::ios::binary) << Text;
  }
  const auto LinesOf = [&](int Workers) {
    SetDefaultParallelWorkers(Workers);
    TRunLines L;
    AnalyzeInProcess(FDir / "Many.dpr", L);
    EXPECT_EQ(L.Last(), L.CompletedEndLine());
    // Without the progress of the workers' expression pass and the timing.
    std::vector<std::string> Kept;
    for (const std::string& Line : L.Lines)
      if (!Line.starts_with("===") && !Line.starts_with("Processing ")) Kept.push_back(Line);
    return Kept;
  };
  const std::vector<std::string> InTurn = LinesOf(1);
  ASSERT_GT(InTurn.size(), 50u);
  for (int Run = 0; Run < 5; ++Run) EXPECT_EQ(LinesOf(4), InTurn) << Run;
}

// A host whose callback fails at a finding line: the lines it got, and the
// failure's own lines after them, are those of one worker, whatever number
// of workers walked the lists and however far they had got.
TEST_F(ReportPassWorkersTest, AHostFailingAtAFindingGetsTheLinesOneWorkerWouldHaveSent) {
  const std::string Unit = FDir / "ManyRoutines.pas";
  std::ofstream(Unit, std::ios::binary) << ManyRoutinesUnit(160);
  const auto Run = [&](int Workers, int FailAt) {
    SetDefaultParallelWorkers(Workers);
    TRunLines L;
    int Findings = 0;
    L.OnLine = [&](const std::string& Line) {
      if (Line.starts_with('@') && ++Findings == FailAt) throw EKorvaneError("host gave up");
    };
    AnalyzeInProcess(Unit, L);
    return FindingsAndEnd(L);
  };
  SetDefaultParallelWorkers(1);
  TRunLines All;
  AnalyzeInProcess(Unit, All);
  const int Total = static_cast<int>(FindingsAndEnd(All).size()) - 1;
  ASSERT_GT(Total, 100);
  for (const int FailAt : {1, 40, Total / 2, Total}) {
    SCOPED_TRACE(FailAt);
    const std::vector<std::string> One = Run(1, FailAt);
    ASSERT_EQ(One.back(), "#");
    ASSERT_EQ(static_cast<int>(One.size()), FailAt + 1);
    for (const int Workers : {3, 8}) EXPECT_EQ(Run(Workers, FailAt), One) << Workers;
  }
}

}  // namespace
}  // namespace korvane::testing
