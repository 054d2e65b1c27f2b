#pragma once
// An INI file kept in memory: sections of name=value lines, read from the
// file when the object is created (an absent file gives an empty content)
// and written back only by UpdateFile. Section and key names compare without
// regard to case; names and values are trimmed when read, as Windows does.
//
// Everything the file holds survives a round trip: comments, lines without
// "=", text before the first section, sections and keys the program never
// asks for, and their order. Blank lines are not kept; the written file has
// one blank line after each section.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/platform/TextFile.h"

namespace korvane {

class TMemIniFile {
 public:
  // Loads the file when it exists (found without regard to case); raises
  // EFOpenError when it exists but cannot be read.
  explicit TMemIniFile(std::string_view fileName);
  virtual ~TMemIniFile();

  TMemIniFile(const TMemIniFile&) = delete;
  TMemIniFile& operator=(const TMemIniFile&) = delete;

  const std::string& FileName() const { return FFileName; }
  // The encoding the file was read in (ANSI for a new file).
  TextEncoding Encoding() const { return FEncoding; }

  std::string ReadString(std::string_view section, std::string_view ident,
                         std::string_view defaultValue) const;
  // A value that is not a whole number (decimal, "$" or "0x" hexadecimal) in
  // the 32-bit range gives the default.
  int ReadInteger(std::string_view section, std::string_view ident, int defaultValue) const;
  // Numbers; non-zero means true.
  bool ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const;

  virtual void WriteString(std::string_view section, std::string_view ident,
                           std::string_view value);
  virtual void WriteInteger(std::string_view section, std::string_view ident, int value);
  // Writes "1" or "0".
  virtual void WriteBool(std::string_view section, std::string_view ident, bool value);
  // Writes the whole content to the file in the encoding it was read in;
  // raises EFCreateError.
  virtual void UpdateFile();

  virtual void EraseSection(std::string_view section);
  virtual void DeleteKey(std::string_view section, std::string_view ident);

  // The lines of the file as UpdateFile writes them.
  std::vector<std::string> GetStrings() const;
  // Replaces the content by the one the lines describe.
  void SetStrings(const std::vector<std::string>& lines);

 protected:
  // Writes the lines of GetStrings with CR LF line ends to the file, through
  // a temporary file beside it, so a failed write leaves the old file whole.
  void SaveLines(const std::vector<std::string>& lines, TextEncoding encoding, bool writeBom);

 private:
  struct Line {
    bool IsEntry = false;  // name=value; otherwise Raw is kept as it stands
    std::string Name, Value, Raw;
  };
  struct Section {
    std::string Name;
    std::vector<Line> Lines;
  };

  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;
  static const Line* FindEntry(const Section& s, std::string_view ident);

  std::string FFileName;
  TextEncoding FEncoding = TextEncoding::Ansi;
  std::vector<std::string> FPreamble;  // lines before the first section
  std::vector<Section> FSections;
};

}  // namespace korvane
