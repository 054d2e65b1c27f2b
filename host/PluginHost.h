#pragma once
// lvx as the IDE: it loads the plug-in library from its own folder, hands it
// the headless IDE, opens the project (and the editor's file) in the IDE's
// model, runs one of the plug-in's commands as a user would, and prints the
// plug-in's message view as the IDE shows it.
#include <chrono>
#include <csignal>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DelphiUtils.h"
#include "host/ide/DialogScript.h"

namespace lvx::host {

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
  // Set (by a signal) when the user asks to stop the run: the Stop
  // command.
  const volatile std::sig_atomic_t* StopRequested = nullptr;
  // Set (by a signal) to the number of a signal that ends lvx at once: the
  // run gets Stop, lvx leaves without waiting for it, and the unload of
  // the plug-in ends its runner and removes its shared memory.
  const volatile std::sig_atomic_t* EndSignal = nullptr;
  // How long the IDE goes on after the command while the plug-in still
  // waits for something (a timer of its runs: the version check's answer).
  std::chrono::milliseconds PluginGrace{2000};
  // The steps the user takes in the dialogs the command opens; without any
  // a dialog is listed on the output and cancelled.
  std::vector<TDialogStep> DialogScript;
};

// Runs the command; answers the exit status: 0 the analysis completed (or
// another command ran), 1 it found issues (with FailOnFindings), 2 it
// failed, was stopped or refused, raised an error, a dialog's OK did not
// take (the options could not be saved), or the plug-in could not be
// loaded; 3 the dialog script was wrong (a step that cannot be taken, an
// expect that does not hold, a question it does not answer, an answer it
// queued that nothing took, steps left over or a dialog left open at its
// end); 128 + the number of the signal
// that ended lvx. The dialogs listed go to Out before the message view;
// how each dialog closed, the message boxes, what the shell was asked to
// open and the script's errors go to Err.
int RunThroughPlugin(const TPluginRunArgs& Args, std::ostream& Out, std::ostream& Err);

// Text cut to what a terminal line of Columns columns shows without
// wrapping (one column is left for the cursor), whole characters only, an
// East Asian wide character or an emoji taking two columns; Columns below 2
// count as 80.
std::string FitProgressLine(std::string_view Text, int Columns);

}  // namespace lvx::host
