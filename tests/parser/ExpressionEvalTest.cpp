/*
 * Checks how the values of expressions are worked out, from short source texts up to whole
 * expression trees. Many tests hand a list of texts, some bound to program elements, to the
 * fixture's Evaluate and compare the type and the text of the value. Others call the evaluators
 * for comparisons and Boolean words directly, or build a tree and look at its state after
 * evaluation. The last two check where an expression may be reported and how a variable takes the
 * value assigned to it, for which a hook supplies the code ranges of a module.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/parser/ExpressionManager.h"
#include "engine/symbols/ElementUtils.h"
#include "parser/ExprTestSupport.h"

using namespace exprtest;

namespace {

using ExpressionEval = ExprTest;

struct TValueCase {
  std::string_view Source;  // texts separated by blanks
  VT Type;
  std::string Text;  // the value's text; "??" for the unknown value
};

// Takes the fixture as a parameter because Evaluate and TextOf are called on it. The value carries
// its text as a key, which TextOf turns into the text to compare.
void ExpectValues(ExprTest& T, std::initializer_list<TValueCase> Cases) {
  for (const TValueCase& C : Cases) {
    SCOPED_TRACE(C.Source);
    const TExprValue V = T.Evaluate(C.Source);
    EXPECT_EQ(V.VType, C.Type);
    EXPECT_EQ(T.TextOf(V.VStringKey), C.Text);
  }
}

}  // namespace

// Integers stay vtInt64, "/" or a real operand gives vtFloat, and overflow, division by zero or an
// unresolved name gives vtUnknown. 9007199254740993 is 2^53 + 1, which a 64-bit double cannot
// hold, so that case fails if integers pass through one. 4611686018427387904 is 2^62, and twice
// that is one more than the largest signed 64-bit integer.
TEST_F(ExpressionEval, ArithmeticIsExactAndTyped) {
  ExpectValues(*this, {
                          {"1 + 2 * 3", VT::vtInt64, "7"},
                          {"( 1 + 2 ) * 3", VT::vtInt64, "9"},
                          {"7 div 2", VT::vtInt64, "3"},
                          {"- 7 mod 2", VT::vtInt64, "-1"},
                          {"1 shl 62", VT::vtInt64, "4611686018427387904"},
                          // "/" is the real division, whatever its operands.
                          {"5 / 2", VT::vtFloat, "2.5"},
                          {"10 / 4", VT::vtFloat, "2.5"},
                          {"10 / 5", VT::vtFloat, "2"},
                          {"1.5 * 2", VT::vtFloat, "3"},
                          {"1e5", VT::vtFloat, "100000"},
                          // Integers keep all 64 bits.
                          {"9007199254740993 + 0", VT::vtInt64, "9007199254740993"},
                          {"9223372036854775807 - 1", VT::vtInt64, "9223372036854775806"},
                          {"- 9223372036854775807 - 1", VT::vtInt64, "-9223372036854775808"},
                          {"- 9223372036854775808", VT::vtInt64, "-9223372036854775808"},
                          {"$7FFFFFFFFFFFFFFF - $7FFFFFFFFFFFFFFE", VT::vtInt64, "1"},
                          {"4611686018427387904 * 2", VT::vtUnknown, "??"},  // overflow
                          {"1 div 0", VT::vtUnknown, "??"},
                          {"1e308 * 1e308", VT::vtUnknown, "??"},  // no finite number
                          // Math functions keep their parentheses.
                          {"sqrt ( 16 )", VT::vtFloat, "4"},
                          {"trunc ( 2.7 ) + 1", VT::vtInt64, "3"},
                          {"2 * ( 3 + x )", VT::vtUnknown, "??"},
                      });
  // The number itself is checked as well as its text: a double would round 9223372036854775807 up
  // to 2^63.
  const TExprValue Big = Evaluate("9223372036854775807 - 1");
  EXPECT_EQ(Big.VInt64, 9223372036854775806);
  const TExprValue Half = Evaluate("5 / 2");
  EXPECT_EQ(Half.VFloat, 2.5L);
}

// Signs and operators may arrive as one text or as two: "-1" and "- 1" give the same result, and
// ">" "=" is read as ">=", so -5 >= -4 is False. 'a' has code 97 and 'B' has 66, so 'a' < 'B' is
// False. In 1 < 2 = True the left comparison comes first, and its True is then compared with True.
TEST_F(ExpressionEval, ComparisonsFollowTheLanguage) {
  ExpectValues(*this, {
                          {"2 > 1", VT::vtBoolean, "True"},
                          {"2.0 = 2", VT::vtBoolean, "True"},
                          {"-1 < 2", VT::vtBoolean, "True"},
                          {"- 1 < 2", VT::vtBoolean, "True"},
                          {"- 5 > = - 4", VT::vtBoolean, "False"},  // the parser hands over ">" "="
                          {"'a' = 'a'", VT::vtBoolean, "True"},
                          {"'a' = 'A'", VT::vtBoolean, "False"},  // case counts
                          {"'a' < > 'A'", VT::vtBoolean, "True"},
                          {"'a' < 'B'", VT::vtBoolean, "False"},  // by code units
                          {"'b' > 'a'", VT::vtBoolean, "True"},
                          // Parentheses inside string literals are text.
                          {"'(' = ')'", VT::vtBoolean, "False"},
                          {"'(' = '('", VT::vtBoolean, "True"},
                          {"'a=b' = 'a=b'", VT::vtBoolean, "True"},
                          {"nil = nil", VT::vtBoolean, "True"},
                          {"nil < > nil", VT::vtBoolean, "False"},
                          {"1 < 2 = True", VT::vtBoolean, "True"},
                          {"( 1 > 0 ) and ( 2 < 3 )", VT::vtBoolean, "True"},
                          // What cannot be compared has no value.
                          {"1 = 'a'", VT::vtUnknown, "??"},
                      });
  bool V = false;
  EXPECT_TRUE(TryEvalComparison(ET::etLess, "-1 < 2", V));
  EXPECT_TRUE(V);
  EXPECT_TRUE(TryEvalComparison(ET::etEqual, "'a' = 'A'", V));
  EXPECT_FALSE(V);
  // V starts as true so that the false below can only come from the call, which clears V when it
  // cannot decide.
  V = true;
  EXPECT_FALSE(TryEvalComparison(ET::etEqual, "1 = 'a'", V));
  EXPECT_FALSE(V);
  EXPECT_TRUE(TryEvalComparison(ET::etEqual, "[] = []", V));
  EXPECT_TRUE(V);

  // EvalComparison answers the value, False when it cannot be decided.
  const struct {
    ET Token;
    const char* Text;
    bool Expected;
  } Cases[] = {
      {ET::etLess, "-1 < 2", true},
      {ET::etEqual, "'a' = 'A'", false},
      {ET::etEqual, "'a' = 'a'", true},
      {ET::etNotEqual, "1 <> 1", false},
      {ET::etEqual, "[] = []", true},
      {ET::etEqual, "1 = 'a'", false},  // undecided
      {ET::etNotEqual, "1 <> 'a'", false},  // undecided
  };
  // Both = and <> answer False for 1 and 'a', so a False here does not mean that the opposite
  // operator holds; the return value of TryEvalComparison keeps the two cases apart.
  for (const auto& C : Cases) EXPECT_EQ(EvalComparison(C.Token, C.Text), C.Expected) << C.Text;
}

// "and" binds tighter than "or": True or False and False is True or (False and False), so True,
// while plain reading from left to right would give False. "not" may be repeated, and letter case
// and extra blanks do not matter. A missing or surplus operand, or a word that is no Boolean,
// makes the whole text fail.
TEST_F(ExpressionEval, BooleanWords) {
  struct Case {
    std::string_view Text;
    bool Ok;
    bool Value;
  } const Cases[] = {
      {"not True", true, false},
      {"True and False", true, false},
      {"False and False", true, false},
      {"True xor True", true, false},
      {"True or False and False", true, true},
      {"not not True", true, true},
      {"TRUE  OR  false", true, true},
      {"True and not False", true, true},
      // or and xor group from the left: (True or True) xor True.
      {"True or True xor True", true, false},
      {"False xor True or False", true, true},
      {"not", false, false},
      {"True and", false, false},
      {"and True", false, false},
      {"True True", false, false},
      {"", false, false},
      {"5", false, false},
      {"True or 5", false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    // Starts as the opposite of the expected value, so a call that reports success without setting
    // it is noticed.
    bool Value = !C.Value;
    EXPECT_EQ(EvalBooleanWordString(C.Text, Value), C.Ok);
    if (C.Ok) {
      EXPECT_EQ(Value, C.Value);
    }
  }
  ExpectValues(*this, {{"True or True xor True", VT::vtBoolean, "False"},
                       {"not False and True", VT::vtBoolean, "True"},
                       {"( True or False ) and False", VT::vtBoolean, "False"}});
}

TEST_F(ExpressionEval, ConstantsGiveTheirValues) {
  TPascalConstant* Five = Const("Five", {{"5"}});
  // Recorded as two texts, sign and number, so 10 - Minus is 10 - (-5) = 15.
  TPascalConstant* Minus = Const("Minus", {{"-"}, {"5"}});
  TPascalConstant* Text = Const("S", {{"'abc'"}});
  TPascalConstant* Typed = Const("T", {{"5"}});
  // The same text 5 as in Five, but marked as typed: T + 1 has no value where Five + 1 is 6.
  Typed->SetTypedConstant(true);
  TPascalConstant* Green = Make<TPascalConstant>("Green", TLoc{5, 3}, EF::efInterfaced_Scope);
  // An enumerated constant gets no expression here; its ordinal is its value, so Green * 10 is 2 *
  // 10 = 20.
  Green->SetIsEnumerated(true);
  Green->SetEnumOrdinal32(2);
  TPascalConstant* Unknown = Const("K", {{"x"}, {"+"}, {"1"}});  // never evaluated
  const struct Case {
    std::vector<Txt> Texts;
    VT Type;
    std::string Text;
  } Cases[] = {
      {{{"Five", Five}, {"+"}, {"1"}}, VT::vtInt64, "6"},
      {{{"10"}, {"-"}, {"Minus", Minus}}, VT::vtInt64, "15"},
      {{{"Green", Green}, {"*"}, {"10"}}, VT::vtInt64, "20"},
      {{{"Length", Length}, {"("}, {"S", Text}, {")"}}, VT::vtInt64, "3"},
      {{{"S", Text}, {"="}, {"'abc'"}}, VT::vtBoolean, "True"},
      {{{"S", Text}, {"="}, {"'ABC'"}}, VT::vtBoolean, "False"},
      {{{"S", Text}}, VT::vtString, "abc"},  // the value, not the name
      {{{"T", Typed}, {"+"}, {"1"}}, VT::vtUnknown, "??"},
      {{{"K", Unknown}, {"*"}, {"2"}}, VT::vtUnknown, "??"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    const TExprValue V = Evaluate(C.Texts);
    EXPECT_EQ(V.VType, C.Type);
    EXPECT_EQ(TextOf(V.VStringKey), C.Text);
  }
}

TEST_F(ExpressionEval, ConstantDeclarationsOnTheExpressionThread) {
  TExpression* E = Tree(Words("( 1 + 2 ) * 3"), TExprType::exConstDeclaration);
  // Called directly on the test's own thread; no TExprThread takes part.
  E->ProcessConst(1, nullptr);
  EXPECT_TRUE(E->IsFinished());
  EXPECT_TRUE(E->HasResult());
  EXPECT_FALSE(E->HasChildren());  // constants are evaluated without a tree
  EXPECT_EQ(E->FinalValue().VInt64, 9);
  // A later constant uses the value.
  TPascalConstant* C = Make<TPascalConstant>("C", TLoc{5, 3}, EF::efInterfaced_Scope);
  // Giving C the finished expression E ties the name to the value 9, so C div 2 is 4. E is
  // therefore processed before D.
  C->Expressions().push_back(E);
  TExpression* D = Tree({{"C", C}, {"div"}, {"2"}}, TExprType::exConstDeclaration);
  D->ProcessConst(2, nullptr);
  EXPECT_EQ(D->FinalValue().VInt64, 4);
  TPascalType* TInt = Type("Integer", KT::ktInt32);
  RunPredefined().PredefinedInteger = TInt;
  TExpression* S = Tree({{"SizeOf", SizeOf}, {"("}, {"Integer", TInt}, {")"}, {"*"}, {"2"}},
                        TExprType::exConstDeclaration);
  S->ProcessConst(3, nullptr);
  EXPECT_EQ(S->FinalValue().VInt64, 8);
}

// A function's result takes part in the rest of the expression: Ord(7) + 1 is 8, and in the nested
// call the inner Ord('A') passes 65 outwards. The bytes C3 A9 are UTF-8 for the one character
// U+00E9, so Ord gives 233, while 'AB' holds two characters and gives no value.
TEST_F(ExpressionEval, PredefinedFunctions) {
  TPascalType* Colors = Type("TColors", KT::ktEnum);
  // No ordinal is set on the three values; with Colors as their owner, Low(TColors) is 0 and
  // High(TColors) is 2. TEmpty owns no values, and High gives 0 for it.
  for (const char* N : {"Red", "Green", "Blue"}) {
    auto* V = Make<TPascalConstant>(N, TLoc{5, 1}, EF::efInterfaced_Scope);
    V->SetIsEnumerated(true);
    V->SetOwner(Colors);
  }
  TPascalType* Empty = Type("TEmpty", KT::ktEnum);
  TPascalType* TInt = Type("Integer", KT::ktInt32);
  RunPredefined().PredefinedInteger = TInt;
  TPascalType* Unsized = Type("TUnsized", KT::ktUnknown);
  TPascalType* Arr = Type("TArr", KT::ktArrayStat);
  // The upper bound is itself an expression, here just 9, so High(TArr) + 1 is 10.
  Arr->HighArray().push_back(Record({{"9"}}, TExprType::exArrayHighDeclaration));
  TPascalVariable* ArrVar = Var("A", KT::ktArrayStat);
  ArrVar->LowArray().push_back(Record({{"1"}}, TExprType::exArrayLowDeclaration));
  TPascalVariable* X = Var("x", KT::ktUnicodeString);
  TPascalVariable* ColorVar = Var("c", KT::ktEnum);
  const struct Case {
    std::vector<Txt> Texts;
    VT Type;
    std::string Text;
  } Cases[] = {
      {{{"Assigned", Assigned}, {"("}, {"nil"}, {")"}}, VT::vtBoolean, "False"},
      {{{"not"}, {"Assigned", Assigned}, {"("}, {"nil"}, {")"}}, VT::vtBoolean, "True"},
      {{{"Ord", Ord}, {"("}, {"'A'"}, {")"}}, VT::vtInt64, "65"},
      {{{"Ord", Ord}, {"("}, {"'\xC3\xA9'"}, {")"}}, VT::vtInt64, "233"},
      {{{"Ord", Ord}, {"("}, {"7"}, {")"}, {"+"}, {"1"}}, VT::vtInt64, "8"},
      {{{"Ord", Ord}, {"("}, {"Ord", Ord}, {"("}, {"'A'"}, {")"}, {")"}}, VT::vtInt64, "65"},
      {{{"Ord", Ord}, {"("}, {"'AB'"}, {")"}}, VT::vtUnknown, "??"},
      {{{"Ord", Ord}, {"("}, {"Green", nullptr}, {")"}}, VT::vtUnknown, "??"},
      {{{"Length", Length}, {"("}, {"'abc'"}, {")"}}, VT::vtInt64, "3"},
      {{{"Length", Length}, {"("}, {"''"}, {")"}}, VT::vtInt64, "0"},
      {{{"High", High}, {"("}, {"TColors", Colors}, {")"}}, VT::vtInt64, "2"},
      {{{"Low", Low}, {"("}, {"TColors", Colors}, {")"}}, VT::vtInt64, "0"},
      {{{"Low", Low}, {"("}, {"c", ColorVar}, {")"}}, VT::vtInt64, "0"},
      {{{"High", High}, {"("}, {"TEmpty", Empty}, {")"}}, VT::vtInt64, "0"},
      {{{"High", High}, {"("}, {"TArr", Arr}, {")"}, {"+"}, {"1"}}, VT::vtInt64, "10"},
      {{{"Low", Low}, {"("}, {"A", ArrVar}, {")"}}, VT::vtInt64, "1"},
      {{{"High", High}, {"("}, {"A", ArrVar}, {")"}}, VT::vtUnknown, "??"},  // types only
      {{{"SizeOf", SizeOf}, {"("}, {"Integer", TInt}, {")"}}, VT::vtInt64, "4"},
      {{{"SizeOf", SizeOf}, {"("}, {"TUnsized", Unsized}, {")"}}, VT::vtUnknown, "??"},
      // A search never reaches past its own call.
      {{{"Length", Length}, {"("}, {"x", X}, {")"}, {"+"}, {"Length", Length}, {"("}, {"'abc'"},
        {")"}},
       VT::vtUnknown,
       "??"},
      {{{"Assigned", Assigned}, {"("}, {"x", X}, {")"}, {"or"}, {"Assigned", Assigned}, {"("},
        {"nil"}, {")"}},
       VT::vtUnknown,
       "??"},
  };
  for (const Case& C : Cases) {
    std::string Source;
    for (const Txt& T : C.Texts) Source += std::string(T.S) + " ";
    SCOPED_TRACE(Source);
    const TExprValue V = Evaluate(C.Texts);
    EXPECT_EQ(V.VType, C.Type);
    EXPECT_EQ(TextOf(V.VStringKey), C.Text);
  }
}

TEST_F(ExpressionEval, UnresolvedNamesAndListsGiveNoValue) {
  TPascalFunction* F = Func("f");
  for (TExpression* E : {Tree(Words("x + 1")), Tree({{"f", F}, {"("}, {"1"}, {","}, {"2"}, {")"}}),
                         Tree(Words("[ 1 , 2 ]")), Tree(Words("@ x"))}) {
    SCOPED_TRACE(E->RawStringsToString());
    // The evaluation runs inside this lambda, so the checks after it depend on this one coming
    // first.
    EXPECT_FALSE([&] {
      Evaluate(E);
      return E->ValueType() != VT::vtUnknown;
    }());
    EXPECT_EQ(TextOf(E->FinalValue().VStringKey), "??");
    EXPECT_EQ(E->ValueAsToken(), ET::etSymbol);
    // Having a result means that the evaluation has been done, also when the value is unknown.
    EXPECT_TRUE(E->HasResult());
  }
  TExpression* Nil = Tree(Words("( nil )"));
  // nil is a value of its own with its own token, also inside parentheses, unlike the unknown
  // value above.
  EXPECT_TRUE(Nil->ProduceResult());
  EXPECT_EQ(Nil->ValueType(), VT::vtNil);
  EXPECT_EQ(Nil->ValueAsToken(), ET::etNil);
}

TEST_F(ExpressionEval, ChildValuesTakeTheirPlaceInTheParent) {
  TExpression* E = Tree(Words("( 1 + 2 ) * ( 10 / 4 )"));
  Evaluate(E);
  ASSERT_EQ(E->NumChildren(), 2);
  // Each parenthesised part is a child whose value goes to the child's first position: 1 + 2 at
  // positions 1 to 3 leaves 3 at position 1 and etNone at 2 and 3. The array keeps its 11 entries,
  // so positions still match the raw ones, and the parentheses stay. 3 * 2.5 then gives 7.5.
  EXPECT_EQ(E->ProcessedTokens(),
            (TExprTokenArray{ET::etLeftParen, ET::etConstInteger, ET::etNone, ET::etNone,
                             ET::etRightParen, ET::etMultiply, ET::etLeftParen, ET::etConstFloat,
                             ET::etNone, ET::etNone, ET::etRightParen}));
  EXPECT_EQ(TextOf(E->ProcessedStringsKey()[1]), "3");
  EXPECT_EQ(TextOf(E->ProcessedStringsKey()[7]), "2.5");
  EXPECT_EQ(E->FinalValue().VType, VT::vtFloat);
  EXPECT_EQ(TextOf(E->FinalValue().VStringKey), "7.5");
  // The raw arrays stay as recorded.
  EXPECT_EQ(E->RawTokens()[1], ET::etConstInteger);
  EXPECT_EQ(TextOf(E->RawStringsKey()[2]), "+");
  // A float child whose text reads as an integer still counts as a real.
  EXPECT_EQ(Evaluate("( 6 / 2 ) + 1").VType, VT::vtFloat);
}

TEST_F(ExpressionEval, ReportableLocations) {
  TExpression* E = Tree(Words("1 + 2"), TExprType::exAssignment, TLoc{5, 10});
  EXPECT_TRUE(E->IsReportableLoc());
  Globals->SuppressedLines = true;  // module 5 is no reported module of this run
  EXPECT_FALSE(E->IsReportableLoc());
  // Cleared again so that the next False can only come from the expression's own mark.
  Globals->SuppressedLines = false;
  E->SetIsReported(false);
  EXPECT_FALSE(E->IsReportableLoc());
}

namespace {

// Code ranges of module 5: one subprogram from line 10 to line 20.
struct OneSub {
  // The three arrays run in parallel: entry 0 of each describes the same subprogram.
  static inline TExpandedLine Begins[] = {10};
  static inline TExpandedLine Ends[] = {20};
  static inline void* Subs[] = {nullptr};
  // Static, so that its address fits the hook as a plain function pointer. It answers false for
  // modules other than 5, leaving R untouched.
  static bool Get(TModIndex Module, TSubCodeRanges& R) {
    if (Module != 5) return false;
    R.Begins = Begins;
    R.Ends = Ends;
    R.Subs = Subs;
    return true;
  }
};

}  // namespace

TEST_F(ExpressionEval, VariablesTakeTheirLastAssignedValue) {
  TPascalProcedure* Sub = Make<TPascalProcedure>("P", TLoc{5, 9}, EF::efInterfaced_Scope);
  // A void pointer keeps no type, and a base part may have another address than the whole object,
  // so the pointer becomes a TAbsSubprog* before it is stored.
  OneSub::Subs[0] = static_cast<TAbsSubprog*>(Sub);
  Globals->SymbolHooks.SubCodeRanges = &OneSub::Get;
  TPascalProcedure* Inc = Make<TPascalProcedure>("Inc", TLoc{1, 0}, EF::efSystem_Scope);
  RunPredefined().PredefinedInc = Inc;
  TPascalParameter* IncParam = Make<TPascalParameter>("X", TLoc{1, 0}, EF::efLocal_Scope);
  // Makes the parameter one of Inc, so a reference that carries it stands for V being passed to
  // Inc.
  IncParam->SetSubProgOwner(Inc);
  // The values assigned, recorded as expressions 1 and 2 of the run's
  // manager.
  TRawExpressions& Raw = Globals->ExprManager->GetRawExpressions();
  for (const char* Value : {"5", "nil"})
    Raw.Add(TExpression::TryCreateSimpleExpression(Value, "", TLoc{5, 10}, true,
                                                   TExprType::exAssignment));
  // Entry 0 is the manager's placeholder, which puts "5" at index 1 and "nil" at index 2.
  ASSERT_EQ(Raw.Count(), 3);

  struct Case {
    const char* Name;
    KT Kind;
    TLoc SetLoc;
    TKindType Extra;  // kfNone for a plain assignment
    bool PassedToInc;
    // Index into the raw expressions; 0 stands for no expression.
    std::uint32_t Expression;
    VT Type;
    std::string Text;
  } const Cases[] = {
      {"plain", KT::ktInt32, {5, 12}, TKindType::kfNone, false, 1, VT::vtInt64, "6"},
      {"conditional", KT::ktInt32, {5, 12}, TKindType::kfInConditionalCode, false, 1,
       VT::vtUnknown, "??"},
      {"except", KT::ktInt32, {5, 12}, TKindType::kfInExcept, false, 1, VT::vtUnknown, "??"},
      {"for start", KT::ktInt32, {5, 12}, TKindType::kfForInit1, false, 1, VT::vtUnknown, "??"},
      {"other sub", KT::ktInt32, {5, 5}, TKindType::kfNone, false, 1, VT::vtUnknown, "??"},
      {"Inc", KT::ktInt32, {5, 12}, TKindType::kfNone, true, 1, VT::vtUnknown, "??"},
      {"no expression", KT::ktInt32, {5, 12}, TKindType::kfNone, false, 0, VT::vtUnknown, "??"},
      {"string", KT::ktUnicodeString, {5, 12}, TKindType::kfNone, false, 1, VT::vtUnknown, "??"},
      {"pointer", KT::ktPointer, {5, 12}, TKindType::kfNone, false, 2, VT::vtBoolean, "True"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPascalVariable* V = Var("V", C.Kind);
    TRef Set;
    Set.Loc = C.SetLoc;
    Set.Kind.Include(TKindType::kfSet);
    if (C.Extra != TKindType::kfNone) Set.Kind.Include(C.Extra);
    Set.Expression1 = C.Expression;
    V->Refs()->Add(Set);
    TRef Read;
    Read.Loc = TLoc{5, 15};
    Read.Kind.Include(TKindType::kfRead);
    if (C.PassedToInc) Read.Tag3 = IncParam;
    V->Refs()->Add(Read);
    // The pointer case asks whether V = nil, which is True as nil was assigned; the other cases
    // ask for V + 1.
    const bool Pointer = C.Kind == KT::ktPointer;
    TExpression* E =
        Pointer ? Tree({{"V", V}, {"="}, {"nil"}}, TExprType::exIfCondition, TLoc{5, 15})
                : Tree({{"V", V}, {"+"}, {"1"}}, TExprType::exAssignment, TLoc{5, 15});
    const TExprValue Value = Evaluate(E);
    EXPECT_EQ(Value.VType, C.Type);
    EXPECT_EQ(TextOf(Value.VStringKey), C.Text);
  }
  // The hook leads to a static array that still names this test's procedure, so it is taken out of
  // the run's state at the end.
  Globals->SymbolHooks.SubCodeRanges = nullptr;
}
