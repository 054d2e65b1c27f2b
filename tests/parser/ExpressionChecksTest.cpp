/*
 * Checks which expressions draw a remark from the expression checks and which stay silent. Two
 * tests call the finders directly on the raw tokens of a tree. Most others add a source module,
 * record expressions at its lines with Rec, let RunPass run the thread and then the per-module
 * pass, and compare Remarks(). SetUp takes modules 0 and 1, so a test's own module is 2, and an
 * expected text reads as kind, module, zero-based line, quoted source line and second message.
 * Structures and references must be in place before RunPass, because the checks look at them
 * during the pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/ExprAnalysisTestSupport.h"

using namespace exprtest;

namespace {

using ExpressionChecks = ExprAnalysisTest;
using RS = TExprReport;
using CT = TExprCommentType;

// Selecting a single check keeps remarks of the others out of the compared list.
TExprSelectedReports Only(RS R) { return TExprSelectedReports({R}); }

}  // namespace

// Left is the index of the opening parenthesis among the raw tokens. In "a - ( b * c ) - d" it is
// 2, since "*" binds tighter than both neighbours. Parentheses that belong to a call, a typecast
// or a math function are needed and do not count.
TEST_F(ExpressionChecks, RedundantParenthesesKeepTheValueWithoutThem) {
  TPascalFunction* F = Func("F");
  TPascalType* Integer = Type("Integer", KT::ktInt32);
  // A call through a procedural variable has parentheses of its own, just like a call of F.
  TPascalVariable* P = Var("P", KT::ktProceduralType);
  struct Case {
    const char* Text;
    std::vector<Txt> Texts;  // used when Text is empty
    int Left;                // -1: not redundant
  } const Cases[] = {
      {"( a + b )", {}, 0},
      {"( a + b ) * c", {}, -1},
      {"a - ( b * c ) - d", {}, 2},
      {"a = ( b - c ) - d", {}, 2},       // a looser operator on the left
      {"a - ( b - c ) - d", {}, -1},      // same level on the left changes the value
      {"a / ( b * c ) / d", {}, -1},
      {"a div ( b div c )", {}, -1},
      {"( a * b ) - c", {}, -1},          // the rule stays conservative here
      {"a + ( b )", {}, 2},
      {"( ( a + b ) )", {}, 0},
      // The outer pair is no doubled pair; only the inner ( a ) is redundant.
      {"x - ( ( a ) - ( b ) )", {}, 3},
      {"Foo ( a + b )", {}, -1},          // an unresolved call
      {"TList < T > ( x )", {}, -1},      // a generic typecast
      {"", {{"F", F}, {"("}, {"("}, {"a"}, {")"}, {")"}}, 2},
      {"", {{"Integer", Integer}, {"("}, {"a"}, {"+"}, {"b"}, {")"}}, -1},
      {"", {{"P", P}, {"("}, {"a"}, {"+"}, {"b"}, {")"}}, -1},
      {"", {{"abs"}, {"("}, {"a"}, {"+"}, {"b"}, {")"}}, -1},
      {"a + b", {}, -1},
      {") a (", {}, -1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(*C.Text ? C.Text : "element case");
    // The rows with elements leave Text empty, because Words cannot bind a text to an element.
    TExpression* E = Tree(*C.Text ? Words(C.Text) : C.Texts);
    std::int32_t L = -1, R = -1;
    EXPECT_EQ(FindRedundantParens(E->RawTokens(), L, R), C.Left >= 0);
    // L starts at -1, so this also holds the finder to leaving no position behind when it reports
    // nothing.
    EXPECT_EQ(L, C.Left);
  }
}

// The tighter operator comes first whatever the source order: "a + b * c" gives "*" and then "+".
// Operators do not mix across parentheses, brackets, call arguments or the two sides of a
// comparison.
TEST_F(ExpressionChecks, MixedOperatorsNameTheTighterOperatorFirst) {
  TPascalFunction* F = Func("F");
  struct Case {
    std::vector<Txt> Texts;
    const char* Op1;  // empty: no remark
    const char* Op2;
  } const Cases[] = {
      {Words("a and b or c"), "and", "or"},
      {Words("a + b * c"), "*", "+"},
      {Words("not a and b"), "not", "and"},
      {Words("a + ( b * c )"), "", ""},
      {Words("- a * b"), "", ""},
      {Words("a * - b"), "", ""},  // a sign, not an additive operator
      {Words("a + b = c * d"), "", ""},
      {Words("x [ a + b ] * c"), "", ""},
      {{{"F", F}, {"("}, {"a"}, {"+"}, {"b"}, {","}, {"c"}, {"*"}, {"d"}, {")"}}, "", ""},
      {{{"F", F}, {"("}, {"-"}, {"a"}, {"*"}, {"b"}, {")"}}, "", ""},
      {{{"F", F}, {"("}, {"a"}, {"+"}, {"b"}, {")"}, {"*"}, {"c"}}, "", ""},
      {Words("a or b ) ) and c"), "and", "or"},  // unbalanced: no crash
  };
  for (const Case& C : Cases) {
    TExpression* E = Tree(C.Texts);
    SCOPED_TRACE(E->RawStringsToString());
    // Both stay uninitialised until the finder succeeds, so they are read under Found alone.
    ET Op1, Op2;
    const bool Found = FindMixedOps(E->RawTokens(), Op1, Op2);
    EXPECT_EQ(Found, *C.Op1 != 0);
    if (Found) {
      EXPECT_EQ(ExprTokenText(Op1), C.Op1);
      EXPECT_EQ(ExprTokenText(Op2), C.Op2);
    }
  }
}

TEST_F(ExpressionChecks, RemarksQuoteTheSourceLine) {
  const TModIndex M = AddModule("U", {"unit U;", "implementation", "begin", "  x := a + b * c;",
                                      "  else", "    y := ( z );"});
  Rec("a + b * c", TExprType::exAssignment, TLoc{M, 3});
  // A line that reads only "else" quotes the next line.
  Rec("( z )", TExprType::exAssignment, TLoc{M, 4});
  RunPass(TExprSelectedReports({RS::rsWARN58, RS::rsREDU19}));
  EXPECT_EQ(Remarks(), (std::vector<std::string>{
                           "5 2:4: y := ( z ); | ",
                           "7 2:3: x := a + b * c; | Mixing \"*\" and \"+\"",
                       }));
}

TEST_F(ExpressionChecks, OnlySelectedChecksRun) {
  const TModIndex M = AddModule("U", {"x := ( a + b * c );"});
  Rec("( a + b * c )", TExprType::exAssignment, TLoc{M, 0});
  RunPass(Only(RS::rsWARN58));
  // The parenthesised group is its own child expression, which mixes.
  EXPECT_EQ(Count(CT::ctMixedOps), 1);
  // The outer pair is redundant, as the first row of the parentheses test shows, but that check
  // was not selected.
  EXPECT_EQ(Count(CT::ctRedundantParens), 0);
}

// Drives ProcessAndAnalyze directly instead of using RunPass, so that the count can be read after
// each expression. It is a running total: the assignment raises it to 1 and both array bounds
// leave it there, while all three still get a result.
TEST_F(ExpressionChecks, ArrayBoundsAreEvaluatedButNotChecked) {
  const TModIndex M = AddModule("U", {"y := ( 1 );", "A: array[( 0 )..( 9 )] of Byte;"});
  Manager->SetSelectedReports(Only(RS::rsREDU19));
  const TCommentsBag Bag = Manager->GetCommentsBag();
  struct Case {
    const char* Text;
    TExprType Typ;
    TExpandedLine Line;
    std::int32_t Remarks;  // redundant parentheses so far
  } const Cases[] = {
      {"( 1 )", TExprType::exAssignment, 0, 1},
      {"( 0 )", TExprType::exArrayLowDeclaration, 1, 1},
      {"( 9 )", TExprType::exArrayHighDeclaration, 1, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    TExpression* E = Tree(Words(C.Text), C.Typ, TLoc{M, C.Line});
    E->ProcessAndAnalyze(1, &Bag, nullptr, nullptr, Manager);
    EXPECT_TRUE(E->HasResult());
    EXPECT_EQ(Count(CT::ctRedundantParens), C.Remarks);
  }
}

// A float literal is enough for a remark, as "x = 1.5" shows with an unresolved x. The comparison
// with a Currency and the one between integers stay silent.
TEST_F(ExpressionChecks, FloatComparisons) {
  TPascalType* Dbl = Type("Double", KT::ktFloat);
  TPascalType* Cur = Type("Currency", KT::ktFloat);
  // The variables share the kind ktFloat. What tells Double from Currency is the type element, so
  // the types are registered here and set on the variables below.
  RunPredefined().PredefinedDouble = Dbl;
  RunPredefined().PredefinedCurrency = Cur;
  TPascalVariable* D = Var("d", KT::ktFloat);
  D->SetPasType(Dbl);
  TPascalVariable* C = Var("c", KT::ktFloat);
  C->SetPasType(Cur);
  TPascalVariable* I = Var("i", KT::ktInt32);
  const TModIndex M = AddModule("U", {"if x = 1.5", "if d <> y", "if y > c", "if i = 2"});
  Rec("x = 1.5", TExprType::exIfCondition, TLoc{M, 0});
  // The operator arrives as two texts, one per chevron, and has to be treated as a single "<>".
  Rec({{"d", D}, {"<"}, {">"}, {"y"}}, TExprType::exIfCondition, TLoc{M, 1});
  Rec({{"y"}, {">"}, {"c", C}}, TExprType::exIfCondition, TLoc{M, 2});
  Rec({{"i", I}, {"="}, {"2"}}, TExprType::exIfCondition, TLoc{M, 3});
  RunPass(Only(RS::rsWARN59));
  // The fixture owns both types and frees them in TearDown. Resetting the slots after the pass
  // keeps them from pointing at freed elements.
  RunPredefined().PredefinedDouble = nullptr;
  RunPredefined().PredefinedCurrency = nullptr;
  EXPECT_EQ(Remarks(), (std::vector<std::string>{"3 2:0: if x = 1.5 | ", "3 2:1: if d <> y | "}));
}

// A condition counts as constant when it evaluates to a Boolean, as "1 < 2" does, or when both
// sides of the comparison are the same, with parentheses ignored. The expression type decides what
// is a condition at all, so "x := True" is passed over.
TEST_F(ExpressionChecks, ConstantConditions) {
  const TModIndex M =
      AddModule("U", {"if True then", "x := True;", "if a = a then", "if (a) = a then", "if a = b then",
                      "while False do", "if 1 < 2 then"});
  Rec("True", TExprType::exIfCondition, TLoc{M, 0});   // a literal condition
  Rec("True", TExprType::exAssignment, TLoc{M, 1});    // a literal value is no condition
  Rec("a = a", TExprType::exIfCondition, TLoc{M, 2});  // X = X
  Rec("( a ) = a", TExprType::exIfCondition, TLoc{M, 3});
  Rec("a = b", TExprType::exIfCondition, TLoc{M, 4});
  Rec("False", TExprType::exWhileCondition, TLoc{M, 5});
  Rec("1 < 2", TExprType::exIfCondition, TLoc{M, 6});  // evaluates to a Boolean
  RunPass(Only(RS::rsWARN60));
  EXPECT_EQ(Remarks(), (std::vector<std::string>{
                           "2 2:0: if True then | ",
                           "2 2:2: if a = a then | ",
                           "2 2:3: if (a) = a then | ",
                           "2 2:5: while False do | ",
                           "2 2:6: if 1 < 2 then | ",
                       }));
}

TEST_F(ExpressionChecks, ConstantConditionsAreNotJudgedInLoops) {
  const TModIndex M = AddModule("U", {"if a = a then", "if b = b then"});
  Globals->AnalysisHooks.LocInAnyLoop = [](TCodeHandler*, TLoc L) { return L.Line == 1; };
  Rec("a = a", TExprType::exIfCondition, TLoc{M, 0});
  Rec("b = b", TExprType::exIfCondition, TLoc{M, 1});
  RunPass(Only(RS::rsWARN60));
  EXPECT_EQ(Remarks(), (std::vector<std::string>{"2 2:0: if a = a then | "}));
}

// An argument draws a remark when it is the last one and its value equals the parameter's default.
// In "P(1, 5)" the 5 does; in "P(5, 6)" the 5 stands first and the 6 differs.
TEST_F(ExpressionChecks, UnneededDefaultArgumentOnlyForTheLastArgument) {
  const TModIndex M = AddModule("U", {"P(1, 5);", "P(5, 6);", "P(1, 2 + 3);", "Q(1);"});
  // procedure P(A: Integer; B: Integer = 5); procedure Q(A: Integer = 1).
  auto MakeSub = [&](const char* Name, std::vector<const char*> Defaults) {
    auto* S = Make<TPascalProcedure>(Name, TLoc{M, 0}, EF::efInterfaced_Scope);
    // One parameter per entry, named A, B and so on. A null entry makes a parameter without a
    // default.
    for (std::size_t K = 0; K < Defaults.size(); ++K) {
      auto* Prm = Make<TPascalParameter>(std::string(1, char('A' + K)), TLoc{M, 0},
                                         EF::efLocal_Scope);
      Prm->SetSubProgOwner(S);
      if (Defaults[K]) {
        Prm->SetIsDefaultParam(true);
        // The default is recorded by the fixture and not through the manager, so the pass does not
        // meet it as an expression of its own.
        Prm->Expressions().push_back(Record(Words(Defaults[K]), TExprType::exDefaultParam));
      }
      S->AddParam(Prm);
    }
    return S;
  };
  TPascalProcedure* P = MakeSub("P", {nullptr, "5"});
  TPascalProcedure* Q = MakeSub("Q", {"1"});
  // Arguments as recorded one by one (value objects).
  Rec({{"1"}}, TExprType::exParam, TLoc{M, 0}, 0, P);
  // ParamIndex counts from 0, so 1 is the last parameter of P.
  Rec({{"5"}}, TExprType::exParam, TLoc{M, 0}, 1, P);
  Rec({{"5"}}, TExprType::exParam, TLoc{M, 1}, 0, P);  // the first argument equals no default
  Rec({{"6"}}, TExprType::exParam, TLoc{M, 1}, 1, P);
  // A call inside an expression: its last argument is computed.
  Rec({{"P", P}, {"("}, {"1"}, {","}, {"2"}, {"+"}, {"3"}, {")"}}, TExprType::exAssignment,
      TLoc{M, 2});
  // The one parameter of Q is first and last at once, so its default is compared.
  Rec({{"1"}}, TExprType::exParam, TLoc{M, 3}, 0, Q);
  RunPass(Only(RS::rsREDU21));
  EXPECT_EQ(Remarks(), (std::vector<std::string>{
                           "6 2:0: P(1, 5); | ",
                           "6 2:2: P(1, 2 + 3); | ",
                           "6 2:3: Q(1); | ",
                       }));
}

// Three nested pairs repeat a condition, and just the second pair draws a remark. In the first, a
// variable of the condition is assigned in between; in the third, the condition calls a function,
// which may answer differently the second time.
TEST_F(ExpressionChecks, ConditionAlreadyTestedByAnEnclosingIf) {
  const TModIndex M = AddModule("U", {"implementation", "if a > b then", "  a := 1;",
                                      "  if a > b then", "if c > d then", "  if c > d then",
                                      "if F(e) then", "  if F(e) then"});
  TPascalVariable* A = Var("a", KT::ktInt32);
  TPascalFunction* F = Func("F");
  TIfStructure* Outer1 = OpenIf(TLoc{M, 1});
  TIfStructure* Inner1 = OpenIf(TLoc{M, 3}, Outer1);
  TIfStructure* Outer2 = OpenIf(TLoc{M, 4});
  auto* Loop = Open<TWhileStructure>(TLoc{M, 5}, Outer2);  // not an if: passed over
  // Its parent is the while structure, so the search has to climb two levels to reach Outer2.
  TIfStructure* Inner2 = OpenIf(TLoc{M, 5}, Loop);
  TIfStructure* Outer3 = OpenIf(TLoc{M, 6});
  TIfStructure* Inner3 = OpenIf(TLoc{M, 7}, Outer3);
  auto Cond = [&](std::vector<Txt> T, TExpandedLine Line, TStructure* S) {
    Rec(T, TExprType::exIfCondition, TLoc{M, Line}, 0, nullptr, S);
  };
  // a is assigned between the two tests of a > b.
  A->Refs()->Add(Ref(TLoc{M, 2}, {TKindType::kfSet}));
  Cond({{"a", A}, {">"}, {"b"}}, 1, Outer1);
  Cond({{"a", A}, {">"}, {"b"}}, 3, Inner1);
  Cond(Words("c > d"), 4, Outer2);
  Cond(Words("c > d"), 5, Inner2);
  Cond({{"F", F}, {"("}, {"e"}, {")"}}, 6, Outer3);
  Cond({{"F", F}, {"("}, {"e"}, {")"}}, 7, Inner3);
  RunPass(Only(RS::rsREDU22));
  EXPECT_EQ(Remarks(),
            (std::vector<std::string>{"4 2:5: if c > d then | Already checked in U(5)"}));
}

// The check reads start and end together. From 0 to Count runs one step too far, and from 1 to
// Count - 1 is marked as well, while from 0 to Count - 1 is the accepted form.
TEST_F(ExpressionChecks, ForLoopEndingInCountIsMarked) {
  const TModIndex M = AddModule("U", {"implementation", "for i := 0 to L.Count do",
                                      "for i := 0 to L.Count - 1 do",
                                      "for i := 1 to L.Count - 1 do"});
  TForStructure* Loops[3];
  const char* Starts[] = {"0", "0", "1"};
  const char* Ends[] = {"L . Count", "L . Count - 1", "L . Count - 1"};
  for (int K = 0; K < 3; ++K) {
    Loops[K] = OpenFor(TLoc{M, K + 1}, TLoc{M, K + 1});
    // Start and end are separate expressions, tied together by the structure they share.
    Rec(Words(Starts[K]), TExprType::exAssignmentForLoop, TLoc{M, K + 1}, 0, nullptr, Loops[K]);
    Rec(Words(Ends[K]), TExprType::exToCondition, TLoc{M, K + 1}, 0, nullptr, Loops[K]);
  }
  RunPass(Only(RS::rsSTWA7));
  EXPECT_TRUE(Loops[0]->LoopVariableBadCondition);
  EXPECT_FALSE(Loops[1]->LoopVariableBadCondition);
  EXPECT_TRUE(Loops[2]->LoopVariableBadCondition);
  // The result is a flag on the structure, and the pass itself adds no remark.
  EXPECT_TRUE(Remarks().empty());
}

TEST_F(ExpressionChecks, ForLoopWithoutInitialisationLocationIsNotMarked) {
  const TModIndex M = AddModule("U", {"implementation", "for i := 0 to L.Count do"});
  // Without an Init location the loop variable gets no initialising reference. The bounds are
  // those of the first loop in the test above, which is marked, so the missing reference alone
  // makes the difference.
  TForStructure* Loop = OpenFor(TLoc{M, 1});
  Rec(Words("0"), TExprType::exAssignmentForLoop, TLoc{M, 1}, 0, nullptr, Loop);
  Rec(Words("L . Count"), TExprType::exToCondition, TLoc{M, 1}, 0, nullptr, Loop);
  RunPass(Only(RS::rsSTWA7));
  EXPECT_FALSE(Loop->LoopVariableBadCondition);
}
