// The source lines around a location and the lines of a range, as the
// report texts show them, over a unit with an include file.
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

TEST_F(SourceContextText, LinesUpToTheLocationWithTheirOwnNumbers) {
  // Line 3 shows lines 0 to 3.
  EXPECT_EQ(GetSourceContextText(TLoc{2, 3}),
            "...\r\n"
            "1     unit Bar;\r\n"
            "2     \r\n"
            "3     interface\r\n"
            "4     \r\n"
            "...");
  // Further down at most eleven lines, numbered in the file they came from.
  const std::string text = GetSourceContextText(TLoc{2, 20});
  EXPECT_EQ(text.rfind("...\r\n", 0), 0u);
  std::size_t lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lines;
  EXPECT_EQ(lines, 12u);  // the opening line and eleven source lines
  EXPECT_NE(text.find("\r\n9     procedure Step;\r\n"), std::string::npos) << text;
}

TEST_F(SourceContextText, UnknownLinesEndTheListQuietly) {
  const TExpandedLine past = Bar->CodeLines.Count() + 3;
  const std::string text = GetSourceContextText(TLoc{2, past});
  EXPECT_EQ(text.substr(text.size() - 3), "...");
  EXPECT_EQ(text.find(std::to_string(past + 1)), std::string::npos);
  EXPECT_EQ(GetSourceContextText(TLoc{9, 3}), "...\r\n...");
  EXPECT_EQ(GetSourceContextText(TLoc{-1, -1}), "...\r\n...");
}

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
