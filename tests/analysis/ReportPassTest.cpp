// The report pass through whole runs: the finding lines of the variable
// alerts and of the alert checks on identifiers, the order of the walks,
// the selection of checks in the options, quick analysis, module runs, the
// duplicate statements and the elements that are never reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/AnalysisRunSupport.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/core/AutoStringList.h"
#include "engine/core/Utf16.h"
#include "engine/symbols/Element.h"
#include "shared/Bits.h"

namespace korvane::testing {
namespace {

std::string ReportFixture(std::string_view Rel) {
  return std::string(KORVANE_FIXTURES_DIR) + "/analysis/report/" + std::string(Rel);
}

// The 1-based number of the Nth line of File that contains Text; 0 when
// there is none.
int LineOf(const std::string& File, std::string_view Text, int Nth = 1) {
  std::ifstream In(File);
  std::string L;
  for (int N = 1; std::getline(In, L); ++N)
    if (L.find(Text) != std::string::npos && --Nth == 0) return N;
  ADD_FAILURE() << "no line with " << Text << " in " << File;
  return 0;
}

// The titles and help numbers as the host must see them, and the kind of
// finding line (1 alerts, 3 optimisations).
struct TCheckText {
  std::string_view Id;
  std::string_view Title;
  int Help;
  int Kind = 1;
};
constexpr TCheckText kTexts[] = {
    {"WARN1", "Interfaced identifiers that are used, but not outside of unit", 1510},
    {"WARN2",
     "Interfaced class identifiers that are public/published, but not used outside of unit",
     1520},
    {"WARN3", "Variables that are referenced, but never set", 1530},
    {"WARN4",
     "Variables that are referenced, but possibly never set (ref/set by unknown subprograms)",
     1540},
    {"WARN5", "Variables that are set, but never referenced", 1550},
    {"WARN6",
     "Variables that are set, but possibly never referenced (ref/set by unknown subprograms)",
     1560},
    {"WARN7", "Local variables that are referenced before they are set", 1570},
    {"WARN8", "Local variables that may be referenced by unknown subprogram before they are set",
     1580},
    {"WARN9", "Var parameters that are used, but never set", 1590},
    {"WARN14", "Variables with absolute directive", 1640},
    {"WARN46", "Local variables that are set but not later used", 1960},
    {"WARN55", "Redeclares ancestor member, or method in helped class/record", 2666},
    {"WARN56", "Parameter to FreeAndNil is not an object", 2667},
    {"WARN47", "Duplicate lines", 1970},
    {"MEMO1", "Local objects with unprotected calls to Free", 2640},
    {"OPTI8", "Parameter is \"var\", can be changed to \"out\"", 2290, 3},
    {"WARN49", "Redeclared identifiers from System unit", 1990},
    {"WARN50", "Identifier with same name as keyword/directive", 2000},
};

const TCheckText& Text(std::string_view Id) {
  for (const TCheckText& T : kTexts)
    if (T.Id == Id) return T;
  ADD_FAILURE() << Id;
  return kTexts[0];
}

// One expected element finding: the element as shown, the text that marks
// its declaration line, the check.
struct TFinding {
  std::string_view Element;
  std::string_view DeclText;
  std::string_view Id;
  int Nth = 1;  // which line with DeclText
};

std::string AlertLine(const std::string& File, const TFinding& F) {
  const TCheckText& T = Text(F.Id);
  return "@" + std::to_string(T.Kind) + ";" + std::string(F.Element) + ";" + File + ";" +
         std::string(F.Id) + ";" + std::string(T.Title) + ";" +
         std::to_string(LineOf(File, F.DeclText, F.Nth)) + ";" + std::to_string(T.Help);
}

std::vector<std::string> AlertLines(const std::string& File, const std::vector<TFinding>& Fs) {
  std::vector<std::string> R;
  for (const TFinding& F : Fs) R.push_back(AlertLine(File, F));
  return R;
}

// A location finding of the code-structures walk: the check, its title
// and help number as sent, the text that marks its line (the Nth line with
// it, or the line Below lines under that one).
struct TLocFinding {
  std::string_view Id;
  std::string_view Title;
  std::string_view LineText;
  int Help;
  int Below = 0;
  int Nth = 1;
};

std::string LocationLine(const std::string& File, const TLocFinding& F) {
  return "@1;;" + File + ";" + std::string(F.Id) + ";" + std::string(F.Title) + ";" +
         std::to_string(LineOf(File, F.LineText, F.Nth) + F.Below) + ";" + std::to_string(F.Help);
}

// The element findings Fs, then the location findings Ls (the code
// structures are walked after the identifier lists).
std::vector<std::string> AlertLines(const std::string& File, const std::vector<TFinding>& Fs,
                                    const std::vector<TLocFinding>& Ls) {
  std::vector<std::string> R = AlertLines(File, Fs);
  for (const TLocFinding& F : Ls) R.push_back(LocationLine(File, F));
  return R;
}

// The empty body of the routine whose heading is Heading (its begin is
// on the next line).
constexpr TLocFinding EmptyBody(std::string_view Heading, int Nth = 1) {
  return {"WARN27", "Empty begin/end-blocks", Heading, 1770, 1, Nth};
}

std::vector<std::string> Findings(const TRunLines& L) { return L.WithPrefix("@"); }

// The runs here are about the alerts and the walks, so the reduction
// family (which reports every unused identifier of the fixtures) and the
// convention family (which judges the fixtures' names, fields and labels)
// are off; their own tests are elsewhere.
TRunArgs AlertRunArgs() {
  TRunArgs A;
  A.Options.ReductionsEnabled = 0;
  A.Options.ConventionsEnabled = 0;
  return A;
}

// Every finding of the variable-alert fixture in a full-project run, in the
// order the walk sends them.
const std::vector<TFinding> kVariableAlertFindings = {
    {"Missing : Integer", "Missing: Integer", "WARN3"},
    {"Missing : Integer", "Missing: Integer", "WARN7"},
    // A local named like System's Text type.
    {"Text : UnicodeString", "Text: string", "WARN49"},
    {"Unread : Integer", "Unread: Integer", "WARN5"},
    {"Unread : Integer", "Unread: Integer", "WARN46"},
    // The marker on its line suppresses WARN5 only.
    {"Quiet : Integer", "Quiet: Integer", "WARN46"},
    // Handed to a routine not known, which may set it: only the
    // "possibly" findings.
    {"Arg : Integer", "Arg: Integer", "WARN4"},
    {"Arg : Integer", "Arg: Integer", "WARN8"},
    {"Handed : Integer", "Handed: Integer", "WARN6"},
    // Read inside an anonymous method, set after it: WARN7 does not take
    // that read, a variable that is set is no WARN3, and the anonymous
    // method may read what is set after it (no WARN46): no finding.
    {"Last : Integer", "Last: Integer", "WARN46"},
    // A critical section is set without being read on purpose: no WARN5.
    {"CS : TRTLCriticalSection", "CS: TRTLCriticalSection", "WARN46"},
    {"W : Integer", "W: Integer", "WARN5"},
    {"W : Integer", "W: Integer", "WARN46"},
    // Read first, then handed to a routine not known.
    {"Early : Integer", "Early: Integer", "WARN4"},
    {"Early : Integer", "Early: Integer", "WARN7"},
    {"Early : Integer", "Early: Integer", "WARN8"},
    // A var parameter only read; one only written, which can be out.
    {"V : Integer", "procedure Reader(var V", "WARN9"},
    {"V : Integer", "procedure Writer(var V", "OPTI8"},
};
// The location findings of the fixture: the counter of LoopCounter is not
// used in its loop.
const std::vector<TLocFinding> kVariableAlertLocations = {
    {"WARN42", "I For-loop variables not used in loop", "for I := 1 to 3 do", 1920},
};

class ReportPassTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(AnalysisGlobals, nullptr); }
  TRunLines L;
};

TEST_F(ReportPassTest, VariableAlertsFireWhereTheyShouldAndNowhereElse) {
  // Not reported: a variable set before it is read, a local string read
  // unset, a variable read on one path after its last write, a for-loop
  // counter, a counter incremented in a loop, a variable handed to a
  // routine that reads it, a global, and a placeholder named Dummy....
  const std::string File = ReportFixture("VariableAlerts.pas");
  AnalyzeInProcess(File, L, AlertRunArgs());
  EXPECT_EQ(Findings(L), AlertLines(File, kVariableAlertFindings, kVariableAlertLocations));
  EXPECT_EQ(L.Last(), "#" + std::to_string(kVariableAlertFindings.size() +
                                           kVariableAlertLocations.size()));
}

TEST_F(ReportPassTest, QuickAnalysisSkipsTheUnknownArgumentRule) {
  // Early is passed to a routine the run could not resolve: in a quick
  // analysis WARN7 is not asked for it, WARN4 and WARN8 still are.
  const std::string File = ReportFixture("VariableAlerts.pas");
  TRunArgs Args = AlertRunArgs();
  Args.Quick = true;
  AnalyzeInProcess(File, L, Args);
  std::vector<TFinding> Expected;
  for (const TFinding& F : kVariableAlertFindings)
    if (!(F.Element == "Early : Integer" && F.Id == "WARN7")) Expected.push_back(F);
  EXPECT_EQ(Findings(L), AlertLines(File, Expected, kVariableAlertLocations));
}

TEST_F(ReportPassTest, OnlySelectedChecksOfEnabledFamiliesAreReported) {
  const std::string File = ReportFixture("VariableAlerts.pas");
  struct TCase {
    const char* Name;
    void (*Adjust)(lvx::TLvxAnalyzerOptions& O);
    std::vector<std::string_view> Dropped;  // the checks that must not appear
    bool NoneLeft;                          // no alert left (nor any location finding)
  };
  const TCase Cases[] = {
      {"WARN46 cleared", [](lvx::TLvxAnalyzerOptions& O) { O.WarnReportSections &= ~(1ll << 45); },
       {"WARN46"}, false},
      {"WARN3 and WARN7 cleared",
       [](lvx::TLvxAnalyzerOptions& O) { O.WarnReportSections &= ~((1ll << 2) | (1ll << 6)); },
       {"WARN3", "WARN7"}, false},
      {"OPTI8 cleared", [](lvx::TLvxAnalyzerOptions& O) { O.OptiReportSections &= ~(1ll << 7); },
       {"OPTI8"}, false},
      // Each family reads its own mask: the other alert families' masks
      // and the optimisations' other bits select nothing of the fixture.
      {"the other masks cleared",
       [](lvx::TLvxAnalyzerOptions& O) {
         O.SWarnReportSections = O.MemReportSections = O.CWarnReportSections = 0;
         O.OptiReportSections = 1ll << 7;
       },
       {}, false},
      // The optimisation hint stays.
      {"alerts off", [](lvx::TLvxAnalyzerOptions& O) { O.AlertsEnabled = 0; }, {}, true},
      // Other families' switches do not switch alerts off.
      {"the other families off",
       [](lvx::TLvxAnalyzerOptions& O) {
         O.ConventionsEnabled = O.OptimizationsEnabled = O.ReductionsEnabled = 0;
       },
       {"OPTI8"}, false},
  };
  for (const TCase& C : Cases) {
    TRunArgs Args = AlertRunArgs();
    C.Adjust(Args.Options);
    TRunLines Lines;
    AnalyzeInProcess(File, Lines, Args);
    std::vector<TFinding> Expected;
    std::vector<TLocFinding> ExpectedAt;
    for (const TFinding& F : kVariableAlertFindings)
      if (std::find(C.Dropped.begin(), C.Dropped.end(), F.Id) == C.Dropped.end() &&
          (!C.NoneLeft || Text(F.Id).Kind != 1))
        Expected.push_back(F);
    if (!C.NoneLeft) ExpectedAt = kVariableAlertLocations;
    EXPECT_EQ(Findings(Lines), AlertLines(File, Expected, ExpectedAt)) << C.Name;
    EXPECT_EQ(Lines.Last(), "#" + std::to_string(Expected.size() + ExpectedAt.size())) << C.Name;
  }
}

TEST_F(ReportPassTest, CandidateGatesOfTheReadBeforeSetChecks) {
  // A subprogram with labels rules out WARN3 but not WARN7; absolute
  // variables are never candidates (the absolute one is a WARN14 finding of
  // its own); Count := Count + 1 reads before it writes, so its last write
  // is never used.
  const std::string File = ReportFixture("Gates.pas");
  AnalyzeInProcess(File, L, AlertRunArgs());
  EXPECT_EQ(Findings(L), AlertLines(File, {{"Jumped : Integer", "Jumped: Integer", "WARN7"},
                                           {"Alias : Integer", "Alias: Integer", "WARN14"},
                                           {"Count : Integer", "Count: Integer", "WARN46"},
                                           // A routine named like a directive.
                                           {"Absolute", "procedure Absolute;", "WARN50"}}));
}

TEST_F(ReportPassTest, IdentifierListsAreWalkedInTheirFixedOrder) {
  // Variables first, then procedures, class methods, fields and last
  // properties; each element's findings together. Not reported: an
  // interfaced routine nobody calls, an unused method or property, the
  // ancestor's member that a descendant repeats, an object handed to
  // FreeAndNil (neither as WARN56 nor for the nil it hands back, WARN46),
  // though with a call between creation and FreeAndNil outside a
  // try-finally (MEMO1). Parameters come after the fields: the stand-in FreeAndNil of the
  // fixture's SysUtils only writes its parameter (which could be out).
  // Last, after the identifier lists, Helper's empty body.
  const std::string File = ReportFixture("members/Members.pas");
  AnalyzeInProcess(File, L, AlertRunArgs());
  std::vector<std::string> Expected =
      AlertLines(File,
                 {
                     {"N : Integer", "N: Integer", "WARN5"},
                     {"N : Integer", "N: Integer", "WARN46"},
                     {"N : Integer", "N: Integer", "WARN56"},
                     {"B : TBase", "B: TBase", "MEMO1"},
                     {"Helper", "procedure Helper;", "WARN1"},
                     {"Show", "procedure Show;", "WARN2"},
                     {"Count : Integer", "Count: Integer", "WARN2"},
                     // TChild's Count repeats TBase's.
                     {"Count : Integer", "Count: Integer", "WARN2", 2},
                     {"Count : Integer", "Count: Integer", "WARN55", 2},
                     {"Total : Integer", "property Total", "WARN2"},
                 },
                 {EmptyBody("procedure Helper;", 2)});
  const std::string SysUtils = ReportFixture("members/SysUtils.pas");
  Expected.insert(Expected.end() - 2,
                  AlertLine(SysUtils, {"Obj : Simple (unknown)", "procedure FreeAndNil(var Obj);",
                                       "OPTI8"}));
  EXPECT_EQ(Findings(L), Expected);
}

TEST_F(ReportPassTest, InterfacedChecksNeedAFullProjectRun) {
  const std::string File = ReportFixture("members/Members.pas");
  TRunArgs Args = AlertRunArgs();
  Args.Quick = true;
  AnalyzeInProcess(File, L, Args);
  // No WARN1 or WARN2; and with only the main file parsed, FreeAndNil is
  // unknown, so N is passed to an unknown parameter.
  EXPECT_EQ(Findings(L), AlertLines(File,
                                    {
                                        {"N : Integer", "N: Integer", "WARN6"},
                                        {"Count : Integer", "Count: Integer", "WARN55", 2},
                                    },
                                    {EmptyBody("procedure Helper;", 2)}));
}

TEST_F(ReportPassTest, ModuleRunReportsOnlyTheReportedFile) {
  const std::string Project = ReportFixture("shop/Shop.dpr");
  const std::string Cart = ReportFixture("shop/Cart.pas");
  const std::string Prices = ReportFixture("shop/Prices.pas");
  const std::vector<std::string> CartLines =
      AlertLines(Cart, {{"Quantity : Integer", "Quantity: Integer", "WARN3"},
                        {"Quantity : Integer", "Quantity: Integer", "WARN7"},
                        {"Spare : Integer", "Spare: Integer", "WARN5"},
                        {"Spare : Integer", "Spare: Integer", "WARN46"}});
  const std::vector<std::string> PricesLines =
      AlertLines(Prices, {{"Factor : Integer", "Factor: Integer", "WARN3"},
                          {"Factor : Integer", "Factor: Integer", "WARN7"}});
  // The empty methods of both units, in the order their units were parsed.
  const std::string CartEmpty = LocationLine(Cart, EmptyBody("procedure TCart.Clear;"));
  const std::string PricesEmpty =
      LocationLine(Prices, EmptyBody("procedure TPriceList.Reset;"));

  AnalyzeInProcess(Project, L, AlertRunArgs());
  std::vector<std::string> Whole = PricesLines;
  Whole.insert(Whole.end(), CartLines.begin(), CartLines.end());
  // TPriceList's method named like System's Reset, after the variables.
  Whole.push_back(AlertLine(Prices, {"Reset", "procedure Reset;", "WARN49"}));
  Whole.push_back(PricesEmpty);
  Whole.push_back(CartEmpty);
  EXPECT_EQ(Findings(L), Whole);
  std::vector<std::string> CartOnly = CartLines;
  CartOnly.push_back(CartEmpty);

  for (const std::string& Only : {Cart, AsciiUpperCase(Cart)}) {
    TRunArgs Args = AlertRunArgs();
    Args.OnlyReportedPath = Only;
    TRunLines Lines;
    AnalyzeInProcess(Project, Lines, Args);
    // The file is compared without regard to case; the lines show the
    // module's path as found.
    EXPECT_EQ(Findings(Lines), CartOnly) << Only;
    EXPECT_EQ(Lines.Last(), "#5") << Only;
  }
}

TEST_F(ReportPassTest, FindingsOnOtherElementsStayInsideTheReportedModule) {
  // An abstract method of Cart names the classes below it that leave it
  // open, in Cart and in Prices; one of Prices names a class of Prices.
  TProjectFolder P;
  const std::string Cart = P.Write("Cart.pas",
                                   "unit Cart;\ninterface\ntype\n  TBasket = class\n  public\n"
                                   "    procedure Clear; virtual; abstract;\n  end;\n"
                                   "  TCart = class(TBasket)\n  end;\n"
                                   "implementation\nend.\n");
  P.Write("Prices.pas",
          "unit Prices;\ninterface\nuses Cart;\ntype\n  TPriceList = class(TBasket)\n  public\n"
          "    procedure Reset; virtual; abstract;\n  end;\n"
          "  TDiscounts = class(TPriceList)\n  end;\n"
          "implementation\nend.\n");
  const std::string Project = P.Write(
      "Shop.dpr",
      "program Shop;\nuses\n  Cart in 'Cart.pas',\n  Prices in 'Prices.pas';\nbegin\n"
      "  TCart.Create.Clear;\n  TDiscounts.Create.Reset;\nend.\n");
  auto Warn39 = [](const TRunLines& Lines) {
    std::vector<std::string> R;
    for (const std::string& F : Findings(Lines))
      if (F.find(";WARN39;") != std::string::npos) R.push_back(F);
    std::sort(R.begin(), R.end());
    return R;
  };
  const auto Naming = [](const std::vector<std::string>& Found, const std::string& Declaring) {
    return std::count_if(Found.begin(), Found.end(), [&](const std::string& F) {
      return F.find("Classes without overrides of abstract methods (" + Declaring + ")") !=
             std::string::npos;
    });
  };
  AnalyzeInProcess(Project, L, AlertRunArgs());
  const std::vector<std::string> Whole = Warn39(L);
  ASSERT_EQ(Whole.size(), 4u);  // Clear on three classes, Reset on one
  EXPECT_EQ(Naming(Whole, "TBasket"), 3);
  EXPECT_EQ(Naming(Whole, "TPriceList"), 1);

  TRunArgs Args = AlertRunArgs();
  Args.OnlyReportedPath = Cart;
  TRunLines Module;
  AnalyzeInProcess(Project, Module, Args);
  // Only Cart's Clear is walked, and of the three classes it names only the
  // one declared in Cart.pas is reported.
  const std::vector<std::string> Reported = Warn39(Module);
  ASSERT_EQ(Reported.size(), 1u);
  EXPECT_TRUE(Reported[0].starts_with("@1;TCart")) << Reported[0];
  EXPECT_NE(Reported[0].find(";" + Cart + ";WARN39;"), std::string::npos) << Reported[0];
  EXPECT_TRUE(Reported[0].ends_with(";1880")) << Reported[0];
}

TEST_F(ReportPassTest, DuplicateStatementsOfOneBlockAreReportedInFileOrder) {
  // Zulu is parsed before the program that uses it, yet the program's
  // lines come first; the repeated statements of the two branches of an
  // if lie in different blocks and are not reported (the equal branches
  // are, before the duplicate lines).
  const std::string Program = ReportFixture("duplicates/Alpha.dpr");
  const std::string Unit = ReportFixture("duplicates/Zulu.pas");
  const std::string EqualBranches = LocationLine(
      Unit, {"STWA12", "Equal if-then and if-else statements", "if B then", 2702});
  AnalyzeInProcess(Program, L, AlertRunArgs());
  EXPECT_EQ(Findings(L),
            (std::vector<std::string>{
                EqualBranches,
                "@1;;" + Program + ";WARN47;Duplicate lines;" +
                    std::to_string(LineOf(Program, "WriteLn('a')", 2)) + ";1970",
                "@1;;" + Unit + ";WARN47;Duplicate lines;" +
                    std::to_string(LineOf(Unit, "WriteLn('z')", 2)) + ";1970"}));

  TRunArgs Args = AlertRunArgs();
  Args.Options.WarnReportSections &= ~(1ll << 46);
  TRunLines Unselected;
  AnalyzeInProcess(Program, Unselected, Args);
  EXPECT_EQ(Findings(Unselected), std::vector<std::string>{EqualBranches});
}

TEST_F(ReportPassTest, ModuleRunSkipsLocationFindingsInOtherUnits) {
  // Front is the reported unit; Back, which it uses, is parsed with it and
  // repeats a statement as Front does.
  TProjectFolder P;
  auto UnitText = [](std::string_view Name, std::string_view Uses) {
    const std::string n(Name);
    return "unit " + n + ";\ninterface\n" + std::string(Uses) + "procedure " + n +
           "Twice;\nimplementation\nprocedure " + n + "Twice;\nbegin\n  WriteLn('" + n +
           "');\n  WriteLn('" + n + "');\nend;\nend.\n";
  };
  const std::string Back = P.Write("Back.pas", UnitText("Back", ""));
  const std::string Front = P.Write("Front.pas", UnitText("Front", "uses Back;\n"));
  const std::string Project =
      P.Write("Both.dpr", "program Both;\nuses Front, Back;\nbegin\n  FrontTwice;\n"
                          "  BackTwice;\nend.\n");
  auto Warn47 = [](const std::string& File, const std::string& Unit) {
    return "@1;;" + File + ";WARN47;Duplicate lines;" +
           std::to_string(LineOf(File, "WriteLn('" + Unit + "')", 2)) + ";1970";
  };

  AnalyzeInProcess(Project, L, AlertRunArgs());
  std::vector<std::string> Whole = Findings(L);
  std::sort(Whole.begin(), Whole.end());
  EXPECT_EQ(Whole, (std::vector<std::string>{Warn47(Back, "Back"), Warn47(Front, "Front")}));

  TRunArgs Args = AlertRunArgs();
  Args.OnlyReportedPath = Front;
  TRunLines Module;
  AnalyzeInProcess(Project, Module, Args);
  EXPECT_TRUE(Module.Has("Parsing unit implementation:  Back"));
  EXPECT_EQ(Findings(Module), std::vector<std::string>{Warn47(Front, "Front")});
  EXPECT_EQ(Module.Last(), "#1");
}

}  // namespace
}  // namespace korvane::testing
