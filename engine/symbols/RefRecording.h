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
// What the recording knows of the parse in progress it asks the context
// for once, as TRecordingFacts (TElementContext::RecordingFacts); a nil
// context, or one that parses nothing, records the kinds as given
// (normalised for argument passing).
#include "engine/symbols/SrcLoc.h"

namespace korvane {

class TAbsBaseElement;
class TAbsSubprog;
class TElementContext;
class TPascalParameter;
class TPascalType;

// Where the parse in progress stands when it records a reference. The
// parser resolves an identifier while it stands on the identifier itself
// or, having read on, on the token after it: "on" names the token the
// parser stands on, "next" the token after that one. The next token is
// one of the same statement: at the last token of a statement (the parser
// resolves an identifier at the ";" after it) there is none, so that the
// next statement never answers for this one.
struct TRecordingFacts {
  // --- The tokens around the identifier

  // "[" follows the identifier: the parser stands on it, or on the
  // identifier with "[" next.
  bool FollowedByLeftBracket = false;
  // The parser stands on "[": the identifier just read is indexed.
  bool OnLeftBracket = false;
  // "." follows the identifier: the parser stands on it, or "." is next.
  bool FollowedByDot = false;
  // The parser stands on ".".
  bool OnDot = false;
  // The token before the one the parser stands on is ".".
  bool AfterDot = false;
  // "^" follows the identifier: the parser stands on it, or "^" is next
  // and the parser does not stand on ":=".
  bool FollowedByCaret = false;
  // The parser stands on ")" with "[" next: a typecast or a call result is
  // indexed (PByteArray(P)[I]).
  bool IndexedAfterParen = false;
  // The identifier is followed by ")" (one that closes a typecast around
  // it), and the run of ")" there is followed by ":=" (the typecast is
  // written), or by "." or "[" (a part of it is reached). After "^" or any
  // other token the identifier is written through, or is an operand of an
  // expression.
  bool AssignmentAfterParens = false;
  bool PartAfterParens = false;
  // The parser stands on "=", "<" or ">".
  bool OnComparison = false;
  // The parser stands on "]".
  bool OnRightBracket = false;
  // The next token is the word False or True.
  bool TrueOrFalseNext = false;

  // --- What is being parsed

  // Declarations (no subprogram header, no statement code).
  bool InDeclarations = false;
  // A subprogram is being parsed (it has an entry on the subprogram
  // stack).
  bool InSubprogram = false;
  // A call's arguments are being parsed.
  bool AnyPendingCall = false;
  // A type steers the lookup of the next identifier.
  bool AnySteerType = false;
  // The statement code lies in a for, repeat or while loop; in an if or a
  // case; in the then / else branch of an if that is the innermost
  // structure.
  bool InLoop = false;
  bool InConditionalCode = false;
  bool InIfMain = false;
  bool InIfElse = false;
  // The condition of an if, a while or a repeat (also for the last
  // identifier of the condition, resolved after the word that ends it).
  bool InIfCondition = false;
  bool InWhileCondition = false;
  bool InRepeatCondition = false;
  // On the left / right of the ":=" of the statement.
  bool InAssignmentLeft = false;
  bool InAssignmentRight = false;
  // Inside brackets; inside an except part; in an anonymous method.
  bool InBrackets = false;
  bool InExcept = false;
  bool InAnonymousCode = false;
  // After "@"; after "@" with brackets opened after it.
  bool AfterAt = false;
  bool AfterAtBeforeBrackets = false;
  // In the header of a with statement.
  bool InWithHeader = false;
  // The arguments of an intrinsic that reads no value of them (Assigned,
  // GetMem ...).
  bool InSafeRefCall = false;
  // An inherited call.
  bool InInheritedCall = false;
  // The header of a for loop up to "to" (the loop variable and its start
  // value) / from "to" or "downto" up to "do" (the final value).
  bool InForInit1 = false;
  bool InForInit2 = false;
  // The parser stands on the word "in" of a for-in loop's header.
  bool InForInLoopHeader = false;
  // A property declaration (with its read, write and stored parts).
  bool InPropertyDeclaration = false;
  // The declaration of a typed constant.
  bool InTypedConstDeclaration = false;

  // --- Places within the line (TRefPlace)

  // The place of the last identifier read.
  TRefPlace IdPlace = 0;
  // Where the statement being parsed ends: its last token's line and the
  // place after it.
  TExpandedLine StatementEndLine = -1;
  TRefPlace StatementEndPlace = 0;

  // --- Elements of the parse

  // The subprogram being parsed (the top of the subprogram stack); nil
  // when none.
  TAbsSubprog* CurrSubProg = nullptr;
  // The element found last; the target of the assignment being parsed;
  // the formal parameter the argument being parsed is passed to.
  TAbsBaseElement* LastFound = nullptr;
  TAbsBaseElement* LastAssigned = nullptr;
  TPascalParameter* CurrParam = nullptr;
  // The innermost typecast (a type or another typed element); the first
  // typecast from the outermost that is a type. Nil when none.
  TAbsBaseElement* CurrTypecast = nullptr;
  TPascalType* BottomTypecast = nullptr;
};

// The common recording steps of every element, as TAbsBaseElement::AddRef
// runs them.
void RecordReference(TAbsBaseElement& E, TLoc Loc, TKindSet Kind, TElementContext* Context);

}  // namespace korvane
