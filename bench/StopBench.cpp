// How soon a run stops after the host asks it to, on one large unit.
//
// A unit of routines of about 14 MB (--mb=N for another size) and a program
// using it are written into a temporary folder; for each delay (--delays=
// seconds separated by commas, by default 1, 3, 5, 8 and 11, which fall into
// the unit's interface, its implementation, the passes after parsing and the
// report pass on a usual machine) a fresh process starts the analysis as the
// engine library runs it for a host, asks it to stop after the delay from a
// second thread, and reports the seconds from the request to the end of the
// run, with the last line the host had received before the request (where
// the run stood). The run is asked the way the library's Cancel asks it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BenchDelphiText.h"
#include "BenchProcess.h"
#include "engine/analysis/LineWriter.h"
#include "engine/analysis/ProjectAnalyzer.h"
#include "engine/core/Utf16.h"
#include "shared/AnalyzerOptions.h"
#include "shared/ReportGlobals.h"

namespace {

namespace fs = std::filesystem;
using namespace korvane;

fs::path WriteProject(const fs::path& Dir, std::size_t Bytes) {
  std::string body;
  std::string heads;
  int n = 0;
  while (body.size() + heads.size() < Bytes) {
    body += benchtext::Routine("R" + std::to_string(n), n) + "\n";
    heads += "function R" + std::to_string(n) + "(A: Integer; const S: string): Integer;\n";
    ++n;
  }
  std::ofstream unit(Dir / "UBig.pas", std::ios::binary | std::ios::trunc);
  unit << "unit UBig;\n\ninterface\n\n" << heads << "\nimplementation\n\n" << body << "end.\n";
  std::ofstream program(Dir / "Big.dpr", std::ios::binary | std::ios::trunc);
  program << "program Big;\n\nuses\n  UBig;\n\nbegin\n  WriteLn(R0(1, 'a'));\nend.\n";
  if (!unit || !program) throw std::runtime_error("cannot write the project");
  return Dir / "Big.dpr";
}

struct TReceived {
  std::mutex Lock;
  std::string LastLine;
};

void Receive(void* Data, char16_t* Line) {
  auto* r = static_cast<TReceived*>(Data);
  std::string text = Utf16ToUtf8(std::u16string_view(Line));
  DisposeResultLine(Line);
  const std::lock_guard<std::mutex> guard(r->Lock);
  r->LastLine = std::move(text);
}

// In the child: the run, the stop request after Delay seconds, and the
// report "<seconds from the request to the end> <last line before it>".
std::string StopAfter(const fs::path& Project, double Delay) {
  TReceived received;
  const lvx::TParserCallback callback{&Receive, &received};
  TDelphiProjectAnalyzer analyzer;
  std::chrono::steady_clock::time_point ended;
  std::thread run([&] {
    std::string configuration;
    try {
      analyzer.AnalyzeProject(lvx::AllChecksOptions(), callback, TCompilerVersion::D12Win32,
                              configuration, Project.string(), "", false);
    } catch (const std::exception&) {
      // The stop escapes as ECancelled.
    }
    ended = std::chrono::steady_clock::now();
  });
  std::this_thread::sleep_for(std::chrono::duration<double>(Delay));
  std::string where;
  {
    const std::lock_guard<std::mutex> guard(received.Lock);
    where = received.LastLine;
  }
  const auto asked = std::chrono::steady_clock::now();
  analyzer.SetCancelled(true);
  run.join();
  const double latency = std::chrono::duration<double>(ended - asked).count();
  return std::to_string(latency > 0 ? latency : 0.0) + " " + where.substr(0, 60);
}

std::vector<double> ParseDelays(const std::string& Text) {
  std::vector<double> delays;
  std::stringstream in(Text);
  std::string item;
  while (std::getline(in, item, ',')) delays.push_back(std::stod(item));
  return delays;
}

}  // namespace

int main(int argc, char** argv) {
  double mb = 14;
  std::vector<double> delays = {1, 3, 5, 8, 11};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--mb="))
      mb = std::stod(arg.substr(5));
    else if (arg.starts_with("--delays="))
      delays = ParseDelays(arg.substr(9));
    else {
      std::fprintf(stderr, "usage: %s [--mb=N] [--delays=S,S,...]\n", argv[0]);
      return 1;
    }
  }
  std::string templ = (fs::temp_directory_path() / "korvane-stop-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) return 1;
  const fs::path dir = templ;
  const fs::path project = WriteProject(dir, static_cast<std::size_t>(mb * 1024 * 1024));
  std::printf("unit of %.1f MB\n%8s %10s  %s\n", static_cast<double>(fs::file_size(dir / "UBig.pas")) / (1024 * 1024),
              "delay s", "stop s", "last line before the request");
  for (const double delay : delays) {
    const bench::TChildRun child = bench::RunInFreshProcess([&] { return StopAfter(project, delay); });
    if (!child.Succeeded) {
      std::printf("%8.1f %10s  (%s)\n", delay, "failed", child.Failure.c_str());
      continue;
    }
    const std::size_t space = child.Report.find(' ');
    std::printf("%8.1f %10.3f  %s\n", delay, std::stod(child.Report.substr(0, space)),
                space == std::string::npos ? "" : child.Report.substr(space + 1).c_str());
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
