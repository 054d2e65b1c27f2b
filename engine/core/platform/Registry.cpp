#include "engine/core/platform/Registry.h"
#include "engine/core/StringUtils.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "engine/core/Utf16.h"
#include "engine/core/platform/CaseFold.h"
#include "engine/core/platform/TextFile.h"

namespace korvane {

namespace {

struct KeyData {
  std::map<std::string, RegValue> Values;  // by folded value name
};

struct Store {
  std::mutex Lock;
  bool Loaded = false;
  bool FilesSet = false;
  std::vector<std::string> Files;
  std::map<std::string, KeyData> Keys;  // by root number, "\" and folded path
};

Store& TheStore() {
  static Store store;
  return store;
}

std::string_view TrimBackslashes(std::string_view s) {
  while (!s.empty() && s.front() == '\\') s.remove_prefix(1);
  while (!s.empty() && s.back() == '\\') s.remove_suffix(1);
  return s;
}

std::string StoreKey(HKEY root, std::string_view path) {
  std::string key = std::to_string(root);
  path = TrimBackslashes(path);
  if (!path.empty()) {
    key.push_back('\\');
    key += FoldCase(path);
  }
  return key;
}

// Adds the key and every key above it.
void AddKeyWithParents(Store& s, const std::string& key) {
  std::size_t pos = key.size();
  for (;;) {
    s.Keys.try_emplace(key.substr(0, pos));
    pos = key.rfind('\\', pos - 1);
    if (pos == std::string::npos) break;
  }
}

void EraseKeyTree(Store& s, const std::string& key) {
  s.Keys.erase(key);
  std::string prefix = key + "\\";
  auto it = s.Keys.lower_bound(prefix);
  while (it != s.Keys.end() && it->first.compare(0, prefix.size(), prefix) == 0) it = s.Keys.erase(it);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHexNumber(std::string_view s, std::uint64_t& out, std::size_t maxDigits) {
  s = Trim(s);
  if (s.empty() || s.size() > maxDigits) return false;
  out = 0;
  for (char c : s) {
    int d = HexDigit(c);
    if (d < 0) return false;
    out = out * 16 + static_cast<unsigned>(d);
  }
  return true;
}

// "ab,01, ff" to bytes.
bool ParseHexBytes(std::string_view s, std::string& out) {
  out.clear();
  s = Trim(s);
  if (s.empty()) return true;
  while (true) {
    std::size_t comma = s.find(',');
    std::string_view item = Trim(s.substr(0, comma));
    std::uint64_t b;
    if (!ParseHexNumber(item, b, 2)) return false;
    out.push_back(static_cast<char>(b));
    if (comma == std::string_view::npos) return true;
    s = s.substr(comma + 1);
  }
}

// A quoted text starting at s[pos] == '"' with \\ and \" escapes; pos ends
// behind the closing quote. False when the quote is never closed.
bool ParseQuoted(std::string_view s, std::size_t& pos, std::string& out) {
  out.clear();
  std::size_t i = pos + 1;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
      out.push_back(s[i + 1]);
      i += 2;
      continue;
    }
    if (c == '"') {
      pos = i + 1;
      return true;
    }
    out.push_back(c);
    ++i;
  }
  return false;
}

std::string DecodeRegText(const std::string& bytes, bool wide) {
  std::string text;
  if (wide) {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    text = Utf16ToUtf8(units);
  } else {
    text = bytes;  // REGEDIT4 files hold 8-bit text; kept as UTF-8 when it is
  }
  return text;
}

// The data part of a value line; false when it is not understood.
bool ParseValueData(std::string_view data, bool wideHex, RegValue& v) {
  if (!data.empty() && data.front() == '"') {
    std::size_t pos = 0;
    if (!ParseQuoted(data, pos, v.Text) || !Trim(data.substr(pos)).empty()) return false;
    v.Type = RegValueType::String;
    return true;
  }
  if (data.substr(0, 6) == "dword:") {
    if (!ParseHexNumber(data.substr(6), v.Number, 8)) return false;
    v.Type = RegValueType::DWord;
    return true;
  }
  if (data.substr(0, 3) != "hex") return false;
  std::string_view rest = data.substr(3);
  std::uint64_t type = static_cast<std::uint64_t>(RegValueType::Binary);
  if (!rest.empty() && rest.front() == '(') {
    std::size_t close = rest.find(')');
    if (close == std::string_view::npos || !ParseHexNumber(rest.substr(1, close - 1), type, 8))
      return false;
    rest = rest.substr(close + 1);
  }
  if (rest.empty() || rest.front() != ':') return false;
  if (!ParseHexBytes(rest.substr(1), v.Bytes)) return false;
  v.Type = static_cast<RegValueType>(type);
  switch (v.Type) {
    case RegValueType::String:
    case RegValueType::ExpandString: {
      v.Text = DecodeRegText(v.Bytes, wideHex);
      std::size_t nul = v.Text.find('\0');
      if (nul != std::string::npos) v.Text.resize(nul);
      break;
    }
    case RegValueType::MultiString: {
      v.Text = DecodeRegText(v.Bytes, wideHex);
      while (!v.Text.empty() && v.Text.back() == '\0') v.Text.pop_back();
      break;
    }
    case RegValueType::QWord:
      v.Number = 0;
      for (std::size_t i = v.Bytes.size(); i-- > 0;)
        v.Number = (v.Number << 8) | static_cast<unsigned char>(v.Bytes[i]);
      break;
    default:
      break;
  }
  return true;
}

void ImportLocked(Store& s, std::string_view bytes) {
  DecodedText decoded = DecodeTextBytes(bytes);
  std::vector<std::string> lines = SplitTextLines(decoded.Text);
  bool wideHex = true;  // "REGEDIT4" files hold 8-bit text in hex(2) values
  std::string current;  // empty: no valid section open
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view t = Trim(lines[i]);
    if (t.empty() || t.front() == ';') continue;
    if (t == "REGEDIT4") {
      wideHex = false;
      continue;
    }
    if (t.front() == '[') {
      current.clear();
      std::size_t close = t.rfind(']');
      if (close == std::string_view::npos) continue;
      std::string_view inner = Trim(t.substr(1, close - 1));
      bool erase = !inner.empty() && inner.front() == '-';
      if (erase) inner.remove_prefix(1);
      std::size_t slash = inner.find('\\');
      HKEY root = RegistryRootOf(inner.substr(0, slash));
      if (!root) continue;
      std::string key = StoreKey(root, slash == std::string_view::npos ? "" : inner.substr(slash));
      if (erase) {
        EraseKeyTree(s, key);
        continue;
      }
      AddKeyWithParents(s, key);
      current = std::move(key);
      continue;
    }
    if (current.empty()) continue;

    std::string name;
    std::size_t pos;
    if (t.front() == '@') {
      pos = 1;
    } else if (t.front() == '"') {
      pos = 0;
      if (!ParseQuoted(t, pos, name)) continue;
    } else {
      continue;
    }
    std::string_view after = Trim(t.substr(pos));
    if (after.empty() || after.front() != '=') continue;
    std::string data(Trim(after.substr(1)));
    if (data.compare(0, 3, "hex") == 0) {
      // Long hex values continue on the next lines after a trailing "\".
      while (!data.empty() && data.back() == '\\' && i + 1 < lines.size()) {
        data.pop_back();
        data += Trim(lines[++i]);
      }
    }
    std::string folded = FoldCase(name);
    auto keyIt = s.Keys.find(current);
    if (keyIt == s.Keys.end()) continue;
    if (data == "-") {
      keyIt->second.Values.erase(folded);
      continue;
    }
    RegValue v;
    if (!ParseValueData(data, wideHex, v)) continue;
    keyIt->second.Values[folded] = std::move(v);
  }
}

void EnsureLoaded(Store& s) {
  if (s.Loaded) return;
  s.Loaded = true;
  std::vector<std::string> files = s.Files;
  if (!s.FilesSet) {
    files.clear();
    if (const char* env = std::getenv("KORVANE_REGISTRY_FILES")) {
      std::string_view list = env;
      while (!list.empty()) {
        std::size_t semi = list.find(';');
        std::string_view item = Trim(list.substr(0, semi));
        if (!item.empty()) files.emplace_back(item);
        list = semi == std::string_view::npos ? std::string_view{} : list.substr(semi + 1);
      }
    }
  }
  for (const std::string& f : files) {
    std::string bytes;
    try {
      bytes = ReadFileBytes(f);
    } catch (const EFOpenError&) {
      continue;  // a missing file leaves the store as it is
    }
    ImportLocked(s, bytes);
  }
}

}  // namespace

void SetRegistryFiles(const std::vector<std::string>& files) {
  Store& s = TheStore();
  std::lock_guard lock(s.Lock);
  s.Keys.clear();
  s.Files = files;
  s.FilesSet = true;
  s.Loaded = false;
  EnsureLoaded(s);
}

void ResetRegistry() {
  Store& s = TheStore();
  std::lock_guard lock(s.Lock);
  s.Keys.clear();
  s.Files.clear();
  s.FilesSet = false;
  s.Loaded = false;
}

void ImportRegistryText(std::string_view bytes) {
  Store& s = TheStore();
  std::lock_guard lock(s.Lock);
  EnsureLoaded(s);
  ImportLocked(s, bytes);
}

std::optional<RegValue> RegistryLookup(HKEY root, std::string_view key, std::string_view name) {
  Store& s = TheStore();
  std::lock_guard lock(s.Lock);
  EnsureLoaded(s);
  auto keyIt = s.Keys.find(StoreKey(root, key));
  if (keyIt == s.Keys.end()) return std::nullopt;
  auto valueIt = keyIt->second.Values.find(FoldCase(name));
  if (valueIt == keyIt->second.Values.end()) return std::nullopt;
  return valueIt->second;
}

bool RegistryKeyExists(HKEY root, std::string_view key) {
  Store& s = TheStore();
  std::lock_guard lock(s.Lock);
  EnsureLoaded(s);
  return s.Keys.count(StoreKey(root, key)) != 0;
}

HKEY RegistryRootOf(std::string_view name) {
  static constexpr struct {
    std::string_view Long, Short;
    HKEY Root;
  } kRoots[] = {
      {"HKEY_CLASSES_ROOT", "HKCR", HKEY_CLASSES_ROOT},
      {"HKEY_CURRENT_USER", "HKCU", HKEY_CURRENT_USER},
      {"HKEY_LOCAL_MACHINE", "HKLM", HKEY_LOCAL_MACHINE},
      {"HKEY_USERS", "HKU", HKEY_USERS},
      {"HKEY_CURRENT_CONFIG", "HKCC", HKEY_CURRENT_CONFIG},
  };
  name = Trim(name);
  for (const auto& r : kRoots)
    if (SameTextAscii(name, r.Long) || SameTextAscii(name, r.Short)) return r.Root;
  return 0;
}

}  // namespace korvane
