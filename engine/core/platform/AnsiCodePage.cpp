#include "engine/core/platform/AnsiCodePage.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/Utf16.h"

namespace korvane {

namespace {

// Code points of the bytes 0x80 to 0x9F of Windows-1252; the rest of that
// code page equals Latin-1.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct TCodePageTable {
  int CodePage = 0;
  char32_t ToUnicode[256] = {};
  std::unordered_map<char32_t, unsigned char> FromUnicode;  // bytes 0x80 and up
};

std::unique_ptr<TCodePageTable> MakeTable1252() {
  auto t = std::make_unique<TCodePageTable>();
  t->CodePage = 1252;
  for (int b = 0; b < 256; ++b)
    t->ToUnicode[b] = (b >= 0x80 && b < 0xA0) ? kHigh1252[b - 0x80] : static_cast<char32_t>(b);
  return t;
}

// A single-byte code page through the C library's converter, one byte at a
// time; a byte it cannot convert stands for the control of the same value.
std::unique_ptr<TCodePageTable> MakeTableIconv(int CodePage) {
  std::string name = "CP" + std::to_string(CodePage);
  iconv_t cd = ::iconv_open("UTF-32LE", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  auto t = std::make_unique<TCodePageTable>();
  t->CodePage = CodePage;
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[8] = {};
    char* ip = &in;
    char* op = reinterpret_cast<char*>(out);
    std::size_t il = 1, ol = sizeof out;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::size_t r = ::iconv(cd, &ip, &il, &op, &ol);
    if (r == static_cast<std::size_t>(-1) || il != 0 || sizeof out - ol != 4) {
      // An incomplete sequence is the lead byte of a multi-byte code page,
      // which this table cannot hold; any other failure is an undefined byte.
      if (b < 0x80 || (r == static_cast<std::size_t>(-1) && errno == EINVAL)) {
        ::iconv_close(cd);
        return nullptr;
      }
      t->ToUnicode[b] = static_cast<char32_t>(b);
      continue;
    }
    t->ToUnicode[b] = static_cast<char32_t>(out[0]) | (static_cast<char32_t>(out[1]) << 8) |
                      (static_cast<char32_t>(out[2]) << 16) | (static_cast<char32_t>(out[3]) << 24);
  }
  ::iconv_close(cd);
  for (int b = 0; b < 0x80; ++b)
    if (t->ToUnicode[b] != static_cast<char32_t>(b)) return nullptr;  // not ASCII-based
  return t;
}

void FillReverse(TCodePageTable& t) {
  for (int b = 255; b >= 0x80; --b) t.FromUnicode[t.ToUnicode[b]] = static_cast<unsigned char>(b);
}

std::mutex gTablesLock;
std::vector<std::unique_ptr<TCodePageTable>> gTables;  // kept for the process
std::atomic<const TCodePageTable*> gActive{nullptr};

const TCodePageTable* FindOrMake(int CodePage) {
  std::lock_guard lock(gTablesLock);
  for (auto& t : gTables)
    if (t->CodePage == CodePage) return t.get();
  auto t = CodePage == 1252 ? MakeTable1252() : MakeTableIconv(CodePage);
  if (!t) return nullptr;
  FillReverse(*t);
  gTables.push_back(std::move(t));
  return gTables.back().get();
}

const TCodePageTable& Active() {
  const TCodePageTable* t = gActive.load(std::memory_order_acquire);
  if (t) return *t;
  const TCodePageTable* chosen = nullptr;
  if (const char* env = std::getenv("KORVANE_ANSI_CODEPAGE")) {
    std::string_view v = env;
    if (v.size() > 2 && (v[0] == 'c' || v[0] == 'C') && (v[1] == 'p' || v[1] == 'P'))
      v.remove_prefix(2);
    int cp = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), cp);
    if (ec == std::errc() && p == v.data() + v.size()) chosen = FindOrMake(cp);
  }
  if (!chosen) chosen = FindOrMake(1252);
  const TCodePageTable* expected = nullptr;
  gActive.compare_exchange_strong(expected, chosen, std::memory_order_acq_rel);
  return *gActive.load(std::memory_order_acquire);
}

int AnsiByteOf(const TCodePageTable& t, char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  auto it = t.FromUnicode.find(cp);
  return it == t.FromUnicode.end() ? -1 : it->second;
}

}  // namespace

int AnsiCodePage() { return Active().CodePage; }

bool SetAnsiCodePage(int CodePage) {
  const TCodePageTable* t = FindOrMake(CodePage);
  if (!t) return false;
  gActive.store(t, std::memory_order_release);
  return true;
}

std::string AnsiToUtf8(std::string_view bytes) {
  const TCodePageTable& t = Active();
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    if (b < 0x80)
      out.push_back(ch);
    else
      AppendUtf8(out, t.ToUnicode[b]);
  }
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8, bool* lossy) {
  const TCodePageTable& t = Active();
  std::string out;
  out.reserve(utf8.size());
  bool lost = false;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = DecodeUtf8(utf8, i);
    int b = AnsiByteOf(t, cp);
    if (b < 0) {
      lost = true;
      b = '?';
    }
    out.push_back(static_cast<char>(b));
  }
  if (lossy) *lossy = lost;
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t start = i;
    char32_t cp = DecodeUtf8(bytes, i);
    // A decoded U+FFFD is only genuine when it was spelled EF BF BD.
    if (cp == 0xFFFD && bytes.substr(start, 3) != "\xEF\xBF\xBD") return false;
  }
  return true;
}

}  // namespace korvane
