#pragma once
// What the plug-in asks of the IDE that loads it. The IDE hands over one
// services object; the plug-in asks it for each service by the service's
// interface identifier at the moment it needs it. Beside the services, the
// IDE and the plug-in pass a few objects of the class library between them:
// actions, menu items, toolbars, bitmaps and image lists, a canvas, timers.
//
// The IDE is outside this system. The command-line host plays it without a
// display (host/ide), recording what the plug-in does.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EnumSet.h"
#include "engine/core/Guid.h"
#include "engine/core/Utf16.h"
#include "engine/core/platform/MessageBox.h"

namespace lintrove {

using korvane::HWND;
using korvane::TGuid;

// ---------------------------------------------------------------------------
// Class-library objects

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

// ---------------------------------------------------------------------------
// The services of the IDE

// The services object the IDE hands to the plug-in. Supports answers the
// service of that identifier, or nullptr when the IDE does not offer it.
class IBorlandIDEServices {
 public:
  virtual ~IBorlandIDEServices() = default;
  virtual void* Supports(const TGuid& IID) = 0;
};

// Interface identifiers of the IDE's services, in the IDE's own text form.
constexpr TGuid MakeGuid(std::uint32_t D1, std::uint16_t D2, std::uint16_t D3,
                         std::uint64_t D4) {
  TGuid g;
  g.D1 = D1;
  g.D2 = D2;
  g.D3 = D3;
  for (int i = 0; i < 8; ++i) g.D4[i] = static_cast<std::uint8_t>(D4 >> (56 - 8 * i));
  return g;
}

class IOTAEditor {
 public:
  virtual ~IOTAEditor() = default;
  virtual std::string GetFileName() = 0;
};

class IOTAModule {
 public:
  virtual ~IOTAModule() = default;
  // The editor shown for the module; nullptr when none.
  virtual IOTAEditor* GetCurrentEditor() = 0;
};

class IOTAProject {
 public:
  virtual ~IOTAProject() = default;
  virtual std::string GetFileName() = 0;
  virtual std::string GetPersonality() = 0;
  virtual std::string GetActiveConfiguration() = 0;
  virtual std::string GetActivePlatform() = 0;
};

// The module services' first interface: the current module.
class IOTAModuleServices {
 public:
  static constexpr TGuid IID = MakeGuid(0xF17A7BCD, 0xE07D, 0x11D1, 0xAB0B00C04FB16FB3ull);
  virtual ~IOTAModuleServices() = default;
  virtual IOTAModule* CurrentModule() = 0;
};

// The module services' newer interface: the active project.
class IOTAModuleServices70 {
 public:
  static constexpr TGuid IID = MakeGuid(0x55A5E848, 0x27FB, 0x4880, 0x8E7C7F05A9802482ull);
  virtual ~IOTAModuleServices70() = default;
  virtual IOTAProject* GetActiveProject() = 0;
};

// The main menu, toolbars and image list of the IDE's own window.
class INTAServices {
 public:
  static constexpr TGuid IID = MakeGuid(0x8209041F, 0xF37F, 0x4570, 0x88B86C310FFFF81Aull);
  virtual ~INTAServices() = default;
  // The main menu's root; its children are the menu bar's items.
  virtual TMenuItem* MainMenu() = 0;
  // Inserts MenuItem, bound to Action, beside or (InsertAsChild) below the
  // item named TargetName; raises when it cannot.
  virtual void AddActionMenu(std::string_view TargetName, TActionRef Action,
                             TMenuItemRef MenuItem, bool InsertAfter, bool InsertAsChild) = 0;
  // A new toolbar placed after (or before) the toolbar named ReferenceToolbar.
  virtual TToolBar* NewToolbar(std::string_view Name, std::string_view Caption,
                               std::string_view ReferenceToolbar, bool InsertBefore) = 0;
  // A button at the end of the named toolbar, or beside ReferenceButton.
  virtual TToolButton* AddToolButton(std::string_view ToolbarName, std::string_view ButtonName,
                                     TActionRef Action, bool IsDivider,
                                     std::string_view ReferenceButton) = 0;
  // Adds the images of the list to the IDE's image list (nullptr asks the
  // IDE to get ready for them); answers the index of the first one added.
  virtual int AddImages(const TImageList* Images) = 0;
  virtual const TImageList& ImageList() = 0;
};

// General services: the main window.
class IOTAServices {
 public:
  static constexpr TGuid IID = MakeGuid(0x7FD1CE91, 0xE053, 0x11D1, 0xAB0B00C04FB16FB3ull);
  virtual ~IOTAServices() = default;
  virtual HWND GetParentHandle() = 0;
};

class IOTAAboutBoxServices {
 public:
  static constexpr TGuid IID = MakeGuid(0x62A2F7FD, 0x16F1, 0x45B9, 0x9417A2D293D07A22ull);
  virtual ~IOTAAboutBoxServices() = default;
  virtual int AddPluginInfo(std::string_view Title, std::string_view Description,
                            TBitmapRef Image, bool IsUnRegistered, std::string_view LicenseStatus,
                            std::string_view SKUName) = 0;
};

// The splash screen. The IDE offers it under an identifier of its own
// making, as its SplashScreenServices object.
class IOTASplashScreenServices {
 public:
  static constexpr TGuid IID = MakeGuid(0x6A8B5C0E, 0x2F31, 0x4C7D, 0x9E21B4D5A7C3F806ull);
  virtual ~IOTASplashScreenServices() = default;
  virtual void AddPluginBitmap(std::string_view Caption, TBitmapRef Bitmap, bool IsUnRegistered,
                               std::string_view LicenseStatus, std::string_view SKUName) = 0;
};

// One line of the message view, made by the plug-in and kept by the IDE.
class INTACustomDrawMessage {
 public:
  virtual ~INTACustomDrawMessage() = default;
  virtual void Draw(TCanvas& Canvas, const TRect& Rect, bool Wrap) = 0;
  virtual TRect CalcRect(TCanvas& Canvas, int MaxWidth, bool Wrap) = 0;
};

class IOTACustomMessage {
 public:
  virtual ~IOTACustomMessage() = default;
  virtual int GetColumnNumber() = 0;
  virtual std::string GetFileName() = 0;
  virtual int GetLineNumber() = 0;
  virtual std::string GetLineText() = 0;
  virtual void ShowHelp() = 0;
  // The drawing interface of the same object; nullptr when it draws nothing
  // of its own.
  virtual INTACustomDrawMessage* CustomDraw() { return nullptr; }
};
using IOTACustomMessageRef = std::shared_ptr<IOTACustomMessage>;

class IOTAMessageGroup {
 public:
  virtual ~IOTAMessageGroup() = default;
  virtual std::string GetGroupName() = 0;
  virtual void SetCanClose(bool Value) = 0;
};

class IOTAMessageServices {
 public:
  static constexpr TGuid IID = MakeGuid(0x29E893DB, 0xDD9A, 0x4CEA, 0xB2EE57532E01A9B9ull);
  virtual ~IOTAMessageServices() = default;
  // The group of that name, added when missing.
  virtual IOTAMessageGroup* AddMessageGroup(std::string_view GroupName) = 0;
  virtual void ClearMessageGroup(IOTAMessageGroup* Group) = 0;
  virtual void ShowMessageView(IOTAMessageGroup* Group) = 0;
  virtual void AddCustomMessage(IOTACustomMessageRef Message, IOTAMessageGroup* Group) = 0;
};

enum class THelpCommand : std::uint8_t { DisplayTableOfContents, HelpContext };

// The class library's application and screen objects, the message loop and
// the help viewer, as the IDE's process runs them. The IDE offers them under
// an identifier of its own making.
class IApplicationServices {
 public:
  static constexpr TGuid IID = MakeGuid(0x3C94E1A7, 0x5B62, 0x4F08, 0xA1D3C7E59B2046F1ull);
  virtual ~IApplicationServices() = default;
  // Handles the messages waiting in the queue (user input, due timers).
  virtual void ProcessMessages() = 0;
  virtual void AddTimer(TTimer* Timer) = 0;
  virtual void RemoveTimer(TTimer* Timer) = 0;
  // Whether the screen object exists, and its cursor.
  virtual bool HasScreen() = 0;
  virtual TCursor GetScreenCursor() = 0;
  virtual void SetScreenCursor(TCursor Cursor) = 0;
  // Asks the help viewer to show the help file's table of contents or the
  // topic of a help context.
  virtual void HtmlHelp(HWND Owner, std::string_view HelpFile, THelpCommand Command,
                        int Data) = 0;
};

// The service T of the services object, nullptr when the IDE does not offer
// it (or there is no services object).
template <typename T>
T* QueryService(IBorlandIDEServices* Services) {
  return Services ? static_cast<T*>(Services->Supports(T::IID)) : nullptr;
}

inline TTimer::TTimer(IApplicationServices* Application) : FApplication(Application) {
  if (FApplication) FApplication->AddTimer(this);
}
inline TTimer::~TTimer() {
  if (FApplication) FApplication->RemoveTimer(this);
}

// ---------------------------------------------------------------------------
// The plug-in's side

enum class TWizardState : std::uint8_t { wsEnabled = 0, wsChecked = 1 };
using TWizardStates = korvane::TEnumSet<TWizardState, 7>;

// A wizard the plug-in registers with the IDE.
class IOTAWizard {
 public:
  virtual ~IOTAWizard() = default;
  virtual std::string GetIDString() = 0;
  virtual std::string GetName() = 0;
  virtual TWizardStates GetState() = 0;
  virtual void Execute() = 0;
  // Notifications of the IDE.
  virtual void AfterSave() {}
  virtual void BeforeSave() {}
  virtual void Destroyed() {}
  virtual void Modified() {}
};

// The IDE's registration procedure and the slot for the plug-in's own
// terminate procedure, as the entry receives them.
using TWizardRegisterProc = bool (*)(std::shared_ptr<IOTAWizard> Wizard);
using TWizardTerminateProc = void (*)();
// The entry: INITWIZARD0001(Services, RegisterProc, Terminate).
using TInitWizardProc = bool (*)(IBorlandIDEServices* Services, TWizardRegisterProc RegisterProc,
                                 TWizardTerminateProc* Terminate);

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

// The IDE's modal loop and common dialogs. Each Execute answers true when
// the user confirmed, with the choice in the dialog; false when cancelled.
// An exception out of a control's handler while a form runs goes to the
// IDE's error display; the form stays open.
class IDialogServices {
 public:
  static constexpr TGuid IID = MakeGuid(0x9B4E27C1, 0x6D05, 0x4A3F, 0x8C51E0A7D2B34F69ull);
  virtual ~IDialogServices() = default;
  // Shows the form (OnShow), lets the user work it until it closes and
  // answers its modal result.
  virtual TModalResult ShowModal(TForm& Form) = 0;
  virtual bool ExecuteFontDialog(TFontDialog& Dialog) = 0;
  virtual bool ExecuteColorDialog(TColorDialog& Dialog) = 0;
  virtual bool ExecuteFileDialog(TOpenDialog& Dialog) = 0;
  // The folder picker, starting at Folder; the chosen folder in Folder.
  virtual bool BrowseForFolder(std::string_view Caption, std::string& Folder) = 0;
  // Asks the shell to "Open" a document or address in a normal window.
  virtual void ShellOpen(std::string_view Address) = 0;
};

inline TForm* TControl::OwnerForm() const {
  const TControl* c = this;
  while (c->FParent) c = c->FParent;
  return const_cast<TForm*>(dynamic_cast<const TForm*>(c));
}

inline bool TControl::CanUse() const {
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->Visible || !c->Enabled) return false;
  return true;
}

inline const TFont& TControl::ShownFont() const {
  return ParentFont && FParent ? FParent->ShownFont() : Font;
}

inline TControl* TWinControl::FindChildControl(std::string_view AName) {
  if (korvane::SameTextAscii(Name, AName)) return this;
  for (TControl* c : FControls) {
    if (korvane::SameTextAscii(c->Name, AName)) return c;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (TControl* found = w->FindChildControl(AName)) return found;
  }
  return nullptr;
}

inline void TWinControl::InsertControl(TControl& Child) {
  Child.FParent = this;
  FControls.push_back(&Child);
  if (auto* w = dynamic_cast<TWinControl*>(&Child)) FTabList.push_back(w);
}

inline int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->FTabList;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == this) return static_cast<int>(i);
  return -1;
}

inline void TWinControl::SetTabOrder(int Value) {
  const int at = TabOrder();
  if (at < 0) return;
  auto& list = Parent()->FTabList;
  list.erase(list.begin() + at);
  if (Value < 0 || Value > static_cast<int>(list.size())) Value = static_cast<int>(list.size());
  list.insert(list.begin() + Value, this);
}

inline bool TButton::Click() {
  if (!CanUse()) return false;
  if (ModalResult != mrNone)
    if (TForm* form = OwnerForm()) form->ModalResult = ModalResult;
  if (OnClick) OnClick(this);
  return true;
}

inline bool TEdit::Type(std::string_view Value) {
  if (!CanUse() || ReadOnly) return false;
  if (MaxLength > 0) {
    // Cut after MaxLength UTF-16 code units, at a character's end.
    std::size_t i = 0;
    int units = 0;
    while (i < Value.size()) {
      const auto lead = static_cast<unsigned char>(Value[i]);
      const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      const int need = len == 4 ? 2 : 1;
      if (units + need > MaxLength) break;
      units += need;
      i += len;
    }
    Value = Value.substr(0, i);
  }
  SetText(Value);
  return true;
}

inline void TCheckListBox::SetSelected(int Index, bool Value) {
  if (Index < 0 || Index >= Count()) return;
  if (Value && !MultiSelect)
    for (TItem& item : FItems) item.Selected = false;
  At(Index).Selected = Value;
  if (Value) FItemIndex = Index;
  else if (FItemIndex == Index && !MultiSelect) FItemIndex = -1;
}

inline void TCheckListBox::SetItemIndex(int Value) {
  if (Value < 0 || Value >= Count()) {
    if (!MultiSelect)
      for (TItem& item : FItems) item.Selected = false;
    FItemIndex = -1;
    return;
  }
  SetSelected(Value, true);
}

inline int TCheckListBox::Add(std::string_view Text) {
  FItems.push_back({std::string(Text), false, false});
  return Count() - 1;
}

inline void TCheckListBox::Clear() {
  FItems.clear();
  FItemIndex = -1;
}

inline void TCheckListBox::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  FItems.erase(FItems.begin() + Index);
  if (FItemIndex == Index) FItemIndex = -1;
  else if (FItemIndex > Index) --FItemIndex;
}

inline void TCheckListBox::Exchange(int Index1, int Index2) {
  TItem& a = At(Index1);
  TItem& b = At(Index2);
  std::swap(a.Text, b.Text);
  std::swap(a.Checked, b.Checked);
}

inline int TCheckListBox::IndexOf(std::string_view Text) const {
  for (int i = 0; i < Count(); ++i)
    if (korvane::SameTextAscii(ItemText(i), Text)) return i;
  return -1;
}

inline bool TCheckListBox::ClickItem(int Index) {
  if (!CanUse() || Index < 0 || Index >= Count()) return false;
  SetItemIndex(Index);
  if (OnClick) OnClick(this);
  return true;
}

inline bool TCheckListBox::ToggleCheck(int Index) {
  if (!ClickItem(Index)) return false;
  At(Index).Checked = !At(Index).Checked;
  if (OnClickCheck) OnClickCheck(this);
  return true;
}

inline bool TCheckListBox::DoubleClickItem(int Index) {
  if (!ClickItem(Index)) return false;
  if (OnDblClick) OnDblClick(this);
  return true;
}

inline TTreeNode* TTreeView::Add(std::string_view Text) {
  auto node = std::make_unique<TTreeNode>();
  node->Text = Text;
  FRoots.push_back(std::move(node));
  return FRoots.back().get();
}

inline TTreeNode* TTreeView::AddChild(TTreeNode* Parent, std::string_view Text) {
  if (Parent == nullptr) return Add(Text);
  auto node = std::make_unique<TTreeNode>();
  node->Text = Text;
  node->FParent = Parent;
  Parent->FChildren.push_back(std::move(node));
  return Parent->FChildren.back().get();
}

inline void TTreeView::Clear() {
  FSelected = nullptr;
  FRoots.clear();
}

inline std::vector<TTreeNode*> TTreeView::Nodes() const {
  std::vector<TTreeNode*> nodes;
  std::function<void(const std::vector<std::unique_ptr<TTreeNode>>&)> walk =
      [&](const std::vector<std::unique_ptr<TTreeNode>>& List) {
        for (const auto& n : List) {
          nodes.push_back(n.get());
          walk(n->FChildren);
        }
      };
  walk(FRoots);
  return nodes;
}

inline void TTreeView::FullExpand() {
  for (TTreeNode* n : Nodes()) n->Expanded = true;
}

inline TTreeNode* TTreeView::Node(int AbsoluteIndex) const {
  const std::vector<TTreeNode*> nodes = Nodes();
  return AbsoluteIndex >= 0 && AbsoluteIndex < static_cast<int>(nodes.size())
             ? nodes[static_cast<std::size_t>(AbsoluteIndex)]
             : nullptr;
}

inline int TTreeView::AbsoluteIndex(const TTreeNode* Node) const {
  const std::vector<TTreeNode*> nodes = Nodes();
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i] == Node) return static_cast<int>(i);
  return -1;
}

inline void TTreeView::Select(TTreeNode* Node) {
  if (Node == FSelected) return;
  FSelected = Node;
  if (OnChange) OnChange(this);
}

inline bool TTreeView::ClickNode(TTreeNode* Node) {
  if (!CanUse() || Node == nullptr || AbsoluteIndex(Node) < 0) return false;
  Select(Node);
  if (OnClick) OnClick(this);
  return true;
}

inline void TForm::FocusControl(TWinControl* Control) {
  if (Control == FActiveControl) return;
  TWinControl* leaving = FActiveControl;
  FActiveControl = Control;
  if (leaving && leaving->OnExit) leaving->OnExit(leaving);
  if (Control && Control->OnEnter) Control->OnEnter(Control);
}

inline void TForm::KeyDown(std::uint16_t Key, TShortCut Shift) {
  if (KeyPreview && OnKeyDown) OnKeyDown(this, Key, Shift);
  if (Key != VK_RETURN && Key != VK_ESCAPE) return;
  std::function<TButton*(TWinControl&)> find = [&](TWinControl& W) -> TButton* {
    for (TControl* c : W.Controls()) {
      if (auto* b = dynamic_cast<TButton*>(c))
        if (Key == VK_RETURN ? b->Default : b->Cancel) return b;
      if (auto* w = dynamic_cast<TWinControl*>(c))
        if (TButton* b = find(*w)) return b;
    }
    return nullptr;
  };
  // The button is pressed where the focus is; the focus does not move.
  if (TButton* button = find(*this)) button->Click();
}

}  // namespace lintrove
