// The state of one run: what a fresh instance holds and how it goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/core/GuidObject.h"
#include "engine/parser/CloneCode.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/parser/ExprAnalysisHooks.h"
#include "engine/parser/ParserRun.h"
#include "engine/symbols/SrcLoc.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/source/IncludeFileCache.h"
#include "engine/source/NamespaceHandler.h"
#include "engine/source/SourceModuleList.h"
#include "engine/symbols/IdList.h"
#include "source/ModuleListTestSupport.h"

namespace korvane {
namespace {

TEST(AnalysisGlobalsTest, FreshInstanceHasEmptyListsAndDefaults) {
  TAnalysisGlobals G;
  EXPECT_EQ(G.Compiler, TCompilerVersion::BP7);
  EXPECT_FALSE(G.AfterParsing);
  EXPECT_EQ(G.NumStatements, 0u);
  EXPECT_FALSE(G.SuppressedLines);
  EXPECT_EQ(G.FilesParsed, TFilesParsed::fpAllFiles);
  EXPECT_EQ(G.FilesParsedMode, TSourceDfmMode::fpFormAndCode);
  for (TIdList* L : G.AllIds().AllLists()) {
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(L->NumItems(), 0);
  }
  for (const IAutoStringList* L : {&G.ExcludedReportDirs, &G.ExcludedSearchDirs,
                                   &G.OldUnitAliases, &G.NewUnitAliases, &G.OrderParsed,
                                   &G.StringsFound, &G.StringsNotFound}) {
    ASSERT_NE(*L, nullptr);
    EXPECT_EQ((*L)->GetCount(), 0);
  }
  EXPECT_TRUE(G.StringsFound->GetSL().GetSorted());
  EXPECT_EQ(G.StringsFound->GetSL().GetDuplicates(), TDuplicates::dupIgnore);
  EXPECT_EQ(G.SearchedStringsRef, nullptr);
  EXPECT_TRUE(G.DuplicateLines.empty());
  EXPECT_TRUE(G.GuidObjs.empty());
  ASSERT_NE(G.StringTable, nullptr);
  ASSERT_NE(G.StringTableCS, nullptr);
  EXPECT_NE(G.ExprManager, nullptr);
  EXPECT_NE(G.IncludeFileCache, nullptr);
  EXPECT_NE(G.NamespaceHandler, nullptr);
  ASSERT_NE(G.SrcModules, nullptr);
  EXPECT_EQ(G.SrcModules->Count(), 0);
  ASSERT_NE(G.CloneCodeManager, nullptr);
  EXPECT_EQ(G.CloneCodeManager->NumTokens(), 0u);
  EXPECT_TRUE(G.CloneCodeManager->Modules().empty());
  // The callbacks may be called without a test.
  G.UpdateCaptionProc("Parsing unit interface: ", "");
  G.UpdateCounterProc(0, 0);
}

TEST(AnalysisGlobalsTest, StringTablesDifferInCase) {
  TAnalysisGlobals G;
  EXPECT_EQ(G.StringTable->AddString("Name"), G.StringTable->AddString("NAME"));
  EXPECT_NE(G.StringTableCS->AddString("Name"), G.StringTableCS->AddString("NAME"));
}

TEST(AnalysisGlobalsTest, ReleasedPartsAreNotReleasedTwice) {
  auto G = std::make_unique<TAnalysisGlobals>();
  G->GuidObjs.push_back(std::make_unique<TGuidObject>(TGuid{}, TLoc{0, 3}));
  G->DuplicateLines.push_back({TLoc{0, 4}, TLoc{0, 3}});
  // What the code handler releases after the reports.
  G->AllIds().Finalize();
  G->DuplicateLines.clear();
  G->ExprManager.reset();
  G->NamespaceHandler.reset();
  G->IncludeFileCache.reset();
  for (TIdList* L : G->AllIds().AllLists()) EXPECT_EQ(L, nullptr);
  G.reset();  // no second release (the sanitizer build checks)
}

TEST(AnalysisGlobalsTest, InstalledTheyAreTheRunOfEveryLayersDoor) {
  ASSERT_EQ(AnalysisGlobals, nullptr);
  TAnalysisGlobals G;
  G.Compiler = TCompilerVersion::D12Linux64;
  SetAnalysisGlobals(&G);
  EXPECT_EQ(AnalysisGlobals, &G);
  EXPECT_EQ(ParserRunState(), &G);
  EXPECT_EQ(SourceRunState(), &G);
  EXPECT_EQ(SymbolRunState(), &G);
  EXPECT_EQ(RunCompiler(), TCompilerVersion::D12Linux64);
  EXPECT_EQ(RunSrcModules(), G.SrcModules.get());
  EXPECT_EQ(RunExprManager(), G.ExprManager);
  SetAnalysisGlobals(nullptr);
  EXPECT_EQ(AnalysisGlobals, nullptr);
  EXPECT_EQ(ParserRunState(), nullptr);
  EXPECT_FALSE(RunActive());
}

// What the lower layers ask of the layers above is answered through slots
// of the run that the run states of those layers fill: a run made by a
// lower layer alone, after or beside a full run, sees none of the full
// run's answers, and between runs there are none.
TEST(AnalysisGlobalsTest, TheAnswersOfTheLayersAboveBelongToTheirRun) {
  ASSERT_EQ(AnalysisGlobals, nullptr);
  TAnalysisGlobals Full;
  TParserRunState ParserAlone;
  TSourceRunState SourceAlone;
  TSymbolRunState SymbolsAlone;
  // Each slot is filled by the state of the layer whose data answers it.
  struct Case {
    const char* Run;
    TSymbolRunState* State;
    bool Analysis;  // the loop, code-path and usage questions
    bool Parser;    // the questions about recorded expressions, the code parser
    bool Source;    // the module facts and the locations
  } const Cases[] = {
      {"full run", &Full, true, true, true},
      {"parser alone", &ParserAlone, false, true, true},
      {"source alone", &SourceAlone, false, false, true},
      {"symbol model alone", &SymbolsAlone, false, false, false},
      {"between runs", nullptr, false, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Run);
    if (C.State == &Full)
      SetAnalysisGlobals(&Full);
    else if (C.State == &ParserAlone)
      SetParserRunState(&ParserAlone);
    else if (C.State == &SourceAlone)
      SetSourceRunState(&SourceAlone);
    else
      SetSymbolRunState(C.State);
    const TExprAnalysisHooks& A = RunExprAnalysisHooks();
    EXPECT_EQ(A.LocInAnyLoop != nullptr, C.Analysis);
    EXPECT_EQ(A.CreateCodePathsHandler != nullptr, C.Analysis);
    EXPECT_EQ(A.AnalyzeUsageInSub != nullptr, C.Analysis);
    std::string Name;
    EXPECT_EQ(RunModuleName(1, Name), C.Source);
    const TSymbolRunHooks H = C.State ? C.State->SymbolHooks : TSymbolRunHooks{};
    for (const bool Filled :
         {H.ImplementationLine != nullptr, H.LocToUnitFileName != nullptr,
          H.ModuleLOC != nullptr, H.ModuleName != nullptr, H.SubCodeRanges != nullptr,
          H.LocDisplay != nullptr, H.RealLine != nullptr})
      EXPECT_EQ(Filled, C.Source);
    EXPECT_EQ(RunRefExpressionHooks().ExpressionIsNil != nullptr, C.Parser);
    EXPECT_EQ(RunRefExpressionHooks().ExpressionChecksNil != nullptr, C.Parser);
    EXPECT_EQ(RunRefExpressionHooks().ExpressionText != nullptr, C.Parser);
    auto* SourceState = dynamic_cast<TSourceRunState*>(C.State);
    EXPECT_EQ(SourceState != nullptr && SourceState->CodeParserFactory != nullptr, C.Parser);
    SetAnalysisGlobals(nullptr);
  }
}

TEST(AnalysisGlobalsTest, ModulesAreFreedFromTheLastToTheFirst) {
  std::vector<std::string> freed;
  auto G = std::make_unique<TAnalysisGlobals>();
  SetAnalysisGlobals(G.get());
  for (const char* name : {"Main", "First", "Second"}) {
    auto* module = new testing::TListedModule(name);  // the module list owns it
    module->OnDestroy = [&freed](const std::string& Name) { freed.push_back(Name); };
  }
  SetAnalysisGlobals(nullptr);
  G.reset();
  EXPECT_EQ(freed, (std::vector<std::string>{"Second", "First", "Main"}));
}

}  // namespace
}  // namespace korvane
