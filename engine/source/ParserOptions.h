#pragma once
// TParserOptions: the parser settings of one analysis run (which compiler to
// imitate, the main source, where to look for units, what to leave out, the
// global defines, unit aliases and switch states, the namespaces, and how
// much to parse), with its defaults.
//
// The analysis driver creates one record per run, calls InitParserOptions
// and SetDefaultParserOptions, overwrites what its host asked for, and hands
// the record to the code handler, which copies the settings into the run
// state before parsing.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/AutoStringList.h"
#include "engine/core/DelphiUtils.h"

namespace korvane {

// Whether form files are read beside the code.
enum class TSourceDfmMode : std::uint8_t {
  fpFormAndCode = 0,  // form files are read with the code
  fpOnlyCode = 1,
};
static_assert(sizeof(TSourceDfmMode) == 1);

// Which modules are parsed.
enum class TFilesParsed : std::uint8_t {
  fpAllFiles = 0,
  fpOnlyMainFileAndRef = 1,  // the main file and the units it refers to
  fpOnlyMainFile = 2,
};
static_assert(sizeof(TFilesParsed) == 1);

struct TParserOptions {
  // Compiler and platform of the run.
  TCompilerVersion Compiler = TCompilerVersion::BP7;
  // A build configuration name; the run's configuration travels beside the
  // record, and parsing does not read this field.
  std::string BuildConfig;
  TSourceDfmMode FilesParsedMode = TSourceDfmMode::fpFormAndCode;
  // The project, package or unit to analyse; may hold IDE references such as
  // $(BDS); a relative path is resolved against the project folder; a
  // ".dproj" file (any letter case) stands for the main source it names.
  std::string MainSourcePath;
  // Read the project's options file beside the main file and add its
  // defines, aliases, search path, namespaces and switches.
  bool ProjSettingsMode = false;
  // Further unit search folders, ";"-separated.
  std::string SearchDirs;
  // Folders, ";"-separated, that are not searched for units.
  std::string ExcludedSearchDirs;
  // File names, ";"-separated, that the search for unit files passes over.
  std::string ExcludedFiles;
  // Append the IDE's browsing path, respectively library path, of the
  // compiler to the search folders.
  bool AppendDelphiBrowsingPath = false;
  bool AppendDelphiLibPath = false;
  // Unit aliases "old=new", ";"-separated; the project's are put in front.
  std::string GlobUnitAliases;
  // Conditional symbols defined for every file, ";"-separated; the
  // project's are put in front.
  std::string GlobDefines;
  // The switch states in force at the start of every file: "A+", "YD",
  // "HINTS ON" and the like. Created by InitParserOptions.
  IAutoStringList GlobSwitches;
  // Folders, ";"-separated, whose identifiers are not reported (their units
  // are still parsed). An entry holding "<+>" stands for the text before the
  // marker together with its subfolders.
  std::string ExcludedReportDirs;
  // Conditional expressions, ";"-separated, counted as true wherever they
  // occur in a conditional-compilation condition.
  std::string IFExpressions;
  // Unit scope names, ";"-separated, tried for unqualified unit names; the
  // project's namespaces are appended.
  std::string Namespaces;
  // Set by the defaults only; parsing does not read it.
  bool AllowMultiByte = false;
  // A missing include file ends the analysis with an error; otherwise it is
  // skipped.
  bool BreakOnMissingInc = false;
  // The project's default namespace(s); the project's value is appended.
  std::string DefaultNamespace;
  TFilesParsed FilesParsed = TFilesParsed::fpAllFiles;
  // Also parse the implementation parts of units outside the reported set.
  bool CompleteParsing = false;
};

// Default texts of the record.
inline constexpr std::string_view DefaultExcludedReportDirs = "$(BDS)<+>";
inline constexpr std::string_view DefaultExcludedFiles = "System.pas";
inline constexpr std::string_view DefaultGlobUnitAliases =
    "WinTypes=Windows;WinProcs=Windows;DbiTypes=BDE;DbiProcs=BDE;DbiErrs=BDE";
inline constexpr TCompilerVersion DefaultParserCompiler = TCompilerVersion::D12Win64;

// Creates GlobSwitches as a new, empty list that is sorted and ignores
// duplicates. Runs before SetDefaultParserOptions.
void InitParserOptions(TParserOptions& Options);

// Sets every field to its default; MainSourcePath is cleared only when
// ClearMainSource is true. Finally fills GlobSwitches with the default
// switch states (a record that missed InitParserOptions gets its list
// created here).
void SetDefaultParserOptions(TParserOptions& Options, bool ClearMainSource);

// Clears the list and adds the 29 default switch states: "A+", "B-", "C+",
// "D+", "E-", "F-", "G+", "H+", "HINTS ON", "I+", "J-", "K+", "L+", "M-",
// "N+", "O+", "P+", "Q-", "R-", "S+", "SCOPEDENUMS OFF", "T-", "U-", "V+",
// "W-", "WARNINGS ON", "X+", "YD", "Z-".
void SetDefaultSwitches(TStringList& Switches);
inline void SetDefaultSwitches(const IAutoStringList& Switches) {
  SetDefaultSwitches(Switches->GetSL());
}

}  // namespace korvane
