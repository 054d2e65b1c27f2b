#include "host/HostLines.h"

#include <charconv>
#include <ostream>
#include <vector>

#include "shared/ReportGlobals.h"

namespace lvx::host {

std::string FormatFinding(const TFindingLine& Finding) {
  std::string s;
  if (!Finding.File.empty()) {
    s += Finding.File;
    if (!Finding.Line.empty() && Finding.Line != "0") s += "(" + Finding.Line + ")";
    s += ": ";
  }
  if (Finding.Kind == ResultKindError) {
    s += "error: ";
  } else if (!Finding.CheckId.empty()) {
    s += Finding.CheckId;
    s += ' ';
  }
  s += Finding.Title;
  if (!Finding.Element.empty()) s += " [" + Finding.Element + "]";
  return s;
}

void FillHostOptions(TLvxAnalyzerOptions& Options) { Options = AllChecksOptions(); }

TResultLineHandler::TResultLineHandler(std::ostream& Out, std::ostream& Err, bool Raw)
    : FOut(Out), FErr(Err), FRaw(Raw) {}

void TResultLineHandler::HandleLine(std::string_view Line) {
  if (FRaw) FOut << Line << '\n' << std::flush;
  if (Line == "Busy") {
    FFailed = true;
    FEnded = true;
    if (!FRaw) FErr << "The engine is busy with another analysis\n";
    return;
  }
  if (Line.starts_with("#")) {
    FEnded = true;
    std::string_view count = Line.substr(1);
    count = count.substr(0, count.find(';'));
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(count.data(), count.data() + count.size(), value);
    if (!count.empty() && ec == std::errc() && ptr == count.data() + count.size()) {
      FCompleted = true;
      FEndCount = value;
      if (!FRaw) FErr << "Analysis completed\nFound " << count << " issues\n";
    } else {
      FFailed = true;
      if (!FRaw) FErr << "Analysis failed\n";
    }
    return;
  }
  if (Line.starts_with("@")) {
    std::optional<TFindingLine> finding = ParseFindingLine(Line);
    const bool error = !finding || finding->Kind == ResultKindError;
    if (error) {
      // An error line of kind 0 ends the run.
      FFailed = true;
      FEnded = true;
    } else {
      ++FFindingLines;
    }
    if (FRaw) return;
    if (!finding)
      FErr << Line << '\n';
    else if (error)
      FErr << FormatFinding(*finding) << '\n';
    else
      FOut << FormatFinding(*finding) << '\n';
    return;
  }
  if (FRaw) return;
  if (Line.starts_with("===")) {
    FErr << Line.substr(3) << '\n';
    return;
  }
  // Progress captions and failure messages.
  FErr << Line << '\n';
}

int TResultLineHandler::ExitStatus(bool FailOnFindings) const {
  if (!Completed()) return 2;
  if (FailOnFindings && NumFindings() > 0) return 1;
  return 0;
}

}  // namespace lvx::host
