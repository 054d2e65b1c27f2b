#pragma once
// A reference-counted list of pointers that grows geometrically: small lists
// by 4 or 16 slots, larger ones by a quarter or an eighth of their length.
#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/DynArr.h"

namespace korvane {

class TQuorList;
using IQuorList = std::shared_ptr<TQuorList>;
using TQuorListEnumerator = TIndexEnumerator<TQuorList, void*>;

class TQuorList {
 public:
  explicit TQuorList(std::int32_t InitialCapacity);

  static IQuorList Create(std::int32_t InitialCapacity) {
    return std::make_shared<TQuorList>(InitialCapacity);
  }

  // The step by which an allocation of Base slots grows.
  static std::int32_t GrowthStep(std::int32_t Base);

  // Returns the new index.
  std::int32_t Add(void* P);
  // -1 when P is present already, else the new index.
  std::int32_t AddUnique(void* P);
  bool AnyItems() const { return FCount > 0; }
  // Count 0; the allocation is dropped and then expanded afresh, so the
  // capacity becomes the initial capacity plus its growth step.
  void Clear();
  void CopyList(const TQuorList* Source);
  void CopyList(const IQuorList& Source) { CopyList(Source.get()); }
  void Delete(std::int32_t Index);
  std::int32_t GetCapacity() const { return static_cast<std::int32_t>(FList.size()); }
  std::int32_t GetCount() const { return FCount; }
  TQuorListEnumerator GetEnumerator() const { return TQuorListEnumerator(*this); }
  std::vector<void*>& GetList() { return FList; }
  const std::vector<void*>& GetList() const { return FList; }
  void* GetListValue(std::int32_t Index) const {
    assert(Index >= 0 && Index < FCount && Index < GetCapacity());
    return FList[static_cast<std::size_t>(Index)];
  }
  void Expand();
  std::int32_t IndexOf(const void* P) const;
  void RemoveNil();
  void SetCount(std::int32_t Value) {
    assert(Value >= 0);
    FCount = Value;
  }
  void SetListValue(std::int32_t Index, void* P) {
    assert(Index >= 0 && Index < FCount && Index < GetCapacity());
    FList[static_cast<std::size_t>(Index)] = P;
  }

  std::int32_t Count() const { return FCount; }
  std::int32_t Capacity() const { return GetCapacity(); }
  void* operator[](std::int32_t Index) const { return GetListValue(Index); }
  void* const* begin() const { return FList.data(); }
  void* const* end() const { return FList.data() + FCount; }

 private:
  std::int32_t FCount = 0;
  std::int32_t FInitialCapacity;
  std::vector<void*> FList;
};

}  // namespace korvane
