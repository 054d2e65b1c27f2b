#pragma once
// Test support for the symbol lookup: a run with pooled elements and the
// parser's part of the run's state (see symbols/PoolRunSupport.h), small
// factories for the declarations a lookup meets (variables, routines, types
// with members), the interface parts of modules the symbol table reads uses
// clauses from, and a parse state that a test sets field by field.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DynArr.h"
#include "engine/core/Utf16.h"
#include "engine/parser/CodeParser.h"
#include "engine/parser/ParserRunState.h"
#include "engine/parser/ParserStacks.h"
#include "engine/parser/SymbolFinder.h"
#include "engine/parser/SymbolTable.h"
#include "engine/source/DirectiveHandler.h"
#include "engine/source/SourceModule.h"
#include "engine/source/SourceModuleList.h"
#include "engine/symbols/ObjectPools.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"
#include "symbols/PoolRunSupport.h"

namespace lookuptest {

using namespace korvane;
using EC = TElementClass;
using EF = TElementFlags;
using KT = TPascalKindOfType;

// A parse state set field by field.
class TFakeLookup : public TLookupContext {
 public:
  bool Attribute = false;
  TPascalType* ClassRecordType = nullptr;
  std::vector<TMinorDeclType> DeclTypes;
  std::vector<TMinorCodeType> CodeTypes;
  bool PropertyDeclaration = false;
  std::vector<std::unique_ptr<TCurrentSubProg>> SubProgs;
  TElementFlags Scope = EF::efModuleGlobal_Scope;
  TToken Curr = TToken::toSymbol;
  TToken Prev = TToken::toNone;
  TToken Prev2 = TToken::toNone;
  TToken Next = TToken::toSemicolon;
  TPascalType* Steer = nullptr;
  TPurpose SteerPurpose = TPurpose::puNone;
  std::int32_t ExpectedParams = -1;
  std::int32_t CallParams = 0;
  std::int32_t GenericParams = 0;  // > 0: generic arguments follow
  std::string Symbol;
  bool IsReported = true;
  TLoc Loc{5, 10};
  TAbsBaseElement* Found = nullptr;
  // Raised by CurrSteerType when set (an exception escaping a lookup).
  bool ThrowOnSteer = false;

  TCurrentSubProg* EnterSub(TAbsSubprog* Sub) {
    SubProgs.push_back(std::make_unique<TCurrentSubProg>(Sub));
    Scope = EF::efLocal_Scope;
    return SubProgs.back().get();
  }

  bool InAttribute() const override { return Attribute; }
  TPascalType* CurrClassRecordType() const override { return ClassRecordType; }
  bool InMinorDeclType(TMinorDeclType Typ) const override {
    for (auto T : DeclTypes)
      if (T == Typ) return true;
    return false;
  }
  bool InMinorCodeType(TMinorCodeType Typ) const override {
    for (auto T : CodeTypes)
      if (T == Typ) return true;
    return false;
  }
  bool InPropertyDeclaration() const override { return PropertyDeclaration; }
  TCurrentSubProg* GetBottomSubprogsStack() const override {
    return SubProgs.empty() ? nullptr : SubProgs.front().get();
  }
  TCurrentSubProg* TopSubprogsStack() const override {
    return SubProgs.empty() ? nullptr : SubProgs.back().get();
  }
  TElementFlags CurrScope() const override { return Scope; }
  TToken CurrToken() const override { return Curr; }
  TToken PrevToken() const override { return Prev; }
  TToken Prev2Token() const override { return Prev2; }
  TToken NextToken() const override { return Next; }
  TPascalType* CurrSteerType() const override {
    if (ThrowOnSteer) throw EKorvaneError("steering failed");
    return Steer;
  }
  TPurpose PeekSteerPurpose() const override { return SteerPurpose; }
  std::int32_t ExpectedNumCallParams() const override { return ExpectedParams; }
  std::int32_t NumCallParams() const override { return CallParams; }
  bool PossibleGenericsUse(std::int32_t& N) const override {
    N = GenericParams;
    return GenericParams > 0;
  }
  const std::string& CurrSymbol() const override { return Symbol; }
  bool Reported() const override { return IsReported; }
  TLoc Location() const override { return Loc; }
  TAbsBaseElement* LastFound() const override { return Found; }
};

// A run with pooled elements and the run's source modules, whose interface
// parts the tests fill.
class LookupRun : public pooltest::PoolRunOf<TParserRunState, &SetParserRunState> {
 protected:
  using PoolRun = pooltest::PoolRunOf<TParserRunState, &SetParserRunState>;
  void SetUp() override {
    PoolRun::SetUp();
    Dir = std::make_unique<TDirectiveHandler>("", TAutoStringList::Create(), "", nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr);
    TCodeParser::RegisterFactory();
  }
  void TearDown() override {
    Globals->SrcModules->FreeModules();
    SetCodeParserFactory(nullptr);
    Dir.reset();
    PoolRun::TearDown();
  }

  // The run's module numbered Index, made (with every one below it) when
  // the list is shorter: a unit that is never examined.
  TSourceModule* ModuleAt(TModIndex Index) {
    TSourceModuleList& Modules = *Globals->SrcModules;
    while (Modules.Count() <= Index) {
      const std::string Name = "Unit" + std::to_string(Modules.Count());
      new TSourceModule(0, TDelphiSourceFileType::sfUnit, Dir.get(), Name, "", "");
    }
    return Modules.GetSrcModule(Index);
  }

  // The key of a name (interned in lower case).
  std::int32_t K(std::string_view Name) { return Key(AsciiLowerCase(Name)); }

  // Adds E to the interface part of its module.
  template <typename T>
  T* Publish(T* E) {
    ModuleAt(E->ModuleIndex())->InterfacedIds()->Add(E);
    return E;
  }

  TPascalVariable* Var(std::string_view Name, TModIndex Mod, TPascalType* Typ = nullptr,
                       TElementFlags Scope = EF::efInterfaced_Scope) {
    TPascalVariable* V = NewPascalVariable(Name, TLoc{Mod, 2}, Scope);
    if (Typ) {
      V->SetPasType(Typ);
      V->SetPasTypeKind(Typ->PasTypeKind());
    }
    Ids->VarsList->AddId(V);
    return V;
  }
  TPascalType* Type(std::string_view Name, KT Kind, TModIndex Mod = 5) {
    TPascalType* T = NewPascalType(Name, TLoc{Mod, 1}, EF::efInterfaced_Scope, Kind);
    Ids->TypesList->AddId(T);
    return T;
  }
  TPascalType* Predef(std::string_view Name, KT Kind) {
    TPascalType* T = NewPredefinedPascalType(Name, TLoc{1, 0}, EF::efSystem_Scope, Kind);
    T->SetPreDefined(true);
    RunPredefined().PredefinedNameKeyArray->SetListValue(T->NameKey(), T);
    return T;
  }
  TPascalField* Field(TPascalType* Owner, std::string_view Name, TPascalType* Typ = nullptr) {
    TPascalField* F = NewPascalField(Name, TLoc{Owner->ModuleIndex(), 3},
                                     EF::efInterfaced_Scope, false, EF::efPublic_Member);
    if (Typ) {
      F->SetPasType(Typ);
      F->SetPasTypeKind(Typ->PasTypeKind());
    }
    F->SetOwner(Owner);
    Ids->FieldsList->AddId(F);
    return F;
  }
  TPascalStrucProcedure* Method(TPascalType* Owner, std::string_view Name) {
    TPascalStrucProcedure* P = NewPascalStrucProcedure(Name, TLoc{Owner->ModuleIndex(), 4},
                                                       EF::efInterfaced_Scope,
                                                       EF::efPublic_Member, false);
    P->SetOwner(Owner);
    Ids->StrucProcsList->AddId(P);
    return P;
  }
  TPascalFunction* Func(std::string_view Name, TModIndex Mod,
                        TElementFlags Scope = EF::efInterfaced_Scope) {
    TPascalFunction* F = NewPascalFunction(Name, TLoc{Mod, 6}, Scope);
    Ids->FuncsList->AddId(F);
    return F;
  }
  TPascalProcedure* Proc(std::string_view Name, TModIndex Mod,
                         TElementFlags Scope = EF::efInterfaced_Scope) {
    TPascalProcedure* P = NewPascalProcedure(Name, TLoc{Mod, 7}, Scope);
    Ids->ProcsList->AddId(P);
    return P;
  }
  // A parameter of Sub with the type Typ (nil: untyped).
  TPascalParameter* Param(TAbsSubprog* Sub, std::string_view Name, TPascalType* Typ,
                          TElementFlags Kind = EF::efValue_Param) {
    TPascalParameter* P =
        NewPascalParameter(Name, TLoc{Sub->ModuleIndex(), 6}, EF::efLocal_Scope, Kind);
    if (Typ) {
      P->SetPasType(Typ);
      P->SetPasTypeKind(Typ->PasTypeKind());
    }
    P->SetSubProgOwner(Sub);
    Sub->AddParam(P);
    Ids->ParamsList->AddId(P);
    return P;
  }

  std::unique_ptr<TDirectiveHandler> Dir;
  TCodeStructures Structures{};
};

// A uses list of unit names whose objects are their module indexes (-1
// for a unit without module).
inline IAutoStringList UsesOf(std::initializer_list<std::pair<const char*, TModIndex>> Units) {
  IAutoStringList L = TAutoStringList::Create();
  for (const auto& [Name, Mod] : Units) L->AddObject(Name, ModIndexToUsesObject(Mod));
  return L;
}

}  // namespace lookuptest
