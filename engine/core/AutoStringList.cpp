#include "engine/core/AutoStringList.h"

#include <algorithm>
#include <limits>
#include <istream>
#include <iterator>
#include <numeric>
#include <ostream>

#include "engine/core/RtlErrors.h"
#include "engine/core/Utf16.h"

namespace korvane {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

[[noreturn]] void RaiseStringListError(std::string_view Msg, long long Value = 0) {
  RaiseListError<EStringListError>(Msg, Value);
}

std::string ReadAll(std::istream& Stream) {
  std::string bytes((std::istreambuf_iterator<char>(Stream)), std::istreambuf_iterator<char>());
  if (Stream.bad()) throw EReadError(std::string(SReadError));
  return bytes;
}

}  // namespace

// ---------------------------------------------------------------------------
// TStringList

int TStringList::CompareStrings(std::string_view S1, std::string_view S2) const {
  return CompareTextAscii(S1, S2);
}

void TStringList::CheckIndex(std::int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) RaiseStringListError(SListIndexError, Index);
}

void TStringList::Grow() {
  std::int32_t step = FCapacity > 64 ? FCapacity / 4 : (FCapacity > 8 ? 16 : 4);
  SetCapacity(FCapacity + step);
}

void TStringList::SetCapacity(std::int32_t Value) {
  if (Value < GetCount()) RaiseStringListError(SListCapacityError, Value);
  FItems.reserve(static_cast<std::size_t>(Value));
  FCapacity = Value;
}

void TStringList::InsertItem(std::int32_t Index, std::string_view S, void* AObject) {
  // S may point into this list, so it is copied before the items can move.
  TStringItem item{std::string(S), AObject};
  if (GetCount() >= FCapacity) Grow();
  FItems.insert(FItems.begin() + Index, std::move(item));
}

std::int32_t TStringList::Add(std::string_view S) { return AddObject(S, nullptr); }

std::int32_t TStringList::AddObject(std::string_view S, void* AObject) {
  std::int32_t index = GetCount();
  if (FSorted && Find(S, index)) {
    if (FDuplicates == TDuplicates::dupIgnore) return index;
    if (FDuplicates == TDuplicates::dupError) RaiseStringListError(SDuplicateString);
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::AddStrings(const TStringList& Strings) {
  std::int32_t n = Strings.GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    const TStringItem& item = Strings.FItems[static_cast<std::size_t>(i)];
    AddObject(item.FString, item.FObject);
  }
}

void TStringList::Assign(const TStringList& Source) {
  if (&Source != this) *this = Source;
}

void TStringList::Clear() {
  std::vector<TStringItem>().swap(FItems);
  FCapacity = 0;
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  if (FSorted || GetCount() < 2) return;
  std::vector<std::int32_t> order(FItems.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    return Compare(*this, a, b) < 0;
  });
  std::vector<TStringItem> sorted;
  sorted.reserve(static_cast<std::size_t>(FCapacity));
  for (std::int32_t i : order) sorted.push_back(std::move(FItems[static_cast<std::size_t>(i)]));
  FItems.swap(sorted);
}

void TStringList::Sort() {
  if (FSorted || GetCount() < 2) return;
  std::stable_sort(FItems.begin(), FItems.end(), [&](const TStringItem& a, const TStringItem& b) {
    return CompareStrings(a.FString, b.FString) < 0;
  });
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::Delete(std::int32_t Index) {
  CheckIndex(Index);
  FItems.erase(FItems.begin() + Index);
}

bool TStringList::Equals(const TStringList& Strings) const {
  if (GetCount() != Strings.GetCount()) return false;
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].FString != Strings.FItems[i].FString) return false;
  return true;
}

bool TStringList::Find(std::string_view S, std::int32_t& Index) const {
  bool found = false;
  std::int32_t lo = 0, hi = GetCount() - 1;
  while (lo <= hi) {
    std::int32_t mid = lo + (hi - lo) / 2;
    int c = CompareStrings(FItems[static_cast<std::size_t>(mid)].FString, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        if (FDuplicates != TDuplicates::dupAccept) lo = mid;
      }
    }
  }
  Index = lo;
  return found;
}

const std::string& TStringList::Get(std::int32_t Index) const {
  CheckIndex(Index);
  return FItems[static_cast<std::size_t>(Index)].FString;
}

void* TStringList::GetObject(std::int32_t Index) const {
  CheckIndex(Index);
  return FItems[static_cast<std::size_t>(Index)].FObject;
}

std::string TStringList::GetText() const {
  std::size_t size = 0;
  for (const auto& item : FItems) size += item.FString.size() + kLineBreak.size();
  std::string r;
  r.reserve(size);
  for (const auto& item : FItems) {
    r += item.FString;
    r += kLineBreak;
  }
  return r;
}

void TStringList::SetText(std::string_view Value) {
  Clear();
  // Room for every line at once (a line ends at each line feed, or at a
  // carriage return alone, which this count leaves to ordinary growth).
  const auto Feeds = static_cast<std::size_t>(std::count(Value.begin(), Value.end(), '\n'));
  if (Feeds + 1 > static_cast<std::size_t>(FCapacity) &&
      Feeds < static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    SetCapacity(static_cast<std::int32_t>(Feeds + 1));
  ForEachTextLine(Value, [this](std::string_view Line) { Add(Line); });
}

std::int32_t TStringList::IndexOf(std::string_view S) const {
  if (FSorted) {
    std::int32_t index;
    return Find(S, index) ? index : -1;
  }
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (CompareStrings(FItems[i].FString, S) == 0) return static_cast<std::int32_t>(i);
  return -1;
}

std::int32_t TStringList::IndexOfName(std::string_view Name) const {
  for (std::size_t i = 0; i < FItems.size(); ++i) {
    std::string_view s = FItems[i].FString;
    auto p = s.find(FNameValueSeparator);
    if (p != std::string_view::npos && CompareStrings(s.substr(0, p), Name) == 0)
      return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t TStringList::IndexOfObject(const void* AObject) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].FObject == AObject) return static_cast<std::int32_t>(i);
  return -1;
}

void TStringList::Insert(std::int32_t Index, std::string_view S) {
  if (FSorted) RaiseStringListError(SSortedListError);
  if (Index < 0 || Index > GetCount()) RaiseStringListError(SListIndexError, Index);
  InsertItem(Index, S, nullptr);
}

void TStringList::Put(std::int32_t Index, std::string_view S) {
  if (FSorted) RaiseStringListError(SSortedListError);
  CheckIndex(Index);
  FItems[static_cast<std::size_t>(Index)].FString.assign(S);
}

void TStringList::PutObject(std::int32_t Index, void* AObject) {
  CheckIndex(Index);
  FItems[static_cast<std::size_t>(Index)].FObject = AObject;
}

DecodedText DecodeListText(std::string_view Bytes) {
  DecodedText d = DecodeTextBytes(Bytes);
  // Plain ASCII without a mark reads the same in every encoding; it is
  // taken as the 8-bit code page, so saving it again adds no mark.
  if (!d.HadBom && d.Encoding == TextEncoding::Utf8 &&
      std::all_of(Bytes.begin(), Bytes.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    d.Encoding = TextEncoding::Ansi;
  return d;
}

void TStringList::LoadFromBytes(std::string_view Bytes) { LoadFromDecoded(DecodeListText(Bytes)); }

void TStringList::LoadFromDecoded(const DecodedText& Decoded) {
  FEncoding = Decoded.Encoding;
  SetText(Decoded.Text);
}

void TStringList::LoadFromStream(std::istream& Stream) { LoadFromBytes(ReadAll(Stream)); }

void TStringList::LoadFromFile(const std::string& FileName) {
  LoadFromBytes(ReadFileBytes(FileName));
}

std::string TStringList::SaveToBytes(std::optional<TextEncoding> Encoding) const {
  return EncodeTextBytes(GetText(), Encoding.value_or(TextEncoding::Utf8),
                         FWriteBOM && Encoding.has_value());
}

void TStringList::SaveToStream(std::ostream& Stream) const { SaveToStream(Stream, FEncoding); }

void TStringList::SaveToStream(std::ostream& Stream, std::optional<TextEncoding> Encoding) const {
  std::string bytes = SaveToBytes(Encoding);
  Stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!Stream) throw EWriteError(std::string(SWriteError));
}

void TStringList::SaveToFile(const std::string& FileName) const {
  WriteFileBytes(FileName, SaveToBytes(FEncoding));
}

// ---------------------------------------------------------------------------
// TAutoStringList

TAutoStringList::TAutoStringList() : FSL(std::make_unique<TStringList>()) {}

TAutoStringList::TAutoStringList(TDuplicates Duplicates, bool Sorted) : TAutoStringList() {
  FSL->SetDuplicates(Duplicates);
  FSL->SetSorted(Sorted);
}

std::unique_ptr<TStringList> TAutoStringList::SetSL(std::unique_ptr<TStringList> Value) {
  if (!Value) Value = std::make_unique<TStringList>();
  std::swap(FSL, Value);
  return Value;
}

}  // namespace korvane
