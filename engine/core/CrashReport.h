#pragma once
// The crash report: a small text file with the message of an exception that
// escaped the analysis, written into the user's application-data folder so
// that the failure can be reported later.
#include <chrono>
#include <string>
#include <string_view>

namespace korvane {

inline constexpr std::string_view kReportMakerName = "Valdrin";
inline constexpr std::string_view kReportProductName = "Lintrove";
// The thread's context message keeps at most this many UTF-16 code units.
inline constexpr std::size_t kThreadMessageMaxChars = 1023;

// "yyyymmdd_hhmmss" of a local date and time.
std::string FormatTimestamp(std::chrono::local_seconds value);
// The current local date and time to the second.
std::chrono::local_seconds LocalNow();

// Keeps the text (at most its first 1023 characters, and nothing from a NUL
// on) as the calling thread's context message for a report.
void SetThreadMessage(std::string_view text);
// The calling thread's context message; empty in a thread that stored none.
std::string_view ThreadMessage();

// Writes the report file under fileName, replacing a file of that name:
// a line of 25 "=", and when text is not empty the text, two line feeds and
// the thread's context message as one line, then another line of 25 "=";
// lines end with CR LF. The file is UTF-8. Raises EFCreateError.
void WriteCrashReport(std::string_view text, std::string_view fileName);

// Claims a new report file in the application-data folder (which
// InitAppFolders set): "LVX" + FormatTimestamp(when) + ".txt", or with "_2",
// "_3", ... before ".txt" when a report of the same second exists. Returns
// its path. Raises EFCreateError, also when there is no application-data
// folder (no home folder).
std::string ClaimReportFile(std::chrono::local_seconds when);

// The report of an exception as the engine's worker writes it: into the
// application-data folder under Valdrin/Lintrove (InitAppFolders), named
// "LVX" + FormatTimestamp(when) + ".txt", with the text "Exception: " +
// message + " for " + compiler name + " in " + version. A report of the same
// second does not replace an earlier one: the name gets "_2", "_3", ...
// before ".txt". Returns the file's path. Raises EFCreateError.
std::string WriteExceptionReport(std::string_view message, std::string_view compilerName,
                                 std::string_view version);
std::string WriteExceptionReport(std::string_view message, std::string_view compilerName,
                                 std::string_view version, std::chrono::local_seconds when);

}  // namespace korvane
