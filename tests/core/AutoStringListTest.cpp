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
      {"Capacity", [&] { sl->SetCapacity(1); }, "List capacity out of bounds (1)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListError(c.call), c.message) << c.what;
  EXPECT_EQ(Lines(sl), (std::vector<std::string>{"a", "b"}));
  EXPECT_THROW(sl->Get(5), EStringListError);
}

TEST(AutoStringList, ObjectsTravelWithTheirLines) {
  int one, two;
  IAutoStringList sl = TAutoStringList::Create();
  sl->AddObject("one", &one);
  sl->AddObject("two", &two);
  sl->Add("none");
  EXPECT_EQ(sl->GetObject(2), nullptr);
  sl->SetSorted(true);
  EXPECT_EQ(Lines(sl), (std::vector<std::string>{"none", "one", "two"}));
  EXPECT_EQ(sl->GetObject(1), &one);
  sl->Delete(0);
  EXPECT_EQ(sl->GetObject(1), &two);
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

TEST(AutoStringList, AssignAndAddStrings) {
  IAutoStringList src = TAutoStringList::Create(TDuplicates::dupAccept, true);
  src->SetText("ccc\r\na\r\nbb\r\na");
  IAutoStringList dst = TAutoStringList::Create();
  dst->Add("gone");
  dst->Assign(src);
  EXPECT_EQ(Lines(dst), Lines(src));
  EXPECT_TRUE(dst->GetSorted());
  EXPECT_EQ(dst->GetDuplicates(), TDuplicates::dupAccept);

  IAutoStringList self = TAutoStringList::Create();
  self->SetText("1\r\n2");
  self->AddStrings(self);  // the lines added are the ones there before
  EXPECT_EQ(Lines(self), (std::vector<std::string>{"1", "2", "1", "2"}));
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

TEST(AutoStringList, LoadingAFile) {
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
  EXPECT_THROW(sl->LoadFromFile((dir / "missing.txt").string()), EFOpenError);
  EXPECT_EQ(Lines(sl), (std::vector<std::string>{"a=b"}));  // kept on failure
  std::filesystem::remove_all(dir);
}
