#pragma once
// Test support for the element classes: the symbol model's part of a run
// holding the string table, a store that owns what a test creates and makes
// elements of any class by its class value, and an object handler that
// makes the members of a cloned type.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/source/LocationTexts.h"
#include "engine/source/SourceRun.h"
#include "engine/source/SourceRunState.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/SymbolRunState.h"
#include "engine/symbols/Variables.h"

namespace symtest {

using namespace korvane;
using EC = TElementClass;
using EF = TElementFlags;
using KT = TPascalKindOfType;

// Sets the variant branch of a field.
inline void SetCaseBranchIndex(TAbsBaseElement* Field, std::int32_t Branch) {
  ASSERT_TRUE(Field->IsA(TElementClass::ecPascalField));
  static_cast<TPascalField*>(Field)->SetCaseBranchIndex(Branch);
}

// Owns every element a test makes; makes members for a cloned type.
class Store : public TElementObjectHandler {
 public:
  template <typename T, typename... A>
  T* Make(A&&... Args) {
    auto P = std::make_unique<T>(std::forward<A>(Args)...);
    T* Raw = P.get();
    FOwned.push_back(std::move(P));
    return Raw;
  }

  TPascalType* Type(std::string_view Name, KT Kind, TLoc Loc = {5, 1},
                    TElementFlags Scope = EF::efInterfaced_Scope) {
    auto* T = Make<TPascalType>(Name, Loc, Scope);
    T->SetPasTypeKind(Kind);
    return T;
  }
  // A variable-like element of exactly class Cls: variable, field,
  // property, parameter, constant, field or property instance.
  TAbsPascalVariable* Typed(EC Cls, std::string_view Name, TLoc Loc = {5, 2},
                            TElementFlags Scope = EF::efInterfaced_Scope) {
    switch (Cls) {
      case EC::ecPascalVariable: return Make<TPascalVariable>(Name, Loc, Scope);
      case EC::ecPascalField: return Make<TPascalField>(Name, Loc, Scope);
      case EC::ecPascalProperty: return Make<TPascalProperty>(Name, Loc, Scope);
      case EC::ecPascalParameter: return Make<TPascalParameter>(Name, Loc, Scope);
      case EC::ecPascalConstant: return Make<TPascalConstant>(Name, Loc, Scope);
      case EC::ecPascalFieldInstance: return Make<TPascalFieldInstance>(Name, Loc, Scope);
      case EC::ecPascalPropertyInstance: return Make<TPascalPropertyInstance>(Name, Loc, Scope);
      default: throw EKorvaneError("not a variable-like class");
    }
  }
  // A subprogram of exactly class Cls.
  TAbsSubprog* Sub(EC Cls, std::string_view Name, TLoc Loc = {5, 3},
                   TElementFlags Scope = EF::efInterfaced_Scope) {
    switch (Cls) {
      case EC::ecAbsSubprog: return Make<TAbsSubprog>(Name, Loc, Scope);
      case EC::ecModuleBlock: return Make<TModuleBlock>(Name, Loc, Scope);
      case EC::ecPascalProcedure: return Make<TPascalProcedure>(Name, Loc, Scope);
      case EC::ecPascalStrucProcedure: return Make<TPascalStrucProcedure>(Name, Loc, Scope);
      case EC::ecPascalFunction: return Make<TPascalFunction>(Name, Loc, Scope);
      case EC::ecPascalStrucFunction: return Make<TPascalStrucFunction>(Name, Loc, Scope);
      case EC::ecPascalOperator: return Make<TPascalOperator>(Name, Loc, Scope);
      case EC::ecPascalConstructor: return Make<TPascalConstructor>(Name, Loc, Scope);
      case EC::ecPascalDestructor: return Make<TPascalDestructor>(Name, Loc, Scope);
      default: throw EKorvaneError("not a subprogram class");
    }
  }
  // Gives Sub Total value parameters (named P0, P1, ...) of which the last
  // Total - Required have default values.
  void SetParams(TAbsSubprog* Sub, std::int32_t Total, std::int32_t Required) {
    Sub->Params().clear();
    for (std::int32_t i = 0; i < Total; ++i) {
      auto* P = Make<TPascalParameter>("P" + std::to_string(i), Sub->DeclarationBeginsLoc(),
                                       EF::efLocal_Scope);
      P->SetParamType(EF::efValue_Param);
      P->SetIsDefaultParam(i >= Required);
      P->SetSubProgOwner(Sub);
      Sub->AddParam(P);
    }
  }

  TAbsBaseElement* AddAnObject(TElementClass C, std::string_view Name, TLoc Loc,
                               TElementFlags StrucScope, bool OwnerIsInterface) override {
    Made.push_back({C, std::string(Name), OwnerIsInterface});
    switch (C) {
      case EC::ecPascalType: return Make<TPascalType>(Name, Loc, StrucScope);
      case EC::ecPascalField:
      case EC::ecPascalProperty:
      case EC::ecPascalConstant: return Typed(C, Name, Loc, StrucScope);
      case EC::ecPascalStrucProcedure:
      case EC::ecPascalStrucFunction:
      case EC::ecPascalConstructor:
      case EC::ecPascalDestructor:
      case EC::ecPascalOperator: return Sub(C, Name, Loc, StrucScope);
      default: throw EKorvaneError("ERROR in AddObject");
    }
  }

  struct MadeEntry {
    EC Class;
    std::string Name;
    bool OwnerIsInterface;
  };
  std::vector<MadeEntry> Made;

 private:
  std::vector<std::unique_ptr<TAbsElement>> FOwned;
};

// A run: the symbol model's part of its state with the string table and
// the identifier lists, the predefined roots TObject and IInterface, and the
// module facts the elements ask for. Everything is undone at the end of the
// test.
class ElementTest : public ::testing::Test {
 protected:
  ElementTest() = default;
  // For a fixture whose elements lie in source modules: the source layer's
  // part of a run, with the run's module list, in place of the symbol
  // model's alone.
  explicit ElementTest(std::unique_ptr<TSourceRunState> State)
      : SourceRun(State.get()), Globals(std::move(State)) {}

  void SetUp() override {
    if (SourceRun)
      SetSourceRunState(SourceRun);
    else
      SetSymbolRunState(Globals.get());
    Ids.Initialize();
    Current = this;
    TSymbolRunHooks H;
    H.ImplementationLine = [](TModIndex M, TExpandedLine& Line) {
      for (const auto& [Mod, L] : Current->ImplLines)
        if (Mod == M) {
          Line = L;
          return true;
        }
      return false;
    };
    H.LocToUnitFileName = [](TLoc L) {
      for (const auto& [Mod, N] : Current->UnitNames)
        if (Mod == L.Module) return N;
      return std::string("?");
    };
    H.ModuleName = [](TModIndex M, std::string& Name) {
      if (!RunSrcModules()) return false;
      Name = ModuleIndexToName(M);
      return true;
    };
    // The module facts are the test's; the locations stay with the state.
    Globals->SymbolHooks.ImplementationLine = H.ImplementationLine;
    Globals->SymbolHooks.LocToUnitFileName = H.LocToUnitFileName;
    Globals->SymbolHooks.ModuleLOC = H.ModuleLOC;
    Globals->SymbolHooks.ModuleName = H.ModuleName;
    ClearPredefinedSimpleTypes();
    TObj = S.Make<TPascalType>("TObject", TLoc{1, 0}, EF::efSystem_Scope);
    TObj->SetPreDefined(true);
    TObj->SetPasTypeKind(KT::ktClass);
    RunPredefined().PredefinedTObject = TObj;
    IIntf = S.Make<TPascalType>("IInterface", TLoc{1, 0}, EF::efSystem_Scope);
    IIntf->SetPreDefined(true);
    RunPredefined().PredefinedIInterface = IIntf;
    IIntf->SetPasTypeKind(KT::ktInterface);
  }

  void TearDown() override {
    ClearPredefinedSimpleTypes();
    Ids.Finalize();
    if (SourceRun)
      SetSourceRunState(nullptr);
    else
      SetSymbolRunState(nullptr);
    Current = nullptr;
  }

  std::int32_t Key(std::string_view Lower) { return Globals->StringTable->AddString(Lower); }

  // Built through IncludeKind: GCC warns wrongly about sets built inline.
  static TKindSet KindsOf(std::initializer_list<TKindType> Kinds) {
    TKindSet Set;
    for (TKindType Kd : Kinds) IncludeKind(Set, Kd);
    return Set;
  }
  static TRef RefAt(TLoc L, std::initializer_list<TKindType> Kinds) {
    TRef R;
    R.Loc = L;
    R.Kind = KindsOf(Kinds);
    return R;
  }

  // A class type with ancestor Ancestor (nil: TObject), in module Mod.
  TPascalType* Class(std::string_view Name, TPascalType* Ancestor = nullptr, TModIndex Mod = 5) {
    auto* T = S.Type(Name, KT::ktClass, TLoc{Mod, 1});
    if (Ancestor) T->SetOwner(Ancestor);
    return T;
  }
  // A method of class Owner declared in module Mod with a visibility.
  TAbsSubprog* Method(TPascalType* Owner, std::string_view Name, TModIndex Mod = 5,
                  TElementFlags Vis = EF::efPublic_Member, EC Cls = EC::ecPascalStrucProcedure) {
    auto* M = S.Sub(Cls, Name, TLoc{Mod, 10});
    M->SetClassScope(Vis);
    M->SetOwner(Owner);
    return M;
  }

  // The source layer's part of the run when the fixture asked for it (then
  // the same object as Globals), otherwise nil.
  TSourceRunState* SourceRun = nullptr;
  std::unique_ptr<TSymbolRunState> Globals = std::make_unique<TSymbolRunState>();
  // The run's identifier lists (those of Globals).
  TIdentifierLists& Ids = Globals->AllIds();
  std::vector<std::pair<TModIndex, TExpandedLine>> ImplLines;
  std::vector<std::pair<TModIndex, std::string>> UnitNames;
  Store S;
  TPascalType* TObj = nullptr;
  TPascalType* IIntf = nullptr;

  static inline ElementTest* Current = nullptr;
};

}  // namespace symtest
