#include <gtest/gtest.h>

#include "engine/core/GuidObject.h"

using namespace korvane;

TEST(GuidObject, KeepsGuidAndLocation) {
  TGuid g;
  ASSERT_TRUE(TryStringToGUID("{00020400-0000-0000-C000-000000000046}", g));
  TGuidObject o(g, TLoc{3, 41});
  EXPECT_EQ(o.Guid(), g);
  EXPECT_EQ(o.Loc(), (TLoc{3, 41}));
  EXPECT_EQ(GUIDToString(o.Guid()), "{00020400-0000-0000-C000-000000000046}");
}
