#include "engine/source/PredefinedSymbols.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "engine/core/Utf16.h"

namespace korvane {

namespace {

using CV = TCompilerVersion;

constexpr int Ord(CV c) { return static_cast<int>(c); }

// Groups of symbols that many compilers share. A group that builds on the
// base group carries its bit as well.
enum : std::uint16_t {
  BASE = 1u << 0,
  W32 = (1u << 1) | BASE,
  W64 = (1u << 2) | BASE,
  X32 = (1u << 3) | BASE,
  ARM = (1u << 4) | BASE,
  ARC = 1u << 5,
  NET = 1u << 6,
  OLD = 1u << 7,
};

struct TGroup {
  std::uint16_t Bit;
  std::string_view Symbols;  // blank-separated
};

// Each entry names only the symbols of its own bit; the base group's
// symbols come with the base bit.
constexpr TGroup kGroups[] = {
    {BASE, "CONDITIONALEXPRESSIONS DCC NATIVECODE UNICODE"},
    {W32 & ~BASE, "ASSEMBLER CPU386 CPUX86 MSWINDOWS WIN32"},
    {W64 & ~BASE, "ASSEMBLER CPUX64 MSWINDOWS WIN64"},
    {X32 & ~BASE,
     "ALIGN_STACK ASSEMBLER CPU386 CPUX86 MACOS MACOS32 PC_MAPPED_EXCEPTIONS POSIX POSIX32"},
    {ARM & ~BASE, "CPUARM EXTERNALLINKER POSIX"},
    {ARC, "AUTOREFCOUNT NEXTGEN WEAKINSTREF WEAKINTFREF WEAKREF"},
    {NET, "CIL CLR CONDITIONALEXPRESSIONS MANAGEDCODE"},
    {OLD, "CONDITIONALEXPRESSIONS CPU386 MSWINDOWS WIN32"},
};

// The symbols each compiler defines by itself: its groups and its own
// symbols, one row per compiler value in the order of the enumeration.
struct TSymbolRow {
  CV Compiler;
  std::uint16_t Groups;
  std::string_view Symbols;  // blank-separated
};

// clang-format off
constexpr TSymbolRow kSymbolRows[] = {
    {CV::BP7, 0, "CPU86 CPU87 VER70"},
    {CV::D1, 0, "CPU386 VER80 WINDOWS"},
    {CV::D2, 0, "CPU86 CPU87 VER90 WIN32"},
    {CV::D3, 0, "CPU386 VER100 WIN32"},
    {CV::D4, 0, "CPU386 VER120 WIN32"},
    {CV::D5, 0, "CPU386 VER130 WIN32"},
    {CV::D6, OLD, "VER140"},
    {CV::D7, OLD, "VER150"},
    {CV::D8NET, NET, "VER160"},
    {CV::D2005Win, OLD, "VER170"},
    {CV::D2005NET, NET, "VER170"},
    {CV::D2006Win, OLD, "VER180"},
    {CV::D2006NET, NET, "VER180"},
    {CV::D2007Win, OLD, "VER180 VER185"},
    {CV::D2007NET, NET, "VER190"},
    {CV::D2009Win, OLD, "UNICODE VER200"},
    {CV::D2010Win, OLD, "UNICODE VER210"},
    {CV::DXEWin, OLD, "UNICODE VER220"},
    {CV::DXE2Win32, W32, "VER230"},
    {CV::DXE2Win64, W64, "VER230"},
    {CV::DXE2OSX, X32, "VER230"},
    {CV::DXE3Win32, W32, "VER240"},
    {CV::DXE3Win64, W64, "VER240"},
    {CV::DXE3OSX, X32, "VER240"},
    {CV::DXE4Win32, W32, "UNDERSCOREIMPORTNAME VER250"},
    {CV::DXE4Win64, W64, "VER250"},
    {CV::DXE4OSX, X32, "UNDERSCOREIMPORTNAME VER250"},
    {CV::DXE4iOSDev, ARM | ARC, "IOS MACOS MACOS32 POSIX32 VER250"},
    {CV::DXE4iOSSim, X32 | ARC, "IOS UNDERSCOREIMPORTNAME VER250"},
    {CV::DXE5Win32, W32, "UNDERSCOREIMPORTNAME VER260"},
    {CV::DXE5Win64, W64, "VER260"},
    {CV::DXE5OSX, X32, "UNDERSCOREIMPORTNAME VER260"},
    {CV::DXE5iOSDev, ARM | ARC, "ELF IOS MACOS MACOS32 POSIX32 VER260"},
    {CV::DXE5iOSSim, X32 | ARC, "IOS UNDERSCOREIMPORTNAME VER260"},
    {CV::DXE5Android, ARM | ARC, "ANDROID PIC POSIX32 VER260"},
    {CV::DXE6Win32, W32, "UNDERSCOREIMPORTNAME VER270"},
    {CV::DXE6Win64, W64, "VER270"},
    {CV::DXE6OSX, X32, "UNDERSCOREIMPORTNAME VER270"},
    {CV::DXE6iOSDev, ARM | ARC, "ELF IOS MACOS MACOS32 POSIX32 VER270"},
    {CV::DXE6iOSSim, X32 | ARC, "IOS UNDERSCOREIMPORTNAME VER270"},
    {CV::DXE6Android, ARM | ARC, "ANDROID PIC POSIX32 VER270"},
    {CV::DXE7Win32, W32, "UNDERSCOREIMPORTNAME VER280"},
    {CV::DXE7Win64, W64, "VER280"},
    {CV::DXE7OSX, X32, "UNDERSCOREIMPORTNAME VER280"},
    {CV::DXE7iOSDev, ARM | ARC, "IOS MACOS MACOS32 POSIX32 VER280"},
    {CV::DXE7iOSSim, X32 | ARC, "IOS UNDERSCOREIMPORTNAME VER280"},
    {CV::DXE7Android, ARM | ARC, "ANDROID PIC POSIX32 VER280"},
    {CV::DXE8Win32, W32, "CPU32BITS UNDERSCOREIMPORTNAME VER290"},
    {CV::DXE8Win64, W64, "CPU64BITS VER290"},
    {CV::DXE8OSX, X32, "CPU32BITS UNDERSCOREIMPORTNAME VER290"},
    {CV::DXE8iOSDev, ARM | ARC, "CPU32BITS CPUARM32 IOS MACOS MACOS32 POSIX32 VER290"},
    {CV::DXE8iOSDev64, ARM | ARC, "CPU64BITS CPUARM64 IOS MACOS POSIX32 VER290"},
    {CV::DXE8iOSSim, X32 | ARC, "CPU32BITS IOS UNDERSCOREIMPORTNAME VER290"},
    {CV::DXE8Android, ARM | ARC, "ANDROID CPU32BITS CPUARM32 PIC POSIX32 VER290"},
    {CV::D10Win32, W32, "CPU32BITS UNDERSCOREIMPORTNAME VER300 WEAKINTFREF WEAKREF"},
    {CV::D10Win64, W64, "CPU64BITS VER300 WEAKINTFREF WEAKREF"},
    {CV::D10OSX, X32, "CPU32BITS UNDERSCOREIMPORTNAME VER300 WEAKINTFREF WEAKREF"},
    {CV::D10iOSDev, ARM | ARC, "CPU32BITS CPUARM32 IOS IOS32 MACOS MACOS32 POSIX32 VER300"},
    {CV::D10iOSDev64, ARM | ARC, "CPU64BITS CPUARM64 IOS IOS64 MACOS MACOS64 POSIX32 POSIX64 VER300"},
    {CV::D10iOSSim, X32 | ARC, "CPU32BITS IOS IOS32 UNDERSCOREIMPORTNAME VER300"},
    {CV::D10Android, ARM | ARC, "ANDROID ANDROID32 CPU32BITS CPUARM32 PIC POSIX32 VER300"},
    {CV::D101Win32, W32, "CPU32BITS UNDERSCOREIMPORTNAME VER310 WEAKINTFREF WEAKREF"},
    {CV::D101Win64, W64, "CPU64BITS VER310 WEAKINTFREF WEAKREF"},
    {CV::D101OSX, X32, "CPU32BITS PIC UNDERSCOREIMPORTNAME VER310 WEAKINTFREF WEAKREF"},
    {CV::D101iOSDev, ARM | ARC, "CPU32BITS CPUARM32 IOS IOS32 MACOS MACOS32 POSIX32 VER310"},
    {CV::D101iOSDev64, ARM | ARC, "CPU64BITS CPUARM64 IOS IOS64 MACOS MACOS64 POSIX32 POSIX64 VER310"},
    {CV::D101iOSSim, X32 | ARC, "CPU32BITS IOS IOS32 UNDERSCOREIMPORTNAME VER310"},
    {CV::D101Android, ARM | ARC, "ANDROID ANDROID32 CPU32BITS PIC POSIX32 VER310"},
    {CV::D102Win32, W32, "CPU32BITS UNDERSCOREIMPORTNAME VER320"},
    {CV::D102Win64, W64, "CPU64BITS VER320"},
    {CV::D102OSX, X32, "CPU32BITS PIC UNDERSCOREIMPORTNAME VER320"},
    {CV::D102iOSDev, ARM | ARC, "CPU32BITS CPUARM32 IOS IOS32 MACOS MACOS32 POSIX32 VER320"},
    {CV::D102iOSDev64, ARM | ARC, "CPU64BITS CPUARM64 IOS IOS64 MACOS MACOS64 POSIX32 POSIX64 VER320"},
    {CV::D102iOSSim, X32 | ARC, "CPU32BITS IOS IOS32 PIC UNDERSCOREIMPORTNAME VER320"},
    {CV::D102Android, ARM | ARC, "ANDROID ANDROID32 CPU32BITS CPUARM32 PIC POSIX32 VER320"},
    {CV::D102Linux64, ARC | BASE, "CPU64BITS CPUX64 ELF EXTERNALLINKER LINUX LINUX64 PIC POSIX POSIX64 VER320"},
    {CV::D103Win32, W32, "CPU32BITS UNDERSCOREIMPORTNAME VER330"},
    {CV::D103Win64, W64, "CPU64BITS VER330"},
    {CV::D103OSX, X32, "CPU32BITS PIC UNDERSCOREIMPORTNAME VER330"},
    {CV::D103iOSDev, ARM | ARC, "CPU32BITS CPUARM32 IOS IOS32 MACOS MACOS32 PIC POSIX32 VER330"},
    {CV::D103iOSDev64, ARM | ARC, "CPU64BITS CPUARM64 IOS IOS64 MACOS MACOS64 PIC POSIX32 POSIX64 VER330"},
    {CV::D103iOSSim, X32 | ARC, "CPU32BITS IOS IOS32 PIC UNDERSCOREIMPORTNAME VER330"},
    {CV::D103Android, ARM | ARC, "ANDROID ANDROID32 CPU32BITS PIC POSIX32 VER330"},
    {CV::D103Android64, ARM, "ANDROID ANDROID64 AUTOREFCOUNT CPU64BITS CPUARM64 NEXTGEN PIC POSIX64 VER330 WEAKINTFREF WEAKREF"},
    {CV::D103Linux64, BASE, "CPU64BITS CPUX64 ELF EXTERNALLINKER LINUX LINUX64 PIC POSIX POSIX64 VER330 WEAKINTFREF WEAKREF"},
    {CV::D103OSX64, ARC | BASE, "CPU386 CPU64BITS CPUX64 ELF EXTERNALLINKER MACOS MACOS64 PIC POSIX POSIX64 VER330"},
    {CV::D104Win32, W32, "CPU32BITS UNDERSCOREIMPORTNAME VER340"},
    {CV::D104Win64, W64, "CPU64BITS VER340"},
    {CV::D104OSX, X32, "CPU32BITS PIC UNDERSCOREIMPORTNAME VER340"},
    {CV::D104iOSDev, ARM | ARC, "CPU32BITS CPUARM32 IOS IOS32 MACOS MACOS32 PIC POSIX32 VER340"},
    {CV::D104iOSDev64, ARM | ARC, "CPU64BITS CPUARM64 IOS IOS64 MACOS MACOS64 PIC POSIX32 POSIX64 VER340"},
    {CV::D104iOSSim, X32 | ARC, "CPU32BITS IOS IOS32 PIC UNDERSCOREIMPORTNAME VER340"},
    {CV::D104Android, ARM | ARC, "ANDROID ANDROID32 CPU32BITS PIC POSIX32 VER340"},
    {CV::D104Android64, ARM, "ANDROID ANDROID64 AUTOREFCOUNT CPU64BITS CPUARM64 NEXTGEN PIC POSIX64 VER340 WEAKINTFREF WEAKREF"},
    {CV::D104Linux64, BASE, "CPU64BITS CPUX64 ELF EXTERNALLINKER LINUX LINUX64 PIC POSIX POSIX64 VER340 WEAKINTFREF WEAKREF"},
    {CV::D104OSX64, ARC | BASE, "CPU386 CPU64BITS CPUX64 ELF EXTERNALLINKER MACOS MACOS64 PIC POSIX POSIX64 VER340"},
    {CV::D11Win32, W32, "CPU32BITS UNDERSCOREIMPORTNAME VER350"},
    {CV::D11Win64, W64, "CPU64BITS VER350"},
    {CV::D11OSX, X32, "CPU32BITS PIC UNDERSCOREIMPORTNAME VER350"},
    {CV::D11iOSDev, ARM | ARC, "CPU32BITS CPUARM32 IOS IOS32 MACOS MACOS32 PIC POSIX32 VER350"},
    {CV::D11iOSDev64, ARM | ARC, "CPU64BITS CPUARM64 IOS IOS64 MACOS MACOS64 PIC POSIX32 POSIX64 VER350"},
    {CV::D11iOSSim64, X32 | ARC, "CPU32BITS IOS IOS32 PIC UNDERSCOREIMPORTNAME VER350"},
    {CV::D11Android, ARM | ARC, "ANDROID ANDROID32 CPU32BITS CPUARM32 PIC POSIX32 VER350"},
    {CV::D11Android64, ARM, "ANDROID ANDROID64 AUTOREFCOUNT CPU64BITS CPUARM64 PIC POSIX64 VER350 WEAKINTFREF WEAKREF"},
    {CV::D11Linux64, BASE, "CPU64BITS CPUX64 ELF EXTERNALLINKER LINUX LINUX64 PIC POSIX POSIX64 VER350 WEAKINTFREF WEAKREF"},
    {CV::D11OSX64, ARC | BASE, "CPU386 CPU64BITS CPUX64 EXTERNALLINKER MACOS MACOS64 OSX OSX64 PIC POSIX POSIX64 VER350"},
    {CV::D11OSXARM64, 0, "CPU64BITS CPUARM CPUARM64 EXTERNALLINKER MACOS MACOS64 OSX OSX64 PIC POSIX POSIX64 VER350"},
    {CV::D12Win32, W32, "CPU32BITS UNDERSCOREIMPORTNAME VER360"},
    {CV::D12Win64, W64, "CPU64BITS VER360"},
    {CV::D12OSX, X32, "CPU32BITS PIC UNDERSCOREIMPORTNAME VER360"},
    {CV::D12iOSDev, ARM | ARC, "CPU32BITS CPUARM32 IOS IOS32 LLVM MACOS MACOS32 PIC POSIX32 VER360"},
    {CV::D12iOSDev64, ARM | ARC, "CPU64BITS CPUARM64 IOS IOS64 LLVM MACOS MACOS64 PIC POSIX32 POSIX64 VER360"},
    {CV::D12iOSSim64, X32 | ARC, "CPU32BITS IOS IOS32 PIC UNDERSCOREIMPORTNAME VER360"},
    {CV::D12Android, ARM | ARC, "ANDROID ANDROID32 CPU32BITS CPUARM32 LLVM PIC POSIX32 VER360"},
    {CV::D12Android64, ARM, "ANDROID ANDROID64 AUTOREFCOUNT CPU64BITS CPUARM64 LLVM PIC POSIX64 VER360 WEAKINTFREF WEAKREF"},
    {CV::D12Linux64, BASE, "CPU64BITS CPUX64 ELF EXTERNALLINKER LINUX LINUX64 LLVM PIC POSIX POSIX64 VER360 WEAKINTFREF WEAKREF"},
    {CV::D12OSX64, ARC | BASE, "CPU386 CPU64BITS CPUX64 EXTERNALLINKER LLVM MACOS MACOS64 OSX OSX64 PIC POSIX POSIX64 VER360"},
    {CV::D12OSXARM64, 0, "CPU64BITS CPUARM CPUARM64 EXTERNALLINKER LLVM MACOS MACOS64 OSX OSX64 PIC POSIX POSIX64 VER360"},
};
// clang-format on

constexpr bool RowsInEnumerationOrder() {
  if (std::size(kSymbolRows) != static_cast<std::size_t>(CompilerVersionCount)) return false;
  for (std::size_t i = 0; i < std::size(kSymbolRows); ++i)
    if (static_cast<std::size_t>(Ord(kSymbolRows[i].Compiler)) != i) return false;
  return true;
}
static_assert(RowsInEnumerationOrder());

void AppendWords(std::string_view Text, std::vector<std::string_view>& Out) {
  std::size_t i = 0;
  while (i < Text.size()) {
    while (i < Text.size() && Text[i] == ' ') ++i;
    std::size_t start = i;
    while (i < Text.size() && Text[i] != ' ') ++i;
    if (i > start) Out.push_back(Text.substr(start, i - start));
  }
}

using TSymbolTable = std::array<std::vector<std::string_view>, CompilerVersionCount>;

// Expands the groups once; every row is sorted and free of repeats.
const TSymbolTable& SymbolTable() {
  static const TSymbolTable table = [] {
    TSymbolTable t;
    for (const auto& row : kSymbolRows) {
      auto& symbols = t[Ord(row.Compiler)];
      for (const auto& g : kGroups)
        if ((row.Groups & g.Bit) == g.Bit) AppendWords(g.Symbols, symbols);
      AppendWords(row.Symbols, symbols);
      std::sort(symbols.begin(), symbols.end());
      symbols.erase(std::unique(symbols.begin(), symbols.end()), symbols.end());
    }
    return t;
  }();
  return table;
}

// Version numbers by the first value from which they hold.
struct TVersionStep {
  CV First;
  double Number;
};

constexpr TVersionStep kVersionSteps[] = {
    {CV::BP7, 7.0},        {CV::D1, 8.0},         {CV::D2, 9.0},
    {CV::D3, 10.0},        {CV::D4, 12.0},        {CV::D5, 13.0},
    {CV::D6, 14.0},        {CV::D7, 15.0},        {CV::D8NET, 16.0},
    {CV::D2005Win, 17.0},  {CV::D2006Win, 18.0},  {CV::D2007Win, 18.5},
    {CV::D2007NET, 19.0},  {CV::D2009Win, 20.0},  {CV::D2010Win, 21.0},
    {CV::DXEWin, 22.0},    {CV::DXE2Win32, 23.0}, {CV::DXE3Win32, 24.0},
    {CV::DXE4Win32, 25.0}, {CV::DXE5Win32, 26.0}, {CV::DXE6Win32, 27.0},
    {CV::DXE7Win32, 28.0}, {CV::DXE8Win32, 29.0}, {CV::D10Win32, 30.0},
    {CV::D101Win32, 31.0}, {CV::D102Win32, 32.0}, {CV::D103Win32, 33.0},
    {CV::D104Win32, 34.0}, {CV::D11Win32, 35.0},  {CV::D12Win32, 36.0},
};

constexpr bool VersionStepsAscend() {
  for (std::size_t i = 1; i < std::size(kVersionSteps); ++i)
    if (kVersionSteps[i].First <= kVersionSteps[i - 1].First ||
        kVersionSteps[i].Number <= kVersionSteps[i - 1].Number)
      return false;
  return true;
}
static_assert(VersionStepsAscend());

}  // namespace

std::span<const std::string_view> CompilerPredefinedSymbols(TCompilerVersion Compiler) {
  assert(Ord(Compiler) < CompilerVersionCount && "compiler value out of range");
  if (Ord(Compiler) >= CompilerVersionCount) return {};
  return SymbolTable()[Ord(Compiler)];
}

void DefinePredefinedSymbols(TCompilerVersion Compiler,
                             const std::function<bool(std::string_view)>& IsDefined,
                             const std::function<void(std::string_view)>& Define) {
  Define(ValdrinSymbol);
  for (std::string_view s : CompilerPredefinedSymbols(Compiler)) Define(s);
  // Borland Pascal 7 compiles for real mode unless the project chose the
  // Windows or protected-mode target.
  if (Compiler == TCompilerVersion::BP7 && !IsDefined("MSDOS") && !IsDefined("WINDOWS") &&
      !IsDefined("DPMI"))
    Define("MSDOS");
}

double CompilerVersionNumber(TCompilerVersion Compiler) {
  assert(Ord(Compiler) < CompilerVersionCount && "compiler value out of range");
  double number = kVersionSteps[0].Number;
  for (const auto& step : kVersionSteps)
    if (Compiler >= step.First) number = step.Number;
  return number;
}

bool CompilerHasEightBytePointers(TCompilerVersion Compiler) {
  // Exactly the 64-bit targets, the iOS simulator ones included although
  // their symbols are those of a 32-bit Intel target.
  return IsCompiler64Bit(Compiler);
}

}  // namespace korvane
