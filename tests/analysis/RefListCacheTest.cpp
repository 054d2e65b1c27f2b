// The run's cache of usage lists: an element's lists released once its
// checks are done are gone, and only those; what gave up stays given up.
#include <gtest/gtest.h>

#include <memory>

#include "engine/analysis/UsageInSub.h"
#include "engine/symbols/RefList.h"

using namespace korvane;

namespace {

// Stand-ins for elements and subprograms: the cache only compares them.
alignas(8) char Storage[4][8];
const TAbsBaseElement* Elem(int I) { return reinterpret_cast<const TAbsBaseElement*>(Storage[I]); }
const TAbsSubprog* Sub(int I) { return reinterpret_cast<const TAbsSubprog*>(Storage[I]); }

TEST(RefListCache, ReleaseDropsThePairOnly) {
  TRefListCache Cache;
  const auto A = std::make_shared<TListOfRefLists>();
  const auto B = std::make_shared<TListOfRefLists>();
  const auto C = std::make_shared<TListOfRefLists>();
  Cache.Add(Elem(0), Sub(2), A, TRefListsUsageSet{TRefListsUsage::ruEmpty});
  Cache.Add(Elem(0), Sub(3), B, TRefListsUsageSet{TRefListsUsage::ruEmpty});
  Cache.Add(Elem(1), Sub(2), C, TRefListsUsageSet{TRefListsUsage::ruEmpty});
  Cache.AddTooComplex(Elem(0), Sub(2));

  Cache.Release(Elem(0), Sub(2));
  EXPECT_EQ(Cache.Get(Elem(0), Sub(2)), nullptr);
  EXPECT_EQ(Cache.Get(Elem(0), Sub(3)), B);
  EXPECT_EQ(Cache.Get(Elem(1), Sub(2)), C);
  EXPECT_TRUE(Cache.TooComplex(Elem(0), Sub(2)));
  // A holder of the lists keeps them.
  EXPECT_EQ(A.use_count(), 1);

  Cache.Release(Elem(0), Sub(2));  // nothing left to release: harmless
  Cache.Release(Elem(3), Sub(3));
  EXPECT_EQ(Cache.Get(Elem(1), Sub(2)), C);
  // Made anew, the pair is found again.
  Cache.Add(Elem(0), Sub(2), A, TRefListsUsageSet{TRefListsUsage::ruEmpty});
  EXPECT_EQ(Cache.Get(Elem(0), Sub(2)), A);
}

}  // namespace
