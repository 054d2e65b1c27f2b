#pragma once
// Source-text and file helpers that the report pass, the loaders and the
// code handler share: name=value option lists, the source lines around a
// location, the encoding a byte-order mark announces, and the thread's
// message buffer. They keep no state.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/AutoStringList.h"
#include "engine/core/SrcLoc.h"
#include "engine/core/platform/TextFile.h"

namespace korvane {

// Trims Text and splits it at every ";" (n separators give n + 1 pieces,
// which are not trimmed; empty pieces are kept; an empty text gives none).
// For each piece Names receives the part before its first "=" (the whole
// piece without one) and Values the part after it (empty without one),
// both with ASCII letters lower-cased.
void SplitNameValueList(std::string_view Text, TStringList& Names, TStringList& Values);
inline void SplitNameValueList(std::string_view Text, const IAutoStringList& Names,
                               const IAutoStringList& Values) {
  SplitNameValueList(Text, Names->GetSL(), Values->GetSL());
}

// Adds to List the trimmed processed text of each expanded line FromLine
// to ToLine of the module, skipping empty ones. The first line the module
// does not have (or a module not in the run) ends the walk quietly.
void AddModuleLinesToList(TStringList& List, TModIndex Module, TExpandedLine FromLine,
                          TExpandedLine ToLine);

// The source around a location: "..." and CR LF, then for each expanded
// line from Loc.Line - 10 (not below 0) to Loc.Line its real line number,
// padded with blanks to 6 characters, its processed text and CR LF, and
// last "...". A line the module does not have ends the list quietly.
std::string GetSourceContextText(TLoc Loc);

// The byte-order mark at the start of a stream: its length (0 without one)
// and, in Encoding, the encoding it names (none without one). UTF-8 is
// EF BB BF (3); UTF-16 little-endian FF FE 00 00 (4, looked for only in
// streams of 4 bytes or more) or FF FE (2); big-endian 00 00 FE FF (4,
// likewise) or FE FF (2). Streams of fewer than 2 bytes are not read. The
// stream is put back at position 0.
int DetectEncodingByBOM(std::istream& Stream, std::optional<TextEncoding>& Encoding);
// The same for bytes in memory.
int DetectEncodingByBOM(std::string_view Bytes, std::optional<TextEncoding>& Encoding);

// Stores Text as the calling thread's message (at most 1023 characters,
// nothing from a NUL on) and answers the stored text.
std::string_view StoreThreadMessage(std::string_view Text);

}  // namespace korvane
