#pragma once
// The checks that judge functions: a result that some code path leaves
// unset (WARN18), a result that every caller ignores (REDU12), the places
// where a function is called as a procedure (WARN44) and the result
// assigned through the function's own name (CONV28). The identifier walk
// asks them through its predicate slots; each answers true for a finding
// and changes nothing in the model.
#include "engine/core/LocList.h"

namespace korvane {

class TCodeHandler;
class TCodePathsHandler;
class TPascalFunction;

// WARN18: some code path of the function's body leaves its result unset.
// A path passes when it sets (or initialises) the result, ends in Halt or
// a raise, or reaches Exit after some reference of the result. Only
// functions the report filter of WARN18 admits are examined. Nothing is
// said where the data is incomplete: the usage analysis gives up on the
// body, the result's type is not known, the function is the copy made for
// a generic instance, or a path hands the result to a routine the run does
// not know, takes its address or writes part of it.
bool WARN18_ResultNotSet(TPascalFunction* Function, TCodeHandler* CH, TCodePathsHandler* Paths);

// REDU12: the function is called, and every reference of it is a call as a
// procedure: it is not called for its result, used as a value, passed as
// an argument or named as a property accessor. An interface method never
// is, nor a method that answers for one (the calls through the interface
// are not its own), nor an override whose ancestor's result may be used.
bool REDU12_ResultAlwaysIgnored(TPascalFunction* Function);

// WARN44: appends to Locs each reportable place where the function is
// called as a procedure (outside the System unit, in a reported module, on
// a line that is not totally suppressed); true when it appended any.
bool WARN44_CalledAsProcedure(TPascalFunction* Function, TLocList& Locs);

// CONV28: the body assigns the result through the function's name.
bool CONV28_OldStyleResult(TPascalFunction* Function);

}  // namespace korvane
