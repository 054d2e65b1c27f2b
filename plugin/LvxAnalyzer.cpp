/*
 * Runs the analysis engine over the active project and shows its output in the IDE's message view.
 * Run prepares the options and then either calls the engine inside the IDE's process or starts a
 * separate runner that a timer polls. Both ways deliver text lines to HandleLine, which tells
 * headers, findings, the end line and plain messages apart by their first characters. EndRun
 * closes a run and calls the ready callback; FRunOpen, FEndSeen and FInProcess decide when that
 * may happen. For runs inside the process, the engine's entries must be bound beforehand by
 * LoadDLL or BindEngineEntries.
 */
#include "plugin/LvxAnalyzer.h"

#include <charconv>
#include <cstring>
#include <utility>

#include "engine/core/AppFolders.h"
#include "engine/core/CrashReport.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/core/platform/DynamicLibrary.h"
#include "engine/core/platform/HostPath.h"
#include "engine/core/platform/MessageBox.h"
#include "engine/core/platform/Process.h"
#include "plugin/AppInfo.h"
#include "plugin/BuildInfo.h"
#include "plugin/CustomMessage.h"
#include "plugin/IdeServices.h"
#include "shared/FindingLine.h"
#include "shared/ReportGlobals.h"

namespace lintrove {

namespace {

// The bound engine entries; unbound until LoadDLL succeeds.
korvane::HMODULE EngineModule = nullptr;
lvx::TAnalyzeProc EngineAnalyze = nullptr;
lvx::TCancelProc EngineCancel = nullptr;
lvx::TFreeStringProc EngineFreeString = nullptr;

constexpr std::string_view kGroupName = "Lintrove";

// One row for each option text that has a length limit. The member pointer lets CheckOptionLimits
// read the field from whichever options object it is given.
struct TTextLimit {
  const char* Field;  // as the options dialog names it
  std::size_t Limit;
  std::string TLvxOptions::*Text;
};

// A text option that FillAnalyzerOptions copies needs a row here, since this table is what stops
// an overlong text before the copy. Each limit is one below the size constant.
constexpr TTextLimit kTextLimits[] = {
    {"ExcludedDirs", lvx::LvxLongStringSize - 1, &TLvxOptions::ExcludedDirs},
    {"IFExpressions", lvx::LvxLongStringSize - 1, &TLvxOptions::IFExpressions},
    {"SubprogramDisplay", lvx::LvxShortStringSize - 1, &TLvxOptions::SubprogramDisplay},
    {"SuppressedLineMarker", lvx::LvxShortStringSize - 1, &TLvxOptions::SuppressedLineMarker},
    {"PrefixCONV24", lvx::LvxShortStringSize - 1, &TLvxOptions::PrefixCONV24},
    {"PrefixCONV25", lvx::LvxShortStringSize - 1, &TLvxOptions::PrefixCONV25},
    {"PrefixCONV26", lvx::LvxShortStringSize - 1, &TLvxOptions::PrefixCONV26},
    {"PrefixCONV27", lvx::LvxShortStringSize - 1, &TLvxOptions::PrefixCONV27},
};

// A whole decimal number, else nothing.
std::optional<std::int64_t> ToInteger(std::string_view Text) {
  std::int64_t value = 0;
  auto [ptr, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
  // The pointer test refuses trailing characters: "12" gives 12, while "12a" stops after two
  // characters and gives nothing. A leading space or "+" and a value beyond 64 bits are refused
  // too; "-3" is accepted.
  if (Text.empty() || ec != std::errc() || ptr != Text.data() + Text.size()) return std::nullopt;
  return value;
}

TFontStyles StyleOf(bool Bold, bool Italic, bool StrikeOut, bool Underline) {
  TFontStyles style;
  TLvxOptionsHandler::PackFontStyle(style, Bold, Italic, StrikeOut, Underline);
  return style;
}

struct TDisplay {
  std::string FontName;
  int Size;
  TFontStyles Style;
  TColor ForeColor;
  TColor BackColor;
};

// The group names, through member pointers, which option fields hold its font and colours, so one
// function serves the four kinds of finding.
TDisplay DisplayOfGroup(const TLvxOptions& O, const TDisplayGroup& G) {
  return {O.*G.FontName, O.*G.Size, StyleOf(O.*G.Bold, O.*G.Italic, O.*G.StrikeOut, O.*G.Underline),
          O.*G.ForeColor, O.*G.BackColor};
}

TDisplay DisplayOfKind(const TLvxOptions& O, int Kind) {
  switch (Kind) {
    case lvx::ResultKindAlert:
      return DisplayOfGroup(O, kAlertGroup);
    case lvx::ResultKindConvention:
      return DisplayOfGroup(O, kConvGroup);
    case lvx::ResultKindOptimization:
      return DisplayOfGroup(O, kOptiGroup);
    case lvx::ResultKindReduction:
      return DisplayOfGroup(O, kReduGroup);
    // Kind 0 and unknown kinds get this fixed look, which no option changes. AddErrorMessage
    // relies on it by asking for kind 0.
    default:
      return {"Tahoma", 8, {}, clRed, clWhite};
  }
}

// The fields of a finding line. Lines of the full form are read as the
// host's reader does, which finds the check field even when a path or an
// element holds ";"; a shorter line is split at every ";". A kind that is
// no number raises.
lvx::TFindingLine ReadFindingFields(std::string_view Line) {
  if (std::optional<lvx::TFindingLine> full = lvx::ParseFindingLine(Line)) return *full;
  std::vector<std::string_view> fields;
  // Skips the marker character, so Line must not be empty: substr(1) raises on an empty text.
  std::string_view rest = Line.substr(1);
  for (;;) {
    std::size_t semi = rest.find(';');
    // At least one field is stored even when there is no ";", so fields[0] below exists. At the
    // last field semi is npos and substr takes all that remains.
    fields.push_back(rest.substr(0, semi));
    if (semi == std::string_view::npos) break;
    rest = rest.substr(semi + 1);
  }
  std::optional<std::int64_t> kind = ToInteger(fields[0]);
  if (!kind) throw korvane::EKorvaneError("'" + std::string(fields[0]) + "' is not a valid integer value");
  lvx::TFindingLine f;
  f.Kind = static_cast<int>(*kind);
  // Fields missing at the end become empty strings. "@1;Foo;a.pas" gives kind 1, element "Foo" and
  // file "a.pas", with check, title, line and help empty.
  auto field = [&](std::size_t i) { return i < fields.size() ? std::string(fields[i]) : ""; };
  f.Element = field(1);
  f.File = field(2);
  f.CheckId = field(3);
  f.Title = field(4);
  f.Line = field(5);
  f.Help = field(6);
  return f;
}

}  // namespace

std::string PluginFolder() {
  // The address of this very function identifies the module that contains it, so the answer is the
  // plug-in's folder and not that of the IDE's executable.
  std::string path = korvane::ModuleFileNameOf(reinterpret_cast<const void*>(&PluginFolder));
  std::size_t slash = path.rfind('/');
  // The slash is kept because callers append a file name directly: "C:/x/p.bpl" gives "C:/x/".
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string EngineLibraryPath() { return PluginFolder() + lvx::EngineLibraryName; }

bool LoadDLL() {
  // A library already held is not loaded again, so a single FreeDLL undoes any number of calls.
  if (EngineModule != nullptr) return true;
  const std::string path = EngineLibraryPath();
  korvane::HMODULE module = korvane::LoadLibrary(path);
  if (module == nullptr) {
    korvane::MessageBox(nullptr, "Error, could not find " + path + " (0)", "Message",
                        korvane::MB_OK);
    return false;
  }
  EngineModule = module;
  EngineAnalyze =
      reinterpret_cast<lvx::TAnalyzeProc>(korvane::GetProcAddress(module, lvx::AnalyzeExportName));
  EngineCancel =
      reinterpret_cast<lvx::TCancelProc>(korvane::GetProcAddress(module, lvx::CancelExportName));
  EngineFreeString = reinterpret_cast<lvx::TFreeStringProc>(
      korvane::GetProcAddress(module, lvx::FreeStringExportName));
  return EngineLoaded();
}

// The entries are cleared before the library goes, so EngineLoaded is false by the time their code
// is unmapped. Must not be called while EngineAnalyze is running. The exchange leaves the handle
// null, so a later LoadDLL loads afresh.
void FreeDLL() {
  EngineAnalyze = nullptr;
  EngineCancel = nullptr;
  EngineFreeString = nullptr;
  korvane::FreeLibrary(std::exchange(EngineModule, nullptr));
}

// Tests the entries and not the module handle, so entries supplied through BindEngineEntries count
// as loaded without any library.
bool EngineLoaded() { return EngineAnalyze && EngineCancel && EngineFreeString; }

void BindEngineEntries(lvx::TAnalyzeProc Analyze, lvx::TCancelProc Cancel,
                       lvx::TFreeStringProc FreeString) {
  EngineAnalyze = Analyze;
  EngineCancel = Cancel;
  EngineFreeString = FreeString;
}

// Answers an empty string when all texts fit, else a message about the first one that does not. A
// text exactly as long as its limit passes.
std::string CheckOptionLimits(const TLvxOptions& Options) {
  for (const auto& t : kTextLimits) {
    // The length is counted in UTF-16 units, not in the bytes of the UTF-8 option text: "é" takes
    // two bytes but counts as 1, and a character outside the basic plane counts as 2.
    const std::size_t length = korvane::Utf16Length(Options.*t.Text);
    if (length > t.Limit)
      return "The option " + std::string(t.Field) + " holds " + std::to_string(length) +
             " characters; at most " + std::to_string(t.Limit) + " are allowed";
  }
  return {};
}

// Expects texts that CheckOptionLimits has accepted; Run keeps that order.
void FillAnalyzerOptions(const TLvxOptions& O, lvx::TLvxAnalyzerOptions& A) {
  // The block is reused from run to run, so it is cleared whole and no tail of a longer earlier
  // text stays behind a shorter new one.
  std::memset(&A, 0, sizeof A);
  lvx::SetOptionText(A.ExcludedDirs, O.ExcludedDirs);
  A.ExcludeDelphiSource = O.ExcludeDelphiSource;
  lvx::SetOptionText(A.IFExpressions, O.IFExpressions);
  A.ShowImplLineNumber = O.ShowImplLineNumber;
  lvx::SetOptionText(A.SubprogramDisplay, O.SubprogramDisplay);
  lvx::SetOptionText(A.SuppressedLineMarker, O.SuppressedLineMarker);
  A.SuppressedLines = O.SuppressedLines;
  A.ThreadPriority = O.ThreadPriority;
  A.ConvReportSections = O.ConvReportSections;
  A.CWarnReportSections = O.CWarnReportSections;
  A.MemReportSections = O.MemReportSections;
  A.OptiReportSections = O.OptiReportSections;
  A.ReduReportSections = O.ReduReportSections;
  A.SWarnReportSections = O.SWarnReportSections;
  A.WarnReportSections = O.WarnReportSections;
  lvx::SetOptionText(A.PrefixCONV24, O.PrefixCONV24);
  lvx::SetOptionText(A.PrefixCONV25, O.PrefixCONV25);
  lvx::SetOptionText(A.PrefixCONV26, O.PrefixCONV26);
  lvx::SetOptionText(A.PrefixCONV27, O.PrefixCONV27);
  A.AlertsEnabled = O.AlertsEnabled;
  A.ConventionsEnabled = O.ConventionsEnabled;
  A.OptimizationsEnabled = O.OptimizationsEnabled;
  A.ReductionsEnabled = O.ReductionsEnabled;
}

// Called from catch blocks that rethrow afterwards. It therefore lets no exception out, since one
// would replace the original error; a failed report gives an empty path.
std::string WriteFailureReport(std::string_view Message) {
  try {
    korvane::InitAppFolders("Valdrin", "Lintrove", "");
    std::string file = korvane::ClaimReportFile(korvane::LocalNow());
    korvane::WriteCrashReport(
        "Exception (" + GetModuleVersionText() + "): " + std::string(Message), file);
    return file;
  } catch (...) {
    return {};
  }
}

TLvxAnalyzer::TLvxAnalyzer() {
  FExternalTimer =
      std::make_unique<TTimer>(QueryService<IApplicationServices>(BorlandIDEServices));
  // The timer stays off between runs. StartExternalRunner turns it on, and its Enabled state then
  // marks an external run for Stop and EndRun.
  FExternalTimer->SetEnabled(false);
  FExternalTimer->SetInterval(500);
  // The handler captures this, so the analyzer must stay at the same address for as long as the
  // timer exists.
  FExternalTimer->OnTimer = [this](void*) { DoOnExternalTimer(); };
}

TLvxAnalyzer::~TLvxAnalyzer() {
  // An exception leaving a destructor would end the IDE's process, so all are swallowed. Ticks are
  // stopped first so that no poll meets a terminated runner.
  try {
    FExternalTimer->SetEnabled(false);
    FExternal.Terminate();
    korvane::ReapReleasedProcesses();
  } catch (...) {
  }
}

std::string TLvxAnalyzer::RunnerPath() const {
  const bool bits32 = FOptions.RunningMode == TLvxRunningMode::rmExternal32IfNonQuick ||
                      FOptions.RunningMode == TLvxRunningMode::rmExternal32Always;
  // A 32-bit Windows gets "LvxRunner32" in every mode. On a 64-bit one, rmExternal32Always gives
  // "LvxRunner32" and rmExternal64Always gives "LvxRunner64".
  return PluginFolder() + "LvxRunner" + (IsWin64OS() && !bits32 ? "64" : "32");
}

bool TLvxAnalyzer::UsesExternalRunner() const {
  switch (FOptions.RunningMode) {
    case TLvxRunningMode::rmExternal32Always:
    case TLvxRunningMode::rmExternal64Always:
      return true;
    case TLvxRunningMode::rmExternal32IfNonQuick:
    case TLvxRunningMode::rmExternal64IfNonQuick:
      // In the IfNonQuick modes a quick analysis runs inside the IDE's process, which needs the
      // engine's entries bound.
      return !FQuickAnalysis;
    default:
      return false;
  }
}

void TLvxAnalyzer::ClearGroup() {
  RequireService<IOTAMessageServices>().ClearMessageGroup(FGroup);
  // A line shown before the group was cleared is no repeat of a new one.
  FLastPlainMessage.clear();
}

void TLvxAnalyzer::Run() {
  // The runner of the previous run ends just after its last line: reap it.
  korvane::ReapReleasedProcesses();
  try {
    IOTAMessageServices& messages = RequireService<IOTAMessageServices>();
    FGroup = messages.AddMessageGroup(kGroupName);
    FGroup->SetCanClose(true);
    ClearGroup();
    // -1 stands for an unknown count and remains unless an end line brings a number.
    FNumIssues = -1;
    FCancelAsked = false;
    FEndSeen = false;
    // From here EndRun has an effect. The early returns below call it themselves, and a started
    // runner leaves it to the timer.
    FRunOpen = true;
    IOTAProject* project = GetActiveProject();
    if (project == nullptr) {
      EndRun();
      return;
    }
    FCurrentPath = project->GetFileName();
    std::string shown = FCurrentPath;
    FOnlyReportedPath.clear();
    if (FCurrentModuleOnly) {
      // Only the reporting is narrowed to this file; the engine is still given the project's path.
      FOnlyReportedPath = GetActiveEditorFileName();
      shown = FOnlyReportedPath;
    }
    const std::string configuration = project->GetActiveConfiguration();
    const std::string platform = project->GetActivePlatform();
    AddPlainMessage("Parsing started for " + korvane::NameInMessage(shown) + " (" + platform + ")");
    AddPlainMessage("Configuration: " + configuration);
    messages.ShowMessageView(FGroup);

    // The checks come after the opening messages, so a refusal is shown beneath the project and
    // configuration it concerns. They must come before FillAnalyzerOptions, which copies the
    // texts.
    std::string refusal = CheckOptionLimits(FOptions);
    std::optional<korvane::TCompilerVersion> code = GetPlatformCode(platform);
    if (refusal.empty() && !code)
      refusal = "The platform " + platform + " is not one that " + GetIDEVersionName() + " has";
    if (!refusal.empty()) {
      AddErrorMessage(refusal);
      EndRun();
      return;
    }
    FillAnalyzerOptions(FOptions, FAnalyzerOptions);
    if (UsesExternalRunner())
      StartExternalRunner(*code, configuration, FCurrentPath);
    else
      RunInProcess(*code, configuration, FCurrentPath);
  } catch (const std::exception& e) {
    WriteFailureReport(e.what());
    throw;
  }
}

void TLvxAnalyzer::RunInProcess(korvane::TCompilerVersion Code, std::string_view Configuration,
                                std::string_view ProjectPath) {
  if (!EngineLoaded()) {
    AddErrorMessage("Error, could not find " + korvane::NameInMessage(EngineLibraryPath()) +
                    " (0)");
    EndRun();
    return;
  }
  // While this is set, EndRun does nothing, Stop goes to the engine, and HandleLine pumps
  // messages.
  FInProcess = true;
  // Must be set before the engine is called, because HandleResultLine compares against it to spot
  // lines from other threads.
  FMainThread = std::this_thread::get_id();
  // These strings are locals because the engine receives bare pointers into them, which must stay
  // valid until it returns.
  const std::u16string config = korvane::Utf8ToUtf16(Configuration);
  const std::u16string path = korvane::Utf8ToUtf16(ProjectPath);
  const std::u16string only = korvane::Utf8ToUtf16(FOnlyReportedPath);
  const lvx::TParserCallback callback{&TLvxAnalyzer::HandleResultLine, this};
  struct TInProcessGuard {
    TLvxAnalyzer* Self;
    // The flag is cleared on an exception as well. The inner block ends the guard before EndRun is
    // called; with the flag still set, EndRun would return at once and the ready callback would
    // not come.
    ~TInProcessGuard() { Self->FInProcess = false; }
  };
  {
    TInProcessGuard guard{this};
    EngineAnalyze(&FAnalyzerOptions, &callback, static_cast<std::uint8_t>(Code), config.c_str(),
                  path.c_str(), only.c_str(), FQuickAnalysis ? 1 : 0);
    // Picks up lines that other threads queued after the last line on the main thread.
    HandleQueuedLines();
  }
  // The engine has returned: whatever it sent last, the run is over.
  EndRun();
}

void TLvxAnalyzer::StartExternalRunner(korvane::TCompilerVersion Code,
                                       std::string_view Configuration,
                                       std::string_view ProjectPath) {
  lvx::TLvxRunnerParams params;
  // A text longer than its field of the parameter block would name another
  // file or configuration: the run does not start.
  const std::string refusal =
      lvx::FillRunnerParams(params, static_cast<std::uint8_t>(Code), Configuration,
                            FOnlyReportedPath, FAnalyzerOptions, ProjectPath, FQuickAnalysis);
  if (!refusal.empty()) {
    AddErrorMessage(refusal);
    EndRun();
    return;
  }
  const std::string runner = RunnerPath();
  // Enabled before the start so that the run already counts as external. A tick that comes too
  // early does nothing, as DoOnExternalTimer also asks whether FExternal is open.
  FExternalTimer->SetEnabled(true);
  bool started = false;
  try {
    started = FExternal.Start(runner, params);
  } catch (...) {
    FExternalTimer->SetEnabled(false);
    throw;
  }
  if (!started) {
    ShowInformation("Unable to run " + runner + ": " + FExternal.StartError());
    // Releasing first turns the timer off, so EndRun does not release a second time.
    ReleaseExternal();
    EndRun();
  }
}

void TLvxAnalyzer::ReleaseExternal() {
  FExternalTimer->SetEnabled(false);
  FExternal.Release();
}

void TLvxAnalyzer::DoOnExternalTimer() {
  if (!FExternalTimer->Enabled() || !FExternal.IsOpen()) return;
  // An end line handled inside Poll leads through EndRun to FExternal.Release while Poll is still
  // on the stack, so changes to Poll have to allow for that.
  std::optional<TExternalRunEnd> end = FExternal.Poll([this](std::string_view Line) {
    HandleLine(Line);
  });
  // The runner ended, or did not answer Stop, without a line that ended the
  // run: say how, and end it.
  if (end && FRunOpen) {
    AddErrorMessage(end->Message);
    FEndSeen = true;
    EndRun();
  }
}

void TLvxAnalyzer::EndRun() {
  // In the IDE's process the run ends when the engine has returned, so no
  // command starts while the engine is still inside Analyze.
  if (!FRunOpen || FInProcess) return;
  // Cleared before the callback, so the callback comes once per run however many paths lead here,
  // and it may itself start a new run. The runner is released first for the same reason: a new run
  // turns the timer on again.
  FRunOpen = false;
  if (FExternalTimer->Enabled()) ReleaseExternal();
  if (FCallbackOnReady) FCallbackOnReady(this);
}

void TLvxAnalyzer::Stop() {
  try {
    if (FExternalTimer->Enabled()) {
      // The runner answers with its cancellation line; the run ends then.
      FExternal.RequestCancel();
      return;
    }
    if (FInProcess && EngineCancel && !FCancelAsked) {
      // The engine answers with its stop line and returns; the run ends then.
      FCancelAsked = true;
      EngineCancel();
      return;
    }
    EndRun();
  } catch (const std::exception& e) {
    WriteFailureReport(e.what());
    throw;
  }
}

// Called by the engine, possibly on one of its own threads. Data is the analyzer that RunInProcess
// put into the callback record.
void LVX_STDCALL TLvxAnalyzer::HandleResultLine(void* Data, char16_t* Line) {
  if (Line == nullptr) return;
  auto* self = static_cast<TLvxAnalyzer*>(Data);
  std::string text = korvane::Utf16ToUtf8(std::u16string_view(Line));
  // The engine allocated the line, so its own function releases it, and only after the text has
  // been copied. This happens before the thread test, so both paths free it.
  if (EngineFreeString) EngineFreeString(Line);
  if (std::this_thread::get_id() != self->FMainThread) {
    // A caption from one of the engine's own threads: the IDE is touched
    // only from its own thread.
    self->QueueForeignLine(text);
    return;
  }
  // Lines queued by other threads arrived earlier, so they are shown before this one.
  self->HandleQueuedLines();
  self->HandleLine(text);
}

void TLvxAnalyzer::QueueForeignLine(std::string_view Line) {
  // Runs on the engine's threads: touch nothing here but the queue, and only under the lock.
  std::lock_guard guard(FQueueLock);
  FQueuedLines.emplace_back(Line);
}

void TLvxAnalyzer::HandleQueuedLines() {
  std::vector<std::string> lines;
  {
    std::lock_guard guard(FQueueLock);
    // The swap keeps the lock short. HandleLine shows text and pumps messages, and holding the
    // lock meanwhile would block engine threads that want to queue a line.
    lines.swap(FQueuedLines);
  }
  for (const auto& l : lines) HandleLine(l);
}

void TLvxAnalyzer::HandleLine(std::string_view Line) {
  // Nothing after the run's last line is shown.
  if (FEndSeen) return;
  try {
    if (Line.size() >= 3 && Line.substr(0, 3) == "===") {
      HandleHeaderLine(Line);
      return;
    }
    // An empty line shows nothing; it only gives the IDE a chance to process its messages.
    if (Line.empty()) {
      RequireService<IApplicationServices>().ProcessMessages();
      return;
    }
    switch (Line[0]) {
      case '#':
        HandleEndLine(Line);
        return;
      case '@':
        HandleFindingLine(Line);
        break;
      default:
        AddPlainMessage(Line);
        break;
    }
    // An in-process engine occupies the IDE's main thread, so without this the window would not
    // repaint and a click on Stop would not arrive. With a runner, the IDE's own loop runs between
    // ticks.
    if (FInProcess) RequireService<IApplicationServices>().ProcessMessages();
  } catch (const std::exception& e) {
    WriteFailureReport(e.what());
    throw;
  }
}

void TLvxAnalyzer::HandleHeaderLine(std::string_view Line) {
  // Clearing comes before the header is added, so the header becomes the first line left and the
  // opening messages vanish.
  if (FOptions.RemoveParserMessages) ClearGroup();
  AddPlainMessage(Line.substr(3));
  AddPlainMessage("Reported issues for " +
                  korvane::NameInMessage(FOnlyReportedPath.empty() ? FCurrentPath
                                                                   : FOnlyReportedPath) +
                  ":");
}

std::string FindingMessageText(const TLvxOptions& Options, std::string_view Line,
                               int& LineNumber, int& HelpContext) {
  const lvx::TFindingLine f = ReadFindingFields(Line);
  std::string prefix1 = Options.ShowLvxPrefix ? "[Lintrove] " : "";
  std::string prefix2 =
      f.Kind != 0 && Options.ShowBRVReportPrefix ? f.CheckId + ": " : std::string();
  std::string element = f.Element.empty() ? std::string() : f.Element + " in ";
  const int line = lvx::ShownLine(f);
  // A missing or non-numeric help field becomes -1, the value that plain and error messages also
  // pass.
  HelpContext = static_cast<int>(ToInteger(f.Help).value_or(-1));
  LineNumber = line;
  // A line of 0 or less is shown without one.
  std::string linePart = line > 0 ? "(" + std::to_string(line) + "): " : " ";
  return prefix1 + prefix2 + element + korvane::ExtractFileName(f.File) + linePart + f.Title;
}

void TLvxAnalyzer::HandleFindingLine(std::string_view Line) {
  const lvx::TFindingLine f = ReadFindingFields(Line);
  const TDisplay display = DisplayOfKind(FOptions, f.Kind);
  int line = 0;
  int help = -1;
  const std::string text = FindingMessageText(FOptions, Line, line, help);
  AddMessageToGroup(text, f.File, display.FontName, FGroup, help, display.ForeColor,
                    display.BackColor, line, display.Style, display.Size);
  // A finding of kind 0 ends the run just as an end line does, but brings no count, so FNumIssues
  // stays -1.
  if (f.Kind == 0) {
    FEndSeen = true;
    EndRun();
  }
}

void TLvxAnalyzer::HandleEndLine(std::string_view Line) {
  // A lone "#" ends the run without a summary.
  if (Line.size() > 1) {
    AddPlainMessage("Analysis completed");
    std::string_view count = Line.substr(1);
    // Only the part up to the first ";" is the count. "#12;x" with an earlier count of 15 shows
    // "Found 12 issues, last run found 15 issues"; "#x" shows an unknown number and stores -1.
    count = count.substr(0, count.find(';'));
    std::optional<std::int64_t> value = ToInteger(count);
    FNumIssues = value ? static_cast<int>(*value) : -1;
    std::string suffix =
        FLastNumIssues != -1 ? ", last run found " + std::to_string(FLastNumIssues) + " issues"
                             : std::string();
    if (value)
      AddPlainMessage("Found " + std::string(count) + " issues" + suffix);
    else
      AddPlainMessage("Found an unknown number of issues" + suffix);
  }
  // Set before EndRun because inside the process EndRun does nothing yet, and lines the engine
  // still sends must be dropped until it returns.
  FEndSeen = true;
  EndRun();
}

void TLvxAnalyzer::AddPlainMessage(std::string_view Text) {
  // Drops a plain text equal to the last plain one. Findings and error messages do not touch
  // FLastPlainMessage, so one shown in between does not make the repeat appear.
  if (Text == FLastPlainMessage) return;
  const TLvxOptions& O = FOptions;
  AddMessageToGroup(Text, "", O.NormalFontName, FGroup, -1, O.NormalForeColor, O.NormalBackColor,
                    0, StyleOf(O.NormalBold, O.NormalItalic, O.NormalStrikeOut, O.NormalUnderline),
                    O.NormalSize);
  // Stored only after the message was added, so a text whose display raised is not taken for a
  // repeat next time.
  FLastPlainMessage = Text;
}

// Has no repeat check, so the same error can be shown twice in a row. It also ignores FEndSeen,
// which only HandleLine tests.
void TLvxAnalyzer::AddErrorMessage(std::string_view Text) {
  const TDisplay d = DisplayOfKind(FOptions, 0);
  AddMessageToGroup(Text, "", d.FontName, FGroup, -1, d.ForeColor, d.BackColor, 0, d.Style,
                    d.Size);
}

}  // namespace lintrove
