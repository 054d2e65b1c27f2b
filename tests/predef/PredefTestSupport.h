#pragma once
// Test support for the predefined declarations: a run (the parser's part of
// a run's state with its string tables and identifier lists, the element
// pools) in which RegisterPredefinedDeclarations runs for a chosen compiler,
// and helpers that read the lists and the name-key array back as a parser
// would.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/StringTable.h"
#include "engine/core/Utf16.h"
#include "engine/parser/ParserRunState.h"
#include "engine/predef/PredefinedRegistration.h"
#include "engine/predef/SystemMembers.h"
#include "engine/core/DelphiUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/ObjectPools.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace predeftest {

using namespace korvane;
using CV = TCompilerVersion;
using EC = TElementClass;
using EF = TElementFlags;
using KT = TPascalKindOfType;
using IK = TPascalIdKind;

// The element a symbol table starting from the name-key array finds for
// Name in the current run (its string table); nil when the name
// has no slot.
inline TAbsElement* LookupPredefined(std::string_view Name) {
  const std::int32_t K = RunStringTable()->GetKey(Name);
  if (K < 0 || K >= RunPredefined().PredefinedNameKeyArray->GetCount()) return nullptr;
  return static_cast<TAbsElement*>(RunPredefined().PredefinedNameKeyArray->GetListValue(K));
}

// The nine references of the current run that the registration of a
// compiler's declarations sets, as the places that hold them (valid while
// that run lasts), in the order TObject,
// IInterface, Free, TMethod, TInterfacedObject, AllocMem, Move, GetMemory
// and the generic placeholder.
inline std::array<TAbsElement**, 9> NineRunReferences() {
  return {reinterpret_cast<TAbsElement**>(&RunPredefined().PredefinedTObjectRoot),
          reinterpret_cast<TAbsElement**>(&RunPredefined().PredefinedIInterfaceRoot),
          reinterpret_cast<TAbsElement**>(&RunPredefined().PredefinedTObjectFree),
          reinterpret_cast<TAbsElement**>(&RunPredefined().PredefinedTMethodType),
          reinterpret_cast<TAbsElement**>(&RunPredefined().PredefinedTInterfacedObjectType),
          reinterpret_cast<TAbsElement**>(&RunPredefined().PredefinedAllocMem),
          reinterpret_cast<TAbsElement**>(&RunPredefined().PredefinedMove),
          reinterpret_cast<TAbsElement**>(&RunPredefined().PredefinedGetMemory),
          reinterpret_cast<TAbsElement**>(&RunPredefined().PredefinedGenericPlaceholder)};
}

class PredefRun : public ::testing::Test {
 protected:
  void SetUp() override { BeginRun(); }
  void TearDown() override { EndRun(); }

  // A fresh run for Compiler: a new run state, lists and pools. The System
  // members stay switched off while the run lasts unless the fixture sets
  // WithSystemMembers, so that the tables registered before a member are
  // seen alone.
  void BeginRun(CV Compiler = CV::D12Win32) {
    EnableSystemMembers(WithSystemMembers);
    Globals = std::make_unique<TParserRunState>();
    Globals->Compiler = Compiler;
    SetParserRunState(Globals.get());
    Ids = &Globals->AllIds();
    Ids->Initialize();
    Current = this;
    TSymbolRunHooks H;
    H.LocToUnitFileName = [](TLoc L) {
      for (const auto& [Mod, N] : Current->UnitNames)
        if (Mod == L.Module) return N;
      return std::string(L.Module == 1 ? "System" : "?");
    };
    Globals->SymbolHooks = H;
    ResetObjectPools();
  }

  // The end of a run as the code handler ends it.
  void EndRun() {
    EnableSystemMembers(true);
    if (!Globals) return;
    ClearPredefinedSimpleTypes();
    ReleaseObjectPools();
    Ids->Finalize();
    Ids = nullptr;
    SetParserRunState(nullptr);
    Globals.reset();
    Current = nullptr;
    UnitNames.clear();
  }

  // Everything registered for Compiler into new identifier lists. The run
  // (its string tables and element pools) goes on: a registration must not
  // depend on the references being cleared before it.
  void Register(CV Compiler) {
    if (!Globals) BeginRun(Compiler);
    Globals->Compiler = Compiler;
    Ids->Finalize();
    Ids->Initialize();
    RegisterPredefinedDeclarations(*Ids);
  }

  std::int32_t Key(std::string_view Name) const { return Globals->StringTable->GetKey(Name); }

  // The element a symbol table starting from the name-key array finds for
  // Name; nil when the name has no slot.
  TAbsElement* Lookup(std::string_view Name) const { return LookupPredefined(Name); }
  template <typename T>
  T* LookupAs(std::string_view Name, EC Class) const {
    TAbsElement* E = Lookup(Name);
    return E != nullptr && E->IsExactly(Class) ? static_cast<T*>(E) : nullptr;
  }

  // The elements of L named Name (ignoring case), in list order.
  static std::vector<TAbsElement*> Named(const TIdList& L, std::string_view Name) {
    std::vector<TAbsElement*> R;
    for (std::int32_t i = 0; i < L.GetNumItems(); ++i)
      if (L.GetItem(i) && SameTextAscii(L.GetItem(i)->Name(), Name)) R.push_back(L.GetItem(i));
    return R;
  }
  static std::vector<std::string> Names(const TIdList& L) {
    std::vector<std::string> R;
    for (std::int32_t i = 0; i < L.GetNumItems(); ++i) R.push_back(L.GetItem(i)->Name());
    return R;
  }
  // "Name:kind" of every type of TypesList.
  std::vector<std::string> TypesWithKinds() const {
    std::vector<std::string> R;
    const TIdList& L = *Ids->TypesList;
    for (std::int32_t i = 0; i < L.GetNumItems(); ++i) {
      const auto* T = static_cast<const TPascalType*>(L.GetItem(i));
      R.push_back(T->Name() + ":" + TypeKindDebugName(T->PasTypeKind()));
    }
    return R;
  }

  // The parameters of a routine as "kind type default" texts: the kind
  // byte, the type element's name (or the kind for a special type name,
  // "-" for none) and "=" for a default value.
  static std::vector<std::string> Signature(const TAbsSubprog* S) {
    std::vector<std::string> R;
    if (!S->ParamList()) return R;
    for (const TPascalParameter* P : *S->ParamList()) {
      std::string T = std::to_string(static_cast<int>(P->ParamType())) + " ";
      if (P->PasType())
        T += P->PasType()->Name();
      else if (P->PasTypeKind() != KT::ktUnknown)
        T += TypeKindDebugName(P->PasTypeKind());
      else
        T += "-";
      if (P->IsDefaultParam()) T += " =";
      R.push_back(T);
    }
    return R;
  }

  std::unique_ptr<TParserRunState> Globals;
  // The run's identifier lists (those of Globals).
  TIdentifierLists* Ids = nullptr;
  bool WithSystemMembers = false;
  // Module index to shown file name (module 1 is "System").
  std::vector<std::pair<TModIndex, std::string>> UnitNames;
  static inline PredefRun* Current = nullptr;
};

// The parameter kind bytes, as the signature texts show them.
inline constexpr int kVal = 46, kConst = 47, kConstU = 48, kVar = 49, kVarU = 50, kOut = 51;

}  // namespace predeftest
