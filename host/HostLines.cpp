/*
 * Classifies each result line by its prefix, writes it in readable form and keeps the flags and
 * counts from which the exit status is worked out. HandleLine is fed one line at a time, and
 * ExitStatus is meaningful only after the last of them, since a run without an end line counts as
 * failed. The text helpers hold no state. Text from the engine passes through the escaping helpers
 * before it is shown, except in raw mode.
 */
#include "host/HostLines.h"

#include <charconv>
#include <ostream>
#include <string>
#include <vector>

#include "shared/ReportGlobals.h"

namespace lvx::host {

namespace {

std::string Escaped(std::string_view Text, bool KeepLineBreaks) {
  std::string s;
  s.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    // Unsigned, so that bytes from 0x80 up, the parts of UTF-8 sequences, compare above 0x20 and
    // pass through unchanged where char is signed.
    const auto u = static_cast<unsigned char>(c);
    // Takes the pair as one break and skips its LF: "a\r\nb" keeps a real line break here, while
    // without KeepLineBreaks both characters come out as escapes.
    if (KeepLineBreaks && c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
      s += '\n';
      ++i;
    } else if (u >= 0x20 || c == '\t') {
      s += c;
    } else if (c == '\n') {
      s += "\\n";
    } else if (c == '\r') {
      s += "\\r";
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      // Always two digits, high half first: byte 0x1B gives 1 and 11, written as "\x1b".
      s += "\\x";
      s += kHex[u >> 4];
      s += kHex[u & 15];
    }
  }
  return s;
}

}  // namespace

std::string EscapeControls(std::string_view Text) { return Escaped(Text, false); }

std::string EscapeControlsButLineBreaks(std::string_view Text) { return Escaped(Text, true); }

std::string ShownSpeedText(std::string_view SpeedText) {
  constexpr std::string_view kStart = "Parsed ";
  constexpr std::string_view kUnmeasured = " lines in  seconds";
  // The strict comparison leaves at least one character between the two parts, so count is never
  // empty: "Parsed 12 lines in  seconds" has 27 characters against 7 + 18, which leaves "12".
  if (SpeedText.size() > kStart.size() + kUnmeasured.size() && SpeedText.starts_with(kStart) &&
      SpeedText.ends_with(kUnmeasured)) {
    const std::string_view count =
        SpeedText.substr(kStart.size(), SpeedText.size() - kStart.size() - kUnmeasured.size());
    if (count.find_first_not_of("0123456789") == std::string_view::npos)
      return std::string(kStart) + std::string(count) + " lines in under a millisecond";
  }
  return std::string(SpeedText);
}

std::string FormatFinding(const TFindingLine& Finding) {
  std::string s;
  if (!Finding.File.empty()) {
    s += EscapeControls(Finding.File);
    if (const int line = ShownLine(Finding); line > 0) s += "(" + std::to_string(line) + ")";
    s += ": ";
  }
  if (Finding.Kind == ResultKindError) {
    s += "error: ";
  } else if (!Finding.CheckId.empty()) {
    s += EscapeControls(Finding.CheckId);
    s += ' ';
  }
  s += EscapeControls(Finding.Title);
  if (!Finding.Element.empty()) s += " [" + EscapeControls(Finding.Element) + "]";
  return s;
}

void FillHostOptions(TLvxAnalyzerOptions& Options) { Options = AllChecksOptions(); }

TResultLineHandler::TResultLineHandler(std::ostream& Out, std::ostream& Err, bool Raw)
    : FOut(Out), FErr(Err), FRaw(Raw) {}

void TResultLineHandler::HandleLine(std::string_view Line) {
  if (FRaw) {
    FOut << Line << '\n';
    // Finding lines stay buffered, and the next line of another kind flushes them. Raw mode goes
    // on below, because the flags and counts must be kept there too.
    if (!Line.starts_with('@')) FOut << std::flush;
  }
  if (Line == "Busy") {
    FFailed = true;
    FEnded = true;
    if (!FRaw) FErr << "The engine is busy with another analysis\n";
    return;
  }
  if (Line.starts_with("#")) {
    FEnded = true;
    std::string_view count = Line.substr(1);
    // Only the part before the first semicolon is the count: "#12;x" gives "12". Without a
    // semicolon find returns npos and the whole rest is kept.
    count = count.substr(0, count.find(';'));
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(count.data(), count.data() + count.size(), value);
    // The whole field must be a number; "#" alone, "#12x" or a value too large for 64 bits marks
    // the run as failed.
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
    if (finding && finding->Kind == ResultKindError) {
      // An error line of kind 0 ends the run.
      FFailed = true;
      FEnded = true;
      if (!FRaw) FErr << FormatFinding(*finding) << '\n';
      return;
    }
    // A finding, or a line the host cannot read: that is shown as it
    // stands and counted, and leaves the run's status to its end line.
    ++FFindingLines;
    if (FRaw) return;
    if (finding)
      FOut << FormatFinding(*finding) << '\n';
    else
      FOut << EscapeControls(Line) << '\n';
    return;
  }
  if (FRaw) return;
  if (Line.starts_with("===")) {
    FErr << EscapeControls(ShownSpeedText(Line.substr(3))) << '\n';
    return;
  }
  // Progress captions and failure messages.
  FErr << EscapeControlsButLineBreaks(Line) << '\n';
}

int TResultLineHandler::ExitStatus(bool FailOnFindings) const {
  // Tested first, so a failed run gives 2 even when findings were counted.
  if (!Completed()) return 2;
  if (FailOnFindings && NumFindings() > 0) return 1;
  return 0;
}

}  // namespace lvx::host
