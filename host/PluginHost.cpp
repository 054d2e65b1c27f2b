#include "host/PluginHost.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <iterator>
#include <utility>
#include <cstdlib>
#include <ostream>

#include "engine/core/Utf16.h"
#include "engine/core/platform/DynamicLibrary.h"
#include "host/HostLines.h"
#include "host/ide/HeadlessIde.h"
#include "shared/IdePlatforms.h"

namespace lvx::host {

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

// The width of the terminal that the error output goes to; 0 when unknown.
int TerminalColumns() {
  struct winsize size {};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  if (const char* columns = std::getenv("COLUMNS")) return std::atoi(columns);
  return 0;
}

const char* SignalName(int Signal) {
  switch (Signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

// Shows plain lines of the message view as progress while a run lasts.
class TProgress {
 public:
  TProgress(std::ostream& Err, bool InPlace) : FErr(Err), FInPlace(InPlace) {}
  ~TProgress() { Finish(); }

  void Show(const std::string& Text) {
    if (FInPlace) {
      // One line, cut to the terminal's width as it is now.
      const std::string line = FitProgressLine(EscapeControls(Text), TerminalColumns());
      FErr << "\r\033[K" << line << std::flush;
      FShown = true;
    } else {
      FErr << EscapeControlsButLineBreaks(Text) << '\n';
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

// One line per finding (a message with a file): a line break in its file
// name or its text is shown escaped. A plain message keeps its own line
// breaks, and the speed text of a parse too short to measure says so.
void PrintMessage(std::ostream& Out, lintrove::IOTACustomMessage& M) {
  const std::string file = M.GetFileName();
  if (file.empty()) {
    Out << EscapeControlsButLineBreaks(ShownSpeedText(M.GetLineText())) << '\n';
    return;
  }
  Out << EscapeControls(file);
  if (M.GetLineNumber() > 0) Out << ':' << M.GetLineNumber();
  Out << ": " << EscapeControls(M.GetLineText()) << '\n';
}

// The characters a terminal shows two columns wide: the East Asian wide
// and fullwidth ones (CJK, kana, Hangul, fullwidth forms) and the emoji.
// A range may hold a narrow or unassigned character or two: counted wide,
// it only cuts a line a little early.
constexpr std::pair<char32_t, char32_t> kWideRanges[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x16FF0, 0x16FF1},
    {0x17000, 0x18D08}, {0x1AFF0, 0x1AFFE}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004},
    {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F202},
    {0x1F210, 0x1F23B}, {0x1F240, 0x1F248}, {0x1F250, 0x1F251}, {0x1F260, 0x1F265},
    {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F7F0, 0x1F7F0},
    {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

bool IsWide(char32_t C) {
  const auto* at = std::upper_bound(std::begin(kWideRanges), std::end(kWideRanges), C,
                                    [](char32_t V, const auto& R) { return V < R.first; });
  return at != std::begin(kWideRanges) && C <= (at - 1)->second;
}

// The columns of the character whose UTF-8 sequence begins at Text[I]; a
// byte that begins no valid sequence counts as one.
std::size_t CharacterColumns(std::string_view Text, std::size_t I) {
  const auto lead = static_cast<unsigned char>(Text[I]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length == 1 || I + length > Text.size()) return 1;
  char32_t c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(Text[I + k]);
    if ((b & 0xC0) != 0x80) return 1;
    c = (c << 6) | (b & 0x3F);
  }
  return IsWide(c) ? 2 : 1;
}

}  // namespace

std::string FitProgressLine(std::string_view Text, int Columns) {
  const std::size_t room = static_cast<std::size_t>(Columns < 2 ? 79 : Columns - 1);
  std::size_t used = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    // A character begins at every byte that is no UTF-8 continuation byte.
    if ((static_cast<unsigned char>(Text[i]) & 0xC0) == 0x80) continue;
    used += CharacterColumns(Text, i);
    if (used > room) return std::string(Text.substr(0, i));
  }
  return std::string(Text);
}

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

  const auto endSignal = [&] { return Args.EndSignal ? static_cast<int>(*Args.EndSignal) : 0; };
  const auto stopAsked = [&] { return Args.StopRequested && *Args.StopRequested; };
  const bool analysis = Args.Command == TPluginCommand::AnalyzeProject ||
                        Args.Command == TPluginCommand::AnalyzeModule ||
                        Args.Command == TPluginCommand::QuickAnalysis;
  int status = 2;
  bool runOpen = false;
  {
    TProgress progress(Err, Args.ProgressInPlace);
    bool completed = false;
    long long found = 0;
    ide.OnMessageAdded = [&](THeadlessMessageGroup&, lintrove::IOTACustomMessage& M) {
      const std::string text = M.GetLineText();
      if (text == "Analysis completed") completed = true;
      if (auto n = FoundCount(text)) found = *n;
      if (M.GetFileName().empty()) progress.Show(ShownSpeedText(text));
    };
    lintrove::TWizardTerminateProc terminate = nullptr;
    if (!init(&ide, &RegisterWizard, &terminate) || !RegisteredWizard) {
      Err << "Error, the plug-in " << Args.PluginPath << " did not start\n";
    } else {
      lintrove::TMenuItem* item = FindMenuItem(ide.MainMenu(), MenuItemOf(Args.Command));
      lintrove::TMenuItem* stopItem = FindMenuItem(ide.MainMenu(), "LintroveStopMenu");
      lintrove::TActionRef action = item ? item->Action : nullptr;
      lintrove::TActionRef stop = stopItem ? stopItem->Action : nullptr;
      bool stopSent = false;
      ide.OnProcessMessages = [&] {
        if (stop && !stopSent && (stopAsked() || endSignal())) {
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
        bool executed = false;
        bool raised = false;
        try {
          executed = action->Execute();
        } catch (const std::exception& e) {
          // The IDE's own handling of what a command raised: its message.
          ide.ShowException(e);
          raised = true;
        }
        if (raised) {
          status = 2;
        } else if (!executed) {
          Err << "The command \"" << action->Caption << "\" is not available\n";
        } else {
          // A run in the runner goes on after the command returned.
          auto busy = [&] {
            if (!stop) return false;
            stop->Update();
            return stop->Enabled;
          };
          ide.RunMessageLoop([&] { return !busy() || endSignal() != 0; }, std::chrono::hours(24));
          runOpen = busy();
          // The plug-in may still be waiting for something it shows when
          // it comes (the version check's answer): a little while more.
          if (!endSignal())
            ide.RunMessageLoop(
                [&] { return !ide.AnyTimerEnabled() || stopAsked() || endSignal() != 0; },
                Args.PluginGrace);
          // An analysis that did not complete (refused, failed or stopped)
          // ends with 2.
          if (analysis)
            status = completed && !stopSent && ide.TimerErrors == 0
                         ? (Args.FailOnFindings && found > 0 ? 1 : 0)
                         : 2;
          else
            status = 0;
        }
      }
      ide.OnProcessMessages = nullptr;
    }
    progress.Finish();
    for (const auto& line : ide.DialogListing) Out << line << '\n';
    const bool scripted = !Args.DialogScript.empty();
    bool okRefused = false;
    for (const auto& d : ide.Dialogs) {
      Err << "Dialog \"" << d.Caption << "\": " << (d.Result == lintrove::mrOk ? "OK" : "Cancel");
      if (d.OkRefused && d.Result != lintrove::mrOk) {
        Err << " (its OK did not take)";
        okRefused = true;
      }
      Err << '\n';
      // A script ends with every dialog it opened closed, unless OK failed.
      if (scripted && d.LeftOpen && !d.OkRefused && ide.ScriptErrors.empty())
        ide.ScriptErrors.push_back(
            (d.LastStep ? StepPlace(*d.LastStep) + ": " : std::string()) +
            "the script ends with the dialog \"" + d.Caption + "\" still open");
    }
    for (const auto& box : ide.MessageBoxes) Err << box.Caption << ": " << box.Text << '\n';
    for (const auto& address : ide.ShellRequests) Err << "Open: " << address << '\n';
    if (!ide.DialogScript.empty() && ide.ScriptErrors.empty())
      ide.ScriptErrors.push_back(std::to_string(ide.DialogScript.size()) +
                                 " step(s) left over: no dialog took them");
    // An answer the script queued is meant for a box or a dialog that
    // asks: one that nothing asked for is a step that was not taken.
    if (scripted && ide.ScriptErrors.empty())
      for (const TDialogStep& s : ide.UntakenAnswers())
        ide.ScriptErrors.push_back(StepPlace(s) +
                                   ": no message box or dialog took the answer it queued");
    for (const auto& error : ide.ScriptErrors) Err << "Script: " << error << '\n';
    if (okRefused && status < 2) status = 2;
    if (!ide.ScriptErrors.empty()) status = 3;
    // A signal that ends lvx stops the view where it came.
    if (THeadlessMessageGroup* group = ide.FindGroup("Lintrove"))
      for (const auto& m : group->Messages) {
        if (endSignal()) break;
        PrintMessage(Out, *m);
      }
    if (const int signal = endSignal()) {
      Err << "lvx: ended by " << SignalName(signal)
          << (runOpen ? " before the analysis was complete; it was stopped" : "") << '\n';
      status = 128 + signal;
    }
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

}  // namespace lvx::host
