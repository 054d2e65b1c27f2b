#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/AutoStringList.h"
#include "engine/core/RtlErrors.h"

using namespace korvane;

namespace {

std::vector<std::string> Lines(const TStringList& sl) {
  std::vector<std::string> r;
  for (std::int32_t i = 0; i < sl.GetCount(); ++i) r.push_back(sl.Get(i));
  return r;
}
std::vector<std::string> Lines(const IAutoStringList& sl) { return Lines(sl->GetSL()); }

// The message of the EListError (or EStringListError) the call raises; ""
// when it raises none.
std::string ListError(const std::function<void()>& f) {
  try {
    f();
  } catch (const EListError& e) {
    return e.what();
  }
  return "";
}

std::string Saved(const TStringList& sl) {
  std::ostringstream out;
  sl.SaveToStream(out);
  return out.str();
}

}  // namespace

TEST(AutoStringList, AddByCondition) {
  IAutoStringList sl = TAutoStringList::Create();
  EXPECT_EQ(sl->AddByCondition("a", false), -1);
  EXPECT_FALSE(sl->AnyItems());
  EXPECT_EQ(sl->AddByCondition("a", true), 0);
  EXPECT_EQ(sl->AddByCondition("b", false), -1);
  EXPECT_EQ(Lines(sl), std::vector<std::string>{"a"});
}

TEST(AutoStringList, UnsortedListKeepsOrderAndAcceptsDuplicates) {
  IAutoStringList sl = TAutoStringList::Create();
  EXPECT_FALSE(sl->GetSorted());
  EXPECT_EQ(sl->GetDuplicates(), TDuplicates::dupIgnore);
  sl->SetDuplicates(TDuplicates::dupError);  // applies to sorted lists only
  for (const char* s : {"b", "a", "B"}) sl->Add(s);
  EXPECT_EQ(Lines(sl), (std::vector<std::string>{"b", "a", "B"}));
  EXPECT_EQ(sl->IndexOf("A"), 1);
  EXPECT_EQ(sl->IndexOf("b"), 0);
  EXPECT_EQ(sl->IndexOf("c"), -1);
  sl->Sort();
  EXPECT_EQ(Lines(sl), (std::vector<std::string>{"a", "b", "B"}));  // stable, case-insensitive
  EXPECT_FALSE(sl->GetSorted());
}

TEST(AutoStringList, SortedListsAndTheDuplicatesRule) {
  struct Case {
    TDuplicates dup;
    std::vector<std::string> lines;
    const char* error;
  } cases[] = {
      {TDuplicates::dupIgnore, {"Apple", "b", "c"}, ""},
      {TDuplicates::dupAccept, {"APPLE", "Apple", "b", "c"}, ""},  // goes before its equal
      {TDuplicates::dupError, {"Apple", "b", "c"}, "String list does not allow duplicates"},
  };
  for (const auto& c : cases) {
    IAutoStringList sl = TAutoStringList::Create(c.dup, true);
    EXPECT_TRUE(sl->GetSorted());
    for (const char* s : {"c", "Apple", "b"}) sl->Add(s);
    EXPECT_EQ(ListError([&] { sl->Add("APPLE"); }), c.error);
    EXPECT_EQ(Lines(sl), c.lines);
    EXPECT_EQ(sl->IndexOf("apple"), 0);
    EXPECT_EQ(sl->IndexOf("bb"), -1);
  }
  // dupIgnore answers the index of the line already there.
  IAutoStringList sl = TAutoStringList::Create(TDuplicates::dupIgnore, true);
  sl->Add("x");
  sl->Add("m");
  EXPECT_EQ(sl->Add("X"), 1);
  EXPECT_EQ(sl->GetCount(), 2);
}

TEST(AutoStringList, FindGivesTheFirstOfEqualLines) {
  TStringList sl;
  sl.SetDuplicates(TDuplicates::dupAccept);
  sl.SetSorted(true);
  for (const char* s : {"k", "a", "k", "z", "K"}) sl.Add(s);
  std::int32_t index = -1;
  EXPECT_TRUE(sl.Find("k", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(sl.Find("m", index));
  EXPECT_EQ(index, 4);  // where m would go
}

TEST(AutoStringList, SettingSortedSortsTheLines) {
  IAutoStringList sl = TAutoStringList::Create();
  for (const char* s : {"delta", "Alpha", "charlie", "Bravo"}) sl->Add(s);
  sl->SetSorted(true);
  EXPECT_EQ(Lines(sl), (std::vector<std::string>{"Alpha", "Bravo", "charlie", "delta"}));
  EXPECT_EQ(sl->Add("beta"), 1);
}

TEST(AutoStringList, SortedListRefusesPlacedWrites) {
  IAutoStringList sl = TAutoStringList::Create(TDuplicates::dupIgnore, true);
  sl->Add("a");
  EXPECT_EQ(ListError([&] { sl->Insert(0, "b"); }), "Operation not allowed on sorted list");
  EXPECT_EQ(ListError([&] { sl->Put(0, "b"); }), "Operation not allowed on sorted list");
  int obj;
  sl->PutObject(0, &obj);  // objects may change
  EXPECT_EQ(sl->GetObject(0), &obj);
}

TEST(AutoStringList, BadIndexesRaiseTheListIndexError) {
  IAutoStringList sl = TAutoStringList::Create();
  sl->Add("a");
  sl->Add("b");
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {"Get", [&] { sl->Get(2); }, "List index out of bounds (2)"},
      {"Get -1", [&] { sl->Get(-1); }, "List index out of bounds (-1)"},
      {"GetObject", [&] { sl->GetObject(7); }, "List index out of bounds (7)"},
      {"Put", [&] { sl->Put(2, "x"); }, "List index out of bounds (2)"},
      {"PutObject", [&] { sl->PutObject(-3, nullptr); }, "List index out of bounds (-3)"},
      {"Delete", [&] { sl->Delete(2); }, "List index out of bounds (2)"},
      {"Insert", [&] { sl->Insert(3, "x"); }, "List index out of bounds (3)"},
      {"Capacity", [&] { sl->SetCapacity(1); }, "List capacity out of bounds (1)"},
      {"Insert at the count", [&] { sl->Insert(2, "c"); }, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ListError(c.call), c.message) << c.what;
  EXPECT_EQ(Lines(sl), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_THROW(sl->Get(5), EStringListError);
}

TEST(AutoStringList, ObjectsTravelWithTheirLines) {
  int one, two;
  IAutoStringList sl = TAutoStringList::Create();
  sl->AddObject("one", &one);
  sl->AddObject("two", &two);
  sl->Add("none");
  EXPECT_EQ(sl->IndexOfObject(&two), 1);
  EXPECT_EQ(sl->GetObject(2), nullptr);
  sl->SetSorted(true);
  EXPECT_EQ(Lines(sl), (std::vector<std::string>{"none", "one", "two"}));
  EXPECT_EQ(sl->GetObject(1), &one);
  sl->Delete(0);
  EXPECT_EQ(sl->GetObject(1), &two);
  EXPECT_EQ(sl->IndexOfObject(&two), 1);
  EXPECT_EQ(sl->IndexOfObject(nullptr), -1);
}

TEST(AutoStringList, TextJoinsAndSplits) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"\r\n", {""}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\xC3\xA4\r\n\xE2\x82\xAC", {"\xC3\xA4", "\xE2\x82\xAC"}},
  };
  for (const auto& c : cases) {
    IAutoStringList sl = TAutoStringList::Create();
    sl->Add("old line");
    sl->SetText(c.text);
    EXPECT_EQ(Lines(sl), c.lines) << c.text;
  }
  IAutoStringList sl = TAutoStringList::Create();
  EXPECT_EQ(sl->GetText(), "");
  sl->Add("a");
  sl->Add("");
  sl->Add("b");
  EXPECT_EQ(sl->GetText(), "a\r\n\r\nb\r\n");
  // Assigning a text to a sorted list sorts it and applies the rule.
  IAutoStringList sorted = TAutoStringList::Create(TDuplicates::dupIgnore, true);
  sorted->SetText("b\r\na\r\nB");
  EXPECT_EQ(Lines(sorted), (std::vector<std::string>{"a", "b"}));
}

TEST(AutoStringList, IndexOfName) {
  TStringList sl;
  sl.SetText("Name=Value\r\nPath=C:\\a=b\r\nplain\r\n=empty name\r\nNone=");
  EXPECT_EQ(sl.IndexOfName("PATH"), 1);  // names compare ignoring case
  EXPECT_EQ(sl.IndexOfName("None"), 4);
  EXPECT_EQ(sl.IndexOfName(""), 3);
  EXPECT_EQ(sl.IndexOfName("plain"), -1);
}

TEST(AutoStringList, EqualsComparesTextsExactly) {
  IAutoStringList a = TAutoStringList::Create();
  IAutoStringList b = TAutoStringList::Create();
  a->SetText("x\r\ny");
  b->SetText("x\r\ny");
  EXPECT_TRUE(a->Equals(b));
  b->Put(1, "Y");
  EXPECT_FALSE(a->Equals(b));
  b->Delete(1);
  EXPECT_FALSE(a->Equals(b));
}

TEST(AutoStringList, AssignAddStringsAndCustomSort) {
  IAutoStringList src = TAutoStringList::Create(TDuplicates::dupAccept, true);
  src->SetText("ccc\r\na\r\nbb\r\na");
  IAutoStringList dst = TAutoStringList::Create();
  dst->Add("gone");
  dst->Assign(src);
  EXPECT_TRUE(dst->Equals(src));
  EXPECT_TRUE(dst->GetSorted());
  EXPECT_EQ(dst->GetDuplicates(), TDuplicates::dupAccept);

  IAutoStringList self = TAutoStringList::Create();
  self->SetText("1\r\n2");
  self->AddStrings(self);  // the lines added are the ones there before
  EXPECT_EQ(Lines(self), (std::vector<std::string>{"1", "2", "1", "2"}));

  IAutoStringList byLength = TAutoStringList::Create();
  byLength->SetText("ccc\r\na\r\nbb\r\ndd");
  byLength->CustomSort([](const TStringList& l, std::int32_t i, std::int32_t j) {
    return static_cast<int>(l.Get(i).size()) - static_cast<int>(l.Get(j).size());
  });
  EXPECT_EQ(Lines(byLength), (std::vector<std::string>{"a", "bb", "dd", "ccc"}));
}

TEST(AutoStringList, SetSLHandsBackThePreviousList) {
  IAutoStringList sl = TAutoStringList::Create();
  sl->Add("old");
  auto other = std::make_unique<TStringList>();
  other->Add("new");
  auto previous = sl->SetSL(std::move(other));
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous->Get(0), "old");
  EXPECT_EQ(Lines(sl), std::vector<std::string>{"new"});
}

TEST(AutoStringList, LoadingDetectsTheEncoding) {
  struct Case {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
    std::vector<std::string> lines;
  } cases[] = {
      {"UTF-8 mark", "\xEF\xBB\xBF" "\xC3\x84x\r\ny", TextEncoding::Utf8, {"\xC3\x84x", "y"}},
      {"UTF-16 LE mark", std::string("\xFF\xFE" "A\0\xC4\0\r\0\n\0B\0", 12), TextEncoding::Utf16LE,
       {"A\xC3\x84", "B"}},
      {"UTF-16 BE mark", std::string("\xFE\xFF\0A\0\n\xD8\x3D\xDE\x00", 10), TextEncoding::Utf16BE,
       {"A", "\xF0\x9F\x98\x80"}},
      {"UTF-8 without mark", "\xE2\x82\xAC" "5\nok", TextEncoding::Utf8, {"\xE2\x82\xAC" "5", "ok"}},
      {"8-bit code page", "\xC4rger \x80\r\n", TextEncoding::Ansi, {"\xC3\x84rger \xE2\x82\xAC"}},
      {"plain ASCII", "unit A;\r\n", TextEncoding::Ansi, {"unit A;"}},
      {"empty", "", TextEncoding::Ansi, {}},
  };
  for (const auto& c : cases) {
    IAutoStringList sl = TAutoStringList::Create();
    EXPECT_FALSE(sl->GetEncoding().has_value());
    std::istringstream in(c.bytes);
    sl->LoadFromStream(in);
    EXPECT_EQ(sl->GetEncoding(), c.encoding) << c.what;
    EXPECT_EQ(Lines(sl), c.lines) << c.what;
  }
}

TEST(AutoStringList, SavingUsesTheEncodingFound) {
  struct Case {
    const char* what;
    std::string loaded;
    bool writeBOM;
    std::string saved;
  } cases[] = {
      {"UTF-16 LE round trip", std::string("\xFF\xFE" "A\0\r\0\n\0", 8), true,
       std::string("\xFF\xFE" "A\0\r\0\n\0", 8)},
      {"UTF-16 LE without mark", std::string("\xFF\xFE" "A\0", 4), false, std::string("A\0\r\0\n\0", 6)},
      {"UTF-16 BE", std::string("\xFE\xFF\0A", 4), true, std::string("\xFE\xFF\0A\0\r\0\n", 8)},
      {"UTF-8 gains its mark", "\xC3\xA4", true, "\xEF\xBB\xBF\xC3\xA4\r\n"},
      {"UTF-8 mark off", "\xEF\xBB\xBF" "a", false, "a\r\n"},
      {"8-bit code page", "\xE4\n\x80", true, "\xE4\r\n\x80\r\n"},
      {"plain ASCII stays unmarked", "x", true, "x\r\n"},
  };
  for (const auto& c : cases) {
    TStringList sl;
    std::istringstream in(c.loaded);
    sl.LoadFromStream(in);
    sl.SetWriteBOM(c.writeBOM);
    EXPECT_EQ(Saved(sl), c.saved) << c.what;
  }
  TStringList fresh;
  EXPECT_TRUE(fresh.GetWriteBOM());
  fresh.Add("\xE2\x82\xAC");
  EXPECT_EQ(Saved(fresh), "\xE2\x82\xAC\r\n");  // no encoding yet: UTF-8, no mark
  std::ostringstream out;
  fresh.SaveToStream(out, TextEncoding::Utf16LE);
  EXPECT_EQ(out.str(), std::string("\xFF\xFE\xAC\x20\r\0\n\0", 8));
  EXPECT_FALSE(fresh.GetEncoding().has_value());  // saving changes no setting

  // The wrapper's option is the wrapped list's.
  IAutoStringList wrapped = TAutoStringList::Create();
  EXPECT_TRUE(wrapped->GetWriteBOM());
  wrapped->Add("a");
  wrapped->SetWriteBOM(false);
  EXPECT_FALSE(wrapped->GetSL().GetWriteBOM());
  std::ostringstream plain;
  wrapped->SaveToStream(plain, TextEncoding::Utf8);
  EXPECT_EQ(plain.str(), "a\r\n");
}

TEST(AutoStringList, FilesRoundTrip) {
  auto dir = std::filesystem::temp_directory_path() / ("korvane-sl-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "lines.txt").string();
  {
    std::ofstream f(path, std::ios::binary);
    f << std::string("\xFF\xFE" "a\0=\0b\0", 8);
  }
  IAutoStringList sl = TAutoStringList::Create();
  sl->LoadFromFile(path);
  EXPECT_EQ(sl->GetEncoding(), TextEncoding::Utf16LE);
  EXPECT_EQ(Lines(sl), (std::vector<std::string>{"a=b"}));
  sl->Add("\xC3\xA4");
  sl->SaveToFile(path);
  IAutoStringList back = TAutoStringList::Create();
  back->LoadFromFile(path);
  EXPECT_TRUE(back->Equals(sl));
  EXPECT_EQ(back->GetEncoding(), TextEncoding::Utf16LE);
  EXPECT_THROW(back->LoadFromFile((dir / "missing.txt").string()), EFOpenError);
  EXPECT_EQ(Lines(back), (std::vector<std::string>{"a=b", "\xC3\xA4"}));  // kept on failure
  std::filesystem::remove_all(dir);
}
