// The line scan over a module's expanded lines: comments, inactive
// conditional code, the end of the module, suppression markers, the string
// word under H-, resource directives, counts and the scan's errors.
#include <gtest/gtest.h>

#include "engine/core/Utf16.h"
#include "engine/source/LineScan.h"
#include "source/LoadingTestSupport.h"

namespace korvane {
namespace {

using korvane::testing::TempDir;
using korvane::testing::TTestModule;
using korvane::testing::TTestRun;
using korvane::testing::WriteBytes;

// Builds the expected text of inactive code, where one blank stands for each character.
std::string Blanks(std::size_t N) { return std::string(N, ' '); }

// Turns every outcome of a scan into a text, so a test compares one string. A scan that passes, or
// fails with another exception class, gives a text that matches no expected message.
std::string ScanError(TTestModule& M) {
  try {
    M.Scan();
  } catch (const EOwnHandledError& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("wrong exception class: ") + e.what();
  }
  return "no exception";
}

// Texts and Statuses describe the lines left after the scan, which are fewer than Lines when the
// module ends early. In the cases below, status 0 is a line without code, 3 is code, 2 is wholly
// inactive code and 1 is a mix of active and inactive. Comments alone give 6, 7 or 8 and comments
// beside code 9, 10 or 11, for asterisk, curly and slash in that order.
struct TScanCase {
  const char* Name;
  std::vector<std::string> Lines;
  std::vector<std::string> Texts;
  std::vector<int> Statuses;
};

// All cases share one run, but each gets a new module, so no conditional state or text carries
// over to the next case. Defines holds symbols that are set from outside the source.
void RunCases(const std::vector<TScanCase>& Cases, const std::string& Defines = "") {
  TTestRun run;
  for (const TScanCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    TTestModule m("Foo", Defines);
    m.SetLines(c.Lines);
    m.Scan();
    EXPECT_EQ(m.Texts(), c.Texts);
    EXPECT_EQ(m.Statuses(), c.Statuses);
  }
}

TEST(LineScan, CommentsOfTheThreeKinds) {
  // A block comment leaves one blank on the line where it closes, so "{ c } x;" becomes two blanks
  // and "x;". A slash comment leaves nothing, and the blanks at both ends of that line go too.
  // Lines in the middle of a block comment become empty but stay in place, so line indexes still
  // match.
  RunCases({
      {"slash after code", {"x := 1; // note"}, {"x := 1;"}, {11}},
      {"slash only", {"// only"}, {""}, {8}},
      {"curly before code", {"{ c } x;"}, {"  x;"}, {10}},
      {"asterisk after code", {"x; (* c *)"}, {"x;  "}, {9}},
      {"asterisk only", {"(* c *)"}, {" "}, {6}},
      {"curly spanning lines",
       {"a;", "b; { one", "two", "three } c;", "d;"},
       {"a;", "b; ", "", "  c;", "d;"},
       {3, 10, 7, 10, 3}},
      {"comment openers inside a literal",
       {"s := '{ (* // }'; // x"},
       {"s := '{ (* // }';"},
       {11}},
      {"(*) does not close itself", {"(*) x", "*) y;"}, {"", "  y;"}, {6, 9}},
      {"closing parenthesis and semicolon are no code", {")", ";", ");", "s", "x"}, {")", ";", ");", "s", "x"}, {0, 0, 0, 0, 3}},
      {"a word is code by any letter other than s",
       {"ss", "sS s", "xs", "ssx", "s_", "s\xC3\xA9", "s9"},
       {"ss", "sS s", "xs", "ssx", "s_", "s\xC3\xA9", "s9"},
       {0, 0, 3, 3, 3, 3, 3}},
      {"blanks around code before a slash comment", {"  x;  // c"}, {"x;"}, {11}},
      {"directive spanning lines", {"{$IFDEF", "NOPE}", "a;", "{$ENDIF} b;"}, {"", " ", Blanks(2), "  b;"}, {0, 0, 2, 3}},
  });
}

// For this compiler the two slashes don't open a comment: the text stays whole and the line counts
// as code alone.
TEST(LineScan, SlashIsPlainTextForBorlandPascalAndDelphi1) {
  TTestRun run(TCompilerVersion::BP7);
  TTestModule m;
  m.SetLines({"x // y"});
  m.Scan();
  EXPECT_EQ(m.Texts(), (std::vector<std::string>{"x // y"}));
  EXPECT_EQ(m.Statuses(), (std::vector<int>{3}));
}

TEST(LineScan, CommentTextsAndCounts) {
  TTestRun run;
  TTestModule m;
  m.SetLines({"unit Foo; // c", "{ a }", "", "x := 1;", "(* b", "c *) y;"});
  m.Scan();
  EXPECT_EQ(m.Statuses(), (std::vector<int>{11, 7, 0, 3, 6, 9}));
  const TCodeLines& l = m.CodeLines;
  // Only the lines at index 0, 3 and 5 hold code; a comment alone or an empty line isn't counted.
  EXPECT_EQ(l.GetLOC(0, 5), 3);
  // A range whose end lies before its start gives zero.
  EXPECT_EQ(l.GetLOC(3, 2), 0);
  // Characters are counted over the full original length of the code lines, comments included:
  // "unit Foo; // c" has 14, although only nine of them are code.
  EXPECT_EQ(l.GetChars(0, 5), 14 + 7 + 7);
  EXPECT_EQ(l.GetNumCommentLines(0, 5), 4);
  // " c" + 2, " a " + 2, " b" + 2 (opening), "c " + 2 (closing).
  EXPECT_EQ(l.GetNumCommentChars(0, 5), 4 + 5 + 4 + 4);
  const TCodeComments& c = l.Comments();
  // Four lines carry comments, but the block over the last two is a single comment, placed at the
  // line where it opens.
  ASSERT_EQ(c.Count(), 3);
  EXPECT_EQ(c.GetCaption(0), " c");
  EXPECT_EQ(c.GetLocation(0).Line, 0);
  EXPECT_EQ(c.GetCaption(1), " a ");
  EXPECT_EQ(c.GetCaption(2), " b\r\nc ");
  EXPECT_EQ(c.GetLocation(2).Line, 4);
}

// A comment's text, made when asked for, is the text it had in the file,
// whatever the file's encoding and line ends: UTF-8 inside, the parts of a
// block comment over several lines joined by CR LF.
TEST(LineScan, ACommentsTextIsItsTextInTheFile) {
  TTestRun run;
  TempDir dir;
  // In UTF-8: e with acute accent, the euro sign, a CJK character.
  const std::vector<std::string> lines = {
      "unit Foo; // caf\xC3\xA9 note",
      "{ one",
      "two \xE2\x82\xAC",
      "three } interface",
      "x := 1; (* a *) y; { b }(*c",
      "*)",
      "{}// \xE4\xB8\xAD",
      "end."};
  const std::vector<std::pair<std::string, std::int32_t>> expected = {
      {" caf\xC3\xA9 note", 0}, {" one\r\ntwo \xE2\x82\xAC\r\nthree ", 1}, {" a ", 4},
      {" b ", 4}, {"c\r\n", 4}, {"", 6}, {" \xE4\xB8\xAD", 6}};
  const auto joined = [&](std::string_view Eol) {
    std::string t;
    for (const std::string& l : lines) t += l + std::string(Eol);
    return t;
  };
  // Replaces the UTF-8 bytes of the two characters by their single cp1252 bytes. The search ends
  // because no replacement contains the bytes looked for.
  const auto ansi = [](std::string S) {  // cp1252 for the characters it has
    for (auto [from, to] : {std::pair<std::string, std::string>{"\xC3\xA9", "\xE9"},
                            {"\xE2\x82\xAC", "\x80"}})
      for (std::size_t at; (at = S.find(from)) != std::string::npos;)
        S.replace(at, from.size(), to);
    return S;
  };
  // Writes the byte order mark for little endian and then the low byte of each unit first: the
  // euro sign, U+20AC, becomes AC 20.
  const auto utf16 = [](const std::string& S) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : Utf8ToUtf16(S)) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>(c >> 8);
    }
    return bytes;
  };
  struct TFile {
    std::string Name;
    std::string Bytes;
  };
  std::vector<TFile> files;
  // Three encodings with two line ends give six files. The expected texts are the same for all, so
  // CR LF inside a caption can't simply be copied from a file that has LF.
  for (const std::string eol : {"\r\n", "\n"}) {
    const std::string e = eol == "\n" ? " LF" : " CR LF";
    files.push_back({"UTF-8" + e, joined(eol)});
    files.push_back({"UTF-8 with its mark" + e, "\xEF\xBB\xBF" + joined(eol)});
    files.push_back({"UTF-16" + e, utf16(joined(eol))});
  }
  // cp1252 cannot hold the CJK character: an ANSI file without it.
  std::vector<std::string> ansiLines = lines;
  // The replaced line still holds two comments, so the count and the indexes of the expected list
  // stay valid and only the last text differs.
  ansiLines[6] = "{}// x";
  std::string ansiText;
  for (const std::string& l : ansiLines) ansiText += ansi(l) + "\r\n";
  for (const TFile& f : files) {
    SCOPED_TRACE(f.Name);
    // Every pass overwrites the same file and loads it into a new module.
    WriteBytes(dir / "Foo.pas", f.Bytes);
    TTestModule m;
    m.Load(dir / "Foo.pas");
    m.Scan();
    const TCodeComments& c = m.CodeLines.Comments();
    ASSERT_EQ(c.Count(), static_cast<std::int32_t>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const auto I = static_cast<std::int32_t>(i);
      EXPECT_EQ(c.GetCaption(I), expected[i].first) << i;
      EXPECT_EQ(c.CaptionView(I), expected[i].first) << i;
      EXPECT_EQ(c.GetLocation(I).Line, expected[i].second) << i;
      EXPECT_EQ(c.GetLocation(I).Module, 0) << i;
    }
  }
  SCOPED_TRACE("cp1252");
  WriteBytes(dir / "Foo.pas", ansiText);
  TTestModule m;
  m.Load(dir / "Foo.pas");
  m.Scan();
  // Confirms that the file was really read as ANSI; without this the texts below could match by
  // another route.
  ASSERT_EQ(m.CodeLines.GetEncoding(), TextEncoding::Ansi);
  const TCodeComments& c = m.CodeLines.Comments();
  ASSERT_EQ(c.Count(), static_cast<std::int32_t>(expected.size()));
  // Stops before the last entry, whose text differs in this file and is checked on its own below.
  for (std::size_t i = 0; i + 1 < expected.size(); ++i)
    EXPECT_EQ(c.GetCaption(static_cast<std::int32_t>(i)), expected[i].first) << i;
  EXPECT_EQ(c.GetCaption(6), " x");
}

TEST(LineScan, InactiveConditionalCodeIsBlanked) {
  // A directive or an inactive comment shrinks to one blank, while other inactive code keeps its
  // length in characters, not bytes. The literal line "x := 'it''s';" gives 13 blanks, and the
  // eight characters from the umlaut to the semicolon give 8, though they take 11 bytes in UTF-8.
  RunCases(
      {
          {"nested conditionals",
           {"{$IFDEF UNDEFINED}", "x := 'it''s';", "{ comment }", "{$IFDEF DEBUG} y; {$ENDIF}",
            "{$ELSE}", "z := 1;", "{$ENDIF}", "w; {$IFNDEF UNDEFINED} v; {$ELSE} u; {$ENDIF}"},
           {" ", Blanks(13), " ", Blanks(6), " ", "z := 1;", " ",
            "w; " + Blanks(1) + " v; " + Blanks(1) + Blanks(4) + Blanks(1)},
           {0, 2, 0, 2, 0, 3, 0, 1}},
          {"project define and $DEFINE",
           {"{$IFDEF FROMPROJECT}a;{$ENDIF}", "{$DEFINE LOCAL}", "{$IFNDEF LOCAL}b;{$ENDIF}",
            "{$UNDEF LOCAL}{$IFDEF LOCAL}c;{$ELSE}d;{$ENDIF}"},
           {" a; ", " ", " " + Blanks(2) + " ", "  " + Blanks(2) + " d; "},
           {3, 0, 2, 3}},
          {"non-ASCII inactive code keeps its character count",
           {"{$IFDEF NOPE}\xC3\xA4\xE2\x82\xAC := 1;{$ENDIF}"},
           {" " + Blanks(8) + " "},
           {2}},
          {"an inactive literal leaves a blank per character",
           {"{$IFDEF NOPE}x('\xC3\xA4\xE2\x82\xAC''b'){$ENDIF}"},
           {" " + Blanks(10) + " "},
           {2}},
      },
      "FROMPROJECT");
}

TEST(LineScan, ModuleEndsAtItsFinalEnd) {
  // The word must stand alone, outside literals and inactive code, with its point directly after
  // it. A comment between the two doesn't separate them and leaves no blank, so "END{ c }." ends
  // the module, but the real blank in "end {c}." prevents it and the next line stays.
  RunCases({
      {"later lines dropped", {"begin", "end.", "trailing", "last"}, {"begin", "end."}, {3, 3}},
      {"comment between end and its point", {"END{ c }.", "x"}, {"END."}, {10}},
      {"asterisk comment too", {"end(* c *). rest", "x"}, {"end."}, {9}},
      {"after a dot", {"x.end.", "y"}, {"x.end."}, {3}},
      {"Send. is no end", {"Send.", "&end.", "s := 'end.';"}, {"Send.", "&end.", "s := 'end.';"}, {3, 3, 3}},
      {"blank before the point", {"end {c}.", "x"}, {"end .", "x"}, {10, 3}},
      {"inactive end.",
       {"{$IFDEF NOPE}", "end.", "{$ENDIF}", "end.", "x"},
       {" ", "    ", " ", "end."},
       {0, 2, 0, 3}},
  });
  // The open conditional is not reported once the module has ended.
  TTestRun run;
  // X is defined, so the final end is active and is reached while the conditional is still open.
  TTestModule m("Foo", "X");
  m.SetLines({"{$IFDEF X}", "end."});
  EXPECT_NO_THROW(m.Scan());
}

TEST(LineScan, SuppressionMarkers) {
  struct TCase {
    const char* Line;
    int Status;
  };
  // A marker alone suppresses the whole line, status 4; with a list of reports it suppresses part,
  // status 5. One recognised entry is enough, as in FOO1;WARN, but if none can be read, as in
  // FOO1;WA, the whole line is suppressed. The marker must match in case, the report names need
  // not.
  const std::vector<TCase> cases = {
      {"x := 1; // BRVOFF", 4},
      {"x := 1; // BRVOFF WARN47;CONV", 5},
      {"x := 1; //BRVOFF:warn47 ; conv", 5},
      {"x := 1; // BRVOFF FOO1;WARN", 5},
      {"x := 1; // BRVOFF FOO1;WA", 4},
      {"x := 1; // BRVOFF WARN47 because", 4},
      {"// BRVOFF", 8},
      {"x := 1; // brvoff", 11},
      {"x := 1; { BRVOFF WARN47 }", 5},
      {"{ BRVOFF }", 4},
  };
  TTestRun run;
  // Both settings belong to the run and are in place before a module is scanned.
  run.G.SuppressedLines = true;
  run.G.SuppressedLineMarker = "BRVOFF";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    TTestModule m;
    m.SetLines({c.Line});
    m.Scan();
    EXPECT_EQ(m.Statuses(), (std::vector<int>{c.Status}));
  }

  run.G.SuppressedLineMarker = " BRVOFF ";  // the marker is used trimmed
  TTestModule m;
  m.SetLines({"a := 1; // BRVOFF", "b := 2; // BRVOFF WARN47;CONV", "c := 3;",
              "d := 4; { BRVOFF", "still comment }", "e;"});
  m.Scan();
  EXPECT_EQ(m.Statuses(), (std::vector<int>{4, 5, 3, 10, 4, 3}));
  const TCodeLines& l = m.CodeLines;
  EXPECT_TRUE(l.IsTotallySuppressedLine(0));
  EXPECT_FALSE(l.IsTotallySuppressedLine(1));
  EXPECT_TRUE(l.IsTotallySuppressedLine(4));  // the line where the comment ends
  EXPECT_TRUE(l.IsTotallySuppressedLine(-1));
  // WARN47 covers that one section of the warnings, so 48 is still reported. CONV has no number
  // and therefore covers all sections of its report, here tried with 12.
  EXPECT_TRUE(l.ReportSectionIsSuppressed(1, TBrvReport::prWarnings, 47));
  EXPECT_FALSE(l.ReportSectionIsSuppressed(1, TBrvReport::prWarnings, 48));
  EXPECT_TRUE(l.ReportSectionIsSuppressed(1, TBrvReport::prConvention, 12));
  EXPECT_FALSE(l.ReportSectionIsSuppressed(1, TBrvReport::prMemory, 1));
  EXPECT_FALSE(l.ReportSectionIsSuppressed(2, TBrvReport::prWarnings, 47));
  // An index outside the module counts as suppressed, just as -1 does above, so callers get an
  // answer instead of a failure.
  EXPECT_TRUE(l.ReportSectionIsSuppressed(999, TBrvReport::prWarnings, 47));
  ASSERT_EQ(l.SuppressedLineInfoArray().size(), 1u);
  EXPECT_EQ(l.SuppressedLineInfoArray()[0].LineIndex, 1);

  // With the option off the marker is only a comment.
  run.G.SuppressedLines = false;
  TTestModule off;
  off.SetLines({"a := 1; // BRVOFF"});
  off.Scan();
  EXPECT_EQ(off.Statuses(), (std::vector<int>{11}));
}

TEST(LineScan, StringIsShortStringWhileLongStringsAreOff) {
  // Only the whole word in any letter case is replaced, and not when a length in brackets follows.
  // At the end of a line the scan has to wait for the next code to decide, which is why several
  // cases put the semicolon on a line of its own.
  RunCases({
      {"H- and H+",
       {"{$H-}", "var s: string;", "t: string[10];", "function F(a: String): STRING;",
        "type T = string", ";", "x: strings;", "{$H+}", "u: string;"},
       {" ", "var s: ShortString;", "t: string[10];", "function F(a: ShortString): ShortString;",
        "type T = ShortString", ";", "x: strings;", " ", "u: string;"},
       {0, 3, 3, 3, 3, 0, 3, 0, 3}},
      {"LONGSTRINGS OFF, comment after the word",
       {"{$LONGSTRINGS OFF}", "s: string // c", ";", "  t: string  // c", ";"},
       {" ", "s: ShortString", ";", "t: ShortString", ";"},
       {0, 11, 0, 11, 0}},
      {"the word right after other characters",
       {"{$H-}", "a:string;", "b: xstring;", "(string)"},
       {" ", "a:ShortString;", "b: xstring;", "(ShortString)"},
       {0, 3, 3, 3}},
  });
}

TEST(LineScan, ScopedEnumsStatePerLine) {
  TTestRun run;
  TTestModule m;
  m.SetLines({"a;", "{$SCOPEDENUMS ON} b;", "c;", "{$IFDEF NOPE}{$SCOPEDENUMS OFF}{$ENDIF}", "d;",
              "{$SCOPEDENUMS OFF}", "e;"});
  m.Scan();
  std::vector<bool> got;
  // A directive already counts for the line it stands on: index 1 is true and index 5 is false.
  for (int i = 0; i < 7; ++i) got.push_back(m.CodeLines.ScopedEnums(i));
  // The directive in inactive code changes nothing.
  EXPECT_EQ(got, (std::vector<bool>{false, true, true, true, true, false, false}));
}

TEST(LineScan, ResourceDirectivesNameFormAndExtraFiles) {
  TTestRun run;
  TTestModule m;
  // The asterisk stands for the module's name, giving Foo.dfm, and a name without an extension
  // gets .res. The short and long directive names and both comment styles work alike, and the
  // resource in inactive code isn't collected.
  m.SetLines({"{$R *.dfm}", "{$R foo}", "(*$RESOURCE bar.txt*)", "{$IFDEF NOPE}{$R skip.res}{$ENDIF}"});
  m.Scan();
  EXPECT_TRUE(m.FormUsed);
  EXPECT_EQ(m.FormExtension, ".dfm");
  EXPECT_EQ(m.FormPath, "Foo.dfm");
  EXPECT_EQ(m.ExtraPaths, (std::vector<std::string>{"foo.res", "bar.txt"}));
}

TEST(LineScan, ErrorsNameTheRowAndTheFile) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Lines;
    std::string Message;
  };
  // Rows count from 1. An unclosed comment is reported where it opens, row 2 of 3, not where the
  // text runs out. A missing $ENDIF belongs to no row and names the file instead. The word string
  // at the very end is still waiting for what follows, so its error falls on row 2 of a one-line
  // module.
  const std::vector<TCase> cases = {
      {"unclosed curly comment", {"x;", "y; { open", "z;"}, "Syntax error at row 2 in Foo"},
      {"unclosed asterisk comment", {"(* open"}, "Syntax error at row 1 in Foo"},
      {"unclosed directive", {"x;", "{$IFDEF X"}, "Syntax error at row 2 in Foo"},
      {"directive error", {"x;", "{$ENDIF}"}, "Invalid compiler directive: '$ENDIF' at row 2 in Foo"},
      {"missing ENDIF", {"{$IFDEF X}", "x;"}, "$ENDIF directive missing in Foo.pas"},
      {"string word still pending", {"x: string"}, "Syntax error at row 2 in Foo"},
  };
  TTestRun run;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestModule m;
    m.SetLines(c.Lines);
    EXPECT_EQ(ScanError(m), c.Message);
  }
  TTestModule ns;
  // When a namespace is set, messages use it in place of the short module name.
  ns.Namespace = "Vcl.Foo";
  ns.SetLines({"s: string"});
  EXPECT_EQ(ScanError(ns), "Syntax error at row 2 in Vcl.Foo");
}

TEST(LineScan, ErrorInAnIncludeFileNamesThatFile) {
  TTestRun run;
  TempDir dir;
  WriteBytes(dir / "Foo.pas", "x;\n{$I a.inc}\n");
  WriteBytes(dir / "a.inc", "y;\nz; (* open\n");
  TTestModule m;
  m.Load(dir / "Foo.pas");
  // The row counts expanded lines: "x;" is 1, "y;" is 2 and the line with the open comment is 3,
  // although it is the second line of its own file.
  EXPECT_EQ(ScanError(m), "Syntax error at row 3 in " + (dir / "a.inc"));
}

TEST(LineScan, MissingIncludeFileWithBreakOnMissingInc) {
  TTestRun run;
  run.G.BreakOnMissingInc = true;
  TempDir dir;
  // The first include stands in inactive code and doesn't exist either; the message must name the
  // second one, which shows that inactive includes aren't looked for.
  WriteBytes(dir / "Foo.pas", "{$IFDEF NOPE}{$I skipped.inc}{$ENDIF}\nx; {$I missing.inc}\n");
  TTestModule m;
  m.Load(dir / "Foo.pas");
  EXPECT_EQ(ScanError(m), "Cannot find missing.inc referenced in Foo");

  // Without the option the directive is passed over.
  run.G.BreakOnMissingInc = false;
  TTestModule quiet;
  quiet.Load(dir / "Foo.pas");
  EXPECT_NO_THROW(quiet.Scan());
}

TEST(ParseSuppressionMarker, ReportsAndSections) {
  TTestRun run;
  TTestModule m;
  TCodeLines& l = m.CodeLines;
  // Calls the parser directly, without a scan, so the line numbers are only labels under which
  // details are stored.
  const auto Parse = [&](std::string_view Text, std::int32_t Line) {
    return TLineScan::ParseSuppressionMarker(l, "BRVOFF", Text, Line);
  };
  EXPECT_EQ(Parse("BRVOFF", 0), TCodeLineStatus::stCodeSuppressed);
  // Text without the marker also gives full suppression, so the caller has to make sure that the
  // marker is there before it calls.
  EXPECT_EQ(Parse("no marker here", 1), TCodeLineStatus::stCodeSuppressed);
  EXPECT_EQ(Parse("BRVOFF STWA3;memo;REDU-1;CONVx", 2), TCodeLineStatus::stPartCodeSuppressed);
  // The two calls before added no entry, since full suppression stores no details.
  ASSERT_EQ(l.SuppressedLineInfoArray().size(), 1u);
  const auto& infos = l.SuppressedLineInfoArray()[0].ReportInfoArray;
  // Four names were given but CONVx is dropped, because what follows the report name isn't a
  // number. A name without a number gets section 0, and a negative number is kept as it is.
  ASSERT_EQ(infos.size(), 3u);
  EXPECT_EQ(infos[0].Report, TBrvReport::prStrongWarnings);
  EXPECT_EQ(infos[0].Section, 3);
  EXPECT_EQ(infos[1].Report, TBrvReport::prMemory);
  EXPECT_EQ(infos[1].Section, 0);
  EXPECT_EQ(infos[2].Report, TBrvReport::prReduction);
  EXPECT_EQ(infos[2].Section, -1);
}

}  // namespace
}  // namespace korvane
