// The analysis driver against a stand-in engine that sends lines of the
// test's choosing, and the pieces it is made of.
#include "plugin/LvxAnalyzer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/core/AppFolders.h"
#include "engine/core/Utf16.h"
#include "plugin/CustomMessage.h"
#include "plugin/PluginTestSupport.h"
#include "plugin/WizardTestSupport.h"

namespace lintrove {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The stand-in engine: Analyze sends Script's lines (a line "<thread>" sends
// the next one from another thread) and records what it was given.
std::vector<std::string> Script;
// The engine entries are plain functions with no place for a test's state, so what they record is
// kept in globals. SetUp resets Cancels, Freed and GivenProject; the other Given values last until
// FakeAnalyze writes them again, so read them only after a run.
int Cancels = 0;
int Freed = 0;
std::string GivenProject;
std::string GivenOnly;
int GivenCompiler = -1;
std::int64_t GivenWarnMask = 0;

// Answers a zero-terminated UTF-16 copy that the receiver owns and hands back through
// FakeFreeString. The extra unit takes the terminator: "First" needs 6 units, and an empty text
// still gets 1.
char16_t* NewLine(const std::string& Text) {
  std::u16string u = korvane::Utf8ToUtf16(Text);
  auto* p = new char16_t[u.size() + 1];
  std::memcpy(p, u.c_str(), (u.size() + 1) * sizeof(char16_t));
  return p;
}

// Records its arguments before it sends a line, so they can be read even when a callback throws. A
// null Only is recorded as an empty text.
void LVX_STDCALL FakeAnalyze(const lvx::TLvxAnalyzerOptions* Options,
                             const lvx::TParserCallback* Callback, std::uint8_t Compiler,
                             const char16_t*, const char16_t* Path, const char16_t* Only,
                             std::uint8_t) {
  GivenProject = korvane::Utf16ToUtf8(Path);
  GivenOnly = Only ? korvane::Utf16ToUtf8(Only) : "";
  GivenCompiler = Compiler;
  GivenWarnMask = Options->WarnReportSections;
  for (std::size_t i = 0; i < Script.size(); ++i) {
    if (Script[i] == "<thread>" && i + 1 < Script.size()) {
      // Takes the line after the marker, so the loop goes on behind both; a marker at the end of
      // the script has no such line and is sent as plain text. Joining at once keeps the sending
      // order fixed and the captured references alive.
      const std::string line = Script[++i];
      std::thread([&] { Callback->Code(Callback->Data, NewLine(line)); }).join();
      continue;
    }
    Callback->Code(Callback->Data, NewLine(Script[i]));
  }
}
void LVX_STDCALL FakeCancel() { ++Cancels; }
// Uses delete[] to match the new[] in NewLine; the count lets a test compare lines sent with lines
// released.
void LVX_STDCALL FakeFreeString(char16_t* P) {
  ++Freed;
  delete[] P;
}

class AnalyzerTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    BindEngineEntries(&FakeAnalyze, &FakeCancel, &FakeFreeString);
    Script.clear();
    Cancels = Freed = 0;
    GivenProject.clear();
    WriteOptions("");
    StartWizard();
    OpenShop();
  }
  void TearDown() override {
    WizardTest::TearDown();
    FreeDLL();
  }
  // Runs the project command over the script; answers the messages.
  std::vector<std::string> RunScript(std::vector<std::string> Lines) {
    // The wizard is not restarted here, so the issue count of one call carries over to the next
    // within a test.
    Script = std::move(Lines);
    Ide.MessageBoxes.clear();
    EXPECT_TRUE(Execute(Wizard->FAnalyzeProjectAction));
    return Messages();
  }
};

// An empty options file leaves the defaults in force, so the mask is the one the options test
// below expects from SetDefaults. The platform name is given in lower case and still yields 117,
// the code of OSXARM64.
TEST_F(AnalyzerTest, TheEngineGetsTheProjectTheCodeAndTheOptionsAndEveryLineIsReleased) {
  Ide.ActiveProject()->Platform = "osxarm64";
  RunScript({"===Parsed 1 lines", "#0"});
  EXPECT_EQ(GivenProject, kShopProject);
  EXPECT_EQ(GivenOnly, "");
  EXPECT_EQ(GivenCompiler, 117);
  EXPECT_EQ(GivenWarnMask, 0x7FFDF6EFFFFFF557);
  // Every line goes back to the engine, the end line too.
  EXPECT_EQ(Freed, 2);
}

// The runs build on each other: the 7 of the first appears as the last count in the second. With
// default options the "===" line also removes the parsing messages shown so far, which is why only
// the failed run still lists them. In "#0;extra" just the part before the semicolon is the count.
TEST_F(AnalyzerTest, EndLines) {
  const std::string header = "Reported issues for " + kShopProject + ":";
  EXPECT_THAT(RunScript({"===speed", "#7"}),
              ElementsAre("speed", header, "Analysis completed", "Found 7 issues"));
  EXPECT_EQ(Wizard->LastNumIssues(), 7);
  EXPECT_THAT(RunScript({"===speed", "#0;extra"}),
              ElementsAre("speed", header, "Analysis completed",
                          "Found 0 issues, last run found 7 issues"));
  // A failed run: its message, then a bare end line; no count is kept.
  EXPECT_THAT(RunScript({"Cannot find X.dpr", "#"}),
              ElementsAre("Parsing started for " + kShopProject + " (Win32)",
                          "Configuration: Debug", "Cannot find X.dpr"));
  EXPECT_EQ(Wizard->LastNumIssues(), -1);
  EXPECT_FALSE(Wizard->Busy());
  // A count that is no number ends the run all the same.
  EXPECT_THAT(RunScript({"===speed", "#many"}),
              ElementsAre("speed", header, "Analysis completed",
                          "Found an unknown number of issues"));
  EXPECT_FALSE(Wizard->Busy());
  EXPECT_EQ(Wizard->LastNumIssues(), -1);
}

// Only a line equal to the one directly before it is dropped: A, A, B, A shows as A, B, A. The
// second run opens with the very text that ended the first, which would be lost if the memory
// outlived the group.
TEST_F(AnalyzerTest, RepeatedPlainLinesShowOnceAndAClearedGroupForgetsThem) {
  WriteOptions("RemoveParserMessages=0");
  // SetUp has already started a wizard with empty options, so it is started again once the new
  // ones are written.
  StartWizard();
  const auto lines = RunScript({"Parsing unit:  A", "Parsing unit:  A", "Parsing unit:  B",
                                "Parsing unit:  A", "===speed", "speed", "#0"});
  EXPECT_THAT(lines, ElementsAre("Parsing started for " + kShopProject + " (Win32)",
                                 "Configuration: Debug", "Parsing unit:  A", "Parsing unit:  B",
                                 "Parsing unit:  A", "speed",
                                 "Reported issues for " + kShopProject + ":", "speed",
                                 "Analysis completed", "Found 0 issues"));
  // The next run starts with a cleared group: its first line is shown.
  EXPECT_THAT(RunScript({"Found 0 issues", "#0"}),
              ElementsAre("Parsing started for " + kShopProject + " (Win32)",
                          "Configuration: Debug", "Found 0 issues", "Analysis completed",
                          "Found 0 issues, last run found 0 issues"));
}

TEST_F(AnalyzerTest, CaptionsFromTheEnginesThreadsAreShownInTheirTurnOnTheIdesThread) {
  // The sender waits in join while the worker delivers its line, so a callback that waited for the
  // sending thread to show it would hang here.
  const auto lines = RunScript({"First", "<thread>", "From a worker", "Second", "#0"});
  EXPECT_THAT(lines, ElementsAre("Parsing started for " + kShopProject + " (Win32)",
                                 "Configuration: Debug", "First", "From a worker", "Second",
                                 "Analysis completed", "Found 0 issues"));
}

TEST_F(AnalyzerTest, AnErrorLineEndsTheRunAndLaterLinesChangeNothing) {
  // The file field is empty, which leaves two blanks between prefix and title. The later "#3" must
  // not become the issue count, so -1 is expected below.
  const auto lines = RunScript({"@0;;;;Cancelled by user;0;0", "#3"});
  EXPECT_EQ(lines.back(), "[Lintrove]  Cancelled by user");
  EXPECT_FALSE(Wizard->Busy());
  EXPECT_EQ(Wizard->LastNumIssues(), -1);
}

TEST_F(AnalyzerTest, ALineThatCannotBeReadWritesAFailureReportEachTime) {
  // The "x" stands where a number is needed. Script is set directly because RunScript expects
  // Execute to return, while here the exception leaves it.
  Script = {"@x;;F.pas;WARN1;T;1;1", "#0"};
  EXPECT_THROW(Execute(Wizard->FAnalyzeProjectAction), std::exception);
  // The wizard stays busy until Stop.
  EXPECT_TRUE(Wizard->Busy());
  EXPECT_TRUE(Execute(Wizard->FStopAction));
  EXPECT_FALSE(Wizard->Busy());
  // Collected before the two reports written below, so reports[0] cannot be one of those.
  std::vector<std::string> reports;
  for (const auto& e : std::filesystem::directory_iterator(korvane::AppDataFolder))
    if (e.path().filename().string().starts_with("LVX")) reports.push_back(e.path().string());
  ASSERT_GE(reports.size(), 1u);
  // Two in one second make two files.
  const std::string a = WriteFailureReport("first");
  const std::string b = WriteFailureReport("second");
  EXPECT_NE(a, b);
  EXPECT_THAT(korvane::testing::ReadBytes(b), HasSubstr("Exception (9.14.0.1): second"));
  EXPECT_THAT(korvane::testing::ReadBytes(reports[0]),
              HasSubstr("Exception (9.14.0.1): 'x' is not a valid integer value"));
}

// One finding line with the two prefix switches, Ids for the report id and Lvx for the product,
// and the expected text, line and help number. Help is -1 when the line gives no usable number.
struct TDisplayCase {
  const char* Line;
  bool Ids;
  bool Lvx;
  const char* Text;
  int LineNumber;
  int Help;
};

TEST(FindingMessages, TheTextAndTheLineOfEveryForm) {
  const TDisplayCase cases[] = {
      {"@1;Count : Integer;/p/Unit1.pas;WARN3;Variables that are referenced, but never set;12;1530",
       true, true, "[Lintrove] WARN3: Count : Integer in Unit1.pas(12): Variables that are "
                   "referenced, but never set", 12, 1530},
      // A location finding at line 0: the file, a blank, the title.
      {"@2;;/p/Unit1.pas;CONV29;With statements;0;2330", false, false,
       "Unit1.pas With statements", 0, 2330},
      {"@2;;/p/Unit1.pas;CONV29;With statements;0;2330", true, false,
       "CONV29: Unit1.pas With statements", 0, 2330},
      // A path holding ";" keeps the file, the line and the help number.
      {"@1;;/p/a;b/Unit1.pas;WARN34;Empty except-block;19;1840", true, true,
       "[Lintrove] WARN34: Unit1.pas(19): Empty except-block", 19, 1840},
      // No line field: no line shown.
      {"@1;;/p/Unit1.pas;WARN34;Empty except-block", true, false,
       "WARN34: Unit1.pas Empty except-block", 0, -1},
      {"@1;;/p/Unit1.pas;WARN34;Empty except-block;-1;x", false, false,
       "Unit1.pas Empty except-block", 0, -1},
      // A syntax error is sent one line on; the offending token's line is shown.
      {"@0;;/p/Unit1.pas;;Syntax error type #4 (semicolon);8;0 for Delphi 12 (Win32)", true,
       true, "[Lintrove] Unit1.pas(7): Syntax error type #4 (semicolon)", 7, -1},
  };
  TLvxOptions options;
  for (const auto& c : cases) {
    options.ShowBRVReportPrefix = c.Ids;
    options.ShowLvxPrefix = c.Lvx;
    // No case expects -5, so an output that is left unset fails the comparison.
    int line = -5, help = -5;
    EXPECT_EQ(FindingMessageText(options, c.Line, line, help), c.Text) << c.Line;
    EXPECT_EQ(line, c.LineNumber) << c.Line;
    EXPECT_EQ(help, c.Help) << c.Line;
  }
  int line = 0, help = 0;
  EXPECT_THROW(FindingMessageText(options, "@x;;F;WARN1;T;1;1", line, help), std::exception);
}

TEST(AnalyzerOptionsFill, TextsMasksAndSwitchesReachTheEnginesRecordWithinTheirLimits) {
  TLvxOptions o;
  TLvxOptionsHandler::SetDefaults(o);
  o.ExcludedDirs = "C:\\Lib<+>;D:\\Ünïcode";
  o.PrefixCONV26 = "o";
  o.ThreadPriority = TLvxThreadPriority::tHigher;
  lvx::TLvxAnalyzerOptions a;
  // Fills the record with a non-zero pattern, so the padding checks for 0 pass only if
  // FillAnalyzerOptions writes those bytes itself.
  std::memset(&a, 0x5A, sizeof a);
  FillAnalyzerOptions(o, a);
  EXPECT_EQ(lvx::OptionText(a.ExcludedDirs), o.ExcludedDirs);
  EXPECT_EQ(lvx::OptionText(a.SuppressedLineMarker), "BRVOFF");
  EXPECT_EQ(lvx::OptionText(a.SubprogramDisplay), "subprogram");
  EXPECT_EQ(lvx::OptionText(a.PrefixCONV26), "o");
  EXPECT_EQ(a.ConvReportSections, 0x787FFFFF);
  EXPECT_EQ(a.WarnReportSections, 0x7FFDF6EFFFFFF557);
  EXPECT_EQ(a.ThreadPriority, lvx::TLvxThreadPriority::tHigher);
  EXPECT_EQ(a.AlertsEnabled, 1);
  EXPECT_EQ(a.Padding1, 0);
  EXPECT_EQ(a.Padding4[3], 0);
  EXPECT_EQ(CheckOptionLimits(o), "");

  // One character over the limit of 64: the check names the option, while the fill below keeps the
  // first 64.
  o.SubprogramDisplay = std::string(65, 'x');
  EXPECT_EQ(CheckOptionLimits(o),
            "The option SubprogramDisplay holds 65 characters; at most 64 are allowed");
  FillAnalyzerOptions(o, a);  // cut, never beyond its field
  EXPECT_EQ(lvx::OptionText(a.SubprogramDisplay), std::string(64, 'x'));
  // Back within its limit, so the next message can only be about IFExpressions.
  o.SubprogramDisplay = "routine";
  o.IFExpressions = std::string(4097, 'e');
  EXPECT_THAT(CheckOptionLimits(o), HasSubstr("IFExpressions holds 4097 characters; at most 4096"));
}

TEST_F(AnalyzerTest, AnOptionTooLongForTheEngineRefusesTheRun) {
  WriteOptions("\n[Reports]\nSuppressedLineMarker=" + std::string(70, 'm'));
  StartWizard();
  const auto lines = RunScript({"#0"});
  EXPECT_EQ(lines.back(),
            "The option SuppressedLineMarker holds 70 characters; at most 64 are allowed");
  // SetUp emptied GivenProject and FakeAnalyze would have filled it, so an empty value shows that
  // the engine was not called.
  EXPECT_EQ(GivenProject, "");
  EXPECT_FALSE(Wizard->Busy());
}

class CustomMessageTest : public PluginTest {};

TEST_F(CustomMessageTest, DrawingKeepsTheCanvasFontButItsColour) {
  TFontStyles boldUnderlined;
  boldUnderlined.Include(TFontStyle::fsBold);
  boldUnderlined.Include(TFontStyle::fsUnderline);
  TLvxCustomMessage m("Unit1.pas(3): Empty begin/end-blocks", "/p/Unit1.pas", "Courier", 10, 3,
                      0x00FFFF, 0x0000FF, boldUnderlined, 1770);
  EXPECT_EQ(m.GetColumnNumber(), 1);
  EXPECT_EQ(m.GetFileName(), "/p/Unit1.pas");
  EXPECT_EQ(m.GetLineNumber(), 3);
  EXPECT_EQ(m.CustomDraw(), &m);

  lvx::host::THeadlessCanvas canvas;
  // This font differs from the message's in name, size, style and colour, so each attribute shows
  // whether Draw put it back.
  canvas.Font = {"Tahoma", 8, {}, clBlack};
  m.Draw(canvas, {5, 10, 400, 30}, false);
  ASSERT_EQ(canvas.Drawn.size(), 2u);
  EXPECT_EQ(canvas.Drawn[0].Rect, (TRect{5, 10, 400, 30}));
  EXPECT_EQ(canvas.Drawn[0].BrushColor, 0x00FFFF);
  EXPECT_EQ(canvas.Drawn[1].Text, "Unit1.pas(3): Empty begin/end-blocks");
  EXPECT_EQ(canvas.Drawn[1].Font.Name, "Courier");
  EXPECT_EQ(canvas.Drawn[1].Font.Style, boldUnderlined);
  EXPECT_EQ(canvas.Drawn[1].Rect.Left, 5);
  EXPECT_EQ(canvas.Drawn[1].Rect.Top, 10);
  EXPECT_EQ(canvas.Font.Name, "Tahoma");
  EXPECT_EQ(canvas.Font.Size, 8);
  EXPECT_TRUE(canvas.Font.Style.Empty());
  EXPECT_EQ(canvas.Font.Color, 0x0000FF);  // colour and brush stay as the message set them
  EXPECT_EQ(canvas.Brush.Color, 0x00FFFF);

  canvas.ClipRect = {2, 4, 900, 900};
  // The result starts at the clip rectangle's corner, and the 50 has no part in the expected size.
  // The text is measured after the call, while the message's font is still on the canvas, so both
  // sides use the same font.
  const TRect r = m.CalcRect(canvas, 50, true);
  EXPECT_EQ(r.Left, 2);
  EXPECT_EQ(r.Top, 4);
  EXPECT_EQ(r.Right, 2 + canvas.TextWidth(m.GetLineText()));
  EXPECT_EQ(r.Bottom, 4 + canvas.TextHeight(m.GetLineText()));
  EXPECT_EQ(canvas.Font.Name, "Courier");  // not put back
}

TEST_F(CustomMessageTest, HelpOnAMessageWithoutTheHelpFileWarns) {
  TLvxCustomMessage plain("Analysis completed", "", "Tahoma", 8, 0, clWhite, clBlack, {}, -1);
  EXPECT_EQ(plain.GetFileName(), "");
  EXPECT_EQ(plain.GetLineNumber(), 0);
  plain.ShowHelp();
  ASSERT_EQ(Ide.MessageBoxes.size(), 1u);
  EXPECT_EQ(Ide.MessageBoxes[0].Text, "Cannot open help file LVX.CHM");
}

}  // namespace
}  // namespace lintrove
