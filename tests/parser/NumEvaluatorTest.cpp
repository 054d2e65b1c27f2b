/*
 * Checks the numeric evaluator by giving it expression texts and comparing the value, its kind and
 * the error state. Most tests run tables through small helpers over the free functions
 * EvalToValue, EvalToString, EvalToInt64 and EvalToFloat, while some use a TNumEvaluator directly,
 * setting an expression and then asking for a result. Later tests feed it huge and random texts,
 * change the global locale, and follow the math function keys through the start and end of a
 * parser run. The locale and the run state are process-wide, so the tests that change them put
 * them back for those that follow.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <locale>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/StringTable.h"
#include "engine/parser/NumEvaluator.h"
#include "engine/parser/ParserRunState.h"

using namespace korvane;

namespace {

struct TValueCase {
  std::string_view Text;
  std::string_view Expected;  // the value as Eval writes it
};

// The value of Text as ValueToString writes it: integers in decimal, reals
// in the general format with 15 significant digits, Booleans as True or
// False, strings as a literal.
std::string Eval(std::string_view Text, bool& Error) {
  // The value is written out even when the evaluation failed, so a caller has to look at Error
  // before trusting the text.
  return TNumEvaluator::ValueToString(EvalToValue(Text, Error));
}

// What EvalToString answers for Text.
std::string EvalString(std::string_view Text, bool& Error) {
  std::string Result;
  EvalToString(Text, Error, Result);
  return Result;
}

// The code is read only after a result has been asked for. A new evaluator for each text keeps the
// code of one case from reaching the next.
std::int32_t LastErrorOf(std::string_view Text) {
  TNumEvaluator E;
  E.SetExpression(Text);
  (void)E.AsValue();
  return E.LastError();
}

std::string Repeat(std::string_view S, int N) {
  std::string R;
  for (int I = 0; I < N; ++I) R += S;
  return R;
}

}  // namespace

// Each text goes through both the evaluator and EvalToString, which must agree on the result. The
// tables favour operands for which a wrong grouping gives another number: 2 ^ 3 ^ 2 is 2 ^ 9 =
// 512, where grouping from the left would give 64.
TEST(NumEvaluator, OperatorsFollowDelphiPrecedence) {
  // Division truncates toward zero and mod takes the sign of the left operand, so -7 div 2 is -3
  // and -7 mod 2 is -1. Shift counts wrap at 64, which makes 1 shl 65 the same as 1 shl 1, and shr
  // fills with zeros, so -1 shr 60 leaves the four bits of 15. Strings compare by character code,
  // so 'B' (66) comes before 'a' (97). The last Ord case is one character in two UTF-8 bytes, and
  // its code point is 233.
  const TValueCase Cases[] = {
      {"2 + 3 * 4", "14"},
      {"(2 + 3) * 4", "20"},
      {"1 - 2 - 3", "-4"},
      {"2 ^ 3 ^ 2", "512"},
      {"-2 ^ 2", "-4"},
      {"2 * -3", "-6"},
      {"7 div 2", "3"},
      {"-7 div 2", "-3"},
      {"-7 mod 2", "-1"},
      {"7 mod -2", "1"},
      {"2 * 3 mod 4", "2"},
      {"1 shl 3", "8"},
      {"1 shl 65", "2"},
      {"1 + 2 shl 3", "17"},
      {"-1 shr 60", "15"},
      {"5 and 3", "1"},
      {"5 xor 3", "6"},
      {"5 or 2", "7"},
      // and is multiplicative, or additive: 5 or (2 and 3).
      {"5 or 2 and 3", "7"},
      // or and xor group from the left: (1 or 2) xor 3.
      {"1 or 2 xor 3", "0"},
      {"not 0", "-1"},
      {"not(0)", "-1"},
      {"NOT 0", "-1"},
      // not binds tighter than the binary operators.
      {"not 5 + 1", "-5"},
      {"not 1+2", "0"},
      {"not (1 + 2)", "-4"},
      {"not -5", "4"},
      {"$FF and $0F", "15"},
      {"$ff", "255"},
      {"$FFFFFFFFFFFFFFFF", "-1"},
      {"$10", "16"},
      // Relational operators bind loosest.
      {"-1 < 2", "True"},
      {"2 > 1", "True"},
      {"1 + 1 = 2", "True"},
      {"1 <> 1", "False"},
      {"3 >= 3", "True"},
      {"3 <= 2", "False"},
      {"2.0 = 2", "True"},
      {"1 < 2 = True", "True"},
      {"(1 < 2) and (3 > 4)", "False"},
      {"(1 < 2) or (3 > 4)", "True"},
      {"not (1 > 2)", "True"},
      {"not True", "False"},
      {"True xor True", "False"},
      {"False < True", "True"},
      // Words are whole tokens: the text of a literal is never an operator.
      {"'(' = ')'", "False"},
      {"'and' = 'and'", "True"},
      {"'div'", "'div'"},
      {"'a' = 'A'", "False"},
      {"'a' = 'a'", "True"},
      {"'abc' < 'abd'", "True"},
      {"'B' < 'a'", "True"},
      {"'it''s' = 'it''s'", "True"},
      {"'ab' + 'c'", "'abc'"},
      {"'a' + 'b' = 'ab'", "True"},
      {"Ord('A')", "65"},
      {"ord('a') - ORD('A')", "32"},
      {"Ord(True)", "1"},
      {"Ord(7)", "7"},
      {"Ord('\xC3\xA9')", "233"},
  };
  for (const auto& C : Cases) {
    // Set to true first, so the check below shows that a successful call clears the flag and does
    // not merely leave it alone.
    bool Error = true;
    EXPECT_EQ(Eval(C.Text, Error), C.Expected) << C.Text;
    EXPECT_FALSE(Error) << C.Text;
    Error = true;
    EXPECT_EQ(EvalString(C.Text, Error), C.Expected) << C.Text;
    EXPECT_FALSE(Error) << C.Text;
  }
}

// Covers how reals are written and what each function gives. Halves round to the even neighbour,
// so 2.5 gives 2 and 3.5 gives 4, while trunc and int cut toward zero. 0.0001 is still written
// plainly but 1e-5 switches to an exponent, and 1e-13 comes out as 0. hi and lo split 258 = 1 *
// 256 + 2 into its bytes. sqr of 3000000000 is exact because 9000000000000000000 still fits in an
// Int64.
TEST(NumEvaluator, NumbersRealsAndTheFunctionTable) {
  const TValueCase Cases[] = {
      {"5 / 2", "2.5"},
      {"10 / 4", "2.5"},
      {"4 / 2", "2"},
      {"1 / 3", "0.333333333333333"},
      {"1.5 * 2", "3"},
      {"1e3", "1000"},
      {"5.", "5"},
      {".5", "0.5"},
      {"2.5e-3", "0.0025"},
      {"0.0001", "0.0001"},
      {"1e-5", "1E-5"},
      {"1e20", "1E20"},
      {"-1.5e-7", "-1.5E-7"},
      {"1e-13", "0"},
      {"round(2.5)", "2"},
      {"round(3.5)", "4"},
      {"round(-2.5)", "-2"},
      {"trunc(-2.7)", "-2"},
      {"int(-2.7)", "-2"},
      {"frac(2.75)", "0.75"},
      {"hi(258)", "1"},
      {"lo(258)", "2"},
      {"sqr(3)", "9"},
      {"sqr(1.5)", "2.25"},
      {"sqr(3000000000)", "9000000000000000000"},
      {"sqrt(16) + pi", "7.14159265358979"},
      {"Sqrt(4) * 2", "4"},
      {"pi", "3.14159265358979"},
      {"abs(-3)", "3"},
      {"abs(-2.5)", "2.5"},
      {"exp(0)", "1"},
      {"ln(1)", "0"},
      {"cos(0)", "1"},
      {"sin(0)", "0"},
      {"arctan(1) * 4", "3.14159265358979"},
  };
  for (const auto& C : Cases) {
    bool Error = true;
    EXPECT_EQ(Eval(C.Text, Error), C.Expected) << C.Text;
    EXPECT_FALSE(Error) << C.Text;
  }
}

// The kind depends on the operator and not on whether the result is whole: 6 / 3 is a real and 4
// div 2 an integer. A power stays an integer only with a non-negative exponent in these cases, and
// int returns a real despite its name. A decimal literal one above the largest Int64 becomes a
// real.
TEST(NumEvaluator, ResultKinds) {
  struct TKindCase {
    std::string_view Text;
    TNumValueType Kind;
  } Cases[] = {
      {"4 div 2", TNumValueType::nvInt64},   {"6 / 3", TNumValueType::nvFloat},
      {"5 / 2", TNumValueType::nvFloat},     {"2 ^ 3", TNumValueType::nvInt64},
      {"2 ^ -1", TNumValueType::nvFloat},    {"round(2.5)", TNumValueType::nvInt64},
      {"int(2)", TNumValueType::nvFloat},    {"1 < 2", TNumValueType::nvBoolean},
      {"'a' + 'b'", TNumValueType::nvString}, {"9223372036854775808", TNumValueType::nvFloat},
  };
  for (const auto& C : Cases) {
    bool Error = true;
    const TNumValue V = EvalToValue(C.Text, Error);
    EXPECT_FALSE(Error) << C.Text;
    EXPECT_EQ(V.VType, C.Kind) << C.Text;
  }
}

// Uses values that a detour through double would spoil. 9007199254740993 is 2^53 + 1, which a
// double cannot hold and would round to 9007199254740992. Comparing an integer with a real must be
// exact for the same reason, or those two would count as equal. Hexadecimal literals are read as
// bit patterns, so $8000000000000000 is the smallest value.
TEST(NumEvaluator, IntegerArithmeticIsExactOverInt64) {
  const TValueCase Cases[] = {
      {"9223372036854775807 - 1", "9223372036854775806"},
      {"-9223372036854775808 + 1", "-9223372036854775807"},
      {"4611686018427387904 + 1", "4611686018427387905"},
      {"9007199254740993 * 1", "9007199254740993"},
      {"9223372036854775807 div 3", "3074457345618258602"},
      {"9223372036854775807 mod 10", "7"},
      {"-9223372036854775808 mod -1", "0"},
      {"$7FFFFFFFFFFFFFFF", "9223372036854775807"},
      {"$8000000000000000", "-9223372036854775808"},
      {"1 shl 63", "-9223372036854775808"},
      {"(1 shl 63) shr 63", "1"},
      {"3 ^ 39", "4052555153018976267"},
      {"9223372036854775807 > 9223372036854775806", "True"},
      {"9007199254740993 = 9007199254740992.0", "False"},
      {"9007199254740992 = 9007199254740992.0", "True"},
      {"9007199254740993 > 9007199254740992.0", "True"},
      {"9223372036854775807 < 9223372036854775808", "True"},
  };
  for (const auto& C : Cases) {
    bool Error = true;
    EXPECT_EQ(Eval(C.Text, Error), C.Expected) << C.Text;
    EXPECT_FALSE(Error) << C.Text;
  }
  bool Error = true;
  // Reads the integer field directly, so the result does not depend on how the value is written as
  // text.
  EXPECT_EQ(EvalToValue("-9223372036854775808", Error).VInt64,
            std::numeric_limits<std::int64_t>::min());
  EXPECT_FALSE(Error);
  EXPECT_EQ(EvalToValue("9223372036854775806 + 1", Error).VInt64,
            std::numeric_limits<std::int64_t>::max());
  EXPECT_FALSE(Error);
  // EvalToInt64 has to keep integers as integers on its way out. As a double, the largest value
  // would round up to 2^63 and no longer fit.
  EXPECT_EQ(EvalToInt64("-9223372036854775808", Error), std::numeric_limits<std::int64_t>::min());
  EXPECT_FALSE(Error);
  EXPECT_EQ(EvalToInt64("9223372036854775806 + 1", Error), std::numeric_limits<std::int64_t>::max());
  EXPECT_FALSE(Error);
}

// An empty text has its own code, but one of blanks alone is a syntax error. A missing right
// parenthesis has its own code only after a function name: sqrt(4 gives neNoRightParen and (1 + 2
// gives neSyntax. The android cases show that a word is read whole and not as the operator and
// with letters left over.
TEST(NumEvaluator, ErrorCodes) {
  struct TErrorCase {
    std::string_view Text;
    std::int32_t Code;
  } Cases[] = {
      {"", neEmptyExpression},
      {"1e", neBadNumber},
      {"1.2.3", neBadNumber},
      {"'abc", neBadNumber},
      {"sqrt(4", neNoRightParen},
      {"foo + 1", neSyntax},
      {"pi()", neSyntax},
      {"sqrt 4", neSyntax},
      {"1 $ 2", neSyntax},
      {"1 # 2", neSyntax},
      {"1 div 0", neSyntax},
      {"(1 + 2", neSyntax},
      {"1 + 2)", neSyntax},
      {")(", neSyntax},
      {"android", neSyntax},
      {"1 android 2", neSyntax},
      {"   ", neSyntax},
  };
  for (const auto& C : Cases) EXPECT_EQ(LastErrorOf(C.Text), C.Code) << C.Text;
  // Zero is the code for success.
  EXPECT_EQ(LastErrorOf("1 + 2 * 3"), 0);
}

// Runs each text through all four entry points, since each one reports errors through its own
// flag. Several cases sit right at a limit: 3037000500 squared is 9223372037000250000, just above
// the largest Int64 of 9223372036854775807, and dividing the smallest value by -1 would give one
// more than that maximum.
TEST(NumEvaluator, FailuresAreErrorsNotValues) {
  const std::string_view Cases[] = {
      // Division by zero and invalid operations.
      "1 div 0", "1 mod 0", "1 / 0", "0 / 0", "1.5 div 0.4", "sqrt(-1)", "ln(0)",
      "(-8) ^ (1 / 3)", "0 ^ -1",
      // Overflow: integers, reals, conversions, literals.
      "9223372036854775807 + 1", "-9223372036854775807 - 2", "3037000500 * 3037000500",
      "-9223372036854775808 div -1", "-(-9223372036854775808)", "abs(-9223372036854775808)",
      "sqr(3037000500)", "round(1e19)", "trunc(1e300)", "1e400", "1e308 * 10", "exp(1000)",
      "2 ^ 10000", "$1FFFFFFFFFFFFFFFF", "$",
      // Values an operator or function does not take.
      "'a' + 1", "True + 1", "'a' < 1", "1 = True", "- 'a'", "not 'a'", "True and 1",
      "Ord('')", "Ord('ab')", "Ord(1.5)", "sqrt('a')",
      // Unknown names, unbalanced parentheses, stray tokens.
      "foo", "foo(1)", "abs", "sqrt()", "sqrt(1, 2)", "((1)", "(1))", "1 2", "* 2", "1 +",
      "1 in 2", "[1]", "@x", "1 ; 2",
  };
  for (const auto Text : Cases) {
    // Starts as false, the reverse of the tables of good texts, so the flag must really be set. It
    // is cleared again before each further call.
    bool Error = false;
    Eval(Text, Error);
    EXPECT_TRUE(Error) << Text;
    Error = false;
    // On failure the numeric functions return zero and not a partial result.
    EXPECT_EQ(EvalToInt64(Text, Error), 0) << Text;
    EXPECT_TRUE(Error) << Text;
    Error = false;
    EXPECT_EQ(EvalToFloat(Text, Error), 0.0) << Text;
    EXPECT_TRUE(Error) << Text;
    Error = false;
    // Only the flag matters here; EvalToString may hand back the input itself, as it does for [1].
    EvalString(Text, Error);
    EXPECT_TRUE(Error) << Text;
  }
}

// EvalToString decides some texts before evaluating. Those with a bracket outside a literal, nil
// and String come back as they were with the error set, so the returned text alone does not tell
// success from failure.
TEST(NumEvaluator, EvalToStringFrontChecks) {
  bool Error = false;
  for (std::string_view Text : {"[1]", "nil", "NIL", "String", "1 + [2]"}) {
    EXPECT_EQ(EvalString(Text, Error), Text);
    EXPECT_TRUE(Error) << Text;
  }
  // Integer texts come back unchanged, without evaluation.
  for (std::string_view Text : {"12", "-5", "0007", "+3"}) {
    // 0007 and +3 show that nothing was computed, as an evaluated result would be written as 7 and
    // 3.
    EXPECT_EQ(EvalString(Text, Error), Text);
    EXPECT_FALSE(Error) << Text;
  }
  // An empty text is no error here, although the evaluator itself has an error code for it.
  EXPECT_EQ(EvalString("", Error), "");
  EXPECT_FALSE(Error);
  // A hexadecimal text is evaluated.
  EXPECT_EQ(EvalString("$10", Error), "16");
  EXPECT_FALSE(Error);
  // Brackets inside a literal are text.
  EXPECT_EQ(EvalString("'[' = '['", Error), "True");
  EXPECT_FALSE(Error);
  EXPECT_EQ(EvalString("10 / 4", Error), "2.5");
  EXPECT_FALSE(Error);
  // A string result is written as a literal again, with its outer quotes and the inner quote
  // doubled.
  EXPECT_EQ(EvalString("'it''s'", Error), "'it''s'");
  EXPECT_FALSE(Error);
}

// The conversion to an integer rounds halves to even, so 7 / 2 = 3.5 gives 4 and 2.5 gives 2, and
// a Boolean gives 0 or 1. An empty text is 0 without an error.
TEST(NumEvaluator, EvalToInt64AndTheEvaluatorsResults) {
  bool Error = true;
  EXPECT_EQ(EvalToInt64("", Error), 0);
  EXPECT_FALSE(Error);
  struct TIntCase {
    std::string_view Text;
    std::int64_t Expected;
  } IntCases[] = {{"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"7 / 2", 4}, {"1 < 2", 1}, {"$0F", 15}};
  for (const auto& C : IntCases) {
    EXPECT_EQ(EvalToInt64(C.Text, Error), C.Expected) << C.Text;
    EXPECT_FALSE(Error) << C.Text;
  }
  // 1e30 is a sound real but does not fit in an Int64, and a string has no integer value. Both
  // fail in the conversion, not in the expression.
  for (std::string_view Text : {"1e30", "'a'"}) {
    EXPECT_EQ(EvalToInt64(Text, Error), 0) << Text;
    EXPECT_TRUE(Error) << Text;
  }

  // The result properties of one evaluator.
  TNumEvaluator E;
  // The same evaluator is given one expression after another, so each SetExpression must replace
  // the result and the error left by the one before.
  E.SetExpression("1 / 4");
  EXPECT_EQ(E.AsString(), "0.25");
  E.SetExpression("10 / 4");
  EXPECT_EQ(E.AsInt64(), 2);  // halves to even
  EXPECT_EQ(E.LastError(), 0);
  E.SetExpression("1e30");
  EXPECT_EQ(E.AsInt64(), 0);
  // The expression is valid by itself; it is asking for it as an integer that sets the error.
  EXPECT_EQ(E.LastError(), neArithmetic);
  E.SetExpression("'a' + 'b'");
  EXPECT_EQ(E.AsString(), "'ab'");
  // The same expression has just given a good text, so the error depends on the kind of result
  // asked for.
  EXPECT_EQ(E.AsInt64(), 0);
  EXPECT_EQ(E.LastError(), neArithmetic);
  E.SetExpression("2 > 1");
  EXPECT_EQ(E.AsString(), "True");
  EXPECT_EQ(E.AsInt64(), 1);
}

// Integer results are converted to a real, but a string is not, and an empty text is 0 without an
// error.
TEST(NumEvaluator, EvalToFloat) {
  bool Error = true;
  EXPECT_EQ(EvalToFloat("", Error), 0.0);
  EXPECT_FALSE(Error);

  EXPECT_EQ(EvalToFloat("5 / 2", Error), 2.5);
  EXPECT_FALSE(Error);
  EXPECT_EQ(EvalToFloat("1 + 2", Error), 3.0);
  EXPECT_FALSE(Error);
  // Compared for exact equality, so reading 0.1 must give the same double as the compiler does for
  // the literal.
  EXPECT_EQ(EvalToFloat("0.1", Error), 0.1);
  EXPECT_FALSE(Error);
  EXPECT_EQ(EvalToFloat("1e-13", Error), 0.0);
  EXPECT_FALSE(Error);
  EXPECT_EQ(EvalToFloat("'a'", Error), 0.0);
  EXPECT_TRUE(Error);
}

// Either side of the point may lack digits, but not both. A missing mantissa counts as zero, so e3
// is valid, while a missing exponent as in 1e is not. Blanks are accepted around the number but
// not inside it.
TEST(NumEvaluator, ReadNumber) {
  struct TNumberCase {
    std::string_view Text;
    bool Valid;
    double Value;
  } Cases[] = {
      {"5.", true, 5},      {".5", true, 0.5},       {"e3", true, 0},   {" 12  ", true, 12},
      {"-1.5e-2", true, -0.015}, {"+3", true, 3},    {"1e+5", true, 1e5}, {"0.1", true, 0.1},
      {"1e", false, 0},     {".", false, 0},         {"", false, 0},    {"1 2", false, 0},
      {"--1", false, 0},    {"1e5.", false, 0},
  };
  for (const auto& C : Cases) {
    // A value no case expects, so a call that reports success without storing anything is noticed.
    double V = -99;
    EXPECT_EQ(TNumEvaluator::ReadNumber(C.Text, V), C.Valid) << C.Text;
    if (C.Valid) {
      EXPECT_EQ(V, C.Value) << C.Text;
    }
  }
}

// Each kind of repetition strains something different: nesting, chains of unary operators,
// right-grouping powers, digits and exponents beyond the range of a double. All must end in an
// error from every entry point. The last text is built with an explicit length of 6, so the zero
// byte after the 1 belongs to it and does not end it.
TEST(NumEvaluator, MalformedTextsNeverCrashOrHang) {
  const std::string Cases[] = {
      std::string(10000, '(') + "1" + std::string(10000, ')'),
      std::string(10000, '('),
      std::string(10000, ')'),
      Repeat("-", 10000) + "1",
      Repeat("not ", 2500) + "0",
      Repeat("2^", 5000) + "2",
      Repeat("sqrt(", 2000) + "1" + Repeat(")", 2000),
      std::string(10000, '9'),
      std::string(10000, '1') + ".5",
      "1e" + std::string(10000, '9'),
      "0." + std::string(10000, '0') + "1e" + std::string(9990, '9'),
      std::string(10000, 'x'),
      std::string(10000, '$'),
      std::string(9999, '\''),  // unterminated: 10000 quotes make a sound literal
      Repeat("1 div 0 ", 1250),
      std::string("1\0 + 2", 6),
  };
  for (const auto& Text : Cases) {
    bool Error = false;
    Eval(Text, Error);
    // The message shows only the first 40 characters, as most of these texts are thousands long.
    EXPECT_TRUE(Error) << Text.substr(0, 40);
    (void)EvalToFloat(Text, Error);
    EXPECT_TRUE(Error) << Text.substr(0, 40);
    (void)EvalToInt64(Text, Error);
    EXPECT_TRUE(Error) << Text.substr(0, 40);
  }
  // Long but sound texts still evaluate.
  bool Error = true;
  // 4999 times "1+" and a final 1 make 5000 ones. Length alone must not be refused, only nesting
  // that goes too deep.
  EXPECT_EQ(Eval(Repeat("1+", 4999) + "1", Error), "5000");
  EXPECT_FALSE(Error);
  // 200 levels must still work while the 10000 in the table above must fail, so a depth limit has
  // to lie between the two.
  EXPECT_EQ(Eval(std::string(200, '(') + "1" + std::string(200, ')'), Error), "1");
  EXPECT_FALSE(Error);
  EXPECT_EQ(Eval("'" + std::string(10000, 'x') + "' = '" + std::string(10000, 'x') + "'", Error),
            "True");
  EXPECT_FALSE(Error);
}

// Joins up to 23 pieces without separators, so fragments such as 1e, a lone quote or $F run into
// their neighbours and form tokens no table lists.
TEST(NumEvaluator, RandomTextsNeverCrash) {
  static constexpr std::string_view kPieces[] = {
      "1", "0", "2.5", "1e", ".", "$F", "'a'", "'", "(", ")", ",", "+", "-", "*", "/", "^",
      "=", "<", ">", " div ", " mod ", " shl ", " and ", " or ", " not ", "sqrt", "pi",
      "ord", "True", "9223372036854775807", "x", " ", "[", "#", "\xC3\xA9"};
  // The seed is fixed and the C++ standard defines this generator's sequence, so a failing text
  // turns up again on every run.
  std::mt19937 Rng(12345);
  for (int N = 0; N < 3000; ++N) {
    std::string Text;
    const int Len = static_cast<int>(Rng() % 24);
    for (int I = 0; I < Len; ++I) Text += kPieces[Rng() % std::size(kPieces)];
    bool Error = false;
    const std::string Result = Eval(Text, Error);
    // A value without an error always has a text, since even an empty string is written with its
    // quotes. The empty input is left out of this check.
    if (!Error && !Text.empty()) {
      EXPECT_FALSE(Result.empty()) << Text;
    }
    (void)EvalToFloat(Text, Error);
    (void)EvalToInt64(Text, Error);
    (void)EvalString(Text, Error);
  }
}

namespace {

// Swaps the usual marks and groups digits in threes, so a stream using this locale would write
// 1001.5 as 1.001,5.
struct TCommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

// Checks reading as well as writing. The sum 1001.5 has four digits before the point, so a
// thousands separator would show up as well as a wrong decimal mark.
void ExpectPointWhateverTheLocale() {
  bool Error = true;
  EXPECT_EQ(Eval("10 / 4", Error), "2.5");
  EXPECT_FALSE(Error);
  EXPECT_EQ(Eval("1.5 + 1e3", Error), "1001.5");
  EXPECT_FALSE(Error);
  EXPECT_EQ(EvalToFloat("2.5", Error), 2.5);
  EXPECT_FALSE(Error);
  EXPECT_EQ(EvalString("10 / 4", Error), "2.5");
  EXPECT_FALSE(Error);
  TNumEvaluator E;
  E.SetExpression("1 / 4");
  EXPECT_EQ(E.AsString(), "0.25");
}

}  // namespace

TEST(NumEvaluator, DecimalPointUnderACommaStreamLocale) {
  // The locale takes ownership of the new facet and deletes it with its last copy, so there is no
  // delete here. This reaches the C++ streams; the next test covers the C library's setting.
  const std::locale Old = std::locale::global(std::locale(std::locale::classic(), new TCommaPunct));
  ExpectPointWhateverTheLocale();
  // The global locale is shared by the whole process, so the old one has to come back before other
  // tests run.
  std::locale::global(Old);
}

// Installing a named locale also sets the C library's locale, which functions such as strtod and
// printf follow. Which names exist depends on the machine, so several spellings are tried and the
// test is skipped if none is installed.
TEST(NumEvaluator, DecimalPointUnderACommaSystemLocale) {
  std::locale Comma;
  bool Found = false;
  for (const char* Name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                           "nl_NL.UTF-8", "ru_RU.UTF-8", "de_DE"}) {
    try {
      // Throws if the system does not know the name; the empty handler then lets the loop try the
      // next one. Only the numeric category is taken from it.
      Comma = std::locale(std::locale::classic(), Name, std::locale::numeric);
      Found = true;
      break;
    } catch (const std::exception&) {
    }
  }
  if (!Found) GTEST_SKIP() << "no installed locale with a decimal comma";
  const std::locale Old = std::locale::global(Comma);
  // Asks the C library itself, because finding a locale by name does not prove that its decimal
  // mark is a comma or that it took effect there.
  const bool CommaActive = std::localeconv()->decimal_point[0] == ',';
  if (CommaActive) ExpectPointWhateverTheLocale();
  // Restored before the possible skip below, since GTEST_SKIP returns from the test at once.
  std::locale::global(Old);
  std::setlocale(LC_ALL, "C");
  if (!CommaActive) GTEST_SKIP() << "the locale found does not use a decimal comma";
}

// Follows the function keys through two tables and two runs. Whether a key counts as a math
// function depends on the current run state, so the order of registering, resetting and asking
// again is the point of the test.
TEST(NumEvaluator, MathFunctionKeys) {
  // The keys are the run's.
  struct TRun {
    // Holds the state and installs it for as long as the object lives. The destructor clears the
    // global pointer, so it is never left pointing at a destroyed state.
    TParserRunState State;
    TRun() { SetParserRunState(&State); }
    ~TRun() { SetParserRunState(nullptr); }
  };
  // Held by pointer so that the run can be ended and a new one started in the middle of the test.
  auto Run = std::make_unique<TRun>();
  TStringTable Table(false);
  // Added before the registration and with a capital S. The lookup of sqrt below must find this
  // same key, so registering may not add a second entry for it.
  const std::int32_t Existing = Table.AddString("Sqrt");
  const std::int32_t Other = Table.AddString("ord");
  RegisterMathFunctionNames(Table);
  EXPECT_EQ(Table.GetKey("sqrt"), Existing);  // present names keep their key
  for (std::string_view Name : {"abs", "ARCTAN", "cos", "exp", "frac", "hi", "int", "ln", "lo",
                                "not", "Pi", "round", "sin", "sqr", "sqrt", "trunc"}) {
    const std::int32_t Key = Table.GetKey(Name);
    ASSERT_GE(Key, 0) << Name;
    EXPECT_TRUE(IsMathFunctionKey(Key)) << Name;
  }
  // ord is in the table too, but it is not one of the registered names, so being present is not
  // enough.
  EXPECT_FALSE(IsMathFunctionKey(Other));
  EXPECT_FALSE(IsMathFunctionKey(0));
  EXPECT_FALSE(IsMathFunctionKey(-1));

  // A new run's table gets the keys of its own names.
  TStringTable Next(false);
  // These two take the first places in the new table, where the other one had Sqrt and ord. The
  // check on "a" would then fail if keys of the earlier table were still remembered.
  Next.AddString("a");
  Next.AddString("b");
  RegisterMathFunctionNames(Next);
  EXPECT_TRUE(IsMathFunctionKey(Next.GetKey("abs")));
  EXPECT_FALSE(IsMathFunctionKey(Next.GetKey("a")));

  // Nothing of them is left once the run is over, nor kept between runs.
  Run.reset();
  EXPECT_FALSE(IsMathFunctionKey(Next.GetKey("abs")));
  // Registering while no run is active must do no harm and must not be remembered for later.
  RegisterMathFunctionNames(Next);
  EXPECT_FALSE(IsMathFunctionKey(Next.GetKey("abs")));
  // A new run knows none of them before it registers them.
  Run = std::make_unique<TRun>();
  // The table still contains abs, but the new state is empty until names are registered with it.
  EXPECT_FALSE(IsMathFunctionKey(Next.GetKey("abs")));
}
