// Fuzz target over the code parser of one module read from memory: the
// text is loaded and scanned as a unit's main file, then parsed in the order
// a source module drives its parser (header and interface uses, interface,
// implementation uses, implementation), with no used unit examined and no
// file searched: every used unit stays unknown.
//
// Option bytes: the compiler; then flags: 1 a project file (.dpr), 2 a
// package file (.dpk), 4 suppression markers honoured, 8 the compiler's own
// predefined declarations registered (the simple types and the intrinsic
// routines; the System members are the whole-run target's).
//
// The errors of bad input (EOwnHandledError: loading, preprocessing and
// syntax errors) are expected; any other exception, a crash, a sanitizer
// finding or a hang is a fault.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "fuzz/UnitRun.h"

using namespace korvane;
using namespace korvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TFuzzInput In(Data, Size);
  const TCompilerVersion Compiler = FuzzCompiler(In.Byte());
  const std::uint8_t Flags = In.Byte();
  const bool IsDPR = (Flags & 1) != 0;
  const bool IsDPK = !IsDPR && (Flags & 2) != 0;
  const TDelphiSourceFileType Kind = IsDPR   ? TDelphiSourceFileType::sfProject
                                     : IsDPK ? TDelphiSourceFileType::sfPackage
                                             : TDelphiSourceFileType::sfUnit;
  TUnitRun& Run = TUnitRun::Begin(Compiler, (Flags & 4) != 0, (Flags & 8) != 0);
  TSourceModule& M = Run.NewModule("Fuzzed", Kind);
  RunExpectingOnly<EOwnHandledError>([&] { Run.LoadAndParse(M, In.Text()); });
  return 0;
}
