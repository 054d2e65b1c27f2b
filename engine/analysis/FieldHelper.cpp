#include "engine/analysis/FieldHelper.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/core/Utf16.h"
#include "engine/symbols/DfmObject.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/MemberList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"

namespace korvane {

// The fields that the run's properties read or write, and the instances
// of each field, in list order: every field check would otherwise walk the
// whole property or instance list. Gathered from the lists as they stand
// when first asked, and again when either list has another length since.
class TFieldLinks {
 public:
  TFieldLinks(const TIdList* Props, const TIdList* FieldInstances)
      : NumProps(Count(Props)), NumInstances(Count(FieldInstances)) {
    for (std::int32_t i = 0; i < NumProps; ++i) {
      const TAbsElement* E = Props->GetItem(i);
      if (E == nullptr || !E->IsExactlyProperty()) continue;
      const auto* Prop = static_cast<const TPascalProperty*>(E);
      for (const TAbsElement* Obj : {Prop->ReadObj(), Prop->WriteObj()})
        if (Obj != nullptr) Exposed.insert(Obj);
    }
    for (std::int32_t i = 0; i < NumInstances; ++i) {
      const TAbsElement* E = FieldInstances->GetItem(i);
      if (E == nullptr || !E->IsExactlyFieldInstance()) continue;
      const auto* Instance = static_cast<const TPascalFieldInstance*>(E);
      Instances[Instance->StrucField()].push_back(Instance);
    }
  }
  bool Fits(const TIdList* Props, const TIdList* FieldInstances) const {
    return Count(Props) == NumProps && Count(FieldInstances) == NumInstances;
  }

  std::unordered_set<const TAbsElement*> Exposed;
  std::unordered_map<const TAbsElement*, std::vector<const TPascalFieldInstance*>> Instances;

 private:
  static std::int32_t Count(const TIdList* L) { return L != nullptr ? L->NumItems() : 0; }
  std::int32_t NumProps;
  std::int32_t NumInstances;
};

namespace {

using EF = TElementFlags;
using KT = TPascalKindOfType;
using KD = TKindType;

bool IsClassField(const TPascalField* F) {
  return F->Owner() != nullptr && F->Owner()->PasTypeKind() == KT::ktClass;
}

// A class field that holds no form component and is no class variable.
bool IsInstanceClassField(const TPascalField* F) {
  return IsClassField(F) && !F->FormRef() && !F->ClassData();
}

bool IsRecordField(const TPascalField* F) {
  return F->Owner() != nullptr && F->Owner()->PasTypeKind() == KT::ktRecord;
}

bool IsNewInstance(const TAbsBaseElement* E) {
  return E != nullptr && E->IsSubprog() && SameTextAscii(E->Name(), "NewInstance");
}

// Some NewInstance among Members does not call an inherited NewInstance
// (which leaves the memory zero-filled).
bool HasOwnAllocation(const TMembers& Members) {
  for (const TAbsBaseElement* M : Members) {
    if (!IsNewInstance(M)) continue;
    const auto* Sub = static_cast<const TAbsSubprog*>(M);
    bool CallsInherited = false;
    for (std::int32_t i = 0; i < Sub->NumCalls() && !CallsInherited; ++i) {
      const TAbsSubprog* Callee = Sub->CallsItem(i);
      CallsInherited = Callee != Sub && IsNewInstance(Callee);
    }
    if (!CallsInherited) return true;
  }
  return false;
}

// A new object of the field's class starts zeroed: no NewInstance of the
// class or of an ancestor (other than the predefined ones) hands out memory
// of its own, which need not be zero-filled.
bool StartsZeroed(const TPascalField* F) {
  TChainGuard Guard;
  for (const TAbsBaseElement* T = F->Owner(); T != nullptr; T = T->Owner()) {
    if (Guard.Revisits(T)) break;
    if (!T->IsExactlyType() || T->PreDefined()) continue;
    const auto* Type = static_cast<const TPascalType*>(T);
    if (HasOwnAllocation(Type->ClassMembers()) || HasOwnAllocation(Type->Members()))
      return false;
  }
  return true;
}

const TIdentifierLists* Ids() {
  return AnalysisGlobals != nullptr ? &AnalysisGlobals->AllIds() : nullptr;
}

// The run's field links; nil without a run.
std::shared_ptr<const TFieldLinks> RunFieldLinks() {
  const TIdentifierLists* AllIds = Ids();
  if (AllIds == nullptr) return nullptr;
  const TIdList* Props = AllIds->PropsList.get();
  const TIdList* FieldInstances = AllIds->FieldInstancesList.get();
  std::lock_guard<std::mutex> Guard(AnalysisGlobals->FieldLinksLock);
  std::shared_ptr<const TFieldLinks>& Links = AnalysisGlobals->FieldLinks;
  if (!Links || !Links->Fits(Props, FieldInstances))
    Links = std::make_shared<const TFieldLinks>(Props, FieldInstances);
  return Links;
}

// Some instance of F is reached through a variable; with OtherTypeOnly,
// through one whose type is not F's class (an object of a descendant, say).
bool HasInstance(const TPascalField* F, bool OtherTypeOnly) {
  const std::shared_ptr<const TFieldLinks> Links = RunFieldLinks();
  if (!Links) return false;
  const auto It = Links->Instances.find(F);
  if (It == Links->Instances.end()) return false;
  for (const TPascalFieldInstance* Instance : It->second) {
    const TAbsTypedElement* Through = Instance->Owner();
    if (!OtherTypeOnly || Through == nullptr || Through->PasType() != F->Owner()) return true;
  }
  return false;
}

// Some use of F lies in a method of a class that descends from F's class.
bool UsedInDescendantMethod(const TPascalField* F) {
  const TRefList* Refs = F->RefList();
  if (Refs == nullptr) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TAbsSubprog* Sub = GetSubWithCodeAtLoc(Refs->GetLocation(i).Loc);
    if (Sub != nullptr && Sub->Owner() != nullptr && IsOwnedBy(F->Owner(), Sub->Owner()))
      return true;
  }
  return false;
}

// Some property of the run reads or writes F.
bool ExposedByProperty(const TPascalField* F) {
  const std::shared_ptr<const TFieldLinks> Links = RunFieldLinks();
  return Links && Links->Exposed.contains(F);
}

// Some object of a form file of F's unit has F's name.
bool NamesFormObject(const TPascalField* F) {
  const TIdentifierLists* AllIds = Ids();
  if (AllIds == nullptr || !AllIds->DfmObjectsList) return false;
  const TIdList& List = *AllIds->DfmObjectsList;
  const TModIndex Module = F->ModuleIndex();
  for (const std::int32_t i : List.PositionsOfKey(F->NameKey())) {
    const TAbsElement* E = List.GetItem(i);
    if (E != nullptr && E->NameKey() == F->NameKey() &&
        E->DeclarationBeginsLoc().Module == Module)
      return true;
  }
  return false;
}

}  // namespace

bool CONV5_NotPrivate(TPascalField* Field) {
  if (Field == nullptr || !IsInstanceClassField(Field)) return false;
  const EF Scope = Field->GetTheClassScope();
  if (Scope == EF::efPrivate_Member || Scope == EF::efStrictPrivate_Member) return false;
  if (!Field->IsProtectedMember()) return true;
  // A protected field that descendants use is where it belongs.
  return !HasInstance(Field, true) && !UsedInDescendantMethod(Field);
}

bool CONV22_NotPrivateOrProtected(TPascalField* Field) {
  if (Field == nullptr || !IsInstanceClassField(Field)) return false;
  switch (Field->GetTheClassScope()) {
    case EF::efPrivate_Member:
    case EF::efStrictPrivate_Member:
    case EF::efProtected_Member:
    case EF::efStrictProtected_Member: return false;
    default: return true;
  }
}

bool CONV23_NameWithoutF(TPascalField* Field) {
  if (Field == nullptr || !Field->IsExactlyField() || !IsClassField(Field)) return false;
  const std::string Name = Field->Name();
  if (!Name.empty() && (Name.front() == 'F' || Name.front() == 'f')) return false;
  return !NamesFormObject(Field);
}

bool REDU8_ZeroInitialized(TPascalField* Field) {
  return Field != nullptr && !IsRecordField(Field) &&
         Field->ZeroInit() == EF::efZeroInitField && StartsZeroed(Field);
}

bool REDU9_PossiblyZeroInitialized(TPascalField* Field) {
  return Field != nullptr && !IsRecordField(Field) &&
         Field->ZeroInit() == EF::efProbably_ZeroInitField && StartsZeroed(Field);
}

bool REDU17_UsedInSingleMethod(TPascalField* Field) {
  if (Field == nullptr || !Field->Used() || Field->FormRef() || Field->ClassData()) return false;
  // An interface held in a field keeps its object alive as long as the
  // object holding the field (fLookup := Source); a local would release it
  // when the method ends.
  if (Field->IsInterface() || Field->IsDIntf()) return false;
  if (Field->GetTheClassScope() != EF::efPrivate_Member && !Field->IsProtectedMember())
    return false;
  const TAbsTypedElement* Owner = Field->Owner();
  if (Owner == nullptr || !Owner->IsExactlyType()) return false;
  const auto* Class = static_cast<const TPascalType*>(Owner);
  if (ExposedByProperty(Field)) return false;
  const TRefList* Refs = Field->RefList();
  if (Refs == nullptr || Refs->Count() == 0) return false;
  // Every use in code lies in one and the same subprogram (a local routine
  // counting as another), inside a method of the field's class.
  const TAbsSubprog* Only = nullptr;
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TAbsSubprog* Sub = GetSubWithCodeAtLoc(Refs->GetLocation(i).Loc);
    if (Sub == nullptr) continue;
    const TAbsBaseElement* Top = Sub->GetTopSubProgOwner();
    if (!Class->IsMethodOfMe(Top != nullptr ? Top : Sub)) return false;
    if (Only != nullptr && Sub != Only) return false;
    Only = Sub;
  }
  // Written first, and not only under a condition: a field written first
  // in a branch (if not FStarted then FIndex := 0) is read on the other
  // paths with the value a former call left in it.
  const TRef First = Refs->GetLocation(0);
  if (Only == nullptr || First.Has(KD::kfRead) || !First.IsSetWithoutCondition()) return false;
  // A field also reached through another object (Node.FHash) carries state
  // between objects and methods: no local variable could replace it.
  return !HasInstance(Field, false);
}

}  // namespace korvane
