#include "engine/analysis/AnalysisGlobals.h"

#include "engine/parser/CloneCode.h"
#include "engine/parser/ExpressionManager.h"

#include "engine/source/NamespaceHandler.h"
#include "engine/source/SourceModuleList.h"

namespace korvane {

TAnalysisGlobals::TAnalysisGlobals()
    : ExcludedReportDirs(TAutoStringList::Create()),
      ExcludedSearchDirs(TAutoStringList::Create()),
      OldUnitAliases(TAutoStringList::Create()),
      NewUnitAliases(TAutoStringList::Create()),
      StringsFound(TAutoStringList::Create(TDuplicates::dupIgnore, true)),
      StringsNotFound(TAutoStringList::Create(TDuplicates::dupIgnore, true)),
      OrderParsed(TAutoStringList::Create()),
      IncludeFileCache(std::make_unique<TIncludeFileCache>()),
      NamespaceHandler(std::make_unique<TNamespaceHandler>()),
      SrcModules(std::make_unique<TSourceModuleList>()),
      CloneCodeManager(std::make_unique<TCloneCodeManager>()),
      UpdateCaptionProc([](std::string_view, std::string_view) {}),
      UpdateCounterProc([](std::int32_t, std::int32_t) {}) {
  FAllIds.Initialize();
  // The case-insensitive table first, then the case-sensitive one.
  StringTable = std::make_unique<TStringTable>(false);
  StringTableCS = std::make_unique<TStringTable>(true);
  ExprManager = std::make_shared<TExprManager>();
}

TAnalysisGlobals::~TAnalysisGlobals() {
  // The modules go first, while everything they may still refer to exists.
  if (SrcModules) SrcModules->FreeModules();
  SrcModules.reset();
  // The GUID objects from the last to the first.
  while (!GuidObjs.empty()) GuidObjs.pop_back();
  DuplicateLines.clear();
  CloneCodeManager.reset();
  FAllIds.Finalize();
  ExprManager.reset();
  // The case-sensitive table goes before the case-insensitive one.
  StringTableCS.reset();
  StringTable.reset();
}

TBaseExpression* RawExpression(std::uint32_t Index) {
  if (Index == 0 || AnalysisGlobals == nullptr || !AnalysisGlobals->ExprManager) return nullptr;
  return AnalysisGlobals->ExprManager->GetRawExpressions().Items(static_cast<std::int32_t>(Index));
}

}  // namespace korvane
