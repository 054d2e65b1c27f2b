#pragma once
// The checks that judge a declared element by its name alone: names that
// are reserved words, directives or names of the predefined declarations,
// and names with digits, some of which look like letters.
namespace korvane {

class TAbsElement;
class TAbsBaseElement;
class TQuorDictionaryString;

// A name that is a keyword or a predefined name is not reported where the
// programmer did not choose it: the names Name and Index, a method that
// overrides an inherited one, an operator, the GetEnumerator and MoveNext
// functions a for-in statement calls, and a method or property that
// implements or repeats a member of an interface.

// CONV12: a name that is a reserved word, a directive or the name of a
// predefined declaration (PredefinedIds, compared ignoring case). Elements
// of the predefined declarations themselves, a constructor Create, a
// destructor Destroy and a procedure Register without parameters (the
// package registration) are not reported.
bool CONV12_UnsuitableName(TAbsBaseElement* Element, TQuorDictionaryString& PredefinedIds);
// CONV15: the element's own name (without generic parameters) holds both
// "O" and "0", or both "l" and "1".
bool CONV15_HardToReadName(TAbsBaseElement* Element);
// CONV18: the element's own name (without generic parameters) holds a
// digit.
bool CONV18_NameWithNumerals(TAbsBaseElement* Element);
// E is a method, field or property of a type (a method of TObject, of
// IInterface, of IComparable): it is reached only through its type.
bool IsTypeMember(const TAbsElement* E);
// WARN49: the name of a predefined declaration that is not only a member
// of a type (PredefinedIds holds a declaration of each name, one that is
// no member when there is one); a constructor Create and a class
// destructor Destroy are not reported, a destructor Destroy that hides
// the virtual one is.
bool WARN49_RedeclaresSystemIdentifier(TAbsElement* Element,
                                       TQuorDictionaryString& PredefinedIds);
// WARN50: a reserved word or a directive of the run's compiler; the
// package registration procedure is not reported.
bool WARN50_KeywordName(TAbsElement* Element);
// WARN49 and WARN50 pass over a record field met through a variable: the
// field is judged by its own declaration.

}  // namespace korvane
