#include "runner/ExternalRunner.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/core/Utf16.h"
#include "engine/core/platform/MessageBox.h"
#include "engine/core/platform/SystemError.h"

namespace lintrove {

namespace {

// How often a runner that waits for room looks at the counters again.
constexpr std::chrono::milliseconds kRoomPollInterval{2};
// How often a runner past its last line looks whether the host has
// released the run.
constexpr std::chrono::milliseconds kReleasePollInterval{5};

const std::u16string kCancelledLine = korvane::Utf8ToUtf16(lvx::ErrorResultLine("Cancelled by user"));

std::string ProgramFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = korvane::ModuleFileNameOf(reinterpret_cast<const void*>(&ProgramFolder));
  return exe.parent_path().string();
}

std::string BlockName(const char* Variable) {
  const char* name = std::getenv(Variable);
  if (name == nullptr || *name == '\0')
    throw korvane::EOSError(ENOENT, std::string(Variable) + " names no shared-memory block");
  return name;
}

// The host that started the runner, as the environment names it; else
// the parent of this moment.
int HostFromEnvironment() {
  if (const char* text = std::getenv(lvx::HostProcessVariable)) {
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(text, &end, 10);
    if (*text != '\0' && *end == '\0' && errno == 0 && pid > 0 && pid <= INT_MAX)
      return static_cast<int>(pid);
  }
  return static_cast<int>(::getppid());
}

std::string EnvironmentText(const char* Variable) {
  const char* text = std::getenv(Variable);
  return text == nullptr ? std::string() : std::string(text);
}

// The signals that end the runner the way its parent's end does.
sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

// The shared-memory object Name still has its name.
bool NameExists(const std::string& Name) {
  const int fd = ::shm_open(Name.c_str(), O_RDONLY, 0);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  return errno != ENOENT;
}

}  // namespace

void TLvxRunner::WatchHost() {
  FDataName = EnvironmentText(lvx::DataBlockVariable);
  FParamsName = EnvironmentText(lvx::ParamsBlockVariable);
  FParent = HostFromEnvironment();
  // Blocked in every thread (the engine's threads begin later and inherit
  // the mask): the watching thread takes them.
  const sigset_t ending = EndingSignals();
  ::pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Asked after the request: a parent that went before it is seen here.
  if (ParentGone()) EndProcess(TRunnerExit::reParentGone);
  FParentWatcher = std::jthread([this](std::stop_token Stop) { WatchParent(Stop); });
}

std::string TLvxRunner::EnginePath() { return ProgramFolder() + "/" + lvx::EngineLibraryName; }

void TLvxRunner::OpenDataBlock() {
  FDataBlock = korvane::TSharedMemory::OpenExisting(BlockName(lvx::DataBlockVariable),
                                                    lvx::DataBlockSize);
  FData = static_cast<lvx::TLvxRunnerData*>(FDataBlock.Data());
  FWriteCount = lvx::LoadCount(FData->WriteCount);
}

bool TLvxRunner::OpenEngine() {
  const std::string path = EnginePath();
  FEngine = korvane::LoadLibrary(path);
  if (FEngine == nullptr) {
    FEngineError = "Error, could not find " + path + " (0)";
    korvane::MessageBox(nullptr, FEngineError, "Message", korvane::MB_OK);
    return false;
  }
  FAnalyze = reinterpret_cast<lvx::TAnalyzeProc>(
      korvane::GetProcAddress(FEngine, lvx::AnalyzeExportName));
  FCancel = reinterpret_cast<lvx::TCancelProc>(
      korvane::GetProcAddress(FEngine, lvx::CancelExportName));
  // Bound as the engine's hosts bind it; the lines go with the process.
  FFreeString = reinterpret_cast<lvx::TFreeStringProc>(
      korvane::GetProcAddress(FEngine, lvx::FreeStringExportName));
  if (FAnalyze == nullptr) {
    FEngineError = "Error, " + path + " does not export " + lvx::AnalyzeExportName;
    return false;
  }
  return true;
}

void TLvxRunner::ReadParams() {
  korvane::TSharedMemory block = korvane::TSharedMemory::OpenExisting(
      BlockName(lvx::ParamsBlockVariable), lvx::ParamsBlockSize);
  std::memcpy(&FParams, block.Data(), sizeof FParams);
}

void TLvxRunner::Run() {
  try {
    ReadParams();
  } catch (const std::exception& e) {
    FailRun(e.what());
  }
  if (FAnalyze == nullptr) FailRun(FEngineError);

  const std::u16string configuration(lvx::SlotText(FParams.Configuration));
  const std::u16string project(lvx::SlotText(FParams.ProjectPath));
  const std::u16string only(lvx::SlotText(FParams.OnlyReportedPath));
  const lvx::TParserCallback callback{&TLvxRunner::ReceiveLine, this};
  // It ends with the process (or when the runner goes, before its members).
  FLineFlusher = std::jthread([this](std::stop_token Stop) { FlushWhileLinesWait(Stop); });
  FAnalyzing.store(true, std::memory_order_release);
  FAnalyze(&FParams.Options, &callback, FParams.Compiler, configuration.c_str(), project.c_str(),
           only.c_str(), FParams.QuickAnalysis);

  // A run that delivered its end line has ended the process inside the
  // callback; the engine came back without one.
  std::lock_guard guard(FLock);
  FailRun("The engine ended the analysis without an end line");
}

void LVX_STDCALL TLvxRunner::ReceiveLine(void* Data, char16_t* Line) {
  if (Line == nullptr) return;
  static_cast<TLvxRunner*>(Data)->Receive(std::u16string_view(Line));
}

void TLvxRunner::Receive(std::u16string_view Line) {
  // The engine delivers one line at a time, from more than one thread.
  std::lock_guard guard(FLock);
  if (lvx::LoadCancelByte(*FData) != 0) CancelRun();
  FlushBuffer();
  std::u16string fitted = lvx::FitResultLine(Line);
  if (FBuffer.empty() && HasRoom())
    WriteLine(fitted);
  else {
    FBuffer.push_back(std::move(fitted));
    FLinesWaiting.notify_one();
  }
  if (!Line.empty() && Line.front() == u'#') {
    FlushAll();
    EndProcess(TRunnerExit::reCompleted);
  }
}

bool TLvxRunner::HasRoom() const {
  return lvx::HasRoom(FWriteCount, lvx::LoadCount(FData->ReadCount));
}

void TLvxRunner::WriteLine(std::u16string_view Text) {
  lvx::StoreSlotText(FData->Ring[lvx::GetSlotIndex(FWriteCount)], Text);
  ++FWriteCount;
  lvx::StoreCount(FData->WriteCount, FWriteCount);
}

void TLvxRunner::FlushBuffer() {
  while (!FBuffer.empty() && HasRoom()) {
    WriteLine(FBuffer.front());
    FBuffer.pop_front();
  }
}

void TLvxRunner::FlushAll() {
  while (!FBuffer.empty()) {
    WaitForRoom();
    FlushBuffer();
  }
}

void TLvxRunner::FlushWhileLinesWait(std::stop_token Stop) {
  std::unique_lock lock(FLock);
  while (!Stop.stop_requested()) {
    if (!FLinesWaiting.wait(lock, Stop, [this] { return !FBuffer.empty(); })) return;
    FlushBuffer();
    if (FBuffer.empty()) continue;
    if (ParentGone()) EndProcess(TRunnerExit::reParentGone);
    // Lets the engine's lines in while the reader makes room.
    FLinesWaiting.wait_for(lock, Stop, kRoomPollInterval, [] { return false; });
  }
}

void TLvxRunner::WaitForRoom() {
  while (!HasRoom()) {
    if (lvx::LoadCancelByte(*FData) != 0) CancelRun();
    if (ParentGone()) EndProcess(TRunnerExit::reParentGone);
    std::this_thread::sleep_for(kRoomPollInterval);
  }
}

bool TLvxRunner::ParentGone() const { return static_cast<int>(::getppid()) != FParent; }

void TLvxRunner::WatchParent(std::stop_token Stop) {
  const sigset_t ending = EndingSignals();
  static_assert(CancelPollInterval <= ParentPollInterval);
  const auto interval = std::chrono::duration_cast<std::chrono::nanoseconds>(CancelPollInterval);
  const timespec wait{static_cast<time_t>(interval.count() / 1000000000),
                      static_cast<long>(interval.count() % 1000000000)};
  bool cancelPassed = false;
  while (!Stop.stop_requested()) {
    // Not under the lock: the engine's thread may hold it while it waits.
    const int signal = ::sigtimedwait(&ending, nullptr, &wait);
    if (signal > 0) EndBySignal(signal);
    if (ParentGone()) EndProcess(TRunnerExit::reParentGone);
    // The engine's Cancel is safe from any thread; the cancellation line
    // comes with the engine's next line, which the stop brings at once.
    if (!cancelPassed && FAnalyzing.load(std::memory_order_acquire) &&
        lvx::LoadCancelByte(*FData) != 0) {
      cancelPassed = true;
      if (FCancel != nullptr) FCancel();
    }
  }
}

void TLvxRunner::EndBySignal(int Signal) {
  if (ParentGone()) EndProcess(TRunnerExit::reParentGone);
  UnlinkBlocks();
  // With the parent still there the process ends by the signal, as it
  // would have without this thread: the host names it.
  ::signal(Signal, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, Signal);
  ::raise(Signal);
  ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  std::_Exit(128 + Signal);
}

void TLvxRunner::UnlinkBlocks() const {
  if (!FDataName.empty()) korvane::UnlinkSharedMemory(FDataName);
  if (!FParamsName.empty()) korvane::UnlinkSharedMemory(FParamsName);
}

void TLvxRunner::WaitForRelease() const {
  if (FData == nullptr || FDataName.empty()) return;
  std::uint32_t read = lvx::LoadCount(FData->ReadCount);
  auto progress = std::chrono::steady_clock::now();
  for (;;) {
    if (ParentGone() || !NameExists(FDataName)) return;
    const auto now = std::chrono::steady_clock::now();
    if (const std::uint32_t nowRead = lvx::LoadCount(FData->ReadCount); nowRead != read) {
      read = nowRead;
      progress = now;
    }
    const bool caughtUp = read == FWriteCount;
    if (now - progress >= (caughtUp ? ReleaseGrace : HostWait)) return;
    std::this_thread::sleep_for(kReleasePollInterval);
  }
}

void TLvxRunner::CancelRun() {
  // Never more than RingRoom lines are unread, so the slot is free even
  // when the room is used up.
  WriteLine(kCancelledLine);
  if (FCancel != nullptr) FCancel();
  EndProcess(TRunnerExit::reCompleted);
}

void TLvxRunner::FailRun(std::string_view Message) {
  FlushAll();
  WaitForRoom();
  WriteLine(lvx::FitResultLine(korvane::Utf8ToUtf16(lvx::ErrorResultLine(Message))));
  EndProcess(TRunnerExit::reFailed);
}

void TLvxRunner::EndProcess(TRunnerExit Code) {
  // The plug-in unlinks the blocks at the end of its run; a runner that
  // ends first waits a while for that, and when the plug-in has gone,
  // nobody else will.
  if (Code != TRunnerExit::reParentGone) WaitForRelease();
  if (ParentGone()) UnlinkBlocks();
  // As TerminateProcess: the engine's threads and objects go with the
  // process, nothing of it runs any more.
  std::_Exit(static_cast<int>(Code));
}

}  // namespace lintrove
