#pragma once
// Growable arrays of pointers, 32-bit integers and strings with a
// caller-chosen initial size and growth step. Item access is a direct array
// access; indexes are checked by assertions in debug builds only.
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CommonTypes.h"

namespace korvane {

class TDynPointerArray;
class TDynIntegerArray;
using IDynPointerArray = std::shared_ptr<TDynPointerArray>;
using IDynIntegerArray = std::shared_ptr<TDynIntegerArray>;

// Walks a container from its first item: the index starts at -1, MoveNext
// advances while the index is below Count - 1.
template <typename Container, typename Item>
class TIndexEnumerator {
 public:
  explicit TIndexEnumerator(const Container& C) : FContainer(&C) {}
  bool MoveNext() {
    if (FIndex >= FContainer->GetCount() - 1) return false;
    ++FIndex;
    return true;
  }
  Item GetCurrent() const { return FContainer->GetListValue(FIndex); }

 private:
  const Container* FContainer;
  std::int32_t FIndex = -1;
};

using TDynPointerArrayEnumerator = TIndexEnumerator<TDynPointerArray, void*>;
using TDynIntegerArrayEnumerator = TIndexEnumerator<TDynIntegerArray, std::int32_t>;

// Drops the nil items among the first Count, keeping the order of the
// others (runs of items move down in one block move); returns how many are
// kept.
std::int32_t RemoveNilItems(void** Items, std::int32_t Count);

// Pointers. An owning array frees every object it holds, last index first,
// with its deleter when it is destroyed; Clear, Delete and RemoveNil never
// free anything, so an owning array is only ever appended to.
class TDynPointerArray {
 public:
  TDynPointerArray(std::int32_t InitialSize, std::int32_t Delta, bool OwnsObjects = false,
                   TObjectDeleter Deleter = nullptr);
  ~TDynPointerArray();
  TDynPointerArray(const TDynPointerArray&) = delete;
  TDynPointerArray& operator=(const TDynPointerArray&) = delete;

  static IDynPointerArray Create(std::int32_t InitialSize, std::int32_t Delta,
                                 bool OwnsObjects = false, TObjectDeleter Deleter = nullptr) {
    return std::make_shared<TDynPointerArray>(InitialSize, Delta, OwnsObjects, Deleter);
  }

  void Add(void* P);
  void AddUnique(void* P);
  bool AnyItems() const { return FCount > 0; }
  void Clear();
  void CopyArray(const TDynPointerArray* Source);
  void CopyArray(const IDynPointerArray& Source) { CopyArray(Source.get()); }
  void Delete(std::int32_t Index);
  void Expand();
  TDynPointerArrayEnumerator GetEnumerator() const { return TDynPointerArrayEnumerator(*this); }
  std::int32_t GetCount() const { return FCount; }
  std::int32_t GetInitialSize() const { return FInitialSize; }
  // The raw array; its length is the allocation, not the count.
  std::vector<void*>& GetList() { return FList; }
  const std::vector<void*>& GetList() const { return FList; }
  void* GetListValue(std::int32_t Index) const {
    assert(Index >= 0 && Index < FCount && Index < GetSize());
    return FList[static_cast<std::size_t>(Index)];
  }
  bool GetOwnsObjects() const { return FOwnsObjects; }
  std::int32_t GetSize() const { return static_cast<std::int32_t>(FList.size()); }
  std::int32_t IndexOf(const void* P) const;
  void RemoveNil();
  void SetCount(std::int32_t Value);
  // Stores at Index; an Index at or beyond the allocation enlarges it to
  // Index + Delta + 1, and the count grows to Index + 1 when that is larger.
  void SetListValue(std::int32_t Index, void* P);
  // Turning ownership on needs a deleter, given now or at creation.
  void SetOwnsObjects(bool Value, TObjectDeleter Deleter = nullptr);

  std::int32_t Count() const { return FCount; }
  std::int32_t Size() const { return GetSize(); }
  void* operator[](std::int32_t Index) const { return GetListValue(Index); }
  void* const* begin() const { return FList.data(); }
  void* const* end() const { return FList.data() + FCount; }

 private:
  std::int32_t FCount = 0;
  std::int32_t FDelta;
  std::int32_t FInitialSize;
  bool FOwnsObjects;
  TObjectDeleter FDeleter;
  std::vector<void*> FList;
};

// 32-bit integers.
class TDynIntegerArray {
 public:
  TDynIntegerArray(std::int32_t AnInitialSize, std::int32_t ADelta);

  static IDynIntegerArray Create(std::int32_t AnInitialSize, std::int32_t ADelta) {
    return std::make_shared<TDynIntegerArray>(AnInitialSize, ADelta);
  }

  std::int32_t GetCount() const { return FCount; }
  std::int32_t GetInitialSize() const { return FInitialSize; }
  std::int32_t GetListValue(std::int32_t Index) const {
    assert(Index >= 0 && Index < FCount && Index < GetSize());
    return FList[static_cast<std::size_t>(Index)];
  }
  std::int32_t GetSize() const { return static_cast<std::int32_t>(FList.size()); }
  void SetCount(std::int32_t Value);
  void SetListValue(std::int32_t Index, std::int32_t Value);
  void Add(std::int32_t Value);
  void AddUnique(std::int32_t Value);
  bool AnyItems() const { return FCount > 0; }
  void Clear();
  void Delete(std::int32_t Index);
  // "[1,2,3]"; the empty text when there are no items.
  std::string Dump() const;
  void Expand();
  bool Exists(std::int32_t Value) const { return IndexOf(Value) >= 0; }
  TDynIntegerArrayEnumerator GetEnumerator() const { return TDynIntegerArrayEnumerator(*this); }
  std::int32_t IndexOf(std::int32_t Value) const;
  std::vector<std::int32_t>& GetList() { return FList; }
  const std::vector<std::int32_t>& GetList() const { return FList; }

  std::int32_t Count() const { return FCount; }
  std::int32_t Size() const { return GetSize(); }
  std::int32_t operator[](std::int32_t Index) const { return GetListValue(Index); }
  const std::int32_t* begin() const { return FList.data(); }
  const std::int32_t* end() const { return FList.data() + FCount; }

 private:
  std::int32_t FCount = 0;
  std::int32_t FDelta;
  std::int32_t FInitialSize;
  std::vector<std::int32_t> FList;
};

// Strings, owned by its creator (no reference counting). IndexOf compares
// exactly when case-sensitive, ignoring ASCII letter case otherwise. The
// strings never move once added: a reference to a stored string stays valid
// for the life of the array, however far it grows.
class TDynStringArray {
 public:
  TDynStringArray(std::int32_t InitialSize, std::int32_t Delta, bool CaseSensitive);
  TDynStringArray(const TDynStringArray&) = delete;
  TDynStringArray& operator=(const TDynStringArray&) = delete;

  using TDynStringArrayEnumerator = TIndexEnumerator<TDynStringArray, const std::string&>;

  std::int32_t Add(std::string_view S);
  std::int32_t IndexOf(std::string_view S) const;
  const std::string& GetListValue(std::int32_t Index) const {
    assert(Index >= 0 && Index < FCount && Index < FSize);
    return Slot(Index);
  }
  std::int32_t GetCount() const { return FCount; }
  // Sets the field only; the allocation stays as it is.
  void SetCount(std::int32_t Value) {
    assert(Value >= 0);
    FCount = Value;
  }
  std::int32_t GetSize() const { return FSize; }
  std::int32_t GetInitialSize() const { return FInitialSize; }
  TDynStringArrayEnumerator GetEnumerator() const { return TDynStringArrayEnumerator(*this); }

  std::int32_t Count() const { return FCount; }
  std::int32_t Size() const { return FSize; }
  const std::string& operator[](std::int32_t Index) const { return GetListValue(Index); }

 private:
  void Expand();
  // The allocation is the initial block followed by blocks of Delta strings,
  // so growing never moves a stored string.
  const std::string& Slot(std::int32_t Index) const;
  std::string& Slot(std::int32_t Index) {
    return const_cast<std::string&>(static_cast<const TDynStringArray*>(this)->Slot(Index));
  }

  bool FCaseSensitive;
  std::int32_t FCount = 0;
  std::int32_t FDelta;
  std::int32_t FInitialSize;
  std::int32_t FSize = 0;
  std::vector<std::unique_ptr<std::string[]>> FList;
};

using TDynStringArrayEnumerator = TDynStringArray::TDynStringArrayEnumerator;

}  // namespace korvane
