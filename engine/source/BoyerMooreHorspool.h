#pragma once
// TBmhSearcher: finds an 8-bit pattern in an 8-bit text with the
// Boyer-Moore-Horspool algorithm (byte-exact, case-sensitive). Set the
// pattern once, then the searched text once per line, and walk the matches
// with FindFirst / FindNext. Matches do not overlap.
//
// A search allocates nothing: one table lookup per visited byte. The shift
// table holds whole integers, so patterns of any length are served.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace korvane {

class TBmhSearcher;
using IBmhSearcher = std::shared_ptr<TBmhSearcher>;

class TBmhSearcher {
 public:
  TBmhSearcher() = default;

  static IBmhSearcher Create() { return std::make_shared<TBmhSearcher>(); }

  // 0-based byte offset of the first match; -1 when there is none or the
  // text is shorter than the pattern (or no pattern is set).
  std::int32_t FindFirst();
  // The next match after the previous one (the search goes on at the byte
  // after that match's end); -1 when there is none.
  std::int32_t FindNext();

  const std::string& GetPattern() const { return FPattern; }
  const std::string& GetSearched() const { return FSearched; }
  // Ignored when Value is empty or equals the current pattern; otherwise
  // stores it and builds the shift table.
  void SetPattern(std::string_view Value);
  // The text to search; the search starts at its beginning.
  void SetSearched(std::string_view Value);

 private:
  std::int32_t Search();

  // Positions are byte offsets into FSearched: the window end and the text's
  // end.
  std::size_t FPos = 0;
  std::size_t FEnd = 0;
  std::int32_t FJumpShift = 0;
  std::string FPattern;
  std::int32_t FPatternLength = 0;
  std::string FSearched;
  // Bad-character shift per byte value; 0 marks the pattern's last byte.
  std::array<std::int32_t, 256> FShift{};
};

}  // namespace korvane
