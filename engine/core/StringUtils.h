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

// --- Names in messages ------------------------------------------------------

// Name (a file's path, say) as a message shows it: each CR and LF written as
// "\r" and "\n", so that the message holds no line break but its own.
std::string NameInMessage(std::string_view Name);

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

// Item N (1 to 255) of a ";"-list whose first delimiter is searched from the
// second character on, so a leading ";" belongs to item 1. The whole text
// when it has fewer items.
std::string NthSemicolonItem(std::string_view S, int N);
std::string FirstSemicolonItem(std::string_view S);
std::string SecondSemicolonItem(std::string_view S);
std::string ThirdSemicolonItem(std::string_view S);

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

// --- Conversions of a loaded string list --------------------------------------
// Each line is replaced by the result of encoding it as UTF-8 and decoding
// it again: text that is not valid UTF-8 comes out with U+FFFD in place of
// each byte that belongs to no character, valid text unchanged.

// Only when the list was loaded in the ANSI code page.
void StringsAnsiToUTF8(TStringList& List);
// For lists loaded as little-endian and as big-endian UTF-16.
void StringsUnicodeToUTF8(TStringList& List);
void StringsBigEndianUnicodeToUTF8(TStringList& List);
inline void StringsAnsiToUTF8(const IAutoStringList& List) { StringsAnsiToUTF8(List->GetSL()); }
inline void StringsUnicodeToUTF8(const IAutoStringList& List) {
  StringsUnicodeToUTF8(List->GetSL());
}
inline void StringsBigEndianUnicodeToUTF8(const IAutoStringList& List) {
  StringsBigEndianUnicodeToUTF8(List->GetSL());
}

// --- Searching and cutting ---------------------------------------------------

// Position of the first C, 0 when absent.
int CharPos(char32_t C, std::string_view S);
// Position of the first C at or after Start (below 1 counts as 1); 0 when
// absent or Start lies beyond the end.
int CharPosFrom(std::string_view S, char32_t C, int Start);
// First position at or after Start whose character is not a space; 0 if none.
int NextNonSpacePos(std::string_view S, int Start);

// The text behind the first C; empty when absent.
std::string StrAfterChar(char32_t C, std::string_view S);
inline std::string StrAfterFirstChar(char32_t C, std::string_view S) { return StrAfterChar(C, S); }
// The text behind the last C; the whole text when absent.
std::string StrAfterLastChar(char32_t C, std::string_view S);
// The text before the first C; the whole text when absent.
std::string StrBeforeChar(char32_t C, std::string_view S);
// The text before the last C; the whole text when absent.
std::string StrBeforeLastChar(char32_t C, std::string_view S);
// The text before the first SubStr (exact); the whole text when absent.
std::string StrBeforeSubStr(std::string_view SubStr, std::string_view S);

// Upper-cases the Latin letters: ASCII, Latin-1 Supplement and Latin
// Extended-A, each to its capital of the same encoded length (letters whose
// capital lies elsewhere, such as dotless i, long s or sharp s, stay). This
// stands in for the platform's locale-aware upper-casing. Bytes that are not
// valid UTF-8 are kept, so the result has exactly the length of S.
std::string LocaleUpperCase(std::string_view S);

// These three compare through LocaleUpperCase and return parts of S in its
// own letter case.
// The text behind the first SubText; empty when absent (or SubText is empty).
std::string TextAfterSubText(std::string_view SubText, std::string_view S);
// The text before the first SubText; the whole text when absent.
std::string TextBeforeSubText(std::string_view SubText, std::string_view S);
// The text before the first C; the whole text when absent.
std::string TextBeforeChar(char32_t C, std::string_view S);

// Position of SubStr in S (ASCII case folded), searched from Start on and
// counted from the beginning of S; 0 when either text is empty, Start lies
// beyond the end or nothing is found.
int PosText(std::string_view SubStr, std::string_view S, int Start);

// The characters from Index (below 1 counts as 1) to the end.
std::string CopyToEnd(std::string_view S, int Index);

std::string ReplaceChar(std::string_view S, char32_t OldChar, char32_t NewChar);
// S without "(" and ")".
std::string RemoveParens(std::string_view S);
// S without any of the given characters.
std::string StripChars(std::string_view S, std::initializer_list<char32_t> Chars);
// S without any character that occurs in Chars.
std::string StripCharsOf(std::string_view S, std::string_view Chars);
// S with every control character (a byte below the blank, and DEL) made a
// blank.
std::string ReplaceControlChars(std::string_view S);

// The characters before Start, then Substitute padded with spaces to
// Stop - Start + 1 characters (a longer one is kept whole), then the
// characters behind Stop.
std::string OverwriteTextRange(std::string_view S, std::string_view Substitute, int Start,
                               int Stop);

// The pieces between delimiters, empty pieces included; no piece for the
// empty text. Each character of Delims (ASCII) is a delimiter.
std::vector<std::string> SplitByDelimiters(std::string_view S, std::string_view Delims);

// Appends the text between each pair of single quotes; a quote without a
// partner ends the search and doubled quotes get no special treatment.
void ExtractQuotedLiterals(std::string_view S, std::vector<std::string>& Literals);
void ExtractQuotedLiterals(std::string_view S, TStringList& List);
inline void ExtractQuotedLiterals(std::string_view S, const IAutoStringList& List) {
  ExtractQuotedLiterals(S, List->GetSL());
}

// True when both texts hold the same number of quoted literals and some pair
// at the same index differs (exact comparison).
bool StringLiteralsDiffer(std::string_view A, std::string_view B);

// --- Tests on texts ----------------------------------------------------------

// Exactly 38 characters, "{" first, "}" last, and a valid GUID text.
bool IsGUIDString(std::string_view S);
// Every character a space, "." or a digit; true for the empty text.
bool IsNumericText(std::string_view S);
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
bool IsBooleanWord(std::string_view S);

// OuterLow <= Low and High <= OuterHigh.
inline bool RangeWithin(std::int32_t Low, std::int32_t High, std::int32_t OuterLow,
                        std::int32_t OuterHigh) {
  return OuterLow <= Low && High <= OuterHigh;
}

}  // namespace korvane
