#pragma once
// Free text helpers shared by the engine's units: delimited items and
// semicolon lists, searching and cutting texts, small tests on texts.
//
// Texts are UTF-8. Positions are 1-based and count UTF-16 code units, so a
// position means the same as in a UTF-16 string of the same text. A
// "character" argument is one code point; the delimiters and characters the
// engine passes are ASCII. "Case-insensitive" folds the ASCII letters only,
// except where a function says it uses LocaleUpperCase.
// Nothing here keeps state; every function may run on any thread.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AutoStringList.h"

namespace korvane {

// --- Trimming: characters with codes up to 32 are blanks --------------------

std::string_view Trim(std::string_view S);
std::string_view TrimLeft(std::string_view S);
std::string_view TrimRight(std::string_view S);

// --- Delimited items ---------------------------------------------------------

// 0 for the empty text; otherwise 1 plus the number of delimiters that stand
// neither first nor last.
int CountDelimitedItems(std::string_view S, char32_t Delim);

// Item N (1-based) after the leading blanks: the characters up to the next
// delimiter or the end. The whole text when it has fewer than N items or N is
// below 1.
std::string DelimitedItem(std::string_view S, char32_t Delim, int N);

// Item N of the trimmed text; when the text has fewer delimiters, the text
// behind the last delimiter found; the whole trimmed text without any.
std::string TrimmedDelimitedItem(int N, std::string_view S, char32_t Delim);

// Item := the text before the first delimiter, and S loses it and the
// delimiter; without a delimiter, Item := S and S becomes empty.
void CutFirstDelimitedItem(std::string& S, char32_t Delim, std::string& Item);

// --- Semicolon lists and string lists ---------------------------------------
// Functions taking a string list accept the wrapped list (TStringList) or
// its reference-counted holder (IAutoStringList, never null).

// Cuts the items off one by one (CutFirstDelimitedItem) and adds each
// untrimmed, empty items in the middle included; a trailing ";" adds no
// empty item. With Unique an item the list's IndexOf already finds is
// skipped.
void SemicolonListToStrings(std::string_view S, TStringList& List, bool Unique);
inline void SemicolonListToStrings(std::string_view S, const IAutoStringList& List, bool Unique) {
  SemicolonListToStrings(S, List->GetSL(), Unique);
}

// Adds every item (DelimitedItem), trimmed, unless the list's IndexOf
// finds it.
void AddSemicolonItemsUnique(std::string_view S, TStringList& List);
inline void AddSemicolonItemsUnique(std::string_view S, const IAutoStringList& List) {
  AddSemicolonItemsUnique(S, List->GetSL());
}

// The object value SemicolonFoldersToStrings gives a folder whose subfolders
// belong to it ("<+>" behind the folder in the text).
inline void* SubfoldersObject() { return reinterpret_cast<void*>(std::uintptr_t{1}); }

// Adds every item (TrimmedDelimitedItem): one without "<+>" as it is (Unique
// is not consulted); one with "<+>" as the text before "<+>" with the
// object SubfoldersObject(), and with Unique only when IndexOf does not find
// that text.
void SemicolonFoldersToStrings(std::string_view S, TStringList& List, bool Unique);
inline void SemicolonFoldersToStrings(std::string_view S, const IAutoStringList& List,
                                      bool Unique) {
  SemicolonFoldersToStrings(S, List->GetSL(), Unique);
}

// The lines joined with ";" (no trailing ";"); empty for an empty list.
std::string StringsToSemicolonList(const TStringList& List);
inline std::string StringsToSemicolonList(const IAutoStringList& List) {
  return StringsToSemicolonList(List->GetSL());
}

// The trimmed items with repeats dropped (first occurrence kept, compared as
// a default string list compares), joined with ";" again.
std::string NormalizeSemicolonList(std::string_view S);

// --- Searching and cutting ---------------------------------------------------

// The text behind the first C; empty when absent.
std::string StrAfterChar(char32_t C, std::string_view S);
inline std::string StrAfterFirstChar(char32_t C, std::string_view S) { return StrAfterChar(C, S); }

// Upper-cases the Latin letters: ASCII, Latin-1 Supplement and Latin
// Extended-A, each to its capital of the same encoded length (letters whose
// capital lies elsewhere, such as dotless i, long s or sharp s, stay). This
// stands in for the platform's locale-aware upper-casing. Bytes that are not
// valid UTF-8 are kept, so the result has exactly the length of S.
std::string LocaleUpperCase(std::string_view S);

// The text before the first C, compared through LocaleUpperCase, in its own
// letter case; the whole text when absent.
std::string TextBeforeChar(char32_t C, std::string_view S);

// Position of SubStr in S (ASCII case folded), searched from Start on and
// counted from the beginning of S; 0 when either text is empty, Start lies
// beyond the end or nothing is found.
int PosText(std::string_view SubStr, std::string_view S, int Start);

// S without any of the given characters.
std::string StripChars(std::string_view S, std::initializer_list<char32_t> Chars);
// S with every control character (a byte below the blank, and DEL) made a
// blank.
std::string ReplaceControlChars(std::string_view S);

// The pieces between delimiters, empty pieces included; no piece for the
// empty text. Each character of Delims (ASCII) is a delimiter.
std::vector<std::string> SplitByDelimiters(std::string_view S, std::string_view Delims);

// --- Tests on texts ----------------------------------------------------------

// Exactly 38 characters, "{" first, "}" last, and a valid GUID text.
bool IsGUIDString(std::string_view S);
// Some code unit is 128 or above.
bool HasNonAsciiChar(std::string_view S);
// Every code unit is below 128.
bool IsAsciiText(std::string_view S);

bool IsAndWord(std::string_view S);
bool IsNotWord(std::string_view S);
bool IsOrWord(std::string_view S);
bool IsXorWord(std::string_view S);
bool IsFalseWord(std::string_view S);
bool IsTrueWord(std::string_view S);

// OuterLow <= Low and High <= OuterHigh.
inline bool RangeWithin(std::int32_t Low, std::int32_t High, std::int32_t OuterLow,
                        std::int32_t OuterHigh) {
  return OuterLow <= Low && High <= OuterHigh;
}

}  // namespace korvane
