// How the command-line host reads and shows result lines.
#include "host/HostLines.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/CompilerNames.h"
#include "host/PluginHost.h"
#include "shared/ReportGlobals.h"

namespace lvx::host {
namespace {

TEST(HostLinesTest, FindingLinesAreShownReadably) {
  struct TCase {
    const char* Line;
    const char* Shown;
  };
  const TCase cases[] = {
      {"@1;;/src/File.pas;WARN47;Duplicate lines;12;1970",
       "/src/File.pas(12): WARN47 Duplicate lines"},
      {"@4;Unit1.Foo;/src/Unit1.pas;REDU1;Not used;7;1",
       "/src/Unit1.pas(7): REDU1 Not used [Unit1.Foo]"},
      {"@2;Unit1;/src/Unit1.pas;CONV3;Module finding;0;3", "/src/Unit1.pas: CONV3 Module finding [Unit1]"},
      // A path with ";" stays whole; a title with ";" too.
      {"@3;X;/src/a;b.pas;OPTI2;Use const; it is faster;5;9",
       "/src/a;b.pas(5): OPTI2 Use const; it is faster [X]"},
      // Kind 0: errors.
      {"@0;;;;Cancelled by user;0;0", "error: Cancelled by user"},
      // A syntax error's line field is one past the line of the token at
      // fault; it is shown at that token's line, as the plug-in shows it.
      {"@0;;/src/U.pas;;Syntax error type #3 (begin);17;0 for Delphi 12 (Win32)",
       "/src/U.pas(16): error: Syntax error type #3 (begin)"},
      {"@0;;/src/U.pas;;Cannot read here;17;0", "/src/U.pas(17): error: Cannot read here"},
      // Line breaks and other control characters in a name are shown
      // escaped: one finding, one output line.
      {"@4;P;/src/Bro\nken.pas;REDU1;Not used;7;1", "/src/Bro\\nken.pas(7): REDU1 Not used [P]"},
      {"@1;;/src/a\r\nb\x01.pas;WARN47;Dup;2;1", "/src/a\\r\\nb\\x01.pas(2): WARN47 Dup"},
      {"@0;;/src/Bro\nken.pas;;Syntax error type #216 (procedure);8;0 for Delphi 12 (Win32)",
       "/src/Bro\\nken.pas(7): error: Syntax error type #216 (procedure)"},
  };
  for (const TCase& c : cases) {
    std::optional<TFindingLine> f = ParseFindingLine(c.Line);
    // Stops the test before the next line dereferences an empty optional.
    ASSERT_TRUE(f) << c.Line;
    EXPECT_EQ(FormatFinding(*f), c.Shown) << c.Line;
  }
  // Each of these yields no finding: too few fields, a kind that is no digit, and a line that does
  // not start with "@".
  EXPECT_FALSE(ParseFindingLine("@1;too;few;fields"));
  EXPECT_FALSE(ParseFindingLine("@x;;;;a;0;0"));
  EXPECT_FALSE(ParseFindingLine("#0"));
}

// A handler together with the two streams it writes to. Out and Err must stay declared before
// Handler: members are built in declaration order, and the handler's constructor is given both
// streams.
struct TRun {
  std::ostringstream Out;
  std::ostringstream Err;
  TResultLineHandler Handler;
  explicit TRun(bool Raw = false) : Handler(Out, Err, Raw) {}
  void Lines(const std::vector<std::string>& L) {
    for (const std::string& s : L) Handler.HandleLine(s);
  }
};

TEST(HostLinesTest, FindingsGoToStdoutEverythingElseToStderr) {
  TRun r;
  // The "===" mark is cut off and the rest kept, blank included, so "=== 0.1 s" is shown as " 0.1
  // s". The end line "#1" turns into two lines on stderr, the completion and the count.
  r.Lines({"Parsing main module:  P.dpr", "=== 0.1 s", "@1;;/p/P.dpr;WARN47;Duplicate lines;3;1970",
           "#1"});
  EXPECT_EQ(r.Out.str(), "/p/P.dpr(3): WARN47 Duplicate lines\n");
  EXPECT_EQ(r.Err.str(),
            "Parsing main module:  P.dpr\n 0.1 s\nAnalysis completed\nFound 1 issues\n");
  EXPECT_TRUE(r.Handler.Completed());
  EXPECT_EQ(r.Handler.NumFindings(), 1);
  // The argument says whether findings count as failure: the same completed run with one finding
  // gives 0 without it and 1 with it.
  EXPECT_EQ(r.Handler.ExitStatus(false), 0);
  EXPECT_EQ(r.Handler.ExitStatus(true), 1);
}

// The pair CR LF is what makes a line break. In the last case LF comes before CR, so the two are
// no pair and each is escaped by itself. A message that ends in CR LF gets its own break plus the
// one that ends each shown line, hence the empty line after "Third".
TEST(HostLinesTest, AMessagesOwnLineBreaksAreShownAsLineBreaks) {
  // The engine breaks a message's lines with CR LF; a file name's lone
  // line break, and any other control character, stays escaped.
  const struct {
    const char* Line;
    const char* Shown;
  } cases[] = {
      {"Error loading module Bad.\r\nCheck that the file format is ANSI or UTF8.",
       "Error loading module Bad.\nCheck that the file format is ANSI or UTF8.\n"},
      {"First\r\n\r\nThird\r\n", "First\n\nThird\n\n"},
      {"Cannot find /p/Bro\nken.dpr", "Cannot find /p/Bro\\nken.dpr\n"},
      {"Cannot find /p/a\rb\x01\n\r.dpr", "Cannot find /p/a\\rb\\x01\\n\\r.dpr\n"},
  };
  for (const auto& c : cases) {
    TRun r;
    // An end line without a count reports a failed run, which adds "Analysis failed" after each
    // message.
    r.Lines({c.Line, "#"});
    EXPECT_EQ(r.Err.str(), std::string(c.Shown) + "Analysis failed\n") << c.Line;
  }
}

TEST(HostLinesTest, AParseTooShortToMeasureIsSaidSo) {
  // The engine leaves the figures out when no whole millisecond passed.
  const struct {
    const char* Header;
    const char* Shown;
  } cases[] = {
      {"===Parsed 4 lines in  seconds", "Parsed 4 lines in under a millisecond\n"},
      {"===Parsed 4 lines in 0.00 seconds (4000 lines/sec)",
       "Parsed 4 lines in 0.00 seconds (4000 lines/sec)\n"},
      {"===Parsed 1234 lines in 2.50 seconds (494 lines/sec)",
       "Parsed 1234 lines in 2.50 seconds (494 lines/sec)\n"},
      {"===Parsed lines in  seconds", "Parsed lines in  seconds\n"},
  };
  // The wording is replaced when the line count is there and the time is missing. The last case
  // has no line count either, so its text passes unchanged apart from the "===" mark.
  for (const auto& c : cases) {
    TRun r;
    r.Lines({c.Header, "#0"});
    EXPECT_EQ(r.Err.str(), std::string(c.Shown) + "Analysis completed\nFound 0 issues\n")
        << c.Header;
  }
  // Raw lines stay as the engine sent them.
  TRun raw(true);
  raw.Lines({"===Parsed 4 lines in  seconds", "#0"});
  EXPECT_EQ(raw.Out.str(), "===Parsed 4 lines in  seconds\n#0\n");
}

TEST(HostLinesTest, ALineThatCannotBeReadIsShownAsItStandsAndCounted) {
  TRun r;
  // The second line breaks off within its title and lacks the two fields after it, so it cannot be
  // split. It still goes to stdout, among the findings, and the end line's 2 includes it.
  r.Lines({"@1;;/p/P.dpr;WARN47;Duplicate lines;3;1970", "@4;;/p/P.dpr;REDU20;Common \"C =",
           "#2"});
  EXPECT_EQ(r.Out.str(),
            "/p/P.dpr(3): WARN47 Duplicate lines\n@4;;/p/P.dpr;REDU20;Common \"C =\n");
  EXPECT_EQ(r.Err.str(), "Analysis completed\nFound 2 issues\n");
  EXPECT_TRUE(r.Handler.Completed());
  EXPECT_FALSE(r.Handler.Failed());
  // Without the end line's count, the lines seen.
  TRun cut;
  cut.Lines({"@4;;/p/P.dpr;REDU20;Common \"C ="});
  // With no end line the handler falls back on its own tally, which includes the unreadable line;
  // the run still does not pass as completed.
  EXPECT_EQ(cut.Handler.NumFindings(), 1);
  EXPECT_FALSE(cut.Handler.Completed());
}

TEST(HostLinesTest, RawModePrintsLinesAsTheyCome) {
  TRun r(true);
  const std::vector<std::string> lines = {"Parsing main module:  P.dpr", "===x",
                                          "@2;;/p.pas;CONV1;T;1;2", "#1"};
  // Raw mode sends progress and end lines to stdout as well and leaves stderr empty. The handler
  // still interprets what it prints: the status below comes from the count in "#1".
  r.Lines(lines);
  EXPECT_EQ(r.Out.str(), "Parsing main module:  P.dpr\n===x\n@2;;/p.pas;CONV1;T;1;2\n#1\n");
  EXPECT_EQ(r.Err.str(), "");
  EXPECT_EQ(r.Handler.ExitStatus(true), 1);
}

TEST(HostLinesTest, ExitStatusOfEachWayARunEnds) {
  struct TCase {
    std::vector<std::string> Lines;
    int Status;
    int StatusFailOnFindings;
  };
  // Status 0 is a completed run, 1 a completed run with findings when those are to fail, and 2 a
  // run without a proper end. The 2 takes precedence over findings, so it is the same in both
  // columns.
  const TCase cases[] = {
      {{"#0"}, 0, 0},
      {{"#3"}, 0, 1},
      {{"Cannot find /x.dpr", "#"}, 2, 2},
      {{"Cannot find /x.dpr", "@0;;;;Cancelled by user;0;0"}, 2, 2},
      {{"Busy"}, 2, 2},
      {{"Parsing main module:  P.dpr"}, 2, 2},  // no end line
      {{}, 2, 2},
      // A line the host cannot read does not decide the run: its end does.
      {{"@4;;/p.pas;REDU20;Common \"C =", "#1"}, 0, 1},
      {{"@4;;/p.pas;REDU20;Common \"C =", "#"}, 2, 2},
      {{"@4;;/p.pas;REDU20;Common \"C ="}, 2, 2},
  };
  for (const TCase& c : cases) {
    TRun r;
    r.Lines(c.Lines);
    // Both statuses are asked of one handler, so asking for the first must not alter the second.
    EXPECT_EQ(r.Handler.ExitStatus(false), c.Status) << ::testing::PrintToString(c.Lines);
    EXPECT_EQ(r.Handler.ExitStatus(true), c.StatusFailOnFindings)
        << ::testing::PrintToString(c.Lines);
  }
}

TEST(HostLinesTest, OptionsSelectEveryCheckAndHonourTheMarker) {
  TLvxAnalyzerOptions options;
  FillHostOptions(options);
  // Goes through the table of families rather than a list kept here, so a family added to the
  // table is checked without a change to this test.
  for (const TReportFamily& f : ReportFamilies()) {
    EXPECT_TRUE(OptionFlag(options.*f.Enabled)) << f.Code;
    for (int n = 1; n <= 63; ++n)
      EXPECT_TRUE(IsReportSectionEnabled(options, f.Group, static_cast<std::uint8_t>(n),
                                         f.AlertType))
          << f.Code << n;
  }
  EXPECT_TRUE(OptionFlag(options.SuppressedLines));
  // The marker is expected to be filled in along with the switch above it, while the excluded
  // folders and the display text start empty.
  EXPECT_EQ(OptionText(options.SuppressedLineMarker), "BRVOFF");
  EXPECT_EQ(OptionText(options.ExcludedDirs), "");
  EXPECT_EQ(OptionText(options.SubprogramDisplay), "");
}

TEST(CompilerNamesTest, NamesDisplayNamesAndCodes) {
  using korvane::TCompilerVersion;
  // Relies on the versions being numbered from 0 without gaps. Each must be found by its name, its
  // display name and its number, so two versions that share a name would fail here.
  for (int c = 0; c < korvane::CompilerVersionCount; ++c) {
    const auto v = static_cast<TCompilerVersion>(c);
    EXPECT_EQ(FindCompilerVersion(CompilerVersionName(v)), v) << c;
    EXPECT_EQ(FindCompilerVersion(korvane::CompilerDisplayName(v)), v) << c;
    EXPECT_EQ(FindCompilerVersion(std::to_string(c)), v) << c;
  }
  // Upper and lower case are treated alike, and the next line shows that blanks around the name
  // are ignored.
  EXPECT_EQ(FindCompilerVersion("d12win32"), TCompilerVersion::D12Win32);
  EXPECT_EQ(FindCompilerVersion(" Delphi 12 (Linux64) "), TCompilerVersion::D12Linux64);
  EXPECT_EQ(FindCompilerVersion("DXE8iOSDev64"), TCompilerVersion::DXE8iOSDev64);
  // The loop above requires every number below the version count to be found, so this holds while
  // the count is at most 118; a longer list needs a larger number here. The last number of the
  // three exceeds 32 bits and must be refused, neither wrapped round to a valid version nor thrown
  // out as an exception.
  EXPECT_FALSE(FindCompilerVersion("118"));
  EXPECT_FALSE(FindCompilerVersion("-1"));
  EXPECT_FALSE(FindCompilerVersion("99999999999"));
  EXPECT_FALSE(FindCompilerVersion("D13Win32"));
  EXPECT_FALSE(FindCompilerVersion(""));
}

// One column is always left free: "Parsing" has seven characters, fits in 8 columns and loses its
// last in 7. An unknown width, given as 0, is treated as 80, which leaves 79. Characters are
// counted, not bytes, so a cut does not split a UTF-8 sequence.
TEST(ProgressLineTest, ALineIsCutToTheTerminalsWidthInWholeCharacters) {
  const std::string umlauts = "\xC3\xA4\xC3\xB6\xC3\xBC";  // three characters, six bytes
  const struct {
    std::string Text;
    int Columns;
    std::string Shown;
  } cases[] = {
      {"Parsing", 80, "Parsing"},
      {"Parsing", 8, "Parsing"},
      {"Parsing", 7, "Parsin"},
      {std::string(100, 'x'), 0, std::string(79, 'x')},  // width unknown
      {"a" + umlauts, 3, "a\xC3\xA4"},
      {umlauts + umlauts, 5, umlauts + "\xC3\xA4"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitProgressLine(c.Text, c.Columns), c.Shown) << c.Text << " in " << c.Columns;
}

TEST(ProgressLineTest, AWideCharacterTakesTwoColumns) {
  const std::string kanji = "\xE6\xBC\xA2\xE5\xAD\x97";  // two CJK ideographs
  const std::string kana = "\xE3\x83\x86";                  // katakana TE
  const std::string grin = "\xF0\x9F\x98\x80";              // an emoji
  const std::string hangul = "\xED\x95\x9C";                // a Hangul syllable
  const std::string fullA = "\xEF\xBC\xA1";                 // fullwidth A
  const std::string umlaut = "\xC3\xA4";                     // narrow
  // The cut ends the text at the first character that does not fit. For "a", emoji, "b" in 3
  // columns there is room for two: "a" takes one, the emoji would need two more, and "b" is left
  // out although it would fit.
  const struct {
    std::string Text;
    int Columns;
    std::string Shown;
  } cases[] = {
      {kanji + kana, 7, kanji + kana},  // six columns fit the seven's room of six
      {kanji + kana, 6, kanji},         // the third would need a sixth column
      {kanji + kana, 5, kanji},
      {kanji + kana, 4, "\xE6\xBC\xA2"},
      {"a" + grin + "b", 4, "a" + grin},
      {"a" + grin + "b", 3, "a"},
      {hangul + fullA + "x", 6, hangul + fullA + "x"},
      {hangul + fullA + "x", 5, hangul + fullA},
      {umlaut + kanji, 4, umlaut + "\xE6\xBC\xA2"},
      // The width unknown: 79 columns, so 39 wide characters.
      {[&] {
         std::string t;
         for (int i = 0; i < 50; ++i) t += kana;
         return t;
       }(),
       0, [&] {
         // 39 characters take 78 columns; the 40th would need two and one is left, so that column
         // stays unused.
         std::string t;
         for (int i = 0; i < 39; ++i) t += kana;
         return t;
       }()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitProgressLine(c.Text, c.Columns), c.Shown) << c.Text << " in " << c.Columns;
}

}  // namespace
}  // namespace lvx::host
