#pragma once
// The wizard the plug-in registers with the IDE. It owns everything the user
// touches: the root action and the seven commands with their bitmaps,
// captions, hints and shortcuts, the menu, the optional toolbar, the busy
// state of an analysis and the memory of the last analysed path and its
// issue count, and the announcement of a newer plug-in version. It owns the
// options handler, the analysis driver and the version check, and reaches
// the IDE only through the IDE services helpers.
#include <memory>
#include <stop_token>
#include <string>

#include "plugin/IdeInterfaces.h"
#include "plugin/LvxAnalyzer.h"
#include "plugin/OptionsHandler.h"
#include "plugin/VersionCheck.h"

namespace lintrove {

class TLvxWizard : public IOTAWizard {
 public:
  TLvxWizard();
  ~TLvxWizard() override;

  // IOTAWizard
  std::string GetIDString() override { return "Valdrin.Lintrove"; }
  std::string GetName() override { return "Lintrove"; }
  TWizardStates GetState() override { return {TWizardState::wsEnabled}; }
  void Execute() override {}

  // The execute handlers of the commands.
  void AnalyzeProjectExecute(void* Sender);
  void AnalyzeModuleExecute(void* Sender);
  void QuickAnalysisExecute(void* Sender);
  void StopExecute(void* Sender);
  void OptionsExecute(void* Sender);
  void HelpExecute(void* Sender);
  void AboutExecute(void* Sender);
  // The update handlers, run whenever the IDE refreshes its commands.
  void RootActionUpdate(void* Sender);
  void AnalyzeProjectUpdate(void* Sender);
  void AnalyzeModuleUpdate(void* Sender);
  void QuickAnalysisUpdate(void* Sender);
  void StopUpdate(void* Sender);
  void OptionsUpdate(void* Sender);

  // The driver's notification that a run has ended.
  void AnalysisReady(TLvxAnalyzer* Sender);

  bool Busy() const { return FBusy; }
  const std::string& LastPath() const { return FLastPath; }
  int LastNumIssues() const { return FLastNumIssues; }
  TLvxOptionsHandler& OptionsHandler() { return *FOptionsHandler; }
  TLvxAnalyzer& Runner() { return *FRunner; }
  // The version check started with the wizard; nullptr when none was (the
  // option is off or no version page is set) or its answer was taken. A
  // newer version is announced at the first analysis command after the
  // answer came; when that command found the check still asking, as soon
  // as the answer comes (during its run or after it).
  TVersionCheck* VersionCheck() { return FVersionCheck.get(); }
  // The newer version found and not yet announced.
  const std::string& NewVersion() const { return FNewVersion; }

  // The body of the version check's thread: the version the page at URL
  // holds when it is newer than the plug-in's own, else empty. Touches
  // nothing of the wizard.
  static std::string CheckForNewVersion(const std::string& URL, std::stop_token Stop);

  TActionRef FRootAction, FAnalyzeProjectAction, FAnalyzeModuleAction, FQuickAnalysisAction,
      FStopAction, FOptionsAction, FHelpAction, FAboutAction;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolbar();
  void StartAnalysis(bool ModuleOnly, bool Quick);
  // The project is a Delphi one and its editor shows a Delphi source file.
  bool CanAnalyzeModule() const;
  // On the main thread: takes the version check's answer once it has one;
  // a version announced before (LastInformedVersion) is dropped.
  void TakeNewVersion();
  // Announces the newer version taken, once, and remembers it.
  void AnnounceTakenVersion();
  // The tick of FVersionTimer: an analysis command found the check still
  // asking, so its answer is announced when it comes.
  void VersionTimerTick();

  std::unique_ptr<TLvxOptionsHandler> FOptionsHandler;
  std::unique_ptr<TLvxAnalyzer> FRunner;
  bool FBusy = false;
  std::string FLastPath;
  int FLastNumIssues = -1;
  std::string FNewVersion;
  std::unique_ptr<TVersionCheck> FVersionCheck;
  // Runs from an analysis command that found the check still asking until
  // its answer has come.
  std::unique_ptr<TTimer> FVersionTimer;
};

// The copyright line the about box shows.
inline constexpr const char* kLintroveCopyright = "Copyright (c) Valdrin";
// The description of the about box and the splash screen.
std::string LintroveDescription();

}  // namespace lintrove
