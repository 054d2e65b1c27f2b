#pragma once
// Reference lists: the ordered, growable arrays of reference records that
// hold every use of one element (created on first use) or the uses along
// one code path of a subprogram. Besides storage they answer what the
// element classes and the report predicates ask about the uses of an
// identifier: read, set, read before set, checked for nil between two uses.
//
// Records are copied, moved and compared as raw byte blocks; a list owns its
// array and the records own nothing. The array comes from the memory
// resource the list was made with: the heap, or an arena that a short-lived
// owner of many lists releases as a whole.
#include <atomic>
#include <cassert>
#include <cstdint>
#include <memory_resource>
#include <span>
#include <vector>

#include "engine/core/Arena.h"
#include "engine/core/EnumSet.h"
#include "engine/symbols/SrcLoc.h"

namespace korvane {

class TAbsElement;
class TAbsSubprog;

enum class TRefListFlag : std::uint8_t {
  rfHasExit = 0,
  rfHasHalt = 1,
  rfHasRaise = 2,
  rfHandled = 3,
};
using TRefListFlags = TEnumSet<TRefListFlag, 3>;
static_assert(sizeof(TRefListFlags) == 1);

// The placeholder number that ReplaceMagic turns into a real one.
inline constexpr std::uint16_t MagicRefIndex = 0xFFFF;

// Where the recording of a reference stands within its line.
struct TRefPlacing {
  // The place of the context's last identifier (on the line of LastIdLoc).
  TRefPlace AtLastId = 0;
  // The reference is the write of an assignment's target: it stands where
  // its statement ends, at EndPlace when that is on the reference's line
  // (EndLine) and at the end of the line otherwise.
  bool AtStatementEnd = false;
  TExpandedLine EndLine = -1;
  TRefPlace EndPlace = 0;
};

// What a final add needs to know of the parse in progress. The parser
// context provides it; nil means "no context".
class TRefListContext {
 public:
  // Location of the last plain identifier met.
  virtual TLoc LastIdLoc() const = 0;
  // The code being parsed lies in a unit's initialization / finalization
  // section.
  virtual bool InInitializationCode() const = 0;
  virtual bool InFinalizationCode() const = 0;

 protected:
  ~TRefListContext() = default;
};

// Orders of reference records for sorting and binary search: a negative
// number, 0 or a positive number.
class TRefComparer {
 public:
  virtual ~TRefComparer() = default;
  virtual int Compare(const TRef& Left, const TRef& Right) const = 0;
};

// By location: references in one module by line, references in different
// modules by module index (so a list sorted by location keeps each module's
// references together); the same location compares equal.
class TRefComparerByLoc : public TRefComparer {
 public:
  int Compare(const TRef& Left, const TRef& Right) const override;
};
// By IndexInList, unsigned.
class TRefComparerByIndex : public TRefComparer {
 public:
  int Compare(const TRef& Left, const TRef& Right) const override;
};
// By location, and at one location by IndexInList.
class TRefComparerByLocIndex : public TRefComparer {
 public:
  int Compare(const TRef& Left, const TRef& Right) const override;
};

// The shared, stateless instances.
const TRefComparerByLoc& RefComparerByLoc();
const TRefComparerByIndex& RefComparerByIndex();
const TRefComparerByLocIndex& RefComparerByLocIndex();

// Where the elements' own reference lists keep their records (process-wide,
// shared by every thread). The object pools set it letting go while a
// run's elements go, then release it as a whole; it is made before them,
// so that it goes after them.
TSharedPool& ElementRefPool();


class TRefList {
 public:
  // AnInitialSize is the first allocation and the growth step, in records;
  // it is kept between 1 and 65535. Each list takes the next number of a
  // process-wide creation counter. The array's storage comes from Resource
  // (nil: the heap).
  TRefList(std::int32_t AnInitialSize, std::uint16_t APathID,
           std::pmr::memory_resource* Resource = nullptr);
  TRefList(const TRefList&) = delete;
  TRefList& operator=(const TRefList&) = delete;
  ~TRefList();

  std::int32_t Count() const { return FCount; }
  std::int32_t GetCount() const { return FCount; }
  TRefListFlags Flags() const { return FFlags; }
  std::uint32_t ID() const { return FID; }
  std::uint16_t PathID() const { return FPathID; }
  void SetPathID(std::uint16_t Value) { FPathID = Value; }
  std::uint16_t InitialSize() const { return FInitialSize; }
  // The array itself; its length is the allocation, not the count.
  const std::pmr::vector<TRef>& List() const { return FList; }
  std::int32_t Capacity() const { return static_cast<std::int32_t>(FList.size()); }

  bool HasExit() const { return FFlags.Contains(TRefListFlag::rfHasExit); }
  bool HasHalt() const { return FFlags.Contains(TRefListFlag::rfHasHalt); }
  bool HasRaise() const { return FFlags.Contains(TRefListFlag::rfHasRaise); }
  bool Handled() const { return FFlags.Contains(TRefListFlag::rfHandled); }
  void SetHasExit(bool Value) { SetFlag(TRefListFlag::rfHasExit, Value); }
  void SetHasHalt(bool Value) { SetFlag(TRefListFlag::rfHasHalt, Value); }
  void SetHasRaise(bool Value) { SetFlag(TRefListFlag::rfHasRaise, Value); }
  void SetHandled(bool Value) { SetFlag(TRefListFlag::rfHandled, Value); }

  // Construction and bulk operations.

  // Count 0 and a fresh allocation of the initial size; flags, path and
  // creation number stay.
  void Clear();
  // The records, count, flags and path of Src, with an allocation of Src's
  // length; creation number and initial size stay this list's.
  void Clone(const TRefList& Src);
  // Clone with an allocation of just Src's records (at least one), for a
  // copy that is kept.
  void CloneCounted(const TRefList& Src);

  // Adding, inserting, deleting. Every addition first grows a full array by
  // the initial size.

  void Add(const TRef& R);
  // Records a new use of Obj (the element whose list this is): at ALoc, or
  // at the context's last identifier when that lies earlier on a line of
  // the same module; with the initialization / finalization kind of the
  // context; Expression1 and the four tags as given. A function used in an
  // if, repeat or while condition is marked as called as a function. Its
  // place (TRefPlace) as Placing tells; without one, that of the record
  // before it on the same line, or 0.
  void FinalAddReference(TAbsElement* Obj, const TRefListContext* Context, TLoc ALoc,
                         const TKindSet& AKind, std::uint32_t Expression1, TAbsElement* Tag1,
                         TAbsElement* Tag2, TAbsElement* Tag3, TAbsElement* Tag4,
                         const TRefPlacing* Placing = nullptr);
  // Index 0 .. Count.
  void Insert(const TRef& R, std::int32_t Index);
  void InsertFirst(const TRef& R) { Insert(R, 0); }
  // Inserts R in front of the trailing records of R's module on a line after
  // R's line and answers the position.
  std::int32_t InsertByLine(const TRef& R);
  void Delete(std::int32_t Index);
  // Deletes the last record with kfRead, if any.
  void DeleteLastRead();
  // Deletes every record whose location has no module.
  void RemoveUndefined();
  void AddInitializedToKind(std::int32_t Index);

  // Record access (Index 0 .. Count - 1; checked in debug builds).

  TRef GetLocation(std::int32_t Index) const {
    assert(Index >= 0 && Index < FCount);
    return FList[static_cast<std::size_t>(Index)];
  }
  void SetLocation(std::int32_t Index, const TRef& R);
  TKindSet GetKind(std::int32_t Index) const;
  void SetKind(std::int32_t Index, const TKindSet& Kind);
  bool AnyItems() const { return FCount > 0; }
  // The last record, or UndefinedRef for an empty list.
  TRef LastRef() const;
  // Overwrites the last record; nothing for an empty list.
  void SetLastRef(const TRef& R);

  // Searches that answer a record: UndefinedRef and Index -1 when nothing
  // matches.

  TRef FirstRead(std::int32_t& Index) const;
  TRef FirstRead() const;
  TRef FirstSet(std::int32_t& Index) const;
  TRef FirstInIfCondition(std::int32_t& Index) const;
  // kfRead without kfSafeRead (kfInAssignLeftSide does not matter here).
  TRef FirstUnsafeRead(std::int32_t& Index) const;
  TRef LastRead(std::int32_t& Index) const;
  TRef LastRead() const;
  // From LowIdx upwards.
  TRef NextInIfCondition(std::int32_t LowIdx, std::int32_t& Index) const;
  // From HighIdx downwards.
  TRef PrevSet(std::int32_t HighIdx, std::int32_t& Index) const;

  // Searches that answer an index, -1 when nothing matches.

  // The last kfSet record at or below HighIdx (Obj is not consulted).
  std::int32_t GetIndexPrevSet(std::int32_t HighIdx, const TAbsElement* Obj) const;
  // The first record that carries the recorded expression numbered ExprID
  // in any of its three expression indexes.
  std::int32_t FindIndexForExpr(std::uint32_t ExprID) const;
  // The index after the last record of Loc's module on a line before Loc's
  // line; -1 when there is none or it is the last record.
  std::int32_t FindIndexAfterLoc(TLoc Loc) const;
  // In a list sorted with SortByLocIndex: when some record has R's location
  // and IndexInList, the index of the first record on R's line of R's
  // module (a binary search); -1 otherwise.
  std::int32_t FirstIndexOfByLoc(const TRef& R) const;

  // Searches by location, through the list's lookup (see TRefLookup below).

  // The first record (in list order) at Loc for which Match holds; -1 when
  // there is none.
  template <typename TMatch>
  std::int32_t FirstAtLoc(TLoc Loc, TMatch&& Match) const {
    if (const TRefLookup* L = Lookup()) {
      for (const std::int32_t I : IndexesOnLines(*L, Loc.Module, Loc.Line, Loc.Line))
        if (Match(FList[static_cast<std::size_t>(I)])) return I;
      return -1;
    }
    for (std::int32_t I = 0; I < FCount; ++I) {
      const TRef& R = FList[static_cast<std::size_t>(I)];
      if (R.Loc == Loc && Match(R)) return I;
    }
    return -1;
  }
  // The first record at Loc; -1 when there is none.
  std::int32_t FirstIndexAtLoc(TLoc Loc) const {
    return FirstAtLoc(Loc, [](const TRef&) { return true; });
  }
  // Some record of StartLoc's module on a line from StartLoc's to
  // StopLoc's for which Match holds (none when the two lie in different
  // modules).
  template <typename TMatch>
  bool AnyWithin(TLoc StartLoc, TLoc StopLoc, TMatch&& Match) const {
    if (StartLoc.Module != StopLoc.Module) return false;
    if (const TRefLookup* L = Lookup()) {
      for (const std::int32_t I : IndexesOnLines(*L, StartLoc.Module, StartLoc.Line, StopLoc.Line))
        if (Match(FList[static_cast<std::size_t>(I)])) return true;
      return false;
    }
    for (std::int32_t I = 0; I < FCount; ++I) {
      const TRef& R = FList[static_cast<std::size_t>(I)];
      if (R.Loc.Module == StartLoc.Module && StartLoc.Line <= R.Loc.Line &&
          R.Loc.Line <= StopLoc.Line && Match(R))
        return true;
    }
    return false;
  }

  // Predicates and counts.

  // Some record is byte-identical to R.
  bool Exists(const TRef& R) const;
  bool HasRefAtLoc(TLoc Loc) const;
  // Some record lies in the code of Sub (LocInSubCode).
  bool AnyRefInSub(const TAbsSubprog* Sub) const;
  // Some record has the kind K.
  bool AnyWith(TKindType K) const;
  bool IsRead() const { return AnyWith(TKindType::kfRead); }
  bool IsSet() const { return AnyWith(TKindType::kfSet); }
  bool IsInitialized() const { return AnyWith(TKindType::kfInitialized); }
  bool IsFreed() const { return AnyWith(TKindType::kfFreed); }
  bool HasVarParam() const { return AnyWith(TKindType::kfVarParam); }
  bool IsSetOrInitialized() const;
  // In list order a read comes before any write (a record with both is a
  // read); false for an empty list.
  bool IsReadFirst() const;
  // In list order a write comes before any read (a record with both is a
  // write); false for an empty list.
  bool IsSetFirst() const;
  // Read at least once, and every read is inside a loop.
  bool IsOnlyReadInLoops() const;
  // Not empty, and every record is implicit.
  bool IsOnlyRefImplicitly() const;
  std::int32_t GetNumReads() const;
  std::int32_t GetNumSet() const;
  // Some record strictly between the two indexes passes its element to
  // Assigned or tests Obj against nil / not nil.
  bool IsCheckForNilBetween(std::int32_t Index1, std::int32_t Index2, const TAbsElement* Obj) const;
  bool IsCheckForNotNilBetween(std::int32_t Index1, std::int32_t Index2,
                               const TAbsElement* Obj) const;
  // Same count, same flags and byte-identical records.
  bool SameList(const TRefList& L) const;
  // Same count, same flags, and record by record the same location and the
  // same read / safe-read / set kinds.
  bool BasicallySameList(const TRefList& L) const;

  // Numbering and order.

  // Numbers the placeholder records after the highest real number, in list
  // order.
  void ReplaceMagic();
  // Cuts the allocation down to the count and sorts by location, then by
  // IndexInList (the place); records that compare equal keep their order.
  void SortByLocIndex();

 private:
  void SetFlag(TRefListFlag F, bool Value) {
    if (Value)
      FFlags.Include(F);
    else
      FFlags.Exclude(F);
  }
  // The lookup of a list that is asked many questions: the record indexes
  // ordered by module, line and index (so the records of one line stay in
  // list order), and the first index of each recorded expression. Built
  // once a list of some length has been asked a few times since it last
  // changed (a list still being filled is scanned), by whichever thread
  // asks then; a list shared by several threads is not changed while they
  // ask, and every change drops the lookup.
  struct TRefLookup;
  const TRefLookup* Lookup() const;
  // The indexes of L of the records of Module on lines First to Last.
  std::span<const std::int32_t> IndexesOnLines(const TRefLookup& L, TModIndex Module,
                                               TExpandedLine First, TExpandedLine Last) const;
  // Every change of the records calls this.
  void Changed() {
    if (FLookup.load(std::memory_order_relaxed) != nullptr ||
        FQuestions.load(std::memory_order_relaxed) != 0)
      DropLookup();
  }
  void DropLookup();
  void GrowIfFull();
  // Clone into an allocation of Length records (at least Src's count).
  void CloneWithLength(const TRefList& Src, std::size_t Length);
  bool CheckForNilBetween(std::int32_t Index1, std::int32_t Index2, const TAbsElement* Obj,
                          bool NotNil) const;

  // Packed so that a list on the heap takes one 64-byte block.
  std::int32_t FCount = 0;
  std::uint32_t FID;
  std::uint16_t FPathID;
  std::uint16_t FInitialSize;
  TRefListFlags FFlags{};
  // Questions asked since the last change, while there is no lookup: it
  // stops at LookupAfterQuestions plus one per thread asking at once.
  mutable std::atomic<std::uint8_t> FQuestions{0};
  std::pmr::vector<TRef> FList;
  mutable std::atomic<const TRefLookup*> FLookup{nullptr};
};
static_assert(sizeof(void*) != 8 || sizeof(TRefList) <= 56);

}  // namespace korvane
