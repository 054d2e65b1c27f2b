#pragma once
// Reading and writing whole text files in the encodings the engine meets:
// UTF-8 with or without a byte-order mark, UTF-16 (little- or big-endian)
// with a mark, and otherwise the ANSI code page (Windows-1252). Text inside
// the engine is UTF-8; these functions convert at the file boundary.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Exceptions.h"

namespace korvane {

enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// A file could not be opened for reading.
class EFOpenError : public EKorvaneError {
 public:
  using EKorvaneError::EKorvaneError;
};

// A file could not be created or written.
class EFCreateError : public EKorvaneError {
 public:
  using EKorvaneError::EKorvaneError;
};

struct DecodedText {
  std::string Text;  // UTF-8, without the byte-order mark
  TextEncoding Encoding = TextEncoding::Ansi;
  bool HadBom = false;
};

// Decodes file bytes: the byte-order mark decides; without one, valid UTF-8
// is taken as UTF-8 and anything else as ANSI.
DecodedText DecodeTextBytes(std::string_view bytes);

// Encodes UTF-8 text into file bytes of the encoding, with the encoding's
// byte-order mark in front when writeBom is set (ANSI has none).
std::string EncodeTextBytes(std::string_view text, TextEncoding encoding, bool writeBom);

// Splits at CR LF, LF or a lone CR; a line break at the very end does not
// start another line.
std::vector<std::string> SplitTextLines(std::string_view text);

// Joins the lines, each followed by CR LF.
std::string JoinTextLines(const std::vector<std::string>& lines);

// The bytes of a file (host or Windows-style path). Raises EFOpenError.
std::string ReadFileBytes(std::string_view path);

// Writes the bytes into a new file of that name, replacing an existing one.
// Raises EFCreateError.
void WriteFileBytes(std::string_view path, std::string_view bytes);

// Writes the bytes into a temporary file beside the named one and then
// renames it over that file, so that a failed write (a full disk, a crash)
// leaves the old file whole. A symbolic link is followed (the file it names
// is replaced); an existing file keeps its permission bits, and one that
// this user may not write is an error as it is for WriteFileBytes. Raises
// EFCreateError.
void ReplaceFileBytes(std::string_view path, std::string_view bytes);

struct TextFileContent {
  std::vector<std::string> Lines;
  TextEncoding Encoding = TextEncoding::Ansi;
  bool HadBom = false;
};

// Loads a text file's lines (EFOpenError when it cannot be read).
TextFileContent LoadTextFile(std::string_view path);

// Saves lines with CR LF line ends through ReplaceFileBytes.
void ReplaceTextFile(std::string_view path, const std::vector<std::string>& lines,
                     TextEncoding encoding, bool writeBom);

}  // namespace korvane
