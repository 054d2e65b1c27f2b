#pragma once
// TNumEvaluator: the value of a constant expression text such as
// 2 * (3 + 4) div 5, sqrt(16) + pi, $FF and $0F, Ord('A') or -1 < 2.
//
// The text is read with Delphi's operator precedence, loosest first:
//   relational  =  <>  <  >  <=  >=          (left to right)
//   additive    +  -  or  xor                (left to right)
//   multiplying *  /  div  mod  and  shl  shr (left to right)
//   power       ^                            (right to left)
//   unary       -  +  not                    (their operand is a power)
// so -2 ^ 2 is -4 and not 5 + 1 is (not 5) + 1.
//
// Operands are decimal integers (exact signed 64-bit values; a literal too
// large for Int64 is a real), hexadecimal integers after "$" (up to 16
// digits, two's complement), reals with "." and an optional exponent (always
// "." whatever the locale), quoted strings ('it''s'), True and False, and the
// one-argument functions of the function table (abs, arctan, cos, exp, frac,
// hi, int, trunc, ln, lo, round, sin, sqr, sqrt, ord) and the constant pi.
//
// Integer arithmetic is exact: +, -, * and div on two integers stay integers
// and an overflow is an error, as in a Delphi constant expression. "/"
// always gives a real. Integer operators (div, mod, shl, shr, and, or, xor,
// not) round real operands to the nearest integer (halves to even) first;
// on two Booleans and, or, xor and not are the logical operators. shl and
// shr take the count modulo 64; shr is a logical shift. "=" on strings is
// case-sensitive and strings order by their UTF-16 code units; "+" joins
// strings. An operator applied to values it does not fit (a string and a
// number, a Boolean in arithmetic) is an arithmetic failure.
//
// Errors never raise out of the evaluation: they end in a non-zero
// LastError. Scanning goes on after a scanner error, and the final check
// (code 155) replaces any earlier code. Nesting deeper than
// kMaxNestingDepth levels stops the evaluation with 155.
//
// Every evaluation uses an evaluator of its own, so the free functions may
// run on several threads at once; the function table is constant and the
// math-function keys, the run's, are only read after
// RegisterMathFunctionNames.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class TStringTable;

// Error codes of TNumEvaluator::LastError (0 when none).
inline constexpr std::int32_t neEmptyExpression = 150;  // the text is empty
inline constexpr std::int32_t neBadNumber = 151;        // a malformed number or string literal
inline constexpr std::int32_t neBadCharacter = 152;     // a character that is no token
inline constexpr std::int32_t neBadOperand = 153;       // a token that cannot start an operand
// An arithmetic or function failure: division by zero, overflow, a value
// out of range or not finite, an operator or function given a value it does
// not take.
inline constexpr std::int32_t neArithmetic = 154;
// A missing ")", text left after the expression, a missing operand, not
// exactly one value at the end, or nesting too deep.
inline constexpr std::int32_t neSyntax = 155;
inline constexpr std::int32_t neNoLeftParen = 158;   // no "(" after a function name
inline constexpr std::int32_t neNoRightParen = 159;  // no ")" after a function's argument
inline constexpr std::int32_t neNoComma = 160;       // no "," between two arguments

// Kind of an evaluated value.
enum class TNumValueType : std::uint8_t { nvInt64 = 0, nvFloat = 1, nvBoolean = 2, nvString = 3 };

struct TNumValue {
  TNumValueType VType = TNumValueType::nvInt64;
  std::int64_t VInt64 = 0;
  double VFloat = 0.0;
  bool VBoolean = false;
  std::string VString;  // UTF-8, without quotes
  // Set on the real that an integer literal too large for Int64 becomes, so
  // that negating the literal 9223372036854775808 gives the lowest Int64.
  bool BigLiteral = false;

  static TNumValue Int(std::int64_t V);
  static TNumValue Float(double V);
  static TNumValue Boolean(bool V);
  static TNumValue String(std::string V);
};

// A function of the function table: computes Result from Arg (ignored by a
// function without argument); false when it fails (an arithmetic failure).
using TNumFunction = bool (*)(const TNumValue& Arg, TNumValue& Result);

struct TFuncRec {
  std::string_view Name;  // lower case
  std::int32_t NumParams = 0;  // 0 or 1
  TNumFunction Routine = nullptr;
};

class TNumEvaluator {
 public:
  // Scanner states first, then the tokens. The first 24 values keep their
  // ordinals; the others were added for comparisons, not and literals.
  enum class TToken : std::uint8_t {
    ssStart = 0,
    ssInIdent,
    ssInNum,
    ssInSign,
    ssInExp,
    ssEol,
    ssNum,
    ssIdent,
    ssLPar,
    ssRPar,
    ssComma,
    ssPlus,
    ssMinus,
    ssTimes,
    ssDivide,
    ssDIV,
    ssSHL,
    ssSHR,
    ssAND,
    ssOR,
    ssMOD,
    ssXOR,
    ssEqual,
    ssPower,  // 23
    ssNOT,
    ssNotEqual,
    ssLess,
    ssGreater,
    ssLessEqual,
    ssGreaterEqual,
    ssString,  // a string literal; TokenStr holds its text without quotes
    ssInHex,
    ssInString,
  };

  // Deepest nesting of parentheses, function arguments, unary operators
  // and "^" the evaluator follows.
  static constexpr int kMaxNestingDepth = 256;

  TNumEvaluator();
  ~TNumEvaluator();
  TNumEvaluator(const TNumEvaluator&) = delete;
  TNumEvaluator& operator=(const TNumEvaluator&) = delete;

  const std::string& Expression() const { return FExpression; }
  void SetExpression(std::string_view Text);
  std::int32_t LastError() const { return FLastError; }

  // Each of these evaluates the expression and converts the result. A
  // Boolean counts as 1 or 0; a string has no number (neArithmetic, 0); a
  // real out of the Int64 range has no AsInt64 (neArithmetic, 0).
  double AsFloat();
  std::int64_t AsInt64();
  // The value as ValueToString writes it.
  std::string AsString();
  TNumValue AsValue();

  // The text of an evaluated value: integers in decimal, reals in the
  // general format with 15 significant digits and "." as decimal separator,
  // Booleans as True or False, strings as a quoted literal.
  static std::string ValueToString(const TNumValue& Value);

  // Reads a number text: [sign] digits [. digits] [e [sign] digits] with
  // trailing blanks; "5." and ".5" are numbers, "1e" and "." are not. False
  // for a malformed text; Value is then whatever could be read.
  static bool ReadNumber(std::string_view Text, double& Value);

 private:
  TNumValue Evaluate();
  void NextChar();
  void NextToken();
  void SetError(std::int32_t Code) { FLastError = Code; }
  bool Enter();  // false (and the evaluation stops) when nesting is too deep
  void Leave() { --FDepth; }
  void Push(TNumValue V) { Stack.push_back(std::move(V)); }
  TNumValue Pop();

  void ParseRelation();
  void ParseExpression();
  void ParseTerm();
  void ParsePower();
  void ParseFactor();
  void ParseNumber();
  void ParseFunction();
  void ApplyBinary(TToken Op);

  char CurrChar = '\0';
  std::string FExpression;
  std::int32_t ExprPos = 1;  // 1-based position of CurrChar
  std::int32_t FLastError = 0;
  std::vector<TNumValue> Stack;
  TToken Token = TToken::ssStart;
  std::string TokenStr;
  int FDepth = 0;
  bool FAborted = false;
};

// The text of the value of an expression text. Result starts as Text and
// Error false. A text with "[" or "]" outside string literals, or the text nil
// or string, is an error at once; an empty text gives "" without error; a
// decimal Int64 text is returned unchanged. Any other text is evaluated
// and Result is the value as TNumEvaluator::ValueToString writes it; Error
// when the evaluation failed (Result must not be used then).
void EvalToString(std::string_view Text, bool& Error, std::string& Result);
// 0 without error for an empty text; otherwise the value rounded, or 0 and
// Error.
std::int64_t EvalToInt64(std::string_view Text, bool& Error);
// 0 without error for an empty text; otherwise the value, or 0 and Error.
double EvalToFloat(std::string_view Text, bool& Error);
// The typed value (an Int64 0 without error for an empty text).
TNumValue EvalToValue(std::string_view Text, bool& Error);

// Interns "abs", "arctan", "cos", "exp", "frac", "hi", "int", "ln", "lo",
// "not", "pi", "round", "sin", "sqr", "sqrt" and "trunc" into the run's
// case-insensitive string table and keeps their keys in the run
// (RunMathFunctionKeys, engine/parser/ParserRun.h); between runs it only
// interns them. Called at the start of every run, before parsing.
void RegisterMathFunctionNames(TStringTable& StringTable);
// True when Key is one of the sixteen keys the run keeps; never for a
// negative key, nor between runs.
bool IsMathFunctionKey(std::int32_t Key);

}  // namespace korvane
