#pragma once
// The engine's exception classes. Each carries only its message.
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane {

// Base of every exception the engine raises on purpose.
class EKorvaneError : public std::runtime_error {
 public:
  explicit EKorvaneError(const std::string& msg) : std::runtime_error(msg) {}
};

// An error whose message is complete and is reported as it stands.
class EOwnHandledError : public EKorvaneError {
 public:
  using EKorvaneError::EKorvaneError;
};

// The user stopped the run (CancelledByUserMessage).
class ECancelled : public EKorvaneError {
 public:
  using EKorvaneError::EKorvaneError;
};
inline constexpr std::string_view CancelledByUserMessage = "Cancelled by user";

// An include file could not be put in place.
class EIncludeBroken : public EKorvaneError {
 public:
  using EKorvaneError::EKorvaneError;
};

}  // namespace korvane
