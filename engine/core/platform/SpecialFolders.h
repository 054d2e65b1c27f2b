#pragma once
// The user's special folders on the host, under the identifiers the Windows
// shell gives them (CSIDL values), taken from the XDG variables and HOME:
//
//   CSIDL_APPDATA           $XDG_CONFIG_HOME, else $HOME/.config
//   CSIDL_LOCAL_APPDATA     $XDG_DATA_HOME, else $HOME/.local/share
//   CSIDL_PERSONAL          $XDG_DOCUMENTS_DIR, else $HOME/Documents
//   CSIDL_DESKTOPDIRECTORY  $XDG_DESKTOP_DIR, else $HOME/Desktop
//   CSIDL_PROFILE           $HOME
//   CSIDL_COMMON_APPDATA    the first entry of $XDG_CONFIG_DIRS, else /etc/xdg
//   CSIDL_COMMON_DOCUMENTS  $KORVANE_COMMON_DOCUMENTS (Linux has no
//                           documents folder shared by all users)
//
// HOME unset or empty stands for the home folder that the password database
// gives the user, when that is an existing folder. Only absolute values
// count (a relative XDG value is ignored, as the XDG rules say). A folder
// that cannot be worked out is the empty text.
#include <string>

namespace korvane {

inline constexpr int CSIDL_DESKTOP = 0x0000;
inline constexpr int CSIDL_PERSONAL = 0x0005;
inline constexpr int CSIDL_MYDOCUMENTS = CSIDL_PERSONAL;
inline constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
inline constexpr int CSIDL_APPDATA = 0x001A;
inline constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
inline constexpr int CSIDL_COMMON_APPDATA = 0x0023;
inline constexpr int CSIDL_PROFILE = 0x0028;
inline constexpr int CSIDL_COMMON_DOCUMENTS = 0x002E;
inline constexpr int CSIDL_FLAG_CREATE = 0x8000;
inline constexpr int CSIDL_FLAG_MASK = 0xFF00;

// The host folder for the identifier (flag bits ignored), without a trailing
// "/"; empty when unknown.
std::string HostSpecialFolder(int csidl);

}  // namespace korvane
