#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/RtlErrors.h"
#include "engine/core/StringTable.h"

using namespace korvane;

TEST(StringTable, NewTableHoldsOnlyTheEmptyText) {
  for (bool cs : {false, true}) {
    TStringTable t(cs);
    EXPECT_EQ(t.Count(), 1) << cs;
    EXPECT_EQ(t.GetString(0), "") << cs;
    EXPECT_EQ(t.GetKey(""), 0) << cs;
    EXPECT_EQ(t.AddString(""), 0) << cs;
    EXPECT_EQ(t.Count(), 1) << cs;
    EXPECT_EQ(t.Size(), 4096) << cs;
    EXPECT_EQ(t.NumBuckets(), 6151u) << cs;
  }
}

TEST(StringTable, CaseInsensitiveTableKeepsTheFirstSpelling) {
  TStringTable t(false);
  std::int32_t foo = t.AddString("Foo");
  EXPECT_EQ(foo, 1);
  EXPECT_EQ(t.AddString("FOO"), foo);
  EXPECT_EQ(t.GetKey("fOO"), foo);
  EXPECT_EQ(t.GetString(foo), "Foo");
  EXPECT_EQ(t.Count(), 2);
  // Only ASCII letters fold: capital and small A with diaeresis differ.
  std::int32_t upper = t.AddString("\xC3\x84" "bc");
  std::int32_t lower = t.AddString("\xC3\xA4" "bc");
  EXPECT_NE(upper, lower);
  EXPECT_EQ(t.GetKey("\xC3\x84" "BC"), upper);
}

TEST(StringTable, CaseSensitiveTableTellsCasesApart) {
  TStringTable t(true);
  std::int32_t a = t.AddString("Foo");
  std::int32_t b = t.AddString("FOO");
  EXPECT_NE(a, b);
  EXPECT_EQ(t.GetKey("Foo"), a);
  EXPECT_EQ(t.GetKey("FOO"), b);
  EXPECT_EQ(t.GetKey("foo"), -1);
  EXPECT_EQ(t.AddString("Foo"), a);
}

TEST(StringTable, GetKeyNeverInserts) {
  TStringTable t(false);
  EXPECT_EQ(t.GetKey("absent"), -1);
  EXPECT_EQ(t.GetKeyLock("absent"), -1);
  EXPECT_EQ(t.Count(), 1);
}

TEST(StringTable, AddNewStringAppendsWithoutLookingUp) {
  TStringTable t(false);
  std::int32_t k = t.AddNewString("begin");
  EXPECT_EQ(k, 1);
  EXPECT_EQ(t.AddString("BEGIN"), k);
  EXPECT_EQ(t.AddNewString("end"), 2);
  EXPECT_EQ(t.GetKey("End"), 2);
}

TEST(StringTable, KeyOutsideTheTableRaises) {
  TStringTable t(false);
  t.AddString("x");
  for (std::int32_t key : {-1, 2, 1000000}) {
    try {
      (void)t.GetString(key);
      ADD_FAILURE() << key;
    } catch (const EListError& e) {
      EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(key) + ")");
    }
  }
}

TEST(StringTable, TextOrEmptyGivesNothingForAKeyOutsideTheTable) {
  TStringTable t(false);
  const std::int32_t x = t.AddString("x");
  const TStringTable::TReader reader(t);
  for (const auto& [key, text] : std::vector<std::pair<std::int32_t, std::string>>{
           {0, ""}, {x, "x"}, {-1, ""}, {2, ""}, {1000000, ""}}) {
    EXPECT_EQ(t.TextOrEmpty(key), text) << key;
    EXPECT_EQ(reader.TextOrEmpty(key), text) << key;
  }
}

TEST(StringTable, GrowsPastItsInitialSize) {
  TStringTable t(false);
  const std::string& first = t.GetString(t.AddString("first text"));
  const char* firstData = first.data();
  std::vector<std::int32_t> keys;
  keys.reserve(70000);
  for (int i = 0; i < 70000; ++i) {
    // The dictionary holds one entry per text; it rehashes as soon as it
    // is half full, on the 3076th and at last on the 49159th. The text
    // array grows by a block of 4096 when full.
    switch (t.Count()) {
      case 3075: EXPECT_EQ(t.NumBuckets(), 6151u); break;
      case 3076: EXPECT_EQ(t.NumBuckets(), 12289u); break;
      case 4096: EXPECT_EQ(t.Size(), 4096); break;
      case 4097: EXPECT_EQ(t.Size(), 8192); break;
      case 49158: EXPECT_EQ(t.NumBuckets(), 98317u); break;
      case 49159: EXPECT_EQ(t.NumBuckets(), 196613u); break;
      case 65537: EXPECT_EQ(t.Size(), 69632); break;
      default: break;
    }
    keys.push_back(t.AddString("id" + std::to_string(i)));
  }
  EXPECT_EQ(t.Count(), 70002);
  EXPECT_EQ(t.Size(), 73728);
  for (int i = 0; i < 70000; ++i) {
    ASSERT_EQ(keys[i], i + 2);
    ASSERT_EQ(t.GetString(keys[i]), "id" + std::to_string(i));
    ASSERT_EQ(t.GetKey("ID" + std::to_string(i)), keys[i]);
  }
  // Texts never move: a reference taken early still reads the same text.
  EXPECT_EQ(first.data(), firstData);
  EXPECT_EQ(first, "first text");
}

TEST(StringTable, ConcurrentInterningAndReading) {
  // Enough distinct texts that the dictionary rehashes and the text array
  // grows while the threads run.
  constexpr int kWords = 70000;
  constexpr int kThreads = 6;
  std::vector<std::string> words;
  for (int i = 0; i < kWords; ++i) words.push_back("w" + std::to_string(i * 7919 % kWords));
  TStringTable t(false);
  std::vector<std::vector<std::int32_t>> seen(kThreads, std::vector<std::int32_t>(kWords, -1));
  std::atomic<int> failures{0};
  {
    std::vector<std::jthread> threads;
    for (int n = 0; n < kThreads; ++n) {
      threads.emplace_back([&, n] {
        for (int j = 0; j < kWords; ++j) {
          int i = (n % 2 == 0) ? j : kWords - 1 - j;  // half the threads walk backwards
          std::string w = words[i];
          if (n % 3 == 1) w[0] = 'W';  // another spelling of the same text
          std::int32_t k = (n % 2) ? t.AddStringLock(w) : t.AddString(w);
          seen[n][i] = k;
          if (!SameTextAscii(t.GetStringLock(k), w)) ++failures;
          if (t.GetKey(w) != k) ++failures;
          // Read back a text interned earlier by this thread.
          int back = (n % 2 == 0) ? j / 2 : kWords - 1 - j / 2;
          if (seen[n][back] >= 0 && !SameTextAscii(t.GetString(seen[n][back]), words[back]))
            ++failures;
          // And the two texts through one reader, while other threads add.
          if (n % 3 == 2 && seen[n][back] >= 0) {
            const TStringTable::TReader reader(t);
            if (!SameTextAscii(reader.TextOrEmpty(k), w) ||
                !SameTextAscii(reader.TextOrEmpty(seen[n][back]), words[back]))
              ++failures;
          }
        }
      });
    }
  }
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(t.Count(), kWords + 1);
  for (int i = 0; i < kWords; ++i)
    for (int n = 1; n < kThreads; ++n) ASSERT_EQ(seen[n][i], seen[0][i]) << words[i];
}

// The sole user of a table: the same keys and texts as with the lock, no
// lock taken (a reader held while its own thread adds a text, which with
// the lock would wait for itself), and the lock back once it ends, for the
// threads that come after it.
TEST(StringTable, ItsSoleUserTakesNoLockAndTheLockComesBackAfterIt) {
  for (bool cs : {false, true}) {
    TStringTable locked(cs);
    TStringTable sole(cs);
    std::vector<std::int32_t> lockedKeys;
    for (int i = 0; i < 9000; ++i)
      lockedKeys.push_back(locked.AddString("t" + std::to_string(i % 7000)));
    {
      const TStringTable::TSoleUser soleUser(&sole);
      EXPECT_TRUE(sole.SoleUse());
      EXPECT_FALSE(locked.SoleUse());
      for (int i = 0; i < 9000; ++i)
        ASSERT_EQ(sole.AddString("t" + std::to_string(i % 7000)), lockedKeys[i]) << cs << i;
      EXPECT_EQ(sole.AddNewString("t1"), 7001) << cs;
      EXPECT_EQ(sole.GetKey("T5"), cs ? -1 : 6) << cs;
      EXPECT_EQ(sole.GetString(2), "t1") << cs;
      EXPECT_EQ(sole.Count(), 7002) << cs;
      EXPECT_EQ(sole.NumBuckets(), locked.NumBuckets()) << cs;
      {
        const TStringTable::TReader reader(sole);
        EXPECT_EQ(sole.AddString("added under a reader"), 7002) << cs;
        EXPECT_EQ(reader.TextOrEmpty(7002), "added under a reader") << cs;
      }
    }
    EXPECT_FALSE(sole.SoleUse());
    // Locked again: a reader on this thread holds back a thread that adds.
    std::atomic<bool> added{false};
    std::jthread adder;
    {
      const TStringTable::TReader reader(sole);
      adder = std::jthread([&] {
        sole.AddString("after the sole user");
        added = true;
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      EXPECT_FALSE(added.load()) << cs;
    }
    adder.join();
    EXPECT_TRUE(added.load()) << cs;
    EXPECT_EQ(sole.GetKey("after the sole user"), 7003) << cs;
  }
  // No table: nothing to do.
  const TStringTable::TSoleUser none(nullptr);
}
