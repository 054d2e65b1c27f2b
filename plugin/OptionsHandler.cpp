#include "plugin/OptionsHandler.h"

#include <array>
#include <charconv>
#include <exception>
#include <iterator>

#include "engine/core/AppFolders.h"
#include "engine/core/IniFile.h"
#include "engine/core/PathUtils.h"
#include "engine/core/RegistryUtils.h"
#include "engine/core/Utf16.h"
#include "engine/core/platform/HostPath.h"
#include "engine/core/platform/MessageBox.h"
#include "engine/core/platform/TextFile.h"
#include "plugin/AppInfo.h"
#include "plugin/BuildInfo.h"
#include "plugin/Trace.h"

namespace lintrove {

namespace {

using korvane::TExtendedIniFile;
using std::int64_t;

constexpr std::string_view kGeneral = "General";
constexpr std::string_view kReports = "Reports";
constexpr std::string_view kDisplay = "Display";
constexpr std::string_view kVersionKey = "LVXVersion";

// The highest value of RunningMode and ThreadPriority.
constexpr int kMaxEnumValue = 4;

std::string Key(std::string_view Group, std::string_view Field) {
  std::string k(Group);
  k.append(Field);
  return k;
}

// Walks every key of the options file in the file's order, handing each
// field of O with its default from D to the visitor: Bool, Text, Int
// (colours and sizes), Mask (the 64-bit report-section masks) and Enum
// (RunningMode, ThreadPriority). Version marks the place of "LVXVersion",
// Migrate the point after the four prefixes where older masks are updated.
template <typename TRecord, typename TVisitor>
void WalkOptions(TRecord& O, const TLvxOptions& D, TVisitor& V) {
  V.Bool(kGeneral, "InformNewVersions", O.InformNewVersions, D.InformNewVersions);
  V.Text(kGeneral, "LastInformedVersion", O.LastInformedVersion, D.LastInformedVersion);
  V.Bool(kGeneral, "RemoveParserMessages", O.RemoveParserMessages, D.RemoveParserMessages);
  V.Bool(kGeneral, "ShowToolbar", O.ShowToolbar, D.ShowToolbar);
  V.Enum(kGeneral, "RunningMode", O.RunningMode, D.RunningMode);
  V.Enum(kGeneral, "ThreadPriority", O.ThreadPriority, D.ThreadPriority);
  V.Version();
  V.Text(kGeneral, "ShortCutAnalyzeProject", O.ShortCutAnalyzeProject, D.ShortCutAnalyzeProject);
  V.Text(kGeneral, "ShortCutAnalyzeModule", O.ShortCutAnalyzeModule, D.ShortCutAnalyzeModule);
  V.Text(kGeneral, "ShortCutQuickAnalysis", O.ShortCutQuickAnalysis, D.ShortCutQuickAnalysis);
  V.Text(kGeneral, "ShortCutStop", O.ShortCutStop, D.ShortCutStop);

  V.Text(kReports, "ExcludedDirs", O.ExcludedDirs, D.ExcludedDirs);
  V.Bool(kReports, "ExcludeDelphiSource", O.ExcludeDelphiSource, D.ExcludeDelphiSource);
  V.Text(kReports, "IFExpressions", O.IFExpressions, D.IFExpressions);
  V.Bool(kReports, "ShowImplLineNumber", O.ShowImplLineNumber, D.ShowImplLineNumber);
  V.Bool(kReports, "ShowBRVReportPrefix", O.ShowBRVReportPrefix, D.ShowBRVReportPrefix);
  V.Bool(kReports, "ShowLvxPrefix", O.ShowLvxPrefix, D.ShowLvxPrefix);
  V.Text(kReports, "SubprogramDisplay", O.SubprogramDisplay, D.SubprogramDisplay);
  V.Text(kReports, "SuppressedLineMarker", O.SuppressedLineMarker, D.SuppressedLineMarker);
  V.Bool(kReports, "SuppressedLines", O.SuppressedLines, D.SuppressedLines);
  V.Mask(kReports, "ConventionReportSections", O.ConvReportSections, D.ConvReportSections);
  V.Mask(kReports, "OptimizationReportSections", O.OptiReportSections, D.OptiReportSections);
  V.Mask(kReports, "ReductionReportSections", O.ReduReportSections, D.ReduReportSections);
  V.Mask(kReports, "StrongWarningsReportSections", O.SWarnReportSections,
         D.SWarnReportSections);
  V.Mask(kReports, "WarningsReportSections", O.WarnReportSections, D.WarnReportSections);
  V.Mask(kReports, "MemoryReportSections", O.MemReportSections, D.MemReportSections);
  V.Mask(kReports, "ControlWarningsReportSections", O.CWarnReportSections,
         D.CWarnReportSections);
  V.Text(kReports, "PrefixCONV24", O.PrefixCONV24, D.PrefixCONV24);
  V.Text(kReports, "PrefixCONV25", O.PrefixCONV25, D.PrefixCONV25);
  V.Text(kReports, "PrefixCONV26", O.PrefixCONV26, D.PrefixCONV26);
  V.Text(kReports, "PrefixCONV27", O.PrefixCONV27, D.PrefixCONV27);
  V.Migrate(O);
  V.Bool(kReports, "AlertsEnabled", O.AlertsEnabled, D.AlertsEnabled);
  V.Bool(kReports, "ConventionsEnabled", O.ConventionsEnabled, D.ConventionsEnabled);
  V.Bool(kReports, "OptimizationsEnabled", O.OptimizationsEnabled, D.OptimizationsEnabled);
  V.Bool(kReports, "ReductionsEnabled", O.ReductionsEnabled, D.ReductionsEnabled);

  for (const TDisplayGroup& G : kDisplayGroups) {
    V.Int(kDisplay, Key(G.Name, "BackColor"), O.*G.BackColor, D.*G.BackColor);
    V.Bool(kDisplay, Key(G.Name, "Bold"), O.*G.Bold, D.*G.Bold);
    V.Text(kDisplay, Key(G.Name, "FontName"), O.*G.FontName, D.*G.FontName);
    V.Int(kDisplay, Key(G.Name, "ForeColor"), O.*G.ForeColor, D.*G.ForeColor);
    V.Bool(kDisplay, Key(G.Name, "Italic"), O.*G.Italic, D.*G.Italic);
    V.Int(kDisplay, Key(G.Name, "Size"), O.*G.Size, D.*G.Size);
    V.Bool(kDisplay, Key(G.Name, "StrikeOut"), O.*G.StrikeOut, D.*G.StrikeOut);
    V.Bool(kDisplay, Key(G.Name, "Underline"), O.*G.Underline, D.*G.Underline);
  }
}

// A mask as the file holds it: signed 64-bit decimal text, an optional
// sign and digits only. Anything else (empty, not a number, out of range)
// raises the conversion error and so stops the read: a selection of checks
// is never replaced by the default without a word.
int64_t ParseMask(std::string_view Text) {
  std::string_view digits = Text;
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '-') digits = {};
  }
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 10);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
    throw korvane::EKorvaneError("'" + std::string(Text) + "' is not a valid integer value");
  return value;
}

class TOptionsReader {
 public:
  TOptionsReader(const TExtendedIniFile& Ini, std::vector<TUnreadableOption>* Unreadable)
      : FIni(Ini), FUnreadable(Unreadable) {}

  void Bool(std::string_view S, std::string_view K, bool& F, bool D) {
    F = FIni.ReadBool(S, K, D);
  }
  void Text(std::string_view S, std::string_view K, std::string& F, const std::string& D) {
    F = FIni.ReadString(S, K, D);
  }
  void Int(std::string_view S, std::string_view K, std::int32_t& F, std::int32_t D) {
    F = FIni.ReadInteger(S, K, D);
  }
  void Mask(std::string_view S, std::string_view K, int64_t& F, int64_t D) {
    const std::string text = FIni.ReadString(S, K, std::to_string(D));
    if (FUnreadable == nullptr) {
      F = ParseMask(text);
      return;
    }
    try {
      F = ParseMask(text);
    } catch (const korvane::EKorvaneError&) {
      F = D;
      FUnreadable->push_back({std::string(K), text});
    }
  }
  template <typename E>
  void Enum(std::string_view S, std::string_view K, E& F, E D) {
    int value = FIni.ReadInteger(S, K, static_cast<int>(D));
    F = value >= 0 && value <= kMaxEnumValue ? static_cast<E>(value) : D;
  }
  void Version() { FStoredVersion = FIni.ReadString(kGeneral, kVersionKey, ""); }
  void Migrate(TLvxOptions& O) {
    int64_t swarn = O.SWarnReportSections, warn = O.WarnReportSections,
            redu = O.ReduReportSections, opti = O.OptiReportSections,
            conv = O.ConvReportSections;
    if (!TLvxOptionsHandler::MigrateReportSections(FStoredVersion, swarn, warn, redu, opti, conv))
      return;
    O.SWarnReportSections = swarn;
    O.WarnReportSections = warn;
    O.ReduReportSections = redu;
    O.OptiReportSections = opti;
    O.ConvReportSections = conv;
  }

 private:
  const TExtendedIniFile& FIni;
  std::vector<TUnreadableOption>* FUnreadable;
  std::string FStoredVersion;
};

class TOptionsWriter {
 public:
  explicit TOptionsWriter(TExtendedIniFile& Ini) : FIni(Ini) {}

  void Bool(std::string_view S, std::string_view K, const bool& F, bool) {
    FIni.WriteBool(S, K, F);
  }
  void Text(std::string_view S, std::string_view K, const std::string& F, const std::string&) {
    FIni.WriteString(S, K, F);
  }
  void Int(std::string_view S, std::string_view K, const std::int32_t& F, std::int32_t) {
    FIni.WriteInteger(S, K, F);
  }
  void Mask(std::string_view S, std::string_view K, const int64_t& F, int64_t) {
    FIni.WriteString(S, K, std::to_string(F));
  }
  template <typename E>
  void Enum(std::string_view S, std::string_view K, const E& F, E) {
    FIni.WriteInteger(S, K, static_cast<int>(F));
  }
  void Version() { FIni.WriteString(kGeneral, kVersionKey, GetModuleVersionText()); }
  void Migrate(const TLvxOptions&) {}

 private:
  TExtendedIniFile& FIni;
};

// A walk over the options that treats every kind of field alike: each
// field goes, with the same field of the record it is walked with, to the
// derived class's Field.
template <typename TDerived>
class TEveryFieldAlike {
 public:
  template <typename F, typename G>
  void Bool(std::string_view, std::string_view, F& Field, const G& Other) {
    Self().Field(Field, Other);
  }
  template <typename F, typename G>
  void Text(std::string_view, std::string_view, F& Field, const G& Other) {
    Self().Field(Field, Other);
  }
  template <typename F, typename G>
  void Int(std::string_view, std::string_view, F& Field, const G& Other) {
    Self().Field(Field, Other);
  }
  template <typename F, typename G>
  void Mask(std::string_view, std::string_view, F& Field, const G& Other) {
    Self().Field(Field, Other);
  }
  template <typename F, typename G>
  void Enum(std::string_view, std::string_view, F& Field, const G& Other) {
    Self().Field(Field, Other);
  }
  void Version() {}
  template <typename TRecord>
  void Migrate(TRecord&) {}

 private:
  TDerived& Self() { return static_cast<TDerived&>(*this); }
};

// Notes, field by field in WalkOptions' order, whether a record's field
// differs from the same field of the record it is walked with.
class TChangeFinder : public TEveryFieldAlike<TChangeFinder> {
 public:
  template <typename F>
  void Field(const F& Field, const F& Other) {
    FChanged.push_back(!(Field == Other));
  }

  std::vector<bool> FChanged;
};

// Gives each field that TChangeFinder found changed the value of the same
// field of the record it is walked with.
class TChangeTaker : public TEveryFieldAlike<TChangeTaker> {
 public:
  explicit TChangeTaker(const std::vector<bool>& Changed) : FChanged(Changed) {}

  template <typename F>
  void Field(F& Field, const F& Changed) {
    if (FChanged[FIndex++]) Field = Changed;
  }

 private:
  const std::vector<bool>& FChanged;
  std::size_t FIndex = 0;
};

// The fields in which Value differs from Base take Value's into Target.
void TakeChanges(const TLvxOptions& Base, const TLvxOptions& Value, TLvxOptions& Target) {
  TChangeFinder finder;
  WalkOptions(Value, Base, finder);
  TChangeTaker taker(finder.FChanged);
  WalkOptions(Target, Value, taker);
}

// Bits From to To (counted from 0) set.
constexpr int64_t Bits(int From, int To) {
  std::uint64_t m = 0;
  for (int b = From; b <= To; ++b) m |= std::uint64_t{1} << b;
  return static_cast<int64_t>(m);
}
constexpr int64_t Bit(int B) { return Bits(B, B); }

// One row of the migration: the versions whose leading characters match
// one of the prefixes get the checks added after them.
// A row without prefixes is the one of a file without a version.
struct TMigration {
  std::array<std::string_view, 5> Prefixes;
  int64_t SWarn, Warn, Redu, Opti, Conv;
};

const TMigration kMigrations[] = {
    {{}, Bits(3, 11), Bits(52, 62), Bits(17, 23), Bits(8, 10), Bits(21, 22) | Bits(27, 30)},
    {{"9.0"}, Bits(6, 11), Bits(59, 62), Bit(23), Bits(8, 10), Bits(21, 22) | Bits(27, 30)},
    {{"9.1."}, Bits(6, 11), Bits(60, 62), Bit(23), Bits(8, 10), Bit(22) | Bits(27, 30)},
    {{"9.2"}, Bits(9, 11), Bits(61, 62), 0, Bits(9, 10), Bit(22) | Bits(27, 30)},
    {{"9.3", "9.4", "9.5", "9.6", "9.7"}, Bits(9, 11), Bit(62), 0, Bits(9, 10),
     Bit(22) | Bits(27, 30)},
    {{"9.8"}, Bits(9, 11), Bit(62), 0, Bit(10), Bit(22) | Bits(27, 30)},
    {{"9.9"}, Bits(9, 11), Bit(62), 0, 0, Bit(22) | Bits(27, 30)},
    {{"9.10"}, Bits(9, 11), 0, 0, 0, Bit(22) | Bits(27, 30)},
    {{"9.11"}, Bits(9, 11), 0, 0, 0, 0},
    {{"9.12.0", "9.12.1", "9.13.0"}, Bits(10, 11), 0, 0, 0, 0},
};

bool MatchesMigration(const TMigration& M, std::string_view Version) {
  if (M.Prefixes[0].empty()) return Version.empty();
  for (std::string_view p : M.Prefixes)
    if (!p.empty() && Version.size() >= p.size() &&
        korvane::SameTextAscii(Version.substr(0, p.size()), p))
      return true;
  return false;
}

void ReportSaveFailure(const std::string& Path, std::string_view Error) noexcept {
  try {
    std::string text = "Cannot save the options to " + Path + ": " + std::string(Error);
    Trace(GetTraceLogPath(), text);
    korvane::MessageBox(nullptr, text, "Message", korvane::MB_OK | korvane::MB_ICONWARNING);
  } catch (...) {
    // Reporting is all that is left to do here; a failure of it is dropped.
  }
}

void ShowWarning(const std::string& Text) noexcept {
  try {
    korvane::MessageBox(nullptr, Text, "Message", korvane::MB_OK | korvane::MB_ICONWARNING);
  } catch (...) {
    // Nothing is left to tell it with.
  }
}

constexpr const char* kNoHomeFolder =
    "There is no home folder (HOME is not set, and the password database gives the user "
    "none): the options are the defaults, and nothing is saved";

// The options folder could not be made when the handler was created and
// is still missing: the save fails for that first cause, which the error
// of the file it cannot hold ("No such file or directory") would hide.
void CheckOptionsFolder(const std::string& Path) {
  if (korvane::AppDataFolderError.empty()) return;
  const std::string folder = korvane::ExtractFilePath(Path);
  if (folder != korvane::AppDataFolder || !korvane::FindHostDirectory(folder).empty()) return;
  throw korvane::EFCreateError(korvane::AppDataFolderError);
}

}  // namespace

TLvxOptionsHandler::TLvxOptionsHandler() {
  korvane::InitAppFolders("Valdrin", "Lintrove", "");
  SetDefaults(FOptions);
  FStored = FOptions;
  if (korvane::AppDataFolder.empty()) {
    ShowWarning(kNoHomeFolder);
    return;
  }
  std::string version = GetIDEVersionShortName();
  if (!version.empty() && version.front() == 'D') version.erase(0, 1);
  FPath = korvane::AppDataFolder + "Lvx" + version + ".ini";
  if (!korvane::FileExists(FPath)) return;
  std::vector<TUnreadableOption> unreadable;
  try {
    ReadOptions(FPath, FOptions, &unreadable);
  } catch (const std::exception& e) {
    Trace(GetTraceLogPath(), std::string("Exception in ReadOptions: ") + e.what());
  }
  FStored = FOptions;
  if (unreadable.empty()) return;
  std::string keys;
  for (const TUnreadableOption& u : unreadable)
    keys += (keys.empty() ? "" : ", ") + u.Key + "=" + u.Value;
  ShowWarning("The options file " + FPath +
              (unreadable.size() == 1 ? " holds a value that cannot be read: " + keys +
                                            "; its default is used"
                                      : " holds values that cannot be read: " + keys +
                                            "; their defaults are used"));
}

TLvxOptionsHandler::~TLvxOptionsHandler() {
  // Without a home folder nothing is saved (the user was told at start).
  if (!IsDirty() || FPath.empty()) return;
  try {
    SaveOptions();
  } catch (const std::exception& e) {
    ReportSaveFailure(FPath, e.what());
  } catch (...) {
    ReportSaveFailure(FPath, "unknown error");
  }
}

std::string TLvxOptionsHandler::FileName() const { return korvane::ExtractFileName(FPath); }

bool TLvxOptionsHandler::IsDirty() const {
  std::lock_guard lock(FLock);
  return FIsDirty;
}

TLvxOptions TLvxOptionsHandler::Options() const {
  std::lock_guard lock(FLock);
  return FOptions;
}

void TLvxOptionsHandler::SetOptions(const TLvxOptions& Value) {
  TLvxOptions copy = Value;  // copied outside the lock
  std::lock_guard lock(FLock);
  FOptions = std::move(copy);
  FIsDirty = true;
}

void TLvxOptionsHandler::SaveOptions() {
  // The lock is held while the file is written, so a write of Options
  // meanwhile is not marked saved without having been.
  std::lock_guard lock(FLock);
  StoreChanges(FOptions);
}

void TLvxOptionsHandler::SaveOptions(const TLvxOptions& Value) {
  TLvxOptions copy = Value;
  std::lock_guard lock(FLock);
  StoreChanges(copy);
}

void TLvxOptionsHandler::StoreChanges(const TLvxOptions& Value) {
  if (FPath.empty()) throw korvane::EFCreateError("there is no home folder to keep them in");
  CheckOptionsFolder(FPath);
  // The file as it now stands (another IDE may have saved since), with
  // what changed here over it.
  TLvxOptions merged;
  SetDefaults(merged);
  if (korvane::FileExists(FPath)) {
    std::vector<TUnreadableOption> unreadable;
    ReadOptions(FPath, merged, &unreadable);
  }
  TakeChanges(FStored, Value, merged);
  StoreOptions(FPath, merged, false);
  FOptions = merged;
  FStored = std::move(merged);
  FIsDirty = false;
}

bool TLvxOptionsHandler::AnyRunnableItems() const {
  std::lock_guard lock(FLock);
  const TLvxOptions& O = FOptions;
  return (O.AlertsEnabled && (O.SWarnReportSections != 0 || O.WarnReportSections != 0 ||
                              O.MemReportSections != 0 || O.CWarnReportSections != 0)) ||
         (O.ConventionsEnabled && O.ConvReportSections != 0) ||
         (O.OptimizationsEnabled && O.OptiReportSections != 0) ||
         (O.ReductionsEnabled && O.ReduReportSections != 0);
}

void TLvxOptionsHandler::ReadOptions(std::string_view Path, TLvxOptions& Options,
                                     std::vector<TUnreadableOption>* Unreadable) {
  TExtendedIniFile ini(Path);
  TLvxOptions defaults;
  SetDefaults(defaults);
  // Key by key into the record itself: a mask that stops the read leaves
  // what was read before it, and the record's own values from there on.
  TOptionsReader reader(ini, Unreadable);
  WalkOptions(Options, defaults, reader);
}

void TLvxOptionsHandler::StoreOptions(std::string_view Path, const TLvxOptions& Options,
                                      bool /*CustomIni*/) {
  TExtendedIniFile ini(Path);
  TOptionsWriter writer(ini);
  WalkOptions(Options, Options, writer);
  ini.UpdateFile();
}

void TLvxOptionsHandler::SetDefaults(TLvxOptions& Options) {
  TLvxOptions& O = Options;
  O.InformNewVersions = true;
  O.LastInformedVersion.clear();
  O.RemoveParserMessages = true;
  O.ShowToolbar = true;
  O.RunningMode =
      IsWin64OS() ? TLvxRunningMode::rmExternal64Always : TLvxRunningMode::rmExternal32Always;
  O.ThreadPriority = TLvxThreadPriority::tLowest;
  O.ShortCutAnalyzeProject.clear();
  O.ShortCutAnalyzeModule.clear();
  O.ShortCutQuickAnalysis.clear();
  O.ShortCutStop.clear();

  O.ExcludedDirs = korvane::GetNewestIdeRootDir() + "<+>";
  O.ExcludeDelphiSource = true;
  O.IFExpressions.clear();
  O.ShowImplLineNumber = true;
  O.ShowBRVReportPrefix = true;
  O.ShowLvxPrefix = true;
  O.SubprogramDisplay = "subprogram";
  O.SuppressedLineMarker = "BRVOFF";
  O.SuppressedLines = false;
  O.ConvReportSections = 2021654527;                // 0x787FFFFF
  O.OptiReportSections = 2047;                      // 0x7FF
  O.ReduReportSections = 16775855;                  // 0xFFFAAF
  O.SWarnReportSections = 4095;                     // 0xFFF
  O.WarnReportSections = 9222799122577225047;       // 0x7FFDF6EFFFFFF557
  O.MemReportSections = 255;
  O.CWarnReportSections = 255;
  O.PrefixCONV24.clear();
  O.PrefixCONV25.clear();
  O.PrefixCONV26.clear();
  O.PrefixCONV27.clear();
  O.AlertsEnabled = true;
  O.ConventionsEnabled = true;
  O.OptimizationsEnabled = true;
  O.ReductionsEnabled = true;

  struct TGroupDefaults {
    bool Bold;
    TColor ForeColor;
  };
  const TGroupDefaults groupDefaults[] = {
      {true, 0x000000},   // Normal: black, bold
      {false, 0xFF0000},  // Conv: blue
      {false, 0x000000},  // Opti: black
      {false, 0x008000},  // Redu: green
      {false, 0x0000FF},  // Alert: red
  };
  static_assert(std::size(groupDefaults) == std::size(kDisplayGroups));
  for (std::size_t i = 0; i < std::size(kDisplayGroups); ++i) {
    const TDisplayGroup& G = kDisplayGroups[i];
    O.*G.BackColor = 0xFFFFFF;
    O.*G.Bold = groupDefaults[i].Bold;
    O.*G.FontName = "Tahoma";
    O.*G.ForeColor = groupDefaults[i].ForeColor;
    O.*G.Italic = false;
    O.*G.Size = 8;
    O.*G.StrikeOut = false;
    O.*G.Underline = false;
  }
}

bool TLvxOptionsHandler::MigrateReportSections(std::string_view StoredVersion, int64_t& SWarn,
                                               int64_t& Warn, int64_t& Redu, int64_t& Opti,
                                               int64_t& Conv) {
  for (const TMigration& M : kMigrations) {
    if (!MatchesMigration(M, StoredVersion)) continue;
    SWarn |= M.SWarn;
    Warn |= M.Warn;
    Redu |= M.Redu;
    Opti |= M.Opti;
    Conv |= M.Conv;
    return true;
  }
  return false;
}

void TLvxOptionsHandler::PackFontStyle(TFontStyles& Style, bool Bold, bool Italic,
                                       bool StrikeOut, bool Underline) {
  Style.Clear();
  if (Bold) Style.Include(TFontStyle::fsBold);
  if (Italic) Style.Include(TFontStyle::fsItalic);
  if (StrikeOut) Style.Include(TFontStyle::fsStrikeOut);
  if (Underline) Style.Include(TFontStyle::fsUnderline);
}

void TLvxOptionsHandler::UnpackFontStyle(TFontStyles Style, bool& Bold, bool& Italic,
                                         bool& StrikeOut, bool& Underline) {
  Bold = Style.Contains(TFontStyle::fsBold);
  Italic = Style.Contains(TFontStyle::fsItalic);
  StrikeOut = Style.Contains(TFontStyle::fsStrikeOut);
  Underline = Style.Contains(TFontStyle::fsUnderline);
}

}  // namespace lintrove
