#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "parser/ExprAnalysisTestSupport.h"

using namespace exprtest;

namespace {

using RS = TExprReport;
using CT = TExprCommentType;
using KK = TKindType;

class PossibleResults : public ExprAnalysisTest {
 protected:
  void SetUp() override {
    ExprAnalysisTest::SetUp();
    M = AddModule("U", {"implementation", "procedure P;", "begin", "  I := 5;", "  J := 6;",
                        "  if I = 5 then", "  if I + J = 7 then", "end;", "x := 1;"});
    Sub = Make<TPascalProcedure>("P", TLoc{M, 1}, EF::efInterfaced_Scope);
    AddSub(M, Sub, 2, 7);
    I = Var("I", KT::ktInt32);
    J = Var("J", KT::ktInt32);
  }

  // The values as texts, "?" for the unknown value.
  std::vector<std::string> Texts(const TExprValueArray& Values) const {
    std::vector<std::string> R;
    for (const TExprValue& V : Values)
      R.push_back(V.VType == VT::vtUnknown ? "?" : TextOf(V.VStringKey));
    return R;
  }

  // Code paths of an element: per path its ID and its references.
  void Paths(TAbsElement* E, std::vector<std::unique_ptr<TRefList>> Lists,
             std::uint16_t Flags = UsageFlagSubstitutable) {
    auto L = std::make_shared<TListOfRefLists>();
    for (auto& P : Lists) L->Add(std::move(P));
    Usage[E] = FakeUsage{Flags, L};
  }
  template <typename... P>
  static std::vector<std::unique_ptr<TRefList>> List(P... Ps) {
    std::vector<std::unique_ptr<TRefList>> V;
    (V.push_back(std::move(Ps)), ...);
    return V;
  }

  TExpression* Condition(std::vector<Txt> T, TExpandedLine Line) {
    return Rec(T, TExprType::exIfCondition, TLoc{M, Line})->AsExpression();
  }
  std::uint32_t Assign(const char* Value, TExpandedLine Line,
                         TExprType Typ = TExprType::exAssignment) {
    return Rec(Words(Value), Typ, TLoc{M, Line})->ID();
  }

  TModIndex M = -1;
  TPascalProcedure* Sub = nullptr;
  TPascalVariable* I = nullptr;
  TPascalVariable* J = nullptr;
};

}  // namespace

TEST_F(PossibleResults, OneCodePathGivesOneValue) {
  const std::uint32_t Five = Assign("5", 3);
  TExpression* C = Condition({{"I", I}, {"="}, {"5"}}, 5);
  Paths(I, List(Path(1, {Ref(TLoc{M, 3}, {KK::kfSet}, Five), Ref(TLoc{M, 5}, {KK::kfRead}, C->ID())})));
  EXPECT_EQ(Texts(GetPossibleResults(*C, nullptr, nullptr, {})),
            (std::vector<std::string>{"True"}));
  // The condition is constant: one possible value.
  RunPass(TExprSelectedReports({RS::rsWARN60}));
  EXPECT_EQ(Remarks(), (std::vector<std::string>{"2 2:5: if I = 5 then | "}));
}

TEST_F(PossibleResults, EachCodePathAddsItsValueOnce) {
  const std::uint32_t Five = Assign("5", 3);
  const std::uint32_t Six = Assign("6", 4);
  TExpression* C = Condition({{"I", I}, {"="}, {"5"}}, 5);
  auto Read = Ref(TLoc{M, 5}, {KK::kfRead}, C->ID());
  Paths(I, List(Path(1, {Ref(TLoc{M, 3}, {KK::kfSet}, Five), Read}),
                Path(2, {Ref(TLoc{M, 4}, {KK::kfSet}, Six), Read}),
                Path(3, {Ref(TLoc{M, 3}, {KK::kfSet}, Five), Read})));
  EXPECT_EQ(Texts(GetPossibleResults(*C, nullptr, nullptr, {})),
            (std::vector<std::string>{"True", "False"}));
  RunPass(TExprSelectedReports({RS::rsWARN60}));
  EXPECT_TRUE(Remarks().empty());
}

TEST_F(PossibleResults, ForLoopStartAndEndValues) {
  const std::uint32_t Start = Assign("0", 3, TExprType::exAssignmentForLoop);
  const std::uint32_t End = Assign("9", 3, TExprType::exToCondition);
  TExpression* C = Condition({{"I", I}, {"="}, {"9"}}, 5);
  Paths(I, List(Path(1, {Ref(TLoc{M, 3}, {KK::kfSet, KK::kfForInit1}, Start, End),
                         Ref(TLoc{M, 5}, {KK::kfRead}, C->ID())})));
  // 0 put in (the start), then 9 (the end value).
  EXPECT_EQ(Texts(GetPossibleResults(*C, nullptr, nullptr, {})),
            (std::vector<std::string>{"False", "True"}));
}

TEST_F(PossibleResults, ElementsOfOneCodePathAreSubstitutedTogether) {
  const std::uint32_t Three = Assign("3", 3);
  const std::uint32_t Four = Assign("4", 4);
  const std::uint32_t Five = Assign("5", 4);
  TExpression* C = Condition({{"I", I}, {"+"}, {"J", J}, {"="}, {"7"}}, 6);
  Paths(I, List(Path(1, {Ref(TLoc{M, 3}, {KK::kfSet}, Three), Ref(TLoc{M, 6}, {KK::kfRead}, C->ID())})));
  Paths(J, List(Path(1, {Ref(TLoc{M, 4}, {KK::kfSet}, Four), Ref(TLoc{M, 6}, {KK::kfRead}, C->ID())}),
                Path(2, {Ref(TLoc{M, 4}, {KK::kfSet}, Five), Ref(TLoc{M, 6}, {KK::kfRead}, C->ID())})));
  // Path 1: 3 + 4 = 7; then J's other path: 3 + 5 = 7.
  EXPECT_EQ(Texts(GetPossibleResults(*C, nullptr, nullptr, {})),
            (std::vector<std::string>{"True", "False"}));
}

TEST_F(PossibleResults, NothingToSubstitute) {
  const std::uint32_t Five = Assign("5", 3);
  TExpression* Outside = Condition({{"I", I}, {"="}, {"5"}}, 8);  // not in a subprogram's code
  TExpression* C = Condition({{"I", I}, {"="}, {"5"}}, 5);
  auto Lists = List(Path(1, {Ref(TLoc{M, 3}, {KK::kfSet}, Five), Ref(TLoc{M, 5}, {KK::kfRead}, C->ID())}));
  Paths(I, std::move(Lists), /*Flags without the substitution flag*/ 1);
  EXPECT_TRUE(GetPossibleResults(*Outside, nullptr, nullptr, {}).empty());
  EXPECT_TRUE(GetPossibleResults(*C, nullptr, nullptr, {}).empty());
  // A written value that was not recorded, or a write in an except block,
  // leaves the variable unknown.
  Paths(I, List(Path(1, {Ref(TLoc{M, 3}, {KK::kfSet}), Ref(TLoc{M, 5}, {KK::kfRead}, C->ID())}),
                Path(2, {Ref(TLoc{M, 3}, {KK::kfSet, KK::kfInExcept}, Five),
                         Ref(TLoc{M, 5}, {KK::kfRead}, C->ID())})));
  EXPECT_EQ(Texts(GetPossibleResults(*C, nullptr, nullptr, {})), (std::vector<std::string>{"?"}));
}

TEST_F(PossibleResults, SharedListsAreNeverMarked) {
  const std::uint32_t Five = Assign("5", 3);
  const std::uint32_t Six = Assign("6", 4);
  TExpression* C = Condition({{"I", I}, {"="}, {"5"}}, 5);
  auto Read = Ref(TLoc{M, 5}, {KK::kfRead}, C->ID());
  Paths(I, List(Path(1, {Ref(TLoc{M, 3}, {KK::kfSet}, Five), Read}),
                Path(2, {Ref(TLoc{M, 4}, {KK::kfSet}, Six), Read})));
  Usage[I].Lists->SetCached(true);
  // Eight searches at once on the same shared lists all find both values.
  std::vector<std::vector<std::string>> Found(8);
  {
    std::vector<std::jthread> Pool;
    for (auto& F : Found)
      Pool.emplace_back([&, Out = &F] { *Out = Texts(GetPossibleResults(*C, nullptr, nullptr, {})); });
  }
  for (const auto& F : Found) EXPECT_EQ(F, (std::vector<std::string>{"True", "False"}));
  for (std::int32_t K = 0; K < Usage[I].Lists->Count(); ++K)
    EXPECT_FALSE(Usage[I].Lists->Items(K)->Handled());
}

TEST_F(PossibleResults, LimitsSelectTheChildren) {
  const std::uint32_t Five = Assign("5", 3);
  // ( I = 5 ) or x: the child covers positions 1 to 3 of the root.
  TExpression* C = Condition({{"("}, {"I", I}, {"="}, {"5"}, {")"}, {"or"}, {"x"}}, 5);
  Paths(I, List(Path(1, {Ref(TLoc{M, 3}, {KK::kfSet}, Five), Ref(TLoc{M, 5}, {KK::kfRead}, C->ID())})));
  ASSERT_TRUE(C->BuildChildren());
  ASSERT_EQ(C->NumChildren(), 1);
  // The root's own value stays unknown (x); a child nested with the limit
  // adds nothing new but is collected, one outside it is not.
  EXPECT_EQ(Texts(GetPossibleResults(*C, nullptr, nullptr, {TFirstLast{1, 3}})),
            (std::vector<std::string>{"True", "?"}));
  EXPECT_EQ(Texts(GetPossibleResults(*C, nullptr, nullptr, {TFirstLast{5, 6}})),
            (std::vector<std::string>{"?"}));
}

// --- Repeated sub-expressions -------------------------------------------------------------

namespace {

class CommonSubExpressions : public PossibleResults {
 protected:
  void SetUp() override {
    PossibleResults::SetUp();
    Other = Make<TPascalProcedure>("Q", TLoc{M2(), 1}, EF::efInterfaced_Scope);
  }
  TModIndex M2() {
    if (Second < 0) {
      Second = AddModule("V", {"implementation", "procedure Q;", "begin", "  if (a + b) > c then",
                               "  if (a + b) < d then", "  x := a * b;", "  y := a * b;",
                               "  z := a * b;", "end;"});
      AddSub(Second, Make<TPascalProcedure>("Q", TLoc{Second, 1}, EF::efInterfaced_Scope), 2, 8);
    }
    return Second;
  }
  void Pass(bool WithRedu20 = true) {
    Captions.clear();
    Globals->UpdateCaptionProc = [this](std::string_view H, std::string_view) {
      Captions.emplace_back(H);
    };
    RunPass(WithRedu20 ? TExprSelectedReports({RS::rsREDU20})
                       : TExprSelectedReports({RS::rsREDU19}));
  }
  TModIndex Second = -1;
  TPascalProcedure* Other = nullptr;
  std::vector<std::string> Captions;
};

}  // namespace

TEST_F(CommonSubExpressions, ARepeatedPartOfTwoConditions) {
  const TModIndex V = M2();
  Rec("( a + b ) > c", TExprType::exIfCondition, TLoc{V, 3});
  Rec("( a + b ) < d", TExprType::exIfCondition, TLoc{V, 4});
  Pass();
  // Only the parenthesised part is a candidate: a root is one only as an
  // assigned value.
  EXPECT_EQ(Remarks(), (std::vector<std::string>{"1 3:4: \"a+b\" | See V(4)"}));
  EXPECT_NE(std::find(Captions.begin(), Captions.end(), "Analyzing expressions"), Captions.end());
}

TEST_F(CommonSubExpressions, ThreeOccurrencesGiveTwoRemarks) {
  const TModIndex V = M2();
  for (TExpandedLine L : {5, 6, 7}) Rec("a * b", TExprType::exAssignment, TLoc{V, L});
  Pass();
  EXPECT_EQ(Remarks(), (std::vector<std::string>{"1 3:6: \"a*b\" | See V(6)",
                                                 "1 3:7: \"a*b\" | See V(7)"}));
}

TEST_F(CommonSubExpressions, NotAcrossSubprogramsNorAfterAnAssignment) {
  const TModIndex V = M2();
  TPascalVariable* A = Var("a", KT::ktInt32);
  // Q's expression, then one of P: Q's next expressions form a group of
  // their own.
  Rec("a * b", TExprType::exAssignment, TLoc{V, 5});
  Rec("a * b", TExprType::exAssignment, TLoc{M, 3});
  // a is assigned between these two.
  Rec({{"a", A}, {"*"}, {"b"}}, TExprType::exAssignment, TLoc{V, 6});
  A->Refs()->Add(Ref(TLoc{V, 7}, {KK::kfSet}));
  Rec({{"a", A}, {"*"}, {"b"}}, TExprType::exAssignment, TLoc{V, 8});
  Pass();
  EXPECT_TRUE(Remarks().empty());
}

TEST_F(CommonSubExpressions, ATextThatCallsARoutineWhereResolvedIsNoCandidateWhereNot) {
  const TModIndex V = M2();
  TPascalFunction* Next = Func("Next");
  // The middle one found its routine; the other two, the same text, did
  // not.
  Rec({{"a"}, {"."}, {"Next"}, {"+"}, {"b"}}, TExprType::exAssignment, TLoc{V, 5});
  Rec({{"a"}, {"."}, {"Next", Next}, {"+"}, {"b"}}, TExprType::exAssignment, TLoc{V, 6});
  Rec({{"a"}, {"."}, {"Next"}, {"+"}, {"b"}}, TExprType::exAssignment, TLoc{V, 7});
  Pass();
  EXPECT_TRUE(Remarks().empty());
}

TEST_F(CommonSubExpressions, OnlyWhenSelected) {
  const TModIndex V = M2();
  for (TExpandedLine L : {5, 6}) Rec("a * b", TExprType::exAssignment, TLoc{V, L});
  Pass(/*WithRedu20=*/false);
  EXPECT_EQ(Count(CT::ctCommonSubExpr), 0);
  EXPECT_EQ(std::find(Captions.begin(), Captions.end(), "Analyzing expressions"), Captions.end());
}

TEST_F(CommonSubExpressions, NeverCandidates) {
  TPascalVariable* Ptr = Var("p", KT::ktPointer);
  TPascalFunction* Copy = Func("Copy");
  Copy->SetPreDefined(true);
  struct Case {
    std::vector<Txt> Texts;
    TExprType Typ;
    bool Candidate;
  } const Cases[] = {
      {Words("a * b"), TExprType::exAssignment, true},
      {Words("a * b"), TExprType::exParam, false},
      {Words("a * b"), TExprType::exWhileCondition, false},
      {Words("a b"), TExprType::exAssignment, false},  // fewer than three tokens
      {{{"p", Ptr}, {"."}, {"x"}, {"^"}}, TExprType::exAssignment, false},
      {Words("@ a . b"), TExprType::exAssignment, false},
      {Words("a . b . c"), TExprType::exAssignment, false},  // a plain dotted name
      {Words("- a . b"), TExprType::exAssignment, false},
      {{{"Assigned", Assigned}, {"("}, {"a"}, {")"}}, TExprType::exAssignment, false},
      {{{"Ord", Ord}, {"("}, {"a"}, {")"}}, TExprType::exAssignment, false},
      {{{"SizeOf", SizeOf}, {"("}, {"a"}, {")"}}, TExprType::exAssignment, false},
      {{{"Integer", Type("Integer", KT::ktInt32)}, {"("}, {"a"}, {")"}},
       TExprType::exAssignment, false},
      // The arguments of a call are no one value; a call with them is, of
      // a pure intrinsic. A routine may change things or give another
      // value each time.
      {Words("a , b"), TExprType::exAssignment, false},
      {Words("2009 , 10 , 18"), TExprType::exAssignment, false},
      {{{"Copy", Copy}, {"("}, {"s"}, {","}, {"a"}, {","}, {"b"}, {")"}},
       TExprType::exAssignment, true},
      {{{"F", Func("F")}, {"("}, {"a"}, {","}, {"b"}, {")"}}, TExprType::exAssignment, false},
      {{{"x"}, {"+"}, {"F", Func("F")}, {"("}, {"a"}, {")"}}, TExprType::exAssignment, false},
      // Names the run did not resolve: given arguments or type arguments
      // they may be calls; compared, they are not.
      {Words("x + G ( a )"), TExprType::exAssignment, false},
      {Words("x + L . Resolve < T >"), TExprType::exAssignment, false},
      {Words("( a < b ) and ( c > d )"), TExprType::exAssignment, true},
      {Words("x in [ a , b ]"), TExprType::exAssignment, true},
  };
  for (const Case& C : Cases) {
    TExpression* E = Tree(C.Texts, C.Typ);
    SCOPED_TRACE(E->RawStringsToString());
    EXPECT_EQ(IsPossibleCse(*E), C.Candidate);
  }
  // An argument child is no candidate either.
  TExpression* E = Tree(Words("a + b"));
  E->SetIsParam(true);
  EXPECT_FALSE(IsPossibleCse(*E));
}
