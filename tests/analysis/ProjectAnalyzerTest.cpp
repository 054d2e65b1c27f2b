// Whole runs of the project analyzer inside the test process: the lines a
// program, a package and a unit produce, the failures and how the run ends
// after them, quick analysis, module runs and the excluded folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "analysis/AnalysisRunSupport.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/LineWriter.h"
#include "engine/core/Exceptions.h"
#include "engine/core/ParallelLoop.h"
#include "engine/core/platform/Registry.h"
#include "engine/parser/CodeStructures.h"
#include "source/ProjectTestSupport.h"

namespace korvane::testing {
namespace {

constexpr std::string_view kGreetingUnit =
    "unit Greeting;\n"
    "\n"
    "interface\n"
    "\n"
    "function Greet(const AName: string): string;\n"
    "\n"
    "implementation\n"
    "\n"
    "function Greet(const AName: string): string;\n"
    "begin\n"
    "  Result := 'Hello, ' + AName;\n"
    "end;\n"
    "\n"
    "end.\n";

class ProjectAnalyzerRunTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Every run, however it ended, leaves no run state behind.
    EXPECT_EQ(AnalysisGlobals, nullptr);
  }

  std::string HelloProgram() {
    P.Write("Greeting.pas", kGreetingUnit);
    return P.Write("Hello.dpr",
                   "program Hello;\n"
                   "\n"
                   "uses\n"
                   "  Greeting in 'Greeting.pas';\n"
                   "\n"
                   "begin\n"
                   "  WriteLn(Greet('World'));\n"
                   "end.\n");
  }

  TProjectFolder P;
  TRunLines L;
};

TEST_F(ProjectAnalyzerRunTest, ProgramRunSendsCaptionsHeaderAndEndLine) {
  AnalyzeInProcess(HelloProgram(), L);
  ASSERT_FALSE(L.Lines.empty());
  EXPECT_TRUE(L.Has("Parsing main module:  Hello"));
  EXPECT_TRUE(L.Has("Parsing unit interface:  Greeting"));
  EXPECT_TRUE(L.Has("Parsing unit implementation:  Greeting"));
  const std::vector<std::string> headers = L.WithPrefix("===");
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_TRUE(headers[0].starts_with("===Parsed ")) << headers[0];
  EXPECT_NE(headers[0].find(" lines in "), std::string::npos) << headers[0];
  EXPECT_TRUE(headers[0].ends_with(" seconds") || headers[0].ends_with(" lines/sec)"))
      << headers[0];
  EXPECT_EQ(L.Last(), L.CompletedEndLine());
  // The header comes after every caption and before the findings; the end
  // line is last.
  const auto header = std::find(L.Lines.begin(), L.Lines.end(), headers[0]);
  for (auto it = L.Lines.begin(); it != header; ++it)
    EXPECT_FALSE(it->starts_with('@') || it->starts_with('#')) << *it;
  for (auto it = header + 1; it + 1 < L.Lines.end(); ++it) EXPECT_TRUE(it->starts_with("@")) << *it;
}

// A project path relative to the working folder is read as the whole
// project at that place: the same captions, findings and end line as its
// absolute path gives.
TEST_F(ProjectAnalyzerRunTest, ARelativeProjectPathIsTakenFromTheWorkingFolder) {
  const std::string absolute = HelloProgram();
  AnalyzeInProcess(absolute, L);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(P / "");
  TRunLines Relative;
  AnalyzeInProcess("Hello.dpr", Relative);
  std::filesystem::current_path(std::filesystem::path(P / "") / "..");
  TRunLines Dotted;
  const std::string folder = std::filesystem::path(absolute).parent_path().filename().string();
  AnalyzeInProcess("./" + folder + "/../" + folder + "/Hello.dpr", Dotted);
  std::filesystem::current_path(before);
  auto kept = [](std::vector<std::string> Lines) {
    std::erase_if(Lines, [](const std::string& S) {
      return !(S.starts_with("Parsing ") || S.starts_with("@") || S.starts_with("#"));
    });
    return Lines;
  };
  EXPECT_TRUE(L.Has("Parsing unit interface:  Greeting"));
  EXPECT_EQ(kept(Relative.Lines), kept(L.Lines));
  EXPECT_EQ(kept(Dotted.Lines), kept(L.Lines));
}

TEST_F(ProjectAnalyzerRunTest, ParsedLineCountCoversTheProject) {
  AnalyzeInProcess(HelloProgram(), L);
  const std::vector<std::string> headers = L.WithPrefix("===Parsed ");
  ASSERT_EQ(headers.size(), 1u);
  const long lines = std::stol(headers[0].substr(std::string("===Parsed ").size()));
  // 8 lines of the program and 14 of the unit, counted as the parser goes.
  EXPECT_GE(lines, 8);
  EXPECT_LE(lines, 8 + 14 + 1);
}

TEST_F(ProjectAnalyzerRunTest, PackageRun) {
  P.Write("Greeting.pas", kGreetingUnit);
  const std::string pkg = P.Write("Greet.dpk",
                                  "package Greet;\n"
                                  "\n"
                                  "requires\n"
                                  "  rtl;\n"
                                  "\n"
                                  "contains\n"
                                  "  Greeting in 'Greeting.pas';\n"
                                  "\n"
                                  "end.\n");
  AnalyzeInProcess(pkg, L);
  EXPECT_TRUE(L.Has("Parsing main module:  Greet"));
  EXPECT_TRUE(L.Has("Parsing unit interface:  Greeting"));
  EXPECT_TRUE(L.HasPrefix("===Parsed "));
  EXPECT_EQ(L.Last(), L.CompletedEndLine());
}

TEST_F(ProjectAnalyzerRunTest, SingleUnitRun) {
  const std::string unit = P.Write("Greeting.pas", kGreetingUnit);
  AnalyzeInProcess(unit, L);
  EXPECT_FALSE(L.HasPrefix("Parsing main module:"));
  EXPECT_TRUE(L.Has("Parsing unit interface:  Greeting"));
  EXPECT_TRUE(L.Has("Parsing unit implementation:  Greeting"));
  EXPECT_TRUE(L.HasPrefix("===Parsed "));
  EXPECT_EQ(L.Last(), L.CompletedEndLine());
}

TEST_F(ProjectAnalyzerRunTest, FormFileIsParsedWithItsUnit) {
  P.Write("Main.pas",
          "unit Main;\n"
          "interface\n"
          "uses Classes;\n"
          "type\n"
          "  TFormMain = class(TComponent)\n"
          "    ButtonOk: TComponent;\n"
          "  end;\n"
          "var\n"
          "  FormMain: TFormMain;\n"
          "implementation\n"
          "{$R *.dfm}\n"
          "end.\n");
  P.Write("Main.dfm",
          "object FormMain: TFormMain\n"
          "  Left = 0\n"
          "  object ButtonOk: TButton\n"
          "    Caption = 'OK'\n"
          "  end\n"
          "end\n");
  const std::string dpr = P.Write("App.dpr",
                                  "program App;\n"
                                  "uses\n"
                                  "  Main in 'Main.pas' {FormMain};\n"
                                  "begin\n"
                                  "end.\n");
  AnalyzeInProcess(dpr, L);
  EXPECT_TRUE(L.Has("Parsing form file:  Main.dfm"));
  EXPECT_EQ(L.Last(), L.CompletedEndLine());
}

TEST_F(ProjectAnalyzerRunTest, MissingProjectFileGivesTheMessageAndTheBareEndLine) {
  const std::string missing = P / "Missing.dpr";
  AnalyzeInProcess(missing, L);
  EXPECT_EQ(L.Lines, (std::vector<std::string>{"Cannot find " + missing, "#"}));
}

TEST_F(ProjectAnalyzerRunTest, MissingDprojMainSourceIsReportedByItsPath) {
  const std::string dproj = P.Write("App.dproj",
                                    "<Project>\n"
                                    "  <PropertyGroup>\n"
                                    "    <MainSource>App.dpr</MainSource>\n"
                                    "  </PropertyGroup>\n"
                                    "</Project>\n");
  AnalyzeInProcess(dproj, L);
  ASSERT_EQ(L.Lines.size(), 2u);
  EXPECT_TRUE(L.Lines[0].starts_with("Cannot find ")) << L.Lines[0];
  EXPECT_TRUE(L.Lines[0].ends_with("App.dpr")) << L.Lines[0];
  EXPECT_EQ(L.Lines[1], "#");
}

// A .dproj that names no main source on a line of its own ends the run
// with a message naming the project file and what it lacks.
TEST_F(ProjectAnalyzerRunTest, ADprojWithoutItsMainSourceLineIsReportedByNameAndWhy) {
  struct TCase {
    const char* Name;
    const char* Text;
  };
  const TCase Cases[] = {
      {"not XML", "This is no project file.\n"},
      {"XML on one line",
       "<Project><PropertyGroup><MainSource>App.dpr</MainSource></PropertyGroup></Project>\n"},
      {"an empty main source", "<Project>\n  <MainSource></MainSource>\n</Project>\n"},
      {"an empty file", ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string dproj = P.Write("App.dproj", C.Text);
    TRunLines Lines;
    AnalyzeInProcess(dproj, Lines);
    EXPECT_EQ(Lines.Lines, (std::vector<std::string>{
                               "Cannot find the main source of " + dproj +
                                   ": no line of it begins with <MainSource> and names a file",
                               "#"}));
  }
  // One that cannot be read says so, by name.
  const std::string folder = P / "Folder.dproj";
  std::filesystem::create_directories(folder);
  const std::string missing = P / "Missing.dproj";
  for (const auto& [Path, Why] : {std::pair{folder, "Not a regular file"},
                                  std::pair{missing, "No such file or directory"}}) {
    TRunLines Lines;
    AnalyzeInProcess(Path, Lines);
    EXPECT_EQ(Lines.Lines, (std::vector<std::string>{
                               "Cannot open file \"" + Path + "\". " + Why, "#"}));
  }
}

TEST_F(ProjectAnalyzerRunTest, SyntaxErrorEndsTheRunCleanly) {
  const std::string unit = P.Write("Broken.pas",
                                   "unit Broken;\n"
                                   "interface\n"
                                   "implementation\n"
                                   "procedure X;\n"
                                   "begin\n"
                                   "  := ;\n"
                                   "end;\n"
                                   "end.\n");
  AnalyzeInProcess(unit, L);
  ASSERT_GE(L.Lines.size(), 2u);
  EXPECT_EQ(L.Last(), "#");
  const std::string& error = L.Lines[L.Lines.size() - 2];
  EXPECT_TRUE(error.starts_with("@0;;")) << error;
  EXPECT_NE(error.find(";;Syntax error type #"), std::string::npos) << error;
  EXPECT_NE(error.find("Broken.pas"), std::string::npos) << error;
  EXPECT_TRUE(error.ends_with(";0 for Delphi 12 (Win32)")) << error;
  EXPECT_FALSE(L.HasPrefix("==="));

  // The next run starts from a clean state.
  TRunLines next;
  AnalyzeInProcess(HelloProgram(), next);
  EXPECT_EQ(next.Last(), next.CompletedEndLine());
}

TEST_F(ProjectAnalyzerRunTest, UnitNotFoundIsSkipped) {
  const std::string dpr = P.Write("App.dpr",
                                  "program App;\n"
                                  "uses\n"
                                  "  NowhereToBeFound, AlsoMissing;\n"
                                  "begin\n"
                                  "end.\n");
  AnalyzeInProcess(dpr, L);
  EXPECT_TRUE(L.Has("Parsing main module:  App"));
  EXPECT_FALSE(L.HasPrefix("Parsing unit interface:"));
  EXPECT_TRUE(L.HasPrefix("===Parsed "));
  EXPECT_EQ(L.Last(), L.CompletedEndLine());
}

// A unit whose implementation is being parsed is reached again, through a
// unit its implementation uses, before its own parse has begun: the run
// must finish that parse (the real projects of the corpus do this all the
// time), and the source module must keep its parser for the part still to
// be parsed instead of ending the run with "The parser of A has been
// released".
TEST_F(ProjectAnalyzerRunTest, UnitReachedAgainWhileItsImplementationIsParsed) {
  P.Write("A.pas", "unit A;\ninterface\nimplementation\nuses X, M;\nend.\n");
  P.Write("X.pas", "unit X;\ninterface\nuses Y;\nimplementation\nend.\n");
  P.Write("Y.pas", "unit Y;\ninterface\nuses A;\nimplementation\nend.\n");
  P.Write("M.pas", "unit M;\ninterface\nuses A;\nimplementation\nend.\n");
  const std::string dpr = P.Write("P.dpr", "program P;\nuses A;\nbegin\nend.\n");
  AnalyzeInProcess(dpr, L);
  ASSERT_GE(L.Lines.size(), 2u);
  EXPECT_TRUE(L.HasPrefix("===Parsed ")) << L.Lines[L.Lines.size() - 2];
  for (const char* unit : {"A", "X", "Y", "M"})
    EXPECT_TRUE(L.Has("Parsing unit implementation:  " + std::string(unit))) << unit;
  EXPECT_EQ(L.Last(), L.CompletedEndLine());
}

// Units of one namespace beside each other: Lib.Base's "uses Tools" finds
// Lib.Tools through the namespace of Lib.Base, and Lib.Tools' own
// "uses Tools" is not a unit naming itself (nor a cycle): its name is
// Lib.Tools.
TEST_F(ProjectAnalyzerRunTest, AUnitFoundThroughItsNamespaceKeepsItsFullName) {
  P.Write("Lib.Tools.pas",
          "unit Lib.Tools;\n"
          "interface\n"
          "uses Tools;\n"
          "implementation\n"
          "end.\n");
  const std::string base = P.Write("Lib.Base.pas",
                                   "unit Lib.Base;\n"
                                   "interface\n"
                                   "uses Tools;\n"
                                   "implementation\n"
                                   "end.\n");
  AnalyzeInProcess(base, L);
  EXPECT_TRUE(L.Has("Parsing unit interface:  Lib.Tools")) << L.Last();
  EXPECT_FALSE(L.HasPrefix("@0;")) << "no syntax error";
  EXPECT_FALSE(L.HasPrefix("Circular reference"));
  EXPECT_EQ(L.Last(), L.CompletedEndLine());
}

TEST_F(ProjectAnalyzerRunTest, QuickAnalysisParsesOnlyTheMainFile) {
  TRunArgs args;
  args.Quick = true;
  AnalyzeInProcess(HelloProgram(), L, args);
  EXPECT_TRUE(L.Has("Parsing main module:  Hello"));
  EXPECT_FALSE(L.HasPrefix("Parsing unit interface:"));
  EXPECT_TRUE(L.HasPrefix("===Parsed "));
  EXPECT_EQ(L.Last(), L.CompletedEndLine());
}

TEST_F(ProjectAnalyzerRunTest, ModuleRunParsesTheReportedFileWithTheProjectEnvironment) {
  // The unit's own dependency lies in a folder only the project's options
  // name, and the project defines the symbol its code depends on.
  P.Write("lib/LibUnit.pas",
          "unit LibUnit;\n"
          "interface\n"
          "const Answer = 42;\n"
          "implementation\n"
          "end.\n");
  const std::string unit = P.Write("src/Work.pas",
                                   "unit Work;\n"
                                   "interface\n"
                                   "uses LibUnit;\n"
                                   "implementation\n"
                                   "{$IFNDEF FROM_PROJECT}\n"
                                   "var : Integer;\n"
                                   "{$ENDIF}\n"
                                   "end.\n");
  P.Write("src/App.dpr",
          "program App;\n"
          "uses Work;\n"
          "begin\n"
          "end.\n");
  const std::string dproj =
      P.Write("src/App.dproj",
              DprojText("App.dpr",
                        "    <DCC_UnitSearchPath>..\\lib;$(DCC_UnitSearchPath)"
                        "</DCC_UnitSearchPath>\n"
                        "    <DCC_Define>FROM_PROJECT;$(DCC_Define)</DCC_Define>\n"));
  TRunArgs args;
  args.OnlyReportedPath = unit;
  AnalyzeInProcess(dproj, L, args);
  EXPECT_FALSE(L.HasPrefix("Parsing main module:")) << "the project itself is not parsed";
  EXPECT_TRUE(L.Has("Parsing unit interface:  Work"));
  EXPECT_TRUE(L.Has("Parsing unit implementation:  Work"));
  EXPECT_TRUE(L.Has("Parsing unit interface:  LibUnit"));
  EXPECT_EQ(L.Last(), L.CompletedEndLine());

  // Without the project the symbol is not defined and the unit fails.
  TRunLines alone;
  AnalyzeInProcess(unit, alone);
  EXPECT_EQ(alone.Last(), "#");
}

// A unit of the program in each kind of folder: the project's own, a
// vendor folder and the IDE's source folder (D: is the IDE's drive). Each
// declares a routine nobody calls and, in its implementation, a local
// variable nobody uses, so a reported unit always has findings.
std::string UnitWithUnusedIdentifiers(std::string_view Name) {
  const std::string n(Name);
  return "unit " + n + ";\ninterface\nprocedure " + n + "Run;\nimplementation\nprocedure " + n +
         "Run;\nvar\n  Unused: Integer;\nbegin\nend;\nend.\n";
}

TEST_F(ProjectAnalyzerRunTest, ExcludedFoldersOfTheOptionsAreNeitherReportedNorParsedInFull) {
  IsolatedIde Ide;
  const std::string Mine = P.Write("src/Mine.pas", UnitWithUnusedIdentifiers("Mine"));
  const std::string Theirs = P.Write("vendor/Theirs.pas", UnitWithUnusedIdentifiers("Theirs"));
  const std::string Rtl =
      P.Write("d/Studio/source/rtl/RtlUnit.pas", UnitWithUnusedIdentifiers("RtlUnit"));
  const std::string Dpr = P.Write("App.dpr",
                                  "program App;\n"
                                  "uses\n"
                                  "  Mine in 'src\\Mine.pas',\n"
                                  "  Theirs in 'vendor\\Theirs.pas',\n"
                                  "  RtlUnit in 'd\\Studio\\source\\rtl\\RtlUnit.pas';\n"
                                  "begin\n"
                                  "  WriteLn;\n"
                                  "end.\n");
  const std::string Reg = P.Write("ide.reg",
                                  "Windows Registry Editor Version 5.00\r\n\r\n"
                                  "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\23.0]\r\n"
                                  "\"RootDir\"=\"D:\\\\Studio\\\\\"\r\n");
  SetDriveMap("D=" + (P / "d"));

  struct TCase {
    const char* Name;
    std::string ExcludedDirs;
    bool ExcludeDelphiSource;
    bool IdeKnown;  // the registry names the IDE's root folder
    std::vector<std::string> Reported;
  };
  const std::vector<TCase> Cases = {
      {"nothing excluded", "", false, true, {Mine, Theirs, Rtl}},
      {"a folder", P / "vendor", false, true, {Mine, Rtl}},
      // Relative to the project's folder; several folders, ";"-separated.
      {"relative folders", "vendor;elsewhere", false, true, {Mine, Rtl}},
      // The IDE's root folder with all its subfolders.
      {"the IDE's source", "", true, true, {Mine, Theirs}},
      {"both", P / "vendor", true, true, {Mine}},
      // An IDE root that is not known excludes nothing.
      {"the IDE's source, IDE unknown", "", true, false, {Mine, Theirs, Rtl}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    SetRegistryFiles(C.IdeKnown ? std::vector<std::string>{Reg} : std::vector<std::string>{});
    TRunArgs Args;
    ASSERT_TRUE(lvx::SetOptionText(Args.Options.ExcludedDirs, C.ExcludedDirs));
    Args.Options.ExcludeDelphiSource = C.ExcludeDelphiSource ? 1 : 0;
    TRunLines Lines;
    AnalyzeInProcess(Dpr, Lines, Args);
    EXPECT_EQ(Lines.Last(), Lines.CompletedEndLine());
    // The files that findings name, and the units whose implementation was
    // parsed: an excluded unit is read for its interface only.
    std::vector<std::string> Files, Implementations;
    for (const std::string& Line : Lines.WithPrefix("@")) {
      const std::size_t From = Line.find(';', Line.find(';') + 1) + 1;
      const std::string File = Line.substr(From, Line.find(';', From) - From);
      if (std::find(Files.begin(), Files.end(), File) == Files.end()) Files.push_back(File);
    }
    for (const auto& [Path, Unit] : {std::pair{Mine, "Mine"}, std::pair{Theirs, "Theirs"},
                                     std::pair{Rtl, "RtlUnit"}}) {
      EXPECT_TRUE(Lines.Has(std::string("Parsing unit interface:  ") + Unit)) << Unit;
      if (Lines.Has(std::string("Parsing unit implementation:  ") + Unit))
        Implementations.push_back(Path);
    }
    std::sort(Files.begin(), Files.end());
    std::vector<std::string> Expected = C.Reported;
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Files, Expected);
    std::sort(Implementations.begin(), Implementations.end());
    EXPECT_EQ(Implementations, Expected);
  }
}

TEST_F(ProjectAnalyzerRunTest, IfExpressionsOptionCountsAsTrue) {
  const std::string unit = P.Write("Cond.pas",
                                   "unit Cond;\n"
                                   "interface\n"
                                   "implementation\n"
                                   "{$IF CompilerVersion > 1000}\n"
                                   "var : Integer;\n"
                                   "{$IFEND}\n"
                                   "end.\n");
  AnalyzeInProcess(unit, L);
  EXPECT_EQ(L.Last(), L.CompletedEndLine()) << "the condition is false without the option";

  TRunLines withOption;
  TRunArgs args;
  lvx::SetOptionText(args.Options.IFExpressions, "CompilerVersion > 1000");
  AnalyzeInProcess(unit, withOption, args);
  EXPECT_EQ(withOption.Last(), "#");
  ASSERT_GE(withOption.Lines.size(), 2u);
  EXPECT_NE(withOption.Lines[withOption.Lines.size() - 2].find("Syntax error type #"),
            std::string::npos);
}

TEST_F(ProjectAnalyzerRunTest, CancelInsideTheRunEscapesAndLeavesNoRunState) {
  TDelphiProjectAnalyzer analyzer;
  L.OnLine = [&](const std::string& Line) {
    if (Line.starts_with("Parsing main module:")) analyzer.SetCancelled(true);
  };
  const lvx::TParserCallback cb = L.Callback();
  std::string configuration;
  EXPECT_THROW(analyzer.AnalyzeProject(AllChecksOptions(), cb, TCompilerVersion::D12Win32,
                                       configuration, HelloProgram(), "", false),
               ECancelled);
  EXPECT_EQ(L.Last(), "Parsing main module:  Hello");
  EXPECT_EQ(analyzer.GetCodeHandler(), nullptr);
}

// The structures the run takes out of its lists because they start on a
// suppressed line go with the run, like every other structure of it.
TEST_F(ProjectAnalyzerRunTest, NoStructureOfARunOutlivesIt) {
  const std::string File = P.Write("Marked.dpr",
                                   "program Marked;\n"
                                   "var\n"
                                   "  Flag: Boolean;\n"
                                   "  I: Integer;\n"
                                   "begin\n"
                                   "  Flag := ParamCount > 0;\n"
                                   "  if Flag then // BRVOFF\n"
                                   "    for I := 1 to 3 do WriteLn(I);\n"
                                   "  while Flag do Flag := False; // BRVOFF\n"
                                   "  if Flag then WriteLn;\n"
                                   "end.\n");
  const std::int64_t Before = TStructure::LiveCount();
  AnalyzeInProcess(File, L);
  ASSERT_EQ(L.Last(), L.CompletedEndLine());
  EXPECT_EQ(TStructure::LiveCount(), Before);
}

// A stop asked while one long unit is parsed ends the parse there, not when
// the next line goes to the host; one asked in the report pass ends it
// before its next finding. What was sent before stays sent.
TEST_F(ProjectAnalyzerRunTest, CancelIsHonouredInsideALongUnit) {
  constexpr int kRoutines = 2000;
  std::string unit = "unit ULong;\n\ninterface\n\n";
  for (int i = 0; i < kRoutines; ++i) unit += "procedure P" + std::to_string(i) + ";\n";
  const int interfaceLines = static_cast<int>(std::count(unit.begin(), unit.end(), '\n'));
  unit += "\nimplementation\n\nvar\n  G: Integer;\n\n";
  for (int i = 0; i < kRoutines; ++i)
    unit += "procedure P" + std::to_string(i) + ";\nbegin\n  G := G + 1;\n  G := G * 2;\nend;\n\n";
  unit += "end.\n";
  P.Write("ULong.pas", unit);
  const std::string program =
      P.Write("Long.dpr", "program Long;\n\nuses\n  ULong in 'ULong.pas';\n\nbegin\n  P0;\nend.\n");

  const struct {
    const char* Name;
    const char* StopAt;  // the line on which the host asks to stop
    bool WhileParsing;
  } Cases[] = {
      {"while the implementation is parsed", "Parsing unit implementation:  ULong", true},
      {"at the first finding of the report pass", "@", false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRunLines lines;
    TDelphiProjectAnalyzer analyzer;
    lines.OnLine = [&](const std::string& Line) {
      if (Line.starts_with(C.StopAt)) analyzer.SetCancelled(true);
    };
    const lvx::TParserCallback cb = lines.Callback();
    std::string configuration;
    EXPECT_THROW(analyzer.AnalyzeProject(AllChecksOptions(), cb, TCompilerVersion::D12Win32,
                                         configuration, program, "", false),
                 ECancelled);
    ASSERT_FALSE(lines.Lines.empty());
    EXPECT_TRUE(lines.Lines.back().starts_with(C.StopAt)) << lines.Lines.back();
    if (C.WhileParsing) {
      // The interface and at most a few declarations after it were read.
      EXPECT_LT(ParsedLineTotal.load(), interfaceLines + 20);
      EXPECT_FALSE(lines.HasPrefix("@"));
    } else {
      EXPECT_EQ(lines.WithPrefix("@").size(), 1u);
    }
  }
}

TEST_F(ProjectAnalyzerRunTest, AggregateFailureSendsEachInnerMessageUpToTen) {
  struct TCase {
    int Inner;
    std::vector<std::string> Expected;
  };
  const std::vector<std::string> three = {"first", "second", "third"};
  std::vector<std::string> eleven;
  for (int i = 0; i < 11; ++i) eleven.push_back("failure " + std::to_string(i));
  for (const auto& inner : {three, eleven}) {
    SCOPED_TRACE(inner.size());
    TRunLines lines;
    bool thrown = false;
    lines.OnLine = [&](const std::string& Line) {
      if (!thrown && Line.starts_with("===")) {
        thrown = true;
        throw EAggregateException(inner);
      }
    };
    AnalyzeInProcess(HelloProgram(), lines);
    std::vector<std::string> tail;
    const auto header = std::find_if(lines.Lines.begin(), lines.Lines.end(),
                                     [](const std::string& S) { return S.starts_with("==="); });
    ASSERT_NE(header, lines.Lines.end());
    tail.assign(header + 1, lines.Lines.end());
    std::vector<std::string> expected =
        inner.size() <= 10 ? inner : std::vector<std::string>{"One or more errors occurred"};
    expected.push_back("#");
    EXPECT_EQ(tail, expected);
  }
}

TEST_F(ProjectAnalyzerRunTest, FullParseOnlyForWholeProjectRuns) {
  const std::string dpr = HelloProgram();
  struct TCase {
    bool Quick;
    std::string Only;
    bool FullParse;
  };
  const std::vector<TCase> cases = {
      {false, "", true}, {true, "", false}, {false, P / "Greeting.pas", false}};
  for (const TCase& c : cases) {
    TDelphiProjectAnalyzer analyzer;
    TRunLines lines;
    const lvx::TParserCallback cb = lines.Callback();
    std::string configuration;
    analyzer.AnalyzeProject(AllChecksOptions(), cb, TCompilerVersion::D12Win32, configuration,
                            dpr, c.Only, c.Quick);
    EXPECT_EQ(analyzer.GetFullParse(), c.FullParse) << c.Quick << " " << c.Only;
    EXPECT_EQ(lines.Last(), lines.CompletedEndLine());
  }
}

}  // namespace
}  // namespace korvane::testing
