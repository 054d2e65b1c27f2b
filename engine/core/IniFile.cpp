#include "engine/core/IniFile.h"

#include "engine/core/StringUtils.h"

namespace korvane {


TExtendedIniFile::~TExtendedIniFile() {
  if (!FDirty) return;
  try {
    UpdateFile();
  } catch (...) {
    // Nothing can be reported from here; callers that must know call
    // UpdateFile themselves.
  }
}

void TExtendedIniFile::WriteString(std::string_view section, std::string_view ident,
                                   std::string_view value) {
  TMemIniFile::WriteString(section, ident, value);
  FDirty = true;
}

void TExtendedIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
  TMemIniFile::WriteInteger(section, ident, value);
  FDirty = true;
}

void TExtendedIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  TMemIniFile::WriteBool(section, ident, value);
  FDirty = true;
}

void TExtendedIniFile::UpdateFile() {
  std::vector<std::string> lines = GetStrings();
  bool nonAscii = false;
  for (const auto& l : lines)
    if (HasNonAsciiChar(l)) {
      nonAscii = true;
      break;
    }
  if (nonAscii)
    SaveLines(lines, TextEncoding::Utf8, true);
  else
    SaveLines(lines, TextEncoding::Ansi, false);
  FDirty = false;
}

void TExtendedIniFile::EraseSection(std::string_view section) {
  TMemIniFile::EraseSection(section);
  FDirty = true;
}

void TExtendedIniFile::DeleteKey(std::string_view section, std::string_view ident) {
  TMemIniFile::DeleteKey(section, ident);
  FDirty = true;
}

}  // namespace korvane
