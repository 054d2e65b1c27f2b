/*
 * Answers how variables, fields, properties, parameters and constants are used, and maintains the
 * data those answers rest on. Many of the usage questions scan the element's reference list, whose
 * entries the Register methods and their like amend by copying one, changing it and writing it
 * back. Fields and properties reached through a particular variable get instances of their own,
 * which have that variable as owner and are recorded in its instance lists. Questions that an
 * element cannot settle alone pass to its owner, and a per-thread depth counter or a chain guard
 * ends walks that run in circles. Clone and Clear run the base class first and then treat what
 * their own class adds.
 */
#include "engine/symbols/Variables.h"

#include <algorithm>
#include <limits>

#include "engine/core/RtlErrors.h"
#include "engine/symbols/ObjectPools.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"

namespace korvane {

namespace {

using EC = TElementClass;
using EF = TElementFlags;
using KT = TPascalKindOfType;
using KD = TKindType;

// Usage questions that pass on to an owner can, on broken input, come back
// to the element that asked; past this depth they answer false.
constexpr int kMaxOwnerDepth = 64;
// Both owner helpers below share this counter, so a circle that alternates between the two
// questions is still cut off. It is thread_local so that nesting on one thread does not use up the
// depth of another.
thread_local int GOwnerDepth = 0;


// Counts one level for as long as it lives; the destructor gives the level back on every way out,
// exceptions included. TooDeep has to be asked before a guard is made: with 64 guards alive, the
// next question is answered false instead of nesting further.
struct TOwnerDepth {
  TOwnerDepth() { ++GOwnerDepth; }
  ~TOwnerDepth() { --GOwnerDepth; }
  static bool TooDeep() { return GOwnerDepth >= kMaxOwnerDepth; }
};

bool OwnerUsedOutsideUnit(const TAbsBaseElement* Owner) {
  if (!Owner || TOwnerDepth::TooDeep()) return false;
  TOwnerDepth Depth;
  return Owner->UsedOutsideUnit();
}

// One guard spans both questions, since either may climb to the next owner and arrive here again.
bool OwnerUsedOutsideOrInInterface(const TAbsBaseElement* Owner) {
  if (!Owner || TOwnerDepth::TooDeep()) return false;
  TOwnerDepth Depth;
  return Owner->UsedOutsideUnit() || Owner->GetUsedInInterface();
}

// The instance list of a cloned variable: a new list sized to the source
// holding the same instances.
IQuorList CopyInstanceList(const IQuorList& Source) {
  // An absent list and an empty one both give null, which Clone takes as nothing to assign.
  if (!Source || Source->Count() == 0) return nullptr;
  IQuorList L = TQuorList::Create(Source->Count());
  for (std::int32_t i = 0; i < Source->Count(); ++i) L->Add(Source->GetListValue(i));
  return L;
}

// The unknown-parameter passes of a list inside loops (InLoop) or outside.
std::int32_t UnkParamsInLoops(const TRefList* L, bool InLoop) {
  // The two values of InLoop split the passes without overlap: of three passes with one inside a
  // loop, true gives 1 and false gives 2.
  if (!L) return 0;
  std::int32_t N = 0;
  for (std::int32_t i = 0; i < L->Count(); ++i) {
    const TRef& R = L->List()[static_cast<std::size_t>(i)];
    if (R.IsUnkParam() && R.InLoop() == InLoop) ++N;
  }
  return N;
}

}  // namespace

// ---------------------------------------------------------------------------
// TAbsPascalVariable

void TAbsPascalVariable::SetIsForLoopVar(bool Value) {
  // Turning the flag on also reinterprets the newest reference: a read becomes a set, because a
  // for loop assigns its control variable. The call must therefore come while the loop header's
  // mention is still the last reference. Turning the flag off does not change a set back into a
  // read.
  SetFlag(EF::efIsForLoopVar, Value);
  if (!Value) return;
  TRefList* L = RefList();
  if (!L || L->Count() == 0) return;
  // R is a copy, so the new kind reaches the list only through SetLastRef.
  TRef R = L->LastRef();
  if (!R.IsRead()) return;
  R.Kind = ReplaceKind(R.Kind, KD::kfRead, KD::kfSet);
  L->SetLastRef(R);
}

// The list is dereferenced unchecked, so the index must come from a loop bounded by
// NumFieldInstances. The cast holds because the list is filled by AddFieldInstance or copied from
// another variable's field instances.
TPascalFieldInstance* TAbsPascalVariable::FieldInstanceItem(std::int32_t Index) const {
  return static_cast<TPascalFieldInstance*>(FFieldInstances->GetListValue(Index));
}

TPascalPropertyInstance* TAbsPascalVariable::PropertyInstanceItem(std::int32_t Index) const {
  return static_cast<TPascalPropertyInstance*>(FPropertyInstances->GetListValue(Index));
}

// The list is created with the first instance and stays null until then. Duplicates are not looked
// for here; CreateFieldInstance does that before it adds.
void TAbsPascalVariable::AddFieldInstance(TPascalFieldInstance* Obj) {
  if (!FFieldInstances) FFieldInstances = TQuorList::Create(8);
  FFieldInstances->Add(Obj);
}

void TAbsPascalVariable::AddPropertyInstance(TPascalPropertyInstance* Obj) {
  if (!FPropertyInstances) FPropertyInstances = TQuorList::Create(8);
  FPropertyInstances->Add(Obj);
}

TPascalFieldInstance* TAbsPascalVariable::GetFieldInstance(std::int32_t NameKey) const {
  for (std::int32_t i = 0; i < NumFieldInstances(); ++i) {
    TPascalFieldInstance* F = FieldInstanceItem(i);
    if (F && F->NameKey() == NameKey) return F;
  }
  return nullptr;
}

TPascalPropertyInstance* TAbsPascalVariable::GetPropertyInstance(std::int32_t NameKey) const {
  for (std::int32_t i = 0; i < NumPropertyInstances(); ++i) {
    TPascalPropertyInstance* P = PropertyInstanceItem(i);
    if (P && P->NameKey() == NameKey) return P;
  }
  return nullptr;
}

// Matches by the identity of the field, not by its name key. Getting Field itself back means that
// there is no instance yet, which is how CreateFieldInstance tells the two cases apart.
TAbsPascalVariable* TAbsPascalVariable::GetFieldOrFieldInstance(TPascalField* Field) const {
  for (std::int32_t i = 0; i < NumFieldInstances(); ++i) {
    TPascalFieldInstance* F = FieldInstanceItem(i);
    if (F && F->StrucField() == Field) return F;
  }
  return Field;
}

bool TAbsPascalVariable::AnyFieldInstanceSet() const {
  for (std::int32_t i = 0; i < NumFieldInstances(); ++i) {
    const TPascalFieldInstance* F = FieldInstanceItem(i);
    if (F && F->RefList() && F->RefList()->IsSet()) return true;
  }
  return false;
}

bool TAbsPascalVariable::HasAnyFields() const { return PasType() && PasType()->HasField(); }

// Marks the newest reference as a creation, so the reference of the assignment must already be
// recorded. Without any reference the method returns early, and TheType is not marked as
// instantiated either. A null constructor leaves the Tag2 already in the reference.
void TAbsPascalVariable::RegisterCreated(TAbsBaseElement* TheConstructor, TPascalType* TheType) {
  TRefList* L = RefList();
  if (!L || L->Count() == 0) return;
  TRef R = L->LastRef();
  IncludeKind(R.Kind, KD::kfCreated);
  if (TheConstructor) R.Tag2 = TheConstructor;
  L->SetLastRef(R);
  if (TheType) TheType->SetClassInstantiated(true);
}

// Works on the newest reference, so the mention of the variable being freed must be recorded
// first; with no reference nothing happens.
void TAbsPascalVariable::RegisterFreed() {
  TRefList* L = RefList();
  if (!L || L->Count() == 0) return;
  TRef R = L->LastRef();
  if (IsAnyParamKind(R.Kind)) {
    // Passed on as an argument: the callee decides what happens to the
    // object, so this is neither a free nor a member access.
    R.Tag2 = nullptr;
    R.Kind.Exclude(KD::kfAlsoMemberAccess);
  } else {
    IncludeKind(R.Kind, KD::kfFreed);
  }
  L->SetLastRef(R);
}

// Searches backwards, because reads may have been recorded since the assignment: for set, read,
// read it is the entry at index 0 that gets the kind. Without a set the list stays unchanged.
void TAbsPascalVariable::AddToLatestSet(TKindType Kind) {
  TRefList* L = RefList();
  if (!L) return;
  for (std::int32_t i = L->Count() - 1; i >= 0; --i) {
    TRef R = L->GetLocation(i);
    if (!R.IsSet()) continue;
    IncludeKind(R.Kind, Kind);
    L->SetLocation(i, R);
    return;
  }
}

// Counts references, not kinds: one reference can carry several kinds, so the counts for different
// kinds may overlap and need not add up to the length of the list.
std::int32_t TAbsPascalVariable::CountWith(TKindType K) const {
  const TRefList* L = RefList();
  if (!L) return 0;
  std::int32_t N = 0;
  for (std::int32_t i = 0; i < L->Count(); ++i)
    if (L->List()[static_cast<std::size_t>(i)].Has(K)) ++N;
  return N;
}

bool TAbsPascalVariable::AnyWith(TKindType K) const {
  const TRefList* L = RefList();
  if (!L) return false;
  for (std::int32_t i = 0; i < L->Count(); ++i)
    if (L->List()[static_cast<std::size_t>(i)].Has(K)) return true;
  return false;
}

bool TAbsPascalVariable::IsCreated() const { return AnyWith(KD::kfCreated); }

// A pass to a parameter of unknown mode may be a further read, so a single one of them rules out
// the answer true.
bool TAbsPascalVariable::IsReadOnce() const {
  return NumRead() == 1 && !AnyWith(KD::kfUnkParam);
}

bool TAbsPascalVariable::IsSet() const { return RefList() && RefList()->IsSet(); }

// Asks for at least one set that is not a creation. A variable whose only set is a creation
// answers false; one more plain assignment makes it true.
bool TAbsPascalVariable::IsSetPure() const {
  const TRefList* L = RefList();
  if (!L) return false;
  for (std::int32_t i = 0; i < L->Count(); ++i) {
    const TRef& R = L->List()[static_cast<std::size_t>(i)];
    if (R.IsSet() && !R.IsCreated()) return true;
  }
  return false;
}

bool TAbsPascalVariable::IsSetWithoutCondition() const {
  const TRefList* L = RefList();
  if (!L) return false;
  for (std::int32_t i = 0; i < L->Count(); ++i)
    if (L->List()[static_cast<std::size_t>(i)].IsSetWithoutCondition()) return true;
  return false;
}

// Sets play no part here: a variable assigned three times and passed once to an unknown parameter
// still answers true if it is never read.
bool TAbsPascalVariable::IsUnkRefOnce() const {
  return NumUnkParam() == 1 && NumRead() == 0;
}

bool TAbsPascalVariable::IsPassedAsOutParam() const { return AnyWith(KD::kfOutParam); }

bool TAbsPascalVariable::IsPassedAsUnkParam() const { return AnyWith(KD::kfUnkParam); }

bool TAbsPascalVariable::IsPassedAsVarParam() const {
  return RefList() && RefList()->HasVarParam();
}

std::int32_t TAbsPascalVariable::NumOutParam() const { return CountWith(KD::kfOutParam); }

std::int32_t TAbsPascalVariable::NumRead() const {
  return RefList() ? RefList()->GetNumReads() : 0;
}

std::int32_t TAbsPascalVariable::NumSet() const { return RefList() ? RefList()->GetNumSet() : 0; }

std::int32_t TAbsPascalVariable::NumUnkParam() const { return CountWith(KD::kfUnkParam); }

std::int32_t TAbsPascalVariable::NumUnkParam_Loop() const {
  return UnkParamsInLoops(RefList(), true);
}

std::int32_t TAbsPascalVariable::NumUnkParam_NoLoop() const {
  return UnkParamsInLoops(RefList(), false);
}

std::int32_t TAbsPascalVariable::NumVarParam() const { return CountWith(KD::kfVarParam); }

// The type recorded by the last assignment takes precedence over the answer of the base class. The
// exact class test comes first because FLastSetAs may refer to another kind of element, for which
// the cast would be invalid.
TPascalType* TAbsPascalVariable::SteeringType() const {
  if (FLastSetAs && FLastSetAs->IsExactly(EC::ecPascalType))
    return static_cast<TPascalType*>(FLastSetAs);
  return TAbsTypedElement::SteeringType();
}

bool TAbsPascalVariable::UsedOutsideUnit() const { return TAbsBaseElement::UsedOutsideUnit(); }

// Only sets made through a class reference add to the answer of the base class; such a reference
// that merely reads does not count.
bool TAbsPascalVariable::AnyRefThruClassRef() const {
  if (TAbsBaseElement::AnyRefThruClassRef()) return true;
  const TRefList* L = RefList();
  if (!L) return false;
  for (std::int32_t i = 0; i < L->Count(); ++i) {
    const TRef& R = L->List()[static_cast<std::size_t>(i)];
    if (R.IsSet() && R.IsClassRef()) return true;
  }
  return false;
}

void TAbsPascalVariable::Clear() {
  TAbsTypedElement::Clear();
  FLastSetAs = nullptr;
  FFieldInstances.reset();
  FPropertyInstances.reset();
}

void TAbsPascalVariable::Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler,
                               TLoc Loc, TElementContext* Context) {
  // The test precedes every change, so a source of the wrong class raises with this element
  // untouched. The Clone methods further down keep the same order.
  if (!Source.IsA(EC::ecAbsPascalVariable)) throw EInvalidCast();
  TAbsTypedElement::Clone(Source, ObjHandler, Loc, Context);
  const auto& S = static_cast<const TAbsPascalVariable&>(Source);
  FLastSetAs = S.FLastSetAs;
  if (IQuorList L = CopyInstanceList(S.FFieldInstances)) FFieldInstances = std::move(L);
  if (IQuorList L = CopyInstanceList(S.FPropertyInstances)) FPropertyInstances = std::move(L);
}

// ---------------------------------------------------------------------------
// TPascalField

void TPascalField::SetCaseBranchIndex(std::int32_t Value) {
  // A record with more variant branches than 16 bits count keeps the last
  // number that fits rather than wrapping to a small or negative one.
  constexpr std::int32_t Lo = std::numeric_limits<std::int16_t>::min();
  constexpr std::int32_t Hi = std::numeric_limits<std::int16_t>::max();
  // Clamping comes before the narrowing cast: 40000 becomes 32767, where the cast alone would give
  // -25536.
  FCaseBranchIndex = static_cast<std::int16_t>(std::clamp(Value, Lo, Hi));
}

// Gives one instance for each pair of variable and field: a second call with the same StrucVar
// returns the first object. StrucVar may itself be an instance, which is how nested accesses form
// a chain of owners. The result is null without a variable, without pools or when no instance
// could be made, so callers have to test it.
TPascalFieldInstance* TPascalField::CreateFieldInstance(TAbsPascalVariable* StrucVar) {
  if (!StrucVar) return nullptr;
  if (auto* Existing = StrucVar->GetFieldOrFieldInstance(this); Existing != this)
    return static_cast<TPascalFieldInstance*>(Existing);
  // Instances come from the run's element pools only.
  if (!ObjectPoolsSetUp()) return nullptr;
  TPascalFieldInstance* F =
      NewPascalFieldInstance(Name(), StrucVar->DeclarationBeginsLoc(), StrucVar->Scope());
  if (!F) return nullptr;
  // Looking at the direct owner is enough, because the flag is handed down link by link. In
  // V.P.A.B with P a property, A gets it from the property instance that owns it, and B gets it
  // from A.
  F->SetHasPropInOwnerChain(
      (StrucVar->IsExactly(EC::ecPascalFieldInstance) &&
       static_cast<const TPascalFieldInstance*>(StrucVar)->HasPropInOwnerChain()) ||
      StrucVar->IsExactly(EC::ecPascalPropertyInstance));
  F->SetPasType(PasType());
  F->SetPasTypeKind(PasTypeKind());
  F->SetOwner(StrucVar);
  F->SetScope(StrucVar->Scope());
  F->SetSubProgOwner(StrucVar->SubProgOwner());
  StrucVar->AddFieldInstance(F);
  F->SetStrucField(this);
  // The instance now points to this field, so the field is marked as one to keep.
  SetMustKeep(true);
  // Registration in the list of the run is optional: without the list the instance is still
  // complete and is returned.
  if (TIdentifierLists* Ids = RunAllIds(); Ids && Ids->FieldInstancesList)
    Ids->FieldInstancesList->AddId(F);
  return F;
}

bool TPascalField::UsedOutsideUnit() const {
  if (TAbsPascalVariable::UsedOutsideUnit()) return true;
  return OwnerUsedOutsideUnit(Owner());
}

// Either answer of the owner is enough: a field counts as used in the interface when its owner is
// used there or outside the unit.
bool TPascalField::GetUsedInInterface() const {
  if (TAbsBaseElement::GetUsedInInterface()) return true;
  return OwnerUsedOutsideOrInInterface(Owner());
}

void TPascalField::Clear() {
  TAbsPascalVariable::Clear();
  FCaseBranchIndex = 0;
}

void TPascalField::Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler, TLoc Loc,
                         TElementContext* Context) {
  if (!Source.IsA(EC::ecPascalField)) throw EInvalidCast();
  TAbsPascalVariable::Clone(Source, ObjHandler, Loc, Context);
  FCaseBranchIndex = static_cast<const TPascalField&>(Source).FCaseBranchIndex;
}

// ---------------------------------------------------------------------------
// TPascalFieldInstance

std::string TPascalFieldInstance::QualifiedName() const {
  // Built from the innermost instance outwards; the first owner that is no
  // field instance (the variable, or a property instance) gives the rest.
  std::string S = Name();
  TChainGuard Guard;
  const TAbsBaseElement* O = Owner();
  while (O && O->IsExactly(EC::ecPascalFieldInstance)) {
    // An owner chain that closes on itself ends here with the part of the name gathered so far.
    if (Guard.Revisits(O)) return S;
    // For A.B.C with A a variable, S starts as C and becomes B.C here; the loop then stops at A,
    // and the line after it adds the front part to give A.B.C.
    S = O->Name() + "." + S;
    O = O->Owner();
  }
  if (O) S = O->QualifiedName() + "." + S;
  return S;
}

// Use of any owner further up counts as use of the instance, so this is a question about the whole
// chain and not just about the element's own references.
bool TPascalFieldInstance::Used() const {
  if (TAbsBaseElement::Used()) return true;
  TChainGuard Guard;
  for (const TAbsBaseElement* O = Owner(); O; O = O->Owner()) {
    if (Guard.Revisits(O)) break;
    // A field instance further up is asked for its own use only: the walk
    // itself covers the rest of its chain.
    if (O->IsExactly(EC::ecPascalFieldInstance) ? O->TAbsBaseElement::Used() : O->Used())
      return true;
  }
  return false;
}

void TPascalFieldInstance::Clear() {
  TPascalVariable::Clear();
  FHasPropInOwnerChain = false;
  FStrucField = nullptr;
}

void TPascalFieldInstance::Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler,
                                 TLoc Loc, TElementContext* Context) {
  if (!Source.IsA(EC::ecPascalFieldInstance)) throw EInvalidCast();
  TPascalVariable::Clone(Source, ObjHandler, Loc, Context);
  FStrucField = static_cast<const TPascalFieldInstance&>(Source).FStrucField;
}

// ---------------------------------------------------------------------------
// TPascalPropertyInstance

void TPascalPropertyInstance::Clear() {
  TPascalVariable::Clear();
  FProp = nullptr;
}

// ---------------------------------------------------------------------------
// TPascalProperty

TAbsBaseElement* TPascalProperty::FindOverriddenProperty() const {
  if (!Owner()) return nullptr;
  // The owner type first, then its ancestors: the search starts at the
  // first ancestor.
  TList Chain;
  CollectOwnerChain(Owner(), Chain);
  TPascalType* Examined = nullptr;
  // Index 0 holds the owner type, where this property is itself a member, so a search from there
  // could find the property instead of the one it overrides.
  return FindMemberInTypeList(this, Chain, 1, Examined);
}

// Makes a new instance on each call, without the search for an existing one that
// CreateFieldInstance does. Callers that want to reuse an instance ask GetPropertyInstance first.
TPascalPropertyInstance* TPascalProperty::CreatePropertyInstance(TAbsPascalVariable* StrucVar) {
  if (!StrucVar || !ObjectPoolsSetUp()) return nullptr;
  TPascalPropertyInstance* P =
      NewPascalPropertyInstance(Name(), StrucVar->DeclarationBeginsLoc(), StrucVar->Scope());
  if (!P) return nullptr;
  P->SetPasType(PasType());
  P->SetPasTypeKind(PasTypeKind());
  P->SetOwner(StrucVar);
  P->SetScope(StrucVar->Scope());
  P->SetSubProgOwner(StrucVar->SubProgOwner());
  StrucVar->AddPropertyInstance(P);
  P->SetProp(this);
  SetMustKeep(true);
  return P;
}

void TPascalProperty::Clear() {
  TPascalField::Clear();
  FImplInterfaceProperty = nullptr;
  FReadObj = nullptr;
  FWriteObj = nullptr;
  FUsedFromOtherUnit = false;
  FRedeclaresInherited = false;
}

void TPascalProperty::Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler,
                            TLoc Loc, TElementContext* Context) {
  if (!Source.IsA(EC::ecPascalProperty)) throw EInvalidCast();
  TPascalField::Clone(Source, ObjHandler, Loc, Context);
  const auto& S = static_cast<const TPascalProperty&>(Source);
  FImplInterfaceProperty = S.FImplInterfaceProperty;
  FReadObj = S.FReadObj;
  FWriteObj = S.FWriteObj;
  FRedeclaresInherited = S.FRedeclaresInherited;
  const TAbsBaseElement* SourceOwner = S.Owner();
  // From here on a property of a generic type is fitted to its new owner: a base type that is a
  // formal type parameter gives way to the actual argument. This needs the clone to have its owner
  // by now; without one the formal parameter stays.
  if (!SourceOwner || !SourceOwner->HasGenericParams() || !Owner()) return;
  const std::vector<TPascalType*>& Params = *SourceOwner->GenericParams();
  const auto It = std::find(Params.begin(), Params.end(), BaseType());
  if (It == Params.end()) return;
  const std::vector<TPascalType*>* Args = Owner()->GenericArgs();
  if (!Args) return;
  // Parameters and arguments correspond by position. With parameters K, V and arguments Integer,
  // string, a base type of V has index 1 and becomes string.
  const auto Index = static_cast<std::size_t>(It - Params.begin());
  // An owner with fewer arguments than the source has parameters raises a list error here instead
  // of reading past the end.
  if (Index >= Args->size())
    RaiseListError(SListIndexError, static_cast<long long>(Index));
  SetBaseType((*Args)[Index]);
}

// ---------------------------------------------------------------------------
// TPascalParameter

TAbsSubprog* TPascalParameter::OwnerSub() const {
  TAbsBaseElement* S = SubProgOwner();
  return (S && S->IsA(EC::ecAbsSubprog)) ? static_cast<TAbsSubprog*>(S) : nullptr;
}

// The position is zero-based and found by identity. The result is -1 when there is no owning
// routine, when it has no parameter list, or when this parameter is not in it.
std::int32_t TPascalParameter::ParamIndex() const {
  const TAbsSubprog* Sub = OwnerSub();
  if (!Sub || !Sub->ParamList()) return -1;
  const auto& L = *Sub->ParamList();
  const auto It = std::find(L.begin(), L.end(), this);
  return It == L.end() ? -1 : static_cast<std::int32_t>(It - L.begin());
}

bool TPascalParameter::AnyVarOrOut() const {
  switch (ParamType()) {
    case EF::efVar_Param:
    case EF::efUntypedVar_Param:
    case EF::efOut_Param:
    case EF::efUntypedOut_Param: return true;
    default: return false;
  }
}

bool TPascalParameter::IsUntyped() const {
  switch (ParamType()) {
    case EF::efUntypedConst_Param:
    case EF::efUntypedVar_Param:
    case EF::efUntypedOut_Param: return true;
    default: return false;
  }
}

bool TPascalParameter::SameParamType(const TPascalParameter* Param) const {
  return Param && ParamType() == Param->ParamType();
}

// Name and passing mode must agree before types are looked at. The type tests then run from the
// strongest evidence to the weakest, and their order matters, since some of them settle the answer
// for good.
bool TPascalParameter::SameOverloadParam(const TPascalParameter* Param) const {
  if (!Param || NameKey() != Param->NameKey() || !SameParamType(Param)) return false;
  const TPascalType* A = PasType();
  const TPascalType* B = Param->PasType();
  // With no type on either side the kinds decide, and here two unknown kinds do count as equal,
  // unlike in the last test.
  if (!A && !B && PasTypeKind() == Param->PasTypeKind()) return true;
  if (A && A == B) return true;
  if (A && B && A->IsTypeAlias(B)) return true;
  // Once either side has a base type this comparison is final: a base type on one side only means
  // false, and the base kinds are not consulted.
  if (BaseType() || Param->BaseType()) return BaseType() == Param->BaseType();
  return BaseTypeKind() == Param->BaseTypeKind() && BaseTypeKind() != KT::ktUnknown;
}

bool TPascalParameter::SubprogBelongsToInterface() const {
  const TAbsSubprog* Sub = OwnerSub();
  const TAbsTypedElement* O = Sub ? Sub->Owner() : nullptr;
  return O && O->PasTypeKind() == KT::ktInterface;
}

// A constant parameter S of type string gives "const S : string". Value parameters get no prefix,
// and a parameter without a type ends after its name.
std::string TPascalParameter::ExtendedName() const {
  std::string S;
  switch (ParamType()) {
    case EF::efConst_Param:
    case EF::efUntypedConst_Param: S = "const "; break;
    case EF::efVar_Param:
    case EF::efUntypedVar_Param: S = "var "; break;
    case EF::efOut_Param:
    case EF::efUntypedOut_Param: S = "out "; break;
    default: break;
  }
  S += Name();
  if (PasType()) S += " : " + PasType()->Name();
  return S;
}

bool TPascalParameter::IsAtLocation(TLoc Loc) const {
  if (TAbsBaseElement::IsAtLocation(Loc)) return true;
  const TAbsSubprog* Sub = OwnerSub();
  if (!Sub) return false;
  const TLoc Impl = Sub->ImplementationBeginsLoc();
  const TLoc Code = Sub->CodeBeginsLoc();
  return Loc.Module == Impl.Module && Loc.Module == Code.Module && Impl.Line <= Loc.Line &&
         Loc.Line <= Code.Line;
}

// ---------------------------------------------------------------------------
// TPascalConstant

void TPascalConstant::SetOwner(TAbsTypedElement* Value) {
  // The old owner has to be read before the base call replaces it. Setting the same owner again
  // must not renumber, since other values may have been added after this one by then.
  const TAbsTypedElement* Before = Owner();
  TAbsBaseElement::SetOwner(Value);
  if (Value == Before || !Value || !Value->IsExactly(EC::ecPascalType)) return;
  const auto* T = static_cast<const TPascalType*>(Value);
  if (!IsStructuredOwnerKind(T->PasTypeKind(), true)) return;
  // The filing numbered the value in 16 bits; a value beyond them keeps
  // its full position.
  const std::int32_t N = T->Members().Count() - 1;
  // The value just filed is the last member, hence Count - 1. Position 65536 would be 0 in 16
  // bits, so it is stored in full; positions up to 65535 keep the number given at filing.
  if (N > std::numeric_limits<std::uint16_t>::max()) FEnumOrdinal = static_cast<std::uint32_t>(N);
}

bool TPascalConstant::GetUsedInInterface() const {
  if (TAbsBaseElement::GetUsedInInterface()) return true;
  // Only an enumeration value passes the question on to its type; the answer for any other
  // constant rests on its own use.
  if (!IsEnumerated()) return false;
  return OwnerUsedOutsideOrInInterface(Owner());
}

void TPascalConstant::Clear() {
  TAbsPascalVariable::Clear();
  FEnumOrdinal = 0;
  FValueKey = -1;
}

void TPascalConstant::Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler,
                            TLoc Loc, TElementContext* Context) {
  if (!Source.IsA(EC::ecPascalConstant)) throw EInvalidCast();
  TAbsPascalVariable::Clone(Source, ObjHandler, Loc, Context);
  const auto& S = static_cast<const TPascalConstant&>(Source);
  // Assigned after the base Clone, so the ordinal of the source is the one that stands.
  FEnumOrdinal = S.FEnumOrdinal;
  FValueKey = S.FValueKey;
}

}  // namespace korvane
