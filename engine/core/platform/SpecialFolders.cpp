#include "engine/core/platform/SpecialFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace korvane {

namespace {

std::string Absolute(const char* value) {
  if (!value || value[0] != '/') return {};
  std::string s(value);
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string EnvFolder(const char* name) { return Absolute(std::getenv(name)); }

// The user's home folder as the password database gives it, when it is an
// existing folder ("/nonexistent", the home of system users, is none).
std::string PasswordDatabaseHome() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr)
    return {};
  std::string home = Absolute(found->pw_dir);
  struct stat st {};
  if (home.empty() || ::stat(home.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return home;
}

// $HOME, else (unset or empty, as shells and the XDG rules take it) the
// password database's home folder.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != 0) return Absolute(home);
  return PasswordDatabaseHome();
}

std::string UnderHome(std::string_view sub) {
  std::string home = HomeFolder();
  if (home.empty()) return {};
  if (sub.empty()) return home;
  if (home != "/") home.push_back('/');
  return home + std::string(sub);
}

std::string XdgOrHome(const char* variable, std::string_view sub) {
  std::string folder = EnvFolder(variable);
  return folder.empty() ? UnderHome(sub) : folder;
}

}  // namespace

std::string HostSpecialFolder(int csidl) {
  switch (csidl & ~CSIDL_FLAG_MASK) {
    case CSIDL_APPDATA: return XdgOrHome("XDG_CONFIG_HOME", ".config");
    case CSIDL_LOCAL_APPDATA: return XdgOrHome("XDG_DATA_HOME", ".local/share");
    case CSIDL_PERSONAL: return XdgOrHome("XDG_DOCUMENTS_DIR", "Documents");
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: return XdgOrHome("XDG_DESKTOP_DIR", "Desktop");
    case CSIDL_PROFILE: return UnderHome("");
    case CSIDL_COMMON_APPDATA: {
      if (const char* dirs = std::getenv("XDG_CONFIG_DIRS")) {
        std::string_view list = dirs;
        std::string first(list.substr(0, list.find(':')));
        std::string folder = Absolute(first.c_str());
        if (!folder.empty()) return folder;
      }
      return "/etc/xdg";
    }
    case CSIDL_COMMON_DOCUMENTS: return EnvFolder("KORVANE_COMMON_DOCUMENTS");
    default: return {};
  }
}

}  // namespace korvane
