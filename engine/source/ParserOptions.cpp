#include "engine/source/ParserOptions.h"

#include <iterator>

namespace korvane {

namespace {

constexpr std::string_view kDefaultSwitches[] = {
    "A+", "B-", "C+", "D+", "E-", "F-", "G+", "H+", "HINTS ON", "I+",
    "J-", "K+", "L+", "M-", "N+", "O+", "P+", "Q-", "R-", "S+",
    "SCOPEDENUMS OFF", "T-", "U-", "V+", "W-", "WARNINGS ON", "X+", "YD", "Z-",
};
static_assert(std::size(kDefaultSwitches) == 29);

}  // namespace

void InitParserOptions(TParserOptions& Options) {
  Options.GlobSwitches = TAutoStringList::Create(TDuplicates::dupIgnore, true);
}

void SetDefaultParserOptions(TParserOptions& Options, bool ClearMainSource) {
  Options.ExcludedReportDirs = DefaultExcludedReportDirs;
  Options.Namespaces.clear();
  Options.ProjSettingsMode = true;
  if (ClearMainSource) Options.MainSourcePath.clear();
  Options.SearchDirs.clear();
  Options.ExcludedSearchDirs.clear();
  Options.ExcludedFiles = DefaultExcludedFiles;
  Options.AppendDelphiBrowsingPath = true;
  Options.AppendDelphiLibPath = true;
  Options.Compiler = DefaultParserCompiler;
  Options.BuildConfig.clear();
  Options.FilesParsedMode = TSourceDfmMode::fpFormAndCode;
  Options.GlobUnitAliases = DefaultGlobUnitAliases;
  Options.GlobDefines.clear();
  Options.IFExpressions.clear();
  Options.AllowMultiByte = false;
  Options.BreakOnMissingInc = true;
  Options.DefaultNamespace.clear();
  Options.FilesParsed = TFilesParsed::fpAllFiles;
  Options.CompleteParsing = false;
  // A record that skipped InitParserOptions still gets a switch list of the
  // kind InitParserOptions makes rather than failing on a missing one.
  if (!Options.GlobSwitches) InitParserOptions(Options);
  SetDefaultSwitches(Options.GlobSwitches);
}

void SetDefaultSwitches(TStringList& Switches) {
  Switches.Clear();
  for (std::string_view s : kDefaultSwitches) Switches.Add(s);
}

}  // namespace korvane
