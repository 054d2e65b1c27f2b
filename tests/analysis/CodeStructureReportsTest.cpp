// The report steps over the code structures (tests/fixtures/analysis/
// structreports): each check fires where its fixture marks it, with its
// title, and stays quiet on the fixture's twin; the steps come in their
// order; a family switched off takes only its own findings; the lists
// that no parse event fills yet report what they hold.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/MarkedFindings.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/parser/CodeStructures.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/IdList.h"
#include "source/ExpandedLines.h"

namespace korvane::testing {
namespace {

std::string Fixture(std::string_view Rel) {
  return std::string(KORVANE_FIXTURES_DIR) + "/analysis/structreports/" + std::string(Rel);
}

// The 1-based number of the first line of File that contains Text.
int LineOf(const std::string& File, std::string_view Text) {
  std::ifstream In(File);
  std::string L;
  for (int N = 1; std::getline(In, L); ++N)
    if (L.find(Text) != std::string::npos) return N;
  ADD_FAILURE() << "no line with " << Text << " in " << File;
  return 0;
}

// The lines of a run's findings of the checks Checks, in the order sent,
// as "check;title;line;help".
std::vector<std::string> SentOf(const TRunLines& L, const std::vector<std::string>& Checks) {
  std::vector<std::string> R;
  for (const std::string& Line : L.WithPrefix("@")) {
    const std::vector<std::string> F = ResultLineFields(Line);
    if (F.size() < 7 || std::find(Checks.begin(), Checks.end(), F[3]) == Checks.end()) continue;
    R.push_back(F[3] + ";" + F[4] + ";" + F[5] + ";" + F[6]);
  }
  return R;
}

// A finding line of a fixture as the host gets it: the check, the title,
// the text that marks the line, the help number.
struct TSent {
  const char* Check;
  std::string Title;
  const char* LineText;
  int Help;
};

struct TCase {
  // The folder holds fires/ (the marked fixture) and quiet/ (its twin).
  const char* Folder;
  const char* Main;
  std::vector<std::string> Checks;
  // Lines of the firing fixture, each with its exact title.
  std::vector<TSent> Sent;
  // The file of the lines in Sent, when it is not Main.
  const char* SentFile = nullptr;
};

const TCase kCases[] = {
    // A GUID of three interfaces (once in lower case) is reported at each,
    // and so is one given through a constant; the constant of an
    // interface's identifier and a dispinterface of a dual interface
    // repeat the GUID on purpose.
    {"guids", "Guids.dpr", {"STWA11"},
     {{"STWA11", "{6F1C2A10-0000-4000-8000-00000000000A}", "{6f1c2a10", 2701},
      {"STWA11", "{6F1C2A10-0000-4000-8000-00000000000C}", "[SID_IOwn]", 2701}}},
    // Each part by its own tokens: written on one line or on several,
    // within begin and end or not; a literal's letter case counts.
    {"branches", "Branches.dpr", {"STWA12"},
     {{"STWA12", "Equal if-then and if-else statements", "if A > 0 then B := 1 else B := 1", 2702}}},
    // A plain read after the loop is WARN40; a pass to a routine not known
    // is WARN41 unless a plain read follows it.
    {"loops", "Loops.dpr", {"STWA7", "WARN40", "WARN41", "WARN42"},
     {{"STWA7", "I has possible bad condition", "to L.Count do", 2682},
      {"WARN40", "I Local for-loop variables read after loop", "expect WARN40", 1900},
      {"WARN41", "I Local for-loop variables possibly read after loop", "expect WARN41", 1900},
      {"WARN42", "I For-loop variables not used in loop", "expect WARN42", 1920}}},
    {"exits", "Exits.dpr", {"WARN20", "WARN21"},
     {{"WARN20", "Dangerous Exit-statements", "Exit;", 1700},
      {"WARN21", "Dangerous Raise", "raise", 1710}}},
    // Two case statements with one empty label each give two WARN28.
    {"empty", "Empty.dpr",
     {"WARN27", "WARN28", "WARN29", "WARN30", "WARN31", "WARN32", "WARN33", "WARN34", "WARN35"},
     {{"WARN27", "Empty begin/end-blocks", "expect WARN27", 1770},
      {"WARN28", "Empty case labels", "cRed: ;", 1780},
      {"WARN29", "Short-circuited for-statements", "expect WARN29", 1790},
      {"WARN30", "Short-circuited if/case-statements", "expect WARN30", 1800},
      {"WARN31", "Short-circuited on-statements", "expect WARN31", 1810},
      {"WARN32", "Short-circuited repeat-statements", "expect WARN32", 1820},
      {"WARN33", "Short-circuited while-statements", "expect WARN33", 1830},
      {"WARN34", "Empty except-block", "expect WARN34", 1840},
      {"WARN35", "Empty finally-block", "expect WARN35", 1850}}},
    // The compiler refuses forward in an interface; the parse goes on.
    {"forward", "Forward.dpr", {"WARN36", "WARN37"},
     {{"WARN36", "Forward directive in interface", "procedure Finish; forward;", 1860},
      {"WARN37", "Empty subprogram parameter list", "procedure Bare();", 1870}},
     "Later.pas"},
    {"with", "With.dpr", {"WARN38", "CONV13", "CONV29"},
     {{"WARN38", "X Ambiguous references in with-blocks", "X := 1;", 1880},
      {"CONV13", "Multiple with-variables", "with P, Q do", 2430},
      {"CONV29", "With statements", "with P do", 2431}}},
    // Exception classes compare without regard to case.
    {"handlers", "Handlers.dpr", {"WARN48"},
     {{"WARN48", "Duplicate class types in except-block", "eabort", 1980}}},
    // One line per missing member, named in the title; a range covers
    // its members.
    {"cases", "Cases.dpr", {"WARN57"},
     {{"WARN57", "Enumerated constant missing in case structure (cGreen)", "expect WARN57 WARN57",
       2668},
      {"WARN57", "Enumerated constant missing in case structure (cBlue)", "expect WARN57 WARN57",
       2668}}},
    {"boolcompare", "BoolCompare.dpr", {"REDU15"},
     {{"REDU15", "Unneeded boolean comparisons", "Flag = True", 2180}}},
};

TEST(CodeStructureReports, EachCheckFiresOnItsFixtureAndNotOnItsTwin) {
  for (const TCase& C : kCases) {
    SCOPED_TRACE(C.Folder);
    const std::string Folder = std::string(C.Folder);
    const std::string Fires = Fixture(Folder + "/fires/" + C.Main);
    const std::string Quiet = Fixture(Folder + "/quiet/" + C.Main);
    // Every check of the row is marked on its fixture, none on the twin.
    const std::vector<TMarkedFinding> Marks = MarkedFindingsIn(Fixture(Folder + "/fires"));
    for (const std::string& Check : C.Checks)
      EXPECT_TRUE(std::any_of(Marks.begin(), Marks.end(),
                              [&](const TMarkedFinding& M) { return M.Check == Check; }))
          << Check;
    EXPECT_TRUE(MarkedFindingsIn(Fixture(Folder + "/quiet")).empty());

    EXPECT_TRUE(ExpectMarkedFindings(Fires, C.Checks));
    EXPECT_TRUE(ExpectMarkedFindings(Quiet, C.Checks));

    // The titles and help numbers as sent.
    TRunLines L;
    AnalyzeInProcess(Fires, L);
    const std::vector<std::string> Sent = SentOf(L, C.Checks);
    const std::string SentFile = Fixture(Folder + "/fires/" + (C.SentFile ? C.SentFile : C.Main));
    for (const TSent& S : C.Sent)
      EXPECT_THAT(Sent, ::testing::Contains(std::string(S.Check) + ";" + S.Title + ";" +
                                            std::to_string(LineOf(SentFile, S.LineText)) + ";" +
                                            std::to_string(S.Help)));
  }
}

TEST(CodeStructureReports, QuickAnalysisAsksWarn40OnlyOfLoopVariablesNotPassedToUnknownRoutines) {
  // PassedThenRead's loop variable is also passed to a routine not known:
  // under the unknown-argument rule a quick analysis does not ask WARN40
  // of it. WARN41 has no rule.
  const std::string File = Fixture("loops/fires/Loops.dpr");
  TRunArgs Args;
  Args.Quick = true;
  TRunLines L;
  AnalyzeInProcess(File, L, Args);
  EXPECT_THAT(FindingsOfChecks(L, {"WARN40", "WARN41"}),
              ::testing::ElementsAre(
                  TMarkedFinding{"Loops.dpr", LineOf(File, "expect WARN40"), "WARN40"},
                  TMarkedFinding{"Loops.dpr", LineOf(File, "expect WARN41"), "WARN41"}));
}

// The checks of the order fixture in the order the report pass sends
// them: the alerts, the duplicate lines, the exception handlers and case
// coverage, the boolean comparisons, the with statements; then the
// remarks of the expression analysis.
const std::vector<std::string> kOrderChecks = {"STWA12", "WARN27", "WARN47", "WARN48", "WARN57",
                                               "REDU15", "CONV13", "CONV29", "REDU19", "REDU22",
                                               "WARN60"};

std::vector<std::string> ChecksSent(const TRunLines& L) {
  std::vector<std::string> R;
  for (const std::string& Line : L.WithPrefix("@")) {
    const std::vector<std::string> F = ResultLineFields(Line);
    if (F.size() >= 7) R.push_back(F[3]);
  }
  return R;
}

TEST(CodeStructureReports, StepsComeInTheirOrder) {
  TRunLines L;
  AnalyzeInProcess(Fixture("order/Order.dpr"), L);
  std::vector<std::string> Sent;
  for (const std::string& Check : ChecksSent(L))
    if (std::find(kOrderChecks.begin(), kOrderChecks.end(), Check) != kOrderChecks.end())
      Sent.push_back(Check);
  // The case statement misses two members.
  EXPECT_EQ(Sent, (std::vector<std::string>{"STWA12", "WARN27", "WARN47", "WARN48", "WARN57",
                                            "WARN57", "REDU15", "CONV13", "CONV29", "REDU19",
                                            "REDU22", "WARN60"}));
  // The identifier findings come before all of them.
  const std::vector<std::string> All = ChecksSent(L);
  ASSERT_FALSE(All.empty());
  EXPECT_EQ(All.front(), "REDU1");
}

TEST(CodeStructureReports, AFamilySwitchedOffTakesOnlyItsOwnFindings) {
  const std::string File = Fixture("order/Order.dpr");
  TRunLines Whole;
  AnalyzeInProcess(File, Whole);
  const std::vector<std::string> All = Whole.WithPrefix("@");
  ASSERT_EQ(SentOf(Whole, kOrderChecks).size(), 12u);

  auto Family = [](const std::string& Line) { return ResultLineFields(Line)[3]; };
  struct TSwitchCase {
    const char* Name;
    std::uint8_t lvx::TLvxAnalyzerOptions::*Switch;
    // The findings the switch takes.
    bool (*Takes)(const std::string& Check);
  };
  const TSwitchCase Cases[] = {
      // The alerts and REDU22, which alerts switch on.
      {"alerts off", &lvx::TLvxAnalyzerOptions::AlertsEnabled,
       [](const std::string& C) {
         return C.starts_with("STWA") || C.starts_with("WARN") || C.starts_with("MEMO") ||
                C.starts_with("COWA") || C == "REDU22";
       }},
      // The reductions but REDU22.
      {"reductions off", &lvx::TLvxAnalyzerOptions::ReductionsEnabled,
       [](const std::string& C) { return C.starts_with("REDU") && C != "REDU22"; }},
      {"conventions off", &lvx::TLvxAnalyzerOptions::ConventionsEnabled,
       [](const std::string& C) { return C.starts_with("CONV"); }},
  };
  for (const TSwitchCase& C : Cases) {
    TRunArgs Args;
    Args.Options.*(C.Switch) = 0;
    TRunLines L;
    AnalyzeInProcess(File, L, Args);
    std::vector<std::string> Expected;
    for (const std::string& Line : All)
      if (!C.Takes(Family(Line))) Expected.push_back(Line);
    EXPECT_EQ(L.WithPrefix("@"), Expected) << C.Name;
  }
  // Both switches that the remarks need off: nothing of them is sent.
  TRunArgs Args;
  Args.Options.AlertsEnabled = Args.Options.ReductionsEnabled = 0;
  TRunLines L;
  AnalyzeInProcess(File, L, Args);
  EXPECT_TRUE(SentOf(L, {"REDU19", "REDU22", "WARN60"}).empty());
}

TEST(CodeStructureReports, UnselectedChecksAreNotSent) {
  // Bit n - 1 of a family's mask selects its check n.
  const std::string File = Fixture("order/Order.dpr");
  TRunArgs Args;
  Args.Options.SWarnReportSections &= ~(1ll << 11);
  Args.Options.WarnReportSections &= ~((1ll << 26) | (1ll << 56));
  Args.Options.ReduReportSections &= ~(1ll << 14);
  Args.Options.ConvReportSections &= ~(1ll << 28);
  TRunLines L;
  AnalyzeInProcess(File, L, Args);
  std::vector<std::string> Sent;
  for (const std::string& S : SentOf(L, kOrderChecks)) Sent.push_back(S.substr(0, S.find(';')));
  EXPECT_EQ(Sent, (std::vector<std::string>{"WARN47", "WARN48", "CONV13", "REDU19", "REDU22",
                                            "WARN60"}));
}

// The first element of List named Name.
TAbsElement* Named(const TIdList& List, std::string_view Name) {
  for (std::int32_t I = 0; I < List.NumItems(); ++I)
    if (TAbsElement* E = List.GetItem(I); E != nullptr && E->Name() == Name) return E;
  ADD_FAILURE() << Name;
  return nullptr;
}

TEST(CodeStructureReports, ListsNoParseEventFillsYetReportWhatTheyHold) {
  // The ambiguous unit references, the doubtful creations and the
  // creations of abstract classes are put in by hand once parsing is
  // done; each of the parallel lists gets one location more than its
  // partners, which is not walked, and so does the ambiguous with list.
  const std::string File = Fixture("injected/Injected.dpr");
  const int Here = LineOf(File, "// here");
  const int There = LineOf(File, "// and here");
  auto Run = [&](bool Quick) {
    TDelphiProjectAnalyzer Analyzer;
    TRunLines L;
    L.OnLine = [&](const std::string& Line) {
      if (!Line.starts_with("===")) return;
      TCodeStructures& S = Analyzer.GetCodeHandler()->Structures();
      TAbsElement* Target = Named(*AnalysisGlobals->AllIds().ProcsList, "Target");
      TAbsElement* Shape = Named(*AnalysisGlobals->AllIds().TypesList, "TShape");
      ASSERT_TRUE(Target && Shape);
      const TModIndex M = Target->ModuleIndex();
      auto At = [&](int Line) { return MainFileLineLoc(M, Line - 1); };
      S.AmbiguousUnitRefLoc->AddLocation(At(Here));
      S.AmbiguousUnitRefObj->Add(Target);
      S.AmbiguousUnitRefUnits->Add("UnitA, UnitB");
      S.AmbiguousUnitRefLoc->AddLocation(At(There));
      S.AmbiguousUnitRefObj->Add(Shape);
      S.BadObjCreate->AddLocation(At(There));
      S.AbsClassCreatedLoc->AddLocation(At(Here));
      S.AbsClassCreatedObj->Add(Shape);
      S.AbsClassCreatedLoc->AddLocation(At(There));
      S.AmbiguousWithLoc->AddLocation(At(There));
    };
    const lvx::TParserCallback Callback = L.Callback();
    std::string Configuration;
    Analyzer.AnalyzeProject(AllChecksOptions(), Callback, TCompilerVersion::D12Win32,
                            Configuration, File, "", Quick);
    EXPECT_EQ(L.Last(), L.CompletedEndLine());
    return SentOf(L, {"STWA2", "WARN24", "WARN26", "WARN38"});
  };
  const std::string STWA2 = "STWA2;Ambiguous unit references for Target Units: UnitA, UnitB;" +
                            std::to_string(Here) + ";1490";
  const std::string WARN24 = "WARN24;Possible bad object creation;" + std::to_string(There) +
                             ";1740";
  // Only the fixed text is turned to lower case, not the class name.
  const std::string WARN26 = "WARN26;TShape instance created of class with abstract methods;" +
                             std::to_string(Here) + ";1760";
  EXPECT_EQ(Run(false), (std::vector<std::string>{STWA2, WARN24, WARN26}));
  // Ambiguous unit references are a matter of the whole project.
  EXPECT_EQ(Run(true), (std::vector<std::string>{WARN24, WARN26}));
}

TEST(CodeStructureReports, SuppressionMarkersSilenceLocations) {
  TProjectFolder P;
  const std::string File = P.Write("Marked.dpr",
                                   "program Marked;\n"
                                   "var\n"
                                   "  Flag: Boolean;\n"
                                   "begin\n"
                                   "  Flag := ParamCount > 0;\n"
                                   "  if Flag then ; // BRVOFF WARN30\n"
                                   "  if Flag then ;\n"
                                   "  if Flag = True then WriteLn; // BRVOFF REDU15\n"
                                   "end.\n");
  TRunLines L;
  AnalyzeInProcess(File, L);
  EXPECT_THAT(FindingsOfChecks(L, {"WARN30", "REDU15"}),
              ::testing::ElementsAre(TMarkedFinding{"Marked.dpr", 7, "WARN30"}));
}

}  // namespace
}  // namespace korvane::testing
