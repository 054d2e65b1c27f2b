/*
 * Runs a modal editor for an ordered list of checkable entries that arrives and leaves as one
 * semicolon-separated text. SelectCheckItems creates the form, loads it through SetItems, shows it
 * and reads GetItems back only after OK. The free functions work on a list control alone; the
 * handlers that change the list or the edit finish with UpdateButtons, so the buttons follow the
 * current state. FLastSelectedFolder links the list to the folder picker, which starts from it.
 */
#include "plugin/SelectCheckDialog.h"

#include <initializer_list>

#include "engine/core/AutoStringList.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "plugin/HelpFile.h"
#include "plugin/IdeServices.h"

namespace lintrove {

namespace {

// The reset sits in a destructor so that it also runs when making or showing the dialog throws.
struct TDefaultCursorAtEnd {
  ~TDefaultCursorAtEnd() { SetScreenCursor(TCursor::crDefault); }
};

constexpr int kWider = 200;

// An arrow pointing up or down, in its two states side by side (enabled,
// then greyed for a disabled button).
TBitmapRef ArrowGlyph(bool Up) {
  constexpr int size = 16;
  auto b = std::make_shared<TBitmap>();
  b->Name = Up ? "UPARROW" : "DOWNARROW";
  b->Width = 2 * size;
  b->Height = size;
  // The arrows stay clear of the border, so the corner pixels, the bottom-left one included, keep
  // this background colour.
  b->Pixels.assign(static_cast<std::size_t>(b->Width) * size, 0xFF00FF);
  for (int state = 0; state < 2; ++state) {
    const TColor colour = state == 0 ? 0x000000 : 0x808080;
    // Row 0 is the tip, two pixels wide, and each further row grows by one pixel on both sides: x
    // runs from 7 to 8 in row 0 and from 2 to 13 in row 5. Pointing up, the rows fill y from 5 to
    // 10; pointing down, from 10 to 5. The second state lands 16 pixels further right.
    for (int row = 0; row < 6; ++row) {
      const int y = Up ? 5 + row : 10 - row;
      for (int x = 7 - row; x <= 8 + row; ++x)
        b->Pixels[static_cast<std::size_t>(y) * b->Width + state * size + x] = colour;
    }
  }
  return b;
}

}  // namespace

bool HasSelection(const TCheckListBox& List) {
  if (List.MultiSelect) {
    for (int i = 0; i < List.Count(); ++i)
      if (List.Selected(i)) return true;
    return false;
  }
  return List.Count() > 0 && List.ItemIndex() >= 0;
}

std::string GetSelectedText(const TCheckListBox& List) {
  const int i = List.ItemIndex();
  return i >= 0 && i < List.Count() ? List.ItemText(i) : std::string();
}

void SelectIndex(TCheckListBox& List, int Index) {
  // This test also covers an empty list, where SelectFirst passes 0 against a count of 0 and
  // SelectLast passes -1.
  if (Index < 0 || Index >= List.Count()) return;
  List.SetSelected(Index, true);
}

void SelectFirst(TCheckListBox& List) { SelectIndex(List, 0); }

void SelectLast(TCheckListBox& List) { SelectIndex(List, List.Count() - 1); }

void DeleteSelected(TCheckListBox& List) {
  const int i = List.ItemIndex();
  if (i < 0 || i >= List.Count()) return;
  List.Delete(i);
  if (List.Count() == 0) return;
  // With three items, deleting index 1 leaves two and selects index 1 again, the former third
  // item; deleting index 2 leaves no item there, so index 1 is selected.
  SelectIndex(List, i < List.Count() ? i : List.Count() - 1);
}

void MoveSelectedUp(TCheckListBox& List) {
  if (!CanMoveUp(List)) return;
  const int i = List.ItemIndex();
  List.Exchange(i, i - 1);
  // The selection follows the entry, so repeated clicks keep moving the same one.
  List.SetItemIndex(i - 1);
}

void MoveSelectedDown(TCheckListBox& List) {
  if (!CanMoveDown(List)) return;
  const int i = List.ItemIndex();
  List.Exchange(i, i + 1);
  List.SetItemIndex(i + 1);
}

bool CanMoveUp(const TCheckListBox& List) { return List.Count() > 0 && List.ItemIndex() >= 1; }

// Without a selection the index is negative and the first test fails. In a list of three, indexes
// 0 and 1 can move down and 2 cannot.
bool CanMoveDown(const TCheckListBox& List) {
  return List.ItemIndex() >= 0 && List.ItemIndex() < List.Count() - 1;
}

void CheckAll(TCheckListBox& List) {
  for (int i = 0; i < List.Count(); ++i) List.SetChecked(i, true);
}

void UncheckAll(TCheckListBox& List) {
  for (int i = 0; i < List.Count(); ++i) List.SetChecked(i, false);
}

int CheckedCount(const TCheckListBox& List) {
  int n = 0;
  for (int i = 0; i < List.Count(); ++i) n += List.Checked(i) ? 1 : 0;
  return n;
}

// Lays the form out at its normal size, inserts the controls, connects the handlers and applies
// the arguments last, because Wide adds to the sizes and positions set before.
TSelectCheckDialog::TSelectCheckDialog(std::string_view Header, std::string_view Title,
                                       std::string_view Hint, bool ShowBrowse, bool Wide,
                                       int AHelpContext)
    : TForm("SelectCheckDialog") {
  ClientWidth = 744;
  ClientHeight = 349;
  BorderStyle = TFormBorderStyle::bsDialog;
  SystemMenuOnly = true;
  Position = TPosition::poScreenCenter;
  Font = FontOfHeight("Tahoma", -12);
  ParentFont = false;

  Bevel.SetBounds(8, 8, 728, 296);
  LblHeader.SetBounds(16, 16, 300, 14);
  LbCheckItems.SetBounds(16, 34, 658, 172);
  LbCheckItems.IntegralHeight = true;
  LbCheckItems.ItemHeight = 17;
  CmdUp.SetBounds(684, 34, 25, 25);
  CmdUp.Glyph = ArrowGlyph(true);
  CmdUp.Enabled = false;
  CmdDown.SetBounds(684, 64, 25, 25);
  CmdDown.Glyph = ArrowGlyph(false);
  LblHint.SetBounds(16, 210, 400, 14);
  txtElement.SetBounds(16, 232, 658, 21);
  CmdBrowse.SetBounds(684, 232, 25, 21);
  CmdBrowse.Caption = "..";
  CmdBrowse.SetFont(FontOfHeight("Tahoma", -16, {TFontStyle::fsBold}));
  CmdReplace.SetBounds(16, 264, 75, 25);
  CmdReplace.Caption = "&Replace";
  CmdAdd.SetBounds(97, 264, 75, 25);
  CmdAdd.Caption = "&Add";
  CmdDelete.SetBounds(178, 264, 75, 25);
  CmdDelete.Caption = "&Delete";
  CmdOK.SetBounds(499, 314, 75, 25);
  CmdOK.Caption = "OK";
  CmdOK.Default = true;
  // OK and Cancel get no click handler below; SelectCheckItems tells them apart by the modal
  // result.
  CmdOK.ModalResult = mrOk;
  CmdCancel.SetBounds(580, 314, 75, 25);
  CmdCancel.Caption = "Cancel";
  CmdCancel.Cancel = true;
  CmdCancel.ModalResult = mrCancel;
  CmdHelp.SetBounds(661, 314, 75, 25);
  CmdHelp.Caption = "&Help";
  // The list type is spelled out because the addresses have different pointer types, from which a
  // bare braced list could not deduce one.
  for (TControl* c : std::initializer_list<TControl*>{
           &Bevel, &LblHeader, &LbCheckItems, &CmdUp, &CmdDown, &LblHint, &txtElement,
           &CmdBrowse, &CmdReplace, &CmdAdd, &CmdDelete, &CmdOK, &CmdCancel, &CmdHelp})
    InsertControl(*c);

  // The handlers capture this, so the form must stay at its address for as long as they can be
  // called.
  OnShow = [this](void* S) { FormShow(S); };
  CmdAdd.OnClick = [this](void* S) { CmdAddClick(S); };
  CmdUp.OnClick = [this](void* S) { CmdUpClick(S); };
  CmdDown.OnClick = [this](void* S) { CmdDownClick(S); };
  CmdDelete.OnClick = [this](void* S) { CmdDeleteClick(S); };
  LbCheckItems.OnClick = [this](void* S) { lbItemsClick(S); };
  CmdReplace.OnClick = [this](void* S) { CmdReplaceClick(S); };
  txtElement.OnChange = [this](void* S) { txtElementChange(S); };
  CmdBrowse.OnClick = [this](void* S) { CmdBrowseClick(S); };
  CmdHelp.OnClick = [this](void* S) { CmdHelpClick(S); };

  HelpContext = AHelpContext;
  CmdBrowse.Visible = ShowBrowse;
  LblHint.Caption = Hint;
  if (Wide) {
    ClientWidth += kWider;
    Bevel.Width += kWider;
    LbCheckItems.Width += kWider;
    txtElement.Width += kWider;
    CmdUp.Left += kWider;
    CmdDown.Left += kWider;
    CmdBrowse.Left += kWider;
  }
  Caption = Title;
  LblHeader.Caption = Header;
}

void TSelectCheckDialog::SetItems(std::string_view Text) {
  korvane::TStringList entries;
  korvane::SemicolonFoldersToStrings(Text, entries, true);
  LbCheckItems.Clear();
  for (std::int32_t i = 0; i < entries.GetCount(); ++i) {
    const int index = LbCheckItems.Add(entries.Get(i));
    // The parser marks an entry that carried "<+>" through its object value, and the mark becomes
    // the check here.
    LbCheckItems.SetChecked(index, entries.GetObject(i) == korvane::SubfoldersObject());
  }
  if (LbCheckItems.Count() > 0) {
    SelectFirst(LbCheckItems);
    // Set here as well as in lbItemsClick, so that the folder picker has a starting folder before
    // the first click in the list.
    FLastSelectedFolder = LbCheckItems.ItemText(0);
  }
}

std::string TSelectCheckDialog::GetItems() const {
  std::string text;
  for (int i = 0; i < LbCheckItems.Count(); ++i) {
    text += LbCheckItems.ItemText(i);
    // A checked "src" followed by an unchecked "lib" gives "src<+>;lib;", and the last semicolon
    // is removed after the loop.
    text += LbCheckItems.Checked(i) ? "<+>;" : ";";
  }
  if (!text.empty()) text.pop_back();
  return text;
}

void TSelectCheckDialog::UpdateButtons() {
  // An edit holding only blanks gives no entry to add or to put in place.
  const bool hasText = !korvane::Trim(txtElement.Text()).empty();
  CmdAdd.Enabled = hasText;
  CmdDelete.Enabled = HasSelection(LbCheckItems);
  CmdUp.Enabled = CanMoveUp(LbCheckItems);
  CmdDown.Enabled = CanMoveDown(LbCheckItems);
  // Replace needs a selected entry and a text that differs from it by more than the case of its
  // letters.
  CmdReplace.Enabled = LbCheckItems.ItemIndex() >= 0 && hasText &&
                       !korvane::SameTextAscii(txtElement.Text(), GetSelectedText(LbCheckItems));
}

// Ends the busy cursor as soon as the dialog appears; the guard in SelectCheckItems acts only
// after the dialog has closed.
void TSelectCheckDialog::FormShow(void*) {
  UpdateButtons();
  SetScreenCursor(TCursor::crDefault);
}

void TSelectCheckDialog::CmdAddClick(void*) {
  const std::string text(korvane::Trim(txtElement.Text()));
  // A text the list already holds is not added again, and the selection then stays where it was.
  if (!text.empty() && LbCheckItems.IndexOf(text) < 0) {
    const int index = LbCheckItems.Add(text);
    LbCheckItems.SetItemIndex(index);
  }
  UpdateButtons();
}

void TSelectCheckDialog::CmdUpClick(void*) {
  MoveSelectedUp(LbCheckItems);
  UpdateButtons();
}

void TSelectCheckDialog::CmdDownClick(void*) {
  MoveSelectedDown(LbCheckItems);
  UpdateButtons();
}

void TSelectCheckDialog::CmdDeleteClick(void*) {
  DeleteSelected(LbCheckItems);
  UpdateButtons();
}

void TSelectCheckDialog::lbItemsClick(void*) {
  const std::string text = GetSelectedText(LbCheckItems);
  txtElement.SetText(text);
  FLastSelectedFolder = text;
  UpdateButtons();
}

void TSelectCheckDialog::CmdReplaceClick(void*) {
  const int i = LbCheckItems.ItemIndex();
  if (i >= 0) LbCheckItems.SetItemText(i, txtElement.Text());
  UpdateButtons();
}

void TSelectCheckDialog::txtElementChange(void*) { UpdateButtons(); }

void TSelectCheckDialog::CmdBrowseClick(void*) {
  std::string folder = FLastSelectedFolder;
  // A cancelled picker leaves the edit, the list and the remembered folder as they were.
  if (!BrowseForFolder("Select a folder", folder)) return;
  txtElement.SetText(folder);
  FLastSelectedFolder = folder;
  // The chosen folder goes through the same path as a click on Add, so blanks and duplicates are
  // treated alike.
  CmdAddClick(&CmdAdd);
}

void TSelectCheckDialog::CmdHelpClick(void*) {
  try {
    ShowHelpContext(HelpContext);
  } catch (const std::exception&) {
    // A failure to open the help becomes a warning, so the exception does not leave the click
    // handler.
    ShowWarning("Cannot open help file LVX.CHM");
  }
}

bool SelectCheckItems(std::string& Text, std::string_view Header, std::string_view Title,
                      std::string_view Hint, bool ShowBrowse, bool Wide, int HelpContext) {
  // Declared before the dialog and therefore destroyed after it, whichever way the function is
  // left.
  TDefaultCursorAtEnd resetCursor;
  SetScreenCursor(TCursor::crHourGlass);
  TSelectCheckDialog dialog(Header, Title, Hint, ShowBrowse, Wide, HelpContext);
  dialog.SetItems(Text);
  if (ShowModalForm(dialog) != mrOk) return false;
  Text = dialog.GetItems();
  return true;
}

}  // namespace lintrove
