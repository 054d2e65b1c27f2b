#include <gtest/gtest.h>

#include "engine/core/AutoStringList.h"
#include "engine/core/StringUtils.h"

using namespace korvane;

namespace {

std::vector<std::string> Lines(const IAutoStringList& L) {
  std::vector<std::string> r;
  for (std::int32_t i = 0; i < L->GetCount(); ++i) r.push_back(L->Get(i));
  return r;
}

using V = std::vector<std::string>;

}  // namespace

TEST(SemicolonLists, SemicolonListToStrings) {
  struct Case {
    const char* text;
    bool unique;
    V items;
  } cases[] = {
      {"a;;b", false, {"a", "", "b"}},
      {"a;b;", false, {"a", "b"}},
      {"", false, {}},
      {";", false, {""}},
      {";a", false, {"", "a"}},
      {" a ; b", false, {" a ", " b"}},      // untrimmed
      {"a;A;b;a", false, {"a", "A", "b", "a"}},
      {"a;A;b;a", true, {"a", "b"}},         // the list ignores case
      {"a;;b;;", true, {"a", "", "b"}},
  };
  for (const auto& c : cases) {
    IAutoStringList l = TAutoStringList::Create();
    SemicolonListToStrings(c.text, l, c.unique);
    EXPECT_EQ(Lines(l), c.items) << c.text;
  }
  // Unique also looks at what the list held before.
  IAutoStringList l = TAutoStringList::Create();
  l->Add("B");
  SemicolonListToStrings("a;b", l, true);
  EXPECT_EQ(Lines(l), (V{"B", "a"}));
}

TEST(SemicolonLists, AddSemicolonItemsUnique) {
  struct Case {
    const char* text;
    V items;
  } cases[] = {
      {" a ; b ;A; c", {"a", "b", "c"}},
      {"a;b;", {"a", "b"}},
      {"a;;b", {"a", "", "b"}},
      {"", {}},
      {"x", {"x"}},
      {";a;b", {"", "a", "b"}},   // the item behind a leading ";" is not lost
  };
  for (const auto& c : cases) {
    IAutoStringList l = TAutoStringList::Create();
    AddSemicolonItemsUnique(c.text, l);
    EXPECT_EQ(Lines(l), c.items) << c.text;
  }
}

TEST(SemicolonLists, SemicolonFoldersToStrings) {
  IAutoStringList l = TAutoStringList::Create();
  SemicolonFoldersToStrings("C:\\Src<+>;C:\\Lib", l, false);
  ASSERT_EQ(Lines(l), (V{"C:\\Src", "C:\\Lib"}));
  EXPECT_EQ(l->GetObject(0), SubfoldersObject());
  EXPECT_EQ(l->GetObject(1), nullptr);

  // Unique only guards the folders marked with "<+>".
  l = TAutoStringList::Create();
  SemicolonFoldersToStrings(" C:\\A;c:\\a;C:\\B<+>;c:\\b<+>;C:\\A<+> ", l, true);
  ASSERT_EQ(Lines(l), (V{"C:\\A", "c:\\a", "C:\\B"}));
  EXPECT_EQ(l->GetObject(2), SubfoldersObject());

  l = TAutoStringList::Create();
  SemicolonFoldersToStrings("C:\\B<+>;C:\\B<+>", l, false);
  EXPECT_EQ(Lines(l), (V{"C:\\B", "C:\\B"}));

  l = TAutoStringList::Create();
  SemicolonFoldersToStrings(";C:\\Lib", l, false);
  EXPECT_EQ(Lines(l), (V{"", "C:\\Lib"}));
}

TEST(SemicolonLists, JoinAndNormalize) {
  IAutoStringList l = TAutoStringList::Create();
  EXPECT_EQ(StringsToSemicolonList(l), "");
  l->Add("a");
  l->Add("b");
  EXPECT_EQ(StringsToSemicolonList(l), "a;b");
  l->Add("");
  EXPECT_EQ(StringsToSemicolonList(l), "a;b;");

  struct Case {
    const char* text;
    const char* normal;
  } cases[] = {
      {"DEBUG; RELEASE;debug;MSWINDOWS", "DEBUG;RELEASE;MSWINDOWS"},
      {"a;b;", "a;b"},
      {"", ""},
      {"  x  ", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeSemicolonList(c.text), c.normal) << c.text;
}

TEST(SemicolonLists, QuotedLiteralsIntoList) {
  IAutoStringList l = TAutoStringList::Create();
  ExtractQuotedLiterals("ShowMessage('One' + 'Two')", l);
  EXPECT_EQ(Lines(l), (V{"One", "Two"}));
}

TEST(LoadedListConversion, RoundTripThroughUtf8) {
  // A line holding a byte that forms no character gets U+FFFD for it.
  IAutoStringList l = TAutoStringList::Create();
  l->Add("ok \xC3\xA4");
  l->Add("bad \xFF!");
  StringsUnicodeToUTF8(l);
  EXPECT_EQ(Lines(l), (V{"ok \xC3\xA4", "bad \xEF\xBF\xBD!"}));

  l = TAutoStringList::Create();
  l->Add("bad \xFF!");
  StringsBigEndianUnicodeToUTF8(l);
  EXPECT_EQ(l->Get(0), "bad \xEF\xBF\xBD!");

  // A list that was never loaded in the ANSI code page stays as it is.
  l = TAutoStringList::Create();
  l->Add("bad \xFF!");
  StringsAnsiToUTF8(l);
  EXPECT_EQ(l->Get(0), "bad \xFF!");
}
