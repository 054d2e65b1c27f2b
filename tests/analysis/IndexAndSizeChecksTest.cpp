// The index-error check (STWA4), the self-assignment check (WARN61) and the
// integer-size check (WARN63) through whole runs of small fixtures
// (tests/fixtures/analysis/indexes): each firing fixture beside a quiet
// twin, the exact titles of the size check with their directions, and the
// widths of the pointer-sized integers on a 32-bit and a 64-bit target.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/MarkedFindings.h"
#include "engine/analysis/AlertChecks.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/TypedElemHelper.h"
#include "engine/core/AutoStringList.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/PascalType.h"

namespace korvane::testing {
namespace {

std::string IndexesFixture(std::string_view Folder, std::string_view Main) {
  return std::string(KORVANE_FIXTURES_DIR) + "/analysis/indexes/" + std::string(Folder) + "/" +
         std::string(Main);
}

TRunArgs ForCompiler(TCompilerVersion Compiler) {
  TRunArgs Args;
  Args.Compiler = Compiler;
  return Args;
}

class IndexAndSizeChecksTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(AnalysisGlobals, nullptr); }
};

struct TCase {
  const char* Folder;
  const char* Main;
  const char* Check;
};

// Each folder F is run, then F_quiet.
const TCase kCases[] = {
    // Indexes out of bounds: constants, a variable's last value, the start
    // and end of for loops (also downto, and of a second dimension written
    // either way), both branches of an if, indexes inside a condition and
    // an assignment, High and SizeOf, a record's field, a class's field, a
    // typed constant, negative bounds, the main block. Quiet: the same in
    // bounds; the value assigned to an indexed element, another array's
    // index after the element's name, and the second index of an
    // element, are not compared with the element's first bounds.
    {"stwa4", "Indexes.dpr", "STWA4"},
    // X := X for a variable and for fields (also through Self). Quiet:
    // X := Y, X := X + 1, X := -X, Inc(X), a for loop started from its own
    // variable, the field of another object, and an anonymous method's
    // X := X + 30 (whose source expression is not recorded).
    {"warn61", "SelfAssign.dpr", "WARN61"},
    // Arguments of either width to a parameter of the other, a typecast
    // argument (the cast type against the parameter), a typed constant, a
    // function's result, assignments either way, a FillMemory not of the
    // Windows unit. Quiet: the same widths matching or cast to the
    // target's; an untyped constant; Move, FillMemory of Windows, and the
    // intrinsic Inc and Dec.
    {"warn63", "Sizes.dpr", "WARN63"},
};

TEST_F(IndexAndSizeChecksTest, EachFixtureGivesItsMarkedFindingsAndItsQuietTwinNone) {
  for (const TCase& C : kCases)
    for (const std::string& Folder : {std::string(C.Folder), std::string(C.Folder) + "_quiet"})
      EXPECT_TRUE(ExpectMarkedFindings(IndexesFixture(Folder, C.Main), {C.Check})) << Folder;
}

TEST_F(IndexAndSizeChecksTest, QuietTwinsHoldNoMarks) {
  for (const TCase& C : kCases) {
    EXPECT_TRUE(MarkedFindingsIn(IndexesFixture(std::string(C.Folder) + "_quiet", "")).empty())
        << C.Folder;
    EXPECT_FALSE(MarkedFindingsIn(IndexesFixture(C.Folder, "")).empty()) << C.Folder;
  }
}

// The checks that look a reference up at a location: several references
// of one element on a line (the right one is the one in token order, the
// writes before and after it on the line), a line of its own, in a loop
// and in a nested routine; a self-assignment, assignments across widths
// and through a cast, the last value put into an index, a common
// subexpression, a condition tested again and one whose value is fixed.
// Quiet: the same with a write between, a routine that takes the variable
// by reference, values in bounds, an outer routine's local, widths that
// match.
TEST_F(IndexAndSizeChecksTest, LookupsAtALocationFindTheReferenceOfTheirExpression) {
  const std::vector<std::string> Checks{"WARN52", "WARN60", "WARN61", "WARN63",
                                        "STWA4",  "REDU20", "REDU22"};
  EXPECT_FALSE(MarkedFindingsIn(IndexesFixture("lookups", "")).empty());
  EXPECT_TRUE(MarkedFindingsIn(IndexesFixture("lookups_quiet", "")).empty());
  for (const char* Folder : {"lookups", "lookups_quiet"})
    EXPECT_TRUE(ExpectMarkedFindings(IndexesFixture(Folder, "Lookups.dpr"), Checks)) << Folder;
}

// Integer and Int64 keep their widths on every target: the size fixtures
// give the same findings for Win64.
TEST_F(IndexAndSizeChecksTest, FixedWidthsGiveTheSameFindingsOnWin64) {
  const TRunArgs Win64 = ForCompiler(TCompilerVersion::D12Win64);
  for (const char* Folder : {"warn63", "warn63_quiet"})
    EXPECT_TRUE(ExpectMarkedFindings(IndexesFixture(Folder, "Sizes.dpr"), {"WARN63"}, Win64))
        << Folder;
}

// Each location is titled by the way its own value crosses widths: a
// 32-bit value passed to a 64-bit parameter and the reverse, a typecast
// argument by its cast type (not by the element's type), an assignment by
// its source (a Cardinal set from an Int64 function is 64 to 32, an Int64
// set from an Integer function 32 to 64).
TEST_F(IndexAndSizeChecksTest, SizeFindingsAreTitledByTheirOwnDirection) {
  const std::string Title = "@1;;Sizes.dpr;WARN63;Mismatch parameter value (32/64-bits) (";
  const std::string To64 = ") [32-bits passed to 64-bits];";
  const std::string To32 = ") [64-bits passed to 32-bits];";
  EXPECT_TRUE(ExpectFindingLines(IndexesFixture("warn63", "Sizes.dpr"), {"WARN63"},
                                 {
                                     Title + "S" + To64 + "36;2690",  // TakeBig(S)
                                     Title + "S" + To32 + "40;2690",  // TakeSmall(Int64(S))
                                     Title + "S" + To32 + "44;2690",  // S := L
                                     Title + "S" + To32 + "47;2690",  // S := L div 2
                                     Title + "L" + To32 + "37;2690",  // TakeSmall(L)
                                     Title + "L" + To64 + "39;2690",  // TakeBig(Integer(L))
                                     Title + "L" + To64 + "43;2690",  // L := Small
                                     Title + "L" + To64 + "45;2690",  // L := S
                                     Title + "L" + To32 + "54;2690",  // Memory.FillMemory
                                     Title + "C" + To32 + "42;2690",  // C := Big
                                     Title + "C" + To32 + "46;2690",  // C := U
                                     Title + "W" + To64 + "38;2690",  // TakeBig(W)
                                     Title + "Typed" + To32 + "41;2690",
                                 }));
}

// NativeInt and NativeUInt are 32 bits wide on Win32 and 64 on Win64: the
// same code meets the other width on each target at other places.
TEST_F(IndexAndSizeChecksTest, PointerSizedIntegersTakeTheTargetsWidth) {
  const std::string Title = "@1;;Native.dpr;WARN63;Mismatch parameter value (32/64-bits) (";
  const std::string To64 = ") [32-bits passed to 64-bits];";
  const std::string To32 = ") [64-bits passed to 32-bits];";
  const std::string Main = IndexesFixture("native", "Native.dpr");
  EXPECT_TRUE(ExpectFindingLines(Main, {"WARN63"},
                                 {
                                     Title + "L" + To32 + "24;2690",  // TakeNative(L)
                                     Title + "L" + To64 + "28;2690",  // L := N
                                     Title + "N" + To64 + "26;2690",  // TakeBig(N)
                                 },
                                 ForCompiler(TCompilerVersion::D12Win32)));
  EXPECT_TRUE(ExpectFindingLines(Main, {"WARN63"},
                                 {
                                     Title + "S" + To64 + "23;2690",  // TakeNative(S)
                                     Title + "N" + To32 + "25;2690",  // TakeSmall(N)
                                     Title + "N" + To64 + "27;2690",  // N := S
                                     Title + "H" + To32 + "29;2690",  // H := U
                                     Title + "P" + To32 + "30;2690",  // TakeSmall(NativeInt(P))
                                 },
                                 ForCompiler(TCompilerVersion::D12Win64)));
  // Matching widths, or casts to the target's, on either target.
  for (TCompilerVersion C : {TCompilerVersion::D12Win32, TCompilerVersion::D12Win64})
    EXPECT_TRUE(ExpectMarkedFindings(IndexesFixture("native_quiet", "Native.dpr"), {"WARN63"},
                                     ForCompiler(C)));
}

// What the index check hands back besides its locations: per value out of
// bounds one location and the value in its message, asked of the run's
// variables while the run sends its findings (its code handler and paths
// still live).
std::vector<std::string> IndexMessagesOf(TDelphiProjectAnalyzer& Analyzer,
                                         std::initializer_list<std::string_view> Names) {
  std::vector<std::string> R;
  const TIdList& Vars = *AnalysisGlobals->AllIds().VarsList;
  for (std::int32_t v = 0; v < Vars.NumItems(); ++v) {
    auto* E = static_cast<TAbsTypedElement*>(Vars.GetItem(v));
    if (E == nullptr || std::find(Names.begin(), Names.end(), E->Name()) == Names.end()) continue;
    TLocList Locs(16, 16);
    IAutoStringList Messages = TAutoStringList::Create();
    STWA4_IndexErrors(E, Analyzer.GetCodeHandler(), Analyzer.GetCodePathsHandler(), Locs, nullptr,
                      Messages->GetSL());
    for (int i = 0; i < Locs.GetCount(); ++i)
      R.push_back(E->Name() + "(" + std::to_string(LocToRealLine(Locs.GetLocation(i))) + ") " +
                  (i < Messages->GetCount() ? Messages->Get(i) : std::string("-")));
  }
  return R;
}

TEST_F(IndexAndSizeChecksTest, EachValueOutOfBoundsIsOneLocationWithItsValue) {
  TRunLines L;
  TDelphiProjectAnalyzer Analyzer;
  std::vector<std::string> IndexMessages;
  bool Asked = false;
  L.OnLine = [&](const std::string& Line) {
    if (Asked || !Line.starts_with("@1;") || AnalysisGlobals == nullptr) return;
    Asked = true;
    IndexMessages = IndexMessagesOf(Analyzer, {"G", "Neg"});
  };
  std::string Configuration;
  Analyzer.AnalyzeProject(AllChecksOptions(), L.Callback(), TCompilerVersion::D12Win32,
                          Configuration, IndexesFixture("stwa4", "Indexes.dpr"), "", false);
  ASSERT_TRUE(Asked);
  ASSERT_TRUE(RunCompleted(L));
  // G[J] with J 10 on one branch and 11 on the other: two locations on its
  // line (sent as one line, the two being alike).
  const auto Has = [&](const std::string& S) {
    return std::find(IndexMessages.begin(), IndexMessages.end(), S) != IndexMessages.end();
  };
  EXPECT_TRUE(Has("G(54) When evaluated for: 10"));
  EXPECT_TRUE(Has("G(54) When evaluated for: 11"));
  EXPECT_TRUE(Has("G(36) When evaluated for: 10"));
  EXPECT_TRUE(Has("G(37) When evaluated for: -1"));
  EXPECT_TRUE(Has("Neg(59) When evaluated for: -6"));
  // The loop from 0 to 10: only its end is out.
  EXPECT_TRUE(Has("G(42) When evaluated for: 10"));
  EXPECT_FALSE(Has("G(42) When evaluated for: 0"));
  EXPECT_EQ(std::count_if(IndexMessages.begin(), IndexMessages.end(),
                          [](const std::string& S) { return S.starts_with("G(54) "); }),
            2);
}

}  // namespace
}  // namespace korvane::testing
