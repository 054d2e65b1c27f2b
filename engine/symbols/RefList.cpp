/*
 * Keeps a growing array of reference records (place, kinds, expression numbers, tags) and answers
 * questions about them, such as the first read, the last write or the records on a range of lines.
 * Records enter at the end through Add or FinalAddReference, or at a position through Insert and
 * InsertByLine, and the methods that alter records call Changed() before they do so. FCount says
 * how many slots of FList are in use; the rest is spare room. Most searches are plain scans in
 * list order, while an index built on demand by Lookup serves questions by expression number or
 * line once a list is long and has been asked often enough. FirstIndexOfByLoc is a binary search
 * and needs the order that SortByLocIndex makes.
 */
#include "engine/symbols/RefList.h"

#include "engine/symbols/Predefined.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>
#include <utility>

#include "engine/symbols/Element.h"
#include "engine/symbols/Subprograms.h"

namespace korvane {

namespace {

using K = TKindType;


// Lists take their creation numbers from here, on any thread.
std::atomic<std::uint32_t> GNextListID{0};

// The content of an allocated but unused slot: every byte zero.
constexpr TRef MakeZeroRef() {
  TRef Z;
  Z.Loc = TLoc{0, 0};
  return Z;
}
constexpr TRef kZeroRef = MakeZeroRef();

bool SameLocation(const TLoc& A, const TLoc& B) {
  return A.Module == B.Module && A.Line == B.Line;
}

}  // namespace

// The shared comparer instances live as long as the program, created on
// first use in the order ByLoc, ByIndex, ByLocIndex.
const TRefComparerByLoc& RefComparerByLoc() {
  static const TRefComparerByLoc Instance;
  return Instance;
}
const TRefComparerByIndex& RefComparerByIndex() {
  static const TRefComparerByIndex Instance;
  return Instance;
}
const TRefComparerByLocIndex& RefComparerByLocIndex() {
  static const TRefComparerByLocIndex Instance;
  return Instance;
}

// One pool serves all callers. It is created on the first call, and C++ lets this happen once even
// when several threads arrive together.
TSharedPool& ElementRefPool() {
  static TSharedPool Pool;
  return Pool;
}


// Comparers.

int TRefComparerByLoc::Compare(const TRef& Left, const TRef& Right) const {
  // The module decides before the line, so line numbers are compared only within one module.
  // IndexInList plays no part here: two records on one line compare as equal.
  const TModIndex LM = Left.Loc.Module;
  const TModIndex RM = Right.Loc.Module;
  if (LM != RM) return LM < RM ? -1 : 1;
  const TExpandedLine LL = Left.Loc.Line;
  const TExpandedLine RL = Right.Loc.Line;
  if (LL < RL) return -1;
  if (LL > RL) return 1;
  return 0;
}

int TRefComparerByIndex::Compare(const TRef& Left, const TRef& Right) const {
  const std::uint16_t LI = Left.IndexInList;
  const std::uint16_t RI = Right.IndexInList;
  if (LI < RI) return -1;
  if (LI > RI) return 1;
  return 0;
}

// IndexInList only breaks ties between records of the same module and line. This is the order that
// SortByLocIndex makes and FirstIndexOfByLoc searches by.
int TRefComparerByLocIndex::Compare(const TRef& Left, const TRef& Right) const {
  const int C = RefComparerByLoc().Compare(Left, Right);
  return C != 0 ? C : RefComparerByIndex().Compare(Left, Right);
}

// Construction and bulk operations.

TRefList::TRefList(std::int32_t AnInitialSize, std::uint16_t APathID,
                   std::pmr::memory_resource* Resource)
    : FID(GNextListID.fetch_add(1)),
      FPathID(APathID),
      // A growth step of 0 would never make room for the next record.
      FInitialSize(static_cast<std::uint16_t>(std::clamp<std::int32_t>(AnInitialSize, 1, 0xFFFF))),
      FList(FInitialSize, kZeroRef,
            Resource != nullptr ? Resource : std::pmr::new_delete_resource()) {}

// The lookup.

struct TRefList::TRefLookup {
  // Record indexes by module, line and index.
  std::vector<std::int32_t> ByLoc;
  // The first record of each recorded expression (by any of its three
  // numbers), by number.
  std::vector<std::pair<std::uint32_t, std::int32_t>> ByExpression;
};

// The list owns its lookup, which may still be nil if too few questions were asked to build one.
TRefList::~TRefList() { delete FLookup.load(std::memory_order_acquire); }

namespace {

// Lists shorter than this are scanned.
constexpr std::int32_t LookupMinCount = 32;
// Questions asked of an unchanged list before its lookup is built: a list
// asked once after each change (still being filled) is scanned.
constexpr std::uint32_t LookupAfterQuestions = 8;

// Module first, then line, as one number that orders them so (as signed
// numbers: the sign bits flipped).
std::uint64_t LineKey(TModIndex Module, TExpandedLine Line) {
  constexpr std::uint32_t Sign = 0x80000000u;
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(Module) ^ Sign) << 32) |
         (static_cast<std::uint32_t>(Line) ^ Sign);
}

}  // namespace

// Answers nil as long as scanning is good enough, so callers need a scan to fall back on. The
// method is const and may run on several threads at once: the lookup is built completely in
// private and then published with one atomic exchange. The pointer belongs to the list and ends
// with the next DropLookup.
const TRefList::TRefLookup* TRefList::Lookup() const {
  if (const TRefLookup* L = FLookup.load(std::memory_order_acquire)) return L;
  // A short list leaves before its question is counted. For a longer one fetch_add answers 0 to 7
  // for the first eight questions, which are scanned; the ninth gets 8 and builds the lookup.
  if (FCount < LookupMinCount ||
      FQuestions.fetch_add(1, std::memory_order_relaxed) < LookupAfterQuestions)
    return nullptr;
  auto* L = new TRefLookup;
  L->ByLoc.resize(static_cast<std::size_t>(FCount));
  for (std::int32_t I = 0; I < FCount; ++I) L->ByLoc[static_cast<std::size_t>(I)] = I;
  const auto Key = [this](std::int32_t I) {
    const TLoc Loc = FList[static_cast<std::size_t>(I)].Loc;
    return LineKey(Loc.Module, Loc.Line);
  };
  // Stable, so that the records of one line stay in list order within ByLoc.
  std::stable_sort(L->ByLoc.begin(), L->ByLoc.end(),
                   [&Key](std::int32_t A, std::int32_t B) { return Key(A) < Key(B); });
  for (std::int32_t I = 0; I < FCount; ++I) {
    const TRef& R = FList[static_cast<std::size_t>(I)];
    // Number 0 stands for no expression and is left out. A record that carries the same number
    // twice adds the same pair twice, which the removal of duplicates below takes away.
    for (const std::uint32_t X : {R.Expression1, R.Expression2, R.Expression3})
      if (X != 0) L->ByExpression.emplace_back(X, I);
  }
  // By number, and of one number the first record first.
  std::sort(L->ByExpression.begin(), L->ByExpression.end());
  // Pairs (7, 3) and (7, 9) shrink to (7, 3), so the lookup answers record 3 for expression 7,
  // just as a scan from the front would.
  L->ByExpression.erase(
      std::unique(L->ByExpression.begin(), L->ByExpression.end(),
                  [](const auto& A, const auto& B) { return A.first == B.first; }),
      L->ByExpression.end());
  // Another thread may have built it meanwhile: its lookup is the same.
  const TRefLookup* Expected = nullptr;
  // Expected is nil going in. If the exchange fails, it receives the pointer that is already
  // stored, so the copy made here is deleted and the stored one returned.
  if (FLookup.compare_exchange_strong(Expected, L, std::memory_order_acq_rel,
                                      std::memory_order_acquire))
    return L;
  delete L;
  return Expected;
}

// Answers the indexes of the records in Module from line First to line Last, both included, in
// line order and within a line in list order. L must be the current lookup of this list, since the
// keys are read from the records again. The span points into L.ByLoc and is valid only as long as
// the lookup is.
std::span<const std::int32_t> TRefList::IndexesOnLines(const TRefLookup& L, TModIndex Module,
                                                       TExpandedLine First,
                                                       TExpandedLine Last) const {
  if (Last < First) return {};
  const std::uint64_t Low = LineKey(Module, First);
  const std::uint64_t High = LineKey(Module, Last);
  const auto Key = [this](std::int32_t I) {
    const TLoc Loc = FList[static_cast<std::size_t>(I)].Loc;
    return LineKey(Loc.Module, Loc.Line);
  };
  const auto B = std::partition_point(L.ByLoc.begin(), L.ByLoc.end(),
                                      [&](std::int32_t I) { return Key(I) < Low; });
  const auto E =
      std::partition_point(B, L.ByLoc.end(), [&](std::int32_t I) { return Key(I) <= High; });
  return {B, E};
}

// The lookup holds record indexes and an order taken when it was built, so it must not outlive a
// change to the records. With the question count back at 0, the list is scanned for another eight
// questions before a new lookup is built.
void TRefList::DropLookup() {
  delete FLookup.exchange(nullptr, std::memory_order_acq_rel);
  FQuestions.store(0, std::memory_order_relaxed);
}

// Empties the list and brings its length back to the initial size. The flags, the path and the
// creation number stay as they are.
void TRefList::Clear() {
  Changed();
  FCount = 0;
  FList.assign(FInitialSize, kZeroRef);
}

// Takes over the spare slots of Src as well, so the copy has the same length.
void TRefList::Clone(const TRefList& Src) { CloneWithLength(Src, Src.FList.size()); }

// Copies only the used records, without spare room. An empty source still gives one slot.
void TRefList::CloneCounted(const TRefList& Src) {
  CloneWithLength(Src, std::max<std::size_t>(static_cast<std::size_t>(Src.FCount), 1));
}

// Length must be at least Src.FCount, because that many records are copied into the new array. The
// flags and the path come from Src, while this list keeps its own creation number and growth step.
// Cloning a list onto itself does nothing.
void TRefList::CloneWithLength(const TRefList& Src, std::size_t Length) {
  if (&Src == this) return;
  Changed();
  // Built with this list's own allocator, not that of Src, so the records stay in the memory
  // resource this list was created with and the move below can take over the buffer.
  std::pmr::vector<TRef> NewList(Length, kZeroRef, FList.get_allocator());
  if (Src.FCount > 0)
    std::memcpy(NewList.data(), Src.FList.data(),
                static_cast<std::size_t>(Src.FCount) * sizeof(TRef));
  FList = std::move(NewList);
  FCount = Src.FCount;
  FFlags = Src.FFlags;
  FPathID = Src.FPathID;
}

// Adding, inserting, deleting.

void TRefList::GrowIfFull() {
  // Grows by a fixed step, the initial size: a list made for 16 records has 32 slots once the 17th
  // arrives. Growing may move the array, so pointers and references to records do not survive an
  // Add or Insert.
  if (FCount >= Capacity()) FList.resize(FList.size() + FInitialSize, kZeroRef);
}

void TRefList::Add(const TRef& R) {
  Changed();
  GrowIfFull();
  FList[static_cast<std::size_t>(FCount)] = R;
  ++FCount;
}

// Builds a complete record from what the parser knows and appends it. Obj is not stored in the
// record; it is only used to mark a function as called. Context and Placing may be nil: the record
// then keeps ALoc, gets no initialization or finalization kind, or takes its place from the record
// before it.
void TRefList::FinalAddReference(TAbsElement* Obj, const TRefListContext* Context, TLoc ALoc,
                                 const TKindSet& AKind, std::uint32_t Expression1,
                                 TAbsElement* Tag1, TAbsElement* Tag2, TAbsElement* Tag3,
                                 TAbsElement* Tag4, const TRefPlacing* Placing) {
  TRef Rec;
  Rec.IndexInList = 0;
  // A use that the parser reports on a later line than the identifier it
  // belongs to is placed at the identifier, but only within one module: the
  // context's last identifier may still be one of an earlier module.
  Rec.Loc = ALoc;
  bool AtLastId = false;
  if (Context != nullptr) {
    const TLoc Last = Context->LastIdLoc();
    if (Last.Module == ALoc.Module &&
        static_cast<std::int64_t>(ALoc.Line) - static_cast<std::int64_t>(Last.Line) > 0)
      Rec.Loc = Last;
    AtLastId = Rec.Loc == Last;
  }
  // The place within the line is chosen in this order: the statement's end, the last identifier,
  // the place of the preceding record at the same location, and otherwise the 0 set above. The end
  // place counts only on the line where the statement ends; on another line the record takes
  // LineEndPlace.
  if (Placing != nullptr && Placing->AtStatementEnd)
    Rec.IndexInList = Placing->EndLine == Rec.Loc.Line ? Placing->EndPlace : LineEndPlace;
  else if (Placing != nullptr && AtLastId)
    Rec.IndexInList = Placing->AtLastId;
  else if (FCount > 0 && FList[static_cast<std::size_t>(FCount - 1)].Loc == Rec.Loc)
    Rec.IndexInList = FList[static_cast<std::size_t>(FCount - 1)].IndexInList;
  Rec.Kind = AKind;
  if (Context != nullptr) {
    if (Context->InInitializationCode())
      Rec.Kind.Include(K::kfInitialization);
    else if (Context->InFinalizationCode())
      Rec.Kind.Include(K::kfFinalization);
  }
  // A function used in an if, repeat or while condition has its result used, which is noted on the
  // element itself and not in the record.
  if (Obj != nullptr && Obj->IsA(TElementClass::ecPascalFunction) &&
      (AKind.Contains(K::kfInIfCondition) || AKind.Contains(K::kfInRepeatCondition) ||
       AKind.Contains(K::kfInWhileCondition)))
    Obj->SetFlag(TElementFlags::efCalledAsFunc, true);
  Rec.Expression1 = Expression1;
  Rec.Expression2 = 0;
  Rec.Expression3 = 0;
  Rec.Tag1 = Tag1;
  Rec.Tag2 = Tag2;
  Rec.Tag3 = Tag3;
  Rec.Tag4 = Tag4;
  Add(Rec);
}

// Index may equal FCount, which appends. R must not be a record of this list, since growing or
// shifting the array would alter it before it is copied in.
void TRefList::Insert(const TRef& R, std::int32_t Index) {
  Changed();
  assert(Index >= 0 && Index <= FCount);
  GrowIfFull();
  TRef* A = FList.data();
  if (Index < FCount)
    std::memmove(A + Index + 1, A + Index,
                 static_cast<std::size_t>(FCount - Index) * sizeof(TRef));
  A[Index] = R;
  ++FCount;
}

std::int32_t TRefList::InsertByLine(const TRef& R) {
  std::int32_t N = FCount;
  while (N > 0) {
    const TRef& Prev = FList[static_cast<std::size_t>(N - 1)];
    if (Prev.Loc.Module != R.Loc.Module || Prev.Loc.Line <= R.Loc.Line) break;
    --N;
  }
  Insert(R, N);
  return N;
}

// Records behind Index move down by one, so indexes that a caller holds above it are no longer
// right. The array keeps its length.
void TRefList::Delete(std::int32_t Index) {
  Changed();
  assert(Index >= 0 && Index < FCount);
  TRef* A = FList.data();
  if (Index < FCount - 1)
    std::memmove(A + Index, A + Index + 1,
                 static_cast<std::size_t>(FCount - Index - 1) * sizeof(TRef));
  --FCount;
}

// Removes at most one record; without a read the list is left unchanged.
void TRefList::DeleteLastRead() {
  for (std::int32_t i = FCount - 1; i >= 0; --i)
    if (FList[static_cast<std::size_t>(i)].IsRead()) {
      Delete(i);
      return;
    }
}

// Runs backwards because Delete moves the following records down: those have already been checked,
// and none is skipped.
void TRefList::RemoveUndefined() {
  for (std::int32_t i = FCount - 1; i >= 0; --i)
    if (FList[static_cast<std::size_t>(i)].Loc.Module == -1) Delete(i);
}

void TRefList::AddInitializedToKind(std::int32_t Index) {
  Changed();
  assert(Index >= 0 && Index < FCount);
  FList[static_cast<std::size_t>(Index)].Kind.Include(K::kfInitialized);
}

// Record access.

void TRefList::SetLocation(std::int32_t Index, const TRef& R) {
  Changed();
  assert(Index >= 0 && Index < FCount);
  FList[static_cast<std::size_t>(Index)] = R;
}

TKindSet TRefList::GetKind(std::int32_t Index) const {
  assert(Index >= 0 && Index < FCount);
  return FList[static_cast<std::size_t>(Index)].Kind;
}

void TRefList::SetKind(std::int32_t Index, const TKindSet& Kind) {
  Changed();
  assert(Index >= 0 && Index < FCount);
  FList[static_cast<std::size_t>(Index)].Kind = Kind;
}

// UndefinedRef stands for the missing record of an empty list.
TRef TRefList::LastRef() const {
  return FCount > 0 ? FList[static_cast<std::size_t>(FCount - 1)] : UndefinedRef;
}

void TRefList::SetLastRef(const TRef& R) {
  Changed();
  // An empty list has no last record to replace, so R is dropped rather than added.
  if (FCount > 0) FList[static_cast<std::size_t>(FCount - 1)] = R;
}

// Searches that answer a record.

namespace {

// Searches upwards from From, where a negative start counts as 0. Index is set on both ways out,
// to the position found or to -1 together with UndefinedRef, so callers may pass an uninitialised
// variable.
template <typename Pred>
TRef ScanUp(const std::pmr::vector<TRef>& A, std::int32_t From, std::int32_t Count, std::int32_t& Index,
            Pred Match) {
  for (std::int32_t i = std::max<std::int32_t>(From, 0); i < Count; ++i)
    if (Match(A[static_cast<std::size_t>(i)])) {
      Index = i;
      return A[static_cast<std::size_t>(i)];
    }
  Index = -1;
  return UndefinedRef;
}

// The counterpart of ScanUp, from From down to 0. A start beyond the last record is brought back
// to it, and an empty list ends at once with -1.
template <typename Pred>
TRef ScanDown(const std::pmr::vector<TRef>& A, std::int32_t From, std::int32_t Count,
              std::int32_t& Index, Pred Match) {
  for (std::int32_t i = std::min(From, Count - 1); i >= 0; --i)
    if (Match(A[static_cast<std::size_t>(i)])) {
      Index = i;
      return A[static_cast<std::size_t>(i)];
    }
  Index = -1;
  return UndefinedRef;
}

}  // namespace

TRef TRefList::FirstRead(std::int32_t& Index) const {
  return ScanUp(FList, 0, FCount, Index, [](const TRef& R) { return R.IsRead(); });
}

TRef TRefList::FirstRead() const {
  std::int32_t Index;
  return FirstRead(Index);
}

TRef TRefList::FirstSet(std::int32_t& Index) const {
  return ScanUp(FList, 0, FCount, Index, [](const TRef& R) { return R.IsSet(); });
}

TRef TRefList::FirstInIfCondition(std::int32_t& Index) const {
  return ScanUp(FList, 0, FCount, Index, [](const TRef& R) { return R.InIfCondition(); });
}

TRef TRefList::FirstUnsafeRead(std::int32_t& Index) const {
  return ScanUp(FList, 0, FCount, Index,
                [](const TRef& R) { return R.IsRead() && !R.IsSafeRead(); });
}

TRef TRefList::LastRead(std::int32_t& Index) const {
  return ScanDown(FList, FCount - 1, FCount, Index, [](const TRef& R) { return R.IsRead(); });
}

TRef TRefList::LastRead() const {
  std::int32_t Index;
  return LastRead(Index);
}

// The record at LowIdx is examined too, so a caller that goes on from a hit must pass the index
// after it.
TRef TRefList::NextInIfCondition(std::int32_t LowIdx, std::int32_t& Index) const {
  return ScanUp(FList, LowIdx, FCount, Index, [](const TRef& R) { return R.InIfCondition(); });
}

// The record at HighIdx itself counts as a possible answer.
TRef TRefList::PrevSet(std::int32_t HighIdx, std::int32_t& Index) const {
  return ScanDown(FList, HighIdx, FCount, Index, [](const TRef& R) { return R.IsSet(); });
}

// Searches that answer an index.

std::int32_t TRefList::GetIndexPrevSet(std::int32_t HighIdx, const TAbsElement* /*Obj*/) const {
  std::int32_t Index;
  PrevSet(HighIdx, Index);
  return Index;
}

// Answers the first record that carries ExprID in one of its three numbers, by lookup when there
// is one and by scan otherwise, with the same result.
std::int32_t TRefList::FindIndexForExpr(std::uint32_t ExprID) const {
  // Number 0 is not in the lookup, so it goes to the scan, which finds the first record with an
  // unused expression number.
  if (ExprID != 0)
    if (const TRefLookup* L = Lookup()) {
      // No record has index -1, so the pair (ExprID, -1) sorts before the entry of that number and
      // lower_bound lands on the entry if it exists.
      const auto It = std::lower_bound(L->ByExpression.begin(), L->ByExpression.end(),
                                       std::pair<std::uint32_t, std::int32_t>{ExprID, -1});
      return It != L->ByExpression.end() && It->first == ExprID ? It->second : -1;
    }
  for (std::int32_t i = 0; i < FCount; ++i) {
    const TRef& R = FList[static_cast<std::size_t>(i)];
    if (R.Expression1 == ExprID || R.Expression2 == ExprID || R.Expression3 == ExprID) return i;
  }
  return -1;
}

std::int32_t TRefList::FindIndexAfterLoc(TLoc Loc) const {
  for (std::int32_t i = FCount - 1; i >= 0; --i) {
    const TRef& R = FList[static_cast<std::size_t>(i)];
    if (R.Loc.Module == Loc.Module && R.Loc.Line < Loc.Line)
      return i == FCount - 1 ? -1 : i + 1;
  }
  return -1;
}

std::int32_t TRefList::FirstIndexOfByLoc(const TRef& R) const {
  if (FCount < 1) return -1;
  const TRefComparer& C = RefComparerByLocIndex();
  std::int32_t Lo = 0;
  std::int32_t Hi = FCount - 1;
  bool Found = false;
  while (Lo <= Hi) {
    const std::int32_t Mid = Lo + (Hi - Lo) / 2;
    const int Cmp = C.Compare(FList[static_cast<std::size_t>(Mid)], R);
    if (Cmp < 0)
      Lo = Mid + 1;
    else
      Hi = Mid - 1;
    // A hit does not end the search. It goes on to the left, so Lo ends at the first of several
    // equal records.
    if (Cmp == 0) Found = true;
  }
  if (!Found) return -1;
  // Back to the first record on R's line of R's module (those with a lower
  // IndexInList sort before R). The comparer orders the modules, so a
  // record of another module before it ends the walk.
  std::int32_t Index = Lo;
  while (Index > 0) {
    const TRef& Prev = FList[static_cast<std::size_t>(Index - 1)];
    if (Prev.Loc.Module != R.Loc.Module || Prev.Loc.Line < R.Loc.Line) break;
    --Index;
  }
  return Index;
}

// Predicates and counts.

bool TRefList::Exists(const TRef& R) const {
  for (std::int32_t i = FCount - 1; i >= 0; --i)
    if (FList[static_cast<std::size_t>(i)].Equal(R)) return true;
  return false;
}

bool TRefList::HasRefAtLoc(TLoc Loc) const {
  for (std::int32_t i = 0; i < FCount; ++i)
    if (SameLocation(FList[static_cast<std::size_t>(i)].Loc, Loc)) return true;
  return false;
}

bool TRefList::AnyRefInSub(const TAbsSubprog* Sub) const {
  for (std::int32_t i = 0; i < FCount; ++i)
    if (LocInSubCode(FList[static_cast<std::size_t>(i)].Loc, Sub)) return true;
  return false;
}

bool TRefList::AnyWith(TKindType Kd) const {
  for (std::int32_t i = 0; i < FCount; ++i)
    if (FList[static_cast<std::size_t>(i)].Has(Kd)) return true;
  return false;
}

bool TRefList::IsSetOrInitialized() const {
  for (std::int32_t i = 0; i < FCount; ++i) {
    const TRef& R = FList[static_cast<std::size_t>(i)];
    if (R.IsSet() || R.Initialized()) return true;
  }
  return false;
}

// The first record that is a read or a write decides; others are passed over. The read is tested
// first, so a record that is both answers true here, and also in IsSetFirst, which tests the write
// first.
bool TRefList::IsReadFirst() const {
  for (std::int32_t i = 0; i < FCount; ++i) {
    const TRef& R = FList[static_cast<std::size_t>(i)];
    if (R.IsRead()) return true;
    if (R.IsSet()) return false;
  }
  return false;
}

bool TRefList::IsSetFirst() const {
  for (std::int32_t i = 0; i < FCount; ++i) {
    const TRef& R = FList[static_cast<std::size_t>(i)];
    if (R.IsSet()) return true;
    if (R.IsRead()) return false;
  }
  return false;
}

// False when there is no read at all, not only when a read lies outside a loop.
bool TRefList::IsOnlyReadInLoops() const {
  bool AnyRead = false;
  for (std::int32_t i = 0; i < FCount; ++i) {
    const TRef& R = FList[static_cast<std::size_t>(i)];
    if (!R.IsRead()) continue;
    if (!R.InLoop()) return false;
    AnyRead = true;
  }
  return AnyRead;
}

bool TRefList::IsOnlyRefImplicitly() const {
  // An empty list has no references, so it does not count as implicitly referenced.
  if (FCount == 0) return false;
  for (std::int32_t i = 0; i < FCount; ++i)
    if (!FList[static_cast<std::size_t>(i)].IsImplicit()) return false;
  return true;
}

std::int32_t TRefList::GetNumReads() const {
  std::int32_t N = 0;
  for (std::int32_t i = 0; i < FCount; ++i)
    if (FList[static_cast<std::size_t>(i)].IsRead()) ++N;
  return N;
}

std::int32_t TRefList::GetNumSet() const {
  std::int32_t N = 0;
  for (std::int32_t i = 0; i < FCount; ++i)
    if (FList[static_cast<std::size_t>(i)].IsSet()) ++N;
  return N;
}

// Examines the records strictly between the two indexes: 2 and 5 cover 3 and 4. The bounds are cut
// to the list, so -1 and FCount cover all of it.
bool TRefList::CheckForNilBetween(std::int32_t Index1, std::int32_t Index2,
                                  const TAbsElement* Obj, bool NotNil) const {
  const std::int32_t From = std::max<std::int32_t>(Index1 + 1, 0);
  const std::int32_t To = std::min<std::int32_t>(Index2 - 1, FCount - 1);
  for (std::int32_t i = From; i <= To; ++i) {
    const TRef& R = FList[static_cast<std::size_t>(i)];
    // Assigned tells nil from not nil, so it counts as a check whichever of the two is asked for.
    if (IsParamToAssigned(R)) return true;
    if (NotNil ? R.IsCheckForNotNil(Obj) : R.IsCheckForNil(Obj)) return true;
  }
  return false;
}

bool TRefList::IsCheckForNilBetween(std::int32_t Index1, std::int32_t Index2,
                                    const TAbsElement* Obj) const {
  return CheckForNilBetween(Index1, Index2, Obj, false);
}

bool TRefList::IsCheckForNotNilBetween(std::int32_t Index1, std::int32_t Index2,
                                       const TAbsElement* Obj) const {
  return CheckForNilBetween(Index1, Index2, Obj, true);
}

// Compares the used records byte by byte, together with the count and the flags. Spare slots, the
// path and the creation number do not matter.
bool TRefList::SameList(const TRefList& L) const {
  if (FCount != L.FCount || !(FFlags == L.FFlags)) return false;
  return FCount == 0 ||
         std::memcmp(FList.data(), L.FList.data(), static_cast<std::size_t>(FCount) * sizeof(TRef)) ==
             0;
}

// Looser than SameList: per record only the module, the line and the first byte of the kind set
// must agree. Differences in IndexInList, expression numbers, tags or the other kinds are ignored.
bool TRefList::BasicallySameList(const TRefList& L) const {
  if (FCount != L.FCount || !(FFlags == L.FFlags)) return false;
  for (std::int32_t i = 0; i < FCount; ++i) {
    const TRef& A = FList[static_cast<std::size_t>(i)];
    const TRef& B = L.FList[static_cast<std::size_t>(i)];
    if (!SameLocation(A.Loc, B.Loc) || A.Kind.Bytes()[0] != B.Kind.Bytes()[0]) return false;
  }
  return true;
}

// Numbering and order.

void TRefList::ReplaceMagic() {
  // Gives each record marked MagicRefIndex a number of its own above the highest ordinary one. The
  // indexes 3, magic, 7, magic become 3, 8, 7, 9. The maximum has to be known first, hence the two
  // passes.
  Changed();
  std::uint16_t M = 0;
  for (std::int32_t i = 0; i < FCount; ++i) {
    const std::uint16_t N = FList[static_cast<std::size_t>(i)].IndexInList;
    if (N != MagicRefIndex && N > M) M = N;
  }
  for (std::int32_t i = 0; i < FCount; ++i) {
    TRef& R = FList[static_cast<std::size_t>(i)];
    if (R.IndexInList == MagicRefIndex) {
      ++M;
      R.IndexInList = M;
    }
  }
}

void TRefList::SortByLocIndex() {
  Changed();
  FList.resize(static_cast<std::size_t>(FCount));
  FList.shrink_to_fit();
  // Stable: records of one place keep their order (the read the analysis
  // puts before a var argument's write, the references of one call).
  const TRefComparer& C = RefComparerByLocIndex();
  std::stable_sort(FList.begin(), FList.end(),
                   [&C](const TRef& A, const TRef& B) { return C.Compare(A, B) < 0; });
}

}  // namespace korvane
