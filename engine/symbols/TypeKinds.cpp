/*
 * Holds the rules that can be answered from a type kind alone: names, byte sizes, assignability,
 * integer ranges, and the step from literal text to the narrowest kind. Most functions are pure
 * lookups or cascades over the enumeration, so they need no active run. PredefinedTypeOfKind is
 * the exception, since it reads the declarations of whichever run is installed. A literal travels
 * from TryTextToInt64 to a signed 64-bit value and then through the value bands, so the numeric
 * limits recur in several functions and have to stay in step when a kind is added or changed.
 */
#include "engine/symbols/TypeKinds.h"

#include <array>
#include <limits>

#include "engine/symbols/Predefined.h"

namespace korvane {

namespace {

using KT = TPascalKindOfType;

// Display is the wording for findings and may repeat between kinds (three pointer kinds share
// "Pointer"), so only Debug tells every kind apart.
struct TKindNames {
  const char* Display;
  const char* Debug;
};

// Indexed by the numeric value of the kind, so the rows must keep the order of TPascalKindOfType.
// A row too few still compiles and leaves null pointers at the end, which must not reach a
// std::string.
constexpr std::array<TKindNames, PascalKindOfTypeCount> kKindNames = {{
    {"Simple (unknown)", "ktUnknown"},
    {"Array (static)", "ktArrayStat"},
    {"Array (dynamic)", "ktArrayDyn"},
    {"Boolean", "ktBoolean"},
    {"AnsiChar", "ktAnsiChar"},
    {"WideChar", "ktWideChar"},
    {"Class", "ktClass"},
    {"ClassRef", "ktClassRef"},
    {"<Untyped>", "ktClassUndefined"},
    {"Dispinterface", "ktDispInterface"},
    {"<Untyped>", "ktDispInterfaceUndefined"},
    {"Enumerated", "ktEnum"},
    {"File", "ktFileTyped"},
    {"Untyped File", "ktFileUntyped"},
    {"Float", "ktFloat"},
    {"Interface", "ktInterface"},
    {"<Untyped>", "ktInterfaceUndefined"},
    {"Signed 8-bit Integer", "ktInt8"},
    {"Signed 16-bit Integer", "ktInt16"},
    {"Signed 32-bit Integer", "ktInt32"},
    {"Signed 64-bit Integer", "ktInt64"},
    {"Unsigned 8-bit Integer", "ktUInt8"},
    {"Unsigned 16-bit Integer", "ktUInt16"},
    {"Unsigned 32-bit Integer", "ktUInt32"},
    {"Unsigned 64-bit Integer", "ktUInt64"},
    {"Object", "ktObject"},
    {"Pointer", "ktPAnsiChar"},
    {"Pointer", "ktPWideChar"},
    {"Pointer", "ktPointer"},
    {"Procedure Type", "ktProceduralType"},
    {"Record", "ktRecord"},
    {"<Untyped>", "ktSimple"},
    {"Set", "ktSet"},
    {"AnsiString", "ktAnsiString"},
    {"ShortString", "ktShortString"},
    {"UnicodeString", "ktUnicodeString"},
    {"WideString", "ktWideString"},
    {"Variant", "ktVariant"},
    {"Subrange", "ktSubrange"},
}};

// An upper bound is enough: the underlying type is unsigned 8-bit, so a stray value can only be
// too large, from 39 to 255.
constexpr bool InEnum(TPascalKindOfType K) {
  return static_cast<int>(K) < PascalKindOfTypeCount;
}

// Returns the digit's value, for example 12 for 'c' or 'C', and -1 for any other character, which
// the parser takes as the end of a valid number.
int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

}  // namespace

std::string TypeKindDisplayName(TPascalKindOfType Kind) {
  return InEnum(Kind) ? kKindNames[static_cast<std::size_t>(Kind)].Display : "<Untyped>";
}

std::string TypeKindDebugName(TPascalKindOfType Kind) {
  if (InEnum(Kind)) return kKindNames[static_cast<std::size_t>(Kind)].Debug;
  return "??? " + std::to_string(static_cast<int>(Kind));
}

// The result of -1 covers kinds whose size the kind alone does not settle, such as ktRecord,
// ktSet, ktEnum and ktFloat. Callers must test for it before calculating with the size.
std::int32_t GetTypeKindByteSize(TPascalKindOfType Kind, TCompilerVersion Compiler) {
  switch (Kind) {
    case KT::ktArrayStat:
    case KT::ktArrayDyn:
    case KT::ktClass:
    case KT::ktClassRef:
    case KT::ktDispInterface:
    case KT::ktInterface:
    case KT::ktObject:
    case KT::ktPAnsiChar:
    case KT::ktPWideChar:
    case KT::ktPointer:
      return IsCompiler64Bit(Compiler) ? 8 : 4;
    case KT::ktInt32:
    case KT::ktUInt32:
      return 4;
    case KT::ktBoolean:
    case KT::ktAnsiChar:
    case KT::ktInt8:
    case KT::ktUInt8:
    case KT::ktAnsiString:
    case KT::ktShortString:
      return 1;
    case KT::ktWideChar:
    case KT::ktInt16:
    case KT::ktUInt16:
    case KT::ktUnicodeString:
    case KT::ktWideString:
      return 2;
    case KT::ktInt64:
    case KT::ktUInt64:
      return 8;
    default:
      return -1;
  }
}

// Judges kinds only: width is ignored, so ktInt64 to ktInt8 passes, and two different classes
// count as equal. The relation is not symmetric: ktPointer accepts ktAnsiString, but ktAnsiString
// does not accept ktPointer.
bool TypeKindsAssignable(TPascalKindOfType Target, TPascalKindOfType Source) {
  if (Target == Source) return true;
  if (IsIntegerKind(Target) && IsIntegerKind(Source)) return true;
  if (Target == KT::ktFloat && IsIntegerKind(Source)) return true;
  if (IsStringKind(Target) && IsStringKind(Source)) return true;
  if (IsPointerKind(Target))
    return IsArrayKind(Source) || Source == KT::ktAnsiString || Source == KT::ktUnicodeString ||
           Source == KT::ktWideString || IsPointerKind(Source) || Source == KT::ktInterface;
  return false;
}

bool IntegerLiteralFitsKind(TPascalKindOfType K, std::int64_t Value) {
  // The bands further down that exclude kinds with != rely on this test; without it they would
  // accept a kind such as ktRecord.
  if (!IsIntegerKind(K)) return false;
  // The bands run upwards and each relies on the earlier ones having returned. For -200 the first
  // two tests fail and Value < -128 holds, which leaves ktInt16, ktInt32 and ktInt64.
  if (Value < -2147483648LL) return K == KT::ktInt64;
  if (Value < -32768) return K == KT::ktInt32 || K == KT::ktInt64;
  if (Value < -128) return K == KT::ktInt16 || K == KT::ktInt32 || K == KT::ktInt64;
  if (Value < 0)
    return K == KT::ktInt8 || K == KT::ktInt16 || K == KT::ktInt32 || K == KT::ktInt64;
  // From here Value is not negative, so the unsigned kinds join in. 100 fits all eight kinds, 200
  // all but ktInt8, and 300 all but the two 8-bit kinds.
  if (Value <= 127) return true;
  if (Value <= 255) return K != KT::ktInt8;
  if (Value <= 32767) return K != KT::ktInt8 && K != KT::ktUInt8;
  if (Value <= 65535) return K != KT::ktInt8 && K != KT::ktUInt8 && K != KT::ktInt16;
  if (Value <= 2147483647LL)
    return K == KT::ktInt32 || K == KT::ktInt64 || K == KT::ktUInt32 || K == KT::ktUInt64;
  if (Value <= 4294967295LL) return K == KT::ktInt64 || K == KT::ktUInt32 || K == KT::ktUInt64;
  return K == KT::ktInt64;
}

bool IntegerValueOutOfKindRange(TPascalKindOfType Kind, std::int64_t Value) {
  std::int64_t Low = 0, High = 0;
  // The integer test comes first because OrdinalKindRange also answers for Boolean and character
  // kinds, which must not be reported here. For ktUInt64 only negative values are out of range.
  return IsIntegerKind(Kind) && OrdinalKindRange(Kind, Low, High) && (Value < Low || Value > High);
}

// Low and High are left untouched when the result is false. That includes ktEnum and ktSubRange,
// whose bounds a kind does not carry.
bool OrdinalKindRange(TPascalKindOfType Kind, std::int64_t& Low, std::int64_t& High) {
  constexpr std::int64_t Min64 = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();
  switch (Kind) {
    case KT::ktBoolean: Low = 0, High = 1; return true;
    case KT::ktAnsiChar: Low = 0, High = 255; return true;
    case KT::ktWideChar: Low = 0, High = 65535; return true;
    case KT::ktInt8: Low = -128, High = 127; return true;
    case KT::ktInt16: Low = -32768, High = 32767; return true;
    case KT::ktInt32: Low = -2147483648LL, High = 2147483647LL; return true;
    case KT::ktInt64: Low = Min64, High = Max64; return true;
    case KT::ktUInt8: Low = 0, High = 255; return true;
    case KT::ktUInt16: Low = 0, High = 65535; return true;
    case KT::ktUInt32: Low = 0, High = 4294967295LL; return true;
    // High is a signed 64-bit value, so the upper half of the unsigned range cannot be expressed
    // and the bound stops at Max64.
    case KT::ktUInt64: Low = 0, High = Max64; return true;
    default: return false;
  }
}

// Value is written only on success. The whole text must be used up, so a trailing blank makes it
// fail, and only the space character is skipped in front.
bool TryTextToInt64(std::string_view Text, std::int64_t& Value) {
  std::size_t i = 0;
  const std::size_t n = Text.size();
  while (i < n && Text[i] == ' ') ++i;
  bool Negative = false;
  if (i < n && (Text[i] == '+' || Text[i] == '-')) {
    Negative = Text[i] == '-';
    ++i;
  }
  // The sign stands before the prefix: "-$10" gives -16, while "$-10" fails at the '-'. A lone "0"
  // matches no prefix and goes on as decimal.
  bool Hex = false;
  if (i < n && Text[i] == '$') {
    Hex = true;
    ++i;
  } else if (i < n && (Text[i] == 'x' || Text[i] == 'X')) {
    Hex = true;
    ++i;
  } else if (i + 1 < n && Text[i] == '0' && (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
    Hex = true;
    i += 2;
  }
  // Rejects text with no digits left, such as an empty one, "-", "$" or "0x".
  if (i >= n) return false;
  std::uint64_t Acc = 0;
  if (Hex) {
    for (; i < n; ++i) {
      const int D = HexDigit(Text[i]);
      if (D < 0) return false;
      // Another shift would push set bits out of the top. Leading zeros leave Acc at 0, so they do
      // not count towards the 16 digits.
      if (Acc > (std::numeric_limits<std::uint64_t>::max() >> 4)) return false;
      Acc = (Acc << 4) | static_cast<std::uint64_t>(D);
    }
    // Up to 16 digits give the 64-bit pattern, so $FFFFFFFFFFFFFFFF is -1.
    const auto Pattern = static_cast<std::int64_t>(Acc);
    // Subtracting as unsigned wraps by definition, where negating the smallest Int64 as a signed
    // value would overflow.
    Value = Negative ? static_cast<std::int64_t>(0 - Acc) : Pattern;
    return true;
  }
  // The negative side reaches one further: 9223372036854775808 is accepted only after a minus
  // sign.
  const std::uint64_t Limit =
      Negative ? static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1
               : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  for (; i < n; ++i) {
    const char C = Text[i];
    if (C < '0' || C > '9') return false;
    const auto D = static_cast<std::uint64_t>(C - '0');
    // Tests Acc * 10 + D <= Limit without computing it, so nothing can wrap. With Acc
    // 922337203685477580 and D 8, the positive bound gives 922337203685477579 and fails, while the
    // negative one gives 922337203685477580 and passes.
    if (Acc > (Limit - D) / 10) return false;
    Acc = Acc * 10 + D;
  }
  Value = Negative ? static_cast<std::int64_t>(0 - Acc) : static_cast<std::int64_t>(Acc);
  return true;
}

// Any failed conversion gives ktUInt64, malformed text as well as a number that is too large, so
// the result does not prove that the text was a number. "9223372036854775808" arrives here that
// way.
TPascalKindOfType SmallestIntegerKindOfLiteral(std::string_view Text) {
  std::int64_t V = 0;
  if (!TryTextToInt64(Text, V)) return KT::ktUInt64;
  return SmallestIntegerKindOfValue(V);
}

// The signed kind of each width is tried before the unsigned one, so 100 gives ktInt8, 200
// ktUInt8, -200 ktInt16 and 40000 ktUInt16. ktUInt64 is never returned, as every Int64 fits
// ktInt64.
TPascalKindOfType SmallestIntegerKindOfValue(std::int64_t V) {
  if (V >= -128 && V <= 127) return KT::ktInt8;
  if (V >= 0 && V <= 255) return KT::ktUInt8;
  if (V >= -32768 && V <= 32767) return KT::ktInt16;
  if (V >= 0 && V <= 65535) return KT::ktUInt16;
  if (V >= -2147483648LL && V <= 2147483647LL) return KT::ktInt32;
  if (V >= 0 && V <= 4294967295LL) return KT::ktUInt32;
  return KT::ktInt64;
}

// The references are read afresh on each call, so the answer follows the installed run. Callers
// must handle nil even for a listed kind, since its reference may not be set yet.
TPascalType* PredefinedTypeOfKind(TPascalKindOfType Kind) {
  const TPredefinedDecls& Predef = RunPredefined();
  switch (Kind) {
    case KT::ktBoolean:
      return Predef.PredefinedBoolean;
    case KT::ktAnsiChar:
      return Predef.PredefinedAnsiChar;
    case KT::ktInt8:
      return Predef.PredefinedShortInt;
    case KT::ktInt16:
      return Predef.PredefinedSmallInt;
    case KT::ktInt32:
      return Predef.PredefinedInteger;
    case KT::ktInt64:
      return Predef.PredefinedInt64;
    case KT::ktUInt8:
      return Predef.PredefinedByte;
    case KT::ktUInt16:
      return Predef.PredefinedWord;
    case KT::ktUInt32:
      return Predef.PredefinedCardinal;
    case KT::ktUInt64:
      return Predef.PredefinedUInt64;
    case KT::ktPAnsiChar:
      return Predef.PredefinedPAnsiChar;
    case KT::ktPWideChar:
      return Predef.PredefinedPWideChar;
    case KT::ktPointer:
      return Predef.PredefinedPointer;
    case KT::ktAnsiString:
      return Predef.PredefinedAnsiString;
    case KT::ktUnicodeString:
      return Predef.PredefinedUnicodeString;
    case KT::ktWideString:
      return Predef.PredefinedWideString;
    default: return nullptr;
  }
}

}  // namespace korvane
