#pragma once
// The predicates that judge a subprogram by the calls it makes and the
// calls made to it, and the test whether a method looks like an event
// handler, which several checks of parameters and properties share.
//
// Each predicate answers true for a finding on the subprogram and changes
// nothing in the model.
namespace korvane {

class TAbsSubprog;
class TPascalStrucProcedure;
struct TRef;

// Sub is a method that looks like an event handler: a method of a form
// class that the form file names or whose first parameter is named Sender;
// a method of a control or component class whose first parameter is named
// Sender; a method of any other type that is assigned somewhere (as a
// method pointer). A routine that is no method never is.
bool MaybeEventHandler(const TAbsSubprog* Sub);

// R, a reference of Sub, names Sub as a procedural value, not as a call:
// its address is taken, or Sub is assigned or handed on as an argument
// where a procedural value goes (a procedure can go nowhere else; a
// function only to a procedural target or parameter, or to an entry of an
// array of procedural values).
bool NamesSubprogAsValue(const TAbsSubprog* Sub, const TRef& R);

// WARN19: the subprogram calls itself, from its own body (a call on
// another object of its class does not count). Overloaded routines and
// class constructors and destructors are left out: a call the run takes for
// theirs may be a sibling overload's or an ancestor's.
bool WARN19_Recursive(TAbsSubprog* Sub);

// STWA3: a call of itself that nothing guards: outside any condition and
// loop, not after an Exit earlier in the body, and really a call (not the
// routine's address, not the routine handed on as an argument). An
// overloaded subprogram is never reported.
bool STWA3_CallsItselfUnconditionally(TAbsSubprog* Sub);

// WARN15: a constructor or destructor of a class (or of an object type
// with an ancestor) that never calls the inherited one, neither itself nor
// through another constructor or destructor of its class. A constructor of
// a class that derives directly from TObject or TInterfacedObject needs no
// inherited call; class constructors and destructors and abstract
// constructors are never reported, nor is the method of an instance of a
// generic type (its generic method is).
bool WARN15_NoInheritedCall(TAbsSubprog* Sub);

// REDU13: a routine that is no method and is called exactly once, from
// code; not one that looks like an event handler, is exported or external,
// is only named in a typed constant, or whose only use is as an argument
// (handed on as a procedural value).
bool REDU13_CalledOnce(TAbsSubprog* Sub);

// REDU14: a method called exactly once, from another method of its own
// type; not one that calls also reach through an ancestor, an interface
// or a message (virtual, dynamic, abstract, override, message, an
// interface method's implementation), nor one whose only read takes it as
// a procedural value.
bool REDU14_MethodCalledOnce(TAbsSubprog* Sub);

// WARN62: a method that looks like an event handler but that nothing uses:
// the form file does not name it, no code calls or assigns it, and no
// ancestor of its type declares a member of its name (that it could
// implement).
bool WARN62_OrphanEventHandler(TPascalStrucProcedure* Sub);

}  // namespace korvane
