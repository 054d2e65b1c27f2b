/*
 * Provides a scoped run state and an in-memory module that the loading functions fill through
 * callbacks. Load and LoadForm pass the module itself to those functions, and its
 * ISourceModuleLink overrides store what is reported in public fields that a test can read
 * afterwards. Lines come either from a file through Load or directly from SetLines; Scan then
 * concludes the adding, so it belongs after them. A line's file index is a position in
 * SourcePaths, with the main file at 0.
 */
#pragma once
// A stand-in for the source module in the tests of loading and of the line
// scan: it keeps the source paths, encodings, not-found files and form facts
// that loading reports, finds include files in the including file's folder
// and then in its search folders, and owns a run state and a directive
// handler for the run's compiler.
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/PlatformTestSupport.h"
#include "engine/core/PathUtils.h"
#include "engine/core/Utf16.h"
#include "engine/core/platform/HostPath.h"
#include "engine/source/CodeLines.h"
#include "engine/source/DirectiveHandler.h"
#include "engine/source/SourceRunState.h"

namespace korvane::testing {

// The run state of one test, installed as the active run.
class TTestRun {
 public:
  explicit TTestRun(TCompilerVersion Compiler = TCompilerVersion::D12Win32)
      : FPrev(SourceRunState()) {
    G.Compiler = Compiler;
    SetSourceRunState(&G);
  }
  // Puts back the run that was active at construction, before G is destroyed, so the active
  // pointer does not outlive the state. Nested runs must therefore end in reverse order of their
  // creation.
  ~TTestRun() { SetSourceRunState(FPrev); }
  // Not copyable: the active run is a pointer to this object's own G, and a second destructor
  // would restore FPrev again.
  TTestRun(const TTestRun&) = delete;
  TTestRun& operator=(const TTestRun&) = delete;

  TSourceRunState G;

 private:
  TSourceRunState* FPrev;
};

class TTestModule : public ISourceModuleLink {
 public:
  // The handler and both line stores are built from the fields declared before them, and the
  // stores receive this while construction is still under way.
  explicit TTestModule(std::string AName = "Foo", std::string Defines = "")
      : Name(std::move(AName)),
        Dir(std::string(Defines), LongStrings(), "", nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr),
        CodeLines(this, &Dir),
        FormLines(this, nullptr) {}

  // The project switches of the tests: long strings on, as by default.
  static IAutoStringList LongStrings() {
    IAutoStringList l = TAutoStringList::Create();
    l->Add("H+");
    return l;
  }

  // Reads the main file with its include files.
  void Load(const std::string& Path) {
    // The main file must be entered before loading, so that it takes index 0 and include files
    // added through AddSourcePath follow from 1. Its line count starts at 0 until
    // SetSourceLineCount replaces it.
    SourcePaths.push_back({Path, 0});
    LoadSourceLines(*this, Path, false);
  }
  void Scan() { CodeLines.ConcludeAdding(); }
  void LoadForm(const std::string& Path) { LoadFormFile(*this, Path); }

  // Lines given directly, as if one main file held them.
  void SetLines(const std::vector<std::string>& Lines) {
    // The lines below are added with file index 0, so this entry is their file only if SourcePaths
    // was empty before the call.
    SourcePaths.push_back({"Foo.pas", static_cast<std::int32_t>(Lines.size())});
    for (std::size_t i = 0; i < Lines.size(); ++i)
      CodeLines.AddLine(Lines[i], 0, static_cast<std::int32_t>(i), 0);
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> r;
    for (std::int32_t i = 0; i < CodeLines.Count(); ++i) r.emplace_back(CodeLines.GetSourceLine(i));
    return r;
  }
  std::vector<int> Statuses() const {
    std::vector<int> r;
    for (std::int32_t i = 0; i < CodeLines.Count(); ++i)
      r.push_back(static_cast<int>(CodeLines.StatusArray()[static_cast<std::size_t>(i)]));
    return r;
  }

  // --- ISourceModuleLink ---
  const std::string& GetName() const override { return Name; }
  const std::string& GetNamespace() const override { return Namespace; }
  TModIndex GetModuleIndex() const override { return 2; }
  bool GetReported() const override { return Reported; }
  std::string GetLoc2Path(TExpandedLine Index) const override {
    std::int32_t f = Index >= 0 && Index < CodeLines.Count() ? CodeLines.GetFileIndex(Index) : -1;
    // Lines of the main file show the module's name, not its path: Name "Forms" with Namespace
    // "Vcl.Forms" gives "Vcl.Forms". Include files show their path.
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
  // FileIndex must lie between 0 and GetNumFiles() - 1; it is not checked here.
  std::string GetSourcePath(std::int32_t FileIndex) const override {
    return SourcePaths[static_cast<std::size_t>(FileIndex)].first;
  }
  std::int32_t AddSourcePath(std::string_view Path) override {
    SourcePaths.push_back({std::string(Path), 0});
    // The new entry's index: with only the main file present, the first include file gets 1.
    return static_cast<std::int32_t>(SourcePaths.size()) - 1;
  }
  void SetSourceLineCount(std::int32_t FileIndex, std::int32_t Count) override {
    SourcePaths[static_cast<std::size_t>(FileIndex)].second = Count;
  }
  void AddSourceEncoding(TextEncoding Encoding) override { SourceEncodings.push_back(Encoding); }
  std::int32_t& CurrLine() override { return FCurrLine; }
  bool FindIncludeFile(std::string_view AName, std::string_view ADir, bool AddPasExt,
                       bool& Excluded, std::string& Path) override {
    Excluded = false;
    std::string name(AName);
    for (char& c : name)
      if (c == '\\') c = '/';
    if (AddPasExt) name += ".pas";
    // The including file's folder comes first, so a file there wins over one of the same name in a
    // search folder.
    std::vector<std::string> dirs{std::string(ADir)};
    dirs.insert(dirs.end(), SearchDirs.begin(), SearchDirs.end());
    for (const std::string& d : dirs) {
      std::string candidate = IncludeTrailingPathDelimiter(d) + name;
      for (char& c : candidate)
        if (c == '\\') c = '/';
      if (!FileExists(candidate)) continue;
      // Exclusion is tested only for a file that exists, so Excluded tells a barred file from a
      // missing one. A barred match ends the search without trying later folders and leaves Path
      // untouched.
      for (const std::string& x : ExcludedDirs)
        if (IsPathInFolder(candidate, x, true, false)) {
          Excluded = true;
          return false;
        }
      Path = candidate;
      return true;
    }
    return false;
  }
  void AddFileNotFound(std::string_view AName, std::int32_t FileIndex,
                       TExpandedLine Line) override {
    FilesNotFound.emplace_back(std::string(AName), FileIndex, Line);
  }
  void SetCodeLoaded(bool Value) override { CodeLoaded = Value; }
  void SetDfmEncoding(TextEncoding Encoding) override { DfmEncoding = Encoding; }
  void SetFormBinary(bool Value) override { FormBinary = Value; }
  void SetFormLoaded(bool Value) override { FormLoaded = Value; }
  void SetFormFile(std::string_view Extension, std::string_view Path) override {
    FormExtension = Extension;
    FormPath = Path;
    FormUsed = true;
  }
  void AddExtraPath(std::string_view Path) override { ExtraPaths.emplace_back(Path); }

  std::string Name;
  std::string Namespace;
  bool Reported = true;
  std::vector<std::string> SearchDirs;
  std::vector<std::string> ExcludedDirs;
  std::vector<std::pair<std::string, std::int32_t>> SourcePaths;  // path, line count
  std::vector<TextEncoding> SourceEncodings;
  std::vector<std::tuple<std::string, std::int32_t, TExpandedLine>> FilesNotFound;
  bool CodeLoaded = false;
  // Empty until an encoding is reported, which keeps "none reported" apart from every real
  // encoding.
  std::optional<TextEncoding> DfmEncoding;
  bool FormBinary = false;
  bool FormLoaded = false;
  bool FormUsed = false;
  std::string FormExtension;
  std::string FormPath;
  std::vector<std::string> ExtraPaths;

  // Dir must stay declared before CodeLines, which holds its address from construction: members
  // are built in this order and destroyed in reverse.
  TDirectiveHandler Dir;
  TCodeLines CodeLines;
  TCodeLines FormLines;

 private:
  std::int32_t FCurrLine = 0;
};

inline std::string LoadingFixture(const std::string& Rel) {
  return std::string(KORVANE_FIXTURES_DIR) + "/loading/" + Rel;
}

}  // namespace korvane::testing
