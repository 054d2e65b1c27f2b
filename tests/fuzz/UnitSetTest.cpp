// The input form of the unit-graph fuzz target: texts ended by NUL bytes,
// the program first, then the units A to G.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "fuzz/UnitSet.h"

namespace korvane::fuzz {
namespace {

using namespace std::string_literals;

struct TSplitCase {
  const char* Name;
  std::string Input;
  std::vector<std::pair<std::string, std::string>> Files;
};

class UnitSetSplit : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(UnitSetSplit, GivesEachTextItsFile) {
  const TSplitCase& c = GetParam();
  const std::vector<TUnitSetFile> files = SplitUnitSet(c.Input);
  ASSERT_EQ(files.size(), c.Files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(files[i].FileName, c.Files[i].first) << i;
    EXPECT_EQ(files[i].Text, c.Files[i].second) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, UnitSetSplit,
    ::testing::Values(
        TSplitCase{"Empty", "", {{"Main.dpr", ""}}},
        TSplitCase{"ProgramOnly", "program Main;", {{"Main.dpr", "program Main;"}}},
        TSplitCase{"TwoUnits",
                   "program Main; uses A, B;\0unit A;\0unit B;"s,
                   {{"Main.dpr", "program Main; uses A, B;"}, {"A.pas", "unit A;"},
                    {"B.pas", "unit B;"}}},
        // A NUL at the end starts one more, empty, text.
        TSplitCase{"TrailingNul", "program Main;\0"s, {{"Main.dpr", "program Main;"}, {"A.pas", ""}}},
        TSplitCase{"EmptyTextsBetween",
                   "\0\0unit B;"s,
                   {{"Main.dpr", ""}, {"A.pas", ""}, {"B.pas", "unit B;"}}},
        // Past G the rest of the input is left out, NUL bytes and all.
        TSplitCase{"MoreTextsThanNames",
                   "p\0a\0b\0c\0d\0e\0f\0g\0h\0i"s,
                   {{"Main.dpr", "p"}, {"A.pas", "a"}, {"B.pas", "b"}, {"C.pas", "c"},
                    {"D.pas", "d"}, {"E.pas", "e"}, {"F.pas", "f"}, {"G.pas", "g"}}}),
    [](const ::testing::TestParamInfo<TSplitCase>& I) { return std::string(I.param.Name); });

}  // namespace
}  // namespace korvane::fuzz
