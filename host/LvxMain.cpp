// lvx: runs the engine library on a project from the command line, in the
// place of the IDE. It loads Valdrin.Korvane64.so from its own folder,
// fills the options record (every check selected), calls Analyze and shows
// the result lines: findings on the standard output, progress and the
// summary on the error output.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Utf16.h"
#include "host/CompilerNames.h"
#include "host/HostLines.h"
#include "shared/EngineInterface.h"

namespace {

constexpr int kExitUsage = 3;
constexpr int kExitFailed = 2;

volatile std::sig_atomic_t GInterrupted = 0;

void OnInterrupt(int) { GInterrupted = 1; }

void PrintUsage(std::ostream& S) {
  S << "Usage: lvx [options] PROJECT [COMPILER [CONFIGURATION]]\n"
       "Analyses a Delphi project (.dpr, .dpk, .dproj) or unit (.pas).\n"
       "\n"
       "  -c, --compiler NAME   compiler and platform: a name such as D12Win32, a display\n"
       "                        name such as \"Delphi 12 (Win32)\", or its code 0 to 117\n"
       "                        (default D12Win32)\n"
       "  -b, --config NAME     build configuration (default: the project's own)\n"
       "      --only FILE       report only the findings in FILE\n"
       "      --quick           quick analysis: parse the main file only\n"
       "      --raw             print the result lines exactly as the engine sends them\n"
       "      --dump-model FILE write the parsed symbol model (every identifier list\n"
       "                        with its elements) to FILE, for debugging\n"
       "      --fail-on-findings  exit with status 1 when findings were reported\n"
       "      --list-compilers  print the compiler names and exit\n"
       "  -h, --help            print this help and exit\n"
       "\n"
       "Exit status: 0 the analysis completed, 1 it reported findings (with\n"
       "--fail-on-findings), 2 the analysis failed or the engine could not be\n"
       "loaded, 3 the command line was wrong.\n";
}

struct THostArgs {
  std::string Project;
  korvane::TCompilerVersion Compiler = korvane::TCompilerVersion::D12Win32;
  std::string Configuration;
  std::string OnlyReportedPath;
  bool Quick = false;
  bool Raw = false;
  bool FailOnFindings = false;
};

// The folder of the running program.
std::string OwnFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

std::string FullPath(const std::string& Path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(Path, ec);
  return ec ? Path : p.lexically_normal().string();
}

struct TEngine {
  lvx::TAnalyzeProc Analyze = nullptr;
  lvx::TCancelProc Cancel = nullptr;
  lvx::TFreeStringProc FreeString = nullptr;
};

struct TRunContext {
  TEngine* Engine;
  lvx::TResultLineHandler* Handler;
  bool CancelSent = false;
};

void LVX_STDCALL HostLineCallback(void* Data, char16_t* Line) {
  auto* run = static_cast<TRunContext*>(Data);
  if (GInterrupted && !run->CancelSent) {
    run->CancelSent = true;
    run->Engine->Cancel();
  }
  std::string text = korvane::Utf16ToUtf8(std::u16string_view(Line));
  run->Engine->FreeString(Line);
  run->Handler->HandleLine(text);
}

// The value of the option at Argv[I], advancing I; nothing when it is the
// last argument.
std::optional<std::string> TakeValue(int& I, int Argc, char** Argv) {
  if (I + 1 >= Argc) {
    std::cerr << "lvx: " << Argv[I] << " needs a value\n";
    return std::nullopt;
  }
  return std::string(Argv[++I]);
}

// Reads the command line into Args; an exit status when the program ends
// here (help, compiler list, a wrong command line).
std::optional<int> ParseCommandLine(int Argc, char** Argv, THostArgs& Args) {
  std::vector<std::string> positional;
  std::optional<std::string> compilerText;
  std::optional<std::string> configuration;
  std::optional<std::string> only;
  std::optional<std::string> dumpModel;
  for (int i = 1; i < Argc; ++i) {
    const std::string_view a = Argv[i];
    if (a == "-h" || a == "--help") {
      PrintUsage(std::cout);
      return 0;
    }
    if (a == "--list-compilers") {
      for (int c = 0; c < korvane::CompilerVersionCount; ++c) {
        const auto v = static_cast<korvane::TCompilerVersion>(c);
        std::cout << c << '\t' << lvx::CompilerVersionName(v) << '\t'
                  << korvane::CompilerDisplayName(v) << '\n';
      }
      return 0;
    }
    std::optional<std::string>* valued = nullptr;
    if (a == "-c" || a == "--compiler")
      valued = &compilerText;
    else if (a == "-b" || a == "--config")
      valued = &configuration;
    else if (a == "--only")
      valued = &only;
    else if (a == "--dump-model")
      valued = &dumpModel;
    if (valued != nullptr) {
      if (valued->has_value()) {
        std::cerr << "lvx: " << a << " is given twice\n";
        return kExitUsage;
      }
      *valued = TakeValue(i, Argc, Argv);
      if (!valued->has_value()) return kExitUsage;
    } else if (a == "--quick") {
      Args.Quick = true;
    } else if (a == "--raw") {
      Args.Raw = true;
    } else if (a == "--fail-on-findings") {
      Args.FailOnFindings = true;
    } else if (a == "--") {
      for (++i; i < Argc; ++i) positional.emplace_back(Argv[i]);
    } else if (a.size() > 1 && a[0] == '-') {
      std::cerr << "lvx: unknown option " << a << "\n";
      PrintUsage(std::cerr);
      return kExitUsage;
    } else {
      positional.emplace_back(a);
    }
  }
  if (positional.empty() || positional.size() > 3) {
    std::cerr << (positional.empty() ? "lvx: no project given\n" : "lvx: too many arguments\n");
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  if ((positional.size() > 1 && compilerText) || (positional.size() > 2 && configuration)) {
    std::cerr << "lvx: the compiler or the configuration is given twice\n";
    return kExitUsage;
  }
  if (positional.size() > 1) compilerText = positional[1];
  if (positional.size() > 2) configuration = positional[2];
  Args.Project = FullPath(positional[0]);
  if (compilerText) {
    std::optional<korvane::TCompilerVersion> c = lvx::FindCompilerVersion(*compilerText);
    if (!c) {
      std::cerr << "lvx: unknown compiler \"" << *compilerText
                << "\" (lvx --list-compilers shows the names)\n";
      return kExitUsage;
    }
    Args.Compiler = *c;
  }
  if (configuration) Args.Configuration = *configuration;
  if (only) Args.OnlyReportedPath = FullPath(*only);
  // The engine writes the dump where this names.
  if (dumpModel) ::setenv("KORVANE_DUMP_MODEL", FullPath(*dumpModel).c_str(), 1);
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  THostArgs args;
  if (std::optional<int> status = ParseCommandLine(argc, argv, args)) return *status;

  // The engine library from the program's own folder.
  const std::string libraryPath = OwnFolder() + "/" + lvx::EngineLibraryName;
  void* library = ::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    std::cerr << "Error, could not find " << libraryPath << " (" << (why ? why : "") << ")\n";
    return kExitFailed;
  }
  TEngine engine;
  engine.Analyze =
      reinterpret_cast<lvx::TAnalyzeProc>(::dlsym(library, lvx::AnalyzeExportName));
  engine.Cancel = reinterpret_cast<lvx::TCancelProc>(::dlsym(library, lvx::CancelExportName));
  engine.FreeString =
      reinterpret_cast<lvx::TFreeStringProc>(::dlsym(library, lvx::FreeStringExportName));
  if (!engine.Analyze || !engine.Cancel || !engine.FreeString) {
    std::cerr << "Error, " << libraryPath << " does not export Analyze, Cancel and FreeString\n";
    return kExitFailed;
  }

  lvx::TLvxAnalyzerOptions options;
  lvx::FillHostOptions(options);

  std::cerr << "Parsing started for " << args.Project << " ("
            << korvane::CompilerDisplayName(args.Compiler) << ")\n";
  std::cerr << "Configuration: " << args.Configuration << "\n";

  // Ctrl-C stops the run at the engine's next line; a second one ends the
  // program.
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);

  lvx::TResultLineHandler handler(std::cout, std::cerr, args.Raw);
  TRunContext run{&engine, &handler};
  const lvx::TParserCallback callback{HostLineCallback, &run};
  const std::u16string project = korvane::Utf8ToUtf16(args.Project);
  const std::u16string config = korvane::Utf8ToUtf16(args.Configuration);
  const std::u16string only = korvane::Utf8ToUtf16(args.OnlyReportedPath);
  engine.Analyze(&options, &callback, static_cast<std::uint8_t>(args.Compiler), config.c_str(),
                 project.c_str(), args.OnlyReportedPath.empty() ? nullptr : only.c_str(),
                 args.Quick ? 1 : 0);
  std::cout.flush();
  if (!handler.Ended()) std::cerr << "The engine ended the run without an end line\n";
  return handler.ExitStatus(args.FailOnFindings);
}
