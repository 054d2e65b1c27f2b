#pragma once
// The plug-in's help file and the calls that show it in the help viewer.
#include <string>
#include <string_view>

namespace lintrove {

void SetHelpFile(std::string_view Path);

// Raises "Cannot find help file: " + path when no file is at the path.
void CheckHelpFile();
// The help file's table of contents, or the topic of a help context, shown
// by the help viewer (no owner window); the file is checked first.
void ShowHelpContents();
void ShowHelpContext(int Context);

}  // namespace lintrove
