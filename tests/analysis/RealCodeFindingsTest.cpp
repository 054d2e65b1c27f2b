// Wrong and missing findings met on real projects, each reduced to the few
// lines of Delphi that show it (tests/fixtures/analysis/realcode). Every
// fixture marks the findings that must remain on their lines; the checks
// of its row must give exactly those.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/MarkedFindings.h"
#include "engine/analysis/AnalysisGlobals.h"

namespace korvane::testing {
namespace {

std::string RealCodeFixture(const std::string& Folder, const std::string& Main) {
  return std::string(KORVANE_FIXTURES_DIR) + "/analysis/realcode/" + Folder + "/" + Main;
}

struct TCase {
  const char* Folder;
  const char* Main;
  std::vector<std::string> Checks;
  TCompilerVersion Compiler = TCompilerVersion::D12Win32;
};

const TCase kCases[] = {
    // A constant of an include file that two units include is one finding.
    {"include_const", "IncludeConst.dpr", {"REDU1"}},
    // Published members, members of a TPersistent descendant's default
    // section and members with an attribute are found by name at run time;
    // a compiler attribute ([Weak]) is no such use.
    {"published", "Published.dpr", {"REDU1"}},
    // An operator is applied by the expressions it serves, never called by
    // name, used or not.
    {"class_operator", "ClassOp.dpr", {"REDU1"}},
    // The members of a dispinterface describe a contract, like those of an
    // interface.
    {"contract_members", "Contract.dpr", {"REDU1"}},
    // The nameless signature of a procedural type, enumeration values,
    // nested types, generic instances and a helper another unit calls are
    // no interface identifiers of their own.
    {"exposed_parts", "Exposed.dpr", {"WARN1"}},
    // Members of interfaces and records, published and attributed members
    // and a method another unit calls through its interface.
    {"member_visibility", "Visibility.dpr", {"WARN2"}},
    // A property redeclared without a type, an overload of another
    // parameter list, a handler of the ancestor's message, a member the
    // descendant cannot see and a field of a record nested in the
    // descendant hide nothing.
    {"redeclared_members", "Redeclared.dpr", {"WARN55"}},
};

class RealCodeFindingsTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(AnalysisGlobals, nullptr); }
};

TEST_F(RealCodeFindingsTest, EachFixtureGivesTheFindingsMarkedOnItsLines) {
  for (const TCase& C : kCases) {
    TRunArgs Args;
    Args.Compiler = C.Compiler;
    EXPECT_TRUE(ExpectMarkedFindings(RealCodeFixture(C.Folder, C.Main), C.Checks, Args))
        << C.Folder;
  }
}

TEST(MarkedFindings, ExpectCommentsNameTheirChecks) {
  struct TMarkCase {
    const char* Line;
    std::vector<std::string> Checks;
  };
  const TMarkCase Cases[] = {
      {"  Spare: Integer;  { expect REDU1 REDU24 }", {"REDU1", "REDU24"}},
      {"  X := Y; // expect WARN7", {"WARN7"}},
      {"  A, B: Integer; (* expect REDU1, REDU1 *)", {"REDU1", "REDU1"}},
      {"  S := 'we expect WARN7 here';", {}},
      {"  { nothing expected }", {}},
  };
  for (const TMarkCase& C : Cases) EXPECT_EQ(ChecksMarkedOn(C.Line), C.Checks) << C.Line;
}

}  // namespace
}  // namespace korvane::testing
