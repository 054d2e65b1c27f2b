#pragma once
// Support for the tests of the engine library: a process-wide folder that
// stands in for the user's application-data folder (crash reports land in
// it), the library loaded through dlopen as a host loads it, and a callback
// that collects the result lines and releases each through FreeString.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/PlatformTestSupport.h"
#include "engine/core/Utf16.h"
#include "shared/EngineInterface.h"

namespace korvane::testing {

// XDG_CONFIG_HOME points to a temporary folder for the rest of the process
// (set on the first call, before any crash report can be written).
inline const std::string& TestAppDataRoot() {
  static TempDir* root = [] {
    auto* dir = new TempDir();
    ::setenv("XDG_CONFIG_HOME", dir->Path().c_str(), 1);
    static struct TCleanup {
      TempDir* Dir;
      ~TCleanup() { delete Dir; }
    } cleanup{dir};
    return dir;
  }();
  return root->Path();
}

inline std::string CrashReportFolder() { return TestAppDataRoot() + "/Valdrin/Lintrove"; }

// The crash report files ("LVX*.txt") in the folder.
inline std::vector<std::string> CrashReports() {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(CrashReportFolder(), ec)) {
    std::string name = e.path().filename().string();
    if (name.starts_with("LVX") && name.ends_with(".txt")) files.push_back(e.path().string());
  }
  return files;
}

class TEngineLibrary {
 public:
  explicit TEngineLibrary(const std::string& Path) {
    FHandle = ::dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (FHandle == nullptr) {
      const char* why = ::dlerror();
      FError = why ? why : "dlopen failed";
      return;
    }
    Analyze = reinterpret_cast<lvx::TAnalyzeProc>(::dlsym(FHandle, lvx::AnalyzeExportName));
    AnalyzeAnsi =
        reinterpret_cast<lvx::TAnalyzeAnsiProc>(::dlsym(FHandle, lvx::AnalyzeAnsiExportName));
    Cancel = reinterpret_cast<lvx::TCancelProc>(::dlsym(FHandle, lvx::CancelExportName));
    FreeString =
        reinterpret_cast<lvx::TFreeStringProc>(::dlsym(FHandle, lvx::FreeStringExportName));
  }
  ~TEngineLibrary() {
    if (FHandle != nullptr) ::dlclose(FHandle);
  }
  TEngineLibrary(const TEngineLibrary&) = delete;
  TEngineLibrary& operator=(const TEngineLibrary&) = delete;

  bool Loaded() const { return Analyze && AnalyzeAnsi && Cancel && FreeString; }
  const std::string& Error() const { return FError; }
  void* Symbol(const char* Name) const { return FHandle ? ::dlsym(FHandle, Name) : nullptr; }

  lvx::TAnalyzeProc Analyze = nullptr;
  lvx::TAnalyzeAnsiProc AnalyzeAnsi = nullptr;
  lvx::TCancelProc Cancel = nullptr;
  lvx::TFreeStringProc FreeString = nullptr;

 private:
  void* FHandle = nullptr;
  std::string FError;
};

// The shipped library, loaded once per process.
inline TEngineLibrary& Engine() {
  TestAppDataRoot();
  static TEngineLibrary library(KORVANE_ENGINE_LIBRARY);
  return library;
}

// Collects the lines of a run (as UTF-8) and releases each one. OnLine, when
// set, runs for every line after it has been stored.
struct TLineCollector {
  lvx::TFreeStringProc FreeString = nullptr;
  std::vector<std::string> Lines;
  std::function<void(const std::string& Line)> OnLine;

  lvx::TParserCallback Callback() { return {&TLineCollector::Receive, this}; }

  static void LVX_STDCALL Receive(void* Data, char16_t* Line) {
    auto* self = static_cast<TLineCollector*>(Data);
    std::string text = Utf16ToUtf8(std::u16string_view(Line));
    if (self->FreeString) self->FreeString(Line);
    self->Lines.push_back(text);
    if (self->OnLine) self->OnLine(text);
  }
};

}  // namespace korvane::testing
