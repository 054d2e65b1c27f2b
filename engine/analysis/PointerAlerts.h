#pragma once
// The alerts about how a variable's value is used: a member reached through
// a pointer or object that may be nil or freed (STWA5), doubtful typecasts
// (STWA6), one string passed as an out argument and as another argument of
// the same call (STWA8), assignments between type kinds that do not fit
// (WARN52), interface variables mixed with objects (WARN53), a value set
// just before the variable is passed as an out argument (WARN54), and the
// two declaration alerts: absolute variables (WARN14) and thread variables
// of a type that needs finalisation or points into the heap (WARN25).
//
// The location predicates append each place they find to the location list
// (the caller clears it) and, given an element list, the variable once per
// place; each answers true for a finding. None of them changes the model.
#include "engine/core/DelphiUtils.h"
#include "engine/core/LocList.h"
#include "engine/core/QuorList.h"
#include "engine/symbols/SrcLoc.h"
#include "engine/symbols/TypeKinds.h"

namespace korvane {

class TAbsPascalVariable;
class TAbsTypedElement;
class TCodeHandler;
class TCodePathsHandler;

// STWA5: on some code path of its subprogram a local object or pointer is
// freed or set to nil (also by a function whose result may end as nil), and
// a member is then reached through it with no nil test (or Assigned)
// between, no new value and no routine not known that was handed it.
bool STWA5_BadPointerUsage(TAbsTypedElement* Element, TCodeHandler* CH, TCodePathsHandler* Paths,
                           TLocList& Locs, TQuorList* Elements);

// STWA6: the variable itself (not an expression it is part of) is cast to
// a type that is neither one of its own ancestors nor, for values that are
// no objects, at least as large as it, outside the if statement of an "is"
// test against that type. Casts from or to a type that did not resolve are
// not judged.
bool STWA6_BadTypecast(TAbsPascalVariable* Var, TCodeHandler* CH, TLocList& Locs,
                       TQuorList* Elements);

// STWA8: a string or dynamic array passed as an out argument and, on the
// same line, as another argument of the same routine.
bool STWA8_SameVarInOutAndOtherParam(TAbsPascalVariable* Var, TLocList& Locs,
                                     TQuorList* Elements);

// WARN14: declared absolute another variable.
bool WARN14_AbsoluteVariable(TAbsPascalVariable* Var);

// WARN25: a threadvar of a long string, dynamic array, interface, pointer
// or procedural type.
bool WARN25_BadThreadVar(TAbsPascalVariable* Var);

// WARN52: a value of the variable assigned to an element of a kind it does
// not fit, or a function result or array element of such a kind assigned to
// the variable. Objects is not used.
bool WARN52_BadAssignment(TAbsPascalVariable* Var, TLocList& Locs, TQuorList& Objects);
// The two halves of WARN52 for one reference R of Var: Var read as the
// source of an assignment; Var assigned. True when R's place was added.
bool CheckAssignSourceRef(const TAbsPascalVariable* Var, const TRef& R, TLocList& Locs);
bool CheckAssignTargetRef(const TAbsPascalVariable* Var, const TRef& R, TLocList& Locs);
// A value of kind Source fits a place of kind Target for Compiler. Pointers
// (and objects) fit integers at least as wide as a pointer of the target,
// and 64-bit integers fit pointers on a 64-bit target.
bool AssignKindsCompatible(TPascalKindOfType Source, TPascalKindOfType Target,
                           TCompilerVersion Compiler);

// WARN53: an interface variable cast to, or handed on as, an object type,
// an object variable as an interface type, or an element of an array of
// either.
bool WARN53_MixingInterfaceAndObject(TAbsPascalVariable* Var, TLocList& Locs);

// WARN54: on some code path the variable is set and then, with no read and
// no var argument between, passed as an out argument (which discards the
// value).
bool WARN54_SetBeforeOutParam(TAbsPascalVariable* Var, TCodeHandler* CH,
                              TCodePathsHandler* Paths, TLocList& Locs);

}  // namespace korvane
