#pragma once
// Shortcut texts as the IDE shows them ("Ctrl+Alt+F5", "Shift+Ctrl+A") and
// the shortcut values of the class library.
#include <string>
#include <string_view>

#include "plugin/ClassLibrary.h"

namespace lintrove {

// The value of a text of modifiers ("Shift+", "Ctrl+", "Alt+", any order and
// case) followed by a key name (a letter, a digit, F1 to F24, or a named
// key such as "Del" or "PgUp"); 0 for an empty or unknown text.
TShortCut TextToShortCut(std::string_view Text);

}  // namespace lintrove
