#pragma once
// Form files (.dfm, .fmx, .xfm, .nfm) come in two shapes: the text form
// ("object Form1: TForm1" ... "end") and the binary form written by older
// IDEs (the signature "TPF0", optionally behind a 16-bit resource header).
// The form-file parser reads only the text form, so a binary form is first
// converted to exactly the text the IDE writes when it saves the same form as
// text: two blanks of indent per nesting level, CR LF line ends, strings in
// quotes with every character outside printable ASCII written as #nnn (its
// UTF-16 code unit), binary data as upper-case hex in lines of 32 bytes,
// floating-point values with "." as decimal separator.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Exceptions.h"

namespace korvane {

// The format of a form stream, decided from its first four bytes.
enum class TStreamOriginalFormat : std::uint8_t {
  sofUnknown = 0,
  sofBinary = 1,    // first byte 255 (resource header), "TPF0", or four zero bytes
  sofText = 2,      // begins with "object", "inherited", "inline" or white space
  sofUTF8Text = 3,  // begins with the UTF-8 byte-order mark
};

TStreamOriginalFormat TestStreamFormat(std::string_view Bytes);

// A binary form that cannot be converted: truncated, not a form, an unknown
// value kind, or nested deeper than the converter follows.
class EBinaryFormError : public EKorvaneError {
 public:
  using EKorvaneError::EKorvaneError;
};

// The text form (UTF-8, every line ended by CR LF) of a binary form. Bytes
// starting with 255 are read as a 16-bit resource header followed by the
// form; anything else must start with "TPF0". Strings stored as 8-bit text
// are read in the ANSI code page, names as UTF-8 (ANSI when they are not
// valid UTF-8). Raises EBinaryFormError.
std::string ObjectResourceToText(std::string_view Bytes);

// The same for bytes that begin with "TPF0" (no resource header).
std::string ObjectBinaryToText(std::string_view Bytes);

// The number texts of the converter, as the run-time library formats them
// with "." as decimal separator:
// FloatToStrF(Value, ffFixed, Precision, Digits).
std::string FormatFloatFixed(long double Value, int Precision, int Digits);
// FloatToStr(Value): general format with 15 significant digits.
std::string FormatFloatGeneral(long double Value, int Precision = 15);

}  // namespace korvane
