#pragma once
// TKorvaneWorker: carries one analysis run. Analyze creates it with copies
// of all its arguments and runs Execute directly on the calling thread;
// the worker never starts a thread of its own. Execute lets a new project
// analyzer do the run; an exception that escapes the analyzer is reported
// here as the stop line "@0;;;;" + message + ";0;0" (with a crash report
// file unless the run was cancelled). The termination handler runs at the
// end of every run, however it ends.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/analysis/LineWriter.h"
#include "engine/analysis/ProjectAnalyzer.h"
#include "engine/core/DelphiUtils.h"
#include "shared/AnalyzerOptions.h"

namespace korvane {

// The priorities of a thread object.
enum class TThreadPriority : std::uint8_t {
  tpIdle,
  tpLowest,
  tpLower,
  tpNormal,
  tpHigher,
  tpHighest,
  tpTimeCritical,
};

class TKorvaneWorker {
 public:
  using TNotifyEvent = std::function<void(TKorvaneWorker* Sender)>;

  // Nil texts are empty. The options record is copied whole.
  TKorvaneWorker(const TLvxAnalyzerOptions& Options, const TParserCallback& Callback,
                 TCompilerVersion Compiler, const char16_t* Configuration, const char16_t* Path,
                 const char16_t* OnlyReportedPath, bool QuickAnalysis,
                 TProjectAnalyzerFactory AnalyzerFactory = CreateProjectAnalyzer);
  TKorvaneWorker(const TKorvaneWorker&) = delete;
  TKorvaneWorker& operator=(const TKorvaneWorker&) = delete;

  // The run. Never raises: whatever escapes the analyzer becomes the stop
  // line, and the termination step follows in every case.
  void Execute();

  // The cancel request of the Cancel export: passed to the run's analyzer
  // (also when it arrives before Execute has created it). Safe to call
  // from any thread.
  void Cancel();

  void SetOnTerminate(TNotifyEvent Handler) { FOnTerminate = std::move(Handler); }
  bool GetTerminated() const { return FTerminated; }
  // The priority the options ask for; a value outside tLowest to tHighest
  // leaves the thread object's default (normal).
  TThreadPriority GetPriority() const { return FPriority; }

  TCompilerVersion GetCompiler() const { return FCompiler; }
  const std::string& GetConfiguration() const { return FConfiguration; }
  const std::string& GetOnlyReportedPath() const { return FOnlyReportedPath; }
  const TLvxAnalyzerOptions& GetOptions() const { return FOptions; }
  const std::string& GetPath() const { return FPath; }
  bool GetQuickAnalysis() const { return FQuickAnalysis; }
  // The crash report written by the run; empty when none was written.
  const std::string& GetCrashReportPath() const { return FCrashReportPath; }

 private:
  void ReportEscapedException(std::string_view Message, bool WriteReport);
  void DoTerminate();

  std::shared_ptr<IDelphiProjectAnalyzer> FAnalyzer;
  TParserCallback FCallback;
  TCompilerVersion FCompiler;
  std::string FConfiguration;
  std::string FOnlyReportedPath;
  TLvxAnalyzerOptions FOptions;
  std::string FPath;
  bool FQuickAnalysis;

  TProjectAnalyzerFactory FAnalyzerFactory;
  TThreadPriority FPriority = TThreadPriority::tpNormal;
  TNotifyEvent FOnTerminate;
  bool FTerminated = false;
  bool FCancelRequested = false;
  std::mutex FAnalyzerLock;  // FAnalyzer and FCancelRequested
  std::string FCrashReportPath;
};

}  // namespace korvane
