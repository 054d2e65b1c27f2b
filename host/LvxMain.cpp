// lvx: runs an analysis from the command line, in the place of the IDE.
// By default it plays the IDE for the plug-in: it loads Lvx12.so from its
// own folder, opens the project in a headless IDE, runs one of the
// plug-in's commands and prints the plug-in's message view. With
// --engine-direct (implied by --raw and --dump-model) it calls the engine
// library Valdrin.Korvane64.so itself, with every check selected, and shows
// the result lines: findings on the standard output, progress and the
// summary on the error output.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Utf16.h"
#include "host/CompilerNames.h"
#include "host/HostLines.h"
#include "host/PluginHost.h"
#include "host/ProjectFile.h"
#include "host/StandardStream.h"
#include "shared/IdePlatforms.h"
#include "shared/EngineInterface.h"

namespace {

constexpr int kExitUsage = 3;
constexpr int kExitFailed = 2;

volatile std::sig_atomic_t GInterrupted = 0;
// The signal that ends lvx now: a second Ctrl-C, SIGTERM or SIGHUP.
volatile std::sig_atomic_t GEndSignal = 0;

// The writing end of the pipe that carries a Ctrl-C to the thread that
// calls the engine's Cancel; -1 while nothing waits on it.
volatile std::sig_atomic_t GStopPipeWriter = -1;

// The stop byte and the byte that lets the thread go once the run is over.
constexpr char kStopByte = 's';
constexpr char kRunOverByte = 'e';

void OnInterrupt(int) {
  GInterrupted = 1;
  const int fd = GStopPipeWriter;
  if (fd < 0) return;
  const int saved = errno;
  [[maybe_unused]] const ssize_t n = ::write(fd, &kStopByte, 1);
  errno = saved;
}

// Through the plug-in a first Ctrl-C is the Stop command; a second one,
// SIGTERM and SIGHUP end the run at once (lvx leaves, and the plug-in's
// unload ends the runner and removes the run's shared memory).
void OnPluginSignal(int Signal) {
  if (Signal == SIGINT && !GInterrupted) {
    GInterrupted = 1;
    return;
  }
  if (!GEndSignal) GEndSignal = Signal;
}

void PrintUsage(std::ostream& S) {
  S << "Usage: lvx [options] PROJECT [COMPILER [CONFIGURATION]]\n"
       "Analyses a Delphi project (.dpr, .dpk, .dproj) or unit (.pas) through the\n"
       "Lintrove plug-in, as the IDE runs it, and prints the plug-in's messages:\n"
       "a finding as FILE:LINE: MESSAGE, other messages as they stand. The\n"
       "plug-in reads its options from $XDG_CONFIG_HOME/Valdrin/Lintrove/Lvx12.ini.\n"
       "\n"
       "      --command NAME    the plug-in's command: project (analyse the project,\n"
       "                        the default), module (analyse the file of --only),\n"
       "                        quick (quick analysis of it), help, about (list the\n"
       "                        about box), options (the options dialog)\n"
       "      --script FILE     the steps a user takes in the dialogs the command\n"
       "                        opens (one a line: set, check, click, answer, file,\n"
       "                        expect, list, ...); it answers every question and\n"
       "                        closes every dialog; without it a dialog is listed\n"
       "                        and cancelled\n"
       "      --engine-direct   call the engine library directly, without the\n"
       "                        plug-in, with every check selected (for debugging;\n"
       "                        any compiler; --raw and --dump-model imply it)\n"
       "  -c, --compiler NAME   compiler and platform: a name such as D12Win32, a display\n"
       "                        name such as \"Delphi 12 (Win32)\", or its code 0 to 117\n"
       "                        (default: Delphi 12 for the project's own platform)\n"
       "  -b, --config NAME     build configuration, one the project has (default: the\n"
       "                        project's own)\n"
       "      --only FILE       report only the findings in FILE (the file the\n"
       "                        IDE's editor shows; implies --command module)\n"
       "      --quick           quick analysis: parse one file only, the file of\n"
       "                        --only or the project's main source (implies\n"
       "                        --command quick)\n"
       "      --raw             print the result lines exactly as the engine sends them\n"
       "      --dump-model FILE write the parsed symbol model (every identifier list\n"
       "                        with its elements) to FILE, for debugging\n"
       "      --fail-on-findings  exit with status 1 when findings were reported\n"
       "      --list-compilers  print the compiler names and exit\n"
       "  -h, --help            print this help and exit\n"
       "\n"
       "Ctrl-C stops the analysis; a second one ends lvx at once.\n"
       "\n"
       "Exit status: 0 the analysis completed, 1 it reported findings (with\n"
       "--fail-on-findings), 2 the analysis failed, was stopped or refused, the\n"
       "options could not be saved, the output could not be written, or the\n"
       "plug-in or the engine could not be loaded, 3 the command line or the\n"
       "dialog script was wrong, 128 + the signal's number when a second Ctrl-C,\n"
       "SIGTERM or SIGHUP ended lvx.\n";
}

struct THostArgs {
  std::string Project;
  // The project's main source (the file a quick analysis of the project
  // parses).
  std::string MainSource;
  korvane::TCompilerVersion Compiler = korvane::TCompilerVersion::D12Win32;
  std::string Configuration;
  std::string OnlyReportedPath;
  bool Quick = false;
  bool Raw = false;
  bool FailOnFindings = false;
  bool EngineDirect = false;
  std::optional<lvx::host::TPluginCommand> Command;
  std::vector<lvx::host::TDialogStep> DialogScript;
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
  lvx::host::TResultLineHandler* Handler;
  // Whether the stop watcher carries a Ctrl-C to the engine; without it
  // the engine hears of it at its next line.
  bool Watched = false;
  bool CancelSent = false;
};

void LVX_STDCALL HostLineCallback(void* Data, char16_t* Line) {
  auto* run = static_cast<TRunContext*>(Data);
  if (!run->Watched && GInterrupted && !run->CancelSent) {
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

// The configuration and the platform the project opens with, as the IDE
// opens it: a configuration given must be one of the project's; without
// one the project's default is taken, and without a compiler Delphi 12 for
// the project's default platform. An exit status when the configuration
// is not the project's.
std::optional<int> TakeProjectDefaults(THostArgs& Args, const std::optional<std::string>& Given,
                                       bool CompilerGiven) {
  const lvx::host::TProjectFileInfo info = lvx::host::ReadProjectFileInfo(Args.Project);
  Args.MainSource = info.MainSource;
  // A .dproj that names no main source is analysed as the project of its
  // own name.
  if (info.MainSourceByName) Args.Project = info.MainSource;
  if (Given) {
    Args.Configuration = info.FindConfiguration(*Given);
    if (Args.Configuration.empty()) {
      std::cerr << "lvx: the project has no build configuration \"" << *Given
                << "\"; it has " << info.ConfigurationList() << "\n";
      return kExitUsage;
    }
  } else {
    Args.Configuration = info.DefaultConfiguration;
  }
  if (!CompilerGiven)
    if (std::optional<korvane::TCompilerVersion> c =
            lvx::Delphi12PlatformCode(info.DefaultPlatform))
      Args.Compiler = *c;
  return std::nullopt;
}

// Carries a Ctrl-C to the engine's Cancel the moment it comes, whatever
// the engine is doing (the signal handler only writes into a pipe, which
// the watcher's thread reads), until the run is over.
class TStopWatcher {
 public:
  explicit TStopWatcher(TEngine& Engine) : FEngine(Engine) {
    if (::pipe2(FPipe, O_CLOEXEC) != 0) {
      FPipe[0] = FPipe[1] = -1;
      return;
    }
    FThread = std::jthread([this] { Watch(); });
    GStopPipeWriter = FPipe[1];
  }
  ~TStopWatcher() {
    if (!FThread.joinable()) return;
    GStopPipeWriter = -1;
    [[maybe_unused]] const ssize_t n = ::write(FPipe[1], &kRunOverByte, 1);
    FThread.join();
    ::close(FPipe[0]);
    ::close(FPipe[1]);
  }
  TStopWatcher(const TStopWatcher&) = delete;
  TStopWatcher& operator=(const TStopWatcher&) = delete;

  bool Active() const { return FThread.joinable(); }

 private:
  void Watch() {
    bool cancelled = false;
    for (;;) {
      char c = 0;
      const ssize_t n = ::read(FPipe[0], &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n != 1 || c == kRunOverByte) return;
      if (!cancelled) {
        cancelled = true;
        FEngine.Cancel();
      }
    }
  }

  TEngine& FEngine;
  int FPipe[2] = {-1, -1};
  std::jthread FThread;
};

// Reads the command line into Args; an exit status when the program ends
// here (help, compiler list, a wrong command line).
std::optional<int> ParseCommandLine(int Argc, char** Argv, THostArgs& Args) {
  std::vector<std::string> positional;
  std::optional<std::string> compilerText;
  std::optional<std::string> configuration;
  std::optional<std::string> only;
  std::optional<std::string> dumpModel;
  std::optional<std::string> command;
  std::optional<std::string> script;
  for (int i = 1; i < Argc; ++i) {
    const std::string_view a = Argv[i];
    if (a == "-h" || a == "--help") {
      PrintUsage(std::cout);
      return 0;
    }
    if (a == "--list-compilers") {
      for (int c = 0; c < korvane::CompilerVersionCount; ++c) {
        const auto v = static_cast<korvane::TCompilerVersion>(c);
        std::cout << c << '\t' << lvx::host::CompilerVersionName(v) << '\t'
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
    else if (a == "--command")
      valued = &command;
    else if (a == "--script")
      valued = &script;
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
    } else if (a == "--engine-direct") {
      Args.EngineDirect = true;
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
    std::optional<korvane::TCompilerVersion> c = lvx::host::FindCompilerVersion(*compilerText);
    if (!c) {
      std::cerr << "lvx: unknown compiler \"" << *compilerText
                << "\" (lvx --list-compilers shows the names)\n";
      return kExitUsage;
    }
    Args.Compiler = *c;
  }
  if (only) Args.OnlyReportedPath = FullPath(*only);
  if (std::optional<int> status =
          TakeProjectDefaults(Args, configuration, compilerText.has_value()))
    return status;
  if (Args.Raw || dumpModel) Args.EngineDirect = true;
  if (command) {
    Args.Command = lvx::host::FindPluginCommand(*command);
    if (!Args.Command) {
      std::cerr << "lvx: unknown command \"" << *command << "\"\n";
      return kExitUsage;
    }
    if (*Args.Command == lvx::host::TPluginCommand::AnalyzeModule &&
        Args.OnlyReportedPath.empty()) {
      std::cerr << "lvx: --command module analyses the unit that --only names (the file the "
                   "IDE's editor shows): give --only FILE\n";
      return kExitUsage;
    }
    if (Args.EngineDirect) {
      std::cerr << "lvx: --command needs the plug-in; it does not go with --engine-direct\n";
      return kExitUsage;
    }
    // --quick stands for the command quick: with another one it asks for
    // two commands at once.
    if (Args.Quick && *Args.Command != lvx::host::TPluginCommand::QuickAnalysis) {
      std::cerr << "lvx: --quick is the command quick; it does not go with --command " << *command
                << "\n";
      return kExitUsage;
    }
  }
  if (!Args.EngineDirect && !lvx::host::PluginPlatformName(Args.Compiler)) {
    std::cerr << "lvx: the plug-in runs the compilers of Delphi 12 only; add --engine-direct "
                 "for "
              << korvane::CompilerDisplayName(Args.Compiler) << "\n";
    return kExitUsage;
  }
  if (script) {
    if (Args.EngineDirect) {
      std::cerr << "lvx: --script needs the plug-in; it does not go with --engine-direct\n";
      return kExitUsage;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*script, ec)) {
      std::cerr << "lvx: cannot read the script " << *script << "\n";
      return kExitUsage;
    }
    std::ifstream in(*script, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
      Args.DialogScript = lvx::host::ParseDialogScript(text);
    } catch (const lvx::host::EDialogScriptError& e) {
      std::cerr << "lvx: " << *script << ": " << e.what() << "\n";
      return kExitUsage;
    }
  }
  // The engine writes the dump where this names.
  if (dumpModel) ::setenv("KORVANE_DUMP_MODEL", FullPath(*dumpModel).c_str(), 1);
  return std::nullopt;
}

}  // namespace

int RunPlugin(const THostArgs& Args) {
  lvx::host::TPluginRunArgs run;
  run.PluginPath = OwnFolder() + "/" + lvx::host::PluginLibraryName;
  run.Project = Args.Project;
  run.Platform = *lvx::host::PluginPlatformName(Args.Compiler);
  run.Configuration = Args.Configuration;
  run.FailOnFindings = Args.FailOnFindings;
  run.Command = Args.Command.value_or(
      Args.Quick ? lvx::host::TPluginCommand::QuickAnalysis
                 : (Args.OnlyReportedPath.empty() ? lvx::host::TPluginCommand::AnalyzeProject
                                                  : lvx::host::TPluginCommand::AnalyzeModule));
  // The editor shows the file of --only, else for a quick analysis the
  // project's main source.
  run.EditorFile = Args.OnlyReportedPath;
  if (run.EditorFile.empty() && run.Command == lvx::host::TPluginCommand::QuickAnalysis)
    run.EditorFile = Args.MainSource;
  run.ProgressInPlace = ::isatty(STDERR_FILENO) == 1;
  run.StopRequested = &GInterrupted;
  run.EndSignal = &GEndSignal;
  run.DialogScript = Args.DialogScript;
  struct sigaction action {};
  action.sa_handler = OnPluginSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  return lvx::host::RunThroughPlugin(run, std::cout, std::cerr);
}

// The standard output and error output of a run go through buffers of lvx's
// own (TStandardStreamBuffer) for as long as it lasts.
class TRunStreams {
 public:
  TRunStreams()
      : FOut(STDOUT_FILENO, true, &GEndSignal),
        FErr(STDERR_FILENO, false, &GEndSignal),
        FOldOut(std::cout.rdbuf(&FOut)),
        FOldErr(std::cerr.rdbuf(&FErr)) {}
  ~TRunStreams() {
    std::cout.flush();
    std::cout.rdbuf(FOldOut);
    std::cerr.rdbuf(FOldErr);
  }
  TRunStreams(const TRunStreams&) = delete;
  TRunStreams& operator=(const TRunStreams&) = delete;

  // The run's status once its output is written: a report that could not
  // be written all fails the run (2), said in one line; a signal's status
  // stays.
  int Finish(int Status) {
    std::cout.flush();
    if (FOut.Error() == 0 || Status >= 128) return Status;
    std::cerr << "lvx: cannot write to the standard output: " << std::strerror(FOut.Error())
              << '\n';
    return Status < kExitFailed ? kExitFailed : Status;
  }

 private:
  lvx::host::TStandardStreamBuffer FOut;
  lvx::host::TStandardStreamBuffer FErr;
  std::streambuf* FOldOut;
  std::streambuf* FOldErr;
};

int RunEngineDirect(const THostArgs& args) {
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
  lvx::host::FillHostOptions(options);

  std::cerr << "Parsing started for " << lvx::host::EscapeControls(args.Project) << " ("
            << korvane::CompilerDisplayName(args.Compiler) << ")\n";
  std::cerr << "Configuration: " << args.Configuration << "\n";

  // Ctrl-C stops the run at once, through the watcher; a second one ends
  // the program.
  TStopWatcher watcher(engine);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);

  lvx::host::TResultLineHandler handler(std::cout, std::cerr, args.Raw);
  TRunContext run{&engine, &handler, watcher.Active()};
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

int main(int argc, char** argv) {
  THostArgs args;
  if (std::optional<int> status = ParseCommandLine(argc, argv, args)) return *status;
  TRunStreams streams;
  return streams.Finish(args.EngineDirect ? RunEngineDirect(args) : RunPlugin(args));
}
