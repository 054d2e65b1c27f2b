#pragma once
// TCodeComments: the comments the line scan found in a module's lines, each
// with the expanded line where it begins (its location: module 0, that
// line), in the order found.
//
// The scan takes every comment out of the lines it leaves for the
// tokenizer, so a comment's text is kept here, but not as a text of its
// own: the texts lie one after the other in one buffer of the list, and an
// entry is only its line and where its text ends there (eight bytes). A
// comment's text is made when it is asked for. A block comment over several
// lines reads as its parts on each line, joined by CR LF, as the scan
// found them (UTF-8, whatever the file's encoding).
#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SrcLoc.h"

namespace korvane {

class TCodeComments {
 public:
  // Appends a comment beginning at expanded line ALine.
  void AddLocationByLine(std::string_view ACaption, std::int32_t ALine);
  void Clear();
  // Gives back the room the buffer and the entries hold beyond their size
  // (once the scan has ended).
  void Trim();

  std::int32_t GetCount() const { return static_cast<std::int32_t>(FEntries.size()); }
  std::int32_t Count() const { return GetCount(); }
  // The comment's text, made from the buffer.
  std::string GetCaption(std::int32_t Index) const { return std::string(CaptionView(Index)); }
  // The same, as a view of the buffer (valid until the next comment is
  // added).
  std::string_view CaptionView(std::int32_t Index) const;
  // Module 0 and the expanded line where the comment begins.
  TLoc GetLocation(std::int32_t Index) const { return TLoc{0, Line(Index)}; }
  std::int32_t Line(std::int32_t Index) const { return Entry(Index).Line; }
  // The bytes of all the comments' texts.
  std::size_t TextSize() const { return FText.size(); }

 private:
  struct TEntry {
    std::int32_t Line = 0;
    std::uint32_t End = 0;  // where its text ends in FText
  };
  const TEntry& Entry(std::int32_t Index) const {
    assert(Index >= 0 && Index < GetCount());
    return FEntries[static_cast<std::size_t>(Index)];
  }

  std::string FText;
  std::vector<TEntry> FEntries;
};

}  // namespace korvane
