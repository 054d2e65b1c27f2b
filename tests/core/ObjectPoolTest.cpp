#include "engine/core/ObjectPool.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace korvane;

// Counts the live objects, so a test sees what a pool creates and frees.
struct Counted {
  static inline int Live = 0;
  int Value = 7;
  Counted() { ++Live; }
  ~Counted() { --Live; }
};

constexpr TPoolObjectClass kCounted = PoolObjectClassOf<Counted>();

class ObjectPoolTest : public ::testing::Test {
 protected:
  void SetUp() override { Counted::Live = 0; }
  void TearDown() override {
    ReleaseObjectPool(Pool);
    EXPECT_EQ(Counted::Live, 0);
  }
  TObjectPool Pool;
};

TEST_F(ObjectPoolTest, InitFillsEverySlotWithABlankObject) {
  InitObjectPool(Pool, kCounted, 16, 4);
  ASSERT_TRUE(Pool.IsSetUp());
  EXPECT_EQ(Pool.NumUsed, 0);
  EXPECT_EQ(Pool.Objects->GetCount(), 16);
  EXPECT_EQ(Pool.Objects->GetSize(), 16);
  EXPECT_EQ(Counted::Live, 16);
}

TEST_F(ObjectPoolTest, HandsOutInOrderAndGrowsByItsDeltaWhenEmpty) {
  InitObjectPool(Pool, kCounted, 3, 2);
  void* First = Pool.Objects->GetListValue(0);
  EXPECT_EQ(TakeObjectFromPool(Pool, kCounted), First);
  TakeObjectFromPool(Pool, kCounted);
  TakeObjectFromPool(Pool, kCounted);
  EXPECT_EQ(Pool.NumUsed, 3);
  EXPECT_EQ(Pool.Objects->GetCount(), 3);
  // The fourth request grows the pool by its delta, full again.
  auto* Fourth = static_cast<Counted*>(TakeObjectFromPool(Pool, kCounted));
  EXPECT_EQ(Fourth->Value, 7);
  EXPECT_EQ(Pool.NumUsed, 4);
  EXPECT_EQ(Pool.Objects->GetCount(), 5);
  EXPECT_EQ(Pool.Objects->GetSize(), 5);
  EXPECT_EQ(Counted::Live, 5);
  // Handed-out objects stay where they are.
  EXPECT_EQ(Pool.Objects->GetListValue(0), First);
}

TEST_F(ObjectPoolTest, AnEmptyPoolWithoutGrowthStepStillHandsOut) {
  InitObjectPool(Pool, kCounted, 0, 0);
  EXPECT_EQ(Pool.Objects->GetCount(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_NE(TakeObjectFromPool(Pool, kCounted), nullptr);
  EXPECT_EQ(Pool.Objects->GetCount(), 3);
  EXPECT_EQ(Counted::Live, 3);
}

TEST_F(ObjectPoolTest, ReleaseFreesHandedOutAndBlankObjects) {
  InitObjectPool(Pool, kCounted, 4, 4);
  TakeObjectFromPool(Pool, kCounted);
  ReleaseObjectPool(Pool);
  EXPECT_FALSE(Pool.IsSetUp());
  EXPECT_EQ(Pool.NumUsed, 0);
  EXPECT_EQ(Counted::Live, 0);
  ReleaseObjectPool(Pool);  // a second release finds nothing
  EXPECT_EQ(Counted::Live, 0);
}

TEST_F(ObjectPoolTest, InitTwiceLeavesExactlyOneFreshSet) {
  InitObjectPool(Pool, kCounted, 8, 8);
  TakeObjectFromPool(Pool, kCounted);
  std::weak_ptr<TDynPointerArray> Old = Pool.Objects;
  InitObjectPool(Pool, kCounted, 8, 8);
  EXPECT_TRUE(Old.expired());
  EXPECT_EQ(Pool.NumUsed, 0);
  EXPECT_EQ(Counted::Live, 8);
}

TEST_F(ObjectPoolTest, APoolThatIsNotSetUpRefusesToHandOut) {
  EXPECT_THROW(TakeObjectFromPool(Pool, kCounted), EObjectPoolNotReady);
  EXPECT_THROW(GrowObjectPool(Pool, kCounted), EObjectPoolNotReady);
  EXPECT_EQ(Counted::Live, 0);
}

}  // namespace
