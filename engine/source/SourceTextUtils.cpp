#include "engine/source/SourceTextUtils.h"

#include <algorithm>

#include "engine/core/CrashReport.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/source/LocationTexts.h"
#include "engine/source/SourceModuleList.h"

namespace korvane {

namespace {

// The module has the expanded line.
bool ModuleHasLine(TModIndex Module, TExpandedLine Line) {
  ISourceModuleEntry* M = ModuleIndexToEntry(Module);
  return M && Line >= 0 && Line < M->GetCodeLines().Count();
}

int BomOf(const unsigned char* B, std::size_t Size, std::optional<TextEncoding>& Encoding) {
  Encoding.reset();
  auto is = [&](std::initializer_list<unsigned char> Mark) {
    return Mark.size() <= Size && std::equal(Mark.begin(), Mark.end(), B);
  };
  auto found = [&](TextEncoding E, int Length) {
    Encoding = E;
    return Length;
  };
  if (Size < 2) return 0;
  if (Size >= 3 && is({0xEF, 0xBB, 0xBF})) return found(TextEncoding::Utf8, 3);
  if (Size >= 4) {
    if (is({0xFF, 0xFE, 0x00, 0x00})) return found(TextEncoding::Utf16LE, 4);
    if (is({0x00, 0x00, 0xFE, 0xFF})) return found(TextEncoding::Utf16BE, 4);
  }
  if (is({0xFF, 0xFE})) return found(TextEncoding::Utf16LE, 2);
  if (is({0xFE, 0xFF})) return found(TextEncoding::Utf16BE, 2);
  return 0;
}

}  // namespace

void SplitNameValueList(std::string_view Text, TStringList& Names, TStringList& Values) {
  std::string_view Rest = Trim(Text);
  if (Rest.empty()) return;
  for (;;) {
    const std::size_t Semi = Rest.find(';');
    const std::string_view Piece = Rest.substr(0, Semi);
    const std::size_t Eq = Piece.find('=');
    Names.Add(AsciiLowerCase(Piece.substr(0, Eq)));
    Values.Add(Eq == std::string_view::npos ? std::string() : AsciiLowerCase(Piece.substr(Eq + 1)));
    if (Semi == std::string_view::npos) break;
    Rest = Rest.substr(Semi + 1);
  }
}

int DetectEncodingByBOM(std::string_view Bytes, std::optional<TextEncoding>& Encoding) {
  return BomOf(reinterpret_cast<const unsigned char*>(Bytes.data()),
               std::min<std::size_t>(Bytes.size(), 4), Encoding);
}

std::string_view StoreThreadMessage(std::string_view Text) {
  SetThreadMessage(Text);
  return ThreadMessage();
}

}  // namespace korvane
