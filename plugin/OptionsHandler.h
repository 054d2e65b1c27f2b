#pragma once
// The plug-in's options: one record of every user setting, and the handler
// that keeps it in the options file of this IDE version (Lvx12.ini in the
// plug-in's folder of the user's configuration folder). Readers take a copy
// of the record; whoever changes it hands a whole record back.
//
// The record is not the one the engine gets: the analysis driver fills the
// engine's fixed-layout TLvxAnalyzerOptions from it at the start of a run.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/ClassLibrary.h"
#include "shared/AnalyzerOptions.h"

namespace lintrove {

using lvx::TLvxThreadPriority;

// Where the engine runs: in the IDE's process or in the 32- or 64-bit
// runner, for a quick analysis and for the others.
enum class TLvxRunningMode : std::uint8_t {
  rmDLL = 0,                   // always in the IDE's process
  rmExternal32IfNonQuick = 1,  // quick analysis in the IDE, else the 32-bit runner
  rmExternal64IfNonQuick = 2,  // quick analysis in the IDE, else the 64-bit runner
  rmExternal32Always = 3,
  rmExternal64Always = 4,
};
static_assert(sizeof(TLvxRunningMode) == 1);

// Every user setting. The report-section masks select checks: check number
// n of a family is bit n-1 of the family's mask. A zeroed record holds no
// defaults; TLvxOptionsHandler::SetDefaults gives the factory settings.
struct TLvxOptions {
  // General
  bool InformNewVersions = false;
  std::string LastInformedVersion;
  bool RemoveParserMessages = false;
  bool ShowToolbar = false;
  TLvxRunningMode RunningMode = TLvxRunningMode::rmDLL;
  TLvxThreadPriority ThreadPriority = TLvxThreadPriority::tLowest;
  std::string ShortCutAnalyzeProject;
  std::string ShortCutAnalyzeModule;
  std::string ShortCutQuickAnalysis;
  std::string ShortCutStop;

  // Reports
  std::string ExcludedDirs;  // ";"-separated; "<+>" after a folder takes its subfolders
  bool ExcludeDelphiSource = false;
  std::string IFExpressions;
  bool ShowImplLineNumber = false;
  bool ShowBRVReportPrefix = false;
  bool ShowLvxPrefix = false;
  std::string SubprogramDisplay;
  std::string SuppressedLineMarker;
  bool SuppressedLines = false;
  std::int64_t ConvReportSections = 0;
  std::int64_t OptiReportSections = 0;
  std::int64_t ReduReportSections = 0;
  std::int64_t SWarnReportSections = 0;
  std::int64_t WarnReportSections = 0;
  std::int64_t MemReportSections = 0;
  std::int64_t CWarnReportSections = 0;
  std::string PrefixCONV24;
  std::string PrefixCONV25;
  std::string PrefixCONV26;
  std::string PrefixCONV27;
  bool AlertsEnabled = false;
  bool ConventionsEnabled = false;
  bool OptimizationsEnabled = false;
  bool ReductionsEnabled = false;

  // Display: plain messages, then the findings of each family
  TColor NormalBackColor = 0;
  bool NormalBold = false;
  std::string NormalFontName;
  TColor NormalForeColor = 0;
  bool NormalItalic = false;
  int NormalSize = 0;
  bool NormalStrikeOut = false;
  bool NormalUnderline = false;

  TColor ConvBackColor = 0;
  bool ConvBold = false;
  std::string ConvFontName;
  TColor ConvForeColor = 0;
  bool ConvItalic = false;
  int ConvSize = 0;
  bool ConvStrikeOut = false;
  bool ConvUnderline = false;

  TColor OptiBackColor = 0;
  bool OptiBold = false;
  std::string OptiFontName;
  TColor OptiForeColor = 0;
  bool OptiItalic = false;
  int OptiSize = 0;
  bool OptiStrikeOut = false;
  bool OptiUnderline = false;

  TColor ReduBackColor = 0;
  bool ReduBold = false;
  std::string ReduFontName;
  TColor ReduForeColor = 0;
  bool ReduItalic = false;
  int ReduSize = 0;
  bool ReduStrikeOut = false;
  bool ReduUnderline = false;

  TColor AlertBackColor = 0;
  bool AlertBold = false;
  std::string AlertFontName;
  TColor AlertForeColor = 0;
  bool AlertItalic = false;
  int AlertSize = 0;
  bool AlertStrikeOut = false;
  bool AlertUnderline = false;

  friend bool operator==(const TLvxOptions&, const TLvxOptions&) = default;
};

// The eight fields of one display group of the options, stored in the
// options file under the group's name followed by the field's name.
struct TDisplayGroup {
  std::string_view Name;
  TColor TLvxOptions::*BackColor;
  bool TLvxOptions::*Bold;
  std::string TLvxOptions::*FontName;
  TColor TLvxOptions::*ForeColor;
  bool TLvxOptions::*Italic;
  int TLvxOptions::*Size;
  bool TLvxOptions::*StrikeOut;
  bool TLvxOptions::*Underline;
};

#define LVX_DISPLAY_GROUP(G)                                                              \
  TDisplayGroup {                                                                         \
    #G, &TLvxOptions::G##BackColor, &TLvxOptions::G##Bold, &TLvxOptions::G##FontName,     \
        &TLvxOptions::G##ForeColor, &TLvxOptions::G##Italic, &TLvxOptions::G##Size,       \
        &TLvxOptions::G##StrikeOut, &TLvxOptions::G##Underline                            \
  }

inline constexpr TDisplayGroup kNormalGroup = LVX_DISPLAY_GROUP(Normal);
inline constexpr TDisplayGroup kConvGroup = LVX_DISPLAY_GROUP(Conv);
inline constexpr TDisplayGroup kOptiGroup = LVX_DISPLAY_GROUP(Opti);
inline constexpr TDisplayGroup kReduGroup = LVX_DISPLAY_GROUP(Redu);
inline constexpr TDisplayGroup kAlertGroup = LVX_DISPLAY_GROUP(Alert);

#undef LVX_DISPLAY_GROUP

// The display groups in the order the options file stores them.
inline constexpr TDisplayGroup kDisplayGroups[] = {kNormalGroup, kConvGroup, kOptiGroup, kReduGroup,
                                                   kAlertGroup};

// A key of the options file whose value cannot be read (a report-section
// mask that is no integer), with the value as the file holds it.
struct TUnreadableOption {
  std::string Key;
  std::string Value;
};

// Owns the current options: reads them from the options file when created
// and writes them back when destroyed after a change.
//
// The version check reads and writes Options from its own thread, so the
// record and the dirty flag are kept behind a lock; every member may be
// called from any thread.
class TLvxOptionsHandler {
 public:
  // Creates the plug-in's folders, works out the path, sets the defaults
  // and reads the file over them when it exists. Never fails: a file that
  // cannot be read leaves the defaults and is only traced. A mask that
  // cannot be read takes its default, the read goes on, and one message
  // box names the file and each such key with its value. Without a home
  // folder (no application-data folder) the path stays empty, the
  // defaults stand, a message box says so, and nothing is ever written.
  TLvxOptionsHandler();
  // Saves the options when they were changed (not without a home folder).
  // A failed save is traced and shown in a message box; it never leaves
  // the destructor.
  ~TLvxOptionsHandler();

  TLvxOptionsHandler(const TLvxOptionsHandler&) = delete;
  TLvxOptionsHandler& operator=(const TLvxOptionsHandler&) = delete;

  // The file name part of Path ("Lvx12.ini").
  std::string FileName() const;
  // True when Options was written since the last save.
  bool IsDirty() const;
  // A copy of the current options.
  TLvxOptions Options() const;
  // Replaces the current options and marks them changed; the file is not
  // written yet.
  void SetOptions(const TLvxOptions& Value);
  // The full path of the options file; empty without a home folder.
  const std::string& Path() const { return FPath; }

  // Another IDE may share the options file and save into it meanwhile: a
  // save writes what was changed here since the file was read (or last
  // saved) over the file as it now stands, every other key keeping the
  // value the file now holds, and the result becomes the current options.
  //
  // Saves the current options so, and clears the dirty flag. Raises the
  // file system's error (the options stay marked changed then); when the
  // options folder could not be made at creation and is still missing,
  // EFCreateError with why it could not be made; without a home folder
  // (an empty Path), EFCreateError that says so.
  void SaveOptions();
  // Saves Value so (what it changed against the options as last read or
  // saved) and, once it is written, makes the result the current options
  // (not marked changed). Raises as SaveOptions, and then changes nothing.
  void SaveOptions(const TLvxOptions& Value);

  // True when a switched-on family has at least one check selected.
  bool AnyRunnableItems() const;

  // Fills Options from the file at Path (an absent file reads as empty),
  // key by key in the file's order. Every field the file lacks, or holds a
  // value for that is not of its kind or out of its range, gets its factory
  // default, and the read goes on with the next key; but a report-section
  // mask that is not a 64-bit decimal integer raises the conversion error
  // "'text' is not a valid integer value" and stops the read there: the
  // fields read before keep the file's values, the mask and every later
  // field what Options held. Files of older plug-in versions get the checks
  // added since then (MigrateReportSections, after the masks). Raises also
  // when the file exists but cannot be read, and then leaves Options as it
  // was. With Unreadable given, a mask that is no integer does not stop the
  // read: it gets its default, is added to Unreadable, and the read goes
  // on.
  static void ReadOptions(std::string_view Path, TLvxOptions& Options,
                          std::vector<TUnreadableOption>* Unreadable = nullptr);
  // Writes every field, with the plug-in's version as "LVXVersion", into
  // the file at Path, keeping what else the file holds. The file is
  // replaced through a temporary file beside it, so a failed write leaves
  // the old one whole. Raises the file system's error. CustomIni has no
  // effect.
  static void StoreOptions(std::string_view Path, const TLvxOptions& Options, bool CustomIni);
  // The factory settings.
  static void SetDefaults(TLvxOptions& Options);

  // Adds to the five masks the checks introduced after the plug-in version
  // that wrote the file (StoredVersion, empty for a file without one);
  // false, with the masks left alone, for a version it does not know.
  static bool MigrateReportSections(std::string_view StoredVersion, std::int64_t& SWarn,
                                    std::int64_t& Warn, std::int64_t& Redu, std::int64_t& Opti,
                                    std::int64_t& Conv);

  // Between the four style fields of a display group and a font style set.
  static void PackFontStyle(TFontStyles& Style, bool Bold, bool Italic, bool StrikeOut,
                            bool Underline);
  static void UnpackFontStyle(TFontStyles Style, bool& Bold, bool& Italic, bool& StrikeOut,
                              bool& Underline);

 private:
  // The save of both SaveOptions, under the lock.
  void StoreChanges(const TLvxOptions& Value);

  mutable std::mutex FLock;  // guards FIsDirty, FOptions and FStored
  bool FIsDirty = false;
  TLvxOptions FOptions;
  // The options as the file held them when last read or saved: what a
  // save compares with to find what changed here.
  TLvxOptions FStored;
  std::string FPath;
};

}  // namespace lintrove
