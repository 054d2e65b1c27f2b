#pragma once
// TList: an ordered list of pointers with a capacity, checked indexes,
// inserting and deleting with shifting, Pack and Sort. TAutoList: a
// reference-counted wrapper around one TList that can own the objects it
// holds.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/CommonTypes.h"

namespace korvane {

// <0, 0, >0 as Item1 sorts before, with or after Item2.
using TListSortCompare = std::function<int(void* Item1, void* Item2)>;

class TList {
 public:
  TList() = default;

  // The index of the new item.
  std::int32_t Add(void* Item);
  void Clear();
  void Delete(std::int32_t Index);
  void* Get(std::int32_t Index) const;
  std::int32_t GetCapacity() const { return FCapacity; }
  std::int32_t GetCount() const { return static_cast<std::int32_t>(FItems.size()); }
  std::int32_t IndexOf(const void* Item) const;
  // Index may equal the count (an append).
  void Insert(std::int32_t Index, void* Item);
  void Put(std::int32_t Index, void* Item);
  // Removes the first occurrence; its former index, or -1.
  std::int32_t Remove(const void* Item);
  // Drops the nil items.
  void Pack();
  void SetCapacity(std::int32_t Value);
  // A larger count appends nil items.
  void SetCount(std::int32_t Value);
  void Sort(const TListSortCompare& Compare);

  std::int32_t Count() const { return GetCount(); }
  void* operator[](std::int32_t Index) const { return Get(Index); }
  void* const* begin() const { return FItems.data(); }
  void* const* end() const { return FItems.data() + FItems.size(); }

 private:
  void Grow();

  std::vector<void*> FItems;
  std::int32_t FCapacity = 0;
};

class TAutoList;
using IAutoList = std::shared_ptr<TAutoList>;

class TAutoList {
 public:
  // An owning list frees every object it holds with Deleter (required then)
  // when it is destroyed, last index first.
  explicit TAutoList(bool OwnsObjects = false, TObjectDeleter Deleter = nullptr);
  ~TAutoList();
  TAutoList(const TAutoList&) = delete;
  TAutoList& operator=(const TAutoList&) = delete;

  static IAutoList Create(bool OwnsObjects = false, TObjectDeleter Deleter = nullptr) {
    return std::make_shared<TAutoList>(OwnsObjects, Deleter);
  }

  std::int32_t Add(void* Item) { return FL->Add(Item); }
  bool AnyItems() const { return FL->GetCount() > 0; }
  void Clear() { FL->Clear(); }
  void Delete(std::int32_t Index) { FL->Delete(Index); }
  void* Get(std::int32_t Index) const { return FL->Get(Index); }
  std::int32_t GetCapacity() const { return FL->GetCapacity(); }
  std::int32_t GetCount() const { return FL->GetCount(); }
  TList& GetL() { return *FL; }
  const TList& GetL() const { return *FL; }
  std::int32_t IndexOf(const void* Item) const { return FL->IndexOf(Item); }
  void Insert(std::int32_t Index, void* Item) { FL->Insert(Index, Item); }
  void Put(std::int32_t Index, void* Item) { FL->Put(Index, Item); }
  std::int32_t Remove(const void* Item) { return FL->Remove(Item); }
  void Pack() { FL->Pack(); }
  void SetCapacity(std::int32_t Value) { FL->SetCapacity(Value); }
  void SetCount(std::int32_t Value) { FL->SetCount(Value); }
  // Puts Value in place of the wrapped list, which is handed back rather
  // than freed; the new list is freed with the wrapper (a null Value is
  // replaced by an empty list).
  std::unique_ptr<TList> SetL(std::unique_ptr<TList> Value);
  void Sort(const TListSortCompare& Compare) { FL->Sort(Compare); }

  bool GetOwnsObjects() const { return FOwnsObjects; }
  std::int32_t Count() const { return GetCount(); }
  void* operator[](std::int32_t Index) const { return Get(Index); }
  void* const* begin() const { return FL->begin(); }
  void* const* end() const { return FL->end(); }

 private:
  std::unique_ptr<TList> FL;
  bool FOwnsObjects;
  TObjectDeleter FDeleter;
};

}  // namespace korvane
