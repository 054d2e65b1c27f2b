/*
 * Builds the about dialog entirely in code and shows it modally. ShowAbout makes the form on its
 * stack; the constructor places the controls, inserts them into the form, sets the tab order,
 * wires the two links and only then fills in the texts the caller passed. A click on a link hands
 * an address to the shell. The picture is scaled up afresh for each box.
 */
#include "plugin/AboutBox.h"

#include <initializer_list>

#include "plugin/IdeServices.h"
#include "plugin/Resources.h"

namespace lintrove {

namespace {

// The product picture of the form, 48 by 48: the plug-in's 24 by 24 bitmap
// at twice its size.
TBitmapRef ProductPicture() {
  TBitmapRef small = LoadBitmapResource("LVX24");
  auto b = std::make_shared<TBitmap>();
  b->Name = "LVX48";
  b->Width = b->Height = 48;
  b->BitsPerPixel = 24;
  b->Pixels.resize(48 * 48);
  // Each source pixel fills a 2 by 2 block: (47, 47) reads row 23, column 23, which is index 575,
  // the last of 576. The source must therefore hold 24 full rows of 24 pixels. Without a bitmap
  // the picture is plain white.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x)
      b->Pixels[static_cast<std::size_t>(y) * 48 + x] =
          small ? small->Pixels[static_cast<std::size_t>(y / 2) * 24 + x / 2] : clWhite;
  return b;
}

void MakeText(TStaticText& T, std::string_view Caption, int Left, int Top, int Width = 0,
              int Height = 17) {
  T.Caption = Caption;
  T.SetBounds(Left, Top, Width, Height);
}

}  // namespace

TAppAboutBox::TAppAboutBox(std::string_view Copyright, std::string_view ProductName,
                           std::string_view Version)
    : TForm("AppAboutBox") {
  ClientWidth = 384;
  ClientHeight = 311;
  BorderStyle = TFormBorderStyle::bsDialog;
  SystemMenuOnly = true;
  Position = TPosition::poScreenCenter;
  Color = clBtnFace;
  Font = FontOfHeight("Tahoma", -13);
  ParentFont = false;

  icoProgram.SetBounds(16, 17, 38, 38);
  icoProgram.Center = icoProgram.Stretch = icoProgram.Transparent = true;
  imgLVX.SetBounds(3, 74, 48, 48);
  // Stays hidden: it only holds the picture, which icoProgram takes over at the end.
  imgLVX.Visible = false;
  imgLVX.AutoSize = imgLVX.Center = imgLVX.Stretch = imgLVX.Transparent = true;
  imgLVX.Picture = ProductPicture();

  MakeText(lblAppName, "", 64, 13);
  lblAppName.SetFont(FontOfHeight("MS Sans Serif", -15, {TFontStyle::fsBold}, clNavy));
  MakeText(lblVer, "", 64, 38);
  MakeText(lblCopyright, "", 64, 58);
  MakeText(lblWeb, "Visit Valdrin on the Internet:", 64, 106, 174, 20);
  const TFont link = FontOfHeight("Tahoma", -13, {TFontStyle::fsBold, TFontStyle::fsUnderline}, clBlue);
  MakeText(LblWebLink, "Valdrin Web Site", 64, 125, 121, 20);
  LblWebLink.SetFont(link);
  LblWebLink.Transparent = false;
  MakeText(lblMail, "Send a mail to Valdrin:", 64, 150, 144, 20);
  MakeText(LblMailLink, kSupportMailAddress, 64, 169, 150, 20);
  LblMailLink.SetFont(link);
  LblMailLink.Transparent = false;
  MakeText(lblExtraInfo, "", 64, 197, 300, 40);
  // Keeps the 300 by 40 area although the caption is empty.
  lblExtraInfo.AutoSize = false;
  lblExtraInfo.SetFont(FontOfHeight("Tahoma", -13));
  OKButton.Caption = "Close";
  OKButton.SetBounds(64, 274, 60, 20);
  OKButton.Default = true;
  // Enter and Esc both press this button, and either way the form closes with mrCancel.
  OKButton.Cancel = true;
  OKButton.ModalResult = mrCancel;

  for (TControl* c : std::initializer_list<TControl*>{
           &icoProgram, &imgLVX, &lblAppName, &lblVer, &lblCopyright, &lblWeb, &LblWebLink,
           &lblMail, &LblMailLink, &lblExtraInfo, &OKButton})
    InsertControl(*c);
  // Focus order differs from insertion order: the button gets 0, the two links 7 and 8.
  int order = 0;
  for (TWinControl* c : std::initializer_list<TWinControl*>{
           &OKButton, &lblVer, &lblCopyright, &lblWeb, &lblMail, &lblAppName, &lblExtraInfo,
           &LblWebLink, &LblMailLink})
    c->SetTabOrder(order++);

  // The handlers hold a bare this, so the form must stay at its address while they can fire.
  LblWebLink.OnClick = [this](void* S) { LblWebLinkClick(S); };
  LblMailLink.OnClick = [this](void* S) { LblMailLinkClick(S); };

  Caption = "About " + std::string(ProductName);
  lblAppName.Caption = ProductName;
  lblVer.Caption = "Version " + std::string(Version);
  lblCopyright.Caption = Copyright;
  icoProgram.Picture = imgLVX.Picture;
  lblExtraInfo.Caption.clear();
}

void TAppAboutBox::LblWebLinkClick(void*) { ShellOpen(kMakerWebAddress); }

void TAppAboutBox::LblMailLinkClick(void*) {
  ShellOpen(std::string("mailto:") + kSupportMailAddress);
}

void ShowAbout(std::string_view Copyright, std::string_view ProductName,
               std::string_view Version) {
  TAppAboutBox box(Copyright, ProductName, Version);
  ShowModalForm(box);
}

}  // namespace lintrove
