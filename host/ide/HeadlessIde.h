#pragma once
// The IDE as the command-line host plays it, without a display: the services
// of plugin/IdeInterfaces.h over a small model (projects and the editor's
// file, the main menu, toolbars and image list, the message view, the splash
// screen and the about box, the message loop with its timers, the help
// viewer), recording what the plug-in does so that tests and the command
// line can see it. Message boxes owned by the main window are recorded and
// answered from a queue of answers (else with the box's first button).
// Modal dialogs are worked by a script (host/ide/DialogScript.h); the
// common dialogs answer from queues that the script fills.
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ide/DialogScript.h"
#include "plugin/IdeInterfaces.h"

namespace lvx {

using namespace lintrove;

class THeadlessProject : public IOTAProject {
 public:
  std::string FileName;
  std::string Personality = "Delphi.Personality";
  std::string Configuration = "Debug";
  std::string Platform = "Win32";

  std::string GetFileName() override { return FileName; }
  std::string GetPersonality() override { return Personality; }
  std::string GetActiveConfiguration() override { return Configuration; }
  std::string GetActivePlatform() override { return Platform; }
};

class THeadlessEditor : public IOTAEditor {
 public:
  std::string FileName;
  std::string GetFileName() override { return FileName; }
};

class THeadlessModule : public IOTAModule {
 public:
  std::unique_ptr<THeadlessEditor> Editor;  // none when null
  IOTAEditor* GetCurrentEditor() override { return Editor.get(); }
};

class THeadlessMessageGroup : public IOTAMessageGroup {
 public:
  explicit THeadlessMessageGroup(std::string Name) : Name(std::move(Name)) {}
  std::string Name;
  bool CanClose = false;
  std::vector<IOTACustomMessageRef> Messages;

  std::string GetGroupName() override { return Name; }
  void SetCanClose(bool Value) override { CanClose = Value; }
};

// A canvas that draws nothing and measures text as a fixed-pitch font of
// its size would; it records what was drawn.
class THeadlessCanvas : public TCanvas {
 public:
  struct TDrawn {
    std::string Text;  // empty for a filled rectangle
    TRect Rect;
    TFont Font;
    TColor BrushColor = clWhite;
  };
  std::vector<TDrawn> Drawn;

  void FillRect(const TRect& Rect) override { Drawn.push_back({"", Rect, Font, Brush.Color}); }
  void TextOut(int X, int Y, std::string_view Text) override;
  int TextWidth(std::string_view Text) override;
  int TextHeight(std::string_view Text) override;
};

struct TRecordedMessageBox {
  std::string Text;
  std::string Caption;
  std::uint32_t Type = 0;
  int Answer = 0;
};

struct TRecordedSplashLine {
  std::string Caption;
  TBitmapRef Bitmap;
};

struct TRecordedAboutEntry {
  std::string Title;
  std::string Description;
  TBitmapRef Bitmap;
  std::string Edition;
};

struct TRecordedDialog {
  std::string Name;
  std::string Caption;
  TModalResult Result = mrNone;
  // The form refused to close on an OK of the script (its close query said
  // no, as when the options could not be saved).
  bool OkRefused = false;
  // The script's steps ran out (or stopped at an error) while the form was
  // open: it was cancelled. Taken before that: the last step in it.
  bool LeftOpen = false;
  std::optional<TDialogStep> LastStep;
};

struct TRecordedHelpRequest {
  std::string HelpFile;
  THelpCommand Command = THelpCommand::DisplayTableOfContents;
  int Data = 0;
};

class THeadlessIde : public IBorlandIDEServices,
                     public IOTAModuleServices,
                     public IOTAModuleServices70,
                     public INTAServices,
                     public IOTAServices,
                     public IOTAAboutBoxServices,
                     public IOTASplashScreenServices,
                     public IOTAMessageServices,
                     public IApplicationServices,
                     public IDialogServices,
                     public korvane::TWindow {
 public:
  THeadlessIde();
  ~THeadlessIde() override;

  // --- the model, as a user would set it up
  // Opens a project and makes it the active one; no editor is shown.
  THeadlessProject& OpenProject(std::string_view FileName, std::string_view Platform = "Win32",
                                std::string_view Configuration = "Debug");
  void CloseProject();
  // Shows a file in the editor of the current module.
  void OpenEditor(std::string_view FileName);
  void CloseEditor();
  THeadlessProject* ActiveProject() { return FProject.get(); }

  // Services the IDE does not offer (by identifier); all are offered at first.
  void Withhold(const TGuid& IID) { FWithheld.push_back(IID); }
  // The next Count menu insertions raise.
  int FailMenuInsertions = 0;
  // Answers given to the next message boxes, in order. A box that asks a
  // question (more than an OK button) while a step of the dialog script is
  // taken needs one: without it the box is answered with Cancel (else No),
  // the script stops and ScriptErrors names the step.
  std::deque<int> MessageBoxAnswers;
  bool ScreenExists = true;
  // Called on each ProcessMessages before the timers, and on each custom
  // message added (after it was added).
  std::function<void()> OnProcessMessages;
  std::function<void(THeadlessMessageGroup&, IOTACustomMessage&)> OnMessageAdded;

  // The user of the modal dialogs: the steps taken in the dialogs shown, in
  // order. A dialog still open when they run out (or when a step failed) is
  // listed in DialogListing and cancelled; so is every dialog shown without
  // steps.
  std::deque<TDialogStep> DialogScript;
  // Answers of the next common dialogs; nothing for a cancelled one. A
  // dialog without an answer waiting is cancelled.
  std::deque<std::optional<TFont>> FontAnswers;
  std::deque<std::optional<TColor>> ColorAnswers;
  std::deque<std::optional<std::string>> FileAnswers;
  std::deque<std::optional<std::string>> FolderAnswers;

  // --- what the plug-in did
  std::vector<TRecordedDialog> Dialogs;       // every modal form, when it closed
  std::vector<std::string> DialogListing;     // the lines of the dialogs listed
  std::vector<std::string> ScriptErrors;      // steps that could not be taken
  // Errors that reached the IDE's error display from a timer's handler.
  int TimerErrors = 0;
  std::vector<std::string> PickerRequests;    // "font NAME SIZE", "color 0x..", "open DIR", ...
  std::vector<std::string> ShellRequests;     // addresses the shell was asked to open
  std::vector<TRecordedMessageBox> MessageBoxes;
  std::vector<TRecordedSplashLine> SplashLines;
  std::vector<TRecordedAboutEntry> AboutEntries;
  std::vector<TRecordedHelpRequest> HelpRequests;
  int ProcessMessagesCalls = 0;
  THeadlessMessageGroup* ShownGroup = nullptr;
  THeadlessMessageGroup* FindGroup(std::string_view Name);
  const std::vector<std::unique_ptr<TToolBar>>& Toolbars() const { return FToolbars; }
  TToolBar* FindToolbar(std::string_view Name);
  int TimerCount() const { return static_cast<int>(FTimers.size()); }
  // Some timer of the plug-in's is running.
  bool AnyTimerEnabled() const;
  TCursor ScreenCursor = TCursor::crDefault;
  // The main menu as indented lines "Name: Caption" (two blanks a level).
  std::vector<std::string> MenuLines() const;

  // Runs the message loop (ProcessMessages and short sleeps) until Done
  // answers true or the time is up; answers Done's last answer.
  bool RunMessageLoop(const std::function<bool()>& Done, std::chrono::milliseconds Limit);

  // The IDE's display of an error that a command or a handler raised: an
  // "Error" box with its message.
  void ShowException(const std::exception& E);

  // --- IBorlandIDEServices
  void* Supports(const TGuid& IID) override;
  // --- IOTAModuleServices, IOTAModuleServices70
  IOTAModule* CurrentModule() override { return FModule.get(); }
  IOTAProject* GetActiveProject() override { return FProject.get(); }
  // --- INTAServices
  TMenuItem* MainMenu() override { return FMainMenu.get(); }
  void AddActionMenu(std::string_view TargetName, TActionRef Action, TMenuItemRef MenuItem,
                     bool InsertAfter, bool InsertAsChild) override;
  TToolBar* NewToolbar(std::string_view Name, std::string_view Caption,
                       std::string_view ReferenceToolbar, bool InsertBefore) override;
  TToolButton* AddToolButton(std::string_view ToolbarName, std::string_view ButtonName,
                             TActionRef Action, bool IsDivider,
                             std::string_view ReferenceButton) override;
  int AddImages(const TImageList* Images) override;
  const TImageList& ImageList() override { return FImageList; }
  // --- IOTAServices
  HWND GetParentHandle() override { return this; }
  // --- IOTAAboutBoxServices, IOTASplashScreenServices
  int AddPluginInfo(std::string_view Title, std::string_view Description, TBitmapRef Image,
                    bool IsUnRegistered, std::string_view LicenseStatus,
                    std::string_view SKUName) override;
  void AddPluginBitmap(std::string_view Caption, TBitmapRef Bitmap, bool IsUnRegistered,
                       std::string_view LicenseStatus, std::string_view SKUName) override;
  // --- IOTAMessageServices
  IOTAMessageGroup* AddMessageGroup(std::string_view GroupName) override;
  void ClearMessageGroup(IOTAMessageGroup* Group) override;
  void ShowMessageView(IOTAMessageGroup* Group) override;
  void AddCustomMessage(IOTACustomMessageRef Message, IOTAMessageGroup* Group) override;
  // --- IApplicationServices
  void ProcessMessages() override;
  void AddTimer(TTimer* Timer) override;
  void RemoveTimer(TTimer* Timer) override;
  bool HasScreen() override { return ScreenExists; }
  TCursor GetScreenCursor() override { return ScreenCursor; }
  void SetScreenCursor(TCursor Cursor) override { ScreenCursor = Cursor; }
  void HtmlHelp(HWND Owner, std::string_view HelpFile, THelpCommand Command, int Data) override;
  // --- IDialogServices
  TModalResult ShowModal(TForm& Form) override;
  bool ExecuteFontDialog(TFontDialog& Dialog) override;
  bool ExecuteColorDialog(TColorDialog& Dialog) override;
  bool ExecuteFileDialog(TOpenDialog& Dialog) override;
  bool BrowseForFolder(std::string_view Caption, std::string& Folder) override;
  void ShellOpen(std::string_view Address) override;
  // --- the main window
  int ShowMessageBox(const korvane::TMessageBoxRequest& Request) override;

 private:
  bool Offers(const TGuid& IID) const;
  // Takes one step in Form; raises EDialogScriptError when it cannot.
  void RunDialogStep(TForm& Form, const TDialogStep& Step);
  int FModalDepth = 0;
  bool FScriptAborted = false;
  // The step being taken, while one is.
  const TDialogStep* FCurrentStep = nullptr;

  std::unique_ptr<THeadlessProject> FProject;
  std::unique_ptr<THeadlessModule> FModule;
  std::vector<TGuid> FWithheld;
  TMenuItemRef FMainMenu;
  std::vector<std::unique_ptr<TToolBar>> FToolbars;
  TImageList FImageList;
  std::vector<std::unique_ptr<THeadlessMessageGroup>> FGroups;
  std::map<TTimer*, std::chrono::steady_clock::time_point> FTimers;
};

// The first item named Name (any case) below Root, depth first; nullptr
// when none.
TMenuItem* FindMenuItem(TMenuItem* Root, std::string_view Name);

}  // namespace lvx
