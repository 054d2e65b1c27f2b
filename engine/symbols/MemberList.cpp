#include "engine/symbols/MemberList.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "engine/symbols/NameKeyIndex.h"
#include "engine/symbols/PascalType.h"

namespace korvane {

using EC = TElementClass;

// The positions of a member list's entries by name key. Each filing is one
// link: the position of the previous entry of the same key, so the entries
// of a key are met from the newest back, in the order of the walk.
//
// The list changes (Append, Rebuild) only where nobody reads it, but the
// name keys of its elements change apart from it (renames, counted by
// ElementRenameCount), and lookups come from several threads at once. So a
// lookup that sees renames since the filing checks, under a lock, the
// entries filed under the keys those renames left (every filed key when the
// rename log no longer holds them): when they all still hold, only the
// count seen is moved on; otherwise a new filing takes the place of the
// old, which stays for the readers that still hold it until the list next
// changes.
// An entry filed without a name key (its element named later, which counts
// as no rename) is looked at again at every lookup.
class TMemberKeyIndex {
 public:
  explicit TMemberKeyIndex(const std::vector<TAbsBaseElement*>& Items) { Rebuild(Items); }

  // The list's last entry was just appended.
  void Append(const std::vector<TAbsBaseElement*>& Items) {
    FOld.clear();
    File(*FCurrent.load(std::memory_order_relaxed), Items);
  }

  // Files every entry afresh (after a removal).
  void Rebuild(const std::vector<TAbsBaseElement*>& Items) {
    FOld.clear();
    Install(Items);
  }

  // The newest entry of key NameKey that Accept takes, or nil.
  template <typename TAccept>
  TAbsBaseElement* Find(const std::vector<TAbsBaseElement*>& Items, std::int32_t NameKey,
                        TAccept&& Accept) {
    const TFiling* F = FCurrent.load(std::memory_order_acquire);
    if (F->Renames.load(std::memory_order_acquire) != ElementRenameCount()) F = Refresh(Items);
    assert(F->Keys.size() == Items.size() && "a member index is out of step with its list");
    const auto Last = F->Last.find(NameKey);
    std::int32_t Filed = Last == F->Last.end() ? -1 : Last->second;
    auto Unnamed = F->Unnamed.rbegin();
    while (true) {
      while (Unnamed != F->Unnamed.rend() && *Unnamed > Filed) {
        TAbsBaseElement* E = Items[static_cast<std::size_t>(*Unnamed++)];
        if (E && E->NameKey() == NameKey && Accept(E)) return E;
      }
      if (Filed < 0) return nullptr;
      TAbsBaseElement* E = Items[static_cast<std::size_t>(Filed)];
      if (E->NameKey() == NameKey && Accept(E)) return E;
      Filed = F->Previous[static_cast<std::size_t>(Filed)];
    }
  }

 private:
  struct TFiling {
    // The newest position filed under each key.
    std::unordered_map<std::int32_t, std::int32_t> Last;
    // For each position: the previous one of the same key (-1 for none).
    std::vector<std::int32_t> Previous;
    // For each position: the key it was filed under (0: nil or no name).
    std::vector<std::int32_t> Keys;
    // The positions filed without a name key, ascending (nil entries aside).
    std::vector<std::int32_t> Unnamed;
    // ElementRenameCount when the keys were last found to hold.
    std::atomic<std::uint64_t> Renames{0};
  };

  static void File(TFiling& F, const std::vector<TAbsBaseElement*>& Items) {
    const auto Position = static_cast<std::int32_t>(F.Keys.size());
    const TAbsBaseElement* E = Items[static_cast<std::size_t>(Position)];
    const std::int32_t Key = E ? E->NameKey() : 0;
    F.Keys.push_back(Key);
    if (Key == 0) {
      F.Previous.push_back(-1);
      if (E) F.Unnamed.push_back(Position);
      return;
    }
    const auto [It, New] = F.Last.try_emplace(Key, Position);
    F.Previous.push_back(New ? -1 : It->second);
    It->second = Position;
  }

  // A filing of every entry, made the current one; the one it replaces
  // joins FOld.
  const TFiling* Install(const std::vector<TAbsBaseElement*>& Items) {
    auto F = std::make_unique<TFiling>();
    F->Renames.store(ElementRenameCount(), std::memory_order_relaxed);
    F->Last.reserve(Items.size());
    F->Keys.reserve(Items.size());
    F->Previous.reserve(Items.size());
    while (F->Keys.size() < Items.size()) File(*F, Items);
    if (FFiling) FOld.push_back(std::move(FFiling));
    FFiling = std::move(F);
    FCurrent.store(FFiling.get(), std::memory_order_release);
    return FFiling.get();
  }

  const TFiling* Refresh(const std::vector<TAbsBaseElement*>& Items) {
    const std::lock_guard<std::mutex> Lock(FLock);
    TFiling* F = FCurrent.load(std::memory_order_relaxed);
    // Taken before the keys are compared: a rename while they are compared
    // is looked at by the next lookup.
    const std::uint64_t Renames = ElementRenameCount();
    const std::uint64_t Since = F->Renames.load(std::memory_order_relaxed);
    if (Since == Renames) return F;
    // Only the entries filed under a key that a rename left can have
    // changed; every filed key is compared when the log no longer holds
    // those renames.
    FRenamedKeys.clear();
    if (RenamedKeysBetween(Since, Renames, FRenamedKeys)) {
      for (const std::int32_t Key : FRenamedKeys) {
        const auto Last = F->Last.find(Key);
        if (Last == F->Last.end()) continue;
        for (std::int32_t P = Last->second; P >= 0; P = F->Previous[static_cast<std::size_t>(P)])
          if (Items[static_cast<std::size_t>(P)]->NameKey() != Key) return Install(Items);
      }
    } else {
      for (std::size_t i = 0; i < Items.size(); ++i) {
        const std::int32_t Filed = F->Keys[i];
        if (Filed != 0 && Items[i]->NameKey() != Filed) return Install(Items);
      }
    }
    F->Renames.store(Renames, std::memory_order_release);
    return F;
  }

  std::mutex FLock;
  std::vector<std::int32_t> FRenamedKeys;  // scratch of Refresh, under FLock
  std::atomic<TFiling*> FCurrent{nullptr};
  std::unique_ptr<TFiling> FFiling;
  std::vector<std::unique_ptr<TFiling>> FOld;
};

TMembers::TMembers(bool IsClassMembers, TPascalType* OwningType)
    : FIsClassMembers(IsClassMembers), FOwningType(OwningType) {}

TMembers::~TMembers() = default;

void TMembers::Add(TAbsBaseElement* Obj) {
  FItems.push_back(Obj);
  if (FIndex)
    FIndex->Append(FItems);
  else if (Count() >= kIndexedFrom)
    FIndex = std::make_unique<TMemberKeyIndex>(FItems);
}

void TMembers::Delete(std::int32_t Index) {
  assert(Index >= 0 && Index < Count());
  FItems.erase(FItems.begin() + Index);
  if (!FIndex) return;
  if (Count() >= kIndexedFrom)
    FIndex->Rebuild(FItems);
  else
    FIndex.reset();
}

void TMembers::Clear() {
  FItems.clear();
  FIndex.reset();
}

bool TMembers::AddOrReplace(std::int32_t, TAbsBaseElement* Obj) {
  Add(Obj);
  return false;
}

TAbsBaseElement* TMembers::FindOwn(std::int32_t NameKey, TPascalIdKind ForceKind,
                                   std::int32_t ForceNumCallParams) const {
  auto Accept = [ForceKind, ForceNumCallParams](const TAbsBaseElement* E) {
    if (ForceKind != TPascalIdKind::ikUnknown && E->PascalIdKind() != ForceKind) return false;
    return ForceNumCallParams == -1 || !E->IsA(EC::ecAbsSubprog) ||
           ArgCountFitsSubprog(E, ForceNumCallParams);
  };
  auto Walk = [&]() -> TAbsBaseElement* {
    for (auto It = FItems.rbegin(); It != FItems.rend(); ++It) {
      TAbsBaseElement* E = *It;
      if (E && E->NameKey() == NameKey && Accept(E)) return E;
    }
    return nullptr;
  };
  if (!FIndex) return Walk();
  TAbsBaseElement* Found = FIndex->Find(FItems, NameKey, Accept);
  assert(Found == Walk() && "a member index answers otherwise than the walk");
  return Found;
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
