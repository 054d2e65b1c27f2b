#pragma once
// What conditional compilation knows of the chosen compiler before reading a
// line of source: the symbols the compiler defines by itself, the number that
// CompilerVersion and RTLVersion report, and the size of a pointer.
//
// The directive handler defines the symbols at the start of every module
// and consults the numbers and the pointer size when it evaluates $IF
// expressions.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DelphiUtils.h"

namespace korvane {

// Defined for every compiler, so that code can tell it is being analysed.
inline constexpr std::string_view ValdrinSymbol = "_VALDRIN_";

// The symbols the compiler defines by itself (VER360, WIN32, CPUX64,
// UNICODE, ...), upper case, sorted and free of repeats. Neither
// ValdrinSymbol nor the Borland Pascal 7 "MSDOS" rule is part of it.
std::span<const std::string_view> CompilerPredefinedSymbols(TCompilerVersion Compiler);

// Defines the predefined symbols of a compiler through the two callbacks of a
// symbol list that already holds the project's defines: first ValdrinSymbol,
// then the compiler's own symbols, and last, for Borland Pascal 7 only,
// "MSDOS" when none of "MSDOS", "WINDOWS" and "DPMI" is defined. Define is
// called for symbols that may already be present; the list ignores repeats.
void DefinePredefinedSymbols(TCompilerVersion Compiler,
                             const std::function<bool(std::string_view)>& IsDefined,
                             const std::function<void(std::string_view)>& Define);

// The number that both CompilerVersion and RTLVersion compare against:
// 7.0 for Borland Pascal 7 up to 36.0 for Delphi 12, 18.5 for Delphi 2007
// for Win32 and 19.0 for Delphi 2007 for .NET.
double CompilerVersionNumber(TCompilerVersion Compiler);

// True for the compilers with 8-byte pointers (the 64-bit targets).
bool CompilerHasEightBytePointers(TCompilerVersion Compiler);

}  // namespace korvane
