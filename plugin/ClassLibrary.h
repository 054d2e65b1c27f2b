#pragma once
// The objects of the class library that the IDE and the plug-in share: the
// small objects they pass between them (colours, fonts, actions, menu items,
// toolbars, bitmaps and image lists, a canvas, timers) and the forms,
// controls and common dialogs of the plug-in's dialogs, which the IDE runs.
// Their behaviour is in plugin/ClassLibrary.cpp; the IDE's services that
// take them are in plugin/IdeInterfaces.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EnumSet.h"

namespace lintrove {

// ---------------------------------------------------------------------------
// Objects the IDE and the plug-in pass between them

// A colour as Windows holds it: 0x00BBGGRR.
using TColor = std::int32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;

enum class TFontStyle : std::uint8_t { fsBold = 0, fsItalic = 1, fsUnderline = 2, fsStrikeOut = 3 };
// One byte: bit 0 bold, bit 1 italic, bit 2 underline, bit 3 strike-out.
using TFontStyles = korvane::TEnumSet<TFontStyle, 7>;
static_assert(sizeof(TFontStyles) == 1);

// A key with its modifiers: the key code in the low byte, Shift, Ctrl and
// Alt in the high bits; 0 for none.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

using TNotifyEvent = std::function<void(void* Sender)>;

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// A picture of Width by Height pixels, 0x00BBGGRR each, rows from the top.
struct TBitmap {
  std::string Name;
  int Width = 0;
  int Height = 0;
  int BitsPerPixel = 24;
  std::vector<TColor> Pixels;

  // The colour of the bottom-left pixel, which a masked image leaves out.
  TColor TransparentColor() const {
    return Pixels.empty() || Height <= 0 ? clWhite
                                         : Pixels[static_cast<std::size_t>(Height - 1) * Width];
  }
};
using TBitmapRef = std::shared_ptr<const TBitmap>;

class TImageList {
 public:
  struct TImage {
    TBitmapRef Bitmap;
    TColor MaskColor = clWhite;
  };

  int Width = 16;
  int Height = 16;

  // Adds the bitmap with its transparent colour; answers its index.
  int AddMasked(TBitmapRef Bitmap, TColor MaskColor) {
    FImages.push_back({std::move(Bitmap), MaskColor});
    return static_cast<int>(FImages.size()) - 1;
  }
  const std::vector<TImage>& Images() const { return FImages; }
  int Count() const { return static_cast<int>(FImages.size()); }

 private:
  std::vector<TImage> FImages;
};

// A command with its caption, hint, shortcut and picture. The IDE runs the
// update handler whenever it refreshes its commands and the execute handler
// when the user invokes the command.
class TAction {
 public:
  std::string Name;
  std::string Caption;
  std::string Category;
  std::string Hint;
  TShortCut ShortCut = 0;
  int ImageIndex = -1;
  bool Enabled = true;
  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

  // Runs the execute handler when the action is enabled and has one.
  bool Execute() {
    if (!Enabled || !OnExecute) return false;
    OnExecute(this);
    return true;
  }
  void Update() {
    if (OnUpdate) OnUpdate(this);
  }
};
using TActionRef = std::shared_ptr<TAction>;

// An item of a menu: a command bound to an action, a separator (caption
// "-") or a sub-menu holding items of its own.
class TMenuItem {
 public:
  std::string Name;  // the component name; may be empty
  std::string Caption;
  TActionRef Action;

  TMenuItem* Parent() const { return FParent; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Item(int Index) const { return FItems[static_cast<std::size_t>(Index)].get(); }
  int IndexOf(const TMenuItem* Child) const {
    for (std::size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i].get() == Child) return static_cast<int>(i);
    return -1;
  }
  // The caption shown: the action's when the item is bound to one.
  const std::string& ShownCaption() const { return Action ? Action->Caption : Caption; }

  void Insert(int Index, std::shared_ptr<TMenuItem> Child) {
    Child->FParent = this;
    FItems.insert(FItems.begin() + Index, std::move(Child));
  }
  void Add(std::shared_ptr<TMenuItem> Child) { Insert(Count(), std::move(Child)); }
  std::shared_ptr<TMenuItem> Remove(int Index) {
    auto it = FItems.begin() + Index;
    std::shared_ptr<TMenuItem> child = std::move(*it);
    FItems.erase(it);
    child->FParent = nullptr;
    return child;
  }

 private:
  TMenuItem* FParent = nullptr;
  std::vector<std::shared_ptr<TMenuItem>> FItems;
};
using TMenuItemRef = std::shared_ptr<TMenuItem>;

class TToolButton {
 public:
  std::string Name;
  TActionRef Action;
  bool IsDivider = false;
};

class TToolBar {
 public:
  std::string Name;
  std::string Caption;
  bool Visible = false;
  std::vector<std::shared_ptr<TToolButton>> Buttons;
};

struct TFont {
  std::string Name = "Tahoma";
  int Size = 8;
  TFontStyles Style;
  TColor Color = clBlack;
};

struct TBrush {
  TColor Color = clWhite;
};

// A surface to draw on, with its font, brush and clip rectangle.
class TCanvas {
 public:
  virtual ~TCanvas() = default;
  TFont Font;
  TBrush Brush;
  TRect ClipRect;

  virtual void FillRect(const TRect& Rect) = 0;
  virtual void TextOut(int X, int Y, std::string_view Text) = 0;
  virtual int TextWidth(std::string_view Text) = 0;
  virtual int TextHeight(std::string_view Text) = 0;
};

class IApplicationServices;

// A timer that calls its handler every Interval milliseconds while it is
// enabled; the application's message loop calls it.
class TTimer {
 public:
  explicit TTimer(IApplicationServices* Application);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  int Interval() const { return FInterval; }
  void SetInterval(int Value) { FInterval = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  TNotifyEvent OnTimer;

  // Called by the message loop when the interval has passed.
  void Tick() {
    if (FEnabled && OnTimer) OnTimer(this);
  }

 private:
  IApplicationServices* FApplication;
  int FInterval = 1000;
  bool FEnabled = true;
};

enum class TCursor : std::int16_t { crDefault = 0, crHourGlass = -11 };

// ===========================================================================
// Forms, controls and common dialogs
//
// The plug-in's dialogs are forms of the class library. A form holds its
// controls (each with its value, enabled state and event handlers) in a
// tree of windowed controls; the IDE runs it modally through its dialog
// services until a button, a key or the window's close box gives the form a
// modal result. The common dialogs (font, colour, file open and save, the
// folder picker) and the shell's "Open" are the IDE's as well.
//
// As in the class library, setting a check box's or a radio group's value
// from code runs its OnClick handler when the value changes, an edit's
// OnChange runs whenever its text changes, and a tree's OnChange whenever
// its selection changes; a combo box's OnChange runs only for the user's
// choice. The members named after what a user does (Click, Choose, Type,
// ClickItem, ToggleCheck, ...) do what the user's action would, and nothing
// when the control cannot be used (hidden or disabled, itself or a parent).

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;

inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clBlue = 0xFF0000;
// The system's button-face colour (a system colour, not an RGB value).
inline constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);
inline constexpr TColor clWindow = static_cast<TColor>(0xFF000005);

// Virtual-key codes the forms react to.
inline constexpr std::uint16_t VK_RETURN = 0x0D;
inline constexpr std::uint16_t VK_ESCAPE = 0x1B;
inline constexpr std::uint16_t VK_F1 = 0x70;

// A font of the given height in pixels (negative: the character height) at
// 96 pixels per inch, as the form designer stores it: -11 is 8 points.
inline TFont FontOfHeight(std::string_view Name, int Height, TFontStyles Style = {},
                          TColor Color = clBlack) {
  const int pixels = Height < 0 ? -Height : Height;
  return TFont{std::string(Name), (pixels * 72 + 48) / 96, Style, Color};
}

class TWinControl;
class TForm;

class TControl {
 public:
  explicit TControl(std::string AName) : Name(std::move(AName)) {}
  virtual ~TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  virtual const char* ClassName() const = 0;

  std::string Name;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = true;
  bool Enabled = true;
  std::string Hint;
  int HelpContext = 0;
  // The font and colour: the parent's while ParentFont is set.
  bool ParentFont = true;
  TFont Font;
  TColor Color = clBtnFace;
  TNotifyEvent OnClick;

  TWinControl* Parent() const { return FParent; }
  // The form the control is on; nullptr when it is on none.
  TForm* OwnerForm() const;
  // Visible and enabled, and so is every parent.
  bool CanUse() const;
  // The font shown: its own, or its parent's while ParentFont is set.
  const TFont& ShownFont() const;
  void SetFont(const TFont& Value) {
    Font = Value;
    ParentFont = false;
  }
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    Left = ALeft;
    Top = ATop;
    Width = AWidth;
    Height = AHeight;
  }
  // The user's click.
  virtual bool Click() {
    if (!CanUse()) return false;
    if (OnClick) OnClick(this);
    return true;
  }

 private:
  friend class TWinControl;
  TWinControl* FParent = nullptr;
};

// A control with a window of its own: it can hold controls and take the
// focus; its tab order is its place among its parent's windowed controls.
class TWinControl : public TControl {
 public:
  using TControl::TControl;
  bool TabStop = true;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // The children, in the order they were inserted.
  const std::vector<TControl*>& Controls() const { return FControls; }
  // The windowed children in tab order: the order of insertion unless a
  // child's tab order was set.
  const std::vector<TWinControl*>& TabList() const { return FTabList; }
  void InsertControl(TControl& Child);
  // The control of that name (any case) at or below this one.
  TControl* FindChildControl(std::string_view AName);
  // The place in the parent's tab list; -1 without a parent.
  int TabOrder() const;
  // Moves the control to that place of its parent's tab list.
  void SetTabOrder(int Value);

 private:
  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FTabList;
};

// A text on the form (a label draws on its parent; a static text has a
// window of its own and so a place in the tab order).
class TLabel : public TControl {
 public:
  using TControl::TControl;
  const char* ClassName() const override { return "TLabel"; }
  std::string Caption;
  bool AutoSize = true;
  bool WordWrap = false;
  bool Transparent = true;
};

class TStaticText : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TStaticText"; }
  std::string Caption;
  bool AutoSize = true;
  bool Transparent = true;
};

class TBevel : public TControl {
 public:
  using TControl::TControl;
  const char* ClassName() const override { return "TBevel"; }
};

class TImage : public TControl {
 public:
  using TControl::TControl;
  const char* ClassName() const override { return "TImage"; }
  TBitmapRef Picture;
  bool AutoSize = false;
  bool Center = false;
  bool Stretch = false;
  bool Transparent = false;
};

class TGroupBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TGroupBox"; }
  std::string Caption;
};

// A push button. A click hands the button's modal result (when it has one)
// to its form, then runs OnClick; Enter presses the form's default button
// and Esc its cancel button.
class TButton : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TButton"; }
  std::string Caption;
  bool Default = false;
  bool Cancel = false;
  TModalResult ModalResult = mrNone;
  bool Click() override;
};

// A button with a two-state picture (the second one shown while disabled).
class TBitBtn : public TButton {
 public:
  using TButton::TButton;
  const char* ClassName() const override { return "TBitBtn"; }
  TBitmapRef Glyph;
};

class TCheckBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TCheckBox"; }
  std::string Caption;
  bool Checked() const { return FChecked; }
  // Runs OnClick when the value changes.
  void SetChecked(bool Value) {
    if (Value == FChecked) return;
    FChecked = Value;
    if (OnClick) OnClick(this);
  }
  // The user's click toggles the box.
  bool Click() override {
    if (!CanUse()) return false;
    SetChecked(!FChecked);
    return true;
  }

 private:
  bool FChecked = false;
};

class TRadioGroup : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TRadioGroup"; }
  std::string Caption;
  std::vector<std::string> Items;
  int ItemIndex() const { return FItemIndex; }
  // Runs OnClick when the value changes; an index outside the items
  // selects none (-1).
  void SetItemIndex(int Value) {
    if (Value < 0 || Value >= static_cast<int>(Items.size())) Value = -1;
    if (Value == FItemIndex) return;
    FItemIndex = Value;
    if (OnClick) OnClick(this);
  }
  // The user picks item Index.
  bool Choose(int Index) {
    if (!CanUse() || Index < 0 || Index >= static_cast<int>(Items.size())) return false;
    SetItemIndex(Index);
    return true;
  }

 private:
  int FItemIndex = -1;
};

// A drop-down list: its text is always one of its items (or empty).
class TComboBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TComboBox"; }
  std::vector<std::string> Items;
  TNotifyEvent OnChange;
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value) {
    FItemIndex = Value >= 0 && Value < static_cast<int>(Items.size()) ? Value : -1;
  }
  std::string Text() const {
    return FItemIndex >= 0 ? Items[static_cast<std::size_t>(FItemIndex)] : std::string();
  }
  // The user picks item Index.
  bool Choose(int Index) {
    if (!CanUse() || Index < 0 || Index >= static_cast<int>(Items.size())) return false;
    FItemIndex = Index;
    if (OnChange) OnChange(this);
    return true;
  }

 private:
  int FItemIndex = -1;
};

class TEdit : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TEdit"; }
  // The most characters (UTF-16 code units) the user can type; 0 for no
  // limit. Text set from code is not cut.
  int MaxLength = 0;
  bool ReadOnly = false;
  TNotifyEvent OnChange;
  const std::string& Text() const { return FText; }
  // Runs OnChange when the text changes.
  void SetText(std::string_view Value) {
    if (Value == FText) return;
    FText = Value;
    if (OnChange) OnChange(this);
  }
  // The user replaces the whole text by typing Value (cut to MaxLength).
  bool Type(std::string_view Value);

 private:
  std::string FText;
};

// A list of texts, each with a check box. Without MultiSelect one item at
// most is selected (ItemIndex, -1 for none).
class TCheckListBox : public TWinControl {
 public:
  struct TItem {
    std::string Text;
    bool Checked = false;
    bool Selected = false;
  };

  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TCheckListBox"; }
  bool MultiSelect = false;
  int ItemHeight = 17;
  bool IntegralHeight = false;
  TNotifyEvent OnClickCheck;
  TNotifyEvent OnDblClick;

  int Count() const { return static_cast<int>(FItems.size()); }
  const TItem& Item(int Index) const { return FItems.at(static_cast<std::size_t>(Index)); }
  const std::string& ItemText(int Index) const { return Item(Index).Text; }
  void SetItemText(int Index, std::string_view Text) { At(Index).Text = Text; }
  bool Checked(int Index) const { return Item(Index).Checked; }
  void SetChecked(int Index, bool Value) { At(Index).Checked = Value; }
  bool Selected(int Index) const { return Item(Index).Selected; }
  // Selects the item (in a list without MultiSelect: only that one) or
  // takes it out of the selection.
  void SetSelected(int Index, bool Value);
  // The selected item (the focused one of a multi-select list); -1 for none.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int Add(std::string_view Text);
  void Clear();
  void Delete(int Index);
  // Exchanges two items with their check marks; the selection stays where
  // it was.
  void Exchange(int Index1, int Index2);
  // The index of the item of that text (any ASCII case); -1 when none.
  int IndexOf(std::string_view Text) const;

  // The user clicks item Index (OnClick), clicks its check box (the item
  // is selected, then its mark toggles: OnClick, OnClickCheck), or
  // double-clicks it (OnClick, OnDblClick).
  bool ClickItem(int Index);
  bool ToggleCheck(int Index);
  bool DoubleClickItem(int Index);

 private:
  TItem& At(int Index) { return FItems.at(static_cast<std::size_t>(Index)); }
  std::vector<TItem> FItems;
  int FItemIndex = -1;
};

class TTreeNode {
 public:
  std::string Text;
  bool Expanded = false;
  TTreeNode* Parent() const { return FParent; }
  int Level() const { return FParent ? FParent->Level() + 1 : 0; }
  const std::vector<std::unique_ptr<TTreeNode>>& Children() const { return FChildren; }

 private:
  friend class TTreeView;
  TTreeNode* FParent = nullptr;
  std::vector<std::unique_ptr<TTreeNode>> FChildren;
};

// A tree of texts. A node's absolute index is its place when every node is
// counted, a node before its children and its children before its next
// sibling.
class TTreeView : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TTreeView"; }
  bool ReadOnly = false;
  bool HideSelection = true;
  TNotifyEvent OnChange;

  // A node at the end of the top level, or as the last child of Parent.
  TTreeNode* Add(std::string_view Text);
  TTreeNode* AddChild(TTreeNode* Parent, std::string_view Text);
  void Clear();
  void FullExpand();
  // Every node in the order of their absolute indexes.
  std::vector<TTreeNode*> Nodes() const;
  int Count() const { return static_cast<int>(Nodes().size()); }
  TTreeNode* Node(int AbsoluteIndex) const;
  int AbsoluteIndex(const TTreeNode* Node) const;
  TTreeNode* Selected() const { return FSelected; }
  // Runs OnChange when the selection changes.
  void Select(TTreeNode* Node);
  // The user clicks the node: it is selected (OnChange), then OnClick.
  bool ClickNode(TTreeNode* Node);

 private:
  std::vector<std::unique_ptr<TTreeNode>> FRoots;
  TTreeNode* FSelected = nullptr;
};

class TPageControl;

class TTabSheet : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TTabSheet"; }
  std::string Caption;
  bool TabVisible = true;
};

// Pages of which one is shown. With flat-button tabs that are not visible
// the user reaches a page only through the form's own controls.
class TPageControl : public TWinControl {
 public:
  enum class TTabStyle : std::uint8_t { tsTabs, tsButtons, tsFlatButtons };
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TPageControl"; }
  TTabStyle Style = TTabStyle::tsTabs;

  void AddPage(TTabSheet& Page) {
    InsertControl(Page);
    FPages.push_back(&Page);
  }
  int PageCount() const { return static_cast<int>(FPages.size()); }
  TTabSheet* Page(int Index) const { return FPages.at(static_cast<std::size_t>(Index)); }
  int ActivePageIndex() const { return FActivePageIndex; }
  TTabSheet* ActivePage() const { return FActivePageIndex >= 0 ? Page(FActivePageIndex) : nullptr; }
  // Shows the page; an index outside the pages shows none.
  void SetActivePageIndex(int Index) {
    FActivePageIndex = Index >= 0 && Index < PageCount() ? Index : -1;
  }

 private:
  std::vector<TTabSheet*> FPages;
  int FActivePageIndex = -1;
};

enum class TFormBorderStyle : std::uint8_t { bsSizeable, bsDialog, bsSingle };
enum class TPosition : std::uint8_t { poDesigned, poScreenCenter, poOwnerFormCenter };

// A form. Its modal result ends a modal run: a non-zero result closes the
// form unless OnCloseQuery answers that it cannot close (the result is then
// mrNone again).
class TForm : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TForm"; }
  std::string Caption;
  int ClientWidth = 0, ClientHeight = 0;
  TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
  bool SystemMenuOnly = false;  // of the border icons, only the system menu
  TPosition Position = TPosition::poDesigned;
  bool KeyPreview = false;
  TModalResult ModalResult = mrNone;
  TNotifyEvent OnShow;
  std::function<void(void* Sender, bool& CanClose)> OnCloseQuery;
  // Shift holds the modifier bits of TShortCut.
  std::function<void(void* Sender, std::uint16_t& Key, TShortCut Shift)> OnKeyDown;

  // The control that has the focus; nullptr when none has.
  TWinControl* ActiveControl() const { return FActiveControl; }
  // Moves the focus: OnExit of the control that loses it, then OnEnter of
  // the one that gets it.
  void FocusControl(TWinControl* Control);
  // Asks OnCloseQuery whether the form may close.
  bool CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
  }
  // A key pressed on the form: OnKeyDown first when KeyPreview is set;
  // then, unless the handler took the key, Enter presses the default button
  // and Esc the cancel button.
  void KeyDown(std::uint16_t Key, TShortCut Shift = 0);
  void DoShow() {
    if (OnShow) OnShow(this);
  }

 private:
  TWinControl* FActiveControl = nullptr;
};

class TFontDialog {
 public:
  TFont Font;
};

class TColorDialog {
 public:
  TColor Color = clBlack;
  bool FullOpen = false;  // opened with the custom colours shown
};

class TOpenDialog {
 public:
  enum class TKind : std::uint8_t { Open, Save };
  explicit TOpenDialog(TKind AKind = TKind::Open) : Kind(AKind) {}
  TKind Kind;
  std::string FileName;
  std::string InitialDir;
  std::string Filter;      // "Description|*.ext" pairs
  std::string DefaultExt;  // added to a chosen name without an extension
  bool OverwritePrompt = false;
  bool HideReadOnly = false;
  bool EnableSizing = false;
};

class TSaveDialog : public TOpenDialog {
 public:
  TSaveDialog() : TOpenDialog(TKind::Save) {}
};

}  // namespace lintrove
