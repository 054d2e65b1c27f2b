#pragma once
// Message boxes. A box belongs to a window, which shows it and answers with
// the button pressed; a box without an owner goes to the process's handler,
// which by default writes the caption and the text on stderr and answers as
// if the box's default button (the first one) had been pressed.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace korvane {

// Button sets, icons and answers, with the values Windows gives them.
inline constexpr std::uint32_t MB_OK = 0x0;
inline constexpr std::uint32_t MB_OKCANCEL = 0x1;
inline constexpr std::uint32_t MB_YESNOCANCEL = 0x3;
inline constexpr std::uint32_t MB_YESNO = 0x4;
inline constexpr std::uint32_t MB_ICONERROR = 0x10;
inline constexpr std::uint32_t MB_ICONQUESTION = 0x20;
inline constexpr std::uint32_t MB_ICONWARNING = 0x30;
inline constexpr std::uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr std::uint32_t MB_BUTTONS_MASK = 0xF;
inline constexpr std::uint32_t MB_ICON_MASK = 0xF0;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

struct TMessageBoxRequest {
  std::string Text;
  std::string Caption;
  std::uint32_t Type = MB_OK;
};

// A window that can own message boxes. A window handle is a pointer to one;
// nullptr stands for no owner.
class TWindow {
 public:
  virtual ~TWindow() = default;
  virtual int ShowMessageBox(const TMessageBoxRequest& Request) = 0;
};
using HWND = TWindow*;

using TMessageBoxHandler = std::function<int(const TMessageBoxRequest&)>;

// Shows the box through its owner, or through the process's handler when
// there is none. Answers the button's code.
int MessageBox(HWND Owner, std::string_view Text, std::string_view Caption, std::uint32_t Type);

// Replaces the handler of boxes without an owner (an empty function restores
// the default); answers the handler it replaced.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler Handler);

// The answer of a box whose first button is pressed: OK or Yes.
int DefaultMessageBoxAnswer(std::uint32_t Type);

}  // namespace korvane
