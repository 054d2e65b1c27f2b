#pragma once
// Runs a piece of a test in a child process of a namespace of its own:
//
//   RunWithPrivateShm   a shared-memory folder of its own: a private mount
//                       namespace (inside a user namespace of its own) with
//                       a fresh tmpfs on /dev/shm, of a given size or
//                       read-only; what the child creates there goes with it.
//   RunAsPlainUser      a user namespace without mapped ids: the child keeps
//                       its files' owner but no privilege over them, as an
//                       ordinary user (also when the test runs as root).
//
// Where the machine does not let a process make such namespaces, nothing
// runs and the caller skips.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace korvane::testing {

struct TPrivateShm {
  // The tmpfs's size in bytes; 0 for the system's default.
  std::size_t Size = 0;
  bool ReadOnly = false;
};

namespace private_shm {

inline bool WriteText(const char* Path, const std::string& Text) {
  const int fd = ::open(Path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, Text.data(), Text.size()) == static_cast<ssize_t>(Text.size());
  ::close(fd);
  return ok;
}

// The child's exit status when the namespace could not be made.
inline constexpr int kNoNamespace = 125;

}  // namespace private_shm

// Runs Body in a child with its own /dev/shm; answers the status Body
// answered (0 to 124), or nothing when the namespace could not be made.
inline std::optional<int> RunWithPrivateShm(const TPrivateShm& Shm,
                                            const std::function<int()>& Body) {
  std::fflush(nullptr);
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    using private_shm::kNoNamespace;
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(kNoNamespace);
    private_shm::WriteText("/proc/self/setgroups", "deny");
    if (!private_shm::WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !private_shm::WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
      ::_exit(kNoNamespace);
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(kNoNamespace);
    const std::string options = Shm.Size ? "size=" + std::to_string(Shm.Size) : std::string();
    if (::mount("tmpfs", "/dev/shm", "tmpfs", Shm.ReadOnly ? MS_RDONLY : 0,
                options.empty() ? nullptr : options.c_str()) != 0)
      ::_exit(kNoNamespace);
    int status = 124;
    try {
      status = Body();
    } catch (...) {
    }
    std::fflush(nullptr);
    ::_exit(status);
  }
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0) {
  }
  if (!WIFEXITED(raw) || WEXITSTATUS(raw) == private_shm::kNoNamespace) return std::nullopt;
  return WEXITSTATUS(raw);
}

// Runs Body as RunWithPrivateShm does, in a user namespace without mapped
// ids.
inline std::optional<int> RunAsPlainUser(const std::function<int()>& Body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    if (::unshare(CLONE_NEWUSER) != 0) ::_exit(private_shm::kNoNamespace);
    int status = 124;
    try {
      status = Body();
    } catch (...) {
    }
    std::fflush(nullptr);
    ::_exit(status);
  }
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0) {
  }
  if (!WIFEXITED(raw) || WEXITSTATUS(raw) == private_shm::kNoNamespace) return std::nullopt;
  return WEXITSTATUS(raw);
}

}  // namespace korvane::testing
