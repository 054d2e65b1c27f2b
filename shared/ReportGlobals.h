#pragma once
// The report vocabulary shared by engine, plug-in and runner: the reports
// with their four-letter codes, the seven check families the engine reports
// (their report-section masks, option groups and result-line kinds), the
// test whether a check is selected, and the replacement of the word
// "subprogram" in check titles.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "shared/AnalyzerOptions.h"

namespace lvx {

enum class TBrvReport : std::uint8_t {
  prNone = 0,
  prContents = 1,
  prStatus = 2,
  prStrongWarnings = 3,
  prWarnings = 4,
  prOptimization = 5,
  prMemory = 6,
  prReduction = 7,
  prConvention = 8,
  prInconsistentCase = 9,
  prPrefix = 10,
  prNextGen = 11,
  prTotals = 12,
  prModuleTotals = 13,
  prComplexity = 14,
  prOOMetrics = 15,
  prModules = 16,
  prIdentifiers = 17,
  prDupIdentifiers = 18,
  prSimilarity = 19,
  prLiteralStringsNumbers = 20,
  prSubProgramIndex = 21,
  prBinding = 22,
  prThirdParty = 23,
  prMostCalled = 24,
  prCallTree = 25,
  prCallIndex = 26,
  prReverseCallTree = 27,
  prException = 28,
  prBriefCrossRef = 29,
  prCrossRef = 30,
  prCondSymbols = 31,
  prDirectives = 32,
  prTodo = 33,
  prUsedOutside = 34,
  prSubProgParams = 35,
  prUses = 36,
  prModuleCallTree = 37,
  prHelp = 38,
  prSearchedStrings = 39,
  prMapFile = 40,
  prClassIndex = 41,
  prClassSummary = 42,
  prClassHier = 43,
  prClassOutsideField = 44,
  prControlIndex = 45,
  prControlAlignment = 46,
  prControlSize = 47,
  prControlTabOrder = 48,
  prControlWarnings = 49,
  prPropertyValue = 50,
  prMissingProperty = 51,
  prForm = 52,
  prEvents = 53,
  prClone = 54,
  prmWarnings = 55,
  prmOptimization = 56,
  prmReduction = 57,
  prmUses = 58,
};

inline constexpr int BrvReportCount = 59;
static_assert(static_cast<int>(TBrvReport::prmUses) + 1 == BrvReportCount);
static_assert(sizeof(TBrvReport) == 1);

// The report of a four-letter code; exact, case-sensitive comparison;
// prNone for any other text.
TBrvReport ReportCodeToBrvReport(std::string_view Code);

// Result-line kinds: the number after "@" in a finding line.
inline constexpr std::uint8_t ResultKindError = 0;  // an error or the stop of a run
inline constexpr std::uint8_t ResultKindAlert = 1;
inline constexpr std::uint8_t ResultKindConvention = 2;
inline constexpr std::uint8_t ResultKindOptimization = 3;
inline constexpr std::uint8_t ResultKindReduction = 4;

// Option groups of IsReportSectionEnabled: the alerts (one switch for the
// four alert families, told apart by the alert type) and the three others.
inline constexpr std::uint8_t ReportGroupAlerts = 0;
inline constexpr std::uint8_t ReportGroupConventions = 1;
inline constexpr std::uint8_t ReportGroupOptimizations = 2;
inline constexpr std::uint8_t ReportGroupReductions = 3;

// A family of checks that the engine reports.
struct TReportFamily {
  std::string_view Code;  // "STWA", "WARN", ...
  TBrvReport Report;
  std::int64_t TLvxAnalyzerOptions::*Mask;  // its report-section mask
  std::uint8_t Group;      // ReportGroup...
  std::uint8_t AlertType;  // 1 to 4 for the alert families, 0 otherwise
  std::uint8_t ResultKind; // ResultKind...
  std::uint8_t TLvxAnalyzerOptions::*Enabled;  // its family switch
};

// The seven families: STWA, WARN, MEMO, COWA, CONV, OPTI, REDU.
std::span<const TReportFamily> ReportFamilies();

// An options record with every family enabled and every check selected,
// suppression markers "BRVOFF" honoured: what the command-line host, the
// benchmarks and the run tests analyse with.
TLvxAnalyzerOptions AllChecksOptions();
// The family of a code or of a report; nullptr for any other.
const TReportFamily* FindReportFamily(std::string_view Code);
const TReportFamily* FindReportFamily(TBrvReport Report);
// The result-line kind of a report's findings: 1 to 4 for the seven
// families, 0 for every other report.
std::uint8_t ResultLineKind(TBrvReport Report);

// Whether check number Section of a family is selected in the options.
// Group 0 picks the alert mask by AlertType (1 strong warnings, 2 warnings,
// 3 memory, 4 control warnings; any other type gives false); groups 1 to 3
// are conventions, optimisations and reductions (AlertType not looked at);
// any other group gives false. The family switches are not consulted.
bool IsReportSectionEnabled(const TLvxAnalyzerOptions& Options, std::uint8_t Group,
                            std::uint8_t Section, std::uint8_t AlertType);

// The title as result lines carry it: with Word empty, Text unchanged;
// otherwise every "subprogram" (exact case) becomes Word and then every
// "Subprogram" becomes Word with its first letter (a to z) in upper case.
std::string ReplaceSubprogramWord(std::string_view Text, std::string_view Word);

}  // namespace lvx
