#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/source/ReservedWords.h"

using namespace korvane;

namespace {

using CV = TCompilerVersion;
using K = TCodeKind;

std::vector<std::string> Words(const std::string& List) {
  std::vector<std::string> out;
  std::istringstream in(List);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The reserved words of each language level, written out as the language
// defines them (each level is the one before with a few changes).
const std::string kBP7 =
    "and array asm begin case const constructor destructor div do downto else end exports "
    "file for function goto if implementation in inherited inline interface interrupt label "
    "library mod nil not object of or packed procedure program record repeat set shl shr "
    "string then to type unit until uses var while with xor";
const std::string kD1Added = "as class except finally initialization is on property raise try";
const std::string kD2Added = "finalization threadvar";
const std::string kD3Added = "dispinterface resourcestring";

std::set<std::string> ReservedAt(CV Compiler) {
  std::set<std::string> s;
  for (auto& w : Words(kBP7)) s.insert(w);
  if (Compiler >= CV::D1)
    for (auto& w : Words(kD1Added)) s.insert(w);
  if (Compiler >= CV::D2)
    for (auto& w : Words(kD2Added)) s.insert(w);
  if (Compiler >= CV::D3) {
    for (auto& w : Words(kD3Added)) s.insert(w);
    s.erase("interrupt");
  }
  return s;
}

// Every word that is reserved at some level, with a few ordinary
// identifiers and directive words among them.
std::vector<std::string> AllCandidates() {
  auto v = Words(kBP7 + " " + kD1Added + " " + kD2Added + " " + kD3Added +
                 " virtual stdcall read write platform strict sealed operator foo result self");
  return v;
}

// The words of the code kinds that Is accepts: every reserved word and every
// directive word is the word of its code.
int WordsOfCodes(bool (*Is)(std::string_view)) {
  int n = 0;
  for (int c = 1; c < CodeKindCount; ++c)
    if (Is(CodeKindWord(static_cast<K>(c)))) ++n;
  return n;
}

class ReservedWordLevels : public ::testing::TestWithParam<CV> {};

// Each level gives every one of its words the code named after the word
// (downto -> sDownTo), and sNone to every word it does not reserve.
TEST_P(ReservedWordLevels, EveryWordGetsItsCodeOrNone) {
  const CV compiler = GetParam();
  SelectReservedWordMatcher(compiler);
  const auto reserved = ReservedAt(compiler);
  int found = 0;
  for (const auto& w : AllCandidates()) {
    const K code = GetReservedWordKind(w);
    if (reserved.count(w)) {
      ASSERT_NE(code, K::sNone) << w;
      EXPECT_EQ(CodeKindWord(code), w) << w;
      EXPECT_TRUE(IsReservedWord(w)) << w;
      ++found;
    } else {
      EXPECT_EQ(code, K::sNone) << w;
      EXPECT_FALSE(IsReservedWord(w)) << w;
    }
  }
  EXPECT_EQ(found, static_cast<int>(reserved.size()));
  EXPECT_EQ(WordsOfCodes(IsReservedWord), static_cast<int>(reserved.size()));
}

INSTANTIATE_TEST_SUITE_P(Levels, ReservedWordLevels,
                         ::testing::Values(CV::BP7, CV::D1, CV::D2, CV::D3, CV::D7, CV::D2009Win,
                                           CV::D12Win32, CV::D12OSXARM64),
                         [](const auto& Info) { return "Compiler" + std::to_string(static_cast<int>(Info.param)); });

TEST(ReservedWords, LevelSizes) {
  const struct {
    CV Compiler;
    int Count;
  } cases[] = {{CV::BP7, 52}, {CV::D1, 62}, {CV::D2, 64}, {CV::D3, 65}, {CV::D12Win32, 65}};
  for (const auto& c : cases) {
    SelectReservedWordMatcher(c.Compiler);
    EXPECT_EQ(WordsOfCodes(IsReservedWord), c.Count) << static_cast<int>(c.Compiler);
  }
}

TEST(ReservedWords, WordsThatChangeBetweenLevels) {
  struct TCase {
    const char* Word;
    CV Compiler;
    K Expected;
  };
  const TCase cases[] = {
      {"try", CV::BP7, K::sNone},          {"try", CV::D1, K::sTry},
      {"class", CV::BP7, K::sNone},        {"class", CV::D1, K::sClass},
      {"property", CV::BP7, K::sNone},     {"property", CV::D7, K::sProperty},
      {"interrupt", CV::BP7, K::sInterrupt}, {"interrupt", CV::D2, K::sInterrupt},
      {"interrupt", CV::D3, K::sNone},     {"interrupt", CV::D12Win32, K::sNone},
      {"resourcestring", CV::D2, K::sNone}, {"resourcestring", CV::D3, K::sResourceString},
      {"threadvar", CV::D1, K::sNone},     {"threadvar", CV::D2009Win, K::sThreadVar},
      {"finalization", CV::D1, K::sNone},  {"finalization", CV::D2, K::sFinalization},
      {"dispinterface", CV::D2, K::sNone}, {"dispinterface", CV::D7, K::sDispInterface},
      // Directive words are never reserved.
      {"virtual", CV::D12Win32, K::sNone}, {"strict", CV::D12Win32, K::sNone},
  };
  for (const auto& c : cases) {
    SelectReservedWordMatcher(c.Compiler);
    EXPECT_EQ(GetReservedWordKind(c.Word), c.Expected)
        << c.Word << " for compiler " << static_cast<int>(c.Compiler);
  }
}

TEST(ReservedWords, CaseLengthAndEscapes) {
  SelectReservedWordMatcher(CV::D12Win32);
  for (const char* w : {"begin", "Begin", "BEGIN", "bEgIn"}) EXPECT_EQ(GetReservedWordKind(w), K::sBegin) << w;
  EXPECT_EQ(GetReservedWordKind("IMPLEMENTATION"), K::sImplementation);  // 14 characters
  EXPECT_EQ(GetReservedWordKind("initialization"), K::sInitialization);
  EXPECT_EQ(GetReservedWordKind("implementationx"), K::sNone);  // 15 never
  EXPECT_EQ(GetReservedWordKind("beginx"), K::sNone);
  EXPECT_EQ(GetReservedWordKind("begi"), K::sNone);
  EXPECT_EQ(GetReservedWordKind("b"), K::sNone);
  EXPECT_EQ(GetReservedWordKind(""), K::sNone);
  EXPECT_EQ(GetReservedWordKind("do"), K::sDo);
  // An escaped word is an identifier.
  EXPECT_EQ(GetReservedWordKind("&begin"), K::sNone);
  EXPECT_EQ(GetReservedWordKind("&type"), K::sNone);
  // A non-ASCII letter never folds onto an ASCII one ("Ł" is U+0141).
  EXPECT_EQ(GetReservedWordKind("\xC5\x81nd"), K::sNone);
  EXPECT_EQ(GetReservedWordKind("b\xC3\xA9gin"), K::sNone);
  // Digits and "_" do not match letters.
  EXPECT_EQ(GetReservedWordKind("d0"), K::sNone);
  EXPECT_EQ(GetReservedWordKind("_f"), K::sNone);
}

TEST(ReservedWords, ValueBeyondTheLastCompilerKeepsTheTable) {
  SelectReservedWordMatcher(CV::D1);
  SelectReservedWordMatcher(static_cast<CV>(200));
  EXPECT_EQ(WordsOfCodes(IsReservedWord), 62);  // Delphi 1's table
  EXPECT_EQ(GetReservedWordKind("interrupt"), K::sInterrupt);
  // The directive dictionary is refilled all the same: all but the words
  // bound to a range of compilers.
  EXPECT_EQ(WordsOfCodes(IsDirective), 51);
  EXPECT_FALSE(IsDirective("strict"));
  EXPECT_TRUE(IsDirective("winapi"));
}

TEST(ReservedWords, CodesOtherUnitsCompareWith) {
  EXPECT_EQ(static_cast<int>(K::sAnd), 4);
  EXPECT_EQ(static_cast<int>(K::sAs), 6);
  EXPECT_EQ(static_cast<int>(K::sAsm), 7);
  EXPECT_EQ(static_cast<int>(K::sBegin), 10);
  EXPECT_EQ(static_cast<int>(K::sClass), 13);
  EXPECT_EQ(static_cast<int>(K::sConstructor), 15);
  EXPECT_EQ(static_cast<int>(K::sDelayed), 18);
  EXPECT_EQ(static_cast<int>(K::sDependency), 19);
  EXPECT_EQ(static_cast<int>(K::sDo), 25);
  EXPECT_EQ(static_cast<int>(K::sElse), 28);
  EXPECT_EQ(static_cast<int>(K::sEnd), 29);
  EXPECT_EQ(static_cast<int>(K::sImplementation), 45);
  EXPECT_EQ(static_cast<int>(K::sIn), 47);
  EXPECT_EQ(static_cast<int>(K::sIs), 54);
  EXPECT_EQ(static_cast<int>(K::sOf), 67);
  EXPECT_EQ(static_cast<int>(K::sOn), 68);
  EXPECT_EQ(static_cast<int>(K::sRecord), 88);
  EXPECT_EQ(static_cast<int>(K::sThen), 107);
  EXPECT_EQ(CodeKindWord(K::sDownTo), "downto");
  EXPECT_EQ(CodeKindWord(K::sStringresource), "stringresource");
  EXPECT_EQ(CodeKindWord(K::sXor), "xor");
  EXPECT_EQ(CodeKindWord(K::sNone), "");
}

// The directive dictionary per compiler: how many words it holds and where
// the words bound to a range of compilers come and go.
TEST(DirectiveWords, CountsPerCompiler) {
  struct TCase {
    CV Compiler;
    int Count;
  };
  const TCase cases[] = {
      {CV::BP7, 13},      {CV::D1, 25},       {CV::D2, 29},        {CV::D3, 34},
      {CV::D4, 40},       {CV::D5, 40},       {CV::D6, 45},        {CV::D7, 45},
      {CV::D8NET, 52},    {CV::D2005Win, 51}, {CV::D2005NET, 52},  {CV::D2007Win, 52},
      {CV::D2009Win, 52}, {CV::D2010Win, 54}, {CV::DXE4iOSDev, 55}, {CV::DXE8iOSDev, 54},
      {CV::D12Win32, 54}, {CV::D12OSXARM64, 54},
  };
  for (const auto& c : cases) {
    SelectReservedWordMatcher(c.Compiler);
    EXPECT_EQ(WordsOfCodes(IsDirective), c.Count) << "compiler " << static_cast<int>(c.Compiler);
  }
}

TEST(DirectiveWords, BorlandPascalKnowsOnlyTheOldestWords) {
  SelectReservedWordMatcher(CV::BP7);
  const auto known = Words(
      "absolute assembler export external far forward index name near private public "
      "resident virtual");
  for (const auto& w : known) EXPECT_TRUE(IsDirective(w)) << w;
  for (const auto& w : Words("abstract cdecl default dynamic message nodefault override "
                             "protected published read stored write stdcall"))
    EXPECT_FALSE(IsDirective(w)) << w;
}

TEST(DirectiveWords, WordsBoundToCompilers) {
  struct TCase {
    const char* Word;
    CV Compiler;
    bool Known;
  };
  const TCase cases[] = {
      {"stdcall", CV::D1, false},        {"stdcall", CV::D2, true},
      {"safecall", CV::D2, false},       {"safecall", CV::D3, true},
      {"overload", CV::D3, false},       {"overload", CV::D4, true},
      {"platform", CV::D5, false},       {"platform", CV::D6, true},
      {"static", CV::D7, false},         {"static", CV::D8NET, true},
      {"winapi", CV::D2007Win, false},   {"delayed", CV::D2007Win, false},
      {"winapi", CV::D2010Win, true},    {"delayed", CV::D2010Win, true},
      {"delayed", CV::D2009Win, false},
      {"strict", CV::D7, false},         {"strict", CV::D8NET, true},
      {"sealed", CV::D12OSXARM64, true},
      {"operator", CV::D8NET, true},     {"operator", CV::D2005Win, false},
      {"operator", CV::D2005NET, true},  {"operator", CV::D12Win32, true},
      {"dependency", CV::DXE4iOSDev, true}, {"dependency", CV::DXE4iOSSim, true},
      {"dependency", CV::DXE7iOSSim, true}, {"dependency", CV::DXE4Win32, false},
      {"dependency", CV::DXE8iOSDev, false}, {"dependency", CV::D12iOSDev, false},
      {"virtual", CV::BP7, true},        {"virtual", CV::D12Win32, true},
  };
  for (const auto& c : cases) {
    SelectReservedWordMatcher(c.Compiler);
    EXPECT_EQ(IsDirective(c.Word), c.Known) << c.Word << " for " << static_cast<int>(c.Compiler);
  }
}

TEST(DirectiveWords, CodesIgnoreCase) {
  SelectReservedWordMatcher(CV::DXE5iOSDev);
  EXPECT_EQ(GetDirectiveKind("dependency"), K::sDependency);
  EXPECT_EQ(GetDirectiveKind("Delayed"), K::sDelayed);
  EXPECT_EQ(GetDirectiveKind("STDCALL"), K::sStdcall);
  EXPECT_EQ(GetDirectiveKind("ReadOnly"), K::sReadOnly);
  EXPECT_EQ(GetDirectiveKind("VarArgs"), K::sVarArgs);
  EXPECT_EQ(GetDirectiveKind("library"), K::sLibrary);
  EXPECT_EQ(GetDirectiveKind("begin"), K::sNone);  // reserved, no directive
  EXPECT_EQ(GetDirectiveKind("foo"), K::sNone);
  SelectReservedWordMatcher(CV::D12Win32);
  EXPECT_EQ(GetDirectiveKind("dependency"), K::sNone);
}

TEST(ReservedWords, NonOperatorKeywords) {
  for (K c : {K::sNone, K::sAs, K::sIn, K::sIs, K::sOn}) EXPECT_FALSE(IsNonOperatorKeyword(c));
  for (K c : {K::sAnd, K::sBegin, K::sString, K::sXor, K::sAbsolute}) EXPECT_TRUE(IsNonOperatorKeyword(c));
}

}  // namespace

namespace {

// The lookup for a word with spare bytes behind it reads the same codes,
// whatever those bytes hold.
TEST(ReservedWords, PaddedLookupIgnoresTheBytesBehind) {
  SelectReservedWordMatcher(CV::D12Win32);
  for (const auto& w : AllCandidates()) {
    for (const char* tail : {"", "xyzxyzxyzxyzxyzxyz", "BEGINBEGINBEGIN!!", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"}) {
      std::string buf = w + tail;
      buf.resize(w.size() + 16, '\0');
      EXPECT_EQ(GetReservedWordKindPadded(buf.data(), w.size()), GetReservedWordKind(w)) << w;
    }
  }
  std::string upper(32, 'A');
  EXPECT_EQ(GetReservedWordKindPadded("ENDzzzzzzzzzzzzzzzz", 3), K::sEnd);
  EXPECT_EQ(GetReservedWordKindPadded(upper.data(), 15), K::sNone);
}

}  // namespace
