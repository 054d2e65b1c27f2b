// The lvx program end to end: it loads the engine from its own folder and
// reports through its output and exit status.

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/PlatformTestSupport.h"
#include "host/LvxRunSupport.h"

namespace korvane::testing {
namespace {

class LvxProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A program without findings (an empty main block would be one).
    FProject = FDir / "Hello.dpr";
    WriteBytes(FProject, "program Hello;\nbegin WriteLn;\nend.\n");
  }

  TResult Lvx(const std::string& Args, const std::string& Program = LVX_HOST_PROGRAM) {
    return RunIn(FDir.Path(), Program, Args);
  }

  TempDir FDir;
  std::string FProject;
};

TEST_F(LvxProgramTest, CompletedRun) {
  TResult r = Lvx("--engine-direct Hello.dpr");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "");
  EXPECT_NE(r.Err.find("Parsing started for " + FProject + " (Delphi 12 (Win32))"),
            std::string::npos)
      << r.Err;
  // The progress of the parse comes before the summary.
  EXPECT_NE(r.Err.find("Parsing main module:  Hello\n"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("\nParsed 4 lines in "), std::string::npos) << r.Err;
  EXPECT_LT(r.Err.find("\nParsed 4 lines in "), r.Err.find("Analysis completed")) << r.Err;
  // A figure, or words when the parse was too short to measure.
  EXPECT_EQ(r.Err.find(" lines in  seconds"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("Analysis completed\nFound 0 issues\n"), std::string::npos) << r.Err;
  EXPECT_EQ(Lvx("--engine-direct --fail-on-findings Hello.dpr").Status, 0);
}

TEST_F(LvxProgramTest, CompilerAndConfigurationFromTheCommandLine) {
  TResult r = Lvx("--engine-direct Hello.dpr D11Win64 Release");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("(Delphi 11 (Win64))\nConfiguration: Release\n"), std::string::npos)
      << r.Err;
  r = Lvx("--engine-direct --compiler 'Delphi 7' --config Debug Hello.dpr");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("(Delphi 7)\nConfiguration: Debug\n"), std::string::npos) << r.Err;
}

TEST_F(LvxProgramTest, RawPrintsTheResultLines) {
  TResult r = Lvx("--raw Hello.dpr");
  EXPECT_EQ(r.Status, 0) << r.Err;
  // The caption of the one module, the progress of the expression
  // analysis, the parsing header, the end line.
  EXPECT_TRUE(std::regex_match(
      r.Out, std::regex("Parsing main module:  Hello\n"
                        "((Processing expression \\d+/\\d+|Analyzing expressions) \n)*"
                        "===Parsed 4 lines in [^\n]* seconds( \\([^\n]* lines/sec\\))?\n"
                        "#0\n")))
      << r.Out;
  r = Lvx("--raw Missing.dpr");
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Out, "Cannot find " + (FDir / "Missing.dpr") + "\n#\n");
}

TEST_F(LvxProgramTest, DumpModelWritesTheParsedSymbolModel) {
  WriteBytes(FProject,
             "program Hello;\nvar\n  Count: Integer;\n"
             "procedure Bump;\nbegin\n  Inc(Count);\nend;\n"
             "begin\n  Bump;\nend.\n");
  TResult r = Lvx("--dump-model model.txt Hello.dpr");
  EXPECT_EQ(r.Status, 0) << r.Err;
  const std::string dump = ReadBytes(FDir / "model.txt");
  // The lists with their counts, each element with its class, flags and
  // references.
  EXPECT_NE(dump.find("ProcsList (1)\n[0]\n  Name=Bump TPascalProcedure\n"), std::string::npos)
      << dump;
  EXPECT_NE(dump.find("  Name=Count TPascalVariable\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Hello(6)"), std::string::npos) << dump;
  // Without the option nothing is written.
  std::filesystem::remove(FDir / "model.txt");
  EXPECT_EQ(Lvx("--engine-direct Hello.dpr").Status, 0);
  EXPECT_FALSE(std::filesystem::exists(FDir / "model.txt"));
}

TEST_F(LvxProgramTest, FailedRun) {
  TResult r = Lvx("--engine-direct Missing.dpr");
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Out, "");
  EXPECT_NE(r.Err.find("Cannot find " + (FDir / "Missing.dpr") + "\nAnalysis failed\n"),
            std::string::npos)
      << r.Err;
}

TEST_F(LvxProgramTest, WrongCommandLines) {
  for (const char* args : {"", "--bogus Hello.dpr", "Hello.dpr NoSuchCompiler",
                           "Hello.dpr 118", "Hello.dpr --compiler", "a b c d",
                           "-c D7 Hello.dpr D12Win32", "-b x -b y Hello.dpr",
                           // A quick analysis is a command of its own.
                           "--quick --command project Hello.dpr",
                           "--command options --quick Hello.dpr",
                           "--quick --command module --only Hello.dpr Hello.dpr"}) {
    TResult r = Lvx(args);
    EXPECT_EQ(r.Status, 3) << args;
    EXPECT_NE(r.Err.find("lvx: "), std::string::npos) << args;
  }
  TResult help = Lvx("--help");
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("Usage: lvx"), std::string::npos);
  TResult list = Lvx("--list-compilers");
  EXPECT_EQ(list.Status, 0);
  EXPECT_NE(list.Out.find("107\tD12Win32\tDelphi 12 (Win32)\n"), std::string::npos);
}

TEST_F(LvxProgramTest, BundledSampleGivesItsFindings) {
  // The sample that scripts/run-sample.sh analyses, without a Delphi
  // installation: the units of the Delphi library are not found.
  ScopedEnv NoRegistry("KORVANE_REGISTRY_FILES", std::nullopt);
  ScopedEnv NoDriveMap("KORVANE_DRIVE_MAP", std::nullopt);
  const std::string Dir = std::string(KORVANE_SAMPLES_DIR) + "/Inventory/";
  TResult r = Lvx("--engine-direct " + Quote(Dir + "Inventory.dpr"));
  EXPECT_EQ(r.Status, 0) << r.Err;
  const std::string Stock = Dir + "Stock.pas";
  const std::string Pricing = Dir + "Pricing.pas";
  const std::string Form = Dir + "MainForm.pas";
  const std::string StrictPrivate = "Private can be changed to strict private";
  const std::string Unused = "Identifiers never used";
  const std::string Interfaced = "Interfaced identifiers that are used, but not outside of unit";
  const std::vector<std::string> Expected = {
      Stock + "(117): REDU1 " + Unused + " [Unused : Integer]",
      Stock + "(117): REDU24 Local identifiers never used [Unused : Integer]",
      // A local named like System's Text type.
      Pricing + "(38): WARN49 Redeclared identifiers from System unit [Text : UnicodeString]",
      Pricing + "(38): CONV12 Identifiers that have unsuitable names [Text : UnicodeString]",
      Pricing + "(9): WARN1 " + Interfaced + " [VatRate : Float]",
      Pricing + "(10): WARN1 " + Interfaced + " [Discount : Float]",
      Pricing + "(12): REDU1 " + Unused + " [PriceOf]",
      Pricing + "(13): REDU1 " + Unused + " [WithVat]",
      // The form adds three items and keeps none of them.
      Stock + "(34): REDU12 Functions called only as procedures (result ignored) [Add]",
      Stock + "(35): REDU1 " + Unused + " [Find]",
      Stock + "(19): REDU1 " + Unused + " [Take]",
      Form + "(21): CONV30 " + StrictPrivate + " [FillList]",
      Stock + "(14): CONV30 " + StrictPrivate + " [FReorderLevel : Integer]",
      Stock + "(15): REDU1 " + Unused + " [FObsolete : Boolean]",
      Stock + "(15): CONV30 " + StrictPrivate + " [FObsolete : Boolean]",
      Stock + "(28): CONV30 " + StrictPrivate + " [FItems : Simple (unknown)]",
      Form + "(20): CONV30 " + StrictPrivate + " [FStock : TStock]",
      Pricing + "(13): REDU1 " + Unused + " [Rounded : Boolean]",
      Stock + "(23): REDU1 " + Unused + " [ReorderLevel : Integer]",
      // The default array property, used by TStock's own methods.
      Stock + "(38): OPTI4 Array properties that are referenced/set within methods "
              "[Items : TStockItem]",
      // The code structures: the empty event handler and the swallowed
      // exception, the repeated statement, the comparison with True.
      Form + "(64): WARN27 Empty begin/end-blocks",
      Pricing + "(43): WARN34 Empty except-block",
      Stock + "(64): WARN47 Duplicate lines",
      Pricing + "(26): REDU15 Unneeded boolean comparisons",
  };
  std::string ExpectedOut;
  for (const std::string& Line : Expected) ExpectedOut += Line + "\n";
  EXPECT_EQ(r.Out, ExpectedOut);
  EXPECT_NE(r.Err.find("Parsing form file:  MainForm.dfm\n"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("Analysis completed\nFound 24 issues\n"), std::string::npos) << r.Err;
}

TEST_F(LvxProgramTest, AnOlderProjectFileGivesTheSettingsOfTheConfigurationNamed) {
  // The Delphi 2007 project's Debug configuration defines LEGACY, under
  // which its program uses a unit found on its search path only.
  const std::string project = std::string(KORVANE_FIXTURES_DIR) + "/projects/d2007/Legacy2007.dproj";
  const std::string tools = std::string(KORVANE_FIXTURES_DIR) + "/projects/common/LegacyTools.pas";
  const std::string legacy = tools + "(11): REDU1 Identifiers never used [Unused : Integer]\n" +
                             tools + "(11): REDU24 Local identifiers never used [Unused : Integer]\n" +
                             tools + "(5): REDU13 Functions/procedures (methods excluded) only "
                                     "called once [ShowLegacy]\n";
  const struct {
    const char* Config;
    const char* Shown;
    std::string Out;
  } cases[] = {
      {"", "Debug", legacy},  // the project's own
      {"-b Debug ", "Debug", legacy},
      {"-b Release ", "Release", ""},
  };
  for (const auto& c : cases) {
    TResult r = Lvx("-c D2007Win --engine-direct " + std::string(c.Config) + Quote(project));
    EXPECT_EQ(r.Status, 0) << c.Config << r.Err;
    EXPECT_NE(r.Err.find(std::string("Configuration: ") + c.Shown + "\n"), std::string::npos)
        << c.Config << r.Err;
    EXPECT_EQ(r.Out, c.Out) << c.Config;
  }
}

TEST_F(LvxProgramTest, EngineIsLoadedFromTheProgramsOwnFolder) {
  TempDir alone;
  const std::string copy = alone / "lvx";
  std::filesystem::copy_file(LVX_HOST_PROGRAM, copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  TResult r = Lvx("--engine-direct Hello.dpr", copy);
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("Error, could not find " + (alone / "Valdrin.Korvane64.so") + " ("),
            std::string::npos)
      << r.Err;
}

}  // namespace
}  // namespace korvane::testing
