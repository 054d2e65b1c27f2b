/*
 * Splits option texts, collects source lines by location and recognises byte-order marks. The two
 * functions that walk source lines ask ModuleHasLine before they fetch each text, so a range may
 * run past the end of the module. Both forms of DetectEncodingByBOM hand at most four bytes to
 * BomOf, which makes the decision for both.
 */
#include "engine/source/SourceTextUtils.h"

#include <algorithm>
#include <array>
#include <istream>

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

// The four-byte marks must be tried before the two-byte ones they contain: FF FE 00 00 gives 4,
// while FF FE 41 00 gives 2.
int BomOf(const unsigned char* B, std::size_t Size, std::optional<TextEncoding>& Encoding) {
  Encoding.reset();
  // The size is compared first, so no byte beyond the given ones is read.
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
    // The test for npos is needed: npos + 1 wraps to 0 and would make the whole piece its own
    // value. "A=1;b;C=x=Y" gives the names a, b, c and the values 1, empty, x=y.
    Values.Add(Eq == std::string_view::npos ? std::string() : AsciiLowerCase(Piece.substr(Eq + 1)));
    // Must leave before the next step, where npos + 1 would start again at the beginning without
    // end.
    if (Semi == std::string_view::npos) break;
    Rest = Rest.substr(Semi + 1);
  }
}

void AddModuleLinesToList(TStringList& List, TModIndex Module, TExpandedLine FromLine,
                          TExpandedLine ToLine) {
  for (TExpandedLine Line = FromLine; Line <= ToLine; ++Line) {
    if (!ModuleHasLine(Module, Line)) return;
    const std::string Source = LocToSourceLine(TLoc{Module, Line});
    const std::string_view Text = Trim(Source);
    if (!Text.empty()) List.Add(Text);
  }
}

std::string GetSourceContextText(TLoc Loc) {
  std::string S = "...\r\n";
  for (TExpandedLine Line = std::max<TExpandedLine>(0, Loc.Line - 10); Line <= Loc.Line; ++Line) {
    const TLoc L{Loc.Module, Line};
    if (!ModuleHasLine(Loc.Module, Line)) break;
    std::string Number = std::to_string(LocToRealLine(L));
    // The guard keeps the unsigned subtraction from wrapping for numbers longer than 6 digits.
    if (Number.size() < 6) Number.append(6 - Number.size(), ' ');
    S += Number;
    S += LocToSourceLine(L);
    S += "\r\n";
  }
  S += "...";
  return S;
}

int DetectEncodingByBOM(std::istream& Stream, std::optional<TextEncoding>& Encoding) {
  Encoding.reset();
  Stream.clear();
  Stream.seekg(0, std::ios::end);
  const std::streamoff Size = Stream.tellg();
  // A failed tellg answers -1 and ends here too.
  if (Size < 2) {
    Stream.clear();
    Stream.seekg(0);
    return 0;
  }
  std::array<unsigned char, 4> Head{};
  const std::size_t Want = static_cast<std::size_t>(std::min<std::streamoff>(Size, 4));
  Stream.seekg(0);
  Stream.read(reinterpret_cast<char*>(Head.data()), static_cast<std::streamsize>(Want));
  // Only the bytes really read are passed on, so the zeros that fill Head cannot count as part of
  // a mark.
  const std::size_t Got = static_cast<std::size_t>(std::max<std::streamsize>(Stream.gcount(), 0));
  // A read that failed leaves its error bits set, and the seek back would fail with them.
  Stream.clear();
  Stream.seekg(0);
  return BomOf(Head.data(), Got, Encoding);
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
