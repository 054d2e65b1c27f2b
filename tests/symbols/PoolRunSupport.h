#pragma once
// Test support for code that takes its elements from the element pools: a
// run with the symbol model's part of its state (string tables, identifier
// lists), the pools set up, and the predefined roots TObject and IInterface
// made through the pooled factory. Everything is released at the end of the
// test. A fixture that runs code of a layer above (a parser context) takes
// that layer's part of the run's state in place of the symbol model's
// (PoolRunOf, with the layer's door).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/symbols/Element.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/ObjectPools.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/SymbolRunState.h"

namespace pooltest {

using namespace korvane;
using EC = TElementClass;
using EF = TElementFlags;
using KT = TPascalKindOfType;

template <typename TState, void (*SetRunState)(TState*)>
class PoolRunOf : public ::testing::Test {
 protected:
  void SetUp() override { BeginRun(); }
  void TearDown() override { EndRun(); }

  void BeginRun() {
    Globals = std::make_unique<TState>();
    SetRunState(Globals.get());
    Ids = &Globals->AllIds();
    Ids->Initialize();
    Current = this;
    TSymbolRunHooks H;
    H.LocToUnitFileName = [](TLoc L) {
      for (const auto& [Mod, N] : Current->UnitNames)
        if (Mod == L.Module) return N;
      return std::string("?");
    };
    // The module facts are the test's; the locations stay with the state.
    Globals->SymbolHooks.ImplementationLine = H.ImplementationLine;
    Globals->SymbolHooks.LocToUnitFileName = H.LocToUnitFileName;
    Globals->SymbolHooks.ModuleLOC = H.ModuleLOC;
    Globals->SymbolHooks.ModuleName = H.ModuleName;
    ResetObjectPools();
    TObj = NewPredefinedPascalType("TObject", TLoc{1, 0}, EF::efSystem_Scope, KT::ktClass);
    TObj->SetPreDefined(true);
    RunPredefined().PredefinedTObject = TObj;
    IIntf = NewPredefinedPascalType("IInterface", TLoc{1, 0}, EF::efSystem_Scope,
                                    KT::ktInterface);
    IIntf->SetPreDefined(true);
    RunPredefined().PredefinedIInterface = IIntf;
  }

  void EndRun() {
    if (!Globals) return;
    ReleaseObjectPools();
    Ids->Finalize();
    Ids = nullptr;
    SetRunState(nullptr);
    Globals.reset();
    Current = nullptr;
    UnitNames.clear();
  }

  std::int32_t Key(std::string_view Lower) { return Globals->StringTable->AddString(Lower); }

  // A class type (ancestor TObject unless given) in module Mod, listed in
  // TypesList.
  TPascalType* Class(std::string_view Name, TPascalType* Ancestor = nullptr, TModIndex Mod = 5) {
    TPascalType* T = NewPascalType(Name, TLoc{Mod, 1}, EF::efInterfaced_Scope, KT::ktClass);
    if (Ancestor) T->SetOwner(Ancestor);
    Ids->TypesList->AddId(T);
    return T;
  }
  TPascalType* Interface(std::string_view Name, TModIndex Mod = 5) {
    TPascalType* T = NewPascalType(Name, TLoc{Mod, 1}, EF::efInterfaced_Scope, KT::ktInterface);
    Ids->TypesList->AddId(T);
    return T;
  }

  std::unique_ptr<TState> Globals;
  // The run's identifier lists (those of Globals).
  TIdentifierLists* Ids = nullptr;
  std::vector<std::pair<TModIndex, std::string>> UnitNames;
  TPascalType* TObj = nullptr;
  TPascalType* IIntf = nullptr;

  static inline PoolRunOf* Current = nullptr;
};

// The symbol model's run.
using PoolRun = PoolRunOf<TSymbolRunState, &SetSymbolRunState>;

}  // namespace pooltest
