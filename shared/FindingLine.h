#pragma once
// Reading a finding line of the result-line protocol, as every host of the
// engine does.
#include <optional>
#include <string>
#include <string_view>

namespace lvx {

// The fields of a finding line ("@" kind ";" element ";" file ";" check
// ";" title ";" line ";" help). The protocol does not escape ";": a file
// path holding ";" is kept whole by locating the check identifier, and a
// title holding ";" takes every field up to the line number.
struct TFindingLine {
  int Kind = 0;
  std::string Element;
  std::string File;
  std::string CheckId;
  std::string Title;
  std::string Line;
  std::string Help;
};

// Nothing when the text is not a finding line of at least seven fields.
std::optional<TFindingLine> ParseFindingLine(std::string_view Line);

// The line a reader shows for the finding: its line field, but for a
// syntax error (kind 0, a title beginning with "Syntax error type #"),
// whose field is one past the line of the token at fault, that token's
// line. 0 (no line) for a field that is no number or below 1.
int ShownLine(const TFindingLine& Finding);

}  // namespace lvx
