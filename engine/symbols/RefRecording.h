#pragma once
// Recording references: what happens when the parser resolves an
// identifier and calls the element's AddRef (Loc, Kind, Context).
//
// AddRef turns the parser's view of the moment into one reference record
// in the element's list: the kinds the caller chose (a read, a write, an
// argument of some parameter kind) completed from what the parser context
// knows (inside a loop, an if condition or an except block, on the left or
// right of an assignment, followed by "[", "^" or ".", inside a typecast,
// after "@" ...), with the tags that link the record to the typecast type,
// the formal parameter and the other side of an assignment. It also keeps
// the derived facts in step: the result-set locations of functions, the
// accessors of properties, the field instances of structured variables and
// the call graph. The element classes refine the common steps:
// - subprograms record only calls that can be resolved (not a write, and
//   not a forward reference from statement code outside any routine); a
//   write of a function's name records a result-set location;
// - variables, parameters, fields and constants: a use followed by "." is
//   a read with member access; writing a structured variable as a whole
//   writes each field instance reached through it; indexing an object with
//   a default property uses that property; a field instance also sees the
//   whole-variable writes made before it existed;
// - properties pass the use on to their read and write accessors.
//
// Predefined elements (and elements without a module) get no records, but
// using a member still marks its class or record type as one to keep.
//
// The context is the parser context of the parse in progress; a nil
// context, or one that is no parser context, records the kinds as given
// (normalised for argument passing).
#include "engine/symbols/SrcLoc.h"

namespace korvane {

class TAbsBaseElement;
class TElementContext;

// The common recording steps of every element, as TAbsBaseElement::AddRef
// runs them.
void RecordReference(TAbsBaseElement& E, TLoc Loc, TKindSet Kind, TElementContext* Context);

}  // namespace korvane
