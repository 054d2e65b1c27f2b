#pragma once
// The vocabulary of recorded expressions. A recorded expression does not
// keep the parser's tokens: it keeps one TExprToken per source text, next to
// the text's key in the case-sensitive string table and the element the text
// was resolved to. This unit defines those token kinds, the value record
// TExprValue that an evaluation produces, the purpose of a recorded
// expression (TExprType), its flag set (TExprFlags), and the helpers that
// classify a source text, test token classes, find matching brackets and
// split argument lists.
//
// Every function here is a pure function of its arguments and of the run's
// string tables; none holds state or takes a lock of its own, so they may be
// called from the parsing thread, the expression thread and the pool threads
// of the per-module pass at the same time.
#include <cstdint>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EnumSet.h"
#include "engine/core/SrcLoc.h"

namespace korvane {

// Where a recorded text's token ends in the processed text of its module:
// the expanded line and the byte column just after the token.
struct TExprTextEnd {
  TExpandedLine Line = -1;
  std::int32_t Col = -1;
  bool Defined() const { return Line >= 0 && Col >= 0; }
};
using TExprTextEnds = std::vector<TExprTextEnd>;

class TAbsElement;
class TStringTable;

// --- Token kinds -------------------------------------------------------------

enum class TExprToken : std::uint8_t {
  etNone = 0,  // an emptied position (its key is 0, the empty text)
  etUndetermined,
  // Raw classes of "(", ")", "<" and ">" before the raw-token pass decides
  // between call parenthesis, grouping parenthesis and comparison.
  etUnkLeftParen,
  etUnkRightParen,
  etUnkLeftChevron,
  etUnkRightChevron,
  etSymbol,  // an identifier not resolved to a more specific kind
  // The six predefined functions that evaluation can compute.
  et_Assigned,
  et_High,
  et_Length,
  et_Low,
  et_Ord,
  et_SizeOf,
  etAddressOf,
  etAnd,
  etAs,
  etCaret,
  etComma,
  etConstBoolean,
  etConstFloat,
  etConstHexInteger,
  etConstInteger,
  etConstString,
  etConstSymbol,  // a declared constant
  etDiv,          // the real division "/"
  etDot,
  etEmptySet,
  etEqual,
  // The parentheses of a call or typecast argument list (a "(" right after
  // one of et_Assigned ... et_SizeOf or etSubCall).
  etLeftSubParen,
  etRightSubParen,
  etGreater,
  etGreaterOrEqual,
  etIn,
  etIntegerDiv,  // "div"
  etIs,
  etKeyword,
  // The argument parentheses of a handled function once evaluation has
  // recognised it.
  etKnownFuncLParen,
  etKnownFuncRParen,
  etLeftBracket,
  etLeftParen,  // grouping parenthesis
  etLess,
  etLessOrEqual,
  etMathFunc,
  etMinus,
  etModulus,
  etMultiply,
  etNil,
  etNot,
  etNotEqual,
  etOr,
  etPlus,
  etRightBracket,
  etRightParen,
  etSemicolon,
  etShl,
  etShr,
  etSubCall,  // a subprogram
  etType,     // a type name (also the keyword string)
  etVar,      // a variable, field or parameter
  etXor,
  // Never produced.
  etFiller1,
  etFiller2,
  etFiller3,
  etFiller4,  // 63
};

inline constexpr int ExprTokenCount = 64;
static_assert(sizeof(TExprToken) == 1);
static_assert(static_cast<int>(TExprToken::etFiller4) == 63);

using TExprTokenArray = std::pmr::vector<TExprToken>;

// --- Values --------------------------------------------------------------------

enum class TExprValueType : std::uint8_t {
  vtUnknown = 0,
  vtBoolean = 1,
  vtEmptySet = 2,
  vtFloat = 3,
  vtInt64 = 4,
  vtNil = 5,
  vtString = 6,
};

// "Unknown", "Boolean", "EmptySet", "Float", "Int64", "Nil", "String".
std::string VTypeToString(TExprValueType VType);

// The result of an evaluation.
struct TExprValue {
  // Key of the value's text in the case-sensitive string table: "True" or
  // "False" for a Boolean, the decimal text of a number, a string's text
  // without quotes, the evaluated text for nil, "??" for the unknown value.
  std::int32_t VStringKey = 0;
  TExprValueType VType = TExprValueType::vtUnknown;
  // The value itself; the field of VType is the one that counts.
  bool VBoolean = false;
  long double VFloat = 0.0L;
  std::int64_t VInt64 = 0;
};

using TExprValueArray = std::vector<TExprValue>;

// Some element of Values has the same VType and VStringKey as Value (the
// value fields themselves are not compared).
bool ExprValueInList(const TExprValueArray& Values, const TExprValue& Value);

// --- Token ranges ---------------------------------------------------------------

struct TFirstLast {
  std::int32_t First = 0;
  std::int32_t Last = 0;
};
using TFirstLastArray = std::vector<TFirstLast>;

// Some range lies inside [First..Last], or [First..Last] lies inside some
// range ([a..b] lies inside [c..d] when c <= a and b <= d); false for an
// empty array.
bool AnyFirstLastNested(const TFirstLastArray& Ranges, std::int32_t First, std::int32_t Last);

// --- Expression purposes and flags -----------------------------------------------

// What the parser recorded an expression for.
enum class TExprType : std::uint8_t {
  exNone = 0,
  exArrayHighDeclaration = 1,
  exArrayLowDeclaration = 2,
  exAssignment = 3,
  exAssignmentForLoop = 4,  // the start value of a for loop
  exConstDeclaration = 5,
  exDefaultParam = 6,
  exIfCondition = 7,
  exIndex = 8,  // an array index
  exParam = 9,  // one argument of a call
  exToCondition = 10,  // the end value of a for loop
  exUntilCondition = 11,
  exWhileCondition = 12,
};

// The short names of debug texts: "None", "ArrHiDec", "ArrLoDec", "Ass",
// "AssFor", "ConDec", "DefParam", "IfCond", "Idx", "Param", "ToCond",
// "UntilCond", "WhileCond"; "?" for a value outside the enumeration.
std::string ExprTypeShortName(TExprType Typ);

enum class TExprFlag : std::uint8_t {
  eIsElement = 0,
  eIsFinished = 1,
  eIsParam = 2,
  eHasRawAnySubCall = 3,
  eHasRawBrackets = 4,
  eHasRawComma = 5,
  eHasRawComparison = 6,
  eHasRawConst = 7,
  eHasRawDot = 8,
  eHasRawHandledFunc = 9,
  eHasRawParens = 10,
  eHasRawSubParens = 11,
  eHasRawVariable = 12,
  eHasResult = 13,
  eHighestParam = 14,
  eIsReported = 15,
};

using TExprFlags = TEnumSet<TExprFlag, 15>;
static_assert(sizeof(TExprFlags) == 2, "the flag set is 16 bits");

// --- Token classes ------------------------------------------------------------------

// etSymbol, et_Assigned ... et_SizeOf, etConstSymbol, etKeyword, etMathFunc,
// etSubCall, etType, etVar.
bool IsNameLikeExprToken(TExprToken T);
// =, >, >=, <, <=, <>.
bool IsRelationalToken(TExprToken T);
// The call and grouping parentheses.
bool IsParenToken(TExprToken T);
// What opens (closes) a group, an index, a call's arguments or a typecast:
// every kind of parenthesis and the bracket.
bool IsOpeningToken(TExprToken T);
bool IsClosingToken(TExprToken T);
// etNone (an emptied position), and, not, or, xor.
bool IsBooleanOperatorToken(TExprToken T);
// "@" and not.
bool IsUnaryOperatorToken(TExprToken T);
// and, as, /, div, mod, *, shl, shr.
bool IsMultiplicativeToken(TExprToken T);
// -, or, +, xor.
bool IsAdditiveToken(TExprToken T);
// The six comparisons, in and is.
bool IsRelationalLevelToken(TExprToken T);

// Delphi's operator precedence: 1 unary, 2 multiplicative, 3 additive, 4
// relational level, 0 for anything else (so and is 2 and or is 3).
int OperatorPrecedenceClass(TExprToken T);

// Whether a blank separates the texts of two adjacent tokens when an
// expression is rendered as text.
bool NeedsBlankBetween(TExprToken A, TExprToken B);

// The enumeration name ("etNone" ... "etXor"); "et?" for the four raw
// parenthesis and chevron classes and for the fillers.
std::string ExprTokenName(TExprToken T);
// The source text a kind stands for ("(", "div", "<>" ...); the kind's own
// name for the value kinds and names (etSymbol, etConstInteger, etVar ...);
// "<Undetermined>" for etUndetermined; empty for the raw classes and the
// fillers.
std::string ExprTokenText(TExprToken T);

// The kind of a resolved element: et_Assigned ... et_SizeOf for the six
// predefined functions (by identity); etConstSymbol for a constant, etVar
// for any other variable-like element, etSubCall for a subprogram, etType
// for a type; etSymbol otherwise (also for nil).
TExprToken ExprTokenOfElement(const TAbsElement* Element);

// The kind of one recorded source text: the raw parenthesis and chevron
// classes and the one-character operators, integers (decimal, or
// hexadecimal after "$"), the word operators, True and False, quoted
// strings, reals, ";", reserved words of the active language level, the
// math-function names, and etSymbol for anything else.
TExprToken ClassifyExprText(std::string_view Text);
// The same, where RunKey, when not negative, is Text's key in the run's
// (case-insensitive) string table, as the tokenizer interned it: the
// math-function test reads it instead of looking Text up again.
TExprToken ClassifyExprText(std::string_view Text, std::int32_t RunKey);

// --- Number texts ----------------------------------------------------------------------
// Numbers are always read with "." as the decimal separator, whatever the
// locale.

// A signed 64-bit integer in decimal, or hexadecimal after "$" (up to 16
// digits, taken as the 64-bit pattern).
bool TryExprTextToInt64(std::string_view Text, std::int64_t& Value);
// A real: an optional sign, digits with an optional "." and fraction (at
// least one digit in all), an optional exponent. No blanks, no "INF" or
// "NAN".
bool TryExprTextToFloat(std::string_view Text, long double& Value);
// A real written with "." as decimal separator in the general format with
// 15 significant digits ("2.5", "3", "1E20").
std::string ExprFloatToText(long double Value);

// --- Bracket and list helpers ------------------------------------------------------------
// Each finder sets Index to -1 first and answers false (Index -1) when
// nothing is found or From lies outside the array. A caller looking for the
// match of an opener passes the opener's position plus one as From.

bool FindNextLeftBracket(std::span<const TExprToken> Tokens, std::int32_t From, std::int32_t& Index);
// The first etLeftBracket or etLeftParen.
bool FindNextParenOrBracket(std::span<const TExprToken> Tokens, std::int32_t From,
                            std::int32_t& Index);
bool FindNextLeftParen(std::span<const TExprToken> Tokens, std::int32_t From, std::int32_t& Index);
bool FindNextLeftSubParen(std::span<const TExprToken> Tokens, std::int32_t From, std::int32_t& Index);
bool FindMatchingRightBracket(std::span<const TExprToken> Tokens, std::int32_t From,
                              std::int32_t& Index);
bool FindMatchingRightParen(std::span<const TExprToken> Tokens, std::int32_t From,
                            std::int32_t& Index);
bool FindMatchingRightSubParen(std::span<const TExprToken> Tokens, std::int32_t From,
                               std::int32_t& Index);

// The positions of the commas in [From..To] that lie outside any nested
// bracket pair and any nested call-parenthesis pair (grouping parentheses do
// not nest here). Empty when To < From.
void FindTopLevelCommas(std::span<const TExprToken> Tokens, std::int32_t From, std::int32_t To,
                        std::vector<std::int32_t>& Positions);
// Deletes every etNone entry, keeping the order of the others.
void RemoveNoneTokens(TExprTokenArray& Tokens);

// --- The run's value texts ----------------------------------------------------------------

// The case-sensitive string table of the run (literal and value texts).
// Between runs a process-wide stand-in table, so the expression code is
// callable on its own.
TStringTable& ExprStringTableCS();

// Interns "False", "True", "=", ">", ">=", "<", "<=", "<>" and "??" into the
// run's case-sensitive table and keeps their keys in the run's state.
// Called by the code handler at the start of every run, before parsing; the
// keys are -1 (matching no text) until then and between runs.
void InternExprValueKeys(TStringTable& StringTableCS);
std::int32_t ExprKeyFalse();
std::int32_t ExprKeyTrue();
std::int32_t ExprKeyEqual();
std::int32_t ExprKeyGreater();
std::int32_t ExprKeyGreaterOrEqual();
std::int32_t ExprKeyLessOrEqual();
std::int32_t ExprKeyNotEqual();
std::int32_t ExprKeyUnknown();  // "??"

}  // namespace korvane
