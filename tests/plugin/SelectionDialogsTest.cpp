/*
 * Drives the check-list dialog, the string dialog and the list helpers under them. Some cases call
 * controls and helpers directly; the others load a script of user steps that the headless IDE
 * plays while a form is modal. Those scripted cases then read back the form, the edited text and
 * what the IDE recorded: dialogs, picker requests, message boxes and script errors. Script errors
 * stay in the IDE until cleared, so a case that provokes one has to clear it before its next run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "plugin/EditStringDialog.h"
#include "plugin/HelpFile.h"
#include "plugin/PluginTestSupport.h"
#include "plugin/SelectCheckDialog.h"

namespace lintrove {
namespace {

namespace step = lvx::host::step;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using TEntries = std::vector<std::pair<std::string, bool>>;
using TSteps = std::vector<lvx::host::TDialogStep>;

// Flattens the list into pairs of text and mark in list order, so one comparison covers order,
// text and marks together.
TEntries Entries(const TCheckListBox& List) {
  TEntries e;
  for (int i = 0; i < List.Count(); ++i) e.emplace_back(List.ItemText(i), List.Checked(i));
  return e;
}

// The first flag shows the browse button, which the picker test needs, and the last argument is
// the help context. The form is built straight into the caller's variable, with no copy or move of
// its controls.
TSelectCheckDialog FolderDialog() {
  return TSelectCheckDialog("Ordered list of exclude folders", " Select exclude folders",
                            "Mark checkbox to include subfolders", true, false, 0);
}

// Each row goes in through SetItems and out through GetItems, so Written differs from Text where
// reading drops something. The "<+>" suffix turns into the mark and back, and the trailing
// semicolon of "C:\\A;" makes no empty entry.
TEST(SelectCheckItemsText, TheListIsReadAndWrittenWithItsMarks) {
  const struct {
    const char* Text;
    TEntries Expected;
    const char* Written;
  } cases[] = {
      // A second marked entry of the same text (any case) is dropped.
      {"C:\\A<+>;C:\\B;C:\\a<+>", {{"C:\\A", true}, {"C:\\B", false}}, "C:\\A<+>;C:\\B"},
      // An unmarked one is added each time.
      {"C:\\B;C:\\B", {{"C:\\B", false}, {"C:\\B", false}}, "C:\\B;C:\\B"},
      {"X<+>", {{"X", true}}, "X<+>"},
      {"", {}, ""},
      {"C:\\A;", {{"C:\\A", false}}, "C:\\A"},
  };
  for (const auto& c : cases) {
    TSelectCheckDialog d = FolderDialog();
    d.SetItems(c.Text);
    EXPECT_EQ(Entries(d.LbCheckItems), c.Expected) << c.Text;
    EXPECT_EQ(d.GetItems(), c.Written) << c.Text;
    // The first entry is selected; the folder picker would start there.
    EXPECT_EQ(d.LbCheckItems.ItemIndex(), c.Expected.empty() ? -1 : 0);
    // The remembered folder is the bare text: "C:\\A<+>" in the first row gives "C:\\A".
    EXPECT_EQ(d.FLastSelectedFolder, c.Expected.empty() ? "" : c.Expected[0].first);
  }
}

// One sequence on a bare list box: each step starts from the items and the selection that the step
// before it left.
TEST(CheckListOperations, SelectionDeletionMovesAndMarks) {
  TCheckListBox list("List");
  EXPECT_FALSE(HasSelection(list));
  DeleteSelected(list);  // nothing to delete
  for (const char* t : {"A", "B", "C"}) list.Add(t);
  list.SetChecked(0, true);
  EXPECT_FALSE(HasSelection(list));
  // The list has three items, but with none selected there is nothing to move.
  EXPECT_FALSE(CanMoveDown(list));
  // Valid indexes are 0 to 2; 3 leaves the list unselected instead of falling back to the last
  // item.
  SelectIndex(list, 3);  // no such item
  EXPECT_EQ(list.ItemIndex(), -1);

  // Moves take the mark along.
  SelectFirst(list);
  EXPECT_FALSE(CanMoveUp(list));
  ASSERT_TRUE(CanMoveDown(list));
  // A goes from 0 to 1 and then to 2. The selection travels with it, which is why the second call
  // moves the same item again.
  MoveSelectedDown(list);
  MoveSelectedDown(list);
  EXPECT_EQ(Entries(list), (TEntries{{"B", false}, {"C", false}, {"A", true}}));
  EXPECT_EQ(list.ItemIndex(), 2);
  EXPECT_FALSE(CanMoveDown(list));
  MoveSelectedUp(list);
  EXPECT_EQ(Entries(list), (TEntries{{"B", false}, {"A", true}, {"C", false}}));
  EXPECT_EQ(GetSelectedText(list), "A");

  // Deleting the last selects the new last; a middle one the next.
  SelectLast(list);
  // The list is B, A, C. Without C the selection falls back to A; without B the entry after it, A
  // again, moves up into the freed place.
  DeleteSelected(list);
  EXPECT_EQ(GetSelectedText(list), "A");
  SelectFirst(list);
  DeleteSelected(list);
  EXPECT_EQ(GetSelectedText(list), "A");
  DeleteSelected(list);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(HasSelection(list));
  EXPECT_EQ(GetSelectedText(list), "");

  for (const char* t : {"A", "B", "C"}) list.Add(t);
  CheckAll(list);
  EXPECT_EQ(CheckedCount(list), 3);
  UncheckAll(list);
  EXPECT_EQ(CheckedCount(list), 0);

  TCheckListBox multi("Multi");
  multi.MultiSelect = true;
  for (const char* t : {"A", "B"}) multi.Add(t);
  SelectIndex(multi, 0);
  // With MultiSelect on, the second call adds to the selection instead of replacing it.
  SelectIndex(multi, 1);
  EXPECT_TRUE(multi.Selected(0));
  EXPECT_TRUE(multi.Selected(1));
  EXPECT_TRUE(HasSelection(multi));
}

// Script only loads the steps, replacing earlier ones, for functions that open their own form.
// Work also shows a form the test owns, expects that no step failed and returns the modal result.
class SelectionDialogTest : public PluginTest {
 protected:
  void Script(const TSteps& Steps) { Ide.DialogScript.assign(Steps.begin(), Steps.end()); }
  TModalResult Work(TForm& Form, const TSteps& Steps) {
    Script(Steps);
    const TModalResult result = Ide.ShowModal(Form);
    // An ASSERT would not compile here, since it returns without a value and Work has a result to
    // give.
    EXPECT_THAT(Ide.ScriptErrors, IsEmpty());
    return result;
  }
};

// The form opens with C:\\A selected, so Up is off and Down is on. With "c:\\b" typed, Add is on
// while Replace is off: the two buttons are judged separately, and what a click on Add does with a
// duplicate is left to the next test.
TEST_F(SelectionDialogTest, ButtonsFollowTheSelectionAndTheEdit) {
  TSelectCheckDialog d = FolderDialog();
  d.SetItems("C:\\A<+>;C:\\B");
  Work(d, {step::ExpectEnabled("CmdUp", false), step::ExpectEnabled("CmdDown", true),
           step::ExpectEnabled("CmdDelete", true), step::ExpectEnabled("CmdAdd", false),
           step::ExpectEnabled("CmdReplace", false),
           step::Set("LbCheckItems", "C:\\B"), step::Expect("txtElement", "C:\\B"),
           step::ExpectEnabled("CmdUp", true), step::ExpectEnabled("CmdDown", false),
           // The selected text in another case replaces nothing; blanks add nothing.
           step::Set("txtElement", "c:\\b"), step::ExpectEnabled("CmdReplace", false),
           step::ExpectEnabled("CmdAdd", true), step::Set("txtElement", "   "),
           step::ExpectEnabled("CmdAdd", false), step::ExpectEnabled("CmdReplace", false),
           step::Set("txtElement", "D:\\New"), step::ExpectEnabled("CmdReplace", true),
           step::Click("CmdCancel")});
  EXPECT_EQ(Ide.Dialogs.back().Result, mrCancel);
}

// Both runs edit the same variable. The first script breaks off and must leave the text alone, so
// the second starts from the same list.
TEST_F(SelectionDialogTest, AddReplaceDeleteAndMoveEditTheList) {
  std::string text = "C:\\A<+>;C:\\B";
  // With D:\\New added, the list is A, B, New. Two clicks on Up take it from index 2 to 0, which
  // turns the button off, so the third click is the step that fails.
  Script({// An entry that differs only in case is not added twice.
          step::Set("txtElement", "  c:\\a "), step::Click("CmdAdd"),
          step::Expect("LbCheckItems", "C:\\A"),
          step::Set("txtElement", " D:\\New "), step::Click("CmdAdd"),
          step::Expect("LbCheckItems", "D:\\New"), step::Expect("LbCheckItems[D:\\New]", "0"),
          step::Check("LbCheckItems", "D:\\New", true), step::Click("CmdUp"), step::Click("CmdUp"),
          step::Click("CmdUp"),  // at the top: Up is off now
          step::Set("LbCheckItems", "C:\\B"), step::Set("txtElement", "E:\\Other"),
          step::Click("CmdReplace"), step::Set("LbCheckItems", "C:\\A"), step::Click("CmdDelete"),
          step::Expect("LbCheckItems", "E:\\Other"), step::Click("CmdOK")});
  // Up was refused at the top (the error ended the script there).
  EXPECT_FALSE(SelectCheckItems(text, "Header", "Title", "Hint", true, false, 0));
  EXPECT_THAT(Ide.ScriptErrors, ElementsAre("CmdUp is disabled"));
  EXPECT_EQ(text, "C:\\A<+>;C:\\B");

  // Without this, the error of the first run would fail the IsEmpty check of the second.
  Ide.ScriptErrors.clear();
  // Two moves give New, A, B. B then becomes E:\\Other in place, and deleting A selects the entry
  // after it, E:\\Other.
  Script({step::Set("txtElement", "  c:\\a "), step::Click("CmdAdd"),
          step::Set("txtElement", " D:\\New "), step::Click("CmdAdd"),
          step::Check("LbCheckItems", "D:\\New", true), step::Click("CmdUp"), step::Click("CmdUp"),
          step::Set("LbCheckItems", "C:\\B"), step::Set("txtElement", "E:\\Other"),
          step::Click("CmdReplace"), step::Set("LbCheckItems", "C:\\A"), step::Click("CmdDelete"),
          step::Expect("LbCheckItems", "E:\\Other"), step::Click("CmdOK")});
  ASSERT_TRUE(SelectCheckItems(text, "Header", "Title", "Hint", true, false, 0));
  EXPECT_THAT(Ide.ScriptErrors, IsEmpty());
  // The moved entry kept its mark, the replaced one its place.
  EXPECT_EQ(text, "D:\\New<+>;E:\\Other");
  EXPECT_EQ(Ide.ScreenCursor, TCursor::crDefault);
}

// The picker's answer is queued before the click that opens it. The first answer gives no folder
// and changes nothing; the second lands in the edit and becomes the third entry at once, without a
// click on Add.
TEST_F(SelectionDialogTest, TheFolderPickerStartsAtTheLastFolderAndAddsItsChoice) {
  TSelectCheckDialog d = FolderDialog();
  d.SetItems("C:\\A;C:\\B");
  Work(d, {step::NoFolder(), step::Click("CmdBrowse"), step::Set("LbCheckItems", "C:\\B"),
           step::Folder("/home/me/src"), step::Click("CmdBrowse"),
           step::Expect("txtElement", "/home/me/src"), step::Click("CmdOK")});
  EXPECT_THAT(Ide.PickerRequests, ElementsAre("folder C:\\A", "folder C:\\B"));
  EXPECT_EQ(d.GetItems(), "C:\\A;C:\\B;/home/me/src");
  EXPECT_EQ(d.LbCheckItems.ItemIndex(), 2);
  EXPECT_EQ(d.FLastSelectedFolder, "/home/me/src");
}

TEST_F(SelectionDialogTest, TheDialogIsMadeAsAsked) {
  TSelectCheckDialog narrow("Header", "Title", "Hint", false, false, 77);
  TSelectCheckDialog wide("Header", "Title", "Hint", true, true, 0);
  EXPECT_EQ(narrow.Caption, "Title");
  EXPECT_EQ(narrow.LblHeader.Caption, "Header");
  EXPECT_EQ(narrow.LblHint.Caption, "Hint");
  EXPECT_FALSE(narrow.CmdBrowse.Visible);
  EXPECT_TRUE(wide.CmdBrowse.Visible);
  EXPECT_EQ(narrow.HelpContext, 77);
  EXPECT_EQ(narrow.ClientWidth, 744);
  EXPECT_EQ(narrow.LbCheckItems.Width, 658);
  EXPECT_EQ(wide.ClientWidth, 944);
  // The form grows by 200, from 744 to 944. The list, the edit and the bevel take that as width,
  // and the buttons checked next move right by the same amount, so they stay clear of the wider
  // list.
  for (auto [n, w] : {std::pair<TControl*, TControl*>{&narrow.LbCheckItems, &wide.LbCheckItems},
                      {&narrow.txtElement, &wide.txtElement}, {&narrow.Bevel, &wide.Bevel}})
    EXPECT_EQ(w->Width, n->Width + 200) << n->Name;
  for (auto [n, w] : {std::pair<TControl*, TControl*>{&narrow.CmdUp, &wide.CmdUp},
                      {&narrow.CmdDown, &wide.CmdDown}, {&narrow.CmdBrowse, &wide.CmdBrowse}})
    EXPECT_EQ(w->Left, n->Left + 200) << n->Name;
  EXPECT_EQ(narrow.CmdReplace.Caption, "&Replace");
  EXPECT_TRUE(narrow.CmdOK.Default);
  EXPECT_TRUE(narrow.CmdCancel.Cancel);

  // Help asks for the form's context.
  Work(narrow, {step::Click("CmdHelp"), step::Key("Esc")});
  // The help file cannot be opened here, so the click on Help shows up as this box, and the form
  // stays open for the Esc step.
  ASSERT_EQ(Ide.MessageBoxes.size(), 1u);
  EXPECT_EQ(Ide.MessageBoxes[0].Text, "Cannot open help file LVX.CHM");
}

// Esc leaves "old" in place although the edit already held " new ". Enter acts as OK and keeps the
// blanks, unlike the check-list dialog, which trims the text it adds.
TEST_F(SelectionDialogTest, EditStringGivesTheTextAsTypedOnlyOnOk) {
  std::string text = "old";
  Script({step::Expect("EditStringDialog", "Enter a prefix"), step::Expect("lblHeader", "Prefix:"),
          step::Expect("txtString", "old"), step::Set("txtString", " new "), step::Key("Esc")});
  EXPECT_FALSE(EditString(text, "Prefix:", "Enter a prefix"));
  EXPECT_EQ(text, "old");
  Script({step::Set("txtString", " new "), step::Key("Enter")});
  EXPECT_TRUE(EditString(text, "Prefix:", "Enter a prefix"));
  EXPECT_EQ(text, " new ");
  EXPECT_THAT(Ide.ScriptErrors, IsEmpty());
  EXPECT_EQ(Ide.ScreenCursor, TCursor::crDefault);

  // Made without EditString, the form shows its own default caption instead of one passed in.
  TEditStringDialog d;
  EXPECT_EQ(d.Caption, "Enter a string");
  EXPECT_EQ(d.ClientWidth, 378);
  EXPECT_EQ(d.txtString.Width, 313);
  EXPECT_EQ(d.ShownFont().Name, "Segoe UI");
  EXPECT_EQ(d.ShownFont().Size, 9);
}

}  // namespace
}  // namespace lintrove
