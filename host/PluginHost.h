#pragma once
// lvx as the IDE: it loads the plug-in library from its own folder, hands it
// the headless IDE, opens the project (and the editor's file) in the IDE's
// model, runs one of the plug-in's commands as a user would, and prints the
// plug-in's message view as the IDE shows it.
#include <csignal>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DelphiUtils.h"
#include "host/ide/DialogScript.h"

namespace lvx {

inline constexpr const char* PluginLibraryName = "Lvx12.so";

enum class TPluginCommand { AnalyzeProject, AnalyzeModule, QuickAnalysis, Help, About, Options };

// The command of a name as lvx takes it ("project", "module", "quick",
// "help", "about", "options"); none for another name.
std::optional<TPluginCommand> FindPluginCommand(std::string_view Name);

// The IDE's platform name of a compiler that the plug-in's IDE has ("Win32"
// for D12Win32); none for a compiler of another IDE.
std::optional<std::string> PluginPlatformName(korvane::TCompilerVersion Compiler);

struct TPluginRunArgs {
  std::string PluginPath;
  std::string Project;
  std::string Platform = "Win32";
  std::string Configuration;
  std::string EditorFile;  // the file the editor shows; empty for none
  TPluginCommand Command = TPluginCommand::AnalyzeProject;
  bool FailOnFindings = false;
  // Progress is rewritten in place on one line (a terminal) or written as
  // lines.
  bool ProgressInPlace = false;
  // Set (by a signal) when the user asks to stop the run.
  const volatile std::sig_atomic_t* StopRequested = nullptr;
  // The steps the user takes in the dialogs the command opens; without any
  // a dialog is listed on the output and cancelled.
  std::vector<TDialogStep> DialogScript;
};

// Runs the command; answers the exit status: 0 the analysis completed (or
// another command ran), 1 it found issues (with FailOnFindings), 2 it
// failed, was stopped or refused, a step of the dialog script could not be
// taken, or the plug-in could not be loaded. The dialogs listed go to Out
// before the message view; how each dialog closed, the message boxes and
// what the shell was asked to open go to Err.
int RunThroughPlugin(const TPluginRunArgs& Args, std::ostream& Out, std::ostream& Err);

}  // namespace lvx
