// Source modules: finding, loading and examining a project depth first in
// the compiler's order, the reported-folder decision, excluded folders,
// unit namespaces, shared files, form files and interface cycles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/platform/HostPath.h"
#include "source/SourceModuleTestSupport.h"

using namespace korvane;
using korvane::testing::ModuleTreeFixture;
using korvane::testing::TempDir;
using korvane::testing::TModuleRun;
using korvane::testing::TUsesReadingParser;
using korvane::testing::WriteBytes;

namespace {

using TNames = std::vector<std::string>;

std::vector<std::string> ListOf(const IAutoStringList& L) {
  std::vector<std::string> r;
  for (std::int32_t i = 0; i < L->GetCount(); ++i) r.push_back(L->Get(i));
  return r;
}

TModIndex ObjectOf(const IAutoStringList& L, std::int32_t I) {
  return static_cast<TModIndex>(reinterpret_cast<std::intptr_t>(L->GetObject(I)));
}

bool Contains(const std::vector<std::string>& V, const std::string& S) {
  return std::find(V.begin(), V.end(), S) != V.end();
}

// The position of an entry in the log; -1 when absent.
std::ptrdiff_t LogPos(const TModuleRun& Run, const std::string& Entry) {
  auto it = std::find(Run.Log.begin(), Run.Log.end(), Entry);
  return it == Run.Log.end() ? -1 : it - Run.Log.begin();
}

// The tree copied from Windows: Main uses Alpha, Beta (by file), Vendor
// (an excluded report folder), Hidden (an excluded search folder) and
// Gamma; Alpha uses Beta in its interface and Gamma in its implementation,
// Gamma uses Alpha in its implementation; Beta uses Delta.
class ModuleTree : public ::testing::Test {
 protected:
  void Configure(TModuleRun& Run) {
    Run.G->SearchDirs = ModuleTreeFixture("Lib") + ";" + ModuleTreeFixture("Vendor") + ";" +
                        ModuleTreeFixture("Hidden");
    Run.G->ExcludedReportDirs->Add(ModuleTreeFixture("Vendor"));
    Run.G->ExcludedSearchDirs->Add(ModuleTreeFixture("Hidden"));
  }
  TSourceModule* Examine(TModuleRun& Run) {
    Configure(Run);
    return Run.ExamineRoot(ModuleTreeFixture("App/Main.DPR"));
  }
};

TEST_F(ModuleTree, UsedInterfacesAreParsedFirstDepthFirst) {
  TModuleRun run;
  TSourceModule* root = Examine(run);
  ASSERT_TRUE(root->CodeLoaded());
  EXPECT_EQ(run.OrderParsed(), (TNames{"Delta", "Beta", "Alpha", "Gamma", "Vendor", "Main"}));
  // Each interface once, each implementation once; Alpha's implementation
  // is parsed as soon as Gamma (which Alpha's implementation uses) needs it.
  EXPECT_EQ(run.Logged("intf:"), (TNames{"Delta", "Beta", "Alpha", "Gamma", "Vendor", "Main"}));
  EXPECT_EQ(run.Logged("impl:"), (TNames{"Delta", "Beta", "Alpha", "Gamma"}));
  EXPECT_LT(LogPos(run, "intf:Gamma"), LogPos(run, "impl:Alpha"));
  // Uses clauses are read before anything they name is parsed.
  EXPECT_LT(LogPos(run, "intf-uses:Main"), LogPos(run, "intf-uses:Alpha"));
  EXPECT_LT(LogPos(run, "intf-uses:Beta"), LogPos(run, "intf:Delta"));

  // Module indexes follow creation: the root, System (the implicit first
  // uses entry), then depth first.
  const TSourceModuleList& list = *run.G->SrcModules;
  EXPECT_EQ(list.GetCodeName(0), "Main");
  EXPECT_EQ(list.GetCodeName(1), "System");
  EXPECT_EQ(list.GetCodeName(2), "Alpha");
  EXPECT_EQ(list.GetCodeName(3), "Beta");
  EXPECT_EQ(list.GetCodeName(4), "Delta");
  EXPECT_EQ(list.GetCodeName(5), "Gamma");
  for (std::int32_t i = 0; i < run.G->OrderParsed->GetCount(); ++i)
    EXPECT_EQ(list.GetCodeName(ObjectOf(run.G->OrderParsed, i)), run.G->OrderParsed->Get(i));
  EXPECT_FALSE(list.GetSrcModule(1)->CodeLoaded());

  // The uses entries carry the module indexes of what they name.
  EXPECT_EQ(ListOf(root->UsesIntf()), (TNames{"System", "Alpha", "Beta", "Vendor", "Hidden", "Gamma"}));
  EXPECT_EQ(ObjectOf(root->UsesIntf(), 2), 3);
  EXPECT_EQ(ObjectOf(root->UsesIntfLines(), 2), 3);
  TSourceModule* alpha = run.Module("Alpha");
  EXPECT_EQ(ListOf(alpha->UsesImpl()), TNames{"Gamma"});
  EXPECT_EQ(ObjectOf(alpha->UsesImpl(), 0), 5);
  EXPECT_EQ(alpha->ImplementationLine(), 11);
  EXPECT_TRUE(run.Module("Gamma")->ImplDone());
}

TEST_F(ModuleTree, FilesAreFoundAsCopiedFromWindows) {
  TModuleRun run;
  TSourceModule* root = Examine(run);
  // Beta in '..\Lib\beta.pas' is found relative to the main folder as
  // BETA.PAS, and its folder joins the module's search folders.
  TSourceModule* beta = run.Module("Beta");
  EXPECT_EQ(beta->GetMainPath(), FindHostFile(ModuleTreeFixture("Lib/BETA.PAS")));
  EXPECT_TRUE(beta->Path().find("beta.pas") != std::string::npos);
  // {$I ..\Inc\Common.INC} is found as Inc/common.inc.
  ASSERT_EQ(beta->GetNumFiles(), 2);
  EXPECT_EQ(beta->GetSourcePath(1), FindHostFile(ModuleTreeFixture("Inc/common.inc")));
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(beta->SourcePaths()->GetObject(1)), 2);
  EXPECT_EQ(beta->GetNumTotSourceLines(), 13 + 2);
  // gamma.PAS is found in the main folder as the unit Gamma.
  EXPECT_EQ(run.Module("Gamma")->GetMainPath(), FindHostFile(ModuleTreeFixture("App/gamma.PAS")));
  // The resource file named by {$R *.res} is not there and keeps its name.
  EXPECT_EQ(ListOf(root->ExtraPaths()), TNames{"Main.res"});
  EXPECT_TRUE(root->FilesNotFound()->GetCount() == 0);
}

TEST_F(ModuleTree, EncodingsOfTheFilesAreKeptPerFile) {
  TModuleRun run;
  Examine(run);
  TSourceModule* beta = run.Module("Beta");   // cp1252, with an ANSI include file
  TSourceModule* delta = run.Module("Delta");  // UTF-8 with a byte-order mark
  TSourceModule* gamma = run.Module("Gamma");  // UTF-16 little-endian
  EXPECT_EQ(beta->SourceEncodings(), (std::vector<TextEncoding>{TextEncoding::Ansi, TextEncoding::Ansi}));
  EXPECT_EQ(beta->GetCodeLines().GetEncoding(), TextEncoding::Ansi);
  EXPECT_EQ(delta->SourceEncodings(), std::vector<TextEncoding>{TextEncoding::Utf8});
  EXPECT_EQ(gamma->SourceEncodings(), std::vector<TextEncoding>{TextEncoding::Utf16LE});
  EXPECT_EQ(gamma->GetCodeLines().GetEncoding(), TextEncoding::Utf8);
  // The uses clause of the UTF-16 file reads as tokens like any other.
  EXPECT_EQ(ListOf(gamma->UsesImpl()), TNames{"Alpha"});
  // The lines are UTF-8 inside whatever the file: the cp1252 comment is
  // gone, the UTF-8 one too; a code line of the ANSI module survives.
  bool found = false;
  for (std::int32_t i = 0; i < beta->GetCodeLines().Count(); ++i)
    if (beta->GetSourceLine(i) == "CommonValue = 1;") found = true;
  EXPECT_TRUE(found);
}

TEST_F(ModuleTree, ReportedFoldersAndExcludedSearchFolders) {
  TModuleRun run;
  TSourceModule* root = Examine(run);
  EXPECT_TRUE(root->Reported());
  for (const char* name : {"Alpha", "Beta", "Delta", "Gamma"})
    EXPECT_TRUE(run.Module(name)->Reported()) << name;
  // Vendor lies in an excluded report folder: its interface is parsed, its
  // implementation not; the parser and the directive handler were told.
  // With nothing left to parse, it has given its parser back.
  TSourceModule* vendor = run.Module("Vendor");
  EXPECT_TRUE(vendor->CodeLoaded());
  EXPECT_FALSE(vendor->Reported());
  EXPECT_TRUE(vendor->IntfDone());
  EXPECT_FALSE(vendor->ImplDone());
  EXPECT_FALSE(Contains(run.Logged("impl:"), "Vendor"));
  EXPECT_TRUE(Contains(run.Logged("impl-uses:"), "Vendor"));
  EXPECT_FALSE(run.Parsers.at("Vendor").Reported);
  EXPECT_EQ(vendor->CodeParser(), nullptr);
  // Hidden lies in an excluded search folder: not found, no error, and no
  // parser kept for it.
  TSourceModule* hidden = run.Module("Hidden");
  EXPECT_FALSE(hidden->CodeLoaded());
  EXPECT_EQ(ListOf(hidden->FilesNotFound()), TNames{"Hidden"});
  EXPECT_FALSE(Contains(run.Logged("intf-uses:"), "Hidden"));
  EXPECT_EQ(hidden->CodeParser(), nullptr);
}

TEST_F(ModuleTree, CompleteParsingAlsoParsesUnreportedImplementations) {
  TModuleRun run;
  run.G->CompleteParsing = true;
  Examine(run);
  EXPECT_TRUE(run.Module("Vendor")->ImplDone());
  EXPECT_TRUE(Contains(run.Logged("impl:"), "Vendor"));
}

TEST_F(ModuleTree, WindowsStyleReportFolderThroughTheDriveMap) {
  TModuleRun run;
  std::string root = ModuleTreeFixture("");
  root.pop_back();
  SetDriveMap("X=" + root);
  struct TDriveMapReset {
    ~TDriveMapReset() { ResetDriveMap(); }
  } reset;
  Configure(run);
  run.G->ExcludedReportDirs->Clear();
  run.G->ExcludedReportDirs->AddObject("X:\\LIB", SubfoldersObject());
  run.ExamineRoot(ModuleTreeFixture("App/Main.DPR"));
  EXPECT_FALSE(run.Module("Beta")->Reported());
  EXPECT_FALSE(run.Module("Delta")->Reported());
  EXPECT_TRUE(run.Module("Vendor")->Reported());
  EXPECT_TRUE(run.Module("Alpha")->Reported());
}

TEST_F(ModuleTree, EmptyFolderEntriesExcludeNothing) {
  // An entry that stands for an unknown IDE root is empty; it must not
  // exclude the project's units (with or without subfolders).
  for (void* object : {static_cast<void*>(nullptr), SubfoldersObject()}) {
    TModuleRun run;
    run.G->SearchDirs = ModuleTreeFixture("Lib") + ";" + ModuleTreeFixture("Vendor");
    for (const char* entry : {"", "  "}) {
      run.G->ExcludedReportDirs->AddObject(entry, object);
      run.G->ExcludedSearchDirs->AddObject(entry, object);
    }
    run.ExamineRoot(ModuleTreeFixture("App/Main.DPR"));
    for (const char* name : {"Alpha", "Beta", "Delta", "Gamma", "Vendor"}) {
      ASSERT_TRUE(run.Module(name)->CodeLoaded()) << name;
      EXPECT_TRUE(run.Module(name)->Reported()) << name;
    }
  }
}

TEST_F(ModuleTree, SubfolderEntryExcludesOnlyBelowItself) {
  TModuleRun run;
  Configure(run);
  run.G->ExcludedReportDirs->Clear();
  // "Li" is a prefix of "Lib" but not a folder above it.
  run.G->ExcludedReportDirs->AddObject(ModuleTreeFixture("Li"), SubfoldersObject());
  run.G->ExcludedReportDirs->AddObject(ModuleTreeFixture(""), nullptr);
  run.ExamineRoot(ModuleTreeFixture("App/Main.DPR"));
  EXPECT_TRUE(run.Module("Beta")->Reported());
  EXPECT_TRUE(run.Module("Alpha")->Reported());
}

TEST_F(ModuleTree, FormFileIsParsedLastWhenFormsAreOn) {
  TModuleRun run;
  Examine(run);
  TSourceModule* alpha = run.Module("Alpha");
  EXPECT_TRUE(alpha->FormUsed());
  EXPECT_EQ(alpha->FormExtension(), ".dfm");
  EXPECT_TRUE(alpha->FormLoaded());
  EXPECT_EQ(alpha->FormPath(), FindHostFile(ModuleTreeFixture("App/ALPHA.dfm")));
  EXPECT_EQ(alpha->DfmName(), "ALPHA.dfm");
  EXPECT_EQ(alpha->DfmEncoding(), TextEncoding::Ansi);
  EXPECT_EQ(alpha->NumDfmLines(), 5);
  EXPECT_EQ(run.Logged("form:"), TNames{"Alpha"});
  EXPECT_GT(LogPos(run, "form:Alpha"), LogPos(run, "impl:Alpha"));
  // The text handed to the parser is the form's; with the form read, the
  // module has given its parser back, as the others have.
  EXPECT_NE(run.Parsers.at("Alpha").FormText.find("object AlphaForm: TAlphaForm"),
            std::string::npos);
  EXPECT_TRUE(Contains(run.Captions, "Parsing form file: ALPHA.dfm"));
  for (const char* name : {"Alpha", "Delta", "Main"}) {
    EXPECT_EQ(run.Module(name)->CodeParser(), nullptr) << name;
    EXPECT_TRUE(run.Parsers.at(name).Freed) << name;
  }
}

TEST_F(ModuleTree, FormsOffOrBorlandPascalLoadNoFormFile) {
  for (bool formsOff : {true, false}) {
    TModuleRun run(formsOff ? TCompilerVersion::D12Win32 : TCompilerVersion::BP7);
    if (formsOff) run.G->FilesParsedMode = TSourceDfmMode::fpOnlyCode;
    Examine(run);
    TSourceModule* alpha = run.Module("Alpha");
    EXPECT_TRUE(alpha->FormUsed());
    EXPECT_FALSE(alpha->FormLoaded());
    EXPECT_TRUE(run.Logged("form:").empty());
  }
}

TEST_F(ModuleTree, OnlyMainFileAndWhatItRefersTo) {
  TModuleRun run;
  run.G->FilesParsed = TFilesParsed::fpOnlyMainFileAndRef;
  Examine(run);
  // Delta is used only by Beta: it is not examined.
  EXPECT_TRUE(run.Module("Beta")->IntfDone());
  ASSERT_NE(run.Module("Delta"), nullptr);
  EXPECT_FALSE(run.Module("Delta")->CodeLoaded());
  EXPECT_FALSE(Contains(run.OrderParsed(), "Delta"));
  EXPECT_EQ(ListOf(run.G->SrcModules->AllowedList()),
            (TNames{"System", "Alpha", "Beta", "Vendor", "Hidden", "Gamma"}));
}

TEST_F(ModuleTree, OnlyMainFile) {
  TModuleRun run;
  run.G->FilesParsed = TFilesParsed::fpOnlyMainFile;
  TSourceModule* root = Examine(run);
  EXPECT_TRUE(root->IntfDone());
  EXPECT_EQ(run.OrderParsed(), TNames{"Main"});
  EXPECT_FALSE(run.Module("Alpha")->CodeLoaded());
}

TEST_F(ModuleTree, CaptionsNameTheSteps) {
  TModuleRun run;
  Examine(run);
  EXPECT_TRUE(Contains(run.Captions, "Loading BETA.PAS"));
  EXPECT_TRUE(Contains(run.Captions, "Loading common.inc"));
  EXPECT_TRUE(Contains(run.Captions, "Parsing unit interface: Beta"));
  EXPECT_TRUE(Contains(run.Captions, "Parsing unit implementation: Beta"));
  EXPECT_TRUE(Contains(run.Captions, "Parsing main module: Main"));
}

// --- Small projects written for one case -----------------------------------------

// Writes units into a temporary project: each text is one file's content.
class SmallProject : public ::testing::Test {
 protected:
  void Unit(const std::string& File, const std::string& Text) { WriteBytes(Dir / File, Text); }
  // A unit with the interface uses Intf and implementation uses Impl (","-
  // separated; empty for none).
  void Unit(const std::string& Name, const std::string& Intf, const std::string& Impl) {
    std::string s = "unit " + Name + ";\r\ninterface\r\n";
    if (!Intf.empty()) s += "uses " + Intf + ";\r\n";
    s += "implementation\r\n";
    if (!Impl.empty()) s += "uses " + Impl + ";\r\n";
    s += "end.\r\n";
    Unit(Name + ".pas", s);
  }
  void Program(const std::string& Uses) {
    Unit("P.dpr", "program P;\r\nuses " + Uses + ";\r\nbegin\r\nend.\r\n");
  }
  TSourceModule* Examine(TModuleRun& Run) { return Run.ExamineRoot(Dir / "P.dpr"); }

  TempDir Dir;
};

TEST_F(SmallProject, UsedUnitIsExaminedOnceAndParsedBeforeItsUser) {
  Program("A, B");
  Unit("A", "B", "");
  Unit("B", "", "");
  TModuleRun run;
  Examine(run);
  EXPECT_EQ(run.OrderParsed(), (TNames{"B", "A", "P"}));
  EXPECT_EQ(run.Logged("intf-uses:"), (TNames{"P", "A", "B"}));
  EXPECT_EQ(run.G->SrcModules->Count(), 4);  // P, System, A, B
}

TEST_F(SmallProject, ImplementationUsesEachOtherParseCompletely) {
  Program("A");
  Unit("A", "", "B");
  Unit("B", "", "A");
  TModuleRun run;
  Examine(run);
  EXPECT_EQ(run.OrderParsed(), (TNames{"A", "B", "P"}));
  EXPECT_EQ(run.Logged("impl:"), (TNames{"A", "B"}));
  EXPECT_TRUE(run.Module("A")->ImplDone());
  EXPECT_TRUE(run.Module("B")->ImplDone());
}

TEST_F(SmallProject, InterfaceUsesEachOtherIsACircularReference) {
  Program("A");
  Unit("A", "B", "");
  Unit("B", "A", "");
  TModuleRun run;
  try {
    Examine(run);
    FAIL() << "no error";
  } catch (const EOwnHandledError& e) {
    EXPECT_EQ(std::string(e.what()), "Circular reference between " + FindHostFile(Dir / "B.pas") +
                                         " and " + FindHostFile(Dir / "A.pas"));
  }
}

TEST_F(SmallProject, LongerInterfaceCycleIsACircularReference) {
  // A uses B uses C uses A, and a cycle of four behind a harmless unit.
  for (bool four : {false, true}) {
    TempDir dir;
    auto unit = [&](const std::string& Name, const std::string& Intf) {
      WriteBytes(dir / (Name + ".pas"), "unit " + Name + ";\r\ninterface\r\nuses " + Intf +
                                            ";\r\nimplementation\r\nend.\r\n");
    };
    WriteBytes(dir / "P.dpr", "program P;\r\nuses Z, A;\r\nbegin\r\nend.\r\n");
    WriteBytes(dir / "Z.pas", "unit Z;\r\ninterface\r\nimplementation\r\nend.\r\n");
    unit("A", "Z, B");
    unit("B", "C");
    unit("C", four ? "D" : "A");
    if (four) unit("D", "A");
    TModuleRun run;
    try {
      run.ExamineRoot(dir / "P.dpr");
      FAIL() << "no error";
    } catch (const EOwnHandledError& e) {
      const std::string last = four ? "D.pas" : "C.pas";
      EXPECT_EQ(std::string(e.what()), "Circular reference between " + FindHostFile(dir / "A.pas") +
                                           " and " + FindHostFile(dir / last));
    }
    // Nothing of the cycle got its interface parsed.
    EXPECT_EQ(run.OrderParsed(), TNames{"Z"});
  }
}

TEST_F(SmallProject, InterfaceWaitingForUnitsThatUseItInTheirImplementations) {
  // Y's interface uses W and Z, whose implementations use Y: no cycle.
  Program("Y");
  Unit("Y", "W, Z", "");
  Unit("W", "", "Y");
  Unit("Z", "", "Y");
  TModuleRun run;
  Examine(run);
  EXPECT_EQ(run.OrderParsed(), (TNames{"W", "Z", "Y", "P"}));
  std::vector<std::string> impl = run.Logged("impl:");
  std::sort(impl.begin(), impl.end());
  EXPECT_EQ(impl, (TNames{"W", "Y", "Z"}));
}

TEST_F(SmallProject, ImplementationCycleThroughAnInterfaceIsNoError) {
  // A's interface uses B, B's implementation uses C, C's interface uses A.
  Program("A");
  Unit("A", "B", "");
  Unit("B", "", "C");
  Unit("C", "A", "");
  TModuleRun run;
  Examine(run);
  EXPECT_EQ(run.OrderParsed(), (TNames{"B", "A", "C", "P"}));
  std::vector<std::string> impl = run.Logged("impl:");
  std::sort(impl.begin(), impl.end());
  EXPECT_EQ(impl, (TNames{"A", "B", "C"}));
}

TEST_F(SmallProject, ImplementationIsParsedOnceWhenAUnitItUsesNeedsItEarly) {
  // X's implementation uses A and B, whose interfaces use X: while X waits
  // for B, B asks for X's implementation.
  Program("X");
  Unit("X", "", "A, B");
  Unit("A", "X", "");
  Unit("B", "X", "");
  TModuleRun run;
  Examine(run);
  EXPECT_EQ(run.OrderParsed(), (TNames{"X", "A", "B", "P"}));
  EXPECT_EQ(run.Logged("impl:"), (TNames{"B", "X", "A"}));
}

TEST_F(SmallProject, SecondModuleOfTheSameFileSharesItsIndex) {
  Unit("P.dpr", "program P;\r\nuses A, B in 'a.pas';\r\nbegin\r\nend.\r\n");
  Unit("A", "", "");
  TModuleRun run;
  TSourceModule* root = Examine(run);
  TSourceModule* b = run.Module("B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->ModuleIndex(), run.Module("A")->ModuleIndex());
  EXPECT_FALSE(b->CodeLoaded());
  EXPECT_EQ(ObjectOf(root->UsesIntf(), 2), run.Module("A")->ModuleIndex());
  EXPECT_EQ(run.OrderParsed(), (TNames{"A", "P"}));
  EXPECT_TRUE(b->FilesNotFound()->GetCount() == 0);
}

TEST_F(SmallProject, UnitFoundUnderItsNamespaceTakesTheFullName) {
  Program("A, Forms");
  Unit("A", "Forms", "");
  Unit("Vcl.Forms.pas", "unit Vcl.Forms;\r\ninterface\r\nimplementation\r\nend.\r\n");
  TModuleRun run;
  run.G->NamespaceHandler->OptionsNamespaces()->Add("Vcl");
  TSourceModule* root = Examine(run);
  TSourceModule* forms = run.Module("Vcl.Forms");
  ASSERT_NE(forms, nullptr);
  EXPECT_EQ(forms->Name(), "Vcl.Forms");
  EXPECT_EQ(forms->Namespace(), "Vcl.Forms");
  // The uses entries read before the file was found take the full name.
  EXPECT_EQ(ListOf(root->UsesIntf()), (TNames{"System", "A", "Vcl.Forms"}));
  EXPECT_EQ(ListOf(run.Module("A")->UsesIntf()), (TNames{"System", "Vcl.Forms"}));
  EXPECT_EQ(run.Module("A")->UsesIntfNamespaces()->Get(1), "Vcl.Forms");
  EXPECT_EQ(run.OrderParsed(), (TNames{"Vcl.Forms", "A", "P"}));
  // Its lines show under the full name.
  EXPECT_EQ(forms->GetLoc2Path(0), "Vcl.Forms");
}

TEST_F(SmallProject, DottedUnitIsSoughtUnderItsFullNameBeforeItsShortModule) {
  struct TUnit {
    const char* Name;
    const char* Intf;
  };
  struct Case {
    const char* What;
    const char* Options;    // the options namespaces
    const char* Uses;       // the program's
    std::vector<TUnit> Units;
    const char* Dotted;     // the dotted unit one of them uses
    const char* Short;      // the module of its short name
    bool OwnModule;         // the dotted unit is a module of its own
  };
  const Case cases[] = {
      {"its file exists, the short module is unfound", "", "Types, Foo.Main",
       {{"Foo.Main", "Foo.Types"}, {"Foo.Types", ""}}, "Foo.Types", "Types", true},
      {"its file exists, the short module is found", "", "Types, Foo.Main",
       {{"Types", ""}, {"Foo.Main", "Foo.Types"}, {"Foo.Types", ""}}, "Foo.Types", "Types",
       true},
      {"no file of the full name: the short module stands for it", "Vcl", "Forms, A",
       {{"Forms", ""}, {"A", "Vcl.Forms"}}, "Vcl.Forms", "Forms", false},
      {"no file of either name", "Vcl", "Forms, A", {{"A", "Vcl.Forms"}}, "Vcl.Forms", "Forms",
       false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteBytes(dir / "P.dpr", std::string("program P;\r\nuses ") + c.Uses + ";\r\nbegin\r\nend.\r\n");
    for (const TUnit& u : c.Units) {
      std::string text = std::string("unit ") + u.Name + ";\r\ninterface\r\n";
      if (*u.Intf) text += std::string("uses ") + u.Intf + ";\r\n";
      WriteBytes(dir / (std::string(u.Name) + ".pas"), text + "implementation\r\nend.\r\n");
    }
    TModuleRun run;
    SemicolonListToStrings(c.Options, run.G->NamespaceHandler->OptionsNamespaces(), true);
    run.ExamineRoot(dir / "P.dpr");
    TSourceModule* dotted = run.Module(c.Dotted);
    TSourceModule* short_ = run.Module(c.Short);
    ASSERT_NE(dotted, nullptr) << c.What;
    ASSERT_NE(short_, nullptr) << c.What;
    EXPECT_EQ(dotted->CodeLoaded(), c.OwnModule) << c.What;
    EXPECT_EQ(dotted->Skipped(), !c.OwnModule) << c.What;
    EXPECT_EQ(dotted->ModuleIndex() == short_->ModuleIndex(), !c.OwnModule) << c.What;
    EXPECT_EQ(Contains(run.OrderParsed(), c.Dotted), c.OwnModule) << c.What;
  }
}

TEST_F(SmallProject, AUnitsUsesAreSoughtInItsOwnNamespaceOnly) {
  // Only Foo.Helpers.pas exists. Inside Foo.Main, Helpers is that unit; in
  // the program, and in an undotted unit parsed after Foo.Main, it is not.
  struct Case {
    const char* What;
    const char* ProgramUses;
    const char* MainUses;  // Foo.Main's
    const char* BarUses;   // Bar's, when Bar is written
    bool Found;
  };
  const Case cases[] = {
      {"inside the dotted unit", "Foo.Main", "Helpers", nullptr, true},
      {"in the program after the dotted unit", "Foo.Main, Helpers", "", nullptr, false},
      {"in an undotted unit after the dotted one", "Foo.Main, Bar", "", "Helpers", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteBytes(dir / "P.dpr", std::string("program P;\r\nuses ") + c.ProgramUses +
                                  ";\r\nbegin\r\nend.\r\n");
    auto unit = [&](const std::string& Name, const char* Uses) {
      std::string text = "unit " + Name + ";\r\ninterface\r\n";
      if (Uses != nullptr && *Uses) text += std::string("uses ") + Uses + ";\r\n";
      WriteBytes(dir / (Name + ".pas"), text + "implementation\r\nend.\r\n");
    };
    unit("Foo.Main", c.MainUses);
    unit("Foo.Helpers", nullptr);
    if (c.BarUses != nullptr) unit("Bar", c.BarUses);
    TModuleRun run;
    run.ExamineRoot(dir / "P.dpr");
    EXPECT_EQ(Contains(run.OrderParsed(), "Foo.Helpers"), c.Found) << c.What;
  }
}

TEST_F(SmallProject, MissingUnitIsListedAndStaysUnloaded) {
  Program("A, Nowhere");
  Unit("A", "", "");
  TModuleRun run;
  Examine(run);
  TSourceModule* missing = run.Module("Nowhere");
  ASSERT_NE(missing, nullptr);
  EXPECT_FALSE(missing->CodeLoaded());
  EXPECT_EQ(ListOf(missing->FilesNotFound()), TNames{"Nowhere"});
  EXPECT_EQ(run.OrderParsed(), (TNames{"A", "P"}));
}

TEST_F(SmallProject, IncludeMissingOnlyInsideACommentIsNotListed) {
  Unit("P.dpr",
       "program P;\r\n(*\r\n{$I gone.inc}\r\n*)\r\n{$I missing.inc}\r\nbegin\r\nend.\r\n");
  TModuleRun run;
  TSourceModule* root = Examine(run);
  ASSERT_EQ(root->FilesNotFound()->GetCount(), 1);
  EXPECT_EQ(root->FilesNotFound()->Get(0), "missing.inc");
}

TEST_F(SmallProject, ParserErrorNamesTheModule) {
  Program("A");
  Unit("A", "", "");
  TModuleRun run;
  SetCodeParserFactory([&run](const TCodeParserArgs& Args) -> std::unique_ptr<ICodeParser> {
    auto p = std::make_unique<TUsesReadingParser>(Args, &run.Log);
    if (Args.ModuleName == "A") p->FailInterfaceWith = "Invalid property value";
    return p;
  });
  try {
    Examine(run);
    FAIL() << "no error";
  } catch (const EParserError& e) {
    EXPECT_EQ(std::string(e.what()), "Invalid property value in A");
  }
}

TEST_F(SmallProject, UnitAsRootIsReportedAndParsedWhole) {
  Unit("A", "B", "C");
  Unit("B", "", "");
  Unit("C", "", "");
  TModuleRun run;
  run.G->ExcludedReportDirs->Add(Dir.Path());
  TSourceModule* root = run.ExamineRoot(Dir / "A.pas", TDelphiSourceFileType::sfUnit);
  EXPECT_TRUE(root->Reported());
  EXPECT_FALSE(run.Module("B")->Reported());
  EXPECT_EQ(run.OrderParsed(), (TNames{"B", "A", "C"}));
  EXPECT_TRUE(root->ImplDone());
  EXPECT_FALSE(run.Module("C")->ImplDone());
}

TEST(SourceModule, NeedsARunAndACodeParser) {
  EXPECT_THROW(TSourceModule(0, TDelphiSourceFileType::sfUnit, nullptr, "A", "", ""),
               EKorvaneError);
  TModuleRun run;
  SetCodeParserFactory(nullptr);
  EXPECT_THROW(new TSourceModule(0, TDelphiSourceFileType::sfUnit, nullptr, "A", "", ""),
               EKorvaneError);
  // A failed creation leaves nothing in the list.
  EXPECT_EQ(run.G->SrcModules->Count(), 0);
}

TEST(SourceModule, AfterAllParsingKeepsOnlySystemsParser) {
  TModuleRun run;
  auto* sys = new TSourceModule(1, TDelphiSourceFileType::sfUnit, nullptr, "System", "", "");
  auto* other = new TSourceModule(1, TDelphiSourceFileType::sfUnit, nullptr, "Other", "", "");
  EXPECT_TRUE(sys->IsSystem());
  EXPECT_FALSE(other->IsSystem());
  sys->Examine();  // never examined
  EXPECT_TRUE(sys->FilesNotFound()->GetCount() == 0);
  sys->AfterAllParsing();
  other->AfterAllParsing();
  EXPECT_NE(sys->CodeParser(), nullptr);
  EXPECT_EQ(other->CodeParser(), nullptr);
  EXPECT_EQ(other->InterfacedIds(), nullptr);
}

}  // namespace
