#include "engine/analysis/AnalysisGlobals.h"

namespace korvane {

TAnalysisGlobals* AnalysisGlobals = nullptr;

TAnalysisGlobals::TAnalysisGlobals()
    : ExcludedReportDirs(TAutoStringList::Create()),
      ExcludedSearchDirs(TAutoStringList::Create()),
      OldUnitAliases(TAutoStringList::Create()),
      NewUnitAliases(TAutoStringList::Create()),
      StringsFound(TAutoStringList::Create(TDuplicates::dupIgnore, true)),
      StringsNotFound(TAutoStringList::Create(TDuplicates::dupIgnore, true)),
      OrderParsed(TAutoStringList::Create()),
      IncludeFileCache(std::make_unique<TIncludeFileCache>()),
      UpdateCaptionProc([](std::string_view, std::string_view) {}),
      UpdateCounterProc([](std::int32_t, std::int32_t) {}) {
  // The case-insensitive table first, then the case-sensitive one.
  StringTable = std::make_unique<TStringTable>(false);
  StringTableCS = std::make_unique<TStringTable>(true);
}

TAnalysisGlobals::~TAnalysisGlobals() {
  // The case-sensitive table goes before the case-insensitive one.
  StringTableCS.reset();
  StringTable.reset();
}

}  // namespace korvane
