#include "plugin/ExternalRun.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "engine/core/Utf16.h"
#include "engine/core/platform/SystemError.h"

namespace lintrove {

namespace {

std::string DurationText(std::chrono::milliseconds Time) {
  const long long ms = Time.count();
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
  return std::to_string(ms) + " ms";
}

}  // namespace

// What one pass over the ring found.
enum class TExternalRun::TTaken { tkAll, tkRunEnded, tkBroken };

TExternalRun::TExternalRun(std::chrono::milliseconds CancelGrace) : FCancelGrace(CancelGrace) {}

TExternalRun::~TExternalRun() {
  try {
    Terminate();
  } catch (...) {
  }
}

bool TExternalRun::Start(const std::string& RunnerPath, const lvx::TLvxRunnerParams& Params) {
  if (IsOpen())
    throw std::logic_error("The runner's previous run has not ended; a new one cannot start");
  korvane::ReapReleasedProcesses();
  FStartError.clear();
  FCancelAsked.reset();
  // What runs of hosts killed with their runners left behind.
  lvx::RemoveBlocksOfGoneHosts();

  korvane::TSharedMemory data = korvane::TSharedMemory::CreateNew(
      korvane::UniqueSharedMemoryName(lvx::DataBlockBaseName), lvx::DataBlockSize);
  korvane::TSharedMemory params;
  try {
    params = korvane::TSharedMemory::CreateNew(
        korvane::UniqueSharedMemoryName(lvx::ParamsBlockBaseName), lvx::ParamsBlockSize);
  } catch (...) {
    korvane::UnlinkSharedMemory(data.Name());
    throw;
  }
  std::memcpy(params.Data(), &Params, sizeof Params);
  auto* block = static_cast<lvx::TLvxRunnerData*>(data.Data());
  lvx::StoreCancelByte(*block, 0);

  const int error = FProcess.Start(RunnerPath, {{lvx::DataBlockVariable, data.Name()},
                                                {lvx::ParamsBlockVariable, params.Name()},
                                                {lvx::HostProcessVariable,
                                                 std::to_string(::getpid())}});
  if (error != 0) {
    FStartError = korvane::SysErrorMessage(error);
    korvane::UnlinkSharedMemory(data.Name());
    korvane::UnlinkSharedMemory(params.Name());
    return false;
  }
  FDataBlock = std::move(data);
  FParamsBlock = std::move(params);
  FData = block;
  FRunnerName = std::filesystem::path(RunnerPath).filename().string();
  ++FGeneration;
  return true;
}

TExternalRun::TTaken TExternalRun::TakeLines(const TLineHandler& Handle) {
  const std::uint64_t generation = FGeneration;
  // The lines stored by now, counted again once they are taken.
  std::uint32_t write = lvx::LoadCount(FData->WriteCount);
  // The runner has found the ring full during this step: it has more lines.
  bool metFullRing = false;
  // Caught up with the count taken: answers whether more lines came.
  auto moreStored = [&]() {
    const auto deadline = std::chrono::steady_clock::now() + RefillWait;
    for (;;) {
      if (!IsOpen() || FGeneration != generation) return true;  // noticed above
      const std::uint32_t now = lvx::LoadCount(FData->WriteCount);
      if (now != write) {
        write = now;
        return true;
      }
      if (!metFullRing || std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  for (;;) {
    if (!IsOpen() || FGeneration != generation) return TTaken::tkRunEnded;
    const std::uint32_t read = lvx::LoadCount(FData->ReadCount);
    // A runner never gets a whole ring ahead; one that does has overwritten
    // lines not yet read.
    if (static_cast<std::uint32_t>(lvx::LoadCount(FData->WriteCount) - read) >
        lvx::RingSlotCount)
      return TTaken::tkBroken;
    // Caught up, also when a step entered from the handler has read past
    // the count taken above.
    const std::uint32_t ahead = write - read;
    if (ahead == 0 || ahead > lvx::RingSlotCount) {
      if (moreStored()) continue;
      return TTaken::tkAll;
    }
    if (ahead >= lvx::RingRoom) metFullRing = true;
    const std::string line =
        korvane::Utf16ToUtf8(lvx::SlotText(FData->Ring[lvx::GetSlotIndex(read)]));
    lvx::StoreCount(FData->ReadCount, read + 1);
    Handle(line);
  }
}

std::optional<TExternalRunEnd> TExternalRun::Poll(const TLineHandler& Handle) {
  korvane::ReapReleasedProcesses();
  if (!IsOpen()) return std::nullopt;
  TTaken taken = TakeLines(Handle);
  if (taken == TTaken::tkRunEnded) return std::nullopt;
  if (taken == TTaken::tkBroken) {
    const korvane::TProcessEnd end = FProcess.KillAndReap().value_or(korvane::TProcessEnd{});
    return EndWith(end, false,
                   "The runner " + FRunnerName +
                       " wrote more lines than its data block holds and was stopped");
  }

  bool killed = false;
  std::optional<korvane::TProcessEnd> end = FProcess.PollExit();
  if (!end && FCancelAsked && std::chrono::steady_clock::now() - *FCancelAsked >= FCancelGrace) {
    end = FProcess.KillAndReap();
    killed = true;
  }
  if (!end) return std::nullopt;
  // The runner is gone: its last lines, the cancellation line perhaps, are
  // all in the ring now.
  if (TakeLines(Handle) == TTaken::tkRunEnded) return std::nullopt;
  if (killed)
    return EndWith(*end, true,
                   "The runner " + FRunnerName + " did not stop within " +
                       DurationText(FCancelGrace) + " of the stop request and was ended");
  return EndWith(*end, false,
                 "The runner " + FRunnerName + (end->Signalled ? " was ended by " : " ended with ") +
                     end->Describe() + " before the analysis was complete");
}

TExternalRunEnd TExternalRun::EndWith(const korvane::TProcessEnd& Process, bool KilledAfterCancel,
                                      std::string Message) {
  Release();
  return TExternalRunEnd{Process, KilledAfterCancel, std::move(Message)};
}

void TExternalRun::RequestCancel() {
  if (!IsOpen()) return;
  lvx::StoreCancelByte(*FData, 1);
  if (!FCancelAsked) FCancelAsked = std::chrono::steady_clock::now();
}

void TExternalRun::Release() {
  if (IsOpen()) {
    // Nobody reads this run's lines any more: a runner still at work stops
    // at the engine's next line, or while it waits for room.
    if (FProcess.Active()) lvx::StoreCancelByte(*FData, 1);
    FData = nullptr;
    FProcess.Release();
    korvane::UnlinkSharedMemory(FDataBlock.Name());
    korvane::UnlinkSharedMemory(FParamsBlock.Name());
    FDataBlock = korvane::TSharedMemory();
    FParamsBlock = korvane::TSharedMemory();
    FCancelAsked.reset();
  }
  korvane::ReapReleasedProcesses();
}

void TExternalRun::Terminate() {
  FProcess.KillAndReap();
  Release();
}

}  // namespace lintrove
