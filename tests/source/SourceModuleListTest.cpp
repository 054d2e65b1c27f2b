#include "engine/source/SourceModuleList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/platform/HostPath.h"
#include "engine/source/NamespaceHandler.h"
#include "engine/source/ParserOptions.h"
#include "engine/source/ProjectOptionFiles.h"
#include "engine/source/SourceRun.h"
#include "source/ModuleListTestSupport.h"

namespace korvane {
namespace {

using testing::TempDir;
using testing::TListedModule;
using testing::TreeFixture;
using testing::TTestRun;
using testing::WriteBytes;
using CV = TCompilerVersion;

const char* const Unit = "unit U;\r\ninterface\r\nimplementation\r\nend.\r\n";

// Puts a drive map back to the environment's when the test ends.
struct DriveMapGuard {
  explicit DriveMapGuard(const std::string& Map) { SetDriveMap(Map); }
  ~DriveMapGuard() { ResetDriveMap(); }
};

// --- A project copied from Windows ---------------------------------------------

// How a module finds the file of a unit it uses: the parser has put the
// unit aliases in place; a name given with an explicit file (Name in
// 'File') is looked for as that path from the main folder; any other name
// under each of its candidate names, ".pas" appended, the first found
// winning. A unit that is not found goes to the module's FilesNotFound and
// the run goes on.
struct TUnitFile {
  bool Found = false;
  std::string Name;  // the candidate found under
  std::string Path;
};

bool HasSeparatorOrDrive(std::string_view S) {
  return S.find(':') != S.npos || S.find('\\') != S.npos;
}

// The unit aliases as the parser holds them: a name found in Old is
// replaced by the entry at the same index of New.
struct TUnitAliases {
  IAutoStringList Old = TAutoStringList::Create();
  IAutoStringList New = TAutoStringList::Create();
};

TUnitFile FindUnit(TListedModule& Root, std::string Name, const TUnitAliases& Aliases) {
  TSourceRunState& g = *SourceRunState();
  const std::int32_t alias = Aliases.Old->IndexOf(Name);
  if (alias >= 0) Name = Aliases.New->Get(alias);
  TUnitFile r;
  bool excluded = false;
  const std::int32_t in = g.UsesInNames->IndexOf(Name);
  if (in >= 0) {
    r.Name = Name;
    const std::string& file = g.UsesInPaths->Get(in);
    r.Found = TSourceModuleList::FindSourceFile(file, Root.MainDir, Root.SearchDirs, excluded,
                                                false, HasSeparatorOrDrive(file), r.Path,
                                                Root.ExcludedFiles);
  } else {
    bool skip = false;
    TModIndex existing = -1;
    g.NamespaceHandler->LoadPossibleNamespaces(Name, skip, existing);
    const IAutoStringList& names = g.NamespaceHandler->PossibleNames();
    for (std::int32_t i = 0; i < names->GetCount() && !r.Found; ++i) {
      r.Name = names->Get(i);
      r.Found = TSourceModuleList::FindSourceFile(r.Name, Root.MainDir, Root.SearchDirs,
                                                  excluded, true, false, r.Path,
                                                  Root.ExcludedFiles);
    }
  }
  if (!r.Found) Root.FilesNotFound.Add(Name);
  return r;
}

TEST(ProjectTree, UnitsAreFoundAsTheCompilerFindsThem) {
  TTestRun run(CV::D12Win32);

  // What the code handler takes from the options and the project file.
  const std::string mainFile = TreeFixture("app/proj.dpr");
  const std::string projectDir = ExtractFilePath(FindHostFile(mainFile));
  std::string buildConfig, searchPath, aliases, defines, namespaces, defaultNamespace;
  TStringList switches;
  ASSERT_TRUE(LoadProjectOptions(CV::D12Win32, FindHostFile(mainFile), buildConfig, switches,
                                 searchPath, aliases, defines, namespaces, defaultNamespace));
  EXPECT_EQ(namespaces, "Winapi;System.Win;Data.Win;Vcl;System;Xml;Data;Datasnap;Web;Soap");
  run.G.SearchDirs = ExpandRelativePathList(projectDir, searchPath);
  run.G.ExcludedFiles = std::string(DefaultExcludedFiles);
  SemicolonListToStrings(namespaces, run.G.NamespaceHandler->OptionsNamespaces(), true);
  TStringList pairs;
  SemicolonListToStrings(DefaultGlobUnitAliases, pairs, false);
  TUnitAliases unitAliases;
  for (std::int32_t i = 0; i < pairs.GetCount(); ++i) {
    const std::string& pair = pairs.Get(i);
    const std::size_t eq = pair.find('=');
    unitAliases.Old->Add(eq == std::string::npos ? "" : pair.substr(0, eq));
    unitAliases.New->Add(eq == std::string::npos ? "" : pair.substr(eq + 1));
  }
  // What the parser records for "Foo in '..\lib\foo.pas'".
  run.G.UsesInNames->Add("Foo");
  run.G.UsesInPaths->Add("..\\lib\\foo.pas");

  auto* root = new TListedModule("Proj", 0, projectDir);
  bool excluded = false;
  std::string mainPath;
  ASSERT_TRUE(TSourceModuleList::FindSourceFile(mainFile, projectDir, root->SearchDirs, excluded,
                                                false, true, mainPath, root->ExcludedFiles));
  EXPECT_EQ(mainPath, TreeFixture("App/Proj.DPR"));
  root->Load(mainPath);
  EXPECT_EQ(root->CodeLines.GetSourceLine(6), "Foo in '..\\lib\\foo.pas',");  // CR LF read

  struct Case {
    const char* Used;
    const char* FoundAs;
    const char* File;  // below the tree; empty: not found
  };
  const Case cases[] = {
      {"SysUtils", "System.SysUtils", "RTL/System.SysUtils.pas"},  // ..\rtl, namespace System
      {"Missing", "", ""},
      {"forms", "Vcl.forms", "RTL/VCL.Forms.pas"},
      {"Foo", "Foo", "lib/Foo.PAS"},  // the explicit file, from the main folder
      {"BAR", "BAR", "App/BAR.pas"},  // the project folder
      {"Helpers", "Helpers", "Shared/helpers.pas"},
      {"WinTypes", "Winapi.Windows", "RTL/Winapi.Windows.PAS"},  // alias Windows
  };
  for (const auto& c : cases) {
    TUnitFile f = FindUnit(*root, c.Used, unitAliases);
    EXPECT_EQ(f.Found, *c.File != 0) << c.Used;
    if (!*c.File) continue;
    EXPECT_EQ(f.Name, c.FoundAs) << c.Used;
    EXPECT_EQ(f.Path, TreeFixture(c.File)) << c.Used;
  }
  ASSERT_EQ(root->FilesNotFound.GetCount(), 1);
  EXPECT_EQ(root->FilesNotFound.Get(0), "Missing");
  // The folder of the explicit file joined the module's search folders.
  EXPECT_GE(root->SearchDirs.IndexOf(TreeFixture("lib")), 0);

  // Bar's include file is found from Bar's folder, whatever its case.
  auto* bar = new TListedModule("Bar", 1, projectDir);
  bar->Load(TreeFixture("App/BAR.pas"));
  ASSERT_EQ(bar->GetNumFiles(), 2);
  EXPECT_EQ(bar->GetSourcePath(1), TreeFixture("inc/defs.inc"));
  EXPECT_EQ(bar->FilesNotFound.GetCount(), 0);
}

// --- FindSourceFile ---------------------------------------------------------------

class FileSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"main/Main.dpr", "main/Local.pas", "main/sub/Deep.pas", "a/Shared.pas",
                          "b/Shared.pas", "b/OnlyB.pas", "inc/X.inc", "main/LongUnit.pas",
                          "x/y/Z.pas", "lib2/Lib2Unit.pas"})
      WriteBytes(T / f, Unit);
    Main = T / "main";
    SearchDirs.Add(Main);
    SearchDirs.Add(T / "a");
    SearchDirs.Add(T / "b");
    SearchDirs.Add(T / "x/y");
  }

  bool Find(std::string_view Name, bool AddPasExt, bool IsPath = false) {
    return TSourceModuleList::FindSourceFile(Name, Main, SearchDirs, Excluded, AddPasExt, IsPath,
                                             Path, ExcludedFiles);
  }
  // One candidate against one folder (ResolveSourcePath), which a search
  // with Dir as its only search folder answers alike. P becomes the full
  // path found, or the last candidate.
  bool Resolve(std::string& P, const std::string& Dir) {
    TStringList Dirs;
    if (!Dir.empty()) Dirs.Add(Dir);
    bool WasExcluded = false;
    std::string Out;
    const bool Found = TSourceModuleList::FindSourceFile(P, Dir, Dirs, WasExcluded, false, false,
                                                         Out, ExcludedFiles);
    std::string Resolved = P;
    EXPECT_EQ(TSourceModuleList::ResolveSourcePath(Resolved, Dir), Found) << P;
    EXPECT_EQ(Resolved, Out) << P;
    P = Out;
    return Found;
  }

  TTestRun Run{CV::D12Win32};
  TempDir T;
  std::string Main;
  TStringList SearchDirs;
  TStringList ExcludedFiles;
  bool Excluded = true;
  std::string Path;
};

TEST_F(FileSearch, NamesAreResolvedThroughDirAndTheSearchFolders) {
  struct Case {
    const char* Name;
    bool AddPasExt;
    const char* Found;  // below the temporary folder; empty: not found
  };
  const Case cases[] = {
      {"local", true, "main/Local.pas"},
      {"SHARED", true, "a/Shared.pas"},  // the first search folder holding it wins
      {"OnlyB", true, "b/OnlyB.pas"},
      {"sub\\deep", true, "main/sub/Deep.pas"},  // a folder part: from Dir
      {"..\\inc\\x.INC", false, "inc/X.inc"},
      {"sub/deep.pas", false, "main/sub/Deep.pas"},
      {"Deep", true, ""},  // sub is no search folder
      {"Local.pas", true, ""},  // ".pas" is appended as asked
      {"Nowhere", true, ""},
  };
  for (const auto& c : cases) {
    bool found = Find(c.Name, c.AddPasExt);
    EXPECT_EQ(found, *c.Found != 0) << c.Name;
    EXPECT_FALSE(Excluded) << c.Name;
    if (*c.Found) {
      EXPECT_EQ(Path, T / c.Found) << c.Name;
    }
  }
  // Not found: the last candidate tried.
  EXPECT_FALSE(Find("Nowhere", true));
  EXPECT_EQ(Path, CombinePath(T / "x/y", "Nowhere.pas"));
  // An absolute name is tried as it is.
  EXPECT_TRUE(Find(T / "B/onlyb.PAS", false));
  EXPECT_EQ(Path, T / "b/OnlyB.pas");
}

TEST_F(FileSearch, Bp7CutsFileNamesToEightCharacters) {
  EXPECT_FALSE(Find("LongUnitName", true));
  Run.G.Compiler = CV::BP7;
  EXPECT_TRUE(Find("LongUnitName", true));
  EXPECT_EQ(Path, T / "main/LongUnit.pas");
  EXPECT_TRUE(Find("sub\\Deep", true));  // short names stay
}

TEST_F(FileSearch, PathsAreTriedAsGivenThenUnderDir) {
  EXPECT_TRUE(Find(T / "a/shared.pas", false, true));
  EXPECT_EQ(Path, T / "a/Shared.pas");
  EXPECT_EQ(SearchDirs.Count(), 4);  // found as it is: no new search folder

  EXPECT_TRUE(Find("..\\lib2\\lib2unit.pas", false, true));
  EXPECT_EQ(Path, T / "lib2/Lib2Unit.pas");
  ASSERT_EQ(SearchDirs.Count(), 5);
  EXPECT_EQ(SearchDirs.Get(4), T / "lib2");
  EXPECT_TRUE(Find("..\\LIB2\\Lib2Unit.pas", false, true));
  EXPECT_EQ(SearchDirs.Count(), 5);  // already there

  EXPECT_FALSE(Find("..\\lib2\\Gone.pas", false, true));
}

TEST_F(FileSearch, RelativePathsNeverDependOnTheCurrentFolder) {
  const std::filesystem::path previous = std::filesystem::current_path();
  ASSERT_EQ(::chdir(T.Path().c_str()), 0);
  EXPECT_FALSE(Find("a\\Shared.pas", false, true));  // lies under the current folder only
  EXPECT_FALSE(TSourceModuleList::FindSourceFile("Shared.pas", "", SearchDirs, Excluded, false,
                                                 true, Path, ExcludedFiles));
  std::string p = "a\\Shared.pas";
  EXPECT_FALSE(Resolve(p, ""));
  std::filesystem::current_path(previous);
}

TEST_F(FileSearch, ExcludedFoldersAndFiles) {
  IAutoStringList& dirs = Run.G.ExcludedSearchDirs;
  struct Case {
    const char* What;
    std::vector<std::pair<std::string, bool>> Entries;  // folder, subfolders included
    const char* Name;
    bool Found;
    bool Excluded;
  };
  const Case cases[] = {
      {"the folder itself", {{T / "A", false}}, "Shared", false, true},
      {"a subfolder, not included", {{T / "x", false}}, "Z", true, false},
      {"a subfolder, included", {{T / "x", true}}, "Z", false, true},
      {"another folder", {{T / "b", false}}, "Shared", true, false},
  };
  for (const auto& c : cases) {
    dirs->Clear();
    for (const auto& [folder, sub] : c.Entries)
      dirs->AddObject(folder, sub ? SubfoldersObject() : nullptr);
    EXPECT_EQ(Find(c.Name, true), c.Found) << c.What;
    EXPECT_EQ(Excluded, c.Excluded) << c.What;
  }
  dirs->Clear();
  ExcludedFiles.Add("shared.PAS");
  EXPECT_FALSE(Find("Shared", true));
  EXPECT_FALSE(Excluded);
  EXPECT_TRUE(Find("OnlyB", true));
}

TEST_F(FileSearch, ExclusionWithoutDrives) {
  DriveMapGuard map("C=" + T.Path());
  TStringList dirs;
  dirs.Add("C:\\main");
  dirs.Add("C:\\a");
  IAutoStringList& excluded = Run.G.ExcludedSearchDirs;
  struct Case {
    const char* Entry;
    bool Found;
    bool Excluded;
  };
  const Case cases[] = {
      {"C:\\A", false, true},
      {"D:\\a", false, false},   // the same folder on another drive
      {"\\a\\", false, false},   // an entry without drive
      {"D:\\", true, false},     // one character after the drive: passed over
      {"D:\\b", true, false},
  };
  for (const auto& c : cases) {
    excluded->Clear();
    excluded->Add(c.Entry);
    bool wasExcluded = true;
    EXPECT_EQ(TSourceModuleList::FindSourceFile("Shared", "C:\\main", dirs, wasExcluded, true,
                                                false, Path, ExcludedFiles),
              c.Found)
        << c.Entry;
    EXPECT_EQ(wasExcluded, c.Excluded) << c.Entry;
    if (c.Found) {
      EXPECT_EQ(Path, T / "a/Shared.pas") << c.Entry;
    }
  }
}

TEST_F(FileSearch, OneCandidateAgainstOneFolder) {
  DriveMapGuard map("C=" + T.Path());
  struct Case {
    const char* Path;
    std::string Dir;
    const char* Found;  // below the temporary folder; empty: not found
  };
  const Case cases[] = {
      {"..\\inc\\x.inc", Main, "inc/X.inc"},
      {"Local.pas", "C:\\Main", "main/Local.pas"},
      {"\\Local.pas", Main, "main/Local.pas"},         // under Dir first
      {"\\main\\local.pas", "C:\\other", "main/Local.pas"},  // then on Dir's drive
      {"C:\\B\\onlyb.pas", "C:\\main", "b/OnlyB.pas"},
      {"missing.pas", Main, ""},
      {"", Main, ""},
      {"sub", Main, ""},  // a folder is no file
  };
  for (const auto& c : cases) {
    std::string p = c.Path;
    EXPECT_EQ(Resolve(p, c.Dir), *c.Found != 0) << c.Path;
    if (*c.Found) {
      EXPECT_EQ(p, T / c.Found) << c.Path;
    }
  }
  std::string p = "missing.pas";
  Resolve(p, "C:\\main");
  EXPECT_EQ(p, "C:\\main\\missing.pas");  // the candidate tried
}

// Source and project files name paths; only regular files on the machine
// itself are opened.
TEST_F(FileSearch, OnlyRegularLocalFilesAreFound) {
  ASSERT_EQ(::mkfifo((T / "main/Pipe.pas").c_str(), 0600), 0);
  std::filesystem::create_directories(T / "main/Folder.pas");
  EXPECT_FALSE(Find("pipe", true));
  EXPECT_FALSE(Find("Folder", true));
  EXPECT_FALSE(Find("/dev/null", false, true));
  EXPECT_FALSE(Find("/dev/zero", false));

  // "\\tmp\...\Local.pas" is a share on a server; it is not looked for on
  // the local disk (where a folder of that name exists), nor anywhere else.
  std::string unc = "\\\\" + T.Path().substr(1) + "\\main\\Local.pas";
  for (char& c : unc)
    if (c == '/') c = '\\';
  ASSERT_TRUE(FileExists(unc.substr(1)));
  EXPECT_FALSE(Find(unc, false, true));
  EXPECT_FALSE(Find(unc, false));
  std::string p = unc;
  EXPECT_FALSE(Resolve(p, Main));
  std::string shareDir = unc.substr(0, unc.size() - std::string("\\Local.pas").size());
  p = "Local.pas";
  EXPECT_FALSE(Resolve(p, shareDir));  // a folder on a share
  p = "\\Local.pas";
  EXPECT_FALSE(Resolve(p, shareDir));

  // An include directive naming a FIFO: the file counts as not found and
  // the module loads without blocking.
  WriteBytes(T / "main/Inc.pas",
             "unit Inc;\r\n{$I Pipe.pas}\r\n{$I \\\\srv\\share\\x.inc}\r\nend.\r\n");
  auto* m = new TListedModule("Inc", 1, Main);
  m->Load(T / "main/Inc.pas");
  ASSERT_EQ(m->FilesNotFound.GetCount(), 2);
  EXPECT_EQ(m->FilesNotFound.Get(0), "Pipe.pas");
  EXPECT_EQ(m->FilesNotFound.Get(1), "\\\\srv\\share\\x.inc");
  EXPECT_EQ(m->GetNumFiles(), 1);
}

// --- The list ---------------------------------------------------------------------

TEST(SourceModuleList, ModulesByIndexAndName) {
  TTestRun run;
  TSourceModuleList& list = *run.G.SrcModules;
  auto* root = new TListedModule("Proj", 0);
  auto* sys = new TListedModule("System");
  auto* forms = new TListedModule("Forms");
  EXPECT_EQ(root->ModuleIndex, 0);
  EXPECT_EQ(sys->ModuleIndex, 1);
  EXPECT_EQ(forms->ModuleIndex, 2);
  EXPECT_EQ(list.Count(), 3);

  EXPECT_EQ(list.IndexOf("FORMS"), 2);
  forms->Rename("Vcl.Forms");  // found under its full name
  EXPECT_EQ(list.IndexOf("vcl.forms"), 2);
  EXPECT_EQ(list.IndexOf("Forms"), -1);
  EXPECT_EQ(list.GetCodeName(2), "Vcl.Forms");

  root->SetLines({"program Proj;", "end."}, "/src/Proj.dpr");
  EXPECT_EQ(list.GetEntry(0)->GetMainPath(), "/src/Proj.dpr");
  EXPECT_EQ(list.GetEntry(2)->GetMainPath(), "");
  EXPECT_EQ(list.GetMainPath(0), "/src/Proj.dpr");
  EXPECT_EQ(list.GetMainPath(2), "");
  EXPECT_TRUE(list.GetSrcModuleLoaded(0));
  EXPECT_FALSE(list.GetSrcModuleLoaded(2));
  EXPECT_EQ(list.GetEntry(1), sys);
  EXPECT_EQ(list.GetSrcModule(1), nullptr);  // a stand-in, no TSourceModule
  for (TModIndex bad : {-1, 3, 1000}) {
    EXPECT_EQ(list.GetEntry(bad), nullptr) << bad;
    EXPECT_EQ(list.GetCodeName(bad), "") << bad;
    EXPECT_EQ(list.GetMainPath(bad), "") << bad;
    EXPECT_FALSE(list.GetSrcModuleLoaded(bad)) << bad;
  }
}

// Lookups by name after each change of the list: letter case ignored (ASCII
// only), the first of same-named modules in list order winning, a renamed
// module found under its new name only, and a freed list finding nothing.
TEST(SourceModuleList, IndexOfFollowsAddsAndRenames) {
  TTestRun run;
  TSourceModuleList& list = *run.G.SrcModules;
  std::vector<TListedModule*> modules;
  constexpr int Add = -1, Free = -2;
  struct TStep {
    const char* What;
    int Target;  // Add, Free, or the position of the module to rename
    const char* Name;
    std::vector<std::pair<const char*, TModIndex>> Lookups;
  };
  const TStep Steps[] = {
      {"root", Add, "Proj", {{"proj", 0}, {"Forms", -1}, {"", -1}}},
      {"a unit", Add, "Forms", {{"FORMS", 1}, {"forms", 1}, {"Form", -1}, {"Formss", -1}}},
      {"a second of that name", Add, "forms", {{"Forms", 1}}},
      {"a dotted name", Add, "Vcl.Forms", {{"vcl.FORMS", 3}, {"Forms", 1}}},
      {"the first takes the dotted name", 1, "Vcl.Forms", {{"Forms", 2}, {"VCL.FORMS", 1}}},
      {"the second goes too", 2, "Other", {{"forms", -1}, {"OTHER", 2}, {"vcl.forms", 1}}},
      {"back to the short name", 1, "Forms", {{"forms", 1}, {"Vcl.Forms", 3}}},
      {"letter case only", 1, "FORMS", {{"Forms", 1}, {"FORMS", 1}}},
      {"a later same name", Add, "OTHER", {{"other", 2}}},
      {"the earlier leaves it", 2, "Third", {{"Other", 4}, {"third", 2}}},
      {"the later comes before it again", 2, "other", {{"OTHER", 2}, {"Third", -1}}},
      {"non-ASCII letters keep their case", Add, "\xC3\x9Cnit",
       {{"\xC3\x9CNIT", 5}, {"\xC3\xBCnit", -1}}},
      {"renamed to the name it has", 0, "Proj", {{"Proj", 0}}},
      {"freed", Free, "", {{"Proj", -1}, {"Forms", -1}}},
      {"a new run of modules", Add, "Forms", {{"forms", 0}}},
  };
  for (const TStep& step : Steps) {
    if (step.Target == Add) {
      modules.push_back(new TListedModule(step.Name));
    } else if (step.Target == Free) {
      list.FreeModules();
      modules.clear();
    } else {
      modules[static_cast<std::size_t>(step.Target)]->Rename(step.Name);
    }
    for (const auto& [name, index] : step.Lookups) {
      EXPECT_EQ(list.IndexOf(name), index) << step.What << ": " << name;
      if (index >= 0) {
        EXPECT_TRUE(SameTextAscii(list.GetCodeName(index), name)) << step.What;
      }
    }
  }
  // A module that is not listed under the old name: nothing changes.
  list.NameChanged(modules[0], "Other");
  EXPECT_EQ(list.IndexOf("forms"), 0);
}

TEST(SourceModuleList, PathAlreadyExamined) {
  TTestRun run;
  TSourceModuleList& list = *run.G.SrcModules;
  new TListedModule("Proj", 0);                              // 0: nothing loaded
  (new TListedModule("System"))->SetLines({"x"}, "/rtl/A.pas");  // 1
  (new TListedModule("A"))->SetLines({"x"}, "/rtl/a.PAS");       // 2
  (new TListedModule("B"))->SetLines({"x"}, "/rtl/A.pas");       // 3
  TModIndex index = -1;
  EXPECT_TRUE(list.PathAlreadyExamined("/RTL/A.pas", index));
  EXPECT_EQ(index, 2);
  index = -1;
  EXPECT_FALSE(list.PathAlreadyExamined("/rtl/B.pas", index));
  EXPECT_EQ(index, -1);
}

TEST(SourceModuleList, LoadedModulesAndIncludeFiles) {
  TTestRun run;
  TSourceModuleList& list = *run.G.SrcModules;
  auto* a = new TListedModule("A", 0);
  auto* b = new TListedModule("B");
  new TListedModule("C");
  a->SetLines({"x"}, "/p/A.pas");
  b->SetLines({"x"}, "/p/B.pas");
  a->AddSourcePath("/p/inc/One.inc");
  a->AddSourcePath("/p/inc/Two.inc");
  b->AddSourcePath("/P/INC/one.inc");  // the same file
  b->AddSourcePath("/p/A.pas");         // a main file counts when included
  EXPECT_EQ(list.NumLoaded(), 2);
  EXPECT_EQ(list.NumLoadedIncFiles(), 3);
}

TEST(SourceModuleList, TotalsOverReportedModules) {
  TTestRun run;
  TSourceModuleList& list = *run.G.SrcModules;
  EXPECT_EQ(list.GrandTotalCharsPerLOC(), -1);  // no modules
  auto* a = new TListedModule("A", 0);
  auto* b = new TListedModule("B");
  auto* hidden = new TListedModule("Hidden");
  a->SetLines({"// note", "x := 1;", "", "y;"});
  b->SetLines({"{ long", "comment }", "z;"});
  hidden->SetLines({"aaaaaaaaaaaaaaaaaaaa;", "// c"});
  hidden->Reported = false;

  auto whole = [](TCodeLines& L) { return std::pair{0, L.Count() - 1}; };
  auto [a0, a1] = whole(a->CodeLines);
  auto [b0, b1] = whole(b->CodeLines);
  EXPECT_EQ(list.NumTotSourceLines(), 7);
  EXPECT_EQ(list.GrandTotalLOC(), 3);
  EXPECT_EQ(list.GrandTotalLOC(), a->CodeLines.GetLOC(a0, a1) + b->CodeLines.GetLOC(b0, b1));
  EXPECT_EQ(list.GrandTotalCommentLines(), 3);
  EXPECT_EQ(list.GrandTotalCommentChars(), a->CodeLines.GetNumCommentChars(a0, a1) +
                                               b->CodeLines.GetNumCommentChars(b0, b1));
  EXPECT_EQ(list.GrandTotalChars(), 11);  // "x := 1;", "y;", "z;"
  EXPECT_EQ(list.GrandTotalCharsPerLOC(), 4);  // 11 / 3 = 3.67

  // Halves go to the even neighbour.
  struct Case {
    std::vector<std::string> Lines;
    std::int32_t Expected;
  };
  const Case cases[] = {
      {{"abcd;", "abcd;abcd;"}, 8},  // 15 / 2 = 7.5
      {{"abc;", "abcdefghi"}, 6},    // 13 / 2 = 6.5
      {{"ab;", "abcdef;"}, 5},       // 10 / 2
      {{"abcd;", "abcdefgh;x;"}, 8},  // 16 / 2
      {{"abc;", "abcd;"}, 4},        // 9 / 2 = 4.5
      {{"// only a comment"}, -1},
  };
  for (const auto& c : cases) {
    TTestRun other;
    (new TListedModule("M", 0))->SetLines(c.Lines);
    EXPECT_EQ(other.G.SrcModules->GrandTotalCharsPerLOC(), c.Expected) << c.Lines[0];
  }
}

TEST(SourceModuleList, ShouldExamine) {
  TTestRun run;
  TSourceModuleList& list = *run.G.SrcModules;
  auto* root = new TListedModule("Proj", 0);
  auto* sys = new TListedModule("System");
  auto* used = new TListedModule("Used");
  auto* forms = new TListedModule("Forms");
  auto* lower = new TListedModule("forms");
  auto* ms = new TListedModule("ms");
  auto* other = new TListedModule("Other");
  list.AllowedList()->Add("USED");
  list.AllowedList()->Add("Vcl.Forms");
  list.AllowedList()->Add("XOther");

  struct Case {
    TFilesParsed Mode;
    std::vector<bool> Expected;  // root, System, Used, Forms, forms, ms, Other
  };
  const Case cases[] = {
      {TFilesParsed::fpAllFiles, {true, false, true, true, true, true, true}},
      {TFilesParsed::fpOnlyMainFile, {true, false, false, false, false, false, false}},
      {TFilesParsed::fpOnlyMainFileAndRef, {true, false, true, true, false, false, false}},
  };
  const std::vector<TListedModule*> modules{root, sys, used, forms, lower, ms, other};
  for (const auto& c : cases) {
    run.G.FilesParsed = c.Mode;
    for (std::size_t i = 0; i < modules.size(); ++i)
      EXPECT_EQ(list.ShouldExamine(*modules[i]), c.Expected[i])
          << static_cast<int>(c.Mode) << " " << modules[i]->Name;
  }
}

TEST(SourceModuleList, TheRunFreesItsModulesFromTheLast) {
  std::vector<std::string> freed;
  {
    TTestRun run;
    ASSERT_NE(run.G.SrcModules, nullptr);
    ASSERT_NE(run.G.NamespaceHandler, nullptr);
    for (const char* name : {"Proj", "System", "A", "B"})
      (new TListedModule(name))->OnDestroy = [&](const std::string& n) { freed.push_back(n); };
    EXPECT_TRUE(freed.empty());
  }
  EXPECT_EQ(freed, (std::vector<std::string>{"B", "A", "System", "Proj"}));
}

// The units named with their file belong to the run that parsed them: a
// later run starts without them, and between runs there are none.
TEST(SourceModuleList, UsesInListsBelongToTheRun) {
  EXPECT_EQ(RunUsesInNames(), nullptr);
  EXPECT_EQ(RunUsesInPaths(), nullptr);
  {
    TTestRun first;
    ASSERT_NE(RunUsesInNames(), nullptr);
    ASSERT_NE(RunUsesInPaths(), nullptr);
    EXPECT_NE(RunUsesInNames(), RunUsesInPaths());
    RunUsesInNames()->Add("Foo");
    RunUsesInPaths()->Add("..\\lib\\foo.pas");
  }
  EXPECT_EQ(RunUsesInNames(), nullptr);
  TTestRun second;
  EXPECT_EQ(RunUsesInNames()->IndexOf("Foo"), -1);
  EXPECT_EQ(RunUsesInPaths()->GetCount(), 0);
}

}  // namespace
}  // namespace korvane
