/*
 * Builds and stores the text report of an escaped exception. WriteExceptionReport sets the
 * application folders, claims a file name that no other report holds, composes the message and
 * hands both to WriteCrashReport, which fills the claimed file. The context message travels beside
 * this path in a thread-local string, so it reaches the report only when the thread that stored it
 * also writes the report.
 */
#include "engine/core/CrashReport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/core/AppFolders.h"
#include "engine/core/Utf16.h"
#include "engine/core/platform/HostPath.h"
#include "engine/core/platform/TextFile.h"

namespace korvane {

namespace {

constexpr std::string_view kRule = "=========================";
static_assert(kRule.size() == 25);

thread_local std::string tThreadMessage;

// Creates the file only when no file of that name exists; false when one
// does. Raises EFCreateError for every other failure.
bool ClaimNewFile(const std::string& fileName) {
  std::string host = HostPathForWriting(fileName);
  // O_EXCL makes the existence test and the creation one atomic step, so two threads or processes
  // cannot both claim the same name.
  int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno == EEXIST) return false;
  throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(errno));
}

std::chrono::local_seconds ToLocalSeconds(std::chrono::system_clock::time_point value) {
  using namespace std::chrono;
  std::time_t t = system_clock::to_time_t(value);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The tm fields count years from 1900 and months from 0, while chrono wants the calendar
  // numbers: 124 and 2 become 2024 and March.
  local_days day{year{tm.tm_year + 1900} / month{static_cast<unsigned>(tm.tm_mon + 1)} /
                 static_cast<unsigned>(tm.tm_mday)};
  return local_seconds{day} + hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec};
}

}  // namespace

std::string FormatTimestamp(std::chrono::local_seconds value) {
  using namespace std::chrono;
  // Rounding down, not toward zero, keeps the time of day non-negative for dates before 1970 too.
  // 2024-03-07 09:05:02 gives "20240307_090502".
  local_days day = floor<days>(value);
  year_month_day ymd{day};
  hh_mm_ss<seconds> time{value - day};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02u%02u_%02d%02d%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return buf;
}

std::chrono::local_seconds LocalNow() { return ToLocalSeconds(std::chrono::system_clock::now()); }

void SetThreadMessage(std::string_view text) {
  std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  // The buffer keeps its capacity, so storing a message allocates only while
  // it grows.
  tThreadMessage.assign(Utf16Prefix(text, kThreadMessageMaxChars));
}

// The view points into the thread's own string, so it holds only until that thread stores another
// message or ends.
std::string_view ThreadMessage() { return tThreadMessage; }

void WriteCrashReport(std::string_view text, std::string_view fileName) {
  std::string content(kRule);
  content += "\r\n";
  // With an empty text the file is just the first rule line, and the context message is left out
  // as well.
  if (!text.empty()) {
    content += text;
    content += "\n\n";
    content += tThreadMessage;
    content += "\r\n";
    content += kRule;
    content += "\r\n";
  }
  WriteFileBytes(fileName, content);
}

std::string WriteExceptionReport(std::string_view message, std::string_view compilerName,
                                 std::string_view version) {
  return WriteExceptionReport(message, compilerName, version, LocalNow());
}

std::string ClaimReportFile(std::chrono::local_seconds when) {
  // Without a home folder there is no place for a report (the current
  // folder is none).
  if (AppDataFolder.empty())
    throw EFCreateError("Cannot create a report: there is no home folder");
  std::string base = AppDataFolder + "LVX" + FormatTimestamp(when);
  std::string fileName = base + ".txt";
  // Each failed claim sets up the next name: the plain one, then "_2", "_3" and so on. After
  // "_9999" is found taken, n is 10000 and the loop gives up.
  for (int n = 2; !ClaimNewFile(fileName); ++n) {
    if (n > 9999)
      throw EFCreateError("Cannot create file \"" + fileName + "\". Too many reports.");
    fileName = base + "_" + std::to_string(n) + ".txt";
  }
  return fileName;
}

std::string WriteExceptionReport(std::string_view message, std::string_view compilerName,
                                 std::string_view version, std::chrono::local_seconds when) {
  // Must come before ClaimReportFile, which reads AppDataFolder.
  InitAppFolders(kReportMakerName, kReportProductName, "");
  std::string fileName = ClaimReportFile(when);
  std::string text = "Exception: " + std::string(message) + " for " + std::string(compilerName) +
                     " in " + std::string(version);
  WriteCrashReport(text, fileName);
  return fileName;
}

}  // namespace korvane
