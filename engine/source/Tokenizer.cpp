#include "engine/source/Tokenizer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <istream>

#include "engine/core/Exceptions.h"
#include "engine/core/Utf16.h"
#include "engine/core/platform/AnsiCodePage.h"
#include "engine/source/SourceRun.h"

namespace korvane {

namespace {

// Character classes of the scan.
enum : std::uint8_t {
  ccBlank = 1,    // up to and including the blank (the zero byte too)
  ccIdStart = 2,  // letter, "_", "&"
  ccIdChar = 4,   // letter, digit, "_", "&"
  ccDigit = 8,
  ccHex = 16,
  ccHigh = 32,    // 0x80 and above
  ccLetter = 64,
};

constexpr std::array<std::uint8_t, 256> MakeClasses() {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c <= ' '; ++c) t[c] |= ccBlank;
  for (int c = 'a'; c <= 'z'; ++c) t[c] |= ccIdStart | ccIdChar | ccLetter;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] |= ccIdStart | ccIdChar | ccLetter;
  t['_'] |= ccIdStart | ccIdChar;
  t['&'] |= ccIdStart | ccIdChar;
  for (int c = '0'; c <= '9'; ++c) t[c] |= ccIdChar | ccDigit | ccHex;
  for (int c = 'a'; c <= 'f'; ++c) t[c] |= ccHex;
  for (int c = 'A'; c <= 'F'; ++c) t[c] |= ccHex;
  for (int c = 0x80; c <= 0xFF; ++c) t[c] |= ccHigh;
  return t;
}
constexpr std::array<std::uint8_t, 256> kClass = MakeClasses();

inline std::uint8_t Cls(char c) { return kClass[static_cast<unsigned char>(c)]; }
inline bool IsDigit(char c) { return (Cls(c) & ccDigit) != 0; }
inline bool IsHex(char c) { return (Cls(c) & ccHex) != 0; }
inline bool IsBit(char c) { return c == '0' || c == '1'; }
inline int HexValue(char c) {
  if (c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// An identifier character of the mode (bytes of 0x80 or more count in
// Unicode mode only).
template <bool Utf8>
inline bool IsIdChar(char c) {
  return (Cls(c) & (Utf8 ? (ccIdChar | ccHigh) : ccIdChar)) != 0;
}

// Appends the character a control character of this value stands for: the
// byte read in the ANSI code page.
void AppendAnsiChar(std::string& Out, unsigned Value) {
  if (Value < 0x80) {
    Out += static_cast<char>(Value);
    return;
  }
  char b = static_cast<char>(Value);
  Out += AnsiToUtf8(std::string_view(&b, 1));
}

// Skips a run of digit separators between two digits of a class: the
// position after the run when a digit of that class follows it, else P.
inline const char* SkipSeparators(const char* P, std::uint8_t DigitClass) {
  const char* q = P;
  while (*q == '_') ++q;
  return (Cls(*q) & DigitClass) ? q : P;
}

// The start of the first line of [Begin, End) longer than the tokenizer's
// limit (its bytes before the line feed, or before End for a last line
// without one); nil when there is none.
char* FirstLineTooLong(char* Begin, char* End) {
  for (char* p = Begin; p < End;) {
    auto* nl = static_cast<char*>(std::memchr(p, '\n', static_cast<std::size_t>(End - p)));
    char* const lineEnd = nl != nullptr ? nl : End;
    if (static_cast<std::size_t>(lineEnd - p) > TAnsiTokenizer::kMaxLineLength) return p;
    p = lineEnd + 1;
  }
  return nullptr;
}

// A buffer of Size usable bytes, zeroed, with sixteen spare bytes behind
// it that keep every look-ahead of the scan inside the allocation.
std::unique_ptr<char[]> NewBuffer(std::size_t Size) {
  std::unique_ptr<char[]> B(new char[Size + 16]);
  std::memset(B.get(), 0, Size + 16);
  return B;
}

// A restart of the scan (a number discarded because a letter follows it).
constexpr auto kRestart = static_cast<TToken>(0xFF);

}  // namespace

TAnsiTokenizer::TAnsiTokenizer(TCompilerVersion Compiler) : TAnsiTokenizer(Compiler, false) {}

TAnsiTokenizer::TAnsiTokenizer(TCompilerVersion Compiler, bool UnicodeMode)
    : FCompiler(Compiler),
      FUnicodeMode(UnicodeMode),
      FMultiLineLiterals(UnicodeMode && Compiler >= TCompilerVersion::D12Win32),
      FModernNumbers(Compiler >= TCompilerVersion::D11Win32),
      FBuffer(NewBuffer(kFirstBufferSize)) {
  FBufEnd = FBuffer.get() + kFirstBufferSize;
  FText.reserve(256);
  Initialize(nullptr);
}

TAnsiTokenizer::~TAnsiTokenizer() = default;

void TAnsiTokenizer::Initialize(std::istream* St) {
  FStream = St;
  FStreamDone = St == nullptr;
  char* b = FBuffer.get();
  b[0] = 0;
  FBufPtr = b;
  FSourcePtr = b;
  FSourceEnd = b;
  FTokenPtr = b;
  FEndByte = 0;
  FReadToBuffer = 0;
  FSourceLine = 0;
  FBufferOrigin = 0;
  FLineStart = 0;
  FPrevToken = TToken::toNone;
  FPrevKeyword = TCodeKind::sNone;
  FIsUnicode = false;
  FText.clear();
}

std::int32_t TAnsiTokenizer::LinePos() const {
  return static_cast<std::int32_t>(FBufferOrigin + (FSourcePtr - FBuffer.get()) - FLineStart);
}

bool TAnsiTokenizer::ReadTextHasZeroByte() const {
  const char* b = FBuffer.get();
  return FSourceEnd > b && std::memchr(b, 0, static_cast<std::size_t>(FSourceEnd - b)) != nullptr;
}

void TAnsiTokenizer::Error(std::string_view Message) const {
  std::string text(Message);
  text += " in ";
  text += FModuleName;
  text += " on line ";
  text += std::to_string(FSourceLine + 1);
  throw EOwnHandledError(text);
}

bool TAnsiTokenizer::AtEndRefill() {
  if (FStreamDone && FSourceEnd == FBufPtr) return false;
  Refill();
  return FSourcePtr < FSourceEnd;
}

void TAnsiTokenizer::Grow() {
  // Called with the unread text at the buffer's start (FSourcePtr there).
  const std::size_t size = std::min(BufferSize() * 2, kBufferSize);
  const std::size_t used = static_cast<std::size_t>(FBufPtr - FBuffer.get());
  std::unique_ptr<char[]> grown = NewBuffer(size);
  std::memcpy(grown.get(), FBuffer.get(), used);
  FBuffer = std::move(grown);
  char* const b = FBuffer.get();
  FBufPtr = b + used;
  FBufEnd = b + size;
  FSourcePtr = b;
  FTokenPtr = b;
  FSourceEnd = b;
}

void TAnsiTokenizer::Refill() {
  char* b = FBuffer.get();
  *FSourceEnd = FEndByte;
  const std::size_t keep = static_cast<std::size_t>(FBufPtr - FSourcePtr);
  const std::ptrdiff_t shift = FSourcePtr - b;
  if (keep != 0 && shift != 0) std::memmove(b, FSourcePtr, keep);
  FBufferOrigin += shift;
  FBufPtr = b + keep;
  FSourcePtr = b;
  FTokenPtr = b;
  while (!FStreamDone) {
    const auto room = static_cast<std::streamsize>(FBufEnd - FBufPtr);
    std::streamsize got = 0;
    if (room > 0) {
      FStream->read(FBufPtr, room);
      got = FStream->gcount();
      if (got < room) FStreamDone = true;
    }
    FBufPtr += got;
    FReadToBuffer += got;
    // A buffer filled before it has its full size grows and reads on: a
    // short text keeps a buffer of its own size, a long one gets the same
    // full buffer (and the same usable text) as if it had had it at once.
    if (FBufPtr != FBufEnd || BufferSize() >= kBufferSize) break;
    Grow();
  }
  b = FBuffer.get();
  // A refill always starts at the beginning of a line; a line longer than
  // kMaxLineLength is an error wherever it stands, and is raised when the
  // scan reaches it.
  auto LineTooLong = [&] {
    FSourceEnd = b;
    FEndByte = *b;
    *b = 0;
    FStreamDone = true;
    FBufPtr = b;
    Error("Line too long");
  };
  if (FBufPtr == FBufEnd) {
    // The buffer is full: the usable text ends after the last line feed of
    // its first half, so that no line is cut.
    char* q = b + std::min(kMaxLineLength, BufferSize() - 1);
    while (q >= b && *q != '\n') --q;
    if (q < b) LineTooLong();
    FSourceEnd = q + 1;
  } else {
    // The stream ends inside the buffer, so every line left is here whole:
    // the usable text ends before the first one that is too long.
    FSourceEnd = FBufPtr;
    if (char* Long = FirstLineTooLong(b, FBufPtr)) {
      if (Long == b) LineTooLong();
      FSourceEnd = Long;
    }
  }
  FEndByte = *FSourceEnd;
  *FSourceEnd = 0;
}

std::string_view TAnsiTokenizer::TextOf(std::string_view Bytes, bool HasHighByte) {
  if (!HasHighByte) return Bytes;
  if (!FSourceIsAnsi && IsValidUtf8(Bytes)) return Bytes;
  FScratch = AnsiToUtf8(Bytes);
  return FScratch;
}

bool TAnsiTokenizer::PrevTokenEndsOperand() const {
  switch (FPrevToken) {
    case TToken::toSymbol: return FPrevKeyword == TCodeKind::sNone;
    case TToken::toInteger:
    case TToken::toFloat:
    case TToken::toAnsiString:
    case TToken::toUnicodeString:
    case TToken::toRightPar:
    case TToken::toRightBrack:
    case TToken::toCaret: return true;
    default: return false;
  }
}

bool TAnsiTokenizer::IsCaretControlChar(const char* P, bool Continuing) const {
  const char c = P[1];
  const bool letter = (Cls(c) & ccLetter) != 0;
  if (letter || c == '_') {
    // ^M but not the start of ^Mx (a pointer type of a longer name).
    const bool idAfter = FUnicodeMode ? IsIdChar<true>(P[2]) : IsIdChar<false>(P[2]);
    if (idAfter) return false;
  }
  if (Continuing) {
    return letter || c == '@' || c == '[' || c == '\\' || c == ']' || c == '^' || c == '_';
  }
  // A literal may start with ^X only where no operand stands before it and
  // another part of the literal follows, so that a pointer type ^T and a
  // dereference stay what they are.
  if (!letter || PrevTokenEndsOperand()) return false;
  const char n = P[2];
  return n == '\'' || n == '#' || (n == '^' && IsCaretControlChar(P + 2, true));
}

template <bool Utf8>
void TAnsiTokenizer::ScanQuotedPart(bool& HasHighByte) {
  const std::size_t partStart = FText.size();
  bool high = false;
  char* p = FSourcePtr + 1;
  for (;;) {
    char* run = p;
    for (;;) {
      const char c = *p;
      if (c == '\'' || c == '\n' || c == '\r') break;
      if (c == 0 && p == FSourceEnd) break;
      high |= (Cls(c) & ccHigh) != 0;
      ++p;
    }
    FText.append(run, static_cast<std::size_t>(p - run));
    if (*p == '\'') {
      if (p[1] == '\'') {
        FText += '\'';
        p += 2;
        continue;
      }
      ++p;
    }
    // Otherwise the part is left open at the line break (or the end).
    break;
  }
  FSourcePtr = p;
  if (high) {
    HasHighByte = true;
    std::string_view part(FText.data() + partStart, FText.size() - partStart);
    if (FSourceIsAnsi || !IsValidUtf8(part)) {
      std::string converted = AnsiToUtf8(part);
      FText.resize(partStart);
      FText += converted;
    }
  }
}

template <bool Utf8>
bool TAnsiTokenizer::TryScanMultiLinePart(bool& HasHighByte) {
  char* p = FSourcePtr;
  std::size_t n = 0;
  while (p[n] == '\'') ++n;
  if (n < 3 || n % 2 == 0) return false;
  char* after = p + n;
  if (!(*after == '\n' || (*after == '\r' && after[1] == '\n'))) return false;

  if (*after == '\r') ++after;
  NewLineAt(after);
  p = after + 1;
  const std::size_t contentStart = FText.size();
  bool high = false;
  bool closed = false;
  bool atLineStart = true;
  for (;;) {
    if (*p == 0 && p == FSourceEnd) {
      // The end of the usable text inside the literal: what was read is in
      // FText already; go on after a refill (or stop at the end of the text).
      FSourcePtr = p;
      if (!AtEndRefill()) {
        p = FSourcePtr;
        break;
      }
      p = FSourcePtr;
      continue;
    }
    if (atLineStart) {
      std::size_t q = 0;
      while (q < n && p[q] == '\'') ++q;
      if (q == n && p[n] != '\'') {
        p += n;
        closed = true;
        break;
      }
    }
    // The content of a line, up to its line feed or the end of the text.
    char* run = p;
    for (;;) {
      const char c = *p;
      if (c == '\n') break;
      if (c == 0 && p == FSourceEnd) break;
      high |= (Cls(c) & ccHigh) != 0;
      ++p;
    }
    if (*p == '\n') {
      char* runEnd = p;
      if (runEnd > run && runEnd[-1] == '\r') --runEnd;
      FText.append(run, static_cast<std::size_t>(runEnd - run));
      FText += '\n';
      NewLineAt(p);
      ++p;
      atLineStart = true;
    } else {
      FText.append(run, static_cast<std::size_t>(p - run));
      atLineStart = false;
    }
  }
  // The line break before the closing quotes is no part of the text.
  if (closed && FText.size() > contentStart && FText.back() == '\n') FText.pop_back();
  FSourcePtr = p;
  if (high) {
    HasHighByte = true;
    std::string_view part(FText.data() + contentStart, FText.size() - contentStart);
    if (FSourceIsAnsi || !IsValidUtf8(part)) {
      std::string converted = AnsiToUtf8(part);
      FText.resize(contentStart);
      FText += converted;
    }
  }
  return true;
}

template <bool Utf8>
TToken TAnsiTokenizer::ScanLiteral(std::string_view& S, bool& IsUnicodeLiteral) {
  FText.clear();
  bool high = false;
  bool first = true;
  for (;;) {
    char* p = FSourcePtr;
    const char c = *p;
    if (c == '\'') {
      if (!(Utf8 && FMultiLineLiterals && TryScanMultiLinePart<Utf8>(high))) ScanQuotedPart<Utf8>(high);
    } else if (c == '#') {
      // A control character: "#" and a decimal number, or "#$" and a
      // hexadecimal one; its value is taken modulo 256.
      ++p;
      unsigned v = 0;
      if (*p == '$' && IsHex(p[1])) {
        ++p;
        while (IsHex(*p)) v = ((v << 4) | static_cast<unsigned>(HexValue(*p++))) & 0xFF;
      } else {
        while (IsDigit(*p)) v = (v * 10 + static_cast<unsigned>(*p++ - '0')) & 0xFF;
      }
      AppendAnsiChar(FText, v);
      FSourcePtr = p;
    } else if (c == '^' && IsCaretControlChar(p, !first)) {
      // ^A .. ^Z (and ^@, ^[, ^\, ^], ^^, ^_): the control character of
      // that letter.
      const char l = p[1];
      unsigned v = (Cls(l) & ccLetter) ? (static_cast<unsigned>(l) & 0x1F)
                                       : (static_cast<unsigned>(static_cast<unsigned char>(l)) ^ 0x40u);
      FText += static_cast<char>(v);
      FSourcePtr = p + 2;
    } else {
      break;
    }
    first = false;
  }
  IsUnicodeLiteral = Utf8 && high;
  S = FText;
  return IsUnicodeLiteral ? TToken::toUnicodeString : TToken::toAnsiString;
}

TToken TAnsiTokenizer::ScanHex(std::string_view& S) {
  const char* start = FSourcePtr;
  const char* p = start + 1;
  bool separators = false;
  for (;;) {
    if (IsHex(*p)) {
      ++p;
      continue;
    }
    if (*p == '_' && FModernNumbers && p > start + 1) {
      const char* q = SkipSeparators(p, ccHex);
      if (q != p) {
        separators = true;
        p = q;
        continue;
      }
    }
    break;
  }
  FSourcePtr = const_cast<char*>(p);
  if (!separators) {
    S = std::string_view(start, static_cast<std::size_t>(p - start));
  } else {
    FText.clear();
    for (const char* q = start; q < p; ++q)
      if (*q != '_') FText += *q;
    S = FText;
  }
  return TToken::toInteger;
}

TToken TAnsiTokenizer::ScanBinary(std::string_view& S) {
  // "%" and binary digits; the text is the same number in "$" hexadecimal
  // form, the form every number conversion of the engine reads.
  const char* p = FSourcePtr + 1;
  FScratch.clear();
  for (;;) {
    if (IsBit(*p)) {
      FScratch += *p++;
      continue;
    }
    if (*p == '_') {
      const char* q = p;
      while (*q == '_') ++q;
      if (IsBit(*q)) {
        p = q;
        continue;
      }
    }
    break;
  }
  FSourcePtr = const_cast<char*>(p);
  FText.assign(1, '$');
  std::size_t i = 0;
  while (i + 1 < FScratch.size() && FScratch[i] == '0') ++i;  // leading zeros
  const std::size_t nbits = FScratch.size() - i;
  std::size_t lead = nbits % 4 == 0 ? 4 : nbits % 4;
  while (i < FScratch.size()) {
    unsigned v = 0;
    for (std::size_t k = 0; k < lead; ++k) v = (v << 1) | static_cast<unsigned>(FScratch[i++] - '0');
    FText += "0123456789ABCDEF"[v];
    lead = 4;
  }
  S = FText;
  return TToken::toInteger;
}

template <bool Utf8>
TToken TAnsiTokenizer::ScanNumber(std::string_view& S) {
  const char* start = FSourcePtr;
  const char* p = start;
  if (*p == '-') ++p;
  bool isFloat = false;
  bool separators = false;
  for (;;) {
    const char c = *p;
    if (IsDigit(c)) {
      ++p;
      continue;
    }
    if (c == '.') {
      if (p[1] == '.' || p[1] == ')') break;  // 1..5, and (.1.) for [1]
      isFloat = true;
      ++p;
      continue;
    }
    if (c == 'e' || c == 'E') {
      isFloat = true;
      ++p;
      if (*p == '+' || *p == '-') ++p;
      continue;
    }
    if (c == '_' && FModernNumbers && IsDigit(p[-1])) {
      const char* q = SkipSeparators(p, ccDigit);
      if (q != p) {
        separators = true;
        p = q;
        continue;
      }
    }
    break;
  }
  TToken kind = isFloat ? TToken::toFloat : TToken::toInteger;
  if (*p == 'd') {
    ++p;
    kind = TToken::toAnsiString;
  } else if (Cls(*p) & (ccLetter | ccHigh) || *p == '_') {
    // A letter right after a number: the number is dropped and the scan
    // starts again at the letter.
    FSourcePtr = const_cast<char*>(p);
    return kRestart;
  }
  FSourcePtr = const_cast<char*>(p);
  if (!separators) {
    S = std::string_view(start, static_cast<std::size_t>(p - start));
  } else {
    FText.clear();
    for (const char* q = start; q < p; ++q)
      if (*q != '_') FText += *q;
    S = FText;
  }
  return kind;
}

TToken TAnsiTokenizer::ScanBlockComment(std::string_view& S, bool Curly) {
  // From the opening "{" or "(*" to the closing "}" or "*)", across lines;
  // an unclosed comment runs to the end of the text. The text is the whole
  // comment with its delimiters.
  char* p = FSourcePtr + (Curly ? 1 : 2);
  char* segStart = FSourcePtr;
  bool spilled = false;  // part of the text is in FText (a refill came between)
  bool high = false;
  for (;;) {
    const char c = *p;
    if (Curly ? c == '}' : (c == '*' && p[1] == ')')) {
      p += Curly ? 1 : 2;
      break;
    }
    if (c == '\n') {
      NewLineAt(p);
    } else if (c == 0 && p == FSourceEnd) {
      if (!spilled) FText.clear();
      FText.append(segStart, static_cast<std::size_t>(p - segStart));
      spilled = true;
      FSourcePtr = p;
      if (!AtEndRefill()) {
        p = FSourcePtr;
        segStart = p;
        break;
      }
      p = FSourcePtr;
      segStart = p;
      continue;
    } else {
      high |= (Cls(c) & ccHigh) != 0;
    }
    ++p;
  }
  FSourcePtr = p;
  std::string_view bytes;
  if (spilled) {
    FText.append(segStart, static_cast<std::size_t>(p - segStart));
    bytes = FText;
  } else {
    bytes = std::string_view(segStart, static_cast<std::size_t>(p - segStart));
  }
  if (FUnicodeMode) FIsUnicode = high;
  S = TextOf(bytes, high);
  return TToken::toComment;
}

template <bool Utf8>
TToken TAnsiTokenizer::Scan(TCodeKind& Keyword, std::string_view& S) {
  Keyword = TCodeKind::sNone;
  FIsUnicode = false;
  for (;;) {
    char* p = FSourcePtr;
    for (;;) {
      const char c = *p;
      if (!(Cls(c) & ccBlank)) break;
      if (c == '\n') {
        NewLineAt(p);
      } else if (c == 0 && p == FSourceEnd) {
        FSourcePtr = p;
        if (!AtEndRefill()) {
          FTokenPtr = FSourcePtr;
          S = {};
          FPrevToken = TToken::toEndOfFile;
          return TToken::toEndOfFile;
        }
        p = FSourcePtr;
        continue;
      }
      ++p;
    }
    FSourcePtr = p;
    FTokenPtr = p;
    const char c = *p;
    const std::uint8_t cls = Cls(c);
    TToken tok;

    if ((cls & ccIdStart) || (Utf8 && (cls & ccHigh))) {
      bool high = false;
      char* q = p + 1;
      if constexpr (Utf8) {
        high = (cls & ccHigh) != 0;
        for (;;) {
          const std::uint8_t k = Cls(*q);
          if (!(k & (ccIdChar | ccHigh))) break;
          high |= (k & ccHigh) != 0;
          ++q;
        }
      } else {
        while (Cls(*q) & ccIdChar) ++q;
      }
      FSourcePtr = q;
      std::string_view word(p, static_cast<std::size_t>(q - p));
      if (high) {
        FIsUnicode = true;
        S = TextOf(word, true);
      } else {
        S = word;
        // The buffer has 16 spare bytes behind its end, so the word can be
        // read in two 8-byte loads.
        Keyword = GetReservedWordKindPadded(p, word.size());
      }
      tok = TToken::toSymbol;
    } else if (cls & ccDigit) {
      tok = ScanNumber<Utf8>(S);
      if (tok == kRestart) continue;
    } else {
      switch (c) {
        case '\'':
        case '#': {
          bool unicode = false;
          tok = ScanLiteral<Utf8>(S, unicode);
          FIsUnicode = unicode;
          break;
        }
        case '$':
          tok = ScanHex(S);
          if (Cls(*FSourcePtr) & (ccLetter | ccHigh) || *FSourcePtr == '_') continue;
          break;
        case '%':
          if (FModernNumbers && IsBit(p[1])) {
            tok = ScanBinary(S);
            if (Cls(*FSourcePtr) & (ccLetter | ccHigh) || *FSourcePtr == '_') continue;
          } else {
            FSourcePtr = p + 1;
            S = std::string_view(p, 1);
            tok = TToken::toNone;
          }
          break;
        case '^':
          if (IsCaretControlChar(p, false)) {
            bool unicode = false;
            tok = ScanLiteral<Utf8>(S, unicode);
          } else {
            FSourcePtr = p + 1;
            S = std::string_view(p, 1);
            tok = TToken::toCaret;
          }
          break;
        case '{':
          tok = ScanBlockComment(S, true);
          break;
        case '(':
          if (p[1] == '*') {
            tok = ScanBlockComment(S, false);
          } else if (p[1] == '.') {
            FSourcePtr = p + 2;
            S = "[";
            tok = TToken::toLeftBrack;
          } else {
            FSourcePtr = p + 1;
            S = std::string_view(p, 1);
            tok = TToken::toLeftPar;
          }
          break;
        case '/':
          if (p[1] == '/') {
            char* q = p + 2;
            bool high = false;
            while (true) {
              const char k = *q;
              if (k == '\n' || k == '\r') break;
              if (k == 0 && q == FSourceEnd) break;
              high |= (Cls(k) & ccHigh) != 0;
              ++q;
            }
            FSourcePtr = q;
            if (FUnicodeMode) FIsUnicode = high;
            S = TextOf(std::string_view(p, static_cast<std::size_t>(q - p)), high);
            tok = TToken::toSlashComment;
          } else {
            FSourcePtr = p + 1;
            S = std::string_view(p, 1);
            tok = TToken::toDiv;
          }
          break;
        case ':':
          if (p[1] == '=') {
            FSourcePtr = p + 2;
            S = std::string_view(p, 2);
            tok = TToken::toAssignment;
          } else {
            FSourcePtr = p + 1;
            S = std::string_view(p, 1);
            tok = TToken::toColon;
          }
          break;
        case '.':
          if (p[1] == '.') {
            FSourcePtr = p + 2;
            S = std::string_view(p, 2);
            tok = TToken::toDoubleDot;
          } else if (p[1] == ')') {
            FSourcePtr = p + 2;
            S = "]";
            tok = TToken::toRightBrack;
          } else {
            FSourcePtr = p + 1;
            S = std::string_view(p, 1);
            tok = TToken::toDot;
          }
          break;
        case '-':
          // Before the Unicode compilers a minus sign right before a digit
          // belongs to the number, where it is a sign: after an operand it
          // is the subtraction (x-1 is x, "-", 1).
          if (!Utf8 && IsDigit(p[1]) && !PrevTokenEndsOperand()) {
            tok = ScanNumber<Utf8>(S);
            if (tok == kRestart) continue;
          } else {
            FSourcePtr = p + 1;
            S = std::string_view(p, 1);
            tok = TToken::toMinus;
          }
          break;
        default: {
          FSourcePtr = p + 1;
          switch (c) {
            case '=': tok = TToken::toEquals; break;
            case ')': tok = TToken::toRightPar; break;
            case '[': tok = TToken::toLeftBrack; break;
            case ']': tok = TToken::toRightBrack; break;
            case ';': tok = TToken::toSemicolon; break;
            case ',': tok = TToken::toComma; break;
            case '\\': tok = TToken::toBackslash; break;
            case '*': tok = TToken::toMultiply; break;
            case '+': tok = TToken::toPlus; break;
            case '<': tok = TToken::toLeftChevron; break;
            case '>': tok = TToken::toRightChevron; break;
            case '@': tok = TToken::toAt; break;
            default: tok = TToken::toNone; break;
          }
          if (tok == TToken::toNone && (cls & ccHigh)) {
            // A character the scan does not know: one token of it, a whole
            // UTF-8 sequence when the bytes form one.
            std::size_t i = 0;
            std::string_view rest(p, static_cast<std::size_t>(FSourceEnd - p));
            DecodeUtf8(rest, i);
            std::string_view one(p, i);
            if (i > 1 && IsValidUtf8(one) && !FSourceIsAnsi) {
              FSourcePtr = p + i;
              S = one;
            } else {
              S = TextOf(std::string_view(p, 1), true);
            }
          } else {
            S = std::string_view(p, 1);
          }
          break;
        }
      }
    }
    if (tok != TToken::toComment && tok != TToken::toSlashComment) {
      FPrevToken = tok;
      FPrevKeyword = Keyword;
    }
    return tok;
  }
}

TToken TAnsiTokenizer::NextTokenView(TCodeKind& Keyword, std::string_view& S) {
  return FUnicodeMode ? Scan<true>(Keyword, S) : Scan<false>(Keyword, S);
}

void TAnsiTokenizer::NextToken(TToken& Token, TCodeKind& Keyword, std::string& S) {
  std::string_view v;
  Token = NextTokenView(Keyword, v);
  S.assign(v.data(), v.size());
}

TUTF8Tokenizer::TUTF8Tokenizer(TCompilerVersion Compiler) : TAnsiTokenizer(Compiler, true) {}

void TUTF8Tokenizer::NextToken(TToken& Token, TCodeKind& Keyword, std::string& S) {
  std::string_view v;
  Token = NextTokenView(Keyword, v);
  S.assign(v.data(), v.size());
}

std::unique_ptr<TAnsiTokenizer> CreateTokenizer(TCompilerVersion Compiler) {
  if (Compiler > TCompilerVersion::D8NET) return std::make_unique<TUTF8Tokenizer>(Compiler);
  return std::make_unique<TAnsiTokenizer>(Compiler);
}

std::unique_ptr<TAnsiTokenizer> CreateTokenizer() {
  return CreateTokenizer(RunCompiler());
}

TAnsiTokenizer& ThreadTokenizer(TCompilerVersion Compiler) {
  thread_local std::unique_ptr<TAnsiTokenizer> Tokenizer;
  if (!Tokenizer || Tokenizer->Compiler() != Compiler) Tokenizer = CreateTokenizer(Compiler);
  return *Tokenizer;
}

}  // namespace korvane
