/*
 * Puts the plug-in's commands into the IDE and runs one analysis at a time from them. Each row of
 * a table becomes an action, and the menu and toolbar share these actions, so a caption or enabled
 * state set by an update handler belongs to the command and not to one button. The three analysis
 * commands meet in StartAnalysis, which marks the wizard busy, hands the options and the last
 * issue count to the runner and starts it; the runner calls AnalysisReady back, which clears the
 * busy state and keeps the new count. Beside this a version check may run on its own thread; its
 * answer is fetched by an analysis command or by a timer that such a command switches on.
 */
#include "plugin/LvxWizard.h"

#include "engine/core/PathUtils.h"
#include "engine/core/Utf16.h"
#include "plugin/AboutBox.h"
#include "plugin/AppInfo.h"
#include "plugin/BuildInfo.h"
#include "plugin/HelpFile.h"
#include "plugin/IdeServices.h"
#include "plugin/OptionsDialog.h"
#include "plugin/Resources.h"
#include "plugin/ShortCuts.h"
#include "plugin/Trace.h"

namespace lintrove {

namespace {

constexpr const char* kCategory = "Lintrove";

// One row of the command table. The pointers to members let CreateActions fill the right action
// field, bind the right handlers and read the right shortcut text in one loop. A null Execute,
// Update or ShortCut means that the command goes without it; a null Execute also leaves the
// category unset.
struct TActionSpec {
  TActionRef TLvxWizard::*Field;
  const char* Name;
  const char* Caption;
  const char* Hint;
  const char* Bitmap;
  void (TLvxWizard::*Execute)(void*);
  void (TLvxWizard::*Update)(void*);
  std::string TLvxOptions::*ShortCut;
};

// The commands in the order their bitmaps go into the image list; the
// root action has no category, hint or execute handler.
const TActionSpec kActions[] = {
    {&TLvxWizard::FRootAction, "LintroveAction", "Lintrove", "", "LVX16", nullptr,
     &TLvxWizard::RootActionUpdate, nullptr},
    {&TLvxWizard::FAnalyzeProjectAction, "LintroveRunAction", "Analyze project",
     "Analyze project with Lintrove", "LVXANALYZE", &TLvxWizard::AnalyzeProjectExecute,
     &TLvxWizard::AnalyzeProjectUpdate, &TLvxOptions::ShortCutAnalyzeProject},
    {&TLvxWizard::FAnalyzeModuleAction, "LintroveRunModuleAction", "Analyze module",
     "Analyze current module with Lintrove", "LVXANALYZE2", &TLvxWizard::AnalyzeModuleExecute,
     &TLvxWizard::AnalyzeModuleUpdate, &TLvxOptions::ShortCutAnalyzeModule},
    {&TLvxWizard::FQuickAnalysisAction, "LintroveRunModuleQuickAction",
     "Quick analysis of module", "Quick analysis of current module with Lintrove", "LVXANALYZE3",
     &TLvxWizard::QuickAnalysisExecute, &TLvxWizard::QuickAnalysisUpdate,
     &TLvxOptions::ShortCutQuickAnalysis},
    {&TLvxWizard::FStopAction, "LintroveStopAction", "Stop analysis", "Stop analysis", "LVXSTOP",
     &TLvxWizard::StopExecute, &TLvxWizard::StopUpdate, &TLvxOptions::ShortCutStop},
    {&TLvxWizard::FOptionsAction, "LintroveOptionsAction", "Options", "Options for Lintrove",
     "LVXOPTIONS", &TLvxWizard::OptionsExecute, &TLvxWizard::OptionsUpdate, nullptr},
    {&TLvxWizard::FAboutAction, "LintroveAboutAction", "About Lintrove", "About Lintrove",
     "LVXABOUT", &TLvxWizard::AboutExecute, nullptr, nullptr},
    {&TLvxWizard::FHelpAction, "LintroveHelpAction", "Lintrove Help", "Help for Lintrove",
     "LVXHELP", &TLvxWizard::HelpExecute, nullptr, nullptr},
};

std::string FileNameOnly(std::string_view Path) { return korvane::ExtractFileName(Path); }

}  // namespace

std::string LintroveDescription() {
  return "Lintrove is a plugin from Valdrin that provides code analyzing capabilities for your "
         "Delphi source code. Visit the Valdrin web site for more information.";
}

// The order matters: CreateActions and CreateToolbar read the options, so the handler is made
// first, and the menu and toolbar take the action references that CreateActions stores, so they
// come after it.
TLvxWizard::TLvxWizard() {
  FOptionsHandler = std::make_unique<TLvxOptionsHandler>();
  FLastNumIssues = -1;
  CreateActions();
  CreateMenus();
  CreateToolbar();
  SetHelpFile(PluginFolder() + "Lvx.chm");
  // Nothing asks the network unless a version page is set.
  const std::string versionPage = GetVersionPageURL();
  if (FOptionsHandler->Options().InformNewVersions && !versionPage.empty()) {
    // The page address is captured by value, so the check's thread has its own copy and does not
    // depend on this constructor's local variable.
    FVersionCheck = std::make_unique<TVersionCheck>(
        [versionPage](std::stop_token Stop) { return CheckForNewVersion(versionPage, Stop); });
    FVersionTimer =
        std::make_unique<TTimer>(QueryService<IApplicationServices>(BorlandIDEServices));
    // Made switched off: StartAnalysis enables it when an analysis command finds the check still
    // without an answer. From then on VersionTimerTick looks again every 100 ms until the answer
    // is there.
    FVersionTimer->SetEnabled(false);
    FVersionTimer->SetInterval(100);
    FVersionTimer->OnTimer = [this](void*) { VersionTimerTick(); };
  }
  FRunner = std::make_unique<TLvxAnalyzer>();
  FRunner->FCallbackOnReady = [this](TLvxAnalyzer* Sender) { AnalysisReady(Sender); };
}

// The parts are released here, in a chosen order, while the other members still exist. The timer
// goes first because its tick uses the version check, and the runner goes before the options
// handler.
TLvxWizard::~TLvxWizard() {
  // A check still waiting for the server gives up; its answer is dropped.
  FVersionTimer.reset();
  FVersionCheck.reset();
  FRunner.reset();
  FOptionsHandler.reset();
}

// Works in two passes over the table. All bitmaps must be in one image list before it is handed to
// the IDE, because the position the IDE gives that list is needed for the image index of each
// action.
void TLvxWizard::CreateActions() {
  TImageList images;
  std::vector<int> index;
  for (const auto& spec : kActions) {
    TBitmapRef bitmap = LoadBitmapResource(spec.Bitmap);
    index.push_back(images.AddMasked(bitmap, bitmap->TransparentColor()));
  }
  // The actions show the pictures where the IDE put them in its own list.
  const int first = AddImagesToIDE(images);
  const TLvxOptions options = FOptionsHandler->Options();
  for (std::size_t i = 0; i < std::size(kActions); ++i) {
    const TActionSpec& spec = kActions[i];
    auto action = std::make_shared<TAction>();
    action->Name = spec.Name;
    action->Caption = spec.Caption;
    action->Hint = spec.Hint;
    if (spec.Execute) {
      action->Category = kCategory;
      action->OnExecute = [this, f = spec.Execute](void* Sender) { (this->*f)(Sender); };
    }
    if (spec.Update)
      action->OnUpdate = [this, f = spec.Update](void* Sender) { (this->*f)(Sender); };
    if (spec.ShortCut) action->ShortCut = TextToShortCut(options.*spec.ShortCut);
    // The IDE's start position is added to the bitmap's place in our list: with first 40 and index
    // 2 the action shows image 42. When first is negative the plain index is used.
    action->ImageIndex = first >= 0 ? first + index[i] : index[i];
    // Stores the action in the wizard's own field. The local reference is empty after the move, so
    // anything still to be set on the action has to come before this line.
    this->*spec.Field = std::move(action);
  }
}

// A failure here is written to the trace log and not passed on, so the constructor goes on to the
// toolbar and the runner. Items added before the failure are not taken back. Without a root menu
// no item is added, but the actions still exist.
void TLvxWizard::CreateMenus() {
  const std::string log = GetTraceLogPath();
  try {
    if (AddRootMenu(FRootAction, "Lintrove", log) == nullptr) return;
    AddActionMenuItem(FAnalyzeProjectAction, "LintroveRun", "LintroveMenu", log);
    AddActionMenuItem(FAnalyzeModuleAction, "LintroveRunModule", "LintroveMenu", log);
    AddActionMenuItem(FQuickAnalysisAction, "LintroveRunModuleQuick", "LintroveMenu", log);
    AddActionMenuItem(FStopAction, "LintroveStop", "LintroveMenu", log);
    AddMenuSeparator("LintroveLine1", "LintroveMenu", log);
    AddActionMenuItem(FOptionsAction, "LintroveOptions", "LintroveMenu", log);
    AddMenuSeparator("LintroveLine2", "LintroveMenu", log);
    AddActionMenuItem(FHelpAction, "LintroveHelp", "LintroveMenu", log);
    AddActionMenuItem(FAboutAction, "LintroveAbout", "LintroveMenu", log);
  } catch (const std::exception& e) {
    Trace(log, std::string("Exception in CreateMenus: ") + e.what());
  }
}

// The option is read once, while the wizard is constructed, so a change in the dialog shows at the
// next construction. Buttons are added by the toolbar's name and not through the pointer; the
// pointer is needed just to make the bar visible, and is tested for null first.
void TLvxWizard::CreateToolbar() {
  if (!FOptionsHandler->Options().ShowToolbar) return;
  TToolBar* bar = CreateIDEToolbar("Lintrove", "Lintrove", "DebugToolBar");
  const std::pair<const char*, TActionRef> buttons[] = {
      {"BtnLintroveRun", FAnalyzeProjectAction},
      {"BtnLintroveRunModule", FAnalyzeModuleAction},
      {"BtnLintroveRunModuleQuick", FQuickAnalysisAction},
      {"BtnLintroveStop", FStopAction},
      {"BtnLintroveOptions", FOptionsAction},
      {"BtnLintroveHelp", FHelpAction},
      {"BtnLintroveAbout", FAboutAction},
  };
  for (const auto& [name, action] : buttons) AddToolbarButton("Lintrove", name, action, false);
  if (bar) bar->Visible = true;
}

bool TLvxWizard::CanAnalyzeModule() const {
  return HasActiveProject() && IsDelphiProject() && IsDelphiSourceFile(GetActiveEditorFileName());
}

void TLvxWizard::RootActionUpdate(void*) { FRootAction->Enabled = true; }

// The early return does two things: it puts the neutral caption back and it keeps the code below
// from using a project that is not there. With a project the caption reads, for example, "Analyze
// project Demo.dproj (Win32, Debug)".
void TLvxWizard::AnalyzeProjectUpdate(void*) {
  const bool enabled = !FBusy && HasActiveProject() && IsDelphiProject();
  FAnalyzeProjectAction->Enabled = enabled;
  if (!enabled) {
    FAnalyzeProjectAction->Caption = "Analyze project";
    return;
  }
  IOTAProject* project = GetActiveProject();
  FAnalyzeProjectAction->Caption = "Analyze project " + FileNameOnly(project->GetFileName()) +
                                   " (" + project->GetActivePlatform() + ", " +
                                   project->GetActiveConfiguration() + ")";
}

// The editor's file name is asked for just when the command is enabled; otherwise the caption
// falls back to "Analyze module". QuickAnalysisUpdate follows the same pattern with its own
// caption.
void TLvxWizard::AnalyzeModuleUpdate(void*) {
  const bool enabled = !FBusy && CanAnalyzeModule();
  FAnalyzeModuleAction->Enabled = enabled;
  FAnalyzeModuleAction->Caption =
      "Analyze " + (enabled ? FileNameOnly(GetActiveEditorFileName()) : std::string("module"));
}

void TLvxWizard::QuickAnalysisUpdate(void*) {
  const bool enabled = !FBusy && CanAnalyzeModule();
  FQuickAnalysisAction->Enabled = enabled;
  FQuickAnalysisAction->Caption =
      "Quick analysis of " +
      (enabled ? FileNameOnly(GetActiveEditorFileName()) : std::string("module"));
}

void TLvxWizard::StopUpdate(void*) { FStopAction->Enabled = FBusy; }

void TLvxWizard::OptionsUpdate(void*) { FOptionsAction->Enabled = !FBusy; }

void TLvxWizard::AnalyzeProjectExecute(void*) { StartAnalysis(false, false); }

void TLvxWizard::AnalyzeModuleExecute(void*) { StartAnalysis(true, false); }

void TLvxWizard::QuickAnalysisExecute(void*) { StartAnalysis(true, true); }

// Runs on the check's thread, so it is static and works from its arguments alone. The answer is
// whatever ends up in found, which starts out empty; an empty text means that there is nothing to
// announce.
std::string TLvxWizard::CheckForNewVersion(const std::string& URL, std::stop_token Stop) {
  std::string found;
  GetNewerVersion(URL, false, found, {}, Stop);
  return found;
}

// An empty optional means that the check has not finished, and nothing changes. Once there is an
// answer, the check is released whatever the answer was, so a null FVersionCheck tells the callers
// that nothing is pending any more.
void TLvxWizard::TakeNewVersion() {
  if (!FVersionCheck) return;
  std::optional<std::string> found = FVersionCheck->TakeResult();
  if (!found) return;  // still asking
  FVersionCheck.reset();
  if (found->empty()) return;
  if (korvane::SameTextAscii(*found, FOptionsHandler->Options().LastInformedVersion)) return;
  FNewVersion = *found;
}

// Does nothing when no version is waiting, so StartAnalysis can call it on each command.
// FNewVersion is cleared last because the remembered option is copied from it.
void TLvxWizard::AnnounceTakenVersion() {
  if (FNewVersion.empty()) return;
  AnnounceNewVersion(FNewVersion);
  // Remembered once shown, so it is not announced again.
  TLvxOptions options = FOptionsHandler->Options();
  options.LastInformedVersion = FNewVersion;
  FOptionsHandler->SetOptions(options);
  FNewVersion.clear();
}

void TLvxWizard::VersionTimerTick() {
  TakeNewVersion();
  if (FVersionCheck) return;  // still asking
  // Switched off before the announcement, so the timer does not start another round while the
  // announcement is running.
  FVersionTimer->SetEnabled(false);
  AnnounceTakenVersion();
}

// Picks up a waiting version answer first, so a newer version is announced even when the analysis
// is then refused with a warning. After the two checks it prepares the state that the runner and
// AnalysisReady rely on.
void TLvxWizard::StartAnalysis(bool ModuleOnly, bool Quick) {
  TakeNewVersion();
  AnnounceTakenVersion();
  // The timer is created together with the check, so a check that is still there means that the
  // timer is there too.
  if (FVersionCheck) FVersionTimer->SetEnabled(true);
  if (!FOptionsHandler->AnyRunnableItems()) {
    ShowWarning("There are no active report items. Please check your options.");
    return;
  }
  // The project may have been closed since the command was last updated.
  if (!HasActiveProject() || !IsDelphiProject()) {
    ShowWarning("This is not a Delphi project!");
    return;
  }
  const std::string path =
      ModuleOnly ? GetActiveEditorFileName() : GetActiveProject()->GetFileName();
  // An issue count is comparable just for the same path. After a project run with 12 issues,
  // running that project again passes 12 on; switching to a module passes -1, which means unknown.
  if (!korvane::SameTextAscii(path, FLastPath)) FLastNumIssues = -1;
  FLastPath = path;
  FAnalyzeProjectAction->Enabled = false;
  FAnalyzeModuleAction->Enabled = false;
  FQuickAnalysisAction->Enabled = false;
  FOptionsAction->Enabled = false;
  FStopAction->Enabled = true;
  // Must be set before Run. A run in the IDE's process happens wholly inside that call, so
  // AnalysisReady can clear the flag before Run returns; setting it afterwards would leave the
  // commands disabled.
  FBusy = true;
  FRunner->FCurrentModuleOnly = ModuleOnly;
  FRunner->FLastNumIssues = FLastNumIssues;
  // The runner gets its own copy of the options as they are now, taken anew for each run.
  FRunner->FOptions = FOptionsHandler->Options();
  FRunner->FQuickAnalysis = Quick;
  FRunner->Run();
}

// Called by the runner when a run has ended, possibly still inside StartAnalysis. A run that did
// not complete reports -1, so the next run on the same path starts without a previous count.
void TLvxWizard::AnalysisReady(TLvxAnalyzer* Sender) {
  FBusy = false;
  FStopAction->Enabled = false;
  FLastNumIssues = Sender->GetNumIssues();
}

void TLvxWizard::StopExecute(void*) {
  // The commands come back when the run has really ended (AnalysisReady).
  FStopAction->Enabled = false;
  FRunner->Stop();
}

void TLvxWizard::OptionsExecute(void*) {
  // A copy, not a reference: the dialog saves into the same handler, and the old shortcut texts
  // are needed afterwards for the comparison.
  const TLvxOptions before = FOptionsHandler->Options();
  if (!ShowOptionsDialog(*FOptionsHandler)) return;
  const TLvxOptions after = FOptionsHandler->Options();
  // Only a shortcut whose text changed is set again; no other option takes
  // effect before the wizard is made again.
  const std::pair<std::string TLvxOptions::*, TActionRef*> shortcuts[] = {
      {&TLvxOptions::ShortCutAnalyzeProject, &FAnalyzeProjectAction},
      {&TLvxOptions::ShortCutAnalyzeModule, &FAnalyzeModuleAction},
      {&TLvxOptions::ShortCutQuickAnalysis, &FQuickAnalysisAction},
      {&TLvxOptions::ShortCutStop, &FStopAction}};
  for (const auto& [field, action] : shortcuts)
    if (after.*field != before.*field) (*action)->ShortCut = TextToShortCut(after.*field);
}

void TLvxWizard::HelpExecute(void*) {
  try {
    ShowHelpContents();
  } catch (const std::exception&) {
    ShowWarning("Cannot open help file LVX.CHM");
  }
}

void TLvxWizard::AboutExecute(void*) {
  ShowAbout(kLintroveCopyright, "Lintrove", GetModuleVersionText());
}

}  // namespace lintrove
