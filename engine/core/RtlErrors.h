#pragma once
// Stand-ins for the exceptions that the run-time library's lists and
// streams raise. The messages are the library's own texts. (The file-open
// and file-create errors live with the text-file layer,
// engine/core/platform/TextFile.h.)
#include <string>
#include <string_view>

#include "engine/core/Exceptions.h"

namespace korvane {

// A bad index, count or capacity given to a list.
class EListError : public EKorvaneError {
 public:
  using EKorvaneError::EKorvaneError;
};

// A string list refused an operation (duplicates, changing a sorted list).
class EStringListError : public EListError {
 public:
  using EListError::EListError;
};

// Reading or writing an open stream failed.
class EReadError : public EKorvaneError {
 public:
  using EKorvaneError::EKorvaneError;
};
class EWriteError : public EKorvaneError {
 public:
  using EKorvaneError::EKorvaneError;
};

inline constexpr std::string_view SListIndexError = "List index out of bounds (%d)";
inline constexpr std::string_view SListCapacityError = "List capacity out of bounds (%d)";
inline constexpr std::string_view SListCountError = "List count out of bounds (%d)";
inline constexpr std::string_view SDuplicateString = "String list does not allow duplicates";
inline constexpr std::string_view SSortedListError = "Operation not allowed on sorted list";
inline constexpr std::string_view SReadError = "Stream read error";
inline constexpr std::string_view SWriteError = "Stream write error";

// The message with its "%d" replaced by the number.
inline std::string FormatListMessage(std::string_view Msg, long long Value) {
  std::string r(Msg);
  auto p = r.find("%d");
  if (p != std::string::npos) r.replace(p, 2, std::to_string(Value));
  return r;
}

template <typename E = EListError>
[[noreturn]] inline void RaiseListError(std::string_view Msg, long long Value) {
  throw E(FormatListMessage(Msg, Value));
}

}  // namespace korvane
