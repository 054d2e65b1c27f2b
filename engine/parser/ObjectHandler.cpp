/*
 * Turns parsed declarations into symbol objects. An Add method gets a new object from its New...
 * factory and appends it to the matching run-wide identifier list; depending on the kind, the
 * object is then also registered with the parser context, added to the symbol finder or put among
 * the interfaced identifiers. Scope, current token and pending declaration markers come from the
 * shared parser context, so most calls depend on where the parser stands. Members that may be
 * class members read the pending marker first and pop it afterwards. AddAnObject reaches the same
 * methods from an element class when the members of a type are cloned.
 */
#include "engine/parser/ObjectHandler.h"

#include "engine/core/AutoList.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/SymbolFinder.h"
#include "engine/source/SourceModule.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/JumpLabel.h"
#include "engine/symbols/Module.h"
#include "engine/symbols/ObjectPools.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using EC = TElementClass;
using EF = TElementFlags;
using KT = TPascalKindOfType;

// Appends E to the run's list L (nothing outside a run).
template <typename T>
void AddToList(std::unique_ptr<TIdList> TIdentifierLists::*L, T* E) {
  // L selects the list by pointer to member, so one helper serves lists of different kinds. Either
  // the run or the single list may be absent; E is then simply not listed, and the caller still
  // returns it.
  TIdentifierLists* Ids = RunAllIds();
  if (Ids && Ids->*L) (Ids->*L)->AddId(E);
}

}  // namespace

TObjectHandler::TObjectHandler(TParserContext* Context, TRefRegistrator* RefRegistrator,
                               TSourceModule* SrcMod, TSymbolFinder* SymbolFinder)
    : FContext(Context),
      FRefRegistrator(RefRegistrator),
      FSrcMod(SrcMod),
      FSymbolFinder(SymbolFinder) {}

// Without a context everything counts as module global, so objects can still be created with a
// definite scope.
TElementFlags TObjectHandler::CurrScope() const {
  return FContext ? FContext->CurrScope() : EF::efModuleGlobal_Scope;
}

// Methods that take their name from here must be called while the parser still stands on the
// declared identifier; without a context the name is empty.
std::string_view TObjectHandler::CurrTokenText() const {
  return FContext ? std::string_view(FContext->CurrTokenString()) : std::string_view();
}

bool TObjectHandler::IsClassMember() const {
  return FContext && FContext->InMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
}

// Pops the marker that IsClassMember tests. It has to run after the object is built, because the
// factory call reads the marker, and before the next member, which would otherwise be taken for a
// class member too.
void TObjectHandler::ConsumeClassMember() {
  if (FContext) FContext->PopMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
}

void TObjectHandler::Register(TAbsBaseElement* Obj) {
  if (FContext) FContext->RegisterSymbol(Obj);
}

// Goes to the symbol finder, not to the context as Register does; of the methods here only AddProc
// and AddFunc use it.
void TObjectHandler::Enter(TAbsBaseElement* Obj) {
  if (FSymbolFinder) FSymbolFinder->AddSymbol(Obj);
}

// Has an effect only while the current scope is exactly efInterfaced_Scope and the context has a
// list to fill. Callers can therefore call it unconditionally, also for implementation or local
// declarations.
void TObjectHandler::Interface(TAbsElement* Obj) {
  if (FContext && FContext->CurrScope() == EF::efInterfaced_Scope && FContext->InterfacedIds())
    FContext->InterfacedIds()->Add(Obj);
}

// ---------------------------------------------------------------------------
// Declarations

TModule* TObjectHandler::AddModule(std::string_view Name, TLoc Loc, TElementFlags ModuleType) {
  TModule* M = NewModule(Name, Loc, ModuleType);
  AddToList(&TIdentifierLists::ModulesList, M);
  return M;
}

TPascalType* TObjectHandler::AddType(std::string_view Name, TPascalType* ClassOwner, TLoc Loc) {
  TPascalType* T = NewPascalType(Name, Loc, CurrScope(), KT::ktUnknown);
  AddToList(&TIdentifierLists::TypesList, T);
  // A nested type is left out of the interfaced identifiers. Unlike constants and variables, no
  // type is registered with the context here, whether nested or not.
  if (!ClassOwner) Interface(T);
  return T;
}

TPascalConstant* TObjectHandler::MakeConst(std::string_view Name, TLoc Loc,
                                           TPascalType* ClassOwner, bool IsResource) {
  TPascalConstant* C = NewPascalConstant(Name, Loc, CurrScope(), KT::ktUnknown);
  C->SetIsResourceString(IsResource);
  AddToList(&TIdentifierLists::ConstsList, C);
  // A constant declared inside a type gets into the run's list only; it is neither registered in
  // the current scope nor interfaced under its bare name.
  if (!ClassOwner) {
    Register(C);
    Interface(C);
  }
  // Done for every constant, whatever IsResource and ClassOwner say, so no resource string marker
  // at the top is carried over to the next declaration.
  if (FContext) FContext->PopMinorDeclType(TMinorDeclType::dtResourceString);
  return C;
}

TPascalConstant* TObjectHandler::AddConst(TLoc Loc, TPascalType* ClassOwner, bool IsResource) {
  return MakeConst(CurrTokenText(), Loc, ClassOwner, IsResource);
}

TPascalConstant* TObjectHandler::AddEnumConst(TLoc Loc, TAbsBaseElement* Owner) {
  TPascalConstant* C = NewPascalConstant(CurrTokenText(), Loc, CurrScope(), KT::ktUnknown);
  C->SetIsEnumerated(true);
  // The class test guards the static_cast: an Owner that is no typed element is ignored and the
  // constant stays without owner.
  if (Owner && Owner->IsA(EC::ecAbsTypedElement))
    C->SetOwner(static_cast<TAbsTypedElement*>(Owner));
  AddToList(&TIdentifierLists::ConstsList, C);
  // Scoped enumeration values are reached through their type only.
  if (!(FSrcMod && FSrcMod->ScopedEnums(Loc.Line))) {
    Register(C);
    Interface(C);
  }
  return C;
}

TPascalVariable* TObjectHandler::AddVar(TLoc Loc) {
  TPascalVariable* V = NewPascalVariable(CurrTokenText(), Loc, CurrScope());
  AddToList(&TIdentifierLists::VarsList, V);
  Register(V);
  Interface(V);
  return V;
}

// The caller decides IsClassData. The class member marker is neither read nor popped here, so it
// stays on the context after the call.
TPascalField* TObjectHandler::AddField(TLoc Loc, std::string_view Name, TElementFlags StrucScope,
                                       bool IsClassData) {
  TPascalField* F = NewPascalField(Name, Loc, CurrScope(), IsClassData, StrucScope);
  AddToList(&TIdentifierLists::FieldsList, F);
  return F;
}

TPascalProperty* TObjectHandler::AddProperty(std::string_view Name, TLoc Loc,
                                             TElementFlags StrucScope) {
  TPascalProperty* P = NewPascalProperty(Name, Loc, CurrScope(), IsClassMember(), StrucScope);
  AddToList(&TIdentifierLists::PropsList, P);
  ConsumeClassMember();
  return P;
}

TPascalParameter* TObjectHandler::AddParameter(TLoc Loc, TElementFlags TypeOfParam,
                                               TAbsSubprog* Owner) {
  // The scope is fixed to efLocal_Scope instead of CurrScope(), since a heading can be parsed
  // while the current scope is still the module's.
  TPascalParameter* P =
      NewPascalParameter(CurrTokenText(), Loc, EF::efLocal_Scope, TypeOfParam);
  AddToList(&TIdentifierLists::ParamsList, P);
  if (Owner != nullptr) P->SetSubProgOwner(Owner);
  // Registered only when the context is already inside Owner's local scope. For example, a
  // parameter added while the scope is still efInterfaced_Scope is listed and tied to Owner, but
  // not registered.
  if (Owner != nullptr && FContext && FContext->CurrScope() == EF::efLocal_Scope &&
      FContext->CurrSubProg() == Owner)
    Register(P);
  return P;
}

TJumpLabel* TObjectHandler::AddLabel(TLoc Loc) {
  TJumpLabel* L = NewJumpLabel(CurrTokenText(), Loc, CurrScope());
  AddToList(&TIdentifierLists::LabelsList, L);
  Register(L);
  return L;
}

// The procedure is handed to the symbol finder and not put among the interfaced identifiers here,
// even in interfaced scope.
TPascalProcedure* TObjectHandler::AddProc(std::string_view Name, TLoc Loc) {
  TPascalProcedure* P = NewPascalProcedure(Name, Loc, CurrScope());
  AddToList(&TIdentifierLists::ProcsList, P);
  Enter(P);
  return P;
}

TPascalFunction* TObjectHandler::AddFunc(std::string_view Name, TLoc Loc) {
  TPascalFunction* F = NewPascalFunction(Name, Loc, CurrScope());
  AddToList(&TIdentifierLists::FuncsList, F);
  Enter(F);
  return F;
}

TPascalStrucProcedure* TObjectHandler::AddStrucProcedure(std::string_view Name, TLoc Loc,
                                                         TElementFlags StrucScope) {
  // IsClassMember() is evaluated for the factory call, before ConsumeClassMember() below clears
  // the marker; swapping the two would lose the class flag. Functions, constructors, destructors
  // and properties keep the same order.
  TPascalStrucProcedure* P =
      NewPascalStrucProcedure(Name, Loc, CurrScope(), StrucScope, IsClassMember());
  AddToList(&TIdentifierLists::StrucProcsList, P);
  ConsumeClassMember();
  return P;
}

TPascalStrucFunction* TObjectHandler::AddStrucFunction(std::string_view Name, TLoc Loc,
                                                       TElementFlags StrucScope,
                                                       bool OwnerIsInterface) {
  TPascalStrucFunction* F = NewPascalStrucFunction(Name, Loc, CurrScope(), OwnerIsInterface,
                                                   StrucScope, IsClassMember());
  AddToList(&TIdentifierLists::StrucFuncsList, F);
  ConsumeClassMember();
  return F;
}

TPascalConstructor* TObjectHandler::AddConstructor(std::string_view Name, TLoc Loc,
                                                   TElementFlags StrucScope) {
  TPascalConstructor* C =
      NewPascalConstructor(Name, Loc, CurrScope(), StrucScope, IsClassMember());
  AddToList(&TIdentifierLists::ConstructorsList, C);
  ConsumeClassMember();
  return C;
}

TPascalDestructor* TObjectHandler::AddDestructor(std::string_view Name, TLoc Loc,
                                                 TElementFlags StrucScope) {
  TPascalDestructor* D = NewPascalDestructor(Name, Loc, CurrScope(), StrucScope, IsClassMember());
  AddToList(&TIdentifierLists::DestructorsList, D);
  ConsumeClassMember();
  return D;
}

// Op's owner is not set here. A later operator of the same record finds Op only if the owner has
// been set by then, because the search compares Owner().
TPascalOperator* TObjectHandler::AddStrucOperator(std::string_view Name, TLoc Loc,
                                                  TElementFlags StrucScope, TPascalType* Owner,
                                                  TList* Overloads) {
  TPascalOperator* Op = NewPascalOperator(Name, Loc, CurrScope(), StrucScope);
  TIdentifierLists* Ids = RunAllIds();
  TIdList* Operators = Ids ? Ids->OperatorsList.get() : nullptr;
  // The operators of one record overload each other: the most recent one
  // of the record and the new one are chained.
  if (Owner && Owner->IsRecord() && Operators) {
    // Searches from the newest entry back and stops at the first match, which gives a chain and
    // not a star. With operators A, B and C of one record, adding B links A to B, and adding C
    // links B to C; Overloads is handed A and B, then B and C.
    for (std::int32_t i = Operators->NumItems() - 1; i >= 0; --i) {
      TAbsElement* E = Operators->GetItem(i);
      if (!E || !E->IsA(EC::ecPascalOperator)) continue;
      auto* Prev = static_cast<TPascalOperator*>(E);
      if (Prev->Owner() != Owner) continue;
      Prev->SetOverloadedBy(Op);
      Op->SetOverloads(Prev);
      Prev->IncludeDirective(TDirective::pdOverload);
      Op->IncludeDirective(TDirective::pdOverload);
      if (Overloads) {
        Overloads->Add(Prev);
        Overloads->Add(Op);
      }
      break;
    }
  }
  // Appended only after the search, so that the search cannot come across Op itself. Outside a run
  // there is no list, and Op is returned unchained and unlisted.
  if (Operators) Operators->AddId(Op);
  return Op;
}

// ---------------------------------------------------------------------------
// Members of a cloned type

TAbsBaseElement* TObjectHandler::AddAnObject(TElementClass C, std::string_view Name, TLoc Loc,
                                             TElementFlags StrucScope, bool OwnerIsInterface) {
  // Covers just the classes that can be cloned as members; any other class, such as a variable or
  // a plain procedure, raises EAddObjectError.
  switch (C) {
    case EC::ecPascalType: return AddType(Name, nullptr, Loc);
    case EC::ecPascalStrucProcedure: return AddStrucProcedure(Name, Loc, StrucScope);
    case EC::ecPascalStrucFunction:
      return AddStrucFunction(Name, Loc, StrucScope, OwnerIsInterface);
    case EC::ecPascalConstructor: return AddConstructor(Name, Loc, StrucScope);
    case EC::ecPascalDestructor: return AddDestructor(Name, Loc, StrucScope);
    case EC::ecPascalProperty: return AddProperty(Name, Loc, StrucScope);
    case EC::ecPascalField: return AddField(Loc, Name, StrucScope, false);
    // The null Owner skips the overload chaining, so a cloned operator is created and listed
    // without links to others.
    case EC::ecPascalOperator: return AddStrucOperator(Name, Loc, StrucScope, nullptr, nullptr);
    // The member's own name, not the token the parser stands on.
    case EC::ecPascalConstant: return MakeConst(Name, Loc, nullptr, false);
    default: throw EAddObjectError();
  }
}

}  // namespace korvane
