#pragma once
// TXmlFileSimpleReader: the lines of one project XML file and a line-based
// look-up of single tag values in them. It is no XML parser: it finds
// "<Tag ...>value<" on one line.
#include <cassert>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class TXmlFileSimpleReader {
 public:
  // Loads the file's lines (encoding by byte-order mark; without one UTF-8
  // when the bytes are valid UTF-8, else the ANSI code page). Raises
  // EFOpenError when the file cannot be read.
  explicit TXmlFileSimpleReader(std::string_view path);
  // From lines already in memory.
  explicit TXmlFileSimpleReader(std::vector<std::string> lines);

  // Searches lines MinLine to MaxLine (0-based; -1 means the first,
  // respectively the last line) in order. In the first line holding "<" +
  // Tag (case-sensitive; a tag that begins a longer tag name matches it too)
  // and, behind the next ">", a "<", the value is the text between the two.
  // DefaultValue when no line qualifies. The range is kept within the lines.
  std::string GetTagValue(std::string_view tag, std::string_view defaultValue,
                          int minLine = -1, int maxLine = -1) const;

  int Count() const { return static_cast<int>(FLines.size()); }
  const std::string& operator[](int index) const {
    assert(index >= 0 && index < Count());
    return FLines[static_cast<std::size_t>(index)];
  }
  const std::vector<std::string>& Lines() const { return FLines; }

 private:
  std::vector<std::string> FLines;
};

}  // namespace korvane
