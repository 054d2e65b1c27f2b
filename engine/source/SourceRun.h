#pragma once
// The source layer's door to the state of the current run: the settings
// that apply to every module, the run's modules, namespaces and include
// cache, the progress callbacks, the search for texts and the statements
// found to repeat the one before them, all read from the layer's own part
// of the run's state (TSourceRunState, engine/source/SourceRunState.h). It
// is the only file of the layer that reaches the run's state; what the
// symbol model reads of it comes through the door below
// (engine/symbols/SymbolRun.h, included here).
// Between runs each accessor gives the answer named beside it.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/AutoStringList.h"
#include "engine/core/SrcLoc.h"
#include "engine/source/ParserOptions.h"
#include "engine/symbols/SymbolRun.h"

namespace korvane {

class TSourceModuleList;
class TNamespaceHandler;
class TIncludeFileCache;
class TSharedIncludeLines;
class TModuleLoadAhead;

// The run's source modules, unit namespaces and include-file cache; nil
// between runs (and once the code handler has released them).
TSourceModuleList* RunSrcModules();
TNamespaceHandler* RunNamespaceHandler();
TIncludeFileCache* RunIncludeFileCache();
// The include files' lines as scanned, shared by the modules including them.
TSharedIncludeLines* RunSharedIncludeLines();
// The reading of units ahead of the examination; nil when there is none.
TModuleLoadAhead* RunModuleLoadAhead();
// The files of a run's distinct-line tally (keyed by their paths in lower
// case, each with its path as read) and the sum of their line counts (see
// DistinctSourceLines, engine/source/CodeLines.h).
struct TDistinctLineTally {
  std::mutex Lock;
  std::unordered_map<std::string, std::string> Paths;
  std::int64_t Lines = 0;
};
// The run's tally (TSourceRunState::DistinctLines); nil between runs.
TDistinctLineTally* RunDistinctLineTally();

// Progress to the host: a caption (a header such as "Loading " and a file
// name) and the parsed-line counter (the current line + 1 and the lines
// since the last call). Nothing between runs.
void RunUpdateCaption(std::string_view Header, std::string_view ModuleName);
void RunUpdateCounter(std::int32_t Current, std::int32_t Delta);

// The host has asked the run to stop; false between runs. The check raises
// ECancelled ("Cancelled by user") once it has: parsing asks it between
// statements and declarations, the long passes between their steps.
bool RunCancelRequested();
void RunCheckCancelled();

// Settings of the run. Between runs: false, empty, nil, fpAllFiles and
// fpFormAndCode.
bool RunBreakOnMissingInc();
bool RunCompleteParsing();
TFilesParsed RunFilesParsed();
TSourceDfmMode RunFilesParsedMode();
std::string RunSearchDirs();
std::string RunExcludedFiles();
IAutoStringList RunExcludedReportDirs();
IAutoStringList RunExcludedSearchDirs();
bool RunSuppressedLines();
// The suppression marker, trimmed.
std::string RunSuppressedLineMarker();

// Module names with their module index in the order their interfaces were
// parsed; nil between runs.
IAutoStringList RunOrderParsed();

// Unit names that the project's main module names with an explicit file
// ("Name in 'File'"), and the file texts at the same positions; nil between
// runs.
IAutoStringList RunUsesInNames();
IAutoStringList RunUsesInPaths();

// The texts searched for in the sources (nil when none) and the two lists
// of results.
IAutoStringList RunSearchedStrings();
IAutoStringList RunStringsFound();
IAutoStringList RunStringsNotFound();

// Notes the statement at Loc as identical to the one at PrevLoc before it.
void RunAddDuplicateLine(TLoc Loc, TLoc PrevLoc);

// Whether the name with NameKey (case-insensitive string table) is declared
// in what has been parsed so far (the $IF function Declared); false while
// the run has no answer installed, and between runs.
bool RunIsDeclared(std::int32_t NameKey);

}  // namespace korvane
