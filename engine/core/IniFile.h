#pragma once
// TExtendedIniFile: the in-memory INI file that writes itself back when it
// was changed and picks the file's encoding from its content.
#include <string_view>

#include "engine/core/platform/MemIniFile.h"

namespace korvane {

class TExtendedIniFile : public TMemIniFile {
 public:
  using TMemIniFile::TMemIniFile;
  // Saves the file when it was changed since the last save. A failure to
  // write cannot leave a destructor; call UpdateFile first to see it.
  ~TExtendedIniFile() override;

  void WriteString(std::string_view section, std::string_view ident,
                   std::string_view value) override;
  void WriteInteger(std::string_view section, std::string_view ident, int value) override;
  void WriteBool(std::string_view section, std::string_view ident, bool value) override;
  // Writes every line: as UTF-8 with a byte-order mark when any line holds a
  // character of code 128 or above, else in the ANSI code page (no mark);
  // CR LF line ends. Raises EFCreateError.
  void UpdateFile() override;

  // Removing keys or sections is a change like writing one.
  void EraseSection(std::string_view section) override;
  void DeleteKey(std::string_view section, std::string_view ident) override;

  bool Dirty() const { return FDirty; }

 private:
  bool FDirty = false;
};

}  // namespace korvane
