#pragma once
// The parse-only peer as a yardstick: a driver of Free Pascal's own scanner
// and parser (fcl-passrc) that parses a list of units and prints
//   files N parsed P failed F lines_parsed L seconds S
// (L counts the lines of the units it parsed; S is its own parsing time).
// It builds no model and runs no check. The benchmarks run it on the units
// an analysis read, side by side with the analysis, and compare the time
// per line. Figures per core come from running the benchmark pinned to one
// processor (taskset -c N): the peer runs as its child, on the same one.
//
// Where it is: --peer=PATH on the benchmark's command line (taken out of
// the arguments before the benchmark library sees them), else the variable
// KORVANE_PEER. Without either, or when the file is not there, the peer's
// figures are left out and the benchmark says so once.
//
// The peer stops on some Delphi syntax. It is compared on the units it
// parses: each unit is first tried alone (once per path in a benchmark
// program), and only those it parses go into the timed runs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

extern char** environ;

namespace korvane::bench {

struct TPeerRun {
  bool Ran = false;            // the peer ran and printed its figures
  std::string Failure;         // why not
  std::int64_t Files = 0;      // units given
  std::int64_t Parsed = 0;     // units parsed
  std::int64_t Lines = 0;      // lines of the units parsed
  double Seconds = 0;          // its parsing time
};

namespace peer_detail {

inline std::string& PeerPathSetting() {
  static std::string path;
  return path;
}

inline std::string LowerExtension(const std::filesystem::path& P) {
  std::string ext = P.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// Runs Program with Args, its standard output into Output, its standard
// error thrown away. False when it could not be started or did not end
// with status 0.
inline bool RunCapturing(const std::string& Program, const std::vector<std::string>& Args,
                         std::string& Output, std::string& Failure) {
  int fds[2];
  if (::pipe(fds) != 0) {
    Failure = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(Program.c_str()));
  for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, Program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    Failure = "cannot start " + Program + ": " + std::strerror(rc);
    return false;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    Output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) {
      Failure = std::string("waitpid: ") + std::strerror(errno);
      return false;
    }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Failure = Program + " ended with status " + std::to_string(WEXITSTATUS(status));
    return false;
  }
  return true;
}

inline void WriteLines(const std::filesystem::path& Path, const std::vector<std::string>& Lines) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  for (const std::string& l : Lines) out << l << '\n';
}

// A scratch folder for the peer's list files, gone with the program.
inline const std::filesystem::path& ListDir() {
  static const std::filesystem::path dir = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "korvane-peer-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) return std::filesystem::path();
    return std::filesystem::path(templ);
  }();
  static const struct TRemove {
    ~TRemove() {
      std::error_code ec;
      if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
  } remove;
  return dir;
}

inline TPeerRun RunPeerOnce(const std::vector<std::string>& Units,
                            const std::vector<std::string>& IncludeDirs) {
  TPeerRun run;
  const std::filesystem::path dir = ListDir();
  if (dir.empty()) {
    run.Failure = "no scratch folder";
    return run;
  }
  WriteLines(dir / "units.txt", Units);
  WriteLines(dir / "include-dirs.txt", IncludeDirs);
  std::string output;
  if (!RunCapturing(PeerPathSetting(),
                    {(dir / "units.txt").string(), (dir / "include-dirs.txt").string()}, output,
                    run.Failure))
    return run;
  std::istringstream in(output);
  std::string word;
  std::map<std::string, std::string> figures;
  while (in >> word) {
    std::string value;
    if (!(in >> value)) break;
    figures[word] = value;
  }
  if (!figures.count("lines_parsed") || !figures.count("seconds")) {
    run.Failure = "unreadable peer output: " + output;
    return run;
  }
  run.Files = std::atoll(figures["files"].c_str());
  run.Parsed = std::atoll(figures["parsed"].c_str());
  run.Lines = std::atoll(figures["lines_parsed"].c_str());
  run.Seconds = std::atof(figures["seconds"].c_str());
  run.Ran = true;
  return run;
}

}  // namespace peer_detail

// Takes --peer=PATH out of the arguments; afterwards PeerParserPath()
// answers it (else KORVANE_PEER), or the empty text when neither names a
// file. Says once on stderr when there is no peer.
inline void TakePeerArgument(int& Argc, char** Argv) {
  std::string path;
  if (const char* env = std::getenv("KORVANE_PEER"); env != nullptr) path = env;
  int kept = 1;
  for (int i = 1; i < Argc; ++i) {
    const std::string_view a = Argv[i];
    if (a.starts_with("--peer="))
      path = std::string(a.substr(7));
    else
      Argv[kept++] = Argv[i];
  }
  Argc = kept;
  Argv[Argc] = nullptr;
  std::error_code ec;
  if (!path.empty() && ::access(path.c_str(), X_OK) == 0 &&
      std::filesystem::is_regular_file(path, ec)) {
    peer_detail::PeerPathSetting() = path;
  } else {
    std::fprintf(stderr,
                 "No parse-only peer%s%s: its figures are left out (build it as "
                 "../shared/anchors/README.md says and pass --peer=PATH or set KORVANE_PEER).\n",
                 path.empty() ? "" : " at ", path.c_str());
  }
}

inline const std::string& PeerParserPath() { return peer_detail::PeerPathSetting(); }

// The units of Paths (files read by an analysis) that the peer parses, and
// the folders of all of Paths, for its include files.
struct TPeerInput {
  std::vector<std::string> Units;
  std::vector<std::string> IncludeDirs;
};

inline TPeerInput PeerInputFor(const std::vector<std::string>& Paths) {
  static std::map<std::string, bool> parses;  // unit path: the peer parses it alone
  TPeerInput input;
  std::set<std::string> dirs;
  for (const std::string& p : Paths) dirs.insert(std::filesystem::path(p).parent_path().string());
  input.IncludeDirs.assign(dirs.begin(), dirs.end());
  for (const std::string& p : Paths) {
    if (peer_detail::LowerExtension(p) != ".pas") continue;
    auto it = parses.find(p);
    if (it == parses.end()) {
      const TPeerRun alone = peer_detail::RunPeerOnce({p}, input.IncludeDirs);
      it = parses.emplace(p, alone.Ran && alone.Parsed == 1).first;
    }
    if (it->second) input.Units.push_back(p);
  }
  return input;
}

// The peer on Input, Runs times; the run of the median time. Not run
// (Failure says why) without a peer or without a unit it parses.
inline TPeerRun RunPeer(const TPeerInput& Input, int Runs = 3) {
  TPeerRun none;
  if (PeerParserPath().empty()) {
    none.Failure = "no peer";
    return none;
  }
  if (Input.Units.empty()) {
    none.Failure = "no unit the peer parses";
    return none;
  }
  std::vector<TPeerRun> runs;
  for (int i = 0; i < Runs; ++i) {
    TPeerRun r = peer_detail::RunPeerOnce(Input.Units, Input.IncludeDirs);
    if (!r.Ran) return r;
    runs.push_back(r);
  }
  std::sort(runs.begin(), runs.end(),
            [](const TPeerRun& A, const TPeerRun& B) { return A.Seconds < B.Seconds; });
  return runs[runs.size() / 2];
}

// Microseconds per line; 0 when there are no lines.
inline double MicrosPerLine(double Seconds, std::int64_t Lines) {
  return Lines > 0 ? Seconds * 1e6 / static_cast<double>(Lines) : 0;
}

}  // namespace korvane::bench
