#pragma once
// A small modal dialog that asks for one line of text (the options dialog
// asks it for the parameter prefixes of CONV24 to CONV27).
#include <string>
#include <string_view>

#include "plugin/ClassLibrary.h"

namespace lintrove {

class TEditStringDialog : public TForm {
 public:
  TEditStringDialog();

  TLabel lblHeader{"lblHeader"};
  TEdit txtString{"txtString"};
  TButton CmdOK{"CmdOK"};
  TButton CmdCancel{"CmdCancel"};
};

// Shows the dialog with caption Title, Header above the edit and Text in
// it; on OK sets Text to the edit's text as typed and answers true. The
// busy cursor shows while the dialog is made; the screen cursor is the
// default one again afterwards, whatever happened.
bool EditString(std::string& Text, std::string_view Header, std::string_view Title);

}  // namespace lintrove
