#pragma once
// What the plug-in asks of the IDE that loads it. The IDE hands over one
// services object; the plug-in asks it for each service by the service's
// interface identifier at the moment it needs it. The objects of the class
// library that the services take and give (menu items, actions, forms, ...)
// are in plugin/ClassLibrary.h.
//
// The IDE is outside this system. The command-line host plays it without a
// display (host/ide), recording what the plug-in does.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/EnumSet.h"
#include "engine/core/Guid.h"
#include "engine/core/platform/MessageBox.h"
#include "plugin/ClassLibrary.h"

namespace lintrove {

using korvane::HWND;
using korvane::TGuid;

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

}  // namespace lintrove
