#pragma once
// Answers about long element chains, kept for one run.
//
// Three questions walk a chain of elements to its end: the bottom type of a
// type (its alias chain, PasType after PasType), whether some element of an
// owner chain (a class's ancestors) has a name, and where an owner chain
// ends (at TObject, through which top ancestor, or at which last class
// known). On a long chain each
// question would walk it again for every element on it; a walk longer than
// a few dozen links instead records, for every element it passed, the answer
// it found, so that a later walk stops at the first element it knows.
//
// A recorded answer stands only while no link of any chain has changed:
// every write of an element's PasType, Owner or name key counts a change
// (TChainMemo::NoteChange), and the first walk after a change forgets every
// answer. So an answer found while a chain is still being built (a forward
// declaration, a generic type receiving its arguments) is never given again
// once it is completed. A walk that meets a cycle records nothing.
//
// The walks of the report pass run on several threads at once; the records
// are taken and read under one lock, and the chains themselves do not change
// while they are walked.
//
// TOverloadedNames: the name keys that some element has carried together
// with the directive overload during the run (a superset of the names of the
// overloaded elements there are): a name never seen with it has no
// overloaded namesake, which the override of a method asks for every
// ancestor.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace korvane {

class TPascalType;
class TAbsBaseElement;

// Where an owner chain without a cycle ends: at the root class (TObject),
// with Top the element of the chain whose owner the root is (nil for a
// chain that begins at the root); or at Last, its element without an owner.
struct TOwnerChainEnd {
  bool AtRoot = false;
  const TAbsBaseElement* Top = nullptr;
  const TAbsBaseElement* Last = nullptr;
};

class TChainMemo {
 public:
  // A chain walk of more links than this asks the memo.
  static constexpr std::int32_t kShortChain = 64;

  // A link of some chain has changed: every recorded answer goes.
  void NoteChange() { FChanges.fetch_add(1, std::memory_order_relaxed); }

  // The records, held while a walk reads and writes them.
  class TAccess {
   public:
    explicit TAccess(TChainMemo& Memo);
    // The bottom type recorded for T; nil when none.
    TPascalType* FindBottom(const TPascalType* T) const;
    void StoreBottom(const TPascalType* T, TPascalType* Bottom);
    // Whether the owner chain from E (E included) has an element with the
    // name key: 1 yes, 0 no, -1 not recorded.
    int FindHasKey(const TAbsBaseElement* E, std::int32_t Key) const;
    void StoreHasKey(const TAbsBaseElement* E, std::int32_t Key, bool Has);
    // The end recorded for the owner chain from E (E included); nil when
    // none.
    const TOwnerChainEnd* FindEnd(const TAbsBaseElement* E) const;
    void StoreEnd(const TAbsBaseElement* E, const TOwnerChainEnd& End);

   private:
    std::lock_guard<std::mutex> FGuard;
    TChainMemo& FMemo;
  };

 private:
  struct TKeyed {
    const TAbsBaseElement* Element;
    std::int32_t Key;
    bool operator==(const TKeyed&) const = default;
  };
  struct TKeyedHash {
    std::size_t operator()(const TKeyed& K) const noexcept {
      return std::hash<const void*>()(K.Element) ^ (static_cast<std::size_t>(K.Key) * 0x9E3779B97F4A7C15u);
    }
  };

  std::atomic<std::uint64_t> FChanges{0};
  std::mutex FLock;
  // The change count the records were made at.
  std::uint64_t FRecordedAt = 0;
  std::unordered_map<const TPascalType*, TPascalType*> FBottoms;
  std::unordered_map<TKeyed, bool, TKeyedHash> FHasKey;
  std::unordered_map<const TAbsBaseElement*, TOwnerChainEnd> FEnds;
};

class TOverloadedNames {
 public:
  void Note(std::int32_t Key);
  bool MayBeOverloaded(std::int32_t Key) const;

 private:
  mutable std::mutex FLock;
  std::unordered_set<std::int32_t> FKeys;
};

}  // namespace korvane
