#include "engine/analysis/KorvaneWorker.h"

#include "engine/analysis/AppInfo.h"
#include "engine/core/CrashReport.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Utf16.h"

namespace korvane {

namespace {

std::string CopyText(const char16_t* P) {
  if (P == nullptr) return {};
  return Utf16ToUtf8(std::u16string_view(P));
}

TThreadPriority MapPriority(lvx::TLvxThreadPriority Value, TThreadPriority Default) {
  using P = lvx::TLvxThreadPriority;
  switch (Value) {
    case P::tLowest: return TThreadPriority::tpLowest;
    case P::tLower: return TThreadPriority::tpLower;
    case P::tNormal: return TThreadPriority::tpNormal;
    case P::tHigher: return TThreadPriority::tpHigher;
    case P::tHighest: return TThreadPriority::tpHighest;
  }
  return Default;
}

}  // namespace

TKorvaneWorker::TKorvaneWorker(const TLvxAnalyzerOptions& Options,
                               const TParserCallback& Callback, TCompilerVersion Compiler,
                               const char16_t* Configuration, const char16_t* Path,
                               const char16_t* OnlyReportedPath, bool QuickAnalysis,
                               TProjectAnalyzerFactory AnalyzerFactory)
    : FCallback(Callback),
      FCompiler(Compiler),
      FConfiguration(CopyText(Configuration)),
      FOnlyReportedPath(CopyText(OnlyReportedPath)),
      FOptions(Options),
      FPath(CopyText(Path)),
      FQuickAnalysis(QuickAnalysis),
      FAnalyzerFactory(std::move(AnalyzerFactory)) {
  // The worker never runs as a thread, so the priority does not change the
  // thread that performs the analysis.
  FPriority = MapPriority(FOptions.ThreadPriority, FPriority);
}

void TKorvaneWorker::Cancel() {
  std::shared_ptr<IDelphiProjectAnalyzer> analyzer;
  {
    std::lock_guard<std::mutex> guard(FAnalyzerLock);
    FCancelRequested = true;
    analyzer = FAnalyzer;
  }
  if (analyzer) analyzer->SetCancelled(true);
}

void TKorvaneWorker::Execute() {
  // The termination step runs however the run ends, so the busy flag is
  // always cleared.
  struct TTerminationStep {
    TKorvaneWorker& Worker;
    ~TTerminationStep() { Worker.DoTerminate(); }
  } terminationStep{*this};

  try {
    std::shared_ptr<IDelphiProjectAnalyzer> analyzer =
        FAnalyzerFactory ? FAnalyzerFactory() : nullptr;
    if (!analyzer) throw EKorvaneError("No project analyzer");
    bool cancelRequested = false;
    {
      std::lock_guard<std::mutex> guard(FAnalyzerLock);
      FAnalyzer = analyzer;
      cancelRequested = FCancelRequested;
    }
    if (cancelRequested) analyzer->SetCancelled(true);
    analyzer->AnalyzeProject(FOptions, FCallback, FCompiler, FConfiguration, FPath,
                             FOnlyReportedPath, FQuickAnalysis);
  } catch (const ECancelled& E) {
    // The user stopped the run: nothing to report as a failure.
    ReportEscapedException(E.what(), false);
  } catch (const std::exception& E) {
    ReportEscapedException(E.what(), true);
  } catch (...) {
    ReportEscapedException("Unknown exception", true);
  }
}

void TKorvaneWorker::ReportEscapedException(std::string_view Message, bool WriteReport) {
  if (WriteReport) {
    try {
      FCrashReportPath =
          WriteExceptionReport(Message, CompilerDisplayName(FCompiler), GetModuleVersionText());
    } catch (...) {
      // The host still gets the stop line.
    }
  }
  try {
    DeliverResultLine(FCallback, StopLine(Message));
  } catch (...) {
    // The host's callback failed on the last line of the run; nothing is
    // left to tell it.
  }
}

void TKorvaneWorker::DoTerminate() {
  FTerminated = true;
  try {
    if (FOnTerminate) FOnTerminate(this);
  } catch (...) {
  }
}

}  // namespace korvane
