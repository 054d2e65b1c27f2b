#pragma once
// A whole analysis of one project, as the engine library runs it for a
// host (every check selected, Delphi 12 Win32), in a fresh process
// (BenchProcess.h): the figures of the run and its own peak memory.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "BenchProcess.h"
#include "engine/analysis/LineWriter.h"
#include "engine/analysis/ProjectAnalyzer.h"
#include "engine/core/ParallelLoop.h"
#include "engine/core/Utf16.h"
#include "engine/source/CodeLines.h"
#include "shared/AnalyzerOptions.h"
#include "shared/ReportGlobals.h"

namespace korvane::bench {

struct TProjectRun {
  bool Ran = false;              // the child ran the analysis and reported
  std::string ProcessFailure;    // why not
  std::int64_t ParsedLines = 0;  // the "===Parsed N lines" count (includes once per inclusion)
  std::int64_t DistinctLines = 0;  // every source file's lines once (DistinctSourceLines)
  bool Completed = false;          // ended with "#" and a count
  std::string FailureMessage;      // the line before a bare "#"
  double Seconds = 0;              // the analysis's wall time
  double CpuSeconds = 0;           // the child process's user and system time
  std::int64_t PeakKiB = 0;        // the child process's peak resident memory
  std::vector<std::string> Paths;  // the source files read (DistinctSourcePaths)
};

namespace detail {

struct TReceived {
  std::int64_t ParsedLines = 0;
  // The run's distinct-line tally, taken with the parsing header (the
  // tally goes with the run).
  std::int64_t DistinctLines = 0;
  std::vector<std::string> Paths;
  bool Completed = false;
  std::string LastLine;
  std::string FailureMessage;
};

inline void ReceiveLine(void* Data, char16_t* Line) {
  auto* r = static_cast<TReceived*>(Data);
  std::string text = Utf16ToUtf8(std::u16string_view(Line));
  DisposeResultLine(Line);
  constexpr std::string_view kHeader = "===Parsed ";
  if (text.starts_with(kHeader)) {
    r->ParsedLines = std::atoll(text.c_str() + kHeader.size());
    r->DistinctLines = DistinctSourceLines();
    r->Paths = DistinctSourcePaths();
  }
  if (text.starts_with("#")) {
    r->Completed = text.size() > 1;
    if (!r->Completed) r->FailureMessage = r->LastLine;
  }
  r->LastLine = std::move(text);
}

}  // namespace detail

// Analyses Project in a child process with Workers workers for the
// per-module passes (0: the machine's default), set in the child itself.
inline TProjectRun AnalyzeInFreshProcess(const std::filesystem::path& Project,
                                         std::int32_t Workers) {
  const TChildRun child = RunInFreshProcess([&]() {
    SetDefaultParallelWorkers(Workers);
    detail::TReceived received;
    {
      const lvx::TParserCallback callback{&detail::ReceiveLine, &received};
      TDelphiProjectAnalyzer analyzer;
      std::string configuration;
      analyzer.AnalyzeProject(lvx::AllChecksOptions(), callback, TCompilerVersion::D12Win32,
                              configuration, Project.string(), "", false);
    }
    const std::vector<std::string>& paths = received.Paths;
    std::string report = std::to_string(received.ParsedLines) + ' ' +
                         std::to_string(received.DistinctLines) + ' ' +
                         (received.Completed ? '1' : '0') + ' ' + std::to_string(paths.size()) +
                         '\n';
    for (const std::string& p : paths) report += p + '\n';
    return report + received.FailureMessage;
  });
  TProjectRun run;
  run.Seconds = child.Seconds;
  run.CpuSeconds = child.CpuSeconds;
  run.PeakKiB = child.PeakKiB;
  if (!child.Succeeded) {
    run.ProcessFailure = child.Failure;
    return run;
  }
  std::istringstream in(child.Report);
  int completed = 0;
  std::size_t pathCount = 0;
  if (!(in >> run.ParsedLines >> run.DistinctLines >> completed >> pathCount)) {
    run.ProcessFailure = "unreadable report: " + child.Report;
    return run;
  }
  std::string line;
  std::getline(in, line);  // the rest of the first line
  for (std::size_t i = 0; i < pathCount && std::getline(in, line); ++i)
    run.Paths.push_back(line);
  run.FailureMessage.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  run.Completed = completed != 0;
  run.Ran = true;
  return run;
}

}  // namespace korvane::bench
