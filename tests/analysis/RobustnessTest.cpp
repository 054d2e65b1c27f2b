// Inputs that no compiler would accept, and inputs at the limits: every run
// ends with its end line and a clear message, never with a crash, a hang or
// an internal error.
#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <string>

#include "analysis/AnalysisRunSupport.h"
#include "core/PlatformTestSupport.h"

namespace korvane::testing {
namespace {

std::string Repeat(std::string_view Text, int N) {
  std::string R;
  R.reserve(Text.size() * static_cast<std::size_t>(N));
  for (int i = 0; i < N; ++i) R += Text;
  return R;
}

// Text repeated N times, with a line break after every 50 copies, so that
// no line grows longer than a source line may be.
std::string Lines(std::string_view Text, int N) {
  std::string R;
  for (int i = 0; i < N; ++i) {
    R += Text;
    if (i % 50 == 49) R += '\n';
  }
  return R;
}

// Runs Work on a thread of its own with a stack of StackBytes, as small as
// the stack of a worker thread in an IDE may be.
void RunOnStackOf(std::size_t StackBytes, const std::function<void()>& Work) {
  pthread_attr_t Attr;
  ASSERT_EQ(pthread_attr_init(&Attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&Attr, StackBytes), 0);
  pthread_t Thread;
  auto Entry = [](void* Arg) -> void* {
    (*static_cast<const std::function<void()>*>(Arg))();
    return nullptr;
  };
  const int Created = pthread_create(&Thread, &Attr, Entry, const_cast<std::function<void()>*>(&Work));
  pthread_attr_destroy(&Attr);
  ASSERT_EQ(Created, 0);
  pthread_join(Thread, nullptr);
}

struct TCase {
  const char* Name;
  std::string Source;
  // The message line before the bare end line, as its start; empty when the
  // run completes.
  std::string Failure;
};

class RobustnessTest : public ::testing::Test {
 protected:
  // Analyses the case's source through Run and expects the run to end as
  // the case says: completed, or with its failure line before the bare end.
  void ExpectRunEnd(const TCase& C,
                    const std::function<void(const std::string&, TRunLines&)>& Run) {
    SCOPED_TRACE(C.Name);
    const std::string Path = FDir / "Broken.pas";
    WriteBytes(Path, C.Source);
    TRunLines L;
    Run(Path, L);
    ASSERT_FALSE(L.Lines.empty());
    if (C.Failure.empty()) {
      EXPECT_EQ(L.Last(), L.CompletedEndLine());
    } else {
      EXPECT_EQ(L.Last(), "#");
      ASSERT_GE(L.Lines.size(), 2u);
      EXPECT_TRUE(L.Lines[L.Lines.size() - 2].starts_with(C.Failure))
          << L.Lines[L.Lines.size() - 2];
    }
  }

  TempDir FDir;
};

TEST_F(RobustnessTest, BrokenAndExtremeUnitsEndTheRunCleanly) {
  const std::string Unit = "unit Broken;\ninterface\nimplementation\n";
  const TCase Cases[] = {
      // An empty unit file has nothing to report.
      {"empty file", "", ""},
      {"binary bytes", std::string("\x00\x01\x02\xff\xfe\x7f\x00unit", 12), "Error loading"},
      {"truncated heading", "unit Broken;\ninterface\nprocedure", "@0;;"},
      // The end of the file ends a statement list as "end" would, so a
      // file cut inside a routine body is read up to its end.
      {"truncated body", Unit + "procedure P;\nbegin\n  if", ""},
      {"unterminated string", Unit + "const S = 'abc\nend.\n", "@0;;"},
      {"unterminated comment", Unit + "{ never closed\nend.\n", "Syntax error at row"},
      {"huge line", Unit + "const S = '" + std::string(1 << 20, 'x') + "';\nend.\n",
       "Line too long in Broken on line"},
      // Every line counts, whatever it holds: a comment, or text after the
      // module's end. A line of the longest length is read.
      {"huge line in a block comment", Unit + "{ a\n" + std::string(40000, 'x') + "\n}\nend.\n",
       "Line too long in Broken on line 5"},
      {"huge line in a comment after code",
       Unit + "const C = 1; // " + std::string(40000, 'x') + "\nend.\n",
       "Line too long in Broken on line 4"},
      {"huge line after the end", Unit + "end.\n" + std::string(40000, 'x') + "\n",
       "Line too long in Broken on line 5"},
      {"comment line of the longest length", Unit + "// " + std::string(32767 - 3, 'x') + "\nend.\n",
       ""},
      {"nested blocks", Unit + "procedure P;\nbegin\n" + Repeat("begin\n", 300) +
                             Repeat("end;\n", 300) + "end;\nend.\n",
       ""},
      {"blocks nested deeper than any real code",
       Unit + "procedure P;\nbegin\n" + Repeat("begin\n", 200000) + Repeat("end;\n", 200000) +
           "end;\nend.\n",
       "Code nested more than 400 levels deep in Broken on line 404"},
      {"routines nested deeper than any real code",
       Unit + Repeat("procedure P;\n", 100000) + Repeat("begin end;\n", 100000) + "end.\n",
       "Code nested more than 400 levels deep in Broken on line"},
      {"records nested deeper than any real code",
       "unit Broken;\ninterface\ntype\n  T = " + Repeat("record\n A: ", 100000) + "Integer;" +
           Repeat("\nend;", 100000) + "\nimplementation\nend.\n",
       "Code nested more than 400 levels deep in Broken on line"},
      {"deeply nested parentheses",
       Unit + "const C = " + Lines("(", 20000) + "1" + Lines(")", 20000) + ";\nend.\n", ""},
      {"unbalanced parentheses", Unit + "const C = " + Repeat("(", 5000) + "1;\nend.\n", "@0;;"},
  };
  for (const TCase& C : Cases) ExpectRunEnd(C, [](const std::string& Path, TRunLines& L) {
    ASSERT_NO_THROW(AnalyzeInProcess(Path, L));
  });
}

TEST_F(RobustnessTest, EveryConstructReadByRecursionCountsAgainstTheNestingLimit) {
  const std::string Head =
      "unit Broken;\ninterface\nimplementation\n"
      "type TG<T> = class end;\n"
      "function F(X: Integer): Integer; begin Result := X; end;\n"
      "var A: array of Integer; C: array[0..1] of Integer;\n";
  auto InBody = [&](const std::string& Statement) {
    return Head + "procedure P;\nvar X: Integer;\nbegin\n" + Statement + "\nend;\nend.\n";
  };
  const std::string TooDeep = "Code nested more than 400 levels deep in Broken on line";
  constexpr int Deep = 20000;
  const TCase Cases[] = {
      {"call arguments", InBody("X := " + Lines("F(", Deep) + "1" + Lines(")", Deep) + ";"),
       TooDeep},
      {"array indexes", InBody("X := " + Lines("A[", Deep) + "1" + Lines("]", Deep) + ";"),
       TooDeep},
      {"indexes in an index list",
       InBody("X := A[" + Lines("A[1, ", Deep) + "1" + Lines("]", Deep) + "];"), TooDeep},
      {"typecasts", InBody("X := " + Lines("Integer(", Deep) + "X" + Lines(")", Deep) + ";"),
       TooDeep},
      {"address of a call argument",
       InBody("X := " + Lines("Addr(", Deep) + "X" + Lines(")", Deep) + ";"), TooDeep},
      {"open array arguments", InBody("F(" + Lines("[F(", Deep) + "1" + Lines(")]", Deep) + ");"),
       TooDeep},
      {"generic arguments of a type",
       Head + "var V: " + Lines("TG<", Deep) + "Integer" + Lines(">", Deep) + ";\nend.\n",
       TooDeep},
      {"generic constraints",
       Head + "type TH<T: " + Lines("TG<", Deep) + "Integer" + Lines(">", Deep) +
           "> = class end;\nend.\n",
       TooDeep},
      {"attribute arguments",
       Head + "type [TA(" + Lines("F(", Deep) + "1" + Lines(")", Deep) + ")] TB = class end;\nend.\n",
       TooDeep},
      {"variant parts of a record",
       Head + "type TV = record " + Lines("case Integer of 0: (", Deep) + "V: Integer" +
           Lines(");", Deep) + " end;\nend.\n",
       TooDeep},
      {"subrange bounds", Head + "type R = " + Lines("C[0]..", Deep) + "C[1];\nend.\n", TooDeep},
      // Parentheses and set constructors are counted, not nested calls.
      {"parentheses", InBody("X := " + Lines("(", Deep) + "1" + Lines(")", Deep) + ";"), ""},
      {"set constructors", InBody("if 1 in " + Lines("[", Deep) + "1" + Lines("]", Deep) + " then;"),
       ""},
      // Deep but within the limit.
      {"calls nested 300 deep", InBody("X := " + Lines("F(", 300) + "1" + Lines(")", 300) + ";"),
       ""},
  };
  for (const TCase& C : Cases) ExpectRunEnd(C, [](const std::string& Path, TRunLines& L) {
    RunOnStackOf(1 << 20, [&] { AnalyzeInProcess(Path, L); });
  });
}

TEST_F(RobustnessTest, FixturesTheFuzzerMetEndTheRunWithItsCount) {
  for (const char* Name : {"ExitInRoutine.pas", "VarSectionEndedByIn.pas"}) {
    SCOPED_TRACE(Name);
    TRunLines L;
    AnalyzeInProcess(std::string(KORVANE_FIXTURES_DIR) + "/robustness/" + Name, L);
    EXPECT_EQ(L.Last(), L.CompletedEndLine());
  }
}

}  // namespace
}  // namespace korvane::testing
