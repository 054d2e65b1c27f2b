#pragma once
// The tokenizers: they turn the bytes of a module's processed lines (one
// expanded line per text line, UTF-8 or ANSI bytes) into tokens with their
// word codes.
//
// The scan works in one buffer of at most 64 KiB that is refilled from the
// stream, always up to a line end found in its first half, so that no line
// is ever cut (a longer line is an error). The buffer starts small and grows
// only while a text fills it, so a short text (most units) holds no more
// than its own size, also while its module waits for the units it uses. Tokens are handed on without an
// allocation of their own: the text of a plain token is a view into the
// buffer; literals, and the rare tokens that need their bytes converted or
// that span a refill, are built in one reused text of the tokenizer.
//
// Two classes exist: TAnsiTokenizer for the compilers up to Delphi 8 for
// .NET, which reads bytes of 0x80 or more as no identifier characters and
// gives every literal the kind toAnsiString, and TUTF8Tokenizer for later
// compilers, which takes such bytes into identifiers and marks literals that
// hold them as toUnicodeString. Token texts are always UTF-8: the bytes of
// such a token are kept when they are well-formed UTF-8 and read in the ANSI
// code page (Windows-1252) otherwise, or always when the source is declared
// ANSI.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/DelphiUtils.h"
#include "engine/source/ReservedWords.h"

namespace korvane {

enum class TToken : std::uint8_t {
  toNone = 0,
  toEndOfFile = 1,
  toSymbol = 2,         // identifier (or reserved word)
  toAnsiString = 3,     // string literal
  toUnicodeString = 4,  // string literal with non-ASCII characters
  toInteger = 5,        // decimal or "$" hexadecimal number
  toFloat = 6,          // number with "." or exponent
  toComment = 7,        // curly or asterisk comment
  toColon = 8,
  toEquals = 9,
  toLeftPar = 10,
  toRightPar = 11,
  toLeftBrack = 12,  // "[" (also "(.")
  toRightBrack = 13, // "]" (also ".)")
  toAssignment = 14,
  toCaret = 15,
  toSemicolon = 16,
  toDoubleDot = 17,
  toComma = 18,
  toSlashComment = 19,
  toBackslash = 20,
  toDot = 21,
  toDiv = 22,
  toMultiply = 23,
  toPlus = 24,
  toMinus = 25,
  toLeftChevron = 26,
  toRightChevron = 27,
  toAt = 28,
};

// The operators written as symbols between two operands: / * + - < >
// (the word operators, div, mod, and, or ..., are reserved words).
constexpr bool IsBinaryOperatorToken(TToken T) {
  switch (T) {
    case TToken::toDiv:
    case TToken::toMultiply:
    case TToken::toPlus:
    case TToken::toMinus:
    case TToken::toLeftChevron:
    case TToken::toRightChevron: return true;
    default: return false;
  }
}
static_assert(sizeof(TToken) == 1);

class TAnsiTokenizer {
 public:
  // The buffer's full size, and the size it starts with.
  static constexpr std::size_t kBufferSize = 65536;
  static constexpr std::size_t kFirstBufferSize = 1024;
  // The longest line, in bytes before its line feed; a longer one raises
  // "Line too long" wherever it stands in the text.
  static constexpr std::size_t kMaxLineLength = kBufferSize / 2 - 1;

  // Compiler decides the literal and number forms that depend on the
  // language version (multi-line literals from Delphi 12, binary literals
  // and digit separators from Delphi 11).
  explicit TAnsiTokenizer(TCompilerVersion Compiler);
  virtual ~TAnsiTokenizer();
  TAnsiTokenizer(const TAnsiTokenizer&) = delete;
  TAnsiTokenizer& operator=(const TAnsiTokenizer&) = delete;

  // Takes the stream (not owned; it must outlive the scan) and starts at
  // line 0 with an empty buffer. A null stream reads as an empty text.
  virtual void Initialize(std::istream* St);

  // The next token, its word code (the reserved word's code for toSymbol,
  // else sNone) and its text. After the end of the text every call gives
  // toEndOfFile with an empty text.
  virtual void NextToken(TToken& Token, TCodeKind& Keyword, std::string& S);

  // The same without copying the text: S stays valid until the next call
  // that scans (NextToken, NextTokenView, Initialize).
  TToken NextTokenView(TCodeKind& Keyword, std::string_view& S);

  // Byte column just after the last token (scan position less line start).
  std::int32_t LinePos() const;
  // 0-based line of the scan position.
  std::int32_t SourceLine() const { return FSourceLine; }
  // The text in the buffer (the stream's first 64 KiB while the scan is
  // there) holds a zero byte: it is no text a compiler reads.
  bool ReadTextHasZeroByte() const;
  const std::string& ModuleName() const { return FModuleName; }
  void SetModuleName(std::string_view Name) { FModuleName = Name; }
  TCompilerVersion Compiler() const { return FCompiler; }
  // Declares the bytes of the stream to be ANSI (Windows-1252) text, so that
  // no token is taken for UTF-8. Off by default: then a token is read as
  // UTF-8 when its bytes are well-formed UTF-8.
  void SetSourceIsAnsi(bool Value) { FSourceIsAnsi = Value; }
  bool SourceIsAnsi() const { return FSourceIsAnsi; }
  // Total bytes read from the stream.
  std::int64_t ReadToBuffer() const { return FReadToBuffer; }
  // The buffer's present size (its usable bytes).
  std::size_t BufferSize() const { return static_cast<std::size_t>(FBufEnd - FBuffer.get()); }

 protected:
  // Unicode mode: bytes of 0x80 or more are identifier characters, literals
  // holding them are toUnicodeString, and multi-line literals exist (from
  // Delphi 12 on); "-" is never folded into a number.
  TAnsiTokenizer(TCompilerVersion Compiler, bool UnicodeMode);

  // The current token holds a byte of 0x80 or more (Unicode mode only).
  bool FIsUnicode = false;

 private:
  template <bool Utf8>
  TToken Scan(TCodeKind& Keyword, std::string_view& S);
  template <bool Utf8>
  TToken ScanLiteral(std::string_view& S, bool& IsUnicodeLiteral);
  template <bool Utf8>
  TToken ScanNumber(std::string_view& S);
  TToken ScanHex(std::string_view& S);
  TToken ScanBinary(std::string_view& S);
  TToken ScanBlockComment(std::string_view& S, bool Curly);
  // Appends the value of the quoted part that starts at the scan position
  // (an opening quote) to FText.
  template <bool Utf8>
  void ScanQuotedPart(bool& HasHighByte);
  // A multi-line part (an odd number of at least three quotes ending the
  // line) at the scan position: appends its lines to FText; false, with
  // nothing read, when the quotes open no such part.
  template <bool Utf8>
  bool TryScanMultiLinePart(bool& HasHighByte);
  // A control character ^X at the scan position; Continuing tells whether a
  // literal is under way.
  bool IsCaretControlChar(const char* P, bool Continuing) const;
  bool PrevTokenEndsOperand() const;

  // Refills the buffer when the scan stands at the end of the usable text;
  // true when more text is there afterwards.
  bool AtEndRefill();
  void Refill();
  // Doubles the buffer (up to kBufferSize), keeping the bytes read.
  void Grow();
  // Notes a line feed at P (the byte after it starts the next line).
  void NewLineAt(const char* P) {
    ++FSourceLine;
    FLineStart = FBufferOrigin + static_cast<std::int64_t>(P + 1 - FBuffer.get());
  }
  // Makes the token text UTF-8: bytes kept when well-formed (and the source
  // is not ANSI), else read in Windows-1252; into FText when converted.
  std::string_view TextOf(std::string_view Bytes, bool HasHighByte);
  [[noreturn]] void Error(std::string_view Message) const;

  TCompilerVersion FCompiler;
  bool FUnicodeMode;
  bool FMultiLineLiterals;
  bool FModernNumbers;
  bool FSourceIsAnsi = false;

  std::istream* FStream = nullptr;
  bool FStreamDone = true;
  std::unique_ptr<char[]> FBuffer;
  char* FBufPtr = nullptr;     // end of the bytes read into the buffer
  char* FBufEnd = nullptr;     // end of the buffer
  char FEndByte = 0;           // the byte saved where the terminating zero was put
  std::string FModuleName;
  std::int64_t FReadToBuffer = 0;
  char* FSourceEnd = nullptr;  // end of the usable text (holds a zero byte)
  std::int32_t FSourceLine = 0;
  char* FSourcePtr = nullptr;  // scan position
  char* FTokenPtr = nullptr;   // start of the current token
  std::int64_t FBufferOrigin = 0;  // stream offset of the buffer's first byte
  std::int64_t FLineStart = 0;     // stream offset of the current line's start

  // The last token that was no comment, for the readings that depend on
  // what stands before ("-" before a digit, "^" before a letter).
  TToken FPrevToken = TToken::toNone;
  TCodeKind FPrevKeyword = TCodeKind::sNone;

  // Reused text of literals and converted tokens.
  std::string FText;
  std::string FScratch;
};

class TUTF8Tokenizer : public TAnsiTokenizer {
 public:
  explicit TUTF8Tokenizer(TCompilerVersion Compiler);
  void NextToken(TToken& Token, TCodeKind& Keyword, std::string& S) override;
  // The last token held a byte of 0x80 or more.
  bool IsUnicode() const { return FIsUnicode; }
};

// The tokenizer for a compiler: TUTF8Tokenizer above D8NET, else
// TAnsiTokenizer. The caller owns it.
std::unique_ptr<TAnsiTokenizer> CreateTokenizer(TCompilerVersion Compiler);
// The tokenizer for the compiler of the active run (the latest compiler
// when no run is active).
std::unique_ptr<TAnsiTokenizer> CreateTokenizer();
// The calling thread's own tokenizer for Compiler, made anew when a later
// call asks for another compiler, so that the short texts tokenized on a
// thread share one tokenizer (and the buffer a longer text grew).
TAnsiTokenizer& ThreadTokenizer(TCompilerVersion Compiler);

}  // namespace korvane
