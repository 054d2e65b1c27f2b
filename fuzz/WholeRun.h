#pragma once
// What the whole-run targets share: a folder of the process's own for the
// files of an input, and one analysis of a file in it as the host runs it.
//
// The folder goes with the process when it ends normally (a process
// stopped by a fault leaves it, with the crash report). A run of a tiny
// project costs mostly the blank elements its pools pre-create for a large
// one, so the pools pre-create a few only.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/analysis/KorvaneLibrary.h"
#include "engine/symbols/ObjectPools.h"
#include "host/HostLines.h"
#include "shared/EngineInterface.h"

namespace korvane::fuzz {

namespace fs = std::filesystem;

inline constexpr std::int32_t kWholeRunPoolBatch = 4;

inline const fs::path& WorkFolder() {
  static const fs::path folder = [] {
    std::string templ = (fs::temp_directory_path() / "korvane-fuzz-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) {
      std::perror("korvane fuzz: mkdtemp");
      std::abort();
    }
    // Crash reports go below the configuration folder: keep them in ours.
    ::setenv("XDG_CONFIG_HOME", templ.c_str(), 1);
    return fs::path(templ);
  }();
  return folder;
}

inline void RemoveWorkFolder() {
  std::error_code ec;
  fs::remove_all(WorkFolder(), ec);
}

// The set-up of LLVMFuzzerInitialize: the folder, its removal at the end
// (registered after the folder's name, so that it runs while the name is
// still there) and the pools' small batches.
inline void InitWholeRun() {
  WorkFolder();
  std::atexit(RemoveWorkFolder);
  SetRunPoolBatchLimit(kWholeRunPoolBatch);
}

inline void WriteFile(const fs::path& Path, std::string_view Text) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out.write(Text.data(), static_cast<std::streamsize>(Text.size()));
}

inline void LVX_STDCALL ReceiveLine(void*, char16_t* Line) { RunFreeString(Line); }

// Analyses Path (a file of the work folder) for Delphi 12 (Win32) with the
// host's options. An exception that escaped the run (a crash report was
// written) is a fault.
inline void AnalyseWholeRun(const fs::path& Path) {
  lvx::TLvxAnalyzerOptions options;
  lvx::host::FillHostOptions(options);
  const lvx::TParserCallback callback{&ReceiveLine, nullptr};
  const std::string path = Path.string();
  RunAnalyzeAnsi(&options, &callback, static_cast<std::uint8_t>(TCompilerVersion::D12Win32),
                 path.c_str(), "", 0, CreateProjectAnalyzer);
  if (const auto worker = CurrentWorker();
      worker != nullptr && !worker->GetCrashReportPath().empty()) {
    std::fprintf(stderr, "An exception escaped the run: see %s\n",
                 worker->GetCrashReportPath().c_str());
    std::abort();
  }
}

}  // namespace korvane::fuzz
