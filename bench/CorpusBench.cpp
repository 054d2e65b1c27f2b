// Whole analysis runs over the corpus of real Delphi projects: every
// program (.dpr) and package (.dpk) of the corpus, and every project as its
// .dproj defines it (its main source with the search folders, defines and
// options of its default configuration), is analysed as the engine
// library does for a host, with every check selected, for Delphi 12
// (Win32), each run in a fresh process of its own (BenchProcess.h) so that
// its peak resident memory is its own. For each project it reports the
// distinct source lines (every Pascal, project and include file once), the
// lines the parser read (the count of the "===Parsed" line, which counts an
// include file once per inclusion), the distinct lines per second of the
// whole run (parsing, completion and reports), the run's peak resident
// memory and how the run ended; the benchmark's time is the analysis's own
// wall time. Each project runs with the per-module expression pass on one
// worker (workers:1, the whole analysis on one core) and with the machine's
// default number of workers (workers:0). BM_AnalyzeCorpusTotal runs all of
// them and reports the sum of the times, the distinct lines, the lines per
// second and the largest single-project peak.
//
// The corpus folder is KORVANE_CORPUS_DIR from the environment, else the one
// the build was configured with (../shared/corpus beside the repository).
// Without it the benchmarks are skipped with a message. Select projects
// with --benchmark_filter (the benchmark names hold the relative paths).
//
// Beside each run, with the parse-only peer (PeerParser.h: --peer=PATH or
// KORVANE_PEER), the Pascal units the analysis read that the peer parses
// are parsed by it as well: us/line is the analysis's microseconds per
// distinct line, peer_us/line the peer's per line it parsed, x_peer the one
// over the other. Pin the program to one processor (taskset -c N) for the
// figures of one core: the peer and the analysis then run on the same one,
// and the default number of workers follows the processors the process may
// use.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchAnalysis.h"
#include "PeerParser.h"
#include "engine/core/ParallelLoop.h"

#ifndef KORVANE_CORPUS_DIR
#define KORVANE_CORPUS_DIR "../shared/corpus"
#endif

namespace {

namespace fs = std::filesystem;

std::string CorpusDir() {
  if (const char* env = std::getenv("KORVANE_CORPUS_DIR"); env != nullptr && *env != 0) return env;
  return KORVANE_CORPUS_DIR;
}

bool IsProjectFile(const fs::path& P) {
  std::string ext = P.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".dpr" || ext == ".dpk" || ext == ".dproj";
}

// The corpus's programs, packages and project files, sorted by path.
const std::vector<fs::path>& CorpusProjects() {
  static const std::vector<fs::path> projects = [] {
    std::vector<fs::path> found;
    std::error_code ec;
    const fs::path dir = CorpusDir();
    if (!fs::is_directory(dir, ec)) return found;
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      if (it->is_regular_file(ec) && IsProjectFile(it->path())) found.push_back(it->path());
    std::sort(found.begin(), found.end());
    return found;
  }();
  return projects;
}

void SetRunLabel(benchmark::State& State, const korvane::bench::TProjectRun& Run) {
  if (!Run.Ran)
    State.SetLabel("failed to run: " + Run.ProcessFailure);
  else
    State.SetLabel(Run.Completed ? "completed" : "failed: " + Run.FailureMessage);
}

// The peer on the units Run read, its figures as counters beside the run's.
void SetPeerCounters(benchmark::State& State, const korvane::bench::TProjectRun& Run,
                     double Seconds) {
  State.counters["us/line"] = korvane::bench::MicrosPerLine(Seconds, Run.DistinctLines);
  if (korvane::bench::PeerParserPath().empty() || !Run.Ran) return;
  const korvane::bench::TPeerRun peer =
      korvane::bench::RunPeer(korvane::bench::PeerInputFor(Run.Paths));
  if (!peer.Ran) return;
  const double peerUs = korvane::bench::MicrosPerLine(peer.Seconds, peer.Lines);
  State.counters["peer_lines"] = static_cast<double>(peer.Lines);
  State.counters["peer_us/line"] = peerUs;
  State.counters["x_peer"] = peerUs > 0 ? State.counters["us/line"] / peerUs : 0;
}

void BM_AnalyzeProject(benchmark::State& State, fs::path Project) {
  const auto workers = static_cast<std::int32_t>(State.range(0));
  korvane::bench::TProjectRun last;
  double seconds = 0;
  std::int64_t peakKiB = 0;
  for (auto _ : State) {
    last = korvane::bench::AnalyzeInFreshProcess(Project, workers);
    State.SetIterationTime(last.Seconds);
    seconds += last.Seconds;
    peakKiB = std::max(peakKiB, last.PeakKiB);
  }
  const double iterations = static_cast<double>(std::max<std::int64_t>(1, State.iterations()));
  State.counters["lines"] = static_cast<double>(last.DistinctLines);
  State.counters["parsed_lines"] = static_cast<double>(last.ParsedLines);
  State.counters["lines/s"] =
      seconds > 0 ? static_cast<double>(last.DistinctLines) * iterations / seconds : 0;
  State.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
  SetPeerCounters(State, last, seconds / iterations);
  SetRunLabel(State, last);
}

void BM_AnalyzeCorpusTotal(benchmark::State& State) {
  const std::vector<fs::path>& projects = CorpusProjects();
  if (projects.empty()) {
    State.SkipWithError(("no corpus at " + CorpusDir() + " (set KORVANE_CORPUS_DIR)").c_str());
    return;
  }
  const auto workers = static_cast<std::int32_t>(State.range(0));
  std::int64_t lines = 0;
  std::int64_t parsedLines = 0;
  std::int64_t completed = 0;
  std::int64_t peakKiB = 0;
  double seconds = 0;
  for (auto _ : State) {
    lines = parsedLines = completed = 0;
    double iterationSeconds = 0;
    for (const fs::path& p : projects) {
      const korvane::bench::TProjectRun r = korvane::bench::AnalyzeInFreshProcess(p, workers);
      iterationSeconds += r.Seconds;
      peakKiB = std::max(peakKiB, r.PeakKiB);
      lines += r.DistinctLines;
      parsedLines += r.ParsedLines;
      completed += r.Completed ? 1 : 0;
    }
    State.SetIterationTime(iterationSeconds);
    seconds += iterationSeconds;
  }
  const double iterations = static_cast<double>(std::max<std::int64_t>(1, State.iterations()));
  State.counters["workers"] =
      static_cast<double>(workers > 0 ? workers : korvane::DefaultParallelWorkers());
  State.counters["projects"] = static_cast<double>(projects.size());
  State.counters["completed"] = static_cast<double>(completed);
  State.counters["lines"] = static_cast<double>(lines);
  State.counters["parsed_lines"] = static_cast<double>(parsedLines);
  State.counters["lines/s"] = seconds > 0 ? static_cast<double>(lines) * iterations / seconds : 0;
  State.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
}

// One benchmark per project, named by its path below the corpus folder,
// then the total.
void RegisterCorpusBenchmarks() {
  const fs::path dir = CorpusDir();
  for (const fs::path& p : CorpusProjects()) {
    const std::string name = "BM_AnalyzeProject/" + p.lexically_relative(dir).generic_string();
    benchmark::RegisterBenchmark(name.c_str(), BM_AnalyzeProject, p)
        ->ArgName("workers")
        ->Arg(1)
        ->Arg(0)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("BM_AnalyzeCorpusTotal", BM_AnalyzeCorpusTotal)
      ->ArgName("workers")
      ->Arg(1)
      ->Arg(0)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  korvane::bench::TakePeerArgument(argc, argv);
  RegisterCorpusBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
