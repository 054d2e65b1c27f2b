#pragma once
// TNameKeyIndex: the positions of a list's entries by their elements' name
// keys, so that the entries of one name are found without walking the list.
//
// The list it serves grows at its end; the index catches up with the new
// entries when it is asked. Whatever else changes what it knows starts it
// over: a shorter list (entries removed), Reset (the list was rearranged),
// and any change of a name key an element already had (ElementRenameCount).
// An entry that is nil or has no name key yet when it is indexed waits and
// is looked at again at every question. So the positions under a key are
// always those of the entries whose element has that key now, in list
// order, apart from entries set to nil since: callers skip nil entries.
#include <cassert>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace korvane {

// How many times an element's name key changed after it had one (a rename,
// a clear, a copy over a named element), over the life of the process.
// Counted with the elements (Element.cpp).
std::uint64_t ElementRenameCount();

class TNameKeyIndex {
 public:
  // The positions, ascending, of the entries among the first Count whose
  // element has name key Key; ItemAt(i) is entry i, a pointer to an
  // element or nil. For key 0 (no name) the nil entries come with them.
  template <typename TItemAt>
  const std::vector<std::int32_t>& Positions(std::int32_t Key, std::int32_t Count,
                                             TItemAt&& ItemAt) {
    if (FRenames != ElementRenameCount() || Count < FIndexed) {
      Reset();
      FRenames = ElementRenameCount();
    }
    // An index that has nothing to catch up with is only read: questions
    // from several threads may then come at once.
    if (!FWaiting.empty() && AnyWaitingNamed(Count, ItemAt)) {
      std::size_t kept = 0;
      for (const std::int32_t position : FWaiting) {
        const auto* E = position < Count ? ItemAt(position) : nullptr;
        if (E != nullptr && E->NameKey() != 0)
          InsertPosition(E->NameKey(), position);
        else
          FWaiting[kept++] = position;
      }
      FWaiting.resize(kept);
    }
    for (; FIndexed < Count; ++FIndexed) {
      const auto* E = ItemAt(FIndexed);
      if (E != nullptr && E->NameKey() != 0)
        FByKey[E->NameKey()].push_back(FIndexed);
      else
        FWaiting.push_back(FIndexed);
    }
    const std::vector<std::int32_t>* Found = &FWaiting;
    if (Key != 0) {
      const auto it = FByKey.find(Key);
      Found = it == FByKey.end() ? &kNone : &it->second;
    }
#ifndef NDEBUG
    // The index names exactly the entries of that key, as a walk finds
    // them (nil entries aside).
    std::size_t Next = 0;
    for (std::int32_t I = 0; I < Count; ++I) {
      const auto* E = ItemAt(I);
      const bool Listed = Next < Found->size() && (*Found)[Next] == I;
      if (Listed) ++Next;
      assert((E == nullptr || (E->NameKey() == Key) == Listed) &&
             "an index by name key is out of step with its list");
    }
    assert(Next == Found->size());
#endif
    return *Found;
  }

  // Forgets everything; the next question indexes the list afresh.
  void Reset();

 private:
  void InsertPosition(std::int32_t Key, std::int32_t Position);
  // Some waiting entry among the first Count is an element with a name key
  // now.
  template <typename TItemAt>
  bool AnyWaitingNamed(std::int32_t Count, TItemAt& ItemAt) const {
    for (const std::int32_t position : FWaiting) {
      const auto* E = position < Count ? ItemAt(position) : nullptr;
      if (E != nullptr && E->NameKey() != 0) return true;
    }
    return false;
  }

  static const std::vector<std::int32_t> kNone;
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> FByKey;
  std::vector<std::int32_t> FWaiting;
  std::int32_t FIndexed = 0;
  std::uint64_t FRenames = 0;
};

}  // namespace korvane
