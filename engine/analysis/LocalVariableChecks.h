#pragma once
// The reductions that concern local variables (set and read only once, set
// twice in a row, initialised to the empty string, a Boolean assignment
// spread over both branches of an if, an object variable that could have
// an interface type) and the two hints about inline variable declarations
// (Delphi 10.3 and later). The identifier walk asks them (IdentifierChecks)
// after it has tested the element's class, the selection, the suppression
// and the run rule; each answers true for a finding and changes nothing in
// the model.
//
// The checks that follow the variable along the code paths of its
// subprogram (REDU6, REDU7) answer false when the usage analysis has
// nothing usable (a subprogram too complex for it): no finding on
// incomplete data.
#include "engine/core/LocList.h"

namespace korvane {

class TAbsPascalVariable;
class TCodeHandler;
class TCodePathsHandler;
class TPascalVariable;
struct TCodeStructures;

// REDU4: a local variable set once and read once, both in the plain
// statements of its subprogram (the read not implicit, not a free, not
// conditional, not in a loop, an exception handler, an anonymous method or
// a local routine), so the value could be used where it is made.
bool REDU4_SetAndReadOnce(TAbsPascalVariable* Var, const TCodeStructures& S);
// REDU5: the same, where the one use passes the variable to a parameter the
// run does not know (an unknown-argument reference, which counts as a read
// too), and nothing else reads it.
bool REDU5_PossiblySetAndReadOnce(TAbsPascalVariable* Var, const TCodeStructures& S);

// REDU6 (IsREDU7 false): on some code path the variable is written twice
// with no read between, the second time whole. REDU7 (IsREDU7 true): on
// some path it is passed whole twice in a row to a parameter the run does
// not know.
bool REDU6_REDU7_SetTwice(TAbsPascalVariable* Var, TCodeHandler* CH, TCodePathsHandler* Paths,
                          bool IsREDU7);

// REDU10 / REDU11: a local long string (AnsiString or UnicodeString) that is
// set to the empty string before anything else sets it in its subprogram;
// REDU11 when it was passed to an unknown parameter before that.
bool REDU10_EmptyStringInit(TAbsPascalVariable* Var);
bool REDU11_PossiblyEmptyStringInit(TAbsPascalVariable* Var);

// REDU16: appends the place of every "V := True/False" in the then part of
// an if whose else part is one "V := True/False" statement, each part one
// statement; true when it appended one.
bool REDU16_BooleanAssignment(TAbsPascalVariable* Var, TCodeHandler* CH, TLocList& Locs);

// REDU18: an object variable (no property) of a class that implements
// exactly one interface, created here, and used only through members of
// that interface or handed on whole only to that interface (or one it
// descends from).
bool REDU18_ConsiderInterface(TAbsPascalVariable* Var);

// OPTI10: a managed local from the var section whose every use lies in
// one branch (of an if or a case) of its subprogram's own statements, not
// all in a loop: declared inline there it would be initialised and
// finalised only when the branch runs. OPTI11: a managed inline variable
// declared inside a loop body, initialised and finalised on every round.
// Both from Delphi 10.3 on.
bool OPTI10_ManagedCanBeInline(TPascalVariable* Var, const TCodeStructures& S);
bool OPTI11_ManagedInlineInLoop(TPascalVariable* Var, const TCodeStructures& S);

}  // namespace korvane
