// The code handler's set-up of a run: the main file, the search path from
// the options, the project file and the IDE's registry settings and
// environment script, the exclusions, the conditional symbols and
// namespaces; parsing with its failures; and what the handler leaves
// behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/AnalysisRunSupport.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/analysis/PredefinedIdentifiers.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GuidObject.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/source/NamespaceHandler.h"
#include "engine/source/SourceModuleList.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/Module.h"
#include "source/ProjectTestSupport.h"

namespace korvane::testing {
namespace {

using CV = TCompilerVersion;

// Cases write small Pascal projects into the fixture's folder, set up one TCodeHandler through
// Prepare, and read the outcome from the handler or from the global AnalysisGlobals. That global
// exists only while a handler lives, so G() is usable from NewHandler until Handler is reset. The
// order under test is construction, BeforeWork, Parse, AddModulesNotLoaded, AfterReports. A
// registry or IDE fixture has to be in place before Prepare, because BeforeWork already reads the
// library paths and the environment script. Path lists are split into items first, so the
// expectations can check membership and order separately.
std::vector<std::string> Items(const IAutoStringList& L) {
  std::vector<std::string> R;
  for (std::int32_t i = 0; i < L->GetCount(); ++i) R.push_back(L->Get(i));
  return R;
}

// Splits with the engine's own splitter, so a test sees the same items the engine would, and an
// exact vector comparison covers order and number as well as text.
std::vector<std::string> SemicolonItems(std::string_view S) {
  TStringList L;
  SemicolonListToStrings(S, L, false);
  std::vector<std::string> R;
  for (std::int32_t i = 0; i < L.GetCount(); ++i) R.push_back(L.Get(i));
  return R;
}

// Matches whole items while ignoring ASCII case, so "source\vcl" finds "SOURCE\vcl" but "lib" does
// not find "C:\x\lib". Position is not checked; tests that care about order compare indexes
// themselves.
bool Contains(const std::vector<std::string>& V, std::string_view S) {
  for (const std::string& item : V)
    if (SameTextAscii(item, S)) return true;
  return false;
}

// The parser options the analyzer hands to the code handler for a path.
TParserOptions AnalyzerParserOptions(const std::string& Path, CV Compiler) {
  TParserOptions O;
  InitParserOptions(O);
  SetDefaultParserOptions(O, true);
  O.BreakOnMissingInc = false;
  O.Compiler = Compiler;
  // Cleared after the defaults are filled in, so the report exclusions a test finds are those its
  // own Adjust put there.
  O.ExcludedReportDirs.clear();
  O.MainSourcePath = Path;
  return O;
}

class CodeHandlerTest : public ::testing::Test {
 protected:
  // The handler is destroyed here rather than with the fixture, so that the release of the global
  // can be checked. A run left active would make the next construction of a handler throw.
  void TearDown() override {
    Handler.reset();
    EXPECT_EQ(AnalysisGlobals, nullptr);
  }

  // The new handler is constructed before the assignment releases the old one, and a second
  // handler cannot be constructed while one is active. A test that needs another handler must
  // therefore reset Handler first.
  TCodeHandler& NewHandler() {
    Handler = std::make_unique<TCodeHandler>(nullptr, false, nullptr, TUpdateCaptionProc(),
                                             TUpdateCounterProc(), true);
    return *Handler;
  }

  // A handler set up for Path with the options Adjust leaves.
  TCodeHandler& Prepare(const std::string& Path, CV Compiler = CV::D12Win32,
                      const std::function<void(TParserOptions&)>& Adjust = {},
                      std::string Config = "") {
    TCodeHandler& H = NewHandler();
    TParserOptions O = AnalyzerParserOptions(Path, Compiler);
    // Adjust runs after all defaults, so it has the last word on each option. The default argument
    // is an empty std::function, and calling that would throw, hence the test.
    if (Adjust) Adjust(O);
    // Kept in a member so that it outlives this call and a test can look at it after the set-up.
    BuildConfig = std::move(Config);
    // The blanks around the marker are deliberate: the settings test expects it back as "BRVOFF",
    // which shows that set-up trims it.
    H.BeforeWork(Path, BuildConfig, O, true, true, "  BRVOFF ");
    return H;
  }

  // Dereferences the global without a check, so a handler must exist; tests call it only after
  // NewHandler or Prepare.
  TAnalysisGlobals& G() { return *AnalysisGlobals; }

  // Members are destroyed in reverse order, so the IDE isolation and the project folder both
  // outlast the handler that works with them.
  IsolatedIde Ide;
  TProjectFolder P;
  std::unique_ptr<TCodeHandler> Handler;
  std::string BuildConfig;
};

TEST_F(CodeHandlerTest, CreationMakesTheRunActiveAndInternsTheWellKnownNames) {
  // With no run active there is no string table to hold a key, and -1 stands for that. The same
  // value has to return once the handler is gone.
  EXPECT_EQ(PredefinedIdentifierKey(TPredefinedIdentifier::pi_self), -1);
  TCodeHandler& H = NewHandler();
  ASSERT_NE(AnalysisGlobals, nullptr);
  // The enumerators double as indexes into PredefinedIdentifierTexts, so both must keep the same
  // order; a text out of place would give a key that differs from the table's and be named in the
  // failure.
  for (int i = 0; i < PredefinedIdentifierCount; ++i) {
    const auto id = static_cast<TPredefinedIdentifier>(i);
    EXPECT_EQ(PredefinedIdentifierKey(id), G().StringTable->GetKey(PredefinedIdentifierTexts[i]))
        << PredefinedIdentifierTexts[i];
  }
  EXPECT_GE(PredefinedIdentifierKey(TPredefinedIdentifier::pi_font_name), 0);
  EXPECT_GE(G().StringTableCS->GetKey("??"), 0);
  EXPECT_GE(G().StringTable->GetKey("sqrt"), 0);
  EXPECT_EQ(H.ExprThread(), nullptr);
  // A second run cannot start while one is active.
  EXPECT_THROW(TCodeHandler(nullptr, false, nullptr, {}, {}, true), EKorvaneError);
  // Reset here and not left to TearDown, so that the keys can be seen falling back to -1.
  Handler.reset();
  EXPECT_EQ(AnalysisGlobals, nullptr);
  EXPECT_EQ(PredefinedIdentifierKey(TPredefinedIdentifier::pi_self), -1);
}

TEST_F(CodeHandlerTest, SettingsAreCopiedIntoTheGlobals) {
  const std::string dpr = P.Write("App.dpr", "program App;\nbegin\nend.\n");
  Prepare(dpr, CV::D7, [](TParserOptions& O) {
    O.CompleteParsing = true;
    O.FilesParsed = TFilesParsed::fpOnlyMainFileAndRef;
    O.FilesParsedMode = TSourceDfmMode::fpOnlyCode;
    // AnalyzerParserOptions sets this to false, so a true in the globals can only have come
    // through Adjust.
    O.BreakOnMissingInc = true;
  });
  EXPECT_EQ(G().Compiler, CV::D7);
  EXPECT_TRUE(G().CompleteParsing);
  EXPECT_EQ(G().FilesParsed, TFilesParsed::fpOnlyMainFileAndRef);
  EXPECT_EQ(G().FilesParsedMode, TSourceDfmMode::fpOnlyCode);
  EXPECT_TRUE(G().BreakOnMissingInc);
  EXPECT_TRUE(G().SuppressedLines);
  EXPECT_EQ(G().SuppressedLineMarker, "BRVOFF");
  EXPECT_EQ(G().ExcludedFiles, "System.pas");
  // The unit aliases are kept lower-cased, as unit names are compared.
  EXPECT_EQ(Items(G().OldUnitAliases),
            (std::vector<std::string>{"wintypes", "winprocs", "dbitypes", "dbiprocs", "dbierrs"}));
  // The two alias lists run in parallel: entry i of the old names maps to entry i of the new ones.
  // Repeated targets must stay, since WinTypes and WinProcs both lead to windows; dropping the
  // second would pair dbitypes with the wrong unit.
  EXPECT_EQ(Items(G().NewUnitAliases),
            (std::vector<std::string>{"windows", "windows", "bde", "bde", "bde"}));
  EXPECT_NE(Handler->DirHandler(), nullptr);
  EXPECT_TRUE(Handler->Structures().Initialized());
}

TEST_F(CodeHandlerTest, SearchPathFromTheOptionsIsResolvedAgainstProjectAndMainFolder) {
  // The project file lies in another folder than the main source it names.
  P.Write("src/App.dpr", "program App;\nbegin\nend.\n");
  const std::string dproj = P.Write("proj/App.dproj",
                                    "<Project>\n"
                                    "  <PropertyGroup>\n"
                                    "    <MainSource>..\\src\\App.dpr</MainSource>\n"
                                    "  </PropertyGroup>\n"
                                    "</Project>\n");
  TCodeHandler& H = Prepare(dproj, CV::D12Win32, [](TParserOptions& O) {
    O.SearchDirs = "lib;" + std::string("/abs/common");
  });
  // The handler was given the .dproj, yet its main path is the program named in MainSource.
  EXPECT_TRUE(SameTextAscii(ExtractFileName(H.MainPath()), "App.dpr")) << H.MainPath();
  EXPECT_TRUE(H.MainPath().find("src") != std::string::npos) << H.MainPath();
  const std::vector<std::string> dirs = SemicolonItems(G().SearchDirs);
  // Four entries at least: the main source's folder, "lib" under proj, "lib" under src, and the
  // absolute folder. The assertion also guards the access to dirs[0].
  ASSERT_GE(dirs.size(), 4u) << G().SearchDirs;
  // The main source's folder comes first; both spellings are accepted, with and without the
  // trailing "." part.
  EXPECT_TRUE(SameTextAscii(dirs[0], CombinePath(P / "src", ".")) ||
              SameTextAscii(dirs[0], P / "src"))
      << dirs[0];
  // One relative entry becomes two folders, because it is resolved against the project file's
  // folder and against the main source's folder. An absolute entry is taken as it stands.
  EXPECT_TRUE(Contains(dirs, CombinePath(P / "proj", "lib"))) << G().SearchDirs;
  EXPECT_TRUE(Contains(dirs, CombinePath(P / "src", "lib"))) << G().SearchDirs;
  EXPECT_TRUE(Contains(dirs, "/abs/common")) << G().SearchDirs;
}

TEST_F(CodeHandlerTest, ProjectOptionsAddDefinesAliasesNamespacesAndSearchPath) {
  const std::string dpr = P.Write("App.dpr", "program App;\nbegin\nend.\n");
  P.Write("App.dproj",
          DprojText("App.dpr",
                    "    <DCC_Define>FROM_PROJECT;OTHER;$(DCC_Define)</DCC_Define>\n"
                    "    <DCC_UnitAlias>Old=New;$(DCC_UnitAlias)</DCC_UnitAlias>\n"
                    "    <DCC_Namespace>System;Vcl;$(DCC_Namespace)</DCC_Namespace>\n"
                    "    <DCC_UnitSearchPath>units;$(Config)\\gen;$(DCC_UnitSearchPath)"
                    "</DCC_UnitSearchPath>\n"));
  // Only the .dpr is passed; the options come from the App.dproj of the same base name beside it.
  // The references such as $(DCC_Define) at the end of each list add no item of their own.
  TCodeHandler& H = Prepare(
      dpr, CV::D12Win32,
      [](TParserOptions& O) {
        O.GlobDefines = "FROM_OPTIONS";
        O.Namespaces = "Data";
      },
      "Release");
  // Project defines come before those of the options. Namespaces go the other way round: "Data"
  // from the options precedes "System" and "Vcl" from the project.
  EXPECT_EQ(SemicolonItems(H.GlobDefines()),
            (std::vector<std::string>{"FROM_PROJECT", "OTHER", "FROM_OPTIONS"}));
  // The project's alias Old=New is placed ahead of the others and lower-cased, giving "old" and
  // "new" at the front of the two lists.
  EXPECT_EQ(Items(G().OldUnitAliases).front(), "old");
  EXPECT_EQ(Items(G().NewUnitAliases).front(), "new");
  EXPECT_EQ(Items(G().NamespaceHandler->GetOptionsNamespaces()),
            (std::vector<std::string>{"Data", "System", "Vcl"}));
  const std::vector<std::string> dirs = SemicolonItems(G().SearchDirs);
  EXPECT_TRUE(Contains(dirs, CombinePath(P.Path(), "units"))) << G().SearchDirs;
  // $(Config) is the run's build configuration.
  EXPECT_TRUE(Contains(dirs, CombinePath(P.Path(), "Release\\gen"))) << G().SearchDirs;
  // The configuration string handed to BeforeWork must come out of the set-up unchanged.
  EXPECT_EQ(BuildConfig, "Release");
}

TEST_F(CodeHandlerTest, UnitAsMainFileReadsNoProjectOptions) {
  const std::string unit = P.Write("Work.pas", "unit Work;\ninterface\nimplementation\nend.\n");
  P.Write("Work.dproj", DprojText("Work.pas",
                                  "    <DCC_Define>NEVER</DCC_Define>\n"
                                  "    <DCC_UnitSearchPath>never</DCC_UnitSearchPath>\n"));
  // Work.dproj has the matching base name and would supply both values if the main file were a
  // program, so their absence shows that a unit does not trigger the lookup.
  TCodeHandler& H = Prepare(unit);
  EXPECT_EQ(H.GlobDefines(), "");
  // Just the unit's own folder remains, which also relies on the isolated IDE offering no library
  // paths.
  EXPECT_EQ(SemicolonItems(G().SearchDirs), std::vector<std::string>{P.Path()});
}

TEST_F(CodeHandlerTest, RegistryAndEnvironmentScriptGiveLibraryPathsAndVariables) {
  // Created before Prepare, because the set-up reads the registry and rsvars.bat while it runs.
  FixtureIde ide;
  const std::string dpr = P.Write("App.dpr", "program App;\nbegin\nend.\n");
  TCodeHandler& H = Prepare(dpr, CV::D12Win32, {}, "Debug");
  // The SET lines of rsvars.bat (PATH left out) and the configuration.
  const std::vector<std::string> vars = Items(H.EnvVarsFromBat());
  EXPECT_TRUE(Contains(vars, "BDS=D:\\Embarcadero\\Studio\\23.0"))
      << StringsToSemicolonList(H.EnvVarsFromBat());
  EXPECT_TRUE(Contains(vars, "LANGDIR=EN"));
  EXPECT_TRUE(Contains(vars, "Config=Debug"));
  for (const std::string& v : vars) EXPECT_FALSE(v.starts_with("PATH=")) << v;
  // The library search path, then the browsing path, expanded.
  const std::vector<std::string> dirs = SemicolonItems(G().SearchDirs);
  EXPECT_TRUE(Contains(dirs, "D:\\Embarcadero\\Studio\\23.0\\lib\\Win32\\release"))
      << G().SearchDirs;
  EXPECT_TRUE(Contains(dirs, "D:\\Libs\\common")) << G().SearchDirs;
  EXPECT_TRUE(Contains(dirs, "D:\\Embarcadero\\Studio\\23.0\\SOURCE\\RTL\\common"))
      << G().SearchDirs;
  const auto lib = std::find_if(dirs.begin(), dirs.end(), [](const std::string& D) {
    return SameTextAscii(D, "D:\\Embarcadero\\Studio\\23.0\\lib\\Win32\\release");
  });
  const auto browse = std::find_if(dirs.begin(), dirs.end(), [](const std::string& D) {
    return SameTextAscii(D, "D:\\Embarcadero\\Studio\\23.0\\source\\vcl");
  });
  // Order matters beyond presence: the library folder has to be listed before the browsing folder.
  EXPECT_LT(lib - dirs.begin(), browse - dirs.begin());
  EXPECT_FALSE(H.EnvVarResults()->GetCount() == 0);
}

TEST_F(CodeHandlerTest, LibraryPathsCanBeLeftOut) {
  // The IDE fixture does offer library and browsing paths here, so a search path holding only the
  // project folder proves that the two options suppress them.
  FixtureIde ide;
  const std::string dpr = P.Write("App.dpr", "program App;\nbegin\nend.\n");
  Prepare(dpr, CV::D12Win32, [](TParserOptions& O) {
    O.AppendDelphiLibPath = false;
    O.AppendDelphiBrowsingPath = false;
  });
  EXPECT_EQ(SemicolonItems(G().SearchDirs), std::vector<std::string>{P.Path()});
}

TEST_F(CodeHandlerTest, OldCompilersReadTheirOwnLibraryValue) {
  struct TCase {
    CV Compiler;
    const char* Key;
    const char* Value;
  };
  // The value name differs by version: "SearchPath" in one word for D2, "Search Path" with a blank
  // for D7.
  const TCase cases[] = {
      {CV::D2, "Software\\Borland\\Delphi\\2.0\\Library", "SearchPath"},
      {CV::D7, "Software\\Borland\\Delphi\\7.0\\Library", "Search Path"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value);
    // Backslashes inside a .reg value are doubled, so the file's C:\\OldLib is read as C:\OldLib.
    // Each round overwrites the same file.
    const std::string reg = P.Write("old.reg", std::string("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\") +
                                                   c.Key + "]\r\n\"" + c.Value +
                                                   "\"=\"C:\\\\OldLib\"\r\n");
    SetRegistryFiles({reg});
    const std::string dpr = P.Write("App.dpr", "program App;\nbegin\nend.\n");
    Prepare(dpr, c.Compiler);
    EXPECT_TRUE(Contains(SemicolonItems(G().SearchDirs), "C:\\OldLib")) << G().SearchDirs;
    // Needed before the next round, since Prepare would otherwise construct a second handler while
    // this one is still active.
    Handler.reset();
  }
}

TEST_F(CodeHandlerTest, ExcludedFoldersAreExpandedMadeAbsoluteAndMarked) {
  FixtureIde ide;
  const std::string dpr = P.Write("App.dpr", "program App;\nbegin\nend.\n");
  Prepare(dpr, CV::D12Win32, [](TParserOptions& O) {
    // The suffix <+> is removed from the folder and kept as the item's object instead. The first
    // entry becomes the expanded root with SubfoldersObject, the second the absolute "reports"
    // folder with a null object. The search exclusions below swap the roles, so the suffix is
    // tried on a relative folder too.
    O.ExcludedReportDirs = "$(BDS)<+>;reports";
    O.ExcludedSearchDirs = "ext<+>;$(BDS)\\lib";
  });
  const TStringList& report = G().ExcludedReportDirs->GetSL();
  ASSERT_EQ(report.GetCount(), 2);
  EXPECT_EQ(report.Get(0), "D:\\Embarcadero\\Studio\\23.0");
  EXPECT_EQ(report.GetObject(0), SubfoldersObject());
  EXPECT_TRUE(SameTextAscii(report.Get(1), CombinePath(P.Path(), "reports"))) << report.Get(1);
  EXPECT_EQ(report.GetObject(1), nullptr);
  const TStringList& search = G().ExcludedSearchDirs->GetSL();
  ASSERT_EQ(search.GetCount(), 2);
  EXPECT_TRUE(SameTextAscii(search.Get(0), CombinePath(P.Path(), "ext"))) << search.Get(0);
  EXPECT_EQ(search.GetObject(0), SubfoldersObject());
  EXPECT_EQ(search.Get(1), "D:\\Embarcadero\\Studio\\23.0\\lib");
}

TEST_F(CodeHandlerTest, ReferenceToAnUnknownIdeRootExcludesNothing) {
  const std::string dpr = P.Write("App.dpr", "program App;\nbegin\nend.\n");
  // No IDE fixture exists here, so $(BDS) has no value. The entry must vanish altogether; left as
  // relative text, it would be joined to the project folder the way "reports" is in the previous
  // test.
  Prepare(dpr, CV::D12Win32, [](TParserOptions& O) { O.ExcludedReportDirs = "$(BDS)<+>"; });
  EXPECT_EQ(G().ExcludedReportDirs->GetCount(), 0);
}

TEST_F(CodeHandlerTest, EnvironmentScriptNeedsARootFolder) {
  EXPECT_EQ(IdeEnvironmentScriptFile(CV::D12Win32), "");
  EXPECT_EQ(IdeEnvironmentScriptFile(CV::D1), "");
  // Built midway so that the same call is seen both without a root folder, where it gives an empty
  // name, and with one.
  FixtureIde ide;
  EXPECT_EQ(IdeEnvironmentScriptFile(CV::D12Win32),
            "D:\\Embarcadero\\Studio\\23.0\\bin\\rsvars.bat");
}

TEST_F(CodeHandlerTest, MissingMainFileIsRaisedAndKept) {
  const std::string missing = P / "Nothing.dpr";
  // Set-up succeeds although the file does not exist; the error is raised only by Parse.
  TCodeHandler& H = Prepare(missing);
  // Caught by hand because the message is compared as well as the type; FAIL covers the case that
  // nothing is thrown.
  try {
    H.Parse();
    FAIL() << "no error";
  } catch (const EOwnHandledError& E) {
    EXPECT_EQ(std::string(E.what()), "Cannot find " + missing);
  }
  EXPECT_EQ(H.LastError(), "Cannot find " + missing);
  EXPECT_FALSE(G().AfterParsing);
}

TEST_F(CodeHandlerTest, ParseOfAProgramCompletesTheModel) {
  P.Write("Used.pas", "unit Used;\ninterface\nimplementation\nend.\n");
  const std::string dpr = P.Write("App.dpr",
                                  "program App;\n"
                                  "uses Used, MissingOne, MissingTwo;\n"
                                  "begin\n"
                                  "end.\n");
  TCodeHandler& H = Prepare(dpr);
  // Two of the used units have no file, yet this must not throw: a missing unit is tolerated,
  // unlike a missing main file.
  H.Parse();
  EXPECT_TRUE(G().AfterParsing);
  EXPECT_EQ(H.LastError(), "");
  EXPECT_EQ(H.ExprThread(), nullptr);
  EXPECT_EQ(G().IncludeFileCache, nullptr);
  EXPECT_TRUE(SameTextAscii(H.MainFileDir(), P.Path())) << H.MainFileDir();
  EXPECT_TRUE(H.SpeedInfo().starts_with("Parsed ")) << H.SpeedInfo();
  EXPECT_NE(H.SpeedInfo().find(" lines in "), std::string::npos);
  // The units named but not found become module elements of their own at
  // the undefined location (which the completion after parsing takes out
  // of the list again, as modules not reported).
  const auto undefinedModules = [this] {
    std::vector<std::string> names;
    // Fetched afresh on each call, and dereferenced unchecked, so the lambda must not be used
    // after AfterReports, which leaves this list null.
    const TIdList& modules = *G().AllIds().ModulesList;
    for (std::int32_t i = 0; i < modules.NumItems(); ++i) {
      const auto* m = static_cast<const TModule*>(modules.GetItem(i));
      if (m->DeclarationBeginsLoc().Module == -1) names.push_back(m->Name());
    }
    return names;
  };
  EXPECT_TRUE(undefinedModules().empty());
  // Puts the missing units back into the list, which was free of them a moment before; "Used" was
  // found and so keeps a real location.
  H.AddModulesNotLoaded();
  EXPECT_TRUE(Contains(undefinedModules(), "MissingOne"));
  EXPECT_TRUE(Contains(undefinedModules(), "MissingTwo"));
  EXPECT_FALSE(Contains(undefinedModules(), "Used"));

  // Releases the model while the handler and the globals live on, which is why G() can still be
  // read to see the null pointers.
  H.AfterReports();
  EXPECT_EQ(G().AllIds().ModulesList, nullptr);
  EXPECT_EQ(G().ExprManager, nullptr);
  EXPECT_EQ(G().NamespaceHandler, nullptr);
  EXPECT_EQ(H.DirHandler(), nullptr);
  EXPECT_FALSE(H.Structures().Initialized());
}

TEST_F(CodeHandlerTest, FailedParseEndsTheExpressionThreadAndKeepsTheMessage) {
  const std::string unit = P.Write("Bad.pas",
                                   "unit Bad;\n"
                                   "interface\n"
                                   "implementation\n"
                                   "begin\n"
                                   "  := ;\n"
                                   "end.\n");
  TCodeHandler& H = Prepare(unit);
  // The assignment without a left side is the syntax error. The checks that follow matter because
  // the exception leaves Parse early: the expression thread must be gone all the same.
  EXPECT_THROW(H.Parse(), EOwnHandledError);
  EXPECT_NE(H.LastError().find("Syntax error type #"), std::string::npos) << H.LastError();
  EXPECT_EQ(H.ExprThread(), nullptr);
  EXPECT_FALSE(G().AfterParsing);
}

TEST_F(CodeHandlerTest, InterfaceGuidsOfTheRunAreKept) {
  const std::string unit = P.Write("Intf.pas",
                                   "unit Intf;\n"
                                   "interface\n"
                                   "type\n"
                                   "  IFirst = interface\n"
                                   "    ['{9C2B7E10-3F41-4D6A-8E5B-0A1B2C3D4E5F}']\n"
                                   "  end;\n"
                                   "implementation\n"
                                   "end.\n");
  TCodeHandler& H = Prepare(unit);
  H.Parse();
  // Stops the test if there is no entry, as front() on an empty container is undefined.
  ASSERT_EQ(G().GuidObjs.size(), 1u);
  const TGuidObject& found = *G().GuidObjs.front();
  // D1 is the first group of the GUID text, 9C2B7E10, read as one hexadecimal number. Module 0 is
  // the only unit parsed.
  EXPECT_EQ(found.Guid().D1, 0x9C2B7E10u);
  EXPECT_EQ(found.Loc().Module, 0);
}

TEST_F(CodeHandlerTest, ExpressionReportsReachTheManager) {
  const std::string dpr = P.Write("App.dpr", "program App;\nbegin\nend.\n");
  TCodeHandler& H = Prepare(dpr);
  const TExprSelectedReports reports =
      TExprSelectedReports({TExprReport::rsWARN3, TExprReport::rsOPTI8});
  H.SetExprSelectedReports(reports);
  EXPECT_EQ(H.ExprSelectedReports(), reports);
  // Checked at the manager as well as at the handler, since the setter has to pass the set on and
  // not merely remember it.
  EXPECT_EQ(G().ExprManager->SelectedReports(), reports);
}

}  // namespace
}  // namespace korvane::testing
