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

namespace lvx::host {

class THeadlessProject : public lintrove::IOTAProject {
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

class THeadlessEditor : public lintrove::IOTAEditor {
 public:
  std::string FileName;
  std::string GetFileName() override { return FileName; }
};

class THeadlessModule : public lintrove::IOTAModule {
 public:
  std::unique_ptr<THeadlessEditor> Editor;  // none when null
  lintrove::IOTAEditor* GetCurrentEditor() override { return Editor.get(); }
};

class THeadlessMessageGroup : public lintrove::IOTAMessageGroup {
 public:
  explicit THeadlessMessageGroup(std::string Name) : Name(std::move(Name)) {}
  std::string Name;
  bool CanClose = false;
  std::vector<lintrove::IOTACustomMessageRef> Messages;

  std::string GetGroupName() override { return Name; }
  void SetCanClose(bool Value) override { CanClose = Value; }
};

// A canvas that draws nothing and measures text as a fixed-pitch font of
// its size would; it records what was drawn.
class THeadlessCanvas : public lintrove::TCanvas {
 public:
  struct TDrawn {
    std::string Text;  // empty for a filled rectangle
    lintrove::TRect Rect;
    lintrove::TFont Font;
    lintrove::TColor BrushColor = lintrove::clWhite;
  };
  std::vector<TDrawn> Drawn;

  void FillRect(const lintrove::TRect& Rect) override {
    Drawn.push_back({"", Rect, Font, Brush.Color});
  }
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
  lintrove::TBitmapRef Bitmap;
};

struct TRecordedAboutEntry {
  std::string Title;
  std::string Description;
  lintrove::TBitmapRef Bitmap;
  std::string Edition;
};

struct TRecordedDialog {
  std::string Name;
  std::string Caption;
  lintrove::TModalResult Result = lintrove::mrNone;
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
  lintrove::THelpCommand Command = lintrove::THelpCommand::DisplayTableOfContents;
  int Data = 0;
};

class THeadlessIde : public lintrove::IBorlandIDEServices,
                     public lintrove::IOTAModuleServices,
                     public lintrove::IOTAModuleServices70,
                     public lintrove::INTAServices,
                     public lintrove::IOTAServices,
                     public lintrove::IOTAAboutBoxServices,
                     public lintrove::IOTASplashScreenServices,
                     public lintrove::IOTAMessageServices,
                     public lintrove::IApplicationServices,
                     public lintrove::IDialogServices,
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
  void Withhold(const korvane::TGuid& IID) { FWithheld.push_back(IID); }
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
  std::function<void(THeadlessMessageGroup&, lintrove::IOTACustomMessage&)> OnMessageAdded;

  // The user of the modal dialogs: the steps taken in the dialogs shown, in
  // order. A dialog still open when they run out (or when a step failed) is
  // listed in DialogListing and cancelled; so is every dialog shown without
  // steps.
  std::deque<TDialogStep> DialogScript;
  // Answers of the next common dialogs; nothing for a cancelled one. A
  // dialog without an answer waiting is cancelled.
  std::deque<std::optional<lintrove::TFont>> FontAnswers;
  std::deque<std::optional<lintrove::TColor>> ColorAnswers;
  std::deque<std::optional<std::string>> FileAnswers;
  std::deque<std::optional<std::string>> FolderAnswers;
  // The script's answer steps (answer, font, color, file, folder) whose
  // answers still wait in their queues, in the order they were queued:
  // nothing asked for them.
  std::vector<TDialogStep> UntakenAnswers() const;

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
  const std::vector<std::unique_ptr<lintrove::TToolBar>>& Toolbars() const { return FToolbars; }
  lintrove::TToolBar* FindToolbar(std::string_view Name);
  int TimerCount() const { return static_cast<int>(FTimers.size()); }
  // Some timer of the plug-in's is running.
  bool AnyTimerEnabled() const;
  lintrove::TCursor ScreenCursor = lintrove::TCursor::crDefault;
  // The main menu as indented lines "Name: Caption" (two blanks a level).
  std::vector<std::string> MenuLines() const;

  // Runs the message loop (ProcessMessages and short sleeps) until Done
  // answers true or the time is up; answers Done's last answer.
  bool RunMessageLoop(const std::function<bool()>& Done, std::chrono::milliseconds Limit);

  // The IDE's display of an error that a command or a handler raised: an
  // "Error" box with its message.
  void ShowException(const std::exception& E);

  // --- IBorlandIDEServices
  void* Supports(const korvane::TGuid& IID) override;
  // --- IOTAModuleServices, IOTAModuleServices70
  lintrove::IOTAModule* CurrentModule() override { return FModule.get(); }
  lintrove::IOTAProject* GetActiveProject() override { return FProject.get(); }
  // --- INTAServices
  lintrove::TMenuItem* MainMenu() override { return FMainMenu.get(); }
  void AddActionMenu(std::string_view TargetName, lintrove::TActionRef Action,
                     lintrove::TMenuItemRef MenuItem, bool InsertAfter,
                     bool InsertAsChild) override;
  lintrove::TToolBar* NewToolbar(std::string_view Name, std::string_view Caption,
                       std::string_view ReferenceToolbar, bool InsertBefore) override;
  lintrove::TToolButton* AddToolButton(std::string_view ToolbarName, std::string_view ButtonName,
                             lintrove::TActionRef Action, bool IsDivider,
                             std::string_view ReferenceButton) override;
  int AddImages(const lintrove::TImageList* Images) override;
  const lintrove::TImageList& ImageList() override { return FImageList; }
  // --- IOTAServices
  korvane::HWND GetParentHandle() override { return this; }
  // --- IOTAAboutBoxServices, IOTASplashScreenServices
  int AddPluginInfo(std::string_view Title, std::string_view Description,
                    lintrove::TBitmapRef Image, bool IsUnRegistered, std::string_view LicenseStatus,
                    std::string_view SKUName) override;
  void AddPluginBitmap(std::string_view Caption, lintrove::TBitmapRef Bitmap, bool IsUnRegistered,
                       std::string_view LicenseStatus, std::string_view SKUName) override;
  // --- IOTAMessageServices
  lintrove::IOTAMessageGroup* AddMessageGroup(std::string_view GroupName) override;
  void ClearMessageGroup(lintrove::IOTAMessageGroup* Group) override;
  void ShowMessageView(lintrove::IOTAMessageGroup* Group) override;
  void AddCustomMessage(lintrove::IOTACustomMessageRef Message,
                        lintrove::IOTAMessageGroup* Group) override;
  // --- IApplicationServices
  void ProcessMessages() override;
  void AddTimer(lintrove::TTimer* Timer) override;
  void RemoveTimer(lintrove::TTimer* Timer) override;
  bool HasScreen() override { return ScreenExists; }
  lintrove::TCursor GetScreenCursor() override { return ScreenCursor; }
  void SetScreenCursor(lintrove::TCursor Cursor) override { ScreenCursor = Cursor; }
  void HtmlHelp(korvane::HWND Owner, std::string_view HelpFile, lintrove::THelpCommand Command,
                int Data) override;
  // --- IDialogServices
  lintrove::TModalResult ShowModal(lintrove::TForm& Form) override;
  bool ExecuteFontDialog(lintrove::TFontDialog& Dialog) override;
  bool ExecuteColorDialog(lintrove::TColorDialog& Dialog) override;
  bool ExecuteFileDialog(lintrove::TOpenDialog& Dialog) override;
  bool BrowseForFolder(std::string_view Caption, std::string& Folder) override;
  void ShellOpen(std::string_view Address) override;
  // --- the main window
  int ShowMessageBox(const korvane::TMessageBoxRequest& Request) override;

 private:
  bool Offers(const korvane::TGuid& IID) const;
  // Takes one step in Form; raises EDialogScriptError when it cannot.
  void RunDialogStep(lintrove::TForm& Form, const TDialogStep& Step);
  int FModalDepth = 0;
  bool FScriptAborted = false;
  // The step being taken, while one is.
  const TDialogStep* FCurrentStep = nullptr;
  // The answer steps the script took, in order. The answers they queued
  // are the last entries of their queues (answers set up in code come
  // before a script runs), so a queue's length tells which are untaken.
  std::vector<TDialogStep> FQueuedAnswers;

  std::unique_ptr<THeadlessProject> FProject;
  std::unique_ptr<THeadlessModule> FModule;
  std::vector<korvane::TGuid> FWithheld;
  lintrove::TMenuItemRef FMainMenu;
  std::vector<std::unique_ptr<lintrove::TToolBar>> FToolbars;
  lintrove::TImageList FImageList;
  std::vector<std::unique_ptr<THeadlessMessageGroup>> FGroups;
  std::map<lintrove::TTimer*, std::chrono::steady_clock::time_point> FTimers;
};

// The first item named Name (any case) below Root, depth first; nullptr
// when none.
lintrove::TMenuItem* FindMenuItem(lintrove::TMenuItem* Root, std::string_view Name);

}  // namespace lvx::host
