#include "engine/core/platform/SystemError.h"

#include <cstring>

namespace korvane {

std::string SysErrorMessage(int Code) {
  char buffer[256] = {};
  // The GNU strerror_r answers its text, which need not be the buffer.
  const char* text = ::strerror_r(Code, buffer, sizeof buffer);
  return text != nullptr ? std::string(text) : std::string("Unknown error");
}

void RaiseOSError(int Code, std::string_view What) {
  throw EOSError(Code, std::string(What) + ": " + SysErrorMessage(Code) + " (system error " +
                           std::to_string(Code) + ")");
}

}  // namespace korvane
