/*
 * Evaluates a constant Pascal expression, given as text, to an integer, real, Boolean or string.
 * The Eval functions at the end settle simple cases and otherwise run an evaluator: NextToken
 * keeps one token of lookahead, and the Parse methods descend from relations through sums and
 * products to powers and factors, pushing operands on a value stack that ApplyBinary reduces. A
 * failure is noted through SetError while parsing goes on, and Evaluate finally checks that the
 * text is used up and one value is left. The registered math names are string table keys, separate
 * from the evaluator's own function table.
 */
#include "engine/parser/NumEvaluator.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/core/StringTable.h"
#include "engine/core/Utf16.h"
#include "engine/parser/ParserRun.h"
#include "engine/source/BinaryForm.h"

namespace korvane {

namespace {

using TToken = TNumEvaluator::TToken;

// One above the largest Int64, and exact as a double. The largest Int64 itself is not, so range
// checks compare with this value as an excluded upper bound.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool IsHexDigit(char C) {
  return IsDigit(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}
bool IsNumeric(const TNumValue& V) {
  return V.VType == TNumValueType::nvInt64 || V.VType == TNumValueType::nvFloat;
}
// For numeric values only: a Boolean or string would yield its VFloat field, so callers test
// IsNumeric first. Integers beyond 2^53 can lose their low digits here.
double ToDouble(const TNumValue& V) {
  return V.VType == TNumValueType::nvInt64 ? static_cast<double>(V.VInt64) : V.VFloat;
}

// Rounds to the nearest integer, halves to even; false when the result does
// not fit an Int64 (or the value is not finite).
bool RoundToInt64(double D, std::int64_t& Out) {
  if (!std::isfinite(D)) return false;
  // nearbyint follows the current rounding mode, by default to nearest even: 2.5 gives 2 and 3.5
  // gives 4.
  const double R = std::nearbyint(D);
  // Casting a double outside the Int64 range is undefined, so the range is tested first. -2^63
  // fits and is allowed, 2^63 is not.
  if (!(R >= -kTwoTo63 && R < kTwoTo63)) return false;
  Out = static_cast<std::int64_t>(R);
  return true;
}

// Cuts toward zero, so -2.7 gives -2, under the same range rule as RoundToInt64.
bool TruncToInt64(double D, std::int64_t& Out) {
  if (!std::isfinite(D)) return false;
  const double T = std::trunc(D);
  if (!(T >= -kTwoTo63 && T < kTwoTo63)) return false;
  Out = static_cast<std::int64_t>(T);
  return true;
}

// The operand of an integer operator: integers as they are, reals rounded.
bool ToInteger(const TNumValue& V, std::int64_t& Out) {
  if (V.VType == TNumValueType::nvInt64) {
    Out = V.VInt64;
    return true;
  }
  if (V.VType == TNumValueType::nvFloat) return RoundToInt64(V.VFloat, Out);
  return false;
}

// A real result; false (a failure) when it is not finite.
bool MakeFloat(double D, TNumValue& Out) {
  if (!std::isfinite(D)) return false;
  Out = TNumValue::Float(D);
  return true;
}

// -1, 0 or 1 comparing an integer with a finite real, exactly.
int CompareIntFloat(std::int64_t I, double D) {
  // These two tests keep the cast below within range; a real this large or this small decides the
  // order by itself.
  if (D >= kTwoTo63) return -1;
  if (D < -kTwoTo63) return 1;
  const double T = std::trunc(D);
  const auto TI = static_cast<std::int64_t>(T);
  // Comparing as integers keeps digits a double would lose: 9007199254740993 against
  // 9007199254740992.0 gives 1, while converting the integer to double would make them equal.
  if (I != TI) return I < TI ? -1 : 1;
  // With equal whole parts the fraction decides: 2 against 2.5 gives -1, and -2 against -2.5 gives
  // 1.
  const double Frac = D - T;
  if (Frac > 0) return -1;
  if (Frac < 0) return 1;
  return 0;
}

// Compares two values of comparable kinds into Cmp (-1, 0, 1); false when
// the kinds do not compare (a string with a number, a Boolean with either).
bool CompareValues(const TNumValue& L, const TNumValue& R, int& Cmp) {
  if (IsNumeric(L) && IsNumeric(R)) {
    if (L.VType == TNumValueType::nvInt64 && R.VType == TNumValueType::nvInt64) {
      Cmp = L.VInt64 < R.VInt64 ? -1 : (L.VInt64 > R.VInt64 ? 1 : 0);
    } else if (L.VType == TNumValueType::nvInt64) {
      Cmp = CompareIntFloat(L.VInt64, R.VFloat);
    } else if (R.VType == TNumValueType::nvInt64) {
      // The helper takes the integer first, so the operands are swapped and the sign is turned
      // back.
      Cmp = -CompareIntFloat(R.VInt64, L.VFloat);
    } else {
      Cmp = L.VFloat < R.VFloat ? -1 : (L.VFloat > R.VFloat ? 1 : 0);
    }
    return true;
  }
  if (L.VType == TNumValueType::nvBoolean && R.VType == TNumValueType::nvBoolean) {
    // False orders before True: 0 - 1 gives -1.
    Cmp = static_cast<int>(L.VBoolean) - static_cast<int>(R.VBoolean);
    return true;
  }
  if (L.VType == TNumValueType::nvString && R.VType == TNumValueType::nvString) {
    // Strings order by their UTF-16 code units, letter case included.
    const std::u16string A = Utf8ToUtf16(L.VString);
    const std::u16string B = Utf8ToUtf16(R.VString);
    // A character above U+FFFF orders by its surrogates, so U+1F600 (first unit D83D) comes before
    // U+FF5E, the reverse of the UTF-8 byte order.
    const int C = A.compare(B);
    Cmp = C < 0 ? -1 : (C > 0 ? 1 : 0);
    return true;
  }
  return false;
}

// Integer power by squaring; false on overflow.
bool IntPower(std::int64_t Base, std::int64_t Exp, std::int64_t& Out) {
  // Exp must not be negative; the loop would be skipped and give 1. For 3^5 the bits of 5 are 101:
  // Result becomes 3, Base goes to 9 and then 81, and Result ends as 243.
  std::int64_t Result = 1;
  while (Exp > 0) {
    if (Exp & 1) {
      if (__builtin_mul_overflow(Result, Base, &Result)) return false;
    }
    Exp >>= 1;
    // Squares only while bits remain. For 2^62 the last Base used is 2^32, and squaring it once
    // more would report an overflow the result does not have.
    if (Exp > 0 && __builtin_mul_overflow(Base, Base, &Base)) return false;
  }
  Out = Result;
  return true;
}

// Computes L Op R into Out; false when the operator fails or does not apply.
bool ApplyOperator(TToken Op, const TNumValue& L, const TNumValue& R, TNumValue& Out) {
  // Two integers keep +, - and * in integers; with at least one real, both operands are computed
  // as reals.
  const bool BothInt =
      L.VType == TNumValueType::nvInt64 && R.VType == TNumValueType::nvInt64;
  const bool BothNumeric = IsNumeric(L) && IsNumeric(R);
  std::int64_t A = 0, B = 0, C = 0;
  switch (Op) {
    case TToken::ssPlus:
      if (L.VType == TNumValueType::nvString && R.VType == TNumValueType::nvString) {
        Out = TNumValue::String(L.VString + R.VString);
        return true;
      }
      if (BothInt) {
        // Integer overflow is a failure and does not switch to a real: 9223372036854775807 + 1 has
        // no result.
        if (__builtin_add_overflow(L.VInt64, R.VInt64, &C)) return false;
        Out = TNumValue::Int(C);
        return true;
      }
      return BothNumeric && MakeFloat(ToDouble(L) + ToDouble(R), Out);
    case TToken::ssMinus:
      if (BothInt) {
        if (__builtin_sub_overflow(L.VInt64, R.VInt64, &C)) return false;
        Out = TNumValue::Int(C);
        return true;
      }
      return BothNumeric && MakeFloat(ToDouble(L) - ToDouble(R), Out);
    case TToken::ssTimes:
      if (BothInt) {
        if (__builtin_mul_overflow(L.VInt64, R.VInt64, &C)) return false;
        Out = TNumValue::Int(C);
        return true;
      }
      return BothNumeric && MakeFloat(ToDouble(L) * ToDouble(R), Out);
    case TToken::ssDivide:
      // The slash gives a real even for two integers, so 6 / 3 is 2.0. Zero as divisor fails, -0.0
      // included.
      if (!BothNumeric || ToDouble(R) == 0.0) return false;
      return MakeFloat(ToDouble(L) / ToDouble(R), Out);
    case TToken::ssPower:
      if (!BothNumeric) return false;
      // Unlike the other integer operators, a power that does not fit goes on as a real: 10^20
      // becomes 1e20. Negative exponents take the same way, so 2^-1 is 0.5.
      if (BothInt && R.VInt64 >= 0 && IntPower(L.VInt64, R.VInt64, C)) {
        Out = TNumValue::Int(C);
        return true;
      }
      return MakeFloat(std::pow(ToDouble(L), ToDouble(R)), Out);
    case TToken::ssDIV:
    case TToken::ssMOD:
      // Real operands are rounded first: 7.5 div 2 becomes 8 div 2, which is 4. The quotient is
      // cut toward zero, so -7 div 2 is -3 and -7 mod 2 is -1.
      if (!ToInteger(L, A) || !ToInteger(R, B) || B == 0) return false;
      if (Op == TToken::ssDIV) {
        if (A == kInt64Min && B == -1) return false;  // the quotient overflows
        Out = TNumValue::Int(A / B);
      } else {
        // The remainder by -1 is 0 for any A, but computing it for the smallest Int64 is undefined
        // in C++, so the division is avoided.
        Out = TNumValue::Int(B == -1 ? 0 : A % B);
      }
      return true;
    case TToken::ssSHL:
    case TToken::ssSHR: {
      if (!ToInteger(L, A) || !ToInteger(R, B)) return false;
      // Shifting the unsigned form makes shr fill with zeros, so -1 shr 60 is 15. The count is
      // taken modulo 64, because a C++ shift by 64 or more is undefined; shl 64 leaves the value
      // as it is.
      const auto U = static_cast<std::uint64_t>(A);
      const unsigned Count = static_cast<unsigned>(static_cast<std::uint64_t>(B) & 63u);
      Out = TNumValue::Int(static_cast<std::int64_t>(Op == TToken::ssSHL ? U << Count : U >> Count));
      return true;
    }
    case TToken::ssAND:
    case TToken::ssOR:
    case TToken::ssXOR:
      if (L.VType == TNumValueType::nvBoolean && R.VType == TNumValueType::nvBoolean) {
        // Two Booleans combine logically, anything else bit by bit after rounding: 6 and 3 is 2. A
        // Boolean mixed with a number fails, as ToInteger refuses it.
        const bool P = L.VBoolean, Q = R.VBoolean;
        Out = TNumValue::Boolean(Op == TToken::ssAND ? (P && Q) : Op == TToken::ssOR ? (P || Q) : (P != Q));
        return true;
      }
      if (!ToInteger(L, A) || !ToInteger(R, B)) return false;
      Out = TNumValue::Int(Op == TToken::ssAND ? (A & B) : Op == TToken::ssOR ? (A | B) : (A ^ B));
      return true;
    case TToken::ssEqual:
    case TToken::ssNotEqual:
    case TToken::ssLess:
    case TToken::ssGreater:
    case TToken::ssLessEqual:
    case TToken::ssGreaterEqual: {
      int Cmp = 0;
      if (!CompareValues(L, R, Cmp)) return false;
      bool Res = false;
      switch (Op) {
        case TToken::ssEqual: Res = Cmp == 0; break;
        case TToken::ssNotEqual: Res = Cmp != 0; break;
        case TToken::ssLess: Res = Cmp < 0; break;
        case TToken::ssGreater: Res = Cmp > 0; break;
        case TToken::ssLessEqual: Res = Cmp <= 0; break;
        default: Res = Cmp >= 0; break;
      }
      Out = TNumValue::Boolean(Res);
      return true;
    }
    default:
      return false;
  }
}

// --- The function table -------------------------------------------------------

template <double (*F)(double)>
bool RealFunction(const TNumValue& Arg, TNumValue& Result) {
  // Arguments outside a function's domain show up as a result that is not finite and fail in
  // MakeFloat: ln(0) gives minus infinity, sqrt(-1) a NaN.
  return IsNumeric(Arg) && MakeFloat(F(ToDouble(Arg)), Result);
}

// This and the next five give the RealFunction template one plain double function each, where the
// std names are overloaded.
double Arctan(double X) { return std::atan(X); }
double Cosine(double X) { return std::cos(X); }
double Exponential(double X) { return std::exp(X); }
double NaturalLog(double X) { return std::log(X); }
double Sine(double X) { return std::sin(X); }
double SquareRoot(double X) { return std::sqrt(X); }

bool FuncAbs(const TNumValue& Arg, TNumValue& Result) {
  if (Arg.VType == TNumValueType::nvInt64) {
    // The smallest Int64 has no positive counterpart, so negating it would overflow.
    if (Arg.VInt64 == kInt64Min) return false;
    Result = TNumValue::Int(Arg.VInt64 < 0 ? -Arg.VInt64 : Arg.VInt64);
    return true;
  }
  return Arg.VType == TNumValueType::nvFloat && MakeFloat(std::fabs(Arg.VFloat), Result);
}

bool FuncFrac(const TNumValue& Arg, TNumValue& Result) {
  if (Arg.VType == TNumValueType::nvInt64) return MakeFloat(0.0, Result);
  // The fraction keeps the sign of its argument: frac(-2.75) is -0.75.
  return Arg.VType == TNumValueType::nvFloat &&
         MakeFloat(Arg.VFloat - std::trunc(Arg.VFloat), Result);
}

// The result stays a real, so int(2.7) is 2.0, whereas trunc(2.7) is the integer 2.
bool FuncInt(const TNumValue& Arg, TNumValue& Result) {
  if (Arg.VType == TNumValueType::nvInt64) return MakeFloat(static_cast<double>(Arg.VInt64), Result);
  return Arg.VType == TNumValueType::nvFloat && MakeFloat(std::trunc(Arg.VFloat), Result);
}

bool FuncHi(const TNumValue& Arg, TNumValue& Result) {
  std::int64_t V = 0;
  if (!ToInteger(Arg, V)) return false;
  // Takes bits 8 to 15 alone, so hi($1234) is 18 ($12) and hi($123456) is 52 ($34).
  Result = TNumValue::Int(static_cast<std::int64_t>((static_cast<std::uint64_t>(V) >> 8) & 0xFF));
  return true;
}

bool FuncLo(const TNumValue& Arg, TNumValue& Result) {
  std::int64_t V = 0;
  if (!ToInteger(Arg, V)) return false;
  // The mask makes the result 0 to 255 for negative numbers as well: lo(-1) is 255.
  Result = TNumValue::Int(V & 0xFF);
  return true;
}

bool FuncTrunc(const TNumValue& Arg, TNumValue& Result) {
  std::int64_t V = 0;
  if (Arg.VType == TNumValueType::nvInt64) {
    V = Arg.VInt64;
  } else if (Arg.VType != TNumValueType::nvFloat || !TruncToInt64(Arg.VFloat, V)) {
    return false;
  }
  Result = TNumValue::Int(V);
  return true;
}

// Rounds halves to even through ToInteger, so round(2.5) is 2 and round(3.5) is 4. Integers pass
// unchanged.
bool FuncRound(const TNumValue& Arg, TNumValue& Result) {
  std::int64_t V = 0;
  if (!IsNumeric(Arg) || !ToInteger(Arg, V)) return false;
  Result = TNumValue::Int(V);
  return true;
}

bool FuncSqr(const TNumValue& Arg, TNumValue& Result) {
  if (Arg.VType == TNumValueType::nvInt64) {
    std::int64_t V = 0;
    // The square of an integer must fit an Int64; it is not turned into a real.
    if (__builtin_mul_overflow(Arg.VInt64, Arg.VInt64, &V)) return false;
    Result = TNumValue::Int(V);
    return true;
  }
  return Arg.VType == TNumValueType::nvFloat && MakeFloat(Arg.VFloat * Arg.VFloat, Result);
}

bool FuncPi(const TNumValue&, TNumValue& Result) { return MakeFloat(3.141592653589793, Result); }

// The ordinal of an integer, a Boolean or a one-character string (its
// UTF-16 code unit).
bool FuncOrd(const TNumValue& Arg, TNumValue& Result) {
  switch (Arg.VType) {
    case TNumValueType::nvInt64:
      Result = TNumValue::Int(Arg.VInt64);
      return true;
    case TNumValueType::nvBoolean:
      Result = TNumValue::Int(Arg.VBoolean ? 1 : 0);
      return true;
    case TNumValueType::nvString: {
      const std::u16string U = Utf8ToUtf16(Arg.VString);
      // Refuses the empty string, and also a single character above U+FFFF, since that takes two
      // code units.
      if (U.size() != 1) return false;
      Result = TNumValue::Int(static_cast<std::int64_t>(U[0]));
      return true;
    }
    default:
      return false;
  }
}

// Searched in this order. "not" is no entry: the scanner reads it as the
// operator, so not(x) is the operator applied to (x). "abs" (whose name is
// registered with the math functions) and "ord" come last.
constexpr std::array<TFuncRec, 16> kFunctionTable{{
    {"arctan", 1, &RealFunction<&Arctan>},
    {"cos", 1, &RealFunction<&Cosine>},
    {"exp", 1, &RealFunction<&Exponential>},
    {"frac", 1, &FuncFrac},
    {"hi", 1, &FuncHi},
    {"int", 1, &FuncInt},
    {"trunc", 1, &FuncTrunc},
    {"ln", 1, &RealFunction<&NaturalLog>},
    {"lo", 1, &FuncLo},
    {"pi", 0, &FuncPi},
    {"round", 1, &FuncRound},
    {"sin", 1, &RealFunction<&Sine>},
    {"sqr", 1, &FuncSqr},
    {"sqrt", 1, &RealFunction<&SquareRoot>},
    {"abs", 1, &FuncAbs},
    {"ord", 1, &FuncOrd},
}};

// Compares case-sensitively. This works because NextToken puts identifiers in lower case, so a new
// table entry needs a lower-case name to be found.
const TFuncRec* FindFunction(std::string_view Name) {
  for (const TFuncRec& F : kFunctionTable)
    if (F.Name == Name) return &F;
  return nullptr;
}

// --- Math-function name keys ---------------------------------------------------

constexpr std::array<std::string_view, 16> kMathFunctionNames{
    "abs", "arctan", "cos", "exp", "frac", "hi", "int", "ln",
    "lo",  "not",    "pi",  "round", "sin", "sqr", "sqrt", "trunc"};


// --- Text helpers -----------------------------------------------------------------

// A decimal Int64 text: an optional sign and digits, nothing else.
bool IsDecimalInt64Text(std::string_view S) {
  std::size_t I = 0;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) ++I;
  // Refuses an empty text and a lone sign, which also makes reading S[0] below valid.
  if (I == S.size()) return false;
  for (std::size_t J = I; J < S.size(); ++J)
    if (!IsDigit(S[J])) return false;
  std::int64_t V = 0;
  // from_chars accepts a leading minus but no plus, so the plus is stepped over.
  const char* First = S.data() + (S[0] == '+' ? 1 : 0);
  auto [Ptr, Ec] = std::from_chars(First, S.data() + S.size(), V);
  // An out-of-range text is refused too: 9223372036854775808 has only digits but does not fit.
  return Ec == std::errc{} && Ptr == S.data() + S.size();
}

// A "[" or "]" outside the string literals of the text.
bool HasBracketOutsideStrings(std::string_view S) {
  // After a quote that is never closed, the rest of the text counts as string, and brackets there
  // are not seen.
  bool InString = false;
  for (char C : S) {
    if (C == '\'')
      InString = !InString;  // a doubled quote leaves and re-enters at once
    else if (!InString && (C == '[' || C == ']'))
      return true;
  }
  return false;
}

}  // namespace

// --- TNumValue ---------------------------------------------------------------------

TNumValue TNumValue::Int(std::int64_t V) {
  TNumValue R;
  R.VType = TNumValueType::nvInt64;
  R.VInt64 = V;
  return R;
}

TNumValue TNumValue::Float(double V) {
  TNumValue R;
  R.VType = TNumValueType::nvFloat;
  R.VFloat = V;
  return R;
}

TNumValue TNumValue::Boolean(bool V) {
  TNumValue R;
  R.VType = TNumValueType::nvBoolean;
  R.VBoolean = V;
  return R;
}

TNumValue TNumValue::String(std::string V) {
  TNumValue R;
  R.VType = TNumValueType::nvString;
  R.VString = std::move(V);
  return R;
}

// --- TNumEvaluator ----------------------------------------------------------------

TNumEvaluator::TNumEvaluator() = default;
TNumEvaluator::~TNumEvaluator() = default;

void TNumEvaluator::SetExpression(std::string_view Text) { FExpression.assign(Text); }

// Value is set even when the result is false, from the part accepted so far: "1.2.3" stops at the
// second dot with Value 1.2, and "1e" gives 1 though its exponent is missing.
bool TNumEvaluator::ReadNumber(std::string_view Text, double& Value) {
  // Character classes: blank, sign, digit, ".", "e", other.
  enum { cBlank, cSign, cDigit, cDot, cExp, cOther };
  // Rows are states, columns character classes, and 10 means refused. "-1.5e3" goes through 1, 2,
  // 3, 5, 6 and 8 and is accepted there.
  static constexpr std::uint8_t kNext[10][6] = {
      {0, 1, 2, 4, 6, 10},      // 0 start
      {10, 10, 2, 3, 6, 10},    // 1 after a sign
      {9, 10, 2, 3, 6, 10},     // 2 integer digits
      {9, 10, 5, 10, 6, 10},    // 3 "." after digits or a sign
      {9, 10, 5, 10, 10, 10},   // 4 "." at the start
      {9, 10, 5, 10, 6, 10},    // 5 fraction digits
      {10, 7, 8, 10, 10, 10},   // 6 after "e"
      {10, 10, 8, 10, 10, 10},  // 7 after the exponent's sign
      {9, 10, 8, 10, 10, 10},   // 8 exponent digits
      {9, 10, 10, 10, 10, 10},  // 9 trailing blanks
  };
  int State = 0;
  bool Negative = false;
  std::string Mantissa;  // digits and "."
  std::string Exponent;  // optional "-" and digits
  for (char C : Text) {
    const int Cls = (C == ' ' || C == '\t')  ? cBlank
                    : (C == '+' || C == '-') ? cSign
                    : IsDigit(C)             ? cDigit
                    : C == '.'               ? cDot
                    : (C == 'e' || C == 'E') ? cExp
                                             : cOther;
    const int Next = kNext[State][Cls];
    // A refused character adds nothing. State is still the one before the character, which tells a
    // mantissa digit from an exponent digit and the leading sign from the exponent's.
    if (Next != 10) {
      if (Cls == cSign && State == 0) Negative = C == '-';
      if (Cls == cSign && State == 6 && C == '-') Exponent += '-';
      if ((Cls == cDigit || Cls == cDot) && State <= 5) Mantissa += C;
      if (Cls == cDigit && State >= 6) Exponent += C;
    }
    State = Next;
    if (State == 10) break;
  }
  // The states in which a number may end. A text that stops at the start, after a sign or right
  // after "e" is incomplete.
  const bool Valid = State == 2 || State == 3 || State == 5 || State == 8 || State == 9;

  Value = 0.0;
  std::size_t FirstDigit = Mantissa.find_first_of("0123456789");
  if (FirstDigit != std::string::npos) {
    // Mantissa and exponent as a text from_chars reads: "0" before a leading
    // ".", no trailing ".", the exponent only when it has digits.
    std::string S = Mantissa[0] == '.' ? "0" + Mantissa : Mantissa;
    if (S.back() == '.') S.pop_back();
    const bool HasExpDigits = Exponent.find_first_of("0123456789") != std::string::npos;
    if (HasExpDigits) S += "e" + Exponent;
    double D = 0.0;
    auto [Ptr, Ec] = std::from_chars(S.data(), S.data() + S.size(), D);
    // from_chars leaves D unchanged for both overflow and underflow, so the two have to be told
    // apart by hand.
    if (Ec == std::errc::result_out_of_range) {
      // Too large or too small for a double: tell which from the decimal
      // magnitude of the text.
      long long Exp = 0;
      if (HasExpDigits) {
        bool Neg = Exponent[0] == '-';
        // The cap keeps a very long exponent from overflowing Exp; a value that size has long
        // decided the outcome.
        for (char C : Exponent)
          if (IsDigit(C) && Exp < 100000000) Exp = Exp * 10 + (C - '0');
        if (Neg) Exp = -Exp;
      }
      const std::size_t Dot = S.find('.');
      const std::size_t IntEnd = S.find_first_of(".e");
      const std::size_t NonZero = S.find_first_of("123456789");
      long long Magnitude = 0;
      // Magnitude is the power of ten of the first nonzero digit: 2 for "123", -3 for "0.00123".
      // "1e400" gives 0 + 400 and thus infinity, "1e-400" gives 0 - 400 and thus zero.
      if (NonZero != std::string::npos && NonZero < (IntEnd == std::string::npos ? S.size() : IntEnd))
        Magnitude = static_cast<long long>((IntEnd == std::string::npos ? S.size() : IntEnd) - NonZero) - 1;
      else if (NonZero != std::string::npos && Dot != std::string::npos)
        Magnitude = -static_cast<long long>(NonZero - Dot);
      D = Magnitude + Exp > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (Ec != std::errc{}) {
      D = 0.0;
    }
    (void)Ptr;
    Value = D;
  }
  // The sign was kept out of the mantissa, so it is applied last and also reaches an infinite
  // value.
  if (Negative) Value = -Value;
  return Valid;
}

void TNumEvaluator::NextChar() {
  // ExprPos counts from 1, and one past the length stands for the end.
  ++ExprPos;
  CurrChar = ExprPos <= static_cast<std::int32_t>(FExpression.size()) ? FExpression[ExprPos - 1] : '\0';
}

// Reads one token into Token and its text into TokenStr, with TToken serving both as the scanner's
// state and as its result. After an abort it yields only ssEol, so the loops of the Parse methods
// run out.
void TNumEvaluator::NextToken() {
  TokenStr.clear();
  if (FAborted) {
    Token = TToken::ssEol;
    return;
  }
  const auto Len = static_cast<std::int32_t>(FExpression.size());
  TToken State = TToken::ssStart;
  for (;;) {
    // The end is judged by position, not by the zero character, so a zero byte inside the text is
    // not mistaken for it.
    const bool AtEnd = ExprPos > Len;
    const char C = CurrChar;
    switch (State) {
      case TToken::ssStart:
        if (AtEnd) {
          Token = TToken::ssEol;
          return;
        }
        if (C == ' ' || C == '\t' || C == '\r' || C == '\n') {
          NextChar();
        } else if (IsLetter(C) || C == '_') {
          // Identifiers and operator words become lower case here, which makes DIV and div the
          // same.
          TokenStr += AsciiLower(C);
          State = TToken::ssInIdent;
          NextChar();
        } else if (IsDigit(C) || C == '.') {
          // Digits and dots are gathered without checking their order: "1.2.3" is one token,
          // refused later by ReadNumber.
          TokenStr += C;
          State = TToken::ssInNum;
          NextChar();
        } else if (C == '$') {
          TokenStr += C;
          State = TToken::ssInHex;
          NextChar();
        } else if (C == '\'') {
          State = TToken::ssInString;
          NextChar();
        } else {
          TToken T = TToken::ssStart;
          switch (C) {
            case '(': T = TToken::ssLPar; break;
            case ')': T = TToken::ssRPar; break;
            case ',': T = TToken::ssComma; break;
            case '+': T = TToken::ssPlus; break;
            case '-': T = TToken::ssMinus; break;
            case '*': T = TToken::ssTimes; break;
            case '/': T = TToken::ssDivide; break;
            case '=': T = TToken::ssEqual; break;
            case '^': T = TToken::ssPower; break;
            case '<': T = TToken::ssLess; break;
            case '>': T = TToken::ssGreater; break;
            default: break;
          }
          if (T == TToken::ssStart) {
            // No token: reported, skipped, and scanning goes on.
            SetError(neBadCharacter);
            NextChar();
            break;
          }
          TokenStr += C;
          NextChar();
          // CurrChar is already the following character, so "<" joins with "=" or ">", and ">"
          // with "=" only.
          if (T == TToken::ssLess && (CurrChar == '=' || CurrChar == '>') && ExprPos <= Len) {
            T = CurrChar == '=' ? TToken::ssLessEqual : TToken::ssNotEqual;
            TokenStr += CurrChar;
            NextChar();
          } else if (T == TToken::ssGreater && CurrChar == '=' && ExprPos <= Len) {
            T = TToken::ssGreaterEqual;
            TokenStr += CurrChar;
            NextChar();
          }
          Token = T;
          return;
        }
        break;
      case TToken::ssInIdent:
        if (!AtEnd && (IsLetter(C) || IsDigit(C) || C == '_')) {
          TokenStr += AsciiLower(C);
          NextChar();
        } else {
          static constexpr std::pair<std::string_view, TToken> kWords[] = {
              {"div", TToken::ssDIV}, {"mod", TToken::ssMOD}, {"shl", TToken::ssSHL},
              {"shr", TToken::ssSHR}, {"and", TToken::ssAND}, {"or", TToken::ssOR},
              {"xor", TToken::ssXOR}, {"not", TToken::ssNOT}};
          // The whole word is compared, so "or" is an operator while "order" stays an identifier.
          Token = TToken::ssIdent;
          for (const auto& [Word, T] : kWords)
            if (TokenStr == Word) Token = T;
          return;
        }
        break;
      case TToken::ssInNum:
        if (!AtEnd && (IsDigit(C) || C == '.')) {
          TokenStr += C;
          NextChar();
        } else if (!AtEnd && (C == 'e' || C == 'E')) {
          TokenStr += 'e';
          State = TToken::ssInSign;
          NextChar();
        } else {
          Token = TToken::ssNum;
          return;
        }
        break;
      case TToken::ssInSign:
        // A sign is taken only directly after the "e": "1e-5" is one number, but "1e5-2" ends the
        // number before the minus.
        if (!AtEnd && (C == '+' || C == '-' || IsDigit(C) || C == '.')) {
          TokenStr += C;
          State = TToken::ssInExp;
          NextChar();
        } else {
          SetError(neBadNumber);
          Token = TToken::ssNum;
          return;
        }
        break;
      case TToken::ssInExp:
        if (!AtEnd && (IsDigit(C) || C == '.')) {
          TokenStr += C;
          NextChar();
        } else {
          Token = TToken::ssNum;
          return;
        }
        break;
      case TToken::ssInHex:
        if (!AtEnd && IsHexDigit(C)) {
          TokenStr += C;
          NextChar();
        } else {
          // A lone "$" comes out as a number token too; ParseNumber refuses it.
          Token = TToken::ssNum;
          return;
        }
        break;
      case TToken::ssInString:
        if (AtEnd) {
          SetError(neBadNumber);  // the literal is not closed
          Token = TToken::ssString;
          return;
        }
        // Steps on before looking at C, so that CurrChar shows whether a quote is doubled: 'it''s'
        // gives it's.
        NextChar();
        if (C != '\'') {
          TokenStr += C;
        } else if (CurrChar == '\'' && ExprPos <= Len) {
          TokenStr += '\'';
          NextChar();
        } else {
          Token = TToken::ssString;
          return;
        }
        break;
      default:
        Token = TToken::ssEol;
        return;
    }
  }
}

// Counts one nesting level. At the limit it aborts the whole evaluation, and Evaluate turns that
// into a syntax error. Leave belongs only after a call that returned true.
bool TNumEvaluator::Enter() {
  if (FAborted) return false;
  if (FDepth >= kMaxNestingDepth) {
    FAborted = true;
    Token = TToken::ssEol;
    return false;
  }
  ++FDepth;
  return true;
}

// An empty stack is reported and read as integer 0, so callers can go on without a check of their
// own.
TNumValue TNumEvaluator::Pop() {
  if (Stack.empty()) {
    SetError(neSyntax);
    return TNumValue::Int(0);
  }
  TNumValue V = std::move(Stack.back());
  Stack.pop_back();
  return V;
}

void TNumEvaluator::ApplyBinary(TToken Op) {
  if (FAborted) return;
  // The right operand was pushed last and comes off first.
  const TNumValue Right = Pop();
  const TNumValue Left = Pop();
  TNumValue Result;
  // A failed operator pushes nothing. In 1 + 1 div 0 the addition then finds one operand missing,
  // takes 0 for it and still leaves a value, so a value on the stack does not prove success.
  if (ApplyOperator(Op, Left, Right, Result))
    Push(std::move(Result));
  else
    SetError(neArithmetic);
}

// The weakest level, used for the whole text, for parentheses and for function arguments. It
// groups from the left: 1 < 2 = true compares the result of 1 < 2 with true.
void TNumEvaluator::ParseRelation() {
  ParseExpression();
  while (Token == TToken::ssEqual || Token == TToken::ssNotEqual || Token == TToken::ssLess ||
         Token == TToken::ssGreater || Token == TToken::ssLessEqual ||
         Token == TToken::ssGreaterEqual) {
    const TToken Op = Token;
    NextToken();
    ParseExpression();
    ApplyBinary(Op);
  }
}

void TNumEvaluator::ParseExpression() {
  ParseTerm();
  // As in Pascal, "or" and "xor" bind like a sum, hence tighter than a comparison.
  while (Token == TToken::ssPlus || Token == TToken::ssMinus || Token == TToken::ssOR ||
         Token == TToken::ssXOR) {
    const TToken Op = Token;
    NextToken();
    ParseTerm();
    ApplyBinary(Op);
  }
}

void TNumEvaluator::ParseTerm() {
  ParsePower();
  // "and" binds like a product, so 1 = 1 and 1 = 1 reads as (1 = (1 and 1)) = 1 and fails on
  // comparing a Boolean with a number; each comparison needs parentheses.
  while (Token == TToken::ssTimes || Token == TToken::ssDivide || Token == TToken::ssDIV ||
         Token == TToken::ssSHL || Token == TToken::ssSHR || Token == TToken::ssAND ||
         Token == TToken::ssMOD) {
    const TToken Op = Token;
    NextToken();
    ParsePower();
    ApplyBinary(Op);
  }
}

void TNumEvaluator::ParsePower() {
  // Every path of nested parsing passes here, so this bounds the recursion.
  if (!Enter()) return;
  ParseFactor();
  if (Token == TToken::ssPower) {
    NextToken();
    // Calling itself for the right side groups powers from the right: 2^3^2 is 2^9, or 512.
    ParsePower();
    ApplyBinary(TToken::ssPower);
  }
  Leave();
}

void TNumEvaluator::ParseNumber() {
  std::string_view S = TokenStr;
  if (S[0] == '$') {
    // Leading zeros do not count toward the 16 digits that fill 64 bits.
    std::string_view Digits = S.substr(1);
    while (Digits.size() > 1 && Digits[0] == '0') Digits.remove_prefix(1);
    std::uint64_t U = 0;
    if (Digits.empty() || Digits.size() > 16) {
      SetError(neBadNumber);
    } else {
      std::from_chars(Digits.data(), Digits.data() + Digits.size(), U, 16);
    }
    // The bits are taken as signed, so $FFFFFFFFFFFFFFFF is -1. A refused literal still pushes 0,
    // which keeps the stack in step with the parse.
    Push(TNumValue::Int(static_cast<std::int64_t>(U)));
    return;
  }
  bool AllDigits = true;
  for (char C : S)
    if (!IsDigit(C)) AllDigits = false;
  if (AllDigits) {
    std::int64_t V = 0;
    auto [Ptr, Ec] = std::from_chars(S.data(), S.data() + S.size(), V);
    (void)Ptr;
    // Digits that do not fit an Int64 go on below as a real.
    if (Ec == std::errc{}) {
      Push(TNumValue::Int(V));
      return;
    }
  }
  double D = 0.0;
  if (!ReadNumber(S, D)) SetError(neBadNumber);
  if (!std::isfinite(D)) {
    // Nothing is pushed here, so no infinite value gets into the arithmetic.
    SetError(neArithmetic);  // too large for a real
    return;
  }
  TNumValue V = TNumValue::Float(D);
  // Marks a whole number too large for an Int64, so that a minus in front can still make the
  // smallest Int64 of it.
  V.BigLiteral = AllDigits;
  Push(std::move(V));
}

void TNumEvaluator::ParseFunction() {
  // The name is copied because NextToken overwrites TokenStr.
  const std::string Name = TokenStr;
  NextToken();
  if (Name == "true" || Name == "false") {
    Push(TNumValue::Boolean(Name == "true"));
    return;
  }
  const TFuncRec* F = FindFunction(Name);
  if (!F) return;  // unknown: nothing is pushed, the final check reports it
  TNumValue Arg;
  // A function without parameters takes no parentheses either: "pi()" leaves the "(" unread, and
  // Evaluate reports a syntax error.
  if (F->NumParams > 0) {
    if (Token != TToken::ssLPar) {
      SetError(neNoLeftParen);
      return;
    }
    NextToken();
    // The argument may be a full relation, so ord(1 < 2) is 1.
    ParseRelation();
    if (Token != TToken::ssRPar) {
      SetError(neNoRightParen);
      return;
    }
    NextToken();
    Arg = Pop();
  }
  TNumValue Result;
  if (F->Routine(Arg, Result))
    Push(std::move(Result));
  else
    SetError(neArithmetic);
}

// On success a factor leaves exactly one more value on the stack and Token on whatever follows it.
void TNumEvaluator::ParseFactor() {
  if (FAborted) return;
  switch (Token) {
    case TToken::ssNum:
      ParseNumber();
      NextToken();
      break;
    case TToken::ssString:
      Push(TNumValue::String(TokenStr));
      NextToken();
      break;
    case TToken::ssIdent:
      ParseFunction();
      break;
    case TToken::ssLPar:
      NextToken();
      ParseRelation();
      if (Token != TToken::ssRPar)
        SetError(neSyntax);
      else
        NextToken();
      break;
    case TToken::ssPlus:
    case TToken::ssMinus:
    case TToken::ssNOT: {
      const TToken Op = Token;
      NextToken();
      // The operand is a whole power, so -2^2 is -(2^2), or -4, while -2 * 3 is still (-2) * 3.
      ParsePower();
      // An abort may have left no operand to pop.
      if (FAborted) return;
      TNumValue V = Pop();
      std::int64_t I = 0;
      bool Ok = true;
      if (Op == TToken::ssPlus) {
        Ok = IsNumeric(V);
      } else if (Op == TToken::ssMinus) {
        if (V.VType == TNumValueType::nvInt64) {
          Ok = V.VInt64 != kInt64Min;
          if (Ok) V.VInt64 = -V.VInt64;
        } else if (V.VType == TNumValueType::nvFloat) {
          // The minus and the digits arrive as separate tokens, and 9223372036854775808 alone is
          // no Int64; the mark set by ParseNumber lets the pair become an exact integer.
          if (V.BigLiteral && V.VFloat == kTwoTo63)
            V = TNumValue::Int(kInt64Min);  // -9223372036854775808
          else
            V.VFloat = -V.VFloat;
        } else {
          Ok = false;
        }
      } else if (V.VType == TNumValueType::nvBoolean) {
        V.VBoolean = !V.VBoolean;
      } else {
        // On numbers "not" flips every bit after rounding: not 5 is -6.
        Ok = ToInteger(V, I);
        if (Ok) V = TNumValue::Int(~I);
      }
      // The mark does not outlive a sign: in -+9223372036854775808 the plus clears it, and the
      // result is a real.
      V.BigLiteral = false;
      if (Ok)
        Push(std::move(V));
      else
        SetError(neArithmetic);
      break;
    }
    default:
      SetError(neBadOperand);
      break;
  }
}

TNumValue TNumEvaluator::Evaluate() {
  // Starting from a clean state lets the same evaluator run again.
  FLastError = 0;
  Stack.clear();
  FDepth = 0;
  FAborted = false;
  if (FExpression.empty()) {
    FLastError = neEmptyExpression;
    return TNumValue::Int(0);
  }
  // NextChar moves to position 1 and NextToken loads the first token, which ParseRelation expects
  // to find ready.
  ExprPos = 0;
  NextChar();
  NextToken();
  ParseRelation();
  // Unread text such as the 3 in "2 3" is a syntax error, and so is a stack without exactly one
  // value, as after an unknown name. This replaces an error noted earlier.
  if (FAborted || Token != TToken::ssEol || Stack.size() != 1) FLastError = neSyntax;
  TNumValue V = Stack.empty() || FAborted ? TNumValue::Int(0) : std::move(Stack.back());
  Stack.clear();
  V.BigLiteral = false;
  // Clears rounding residue: 0.1 + 0.2 - 0.3 leaves about 5.6e-17 and becomes 0. Only the final
  // value is treated so; intermediate ones keep their small sizes.
  if (V.VType == TNumValueType::nvFloat && std::fabs(V.VFloat) <= 1e-12) V.VFloat = 0.0;
  return V;
}

TNumValue TNumEvaluator::AsValue() { return Evaluate(); }

double TNumEvaluator::AsFloat() {
  const TNumValue V = Evaluate();
  switch (V.VType) {
    case TNumValueType::nvInt64: return static_cast<double>(V.VInt64);
    case TNumValueType::nvFloat: return V.VFloat;
    case TNumValueType::nvBoolean: return V.VBoolean ? 1.0 : 0.0;
    default: SetError(neArithmetic); return 0.0;
  }
}

// Reals are rounded with halves to even and must fit; a string is an error and gives 0.
std::int64_t TNumEvaluator::AsInt64() {
  const TNumValue V = Evaluate();
  std::int64_t I = 0;
  switch (V.VType) {
    case TNumValueType::nvInt64: return V.VInt64;
    case TNumValueType::nvFloat:
      if (RoundToInt64(V.VFloat, I)) return I;
      SetError(neArithmetic);
      return 0;
    case TNumValueType::nvBoolean: return V.VBoolean ? 1 : 0;
    default: SetError(neArithmetic); return 0;
  }
}

std::string TNumEvaluator::AsString() { return ValueToString(Evaluate()); }

std::string TNumEvaluator::ValueToString(const TNumValue& Value) {
  switch (Value.VType) {
    case TNumValueType::nvInt64: return std::to_string(Value.VInt64);
    case TNumValueType::nvFloat: return FormatFloatGeneral(Value.VFloat, 15);
    case TNumValueType::nvBoolean: return Value.VBoolean ? "True" : "False";
    default: {
      std::string S = "'";
      // Inner quotes are doubled, so the text is a Pascal literal that can be evaluated again.
      for (char C : Value.VString) {
        S += C;
        if (C == '\'') S += '\'';
      }
      S += '\'';
      return S;
    }
  }
}

// --- Entry points ---------------------------------------------------------------

void EvalToString(std::string_view Text, bool& Error, std::string& Result) {
  // The text itself is the result in the early returns below, and when an exception ends the
  // evaluation.
  Result.assign(Text);
  Error = false;
  // Sets and indexed elements, nil and the word string are no constants this evaluator can
  // compute; they come back unchanged with Error set.
  if (HasBracketOutsideStrings(Text) || SameTextAscii(Text, "nil") || SameTextAscii(Text, "string")) {
    Error = true;
    return;
  }
  if (Text.empty()) return;
  // A plain integer keeps its spelling: "+5" and "007" are returned as written.
  if (Text[0] != '$' && IsDecimalInt64Text(Text)) return;
  try {
    TNumEvaluator Evaluator;
    Evaluator.SetExpression(Text);
    Result = TNumEvaluator::ValueToString(Evaluator.AsValue());
    Error = Evaluator.LastError() != 0;
  } catch (...) {
    Error = true;
  }
}

// The value is returned as it is even when Error is set, while EvalToInt64 and EvalToFloat give 0
// then. An empty text is 0 without an error, although Evaluate would report one.
TNumValue EvalToValue(std::string_view Text, bool& Error) {
  Error = false;
  if (Text.empty()) return TNumValue::Int(0);
  try {
    TNumEvaluator Evaluator;
    Evaluator.SetExpression(Text);
    TNumValue V = Evaluator.AsValue();
    Error = Evaluator.LastError() != 0;
    return V;
  } catch (...) {
    Error = true;
    return TNumValue::Int(0);
  }
}

std::int64_t EvalToInt64(std::string_view Text, bool& Error) {
  Error = false;
  if (Text.empty()) return 0;
  try {
    TNumEvaluator Evaluator;
    Evaluator.SetExpression(Text);
    const std::int64_t V = Evaluator.AsInt64();
    // Read after AsInt64, because the conversion to an integer can add an error of its own.
    Error = Evaluator.LastError() != 0;
    return Error ? 0 : V;
  } catch (...) {
    Error = true;
    return 0;
  }
}

double EvalToFloat(std::string_view Text, bool& Error) {
  Error = false;
  if (Text.empty()) return 0.0;
  try {
    TNumEvaluator Evaluator;
    Evaluator.SetExpression(Text);
    const double V = Evaluator.AsFloat();
    // As in EvalToInt64, a failed conversion, here of a string, shows only after the call.
    Error = Evaluator.LastError() != 0;
    return Error ? 0.0 : V;
  } catch (...) {
    Error = true;
    return 0.0;
  }
}

void RegisterMathFunctionNames(TStringTable& StringTable) {
  static_assert(kMathFunctionNames.size() == MathFunctionNameCount);
  // Without a run there is nowhere to keep the keys; the names are still added to the table.
  TMathFunctionKeys* Keys = RunMathFunctionKeys();
  for (std::size_t I = 0; I < kMathFunctionNames.size(); ++I) {
    const std::int32_t Key = StringTable.AddString(kMathFunctionNames[I]);
    if (Keys) (*Keys)[I].store(Key, std::memory_order_relaxed);
  }
}

bool IsMathFunctionKey(std::int32_t Key) {
  const TMathFunctionKeys* Keys = RunMathFunctionKeys();
  // A negative key never matches, and without a run no key does.
  if (Key < 0 || !Keys) return false;
  for (const auto& K : *Keys)
    if (K.load(std::memory_order_relaxed) == Key) return true;
  return false;
}

}  // namespace korvane
