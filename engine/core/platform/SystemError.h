#pragma once
// Failures of calls into the operating system, carried as an exception with
// the system's error code and its text, the way the run-time library raises
// the last error of a failed Windows call.
#include <string>
#include <string_view>

#include "engine/core/Exceptions.h"

namespace korvane {

class EOSError : public EKorvaneError {
 public:
  EOSError(int Code, const std::string& Message) : EKorvaneError(Message), FErrorCode(Code) {}
  // The errno value of the failed call.
  int ErrorCode() const { return FErrorCode; }

 private:
  int FErrorCode;
};

// The system's text for an errno value ("No such file or directory").
std::string SysErrorMessage(int Code);

// Raises EOSError for Code: What + ": " + the system's text + " (system
// error " + Code + ")".
[[noreturn]] void RaiseOSError(int Code, std::string_view What);

}  // namespace korvane
