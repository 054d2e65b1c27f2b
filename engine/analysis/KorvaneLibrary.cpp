#include "engine/analysis/KorvaneLibrary.h"

#include <mutex>
#include <utility>

#include "engine/analysis/KorvaneManager.h"
#include "engine/analysis/LineWriter.h"
#include "engine/core/Utf16.h"
#include "engine/core/platform/AnsiCodePage.h"

namespace korvane {

namespace {

std::mutex GWorkerLock;
std::shared_ptr<TKorvaneWorker> GCurrentWorker;

void SetCurrentWorker(std::shared_ptr<TKorvaneWorker> Worker) {
  std::shared_ptr<TKorvaneWorker> replaced;
  {
    std::lock_guard<std::mutex> guard(GWorkerLock);
    replaced = std::exchange(GCurrentWorker, std::move(Worker));
  }
  // The replaced worker and its analyzer go here, outside the lock.
}

std::u16string AnsiPath(const char* P) {
  if (P == nullptr) return {};
  std::string_view bytes(P);
  if (IsValidUtf8(bytes)) return Utf8ToUtf16(bytes);
  return Utf8ToUtf16(AnsiToUtf8(bytes));
}

// Clears the busy flag when a call that set it leaves before its worker
// runs (a refused call, a failure creating the worker); from Execute on,
// the worker's termination step clears it.
struct TBusyRelease {
  bool Armed = true;
  ~TBusyRelease() {
    if (Armed) KorvaneBusy.store(false);
  }
};

}  // namespace

std::string UnknownCompilerMessage(std::uint8_t Compiler) {
  return "Unknown compiler code " + std::to_string(Compiler) + " (the engine knows 0 to " +
         std::to_string(CompilerVersionCount - 1) + ")";
}

std::shared_ptr<TKorvaneWorker> CurrentWorker() {
  std::lock_guard<std::mutex> guard(GWorkerLock);
  return GCurrentWorker;
}

void RunAnalyze(const TLvxAnalyzerOptions* Options, const TParserCallback* Callback,
                std::uint8_t Compiler, const char16_t* Configuration, const char16_t* Path,
                const char16_t* OnlyReportedPath, std::uint8_t QuickAnalysis,
                const TProjectAnalyzerFactory& AnalyzerFactory) {
  // Without a callback nothing could be told to the host.
  if (Callback == nullptr) return;
  const TParserCallback callback = *Callback;
  if (callback.Code == nullptr) return;
  try {
    if (!TryEnterRun()) {
      DeliverResultLineUnserialised(callback, BusyLine);
      return;
    }
    TBusyRelease busyRelease;
    if (Options == nullptr) {
      DeliverResultLine(callback, StopLine(NoOptionsMessage));
      return;
    }
    if (Compiler >= CompilerVersionCount) {
      DeliverResultLine(callback, StopLine(UnknownCompilerMessage(Compiler)));
      return;
    }
    auto worker = std::make_shared<TKorvaneWorker>(
        *Options, callback, static_cast<TCompilerVersion>(Compiler), Configuration, Path,
        OnlyReportedPath, QuickAnalysis != 0, AnalyzerFactory);
    worker->SetOnTerminate([](TKorvaneWorker* Sender) { KorvaneManager().DoOnTerminate(Sender); });
    SetCurrentWorker(worker);
    busyRelease.Armed = false;
    worker->Execute();
  } catch (...) {
    // Nothing may cross the library boundary; the host's callback failed on
    // "Busy" or on a refusal, or the worker could not be created.
  }
}

void RunAnalyzeAnsi(const TLvxAnalyzerOptions* Options, const TParserCallback* Callback,
                    std::uint8_t Compiler, const char* Path, const char* OnlyReportedPath,
                    std::uint8_t QuickAnalysis, const TProjectAnalyzerFactory& AnalyzerFactory) {
  std::u16string path;
  std::u16string onlyReportedPath;
  try {
    path = AnsiPath(Path);
    onlyReportedPath = AnsiPath(OnlyReportedPath);
  } catch (...) {
    return;
  }
  RunAnalyze(Options, Callback, Compiler, nullptr, path.c_str(),
             OnlyReportedPath == nullptr ? nullptr : onlyReportedPath.c_str(), QuickAnalysis,
             AnalyzerFactory);
}

void RunCancel() {
  if (std::shared_ptr<TKorvaneWorker> worker = CurrentWorker()) worker->Cancel();
}

void RunFreeString(char16_t* P) {
  if (AnyResultLineHandedOut()) DisposeResultLine(P);
}

}  // namespace korvane
