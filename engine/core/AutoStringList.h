#pragma once
// TStringList: an ordered list of strings, each with an optional object
// pointer that the list does not own. It can be kept sorted (binary search),
// applies a duplicates rule to sorted lists, compares ignoring case (ASCII
// letters folded), joins and splits its lines as one text, finds a line by
// the name of its "Name=Value" form, and loads and saves files in the
// encoding their byte-order mark names.
//
// TAutoStringList: a reference-counted wrapper around one TStringList, held
// through IAutoStringList.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/platform/TextFile.h"

namespace korvane {

enum class TDuplicates : std::uint8_t { dupIgnore = 0, dupAccept = 1, dupError = 2 };

// Calls Line with each line of Text, split at CR LF, CR or LF: a last line
// without an end is a line; nothing follows a final end.
template <typename F>
void ForEachTextLine(std::string_view Text, F&& Line) {
  std::size_t i = 0;
  const std::size_t n = Text.size();
  while (i < n) {
    const std::size_t start = i;
    while (i < n && Text[i] != '\r' && Text[i] != '\n') ++i;
    Line(Text.substr(start, i - start));
    if (i < n && Text[i] == '\r') ++i;
    if (i < n && Text[i] == '\n') ++i;
  }
}

// A file's bytes decoded as the lists load them: the byte-order mark
// decides; without one, text that holds non-ASCII characters and is valid
// UTF-8 is UTF-8, and anything else (plain ASCII too) the 8-bit code page.
DecodedText DecodeListText(std::string_view Bytes);

class TStringList;
// <0, 0, >0 as the line at Index1 sorts before, with or after the one at
// Index2.
using TStringListSortCompare =
    std::function<int(const TStringList& List, std::int32_t Index1, std::int32_t Index2)>;

class TStringList {
 public:
  TStringList() = default;

  // In a sorted list the new line goes to its place; an equal line already
  // present is kept instead (dupIgnore, its index returned), accepted beside
  // it (dupAccept) or refused with EStringListError (dupError).
  std::int32_t Add(std::string_view S);
  std::int32_t AddObject(std::string_view S, void* AObject);
  void AddStrings(const TStringList& Strings);
  // Copies the lines, their objects and every setting of Source.
  void Assign(const TStringList& Source);
  void Clear();
  // Sorts an unsorted list by Compare (which sees the lines as they were
  // before the sort); does nothing to a sorted list.
  void CustomSort(const TStringListSortCompare& Compare);
  void Delete(std::int32_t Index);
  // Same number of lines with exactly equal texts in the same order.
  bool Equals(const TStringList& Strings) const;
  // Binary search of a sorted list: true when found; Index is the position
  // of the first equal line (or where S would go).
  bool Find(std::string_view S, std::int32_t& Index) const;
  const std::string& Get(std::int32_t Index) const;
  std::int32_t GetCapacity() const { return FCapacity; }
  std::int32_t GetCount() const { return static_cast<std::int32_t>(FItems.size()); }
  void* GetObject(std::int32_t Index) const;
  // Every line followed by the line break (CR LF).
  std::string GetText() const;
  std::int32_t IndexOf(std::string_view S) const;
  // The first line "Name=..." whose name equals Name ignoring case.
  std::int32_t IndexOfName(std::string_view Name) const;
  std::int32_t IndexOfObject(const void* AObject) const;
  // Index may equal the count (an append); a sorted list refuses it.
  void Insert(std::int32_t Index, std::string_view S);
  // Loading replaces the lines (a stream is read from its position to its
  // end). A byte-order mark decides the encoding; without one, text that
  // holds non-ASCII characters and is valid UTF-8 is UTF-8 and anything else
  // the 8-bit code page. The encoding found is remembered for saving.
  void LoadFromFile(const std::string& FileName);
  void LoadFromStream(std::istream& Stream);
  // The same from a file's bytes already in memory, and from its text
  // decoded (DecodeListText).
  void LoadFromBytes(std::string_view Bytes);
  void LoadFromDecoded(const DecodedText& Decoded);
  void Put(std::int32_t Index, std::string_view S);
  void PutObject(std::int32_t Index, void* AObject);
  // Saving writes the text in the remembered encoding (or the one given),
  // preceded by its byte-order mark while WriteBOM is on. A list that has
  // no encoding yet writes UTF-8 without a mark.
  void SaveToFile(const std::string& FileName) const;
  void SaveToStream(std::ostream& Stream) const;
  void SaveToStream(std::ostream& Stream, std::optional<TextEncoding> Encoding) const;
  void SetCapacity(std::int32_t Value);
  // Replaces the lines by the pieces of Value split at CR LF, CR or LF.
  void SetText(std::string_view Value);
  void Sort();

  bool GetSorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates GetDuplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  // The encoding of the last file or stream loaded; none before the first.
  std::optional<TextEncoding> GetEncoding() const { return FEncoding; }
  bool GetWriteBOM() const { return FWriteBOM; }
  void SetWriteBOM(bool Value) { FWriteBOM = Value; }
  char GetNameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(char Value) { FNameValueSeparator = Value; }

  // Compares two lines ignoring ASCII case.
  int CompareStrings(std::string_view S1, std::string_view S2) const;

  std::int32_t Count() const { return GetCount(); }
  const std::string& operator[](std::int32_t Index) const { return Get(Index); }

 private:
  struct TStringItem {
    std::string FString;
    void* FObject = nullptr;
  };

  void Grow();
  std::string SaveToBytes(std::optional<TextEncoding> Encoding) const;
  void InsertItem(std::int32_t Index, std::string_view S, void* AObject);
  void CheckIndex(std::int32_t Index) const;

  std::vector<TStringItem> FItems;
  std::int32_t FCapacity = 0;
  bool FSorted = false;
  TDuplicates FDuplicates = TDuplicates::dupIgnore;
  std::optional<TextEncoding> FEncoding;
  bool FWriteBOM = true;
  char FNameValueSeparator = '=';
};

class TAutoStringList;
using IAutoStringList = std::shared_ptr<TAutoStringList>;

class TAutoStringList {
 public:
  TAutoStringList();
  // Sets the duplicates rule first, then Sorted.
  TAutoStringList(TDuplicates Duplicates, bool Sorted);
  TAutoStringList(const TAutoStringList&) = delete;
  TAutoStringList& operator=(const TAutoStringList&) = delete;

  static IAutoStringList Create() { return std::make_shared<TAutoStringList>(); }
  static IAutoStringList Create(TDuplicates Duplicates, bool Sorted) {
    return std::make_shared<TAutoStringList>(Duplicates, Sorted);
  }

  std::int32_t Add(std::string_view S) { return FSL->Add(S); }
  // Adds S when Condition holds and returns its index; -1 otherwise.
  std::int32_t AddByCondition(std::string_view S, bool Condition) {
    return Condition ? FSL->Add(S) : -1;
  }
  std::int32_t AddObject(std::string_view S, void* AObject) { return FSL->AddObject(S, AObject); }
  void AddStrings(const TStringList& Strings) { FSL->AddStrings(Strings); }
  void AddStrings(const IAutoStringList& Strings) { FSL->AddStrings(Strings->GetSL()); }
  bool AnyItems() const { return FSL->GetCount() > 0; }
  void Assign(const TStringList& Source) { FSL->Assign(Source); }
  void Assign(const IAutoStringList& Source) { FSL->Assign(Source->GetSL()); }
  void Clear() { FSL->Clear(); }
  void CustomSort(const TStringListSortCompare& Compare) { FSL->CustomSort(Compare); }
  void Delete(std::int32_t Index) { FSL->Delete(Index); }
  bool Equals(const TStringList& Strings) const { return FSL->Equals(Strings); }
  bool Equals(const IAutoStringList& Strings) const { return FSL->Equals(Strings->GetSL()); }
  const std::string& Get(std::int32_t Index) const { return FSL->Get(Index); }
  std::int32_t GetCapacity() const { return FSL->GetCapacity(); }
  std::int32_t GetCount() const { return FSL->GetCount(); }
  TDuplicates GetDuplicates() const { return FSL->GetDuplicates(); }
  std::optional<TextEncoding> GetEncoding() const { return FSL->GetEncoding(); }
  void* GetObject(std::int32_t Index) const { return FSL->GetObject(Index); }
  TStringList& GetSL() { return *FSL; }
  const TStringList& GetSL() const { return *FSL; }
  bool GetSorted() const { return FSL->GetSorted(); }
  std::string GetText() const { return FSL->GetText(); }
  bool GetWriteBOM() const { return FSL->GetWriteBOM(); }
  std::int32_t IndexOf(std::string_view S) const { return FSL->IndexOf(S); }
  std::int32_t IndexOfObject(const void* AObject) const { return FSL->IndexOfObject(AObject); }
  void Insert(std::int32_t Index, std::string_view S) { FSL->Insert(Index, S); }
  void LoadFromFile(const std::string& FileName) { FSL->LoadFromFile(FileName); }
  void LoadFromStream(std::istream& Stream) { FSL->LoadFromStream(Stream); }
  void Put(std::int32_t Index, std::string_view S) { FSL->Put(Index, S); }
  void PutObject(std::int32_t Index, void* AObject) { FSL->PutObject(Index, AObject); }
  void SaveToFile(const std::string& FileName) const { FSL->SaveToFile(FileName); }
  void SaveToStream(std::ostream& Stream) const { FSL->SaveToStream(Stream); }
  void SaveToStream(std::ostream& Stream, std::optional<TextEncoding> Encoding) const {
    FSL->SaveToStream(Stream, Encoding);
  }
  void SetCapacity(std::int32_t Value) { FSL->SetCapacity(Value); }
  void SetDuplicates(TDuplicates Value) { FSL->SetDuplicates(Value); }
  // Puts Value in place of the wrapped list, which is handed back rather
  // than freed; the wrapper frees the list it holds when it goes (a null
  // Value is replaced by an empty list).
  std::unique_ptr<TStringList> SetSL(std::unique_ptr<TStringList> Value);
  void SetSorted(bool Value) { FSL->SetSorted(Value); }
  void SetText(std::string_view Value) { FSL->SetText(Value); }
  void SetWriteBOM(bool Value) { FSL->SetWriteBOM(Value); }
  void Sort() { FSL->Sort(); }

  std::int32_t Count() const { return GetCount(); }
  const std::string& operator[](std::int32_t Index) const { return Get(Index); }

 private:
  std::unique_ptr<TStringList> FSL;
};

}  // namespace korvane
