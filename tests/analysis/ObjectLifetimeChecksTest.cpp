// The memory warnings on object variables (MEMO1 to MEMO7), through whole
// runs of small fixtures marked with their findings
// (tests/fixtures/analysis/memory): each firing fixture beside a quiet
// twin, a subprogram too complex for the usage analysis, and the exact
// lines of one finding of each check.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/MarkedFindings.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/ObjectLifetimeChecks.h"

namespace korvane::testing {
namespace {

std::string MemoryFixture(std::string_view Folder, std::string_view Main) {
  return std::string(KORVANE_FIXTURES_DIR) + "/analysis/memory/" + std::string(Folder) + "/" +
         std::string(Main);
}

// Every fixture speaks for all seven checks: a quiet twin is quiet for each.
const std::vector<std::string> MemoryChecks = {"MEMO1", "MEMO2", "MEMO3", "MEMO4",
                                               "MEMO5", "MEMO6", "MEMO7"};

class ObjectLifetimeChecksTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(AnalysisGlobals, nullptr); }
};

TEST_F(ObjectLifetimeChecksTest, EachFixtureGivesTheFindingsMarkedOnItsLines) {
  struct TCase {
    const char* Folder;
    const char* Main;
  };
  const TCase Cases[] = {
      // A local freed with a statement between creation and Free (MEMO1),
      // a global and a field freed outside a try-finally (MEMO2); freed on
      // the next line, in a finally or except part, a destructor or a
      // form's destroy handler: none.
      {"unprotected_free", "Unprotected.dpr"},
      {"unprotected_free_quiet", "Unprotected.dpr"},
      // Created inside the try whose finally frees or reads it; created
      // before the try, set to nil before it, a plain assignment inside
      // it, a try-except: none.
      {"created_in_try", "InTry.dpr"},
      {"created_in_try_quiet", "InTry.dpr"},
      // Freed on one path only, an owner argument that is nil (in the
      // second position, behind a call with a comma of its own) or left to
      // its default; freed on every path, created with an owner in the
      // second position, a control, handed to a list, a raising path, an
      // object assigned from elsewhere, a function's result, a constructor
      // inside another call's arguments, a var parameter's field: none.
      {"unbalanced", "Unbalanced.dpr"},
      {"unbalanced_quiet", "Unbalanced.dpr"},
      // Created twice, on every path or on one; a Free or a hand-on to a
      // list between, an interface variable: none.
      {"created_twice", "Twice.dpr"},
      {"created_twice_quiet", "Twice.dpr"},
      // Used before it is made, on every path or on one; made or assigned
      // first, handed to a routine not known first, an exception
      // handler's variable: none.
      {"read_before_create", "BeforeCreate.dpr"},
      {"read_before_create_quiet", "BeforeCreate.dpr"},
      // Used after the Free, on every path or on one, and a second Free
      // that is no read; made again or set first: none.
      {"read_after_free", "AfterFree.dpr"},
      {"read_after_free_quiet", "AfterFree.dpr"},
      // The path checks on a subprogram with few paths, and on one with
      // more paths than the usage analysis follows: none there.
      {"too_complex", "TooComplex.dpr"},
      {"too_complex_quiet", "TooComplex.dpr"},
  };
  for (const TCase& C : Cases)
    EXPECT_TRUE(ExpectMarkedFindings(MemoryFixture(C.Folder, C.Main), MemoryChecks)) << C.Folder;
}

TEST_F(ObjectLifetimeChecksTest, EachCheckNamesTheVariableWithItsTitle) {
  EXPECT_TRUE(ExpectFindingLines(
      MemoryFixture("unprotected_free", "Unprotected.dpr"), {"MEMO1", "MEMO2"},
      {"@1;Shared : TObject;Unprotected.dpr;MEMO2;Non-local objects with unprotected calls to "
       "Free;14;2641",
       "@1;L : TObject;Unprotected.dpr;MEMO1;Local objects with unprotected calls to Free;37;2640",
       "@1;FItems : TObject;Unprotected.dpr;MEMO2;Non-local objects with unprotected calls to "
       "Free;6;2641"}));
  EXPECT_TRUE(ExpectFindingLines(
      MemoryFixture("created_in_try", "InTry.dpr"), {"MEMO3"},
      {"@1;W : TWorker;InTry.dpr;MEMO3;Objects created in try-structure;17;2642",
       "@1;W : TWorker;InTry.dpr;MEMO3;Objects created in try-structure;30;2642"}));
  EXPECT_TRUE(ExpectFindingLines(
      MemoryFixture("too_complex", "TooComplex.dpr"), {"MEMO4", "MEMO5", "MEMO6", "MEMO7"},
      {"@1;W : TWorker;TooComplex.dpr;MEMO4;Unbalanced Create/Free;19;2643",
       "@1;W : TWorker;TooComplex.dpr;MEMO5;Local objects that are created more than once "
       "without being freed in-between;19;2644",
       "@1;W : TWorker;TooComplex.dpr;MEMO6;Local objects that are referenced before being "
       "created;32;2645",
       "@1;W : TWorker;TooComplex.dpr;MEMO7;Local objects that are referenced after being "
       "freed;32;2646"}));
}

TEST_F(ObjectLifetimeChecksTest, AMemorySuppressionMarkerSilencesTheCheck) {
  // A marker naming MEMO1 on the line of the creation or of the Free;
  // one naming another check silences nothing.
  EXPECT_TRUE(ExpectMarkedFindings(MemoryFixture("suppressed", "Suppressed.dpr"), MemoryChecks));
}

TEST(ObjectLifetimeOwner, NoConstructorOrExpressionMeansNoOwner) {
  // Outside a run, and for references that name no constructor or no
  // recorded expression, the owner test answers false without reading.
  TRef R;
  EXPECT_FALSE(CreatedWithOwner(R));
  R.Expression1 = 123456;
  EXPECT_FALSE(CreatedWithOwner(R));
}

}  // namespace
}  // namespace korvane::testing
