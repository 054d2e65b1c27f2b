// The pointer, typecast and assignment alerts through whole runs
// (tests/fixtures/analysis/pointers): each fixture marks the findings its
// lines must get, and its quiet twin beside it (the same code mended, or
// with the exemption in place) must get none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/MarkedFindings.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/core/DelphiUtils.h"

namespace korvane::testing {
namespace {

std::string PointersFixture(const std::string& Folder, const std::string& Main) {
  return std::string(KORVANE_FIXTURES_DIR) + "/analysis/pointers/" + Folder + "/" + Main;
}

const std::vector<std::string> kChecks = {"STWA5",  "STWA6",  "STWA8",  "WARN14",
                                          "WARN25", "WARN52", "WARN53", "WARN54"};

struct TCase {
  const char* Folder;
  const char* Main;
};

// Each folder F is run, then F_quiet, for Delphi 12 Win32 and Win64 (the
// marks hold on both).
const TCase kCases[] = {
    // A member reached after Free on either of two paths (one finding), a
    // record reached through a pointer set to nil, an object from a
    // function whose result may end as nil. Quiet: created anew before the
    // use, a nil test, Assigned, and a lookup through a routine not known
    // that may set the variable.
    {"stwa5", "BadPointer.dpr"},
    // A TObject variable cast to a class, an object cast to an unrelated
    // class, an Integer cast to Byte. Quiet: the cast inside the if of an
    // "is" test, an upcast, a widening cast, a cast of an expression the
    // variable is part of, a pointer cast to a typed pointer, a TMethod.
    {"stwa6", "Typecasts.dpr"},
    // A string and a dynamic array passed as an out argument and as another
    // argument of the same call. Quiet: different variables; an Integer.
    {"stwa8", "SameArgument.dpr"},
    // Thread variables of the kinds that need finalisation or point into
    // the heap, also after a const and a type section; an absolute
    // variable. Quiet: thread variables of a simple type and a record, a
    // plain string variable.
    {"declarations", "Declarations.dpr"},
    // An Int64 function result, an Int64, a Cardinal and an array element
    // assigned to an Integer, an Integer to a Word. Quiet: widening
    // assignments, Length to a Cardinal, a member's value through an object,
    // an address into a pointer, a PChar dereferenced behind a cast.
    {"warn52", "Assignments.dpr"},
    // An interface variable cast to its class and handed on as TObject, an
    // object cast to an interface, an element of an array of interfaces cast
    // to a class. Quiet: the implicit conversion, "is" and "as", a cast of a
    // field reached through an object.
    {"warn53", "Mixing.dpr"},
    // A string set and then, on one path, passed as an out argument. Quiet:
    // read between, handed to a var parameter between, sized by SetLength.
    {"warn54", "OutArgument.dpr"},
};

TRunArgs ForCompiler(TCompilerVersion Compiler) {
  TRunArgs Args;
  Args.Compiler = Compiler;
  return Args;
}

class PointerAlertsTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(AnalysisGlobals, nullptr); }
};

TEST_F(PointerAlertsTest, EachFixtureGivesItsMarkedFindingsAndItsQuietTwinNone) {
  for (const TCompilerVersion Compiler : {TCompilerVersion::D12Win32, TCompilerVersion::D12Win64})
    for (const TCase& C : kCases)
      for (const std::string& Folder :
           {std::string(C.Folder), std::string(C.Folder) + "_quiet"}) {
        const std::string Main = PointersFixture(Folder, C.Main);
        EXPECT_TRUE(ExpectMarkedFindings(Main, kChecks, ForCompiler(Compiler)))
            << Folder << " " << static_cast<int>(Compiler);
      }
}

TEST_F(PointerAlertsTest, QuietTwinsHoldNoMarks) {
  for (const TCase& C : kCases) {
    const std::string Quiet = PointersFixture(std::string(C.Folder) + "_quiet", "");
    EXPECT_TRUE(MarkedFindingsIn(Quiet).empty()) << Quiet;
    EXPECT_FALSE(MarkedFindingsIn(PointersFixture(C.Folder, "")).empty()) << C.Folder;
  }
}

// The titles name the variable; the element findings show its declaration.
TEST_F(PointerAlertsTest, FindingsCarryTheirTitlesAndPlaces) {
  EXPECT_TRUE(ExpectFindingLines(
      PointersFixture("stwa6", "Typecasts.dpr"), {"STWA6"},
      {"@1;;Typecasts.dpr;STWA6;Possible bad typecast (for objects: consider using \"as\") "
       "(Anything);21;2663",
       "@1;;Typecasts.dpr;STWA6;Possible bad typecast (for objects: consider using \"as\") "
       "(Report);23;2663",
       "@1;;Typecasts.dpr;STWA6;Possible bad typecast (for objects: consider using \"as\") "
       "(Count);25;2663"}));
  EXPECT_TRUE(ExpectFindingLines(
      PointersFixture("stwa8", "SameArgument.dpr"), {"STWA8"},
      {"@1;;SameArgument.dpr;STWA8;Bad parameter usage (same identifier passed for different "
       "parameters) (Text);22;2683",
       "@1;;SameArgument.dpr;STWA8;Bad parameter usage (same identifier passed for different "
       "parameters) (Data);24;2683"}));
  EXPECT_TRUE(ExpectFindingLines(
      PointersFixture("warn54", "OutArgument.dpr"), {"WARN54", "STWA5"},
      {"@1;Text : UnicodeString;OutArgument.dpr;WARN54;Set before passed as out parameter;10;"
       "2665"}));
  EXPECT_TRUE(ExpectFindingLines(
      PointersFixture("stwa5", "BadPointer.dpr"), {"STWA5"},
      {"@1;;BadPointer.dpr;STWA5;Possible bad pointer usage (Item);31;2662",
       "@1;;BadPointer.dpr;STWA5;Possible bad pointer usage (Node);39;2662",
       "@1;;BadPointer.dpr;STWA5;Possible bad pointer usage (Item);47;2662"}));
}

// Widths that depend on the target: an address fits an Integer or a
// Cardinal on Win32 only and never a Word; an address always fits a pointer
// and an Int64 (on Win64 it was taken for an Int64, which made every
// "P := @X" a finding there); a pointer fits an Integer on Win32 only; an
// Int64 fits a pointer on Win64 only; NativeInt is an Int64 on Win64. A
// cast of a pointer to Integer loses half of it on Win64.
TEST_F(PointerAlertsTest, PointerWidthsFollowTheTarget) {
  const std::string Main = PointersFixture("warn52_platform", "Widths.dpr");
  const std::vector<std::string> Checks = {"WARN52", "STWA6"};
  EXPECT_TRUE(ExpectFindingLines(
      Main, Checks,
      {"@1;;Widths.dpr;WARN52;Possible bad assignment (Value);15;2020",
       "@1;;Widths.dpr;WARN52;Possible bad assignment (Wide);21;2020"},
      ForCompiler(TCompilerVersion::D12Win32)));
  EXPECT_TRUE(ExpectFindingLines(
      Main, Checks,
      {"@1;;Widths.dpr;WARN52;Possible bad assignment (Value);14;2020",
       "@1;;Widths.dpr;WARN52;Possible bad assignment (Value);15;2020",
       "@1;;Widths.dpr;WARN52;Possible bad assignment (Value);16;2020",
       "@1;;Widths.dpr;WARN52;Possible bad assignment (Native);23;2020",
       "@1;;Widths.dpr;STWA6;Possible bad typecast (for objects: consider using \"as\") "
       "(Address);24;2663",
       "@1;;Widths.dpr;WARN52;Possible bad assignment (Address);19;2020"},
      ForCompiler(TCompilerVersion::D12Win64)));
}

}  // namespace
}  // namespace korvane::testing
