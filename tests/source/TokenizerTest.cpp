#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/source/ReservedWords.h"
#include "engine/source/Tokenizer.h"

using namespace korvane;

namespace {

using CV = TCompilerVersion;

struct TTok {
  TToken Kind;
  TCodeKind Code;
  std::string Text;
  std::int32_t Line;
  std::int32_t Pos;
};

std::vector<TTok> Tokenize(const std::string& Src, CV Compiler, bool SourceIsAnsi = false) {
  SelectReservedWordMatcher(Compiler);
  auto t = CreateTokenizer(Compiler);
  t->SetModuleName("Mod");
  t->SetSourceIsAnsi(SourceIsAnsi);
  std::istringstream in(Src);
  t->Initialize(&in);
  std::vector<TTok> out;
  for (;;) {
    TTok k;
    t->NextToken(k.Kind, k.Code, k.Text);
    k.Line = t->SourceLine();
    k.Pos = t->LinePos();
    if (k.Kind == TToken::toEndOfFile) break;
    out.push_back(k);
    if (out.size() > 1000000) break;
  }
  return out;
}

std::string Escape(const std::string& S) {
  std::string r;
  for (unsigned char c : S) {
    if (c == '\r') r += "\\r";
    else if (c == '\n') r += "\\n";
    else if (c == '\t') r += "\\t";
    else if (c < 0x20) {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", c);
      r += b;
    } else r += static_cast<char>(c);
  }
  return r;
}

// The tokens as one line of text: literals and words with a kind prefix,
// signs by their text.
std::string Render(const std::vector<TTok>& Toks) {
  std::string r;
  for (const auto& k : Toks) {
    if (!r.empty()) r += ' ';
    switch (k.Kind) {
      case TToken::toSymbol: r += (k.Code == TCodeKind::sNone ? "id:" : "kw:"); break;
      case TToken::toInteger: r += "int:"; break;
      case TToken::toFloat: r += "flt:"; break;
      case TToken::toAnsiString: r += "str:"; break;
      case TToken::toUnicodeString: r += "ustr:"; break;
      case TToken::toComment: r += "com:"; break;
      case TToken::toSlashComment: r += "slash:"; break;
      case TToken::toNone: r += "none:"; break;
      default: break;
    }
    r += Escape(k.Text);
  }
  return r;
}

std::string Render(const std::string& Src, CV Compiler) { return Render(Tokenize(Src, Compiler)); }

struct TCase {
  CV Compiler;
  const char* Source;
  const char* Expected;
};

void RunCases(const std::vector<TCase>& Cases) {
  for (const auto& c : Cases)
    EXPECT_EQ(Render(c.Source, c.Compiler), c.Expected)
        << "source: " << Escape(c.Source) << " compiler " << static_cast<int>(c.Compiler);
}

TEST(Tokenizer, NumbersAndRanges) {
  RunCases({
      {CV::D12Win32, "a[1..3]", "id:a [ int:1 .. int:3 ]"},
      {CV::D7, "a[1..3]", "id:a [ int:1 .. int:3 ]"},
      {CV::D12Win32, "x := 1.5e-3;", "id:x := flt:1.5e-3 ;"},
      {CV::D12Win32, "1E10 2.5 3e+2 7.", "flt:1E10 flt:2.5 flt:3e+2 flt:7."},
      {CV::D12Win32, "$FF $1a $ 0", "int:$FF int:$1a int:$ int:0"},
      {CV::D12Win32, "(.1.)", "[ int:1 ]"},
      {CV::D12Win32, "x[1.)", "id:x [ int:1 ]"},
      {CV::D12Win32, "1..n", "int:1 .. id:n"},
      // A "d" right after a number is taken into it; any other letter
      // drops the number.
      {CV::D12Win32, "1d", "str:1d"},
      {CV::D12Win32, "12abc 3", "id:abc int:3"},
      {CV::D12Win32, "$FFz", "id:z"},
  });
}

TEST(Tokenizer, StringLiteralsAndControlCharacters) {
  RunCases({
      {CV::D12Win32, "'It''s'#13#10", "str:It's\\r\\n"},
      {CV::D7, "'It''s'#13#10", "str:It's\\r\\n"},
      {CV::D12Win32, "'a'#9'b' x", "str:a\\tb id:x"},
      {CV::D12Win32, "#65#66'C'", "str:ABC"},
      {CV::D12Win32, "#$0D#$0a", "str:\\r\\n"},
      {CV::D12Win32, "#300", "str:,"},  // modulo 256
      {CV::D12Win32, "'' ''''", "str: str:'"},
      {CV::D12Win32, "'a' 'b'", "str:a str:b"},
      // An unclosed part ends at the line break.
      {CV::D12Win32, "'abc\r\nx", "str:abc id:x"},
      {CV::D12Win32, "'abc", "str:abc"},
      // #228 is the ANSI character of that value.
      {CV::D12Win32, "#228", "str:\xC3\xA4"},
  });
}

TEST(Tokenizer, NonAsciiLiteralsAndIdentifiers) {
  const std::string umlauts = "s := 'Gr\xC3\xB6\xC3\x9F" "e';";
  EXPECT_EQ(Render(umlauts, CV::D12Win32), "id:s := ustr:Gr\xC3\xB6\xC3\x9F" "e ;");
  EXPECT_EQ(Render(umlauts, CV::D2009Win), "id:s := ustr:Gr\xC3\xB6\xC3\x9F" "e ;");
  EXPECT_EQ(Render(umlauts, CV::D7), "id:s := str:Gr\xC3\xB6\xC3\x9F" "e ;");
  // Identifiers take non-ASCII letters from the Unicode compilers on.
  EXPECT_EQ(Render("Gr\xC3\xB6\xC3\x9F" "e := 1", CV::D12Win32), "id:Gr\xC3\xB6\xC3\x9F" "e := int:1");
  // ANSI bytes are read in the ANSI code page: the text is UTF-8 either way.
  auto ansi = Tokenize("x := 'Gr\xF6\xDF" "e'", CV::D12Win32);
  ASSERT_EQ(ansi.size(), 3u);
  EXPECT_EQ(ansi[2].Kind, TToken::toUnicodeString);
  EXPECT_EQ(ansi[2].Text, "Gr\xC3\xB6\xC3\x9F" "e");
  auto declared = Tokenize("'\xC3\xA4'", CV::D12Win32, true);  // ANSI bytes that look like UTF-8
  ASSERT_EQ(declared.size(), 1u);
  EXPECT_EQ(declared[0].Text, "\xC3\x83\xC2\xA4");
  auto ansiId = Tokenize("Gr\xF6\xDF" "e", CV::D12Win32);
  ASSERT_EQ(ansiId.size(), 1u);
  EXPECT_EQ(ansiId[0].Text, "Gr\xC3\xB6\xC3\x9F" "e");
}

TEST(Tokenizer, SignsAndCompoundSigns) {
  RunCases({
      {CV::D12Win32, "@@Proc", "@ @ id:Proc"},
      {CV::D12Win32, "a<=b a>=b a<>b", "id:a < = id:b id:a > = id:b id:a < > id:b"},
      {CV::D12Win32, "x:=y:z", "id:x := id:y : id:z"},
      {CV::D12Win32, "a.b^.c", "id:a . id:b ^ . id:c"},
      {CV::D12Win32, "(a,b);[c]\\/*+-", "( id:a , id:b ) ; [ id:c ] \\ / * + -"},
      {CV::D12Win32, "a!b?c~d|e\"f`g}h", "id:a none:! id:b none:? id:c none:~ id:d none:| id:e none:\" id:f none:` id:g none:} id:h"},
  });
}

TEST(Tokenizer, CommentsAndKeywords) {
  RunCases({
      {CV::D12Win32, "{ c }x(* d *)y// z\r\nw", "com:{ c } id:x com:(* d *) id:y slash:// z id:w"},
      {CV::D12Win32, "{a\r\nb}c", "com:{a\\r\\nb} id:c"},
      {CV::D12Win32, "{open", "com:{open"},
      {CV::D12Win32, "begin End &begin &&x", "kw:begin kw:End id:&begin id:&&x"},
      {CV::BP7, "try class property", "id:try id:class id:property"},
      {CV::D1, "try class property", "kw:try kw:class kw:property"},
  });
  auto toks = Tokenize("Begin", CV::D12Win32);
  ASSERT_EQ(toks.size(), 1u);
  EXPECT_EQ(toks[0].Code, TCodeKind::sBegin);
}

// ^A .. ^Z are control characters where they form a literal (next to a
// quoted part, a #-character or another ^X); a pointer type ^T and a
// dereference stay a "^" and a name.
TEST(Tokenizer, CaretControlCharacters) {
  RunCases({
      {CV::D12Win32, "s := 'Line'^M^J;", "id:s := str:Line\\r\\n ;"},
      {CV::D7, "s := 'Line'^M^J;", "id:s := str:Line\\r\\n ;"},
      {CV::D12Win32, "CRLF = ^M^J;", "id:CRLF = str:\\r\\n ;"},
      {CV::D12Win32, "C = ^M'x'#10", "id:C = str:\\rx\\n"},
      {CV::D12Win32, "'a'^[ 'b'^@", "str:a\\x1B str:b\\x00"},
      {CV::D12Win32, "PT = ^T;", "id:PT = ^ id:T ;"},
      {CV::D12Win32, "x := ^M;", "id:x := ^ id:M ;"},
      {CV::D12Win32, "p^.x := p^['a'];", "id:p ^ . id:x := id:p ^ [ str:a ] ;"},
      {CV::D12Win32, "p^^'", "id:p ^ ^ str:"},
      {CV::D12Win32, "PP = ^TFoo;", "id:PP = ^ id:TFoo ;"},
  });
}

// Before the Unicode compilers a "-" before a digit is folded into the
// number where it is a sign; after an operand it stays the subtraction.
TEST(Tokenizer, MinusBeforeADigit) {
  RunCases({
      {CV::D7, "x-1", "id:x - int:1"},
      {CV::D7, "x := -1;", "id:x := int:-1 ;"},
      {CV::D7, "f(-1, -2.5)", "id:f ( int:-1 , flt:-2.5 )"},
      {CV::D7, "a[i-1]", "id:a [ id:i - int:1 ]"},
      {CV::D7, "f(x)-1", "id:f ( id:x ) - int:1"},
      {CV::D7, "a[1]-2", "id:a [ int:1 ] - int:2"},
      {CV::D7, "2-1", "int:2 - int:1"},
      {CV::D7, "'a'-1", "str:a - int:1"},
      {CV::D7, "case x of -1:", "kw:case id:x kw:of int:-1 :"},
      {CV::D7, "x div -2", "id:x kw:div int:-2"},
      {CV::D7, "x {c} -1", "id:x com:{c} - int:1"},
      {CV::BP7, "x-1", "id:x - int:1"},
      {CV::D8NET, "y := 1-1", "id:y := int:1 - int:1"},
      {CV::D2009Win, "x := -1", "id:x := - int:1"},
      {CV::D12Win32, "x-1", "id:x - int:1"},
  });
}

// From Delphi 11 on, "%" binary literals and "_" digit separators read as
// one number; the text is the number in the forms the engine converts
// (decimal, "$" hexadecimal).
TEST(Tokenizer, BinaryLiteralsAndDigitSeparators) {
  RunCases({
      {CV::D11Win32, "%1010 1_000_000 $FF_FF", "int:$A int:1000000 int:$FFFF"},
      {CV::D12Win32, "%1111_0000 %0 %0001 1_000.5 1__0", "int:$F0 int:$0 int:$1 flt:1000.5 int:10"},
      {CV::D11Win64, "x := 1_000;", "id:x := int:1000 ;"},
      // A separator that joins no digits is no part of the number.
      {CV::D12Win32, "1_ x", "id:_ id:x"},
      {CV::D12Win32, "% x", "none:% id:x"},
      // Earlier compilers read them the old way.
      {CV::D104Win32, "%1010", "none:% int:1010"},
      {CV::D104Win32, "1_000", "id:_000"},
      {CV::D7, "$FF_FF", "id:_FF"},
  });
}

TEST(Tokenizer, LongBinaryLiteral) {
  // 65 binary digits: no overflow, the hexadecimal text holds them all.
  const std::string src = "%1" + std::string(63, '0') + "1";
  EXPECT_EQ(Render(src, CV::D12Win32), "int:$10000000000000001");
}

TEST(Tokenizer, MultiLineLiteralsFromDelphi12) {
  const std::string src = "s := '''\r\nabc\r\n  it's\r\n''';\r\nt";
  EXPECT_EQ(Render(src, CV::D12Win32), "id:s := str:abc\\n  it's ; id:t");
  EXPECT_EQ(Render(src, CV::D12OSXARM64), "id:s := str:abc\\n  it's ; id:t");
  // Delphi 11 has no such literal: ''' is a quoted part holding one quote.
  EXPECT_EQ(Render(src, CV::D11Win32), "id:s := str:' id:abc id:it str:s str:'; id:t");
  // Five quotes: three quotes inside are text; the kind follows the bytes.
  EXPECT_EQ(Render("'''''\n'''\n\xC3\xA4\n''''';", CV::D12Win32), "ustr:'''\\n\xC3\xA4 ;");
  // An empty one, one followed by more parts, one never closed.
  EXPECT_EQ(Render("'''\n''';", CV::D12Win32), "str: ;");
  EXPECT_EQ(Render("'''\nx\n'''#13'y'", CV::D12Win32), "str:x\\ry");
  EXPECT_EQ(Render("'''\nx\ny", CV::D12Win32), "str:x\\ny");
  // Three quotes with text after them open no multi-line literal.
  EXPECT_EQ(Render("'''a'", CV::D12Win32), "str:'a");
  auto toks = Tokenize("s := '''\nl1\nl2\n''';\nx", CV::D12Win32);
  ASSERT_EQ(toks.size(), 5u);
  EXPECT_EQ(toks[2].Line, 3);  // the literal's last line
  EXPECT_EQ(toks[4].Line, 4);
}

TEST(Tokenizer, LinesAndPositions) {
  auto toks = Tokenize("unit a;\r\n  x := 10;\r\n\r\nend.", CV::D12Win32);
  ASSERT_EQ(toks.size(), 9u);
  EXPECT_EQ(toks[0].Line, 0);
  EXPECT_EQ(toks[0].Pos, 4);
  EXPECT_EQ(toks[3].Text, "x");
  EXPECT_EQ(toks[3].Line, 1);
  EXPECT_EQ(toks[3].Pos, 3);
  EXPECT_EQ(toks[5].Pos, 9);
  EXPECT_EQ(toks[7].Text, "end");
  EXPECT_EQ(toks[7].Line, 3);
  EXPECT_EQ(toks[7].Pos, 3);
}

TEST(Tokenizer, EndOfFileRepeatsAndNullStream) {
  auto t = CreateTokenizer(CV::D12Win32);
  std::istringstream in("x");
  t->Initialize(&in);
  TToken tok;
  TCodeKind code;
  std::string s = "junk";
  t->NextToken(tok, code, s);
  EXPECT_EQ(tok, TToken::toSymbol);
  for (int i = 0; i < 3; ++i) {
    t->NextToken(tok, code, s);
    EXPECT_EQ(tok, TToken::toEndOfFile);
    EXPECT_EQ(s, "");
  }
  t->Initialize(nullptr);
  t->NextToken(tok, code, s);
  EXPECT_EQ(tok, TToken::toEndOfFile);
  // A zero byte inside the text is a blank.
  EXPECT_EQ(Render(std::string("a\0b", 3), CV::D12Win32), "id:a id:b");
}

TEST(Tokenizer, KindOfTokenizer) {
  EXPECT_EQ(dynamic_cast<TUTF8Tokenizer*>(CreateTokenizer(CV::D8NET).get()), nullptr);
  EXPECT_NE(dynamic_cast<TUTF8Tokenizer*>(CreateTokenizer(CV::D2005Win).get()), nullptr);
  EXPECT_EQ(dynamic_cast<TUTF8Tokenizer*>(CreateTokenizer(CV::BP7).get()), nullptr);
}

// --- The buffer refill ------------------------------------------------------

// Many short lines: every token of every refill comes whole and on its line.
TEST(TokenizerRefill, EveryTokenOfALongTextReadsWhole) {
  std::string src;
  const int lines = 30000;
  for (int i = 0; i < lines; ++i) src += "Name" + std::to_string(i) + " := " + std::to_string(i * 7) + ";\r\n";
  ASSERT_GT(src.size(), 8 * TAnsiTokenizer::kBufferSize);
  auto toks = Tokenize(src, CV::D12Win32);
  ASSERT_EQ(toks.size(), static_cast<std::size_t>(lines) * 4);
  for (int i = 0; i < lines; ++i) {
    const auto& name = toks[static_cast<std::size_t>(i) * 4];
    ASSERT_EQ(name.Text, "Name" + std::to_string(i));
    ASSERT_EQ(name.Line, i);
    ASSERT_EQ(name.Pos, static_cast<int>(name.Text.size()));
    ASSERT_EQ(toks[static_cast<std::size_t>(i) * 4 + 2].Text, std::to_string(i * 7));
  }
}

// Short lines up to just before the end of the first refill, then a token
// that spans lines across it.
std::string Filler(std::size_t Bytes) {
  std::string s;
  while (s.size() + 8 < Bytes) s += "a := 1;\n";
  return s;
}

TEST(TokenizerRefill, MultiLineLiteralAcrossTheRefillReadsWhole) {
  std::string body;
  for (int i = 0; i < 3000; ++i) body += "line " + std::to_string(i) + "\n";
  const std::string src = Filler(30000) + "s := '''\n" + body + "''';\nlast";
  auto toks = Tokenize(src, CV::D12Win32);
  ASSERT_GE(toks.size(), 3u);
  body.pop_back();
  EXPECT_EQ(toks[toks.size() - 3].Text, body);
  EXPECT_EQ(toks.back().Text, "last");
  EXPECT_EQ(toks.back().Line, static_cast<int>(std::count(src.begin(), src.end(), '\n')));
}

TEST(TokenizerRefill, CommentAcrossTheRefillReadsWhole) {
  std::string body;
  for (int i = 0; i < 5000; ++i) body += "comment line " + std::to_string(i) + "\r\n";
  const std::string comment = "{" + body + "}";
  const std::string src = Filler(32000) + comment + "last";
  auto toks = Tokenize(src, CV::D7);
  ASSERT_GE(toks.size(), 2u);
  EXPECT_EQ(toks[toks.size() - 2].Kind, TToken::toComment);
  EXPECT_EQ(toks[toks.size() - 2].Text, comment);
  EXPECT_EQ(toks.back().Text, "last");
}

TEST(TokenizerRefill, LineAtTheLimitReadsWhole) {
  const std::string longName(TAnsiTokenizer::kMaxLineLength, 'a');
  const std::string src = longName + "\n" + Filler(70000) + "z";
  auto toks = Tokenize(src, CV::D12Win32);
  ASSERT_FALSE(toks.empty());
  EXPECT_EQ(toks[0].Text, longName);
  EXPECT_EQ(toks.back().Text, "z");
}

TEST(TokenizerRefill, LineTooLongIsAnError) {
  for (std::size_t before : {std::size_t{0}, std::size_t{10000}}) {
    const std::string src = Filler(before) + std::string(TAnsiTokenizer::kMaxLineLength + 1, 'a') +
                            "\n" + Filler(70000);
    const int lineNo = static_cast<int>(std::count(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(Filler(before).size()), '\n')) + 1;
    try {
      Tokenize(src, CV::D12Win32);
      FAIL() << "no error";
    } catch (const EOwnHandledError& e) {
      EXPECT_EQ(std::string(e.what()), "Line too long in Mod on line " + std::to_string(lineNo));
    }
  }
  // A long line alone, in a text that does not fill the buffer, is refused
  // the same way.
  EXPECT_THROW(Tokenize(std::string(40000, 'b'), CV::D12Win32), EOwnHandledError);
}

// One limit wherever the line stands: at the start, in the middle and at the
// end of a long text, in its last 64 KiB (which never fills the buffer), and
// in a short text; a line of exactly the limit is read everywhere.
TEST(TokenizerRefill, LineLimitHoldsWherever) {
  constexpr std::size_t kMax = TAnsiTokenizer::kMaxLineLength;
  struct TPlace {
    const char* Name;
    std::size_t Before;  // bytes of short lines before the line
    std::size_t After;   // and after it, when it ends with a line feed
    bool LineFeed;       // else it is the last line
  };
  const TPlace places[] = {
      {"start of a long text", 0, 300000, true},
      {"middle of a long text", 150000, 150000, true},
      {"end of a long text, no line feed", 300000, 0, false},
      {"end of a long text, line feed", 300000, 0, true},
      {"last 64 KiB of a long text", 300000, 20000, true},
      {"start of the last 64 KiB", 300000, 60000, true},
      {"short text, first line", 0, 2000, true},
      {"short text, middle", 2000, 2000, true},
      {"short text, no line feed", 2000, 0, false},
  };
  const std::size_t lengths[] = {kMax, kMax + 1, 40000};
  for (const TPlace& place : places)
    for (const std::size_t length : lengths) {
      const std::string before = Filler(place.Before);
      const std::string line = "x" + std::string(length - 1, 'a');
      const std::string src =
          before + line + (place.LineFeed ? "\n" + Filler(place.After) + "z" : "");
      const int lineNo = static_cast<int>(std::count(before.begin(), before.end(), '\n')) + 1;
      SCOPED_TRACE(std::string(place.Name) + ", line of " + std::to_string(length) + " bytes");
      if (length <= kMax) {
        const std::vector<TTok> toks = Tokenize(src, CV::D12Win32);
        const auto it = std::find_if(toks.begin(), toks.end(),
                                     [&](const TTok& t) { return t.Text.size() == length; });
        ASSERT_NE(it, toks.end());
        EXPECT_EQ(it->Line, lineNo - 1);
        EXPECT_EQ(toks.back().Text, place.LineFeed ? "z" : line);
        continue;
      }
      try {
        Tokenize(src, CV::D12Win32);
        ADD_FAILURE() << "no error";
      } catch (const EOwnHandledError& e) {
        EXPECT_EQ(std::string(e.what()), "Line too long in Mod on line " + std::to_string(lineNo));
      }
    }
}

// Texts of sizes about the buffer's first and full sizes: every token is
// read, on its line, with every byte counted; a short text keeps the
// buffer's first size, a longer one grows it to the full size, and a
// tokenizer whose buffer grew reads a short text after it as well.
TEST(TokenizerRefill, TextsAboutTheBufferSizesReadWhole) {
  constexpr std::size_t kFirst = TAnsiTokenizer::kFirstBufferSize;
  constexpr std::size_t kFull = TAnsiTokenizer::kBufferSize;
  // Exactly Bytes bytes: lines "a := 1;" and a last name, with a line feed
  // after it or not.
  auto TextOf = [](std::size_t Bytes, bool LastLineFeed) {
    const std::size_t lastLine = 8 + (Bytes % 8) + (LastLineFeed ? 1 : 0);
    std::string s;
    while (s.size() + 8 + lastLine <= Bytes) s += "a := 1;\n";
    s += "z" + std::string(Bytes - s.size() - 1 - (LastLineFeed ? 1 : 0), 'y');
    if (LastLineFeed) s += '\n';
    return s;
  };
  const std::size_t sizes[] = {1, 9, kFirst - 1, kFirst, kFirst + 1, 2 * kFirst, kFull - 1,
                               kFull, kFull + 1, 2 * kFull};
  SelectReservedWordMatcher(CV::D12Win32);
  auto reused = CreateTokenizer(CV::D12Win32);
  for (const std::size_t size : sizes)
    for (const bool lineFeed : {false, true}) {
      if (size < 2 && lineFeed) continue;
      const std::string src = TextOf(size, lineFeed);
      ASSERT_EQ(src.size(), size);
      SCOPED_TRACE(std::to_string(size) + (lineFeed ? " bytes, line feed last" : " bytes"));
      const std::size_t lines = static_cast<std::size_t>(std::count(src.begin(), src.end(), '\n'));
      const std::size_t assignments = lines - (lineFeed ? 1 : 0);
      for (const bool fresh : {true, false}) {
        std::unique_ptr<TAnsiTokenizer> own = fresh ? CreateTokenizer(CV::D12Win32) : nullptr;
        TAnsiTokenizer& t = fresh ? *own : *reused;
        std::istringstream in(src);
        t.Initialize(&in);
        std::vector<std::string> texts;
        std::int32_t lastLine = -1;
        TToken kind;
        TCodeKind code;
        std::string text;
        for (t.NextToken(kind, code, text); kind != TToken::toEndOfFile;
             t.NextToken(kind, code, text)) {
          texts.push_back(text);
          lastLine = t.SourceLine();
        }
        ASSERT_EQ(texts.size(), assignments * 4 + 1) << (fresh ? "fresh" : "reused");
        EXPECT_EQ(texts.back(), src.substr(assignments * 8, src.size() - assignments * 8 -
                                                                (lineFeed ? 1 : 0)));
        EXPECT_EQ(lastLine, static_cast<std::int32_t>(assignments));
        EXPECT_EQ(t.ReadToBuffer(), static_cast<std::int64_t>(size));
        // Doubled from the first size while the text filled it.
        std::size_t grown = kFirst;
        while (grown <= size && grown < kFull) grown *= 2;
        if (fresh) EXPECT_EQ(t.BufferSize(), grown);
      }
    }
}

TEST(TokenizerFixture, UnitFromFile) {
  std::ifstream f(std::string(KORVANE_FIXTURES_DIR) + "/tokens/Sample.pas", std::ios::binary);
  ASSERT_TRUE(f.good());
  std::stringstream ss;
  ss << f.rdbuf();
  std::ifstream e(std::string(KORVANE_FIXTURES_DIR) + "/tokens/Sample.tokens");
  ASSERT_TRUE(e.good());
  std::vector<std::string> expected;
  for (std::string line; std::getline(e, line);)
    if (!line.empty()) expected.push_back(line);
  auto toks = Tokenize(ss.str(), CV::D12Win32);
  std::vector<std::string> got;
  for (const auto& t : toks) got.push_back(Render({t}));
  EXPECT_EQ(got, expected);
}

}  // namespace
