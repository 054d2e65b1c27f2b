// The structure lists as parsing fills them, their per-module index ranges,
// the lookups of the structure holding a location, and what case
// structures decide: labels with values and ranges, coverage of an
// enumeration, empty labels and missing enumeration constants.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis/StructureRunSupport.h"
#include "engine/core/AutoStringList.h"
#include "engine/symbols/PascalType.h"

namespace structtest {
namespace {

using ::testing::ElementsAre;

class StructureLookups : public StructureRun {
 protected:
  void SetUp() override {
    StructureRun::SetUp();
    Examine("StrucMain.pas", {"StrucMain.pas"});
    auto Cases = Structs<TCaseStructure>(Structures.CaseStructures);
    ASSERT_FALSE(Cases.empty());
    Main = Cases.front()->Module();
  }
  TCaseStructure* CaseAt(const std::string& MarkName) {
    for (TCaseStructure* C : Structs<TCaseStructure>(Structures.CaseStructures))
      if (C->StartLoc() == At(Main, MarkName)) return C;
    ADD_FAILURE() << MarkName;
    return nullptr;
  }
  TModIndex Main = -1;
};

TEST_F(StructureLookups, EachKindIsListedWithItsModuleRange) {
  struct TKind {
    TStructureType Type;
    const IQuorList* List;
    std::size_t InMain;
  };
  const TKind Kinds[] = {
      {TStructureType::stIf, &Structures.IfStructures, 1},
      {TStructureType::stWhile, &Structures.WhileStructures, 1},
      {TStructureType::stFor, &Structures.ForStructures, 1},
      {TStructureType::stRepeat, &Structures.RepeatStructures, 1},
      {TStructureType::stTry, &Structures.TryStructures, 1},
      {TStructureType::stCase, &Structures.CaseStructures, 4},
  };
  for (const TKind& K : Kinds) {
    SCOPED_TRACE(static_cast<int>(K.Type));
    // Every module's range holds exactly its own entries, in one run.
    std::map<TModIndex, std::vector<std::int32_t>> ByModule;
    for (std::int32_t I = 0; I < (*K.List)->Count(); ++I)
      ByModule[static_cast<TStructure*>((*K.List)->GetListValue(I))->Module()].push_back(I);
    EXPECT_EQ(ByModule[Main].size(), K.InMain);
    for (const auto& [Module, Indexes] : ByModule) {
      std::int32_t Start = -9, Stop = -9;
      ASSERT_TRUE(Structures.GetStartStopIndex(Module, K.Type, Start, Stop));
      EXPECT_EQ(Start, Indexes.front());
      EXPECT_EQ(Stop, Indexes.back());
    }
  }
  // The used unit's two ifs come first (it is parsed first) and have a range
  // of their own.
  auto Ifs = Structs<TIfStructure>(Structures.IfStructures);
  ASSERT_EQ(Ifs.size(), 3u);
  EXPECT_EQ(Ifs[0]->Module(), Ifs[1]->Module());
  EXPECT_NE(Ifs[0]->Module(), Main);
  // A module without structures, or beyond the arrays, has no range.
  std::int32_t Start = 7, Stop = 7;
  EXPECT_FALSE(Structures.GetStartStopIndex(Main + 50, TStructureType::stIf, Start, Stop));
  EXPECT_FALSE(Structures.GetStartStopIndex(-1, TStructureType::stIf, Start, Stop));
  EXPECT_FALSE(Structures.GetStartStopIndex(Main, TStructureType::stNone, Start, Stop));
  EXPECT_EQ(Start, 7);
}

TEST_F(StructureLookups, InnermostStructureHoldingALocation) {
  const TLoc InWhile = At(Main, "InWhile");
  TStructure* Any = FindInnermostAnyStructureAt(InWhile, Structures);
  ASSERT_NE(Any, nullptr);
  EXPECT_TRUE(Any->IsWhileStructure());
  EXPECT_EQ(Any->StartLoc(), At(Main, "While1"));
  TStructure* If = FindInnermostIfAt(InWhile, Structures);
  ASSERT_NE(If, nullptr);
  EXPECT_EQ(If->StartLoc(), At(Main, "If1"));
  EXPECT_EQ(FindInnermostLoopAt(InWhile, Structures), Any);
  EXPECT_TRUE(LocInAnyLoop(InWhile, Structures));
  EXPECT_TRUE(LocInTopLevelIfMainBlock(InWhile, Structures));
  EXPECT_EQ(Any->ParentStructure(), If);
  EXPECT_EQ(Any->Level(), 1);
  EXPECT_TRUE(StructureEnclosesStrictly(If, Any));
  EXPECT_FALSE(StructureEnclosesStrictly(Any, If));
  EXPECT_FALSE(StructureEnclosesStrictly(If, If));  // not strictly
  EXPECT_FALSE(StructureEnclosesStrictly(If, nullptr));
  EXPECT_FALSE(StructureEnclosesStrictly(nullptr, Any));

  // The else part lies in the if but in no loop and not in its main block.
  const TLoc InElse = At(Main, "InElse");
  EXPECT_EQ(FindInnermostAnyStructureAt(InElse, Structures), If);
  EXPECT_FALSE(LocInAnyLoop(InElse, Structures));
  EXPECT_FALSE(LocInTopLevelIfMainBlock(InElse, Structures));
  EXPECT_TRUE(SomeTopLevelIfMainLacksLoc(InElse, Structures));
  EXPECT_EQ(FindInnermostLoopAt(At(Main, "LabelRed"), Structures), nullptr);

  // The innermost conditional structure of a case label line is the case.
  TCondStructure* Cond = nullptr;
  ASSERT_TRUE(FindInnermostCondStructureAt(Structures, At(Main, "LabelRed"), Cond));
  EXPECT_EQ(Cond, CaseAt("Case1"));
  EXPECT_TRUE(LocsInSameCondStructure(Structures, At(Main, "LabelRed"), At(Main, "LabelRange")));
  EXPECT_FALSE(LocsInSameCondStructure(Structures, InWhile, At(Main, "LabelRed")));

  // The try structures of one subprogram.
  std::vector<TTryStructure*> Tries;
  ASSERT_TRUE(CollectTryStructuresOfSub(Sub("Kinds"), Structures, Tries));
  ASSERT_EQ(Tries.size(), 1u);
  EXPECT_EQ(Tries[0]->StartLoc(), At(Main, "Try1"));
  Tries.clear();
  EXPECT_FALSE(CollectTryStructuresOfSub(Sub("Covered"), Structures, Tries));
}

TEST_F(StructureLookups, CaseLabelsHoldTheirValuesAndRanges) {
  TCaseStructure* C = CaseAt("Case1");
  ASSERT_NE(C, nullptr);
  ASSERT_EQ(C->CaseLabels().size(), 2u);
  const TCaseLabel& Red = *C->CaseLabels()[0];
  const TCaseLabel& Range = *C->CaseLabels()[1];
  EXPECT_EQ(Red.StartLoc(), At(Main, "LabelRed"));
  ASSERT_EQ(Red.CaseListsLow.size(), 1u);
  EXPECT_EQ(Red.CaseListsLow[0]->Name(), "Red");
  EXPECT_EQ(Red.CaseListsHigh[0], nullptr);
  ASSERT_EQ(Range.CaseListsLow.size(), 2u);
  EXPECT_EQ(Range.CaseListsLow[0]->Name(), "Green");
  EXPECT_EQ(Range.CaseListsLow[1]->Name(), "Blue");
  EXPECT_EQ(Range.CaseListsHigh[1], nullptr);
  // Labels chain as ifs: one level deeper each, only the first in a block.
  EXPECT_EQ(Red.Level(), C->Level());
  EXPECT_EQ(Range.Level(), C->Level() + 1);
  EXPECT_EQ(Red.ParentBlock(), C->MainBlock());
  EXPECT_EQ(Range.ParentBlock(), nullptr);
  ASSERT_NE(C->SelectorType, nullptr);
  EXPECT_EQ(C->SelectorType->Name(), "TColor");
  // Red's else block is the rest of the case.
  ASSERT_NE(Red.ElseBlock(), nullptr);
  EXPECT_EQ(Red.ElseBlock()->StartLoc(), At(Main, "LabelRange"));
  EXPECT_TRUE(C->LocsInSameBlock(At(Main, "LabelRange"), At(Main, "LabelRange")));

  TStringList SL;
  C->DebugDisplay(SL, 0);
  bool SawHigh = false;
  for (std::int32_t I = 0; I < SL.GetCount(); ++I)
    if (SL.Get(I).find("CaseListsLow[1]=Blue") != std::string::npos) SawHigh = true;
  EXPECT_TRUE(SawHigh);
}

TEST_F(StructureLookups, CoverageOfTheEnumerationAndTheCaseFindings) {
  struct TCase {
    const char* Case;
    bool Covers;
    std::vector<std::string> Missing;
  };
  const TCase Cases[] = {
      {"Case1", false, {"Black"}},
      {"CaseAll", true, {}},
      {"CaseElse", true, {}},
      {"CaseEmpty", false, {"Black"}},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Case);
    TCaseStructure* C = CaseAt(T.Case);
    ASSERT_NE(C, nullptr);
    ILocList Locs = NewLocList(8, 8);
    IQuorList Objs = TQuorList::Create(8);
    EXPECT_EQ(C->CoversAllValues(Locs, Objs), T.Covers);
    std::vector<std::string> Names;
    for (void* P : *Objs) Names.push_back(static_cast<TAbsElement*>(P)->Name());
    EXPECT_EQ(Names, T.Missing);
    // Once per missing member, at the case's start.
    EXPECT_EQ(Lines(Locs), std::vector<TExpandedLine>(T.Missing.size(), Mark(T.Case)));

    ILocList Warn57 = NewLocList(8, 8);
    IQuorList Warn57Objs = TQuorList::Create(8);
    EXPECT_EQ(C->WARN57_EnumMissingInCase(Warn57, Warn57Objs), !T.Covers);
    EXPECT_EQ(Warn57->GetCount(), static_cast<int>(T.Missing.size()));
  }
  // An else part covers at once, and WARN57 never applies then.
  EXPECT_TRUE(CaseAt("CaseElse")->HasElseBlock());

  ILocList Empty = NewLocList(8, 8);
  EXPECT_TRUE(CaseAt("CaseEmpty")->WARN28_EmptyCaseLabels(Empty));
  EXPECT_THAT(Lines(Empty), ElementsAre(Mark("EmptyRed"), Mark("EmptyBlue")));
  ILocList None = NewLocList(8, 8);
  EXPECT_FALSE(CaseAt("CaseAll")->WARN28_EmptyCaseLabels(None));
  EXPECT_EQ(None->GetCount(), 0);
}

TEST_F(StructureLookups, ReferencesInTheLabelsOfACase) {
  // A's references in Covered: one in each label of CaseAll, the else
  // part of CaseElse, and one label of CaseEmpty.
  TAbsSubprog* Covered = Sub("Covered");
  ASSERT_NE(Covered, nullptr);
  const TAbsBaseElement* A = nullptr;
  for (std::int32_t I = 0; I < Ids->ParamsList->NumItems(); ++I) {
    auto* E = static_cast<TAbsBaseElement*>(Ids->ParamsList->GetItem(I));
    if (E->Name() == "A" && E->SubProgOwner() == Covered) A = E;
  }
  ASSERT_NE(A, nullptr);
  EXPECT_TRUE(CaseAt("CaseAll")->RefsInAllLabels(A->RefList()));
  EXPECT_TRUE(CaseAt("CaseElse")->RefsInAllLabels(A->RefList()));
  EXPECT_FALSE(CaseAt("CaseEmpty")->RefsInAllLabels(A->RefList()));
  EXPECT_TRUE(CaseAt("CaseEmpty")->RefInAnyLabel(A->RefList()));
  // An empty reference list is in no label.
  TRefList NoRefs(2, 0);
  EXPECT_FALSE(CaseAt("CaseAll")->RefInAnyLabel(&NoRefs));
}


TEST_F(StructureLookups, RangesMarkTheMembersBetweenTheirBounds) {
  // Labels with ranges, built on the parsed enumeration: the members of a
  // range count in declaration order, a reversed range counts none.
  TCaseStructure* Parsed = CaseAt("Case1");
  ASSERT_NE(Parsed, nullptr);
  TPascalType* Color = Parsed->SelectorType;
  ASSERT_NE(Color, nullptr);
  auto Member = [&](std::string_view Name) -> TAbsElement* {
    for (TAbsBaseElement* M : Color->Members())
      if (M->Name() == Name) return M;
    ADD_FAILURE() << Name;
    return nullptr;
  };
  struct TCase {
    std::vector<std::pair<const char*, const char*>> Lists;
    std::vector<std::string> Missing;
  };
  const TCase Cases[] = {
      {{{"Red", "Blue"}}, {"Black"}},
      {{{"Red", nullptr}, {"Green", "Black"}}, {}},
      {{{"Black", "Red"}}, {"Red", "Green", "Blue", "Black"}},
      {{{"Blue", "Blue"}}, {"Red", "Green", "Black"}},
  };
  for (const TCase& T : Cases) {
    TCaseStructure C(TLoc{Main, 5}, nullptr);
    TCaseLabel* L = TCaseLabel::Add(TLoc{Main, 6}, &C);
    for (const auto& [Lo, Hi] : T.Lists) L->AddCaseList(Member(Lo), Hi ? Member(Hi) : nullptr);
    C.SetStopLoc(TLoc{Main, 8});
    EXPECT_EQ(C.SelectorType, Color);
    IQuorList Objs = TQuorList::Create(4);
    EXPECT_EQ(C.CoversAllValues(nullptr, Objs), T.Missing.empty());
    std::vector<std::string> Names;
    for (void* P : *Objs) Names.push_back(static_cast<TAbsElement*>(P)->Name());
    EXPECT_EQ(Names, T.Missing);
  }
  // Without a known enumeration selector nothing is covered and nothing
  // is collected.
  TCaseStructure Unknown(TLoc{Main, 5}, nullptr);
  TCaseLabel::Add(TLoc{Main, 6}, &Unknown);
  ILocList Locs = NewLocList(4, 4);
  EXPECT_TRUE(Unknown.WARN57_EnumMissingInCase(Locs, nullptr));
  EXPECT_EQ(Locs->GetCount(), 0);
}

}  // namespace
}  // namespace structtest
