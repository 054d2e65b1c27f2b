#pragma once
// Typed elements and types. TAbsTypedElement is the base of every element
// that has a type of its own (types, variables, fields, properties,
// parameters, constants). TPascalType is one type declaration: a type read
// from the source, a predefined type, an anonymous type the parser invents
// or an instance of a generic type. A structured type keeps its members in
// two member lists, the ordinary members and the class members; member
// lookup goes through them, the ancestors, the helpers and the visibility
// rules.
//
// Two type views: the steering type is the type whose members a following
// "." reaches; the bottom type is the type at the end of the alias chain,
// used for sizes and kind questions.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/QuorList.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/MemberList.h"
#include "engine/symbols/TypeKinds.h"

namespace korvane {

class TBaseExpression;
struct TIdentifierLists;

class TAbsTypedElement : public TAbsBaseElement {
 public:
  TAbsTypedElement() = default;
  TAbsTypedElement(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
      : TAbsBaseElement(AName, ADeclarationBegins, AScope) {}

  TElementClass ElementClass() const override { return TElementClass::ecAbsTypedElement; }

  // The type that indexing or dereferencing the element leads to, and its
  // kind.
  TPascalType* BaseType() const { return FBaseType; }
  void SetBaseType(TPascalType* Value) { FBaseType = Value; }
  TPascalKindOfType BaseTypeKind() const { return FBaseTypeKind; }
  void SetBaseTypeKind(TPascalKindOfType Value) { FBaseTypeKind = Value; }
  // The expressions recorded for the element, and per array dimension the
  // expressions of the low and high bound (nil entries where there is
  // none). The expression objects belong to the expression manager.
  std::vector<TBaseExpression*>& Expressions() { return FExpressions; }
  const std::vector<TBaseExpression*>& Expressions() const { return FExpressions; }
  std::int32_t NumExpressions() const { return static_cast<std::int32_t>(FExpressions.size()); }
  std::vector<TBaseExpression*>& LowArray() { return FLowArray; }
  const std::vector<TBaseExpression*>& LowArray() const { return FLowArray; }
  std::vector<TBaseExpression*>& HighArray() { return FHighArray; }
  const std::vector<TBaseExpression*>& HighArray() const { return FHighArray; }
  // The structured type inside which the element is declared; a new outer
  // type files the element among its members.
  TPascalType* NestedOuter() const { return FNestedOuter; }
  void SetNestedOuter(TPascalType* Value);
  TPascalKindOfType PasTypeKind() const { return FPasTypeKind; }
  virtual void SetPasTypeKind(TPascalKindOfType Value) { FPasTypeKind = Value; }
  // For a procedural type or a variable of one: the subprogram element that
  // describes the signature.
  TAbsBaseElement* ProcTypeSub() const { return FProcTypeSub; }
  void SetProcTypeSub(TAbsBaseElement* Value) { FProcTypeSub = Value; }

  // BaseType, set to PasType first when it is nil.
  TPascalType* DereferencedType();
  // The size of the bottom type; 0 without one or when it is unknown.
  std::int32_t GetSizeInBytes() const;
  // Some ancestor (the Owner chain, the element itself excluded) has the
  // name key.
  bool IsDescendantByName(std::int32_t NameKey) const;
  // The element's own key is NameKey, or IsDescendantByName.
  bool IsClassOrDescendantByName(std::int32_t NameKey) const;
  // Some variable or field of AllIds has this type, has references, and
  // one of them frees its object.
  bool AnyObjectFreed(const TIdentifierLists& AllIds) const;

  // The branch of a record's variant part that declares a field (0 for the
  // fixed part); answered by fields, 0 for every other element.
  virtual std::int16_t CaseBranchIndex() const { return 0; }

  TPascalType* BottomType() const override;
  TPascalType* SteeringType() const override;
  void Clear() override;
  // Source must be a typed element (EInvalidCast otherwise).
  void Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler, TLoc Loc,
             TElementContext* Context) override;

 private:
  TPascalType* FBaseType = nullptr;
  TPascalKindOfType FBaseTypeKind = TPascalKindOfType::ktUnknown;
  std::vector<TBaseExpression*> FExpressions;
  std::vector<TBaseExpression*> FLowArray;
  std::vector<TBaseExpression*> FHighArray;
  TPascalType* FNestedOuter = nullptr;
  TPascalKindOfType FPasTypeKind = TPascalKindOfType::ktUnknown;
  TAbsBaseElement* FProcTypeSub = nullptr;
};

class TPascalType : public TAbsTypedElement {
 public:
  TPascalType();
  TPascalType(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope);
  ~TPascalType() override;

  TElementClass ElementClass() const override { return TElementClass::ecPascalType; }

  // Class methods, class variables, class properties, operators, nested
  // constants and nested class types.
  TMembers& ClassMembers() { return FClassMembers; }
  const TMembers& ClassMembers() const { return FClassMembers; }
  // Every other member: fields, methods, properties, constructors,
  // destructors, nested types that are not classes; the values of an
  // enumerated type.
  TMembers& Members() { return FMembers; }
  const TMembers& Members() const { return FMembers; }
  // The property declared default (a property element).
  TAbsTypedElement* DefaultProperty() const { return FDefaultProperty; }
  void SetDefaultProperty(TAbsTypedElement* Value) { FDefaultProperty = Value; }
  // The event properties of the type (property elements).
  std::vector<TAbsTypedElement*>& EventProperties() { return FEventProperties; }
  const std::vector<TAbsTypedElement*>& EventProperties() const { return FEventProperties; }
  // For a class or record helper: the type it helps.
  TPascalType* Helps() const { return FHelps; }
  void SetHelps(TPascalType* Value) { FHelps = Value; }
  // The helpers that apply to this type: its own and its ancestors'.
  const TQuorList& HelpedBy() const { return FHelpedBy; }
  TPascalType* HelpedByItem(std::int32_t Index) const {
    return static_cast<TPascalType*>(FHelpedBy.GetListValue(Index));
  }
  // The interface types a class implements, in declaration order.
  const TQuorList& Interfaces() const { return FInterfaces; }
  TPascalType* InterfaceItem(std::int32_t Index) const {
    return static_cast<TPascalType*>(FInterfaces.GetListValue(Index));
  }

  bool AbstractClass() const { return HasFlag(TElementFlags::efAbstractClass); }
  void SetAbstractClass(bool Value) { SetFlag(TElementFlags::efAbstractClass, Value); }
  bool SealedClass() const { return HasFlag(TElementFlags::efSealedClass); }
  void SetSealedClass(bool Value) { SetFlag(TElementFlags::efSealedClass, Value); }
  bool BadClassScopeOrder() const { return HasFlag(TElementFlags::efBadClassScopeOrder); }
  void SetBadClassScopeOrder(bool Value) { SetFlag(TElementFlags::efBadClassScopeOrder, Value); }
  bool HasField() const { return HasFlag(TElementFlags::efHasField); }
  void SetHasField(bool Value) { SetFlag(TElementFlags::efHasField, Value); }
  bool HasGuid() const { return HasFlag(TElementFlags::efHasGuid); }
  void SetHasGuid(bool Value) { SetFlag(TElementFlags::efHasGuid, Value); }
  bool HasNestedConstants() const { return HasFlag(TElementFlags::efHasNestedConstants); }
  void SetHasNestedConstants(bool Value) { SetFlag(TElementFlags::efHasNestedConstants, Value); }
  bool HasNestedTypes() const { return HasFlag(TElementFlags::efHasNestedTypes); }
  void SetHasNestedTypes(bool Value) { SetFlag(TElementFlags::efHasNestedTypes, Value); }
  bool NestedType() const { return HasFlag(TElementFlags::efNestedType); }
  void SetNestedType(bool Value) { SetFlag(TElementFlags::efNestedType, Value); }

  bool IsHelper() const { return FHelps != nullptr; }
  bool HasInterface() const { return FInterfaces.Count() > 0; }
  std::int32_t NumInterfaces() const { return FInterfaces.Count(); }
  bool HasMembers() const { return !FMembers.Empty() || !FClassMembers.Empty(); }

  // Members.

  // The member of the name that code in CallingSub (a subprogram element,
  // or nil) reaches through this type: own members, then helpers (of this
  // type and its ancestors, preferring one declared in this type's module,
  // then in CallingSub's, then in the used units from the last one back),
  // ancestors, class members, and finally the helped type when this type is
  // a helper. Members that CallingSub may not see are dropped.
  TAbsBaseElement* GetTypeMember(std::int32_t NameKey, const TAbsBaseElement* CallingSub,
                                 std::span<const TModIndex> UsesList, bool AllowHelpers,
                                 std::int32_t ForceNumCallParams,
                                 bool SteerTypeIsTypecasted) const;
  // The method of the name and kind for an implementation header: members
  // first (unless ForceIsClassMethod), then class members.
  TAbsBaseElement* GetImplementedMethod(std::int32_t NameKey, TPascalIdKind Kind,
                                        bool ForceIsClassMethod) const;
  // The first constructor of the own members (in list order) that accepts
  // NumParams arguments; ancestors are not searched.
  TAbsBaseElement* GetConstructor(std::int32_t NumParams) const;
  // Appends every entry of Members (class members excluded) to L.
  void GetMembers(std::vector<TAbsBaseElement*>& L) const;
  // The size of a record: its fields of the fixed part and of the first
  // variant branch.
  std::int32_t GetTotalMembersSize() const;
  // The newest class member of the name is an operator.
  bool HasOperator(std::int32_t NameKey) const;
  // Some implemented interface has a member of the name.
  bool MemberExistsInInterface(std::int32_t NameKey) const;
  // Deletes the first own entry of the name from Members, or else from
  // ClassMembers (nothing when only an ancestor has it).
  void RemoveMember(std::int32_t NameKey);
  // Puts NewType in place of OldType in the types of the typed members and
  // the result types of the methods (a generic instance receiving its type
  // arguments).
  void ReplaceMemberType(TPascalType* OldType, TPascalType* NewType);
  // Both member lists become copies of Typ's (the elements are shared).
  void SetMembersFromTypeAlias(const TPascalType* Typ);
  // Files Obj in ClassMembers (class methods, variables and properties,
  // operators, nested constants, nested class types) or in Members.
  void AddMember(TAbsBaseElement* Obj);

  // Helpers and interfaces.

  // Registers the helper Obj with this type and, through the run's type
  // list, with every descendant class or object type.
  void AddHelpedBy(TPascalType* Obj);
  // Appends the helpers of this type and then of its ancestors that are
  // not this type and not yet in L.
  void GetHelpedBy(std::vector<TPascalType*>& L) const;
  void AddInterface(TPascalType* Intf);

  // Relations.

  // Method's Owner is this type or one of its helpers.
  bool IsMethodOfMe(const TAbsBaseElement* Method) const;
  // The same for this type or an ancestor.
  bool IsMethodOfMeOrAncestor(const TAbsBaseElement* Method) const;
  // The method belongs to this type (or a helper) or to a descendant.
  bool IsMethodOfMeOrDescendant(const TAbsBaseElement* Method) const;
  // One type aliases the other, or both alias the same type.
  bool IsTypeAlias(const TAbsTypedElement* RefType) const;

  // Framework classes, by the name of the type or of an ancestor.
  bool IsBevelClass() const;
  bool IsButtonClass() const;
  bool IsCheckBoxClass() const;
  bool IsClassWithFormRef() const;
  bool IsLabelClass() const;
  bool IsMenuItemClass() const;
  // TPersistent, compiled with type information ({$M+}), or a descendant,
  // whose default section is then published. A descendant whose chain ends
  // in an unresolved framework class is known by that class's name.
  bool IsPersistentClass() const;
  bool IsRadioButtonClass() const;
  bool IsStaticTextClass() const;

  // Marks a record with a managed field (efRecordWithManagedField) and a
  // record all of whose fields are managed (efManagedRecord).
  void CheckManagedFields();

  // Overrides.
  std::string QualifiedName() const override;
  TPascalType* SteeringType() const override;
  // The ancestor of a type is no member: the owner is only stored.
  void SetOwner(TAbsTypedElement* Value) override;
  // A class kind makes TObject the ancestor, an interface kind IInterface
  // (the roots themselves excepted).
  void SetPasTypeKind(TPascalKindOfType Value) override;
  // The ordinal bounds written as literals in the declaration: of the
  // values of a subrange type (8..15), of the elements of a set type (set
  // of 0..7, set of 'a'..'z'). False when the declaration gave none.
  bool LiteralRange(std::int64_t& Low, std::int64_t& High) const {
    Low = FLiteralLow;
    High = FLiteralHigh;
    return FHasLiteralRange;
  }
  void SetLiteralRange(std::int64_t Low, std::int64_t High) {
    FLiteralLow = Low;
    FLiteralHigh = High;
    FHasLiteralRange = true;
  }
  void Clear() override;
  // Source must be a type (EInvalidCast otherwise); its members are made
  // anew through ObjHandler and cloned.
  void Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler, TLoc Loc,
             TElementContext* Context) override;

 private:
  bool NamedOrDescendsFrom(std::initializer_list<std::string_view> Names) const;
  void CloneMemberList(const TMembers& From, bool SourceIsInterface, bool SourceIsGeneric,
                       TElementObjectHandler* ObjHandler);

  TMembers FClassMembers{true, this};
  TAbsTypedElement* FDefaultProperty = nullptr;
  std::vector<TAbsTypedElement*> FEventProperties;
  TPascalType* FHelps = nullptr;
  std::int64_t FLiteralLow = 0;
  std::int64_t FLiteralHigh = 0;
  bool FHasLiteralRange = false;
  TQuorList FHelpedBy{4};
  TQuorList FInterfaces{4};
  TMembers FMembers{false, this};
};

// The owner types whose members an element joins: classes, class
// references, dispinterfaces, interfaces (also undefined ones), objects and
// records. WithEnum adds enumerated types (whose values are members).
bool IsStructuredOwnerKind(TPascalKindOfType K, bool WithEnum);

}  // namespace korvane
