#pragma once
// Queries on the run's references to the declarations that no source file
// provides (the simple types, the root class and interface, the intrinsic
// routines). The references themselves are fields of the run's
// TPredefinedDecls (engine/symbols/PredefinedDecls.h), read through
// RunPredefined() of the symbol model's door.
#include <cstdint>

#include "engine/core/DynArr.h"
#include "engine/symbols/SrcLoc.h"
#include "engine/symbols/SymbolRun.h"

namespace korvane {

class TAbsElement;
class TAbsSubprog;
class TPascalType;

// Sets every element reference of the installed run back to nil: the
// simple types, TMethod, TObject, IInterface, TInterfacedObject, the
// generic placeholder, the well-known type slots, the System member
// references, the intrinsic routines and the registration's current types
// (the name-key array stays). A run's references start nil and go with
// it: this is for a run that registers its declarations again, or frees
// the elements they point to before it ends.
void ClearPredefinedSimpleTypes();

// Sub is the predefined Inc / Dec; false for nil and before registration.
inline bool IsIncIntrinsic(const TAbsSubprog* Sub) {
  return Sub != nullptr && Sub == RunPredefined().PredefinedInc;
}
inline bool IsDecIntrinsic(const TAbsSubprog* Sub) {
  return Sub != nullptr && Sub == RunPredefined().PredefinedDec;
}

// Typ is one of the predefined Currency, Double, Extended, Real, Real48 or
// Single (Comp is not among them); false for nil and any other type.
bool IsPredefinedFloatType(const TPascalType* Typ);

// What GetIntrinsicArgRefFlags answers for an argument: read and written
// in place (Inc, Include ...), only read although passed to a var
// parameter (Reset, BlockRead ...), or only written (SetLength, New ...).
// Callers test the single bits $40, $400 and $800.
inline constexpr std::uint16_t IntrinsicArgReadWritten = 0xC40;
inline constexpr std::uint16_t IntrinsicArgReadOnly = 0xC00;
inline constexpr std::uint16_t IntrinsicArgWritten = 0x0C0;

// True when argument ArgIndex (0 for the first) of the predefined Routine
// is accessed in a special way; Flags then says how (one of the three
// values above), otherwise Flags is 0. Routines are recognised by identity
// with the run's references, so nil and any element of another run answer
// false.
bool GetIntrinsicArgRefFlags(const TAbsElement* Routine, std::int32_t ArgIndex,
                             std::uint16_t& Flags);
// Passing an expression to Element is no real use of it: Addr, Assigned,
// GetMem, GetMemory, High, Length, Low, both SetLength, SizeOf, and the
// Supports function of SysUtils or System.SysUtils.
bool IsSafeRefIntrinsic(const TAbsElement* Element);
// For a variable passed to the parameter Param: adds kfFreed when Param
// belongs to FreeAndNil of a SysUtils unit, to Dispose, or is the first
// parameter of FreeMem; adds kfCreated when Param belongs to New or is the
// first parameter of GetMem. Nothing for any other parameter, for an
// element that is no parameter or for a parameter without a routine.
void SetMemoryParamFlags(const TAbsElement* Param, TKindSet& Kinds);
// Element is one of Hi, High, Length, Lo, Low, Ord, SizeOf.
bool IsOrdinalValueIntrinsic(const TAbsElement* Element);
// R passes its element to the predefined Assigned.
bool IsParamToAssigned(const TRef& R);

}  // namespace korvane
