#pragma once
// Case folding for names that Windows compares without regard to case (file
// names, registry keys and value names, INI sections and keys). Folds ASCII,
// Latin-1, Latin Extended-A, basic Greek and basic Cyrillic letters one to
// one; every other character compares exactly. Folding never changes the
// number of bytes a character takes in UTF-8.
#include <string>
#include <string_view>

namespace korvane {

char32_t FoldCaseChar(char32_t cp);

// The folded (lower-case) form of a UTF-8 text.
std::string FoldCase(std::string_view s);

// Equality of two UTF-8 texts under FoldCase.
bool SameTextFolded(std::string_view a, std::string_view b);

}  // namespace korvane
