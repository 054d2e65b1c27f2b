#include "plugin/EditStringDialog.h"

#include "plugin/IdeServices.h"

namespace lintrove {

namespace {

// Puts the default cursor back when the caller is done, also on an
// exception.
struct TDefaultCursorAtEnd {
  ~TDefaultCursorAtEnd() { SetScreenCursor(TCursor::crDefault); }
};

}  // namespace

TEditStringDialog::TEditStringDialog() : TForm("EditStringDialog") {
  Caption = "Enter a string";
  ClientWidth = 378;
  ClientHeight = 140;
  BorderStyle = TFormBorderStyle::bsDialog;
  SystemMenuOnly = true;
  Position = TPosition::poScreenCenter;
  Font = FontOfHeight("Segoe UI", -12);
  ParentFont = false;

  lblHeader.SetBounds(32, 24, 313, 15);
  txtString.SetBounds(32, 44, 313, 23);
  CmdOK.SetBounds(189, 96, 75, 25);
  CmdOK.Caption = "OK";
  CmdOK.Default = true;
  CmdOK.ModalResult = mrOk;
  CmdCancel.SetBounds(270, 96, 75, 25);
  CmdCancel.Caption = "Cancel";
  CmdCancel.Cancel = true;
  CmdCancel.ModalResult = mrCancel;
  for (TControl* c : std::initializer_list<TControl*>{&lblHeader, &txtString, &CmdOK, &CmdCancel})
    InsertControl(*c);
  // The busy cursor shows while the dialog is made, not while it is used.
  OnShow = [](void*) { SetScreenCursor(TCursor::crDefault); };
}

bool EditString(std::string& Text, std::string_view Header, std::string_view Title) {
  TDefaultCursorAtEnd resetCursor;
  SetScreenCursor(TCursor::crHourGlass);
  TEditStringDialog dialog;
  dialog.Caption = Title;
  dialog.lblHeader.Caption = Header;
  dialog.txtString.SetText(Text);
  if (ShowModalForm(dialog) != mrOk) return false;
  Text = dialog.txtString.Text();
  return true;
}

}  // namespace lintrove
