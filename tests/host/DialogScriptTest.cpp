// The text form of dialog scripts, as lvx reads it from a file.
#include "host/ide/DialogScript.h"

#include <gtest/gtest.h>

namespace lvx::host {
namespace {

TEST(DialogScript, EachLineIsOneStep) {
  const std::vector<TDialogStep> steps = ParseDialogScript(
      "# a comment\r\n"
      "set txtSubprogramDisplay  two words \r\n"
      "set txtIFExpressions\n"
      "check LbAlerts WARN4: Variables that are referenced 1\n"
      "dblclick LbConventions CONV24\n"
      "click CmdOK\n"
      "key F1\n"
      "close\n"
      "answer yes\n"
      "answer 2\n"
      "font 10 bold,underline 0x0000FF Courier New\n"
      "font cancel\n"
      "color 0x00FF00\n"
      "file /tmp/My Options.ini\n"
      "folder cancel\n"
      "expect TreeView[Reductions (disabled)] Reductions (disabled)\n"
      "enabled CmdPrefix 0\n"
      "list");
  // The script has 18 lines and the first, a comment, gives no step; the other 17 give one each,
  // so steps[i] comes from script line i + 2.
  ASSERT_EQ(steps.size(), 17u);
  EXPECT_EQ(steps[0].Kind, TDialogStepKind::Set);
  EXPECT_EQ(steps[0].Control, "txtSubprogramDisplay");
  // The second of the two blanks after the control's name belongs to the value, while the blank
  // before CR LF is dropped together with the line ending.
  EXPECT_EQ(steps[0].Value, " two words");  // after the one blank, to the line's end
  EXPECT_EQ(steps[0].Line, 2);
  // A set without text is a valid step with an empty value, not an error.
  EXPECT_EQ(steps[1].Value, "");
  // The item has blanks of its own, so the flag is the line's last word and all between control
  // and flag is the item.
  EXPECT_EQ(steps[2].Item, "WARN4: Variables that are referenced");
  EXPECT_TRUE(steps[2].Flag);
  EXPECT_EQ(steps[3].Kind, TDialogStepKind::DoubleClick);
  EXPECT_EQ(steps[3].Item, "CONV24");
  EXPECT_EQ(steps[4].Kind, TDialogStepKind::Click);
  EXPECT_EQ(steps[5].Value, "F1");
  EXPECT_EQ(steps[6].Kind, TDialogStepKind::Close);
  // A word is turned into its button code, yes into 6 (IDYES on Windows); a number, as in the next
  // step, is taken as it stands.
  EXPECT_EQ(steps[7].Button, 6);
  EXPECT_EQ(steps[8].Button, 2);
  EXPECT_EQ(steps[9].Font.Name, "Courier New");
  EXPECT_EQ(steps[9].Font.Size, 10);
  EXPECT_TRUE(steps[9].Font.Style.Contains(lintrove::TFontStyle::fsUnderline));
  EXPECT_FALSE(steps[9].Font.Style.Contains(lintrove::TFontStyle::fsItalic));
  EXPECT_EQ(steps[9].Font.Color, 0xFF);
  EXPECT_TRUE(steps[10].Cancel);
  EXPECT_EQ(steps[11].Color, 0x00FF00);
  EXPECT_EQ(steps[12].Value, "/tmp/My Options.ini");
  EXPECT_EQ(steps[13].Kind, TDialogStepKind::FolderAnswer);
  EXPECT_TRUE(steps[13].Cancel);
  // The blank inside the brackets does not end the control's name; the value starts after the
  // closing bracket.
  EXPECT_EQ(steps[14].Control, "TreeView[Reductions (disabled)]");
  EXPECT_EQ(steps[14].Value, "Reductions (disabled)");
  EXPECT_EQ(steps[15].Kind, TDialogStepKind::ExpectEnabled);
  EXPECT_FALSE(steps[15].Flag);
  EXPECT_EQ(steps[16].Kind, TDialogStepKind::List);
  EXPECT_TRUE(ParseDialogScript("").empty());
}

TEST(DialogScript, ALineThatIsNoStepIsRefusedWithItsNumber) {
  for (const auto& [text, error] : std::vector<std::pair<std::string, std::string>>{
           {"list\npush CmdOK", "line 2: unknown step \"push\""},
           {"check LbAlerts WARN4 maybe", "line 1: check needs a control, an item and 1 or 0"},
           {"key F2", "line 1: key takes F1, Enter or Esc"},
           {"answer perhaps", "line 1: answer takes yes, no, cancel, ok or a button's code"},
           {"font big - 0 Arial", "line 1: font takes SIZE STYLES COLOUR NAME, or cancel"},
           {"font 8 shiny 0 Arial", "line 1: font takes SIZE STYLES COLOUR NAME, or cancel"},
           {"color red", "line 1: color takes a colour or cancel"},
           {"\n\nfile", "line 3: file takes a path or cancel"},
           {"click", "line 1: click needs a control"},
       }) {
    try {
      ParseDialogScript(text);
      // Reached when the parser accepts the text; without it a missing exception would let the
      // case pass unnoticed.
      ADD_FAILURE() << text;
    } catch (const EDialogScriptError& e) {
      EXPECT_EQ(std::string(e.what()), error);
    }
  }
}

TEST(DialogScript, ItemsAreFoundByIndexTextOrTheirLeadingWord) {
  const std::vector<std::string> items{"STWA1: Property access", "Reductions (disabled)", "F1",
                                       "General"};
  EXPECT_EQ(FindItem(items, "#2"), 2);
  // Indexes start at 0, so with four items #4 is one past the last.
  EXPECT_EQ(FindItem(items, "#4"), -1);
  EXPECT_EQ(FindItem(items, "general"), 3);
  EXPECT_EQ(FindItem(items, "STWA1"), 0);
  // A leading word must match whole: it ends at the colon in "STWA1:" and at the blank in
  // "Reductions (disabled)", and a mere prefix such as STWA finds nothing.
  EXPECT_EQ(FindItem(items, "STWA"), -1);
  EXPECT_EQ(FindItem(items, "Reductions"), 1);
  EXPECT_EQ(FindItem(items, "F1"), 2);
}

}  // namespace
}  // namespace lvx::host
