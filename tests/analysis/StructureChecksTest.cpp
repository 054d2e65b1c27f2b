// The checks that structures decide about themselves (equal then and else
// parts, duplicate exception classes, unused loop variables, loop
// variables read after the loop) and the run's slots through which the
// expression checks reach code paths and usage.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis/StructureRunSupport.h"
#include "engine/analysis/CodePaths.h"
#include "engine/analysis/CodeStructureChecks.h"
#include "engine/analysis/UsageInSub.h"
#include "engine/parser/ExprAnalysisHooks.h"

namespace structtest {
namespace {

class StructureChecks : public StructureRun {
 protected:
  void SetUp() override {
    StructureRun::SetUp();
    Examine("Checks.pas");
    auto Ifs = Structs<TIfStructure>(Structures.IfStructures);
    ASSERT_FALSE(Ifs.empty());
    Module = Ifs.front()->Module();
  }
  template <typename T>
  T* StructureAt(const IQuorList& List, const std::string& MarkName) {
    for (T* S : Structs<T>(List))
      if (S->StartLoc() == TLoc{Module, Mark(MarkName)}) return S;
    ADD_FAILURE() << MarkName;
    return nullptr;
  }
  TModIndex Module = -1;
};

TEST_F(StructureChecks, EqualThenAndElseParts) {
  struct TCase {
    const char* If;
    bool Equal;
  };
  // A trailing ";" and an enclosing begin / end do not count, nor does the
  // letter case of identifiers; the case of a string literal does.
  for (const TCase& C : {TCase{"IfEqual", true}, TCase{"IfLiteral", false},
                         TCase{"IfIdentCase", true}, TCase{"IfDiffer", false}}) {
    TIfStructure* S = StructureAt<TIfStructure>(Structures.IfStructures, C.If);
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(S->STWA12_EqualIfThenElse(), C.Equal) << C.If;
  }
}

TEST_F(StructureChecks, DuplicateExceptionClassesInHandlers) {
  auto Tries = Structs<TTryStructure>(Structures.TryStructures);
  ASSERT_EQ(Tries.size(), 1u);
  ASSERT_EQ(Tries[0]->ExceptionHandlers().size(), 2u);
  ILocList Locs = NewLocList(4, 4);
  EXPECT_TRUE(Tries[0]->WARN48_DuplicateTypesInExcept(Locs));
  EXPECT_THAT(Lines(Locs), ::testing::ElementsAre(Mark("DupOn")));
}

TEST_F(StructureChecks, LoopVariables) {
  auto* Unused = StructureAt<TForStructure>(Structures.ForStructures, "ForUnused");
  auto* ReadAfter = StructureAt<TForStructure>(Structures.ForStructures, "ForReadAfter");
  auto* SetAfter = StructureAt<TForStructure>(Structures.ForStructures, "ForSetAfter");
  ASSERT_TRUE(Unused && ReadAfter && SetAfter);
  EXPECT_TRUE(Unused->WARN42_LoopVariableNotUsed());
  EXPECT_FALSE(ReadAfter->WARN42_LoopVariableNotUsed());
  EXPECT_EQ(ReadAfter->LocForInit(), ReadAfter->StartLoc());

  TCodePathsHandler Paths(&Structures);
  // A plain read after the loop is WARN40's, not WARN41's.
  EXPECT_TRUE(WARN40_WARN41_LoopVariableRead(*ReadAfter, nullptr, &Paths, true));
  EXPECT_FALSE(WARN40_WARN41_LoopVariableRead(*ReadAfter, nullptr, &Paths, false));
  // A write after the loop decides before the later read.
  EXPECT_FALSE(WARN40_WARN41_LoopVariableRead(*SetAfter, nullptr, &Paths, true));
  EXPECT_FALSE(WARN40_WARN41_LoopVariableRead(*SetAfter, nullptr, &Paths, false));
  EXPECT_FALSE(WARN40_WARN41_LoopVariableRead(*Unused, nullptr, &Paths, true));

  // The off-by-one mark of the expression checks.
  ILocList Locs = NewLocList(4, 4);
  IQuorList Objs = TQuorList::Create(4);
  EXPECT_FALSE(Unused->STWA7_LoopVariablePossibleBadCondition(Locs, Objs));
  Unused->LoopVariableBadCondition = true;
  EXPECT_TRUE(Unused->STWA7_LoopVariablePossibleBadCondition(Locs, Objs));
  EXPECT_EQ(Objs->Count(), 1);
  EXPECT_THAT(Lines(Locs), ::testing::ElementsAre(Mark("ForUnused")));
}

TEST_F(StructureChecks, RunSlotsReachPathsAndUsage) {
  // The analysis globals of the run filled the slots the expression checks
  // ask through; nothing else installed them.
  auto* For = StructureAt<TForStructure>(Structures.ForStructures, "ForReadAfter");
  ASSERT_NE(For, nullptr);
  // Without a code handler there is no code-paths handler and no loop.
  EXPECT_EQ(NewCodePathsHandler(nullptr)->Structures(), nullptr);
  EXPECT_FALSE(CodeHandlerLocInAnyLoop(nullptr, For->StartLoc()));

  TCodePathsHandler Paths(&Structures);
  TListOfRefListsRef Lists;
  const std::uint16_t Bits = CallAnalyzeUsageInSub(nullptr, &Paths, For->LoopVariable, Lists, 0,
                                                   Sub("Loops"));
  // Bit n of the answer is usage flag n.
  const auto Has = [Bits](TRefListsUsage F) { return (Bits & (1u << static_cast<int>(F))) != 0; };
  EXPECT_TRUE(Has(TRefListsUsage::ruEmpty));
  EXPECT_TRUE(Has(TRefListsUsage::ruSetFirstAll));
  ASSERT_NE(Lists, nullptr);
  EXPECT_GE(Lists->Count(), 1);
}

}  // namespace
}  // namespace structtest
