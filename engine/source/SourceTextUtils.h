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

// The byte-order mark at the start of bytes in memory: its length (0
// without one) and, in Encoding, the encoding it names (none without one).
// UTF-8 is EF BB BF (3); UTF-16 little-endian FF FE 00 00 (4, looked for
// only in 4 bytes or more) or FF FE (2); big-endian 00 00 FE FF (4,
// likewise) or FE FF (2). Fewer than 2 bytes have no mark.
int DetectEncodingByBOM(std::string_view Bytes, std::optional<TextEncoding>& Encoding);

// Stores Text as the calling thread's message (at most 1023 characters,
// nothing from a NUL on) and answers the stored text.
std::string_view StoreThreadMessage(std::string_view Text);

}  // namespace korvane
