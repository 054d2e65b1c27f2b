#include "plugin/SimpleThread.h"

#include <thread>

namespace lintrove {

TSimpleThread* TSimpleThread::CreateSimple(bool CreateSuspended, TAction Action) {
  auto* thread = new TSimpleThread(std::move(Action));
  if (!CreateSuspended) thread->Start();
  return thread;
}

void TSimpleThread::Start() {
  if (FStarted) return;
  FStarted = true;
  std::thread([this] { Execute(); }).detach();
}

void TSimpleThread::Execute() {
  // Windows initialises COM for the thread here; nothing on this side needs it.
  try {
    if (FAction) FAction();
  } catch (...) {
  }
  delete this;
}

TSimpleThread* RunInThread(TSimpleThread::TAction Action) {
  return TSimpleThread::CreateSimple(false, std::move(Action));
}

}  // namespace lintrove
