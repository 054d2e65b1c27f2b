#include "engine/analysis/ProjectAnalyzer.h"

#include "engine/core/Exceptions.h"
#include "engine/core/platform/HostPath.h"

namespace korvane {

std::shared_ptr<IDelphiProjectAnalyzer> CreateProjectAnalyzer() {
  return std::make_shared<TDelphiProjectAnalyzer>();
}

void TDelphiProjectAnalyzer::AnalyzeProject(const TLvxAnalyzerOptions& Options,
                                            const TParserCallback& Callback,
                                            TCompilerVersion /*Compiler*/,
                                            std::string& /*Configuration*/,
                                            std::string_view Path,
                                            std::string_view OnlyReportedPath,
                                            bool QuickAnalysis) {
  FLineWriter.SetCallback(Callback);
  ParsedLineTotal.store(0);
  try {
    FOnlyReportedPath = OnlyReportedPath;
    FOptions = Options;
    FFullParse = !(QuickAnalysis || !FOnlyReportedPath.empty());
    // Parsing and the report pass are not part of the engine yet: a run
    // checks the main file and reports no findings.
    if (!FileExists(Path)) throw EOwnHandledError("Cannot find " + std::string(Path));
    FNumReportedIssues = 0;
    SendLine(EndLine(FNumReportedIssues));
  } catch (const std::exception& E) {
    ReportFailure(E);
  }
}

void TDelphiProjectAnalyzer::ReportFailure(const std::exception& E) {
  SendLine(E.what());
  SendLine(BareEndLine());
}

}  // namespace korvane
