#pragma once
// Whether a newer plug-in version exists: the version page of the maker's
// web site holds the newest version as four numbers joined by dots
// (major.minor.release.build, 9.14.0.1; the parts left out of a shorter
// text count as 0), alone or between the page's body tags. The plug-in asks it once per start of the IDE, on a thread of its
// own, and the wizard announces a newer version at the next analysis
// command (or, when that command found the check still asking, as soon as
// the answer comes), once per version.
//
// The page's address is the setting LINTROVE_VERSION_PAGE (an environment
// variable, empty by default): without it nothing asks the network.
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/Exceptions.h"

namespace lintrove {

inline constexpr const char* kVersionPageSetting = "LINTROVE_VERSION_PAGE";

// The version page's address from the setting; empty when none is set.
std::string GetVersionPageURL();

// The bounds of one request.
struct THttpLimits {
  long ConnectTimeoutMs = 5000;
  long TotalTimeoutMs = 10000;
  std::size_t MaxBodyBytes = 64 * 1024;
};

// GET of an http or https address: true with the response's body in Text
// when a status 200 answer arrived within the limits; false, with Text
// empty, on any failure (no answer, another status, a body above the cap,
// a time-out, or Stop requested meanwhile).
bool HttpGetText(std::string_view URL, std::string& Text, const THttpLimits& Limits = {},
                 std::stop_token Stop = {});

// The four numbers of a version text; a missing part or a part that is no
// number counts as 0. Build is the whole text after the third ".".
void ParseVersionText(std::string_view Text, int& Major, int& Minor, int& Release, int& Build);

// True for one to four dot-separated numbers of one to nine digits each
// (major, minor, release, build): "10.0" stands for 10.0.0.0.
bool IsVersionText(std::string_view Text);

// The version the page at URL holds: the page itself when it is at most
// 100 characters long, else the text between "<body>" and "</body>" when
// that is at most 100 characters long; either without its surrounding
// blanks, and only when it is a version text. Raises EKorvaneError "Could
// not get version info from " + URL otherwise.
bool GetVersionFromPage(std::string_view URL, int& Major, int& Minor, int& Release, int& Build,
                        std::string& VersionText, const THttpLimits& Limits = {},
                        std::stop_token Stop = {});

// True when the page's version is above the given one (compared number by
// number, most significant first), with the page's version text in
// VersionText. A page that gives no version answers false, or raises its
// error again when RaiseErrors.
bool IsNewerVersionAvailable(std::string_view URL, int Major, int Minor, int Release, int Build,
                             bool RaiseErrors, std::string& VersionText,
                             const THttpLimits& Limits = {}, std::stop_token Stop = {});

// The page's version when it is above the plug-in's own; empty otherwise.
void GetNewerVersion(std::string_view URL, bool RaiseErrors, std::string& NewVersion,
                     const THttpLimits& Limits = {}, std::stop_token Stop = {});

// Tells the user of the newer version (an information box); nothing for an
// empty text.
void AnnounceNewVersion(std::string_view VersionText);

// The check in the background: one thread that runs Body once. Its result
// is handed over to the thread that asks for it; the thread is stopped (a
// request still waiting for the server gives up) and joined when the check
// is destroyed, so it never outlives its owner.
class TVersionCheck {
 public:
  using TBody = std::function<std::string(std::stop_token)>;
  explicit TVersionCheck(TBody Body);
  ~TVersionCheck();
  TVersionCheck(const TVersionCheck&) = delete;
  TVersionCheck& operator=(const TVersionCheck&) = delete;

  // Body's answer, once, when it has returned; nothing while it runs and
  // after the answer was taken. An exception of Body gives an empty answer.
  std::optional<std::string> TakeResult();
  // Waits until Body has returned.
  void Wait();

 private:
  std::mutex FLock;
  bool FDone = false;
  bool FTaken = false;
  std::string FResult;
  std::jthread FThread;  // last: it starts when everything above is made
};

}  // namespace lintrove
