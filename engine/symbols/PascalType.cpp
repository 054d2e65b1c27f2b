/*
 * Answers questions about the types of a parsed program: which member a name reaches, what an
 * alias finally stands for, what descends from what, how large a record is and which helpers and
 * interfaces a type has. Two chains carry most of this: Owner leads from a member to its type and
 * from a type to its ancestor, and PasType leads from an alias to the type it names. Broken source
 * can close either chain into a ring, so the walks are guarded or bounded, and long ones use the
 * run's memo records when there are any. Members lie in two lists, class-level ones and the rest;
 * AddMember chooses the list and GetTypeMember searches both along with the helpers. Predefined
 * types, framework names and the list of all types come from the installed run, so answers that
 * use them depend on that run.
 */
#include "engine/symbols/PascalType.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "engine/core/StringTable.h"
#include "engine/symbols/ChainMemo.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/ImplementersIndex.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"

namespace korvane {

namespace {

using EC = TElementClass;
using EF = TElementFlags;
using KT = TPascalKindOfType;

// Whether X occurs in the Owner chain of E (E itself excluded).
bool OwnerChainContains(const TAbsBaseElement* E, const void* X) {
  if (!X) return false;
  // Without the guard an owner ring that does not contain X would keep the loop running forever;
  // with it the answer is false.
  TChainGuard Guard;
  for (const TAbsBaseElement* O = E->Owner(); O; O = O->Owner()) {
    if (Guard.Revisits(O)) break;
    if (O == X) return true;
  }
  return false;
}

// Some type of T's ancestry (T included) has a helper.
bool AnyHelperInChain(const TPascalType* T) {
  // Collects nothing: GetTypeMember asks this first, so that a type without helpers builds no
  // candidate lists. The walk takes the same steps as GetHelpedBy and ends at the first owner that
  // is not a type.
  TChainGuard Guard;
  while (T) {
    if (T->HelpedBy().Count() > 0) return true;
    const TAbsTypedElement* O = T->Owner();
    if (!O || !O->IsA(EC::ecPascalType) || Guard.Revisits(O)) break;
    T = static_cast<const TPascalType*>(O);
  }
  return false;
}

// Visibility is checked for the members of these kinds of types.
// A protected member reached through a type that the calling unit
// declares (a descendant of the member's class: TBaseAccess(Ctl).Member)
// is visible there.
bool ProtectedThroughOwnType(const TAbsBaseElement* Member, const TPascalType* Through,
                             const TAbsBaseElement* CallingSub) {
  // Example: unit B declares TAccess = class(TBase), and TBase of unit A has a protected member. A
  // subprogram of unit B reaches it through TAccess; one of unit C does not, because its module
  // index differs from that of TAccess.
  if (Member->ClassScope() != EF::efProtected_Member || CallingSub == nullptr ||
      Through->ModuleIndex() != CallingSub->ModuleIndex())
    return false;
  // A member of Through or of one of its ancestors (not of a helper).
  TChainGuard Guard;
  for (const TAbsTypedElement* A = Through; A != nullptr; A = A->Owner()) {
    if (A == Member->Owner()) return true;
    if (Guard.Revisits(A)) break;
  }
  return false;
}

// CheckManagedFields sets this flag, so a nested record has to be checked before the record that
// holds it, or it counts there as unmanaged.
bool IsManagedRecordType(const TPascalType* T) {
  return T && T->IsExactly(EC::ecPascalType) && T->HasFlag(EF::efManagedRecord);
}

// The types being sized or cloned on this thread: on broken input a record
// can contain itself through other records, and a type can hold itself
// among its members.
thread_local std::vector<const TPascalType*> GSizing;
thread_local std::vector<const TPascalType*> GCloning;

// Marks a type as being worked on for the lifetime of a local variable. The destructor pops the
// last entry, so guards on one stack must end in reverse order of their creation, which scoping
// ensures even when an exception passes through. Ask Holds before creating the guard, since
// afterwards the type finds itself.
struct TInProgress {
  std::vector<const TPascalType*>& Stack;
  TInProgress(std::vector<const TPascalType*>& S, const TPascalType* T) : Stack(S) {
    Stack.push_back(T);
  }
  ~TInProgress() { Stack.pop_back(); }
  static bool Holds(const std::vector<const TPascalType*>& S, const TPascalType* T) {
    return std::find(S.begin(), S.end(), T) != S.end();
  }
};

}  // namespace

// An enum counts only if the caller asks for it through WithEnum; a kind not listed answers false.
bool IsStructuredOwnerKind(TPascalKindOfType K, bool WithEnum) {
  switch (K) {
    case KT::ktClass:
    case KT::ktClassRef:
    case KT::ktClassUndefined:
    case KT::ktDispInterface:
    case KT::ktDispInterfaceUndefined:
    case KT::ktInterface:
    case KT::ktInterfaceUndefined:
    case KT::ktObject:
    case KT::ktRecord: return true;
    case KT::ktEnum: return WithEnum;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// TAbsTypedElement

void TAbsTypedElement::SetNestedOuter(TPascalType* Value) {
  // Setting the same outer type again must not register the element twice, hence the early return.
  // A null value only drops the link and registers nothing.
  if (Value == FNestedOuter) return;
  FNestedOuter = Value;
  if (Value) Value->AddMember(this);
}

// The first call fixes the answer: once FBaseType is filled from PasType, a later change of
// PasType does not show here until the base type is set anew or cleared.
TPascalType* TAbsTypedElement::DereferencedType() {
  if (!FBaseType) FBaseType = PasType();
  return FBaseType;
}

std::int32_t TAbsTypedElement::GetSizeInBytes() const {
  // A result of 0 also stands for a type that cannot be resolved or sized, so callers cannot tell
  // that from a true size of 0.
  const TPascalType* B = BottomType();
  std::int32_t Size = 0;
  if (!B || !GetTypeSizeInBytes(B, Size)) return 0;
  return Size;
}

namespace {

// The owner chain from Start (Start included) to its end: some element
// has the name key. A cycle ends the walk.
bool OwnerChainHasKey(const TAbsBaseElement* Start, std::int32_t NameKey) {
  TChainGuard Guard;
  for (const TAbsBaseElement* O = Start; O; O = O->Owner()) {
    if (Guard.Revisits(O)) break;
    if (O->NameKey() == NameKey) return true;
  }
  return false;
}

// The same for a long chain, through the run's records: the walk stops at
// the first element whose answer is known and records the answer for every
// element it passed. A chain with a cycle is walked as above.
bool LongOwnerChainHasKey(TChainMemo& Memo, const TAbsBaseElement* Start, std::int32_t NameKey) {
  {
    // The inner block ends this access to the records before the plain walk at the bottom runs.
    TChainMemo::TAccess Records(Memo);
    std::vector<const TAbsBaseElement*> Passed;
    TChainGuard Guard;
    bool Has = false;
    bool Ended = false;
    for (const TAbsBaseElement* O = Start; O; O = O->Owner()) {
      // The record has three states: 1 for a known yes, 0 for a known no, and a negative value
      // when nothing is recorded yet.
      if (const int Known = Records.FindHasKey(O, NameKey); Known >= 0) {
        Has = Known == 1;
        Ended = true;
        break;
      }
      if (Guard.Revisits(O)) break;
      Passed.push_back(O);
      if (O->NameKey() == NameKey) {
        Has = true;
        Ended = true;
        break;
      }
    }
    // Only certain answers are stored: a match or an earlier record was met, or the chain ran out
    // at a null owner, which proves a no. For A, B, C, with C bearing the name, all three are
    // recorded as yes. When the guard stopped the walk, the last element still has an owner, so
    // nothing is stored and the plain walk decides.
    if (Passed.empty() || Ended || Passed.back()->Owner() == nullptr) {
      for (const TAbsBaseElement* O : Passed) Records.StoreHasKey(O, NameKey, Has);
      return Has;
    }
  }
  return OwnerChainHasKey(Start, NameKey);
}

}  // namespace

bool TAbsTypedElement::IsDescendantByName(std::int32_t NameKey) const {
  // Most chains are short: walked as they stand.
  std::int32_t Links = 0;
  // Starts at the owner, so the element's own name does not count; IsClassOrDescendantByName adds
  // that test. The link count also bounds this loop on a ring, which is why it needs no guard.
  for (const TAbsBaseElement* O = Owner(); O; O = O->Owner()) {
    if (O->NameKey() == NameKey) return true;
    // The long walk starts over from the first owner, so that the links already passed get their
    // answers recorded too.
    if (++Links == TChainMemo::kShortChain) {
      if (TChainMemo* Memo = RunChainMemo()) return LongOwnerChainHasKey(*Memo, Owner(), NameKey);
      return OwnerChainHasKey(Owner(), NameKey);
    }
  }
  return false;
}

bool TAbsTypedElement::IsClassOrDescendantByName(std::int32_t NameKey) const {
  return this->NameKey() == NameKey || IsDescendantByName(NameKey);
}

bool TAbsTypedElement::AnyObjectFreed(const TIdentifierLists& AllIds) const {
  // Scans all variables and fields of the run, so the cost grows with the program. Only elements
  // declared with exactly this type count, not those of an alias or a descendant, and an element
  // needs at least one reference before its freed state is asked for.
  for (const TIdList* L : {AllIds.VarsList.get(), AllIds.FieldsList.get()}) {
    if (!L) continue;
    for (std::int32_t i = 0; i < L->NumItems(); ++i) {
      const TAbsElement* E = L->GetItem(i);
      if (!E || !E->IsA(EC::ecAbsTypedElement)) continue;
      auto* V = static_cast<const TAbsTypedElement*>(E);
      if (V->PasType() == this && V->RefList() && V->RefList()->Count() > 0 &&
          V->RefList()->IsFreed())
        return true;
    }
  }
  return false;
}

namespace {

// The end of the alias chain from Self: the first type without a PasType
// or its own PasType. A cyclic alias chain has no end: it ends at Self.
TPascalType* AliasChainEnd(TPascalType* Self) {
  // Example: for TA = TB and TB = TC, where TC names no further type, the result is TC. If TC
  // named TB again, the result would be TA, the start, although TA itself is not part of the ring.
  TPascalType* T = Self;
  TChainGuard Guard;
  for (;;) {
    TPascalType* P = T->PasType();
    if (!P || P == T) return T;
    if (Guard.Revisits(P)) return Self;
    T = P;
  }
}

// The same for a long chain, through the run's records: the walk stops at
// the first type whose bottom type is known and records the answer for
// every type it passed. A cyclic chain records nothing.
TPascalType* LongAliasChainEnd(TChainMemo& Memo, TPascalType* Self) {
  TChainMemo::TAccess Records(Memo);
  std::vector<const TPascalType*> Passed;
  TPascalType* T = Self;
  TPascalType* Bottom = nullptr;
  TChainGuard Guard;
  for (;;) {
    if (TPascalType* Known = Records.FindBottom(T)) {
      Bottom = Known;
      break;
    }
    // T is noted before its target is looked at, so the type that ends the chain is recorded as
    // its own bottom type as well.
    Passed.push_back(T);
    TPascalType* P = T->PasType();
    if (!P || P == T) {
      Bottom = T;
      break;
    }
    // Leaves before the storing loop on purpose: on a ring the answer is whichever type the walk
    // began at, so no single bottom type holds for all the types passed.
    if (Guard.Revisits(P)) return Self;
    T = P;
  }
  for (const TPascalType* E : Passed) Records.StoreBottom(E, Bottom);
  return Bottom;
}

}  // namespace

// A type follows its own alias chain; another element, such as a variable or field, takes the
// bottom type of its declared type. With no declared type the predefined type for its kind stands
// in, and callers here still check the result for null.
TPascalType* TAbsTypedElement::BottomType() const {
  if (IsExactly(EC::ecPascalType)) {
    auto* Self = const_cast<TPascalType*>(static_cast<const TPascalType*>(this));
    // Most chains are short: walked as they stand.
    TPascalType* T = Self;
    for (std::int32_t Links = 0; Links < TChainMemo::kShortChain; ++Links) {
      TPascalType* P = T->PasType();
      if (!P || P == T) return T;
      // Catches a ring that leads back to the start. A ring further along, such as Self, A, B, A,
      // uses up the link limit, and the guarded walks below then return Self too.
      if (P == Self) return Self;
      T = P;
    }
    if (TChainMemo* Memo = RunChainMemo()) return LongAliasChainEnd(*Memo, Self);
    return AliasChainEnd(Self);
  }
  if (PasType()) return PasType()->BottomType();
  return PredefinedTypeOfKind(FPasTypeKind);
}

TPascalType* TAbsTypedElement::SteeringType() const {
  // An explicit or cached base type wins over the declared type. TPascalType overrides this to
  // answer itself.
  return FBaseType ? FBaseType : PasType();
}

void TAbsTypedElement::Clear() {
  TAbsBaseElement::Clear();
  FBaseType = nullptr;
  FBaseTypeKind = KT::ktUnknown;
  FPasTypeKind = KT::ktUnknown;
  FExpressions.clear();
  FLowArray.clear();
  FHighArray.clear();
  FNestedOuter = nullptr;
  FProcTypeSub = nullptr;
}

void TAbsTypedElement::Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler,
                             TLoc Loc, TElementContext* Context) {
  // The class is checked before anything is copied, so a wrong source leaves this element
  // unchanged.
  if (!Source.IsA(EC::ecAbsTypedElement)) throw EInvalidCast();
  const auto& S = static_cast<const TAbsTypedElement&>(Source);
  TAbsBaseElement::Clone(Source, ObjHandler, Loc, Context);
  FBaseType = S.FBaseType;
  FBaseTypeKind = S.FBaseTypeKind;
  // Copied directly rather than through SetNestedOuter, which would add the copy to the members of
  // the source's outer type. CloneMemberList sets the right outer type afterwards.
  FNestedOuter = S.FNestedOuter;
  FPasTypeKind = S.FPasTypeKind;
  FProcTypeSub = S.FProcTypeSub;
  FExpressions = S.FExpressions;
  if (!S.FLowArray.empty()) FLowArray = S.FLowArray;
  if (!S.FHighArray.empty()) FHighArray = S.FHighArray;
}

// ---------------------------------------------------------------------------
// TPascalType

TPascalType::TPascalType() = default;

TPascalType::TPascalType(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
    : TAbsTypedElement(AName, ADeclarationBegins, AScope) {}

TPascalType::~TPascalType() = default;

std::string TPascalType::QualifiedName() const { return Name(); }

TPascalType* TPascalType::SteeringType() const { return const_cast<TPascalType*>(this); }

void TPascalType::SetOwner(TAbsTypedElement* Value) { StoreOwner(Value); }

// Setting the kind of a class or interface also sets its owner. PasType therefore has to be set
// before the kind, or an alias is taken for a new type and gets the root as its ancestor.
void TPascalType::SetPasTypeKind(TPascalKindOfType Value) {
  const TPredefinedDecls& Predef = RunPredefined();
  TAbsTypedElement::SetPasTypeKind(Value);
  // An alias of a class or interface (TAlias = TMid) has the ancestors of
  // the type it names, and is abstract when that class is; any other gets
  // the root type, until an ancestor list names another.
  TAbsTypedElement* AliasedAncestor = nullptr;
  // Example: for TAlias = TMid and TMid = class(TBase), the owner of TAlias becomes TBase, not
  // TMid. An owner equal to this type is dropped, since it would make the type its own ancestor;
  // the root is used instead.
  if (TPascalType* P = PasType(); P != nullptr && P != this && P->PasTypeKind() == Value) {
    AliasedAncestor = P->Owner() != this ? P->Owner() : nullptr;
    if (P->AbstractClass()) SetAbstractClass(true);
  }
  if (Value == KT::ktClass) {
    // The root class must not become its own owner. The test works only if the run's predefined
    // pointer already refers to this type when the kind is set; the same holds for the root
    // interface below.
    if (this != Predef.PredefinedTObject)
      SetOwner(AliasedAncestor != nullptr ? AliasedAncestor : Predef.PredefinedTObject);
  } else if (Value == KT::ktInterface) {
    if (this != Predef.PredefinedIInterface)
      SetOwner(AliasedAncestor != nullptr ? AliasedAncestor : Predef.PredefinedIInterface);
  }
}

void TPascalType::AddMember(TAbsBaseElement* Obj) {
  if (!Obj) return;
  // Decides which list later lookups must search: HasOperator relies on operators being in
  // FClassMembers. A nested type goes there only if its kind is ktClass at this moment; a nested
  // record or enum goes to FMembers.
  const bool IsClassMember =
      Obj->HasFlag(EF::efClassMethod) || Obj->HasFlag(EF::efClassVar) ||
      Obj->HasFlag(EF::efClassProperty) || Obj->IsExactly(EC::ecPascalOperator) ||
      (Obj->IsExactly(EC::ecPascalConstant) && Obj->HasFlag(EF::efNestedConstant)) ||
      (Obj->IsExactly(EC::ecPascalType) &&
       static_cast<const TPascalType*>(Obj)->PasTypeKind() == KT::ktClass);
  (IsClassMember ? FClassMembers : FMembers).AddOrReplace(Obj->NameKey(), Obj);
}

// The order of the search decides which of several equal names wins. Normally helpers come first,
// then the type's own FMembers, then FClassMembers, and for a helper finally the type it helps.
// After a typecast FMembers is searched before the helpers, so an own member hides a helper's. No
// step here moves on to the member lists of the ancestors; only their helpers take part.
TAbsBaseElement* TPascalType::GetTypeMember(std::int32_t NameKey,
                                            const TAbsBaseElement* CallingSub,
                                            std::span<const TModIndex> UsesList,
                                            bool AllowHelpers, std::int32_t ForceNumCallParams,
                                            bool SteerTypeIsTypecasted) const {
  TAbsBaseElement* Obj = nullptr;
  if (SteerTypeIsTypecasted)
    FMembers.GetMember(NameKey, Obj, TPascalIdKind::ikUnknown, ForceNumCallParams, true);

  if (AllowHelpers && !Obj && AnyHelperInChain(this)) {
    std::vector<TPascalType*> Helpers;
    GetHelpedBy(Helpers);
    std::vector<TAbsBaseElement*> Candidates;
    for (const TPascalType* H : Helpers) {
      if (H == this) continue;
      // Helpers are asked with AllowHelpers false, which keeps this recursion one level deep;
      // otherwise a helper could lead back to the type it helps. Visibility for the calling
      // subprogram is already applied in that call.
      if (TAbsBaseElement* C =
              H->GetTypeMember(NameKey, CallingSub, UsesList, false, ForceNumCallParams, false))
        Candidates.push_back(C);
    }
    // Newest candidate first, among those declared in module M whose owner
    // is not an ancestor of this type.
    auto Pick = [&](TModIndex M) -> TAbsBaseElement* {
      for (auto It = Candidates.rbegin(); It != Candidates.rend(); ++It) {
        TAbsBaseElement* C = *It;
        if (C->Owner() && !OwnerChainContains(this, C->Owner()) && C->ModuleIndex() == M)
          return C;
      }
      return nullptr;
    };
    if (!Candidates.empty()) {
      // The module ranks the candidates: first the module of this type, then the caller's, then
      // the uses list from its end. With a uses list of A, B and a matching helper in each, the
      // one from B wins. Candidates from other modules are dropped, and the search goes on with
      // the type's own members.
      if (TAbsBaseElement* C = Pick(ModuleIndex())) return C;
      if (CallingSub)
        if (TAbsBaseElement* C = Pick(CallingSub->ModuleIndex())) return C;
      for (auto It = UsesList.rbegin(); It != UsesList.rend(); ++It)
        if (TAbsBaseElement* C = Pick(*It)) return C;
    }
  }

  if (!SteerTypeIsTypecasted)
    FMembers.GetMember(NameKey, Obj, TPascalIdKind::ikUnknown, ForceNumCallParams, true);
  // Without a calling subprogram nothing is hidden; MemberExistsInInterface uses this to ask for
  // bare existence.
  const bool CheckVisibility = CallingSub && IsStructureKind(PasTypeKind());
  const auto Hidden = [&](const TAbsBaseElement* M) {
    return CheckVisibility && !M->IsAccessibleMember(CallingSub) &&
           !ProtectedThroughOwnType(M, this, CallingSub);
  };
  // A hidden member does not end the search: a visible entry of the same name in FClassMembers can
  // still be found.
  if (Obj && Hidden(Obj)) Obj = nullptr;
  if (!Obj) {
    FClassMembers.GetMember(NameKey, Obj, TPascalIdKind::ikUnknown, ForceNumCallParams, true);
    if (Obj && Hidden(Obj)) Obj = nullptr;
  }
  // AllowHelpers is false here so that the helped type does not turn back to its helpers, this one
  // among them.
  if (!Obj && AllowHelpers && IsHelper())
    return FHelps->GetTypeMember(NameKey, CallingSub, UsesList, false, ForceNumCallParams, false);
  return Obj;
}

// Looks only at this type's own lists, without helpers or visibility. FClassMembers serves as the
// fallback, or as the only list when a class method is demanded.
TAbsBaseElement* TPascalType::GetImplementedMethod(std::int32_t NameKey, TPascalIdKind Kind,
                                                   bool ForceIsClassMethod) const {
  TAbsBaseElement* Obj = nullptr;
  if (!ForceIsClassMethod) FMembers.GetMember(NameKey, Obj, Kind, -1, true);
  if (!Obj || ForceIsClassMethod) FClassMembers.GetMember(NameKey, Obj, Kind, -1, true);
  return Obj;
}

TAbsBaseElement* TPascalType::GetConstructor(std::int32_t NumParams) const {
  // The first constructor in list order that accepts NumParams wins. One flagged as a class method
  // was filed in FClassMembers by AddMember and is not considered here.
  for (TAbsBaseElement* E : FMembers)
    if (E && E->IsExactly(EC::ecPascalConstructor) && ArgCountFitsSubprog(E, NumParams)) return E;
  return nullptr;
}

void TPascalType::GetMembers(std::vector<TAbsBaseElement*>& L) const {
  // Appends to L and keeps what it holds; class-level members are left out.
  L.insert(L.end(), FMembers.begin(), FMembers.end());
}

std::int32_t TPascalType::GetTotalMembersSize() const {
  // A record that contains itself through other records adds nothing the
  // second time.
  if (TInProgress::Holds(GSizing, this)) return 0;
  TInProgress Guard(GSizing, this);
  // A plain sum without padding for alignment; a field whose size cannot be found adds nothing.
  std::int32_t Total = 0;
  for (const TAbsBaseElement* E : FMembers) {
    if (!E || !E->IsA(EC::ecPascalField)) continue;
    auto* F = static_cast<const TAbsTypedElement*>(E);
    // Branches of a variant part share storage, so only branch indexes up to 1 count. A 4-byte
    // field outside the branches, 8 bytes in branch 1 and 2 bytes in branch 2 give 12, not 14.
    if (F->CaseBranchIndex() > 1) continue;
    const TPascalType* B = F->BottomType();
    if (!B || B == this) continue;
    std::int32_t Size = 0;
    if (GetTypeSizeInBytes(B, Size)) Total += Size;
  }
  return Total;
}

bool TPascalType::HasOperator(std::int32_t NameKey) const {
  TAbsBaseElement* Obj = nullptr;
  // Obj is read only after GetMember has reported a find, so the order of the two tests matters. A
  // class member of that name that is not an operator gives false.
  return FClassMembers.GetMember(NameKey, Obj, TPascalIdKind::ikUnknown, -1, true) &&
         Obj->IsExactly(EC::ecPascalOperator);
}

bool TPascalType::MemberExistsInInterface(std::int32_t NameKey) const {
  for (std::int32_t i = 0; i < FInterfaces.Count(); ++i) {
    const TPascalType* I = InterfaceItem(i);
    if (I && I->GetTypeMember(NameKey, nullptr, {}, true, -1, false)) return true;
  }
  return false;
}

void TPascalType::RemoveMember(std::int32_t NameKey) {
  auto DeleteFirst = [NameKey](TMembers& L) {
    // Deletes one entry and leaves at once, because the indexes behind it are no longer valid for
    // this loop. FClassMembers is touched only if FMembers does not have the name.
    for (std::int32_t i = 0; i < L.Count(); ++i)
      if (L[i] && L[i]->NameKey() == NameKey) {
        L.Delete(i);
        return;
      }
  };
  if (FMembers.ExistsMember(NameKey))
    DeleteFirst(FMembers);
  else if (FClassMembers.ExistsMember(NameKey))
    DeleteFirst(FClassMembers);
}

void TPascalType::ReplaceMemberType(TPascalType* OldType, TPascalType* NewType) {
  // Work on copies: giving a nested type a new alias target refills that
  // type's lists, which on broken input may be these.
  for (const std::vector<TAbsBaseElement*>& L : {FMembers.List(), FClassMembers.List()}) {
    for (TAbsBaseElement* E : L) {
      if (E && E->IsA(EC::ecPascalFunction)) {
        // A method's result: TList<TUser>.First.Name reaches TUser's members.
        TPascalVariable* Result = static_cast<TPascalFunction*>(E)->ResultVar();
        // For a function only the result variable is switched; the remaining steps of the loop are
        // skipped for it.
        if (Result->PasType() == OldType) Result->SetPasType(NewType);
        continue;
      }
      if (!E || !E->IsA(EC::ecAbsTypedElement)) continue;
      auto* T = static_cast<TAbsTypedElement*>(E);
      if (T->PasType() == OldType) T->SetPasType(NewType);
      // Tested apart from PasType because DereferencedType may have cached the old type here.
      // SteeringType prefers the base type, so a stale one would keep leading to OldType.
      if (T->BaseType() == OldType) T->SetBaseType(NewType);
      // Clone copies the default property as a pointer to the source's element. This step points
      // it at this type's own property of the same name.
      if (T->IsExactly(EC::ecPascalProperty) && FDefaultProperty &&
          FDefaultProperty->Name() == T->Name())
        FDefaultProperty = T;
    }
  }
}

void TPascalType::SetMembersFromTypeAlias(const TPascalType* Typ) {
  if (!Typ || Typ == this) return;
  // Both lists are copied before either is cleared. The elements themselves are shared, not
  // cloned: afterwards both types list the same members, whose owner stays unchanged.
  const std::vector<TAbsBaseElement*> M = Typ->FMembers.List();
  const std::vector<TAbsBaseElement*> CM = Typ->FClassMembers.List();
  FMembers.Clear();
  for (TAbsBaseElement* E : M) FMembers.Add(E);
  FClassMembers.Clear();
  for (TAbsBaseElement* E : CM) FClassMembers.Add(E);
}

// Helpers and interfaces.

void TPascalType::AddHelpedBy(TPascalType* Obj) {
  // Each type of the hierarchy takes the helper once, so a class that is
  // (through others) its own ancestor does not send the walk round forever.
  std::vector<TPascalType*> Done;
  std::vector<TPascalType*> Pending{this};
  const TIdentifierLists* AllIds = RunAllIds();
  // Without a type list only this type takes the helper. The descendants are those listed now; a
  // class added later still finds the helper through its owner chain in GetHelpedBy.
  const TIdList* Types = AllIds ? AllIds->TypesList.get() : nullptr;
  while (!Pending.empty()) {
    TPascalType* T = Pending.back();
    Pending.pop_back();
    // The skip also leaves out the descendants of T, because they are collected further down.
    if (Obj == T || T->IsHelper()) continue;
    if (std::find(Done.begin(), Done.end(), T) != Done.end()) continue;
    Done.push_back(T);
    T->FHelpedBy.Add(Obj);
    if (!Types) continue;
    // The direct descendants of T, in list order.
    std::vector<TPascalType*> Children;
    for (std::int32_t i = 0; i < Types->NumItems(); ++i) {
      TAbsElement* E = Types->GetItem(i);
      if (!E || !E->IsExactly(EC::ecPascalType)) continue;
      auto* D = static_cast<TPascalType*>(E);
      if ((D->PasTypeKind() == KT::ktClass || D->PasTypeKind() == KT::ktObject) &&
          D->Owner() == T)
        Children.push_back(D);
    }
    // Visited in list order: the stack takes them in reverse.
    Pending.insert(Pending.end(), Children.rbegin(), Children.rend());
  }
}

void TPascalType::GetHelpedBy(std::vector<TPascalType*>& L) const {
  const TPascalType* T = this;
  TChainGuard Guard;
  while (T) {
    for (std::int32_t i = 0; i < T->FHelpedBy.Count(); ++i) {
      TPascalType* H = T->HelpedByItem(i);
      // AddHelpedBy gives the same helper to a class and its descendants, so the walk up meets it
      // repeatedly; L takes it once, at its nearest place.
      if (H != T && std::find(L.begin(), L.end(), H) == L.end()) L.push_back(H);
    }
    const TAbsTypedElement* O = T->Owner();
    if (!O || !O->IsA(EC::ecPascalType) || Guard.Revisits(O)) break;
    T = static_cast<const TPascalType*>(O);
  }
}

void TPascalType::AddInterface(TPascalType* Intf) {
  FInterfaces.Add(Intf);
  // Must go with each addition to FInterfaces, as in Clone, so that the implementers index learns
  // of it.
  NoteInterfaceGained(this, Intf);
}

// Relations.

bool TPascalType::IsMethodOfMe(const TAbsBaseElement* Method) const {
  if (!Method || !Method->Owner()) return false;
  const TAbsTypedElement* O = Method->Owner();
  // A method declared in a helper of this type counts as the type's own.
  return O == this || FHelpedBy.IndexOf(O) >= 0;
}

bool TPascalType::IsMethodOfMeOrAncestor(const TAbsBaseElement* Method) const {
  if (IsMethodOfMe(Method)) return true;
  if (!Method || !Method->Owner()) return false;
  const TAbsTypedElement* MO = Method->Owner();
  TChainGuard Guard;
  // Starts at the ancestor, since IsMethodOfMe has already dealt with this type.
  for (const TAbsTypedElement* O = Owner(); O && O->IsA(EC::ecPascalType); O = O->Owner()) {
    if (Guard.Revisits(O)) break;
    auto* A = static_cast<const TPascalType*>(O);
    if (MO == A || A->FHelpedBy.IndexOf(MO) >= 0) return true;
  }
  return false;
}

bool TPascalType::IsMethodOfMeOrDescendant(const TAbsBaseElement* Method) const {
  if (IsMethodOfMe(Method)) return true;
  if (!Method) return false;
  TChainGuard Guard;
  // Climbs from the method's owner instead of searching the descendants. For a method of TChild =
  // class(TBase), asked of TBase, the walk meets TChild and then TBase, and the answer is true.
  for (const TAbsBaseElement* O = Method->Owner(); O; O = O->Owner()) {
    if (Guard.Revisits(O)) break;
    if (O == this) return true;
  }
  return false;
}

bool TPascalType::IsTypeAlias(const TAbsTypedElement* RefType) const {
  if (!RefType) return false;
  // Covers an alias in either direction and two aliases of one type, over a single link: with TA =
  // TB and TB = TC, TA and TC do not match. The null test in the last case keeps two types that
  // name no other type from counting as aliases.
  return RefType == PasType() || RefType->PasType() == this ||
         (PasType() && RefType->PasType() == PasType());
}

// Framework classes.

bool TPascalType::NamedOrDescendsFrom(std::initializer_list<std::string_view> Names) const {
  const TStringTable* Table = RunStringTable();
  if (!Table) return false;
  for (std::string_view N : Names) {
    // A name the run never interned matches nothing.
    const std::int32_t Key = Table->GetKey(N);
    if (Key > 0 && IsClassOrDescendantByName(Key)) return true;
  }
  return false;
}

bool TPascalType::IsBevelClass() const { return NamedOrDescendsFrom({"tbevel"}); }

bool TPascalType::IsPersistentClass() const {
  return NamedOrDescendsFrom({"tpersistent", "tinterfacedpersistent", "tcomponent", "tcollection",
                              "tcollectionitem", "tcontrol", "twincontrol", "tcustomcontrol",
                              "tgraphiccontrol", "tcustomform", "tform", "tframe",
                              "tcustomframe", "tdatamodule"});
}

bool TPascalType::IsButtonClass() const {
  return NamedOrDescendsFrom({"tbutton", "tbuttoncontrol", "tspeedbutton"});
}

bool TPascalType::IsCheckBoxClass() const { return NamedOrDescendsFrom({"tcustomcheckbox"}); }

bool TPascalType::IsClassWithFormRef() const {
  // One member with a form reference is enough, and only this class's own FMembers are scanned;
  // otherwise descent from the form class decides.
  if (PasTypeKind() == KT::ktClass)
    for (const TAbsBaseElement* E : FMembers)
      if (E && E->FormRef()) return true;
  return NamedOrDescendsFrom({"tform"});
}

bool TPascalType::IsLabelClass() const { return NamedOrDescendsFrom({"tlabel", "tcustomlabel"}); }

bool TPascalType::IsMenuItemClass() const { return NamedOrDescendsFrom({"tmenuitem"}); }

bool TPascalType::IsRadioButtonClass() const { return NamedOrDescendsFrom({"tradiobutton"}); }

bool TPascalType::IsStaticTextClass() const {
  return NamedOrDescendsFrom({"tstatictext", "tcustomstatictext"});
}

void TPascalType::CheckManagedFields() {
  // Two flags come out of the counts: one managed field sets efRecordWithManagedField, while
  // efManagedRecord needs all fields to be managed. A string and an integer give 1 of 2 and set
  // only the first flag; two strings give 2 of 2 and set both.
  int NumFields = 0;
  int NumManaged = 0;
  for (const TAbsBaseElement* E : FMembers) {
    // A property holds no value of its own.
    if (!E || !E->IsA(EC::ecPascalField) || E->IsA(EC::ecPascalProperty)) continue;
    auto* F = static_cast<const TAbsTypedElement*>(E);
    ++NumFields;
    bool Managed = false;
    switch (F->PasTypeKind()) {
      case KT::ktAnsiString:
      case KT::ktUnicodeString: Managed = !F->HasFlag(EF::efIsResultVar); break;
      case KT::ktArrayDyn:
      case KT::ktInterface: Managed = true; break;
      default:
        Managed = F->IsExactly(EC::ecPascalField) && IsManagedRecordType(F->PasType());
        break;
    }
    if (Managed) {
      ++NumManaged;
      SetFlag(EF::efRecordWithManagedField, true);
    }
  }
  // A record without fields is not managed, whatever else it declares.
  if (NumFields > 0 && NumManaged == NumFields) SetFlag(EF::efManagedRecord, true);
}

// Lifecycle.

void TPascalType::Clear() {
  // Only the links are dropped; the member elements belong to their pools and are not freed here.
  TAbsTypedElement::Clear();
  FMembers.Clear();
  FInterfaces.Clear();
  FHelpedBy.Clear();
  FEventProperties.clear();
  FClassMembers.Clear();
  FDefaultProperty = nullptr;
  FHelps = nullptr;
  FLiteralLow = 0;
  FLiteralHigh = 0;
  FHasLiteralRange = false;
}

void TPascalType::CloneMemberList(const TMembers& From, bool SourceIsInterface,
                                  bool SourceIsGeneric, TElementObjectHandler* ObjHandler) {
  const std::vector<TAbsBaseElement*> Entries = From.List();
  for (TAbsBaseElement* S : Entries) {
    if (!S) continue;
    // A type among its own members (broken input) is not cloned into itself.
    if (S->IsA(EC::ecPascalType) &&
        TInProgress::Holds(GCloning, static_cast<const TPascalType*>(S)))
      continue;
    TAbsBaseElement* N = ObjHandler->AddAnObject(S->ElementClass(), S->Name(),
                                                 S->DeclarationBeginsLoc(), S->Scope(),
                                                 SourceIsInterface);
    if (!N) continue;
    // Clone has to run before the owner or outer type is set, because it copies the source's outer
    // type into the new element, which would otherwise remain tied to the source's surroundings.
    N->Clone(*S, ObjHandler, S->DeclarationBeginsLoc(), nullptr);
    if (N->IsExactly(EC::ecPascalType)) {
      // The owner of a nested type is its ancestor; it belongs to this type
      // as its outer type.
      auto* NT = static_cast<TPascalType*>(N);
      NT->SetNestedOuter(this);
    } else {
      N->SetOwner(this);
    }
    // Ties each copied member to the member of the generic type it came from.
    if (SourceIsGeneric) N->SetBaseGenericType(S);
  }
}

void TPascalType::Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler, TLoc Loc,
                        TElementContext* Context) {
  if (!Source.IsA(EC::ecPascalType)) throw EInvalidCast();
  const auto& S = static_cast<const TPascalType&>(Source);
  // The source is entered before its members are cloned, so that CloneMemberList recognises it, or
  // an outer type still being cloned, among the members and skips it.
  TInProgress Guard(GCloning, &S);
  TAbsTypedElement::Clone(Source, ObjHandler, Loc, Context);
  const bool SourceIsInterface = S.PasTypeKind() == KT::ktInterface;
  const bool SourceIsGeneric = S.HasGenericParams();
  assert(ObjHandler && "cloning a type makes its members through the object handler");
  FMembers.Clear();
  if (ObjHandler) CloneMemberList(S.FMembers, SourceIsInterface, SourceIsGeneric, ObjHandler);
  FClassMembers.Clear();
  if (ObjHandler) CloneMemberList(S.FClassMembers, SourceIsInterface, SourceIsGeneric, ObjHandler);
  FDefaultProperty = S.FDefaultProperty;
  FHelps = S.FHelps;
  FLiteralLow = S.FLiteralLow;
  FLiteralHigh = S.FLiteralHigh;
  FHasLiteralRange = S.FHasLiteralRange;
  for (std::int32_t i = 0; i < S.FHelpedBy.Count(); ++i) FHelpedBy.Add(S.FHelpedBy[i]);
  for (std::int32_t i = 0; i < S.FInterfaces.Count(); ++i) {
    FInterfaces.Add(S.FInterfaces[i]);
    NoteInterfaceGained(this, static_cast<const TPascalType*>(S.FInterfaces[i]));
  }
}

}  // namespace korvane
