#pragma once
// A thread that runs one action and then ends; nobody waits for it.
#include <functional>
#include <memory>

namespace lintrove {

class TSimpleThread {
 public:
  using TAction = std::function<void()>;

  // Starts a thread that runs Action once (at once, or at Start when
  // CreateSuspended). An exception that Action raises ends the thread and
  // is not reported. The thread frees itself when Action returns.
  static TSimpleThread* CreateSimple(bool CreateSuspended, TAction Action);
  // Starts a suspended thread; each thread starts once.
  void Start();

 private:
  explicit TSimpleThread(TAction Action) : FAction(std::move(Action)) {}
  void Execute();

  TAction FAction;
  bool FStarted = false;
};

// CreateSimple(false, Action).
TSimpleThread* RunInThread(TSimpleThread::TAction Action);

}  // namespace lintrove
