/*
 * Checks the engine's compiler enum and its helper functions against a table written out by hand.
 * Row i of kExpected stands for the compiler with ordinal i, so one walk over the table compares
 * enum value, display name and bitness together. A second test walks the plain integers from 0 to
 * CompilerVersionCount - 1, cast to the enum, which works only while the ordinals have no gaps, as
 * the first test demands. The source file types are held to fixed ordinals and size in the same
 * way. A compiler added to the enum needs a row in the table and new totals in the first test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/DelphiUtils.h"

using namespace korvane;

namespace {

using CV = TCompilerVersion;

// Every compiler value in release order, written out in full: its ordinal
// (part of the engine's interface), its display name and its bitness
// (16 for the two 16-bit compilers).
struct TExpectedCompiler {
  CV Value;
  // Written out although it equals the row index, so that a row inserted in the middle shows up as
  // a mismatch instead of silently renumbering the rows after it.
  int Ordinal;
  // Must match the engine's text exactly, including spacing and the bracketed platform; it also
  // labels the failures of its row.
  const char* DisplayName;
  // 16, 32 or 64. A row with 16 expects both bitness predicates to answer false, so "not 64-bit"
  // must not be read as "32-bit".
  int Bits;
};

// clang-format off
const TExpectedCompiler kExpected[] = {
    {CV::BP7, 0, "Borland Pascal 7 and earlier", 16},
    {CV::D1, 1, "Delphi 1", 16},
    {CV::D2, 2, "Delphi 2", 32},
    {CV::D3, 3, "Delphi 3", 32},
    {CV::D4, 4, "Delphi 4", 32},
    {CV::D5, 5, "Delphi 5", 32},
    {CV::D6, 6, "Delphi 6", 32},
    {CV::D7, 7, "Delphi 7", 32},
    {CV::D8NET, 8, "Delphi 8 (.NET)", 32},
    {CV::D2005Win, 9, "Delphi 2005 (Win32)", 32},
    {CV::D2005NET, 10, "Delphi 2005 (.NET)", 32},
    {CV::D2006Win, 11, "Delphi 2006 (Win32)", 32},
    {CV::D2006NET, 12, "Delphi 2006 (.NET)", 32},
    {CV::D2007Win, 13, "Delphi 2007 (Win32)", 32},
    {CV::D2007NET, 14, "Delphi 2007 (.NET)", 32},
    {CV::D2009Win, 15, "Delphi 2009 (Win32)", 32},
    {CV::D2010Win, 16, "Delphi 2010 (Win32)", 32},
    {CV::DXEWin, 17, "Delphi XE (Win32)", 32},
    {CV::DXE2Win32, 18, "Delphi XE2 (Win32)", 32},
    {CV::DXE2Win64, 19, "Delphi XE2 (Win64)", 64},
    {CV::DXE2OSX, 20, "Delphi XE2 (OSX)", 32},
    {CV::DXE3Win32, 21, "Delphi XE3 (Win32)", 32},
    {CV::DXE3Win64, 22, "Delphi XE3 (Win64)", 64},
    {CV::DXE3OSX, 23, "Delphi XE3 (OSX)", 32},
    {CV::DXE4Win32, 24, "Delphi XE4 (Win32)", 32},
    {CV::DXE4Win64, 25, "Delphi XE4 (Win64)", 64},
    {CV::DXE4OSX, 26, "Delphi XE4 (OSX)", 32},
    {CV::DXE4iOSDev, 27, "Delphi XE4 (iOS Device)", 32},
    {CV::DXE4iOSSim, 28, "Delphi XE4 (iOS Simulator)", 32},
    {CV::DXE5Win32, 29, "Delphi XE5 (Win32)", 32},
    {CV::DXE5Win64, 30, "Delphi XE5 (Win64)", 64},
    {CV::DXE5OSX, 31, "Delphi XE5 (OSX)", 32},
    {CV::DXE5iOSDev, 32, "Delphi XE5 (iOS Device)", 32},
    {CV::DXE5iOSSim, 33, "Delphi XE5 (iOS Simulator)", 32},
    {CV::DXE5Android, 34, "Delphi XE5 (Android)", 32},
    {CV::DXE6Win32, 35, "Delphi XE6 (Win32)", 32},
    {CV::DXE6Win64, 36, "Delphi XE6 (Win64)", 64},
    {CV::DXE6OSX, 37, "Delphi XE6 (OSX)", 32},
    {CV::DXE6iOSDev, 38, "Delphi XE6 (iOS Device)", 32},
    {CV::DXE6iOSSim, 39, "Delphi XE6 (iOS Simulator)", 32},
    {CV::DXE6Android, 40, "Delphi XE6 (Android)", 32},
    {CV::DXE7Win32, 41, "Delphi XE7 (Win32)", 32},
    {CV::DXE7Win64, 42, "Delphi XE7 (Win64)", 64},
    {CV::DXE7OSX, 43, "Delphi XE7 (OSX)", 32},
    {CV::DXE7iOSDev, 44, "Delphi XE7 (iOS Device)", 32},
    {CV::DXE7iOSSim, 45, "Delphi XE7 (iOS Simulator)", 32},
    {CV::DXE7Android, 46, "Delphi XE7 (Android)", 32},
    {CV::DXE8Win32, 47, "Delphi XE8 (Win32)", 32},
    {CV::DXE8Win64, 48, "Delphi XE8 (Win64)", 64},
    {CV::DXE8OSX, 49, "Delphi XE8 (OSX)", 32},
    {CV::DXE8iOSDev, 50, "Delphi XE8 (iOS Device 32-bits)", 32},
    {CV::DXE8iOSDev64, 51, "Delphi XE8 (iOS Device 64-bits)", 64},
    {CV::DXE8iOSSim, 52, "Delphi XE8 (iOS Simulator)", 32},
    {CV::DXE8Android, 53, "Delphi XE8 (Android)", 32},
    {CV::D10Win32, 54, "Delphi 10 (Win32)", 32},
    {CV::D10Win64, 55, "Delphi 10 (Win64)", 64},
    {CV::D10OSX, 56, "Delphi 10 (OSX)", 32},
    {CV::D10iOSDev, 57, "Delphi 10 (iOS Device 32-bits)", 32},
    {CV::D10iOSDev64, 58, "Delphi 10 (iOS Device 64-bits)", 64},
    {CV::D10iOSSim, 59, "Delphi 10 (iOS Simulator)", 32},
    {CV::D10Android, 60, "Delphi 10 (Android)", 32},
    {CV::D101Win32, 61, "Delphi 10.1 (Win32)", 32},
    {CV::D101Win64, 62, "Delphi 10.1 (Win64)", 64},
    {CV::D101OSX, 63, "Delphi 10.1 (OSX)", 32},
    {CV::D101iOSDev, 64, "Delphi 10.1 (iOS Device 32-bits)", 32},
    {CV::D101iOSDev64, 65, "Delphi 10.1 (iOS Device 64-bits)", 64},
    {CV::D101iOSSim, 66, "Delphi 10.1 (iOS Simulator)", 32},
    {CV::D101Android, 67, "Delphi 10.1 (Android)", 32},
    {CV::D102Win32, 68, "Delphi 10.2 (Win32)", 32},
    {CV::D102Win64, 69, "Delphi 10.2 (Win64)", 64},
    {CV::D102OSX, 70, "Delphi 10.2 (OSX)", 32},
    {CV::D102iOSDev, 71, "Delphi 10.2 (iOS Device 32-bits)", 32},
    {CV::D102iOSDev64, 72, "Delphi 10.2 (iOS Device 64-bits)", 64},
    {CV::D102iOSSim, 73, "Delphi 10.2 (iOS Simulator)", 32},
    {CV::D102Android, 74, "Delphi 10.2 (Android)", 32},
    {CV::D102Linux64, 75, "Delphi 10.2 (Linux64)", 64},
    {CV::D103Win32, 76, "Delphi 10.3 (Win32)", 32},
    {CV::D103Win64, 77, "Delphi 10.3 (Win64)", 64},
    {CV::D103OSX, 78, "Delphi 10.3 (OSX)", 32},
    {CV::D103iOSDev, 79, "Delphi 10.3 (iOS Device 32-bits)", 32},
    {CV::D103iOSDev64, 80, "Delphi 10.3 (iOS Device 64-bits)", 64},
    {CV::D103iOSSim, 81, "Delphi 10.3 (iOS Simulator)", 32},
    {CV::D103Android, 82, "Delphi 10.3 (Android 32-bits)", 32},
    {CV::D103Android64, 83, "Delphi 10.3 (Android 64-bits)", 64},
    {CV::D103Linux64, 84, "Delphi 10.3 (Linux64)", 64},
    {CV::D103OSX64, 85, "Delphi 10.3 (OSX 64-bits)", 64},
    {CV::D104Win32, 86, "Delphi 10.4 (Win32)", 32},
    {CV::D104Win64, 87, "Delphi 10.4 (Win64)", 64},
    {CV::D104OSX, 88, "Delphi 10.4 (OSX)", 32},
    {CV::D104iOSDev, 89, "Delphi 10.4 (iOS Device 32-bits)", 32},
    {CV::D104iOSDev64, 90, "Delphi 10.4 (iOS Device 64-bits)", 64},
    {CV::D104iOSSim, 91, "Delphi 10.4 (iOS Simulator)", 32},
    {CV::D104Android, 92, "Delphi 10.4 (Android 32-bits)", 32},
    {CV::D104Android64, 93, "Delphi 10.4 (Android 64-bits)", 64},
    {CV::D104Linux64, 94, "Delphi 10.4 (Linux64)", 64},
    {CV::D104OSX64, 95, "Delphi 10.4 (OSX 64-bits)", 64},
    {CV::D11Win32, 96, "Delphi 11 (Win32)", 32},
    {CV::D11Win64, 97, "Delphi 11 (Win64)", 64},
    {CV::D11OSX, 98, "Delphi 11 (OSX)", 32},
    {CV::D11iOSDev, 99, "Delphi 11 (iOS Device 32-bits)", 32},
    {CV::D11iOSDev64, 100, "Delphi 11 (iOS Device 64-bits)", 64},
    {CV::D11iOSSim64, 101, "Delphi 11 (iOS Simulator 64-bits)", 64},
    {CV::D11Android, 102, "Delphi 11 (Android 32-bits)", 32},
    {CV::D11Android64, 103, "Delphi 11 (Android 64-bits)", 64},
    {CV::D11Linux64, 104, "Delphi 11 (Linux64)", 64},
    {CV::D11OSX64, 105, "Delphi 11 (OSX 64-bits)", 64},
    {CV::D11OSXARM64, 106, "Delphi 11 (OSX ARM 64-bits)", 64},
    {CV::D12Win32, 107, "Delphi 12 (Win32)", 32},
    {CV::D12Win64, 108, "Delphi 12 (Win64)", 64},
    {CV::D12OSX, 109, "Delphi 12 (OSX)", 32},
    {CV::D12iOSDev, 110, "Delphi 12 (iOS Device 32-bits)", 32},
    {CV::D12iOSDev64, 111, "Delphi 12 (iOS Device 64-bits)", 64},
    {CV::D12iOSSim64, 112, "Delphi 12 (iOS Simulator 64-bits)", 64},
    {CV::D12Android, 113, "Delphi 12 (Android 32-bits)", 32},
    {CV::D12Android64, 114, "Delphi 12 (Android 64-bits)", 64},
    {CV::D12Linux64, 115, "Delphi 12 (Linux64)", 64},
    {CV::D12OSX64, 116, "Delphi 12 (OSX 64-bits)", 64},
    {CV::D12OSXARM64, 117, "Delphi 12 (OSX ARM 64-bits)", 64},
};
// clang-format on

}  // namespace

// The table is checked in two directions: its length against the engine's count catches a missing
// row, and the index, ordinal and enum value of each row catch a swapped or renumbered one. For
// example, row 19 must hold ordinal 19, the enum value DXE2Win64 and 64 bits.
TEST(CompilerVersion, EveryValueInReleaseOrderWithNameAndBitness) {
  // An assertion that ends the test, because with a row missing or added the per-row results and
  // the 64-bit total below would say little.
  ASSERT_EQ(std::size(kExpected), 118u);
  EXPECT_EQ(CompilerVersionCount, 118);
  // The 118 values, 0 to 117, fit into one byte; changing the underlying type would change the
  // size of everything that stores a compiler value.
  EXPECT_EQ(sizeof(TCompilerVersion), 1u);
  int count64 = 0;
  for (std::size_t i = 0; i < std::size(kExpected); ++i) {
    const auto& e = kExpected[i];
    // Adds the compiler's name to each failure in this pass of the loop, since the expectations
    // themselves would print only numbers and booleans.
    SCOPED_TRACE(e.DisplayName);
    // Tests the table itself, not the engine: a row in the wrong place is reported here before the
    // enum is blamed for it.
    EXPECT_EQ(e.Ordinal, static_cast<int>(i)) << "listing out of order";
    EXPECT_EQ(static_cast<int>(e.Value), e.Ordinal);
    EXPECT_EQ(CompilerDisplayName(e.Value), e.DisplayName);
    // Both predicates are asked for each row, because they are not opposites: Delphi 1 has 16
    // bits, so each of them must return false.
    EXPECT_EQ(IsCompiler32Bit(e.Value), e.Bits == 32);
    EXPECT_EQ(IsCompiler64Bit(e.Value), e.Bits == 64);
    // Counts from the table's own column, so the total below guards against a mistyped bitness
    // that happens to agree with the engine.
    if (e.Bits == 64) ++count64;
  }
  // Of the 118 rows, 39 are 64-bit and 2 are 16-bit, which leaves 77 with 32 bits.
  EXPECT_EQ(count64, 39);
}

// Relies on insert() returning false in its second member when the name is already in the set, so
// a repeated name is reported at the later of its two ordinals.
TEST(CompilerVersion, DisplayNamesAreDistinct) {
  std::set<std::string> names;
  // Bounded by the engine's count and not by the table, so a value that has no row yet is still
  // tested for a repeated name.
  for (int i = 0; i < CompilerVersionCount; ++i)
    EXPECT_TRUE(names.insert(CompilerDisplayName(static_cast<CV>(i))).second)
        << "repeated: " << CompilerDisplayName(static_cast<CV>(i));
}

// The numbers are written as literals so that reordering the enumerators fails here, even though
// code that uses only their names would still compile.
TEST(DelphiSourceFileType, OrdinalsAndSize) {
  EXPECT_EQ(sizeof(TDelphiSourceFileType), 1u);
  // Zero belongs to sfNone, so a value-initialized file type means "none" and not a unit.
  EXPECT_EQ(static_cast<int>(TDelphiSourceFileType::sfNone), 0);
  EXPECT_EQ(static_cast<int>(TDelphiSourceFileType::sfUnit), 1);
  EXPECT_EQ(static_cast<int>(TDelphiSourceFileType::sfProject), 2);
  EXPECT_EQ(static_cast<int>(TDelphiSourceFileType::sfPackage), 3);
}
