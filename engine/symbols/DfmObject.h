#pragma once
// One object of a form file: the form itself or a component on it, with
// the handful of properties the form checks need. The form-file parser
// creates and fills these objects and binds each one to the form class's
// field of the same name (the object's name is its element name).
//
// The form checks are methods: overlapping controls, a label caption
// without a colon, two controls with the same accelerator key, a label
// with an accelerator but no focus control, two menu items with the same
// shortcut, a button or menu item without a click handler, a menu item
// without help context and a hint that is never shown. Each answers true
// for a finding and changes nothing but the result lists it is given.
//
// The lists the checks take (IAutoList, TIdList) hold element pointers
// (TAbsElement*); entries that are not form objects are passed over.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/AutoList.h"
#include "engine/core/AutoStringList.h"
#include "engine/core/EnumSet.h"
#include "engine/symbols/Element.h"

namespace korvane {

class TIdList;
class TPascalType;

enum class TDelphiBorderIcon : std::uint8_t {
  bi_NotSet = 0,
  biSystemMenu = 1,
  biMinimize = 2,
  biMaximize = 3,
  biHelp = 4,
};
using TDelphiBorderIcons = TEnumSet<TDelphiBorderIcon, 7>;

enum class TDelphiFormBorderStyle : std::uint8_t {
  _bs_NotSet = 0,
  _bsNone = 1,
  _bsSingle = 2,
  _bsSizeable = 3,
  _bsDialog = 4,
  _bsToolWindow = 5,
  _bsSizeToolWin = 6,
};

enum class TDelphiFormStyle : std::uint8_t {
  fs_NotSet = 0,
  fsNormal = 1,
  fsMDIChild = 2,
  fsMDIForm = 3,
  fsStayOnTop = 4,
};

enum class TDelphiFormPosition : std::uint8_t {
  po_NotSet = 0,
  poDesigned = 1,
  poDefault = 2,
  poDefaultPosOnly = 3,
  poDefaultSizeOnly = 4,
  poScreenCenter = 5,
  poDesktopCenter = 6,
  poMainFormCenter = 7,
  poOwnerFormCenter = 8,
};

// A form's modal result; 0 is none.
using TDelphiModalResult = std::int32_t;

// The value of Left, Top, Width and Height that the form file did not give.
inline constexpr std::int32_t DfmGeometryNotSet = -32767;

class TDfmObject : public TAbsElement {
 public:
  // The blank form object of the pools: geometry not set, accelerator
  // characters shown, a tab stop without a tab order, parent hints shown,
  // border icons, border style, form style and position not set, an empty
  // property list.
  TDfmObject();
  TDfmObject(std::string_view AName, TLoc ADeclarationBegins);
  ~TDfmObject() override;

  TElementClass ElementClass() const override { return TElementClass::ecDfmObject; }

  // Properties read from the form file.

  // Key of the Action value in the case-insensitive string table; 0 = none.
  std::int32_t ActionKey() const { return FActionKey; }
  void SetActionKey(std::int32_t Value) { FActionKey = Value; }
  // For a form inheriting from another form: that form's object.
  TDfmObject* AncestorForm() const { return FAncestorForm; }
  void SetAncestorForm(TDfmObject* Value) { FAncestorForm = Value; }
  const TDelphiBorderIcons& BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(const TDelphiBorderIcons& Value) { FBorderIcons = Value; }
  TDelphiFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TDelphiFormBorderStyle Value) { FBorderStyle = Value; }
  // Key of the Caption value in the case-sensitive string table; 0 is the
  // empty text.
  std::int32_t CaptionKeyCS() const { return FCaptionKeyCS; }
  void SetCaptionKeyCS(std::int32_t Value) { FCaptionKeyCS = Value; }
  // The class the form file names for the object; nil when unresolved.
  TPascalType* DfmType() const { return FDfmType; }
  void SetDfmType(TPascalType* Value) { FDfmType = Value; }
  // Key of the Font.Name value in the case-sensitive string table.
  std::int32_t FontNameKeyCS() const { return FFontNameKeyCS; }
  void SetFontNameKeyCS(std::int32_t Value) { FFontNameKeyCS = Value; }
  TDelphiFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TDelphiFormStyle Value) { FFormStyle = Value; }
  std::int32_t Height() const { return FHeight; }
  void SetHeight(std::int32_t Value) { FHeight = Value; }
  std::int32_t HelpContext() const { return FHelpContext; }
  void SetHelpContext(std::int32_t Value) { FHelpContext = Value; }
  std::int32_t Left() const { return FLeft; }
  void SetLeft(std::int32_t Value) { FLeft = Value; }
  // Nesting depth in the form file (the form is 0). Kept in 32 bits, so
  // however deep a broken file nests, the depth never wraps.
  std::int32_t Level() const { return FLevel; }
  void SetLevel(std::int32_t Value) { FLevel = Value < 0 ? 0 : Value; }
  TDelphiModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TDelphiModalResult Value) { FModalResult = Value; }
  // The form object the component belongs to; nil for the form itself.
  TDfmObject* OwnerForm() const { return FOwnerForm; }
  void SetOwnerForm(TDfmObject* Value) { FOwnerForm = Value; }
  // The enclosing object in the form file; nil for the form.
  TDfmObject* Parent() const { return FParent; }
  void SetParent(TDfmObject* Value) { FParent = Value; }
  TDelphiFormPosition Position() const { return FPosition; }
  void SetPosition(TDelphiFormPosition Value) { FPosition = Value; }
  // The recorded properties, one line each: name, ";", value. Writing
  // replaces the lines with a copy of Value's.
  TStringList& PropValues() { return FPropValues->GetSL(); }
  const TStringList& PropValues() const { return FPropValues->GetSL(); }
  void SetPropValues(const TStringList& Value) { FPropValues->Assign(Value); }
  // The shortcut of a menu item; 0 = none. A value outside the 16-bit
  // range of shortcuts is no shortcut and is stored as 0.
  std::uint16_t ShortCut() const { return FShortCut; }
  void SetShortCut(std::int32_t Value) {
    FShortCut = (Value < 0 || Value > 0xFFFF) ? 0 : static_cast<std::uint16_t>(Value);
  }
  // -1 = not set. A value beyond the 16-bit range is held at the nearest
  // end of the range rather than wrapped.
  std::int16_t TabOrder() const { return FTabOrder; }
  void SetTabOrder(std::int32_t Value) {
    FTabOrder = static_cast<std::int16_t>(Value < -32768 ? -32768 : (Value > 32767 ? 32767 : Value));
  }
  std::int32_t Top() const { return FTop; }
  void SetTop(std::int32_t Value) { FTop = Value; }
  std::int32_t Width() const { return FWidth; }
  void SetWidth(std::int32_t Value) { FWidth = Value; }

  // Flags.
  bool HasFocusControl() const { return HasFlag(TElementFlags::efHasFocusControl); }
  void SetHasFocusControl(bool Value) { SetFlag(TElementFlags::efHasFocusControl, Value); }
  bool HasHint() const { return HasFlag(TElementFlags::efHasHint); }
  void SetHasHint(bool Value) { SetFlag(TElementFlags::efHasHint, Value); }
  // The form file gives a non-empty OnClick value.
  bool HasOnClickEvent() const { return HasFlag(TElementFlags::efHasOnClickEvent); }
  void SetHasOnClickEvent(bool Value) { SetFlag(TElementFlags::efHasOnClickEvent, Value); }
  bool IsFormInherited() const { return HasFlag(TElementFlags::efIsFormInherited); }
  void SetIsFormInherited(bool Value) { SetFlag(TElementFlags::efIsFormInherited, Value); }
  bool IsParent() const { return HasFlag(TElementFlags::efIsParent); }
  void SetIsParent(bool Value) { SetFlag(TElementFlags::efIsParent, Value); }
  bool ShowAccelChar() const { return HasFlag(TElementFlags::efShowAccelChar); }
  void SetShowAccelChar(bool Value) { SetFlag(TElementFlags::efShowAccelChar, Value); }
  bool TabStop() const { return HasFlag(TElementFlags::efTabStop); }
  void SetTabStop(bool Value) { SetFlag(TElementFlags::efTabStop, Value); }
  bool ShowHint() const { return HasFlag(TElementFlags::efShowHint); }
  void SetShowHint(bool Value) { SetFlag(TElementFlags::efShowHint, Value); }
  bool ParentShowHint() const { return HasFlag(TElementFlags::efParentShowHint); }
  void SetParentShowHint(bool Value) { SetFlag(TElementFlags::efParentShowHint, Value); }

  // Computed properties. The edges are computed in 64 bits, so values a
  // broken form file gives cannot overflow.
  std::int64_t Low() const { return std::int64_t{FTop} + FHeight; }
  std::int64_t Right() const { return std::int64_t{FLeft} + FWidth; }
  // A visual control class with all four geometry values set.
  bool Visual() const;

  // Tests.

  // The object is a form (it has no owner form).
  bool IsForm() const { return FOwnerForm == nullptr; }
  bool SameDfmType(const TDfmObject* Obj) const { return Obj && FDfmType == Obj->FDfmType; }
  // A button, label, static-text or menu-item object that shows accelerator
  // characters and whose caption holds an "&" that is not part of "&&".
  bool HasAccelChar() const;
  // Some recorded property is named PropName (case ignored).
  bool HasPropValue(std::string_view PropName) const;
  // No OnClick value, modal result, action or child objects, a known type,
  // and not a menu separator (caption "-").
  bool OnClickEventMissing() const;
  // The caption text (from the case-sensitive string table); empty when
  // the key is unknown.
  std::string Caption() const;
  // The accelerator key of the caption: the upper-cased character after
  // the first "&" once every "&&" is read as a plain character; 0 when
  // there is none.
  char32_t AcceleratorChar() const;

  // Form checks.

  // Overlapping controls: this object and each later object of the run's
  // form objects (the next one, then those of the same module) that lies on
  // the same form and parent, is of the same bevel-ness, and whose
  // rectangle overlaps this one's. Each pair: this object to Found, the
  // other to Found2.
  bool COWA1_Overlapping(const IAutoList& Found, const IAutoList& Found2) const;
  // A later entry of AccelObjs with the same accelerator key on the same
  // form conflicts (menu items only under the same parent; other controls
  // unless they lie on two different tab sheets). XObj is the last entry
  // examined (nil when none was).
  bool COWA3_ConflictingAccelerator(const IAutoList& AccelObjs, const TDfmObject*& XObj) const;
  // A label or static text with an accelerator whose focus control is set
  // neither by itself nor by its namesake in an ancestor form.
  bool COWA4_FocusControlMissing(const IAutoList& Forms, const IAutoList& LabelsAndTexts) const;
  // Menu items later in DfmObjects with the same shortcut on the same form,
  // in the same menu (the main menu with its sub-menus, or one popup menu).
  // Each pair: this object to Found, the other to Found2.
  bool COWA5_ConflictingShortcut(const TIdList& DfmObjects, const IAutoList& Found,
                                 const IAutoList& Found2) const;

  // A label whose caption, trimmed of blanks and control characters at both
  // ends, is not empty and does not end in ":".
  bool COWA2_LabelWithoutColon() const;
  // A button or menu item that gets no click handler. Never a check box or
  // a radio button. A menu item that opens sub-items has none by design,
  // and neither has one whose click event is set on itself or on its
  // namesake in an ancestor form (CheckOnClickThroughAncestors over Forms
  // and OnClickObjects). A button has one when the form file sets OnClick
  // or an action (DfmPropMissing) or a modal result. Otherwise the object
  // has none unless the form class's field of its name is read with a
  // member access on the left side of an assignment
  // ("Button1.OnClick := ...").
  bool COWA6_MissingOnClick(const IAutoList& Forms, const IAutoList& OnClickObjects) const;
  // A menu item with help context 0 that is no separator (caption "-").
  bool COWA7_NoMenuHelp() const;
  // A hint that is never shown: the object has one, and neither ShowHint
  // nor ParentShowHint is set.
  bool COWA8_HintDeactivated() const;

  void Clear() override;

 private:
  // The defaults shared by the blank object and Clear (the flags included).
  void SetDefaults();

  std::int32_t FActionKey = 0;
  TDfmObject* FAncestorForm = nullptr;
  TDelphiBorderIcons FBorderIcons{TDelphiBorderIcon::bi_NotSet};
  TDelphiFormBorderStyle FBorderStyle = TDelphiFormBorderStyle::_bs_NotSet;
  std::int32_t FCaptionKeyCS = 0;
  TPascalType* FDfmType = nullptr;
  std::int32_t FFontNameKeyCS = 0;
  TDelphiFormStyle FFormStyle = TDelphiFormStyle::fs_NotSet;
  std::int32_t FHeight = DfmGeometryNotSet;
  std::int32_t FHelpContext = 0;
  std::int32_t FLeft = DfmGeometryNotSet;
  std::int32_t FLevel = 0;
  TDelphiModalResult FModalResult = 0;
  TDfmObject* FOwnerForm = nullptr;
  TDfmObject* FParent = nullptr;
  TDelphiFormPosition FPosition = TDelphiFormPosition::po_NotSet;
  IAutoStringList FPropValues;
  std::uint16_t FShortCut = 0;
  std::int16_t FTabOrder = -1;
  std::int32_t FTop = DfmGeometryNotSet;
  std::int32_t FWidth = DfmGeometryNotSet;
};

// The object P of a list of element pointers when it is a form object;
// nil otherwise.
const TDfmObject* AsDfmObject(const void* P);

}  // namespace korvane
