#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/AutoList.h"
#include "engine/core/RtlErrors.h"

using namespace korvane;

namespace {
int gItems[4];
void* const A = &gItems[0];
void* const B = &gItems[1];
void* const C = &gItems[2];

std::vector<void*> Items(const TAutoList& l) { return {l.begin(), l.end()}; }

// The message of the EListError the call raises, or "" when it raises none.
std::string ListError(const std::function<void()>& f) {
  try {
    f();
  } catch (const EListError& e) {
    return e.what();
  }
  return "";
}

struct Obj {
  static inline std::vector<int> Freed;
  int Id;
  ~Obj() { Freed.push_back(Id); }
};
}  // namespace

TEST(AutoList, BadIndexesRaiseTheListIndexError) {
  IAutoList l = TAutoList::Create();
  l->Add(A);
  l->Add(B);
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {"Get past the end", [&] { l->Get(2); }, "List index out of bounds (2)"},
      {"Get -1", [&] { l->Get(-1); }, "List index out of bounds (-1)"},
      {"Put", [&] { l->Put(5, C); }, "List index out of bounds (5)"},
      {"Delete", [&] { l->Delete(2); }, "List index out of bounds (2)"},
      {"Insert past the end", [&] { l->Insert(3, C); }, "List index out of bounds (3)"},
      {"Capacity below count", [&] { l->SetCapacity(1); }, "List capacity out of bounds (1)"},
      {"Negative count", [&] { l->SetCount(-1); }, "List count out of bounds (-1)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListError(c.call), c.message) << c.what;
  EXPECT_EQ(Items(*l), (std::vector<void*>{A, B}));
}

TEST(AutoList, InsertRemoveAndPack) {
  IAutoList l = TAutoList::Create();
  EXPECT_FALSE(l->AnyItems());
  l->Add(A);
  l->Insert(1, B);  // at the count: appends
  l->Insert(0, B);
  EXPECT_EQ(Items(*l), (std::vector<void*>{B, A, B}));
  EXPECT_EQ(l->Remove(B), 0);  // the first occurrence
  EXPECT_EQ(Items(*l), (std::vector<void*>{A, B}));
  EXPECT_EQ(l->Remove(C), -1);
  l->SetCount(4);
  EXPECT_EQ(l->Get(3), nullptr);
  l->Put(2, C);
  l->Pack();
  EXPECT_EQ(Items(*l), (std::vector<void*>{A, B, C}));
  EXPECT_GE(l->GetCapacity(), 4);
}

TEST(AutoList, SortByComparison) {
  int values[] = {3, 1, 2};
  IAutoList l = TAutoList::Create();
  for (int& v : values) l->Add(&v);
  l->Sort([](void* a, void* b) { return *static_cast<int*>(a) - *static_cast<int*>(b); });
  std::vector<int> sorted;
  for (void* p : *l) sorted.push_back(*static_cast<int*>(p));
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3}));
}

TEST(AutoList, OwningListFreesLastFirstOnlyWhenItGoes) {
  Obj::Freed.clear();
  Obj* first = new Obj{1};
  Obj* deleted = new Obj{2};
  {
    IAutoList l = TAutoList::Create(true, DeleteObject<Obj>);
    l->Add(first);
    l->Add(deleted);
    l->Delete(1);  // deleting never frees
    l->Clear();    // nor does clearing
    EXPECT_TRUE(Obj::Freed.empty());
    l->Add(new Obj{3});
    l->Add(nullptr);
    l->Add(new Obj{4});
  }
  EXPECT_EQ(Obj::Freed, (std::vector<int>{4, 3}));
  delete first;
  delete deleted;
  EXPECT_THROW(TAutoList(true), std::invalid_argument);
}

TEST(AutoList, SetLHandsBackThePreviousList) {
  IAutoList l = TAutoList::Create();
  l->Add(A);
  auto replacement = std::make_unique<TList>();
  replacement->Add(B);
  replacement->Add(C);
  std::unique_ptr<TList> previous = l->SetL(std::move(replacement));
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous->Get(0), A);
  EXPECT_EQ(Items(*l), (std::vector<void*>{B, C}));
}
