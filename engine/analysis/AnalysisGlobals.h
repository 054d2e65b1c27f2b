#pragma once
// TAnalysisGlobals: the state of one analysis run that nearly every engine
// unit reads — the chosen compiler, the settings that apply to all modules,
// the two string tables, the include-file cache, the search results, the
// duplicate-statement list and the two progress callbacks.
//
// Exactly one instance exists while a run is active, reached through the
// library-wide variable AnalysisGlobals (nullptr between runs). The code
// handler creates it at the start of a run, fills the settings before
// parsing and frees it at the end; it is the only writer of the variable.
// The layers below the analysis layer read the run only through their doors
// (engine/symbols/SymbolRun.h, engine/source/SourceRun.h,
// engine/parser/ParserRun.h), which is why the variable is defined with the
// lowest of them.
//
// Besides the settings it owns the run's identifier lists (AllIds), the
// interface GUIDs found in the sources, the duplicate-statement list, the
// expression manager, the namespace handler, the source modules and the
// cache of reference-list sets that usage analysis fills, and the run's
// clone-code collection.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/source/StringLocArray.h"
#include "engine/core/AutoStringList.h"
#include "engine/core/GuidObject.h"
#include "engine/core/SrcLoc.h"
#include "engine/core/StringTable.h"
#include "engine/core/DelphiUtils.h"
#include "engine/source/IncludeFileCache.h"
#include "engine/source/ParserOptions.h"
#include "engine/symbols/IdList.h"

namespace korvane {

class TSourceModuleList;
class TNamespaceHandler;
class TBaseExpression;
class TExprManager;
using IExprManager = std::shared_ptr<TExprManager>;
class TRefListCache;
class TCloneCodeManager;

// A statement identical to the statement before it (Loc), and that earlier
// statement (PrevLoc).
struct TDuplicateLine {
  TLoc Loc;
  TLoc PrevLoc;
};

// Progress caption to the host: a header such as "Loading " and a file name
// (which may be empty).
using TUpdateCaptionProc =
    std::function<void(std::string_view Header, std::string_view ModuleName)>;
// Parsed-line progress: the current line + 1 and the lines since the last
// call (which may be 0); (0, 0) resets.
using TUpdateCounterProc = std::function<void(std::int32_t Current, std::int32_t Delta)>;

// Whether a name is declared as a type, constant, variable, procedure or
// function in what has been parsed so far (the $IF function Declared).
// NameKey is the name's key in the case-insensitive StringTable. Installed
// by the symbol model; while none is installed nothing counts as declared.
using TIsDeclaredProc = std::function<bool(std::int32_t NameKey)>;

class TAnalysisGlobals {
 public:
  // Creates, in this order, the two exclusion lists, the alias lists, the
  // two search-result lists, the parsed-order list, the include-file cache,
  // the namespace handler, the module list, the clone-code collection, the
  // twenty identifier lists, the two string tables (case-insensitive first)
  // and the expression manager; every other field starts zero, false, empty
  // or nil.
  TAnalysisGlobals();
  // Frees the modules of the module list (from the last index down to 0)
  // while everything they may refer to still exists, then the list, the
  // GUID objects (last first), the duplicate-statement list, the clone-code
  // collection, the identifier lists (last list first; nothing when the
  // code handler has released them already), the expression manager and
  // the string tables (case-sensitive first).
  ~TAnalysisGlobals();
  TAnalysisGlobals(const TAnalysisGlobals&) = delete;
  TAnalysisGlobals& operator=(const TAnalysisGlobals&) = delete;

  // Settings, copied from the parser options before parsing.
  TCompilerVersion Compiler = TCompilerVersion::BP7;
  bool BreakOnMissingInc = false;  // a missing include file stops the run
  bool CompleteParsing = false;    // also parse implementations not reported
  TFilesParsed FilesParsed = TFilesParsed::fpAllFiles;
  TSourceDfmMode FilesParsedMode = TSourceDfmMode::fpFormAndCode;
  std::string SearchDirs;     // ";"-separated unit search path
  std::string ExcludedFiles;  // ";"-separated files not to parse
  // Folders, one per line; an entry whose object is SubfoldersObject()
  // includes its subfolders.
  IAutoStringList ExcludedReportDirs;
  IAutoStringList ExcludedSearchDirs;
  // Parallel lists: a unit name found in the first is replaced by the entry
  // at the same index of the second.
  IAutoStringList OldUnitAliases;
  IAutoStringList NewUnitAliases;
  bool SuppressedLines = false;      // honour suppression markers
  std::string SuppressedLineMarker;  // trimmed
  bool AfterParsing = false;         // true once the whole project is parsed

  // Texts the user searches for in the sources; nullptr when none.
  IAutoStringList SearchedStringsRef;
  // Search results, sorted, duplicates ignored: "text;file;line" and
  // "text;file;-1".
  IAutoStringList StringsFound;
  IAutoStringList StringsNotFound;
  // Module names with their module index, in the order their interfaces
  // were parsed.
  IAutoStringList OrderParsed;
  // Statements identical to the one before them (warnings check 47).
  // Emptied (and its memory given back) when the code handler releases the
  // run's data after the reports.
  std::vector<TDuplicateLine> DuplicateLines;
  // Interface GUIDs found in the sources, with their locations; owned.
  std::vector<std::unique_ptr<TGuidObject>> GuidObjs;
  // Statements counted so far in the run.
  std::uint64_t NumStatements = 0;

  // Interning tables: names (case-insensitive) and literal texts
  // (case-sensitive).
  std::unique_ptr<TStringTable> StringTable;
  std::unique_ptr<TStringTable> StringTableCS;
  // Owned; the code handler may release it right after parsing.
  std::unique_ptr<TIncludeFileCache> IncludeFileCache;

  // The run's unit namespaces (the code handler may release the handler
  // after the reports).
  std::unique_ptr<TNamespaceHandler> NamespaceHandler;
  // The run's source modules; a module's position is its module index. The
  // modules themselves are freed with the run state.
  std::unique_ptr<TSourceModuleList> SrcModules;

  // The run's only expression manager, created with the globals.
  IExprManager ExprManager;

  // The clone codes of the statement tokens of the run's reported
  // subprograms; created and freed with the globals.
  std::unique_ptr<TCloneCodeManager> CloneCodeManager;

  // The run's cache of usage analyses inside subprograms (made on first
  // use by the usage analysis, shared by the run's threads).
  std::shared_ptr<TRefListCache> RefListCache;

  // The Declared lookup of $IF expressions (see TIsDeclaredProc).
  TIsDeclaredProc IsDeclaredProc;

  // Progress callbacks; both are always callable (they do nothing until the
  // host installs its own).
  TUpdateCaptionProc UpdateCaptionProc;
  TUpdateCounterProc UpdateCounterProc;

  // The twenty identifier lists of the run: filled by parsing (the
  // predefined declarations first), pruned after parsing, walked by the
  // report pass. Released by the code handler after the reports
  // (TIdentifierLists::Finalize; a second Finalize finds nothing).
  TIdentifierLists& AllIds() { return FAllIds; }
  const TIdentifierLists& AllIds() const { return FAllIds; }

 private:
  TIdentifierLists FAllIds;
};

// The instance of the active run; nullptr between runs.
extern TAnalysisGlobals* AnalysisGlobals;

// The run's recorded expression numbered Index (a reference's Expression1
// and its kin); nil for 0, without a run or its expression manager.
TBaseExpression* RawExpression(std::uint32_t Index);

}  // namespace korvane
