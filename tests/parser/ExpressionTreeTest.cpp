/*
 * Feeds short lists of texts, some with a linked element, through the raw token pass and checks
 * the expression trees that come out. A test starts from a root, made by Tree or by a create
 * function, whose raw arrays hold one token, string key and object per position. BuildChildren
 * then turns arguments, indexes and groups into child expressions over position ranges, and
 * Evaluate or ProduceResult reduces the processed arrays to a value. Several tests depend on that
 * order: a nested check answers differently before the children exist, and an ID has to be set
 * before they are built.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/core/Arena.h"
#include "engine/symbols/SymbolRun.h"
#include "parser/ExprTestSupport.h"

using namespace exprtest;

namespace {

using ExpressionTree = ExprTest;

// Keys are only numbers in the run's string table, so a comparison with literal texts has to look
// each one up first. Order and duplicates are kept, which lets the result be compared position by
// position with a token array.
std::vector<std::string> TextsOf(const TExpression& E, std::span<const std::int32_t> Keys) {
  std::vector<std::string> R;
  for (std::int32_t K : Keys) R.push_back(RunStringTableCS()->GetString(K));
  (void)E;
  return R;
}

// Made in an arena or on the heap, a root, its children and a clone read
// the same positions, and each child those of its range of its parent.
class ExpressionArrays : public ExpressionTree {
 protected:
  // Compares contents, never addresses, so it holds between an arena expression and a heap one.
  // Keys can be compared directly because both sides were made from the same run's string table.
  // It uses EXPECT throughout, so one call reports every array that differs.
  static void ExpectSameArrays(const TExpression& A, const TExpression& B) {
    EXPECT_EQ(A.RawTokens(), B.RawTokens());
    EXPECT_EQ(A.RawStringsKey(), B.RawStringsKey());
    EXPECT_EQ(A.RawObjects(), B.RawObjects());
    EXPECT_EQ(A.ProcessedTokens(), B.ProcessedTokens());
    EXPECT_EQ(A.ProcessedStringsKey(), B.ProcessedStringsKey());
    EXPECT_EQ(A.RawStringsToString(), B.RawStringsToString());
  }
  // Each child of E covers positions FirstParentIndex to LastParentIndex
  // of E, in E's memory; the same below it.
  static void ExpectChildrenAreRanges(const TExpression& E, std::size_t& Count) {
    for (const auto& C : E.Children()) {
      // A child that is a plain value, such as a literal argument, gives null here. It has no
      // arrays to compare, so it is neither counted nor descended into.
      const TExpression* X = C->AsExpression();
      if (X == nullptr) continue;
      // The counter is passed by reference through the recursion, so it ends as the number of
      // expression children at all depths, not just those directly below the first E.
      ++Count;
      EXPECT_EQ(X->Arena(), E.Arena());
      const auto F = static_cast<std::size_t>(X->FirstParentIndex());
      const auto L = static_cast<std::size_t>(X->LastParentIndex());
      // ASSERT is needed here, as the loop below indexes the parent's arrays up to L. It leaves
      // only the current call; the callers above it carry on with their own next child.
      ASSERT_LT(L, E.RawTokens().size());
      // Both ends of the range are inclusive, hence the + 1: a child covering positions 4 to 9 of
      // its parent has six tokens.
      ASSERT_EQ(X->RawTokens().size(), L - F + 1);
      for (std::size_t I = 0; I <= L - F; ++I) {
        EXPECT_EQ(X->RawTokens()[I], E.RawTokens()[F + I]);
        EXPECT_EQ(X->RawStringsKey()[I], E.RawStringsKey()[F + I]);
        EXPECT_EQ(X->RawObjects()[I], E.RawObjects()[F + I]);
      }
      ExpectChildrenAreRanges(*X, Count);
    }
  }
};

TEST_F(ExpressionArrays, ReadTheSameInAnArenaAndOnTheHeap) {
  TPascalVariable* A = Var("A", KT::ktInt32);
  // The second source writes <= as two texts, so its arrays come out shorter than its text list.
  // Elements, a string literal, brackets and groups are all present, so each array has something
  // to differ in.
  const std::vector<std::vector<Txt>> Sources = {
      Words("1 + 2 * ( 3 - 4 )"),
      {{"f"}, {"("}, {"A", A}, {","}, {"'x'"}, {")"}, {"<"}, {"="}, {"A", A}},
      Words("x in [ 1 , 2 ] and ( y > 0 ) or ( z [ 3 ] < > 4 )"),
  };
  // Declared outside the loop, so it outlives each root made in it. Reusing it also places the
  // later sources' arrays in an arena that has already been used.
  TThreadArenas Arenas(4096);
  for (const auto& Src : Sources) {
    TStringList SL;
    for (const Txt& T : Src) SL.AddObject(T.S, T.E);
    TExprTextEnds Ends;
    // There is one entry more than there are texts: the nine texts of the second source give ten
    // entries, whose second numbers run from 0 to 18.
    for (std::size_t I = 0; I <= Src.size(); ++I)
      Ends.push_back({5, static_cast<std::int32_t>(2 * I)});
    // The two roots are created from identical arguments except for the arena pointer, so any
    // difference found below comes from where the memory lives.
    auto OnHeap = TExpression::CreateRoot(SL, TLoc{5, 1}, true, TExprType::exAssignment, Ends);
    auto InArena =
        TExpression::CreateRoot(SL, TLoc{5, 1}, true, TExprType::exAssignment, Ends, &Arenas);
    SCOPED_TRACE(OnHeap->RawStringsToString());
    EXPECT_EQ(OnHeap->Arena(), nullptr);
    EXPECT_EQ(InArena->Arena(), &Arenas);
    // Compared before the children are built, so a mismatch here points at the token pass and not
    // at BuildChildren.
    ExpectSameArrays(*OnHeap, *InArena);
    ASSERT_TRUE(OnHeap->BuildChildren());
    ASSERT_TRUE(InArena->BuildChildren());
    ASSERT_EQ(OnHeap->NumChildren(), InArena->NumChildren());
    // Without this the range checks could pass by having nothing to loop over.
    EXPECT_GT(InArena->NumChildren(), 0);
    std::size_t HeapChildren = 0, ArenaChildren = 0;
    ExpectChildrenAreRanges(*OnHeap, HeapChildren);
    ExpectChildrenAreRanges(*InArena, ArenaChildren);
    // NumChildren compared only the first level; equal totals extend that to the expressions
    // further down.
    EXPECT_EQ(HeapChildren, ArenaChildren);
    // A clone of the arena's root is on the heap, with copies of its
    // arrays that outlive the root.
    auto Clone = TExpression::CreateClone(*InArena, false);
    EXPECT_EQ(Clone->Arena(), nullptr);
    ExpectSameArrays(*Clone, *InArena);
    // The root goes first and the comparison follows, so a clone that still used the root's arrays
    // would be caught. The heap root now serves as the reference, since the arena root is gone.
    InArena.reset();
    ExpectSameArrays(*Clone, *OnHeap);
  }
}

}  // namespace

// Checks the raw pass on texts where a two-character operator arrives as two pieces: "a < = b" is
// four texts but three tokens, the middle one with the joined text "<=". Brackets join only when
// nothing stands between them, so "[ ]" is one empty-set token while "[ 1 , 2 ]" keeps both
// brackets and its comma. Integer constants are stored in decimal, so $FF has the text 255.
TEST_F(ExpressionTree, RawTokenPassClassifiesAndJoins) {
  struct Case {
    const char* Source;
    TExprTokenArray Tokens;
    std::vector<std::string> Texts;
  } const Cases[] = {
      {"a < = b", {ET::etSymbol, ET::etLessOrEqual, ET::etSymbol}, {"a", "<=", "b"}},
      {"a < > b", {ET::etSymbol, ET::etNotEqual, ET::etSymbol}, {"a", "<>", "b"}},
      {"a > = b", {ET::etSymbol, ET::etGreaterOrEqual, ET::etSymbol}, {"a", ">=", "b"}},
      {"a > b", {ET::etSymbol, ET::etGreater, ET::etSymbol}, {"a", ">", "b"}},
      {"[ ]", {ET::etEmptySet}, {"[]"}},
      {"x in [ 1 , 2 ]",
       {ET::etSymbol, ET::etIn, ET::etLeftBracket, ET::etConstInteger, ET::etComma,
        ET::etConstInteger, ET::etRightBracket},
       {"x", "in", "[", "1", ",", "2", "]"}},
      {"$FF + 1", {ET::etConstInteger, ET::etPlus, ET::etConstInteger}, {"255", "+", "1"}},
      {"( x )", {ET::etLeftParen, ET::etSymbol, ET::etRightParen}, {"(", "x", ")"}},
      {"string ( x )", {ET::etType, ET::etLeftParen, ET::etSymbol, ET::etRightParen},
       {"string", "(", "x", ")"}},
      {") (", {ET::etRightParen, ET::etLeftParen}, {")", "("}},  // unbalanced: no crash
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Source);
    TExpression* E = Tree(Words(C.Source));
    EXPECT_EQ(E->RawTokens(), C.Tokens);
    // Checked as well as the tokens, because a joined operator could have the right token and
    // still carry only the text of its first half.
    EXPECT_EQ(TextsOf(*E, E->RawStringsKey()), C.Texts);
    // The processed arrays start as copies.
    EXPECT_EQ(E->ProcessedTokens(), E->RawTokens());
    EXPECT_EQ(E->ProcessedStringsKey(), E->RawStringsKey());
    // Objects are addressed by the same position as tokens, so joining two texts has to leave one
    // entry here too.
    EXPECT_EQ(E->RawObjects().size(), E->RawTokens().size());
  }
  EXPECT_TRUE(Tree(Words("a < b"))->HasRawComparison());
  EXPECT_TRUE(Tree(Words("x in [ 1 ]"))->HasRawBrackets());
}

// Puts the literal '=' right after <, where joining by text alone would make <=. Six texts must
// therefore give six tokens. Only the outer quotes are removed, so the quote inside 'it's' stays
// and '' becomes an empty text that still holds its position.
TEST_F(ExpressionTree, StringLiteralsStayText) {
  // The inner text only, no element, and never joined with an operator.
  TPascalVariable* V = Var("x", KT::ktUnicodeString);
  TExpression* E = Tree({{"x", V}, {"<"}, {"'='"}, {"'it's'"}, {"''"}, {"'A'"}});
  EXPECT_EQ(E->RawTokens(), (TExprTokenArray{ET::etVar, ET::etLess, ET::etConstString,
                                              ET::etConstString, ET::etConstString,
                                              ET::etConstString}));
  EXPECT_EQ(TextsOf(*E, E->RawStringsKey()),
            (std::vector<std::string>{"x", "<", "=", "it's", "", "A"}));
  EXPECT_EQ(E->RawObjects()[2], nullptr);
  // The flag comes from x, which has a variable linked to it and so reads as etVar. An unlinked
  // name would be etSymbol.
  EXPECT_TRUE(E->HasRawVariable());
}

// A parenthesis that follows a function's name gets its own token, different from a grouping one,
// and the closing parenthesis has to get the matching kind.
TEST_F(ExpressionTree, CallsGetCallParentheses) {
  TPascalFunction* F = Func("f");
  TExpression* Call = Tree({{"f", F}, {"("}, {"x"}, {")"}});
  EXPECT_EQ(Call->RawTokens(), (TExprTokenArray{ET::etSubCall, ET::etLeftSubParen, ET::etSymbol,
                                                 ET::etRightSubParen}));
  EXPECT_TRUE(Call->HasRawSubParens());
  EXPECT_TRUE(Call->HasRawAnySubCall());
  // The source does contain "(" and ")", but as call parentheses they must not raise the flag for
  // grouping ones.
  EXPECT_FALSE(Call->HasRawParens());
  EXPECT_TRUE(Call->HasRawSymbol());

  // Ord has a token of its own in place of etSubCall, and its parentheses are call parentheses all
  // the same.
  TExpression* Handled = Tree({{"Ord", Ord}, {"("}, {"'A'"}, {")"}});
  EXPECT_EQ(Handled->RawTokens()[0], ET::et_Ord);
  EXPECT_EQ(Handled->RawTokens()[1], ET::etLeftSubParen);
  EXPECT_TRUE(Handled->HasRawHandledFunc());

  // ( f ( ( x ) ) ): the inner group stays a group inside the call.
  TExpression* Mixed = Tree({{"("}, {"f", F}, {"("}, {"("}, {"x"}, {")"}, {")"}, {")"}});
  // The kinds close in the reverse of the order they opened: position 5 closes the group opened at
  // 3, position 6 the call opened at 2, and position 7 the outer group opened at 0. Closing by
  // count alone could give position 5 the call's token.
  EXPECT_EQ(Mixed->RawTokens(),
            (TExprTokenArray{ET::etLeftParen, ET::etSubCall, ET::etLeftSubParen, ET::etLeftParen,
                             ET::etSymbol, ET::etRightParen, ET::etRightSubParen,
                             ET::etRightParen}));
}

// Arguments are split at the commas of their own call only; the comma inside g(b, c) belongs to g.
// Single names get no child, while literals become value children and longer arguments become
// expressions.
TEST_F(ExpressionTree, ArgumentsBecomeChildren) {
  // f(a, g(b, c), d)
  TPascalFunction* F = Func("f");
  TPascalFunction* G = Func("g");
  TExpression* E = Tree({{"f", F}, {"("}, {"a"}, {","}, {"g", G}, {"("}, {"b"}, {","}, {"c"},
                         {")"}, {","}, {"d"}, {")"}},
                        TExprType::exAssignment);
  EXPECT_TRUE(E->BuildChildren());
  ASSERT_EQ(E->NumChildren(), 1);  // only g(b, c) is more than one position
  const TExpression* Second = E->Child(0)->AsExpression();
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(Second->Typ(), TExprType::exParam);
  // The parameter index counts arguments, not children. The argument a has index 0 although it
  // produced no child, so Child(0) is parameter 1.
  EXPECT_EQ(Second->ParamIndex(), 1);
  EXPECT_FALSE(Second->HighestParam());
  EXPECT_EQ(Second->ObjBefore(), F);
  // Positions count from f at 0: g stands at 4 and its closing parenthesis at 9. The range takes
  // in the whole call but not the commas around it.
  EXPECT_EQ(Second->FirstParentIndex(), 4);
  EXPECT_EQ(Second->LastParentIndex(), 9);
  EXPECT_EQ(Second->Parent(), E);
  EXPECT_EQ(Second->NumChildren(), 0);  // b and c are single names: no value object

  // With literal arguments every argument is a child.
  TExpression* L = Tree({{"f", F}, {"("}, {"1"}, {","}, {"g", G}, {"("}, {"2"}, {","}, {"'x'"},
                         {")"}, {","}, {"True"}, {")"}});
  // Set before the children are built, since the loop below expects each of them to carry the 7.
  L->SetID(7);
  ASSERT_TRUE(L->BuildChildren());
  ASSERT_EQ(L->NumChildren(), 3);
  for (int I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(L->Child(I)->Typ(), TExprType::exParam);
    EXPECT_EQ(L->Child(I)->ParamIndex(), I);
    // Only the last argument, at index 2, is marked as the highest.
    EXPECT_EQ(L->Child(I)->HighestParam(), I == 2);
    EXPECT_EQ(L->Child(I)->ObjBefore(), F);
    EXPECT_EQ(L->Child(I)->ID(), 7u);
  }
  // The literals' types are already known here, before anything has been evaluated.
  EXPECT_EQ(L->Child(0)->ValueType(), VT::vtInt64);
  EXPECT_EQ(L->Child(2)->ValueType(), VT::vtBoolean);
  const TExpression* GCall = L->Child(1)->AsExpression();
  ASSERT_NE(GCall, nullptr);
  // BuildChildren was called on the root alone, so it must have built this level as well.
  ASSERT_EQ(GCall->NumChildren(), 2);
  EXPECT_EQ(GCall->Child(0)->ObjBefore(), G);
  EXPECT_EQ(GCall->Child(1)->ValueType(), VT::vtString);
  EXPECT_TRUE(GCall->Child(1)->HighestParam());
  // A grandchild's position in the root: its parent's start is added.
  EXPECT_EQ(GCall->Child(1)->GetTopParentIndex(3), 3 + GCall->FirstParentIndex());
  // What is added is the start of the object's parent, not its own. GCall starts at 4, so its
  // child turns 3 into 7, while GCall itself sits directly under the root and keeps 3.
  EXPECT_EQ(GCall->GetTopParentIndex(3), 3);  // the root has no parent
}

// The quotes are gone from the stored text once the raw pass is done, so '5' is kept as 5. Only
// the token still tells it from a number, and a child made from the text alone would get the wrong
// type.
TEST_F(ExpressionTree, StringArgumentStaysAString) {
  // '5' and 'True' are strings, not the number 5 or the Boolean True.
  TPascalFunction* F = Func("f");
  TExpression* E = Tree({{"f", F}, {"("}, {"'5'"}, {","}, {"'True'"}, {")"}});
  ASSERT_TRUE(E->BuildChildren());
  ASSERT_EQ(E->NumChildren(), 2);
  for (int I = 0; I < 2; ++I) {
    EXPECT_EQ(E->Child(I)->ValueType(), VT::vtString);
    EXPECT_EQ(E->Child(I)->ValueAsToken(), ET::etConstString);
  }
  EXPECT_EQ(TextOf(E->Child(0)->ValueAsStringKey()), "5");
}

// The index i + 1 stands at positions 2 to 4 and the group 2 - x at 8 to 10. The children cover
// what is inside the brackets and parentheses, not the marks themselves.
TEST_F(ExpressionTree, GroupsAndIndexesBecomeChildren) {
  TPascalVariable* A = Var("A", KT::ktArrayStat);
  TExpression* E = Tree({{"A", A}, {"["}, {"i"}, {"+"}, {"1"}, {"]"}, {"*"}, {"("}, {"2"}, {"-"},
                         {"x"}, {")"}},
                        TExprType::exIfCondition);
  ASSERT_TRUE(E->BuildChildren());
  ASSERT_EQ(E->NumChildren(), 2);
  EXPECT_EQ(E->Child(0)->Typ(), TExprType::exIndex);
  EXPECT_EQ(E->Child(1)->Typ(), TExprType::exIfCondition);  // a group keeps the parent's purpose
  // -1 means the child is not an argument of a call.
  EXPECT_EQ(E->Child(1)->ParamIndex(), -1);
  EXPECT_EQ(E->Child(1)->AsExpression()->RawStringsToString(), "2-x");

  // Two raw tokens: no children.
  TExpression* Two = Tree(Words("- x"));
  // Having nothing to build counts as success, so a true result does not mean that there are
  // children.
  EXPECT_TRUE(Two->BuildChildren());
  EXPECT_FALSE(Two->HasChildren());
}

// Nesting is tried at one depth that must still evaluate and at others where giving up is the
// right answer. Past the depth followed, the tokens must still pair up, because the matching
// functions rely on that.
TEST_F(ExpressionTree, DeepNestingStaysBounded) {
  // Gives Depth opening texts, three for the sum and Depth closing ones, so 200 makes 403 texts.
  const auto Nested = [](int Depth) {
    std::vector<Txt> Texts;
    for (int I = 0; I < Depth; ++I) Texts.push_back({"("});
    for (const char* S : {"1", "+", "2"}) Texts.push_back({S});
    for (int I = 0; I < Depth; ++I) Texts.push_back({")"});
    return Texts;
  };
  // 200 nested groups around 1 + 2: one child per group, and the value.
  TExpression* E = Tree(Nested(200));
  EXPECT_EQ(Evaluate(E).VInt64, 3);
  EXPECT_EQ(E->FinalValue().VType, VT::vtInt64);
  // 1000: no stack of any pass overflows; the parentheses stay balanced
  // (those beyond the depth followed are grouping parentheses) and the
  // expression gets no value.
  TExpression* Deep = Tree(Nested(1000));
  // The count shows that no parenthesis was dropped: 2003 tokens for 2003 texts.
  ASSERT_EQ(Deep->NumRawTokens(), 2 * 1000 + 3);
  EXPECT_EQ(Deep->RawTokens().front(), ET::etLeftParen);
  EXPECT_EQ(Deep->RawTokens().back(), ET::etRightParen);
  std::int32_t Q = -1;
  // The search starts at 1, just inside the first parenthesis, so the match it finds is the
  // partner of position 0. That has to be the last position, 2002.
  ASSERT_TRUE(FindMatchingRightParen(Deep->RawTokens(), 1, Q));
  EXPECT_EQ(Q, Deep->NumRawTokens() - 1);
  // An expression nested too deeply ends with the unknown type, not with a partial or wrong
  // number.
  EXPECT_EQ(Evaluate(Deep).VType, VT::vtUnknown);

  // Calls nested beyond the depth the pass follows are read as groups,
  // still balanced.
  std::vector<Txt> Calls;
  TPascalFunction* F = Func("f");
  for (int I = 0; I < 300; ++I) {
    Calls.push_back({"f", F});
    Calls.push_back({"("});
  }
  Calls.push_back({"x"});
  for (int I = 0; I < 300; ++I) Calls.push_back({")"});
  TExpression* C = Tree(Calls);
  // The outermost pair keeps its call tokens even though the deep ones turn into groups. There are
  // 300 * 2 + 1 + 300 = 901 tokens, and the search from 2, just inside the first call, must end at
  // 900.
  ASSERT_TRUE(FindMatchingRightSubParen(C->RawTokens(), 2, Q));
  EXPECT_EQ(Q, static_cast<std::int32_t>(C->RawTokens().size()) - 1);
  // No particular result is expected here; the point is that evaluating calls this deep comes back
  // at all.
  EXPECT_NO_FATAL_FAILURE(Evaluate(C));
}

// An empty S2 means there is a single text. The stored text is the normalized form, so TRUE
// becomes True, $10 becomes 16 and 1e3 becomes 1000. A minus joins a number but not a name, and a
// plus joins neither, in which case null is returned.
TEST_F(ExpressionTree, SimpleExpressionsFromOneOrTwoTexts) {
  struct Case {
    std::string_view S1, S2;
    bool Made;
    VT Type;
    std::string Text;
  } const Cases[] = {
      {"-", "5", true, VT::vtInt64, "-5"},
      {"-", "2.5", true, VT::vtFloat, "-2.5"},
      {"-", "x", false, VT::vtUnknown, ""},
      {"[", "]", true, VT::vtEmptySet, "[]"},
      {"+", "5", false, VT::vtUnknown, ""},
      {"TRUE", "", true, VT::vtBoolean, "True"},
      {"false", "", true, VT::vtBoolean, "False"},
      {"42", "", true, VT::vtInt64, "42"},
      {"$10", "", true, VT::vtInt64, "16"},
      {"1e3", "", true, VT::vtFloat, "1000"},
      {"NIL", "", true, VT::vtNil, "nil"},
      {"'abc'", "", true, VT::vtString, "abc"},
      {"'", "", true, VT::vtString, ""},  // a lone quote: the empty string
      {"[]", "", true, VT::vtEmptySet, "[]"},
      {"x", "", false, VT::vtUnknown, ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.S1) + " " + std::string(C.S2));
    auto E = TExpression::TryCreateSimpleExpression(C.S1, C.S2, TLoc{5, 1}, true,
                                                    TExprType::exAssignment);
    // The null check has to agree with the table before anything is read from E; the entries that
    // make no object then leave through the continue.
    ASSERT_EQ(E != nullptr, C.Made);
    if (!E) continue;
    EXPECT_EQ(E->ValueType(), C.Type);
    EXPECT_EQ(TextOf(E->ValueAsStringKey()), C.Text);
    EXPECT_TRUE(E->HasResult());
    EXPECT_EQ(E->IsFinished(), C.Type != VT::vtBoolean);  // a Boolean is left unfinished
    EXPECT_FALSE(E->IsExpression());
    EXPECT_EQ(E->FirstParentIndex(), 0);
  }
  // An integer literal is finished at once under exAssignment, as the table shows. Here only the
  // purpose differs.
  auto Arg = TExpression::TryCreateSimpleExpression("1", "", TLoc{5, 1}, true, TExprType::exParam);
  EXPECT_FALSE(Arg->IsFinished());  // an argument waits for the pass
}

TEST_F(ExpressionTree, ValueClassesAnswerTheirValues) {
  // The magnitude alone is one above the largest Int64, 9223372036854775807. The sign must
  // therefore be applied before the range is judged, or this smallest value could not be written.
  auto I = TExpression::TryCreateSimpleExpression("-", "9223372036854775808", TLoc{5, 1}, true,
                                                  TExprType::exNone);
  ASSERT_NE(I, nullptr);
  EXPECT_EQ(I->ValueAsInt64(), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(I->ValueAsToken(), ET::etConstInteger);

  const std::pair<const char*, const char*> Raising[] = {
      {"True", "Error not TBooleanExpression"},   {"1.5", "Error not TFloatExpression"},
      {"nil", "Error not TNilExpression"},        {"[]", "Error not TEmptySetExpression"},
      {"'s'", "Error not TLiteralStringExpression"}};
  // Asking a value for a type it does not hold throws, with a message that names the class.
  // ADD_FAILURE is reached only if the call returned normally.
  for (const auto& [Text, Message] : Raising) {
    auto E = TExpression::TryCreateSimpleExpression(Text, "", TLoc{5, 1}, true, TExprType::exNone);
    ASSERT_NE(E, nullptr);
    try {
      (void)E->ValueAsInt64();
      ADD_FAILURE() << Text << " gave an integer";
    } catch (const EKorvaneError& X) {
      EXPECT_STREQ(X.what(), Message);
    }
  }
  // The placeholder base object has the unknown value.
  TBaseExpression Placeholder(UndefinedLoc, false, TExprType::exNone, 0, 0);
  EXPECT_EQ(Placeholder.ValueType(), VT::vtUnknown);
  EXPECT_EQ(TextOf(Placeholder.ValueAsStringKey()), "??");
  EXPECT_EQ(Placeholder.ParamIndex(), -1);
  EXPECT_EQ(Placeholder.RawStringsToString(), "!");
}

// An element can be linked to a name after the tokens were made. The nil checks compare elements
// and not texts, so p = nil says nothing about P until the link exists.
TEST_F(ExpressionTree, LateBindingAndNilTests) {
  TPascalVariable* P = Var("P", KT::ktPointer);
  TExpression* E = Tree(Words("p = nil"));
  EXPECT_EQ(E->RawTokens()[0], ET::etSymbol);
  EXPECT_FALSE(E->ChecksObjectForNil(P));
  E->LateSetObject(P);  // the name matches ignoring case
  EXPECT_EQ(E->RawObjects()[0], P);
  EXPECT_EQ(E->RawTokens()[0], ET::etVar);
  // The processed array began as a copy of the raw one, so linking must change both; otherwise the
  // two would disagree on whether p is a variable.
  EXPECT_EQ(E->ProcessedTokens()[0], ET::etVar);
  EXPECT_TRUE(E->ChecksObjectForNil(P));
  EXPECT_FALSE(E->ChecksObjectForNotNil(P));

  TExpression* Reverse = Tree({{"nil"}, {"<"}, {">"}, {"P", P}});
  // The operands may stand either way round, and the two texts < and > have been joined into one
  // not-equal token.
  EXPECT_TRUE(Reverse->ChecksObjectForNotNil(P));

  // Nested in a group of an and: found through the children.
  TExpression* Nested = Tree({{"("}, {"P", P}, {"<"}, {">"}, {"nil"}, {")"}, {"and"}, {"b"}});
  EXPECT_FALSE(Nested->ChecksObjectForNotNil(P));  // no children yet
  Nested->BuildChildren();
  EXPECT_TRUE(Nested->ChecksObjectForNotNil(P));

  // Only a position without an element, from the last back; a string
  // literal is no name.
  TExpression* Two = Tree({{"'P'"}, {"+"}, {"p"}, {"+"}, {"p"}});
  // One call links one position. The search runs from the end, so the p at 4 gets the element, the
  // p at 2 stays free, and the literal at 0 does not qualify although its text is P.
  Two->LateSetObject(P);
  EXPECT_EQ(Two->RawObjects()[0], nullptr);
  EXPECT_EQ(Two->RawObjects()[2], nullptr);
  EXPECT_EQ(Two->RawObjects()[4], P);
  Two->LateSetObject(Var("q", KT::ktInt32));  // no such text: nothing
  EXPECT_EQ(Two->RawObjects()[2], nullptr);
}

// A clone takes over the ID, flags, location, purpose and elements, but starts without a parent or
// a value.
TEST_F(ExpressionTree, ClonesAreIndependent) {
  TPascalVariable* V = Var("V", KT::ktInt32);
  TExpression* E = Tree({{"V", V}, {"+"}, {"1"}}, TExprType::exIfCondition, TLoc{5, 20});
  E->SetID(3);
  E->SetObjBefore(Func("f"));
  auto C = TExpression::CreateClone(*E, true);
  EXPECT_EQ(C->ID(), 3u);
  EXPECT_EQ(C->Flags(), E->Flags());
  EXPECT_EQ(C->Loc(), E->Loc());
  EXPECT_EQ(C->Typ(), TExprType::exIfCondition);
  EXPECT_EQ(C->ObjBefore(), E->ObjBefore());
  EXPECT_EQ(C->RawObjects(), E->RawObjects());
  EXPECT_EQ(C->Parent(), nullptr);
  EXPECT_EQ(C->ValueType(), VT::vtUnknown);
  // Puts 41 in place of V in the clone only, so that V + 1 can be reduced to 42. The checks on the
  // source afterwards would fail if the two shared their processed arrays.
  C->SetExpressionEnumValue(V, 41);
  EXPECT_TRUE(C->ProduceResult());
  EXPECT_EQ(C->FinalValue().VInt64, 42);
  EXPECT_EQ(E->ProcessedTokens()[0], ET::etVar);  // the source is untouched
  EXPECT_EQ(E->ValueType(), VT::vtUnknown);
}

// Two expressions with the same elements may count as equal only if none of those elements is set
// between their locations. The function answers true, meaning something may have changed, also
// when the elements or the lengths differ.
TEST_F(ExpressionTree, ObjSetBetweenAndBrackets) {
  TPascalVariable* A = Var("a", KT::ktInt32);
  TPascalVariable* B = Var("b", KT::ktInt32);
  TExpression* E1 = Tree({{"a", A}, {"+"}, {"b", B}}, TExprType::exNone, TLoc{5, 10});
  TExpression* E2 = Tree({{"a", A}, {"+"}, {"b", B}}, TExprType::exNone, TLoc{5, 20});
  TExpression* Other = Tree({{"a", A}, {"+"}, {"a", A}}, TExprType::exNone, TLoc{5, 20});
  TExpression* Longer = Tree({{"a", A}, {"+"}, {"b", B}, {"+"}, {"1"}}, TExprType::exNone);
  // Same elements at columns 10 and 20 with no set recorded between them, so the answer is false.
  EXPECT_FALSE(TExpression::ObjSetBetween(*E1, *E2));
  EXPECT_TRUE(TExpression::ObjSetBetween(*E1, *Other));
  EXPECT_TRUE(TExpression::ObjSetBetween(*E1, *Longer));
  TRef Set;
  // Column 15 lies between the two expressions. Adding this one reference to b is the only change,
  // and it turns the answer for the same pair around.
  Set.Loc = TLoc{5, 15};
  Set.Kind.Include(TKindType::kfSet);
  B->Refs()->Add(Set);
  EXPECT_TRUE(TExpression::ObjSetBetween(*E1, *E2));

  const TExprTokenArray T{ET::etSymbol, ET::etLeftBracket, ET::etSymbol, ET::etRightBracket,
                          ET::etPlus};
  EXPECT_TRUE(TExpression::IsBracketBetween(T, 0, 2));
  // The ends may be given in either order: between 4 and 2 lies position 3, the right bracket.
  EXPECT_TRUE(TExpression::IsBracketBetween(T, 4, 2));
  EXPECT_FALSE(TExpression::IsBracketBetween(T, 0, 1));  // strictly between
  // Position 3 is itself the bracket and does not count, which leaves only the plus at 4. An end
  // of 99, far past the five tokens, must not lead to a read outside the array.
  EXPECT_FALSE(TExpression::IsBracketBetween(T, 3, 99));
}

// The raw rendering puts spaces around words and parentheses but not around operators, while the
// processed one puts a space after every text, the last included. The joined <= makes eleven texts
// into ten positions, as the list of objects shows.
TEST_F(ExpressionTree, Renderings) {
  TPascalVariable* V = Var("Count", KT::ktInt32);
  TExpression* E = Tree({{"not"}, {"("}, {"Count", V}, {"<"}, {"="}, {"10"}, {")"}, {"and"},
                         {"x"}, {"."}, {"y"}},
                        TExprType::exIfCondition, TLoc{5, 7});
  EXPECT_EQ(E->RawStringsToString(), "not ( Count<=10) and x.y");
  EXPECT_EQ(E->RawTokensToString(),
            "etNot etLeftParen etVar etLessOrEqual etConstInteger etRightParen etAnd etSymbol "
            "etDot etSymbol");
  EXPECT_EQ(E->ProcessedTokensToString().front(), '{');
  EXPECT_EQ(E->RawObjectsToString(), "[nil,nil,Count,nil,nil,nil,nil,nil,nil,nil]");
  EXPECT_EQ(E->ProcessedStringsToString(), "not ( Count <= 10 ) and x . y ");
  // Both ends are included: positions 2, 3 and 4 are Count, <= and 10.
  EXPECT_EQ(E->SubRangeText(2, 4), "Count<=10");
  EXPECT_EQ(Tree(Words("  single  "))->RawStringsToString(), "single");

  const std::string Short = E->ShortDebugDisplayAsString();
  // rfind with position 0 can match only at the start, so this is a prefix test. The location
  // follows the ID, so only the parts on either side of it are checked.
  EXPECT_EQ(Short.rfind("IfCond ID=0 ", 0), 0u) << Short;
  EXPECT_NE(Short.find(" \"not ( Count<=10) and x.y\" => ??"), std::string::npos) << Short;
  const TExprValue Value = Evaluate("1 + 2");
  EXPECT_EQ(Value.VInt64, 3);
  // With an undefined location the short form leaves that part out, and the whole text can be
  // compared.
  TExpression* Known = Tree(Words("1 + 2"), TExprType::exAssignment, UndefinedLoc);
  Evaluate(Known);
  EXPECT_EQ(Known->ShortDebugDisplayAsString(), "Ass ID=0 \"1+2\" => 3");
  const std::string Long = Known->DebugDisplayAsString();
  EXPECT_EQ(Long.rfind("XXX ID=0 ", 0), 0u) << Long;
  // PI=-1 is the parameter index of an expression that is not an argument.
  EXPECT_NE(Long.find(" Val=3 PI=-1 VTyp=Int64 PStrs=1 + 2 RStrs=\"1+2\"\nRToks=["),
            std::string::npos)
      << Long;
  auto B = TExpression::TryCreateSimpleExpression("True", "", UndefinedLoc, true, TExprType::exParam);
  EXPECT_EQ(B->ShortDebugDisplayAsString(), "Param ID=0 True");
  EXPECT_NE(B->DebugDisplayAsString().find("TBX ID=0 "), std::string::npos);
  EXPECT_NE(B->DebugDisplayAsString().find(" HiP=0"), std::string::npos);
}
