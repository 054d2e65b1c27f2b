#pragma once
// The input of the unit-graph target: the texts of a program and of the
// units it may use, one after another, each ended by a NUL byte (the last
// one may end with the input instead). The first text is the program,
// Main.dpr; the next ones are the units A.pas, B.pas and so on to the last
// of kUnitNames, each under its own file name whatever its heading says, so
// a uses clause of any text that names A to G reaches that file. Texts past
// the last name are ignored; an empty text still makes its (empty) file.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::fuzz {

inline constexpr std::string_view kProgramName = "Main";
inline constexpr std::array<std::string_view, 7> kUnitNames = {"A", "B", "C", "D", "E", "F", "G"};

struct TUnitSetFile {
  std::string FileName;  // "Main.dpr", "A.pas", ...
  std::string_view Text;
};

inline std::vector<TUnitSetFile> SplitUnitSet(std::string_view Input) {
  std::vector<TUnitSetFile> files;
  for (std::size_t i = 0; i <= kUnitNames.size(); ++i) {
    const std::size_t end = Input.find('\0');
    const std::string_view name = i == 0 ? kProgramName : kUnitNames[i - 1];
    files.push_back({std::string(name) + (i == 0 ? ".dpr" : ".pas"), Input.substr(0, end)});
    if (end == std::string_view::npos) break;
    Input.remove_prefix(end + 1);
  }
  return files;
}

}  // namespace korvane::fuzz
