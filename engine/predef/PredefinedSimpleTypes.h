#pragma once
// The compiler's built-in simple types (Integer, Char, the string, floating
// point, Boolean, pointer and file types), registered first in every run so
// that the later tables can name them, each also kept in its well-known
// reference of engine/symbols/Predefined.h (PredefinedInteger and so on),
// through which other code recognises a predefined type by identity.
#include <cstdint>

#include "engine/core/DelphiUtils.h"

namespace korvane {

// Registers, as intrinsic types in alphabetical order, the simple-type set
// of the run's compiler (RunCompiler) and stores each in its reference,
// then the intrinsic constants False and True (ktBoolean). Part of
// RegisterPredefinedDeclarations; needs its registration in progress.
void CreatePredefinedSimpleTypes();

// The set a compiler value registers, 1 to 8:
//   1  37 types, Char and PChar of the Ansi kinds, no UnicodeString
//      (D2007Win, and the Windows and DOS compilers before it);
//   2  set 1 without Comp, Currency, Real48 and Variant (D2007NET, and
//      the .NET compilers before it);
//   3  the full 38 types (32-bit Windows and the macOS targets from
//      D2009Win on);
//   4  set 3 with 64-bit NativeInt and NativeUInt (Win64, Linux64);
//   5  set 3 with PChar of kind ktWideChar (DXE4Win32);
//   6  sets 4 and 5 together (DXE4Win64);
//   7  32 types, without AnsiChar, AnsiString, OpenString, PAnsiChar,
//      ShortString and WideString (iOS devices);
//   8  set 7 with PChar of kind ktWideChar (iOS simulators, Android).
// The compilers from BP7 to D2006NET have no list of their own; they take
// the set of the nearest compiler of their platform that has one, so that
// Integer, Boolean and the rest resolve for them too. 0 for a value
// outside the enumeration.
std::int32_t SimpleTypeSetOf(TCompilerVersion Compiler);

}  // namespace korvane
