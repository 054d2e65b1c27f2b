#pragma once
// One measured piece of work in a fresh process of its own, so that its
// peak resident memory is its own and not the peak of whatever the
// benchmark ran before it. The parent forks; the child runs the work,
// times it, writes the time and the work's report into a pipe and ends with
// _exit (no static destructors, no atexit handlers). The parent reads the
// pipe, reaps the child with wait4 and takes its peak resident memory
// (ru_maxrss) and processor time from the child's rusage.
//
// Fork from a parent that runs no threads of its own (the benchmark
// programs do not): only the forking thread goes on in the child. The work
// may start threads; they end with the child.
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace korvane::bench {

struct TChildRun {
  bool Succeeded = false;      // the work returned and its report arrived whole
  std::string Failure;         // why not, when it did not
  double Seconds = 0;          // the work's wall time, taken in the child around it
  double ProcessSeconds = 0;   // fork to reap, taken in the parent
  double CpuSeconds = 0;       // the child's user and system time
  std::int64_t PeakKiB = 0;    // the child's peak resident memory
  std::string Report;          // what the work returned
};

namespace detail {

inline bool WriteAll(int Fd, const void* Data, std::size_t Size) {
  const char* p = static_cast<const char*>(Data);
  while (Size > 0) {
    const ssize_t n = ::write(Fd, p, Size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    Size -= static_cast<std::size_t>(n);
  }
  return true;
}

inline double TimevalSeconds(const timeval& T) {
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_usec) / 1e6;
}

}  // namespace detail

// Runs Work in a child process and measures it. What the child sends: one
// byte (1 the work returned, 0 it threw), the work's seconds (a double),
// then the report, or the exception's message.
inline TChildRun RunInFreshProcess(const std::function<std::string()>& Work) {
  TChildRun run;
  int fds[2];
  if (::pipe(fds) != 0) {
    run.Failure = std::string("pipe: ") + std::strerror(errno);
    return run;
  }
  std::fflush(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) {
    run.Failure = std::string("fork: ") + std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return run;
  }
  if (pid == 0) {
    ::close(fds[0]);
    char ok = 1;
    std::string text;
    const auto workStart = std::chrono::steady_clock::now();
    try {
      text = Work();
    } catch (const std::exception& e) {
      ok = 0;
      text = e.what();
    } catch (...) {
      ok = 0;
      text = "unknown exception";
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - workStart).count();
    const bool sent = detail::WriteAll(fds[1], &ok, 1) &&
                      detail::WriteAll(fds[1], &seconds, sizeof seconds) &&
                      detail::WriteAll(fds[1], text.data(), text.size());
    ::close(fds[1]);
    ::_exit(sent ? 0 : 2);
  }

  ::close(fds[1]);
  std::string received;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    received.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);

  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0)
    if (errno != EINTR) {
      run.Failure = std::string("wait4: ") + std::strerror(errno);
      return run;
    }
  run.ProcessSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.CpuSeconds = detail::TimevalSeconds(usage.ru_utime) + detail::TimevalSeconds(usage.ru_stime);
  run.PeakKiB = usage.ru_maxrss;  // KiB on Linux

  constexpr std::size_t head = 1 + sizeof(double);
  if (WIFSIGNALED(status)) {
    run.Failure = "child ended by signal " + std::to_string(WTERMSIG(status));
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || received.size() < head) {
    run.Failure = "child ended with status " + std::to_string(WEXITSTATUS(status));
  } else {
    std::memcpy(&run.Seconds, received.data() + 1, sizeof(double));
    run.Report = received.substr(head);
    if (received[0] == 1)
      run.Succeeded = true;
    else
      run.Failure = "the work threw: " + run.Report;
  }
  return run;
}

// A temporary folder, named from Prefix, that goes with everything in it.
class TScratchDir {
 public:
  explicit TScratchDir(const std::string& Prefix) {
    std::string templ = (std::filesystem::temp_directory_path() / (Prefix + "-XXXXXX")).string();
    if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FPath = templ;
  }
  ~TScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  TScratchDir(const TScratchDir&) = delete;
  TScratchDir& operator=(const TScratchDir&) = delete;
  const std::filesystem::path& Path() const { return FPath; }

 private:
  std::filesystem::path FPath;
};

}  // namespace korvane::bench
