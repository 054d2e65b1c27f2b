#pragma once
// TNameKeyIndex: the positions of a list's entries by their elements' name
// keys, so that the entries of one name are found without walking the list.
//
// The list it serves grows at its end; the index catches up with the new
// entries when it is asked. A change of a name key an element already had
// (a rename, ElementRenameCount) is caught up with too: the renames are
// logged with the key they left, and the index refiles those of its entries
// under that key that have another one now. A shorter list (entries
// removed), Reset (the list was rearranged), and more renames since the
// last question than the log keeps start it over.
// An entry that is nil or has no name key yet when it is indexed waits and
// is looked at again at every question. So the positions under a key are
// always those of the entries whose element has that key now, in list
// order, apart from entries set to nil since: callers skip nil entries.
#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace korvane {

// The keys left by the latest renames of a run, in a ring: rename N
// (counted from the log's start) sits at N % RenameLogSize. A run renames
// a few thousand elements; an index that falls further behind starts over.
// The count of each log starts at a number of its own (StartCount), so that
// an index that has seen another log's count never takes this one's for it.
inline constexpr std::uint64_t RenameLogSize = 16384;
struct TRenameLog {
  explicit TRenameLog(std::uint64_t StartCount) : Count(StartCount) {}
  std::mutex Lock;
  std::array<std::int32_t, RenameLogSize> Keys{};
  // Renames logged; written under Lock after the key is in place.
  std::atomic<std::uint64_t> Count;
};

// How many times an element's name key changed after it had one (a rename,
// a clear, a copy over a named element), as the run's log counts them
// (TSymbolRunState::RenameLog; between runs a log of what is renamed
// outside any run). Counted with the elements (Element.cpp).
std::uint64_t ElementRenameCount();

// Logs a rename of an element whose name key was OldKey (not 0) and counts
// it; called by the elements on every rename, from any thread.
void NoteElementRename(std::int32_t OldKey);

// The keys left by the renames From .. To - 1 (counted by
// ElementRenameCount) into Keys, unordered and maybe repeated; false when
// the log no longer holds all of them.
bool RenamedKeysBetween(std::uint64_t From, std::uint64_t To, std::vector<std::int32_t>& Keys);

class TNameKeyIndex {
 public:
  // The positions, ascending, of the entries among the first Count whose
  // element has name key Key; ItemAt(i) is entry i, a pointer to an
  // element or nil. For key 0 (no name) the nil entries come with them.
  template <typename TItemAt>
  const std::vector<std::int32_t>& Positions(std::int32_t Key, std::int32_t Count,
                                             TItemAt&& ItemAt) {
    if (Count < FIndexed) Reset();
    if (const std::uint64_t Renames = ElementRenameCount(); FRenames != Renames) {
      if (!RefileRenamed(FRenames, Renames, Count, ItemAt)) Reset();
      FRenames = Renames;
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
  // Moves the indexed entries under a key left by the renames From .. To - 1
  // whose element has another key now to that key (to the waiting ones for
  // none); false when the renames are no longer known (the caller resets).
  template <typename TItemAt>
  bool RefileRenamed(std::uint64_t From, std::uint64_t To, std::int32_t Count, TItemAt& ItemAt) {
    if (FIndexed == 0 && FWaiting.empty()) return true;
    FRenamedKeys.clear();
    if (!RenamedKeysBetween(From, To, FRenamedKeys)) return false;
    for (const std::int32_t OldKey : FRenamedKeys) {
      const auto it = FByKey.find(OldKey);
      if (it == FByKey.end()) continue;
      std::vector<std::int32_t>& positions = it->second;
      std::size_t kept = 0;
      FMoved.clear();
      for (const std::int32_t position : positions) {
        const auto* E = position < Count ? ItemAt(position) : nullptr;
        if (E == nullptr || E->NameKey() == OldKey)
          positions[kept++] = position;
        else
          FMoved.push_back(position);
      }
      if (FMoved.empty()) continue;
      positions.resize(kept);
      for (const std::int32_t position : FMoved) {
        const std::int32_t NewKey = ItemAt(position)->NameKey();
        if (NewKey != 0)
          InsertPosition(NewKey, position);
        else
          FWaiting.insert(std::lower_bound(FWaiting.begin(), FWaiting.end(), position), position);
      }
    }
    return true;
  }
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
  // Scratch of RefileRenamed, kept to spare allocations.
  std::vector<std::int32_t> FRenamedKeys;
  std::vector<std::int32_t> FMoved;
  std::int32_t FIndexed = 0;
  std::uint64_t FRenames = 0;
};

}  // namespace korvane
