// The run's compiler is one fact: a size test in a conditional directive
// and the same expression in code give the same answer for every compiler.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AutoStringList.h"
#include "engine/source/DirectiveHandler.h"
#include "engine/source/StringLocArray.h"
#include "engine/symbols/TypeKinds.h"
#include "parser/ExprTestSupport.h"

namespace {

using namespace korvane;
using namespace exprtest;
using CV = TCompilerVersion;

// Each row of the table is evaluated twice under one compiler, as the text of an $IF directive and
// as the value of a constant declaration, and both answers must equal the expected one. The two
// paths share only the global compiler setting, which the test changes before each row. The
// directive path takes the raw text, while the code path first splits it into words bound to type
// elements. Those elements must exist before the first row runs.
struct TCompilerCase {
  CV Compiler;
  const char* Expression;
  bool Expected;
};

// clang-format off
const TCompilerCase kCases[] = {
    {CV::D12Win32,    "SizeOf(Pointer) = 4",               true},
    {CV::D12Win32,    "SizeOf(Pointer) = 8",               false},
    {CV::D12Win64,    "SizeOf(Pointer) = 8",               true},
    {CV::D12Win64,    "SizeOf(Pointer) = 4",               false},
    {CV::D12Win64,    "SizeOf(Int64) = SizeOf(Pointer)",   true},
    {CV::D12Win32,    "SizeOf(Int64) = SizeOf(Pointer)",   false},
    {CV::D12Win32,    "SizeOf(Integer) = SizeOf(Pointer)", true},
    {CV::D12Win64,    "SizeOf(Integer) = SizeOf(Pointer)", false},
    {CV::D12OSXARM64, "SizeOf(Pointer) = 8",               true},
    {CV::D12Linux64,  "SizeOf(Pointer) = 8",               true},
    {CV::D11Win64,    "SizeOf(Pointer) = 8",               true},
    {CV::D7,          "SizeOf(Pointer) = 4",               true},
};
// clang-format on

class RunCompiler : public ExprTest {
 protected:
  // The expression's words, with the names of SizeOf and the three types
  // bound to their elements.
  std::vector<Txt> Words(std::string_view Text) {
    std::vector<Txt> R;
    std::string W;
    // Ends the word collected so far. Words other than the four names, such as "=" or "4", keep a
    // null element. The empty check matters where separators meet: in ") =" the space follows a
    // bracket that has already ended the word.
    auto Flush = [&] {
      if (W.empty()) return;
      TAbsElement* E = nullptr;
      if (W == "SizeOf") E = SizeOf;
      if (W == "Pointer") E = PointerType;
      if (W == "Int64") E = Int64Type;
      if (W == "Integer") E = IntegerType;
      R.push_back({Keep(W), E});
      W.clear();
    };
    // Brackets are words of their own and spaces only separate, so "SizeOf(Pointer) = 4" gives six
    // words: SizeOf, (, Pointer, ), = and 4.
    for (char C : Text) {
      if (C == ' ' || C == '(' || C == ')') {
        Flush();
        if (C != ' ') R.push_back({Keep(std::string(1, C))});
      } else {
        W += C;
      }
    }
    // The last word has no separator after it, so without this call the "4" of "= 4" would be
    // lost.
    Flush();
    return R;
  }
  std::string_view Keep(std::string S) { return Texts.emplace_back(std::move(S)); }

  // The value of the expression in code: a constant declaration's value.
  bool InCode(std::string_view Text) {
    TExpression* E = Tree(Words(Text), TExprType::exConstDeclaration);
    E->ProcessConst(1, nullptr);
    EXPECT_EQ(E->FinalValue().VType, TExprValueType::vtBoolean) << Text;
    return E->FinalValue().VBoolean;
  }

  // The value of the expression as $IF reads it.
  static bool InDirective(std::string_view Text) {
    auto Sorted = [] { return TAutoStringList::Create(TDuplicates::dupIgnore, true); };
    // A new handler for each call keeps one row's state out of the next. No argument names the
    // compiler.
    TDirectiveHandler H("", TAutoStringList::Create(), "", Sorted(), Sorted(), Sorted(), Sorted(),
                        TStringLocArray::Create(true), TStringLocArray::Create(true));
    std::string Extra;
    // Any result other than rValid reads as false.
    return H.CheckExpression("IF " + std::string(Text), Extra, 2, 0) == TCheckResult::rValid;
  }

  // A deque, because the words hold views into these strings: adding at the end of a deque leaves
  // existing elements in place, whereas a growing vector would move them.
  std::deque<std::string> Texts;
  // Null until the test body sets them, so Words must not be called earlier.
  TPascalType* PointerType = nullptr;
  TPascalType* Int64Type = nullptr;
  TPascalType* IntegerType = nullptr;
};

TEST_F(RunCompiler, SizesInDirectivesAndInCodeFollowTheRunsCompiler) {
  PointerType = Type("Pointer", TPascalKindOfType::ktPointer);
  Int64Type = Type("Int64", TPascalKindOfType::ktInt64);
  IntegerType = Type("Integer", TPascalKindOfType::ktInt32);
  // The predefined entries are the same elements that Words binds to the names.
  RunPredefined().PredefinedInteger = IntegerType;
  RunPredefined().PredefinedInt64 = Int64Type;
  RunPredefined().PredefinedPointer = PointerType;
  for (const TCompilerCase& C : kCases) {
    SCOPED_TRACE(std::string(C.Expression) + " for " + CompilerDisplayName(C.Compiler));
    // Must come before both evaluations.
    Globals->Compiler = C.Compiler;
    EXPECT_EQ(InDirective(C.Expression), C.Expected) << "in a directive";
    EXPECT_EQ(InCode(C.Expression), C.Expected) << "in code";
  }
}

}  // namespace
