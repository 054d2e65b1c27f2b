// The type-kind questions that look at elements: the kind tests of an
// element, integer literals against a formal parameter, and type sizes.
#include <algorithm>
#include <initializer_list>

#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/TypeKinds.h"

namespace korvane {

namespace {

using KT = TPascalKindOfType;
using CV = TCompilerVersion;

// The element's TypeKind: the kind of a typed element, ktUnknown otherwise.
KT KindOf(const TAbsElement* Element) {
  if (Element == nullptr || !Element->IsA(TElementClass::ecAbsTypedElement)) return KT::ktUnknown;
  return static_cast<const TAbsTypedElement*>(Element)->PasTypeKind();
}

bool Is16BitCompiler(CV Compiler) { return Compiler == CV::BP7 || Compiler == CV::D1; }

// The size of a pointer for the type sizes: 2 on the 16-bit compilers.
std::int32_t PointerSize(CV Compiler) {
  if (Is16BitCompiler(Compiler)) return 2;
  return IsCompiler64Bit(Compiler) ? 8 : 4;
}

// The size of Extended; 0 for the compilers that give it no known size.
std::int32_t ExtendedSize(CV Compiler) {
  const int V = static_cast<int>(Compiler);
  if (V >= static_cast<int>(CV::D2) && V <= static_cast<int>(CV::DXEWin)) return 10;
  switch (Compiler) {
    case CV::DXE2Win32: case CV::DXE3Win32: case CV::DXE4Win32: case CV::DXE5Win32:
    case CV::DXE6Win32: case CV::DXE7Win32: case CV::DXE8Win32: case CV::D10Win32:
    case CV::D101Win32: case CV::D102Win32: case CV::D103Win32: case CV::D104Win32:
    case CV::D11Win32: case CV::D12Win32:
      return 10;
    case CV::DXE2Win64: case CV::DXE3Win64: case CV::DXE4Win64: case CV::DXE5Win64:
    case CV::DXE6Win64: case CV::DXE7Win64: case CV::DXE8Win64: case CV::D10Win64:
    case CV::D101Win64: case CV::D102Win64: case CV::D103Win64: case CV::D104Win64:
    case CV::D11Win64: case CV::D12Win64:
      return 8;
    case CV::DXE4iOSSim: case CV::DXE5iOSSim: case CV::DXE6iOSSim: case CV::DXE7iOSSim:
    case CV::DXE8iOSSim: case CV::D10iOSSim: case CV::D101iOSSim: case CV::D102iOSSim:
    case CV::D103iOSSim:
    case CV::D102Linux64: case CV::D103Linux64: case CV::D104Linux64: case CV::D11Linux64:
    case CV::D12Linux64:
    case CV::D103OSX64: case CV::D104OSX64: case CV::D11OSX64: case CV::D11OSXARM64:
    case CV::D12OSX64: case CV::D12OSXARM64:
      return 16;
    default:
      return 0;
  }
}

bool IsOneOf(const TPascalType* Type, std::initializer_list<const TPascalType*> Candidates) {
  for (const TPascalType* C : Candidates)
    if (C != nullptr && C == Type) return true;
  return false;
}

// The ordinal bounds of the elements of a set type: written in its
// declaration (set of 0..7), those of its element type's declaration (set
// of TRange), the values of an enumeration, or the whole range of a
// one-byte ordinal. False when none of these tells.
bool SetElementRange(const TPascalType* Set, std::int64_t& Low, std::int64_t& High) {
  const TPredefinedDecls& Predef = RunPredefined();
  if (Set->LiteralRange(Low, High)) return true;
  const TPascalType* Element = Set->BaseType();
  if (Element == nullptr) return false;
  if (Element->LiteralRange(Low, High)) return true;
  Low = 0;
  if (Element->PasTypeKind() == KT::ktEnum) {
    High = std::max<std::int64_t>(Element->Members().Count() - 1, 0);
    return true;
  }
  if (IsOneOf(Element, {Predef.PredefinedBoolean, Predef.PredefinedByteBool})) {
    High = 1;
    return true;
  }
  // Char of the Unicode compilers keeps its low byte in a set.
  if (IsOneOf(Element, {Predef.PredefinedByte, Predef.PredefinedAnsiChar, Predef.PredefinedChar})) {
    High = 255;
    return true;
  }
  return false;
}

}  // namespace

bool IsPointerTypeKind(const TAbsElement* Element) { return IsPointerKind(KindOf(Element)); }

bool IsFloatTypeKind(const TAbsElement* Element) { return KindOf(Element) == KT::ktFloat; }

bool Is8BitIntegerKind(const TAbsElement* Element) {
  const KT K = KindOf(Element);
  return K == KT::ktInt8 || K == KT::ktUInt8;
}

bool Is16BitIntegerKind(const TAbsElement* Element) {
  const KT K = KindOf(Element);
  return K == KT::ktInt16 || K == KT::ktUInt16;
}

bool Is32BitIntegerKind(const TAbsElement* Element) {
  const KT K = KindOf(Element);
  return K == KT::ktInt32 || K == KT::ktUInt32;
}

bool Is64BitIntegerKind(const TAbsElement* Element) {
  const KT K = KindOf(Element);
  return K == KT::ktInt64 || K == KT::ktUInt64;
}

bool IsIntegerKindUpTo32Bit(const TAbsElement* Element) {
  const KT K = KindOf(Element);
  return K == KT::ktInt8 || K == KT::ktInt16 || K == KT::ktInt32 || K == KT::ktUInt8 ||
         K == KT::ktUInt16 || K == KT::ktUInt32;
}

bool IntegerLiteralFitsTypeKind(const TAbsElement* Element, std::int64_t Value) {
  if (Element == nullptr || !Element->IsA(TElementClass::ecAbsTypedElement)) return false;
  const auto* Typed = static_cast<const TAbsTypedElement*>(Element);
  KT K = Typed->PasTypeKind();
  if (IsArrayKind(K)) K = Typed->BaseTypeKind();
  return IntegerLiteralFitsKind(K, Value);
}

bool GetTypeSizeInBytes(const TPascalType* Type, std::int32_t& Size, TCompilerVersion Compiler) {
  const TPredefinedDecls& Predef = RunPredefined();
  Size = 0;
  if (Type == nullptr) return false;
  const KT K = Type->PasTypeKind();
  const std::int32_t PtrSize = PointerSize(Compiler);
  if (K == KT::ktClass || K == KT::ktObject) {
    Size = PtrSize;
    return true;
  }
  if (IsOneOf(Type, {Predef.PredefinedAnsiChar, Predef.PredefinedBoolean, Predef.PredefinedByteBool,
                     Predef.PredefinedShortInt, Predef.PredefinedByte})) {
    Size = 1;
    return true;
  }
  if (IsOneOf(Type, {Predef.PredefinedSmallInt, Predef.PredefinedWord, Predef.PredefinedWideChar,
                     Predef.PredefinedWordBool})) {
    Size = 2;
    return true;
  }
  if (IsOneOf(Type, {Predef.PredefinedCardinal, Predef.PredefinedInteger, Predef.PredefinedLongWord,
                     Predef.PredefinedLongInt})) {
    Size = 4;
    return true;
  }
  if (IsOneOf(Type, {Predef.PredefinedInt64, Predef.PredefinedUInt64})) {
    Size = 8;
    return true;
  }
  if (IsOneOf(Type, {Predef.PredefinedChar})) {
    Size = Compiler < CV::D2009Win ? 1 : 2;
    return true;
  }
  if (IsOneOf(Type, {Predef.PredefinedDouble, Predef.PredefinedReal, Predef.PredefinedComp,
                     Predef.PredefinedCurrency})) {
    Size = 8;
    return true;
  }
  if (IsOneOf(Type, {Predef.PredefinedReal48})) {
    Size = 6;
    return true;
  }
  if (IsOneOf(Type, {Predef.PredefinedSingle})) {
    Size = 4;
    return true;
  }
  if (IsOneOf(Type, {Predef.PredefinedExtended})) {
    const std::int32_t E = ExtendedSize(Compiler);
    if (E != 0) {
      Size = E;
      return true;
    }
  }
  if (K == KT::ktAnsiString || K == KT::ktUnicodeString || K == KT::ktWideString) {
    Size = PtrSize;
    return true;
  }
  if (IsOneOf(Type,
              {Predef.PredefinedAnsiString, Predef.PredefinedNativeInt, Predef.PredefinedNativeUInt,
               Predef.PredefinedPAnsiChar, Predef.PredefinedPChar, Predef.PredefinedPointer,
               Predef.PredefinedPWideChar, Predef.PredefinedTObject, Predef.PredefinedUnicodeString,
               Predef.PredefinedWideString})) {
    Size = PtrSize;
    return true;
  }
  if (K == KT::ktEnum) {
    Size = 1;
    return true;
  }
  // A set holds one bit for every ordinal from its lowest element's byte
  // to its highest element's byte.
  if (K == KT::ktSet) {
    std::int64_t Low = 0, High = 0;
    if (!SetElementRange(Type, Low, High) || Low < 0 || High > 255 || Low > High) return false;
    Size = static_cast<std::int32_t>(High / 8 - Low / 8 + 1);
    return true;
  }
  // A routine is reached through one pointer, a method through two (the
  // code and the object).
  if (K == KT::ktProceduralType) {
    const TAbsBaseElement* Sub = Type->ProcTypeSub();
    Size = Sub != nullptr && Sub->HasFlag(TElementFlags::efIsMethodPointerSub) ? 2 * PtrSize
                                                                               : PtrSize;
    return true;
  }
  if (K == KT::ktRecord) {
    Size = Type->GetTotalMembersSize();
    return true;
  }
  return false;
}

bool GetTypeSizeInBytes(const TPascalType* Type, std::int32_t& Size) {
  return GetTypeSizeInBytes(Type, Size, RunCompiler());
}

}  // namespace korvane
