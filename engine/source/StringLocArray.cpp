#include "engine/source/StringLocArray.h"

#include <cassert>

#include "engine/core/Utf16.h"
#include "engine/source/LocationTexts.h"

namespace korvane {

static_assert(sizeof(void*) == sizeof(std::int64_t),
              "a location is packed into the object slot of a line");

namespace {

void* PackLoc(const TLoc& L) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(ModuleLine(L)));
}

TLoc UnpackLoc(const void* P) {
  return LocFromModuleLine(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(P)));
}

}  // namespace

TStringLocArray::TStringLocArray(bool SortStrings) : FStrings(TAutoStringList::Create()) {
  FStrings->SetCapacity(8);
  if (SortStrings) {
    FStrings->SetDuplicates(TDuplicates::dupAccept);
    FStrings->SetSorted(true);
  }
}

void TStringLocArray::AddLocation(std::string_view ACaption, const TLoc& ALocation) {
  FStrings->AddObject(ACaption, PackLoc(ALocation));
}

void TStringLocArray::AddLocationByLine(std::string_view ACaption, std::int32_t ALine) {
  AddLocation(ACaption, TLoc{0, ALine});
}

void TStringLocArray::Clear() { FStrings->Clear(); }

void TStringLocArray::Delete(std::int32_t Index) { FStrings->Delete(Index); }

const std::string& TStringLocArray::GetCaption(std::int32_t Index) const {
  return FStrings->Get(Index);
}

std::string TStringLocArray::GetCaptionByLine(std::int32_t Line) const {
  for (std::int32_t i = 0; i < FStrings->GetCount(); ++i)
    if (UnpackLoc(FStrings->GetObject(i)).Line == Line) return FStrings->Get(i);
  return {};
}

TLoc TStringLocArray::GetLocation(std::int32_t Index) const {
  return UnpackLoc(FStrings->GetObject(Index));
}

std::int32_t TStringLocArray::IndexOf(std::string_view Caption, const TLoc& Location) const {
  // The shown file and real line of Location, worked out once an entry's
  // caption matches; a line of no loaded module (0) matches only itself.
  bool Known = false;
  std::string File;
  TRealLine Line = 0;
  for (std::int32_t i = 0; i < FStrings->GetCount(); ++i) {
    if (!SameTextAscii(FStrings->Get(i), Caption)) continue;
    const TLoc L = UnpackLoc(FStrings->GetObject(i));
    if (L == Location) return i;
    if (!Known) {
      Line = LocToRealLine(Location);
      if (Line > 0) File = LocToUnitFileName(Location);
      Known = true;
    }
    if (Line > 0 && LocToRealLine(L) == Line && SameTextAscii(LocToUnitFileName(L), File))
      return i;
  }
  return -1;
}

void TStringLocArray::SetCaption(std::int32_t Index, std::string_view ACaption) {
  void* Obj = FStrings->GetObject(Index);
  if (FStrings->GetSorted()) {
    // A sorted list keeps its order: the entry moves to its new place.
    FStrings->Delete(Index);
    FStrings->AddObject(ACaption, Obj);
  } else {
    FStrings->Put(Index, ACaption);
  }
}

void TStringLocArray::SetLocation(std::int32_t Index, const TLoc& ALocation) {
  FStrings->PutObject(Index, PackLoc(ALocation));
}

}  // namespace korvane
