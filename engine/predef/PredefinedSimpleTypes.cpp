#include "engine/predef/PredefinedSimpleTypes.h"
#include "engine/parser/ParserRun.h"

#include <array>
#include <initializer_list>
#include <string_view>

#include "engine/predef/PredefinedRegistration.h"
#include "engine/symbols/Predefined.h"

namespace korvane {

namespace {

using KT = TPascalKindOfType;

struct TSimpleType {
  std::string_view Name;
  KT Kind;
  TPascalType* TPredefinedDecls::*Ref;
};

// The full set (set 3), in registration order: alphabetical, ignoring case.
constexpr TSimpleType kFullSet[] = {
    {"AnsiChar", KT::ktAnsiChar, &TPredefinedDecls::PredefinedAnsiChar},
    {"AnsiString", KT::ktAnsiString, &TPredefinedDecls::PredefinedAnsiString},
    {"Boolean", KT::ktBoolean, &TPredefinedDecls::PredefinedBoolean},
    {"Byte", KT::ktUInt8, &TPredefinedDecls::PredefinedByte},
    {"ByteBool", KT::ktBoolean, &TPredefinedDecls::PredefinedByteBool},
    {"Cardinal", KT::ktUInt32, &TPredefinedDecls::PredefinedCardinal},
    {"Char", KT::ktWideChar, &TPredefinedDecls::PredefinedChar},
    {"Comp", KT::ktFloat, &TPredefinedDecls::PredefinedComp},
    {"Currency", KT::ktFloat, &TPredefinedDecls::PredefinedCurrency},
    {"Double", KT::ktFloat, &TPredefinedDecls::PredefinedDouble},
    {"Extended", KT::ktFloat, &TPredefinedDecls::PredefinedExtended},
    {"Int64", KT::ktInt64, &TPredefinedDecls::PredefinedInt64},
    {"Integer", KT::ktInt32, &TPredefinedDecls::PredefinedInteger},
    {"LongBool", KT::ktBoolean, &TPredefinedDecls::PredefinedLongBool},
    {"LongInt", KT::ktInt32, &TPredefinedDecls::PredefinedLongInt},
    {"LongWord", KT::ktUInt32, &TPredefinedDecls::PredefinedLongWord},
    {"NativeInt", KT::ktInt32, &TPredefinedDecls::PredefinedNativeInt},
    {"NativeUInt", KT::ktUInt32, &TPredefinedDecls::PredefinedNativeUInt},
    {"OpenString", KT::ktAnsiString, &TPredefinedDecls::PredefinedOpenString},
    {"PAnsiChar", KT::ktPAnsiChar, &TPredefinedDecls::PredefinedPAnsiChar},
    {"PChar", KT::ktPWideChar, &TPredefinedDecls::PredefinedPChar},
    {"Pointer", KT::ktPointer, &TPredefinedDecls::PredefinedPointer},
    {"PWideChar", KT::ktPWideChar, &TPredefinedDecls::PredefinedPWideChar},
    {"Real", KT::ktFloat, &TPredefinedDecls::PredefinedReal},
    {"Real48", KT::ktFloat, &TPredefinedDecls::PredefinedReal48},
    {"ShortInt", KT::ktInt8, &TPredefinedDecls::PredefinedShortInt},
    {"ShortString", KT::ktShortString, &TPredefinedDecls::PredefinedShortString},
    {"Single", KT::ktFloat, &TPredefinedDecls::PredefinedSingle},
    {"SmallInt", KT::ktInt16, &TPredefinedDecls::PredefinedSmallInt},
    {"Text", KT::ktFileTyped, &TPredefinedDecls::PredefinedText},
    {"TextFile", KT::ktFileTyped, &TPredefinedDecls::PredefinedTextFile},
    {"UInt64", KT::ktUInt64, &TPredefinedDecls::PredefinedUInt64},
    {"UnicodeString", KT::ktUnicodeString, &TPredefinedDecls::PredefinedUnicodeString},
    {"Variant", KT::ktVariant, &TPredefinedDecls::PredefinedVariant},
    {"WideChar", KT::ktWideChar, &TPredefinedDecls::PredefinedWideChar},
    {"WideString", KT::ktWideString, &TPredefinedDecls::PredefinedWideString},
    {"Word", KT::ktUInt16, &TPredefinedDecls::PredefinedWord},
    {"WordBool", KT::ktBoolean, &TPredefinedDecls::PredefinedWordBool},
};
static_assert(std::size(kFullSet) == 38);

// How a set differs from the full set.
struct TSetVariant {
  bool AnsiChars;     // Char ktAnsiChar, PChar ktPAnsiChar, no UnicodeString
  bool NoVariant;     // no Comp, Currency, Real48, Variant
  bool Native64;      // NativeInt ktInt64, NativeUInt ktUInt64
  bool PCharWide;     // PChar ktWideChar
  bool NoAnsiTypes;   // no AnsiChar, AnsiString, OpenString, PAnsiChar,
                      // ShortString, WideString
};

constexpr TSetVariant kSets[9] = {
    {},                                    // (no set)
    {true, false, false, false, false},    // 1
    {true, true, false, false, false},     // 2
    {false, false, false, false, false},   // 3
    {false, false, true, false, false},    // 4
    {false, false, false, true, false},    // 5
    {false, false, true, true, false},     // 6
    {false, false, false, false, true},    // 7
    {false, false, false, true, true},     // 8
};

// The set of every compiler value. The compilers before D2007 take the set
// of D2007Win (Windows and DOS) or of D2007NET (.NET).
constexpr std::array<std::uint8_t, CompilerVersionCount> kSetOfCompiler = {
    1,  // BP7
    1,  // D1
    1,  // D2
    1,  // D3
    1,  // D4
    1,  // D5
    1,  // D6
    1,  // D7
    2,  // D8NET
    1,  // D2005Win
    2,  // D2005NET
    1,  // D2006Win
    2,  // D2006NET
    1,  // D2007Win
    2,  // D2007NET
    3,  // D2009Win
    3,  // D2010Win
    3,  // DXEWin
    3,  // DXE2Win32
    4,  // DXE2Win64
    3,  // DXE2OSX
    3,  // DXE3Win32
    4,  // DXE3Win64
    3,  // DXE3OSX
    5,  // DXE4Win32
    6,  // DXE4Win64
    3,  // DXE4OSX
    7,  // DXE4iOSDev
    7,  // DXE4iOSSim
    3,  // DXE5Win32
    4,  // DXE5Win64
    3,  // DXE5OSX
    7,  // DXE5iOSDev
    8,  // DXE5iOSSim
    8,  // DXE5Android
    3,  // DXE6Win32
    4,  // DXE6Win64
    3,  // DXE6OSX
    7,  // DXE6iOSDev
    8,  // DXE6iOSSim
    8,  // DXE6Android
    3,  // DXE7Win32
    4,  // DXE7Win64
    3,  // DXE7OSX
    7,  // DXE7iOSDev
    8,  // DXE7iOSSim
    8,  // DXE7Android
    3,  // DXE8Win32
    4,  // DXE8Win64
    3,  // DXE8OSX
    7,  // DXE8iOSDev
    7,  // DXE8iOSDev64
    8,  // DXE8iOSSim
    8,  // DXE8Android
    3,  // D10Win32
    4,  // D10Win64
    3,  // D10OSX
    7,  // D10iOSDev
    7,  // D10iOSDev64
    8,  // D10iOSSim
    8,  // D10Android
    3,  // D101Win32
    4,  // D101Win64
    3,  // D101OSX
    7,  // D101iOSDev
    7,  // D101iOSDev64
    8,  // D101iOSSim
    8,  // D101Android
    3,  // D102Win32
    4,  // D102Win64
    3,  // D102OSX
    7,  // D102iOSDev
    7,  // D102iOSDev64
    8,  // D102iOSSim
    8,  // D102Android
    4,  // D102Linux64
    3,  // D103Win32
    4,  // D103Win64
    3,  // D103OSX
    7,  // D103iOSDev
    7,  // D103iOSDev64
    8,  // D103iOSSim
    8,  // D103Android
    8,  // D103Android64
    4,  // D103Linux64
    3,  // D103OSX64
    3,  // D104Win32
    4,  // D104Win64
    3,  // D104OSX
    7,  // D104iOSDev
    7,  // D104iOSDev64
    8,  // D104iOSSim
    8,  // D104Android
    8,  // D104Android64
    4,  // D104Linux64
    3,  // D104OSX64
    3,  // D11Win32
    4,  // D11Win64
    3,  // D11OSX
    7,  // D11iOSDev
    7,  // D11iOSDev64
    8,  // D11iOSSim64
    8,  // D11Android
    8,  // D11Android64
    4,  // D11Linux64
    3,  // D11OSX64
    3,  // D11OSXARM64
    3,  // D12Win32
    4,  // D12Win64
    3,  // D12OSX
    7,  // D12iOSDev
    7,  // D12iOSDev64
    8,  // D12iOSSim64
    8,  // D12Android
    8,  // D12Android64
    4,  // D12Linux64
    3,  // D12OSX64
    3,  // D12OSXARM64
};

bool In(std::string_view Name, std::initializer_list<std::string_view> Names) {
  for (std::string_view N : Names)
    if (N == Name) return true;
  return false;
}

}  // namespace

std::int32_t SimpleTypeSetOf(TCompilerVersion Compiler) {
  const auto C = static_cast<std::size_t>(Compiler);
  return C < kSetOfCompiler.size() ? kSetOfCompiler[C] : 0;
}

void CreatePredefinedSimpleTypes() {
  const TCompilerVersion Compiler = RunCompiler();
  const std::int32_t Set = SimpleTypeSetOf(Compiler);
  // A type the set lacks keeps no element of an earlier run.
  TPredefinedDecls& Decls = RunPredefined();
  for (const TSimpleType& T : kFullSet) Decls.*T.Ref = nullptr;
  if (Set > 0) {
    const TSetVariant& V = kSets[Set];
    for (const TSimpleType& T : kFullSet) {
      KT Kind = T.Kind;
      if (V.AnsiChars) {
        if (T.Name == "UnicodeString") continue;
        if (T.Name == "Char") Kind = KT::ktAnsiChar;
        if (T.Name == "PChar") Kind = KT::ktPAnsiChar;
      }
      if (V.NoVariant && In(T.Name, {"Comp", "Currency", "Real48", "Variant"})) continue;
      if (V.NoAnsiTypes && In(T.Name, {"AnsiChar", "AnsiString", "OpenString", "PAnsiChar",
                                       "ShortString", "WideString"}))
        continue;
      if (V.Native64) {
        if (T.Name == "NativeInt") Kind = KT::ktInt64;
        if (T.Name == "NativeUInt") Kind = KT::ktUInt64;
      }
      if (V.PCharWide && T.Name == "PChar") Kind = KT::ktWideChar;
      Decls.*T.Ref = AddIntrinsicType(T.Name, Kind);
    }
  }
  AddIntrinsicConst("False", KT::ktBoolean);
  AddIntrinsicConst("True", KT::ktBoolean);
}

}  // namespace korvane
