#include <gtest/gtest.h>

#include <vector>

#include "engine/core/QuorList.h"

using namespace korvane;

namespace {
int gItems[4];
void* const A = &gItems[0];
void* const B = &gItems[1];
void* const C = &gItems[2];
void* const X = &gItems[3];

std::vector<void*> Items(const TQuorList& l) { return {l.begin(), l.end()}; }
}  // namespace

TEST(QuorList, GrowthStep) {
  struct Case {
    std::int32_t base, step;
  } cases[] = {{0, 4},         {7, 4},          {8, 16},         {128, 16},
               {129, 32},      {8388607, 2097151}, {8388608, 1048576}, {134217727, 16777215},
               {134217728, 16777216}};
  for (const auto& c : cases) EXPECT_EQ(TQuorList::GrowthStep(c.base), c.step) << c.base;
}

TEST(QuorList, CapacityLadderFromZero) {
  auto l = TQuorList::Create(0);
  EXPECT_EQ(l->GetCapacity(), 0);
  std::vector<std::int32_t> capacities;
  for (int i = 0; i < 171; ++i) {
    l->Add(A);
    if (capacities.empty() || capacities.back() != l->GetCapacity())
      capacities.push_back(l->GetCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<std::int32_t>{4, 8, 24, 40, 56, 72, 88, 104, 120, 136, 170, 212}));
}

TEST(QuorList, InitialCapacityAndClear) {
  auto l = TQuorList::Create(100);
  EXPECT_EQ(l->GetCapacity(), 100);
  for (int i = 0; i < 100; ++i) l->Add(A);
  EXPECT_EQ(l->GetCapacity(), 100);
  EXPECT_EQ(l->Add(B), 100);
  EXPECT_EQ(l->GetCapacity(), 116);
  l->Clear();
  EXPECT_EQ(l->GetCount(), 0);
  EXPECT_EQ(l->GetCapacity(), 116);  // the initial capacity plus its step
  auto z = TQuorList::Create(0);
  z->Clear();
  EXPECT_EQ(z->GetCapacity(), 4);
}

TEST(QuorList, AddUnique) {
  auto l = TQuorList::Create(0);
  EXPECT_EQ(l->AddUnique(A), 0);
  EXPECT_EQ(l->AddUnique(B), 1);
  EXPECT_EQ(l->AddUnique(A), -1);
  EXPECT_EQ(l->GetCount(), 2);
  EXPECT_TRUE(l->AnyItems());
}

TEST(QuorList, DeleteRemoveNilAndIndexOf) {
  auto l = TQuorList::Create(2);
  for (void* p : std::vector<void*>{A, nullptr, nullptr, B, nullptr, C}) l->Add(p);
  l->RemoveNil();
  EXPECT_EQ(Items(*l), (std::vector<void*>{A, B, C}));
  EXPECT_EQ(l->IndexOf(C), 2);
  l->Delete(0);
  EXPECT_EQ(Items(*l), (std::vector<void*>{B, C}));
  EXPECT_EQ(l->IndexOf(A), -1);
  l->SetListValue(1, X);
  EXPECT_EQ(l->GetListValue(1), X);
}

TEST(QuorList, CopyList) {
  struct Case {
    std::vector<void*> own, source, result;
    std::int32_t capacity;
  } cases[] = {
      {{X, X, X}, {A, B}, {A, B, X}, 4},  // own items past the source stay
      {{X}, {A, B, C}, {A, B, C}, 4},     // room for the source was there already
      {{}, {A, B, C, A, B, C, A, B, C}, {A, B, C, A, B, C, A, B, C}, 9},  // enlarged to fit
  };
  for (const auto& c : cases) {
    auto own = TQuorList::Create(0);
    for (void* p : c.own) own->Add(p);
    auto src = TQuorList::Create(0);
    for (void* p : c.source) src->Add(p);
    own->CopyList(src);
    EXPECT_EQ(Items(*own), c.result);
    EXPECT_EQ(own->GetCapacity(), c.capacity);
  }
  auto own = TQuorList::Create(0);
  own->CopyList(IQuorList());
  EXPECT_EQ(own->GetCount(), 0);
}

TEST(QuorList, EnumeratorWalksTheCount) {
  auto l = TQuorList::Create(8);
  l->Add(A);
  l->Add(B);
  std::vector<void*> seen;
  for (auto e = l->GetEnumerator(); e.MoveNext();) seen.push_back(e.GetCurrent());
  EXPECT_EQ(seen, (std::vector<void*>{A, B}));
}
