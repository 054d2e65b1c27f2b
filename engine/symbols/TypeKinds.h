#pragma once
// Type kinds: the coarse classification of an element's type (an integer of
// a given width, a float, a string flavour, a pointer, a class ...), with the
// names shown for them, their sizes per compiler, simple assignment
// compatibility and the checks of integer literals against integer kinds.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/DelphiUtils.h"

namespace korvane {

class TAbsElement;
class TPascalType;

enum class TPascalKindOfType : std::uint8_t {
  ktUnknown = 0,
  ktArrayStat = 1,
  ktArrayDyn = 2,
  ktBoolean = 3,
  ktAnsiChar = 4,
  ktWideChar = 5,
  ktClass = 6,
  ktClassRef = 7,
  ktClassUndefined = 8,
  ktDispInterface = 9,
  ktDispInterfaceUndefined = 10,
  ktEnum = 11,
  ktFileTyped = 12,
  ktFileUntyped = 13,
  ktFloat = 14,
  ktInterface = 15,
  ktInterfaceUndefined = 16,
  ktInt8 = 17,
  ktInt16 = 18,
  ktInt32 = 19,
  ktInt64 = 20,
  ktUInt8 = 21,
  ktUInt16 = 22,
  ktUInt32 = 23,
  ktUInt64 = 24,
  ktObject = 25,
  ktPAnsiChar = 26,
  ktPWideChar = 27,
  ktPointer = 28,
  ktProceduralType = 29,
  ktRecord = 30,
  ktSimple = 31,
  ktSet = 32,
  ktAnsiString = 33,
  ktShortString = 34,
  ktUnicodeString = 35,
  ktWideString = 36,
  ktVariant = 37,
  ktSubRange = 38,
};

inline constexpr int PascalKindOfTypeCount = 39;
static_assert(sizeof(TPascalKindOfType) == 1);

// Kind-level classification (the element tests below read an element's
// TypeKind and answer these).

// ktPAnsiChar, ktPWideChar, ktPointer.
constexpr bool IsPointerKind(TPascalKindOfType K) {
  return K == TPascalKindOfType::ktPAnsiChar || K == TPascalKindOfType::ktPWideChar ||
         K == TPascalKindOfType::ktPointer;
}
// The eight integer kinds ktInt8 .. ktUInt64.
constexpr bool IsIntegerKind(TPascalKindOfType K) {
  return K >= TPascalKindOfType::ktInt8 && K <= TPascalKindOfType::ktUInt64;
}
// ktAnsiString, ktShortString, ktUnicodeString, ktWideString.
constexpr bool IsStringKind(TPascalKindOfType K) {
  return K >= TPascalKindOfType::ktAnsiString && K <= TPascalKindOfType::ktWideString;
}
// ktArrayStat, ktArrayDyn.
constexpr bool IsArrayKind(TPascalKindOfType K) {
  return K == TPascalKindOfType::ktArrayStat || K == TPascalKindOfType::ktArrayDyn;
}

// The kinds with members and visibility: ktClass, ktClassRef, ktRecord,
// ktObject, ktInterface, ktDispInterface.
constexpr bool IsStructureKind(TPascalKindOfType K) {
  using KT = TPascalKindOfType;
  switch (K) {
    case KT::ktClass:
    case KT::ktClassRef:
    case KT::ktRecord:
    case KT::ktObject:
    case KT::ktInterface:
    case KT::ktDispInterface: return true;
    default: return false;
  }
}

// A value that refers to something else (an object, a class, an
// interface, a pointer, a dynamic array): writing what it reaches leaves
// the value itself as it was. (A method pointer is no such value: its code
// and data are its own.)
constexpr bool IsReferenceKind(TPascalKindOfType K) {
  using KT = TPascalKindOfType;
  switch (K) {
    case KT::ktClass:
    case KT::ktClassRef:
    case KT::ktClassUndefined:
    case KT::ktInterface:
    case KT::ktInterfaceUndefined:
    case KT::ktDispInterface:
    case KT::ktDispInterfaceUndefined:
    case KT::ktPointer:
    case KT::ktPAnsiChar:
    case KT::ktPWideChar:
    case KT::ktArrayDyn: return true;
    default: return false;
  }
}

// Element kind tests: each reads the element's TypeKind (ktUnknown for an
// element that is not typed, and for nil).
bool IsPointerTypeKind(const TAbsElement* Element);
bool IsFloatTypeKind(const TAbsElement* Element);
bool Is8BitIntegerKind(const TAbsElement* Element);
bool Is16BitIntegerKind(const TAbsElement* Element);
bool Is32BitIntegerKind(const TAbsElement* Element);
bool Is64BitIntegerKind(const TAbsElement* Element);
bool IsIntegerKindUpTo32Bit(const TAbsElement* Element);

// The name shown in element texts of findings ("Signed 8-bit Integer",
// "<Untyped>" ...); "<Untyped>" for a value outside the enumeration.
std::string TypeKindDisplayName(TPascalKindOfType Kind);
// The name in debug dumps ("ktInt8" ...; "ktSubrange" for ktSubRange);
// "??? " and the decimal value for a value outside the enumeration.
std::string TypeKindDebugName(TPascalKindOfType Kind);

// Bytes of one value of the kind (of one character for the string kinds):
// pointer-sized kinds 8 on a 64-bit target, else 4; -1 when unknown.
std::int32_t GetTypeKindByteSize(TPascalKindOfType Kind, TCompilerVersion Compiler);

// A value of kind Source may be used where kind Target is expected: equal
// kinds, integer to integer, integer to float, string to string, and to a
// pointer from an array, a long string, a pointer or an interface.
bool TypeKindsAssignable(TPascalKindOfType Target, TPascalKindOfType Source);

// Whether an integer constant Value fits an element of kind K (the bands of
// values and the kinds that accept each); false for a non-integer kind.
bool IntegerLiteralFitsKind(TPascalKindOfType K, std::int64_t Value);
// The same for an element (a formal parameter): its PasTypeKind, or for an
// array its BaseTypeKind, since the literal goes to an element of the array.
// False for an element that is not typed, and for nil.
bool IntegerLiteralFitsTypeKind(const TAbsElement* Element, std::int64_t Value);

// Value lies outside the range of an integer kind; ktInt64 and every
// non-integer kind are never out of range.
bool IntegerValueOutOfKindRange(TPascalKindOfType Kind, std::int64_t Value);

// The values of an ordinal kind: its integer range (ktUInt64 up to the
// largest Int64), 0 and 1 for a Boolean, the codes of a character. False
// for any other kind.
bool OrdinalKindRange(TPascalKindOfType Kind, std::int64_t& Low, std::int64_t& High);

// The kind of an integer literal's text (decimal, or hexadecimal after "$"):
// the first of ktInt8, ktUInt8, ktInt16, ktUInt16, ktInt32, ktUInt32 whose
// range holds the value, else ktInt64; ktUInt64 when the text is not a
// 64-bit signed number.
TPascalKindOfType SmallestIntegerKindOfLiteral(std::string_view Text);
// The same kind for a value: the first of those kinds whose range holds it.
TPascalKindOfType SmallestIntegerKindOfValue(std::int64_t Value);

// The text as the run-time library converts it to a 64-bit signed integer:
// leading blanks, an optional sign, decimal digits or hexadecimal digits
// after "$", "0x" or "x" (a hexadecimal value of up to 16 digits is taken as
// its 64-bit pattern). False when it is not such a number.
bool TryTextToInt64(std::string_view Text, std::int64_t& Value);


// The storage size of a type for Compiler (Size 0 and false when unknown).
bool GetTypeSizeInBytes(const TPascalType* Type, std::int32_t& Size, TCompilerVersion Compiler);
// The same for the run's compiler (RunCompiler).
bool GetTypeSizeInBytes(const TPascalType* Type, std::int32_t& Size);

// The predefined type element that stands for a kind (Boolean, AnsiChar,
// ShortInt ... WideString); nil for every other kind (ktWideChar, ktFloat and
// ktShortString included) and before the predefined types are registered.
TPascalType* PredefinedTypeOfKind(TPascalKindOfType Kind);

}  // namespace korvane
