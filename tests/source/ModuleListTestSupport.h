#pragma once
// A stand-in for the source module in the tests of the module list, the file
// search, the namespaces and the location texts. Created with new, it adds
// itself to the active run's module list, as a source module does, and the
// run frees it. It finds include files with the unit-file search, from its
// main folder and search folders.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/source/CodeLines.h"
#include "engine/source/DirectiveHandler.h"
#include "engine/source/SourceModuleList.h"
#include "source/LoadingTestSupport.h"
#include "engine/source/SourceRunState.h"

namespace korvane::testing {

inline std::string TreeFixture(const std::string& Rel) {
  return std::string(KORVANE_FIXTURES_DIR) + "/project_tree/" + Rel;
}

class TListedModule : public ISourceModuleEntry {
 public:
  // A module named AName at depth ALevel, with the search folders of a
  // source module: the main folder first, then the run's search folders.
  explicit TListedModule(std::string AName, std::uint8_t ALevel = 1, std::string AMainDir = "")
      : Name(std::move(AName)),
        Level(ALevel),
        MainDir(std::move(AMainDir)),
        Dir("", TTestModule::LongStrings(), "", nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr),
        CodeLines(this, &Dir),
        FormLines(this, nullptr) {
    if (!MainDir.empty()) SearchDirs.Add(MainDir);
    if (TSourceRunState* Run = SourceRunState()) {
      SemicolonListToStrings(Run->SearchDirs, SearchDirs, false);
      SemicolonListToStrings(Run->ExcludedFiles, ExcludedFiles, false);
      ModuleIndex = Run->SrcModules->Add(this);
    }
  }
  ~TListedModule() override {
    if (OnDestroy) OnDestroy(Name);
  }

  // Takes another name, as a source module found under its full dotted
  // name does, and tells the run's list.
  void Rename(std::string NewName) {
    std::string old = std::exchange(Name, std::move(NewName));
    if (TSourceRunState* Run = SourceRunState()) Run->SrcModules->NameChanged(this, old);
  }

  // Reads the main file with its include files and runs the line scan.
  void Load(const std::string& Path) {
    SourcePaths.push_back({Path, 0});
    LoadSourceLines(*this, Path, false);
    CodeLines.ConcludeAdding();
  }
  // Lines given directly, as if one main file held them.
  void SetLines(const std::vector<std::string>& Lines, const std::string& Path = "Foo.pas") {
    SourcePaths.push_back({Path, static_cast<std::int32_t>(Lines.size())});
    for (std::size_t i = 0; i < Lines.size(); ++i)
      CodeLines.AddLine(Lines[i], 0, static_cast<std::int32_t>(i), 0);
    CodeLines.ConcludeAdding();
    Loaded = true;
  }

  // --- ISourceModuleEntry ---
  TSourceModule* GetSourceModule() override { return nullptr; }
  bool GetIsSystem() const override { return Name == "System"; }
  std::uint8_t GetLevel() const override { return Level; }
  bool GetCodeLoaded() const override { return Loaded; }
  TExpandedLine GetImplementationLine() const override { return ImplementationLine; }
  std::int32_t GetNumTotSourceLines() const override {
    std::int32_t n = 0;
    for (const auto& p : SourcePaths) n += p.second;
    return n;
  }

  // --- ISourceModuleLink ---
  const std::string& GetName() const override { return Name; }
  const std::string& GetNamespace() const override { return Namespace; }
  TModIndex GetModuleIndex() const override { return ModuleIndex; }
  bool GetReported() const override { return Reported; }
  std::string GetLoc2Path(TExpandedLine Index) const override {
    std::int32_t f = Index >= 0 && Index < CodeLines.Count() ? CodeLines.GetFileIndex(Index) : -1;
    if (f == 0) return Namespace.empty() ? Name : Namespace;
    if (f > 0 && static_cast<std::size_t>(f) < SourcePaths.size()) return SourcePaths[f].first;
    return "???";
  }
  std::string GetMainPath() const override {
    return SourcePaths.empty() ? std::string() : SourcePaths[0].first;
  }
  TCodeLines& GetCodeLines() override { return CodeLines; }
  TCodeLines& GetFormLines() override { return FormLines; }
  std::int32_t GetNumFiles() const override {
    return static_cast<std::int32_t>(SourcePaths.size());
  }
  std::string GetSourcePath(std::int32_t FileIndex) const override {
    return SourcePaths[static_cast<std::size_t>(FileIndex)].first;
  }
  std::int32_t AddSourcePath(std::string_view Path) override {
    SourcePaths.push_back({std::string(Path), 0});
    return static_cast<std::int32_t>(SourcePaths.size()) - 1;
  }
  void SetSourceLineCount(std::int32_t FileIndex, std::int32_t Count) override {
    SourcePaths[static_cast<std::size_t>(FileIndex)].second = Count;
  }
  void AddSourceEncoding(TextEncoding) override {}
  std::int32_t& CurrLine() override { return FCurrLine; }
  bool FindIncludeFile(std::string_view AName, std::string_view ADir, bool AddPasExt,
                       bool& Excluded, std::string& Path) override {
    return TSourceModuleList::FindSourceFile(AName, ADir, SearchDirs, Excluded, AddPasExt, false,
                                             Path, ExcludedFiles);
  }
  void AddFileNotFound(std::string_view AName, std::int32_t, TExpandedLine Line) override {
    FilesNotFound.AddObject(AName, reinterpret_cast<void*>(static_cast<std::intptr_t>(Line)));
  }
  void SetCodeLoaded(bool Value) override { Loaded = Value; }
  void SetDfmEncoding(TextEncoding) override {}
  void SetFormBinary(bool) override {}
  void SetFormLoaded(bool) override {}
  void SetFormFile(std::string_view, std::string_view) override {}
  void AddExtraPath(std::string_view) override {}

  std::string Name;
  std::string Namespace;
  std::uint8_t Level;
  std::string MainDir;
  bool Reported = true;
  bool Loaded = false;
  TExpandedLine ImplementationLine = 0;
  TModIndex ModuleIndex = -1;
  TStringList SearchDirs;
  TStringList ExcludedFiles;
  TStringList FilesNotFound;
  std::vector<std::pair<std::string, std::int32_t>> SourcePaths;  // path, line count
  std::function<void(const std::string&)> OnDestroy;

  TDirectiveHandler Dir;
  TCodeLines CodeLines;
  TCodeLines FormLines;

 private:
  std::int32_t FCurrLine = 0;
};

}  // namespace korvane::testing
