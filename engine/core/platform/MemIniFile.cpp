#include "engine/core/platform/MemIniFile.h"
#include "engine/core/StringUtils.h"

#include <cstdint>
#include <iterator>

#include "engine/core/platform/CaseFold.h"
#include "engine/core/platform/HostPath.h"

namespace korvane {

namespace {

// Whole numbers as the run-time library reads them: optional sign, decimal
// digits or "$"/"0x" and hexadecimal digits.
bool ParseInteger(std::string_view s, int& out) {
  s = Trim(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  bool hex = false;
  if (!s.empty() && s.front() == '$') {
    hex = true;
    s.remove_prefix(1);
  } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    hex = true;
    s.remove_prefix(2);
  }
  if (s.empty()) return false;
  std::uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    v = v * (hex ? 16 : 10) + static_cast<unsigned>(d);
    if (v > 0xFFFFFFFFull) return false;
  }
  if (hex) {
    auto bits = static_cast<std::uint32_t>(v);
    if (negative) bits = 0u - bits;
    out = static_cast<int>(static_cast<std::int32_t>(bits));
    return true;
  }
  if (negative ? v > 2147483648ull : v > 2147483647ull) return false;
  out = negative ? static_cast<int>(-static_cast<std::int64_t>(v)) : static_cast<int>(v);
  return true;
}

}  // namespace

TMemIniFile::TMemIniFile(std::string_view fileName) : FFileName(fileName) {
  std::string host = FindHostFile(fileName);
  if (host.empty()) return;
  TextFileContent content = LoadTextFile(host);
  FEncoding = content.Encoding;
  SetStrings(content.Lines);
}

TMemIniFile::~TMemIniFile() = default;

TMemIniFile::Section* TMemIniFile::FindSection(std::string_view name) {
  for (auto& s : FSections)
    if (SameTextFolded(s.Name, name)) return &s;
  return nullptr;
}

const TMemIniFile::Section* TMemIniFile::FindSection(std::string_view name) const {
  for (const auto& s : FSections)
    if (SameTextFolded(s.Name, name)) return &s;
  return nullptr;
}

const TMemIniFile::Line* TMemIniFile::FindEntry(const Section& s, std::string_view ident) {
  for (const auto& l : s.Lines)
    if (l.IsEntry && SameTextFolded(l.Name, ident)) return &l;
  return nullptr;
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view ident,
                                    std::string_view defaultValue) const {
  if (const Section* s = FindSection(section))
    if (const Line* l = FindEntry(*s, ident)) return l->Value;
  return std::string(defaultValue);
}

int TMemIniFile::ReadInteger(std::string_view section, std::string_view ident,
                             int defaultValue) const {
  int v;
  if (const Section* s = FindSection(section))
    if (const Line* l = FindEntry(*s, ident))
      if (ParseInteger(l->Value, v)) return v;
  return defaultValue;
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view ident,
                           bool defaultValue) const {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(std::string_view section, std::string_view ident,
                              std::string_view value) {
  Section* s = FindSection(section);
  if (!s) {
    FSections.push_back(Section{std::string(section), {}});
    s = &FSections.back();
  }
  for (auto& l : s->Lines) {
    if (l.IsEntry && SameTextFolded(l.Name, ident)) {
      l.Value = std::string(value);
      return;
    }
  }
  // A new key goes behind the last key of the section, before comments that
  // trail it.
  auto pos = s->Lines.end();
  while (pos != s->Lines.begin() && !std::prev(pos)->IsEntry) --pos;
  if (pos == s->Lines.begin()) pos = s->Lines.end();
  s->Lines.insert(pos, Line{true, std::string(ident), std::string(value), {}});
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
  TMemIniFile::WriteString(section, ident, std::to_string(value));
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  TMemIniFile::WriteString(section, ident, value ? "1" : "0");
}

void TMemIniFile::UpdateFile() {
  SaveLines(GetStrings(), FEncoding, FEncoding != TextEncoding::Ansi);
}

void TMemIniFile::EraseSection(std::string_view section) {
  for (auto it = FSections.begin(); it != FSections.end();) {
    if (SameTextFolded(it->Name, section))
      it = FSections.erase(it);
    else
      ++it;
  }
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view ident) {
  Section* s = FindSection(section);
  if (!s) return;
  for (auto it = s->Lines.begin(); it != s->Lines.end(); ++it) {
    if (it->IsEntry && SameTextFolded(it->Name, ident)) {
      s->Lines.erase(it);
      return;
    }
  }
}

std::vector<std::string> TMemIniFile::GetStrings() const {
  std::vector<std::string> out = FPreamble;
  for (const auto& s : FSections) {
    out.push_back("[" + s.Name + "]");
    for (const auto& l : s.Lines) out.push_back(l.IsEntry ? l.Name + "=" + l.Value : l.Raw);
    out.emplace_back();
  }
  return out;
}

void TMemIniFile::SetStrings(const std::vector<std::string>& lines) {
  FPreamble.clear();
  FSections.clear();
  Section* current = nullptr;
  for (const std::string& raw : lines) {
    std::string_view t = Trim(raw);
    if (t.empty()) continue;
    if (t.front() == '[' && t.back() == ']' && t.size() >= 2) {
      // A repeated section stays a section of its own, so that the file is
      // written back as it was; reads find the first.
      FSections.push_back(Section{std::string(Trim(t.substr(1, t.size() - 2))), {}});
      current = &FSections.back();
      continue;
    }
    if (!current) {
      FPreamble.push_back(raw);
      continue;
    }
    std::size_t eq = t.find('=');
    if (t.front() == ';' || eq == std::string_view::npos) {
      current->Lines.push_back(Line{false, {}, {}, raw});
      continue;
    }
    current->Lines.push_back(
        Line{true, std::string(Trim(t.substr(0, eq))), std::string(Trim(t.substr(eq + 1))), {}});
  }
}

void TMemIniFile::SaveLines(const std::vector<std::string>& lines, TextEncoding encoding,
                            bool writeBom) {
  ReplaceTextFile(FFileName, lines, encoding, writeBom);
}

}  // namespace korvane
