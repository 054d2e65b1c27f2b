#pragma once
// The run in which the parser targets read one module from memory.
//
// Setting up a run costs far more than parsing a small unit: the string
// tables, the interned well-known names and the element pools of a real run
// are sized for whole projects. So one code handler (the globals with their
// string tables, the interned names and the hooks) serves many inputs, and
// each input starts with what a run's start gives a module: no modules, no
// elements (the pools set up again, with small first batches), empty
// identifier lists, code structures, expressions and namespace state, a
// fresh directive handler, and the compiler's reserved words. Only texts
// interned by earlier inputs stay in the string tables; once they outgrow
// their first size, the code handler is made anew, so memory stays bounded.
//
// A module's main file is the text of the input. Its parse steps run in the
// order a source module drives its parser. No used unit is examined and no
// unit file is searched; the module's folder does not exist, so include
// files are not found either (but for one named by an absolute path).
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/parser/CodeStructures.h"
#include "engine/core/StringTable.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/predef/PredefinedRegistration.h"
#include "engine/source/DirectiveHandler.h"
#include "engine/source/IncludeFileCache.h"
#include "engine/source/NamespaceHandler.h"
#include "engine/source/ParserOptions.h"
#include "engine/source/ReservedWords.h"
#include "engine/source/SourceModule.h"
#include "engine/source/SourceModuleList.h"
#include "engine/symbols/ObjectPools.h"
#include "engine/source/SourceTextUtils.h"

namespace korvane::fuzz {

class TUnitRun {
 public:
  static constexpr std::string_view kFolder = "/korvane-fuzz-none";

  // The run for the next input, set up as described above. Predefined:
  // the compiler's own predefined declarations (the simple types, the
  // intrinsic routines, "T") are registered; the System members, which a
  // whole-run target registers, cost about twice a small unit's parse and
  // are left out.
  static TUnitRun& Begin(TCompilerVersion Compiler, bool SuppressedLines, bool Predefined) {
    std::unique_ptr<TUnitRun>& Run = Current();
    if (Run && Run->Full()) Run.reset();
    if (!Run) Run = std::make_unique<TUnitRun>();
    Run->Reset(Compiler, SuppressedLines, Predefined);
    return *Run;
  }

  // Drops the run of the process: the next Begin sets one up from nothing,
  // as the first input of a process has it.
  static void Discard() { Current().reset(); }

  TUnitRun() : FHandler(nullptr, false, nullptr, {}, {}, false) {
    TAnalysisGlobals& G = *AnalysisGlobals;
    G.FilesParsed = TFilesParsed::fpAllFiles;
    G.FilesParsedMode = TSourceDfmMode::fpFormAndCode;
    SplitNameValueList(DefaultGlobUnitAliases, G.OldUnitAliases, G.NewUnitAliases);
  }
  ~TUnitRun() {
    AnalysisGlobals->SrcModules->FreeModules();
    if (FStructures.Initialized()) FStructures.Finalize();
  }
  TUnitRun(const TUnitRun&) = delete;
  TUnitRun& operator=(const TUnitRun&) = delete;

  // A new module (owned by the run's module list) of the given kind.
  TSourceModule& NewModule(std::string_view Name, TDelphiSourceFileType Kind) {
    const char* Ext = Kind == TDelphiSourceFileType::sfProject   ? ".dpr"
                      : Kind == TDelphiSourceFileType::sfPackage ? ".dpk"
                                                                 : ".pas";
    const std::string Path = std::string(kFolder) + "/" + std::string(Name) + Ext;
    return *new TSourceModule(0, Kind, FDir.get(), Name, Path, kFolder, &FStructures,
                              FHandler.AllSourceObjects());
  }

  // Loads M from Text and parses it whole. Raises what loading and parsing
  // raise.
  void LoadAndParse(TSourceModule& M, std::string_view Text) {
    M.LoadText(M.Path(), Text);
    if (M.GetCodeLines().Count() == 0) return;
    const bool IsDPR = M.IsProjectFile(), IsDPK = M.IsPackageFile();
    ICodeParser& P = *M.CodeParser();
    P.ParseForUses(Lines(M.GetCodeLines()), true, IsDPR, IsDPK);
    P.ParseInterface(Lines(M.GetCodeLines()), M.ModuleIndex(), IsDPR, IsDPK);
    if (IsDPR || IsDPK || P.IsProgram() || P.IsLibrary() || P.IsPackage()) return;
    P.ParseForUses(Lines(M.GetCodeLines()), false, IsDPR, IsDPK);
    P.ParseImplementation(Lines(M.GetCodeLines()));
  }

  // Loads the form file of M from Bytes and parses it with M's parser.
  void LoadAndParseForm(TSourceModule& M, std::string_view Bytes) {
    const std::string Path = std::string(kFolder) + "/" + M.Name() + ".dfm";
    M.SetFormFile(".dfm", Path);
    LoadFormBytes(M, Path, Bytes);
    M.CodeParser()->ParseFormFile(Lines(M.GetFormLines()), M.ModuleIndex());
  }

 private:
  // The interned texts after which the code handler is made anew: every
  // parser's symbol table (indexed by name key) grows with them, so the
  // handler goes well before 65536, leaving room for the new names of the
  // input that passes the mark.
  static constexpr std::int32_t kMaxInternedTexts = 65536 - 8192;
  // The first batch of blank elements of every pool.
  static constexpr std::int32_t kPoolBatch = 4;

  static std::unique_ptr<TUnitRun>& Current() {
    static std::unique_ptr<TUnitRun> Run;
    return Run;
  }

  bool Full() const {
    const TAnalysisGlobals& G = *AnalysisGlobals;
    return G.StringTable->Count() > kMaxInternedTexts ||
           G.StringTableCS->Count() > kMaxInternedTexts;
  }

  void Reset(TCompilerVersion Compiler, bool SuppressedLines, bool Predefined) {
    TAnalysisGlobals& G = *AnalysisGlobals;
    // The modules with their parsers first: they refer to everything else.
    G.SrcModules->FreeModules();
    G.SrcModules = std::make_unique<TSourceModuleList>();
    G.ExprManager = std::make_shared<TExprManager>();
    G.NamespaceHandler = std::make_unique<TNamespaceHandler>();
    G.IncludeFileCache = std::make_unique<TIncludeFileCache>();
    G.RefListCache.reset();
    G.AllIds().Finalize();
    G.AllIds().Initialize();
    while (!G.GuidObjs.empty()) G.GuidObjs.pop_back();
    G.DuplicateLines.clear();
    G.OrderParsed->Clear();
    G.NumStatements = 0;
    G.UsesInNames->Clear();
    G.UsesInPaths->Clear();
    ResetObjectPools(kPoolBatch);
    if (FStructures.Initialized()) FStructures.Finalize();
    FStructures.Initialize();

    G.Compiler = Compiler;
    G.SuppressedLines = SuppressedLines;
    G.SuppressedLineMarker = SuppressedLines ? "BRVOFF" : "";
    SelectReservedWordMatcher(Compiler);
    TParserOptions Options;
    InitParserOptions(Options);
    const auto Results = [] { return TAutoStringList::Create(TDuplicates::dupIgnore, true); };
    FDir = std::make_unique<TDirectiveHandler>("FUZZ", Options.GlobSwitches, "", Results(),
                                               Results(), Results(), Results(),
                                               TStringLocArray::Create(), TStringLocArray::Create());
    if (Predefined) RegisterPredefinedDeclarations(G.AllIds(), false);
  }

  // The lines as a parse step reads them: written to a fresh stream.
  std::stringstream& Lines(const TCodeLines& L) {
    FStream = std::stringstream();
    L.SaveToStream(FStream);
    FStream.seekg(0);
    return FStream;
  }

  TCodeHandler FHandler;
  TCodeStructures FStructures;
  std::unique_ptr<TDirectiveHandler> FDir;
  std::stringstream FStream;
};

}  // namespace korvane::fuzz
