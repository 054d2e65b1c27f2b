#pragma once
// The checks that judge a declared element by its name alone: names that
// are reserved words, directives or names of the predefined declarations,
// and names with digits, some of which look like letters.
namespace korvane {

class TAbsElement;
class TAbsBaseElement;
class TQuorDictionaryString;

// CONV12: a name that is a reserved word, a directive or the name of a
// predefined declaration (PredefinedIds, compared ignoring case). Elements
// of the predefined declarations themselves, the names Name and Index,
// overriding methods, a constructor Create, a destructor Destroy and a
// procedure Register without parameters (the package registration) are
// not reported.
bool CONV12_UnsuitableName(TAbsBaseElement* Element, TQuorDictionaryString& PredefinedIds);
// CONV15: a name holding both "O" and "0", or both "l" and "1".
bool CONV15_HardToReadName(TAbsBaseElement* Element);
// CONV18: a name holding a digit.
bool CONV18_NameWithNumerals(TAbsBaseElement* Element);
// WARN49: the name of a predefined declaration, except the names Name and
// Index, overriding methods and a constructor Create.
bool WARN49_RedeclaresSystemIdentifier(TAbsElement* Element,
                                       TQuorDictionaryString& PredefinedIds);
// WARN50: a reserved word or a directive of the run's compiler, except the
// names Name and Index and overriding methods.
bool WARN50_KeywordName(TAbsElement* Element);

}  // namespace korvane
