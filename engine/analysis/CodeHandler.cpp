#include "engine/analysis/CodeHandler.h"

#include <optional>
#include <system_error>
#include <utility>

#include "engine/analysis/LineWriter.h"
#include "engine/analysis/PredefinedIdentifiers.h"
#include "engine/analysis/UsageInSub.h"
#include "engine/core/Exceptions.h"
#include "engine/core/ParallelLoop.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringTable.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Timer.h"
#include "engine/core/platform/HostPath.h"
#include "engine/parser/ApiBufferRoutines.h"
#include "engine/parser/CloneCode.h"
#include "engine/parser/CodeParser.h"
#include "engine/parser/ExprTokens.h"
#include "engine/parser/Expression.h"
#include "engine/parser/NumEvaluator.h"
#include "engine/parser/SymbolTable.h"
#include "engine/predef/PredefinedRegistration.h"
#include "engine/source/CodeLines.h"
#include "engine/source/DirectiveHandler.h"
#include "engine/source/IdeEnvironment.h"
#include "engine/source/LocationTexts.h"
#include "engine/source/ModuleLoadAhead.h"
#include "engine/source/NamespaceHandler.h"
#include "engine/source/ProjectOptionFiles.h"
#include "engine/source/ReservedWords.h"
#include "engine/source/SourceModule.h"
#include "engine/source/SourceModuleList.h"
#include "engine/source/SourceTextUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/Module.h"
#include "engine/symbols/ObjectPools.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"

namespace korvane {

namespace {

// The degree sign between the seconds and the rate of a measurement.
constexpr std::string_view kRatioSeparator = "\xC2\xB0";

// The folder part of a path without its trailing separator.
std::string FolderOf(std::string_view Path) {
  std::string folder = ExtractFilePath(Path);
  while (folder.size() > 1 && IsPathSeparator(folder.back()) && folder[folder.size() - 2] != ':')
    folder.pop_back();
  return folder;
}

// The extension of the file name, with its dot; empty when there is none.
std::string FileExtOf(std::string_view Path) {
  const std::string name = ExtractFileName(Path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// The file name without folder and extension.
std::string FileBaseNameOf(std::string_view Path) {
  std::string name = ExtractFileName(Path);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

// Appends ";" + Item when Item is not empty.
void AppendListItem(std::string& List, std::string_view Item) {
  if (Item.empty()) return;
  List += ';';
  List += Item;
}

std::string WithTrailingSemicolon(std::string S) {
  if (!S.empty() && S.back() != ';') S += ';';
  return S;
}

std::string WithoutLeadingSemicolon(std::string S) {
  if (!S.empty() && S.front() == ';') S.erase(0, 1);
  return S;
}

}  // namespace

std::string IdeEnvironmentScriptFile(TCompilerVersion Compiler) {
  std::string root = GetIdeRootDir(Compiler);
  if (!root.empty() && root.back() == '\\') root.pop_back();
  if (root.empty()) return {};
  return IncludeTrailingPathDelimiter(root) + "bin\\rsvars.bat";
}

// --- Creation and destruction ------------------------------------------------------

TCodeHandler::TCodeHandler(TStringList* AnOwnFolders, bool AnAlsoSubFolders,
                           IAutoStringList ASearchedStrings, TUpdateCaptionProc AUpdateCaptionProc,
                           TUpdateCounterProc AUpdateCounterProc, bool ACreateReports) {
  if (AnalysisGlobals != nullptr) throw EKorvaneError("An analysis run is active already");
  FGlobals = std::make_unique<TAnalysisGlobals>();
  SetAnalysisGlobals(FGlobals.get());
  try {
    FGlobals->SearchedStringsRef = std::move(ASearchedStrings);
    if (AUpdateCaptionProc) FGlobals->UpdateCaptionProc = std::move(AUpdateCaptionProc);
    if (AUpdateCounterProc) FGlobals->UpdateCounterProc = std::move(AUpdateCounterProc);

    FOwnFolders = AnOwnFolders;
    FAlsoSubFolders = AnAlsoSubFolders;
    FCreateReports = ACreateReports;

    FEnvVarsFromBat = TAutoStringList::Create();
    FEnvVarResults = TAutoStringList::Create(TDuplicates::dupIgnore, true);

    FAllSourceObjects = std::make_unique<TAllSourceObjects>();
    FPredefinedIdentifiers = std::make_unique<TQuorDictionaryString>(false, false, 389);

    InternPredefinedIdentifiers(*FGlobals->StringTable);
    InternExprValueKeys(*FGlobals->StringTableCS);
    RegisterMathFunctionNames(*FGlobals->StringTable);
    RegisterApiBufferRoutineNames(*FGlobals->StringTable);
  } catch (...) {
    // No half-made run stays active.
    SetAnalysisGlobals(nullptr);
    throw;
  }
}

TCodeHandler::~TCodeHandler() {
  // A run that failed before AfterParsing still has its expression thread:
  // it is stopped unrun and freed, so nothing of it outlives the run.
  EndExprThread(false);
  FDirHandler.reset();
  if (FStructures.Initialized()) FStructures.Finalize();
  FPredefinedIdentifiers.reset();
  // The modules go with the globals; the pooled elements after them, since
  // the modules' parsers may still look at elements while they are freed.
  // The run's keys and predefined declarations go with the globals too.
  SetAnalysisGlobals(nullptr);
  FGlobals.reset();
  ReleaseObjectPools();
}

// --- Set-up ---------------------------------------------------------------------------

std::string TCodeHandler::ExpandMacros(std::string_view Text) const {
  std::string result;
  ExpandIdeMacros(Text, FGlobals->Compiler, FEnvVarsFromBat, result, FEnvVarResults);
  return result;
}

void TCodeHandler::BeforeWork(std::string_view ProjectPath, std::string& BuildConfig,
                              const TParserOptions& AParserOptions, bool ShowLocalIds,
                              bool SuppressedLines, std::string_view SuppressedLineMarker) {
  TAnalysisGlobals& G = *FGlobals;
  const std::string projectDir = FolderOf(ProjectPath);

  G.BreakOnMissingInc = AParserOptions.BreakOnMissingInc;
  G.Compiler = AParserOptions.Compiler;
  G.CompleteParsing = AParserOptions.CompleteParsing;
  G.FilesParsed = AParserOptions.FilesParsed;
  G.FilesParsedMode = AParserOptions.FilesParsedMode;
  G.SuppressedLines = SuppressedLines;
  G.SuppressedLineMarker = std::string(Trim(SuppressedLineMarker));

  ResetObjectPools();

  FShowLocalIds = ShowLocalIds;
  FExcludedReportDirs = AParserOptions.ExcludedReportDirs;
  FGlobUnitAliases = AParserOptions.GlobUnitAliases;
  FGlobDefines = AParserOptions.GlobDefines;
  G.ExcludedFiles = AParserOptions.ExcludedFiles;
  FNamespaces = AParserOptions.Namespaces;
  FDefaultNamespace = AParserOptions.DefaultNamespace;

  FUsedSwitches = TAutoStringList::Create(TDuplicates::dupIgnore, true);
  FDefinedAsFalse = TAutoStringList::Create(TDuplicates::dupIgnore, true);
  FDefinedAsTrue = TAutoStringList::Create(TDuplicates::dupIgnore, true);
  FEvalFalseDefines = TAutoStringList::Create(TDuplicates::dupIgnore, true);
  FEvalTrueDefines = TAutoStringList::Create(TDuplicates::dupIgnore, true);
  FAlreadyDEFINE = TStringLocArray::Create();
  FAlreadyIFDEF = TStringLocArray::Create();

  G.ExcludedReportDirs->Clear();
  G.ExcludedSearchDirs->Clear();
  SemicolonFoldersToStrings(FExcludedReportDirs, G.ExcludedReportDirs, true);
  SemicolonFoldersToStrings(AParserOptions.ExcludedSearchDirs, G.ExcludedSearchDirs, true);

  // The IDE's environment script: its SET lines become variables for the
  // macro expansion below. The build configuration is one more variable.
  FEnvVarsFromBat->Clear();
  const std::string script = IdeEnvironmentScriptFile(G.Compiler);
  if (!script.empty()) LoadIdeEnvironmentScript(script, FEnvVarsFromBat->GetSL());
  const auto setConfigVariable = [this](std::string_view Config) {
    const std::int32_t i = FEnvVarsFromBat->GetSL().IndexOfName("Config");
    if (i >= 0) FEnvVarsFromBat->GetSL().Delete(i);
    if (!Config.empty()) FEnvVarsFromBat->Add("Config=" + std::string(Config));
  };
  setConfigVariable(BuildConfig);

  // The main file: relative to the project folder; a .dproj stands for the
  // main source it names and is the file the project options come from.
  FMainPath = ExpandMacros(AParserOptions.MainSourcePath);
  if (IsRelativePath(FMainPath) && !projectDir.empty())
    FMainPath = CombinePath(projectDir, FMainPath);
  const std::string projectFile = FMainPath;
  if (IsDprojFile(FMainPath)) {
    std::string mainSource;
    GetProjectMainSource(projectFile, mainSource);
    // The main source is read from a line of its own only: a file of one
    // line, or not XML at all, names none.
    if (mainSource.empty())
      throw EOwnHandledError("Cannot find the main source of " + NameInMessage(projectFile) +
                             ": no line of it begins with <MainSource> and names a file");
    FMainPath = mainSource;
  }
  const std::string mainDir = FolderOf(FMainPath);

  std::string searchDirs = mainDir;
  if (!AParserOptions.SearchDirs.empty()) {
    const std::string dirs = ExpandMacros(AParserOptions.SearchDirs);
    AppendListItem(searchDirs, ExpandRelativePathList(projectDir, dirs));
    AppendListItem(searchDirs, ExpandRelativePathList(mainDir, dirs));
  }

  if (AParserOptions.GlobSwitches && AParserOptions.GlobSwitches->GetCount() > 0)
    FUsedSwitches->AddStrings(AParserOptions.GlobSwitches);
  const std::string ext = AsciiLowerCase(FileExtOf(FMainPath));
  if ((ext == ".dpr" || ext == ".dpk") && G.Compiler != TCompilerVersion::BP7 &&
      AParserOptions.ProjSettingsMode) {
    TStringList switches;
    if (G.Compiler > TCompilerVersion::D2006NET) switches.AddStrings(FUsedSwitches->GetSL());
    std::string defaultNamespace, namespaces, defines, unitAliases, searchPath;
    if (LoadProjectOptions(G.Compiler, projectFile, BuildConfig, switches, searchPath, unitAliases,
                           defines, namespaces, defaultNamespace)) {
      setConfigVariable(BuildConfig);
      searchPath = ExpandRelativePathList(mainDir, ExpandMacros(searchPath));
      FUsedSwitches->Clear();
      FUsedSwitches->AddStrings(switches);
      FGlobDefines = WithTrailingSemicolon(defines) + FGlobDefines;
      FGlobUnitAliases = WithTrailingSemicolon(unitAliases) + FGlobUnitAliases;
      AppendListItem(searchDirs, searchPath);
      AppendListItem(FNamespaces, namespaces);
      AppendListItem(FDefaultNamespace, defaultNamespace);
      FNamespaces = WithoutLeadingSemicolon(FNamespaces);
      FDefaultNamespace = WithoutLeadingSemicolon(FDefaultNamespace);
    }
  }

  if (AParserOptions.AppendDelphiLibPath)
    AppendListItem(searchDirs, ReadIdeLibrarySearchPath(G.Compiler));
  if (AParserOptions.AppendDelphiBrowsingPath)
    AppendListItem(searchDirs, ReadIdeBrowsingPath(G.Compiler));

  G.SearchDirs =
      ExpandRelativePathList(projectDir, NormalizeSemicolonList(ExpandMacros(searchDirs)));
  G.ExcludedFiles = NormalizeSemicolonList(ExpandMacros(G.ExcludedFiles));
  FGlobDefines = NormalizeSemicolonList(FGlobDefines);
  FGlobUnitAliases = NormalizeSemicolonList(FGlobUnitAliases);
  FNamespaces = NormalizeSemicolonList(FNamespaces);
  FDefaultNamespace = NormalizeSemicolonList(FDefaultNamespace);

  G.OldUnitAliases->Clear();
  G.NewUnitAliases->Clear();
  SplitNameValueList(FGlobUnitAliases, G.OldUnitAliases, G.NewUnitAliases);
  ExpandIdeFolderList(G.ExcludedReportDirs->GetSL(), G.Compiler, FEnvVarsFromBat->GetSL(),
                      projectDir, &FEnvVarResults->GetSL());
  ExpandIdeFolderList(G.ExcludedSearchDirs->GetSL(), G.Compiler, FEnvVarsFromBat->GetSL(),
                      projectDir, &FEnvVarResults->GetSL());

  FDirHandler = std::make_unique<TDirectiveHandler>(
      FGlobDefines, FUsedSwitches, AParserOptions.IFExpressions, FDefinedAsFalse, FDefinedAsTrue,
      FEvalFalseDefines, FEvalTrueDefines, FAlreadyDEFINE, FAlreadyIFDEF);
  SemicolonListToStrings(FNamespaces, G.NamespaceHandler->GetOptionsNamespaces(), true);
  SemicolonListToStrings(FDefaultNamespace, G.NamespaceHandler->GetProjectDefaultNamespaces(),
                         true);

  if (FStructures.Initialized()) FStructures.Finalize();
  FStructures.Initialize();
  SelectReservedWordMatcher(G.Compiler);
}

void TCodeHandler::SetExprSelectedReports(TExprSelectedReports Value) {
  FExprSelectedReports = Value;
  if (FGlobals && FGlobals->ExprManager) FGlobals->ExprManager->SetSelectedReports(Value);
}

// --- Parsing ---------------------------------------------------------------------------

void TCodeHandler::EndExprThread(bool RunLoop) {
  if (!FExprThread) return;
  if (RunLoop) {
    FExprThread->SetAllAdded(true);
    FExprThread->WaitFor();
  } else {
    FExprThread->Terminate();
  }
  FExprThread.reset();
}

void TCodeHandler::Parse() {
  SetExprStopFlag(false);
  FLastError.clear();
  if (!FileExists(FMainPath)) {
    FLastError = "Cannot find " + NameInMessage(FMainPath);
    throw EOwnHandledError(FLastError);
  }
  if (!FDirHandler) throw EKorvaneError("The run is not set up (BeforeWork was not called)");

  TAnalysisGlobals& G = *FGlobals;
  try {
    FDefinedAsTrue->Clear();
    FDefinedAsFalse->Clear();
    FEvalFalseDefines->Clear();
    FEvalTrueDefines->Clear();
    FAlreadyDEFINE->Clear();
    FAlreadyIFDEF->Clear();

    // Until the parse has ended this thread is the string tables' only
    // user (the units read ahead use neither table), so their lookups take
    // no lock; the passes after it use them from their workers.
    std::optional<TStringTable::TSoleUser> soleUser(G.StringTable.get());
    std::optional<TStringTable::TSoleUser> soleUserCS(G.StringTableCS.get());

    RegisterPredefinedDeclarations(G.AllIds());

    std::unique_ptr<TTimeMeasurer> measurer;
    StartTimeMeasurer(measurer);

    const std::string ext = AsciiLowerCase(FileExtOf(FMainPath));
    const TDelphiSourceFileType sourceType = ext == ".dpr"   ? TDelphiSourceFileType::sfProject
                                             : ext == ".dpk" ? TDelphiSourceFileType::sfPackage
                                                             : TDelphiSourceFileType::sfUnit;

    FExprThread = std::make_unique<TExprThread>(G.ExprManager);

    // The run's tally of distinct source lines starts with the main file.
    ResetDistinctSourceLines();
    // With a processor to spare, units are read ahead while others are
    // parsed: when every unit is examined, and not while texts are searched
    // for (that search goes with the reading).
    struct TLoadAheadScope {
      TAnalysisGlobals& G;
      std::unique_ptr<TModuleLoadAhead> LoadAhead;
      void End() {
        G.ModuleLoadAhead = nullptr;
        LoadAhead.reset();
      }
      ~TLoadAheadScope() { End(); }
    } loadAhead{G, nullptr};
    if (DefaultParallelWorkers() > 1 && G.FilesParsed == TFilesParsed::fpAllFiles &&
        !G.SearchedStringsRef) {
      try {
        loadAhead.LoadAhead = std::make_unique<TModuleLoadAhead>(*FDirHandler);
        G.ModuleLoadAhead = loadAhead.LoadAhead.get();
      } catch (const std::system_error&) {
        // No thread to spare after all: every unit is read in its turn.
      }
    }
    // The module list owns the root module from here on.
    auto* root = new TSourceModule(0, sourceType, FDirHandler.get(), FileBaseNameOf(FMainPath),
                                   FMainPath, FolderOf(FMainPath), &FStructures,
                                   FAllSourceObjects.get());
    root->Examine();
    // Every unit is examined: nothing more is read ahead.
    loadAhead.End();
    // Every token is collected: the clone-code entries are final.
    G.CloneCodeManager->EndCollection();
    soleUserCS.reset();
    soleUser.reset();

    const std::int64_t lines = static_cast<std::int64_t>(ParsedLineTotal.load()) + 1;
    const std::string ratio = EndTimeMeasurer(measurer, static_cast<double>(lines));
    const std::size_t sep = ratio.find(kRatioSeparator);
    if (sep == std::string::npos) {
      FParseTime = ratio;
      FParseSpeed.clear();
    } else {
      FParseTime = ratio.substr(0, sep);
      FParseSpeed = ratio.substr(sep + kRatioSeparator.size());
    }
    FSpeedInfo = "Parsed " + std::to_string(lines) + " lines in " + FParseTime + " seconds";
    if (!FParseSpeed.empty()) FSpeedInfo += " (" + FParseSpeed + " lines/sec)";

    G.UpdateCounterProc(0, 0);
    AddModulesNotLoaded();
    AfterParsing();
  } catch (const std::exception& E) {
    EndExprThread(false);
    G.UpdateCounterProc(0, 0);
    FLastError = E.what();
    throw;
  }
  G.AfterParsing = true;
}

void TCodeHandler::AddModulesNotLoaded() {
  TAnalysisGlobals& G = *FGlobals;
  TIdList* modules = G.AllIds().ModulesList.get();
  if (!modules) return;
  for (TModIndex i = 0; i < G.SrcModules->Count(); ++i) {
    if (G.SrcModules->GetSrcModuleLoaded(i)) continue;
    modules->AddId(NewModule(G.SrcModules->GetCodeName(i), UndefinedLoc,
                             TElementFlags::efUnit_Module));
  }
}

// --- After the reports ---------------------------------------------------------------------

void TCodeHandler::AfterReports() {
  TAnalysisGlobals& G = *FGlobals;
  ReleaseObjectPools();
  if (FStructures.Initialized()) FStructures.Finalize();
  FDirHandler.reset();
  FAlreadyIFDEF.reset();
  FAlreadyDEFINE.reset();
  FEvalTrueDefines.reset();
  FEvalFalseDefines.reset();

  G.AllIds().Finalize();
  G.DuplicateLines.clear();
  G.DuplicateLines.shrink_to_fit();
  G.ExcludedReportDirs->Clear();
  G.ExcludedSearchDirs->Clear();
  G.ExprManager.reset();
  G.NamespaceHandler.reset();
  G.OrderParsed->Clear();
  G.StringsFound->Clear();
  G.StringsNotFound->Clear();
}

}  // namespace korvane
