#include "engine/symbols/DfmObject.h"

#include "engine/core/StringTable.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/symbols/DfmObjectUtils.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/ReportHelpers.h"
#include "engine/symbols/SymbolRun.h"

namespace korvane {

namespace {

// Every "&&" (read left to right) becomes "x": a doubled ampersand shows a
// plain "&" and marks no accelerator.
std::string ReplaceDoubleAmpersands(std::string_view S) {
  std::string R;
  R.reserve(S.size());
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (S[i] == '&' && i + 1 < S.size() && S[i + 1] == '&') {
      R += 'x';
      ++i;
    } else {
      R += S[i];
    }
  }
  return R;
}

// The position just after this object in L; 0 when L does not hold it.
template <typename TItemAt>
std::int32_t PositionAfter(const void* Self, std::int32_t Count, TItemAt ItemAt) {
  for (std::int32_t i = 0; i < Count; ++i)
    if (ItemAt(i) == Self) return i + 1;
  return 0;
}

std::int32_t PositionAfter(const TDfmObject* Self, const TAutoList& L) {
  return PositionAfter(static_cast<const TAbsElement*>(Self), L.GetCount(),
                       [&](std::int32_t i) -> const void* { return L.Get(i); });
}

std::int32_t PositionAfter(const TDfmObject* Self, const TIdList& L) {
  return PositionAfter(static_cast<const TAbsElement*>(Self), L.NumItems(),
                       [&](std::int32_t i) -> const void* { return L.GetItem(i); });
}

bool IsMenuItem(const TDfmObject* O) { return O->DfmType() && O->DfmType()->IsMenuItemClass(); }

// The menu a menu item belongs to (the main menu, a popup menu): its first
// parent that is no menu item; nil when the item has no such parent.
const TDfmObject* MenuOf(const TDfmObject* Item) {
  TChainGuard Guard;
  const TDfmObject* P = Item->Parent();
  while (P != nullptr && IsMenuItem(P) && !Guard.Revisits(P)) P = P->Parent();
  return P != nullptr && !IsMenuItem(P) ? P : nullptr;
}

// The code assigns to a member of Field ("Button1.OnClick := ..."): a read
// of it with a member access on the left side of an assignment.
bool MemberAssignedInCode(const TAbsElement* Field) {
  if (!Field || !Field->IsAbsBaseElement()) return false;
  const TRefList* Refs = static_cast<const TAbsBaseElement*>(Field)->RefList();
  if (!Refs) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TRef R = Refs->GetLocation(i);
    if (R.IsRead() && R.IsAlsoMemberAccess() && R.InAssignLeftSide()) return true;
  }
  return false;
}

}  // namespace

const TDfmObject* AsDfmObject(const void* P) {
  const auto* E = static_cast<const TAbsElement*>(P);
  return (E && E->IsA(TElementClass::ecDfmObject)) ? static_cast<const TDfmObject*>(E) : nullptr;
}

TDfmObject::TDfmObject() : FPropValues(TAutoStringList::Create()) { SetDefaults(); }

TDfmObject::TDfmObject(std::string_view AName, TLoc ADeclarationBegins)
    : TAbsElement(AName, ADeclarationBegins), FPropValues(TAutoStringList::Create()) {
  SetDefaults();
}

TDfmObject::~TDfmObject() = default;

void TDfmObject::SetDefaults() {
  FActionKey = 0;
  FAncestorForm = nullptr;
  FBorderIcons = TDelphiBorderIcons{TDelphiBorderIcon::bi_NotSet};
  FBorderStyle = TDelphiFormBorderStyle::_bs_NotSet;
  FCaptionKeyCS = 0;
  FDfmType = nullptr;
  FFontNameKeyCS = 0;
  FFormStyle = TDelphiFormStyle::fs_NotSet;
  FHeight = DfmGeometryNotSet;
  FHelpContext = 0;
  FLeft = DfmGeometryNotSet;
  FLevel = 0;
  FModalResult = 0;
  FOwnerForm = nullptr;
  FParent = nullptr;
  FPosition = TDelphiFormPosition::po_NotSet;
  FPropValues->Clear();
  FShortCut = 0;
  FTabOrder = -1;
  FTop = DfmGeometryNotSet;
  FWidth = DfmGeometryNotSet;
  SetShowAccelChar(true);
  SetTabStop(true);
  SetShowHint(false);
  SetParentShowHint(true);
}

void TDfmObject::Clear() {
  TAbsElement::Clear();
  SetDefaults();
}

bool TDfmObject::Visual() const {
  return IsVisualControlType(FDfmType) && FLeft != DfmGeometryNotSet &&
         FTop != DfmGeometryNotSet && FHeight != DfmGeometryNotSet && FWidth != DfmGeometryNotSet;
}

std::string TDfmObject::Caption() const {
  const TStringTable* Table = RunStringTableCS();
  if (FCaptionKeyCS <= 0 || !Table) return {};
  const TStringTable& T = *Table;
  if (FCaptionKeyCS >= T.Count()) return {};
  return T.GetString(FCaptionKeyCS);
}

char32_t TDfmObject::AcceleratorChar() const {
  const std::string S = LocaleUpperCase(ReplaceDoubleAmpersands(Caption()));
  std::size_t P = S.find('&');
  if (P == std::string::npos || P + 1 >= S.size()) return 0;
  ++P;
  return DecodeUtf8(S, P);
}

bool TDfmObject::HasAccelChar() const {
  if (!FDfmType || !ShowAccelChar()) return false;
  if (!FDfmType->IsButtonClass() && !FDfmType->IsLabelClass() && !FDfmType->IsStaticTextClass() &&
      !FDfmType->IsMenuItemClass())
    return false;
  return ReplaceDoubleAmpersands(Caption()).find('&') != std::string::npos;
}

bool TDfmObject::HasPropValue(std::string_view PropName) const {
  const TStringList& L = PropValues();
  for (std::int32_t i = 0; i < L.Count(); ++i) {
    std::string_view Line = L[i];
    const auto P = Line.find(';');
    if (SameTextAscii(P == std::string_view::npos ? Line : Line.substr(0, P), PropName))
      return true;
  }
  return false;
}

bool TDfmObject::OnClickEventMissing() const {
  if (HasOnClickEvent() || FModalResult != 0 || FActionKey != 0 || IsParent() || !FDfmType)
    return false;
  return !FDfmType->IsMenuItemClass() || !SameTextAscii(Caption(), "-");
}

bool TDfmObject::COWA1_Overlapping(const IAutoList& Found, const IAutoList& Found2) const {
  if (!Visual() || IsForm()) return false;
  const TIdentifierLists* Ids = RunAllIds();
  if (!Ids || !Ids->DfmObjectsList) return false;
  const TIdList& L = *Ids->DfmObjectsList;
  const std::int32_t Start = PositionAfter(this, L);
  const bool IsBevel = FDfmType->IsBevelClass();
  const bool IsMenu = FDfmType->IsMenuItemClass();
  bool Any = false;
  for (std::int32_t i = Start; i < L.NumItems(); ++i) {
    const TDfmObject* E = AsDfmObject(L.GetItem(i));
    if (!E) continue;
    // The entry right after this object always; the further ones while
    // they belong to this object's module.
    if (i > Start && E->DeclarationBeginsLoc().Module != DeclarationBeginsLoc().Module) break;
    if (E == this || !E->Visual() || E->IsForm()) continue;
    if (E->OwnerForm() != FOwnerForm || E->Parent() != FParent) continue;
    if (E->DfmType()->IsBevelClass() != IsBevel) continue;
    if (IsMenu && !E->DfmType()->IsMenuItemClass()) continue;
    if (!DfmObjectsOverlap(this, E)) continue;
    if (Found) Found->Add(const_cast<TAbsElement*>(static_cast<const TAbsElement*>(this)));
    if (Found2) Found2->Add(const_cast<TAbsElement*>(static_cast<const TAbsElement*>(E)));
    Any = true;
  }
  return Any;
}

bool TDfmObject::COWA3_ConflictingAccelerator(const IAutoList& AccelObjs,
                                              const TDfmObject*& XObj) const {
  if (!FDfmType) return false;
  XObj = nullptr;
  const char32_t Accel = AcceleratorChar();
  if (Accel == 0 || !AccelObjs) return false;
  const TDfmObject* MySheet = nullptr;
  bool MySheetKnown = false;
  for (std::int32_t i = PositionAfter(this, *AccelObjs); i < AccelObjs->GetCount(); ++i) {
    const TDfmObject* X = AsDfmObject(AccelObjs->Get(i));
    if (!X) continue;
    XObj = X;
    if (X->AcceleratorChar() != Accel) continue;
    if (FActionKey != 0 && X->ActionKey() == FActionKey) continue;
    if (X->OwnerForm() != FOwnerForm) continue;
    if (IsMenuItem(this) && IsMenuItem(X)) {
      if (X->Parent() == FParent) return true;
      continue;
    }
    // Controls on two different tab sheets do not conflict.
    if (!MySheetKnown) {
      MySheet = FindParentDfmObjectOfType(this, "TTabSheet");
      MySheetKnown = true;
    }
    const TDfmObject* XSheet = FindParentDfmObjectOfType(X, "TTabSheet");
    if (!MySheet || !XSheet || MySheet == XSheet) return true;
  }
  return false;
}

bool TDfmObject::COWA4_FocusControlMissing(const IAutoList& Forms,
                                           const IAutoList& LabelsAndTexts) const {
  if (!FDfmType || (!FDfmType->IsLabelClass() && !FDfmType->IsStaticTextClass())) return false;
  if (!HasAccelChar()) return false;
  return !CheckFocusControlThroughAncestors(this, Forms, LabelsAndTexts);
}

bool TDfmObject::COWA5_ConflictingShortcut(const TIdList& DfmObjects, const IAutoList& Found,
                                           const IAutoList& Found2) const {
  if (!FDfmType || FShortCut == 0 || !FDfmType->IsMenuItemClass()) return false;
  bool Any = false;
  const TDfmObject* Menu = MenuOf(this);
  for (std::int32_t i = PositionAfter(this, DfmObjects); i < DfmObjects.NumItems(); ++i) {
    const TDfmObject* X = AsDfmObject(DfmObjects.GetItem(i));
    if (!X || X == this || X->ShortCut() != FShortCut || X->OwnerForm() != FOwnerForm) continue;
    // The items of two menus (two popup menus, a popup and the main menu)
    // are never offered together.
    if (const TDfmObject* XMenu = MenuOf(X); Menu != nullptr && XMenu != nullptr && XMenu != Menu)
      continue;
    if (Found) Found->Add(const_cast<TAbsElement*>(static_cast<const TAbsElement*>(this)));
    if (Found2) Found2->Add(const_cast<TAbsElement*>(static_cast<const TAbsElement*>(X)));
    Any = true;
  }
  return Any;
}

bool TDfmObject::COWA2_LabelWithoutColon() const {
  if (!FDfmType || !FDfmType->IsLabelClass()) return false;
  const std::string Text = Caption();
  const std::string_view Trimmed = Trim(Text);
  return !Trimmed.empty() && Trimmed.back() != ':';
}

bool TDfmObject::COWA6_MissingOnClick(const IAutoList& Forms,
                                      const IAutoList& OnClickObjects) const {
  if (!FDfmType) return false;
  const bool MenuItem = FDfmType->IsMenuItemClass();
  if (!MenuItem && !FDfmType->IsButtonClass()) return false;
  if (FDfmType->IsCheckBoxClass() || FDfmType->IsRadioButtonClass()) return false;
  if (MenuItem) {
    // A header item ("File" of a main menu) only opens its sub-items.
    if (IsParent()) return false;
    if (CheckOnClickThroughAncestors(this, Forms, OnClickObjects)) return false;
  } else if (!DfmPropMissing(this, "OnClick") || FModalResult != 0 ||
             !DfmPropMissing(this, "Action")) {
    // A button linked to an action is clicked through the action.
    return false;
  }
  const TIdentifierLists* Ids = RunAllIds();
  if (!Ids || !Ids->FieldsList) return true;
  return !MemberAssignedInCode(FindSameNameInModule(*Ids->FieldsList, this));
}

bool TDfmObject::COWA7_NoMenuHelp() const {
  return FDfmType && FDfmType->IsMenuItemClass() && FHelpContext == 0 && Caption() != "-";
}

bool TDfmObject::COWA8_HintDeactivated() const {
  return HasHint() && !ShowHint() && !ParentShowHint();
}

}  // namespace korvane
