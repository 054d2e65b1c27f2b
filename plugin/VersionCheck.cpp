/*
 * Fetches a version page, extracts the version text and compares it with the plug-in's own
 * version. GetNewerVersion works through IsNewerVersionAvailable and GetVersionFromPage down to
 * HttpGetText; a failed request or unusable page becomes one exception, which RaiseErrors either
 * passes on or turns into a plain "no". TVersionCheck runs a given body on its own thread and
 * hands the result over under a lock. A body that forwards its stop token to these calls lets the
 * destructor cut a request short.
 */
#include "plugin/VersionCheck.h"

#include <curl/curl.h>

#include <charconv>
#include <cstdlib>
#include <tuple>

#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "plugin/AppInfo.h"
#include "plugin/IdeServices.h"

namespace lintrove {

namespace {

// The longest page taken whole as the version text, and the longest text
// between the body tags that counts: 100 characters.
constexpr std::size_t kMaxVersionTextLength = 100;

// The state of one request, shared with both curl callbacks. It lives on the stack of HttpGetText,
// which outlasts the blocking transfer.
struct TTransfer {
  std::string Body;
  std::size_t MaxBody = 0;
  bool TooLong = false;
  std::stop_token Stop;
};

std::size_t OnBody(char* Data, std::size_t Size, std::size_t Count, void* User) {
  auto* t = static_cast<TTransfer*>(User);
  const std::size_t n = Size * Count;
  // Tested before appending, so Body never grows beyond MaxBody: with 65000 bytes held and a cap
  // of 65536, a block of 1000 is refused whole.
  if (t->Body.size() + n > t->MaxBody) {
    t->TooLong = true;
    return 0;  // ends the transfer with an error
  }
  t->Body.append(Data, n);
  return n;
}

int OnProgress(void* User, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // Called about once a second also while nothing arrives: a stop asked
  // for ends a request that waits for the server.
  return static_cast<TTransfer*>(User)->Stop.stop_requested() ? 1 : 0;
}

// Global initialisation must not run twice at once, and requests may start on different threads.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The number of up to nine digits that Text holds whole.
std::optional<int> SmallNumber(std::string_view Text) {
  // Nine digits reach at most 999999999, which fits a 32-bit int, so the loop needs no overflow
  // test.
  if (Text.empty() || Text.size() > 9) return std::nullopt;
  int n = 0;
  for (char c : Text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// A part of a version text as an integer; 0 when it is none.
int PartValue(std::string_view Text) {
  std::string_view t = korvane::Trim(Text);
  // std::from_chars accepts no leading plus sign, so it is removed first.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The number must fill the whole part: "12b" gives 0, and so does a value too large for int.
  return ec == std::errc() && end == t.data() + t.size() && !t.empty() ? value : 0;
}

}  // namespace

std::string GetVersionPageURL() {
  const char* value = std::getenv(kVersionPageSetting);
  return value ? std::string(korvane::Trim(value)) : std::string();
}

bool HttpGetText(std::string_view URL, std::string& Text, const THttpLimits& Limits,
                 std::stop_token Stop) {
  Text.clear();
  InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return false;
  TTransfer transfer;
  transfer.MaxBody = Limits.MaxBodyBytes;
  transfer.Stop = Stop;
  // curl needs zero-terminated text, which a string_view does not promise.
  const std::string url(URL);
  const std::string agent = "Lintrove/" + GetModuleVersionText();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals for its time-outs, which matters when the request runs on a
  // background thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Web addresses only, also after a redirection.
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  // Older libcurl takes the permitted protocols as a bit mask instead of a text.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS,
                   static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Limits.ConnectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, Limits.TotalTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(Limits.MaxBodyBytes));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  // Without this curl would not call OnProgress, and a requested stop would go unnoticed.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  const CURLcode result = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // curl reports success for an answer such as 404 too, so the status is tested separately. Text
  // was cleared at the start and stays empty on this return.
  if (result != CURLE_OK || status != 200 || transfer.TooLong) return false;
  Text = std::move(transfer.Body);
  return true;
}

void ParseVersionText(std::string_view Text, int& Major, int& Minor, int& Release, int& Build) {
  Major = Minor = Release = Build = 0;
  int* parts[] = {&Major, &Minor, &Release};
  for (int* part : parts) {
    const std::size_t dot = Text.find('.');
    if (dot == std::string_view::npos) {
      *part = PartValue(Text);
      return;
    }
    *part = PartValue(Text.substr(0, dot));
    Text.remove_prefix(dot + 1);
  }
  Build = PartValue(Text);
}

bool IsVersionText(std::string_view Text) {
  for (int part = 0; part < 4; ++part) {
    const std::size_t dot = Text.find('.');
    // Without a dot, substr takes the whole rest. "10." fails because the part after the dot is
    // empty.
    if (!SmallNumber(Text.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;  // the parts left out count as 0
    Text.remove_prefix(dot + 1);
  }
  return false;  // a fifth part
}

bool GetVersionFromPage(std::string_view URL, int& Major, int& Minor, int& Release, int& Build,
                        std::string& VersionText, const THttpLimits& Limits,
                        std::stop_token Stop) {
  std::string page;
  const bool got = HttpGetText(URL, page, Limits, Stop);
  std::string_view text = got ? std::string_view(page) : std::string_view();
  if (got && korvane::Utf16Length(page) > kMaxVersionTextLength) {
    const std::size_t open = page.find("<body>");
    const std::size_t close =
        open == std::string::npos ? std::string::npos : page.find("</body>", open + 6);
    // The 6 is the length of "<body>". Without both tags text remains the whole long page, which
    // the next length test refuses.
    if (close != std::string::npos) text = text.substr(open + 6, close - open - 6);
  }
  if (!text.empty() && korvane::Utf16Length(text) <= kMaxVersionTextLength) {
    const std::string_view version = korvane::Trim(text);
    if (IsVersionText(version)) {
      // The view points into page, so the text is copied out before page is destroyed. The output
      // arguments are written only on this path.
      VersionText = version;
      ParseVersionText(VersionText, Major, Minor, Release, Build);
      return true;
    }
  }
  throw korvane::EKorvaneError("Could not get version info from " + std::string(URL));
}

bool IsNewerVersionAvailable(std::string_view URL, int Major, int Minor, int Release, int Build,
                             bool RaiseErrors, std::string& VersionText,
                             const THttpLimits& Limits, std::stop_token Stop) {
  int major = 0, minor = 0, release = 0, build = 0;
  std::string text;
  try {
    GetVersionFromPage(URL, major, minor, release, build, text, Limits, Stop);
  } catch (const std::exception& e) {
    // The message is kept, but callers see EKorvaneError whatever type was caught.
    if (RaiseErrors) throw korvane::EKorvaneError(e.what());
    return false;
  }
  VersionText = text;
  return std::tie(major, minor, release, build) > std::tie(Major, Minor, Release, Build);
}

void GetNewerVersion(std::string_view URL, bool RaiseErrors, std::string& NewVersion,
                     const THttpLimits& Limits, std::stop_token Stop) {
  NewVersion.clear();
  int major = 0, minor = 0, release = 0, build = 0;
  ParseVersionText(GetModuleVersionText(), major, minor, release, build);
  std::string text;
  // VersionText is filled even when the page's version is not newer, so it goes to a local first.
  if (IsNewerVersionAvailable(URL, major, minor, release, build, RaiseErrors, text, Limits, Stop))
    NewVersion = text;
}

void AnnounceNewVersion(std::string_view VersionText) {
  if (VersionText.empty()) return;
  ShowInformation("There is a newer version " + std::string(VersionText) +
                  " available at our web site.\r\nYour current version is " +
                  GetModuleVersionText());
}

TVersionCheck::TVersionCheck(TBody Body)
    : FThread([this, body = std::move(Body)](std::stop_token Stop) {
        std::string result;
        try {
          // Body runs without the lock, so TakeResult can answer at once meanwhile. An exception
          // leaving the thread function would end the process, hence the catch.
          result = body(Stop);
        } catch (...) {
          result.clear();
        }
        std::lock_guard lock(FLock);
        FResult = std::move(result);
        FDone = true;
      }) {}

TVersionCheck::~TVersionCheck() {
  // The stop is only a request: a body that ignores its token keeps the join waiting until it
  // returns.
  FThread.request_stop();
  if (FThread.joinable()) FThread.join();
}

std::optional<std::string> TVersionCheck::TakeResult() {
  std::lock_guard lock(FLock);
  // No value means still running or already taken; an empty string is a finished check with
  // nothing to report.
  if (!FDone || FTaken) return std::nullopt;
  FTaken = true;
  return std::move(FResult);
}

void TVersionCheck::Wait() {
  // The test allows repeated calls, and lets the destructor run after the thread was joined here.
  if (FThread.joinable()) FThread.join();
}

}  // namespace lintrove
