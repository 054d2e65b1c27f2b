#pragma once
// How the rest of the plug-in reaches the IDE: the active project and editor
// file, the main menu, toolbars and image list, the splash screen and about
// box, and message boxes owned by the IDE's main window. Each routine asks
// the IDE's services object for the service it needs at the moment of the
// call and keeps nothing. All run on the IDE's main thread.
#include <string>
#include <string_view>

#include "engine/core/Exceptions.h"
#include "plugin/IdeInterfaces.h"

namespace lintrove {

// The services object the IDE handed to the plug-in; nullptr until then.
extern IBorlandIDEServices* BorlandIDEServices;

// A service the IDE does not offer was asked for.
class EIntfCastError : public korvane::EKorvaneError {
 public:
  using korvane::EKorvaneError::EKorvaneError;
};

// The service T; raises EIntfCastError when the IDE does not offer it.
template <typename T>
T& RequireService() {
  T* service = QueryService<T>(BorlandIDEServices);
  if (service == nullptr) throw EIntfCastError("Interface not supported");
  return *service;
}

// The active project; nullptr when none.
IOTAProject* GetActiveProject();
bool HasActiveProject();
// True when the active project's personality is "Delphi.Personality" (any
// case). Ask only when there is an active project.
bool IsDelphiProject();
// The full path of the file in the current module's editor; empty when
// there is no active project, no current module or no editor.
std::string GetActiveEditorFileName();

// The first item of the main menu whose name is Name (any case), searched
// depth first, an item before its children; nullptr when none.
TMenuItem* FindMainMenuItem(std::string_view Name);
// The same search below Item.
TMenuItem* FindMenuItemIn(TMenuItem* Item, std::string_view Name);
// Going back from the item before Item to the first of its parent's items,
// the first one that has a name; nullptr when none.
TMenuItem* FindPreviousNamedItem(TMenuItem* Item);
// Hands the names and captions of Item's children to the trace hook.
void TraceMenuItems(TMenuItem* Item, std::string_view LogPath);

// Places the plug-in's root item, named BaseName + "Menu", in the menu that
// holds "ToolsToolsItem", before the named item that precedes that item;
// when an insertion raises, it tries before the named item before that one.
// Answers the placed item, nullptr when none could be placed.
TMenuItem* AddRootMenu(TActionRef Action, std::string_view BaseName, std::string_view LogPath);
// A child of the item named ParentName, bound to Action and named BaseName
// + "Menu", placed after the parent's other children; nothing when there is
// no such parent.
void AddActionMenuItem(TActionRef Action, std::string_view BaseName, std::string_view ParentName,
                       std::string_view LogPath);
// The same with a separator (caption "-", no action).
void AddMenuSeparator(std::string_view BaseName, std::string_view ParentName,
                      std::string_view LogPath);

// A new toolbar of that name and caption after the toolbar ReferenceToolbar.
TToolBar* CreateIDEToolbar(std::string_view Name, std::string_view Caption,
                           std::string_view ReferenceToolbar);
// A button of that name at the end of the named toolbar, bound to Action.
void AddToolbarButton(std::string_view ToolbarName, std::string_view ButtonName, TActionRef Action,
                      bool IsDivider);
// Hands the images to the IDE's image list when the IDE offers its native
// services: first with no list, then with List. Answers the position the
// IDE gave the first of them (-1 when it gave none).
int AddImagesToIDE(const TImageList& List);

// Adds Caption with the plug-in's bitmap of that name to the splash screen,
// when there is a services object.
void AddSplashBitmap(std::string_view Caption, std::string_view BitmapName);
// Adds the plug-in's entry to the about box, when the IDE offers it.
void AddAboutBoxEntry(std::string_view Title, std::string_view BitmapName,
                      std::string_view Description, std::string_view VersionLine);

// Message boxes owned by the IDE's main window: "Message" with the warning
// icon, "Information" with the information icon, both with OK; and
// "Message" with Yes, No and Cancel, answering the button's code (Yes 6).
void ShowWarning(std::string_view Text);
void ShowInformation(std::string_view Text);
int AskYesNoCancel(std::string_view Text);

// The IDE's modal loop and common dialogs (raise EIntfCastError when the
// IDE does not offer them): the form's modal result, or whether the user
// confirmed the dialog.
TModalResult ShowModalForm(TForm& Form);
bool ExecuteFontDialog(TFontDialog& Dialog);
bool ExecuteColorDialog(TColorDialog& Dialog);
bool ExecuteFileDialog(TOpenDialog& Dialog);
bool BrowseForFolder(std::string_view Caption, std::string& Folder);
// Asks the shell to "Open" the address in a normal window.
void ShellOpen(std::string_view Address);
// The screen's cursor, when the screen exists.
void SetScreenCursor(TCursor Cursor);

}  // namespace lintrove
