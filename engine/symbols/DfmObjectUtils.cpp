#include "engine/symbols/DfmObjectUtils.h"

#include "engine/core/Utf16.h"
#include "engine/symbols/DfmObject.h"
#include "engine/symbols/PascalType.h"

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

}  // namespace korvane
