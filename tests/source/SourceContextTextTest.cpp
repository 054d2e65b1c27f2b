// The lines of a range as the report texts show them, over a unit with an
// include file.
#include <gtest/gtest.h>

#include <string>

#include "engine/source/SourceTextUtils.h"
#include "source/ModuleListTestSupport.h"

namespace korvane {
namespace {

using testing::TListedModule;
using testing::TreeFixture;
using testing::TTestRun;

// The project tree's unit Bar (module 2), which includes ..\inc\Defs.INC at
// its line 9.
class SourceContextText : public ::testing::Test {
 protected:
  void SetUp() override {
    new TListedModule("Proj", 0);
    new TListedModule("System");
    Bar = new TListedModule("Bar", 1, TreeFixture("App"));
    Bar->Load(TreeFixture("App/BAR.pas"));
    ASSERT_EQ(Bar->ModuleIndex, 2);
  }
  TTestRun Run;
  TListedModule* Bar = nullptr;
};

TEST_F(SourceContextText, ModuleLinesTrimmedWithoutEmptyOnes) {
  TStringList list;
  AddModuleLinesToList(list, 2, 0, 4);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.Get(0), "unit Bar;");
  EXPECT_EQ(list.Get(1), "interface");
  EXPECT_EQ(list.Get(2), "procedure Run;");
  TStringList tail;
  AddModuleLinesToList(tail, 2, Bar->CodeLines.Count() - 1, Bar->CodeLines.Count() + 10);
  EXPECT_EQ(tail.GetCount(), 1);
  TStringList none;
  AddModuleLinesToList(none, 7, 0, 4);
  EXPECT_EQ(none.GetCount(), 0);
}

}  // namespace
}  // namespace korvane
