#include "engine/symbols/MemberList.h"

#include <algorithm>

#include "engine/symbols/PascalType.h"

namespace korvane {

using EC = TElementClass;

bool TMembers::AddOrReplace(std::int32_t, TAbsBaseElement* Obj) {
  FItems.push_back(Obj);
  return false;
}

TAbsBaseElement* TMembers::FindOwn(std::int32_t NameKey, TPascalIdKind ForceKind,
                                   std::int32_t ForceNumCallParams) const {
  for (auto It = FItems.rbegin(); It != FItems.rend(); ++It) {
    TAbsBaseElement* E = *It;
    if (!E || E->NameKey() != NameKey) continue;
    if (ForceKind != TPascalIdKind::ikUnknown && E->PascalIdKind() != ForceKind) continue;
    if (ForceNumCallParams != -1 && E->IsA(EC::ecAbsSubprog) &&
        !ArgCountFitsSubprog(E, ForceNumCallParams))
      continue;
    return E;
  }
  return nullptr;
}

bool TMembers::GetMember(std::int32_t NameKey, TAbsBaseElement*& Obj, TPascalIdKind ForceKind,
                         std::int32_t ForceNumCallParams, bool SearchAncestors) const {
  Obj = nullptr;
  const TMembers* L = this;
  TChainGuard Guard;
  while (L) {
    Obj = L->FindOwn(NameKey, ForceKind, ForceNumCallParams);
    if (Obj) return true;
    if (!SearchAncestors || !L->FOwningType) break;
    TAbsTypedElement* Ancestor = L->FOwningType->Owner();
    // A type that is (through others) its own ancestor ends the search.
    if (!Ancestor || !Ancestor->IsA(EC::ecPascalType) || Guard.Revisits(Ancestor)) break;
    auto* T = static_cast<const TPascalType*>(Ancestor);
    L = FIsClassMembers ? &T->ClassMembers() : &T->Members();
  }
  return false;
}

bool TMembers::ExistsMember(std::int32_t NameKey) const {
  TAbsBaseElement* Obj = nullptr;
  return GetMember(NameKey, Obj, TPascalIdKind::ikUnknown, -1, true);
}

void TMembers::CopyFieldsToList(std::vector<TAbsTypedElement*>& Fields,
                                std::int32_t& NumVariantCaseBranches,
                                std::int32_t& NumStaticFields,
                                std::int32_t& NumVariantFields) const {
  NumVariantCaseBranches = 0;
  NumStaticFields = 0;
  NumVariantFields = 0;
  for (TAbsBaseElement* E : FItems) {
    if (!E || !E->IsExactly(EC::ecPascalField)) continue;
    auto* F = static_cast<TAbsTypedElement*>(E);
    Fields.push_back(F);
    if (F->HasFlag(TElementFlags::efIsVariantField)) {
      ++NumVariantFields;
      NumVariantCaseBranches = std::max<std::int32_t>(NumVariantCaseBranches, F->CaseBranchIndex());
    } else {
      ++NumStaticFields;
    }
  }
}

void TMembers::CopyVariantFieldsToList(std::vector<TAbsTypedElement*>& Fields,
                                       std::int32_t& NumVariantCaseBranches) const {
  NumVariantCaseBranches = 0;
  for (TAbsBaseElement* E : FItems) {
    if (!E || !E->IsExactly(EC::ecPascalField) || !E->HasFlag(TElementFlags::efIsVariantField))
      continue;
    auto* F = static_cast<TAbsTypedElement*>(E);
    Fields.push_back(F);
    NumVariantCaseBranches = std::max<std::int32_t>(NumVariantCaseBranches, F->CaseBranchIndex());
  }
}

}  // namespace korvane
