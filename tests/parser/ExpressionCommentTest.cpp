/*
 * Checks the bag that collects remarks on expressions: a remark goes into the list of its kind,
 * and one that repeats a stored remark is dropped. The fixture initialises a bag before each test
 * and finalises it afterwards. The tests go from the rule for duplicates through the kinds and the
 * counting by location to copies, which share their lists with the bag they come from. The last
 * test adds remarks from eight threads at once and then looks for repeats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/parser/ExpressionComment.h"

using namespace korvane;

namespace {

// The constructor takes the location first and the kind last, the reverse of the order here. The
// second text stays empty unless a test passes one.
std::unique_ptr<TExprComment> Remark(TExprCommentType Typ, TLoc Loc, std::string Msg,
                                     std::string Msg2 = {}) {
  return std::make_unique<TExprComment>(Loc, std::move(Msg), std::move(Msg2), Typ);
}

class CommentsBagTest : public ::testing::Test {
 protected:
  void SetUp() override { Bag.InitializeMe(); }
  void TearDown() override { Bag.FinalizeMe(); }
  TCommentsBag Bag;
};

}  // namespace

TEST_F(CommentsBagTest, DuplicatesAreDroppedIgnoringCaseOnly) {
  const TLoc L{3, 10};
  Bag.AddTheComment(Remark(TExprCommentType::ctMixedOps, L, "x := a + b * c;", "Mixing \"*\""));
  // Only the case of the letters differs from the remark before, in both texts, so the count stays
  // at 1.
  Bag.AddTheComment(Remark(TExprCommentType::ctMixedOps, L, "X := A + B * C;", "MIXING \"*\""));
  EXPECT_EQ(Bag.Count(TExprCommentType::ctMixedOps), 1);
  // A different second text, another line or another module: stored.
  Bag.AddTheComment(Remark(TExprCommentType::ctMixedOps, L, "x := a + b * c;", "See other"));
  Bag.AddTheComment(Remark(TExprCommentType::ctMixedOps, TLoc{3, 11}, "x := a + b * c;", "Mixing \"*\""));
  Bag.AddTheComment(Remark(TExprCommentType::ctMixedOps, TLoc{4, 10}, "x := a + b * c;", "Mixing \"*\""));
  EXPECT_EQ(Bag.Count(TExprCommentType::ctMixedOps), 4);
  // The same texts under another kind go to that kind's list.
  Bag.AddTheComment(Remark(TExprCommentType::ctConstant, L, "x := a + b * c;", "Mixing \"*\""));
  EXPECT_EQ(Bag.Count(TExprCommentType::ctConstant), 1);
  // The first spelling is the one kept.
  auto View = Bag.MixedOps->LockList();
  EXPECT_EQ(View[0].Msg, "x := a + b * c;");
}

TEST_F(CommentsBagTest, EachKindHasItsOwnListAndNoneHasNone) {
  const std::tuple<TExprCommentType, TThreadCommentListRef TCommentsBag::*> Kinds[] = {
      {TExprCommentType::ctCommonSubExpr, &TCommentsBag::CommonSubExpr},
      {TExprCommentType::ctConstant, &TCommentsBag::ConstantValue},
      {TExprCommentType::ctFloatCompare, &TCommentsBag::FloatCompare},
      {TExprCommentType::ctInconsistentConditions, &TCommentsBag::InconsistentConditions},
      {TExprCommentType::ctRedundantParens, &TCommentsBag::RedundantParens},
      {TExprCommentType::ctUnneededDefaultParams, &TCommentsBag::UnneededDefaultParams},
      {TExprCommentType::ctMixedOps, &TCommentsBag::MixedOps},
  };
  for (const auto& [Typ, Member] : Kinds) {
    EXPECT_EQ(Bag.GetList(Typ), (Bag.*Member).get());
    Bag.AddTheComment(Remark(Typ, TLoc{2, 1}, "line"));
    // A count of 1 proves both that this remark arrived and that no earlier kind of the loop put
    // one into this list.
    EXPECT_EQ((Bag.*Member)->Count(), 1);
  }
  EXPECT_EQ(Bag.GetList(TExprCommentType::ctNone), nullptr);
  // A remark of kind ctNone is accepted and dropped, and the counts answer 0 although there is no
  // list behind them.
  Bag.AddTheComment(Remark(TExprCommentType::ctNone, TLoc{2, 1}, "line"));
  EXPECT_EQ(Bag.Count(TExprCommentType::ctNone), 0);
  EXPECT_EQ(Bag.CountByLoc(TExprCommentType::ctNone, TLoc{2, 0}, TLoc{2, 9}), 0);
}

TEST_F(CommentsBagTest, CountByLocIncludesBothEndsOfTheRangeInOneModule) {
  for (int Line : {4, 5, 8, 9})
    Bag.AddTheComment(Remark(TExprCommentType::ctFloatCompare, TLoc{2, Line}, "l"));
  Bag.AddTheComment(Remark(TExprCommentType::ctFloatCompare, TLoc{3, 6}, "other module"));
  EXPECT_EQ(Bag.CountByLoc(TExprCommentType::ctFloatCompare, TLoc{2, 5}, TLoc{2, 8}), 2);
  EXPECT_EQ(Bag.CountByLoc(TExprCommentType::ctFloatCompare, TLoc{2, 0}, TLoc{2, 100}), 4);
  // Bounds in two different modules hold nothing.
  EXPECT_EQ(Bag.CountByLoc(TExprCommentType::ctFloatCompare, TLoc{2, 0}, TLoc{3, 100}), 0);
}

TEST_F(CommentsBagTest, CopiesShareTheListsAndFinalizeEmptiesThem) {
  TCommentsBag Copy = Bag;
  Copy.AddTheComment(Remark(TExprCommentType::ctRedundantParens, TLoc{2, 1}, "a"));
  EXPECT_EQ(Bag.Count(TExprCommentType::ctRedundantParens), 1);
  Bag.FinalizeMe();
  EXPECT_EQ(Bag.GetList(TExprCommentType::ctRedundantParens), nullptr);
  EXPECT_EQ(Bag.Count(TExprCommentType::ctRedundantParens), 0);
  // A copy that outlives the bag sees empty lists, never freed ones.
  EXPECT_EQ(Copy.Count(TExprCommentType::ctRedundantParens), 0);
  Bag.FinalizeMe();  // twice is harmless
  Bag.InitializeMe();
}

TEST_F(CommentsBagTest, EightThreadsStoreEachRemarkOnce) {
  // Every thread adds the same 300 distinct remarks (in its own order and
  // spelling) and 50 of its own.
  constexpr int Threads = 8;
  constexpr int Shared = 300;
  constexpr int Own = 50;
  std::vector<std::thread> Pool;
  for (int T = 0; T < Threads; ++T) {
    Pool.emplace_back([this, T] {
      for (int K = 0; K < Shared; ++K) {
        const int I = (K * (T + 1) * 7) % Shared;  // a different order per thread
        std::string Msg = "if a" + std::to_string(I) + " then";
        // Odd threads write "If" for "if", which still counts as the same remark.
        if (T % 2) Msg[0] = 'I';
        Bag.AddTheComment(Remark(TExprCommentType::ctConstant, TLoc{2 + I % 3, I}, Msg));
        Bag.AddTheComment(Remark(TExprCommentType::ctMixedOps, TLoc{2, I}, "m", std::to_string(I)));
      }
      for (int K = 0; K < Own; ++K)
        Bag.AddTheComment(Remark(TExprCommentType::ctConstant, TLoc{9, K},
                                 "own " + std::to_string(T)));
    });
  }
  for (auto& Th : Pool) Th.join();
  // 300 shared remarks and 8 * 50 own ones make 700. The own ones sit in module 9, clear of
  // modules 2 to 4, and at the same line they differ by the thread number.
  EXPECT_EQ(Bag.Count(TExprCommentType::ctConstant), Shared + Threads * Own);
  EXPECT_EQ(Bag.Count(TExprCommentType::ctMixedOps), Shared);
  // No two stored remarks repeat each other.
  auto View = Bag.ConstantValue->LockList();
  std::vector<std::tuple<int, int, std::string>> Keys;
  for (const auto& C : View.Items()) {
    std::string M = C->Msg;
    std::transform(M.begin(), M.end(), M.begin(), ::tolower);
    Keys.emplace_back(int{C->Loc.Module}, int{C->Loc.Line}, M);
  }
  // adjacent_find compares neighbours only, so equal keys must first be sorted next to each other.
  std::sort(Keys.begin(), Keys.end());
  EXPECT_EQ(std::adjacent_find(Keys.begin(), Keys.end()), Keys.end());
}
