#pragma once
// TStringLocArray: a list of captions, each with its own source location.
// Used for the finding lists that parsing fills (literal strings and numbers
// with where they stand, conditional symbols defined or tested twice) and for
// the comments of a module's lines.
//
// The entries live in one string list whose object slot of each line holds
// the entry's location, packed into the pointer (ModuleLine image), so an
// entry and its location move together when the list is sorted and need no
// allocation of their own.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/AutoStringList.h"
#include "engine/core/SrcLoc.h"

namespace korvane {

class TStringLocArray;
using IStringLocArray = std::shared_ptr<TStringLocArray>;

class TStringLocArray {
 public:
  // With SortStrings the captions stay sorted (ignoring case), duplicates
  // accepted, and a new entry goes to its sorted place.
  explicit TStringLocArray(bool SortStrings = false);
  TStringLocArray(const TStringLocArray&) = delete;
  TStringLocArray& operator=(const TStringLocArray&) = delete;

  static IStringLocArray Create(bool SortStrings = false) {
    return std::make_shared<TStringLocArray>(SortStrings);
  }

  // Appends (or, sorted, inserts) an entry with a copy of the location.
  void AddLocation(std::string_view ACaption, const TLoc& ALocation);
  // An entry at location (0, ALine).
  void AddLocationByLine(std::string_view ACaption, std::int32_t ALine);
  void Clear();
  void Delete(std::int32_t Index);
  const std::string& GetCaption(std::int32_t Index) const;
  // The caption of the first entry on line Line, whatever its module; ""
  // when none.
  std::string GetCaptionByLine(std::int32_t Line) const;
  std::int32_t GetCount() const { return FStrings->GetCount(); }
  std::int32_t Count() const { return GetCount(); }
  TLoc GetLocation(std::int32_t Index) const;
  TStringList& GetStrings() { return FStrings->GetSL(); }
  const TStringList& GetStrings() const { return FStrings->GetSL(); }
  // The first entry whose caption equals Caption ignoring case and whose
  // location shows the same file (ignoring case) and real line as Location,
  // so that a line of an include file matches whichever module included
  // it; a location of no loaded module matches only itself. -1 when none.
  std::int32_t IndexOf(std::string_view Caption, const TLoc& Location) const;
  // Replaces an entry's caption; in a sorted array the entry, with its
  // location, moves to the caption's sorted place.
  void SetCaption(std::int32_t Index, std::string_view ACaption);
  void SetLocation(std::int32_t Index, const TLoc& ALocation);

 private:
  IAutoStringList FStrings;
};

}  // namespace korvane
