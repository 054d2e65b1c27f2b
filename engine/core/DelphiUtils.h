#pragma once
// Compiler releases and target platforms the engine can read code for, and
// the kind of a source file.
//
// The ordinals of TCompilerVersion are part of the engine's external
// interface (the compiler code arrives as one byte through Analyze) and are
// ordered by release, and within a release by that release's platform order.
// Code that behaves differently per compiler compares ordinals: a value at or
// above the first value of a release means "that release or later", for
// instance `Compiler >= TCompilerVersion::D2009Win` for Unicode strings.
#include <cstdint>
#include <string>

namespace korvane {

enum class TCompilerVersion : std::uint8_t {
  BP7 = 0,
  D1 = 1,
  D2 = 2,
  D3 = 3,
  D4 = 4,
  D5 = 5,
  D6 = 6,
  D7 = 7,
  D8NET = 8,
  D2005Win = 9,
  D2005NET = 10,
  D2006Win = 11,
  D2006NET = 12,
  D2007Win = 13,
  D2007NET = 14,
  D2009Win = 15,
  D2010Win = 16,
  DXEWin = 17,
  DXE2Win32 = 18,
  DXE2Win64 = 19,
  DXE2OSX = 20,
  DXE3Win32 = 21,
  DXE3Win64 = 22,
  DXE3OSX = 23,
  DXE4Win32 = 24,
  DXE4Win64 = 25,
  DXE4OSX = 26,
  DXE4iOSDev = 27,
  DXE4iOSSim = 28,
  DXE5Win32 = 29,
  DXE5Win64 = 30,
  DXE5OSX = 31,
  DXE5iOSDev = 32,
  DXE5iOSSim = 33,
  DXE5Android = 34,
  DXE6Win32 = 35,
  DXE6Win64 = 36,
  DXE6OSX = 37,
  DXE6iOSDev = 38,
  DXE6iOSSim = 39,
  DXE6Android = 40,
  DXE7Win32 = 41,
  DXE7Win64 = 42,
  DXE7OSX = 43,
  DXE7iOSDev = 44,
  DXE7iOSSim = 45,
  DXE7Android = 46,
  DXE8Win32 = 47,
  DXE8Win64 = 48,
  DXE8OSX = 49,
  DXE8iOSDev = 50,
  DXE8iOSDev64 = 51,
  DXE8iOSSim = 52,
  DXE8Android = 53,
  D10Win32 = 54,
  D10Win64 = 55,
  D10OSX = 56,
  D10iOSDev = 57,
  D10iOSDev64 = 58,
  D10iOSSim = 59,
  D10Android = 60,
  D101Win32 = 61,
  D101Win64 = 62,
  D101OSX = 63,
  D101iOSDev = 64,
  D101iOSDev64 = 65,
  D101iOSSim = 66,
  D101Android = 67,
  D102Win32 = 68,
  D102Win64 = 69,
  D102OSX = 70,
  D102iOSDev = 71,
  D102iOSDev64 = 72,
  D102iOSSim = 73,
  D102Android = 74,
  D102Linux64 = 75,
  D103Win32 = 76,
  D103Win64 = 77,
  D103OSX = 78,
  D103iOSDev = 79,
  D103iOSDev64 = 80,
  D103iOSSim = 81,
  D103Android = 82,
  D103Android64 = 83,
  D103Linux64 = 84,
  D103OSX64 = 85,
  D104Win32 = 86,
  D104Win64 = 87,
  D104OSX = 88,
  D104iOSDev = 89,
  D104iOSDev64 = 90,
  D104iOSSim = 91,
  D104Android = 92,
  D104Android64 = 93,
  D104Linux64 = 94,
  D104OSX64 = 95,
  D11Win32 = 96,
  D11Win64 = 97,
  D11OSX = 98,
  D11iOSDev = 99,
  D11iOSDev64 = 100,
  D11iOSSim64 = 101,
  D11Android = 102,
  D11Android64 = 103,
  D11Linux64 = 104,
  D11OSX64 = 105,
  D11OSXARM64 = 106,
  D12Win32 = 107,
  D12Win64 = 108,
  D12OSX = 109,
  D12iOSDev = 110,
  D12iOSDev64 = 111,
  D12iOSSim64 = 112,
  D12Android = 113,
  D12Android64 = 114,
  D12Linux64 = 115,
  D12OSX64 = 116,
  D12OSXARM64 = 117,
};

// Number of compiler values; the valid ordinals are 0 to 117.
inline constexpr int CompilerVersionCount = 118;
static_assert(static_cast<int>(TCompilerVersion::D12OSXARM64) + 1 == CompilerVersionCount);
static_assert(sizeof(TCompilerVersion) == 1);

// Kind of a source file, as a source module is created for it.
enum class TDelphiSourceFileType : std::uint8_t {
  sfNone = 0,
  sfUnit = 1,
  sfProject = 2,  // a program file
  sfPackage = 3,  // a package file
};
static_assert(sizeof(TDelphiSourceFileType) == 1);

// The name shown to users, such as "Delphi 7", "Delphi 2007 (Win32)" or
// "Delphi 12 (OSX ARM 64-bits)". A value outside the enumeration gives "".
std::string CompilerDisplayName(TCompilerVersion Compiler);

// True for every value from Delphi 2 on that is not a 64-bit target (the
// .NET values count as 32-bit); false for the 16-bit compilers BP7 and D1
// and for the 64-bit targets.
bool IsCompiler32Bit(TCompilerVersion Compiler);

// True exactly for the 64-bit targets (Win64, iOSDev64, iOSSim64, Android64,
// Linux64, OSX64, OSXARM64).
bool IsCompiler64Bit(TCompilerVersion Compiler);

}  // namespace korvane
