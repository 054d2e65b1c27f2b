// Fuzz target over the loading of one unit's text and the line scan:
// comments, compiler directives and conditional code, suppression markers,
// the string word under H-, the cut after the final "end.". The text is
// read from memory as a unit's main file would be (include directives are
// cut out, no include file is ever found) and scanned with a directive
// handler as a run sets it up, so a unit's load applies its directives.
//
// Option bytes: the compiler; then flags: 1 suppression markers honoured,
// 2 a missing include file stops the scan, 4 long strings off (H-),
// 8 DEBUG defined, 16 the project's IF expression "RTLVersion >= 20" true,
// 32 the module reported.
//
// The errors of bad input (EOwnHandledError) are expected; any other
// exception, a crash, a sanitizer finding or a hang is a fault.
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/source/CodeLines.h"
#include "engine/source/DirectiveHandler.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace korvane;
using namespace korvane::fuzz;

// A unit in memory: its main file and the facts loading reports; include
// files are never found.
class TMemoryModule final : public ISourceModuleLink {
 public:
  TMemoryModule(TDirectiveHandler* Dir, bool Reported)
      : FReported(Reported), FCodeLines(this, Dir), FFormLines(this, nullptr) {}

  TCodeLines& Lines() { return FCodeLines; }

  const std::string& GetName() const override { return FName; }
  const std::string& GetNamespace() const override { return FNamespace; }
  TModIndex GetModuleIndex() const override { return 1; }
  bool GetReported() const override { return FReported; }
  std::string GetLoc2Path(TExpandedLine Index) const override {
    const std::int32_t File =
        Index >= 0 && Index < FCodeLines.Count() ? FCodeLines.GetFileIndex(Index) : -1;
    if (File == 0) return FName;
    return File > 0 && static_cast<std::size_t>(File) < FPaths.size() ? FPaths[File] : "???";
  }
  std::string GetMainPath() const override { return FPaths.empty() ? "" : FPaths[0]; }
  TCodeLines& GetCodeLines() override { return FCodeLines; }
  TCodeLines& GetFormLines() override { return FFormLines; }
  std::int32_t GetNumFiles() const override { return static_cast<std::int32_t>(FPaths.size()); }
  std::string GetSourcePath(std::int32_t FileIndex) const override {
    return FileIndex >= 0 && static_cast<std::size_t>(FileIndex) < FPaths.size() ? FPaths[FileIndex]
                                                                                 : "";
  }
  std::int32_t AddSourcePath(std::string_view Path) override {
    FPaths.emplace_back(Path);
    return static_cast<std::int32_t>(FPaths.size()) - 1;
  }
  void SetSourceLineCount(std::int32_t, std::int32_t) override {}
  void AddSourceEncoding(TextEncoding) override {}
  std::int32_t& CurrLine() override { return FCurrLine; }
  bool FindIncludeFile(std::string_view, std::string_view, bool, bool& Excluded,
                       std::string&) override {
    Excluded = false;
    return false;
  }
  void AddFileNotFound(std::string_view, std::int32_t, TExpandedLine) override {}
  void SetCodeLoaded(bool) override {}
  void SetDfmEncoding(TextEncoding) override {}
  void SetFormBinary(bool) override {}
  void SetFormLoaded(bool) override {}
  void SetFormFile(std::string_view, std::string_view) override {}
  void AddExtraPath(std::string_view) override {}

 private:
  std::string FName = "Fuzzed";
  std::string FNamespace;
  bool FReported;
  std::vector<std::string> FPaths;
  std::int32_t FCurrLine = 0;
  TCodeLines FCodeLines;
  TCodeLines FFormLines;
};

// Reads what the scan left behind, as the line counts and the suppression
// tests of the report pass do.
void ReadResults(TCodeLines& Lines) {
  const std::int32_t N = Lines.Count();
  volatile std::int64_t Sink = Lines.GetLOC(0, N - 1) + Lines.GetChars(0, N - 1) +
                               Lines.GetNumCommentLines(0, N - 1) +
                               Lines.GetNumCommentChars(0, N - 1);
  for (std::int32_t I = -1; I <= N; ++I) {
    Sink = Sink + Lines.IsTotallySuppressedLine(I) +
           Lines.ReportSectionIsSuppressed(I, TBrvReport::prWarnings, 47) + Lines.ScopedEnums(I);
    if (I >= 0 && I < N) Sink = Sink + static_cast<std::int64_t>(Lines.GetSourceLine(I).size());
  }
  std::stringstream Out;
  Lines.SaveToStream(Out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TFuzzInput In(Data, Size);
  TAnalysisGlobals& G = ProcessRun();
  G.Compiler = FuzzCompiler(In.Byte());
  const std::uint8_t Flags = In.Byte();
  G.SuppressedLines = (Flags & 1) != 0;
  G.SuppressedLineMarker = G.SuppressedLines ? "BRVOFF" : "";
  G.BreakOnMissingInc = (Flags & 2) != 0;

  IAutoStringList Switches = TAutoStringList::Create();
  Switches->Add((Flags & 4) != 0 ? "H-" : "H+");
  auto Results = [] { return TAutoStringList::Create(TDuplicates::dupIgnore, true); };
  TDirectiveHandler Dir((Flags & 8) != 0 ? "DEBUG;FUZZ" : "FUZZ", Switches,
                        (Flags & 16) != 0 ? "RTLVersion >= 20" : "", Results(), Results(),
                        Results(), Results(), TStringLocArray::Create(), TStringLocArray::Create());
  const bool Reported = (Flags & 32) != 0;
  Dir.SetReported(Reported);

  TMemoryModule Module(&Dir, Reported);
  const std::string Path = "/fuzz/Fuzzed.pas";
  Module.AddSourcePath(Path);
  RunExpectingOnly<EOwnHandledError>([&] {
    LoadSourceText(Module, Path, In.Text());
    Module.Lines().ConcludeAdding();
    ReadResults(Module.Lines());
  });
  return 0;
}
