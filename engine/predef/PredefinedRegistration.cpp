/*
 * Builds the elements for declarations that no source file provides and files them in the run's
 * identifier lists and name-key array. A TPredefinedRegistrationScope publishes its scratch
 * through GScratch. While it is open, the Add operations reach the lists through Lists(), and type
 * names resolve against TypesList with two lookup caches. Most operations follow one path: make
 * the element, mark it, resolve its types by name, then append and store it. Order matters,
 * because a name that is not registered yet resolves to the newest type, and generic types need
 * the placeholder "T" to exist first.
 */
#include "engine/predef/PredefinedRegistration.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/StringTable.h"
#include "engine/core/Utf16.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/parser/ParserRun.h"
#include "engine/predef/PredefinedIntrinsics.h"
#include "engine/predef/PredefinedSimpleTypes.h"
#include "engine/predef/SystemMembers.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/ObjectPools.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using EC = TElementClass;
using EF = TElementFlags;
using KT = TPascalKindOfType;
using IK = TPascalIdKind;

// Every predefined element is declared in the System unit, line 0.
constexpr TLoc kSystemLoc{1, 0};
constexpr EF kScope = EF::efSystem_Scope;

// The run's identifier lists while a registration is in progress (the
// lists belong to the run; these are references only).
struct TRegistrationLists {
  // These pointers are borrowed from TIdentifierLists, which must outlive the scope. The nil
  // defaults matter: with no registration open, AddToList sees nil and drops the element instead
  // of filing it.
  TIdList* ConstructorsList = nullptr;
  TIdList* ConstsList = nullptr;
  TIdList* DestructorsList = nullptr;
  TIdList* DfmObjectsList = nullptr;
  TIdList* FieldInstancesList = nullptr;
  TIdList* FieldsList = nullptr;
  TIdList* FuncsList = nullptr;
  TIdList* LabelsList = nullptr;
  TIdList* ModuleBlocksList = nullptr;
  TIdList* ModulesList = nullptr;
  TIdList* OperatorsList = nullptr;
  TIdList* ParamsList = nullptr;
  TIdList* ProcsList = nullptr;
  TIdList* PropsList = nullptr;
  TIdList* PropertyInstancesList = nullptr;
  TIdList* StrucFuncsList = nullptr;
  TIdList* StrucProcsList = nullptr;
  TIdList* TypesList = nullptr;
  TIdList* VarsList = nullptr;
  TIdList* ThirdPartyIds = nullptr;
};

// The first entry of TypesList per name key, kept up to date as the list
// grows, so that resolving a type name is one lookup instead of a walk of
// the list. The list only ever grows during a registration; a list that
// shrank or changed its entries is indexed afresh.
class TTypeNameIndex {
 public:
  // FStale need not be cleared here, since Sync clears it before the next lookup. With FList nil,
  // that Sync takes the list as new and reads it from entry 0.
  void Reset() {
    FList = nullptr;
    FScanned = 0;
    FFirstByKey.clear();
  }

  // The first type of L named by Key, or nil.
  TPascalType* Find(const TIdList& L, std::int32_t Key) {
    // Sync picks up types added since the last call, so a type can be found right after its
    // registration. A plain miss ends here. Only a recorded entry that no longer matches its key
    // causes the rebuild below, and one retry is enough because the second lookup reads positions
    // that were just recorded.
    Sync(L);
    TPascalType* T = Lookup(L, Key);
    if (T == nullptr && FStale) {
      Reset();
      Sync(L);
      T = Lookup(L, Key);
    }
    return T;
  }

 private:
  // Reads only the entries added since the last call: with 300 scanned and 302 in the list, just
  // entries 300 and 301 are visited. Another list, or a shorter one, starts over, because the
  // recorded positions would then point at the wrong elements.
  void Sync(const TIdList& L) {
    if (FList != &L || L.GetNumItems() < FScanned) {
      // The vector must be emptied and not just reused: resize writes -1 only into slots it
      // creates, so old positions would otherwise survive the restart.
      FFirstByKey.clear();
      FScanned = 0;
      FList = &L;
    }
    FStale = false;
    const std::int32_t N = L.GetNumItems();
    for (std::int32_t i = FScanned; i < N; ++i) {
      const TAbsElement* E = L.GetItem(i);
      // Skipped entries still count as scanned, so a nil entry, an element that is no type, or a
      // type without a valid key is not looked at again until a restart.
      if (E == nullptr || !E->IsA(EC::ecPascalType)) continue;
      const std::int32_t K = E->NameKey();
      if (K < 0) continue;
      // The vector is indexed directly by key, with -1 for a key that has no type. The extra room
      // avoids growing for each new key: key 5000 makes 6024 slots, so keys up to 6023 fit without
      // another resize.
      if (static_cast<std::size_t>(K) >= FFirstByKey.size())
        FFirstByKey.resize(static_cast<std::size_t>(K) + 1024, -1);
      // Writing only into an empty slot keeps the earliest position, so of two types with the same
      // key the first one registered answers.
      if (FFirstByKey[static_cast<std::size_t>(K)] < 0) FFirstByKey[static_cast<std::size_t>(K)] = i;
    }
    FScanned = N;
  }

  // Gives nil both for a key never recorded and for a recorded position that no longer holds that
  // type. Only the second case sets FStale, which is how Find tells a true miss from an outdated
  // index.
  TPascalType* Lookup(const TIdList& L, std::int32_t Key) {
    if (Key < 0 || static_cast<std::size_t>(Key) >= FFirstByKey.size()) return nullptr;
    const std::int32_t i = FFirstByKey[static_cast<std::size_t>(Key)];
    if (i < 0) return nullptr;
    // The position is checked against the list again before use, and the element's key and class
    // after that, because the static_cast below relies on the entry still being a type.
    TAbsElement* E = i < L.GetNumItems() ? L.GetItem(i) : nullptr;
    if (E == nullptr || E->NameKey() != Key || !E->IsA(EC::ecPascalType)) {
      // The entry was replaced behind the index's back.
      FStale = true;
      return nullptr;
    }
    return static_cast<TPascalType*>(E);
  }

  const TIdList* FList = nullptr;
  std::int32_t FScanned = 0;
  std::vector<std::int32_t> FFirstByKey;
  bool FStale = false;
};

// The name keys of the type names a registration passes, by their exact
// spelling: a table names the same few hundred types over and over, and
// a key once handed out never changes. Names not (yet) in the table are
// not kept, since a later registration may intern them.
class TTypeNameKeys {
 public:
  void Reset() { FKeys.clear(); }
  // Two spellings such as "Integer" and "INTEGER" take two entries here, both holding the key the
  // table gives. A name without a key gives a negative number and is asked for again at each call.
  std::int32_t Get(const TStringTable& Table, std::string_view Name) {
    if (const auto It = FKeys.find(Name); It != FKeys.end()) return It->second;
    const std::int32_t Key = Table.GetKey(Name);
    if (Key >= 0) FKeys.emplace(std::string(Name), Key);
    return Key;
  }

 private:
  // The transparent hash, together with std::equal_to<>, lets find take the string_view directly,
  // so a repeated name costs no temporary std::string. Removing either one would break the call of
  // find in Get.
  struct THash {
    using is_transparent = void;
    std::size_t operator()(std::string_view S) const { return std::hash<std::string_view>{}(S); }
  };
  std::unordered_map<std::string, std::int32_t, THash, std::equal_to<>> FKeys;
};

}  // namespace

// What a registration keeps while it lasts: the lists it adds to and its
// indexes of their type names.
struct TPredefinedRegistrationScope::TScratch {
  // Each scope starts with its own empty indexes, so a nested scope on other lists cannot disturb
  // the positions the outer one has recorded.
  TRegistrationLists Lists;
  TTypeNameIndex TypeIndex;
  TTypeNameKeys TypeNameKeys;
};

namespace {

// The innermost open scope's scratch; nil while no registration is open.
TPredefinedRegistrationScope::TScratch* GScratch = nullptr;

// The lists of the open registration; every list nil while none is open.
const TRegistrationLists& Lists() {
  // One shared empty record lets callers read a list member without first asking whether a
  // registration is open.
  static const TRegistrationLists None;
  return GScratch ? GScratch->Lists : None;
}

void AddToList(TIdList* L, TAbsElement* E) {
  // A newly made element is never in a list yet, so appending is what the
  // duplicate-free append would do, without its search of the list.
  if (L != nullptr && E != nullptr) L->AddId(E);
}

// The element must have its final name key by now, as the slot is chosen from it. Elements of the
// same name share a slot, so the later one takes the place of the earlier.
void StoreByNameKey(TAbsElement* E) {
  if (E == nullptr || !RunPredefined().PredefinedNameKeyArray) return;
  RunPredefined().PredefinedNameKeyArray->SetListValue(E->NameKey(), E);
}

void MarkPredefined(TAbsElement* E, bool Intrinsic) {
  if (Intrinsic)
    E->SetIntrinsic(true);
  else
    E->SetPreDefined(true);
}

// Sets both the type element and the kind, since either may stand alone: "set" gives a kind with a
// nil type, and an empty name gives nil and ktUnknown.
void ApplyType(TAbsTypedElement* E, std::string_view TypeName) {
  TPascalType* Typ = nullptr;
  KT Kind = KT::ktUnknown;
  ResolvePredefinedTypeName(TypeName, Typ, Kind);
  E->SetPasType(Typ);
  E->SetPasTypeKind(Kind);
}

// Copies the raw pointers once. If a list object in AllIds were exchanged while the scope is open,
// the registration would go on using the old pointer.
void BeginRegistration(TPredefinedRegistrationScope::TScratch& Scratch,
                       TIdentifierLists& AllIds) {
  TRegistrationLists& L = Scratch.Lists;
  L.ConstructorsList = AllIds.ConstructorsList.get();
  L.ConstsList = AllIds.ConstsList.get();
  L.DestructorsList = AllIds.DestructorsList.get();
  L.DfmObjectsList = AllIds.DfmObjectsList.get();
  L.FieldInstancesList = AllIds.FieldInstancesList.get();
  L.FieldsList = AllIds.FieldsList.get();
  L.FuncsList = AllIds.FuncsList.get();
  L.LabelsList = AllIds.LabelsList.get();
  L.ModuleBlocksList = AllIds.ModuleBlocksList.get();
  L.ModulesList = AllIds.ModulesList.get();
  L.OperatorsList = AllIds.OperatorsList.get();
  L.ParamsList = AllIds.ParamsList.get();
  L.ProcsList = AllIds.ProcsList.get();
  L.PropsList = AllIds.PropsList.get();
  L.PropertyInstancesList = AllIds.PropertyInstancesList.get();
  L.StrucFuncsList = AllIds.StrucFuncsList.get();
  L.StrucProcsList = AllIds.StrucProcsList.get();
  L.TypesList = AllIds.TypesList.get();
  L.VarsList = AllIds.VarsList.get();
  L.ThirdPartyIds = AllIds.ThirdPartyIds.get();
}

// The entries of the parallel arrays at one index; missing entries of the
// type names and defaults count as empty and false.
template <typename T>
T EntryOr(std::span<const T> S, std::size_t i, T Fallback) {
  // With three Kinds and two TypeNames, index 2 is past the end and gives the fallback, so the
  // third parameter becomes untyped.
  return i < S.size() ? S[i] : Fallback;
}

// The parameter is attached to Owner only after its type is resolved, so an exception from the
// resolution leaves Owner's parameter list as it was.
TPascalParameter* NewParam(TAbsSubprog* Owner, TElementFlags Kind, std::string_view TypeName,
                           bool Default, bool Intrinsic) {
  TPascalParameter* P = NewPascalParameter("x", kSystemLoc, kScope, Kind);
  MarkPredefined(P, Intrinsic);
  P->SetSubProgOwner(Owner);
  ApplyType(P, TypeName);
  P->SetIsDefaultParam(Default);
  Owner->AddParam(P);
  return P;
}

// Both forms of the parameter lists go through one of these.
struct TParallelParams {
  // This struct and TRecordParams offer the same Add call, which lets the DoAdd templates be
  // written once. Both only view the caller's arrays, which must stay alive until Add returns.
  std::span<const TElementFlags> Kinds;
  std::span<const std::string_view> TypeNames;
  std::span<const bool> Defaults;
  void Add(TAbsSubprog* Owner, bool Intrinsic) const {
    AddPredefinedParams(Owner, Kinds, TypeNames, Defaults, Intrinsic);
  }
};
struct TRecordParams {
  std::span<const TPredefinedParam> Params;
  void Add(TAbsSubprog* Owner, bool Intrinsic) const {
    AddPredefinedParams(Owner, Params, Intrinsic);
  }
};

// The result type is resolved before the function is filed, so a failure there leaves neither list
// nor name-key slot changed. Parameters come last and are resolved when the function is already in
// the list.
template <typename TParams>
TPascalFunction* DoAddFunction(std::string_view Name, const TParams& Params,
                               std::string_view ResultTypeName, const TDirectiveSet& Directives,
                               bool Intrinsic) {
  TPascalFunction* F = NewPascalFunction(Name, kSystemLoc, kScope);
  F->SetDirectives(Directives);
  MarkPredefined(F, Intrinsic);
  ApplyType(F->ResultVar(), ResultTypeName);
  AddToList(Lists().FuncsList, F);
  StoreByNameKey(F);
  Params.Add(F, Intrinsic);
  return F;
}

template <typename TParams>
TPascalProcedure* DoAddProcedure(std::string_view Name, const TParams& Params,
                                 const TDirectiveSet& Directives, bool Intrinsic) {
  TPascalProcedure* P = NewPascalProcedure(Name, kSystemLoc, kScope);
  P->SetDirectives(Directives);
  MarkPredefined(P, Intrinsic);
  AddToList(Lists().ProcsList, P);
  StoreByNameKey(P);
  Params.Add(P, Intrinsic);
  return P;
}

template <typename TParams>
TAbsSubprog* DoAddMethod(TPascalIdKind IdKind, std::string_view Name, TPascalType* Owner,
                         const TParams& Params, TElementFlags ClassScope, bool ClassMethod,
                         const TDirectiveSet& Directives, std::string_view ResultTypeName) {
  TAbsSubprog* M = nullptr;
  // Bit 7 of IdKind is masked off before the choice, so the value 0x85 selects the same case as
  // 0x05.
  switch (static_cast<IK>(static_cast<std::uint8_t>(IdKind) & 0x7F)) {
    case IK::ikConstructor:
    case IK::ikClassConstructor:
    case IK::ikRecordConstructor:
      M = NewPascalConstructor(Name, kSystemLoc, kScope, ClassScope, ClassMethod);
      AddToList(Lists().ConstructorsList, M);
      break;
    case IK::ikClassDestructor:
    case IK::ikDestructor:
    case IK::ikRecordDestructor:
      M = NewPascalDestructor(Name, kSystemLoc, kScope, ClassScope, ClassMethod);
      AddToList(Lists().DestructorsList, M);
      break;
    case IK::ikClassFunc:
    case IK::ikRecordFunc:
      M = NewPascalStrucFunction(Name, kSystemLoc, kScope, false, ClassScope, ClassMethod);
      AddToList(Lists().StrucFuncsList, M);
      break;
    case IK::ikInterfaceFunc:
      // Interface methods pass false for the class-method argument whatever the caller gave; the
      // same holds for interface procedures below.
      M = NewPascalStrucFunction(Name, kSystemLoc, kScope, false, ClassScope, false);
      AddToList(Lists().StrucFuncsList, M);
      break;
    case IK::ikClassProc:
    case IK::ikRecordProc:
      M = NewPascalStrucProcedure(Name, kSystemLoc, kScope, ClassScope, ClassMethod);
      AddToList(Lists().StrucProcsList, M);
      break;
    case IK::ikInterfaceProc:
      M = NewPascalStrucProcedure(Name, kSystemLoc, kScope, ClassScope, false);
      AddToList(Lists().StrucProcsList, M);
      break;
    case IK::ikOperator:
    case IK::ikClassOperator:
    case IK::ikRecordOperator:
      M = NewPascalOperator(Name, kSystemLoc, kScope, ClassScope);
      AddToList(Lists().OperatorsList, M);
      break;
    default:
      // Dispinterface methods and non-method kinds have no element here.
      return nullptr;
  }
  // From here on M is set, since the kinds without an element have returned. The steps below are
  // shared by all method kinds.
  Params.Add(M, false);
  M->SetPreDefined(true);
  M->SetDirectives(Directives);
  // The test guards the cast: only a function or operator has a Result variable. An empty result
  // name leaves that variable as it was created.
  if (M->IsAnyFunction() && !ResultTypeName.empty())
    ApplyType(static_cast<TPascalFunction*>(M)->ResultVar(), ResultTypeName);
  M->SetOwner(Owner);
  return M;
}

}  // namespace

// ---------------------------------------------------------------------------
// Entry and scope

void RegisterPredefinedDeclarations(TIdentifierLists& AllIds, bool WithSystemMembers) {
  // Must stand first, as everything below files through it. Being a local object, it also closes
  // the registration when one of the steps throws.
  TPredefinedRegistrationScope Scope(AllIds);
  // A second entry in the same run keeps nothing of the first.
  ClearPredefinedSimpleTypes();
  if (RunPredefined().PredefinedNameKeyArray) RunPredefined().PredefinedNameKeyArray->Clear();
  // The simple types come first because later steps look up type names, and a lookup in an empty
  // TypesList raises an exception.
  CreatePredefinedSimpleTypes();
  CreatePredefinedIntrinsics();
  // Has to precede the System members: a generic type registered there takes the placeholder
  // reference as it stands at that moment.
  CreateGenericPlaceholderType();
  if (!WithSystemMembers) return;
  // A compiler without a System member gives nil, and the registration then ends with the
  // compiler's own declarations.
  if (const TDeclareSystemProc Declare = SystemMemberOf(RunCompiler())) Declare();
}

// FOuter saves the current scratch before the body replaces it. GScratch is switched only after
// the lists are filled in, so no operation meets a half-filled record.
TPredefinedRegistrationScope::TPredefinedRegistrationScope(TIdentifierLists& AllIds)
    : FScratch(std::make_unique<TScratch>()), FOuter(GScratch) {
  BeginRegistration(*FScratch, AllIds);
  GScratch = FScratch.get();
}

// Runs before FScratch is destroyed, so GScratch is moved off the scratch while it still exists.
// Nested scopes must end in reverse order of opening, which local objects do by themselves.
TPredefinedRegistrationScope::~TPredefinedRegistrationScope() { GScratch = FOuter; }

// ---------------------------------------------------------------------------
// Type names

void ResolvePredefinedTypeName(std::string_view TypeName, TPascalType*& Typ,
                               TPascalKindOfType& Kind) {
  // Both outputs are set before any return or throw, so the caller's earlier values never show
  // through.
  Typ = nullptr;
  Kind = KT::ktUnknown;
  if (TypeName.empty()) return;

  // The special names, by length first: most type names are none of them.
  switch (TypeName.size()) {
    case 3:
      if (SameTextAscii(TypeName, "set")) {
        Kind = KT::ktSet;
        return;
      }
      break;
    case 4:
      if (SameTextAscii(TypeName, "file")) {
        Kind = KT::ktFileUntyped;
        return;
      }
      break;
    case 5:
      if (SameTextAscii(TypeName, "array")) {
        Kind = KT::ktArrayDyn;
        return;
      }
      break;
    case 6:
      if (SameTextAscii(TypeName, "string")) {
        // The comparison relies on the order of the TCompilerVersion values. The limits are
        // exclusive: D2 itself already gives ktAnsiString, and D2009Win already gives
        // ktUnicodeString.
        const auto C = static_cast<int>(RunCompiler());
        Kind = C < static_cast<int>(TCompilerVersion::D2)         ? KT::ktShortString
               : C < static_cast<int>(TCompilerVersion::D2009Win) ? KT::ktAnsiString
                                                                   : KT::ktUnicodeString;
        return;
      }
      if (SameTextAscii(TypeName, "object")) {
        Kind = KT::ktObject;
        return;
      }
      break;
    case 7:
      if (SameTextAscii(TypeName, "pointer")) {
        Kind = KT::ktPointer;
        // The one special name that also gives a type element; it is whatever the run's reference
        // holds at this moment.
        Typ = RunPredefined().PredefinedPointer;
        return;
      }
      break;
    default:
      break;
  }

  const TIdList* Types = Lists().TypesList;
  if (Types == nullptr || Types->GetNumItems() == 0)
    throw EKorvaneError("Predefined type \"" + std::string(TypeName) + "\" missing");

  // Names compare by key: an element's key is its lower-cased name in the
  // case-insensitive table, so equal keys are equal names ignoring ASCII
  // case, and a name that was never interned names no type.
  const TStringTable* Table = RunStringTable();
  // Types is the open registration's list, so its scratch is there.
  const std::int32_t Key = Table ? GScratch->TypeNameKeys.Get(*Table, TypeName) : -1;
  // A key of 0 or below skips the index and goes straight to the fallback.
  TPascalType* Found = Key > 0 ? GScratch->TypeIndex.Find(*Types, Key) : nullptr;
  // If the list ends with "T" and a table names a type not registered yet, the result is "T" with
  // its kind ktUnknown. The answer therefore depends on what was registered just before. If the
  // last entry is no type, the outputs stay nil and ktUnknown.
  if (Found == nullptr) {
    TAbsElement* Last = Types->GetItem(Types->GetNumItems() - 1);
    if (Last != nullptr && Last->IsA(EC::ecPascalType)) Found = static_cast<TPascalType*>(Last);
  }
  if (Found == nullptr) return;
  Typ = Found;
  Kind = Found->PasTypeKind();
}

// ---------------------------------------------------------------------------
// Constants

void AddPredefinedConst(std::string_view Name, TPascalKindOfType Kind, bool Intrinsic,
                        TPascalType* Owner, bool HasValue, std::string_view ValueText) {
  TPascalConstant* C = NewPascalConstant(Name, kSystemLoc, kScope, Kind);
  MarkPredefined(C, Intrinsic);
  if (Owner != nullptr) C->SetOwner(Owner);
  // Without an active run the constant is still created and filed, just without its value. The
  // value key does not depend on the reports; only the expression does.
  if (HasValue && RunActive()) {
    if (TStringTable* Table = RunStringTableCS()) C->SetValueKey(Table->AddString(ValueText));
    TExprManager* M = RunExprManager().get();
    if (M != nullptr && !M->SelectedReports().Empty()) {
      // The text is handed to the manager before MakeExpression, which does not receive it as an
      // argument. If no expression comes back, the constant keeps its value key alone.
      M->AddString(ValueText);
      if (TBaseExpression* E =
              M->MakeExpression(kSystemLoc, TExprType::exConstDeclaration, -1, nullptr, false))
        C->Expressions().assign(1, E);
    }
  }
  AddToList(Lists().ConstsList, C);
  StoreByNameKey(C);
}

void AddIntrinsicConst(std::string_view Name, TPascalKindOfType Kind) {
  AddPredefinedConst(Name, Kind, true, nullptr, false, {});
}

// ---------------------------------------------------------------------------
// Parameters and routines

void AddPredefinedParams(TAbsSubprog* Owner, std::span<const TElementFlags> Kinds,
                         std::span<const std::string_view> TypeNames,
                         std::span<const bool> Defaults, bool Intrinsic) {
  if (Owner == nullptr) return;
  // Kinds alone sets the number of parameters; surplus entries in TypeNames or Defaults are
  // ignored.
  for (std::size_t i = 0; i < Kinds.size(); ++i)
    NewParam(Owner, Kinds[i], EntryOr(TypeNames, i, std::string_view()),
             EntryOr(Defaults, i, false), Intrinsic);
}

void AddPredefinedParams(TAbsSubprog* Owner, std::span<const TPredefinedParam> Params,
                         bool Intrinsic) {
  if (Owner == nullptr) return;
  for (const TPredefinedParam& P : Params) NewParam(Owner, P.Kind, P.TypeName, P.Default, Intrinsic);
}

TPascalFunction* AddPredefinedFunction(std::string_view Name,
                                       std::span<const std::string_view> /*ParamNames*/,
                                       std::span<const TElementFlags> Kinds,
                                       std::span<const std::string_view> TypeNames,
                                       std::span<const bool> Defaults,
                                       std::string_view ResultTypeName,
                                       const TDirectiveSet& Directives, bool Intrinsic) {
  return DoAddFunction(Name, TParallelParams{Kinds, TypeNames, Defaults}, ResultTypeName,
                       Directives, Intrinsic);
}

TPascalFunction* AddPredefinedFunction(std::string_view Name,
                                       std::span<const TPredefinedParam> Params,
                                       std::string_view ResultTypeName,
                                       const TDirectiveSet& Directives, bool Intrinsic) {
  return DoAddFunction(Name, TRecordParams{Params}, ResultTypeName, Directives, Intrinsic);
}

TPascalProcedure* AddPredefinedProcedure(std::string_view Name,
                                         std::span<const std::string_view> /*ParamNames*/,
                                         std::span<const TElementFlags> Kinds,
                                         std::span<const std::string_view> TypeNames,
                                         std::span<const bool> Defaults,
                                         const TDirectiveSet& Directives, bool Intrinsic) {
  return DoAddProcedure(Name, TParallelParams{Kinds, TypeNames, Defaults}, Directives, Intrinsic);
}

TPascalProcedure* AddPredefinedProcedure(std::string_view Name,
                                         std::span<const TPredefinedParam> Params,
                                         const TDirectiveSet& Directives, bool Intrinsic) {
  return DoAddProcedure(Name, TRecordParams{Params}, Directives, Intrinsic);
}

TPascalProcedure* AddIntrinsicProcedure(std::string_view Name,
                                        std::span<const TPredefinedParam> Params,
                                        const TDirectiveSet& Directives) {
  return AddPredefinedProcedure(Name, Params, Directives, true);
}

// ---------------------------------------------------------------------------
// Types

TPascalType* AddPredefinedRootType(std::string_view Name, TPascalKindOfType Kind) {
  // The reference is emptied first so that setting the kind gives the root
  // no ancestor (a class type's ancestor is the TObject root, an interface
  // type's the IInterface root).
  TPascalType*& Root = Kind == KT::ktClass ? RunPredefined().PredefinedTObjectRoot
                                           : RunPredefined().PredefinedIInterfaceRoot;
  Root = nullptr;
  TPascalType* T = NewPredefinedPascalType(Name, kSystemLoc, kScope, Kind);
  // The reference is set again at once, so that class or interface types registered later find
  // their ancestor. Any kind other than ktClass lands in the interface root.
  Root = T;
  T->SetPreDefined(true);
  AddToList(Lists().TypesList, T);
  StoreByNameKey(T);
  return T;
}

TPascalType* AddPredefinedType(std::string_view Name, TPascalKindOfType Kind, bool Intrinsic,
                               std::int32_t NumGenericParams, TPascalType* Outer) {
  TPascalType* T = NewPascalType(Name, kSystemLoc, kScope, Kind);
  MarkPredefined(T, Intrinsic);
  if (NumGenericParams > 0) {
    // The cap keeps the count within the byte: 300 becomes 255, while a bare cast would turn 256
    // into 0. It also lets the loop end, as its byte counter can still reach 255.
    const auto N = static_cast<std::uint8_t>(std::min<std::int32_t>(NumGenericParams, 255));
    T->SetNumGenericParams(N);
    for (std::uint8_t i = 0; i < N; ++i)
      T->AddGenericParam(RunPredefined().PredefinedGenericPlaceholder);
  }
  if (Outer != nullptr) T->SetNestedOuter(Outer);
  // Filed only after the parameter count is set, because the count is part of the name key. Both
  // the type index and the name-key array read that key and would otherwise record the type under
  // its bare name.
  AddToList(Lists().TypesList, T);
  StoreByNameKey(T);
  return T;
}

TPascalType* AddIntrinsicType(std::string_view Name, TPascalKindOfType Kind) {
  return AddPredefinedType(Name, Kind, true, 0, nullptr);
}

void CreateGenericPlaceholderType() {
  // Asks for no generic parameters, so creating the placeholder does not itself need the
  // placeholder.
  RunPredefined().PredefinedGenericPlaceholder =
      AddPredefinedType("T", KT::ktUnknown, false, 0, nullptr);
}

// ---------------------------------------------------------------------------
// Members of types

void AddPredefinedField(std::string_view Name, std::string_view TypeName, TPascalType* Owner,
                        TElementFlags ClassScope, const TDirectiveSet& Directives) {
  // No list receives the field, so its link to Owner is the only one made here. A nil Owner is
  // accepted and merely skips the has-field mark.
  TPascalField* F = NewPascalField(Name, kSystemLoc, kScope, false, ClassScope);
  F->SetPreDefined(true);
  TPascalType* Typ = nullptr;
  KT Kind = KT::ktUnknown;
  ResolvePredefinedTypeName(TypeName, Typ, Kind);
  F->SetDirectives(Directives);
  F->SetPasType(Typ);
  F->SetPasTypeKind(Kind);
  F->SetOwner(Owner);
  if (Owner != nullptr) Owner->SetHasField(true);
}

TAbsSubprog* AddPredefinedMethod(TPascalIdKind IdKind, std::string_view Name, TPascalType* Owner,
                                 std::span<const TPredefinedParam> Params,
                                 TElementFlags ClassScope, bool ClassMethod,
                                 const TDirectiveSet& Directives,
                                 std::string_view ResultTypeName) {
  return DoAddMethod(IdKind, Name, Owner, TRecordParams{Params}, ClassScope, ClassMethod,
                     Directives, ResultTypeName);
}

// ---------------------------------------------------------------------------
// Variables

void AddPredefinedVariable(std::string_view Name, std::string_view TypeName,
                           const TDirectiveSet& Directives, bool Intrinsic) {
  // The type is resolved before the variable is filed, so an exception from the lookup leaves
  // VarsList and the name-key array unchanged.
  TPascalVariable* V = NewPascalVariable(Name, kSystemLoc, kScope);
  TPascalType* Typ = nullptr;
  KT Kind = KT::ktUnknown;
  ResolvePredefinedTypeName(TypeName, Typ, Kind);
  MarkPredefined(V, Intrinsic);
  V->SetDirectives(Directives);
  V->SetPasType(Typ);
  V->SetPasTypeKind(Kind);
  AddToList(Lists().VarsList, V);
  StoreByNameKey(V);
}

void AddIntrinsicVariable(std::string_view Name, std::string_view TypeName) {
  AddPredefinedVariable(Name, TypeName, TDirectiveSet{}, true);
}

}  // namespace korvane
