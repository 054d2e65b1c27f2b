// Whole analysis runs over the corpus of real Delphi projects: every
// program (.dpr) and package (.dpk) of the corpus is analysed in-process,
// as the engine library does for a host, with every check selected, for
// Delphi 12 (Win32). For each project it reports the lines the parser read
// (the count of the "===Parsed" line), the lines per second of the whole
// run (parsing, completion and reports), the peak resident memory of the
// run and how the run ended. BM_AnalyzeCorpusTotal runs all of them and
// reports the totals, once with the per-module expression pass on one
// worker (workers:1, the whole analysis on one core) and once with the
// machine's default number of workers (workers:0).
//
// The corpus folder is KORVANE_CORPUS_DIR from the environment, else the one
// the build was configured with (../shared/corpus beside the repository).
// Without it the benchmarks are skipped with a message. Select projects
// with --benchmark_filter (the benchmark names hold the relative paths).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/analysis/LineWriter.h"
#include "engine/analysis/ProjectAnalyzer.h"
#include "engine/core/Utf16.h"
#include "engine/parser/ParallelLoop.h"
#include "shared/AnalyzerOptions.h"
#include "shared/ReportGlobals.h"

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
  return ext == ".dpr" || ext == ".dpk";
}

// The corpus's programs and packages, sorted by path.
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

// What one run sent that the benchmark reports.
struct TRunResult {
  std::int64_t ParsedLines = 0;  // from the "===Parsed N lines" line; 0 when none came
  bool Completed = false;        // ended with "#" and a count
  std::string LastLine;
  std::string FailureMessage;  // the line before a bare "#"
};

void ReceiveLine(void* Data, char16_t* Line) {
  auto* r = static_cast<TRunResult*>(Data);
  std::string text = korvane::Utf16ToUtf8(std::u16string_view(Line));
  korvane::DisposeResultLine(Line);
  constexpr std::string_view kHeader = "===Parsed ";
  if (text.starts_with(kHeader)) r->ParsedLines = std::atoll(text.c_str() + kHeader.size());
  if (text.starts_with("#")) {
    r->Completed = text.size() > 1;
    if (!r->Completed) r->FailureMessage = r->LastLine;
  }
  r->LastLine = std::move(text);
}

TRunResult AnalyzeProject(const fs::path& Project) {
  TRunResult result;
  const lvx::TParserCallback callback{&ReceiveLine, &result};
  korvane::TDelphiProjectAnalyzer analyzer;
  std::string configuration;
  analyzer.AnalyzeProject(lvx::AllChecksOptions(), callback, korvane::TCompilerVersion::D12Win32,
                          configuration, Project.string(), "", false);
  return result;
}

// The process's peak resident memory (VmHWM) in KiB; 0 when unknown.
std::int64_t PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:")) return std::atoll(line.c_str() + 6);
  return 0;
}

// Starts a new peak measurement (Linux resets VmHWM to the current
// resident size); false when the kernel does not allow it, and the peak is
// then the process's peak so far.
bool ResetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  if (!clear) return false;
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

double Seconds(std::chrono::steady_clock::duration D) {
  return std::chrono::duration<double>(D).count();
}

void BM_AnalyzeProject(benchmark::State& State, fs::path Project) {
  TRunResult last;
  double seconds = 0;
  std::int64_t peakKiB = 0;
  bool peakOfRun = true;
  for (auto _ : State) {
    peakOfRun = ResetPeakResident() && peakOfRun;
    const auto start = std::chrono::steady_clock::now();
    last = AnalyzeProject(Project);
    seconds += Seconds(std::chrono::steady_clock::now() - start);
    peakKiB = std::max(peakKiB, PeakResidentKiB());
  }
  const double iterations = static_cast<double>(std::max<std::int64_t>(1, State.iterations()));
  State.counters["lines"] = static_cast<double>(last.ParsedLines);
  State.counters["lines/s"] =
      seconds > 0 ? static_cast<double>(last.ParsedLines) * iterations / seconds : 0;
  State.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
  std::string label = last.Completed ? "completed" : "failed: " + last.FailureMessage;
  if (!peakOfRun) label += " (peak of the process)";
  State.SetLabel(label);
}

void BM_AnalyzeCorpusTotal(benchmark::State& State) {
  const std::vector<fs::path>& projects = CorpusProjects();
  if (projects.empty()) {
    State.SkipWithError(("no corpus at " + CorpusDir() + " (set KORVANE_CORPUS_DIR)").c_str());
    return;
  }
  const auto workers = static_cast<std::int32_t>(State.range(0));
  korvane::SetDefaultParallelWorkers(workers);
  std::int64_t lines = 0;
  std::int64_t completed = 0;
  std::int64_t peakKiB = 0;
  double seconds = 0;
  for (auto _ : State) {
    lines = completed = 0;
    for (const fs::path& p : projects) {
      ResetPeakResident();
      const auto start = std::chrono::steady_clock::now();
      const TRunResult r = AnalyzeProject(p);
      seconds += Seconds(std::chrono::steady_clock::now() - start);
      peakKiB = std::max(peakKiB, PeakResidentKiB());
      lines += r.ParsedLines;
      completed += r.Completed ? 1 : 0;
    }
  }
  korvane::SetDefaultParallelWorkers(0);
  const double iterations = static_cast<double>(std::max<std::int64_t>(1, State.iterations()));
  State.counters["workers"] =
      static_cast<double>(workers > 0 ? workers : korvane::DefaultParallelWorkers());
  State.counters["projects"] = static_cast<double>(projects.size());
  State.counters["completed"] = static_cast<double>(completed);
  State.counters["lines"] = static_cast<double>(lines);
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
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("BM_AnalyzeCorpusTotal", BM_AnalyzeCorpusTotal)
      ->ArgName("workers")
      ->Arg(1)
      ->Arg(0)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  RegisterCorpusBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
