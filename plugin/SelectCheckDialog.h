#pragma once
// The dialog that edits an ordered list of entries, each with a check mark,
// exchanged as one ";"-separated text in which a checked entry carries
// "<+>" (the excluded folders, where "<+>" after a folder takes in its
// subfolders), and the operations on check lists that it and the options
// dialog use.
#include <string>
#include <string_view>

#include "plugin/ClassLibrary.h"

namespace lintrove {

// --- Operations on a check list, acting on its selected item

// A multi-select list: an item is selected; otherwise: the list has items
// and one of them is selected.
bool HasSelection(const TCheckListBox& List);
// The text of the selected item; empty when none is.
std::string GetSelectedText(const TCheckListBox& List);
// Selects item Index (in a multi-select list: adds it to the selection);
// nothing for an index outside the items.
void SelectIndex(TCheckListBox& List, int Index);
void SelectFirst(TCheckListBox& List);
void SelectLast(TCheckListBox& List);
// Deletes the selected item; when items remain, selects the one now at its
// place, or the new last one when the deleted one was last.
void DeleteSelected(TCheckListBox& List);
// Exchanges the selected item (with its check mark) with the one before or
// after it and selects it at its new place.
void MoveSelectedUp(TCheckListBox& List);
void MoveSelectedDown(TCheckListBox& List);
bool CanMoveUp(const TCheckListBox& List);
bool CanMoveDown(const TCheckListBox& List);
void CheckAll(TCheckListBox& List);
void UncheckAll(TCheckListBox& List);
int CheckedCount(const TCheckListBox& List);

// --- The dialog

class TSelectCheckDialog : public TForm {
 public:
  // Owned by the application; with Wide the form, the bevel, the list and
  // the edit are 200 wider and the buttons right of them 200 further right.
  TSelectCheckDialog(std::string_view Header, std::string_view Title, std::string_view Hint,
                     bool ShowBrowse, bool Wide, int AHelpContext);

  // The list from its text: an entry without "<+>" as it stands (also a
  // second time), an entry with "<+>" as the text before it, checked, unless
  // the list holds that text already (any case). Selects the first entry.
  void SetItems(std::string_view Text);
  // The entries in list order, each followed by "<+>;" when checked and by
  // ";" otherwise, without the last ";"; empty for an empty list.
  std::string GetItems() const;
  // Enables the buttons that can act now.
  void UpdateButtons();

  void FormShow(void* Sender);
  void CmdAddClick(void* Sender);
  void CmdUpClick(void* Sender);
  void CmdDownClick(void* Sender);
  void CmdDeleteClick(void* Sender);
  void lbItemsClick(void* Sender);
  void CmdReplaceClick(void* Sender);
  void txtElementChange(void* Sender);
  void CmdBrowseClick(void* Sender);
  void CmdHelpClick(void* Sender);

  TBevel Bevel{"Bevel"};
  TLabel LblHeader{"LblHeader"};
  TCheckListBox LbCheckItems{"LbCheckItems"};
  TBitBtn CmdUp{"CmdUp"};
  TBitBtn CmdDown{"CmdDown"};
  TLabel LblHint{"LblHint"};
  TEdit txtElement{"txtElement"};
  TButton CmdBrowse{"CmdBrowse"};
  TButton CmdReplace{"CmdReplace"};
  TButton CmdAdd{"CmdAdd"};
  TButton CmdDelete{"CmdDelete"};
  TButton CmdOK{"CmdOK"};
  TButton CmdCancel{"CmdCancel"};
  TButton CmdHelp{"CmdHelp"};

  // The folder the folder picker starts in.
  std::string FLastSelectedFolder;
};

// Shows the dialog with Text loaded; on OK sets Text to the edited list and
// answers true. The busy cursor shows while the dialog is made; the screen
// cursor is the default one again afterwards, whatever happened.
bool SelectCheckItems(std::string& Text, std::string_view Header, std::string_view Title,
                      std::string_view Hint, bool ShowBrowse, bool Wide, int HelpContext);

}  // namespace lintrove
