// Loading a module's source files into its expanded lines: include files in
// place of their directives, encodings, line ends, the include-file cache,
// searched strings, and the errors of bad files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <iterator>
#include <sstream>

#include "engine/core/platform/AnsiCodePage.h"
#include "engine/source/IncludeFileCache.h"
#include "source/LoadingTestSupport.h"

namespace korvane {
namespace {

using korvane::testing::TempDir;
using korvane::testing::TTestModule;
using korvane::testing::TTestRun;
using korvane::testing::WriteBytes;

// One expanded line and where it came from. File is an index into the module's SourcePaths, with 0
// for the main file; Line counts from 0 within that file, so the pieces of a split line share it.
struct TLine {
  std::string Text;
  std::int32_t File;
  std::int32_t Line;
};

std::vector<TLine> LinesOf(const TCodeLines& L) {
  std::vector<TLine> r;
  for (std::int32_t i = 0; i < L.Count(); ++i)
    r.push_back({std::string(L.GetSourceLine(i)), L.GetFileIndex(i), L.GetLineIndex(i)});
  return r;
}

// The size check comes first because ASSERT_EQ returns from this helper, which keeps the indexing
// of Expected in range. It does not end the calling test.
void ExpectLines(const TCodeLines& L, const std::vector<TLine>& Expected) {
  std::vector<TLine> got = LinesOf(L);
  ASSERT_EQ(got.size(), Expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].Text, Expected[i].Text) << "line " << i;
    EXPECT_EQ(got[i].File, Expected[i].File) << "line " << i;
    EXPECT_EQ(got[i].Line, Expected[i].Line) << "line " << i;
  }
}

// Runs F and turns the outcome into text, so a test can compare errors with one EXPECT_EQ. An
// exception of another class gets a prefix that makes the comparison fail even if its message is
// right; a normal return gives "no exception".
std::string Message(const std::function<void()>& F) {
  try {
    F();
  } catch (const EOwnHandledError& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("wrong exception class: ") + e.what();
  }
  return "no exception";
}

TEST(LoadSourceLines, IncludeFilesTakeThePlaceOfTheirDirectives) {
  TTestRun run;
  TempDir dir;
  WriteBytes(dir / "Foo.pas",
             "unit Foo;\r\n"
             "  x := 1; {$I inc1.inc} y := 2;\r\n"
             "{$INCLUDE sub\\inc2.inc}\r\n"
             "\tend.\r\n");
  WriteBytes(dir / "inc1.inc", "a;\r\nb;\r\n");
  WriteBytes(dir / "sub/inc2.inc", "c;\r\n");
  TTestModule m;
  m.Load(dir / "Foo.pas");

  ExpectLines(m.CodeLines, {{"unit Foo;", 0, 0},
                            {"x := 1;", 0, 1},
                            {"a;", 1, 0},
                            {"b;", 1, 1},
                            {"y := 2;", 0, 1},
                            {"c;", 2, 0},
                            {"", 0, 2},
                            {"end.", 0, 3}});
  ASSERT_EQ(m.SourcePaths.size(), 3u);
  // The second member is the number of lines in the file itself, not of the expanded lines it led
  // to.
  EXPECT_EQ(m.SourcePaths[0].second, 4);
  EXPECT_EQ(m.SourcePaths[1].first, dir / "inc1.inc");
  EXPECT_EQ(m.SourcePaths[1].second, 2);
  // The directive's backslash is taken as a folder separator and leads to the path with a slash.
  EXPECT_EQ(m.SourcePaths[2].first, dir / "sub/inc2.inc");
  EXPECT_TRUE(m.CodeLoaded);
  // CurrLine counts file lines read, 4 + 2 + 1 = 7. The module holds 8 expanded lines because one
  // file line was split in two.
  EXPECT_EQ(m.CurrLine(), 7);
  // Indents count the leading blanks of the file line; a tab is no blank.
  std::int32_t indent = -1;
  m.CodeLines.GetSourceLine(1, indent);
  EXPECT_EQ(indent, 2);
  m.CodeLines.GetSourceLine(7, indent);
  EXPECT_EQ(indent, 0);
  // Sealed, the lines keep their texts and indents.
  const std::vector<TLine> before = LinesOf(m.CodeLines);
  m.CodeLines.Seal();
  ASSERT_EQ(LinesOf(m.CodeLines).size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(LinesOf(m.CodeLines)[i].Text, before[i].Text) << "line " << i;
  EXPECT_EQ(m.CodeLines.GetSourceLine(1, indent), before[1].Text);
  EXPECT_EQ(indent, 2);
  EXPECT_EQ(m.CodeLines.IndexOf(0, 1), 1);
  EXPECT_EQ(m.CodeLines.IndexOf(1, 1), 3);
  EXPECT_EQ(m.CodeLines.IndexOf(0, 9), -1);
}

// A unit's lines are views of its text and an include file's come through
// the include-file cache: both split at CR LF, CR and LF alike, and a last
// line without an end is a line.
TEST(LoadSourceLines, EveryLineEndSplitsUnitsAndIncludeFilesAlike) {
  struct TCase {
    const char* Name;
    std::string Text;
  };
  const std::vector<TCase> cases = {
      {"CR LF", "a;\r\nb;\r\n\r\nc;\r\n"},
      {"LF", "a;\nb;\n\nc;\n"},
      {"CR", "a;\rb;\r\rc;\r"},
      {"mixed, no end at the last line", "a;\rb;\n\r\nc;"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestRun run;
    TempDir dir;
    WriteBytes(dir / "Foo.pas", "{$I inc1.inc}\r\n" + c.Text);
    WriteBytes(dir / "inc1.inc", c.Text);
    TTestModule m;
    m.Load(dir / "Foo.pas");
    ExpectLines(m.CodeLines, {{"a;", 1, 0}, {"b;", 1, 1}, {"", 1, 2}, {"c;", 1, 3},
                              {"", 0, 0}, {"a;", 0, 1}, {"b;", 0, 2}, {"", 0, 3},
                              {"c;", 0, 4}});
    ASSERT_EQ(m.SourcePaths.size(), 2u);
    // The directive's line plus the four of the text; an unended last "c;" counts like an ended
    // one.
    EXPECT_EQ(m.SourcePaths[0].second, 5);
    EXPECT_EQ(m.SourcePaths[1].second, 4);
  }
}

// A tab becomes two blanks wherever it stands; the line is trimmed and its
// include directives are cut out after that, and its indent counts only
// the blanks before its first other character.
TEST(LoadSourceLines, TabsBecomeTwoBlanks) {
  // Lines and Indents run in parallel, one indent for each expanded line.
  struct TCase {
    const char* Name;
    std::string Line;
    std::vector<TLine> Lines;
    std::vector<std::int32_t> Indents;
  };
  const std::vector<TCase> cases = {
      {"only tabs", "\t\t", {{"", 0, 0}}, {0}},
      {"only blanks", "   ", {{"", 0, 0}}, {0}},
      {"between words and in a literal", "x\t:= 'a\t\tb';\t", {{"x  := 'a    b';", 0, 0}}, {0}},
      {"blanks, then a tab", "  \t x;", {{"x;", 0, 0}}, {2}},
      {"a tab, then blanks", "\t  x;", {{"x;", 0, 0}}, {0}},
      {"include directive after a tab", "\t{$I inc1.inc}\ty;",
       {{"i;", 1, 0}, {"y;", 0, 0}}, {0, 0}},
      {"tab inside the directive", "  a; {$I\tinc1.inc}",
       {{"a;", 0, 0}, {"i;", 1, 0}, {"", 0, 0}}, {2, 0, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestRun run;
    TempDir dir;
    WriteBytes(dir / "inc1.inc", "i;");
    WriteBytes(dir / "Foo.pas", c.Line + "\r\n");
    TTestModule m;
    m.Load(dir / "Foo.pas");
    ExpectLines(m.CodeLines, c.Lines);
    // The piece after a directive keeps the indent of its file line, while included lines have
    // their own. "  a; {$I\tinc1.inc}" thus gives 2 for "a;", 0 for "i;" and 2 for the empty rest.
    std::vector<std::int32_t> indents;
    for (std::int32_t i = 0; i < m.CodeLines.Count(); ++i) {
      // Starts at a value no line can have, so a call that leaves it unset is noticed.
      std::int32_t indent = -1;
      m.CodeLines.GetSourceLine(i, indent);
      indents.push_back(indent);
    }
    EXPECT_EQ(indents, c.Indents);
  }
}

TEST(LoadSourceLines, IncludeNamesAndSeveralDirectivesOnOneLine) {
  TTestRun run;
  TempDir dir;
  // The main file is Foo.pas, so the directive's "*" stands for "Foo" and reaches this file. A
  // name without extension, noext, is found as noext.pas.
  WriteBytes(dir / "Foo.inc", "star;\n");
  WriteBytes(dir / "with blank.inc", "quoted;\n");
  WriteBytes(dir / "noext.pas", "pas;\n");
  WriteBytes(dir / "Foo.pas",
             "{$I *.inc}(*$I 'with blank.inc'*) {$i noext}\n"
             "'{$I Foo.inc}' {$I Foo.inc}\n"
             "(* {$I Foo.inc} *) {$I Foo.inc}\n"
             "{ {$I Foo.inc} } // {$I Foo.inc}\n");
  TTestModule m;
  m.Load(dir / "Foo.pas");
  // An inclusion adds a file entry of its own: Foo.inc is included three times and its line
  // carries the indexes 1, 4 and 5. In the last line the first "}" already closes the comment that
  // hides one directive, and "//" hides the other, so the line stays whole.
  ExpectLines(m.CodeLines, {{"star;", 1, 0},
                            {"quoted;", 2, 0},
                            {"pas;", 3, 0},
                            {"", 0, 0},
                            // The directive in a string literal stays text.
                            {"'{$I Foo.inc}'", 0, 1},
                            {"star;", 4, 0},
                            {"", 0, 1},
                            // ... and so does one in another comment.
                            {"(* {$I Foo.inc} *)", 0, 2},
                            {"star;", 5, 0},
                            {"", 0, 2},
                            {"{ {$I Foo.inc} } // {$I Foo.inc}", 0, 3}});
}

TEST(LoadSourceLines, MissingExcludedAndSelfIncludedFiles) {
  TTestRun run;
  TempDir dir;
  WriteBytes(dir / "self.inc", "s1;\n{$I self.inc}\ns2;\n");
  WriteBytes(dir / "skip/hidden.inc", "hidden;\n");
  WriteBytes(dir / "Foo.pas", "{$I self.inc}\nx; {$I missing.inc}\n{$I hidden.inc} y;\n");
  TTestModule m;
  // The folder is both searched and excluded, so hidden.inc can be reached but must be left out.
  // The two cases differ in the lines: a missing file's directive stays as text, an excluded
  // file's directive is cut out.
  m.SearchDirs = {dir / "skip"};
  m.ExcludedDirs = {dir / "skip"};
  m.Load(dir / "Foo.pas");
  ExpectLines(m.CodeLines, {{"s1;", 1, 0},
                            {"", 1, 1},  // including itself: passed over
                            {"s2;", 1, 2},
                            {"", 0, 0},
                            {"x;", 0, 1},
                            {"{$I missing.inc}", 0, 1},
                            {"", 0, 1},
                            {"y;", 0, 2}});  // excluded: no line left
  ASSERT_EQ(m.FilesNotFound.size(), 2u);
  // The last number is the expanded index reached when the name was met. For missing.inc that is
  // 5, the line of its kept directive; hidden.inc leaves no line, so its 7 is the index that "y;"
  // then takes.
  EXPECT_EQ(m.FilesNotFound[0], std::make_tuple(std::string("missing.inc"), 0, 5));
  EXPECT_EQ(m.FilesNotFound[1], std::make_tuple(std::string("hidden.inc"), 0, 7));
  // Just Foo.pas and self.inc: neither a file that was not found nor the skipped self-inclusion
  // adds an entry.
  EXPECT_EQ(m.SourcePaths.size(), 2u);
}

TEST(LoadSourceLines, IncludeCyclesAndDeepNestingStopWithAnError) {
  TTestRun run;
  TempDir dir;
  WriteBytes(dir / "A.inc", "a;\n{$I B.inc}\n");
  WriteBytes(dir / "B.inc", "b;\n\n{$I A.inc}\n");
  WriteBytes(dir / "Foo.pas", "{$I A.inc}\n");
  {
    TTestModule m;
    EXPECT_EQ(Message([&] { m.Load(dir / "Foo.pas"); }),
              "Circular $I-directive at line 3 in " + (dir / "B.inc") + ": " + (dir / "A.inc") +
                  " is already being included");
  }
  // The main file counts as open too.
  WriteBytes(dir / "Back.inc", "{$I Main.pas}\n");
  WriteBytes(dir / "Main.pas", "{$I Back.inc}\n");
  {
    TTestModule m;
    EXPECT_EQ(Message([&] { m.Load(dir / "Main.pas"); }),
              "Circular $I-directive at line 1 in " + (dir / "Back.inc") + ": " +
                  (dir / "Main.pas") + " is already being included");
  }
  // A long chain of distinct files is bounded.
  for (int k = 0; k <= MaxIncludeDepth + 1; ++k)
    WriteBytes(dir / ("d" + std::to_string(k) + ".inc"),
               "{$I d" + std::to_string(k + 1) + ".inc}\n");
  // All files of the chain differ, so the check for cycles cannot stop it. The depth limit has to
  // act before the last file, whose directive names a file that does not exist.
  WriteBytes(dir / "Deep.pas", "{$I d0.inc}\n");
  {
    TTestModule m;
    std::string msg = Message([&] { m.Load(dir / "Deep.pas"); });
    // rfind with position 0 tests for a prefix. The file name is left open because it depends on
    // MaxIncludeDepth.
    EXPECT_EQ(msg.rfind("$I-directives nested too deeply at line 1 in ", 0), 0u) << msg;
  }
}

TEST(LoadSourceLines, BrokenIncludeDirectiveNamesLineAndFile) {
  TTestRun run;
  TempDir dir;
  WriteBytes(dir / "inc.inc", "a;\n{$I  }\n");
  WriteBytes(dir / "Foo.pas", "x;\n{$I inc.inc}\n");
  TTestModule m;
  EXPECT_EQ(Message([&] { m.Load(dir / "Foo.pas"); }),
            "$I-directive broken at line 2 in " + (dir / "inc.inc"));
}

// The same text, "Größe := 'é€';" and a second line, in every encoding a
// file may have.
TEST(LoadSourceLines, FilesAreReadInTheirEncoding) {
  // The literal is split before "e" because a hex escape takes in all hex digits that follow, and
  // "e" is one.
  const std::string text = "Gr\xC3\xB6\xC3\x9F" "e := '\xC3\xA9\xE2\x82\xAC';";
  struct TCase {
    const char* Name;
    std::string Bytes;
    TextEncoding FileEncoding;
    // Differs from the file's own encoding for UTF-16, whose lines are held as UTF-8. ANSI lines
    // stay in ANSI and are not widened.
    TextEncoding LinesEncoding;
  };
  const std::vector<TCase> cases = {
      {"UTF-8 with mark", "\xEF\xBB\xBF" + text + "\r\nend.\r\n", TextEncoding::Utf8,
       TextEncoding::Utf8},
      {"UTF-8 without mark", text + "\nend.\n", TextEncoding::Utf8, TextEncoding::Utf8},
      {"UTF-16 LE", EncodeTextBytes(text + "\r\nend.\r\n", TextEncoding::Utf16LE, true),
       TextEncoding::Utf16LE, TextEncoding::Utf8},
      {"UTF-16 BE", EncodeTextBytes(text + "\r\nend.\r\n", TextEncoding::Utf16BE, true),
       TextEncoding::Utf16BE, TextEncoding::Utf8},
      {"ANSI (cp1252)", "Gr\xF6\xDF" "e := '\xE9\x80';\r\nend.\r\n", TextEncoding::Ansi,
       TextEncoding::Ansi},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestRun run;
    TempDir dir;
    WriteBytes(dir / "Foo.pas", c.Bytes);
    TTestModule m;
    m.Load(dir / "Foo.pas");
    // Texts gives UTF-8 whatever the lines are held in, so one expectation serves all cases.
    EXPECT_EQ(m.Texts(), (std::vector<std::string>{text, "end."}));
    ASSERT_EQ(m.SourceEncodings.size(), 1u);
    EXPECT_EQ(m.SourceEncodings[0], c.FileEncoding);
    EXPECT_EQ(m.CodeLines.GetEncoding(), c.LinesEncoding);
    // The tokenizer reads the lines in the module's encoding.
    std::ostringstream out;
    m.CodeLines.SaveToStream(out);
    // Lines are written in their held encoding and end in CR LF, also where the file had bare LF.
    EXPECT_EQ(out.str(), EncodeTextBytes(text + "\r\nend.\r\n", c.LinesEncoding, false));
    // Sealed by the line scan into the one buffer the tokenizer reads: the
    // lines still read as UTF-8, and a parse step reads the same bytes.
    m.Scan();
    ASSERT_TRUE(m.CodeLines.Sealed());
    EXPECT_EQ(m.Texts(), (std::vector<std::string>{text, "end."}));
    EXPECT_EQ(m.CodeLines.Text(), out.str());
    TLinesSource source(m.CodeLines);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(source.Stream()), {}), out.str());
  }
}

// A main file read from memory (as the fuzz targets read one) gives what
// the same bytes give from disk: lines, encodings, include files found and
// not found, and the errors of undecodable text.
TEST(LoadSourceText, ReadsAsTheSameBytesFromAFile) {
  const std::string text = "Gr\xC3\xB6\xC3\x9F" "e := 1;";
  const std::pair<const char*, std::string> cases[] = {
      {"UTF-8 with mark", "\xEF\xBB\xBF" + text + "\r\nend.\r\n"},
      {"UTF-16 LE", EncodeTextBytes(text + "\r\nend.\r\n", TextEncoding::Utf16LE, true)},
      {"ANSI", "Gr\xF6\xDF" "e := 1;\nend.\n"},
      {"include files", "x;\t{$I inc1.inc} {$I none.inc}\r\n  y;"},
      {"broken UTF-8", "\xEF\xBB\xBFx := '\xC3\x28';\n"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    TTestRun run;
    TempDir dir;
    WriteBytes(dir / "inc1.inc", "i;");
    WriteBytes(dir / "Foo.pas", bytes);
    TTestModule fromFile, fromMemory;
    // Readable input gives "no exception" on both sides, so one comparison covers good and bad
    // bytes. The state left behind is compared after a failure too.
    const std::string fileError = Message([&] { fromFile.Load(dir / "Foo.pas"); });
    // LoadSourceText expects the main file's entry at index 0, so the test adds it with a count of
    // 0. The comparison of SourcePaths below holds only if the load fills in the number of lines.
    // The path also matters for finding inc1.inc, though the bytes come from memory.
    fromMemory.SourcePaths.push_back({dir / "Foo.pas", 0});
    EXPECT_EQ(Message([&] { LoadSourceText(fromMemory, dir / "Foo.pas", bytes); }), fileError);
    EXPECT_EQ(fromMemory.Texts(), fromFile.Texts());
    EXPECT_EQ(fromMemory.SourcePaths, fromFile.SourcePaths);
    EXPECT_EQ(fromMemory.SourceEncodings, fromFile.SourceEncodings);
    EXPECT_EQ(fromMemory.CodeLines.GetEncoding(), fromFile.CodeLines.GetEncoding());
    EXPECT_EQ(fromMemory.FilesNotFound, fromFile.FilesNotFound);
  }
}

TEST(LoadSourceLines, EightBitTextFollowsTheConfiguredCodePage) {
  // The code page outlives this test's objects. Under 1251 the byte CF is U+041F, which is D0 9F
  // in UTF-8.
  ASSERT_TRUE(SetAnsiCodePage(1251));
  TTestRun run;
  TempDir dir;
  WriteBytes(dir / "Foo.pas", "s := '\xCF\xF0\xE8';\r\nend.\r\n");
  TTestModule m;
  m.Load(dir / "Foo.pas");
  std::vector<std::string> texts = m.Texts();
  // Set back before the texts are compared, so a mismatch cannot leave 1251 to later tests, which
  // count on 1252. The texts are fetched earlier, while 1251 still holds.
  ASSERT_TRUE(SetAnsiCodePage(1252));
  EXPECT_EQ(texts, (std::vector<std::string>{"s := '\xD0\x9F\xD1\x80\xD0\xB8';", "end."}));
}

TEST(LoadSourceLines, AnsiModuleMeetingUnicodeIncludeBecomesUtf8) {
  TTestRun run;
  TempDir dir;
  WriteBytes(dir / "Foo.pas", "s := '\xE9';\n{$I wide.inc}\n");
  WriteBytes(dir / "wide.inc", EncodeTextBytes("t := '\xE2\x82\xAC';\n", TextEncoding::Utf16LE, true));
  WriteBytes(dir / "Bar.pas", "s := '\xE2\x82\xAC';\n{$I ansi.inc}\n");
  WriteBytes(dir / "ansi.inc", "t := '\xE9';\n");
  TTestModule foo;
  foo.Load(dir / "Foo.pas");
  EXPECT_EQ(foo.CodeLines.GetEncoding(), TextEncoding::Utf8);
  EXPECT_EQ(foo.SourceEncodings, (std::vector<TextEncoding>{TextEncoding::Ansi, TextEncoding::Utf16LE}));
  // This line was loaded as ANSI before the include file turned the module to UTF-8, so lines
  // already held must be converted: E9 becomes C3 A9. SourceEncodings still tells how the files
  // themselves were encoded.
  EXPECT_EQ(foo.Texts()[0], "s := '\xC3\xA9';");
  EXPECT_EQ(foo.Texts()[1], "t := '\xE2\x82\xAC';");
  TTestModule bar;
  bar.Name = "Bar";
  bar.Load(dir / "Bar.pas");
  EXPECT_EQ(bar.CodeLines.GetEncoding(), TextEncoding::Utf8);
  // The other direction: the module is UTF-8 from the start and the ANSI include file's lines are
  // converted as they come in.
  EXPECT_EQ(bar.Texts()[1], "t := '\xC3\xA9';");
}

TEST(LoadSourceLines, LineEndsCrLfLfAndBareCr) {
  TTestRun run;
  TempDir dir;
  WriteBytes(dir / "Foo.pas", "a;\r\nb;\nc;\rd;\r\n\re;");
  TTestModule m;
  m.Load(dir / "Foo.pas");
  ExpectLines(m.CodeLines,
              {{"a;", 0, 0}, {"b;", 0, 1}, {"c;", 0, 2}, {"d;", 0, 3}, {"", 0, 4}, {"e;", 0, 5}});
}

TEST(LoadSourceLines, IncludeFileIsReadFromDiskOncePerRun) {
  TTestRun run;
  TempDir dir;
  WriteBytes(dir / "shared.inc", "{$DEFINE X}\n");
  WriteBytes(dir / "A.pas", "{$I shared.inc}\n");
  WriteBytes(dir / "B.pas", "{$I shared.inc}\n");
  TTestModule a("A");
  a.Load(dir / "A.pas");
  std::optional<TextEncoding> cachedEncoding;
  EXPECT_NE(run.G.IncludeFileCache->GetList(dir / "shared.inc", cachedEncoding), nullptr);
  EXPECT_TRUE(run.G.IncludeFileCache->IsCached(dir / "shared.inc"));
  // Changed on disk after the first read: the second unit still gets the
  // lines read first, with their encoding.
  WriteBytes(dir / "shared.inc", EncodeTextBytes("changed;\n", TextEncoding::Utf16LE, true));
  // Both modules load within one TTestRun and so share its IncludeFileCache.
  TTestModule b("B");
  b.Load(dir / "B.pas");
  EXPECT_EQ(b.Texts(), (std::vector<std::string>{"{$DEFINE X}", ""}));
  // Plain ASCII without a mark counts as ANSI. Utf16LE here would mean that the changed file was
  // read.
  EXPECT_EQ(b.SourceEncodings.back(), TextEncoding::Ansi);
  // The main file itself is never cached.
  EXPECT_EQ(run.G.IncludeFileCache->GetList(dir / "A.pas", cachedEncoding), nullptr);
  EXPECT_FALSE(run.G.IncludeFileCache->IsCached(dir / "A.pas"));
}

TEST(DistinctSourceLines, EachFileCountsOnceHoweverOftenItIsRead) {
  TTestRun run;
  TempDir dir;
  WriteBytes(dir / "shared.inc", "x := 1;\ny := 2;\n");
  WriteBytes(dir / "A.pas", "unit A;\n{$I shared.inc}\n{$I shared.inc}\nend.\n");
  WriteBytes(dir / "B.pas", "unit B;\n{$I SHARED.INC}\nend.\n");
  WriteBytes(dir / "B.dfm", "object F: TF\nend\n");
  // The count is kept outside TTestRun, so lines from tests run earlier in the same process would
  // still be in it.
  ResetDistinctSourceLines();
  EXPECT_EQ(DistinctSourceLines(), 0);

  // The include file's lines count once, though the module holds them twice.
  TTestModule a("A");
  a.Load(dir / "A.pas");
  // CurrLine counts both inclusions, 8 lines; the distinct count below takes the include file's
  // two lines once, 6.
  EXPECT_EQ(a.CurrLine(), 4 + 2 + 2);
  EXPECT_EQ(DistinctSourceLines(), 4 + 2);
  // A second file counts in full; the include file named in other case and
  // the form file add nothing.
  TTestModule b("B");
  b.Load(dir / "B.pas");
  b.LoadForm(dir / "B.dfm");
  EXPECT_EQ(b.CurrLine(), 3 + 2);
  EXPECT_EQ(DistinctSourceLines(), 4 + 2 + 3);
  // A main file read again under another case of its name adds nothing.
  TTestModule again("A");
  again.Load(dir / "a.PAS");
  EXPECT_EQ(again.CurrLine(), 4 + 2 + 2);
  EXPECT_EQ(DistinctSourceLines(), 4 + 2 + 3);

  ResetDistinctSourceLines();
  EXPECT_EQ(DistinctSourceLines(), 0);
  // The reset also forgets which files were counted. The include file was already read in this
  // run, yet its 2 lines count again beside the 3 of B.pas.
  TTestModule afresh("B");
  afresh.Load(dir / "B.pas");
  EXPECT_EQ(DistinctSourceLines(), 3 + 2);
}

TEST(LoadSourceLines, SearchedStringsOfReportedModules) {
  TTestRun run;
  run.G.SearchedStringsRef = TAutoStringList::Create();
  for (const char* s : {"TODO", "", "Gr\xC3\xB6\xC3\x9F" "e", "absent"})
    run.G.SearchedStringsRef->Add(s);
  TempDir dir;
  // The file is ANSI while the searched strings are UTF-8, so finding the second line's word needs
  // both in one encoding.
  WriteBytes(dir / "Foo.pas", "// TODO one\nx := Gr\xF6\xDF" "e;\n\n// TODO two\n");
  TTestModule m;
  m.Load(dir / "Foo.pas");
  std::vector<std::string> found, notFound;
  for (int i = 0; i < run.G.StringsFound->Count(); ++i) found.push_back(run.G.StringsFound->Get(i));
  for (int i = 0; i < run.G.StringsNotFound->Count(); ++i)
    notFound.push_back(run.G.StringsNotFound->Get(i));
  // Entries are string, file and line from 0, in text order and not in the order the strings were
  // added. Padding the number with blanks keeps text order equal to line order, as 9 would
  // otherwise follow 10. The empty string shows up in neither list.
  EXPECT_EQ(found, (std::vector<std::string>{"Gr\xC3\xB6\xC3\x9F" "e;Foo.pas;         1",
                                             "TODO;Foo.pas;         0",
                                             "TODO;Foo.pas;         3"}));
  EXPECT_EQ(notFound, (std::vector<std::string>{"absent;Foo.pas;-1"}));

  // A module that is not reported is not searched.
  run.G.StringsFound->Clear();
  TTestModule quiet("Quiet");
  quiet.Reported = false;
  quiet.Load(dir / "Foo.pas");
  EXPECT_EQ(run.G.StringsFound->Count(), 0);
}

TEST(LoadSourceLines, ProgressCaptionsAndCounter) {
  TTestRun run;
  std::vector<std::string> captions;
  std::vector<std::int32_t> counters;
  run.G.UpdateCaptionProc = [&](std::string_view H, std::string_view N) {
    // Copied into a string at once, because a string_view does not own its text and may not
    // outlive the call.
    captions.push_back(std::string(H) + std::string(N));
  };
  run.G.UpdateCounterProc = [&](std::int32_t C, std::int32_t) { counters.push_back(C); };
  TempDir dir;
  std::string body;
  for (int i = 0; i < 150; ++i) body += "x;\n";
  WriteBytes(dir / "Foo.pas", body + "{$I i.inc}\n");
  WriteBytes(dir / "i.inc", "y;\n");
  TTestModule m;
  m.Load(dir / "Foo.pas");
  // The caption goes back to the main file when the include file is done.
  EXPECT_EQ(captions, (std::vector<std::string>{"Loading Foo.pas", "Loading i.inc", "Loading Foo.pas"}));
  EXPECT_EQ(counters, (std::vector<std::int32_t>{1, 101, 152}));
}

TEST(LoadSourceLines, FilesThatCannotBeReadGiveOwnHandledErrors) {
  TTestRun run;
  TempDir dir;
  // A missing main file.
  {
    TTestModule m;
    std::string msg = Message([&] { m.Load(dir / "Nope.pas"); });
    EXPECT_NE(msg.find("Nope.pas"), std::string::npos) << msg;
    // The system's wording is left open; this checks that Message did not add its prefix for a
    // wrong exception class.
    EXPECT_EQ(msg.rfind("wrong", 0), std::string::npos) << msg;
  }
  // A folder given as main file.
  std::filesystem::create_directories(dir / "Folder.pas");
  {
    TTestModule m;
    EXPECT_EQ(Message([&] { m.Load(dir / "Folder.pas"); }),
              "Cannot open file \"" + (dir / "Folder.pas") + "\". Not a regular file");
  }
  // A FIFO and a device reached as include files: refused without being
  // opened (a FIFO would block, /dev/zero would never end).
  ASSERT_EQ(::mkfifo((dir / "fifo.inc").c_str(), 0600), 0);
  // The link has to be judged by its target: the name looks like any include file, but the device
  // behind it has no end.
  std::filesystem::create_symlink("/dev/zero", dir / "zero.inc");
  for (const char* inc : {"fifo.inc", "zero.inc"}) {
    SCOPED_TRACE(inc);
    WriteBytes(dir / "Foo.pas", std::string("x;\n{$I ") + inc + "}\n");
    TTestModule m;
    // The message for an include file wraps the one a main file would give and adds the place of
    // the directive, with the line counted from 1.
    EXPECT_EQ(Message([&] { m.Load(dir / "Foo.pas"); }),
              "Cannot read " + (dir / inc) + " referenced at line 2 in " + (dir / "Foo.pas") +
                  ": Cannot open file \"" + (dir / inc) + "\". Not a regular file");
  }
  // Bytes that are no UTF-8 after a UTF-8 mark.
  WriteBytes(dir / "Bad.pas", "\xEF\xBB\xBFx := '\xC3\x28';\n");
  {
    TTestModule m;
    // The mark commits the file to UTF-8, where C3 must be followed by a byte from 80 to BF, and
    // 28 is none. There is no falling back to ANSI as for bytes without a mark.
    EXPECT_EQ(Message([&] { m.Load(dir / "Bad.pas"); }),
              "An encoding error occurred in " + (dir / "Bad.pas") +
                  ". Please check the file for any invalid characters.");
  }
}

// One line and the pieces expected from it. Where Result is true, Before, Directive and After
// joined give Line again; where it is false, the strings are not compared.
struct TSplitCase {
  const char* Line;
  TCompilerVersion Compiler;
  bool Result;
  const char* FileName;
  const char* Before;
  const char* Directive;
  const char* After;
};

TEST(SplitIncludeDirective, CutsTheFirstDirectiveOutOfALine) {
  const TCompilerVersion d12 = TCompilerVersion::D12Win32;
  // Under D1 "//" opens no comment, so the directive behind it is found. A directive inside an
  // open comment or without its closing brace is not one, and neither are the switch {$I+} and
  // longer words such as $IFDEF.
  const std::vector<TSplitCase> cases = {
      {"a {$I x.inc} b", d12, true, "x.inc", "a ", "{$I x.inc}", " b"},
      {"{$INCLUDE  x.inc  }", d12, true, "x.inc", "", "{$INCLUDE  x.inc  }", ""},
      {"(*$i 'my file.inc'*)z", d12, true, "my file.inc", "", "(*$i 'my file.inc'*)", "z"},
      {"{$I a.inc b.inc}", d12, true, "a.inc", "", "{$I a.inc b.inc}", ""},
      {"{$I *.inc}", d12, true, "Foo.inc", "", "{$I *.inc}", ""},
      {"{ c } (* d *) {$I x}", d12, true, "x", "{ c } (* d *) ", "{$I x}", ""},
      {"s := '{$I x}'; {$I y}", d12, true, "y", "s := '{$I x}'; ", "{$I y}", ""},
      {"// {$I x}", d12, false, "", "", "", ""},
      {"// {$I x}", TCompilerVersion::D1, true, "x", "// ", "{$I x}", ""},
      {"{ open {$I x}", d12, false, "", "", "", ""},
      {"{$I x", d12, false, "", "", "", ""},
      {"{$I+} {$IFDEF X}", d12, false, "", "", "", ""},
      {"{$INCLUDEX y}", d12, false, "", "", "", ""},
  };
  TTestRun run;
  for (const TSplitCase& c : cases) {
    SCOPED_TRACE(c.Line);
    // The splitter takes the compiler version from the run's globals, so it has to be set before
    // the call.
    run.G.Compiler = c.Compiler;
    std::string fileName, directive, after, before;
    // The four results are all strings and do not come in reading order: after stands ahead of
    // before, and swapping them would still compile.
    ASSERT_EQ(SplitIncludeDirective("Foo", c.Line, fileName, directive, after, before), c.Result);
    if (!c.Result) continue;
    EXPECT_EQ(fileName, c.FileName);
    EXPECT_EQ(before, c.Before);
    EXPECT_EQ(directive, c.Directive);
    EXPECT_EQ(after, c.After);
  }
  std::string f, d, a, b;
  // A closed directive with a blank name throws, whereas an unclosed one just gives false.
  EXPECT_THROW(SplitIncludeDirective("Foo", "{$I   }", f, d, a, b), EIncludeBroken);
}

// Positions count from 1. In "$include x" the word starts at 2 and its blank is at 9, so start
// becomes 10, where the file name begins. A blank with nothing behind it is not enough, and
// position 0 gives false.
TEST(IsIncludeDirectiveAt, LetterIOrINCLUDEFollowedByABlank) {
  int start = 0;
  EXPECT_TRUE(IsIncludeDirectiveAt("I x.inc", 1, start));
  EXPECT_EQ(start, 3);
  EXPECT_TRUE(IsIncludeDirectiveAt("$include x", 2, start));
  EXPECT_EQ(start, 10);
  EXPECT_FALSE(IsIncludeDirectiveAt("I", 1, start));
  EXPECT_FALSE(IsIncludeDirectiveAt("I ", 1, start));
  EXPECT_FALSE(IsIncludeDirectiveAt("IFDEF X", 1, start));
  EXPECT_FALSE(IsIncludeDirectiveAt("I+", 1, start));
  EXPECT_FALSE(IsIncludeDirectiveAt("I x", 0, start));
}

}  // namespace
}  // namespace korvane
