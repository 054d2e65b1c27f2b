// A stand-in for the engine library behind the runner in the runner's
// tests: the exports of the real one (shared/EngineInterface.h), with the
// behaviour picked by LVX_STANDIN_MODE:
//
//   flood    25,000 lines "Line 00000" .. "Line 24999", then "#25000": the
//            first 12,000 at once, the rest as soon as the plug-in has begun
//            to read (the stand-in looks at the run's data block for that)
//   fail     "Cannot find " + the project path, then "#"
//   slow     "Slow 0", "Slow 1", ... one every 10 ms (at most 3,000), then "#"
//   silent   nothing, for up to 60 s, then it returns
//   crash    "Going down", then the process dies by SIGSEGV
//   long     a finding line longer than a ring slot, then "#1"
//   noend    the stop line of an error that escaped the run, then it returns
//   echo     one line per argument it received, then "#0"
//   report   20,000 finding lines ("Finding 00000" .. "Finding 19999" in
//            /src/Unit.pas, at lines 1 to 20,000), then "#20000"
//   hold     "Held", then nothing until Cancel is called (for up to 20 s),
//            then "Next line, Cancel came first" (or "Next line, no Cancel
//            yet") and "#": a run inside one long unit, which hands over
//            no line for a long while
//
// Cancel creates the file LVX_STANDIN_CANCEL_FILE names (when set). When
// LVX_STANDIN_EVENTS names a file, each line handed over ("Line TEXT") and
// each call of Cancel ("Cancel") is added to it, in the order they came. When
// LVX_STANDIN_STARTED names a fifo, Analyze first writes "started" into it
// (waiting for a reader): the run is under way from then on. When
// LVX_STANDIN_GATE names a fifo, Analyze then reads it to its end before
// it goes on: the test decides when the run goes on.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine/core/platform/SharedMemory.h"
#include "shared/AnalyzerOptions.h"
#include "shared/EngineInterface.h"
#include "shared/RunnerBlocks.h"

namespace {

std::atomic<bool> GCancelCalled{false};

std::u16string Widen(const std::string& S) { return std::u16string(S.begin(), S.end()); }

std::string Narrow(const char16_t* S) {
  std::string r;
  for (; S != nullptr && *S != 0; ++S) r += *S < 0x80 ? static_cast<char>(*S) : '?';
  return r;
}

void Record(const std::string& Event) {
  const char* events = std::getenv("LVX_STANDIN_EVENTS");
  if (events == nullptr) return;
  const int fd = ::open(events, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) return;
  const std::string text = Event + "\n";
  [[maybe_unused]] const ssize_t n = ::write(fd, text.data(), text.size());
  ::close(fd);
}

void Send(const lvx::TParserCallback& Callback, const std::u16string& Line) {
  Record("Line " + Narrow(Line.c_str()));
  auto* copy = new char16_t[Line.size() + 1];
  std::memcpy(copy, Line.data(), Line.size() * sizeof(char16_t));
  copy[Line.size()] = 0;
  Callback.Code(Callback.Data, copy);
}

void Send(const lvx::TParserCallback& Callback, const std::string& Line) {
  Send(Callback, Widen(Line));
}

// Waits until the plug-in has taken a line out of the run's ring.
void WaitForTheReader() {
  const char* name = std::getenv(lvx::DataBlockVariable);
  if (name == nullptr) return;
  korvane::TSharedMemory block = korvane::TSharedMemory::OpenExisting(name, lvx::DataBlockSize);
  const auto* data = static_cast<const lvx::TLvxRunnerData*>(block.Data());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (lvx::LoadCount(data->ReadCount) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void Analyze(
    const lvx::TLvxAnalyzerOptions* Options, const lvx::TParserCallback* CallbackRef,
    std::uint8_t Compiler, const char16_t* Configuration, const char16_t* Path,
    const char16_t* OnlyReportedPath, std::uint8_t QuickAnalysis) {
  const lvx::TParserCallback callback = *CallbackRef;
  if (const char* started = std::getenv("LVX_STANDIN_STARTED")) {
    const int fd = ::open(started, O_WRONLY);
    if (fd >= 0) {
      [[maybe_unused]] const ssize_t n = ::write(fd, "started\n", 8);
      ::close(fd);
    }
  }
  if (const char* gate = std::getenv("LVX_STANDIN_GATE")) {
    const int fd = ::open(gate, O_RDONLY);
    if (fd >= 0) {
      char buffer[64];
      for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR)) break;
      }
      ::close(fd);
    }
  }
  const char* modeText = std::getenv("LVX_STANDIN_MODE");
  const std::string mode = modeText ? modeText : "";
  if (mode == "flood") {
    char line[32];
    for (int i = 0; i < 25000; ++i) {
      if (i == 12000) WaitForTheReader();
      std::snprintf(line, sizeof line, "Line %05d", i);
      Send(callback, std::string(line));
    }
    Send(callback, std::string("#25000"));
  } else if (mode == "report") {
    char line[80];
    for (int i = 0; i < 20000; ++i) {
      std::snprintf(line, sizeof line, "@2;;/src/Unit.pas;WARN1;Finding %05d;%d;0", i, i + 1);
      Send(callback, std::string(line));
    }
    Send(callback, std::string("#20000"));
  } else if (mode == "fail") {
    Send(callback, "Cannot find " + Narrow(Path));
    Send(callback, std::string("#"));
  } else if (mode == "slow") {
    for (int i = 0; i < 3000; ++i) {
      Send(callback, "Slow " + std::to_string(i));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Send(callback, std::string("#"));
  } else if (mode == "silent") {
    std::this_thread::sleep_for(std::chrono::seconds(60));
  } else if (mode == "crash") {
    Send(callback, std::string("Going down"));
    // No core file, and no sanitizer's handler in the way of the signal.
    struct rlimit none {};
    ::setrlimit(RLIMIT_CORE, &none);
    ::signal(SIGSEGV, SIG_DFL);
    ::raise(SIGSEGV);
  } else if (mode == "long") {
    // 300 units of title: "T" then pairs of U+1F600 (two units each) up to
    // the end, so the cut falls inside the pairs.
    std::u16string title = u"T";
    while (title.size() < 300) title += u"\U0001F600";
    Send(callback, u"@2;TStock.Count;/src/Stock.pas;CONV19;" + title + u";123;4567");
    Send(callback, std::string("#1"));
  } else if (mode == "noend") {
    Send(callback, std::string("@0;;;;Access violation at address 0000;0;0"));
  } else if (mode == "echo") {
    Send(callback, "Compiler=" + std::to_string(Compiler));
    Send(callback, "Configuration=" + Narrow(Configuration));
    Send(callback, "Project=" + Narrow(Path));
    Send(callback, "Only=" + Narrow(OnlyReportedPath));
    Send(callback, "Quick=" + std::to_string(QuickAnalysis));
    Send(callback, "Marker=" + lvx::OptionText(Options->SuppressedLineMarker));
    Send(callback, "Conv=" + std::to_string(Options->ConvReportSections));
    Send(callback, std::string("#0"));
  } else if (mode == "hold") {
    Send(callback, std::string("Held"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!GCancelCalled.load() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Send(callback, std::string(GCancelCalled.load() ? "Next line, Cancel came first"
                                                    : "Next line, no Cancel yet"));
    Send(callback, std::string("#"));
  } else {
    Send(callback, "Unknown stand-in mode " + mode);
    Send(callback, std::string("#"));
  }
}

__attribute__((visibility("default"))) void Cancel() {
  GCancelCalled.store(true);
  Record("Cancel");
  if (const char* file = std::getenv("LVX_STANDIN_CANCEL_FILE")) {
    if (std::FILE* f = std::fopen(file, "w")) std::fclose(f);
  }
}

__attribute__((visibility("default"))) void FreeString(char16_t* P) { delete[] P; }

}  // extern "C"
