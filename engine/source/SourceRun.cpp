/*
 * Holds one pointer, GRun, to the installed run state and answers the rest of the source layer
 * from it. The accessors test GRun first, so between runs they give a neutral value instead of
 * failing. The constructor of the state fills the hooks of the symbol model with functions that
 * find modules through RunSrcModules; their answers therefore come from the installed state,
 * whichever state filled the hooks. SetSourceRunState has to come before SetCodeParserFactory, and
 * a factory has to be set before CreateCodeParser can succeed.
 */
#include "engine/source/SourceRun.h"

#include <utility>

#include "engine/core/Exceptions.h"
#include "engine/core/StringUtils.h"
#include "engine/source/CodeParserLink.h"
#include "engine/source/IncludeFileCache.h"
#include "engine/source/LocationTexts.h"
#include "engine/source/NamespaceHandler.h"
#include "engine/source/SourceModule.h"
#include "engine/source/SharedIncludeLines.h"
#include "engine/source/SourceModuleList.h"
#include "engine/source/SourceRunState.h"

namespace korvane {

namespace {

// The installed run's module list entry of Module; nil without one.
ISourceModuleEntry* RunModuleEntry(TModIndex Module) {
  // Also nil after FreeSrcModules has reset the list, so a question that comes late in a run still
  // gets nil.
  TSourceModuleList* Modules = RunSrcModules();
  return Modules ? Modules->GetEntry(Module) : nullptr;
}

// On false Line keeps its old value, so the caller has to look at the result first.
bool AnswerImplementationLine(TModIndex Module, TExpandedLine& Line) {
  const ISourceModuleEntry* entry = RunModuleEntry(Module);
  if (!entry) return false;
  Line = entry->GetImplementationLine();
  return true;
}

// Tests only that the run has a module list, not that Module is in it; such an index is left to
// ModuleIndexToName.
bool AnswerModuleName(TModIndex Module, std::string& Name) {
  if (!RunSrcModules()) return false;
  Name = ModuleIndexToName(Module);
  return true;
}

// Fails both for an index without an entry and for an entry that has no source module behind it.
bool AnswerModuleLOC(TModIndex Module, TExpandedLine Start, TExpandedLine Stop, std::int32_t& LOC) {
  ISourceModuleEntry* entry = RunModuleEntry(Module);
  const TSourceModule* module = entry ? entry->GetSourceModule() : nullptr;
  if (!module) return false;
  LOC = module->GetLOC(Start, Stop);
  return true;
}

}  // namespace

// Members are built in the order the class declares them, whatever the order written here.
// SearchedStringsRef is not created: nil is how the run says that no texts are searched for.
TSourceRunState::TSourceRunState()
    : ExcludedReportDirs(TAutoStringList::Create()),
      ExcludedSearchDirs(TAutoStringList::Create()),
      StringsFound(TAutoStringList::Create(TDuplicates::dupIgnore, true)),
      StringsNotFound(TAutoStringList::Create(TDuplicates::dupIgnore, true)),
      OrderParsed(TAutoStringList::Create()),
      UsesInNames(TAutoStringList::Create()),
      UsesInPaths(TAutoStringList::Create()),
      IncludeFileCache(std::make_unique<TIncludeFileCache>()),
      SharedIncludeLines(std::make_unique<TSharedIncludeLines>()),
      NamespaceHandler(std::make_unique<TNamespaceHandler>()),
      SrcModules(std::make_unique<TSourceModuleList>()),
      UpdateCaptionProc([](std::string_view, std::string_view) {}),
      UpdateCounterProc([](std::int32_t, std::int32_t) {}) {
  // What the symbol model asks about the run's modules and locations.
  SymbolHooks.ImplementationLine = &AnswerImplementationLine;
  SymbolHooks.LocToUnitFileName = &LocToUnitFileName;
  SymbolHooks.ModuleLOC = &AnswerModuleLOC;
  SymbolHooks.ModuleName = &AnswerModuleName;
  // The subprogram at a location is found through the modules' code
  // ranges; locations are shown, and their file lines found, through the
  // modules.
  SymbolHooks.SubCodeRanges = &SourceModuleSubCodeRanges;
  SymbolHooks.LocDisplay = &LocToDisplayString;
  SymbolHooks.RealLine = &ExpandedLineToRealLine;
}

// Freed in the body, while the caches, lists and callbacks of this class still exist. Members of a
// derived state are already gone by then, so a derived state whose members the modules refer to
// must call FreeSrcModules in its own destructor.
TSourceRunState::~TSourceRunState() { FreeSrcModules(); }

void TSourceRunState::FreeSrcModules() {
  // The list stays reachable while its modules are freed and is dropped only afterwards. A second
  // call finds nil and does nothing.
  if (SrcModules) SrcModules->FreeModules();
  SrcModules.reset();
}

namespace {
// The source layer's part of the active run; nil between runs.
TSourceRunState* GRun = nullptr;
}  // namespace

// Without an installed run the factory is dropped silently.
void SetCodeParserFactory(TCodeParserFactory AFactory) {
  if (GRun) GRun->CodeParserFactory = std::move(AFactory);
}

std::unique_ptr<ICodeParser> CreateCodeParser(const TCodeParserArgs& Args) {
  // A factory that answers nil is treated like a missing one, so the caller gets a parser or an
  // exception, not nil.
  std::unique_ptr<ICodeParser> Parser =
      GRun && GRun->CodeParserFactory ? GRun->CodeParserFactory(Args) : nullptr;
  if (!Parser) throw EKorvaneError("No code parser is installed");
  return Parser;
}

void SetSourceRunState(TSourceRunState* State) {
  // One call sets both layers, which keeps them on the same run. The state is not owned here: it
  // must outlive its installation.
  GRun = State;
  SetSymbolRunState(State);
}

TSourceRunState* SourceRunState() { return GRun; }

TSourceModuleList* RunSrcModules() { return GRun ? GRun->SrcModules.get() : nullptr; }

TNamespaceHandler* RunNamespaceHandler() { return GRun ? GRun->NamespaceHandler.get() : nullptr; }

TIncludeFileCache* RunIncludeFileCache() { return GRun ? GRun->IncludeFileCache.get() : nullptr; }

TSharedIncludeLines* RunSharedIncludeLines() {
  return GRun ? GRun->SharedIncludeLines.get() : nullptr;
}

TDistinctLineTally* RunDistinctLineTally() { return GRun ? &GRun->DistinctLines : nullptr; }

TModuleLoadAhead* RunModuleLoadAhead() { return GRun ? GRun->ModuleLoadAhead : nullptr; }

void RunUpdateCaption(std::string_view Header, std::string_view ModuleName) {
  if (GRun && GRun->UpdateCaptionProc) GRun->UpdateCaptionProc(Header, ModuleName);
}

void RunUpdateCounter(std::int32_t Current, std::int32_t Delta) {
  if (GRun && GRun->UpdateCounterProc) GRun->UpdateCounterProc(Current, Delta);
}

bool RunCancelRequested() {
  return GRun && GRun->CancelRequested && GRun->CancelRequested();
}

void RunCheckCancelled() {
  if (RunCancelRequested()) throw ECancelled(std::string(CancelledByUserMessage));
}

bool RunBreakOnMissingInc() { return GRun && GRun->BreakOnMissingInc; }

bool RunCompleteParsing() { return GRun && GRun->CompleteParsing; }

TFilesParsed RunFilesParsed() { return GRun ? GRun->FilesParsed : TFilesParsed::fpAllFiles; }

TSourceDfmMode RunFilesParsedMode() {
  return GRun ? GRun->FilesParsedMode : TSourceDfmMode::fpFormAndCode;
}

std::string RunSearchDirs() { return GRun ? GRun->SearchDirs : std::string(); }

std::string RunExcludedFiles() { return GRun ? GRun->ExcludedFiles : std::string(); }

IAutoStringList RunExcludedReportDirs() { return GRun ? GRun->ExcludedReportDirs : nullptr; }

IAutoStringList RunExcludedSearchDirs() { return GRun ? GRun->ExcludedSearchDirs : nullptr; }

bool RunSuppressedLines() { return GRun && GRun->SuppressedLines; }

std::string RunSuppressedLineMarker() {
  // Trimmed at each read, so the answer does not depend on how the setting was stored.
  return GRun ? std::string(Trim(GRun->SuppressedLineMarker)) : std::string();
}

IAutoStringList RunOrderParsed() { return GRun ? GRun->OrderParsed : nullptr; }

IAutoStringList RunUsesInNames() { return GRun ? GRun->UsesInNames : nullptr; }

IAutoStringList RunUsesInPaths() { return GRun ? GRun->UsesInPaths : nullptr; }

IAutoStringList RunSearchedStrings() { return GRun ? GRun->SearchedStringsRef : nullptr; }

IAutoStringList RunStringsFound() { return GRun ? GRun->StringsFound : nullptr; }

IAutoStringList RunStringsNotFound() { return GRun ? GRun->StringsNotFound : nullptr; }

void RunAddDuplicateLine(TLoc Loc, TLoc PrevLoc) {
  // Three equal statements in a row give two entries, (second, first) and (third, second).
  if (GRun) GRun->DuplicateLines.push_back(TDuplicateLine{Loc, PrevLoc});
}

bool RunIsDeclared(std::int32_t NameKey) {
  return GRun && GRun->IsDeclaredProc && GRun->IsDeclaredProc(NameKey);
}

}  // namespace korvane
