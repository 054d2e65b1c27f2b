/*
 * Checks the helpers through which the plug-in reads the IDE's state and adds its menus, toolbar,
 * images, splash line, about entry and message boxes. The tests bring the headless IDE of the
 * fixture into some state, call a helper and then read from the same IDE what has arrived there.
 * Withholding a service or making menu insertions fail leads the helpers into their error paths:
 * some raise, others return null or -1 or do nothing. The menu tests rest on the Tools menu the
 * headless IDE starts with, whose order is ToolsOptionsItem, ToolsGetItItem, an unnamed separator
 * and ToolsToolsItem.
 */
#include "plugin/IdeServices.h"

#include <gtest/gtest.h>

#include "plugin/AppInfo.h"
#include "plugin/PluginTestSupport.h"
#include "plugin/Resources.h"

namespace lintrove {
namespace {

using lvx::host::THeadlessIde;

// Returns a shared reference, so the tests can check that a menu item or button holds this very
// action and not merely one with equal texts.
TActionRef NewAction(const char* Name, const char* Caption) {
  auto a = std::make_shared<TAction>();
  a->Name = Name;
  a->Caption = Caption;
  return a;
}

// The items of the Tools menu by name.
std::vector<std::string> ToolsItems(THeadlessIde& Ide) {
  // Lists only the direct children, in menu order. An unnamed separator appears as an empty
  // string, which is why the expected lists below contain "".
  std::vector<std::string> names;
  TMenuItem* tools = lvx::host::FindMenuItem(Ide.MainMenu(), "ToolsMenu");
  for (int i = 0; i < tools->Count(); ++i) names.push_back(tools->Item(i)->Name);
  return names;
}

using IdeServicesTest = PluginTest;

TEST_F(IdeServicesTest, ActiveProjectPersonalityAndEditorFile) {
  EXPECT_FALSE(HasActiveProject());
  EXPECT_EQ(GetActiveProject(), nullptr);
  EXPECT_EQ(GetActiveEditorFileName(), "");

  Ide.OpenEditor("/p/Unit1.pas");  // no project: no editor file either
  EXPECT_EQ(GetActiveEditorFileName(), "");

  Ide.OpenProject("/p/Proj.dpr");
  EXPECT_TRUE(HasActiveProject());
  EXPECT_TRUE(IsDelphiProject());
  // The editor was opened before the project; its name becomes visible once there is an active
  // project, without opening it again.
  EXPECT_EQ(GetActiveEditorFileName(), "/p/Unit1.pas");
  Ide.CloseEditor();
  EXPECT_EQ(GetActiveEditorFileName(), "");  // a module without an editor

  // The personality is compared without regard to case.
  Ide.ActiveProject()->Personality = "DELPHI.personality";
  EXPECT_TRUE(IsDelphiProject());
  Ide.ActiveProject()->Personality = "CPlusPlusBuilder.Personality";
  EXPECT_FALSE(IsDelphiProject());
}

TEST_F(IdeServicesTest, MenuSearchIsDepthFirstInPreOrderWhateverTheCase) {
  // A second item of the same name, deeper in an earlier menu, and one later.
  TMenuItem* file = FindMainMenuItem("FILEMENU");
  ASSERT_NE(file, nullptr);
  auto early = std::make_shared<TMenuItem>();
  early->Name = "toolstoolsitem";
  // The namesake hangs one level deeper than the real item, but in a menu that comes earlier. A
  // search going level by level would find the real one first; depth-first order finds this one.
  file->Item(0)->Add(early);
  EXPECT_EQ(FindMainMenuItem("ToolsToolsItem"), early.get());
  // A search limited to the Tools menu does not see the namesake under File, and the caption shows
  // that the real item was found.
  EXPECT_EQ(FindMenuItemIn(FindMainMenuItem("ToolsMenu"), "TOOLSTOOLSITEM")->Caption,
            "&Configure Tools...");
  EXPECT_EQ(FindMainMenuItem("NoSuchItem"), nullptr);
}

TEST_F(IdeServicesTest, PreviousNamedItemSkipsItemsWithoutAName) {
  TMenuItem* tools = FindMainMenuItem("ToolsToolsItem");
  TMenuItem* previous = FindPreviousNamedItem(tools);
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->Name, "ToolsGetItItem");  // the unnamed separator is passed over
  EXPECT_EQ(FindPreviousNamedItem(previous)->Name, "ToolsOptionsItem");
  // ToolsOptionsItem is the first in its menu. The search ends there with null and neither wraps
  // round nor climbs to the parent menu.
  EXPECT_EQ(FindPreviousNamedItem(FindPreviousNamedItem(previous)), nullptr);
}

TEST_F(IdeServicesTest, RootMenuGoesBeforeTheNamedItemBeforeTheToolsItem) {
  auto root = NewAction("LintroveAction", "Lintrove");
  TMenuItem* item = AddRootMenu(root, "Lintrove", "log");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Name, "LintroveMenu");
  EXPECT_EQ(item->Action, root);
  // The nearest named item before ToolsToolsItem is ToolsGetItItem, since the separator has no
  // name, and the new menu goes directly before it.
  EXPECT_EQ(ToolsItems(Ide), (std::vector<std::string>{"ToolsOptionsItem", "LintroveMenu",
                                                       "ToolsGetItItem", "", "ToolsToolsItem"}));
}

TEST_F(IdeServicesTest, RootMenuInsertionIsRetriedOneNamedItemFurtherBack) {
  // The attempt before ToolsGetItItem fails, so the one before ToolsOptionsItem is made and
  // succeeds, which puts the menu first.
  Ide.FailMenuInsertions = 1;
  ASSERT_NE(AddRootMenu(NewAction("LintroveAction", "Lintrove"), "Lintrove", "log"), nullptr);
  EXPECT_EQ(ToolsItems(Ide), (std::vector<std::string>{"LintroveMenu", "ToolsOptionsItem",
                                                       "ToolsGetItItem", "", "ToolsToolsItem"}));
}

TEST_F(IdeServicesTest, RootMenuIsNotPlacedWhenNoInsertionSucceedsOrTheToolsItemIsMissing) {
  Ide.FailMenuInsertions = 5;
  EXPECT_EQ(AddRootMenu(NewAction("LintroveAction", "Lintrove"), "Lintrove", "log"), nullptr);
  // The counter drops by one with each failed attempt: 5 - 2 = 3. It also shows that the search
  // stops when no named item is left.
  EXPECT_EQ(Ide.FailMenuInsertions, 3);  // two named items before the tools item, two tries
  EXPECT_EQ(FindMainMenuItem("LintroveMenu"), nullptr);

  TMenuItem* tools = FindMainMenuItem("ToolsMenu");
  tools->Remove(tools->IndexOf(FindMainMenuItem("ToolsToolsItem")));
  // Insertions would succeed again, so the null below can only come from the missing tools item.
  Ide.FailMenuInsertions = 0;
  EXPECT_EQ(AddRootMenu(NewAction("LintroveAction", "Lintrove"), "Lintrove", "log"), nullptr);
}

TEST_F(IdeServicesTest, ItemsAndSeparatorsGoBelowTheirParentInOrder) {
  ASSERT_NE(AddRootMenu(NewAction("LintroveAction", "Lintrove"), "Lintrove", "log"), nullptr);
  auto run = NewAction("LintroveRunAction", "Analyze project");
  AddActionMenuItem(run, "LintroveRun", "LintroveMenu", "log");
  // The parent is given in lower case and still found, as menu names are matched without regard to
  // case.
  AddMenuSeparator("LintroveLine1", "lintrovemenu", "log");
  AddActionMenuItem(NewAction("LintroveHelpAction", "Lintrove Help"), "LintroveHelp",
                    "LintroveMenu", "log");
  TMenuItem* menu = FindMainMenuItem("LintroveMenu");
  ASSERT_EQ(menu->Count(), 3);
  // The item's name is the given one with "Menu" added. Code that looks the item up later has to
  // use the longer name.
  EXPECT_EQ(menu->Item(0)->Name, "LintroveRunMenu");
  EXPECT_EQ(menu->Item(0)->Action, run);
  EXPECT_EQ(menu->Item(1)->Name, "LintroveLine1Menu");
  EXPECT_EQ(menu->Item(1)->Caption, "-");
  EXPECT_EQ(menu->Item(1)->Action, nullptr);
  // The shown caption comes from the action.
  EXPECT_EQ(menu->Item(2)->ShownCaption(), "Lintrove Help");

  // A parent the menu does not hold: nothing is made and nothing raises.
  const auto before = Ide.MenuLines();
  EXPECT_NO_THROW(AddActionMenuItem(run, "Other", "NoSuchMenu", "log"));
  EXPECT_NO_THROW(AddMenuSeparator("OtherLine", "NoSuchMenu", "log"));
  EXPECT_EQ(Ide.MenuLines(), before);
}

TEST_F(IdeServicesTest, ToolbarGoesAfterItsReferenceWithButtonsAtTheEnd) {
  TToolBar* bar = CreateIDEToolbar("Lintrove", "Lintrove", "DebugToolBar");
  ASSERT_NE(bar, nullptr);
  auto run = NewAction("LintroveRunAction", "Analyze project");
  AddToolbarButton("Lintrove", "BtnLintroveRun", run, false);
  AddToolbarButton("Lintrove", "BtnLintroveStop", NewAction("LintroveStopAction", "Stop"), false);
  std::vector<std::string> bars;
  for (const auto& t : Ide.Toolbars()) bars.push_back(t->Name);
  // The new bar stands directly behind its reference, not at the end of the row.
  EXPECT_EQ(bars,
            (std::vector<std::string>{"StandardToolBar", "DebugToolBar", "Lintrove", "DesktopToolBar"}));
  ASSERT_EQ(bar->Buttons.size(), 2u);
  EXPECT_EQ(bar->Buttons[0]->Name, "BtnLintroveRun");
  EXPECT_EQ(bar->Buttons[0]->Action, run);
  EXPECT_EQ(bar->Buttons[1]->Name, "BtnLintroveStop");
}

TEST_F(IdeServicesTest, ImagesGoToTheIdeListWhenTheNativeServicesAreOffered) {
  TImageList list;
  for (const char* name : {"LVX16", "LVXANALYZE"}) {
    TBitmapRef b = LoadBitmapResource(name);
    list.AddMasked(b, b->TransparentColor());
  }
  const int before = Ide.ImageList().Count();
  // The result is the index at which the first new image lands, which equals the old count. Image
  // k of the passed list is then found at result + k, so the second one is at before + 1.
  EXPECT_EQ(AddImagesToIDE(list), before);
  EXPECT_EQ(Ide.ImageList().Count(), before + 2);
  EXPECT_EQ(Ide.ImageList().Images()[before + 1].Bitmap->Name, "LVXANALYZE");

  Ide.Withhold(INTAServices::IID);
  // Without the native services the result is -1, which cannot be mistaken for an index, and the
  // IDE's list stays as it was.
  EXPECT_EQ(AddImagesToIDE(list), -1);
  EXPECT_EQ(Ide.ImageList().Count(), before + 2);
}

TEST_F(IdeServicesTest, ServicesTheIdeDoesNotOfferRaiseAnInterfaceError) {
  Ide.Withhold(INTAServices::IID);
  EXPECT_THROW(FindMainMenuItem("ToolsToolsItem"), EIntfCastError);
  EXPECT_THROW(CreateIDEToolbar("Lintrove", "Lintrove", "DebugToolBar"), EIntfCastError);
  Ide.Withhold(IOTAServices::IID);
  EXPECT_THROW(ShowWarning("x"), EIntfCastError);
  // The exception comes before any box is shown.
  EXPECT_TRUE(Ide.MessageBoxes.empty());
}

TEST_F(IdeServicesTest, SplashLineAndAboutEntryCarryTheBitmapAndTheVersion) {
  const std::string version = "Version " + GetModuleVersionText();
  AddSplashBitmap("Lintrove 9.14.0.1 for Delphi 12", "LVX24");
  AddAboutBoxEntry("Lintrove", "LVX24", "Lintrove is a plugin from Valdrin.", version);
  ASSERT_EQ(Ide.SplashLines.size(), 1u);
  EXPECT_EQ(Ide.SplashLines[0].Caption, "Lintrove 9.14.0.1 for Delphi 12");
  ASSERT_NE(Ide.SplashLines[0].Bitmap, nullptr);
  EXPECT_EQ(Ide.SplashLines[0].Bitmap->Width, 24);
  ASSERT_EQ(Ide.AboutEntries.size(), 1u);
  EXPECT_EQ(Ide.AboutEntries[0].Title, "Lintrove");
  EXPECT_EQ(Ide.AboutEntries[0].Description, "Lintrove is a plugin from Valdrin.");
  EXPECT_EQ(Ide.AboutEntries[0].Edition, "Version 9.14.0.1");
  EXPECT_EQ(Ide.AboutEntries[0].Bitmap->Name, "LVX24");

  // An IDE without about-box services gets no entry; without a services
  // object there is no splash line.
  Ide.Withhold(IOTAAboutBoxServices::IID);
  AddAboutBoxEntry("Lintrove", "LVX24", "d", version);
  EXPECT_EQ(Ide.AboutEntries.size(), 1u);
  // The helpers reach the IDE through this global, so clearing it stands for an IDE without any
  // services. It comes last because the checks before it need the services.
  BorlandIDEServices = nullptr;
  AddSplashBitmap("again", "LVX24");
  EXPECT_EQ(Ide.SplashLines.size(), 1u);
}

TEST_F(IdeServicesTest, MessageBoxesBelongToTheMainWindowWithTheirTitlesAndButtons) {
  Ide.MessageBoxAnswers = {korvane::IDNO};
  ShowWarning("There are no active report items. Please check your options.");
  ShowInformation("Unable to run /x/LvxRunner64");
  EXPECT_EQ(AskYesNoCancel("Save?"), korvane::IDYES);  // the queue held one answer, used above
  ASSERT_EQ(Ide.MessageBoxes.size(), 3u);
  EXPECT_EQ(Ide.MessageBoxes[0].Caption, "Message");
  EXPECT_EQ(Ide.MessageBoxes[0].Type, korvane::MB_OK | korvane::MB_ICONWARNING);
  EXPECT_EQ(Ide.MessageBoxes[0].Answer, korvane::IDNO);
  EXPECT_EQ(Ide.MessageBoxes[1].Caption, "Information");
  EXPECT_EQ(Ide.MessageBoxes[1].Type, korvane::MB_OK | korvane::MB_ICONINFORMATION);
  EXPECT_EQ(Ide.MessageBoxes[2].Caption, "Message");
  // Type combines button and icon bits. The mask leaves only the buttons, so the icon of this box
  // is not checked here.
  EXPECT_EQ(Ide.MessageBoxes[2].Type & korvane::MB_BUTTONS_MASK, korvane::MB_YESNOCANCEL);
  Ide.MessageBoxAnswers = {korvane::IDCANCEL};
  EXPECT_EQ(AskYesNoCancel("Save?"), korvane::IDCANCEL);
}

TEST(PluginResources, TheNineBitmapsAreThereWithTheirSizes) {
  for (const char* name : {"LVX16", "LVXANALYZE", "LVXANALYZE2", "LVXANALYZE3", "LVXSTOP",
                           "LVXOPTIONS", "LVXHELP", "LVXABOUT"}) {
    TBitmapRef b = LoadBitmapResource(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->Width, 16) << name;
    EXPECT_EQ(b->Height, 16) << name;
    EXPECT_EQ(b->BitsPerPixel, 24) << name;
    // One entry per pixel: 16 * 16 = 256.
    EXPECT_EQ(b->Pixels.size(), 256u) << name;
  }
  // Resource names are found in lower case too.
  TBitmapRef big = LoadBitmapResource("lvx24");
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->Width, 24);
  // Index 23 * 24 = 552 is the first pixel of the last of 24 rows. That pixel gives the colour
  // treated as transparent when the bitmap goes into an image list.
  EXPECT_EQ(big->TransparentColor(), big->Pixels[23 * 24]);
  // An unknown name gives null and does not raise, so callers have to check the result.
  EXPECT_EQ(LoadBitmapResource("LVX48"), nullptr);
}

}  // namespace
}  // namespace lintrove
