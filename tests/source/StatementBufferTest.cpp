/*
 * Checks how a token stream is cut into statements, how the buffer moves and peeks within them,
 * and what it works out from a loaded statement: assignment sides, argument counts, generic
 * arguments and repeated statements. TReader joins a text, a tokenizer and a buffer; a test either
 * fills a statement and reads it by index, or advances to a named token and asks about what
 * follows. The duplicate tests instead run a whole fake module through the buffer and read the
 * pairs left in the run state. That state is installed through a global pointer, so a test that
 * sets it clears it again before its local state dies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/source/ReservedWords.h"
#include "engine/source/SourceRunState.h"
#include "engine/source/StatementBuffer.h"
#include "engine/source/Tokenizer.h"

using namespace korvane;

namespace {

using CV = TCompilerVersion;

// A tokenizer and a statement buffer over a text.
struct TReader {
  // The reserved-word matcher is selected for the same compiler version as the tokenizer, before
  // the tokenizer is given the text.
  explicit TReader(const std::string& Src, CV Compiler = CV::D12Win32)
      : In(Src), Tokenizer(CreateTokenizer(Compiler)), Buf(Tokenizer.get()) {
    SelectReservedWordMatcher(Compiler);
    Tokenizer->Initialize(&In);
  }
  // Reads tokens up to and including the first one with this text.
  void NextUpTo(const std::string& Text) {
    TToken t;
    TCodeKind k;
    std::int32_t line;
    // The bound turns a buffer that never reaches the end of file into a failed expectation rather
    // than a hang. The comparison is exact, including case, and stops at the first match; a text
    // that is not found leaves the reader at the end of file.
    for (int i = 0; i < 100000; ++i) {
      if (Buf.Next(t, k, line) == Text || t == TToken::toEndOfFile) return;
    }
  }
  // The texts of the statement now in the buffer.
  std::vector<std::string> Statement() const {
    // Reads by index from 0, so the result doesn't depend on how far the current position has
    // moved.
    std::vector<std::string> v;
    for (int i = 0; i < Buf.NumLoaded(); ++i) v.push_back(Buf.StringAt(i));
    return v;
  }
  // Declaration order matters: the buffer holds a pointer to the tokenizer, which reads from the
  // stream, so they are built in this order and destroyed in reverse.
  std::istringstream In;
  std::unique_ptr<TAnsiTokenizer> Tokenizer;
  TStatementBuf Buf;
};

using TTexts = std::vector<std::string>;

// Besides ";", the words then, begin, else, do, of and asm close a statement and stay in it as its
// last token. "end" closes one too, together with what stands before it: "x end" is one statement,
// but the "end" after "asm" is alone because "asm" has already closed its own.
TEST(StatementBuffer, StatementsEndAtTheirWords) {
  TReader r("if a then b := 1; begin x end else while c do case d of asm end");
  const TTexts expected[] = {{"if", "a", "then"}, {"b", ":=", "1", ";"}, {"begin"}, {"x", "end"},
                             {"else"},            {"while", "c", "do"},  {"case", "d", "of"},
                             {"asm"},             {"end"},               {""}};
  for (const auto& e : expected) {
    r.Buf.Fill();
    EXPECT_EQ(r.Statement(), e);
  }
  // Past the end every statement is the end of file.
  r.Buf.Fill();
  EXPECT_EQ(r.Buf.NumLoaded(), 1);
  EXPECT_EQ(r.Buf.TokenAt(0), TToken::toEndOfFile);
}

TEST(StatementBuffer, NextMovesThroughStatementsAndTracksLines) {
  TReader r("a := 1;\r\nb\r\n:= 2;");
  TToken t;
  TCodeKind k;
  std::int32_t line;
  std::vector<std::pair<std::string, int>> seen;
  for (;;) {
    const std::string& s = r.Buf.Next(t, k, line);
    if (t == TToken::toEndOfFile) break;
    seen.emplace_back(s, line);
  }
  const std::vector<std::pair<std::string, int>> expected = {
      {"a", 0}, {":=", 0}, {"1", 0}, {";", 0}, {"b", 1}, {":=", 2}, {"2", 2}, {";", 2}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(r.Buf.CurrLine(), 2);
  EXPECT_EQ(r.Buf.PrevLine(), 2);
  TReader r2("a\r\nb;");
  r2.Buf.Next(t, k, line);
  // With only one token read there is no earlier line, hence -1.
  EXPECT_EQ(r2.Buf.PrevLine(), -1);
  r2.Buf.Next(t, k, line);
  EXPECT_EQ(r2.Buf.CurrLine(), 1);
  EXPECT_EQ(r2.Buf.PrevLine(), 0);
  // The line break doesn't end the statement, so "b" is still index 1 of the statement that began
  // with "a".
  EXPECT_EQ(r2.Buf.CurrIndex(), 1);
  EXPECT_EQ(r2.Buf.Current(t, k, line), "b");
  EXPECT_EQ(r2.Buf.LinePosAt(1), 1);
}

// Tokens are Foo 0, ( 1, x 2, ) 3 and ; 4. Filling leaves the current index at -1, before the
// first token, and the look-ahead distance is 0 for the next token: from -1, distance 1 is index
// 1, "(", and distance 5 would be index 5, which doesn't exist.
TEST(StatementBuffer, PeekingAhead) {
  TReader r("Foo(x); y");
  TToken t;
  TCodeKind k;
  EXPECT_EQ(r.Buf.PeekNext(t), "Foo");  // fills
  EXPECT_EQ(r.Buf.CurrIndex(), -1);
  EXPECT_EQ(r.Buf.PeekNextNoFill(t, 1), "(");
  EXPECT_EQ(t, TToken::toLeftPar);
  EXPECT_EQ(r.Buf.PeekNextNoFill(t, 4), ";");
  EXPECT_EQ(r.Buf.PeekNextNoFill(t, 5), "");  // beyond the statement
  EXPECT_EQ(t, TToken::toNone);
  r.Buf.MoveTo(3);
  EXPECT_EQ(r.Buf.CurrIndex(), 3);
  r.Buf.MoveTo(1);  // never back
  EXPECT_EQ(r.Buf.CurrIndex(), 3);
  EXPECT_EQ(r.Buf.PeekNextKeywordNoFill(), TCodeKind::sNone);
  r.Buf.MoveTo(100);  // not past the statement
  EXPECT_EQ(r.Buf.CurrIndex(), 4);
  // With the last token current nothing is left to peek at, so the variants that don't fill return
  // sNone or an empty text, while PeekNextKeywordToken loads the next statement.
  EXPECT_TRUE(r.Buf.NeedsFilling());
  EXPECT_EQ(r.Buf.PeekNextKeywordNoFill(), TCodeKind::sNone);
  EXPECT_EQ(r.Buf.PeekNextNoFill(t, 0), "");
  EXPECT_EQ(r.Buf.PeekNextKeywordToken(t, k), "y");  // fills the next statement
  EXPECT_EQ(r.Buf.PeekNextSourceLine(), 0);
  TReader e("x end");
  e.Buf.Fill();
  // Before the first token the next one is "x", which is no keyword; after MoveTo(0) it is "end".
  EXPECT_EQ(e.Buf.PeekNextKeywordNoFill(), TCodeKind::sNone);
  e.Buf.MoveTo(0);
  EXPECT_EQ(e.Buf.PeekNextKeywordNoFill(), TCodeKind::sEnd);
}

// The key is that of the lower-cased name, so "Foo" and "foo" share one. Peeking consumes nothing,
// which is why the second call still sees the same token.
TEST(StatementBuffer, PeekNextStringKeyUsesTheRunsTable) {
  TReader r("Foo;");
  TToken t;
  EXPECT_EQ(r.Buf.PeekNextStringKey(t), -1);  // no run
  TSourceRunState globals;
  SetSourceRunState(&globals);
  const std::int32_t key = r.Buf.PeekNextStringKey(t);
  EXPECT_EQ(t, TToken::toSymbol);
  EXPECT_EQ(key, globals.StringTable->GetKey("foo"));
  EXPECT_EQ(globals.StringTable->GetString(key), "foo");
  // The state is a local, so the global pointer must be cleared before it goes out of scope; a
  // later test would otherwise use a dead object.
  SetSourceRunState(nullptr);
}

// The source has 3 + 6000 + 3 = 6006 tokens. The first fill takes 4096 and the second the
// remaining 1910, up to the ";", so no token is lost at the cut.
TEST(StatementBuffer, LongStatementIsCutAt4096Tokens) {
  std::string src = "x := [";
  for (int i = 0; i < 3000; ++i) src += "a,";
  src += "b];";
  TReader r(src);
  r.Buf.Fill();
  EXPECT_EQ(r.Buf.NumLoaded(), TStatementBuf::kMaxTokens);
  r.Buf.Fill();
  EXPECT_EQ(r.Buf.NumLoaded(), 3 + 6000 + 3 - TStatementBuf::kMaxTokens);
  EXPECT_EQ(r.Buf.StringAt(r.Buf.NumLoaded() - 1), ";");
}

// The arrays grow, doubling, to the longest statement read so far and keep
// that room, a power of two up to 4096 tokens; the tokens of a statement
// that made them grow read back whole, in a reported module (two sets of
// arrays, swapped) as in any other.
TEST(StatementBuffer, RoomGrowsToTheLongestStatementAndStays) {
  for (bool Reported : {false, true}) {
    // Statements of 1 + 2n tokens: "a,a,...,a;".
    const struct {
      // Items names plus "z", each followed by a comma or the ";", make 2 * Items + 2 tokens. 31
      // items fill the room of 64 exactly, 32 need 66 and double it to 128, and 100 need 202 and
      // take it to 256. 3000 items need 6002 and stop at the cap of 4096. The smaller statements
      // in between show that the room doesn't shrink.
      int Items;
      std::int32_t Room;
    } Steps[] = {{0, 64}, {31, 64}, {32, 128}, {100, 256}, {3, 256}, {3000, 4096}, {5, 4096}};
    std::string Src;
    for (const auto& S : Steps) {
      for (int i = 0; i < S.Items; ++i) Src += "a" + std::to_string(i) + ",";
      Src += "z;";
    }
    // All steps share one reader, since the room is kept by the buffer from one statement to the
    // next.
    TReader r(Src);
    r.Buf.SetReported(Reported);
    EXPECT_EQ(r.Buf.Room(), TStatementBuf::kFirstRoom);
    for (const auto& S : Steps) {
      r.Buf.Fill();
      const std::int32_t Tokens = std::min(2 * S.Items + 2, TStatementBuf::kMaxTokens);
      ASSERT_EQ(r.Buf.NumLoaded(), Tokens) << S.Items;
      // A reported module swaps two sets of arrays, each with its own room.
      if (Reported) {
        // The set now in use may not be the one that grew last, so only a lower bound holds here.
        EXPECT_GE(r.Buf.Room(), Tokens) << S.Items;
      } else {
        EXPECT_EQ(r.Buf.Room(), S.Room) << S.Items;
      }
      // A power of two has a single bit set, so clearing its lowest bit gives 0.
      EXPECT_EQ(r.Buf.Room() & (r.Buf.Room() - 1), 0) << S.Items;
      EXPECT_LE(r.Buf.Room(), TStatementBuf::kMaxTokens);
      // Without items the statement is just "z;" and has no "a0".
      if (S.Items > 0) {
        EXPECT_EQ(r.Buf.StringAt(0), "a0");
      }
      if (2 * S.Items + 2 <= TStatementBuf::kMaxTokens) {
        EXPECT_EQ(r.Buf.StringAt(Tokens - 2), "z") << S.Items;
        EXPECT_EQ(r.Buf.TokenAt(Tokens - 1), TToken::toSemicolon) << S.Items;
      } else {
        // The rest of the cut statement comes next.
        r.Buf.Fill();
        // This fill also consumes the tail, 6002 - 4096 = 1906 tokens, so that the next step
        // starts at its own statement.
        EXPECT_EQ(r.Buf.StringAt(r.Buf.NumLoaded() - 1), ";");
      }
    }
  }
}

// The search runs across statements and stops on the word itself, so the next token is the one
// after it. It returns false when the text ends first.
TEST(StatementBuffer, GotoImplementation) {
  TReader r("unit a; interface uses b; implementation x");
  EXPECT_TRUE(r.Buf.GotoImplementation());
  TToken t;
  EXPECT_EQ(r.Buf.PeekNext(t), "x");
  TReader none("unit a; interface");
  EXPECT_FALSE(none.Buf.GotoImplementation());
}

// Only the last name of a dotted chain counts, on either side: "a.b + c" yields b and c, not a.
// Names inside parentheses or index brackets are left out, so "(x + y) / z" yields only z, and a
// call yields its own name without its arguments.
TEST(StatementBuffer, AssignmentParts) {
  TReader r("x := a.b + c;");
  r.Buf.Fill();
  EXPECT_EQ(r.Buf.TypeOfStatement(), TStatement::tsAssignment);
  EXPECT_EQ(r.Buf.AssignIndex(), 1);
  EXPECT_EQ(r.Buf.AssignedSymbolIndex(), 0);
  // Gathering the names in a set makes the check independent of the order of the indexes.
  std::set<std::string> right;
  for (std::int32_t i : *r.Buf.AssignSourceIndexes()) right.insert(r.Buf.StringAt(i));
  EXPECT_EQ(right, (std::set<std::string>{"b", "c"}));

  struct TCase {
    const char* Source;
    const char* Assigned;  // "" for none
    std::set<std::string> Right;
  };
  const TCase cases[] = {
      {"Items[i].Name := Foo(a) * b.c - d;", "Name", {"Foo", "c", "d"}},
      {"p^ := q^;", "p", {"q"}},
      {"Rec.Field[1, 2] := (x + y) / z;", "Field", {"z"}},
      {"Result := not Assigned(f);", "Result", {"Assigned"}},
      {"Foo(x).y := 1;", "y", {}},
  };
  for (const auto& c : cases) {
    TReader rc(c.Source);
    rc.Buf.Fill();
    const std::int32_t a = rc.Buf.AssignedSymbolIndex();
    // Without an assigned symbol the index is -1, which must not reach StringAt.
    EXPECT_EQ(a >= 0 ? rc.Buf.StringAt(a) : "", c.Assigned) << c.Source;
    std::set<std::string> got;
    for (std::int32_t i : *rc.Buf.AssignSourceIndexes()) got.insert(rc.Buf.StringAt(i));
    EXPECT_EQ(got, c.Right) << c.Source;
  }
  TReader call("Foo(a);");
  call.Buf.Fill();
  EXPECT_EQ(call.Buf.TypeOfStatement(), TStatement::tsCall);
  EXPECT_EQ(call.Buf.AssignIndex(), -1);
  EXPECT_EQ(call.Buf.AssignedSymbolIndex(), -1);
}

// The ":=" token still belongs to the left side, and there the last symbol is still "b", so
// LastSymbolIsAssigned stays true until "c" is read.
TEST(StatementBuffer, SidesOfTheAssignment) {
  TReader r("a.b := c;");
  TToken t;
  TCodeKind k;
  std::int32_t line;
  r.Buf.Next(t, k, line);  // a
  EXPECT_TRUE(r.Buf.InAssignmentLeft());
  EXPECT_FALSE(r.Buf.InAssignmentRight());
  EXPECT_FALSE(r.Buf.LastSymbolIsAssigned());  // a is not the assigned one
  r.Buf.Next(t, k, line);  // .
  r.Buf.Next(t, k, line);  // b
  EXPECT_TRUE(r.Buf.LastSymbolIsAssigned());
  r.Buf.Next(t, k, line);  // :=
  EXPECT_TRUE(r.Buf.InAssignmentLeft());
  EXPECT_TRUE(r.Buf.LastSymbolIsAssigned());
  r.Buf.Next(t, k, line);  // c
  EXPECT_FALSE(r.Buf.InAssignmentLeft());
  EXPECT_TRUE(r.Buf.InAssignmentRight());
  EXPECT_FALSE(r.Buf.LastSymbolIsAssigned());

  TReader d("p^ := 1;");
  d.Buf.Next(t, k, line);  // p
  // AssignedSymbolIndex does name p for "p^ := q^;", but here the answer is false: the write goes
  // to what p points to, not to p.
  EXPECT_FALSE(d.Buf.LastSymbolIsAssigned());  // dereferenced
  TReader last("x := 1");
  last.Buf.Fill();
  last.Buf.MoveTo(0);
  // The missing ";" makes no difference; the end of file closes the statement.
  EXPECT_TRUE(last.Buf.LastSymbolIsAssigned());
}

// The number of arguments of the call at the current token.
TEST(StatementBuffer, CallArgumentCounts) {
  struct TCase {
    const char* Source;
    const char* At;  // the token the count is asked at
    int Expected;
  };
  const TCase cases[] = {
      {"Foo(a, Bar(b, c), [d, e]);", "Foo", 3},
      {"Foo();", "Foo", 0},
      {"Foo^(x);", "Foo", 0},
      {"Foo.Bar(x);", "Foo", 0},
      {"x := Foo.Bar(x, y);", "Bar", 2},
      {"Foo(a, nil, b);", "Foo", 3},
      {"Foo(not a, b);", "Foo", 2},
      {"Foo(a)(b);", "Foo", 1},
      {"Foo(TList<Integer, string>(x), y);", "Foo", 2},
      {"Foo<string>(a, b);", "Foo", 2},
      // The arguments after Foo<T>.Bar are Bar's.
      {"Foo<string>.Bar(a, b);", "Foo", 0},
      {"L.AsType<IFoo, IBar>.Setup(x).Times(42);", "AsType", 0},
      {"Foo<TList<Integer>>.Bar(a);", "Foo", 0},
      // A "<" or ">" of a comparison opens and closes nothing.
      {"C.Check(Count > 0, 'Count');", "Check", 2},
      {"C.Check(Count < 0, 'Count');", "Check", 2},
      {"C.Check(Count >= 0, 'Count', 'More');", "Check", 3},
      {"C.Check(Count <= 0, 'Count');", "Check", 2},
      {"C.Check((Count < 0), 'Count');", "Check", 2},
      {"C.Check(0 < Count, 'Count');", "Check", 2},
      {"C.Check(A < B, C > D);", "Check", 2},
      {"C.Check(A < B, C > 0);", "Check", 2},
      {"C.Check(A < B, C >= D);", "Check", 2},
      {"C.Add(T.Make<string, TDateTime> as TObject);", "Add", 1},
      {"C.Check(A <> B, 'Count');", "Check", 2},
      {"C.Check(Count > 0, TList<Integer>.Create, Count < 1);", "Check", 3},
      {"C.Check(Bar<Integer, string>(A) > B, C);", "Check", 2},
      {"Foo + 1;", "Foo", 0},
      {"Foo, Bar;", "Foo", 0},
      {"Foo then", "Foo", 0},
      {"Foo", "Foo", 0},
      {"Foo(a, b", "Foo", 2},
      // An anonymous method's body may hold anything: the count is not known.
      {"Foo(a, procedure begin Bar(b, c) end);", "Foo", -1},
      {"Foo(function(X: Integer): Boolean begin Result := X > 0; end, a);", "Foo", -1},
  };
  for (const auto& c : cases) {
    TReader r(c.Source);
    r.NextUpTo(c.At);
    EXPECT_EQ(r.Buf.GetNumCallParams(), c.Expected) << c.Source;
  }
  // Before the first token of a statement the count starts at its start.
  TReader r("Foo(a, b);");
  r.Buf.Fill();
  EXPECT_EQ(r.Buf.GetNumCallParams(), 2);
}

// The count may be asked at the name or at the "<" itself. Nested arguments belong to their outer
// one, so "string, TList<Integer>" is 2. A comma after a constraint adds another constraint, not a
// parameter: "T: class, constructor" is 1, while "T, K: record" is 2. An opened but unfinished
// list already counts as 1.
TEST(StatementBuffer, GenericParameterCounts) {
  struct TCase {
    const char* Source;
    const char* At;
    int Expected;
  };
  const TCase cases[] = {
      {"TFoo<string, TList<Integer>> = class", "TFoo", 2},
      {"TFoo<string, TList<Integer>> = class", "<", 2},
      {"TFoo<T: class, constructor> = class", "TFoo", 1},
      {"TFoo<T: record, constructor> = class", "TFoo", 1},
      {"TFoo<T, K: record> = class", "TFoo", 2},
      {"TFoo<A, B, C>", "TFoo", 3},
      {"TFoo<", "TFoo", 1},
      {"TFoo = class", "TFoo", 0},
  };
  for (const auto& c : cases) {
    TReader r(c.Source);
    r.NextUpTo(c.At);
    EXPECT_EQ(r.Buf.PeekNumGenericParams(), c.Expected) << c.Source << " at " << c.At;
  }
}

TEST(StatementBuffer, PossibleGenericsUse) {
  struct TCase {
    const char* Source;
    const char* At;
    // True when asked at the name, with the "<" still ahead; false when the "<" is meant to be the
    // current token.
    bool NextIsLeftChevron;
    bool Expected;
    int Count;
  };
  const TCase cases[] = {
      {"x := TList<Integer>.Create;", "TList", true, true, 1},
      {"x := TDictionary<string, TList<Integer>>.Create;", "TDictionary", true, true, 2},
      {"x := TDictionary<System.string, Foo.TBar>.Create;", "<", false, true, 2},
      {"if a < b then", "a", true, false, 1},
      {"x := a < b;", "a", true, false, 1},
      {"x := a < (b);", "a", true, false, 1},
      {"x := a <> b;", "a", true, false, 1},
      {"x := TFoo<T", "TFoo", true, false, 1},
      {"x := TFoo<>.Create;", "TFoo", true, false, 1},
      {"x := TFoo<>.Create;", "<", false, false, 1},
  };
  for (const auto& c : cases) {
    TReader r(c.Source);
    r.NextUpTo(c.At);
    // Starting from -1 shows that the count is written on failure too. It is then 1, so only the
    // returned value tells generics from a comparison.
    std::int32_t n = -1;
    EXPECT_EQ(r.Buf.PossibleGenericsUse(n, c.NextIsLeftChevron), c.Expected) << c.Source;
    EXPECT_EQ(n, c.Count) << c.Source;
  }
}

// Where generic arguments opened by a "<" after the current token end, and
// which "<" compares instead.
TEST(StatementBuffer, GenericArgumentsEnd) {
  struct TCase {
    const char* Source;
    int NumAhead;  // of the "<", after "("
    int Expected;
  };
  const TCase cases[] = {
      {"Foo(Make<A, B>(X));", 1, 5},
      {"Foo(Make<A, TList<B>> as TObject);", 1, 8},
      {"Foo(T.Make<A>.Create);", 3, 5},
      {"Foo(A < B, C > D);", 1, -1},
      {"Foo(A < B, C > 0);", 1, -1},
      {"Foo(A <> B);", 1, -1},
      {"Foo(0 < A, B);", 1, -1},
      {"Foo(A < B);", 1, -1},
      {"Foo(Make<A, B>(X));", 0, -1},  // no "<" there
  };
  for (const auto& c : cases) {
    TReader r(c.Source);
    r.NextUpTo("(");
    EXPECT_EQ(r.Buf.GenericArgumentsEndAhead(c.NumAhead), c.Expected) << c.Source;
  }
}

// The result is an index in the statement, not a distance, so it can go straight to MoveTo.
// Counting x 0, := 1, TList 2, < 3, TPair 4, < 5, A 6, comma 7, B 8, the two ">" are 9 and 10, and
// the outer one is returned.
TEST(StatementBuffer, DotAfterGenerics) {
  TReader r("x := TList<TPair<A, B>>.Create;");
  r.NextUpTo("TList");
  std::int32_t idx = -1;
  EXPECT_TRUE(r.Buf.HasDotAfterGenerics(idx));
  EXPECT_EQ(r.Buf.StringAt(idx), ">");
  EXPECT_EQ(r.Buf.StringAt(idx + 1), ".");
  EXPECT_EQ(idx, 10);
  r.Buf.MoveTo(idx);
  TToken t;
  EXPECT_EQ(r.Buf.PeekNext(t), ".");
  TReader none("x: TList<Integer>;");
  none.NextUpTo("<");
  EXPECT_FALSE(none.Buf.HasDotAfterGenerics(idx));
}

// --- Duplicate statements ----------------------------------------------------

// A module of a few lines whose markers suppress check 47 on chosen lines.
class TFakeModule : public IStatementModule {
 public:
  // Suppressing holds line numbers counted from 0, the same as indexes into Lines.
  explicit TFakeModule(std::vector<std::string> Lines, std::set<int> Suppressing = {})
      : FLines(std::move(Lines)), FSuppressing(std::move(Suppressing)) {}
  TModIndex StatementModuleIndex() const override { return 7; }
  std::string_view StatementSourceLine(TExpandedLine Line) const override {
    // A line outside the module gives an empty view. Other views point into FLines, so they are
    // valid only while the module lives.
    return Line >= 0 && Line < static_cast<int>(FLines.size()) ? std::string_view(FLines[static_cast<std::size_t>(Line)])
                                                               : std::string_view();
  }
  bool StatementLineSuppresses(TExpandedLine Line, TBrvReport Report, std::int64_t Section) const override {
    return Report == TBrvReport::prWarnings && Section == 47 && FSuppressing.count(Line) != 0;
  }
  // Each entry becomes one line, so the line numbers the tokenizer reports match the indexes used
  // by StatementSourceLine.
  std::string Text() const {
    std::string s;
    for (const auto& l : FLines) s += l + "\r\n";
    return s;
  }

 private:
  std::vector<std::string> FLines;
  std::set<int> FSuppressing;
};

// Returns pairs of repeated line and earlier line, in the order noted. The run state is installed
// before reading starts, as the entries are collected in it, and the buffer is told about the
// module before its first token is read.
std::vector<std::pair<int, int>> Duplicates(const TFakeModule& Module, bool Reported = true,
                                            bool SuppressedLines = false) {
  TSourceRunState globals;
  globals.SuppressedLines = SuppressedLines;
  SetSourceRunState(&globals);
  TReader r(Module.Text());
  r.Buf.SetReported(Reported);
  r.Buf.SetSrcMod(&Module);
  TToken t;
  TCodeKind k;
  std::int32_t line;
  // Repeats are noted while statements are read, so the whole text has to be consumed.
  do r.Buf.Next(t, k, line);
  while (t != TToken::toEndOfFile);
  SetSourceRunState(nullptr);
  std::vector<std::pair<int, int>> out;
  for (const auto& d : globals.DuplicateLines) {
    EXPECT_EQ(d.Loc.Module, 7);
    EXPECT_EQ(d.PrevLoc.Module, 7);
    out.emplace_back(d.Loc.Line, d.PrevLoc.Line);
  }
  return out;
}

using TPairs = std::vector<std::pair<int, int>>;

// The ten empty lines in front show that the entry holds source lines, 11 and 10, rather than
// statement numbers.
TEST(StatementBufferDuplicates, RepeatedStatementIsNoted) {
  std::vector<std::string> lines(10, "");
  lines.push_back("Inc(i);");
  lines.push_back("Inc(i);");
  EXPECT_EQ(Duplicates(TFakeModule(lines)), (TPairs{{11, 10}}));
}

// Each statement is compared with the one directly before it, so three equal ones give (1, 0) and
// (2, 1), not (2, 0). Two on one line give an entry with the same line twice, (1, 1).
TEST(StatementBufferDuplicates, Cases) {
  struct TCase {
    std::vector<std::string> Lines;
    TPairs Expected;
  };
  const TCase cases[] = {
      {{"begin", "end;", "end;"}, {}},                           // one token each
      {{"Foo(A);", "foo(a);"}, {{1, 0}}},                       // names ignore case
      {{"Show('a');", "Show('A');"}, {}},                       // literals do not
      {{"Show('a');", "Show('a');"}, {{1, 0}}},
      {{"x := 1;", "x := 1;", "x := 1;"}, {{1, 0}, {2, 1}}},
      {{"x := 1;", "y := 1;"}, {}},
      {{"x := 1;", "x := 1; x := 1;"}, {{1, 0}, {1, 1}}},
      {{"a := 1;", "b := 2;", "a := 1;"}, {}},                   // not in a row
      {{"Inc(i);", "Inc(i)"}, {}},                               // the end of file ends it
      {{"Inc(i);", "Inc(i,", "2);"}, {}},
  };
  for (const auto& c : cases) {
    // The message reads the first two lines, so each row needs at least two.
    EXPECT_EQ(Duplicates(TFakeModule(c.Lines)), c.Expected) << c.Lines[0] << " / " << c.Lines[1];
  }
}

TEST(StatementBufferDuplicates, OnlyInReportedModulesAndNotWhereSuppressed) {
  const std::vector<std::string> lines = {"Inc(i);", "Inc(i);", "Inc(i);"};
  EXPECT_EQ(Duplicates(TFakeModule(lines), false), TPairs{});
  // A marker on either line suppresses the entry, when markers are honoured.
  EXPECT_EQ(Duplicates(TFakeModule(lines, {1}), true, true), TPairs{});
  EXPECT_EQ(Duplicates(TFakeModule(lines, {0}), true, true), (TPairs{{2, 1}}));
  EXPECT_EQ(Duplicates(TFakeModule(lines, {1}), true, false), (TPairs{{1, 0}, {2, 1}}));
}

TEST(StatementBufferDuplicates, StatementStartingOnAnEndLineIsNoDuplicate) {
  // The second "x" starts on a line that reads "end;" once trimmed.
  const std::vector<std::string> lines = {"x", ":= 1;", "x", ":= 1;"};
  // Both statements span two lines, and the entry holds the lines of their first tokens, 2 and 0.
  EXPECT_EQ(Duplicates(TFakeModule(lines)), (TPairs{{2, 0}}));
  // The check reads the module's own text of the first token's line.
  class TEndModule : public TFakeModule {
   public:
    using TFakeModule::TFakeModule;
    // Text() still builds the source from the stored lines, so the tokens are the same as above
    // and only the looked-up line differs. Its capitals and outer blanks show that the comparison
    // ignores both.
    std::string_view StatementSourceLine(TExpandedLine Line) const override {
      return Line == 2 ? std::string_view("  END;  ") : TFakeModule::StatementSourceLine(Line);
    }
  };
  TEndModule m({"x", ":= 1;", "x", ":= 1;"});
  EXPECT_EQ(Duplicates(m), TPairs{});
}

}  // namespace
