#pragma once
// Support for tests that start processes.
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "engine/core/platform/Process.h"

namespace korvane::testing {

// Waits until the process is gone for good: ended and reaped (a zombie
// still answers kill(Pid, 0)). Released processes are reaped meanwhile.
inline bool GoneForGood(int Pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    korvane::ReapReleasedProcesses();
    if (::kill(Pid, 0) == -1 && errno == ESRCH) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace korvane::testing
