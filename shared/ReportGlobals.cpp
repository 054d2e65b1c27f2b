#include "shared/ReportGlobals.h"

#include <array>

#include "shared/Bits.h"

namespace lvx {

namespace {

using R = TBrvReport;

// Code of every report, indexed by its value; prNone has none.
constexpr std::array<std::string_view, BrvReportCount> kReportCodes = {
    "",     "CONT", "STAT", "STWA", "WARN", "OPTI", "MEMO", "REDU", "CONV", "INCA",
    "PREF", "NEXT", "TOTA", "MTOT", "COMP", "OOME", "MODU", "IDEN", "DUPI", "SIMI",
    "LSTR", "SUBI", "BIND", "THPA", "MOCA", "CTRE", "CIND", "RCTR", "EXCP", "BXRE",
    "XREF", "COND", "DIRE", "TODO", "UOUT", "SUBP", "USES", "MCTR", "HELP", "SEAR",
    "MAPF", "CLIX", "CLSU", "CLHI", "CLOF", "COIN", "COAL", "COSI", "COTA", "COWA",
    "PRVA", "MIPR", "FORM", "EVEN", "CLON", "MWAR", "MOPT", "MRED", "MUSE",
};

constexpr bool CodesAreDistinct() {
  for (std::size_t i = 1; i < kReportCodes.size(); ++i) {
    if (kReportCodes[i].size() != 4) return false;
    for (std::size_t j = i + 1; j < kReportCodes.size(); ++j)
      if (kReportCodes[i] == kReportCodes[j]) return false;
  }
  return true;
}
static_assert(CodesAreDistinct());
static_assert(kReportCodes[static_cast<int>(R::prControlWarnings)] == "COWA");
static_assert(kReportCodes[static_cast<int>(R::prmUses)] == "MUSE");

using O = TLvxAnalyzerOptions;

constexpr TReportFamily kFamilies[] = {
    {"STWA", R::prStrongWarnings, &O::SWarnReportSections, ReportGroupAlerts, 1,
     ResultKindAlert, &O::AlertsEnabled},
    {"WARN", R::prWarnings, &O::WarnReportSections, ReportGroupAlerts, 2, ResultKindAlert,
     &O::AlertsEnabled},
    {"MEMO", R::prMemory, &O::MemReportSections, ReportGroupAlerts, 3, ResultKindAlert,
     &O::AlertsEnabled},
    {"COWA", R::prControlWarnings, &O::CWarnReportSections, ReportGroupAlerts, 4,
     ResultKindAlert, &O::AlertsEnabled},
    {"CONV", R::prConvention, &O::ConvReportSections, ReportGroupConventions, 0,
     ResultKindConvention, &O::ConventionsEnabled},
    {"OPTI", R::prOptimization, &O::OptiReportSections, ReportGroupOptimizations, 0,
     ResultKindOptimization, &O::OptimizationsEnabled},
    {"REDU", R::prReduction, &O::ReduReportSections, ReportGroupReductions, 0,
     ResultKindReduction, &O::ReductionsEnabled},
};

}  // namespace

TBrvReport ReportCodeToBrvReport(std::string_view Code) {
  if (Code.size() != 4) return R::prNone;
  for (std::size_t i = 1; i < kReportCodes.size(); ++i)
    if (kReportCodes[i] == Code) return static_cast<TBrvReport>(i);
  return R::prNone;
}

std::span<const TReportFamily> ReportFamilies() { return kFamilies; }

TLvxAnalyzerOptions AllChecksOptions() {
  TLvxAnalyzerOptions Options{};
  for (const TReportFamily& family : kFamilies) {
    Options.*family.Mask = -1;
    Options.*family.Enabled = 1;
  }
  SetOptionText(Options.SuppressedLineMarker, "BRVOFF");
  Options.SuppressedLines = 1;
  Options.ThreadPriority = TLvxThreadPriority::tNormal;
  return Options;
}

const TReportFamily* FindReportFamily(std::string_view Code) {
  for (const TReportFamily& f : kFamilies)
    if (f.Code == Code) return &f;
  return nullptr;
}

const TReportFamily* FindReportFamily(TBrvReport Report) {
  for (const TReportFamily& f : kFamilies)
    if (f.Report == Report) return &f;
  return nullptr;
}

std::uint8_t ResultLineKind(TBrvReport Report) {
  const TReportFamily* f = FindReportFamily(Report);
  return f ? f->ResultKind : ResultKindError;
}

bool IsReportSectionEnabled(const TLvxAnalyzerOptions& Options, std::uint8_t Group,
                            std::uint8_t Section, std::uint8_t AlertType) {
  std::int64_t mask = 0;
  switch (Group) {
    case ReportGroupAlerts:
      switch (AlertType) {
        case 1: mask = Options.SWarnReportSections; break;
        case 2: mask = Options.WarnReportSections; break;
        case 3: mask = Options.MemReportSections; break;
        case 4: mask = Options.CWarnReportSections; break;
        default: return false;
      }
      break;
    case ReportGroupConventions: mask = Options.ConvReportSections; break;
    case ReportGroupOptimizations: mask = Options.OptiReportSections; break;
    case ReportGroupReductions: mask = Options.ReduReportSections; break;
    default: return false;
  }
  return TestBit64(Section, mask);
}

namespace {

void ReplaceAll(std::string& S, std::string_view From, std::string_view To) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t hit = S.find(From); hit != std::string::npos; hit = S.find(From, pos)) {
    if (out.empty()) out.reserve(S.size());
    out.append(S, pos, hit - pos);
    out.append(To);
    pos = hit + From.size();
  }
  if (pos == 0) return;
  out.append(S, pos, std::string::npos);
  S = std::move(out);
}

}  // namespace

std::string ReplaceSubprogramWord(std::string_view Text, std::string_view Word) {
  std::string result(Text);
  if (Word.empty()) return result;
  ReplaceAll(result, "subprogram", Word);
  std::string capital(Word);
  if (capital[0] >= 'a' && capital[0] <= 'z') capital[0] = static_cast<char>(capital[0] - 32);
  ReplaceAll(result, "Subprogram", capital);
  return result;
}

}  // namespace lvx
