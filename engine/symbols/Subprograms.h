#pragma once
// Subprogram elements: stand-alone procedures and functions, methods of
// classes, records and interfaces, constructors, destructors, operators, the
// main block and the initialization and finalization sections of a module,
// and the signature of a procedural type.
//
// A subprogram carries its parameters, the locations of its implementation
// header and of its code begin and end, the call graph (whom it calls, who
// calls it), the overload links and the counters that the metrics and
// code-path checks read. A function also owns its Result variable and
// records where its result is set and where it is called as a procedure.
//
// Class tree:
//   TAbsSubprog
//     TModuleBlock
//     TPascalProcedure
//       TPascalStrucProcedure
//     TPascalFunction
//       TPascalStrucFunction
//         TPascalOperator
//       TPascalConstructor
//     TPascalDestructor
// The methods of structured types (TPascalStrucProcedure,
// TPascalStrucFunction, TPascalOperator, TPascalConstructor,
// TPascalDestructor) have that type as their Owner.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LocList.h"
#include "engine/core/QuorList.h"
#include "engine/symbols/Variables.h"

namespace korvane {

class TAbsSubprog;

// What subprogram elements ask of the parse in progress, beyond what every
// element asks; the parser context provides it.
class TSubprogContext : public TElementContext {
 public:
  // The code being parsed lies in the then / else branch of an if.
  virtual bool InIfMain() const = 0;
  virtual bool InIfElse() const = 0;

 protected:
  ~TSubprogContext() = default;
};

class TAbsSubprog : public TAbsBaseElement {
 public:
  TAbsSubprog();
  TAbsSubprog(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope);
  ~TAbsSubprog() override;

  TElementClass ElementClass() const override { return TElementClass::ecAbsSubprog; }

  // Locations: the implementation header, the begin of the body and its
  // final end; undefined until the implementation is parsed.
  TLoc ImplementationBeginsLoc() const { return FImplementationBeginsLoc; }
  void SetImplementationBeginsLoc(TLoc Value) { FImplementationBeginsLoc = Value; }
  TLoc CodeBeginsLoc() const { return FCodeBeginsLoc; }
  void SetCodeBeginsLoc(TLoc Value) { FCodeBeginsLoc = Value; }
  TLoc CodeEndsLoc() const override { return FCodeEndsLoc; }
  void SetCodeEndsLoc(TLoc Value) { FCodeEndsLoc = Value; }

  // Counters with no reader in the engine: kept, reset and copied only.
  std::uint16_t BranchCallTree() const { return FBranchCallTree; }
  void SetBranchCallTree(std::uint16_t Value) { FBranchCallTree = Value; }
  std::uint16_t BranchException() const { return FBranchException; }
  void SetBranchException(std::uint16_t Value) { FBranchException = Value; }
  std::uint16_t BranchReverseCallTree() const { return FBranchReverseCallTree; }
  void SetBranchReverseCallTree(std::uint16_t Value) { FBranchReverseCallTree = Value; }

  // The decision points counted while the body is parsed. Kept in 32 bits;
  // raising stops at the largest value and lowering at 0, so the count
  // never wraps.
  std::uint32_t RawDecisionPoints() const { return FRawDecisionPoints; }
  void SetRawDecisionPoints(std::uint32_t Value) { FRawDecisionPoints = Value; }
  void IncRawDecisionPoints();
  void DecRawDecisionPoints();
  // The code paths counted through the body.
  std::uint64_t NumCodePaths() const { return FNumCodePaths; }
  void SetNumCodePaths(std::uint64_t Value) { FNumCodePaths = Value; }
  // The subprograms declared inside this one. Kept in 32 bits; raising
  // stops at the largest value.
  std::uint32_t NumLocalSubprogs() const { return FNumLocalSubprogs; }
  void SetNumLocalSubprogs(std::uint32_t Value) { FNumLocalSubprogs = Value; }
  void IncNumLocalSubprogs();
  bool HasLocalSubprogs() const { return FNumLocalSubprogs > 0; }

  // Overload chain: the overload declared before / after this one.
  TAbsSubprog* Overloads() const { return FOverloads; }
  void SetOverloads(TAbsSubprog* Value) { FOverloads = Value; }
  TAbsSubprog* OverloadedBy() const { return FOverloadedBy; }
  void SetOverloadedBy(TAbsSubprog* Value) { FOverloadedBy = Value; }

  // Flags.
  bool Implemented() const { return HasFlag(TElementFlags::efImplemented); }
  void SetImplemented(bool Value) { SetFlag(TElementFlags::efImplemented, Value); }
  bool IsProcTypeSub() const { return HasFlag(TElementFlags::efIsProcTypeSub); }
  void SetIsProcTypeSub(bool Value) { SetFlag(TElementFlags::efIsProcTypeSub, Value); }
  // The signature of a procedural type declared "of object" (a method
  // pointer type, such as TNotifyEvent).
  bool IsMethodPointerSub() const { return HasFlag(TElementFlags::efIsMethodPointerSub); }
  void SetIsMethodPointerSub(bool Value) { SetFlag(TElementFlags::efIsMethodPointerSub, Value); }
  // The directives hold forward.
  bool IsForward() const { return HasDirective(TDirective::pdForward); }

  // Call graph.

  // The subprograms this one calls / that call this one. CalledBy creates
  // its list on first use (capacity 8); the const forms answer nil until
  // the list exists.
  TQuorList& CalledBy();
  const TQuorList* CallsList() const { return FCalls.get(); }
  const TQuorList* CalledByList() const { return FCalledBy.get(); }
  // Appends Sub unless the list holds it already. A long list (a routine
  // that every routine of a unit calls) is tested through a set of its
  // items kept beside it.
  void AddCall(TAbsSubprog* Sub);
  void AddCalledBy(TAbsSubprog* Sub);
  std::int32_t NumCalls() const { return FCalls ? FCalls->Count() : 0; }
  std::int32_t NumCalledBy() const { return FCalledBy ? FCalledBy->Count() : 0; }
  TAbsSubprog* CallsItem(std::int32_t Index) const {
    return static_cast<TAbsSubprog*>(FCalls->GetListValue(Index));
  }
  TAbsSubprog* CalledByItem(std::int32_t Index) const {
    return static_cast<TAbsSubprog*>(FCalledBy->GetListValue(Index));
  }
  // Called at least once, and only by itself.
  bool OnlyCalledByItself() const;

  // Parameters.

  // The parameters in declaration order, created on first use; the const
  // form answers nil until then.
  std::vector<TPascalParameter*>& Params();
  const std::vector<TPascalParameter*>* ParamList() const { return FParams.get(); }
  void AddParam(TPascalParameter* Param) { Params().push_back(Param); }
  // The parameter at Index; EListError when there is no list or Index lies
  // outside it.
  TPascalParameter* GetParam(std::int32_t Index) const;
  std::int32_t NumParameters() const override;
  // The leading parameters without a default value.
  std::int32_t NumNormalParameters() const;
  // The trailing parameters with a default value.
  std::int32_t NumDefaultParameters() const;
  // The parameters without a default value.
  std::int32_t NumRequiredParameters() const override;
  // The last parameter has a default value.
  bool HasAnyDefaultParam() const;

  // Size and metrics.

  // Lines from the implementation header to the final end; -1 while
  // either is undefined.
  std::int32_t LinesTotal() const;
  // Lines holding code from the begin to the final end, as the source
  // module counts them; -1 while either is undefined or the module is
  // unknown.
  std::int32_t GetLOC() const;
  // Decision points: 0 without a code end; otherwise the counted ones,
  // plus 1 for a body of at least 3 code lines that is not external.
  std::int32_t DP() const;
  // The final end lies at most one line after the begin.
  bool IsEmpty() const;
  // Where a raise statement that begins the body starts: in the
  // declaration module on the line after the begin; none when that line
  // is past the last line there can be.
  std::optional<TLoc> JustRaiseLoc() const;

  // Relations.

  // Both have the same assigned SubProgOwner.
  bool IsLocalSubSibling(const TAbsBaseElement* Sub) const;
  // Elem is declared directly inside this subprogram.
  bool IsDirectLocalSubToMe(const TAbsBaseElement* Elem) const;
  // A method that implements an interface method.
  bool IsMappedToInterfaceMethod() const;
  // The same name and the same parameters (passing kind, type and type
  // kinds, position by position); functions also the same result type. A
  // function and a procedure are never equal.
  virtual bool IsEqual(const TAbsSubprog* Sub) const;

  // Overrides.
  TLoc SourceStart() const override { return FImplementationBeginsLoc; }
  TLoc SourceStop() const override { return FCodeEndsLoc; }
  // Also true at the implementation header of an implemented subprogram.
  bool IsAtLocation(TLoc Loc) const override;
  // Also true from the implementation header to the final end of an
  // implemented subprogram.
  bool LocWithin(TLoc Loc) const override;
  // Records a use, unless it is a write, or the subprogram is not
  // implemented yet and named in statement code outside any subprogram.
  void AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context) override;
  // Also a form reference, or called by some subprogram.
  bool Used() const override;
  // Files the method among the members of a structured owner type.
  void SetOwner(TAbsTypedElement* Value) override;
  void Clear() override;
  // Source must be a subprogram (EInvalidCast otherwise); the parameters
  // are shared, the call lists copied.
  void Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler, TLoc Loc,
             TElementContext* Context) override;

 protected:
  // Published by the method classes.
  bool ClassMethod() const { return HasFlag(TElementFlags::efClassMethod); }
  void SetClassMethod(bool Value) { SetFlag(TElementFlags::efClassMethod, Value); }
  // Published by constructors and destructors.
  bool InheritedCalled() const { return HasFlag(TElementFlags::efInheritedCalled); }
  void SetInheritedCalled(bool Value) { SetFlag(TElementFlags::efInheritedCalled, Value); }

 private:
  std::uint16_t FBranchCallTree = 0;
  std::uint16_t FBranchException = 0;
  std::uint16_t FBranchReverseCallTree = 0;
  std::uint32_t FRawDecisionPoints = 0;
  IQuorList FCalledBy;
  IQuorList FCalls;
  // The items of the call lists once one is long; null until then.
  struct TCallSets;
  std::unique_ptr<TCallSets> FCallSets;
  TLoc FCodeBeginsLoc = UndefinedLoc;
  TLoc FCodeEndsLoc = UndefinedLoc;
  TLoc FImplementationBeginsLoc = UndefinedLoc;
  std::uint64_t FNumCodePaths = 0;
  std::uint32_t FNumLocalSubprogs = 0;
  TAbsSubprog* FOverloads = nullptr;
  TAbsSubprog* FOverloadedBy = nullptr;
  std::unique_ptr<std::vector<TPascalParameter*>> FParams;
};

// Loc lies within the code of Sub: in the module of its code begin and of
// its code end, from the begin line to the end line (both included).
inline bool LocInSubCode(TLoc Loc, const TAbsSubprog* Sub) {
  return LocWithin(Loc, Sub->CodeBeginsLoc(), Sub->CodeEndsLoc());
}

// The main block, the initialization or the finalization section of a
// module.
class TModuleBlock : public TAbsSubprog {
 public:
  TModuleBlock() = default;
  TModuleBlock(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
      : TAbsSubprog(AName, ADeclarationBegins, AScope) {}

  TElementClass ElementClass() const override { return TElementClass::ecModuleBlock; }

  // efMain_Block, efInit_Block, efFinal_Block or efNone.
  TElementFlags BlockType() const { return FlagGroup(TElementFlagGroup::fgBlockType); }
  void SetBlockType(TElementFlags Value) { SetFlagGroup(TElementFlagGroup::fgBlockType, Value); }

  // The module of the declaration location, declared or not.
  TModIndex ModuleIndex() const override { return DeclarationBeginsLoc().Module; }
  // "main block", "initialization", "finalization"; empty for none.
  std::string QualifiedName() const override;
};

class TPascalProcedure : public TAbsSubprog {
 public:
  TPascalProcedure() = default;
  TPascalProcedure(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
      : TAbsSubprog(AName, ADeclarationBegins, AScope) {}

  TElementClass ElementClass() const override { return TElementClass::ecPascalProcedure; }
};

// A procedure method of a class, record, object or interface.
class TPascalStrucProcedure : public TPascalProcedure {
 public:
  TPascalStrucProcedure() = default;
  TPascalStrucProcedure(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
      : TPascalProcedure(AName, ADeclarationBegins, AScope) {}

  TElementClass ElementClass() const override {
    return TElementClass::ecPascalStrucProcedure;
  }

  using TAbsSubprog::ClassMethod;
  using TAbsSubprog::SetClassMethod;

  // The interface method this method implements.
  TPascalStrucProcedure* ImplInterfaceProcedure() const { return FImplInterfaceProcedure; }
  void SetImplInterfaceProcedure(TPascalStrucProcedure* Value) {
    FImplInterfaceProcedure = Value;
  }

  void Clear() override;
  // Source must be a method procedure (EInvalidCast otherwise).
  void Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler, TLoc Loc,
             TElementContext* Context) override;

 private:
  TPascalStrucProcedure* FImplInterfaceProcedure = nullptr;
};

class TPascalFunction : public TAbsSubprog {
 public:
  // A blank function with a blank result variable.
  TPascalFunction();
  // A function whose result variable is named "Result", local, declared
  // where the function is.
  TPascalFunction(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope);
  ~TPascalFunction() override;

  TElementClass ElementClass() const override { return TElementClass::ecPascalFunction; }

  // The Result variable, owned by the function (never nil).
  TPascalVariable* ResultVar() const { return FResultVar.get(); }
  // The declared type of the result.
  TPascalType* ResultType() const { return FResultVar->PasType(); }
  // Where the result is assigned.
  const ILocList& ResultSetLocations() const { return FResultSetLocations; }
  // The references where the function is called as a procedure (its
  // result ignored); nil until the first.
  TRefList* CalledAsProc() const { return FCalledAsProc.get(); }
  // Records a call as a procedure at Loc, marked by the if branch the
  // context is in.
  void AddCalledAsProc(TLoc Loc, TSubprogContext* Context);

  // The result is used somewhere: set directly, or, for a method that
  // implements an abstract method, read from that method.
  bool CalledAsFunc() const;
  void SetCalledAsFunc(bool Value) { SetFlag(TElementFlags::efCalledAsFunc, Value); }
  // The function name is assigned as its result.
  bool NameAsResult() const { return HasFlag(TElementFlags::efNameAsResult); }
  void SetNameAsResult(bool Value) { SetFlag(TElementFlags::efNameAsResult, Value); }

  // A write (the function's name assigned inside its body) adds Loc to
  // ResultSetLocations and records nothing; anything else as for every
  // subprogram.
  void AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context) override;
  // The steering type of the result variable.
  TPascalType* SteeringType() const override;
  // The subprogram test, and Sub is a function with the same result type.
  bool IsEqual(const TAbsSubprog* Sub) const override;
  void Clear() override;
  // Source must be a function (EInvalidCast otherwise). The
  // called-as-procedure references are copied, the result-set locations
  // are not.
  void Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler, TLoc Loc,
             TElementContext* Context) override;

 private:
  std::unique_ptr<TRefList> FCalledAsProc;
  ILocList FResultSetLocations;
  std::unique_ptr<TPascalVariable> FResultVar;
};

// A function method of a class, record, object or interface.
class TPascalStrucFunction : public TPascalFunction {
 public:
  TPascalStrucFunction() = default;
  TPascalStrucFunction(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
      : TPascalFunction(AName, ADeclarationBegins, AScope) {}

  TElementClass ElementClass() const override { return TElementClass::ecPascalStrucFunction; }

  using TAbsSubprog::ClassMethod;
  using TAbsSubprog::SetClassMethod;

  // The interface method this function implements.
  TPascalStrucFunction* ImplInterfaceFunction() const { return FImplInterfaceFunction; }
  void SetImplInterfaceFunction(TPascalStrucFunction* Value) { FImplInterfaceFunction = Value; }

  // As for functions; inside an inherited call the result counts as used.
  void AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context) override;

  void Clear() override;
  // Source must be a method function (EInvalidCast otherwise).
  void Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler, TLoc Loc,
             TElementContext* Context) override;

 private:
  TPascalStrucFunction* FImplInterfaceFunction = nullptr;
};

class TPascalOperator : public TPascalStrucFunction {
 public:
  TPascalOperator() = default;
  TPascalOperator(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
      : TPascalStrucFunction(AName, ADeclarationBegins, AScope) {}

  TElementClass ElementClass() const override { return TElementClass::ecPascalOperator; }
};

class TPascalConstructor : public TPascalFunction {
 public:
  TPascalConstructor() = default;
  TPascalConstructor(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
      : TPascalFunction(AName, ADeclarationBegins, AScope) {}
  // Also adds the flag AClassScope (the visibility group is not cleared
  // first; a value beyond the flag set is ignored).
  TPascalConstructor(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope,
                     TElementFlags AClassScope);

  TElementClass ElementClass() const override { return TElementClass::ecPascalConstructor; }

  using TAbsSubprog::ClassMethod;
  using TAbsSubprog::SetClassMethod;
  using TAbsSubprog::InheritedCalled;
  using TAbsSubprog::SetInheritedCalled;

  // Constructors always count as used.
  bool Used() const override { return true; }
};

class TPascalDestructor : public TAbsSubprog {
 public:
  TPascalDestructor() = default;
  TPascalDestructor(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
      : TAbsSubprog(AName, ADeclarationBegins, AScope) {}

  TElementClass ElementClass() const override { return TElementClass::ecPascalDestructor; }

  using TAbsSubprog::ClassMethod;
  using TAbsSubprog::SetClassMethod;
  using TAbsSubprog::InheritedCalled;
  using TAbsSubprog::SetInheritedCalled;

  // Destructors always count as used.
  bool Used() const override { return true; }
};

}  // namespace korvane
