#pragma once
// The compiler's intrinsic routines (Inc, SizeOf, Assigned, Writeln, the
// file routines and the like) and its few intrinsic constants and
// variables. The compiler values share five tables:
//   1  the Windows and Linux targets up to Delphi 11 (100 registrations);
//   2  D2007NET (114);
//   3  the macOS, iOS and Android targets up to Delphi 11 (99);
//   4  D12Win32 (155);
//   5  the other Delphi 12 targets (125).
// The compilers before D2007 have none. Some routines are also kept in the
// well-known references of engine/symbols/Predefined.h, through which the
// queries there recognise a call of Exit, Inc or SetLength by identity.
#include <cstdint>

#include "engine/core/DelphiUtils.h"

namespace korvane {

// Sets every intrinsic routine reference to nil, then registers the table
// of the run's compiler (RunCompiler) in table order, storing the elements
// that have a reference in it. Part of RegisterPredefinedDeclarations;
// needs its registration in progress.
void CreatePredefinedIntrinsics();

// The table (1 to 5) of a compiler value; 0 for none.
std::int32_t IntrinsicTableOf(TCompilerVersion Compiler);

}  // namespace korvane
