/*
 * Checks TRefList, a growing array of TRef records that each hold a location, a set of kinds, a
 * number, expression numbers and tags. A typical test builds a list with MakeRef and ListOf,
 * changes or searches it, and compares the outcome with literal indexes or with the tuples that
 * Keys extracts. The expected capacities follow from the initial size, which is also the step of
 * growth. Tests that depend on the layers above replace them with FakeContext, or with hooks in a
 * run state that RunGuard installs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <tuple>
#include <vector>

#include "engine/core/Arena.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRunState.h"
#include "engine/symbols/Variables.h"

using namespace korvane;
using K = TKindType;

namespace {

// Sets the location, the kinds and the number only. A test that needs expression numbers or tags
// assigns them on the returned copy before adding it.
TRef MakeRef(TModIndex Module, TExpandedLine Line, std::initializer_list<K> Kinds = {},
             std::uint16_t Index = 0) {
  TRef R;
  R.IndexInList = Index;
  R.Loc = {Module, Line};
  R.Kind = TKindSet(Kinds);
  return R;
}

// Element stand-ins: tags and hook arguments are compared by identity only.
alignas(8) char ElemStorage[16];
// Valid for i from 0 to 15, the size of ElemStorage. There is no element behind the address, so
// code under test may compare or store the pointer but not call through it.
TAbsElement* Elem(int i) { return reinterpret_cast<TAbsElement*>(&ElemStorage[i]); }

// An element that names a chosen class.
class ClassedElement : public TAbsBaseElement {
 public:
  explicit ClassedElement(TElementClass C) : FClass(C) {}
  // FinalAddReference decides by the class of the element, so this override is enough to present a
  // function, a procedure or a variable to it.
  TElementClass ElementClass() const override { return FClass; }

 private:
  TElementClass FClass;
};

// The public fields are the answers the context will give; a test changes them between calls. With
// the defaults, no identifier has been seen and the code is in neither section.
struct FakeContext : TRefListContext {
  TLoc Last = UndefinedLoc;
  bool InInit = false;
  bool InFinal = false;
  TLoc LastIdLoc() const override { return Last; }
  bool InInitializationCode() const override { return InInit; }
  bool InFinalizationCode() const override { return InFinal; }
};

// A run of the symbol model alone, for the tests that give it the answers
// of the layers above.
struct RunGuard {
  // The state is a member, so it is built before the constructor body publishes its address and
  // destroyed only after the destructor body has withdrawn it.
  TSymbolRunState Run;
  RunGuard() { SetSymbolRunState(&Run); }
  ~RunGuard() { SetSymbolRunState(nullptr); }
};

// Records keep the order given, so the position in the braces is the index in the list.
// InitialSize matters to tests of capacity: six records with a size of 4 leave room for 8.
std::unique_ptr<TRefList> ListOf(std::initializer_list<TRef> Refs, std::int32_t InitialSize = 8) {
  auto L = std::make_unique<TRefList>(InitialSize, 0);
  for (const TRef& R : Refs) L->Add(R);
  return L;
}

// Tuples compare by module, then line, then number, the same order that SortByLocIndex is expected
// to produce. Kinds, expressions and tags are left out, so equal keys do not prove equal records.
std::vector<std::tuple<int, int, int>> Keys(const TRefList& L) {
  std::vector<std::tuple<int, int, int>> V;
  for (int i = 0; i < L.Count(); ++i) {
    TRef R = L.GetLocation(i);
    // The braces make int copies of the record's fields, which are packed and so cannot be bound
    // to the references that emplace_back takes.
    V.emplace_back(int{R.Loc.Module}, int{R.Loc.Line}, int{R.IndexInList});
  }
  return V;
}

// Looks at the raw bytes, so a field that is set to anything but zero shows up without being named
// here.
bool AllBytesZero(const TRef& R) {
  const auto* P = reinterpret_cast<const unsigned char*>(&R);
  return std::all_of(P, P + sizeof(TRef), [](unsigned char B) { return B == 0; });
}

}  // namespace

// Creation, growth, clearing and cloning.

TEST(RefList, CreateTakesConsecutiveNumbersAndAllocatesZeroFilledRecords) {
  TRefList A(8, 3);
  TRefList B(4, 0);
  // Holds only because no other list is created between A and B: the numbers come from a counter
  // shared by all lists.
  EXPECT_EQ(B.ID(), A.ID() + 1);
  EXPECT_EQ(A.Count(), 0);
  EXPECT_EQ(A.PathID(), 3);
  EXPECT_EQ(A.Capacity(), 8);
  EXPECT_TRUE(A.Flags() == TRefListFlags{});
  // List() gives access to the allocated records, even though Count() is still 0.
  for (const TRef& R : A.List()) EXPECT_TRUE(AllBytesZero(R));
}

// The initial size is kept in 16 bits and is also the growth step, so a kept size of 0 would leave
// a full list without room. Plain truncation would turn 65536 into exactly that 0, whereas the
// list has to keep 65535.
TEST(RefList, InitialSizeIsKeptBetweenOneAnd65535SoTheListAlwaysGrows) {
  struct Case {
    std::int32_t Given;
    std::uint16_t Kept;
  } cases[] = {{0, 1}, {-7, 1}, {1, 1}, {8, 8}, {65535, 65535}, {65536, 65535}, {70000, 65535}};
  for (const auto& c : cases) {
    TRefList L(c.Given, 0);
    EXPECT_EQ(L.InitialSize(), c.Kept) << c.Given;
    EXPECT_EQ(L.Capacity(), c.Kept) << c.Given;
    // With a kept size of 1 these three additions fill the array and make it grow twice, from 1 to
    // 2 to 3.
    for (int i = 0; i < 3; ++i) L.Add(MakeRef(2, i));
    EXPECT_EQ(L.Count(), 3) << c.Given;
    EXPECT_EQ(L.GetLocation(2).Loc.Line, 2) << c.Given;
  }
}

TEST(RefList, AdditionsGrowAFullArrayByTheInitialSize) {
  TRefList L(2, 0);
  EXPECT_EQ(L.Capacity(), 2);
  // The third record finds both places taken, so the capacity goes from 2 to 4. The Insert below
  // takes the fourth place without growing, and InsertByLine, bringing the fifth record, grows the
  // array to 6.
  for (int i = 0; i < 3; ++i) L.Add(MakeRef(2, i));
  EXPECT_EQ(L.Capacity(), 4);
  L.Insert(MakeRef(2, 9), 0);
  EXPECT_EQ(L.Capacity(), 4);
  L.InsertByLine(MakeRef(2, 10));
  EXPECT_EQ(L.Capacity(), 6);
  EXPECT_EQ(L.Count(), 5);
}

TEST(RefList, ClearKeepsFlagsPathAndNumberAndReallocatesTheInitialSize) {
  // Two records with an initial size of 1 leave a capacity of 2, so the 1 expected after Clear
  // shows that the array really was allocated anew.
  auto L = ListOf({MakeRef(2, 1), MakeRef(2, 2)}, 1);
  L->SetPathID(7);
  L->SetHasExit(true);
  L->SetHandled(true);
  const auto Id = L->ID();
  L->Clear();
  EXPECT_EQ(L->Count(), 0);
  EXPECT_EQ(L->Capacity(), 1);
  EXPECT_TRUE(L->HasExit());
  EXPECT_TRUE(L->Handled());
  EXPECT_FALSE(L->HasHalt());
  EXPECT_EQ(L->PathID(), 7);
  EXPECT_EQ(L->ID(), Id);
}

TEST(RefList, CloneOfALongerListTakesItsLengthAndKeepsTheOwnNumber) {
  auto Src = ListOf({MakeRef(2, 1, {K::kfRead}), MakeRef(2, 4, {K::kfSet}), MakeRef(3, 1)}, 8);
  // Brings the source to 10 records, which with a step of 8 means a capacity of 16. The clone
  // takes over that 16, not the count.
  for (int i = 0; i < 7; ++i) Src->Add(MakeRef(4, i));
  Src->SetHasRaise(true);
  Src->SetPathID(5);
  TRefList Dst(2, 9);
  Dst.Add(MakeRef(9, 9));
  const auto Id = Dst.ID();
  Dst.Clone(*Src);
  EXPECT_EQ(Dst.Capacity(), Src->Capacity());
  EXPECT_EQ(Dst.Count(), Src->Count());
  EXPECT_TRUE(Dst.HasRaise());
  EXPECT_EQ(Dst.PathID(), 5);
  EXPECT_EQ(Dst.ID(), Id);
  // The clone's own growth step stays 2; only the current capacity comes from the source.
  EXPECT_EQ(Dst.InitialSize(), 2);
  EXPECT_TRUE(Dst.SameList(*Src));
}

TEST(RefList, ListsOffTheHeapCopyToAndFromHeapListsThatOutliveThem) {
  // The working lists of a usage request take their records from a pool,
  // and a list may live in an arena; what is kept (the cached copies) is
  // cloned onto the heap and must not share their storage. A list's lookup
  // is its own heap object, freed with the list.
  auto Heap = ListOf({MakeRef(2, 5, {K::kfSet}), MakeRef(2, 1, {K::kfRead})}, 4);
  // Declared outside the block so that both copies are still there when the pool and the arena
  // have been destroyed.
  std::unique_ptr<TRefList> Kept;
  std::unique_ptr<TRefList> KeptCounted;
  {
    // Must be declared before A: locals are destroyed in reverse order, and A gives its storage
    // back to the pool.
    std::pmr::unsynchronized_pool_resource Pool;
    TArena Arena;
    // The allocator puts the list object itself into the pool, while the last argument makes its
    // records come from there too.
    auto A = std::allocate_shared<TRefList>(std::pmr::polymorphic_allocator<TRefList>(&Pool), 2,
                                            3, &Pool);
    A->Clone(*Heap);
    EXPECT_EQ(A->Capacity(), Heap->Capacity());
    for (int I = 0; I < 40; ++I)
      A->Add(MakeRef(3, 40 - I, {K::kfRead}, static_cast<std::uint16_t>(I)));
    EXPECT_EQ(A->Count(), 42);
    // Enough questions for the list to build its lookup.
    for (int Round = 0; Round < 12; ++Round) EXPECT_EQ(A->FirstIndexAtLoc(TLoc{3, 40}), 2);
    A->SortByLocIndex();
    // Growing from 4 in steps of 2 arrives at exactly 42, the count, so the sort has nothing left
    // to cut, and both kinds of clone end with the same capacity.
    EXPECT_EQ(A->Capacity(), 42);
    Kept = std::make_unique<TRefList>(8, 0);
    Kept->Clone(*A);
    KeptCounted = std::make_unique<TRefList>(8, 0);
    KeptCounted->CloneCounted(*A);
    // The storage is written again before it goes: the pool's by a list
    // made after A, the arena's past its first block and in a block of its
    // own, then by small lists after that block.
    A.reset();
    TRefList Next(2, 0, &Pool);
    for (int I = 0; I < 100; ++I) Next.Add(MakeRef(9, 9));
    TRefList* Big = Arena.Make<TRefList>(2, 0, Arena.Resource());
    for (int I = 0; I < 1000; ++I) Big->Add(MakeRef(9, 9));
    // Clones in the other direction, from a heap list into one whose records lie in the arena.
    Big->Clone(*Kept);
    for (int I = 0; I < 50; ++I) Arena.Make<TRefList>(8, 0, Arena.Resource())->Add(MakeRef(9, 9));
    EXPECT_TRUE(Big->SameList(*Kept));
  }
  EXPECT_EQ(Kept->Capacity(), 42);
  EXPECT_EQ(KeptCounted->Capacity(), 42);
  for (TRefList* L : {Kept.get(), KeptCounted.get()}) {
    ASSERT_EQ(L->Count(), 42);
    // A was made with path 3, but cloning Heap into it replaced that with Heap's 0, which the kept
    // copies then took over.
    EXPECT_EQ(L->PathID(), 0);
    EXPECT_EQ(L->GetLocation(0).Loc, (TLoc{2, 1}));
    EXPECT_EQ(L->GetLocation(2).Loc, (TLoc{3, 1}));
    EXPECT_EQ(L->GetLocation(41).Loc, (TLoc{3, 40}));
    // The copy is full at 42, so this addition has to allocate, at a time when the source's pool
    // no longer exists.
    L->Add(MakeRef(4, 1));
    EXPECT_EQ(L->Count(), 43);
  }
}

// The final add.

TEST(RefList, FinalAddPlacesTheUseAtTheLastIdentifierOnlyWithinOneModule) {
  // The identifier's location replaces the given one if it is in the same module and not on a
  // later line: with the identifier at 2:3, a use given at 2:8 is stored at 2:3, but an identifier
  // at 2:9 leaves 2:8. The extreme case rules out comparing by subtraction, as the difference
  // between the two lines does not fit in 32 bits.
  struct Case {
    const char* Name;
    bool WithContext;
    TLoc Last, Given, Expected;
  } cases[] = {
      {"no context", false, {2, 3}, {2, 8}, {2, 8}},
      {"identifier on an earlier line", true, {2, 3}, {2, 8}, {2, 3}},
      {"identifier on the same line", true, {2, 8}, {2, 8}, {2, 8}},
      {"identifier on a later line", true, {2, 9}, {2, 8}, {2, 8}},
      {"identifier of another module", true, {5, 3}, {2, 8}, {2, 8}},
      {"no identifier yet", true, UndefinedLoc, {2, 8}, {2, 8}},
      {"extreme lines do not overflow", true, {2, -2147483647 - 1}, {2, 2147483647},
       {2, -2147483647 - 1}},
  };
  for (const auto& c : cases) {
    FakeContext Ctx;
    Ctx.Last = c.Last;
    TRefList L(8, 0);
    L.FinalAddReference(nullptr, c.WithContext ? &Ctx : nullptr, c.Given, TKindSet{K::kfRead}, 0,
                        nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(L.Count(), 1) << c.Name;
    EXPECT_EQ(L.GetLocation(0).Loc, c.Expected) << c.Name;
  }
}

TEST(RefList, FinalAddStoresTheRecordAndTheSectionKind) {
  FakeContext Ctx;
  TRefList L(8, 0);
  ClassedElement Obj(TElementClass::ecPascalVariable);
  // Without a context no section kind can be added, so the stored kinds must equal the given ones
  // exactly. The number 17 goes to the first expression slot and leaves the other two at 0.
  L.FinalAddReference(&Obj, nullptr, {2, 8}, TKindSet{K::kfSet, K::kfInLoop}, 17, Elem(1),
                      Elem(2), Elem(3), Elem(4));
  TRef R = L.GetLocation(0);
  EXPECT_EQ(R.IndexInList, 0);
  EXPECT_TRUE(R.Kind == (TKindSet{K::kfSet, K::kfInLoop}));
  EXPECT_EQ(R.Expression1, 17u);
  EXPECT_EQ(R.Expression2, 0u);
  EXPECT_EQ(R.Expression3, 0u);
  EXPECT_EQ(R.Tag1, Elem(1));
  EXPECT_EQ(R.Tag2, Elem(2));
  EXPECT_EQ(R.Tag3, Elem(3));
  EXPECT_EQ(R.Tag4, Elem(4));

  // When the context reports both sections, initialization wins and the finalization kind is not
  // added.
  struct Case {
    bool Init, Final;
    bool HasInit, HasFinal;
  } cases[] = {{false, false, false, false},
               {true, false, true, false},
               {false, true, false, true},
               {true, true, true, false}};
  for (const auto& c : cases) {
    Ctx.InInit = c.Init;
    Ctx.InFinal = c.Final;
    L.FinalAddReference(&Obj, &Ctx, {2, 8}, TKindSet{K::kfRead}, 0, nullptr, nullptr, nullptr,
                        nullptr);
    // L is not emptied between the cases, so the record of the current case is the last one.
    TRef Last = L.LastRef();
    EXPECT_EQ(Last.Has(K::kfInitialization), c.HasInit);
    EXPECT_EQ(Last.Has(K::kfFinalization), c.HasFinal);
    EXPECT_TRUE(Last.IsRead());
  }
}

TEST(RefList, FinalAddInAConditionMarksAFunctionCalledAsAFunction) {
  using EC = TElementClass;
  // Two conditions have to meet: the class is one of the function-like ones, and the kinds contain
  // an if, while or repeat condition. A function read in a mere loop stays unmarked, and so does a
  // procedure in an if condition.
  struct Case {
    EC Class;
    TKindSet Kind;
    bool Marked;
  } cases[] = {
      {EC::ecPascalFunction, TKindSet{K::kfInIfCondition}, true},
      {EC::ecPascalStrucFunction, TKindSet{K::kfRead, K::kfInRepeatCondition}, true},
      {EC::ecPascalOperator, TKindSet{K::kfInWhileCondition}, true},
      {EC::ecPascalFunction, TKindSet{K::kfRead, K::kfInLoop}, false},
      {EC::ecPascalProcedure, TKindSet{K::kfInIfCondition}, false},
      {EC::ecPascalVariable, TKindSet{K::kfInIfCondition}, false},
  };
  for (const auto& c : cases) {
    ClassedElement E(c.Class);
    // The record goes into the element's own list, while the flag is set on the element passed as
    // the first argument.
    E.Refs()->FinalAddReference(&E, nullptr, {2, 1}, c.Kind, 0, nullptr, nullptr, nullptr,
                                nullptr);
    EXPECT_EQ(E.HasFlag(TElementFlags::efCalledAsFunc), c.Marked)
        << ElementClassName(c.Class) << " " << c.Kind.Bytes()[3];
    EXPECT_EQ(E.NumRefs(), 1);
  }
  TRefList L(8, 0);
  // A nil element in a condition has nothing to be marked on, yet its record must still be added.
  L.FinalAddReference(nullptr, nullptr, {2, 1}, TKindSet{K::kfInIfCondition}, 0, nullptr, nullptr,
                      nullptr, nullptr);
  EXPECT_EQ(L.Count(), 1);
}

// Inserting and deleting.

TEST(RefList, InsertByLineStopsAtTheFirstRecordOfAnotherModule) {
  auto L = ListOf({MakeRef(2, 5), MakeRef(3, 20), MakeRef(2, 12)});
  // The search goes backwards from the end: 2:12 is later than 2:10 and is passed, then 3:20
  // belongs to another module and stops it, so the record lands at index 2. The earlier 2:5 is not
  // reached.
  EXPECT_EQ(L->InsertByLine(MakeRef(2, 10, {}, 9)), 2);
  EXPECT_EQ(Keys(*L), (std::vector<std::tuple<int, int, int>>{
                          {2, 5, 0}, {3, 20, 0}, {2, 10, 9}, {2, 12, 0}}));

  struct Case {
    TLoc Loc;
    int Expected;
  } cases[] = {
      {{2, 13}, 4},  // after every record
      {{2, 12}, 4},  // a record on the same line stays in front
      {{4, 1}, 4},   // another module: appended
      {{3, 1}, 4},   // stops at the trailing module-2 records
  };
  for (const auto& c : cases) {
    // A new list for each case, because every insertion would shift the indexes expected by the
    // next.
    auto M = ListOf({MakeRef(2, 5), MakeRef(3, 20), MakeRef(2, 10), MakeRef(2, 12)});
    EXPECT_EQ(M->InsertByLine(MakeRef(c.Loc.Module, c.Loc.Line)), c.Expected);
    EXPECT_EQ(M->GetLocation(c.Expected).Loc, c.Loc);
  }
  TRefList Empty(8, 0);
  EXPECT_EQ(Empty.InsertByLine(MakeRef(2, 1)), 0);
}

// A kept copy takes room for the source's records only, and grows as any
// list when added to.
TEST(RefList, CountedCloneTakesOnlyTheRecords) {
  // Room equals the number of records, but is at least 1 for an empty source. Nine records added
  // in steps of 8 occupy a source capacity of 16, of which the counted copy takes only 9.
  struct TCase {
    std::int32_t Records;
    std::int32_t Room;
  } Cases[] = {{0, 1}, {1, 1}, {3, 3}, {9, 9}};
  for (const TCase& C : Cases) {
    auto Src = ListOf({}, 8);
    for (int i = 0; i < C.Records; ++i) Src->Add(MakeRef(4, i, {K::kfRead}));
    Src->SetHasExit(true);
    Src->SetPathID(5);
    TRefList Dst(2, 9);
    // An earlier record of the target, which the copy must replace and not keep in front.
    Dst.Add(MakeRef(9, 9));
    const auto Id = Dst.ID();
    Dst.CloneCounted(*Src);
    EXPECT_EQ(Dst.Capacity(), C.Room) << C.Records;
    EXPECT_EQ(Keys(Dst), Keys(*Src)) << C.Records;
    EXPECT_TRUE(Dst.HasExit());
    EXPECT_EQ(Dst.PathID(), 5);
    EXPECT_EQ(Dst.ID(), Id);
    EXPECT_EQ(Dst.InitialSize(), 2);
    // With one or more records copied the array is exactly full, so this addition must grow it by
    // the target's own step of 2.
    Dst.Add(MakeRef(5, 77));
    EXPECT_EQ(Dst.Count(), C.Records + 1);
    EXPECT_EQ(Dst.GetLocation(C.Records).Loc.Line, 77) << C.Records;
  }
}

TEST(RefList, InsertAndDeleteMoveTheFollowingRecords) {
  // The initial size of 3 is already used up, so the first insertion grows the array to 6 and the
  // next two fill it.
  auto L = ListOf({MakeRef(2, 1), MakeRef(2, 2), MakeRef(2, 3)}, 3);
  L->Insert(MakeRef(2, 9), 1);
  L->InsertFirst(MakeRef(2, 0));
  // Count() is a valid position for Insert and means appending.
  L->Insert(MakeRef(2, 10), L->Count());
  EXPECT_EQ(Keys(*L), (std::vector<std::tuple<int, int, int>>{
                          {2, 0, 0}, {2, 1, 0}, {2, 9, 0}, {2, 2, 0}, {2, 3, 0}, {2, 10, 0}}));
  const int Cap = L->Capacity();
  // The indexes refer to the list as it stands at each call: first 2:9 goes, then 2:0 at the
  // front, then 2:10 at the end. The capacity stays as it was.
  L->Delete(2);
  L->Delete(0);
  L->Delete(L->Count() - 1);
  EXPECT_EQ(Keys(*L), (std::vector<std::tuple<int, int, int>>{{2, 1, 0}, {2, 2, 0}, {2, 3, 0}}));
  EXPECT_EQ(L->Capacity(), Cap);
}

TEST(RefList, DeleteLastReadRemoveUndefinedAndAddInitialized) {
  auto L = ListOf({MakeRef(2, 1, {K::kfRead}), MakeRef(-1, 2), MakeRef(2, 3, {K::kfRead}),
                   MakeRef(2, 4, {K::kfSet}), MakeRef(-1, -1)});
  L->DeleteLastRead();
  EXPECT_EQ(L->Count(), 4);
  EXPECT_EQ(L->GetLocation(2).Loc, (TLoc{2, 4}));
  // The module of -1 is what makes a record undefined; -1:2 is removed although its line looks
  // valid.
  L->RemoveUndefined();
  EXPECT_EQ(Keys(*L), (std::vector<std::tuple<int, int, int>>{{2, 1, 0}, {2, 4, 0}}));
  // Adds to the kinds of record 1 without replacing them, so it is still a set afterwards.
  L->AddInitializedToKind(1);
  EXPECT_TRUE(L->GetLocation(1).Initialized());
  EXPECT_TRUE(L->GetLocation(1).IsSet());
  auto NoReads = ListOf({MakeRef(2, 1, {K::kfSet})});
  NoReads->DeleteLastRead();
  EXPECT_EQ(NoReads->Count(), 1);
}

TEST(RefList, RecordAccessAndFirstAndLastOfAnEmptyList) {
  TRefList L(8, 0);
  EXPECT_TRUE(L.LastRef().Equal(UndefinedRef));
  L.SetLastRef(MakeRef(2, 5, {K::kfRead}));  // nothing to overwrite
  EXPECT_EQ(L.Count(), 0);
  // The allocated first record is still zero, so the call above wrote nothing into the unused
  // space.
  EXPECT_TRUE(AllBytesZero(L.List()[0]));
  EXPECT_FALSE(L.AnyItems());

  L.Add(MakeRef(2, 1, {K::kfRead}));
  L.Add(MakeRef(2, 2, {K::kfSet}));
  EXPECT_TRUE(L.AnyItems());
  EXPECT_EQ(L.GetLocation(0).Loc, (TLoc{2, 1}));
  L.SetLastRef(MakeRef(2, 7, {K::kfRead}));
  EXPECT_EQ(L.LastRef().Loc, (TLoc{2, 7}));
  // Replaces the whole set of kinds: the earlier kfRead is gone afterwards.
  L.SetKind(0, TKindSet{K::kfInLoop});
  EXPECT_TRUE(L.GetKind(0) == TKindSet{K::kfInLoop});
  EXPECT_EQ(L.GetLocation(0).Loc, (TLoc{2, 1}));  // only the kinds change
  L.SetLocation(0, MakeRef(3, 3));
  EXPECT_EQ(L.GetLocation(0).Loc, (TLoc{3, 3}));
}

// Searches.

TEST(RefList, SearchesOfAnEmptyListAnswerTheUndefinedReference) {
  TRefList L(8, 0);
  // A value that no search answers, so that an index left untouched can be told from one set to
  // -1.
  std::int32_t Index = 99;
  using Search = TRef (*)(const TRefList&, std::int32_t&);
  // Lambdas without captures convert to plain function pointers, which lets searches with
  // different parameters share one table. The start indexes 0 and 5 both lie outside the empty
  // list.
  const Search searches[] = {
      [](const TRefList& l, std::int32_t& i) { return l.FirstRead(i); },
      [](const TRefList& l, std::int32_t& i) { return l.FirstSet(i); },
      [](const TRefList& l, std::int32_t& i) { return l.FirstInIfCondition(i); },
      [](const TRefList& l, std::int32_t& i) { return l.FirstUnsafeRead(i); },
      [](const TRefList& l, std::int32_t& i) { return l.LastRead(i); },
      [](const TRefList& l, std::int32_t& i) { return l.NextInIfCondition(0, i); },
      [](const TRefList& l, std::int32_t& i) { return l.PrevSet(5, i); },
  };
  for (Search S : searches) {
    Index = 99;
    EXPECT_TRUE(S(L, Index).Equal(UndefinedRef));
    EXPECT_EQ(Index, -1);
  }
  EXPECT_EQ(L.GetIndexPrevSet(3, nullptr), -1);
  EXPECT_EQ(L.FindIndexForExpr(1), -1);
  EXPECT_EQ(L.FindIndexAfterLoc({2, 5}), -1);
  EXPECT_EQ(L.FirstIndexOfByLoc(MakeRef(2, 5)), -1);
  EXPECT_TRUE(L.LastRead().Equal(UndefinedRef));
}

TEST(RefList, SearchesFindTheFirstOrLastMatchingRecord) {
  auto L = ListOf({
      MakeRef(2, 0, {K::kfSet}),                                  // 0
      MakeRef(2, 1, {K::kfRead, K::kfSafeRead}),                  // 1
      MakeRef(2, 2, {K::kfRead, K::kfInAssignLeftSide}),          // 2
      MakeRef(2, 3, {K::kfRead, K::kfInIfCondition}),             // 3
      MakeRef(2, 4, {K::kfSet}),                                  // 4
      MakeRef(2, 5, {K::kfInIfCondition}),                        // 5
      MakeRef(2, 6, {K::kfRead}),                                 // 6
  });
  std::int32_t i = -5;
  // Each search returns a copy of the record and stores its index in i. The line numbers equal the
  // indexes here, so either one identifies the record.
  EXPECT_EQ(L->FirstRead(i).Loc.Line, 1);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(L->FirstSet(i).Loc.Line, 0);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(L->FirstInIfCondition(i).Loc.Line, 3);
  // kfInAssignLeftSide does not make a read safe here.
  EXPECT_EQ(L->FirstUnsafeRead(i).Loc.Line, 2);
  EXPECT_EQ(L->LastRead(i).Loc.Line, 6);
  EXPECT_EQ(i, 6);
  EXPECT_EQ(L->NextInIfCondition(4, i).Loc.Line, 5);
  // Past the record at index 5 there is no other in an if condition, and the index is set to -1.
  L->NextInIfCondition(6, i);
  EXPECT_EQ(i, -1);
  EXPECT_EQ(L->PrevSet(3, i).Loc.Line, 0);
  // The start index is included: record 4 is itself a set and is the answer, while starting from 3
  // leads back to record 0.
  EXPECT_EQ(L->PrevSet(4, i).Loc.Line, 4);
  EXPECT_EQ(L->GetIndexPrevSet(6, nullptr), 4);
  EXPECT_EQ(L->GetIndexPrevSet(3, nullptr), 0);
  EXPECT_EQ(L->FirstRead().Loc.Line, 1);
  EXPECT_EQ(L->LastRead().Loc.Line, 6);
}

TEST(RefList, FindIndexForExprLooksAtAllThreeIndexes) {
  auto L = ListOf({MakeRef(2, 0), MakeRef(2, 1), MakeRef(2, 2)});
  // GetLocation returns a copy, so a changed record has to be written back with SetLocation.
  TRef R = L->GetLocation(1);
  R.Expression3 = 44;
  L->SetLocation(1, R);
  R = L->GetLocation(2);
  R.Expression2 = 44;
  R.Expression1 = 45;
  L->SetLocation(2, R);
  // 44 stands in the third slot of record 1 and in the second slot of record 2. The lower record
  // wins, whichever slot holds the number.
  EXPECT_EQ(L->FindIndexForExpr(44), 1);
  EXPECT_EQ(L->FindIndexForExpr(45), 2);
  EXPECT_EQ(L->FindIndexForExpr(46), -1);
}

TEST(RefList, FindIndexAfterLoc) {
  auto L = ListOf({MakeRef(2, 3), MakeRef(2, 7), MakeRef(3, 1), MakeRef(2, 9)});
  // The answer is the index following a record that lies before the location in the same module.
  // For 2:8 that record is 2:7 at index 1, giving 2, although the record at 2 is in module 3. A
  // record on the asked line itself does not count, and an index past the end becomes -1.
  struct Case {
    TLoc Loc;
    int Expected;
  } cases[] = {
      {{2, 8}, 2},    // after the record on line 7
      {{2, 3}, -1},   // nothing before line 3
      {{2, 10}, -1},  // the earlier record is the last one of the list
      {{3, 2}, 3},
      {{4, 9}, -1},   // no record of that module
  };
  for (const auto& c : cases)
    EXPECT_EQ(L->FindIndexAfterLoc(c.Loc), c.Expected) << c.Loc.Module << ":" << c.Loc.Line;
}

TEST(RefList, AnyRefInSubLooksForARecordInTheCode) {
  TPascalProcedure Sub;
  Sub.SetCodeBeginsLoc({2, 10});
  Sub.SetCodeEndsLoc({2, 20});
  struct Case {
    TLoc Loc;
    bool InCode;
  } cases[] = {
      {{2, 10}, true},  {{2, 15}, true},  {{2, 20}, true}, {{2, 9}, false},
      {{2, 21}, false}, {{3, 15}, false}, {{-1, -1}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Loc.Module << ":" << c.Loc.Line);
    EXPECT_EQ(LocInSubCode(c.Loc, &Sub), c.InCode);
    // The two fixed records lie outside the code, one by its line and one by its module, so only
    // the record of the case can decide the answer.
    EXPECT_EQ(ListOf({MakeRef(2, 5), MakeRef(c.Loc.Module, c.Loc.Line), MakeRef(4, 12)})
                  ->AnyRefInSub(&Sub),
              c.InCode);
  }
  EXPECT_FALSE(TRefList(8, 0).AnyRefInSub(&Sub));
  // Code that begins and ends in different modules holds no location.
  Sub.SetCodeEndsLoc({3, 20});
  EXPECT_FALSE(ListOf({MakeRef(2, 15), MakeRef(3, 15)})->AnyRefInSub(&Sub));
}

// Comparers, sorting and the binary search.

TEST(RefComparers, OrderByLocationThenIndexWithModulesKeptApart) {
  // Modules are compared before lines, so 2:9 comes before 3:1. The number decides for ByLocIndex
  // only when the locations are equal. Read as a signed value, 0xFFFF would be negative and
  // wrongly come before 1.
  struct Case {
    TRef A, B;
    int ByLoc, ByIndex, ByLocIndex;
  } cases[] = {
      {MakeRef(2, 1, {}, 5), MakeRef(2, 2, {}, 1), -1, 1, -1},
      {MakeRef(2, 2, {}, 1), MakeRef(2, 2, {}, 5), 0, -1, -1},
      {MakeRef(2, 2, {}, 5), MakeRef(2, 2, {}, 5), 0, 0, 0},
      // References in different modules never compare equal.
      {MakeRef(2, 9, {}, 0), MakeRef(3, 1, {}, 0), -1, 0, -1},
      {MakeRef(3, 1, {}, 0), MakeRef(2, 9, {}, 7), 1, -1, 1},
      // IndexInList compares unsigned.
      {MakeRef(2, 2, {}, 0xFFFF), MakeRef(2, 2, {}, 1), 0, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RefComparerByLoc().Compare(c.A, c.B), c.ByLoc);
    // Swapping the arguments must flip the sign; an order without this property would make sorting
    // unreliable.
    EXPECT_EQ(RefComparerByLoc().Compare(c.B, c.A), -c.ByLoc);
    EXPECT_EQ(RefComparerByIndex().Compare(c.A, c.B), c.ByIndex);
    EXPECT_EQ(RefComparerByLocIndex().Compare(c.A, c.B), c.ByLocIndex);
    EXPECT_EQ(RefComparerByLocIndex().Compare(c.B, c.A), -c.ByLocIndex);
  }
}

TEST(RefList, SortByLocIndexCutsTheAllocationAndOrdersEveryModuleApart) {
  auto L = ListOf({MakeRef(3, 5, {}, 0), MakeRef(2, 9, {}, 1), MakeRef(2, 9, {}, 0),
                   MakeRef(3, 1, {}, 4), MakeRef(2, 1, {}, 3), MakeRef(1, 7, {}, 2)},
                  4);
  // Six records with a step of 4 need two allocations' worth of room, 8. Sorting cuts this to 6,
  // and the next addition grows it by the same step to 10.
  EXPECT_EQ(L->Capacity(), 8);
  L->SortByLocIndex();
  EXPECT_EQ(L->Capacity(), 6);
  EXPECT_EQ(Keys(*L), (std::vector<std::tuple<int, int, int>>{
                          {1, 7, 2}, {2, 1, 3}, {2, 9, 0}, {2, 9, 1}, {3, 1, 4}, {3, 5, 0}}));
  L->Add(MakeRef(4, 0));
  EXPECT_EQ(L->Capacity(), 10);

  TRefList Empty(8, 0);
  Empty.SortByLocIndex();
  // Sorting an empty list leaves no room at all, so the next Add has to start from a capacity of 0
  // and gets the initial 8.
  EXPECT_EQ(Empty.Capacity(), 0);
  Empty.Add(MakeRef(2, 1));
  EXPECT_EQ(Empty.Capacity(), 8);
  EXPECT_EQ(Empty.Count(), 1);
}

TEST(RefList, SortMatchesAStrictOrderOnManyRecords) {
  // A fixed seed and unsigned arithmetic, which wraps by definition, give the same records on each
  // execution, so a failing round can be repeated.
  std::uint32_t Seed = 12345;
  auto Next = [&Seed] {
    Seed = Seed * 1103515245u + 12345u;
    return (Seed >> 16) & 0x7FFF;
  };
  for (int Round = 0; Round < 20; ++Round) {
    TRefList L(8, 0);
    // Between 1 and 300 records are drawn from 4 modules, 30 lines and 3 numbers, only 360
    // different keys, so duplicates are to be expected. Equal keys are indistinguishable in the
    // comparison, which is why the sort need not be stable.
    const int N = 1 + static_cast<int>(Next() % 300);
    for (int i = 0; i < N; ++i)
      L.Add(MakeRef(static_cast<int>(Next() % 4), static_cast<int>(Next() % 30), {},
                    static_cast<std::uint16_t>(Next() % 3)));
    auto Expected = Keys(L);
    std::sort(Expected.begin(), Expected.end());
    L.SortByLocIndex();
    EXPECT_EQ(Keys(L), Expected) << "round " << Round;
  }
}

TEST(RefList, FirstIndexOfByLocFindsTheFirstRecordOnTheLine) {
  auto L = ListOf({MakeRef(2, 1, {}, 0), MakeRef(2, 5, {}, 0), MakeRef(2, 5, {}, 3),
                   MakeRef(2, 5, {}, 4), MakeRef(2, 8, {}, 0), MakeRef(3, 1, {}, 0),
                   MakeRef(3, 5, {}, 1), MakeRef(3, 5, {}, 2)});
  // The search is binary and relies on this order. Afterwards the three records of 2:5 are at 1 to
  // 3 and the two of 3:5 at 6 and 7.
  L->SortByLocIndex();
  // A record with the same location and number must exist; the answer is then the first record on
  // its line. So 2:5 with number 4 is found at index 3 and answered as 1, while number 2 on that
  // line gives -1.
  struct Case {
    TRef R;
    int Expected;
  } cases[] = {
      {MakeRef(2, 5, {}, 4), 1},
      {MakeRef(2, 5, {}, 0), 1},
      {MakeRef(2, 1, {}, 0), 0},
      {MakeRef(2, 8, {}, 0), 4},
      {MakeRef(3, 5, {}, 2), 6},
      {MakeRef(3, 1, {}, 0), 5},
      {MakeRef(2, 5, {}, 2), -1},  // the line holds no record numbered 2
      {MakeRef(2, 6, {}, 0), -1},
      {MakeRef(4, 1, {}, 0), -1},
      // Same line and number in another module: no match across modules.
      {MakeRef(5, 5, {}, 1), -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(L->FirstIndexOfByLoc(c.R), c.Expected)
        << c.R.Loc.Module << ":" << c.R.Loc.Line << "#" << c.R.IndexInList;
}

TEST(RefList, FirstIndexOfByLocDoesNotStepBackIntoAnotherModule) {
  auto L = ListOf({MakeRef(2, 5, {}, 0), MakeRef(2, 7, {}, 0), MakeRef(3, 5, {}, 0)});
  L->SortByLocIndex();
  EXPECT_EQ(L->FirstIndexOfByLoc(MakeRef(3, 5, {}, 0)), 2);
  EXPECT_EQ(L->FirstIndexOfByLoc(MakeRef(2, 7, {}, 0)), 1);
}

// Predicates and counts.

TEST(RefList, ReadFirstAndSetFirst) {
  // The first record that is a read or a set decides, and others before it, such as one with only
  // kfInLoop, are skipped. If that record is both, both answers are true.
  struct Case {
    const char* Name;
    std::vector<TRef> Refs;
    bool ReadFirst, SetFirst;
  } cases[] = {
      {"empty", {}, false, false},
      {"read then set", {MakeRef(2, 1, {K::kfRead}), MakeRef(2, 2, {K::kfSet})}, true, false},
      {"set then read", {MakeRef(2, 1, {K::kfSet}), MakeRef(2, 2, {K::kfRead})}, false, true},
      {"both on the first decisive record",
       {MakeRef(2, 0, {K::kfInLoop}), MakeRef(2, 1, {K::kfRead, K::kfSet})}, true, true},
      {"neither", {MakeRef(2, 1, {K::kfInLoop})}, false, false},
  };
  for (const auto& c : cases) {
    TRefList L(8, 0);
    for (const TRef& R : c.Refs) L.Add(R);
    EXPECT_EQ(L.IsReadFirst(), c.ReadFirst) << c.Name;
    EXPECT_EQ(L.IsSetFirst(), c.SetFirst) << c.Name;
  }
}

TEST(RefList, KindPredicatesAndCounts) {
  auto L = ListOf({MakeRef(2, 1, {K::kfRead, K::kfInLoop, K::kfImplicit}),
                   MakeRef(2, 2, {K::kfSet, K::kfImplicit}),
                   MakeRef(2, 3, {K::kfRead, K::kfInLoop, K::kfImplicit, K::kfVarParam})});
  EXPECT_TRUE(L->IsRead());
  EXPECT_TRUE(L->IsSet());
  EXPECT_TRUE(L->HasVarParam());
  EXPECT_FALSE(L->IsFreed());
  EXPECT_FALSE(L->IsInitialized());
  EXPECT_TRUE(L->IsSetOrInitialized());
  EXPECT_TRUE(L->IsOnlyReadInLoops());
  EXPECT_TRUE(L->IsOnlyRefImplicitly());
  EXPECT_EQ(L->GetNumReads(), 2);
  EXPECT_EQ(L->GetNumSet(), 1);
  EXPECT_TRUE(L->HasRefAtLoc({2, 2}));
  EXPECT_FALSE(L->HasRefAtLoc({3, 2}));

  // One plain read, neither in a loop nor implicit, is enough to turn both answers around.
  L->Add(MakeRef(2, 4, {K::kfRead}));
  EXPECT_FALSE(L->IsOnlyReadInLoops());
  EXPECT_FALSE(L->IsOnlyRefImplicitly());

  auto OnlyInit = ListOf({MakeRef(2, 1, {K::kfInitialized, K::kfFreed})});
  EXPECT_TRUE(OnlyInit->IsSetOrInitialized());
  EXPECT_TRUE(OnlyInit->IsInitialized());
  EXPECT_TRUE(OnlyInit->IsFreed());
  EXPECT_FALSE(OnlyInit->IsOnlyReadInLoops());  // no read at all

  // For an empty list the "only" predicates answer false; they need at least one matching record.
  TRefList Empty(8, 0);
  EXPECT_FALSE(Empty.IsOnlyRefImplicitly());
  EXPECT_FALSE(Empty.IsOnlyReadInLoops());
  EXPECT_FALSE(Empty.IsSetOrInitialized());
}

TEST(RefList, ExistsComparesWholeRecords) {
  // B differs from A in a single field each time, first the number and then an expression slot, so
  // each difference alone must prevent the match.
  TRef A = MakeRef(2, 1, {K::kfRead});
  A.Tag1 = Elem(1);
  auto L = ListOf({MakeRef(2, 0), A});
  EXPECT_TRUE(L->Exists(A));
  TRef B = A;
  B.IndexInList = 1;
  EXPECT_FALSE(L->Exists(B));
  B = A;
  B.Expression3 = 1;
  EXPECT_FALSE(L->Exists(B));
}

namespace {
// The hook is a free function, so the test passes it the expression number to recognise through
// this variable, before asking the list.
std::uint32_t NilTestExpr = 0;
// Recognises one expression, for one element, and only as a test for nil; asked about a test for
// not nil, it answers false.
bool FakeChecksNil(std::uint32_t Index, const TAbsElement* Obj, bool NotNil) {
  return Index == NilTestExpr && Obj == Elem(5) && !NotNil;
}
}  // namespace

TEST(RefList, CheckForNilBetweenLooksStrictlyBetweenTheIndexes) {
  RunGuard Guard;
  // Guard must already be in place: the list finds the hook through the run state that it
  // publishes.
  Guard.Run.RefExpressionHooks.ExpressionChecksNil = FakeChecksNil;
  NilTestExpr = 12;
  // An argument of a routine named Assigned, which is the run's predefined
  // Assigned only from the middle of the test on.
  TPascalFunction AssignedFunc("Assigned", TLoc{1, 0}, TElementFlags::efSystem_Scope);
  TPascalParameter Arg("P", TLoc{1, 0}, TElementFlags::efLocal_Scope);
  // Ties the parameter to the routine. A record whose Tag3 is this parameter thereby leads to
  // AssignedFunc, which can be compared with the predefined Assigned.
  Arg.SetSubProgOwner(&AssignedFunc);
  TRef Check = MakeRef(2, 2, {K::kfRead});
  Check.Expression1 = 12;
  TRef Assigned = MakeRef(2, 4, {K::kfRead, K::kfValParam});
  Assigned.Tag3 = &Arg;
  auto L = ListOf({MakeRef(2, 0), MakeRef(2, 1), Check, MakeRef(2, 3), Assigned, MakeRef(2, 5)});

  // The check with expression 12 is at index 2, strictly between 1 and 3. The calls below with 2
  // or 0 as the start place it exactly on a bound, which excludes it.
  EXPECT_TRUE(L->IsCheckForNilBetween(1, 3, Elem(5)));
  EXPECT_FALSE(L->IsCheckForNilBetween(2, 3, Elem(5)));  // nothing strictly between
  EXPECT_FALSE(L->IsCheckForNilBetween(0, 2, Elem(5)));
  EXPECT_FALSE(L->IsCheckForNilBetween(1, 3, Elem(4)));  // tests another element
  EXPECT_FALSE(L->IsCheckForNotNilBetween(1, 3, Elem(5)));
  EXPECT_FALSE(L->IsCheckForNilBetween(3, 4, Elem(5)));
  // Without the run's Assigned nothing is an argument of Assigned.
  EXPECT_FALSE(L->IsCheckForNilBetween(3, 5, Elem(5)));
  // Bounds outside the list are allowed, and only the existing records are looked at.
  EXPECT_FALSE(L->IsCheckForNilBetween(-10, 100, Elem(9)));

  RunPredefined().PredefinedAssigned = &AssignedFunc;
  // From here on, the record at index 4 counts as a check, for nil and for not nil alike. Elem(9)
  // is unknown to the hook, so the answer comes from the argument of Assigned alone.
  EXPECT_TRUE(L->IsCheckForNilBetween(3, 5, Elem(9)));
  EXPECT_TRUE(L->IsCheckForNotNilBetween(3, 5, Elem(9)));
  EXPECT_FALSE(L->IsCheckForNotNilBetween(3, 4, Elem(9)));
}

TEST(RefList, SameListAndBasicallySameList) {
  auto Make = [] {
    return ListOf({MakeRef(2, 1, {K::kfRead, K::kfInLoop}, 1), MakeRef(2, 2, {K::kfSet}, 2)});
  };
  auto A = Make();
  auto B = Make();
  EXPECT_TRUE(A->SameList(*B));
  EXPECT_TRUE(A->BasicallySameList(*B));

  B->SetHasExit(true);
  EXPECT_FALSE(A->SameList(*B));
  EXPECT_FALSE(A->BasicallySameList(*B));

  // The looser comparison ignores the number of a record and kfInLoop, but an added kfSafeRead or
  // another location still makes the lists different. The strict one accepts none of these
  // changes.
  struct Case {
    const char* Name;
    TRef Changed;
    bool Same, Basically;
  } cases[] = {
      {"kfInLoop dropped", MakeRef(2, 1, {K::kfRead}, 1), false, true},
      {"other number", MakeRef(2, 1, {K::kfRead, K::kfInLoop}, 9), false, true},
      {"safe read added", MakeRef(2, 1, {K::kfRead, K::kfSafeRead, K::kfInLoop}, 1), false, false},
      {"other line", MakeRef(2, 3, {K::kfRead, K::kfInLoop}, 1), false, false},
      {"other module", MakeRef(4, 1, {K::kfRead, K::kfInLoop}, 1), false, false},
  };
  for (const auto& c : cases) {
    auto C = Make();
    C->SetLocation(0, c.Changed);
    EXPECT_EQ(A->SameList(*C), c.Same) << c.Name;
    EXPECT_EQ(A->BasicallySameList(*C), c.Basically) << c.Name;
  }
  auto Shorter = Make();
  Shorter->Delete(1);
  EXPECT_FALSE(A->SameList(*Shorter));
  EXPECT_FALSE(A->BasicallySameList(*Shorter));
  // Different initial sizes and path numbers do not make two empty lists differ.
  TRefList E1(8, 0), E2(2, 4);
  EXPECT_TRUE(E1.SameList(E2));
  EXPECT_TRUE(E1.BasicallySameList(E2));
}

TEST(RefList, ReplaceMagicNumbersThePlaceholdersAfterTheHighestNumber) {
  // 0xFFFF marks a record still without a number. In the first case the highest real number is 5,
  // so the two placeholders become 6 and 7 in list order. With placeholders only, counting starts
  // at 1, and a real 0 is left as it is.
  struct Case {
    std::vector<std::uint16_t> Before, After;
  } cases[] = {
      {{5, 0xFFFF, 2, 0xFFFF}, {5, 6, 2, 7}},
      {{0xFFFF, 0xFFFF, 0xFFFF}, {1, 2, 3}},
      {{0, 3, 1}, {0, 3, 1}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    TRefList L(8, 0);
    for (std::uint16_t N : c.Before) L.Add(MakeRef(2, 1, {}, N));
    L.ReplaceMagic();
    std::vector<std::uint16_t> Got;
    for (int i = 0; i < L.Count(); ++i) Got.push_back(L.GetLocation(i).IndexInList);
    EXPECT_EQ(Got, c.After);
  }
}

// Searches by location and by expression: a long list asked many times
// (so that it is answered through its lookup) gives the answers of a scan,
// and after each change the answers of the changed list. The records lie in
// two modules, lines out of order, several on a line, expression numbers
// shared by records and in any of the three slots.
TEST(RefList, LookupsByLocationAndExpressionAnswerAsAScanBeforeAndAfterChanges) {
  TRefList L(8, 0);
  std::uint32_t Seed = 7;
  const auto Next = [&Seed](std::uint32_t N) {
    Seed = Seed * 1103515245u + 12345u;
    return (Seed >> 16) % N;
  };
  for (int I = 0; I < 300; ++I) {
    TRef R = MakeRef(static_cast<TModIndex>(2 + Next(2)), static_cast<TExpandedLine>(Next(60)),
                     Next(3) == 0 ? std::initializer_list<K>{K::kfSet}
                                  : std::initializer_list<K>{K::kfRead},
                     static_cast<std::uint16_t>(Next(40)));
    // The fields are packed: set by value.
    const std::uint32_t Slot = Next(3);
    // About a quarter of the records get no expression number, and the rest share 1 to 150. The
    // number 151 stays free for the record inserted later.
    const std::uint32_t X = Next(4) == 0 ? 0 : 1 + Next(150);
    if (Slot == 0)
      R.Expression1 = X;
    else if (Slot == 1)
      R.Expression2 = X;
    else
      R.Expression3 = X;
    L.Add(R);
  }
  // An ASSERT inside a lambda leaves only the lambda, so the later stages still run after a
  // failure.
  const auto Check = [&L](const char* Stage) {
    // Repeating the questions makes the list go over to its lookup, so the plain scan and the
    // lookup are both compared with the loops below. Modules 1 and 4 and lines -1 and 61 hold no
    // records at first, which covers the misses.
    for (int Round = 0; Round < 12; ++Round)
      for (TModIndex M = 1; M <= 4; ++M)
        for (TExpandedLine Line = -1; Line <= 61; ++Line) {
          const TLoc Loc{M, Line};
          std::int32_t First = -1, FirstSet = -1;
          // Going from the end to the front, the last assignment leaves the lowest matching index.
          for (std::int32_t I = L.Count() - 1; I >= 0; --I)
            if (L.GetLocation(I).Loc == Loc) {
              First = I;
              if (L.GetLocation(I).IsSet()) FirstSet = I;
            }
          ASSERT_EQ(L.FirstIndexAtLoc(Loc), First) << Stage << " " << M << ":" << Line;
          ASSERT_EQ(L.FirstAtLoc(Loc, [](const TRef& R) { return R.IsSet(); }), FirstSet)
              << Stage << " " << M << ":" << Line;
          const TLoc Stop{M, Line + 3};
          bool AnySet = false;
          for (std::int32_t I = 0; I < L.Count(); ++I) {
            const TRef R = L.GetLocation(I);
            AnySet = AnySet || (R.IsSet() && LocWithin(R.Loc, Loc, Stop));
          }
          ASSERT_EQ(L.AnyWithin(Loc, Stop, [](const TRef& R) { return R.IsSet(); }), AnySet)
              << Stage << " " << M << ":" << Line;
          // A range that begins and ends in different modules contains nothing, even for a
          // condition that accepts every record.
          ASSERT_FALSE(L.AnyWithin(Loc, TLoc{M + 1, Line}, [](const TRef&) { return true; }));
        }
    // Starts at 1 because 0 means no expression, and goes up to 152 so that a number no record has
    // is asked for as well.
    for (std::uint32_t X = 1; X <= 152; ++X) {
      std::int32_t First = -1;
      for (std::int32_t I = 0; I < L.Count() && First < 0; ++I) {
        const TRef R = L.GetLocation(I);
        if (R.Expression1 == X || R.Expression2 == X || R.Expression3 == X) First = I;
      }
      ASSERT_EQ(L.FindIndexForExpr(X), First) << Stage << " expression " << X;
    }
  };
  Check("as made");
  TRef Front = MakeRef(3, 10, {K::kfSet});
  Front.Expression2 = 151;
  // Inserting at the front moves every other record up by one, so a lookup kept from before would
  // answer with wrong indexes.
  L.Insert(Front, 0);
  Check("after an insert");
  L.SetLocation(5, MakeRef(2, 61, {K::kfSet}));
  Check("after a record changed");
  // Takes out the inserted record, so 151 must no longer be found and all indexes move back down.
  L.Delete(0);
  L.Delete(L.Count() - 1);
  Check("after deletes");
  L.SortByLocIndex();
  Check("sorted");
  // The first record in module 4, added after the sort cut the array to its count, so the array
  // also has to grow.
  L.Add(MakeRef(4, 0, {K::kfSet}));
  Check("after an add");
}
