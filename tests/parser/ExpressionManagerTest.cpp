#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/ParallelLoop.h"
#include "engine/parser/ParserRun.h"
#include "engine/parser/ParserRunState.h"
#include "core/ProcessThreads.h"
#include "parser/ExprAnalysisTestSupport.h"

using namespace exprtest;
using korvane::testing::ThreadCount;

namespace {

using RS = TExprReport;
using CT = TExprCommentType;

class ExpressionManager : public ExprAnalysisTest {
 protected:
  // A run with expressions of every check in six modules.
  void RecordScenario();
};

TExprSelectedReports AllChecks() {
  return TExprSelectedReports({RS::rsREDU19, RS::rsREDU20, RS::rsREDU21, RS::rsREDU22,
                                  RS::rsWARN58, RS::rsWARN59, RS::rsWARN60, RS::rsSTWA7});
}

}  // namespace

TEST_F(ExpressionManager, TheRunStateHoldsTheManager) {
  ASSERT_NE(Globals->ExprManager, nullptr);
  EXPECT_EQ(CurrentExprManager(), Globals->ExprManager.get());
  TExprThread Thread;  // takes the run's manager
  EXPECT_EQ(Thread.ExprManager(), Globals->ExprManager);
  {
    // A manager the run does not hold never answers for it, while it lives
    // or after.
    TExprManager Loose;
    EXPECT_EQ(CurrentExprManager(), Globals->ExprManager.get());
  }
  EXPECT_EQ(CurrentExprManager(), Globals->ExprManager.get());
}

// The run's parallel loops run on the worker pool of its state, whose
// threads stay from one loop to the next and go with the state.
TEST(ParserRunState, HoldsThePoolOfTheRunsLoopsWhichGoesWithIt) {
  const std::size_t Outside = ThreadCount();
  {
    auto State = std::make_unique<TParserRunState>();
    SetParserRunState(State.get());
    EXPECT_EQ(RunWorkerPool(), &State->WorkerPool);
    std::atomic<int> Hits{0};
    ParallelFor(RunWorkerPool(), 0, 63, 4, [&](std::int32_t, TParallelLoopState&) { ++Hits; });
    EXPECT_EQ(Hits.load(), 64);
    EXPECT_GT(ThreadCount(), Outside);
    SetParserRunState(nullptr);
    EXPECT_EQ(RunWorkerPool(), nullptr);
  }
  EXPECT_EQ(ThreadCount(), Outside);
}

TEST_F(ExpressionManager, NumbersExpressionsFromOne) {
  const TRawExpressions& Raw = Manager->GetRawExpressions();
  ASSERT_EQ(Raw.Count(), 1);
  const TBaseExpression* Placeholder = Raw.Items(0);
  EXPECT_EQ(Placeholder->ID(), 0u);
  EXPECT_EQ(Placeholder->Typ(), TExprType::exNone);
  EXPECT_FALSE(Placeholder->IsReported());
  EXPECT_EQ(Placeholder->Loc(), UndefinedLoc);

  // Nothing added: nothing made.
  EXPECT_EQ(Manager->MakeExpression(TLoc{2, 1}, TExprType::exAssignment, 0, nullptr, true), nullptr);
  EXPECT_EQ(Raw.Count(), 1);

  TBaseExpression* A = Rec("a + 1", TExprType::exAssignment, TLoc{2, 1});
  TBaseExpression* B = Rec("2", TExprType::exIfCondition, TLoc{2, 2});
  EXPECT_EQ(A->ID(), 1u);
  EXPECT_EQ(B->ID(), 2u);
  EXPECT_EQ(Raw.Items(1), A);
  EXPECT_EQ(Raw.Items(2), B);
  EXPECT_EQ(Raw.Items(3), nullptr);
  EXPECT_EQ(Raw.Items(-1), nullptr);
  EXPECT_EQ(Manager->GetAddedStrings()->GetCount(), 0);  // cleared by each make

  std::vector<TBaseExpression*> L;
  Manager->GetRawExpressionsByLoc(TLoc{2, 2}, TLoc{2, 9}, L);
  EXPECT_EQ(L, (std::vector<TBaseExpression*>{B}));
  // Both bounds' lines count; L is appended to; bounds in two modules hold
  // nothing, and the placeholder is never listed.
  Manager->GetRawExpressionsByLoc(TLoc{2, 1}, TLoc{2, 2}, L);
  EXPECT_EQ(L, (std::vector<TBaseExpression*>{B, A, B}));
  L.clear();
  Manager->GetRawExpressionsByLoc(TLoc{2, 0}, TLoc{3, 9}, L);
  EXPECT_TRUE(L.empty());
  Manager->GetRawExpressionsByLoc(UndefinedLoc, UndefinedLoc, L);
  EXPECT_TRUE(L.empty());
}

TEST_F(ExpressionManager, RemarksCountedByKindAndLines) {
  const TCommentsBag Bag = Manager->GetCommentsBag();  // shares the manager's lists
  for (int Line : {4, 5, 8})
    Bag.AddTheComment(std::make_unique<TExprComment>(TLoc{2, Line}, "x", "", CT::ctFloatCompare));
  Bag.AddTheComment(std::make_unique<TExprComment>(TLoc{3, 5}, "x", "", CT::ctFloatCompare));
  Bag.AddTheComment(std::make_unique<TExprComment>(TLoc{2, 5}, "x", "", CT::ctConstant));
  EXPECT_EQ(Manager->NumCommentsByType(CT::ctFloatCompare), 4);
  EXPECT_EQ(Manager->NumCommentsByType(CT::ctConstant), 1);
  EXPECT_EQ(Manager->NumCommentsByType(CT::ctNone), 0);
  EXPECT_EQ(Manager->NumCommentsByTypeAndLoc(CT::ctFloatCompare, TLoc{2, 5}, TLoc{2, 8}), 2);
  EXPECT_EQ(Manager->NumCommentsByTypeAndLoc(CT::ctFloatCompare, TLoc{2, 0}, TLoc{3, 9}), 0);
  EXPECT_EQ(Manager->NumCommentsByTypeAndLoc(CT::ctConstant, TLoc{2, 0}, TLoc{2, 9}), 1);
  EXPECT_EQ(Manager->NumCommentsByTypeAndLoc(CT::ctNone, TLoc{2, 0}, TLoc{2, 9}), 0);
}

TEST_F(ExpressionManager, ShapesOfRecordedExpressions) {
  struct Case {
    std::vector<const char*> Texts;
    bool IsTree;
    std::int32_t Positions;  // raw positions of a tree
    VT Value;                // value type of a value object
  } const Cases[] = {
      {{"end"}, true, 0, VT::vtUnknown},
      {{"-", "1"}, false, 0, VT::vtInt64},
      {{"Foo", "(", "1", ")"}, true, 4, VT::vtUnknown},
      {{"x", "END"}, true, 1, VT::vtUnknown},
      {{"True"}, false, 0, VT::vtBoolean},
      {{"'abc'"}, false, 0, VT::vtString},
      {{"[", "]"}, false, 0, VT::vtEmptySet},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Texts.front());
    for (const char* T : C.Texts) Manager->AddString(T);
    TBaseExpression* E = Manager->MakeExpression(TLoc{2, 1}, TExprType::exAssignment, 0, nullptr, true);
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(E->IsExpression(), C.IsTree);
    if (C.IsTree)
      EXPECT_EQ(E->AsExpression()->NumRawTokens(), C.Positions);
    else
      EXPECT_EQ(E->ValueType(), C.Value);
  }
  Manager->AddString("-");
  Manager->AddString("1");
  EXPECT_EQ(Manager->MakeExpression(TLoc{2, 1}, TExprType::exAssignment, 0, nullptr, true)
                ->ValueAsInt64(),
            -1);
}

TEST_F(ExpressionManager, AddedTextsAndTheirElements) {
  TPascalVariable* X = Var("Count", KT::ktInt32);
  Manager->AddString("");  // ignored
  Manager->AddString("count");
  Manager->AddString("+");
  Manager->AddString("COUNT");
  Manager->AddOneCharStrings("*\xC3\xBC");  // two characters, the second of two bytes
  const TStringList& SL = Manager->GetAddedStringList();
  ASSERT_EQ(SL.GetCount(), 5);
  EXPECT_EQ(SL.Get(4), "\xC3\xBC");
  Manager->DeleteLastAdded();
  Manager->DeleteLastAdded();
  ASSERT_EQ(SL.GetCount(), 3);
  // The last text of the name gets the element; an unknown name binds none.
  Manager->SetObject(X);
  Manager->SetObject(Var("Other", KT::ktInt32));
  EXPECT_EQ(SL.GetObject(0), nullptr);
  EXPECT_EQ(SL.GetObject(2), static_cast<TAbsElement*>(X));
  TExpression* E = Manager->MakeExpression(TLoc{2, 1}, TExprType::exAssignment, 0, nullptr, true)
                       ->AsExpression();
  EXPECT_EQ(E->RawObjects(), (TExprObjectArray{nullptr, nullptr, X}));
  Manager->DeleteLastAdded();  // nothing to delete: harmless
}

TEST_F(ExpressionManager, RunKeysFollowTheirTexts) {
  // A key set for the last text while it still is the last one stays with
  // that text, also when an "end" before it is dropped; a key offered after
  // another change is ignored. The made expression reads each text's key
  // for the math-function test, so a key of "abs" given to another name
  // shows where it landed.
  const std::int32_t AbsKey = Globals->StringTable->GetKey("abs");
  ASSERT_GE(AbsKey, 0);
  Manager->AddString("end");
  Manager->AddString("Total");
  const std::uint32_t TotalAdded = Manager->AddedGeneration();
  Manager->AddString("+");
  Manager->SetLastAddedRunKey(TotalAdded, AbsKey);  // too late: "+" came after
  Manager->AddString("Count");
  Manager->SetLastAddedRunKey(Manager->AddedGeneration(), AbsKey);
  Manager->AddString("(");
  Manager->AddString("x");
  Manager->AddString(")");
  EXPECT_EQ(Manager->AddedRunKeys(), (std::vector<std::int32_t>{-1, -1, -1, AbsKey, -1, -1, -1}));
  TExpression* E = Manager->MakeExpression(TLoc{2, 1}, TExprType::exAssignment, 0, nullptr, true)
                       ->AsExpression();
  ASSERT_NE(E, nullptr);
  EXPECT_TRUE(Manager->AddedRunKeys().empty());
  ASSERT_EQ(E->RawTokens().size(), 6u);
  EXPECT_EQ(E->RawTokens()[0], ET::etSymbol);    // Total
  EXPECT_EQ(E->RawTokens()[2], ET::etMathFunc);  // Count, under the key it was given

  // A deleted last text takes its key along.
  Manager->AddString("a");
  Manager->SetLastAddedRunKey(Manager->AddedGeneration(), AbsKey);
  Manager->DeleteLastAdded();
  Manager->AddString("b");
  EXPECT_EQ(Manager->AddedRunKeys(), (std::vector<std::int32_t>{-1}));
  Manager->ClearAdded();
}

TEST_F(ExpressionManager, EachRecordingReadsBackOnlyItsOwnTexts) {
  // The added list keeps its slots between recordings (up to a bound):
  // a recording shorter or longer than the one before, or one past the
  // bound, sees its own texts and elements only, and its expression
  // holds them.
  TPascalVariable* X = Var("Total", KT::ktInt32);
  struct TRound {
    int Operands;
    bool Bind;
  };
  const TRound Rounds[] = {{3, true}, {40, false}, {300, true}, {2, false}, {20, true}};
  const TStringList& SL = Manager->GetAddedStringList();
  for (std::size_t R = 0; R < std::size(Rounds); ++R) {
    SCOPED_TRACE(R);
    std::vector<std::string> Texts;
    for (int I = 0; I < Rounds[R].Operands; ++I) {
      if (I > 0) Texts.push_back("+");
      // Every fourth text longer than a short string holds.
      Texts.push_back(I % 4 == 1 ? "operand_of_round_" + std::to_string(R) + "_" + std::to_string(I)
                                 : "v" + std::to_string(R) + "_" + std::to_string(I));
    }
    if (Rounds[R].Bind) Texts.push_back("+"), Texts.push_back("total");
    for (const std::string& T : Texts) Manager->AddString(T);
    if (Rounds[R].Bind) Manager->SetObject(X);
    ASSERT_EQ(SL.GetCount(), static_cast<std::int32_t>(Texts.size()));
    for (std::size_t I = 0; I < Texts.size(); ++I) {
      EXPECT_EQ(SL.Get(static_cast<std::int32_t>(I)), Texts[I]);
      const bool Bound = Rounds[R].Bind && I + 1 == Texts.size();
      EXPECT_EQ(SL.GetObject(static_cast<std::int32_t>(I)), Bound ? X : nullptr) << I;
    }
    TExpression* E = Manager->MakeExpression(TLoc{2, static_cast<std::int32_t>(R) + 1},
                                             TExprType::exAssignment, 0, nullptr, true)
                         ->AsExpression();
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(SL.GetCount(), 0);
    ASSERT_EQ(E->RawStringsKey().size(), Texts.size());
    for (std::size_t I = 0; I < Texts.size(); ++I) {
      EXPECT_EQ(ExprStringTableCS().TextOrEmpty(E->RawStringsKey()[I]), Texts[I]);
      const bool Bound = Rounds[R].Bind && I + 1 == Texts.size();
      EXPECT_EQ(E->RawObjects()[I], Bound ? X : nullptr) << I;
    }
  }
}

namespace {

// Every expression of the tree under E, E first.
void CollectTree(const TBaseExpression* E, std::vector<const TBaseExpression*>& Out) {
  Out.push_back(E);
  if (const TExpression* X = E->AsExpression())
    for (const auto& C : X->Children()) CollectTree(C.get(), Out);
}

}  // namespace

TEST_F(ExpressionManager, RecordedTreesLiveInTheManagersArenasAndClonesOnTheHeap) {
  // The children of a recorded tree are built on another thread, as in the
  // per-module pass, and a clone is made, split and dropped there. The
  // manager then goes with the run: with the sanitizers, a node left on the
  // heap under an arena tree leaks, and an arena node given to the heap is
  // a bad free.
  TPascalFunction* F = Func("Foo");
  TBaseExpression* Root = Rec({{"Foo", F}, {"("}, {"1"}, {","}, {"a"}, {"+"}, {"b"}, {","},
                               {"("}, {"c"}, {"*"}, {"2"}, {")"}, {")"}, {"+"}, {"3"}},
                              TExprType::exAssignment, TLoc{2, 1});
  ASSERT_NE(Root, nullptr);
  TExpression* E = Root->AsExpression();
  ASSERT_NE(E, nullptr);
  TBaseExpression* Value = Rec("7", TExprType::exAssignment, TLoc{2, 2});
  std::unique_ptr<TExpression> Clone;
  std::thread Worker([&] {
    E->BuildChildren();
    Clone = TExpression::CreateClone(*E, false);
    Clone->BuildChildren();
  });
  Worker.join();

  std::vector<const TBaseExpression*> Recorded, Cloned;
  CollectTree(E, Recorded);
  CollectTree(Clone.get(), Cloned);
  // Foo's three arguments (a value, a sum, a group with its own child).
  EXPECT_GE(Recorded.size(), 5u);
  EXPECT_EQ(Cloned.size(), Recorded.size());
  for (const TBaseExpression* X : Recorded) EXPECT_NE(X->Arena(), nullptr);
  for (const TBaseExpression* X : Cloned) EXPECT_EQ(X->Arena(), nullptr);
  EXPECT_EQ(Value->Arena(), E->Arena());
  Clone.reset();
  EXPECT_EQ(E->Child(0)->ValueAsInt64(), 1);
}

TEST_F(ExpressionManager, AnArgumentWithoutRoutineTakesThePreviousArgumentsRoutine) {
  TPascalFunction* F = Func("F");
  TBaseExpression* A1 = Rec(Words("x"), TExprType::exParam, TLoc{2, 1}, 1, F);
  Rec(Words("y"), TExprType::exAssignment, TLoc{2, 1});  // ParamIndex 0
  TBaseExpression* A2 = Rec(Words("z"), TExprType::exParam, TLoc{2, 1}, 2, nullptr);
  TBaseExpression* A0 = Rec(Words("w"), TExprType::exParam, TLoc{2, 1}, 0, nullptr);
  EXPECT_EQ(A1->ObjBefore(), F);
  EXPECT_EQ(A2->ObjBefore(), F);
  EXPECT_EQ(A2->ParamIndex(), 2);
  EXPECT_EQ(A0->ObjBefore(), nullptr);
}

TEST_F(ExpressionManager, TheThreadEvaluatesConstantsAndMarksLastArguments) {
  TPascalFunction* F = Func("F");
  TBaseExpression* C = Rec("2 * 3", TExprType::exConstDeclaration, TLoc{2, 1});
  std::vector<TBaseExpression*> Args;
  for (int K = 0; K < 3; ++K)
    Args.push_back(Rec({{"a"}, {"+"}, {"1"}}, TExprType::exParam, TLoc{2, 2}, K, F));
  TBaseExpression* Single = Rec({{"b"}, {"+"}, {"1"}}, TExprType::exParam, TLoc{2, 3}, 0, F);

  {
    // Freed without being waited for (parsing failed): no work is done.
    TExprThread Thread(Globals->ExprManager);
  }
  EXPECT_FALSE(C->IsFinished());
  EXPECT_FALSE(Args[2]->HighestParam());

  TExprThread Thread(Globals->ExprManager);
  Thread.SetAllAdded(true);
  Thread.WaitFor();
  EXPECT_TRUE(Thread.Finished());
  EXPECT_TRUE(C->IsFinished());
  EXPECT_EQ(C->ValueType(), VT::vtInt64);
  EXPECT_EQ(C->ValueAsInt64(), 6);
  EXPECT_FALSE(Args[0]->HighestParam());
  EXPECT_FALSE(Args[1]->HighestParam());
  EXPECT_TRUE(Args[2]->HighestParam());
  EXPECT_TRUE(Single->HighestParam());
  Thread.WaitFor();  // once is enough
}

TEST_F(ExpressionManager, ConstantProgressEveryHundredEntries) {
  std::vector<std::string> Captions;
  Globals->UpdateCaptionProc = [&](std::string_view H, std::string_view M) {
    EXPECT_TRUE(M.empty());
    Captions.emplace_back(H);
  };
  for (int K = 0; K < 210; ++K) Rec("1 + 1", TExprType::exConstDeclaration, TLoc{2, 1});
  TExprThread Thread(Globals->ExprManager);
  Thread.SetAllAdded(true);
  Thread.WaitFor();
  EXPECT_EQ(Captions, (std::vector<std::string>{"Processing constant expression 101/211",
                                                "Processing constant expression 201/211"}));
}

TEST_F(ExpressionManager, ModuleRangesInterfaceFirst) {
  // Module A (index 2): interface lines 0-1; module B (index 3): line 0.
  const TModIndex A = AddModule("A", {"unit A;", "const X = 1;", "implementation", "x := 1;"}, 2);
  const TModIndex B = AddModule("B", {"unit B;", "implementation", "y := 1;"}, 1);
  Rec("a + 1", TExprType::exConstDeclaration, TLoc{A, 1});  // 1
  Rec("a + 2", TExprType::exConstDeclaration, TLoc{A, 1});  // 2
  Rec("b + 1", TExprType::exConstDeclaration, TLoc{B, 0});  // 3
  Rec("b + 2", TExprType::exAssignment, TLoc{B, 2});        // 4
  Rec("c + 1", TExprType::exAssignment, UndefinedLoc);      // 5: in no range
  Rec("a + 3", TExprType::exAssignment, TLoc{A, 3});        // 6
  Rec("a + 4", TExprType::exAssignment, TLoc{A, 3});        // 7
  EXPECT_EQ(Manager->GetExpressionForStructure(nullptr), nullptr);
  Manager->BuildModuleIndex();
  EXPECT_EQ(Manager->StartIndexByModule(), (std::vector<std::int32_t>{1, 3, 6, 4}));
  EXPECT_EQ(Manager->StopIndexByModule(), (std::vector<std::int32_t>{2, 3, 7, 4}));
  EXPECT_EQ(Manager->StartIndexByAllModules(), (std::vector<std::int32_t>{-1, -1, 6, 4}));
  EXPECT_EQ(Manager->StopIndexByAllModules(), (std::vector<std::int32_t>{-1, -1, 7, 4}));
}

TEST_F(ExpressionManager, ExpressionOfAStructure) {
  const TModIndex A = AddModule(
      "A", {"const C = 1;", "implementation", "if a > 1 then", "if b > 1 then", "if c > 1 then"}, 1);
  const TModIndex B = AddModule("B", {"implementation", "if d > 1 then"});
  TIfStructure* S1 = OpenIf(TLoc{A, 2});
  TIfStructure* S2 = OpenIf(TLoc{A, 3});
  TIfStructure* S3 = OpenIf(TLoc{A, 4});
  TIfStructure* InB = OpenIf(TLoc{B, 1});
  TIfStructure* Elsewhere = OpenIf(TLoc{7, 3});
  // Before the range of A (its interface section): not looked at.
  Rec(Words("c + 1"), TExprType::exConstDeclaration, TLoc{A, 0}, 0, nullptr, S3);
  TBaseExpression* E1 = Rec(Words("a > 1"), TExprType::exIfCondition, TLoc{A, 2}, 0, nullptr, S1);
  Rec(Words("a"), TExprType::exIndex, TLoc{A, 2}, 0, nullptr, S1);
  TBaseExpression* E2 = Rec(Words("b > 1"), TExprType::exIfCondition, TLoc{A, 3}, 0, nullptr, S2);
  // The range of B is this one expression; InB's expressions lie outside it.
  Rec(Words("d > 1"), TExprType::exIfCondition, TLoc{B, 1}, 0, nullptr, S2);
  TBaseExpression* E3 = Rec(Words("c > 1"), TExprType::exIfCondition, TLoc{A, 4}, 0, nullptr, S3);
  Rec(Words("d"), TExprType::exIndex, TLoc{A, 4}, 0, nullptr, InB);
  // The ranges exist once the pass has built them.
  EXPECT_EQ(Manager->GetExpressionForStructure(S1), nullptr);
  RunPass(TExprSelectedReports({RS::rsREDU22}));
  // The first of several in list order.
  EXPECT_EQ(Manager->GetExpressionForStructure(S1), E1);
  EXPECT_EQ(Manager->GetExpressionForStructure(S2), E2);
  EXPECT_EQ(Manager->GetExpressionForStructure(S3), E3);
  EXPECT_EQ(Manager->GetExpressionForStructure(InB), nullptr);
  EXPECT_EQ(Manager->GetExpressionForStructure(Elsewhere), nullptr);
}

TEST_F(ExpressionManager, PassProgress) {
  const TModIndex A = AddModule("A", {"implementation", "x := a + b;"});
  std::vector<std::string> Captions;
  Globals->UpdateCaptionProc = [&](std::string_view H, std::string_view) { Captions.emplace_back(H); };
  for (int K = 0; K < 98; ++K) Rec("a + b", TExprType::exAssignment, TLoc{A, 1});
  RunPass(TExprSelectedReports({RS::rsWARN58}));
  EXPECT_TRUE(Captions.empty());  // fewer than 100 raw entries

  for (int K = 0; K < 150; ++K) Rec("a + b", TExprType::exAssignment, TLoc{A, 1});
  Captions.clear();
  RunPass(TExprSelectedReports({RS::rsWARN58}));
  // 249 entries: every second expression of the 248 in the range.
  ASSERT_EQ(Captions.size(), 124u);
  EXPECT_EQ(Captions.front(), "Processing expression 2/249");
  EXPECT_EQ(Captions.back(), "Processing expression 248/249");
}

void ExpressionManager::RecordScenario() {
  const std::vector<std::string> Lines = {
      "unit U;",          "const C = 2 * 3;", "implementation", "procedure P;",
      "begin",            "  x := ( a + b );", "  y := a + b * c;", "  if x = 1.5 then",
      "  if True then",   "  if a = a then",  "  if a > b then",  "    if a > b then",
      "  for i := 0 to L.Count do", "  z := a * b;", "  w := a * b;", "end;"};
  for (int K = 0; K < 6; ++K) {
    const TModIndex M = AddModule("U" + std::to_string(K), Lines, 2);
    auto* Sub = Make<TPascalProcedure>("P", TLoc{M, 3}, EF::efInterfaced_Scope);
    AddSub(M, Sub, 4, 15);
    TIfStructure* Outer = OpenIf(TLoc{M, 10});
    TIfStructure* Inner = OpenIf(TLoc{M, 11}, Outer);
    TForStructure* Loop = OpenFor(TLoc{M, 12}, TLoc{M, 12});
    Rec("2 * 3", TExprType::exConstDeclaration, TLoc{M, 1});
    Rec("( a + b )", TExprType::exAssignment, TLoc{M, 5});
    Rec("a + b * c", TExprType::exAssignment, TLoc{M, 6});
    Rec("x = 1.5", TExprType::exIfCondition, TLoc{M, 7});
    Rec("True", TExprType::exIfCondition, TLoc{M, 8});
    Rec("a = a", TExprType::exIfCondition, TLoc{M, 9});
    Rec(Words("a > b"), TExprType::exIfCondition, TLoc{M, 10}, 0, nullptr, Outer);
    Rec(Words("a > b"), TExprType::exIfCondition, TLoc{M, 11}, 0, nullptr, Inner);
    Rec(Words("0"), TExprType::exAssignmentForLoop, TLoc{M, 12}, 0, nullptr, Loop);
    Rec(Words("L . Count"), TExprType::exToCondition, TLoc{M, 12}, 0, nullptr, Loop);
    Rec("a * b", TExprType::exAssignment, TLoc{M, 13});
    Rec("a * b", TExprType::exAssignment, TLoc{M, 14});
  }
}

TEST_F(ExpressionManager, SameRemarksWithOneAndWithManyWorkers) {
  std::vector<std::string> Results[2];
  std::vector<bool> Marked[2];
  const std::int32_t Workers[2] = {1, 4};
  for (int Run = 0; Run < 2; ++Run) {
    if (Run > 0) {
      TearDown();
      SetUp();
    }
    RecordScenario();
    RunPass(AllChecks(), Workers[Run]);
    Results[Run] = Remarks();
    for (const auto& S : Structures)
      Marked[Run].push_back(S->IsForStructure() &&
                            static_cast<TForStructure*>(S.get())->LoopVariableBadCondition);
  }
  // Every kind of remark, six modules each.
  for (CT Typ : {CT::ctCommonSubExpr, CT::ctConstant, CT::ctFloatCompare,
                 CT::ctInconsistentConditions, CT::ctRedundantParens, CT::ctMixedOps}) {
    const std::string Prefix = std::to_string(static_cast<int>(Typ)) + " ";
    EXPECT_GE(std::count_if(Results[1].begin(), Results[1].end(),
                            [&](const std::string& S) { return S.rfind(Prefix, 0) == 0; }),
              6)
        << Prefix;
  }
  EXPECT_EQ(std::count(Marked[1].begin(), Marked[1].end(), true), 6);
  EXPECT_EQ(Marked[0], Marked[1]);
  // Not only the same remarks: the same order.
  EXPECT_EQ(Results[0], Results[1]);
  std::sort(Results[0].begin(), Results[0].end());
  std::sort(Results[1].begin(), Results[1].end());
  EXPECT_EQ(Results[0], Results[1]);
}

namespace {

// Counts the ranges that run: a range holds its paths handler until it
// ends, so none may be running once the pass has returned.
std::thread::id GMainThread;
std::atomic<int> GRangesRunning{0};
std::atomic<int> GWorkersMarked{0};
std::atomic<bool> GMainRanARange{false};

std::shared_ptr<TCodePathsHandler> MarkWorker(TCodeHandler*) {
  if (std::this_thread::get_id() == GMainThread) GMainRanARange = true;
  ++GRangesRunning;
  ++GWorkersMarked;
  // No handler, as without the hook, but one that tells when it goes.
  return std::shared_ptr<TCodePathsHandler>(nullptr, [](TCodePathsHandler*) { --GRangesRunning; });
}

}  // namespace

TEST_F(ExpressionManager, EveryRangeHasEndedWhenThePassReturns) {
  GMainThread = std::this_thread::get_id();
  GRangesRunning = 0;
  GWorkersMarked = 0;
  GMainRanARange = false;
  Globals->AnalysisHooks.CreateCodePathsHandler = &MarkWorker;

  // A complete run on four workers: the ranges ran on the pool's threads
  // and have all ended when the pass returns.
  RecordScenario();
  RunPass(AllChecks(), 4);
  EXPECT_GT(GWorkersMarked.load(), 0);
  EXPECT_EQ(GRangesRunning.load(), 0);
  EXPECT_FALSE(GMainRanARange.load());

  // Parsing fails: the expression thread goes with the unwinding. It is no
  // operating-system thread, so the process gains none.
  std::size_t Before = ThreadCount();
  try {
    TExprThread Thread(Globals->ExprManager);
    Rec("1 + 1", TExprType::exConstDeclaration, TLoc{2, 1});
    throw std::runtime_error("syntax error");
  } catch (const std::runtime_error&) {
  }
  EXPECT_LE(ThreadCount(), Before);

  // No expression check selected: the thread is waited for, no pass runs.
  Before = ThreadCount();
  {
    Manager->SetSelectedReports({});
    TExprThread Thread(Globals->ExprManager);
    Thread.SetAllAdded(true);
    Thread.WaitFor();
  }
  EXPECT_LE(ThreadCount(), Before);

  // A failing progress callback ends the pass with an aggregate exception,
  // after every worker has ended.
  for (int K = 0; K < 120; ++K) Rec("a + b", TExprType::exAssignment, TLoc{2, 6});
  Globals->UpdateCaptionProc = [](std::string_view, std::string_view) {
    throw EKorvaneError("host gone");
  };
  Manager->SetSelectedReports(AllChecks());
  Manager->SetWorkers(4);
  GWorkersMarked = 0;
  try {
    Manager->ProcessAll(nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const EAggregateException& E) {
    ASSERT_GE(E.InnerCount(), 1);
    EXPECT_EQ(E.InnerMessages().front(), "host gone");
    EXPECT_STREQ(E.what(), "One or more errors occurred");
  }
  EXPECT_GT(GWorkersMarked.load(), 0);
  EXPECT_EQ(GRangesRunning.load(), 0);
}

TEST_F(ExpressionManager, TheStopFlagEndsBothLoops) {
  const TModIndex A = AddModule("A", {"implementation", "x := ( a + b );"});
  TBaseExpression* C = Rec("2 * 3", TExprType::exConstDeclaration, TLoc{A, 1});
  Rec("( a + b )", TExprType::exAssignment, TLoc{A, 1});
  Rec("a * b", TExprType::exAssignment, TLoc{A, 1});
  Rec("a * b", TExprType::exAssignment, TLoc{A, 1});
  SetExprStopFlag(true);
  RunPass(AllChecks(), 2);
  EXPECT_FALSE(C->IsFinished());
  EXPECT_TRUE(Remarks().empty());
  SetExprStopFlag(false);
  RunPass(AllChecks(), 2);
  EXPECT_TRUE(C->IsFinished());
  EXPECT_EQ(Count(CT::ctRedundantParens), 1);
}

// A failure the user's code can cause (one expression too large for the
// memory left) skips that expression and is counted; the run's own pass
// and thread skip nothing on expressions they can follow.
TEST_F(ExpressionManager, AFailureOfTheUsersCodeSkipsTheExpressionAndIsCounted) {
  const TModIndex A = AddModule("A", {"implementation", "x := ( a + b );"});
  TBaseExpression* C = Rec("2 * 3", TExprType::exConstDeclaration, TLoc{A, 1});
  Rec("( a + b )", TExprType::exAssignment, TLoc{A, 1});
  Rec("a * b", TExprType::exAssignment, TLoc{A, 1});
  RunPass(AllChecks(), 2);
  EXPECT_TRUE(C->IsFinished());
  EXPECT_EQ(Count(CT::ctRedundantParens), 1);
  EXPECT_EQ(Manager->SkipCount(), 0);

  bool Ran = false;
  Manager->CheckExpression([&] { Ran = true; });
  EXPECT_TRUE(Ran);
  EXPECT_EQ(Manager->SkipCount(), 0);
  for (int K = 1; K <= 2; ++K) {
    Manager->CheckExpression([] { throw std::bad_alloc(); });
    EXPECT_EQ(Manager->SkipCount(), K);
  }
}

// A fault of the engine in an expression's evaluation or checks is not
// skipped as if the user's code had caused it: debug builds stop at once,
// other builds raise it again (the pass ends, and the run with its message).
TEST_F(ExpressionManager, AFaultOfTheEngineIsNotSkipped) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const TBooleanExpression Flag(true, TLoc{2, 1}, true, TExprType::exAssignment, 0, 0);
  struct TFault {
    const char* Name;
    std::function<void()> Raise;
  };
  const TFault Faults[] = {
      {"the integer value of a Boolean", [&] { (void)Flag.ValueAsInt64(); }},
      {"a wrong element cast", [] { throw EInvalidCast(); }},
      {"an index out of range", [] { (void)std::vector<int>().at(1); }},
  };
  for (const TFault& F : Faults) {
    SCOPED_TRACE(F.Name);
#ifdef NDEBUG
    EXPECT_ANY_THROW(Manager->CheckExpression(F.Raise));
#else
    EXPECT_DEATH(Manager->CheckExpression(F.Raise), "fault of the engine");
#endif
  }
  EXPECT_EQ(Manager->SkipCount(), 0);
}

TEST(ParallelLoop, TheDefaultFollowsTheProcessorsTheProcessMayUse) {
  cpu_set_t Whole;
  ASSERT_EQ(sched_getaffinity(0, sizeof Whole, &Whole), 0);
  std::vector<int> Cpus;
  for (int C = 0; C < CPU_SETSIZE; ++C)
    if (CPU_ISSET(C, &Whole)) Cpus.push_back(C);
  ASSERT_FALSE(Cpus.empty());
  EXPECT_EQ(UsableProcessors(), static_cast<std::int32_t>(Cpus.size()));
  SetDefaultParallelWorkers(0);
  // Narrowed to one processor, then to two (where there are two), as
  // taskset narrows a process; the default follows, up to its limit of 8.
  for (std::size_t N : {std::size_t{1}, std::size_t{2}}) {
    if (N > Cpus.size()) break;
    cpu_set_t Narrow;
    CPU_ZERO(&Narrow);
    for (std::size_t I = 0; I < N; ++I) CPU_SET(Cpus[I], &Narrow);
    ASSERT_EQ(sched_setaffinity(0, sizeof Narrow, &Narrow), 0);
    EXPECT_EQ(UsableProcessors(), static_cast<std::int32_t>(N));
    EXPECT_EQ(DefaultParallelWorkers(), static_cast<std::int32_t>(N));
    EXPECT_EQ(TExprManager().Workers(), static_cast<std::int32_t>(N));
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof Whole, &Whole), 0);
  EXPECT_EQ(DefaultParallelWorkers(), std::min<std::int32_t>(8, static_cast<std::int32_t>(Cpus.size())));
}

TEST(ParallelLoop, ASetWorkerCountReachesManagersMadeLater) {
  const std::int32_t Machine = DefaultParallelWorkers();
  SetDefaultParallelWorkers(1);
  EXPECT_EQ(DefaultParallelWorkers(), 1);
  EXPECT_EQ(TExprManager().Workers(), 1);
  SetDefaultParallelWorkers(5);
  EXPECT_EQ(TExprManager().Workers(), 5);
  SetDefaultParallelWorkers(0);
  EXPECT_EQ(DefaultParallelWorkers(), Machine);
}
