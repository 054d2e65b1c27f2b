#pragma once
// The object handler: how the parser turns a declaration into an element.
// Each operation takes a blank element of its class from the run's element
// pools, names it (after the current token unless a name is given),
// declares it at the location given with the context's current scope
// (parameters: local; members also get the member scope given), appends
// it to the run's identifier list of its class and makes it visible where
// it becomes visible:
// - registered: through the parser context (a local of the subprogram
//   being parsed, or a symbol of the module);
// - entered: directly into the symbol table;
// - interfaced: appended to the context's interfaced identifiers when the
//   scope is the interface part.
//
// It also makes the members of a type that is cloned (a generic instance),
// by class (AddAnObject). The code parser creates one per module; the form
// parser uses the unit's.
#include <cstdint>
#include <string_view>

#include "engine/core/SrcLoc.h"
#include "engine/symbols/Element.h"

namespace korvane {

class TJumpLabel;
class TList;
class TModule;
class TParserContext;
class TPascalConstant;
class TPascalConstructor;
class TPascalDestructor;
class TPascalField;
class TPascalFunction;
class TPascalOperator;
class TPascalParameter;
class TPascalProcedure;
class TPascalProperty;
class TPascalStrucFunction;
class TPascalStrucProcedure;
class TPascalType;
class TPascalVariable;
class TRefRegistrator;
class TSourceModule;
class TSymbolFinder;

// AddAnObject was asked for a class it does not make.
class EAddObjectError : public EKorvaneError {
 public:
  EAddObjectError() : EKorvaneError("ERROR in AddObject") {}
};

class TObjectHandler final : public TElementObjectHandler {
 public:
  // None of the four is owned; each may be nil (no context: global scope,
  // nothing registered, names must be given; no symbol finder: nothing
  // entered; no source module: no scoped enumerations).
  TObjectHandler(TParserContext* Context, TRefRegistrator* RefRegistrator,
                 TSourceModule* SrcMod, TSymbolFinder* SymbolFinder);
  TObjectHandler(const TObjectHandler&) = delete;
  TObjectHandler& operator=(const TObjectHandler&) = delete;

  TParserContext* Context() const { return FContext; }
  TRefRegistrator* RefRegistrator() const { return FRefRegistrator; }
  TSourceModule* SrcMod() const { return FSrcMod; }
  TSymbolFinder* SymbolFinder() const { return FSymbolFinder; }
  void SetSymbolFinder(TSymbolFinder* Value) { FSymbolFinder = Value; }

  // The module itself (ModuleType: efProgram_Module ... efUnit_Module);
  // visible nowhere.
  TModule* AddModule(std::string_view Name, TLoc Loc, TElementFlags ModuleType);
  // A type of kind ktUnknown; interfaced unless ClassOwner (the type it is
  // declared in) is given.
  TPascalType* AddType(std::string_view Name, TPascalType* ClassOwner, TLoc Loc);
  // A constant named after the current token; registered and interfaced
  // unless ClassOwner is given. A resource string when IsResource; the
  // declaration stack's dtResourceString is popped.
  TPascalConstant* AddConst(TLoc Loc, TPascalType* ClassOwner, bool IsResource);
  // A value of an enumerated type named after the current token, owned by
  // Owner when that is a typed element; registered and interfaced unless
  // the module has scoped enumerations at Loc's line.
  TPascalConstant* AddEnumConst(TLoc Loc, TAbsBaseElement* Owner);
  // A variable named after the current token; registered and interfaced.
  TPascalVariable* AddVar(TLoc Loc);
  // A field of a structured type (a class variable with IsClassData).
  TPascalField* AddField(TLoc Loc, std::string_view Name, TElementFlags StrucScope,
                         bool IsClassData);
  // A property; a class property when a class member is being declared
  // (dtClassMemberDeclaration, popped afterwards).
  TPascalProperty* AddProperty(std::string_view Name, TLoc Loc, TElementFlags StrucScope);
  // A parameter of Owner named after the current token, local, of the
  // passing kind TypeOfParam. It is registered only while Owner is the
  // routine being parsed (its body follows); the parameters of a heading
  // without body (a routine of an interface section, a method of a type
  // body, a procedural type) become visible when that body is parsed, and
  // never outlive it.
  TPascalParameter* AddParameter(TLoc Loc, TElementFlags TypeOfParam, TAbsSubprog* Owner);
  // A label named after the current token; registered.
  TJumpLabel* AddLabel(TLoc Loc);
  // A procedure / function (with its result variable "Result"); entered.
  TPascalProcedure* AddProc(std::string_view Name, TLoc Loc);
  TPascalFunction* AddFunc(std::string_view Name, TLoc Loc);
  // Methods, constructors and destructors: class methods when a class
  // member is being declared (dtClassMemberDeclaration, popped afterwards).
  // A method function of an interface has no result variable.
  TPascalStrucProcedure* AddStrucProcedure(std::string_view Name, TLoc Loc,
                                           TElementFlags StrucScope);
  TPascalStrucFunction* AddStrucFunction(std::string_view Name, TLoc Loc,
                                         TElementFlags StrucScope, bool OwnerIsInterface);
  TPascalConstructor* AddConstructor(std::string_view Name, TLoc Loc, TElementFlags StrucScope);
  TPascalDestructor* AddDestructor(std::string_view Name, TLoc Loc, TElementFlags StrucScope);
  // An operator of Owner. The operators of one record are overloads of
  // each other: the record's most recent operator and the new one are
  // chained (OverloadedBy / Overloads), both get the overload directive and
  // both are appended to Overloads (when given), the earlier first. The
  // operators of a class are not chained.
  TPascalOperator* AddStrucOperator(std::string_view Name, TLoc Loc, TElementFlags StrucScope,
                                    TPascalType* Owner, TList* Overloads);

  // A member of a cloned type, by exact class: a type, a method procedure
  // or function, a constructor, a destructor, a property, a field, an
  // operator or a constant, named Name. Any other class raises
  // EAddObjectError ("ERROR in AddObject").
  TAbsBaseElement* AddAnObject(TElementClass C, std::string_view Name, TLoc Loc,
                               TElementFlags StrucScope, bool OwnerIsInterface) override;

 private:
  TElementFlags CurrScope() const;
  std::string_view CurrTokenText() const;
  // dtClassMemberDeclaration is on the declaration stack; ConsumeClassMember
  // also pops it.
  bool IsClassMember() const;
  void ConsumeClassMember();
  void Register(TAbsBaseElement* Obj);
  void Enter(TAbsBaseElement* Obj);
  void Interface(TAbsElement* Obj);
  TPascalConstant* MakeConst(std::string_view Name, TLoc Loc, TPascalType* ClassOwner,
                             bool IsResource);

  TParserContext* FContext;
  TRefRegistrator* FRefRegistrator;
  TSourceModule* FSrcMod;
  TSymbolFinder* FSymbolFinder;
};

}  // namespace korvane
