// Subprograms and module blocks: construction, parameters, metrics, the
// call graph, equality of headings, overload links, clearing and cloning.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RtlErrors.h"
#include "symbols/ElementTestSupport.h"

namespace symtest {
namespace {

using KD = TKindType;

// The parse in progress as far as subprograms ask.
class FakeSubContext : public TSubprogContext {
 public:
  // The tests vary only the if branch; the other answers are fixed so that they cannot influence a
  // recorded call.
  TLoc LastIdLoc() const override { return UndefinedLoc; }
  bool InInitializationCode() const override { return false; }
  bool InFinalizationCode() const override { return false; }
  TElementFlags CurrScope() const override { return EF::efLocal_Scope; }
  bool InIfMain() const override { return IfMain; }
  bool InIfElse() const override { return IfElse; }
  // The two flags are independent, so a test can set both and see which branch takes precedence.
  bool IfMain = false;
  bool IfElse = false;
};

// A run whose source modules count code lines: module 5 holds code on the
// lines listed in CodeLines.
class SubprogramsTest : public ElementTest {
 protected:
  // The base fixture goes first because the hook is stored in Globals, and Self must be set before
  // anything asks for a line count.
  void SetUp() override {
    ElementTest::SetUp();
    Self = this;
    TSymbolRunHooks& H = Globals->SymbolHooks;
    // Captures nothing and reaches the fixture through Self, so each call reads CodeLines as they
    // are at that moment. A test can change the count just by assigning the vector.
    H.ModuleLOC = [](TModIndex Module, TExpandedLine Start, TExpandedLine Stop,
                     std::int32_t& LOC) {
      // False means that the module is unknown, and LOC is then left untouched; the caller has to
      // report that differently from a count of zero.
      if (Module != 5) return false;
      LOC = 0;
      for (TExpandedLine L : Self->CodeLines)
        if (Start <= L && L <= Stop) ++LOC;
      return true;
    };
  }
  // Undoes SetUp in reverse order.
  void TearDown() override {
    Self = nullptr;
    ElementTest::TearDown();
  }

  // Builds a parameter and appends it to Sub, so the order of calls is the order in the heading.
  // Without a type the parameter stays untyped, which is enough for the tests that only count
  // parameters.
  TPascalParameter* Param(TAbsSubprog* Sub, std::string_view Name, EF Kind,
                          TPascalType* Type = nullptr, bool Default = false) {
    auto* P = S.Make<TPascalParameter>(Name, Sub->DeclarationBeginsLoc(), EF::efLocal_Scope);
    P->SetParamType(Kind);
    if (Type) P->SetPasType(Type);
    P->SetIsDefaultParam(Default);
    // The link is made from both sides: the parameter names its subprogram, and AddParam below
    // puts it in the subprogram's list.
    P->SetSubProgOwner(Sub);
    Sub->AddParam(P);
    return P;
  }
  // The result type is held by the result variable, not by the function, so a null Result leaves
  // that variable untyped.
  TPascalFunction* Func(std::string_view Name, TPascalType* Result = nullptr) {
    auto* F = S.Make<TPascalFunction>(Name, TLoc{5, 10}, EF::efInterfaced_Scope);
    if (Result) F->ResultVar()->SetPasType(Result);
    return F;
  }

  // Line numbers in module 5. Their order does not matter, since the hook counts the entries that
  // fall inside the range, both ends included.
  std::vector<TExpandedLine> CodeLines;
  // Static because the hook has no captured state; it is null outside a running test.
  static inline SubprogramsTest* Self = nullptr;
};

// ---------------------------------------------------------------------------
// Construction

TEST_F(SubprogramsTest, NewSubprogramsStartWithoutCodeAndFunctionsWithAResult) {
  auto* P = S.Make<TPascalProcedure>("Run", TLoc{5, 10}, EF::efInterfaced_Scope);
  EXPECT_EQ(P->CodeBeginsLoc(), UndefinedLoc);
  EXPECT_EQ(P->CodeEndsLoc(), UndefinedLoc);
  EXPECT_EQ(P->ImplementationBeginsLoc(), UndefinedLoc);
  // The parameter and call lists are created on first use, so a new subprogram answers null and
  // not an empty list.
  EXPECT_EQ(P->ParamList(), nullptr);
  EXPECT_EQ(P->CallsList(), nullptr);

  auto* F = Func("Sum");
  // The result variable is made together with the function and takes over its declaration
  // location, so callers can use it without a null check.
  TPascalVariable* R = F->ResultVar();
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->Name(), "Result");
  EXPECT_EQ(R->Scope(), EF::efLocal_Scope);
  EXPECT_EQ(R->DeclarationBeginsLoc(), (TLoc{5, 10}));
  EXPECT_TRUE(R->HasFlag(EF::efIsResultVar));
  EXPECT_EQ(F->ResultSetLocations()->GetCount(), 0);
  EXPECT_EQ(F->CalledAsProc(), nullptr);

  // The blank function of the pools has a blank result variable.
  auto* Blank = S.Make<TPascalStrucFunction>();
  EXPECT_EQ(Blank->ResultVar()->NameKey(), 0);
  EXPECT_EQ(Blank->ResultVar()->DeclarationBeginsLoc(), UndefinedLoc);
  EXPECT_TRUE(Blank->ResultVar()->HasFlag(EF::efIsResultVar));
  EXPECT_EQ(Blank->ImplementationBeginsLoc(), UndefinedLoc);

  // A constructor given a visibility adds it without clearing the group.
  auto* C = S.Make<TPascalConstructor>("Create", TLoc{5, 11}, EF::efInterfaced_Scope,
                                       EF::efProtected_Member);
  EXPECT_EQ(C->ClassScope(), EF::efProtected_Member);
  // A value that is no visibility leaves the class scope at efNone, and the constructor is
  // otherwise complete, including its result variable.
  auto* C2 = S.Make<TPascalConstructor>("Create", TLoc{5, 11}, EF::efInterfaced_Scope,
                                        static_cast<EF>(120));
  EXPECT_EQ(C2->ClassScope(), EF::efNone);
  EXPECT_EQ(C2->ResultVar()->Name(), "Result");
}

// SetOwner also files the method in the owner's member list. Which list it is, and whether it is
// filed at all, depends on the class method flag and on the kind of the owning type.
TEST_F(SubprogramsTest, MethodsJoinTheMembersOfStructuredTypes) {
  auto* T = Class("TFoo");
  auto* M = S.Sub(EC::ecPascalStrucProcedure, "Run");
  M->SetOwner(T);
  EXPECT_EQ(T->Members().Count(), 1);
  M->SetOwner(T);  // unchanged: not filed twice
  EXPECT_EQ(T->Members().Count(), 1);
  auto* CM = S.Make<TPascalStrucFunction>("Make", TLoc{5, 4}, EF::efInterfaced_Scope);
  // The flag is already set when the owner is assigned, so the method goes to ClassMembers and the
  // count there becomes 1.
  CM->SetClassMethod(true);
  CM->SetOwner(T);
  EXPECT_EQ(T->ClassMembers().Count(), 1);
  // Enumerated types hold values, not methods.
  auto* E = S.Type("TColor", KT::ktEnum);
  auto* N = S.Sub(EC::ecPascalStrucProcedure, "Odd");
  N->SetOwner(E);
  // The owner is recorded even though the method is not filed, so having an owner does not imply
  // being found among its members.
  EXPECT_EQ(N->Owner(), E);
  EXPECT_TRUE(E->Members().Empty());
  auto* Alias = S.Type("TAlias", KT::ktInt32);
  N->SetOwner(Alias);
  EXPECT_TRUE(Alias->Members().Empty());
}

// ---------------------------------------------------------------------------
// Parameters

TEST_F(SubprogramsTest, ParameterCountsWithDefaults) {
  struct Case {
    const char* Heading;
    std::vector<bool> Defaults;
    int Normal, Default, Required;
    bool AnyDefault;
  } Cases[] = {
      {"()", {}, 0, 0, 0, false},
      {"(A; B)", {false, false}, 2, 0, 2, false},
      {"(A; B = 1; C; D = 2)", {false, true, false, true}, 1, 1, 2, true},
      {"(A = 1; B = 2)", {true, true}, 0, 2, 0, true},
      {"(A; B = 1; C)", {false, true, false}, 1, 0, 2, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Heading);
    auto* Sub = S.Sub(EC::ecPascalProcedure, "P");
    for (bool D : C.Defaults) Param(Sub, "X", EF::efValue_Param, nullptr, D);
    EXPECT_EQ(Sub->NumParameters(), static_cast<int>(C.Defaults.size()));
    EXPECT_EQ(Sub->NumNormalParameters(), C.Normal);
    EXPECT_EQ(Sub->NumDefaultParameters(), C.Default);
    EXPECT_EQ(Sub->NumRequiredParameters(), C.Required);
    EXPECT_EQ(Sub->HasAnyDefaultParam(), C.AnyDefault);
  }
  // The accepted argument counts follow.
  auto* Sub = S.Sub(EC::ecPascalProcedure, "Q");
  // With one required and one default parameter, calls with one or two arguments fit, while none
  // or three do not.
  Param(Sub, "A", EF::efValue_Param);
  Param(Sub, "B", EF::efValue_Param, nullptr, true);
  for (int N : {1, 2}) EXPECT_TRUE(ArgCountFitsSubprog(Sub, N)) << N;
  for (int N : {0, 3}) EXPECT_FALSE(ArgCountFitsSubprog(Sub, N)) << N;
}

TEST_F(SubprogramsTest, GetParamChecksTheIndex) {
  auto* Sub = S.Sub(EC::ecPascalProcedure, "P");
  // A subprogram without a parameter list raises the same error as a bad index, so callers meet
  // one kind of failure.
  EXPECT_THROW(Sub->GetParam(0), EListError);  // no list
  auto* A = Param(Sub, "A", EF::efValue_Param);
  EXPECT_EQ(Sub->GetParam(0), A);
  // The two values lie directly on either side of the only valid index, 0.
  for (int I : {-1, 1}) {
    // Uses a try block because the message is compared as well, and it has to name the rejected
    // index.
    try {
      Sub->GetParam(I);
      ADD_FAILURE() << I;
    } catch (const EListError& E) {
      EXPECT_EQ(std::string(E.what()), "List index out of bounds (" + std::to_string(I) + ")");
    }
  }
}

// ---------------------------------------------------------------------------
// Metrics

TEST_F(SubprogramsTest, LinesCodeLinesAndDecisionPoints) {
  auto* Sub = S.Sub(EC::ecPascalProcedure, "P", {5, 10});
  // -1 means that no count is available, which is different from a count of 0.
  EXPECT_EQ(Sub->LinesTotal(), -1);
  EXPECT_EQ(Sub->GetLOC(), -1);
  EXPECT_EQ(Sub->DP(), 0);  // no code end
  // Raw points are stored at once but do not show in DP until the subprogram has a code end.
  Sub->SetRawDecisionPoints(1);
  EXPECT_EQ(Sub->DP(), 0);

  Sub->SetImplementationBeginsLoc({5, 20});
  Sub->SetCodeBeginsLoc({5, 22});
  Sub->SetCodeEndsLoc({5, 30});
  EXPECT_EQ(Sub->LinesTotal(), 11);
  struct Case {
    std::vector<TExpandedLine> Code;
    int LOC, DP;
  } Cases[] = {
      {{22, 30}, 2, 1},          // two code lines: the counted points only
      {{22, 25, 30}, 3, 2},      // three or more: one more
      {{10, 22, 25, 30, 31}, 3, 2},
      {{}, 0, 1},
  };
  for (const Case& C : Cases) {
    // Nothing on the subprogram changes between the cases, so GetLOC and DP must ask the hook each
    // time and not keep an earlier answer.
    CodeLines = C.Code;
    EXPECT_EQ(Sub->GetLOC(), C.LOC);
    EXPECT_EQ(Sub->DP(), C.DP);
  }
  CodeLines = {22, 25, 30};
  // Three code lines would otherwise give 2; an external routine does not receive the additional
  // point, so only the raw one remains.
  Sub->IncludeDirective(TDirective::pdExternal);
  EXPECT_EQ(Sub->DP(), 1);
  // A module the run does not know has no line count.
  auto* Other = S.Sub(EC::ecPascalProcedure, "O", {7, 10});
  Other->SetCodeBeginsLoc({7, 12});
  Other->SetCodeEndsLoc({7, 20});
  EXPECT_EQ(Other->GetLOC(), -1);
  TSymbolRunHooks& H = Globals->SymbolHooks;
  // H refers to the hooks inside Globals, so this takes the hook out of the run. A missing hook
  // gives the same -1 as an unknown module.
  H.ModuleLOC = nullptr;
  EXPECT_EQ(Sub->GetLOC(), -1);
}

TEST_F(SubprogramsTest, EmptyBodies) {
  struct Case {
    TExpandedLine Begin, End;
    bool Empty;
  } Cases[] = {{20, 20, true}, {20, 21, true}, {20, 22, false}, {20, 40, false}};
  auto* Sub = S.Sub(EC::ecPascalProcedure, "P");
  for (const Case& C : Cases) {
    Sub->SetCodeBeginsLoc({5, C.Begin});
    Sub->SetCodeEndsLoc({5, C.End});
    EXPECT_EQ(Sub->IsEmpty(), C.Empty) << C.Begin << ".." << C.End;
  }
}

TEST_F(SubprogramsTest, DecisionPointAndLocalSubprogramCountsNeverWrap) {
  auto* Sub = S.Sub(EC::ecPascalProcedure, "P");
  // The counter is unsigned, so going below zero would turn it into a huge number.
  Sub->DecRawDecisionPoints();  // not below 0
  EXPECT_EQ(Sub->RawDecisionPoints(), 0u);
  // A 16-bit counter would have wrapped and would show 70000 - 65536 = 4464 here.
  for (int i = 0; i < 70000; ++i) Sub->IncRawDecisionPoints();  // beyond 16 bits
  EXPECT_EQ(Sub->RawDecisionPoints(), 70000u);
  Sub->DecRawDecisionPoints();
  EXPECT_EQ(Sub->RawDecisionPoints(), 69999u);
  constexpr std::uint32_t Max = std::numeric_limits<std::uint32_t>::max();
  Sub->SetRawDecisionPoints(Max);
  // At the maximum the increment has no effect; wrapping would restart the count at 0.
  Sub->IncRawDecisionPoints();
  EXPECT_EQ(Sub->RawDecisionPoints(), Max);
  Sub->SetCodeBeginsLoc({5, 20});
  Sub->SetCodeEndsLoc({5, 30});
  // Three code lines call for the additional point, so DP has to add to a raw count that is
  // already at its maximum.
  CodeLines = {20, 25, 30};
  // DP is signed while the raw count is not, so 4294967295 does not fit and is held at 2147483647
  // instead of turning negative.
  EXPECT_EQ(Sub->DP(), std::numeric_limits<std::int32_t>::max());

  EXPECT_FALSE(Sub->HasLocalSubprogs());
  // An 8-bit counter would show 300 - 256 = 44 here.
  for (int i = 0; i < 300; ++i) Sub->IncNumLocalSubprogs();  // beyond 8 bits
  EXPECT_EQ(Sub->NumLocalSubprogs(), 300u);
  EXPECT_TRUE(Sub->HasLocalSubprogs());
  Sub->SetNumLocalSubprogs(Max);
  Sub->IncNumLocalSubprogs();
  EXPECT_EQ(Sub->NumLocalSubprogs(), Max);
}

// The answer is worked out from the begin line alone; the test sets up no raise statement. Callers
// have to check the optional before they use it.
TEST_F(SubprogramsTest, ABodyThatBeginsByRaising) {
  auto* Sub = S.Sub(EC::ecPascalProcedure, "P", {5, 10});
  Sub->SetCodeBeginsLoc({5, 20});
  // In the declaration module, on the line after the begin.
  ASSERT_TRUE(Sub->JustRaiseLoc().has_value());
  EXPECT_EQ(*Sub->JustRaiseLoc(), (TLoc{5, 21}));
  // No line follows the last one.
  Sub->SetCodeBeginsLoc({5, std::numeric_limits<TExpandedLine>::max()});
  EXPECT_FALSE(Sub->JustRaiseLoc().has_value());
}

// ---------------------------------------------------------------------------
// Locations

TEST_F(SubprogramsTest, AnImplementedSubprogramCoversItsImplementation) {
  auto* Sub = S.Sub(EC::ecPascalProcedure, "P", {5, 10});
  Sub->SetDeclarationEndsLine(11);
  Sub->SetImplementationBeginsLoc({5, 40});
  Sub->SetCodeEndsLoc({5, 50});
  EXPECT_EQ(Sub->SourceStart(), (TLoc{5, 40}));
  EXPECT_EQ(Sub->SourceStop(), (TLoc{5, 50}));
  EXPECT_TRUE(Sub->LocWithin({5, 11}));
  EXPECT_FALSE(Sub->LocWithin({5, 45}));
  EXPECT_FALSE(Sub->IsAtLocation({5, 40}));
  Sub->SetImplemented(true);
  for (int L : {40, 45, 50}) EXPECT_TRUE(Sub->LocWithin({5, L})) << L;
  for (int L : {39, 51}) EXPECT_FALSE(Sub->LocWithin({5, L})) << L;
  EXPECT_FALSE(Sub->LocWithin({6, 45}));
  EXPECT_TRUE(Sub->IsAtLocation({5, 40}));
  // The declaration still counts after the implementation does: IsAtLocation accepts the first
  // line of either, and no line in between.
  EXPECT_TRUE(Sub->IsAtLocation({5, 10}));
  EXPECT_FALSE(Sub->IsAtLocation({5, 41}));
  // A local of the subprogram ends its scope with the code.
  auto* L = S.Make<TPascalVariable>("L", TLoc{5, 41}, EF::efLocal_Scope);
  L->SetSubProgOwner(Sub);
  EXPECT_EQ(L->ScopeEnds(), (TLoc{5, 50}));
}

// ---------------------------------------------------------------------------
// Calls and usage

TEST_F(SubprogramsTest, TheCallGraph) {
  auto* A = S.Sub(EC::ecPascalProcedure, "A");
  auto* B = S.Sub(EC::ecPascalProcedure, "B");
  EXPECT_EQ(A->NumCalls(), 0);
  A->AddCall(B);
  A->AddCall(B);  // once
  B->AddCalledBy(A);
  EXPECT_EQ(A->NumCalls(), 1);
  EXPECT_EQ(A->CallsItem(0), B);
  EXPECT_EQ(B->NumCalledBy(), 1);
  EXPECT_EQ(B->CalledByItem(0), A);
  EXPECT_TRUE(B->Used());
  EXPECT_FALSE(B->OnlyCalledByItself());

  // A recursive routine called only by itself is used.
  auto* R = S.Sub(EC::ecPascalFunction, "Fact");
  // An empty caller list must answer false here: "only by itself" requires at least one call.
  EXPECT_FALSE(R->OnlyCalledByItself());
  R->AddCalledBy(R);
  EXPECT_TRUE(R->OnlyCalledByItself());
  // Recursion alone is enough for Used, so code that looks for dead routines has to ask
  // OnlyCalledByItself as well.
  EXPECT_TRUE(R->Used());
}

// A routine that every routine of a unit calls: its caller list grows long
// and is tested through a set beside it, which must answer as the list does
// after repeated calls, a clone and a clear.
TEST_F(SubprogramsTest, ALongCallerListStaysUniqueAndInOrder) {
  auto* Target = S.Sub(EC::ecPascalFunction, "Odd");
  std::vector<TAbsSubprog*> Callers;
  for (int I = 0; I < 100; ++I)
    Callers.push_back(S.Sub(EC::ecPascalProcedure, "P" + std::to_string(I)));
  // Checks the length and then the order, with Callers[I] expected at position I. The ASSERT
  // leaves the lambda on a wrong length, before the loop could read past the end of the list.
  auto Expect = [&](const TAbsSubprog* Sub, std::size_t N) {
    ASSERT_EQ(Sub->NumCalledBy(), static_cast<std::int32_t>(N));
    for (std::size_t I = 0; I < N; ++I)
      EXPECT_EQ(Sub->CalledByItem(static_cast<std::int32_t>(I)), Callers[I]) << I;
  };
  for (std::size_t I = 0; I < 70; ++I) {
    Target->AddCalledBy(Callers[I]);
    Target->AddCalledBy(Callers[I]);        // again, as the last one
    // I / 2 is never greater than I, so this caller is already in the list and must be recognised
    // although it is not the last item.
    Target->AddCalledBy(Callers[I / 2]);    // an earlier one
    Callers[I]->AddCall(Target);
  }
  Expect(Target, 70);
  // Goes through the known callers backwards; the list has to keep the order of first insertion.
  for (int I = 69; I >= 0; --I) Target->AddCalledBy(Callers[static_cast<std::size_t>(I)]);
  Expect(Target, 70);

  // A long call list too.
  for (std::size_t I = 0; I < 100; ++I) Callers[0]->AddCall(Callers[I % 50]);
  EXPECT_EQ(Callers[0]->NumCalls(), 51);  // Odd and the 50

  // A clone copies the list; adding to the copy still finds every item.
  auto* Copy = S.Make<TPascalFunction>();
  Copy->Clone(*Target, &S, {6, 4}, nullptr);
  // The first 70 callers came with the clone and must be recognised; only 70 to 79 are appended.
  // Target stays at 70, so the two lists are independent.
  for (std::size_t I = 0; I < 80; ++I) Copy->AddCalledBy(Callers[I]);
  Expect(Copy, 80);
  Expect(Target, 70);

  // Cloning over a subprogram that indexed its own longer list.
  auto* Other = S.Sub(EC::ecPascalFunction, "Other");
  // Filled in reverse, so position P holds Callers[99 - P]. After the clone, positions 0 to 69
  // hold Callers[0] to Callers[69], and positions 70 to 99 still hold Callers[29] down to
  // Callers[0].
  for (std::size_t I = 0; I < 100; ++I) Other->AddCalledBy(Callers[99 - I]);
  Other->Clone(*Target, &S, {6, 5}, nullptr);
  // The first 70 items are now the copied ones, the last 30 are left.
  Other->AddCalledBy(Callers[5]);
  Other->AddCalledBy(Callers[80]);  // overwritten by the copy: added again
  ASSERT_EQ(Other->NumCalledBy(), 101);
  EXPECT_EQ(Other->CalledByItem(100), Callers[80]);

  // A cleared subprogram starts afresh.
  Target->Clear();
  EXPECT_EQ(Target->NumCalledBy(), 0);
  // The lookup set must be emptied together with the list; otherwise these callers would be taken
  // for known ones and left out.
  for (std::size_t I = 0; I < 40; ++I) Target->AddCalledBy(Callers[I]);
  Target->AddCalledBy(Callers[0]);
  Expect(Target, 40);
}

TEST_F(SubprogramsTest, ReadingTheCallerListDoesNotMakeASubprogramUsed) {
  auto* P = S.Sub(EC::ecPascalProcedure, "P");
  EXPECT_FALSE(P->Used());
  // Used must therefore look at what the list contains and not at whether it exists.
  EXPECT_EQ(P->CalledBy().Count(), 0);  // creates the list
  EXPECT_NE(P->CalledByList(), nullptr);
  EXPECT_FALSE(P->Used());
  EXPECT_FALSE(P->OnlyCalledByItself());
  // A form reference makes the subprogram used without any caller.
  P->SetFormRef(true);
  EXPECT_TRUE(P->Used());
}

// The elements are new and have no callers, so the answer comes from their class alone.
TEST_F(SubprogramsTest, ConstructorsAndDestructorsAreAlwaysUsed) {
  for (EC C : {EC::ecPascalConstructor, EC::ecPascalDestructor})
    EXPECT_TRUE(S.Sub(C, "X")->Used()) << ElementClassName(C);
  for (EC C : {EC::ecPascalProcedure, EC::ecPascalFunction, EC::ecPascalStrucFunction,
               EC::ecPascalOperator, EC::ecModuleBlock})
    EXPECT_FALSE(S.Sub(C, "X")->Used()) << ElementClassName(C);
}

TEST_F(SubprogramsTest, NestingAndInterfaceMapping) {
  auto* Outer = S.Sub(EC::ecPascalProcedure, "Outer");
  auto* A = S.Sub(EC::ecPascalProcedure, "A");
  auto* B = S.Sub(EC::ecPascalProcedure, "B");
  auto* Lone = S.Sub(EC::ecPascalProcedure, "Lone");
  // Two missing owners compare equal as null pointers, but that must not make two top-level
  // routines siblings.
  EXPECT_FALSE(A->IsLocalSubSibling(Lone));  // neither has an owner
  A->SetSubProgOwner(Outer);
  B->SetSubProgOwner(Outer);
  EXPECT_TRUE(A->IsLocalSubSibling(B));
  EXPECT_FALSE(A->IsLocalSubSibling(Lone));
  // The test for a direct local asks for the immediate owner: A and B share Outer, yet neither is
  // local to the other, and null is simply no match.
  EXPECT_TRUE(Outer->IsDirectLocalSubToMe(A));
  EXPECT_FALSE(A->IsDirectLocalSubToMe(B));
  EXPECT_FALSE(Outer->IsDirectLocalSubToMe(nullptr));

  auto* IProc = S.Make<TPascalStrucProcedure>("Run", TLoc{5, 3}, EF::efInterfaced_Scope);
  auto* Proc = S.Make<TPascalStrucProcedure>("Run", TLoc{5, 4}, EF::efInterfaced_Scope);
  EXPECT_FALSE(Proc->IsMappedToInterfaceMethod());
  Proc->SetImplInterfaceProcedure(IProc);
  EXPECT_TRUE(Proc->IsMappedToInterfaceMethod());
  auto* IFunc = S.Make<TPascalStrucFunction>("Get", TLoc{5, 3}, EF::efInterfaced_Scope);
  auto* Fn = S.Make<TPascalStrucFunction>("Get", TLoc{5, 4}, EF::efInterfaced_Scope);
  Fn->SetImplInterfaceFunction(IFunc);
  EXPECT_TRUE(Fn->IsMappedToInterfaceMethod());
  // An operator is no plain method function.
  auto* Op = S.Make<TPascalOperator>("Add", TLoc{5, 4}, EF::efInterfaced_Scope);
  // The link itself can be stored on an operator, so the answer depends on the class as well as on
  // the link.
  Op->SetImplInterfaceFunction(IFunc);
  EXPECT_FALSE(Op->IsMappedToInterfaceMethod());

  EXPECT_FALSE(A->IsForward());
  // The forward state is read from the directive and has no flag that would need to be kept in
  // step.
  A->IncludeDirective(TDirective::pdForward);
  EXPECT_TRUE(A->IsForward());
}

// ---------------------------------------------------------------------------
// Equality of headings

TEST_F(SubprogramsTest, HeadingsAreEqualParameterByParameter) {
  auto* Int = S.Type("Integer", KT::ktInt32);
  auto* Str = S.Type("string", KT::ktUnicodeString);
  auto* Elem = S.Type("TElem", KT::ktRecord);
  // Makes a heading with one parameter called A, so each comparison below can vary a single
  // property.
  auto MakeProc = [&](const char* Name, EF Kind, TPascalType* Type) {
    auto* P = S.Make<TPascalProcedure>(Name, TLoc{5, 10}, EF::efInterfaced_Scope);
    Param(P, "A", Kind, Type);
    return P;
  };
  auto* Ref = MakeProc("Run", EF::efValue_Param, Int);
  EXPECT_TRUE(Ref->IsEqual(MakeProc("run", EF::efValue_Param, Int)));
  EXPECT_FALSE(Ref->IsEqual(nullptr));
  EXPECT_FALSE(Ref->IsEqual(MakeProc("Walk", EF::efValue_Param, Int)));
  // var against value: two different overloads.
  EXPECT_FALSE(Ref->IsEqual(MakeProc("Run", EF::efVar_Param, Int)));
  EXPECT_FALSE(Ref->IsEqual(MakeProc("Run", EF::efValue_Param, Str)));
  auto* Two = MakeProc("Run", EF::efValue_Param, Int);
  Param(Two, "B", EF::efValue_Param, Int);
  EXPECT_FALSE(Ref->IsEqual(Two));
  // The parameter names do not matter; the type kinds and base types do.
  auto* Renamed = S.Make<TPascalProcedure>("Run", TLoc{5, 10}, EF::efInterfaced_Scope);
  Param(Renamed, "Other", EF::efValue_Param, Int);
  EXPECT_TRUE(Ref->IsEqual(Renamed));
  auto* Based = MakeProc("Run", EF::efValue_Param, Int);
  Based->GetParam(0)->SetBaseType(Elem);
  EXPECT_FALSE(Ref->IsEqual(Based));
  auto* Kinded = MakeProc("Run", EF::efValue_Param, Int);
  // Both parameters still started from the same declared type; the differing type kind alone is
  // enough to separate the headings.
  Kinded->GetParam(0)->SetPasTypeKind(KT::ktInt64);
  EXPECT_FALSE(Ref->IsEqual(Kinded));
  // Without parameters.
  auto* NoParams = S.Make<TPascalProcedure>("Stop", TLoc{5, 10}, EF::efInterfaced_Scope);
  // A method and a plain procedure with equal headings match, so neither the element class nor the
  // declaration line takes part in this comparison.
  EXPECT_TRUE(NoParams->IsEqual(S.Make<TPascalStrucProcedure>("stop", TLoc{5, 1},
                                                              EF::efInterfaced_Scope)));
}

TEST_F(SubprogramsTest, FunctionsAlsoCompareTheirResult) {
  auto* Int = S.Type("Integer", KT::ktInt32);
  auto* Str = S.Type("string", KT::ktUnicodeString);
  auto* F = Func("Get", Int);
  EXPECT_TRUE(F->IsEqual(Func("Get", Int)));
  EXPECT_FALSE(F->IsEqual(Func("Get", Str)));
  // A typed result against an untyped one differs, so a missing type does not act as a wildcard.
  EXPECT_FALSE(F->IsEqual(Func("Get")));
  auto* Untyped1 = Func("Get");
  auto* Untyped2 = Func("Get");
  // Neither result has a type here, and the kind alone makes the difference.
  Untyped2->ResultVar()->SetPasTypeKind(KT::ktInt32);
  EXPECT_FALSE(Untyped1->IsEqual(Untyped2));
  // A function and a procedure of the same heading: equal in neither order.
  auto* P = S.Make<TPascalProcedure>("Get", TLoc{5, 10}, EF::efInterfaced_Scope);
  // Checked in both orders because each object runs the comparison of its own class.
  EXPECT_FALSE(F->IsEqual(P));
  EXPECT_FALSE(P->IsEqual(F));
  EXPECT_FALSE(P->IsEqual(S.Make<TPascalConstructor>("Get", TLoc{5, 1}, EF::efInterfaced_Scope)));
  // A method function without a result type differs from one with.
  EXPECT_FALSE(
      F->IsEqual(S.Make<TPascalStrucFunction>("Get", TLoc{5, 1}, EF::efInterfaced_Scope)));
}

TEST_F(SubprogramsTest, OverloadLinks) {
  auto* T = Class("TFoo");
  auto* First = Method(T, "Run");
  auto* Second = Method(T, "Run");
  // Each direction is set by its own call, so whoever links two overloads has to make both.
  First->SetOverloadedBy(Second);
  Second->SetOverloads(First);
  EXPECT_EQ(Second->Overloads(), First);
  EXPECT_EQ(First->OverloadedBy(), Second);
  // Drops the link that First holds. The one held by Second is not looked at here.
  First->Clear();
  EXPECT_EQ(First->OverloadedBy(), nullptr);
}

// ---------------------------------------------------------------------------
// Functions

TEST_F(SubprogramsTest, CalledAsProcedureRecordsTheIfBranch) {
  auto* F = Func("Get");
  FakeSubContext Ctx;
  // Without a context there is no branch to record, so the kind set stays empty; the call must not
  // need one.
  F->AddCalledAsProc({5, 20}, nullptr);
  F->AddCalledAsProc({5, 21}, &Ctx);
  Ctx.IfMain = true;
  F->AddCalledAsProc({5, 22}, &Ctx);
  Ctx.IfMain = false;
  Ctx.IfElse = true;
  F->AddCalledAsProc({5, 23}, &Ctx);
  Ctx.IfMain = true;  // both: the then branch wins
  F->AddCalledAsProc({5, 24}, &Ctx);
  TRefList* L = F->CalledAsProc();
  ASSERT_NE(L, nullptr);
  ASSERT_EQ(L->Count(), 5);
  EXPECT_TRUE(L->GetLocation(0).Kind.Empty());
  EXPECT_TRUE(L->GetLocation(1).Kind.Empty());
  EXPECT_TRUE(L->GetLocation(2).InIfMain());
  EXPECT_TRUE(L->GetLocation(3).InIfElse());
  EXPECT_FALSE(L->GetLocation(3).InIfMain());
  EXPECT_TRUE(L->GetLocation(4).InIfMain());
  EXPECT_FALSE(L->GetLocation(4).InIfElse());
  EXPECT_EQ(L->GetLocation(3).Loc, (TLoc{5, 23}));
  // The list was created for four entries and holds five, so it has grown past its initial size.
  EXPECT_EQ(L->InitialSize(), 4);
  EXPECT_EQ(F->NumRefs(), 0);  // not a reference of the function itself
}

TEST_F(SubprogramsTest, AFunctionSteersAsItsResult) {
  auto* T = Class("TFoo");
  auto* F = Func("Make", T);
  // The result type is the declared one. The steering type starts out the same but prefers the
  // class last assigned to the result, so it becomes TDerived once SetLastSetAs has been called.
  EXPECT_EQ(F->ResultType(), T);
  EXPECT_EQ(F->SteeringType(), T);
  auto* D = Class("TDerived", T);
  F->ResultVar()->SetLastSetAs(D);
  EXPECT_EQ(F->SteeringType(), D);
}

// A call made through the abstract method counts for the method that implements it. The test sets
// no direct link between the two, so the match has to come from the name, the heading, the
// ancestry of the owners and the registered methods.
TEST_F(SubprogramsTest, AMethodImplementingAnAbstractMethodIsCalledAsItsBase) {
  auto* Base = Class("TBase");
  auto* Derived = Class("TDerived", Base);
  auto* Abstract = S.Make<TPascalStrucFunction>("Get", TLoc{5, 4}, EF::efInterfaced_Scope);
  Abstract->IncludeDirective(TDirective::pdAbstractMethod);
  Abstract->SetOwner(Base);
  auto* Impl = S.Make<TPascalStrucFunction>("Get", TLoc{5, 8}, EF::efInterfaced_Scope);
  Impl->SetOwner(Derived);
  // Both methods are registered before the first query, so that the implementing method can find
  // the abstract one.
  Ids.StrucFuncsList->AddId(Abstract);
  Ids.StrucFuncsList->AddId(Impl);
  EXPECT_FALSE(Impl->CalledAsFunc());
  // Set on the abstract method only, and Impl reports it at once: the answer is worked out on each
  // query and not copied.
  Abstract->SetCalledAsFunc(true);
  EXPECT_TRUE(Impl->CalledAsFunc());
  // A plain function does not look for abstract methods.
  auto* F = Func("Get");
  EXPECT_FALSE(F->CalledAsFunc());
  F->SetCalledAsFunc(true);
  EXPECT_TRUE(F->CalledAsFunc());
  // Different parameters: another method.
  auto* Other = S.Make<TPascalStrucFunction>("Get", TLoc{5, 9}, EF::efInterfaced_Scope);
  // The additional parameter makes the heading different, so this method does not inherit the
  // answer although its name and owner fit.
  Param(Other, "A", EF::efValue_Param);
  Other->SetOwner(Derived);
  Ids.StrucFuncsList->AddId(Other);
  EXPECT_FALSE(Other->CalledAsFunc());
}

// ---------------------------------------------------------------------------
// Clear and clone

TEST_F(SubprogramsTest, ClearReturnsAFunctionToItsBlankState) {
  auto* T = Class("TFoo");
  auto* F = S.Make<TPascalStrucFunction>("Get", TLoc{5, 4}, EF::efInterfaced_Scope);
  F->SetOwner(T);
  F->SetImplementationBeginsLoc({5, 20});
  F->SetCodeBeginsLoc({5, 21});
  F->SetCodeEndsLoc({5, 30});
  F->SetBranchCallTree(1);
  F->SetBranchException(2);
  F->SetBranchReverseCallTree(3);
  F->SetRawDecisionPoints(4);
  F->SetNumCodePaths(5);
  F->SetNumLocalSubprogs(6);
  Param(F, "A", EF::efValue_Param);
  // The function is its own callee, caller and, further down, interface method, which fills all
  // these links without more elements.
  F->AddCall(F);
  F->AddCalledBy(F);
  F->AddCalledAsProc({5, 25}, nullptr);
  F->ResultSetLocations()->AddLocation({5, 26});
  F->ResultVar()->SetPasType(T);
  // An additional flag that Clear has to remove again.
  F->ResultVar()->SetFlag(EF::efFlag3, true);
  F->SetImplInterfaceFunction(F);
  F->SetImplemented(true);
  F->Clear();
  EXPECT_EQ(F->NameKey(), 0);
  EXPECT_EQ(F->Owner(), nullptr);
  EXPECT_EQ(F->ImplementationBeginsLoc(), UndefinedLoc);
  EXPECT_EQ(F->CodeBeginsLoc(), UndefinedLoc);
  EXPECT_EQ(F->CodeEndsLoc(), UndefinedLoc);
  EXPECT_EQ(F->BranchCallTree() + F->BranchException() + F->BranchReverseCallTree(), 0);
  EXPECT_EQ(F->RawDecisionPoints(), 0u);
  EXPECT_EQ(F->NumCodePaths(), 0u);
  EXPECT_EQ(F->NumLocalSubprogs(), 0u);
  EXPECT_EQ(F->ParamList(), nullptr);
  EXPECT_EQ(F->CallsList(), nullptr);
  EXPECT_EQ(F->CalledByList(), nullptr);
  EXPECT_EQ(F->CalledAsProc(), nullptr);
  // This list is emptied but stays available, unlike the call lists, which go back to null.
  EXPECT_EQ(F->ResultSetLocations()->GetCount(), 0);
  EXPECT_EQ(F->ImplInterfaceFunction(), nullptr);
  EXPECT_FALSE(F->Implemented());
  // The result variable loses its name, type and flags but keeps efIsResultVar, the mark by which
  // it is known as a result. A cleared function therefore equals a newly made blank one in this
  // respect.
  TElementFlagsSet OnlyResult;
  OnlyResult.Include(EF::efIsResultVar);
  EXPECT_TRUE(F->ResultVar()->Flags() == OnlyResult);
  EXPECT_EQ(F->ResultVar()->PasType(), nullptr);
  EXPECT_EQ(F->ResultVar()->NameKey(), 0);

  auto* P = S.Make<TPascalStrucProcedure>("Run", TLoc{5, 4}, EF::efInterfaced_Scope);
  P->SetImplInterfaceProcedure(P);
  P->Clear();
  EXPECT_EQ(P->ImplInterfaceProcedure(), nullptr);
}

// Follows each field through a clone. Parameters are shared and call lists are copied, while the
// number of code paths, the overload link and the locations that set the result are left behind.
TEST_F(SubprogramsTest, CloneSharesParametersAndCopiesTheCallLists) {
  auto* Int = S.Type("Integer", KT::ktInt32);
  auto* T = Class("TBox");
  auto* Src = S.Make<TPascalStrucFunction>("Get", TLoc{5, 4}, EF::efInterfaced_Scope);
  Src->SetOwner(T);
  Src->ResultVar()->SetPasType(Int);
  auto* A = Param(Src, "A", EF::efConst_Param, Int);
  auto* Callee = S.Sub(EC::ecPascalProcedure, "Callee");
  auto* Caller = S.Sub(EC::ecPascalProcedure, "Caller");
  Src->AddCall(Callee);
  Src->AddCalledBy(Caller);
  Src->SetImplementationBeginsLoc({5, 20});
  Src->SetCodeBeginsLoc({5, 21});
  Src->SetCodeEndsLoc({5, 30});
  Src->SetRawDecisionPoints(3);
  Src->SetNumLocalSubprogs(2);
  Src->SetNumCodePaths(7);
  Src->SetBranchException(9);
  Src->SetOverloads(Caller);
  Src->AddCalledAsProc({5, 25}, nullptr);
  Src->ResultSetLocations()->AddLocation({5, 26});
  auto* IFunc = S.Make<TPascalStrucFunction>("Get", TLoc{5, 3}, EF::efInterfaced_Scope);
  Src->SetImplInterfaceFunction(IFunc);

  auto* Copy = S.Make<TPascalStrucFunction>();
  Copy->Clone(*Src, &S, {6, 4}, nullptr);
  EXPECT_EQ(Copy->Name(), "Get");
  // The declaration location comes from the argument; the implementation and code locations
  // checked below stay those of the source in module 5.
  EXPECT_EQ(Copy->DeclarationBeginsLoc(), (TLoc{6, 4}));
  ASSERT_EQ(Copy->NumParameters(), 1);
  // Both subprograms hold the same parameter object, so a change to it through one shows in the
  // other.
  EXPECT_EQ(Copy->GetParam(0), A);  // shared, not cloned
  EXPECT_EQ(Copy->CallsItem(0), Callee);
  EXPECT_EQ(Copy->CalledByItem(0), Caller);
  // Separate lists: a call added to the copy later does not reach the source.
  EXPECT_NE(Copy->CallsList(), Src->CallsList());
  EXPECT_EQ(Copy->ImplementationBeginsLoc(), (TLoc{5, 20}));
  EXPECT_EQ(Copy->CodeBeginsLoc(), (TLoc{5, 21}));
  EXPECT_EQ(Copy->CodeEndsLoc(), (TLoc{5, 30}));
  EXPECT_EQ(Copy->RawDecisionPoints(), 3u);
  EXPECT_EQ(Copy->NumLocalSubprogs(), 2u);
  EXPECT_EQ(Copy->BranchException(), 9);
  EXPECT_EQ(Copy->NumCodePaths(), 0u);  // not copied
  EXPECT_EQ(Copy->Overloads(), nullptr);
  ASSERT_NE(Copy->CalledAsProc(), nullptr);
  EXPECT_EQ(Copy->CalledAsProc()->Count(), 1);
  // The calls as a procedure are copied into a list of their own, in contrast to the locations
  // that set the result, which start empty.
  EXPECT_NE(Copy->CalledAsProc(), Src->CalledAsProc());
  EXPECT_EQ(Copy->ResultSetLocations()->GetCount(), 0);
  EXPECT_EQ(Copy->ResultType(), Int);
  EXPECT_EQ(Copy->ImplInterfaceFunction(), IFunc);
  EXPECT_TRUE(Copy->IsEqual(Src));

  // The class has to fit.
  auto* Proc = S.Make<TPascalProcedure>();
  EXPECT_NO_THROW(Proc->Clone(*Callee, &S, {6, 1}, nullptr));
  // The source must be of a class the target can take over. A type is no subprogram, a procedure
  // has no result for a function, and a plain routine lacks what a method needs; each attempt ends
  // in EInvalidCast and not in a partly fitting copy.
  EXPECT_THROW(Proc->Clone(*Int, &S, {6, 1}, nullptr), EInvalidCast);
  auto* Fn = S.Make<TPascalFunction>();
  EXPECT_THROW(Fn->Clone(*Callee, &S, {6, 1}, nullptr), EInvalidCast);
  auto* Struc = S.Make<TPascalStrucProcedure>();
  EXPECT_THROW(Struc->Clone(*Callee, &S, {6, 1}, nullptr), EInvalidCast);
  EXPECT_THROW(Copy->Clone(*S.Make<TPascalFunction>("F", TLoc{5, 1}, EF::efInterfaced_Scope), &S,
                           {6, 1}, nullptr),
               EInvalidCast);
}

// Cloning a type clones its methods too, each as an element of its own class. A copy of a more
// general class would lose the result and the parameters that the lookup at the end depends on.
TEST_F(SubprogramsTest, ATypeClonesItsMethodsAsRealSubprograms) {
  auto* Int = S.Type("Integer", KT::ktInt32);
  auto* G = Class("TBox");
  auto* Get = S.Make<TPascalStrucFunction>("Get", TLoc{5, 4}, EF::efInterfaced_Scope);
  Get->SetOwner(G);
  Get->ResultVar()->SetPasType(Int);
  Param(Get, "Index", EF::efValue_Param, Int);
  auto* Inst = S.Make<TPascalType>();
  Inst->Clone(*G, &S, {6, 1}, nullptr);
  ASSERT_EQ(Inst->Members().Count(), 1);
  TAbsBaseElement* M = Inst->Members()[0];
  // Has to be an ASSERT: the static_cast that follows is valid only for exactly this class.
  ASSERT_TRUE(M->IsExactly(EC::ecPascalStrucFunction));
  auto* CopyGet = static_cast<TPascalStrucFunction*>(M);
  // The copied method belongs to the new type and not to the one it was cloned from.
  EXPECT_EQ(CopyGet->Owner(), Inst);
  EXPECT_EQ(CopyGet->ResultType(), Int);
  EXPECT_EQ(CopyGet->GetParam(0), Get->GetParam(0));
  // The two lookups differ only in the number of arguments. Get has one parameter without a
  // default, so one argument finds it and none gives null.
  EXPECT_EQ(Inst->GetTypeMember(Key("get"), nullptr, {}, false, 1, false), CopyGet);
  EXPECT_EQ(Inst->GetTypeMember(Key("get"), nullptr, {}, false, 0, false), nullptr);
}

// ---------------------------------------------------------------------------
// Module blocks

TEST_F(SubprogramsTest, ModuleBlocks) {
  struct Case {
    EF Block;
    const char* Name;
  } Cases[] = {{EF::efMain_Block, "main block"},
               {EF::efInit_Block, "initialization"},
               {EF::efFinal_Block, "finalization"},
               {EF::efNone, ""}};
  for (const Case& C : Cases) {
    // Makes a new block for each case, so no earlier block type carries over into the next.
    auto* B = S.Make<TModuleBlock>();
    B->SetDeclarationBeginsLoc({6, 30});
    B->SetImplementationBeginsLoc({6, 30});
    B->SetBlockType(C.Block);
    EXPECT_EQ(B->BlockType(), C.Block);
    // The name is derived from the block type alone; a block without a type has an empty name.
    EXPECT_EQ(B->QualifiedName(), C.Name);
  }
  // The module of the location, declared or not.
  auto* B = S.Make<TModuleBlock>();
  // Without a declaration location there is no module to report, hence -1.
  EXPECT_EQ(B->ModuleIndex(), -1);
  B->SetDeclarationBeginsLoc({6, 30});
  B->SetDeclared(false);
  // The module is taken from the location, and clearing the declared flag does not hide it.
  EXPECT_EQ(B->ModuleIndex(), 6);
  B->SetBlockType(EF::efInit_Block);
  // The block types exclude each other, so setting the second one has to remove the flag of the
  // first.
  B->SetBlockType(EF::efFinal_Block);
  EXPECT_FALSE(B->HasFlag(EF::efInit_Block));
  EXPECT_EQ(B->PascalIdKind(), TPascalIdKind::ikUnknown);
  // A finalization section calling a routine.
  auto* P = S.Sub(EC::ecPascalProcedure, "Done");
  // A block takes part in the call graph like any routine, so a procedure called only from a
  // finalization section still counts as used.
  P->AddCalledBy(B);
  EXPECT_TRUE(P->Used());
}

}  // namespace
}  // namespace symtest
