#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/SrcLoc.h"

using namespace korvane;

TEST(SrcLoc, DefaultIsUndefinedAndEqualityIsFieldwise) {
  TLoc L;
  EXPECT_EQ(L.Module, -1);
  EXPECT_EQ(L.Line, -1);
  EXPECT_EQ(L, UndefinedLoc);
  EXPECT_NE((TLoc{1, -1}), UndefinedLoc);
  EXPECT_NE((TLoc{-1, 0}), UndefinedLoc);
  EXPECT_EQ((TLoc{3, 10}), (TLoc{3, 10}));
}

TEST(SrcLoc, ModuleLineIsTheRecordReadAsOneNumber) {
  const TLoc cases[] = {{0, 0}, {1, 0}, {3, 10}, {-1, -1}, {-1, 5}, {0x7FFFFFFF, -2}};
  for (TLoc L : cases) {
    std::int64_t Image;
    std::memcpy(&Image, &L, sizeof Image);
    EXPECT_EQ(ModuleLine(L), Image) << L.Module << "," << L.Line;
    EXPECT_EQ(LocFromModuleLine(ModuleLine(L)), L);
  }
  EXPECT_EQ(ModuleLine(UndefinedLoc), -1);
  // Equal locations, equal numbers; a different line or module, a different one.
  EXPECT_NE(ModuleLine({1, 2}), ModuleLine({2, 1}));
}
