// A program that uses names of the System unit without declaring them,
// parsed by the code parser for each Delphi XE8 target with the predefined
// declarations registered: every name the target's member registers
// resolves to its System element, and the names a target lacks (the
// delay-load, unwinder, vararg and ANSI-string types of some targets, the
// MXCSR or FPSCR routine) stay unresolved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "engine/predef/SystemMembers.h"
#include "engine/symbols/RefList.h"
#include "parser/CodeParserTestSupport.h"
#include "predef/PredefTestSupport.h"

namespace {

using namespace korvane;
using ::testing::UnorderedElementsAreArray;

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

std::string Text(const TAbsSubprog* S) {
  if (S == nullptr) return "nil";
  return (S->Owner() ? S->Owner()->Name() + "." : std::string()) + S->Name();
}

class SystemUsesXE8 : public parsertest::ParserRun {
 protected:
  void TearDown() override {
    EnableSystemMembers(true);
    ClearPredefinedReferences();
    ParserRun::TearDown();
  }

  // The fixture parsed as the root of a run for Compiler.
  void Parse(TCompilerVersion Compiler) {
    Restart(Compiler);
    EnableSystemMembers(true);
    RegisterPredefinedDeclarations(*Ids);
    Root = ExamineRoot(std::string(KORVANE_FIXTURES_DIR) + "/predef/SystemUsesXE8.dpr",
                       parsertest::SF::sfProject);
    ASSERT_NE(Root, nullptr);
  }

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
            R.push_back("argument " + E->Name());
      }
    return R;
  }

  const TAbsElement* CreatedBy(const TAbsBaseElement* Var) const {
    for (std::int32_t K = 0; Var && Var->RefList() && K < Var->NumRefs(); ++K)
      if (Var->RefList()->GetLocation(K).IsCreated()) return Var->RefList()->GetLocation(K).Tag2;
    return nullptr;
  }

  TSourceModule* Root = nullptr;
};

}  // namespace

TEST_F(SystemUsesXE8, EachTargetResolvesItsOwnNamesAndNoOther) {
  using CV = TCompilerVersion;
  // The variables whose types only some targets declare, and the one
  // floating-point routine each target has.
  const struct {
    CV Compiler;
    std::vector<std::string> Has, Lacks;
    const char* FloatRoutine;
  } Cases[] = {
      {CV::DXE8Win32, {"ModInfo", "Utf8"}, {"ArgList", "Unwinder", "Unwind"}, "SetMXCSR"},
      {CV::DXE8Win64, {"ArgList", "ModInfo", "Utf8"}, {"Unwinder", "Unwind"}, "SetMXCSR"},
      {CV::DXE8OSX, {"Unwinder", "Utf8"}, {"ArgList", "ModInfo", "Unwind"}, "SetMXCSR"},
      {CV::DXE8iOSDev, {"ArgList", "Unwind"}, {"ModInfo", "Unwinder", "Utf8"}, "SetFPSCR"},
      {CV::DXE8iOSDev64, {"ArgList", "Unwind"}, {"ModInfo", "Unwinder", "Utf8"}, "SetFPSCR"},
      {CV::DXE8iOSSim, {"Unwinder"}, {"ArgList", "ModInfo", "Unwind", "Utf8"}, "SetMXCSR"},
      {CV::DXE8Android, {"ArgList", "Unwind"}, {"ModInfo", "Unwinder", "Utf8"}, "SetFPSCR"},
  };
  const std::map<std::string, std::string> TypeOf = {
      {"ArgList", "TVarArgList"},     {"ModInfo", "TCVModInfo"}, {"Unwinder", "TUnwinder"},
      {"Unwind", "TUnwindException"}, {"Utf8", "UTF8String"},    {"Guid", "TGUID"},
      {"Handle", "THandle"},          {"Rec", "TVarRec"}};
  const auto System = [](const std::string& Name) {
    std::string Lower = Name;
    std::transform(Lower.begin(), Lower.end(), Lower.begin(),
                   [](unsigned char C) { return std::tolower(C); });
    return predeftest::LookupPredefined(Lower);
  };

  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    Parse(C.Compiler);
    ASSERT_FALSE(HasFatalFailure());

    // Unresolved: exactly the variables of the types the target lacks and
    // the argument of the routine it lacks.
    std::vector<std::string> Expected;
    for (const std::string& V : C.Lacks) Expected.push_back("untyped " + V);
    Expected.push_back("argument Flags");
    EXPECT_THAT(Unresolved(), UnorderedElementsAreArray(Expected));
    for (const std::string& V : C.Lacks) EXPECT_EQ(System(TypeOf.at(V)), nullptr) << V;

    // Variables: their types are the System types of this run.
    std::vector<std::string> Typed = C.Has;
    for (const char* V : {"Guid", "Handle", "Rec"}) Typed.push_back(V);
    for (const std::string& V : Typed) {
      const TAbsBaseElement* E = Declared(V);
      ASSERT_NE(E, nullptr) << V;
      EXPECT_EQ(E->PasType(), System(TypeOf.at(V))) << V;
      EXPECT_TRUE(IsSystemElement(E->PasType())) << V;
    }
    TAbsBaseElement* Obj = Declared("Obj");
    TAbsBaseElement* Intf = Declared("Intf");
    auto* Counter = static_cast<TPascalType*>(Declared("TCounter"));
    auto* Run = static_cast<TAbsSubprog*>(Declared("Run"));
    for (const TAbsBaseElement* E :
         {Obj, Intf, static_cast<TAbsBaseElement*>(Counter), static_cast<TAbsBaseElement*>(Run)})
      ASSERT_NE(E, nullptr);
    ASSERT_NE(PredefinedTObjectRoot, nullptr);
    EXPECT_EQ(Obj->PasType(), PredefinedTObjectRoot);
    EXPECT_EQ(Intf->PasType(), PredefinedIInterfaceRoot);
    // XE8 keeps no reference to TInterfacedObject: the ancestor is found by
    // its name.
    EXPECT_EQ(PredefinedTInterfacedObjectType, nullptr);
    EXPECT_EQ(Counter->Owner(), System("TInterfacedObject"));
    EXPECT_TRUE(IsSystemElement(Counter->Owner()));
    ASSERT_GT(Counter->NumInterfaces(), 0);
    EXPECT_EQ(Counter->InterfaceItem(0), PredefinedIInterfaceRoot);
    TAbsSubprog* Create = MethodOf(PredefinedTObjectRoot->Members(), "Create", 0);
    EXPECT_EQ(CreatedBy(Obj), Create);
    EXPECT_EQ(CreatedBy(Intf), Create);
    auto* HInstance = predeftest::LookupPredefined("hinstance");
    ASSERT_NE(HInstance, nullptr);
    EXPECT_TRUE(HInstance->AbsoluteSource());

    // Calls, in the order of the code: the System routines, TMonitor's
    // class methods, the target's floating-point routine, Free.
    auto* Monitor = static_cast<TPascalType*>(System("TMonitor"));
    ASSERT_NE(Monitor, nullptr);
    const std::vector<const TAbsSubprog*> Calls = {Create,
                                                   PredefinedGetMem,
                                                   PredefinedAllocMem,
                                                   PredefinedMove,
                                                   PredefinedFreeMem,
                                                   static_cast<TAbsSubprog*>(System("FreeMemory")),
                                                   PredefinedGetMemory,
                                                   MethodOf(Monitor->ClassMembers(), "Enter", 1),
                                                   MethodOf(Monitor->ClassMembers(), "Exit", 1),
                                                   static_cast<TAbsSubprog*>(System(C.FloatRoutine)),
                                                   PredefinedTObjectFree};
    std::vector<std::string> Want, Got;
    for (const TAbsSubprog* S : Calls) {
      Want.push_back(Text(S));
      EXPECT_TRUE(IsSystemElement(S)) << Text(S);
    }
    for (std::int32_t I = 0; I < Run->NumCalls(); ++I) Got.push_back(Text(Run->CallsItem(I)));
    EXPECT_EQ(Got, Want);
  }
}
