#pragma once
// The roots of the element tree: every declaration the engine knows (read
// from a source file or registered as a predefined declaration) is one
// element. TAbsElement is what every element has: a name, a declaration
// location, directives and flags. TAbsBaseElement is what every element but
// modules and form objects has: an owner, a declared type, a subprogram
// owner, a reference list, generic parameters and arguments, a scope and a
// visibility.
//
// Elements come from per-class object pools, which own them: the pools
// create blank elements with the default constructors and hand them out;
// identifier lists, member lists and other elements only point at them.
//
// The classes built on these (types, variables, fields, properties,
// parameters, constants, subprograms, modules, form objects, labels) name
// themselves through ElementClass, so exact-class and family tests need no
// run-time type information, and answer the few subprogram and field
// questions of the base through the virtual functions marked below.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/SrcLoc.h"
#include "engine/symbols/ElementFlags.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/SrcLoc.h"

namespace korvane {

class TStringList;
class TAbsBaseElement;
class TAbsTypedElement;
class TPascalType;
struct TIdentifierLists;
struct TRecordingFacts;
// The type kinds (TypeKinds.h).
enum class TPascalKindOfType : std::uint8_t;

// The element classes. Each class answers its own value from ElementClass.
enum class TElementClass : std::uint8_t {
  ecAbsElement = 0,
  ecAbsBaseElement,
  ecAbsTypedElement,
  ecPascalType,
  ecAbsPascalVariable,
  ecPascalVariable,
  ecPascalFieldInstance,
  ecPascalPropertyInstance,
  ecPascalField,
  ecPascalProperty,
  ecPascalParameter,
  ecPascalConstant,
  ecAbsSubprog,
  ecModuleBlock,
  ecPascalProcedure,
  ecPascalStrucProcedure,
  ecPascalFunction,
  ecPascalStrucFunction,
  ecPascalOperator,
  ecPascalConstructor,
  ecPascalDestructor,
  ecModule,
  ecDfmObject,
  ecJumpLabel,
};

inline constexpr int ElementClassCount = 24;

// The class C derives from (ecAbsElement for the root itself).
TElementClass ElementClassParent(TElementClass C);
// C is Base or one of its descendants.
bool ElementClassInherits(TElementClass C, TElementClass Base);
// "TAbsElement", "TPascalType" ...
const char* ElementClassName(TElementClass C);

// A class conversion that does not hold (cloning from an element of an
// unrelated class).
class EInvalidCast : public EKorvaneError {
 public:
  EInvalidCast() : EKorvaneError("Invalid class typecast") {}
};

// What elements ask of the parse in progress; the parser context provides
// it. Nil means that an element is handled outside a parse.
class TElementContext : public TRefListContext {
 public:
  // The scope given to new declarations.
  virtual TElementFlags CurrScope() const = 0;
  // Where the parse in progress stands, for the recording of a reference
  // (RefRecording.h): fills the facts and answers true. A context that
  // parses nothing answers false and leaves them as they are; the
  // reference then records the kinds as given.
  virtual bool RecordingFacts(TRecordingFacts&) const { return false; }

 protected:
  ~TElementContext() = default;
};

// The registration of declarations, through which a type that is cloned
// makes new elements for its members.
class TElementObjectHandler {
 public:
  // A new element of exactly class C named Name, declared at Loc with the
  // scope StrucScope. Raises for a class it does not make.
  virtual TAbsBaseElement* AddAnObject(TElementClass C, std::string_view Name, TLoc Loc,
                                       TElementFlags StrucScope, bool OwnerIsInterface) = 0;

 protected:
  ~TElementObjectHandler() = default;
};

class TAbsElement {
 public:
  // The blank element the pools hand out: no name, undefined location, so
  // it is not Declared.
  TAbsElement();
  // An element named AName (an empty name leaves it unnamed) declared at
  // ALocation.
  TAbsElement(std::string_view AName, TLoc ALocation);
  virtual ~TAbsElement();
  TAbsElement(const TAbsElement&) = delete;
  TAbsElement& operator=(const TAbsElement&) = delete;

  virtual TElementClass ElementClass() const { return TElementClass::ecAbsElement; }
  bool IsExactly(TElementClass C) const { return ElementClass() == C; }
  bool IsA(TElementClass C) const { return ElementClassInherits(ElementClass(), C); }

  // Names. An element keeps its name as the key of the lower-case text in
  // the run's case-insensitive string table plus a mask of the ASCII
  // capitals among the first 64 characters (UTF-16 code units); names
  // compare by key.

  // The display name: the declared spelling for the first 64 characters
  // (lower case beyond), and for an element with generic parameters the
  // parameter part: "<count>" while parsing, "<T,U>" once parsing has ended.
  std::string Name() const;
  // The same text without a copy where it is the spelling kept with the
  // element (no generic part); otherwise Scratch holds it.
  std::string_view NameIn(std::string& Scratch) const;
  // Stores AName's key and case mask; an empty text changes nothing.
  void SetName(std::string_view AName);
  std::int32_t NameKey() const { return FNameKey; }
  std::uint64_t UpperCasing() const { return FUpperCasing; }
  virtual std::string ExtendedName() const;
  virtual std::string QualifiedName() const;
  // The name equals CheckedName when case is ignored but not when case
  // counts (a use spelled with other capitals than the declaration).
  bool WarnIsBadNameCase(std::string_view CheckedName) const;
  // The file name shown for the declaration location, and its part after
  // the last "." (the unit name without its unit scope).
  std::string ModuleName() const;
  std::string ModuleNameWithoutUnitScope() const;

  std::int32_t Tag() const { return FTag; }
  void SetTag(std::int32_t Value) { FTag = Value; }

  // Flags and directives.
  const TElementFlagsSet& Flags() const { return FFlags; }
  void SetFlags(const TElementFlagsSet& Value) { FFlags = Value; }
  bool HasFlag(TElementFlags F) const { return FFlags.Contains(F); }
  void SetFlag(TElementFlags F, bool Value) {
    if (Value)
      FFlags.Include(F);
    else
      FFlags.Exclude(F);
  }
  // A group of flags of which at most one is set: the first member set, in
  // enumeration order, or efNone; the setter first removes every member.
  TElementFlags FlagGroup(TElementFlagGroup G) const { return GetFlagGroup(FFlags, G); }
  void SetFlagGroup(TElementFlagGroup G, TElementFlags Value) {
    korvane::SetFlagGroup(FFlags, G, Value);
  }
  const TDirectiveSet& Directives() const { return FDirectives; }
  void SetDirectives(const TDirectiveSet& Value) {
    FDirectives = Value;
    if (Value.Contains(TDirective::pdOverload)) NoteOverloadedName();
  }
  bool HasDirective(TDirective D) const { return FDirectives.Contains(D); }
  void IncludeDirective(TDirective D) {
    FDirectives.Include(D);
    if (D == TDirective::pdOverload) NoteOverloadedName();
  }
  void ExcludeDirective(TDirective D) { FDirectives.Exclude(D); }

  bool Declared() const { return HasFlag(TElementFlags::efDeclared); }
  void SetDeclared(bool Value) { SetFlag(TElementFlags::efDeclared, Value); }
  bool Intrinsic() const { return HasFlag(TElementFlags::efIntrinsic); }
  // True also makes the element PreDefined; false changes nothing.
  void SetIntrinsic(bool Value);
  bool PreDefined() const { return HasFlag(TElementFlags::efPredefined); }
  void SetPreDefined(bool Value) { SetFlag(TElementFlags::efPredefined, Value); }
  bool MustKeep() const { return HasFlag(TElementFlags::efMustKeep); }
  void SetMustKeep(bool Value) { SetFlag(TElementFlags::efMustKeep, Value); }
  bool AbsoluteSource() const { return HasFlag(TElementFlags::efAbsoluteSource); }
  void SetAbsoluteSource(bool Value) { SetFlag(TElementFlags::efAbsoluteSource, Value); }
  bool ClassInstantiated() const { return HasFlag(TElementFlags::efClassInstantiated); }
  void SetClassInstantiated(bool Value) { SetFlag(TElementFlags::efClassInstantiated, Value); }
  bool ExceptionVar() const { return HasFlag(TElementFlags::efExceptionVar); }
  void SetExceptionVar(bool Value) { SetFlag(TElementFlags::efExceptionVar, Value); }
  bool HasUnprotectedCode() const { return HasFlag(TElementFlags::efHasUnprotectedCode); }
  void SetHasUnprotectedCode(bool Value) { SetFlag(TElementFlags::efHasUnprotectedCode, Value); }
  bool PossiblyUsed() const { return HasFlag(TElementFlags::efPossiblyUsed); }
  void SetPossiblyUsed(bool Value) { SetFlag(TElementFlags::efPossiblyUsed, Value); }
  bool HasAttribute() const { return HasFlag(TElementFlags::efHasAttribute); }
  void SetHasAttribute(bool Value) { SetFlag(TElementFlags::efHasAttribute, Value); }
  // General-purpose marks for an algorithm's own bookkeeping.
  bool Flag1() const { return HasFlag(TElementFlags::efFlag1); }
  void SetFlag1(bool Value) { SetFlag(TElementFlags::efFlag1, Value); }
  bool Flag2() const { return HasFlag(TElementFlags::efFlag2); }
  void SetFlag2(bool Value) { SetFlag(TElementFlags::efFlag2, Value); }
  bool Flag3() const { return HasFlag(TElementFlags::efFlag3); }
  void SetFlag3(bool Value) { SetFlag(TElementFlags::efFlag3, Value); }
  bool Flag4() const { return HasFlag(TElementFlags::efFlag4); }
  void SetFlag4(bool Value) { SetFlag(TElementFlags::efFlag4, Value); }
  bool Flag5() const { return HasFlag(TElementFlags::efFlag5); }
  void SetFlag5(bool Value) { SetFlag(TElementFlags::efFlag5, Value); }
  bool Flag6() const { return HasFlag(TElementFlags::efFlag6); }
  void SetFlag6(bool Value) { SetFlag(TElementFlags::efFlag6, Value); }
  bool Flag7() const { return HasFlag(TElementFlags::efFlag7); }
  void SetFlag7(bool Value) { SetFlag(TElementFlags::efFlag7, Value); }
  bool Flag8() const { return HasFlag(TElementFlags::efFlag8); }
  void SetFlag8(bool Value) { SetFlag(TElementFlags::efFlag8, Value); }
  bool Flag9() const { return HasFlag(TElementFlags::efFlag9); }
  void SetFlag9(bool Value) { SetFlag(TElementFlags::efFlag9, Value); }

  // Locations.

  TLoc DeclarationBeginsLoc() const { return FDeclarationBeginsLoc; }
  // Stores the location, sets the end line to its line, and makes the
  // element Declared unless the module is the System unit (1) or none (-1).
  void SetDeclarationBeginsLoc(TLoc Value);
  TExpandedLine DeclarationBeginsLine() const { return FDeclarationBeginsLoc.Line; }
  TExpandedLine DeclarationEndsLine() const { return FDeclarationEndsLine; }
  void SetDeclarationEndsLine(TExpandedLine Value) { FDeclarationEndsLine = Value; }
  // The begin module with the end line.
  TLoc DeclarationEndsLoc() const { return TLoc{FDeclarationBeginsLoc.Module, FDeclarationEndsLine}; }
  TLoc ScopeBegins() const { return FDeclarationBeginsLoc; }
  // The begin module when Declared; else 1 when PreDefined; else -1.
  virtual TModIndex ModuleIndex() const;
  virtual TLoc SourceStart() const;
  virtual TLoc SourceStop() const;
  // Declared, and the begin location is Loc.
  bool IsDeclaredAtLocation(TLoc Loc) const;
  virtual bool IsAtLocation(TLoc Loc) const;
  // Loc in the begin module, between the begin line and the end line.
  virtual bool LocWithin(TLoc Loc) const;

  // The subprogram kind by exact class (ikFunc, ikProc, ikConstructor,
  // ikDestructor, ikOperator); ikUnknown for every other class.
  virtual TPascalIdKind PascalIdKind() const;

  // Kind and property queries, answered for any element so that a caller
  // holding a plain element needs no class test of its own. "Exactly" means
  // that class itself, not a descendant. A query that needs a typed element
  // (a type kind) answers false for any other element; a query about a
  // missing type or owner answers false.

  // Exact classes.
  bool IsExactlyConstant() const { return IsExactly(TElementClass::ecPascalConstant); }
  bool IsExactlyConstructor() const { return IsExactly(TElementClass::ecPascalConstructor); }
  bool IsExactlyDestructor() const { return IsExactly(TElementClass::ecPascalDestructor); }
  bool IsExactlyField() const { return IsExactly(TElementClass::ecPascalField); }
  bool IsExactlyFieldInstance() const { return IsExactly(TElementClass::ecPascalFieldInstance); }
  bool IsExactlyFunction() const { return IsExactly(TElementClass::ecPascalFunction); }
  bool IsExactlyLabel() const { return IsExactly(TElementClass::ecJumpLabel); }
  bool IsExactlyOperator() const { return IsExactly(TElementClass::ecPascalOperator); }
  bool IsExactlyParameter() const { return IsExactly(TElementClass::ecPascalParameter); }
  bool IsExactlyProcedure() const { return IsExactly(TElementClass::ecPascalProcedure); }
  bool IsExactlyProperty() const { return IsExactly(TElementClass::ecPascalProperty); }
  bool IsExactlyPropertyInstance() const {
    return IsExactly(TElementClass::ecPascalPropertyInstance);
  }
  bool IsExactlyStrucFunction() const { return IsExactly(TElementClass::ecPascalStrucFunction); }
  bool IsExactlyStrucProcedure() const {
    return IsExactly(TElementClass::ecPascalStrucProcedure);
  }
  bool IsExactlyType() const { return IsExactly(TElementClass::ecPascalType); }
  bool IsExactlyVariable() const { return IsExactly(TElementClass::ecPascalVariable); }
  bool IsModuleBlock() const { return IsExactly(TElementClass::ecModuleBlock); }

  // Class families.
  bool IsAbsBaseElement() const { return IsA(TElementClass::ecAbsBaseElement); }
  bool IsTyped() const { return IsA(TElementClass::ecAbsTypedElement); }
  // Variables, fields, properties, parameters, constants and instances.
  bool IsAnyVariableKind() const { return IsA(TElementClass::ecAbsPascalVariable); }
  bool IsSubprog() const { return IsA(TElementClass::ecAbsSubprog); }
  // A type that helps another (a class or record helper).
  bool IsHelper() const;
  // Exactly a function, a method function or an operator.
  bool IsAnyFunction() const;
  // Exactly a method procedure or function, a constructor, a destructor
  // or an operator.
  bool IsMethod() const;
  // Exactly a field, field instance, property or property instance, or a
  // method.
  bool IsMember() const;
  // Exactly a field, field instance, method or property (property
  // instances excluded).
  bool IsStrucMember() const;

  // Type kinds.
  // The PasTypeKind of a typed element; ktUnknown for any other element.
  TPascalKindOfType TypeKind() const;
  bool IsArray() const;
  bool IsClass() const;
  // The same test as IsClass.
  bool IsObject() const { return IsClass(); }
  // An object type of the old object model (ktObject).
  bool IsOldObject() const;
  bool IsClassOrObject() const;
  bool IsClassRef() const;
  bool IsDIntf() const;
  bool IsInterface() const;
  bool IsRecord() const;
  // AnsiString, ShortString, UnicodeString or WideString.
  bool IsString() const;
  // A class, class reference, record, object, interface or dispinterface.
  bool IsStructure() const;
  // Exactly a type of the kind(s) named.
  bool IsClassType() const;
  bool IsClassOrObjectType() const;
  bool IsEnumType() const;
  bool IsIntfOrDIntfType() const;
  // A variable-like element of the kind(s) named.
  bool IsClassObjectVar() const;
  bool IsClassRefVar() const;
  // PAnsiChar, PWideChar or Pointer.
  bool IsPointerVar() const;
  bool IsProceduralTypeVariable() const;
  // Exactly a variable of an enumerated / integer kind.
  bool IsEnumVariable() const;
  bool IsIntegerVariable() const;
  // A typed constant of an integer kind.
  bool IsIntegerTypedConst() const;

  // Directives of the declaration.
  // Declared absolute another variable.
  bool IsAbsoluteTarget() const { return HasDirective(TDirective::pdAbsolute); }
  bool IsAbstractMethod() const { return HasDirective(TDirective::pdAbstractMethod); }
  // The body contains an asm block / is an asm block.
  bool IsAsmCode() const { return HasDirective(TDirective::pdAsmCode); }
  bool IsAsmMacro() const { return HasDirective(TDirective::pdAsmMacro); }
  bool IsAssembler() const { return HasDirective(TDirective::pdAssembler); }
  bool IsAutomated() const { return HasDirective(TDirective::pdAutomated); }
  bool IsExternal() const { return HasDirective(TDirective::pdExternal); }
  bool IsMessage() const { return HasDirective(TDirective::pdMessage); }
  bool IsOverloaded() const { return HasDirective(TDirective::pdOverload); }
  bool IsReintroduced() const { return HasDirective(TDirective::pdReintroduce); }
  // virtual or dynamic.
  bool IsVirtual() const;
  // override; for the compiler setting BP7, which has no override, virtual.
  bool IsOverriding() const;

  // Flags.
  bool IsAbsoluteSource() const { return HasFlag(TElementFlags::efAbsoluteSource); }
  // The source or the target of an absolute clause.
  bool IsAbsolute() const { return IsAbsoluteSource() || IsAbsoluteTarget(); }
  bool IsAbstractClass() const { return HasFlag(TElementFlags::efAbstractClass); }
  bool IsClassMethod() const { return HasFlag(TElementFlags::efClassMethod); }
  bool IsClassProp() const { return HasFlag(TElementFlags::efClassProperty); }
  bool IsClassVar() const { return HasFlag(TElementFlags::efClassVar); }
  // A value of an enumerated type.
  bool IsEnumConst() const { return HasFlag(TElementFlags::efIsEnumerated); }
  bool IsImplemented() const { return HasFlag(TElementFlags::efImplemented); }
  // Declared in the interface part of a unit.
  bool IsInterfaced() const { return HasFlag(TElementFlags::efInterfaced_Scope); }
  // Declared inside a subprogram.
  bool IsLocal() const { return HasFlag(TElementFlags::efLocal_Scope); }
  bool IsNestedConstant() const { return HasFlag(TElementFlags::efNestedConstant); }
  bool IsNestedType() const { return HasFlag(TElementFlags::efNestedType); }
  bool IsProtectedMember() const { return HasFlag(TElementFlags::efProtected_Member); }
  // A base element whose visibility is private (not strict private).
  bool IsPrivateMember() const;
  // Public, published or public-or-published.
  bool IsPublicOrPublishedMember() const;
  bool IsTypedConst() const { return HasFlag(TElementFlags::efTypedConstant); }
  // Declared in a parsed file or predefined.
  bool HasSource() const;
  // The Result variable of a function, once it has a location.
  bool IsResultVar() const;
  // Exactly a property that implements an interface property.
  bool IsMappedToInterfaceProp() const;
  // Exactly a form object with a shortcut.
  bool HasShortcut() const;
  // A base element whose generic-argument / generic-parameter list exists
  // (even when empty).
  bool HasGenericArgs() const;
  bool HasGenericParams() const;
  // The visibility of a base element; efNone for any other element.
  TElementFlags GetTheClassScope() const;

  // Composite tests.
  // A class method, class variable, class property, operator, nested
  // constant or class type: what a type files among its class members.
  bool IsClassMember() const;
  // A record type managed as a whole, or a variable or field of one.
  bool IsManagedRecord() const;
  // Of a managed type: a long string (unless a Result variable), a dynamic
  // array, an interface, or a managed record.
  bool IsManaged() const;
  // A record type with an Initialize operator (custom managed records,
  // Delphi 10.4 and later), or a variable or field of one.
  bool IsInitCustomManagedRecord() const;
  // An overriding method some same-named method of whose type's ancestors
  // is marked overload.
  bool IsOverriddenOverloaded(const TIdentifierLists& AllIds) const;
  // The element's identity as a 32-bit number, for debug output.
  std::uint32_t Address() const;

  // Questions about base elements, answered false for any other element.
  // A base element whose reference list exists and is not empty.
  bool AnyRefs() const;
  // A base element some reference of which has the kind K.
  bool AnyRefWith(TKindType K) const;
  bool HasOwner() const;
  bool HasSubprogOwner() const;
  // Both are base elements with the same Owner.
  bool SameOwner(const TAbsElement* Obj) const;

  // Lifecycle.

  // Back to the state of a blank element, for reuse.
  virtual void Clear();
  // Makes this element a copy of Source declared at Loc: always Declared,
  // never PreDefined. ObjHandler makes the members of a cloned type;
  // Context is the parse in progress or nil.
  virtual void Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler, TLoc Loc,
                     TElementContext* Context);
  // Appends a readable dump of the element to SL, each line indented by
  // Indent spaces.
  virtual void DebugDisplay(TStringList& SL, int Indent) const;

 protected:
  // Adds the parts of the name that the element's state decides (the
  // generic part); the base adds nothing.
  virtual void DecorateName(std::string& Text) const;
  // DecorateName adds something.
  virtual bool DecoratesName() const { return false; }

 private:
  // Tells the run that the element's name key goes with the directive
  // overload, and that a link of the chains has changed.
  void NoteOverloadedName() const;
  void NoteNameKeyChange() const;

  TLoc FDeclarationBeginsLoc = UndefinedLoc;
  TExpandedLine FDeclarationEndsLine = 0;
  TDirectiveSet FDirectives{};
  TElementFlagsSet FFlags{};
  std::int32_t FNameKey = 0;
  // The display name of FNameKey and FUpperCasing, rebuilt whenever they
  // change, so reading a name never writes to the element.
  std::string FCachedName;
  std::int32_t FTag = 0;
  std::uint64_t FUpperCasing = 0;
};

class TAbsBaseElement : public TAbsElement {
 public:
  TAbsBaseElement();
  // An element with a scope (efSystem_Scope ... efLocal_Scope).
  TAbsBaseElement(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope);
  ~TAbsBaseElement() override;

  TElementClass ElementClass() const override { return TElementClass::ecAbsBaseElement; }

  // Generics.

  // For an element made by instantiating a generic: the generic declaration
  // it was cloned from.
  TAbsBaseElement* BaseGenericType() const { return FBaseGenericType; }
  void SetBaseGenericType(TAbsBaseElement* Value) { FBaseGenericType = Value; }
  // The actual type arguments of a generic instance / the formal type
  // parameters of a generic declaration, in order; nil until the first
  // entry (or a copy) arrives.
  const std::vector<TPascalType*>* GenericArgs() const { return FGenericArgs.get(); }
  const std::vector<TPascalType*>* GenericParams() const { return FGenericParams.get(); }
  bool HasGenericArgs() const { return FGenericArgs != nullptr; }
  bool HasGenericParams() const { return FGenericParams != nullptr; }
  void AddGenericArg(TPascalType* Typ);
  void AddGenericParam(TPascalType* Typ);
  // Replaces the last generic parameter by Typ (nothing for an empty list).
  void ReplaceGenericParam(TPascalType* Typ);
  // Drops the list (an instance gives up the parameters of its template).
  void ClearGenericArgs() { FGenericArgs.reset(); }
  void ClearGenericParams() { FGenericParams.reset(); }
  std::uint8_t NumGenericParams() const { return FNumGenericParams; }
  // A new count renames the element to its base name plus "<count>" and
  // files it again under that name in its owner type.
  void SetNumGenericParams(std::uint8_t Value);
  std::int32_t NumGenericArgs() const {
    return FGenericArgs ? static_cast<std::int32_t>(FGenericArgs->size()) : 0;
  }
  // "<T,U>" from the parameter names ("?" for a nil entry); empty without
  // parameters.
  std::string GetGenericTypeFullName() const;
  // The template's name before its first "<", then "<", the names of Types
  // ("?" for nil) separated by ",", and ">".
  static std::string GetGenericInstanceFullName(const TAbsBaseElement* GenericTemplate,
                                                std::span<const TAbsElement* const> Types);
  static std::string GetGenericInstanceFullName(const TAbsBaseElement* GenericTemplate,
                                                std::span<TPascalType* const> Types);

  // Owner and type.

  // The structured type of a member; the ancestor of a class or interface
  // type; the structured variable of a field or property instance.
  TAbsTypedElement* Owner() const { return FOwner; }
  // Files the element among the members of a structured owner type.
  virtual void SetOwner(TAbsTypedElement* Value);
  // The declared type; for a type, the type it aliases or is based on.
  TPascalType* PasType() const { return FPasType; }
  void SetPasType(TPascalType* Value);
  // The subprogram in which a local element, a parameter or a nested
  // subprogram is declared (a subprogram element).
  TAbsBaseElement* SubProgOwner() const { return FSubProgOwner; }
  void SetSubProgOwner(TAbsBaseElement* Value) { FSubProgOwner = Value; }
  // The outermost subprogram of the SubProgOwner chain; nil without one.
  TAbsBaseElement* GetTopSubProgOwner() const;
  // The type at the end of the element's alias chain; nil for the base.
  virtual TPascalType* BottomType() const;
  // The type whose members a following "." reaches; PasType for the base.
  virtual TPascalType* SteeringType() const;
  // Some element of the Owner chain is exactly a parameter.
  bool OwnerIsParameter() const;

  // Scope and visibility.

  TElementFlags Scope() const { return FlagGroup(TElementFlagGroup::fgScope); }
  void SetScope(TElementFlags Value) { SetFlagGroup(TElementFlagGroup::fgScope, Value); }
  std::string ScopeStr() const { return ScopeToStr(Scope()); }
  TElementFlags ClassScope() const { return FlagGroup(TElementFlagGroup::fgClassScope); }
  void SetClassScope(TElementFlags Value) { SetFlagGroup(TElementFlagGroup::fgClassScope, Value); }
  std::string ClassScopeStr() const { return ClassScopeToStr(ClassScope()); }
  // For a local element the end of its subprogram's code; otherwise line
  // 999999 of the declaration module.
  TLoc ScopeEnds() const;
  bool FormRef() const { return HasFlag(TElementFlags::efFormRef); }
  void SetFormRef(bool Value) { SetFlag(TElementFlags::efFormRef, Value); }
  bool HasDotMember() const { return HasFlag(TElementFlags::efHasDotMember); }
  void SetHasDotMember(bool Value) { SetFlag(TElementFlags::efHasDotMember, Value); }
  // Whether this member of a structured type may be used from Caller (a
  // subprogram element): records, objects and interfaces show everything;
  // public members are seen from everywhere; protected and private ones
  // from the type's (or its helpers', or for protected its descendants')
  // methods and from the same module; strict ones only from such methods.
  bool IsAccessibleMember(const TAbsBaseElement* Caller) const;

  // References.

  // The reference list, created on first use (initial size 8, path 0).
  TRefList* Refs();
  // The reference list, or nil when none was created.
  TRefList* RefList() const { return FRefs.get(); }
  void ClearRefs();
  std::int32_t NumRefs() const;
  std::int32_t NumReads() const;
  bool IsRead() const { return NumReads() > 0; }
  // The first read, or UndefinedRef.
  TRef FirstRead() const;
  // The last reference; asked only when NumRefs > 0 (UndefinedRef otherwise).
  TRef LastRef() const;
  // Replaces the last reference by R when there is one and R has a module.
  void SetLastRef(const TRef& R);
  // The location of the last read, or the undefined location.
  TLoc LastReadLoc() const;
  void DeleteLastRead();
  std::int32_t FindRefIndexAtLoc(TLoc Loc) const;
  bool HasRefAtLoc(TLoc Loc) const;
  // Scanning down from CurrIndex - 1: the first write (-1 when none).
  std::int32_t GetPrevSet(std::int32_t CurrIndex) const;
  // Scanning down from CurrIndex - 1: the first "is" test.
  bool HasEarlierIsTest(std::int32_t CurrIndex, std::int32_t& FoundIndex) const;
  // A write lies between the bounds (both included).
  bool IsSetBetween(TLoc StartLoc, TLoc StopLoc) const;
  bool IsSetBetweenNotIncluding(TLoc StartLoc, TLoc StopLoc) const;
  // Records a use of the element at Loc with the kinds of that use. This
  // base records nothing for an element that is not Declared and appends
  // the normalised kinds otherwise; the element classes refine it.
  virtual void AddRef(TLoc Loc, TKindSet Kind, TElementContext* Context);
  // A read through a class reference.
  virtual bool AnyRefThruClassRef() const;

  // Usage.

  // Referenced, PossiblyUsed or MustKeep.
  virtual bool Used() const;
  // Some reference lies in another module than ModuleIndex, or the element
  // is ReachedByTypeInfo.
  virtual bool UsedOutsideUnit() const;
  // A published member, or a member that carries an attribute: run-time
  // type information finds it by name (test frameworks, streaming,
  // serialisation), from any unit. A member of the default section of a
  // class that descends from TPersistent is published.
  bool ReachedByTypeInfo() const;
  // Some reference lies in the interface part of the element's own unit.
  virtual bool GetUsedInInterface() const;
  // LocalObj repeats this element's name in a more deeply nested
  // subprogram of the same outermost subprogram, on a later line; for a
  // constant or type nested in a type, in a routine that sees the type's
  // names (a method of the type, of a descendant or of a nested type).
  bool IsShadowedByLocal(const TAbsBaseElement* LocalObj) const;
  // LocalObj, a local of a method, repeats the name of this member of the
  // method's type.
  bool IsShadowedMemberByLocal(const TAbsBaseElement* LocalObj) const;

  // Check predicates, named after the checks they decide: true for a
  // finding. They read the element, its references and the run's
  // identifier lists and change nothing.

  // REDU1: the element is never used.
  bool REDU1_NotUsed() const;
  // REDU2 (IsREDU3 false) / REDU3 (true): a local element of a subprogram
  // with nested subprograms whose uses all lie in one nested subprogram /
  // in several of them, so it could be declared lower.
  bool REDU2_REDU3_LocalLowerScope(bool IsREDU3) const;
  // CONV19: a local declaration hides one of an enclosing subprogram.
  bool CONV19_Shadows() const;
  // CONV20: a local of a method hides a member of the method's type (a
  // parameter of an interface or dispinterface method hides nothing).
  bool CONV20_ShadowsMember() const;
  // CONV21: a member of a structure named like the structure it belongs to.
  bool CONV21_MemberNameCollision() const;
  // CONV30: a private member that only its own type uses (in its unit),
  // itself or, for a field or a property, through an instance. Never for
  // a compiler without strict visibility (Delphi 7 and before), nor for
  // CONV31.
  bool CONV30_PrivateToStrictPrivate() const;
  // CONV31: a protected member used only by its type and descendants.
  bool CONV31_ProtectedToStrictProtected() const;
  // WARN1: an interface-part declaration that nothing outside the
  // implementation part needs.
  bool WARN1_IsExposed() const;

  // Answered by subprogram elements; every other element has no code and
  // no parameters.
  virtual TLoc CodeEndsLoc() const { return UndefinedLoc; }
  virtual std::int32_t NumParameters() const { return 0; }
  virtual std::int32_t NumRequiredParameters() const { return 0; }
  // Stored by constants (the ordinal of a value of an enumerated type);
  // ignored by every other element.
  virtual void SetEnumOrdinal(std::uint16_t Value);

  // Lifecycle.
  void Clear() override;
  // Source must be a base element (EInvalidCast otherwise).
  void Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler, TLoc Loc,
             TElementContext* Context) override;
  std::string QualifiedName() const override;
  bool IsAtLocation(TLoc Loc) const override;

 protected:
  void DecorateName(std::string& Text) const override;
  bool DecoratesName() const override { return FGenericParams != nullptr; }
  // Stores the owner without filing the element anywhere.
  void StoreOwner(TAbsTypedElement* Value);
  void StorePasType(TPascalType* Value);

 private:
  TAbsBaseElement* FBaseGenericType = nullptr;
  std::unique_ptr<std::vector<TPascalType*>> FGenericArgs;
  std::unique_ptr<std::vector<TPascalType*>> FGenericParams;
  std::uint8_t FNumGenericParams = 0;
  TAbsTypedElement* FOwner = nullptr;
  TPascalType* FPasType = nullptr;
  std::unique_ptr<TRefList> FRefs;
  TAbsBaseElement* FSubProgOwner = nullptr;
};

// Sub (a subprogram element) accepts N arguments: between its required and
// its total parameter count (exactly its count when no parameter has a
// default value).
bool ArgCountFitsSubprog(const TAbsBaseElement* Sub, std::int32_t N);

// Walks of element chains (owners, ancestors, aliases, subprogram owners)
// on erroneous source can meet a cycle, such as a class that is its own
// ancestor. A guard fed with each element of a walk says when the walk
// comes back to an element it has passed, so that the walk can stop; on an
// acyclic chain it never does. It keeps no list (Brent's cycle detection):
// on a cycle a few elements may be visited twice before it answers.
class TChainGuard {
 public:
  // True when P closes a cycle of the walk.
  bool Revisits(const void* P) {
    if (P == FMark) return true;
    if (++FSteps == FPower) {
      FMark = P;
      FPower *= 2;
      FSteps = 0;
    }
    return false;
  }

 private:
  const void* FMark = nullptr;
  std::uint32_t FPower = 1;
  std::uint32_t FSteps = 0;
};

}  // namespace korvane
