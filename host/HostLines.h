#pragma once
// How the command-line host shows the engine's result lines: findings on
// the standard output, one readable line each
// ("File.pas(12): WARN47 Duplicate lines [element]"), everything else
// (progress captions, the parsing header, failure messages, the summary)
// on the error output, each as one line (EscapeControls) but for the line
// breaks of a message (EscapeControlsButLineBreaks). In raw mode every
// line goes to the standard output exactly as the engine sent it.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "shared/AnalyzerOptions.h"
#include "shared/FindingLine.h"

namespace lvx::host {

// The text with each control character but the tab (a line break in a file
// name, say) written as an escape ("\n", "\r", "\x01"), so that it takes one
// output line.
std::string EscapeControls(std::string_view Text);

// As EscapeControls, but each CR LF pair, the line break that the engine's
// and the plug-in's own messages hold ("Error loading module X." and its
// hint on the next line), stays a line break (written as "\n"). A lone LF
// or CR, as a file name on Linux may hold, is escaped.
std::string EscapeControlsButLineBreaks(std::string_view Text);

// The engine's parse speed text as the host shows it. For a parse too
// short to measure (no whole millisecond) the engine sends "Parsed N lines
// in  seconds", without figures: that reads "Parsed N lines in under a
// millisecond". Any other text is answered as it stands.
std::string ShownSpeedText(std::string_view SpeedText);

// "File(12): CHECK Title [Element]", the line as ShownLine gives it;
// without "(line)" for line 0, without the file part for an empty file,
// without " [Element]" for an empty element. Kind 0: "File(12): error:
// Title". Every field with its controls escaped.
std::string FormatFinding(const TFindingLine& Finding);

// Fills the options record as the host runs the engine: every family and
// every check selected, the suppressed-line marker "BRVOFF" honoured, all
// other fields zero (no excluded folders, no prefixes, titles unchanged).
void FillHostOptions(TLvxAnalyzerOptions& Options);

// Follows one run's lines and writes them out.
class TResultLineHandler {
 public:
  TResultLineHandler(std::ostream& Out, std::ostream& Err, bool Raw);

  void HandleLine(std::string_view Line);

  // An end line with a count arrived, and no error line (kind 0, "Busy").
  bool Completed() const { return FCompleted && !FFailed; }
  bool Failed() const { return FFailed; }
  bool Ended() const { return FEnded; }
  // The count of the end line, else the finding lines seen.
  std::int64_t NumFindings() const { return FEndCount.value_or(FFindingLines); }
  // 0 completed; 1 completed with findings when FailOnFindings; 2 failed
  // (an error line, a bare end line, "Busy", or no end line at all). A
  // finding line the host cannot read is shown as it stands and counted
  // with the findings; it decides nothing.
  int ExitStatus(bool FailOnFindings) const;

 private:
  std::ostream& FOut;
  std::ostream& FErr;
  bool FRaw;
  bool FEnded = false;
  bool FCompleted = false;
  bool FFailed = false;
  std::int64_t FFindingLines = 0;
  std::optional<std::int64_t> FEndCount;
};

}  // namespace lvx::host
