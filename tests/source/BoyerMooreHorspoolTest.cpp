#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/source/BoyerMooreHorspool.h"

using namespace korvane;

namespace {

std::vector<std::int32_t> AllMatches(TBmhSearcher& S) {
  std::vector<std::int32_t> R;
  for (std::int32_t P = S.FindFirst(); P >= 0; P = S.FindNext()) R.push_back(P);
  return R;
}

// Non-overlapping occurrences, each search going on after the last match.
std::vector<std::int32_t> Expected(const std::string& Text, const std::string& Pattern) {
  std::vector<std::int32_t> R;
  for (std::size_t P = Text.find(Pattern); P != std::string::npos;
       P = Text.find(Pattern, P + Pattern.size()))
    R.push_back(static_cast<std::int32_t>(P));
  return R;
}

TEST(BmhSearcher, Matches) {
  struct TCase {
    const char* Pattern;
    const char* Text;
    std::vector<std::int32_t> Found;
  };
  const TCase Cases[] = {
      {"abc", "xxabcxxabc", {2, 7}},
      {"aa", "aaaa", {0, 2}},
      {"abcdef", "abc", {}},
      {"a", "banana", {1, 3, 5}},
      {"ana", "banana", {1}},
      {"Abc", "abcABCAbc", {6}},  // byte-exact
      {"abc", "", {}},
      {"abc", "abc", {0}},
  };
  auto S = TBmhSearcher::Create();
  for (const auto& C : Cases) {
    S->SetPattern(C.Pattern);
    S->SetSearched(C.Text);
    EXPECT_EQ(AllMatches(*S), C.Found) << C.Pattern << " in " << C.Text;
  }
}

TEST(BmhSearcher, PatternRules) {
  TBmhSearcher S;
  EXPECT_EQ(S.FindFirst(), -1);  // no pattern yet
  S.SetPattern("abc");
  S.SetPattern("");  // ignored
  EXPECT_EQ(S.GetPattern(), "abc");
  S.SetSearched("zzabc");
  EXPECT_EQ(S.FindFirst(), 2);
  EXPECT_EQ(S.FindNext(), -1);
  S.SetPattern("abc");  // same pattern: the table stays valid
  S.SetSearched("abcabc");
  EXPECT_EQ(S.GetSearched(), "abcabc");
  EXPECT_EQ(AllMatches(S), (std::vector<std::int32_t>{0, 3}));
  EXPECT_EQ(S.FindFirst(), 0);  // FindFirst starts over
}

TEST(BmhSearcher, AgreesWithPlainSearch) {
  std::mt19937 Rng(7);
  auto S = TBmhSearcher::Create();
  for (int Round = 0; Round < 2000; ++Round) {
    const char* Alphabet = Round % 2 ? "ab" : "abc\xff";
    const int AlphaLen = Round % 2 ? 2 : 4;
    auto Word = [&](int Len) {
      std::string W;
      for (int i = 0; i < Len; ++i) W += Alphabet[Rng() % static_cast<unsigned>(AlphaLen)];
      return W;
    };
    std::string Pattern = Word(1 + static_cast<int>(Rng() % 5));
    std::string Text = Word(static_cast<int>(Rng() % 40));
    S->SetPattern(Pattern);
    S->SetSearched(Text);
    ASSERT_EQ(AllMatches(*S), Expected(Text, Pattern)) << Pattern << " in " << Text;
  }
}

TEST(BmhSearcher, LongPatterns) {
  std::string Pattern(300, 'x');
  Pattern[0] = 'y';
  Pattern += "end";
  std::string Text = std::string(500, 'x') + Pattern + std::string(20, 'x') + Pattern;
  TBmhSearcher S;
  S.SetPattern(Pattern);
  S.SetSearched(Text);
  EXPECT_EQ(AllMatches(S), Expected(Text, Pattern));
  EXPECT_EQ(AllMatches(S).size(), 2u);
}

}  // namespace
