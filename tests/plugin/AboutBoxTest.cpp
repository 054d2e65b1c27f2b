/*
 * Tests the about box in three ways. A box built directly shows its fixed layout, fonts, picture,
 * button and tab order without being run. ShowAbout then runs it under a click script played by
 * the fixture's Ide, and the shell requests and dialog result recorded there are read afterwards.
 * Last, the wizard's about action opens it without a script, so its content is read from the
 * listing Ide keeps. Scripts and options have to be in place before the call that opens the box.
 */
#include "plugin/AboutBox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin/AppInfo.h"
#include "plugin/LvxWizard.h"
#include "plugin/PluginTestSupport.h"
#include "plugin/WizardTestSupport.h"

namespace lintrove {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(AppAboutBox, ShowsTheProductItsVersionAndTheCopyrightInItsRows) {
  TAppAboutBox box("Copyright (c) Somebody", "Product", "1.2.3.4");
  EXPECT_EQ(box.Caption, "About Product");
  EXPECT_EQ(box.ClientWidth, 384);
  EXPECT_EQ(box.ClientHeight, 311);
  EXPECT_EQ(box.ShownFont().Name, "Tahoma");
  EXPECT_EQ(box.ShownFont().Size, 10);  // height -13
  const struct {
    const TControl* Control;
    TRect Bounds;  // Left, Top, Width, Height
    const char* Text;
  } rows[] = {
      {&box.lblAppName, {64, 13, 0, 17}, "Product"},
      {&box.lblVer, {64, 38, 0, 17}, "Version 1.2.3.4"},
      {&box.lblCopyright, {64, 58, 0, 17}, "Copyright (c) Somebody"},
      {&box.lblWeb, {64, 106, 174, 20}, "Visit Valdrin on the Internet:"},
      {&box.LblWebLink, {64, 125, 121, 20}, "Valdrin Web Site"},
      {&box.lblMail, {64, 150, 144, 20}, "Send a mail to Valdrin:"},
      {&box.LblMailLink, {64, 169, 150, 20}, kSupportMailAddress},
      {&box.lblExtraInfo, {64, 197, 300, 40}, ""},
  };
  for (const auto& r : rows) {
    // The cast is unchecked, so every row has to point to a TStaticText or a class derived from
    // it. The rectangle compared below holds width and height in its last two places, as the table
    // does.
    const auto* text = static_cast<const TStaticText*>(r.Control);
    EXPECT_EQ(text->Caption, r.Text) << text->Name;
    EXPECT_EQ((TRect{text->Left, text->Top, text->Width, text->Height}), r.Bounds) << text->Name;
  }
  EXPECT_FALSE(box.lblExtraInfo.AutoSize);
  EXPECT_EQ(box.lblAppName.ShownFont().Name, "MS Sans Serif");
  EXPECT_EQ(box.lblAppName.ShownFont().Color, clNavy);
  EXPECT_TRUE(box.lblAppName.ShownFont().Style.Contains(TFontStyle::fsBold));
  EXPECT_TRUE(box.LblWebLink.ShownFont().Style.Contains(TFontStyle::fsUnderline));
  EXPECT_EQ(box.LblMailLink.ShownFont().Color, clBlue);

  // The shown picture is the form's 48 by 48 product picture.
  ASSERT_NE(box.imgLVX.Picture, nullptr);
  // Both controls must refer to the same picture object, not to equal copies.
  EXPECT_EQ(box.icoProgram.Picture, box.imgLVX.Picture);
  EXPECT_EQ(box.imgLVX.Picture->Width, 48);
  EXPECT_EQ(box.imgLVX.Picture->Height, 48);
  EXPECT_EQ(box.imgLVX.Picture->BitsPerPixel, 24);
  EXPECT_FALSE(box.imgLVX.Visible);
  EXPECT_EQ((TRect{box.icoProgram.Left, box.icoProgram.Top, box.icoProgram.Width,
                   box.icoProgram.Height}),
            (TRect{16, 17, 38, 38}));

  // Default and Cancel on one button let both Enter and Esc close the box, with mrCancel as the
  // result either way.
  EXPECT_EQ(box.OKButton.Caption, "Close");
  EXPECT_TRUE(box.OKButton.Default);
  EXPECT_TRUE(box.OKButton.Cancel);
  EXPECT_EQ(box.OKButton.ModalResult, mrCancel);
  std::vector<std::string> order;
  for (const TWinControl* c : box.TabList()) order.push_back(c->Name);
  EXPECT_THAT(order, ElementsAre("OKButton", "lblVer", "lblCopyright", "lblWeb", "lblMail",
                                 "lblAppName", "lblExtraInfo", "LblWebLink", "LblMailLink"));
}

class AboutBoxTest : public PluginTest {};

TEST_F(AboutBoxTest, TheLinksAskTheShellAndCloseClosesTheBox) {
  // The steps are set first because the box is already closed when ShowAbout returns. The button
  // comes last, as its click ends the dialog.
  Ide.DialogScript = {lvx::host::step::Click("LblWebLink"), lvx::host::step::Click("LblMailLink"),
                      lvx::host::step::Click("OKButton")};
  ShowAbout("c", "Lintrove", "9.14.0.1");
  EXPECT_THAT(Ide.ScriptErrors, IsEmpty());
  EXPECT_THAT(Ide.ShellRequests,
              ElementsAre(kMakerWebAddress, std::string("mailto:") + kSupportMailAddress));
  ASSERT_EQ(Ide.Dialogs.size(), 1u);
  EXPECT_EQ(Ide.Dialogs[0].Caption, "About Lintrove");
  EXPECT_EQ(Ide.Dialogs[0].Result, mrCancel);
  EXPECT_THAT(Ide.DialogListing, IsEmpty());
}

using AboutCommandTest = WizardTest;

TEST_F(AboutCommandTest, AboutShowsTheProductTheCopyrightAndThePluginsVersion) {
  WriteOptions("");
  StartWizard();
  ASSERT_TRUE(Execute(Wizard->FAboutAction));
  // Shown without a user: listed and closed.
  const std::vector<std::string>& rows = Ide.DialogListing;
  // Guards the read of rows[0], the heading row with the form's name, caption and client size.
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "AppAboutBox: \"About Lintrove\" 384x311");
  EXPECT_THAT(rows, ::testing::Contains("  lblAppName: Lintrove"));
  EXPECT_THAT(rows, ::testing::Contains("  lblVer: Version " + GetModuleVersionText()));
  EXPECT_THAT(rows, ::testing::Contains(std::string("  lblCopyright: ") + kLintroveCopyright));
  EXPECT_THAT(rows, ::testing::Contains("  OKButton: [Close] default cancel"));
}

}  // namespace
}  // namespace lintrove
