#pragma once
// TCodeHandler: the part of a run between the project analyzer and the
// parser. It creates the run's analysis globals, works out the project's
// environment (main file, build configuration, search path, conditional
// symbols, unit aliases, namespaces, excluded folders) from the parser
// options, the project's option file and the IDE's registry settings and
// environment script, registers the predefined declarations, parses the
// project from its main file, measures the parsing speed, completes the
// symbol model after parsing and releases the run's data after the reports.
// It owns the run's code structures, through which the parser records
// control structures and location findings.
//
// Calling order for one run: the constructor, BeforeWork, Parse (which ends
// with AfterParsing), the report pass, AfterReports, the destructor. The
// destructor also works after a failure at any step: it releases whatever
// the run still holds, ends the expression thread and leaves no run state
// behind (AnalysisGlobals is nil again).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/parser/CodeStructures.h"
#include "engine/source/StringLocArray.h"
#include "engine/core/AutoStringList.h"
#include "engine/core/Dictionary.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/source/CodeParserLink.h"
#include "engine/source/ParserOptions.h"

namespace korvane {

class TDirectiveHandler;

// The run's registry of source objects. Nothing in the engine reads it: a
// module registers itself and gets no record back.
class TAllSourceObjects final : public IAllSourceObjects {
 public:
  TSourceCodeRefs* AddCodeModule(std::string_view /*Name*/, TModIndex /*ModuleIndex*/) override {
    return nullptr;
  }
};

// The IDE's environment script of a compiler: "<root>\bin\rsvars.bat"
// below the IDE's root folder (registry value "RootDir" of the compiler's
// IDE key, one trailing "\" removed); empty when the registry names no root
// folder (compilers before Delphi 6 have none).
std::string IdeEnvironmentScriptFile(TCompilerVersion Compiler);

class TCodeHandler {
 public:
  // Creates the run's analysis globals and makes them the active run
  // (AnalysisGlobals), with the searched texts and the two progress
  // callbacks (an empty callback does nothing); interns the well-known
  // identifier names, the comparison texts of the expression code and the
  // names of the numeric evaluator's functions and of the Windows routines
  // with output buffers.
  TCodeHandler(TStringList* AnOwnFolders, bool AnAlsoSubFolders,
               IAutoStringList ASearchedStrings, TUpdateCaptionProc AUpdateCaptionProc,
               TUpdateCounterProc AUpdateCounterProc, bool ACreateReports);
  // Ends the expression thread if it still exists, releases what the run
  // still holds (directive handler, structures), sets AnalysisGlobals to
  // nil, frees the globals (and with them the run's keys and references to
  // predefined declarations), then the pooled elements and the structures
  // taken out after parsing.
  ~TCodeHandler();
  TCodeHandler(const TCodeHandler&) = delete;
  TCodeHandler& operator=(const TCodeHandler&) = delete;

  // Works out the run's environment before parsing. ProjectPath is the
  // project (or unit) as the host named it; its folder is the project
  // folder against which relative paths are resolved. BuildConfig may be
  // replaced by the configuration the project's option file names.
  void BeforeWork(std::string_view ProjectPath, std::string& BuildConfig,
                  const TParserOptions& AParserOptions, bool ShowLocalIds, bool SuppressedLines,
                  std::string_view SuppressedLineMarker);

  // Parses the project from MainPath: registers the predefined
  // declarations, examines the root module (and through it every unit it
  // uses), measures the speed, lists the units that were named but not
  // loaded as module elements and completes the model (AfterParsing).
  // Raises EOwnHandledError "Cannot find <path>" when the main file does
  // not exist; any failure of the parse is kept in LastError and raised
  // again unchanged. The expression thread ends on every path.
  void Parse();

  // Completion after parsing: releases the include-file cache and the unit
  // aliases, computes the per-module index ranges of the structure lists,
  // releases the modules' parser data, ends the expression thread and, when
  // expression reports are selected and reports are produced, completes the
  // analysis of the recorded expressions.
  void AfterParsing();

  // A step of Parse before AfterParsing: a module element, at the undefined
  // location, in the run's ModulesList for every entry of the module list
  // whose code was not loaded (a unit named but not found or not parsed).
  // AfterParsing takes them out of the list again, as modules that are not
  // reported.
  void AddModulesNotLoaded();

  // After the reports: releases every pooled element, the structures, the
  // directive handler and the lists the report pass needed.
  void AfterReports();

  // --- Properties ----------------------------------------------------------
  const std::string& MainPath() const { return FMainPath; }
  void SetMainPath(std::string_view Value) { FMainPath = std::string(Value); }
  const std::string& SpeedInfo() const { return FSpeedInfo; }
  const std::string& LastError() const { return FLastError; }
  const std::string& ParseSpeed() const { return FParseSpeed; }
  const std::string& ParseTime() const { return FParseTime; }
  const std::string& MainFileDir() const { return FMainFileDir; }
  TCodeStructures& Structures() { return FStructures; }
  const TCodeStructures& Structures() const { return FStructures; }
  TQuorDictionaryString& PredefinedIdentifiers() { return *FPredefinedIdentifiers; }
  TExprSelectedReports ExprSelectedReports() const { return FExprSelectedReports; }
  // Also hands the set to the expression manager.
  void SetExprSelectedReports(TExprSelectedReports Value);
  const IAutoStringList& UsedSwitches() const { return FUsedSwitches; }
  const IAutoStringList& EnvVarsFromBat() const { return FEnvVarsFromBat; }
  const IAutoStringList& EnvVarResults() const { return FEnvVarResults; }
  IAllSourceObjects* AllSourceObjects() const { return FAllSourceObjects.get(); }
  const IAutoStringList& DefinedAsTrue() const { return FDefinedAsTrue; }
  const IAutoStringList& DefinedAsFalse() const { return FDefinedAsFalse; }
  const IAutoStringList& EvalTrueDefines() const { return FEvalTrueDefines; }
  const IAutoStringList& EvalFalseDefines() const { return FEvalFalseDefines; }
  const IStringLocArray& AlreadyDEFINE() const { return FAlreadyDEFINE; }
  const IStringLocArray& AlreadyIFDEF() const { return FAlreadyIFDEF; }
  const std::string& GlobDefines() const { return FGlobDefines; }
  const std::string& GlobUnitAliases() const { return FGlobUnitAliases; }
  bool ShowLocalIds() const { return FShowLocalIds; }
  bool CreateReports() const { return FCreateReports; }
  TDirectiveHandler* DirHandler() const { return FDirHandler.get(); }
  // The namespaces texts worked out by BeforeWork.
  const std::string& NamespacesText() const { return FNamespaces; }
  const std::string& DefaultNamespaceText() const { return FDefaultNamespace; }
  // The run's expression thread; nil outside Parse.
  TExprThread* ExprThread() const { return FExprThread.get(); }

 private:
  // Expands the IDE references of a text for the run's compiler, with the
  // script's variables, logging what was resolved.
  std::string ExpandMacros(std::string_view Text) const;
  // Ends the expression thread: lets its loop run over everything
  // recorded (RunLoop) or stops it unrun, then frees it.
  void EndExprThread(bool RunLoop);

  // The structures AfterParsing took out of the structure lists because
  // they start on a suppressed line. Other structures' blocks and the
  // recorded expressions may point at them as long as the run lasts: they
  // go with the handler, after the globals.
  std::vector<std::unique_ptr<TStructure>> FTakenOutStructures;
  std::unique_ptr<TAnalysisGlobals> FGlobals;

  std::unique_ptr<TAllSourceObjects> FAllSourceObjects;
  IStringLocArray FAlreadyDEFINE;
  IStringLocArray FAlreadyIFDEF;
  bool FAlsoSubFolders = false;
  bool FCreateReports = false;
  IAutoStringList FDefinedAsFalse;
  IAutoStringList FDefinedAsTrue;
  std::unique_ptr<TDirectiveHandler> FDirHandler;
  IAutoStringList FEnvVarsFromBat;
  IAutoStringList FEnvVarResults;
  IAutoStringList FEvalFalseDefines;
  IAutoStringList FEvalTrueDefines;
  std::string FGlobDefines;
  std::string FGlobUnitAliases;
  std::string FExcludedReportDirs;
  std::string FLastError;
  std::string FMainFileDir;
  std::string FMainPath;
  TStringList* FOwnFolders = nullptr;
  std::string FParseSpeed;
  std::string FParseTime;
  std::unique_ptr<TQuorDictionaryString> FPredefinedIdentifiers;
  bool FShowLocalIds = false;
  std::string FSpeedInfo;
  TCodeStructures FStructures;
  IAutoStringList FUsedSwitches;
  TExprSelectedReports FExprSelectedReports{};

  // The namespaces and default-namespace texts of BeforeWork.
  std::string FNamespaces;
  std::string FDefaultNamespace;
  // The run's expression thread, from the start of the parse until
  // AfterParsing (or a failure) ends it.
  std::unique_ptr<TExprThread> FExprThread;
};

}  // namespace korvane
