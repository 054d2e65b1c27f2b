#include "runner/ExternalRunner.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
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

}  // namespace

TLvxRunner::TLvxRunner() : FParent(static_cast<int>(::getppid())) {}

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
  FParamsName = BlockName(lvx::ParamsBlockVariable);
  korvane::TSharedMemory block =
      korvane::TSharedMemory::OpenExisting(FParamsName, lvx::ParamsBlockSize);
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
  // They end with the process.
  std::thread(&TLvxRunner::FlushWhileLinesWait, this).detach();
  std::thread(&TLvxRunner::WatchParent, this).detach();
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

void TLvxRunner::FlushWhileLinesWait() {
  std::unique_lock lock(FLock);
  for (;;) {
    FLinesWaiting.wait(lock, [this] { return !FBuffer.empty(); });
    FlushBuffer();
    if (FBuffer.empty()) continue;
    if (ParentGone()) EndProcess(TRunnerExit::reParentGone);
    // Lets the engine's lines in while the reader makes room.
    FLinesWaiting.wait_for(lock, kRoomPollInterval);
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

void TLvxRunner::WatchParent() {
  for (;;) {
    std::this_thread::sleep_for(ParentPollInterval);
    // Not under the lock: the engine's thread may hold it while it waits.
    if (ParentGone()) EndProcess(TRunnerExit::reParentGone);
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
  // The plug-in unlinks the blocks at the end of its run; when it has gone,
  // nobody else will.
  if (ParentGone()) {
    korvane::UnlinkSharedMemory(FDataBlock.Name());
    if (!FParamsName.empty()) korvane::UnlinkSharedMemory(FParamsName);
  }
  // As TerminateProcess: the engine's threads and objects go with the
  // process, nothing of it runs any more.
  std::_Exit(static_cast<int>(Code));
}

}  // namespace lintrove
