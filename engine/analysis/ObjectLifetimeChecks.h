#pragma once
// The memory warnings on variables that hold objects: frees left without
// the protection of a try-finally (MEMO1 for locals, MEMO2 for fields and
// globals), objects created inside the protected part of the try whose
// finally frees them (MEMO3), and, along the code paths of the subprogram a
// local variable belongs to, creations and frees that do not balance
// (MEMO4), an object created twice without a free between (MEMO5), read
// before it is created (MEMO6) or after it was freed (MEMO7).
//
// Each predicate answers true for a finding on the variable and changes
// nothing in the model. The path-based ones (MEMO4 to MEMO7) answer false
// when the usage analysis gives no usable lists (a subprogram too complex
// for it, or one without code).
#include "engine/symbols/SrcLoc.h"

namespace korvane {

class TAbsPascalVariable;
class TCodeHandler;
class TCodePathsHandler;
struct TCodeStructures;

// MEMO1 (local variables) and MEMO2 (all others): the object is created and
// freed somewhere where an exception on the way would leak it: not in a
// destructor or a form's or data module's destroy or close handler, not in
// finalization code, not in the finally or except part of a try. A Free on
// the line right after the creation is accepted.
bool MEMO1_LocalUnprotectedFree(TAbsPascalVariable* Var, TCodeHandler* CH);
bool MEMO2_NonLocalUnprotectedFree(TAbsPascalVariable* Var, TCodeHandler* CH);

// MEMO3: the object is created inside the protected part of a try-finally
// whose finally part reads or frees it; when the creation fails the finally
// part meets a variable that was never set. A variable set before the try
// (L := nil) is not reported.
bool MEMO3_CreatedInTry(TAbsPascalVariable* Var, const TCodeStructures& Structures);

// MEMO4: on some code path a local object is created and not freed, or
// freed and not created. Paths that end in a raise, that assign the
// variable from elsewhere, or that hand the object on (stored, passed as an
// argument, captured) are passed over, and so are objects created with an
// owner component, controls, interfaces, strings, arrays, the result of a
// function and the fields of a record that is not a local of its own.
//
// Throughout, a creation is a reference that receives a newly made object:
// a constructor called inside the arguments of another call
// (E := List.Insert(TEntry.Create)) makes none for the variable.
bool MEMO4_UnbalancedCreateFree(TAbsPascalVariable* Var, TCodeHandler* CH,
                                TCodePathsHandler* Paths);

// MEMO5: on some code path a local object is created a second time before
// the first one was freed or handed on.
bool MEMO5_CreatedTwice(TAbsPascalVariable* Var, TCodeHandler* CH, TCodePathsHandler* Paths);

// MEMO6: on some code path a local object variable is read before it is
// created or set. Passing it to a routine the run does not know counts as a
// possible set (a var or out parameter), not as a read.
bool MEMO6_ReadBeforeCreate(TAbsPascalVariable* Var, TCodeHandler* CH, TCodePathsHandler* Paths);

// MEMO7: on some code path a local object variable is read after it was
// freed and before it is created or set again.
bool MEMO7_ReadAfterFree(TAbsPascalVariable* Var, TCodeHandler* CH, TCodePathsHandler* Paths);

// The argument that the reference R (a creation) passes to the owner
// parameter of its constructor: true when the constructor has a TComponent
// parameter whose name holds "owner" and the recorded expression of R
// gives that argument something other than nil. Reads the expression's
// token and element lists within their bounds; false when anything is
// missing.
bool CreatedWithOwner(const TRef& R);

}  // namespace korvane
