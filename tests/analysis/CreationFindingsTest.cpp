// The findings of object creation and of unit references on small
// projects (tests/fixtures/analysis/creation): instances of classes with
// abstract methods left open (WARN26), constructors run again on existing
// objects (WARN24), unqualified references to a name that more than one
// used unit declares (STWA2). Every firing fixture marks its findings on
// their lines; its quiet twin beside it, without the fault, marks none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/MarkedFindings.h"
#include "engine/analysis/AnalysisGlobals.h"

namespace korvane::testing {
namespace {

std::string CreationFixture(const std::string& Folder, const std::string& Main) {
  return std::string(KORVANE_FIXTURES_DIR) + "/analysis/creation/" + Folder + "/" + Main;
}

struct TCase {
  const char* Folder;
  const char* Main;
  std::vector<std::string> Checks;
};

const TCase kCases[] = {
    {"abstract", "Abstract.dpr", {"WARN26"}},
    {"abstract_quiet", "Abstract.dpr", {"WARN26"}},
    {"recreate", "Recreate.dpr", {"WARN24"}},
    {"recreate_quiet", "Recreate.dpr", {"WARN24"}},
    {"unitref", "UnitRef.dpr", {"STWA2"}},
    {"unitref_quiet", "UnitRef.dpr", {"STWA2"}},
};

class CreationFindingsTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(AnalysisGlobals, nullptr); }
};

TEST_F(CreationFindingsTest, EachFixtureGivesTheFindingsMarkedOnItsLines) {
  for (const TCase& C : kCases)
    EXPECT_TRUE(ExpectMarkedFindings(CreationFixture(C.Folder, C.Main), C.Checks)) << C.Folder;
}

}  // namespace
}  // namespace korvane::testing
