// The parser's part of a run's state: the run of the parser's door and of
// the doors below it while it is installed, what each door answers when
// only a lower layer's part is installed, and the order in which it frees
// what it holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/parser/ExprTokens.h"
#include "engine/parser/ParserRun.h"
#include "engine/parser/ParserRunState.h"
#include "engine/source/SourceModuleList.h"
#include "engine/source/SourceRunState.h"
#include "source/ModuleListTestSupport.h"

namespace {

using namespace korvane;

TEST(ParserRunState, InstalledItIsTheRunOfItsDoorAndOfTheDoorsBelow) {
  ASSERT_FALSE(RunActive());
  TParserRunState State;
  State.Compiler = TCompilerVersion::D12Win64;
  SetParserRunState(&State);
  EXPECT_EQ(ParserRunState(), &State);
  EXPECT_EQ(SourceRunState(), &State);
  EXPECT_EQ(SymbolRunState(), &State);
  EXPECT_EQ(RunCompiler(), TCompilerVersion::D12Win64);
  EXPECT_EQ(RunStringTableCS(), State.StringTableCS.get());
  EXPECT_EQ(RunSrcModules(), State.SrcModules.get());
  EXPECT_EQ(RunExprManager(), State.ExprManager);
  RunCountStatement();
  EXPECT_EQ(State.NumStatements, 1u);

  SetParserRunState(nullptr);
  EXPECT_EQ(ParserRunState(), nullptr);
  EXPECT_EQ(SourceRunState(), nullptr);
  EXPECT_FALSE(RunActive());
  EXPECT_EQ(RunSrcModules(), nullptr);
  EXPECT_EQ(RunExprManager(), nullptr);
}

// The keys of the value texts belong to the run that interned them: a later
// run with another table starts without them and finds its own.
TEST(ParserRunState, TheValueTextKeysAreTheRunsOwn) {
  ASSERT_FALSE(RunActive());
  EXPECT_EQ(ExprKeyFalse(), -1);
  TParserRunState First;
  First.StringTableCS->AddString("padding");
  SetParserRunState(&First);
  EXPECT_EQ(ExprKeyTrue(), -1);
  InternExprValueKeys(*First.StringTableCS);
  EXPECT_EQ(ExprKeyFalse(), First.StringTableCS->GetKey("False"));
  EXPECT_EQ(ExprKeyUnknown(), First.StringTableCS->GetKey("??"));
  SetParserRunState(nullptr);
  EXPECT_EQ(ExprKeyFalse(), -1);

  TParserRunState Second;
  SetParserRunState(&Second);
  EXPECT_EQ(ExprKeyFalse(), -1);
  InternExprValueKeys(*Second.StringTableCS);
  EXPECT_EQ(ExprKeyFalse(), Second.StringTableCS->GetKey("False"));
  EXPECT_NE(ExprKeyFalse(), First.StringTableCS->GetKey("False"));
  SetParserRunState(nullptr);
}

TEST(ParserRunState, WithTheSourceLayersPartAloneTheParsersDoorAnswersAsBetweenRuns) {
  TSourceRunState State;
  State.Compiler = TCompilerVersion::D7;
  SetSourceRunState(&State);
  EXPECT_EQ(RunCompiler(), TCompilerVersion::D7);
  EXPECT_EQ(RunSrcModules(), State.SrcModules.get());
  EXPECT_EQ(ParserRunState(), nullptr);
  EXPECT_EQ(RunExprManager(), nullptr);
  EXPECT_EQ(RunOldUnitAliases(), nullptr);
  RunCountStatement();
  EXPECT_EQ(RunNumStatements(), 0u);
  SetSourceRunState(nullptr);
  EXPECT_FALSE(RunActive());
}

TEST(ParserRunState, ModulesAreFreedWhileWhatTheyMayReferToStillExists) {
  auto State = std::make_unique<TParserRunState>();
  TParserRunState* Run = State.get();
  SetParserRunState(Run);
  std::vector<std::string> Freed;
  for (const char* Name : {"Main", "Used"}) {
    auto* Module = new korvane::testing::TListedModule(Name);  // the module list owns it
    Module->OnDestroy = [&Freed, Run](const std::string& N) {
      const bool Alive = Run->ExprManager && Run->CloneCodeManager && Run->StringTable &&
                         Run->StringTableCS;
      Freed.push_back(N + (Alive ? "" : " (too late)"));
    };
  }
  SetParserRunState(nullptr);
  State.reset();
  EXPECT_EQ(Freed, (std::vector<std::string>{"Used", "Main"}));
}

}  // namespace
