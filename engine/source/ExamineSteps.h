#pragma once
// TExamineStep: a step of the examination of source modules that can wait
// for the steps of other modules without keeping a native stack frame while
// it waits.
//
// A step is a coroutine: its frame lives on the heap. `co_await Step` starts
// Step at once and goes on once Step is over; an exception that ends Step
// comes out of the co_await, as it would out of a call. So steps run in
// exactly the order the same code would run in as plain calls. Run drives a
// step and every step it waits for from one loop, over an explicit stack of
// the steps that wait (each below the step it waits for): however deep the
// chain of used units, the native stack holds the frames of one step.
//
// One thread: the steps of a run are driven where Run is called.
#include <coroutine>
#include <exception>
#include <utility>
#include <vector>

namespace korvane {

class [[nodiscard]] TExamineStep {
 public:
  struct promise_type;
  using THandle = std::coroutine_handle<promise_type>;
  // The steps under way: each waits for the one above it; the top runs.
  using TStack = std::vector<THandle>;

  struct promise_type {
    TStack* Stack = nullptr;
    std::exception_ptr Error;

    TExamineStep get_return_object() noexcept {
      return TExamineStep(THandle::from_promise(*this));
    }
    // A step starts when it is awaited or run, and stays until its owner
    // lets it go, so that the one waiting can read how it ended.
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { Error = std::current_exception(); }
  };

  TExamineStep(TExamineStep&& Other) noexcept : FHandle(std::exchange(Other.FHandle, {})) {}
  TExamineStep(const TExamineStep&) = delete;
  TExamineStep& operator=(const TExamineStep&) = delete;
  TExamineStep& operator=(TExamineStep&&) = delete;
  ~TExamineStep() {
    if (FHandle) FHandle.destroy();
  }

  // Awaited by another step: this one goes on top of the stack the other
  // runs from, and the other resumes once this one is over.
  bool await_ready() const noexcept { return false; }
  void await_suspend(THandle Waiting) {
    TStack* Stack = Waiting.promise().Stack;
    FHandle.promise().Stack = Stack;
    Stack->push_back(FHandle);
  }
  void await_resume() const {
    if (FHandle.promise().Error) std::rethrow_exception(FHandle.promise().Error);
  }

  // Runs the step, and the steps it waits for, to its end; its exception
  // comes out of here.
  void Run() {
    TStack Stack;
    FHandle.promise().Stack = &Stack;
    Stack.push_back(FHandle);
    while (!Stack.empty()) {
      const THandle Top = Stack.back();
      Top.resume();
      // Not over: it waits for the step it has just put on top.
      if (Top.done()) Stack.pop_back();
    }
    await_resume();
  }

 private:
  explicit TExamineStep(THandle Handle) noexcept : FHandle(Handle) {}
  THandle FHandle;
};

}  // namespace korvane
