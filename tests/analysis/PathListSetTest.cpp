// The set of path lists that the usage analysis keeps its distinct lists
// in: it answers, for a new list, exactly what comparing it with every
// member would, by either comparison, also when every member shares one
// hash; and it keeps the first list of each kind.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/analysis/PathListSet.h"
#include "engine/symbols/RefList.h"

using namespace korvane;
using K = TKindType;

namespace {

// Filled by position, as in {5, 10, {K::kfRead}, 1}; Index comes last so that a case which doesn't
// care about it can leave it out and get 0. Kinds only refers to the braced values, which live
// until the end of the full expression, so a TRefAt must not be kept beyond the List call it is
// written in.
struct TRefAt {
  TModIndex Module;
  TExpandedLine Line;
  std::initializer_list<K> Kinds;
  std::uint16_t Index = 0;
};

std::unique_ptr<TRefList> List(std::initializer_list<TRefAt> Refs, bool HasExit = false) {
  auto L = std::make_unique<TRefList>(4, 0);
  for (const TRefAt& S : Refs) {
    TRef R;
    R.IndexInList = S.Index;
    R.Loc = {S.Module, S.Line};
    R.Kind = TKindSet(S.Kinds);
    L->Add(R);
  }
  L->SetHasExit(HasExit);
  return L;
}

// Makes all lists collide, so a set built with it can tell them apart only by comparing them.
std::uint64_t OneHash(const TRefList&) { return 7; }

struct TPairCase {
  std::string Name;
  std::unique_ptr<TRefList> A, B;
};

std::vector<TPairCase> PairCases() {
  std::vector<TPairCase> C;
  auto Add = [&](std::string Name, std::unique_ptr<TRefList> A, std::unique_ptr<TRefList> B) {
    C.push_back({std::move(Name), std::move(A), std::move(B)});
  };
  Add("identical", List({{5, 10, {K::kfRead}}, {5, 12, {K::kfSet}}}),
      List({{5, 10, {K::kfRead}}, {5, 12, {K::kfSet}}}));
  Add("only the numbers differ", List({{5, 10, {K::kfRead}, 1}}), List({{5, 10, {K::kfRead}, 2}}));
  Add("another line", List({{5, 10, {K::kfRead}}}), List({{5, 11, {K::kfRead}}}));
  Add("another module", List({{5, 10, {K::kfRead}}}), List({{6, 10, {K::kfRead}}}));
  Add("read against set", List({{5, 10, {K::kfRead}}}), List({{5, 10, {K::kfSet}}}));
  // The second list repeats the same place and kind, so the two differ in nothing but their
  // length.
  Add("one more record", List({{5, 10, {K::kfRead}}}),
      List({{5, 10, {K::kfRead}}, {5, 10, {K::kfRead}}}));
  Add("another ending", List({{5, 10, {K::kfRead}}}), List({{5, 10, {K::kfRead}}}, true));
  Add("both empty", List({}), List({}));
  Add("order swapped", List({{5, 10, {K::kfRead}}, {5, 12, {K::kfSet}}}),
      List({{5, 12, {K::kfSet}}, {5, 10, {K::kfRead}}}));
  return C;
}

TEST(PathListSet, AnswersWhatComparingWithEveryMemberAnswers) {
  for (const auto Hash : {&BasicPathListHash, &OneHash}) {
    for (const TPairCase& P : PairCases()) {
      SCOPED_TRACE(P.Name + (Hash == &OneHash ? " (one hash for all)" : ""));
      // A member that matches nothing beside the one asked about.
      const auto Other = List({{9, 99, {K::kfSet}}});
      TPathListSet S(Hash);
      S.Add(*Other);
      S.Add(*P.A);
      // The expected value is taken from the lists' own comparison, not written out per case, so a
      // new pair needs no verdict of its own.
      EXPECT_EQ(S.Contains(*P.B, true), P.A->BasicallySameList(*P.B));
      EXPECT_EQ(S.Contains(*P.B, false), P.A->SameList(*P.B));
      EXPECT_TRUE(S.Contains(*P.A, false));
      // Lists that are basically the same must hash alike, or a lookup by hash would miss the
      // member. The reverse is not asked: different lists may share a hash.
      if (P.A->BasicallySameList(*P.B)) {
        EXPECT_EQ(BasicPathListHash(*P.A), BasicPathListHash(*P.B));
      }
    }
  }
}

TEST(PathListSet, AddIfNewKeepsTheFirstOfEachKind) {
  const auto A1 = List({{5, 10, {K::kfRead}, 1}});
  const auto A2 = List({{5, 10, {K::kfRead}, 2}});  // basically A1
  const auto B = List({{5, 11, {K::kfRead}}});
  const auto C = List({{5, 10, {K::kfRead}}}, true);
  for (const auto Hash : {&BasicPathListHash, &OneHash}) {
    SCOPED_TRACE(Hash == &OneHash ? "one hash for all" : "own hash");
    TPathListSet S(Hash);
    std::vector<const TRefList*> Kept;
    // A1 and B are new, A2 is refused because of A1, C is kept for its exit flag alone, and the
    // second B is refused as a repeat.
    for (const TRefList* L : {A1.get(), B.get(), A2.get(), C.get(), B.get()})
      if (S.AddIfNew(*L)) Kept.push_back(L);
    // Compares addresses, so keeping A2 in place of A1 would fail although the two are basically
    // the same.
    EXPECT_EQ(Kept, (std::vector<const TRefList*>{A1.get(), B.get(), C.get()}));
  }
}

}  // namespace
