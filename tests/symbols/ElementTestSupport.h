#pragma once
// Test support for the element classes: a run state holding the string
// table, small stand-ins for the element classes built on the base
// (subprograms, fields, constants, variables, parameters), an object
// handler that makes them, and a store that owns what a test creates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/SymbolRun.h"

namespace symtest {

using namespace korvane;
using EC = TElementClass;
using EF = TElementFlags;
using KT = TPascalKindOfType;

// A subprogram of a chosen class with a parameter count and a code end.
class FakeSub : public TAbsBaseElement {
 public:
  FakeSub(EC Cls, std::string_view Name, TLoc Loc, TElementFlags Scope = EF::efLocal_Scope)
      : TAbsBaseElement(Name, Loc, Scope), FClass(Cls) {}
  TElementClass ElementClass() const override { return FClass; }
  TLoc CodeEndsLoc() const override { return FCodeEnds; }
  std::int32_t NumParameters() const override { return FParams; }
  std::int32_t NumRequiredParameters() const override { return FRequired; }

  void SetParams(std::int32_t Total, std::int32_t Required) {
    FParams = Total;
    FRequired = Required;
  }
  void SetCodeEnds(TLoc L) { FCodeEnds = L; }

 private:
  EC FClass;
  std::int32_t FParams = 0;
  std::int32_t FRequired = 0;
  TLoc FCodeEnds = UndefinedLoc;
};

// A typed element of a chosen class: field, property, variable, parameter,
// constant, field instance.
class FakeTyped : public TAbsTypedElement {
 public:
  FakeTyped() : FClass(EC::ecPascalField) {}
  FakeTyped(EC Cls, std::string_view Name, TLoc Loc, TElementFlags Scope = EF::efInterfaced_Scope)
      : TAbsTypedElement(Name, Loc, Scope), FClass(Cls) {}
  TElementClass ElementClass() const override { return FClass; }
  std::int16_t CaseBranchIndex() const override { return FBranch; }
  void SetEnumOrdinal(std::uint16_t Value) override { EnumOrdinal = Value; }

  void SetCaseBranchIndex(std::int16_t B) { FBranch = B; }
  void SetClass(EC Cls) { FClass = Cls; }
  std::uint16_t EnumOrdinal = 0;

 private:
  EC FClass;
  std::int16_t FBranch = 0;
};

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
  FakeTyped* Typed(EC Cls, std::string_view Name, TLoc Loc = {5, 2},
                   TElementFlags Scope = EF::efInterfaced_Scope) {
    return Make<FakeTyped>(Cls, Name, Loc, Scope);
  }
  FakeSub* Sub(EC Cls, std::string_view Name, TLoc Loc = {5, 3},
               TElementFlags Scope = EF::efInterfaced_Scope) {
    return Make<FakeSub>(Cls, Name, Loc, Scope);
  }

  TAbsBaseElement* AddAnObject(TElementClass C, std::string_view Name, TLoc Loc,
                               TElementFlags StrucScope, bool OwnerIsInterface) override {
    Made.push_back({C, std::string(Name), OwnerIsInterface});
    switch (C) {
      case EC::ecPascalType: return Make<TPascalType>(Name, Loc, StrucScope);
      case EC::ecPascalField:
      case EC::ecPascalProperty:
      case EC::ecPascalConstant: return Make<FakeTyped>(C, Name, Loc, StrucScope);
      case EC::ecPascalStrucProcedure:
      case EC::ecPascalStrucFunction:
      case EC::ecPascalConstructor:
      case EC::ecPascalDestructor:
      case EC::ecPascalOperator: return Make<FakeSub>(C, Name, Loc, StrucScope);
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

// A run: analysis globals with their string table, the predefined roots
// TObject and IInterface, identifier lists, and the module facts the
// elements ask for. Everything is undone at the end of the test.
class ElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Globals = std::make_unique<TAnalysisGlobals>();
    AnalysisGlobals = Globals.get();
    Ids.Initialize();
    Current = this;
    TSymbolRunHooks H;
    H.AllIds = [] { return &Current->Ids; };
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
    SetSymbolRunHooks(H);
    ClearPredefinedReferences();
    TObj = S.Make<TPascalType>("TObject", TLoc{1, 0}, EF::efSystem_Scope);
    TObj->SetPreDefined(true);
    TObj->SetPasTypeKind(KT::ktClass);
    PredefinedTObject = TObj;
    IIntf = S.Make<TPascalType>("IInterface", TLoc{1, 0}, EF::efSystem_Scope);
    IIntf->SetPreDefined(true);
    PredefinedIInterface = IIntf;
    IIntf->SetPasTypeKind(KT::ktInterface);
  }

  void TearDown() override {
    ClearPredefinedReferences();
    SetSymbolRunHooks({});
    Ids.Finalize();
    AnalysisGlobals = nullptr;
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
  FakeSub* Method(TPascalType* Owner, std::string_view Name, TModIndex Mod = 5,
                  TElementFlags Vis = EF::efPublic_Member, EC Cls = EC::ecPascalStrucProcedure) {
    auto* M = S.Sub(Cls, Name, TLoc{Mod, 10});
    M->SetClassScope(Vis);
    M->SetOwner(Owner);
    return M;
  }

  std::unique_ptr<TAnalysisGlobals> Globals;
  TIdentifierLists Ids;
  std::vector<std::pair<TModIndex, TExpandedLine>> ImplLines;
  std::vector<std::pair<TModIndex, std::string>> UnitNames;
  Store S;
  TPascalType* TObj = nullptr;
  TPascalType* IIntf = nullptr;

  static inline ElementTest* Current = nullptr;
};

}  // namespace symtest
