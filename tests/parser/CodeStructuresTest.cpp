// The code structures the parser records into: the structure tree with its
// blocks, the else parts and case labels, the per-module index of the
// structure lists, and the stores of the record.
#include <gtest/gtest.h>

#include "engine/parser/CodeStructures.h"
#include "engine/core/RtlErrors.h"

namespace {

using namespace korvane;
using LS = TTokenLineStatus;

constexpr TModIndex M = 3;
TLoc L(TExpandedLine Line) { return TLoc{M, Line}; }

TEST(CodeStructures, NestingGivesLevelsParentBlocksAndChildren) {
  TIfStructure Outer(L(10), nullptr);
  TWhileStructure Inner(L(11), &Outer);
  Outer.MainBlock()->ChildStructures().push_back(&Inner);
  EXPECT_EQ(Outer.Level(), 0);
  EXPECT_EQ(Inner.Level(), 1);
  EXPECT_TRUE(Outer.IsTopStructure());
  EXPECT_FALSE(Inner.IsTopStructure());
  EXPECT_EQ(Inner.ParentBlock(), Outer.MainBlock());
  EXPECT_TRUE(Outer.HasChildren());
  EXPECT_TRUE(Inner.IsLeafStructure());
  // Once the else part is open, new structures go into it.
  Outer.CreateElseBlock(L(12), LS::tsAlone);
  TForStructure InElse(L(13), &Outer);
  EXPECT_EQ(InElse.ParentBlock(), Outer.ElseBlock());
  // Blocks take increasing identifiers.
  EXPECT_LT(Outer.ID(), Inner.ID());
  EXPECT_LT(Inner.ID(), InElse.ID());
}

TEST(CodeStructures, StructureEnclosesStrictlyWantsEarlierStartAndLaterStop) {
  struct TCase {
    TLoc OuterStart, OuterStop, InnerStart, InnerStop;
    bool Expected;
  };
  const TCase Cases[] = {
      {L(10), L(20), L(11), L(19), true},
      {L(10), L(20), L(10), L(19), false},  // same first line
      {L(10), L(20), L(11), L(20), false},  // same last line
      {L(11), L(19), L(10), L(20), false},  // the other way round
      {L(10), L(20), TLoc{M + 1, 11}, TLoc{M + 1, 19}, false},  // another module
      {L(10), TLoc{M + 1, 20}, L(11), L(19), false},  // stops in another module
  };
  for (const TCase& C : Cases) {
    TWhileStructure Outer(C.OuterStart, nullptr);
    Outer.SetStopLoc(C.OuterStop);
    TForStructure Inner(C.InnerStart, nullptr);
    Inner.SetStopLoc(C.InnerStop);
    EXPECT_EQ(StructureEnclosesStrictly(&Outer, &Inner), C.Expected)
        << C.OuterStart.Line << ".." << C.OuterStop.Line << " around " << C.InnerStart.Line
        << ".." << C.InnerStop.Line;
  }
}

TEST(CodeStructures, ElseBlockBoundsFollowTheElseTokenOnItsLine) {
  struct TCase {
    LS Status;
    TExpandedLine MainStop;
    TExpandedLine ElseStart;
  };
  const TCase Cases[] = {
      {LS::tsAlone, 19, 21}, {LS::tsFirst, 19, 20}, {LS::tsLast, 20, 21}, {LS::tsMiddle, 20, 20}};
  for (const TCase& C : Cases) {
    TIfStructure S(L(10), nullptr);
    S.MainBlock()->SetStartLoc(L(11));
    S.CreateElseBlock(L(20), C.Status);
    EXPECT_EQ(S.MainBlock()->StopLoc(), L(C.MainStop)) << static_cast<int>(C.Status);
    EXPECT_EQ(S.ElseBlock()->StartLoc(), L(C.ElseStart)) << static_cast<int>(C.Status);
    EXPECT_TRUE(S.HasElseBlock());
  }
  // A main block that would stop before its start stops at its start.
  TIfStructure S(L(10), nullptr);
  S.MainBlock()->SetStartLoc(L(11));
  S.CreateElseBlock(L(11), LS::tsAlone);
  EXPECT_EQ(S.MainBlock()->StopLoc(), L(11));
}

TEST(CodeStructures, StopLocClosesBlocksAndMovesAStartBack) {
  TIfStructure S(L(10), nullptr);
  S.MainBlock()->SetStartLoc(L(11));
  S.SetStopLoc(L(15));
  EXPECT_EQ(S.StopLoc(), L(15));
  EXPECT_EQ(S.MainBlock()->StopLoc(), L(15));
  EXPECT_TRUE(S.LocInStructure(L(12)));
  EXPECT_FALSE(S.LocInStructure(L(16)));
  // A second stop before the main block's start moves that start back.
  S.SetStopLoc(L(9));
  EXPECT_EQ(S.MainBlock()->StartLoc(), L(9));
}

TEST(CodeStructures, LoopMainBlockReachesTheEndOfTheStatement) {
  TRepeatStructure R(L(10), nullptr);
  R.MainBlock()->SetStartLoc(L(11));
  R.MainBlock()->SetStopLoc(L(12));
  R.SetStopLoc(L(13));  // the until line
  EXPECT_TRUE(R.LocInMainBlock(L(13)));
  EXPECT_FALSE(R.LocInMainBlock(L(14)));
  EXPECT_TRUE(R.IsRepeatStructure());
  EXPECT_FALSE(R.IsWhileStructure());
}

TEST(CodeStructures, CaseLabelsChainAsIfStructures) {
  TCaseStructure Case(L(10), nullptr);
  EXPECT_EQ(Case.MainBlock()->StartLoc(), L(11));
  TCaseLabel* First = TCaseLabel::Add(L(11), &Case);
  TCaseLabel* Second = TCaseLabel::Add(L(13), &Case);
  TCaseLabel* Third = TCaseLabel::Add(L(15), &Case);
  ASSERT_EQ(Case.CaseLabels().size(), 3u);
  EXPECT_EQ(First->Level(), Case.Level());
  EXPECT_EQ(Second->Level(), Case.Level() + 1);
  EXPECT_EQ(Third->Level(), Case.Level() + 2);
  EXPECT_EQ(First->ParentBlock(), Case.MainBlock());
  EXPECT_EQ(Second->ParentBlock(), nullptr);
  // A new label closes the previous one on the line before it.
  EXPECT_EQ(First->StopLoc(), L(12));
  EXPECT_EQ(First->ElseBlock()->StartLoc(), L(13));
  EXPECT_FALSE(First->IsIfStructure());
  EXPECT_TRUE(First->IsCaseLabel());
  EXPECT_FALSE(Case.HasElseBlock());
  // The case's else part is its last label's else block.
  Case.CreateElseBlock(L(17), LS::tsAlone);
  EXPECT_TRUE(Case.HasElseBlock());
  EXPECT_EQ(Third->ElseBlock()->StartLoc(), L(18));
  EXPECT_EQ(Case.CurrentBlock(), nullptr);
  Case.SetStopLoc(L(20));
  EXPECT_EQ(Third->StopLoc(), L(19));
  EXPECT_EQ(Case.MainBlock()->StopLoc(), L(19));
}

TEST(CodeStructures, TryBranchesAndHandlers) {
  TTryStructure Try(L(10), nullptr);
  EXPECT_EQ(Try.ExceptLine, -1);
  EXPECT_FALSE(Try.LocInExceptBranch(L(12)));
  Try.ExceptLine = 12;
  Try.SetStopLoc(L(16));
  EXPECT_TRUE(Try.LocInExceptBranch(L(13)));
  EXPECT_FALSE(Try.LocInFinallyBranch(L(13)));
  TExceptionHandler* H = Try.AddExceptionHandler(L(13), "EAbort", false);
  EXPECT_EQ(H->Name, "EAbort");
  EXPECT_EQ(H->ParentStructure(), &Try);
  EXPECT_EQ(Try.ExceptionHandlers().size(), 1u);
}

TEST(CodeStructures, PerModuleIndexOfTheStructureLists) {
  TCodeStructures R;
  R.Initialize();
  // Module 2: entries 0 and 1; module 4: entry 2; module 2 again: entry 3.
  for (TLoc Loc : {TLoc{2, 1}, TLoc{2, 5}, TLoc{4, 1}, TLoc{2, 9}}) {
    auto* S = new TIfStructure(Loc, nullptr);
    AddStructureToList(R, S);
  }
  AddStructureToList(R, new TForStructure(TLoc{4, 3}, nullptr));
  R.LoadStructIndex();
  std::int32_t Start = 7, Stop = 7;
  ASSERT_TRUE(R.GetStartStopIndex(2, TStructureType::stIf, Start, Stop));
  EXPECT_EQ(Start, 0);
  EXPECT_EQ(Stop, 3);  // the range covers the split runs
  ASSERT_TRUE(R.GetStartStopIndex(4, TStructureType::stIf, Start, Stop));
  EXPECT_EQ(Start, 2);
  EXPECT_EQ(Stop, 2);
  EXPECT_FALSE(R.GetStartStopIndex(3, TStructureType::stIf, Start, Stop));
  EXPECT_FALSE(R.GetStartStopIndex(-1, TStructureType::stIf, Start, Stop));
  // A kind without entries has empty arrays.
  Start = Stop = 7;
  EXPECT_FALSE(R.GetStartStopIndex(2, TStructureType::stWhile, Start, Stop));
  EXPECT_EQ(Start, 7);
  EXPECT_TRUE(R.GetStartStopIndex(4, TStructureType::stFor, Start, Stop));
  R.Finalize();
  EXPECT_FALSE(R.Initialized());
  EXPECT_EQ(R.IfStructures, nullptr);
}

TEST(CodeStructures, InnermostStructureOverSplitAndUnorderedEntries) {
  // The if list in opening order; module 4 interleaves with module 3 and
  // opens one if on an earlier line than its first.
  struct TEntry {
    TModIndex Module;
    TExpandedLine Start, Stop;  // Stop -1: never closed
  };
  const TEntry Entries[] = {
      {3, 10, 20}, {3, 12, 14}, {4, 12, 30}, {3, 14, 18},
      {3, 16, -1}, {4, 5, 8},   {4, 20, 22}, {3, 19, 19},
  };
  TCodeStructures R;
  R.Initialize();
  std::vector<TStructure*> Made;
  for (const TEntry& E : Entries) {
    auto* S = new TIfStructure(TLoc{E.Module, E.Start}, nullptr);
    if (E.Stop != -1) S->SetStopLoc(TLoc{E.Module, E.Stop});
    AddStructureToList(R, S);
    Made.push_back(S);
  }
  // Before the index is computed no structure is found.
  EXPECT_EQ(FindInnermostStructureAt(TLoc{3, 12}, TStructureType::stIf, R), nullptr);
  R.LoadStructIndex();
  struct TCase {
    TLoc Loc;
    int Entry;  // -1: none
  };
  const TCase Cases[] = {
      {{3, 9}, -1}, {{3, 10}, 0}, {{3, 12}, 1}, {{3, 13}, 1},
      // Line 14 ends one if and starts the next: the later one.
      {{3, 14}, 3}, {{3, 16}, 3}, {{3, 18}, 3}, {{3, 19}, 7}, {{3, 20}, 0},
      {{3, 21}, -1}, {{4, 4}, -1}, {{4, 5}, 5}, {{4, 8}, 5}, {{4, 9}, -1},
      {{4, 12}, 2}, {{4, 21}, 6}, {{4, 23}, 2}, {{4, 31}, -1}, {{5, 12}, -1},
      {{-1, 12}, -1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Loc.Module) + ":" + std::to_string(C.Loc.Line));
    EXPECT_EQ(FindInnermostStructureAt(C.Loc, TStructureType::stIf, R),
              C.Entry < 0 ? nullptr : Made[static_cast<std::size_t>(C.Entry)]);
    EXPECT_EQ(FindInnermostIfAt(C.Loc, R),
              C.Entry < 0 ? nullptr : Made[static_cast<std::size_t>(C.Entry)]);
    EXPECT_EQ(FindInnermostStructureAt(C.Loc, TStructureType::stWhile, R), nullptr);
  }
  R.Finalize();
}

TEST(CodeStructures, BadCaseElementsGroupByElement) {
  auto B = TBadCaseElements::Create();
  auto* E1 = reinterpret_cast<TAbsElement*>(std::uintptr_t{0x10});
  auto* E2 = reinterpret_cast<TAbsElement*>(std::uintptr_t{0x20});
  B->AddLocation("foo", L(1), E1);
  B->AddLocation("bar", L(2), E2);
  B->AddLocation("FOO", L(3), E1);
  ASSERT_EQ(B->Count(), 2);
  EXPECT_EQ(B->Elements()[0]->Obj(), E1);
  ASSERT_EQ(B->Elements()[0]->BadCaseLocations().size(), 2u);
  EXPECT_EQ(B->Elements()[0]->BadCaseLocations()[1].Caption, "FOO");
  EXPECT_EQ(B->GetCount(), 2);
  EXPECT_EQ(B->GetObject(0), E1);
  EXPECT_EQ(B->GetObject(1), E2);
  ASSERT_EQ(B->GetElement(0).BadCaseLocations().size(), 2u);
  EXPECT_EQ(B->GetElement(0).BadCaseLocations()[1].Caption, "FOO");
  for (std::int32_t Bad : {2, -1}) {
    EXPECT_THROW(B->GetElement(Bad), EListError) << Bad;
    EXPECT_THROW(B->GetObject(Bad), EListError) << Bad;
  }
}

TEST(CodeStructures, CopiesShareTheLists) {
  TCodeStructures R;
  R.Initialize();
  TCodeStructures Copy = R;
  Copy.EmptyBlocks->AddLocation(L(4));
  Copy.Raises->push_back(TRaise{"re-raise", L(5), L(5)});
  EXPECT_EQ(R.EmptyBlocks->GetCount(), 1);
  EXPECT_EQ(R.Raises->size(), 1u);
  R.Finalize();
}

}  // namespace
