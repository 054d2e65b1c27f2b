#include "engine/core/XmlFile.h"

#include "engine/core/platform/TextFile.h"

namespace korvane {

TXmlFileSimpleReader::TXmlFileSimpleReader(std::string_view path)
    : FLines(LoadTextFile(path).Lines) {}

TXmlFileSimpleReader::TXmlFileSimpleReader(std::vector<std::string> lines)
    : FLines(std::move(lines)) {}

std::string TXmlFileSimpleReader::GetTagValue(std::string_view tag, std::string_view defaultValue,
                                              int minLine, int maxLine) const {
  int last = Count() - 1;
  int first = minLine < 0 ? 0 : minLine;
  if (maxLine == -1 || maxLine > last) maxLine = last;
  std::string opening = "<" + std::string(tag);
  for (int i = first; i <= maxLine; ++i) {
    std::string_view line = FLines[static_cast<std::size_t>(i)];
    std::size_t at = line.find(opening);
    if (at == std::string_view::npos) continue;
    // The rest of the line from the last character of the tag name on.
    std::string_view rest = line.substr(at + opening.size() - 1);
    std::size_t gt = rest.find('>');
    if (gt != std::string_view::npos) rest = rest.substr(gt + 1);
    std::size_t lt = rest.find('<');
    if (lt != std::string_view::npos) return std::string(rest.substr(0, lt));
  }
  return std::string(defaultValue);
}

}  // namespace korvane
