// A program that uses the best-known names of the System unit without
// declaring them (TObject, IInterface, TInterfacedObject, GetMem, FreeMem,
// Move, AllocMem, HInstance, TMonitor), parsed by the code parser for
// D12Win32 with the predefined declarations registered: every name
// resolves to the System element of that name and nothing is left
// unresolved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/predef/SystemMembers.h"
#include "engine/symbols/RefList.h"
#include "parser/CodeParserTestSupport.h"
#include "predef/PredefTestSupport.h"

namespace {

using namespace korvane;
using ::testing::Contains;
using ::testing::IsEmpty;

// An element of the System unit: predefined or intrinsic, declared in
// module 1.
bool IsSystemElement(const TAbsElement* E) {
  return E != nullptr && (E->PreDefined() || E->Intrinsic()) && E->DeclarationBeginsLoc().Module == 1;
}

// The method among Members named Name with NumParams parameters; nil when
// none.
TAbsSubprog* MethodOf(const TMembers& Members, std::string_view Name, std::size_t NumParams) {
  for (TAbsBaseElement* M : Members)
    if (M->IsSubprog() && M->Name() == Name) {
      auto* S = static_cast<TAbsSubprog*>(M);
      if ((S->ParamList() ? S->ParamList()->size() : 0) == NumParams) return S;
    }
  return nullptr;
}

// A routine as "Owner.Name", for messages.
std::string Text(const TAbsSubprog* S) {
  if (S == nullptr) return "nil";
  return (S->Owner() ? S->Owner()->Name() + "." : std::string()) + S->Name();
}
std::vector<std::string> Texts(const std::vector<const TAbsSubprog*>& L) {
  std::vector<std::string> R;
  for (const TAbsSubprog* S : L) R.push_back(Text(S));
  return R;
}

class SystemUses : public parsertest::ParserRun {
 protected:
  void TearDown() override {
    EnableSystemMembers(true);
    ClearPredefinedReferences();
    ParserRun::TearDown();
  }

  // The fixture parsed as the root of a run for D12Win32, with the System
  // member switched on or off.
  void Parse(bool WithSystemMember) {
    EnableSystemMembers(WithSystemMember);
    RegisterPredefinedDeclarations(*Ids);
    Root = ExamineRoot(std::string(KORVANE_FIXTURES_DIR) + "/predef/SystemUses.dpr",
                       parsertest::SF::sfProject);
    ASSERT_NE(Root, nullptr);
  }

  // The element of the program named Name; nil when none.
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
  std::vector<std::string> Unresolved() const {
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
            R.push_back("argument " + E->Name() + " on line " +
                        std::to_string(E->RefList()->GetLocation(K).Loc.Line + 1));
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

  TSourceModule* Root = nullptr;
};

}  // namespace

TEST_F(SystemUses, EveryNameResolvesToTheSystemElement) {
  Parse(true);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_THAT(Unresolved(), IsEmpty());

  TAbsBaseElement* Obj = Declared("Obj");
  TAbsBaseElement* Intf = Declared("Intf");
  auto* Counter = static_cast<TPascalType*>(Declared("TCounter"));
  auto* Run = static_cast<TAbsSubprog*>(Declared("Run"));
  for (const TAbsBaseElement* E : {Obj, Intf, static_cast<TAbsBaseElement*>(Counter),
                                   static_cast<TAbsBaseElement*>(Run)})
    ASSERT_NE(E, nullptr);
  auto* Monitor = static_cast<TPascalType*>(predeftest::LookupPredefined("tmonitor"));
  ASSERT_NE(Monitor, nullptr);
  ASSERT_TRUE(Monitor->IsExactly(TElementClass::ecPascalType));
  ASSERT_NE(PredefinedTObjectRoot, nullptr);
  TAbsSubprog* Create = MethodOf(PredefinedTObjectRoot->Members(), "Create", 0);

  // Declarations and constructor calls: the types of variables, the
  // ancestor and the implemented interface of a class, the constructor
  // that creates an object (TCounter's is TObject's).
  const struct {
    const char* Name;
    const TAbsElement* Found;
    const TAbsElement* Expected;
  } Names[] = {
      {"TObject", Obj->PasType(), PredefinedTObjectRoot},
      {"IInterface", Intf->PasType(), PredefinedIInterfaceRoot},
      {"TInterfacedObject", Counter->Owner(), PredefinedTInterfacedObjectType},
      {"IInterface", Counter->NumInterfaces() ? Counter->InterfaceItem(0) : nullptr,
       PredefinedIInterfaceRoot},
      {"Create", CreatedBy(Obj), Create},
      {"Create", CreatedBy(Intf), Create},
  };
  for (const auto& N : Names) {
    SCOPED_TRACE(N.Name);
    ASSERT_NE(N.Found, nullptr);
    EXPECT_EQ(N.Found, N.Expected);
    EXPECT_EQ(N.Found->Name(), N.Name);
    EXPECT_TRUE(IsSystemElement(N.Found));
  }
  // The target of absolute.
  TAbsElement* HInstance = predeftest::LookupPredefined("hinstance");
  ASSERT_NE(HInstance, nullptr);
  EXPECT_TRUE(IsSystemElement(HInstance));
  EXPECT_TRUE(HInstance->AbsoluteSource());

  // Calls: the System routines and methods, in Run's call graph in the
  // order of the code; TMonitor.Enter and TMonitor.Exit are TMonitor's
  // class methods (not its instance methods, nor the intrinsic Exit).
  const std::vector<const TAbsSubprog*> Expected = {
      Create, PredefinedGetMem, PredefinedAllocMem, PredefinedMove, PredefinedFreeMem,
      MethodOf(Monitor->ClassMembers(), "Enter", 1), MethodOf(Monitor->ClassMembers(), "Exit", 1),
      PredefinedTObjectFree};
  std::vector<const TAbsSubprog*> Calls;
  for (std::int32_t I = 0; I < Run->NumCalls(); ++I) Calls.push_back(Run->CallsItem(I));
  EXPECT_EQ(Texts(Calls), Texts(Expected));
  EXPECT_EQ(Calls, Expected);
  for (const TAbsSubprog* S : Expected) EXPECT_TRUE(IsSystemElement(S)) << Text(S);
}

// The same program without the System member: the names are missing, and
// what the parse leaves unresolved says so.
TEST_F(SystemUses, WithoutTheSystemMemberTheNamesStayUnresolved) {
  Parse(false);
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<std::string> Left = Unresolved();
  EXPECT_THAT(Left, Contains("type TInterfacedObject"));
  EXPECT_THAT(Left, Contains("untyped Obj"));
  EXPECT_THAT(Left, Contains("argument Target on line 20"));  // Move's
  EXPECT_EQ(predeftest::LookupPredefined("hinstance"), nullptr);
}
