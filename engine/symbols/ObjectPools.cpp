#include "engine/symbols/ObjectPools.h"

#include <algorithm>
#include <cstdint>

#include "engine/symbols/DfmObject.h"
#include "engine/symbols/JumpLabel.h"
#include "engine/symbols/Module.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using EC = TElementClass;
using EF = TElementFlags;

template <typename T>
constexpr TPoolObjectClass ElementPoolClass() {
  return PoolObjectClassOf<T, TAbsElement>();
}

// How each pool makes its blank elements, in the order of ElementPoolSpecs.
constexpr std::array<TPoolObjectClass, ElementPoolCount> kPoolClasses = {{
    ElementPoolClass<TPascalField>(),
    ElementPoolClass<TPascalStrucFunction>(),
    ElementPoolClass<TPascalStrucProcedure>(),
    ElementPoolClass<TPascalOperator>(),
    ElementPoolClass<TPascalConstant>(),
    ElementPoolClass<TPascalConstructor>(),
    ElementPoolClass<TPascalDestructor>(),
    ElementPoolClass<TDfmObject>(),
    ElementPoolClass<TPascalFunction>(),
    ElementPoolClass<TPascalParameter>(),
    ElementPoolClass<TPascalProcedure>(),
    ElementPoolClass<TPascalProperty>(),
    ElementPoolClass<TPascalPropertyInstance>(),
    ElementPoolClass<TPascalFieldInstance>(),
    ElementPoolClass<TPascalType>(),
    ElementPoolClass<TPascalVariable>(),
    ElementPoolClass<TJumpLabel>(),
    ElementPoolClass<TModule>(),
    ElementPoolClass<TModuleBlock>(),
}};

constexpr int PoolIndexOf(EC C) {
  for (int i = 0; i < ElementPoolCount; ++i)
    if (ElementPoolSpecs[static_cast<std::size_t>(i)].Class == C) return i;
  return -1;
}

// The pool records. They live for the process; when it ends they release
// whatever a run left in them.
struct TElementPools {
  std::array<TObjectPool, ElementPoolCount> Pool;
  // The records' pool is made first, so that it goes after the elements.
  TElementPools() { (void)ElementRefPool(); }
  ~TElementPools() {
    ElementRefPool().SetLettingGo(true);
    for (TObjectPool& P : Pool) ReleaseObjectPool(P);
  }
};

TElementPools& Pools() {
  static TElementPools P;
  return P;
}

// The next blank element of the pool of class C, as its C++ class T.
template <typename T, EC C>
T* Take() {
  constexpr int I = PoolIndexOf(C);
  static_assert(I >= 0, "the class has a pool");
  const auto Index = static_cast<std::size_t>(I);
  void* P = TakeObjectFromPool(Pools().Pool[Index], kPoolClasses[Index]);
  return static_cast<T*>(static_cast<TAbsElement*>(P));
}

void NameResultVar(TPascalFunction* F, TLoc Loc) {
  TPascalVariable* R = F->ResultVar();
  R->SetName("Result");
  R->SetDeclarationBeginsLoc(Loc);
  R->SetScope(EF::efLocal_Scope);
}

// The pool factories of the instances that variables create for the fields
// and properties reached through them, installed while the pools are set up.
// The references of the installed run to its elements (its predefined
// declarations): none is left pointing at a freed element.
void DropRunReferences() {
  ClearPredefinedSimpleTypes();
  if (RunPredefined().PredefinedNameKeyArray) RunPredefined().PredefinedNameKeyArray->Clear();
}

}  // namespace

namespace {

// A pool that starts with its first batch reaches its initial size by
// whole steps.
static_assert([] {
  for (const TElementPoolSpec& S : ElementPoolSpecs)
    if (S.InitialSize % S.Delta != 0 ||
        (S.InitialSize - RunPoolFirstBatch(S, kDefaultRunPoolBatchLimit)) % S.Delta != 0)
      return false;
  return true;
}());

std::int32_t GRunPoolBatchLimit = kDefaultRunPoolBatchLimit;
// The pools are set up for a run (process-wide, as the pools are).
bool GPoolsSetUp = false;

// Frees every pool's elements, and then the records of their reference
// lists at once, which the lists do not give back one by one. The record
// pool stays letting go, for any list that goes later, until a run sets
// the pools up again.
void ReleaseElementsAndTheirRefs() {
  ElementRefPool().SetLettingGo(true);
  for (TObjectPool& P : Pools().Pool) ReleaseObjectPool(P);
  ElementRefPool().Release();
}

}  // namespace

void SetRunPoolBatchLimit(std::int32_t Limit) { GRunPoolBatchLimit = Limit; }

namespace {

// Releases every pool and sets each up again in table order, pool i with
// FirstBatch(spec of i) blank elements.
template <typename TFirstBatch>
void SetUpPools(TFirstBatch&& FirstBatch) {
  DropRunReferences();
  TElementPools& P = Pools();
  ReleaseElementsAndTheirRefs();
  ElementRefPool().SetLettingGo(false);
  for (std::size_t i = 0; i < ElementPoolSpecs.size(); ++i) {
    InitObjectPool(P.Pool[i], kPoolClasses[i], FirstBatch(ElementPoolSpecs[i]),
                   ElementPoolSpecs[i].Delta);
  }
  GPoolsSetUp = true;
}

}  // namespace

void ResetObjectPools() {
  SetUpPools([](const TElementPoolSpec& S) { return RunPoolFirstBatch(S, GRunPoolBatchLimit); });
}

void ResetObjectPools(std::int32_t MaxInitialSize) {
  SetUpPools(
      [MaxInitialSize](const TElementPoolSpec& S) { return std::min(S.InitialSize, MaxInitialSize); });
}

bool ObjectPoolsSetUp() { return GPoolsSetUp; }

void ReleaseObjectPools() {
  GPoolsSetUp = false;
  DropRunReferences();
  ReleaseElementsAndTheirRefs();
}

void ShutDownObjectPools() {
  GPoolsSetUp = false;
  ReleaseElementsAndTheirRefs();
  RunPredefined().CurrentPredefinedClassType = nullptr;
  RunPredefined().CurrentPredefinedOtherType = nullptr;
}

const TObjectPool* ElementPool(TElementClass C) {
  const int I = PoolIndexOf(C);
  return I < 0 ? nullptr : &Pools().Pool[static_cast<std::size_t>(I)];
}

TPascalField* NewPascalField(std::string_view Name, TLoc Loc, TElementFlags Scope, bool ClassData,
                             TElementFlags ClassScope) {
  auto* E = Take<TPascalField, EC::ecPascalField>();
  E->SetName(Name);
  E->SetDeclarationBeginsLoc(Loc);
  E->SetScope(Scope);
  E->SetClassScope(ClassScope);
  E->SetClassData(ClassData);
  return E;
}

TPascalStrucFunction* NewPascalStrucFunction(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                             bool OwnerIsInterface, TElementFlags ClassScope,
                                             bool ClassMethod) {
  auto* E = Take<TPascalStrucFunction, EC::ecPascalStrucFunction>();
  E->SetName(Name);
  E->SetDeclarationBeginsLoc(Loc);
  E->SetScope(Scope);
  E->SetClassMethod(ClassMethod);
  E->SetClassScope(ClassScope);
  if (!OwnerIsInterface) NameResultVar(E, Loc);
  return E;
}

namespace {

template <typename T, EC C>
T* NewMethod(std::string_view Name, TLoc Loc, TElementFlags Scope, TElementFlags ClassScope,
             bool ClassMethod) {
  auto* E = Take<T, C>();
  E->SetName(Name);
  E->SetDeclarationBeginsLoc(Loc);
  E->SetScope(Scope);
  E->SetClassMethod(ClassMethod);
  E->SetClassScope(ClassScope);
  return E;
}

// Name, location and scope: the properties every factory sets first.
template <typename T, EC C>
T* NewScoped(std::string_view Name, TLoc Loc, TElementFlags Scope) {
  auto* E = Take<T, C>();
  E->SetName(Name);
  E->SetDeclarationBeginsLoc(Loc);
  E->SetScope(Scope);
  return E;
}

}  // namespace

TPascalStrucProcedure* NewPascalStrucProcedure(std::string_view Name, TLoc Loc,
                                               TElementFlags Scope, TElementFlags ClassScope,
                                               bool ClassMethod) {
  return NewMethod<TPascalStrucProcedure, EC::ecPascalStrucProcedure>(Name, Loc, Scope,
                                                                      ClassScope, ClassMethod);
}

TPascalConstructor* NewPascalConstructor(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                         TElementFlags ClassScope, bool ClassMethod) {
  return NewMethod<TPascalConstructor, EC::ecPascalConstructor>(Name, Loc, Scope, ClassScope,
                                                                ClassMethod);
}

TPascalDestructor* NewPascalDestructor(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                       TElementFlags ClassScope, bool ClassMethod) {
  return NewMethod<TPascalDestructor, EC::ecPascalDestructor>(Name, Loc, Scope, ClassScope,
                                                              ClassMethod);
}

TPascalOperator* NewPascalOperator(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                   TElementFlags ClassScope) {
  auto* E = NewScoped<TPascalOperator, EC::ecPascalOperator>(Name, Loc, Scope);
  E->SetClassScope(ClassScope);
  NameResultVar(E, Loc);
  return E;
}

TPascalFunction* NewPascalFunction(std::string_view Name, TLoc Loc, TElementFlags Scope) {
  auto* E = NewScoped<TPascalFunction, EC::ecPascalFunction>(Name, Loc, Scope);
  NameResultVar(E, Loc);
  return E;
}

TPascalConstant* NewPascalConstant(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                   TPascalKindOfType Kind) {
  auto* E = NewScoped<TPascalConstant, EC::ecPascalConstant>(Name, Loc, Scope);
  E->SetPasTypeKind(Kind);
  return E;
}

namespace {

TPascalType* MakeType(std::string_view Name, TLoc Loc, TElementFlags Scope) {
  auto* E = Take<TPascalType, EC::ecPascalType>();
  E->SetDeclarationBeginsLoc(Loc);
  E->SetName(Name);
  E->SetScope(Scope);
  return E;
}

}  // namespace

TPascalType* NewPascalType(std::string_view Name, TLoc Loc, TElementFlags Scope,
                           TPascalKindOfType Kind) {
  TPascalType* E = MakeType(Name, Loc, Scope);
  E->SetPasTypeKind(Kind);
  return E;
}

TPascalType* NewPredefinedPascalType(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                     TPascalKindOfType Kind) {
  TPascalType* E = MakeType(Name, Loc, Scope);
  if (Kind == TPascalKindOfType::ktClass)
    RunPredefined().CurrentPredefinedClassType = E;
  else
    RunPredefined().CurrentPredefinedOtherType = E;
  E->SetPasTypeKind(Kind);
  return E;
}

TPascalParameter* NewPascalParameter(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                     TElementFlags ParamType) {
  auto* E = NewScoped<TPascalParameter, EC::ecPascalParameter>(Name, Loc, Scope);
  E->SetParamType(ParamType);
  return E;
}

TPascalProperty* NewPascalProperty(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                   bool ClassProperty, TElementFlags ClassScope) {
  auto* E = NewScoped<TPascalProperty, EC::ecPascalProperty>(Name, Loc, Scope);
  E->SetClassScope(ClassScope);
  E->SetClassProperty(ClassProperty);
  return E;
}

TPascalProcedure* NewPascalProcedure(std::string_view Name, TLoc Loc, TElementFlags Scope) {
  return NewScoped<TPascalProcedure, EC::ecPascalProcedure>(Name, Loc, Scope);
}

TPascalPropertyInstance* NewPascalPropertyInstance(std::string_view Name, TLoc Loc,
                                                   TElementFlags Scope) {
  return NewScoped<TPascalPropertyInstance, EC::ecPascalPropertyInstance>(Name, Loc, Scope);
}

TPascalFieldInstance* NewPascalFieldInstance(std::string_view Name, TLoc Loc,
                                             TElementFlags Scope) {
  return NewScoped<TPascalFieldInstance, EC::ecPascalFieldInstance>(Name, Loc, Scope);
}

TPascalVariable* NewPascalVariable(std::string_view Name, TLoc Loc, TElementFlags Scope) {
  return NewScoped<TPascalVariable, EC::ecPascalVariable>(Name, Loc, Scope);
}

TJumpLabel* NewJumpLabel(std::string_view Name, TLoc Loc, TElementFlags Scope) {
  return NewScoped<TJumpLabel, EC::ecJumpLabel>(Name, Loc, Scope);
}

TDfmObject* NewDfmObject(std::string_view Name, TLoc Loc) {
  auto* E = Take<TDfmObject, EC::ecDfmObject>();
  E->SetName(Name);
  E->SetDeclarationBeginsLoc(Loc);
  return E;
}

TModule* NewModule(std::string_view Name, TLoc Loc, TElementFlags ModuleType) {
  auto* E = Take<TModule, EC::ecModule>();
  E->SetName(Name);
  E->SetDeclarationBeginsLoc(Loc);
  E->SetModuleType(ModuleType);
  return E;
}

TModuleBlock* NewModuleBlock(TLoc Loc, TElementFlags BlockType) {
  auto* E = Take<TModuleBlock, EC::ecModuleBlock>();
  E->SetDeclarationBeginsLoc(Loc);
  E->SetImplementationBeginsLoc(Loc);
  E->SetBlockType(BlockType);
  return E;
}

}  // namespace korvane
