#pragma once
// The elements that hold a value: variables (global, local, inline, thread
// variables, the Result of a function), fields of classes, objects and
// records, properties, parameters and constants.
//
// A structured variable also gets one field instance per field and one
// property instance per property that the code reaches through it (a field
// named after the variable and a dot), so that the use of a field through
// one variable can be told apart from its use through another. The
// instances are elements of their own: the element pools own them, the
// variable and the run's identifier lists point at them.
//
// The read and write statistics the checks use are computed here from the
// element's reference list.
//
// Class tree:
//   TAbsPascalVariable
//     TPascalVariable
//       TPascalFieldInstance
//       TPascalPropertyInstance
//     TPascalField
//       TPascalProperty
//     TPascalParameter
//     TPascalConstant
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/QuorList.h"
#include "engine/symbols/PascalType.h"

namespace korvane {

class TAbsSubprog;
class TPascalField;
class TPascalFieldInstance;
class TPascalProperty;
class TPascalPropertyInstance;

class TAbsPascalVariable : public TAbsTypedElement {
 public:
  TAbsPascalVariable() = default;
  TAbsPascalVariable(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
      : TAbsTypedElement(AName, ADeclarationBegins, AScope) {}

  TElementClass ElementClass() const override { return TElementClass::ecAbsPascalVariable; }

  // What the parser last recorded as assigned to the variable: the steering
  // type after a constructor call, the class type given to a class-reference
  // variable, the subprogram given to a procedural variable. When it is a
  // type, the variable steers as that type.
  TAbsBaseElement* LastSetAs() const { return FLastSetAs; }
  void SetLastSetAs(TAbsBaseElement* Value) { FLastSetAs = Value; }

  // Flags.
  bool IsForLoopVar() const { return HasFlag(TElementFlags::efIsForLoopVar); }
  // True also turns a read recorded last into a write: the counter written
  // by the for header.
  void SetIsForLoopVar(bool Value);
  bool IsInlineVar() const { return HasFlag(TElementFlags::efIsInlineVar); }
  void SetIsInlineVar(bool Value) { SetFlag(TElementFlags::efIsInlineVar, Value); }
  bool IsThreadVar() const { return HasFlag(TElementFlags::efIsThreadVar); }
  void SetIsThreadVar(bool Value) { SetFlag(TElementFlags::efIsThreadVar, Value); }
  // efZeroInitField, efProbably_ZeroInitField, efZeroInitString,
  // efProbably_ZeroInitString or efNone.
  TElementFlags ZeroInit() const { return FlagGroup(TElementFlagGroup::fgZeroInit); }
  void SetZeroInit(TElementFlags Value) { SetFlagGroup(TElementFlagGroup::fgZeroInit, Value); }

  // Instances reached through this variable.

  // The field / property instances in creation order; nil until the first
  // one arrives.
  const IQuorList& FieldInstances() const { return FFieldInstances; }
  const IQuorList& PropertyInstances() const { return FPropertyInstances; }
  std::int32_t NumFieldInstances() const {
    return FFieldInstances ? FFieldInstances->Count() : 0;
  }
  std::int32_t NumPropertyInstances() const {
    return FPropertyInstances ? FPropertyInstances->Count() : 0;
  }
  TPascalFieldInstance* FieldInstanceItem(std::int32_t Index) const;
  TPascalPropertyInstance* PropertyInstanceItem(std::int32_t Index) const;
  // Appends the instance (the list is created on first use, capacity 8).
  void AddFieldInstance(TPascalFieldInstance* Obj);
  void AddPropertyInstance(TPascalPropertyInstance* Obj);
  // The first instance with the name key; nil when none.
  TPascalFieldInstance* GetFieldInstance(std::int32_t NameKey) const;
  TPascalPropertyInstance* GetPropertyInstance(std::int32_t NameKey) const;
  // The first field instance that stands for Field; Field itself when none.
  TAbsPascalVariable* GetFieldOrFieldInstance(TPascalField* Field) const;
  // Some field instance has a write.
  bool AnyFieldInstanceSet() const;
  // The declared type is assigned and has at least one field.
  bool HasAnyFields() const;

  // Object life. These edit the reference recorded last.

  // A constructor call assigned to the variable: the last reference gets
  // kfCreated and, with TheConstructor, Tag2 := TheConstructor; TheType
  // becomes ClassInstantiated. Nothing without references.
  void RegisterCreated(TAbsBaseElement* TheConstructor, TPascalType* TheType);
  // The variable's object freed: when the last reference passes the
  // variable as an argument, its Tag2 is cleared and kfAlsoMemberAccess
  // removed; otherwise it gets kfFreed. Nothing without references.
  void RegisterFreed();
  // The latest write gets Kind too (kinds beyond the set are ignored).
  void AddToLatestSet(TKindType Kind);

  // Statistics of the reference list (false or 0 without one).
  bool IsCreated() const;
  // Read exactly once, and never passed to an untyped parameter.
  bool IsReadOnce() const;
  bool IsSet() const;
  // A write that is not the assignment of a constructor call.
  bool IsSetPure() const;
  bool IsSetWithoutCondition() const;
  // Passed exactly once to an untyped parameter, and never read.
  bool IsUnkRefOnce() const;
  bool IsPassedAsOutParam() const;
  bool IsPassedAsUnkParam() const;
  bool IsPassedAsVarParam() const;
  std::int32_t NumOutParam() const;
  std::int32_t NumRead() const;
  std::int32_t NumSet() const;
  std::int32_t NumUnkParam() const;
  std::int32_t NumUnkParam_Loop() const;
  std::int32_t NumUnkParam_NoLoop() const;
  std::int32_t NumVarParam() const;

  // The variable steps of recording a use: followed by "." a read with
  // member access; the loop variable of a for-in loop written; an object
  // indexed through its class's default property uses that property; a
  // write of Result or of the function's name sets the function's result;
  // a write of a structured variable as a whole writes each of its field
  // instances; a field instance used for the first time gets copies of the
  // owner's earlier writes.
  void AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context) override;

  // LastSetAs when it is exactly a type; otherwise BaseType, else PasType.
  TPascalType* SteeringType() const override;
  bool UsedOutsideUnit() const override;
  // A read or a write through a class reference.
  bool AnyRefThruClassRef() const override;
  void Clear() override;
  // Source must be a variable-like element (EInvalidCast otherwise); the
  // instance lists are copied, the instances shared.
  void Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler, TLoc Loc,
             TElementContext* Context) override;

 private:
  std::int32_t CountWith(TKindType K) const;
  bool AnyWith(TKindType K) const;

  TAbsBaseElement* FLastSetAs = nullptr;
  IQuorList FFieldInstances;
  IQuorList FPropertyInstances;
};

class TPascalVariable : public TAbsPascalVariable {
 public:
  TPascalVariable() = default;
  TPascalVariable(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
      : TAbsPascalVariable(AName, ADeclarationBegins, AScope) {}

  TElementClass ElementClass() const override { return TElementClass::ecPascalVariable; }
};

class TPascalField : public TAbsPascalVariable {
 public:
  TPascalField() = default;
  TPascalField(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
      : TAbsPascalVariable(AName, ADeclarationBegins, AScope) {}

  TElementClass ElementClass() const override { return TElementClass::ecPascalField; }

  // The branch of a record's variant part that declares the field; 0 for
  // the fixed part. Held in 16 bits: larger values are stored as the
  // nearest value that fits, never wrapped.
  std::int16_t CaseBranchIndex() const override { return FCaseBranchIndex; }
  void SetCaseBranchIndex(std::int32_t Value);

  // A class variable (class field).
  bool ClassData() const { return HasFlag(TElementFlags::efClassVar); }
  void SetClassData(bool Value) { SetFlag(TElementFlags::efClassVar, Value); }
  bool IsVariantField() const { return HasFlag(TElementFlags::efIsVariantField); }
  void SetIsVariantField(bool Value) { SetFlag(TElementFlags::efIsVariantField, Value); }

  // The instance of this field reached through StrucVar: the one StrucVar
  // already has, or a new one from the run's pool, owned by StrucVar, typed
  // like this field and registered in the run's FieldInstancesList. The
  // field becomes MustKeep. Nil for a nil StrucVar and while no pool is
  // installed.
  TPascalFieldInstance* CreateFieldInstance(TAbsPascalVariable* StrucVar);

  // A read of a field of a class is safe (objects start zeroed); then the
  // variable steps.
  void AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context) override;
  // Also true when the owner type is used outside its unit.
  bool UsedOutsideUnit() const override;
  // Also true when the owner type is used outside its unit or in its
  // interface.
  bool GetUsedInInterface() const override;
  void Clear() override;
  // Source must be a field (EInvalidCast otherwise).
  void Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler, TLoc Loc,
             TElementContext* Context) override;

 private:
  std::int16_t FCaseBranchIndex = 0;
};

// A field reached through a structured variable: its Owner is the variable,
// field instance or property instance it is reached through.
class TPascalFieldInstance : public TPascalVariable {
 public:
  TPascalFieldInstance() = default;
  TPascalFieldInstance(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
      : TPascalVariable(AName, ADeclarationBegins, AScope) {}

  TElementClass ElementClass() const override { return TElementClass::ecPascalFieldInstance; }

  // Reached through a property instance somewhere up the owner chain.
  bool HasPropInOwnerChain() const { return FHasPropInOwnerChain; }
  void SetHasPropInOwnerChain(bool Value) { FHasPropInOwnerChain = Value; }
  // The field this instance stands for.
  TPascalField* StrucField() const { return FStrucField; }
  void SetStrucField(TPascalField* Value) { FStrucField = Value; }

  // The owner's qualified name, ".", the name: Var.Rec.Field.
  std::string QualifiedName() const override;
  // Used itself, or some element of its owner chain is.
  bool Used() const override;
  void Clear() override;
  // Source must be a field instance (EInvalidCast otherwise).
  void Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler, TLoc Loc,
             TElementContext* Context) override;

 private:
  bool FHasPropInOwnerChain = false;
  TPascalField* FStrucField = nullptr;
};

// A property reached through a structured variable (its Owner).
class TPascalPropertyInstance : public TPascalVariable {
 public:
  TPascalPropertyInstance() = default;
  TPascalPropertyInstance(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
      : TPascalVariable(AName, ADeclarationBegins, AScope) {}

  TElementClass ElementClass() const override {
    return TElementClass::ecPascalPropertyInstance;
  }

  // The property this instance stands for.
  TPascalProperty* Prop() const { return FProp; }
  void SetProp(TPascalProperty* Value) { FProp = Value; }

  // Records the use on the instance, then on the property's accessors (a
  // method of an interface through the type that implements it, a field
  // also through the instance's owner variable).
  void AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context) override;

  void Clear() override;

 private:
  TPascalProperty* FProp = nullptr;
};

class TPascalProperty : public TPascalField {
 public:
  TPascalProperty() = default;
  TPascalProperty(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
      : TPascalField(AName, ADeclarationBegins, AScope) {}

  TElementClass ElementClass() const override { return TElementClass::ecPascalProperty; }

  // The interface property this property implements.
  TPascalProperty* ImplInterfaceProperty() const { return FImplInterfaceProperty; }
  void SetImplInterfaceProperty(TPascalProperty* Value) { FImplInterfaceProperty = Value; }
  // The field or method named after read / write.
  TAbsBaseElement* ReadObj() const { return FReadObj; }
  void SetReadObj(TAbsBaseElement* Value) { FReadObj = Value; }
  TAbsBaseElement* WriteObj() const { return FWriteObj; }
  void SetWriteObj(TAbsBaseElement* Value) { FWriteObj = Value; }
  bool HasReadObj() const { return FReadObj != nullptr; }
  bool HasWriteObj() const { return FWriteObj != nullptr; }
  // A reference from another module than the property's own was recorded.
  bool UsedFromOtherUnit() const { return FUsedFromOtherUnit; }
  void SetUsedFromOtherUnit(bool Value) { FUsedFromOtherUnit = Value; }
  bool ClassProperty() const { return HasFlag(TElementFlags::efClassProperty); }
  void SetClassProperty(bool Value) { SetFlag(TElementFlags::efClassProperty, Value); }
  // Declared without a type of its own (property Width;): it gives the
  // inherited property another visibility or other specifiers and stays
  // that property.
  bool RedeclaresInherited() const { return FRedeclaresInherited; }
  void SetRedeclaresInherited(bool Value) { FRedeclaresInherited = Value; }

  // Records the use on the property (as a field), then on its accessors:
  // a read on the getter, a write as a call of the setter method or a
  // write of the setter field, with the call edges from the subprogram
  // being parsed. An accessor leading back to a property whose accessors
  // are being followed is not followed again. A use from another module
  // sets UsedFromOtherUnit.
  void AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context) override;

  // The same-named member of the nearest ancestor of the owner type that
  // has one; nil when none.
  TAbsBaseElement* FindOverriddenProperty() const;
  // A new instance of this property reached through StrucVar, from the
  // run's pool, owned by StrucVar and typed like this property; the
  // property becomes MustKeep. The caller registers it in
  // PropertyInstancesList. Nil for a nil StrucVar and while no pool is
  // installed.
  TPascalPropertyInstance* CreatePropertyInstance(TAbsPascalVariable* StrucVar);

  void Clear() override;
  // Source must be a property (EInvalidCast otherwise). A property of an
  // instantiated generic type gets the actual type argument in place of a
  // type parameter as its BaseType (EListError when the owner has fewer
  // arguments than that parameter's position needs).
  void Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler, TLoc Loc,
             TElementContext* Context) override;

 private:
  TPascalProperty* FImplInterfaceProperty = nullptr;
  TAbsBaseElement* FReadObj = nullptr;
  TAbsBaseElement* FWriteObj = nullptr;
  bool FUsedFromOtherUnit = false;
  bool FRedeclaresInherited = false;
};

// A parameter; its SubProgOwner is the subprogram it belongs to.
class TPascalParameter : public TAbsPascalVariable {
 public:
  TPascalParameter() = default;
  TPascalParameter(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
      : TAbsPascalVariable(AName, ADeclarationBegins, AScope) {}

  TElementClass ElementClass() const override { return TElementClass::ecPascalParameter; }

  bool IsDefaultParam() const { return HasFlag(TElementFlags::efDefault_Param); }
  void SetIsDefaultParam(bool Value) { SetFlag(TElementFlags::efDefault_Param, Value); }
  // efValue_Param ... efUntypedOut_Param, or efNone.
  TElementFlags ParamType() const { return FlagGroup(TElementFlagGroup::fgParamType); }
  void SetParamType(TElementFlags Value) { SetFlagGroup(TElementFlagGroup::fgParamType, Value); }

  // The subprogram owner as a subprogram element; nil without one.
  TAbsSubprog* OwnerSub() const;
  // The position among the subprogram's parameters; -1 without a
  // subprogram, without a parameter list, or when absent.
  std::int32_t ParamIndex() const;
  // var, untyped var, out or untyped out.
  bool AnyVarOrOut() const;
  // untyped const, untyped var or untyped out.
  bool IsUntyped() const;
  bool SameParamType(const TPascalParameter* Param) const;
  // Pairs a declaration's parameter with the implementation's among
  // overloads: same name, same passing kind and the same (or an aliased)
  // type.
  bool SameOverloadParam(const TPascalParameter* Param) const;
  // The subprogram belongs to an interface type.
  bool SubprogBelongsToInterface() const;

  // "const ", "var " or "out " by passing kind, the name, and " : " with
  // the type name when the parameter is typed.
  std::string ExtendedName() const override;
  // Also true on the implementation header of its subprogram, where the
  // parameter is repeated.
  bool IsAtLocation(TLoc Loc) const override;
  void SetPasTypeKind(TPascalKindOfType Value) override { TAbsTypedElement::SetPasTypeKind(Value); }
};

class TPascalConstant : public TAbsPascalVariable {
 public:
  TPascalConstant() = default;
  TPascalConstant(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
      : TAbsPascalVariable(AName, ADeclarationBegins, AScope) {}

  TElementClass ElementClass() const override { return TElementClass::ecPascalConstant; }

  // The ordinal of a value of an enumerated type, numbered in declaration
  // order from 0 when the value joins its type. Kept in 32 bits, so an
  // enumeration with more than 65536 values keeps counting.
  std::uint32_t EnumOrdinal() const { return FEnumOrdinal; }
  void SetEnumOrdinal(std::uint16_t Value) override { FEnumOrdinal = Value; }
  void SetEnumOrdinal32(std::uint32_t Value) { FEnumOrdinal = Value; }
  // Key in the case-sensitive string table of the value text recorded when
  // the value is a single token; -1 when none.
  std::int32_t ValueKey() const { return FValueKey; }
  void SetValueKey(std::int32_t Value) { FValueKey = Value; }

  bool IsEnumerated() const { return HasFlag(TElementFlags::efIsEnumerated); }
  void SetIsEnumerated(bool Value) { SetFlag(TElementFlags::efIsEnumerated, Value); }
  bool IsInlineConst() const { return HasFlag(TElementFlags::efIsInlineConst); }
  void SetIsInlineConst(bool Value) { SetFlag(TElementFlags::efIsInlineConst, Value); }
  bool IsResourceString() const { return HasFlag(TElementFlags::efIsResourceString); }
  void SetIsResourceString(bool Value) { SetFlag(TElementFlags::efIsResourceString, Value); }
  bool NestedConstant() const { return HasFlag(TElementFlags::efNestedConstant); }
  void SetNestedConstant(bool Value) { SetFlag(TElementFlags::efNestedConstant, Value); }
  bool TypedConstant() const { return HasFlag(TElementFlags::efTypedConstant); }
  void SetTypedConstant(bool Value) { SetFlag(TElementFlags::efTypedConstant, Value); }

  // A constant that is no typed constant is only read (a var argument
  // counts as a value argument, a write as a read); then the variable
  // steps.
  void AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context) override;
  // Joins the owner's members as every element does; a value of an
  // enumerated type is then numbered by its position in the full 32 bits.
  void SetOwner(TAbsTypedElement* Value) override;
  // An enumerated value is also used in the interface when its type is
  // used outside its unit or in its interface.
  bool GetUsedInInterface() const override;
  void Clear() override;
  // Source must be a constant (EInvalidCast otherwise).
  void Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler, TLoc Loc,
             TElementContext* Context) override;

 private:
  std::uint32_t FEnumOrdinal = 0;
  std::int32_t FValueKey = -1;
};

}  // namespace korvane
