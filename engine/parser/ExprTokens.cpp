/*
 * Classifies the texts of an expression into token kinds, reads its number texts, and answers
 * questions about tokens and token sequences. ClassifyExprText relies on the two number readers
 * and on the run's reserved words and string table. Parentheses and chevrons come out of it as
 * undetermined kinds, while the search helpers further down look for the settled kinds, so those
 * must be in place before a search. The comparison and truth-value texts are interned once through
 * InternExprValueKeys, and the ExprKey functions then read the stored keys.
 */
#include "engine/parser/ExprTokens.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/core/StringTable.h"
#include "engine/core/Utf16.h"
#include "engine/parser/NumEvaluator.h"
#include "engine/parser/ParserRun.h"
#include "engine/source/BinaryForm.h"
#include "engine/source/ReservedWords.h"
#include "engine/symbols/TypeKinds.h"

namespace korvane {

namespace {

using ET = TExprToken;

// The table of these is indexed by the numeric value of the token kind, so a new kind needs its
// row at the same position; a row missing in the middle shifts the names of all later kinds.
// Several kinds share one text: "(" belongs to etLeftParen, etLeftSubParen and etKnownFuncLParen,
// so a text cannot be mapped back to its kind.
struct TTokenInfo {
  const char* Name;
  const char* Text;
};

// Name and text of each kind, in enumeration order.
constexpr std::array<TTokenInfo, ExprTokenCount> kTokenInfo{{
    {"etNone", "etNone"},
    {"etUndetermined", "<Undetermined>"},
    {"et?", ""},  // etUnkLeftParen
    {"et?", ""},  // etUnkRightParen
    {"et?", ""},  // etUnkLeftChevron
    {"et?", ""},  // etUnkRightChevron
    {"etSymbol", "etSymbol"},
    {"et_Assigned", "Assigned"},
    {"et_High", "High"},
    {"et_Length", "Length"},
    {"et_Low", "Low"},
    {"et_Ord", "Ord"},
    {"et_SizeOf", "SizeOf"},
    {"etAddressOf", "@"},
    {"etAnd", "and"},
    {"etAs", "as"},
    {"etCaret", "^"},
    {"etComma", ","},
    {"etConstBoolean", "etConstBoolean"},
    {"etConstFloat", "etConstFloat"},
    {"etConstHexInteger", "etConstHexInteger"},
    {"etConstInteger", "etConstInteger"},
    {"etConstString", "etConstString"},
    {"etConstSymbol", "etConstSymbol"},
    {"etDiv", "/"},
    {"etDot", "."},
    {"etEmptySet", "[]"},
    {"etEqual", "="},
    {"etLeftSubParen", "("},
    {"etRightSubParen", ")"},
    {"etGreater", ">"},
    {"etGreaterOrEqual", ">="},
    {"etIn", "in"},
    {"etIntegerDiv", "div"},
    {"etIs", "is"},
    {"etKeyword", "etKeyword"},
    {"etKnownFuncLParen", "("},
    {"etKnownFuncRParen", ")"},
    {"etLeftBracket", "["},
    {"etLeftParen", "("},
    {"etLess", "<"},
    {"etLessOrEqual", "<="},
    {"etMathFunc", "etMathFunc"},
    {"etMinus", "-"},
    {"etModulus", "mod"},
    {"etMultiply", "*"},
    {"etNil", "nil"},
    {"etNot", "not"},
    {"etNotEqual", "<>"},
    {"etOr", "or"},
    {"etPlus", "+"},
    {"etRightBracket", "]"},
    {"etRightParen", ")"},
    {"etSemicolon", ";"},
    {"etShl", "shl"},
    {"etShr", "shr"},
    {"etSubCall", "SubCall"},
    {"etType", "Type"},
    {"etVar", "etVar"},
    {"etXor", "xor"},
    {"et?", ""},  // fillers
    {"et?", ""},
    {"et?", ""},
    {"et?", ""},
}};

bool IsDigit(char C) { return C >= '0' && C <= '9'; }


}  // namespace

// --- Values ------------------------------------------------------------------------

std::string VTypeToString(TExprValueType VType) {
  switch (VType) {
    case TExprValueType::vtUnknown: return "Unknown";
    case TExprValueType::vtBoolean: return "Boolean";
    case TExprValueType::vtEmptySet: return "EmptySet";
    case TExprValueType::vtFloat: return "Float";
    case TExprValueType::vtInt64: return "Int64";
    case TExprValueType::vtNil: return "Nil";
    case TExprValueType::vtString: return "String";
  }
  // Reached only by a value outside the enumeration, since the cases return directly.
  return "Unknown";
}

// Both the type and the text key must agree, so the same text held as a string and as an integer
// counts as two different values.
bool ExprValueInList(const TExprValueArray& Values, const TExprValue& Value) {
  for (const TExprValue& V : Values)
    if (V.VType == Value.VType && V.VStringKey == Value.VStringKey) return true;
  return false;
}

// True when one range contains the other, ends included; equal ranges count as nested and a
// partial overlap does not. With a stored range 3 to 8, the range 4 to 6 is nested, but 5 to 10 is
// not, because neither lies wholly inside the other.
bool AnyFirstLastNested(const TFirstLastArray& Ranges, std::int32_t First, std::int32_t Last) {
  for (const TFirstLast& R : Ranges) {
    if (First <= R.First && R.Last <= Last) return true;
    if (R.First <= First && Last <= R.Last) return true;
  }
  return false;
}

std::string ExprTypeShortName(TExprType Typ) {
  // Indexed by the value of TExprType, so the order must follow that enumeration; a value past the
  // end gives "?".
  static constexpr std::array<const char*, 13> kNames{
      "None", "ArrHiDec", "ArrLoDec", "Ass",   "AssFor",    "ConDec",   "DefParam",
      "IfCond", "Idx",    "Param",    "ToCond", "UntilCond", "WhileCond"};
  const auto I = static_cast<std::size_t>(Typ);
  return I < kNames.size() ? kNames[I] : "?";
}

// --- Token classes -------------------------------------------------------------------

bool IsNameLikeExprToken(TExprToken T) {
  switch (T) {
    case ET::etSymbol:
    case ET::et_Assigned:
    case ET::et_High:
    case ET::et_Length:
    case ET::et_Low:
    case ET::et_Ord:
    case ET::et_SizeOf:
    case ET::etConstSymbol:
    case ET::etKeyword:
    case ET::etMathFunc:
    case ET::etSubCall:
    case ET::etType:
    case ET::etVar:
      return true;
    default:
      return false;
  }
}

bool IsRelationalToken(TExprToken T) {
  return T == ET::etEqual || T == ET::etGreater || T == ET::etGreaterOrEqual || T == ET::etLess ||
         T == ET::etLessOrEqual || T == ET::etNotEqual;
}

// Leaves out the parentheses of known functions and the undetermined ones, which IsOpeningToken
// and IsClosingToken do include.
bool IsParenToken(TExprToken T) {
  return T == ET::etLeftSubParen || T == ET::etRightSubParen || T == ET::etLeftParen ||
         T == ET::etRightParen;
}

bool IsOpeningToken(TExprToken T) {
  return T == ET::etLeftParen || T == ET::etLeftBracket || T == ET::etLeftSubParen ||
         T == ET::etKnownFuncLParen || T == ET::etUnkLeftParen;
}

bool IsClosingToken(TExprToken T) {
  return T == ET::etRightParen || T == ET::etRightBracket || T == ET::etRightSubParen ||
         T == ET::etKnownFuncRParen || T == ET::etUnkRightParen;
}

// etNone counts as a Boolean operator here, and NeedsBlankBetween depends on that when a neighbour
// is missing.
bool IsBooleanOperatorToken(TExprToken T) {
  return T == ET::etNone || T == ET::etAnd || T == ET::etNot || T == ET::etOr || T == ET::etXor;
}

bool IsUnaryOperatorToken(TExprToken T) { return T == ET::etAddressOf || T == ET::etNot; }

bool IsMultiplicativeToken(TExprToken T) {
  return T == ET::etAnd || T == ET::etAs || T == ET::etDiv || T == ET::etIntegerDiv ||
         T == ET::etModulus || T == ET::etMultiply || T == ET::etShl || T == ET::etShr;
}

bool IsAdditiveToken(TExprToken T) {
  return T == ET::etMinus || T == ET::etOr || T == ET::etPlus || T == ET::etXor;
}

bool IsRelationalLevelToken(TExprToken T) {
  return IsRelationalToken(T) || T == ET::etIn || T == ET::etIs;
}

// 1 binds tightest and 4 loosest, as in Pascal, and 0 means no operator. The four groups share no
// token, so the order of the tests does not affect the result. Minus and plus always rank as
// additive, also where they stand as a sign: for -A * B this gives 3 for the minus and 2 for the
// star.
int OperatorPrecedenceClass(TExprToken T) {
  if (IsUnaryOperatorToken(T)) return 1;
  if (IsMultiplicativeToken(T)) return 2;
  if (IsAdditiveToken(T)) return 3;
  if (IsRelationalLevelToken(T)) return 4;
  return 0;
}

bool NeedsBlankBetween(TExprToken A, TExprToken B) {
  const auto IsNameish = [](TExprToken T) {
    return T == ET::etSymbol || T == ET::etType || T == ET::etVar;
  };
  const auto IsFollower = [](TExprToken T) {
    return T == ET::etSymbol || T == ET::etKeyword || T == ET::etLeftParen;
  };
  if (IsNameish(A) && IsFollower(B)) return true;
  // The same rule in the other direction, so a keyword followed by a variable is separated just
  // like a variable followed by a keyword.
  if (IsNameish(B) && IsFollower(A)) return true;
  if (IsBooleanOperatorToken(A)) return true;
  // A Boolean operator gets a blank before it except directly after etLeftParen, so a parenthesis
  // followed by not prints as "(not". The line above has already given a blank to whatever follows
  // such an operator.
  return IsBooleanOperatorToken(B) && A != ET::etLeftParen;
}

std::string ExprTokenName(TExprToken T) {
  const auto I = static_cast<std::size_t>(T);
  return I < kTokenInfo.size() ? kTokenInfo[I].Name : "et?";
}

std::string ExprTokenText(TExprToken T) {
  const auto I = static_cast<std::size_t>(T);
  return I < kTokenInfo.size() ? kTokenInfo[I].Text : "";
}

// The key -1 means that the caller has no string-table key, so the text is looked up when the
// math-function names are tested.
TExprToken ClassifyExprText(std::string_view Text) { return ClassifyExprText(Text, -1); }

// The first matching step decides, so the order matters: reserved words come after the word
// operators, or "and" and "nil" would end as etKeyword where they are reserved. RunKey is the key
// of Text in the run's string table, or negative when unknown; it is used only in the last step. A
// text that no step claims is a symbol.
TExprToken ClassifyExprText(std::string_view Text, std::int32_t RunKey) {
  // 1. One-character punctuation (exact).
  if (Text.size() == 1) {
    switch (Text[0]) {
      // The character alone does not tell a grouping parenthesis from a call's, nor a comparison
      // from another use of the chevron, so these four get undetermined kinds.
      case '(': return ET::etUnkLeftParen;
      case ')': return ET::etUnkRightParen;
      case '<': return ET::etUnkLeftChevron;
      case '>': return ET::etUnkRightChevron;
      case '.': return ET::etDot;
      case '[': return ET::etLeftBracket;
      case ']': return ET::etRightBracket;
      case '^': return ET::etCaret;
      case '+': return ET::etPlus;
      case '-': return ET::etMinus;
      case ',': return ET::etComma;
      default: break;
    }
  }
  // 2. Integers.
  if (!Text.empty() && (Text[0] == '$' || IsDigit(Text[0]))) {
    std::int64_t V = 0;
    // A failure is not final. A number too large for 64 bits, such as 99999999999999999999, falls
    // through to the reals step, which reads it and, finding no point in it, still returns
    // etConstInteger. A signed text such as "-5" does not enter this step and takes the same way.
    if (TryExprTextToInt64(Text, V))
      return Text[0] == '$' ? ET::etConstHexInteger : ET::etConstInteger;
  }
  // 3. One-character operators (exact).
  if (Text.size() == 1) {
    switch (Text[0]) {
      case '@': return ET::etAddressOf;
      case '=': return ET::etEqual;
      case '/': return ET::etDiv;
      case '*': return ET::etMultiply;
      default: break;
    }
  }
  // 4. Word operators, nil, True and False (ignoring case).
  static constexpr std::pair<std::string_view, ET> kWords[] = {
      {"and", ET::etAnd}, {"div", ET::etIntegerDiv}, {"in", ET::etIn},    {"is", ET::etIs},
      {"mod", ET::etModulus}, {"nil", ET::etNil},    {"not", ET::etNot},  {"or", ET::etOr},
      {"shl", ET::etShl}, {"shr", ET::etShr},        {"xor", ET::etXor},  {"true", ET::etConstBoolean},
      {"false", ET::etConstBoolean}};
  // The longest word in the list is "false" with five characters, so longer texts skip the loop.
  if (Text.size() <= 5)
    for (const auto& [Word, Token] : kWords)
      if (SameTextAscii(Text, Word)) return Token;
  // 5. Quoted strings.
  if (Text.size() > 1 && Text.front() == '\'' && Text.back() == '\'') return ET::etConstString;
  // 6. Reals (an integer written with an exponent counts as an integer).
  if (Text != "E" && Text != ".") {
    long double F = 0.0L;
    // Only the point decides the kind: "1e3" is an integer constant, while "1.0e3" and ".5" are
    // reals.
    if (TryExprTextToFloat(Text, F))
      return Text.find('.') != std::string_view::npos ? ET::etConstFloat : ET::etConstInteger;
  }
  // 7.
  if (Text == ";") return ET::etSemicolon;
  // 8. Reserved words of the active language level.
  if (IsReservedWord(Text)) return ET::etKeyword;
  // 9. The math-function names.
  if (RunKey >= 0) return IsMathFunctionKey(RunKey) ? ET::etMathFunc : ET::etSymbol;
  // Without a string table no name can be recognised as a math function, and the text stays a
  // symbol.
  if (const TStringTable* Table = RunStringTable()) {
    const std::int32_t Key = Table->GetKey(Text);
    if (IsMathFunctionKey(Key)) return ET::etMathFunc;
  }
  return ET::etSymbol;
}

// --- Number texts ------------------------------------------------------------------------

bool TryExprTextToInt64(std::string_view Text, std::int64_t& Value) {
  // Set first, so that a failed read leaves 0 in Value.
  Value = 0;
  if (Text.empty()) return false;
  if (Text[0] == '$') {
    // Leading zeros do not count towards the limit of 16 digits, but the last one stays so that
    // "$0" still has a digit to read. A lone "$" has none and fails.
    std::string_view Digits = Text.substr(1);
    while (Digits.size() > 1 && Digits[0] == '0') Digits.remove_prefix(1);
    if (Digits.empty() || Digits.size() > 16) return false;
    std::uint64_t U = 0;
    auto [Ptr, Ec] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), U, 16);
    if (Ec != std::errc{} || Ptr != Digits.data() + Digits.size()) return false;
    // Hex texts fill all 64 bits, so the upper half of the range turns negative: $FFFFFFFFFFFFFFFF
    // gives -1.
    Value = static_cast<std::int64_t>(U);
    return true;
  }
  std::size_t I = 0;
  if (Text[0] == '+' || Text[0] == '-') I = 1;
  if (I == Text.size()) return false;
  // Checking the digits here also rejects "+-5", which from_chars would otherwise accept once the
  // plus is skipped below.
  for (std::size_t J = I; J < Text.size(); ++J)
    if (!IsDigit(Text[J])) return false;
  const char* First = Text.data() + (Text[0] == '+' ? 1 : 0);
  auto [Ptr, Ec] = std::from_chars(First, Text.data() + Text.size(), Value);
  // A decimal value outside the signed 64-bit range fails here: 9223372036854775807 is read, and
  // one more is not.
  return Ec == std::errc{} && Ptr == Text.data() + Text.size();
}

// The text is checked by hand against the number syntax before from_chars sees it, because
// from_chars also takes words such as "inf" and "nan" and stops quietly at the first character it
// cannot use. Value is 0 when the read fails.
bool TryExprTextToFloat(std::string_view Text, long double& Value) {
  Value = 0.0L;
  std::size_t I = 0;
  const std::size_t N = Text.size();
  if (I < N && (Text[I] == '+' || Text[I] == '-')) ++I;
  std::size_t Digits = 0;
  while (I < N && IsDigit(Text[I])) ++I, ++Digits;
  if (I < N && Text[I] == '.') {
    ++I;
    while (I < N && IsDigit(Text[I])) ++I, ++Digits;
  }
  // At least one digit must stand before or after the point, so "5." and ".5" pass while "." and
  // "e5" do not.
  if (Digits == 0) return false;
  if (I < N && (Text[I] == 'e' || Text[I] == 'E')) {
    ++I;
    if (I < N && (Text[I] == '+' || Text[I] == '-')) ++I;
    std::size_t ExpDigits = 0;
    while (I < N && IsDigit(Text[I])) ++I, ++ExpDigits;
    // An exponent mark needs digits of its own; "1e" and "1e+" are no numbers.
    if (ExpDigits == 0) return false;
  }
  if (I != N) return false;
  // from_chars takes no leading "+".
  std::string_view S = Text;
  if (S[0] == '+') S.remove_prefix(1);
  long double V = 0.0L;
  auto [Ptr, Ec] = std::from_chars(S.data(), S.data() + S.size(), V);
  if (Ec == std::errc::result_out_of_range) {
    // Too small a magnitude reads as 0; too large is no number. The
    // magnitude is small when the exponent is negative, or when there is no
    // positive exponent and the integer part is 0.
    const std::size_t E = S.find_first_of("eE");
    // For "1e-99999" E is 1 and the next character is the minus, so the value becomes 0. For
    // "1e99999" the exponent is positive and the read fails.
    const bool NegativeExponent = E != std::string_view::npos && E + 1 < S.size() && S[E + 1] == '-';
    const bool PositiveExponent = E != std::string_view::npos && !NegativeExponent;
    std::string_view Mantissa = S.substr(0, E);
    if (!Mantissa.empty() && Mantissa[0] == '-') Mantissa.remove_prefix(1);
    const std::string_view IntPart = Mantissa.substr(0, Mantissa.find('.'));
    // An empty integer part, as in ".0001", also counts as zero, because no character other than
    // "0" is found in it.
    const bool IntPartZero = IntPart.find_first_not_of('0') == std::string_view::npos;
    if (!(NegativeExponent || (!PositiveExponent && IntPartZero))) return false;
    V = 0.0L;
  } else if (Ec != std::errc{} || Ptr != S.data() + S.size()) {
    return false;
  }
  if (!std::isfinite(V)) return false;
  Value = V;
  return true;
}

std::string ExprFloatToText(long double Value) { return FormatFloatGeneral(Value, 15); }

// --- Bracket and list helpers ---------------------------------------------------------------

namespace {

// From is raised to 0 when negative, and Index is -1 when nothing is found. Callers that look for
// a single kind pass it as both A and B.
bool FindFirstOf(std::span<const TExprToken> Tokens, std::int32_t From, std::int32_t& Index, ET A,
                 ET B) {
  Index = -1;
  if (From < 0) From = 0;
  for (std::int32_t I = From; I < static_cast<std::int32_t>(Tokens.size()); ++I) {
    const ET T = Tokens[static_cast<std::size_t>(I)];
    if (T == A || T == B) {
      Index = I;
      return true;
    }
  }
  return false;
}

// From must lie behind the opening token whose partner is wanted, since the search starts at depth
// 0. For "[ a [ b ] ]" with positions 0 to 5, From = 1 opens at 2, closes at 4 and returns 5; From
// = 0 counts the outer bracket as nested and finds nothing. Tokens of other bracket kinds are
// ignored.
bool FindMatch(std::span<const TExprToken> Tokens, std::int32_t From, std::int32_t& Index, ET Open,
               ET Close) {
  Index = -1;
  if (From < 0) From = 0;
  std::int32_t Depth = 0;
  for (std::int32_t I = From; I < static_cast<std::int32_t>(Tokens.size()); ++I) {
    const ET T = Tokens[static_cast<std::size_t>(I)];
    if (T == Open) {
      ++Depth;
    } else if (T == Close) {
      // A closing token at depth 0 has no partner within the searched part, so it closes the one
      // before From.
      if (Depth == 0) {
        Index = I;
        return true;
      }
      --Depth;
    }
  }
  return false;
}

}  // namespace

bool FindNextLeftBracket(std::span<const TExprToken> Tokens, std::int32_t From, std::int32_t& Index) {
  return FindFirstOf(Tokens, From, Index, ET::etLeftBracket, ET::etLeftBracket);
}

bool FindNextParenOrBracket(std::span<const TExprToken> Tokens, std::int32_t From,
                            std::int32_t& Index) {
  return FindFirstOf(Tokens, From, Index, ET::etLeftBracket, ET::etLeftParen);
}

bool FindNextLeftParen(std::span<const TExprToken> Tokens, std::int32_t From, std::int32_t& Index) {
  return FindFirstOf(Tokens, From, Index, ET::etLeftParen, ET::etLeftParen);
}

bool FindNextLeftSubParen(std::span<const TExprToken> Tokens, std::int32_t From, std::int32_t& Index) {
  return FindFirstOf(Tokens, From, Index, ET::etLeftSubParen, ET::etLeftSubParen);
}

bool FindMatchingRightBracket(std::span<const TExprToken> Tokens, std::int32_t From,
                              std::int32_t& Index) {
  return FindMatch(Tokens, From, Index, ET::etLeftBracket, ET::etRightBracket);
}

bool FindMatchingRightParen(std::span<const TExprToken> Tokens, std::int32_t From,
                            std::int32_t& Index) {
  return FindMatch(Tokens, From, Index, ET::etLeftParen, ET::etRightParen);
}

bool FindMatchingRightSubParen(std::span<const TExprToken> Tokens, std::int32_t From,
                               std::int32_t& Index) {
  return FindMatch(Tokens, From, Index, ET::etLeftSubParen, ET::etRightSubParen);
}

// To is included and is cut back to the last token. Only square brackets and sub-parentheses hide
// a comma; commas within etLeftParen and etRightParen are reported too. For "a , [ b , c ] , d"
// with positions 0 to 8, the result is 1 and 7.
void FindTopLevelCommas(std::span<const TExprToken> Tokens, std::int32_t From, std::int32_t To,
                        std::vector<std::int32_t>& Positions) {
  Positions.clear();
  if (From < 0) From = 0;
  const auto Count = static_cast<std::int32_t>(Tokens.size());
  if (To >= Count) To = Count - 1;
  std::int32_t Brackets = 0;
  std::int32_t SubParens = 0;
  for (std::int32_t I = From; I <= To; ++I) {
    switch (Tokens[static_cast<std::size_t>(I)]) {
      case ET::etLeftBracket: ++Brackets; break;
      // A closing token without an opening one in the range is ignored. A negative count would
      // hide the commas after it.
      case ET::etRightBracket: if (Brackets > 0) --Brackets; break;
      case ET::etLeftSubParen: ++SubParens; break;
      case ET::etRightSubParen: if (SubParens > 0) --SubParens; break;
      case ET::etComma:
        if (Brackets == 0 && SubParens == 0) Positions.push_back(I);
        break;
      default: break;
    }
  }
}

// The remaining tokens keep their order but move down, so positions found earlier must be looked
// up again.
void RemoveNoneTokens(TExprTokenArray& Tokens) {
  std::erase(Tokens, ET::etNone);
}

// --- The run's value texts -------------------------------------------------------------------

TStringTable& ExprStringTableCS() {
  // Without a run's table, one fallback table is created on first use and kept until the program
  // ends. Keys belong to the table that issued them, so keys from the fallback must not be mixed
  // with those of a run.
  if (TStringTable* Table = RunStringTableCS()) return *Table;
  static TStringTable StandIn(true);
  return StandIn;
}

// Must run before the ExprKey functions are used, and with the same table that later interns the
// value texts, since the stored keys are compared as numbers and mean nothing in another table.
void InternExprValueKeys(TStringTable& StringTableCS) {
  using V = TExprValueText;
  SetRunExprValueKey(V::False, StringTableCS.AddString("False"));
  SetRunExprValueKey(V::True, StringTableCS.AddString("True"));
  SetRunExprValueKey(V::Equal, StringTableCS.AddString("="));
  SetRunExprValueKey(V::Greater, StringTableCS.AddString(">"));
  SetRunExprValueKey(V::GreaterOrEqual, StringTableCS.AddString(">="));
  StringTableCS.AddString("<");  // interned with the other comparison texts
  SetRunExprValueKey(V::LessOrEqual, StringTableCS.AddString("<="));
  SetRunExprValueKey(V::NotEqual, StringTableCS.AddString("<>"));
  SetRunExprValueKey(V::Unknown, StringTableCS.AddString("??"));
}

// These functions only read what InternExprValueKeys stored for the run; they add no text
// themselves.
std::int32_t ExprKeyFalse() { return RunExprValueKey(TExprValueText::False); }
std::int32_t ExprKeyTrue() { return RunExprValueKey(TExprValueText::True); }
std::int32_t ExprKeyEqual() { return RunExprValueKey(TExprValueText::Equal); }
std::int32_t ExprKeyGreater() { return RunExprValueKey(TExprValueText::Greater); }
std::int32_t ExprKeyGreaterOrEqual() { return RunExprValueKey(TExprValueText::GreaterOrEqual); }
std::int32_t ExprKeyLessOrEqual() { return RunExprValueKey(TExprValueText::LessOrEqual); }
std::int32_t ExprKeyNotEqual() { return RunExprValueKey(TExprValueText::NotEqual); }
std::int32_t ExprKeyUnknown() { return RunExprValueKey(TExprValueText::Unknown); }

}  // namespace korvane
