// Fuzz target over a whole analysis: the input becomes the files of a small
// project on disk and the engine analyses it as the host would. The first
// byte picks what the rest of the input is:
//   0  a unit analysed on its own (loading, line scan, include handling,
//      tokenizer, parser);
//   1  a project file;
//   2  the form file of a fixed unit (text or binary form);
//   3  an include file that a fixed unit includes.
// Anything that escapes the run as an exception (a crash report is written)
// is a fault, and so is any sanitizer finding.
//
// The files go into a folder of the process's own, which goes with the
// process when it ends normally (a process stopped by a fault leaves it,
// with the crash report). A run of a tiny project costs mostly the blank
// elements its pools pre-create for a large one, so the pools pre-create a
// few only.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/analysis/KorvaneLibrary.h"
#include "engine/symbols/ObjectPools.h"
#include "host/HostLines.h"
#include "shared/EngineInterface.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kPoolBatch = 4;

const fs::path& WorkFolder() {
  static const fs::path folder = [] {
    std::string templ = (fs::temp_directory_path() / "korvane-fuzz-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) {
      std::perror("korvane_fuzz: mkdtemp");
      std::abort();
    }
    // Crash reports go below the configuration folder: keep them in ours.
    ::setenv("XDG_CONFIG_HOME", templ.c_str(), 1);
    return fs::path(templ);
  }();
  return folder;
}

void RemoveWorkFolder() {
  std::error_code ec;
  fs::remove_all(WorkFolder(), ec);
}

void WriteFile(const fs::path& Path, const std::uint8_t* Data, std::size_t Size) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
}

void WriteText(const fs::path& Path, const std::string& Text) {
  WriteFile(Path, reinterpret_cast<const std::uint8_t*>(Text.data()), Text.size());
}

void LVX_STDCALL Receive(void*, char16_t* Line) { korvane::RunFreeString(Line); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WorkFolder();
  // Registered after the folder's name, so that it runs while the name is
  // still there.
  std::atexit(RemoveWorkFolder);
  korvane::SetRunPoolBatchLimit(kPoolBatch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const fs::path& dir = WorkFolder();
  const std::uint8_t mode = Data[0] % 4;
  ++Data;
  --Size;

  fs::path target;
  switch (mode) {
    case 0:
      target = dir / "Fuzzed.pas";
      WriteFile(target, Data, Size);
      break;
    case 1:
      target = dir / "Fuzzed.dpr";
      WriteFile(target, Data, Size);
      WriteText(dir / "Helper.pas", "unit Helper;\ninterface\nprocedure P;\nimplementation\n"
                                    "procedure P; begin end;\nend.\n");
      break;
    case 2:
      target = dir / "FormUnit.pas";
      WriteText(target,
                "unit FormUnit;\ninterface\nuses Classes;\ntype\n  TForm1 = class(TComponent)\n"
                "    Button1: TComponent;\n    procedure Button1Click(Sender: TObject);\n"
                "  end;\nvar Form1: TForm1;\nimplementation\n{$R *.dfm}\n"
                "procedure TForm1.Button1Click(Sender: TObject); begin end;\nend.\n");
      WriteFile(dir / "FormUnit.dfm", Data, Size);
      break;
    default:
      target = dir / "Includer.pas";
      WriteText(target, "unit Includer;\ninterface\n{$I Fuzzed.inc}\nimplementation\nend.\n");
      WriteFile(dir / "Fuzzed.inc", Data, Size);
      break;
  }

  lvx::TLvxAnalyzerOptions options;
  lvx::host::FillHostOptions(options);
  const lvx::TParserCallback callback{&Receive, nullptr};
  const std::string path = target.string();
  korvane::RunAnalyzeAnsi(&options, &callback,
                          static_cast<std::uint8_t>(korvane::TCompilerVersion::D12Win32),
                          path.c_str(), "", 0, korvane::CreateProjectAnalyzer);

  if (const auto worker = korvane::CurrentWorker();
      worker != nullptr && !worker->GetCrashReportPath().empty()) {
    std::fprintf(stderr, "An exception escaped the run: see %s\n",
                 worker->GetCrashReportPath().c_str());
    std::abort();
  }
  return 0;
}
