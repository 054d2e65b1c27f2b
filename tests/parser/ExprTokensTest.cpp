/*
 * Pins how expression texts and symbol elements become tokens, and how the helpers over token
 * arrays, value lists and number texts behave at their edges. The tests on the ExprTokens alias
 * need the run state that ExprTest::SetUp builds: math names are looked up in its string table,
 * and predefined functions are recognised by the element registered there. The finder, value and
 * number tests are plain TESTs and work without a run state. Most cases are table rows with a text
 * or token pair and the expected answer, so a changed rule shows up as one failing row.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/parser/ExprTokens.h"
#include "parser/ExprTestSupport.h"

using namespace exprtest;

namespace {

using ExprTokens = ExprTest;

}  // namespace

// No run key is passed here, so math names are found by looking the text up. Upper and mixed case
// rows such as "SQRT", "TRUE" and "DIV" hold the classification to ignoring case. Parentheses and
// chevrons come out as etUnk tokens because a single text cannot tell a call from a group, or a
// comparison from a generic argument list.
TEST_F(ExprTokens, ClassifyExprTextFollowsItsRuleOrder) {
  struct Case {
    std::string_view Text;
    ET Expected;
  } const Cases[] = {
      {"$1F", ET::etConstHexInteger},
      {"$FFFFFFFFFFFFFFFF", ET::etConstHexInteger},  // the 64-bit pattern of -1
      {"$1FFFFFFFFFFFFFFFF", ET::etSymbol},          // 17 digits fit no Int64
      {"12", ET::etConstInteger},
      {"9223372036854775808", ET::etConstInteger},  // beyond Int64, but no "." : rule 6
      {"1.5", ET::etConstFloat},
      {"1e5", ET::etConstInteger},
      {"E", ET::etSymbol},
      {".", ET::etDot},
      {"'a'", ET::etConstString},
      {"''", ET::etConstString},
      {"'", ET::etSymbol},  // a lone quote is no string
      {"TRUE", ET::etConstBoolean},
      {"false", ET::etConstBoolean},
      {"Abs", ET::etMathFunc},
      {"SQRT", ET::etMathFunc},
      {"not", ET::etNot},  // a word operator before the math names
      {"(", ET::etUnkLeftParen},
      {")", ET::etUnkRightParen},
      {"<", ET::etUnkLeftChevron},
      {">", ET::etUnkRightChevron},
      {"=", ET::etEqual},
      {"@", ET::etAddressOf},
      {"/", ET::etDiv},
      {"DIV", ET::etIntegerDiv},
      {"Mod", ET::etModulus},  // a word operator like div
      {"nil", ET::etNil},
      {";", ET::etSemicolon},
      {"begin", ET::etKeyword},
      {"NaN", ET::etSymbol},  // no special float texts
      {"INF", ET::etSymbol},
      {"Foo", ET::etSymbol},
  };
  for (const Case& C : Cases) {
    // All rows share one expectation, so the trace is what tells which text failed.
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(ClassifyExprText(C.Text), C.Expected);
  }
}

TEST_F(ExprTokens, AKnownRunKeyClassifiesAsTheLookupDoes) {
  // The key the tokenizer interned (its text in lower case, in the
  // case-insensitive table) stands for the lookup of the text as written.
  TStringTable& Run = *Globals->StringTable;
  // "Total" and "Abss" are no math names. Their keys must lead to the same class as the plain
  // lookup, and "Abss" also rules out a match on the beginning of "Abs".
  for (const std::string_view Text : {"Sqrt", "ABS", "round", "Sqr", "Total", "Abss", "Sin"}) {
    SCOPED_TRACE(Text);
    std::string Lower(Text);
    for (char& C : Lower) C = AsciiLower(C);
    const std::int32_t Key = Run.AddString(Lower);
    EXPECT_EQ(ClassifyExprText(Text, Key), ClassifyExprText(Text));
  }
  // Only the math-function test reads the key: a text classified before
  // it keeps its class whatever key comes with it.
  const std::int32_t AbsKey = Run.GetKey("abs");
  // This has to stop the test: a negative key means "no key", as the last expectation shows, and
  // the mismatched pairs below would then prove nothing.
  ASSERT_GE(AbsKey, 0);
  // Text and key disagree on purpose. The answer follows the key, so a caller must pass the key
  // that belongs to the text.
  EXPECT_EQ(ClassifyExprText("Total", AbsKey), ET::etMathFunc);
  EXPECT_EQ(ClassifyExprText("not", AbsKey), ET::etNot);
  EXPECT_EQ(ClassifyExprText("12", AbsKey), ET::etConstInteger);
  // With -1 the function falls back to looking up the text itself.
  EXPECT_EQ(ClassifyExprText("Abs", -1), ET::etMathFunc);
}

// Class 1 binds tightest and class 4 loosest, so in "a or b and c" the class 2 "and" groups before
// the class 3 "or". Class 0 marks a token that is no operator, such as the comma.
TEST_F(ExprTokens, PrecedenceAndBlanks) {
  EXPECT_EQ(OperatorPrecedenceClass(ET::etNot), 1);
  EXPECT_EQ(OperatorPrecedenceClass(ET::etAddressOf), 1);
  EXPECT_EQ(OperatorPrecedenceClass(ET::etAs), 2);
  EXPECT_EQ(OperatorPrecedenceClass(ET::etAnd), 2);
  EXPECT_EQ(OperatorPrecedenceClass(ET::etXor), 3);
  EXPECT_EQ(OperatorPrecedenceClass(ET::etOr), 3);
  EXPECT_EQ(OperatorPrecedenceClass(ET::etIs), 4);
  EXPECT_EQ(OperatorPrecedenceClass(ET::etLessOrEqual), 4);
  EXPECT_EQ(OperatorPrecedenceClass(ET::etComma), 0);

  // The order of a pair matters: "(" before "not" needs no blank, while "not" before "(" does.
  // Word operators such as "and" need one after a variable, sign operators such as "+" do not.
  struct Case {
    ET A, B;
    bool Blank;
  } const Cases[] = {
      {ET::etVar, ET::etLeftParen, true},  {ET::etLeftParen, ET::etNot, false},
      {ET::etNot, ET::etLeftParen, true},  {ET::etNone, ET::etComma, true},
      {ET::etSymbol, ET::etKeyword, true}, {ET::etKeyword, ET::etType, true},
      {ET::etVar, ET::etPlus, false},      {ET::etConstInteger, ET::etMultiply, false},
      {ET::etVar, ET::etAnd, true},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(NeedsBlankBetween(C.A, C.B), C.Blank)
        << ExprTokenName(C.A) << " " << ExprTokenName(C.B);
}

// Both functions have a fallback. ExprTokenName answers "et?" for placeholder tokens and for a
// number cast to the enum. ExprTokenText gives the Pascal spelling where there is one, the
// enumerator name for a token without a fixed spelling such as etConstInteger, and an empty text
// for the placeholders.
TEST_F(ExprTokens, NamesAndTexts) {
  EXPECT_EQ(ExprTokenName(ET::etNone), "etNone");
  EXPECT_EQ(ExprTokenName(ET::etXor), "etXor");
  EXPECT_EQ(ExprTokenName(ET::etUnkLeftParen), "et?");
  EXPECT_EQ(ExprTokenName(ET::etFiller1), "et?");
  EXPECT_EQ(ExprTokenName(static_cast<ET>(200)), "et?");
  EXPECT_EQ(ExprTokenText(ET::etUndetermined), "<Undetermined>");
  EXPECT_EQ(ExprTokenText(ET::etDiv), "/");
  EXPECT_EQ(ExprTokenText(ET::etIntegerDiv), "div");
  EXPECT_EQ(ExprTokenText(ET::etNotEqual), "<>");
  EXPECT_EQ(ExprTokenText(ET::etConstInteger), "etConstInteger");
  EXPECT_EQ(ExprTokenText(ET::et_SizeOf), "SizeOf");
  EXPECT_EQ(ExprTokenText(ET::etUnkRightChevron), "");
  EXPECT_EQ(ExprTokenText(ET::etFiller4), "");
  EXPECT_EQ(ExprTypeShortName(TExprType::exArrayHighDeclaration), "ArrHiDec");
  EXPECT_EQ(ExprTypeShortName(TExprType::exWhileCondition), "WhileCond");
  EXPECT_EQ(VTypeToString(VT::vtEmptySet), "EmptySet");
}

TEST_F(ExprTokens, ElementsGiveTheirKinds) {
  TPascalConstant* C = Make<TPascalConstant>("C", TLoc{5, 1}, EF::efInterfaced_Scope);
  TPascalParameter* P = Make<TPascalParameter>("P", TLoc{5, 1}, EF::efLocal_Scope);
  TPascalProcedure* Proc = Make<TPascalProcedure>("Proc", TLoc{5, 1}, EF::efInterfaced_Scope);
  TPascalType* T = Type("T", KT::ktInt32);
  // Predefined functions are matched by element and not by name, so a second "Ord" is an ordinary
  // call.
  TPascalFunction* OtherOrd = Func("Ord");  // same name, another element
  EXPECT_EQ(ExprTokenOfElement(Assigned), ET::et_Assigned);
  EXPECT_EQ(ExprTokenOfElement(SizeOf), ET::et_SizeOf);
  EXPECT_EQ(ExprTokenOfElement(OtherOrd), ET::etSubCall);
  EXPECT_EQ(ExprTokenOfElement(C), ET::etConstSymbol);
  EXPECT_EQ(ExprTokenOfElement(P), ET::etVar);
  EXPECT_EQ(ExprTokenOfElement(Var("V", KT::ktInt32)), ET::etVar);
  EXPECT_EQ(ExprTokenOfElement(Proc), ET::etSubCall);
  EXPECT_EQ(ExprTokenOfElement(T), ET::etType);
  EXPECT_EQ(ExprTokenOfElement(nullptr), ET::etSymbol);
  // This must come after the checks above, because it drops the registrations that SetUp made and
  // they rely on.
  ClearPredefinedSimpleTypes();
  EXPECT_EQ(ExprTokenOfElement(Assigned), ET::etSubCall);  // not registered: a plain call
}

// The finders share one contract: the search includes the token at From, success stores the
// position, and failure stores -1.
TEST(ExprTokenFinders, BracketsParensAndCommas) {
  using T = TExprTokenArray;
  const T Nested{ET::etLeftBracket, ET::etSymbol, ET::etLeftBracket,
                 ET::etSymbol,      ET::etRightBracket, ET::etRightBracket};
  // Starts at a value no search here can yield, so an Index left unwritten would be noticed.
  std::int32_t Index = 99;
  // From is the token behind the opening bracket at 0. The pair at 2 and 4 is skipped as nested,
  // which leaves 5. Starting at 3, inside that pair, gives 4 instead.
  EXPECT_TRUE(FindMatchingRightBracket(Nested, 1, Index));
  EXPECT_EQ(Index, 5);
  EXPECT_TRUE(FindMatchingRightBracket(Nested, 3, Index));
  EXPECT_EQ(Index, 4);
  EXPECT_FALSE(FindMatchingRightBracket(Nested, 6, Index));  // beyond the last token
  EXPECT_EQ(Index, -1);
  EXPECT_FALSE(FindMatchingRightParen(Nested, 0, Index));
  EXPECT_EQ(Index, -1);
  EXPECT_TRUE(FindNextParenOrBracket(Nested, 1, Index));
  EXPECT_EQ(Index, 2);
  EXPECT_TRUE(FindNextLeftBracket(Nested, 1, Index));
  EXPECT_EQ(Index, 2);
  EXPECT_TRUE(FindNextLeftBracket(Nested, 0, Index));  // at From itself
  EXPECT_EQ(Index, 0);
  EXPECT_FALSE(FindNextLeftBracket(Nested, 3, Index));
  EXPECT_EQ(Index, -1);
  const T ParenFirst{ET::etLeftParen, ET::etSymbol, ET::etLeftBracket};
  EXPECT_TRUE(FindNextLeftBracket(ParenFirst, 0, Index));  // a parenthesis is passed over
  EXPECT_EQ(Index, 2);
  EXPECT_FALSE(FindNextLeftBracket(ParenFirst, 3, Index));  // beyond the last token
  EXPECT_EQ(Index, -1);

  // a , f ( b , c ) , [ d , e ]
  const T Call{ET::etSymbol,   ET::etComma,       ET::etSubCall, ET::etLeftSubParen, ET::etSymbol,
               ET::etComma,    ET::etSymbol,      ET::etRightSubParen, ET::etComma,
               ET::etLeftBracket, ET::etSymbol,   ET::etComma,   ET::etSymbol, ET::etRightBracket};
  // The old entry shows that the list is replaced and not appended to.
  std::vector<std::int32_t> Commas{42};
  FindTopLevelCommas(Call, 0, static_cast<std::int32_t>(Call.size()) - 1, Commas);
  // The commas at 5, inside the call's parentheses, and at 11, inside the brackets, are nested and
  // left out.
  EXPECT_EQ(Commas, (std::vector<std::int32_t>{1, 8}));
  // A range whose start lies behind its end finds nothing, and still clears the list.
  FindTopLevelCommas(Call, 5, 2, Commas);
  EXPECT_TRUE(Commas.empty());
  // Grouping parentheses do not nest for commas.
  const T Group{ET::etLeftParen, ET::etSymbol, ET::etComma, ET::etSymbol, ET::etRightParen};
  // The end index 100 lies far beyond the five tokens, so the search has to stop at the array's
  // end.
  FindTopLevelCommas(Group, 0, 100, Commas);
  EXPECT_EQ(Commas, (std::vector<std::int32_t>{2}));

  T WithNone{ET::etNone, ET::etSymbol, ET::etNone, ET::etPlus, ET::etNone};
  RemoveNoneTokens(WithNone);
  EXPECT_EQ(WithNone, (T{ET::etSymbol, ET::etPlus}));
}

TEST(ExprValues, ListsAndRanges) {
  TExprValue A{7, VT::vtInt64};
  TExprValue SameKeyOtherType{7, VT::vtString};
  TExprValueArray L{A};
  EXPECT_TRUE(ExprValueInList(L, TExprValue{7, VT::vtInt64, true, 2.0L, 99}));  // fields ignored
  EXPECT_FALSE(ExprValueInList(L, SameKeyOtherType));
  EXPECT_FALSE(ExprValueInList({}, A));

  const TFirstLastArray R{{3, 5}};
  EXPECT_TRUE(AnyFirstLastNested(R, 3, 5));
  EXPECT_TRUE(AnyFirstLastNested(R, 2, 6));  // the range lies inside
  EXPECT_TRUE(AnyFirstLastNested(R, 4, 4));  // lies inside the range
  EXPECT_FALSE(AnyFirstLastNested(R, 4, 6));  // overlapping is not nesting
  EXPECT_FALSE(AnyFirstLastNested({}, 0, 100));
}

TEST(ExprNumberTexts, IntegersAndReals) {
  std::int64_t I = 0;
  EXPECT_TRUE(TryExprTextToInt64("$FF", I));
  EXPECT_EQ(I, 255);
  // Hex digits give the 64-bit pattern, so the top bit alone reads as the smallest Int64. A
  // decimal text must fit by value: 9223372036854775808 fails below, although ClassifyExprText
  // calls it an integer, so that class does not promise a successful conversion.
  EXPECT_TRUE(TryExprTextToInt64("$8000000000000000", I));
  EXPECT_EQ(I, std::numeric_limits<std::int64_t>::min());
  EXPECT_TRUE(TryExprTextToInt64("-9223372036854775808", I));
  EXPECT_EQ(I, std::numeric_limits<std::int64_t>::min());
  EXPECT_FALSE(TryExprTextToInt64("9223372036854775808", I));
  EXPECT_FALSE(TryExprTextToInt64("$", I));
  EXPECT_FALSE(TryExprTextToInt64("1.0", I));

  // Digits may be missing on one side of the point but not on both. A value too small for the type
  // becomes 0 and succeeds, while one too large fails.
  long double F = 0;
  struct Case {
    std::string_view Text;
    bool Ok;
    long double Value;
  } const Cases[] = {
      {"1.5", true, 1.5L}, {"5.", true, 5.0L},   {".5", true, 0.5L},  {"1e3", true, 1000.0L},
      {"-2.5E-1", true, -0.25L}, {"+1", true, 1.0L}, {"1e-6000", true, 0.0L},
      {"1e6000", false, 0}, {"1e", false, 0},   {".", false, 0},     {"E", false, 0},
      {"", false, 0},      {"1.2.3", false, 0}, {" 1", false, 0},    {"inf", false, 0},
      {"nan", false, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(TryExprTextToFloat(C.Text, F), C.Ok);
    // After a failure the content of F is left open, so it is compared for accepted texts alone.
    if (C.Ok) {
      EXPECT_EQ(F, C.Value);
    }
  }
  EXPECT_EQ(ExprFloatToText(2.5L), "2.5");
  EXPECT_EQ(ExprFloatToText(3.0L), "3");
}
