#pragma once
// Syntax errors in the parsers' tests: an error is named as the parsers name
// it and read back from the message that reports it.
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/parser/SyntaxErrors.h"

namespace korvane {

// A failing expectation shows the error by its number.
inline void PrintTo(TSyntaxError Error, std::ostream* Os) { *Os << '#' << SyntaxErrorNo(Error); }

namespace testing {

// No syntax error: no error has the number 0.
inline constexpr TSyntaxError kNoSyntaxError{};

// The error that a message of the code parser reports ("Syntax error type #"
// and its number); kNoSyntaxError when it reports none.
inline TSyntaxError SyntaxErrorIn(std::string_view Message) {
  static constexpr std::string_view kLead = "Syntax error type #";
  const auto At = Message.find(kLead);
  if (At == std::string_view::npos) return kNoSyntaxError;
  const std::string Number(Message.substr(At + kLead.size(), 4));
  return static_cast<TSyntaxError>(std::atoi(Number.c_str()));
}

// What the code parser's message of the error holds: "Syntax error type #",
// its number and " (".
inline std::string SyntaxErrorText(TSyntaxError Error) {
  return "Syntax error type #" + std::to_string(SyntaxErrorNo(Error)) + " (";
}

// What the form parser's message of the error begins with: "DFM Syntax
// error #", its number and " (".
inline std::string FormSyntaxErrorText(TSyntaxError Error) {
  return "DFM Syntax error #" + std::to_string(SyntaxErrorNo(Error)) + " (";
}

}  // namespace testing
}  // namespace korvane
