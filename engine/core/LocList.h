#pragma once
// A growable list of source locations, handed around as a shared interface
// (ILocList); the list lives as long as a reference to it exists.
#include <cassert>
#include <memory>

#include "engine/core/SrcLoc.h"

namespace korvane {

class TLocList;
using ILocList = std::shared_ptr<TLocList>;

// Walks a location list from the first entry; holds the list, so the list
// lives as long as the walk.
class TLocListEnumerator {
 public:
  explicit TLocListEnumerator(ILocList AList) : FList(std::move(AList)) {}
  bool MoveNext();
  TLoc Current() const;

 private:
  ILocList FList;
  int FIndex = -1;
};

class TLocList : public std::enable_shared_from_this<TLocList> {
 public:
  // Allocates AnInitialSize locations; the list starts empty and grows by
  // ADelta locations whenever it is full.
  TLocList(int AnInitialSize, int ADelta);

  bool AnyItems() const { return FCount > 0; }
  int GetCount() const { return FCount; }
  // The location at Index (0 to count - 1).
  TLoc GetItem(int Index) const { return GetLocation(Index); }
  TLoc GetLocation(int Index) const {
    assert(Index >= 0 && Index < FCount);
    return FList[static_cast<std::size_t>(Index)];
  }
  void SetLocation(int Index, TLoc ALocation) {
    assert(Index >= 0 && Index < FCount);
    FList[static_cast<std::size_t>(Index)] = ALocation;
  }

  void AddLocation(TLoc Loc);
  // Count 0, then a fresh allocation of the initial size.
  void Clear();
  // Moves the locations behind Index one place down; the vacated last slot
  // becomes the undefined location.
  void Delete(int Index);
  // Nothing on an empty list; otherwise drops the last entry, whose slot
  // becomes the undefined location.
  void DeleteLast();
  bool ExistsLocation(TLoc Loc) const { return IndexOf(Loc) >= 0; }
  // First index with the same module and line, -1 when none.
  int IndexOf(TLoc Loc) const;
  // Deletes every entry without a module (the line is not looked at).
  void RemoveUndefined();

  // A new enumerator over this list; the list must be held by an ILocList.
  TLocListEnumerator GetEnumerator() { return TLocListEnumerator(shared_from_this()); }

  // The allocation itself: its length is the allocated length, not the count.
  const TLocArray& GetList() const { return FList; }
  int GetInitialSize() const { return FInitialSize; }
  int GetDelta() const { return FDelta; }

  // Range-for over the entries 0 to count - 1.
  const TLoc* begin() const { return FList.data(); }
  const TLoc* end() const { return FList.data() + FCount; }

 private:
  int FCount = 0;
  // The highest count since the list was made or cleared: the slots beyond
  // it still hold zero.
  int FUsed = 0;
  int FDelta;
  int FInitialSize;
  TLocArray FList;
};

inline ILocList NewLocList(int AnInitialSize, int ADelta) {
  return std::make_shared<TLocList>(AnInitialSize, ADelta);
}

}  // namespace korvane
