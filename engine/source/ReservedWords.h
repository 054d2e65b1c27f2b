#pragma once
// Word codes of identifiers: the reserved words of the language level being
// analysed and the directive words that the compiler understands.
//
// Reserved words depend on the language level only: Borland Pascal 7,
// Delphi 1, Delphi 2, and Delphi 3 with every later compiler share four
// fixed tables. Directive words ("virtual", "stdcall", "read", ...) are not
// reserved; which of them a compiler knows is kept in one case-insensitive
// dictionary. Both are process-wide and are set anew for every run by
// SelectReservedWordMatcher; runs never overlap, so nothing is locked.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/DelphiUtils.h"

namespace korvane {

// The code of a reserved or directive word; sNone for every other
// identifier. The ordinals are fixed (other units compare and store them).
enum class TCodeKind : std::uint8_t {
  sNone = 0,
  sAbsolute = 1,
  sAbstract = 2,
  sAdd = 3,
  sAnd = 4,
  sArray = 5,
  sAs = 6,
  sAsm = 7,
  sAssembler = 8,
  sAutomated = 9,
  sBegin = 10,
  sCase = 11,
  sCdecl = 12,
  sClass = 13,
  sConst = 14,
  sConstructor = 15,
  sContains = 16,
  sDefault = 17,
  sDelayed = 18,
  sDependency = 19,
  sDeprecated = 20,
  sDestructor = 21,
  sDispId = 22,
  sDispInterface = 23,
  sDiv = 24,
  sDo = 25,
  sDownTo = 26,
  sDynamic = 27,
  sElse = 28,
  sEnd = 29,
  sExcept = 30,
  sExperimental = 31,
  sExport = 32,
  sExports = 33,
  sExternal = 34,
  sFar = 35,
  sFile = 36,
  sFinal = 37,
  sFinalization = 38,
  sFinally = 39,
  sFor = 40,
  sForward = 41,
  sFunction = 42,
  sGoto = 43,
  sIf = 44,
  sImplementation = 45,
  sImplements = 46,
  sIn = 47,
  sIndex = 48,
  sInherited = 49,
  sInitialization = 50,
  sInline = 51,
  sInterface = 52,
  sInterrupt = 53,
  sIs = 54,
  sLabel = 55,
  sLibrary = 56,
  sLocal = 57,
  sMessage = 58,
  sMod = 59,
  sName = 60,
  sNear = 61,
  sNewInline = 62,
  sNil = 63,
  sNoDefault = 64,
  sNot = 65,
  sObject = 66,
  sOf = 67,
  sOn = 68,
  sOperator = 69,
  sOr = 70,
  sOut = 71,
  sOverload = 72,
  sOverride = 73,
  sPackage = 74,
  sPacked = 75,
  sPascal = 76,
  sPlatform = 77,
  sProcedure = 78,
  sProgram = 79,
  sProperty = 80,
  sPrivate = 81,
  sProtected = 82,
  sPublic = 83,
  sPublished = 84,
  sRaise = 85,
  sRead = 86,
  sReadOnly = 87,
  sRecord = 88,
  sRegister = 89,
  sReintroduce = 90,
  sRemove = 91,
  sRepeat = 92,
  sRequires = 93,
  sResident = 94,
  sResourceString = 95,
  sSafecall = 96,
  sSet = 97,
  sShl = 98,
  sShr = 99,
  sSealed = 100,
  sStatic = 101,
  sStored = 102,
  sStdcall = 103,
  sStrict = 104,
  sString = 105,
  sStringresource = 106,
  sThen = 107,
  sThreadVar = 108,
  sTo = 109,
  sTry = 110,
  sType = 111,
  sUnit = 112,
  sUnsafe = 113,
  sUntil = 114,
  sUses = 115,
  sVar = 116,
  sVarArgs = 117,
  sVirtual = 118,
  sWhile = 119,
  sWinApi = 120,
  sWith = 121,
  sWrite = 122,
  sWriteOnly = 123,
  sXor = 124,
};

inline constexpr int CodeKindCount = 125;
static_assert(static_cast<int>(TCodeKind::sXor) + 1 == CodeKindCount);
static_assert(sizeof(TCodeKind) == 1);

// The word a code stands for, in lower case ("downto" for sDownTo); the
// empty text for sNone and for a value outside the enumeration.
std::string_view CodeKindWord(TCodeKind Code);

// The language levels that have their own reserved-word table.
enum class TReservedWordLevel : std::uint8_t { rlBP7 = 0, rlD1 = 1, rlD2 = 2, rlD3AndLater = 3 };

// The level whose table a compiler uses: BP7, D1, D2, and from D3 on the
// Delphi 3 table.
TReservedWordLevel ReservedWordLevelOf(TCompilerVersion Compiler);

// Installs the reserved-word table of the compiler's level (a value beyond
// the last compiler leaves the table as it was) and refills the directive
// dictionary with the directive words that compiler knows. Called once per
// run, as soon as the compiler is known.
void SelectReservedWordMatcher(TCompilerVersion Compiler);

// True when the active table holds the identifier. Identifiers shorter than
// 2 or longer than 14 characters are never reserved; ASCII letters match
// without regard to case; any other byte must match exactly, so an
// identifier with a non-ASCII letter is never reserved.
bool IsReservedWord(std::string_view Ident);

// The reserved word's code in the active table, sNone when not reserved.
TCodeKind GetReservedWordKind(std::string_view Ident);

// GetReservedWordKind of the N bytes at P, for a caller that guarantees 16
// readable bytes at P (the tokenizer's buffer): nothing is copied.
TCodeKind GetReservedWordKindPadded(const char* P, std::size_t N);

// True when the identifier (ignoring case) is a directive word of the
// compiler last selected.
bool IsDirective(std::string_view Ident);

// The directive word's code, sNone when the identifier is no directive of
// the compiler last selected.
TCodeKind GetDirectiveKind(std::string_view Ident);

// False for sNone, sAs, sIn, sIs and sOn (which the parser treats like
// identifiers for string keys), true for every other code.
bool IsNonOperatorKeyword(TCodeKind Code);

}  // namespace korvane
