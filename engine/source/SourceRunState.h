#pragma once
// TSourceRunState: the source layer's part of the state of one run, on top
// of the symbol model's (engine/symbols/SymbolRunState.h) — the settings
// that apply to every module, the run's modules, namespaces and include
// cache, the progress callbacks, the search for texts and the statements
// found to repeat the one before them. The parser's part extends it
// (engine/parser/ParserRunState.h).
//
// The source layer reads the installed state only through its door
// (engine/source/SourceRun.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AutoStringList.h"
#include "engine/core/SrcLoc.h"
#include "engine/source/CodeParserLink.h"
#include "engine/source/ParserOptions.h"
#include "engine/source/SourceRun.h"
#include "engine/symbols/SymbolRunState.h"

namespace korvane {

class TSourceModuleList;
class TNamespaceHandler;
class TIncludeFileCache;
class TSharedIncludeLines;
class TModuleLoadAhead;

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

class TSourceRunState : public TSymbolRunState {
 public:
  // After the symbol model's part: creates, in this order, the two
  // exclusion lists, the two search-result lists, the parsed-order list,
  // the include-file cache, the namespace handler and the module list;
  // both progress callbacks do nothing; the symbol model's questions about
  // modules, code ranges and locations (TSymbolRunHooks) are answered by
  // the run's modules; every other field starts false, empty or nil.
  TSourceRunState();
  // Frees the modules (FreeSrcModules), then what else this part still
  // owns, then the symbol model's part.
  ~TSourceRunState() override;
  TSourceRunState(const TSourceRunState&) = delete;
  TSourceRunState& operator=(const TSourceRunState&) = delete;

  // Frees the modules of the module list (from the last index down to 0),
  // then the list. A state that holds what the modules may refer to frees
  // them first, while that still exists; nothing when they are gone.
  void FreeSrcModules();

  // Settings, copied from the parser options before parsing.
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
  bool SuppressedLines = false;      // honour suppression markers
  std::string SuppressedLineMarker;  // trimmed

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
  // The lines of the source files the run read, each file once.
  TDistinctLineTally DistinctLines;

  // --- Units named with their file --------------------------------------
  // Unit names that the project's main module names with an explicit file
  // ("Name in 'File'" in a uses clause), and the file texts at the same
  // positions: the parser fills them, and a module without a path looks
  // its name up in them. Created empty with the run.
  IAutoStringList UsesInNames;
  IAutoStringList UsesInPaths;

  // Owned; the code handler may release it right after parsing.
  std::unique_ptr<TIncludeFileCache> IncludeFileCache;
  // Owned; the include files' lines as scanned, shared by the modules'
  // code lines (which keep what they use). Released with the cache.
  std::unique_ptr<TSharedIncludeLines> SharedIncludeLines;
  // The run's unit namespaces (the code handler may release the handler
  // after the reports).
  std::unique_ptr<TNamespaceHandler> NamespaceHandler;
  // The run's source modules; a module's position is its module index. The
  // modules themselves are freed with the run state.
  std::unique_ptr<TSourceModuleList> SrcModules;

  // The factory of the code parser of every new module (see
  // CreateCodeParser, engine/source/CodeParserLink.h): filled by the
  // parser's run state when it is made; empty in a state of this layer
  // alone, until a test installs one.
  TCodeParserFactory CodeParserFactory;

  // The Declared lookup of $IF expressions (see TIsDeclaredProc).
  TIsDeclaredProc IsDeclaredProc;

  // The reading of units ahead of the examination, while the code handler
  // examines with more than one processor; nil otherwise. Not owned.
  TModuleLoadAhead* ModuleLoadAhead = nullptr;

  // Progress callbacks; both are always callable (they do nothing until the
  // host installs its own).
  TUpdateCaptionProc UpdateCaptionProc;
  TUpdateCounterProc UpdateCounterProc;

  // Whether the host has asked the run to stop: looked at while parsing and
  // in the long passes (engine/source/SourceRun.h). Unset: never.
  std::function<bool()> CancelRequested;
};

// Installs State as the source layer's run, and as the symbol model's
// (nil: no run). The parser's door calls it when its state is installed;
// only a test of this layer calls it for a TSourceRunState alone.
void SetSourceRunState(TSourceRunState* State);
// The installed state; nil between runs.
TSourceRunState* SourceRunState();

}  // namespace korvane
