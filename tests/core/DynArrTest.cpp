#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DynArr.h"

using namespace korvane;

namespace {

// Distinct non-nil pointers for the items.
int gItems[8];
void* const A = &gItems[0];
void* const B = &gItems[1];
void* const C = &gItems[2];
void* const X = &gItems[5];
void* const Y = &gItems[6];
void* const Z = &gItems[7];

std::vector<void*> Items(const TDynPointerArray& a) {
  std::vector<void*> r;
  for (void* p : a) r.push_back(p);
  return r;
}

IDynPointerArray Make(std::initializer_list<void*> items, std::int32_t initial = 4,
                      std::int32_t delta = 4) {
  auto a = TDynPointerArray::Create(initial, delta);
  for (void* p : items) a->Add(p);
  return a;
}

struct Obj {
  static inline std::vector<int> Freed;
  int Id;
  ~Obj() { Freed.push_back(Id); }
};

}  // namespace

TEST(DynPointerArray, AddGrowsByDelta) {
  auto a = TDynPointerArray::Create(2, 3);
  EXPECT_EQ(a->GetSize(), 2);
  EXPECT_FALSE(a->AnyItems());
  a->Add(A);
  a->Add(B);
  EXPECT_EQ(a->GetSize(), 2);
  a->Add(C);
  EXPECT_EQ(a->GetSize(), 5);
  EXPECT_EQ(a->GetCount(), 3);
  EXPECT_EQ(Items(*a), (std::vector<void*>{A, B, C}));
  // A growth step of 0 still makes room.
  auto z = TDynPointerArray::Create(0, 0);
  z->Add(A);
  z->Add(B);
  EXPECT_EQ(Items(*z), (std::vector<void*>{A, B}));
}

TEST(DynPointerArray, SetListValueBeyondTheAllocation) {
  auto a = TDynPointerArray::Create(0, 4);
  a->SetListValue(10, A);
  EXPECT_EQ(a->GetSize(), 15);
  EXPECT_EQ(a->GetCount(), 11);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a->GetListValue(i), nullptr) << i;
  EXPECT_EQ(a->GetListValue(10), A);
  // Inside the allocation: no growth, the count follows the index.
  a->SetListValue(12, B);
  EXPECT_EQ(a->GetSize(), 15);
  EXPECT_EQ(a->GetCount(), 13);
  a->SetListValue(3, C);
  EXPECT_EQ(a->GetCount(), 13);
  EXPECT_EQ(a->GetListValue(3), C);
}

TEST(DynPointerArray, AddUniqueAndIndexOf) {
  auto a = Make({A, B});
  a->AddUnique(A);
  EXPECT_EQ(Items(*a), (std::vector<void*>{A, B}));
  a->AddUnique(C);
  EXPECT_EQ(Items(*a), (std::vector<void*>{A, B, C}));
  EXPECT_EQ(a->IndexOf(B), 1);
  EXPECT_EQ(a->IndexOf(X), -1);
  EXPECT_EQ(a->IndexOf(nullptr), -1);
}

TEST(DynPointerArray, RemoveNilKeepsOrder) {
  struct Case {
    std::vector<void*> before, after;
  } cases[] = {
      {{A, nullptr, nullptr, B, nullptr, C}, {A, B, C}},
      {{}, {}},
      {{nullptr, nullptr}, {}},
      {{A, B}, {A, B}},
      {{nullptr, A}, {A}},
      {{A, nullptr}, {A}},
  };
  for (const auto& c : cases) {
    auto a = TDynPointerArray::Create(2, 2);
    for (void* p : c.before) a->Add(p);
    a->RemoveNil();
    EXPECT_EQ(Items(*a), c.after);
    EXPECT_EQ(a->GetCount(), static_cast<std::int32_t>(c.after.size()));
  }
}

TEST(DynPointerArray, DeleteShiftsDown) {
  auto a = Make({A, B});
  a->Delete(0);
  EXPECT_EQ(Items(*a), std::vector<void*>{B});
  EXPECT_EQ(a->GetList()[1], B);  // the freed last slot keeps its old value
  auto b = Make({A, B, C});
  b->Delete(2);
  EXPECT_EQ(Items(*b), (std::vector<void*>{A, B}));
}

TEST(DynPointerArray, ClearStartsAfresh) {
  auto a = Make({A, B, C, X, Y}, 2, 2);
  EXPECT_EQ(a->GetSize(), 6);
  a->Clear();
  EXPECT_EQ(a->GetCount(), 0);
  EXPECT_EQ(a->GetSize(), 2);
  EXPECT_EQ(a->GetList()[0], nullptr);
}

TEST(DynPointerArray, CopyArray) {
  struct Case {
    std::vector<void*> own;
    std::int32_t ownInitial;
    std::vector<void*> source;
    std::vector<void*> result;
    std::int32_t size;
  } cases[] = {
      {{X, Y, Z}, 3, {A, B}, {A, B, Z}, 3},     // own items past the source stay
      {{X}, 1, {A, B, C}, {A, B, C}, 3 + 2},    // enlarged to the count + delta
      {{}, 4, {}, {}, 4},
  };
  for (const auto& c : cases) {
    auto own = TDynPointerArray::Create(c.ownInitial, 2);
    for (void* p : c.own) own->Add(p);
    auto src = TDynPointerArray::Create(1, 1);
    for (void* p : c.source) src->Add(p);
    own->CopyArray(src);
    EXPECT_EQ(Items(*own), c.result);
    EXPECT_EQ(own->GetSize(), c.size);
  }
  auto own = Make({A});
  own->CopyArray(IDynPointerArray());
  EXPECT_EQ(Items(*own), std::vector<void*>{A});
}

TEST(DynPointerArray, Enumerator) {
  auto a = Make({A, nullptr, B});
  std::vector<void*> seen;
  for (auto e = a->GetEnumerator(); e.MoveNext();) seen.push_back(e.GetCurrent());
  EXPECT_EQ(seen, (std::vector<void*>{A, nullptr, B}));
  auto empty = Make({});
  EXPECT_FALSE(empty->GetEnumerator().MoveNext());
}

TEST(DynPointerArray, OwningArrayFreesEachObjectOnceLastFirst) {
  Obj::Freed.clear();
  {
    IDynPointerArray a = TDynPointerArray::Create(2, 2, true, DeleteObject<Obj>);
    EXPECT_TRUE(a->GetOwnsObjects());
    for (int i = 1; i <= 5; ++i) a->Add(new Obj{i});
    a->Add(nullptr);
    IDynPointerArray second = a;  // a second reference keeps it alive
    a.reset();
    EXPECT_TRUE(Obj::Freed.empty());
  }
  EXPECT_EQ(Obj::Freed, (std::vector<int>{5, 4, 3, 2, 1}));
}

TEST(DynPointerArray, ClearDeleteAndRemoveNilNeverFree) {
  Obj::Freed.clear();
  Obj* kept = new Obj{1};
  Obj* dropped = new Obj{2};
  {
    auto a = TDynPointerArray::Create(4, 4, true, DeleteObject<Obj>);
    a->Add(dropped);
    a->Add(nullptr);
    a->Add(kept);
    a->Delete(0);
    a->RemoveNil();
    EXPECT_TRUE(Obj::Freed.empty());
    EXPECT_EQ(a->GetCount(), 1);
  }
  EXPECT_EQ(Obj::Freed, std::vector<int>{1});
  delete dropped;
  auto b = TDynPointerArray::Create(4, 4, true, DeleteObject<Obj>);
  Obj::Freed.clear();
  Obj* cleared = new Obj{3};
  b->Add(cleared);
  b->Clear();
  b.reset();
  EXPECT_TRUE(Obj::Freed.empty());
  delete cleared;
}

TEST(DynPointerArray, OwningNeedsADeleter) {
  EXPECT_THROW(TDynPointerArray(1, 1, true), std::invalid_argument);
  TDynPointerArray a(1, 1);
  EXPECT_THROW(a.SetOwnsObjects(true), std::invalid_argument);
  a.SetOwnsObjects(true, DeleteObject<Obj>);
  EXPECT_TRUE(a.GetOwnsObjects());
}

TEST(DynIntegerArray, Dump) {
  struct Case {
    std::vector<std::int32_t> items;
    const char* dump;
  } cases[] = {{{}, ""}, {{1, 2, 3}, "[1,2,3]"}, {{-5}, "[-5]"}, {{0, 2147483647}, "[0,2147483647]"}};
  for (const auto& c : cases) {
    auto a = TDynIntegerArray::Create(1, 1);
    for (auto v : c.items) a->Add(v);
    EXPECT_EQ(a->Dump(), c.dump);
  }
}

TEST(DynIntegerArray, Operations) {
  auto a = TDynIntegerArray::Create(2, 3);
  a->Add(10);
  a->Add(20);
  a->Add(30);
  EXPECT_EQ(a->GetSize(), 5);
  a->AddUnique(20);
  EXPECT_EQ(a->GetCount(), 3);
  EXPECT_TRUE(a->Exists(30));
  EXPECT_FALSE(a->Exists(40));
  EXPECT_EQ(a->IndexOf(30), 2);
  a->Delete(0);
  EXPECT_EQ(a->Dump(), "[20,30]");
  a->SetListValue(7, 5);  // beyond the allocation: 7 + 3 + 1
  EXPECT_EQ(a->GetSize(), 11);
  // Index 2 still holds what Delete left in the slot it freed.
  EXPECT_EQ(a->Dump(), "[20,30,30,0,0,0,0,5]");
  std::vector<std::int32_t> seen;
  for (auto e = a->GetEnumerator(); e.MoveNext();) seen.push_back(e.GetCurrent());
  EXPECT_EQ(seen.size(), 8u);
  a->Clear();
  EXPECT_EQ(a->GetCount(), 0);
  EXPECT_EQ(a->GetSize(), 2);
}

TEST(DynStringArray, IndexOfUnderEachCaseRule) {
  struct Case {
    bool cs;
    const char* sought;
    std::int32_t index;
  } cases[] = {
      {false, "abc", 0},
      {false, "ABC", 0},
      {false, "\xC3\xA4" "bc", -1},  // small a with diaeresis vs the capital
      {false, "\xC3\x84" "BC", 1},
      {true, "abc", -1},
      {true, "ABC", 0},
      {true, "", -1},
  };
  for (const auto& c : cases) {
    TDynStringArray a(1, 1, c.cs);
    a.Add("ABC");
    a.Add("\xC3\x84" "bc");
    EXPECT_EQ(a.IndexOf(c.sought), c.index) << c.cs << " " << c.sought;
  }
}

TEST(DynStringArray, GrowsWithoutMovingTexts) {
  TDynStringArray a(2, 3, true);
  EXPECT_EQ(a.Add("first"), 0);
  const std::string& first = a.GetListValue(0);
  const char* data = first.data();  // a short text lives inside the string object
  EXPECT_EQ(a.Add("second"), 1);
  EXPECT_EQ(a.GetSize(), 2);
  EXPECT_EQ(a.Add("third"), 2);
  EXPECT_EQ(a.GetSize(), 5);
  for (int i = 3; i < 100; ++i) a.Add("t" + std::to_string(i));
  EXPECT_EQ(a.GetSize(), 2 + 3 * 33);
  EXPECT_EQ(&a.GetListValue(0), &first);
  EXPECT_EQ(first.data(), data);
  EXPECT_EQ(a.GetListValue(99), "t99");
  std::vector<std::string> seen;
  for (auto e = a.GetEnumerator(); e.MoveNext();) seen.push_back(e.GetCurrent());
  ASSERT_EQ(seen.size(), 100u);
  EXPECT_EQ(seen[2], "third");
}

TEST(DynStringArray, CountWriteSetsTheFieldOnly) {
  TDynStringArray a(4, 4, false);
  a.Add("a");
  a.Add("b");
  a.SetCount(1);
  EXPECT_EQ(a.GetCount(), 1);
  EXPECT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a.IndexOf("b"), -1);
  EXPECT_EQ(a.Add("c"), 1);
  EXPECT_EQ(a.GetListValue(1), "c");
}
