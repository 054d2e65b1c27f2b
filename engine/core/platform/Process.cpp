#include "engine/core/platform/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

extern char** environ;

namespace korvane {

namespace {

std::mutex& ReleasedLock() {
  static std::mutex lock;
  return lock;
}

std::vector<int>& Released() {
  static std::vector<int> pids;
  return pids;
}

TProcessEnd EndOf(int Status) {
  TProcessEnd end;
  if (WIFSIGNALED(Status)) {
    end.Signalled = true;
    end.Signal = WTERMSIG(Status);
  } else if (WIFEXITED(Status)) {
    end.ExitCode = WEXITSTATUS(Status);
  }
  return end;
}

// waitpid without blocking: 1 reaped (Status set), 0 still running, -1 not
// a child of this process (any more).
int TryReap(int Pid, int& Status) {
  for (;;) {
    const int r = ::waitpid(Pid, &Status, WNOHANG);
    if (r == Pid) return 1;
    if (r == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

// The environment with the additions, as NAME=value texts.
std::vector<std::string> MergedEnvironment(const TEnvironmentAdditions& Additions) {
  std::vector<std::string> merged;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const std::string_view name = entry.substr(0, entry.find('='));
    const bool replaced = std::any_of(Additions.begin(), Additions.end(),
                                      [&](const auto& A) { return A.first == name; });
    if (!replaced) merged.emplace_back(entry);
  }
  for (const auto& [name, value] : Additions) merged.push_back(name + "=" + value);
  return merged;
}

}  // namespace

std::string TProcessEnd::Describe() const {
  if (!Signalled) return "exit code " + std::to_string(ExitCode);
  const char* name = ::strsignal(Signal);
  return "signal " + std::to_string(Signal) + (name ? " (" + std::string(name) + ")" : "");
}

TProcess::TProcess(TProcess&& Other) noexcept : FPid(std::exchange(Other.FPid, 0)) {}

TProcess& TProcess::operator=(TProcess&& Other) noexcept {
  if (this != &Other) {
    Release();
    FPid = std::exchange(Other.FPid, 0);
  }
  return *this;
}

int TProcess::Start(const std::string& Program, const TEnvironmentAdditions& Additions) {
  Release();
  ReapReleasedProcesses();
  std::vector<std::string> environment = MergedEnvironment(Additions);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string name = Program;
  char* argv[] = {name.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // No descriptor of this process but the standard ones reaches the child.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  pid_t pid = 0;
  // A program that cannot be executed makes posix_spawn fail with the
  // reason; the child it began is then gone already.
  const int error = ::posix_spawn(&pid, Program.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return error;
  FPid = pid;
  return 0;
}

std::optional<TProcessEnd> TProcess::PollExit() {
  if (FPid <= 0) return std::nullopt;
  int status = 0;
  const int r = TryReap(FPid, status);
  if (r == 0) return std::nullopt;
  FPid = 0;
  // Reaped by someone else: nothing is known of how it ended.
  return r == 1 ? EndOf(status) : TProcessEnd{};
}

std::optional<TProcessEnd> TProcess::KillAndReap() {
  if (FPid <= 0) return std::nullopt;
  const int pid = std::exchange(FPid, 0);
  int status = 0;
  if (TryReap(pid, status) == 1) return EndOf(status);
  ::kill(pid, SIGKILL);
  for (;;) {
    const int r = ::waitpid(pid, &status, 0);
    if (r == pid) return EndOf(status);
    if (r < 0 && errno != EINTR) return TProcessEnd{};
  }
}

void TProcess::Release() {
  if (FPid <= 0) return;
  const int pid = std::exchange(FPid, 0);
  int status = 0;
  if (TryReap(pid, status) != 0) return;
  std::lock_guard guard(ReleasedLock());
  Released().push_back(pid);
}

std::size_t ReapReleasedProcesses() {
  std::lock_guard guard(ReleasedLock());
  std::vector<int>& pids = Released();
  std::erase_if(pids, [](int Pid) {
    int status = 0;
    return TryReap(Pid, status) != 0;
  });
  return pids.size();
}

}  // namespace korvane
