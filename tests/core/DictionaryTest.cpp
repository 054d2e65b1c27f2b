#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Dictionary.h"

using namespace korvane;

namespace {

void* D(std::intptr_t n) { return reinterpret_cast<void*>(n); }

std::string KeyN(int i) { return "key" + std::to_string(i); }

// Keys that all fall into one bucket of a string dictionary with NumBuckets
// buckets (case-insensitive hash).
std::vector<std::string> CollidingKeys(std::uint32_t NumBuckets, std::size_t N) {
  std::vector<std::string> keys;
  std::uint32_t bucket = HashStringAsciiUpper("k0") % NumBuckets;
  for (int i = 0; keys.size() < N; ++i) {
    std::string k = "k" + std::to_string(i);
    if (HashStringAsciiUpper(k) % NumBuckets == bucket) keys.push_back(k);
  }
  return keys;
}

struct Tracked {
  static inline std::vector<int> Freed;
  int Id;
};
void FreeTracked(void* p) {
  Tracked::Freed.push_back(static_cast<Tracked*>(p)->Id);
  delete static_cast<Tracked*>(p);
}

}  // namespace

TEST(Dictionary, NextBucketCountFollowsThePrimeLadder) {
  struct Case {
    std::uint32_t current, next;
  } cases[] = {{0, 53},        {53, 97},        {97, 193},       {400, 769},
               {65536, 98317}, {393241, 786433}, {786432, 786433}, {786433, 1572867},
               {1572867, 3145735}};
  for (const auto& c : cases) EXPECT_EQ(NextBucketCount(c.current), c.next) << c.current;
}

// Adds entries one by one and checks the bucket count right before and at
// the entry that makes the table half full.
TEST(Dictionary, GrowsWhenHalfFull) {
  struct Case {
    std::uint32_t initial;
    int growsAt;
    std::uint32_t grown;
  } cases[] = {{53, 27, 97}, {400, 200, 769}, {65536, 32768, 98317}};
  for (const auto& c : cases) {
    TQuorDictionaryString d(false, false, c.initial);
    for (int i = 1; i < c.growsAt; ++i) d.AddUnique(KeyN(i), D(i));
    EXPECT_EQ(d.NumBuckets(), c.initial) << c.initial;
    d.AddUnique(KeyN(c.growsAt), D(c.growsAt));
    EXPECT_EQ(d.NumBuckets(), c.grown) << c.initial;
    EXPECT_EQ(d.NumItems(), static_cast<std::uint32_t>(c.growsAt));
    // Every entry survives the rehash.
    for (int i = 1; i <= c.growsAt; ++i) {
      void* data = nullptr;
      ASSERT_TRUE(d.GetData(KeyN(i), data)) << i;
      EXPECT_EQ(data, D(i));
    }
  }
}

TEST(Dictionary, SecondStepOfTheLadder) {
  TQuorDictionaryString d(true, false, 53);
  for (int i = 1; i <= 48; ++i) d.AddUniqueCS(KeyN(i), D(i));
  EXPECT_EQ(d.NumBuckets(), 97u);
  d.AddUniqueCS(KeyN(49), D(49));
  EXPECT_EQ(d.NumBuckets(), 193u);
  void* data;
  EXPECT_TRUE(d.GetDataCS(KeyN(1), data));
  EXPECT_EQ(data, D(1));
}

TEST(Dictionary, BeyondTheLadderDoublesPlusOne) {
  TQuorDictionaryDualNumeric d(false, 786433);
  std::uint32_t half = 786433 / 2 + 1;  // 2 * 393217 >= 786433
  for (std::uint32_t i = 1; i < half; ++i) d.AddUnique(i, 7, D(1));
  EXPECT_EQ(d.NumBuckets(), 786433u);
  d.AddUnique(half, 7, D(1));
  EXPECT_EQ(d.NumBuckets(), 2u * 786433 + 1);
  EXPECT_TRUE(d.ExistsKey(1, 7));
  EXPECT_TRUE(d.ExistsKey(half, 7));
  EXPECT_FALSE(d.ExistsKey(7, 1 + half));
}

TEST(Dictionary, CaseRules) {
  TQuorDictionaryString ci(false, false, 53);
  ci.AddUnique("Alpha", D(1));
  ci.AddUnique("\xC3\x84rger", D(2));  // capital A with diaeresis
  void* data = nullptr;
  EXPECT_TRUE(ci.GetData("ALPHA", data));
  EXPECT_EQ(data, D(1));
  EXPECT_TRUE(ci.ExistsKey("alpha"));
  EXPECT_FALSE(ci.ExistsKey("alph"));
  EXPECT_TRUE(ci.ExistsKey("\xC3\x84RGER"));
  EXPECT_FALSE(ci.ExistsKey("\xC3\xA4rger"));  // non-ASCII letters compare exactly

  TQuorDictionaryString cs(true, false, 53);
  cs.AddUniqueCS("Alpha", D(1));
  EXPECT_FALSE(cs.GetDataCS("ALPHA", data));
  EXPECT_TRUE(cs.GetDataCS("Alpha", data));
  EXPECT_EQ(data, D(1));
}

TEST(Dictionary, EqualKeysAreAddedAgainAndFoundInBucketOrder) {
  TQuorDictionaryString d(false, false, 101);
  d.AddUnique("dup", D(1));  // main node
  d.AddUnique("DUP", D(2));  // chained
  d.AddUnique("Dup", D(3));  // chained, at the head
  EXPECT_EQ(d.NumItems(), 3u);
  void* data;
  ASSERT_TRUE(d.GetData("dUp", data));
  EXPECT_EQ(data, D(1));
  // Deleting the main entry moves the newest chained entry into its place.
  ASSERT_TRUE(d.DeleteKey("dup"));
  ASSERT_TRUE(d.GetData("dup", data));
  EXPECT_EQ(data, D(3));
  ASSERT_TRUE(d.DeleteKey("dup"));
  ASSERT_TRUE(d.GetData("dup", data));
  EXPECT_EQ(data, D(2));
  ASSERT_TRUE(d.DeleteKey("dup"));
  EXPECT_FALSE(d.ExistsKey("dup"));
  EXPECT_FALSE(d.DeleteKey("dup"));
  EXPECT_EQ(d.NumItems(), 0u);
}

TEST(Dictionary, DeletingInsideAChain) {
  // k[0] sits in the main node, k[3], k[2], k[1] in the chain behind it.
  struct Case {
    int deleted;
    const char* what;
  } cases[] = {{0, "main entry"}, {3, "first chained"}, {2, "second chained"}, {1, "last chained"}};
  for (const auto& c : cases) {
    auto k = CollidingKeys(101, 4);
    TQuorDictionaryString d(false, false, 101);
    for (int i = 0; i < 4; ++i) d.AddUnique(k[i], D(i + 1));
    ASSERT_TRUE(d.DeleteKey(AsciiUpperCase(k[c.deleted]))) << c.what;
    EXPECT_EQ(d.NumItems(), 3u) << c.what;
    for (int i = 0; i < 4; ++i) {
      void* data = nullptr;
      bool found = d.GetData(k[i], data);
      EXPECT_EQ(found, i != c.deleted) << c.what << " key " << i;
      if (found) {
        EXPECT_EQ(data, D(i + 1)) << c.what << " key " << i;
      }
    }
    // A key of the same bucket that was never added.
    EXPECT_FALSE(d.DeleteKey(CollidingKeys(101, 5)[4])) << c.what;
    EXPECT_EQ(d.NumItems(), 3u);
  }
}

TEST(Dictionary, DeleteFromAnEmptyBucket) {
  TQuorDictionaryString d(false, false, 53);
  d.AddUnique("present", D(1));
  for (const char* key : {"", "absent"}) {
    if (HashStringAsciiUpper(key) % 53 == HashStringAsciiUpper("present") % 53) continue;
    EXPECT_FALSE(d.DeleteKey(key)) << key;
    EXPECT_EQ(d.NumItems(), 1u) << key;
  }
  EXPECT_TRUE(d.ExistsKey("present"));
}

TEST(Dictionary, OwningDictionaryFreesDataButRehashMovesIt) {
  Tracked::Freed.clear();
  {
    TQuorDictionaryString d(false, true, 53, FreeTracked);
    for (int i = 0; i < 30; ++i) d.AddUnique(KeyN(i), new Tracked{i});  // grows once
    EXPECT_EQ(d.NumBuckets(), 97u);
    EXPECT_TRUE(Tracked::Freed.empty());
    EXPECT_TRUE(d.DeleteKey(KeyN(5)));
    EXPECT_EQ(Tracked::Freed, std::vector<int>{5});
  }
  EXPECT_EQ(Tracked::Freed.size(), 30u);
  std::vector<int> sorted = Tracked::Freed;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 30; ++i) EXPECT_EQ(sorted[i], i);
}

TEST(Dictionary, ClearReturnsToTheInitialBucketCount) {
  Tracked::Freed.clear();
  TQuorDictionaryString d(false, true, 400, FreeTracked);
  for (int i = 0; i < 200; ++i) d.AddUnique(KeyN(i), new Tracked{i});
  EXPECT_EQ(d.NumBuckets(), 769u);
  d.Clear();
  EXPECT_EQ(d.NumBuckets(), 400u);
  EXPECT_EQ(d.NumItems(), 0u);
  EXPECT_EQ(Tracked::Freed.size(), 200u);
  EXPECT_FALSE(d.ExistsKey(KeyN(1)));
  d.AddUnique("again", new Tracked{-1});
  EXPECT_TRUE(d.ExistsKey("AGAIN"));
}

TEST(Dictionary, OwningNeedsADeleter) {
  EXPECT_THROW(TQuorDictionaryString(false, true, 53), std::invalid_argument);
  EXPECT_THROW(TQuorDictionaryDualNumeric(true, 53), std::invalid_argument);
}

TEST(Dictionary, TableWithoutBucketsStillWorks) {
  TQuorDictionaryString d(false, false, 0);
  EXPECT_FALSE(d.ExistsKey("a"));
  EXPECT_FALSE(d.DeleteKey("a"));
  d.AddUnique("a", D(1));
  EXPECT_EQ(d.NumBuckets(), 53u);
  EXPECT_TRUE(d.ExistsKey("A"));
  TQuorDictionaryDualNumeric n(false, 0);
  EXPECT_FALSE(n.ExistsKey(0, 0));
  n.AddUnique(0, 0, nullptr);
  EXPECT_TRUE(n.ExistsKey(0, 0));
  EXPECT_EQ(n.NumBuckets(), 53u);
}

TEST(Dictionary, DualNumericKeys) {
  TQuorDictionaryDualNumeric d(false, 53);
  EXPECT_FALSE(d.ExistsKey(0, 0));
  d.AddUnique(1, 2, D(12));
  d.AddUnique(3, 0, D(30));  // same bucket: 1 xor 2 = 3 xor 0
  d.AddUnique(0, 3, D(3));   // and again, chained at the head
  d.AddUnique(0xFFFFFFFFu, 0xFFFFFFFFu, D(99));
  EXPECT_TRUE(d.ExistsKey(1, 2));
  EXPECT_TRUE(d.ExistsKey(3, 0));
  EXPECT_TRUE(d.ExistsKey(0, 3));
  EXPECT_FALSE(d.ExistsKey(2, 1));  // both numbers must match, in order
  EXPECT_FALSE(d.ExistsKey(3, 3));
  EXPECT_TRUE(d.ExistsKey(0xFFFFFFFFu, 0xFFFFFFFFu));
  d.AddUnique(1, 2, D(13));  // an equal key is added again
  EXPECT_EQ(d.NumItems(), 5u);
  // The growth at half full keeps every entry, chained ones too.
  TQuorDictionaryDualNumeric g(false, 53);
  for (std::uint32_t i = 1; i < 27; ++i) g.AddUnique(i, i % 3, D(i));
  EXPECT_EQ(g.NumBuckets(), 53u);
  g.AddUnique(27, 0, D(27));
  EXPECT_EQ(g.NumBuckets(), 97u);
  for (std::uint32_t i = 1; i <= 27; ++i) EXPECT_TRUE(g.ExistsKey(i, i % 3)) << i;
}

TEST(Dictionary, OwningDualNumericFreesEachValueOnce) {
  Tracked::Freed.clear();
  {
    TQuorDictionaryDualNumeric d(true, 53, FreeTracked);
    for (int i = 0; i < 30; ++i) d.AddUnique(static_cast<std::uint32_t>(i % 5), 1, new Tracked{i});
    EXPECT_EQ(d.NumBuckets(), 97u);  // grew once, moving the chained values
    EXPECT_TRUE(Tracked::Freed.empty());
  }
  std::vector<int> sorted = Tracked::Freed;
  std::sort(sorted.begin(), sorted.end());
  ASSERT_EQ(sorted.size(), 30u);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(sorted[i], i);
}

