#pragma once
// Scripts that play the user of a dialog in the headless IDE: each step
// works one control as a user would (types into an edit, toggles a check
// box, picks an item, clicks a button, presses a key), queues the answer to
// the next message box or common dialog, or expects a control to show a
// text. Tests build the steps in code; lvx reads them from a file, one step
// a line:
//
//   set NAME VALUE        edit: types VALUE; check box: 1 or 0; radio
//                         group, combo box, tree, check list: picks ITEM
//   check NAME ITEM 1|0   check list: clicks the item's check box when its
//                         mark differs
//   dblclick NAME ITEM    check list: double-clicks the item
//   click NAME            button (or a clickable text)
//   key F1|Enter|Esc      a key pressed on the form
//   close                 the window's close box
//   answer yes|no|cancel|ok   the next message box (one that asks a
//                         question needs its answer queued before it)
//   font SIZE STYLES COLOUR NAME   the next font dialog (STYLES: bold,
//                         italic, underline, strikeout joined by "," or
//                         "-" for none); "font cancel" cancels it
//   color COLOUR | color cancel    the next colour dialog
//   file PATH | file cancel        the next open or save dialog
//   folder PATH | folder cancel    the next folder picker
//   expect NAME TEXT      the control shows TEXT (see ControlValueText)
//   enabled NAME 1|0      the control is enabled or not
//   list                  lists the dialog (ListForm)
//
// An ITEM is "#" and its index (from 0), an item's text (any case), or the
// text before ": " or " (" of an item ("WARN4", "Reductions" for
// "Reductions (disabled)"). NAME[ITEM] in expect names an item. A COLOUR
// is decimal or 0x followed by hex digits (0x00BBGGRR). Blank lines and
// lines starting with "#" are skipped.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/ClassLibrary.h"

namespace lvx::host {

enum class TDialogStepKind : std::uint8_t {
  Set,
  Check,
  DoubleClick,
  Click,
  Key,
  Close,
  Answer,
  FontAnswer,
  ColorAnswer,
  FileAnswer,
  FolderAnswer,
  Expect,
  ExpectEnabled,
  List,
};

struct TDialogStep {
  TDialogStepKind Kind = TDialogStepKind::List;
  std::string Control;         // the control's name (with [ITEM] for an expect)
  std::string Item;            // Check, DoubleClick
  std::string Value;           // Set, Expect, Key; the path of FileAnswer, FolderAnswer
  bool Flag = false;           // Check: the mark; ExpectEnabled: enabled
  bool Cancel = false;         // an answer that cancels the dialog
  int Button = 0;              // Answer: the button's code
  lintrove::TFont Font;        // FontAnswer
  lintrove::TColor Color = 0;  // ColorAnswer
  int Line = 0;                // the line of a script file; 0 for a step made in code
  std::string Source;          // the step as the script file gives it; empty when made in code
};

// Where a step stands, for messages: "line 3 (click CmdOK)" for a step of
// a script file, "click CmdOK" for one made in code.
std::string StepPlace(const TDialogStep& Step);

class EDialogScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The steps of a script's text; raises EDialogScriptError "line N: ..." for
// a line that is no step.
std::vector<TDialogStep> ParseDialogScript(std::string_view Text);

// Steps made in code.
namespace step {
TDialogStep Set(std::string Control, std::string Value);
TDialogStep Check(std::string Control, std::string Item, bool Checked);
TDialogStep DoubleClick(std::string Control, std::string Item);
TDialogStep Click(std::string Control);
TDialogStep Key(std::string Key);
TDialogStep Close();
TDialogStep Answer(int Button);
TDialogStep Font(const lintrove::TFont& Font);
TDialogStep NoFont();
TDialogStep Color(lintrove::TColor Color);
TDialogStep NoColor();
TDialogStep File(std::string Path);
TDialogStep NoFile();
TDialogStep Folder(std::string Path);
TDialogStep NoFolder();
TDialogStep Expect(std::string Control, std::string Text);
TDialogStep ExpectEnabled(std::string Control, bool Enabled);
TDialogStep List();
}  // namespace step

// The index of ITEM among Texts (see above); -1 when none matches.
int FindItem(const std::vector<std::string>& Texts, std::string_view Item);

// The text an expect compares: a text's or a button's caption, a check
// box's mark (1 or 0), an edit's text, the chosen item of a radio group, a
// combo box, a tree or a check list, a page control's shown page (its
// name), a form's caption, an image's picture name. With [ITEM]: the
// item's text, or for a check list its mark. Nothing when there is no such
// control or item.
std::optional<std::string> ControlValueText(lintrove::TWinControl& Root, std::string_view Name);

// The form and its controls as indented lines: "Name: what it shows", with
// " (disabled)" and " (hidden)" where that holds, the items of lists and
// trees on lines of their own ("[x]" a checked item, ">" the selected one).
std::vector<std::string> ListForm(const lintrove::TForm& Form);

}  // namespace lvx::host
