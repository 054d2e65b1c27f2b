#include "host/PluginHost.h"

#include <charconv>
#include <ostream>

#include "engine/core/Utf16.h"
#include "engine/core/platform/DynamicLibrary.h"
#include "host/HostLines.h"
#include "host/ide/HeadlessIde.h"
#include "shared/IdePlatforms.h"

namespace lvx {

namespace {

using korvane::TCompilerVersion;

struct TCommandName {
  std::string_view Name;
  TPluginCommand Command;
  const char* MenuItem;  // the plug-in's menu item that carries the command
};

constexpr TCommandName kCommands[] = {
    {"project", TPluginCommand::AnalyzeProject, "LintroveRunMenu"},
    {"module", TPluginCommand::AnalyzeModule, "LintroveRunModuleMenu"},
    {"quick", TPluginCommand::QuickAnalysis, "LintroveRunModuleQuickMenu"},
    {"help", TPluginCommand::Help, "LintroveHelpMenu"},
    {"about", TPluginCommand::About, "LintroveAboutMenu"},
    {"options", TPluginCommand::Options, "LintroveOptionsMenu"},
};

// The wizard the plug-in registered; the IDE keeps it until it unloads.
std::shared_ptr<lintrove::IOTAWizard> RegisteredWizard;

bool RegisterWizard(std::shared_ptr<lintrove::IOTAWizard> Wizard) {
  RegisteredWizard = std::move(Wizard);
  return true;
}

const char* MenuItemOf(TPluginCommand Command) {
  for (const auto& c : kCommands)
    if (c.Command == Command) return c.MenuItem;
  return "";
}

// Shows plain lines of the message view as progress while a run lasts.
class TProgress {
 public:
  TProgress(std::ostream& Err, bool InPlace) : FErr(Err), FInPlace(InPlace) {}
  ~TProgress() { Finish(); }

  void Show(const std::string& Text) {
    if (FInPlace) {
      // One line, cut to a terminal's usual width.
      std::string line = EscapeControls(Text).substr(0, 100);
      FErr << "\r\033[K" << line << std::flush;
      FShown = true;
    } else {
      FErr << EscapeControls(Text) << '\n';
    }
  }
  void Finish() {
    if (FShown) FErr << "\r\033[K" << std::flush;
    FShown = false;
  }

 private:
  std::ostream& FErr;
  bool FInPlace;
  bool FShown = false;
};

std::optional<long long> FoundCount(std::string_view Text) {
  // "Found N issues" with an optional ", last run found ..." after it.
  if (!Text.starts_with("Found ")) return std::nullopt;
  Text.remove_prefix(6);
  long long n = 0;
  auto [ptr, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), n);
  if (ec != std::errc() || std::string_view(ptr).substr(0, 7) != " issues") return std::nullopt;
  return n;
}

// One line per message: a line break in a file name (or elsewhere in the
// text) is shown escaped.
void PrintMessage(std::ostream& Out, lintrove::IOTACustomMessage& M) {
  const std::string file = M.GetFileName();
  if (!file.empty()) {
    Out << EscapeControls(file);
    if (M.GetLineNumber() > 0) Out << ':' << M.GetLineNumber();
    Out << ": ";
  }
  Out << EscapeControls(M.GetLineText()) << '\n';
}

}  // namespace

std::optional<TPluginCommand> FindPluginCommand(std::string_view Name) {
  for (const auto& c : kCommands)
    if (korvane::SameTextAscii(c.Name, Name)) return c.Command;
  return std::nullopt;
}

std::optional<std::string> PluginPlatformName(TCompilerVersion Compiler) {
  if (auto name = Delphi12PlatformName(Compiler)) return std::string(*name);
  return std::nullopt;
}

int RunThroughPlugin(const TPluginRunArgs& Args, std::ostream& Out, std::ostream& Err) {
  // Everything the plug-in hands the IDE (actions, menu items, messages)
  // holds code of the plug-in's library: the IDE goes before the library.
  auto ideOwner = std::make_unique<THeadlessIde>();
  THeadlessIde& ide = *ideOwner;
  ide.OpenProject(Args.Project, Args.Platform, Args.Configuration);
  if (!Args.EditorFile.empty()) ide.OpenEditor(Args.EditorFile);

  korvane::HMODULE plugin = korvane::LoadLibrary(Args.PluginPath);
  if (plugin == nullptr) {
    Err << "Error, could not find " << Args.PluginPath << " (" << korvane::LastLibraryError()
        << ")\n";
    return 2;
  }
  auto init = reinterpret_cast<lintrove::TInitWizardProc>(
      korvane::GetProcAddress(plugin, "INITWIZARD0001"));
  if (init == nullptr) {
    Err << "Error, " << Args.PluginPath << " does not export INITWIZARD0001\n";
    korvane::FreeLibrary(plugin);
    return 2;
  }

  int status = 2;
  {
    TProgress progress(Err, Args.ProgressInPlace);
    bool completed = false;
    long long found = 0;
    ide.OnMessageAdded = [&](THeadlessMessageGroup&, lintrove::IOTACustomMessage& M) {
      const std::string text = M.GetLineText();
      if (text == "Analysis completed") completed = true;
      if (auto n = FoundCount(text)) found = *n;
      if (M.GetFileName().empty()) progress.Show(text);
    };
    lintrove::TWizardTerminateProc terminate = nullptr;
    if (!init(&ide, &RegisterWizard, &terminate) || !RegisteredWizard) {
      Err << "Error, the plug-in " << Args.PluginPath << " did not start\n";
    } else {
      TMenuItem* item = FindMenuItem(ide.MainMenu(), MenuItemOf(Args.Command));
      TMenuItem* stopItem = FindMenuItem(ide.MainMenu(), "LintroveStopMenu");
      TActionRef action = item ? item->Action : nullptr;
      TActionRef stop = stopItem ? stopItem->Action : nullptr;
      bool stopSent = false;
      ide.OnProcessMessages = [&] {
        if (stop && !stopSent && Args.StopRequested && *Args.StopRequested) {
          stopSent = true;
          stop->Update();
          stop->Execute();
        }
      };
      ide.DialogScript.assign(Args.DialogScript.begin(), Args.DialogScript.end());
      if (!action) {
        Err << "Error, the plug-in has no menu item " << MenuItemOf(Args.Command) << "\n";
      } else {
        // The IDE refreshes its commands before the user can choose one.
        action->Update();
        if (!action->Execute()) {
          Err << "The command \"" << action->Caption << "\" is not available\n";
        } else {
          // A run in the runner goes on after the command returned.
          auto busy = [&] {
            if (!stop) return false;
            stop->Update();
            return stop->Enabled;
          };
          ide.RunMessageLoop([&] { return !busy(); }, std::chrono::hours(24));
          // An analysis that did not complete (refused, failed or stopped)
          // ends with 2.
          if (Args.Command == TPluginCommand::AnalyzeProject ||
              Args.Command == TPluginCommand::AnalyzeModule ||
              Args.Command == TPluginCommand::QuickAnalysis)
            status = completed && !stopSent ? (Args.FailOnFindings && found > 0 ? 1 : 0) : 2;
          else
            status = 0;
        }
      }
      ide.OnProcessMessages = nullptr;
    }
    progress.Finish();
    for (const auto& line : ide.DialogListing) Out << line << '\n';
    for (const auto& d : ide.Dialogs)
      Err << "Dialog \"" << d.Caption << "\": " << (d.Result == mrOk ? "OK" : "Cancel") << '\n';
    for (const auto& box : ide.MessageBoxes) Err << box.Caption << ": " << box.Text << '\n';
    for (const auto& address : ide.ShellRequests) Err << "Open: " << address << '\n';
    if (!ide.DialogScript.empty() && ide.ScriptErrors.empty())
      ide.ScriptErrors.push_back(std::to_string(ide.DialogScript.size()) +
                                 " step(s) left over: no dialog took them");
    for (const auto& error : ide.ScriptErrors) Err << "Script: " << error << '\n';
    if (!ide.ScriptErrors.empty()) status = 2;
    if (THeadlessMessageGroup* group = ide.FindGroup("Lintrove"))
      for (const auto& m : group->Messages) PrintMessage(Out, *m);
    Out.flush();
    ide.OnMessageAdded = nullptr;
  }
  // The IDE releases the wizard (which saves changed options) before it
  // unloads the library.
  RegisteredWizard.reset();
  ideOwner.reset();
  korvane::FreeLibrary(plugin);
  return status;
}

}  // namespace lvx
