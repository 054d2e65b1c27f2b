#pragma once
// The threads of the test process, as the system lists them: for tests
// that a run or a loop leaves no thread behind, or runs on the threads it
// was given.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>

namespace korvane::testing {

// The system's numbers of the process's threads.
inline std::set<pid_t> ThreadIds() {
  std::set<pid_t> Ids;
  for (const auto& E : std::filesystem::directory_iterator("/proc/self/task"))
    Ids.insert(static_cast<pid_t>(std::stol(E.path().filename().string())));
  return Ids;
}

// How many threads the process has.
inline std::size_t ThreadCount() {
  std::size_t N = 0;
  for ([[maybe_unused]] const auto& E : std::filesystem::directory_iterator("/proc/self/task")) ++N;
  return N;
}

}  // namespace korvane::testing
