/*
 * Wraps the IDE's service interfaces in free functions. Optional services go through QueryService,
 * and a null result turns the call into a quiet no-op or a default answer; needed ones go through
 * RequireService, which raises instead. The menu routines share one path: NewMenuItem builds the
 * item, a search by name over the main menu finds its place, and AddActionMenu takes the item
 * over. BorlandIDEServices is the only state, and it has to be set before the rest is called.
 */
#include "plugin/IdeServices.h"

#include "engine/core/Utf16.h"
#include "plugin/Resources.h"
#include "plugin/Trace.h"

namespace lintrove {

IBorlandIDEServices* BorlandIDEServices = nullptr;

namespace {

// A null Action is allowed and is what a separator uses. The suffix is part of the name that later
// lookups must use: BaseName "Foo" has to be searched for as "FooMenu".
TMenuItemRef NewMenuItem(TActionRef Action, std::string_view BaseName) {
  auto item = std::make_shared<TMenuItem>();
  item->Action = std::move(Action);
  item->Name = std::string(BaseName) + "Menu";
  return item;
}

// Inserts Item as the last child of the item named ParentName.
void InsertBelow(TMenuItemRef Item, std::string_view ParentName, std::string_view LogPath) {
  // The parent must already be in the main menu, so a submenu has to be added before its children.
  // A missing parent is only traced, and the new item is then dropped with its last reference.
  TMenuItem* parent = FindMainMenuItem(ParentName);
  if (parent == nullptr) {
    Trace(LogPath, "No menu item " + std::string(ParentName) + " for " + Item->Name);
    return;
  }
  // The action is copied out first because the call below moves Item, and the order in which
  // arguments are evaluated is not fixed.
  TActionRef action = Item->Action;
  RequireService<INTAServices>().AddActionMenu(parent->Name, std::move(action), std::move(Item),
                                               true, true);
}

}  // namespace

IOTAProject* GetActiveProject() {
  auto* services = QueryService<IOTAModuleServices70>(BorlandIDEServices);
  return services ? services->GetActiveProject() : nullptr;
}

bool HasActiveProject() { return GetActiveProject() != nullptr; }

bool IsDelphiProject() {
  IOTAProject* project = GetActiveProject();
  return project != nullptr &&
         korvane::SameTextAscii(project->GetPersonality(), "Delphi.Personality");
}

std::string GetActiveEditorFileName() {
  // This test comes before RequireService, so without a project the answer is an empty string and
  // not an exception.
  if (!HasActiveProject()) return {};
  IOTAModule* module = RequireService<IOTAModuleServices>().CurrentModule();
  if (module == nullptr) return {};
  IOTAEditor* editor = module->GetCurrentEditor();
  return editor ? editor->GetFileName() : std::string();
}

// Item itself is not compared, only what lies below it. With File holding Open, followed by Edit,
// the order of comparison is File, Open, Edit, so with duplicate names a nested item can win over
// a later top-level one.
TMenuItem* FindMenuItemIn(TMenuItem* Item, std::string_view Name) {
  if (Item == nullptr) return nullptr;
  for (int i = 0; i < Item->Count(); ++i) {
    TMenuItem* child = Item->Item(i);
    if (korvane::SameTextAscii(child->Name, Name)) return child;
    if (TMenuItem* found = FindMenuItemIn(child, Name)) return found;
  }
  return nullptr;
}

TMenuItem* FindMainMenuItem(std::string_view Name) {
  return FindMenuItemIn(RequireService<INTAServices>().MainMenu(), Name);
}

TMenuItem* FindPreviousNamedItem(TMenuItem* Item) {
  if (Item == nullptr || Item->Parent() == nullptr) return nullptr;
  TMenuItem* parent = Item->Parent();
  // The scan starts one place before Item. For an item at index 3 with unnamed items at 2 and 1,
  // it answers the one at 0 if that has a name; for an item at index 0 the loop does not run.
  for (int i = parent->IndexOf(Item) - 1; i >= 0; --i)
    if (!parent->Item(i)->Name.empty()) return parent->Item(i);
  return nullptr;
}

void TraceMenuItems(TMenuItem* Item, std::string_view LogPath) {
  if (Item == nullptr) return;
  for (int i = 0; i < Item->Count(); ++i)
    Trace(LogPath, Item->Item(i)->Name + " " + Item->Item(i)->ShownCaption());
}

// Works by trial: AddActionMenu signals a refused place by raising, and each refusal is traced
// before the next place is tried. A missing reference item gives nullptr without any attempt.
TMenuItem* AddRootMenu(TActionRef Action, std::string_view BaseName, std::string_view LogPath) {
  TMenuItem* reference = FindMainMenuItem("ToolsToolsItem");
  if (reference == nullptr) return nullptr;
  INTAServices& services = RequireService<INTAServices>();
  TraceMenuItems(reference->Parent(), LogPath);
  // Each failed insertion moves one named item further back, so this ends
  // at the first item of the menu at the latest.
  for (TMenuItem* previous = FindPreviousNamedItem(reference); previous != nullptr;
       previous = FindPreviousNamedItem(previous)) {
    // A fresh item is needed for each attempt because the call below moves it away, even when it
    // then raises. Action is copied and not moved for the same reason.
    TMenuItemRef item = NewMenuItem(Action, BaseName);
    // The raw pointer is taken before the move, as item is empty afterwards. It does not own the
    // menu item.
    TMenuItem* placed = item.get();
    try {
      services.AddActionMenu(previous->Name, Action, std::move(item), false, false);
      return placed;
    } catch (const std::exception& e) {
      Trace(LogPath, "Cannot insert the menu before " + previous->Name + ": " + e.what());
    }
  }
  return nullptr;
}

void AddActionMenuItem(TActionRef Action, std::string_view BaseName, std::string_view ParentName,
                       std::string_view LogPath) {
  InsertBelow(NewMenuItem(std::move(Action), BaseName), ParentName, LogPath);
}

void AddMenuSeparator(std::string_view BaseName, std::string_view ParentName,
                      std::string_view LogPath) {
  TMenuItemRef item = NewMenuItem(nullptr, BaseName);
  item->Caption = "-";
  InsertBelow(std::move(item), ParentName, LogPath);
}

TToolBar* CreateIDEToolbar(std::string_view Name, std::string_view Caption,
                           std::string_view ReferenceToolbar) {
  return RequireService<INTAServices>().NewToolbar(Name, Caption, ReferenceToolbar, false);
}

void AddToolbarButton(std::string_view ToolbarName, std::string_view ButtonName, TActionRef Action,
                      bool IsDivider) {
  RequireService<INTAServices>().AddToolButton(ToolbarName, ButtonName, std::move(Action),
                                               IsDivider, "");
}

int AddImagesToIDE(const TImageList& List) {
  auto* services = QueryService<INTAServices>(BorlandIDEServices);
  if (services == nullptr) return -1;
  // The result of this first call is dropped; the position answered is the one for List.
  services->AddImages(nullptr);
  return services->AddImages(&List);
}

void AddSplashBitmap(std::string_view Caption, std::string_view BitmapName) {
  if (BorlandIDEServices == nullptr) return;
  // QueryService is used here so that a missing splash service skips the entry quietly. The bitmap
  // is loaded only once the service is known to exist.
  auto* splash = QueryService<IOTASplashScreenServices>(BorlandIDEServices);
  if (splash == nullptr) return;
  splash->AddPluginBitmap(Caption, LoadBitmapResource(BitmapName), false, "", "");
}

void AddAboutBoxEntry(std::string_view Title, std::string_view BitmapName,
                      std::string_view Description, std::string_view VersionLine) {
  auto* about = QueryService<IOTAAboutBoxServices>(BorlandIDEServices);
  if (about == nullptr) return;
  about->AddPluginInfo(Title, Description, LoadBitmapResource(BitmapName), false, "", VersionLine);
}

namespace {

int OwnedMessageBox(std::string_view Text, std::string_view Caption, std::uint32_t Type) {
  // Raises EIntfCastError before any box is shown when IOTAServices is not offered. The owner
  // window keeps the box in front of the IDE and blocks input to it while the box is open.
  HWND owner = RequireService<IOTAServices>().GetParentHandle();
  return korvane::MessageBox(owner, Text, Caption, Type);
}

}  // namespace

void ShowWarning(std::string_view Text) {
  OwnedMessageBox(Text, "Message", korvane::MB_OK | korvane::MB_ICONWARNING);
}

void ShowInformation(std::string_view Text) {
  OwnedMessageBox(Text, "Information", korvane::MB_OK | korvane::MB_ICONINFORMATION);
}

int AskYesNoCancel(std::string_view Text) {
  return OwnedMessageBox(Text, "Message", korvane::MB_YESNOCANCEL | korvane::MB_ICONWARNING);
}

TModalResult ShowModalForm(TForm& Form) { return RequireService<IDialogServices>().ShowModal(Form); }

bool ExecuteFontDialog(TFontDialog& Dialog) {
  return RequireService<IDialogServices>().ExecuteFontDialog(Dialog);
}

bool ExecuteColorDialog(TColorDialog& Dialog) {
  return RequireService<IDialogServices>().ExecuteColorDialog(Dialog);
}

bool ExecuteFileDialog(TOpenDialog& Dialog) {
  return RequireService<IDialogServices>().ExecuteFileDialog(Dialog);
}

bool BrowseForFolder(std::string_view Caption, std::string& Folder) {
  return RequireService<IDialogServices>().BrowseForFolder(Caption, Folder);
}

void ShellOpen(std::string_view Address) { RequireService<IDialogServices>().ShellOpen(Address); }

void SetScreenCursor(TCursor Cursor) {
  // Unlike the dialog routines above, a missing service is ignored here, so a cursor change cannot
  // make its caller fail.
  auto* app = QueryService<IApplicationServices>(BorlandIDEServices);
  if (app && app->HasScreen()) app->SetScreenCursor(Cursor);
}

}  // namespace lintrove
