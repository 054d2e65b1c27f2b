// Calls of overloaded routines: the argument records, the stack of pending
// calls, and the choice of the overload a collected call binds to.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/parser/OverloadedCalls.h"
#include "parser/SymbolLookupTestSupport.h"

namespace lookuptest {
namespace {

using DT = TOverloadParamDataType;

TEST(OverloadCallParam, IntegerValuesFromLiteralsAndExpressions) {
  struct TCase {
    const char* Text;
    std::int64_t Expected;
  };
  const TCase Cases[] = {
      {"42", 42},          {"$FF", 255},  {"1 shl 4", 16},
      {"-1", -1},          {"+7", 7},     {"-9223372036854775808", INT64_MIN},
      {"$FFFFFFFFFFFFFFFF", -1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    TOverloadCallParam P(TLoc{5, 1});
    P.SetDataType(DT::tpInteger);
    P.SetValue(C.Text);
    EXPECT_EQ(P.IntValue(), C.Expected);
  }
}

TEST(OverloadCallParam, ATextThatIsNoNumberLeavesTheValue) {
  TOverloadCallParam P(TLoc{5, 1});
  P.SetDataType(DT::tpInteger);
  P.SetValue("-1");
  for (const char* Bad : {"", "abc", "1 +", "2.5e"}) {
    P.SetValue(Bad);
    EXPECT_EQ(P.IntValue(), -1) << Bad;
  }
  TOverloadCallParam F(TLoc{5, 1});
  F.SetDataType(DT::tpFloat);
  F.SetValue("-1");
  EXPECT_EQ(F.FloatValue(), -1.0L);
  F.SetValue("x");
  EXPECT_EQ(F.FloatValue(), -1.0L);
  // Other kinds of arguments have no value.
  TOverloadCallParam S(TLoc{5, 1});
  S.SetDataType(DT::tpAnsiString);
  S.SetValue("12");
  EXPECT_EQ(S.IntValue(), 0);
  EXPECT_EQ(S.FloatValue(), 0.0L);
}

TEST(OverloadCallParam, FloatValuesIgnoreTheLocale) {
  // Under a locale with a decimal comma when one is installed; the reading
  // never consults the locale.
  const std::string Saved = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) std::setlocale(LC_ALL, "fr_FR.UTF-8");
  TOverloadCallParam P(TLoc{5, 1});
  P.SetDataType(DT::tpFloat);
  P.SetValue("1.5");
  EXPECT_EQ(P.FloatValue(), 1.5L);
  P.SetValue("2.5E2");
  EXPECT_EQ(P.FloatValue(), 250.0L);
  P.SetValue("3 * 0.5");
  EXPECT_EQ(P.FloatValue(), 1.5L);
  std::setlocale(LC_ALL, Saved.c_str());
}

TEST(OverloadCallParam, ObjectsAndTheirReferenceIndexesStayAsGiven) {
  TOverloadCallParam P(TLoc{5, 1});
  P.AddObj(nullptr, -1);
  P.AddObj(nullptr, 3);
  EXPECT_EQ(P.ObjsRefIndex(), (std::vector<std::int32_t>{-1, 3}));
  EXPECT_EQ(P.NumObjs(), 2);
}

class OverloadTest : public LookupRun {
 protected:
  void SetUp() override {
    LookupRun::SetUp();
    Int = Predef("Integer", KT::ktInt32);
    Byte = Predef("Byte", KT::ktUInt8);
    Dbl = Predef("Double", KT::ktFloat);
    Str = Predef("string", KT::ktUnicodeString);
  }
  // An overloaded procedure Name of module 5 with one parameter of type T.
  TPascalProcedure* Overload(std::string_view Name, TPascalType* T,
                             TElementFlags Kind = EF::efValue_Param) {
    TPascalProcedure* P = Proc(Name, 5);
    P->IncludeDirective(TDirective::pdOverload);
    Param(P, "A", T, Kind);
    return P;
  }
  static TOverloadCallParam* Literal(TOverloadCall& Call, DT Kind, const char* Text = "") {
    auto* P = Call.AddParam(std::make_unique<TOverloadCallParam>(TLoc{5, 20}));
    P->SetDataType(Kind);
    if (*Text) P->SetValue(Text);
    return P;
  }
  static void Identifier(TOverloadCall& Call, TAbsBaseElement* E) {
    auto* P = Call.AddParam(std::make_unique<TOverloadCallParam>(TLoc{5, 20}));
    P->SetDataType(DT::tpIdentifier);
    P->AddObj(E, E->NumRefs());
    P->SetResultingType(E->PasType());
  }

  TPascalType* Int = nullptr;
  TPascalType* Byte = nullptr;
  TPascalType* Dbl = nullptr;
  TPascalType* Str = nullptr;
};

// Which of Show(Integer), Show(Double), Show(string) and Show(TObject) an
// argument binds to, whatever order the overloads are declared in.
TEST_F(OverloadTest, ArgumentsBindToTheOverloadThatTakesThem) {
  TPascalType* TButton = Class("TButton");
  TPascalVariable* Ratio = Var("Ratio", 5, Dbl);
  TPascalVariable* Button = Var("Button", 5, TButton);
  TPascalVariable* Count = Var("Count", 5, Int);
  enum { kInt, kDbl, kStr, kObj };
  struct TCase {
    const char* What;
    std::function<void(TOverloadCall&)> Arg;
    int Expected;
  };
  const TCase Cases[] = {
      {"an integer literal", [](TOverloadCall& C) { Literal(C, DT::tpInteger, "7"); }, kInt},
      {"a string literal", [](TOverloadCall& C) { Literal(C, DT::tpUnicodeString, "'x'"); }, kStr},
      {"a float literal", [](TOverloadCall& C) { Literal(C, DT::tpFloat, "1.5"); }, kDbl},
      {"nil", [](TOverloadCall& C) { Literal(C, DT::tpNil); }, kObj},
      {"a Double variable", [&](TOverloadCall& C) { Identifier(C, Ratio); }, kDbl},
      {"an Integer variable", [&](TOverloadCall& C) { Identifier(C, Count); }, kInt},
      {"an object of a class", [&](TOverloadCall& C) { Identifier(C, Button); }, kObj},
  };
  std::array<TPascalType*, 4> Types{Int, Dbl, Str, TObj};
  std::array<int, 4> Order{0, 1, 2, 3};
  int Round = 0;
  do {
    // Each order gets a name of its own, so that the sets do not mix.
    const std::string Name = "Show" + std::to_string(Round++);
    std::array<TPascalProcedure*, 4> Sub{};
    for (int I : Order) Sub[static_cast<std::size_t>(I)] = Overload(Name, Types[static_cast<std::size_t>(I)]);
    for (const TCase& C : Cases) {
      SCOPED_TRACE(std::string(C.What) + " to " + Name);
      // The name resolved first to the last declaration.
      TOverloadCall Call(Sub[static_cast<std::size_t>(Order.back())], nullptr);
      C.Arg(Call);
      EXPECT_EQ(SelectOverload(Call, TCompilerVersion::D12Win32),
                Sub[static_cast<std::size_t>(C.Expected)]);
    }
  } while (std::next_permutation(Order.begin(), Order.end()));
}

TEST_F(OverloadTest, LiteralsTooLargeForASmallIntegerTakeTheWiderOne) {
  TPascalProcedure* OfByte = Overload("Put", Byte);
  TPascalProcedure* OfInt = Overload("Put", Int);
  for (auto [Text, Expected] : {std::pair{"300", OfInt}, std::pair{"$FFFF", OfInt}}) {
    TOverloadCall Call(OfByte, nullptr);
    Literal(Call, DT::tpInteger, Text);
    EXPECT_EQ(SelectOverload(Call, TCompilerVersion::D12Win32), Expected) << Text;
  }
}

TEST_F(OverloadTest, VarParametersTakeOnlyIdentifiersAndOneCandidateIsChosenAtOnce) {
  TPascalProcedure* ByVar = Overload("Swap", Int, EF::efVar_Param);
  TPascalProcedure* ByValue = Overload("Swap", Int);
  TOverloadCall WithLiteral(ByVar, nullptr);
  Literal(WithLiteral, DT::tpInteger, "1");
  EXPECT_EQ(SelectOverload(WithLiteral, TCompilerVersion::D12Win32), ByValue);

  // Only one declaration takes two arguments.
  TPascalProcedure* Two = Proc("Swap", 5);
  Two->IncludeDirective(TDirective::pdOverload);
  Param(Two, "A", Str);
  Param(Two, "B", Str);
  TOverloadCall Pair(ByVar, nullptr);
  Literal(Pair, DT::tpInteger, "1");
  Literal(Pair, DT::tpInteger, "2");
  EXPECT_EQ(SelectOverload(Pair, TCompilerVersion::D12Win32), Two);

  // No declaration takes three: nothing is chosen.
  Literal(Pair, DT::tpInteger, "3");
  EXPECT_EQ(SelectOverload(Pair, TCompilerVersion::D12Win32), nullptr);
}

// --- Pending calls ------------------------------------------------------------------

TEST_F(OverloadTest, ExistsCallNeedsTheSameRoutineAndTheSameCaller) {
  TPascalProcedure* Foo = Overload("Foo", Int);
  TPascalProcedure* CallerA = Proc("A", 5);
  TPascalProcedure* CallerB = Proc("B", 5);
  TOverloadCallsStack Stack;
  Stack.Push(std::make_unique<TOverloadCall>(Foo, CallerA));
  EXPECT_TRUE(Stack.ExistsCall(Foo, CallerA));
  EXPECT_FALSE(Stack.ExistsCall(Foo, CallerB));
  EXPECT_FALSE(Stack.ExistsCall(Foo, nullptr));
}

// A record pushed for a routine that was only named (after "@", in an
// exports clause, in a property specifier) stays behind; the arguments of
// a later call of another routine go to that call's own record, and the
// call binds to its own overloads.
TEST_F(OverloadTest, AStaleCallRecordNeitherCollectsNorBindsALaterCall) {
  TPascalProcedure* FooInt = Overload("Foo", Int);
  Overload("Foo", Str);
  TPascalProcedure* BarInt = Overload("Bar", Int);
  TPascalProcedure* BarStr = Overload("Bar", Str);
  TOverloadCallsStack Stack;

  // Bar('x', @Foo): Bar's call is pushed first, then the record of Foo
  // named after "@" lands on top and is never resolved.
  Stack.Push(std::make_unique<TOverloadCall>(BarInt, nullptr));
  TOverloadCall* Stale = Stack.Push(std::make_unique<TOverloadCall>(FooInt, nullptr));
  ASSERT_EQ(Stale->CalledSub(), FooInt);
  TOverloadCall* Collecting = Stack.CallFor(BarInt);
  ASSERT_NE(Collecting, nullptr);
  EXPECT_EQ(Collecting->CalledSub(), BarInt);
  Literal(*Collecting, DT::tpUnicodeString, "'x'");
  std::unique_ptr<TOverloadCall> Done = Stack.PopCall(BarInt);
  ASSERT_EQ(Done.get(), Collecting);
  EXPECT_EQ(SelectOverload(*Done, TCompilerVersion::D12Win32), BarStr);
  // The stale record got nothing.
  ASSERT_EQ(Stack.Count(), 1);
  EXPECT_EQ(Stack.CallFor(FooInt), Stale);
  EXPECT_EQ(Stale->NumParams(), 0);

  // A later call of Bar gets a record of its own and binds by its own
  // argument.
  Stack.Push(std::make_unique<TOverloadCall>(BarInt, nullptr));
  Literal(*Stack.CallFor(BarInt), DT::tpInteger, "5");
  Done = Stack.PopCall(BarInt);
  EXPECT_EQ(SelectOverload(*Done, TCompilerVersion::D12Win32), BarInt);
  EXPECT_EQ(Stack.PopCall(BarInt), nullptr);
  EXPECT_EQ(Stack.CallFor(nullptr), nullptr);
}

TEST_F(OverloadTest, FillersReachASkippedArgumentAndRecordsGoWithTheStack) {
  TPascalProcedure* Foo = Overload("Foo", Int);
  auto Call = std::make_unique<TOverloadCall>(Foo, nullptr);
  TOverloadCallParam* Third = Call->EnsureParam(2, TLoc{5, 30});
  ASSERT_EQ(Call->NumParams(), 3);
  EXPECT_EQ(Call->Param(2), Third);
  EXPECT_EQ(Call->Param(0)->DataType(), DT::tpUnknown);
  EXPECT_EQ(Call->EnsureParam(1, TLoc{5, 30}), Call->Param(1));
  EXPECT_EQ(Call->NumParams(), 3);
  EXPECT_EQ(Call->EnsureParam(-1, TLoc{5, 30}), nullptr);
  EXPECT_EQ(Call->Param(3), nullptr);
  TOverloadCallsStack Stack;
  Stack.Push(std::move(Call));
  Stack.Push(std::make_unique<TOverloadCall>(Foo, nullptr));
  EXPECT_EQ(Stack.Count(), 2);
  // The stack frees what remains (checked by the sanitizer build).
}

}  // namespace
}  // namespace lookuptest
