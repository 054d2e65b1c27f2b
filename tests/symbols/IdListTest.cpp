#include <gtest/gtest.h>

#include <set>

#include "engine/symbols/IdList.h"

using namespace korvane;

namespace {

alignas(8) char IdStorage[8];
TAbsElement* Id(int i) { return reinterpret_cast<TAbsElement*>(&IdStorage[i]); }

}  // namespace

TEST(IdList, AddIdKeepsDuplicatesAndAddFirstIdDoesNot) {
  TIdList L;
  EXPECT_EQ(L.NumItems(), 0);
  L.AddId(Id(1));
  L.AddId(Id(1));
  EXPECT_EQ(L.NumItems(), 2);
  L.AddFirstId(Id(1));
  EXPECT_EQ(L.NumItems(), 2);
  L.AddFirstId(Id(2));
  EXPECT_EQ(L.GetNumItems(), 3);
  EXPECT_EQ(L.GetItem(0), Id(1));
  EXPECT_EQ(L.GetItem(2), Id(2));
  EXPECT_EQ(L.Items->GetInitialSize(), 64);
  EXPECT_FALSE(L.Items->GetOwnsObjects());
}

TEST(IdList, RemoveNilPointersKeepsTheOrderOfTheOthers) {
  TIdList L;
  for (int i = 0; i < 5; ++i) L.AddId(Id(i));
  L.RemoveNilPointers();  // nothing to remove
  ASSERT_EQ(L.NumItems(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(L.GetItem(i), Id(i));

  // The code handler blanks the entries it drops, then compacts the list.
  L.Items->SetListValue(0, nullptr);
  L.Items->SetListValue(2, nullptr);
  L.Items->SetListValue(3, nullptr);
  EXPECT_EQ(L.NumItems(), 5);  // blanked entries still count
  L.RemoveNilPointers();
  ASSERT_EQ(L.NumItems(), 2);
  EXPECT_EQ(L.GetItem(0), Id(1));
  EXPECT_EQ(L.GetItem(1), Id(4));
}

TEST(IdList, ListsGrowPastTheirInitialSize) {
  TIdList L;
  std::vector<int> Marks(200);
  for (auto& M : Marks) L.AddId(reinterpret_cast<TAbsElement*>(&M));
  ASSERT_EQ(L.NumItems(), 200);
  EXPECT_EQ(L.GetItem(199), reinterpret_cast<TAbsElement*>(&Marks[199]));
}

TEST(IdentifierLists, InitializeCreatesTwentyListsInFieldOrder) {
  TIdentifierLists Ids;
  for (TIdList* L : Ids.AllLists()) EXPECT_EQ(L, nullptr);
  Ids.Initialize();
  const TIdList* const Expected[IdentifierListCount] = {
      Ids.ConstructorsList.get(),   Ids.ConstsList.get(),       Ids.DestructorsList.get(),
      Ids.DfmObjectsList.get(),     Ids.FieldInstancesList.get(), Ids.FieldsList.get(),
      Ids.FuncsList.get(),          Ids.LabelsList.get(),       Ids.ModuleBlocksList.get(),
      Ids.ModulesList.get(),        Ids.OperatorsList.get(),    Ids.ParamsList.get(),
      Ids.ProcsList.get(),          Ids.PropsList.get(),        Ids.PropertyInstancesList.get(),
      Ids.StrucFuncsList.get(),     Ids.StrucProcsList.get(),   Ids.TypesList.get(),
      Ids.VarsList.get(),           Ids.ThirdPartyIds.get(),
  };
  const auto All = Ids.AllLists();
  std::set<const TIdList*> Distinct;
  for (int i = 0; i < IdentifierListCount; ++i) {
    EXPECT_NE(All[static_cast<std::size_t>(i)], nullptr) << i;
    EXPECT_EQ(All[static_cast<std::size_t>(i)], Expected[i]) << i;
    Distinct.insert(All[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(Distinct.size(), 20u);

  Ids.VarsList->AddId(Id(3));
  Ids.ThirdPartyIds->AddId(Id(4));
  EXPECT_EQ(Ids.VarsList->NumItems(), 1);
  EXPECT_EQ(Ids.ThirdPartyIds->NumItems(), 1);
  EXPECT_EQ(Ids.ConstsList->NumItems(), 0);
}

TEST(IdentifierLists, FinalizeTwiceIsHarmlessAndLeavesEveryListNil) {
  TIdentifierLists Ids;
  Ids.Finalize();  // before Initialize: nothing to free
  Ids.Initialize();
  Ids.TypesList->AddId(Id(1));
  Ids.Finalize();
  for (TIdList* L : Ids.AllLists()) EXPECT_EQ(L, nullptr);
  Ids.Finalize();
  for (TIdList* L : Ids.AllLists()) EXPECT_EQ(L, nullptr);
  // A later run can start again.
  Ids.Initialize();
  EXPECT_EQ(Ids.TypesList->NumItems(), 0);
}
