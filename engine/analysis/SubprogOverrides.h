#pragma once
// The predicates that judge a subprogram by its place in the class tree and
// in the nesting of subprograms: virtual methods that no descendant
// overrides (OPTI5), classes that leave an abstract method without an
// override (WARN39), local subprograms that use the variables of an
// enclosing one (OPTI6), subprograms with local subprograms (OPTI7) and
// calls of an inline routine made before its implementation (OPTI9). Each
// answers true for a finding and changes nothing in the model; they read
// the run's identifier lists.
#include <vector>

namespace korvane {

class TAbsSubprog;
class TStringList;
struct TNotInlinedCall;

// OPTI5: a virtual or dynamic method of a class that no method of the class
// or of a descendant overrides with the same parameter list (parameter
// names aside: an override may rename its parameters).
bool OPTI5_VirtualNotOverridden(TAbsSubprog* Sub);

// WARN39: Sub is an abstract method (not overloaded); Entries receives one
// line per class below Sub's class that sits on a path of descendants
// without an override and is not itself abstract: "<declaring class>.
// <method>;<declaring class>" with that class as the line's object. An
// override (or a reintroduction) ends the walk below the class that has it.
// True when Entries holds a line afterwards.
bool WARN39_AbstractNotOverridden(TAbsSubprog* Sub, TStringList& Entries);

// OPTI6: a local subprogram whose own code uses a variable of one of the
// subprograms it is declared in (their parameters and constants do not
// count).
bool OPTI6_UsesOuterLocals(TAbsSubprog* Sub);

// OPTI7: Sub is a local subprogram (declared inside another one).
bool OPTI7_IsLocalSubprogram(TAbsSubprog* Sub);

// OPTI9: Sub is declared inline; Calls receives one entry per call in Sub's
// own unit that comes above its implementation, where the compiler cannot
// inline it, in reference order. True when one was added.
bool OPTI9_NotInlined(TAbsSubprog* Sub, std::vector<TNotInlinedCall>& Calls);

}  // namespace korvane
