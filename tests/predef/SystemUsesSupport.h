#pragma once
// Test support for programs that use System names: a source parsed by the
// code parser as the root of a run for a chosen compiler, with the
// predefined declarations registered (the System member switched on or
// off), and what the parse left bound to System elements or unresolved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/predef/PredefinedRegistration.h"
#include "engine/predef/SystemMembers.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefList.h"
#include "parser/CodeParserTestSupport.h"

namespace predeftest {

using namespace korvane;

// An element of the System unit: predefined or intrinsic, declared in
// module 1.
inline bool IsSystemElement(const TAbsElement* E) {
  return E != nullptr && (E->PreDefined() || E->Intrinsic()) && E->DeclarationBeginsLoc().Module == 1;
}

// The method among Members named Name with NumParams parameters; nil when
// none.
inline TAbsSubprog* MethodOf(const TMembers& Members, std::string_view Name, std::size_t NumParams) {
  for (TAbsBaseElement* M : Members)
    if (M->IsSubprog() && M->Name() == Name) {
      auto* S = static_cast<TAbsSubprog*>(M);
      if ((S->ParamList() ? S->ParamList()->size() : 0) == NumParams) return S;
    }
  return nullptr;
}

// The class method of T named Name with NumParams parameters; nil when
// none.
inline TAbsSubprog* ClassMethodOf(const TPascalType* T, std::string_view Name, std::size_t NumParams) {
  return MethodOf(T->ClassMembers(), Name, NumParams);
}

// A routine as "Owner.Name" ("nil" for none), for messages and lists of
// calls.
inline std::string CallText(const TAbsSubprog* S) {
  if (S == nullptr) return "nil";
  return (S->Owner() ? S->Owner()->Name() + "." : std::string()) + S->Name();
}

// V sorted, and without repeated texts when Unique.
inline std::vector<std::string> Sorted(std::vector<std::string> V, bool Unique = false) {
  std::sort(V.begin(), V.end());
  if (Unique) V.erase(std::unique(V.begin(), V.end()), V.end());
  return V;
}

// A small program for one target that uses System names: its variables
// whose types are System types, the System routines its routine Run calls
// (in the order the calls are recorded), the System variables its own
// variables lie at (absolute), and what is left unresolved.
struct TTargetProgram {
  TCompilerVersion Compiler;
  const char* File;
  std::vector<std::pair<const char*, const char*>> Typed;  // variable, System type
  std::vector<const char*> Calls;
  std::vector<const char*> Absolute;  // System variables
  std::vector<std::string> Unresolved;
};

class SystemUsesRun : public parsertest::ParserRun {
 protected:
  void TearDown() override {
    EnableSystemMembers(true);
    ClearPredefinedSimpleTypes();
    parsertest::ParserRun::TearDown();
  }

  // The fixture file Rel (under fixtures/predef) parsed as the root of a
  // new run for Compiler, with the System member switched on or off.
  void Parse(const std::string& Rel, parsertest::SF Kind, TCompilerVersion Compiler,
             bool WithSystemMember = true) {
    Restart(Compiler);
    EnableSystemMembers(WithSystemMember);
    RegisterPredefinedDeclarations(*Ids);
    Root = ExamineRoot(std::string(KORVANE_FIXTURES_DIR) + "/predef/" + Rel, Kind);
    ASSERT_NE(Root, nullptr);
  }

  // The element of the parsed source named Name; nil when none.
  TAbsBaseElement* Declared(std::string_view Name) const {
    for (TIdList* L : Ids->AllLists())
      for (std::int32_t I = 0; L && I < L->NumItems(); ++I) {
        TAbsElement* E = L->GetItem(I);
        if (E && E->IsAbsBaseElement() && E->ModuleIndex() == Root->ModuleIndex() && E->Name() == Name)
          return static_cast<TAbsBaseElement*>(E);
      }
    return nullptr;
  }

  // What the parse left unresolved: types made up for names it did not
  // find, variables without a type, arguments of calls of unknown routines.
  // A name a statement uses that is found nowhere leaves no trace of its
  // own, so each System name is also checked through what it left behind.
  // An argument carries the line of its call unless WithLines is false.
  std::vector<std::string> Unresolved(bool WithLines = true) const {
    std::vector<std::string> R;
    for (std::int32_t I = 0; I < Ids->TypesList->NumItems(); ++I) {
      const TAbsElement* T = Ids->TypesList->GetItem(I);
      if (!T->PreDefined() && !T->Intrinsic() && T->ModuleIndex() != Root->ModuleIndex())
        R.push_back("type " + T->Name());
    }
    for (TIdList* L : Ids->AllLists())
      for (std::int32_t I = 0; L && I < L->NumItems(); ++I) {
        const TAbsElement* A = L->GetItem(I);
        if (!A || !A->IsAbsBaseElement() || A->ModuleIndex() != Root->ModuleIndex()) continue;
        const auto* E = static_cast<const TAbsBaseElement*>(A);
        if (E->IsExactly(TElementClass::ecPascalVariable) && E->PasType() == nullptr)
          R.push_back("untyped " + E->Name());
        for (std::int32_t K = 0; E->RefList() && K < E->NumRefs(); ++K)
          if (E->RefList()->GetLocation(K).Kind.Contains(TKindType::kfUnkParam))
            R.push_back("argument " + E->Name() +
                        (WithLines ? " on line " + std::to_string(E->RefList()->GetLocation(K).Loc.Line + 1)
                                   : std::string()));
      }
    return R;
  }

  // The constructor that created Var (the second tag of its reference
  // marked created); nil when none did.
  const TAbsElement* CreatedBy(const TAbsBaseElement* Var) const {
    for (std::int32_t K = 0; Var && Var->RefList() && K < Var->NumRefs(); ++K)
      if (Var->RefList()->GetLocation(K).IsCreated()) return Var->RefList()->GetLocation(K).Tag2;
    return nullptr;
  }

  // Each variable of Typed (its name, then its type's) is typed by the
  // System element of that name.
  void ExpectSystemTypes(const std::vector<std::pair<const char*, const char*>>& Typed) const {
    for (const auto& [Var, Type] : Typed) {
      const TAbsBaseElement* V = Declared(Var);
      ASSERT_NE(V, nullptr) << Var;
      const TAbsElement* T = V->PasType();
      ASSERT_NE(T, nullptr) << Var;
      EXPECT_EQ(T->Name(), Type);
      EXPECT_TRUE(IsSystemElement(T)) << Type;
      EXPECT_EQ(T, LookupPredefined(AsciiLowerCase(Type))) << Type;
    }
  }

  // The program's routine Run calls the routines of Expect in this order,
  // each a System routine that is no intrinsic: GetMemory, AllocMem and
  // Move second to fourth, TObject's Free last.
  void ExpectSystemCalls(const std::vector<std::string>& Expect) const {
    auto* Run = static_cast<TAbsSubprog*>(Declared("Run"));
    ASSERT_NE(Run, nullptr);
    std::vector<std::string> Made;
    for (std::int32_t I = 0; I < Run->NumCalls(); ++I) {
      const TAbsSubprog* S = Run->CallsItem(I);
      Made.push_back(S->Name());
      EXPECT_TRUE(IsSystemElement(S)) << S->Name();
      EXPECT_FALSE(S->Intrinsic()) << S->Name();
    }
    ASSERT_EQ(Made, Expect);
    ASSERT_GT(Run->NumCalls(), 4);
    EXPECT_EQ(Run->CallsItem(1), RunPredefined().PredefinedGetMemory);
    EXPECT_EQ(Run->CallsItem(2), RunPredefined().PredefinedAllocMem);
    EXPECT_EQ(Run->CallsItem(3), RunPredefined().PredefinedMove);
    EXPECT_EQ(Run->CallsItem(Run->NumCalls() - 1), RunPredefined().PredefinedTObjectFree);
  }

  // The routines the program's routine Routine calls, in order; each must
  // be the System routine its name finds.
  std::vector<std::string> SystemCallsOf(std::string_view Routine) const {
    std::vector<std::string> Calls;
    const auto* R = static_cast<const TAbsSubprog*>(Declared(Routine));
    if (R == nullptr) {
      ADD_FAILURE() << "no routine " << Routine;
      return Calls;
    }
    for (std::int32_t I = 0; I < R->NumCalls(); ++I) {
      const TAbsSubprog* S = R->CallsItem(I);
      EXPECT_TRUE(IsSystemElement(S)) << S->Name();
      EXPECT_EQ(S, LookupPredefined(AsciiLowerCase(S->Name())));
      Calls.push_back(S->Name());
    }
    return Calls;
  }

  // Run calls exactly the routines of Expected, in this order, each a
  // System element.
  void ExpectCallsAre(const TAbsSubprog* Run, const std::vector<const TAbsSubprog*>& Expected) const {
    std::vector<std::string> Calls, Wanted;
    for (std::int32_t I = 0; I < Run->NumCalls(); ++I) {
      Calls.push_back(CallText(Run->CallsItem(I)));
      EXPECT_TRUE(IsSystemElement(Run->CallsItem(I))) << CallText(Run->CallsItem(I));
    }
    for (const TAbsSubprog* S : Expected) Wanted.push_back(CallText(S));
    EXPECT_EQ(Calls, Wanted);
    for (std::int32_t I = 0; I < Run->NumCalls() && I < static_cast<std::int32_t>(Expected.size()); ++I)
      EXPECT_EQ(Run->CallsItem(I), Expected[static_cast<std::size_t>(I)]) << I;
  }

  // P parsed for its compiler: exactly its names stay unresolved, its typed
  // variables have their System types, Run calls its System routines in
  // order, and each of its absolute names is a System variable declared
  // absolute.
  void ExpectTargetProgram(const TTargetProgram& P) {
    Parse(P.File, parsertest::SF::sfProject, P.Compiler);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Unresolved(), P.Unresolved);
    ExpectSystemTypes(P.Typed);
    EXPECT_EQ(SystemCallsOf("Run"), std::vector<std::string>(P.Calls.begin(), P.Calls.end()));
    for (const char* Name : P.Absolute) {
      const TAbsElement* S = LookupPredefined(AsciiLowerCase(Name));
      ASSERT_NE(S, nullptr) << Name;
      EXPECT_TRUE(IsSystemElement(S)) << Name;
      EXPECT_TRUE(S->IsExactly(TElementClass::ecPascalVariable)) << Name;
      EXPECT_TRUE(S->AbsoluteSource()) << Name;
    }
  }

  // P parsed with the System member switched off: its typed variables are
  // left untyped, and Run records no call.
  void ExpectTargetProgramWithoutMember(const TTargetProgram& P) {
    Parse(P.File, parsertest::SF::sfProject, P.Compiler, false);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::string> Left = Unresolved();
    for (const auto& [Var, Type] : P.Typed) EXPECT_THAT(Left, ::testing::Contains("untyped " + std::string(Var)));
    EXPECT_EQ(static_cast<TAbsSubprog*>(Declared("Run"))->NumCalls(), 0);
  }

  using TNamePairs = std::vector<std::pair<const char*, const char*>>;

  // The parsed program against a member that lacks the names of Lacks.
  // TypedVars pairs a variable with the System type it is declared with,
  // Calls a routine with the argument of its call in Run, Always the typed
  // variables every member declares. A lacking type leaves its variable
  // untyped, a lacking routine its argument unknown, and nothing else stays
  // unresolved; every other name leads to the member's element. TCounter
  // derives from TInterfacedObject, and Run calls Create, GetMemory,
  // AllocMem, Move, FreeMemory, the routines of Calls the member has, and
  // Free.
  void ExpectProgramAgainstMember(const std::set<std::string>& Lacks, const TNamePairs& TypedVars,
                                  const TNamePairs& Calls, TNamePairs Always) const {
    std::vector<std::string> Expected;
    for (const auto& [Var, Type] : TypedVars)
      if (Lacks.count(Type)) Expected.push_back(std::string("untyped ") + Var);
    for (const auto& [Routine, Arg] : Calls)
      if (Lacks.count(Routine)) Expected.push_back(std::string("argument ") + Arg);
    EXPECT_THAT(Unresolved(false), ::testing::UnorderedElementsAreArray(Expected));
    for (const std::string& N : Lacks) EXPECT_EQ(LookupPredefined(AsciiLowerCase(N)), nullptr) << N;

    for (const auto& V : TypedVars)
      if (!Lacks.count(V.second)) Always.push_back(V);
    ExpectSystemTypes(Always);
    auto* Counter = static_cast<TPascalType*>(Declared("TCounter"));
    ASSERT_NE(Counter, nullptr);
    EXPECT_EQ(Counter->Owner(), RunPredefined().PredefinedTInterfacedObjectType);

    std::vector<std::string> Expect = {"Create", "GetMemory", "AllocMem", "Move", "FreeMemory"};
    for (const auto& [Routine, Arg] : Calls)
      if (!Lacks.count(Routine)) Expect.push_back(Routine);
    Expect.push_back("Free");
    ExpectSystemCalls(Expect);
  }

  TSourceModule* Root = nullptr;
};

}  // namespace predeftest
