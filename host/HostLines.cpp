#include "host/HostLines.h"

#include <charconv>
#include <ostream>
#include <vector>

#include "shared/ReportGlobals.h"

namespace lvx {

namespace {

std::vector<std::string_view> SplitFields(std::string_view Line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t semi = Line.find(';', start);
    fields.push_back(Line.substr(start, semi == std::string_view::npos ? semi : semi - start));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return fields;
}

std::string JoinFields(const std::vector<std::string_view>& Fields, std::size_t First,
                       std::size_t Last) {
  std::string s;
  for (std::size_t i = First; i <= Last; ++i) {
    if (i > First) s += ';';
    s += Fields[i];
  }
  return s;
}

// A family code followed by a number, such as WARN47.
bool IsCheckId(std::string_view S) {
  if (S.size() < 5 || FindReportFamily(S.substr(0, 4)) == nullptr) return false;
  for (char c : S.substr(4))
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::optional<TFindingLine> ParseFindingLine(std::string_view Line) {
  if (!Line.starts_with('@')) return std::nullopt;
  std::vector<std::string_view> f = SplitFields(Line.substr(1));
  const std::size_t n = f.size();
  if (n < 7) return std::nullopt;
  TFindingLine r;
  auto [ptr, ec] = std::from_chars(f[0].data(), f[0].data() + f[0].size(), r.Kind);
  if (ec != std::errc() || ptr != f[0].data() + f[0].size()) return std::nullopt;
  // The check field: positional unless a check identifier stands further on.
  std::size_t check = 3;
  if (r.Kind != 0) {
    for (std::size_t i = 3; i + 3 < n; ++i)
      if (IsCheckId(f[i])) {
        check = i;
        break;
      }
  }
  r.Element = f[1];
  r.File = JoinFields(f, 2, check - 1);
  r.CheckId = f[check];
  r.Title = JoinFields(f, check + 1, n - 3);
  r.Line = f[n - 2];
  r.Help = f[n - 1];
  return r;
}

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

}  // namespace lvx
