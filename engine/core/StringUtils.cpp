#include "engine/core/StringUtils.h"

#include <algorithm>

#include "engine/core/Guid.h"
#include "engine/core/Utf16.h"

namespace korvane {

namespace {

// One code point in its UTF-8 form, held without allocation. Values that are
// no code point (above U+10FFFF or a surrogate) encode to an empty text, which
// the callers treat as "never found".
class TEncodedChar {
 public:
  explicit TEncodedChar(char32_t C) {
    if (C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) return;
    if (C < 0x80) {
      FBuf[0] = static_cast<char>(C);
      FLen = 1;
      return;
    }
    std::string s;
    AppendUtf8(s, C);
    FLen = s.size();
    std::copy(s.begin(), s.end(), FBuf);
  }
  std::string_view View() const { return {FBuf, FLen}; }
  bool Valid() const { return FLen > 0; }

 private:
  char FBuf[4] = {};
  std::size_t FLen = 0;
};

constexpr auto npos = std::string_view::npos;

std::size_t FindChar(std::string_view S, const TEncodedChar& C, std::size_t From = 0) {
  if (!C.Valid()) return npos;
  return S.find(C.View(), From);
}

std::size_t RFindChar(std::string_view S, const TEncodedChar& C) {
  if (!C.Valid()) return npos;
  return S.rfind(C.View());
}

// 1-based UTF-16 position of the character that starts at byte Offset.
int UnitPosOfByte(std::string_view S, std::size_t Offset) {
  return static_cast<int>(Utf16Length(S.substr(0, Offset))) + 1;
}

// Byte offset of the character holding the UTF-16 unit at 1-based Pos
// (Pos >= 1); a position inside a surrogate pair refers to the whole pair.
// Returns S.size() for positions behind the end.
std::size_t ByteAtPosFloor(std::string_view S, int Pos) {
  return Utf16Prefix(S, static_cast<std::size_t>(Pos - 1)).size();
}

// Byte offset of the first character that starts at or after the UTF-16
// unit at 1-based Pos (Pos >= 1); npos when Pos lies beyond the end.
std::size_t ByteAtPosCeil(std::string_view S, int Pos) {
  auto want = static_cast<std::size_t>(Pos - 1);
  std::string_view prefix = Utf16Prefix(S, want);
  std::size_t off = prefix.size();
  if (off < S.size() && Utf16Length(prefix) < want) {
    // Pos is the second unit of a pair: start behind that character.
    DecodeUtf8(S, off);
  }
  if (off >= S.size()) return npos;
  return off;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Copies S without the code points for which Drop answers true; bytes that
// are not valid UTF-8 are kept as they stand.
template <typename F>
std::string StripCodePoints(std::string_view S, F&& Drop) {
  std::string r;
  r.reserve(S.size());
  std::size_t i = 0;
  while (i < S.size()) {
    std::size_t start = i;
    char32_t cp = DecodeUtf8(S, i);
    bool malformed = cp == 0xFFFD && S.substr(start, i - start) != "\xEF\xBF\xBD";
    if (malformed || !Drop(cp)) r.append(S.substr(start, i - start));
  }
  return r;
}

// The number of items the list functions walk through: CountDelimitedItems,
// except that a delimiter in the very first position does start an item.
// DelimitedItem and TrimmedDelimitedItem give an empty item 1 for such a
// text, so without that item the last item of ";a;b" would be lost.
int ItemsToWalk(std::string_view S, char32_t Delim) {
  int n = CountDelimitedItems(S, Delim);
  TEncodedChar d(Delim);
  if (S.size() > d.View().size() && d.Valid() && S.substr(0, d.View().size()) == d.View()) ++n;
  return n;
}

// Encoding as UTF-8 and decoding again.
std::string Utf8RoundTrip(std::string_view S) { return Utf16ToUtf8(Utf8ToUtf16(S)); }

void RoundTripLines(TStringList& List) {
  for (std::int32_t i = 0; i < List.GetCount(); ++i) {
    const std::string& line = List.Get(i);
    std::string r = Utf8RoundTrip(line);
    if (r != line) List.Put(i, r);
  }
}

std::vector<char32_t> CodePointsOf(std::string_view S) {
  std::vector<char32_t> r;
  std::size_t i = 0;
  while (i < S.size()) r.push_back(DecodeUtf8(S, i));
  return r;
}

}  // namespace

// --- Trimming ----------------------------------------------------------------

std::string_view TrimLeft(std::string_view S) {
  std::size_t i = 0;
  while (i < S.size() && IsBlank(S[i])) ++i;
  return S.substr(i);
}

std::string_view TrimRight(std::string_view S) {
  std::size_t n = S.size();
  while (n > 0 && IsBlank(S[n - 1])) --n;
  return S.substr(0, n);
}

std::string_view Trim(std::string_view S) { return TrimRight(TrimLeft(S)); }

// --- Names in messages -------------------------------------------------------

std::string NameInMessage(std::string_view Name) {
  std::string s;
  s.reserve(Name.size());
  for (char c : Name) {
    if (c == '\r')
      s += "\\r";
    else if (c == '\n')
      s += "\\n";
    else
      s += c;
  }
  return s;
}

// --- Delimited items ---------------------------------------------------------

int CountDelimitedItems(std::string_view S, char32_t Delim) {
  if (S.empty()) return 0;
  TEncodedChar d(Delim);
  int n = 1;
  // A delimiter in the first or the last position does not start an item.
  for (std::size_t p = FindChar(S, d, 1); p != npos; p = FindChar(S, d, p + 1))
    if (p + d.View().size() < S.size()) ++n;
  return n;
}

std::string DelimitedItem(std::string_view S, char32_t Delim, int N) {
  if (N < 1) return std::string(S);
  TEncodedChar d(Delim);
  std::string_view rest = TrimLeft(S);
  for (int k = 1; k < N; ++k) {
    std::size_t f = FindChar(rest, d);
    if (f == npos) return std::string(S);
    rest.remove_prefix(f + d.View().size());
  }
  return std::string(rest.substr(0, FindChar(rest, d)));
}

std::string TrimmedDelimitedItem(int N, std::string_view S, char32_t Delim) {
  TEncodedChar d(Delim);
  std::string_view rest = Trim(S);
  for (int k = 1; k < N; ++k) {
    std::size_t f = FindChar(rest, d);
    // Fewer delimiters: what follows the last one found (it holds no
    // further delimiter), or the whole trimmed text when there was none.
    if (f == npos) return std::string(rest);
    rest.remove_prefix(f + d.View().size());
  }
  return std::string(rest.substr(0, FindChar(rest, d)));
}

void CutFirstDelimitedItem(std::string& S, char32_t Delim, std::string& Item) {
  TEncodedChar d(Delim);
  std::size_t f = FindChar(S, d);
  if (f == npos) {
    Item = std::move(S);
    S.clear();
    return;
  }
  Item = S.substr(0, f);
  S.erase(0, f + d.View().size());
}

std::string NthSemicolonItem(std::string_view S, int N) {
  if (N < 1) return std::string(S);
  std::size_t start = 0;
  std::size_t from = 1;  // a leading ";" belongs to item 1
  for (int k = 1; k < N; ++k) {
    std::size_t f = S.find(';', from);
    if (f == npos) return std::string(S);
    start = f + 1;
    from = start;
  }
  std::size_t f = S.find(';', from);
  return std::string(S.substr(start, f == npos ? npos : f - start));
}

std::string FirstSemicolonItem(std::string_view S) { return NthSemicolonItem(S, 1); }
std::string SecondSemicolonItem(std::string_view S) { return NthSemicolonItem(S, 2); }
std::string ThirdSemicolonItem(std::string_view S) { return NthSemicolonItem(S, 3); }

// --- Semicolon lists and string lists ---------------------------------------

void SemicolonListToStrings(std::string_view S, TStringList& List, bool Unique) {
  std::string rest(S), item;
  while (!rest.empty()) {
    CutFirstDelimitedItem(rest, ';', item);
    if (Unique && List.IndexOf(item) >= 0) continue;
    List.Add(item);
  }
}

void AddSemicolonItemsUnique(std::string_view S, TStringList& List) {
  int n = ItemsToWalk(S, ';');
  for (int i = 1; i <= n; ++i) {
    std::string item(Trim(DelimitedItem(S, ';', i)));
    if (List.IndexOf(item) < 0) List.Add(item);
  }
}

void SemicolonFoldersToStrings(std::string_view S, TStringList& List, bool Unique) {
  int n = ItemsToWalk(S, ';');
  for (int i = 1; i <= n; ++i) {
    std::string item = TrimmedDelimitedItem(i, S, ';');
    std::size_t plus = item.find("<+>");
    if (plus == npos) {
      List.Add(item);
      continue;
    }
    item.resize(plus);
    if (!Unique || List.IndexOf(item) < 0) List.AddObject(item, SubfoldersObject());
  }
}

std::string StringsToSemicolonList(const TStringList& List) {
  std::string r;
  for (std::int32_t i = 0; i < List.GetCount(); ++i) {
    if (i > 0) r.push_back(';');
    r.append(List.Get(i));
  }
  return r;
}

std::string NormalizeSemicolonList(std::string_view S) {
  IAutoStringList list = TAutoStringList::Create();
  AddSemicolonItemsUnique(S, list);
  return StringsToSemicolonList(list);
}

void StringsAnsiToUTF8(TStringList& List) {
  if (List.GetEncoding() == TextEncoding::Ansi) RoundTripLines(List);
}

void StringsUnicodeToUTF8(TStringList& List) { RoundTripLines(List); }

void StringsBigEndianUnicodeToUTF8(TStringList& List) { RoundTripLines(List); }

// --- Searching and cutting ---------------------------------------------------

int CharPos(char32_t C, std::string_view S) {
  std::size_t f = FindChar(S, TEncodedChar(C));
  return f == npos ? 0 : UnitPosOfByte(S, f);
}

int CharPosFrom(std::string_view S, char32_t C, int Start) {
  if (Start < 1) Start = 1;
  std::size_t from = ByteAtPosCeil(S, Start);
  if (from == npos) return 0;
  std::size_t f = FindChar(S, TEncodedChar(C), from);
  return f == npos ? 0 : UnitPosOfByte(S, f);
}

int NextNonSpacePos(std::string_view S, int Start) {
  if (Start < 1) Start = 1;
  std::size_t from = ByteAtPosCeil(S, Start);
  if (from == npos) return 0;
  std::size_t f = S.find_first_not_of(' ', from);
  return f == npos ? 0 : UnitPosOfByte(S, f);
}

std::string StrAfterChar(char32_t C, std::string_view S) {
  TEncodedChar d(C);
  std::size_t f = FindChar(S, d);
  return f == npos ? std::string() : std::string(S.substr(f + d.View().size()));
}

std::string StrAfterLastChar(char32_t C, std::string_view S) {
  TEncodedChar d(C);
  std::size_t f = RFindChar(S, d);
  return std::string(f == npos ? S : S.substr(f + d.View().size()));
}

std::string StrBeforeChar(char32_t C, std::string_view S) {
  return std::string(S.substr(0, FindChar(S, TEncodedChar(C))));
}

std::string StrBeforeLastChar(char32_t C, std::string_view S) {
  return std::string(S.substr(0, RFindChar(S, TEncodedChar(C))));
}

std::string StrBeforeSubStr(std::string_view SubStr, std::string_view S) {
  if (SubStr.empty()) return std::string(S);
  return std::string(S.substr(0, S.find(SubStr)));
}

std::string LocaleUpperCase(std::string_view S) {
  std::string r(S);
  for (std::size_t i = 0; i < r.size(); ++i) {
    auto c = static_cast<unsigned char>(r[i]);
    if (c < 0x80) {
      r[i] = AsciiUpper(r[i]);
      continue;
    }
    // Latin-1 Supplement and Latin Extended-A are two-byte sequences with
    // lead byte C3, C4 or C5.
    if (c < 0xC3 || c > 0xC5 || i + 1 >= r.size()) continue;
    auto c2 = static_cast<unsigned char>(r[i + 1]);
    if ((c2 & 0xC0) != 0x80) continue;
    char32_t cp = (static_cast<char32_t>(c & 0x1F) << 6) | (c2 & 0x3F);
    char32_t up = cp;
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) {
      up = cp - 0x20;
    } else if (cp == 0xFF) {
      up = 0x178;
    } else if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177)) {
      if (cp & 1) up = cp - 1;
    } else if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) {
      if (!(cp & 1)) up = cp - 1;
    }
    if (up != cp) {
      r[i] = static_cast<char>(0xC0 | (up >> 6));
      r[i + 1] = static_cast<char>(0x80 | (up & 0x3F));
    }
    ++i;
  }
  return r;
}

std::string TextAfterSubText(std::string_view SubText, std::string_view S) {
  if (SubText.empty()) return std::string();
  std::size_t f = LocaleUpperCase(S).find(LocaleUpperCase(SubText));
  // Upper-casing keeps every length, so offsets carry over to S.
  return f == npos ? std::string() : std::string(S.substr(f + SubText.size()));
}

std::string TextBeforeSubText(std::string_view SubText, std::string_view S) {
  if (SubText.empty()) return std::string(S);
  return std::string(S.substr(0, LocaleUpperCase(S).find(LocaleUpperCase(SubText))));
}

std::string TextBeforeChar(char32_t C, std::string_view S) {
  TEncodedChar d(C);
  if (!d.Valid()) return std::string(S);
  return std::string(S.substr(0, LocaleUpperCase(S).find(LocaleUpperCase(d.View()))));
}

int PosText(std::string_view SubStr, std::string_view S, int Start) {
  if (SubStr.empty() || S.empty()) return 0;
  if (Start < 1) Start = 1;
  std::size_t from = ByteAtPosCeil(S, Start);
  if (from == npos) return 0;
  std::size_t f = AsciiUpperCase(S).find(AsciiUpperCase(SubStr), from);
  return f == npos ? 0 : UnitPosOfByte(S, f);
}

std::string CopyToEnd(std::string_view S, int Index) {
  if (Index < 1) Index = 1;
  return std::string(S.substr(ByteAtPosFloor(S, Index)));
}

std::string ReplaceChar(std::string_view S, char32_t OldChar, char32_t NewChar) {
  TEncodedChar o(OldChar), n(NewChar);
  if (!o.Valid()) return std::string(S);
  std::string r;
  r.reserve(S.size());
  std::size_t at = 0;
  for (std::size_t f = S.find(o.View()); f != npos; f = S.find(o.View(), at)) {
    r.append(S.substr(at, f - at));
    r.append(n.View());
    at = f + o.View().size();
  }
  r.append(S.substr(at));
  return r;
}

std::string RemoveParens(std::string_view S) {
  std::string r;
  r.reserve(S.size());
  for (char c : S)
    if (c != '(' && c != ')') r.push_back(c);
  return r;
}

std::string StripChars(std::string_view S, std::initializer_list<char32_t> Chars) {
  return StripCodePoints(
      S, [&](char32_t cp) { return std::find(Chars.begin(), Chars.end(), cp) != Chars.end(); });
}

std::string StripCharsOf(std::string_view S, std::string_view Chars) {
  std::vector<char32_t> set = CodePointsOf(Chars);
  return StripCodePoints(
      S, [&](char32_t cp) { return std::find(set.begin(), set.end(), cp) != set.end(); });
}

std::string ReplaceControlChars(std::string_view S) {
  std::string R(S);
  for (char& C : R)
    if (static_cast<unsigned char>(C) < 0x20 || C == 0x7F) C = ' ';
  return R;
}

std::string OverwriteTextRange(std::string_view S, std::string_view Substitute, int Start,
                               int Stop) {
  std::string r(Utf16Prefix(S, static_cast<std::size_t>(std::max(Start - 1, 0))));
  r.append(Substitute);
  long long width = static_cast<long long>(Stop) - Start + 1;
  auto len = static_cast<long long>(Utf16Length(Substitute));
  if (width > len) r.append(static_cast<std::size_t>(width - len), ' ');
  r.append(S.substr(Utf16Prefix(S, static_cast<std::size_t>(std::max(Stop, 0))).size()));
  return r;
}

std::vector<std::string> SplitByDelimiters(std::string_view S, std::string_view Delims) {
  std::vector<std::string> r;
  if (S.empty()) return r;
  bool isDelim[128] = {};
  for (char c : Delims)
    if (static_cast<unsigned char>(c) < 128) isDelim[static_cast<unsigned char>(c)] = true;
  std::size_t at = 0;
  for (std::size_t i = 0; i < S.size(); ++i) {
    auto c = static_cast<unsigned char>(S[i]);
    if (c < 128 && isDelim[c]) {
      r.emplace_back(S.substr(at, i - at));
      at = i + 1;
    }
  }
  r.emplace_back(S.substr(at));
  return r;
}

void ExtractQuotedLiterals(std::string_view S, std::vector<std::string>& Literals) {
  std::size_t open = S.find('\'');
  while (open != npos) {
    std::size_t close = S.find('\'', open + 1);
    if (close == npos) break;
    Literals.emplace_back(S.substr(open + 1, close - open - 1));
    open = S.find('\'', close + 1);
  }
}

void ExtractQuotedLiterals(std::string_view S, TStringList& List) {
  std::vector<std::string> lits;
  ExtractQuotedLiterals(S, lits);
  for (const auto& l : lits) List.Add(l);
}

bool StringLiteralsDiffer(std::string_view A, std::string_view B) {
  std::vector<std::string> la, lb;
  ExtractQuotedLiterals(A, la);
  ExtractQuotedLiterals(B, lb);
  if (la.size() != lb.size()) return false;
  for (std::size_t i = 0; i < la.size(); ++i)
    if (la[i] != lb[i]) return true;
  return false;
}

// --- Tests on texts ----------------------------------------------------------

bool IsGUIDString(std::string_view S) {
  // The parse itself requires the 38 characters and the braces.
  TGuid g;
  return TryStringToGUID(S, g);
}

bool IsNumericText(std::string_view S) {
  return std::all_of(S.begin(), S.end(),
                     [](char c) { return c == ' ' || c == '.' || (c >= '0' && c <= '9'); });
}

bool HasNonAsciiChar(std::string_view S) {
  // In UTF-8 a code unit of 128 or above always shows as a byte of 128 or
  // above, and vice versa.
  return std::any_of(S.begin(), S.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool IsAsciiText(std::string_view S) { return !HasNonAsciiChar(S); }

bool IsAndWord(std::string_view S) { return SameTextAscii(S, "and"); }
bool IsNotWord(std::string_view S) { return SameTextAscii(S, "not"); }
bool IsOrWord(std::string_view S) { return SameTextAscii(S, "or"); }
bool IsXorWord(std::string_view S) { return SameTextAscii(S, "xor"); }
bool IsFalseWord(std::string_view S) { return SameTextAscii(S, "False"); }
bool IsTrueWord(std::string_view S) { return SameTextAscii(S, "True"); }
bool IsBooleanWord(std::string_view S) { return IsFalseWord(S) || IsTrueWord(S); }

}  // namespace korvane
