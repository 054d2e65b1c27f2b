#include "engine/source/BinaryForm.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/core/Utf16.h"
#include "engine/core/platform/AnsiCodePage.h"

namespace korvane {

namespace {

// Value kinds of the binary form stream.
enum class TValueType : std::uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaDouble = 21,
};
using VA = TValueType;

// Object prefix flags (low nibble of a prefix byte $Fx).
constexpr std::uint8_t ffInherited = 1;
constexpr std::uint8_t ffChildPos = 2;
constexpr std::uint8_t ffInline = 4;

// Nesting of objects, lists and collections the converter follows; deeper
// input is refused instead of exhausting the stack.
constexpr int kMaxNesting = 512;
// Longest string the stream may declare (guards the size of what is built).
constexpr std::uint32_t kMaxLength = 0x7FFFFFFF;

constexpr int kLineLength = 64;
constexpr int kBytesPerLine = 32;

[[noreturn]] void Fail(const std::string& Why) { throw EBinaryFormError(Why); }

class TBinaryReader {
 public:
  explicit TBinaryReader(std::string_view Bytes) : FBytes(Bytes) {}

  std::uint8_t PeekByte() const {
    Need(1);
    return static_cast<std::uint8_t>(FBytes[FPos]);
  }
  std::uint8_t ReadByte() {
    Need(1);
    return static_cast<std::uint8_t>(FBytes[FPos++]);
  }
  std::string_view ReadBytes(std::size_t N) {
    Need(N);
    std::string_view r = FBytes.substr(FPos, N);
    FPos += N;
    return r;
  }
  std::uint64_t ReadUnsigned(int Size) {
    std::string_view b = ReadBytes(static_cast<std::size_t>(Size));
    std::uint64_t v = 0;
    for (int k = Size - 1; k >= 0; --k) v = (v << 8) | static_cast<std::uint8_t>(b[k]);
    return v;
  }
  std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadUnsigned(4)); }

  TValueType NextValue() const { return static_cast<TValueType>(PeekByte()); }
  TValueType ReadValue() { return static_cast<TValueType>(ReadByte()); }
  bool EndOfList() const { return NextValue() == VA::vaNull; }
  void ReadListEnd() {
    if (ReadValue() != VA::vaNull) Fail("list end expected");
  }

  std::int64_t ReadInteger() {
    switch (ReadValue()) {
      case VA::vaInt8:
        return static_cast<std::int8_t>(ReadUnsigned(1));
      case VA::vaInt16:
        return static_cast<std::int16_t>(ReadUnsigned(2));
      case VA::vaInt32:
        return static_cast<std::int32_t>(ReadUnsigned(4));
      default:
        Fail("integer expected");
    }
  }

  // A short string: one length byte, then the bytes. Names are UTF-8 in
  // forms of the Unicode IDEs and 8-bit text in older ones.
  std::string ReadStr() {
    std::uint8_t n = ReadByte();
    std::string_view b = ReadBytes(n);
    return IsValidUtf8(b) ? std::string(b) : AnsiToUtf8(b);
  }

  std::uint32_t ReadLength() {
    std::int32_t n = ReadInt32();
    if (n < 0 || static_cast<std::uint32_t>(n) > kMaxLength) Fail("invalid length");
    return static_cast<std::uint32_t>(n);
  }

 private:
  void Need(std::size_t N) const {
    if (N > FBytes.size() - FPos) Fail("unexpected end of the form");
  }

  std::string_view FBytes;
  std::size_t FPos = 0;
};

long double ExtendedToLongDouble(std::string_view B) {
  std::uint64_t mant = 0;
  for (int k = 7; k >= 0; --k) mant = (mant << 8) | static_cast<std::uint8_t>(B[k]);
  unsigned se = static_cast<std::uint8_t>(B[8]) | (static_cast<std::uint8_t>(B[9]) << 8);
  bool neg = (se & 0x8000) != 0;
  int exp = static_cast<int>(se & 0x7FFF);
  long double v;
  if (exp == 0x7FFF) {
    v = (mant << 1) == 0 ? std::numeric_limits<long double>::infinity()
                         : std::numeric_limits<long double>::quiet_NaN();
  } else if (exp == 0 && mant == 0) {
    v = 0.0L;
  } else {
    v = std::ldexp(static_cast<long double>(mant), (exp == 0 ? 1 : exp) - 16383 - 63);
  }
  return neg ? -v : v;
}

// Digits and decimal exponent of a value rounded to Precision significant
// digits: Value = 0.D1D2... * 10^Exponent, trailing zeros dropped; no digits
// for zero.
struct TFloatDigits {
  std::string Digits;
  int Exponent = 0;
  bool Negative = false;
};

TFloatDigits FloatToDecimal(long double Value, int Precision) {
  TFloatDigits r;
  r.Negative = std::signbit(Value);
  if (Value == 0) return r;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*Le", Precision - 1, std::fabs(Value));
  // buf: d.ddddde[+-]xx
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') r.Digits.push_back(*p);
  int e = *p == 'e' ? std::atoi(p + 1) : 0;
  r.Exponent = e + 1;
  while (!r.Digits.empty() && r.Digits.back() == '0') r.Digits.pop_back();
  if (r.Digits.empty()) r.Exponent = 0;
  return r;
}

std::string SpecialText(long double Value) {
  if (std::isnan(Value)) return "NAN";
  return Value < 0 ? "-INF" : "INF";
}

std::string ScientificText(const TFloatDigits& F) {
  std::string s = F.Negative ? "-" : "";
  s += F.Digits[0];
  if (F.Digits.size() > 1) {
    s += '.';
    s.append(F.Digits, 1, std::string::npos);
  }
  s += 'E';
  int e = F.Exponent - 1;
  if (e < 0) s += '-';
  s += std::to_string(e < 0 ? -e : e);
  return s;
}

// ---------------------------------------------------------------------------

class TFormConverter {
 public:
  explicit TFormConverter(std::string_view Bytes) : FReader(Bytes) {}

  std::string Convert() {
    if (FReader.ReadBytes(4) != "TPF0") Fail("not a binary form");
    ConvertObject(0);
    return std::move(FOut);
  }

 private:
  void WriteIndent() { FOut.append(static_cast<std::size_t>(FNestingLevel) * 2, ' '); }
  void NewLine() {
    FOut += "\r\n";
    WriteIndent();
  }
  static void CheckDepth(int Depth) {
    if (Depth > kMaxNesting) Fail("form nested too deeply");
  }

  void ConvertHeader() {
    std::uint8_t flags = 0;
    std::int64_t position = 0;
    if ((FReader.PeekByte() & 0xF0) == 0xF0) {
      flags = FReader.ReadByte() & 0x0F;
      if (flags & ffChildPos) position = FReader.ReadInteger();
    }
    std::string className = FReader.ReadStr();
    std::string objectName = FReader.ReadStr();
    WriteIndent();
    if (flags & ffInherited)
      FOut += "inherited ";
    else if (flags & ffInline)
      FOut += "inline ";
    else
      FOut += "object ";
    if (!objectName.empty()) {
      FOut += objectName;
      FOut += ": ";
    }
    FOut += className;
    if (flags & ffChildPos) {
      FOut += " [";
      FOut += std::to_string(position);
      FOut += ']';
    }
    FOut += "\r\n";
  }

  void ConvertObject(int Depth) {
    CheckDepth(Depth);
    ConvertHeader();
    ++FNestingLevel;
    while (!FReader.EndOfList()) ConvertProperty(Depth);
    FReader.ReadListEnd();
    while (!FReader.EndOfList()) ConvertObject(Depth + 1);
    FReader.ReadListEnd();
    --FNestingLevel;
    WriteIndent();
    FOut += "end\r\n";
  }

  void ConvertProperty(int Depth) {
    WriteIndent();
    FOut += FReader.ReadStr();
    FOut += " = ";
    ConvertValue(Depth + 1);
    FOut += "\r\n";
  }

  void ConvertBinary() {
    FReader.ReadValue();
    FOut += '{';
    ++FNestingLevel;
    std::uint32_t count = FReader.ReadLength();
    bool multiLine = count >= kBytesPerLine;
    static const char kHex[] = "0123456789ABCDEF";
    while (count > 0) {
      if (multiLine) NewLine();
      std::uint32_t n = count >= kBytesPerLine ? kBytesPerLine : count;
      for (char c : FReader.ReadBytes(n)) {
        auto b = static_cast<std::uint8_t>(c);
        FOut += kHex[b >> 4];
        FOut += kHex[b & 15];
      }
      count -= n;
    }
    --FNestingLevel;
    FOut += '}';
  }

  // A string value as UTF-16 code units, whatever its stored form.
  std::u16string ReadStringValue() {
    switch (FReader.ReadValue()) {
      case VA::vaString:
        return Utf8ToUtf16(AnsiToUtf8(FReader.ReadBytes(FReader.ReadByte())));
      case VA::vaLString:
        return Utf8ToUtf16(AnsiToUtf8(FReader.ReadBytes(FReader.ReadLength())));
      case VA::vaUTF8String:
        return Utf8ToUtf16(FReader.ReadBytes(FReader.ReadLength()));
      case VA::vaWString: {
        std::uint32_t n = FReader.ReadLength();
        if (n > kMaxLength / 2) Fail("invalid length");
        std::string_view b = FReader.ReadBytes(static_cast<std::size_t>(n) * 2);
        std::u16string w(n, u'\0');
        for (std::uint32_t k = 0; k < n; ++k)
          w[k] = static_cast<char16_t>(static_cast<std::uint8_t>(b[2 * k]) |
                                       (static_cast<std::uint8_t>(b[2 * k + 1]) << 8));
        return w;
      }
      default:
        Fail("string expected");
    }
  }

  // Printable ASCII runs in quotes, every other code unit as #nnn, lines of
  // at most 64 characters joined by " +".
  void ConvertString() {
    std::u16string w = ReadStringValue();
    const int l = static_cast<int>(w.size());
    if (l == 0) {
      FOut += "''";
      return;
    }
    auto plain = [](char16_t c) { return c >= u' ' && c != u'\'' && c <= 127; };
    int i = 0;
    ++FNestingLevel;
    if (l > kLineLength) NewLine();
    int k = i;
    do {
      bool lineBreak = false;
      if (plain(w[i])) {
        int j = i;
        do {
          ++i;
        } while (!(i >= l || !plain(w[i]) || (i - k) >= kLineLength));
        if ((i - k) >= kLineLength) lineBreak = true;
        FOut += '\'';
        for (; j < i; ++j) FOut += static_cast<char>(w[j]);
        FOut += '\'';
      } else {
        FOut += '#';
        FOut += std::to_string(static_cast<unsigned>(w[i]));
        ++i;
        if ((i - k) >= kLineLength) lineBreak = true;
      }
      if (lineBreak && i < l) {
        FOut += " +";
        NewLine();
        k = i;
      }
    } while (i < l);
    --FNestingLevel;
  }

  void ConvertValue(int Depth) {
    CheckDepth(Depth);
    switch (FReader.NextValue()) {
      case VA::vaList:
        FReader.ReadValue();
        FOut += '(';
        ++FNestingLevel;
        while (!FReader.EndOfList()) {
          NewLine();
          ConvertValue(Depth + 1);
        }
        FReader.ReadListEnd();
        --FNestingLevel;
        FOut += ')';
        break;
      case VA::vaInt8:
      case VA::vaInt16:
      case VA::vaInt32:
        FOut += std::to_string(FReader.ReadInteger());
        break;
      case VA::vaExtended:
        FReader.ReadValue();
        FOut += FormatFloatFixed(ExtendedToLongDouble(FReader.ReadBytes(10)), 16, 18);
        break;
      case VA::vaDouble:
        FReader.ReadValue();
        FOut += FormatFloatFixed(ReadDouble(), 16, 18);
        break;
      case VA::vaSingle: {
        FReader.ReadValue();
        auto bits = static_cast<std::uint32_t>(FReader.ReadUnsigned(4));
        float f;
        std::memcpy(&f, &bits, sizeof f);
        FOut += FormatFloatGeneral(f);
        FOut += 's';
        break;
      }
      case VA::vaCurrency: {
        FReader.ReadValue();
        // Stored scaled by 10000; the text shows the scaled number.
        auto scaled = static_cast<std::int64_t>(FReader.ReadUnsigned(8));
        FOut += FormatFloatGeneral(static_cast<long double>(scaled));
        FOut += 'c';
        break;
      }
      case VA::vaDate:
        FReader.ReadValue();
        FOut += FormatFloatGeneral(ReadDouble());
        FOut += 'd';
        break;
      case VA::vaString:
      case VA::vaLString:
      case VA::vaWString:
      case VA::vaUTF8String:
        ConvertString();
        break;
      case VA::vaIdent:
        FReader.ReadValue();
        FOut += FReader.ReadStr();
        break;
      case VA::vaFalse:
        FReader.ReadValue();
        FOut += "False";
        break;
      case VA::vaTrue:
        FReader.ReadValue();
        FOut += "True";
        break;
      case VA::vaNil:
        FReader.ReadValue();
        FOut += "nil";
        break;
      case VA::vaNull:
        FReader.ReadValue();
        FOut += "Null";
        break;
      case VA::vaBinary:
        ConvertBinary();
        break;
      case VA::vaSet: {
        FReader.ReadValue();
        FOut += '[';
        for (int n = 0;; ++n) {
          std::string s = FReader.ReadStr();
          if (s.empty()) break;
          if (n > 0) FOut += ", ";
          FOut += s;
        }
        FOut += ']';
        break;
      }
      case VA::vaCollection:
        FReader.ReadValue();
        FOut += '<';
        ++FNestingLevel;
        while (!FReader.EndOfList()) {
          NewLine();
          FOut += "item";
          TValueType next = FReader.NextValue();
          if (next == VA::vaInt8 || next == VA::vaInt16 || next == VA::vaInt32) {
            FOut += " [";
            ConvertValue(Depth + 1);
            FOut += ']';
          }
          FOut += "\r\n";
          if (FReader.ReadValue() != VA::vaList) Fail("collection item expected");
          ++FNestingLevel;
          while (!FReader.EndOfList()) ConvertProperty(Depth + 1);
          FReader.ReadListEnd();
          --FNestingLevel;
          WriteIndent();
          FOut += "end";
        }
        FReader.ReadListEnd();
        --FNestingLevel;
        FOut += '>';
        break;
      case VA::vaInt64:
        FReader.ReadValue();
        FOut += std::to_string(static_cast<std::int64_t>(FReader.ReadUnsigned(8)));
        break;
      default:
        Fail("unknown value kind " + std::to_string(FReader.PeekByte()));
    }
  }

  long double ReadDouble() {
    std::uint64_t bits = FReader.ReadUnsigned(8);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }

  TBinaryReader FReader;
  std::string FOut;
  int FNestingLevel = 0;
};

}  // namespace

TStreamOriginalFormat TestStreamFormat(std::string_view Bytes) {
  if (Bytes.size() >= 1 && static_cast<std::uint8_t>(Bytes[0]) == 0xFF)
    return TStreamOriginalFormat::sofBinary;
  if (Bytes.size() >= 4 &&
      (Bytes.substr(0, 4) == "TPF0" || Bytes.substr(0, 4) == std::string_view("\0\0\0\0", 4)))
    return TStreamOriginalFormat::sofBinary;
  if (Bytes.empty()) return TStreamOriginalFormat::sofUnknown;
  switch (Bytes[0]) {
    case 'o':
    case 'O':
    case 'i':
    case 'I':
    case ' ':
    case '\r':
    case '\n':
    case '\v':
    case '\t':
      return TStreamOriginalFormat::sofText;
    default:
      break;
  }
  if (Bytes.substr(0, 3) == "\xEF\xBB\xBF") return TStreamOriginalFormat::sofUTF8Text;
  return TStreamOriginalFormat::sofUnknown;
}

std::string ObjectBinaryToText(std::string_view Bytes) { return TFormConverter(Bytes).Convert(); }

std::string ObjectResourceToText(std::string_view Bytes) {
  if (Bytes.empty() || static_cast<std::uint8_t>(Bytes[0]) != 0xFF)
    return ObjectBinaryToText(Bytes);
  // 16-bit resource header: $FF, the type as a word (10, RCDATA), the name
  // as a NUL-terminated text, a flags word and the data size as a dword.
  if (Bytes.size() < 3 || static_cast<std::uint8_t>(Bytes[1]) != 10 || Bytes[2] != 0)
    Fail("invalid resource header");
  std::size_t nameEnd = Bytes.find('\0', 3);
  if (nameEnd == std::string_view::npos) Fail("unexpected end of the form");
  std::size_t dataStart = nameEnd + 1 + 6;
  if (dataStart > Bytes.size()) Fail("unexpected end of the form");
  return ObjectBinaryToText(Bytes.substr(dataStart));
}

std::string FormatFloatGeneral(long double Value, int Precision) {
  if (!std::isfinite(Value)) return SpecialText(Value);
  TFloatDigits f = FloatToDecimal(Value, Precision);
  if (f.Digits.empty()) return "0";
  if (f.Exponent > Precision || f.Exponent < -3) return ScientificText(f);
  std::string s = f.Negative ? "-" : "";
  const int n = static_cast<int>(f.Digits.size());
  if (f.Exponent <= 0) {
    s += "0.";
    s.append(static_cast<std::size_t>(-f.Exponent), '0');
    s += f.Digits;
    return s;
  }
  for (int k = 0; k < f.Exponent; ++k) s += k < n ? f.Digits[k] : '0';
  if (n > f.Exponent) {
    s += '.';
    s.append(f.Digits, static_cast<std::size_t>(f.Exponent), std::string::npos);
  }
  return s;
}

std::string FormatFloatFixed(long double Value, int Precision, int Digits) {
  if (!std::isfinite(Value)) return SpecialText(Value);
  TFloatDigits f = FloatToDecimal(Value, Precision);
  if (f.Exponent > Precision) return FormatFloatGeneral(Value, Precision);
  if (!f.Digits.empty() && f.Exponent + Digits < Precision) {
    // The decimals end before the significant digits do: round there.
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*Lf", Digits, std::fabs(Value));
    bool zero = true;
    for (const char* p = buf; *p; ++p)
      if (*p >= '1' && *p <= '9') zero = false;
    return std::string(f.Negative && !zero ? "-" : "") + buf;
  }
  std::string s = f.Negative && !f.Digits.empty() ? "-" : "";
  const int n = static_cast<int>(f.Digits.size());
  if (f.Exponent <= 0)
    s += '0';
  else
    for (int k = 0; k < f.Exponent; ++k) s += k < n ? f.Digits[k] : '0';
  if (Digits > 0) {
    s += '.';
    for (int k = 0; k < Digits; ++k) {
      int idx = f.Exponent + k;
      s += idx >= 0 && idx < n ? f.Digits[idx] : '0';
    }
  }
  return s;
}

}  // namespace korvane
