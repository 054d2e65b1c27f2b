// Which routine and which structure a source location lies in, over parsed
// units: the routine around an anonymous method (and a routine declared in
// it) before, inside and after it, a nested routine, lines between routines
// and in the initialization section, two ifs opened on one line, the loop a
// Break leaves, the branch structures of each routine's code paths, and a
// form unit that uses a unit without a file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis/StructureRunSupport.h"
#include "engine/analysis/CodePaths.h"
#include "engine/analysis/UsageInSub.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/parser/ExprAnalysisHooks.h"
#include "engine/parser/ExprTokens.h"
#include "engine/symbols/ElementUtils.h"

namespace structtest {
namespace {

using ::testing::Contains;
using ::testing::Each;
using LS = TLineStatus;

class LocationLookups : public ExpressionStructureRun {
 protected:
  void SetUp() override {
    ExpressionStructureRun::SetUp();
    ExamineIndexed("Lookups.pas", {"Lookups.pas", "LookupForm.pas"});
  }
  TModIndex IndexOf(std::string_view Unit) const {
    const TSourceModule* M = Module(Unit);
    return M != nullptr ? M->ModuleIndex() : -1;
  }
  // The routine of Unit's code ranges named Name ("" for the module's
  // initialization block).
  TAbsSubprog* Routine(std::string_view Unit, std::string_view Name) const {
    if (TSourceModule* M = Module(Unit))
      for (void* P : M->SubWithCode())
        if (static_cast<TAbsSubprog*>(P)->Name() == Name) return static_cast<TAbsSubprog*>(P);
    ADD_FAILURE() << "no routine " << Name << " in " << Unit;
    return nullptr;
  }
};

TEST_F(LocationLookups, RoutineAndStructuresAtALocation) {
  struct TRow {
    const char* Unit;
    const char* Mark;
    // The routine whose code holds the line; nullptr for none, "" for the
    // initialization block.
    const char* Sub;
    // Marks of the innermost loop and of the innermost structure of any
    // kind ("" for none), and that structure's level.
    const char* Loop;
    const char* Any;
    std::int16_t AnyLevel;
    // Mark and level of the innermost if or case: the first one holding
    // the line, unless a later one lies strictly inside it.
    const char* Cond;
    std::int16_t CondLevel;
  };
  const TRow Rows[] = {
      {"Lookups", "FirstBegin", "First", "", "", 0, "", 0},
      {"Lookups", "InFirstLoop", "First", "FirstLoop", "FirstLoop", 0, "", 0},
      {"Lookups", "Between", nullptr, "", "", 0, "", 0},
      {"Lookups", "BeforeAnon", "Second", "", "", 0, "", 0},
      {"Lookups", "AnonHead", "Second", "", "", 0, "", 0},
      // The range of a routine declared in the anonymous method lies in
      // Second's range, which comes first.
      {"Lookups", "InAnonLocal", "Second", "", "", 0, "", 0},
      {"Lookups", "InAnon", "Second", "AnonLoop", "AnonLoop", 0, "", 0},
      // After the nested range has ended.
      {"Lookups", "AfterAnon", "Second", "", "", 0, "", 0},
      {"Lookups", "Outer", "Second", "Outer", "Outer", 0, "", 0},
      // The Break lies in the while inside the for, not in First's loop.
      {"Lookups", "Break", "Second", "Inner", "Break", 2, "Break", 2},
      {"Lookups", "AfterBreak", "Second", "Inner", "Inner", 1, "", 0},
      {"Lookups", "AfterInner", "Second", "Outer", "Outer", 0, "", 0},
      // Two ifs open on one line: the one opened last holds the next line;
      // as the innermost if, the first stays (the second is not strictly
      // inside it).
      {"Lookups", "InLocal", "Local", "", "LocalIf", 1, "LocalIf", 0},
      {"Lookups", "InThird", "Third", "", "", 0, "", 0},
      {"Lookups", "Init", "", "", "", 0, "", 0},
      // The form unit, whose used unit has no file.
      {"LookupForm", "FormLoop", "Show", "FormLoop", "FormLoop", 0, "", 0},
      {"LookupForm", "InFormLoop", "Show", "FormLoop", "FormLoop", 0, "", 0},
  };
  // The code ranges start in line order, so they are searched, not walked.
  EXPECT_TRUE(Module("Lookups")->SubCodeBeginsAscend());
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Mark);
    const TModIndex Mod = IndexOf(R.Unit);
    ASSERT_GE(Mod, 0);
    const TLoc Loc = At(Mod, R.Mark);
    EXPECT_EQ(GetSubWithCodeAtLoc(Loc), R.Sub != nullptr ? Routine(R.Unit, R.Sub) : nullptr);
    const TStructure* Loop = FindInnermostLoopAt(Loc, Structures);
    if (*R.Loop == '\0') {
      EXPECT_EQ(Loop, nullptr);
    } else {
      ASSERT_NE(Loop, nullptr);
      EXPECT_EQ(Loop->StartLoc(), At(Mod, R.Loop));
    }
    EXPECT_EQ(LocInAnyLoop(Loc, Structures), *R.Loop != '\0');
    const TStructure* Any = FindInnermostAnyStructureAt(Loc, Structures);
    if (*R.Any == '\0') {
      EXPECT_EQ(Any, nullptr);
    } else {
      ASSERT_NE(Any, nullptr);
      EXPECT_EQ(Any->StartLoc(), At(Mod, R.Any));
      EXPECT_EQ(Any->Level(), R.AnyLevel);
    }
    TCondStructure* Cond = nullptr;
    EXPECT_EQ(FindInnermostCondStructureAt(Structures, Loc, Cond), *R.Cond != '\0');
    if (*R.Cond == '\0') {
      EXPECT_EQ(Cond, nullptr);
    } else {
      ASSERT_NE(Cond, nullptr);
      EXPECT_EQ(Cond->StartLoc(), At(Mod, R.Cond));
      EXPECT_EQ(Cond->Level(), R.CondLevel);
    }
  }
  // The unit without a file has no code ranges and no structures.
  const TModIndex Missing = IndexOf("NoSuchUnit");
  ASSERT_GE(Missing, 0);
  EXPECT_EQ(GetSubWithCodeAtLoc(TLoc{Missing, 0}), nullptr);
  EXPECT_EQ(FindInnermostAnyStructureAt(TLoc{Missing, 0}, Structures), nullptr);
}

TEST_F(LocationLookups, CodePathsTakeTheStructuresOfTheirOwnRoutine) {
  TCodePathsHandler Handler(&Structures);
  struct TRow {
    const char* Unit;
    const char* Sub;
    // The branch structures of the routine's paths, by the line they open
    // on (the for loops with constant start values open none).
    std::vector<const char*> Branches;
  };
  const TRow Rows[] = {
      {"Lookups", "First", {}},
      {"Lookups", "Second", {"AnonLoop", "Inner", "Break"}},
      {"Lookups", "InAnonLocal", {}},
      {"Lookups", "Local", {"LocalIf", "LocalIf"}},
      {"Lookups", "Third", {}},
      {"LookupForm", "Show", {}},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Sub);
    TAbsSubprog* S = Routine(R.Unit, R.Sub);
    ASSERT_NE(S, nullptr);
    Handler.AnalyzePaths(S);
    std::vector<TLoc> Got, Want;
    for (const TCondStructure* B : Handler.BranchStructures()) Got.push_back(B->StartLoc());
    for (const char* M : R.Branches) Want.push_back(At(IndexOf(R.Unit), M));
    EXPECT_EQ(Got, Want);
  }
  // The Break ends only the inner loop: the rest of the while is skipped on
  // some path, the line after the while is reached on every path.
  TAbsSubprog* Second = Routine("Lookups", "Second");
  std::vector<LS> AfterBreak, AfterInner;
  for (const TCodePath* P : Handler.AnalyzePaths(Second)) {
    AfterBreak.push_back(TCodePath::LineStatus(P->ValidLines, Second, Mark("AfterBreak")));
    AfterInner.push_back(TCodePath::LineStatus(P->ValidLines, Second, Mark("AfterInner")));
  }
  EXPECT_THAT(AfterBreak, Contains(LS::vsInvalid));
  EXPECT_THAT(AfterInner, Each(LS::vsValid));
}

}  // namespace
}  // namespace structtest
