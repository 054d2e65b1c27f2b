#pragma once
// The warnings about local variables whose value is read without having
// been set, or set without ever being read (WARN3 to WARN8, WARN46). Each
// predicate answers true for a finding on the variable and changes nothing
// in the model (except that the candidate gate may give an element an empty
// reference list).
//
// Most of them follow the variable along the code paths of its subprogram:
// the usage analysis hands out one reference list per path, in the order
// the path meets the references. When that analysis gives up (too complex)
// or has nothing to say, the predicates answer false.
//
// The "possibly" variants (WARN4, WARN6, WARN8) ask the same questions of
// the references that pass the variable to a parameter whose kind the run
// does not know (kfUnkParam).
#include <cstdint>

#include "engine/symbols/SrcLoc.h"

namespace korvane {

class TAbsBaseElement;
class TAbsPascalVariable;
class TCodeHandler;
class TCodePathsHandler;
class TRefList;

// WARN3 (IsWARN4 false): the variable is read (a read that depends on an
// earlier write) and no path sets it, wholly or in part. WARN4 (IsWARN4
// true): it is passed to an unknown parameter and no path sets it.
bool WARN3_WARN4_ReadNeverSet(TAbsBaseElement* Element, TCodeHandler* CH,
                              TCodePathsHandler* Paths, bool IsWARN4);

// WARN5: a variable that is written but never read, not even through the
// var or out arguments it is passed as.
bool WARN5_SetNeverRead(TAbsPascalVariable* Variable, TCodeHandler* CH, TCodePathsHandler* Paths);

// WARN6: a variable that is written, never read, and passed to an unknown
// parameter.
bool WARN6_SetPossiblyNeverRead(TAbsPascalVariable* Variable);

// WARN7 (IsWARN8 false) / WARN8 (IsWARN8 true): on some path the variable
// is read (WARN7) or passed to an unknown parameter (WARN8) before it is
// set or initialised. Unused is set to 0 once the candidate gate passed.
bool WARN7_WARN8_ReadBeforeSet(TAbsBaseElement* Element, TCodeHandler* CH,
                               TCodePathsHandler* Paths, std::int32_t& Unused, bool IsWARN8);
// The path tests of WARN7 and WARN8. With the record variable Obj given, a
// set of some of its fields decides nothing: the reads of the others do.
bool ReadBeforeSetOnPath(const TRefList& Refs, const TAbsBaseElement* Obj = nullptr);
bool UnknownUseBeforeSetOnPath(const TRefList& Refs, const TAbsBaseElement* Obj = nullptr);

// WARN46: on every path of its subprogram the last write of a local
// variable is never read afterwards.
bool WARN46_SetNotLaterUsed(TAbsBaseElement* Element, TCodeHandler* CH,
                            TCodePathsHandler* Paths);
// The path test of WARN46: the last write of the path (LastSet; the
// undefined reference when there is none) is not read later.
bool LastSetUnusedOnPath(const TRefList& Refs, TRef& LastSet);

}  // namespace korvane
