/*
 * Checks TBmhSearcher with tables of fixed cases and with random words whose right answers come
 * from std::string::find. A test sets a pattern and a text, then calls FindFirst for the first
 * match and FindNext for later ones, until -1 says there is none left. One searcher often serves
 * many cases in a row, so state kept from an earlier pattern or text would show up as a wrong
 * position.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/source/BoyerMooreHorspool.h"

using namespace korvane;

namespace {

// The first occurrence, as a plain search finds it; -1 when none.
std::int32_t Expected(const std::string& Text, const std::string& Pattern) {
  const std::size_t P = Text.find(Pattern);
  return P == std::string::npos ? -1 : static_cast<std::int32_t>(P);
}

// Leaves the searcher exhausted: the last FindNext has returned -1. The loop tests for P >= 0
// because 0 is a valid match at the text's start.
std::vector<std::int32_t> AllMatches(TBmhSearcher& S) {
  std::vector<std::int32_t> R;
  for (std::int32_t P = S.FindFirst(); P >= 0; P = S.FindNext()) R.push_back(P);
  return R;
}

// Non-overlapping occurrences, each search going on after the last match.
std::vector<std::int32_t> ExpectedAll(const std::string& Text, const std::string& Pattern) {
  // The pattern must not be empty: the step P + Pattern.size() would then stay at P and the loop
  // would never end. For "aa" in "aaaa" it goes 0, 2, none.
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
    std::int32_t Found;
  };
  const TCase Cases[] = {
      {"abc", "xxabcxxabc", 2},
      {"aa", "aaaa", 0},
      {"abcdef", "abc", -1},
      {"a", "banana", 1},
      {"ana", "banana", 1},
      {"Abc", "abcABCAbc", 6},  // byte-exact
      {"abc", "", -1},
      {"abc", "abc", 0},
      {"end", "xxxxxxxend", 7},  // at the text's end
  };
  auto S = TBmhSearcher::Create();
  for (const auto& C : Cases) {
    S->SetPattern(C.Pattern);
    S->SetSearched(C.Text);
    EXPECT_EQ(S->FindFirst(), C.Found) << C.Pattern << " in " << C.Text;
  }
}

TEST(BmhSearcher, FindNextWalksTheMatchesWithoutOverlap) {
  struct TCase {
    const char* Pattern;
    const char* Text;
    std::vector<std::int32_t> Found;
  };
  const TCase Cases[] = {
      {"abc", "xxabcxxabc", {2, 7}},
      {"aa", "aaaa", {0, 2}},
      {"aa", "aaa", {0}},
      {"abcdef", "abc", {}},
      {"a", "banana", {1, 3, 5}},
      {"ana", "banana", {1}},
      {"Abc", "abcABCAbc", {6}},
      {"abc", "", {}},
  };
  auto S = TBmhSearcher::Create();
  for (const auto& C : Cases) {
    S->SetPattern(C.Pattern);
    S->SetSearched(C.Text);
    EXPECT_EQ(AllMatches(*S), C.Found) << C.Pattern << " in " << C.Text;
    EXPECT_EQ(S->FindNext(), -1) << "stays at the end: " << C.Pattern << " in " << C.Text;
  }
  // FindFirst starts over after matches were walked.
  S->SetPattern("abc");
  S->SetSearched("abcabc");
  EXPECT_EQ(S->FindFirst(), 0);
  EXPECT_EQ(S->FindNext(), 3);
  EXPECT_EQ(S->FindFirst(), 0);
  // Text but no pattern, and FindNext called without FindFirst: the result must still be -1.
  TBmhSearcher NoPattern;
  NoPattern.SetSearched("abc");
  EXPECT_EQ(NoPattern.FindNext(), -1);
}

TEST(BmhSearcher, PatternRules) {
  TBmhSearcher S;
  EXPECT_EQ(S.FindFirst(), -1);  // no pattern yet
  S.SetPattern("abc");
  S.SetPattern("");  // ignored
  EXPECT_EQ(S.GetPattern(), "abc");
  S.SetSearched("zzabc");
  EXPECT_EQ(S.FindFirst(), 2);
  EXPECT_EQ(S.FindFirst(), 2);  // each search starts over
  S.SetPattern("abc");  // same pattern: the table stays valid
  S.SetSearched("xabcabc");
  EXPECT_EQ(S.GetSearched(), "xabcabc");
  EXPECT_EQ(S.FindFirst(), 1);
}

TEST(BmhSearcher, AgreesWithPlainSearch) {
  // The fixed seed gives the same words on each run, so a failing round can be repeated.
  std::mt19937 Rng(7);
  auto S = TBmhSearcher::Create();
  for (int Round = 0; Round < 2000; ++Round) {
    // Two letters make repeats and near matches frequent. The other rounds add the byte 0xff,
    // which is negative where char is signed and would misdirect a table indexed by plain char.
    const char* Alphabet = Round % 2 ? "ab" : "abc\xff";
    const int AlphaLen = Round % 2 ? 2 : 4;
    auto Word = [&](int Len) {
      std::string W;
      for (int i = 0; i < Len; ++i) W += Alphabet[Rng() % static_cast<unsigned>(AlphaLen)];
      return W;
    };
    // Patterns have 1 to 5 bytes, so ExpectedAll ends; texts have 0 to 39, so some are empty or
    // shorter than the pattern.
    std::string Pattern = Word(1 + static_cast<int>(Rng() % 5));
    std::string Text = Word(static_cast<int>(Rng() % 40));
    S->SetPattern(Pattern);
    S->SetSearched(Text);
    ASSERT_EQ(S->FindFirst(), Expected(Text, Pattern)) << Pattern << " in " << Text;
    ASSERT_EQ(AllMatches(*S), ExpectedAll(Text, Pattern)) << Pattern << " in " << Text;
  }
}

TEST(BmhSearcher, LongPatterns) {
  // The pattern is 303 bytes long, so a shift by its full length does not fit into one byte.
  std::string Pattern(300, 'x');
  Pattern[0] = 'y';
  Pattern += "end";
  std::string Text = std::string(500, 'x') + Pattern + std::string(20, 'x') + Pattern;
  TBmhSearcher S;
  S.SetPattern(Pattern);
  S.SetSearched(Text);
  EXPECT_EQ(S.FindFirst(), 500);
  // 500 + 303 + 20 = 823, the start of the second copy.
  EXPECT_EQ(S.FindNext(), static_cast<std::int32_t>(500 + Pattern.size() + 20));
  EXPECT_EQ(S.FindNext(), -1);
  // Without the leading 'y' the pattern's other 302 bytes still match at the text's end. The
  // comparison has to reach the first byte, at position 499, to reject it.
  S.SetSearched(std::string(500, 'x') + Pattern.substr(1));  // one byte short
  EXPECT_EQ(S.FindFirst(), -1);
}

}  // namespace
