#include "engine/symbols/DfmObjectUtils.h"

#include "engine/core/Utf16.h"
#include "engine/symbols/DfmObject.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"

namespace korvane {

namespace {

// Whether an object has the property the ancestor walk looks for.
using THasProperty = bool (*)(const TDfmObject* Obj);

bool HasFocusControlProp(const TDfmObject* Obj) { return Obj->HasFocusControl(); }
bool HasOnClickProp(const TDfmObject* Obj) { return !Obj->OnClickEventMissing(); }

bool CheckThroughAncestors(const TDfmObject* Obj, const IAutoList& Forms, const IAutoList& Objects,
                           THasProperty Has) {
  if (!Obj) return false;
  if (Has(Obj)) return true;
  const TDfmObject* OwnerForm = Obj->OwnerForm();
  if (!Obj->IsFormInherited() || !OwnerForm || !OwnerForm->IsFormInherited()) return false;
  if (!OwnerForm->DfmType()) return false;
  const TAbsElement* T = OwnerForm->DfmType()->Owner();
  TChainGuard Guard;
  while (T) {
    if (Guard.Revisits(T)) return false;
    const TDfmObject* Form = nullptr;
    if (Forms)
      for (void* P : *Forms) {
        const TDfmObject* F = AsDfmObject(P);
        if (F && F->DfmType() == T) {
          Form = F;
          break;
        }
      }
    if (!Form) return false;
    if (Objects)
      for (void* P : *Objects) {
        const TDfmObject* O = AsDfmObject(P);
        if (O && O->OwnerForm() == Form && O->NameKey() == Obj->NameKey() &&
            O->DfmType() == Obj->DfmType() && Has(O))
          return true;
      }
    T = Form->DfmType() ? Form->DfmType()->Owner() : nullptr;
  }
  return false;
}

}  // namespace

const TDfmObject* FindParentDfmObjectOfType(const TDfmObject* Obj, std::string_view ClassName) {
  if (!Obj) return nullptr;
  TChainGuard Guard;
  for (const TDfmObject* P = Obj->Parent(); P; P = P->Parent()) {
    if (P->DfmType() && SameTextAscii(P->DfmType()->Name(), ClassName)) return P;
    if (Guard.Revisits(P)) break;
  }
  return nullptr;
}

bool DfmObjectsOverlap(const TDfmObject* A, const TDfmObject* B) {
  if (!A || !B) return false;
  const bool Vertical = (B->Top() < A->Low() && A->Low() < B->Low()) ||
                        (A->Top() < B->Low() && B->Low() < A->Low());
  const bool Horizontal = (B->Left() < A->Right() && A->Right() < B->Right()) ||
                          (A->Left() < B->Right() && B->Right() < A->Right());
  return Vertical && Horizontal;
}

bool CheckFocusControlThroughAncestors(const TDfmObject* Obj, const IAutoList& Forms,
                                       const IAutoList& Objects) {
  return CheckThroughAncestors(Obj, Forms, Objects, HasFocusControlProp);
}

bool CheckOnClickThroughAncestors(const TDfmObject* Obj, const IAutoList& Forms,
                                  const IAutoList& Objects) {
  return CheckThroughAncestors(Obj, Forms, Objects, HasOnClickProp);
}

// --- Forms across inheritance -------------------------------------------------

namespace {

// The run's form objects; nil without identifier lists.
const TIdList* RunDfmObjects() {
  const TIdentifierLists* Ids = RunAllIds();
  return Ids ? Ids->DfmObjectsList.get() : nullptr;
}

bool NamedIgnoringCase(const TPascalType* Type, std::string_view Name) {
  return Type && SameTextAscii(Type->Name(), Name);
}

}  // namespace

bool FindFormObjectOfType(const TPascalType* Type, const TIdList& IdList, const TDfmObject*& Form) {
  if (!Type) return false;
  for (std::int32_t i = 0; i < IdList.NumItems(); ++i) {
    const TDfmObject* O = AsDfmObject(IdList.GetItem(i));
    if (!O) continue;
    Form = O;
    if (O->IsForm() && O->DeclarationBeginsLoc().Module == Type->DeclarationBeginsLoc().Module &&
        O->DfmType() && O->DfmType()->NameKey() == Type->NameKey())
      return true;
  }
  return false;
}

bool IsAncestorFormOf(const TDfmObject* A, const TDfmObject* B) {
  if (!A || !B) return false;
  TChainGuard Guard;
  for (const TDfmObject* F = B->AncestorForm(); F; F = F->AncestorForm()) {
    if (F == A) return true;
    if (Guard.Revisits(F)) break;
  }
  return false;
}

bool SameDfmObjectInInheritance(const TDfmObject* A, const TDfmObject* B) {
  if (!A || !B || A == B) return false;
  if (A->NameKey() != B->NameKey() || A->IsForm() || B->IsForm()) return false;
  if (A->DfmType() != B->DfmType()) return false;
  const TDfmObject* FA = A->OwnerForm();
  const TDfmObject* FB = B->OwnerForm();
  return FA && FB && (FA->IsFormInherited() || FB->IsFormInherited());
}

bool DfmPropMissing(const TDfmObject* Obj, std::string_view PropName) {
  if (!Obj) return false;
  if (Obj->HasPropValue(PropName)) return false;
  const TIdList* Objects = RunDfmObjects();
  const TDfmObject* OwnerForm = Obj->OwnerForm();

  // The namesake on a form this form inherits from.
  if (Objects && OwnerForm && OwnerForm->IsFormInherited()) {
    TChainGuard Guard;
    for (const TDfmObject* F = OwnerForm->AncestorForm(); F; F = F->AncestorForm()) {
      for (std::int32_t i = 0; i < Objects->NumItems(); ++i) {
        const TDfmObject* O = AsDfmObject(Objects->GetItem(i));
        if (O && !O->IsForm() && O->OwnerForm() == F && SameDfmObjectInInheritance(O, Obj) &&
            O->HasPropValue(PropName))
          return false;
      }
      if (Guard.Revisits(F)) break;
    }
  }
  if (Objects) {
    // The namesake on a form inheriting from this one.
    for (std::int32_t i = 0; i < Objects->NumItems(); ++i) {
      const TDfmObject* O = AsDfmObject(Objects->GetItem(i));
      if (O && !O->IsForm() && SameDfmObjectInInheritance(O, Obj) &&
          IsAncestorFormOf(OwnerForm, O->OwnerForm()) && O->HasPropValue(PropName))
        return false;
    }
    // A control inside another: any object of its name that sets it.
    if (Obj->Parent())
      for (std::int32_t i = 0; i < Objects->NumItems(); ++i) {
        const TDfmObject* O = AsDfmObject(Objects->GetItem(i));
        if (O && O->NameKey() == Obj->NameKey() && O->HasPropValue(PropName)) return false;
      }
  }

  if (SameTextAscii(PropName, "OnClick")) {
    if (NamedIgnoringCase(Obj->DfmType(), "TButton")) return Obj->ModalResult() == 0;
    if (NamedIgnoringCase(Obj->DfmType(), "TBitBtn"))
      return Obj->ModalResult() == 0 && DfmPropMissing(Obj, "Kind");
  }
  return true;
}

bool InheritedFormMethodHasFormRef(const TAbsSubprog* Method, const TIdentifierLists* AllIds) {
  if (!Method || !AllIds || !AllIds->DfmObjectsList) return false;
  const TAbsTypedElement* OwnerElem = Method->Owner();
  if (!OwnerElem || !OwnerElem->IsExactly(TElementClass::ecPascalType)) return false;
  const auto* OwnerClass = static_cast<const TPascalType*>(OwnerElem);
  const TIdList& Forms = *AllIds->DfmObjectsList;

  const TDfmObject* Form = nullptr;
  if (!FindFormObjectOfType(OwnerClass, Forms, Form) || !Form->IsFormInherited()) return false;

  TList Chain;
  CollectOwnerChain(OwnerClass, Chain);
  TPascalType* Ancestor = nullptr;
  const TAbsBaseElement* Member = FindMemberInTypeList(Method, Chain, 1, Ancestor);
  if (!Member || !Ancestor) return false;
  const TDfmObject* AncestorForm = nullptr;
  return FindFormObjectOfType(Ancestor, Forms, AncestorForm) && Member->FormRef();
}

}  // namespace korvane
