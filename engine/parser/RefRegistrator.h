#pragma once
// The reference registrator: how the parser adds a use of an identifier to
// the element it resolved to. It chooses the kinds of the use (a plain
// read, a read passed on as an argument, a write, an argument passed to a
// var, out, const or value parameter, a buffer a Windows routine fills)
// and hands them to the element's AddRef, which completes them from the
// parser context; it also
// - tells which used units are really used (status per uses entry: 0 not
//   used yet, 1 used from the interface part, 2 used from the
//   implementation part only);
// - records names written with another letter case than declared
//   (reported modules only);
// - adds the implicit read of the object of a with statement when one of
//   its members is used;
// - marks the reference of the object before a "." (A.X) as a member
//   access, and references inside a typecast as typecasted;
// - turns a reference to an overloaded routine into a pending overloaded
//   call, resolved when its arguments are known.
//
// The code parser creates one registrator per module; the form parser uses
// the unit's.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/parser/CodeStructures.h"
#include "engine/core/AutoStringList.h"
#include "engine/core/DynArr.h"
#include "engine/core/SrcLoc.h"
#include "engine/symbols/SrcLoc.h"

namespace korvane {

class TAbsElement;
class TAbsBaseElement;
class TAbsSubprog;
class TOverloadCallsStack;
class TParserContext;
class TPascalParameter;
struct TSourceCodeRefs;

// The reference of a variable that a method is called on inside an
// argument becomes a plain read of the variable.
void ReadOfCalledOn(TRef& R);

// Uses-entry statuses.
inline constexpr std::intptr_t UsesNotUsed = 0;
inline constexpr std::intptr_t UsesUsedInInterface = 1;
inline constexpr std::intptr_t UsesUsedInImplementation = 2;

class TRefRegistrator {
 public:
  // Context: the parser's context (not owned; nil registers without
  // context). ModuleSourceCodeRefs: the module's record in the run's
  // registry of source objects (kept for the parser). OverloadCalls: the
  // parser's stack of pending overloaded calls (nil: calls of overloaded
  // routines are registered like any other). Structures: copied (the lists
  // are shared). The uses lists (object of an entry: the used module's
  // index) and the status arrays parallel to them belong to the source
  // module; each may be nil.
  TRefRegistrator(TParserContext* Context, TSourceCodeRefs* ModuleSourceCodeRefs,
                  TOverloadCallsStack* OverloadCalls, TModIndex ModIndex, bool Reported,
                  const TCodeStructures* Structures, IAutoStringList UsesImpl,
                  IAutoStringList UsesIntf, TDynPointerArray* StatusUsesImpl,
                  TDynPointerArray* StatusUsesIntf);
  TRefRegistrator(const TRefRegistrator&) = delete;
  TRefRegistrator& operator=(const TRefRegistrator&) = delete;

  // The module being parsed (set when its parse begins).
  void SetModIndex(TModIndex Value) { FModIndex = Value; }
  TModIndex ModIndex() const { return FModIndex; }
  TSourceCodeRefs* ModuleSourceRefs() const { return FModuleSourceRefs; }
  bool Reported() const { return FReported; }
  void SetReported(bool Value) { FReported = Value; }
  TParserContext* Context() const { return FContext; }

  // Declarations and bodies.

  // Obj's DeclarationBeginsLoc := Loc.
  void AddDeclarationBegins(TLoc Loc, TAbsElement* Obj);
  // Sub is implemented; its ImplementationBeginsLoc and CodeBeginsLoc :=
  // Loc. Nothing for an element that is no subprogram.
  void AddImplementationBegins(TLoc Loc, TAbsElement* Sub);

  // References. Obj is the element the identifier resolved to; elements
  // that take no references (modules, form objects, nil) are passed over.

  // A use with exactly Kind (completed by the element's AddRef); then the
  // bad-case record of Name (reported modules) and the implicit read of a
  // with object whose member Obj is.
  void AddReference(TLoc Loc, TAbsElement* Obj, const TKindSet& Kind, std::string_view Name);
  // A read (an assembler read with IsAsmCode, a safe read with
  // IsSafeRead) under Obj's own name; the unit of Obj is used.
  void AddPlainRead(TLoc Loc, TAbsElement* Obj, bool IsAsmCode, bool IsSafeRead);
  // A read with the parameter kinds ParamKind. LatestFound is the element
  // resolved before this one (the object before a "."). A routine carrying
  // the overload directive only becomes a pending overloaded call.
  void AddReadRef(TLoc Loc, TAbsElement* Obj, std::string_view Name, TAbsElement* LatestFound,
                  const TKindSet& ParamKind);
  // A write with the parameter kinds ParamKind; an assignment to a
  // function's name inside its body (or a routine nested in it) writes its
  // result variable; outside it the function is called for its result.
  void AddSetRef(TLoc Loc, TAbsElement* Obj, std::string_view Name, const TKindSet& ParamKind);
  // Obj passed as argument number ParamNum to the formal parameter Param
  // (nil for a routine that is not known).
  void AddParamRef(TLoc Loc, TAbsElement* Obj, TPascalParameter* Param, std::string_view Name,
                   std::int32_t ParamNum);
  // The unit numbered UnitModuleIndex is really used from where the parse
  // stands.
  void SetUsedUnit(TModIndex UnitModuleIndex);
  // The call just pushed on the parser's call stack begins, and ends:
  // an element passed to it that a call among its arguments uses too has
  // its argument reference moved after those uses, since the inner call
  // runs first (Show(Buf, Fill(Buf)) fills Buf before Show reads it).
  void BeginCallArguments();
  void EndCallArguments();
  // The argument of a typecast to the TMethod record is being parsed (the
  // parser starts no typecast for it). Answers the state before.
  bool SetInMethodRecordCast(bool Value) {
    const bool Before = FInMethodRecordCast;
    FInMethodRecordCast = Value;
    return Before;
  }

 private:
  // The typecast marking and the member-access marking of the references
  // just made.
  void MarkTypecasted(const TAbsBaseElement* Obj, TKindSet& Kind);
  // Obj, a variable named alone as the argument of a typecast between a
  // method pointer and the TMethod record on the left of ":=", is written:
  // as a whole (TNotifyEvent(M) := H) or in part (TMethod(E).Data := P).
  bool WrittenThroughMethodCast(const TAbsBaseElement* Obj, const TKindSet& ParamKind) const;
  void MarkMemberAccess(TAbsBaseElement* Obj);
  void AddBadCase(TLoc Loc, TAbsBaseElement* Obj, std::string_view Name);
  void AddWithObjectRead(TLoc Loc, TAbsBaseElement* Obj, TKindSet Kind);
  // The current token lies right of ":=" and LastAssigned is a variable
  // other than LatestFound: its latest write gets kfClassRef.
  void MarkClassRefAssigned(const TAbsElement* LatestFound);
  // The parse stands in Sub's body or in a routine nested in it.
  bool InBodyOf(const TAbsSubprog* Sub) const;
  // The first entry of List whose object is UnitModuleIndex; -1 when none.
  static std::int32_t FindUsesEntry(const IAutoStringList& List, TModIndex UnitModuleIndex);
  static void SetStatus(TDynPointerArray* Status, std::int32_t Index, std::intptr_t Value);
  static std::intptr_t GetStatus(const TDynPointerArray* Status, std::int32_t Index);

  // An argument reference (Elem's reference number Index) made while the
  // call numbered Call was the innermost open one.
  struct TArgumentRef {
    TAbsBaseElement* Elem;
    std::int32_t Index;
    std::uint32_t Call;
  };
  // An open call: its number and its first entry in FArgumentRefs.
  struct TOpenCall {
    std::uint32_t Call;
    std::size_t First;
  };
  // Notes the reference Elem got, when it is an argument of an open call.
  void NoteArgumentRef(TAbsBaseElement* Elem, std::int32_t NumRefsBefore);

  TParserContext* FContext;
  bool FInMethodRecordCast = false;
  std::vector<TArgumentRef> FArgumentRefs;
  std::vector<TOpenCall> FOpenCalls;
  std::uint32_t FNextCall = 0;
  TModIndex FModIndex;
  TSourceCodeRefs* FModuleSourceRefs;
  TOverloadCallsStack* FOverloadCalls;
  bool FReported;
  TDynPointerArray* FStatusUsesImpl;
  TDynPointerArray* FStatusUsesIntf;
  TCodeStructures FStructures;
  IAutoStringList FUsesImpl;
  IAutoStringList FUsesIntf;
};

}  // namespace korvane
