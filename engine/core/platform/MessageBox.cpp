#include "engine/core/platform/MessageBox.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace korvane {

namespace {

std::mutex& HandlerLock() {
  static std::mutex lock;
  return lock;
}

TMessageBoxHandler& Handler() {
  static TMessageBoxHandler handler;
  return handler;
}

int WriteToStderr(const TMessageBoxRequest& Request) {
  std::fprintf(stderr, "%s: %s\n", Request.Caption.c_str(), Request.Text.c_str());
  return DefaultMessageBoxAnswer(Request.Type);
}

}  // namespace

int DefaultMessageBoxAnswer(std::uint32_t Type) {
  switch (Type & MB_BUTTONS_MASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    default:
      return IDOK;
  }
}

int MessageBox(HWND Owner, std::string_view Text, std::string_view Caption, std::uint32_t Type) {
  TMessageBoxRequest request{std::string(Text), std::string(Caption), Type};
  if (Owner != nullptr) return Owner->ShowMessageBox(request);
  TMessageBoxHandler handler;
  {
    std::lock_guard guard(HandlerLock());
    handler = Handler();
  }
  return handler ? handler(request) : WriteToStderr(request);
}

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler NewHandler) {
  std::lock_guard guard(HandlerLock());
  return std::exchange(Handler(), std::move(NewHandler));
}

}  // namespace korvane
