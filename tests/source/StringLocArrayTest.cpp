#include <gtest/gtest.h>

#include "core/StringListTestSupport.h"
#include "engine/source/SourceRunState.h"
#include "engine/source/StringLocArray.h"

using namespace korvane;

namespace {

TEST(StringLocArray, EntriesKeepTheirLocations) {
  auto A = TStringLocArray::Create(true);
  A->AddLocation("zeta", TLoc{3, 40});
  A->AddLocation("Alpha", TLoc{-1, -1});
  A->AddLocation("beta", TLoc{7, 2000000000});
  A->AddLocationByLine("gamma", 9);
  ASSERT_EQ(A->Count(), 4);
  EXPECT_EQ(A->GetCaption(0), "Alpha");
  EXPECT_EQ(A->GetLocation(0), UndefinedLoc);
  EXPECT_EQ(A->GetCaption(1), "beta");
  EXPECT_EQ(A->GetLocation(1), (TLoc{7, 2000000000}));
  EXPECT_EQ(A->GetLocation(2), (TLoc{0, 9}));
  EXPECT_EQ(A->GetLocation(3), (TLoc{3, 40}));
  EXPECT_EQ(A->IndexOf("ZETA", TLoc{3, 40}), 3);
  EXPECT_EQ(A->IndexOf("zeta", TLoc{3, 41}), -1);
  EXPECT_EQ(A->GetCaptionByLine(2000000000), "beta");
  EXPECT_EQ(A->GetCaptionByLine(40), "zeta");  // whatever the module
  EXPECT_EQ(A->GetCaptionByLine(5), "");
  A->Delete(3);
  EXPECT_EQ(A->IndexOf("zeta", TLoc{3, 40}), -1);
}

TEST(StringLocArray, RenamedEntryMovesToItsSortedPlace) {
  auto A = TStringLocArray::Create(true);
  A->AddLocation("alpha", TLoc{2, 1});
  A->AddLocation("beta", TLoc{2, 2});
  A->AddLocation("zeta", TLoc{3, 40});
  A->SetCaption(2, "aaa");  // moves to its sorted place with its location
  EXPECT_EQ(A->GetCaption(0), "aaa");
  EXPECT_EQ(A->GetLocation(0), (TLoc{3, 40}));
  EXPECT_EQ(A->GetCaption(2), "beta");
  A->Delete(0);
  EXPECT_EQ(A->IndexOf("aaa", TLoc{3, 40}), -1);
  EXPECT_EQ(A->Count(), 2);
}

TEST(StringLocArray, UnsortedKeepsOrder) {
  auto A = TStringLocArray::Create();
  A->AddLocation("b", TLoc{1, 1});
  A->AddLocation("a", TLoc{1, 2});
  EXPECT_EQ(A->GetCaption(0), "b");
  EXPECT_EQ(A->GetLocation(1), (TLoc{1, 2}));
  A->SetLocation(1, TLoc{4, 5});
  A->SetCaption(0, "c");  // stays in place
  EXPECT_EQ(A->GetCaption(0), "c");
  EXPECT_EQ(A->GetLocation(0), (TLoc{1, 1}));
  EXPECT_EQ(A->GetCaption(1), "a");
  EXPECT_EQ(A->GetLocation(1), (TLoc{4, 5}));
  A->Clear();
  EXPECT_EQ(A->Count(), 0);
}

TEST(SourceRunState, FreshRunState) {
  TSourceRunState G;
  ASSERT_TRUE(G.StringTable && G.StringTableCS && G.IncludeFileCache);
  EXPECT_FALSE(G.StringTable->CaseSensitive());
  EXPECT_TRUE(G.StringTableCS->CaseSensitive());
  EXPECT_FALSE(G.SearchedStringsRef);
  // The callbacks may be called before a host installs its own.
  G.UpdateCaptionProc("Loading ", "x.pas");
  G.UpdateCounterProc(1, 0);
  G.StringsFound->Add("b;f;1");
  G.StringsFound->Add("a;f;1");
  G.StringsFound->Add("a;f;1");
  EXPECT_EQ(korvane::testing::LinesText(G.StringsFound), "a;f;1\r\nb;f;1\r\n");
  EXPECT_EQ(SourceRunState(), nullptr);  // making a state installs no run
}

}  // namespace
