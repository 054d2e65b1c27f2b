#pragma once
// Calls of overloaded routines. A call of a routine that carries the
// overload directive cannot be bound to one declaration until its arguments
// are known, so the parser records the call instead of adding a reference at
// once: one TOverloadCall per call site, with one TOverloadCallParam per
// argument that says what was passed (a literal of some kind with its value,
// or identifiers with the type that results). When the argument list has
// been read the call record is taken off the stack and the declaration whose
// parameters fit is chosen (SelectOverload).
//
// Records are found by the routine they call (CallFor, PopCall), never only
// by their place on the stack: a record pushed for a routine that was only
// named and never called (after "@", in an exports clause, in a property's
// read or write specifier) must not collect the arguments of, or be bound
// to, a later call of another routine.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/SrcLoc.h"
#include "engine/core/DelphiUtils.h"

namespace korvane {

class TAbsBaseElement;
class TAbsSubprog;
class TPascalFunction;
class TPascalType;

// What one argument is.
enum class TOverloadParamDataType : std::uint8_t {
  tpUnknown = 0,  // nothing known (also filler entries for skipped arguments)
  tpSet,          // a set constructor in square brackets
  tpIdentifier,   // one or more identifiers
  tpInteger,
  tpFloat,
  tpAnsiString,
  tpUnicodeString,
  tpNil,  // the literal nil
  tpAnonymousMethod,  // procedure ... end or function ... end
};

class TOverloadCallParam {
 public:
  // An empty argument record at Loc: tpUnknown, no elements.
  explicit TOverloadCallParam(TLoc Loc) : FLocation(Loc) {}
  TOverloadCallParam(const TOverloadCallParam&) = delete;
  TOverloadCallParam& operator=(const TOverloadCallParam&) = delete;

  TOverloadParamDataType DataType() const { return FDataType; }
  void SetDataType(TOverloadParamDataType Value) { FDataType = Value; }
  // The value of a tpFloat literal (80-bit extended on this target).
  long double FloatValue() const { return FFloatValue; }
  // The value of a tpInteger literal.
  std::int64_t IntValue() const { return FIntValue; }
  TLoc Location() const { return FLocation; }
  void SetLocation(TLoc Value) { FLocation = Value; }
  // The elements the argument names, in order, and parallel to them the
  // index each element's reference for this argument has in its reference
  // list (its reference count when it was added), so that the reference can
  // be completed once the overload is chosen.
  const std::vector<TAbsBaseElement*>& Objs() const { return FObjs; }
  const std::vector<std::int32_t>& ObjsRefIndex() const { return FObjsRefIndex; }
  std::int32_t NumObjs() const { return static_cast<std::int32_t>(FObjs.size()); }
  // The type the argument yields (the element's type, a typecast's type, or
  // Pointer after the address operator).
  TPascalType* ResultingType() const { return FResultingType; }
  void SetResultingType(TPascalType* Value) { FResultingType = Value; }
  // The function whose call ends the argument (C.ClassInfo, Assigned(X)
  // just before the "," or ")" after it): its result is the argument's
  // value, unless the parameter takes a routine (then the function itself
  // is passed). Nil for any other argument.
  TPascalFunction* EndingCall() const { return FEndingCall; }
  void SetEndingCall(TPascalFunction* Value) { FEndingCall = Value; }
  // The class that a class name standing alone as the argument names
  // (Make(TObject)): the argument is a class reference to it. Nil for any
  // other argument.
  TPascalType* ClassNamed() const { return FClassNamed; }
  void SetClassNamed(TPascalType* Value) { FClassNamed = Value; }

  // Appends Obj and RefIndex (any value, -1 included, is kept as given).
  void AddObj(TAbsBaseElement* Obj, std::int32_t RefIndex);
  // The literal's text. tpInteger: a plain integer literal (an optional
  // sign, decimal digits or "$" and hexadecimal digits) is read as it is,
  // any other text is evaluated as an integer expression. tpFloat: the text
  // is read as a number with "." as the decimal separator whatever the
  // locale, else evaluated as a float expression. A text that neither reads
  // nor evaluates leaves the value as it was; other data types ignore S.
  void SetValue(std::string_view S);

 private:
  TOverloadParamDataType FDataType = TOverloadParamDataType::tpUnknown;
  long double FFloatValue = 0.0L;
  std::int64_t FIntValue = 0;
  TLoc FLocation;
  std::vector<TAbsBaseElement*> FObjs;
  std::vector<std::int32_t> FObjsRefIndex;
  TPascalType* FResultingType = nullptr;
  TPascalFunction* FEndingCall = nullptr;
  TPascalType* FClassNamed = nullptr;
};

// One call of an overloaded routine whose arguments are being collected.
class TOverloadCall {
 public:
  // ACalledSub: the overloaded routine the name resolved to first;
  // ACalledBySub: the routine that contains the call (nil at module level).
  TOverloadCall(TAbsSubprog* ACalledSub, TAbsSubprog* ACalledBySub)
      : FCalledBySub(ACalledBySub), FCalledSub(ACalledSub) {}
  // Frees the argument records from the last to the first.
  ~TOverloadCall();
  TOverloadCall(const TOverloadCall&) = delete;
  TOverloadCall& operator=(const TOverloadCall&) = delete;

  TAbsSubprog* CalledBySub() const { return FCalledBySub; }
  TAbsSubprog* CalledSub() const { return FCalledSub; }
  // One entry per argument position, in order; owned.
  const std::vector<std::unique_ptr<TOverloadCallParam>>& Params() const { return FParams; }
  std::int32_t NumParams() const { return static_cast<std::int32_t>(FParams.size()); }
  // The argument at Index; nil outside the list.
  TOverloadCallParam* Param(std::int32_t Index) const;
  // Appends an argument record and returns it.
  TOverloadCallParam* AddParam(std::unique_ptr<TOverloadCallParam> Param);
  // Makes sure an argument exists at Index: appends tpUnknown fillers at
  // Loc for the positions from the count up to Index; returns the entry at
  // Index (nil for a negative Index).
  TOverloadCallParam* EnsureParam(std::int32_t Index, TLoc Loc);

 private:
  TAbsSubprog* FCalledBySub;
  TAbsSubprog* FCalledSub;
  std::vector<std::unique_ptr<TOverloadCallParam>> FParams;
};

// The calls whose arguments are being parsed, innermost on top. Owns its
// records: whatever remains when the stack goes is freed with it.
class TOverloadCallsStack {
 public:
  TOverloadCallsStack() = default;
  ~TOverloadCallsStack();
  TOverloadCallsStack(const TOverloadCallsStack&) = delete;
  TOverloadCallsStack& operator=(const TOverloadCallsStack&) = delete;

  // Pushes a record and returns it.
  TOverloadCall* Push(std::unique_ptr<TOverloadCall> Call);
  std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  // Frees every record.
  void Clear();

  // Some record (searched from the top) has exactly this called routine and
  // this calling routine, so that a routine passed on within its own
  // argument list, or named twice in one nested call chain, is not
  // recorded twice.
  bool ExistsCall(const TAbsSubprog* CalledSub, const TAbsSubprog* CalledBySub) const;
  // The topmost record of a call of CalledSub: the record that collects the
  // arguments of that call. Nil when none.
  TOverloadCall* CallFor(const TAbsSubprog* CalledSub) const;
  // Takes the topmost record of a call of CalledSub off the stack, wherever
  // it lies; the records above it stay as they are. Nil when none.
  std::unique_ptr<TOverloadCall> PopCall(const TAbsSubprog* CalledSub);

 private:
  std::vector<std::unique_ptr<TOverloadCall>> FItems;
};

// The declaration a collected call binds to, chosen among the overload
// siblings of the called routine that accept the number of recorded
// arguments (and the called routine itself when it does):
// - one candidate is chosen at once;
// - otherwise candidates are dropped whose var or out parameters receive
//   something other than identifiers, then those whose parameters do not
//   take the literals passed (integers that do not fit, floats passed to
//   non-float parameters, strings passed to non-character, non-string
//   parameters, nil passed to parameters that cannot hold nil), then the
//   type kinds of identifier arguments are compared
//   with the parameters' (an exact type match wins at once; kinds that are
//   assignable neither way drop the candidate; the byte-size distance is
//   kept in each candidate's Tag and integers of equal size mark the
//   parameter with Flag2);
// - of what remains, those without a Flag2 parameter where another has one
//   are dropped, then the smallest Tag wins (the first of equals).
// A filter never drops the last candidate, except an integer literal that
// cannot fit a parameter at all. Nil when no candidate remains (the routine
// first found then stays the callee). Candidates' Tag and parameters' Flag2
// are written.
TAbsSubprog* SelectOverload(const TOverloadCall& Call, TCompilerVersion Compiler);

}  // namespace korvane
