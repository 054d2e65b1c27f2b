#include "engine/source/SourceRun.h"

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/core/StringUtils.h"

namespace korvane {

TSourceModuleList* RunSrcModules() {
  return AnalysisGlobals ? AnalysisGlobals->SrcModules.get() : nullptr;
}

TNamespaceHandler* RunNamespaceHandler() {
  return AnalysisGlobals ? AnalysisGlobals->NamespaceHandler.get() : nullptr;
}

TIncludeFileCache* RunIncludeFileCache() {
  return AnalysisGlobals ? AnalysisGlobals->IncludeFileCache.get() : nullptr;
}

void RunUpdateCaption(std::string_view Header, std::string_view ModuleName) {
  if (AnalysisGlobals && AnalysisGlobals->UpdateCaptionProc)
    AnalysisGlobals->UpdateCaptionProc(Header, ModuleName);
}

void RunUpdateCounter(std::int32_t Current, std::int32_t Delta) {
  if (AnalysisGlobals && AnalysisGlobals->UpdateCounterProc)
    AnalysisGlobals->UpdateCounterProc(Current, Delta);
}

bool RunBreakOnMissingInc() { return AnalysisGlobals && AnalysisGlobals->BreakOnMissingInc; }

bool RunCompleteParsing() { return AnalysisGlobals && AnalysisGlobals->CompleteParsing; }

TFilesParsed RunFilesParsed() {
  return AnalysisGlobals ? AnalysisGlobals->FilesParsed : TFilesParsed::fpAllFiles;
}

TSourceDfmMode RunFilesParsedMode() {
  return AnalysisGlobals ? AnalysisGlobals->FilesParsedMode : TSourceDfmMode::fpFormAndCode;
}

std::string RunSearchDirs() { return AnalysisGlobals ? AnalysisGlobals->SearchDirs : std::string(); }

std::string RunExcludedFiles() {
  return AnalysisGlobals ? AnalysisGlobals->ExcludedFiles : std::string();
}

IAutoStringList RunExcludedReportDirs() {
  return AnalysisGlobals ? AnalysisGlobals->ExcludedReportDirs : nullptr;
}

IAutoStringList RunExcludedSearchDirs() {
  return AnalysisGlobals ? AnalysisGlobals->ExcludedSearchDirs : nullptr;
}

bool RunSuppressedLines() { return AnalysisGlobals && AnalysisGlobals->SuppressedLines; }

std::string RunSuppressedLineMarker() {
  return AnalysisGlobals ? std::string(Trim(AnalysisGlobals->SuppressedLineMarker)) : std::string();
}

IAutoStringList RunOrderParsed() { return AnalysisGlobals ? AnalysisGlobals->OrderParsed : nullptr; }

IAutoStringList RunSearchedStrings() {
  return AnalysisGlobals ? AnalysisGlobals->SearchedStringsRef : nullptr;
}

IAutoStringList RunStringsFound() { return AnalysisGlobals ? AnalysisGlobals->StringsFound : nullptr; }

IAutoStringList RunStringsNotFound() {
  return AnalysisGlobals ? AnalysisGlobals->StringsNotFound : nullptr;
}

void RunAddDuplicateLine(TLoc Loc, TLoc PrevLoc) {
  if (AnalysisGlobals) AnalysisGlobals->DuplicateLines.push_back(TDuplicateLine{Loc, PrevLoc});
}

bool RunIsDeclared(std::int32_t NameKey) {
  return AnalysisGlobals && AnalysisGlobals->IsDeclaredProc && AnalysisGlobals->IsDeclaredProc(NameKey);
}

}  // namespace korvane
