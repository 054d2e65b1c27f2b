#include "engine/analysis/SubprogHelper.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/analysis/PredefinedIdentifiers.h"
#include "engine/core/AutoList.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using PI = TPredefinedIdentifier;
using KT = TPascalKindOfType;
using K = TKindType;

bool FirstParamIsSender(const TAbsSubprog* Sub) {
  const std::vector<TPascalParameter*>* Params = Sub->ParamList();
  const std::int32_t SenderKey = PredefinedIdentifierKey(PI::pi_sender);
  return Params != nullptr && !Params->empty() && (*Params)[0] != nullptr && SenderKey >= 0 &&
         (*Params)[0]->NameKey() == SenderKey;
}

// Sub is among the subprograms it calls.
bool CallsItself(const TAbsSubprog* Sub) {
  for (std::int32_t i = 0; i < Sub->NumCalls(); ++i)
    if (Sub->CallsItem(i) == Sub) return true;
  return false;
}

// R is a use of Sub from its own body, not one through another object.
bool IsSelfRefWithin(const TAbsSubprog* Sub, const TRef& R) {
  return !R.Has(K::kfNotSelf) && Sub->LocWithin(R.Loc);
}

// R is a call of Sub that nothing guards: outside conditional code and
// loops, no address taken, not handed on as an argument, for a procedure
// not named as the source of an assignment, and with no Exit in the body
// before it.
bool IsUnguardedSelfCall(const TAbsSubprog* Sub, const TRef& R) {
  if (!IsSelfRefWithin(Sub, R)) return false;
  if (R.Has(K::kfInConditionalCode) || R.Has(K::kfInIfCondition) || R.Has(K::kfInLoop))
    return false;
  if (IsAnyParamKind(R.Kind) || R.Has(K::kfAfterAt)) return false;
  if (!Sub->IsAnyFunction() && R.Has(K::kfAssignSource)) return false;
  const TLoc Begin = Sub->CodeBeginsLoc();
  if (Begin.Module != R.Loc.Module) return false;
  TLoc ExitLoc;
  return !ExitCalledBetween(Begin, LocPrevLine(R.Loc), ExitLoc);
}

bool IsClassConstructorOrDestructor(const TAbsSubprog* Sub) {
  if (Sub->IsExactlyConstructor())
    return static_cast<const TPascalConstructor*>(Sub)->ClassMethod();
  if (Sub->IsExactlyDestructor())
    return static_cast<const TPascalDestructor*>(Sub)->ClassMethod();
  return false;
}

// The ancestors a constructor need not call: the root class and
// TInterfacedObject, whose constructors do nothing.
bool IsRootAncestor(const TAbsElement* Ancestor) {
  const TPredefinedDecls& Predef = RunPredefined();
  return Ancestor != nullptr && (Ancestor == Predef.PredefinedTObject ||
                                 Ancestor == Predef.PredefinedTInterfacedObjectType);
}

// The two owners are one type, or types of one bottom type (which takes
// in every pair of classes below the same top ancestor).
bool SameOrRelatedOwner(const TAbsTypedElement* A, const TAbsTypedElement* B) {
  return A == B || SameBottomType(A, B);
}

// The owner of a constructor or destructor that has an inherited one to
// call: a class, or an object type with an ancestor.
const TPascalType* ClassWithAncestor(const TAbsSubprog* Sub) {
  const TAbsTypedElement* Owner = Sub->Owner();
  if (Owner == nullptr || !Owner->IsExactlyType()) return nullptr;
  const auto* T = static_cast<const TPascalType*>(Owner);
  if (T->PasTypeKind() == KT::ktClass) return T;
  if (T->PasTypeKind() == KT::ktObject && T->Owner() != nullptr) return T;
  return nullptr;
}

// First, a constructor that Sub calls, takes the place of the inherited
// call: it calls inherited, it has nothing to inherit, or it hands over in
// turn to a constructor that does (each constructor looked at once).
bool StandsInForInherited(const TPascalConstructor* Sub, const TAbsSubprog* First) {
  std::vector<const TAbsSubprog*> Work{First};
  std::vector<const TAbsSubprog*> Seen{Sub, First};
  while (!Work.empty()) {
    const auto* C = static_cast<const TPascalConstructor*>(Work.back());
    Work.pop_back();
    if (C->InheritedCalled()) return true;
    if (C->Owner() != nullptr && IsRootAncestor(C->Owner()->Owner())) return true;
    for (std::int32_t i = 0; i < C->NumCalls(); ++i) {
      const TAbsSubprog* D = C->CallsItem(i);
      if (D == nullptr || !D->IsExactlyConstructor()) continue;
      if (!SameOrRelatedOwner(D->Owner(), Sub->Owner())) continue;
      if (std::find(Seen.begin(), Seen.end(), D) != Seen.end()) continue;
      Seen.push_back(D);
      Work.push_back(D);
    }
  }
  return false;
}

bool ConstructorWithoutInherited(const TPascalConstructor* Sub) {
  if (Sub->ClassMethod() || Sub->HasDirective(TDirective::pdAbstractMethod) ||
      Sub->InheritedCalled())
    return false;
  // A call of another constructor of the class, or of one with the same
  // root, can stand in for the inherited call. Known gap: the test takes
  // the constructor of any class below the same top ancestor for one of its
  // own class, so an unrelated object of that family created inside the
  // constructor hides a missing inherited call.
  for (std::int32_t i = 0; i < Sub->NumCalls(); ++i) {
    const TAbsSubprog* C = Sub->CallsItem(i);
    if (C == nullptr || !C->IsExactlyConstructor()) continue;
    // An overload that seems to call itself calls a sibling the run could
    // not match: which one, and whether that calls inherited, is unknown.
    if (C == Sub) {
      if (Sub->HasDirective(TDirective::pdOverload)) return false;
      continue;
    }
    if (!SameOrRelatedOwner(C->Owner(), Sub->Owner())) continue;
    if (StandsInForInherited(Sub, C)) return false;
  }
  const TPascalType* Class = ClassWithAncestor(Sub);
  return Class != nullptr && !IsRootAncestor(Class->Owner());
}

bool DestructorWithoutInherited(const TPascalDestructor* Sub) {
  if (Sub->ClassMethod() || Sub->InheritedCalled()) return false;
  for (std::int32_t i = 0; i < Sub->NumCalls(); ++i) {
    const TAbsSubprog* C = Sub->CallsItem(i);
    if (C == nullptr || !C->IsExactlyDestructor()) continue;
    if (!SameOrRelatedOwner(C->Owner(), Sub->Owner())) continue;
    if (static_cast<const TPascalDestructor*>(C)->InheritedCalled()) return false;
  }
  // Even TObject's destructor may gain work in a later ancestor: no
  // exemption for the root classes.
  return ClassWithAncestor(Sub) != nullptr;
}

// Sub's only reference, when it has just one, is an argument: Sub handed
// on as a procedural value, to a parameter of any kind (a generic one, one
// the run could not resolve). A call whose result is the argument looks the
// same and is let go with it.
bool OnlyUseIsArgument(const TAbsSubprog* Sub) {
  const TRefList* Refs = Sub->RefList();
  return Refs != nullptr && Refs->Count() == 1 && IsAnyParamKind(Refs->GetLocation(0).Kind);
}

// A method that calls can reach without naming it: virtual, dynamic,
// abstract, an override or a message handler (dispatched through the
// ancestor or the message), or one that implements a method of an
// interface of its class (called through the interface).
bool ReachedByDispatch(const TAbsSubprog* Sub) {
  if (Sub->IsVirtual() || Sub->IsOverriding() || Sub->HasDirective(TDirective::pdOverride) ||
      Sub->HasDirective(TDirective::pdAbstractMethod) || Sub->IsMessage() ||
      Sub->IsMappedToInterfaceMethod())
    return true;
  const TAbsTypedElement* Owner = Sub->Owner();
  return Owner != nullptr && Owner->IsExactlyType() &&
         static_cast<const TPascalType*>(Owner)->MemberExistsInInterface(Sub->NameKey());
}

// E holds procedural values: of a procedural type, or an array of them.
bool HoldsProceduralValues(const TAbsElement* E) {
  if (E == nullptr) return false;
  if (E->TypeKind() == KT::ktProceduralType) return true;
  const TAbsTypedElement* T = AsTyped(E);
  return T != nullptr && E->IsArray() && T->BaseTypeKind() == KT::ktProceduralType;
}

}  // namespace

bool NamesSubprogAsValue(const TAbsSubprog* Sub, const TRef& R) {
  // (A call right after a statement that took @A[I] may carry that
  // statement's marks: kfAfterAtBeforeBrackets tells it apart.)
  if (Sub == nullptr || R.Has(K::kfAfterAtBeforeBrackets)) return false;
  if (R.IsAfterAt()) return true;
  const bool IsFunction = Sub->IsAnyFunction();
  if (R.IsAssignSource()) return !IsFunction || HoldsProceduralValues(R.Tag4);
  return (R.IsValParam() || R.Has(K::kfConstParam) || R.IsVarParam() || R.IsUnkParam()) &&
         (!IsFunction || HoldsProceduralValues(R.Tag3));
}

bool MaybeEventHandler(const TAbsSubprog* Sub) {
  if (Sub == nullptr) return false;
  const TAbsTypedElement* Owner = Sub->Owner();
  if (Owner == nullptr || !Owner->IsExactlyType()) return false;
  if (Owner->IsClassOrDescendantByName(PredefinedIdentifierKey(PI::pi_tform)))
    return Sub->FormRef() || FirstParamIsSender(Sub);
  if (Owner->IsClassOrDescendantByName(PredefinedIdentifierKey(PI::pi_tcontrol)) ||
      Owner->IsClassOrDescendantByName(PredefinedIdentifierKey(PI::pi_tcomponent)))
    return FirstParamIsSender(Sub);
  return Sub->AnyRefWith(TKindType::kfAssignSource);
}

bool WARN19_Recursive(TAbsSubprog* Sub) {
  if (Sub == nullptr || Sub->NumCalls() == 0 || !CallsItself(Sub)) return false;
  // An overload that calls a sibling overload whose arguments the run
  // cannot match (an argument of a type it does not know) is taken for a
  // call of itself; a class constructor or destructor is never called by
  // name, so a call that seems to reach it is another's.
  if (Sub->HasDirective(TDirective::pdOverload) || IsClassConstructorOrDestructor(Sub))
    return false;
  const TRefList* Refs = Sub->RefList();
  if (Refs == nullptr) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i)
    if (IsSelfRefWithin(Sub, Refs->GetLocation(i))) return true;
  return false;
}

bool STWA3_CallsItselfUnconditionally(TAbsSubprog* Sub) {
  if (Sub == nullptr || Sub->HasDirective(TDirective::pdOverload) || Sub->NumCalls() == 0 ||
      !CallsItself(Sub))
    return false;
  const TRefList* Refs = Sub->RefList();
  if (Refs == nullptr) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i)
    if (IsUnguardedSelfCall(Sub, Refs->GetLocation(i))) return true;
  return false;
}

bool WARN15_NoInheritedCall(TAbsSubprog* Sub) {
  if (Sub == nullptr) return false;
  // A method made for an instance of a generic type has no body of its
  // own: its flags were copied when the instance was made, perhaps before
  // the generic method's body was read. The generic method, which has the
  // body, answers for all its instances.
  if (Sub->BaseGenericType() != nullptr && Sub->BaseGenericType()->IsSubprog()) return false;
  if (Sub->IsExactlyConstructor())
    return ConstructorWithoutInherited(static_cast<const TPascalConstructor*>(Sub));
  if (Sub->IsExactlyDestructor())
    return DestructorWithoutInherited(static_cast<const TPascalDestructor*>(Sub));
  return false;
}

bool REDU13_CalledOnce(TAbsSubprog* Sub) {
  if (Sub == nullptr || Sub->NumReads() != 1) return false;
  // An exported routine is called from outside the program: marked export,
  // or named in an exports clause (which is its one read).
  if (MaybeEventHandler(Sub) || Sub->HasDirective(TDirective::pdExport) ||
      Sub->HasDirective(TDirective::pdExports) || Sub->HasDirective(TDirective::pdExternal))
    return false;
  // A read outside all code (a typed constant's value) names the routine
  // without calling it.
  if (Sub->NumCalledBy() == 0) return false;
  return !OnlyUseIsArgument(Sub);
}

bool REDU14_MethodCalledOnce(TAbsSubprog* Sub) {
  if (Sub == nullptr || Sub->NumReads() != 1 || MaybeEventHandler(Sub)) return false;
  // Its one read is no call: the method is taken as a value there.
  if (NamesSubprogAsValue(Sub, Sub->FirstRead())) return false;
  // Its one named call is not all: calls through an ancestor, an interface
  // or a message reach it too.
  if (ReachedByDispatch(Sub)) return false;
  if (OnlyUseIsArgument(Sub)) return false;
  const TAbsSubprog* Caller = GetSubWithCodeAtLoc(Sub->FirstRead().Loc);
  return Caller != nullptr && Caller != Sub && Caller->Owner() == Sub->Owner();
}

bool WARN62_OrphanEventHandler(TPascalStrucProcedure* Sub) {
  if (Sub == nullptr || Sub->FormRef() || Sub->Owner() == nullptr || !MaybeEventHandler(Sub))
    return false;
  if (Sub->NumRefs() > 0) return false;
  TList Chain;
  CollectOwnerChain(Sub->Owner(), Chain);
  TPascalType* Examined = nullptr;
  return FindMemberInTypeList(Sub, Chain, 1, Examined) == nullptr;
}

}  // namespace korvane
