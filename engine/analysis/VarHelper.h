#pragma once
// Two checks of variable-like elements (variables, fields, properties,
// parameters, typed constants) through their references: an element
// assigned to itself, and an integer of at most 32 bits that meets one of
// 64 bits, or the reverse, as an argument, through a typecast argument, as
// a function's result or in an assignment.
#include "engine/analysis/AlertChecks.h"
#include "engine/core/LocList.h"

namespace korvane {

class TAbsElement;
class TAbsBaseElement;
class TAbsPascalVariable;
class TExpression;

// One side is an integer of at most 32 bits, the other one of 64 bits; a
// function counts by the type of its result. False for anything that is no
// integer, and for nil.
bool IntegerSizesDiffer(const TAbsElement* A, const TAbsElement* B);
// S is one of the routines that take sizes and counts of any width: the
// predefined AllocMem, GetMemory, Move, SetLength (both) and SizeOf, and
// CopyMemory, FillMemory, GlobalAlloc, GlobalReAlloc, MoveMemory and
// ZeroMemory of a unit named Windows (the last part of a dotted name).
bool IsSizeArgumentRoutine(const TAbsBaseElement* S);
// Every position of X as recorded is a variable or a dot: a variable or a
// dotted path of them (true for no positions). The recorded positions, not
// the processed ones, into which the evaluation puts the value last
// assigned to a variable.
bool IsPlainVariablePath(const TExpression& X);

// WARN61: a reference sets the element where, on the same line, it is
// read as the whole source of that assignment ("X := X"); Locs receives
// the place of the set, once per such read. Inc and Dec, a for loop's
// start, an access through another object and a source that computes
// something ("X := X + 1") are not.
bool WARN61_AssignedToItself(TAbsPascalVariable* Var, TLocList& Locs);
// WARN63: each reference where an integer of one width meets one of the
// other goes to Locs, once, with its direction in Directions: the element
// passed to a parameter (the cast type, when the argument is a typecast)
// unless the routine takes sizes of any width, the element assigned a
// function's result, or assigned another element (through the type it is
// cast to, when it is). An untyped constant, which takes the width of its
// place, is never examined.
bool WARN63_MismatchParameterSize(TAbsPascalVariable* Var, TLocList& Locs,
                                  TIntegerSizeDirections& Directions);

}  // namespace korvane
