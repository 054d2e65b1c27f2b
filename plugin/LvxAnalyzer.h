#pragma once
// TLvxAnalyzer runs one analysis at a time for the wizard: it opens the
// plug-in's message group, writes the start lines, fills the engine's
// options record, and either calls the engine library in the IDE's process
// or starts the runner program; every result line, from either, goes through
// one handler that turns it into messages and ends the run at the end line
// or an error line, after which it tells the wizard.
//
// Also here: the plug-in's binding of the engine library and its failure
// reports.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/DelphiUtils.h"
#include "plugin/ExternalRun.h"
#include "plugin/IdeInterfaces.h"
#include "plugin/OptionsHandler.h"
#include "shared/EngineInterface.h"

namespace lintrove {

// Loads the engine library from the plug-in's own folder and binds its
// entries; when it cannot be loaded, an ownerless box says "Error, could not
// find " + path + " (0)" and the entries stay unbound. Answers whether they
// are bound.
bool LoadDLL();
// Releases the engine library (the plug-in's unload).
void FreeDLL();
bool EngineLoaded();
// Binds the entries to an engine of the caller's (a test's stand-in);
// LoadDLL binds the library's.
void BindEngineEntries(lvx::TAnalyzeProc Analyze, lvx::TCancelProc Cancel,
                       lvx::TFreeStringProc FreeString);
// The engine library's path beside the plug-in.
std::string EngineLibraryPath();
// The folder of the plug-in library, with a trailing "/".
std::string PluginFolder();

// Fills the engine's record from the plug-in options: texts as NUL-ended
// UTF-16, cut to their fields (CheckOptionLimits tells first), masks,
// switches and the priority as they are; padding zero.
void FillAnalyzerOptions(const TLvxOptions& Options, lvx::TLvxAnalyzerOptions& AnalyzerOptions);
// Empty when every text fits its field of the engine's record; otherwise
// why the run cannot start, naming the field and its limit.
std::string CheckOptionLimits(const TLvxOptions& Options);

// The message text of a finding line, as the message view shows it, with
// the line and help numbers it points at (0 and -1 when it has none); a
// kind that is no number raises.
std::string FindingMessageText(const TLvxOptions& Options, std::string_view Line,
                               int& LineNumber, int& HelpContext);

// Writes "Exception (" + version + "): " + Message into a new report file
// "LVX" + timestamp + ".txt" of the application-data folder; answers its
// path (empty when even that failed).
std::string WriteFailureReport(std::string_view Message);

class TLvxAnalyzer {
 public:
  using TNotifyEvent = std::function<void(TLvxAnalyzer* Sender)>;

  TLvxAnalyzer();
  // Ends a runner still running.
  ~TLvxAnalyzer();
  // The runner program this run would use.
  std::string RunnerPath() const;
  TLvxAnalyzer(const TLvxAnalyzer&) = delete;
  TLvxAnalyzer& operator=(const TLvxAnalyzer&) = delete;

  // Set by the wizard before Run.
  TLvxOptions FOptions;
  bool FCurrentModuleOnly = false;
  bool FQuickAnalysis = false;
  int FLastNumIssues = -1;
  TNotifyEvent FCallbackOnReady;

  // Starts one analysis with the fields above. In the IDE's process the
  // whole run happens inside this call. Raises after writing a failure
  // report.
  void Run();
  // Stops the running analysis: a runner gets the cancel request; the
  // engine in the IDE's process is asked to cancel and the run ends when
  // the engine has returned.
  void Stop();
  // The issue count of this run's end line; -1 while unknown (a run that
  // has not completed, or an end line without a count).
  int GetNumIssues() const { return FNumIssues; }
  // A run is open: started and not yet ended.
  bool RunOpen() const { return FRunOpen; }

  // The engine's callback: Data is the analyzer, Line an engine-allocated
  // line (or a ring line, which is not released).
  static void LVX_STDCALL HandleResultLine(void* Data, char16_t* Line);
  // One line, whatever its source.
  void HandleLine(std::string_view Line);
  // The poll step of a runner run.
  void DoOnExternalTimer();

  // Where the engine runs for this run.
  bool UsesExternalRunner() const;

 private:
  void HandleHeaderLine(std::string_view Line);
  void HandleFindingLine(std::string_view Line);
  void HandleEndLine(std::string_view Line);
  void AddPlainMessage(std::string_view Text);
  void AddErrorMessage(std::string_view Text);
  void ClearGroup();
  // Ends the open run once: releases a runner run, then tells the wizard.
  void EndRun();
  void StartExternalRunner(korvane::TCompilerVersion Code, std::string_view Configuration,
                           std::string_view ProjectPath);
  void ReleaseExternal();
  void RunInProcess(korvane::TCompilerVersion Code, std::string_view Configuration,
                    std::string_view ProjectPath);
  // Lines the engine's own threads sent, kept for the IDE's thread.
  void QueueForeignLine(std::string_view Line);
  void HandleQueuedLines();

  lvx::TLvxAnalyzerOptions FAnalyzerOptions{};
  std::string FCurrentPath;
  std::string FOnlyReportedPath;
  IOTAMessageGroup* FGroup = nullptr;
  std::unique_ptr<TTimer> FExternalTimer;
  // The blocks and the process of a run in the runner.
  TExternalRun FExternal;
  int FNumIssues = -1;
  bool FRunOpen = false;
  bool FInProcess = false;
  bool FCancelAsked = false;
  bool FEndSeen = false;  // the end line or an error line was handled
  std::string FLastPlainMessage;
  std::thread::id FMainThread;
  std::mutex FQueueLock;
  std::vector<std::string> FQueuedLines;
};

}  // namespace lintrove
