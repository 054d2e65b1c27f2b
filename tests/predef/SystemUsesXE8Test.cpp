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

#include "predef/PredefTestSupport.h"
#include "predef/SystemUsesSupport.h"

namespace {

using namespace korvane;
using predeftest::CallText;
using predeftest::IsSystemElement;
using predeftest::MethodOf;
using ::testing::UnorderedElementsAreArray;

class SystemUsesXE8 : public predeftest::SystemUsesRun {
 protected:
  // The fixture parsed as the root of a run for Compiler.
  void Parse(TCompilerVersion Compiler) {
    SystemUsesRun::Parse("SystemUsesXE8.dpr", parsertest::SF::sfProject, Compiler);
  }

  // What the parse left unresolved, arguments without their lines.
  std::vector<std::string> Unresolved() const { return SystemUsesRun::Unresolved(false); }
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
    ASSERT_NE(RunPredefined().PredefinedTObjectRoot, nullptr);
    EXPECT_EQ(Obj->PasType(), RunPredefined().PredefinedTObjectRoot);
    EXPECT_EQ(Intf->PasType(), RunPredefined().PredefinedIInterfaceRoot);
    // XE8 keeps no reference to TInterfacedObject: the ancestor is found by
    // its name.
    EXPECT_EQ(RunPredefined().PredefinedTInterfacedObjectType, nullptr);
    EXPECT_EQ(Counter->Owner(), System("TInterfacedObject"));
    EXPECT_TRUE(IsSystemElement(Counter->Owner()));
    ASSERT_GT(Counter->NumInterfaces(), 0);
    EXPECT_EQ(Counter->InterfaceItem(0), RunPredefined().PredefinedIInterfaceRoot);
    TAbsSubprog* Create = MethodOf(RunPredefined().PredefinedTObjectRoot->Members(), "Create", 0);
    EXPECT_EQ(CreatedBy(Obj), Create);
    EXPECT_EQ(CreatedBy(Intf), Create);
    auto* HInstance = predeftest::LookupPredefined("hinstance");
    ASSERT_NE(HInstance, nullptr);
    EXPECT_TRUE(HInstance->AbsoluteSource());

    // Calls, in the order of the code: the System routines, TMonitor's
    // class methods, the target's floating-point routine, Free.
    auto* Monitor = static_cast<TPascalType*>(System("TMonitor"));
    ASSERT_NE(Monitor, nullptr);
    const std::vector<const TAbsSubprog*> Calls = {
        Create,
        RunPredefined().PredefinedGetMem,
        RunPredefined().PredefinedAllocMem,
        RunPredefined().PredefinedMove,
        RunPredefined().PredefinedFreeMem,
        static_cast<TAbsSubprog*>(System("FreeMemory")),
        RunPredefined().PredefinedGetMemory,
        MethodOf(Monitor->ClassMembers(), "Enter", 1),
        MethodOf(Monitor->ClassMembers(), "Exit", 1),
        static_cast<TAbsSubprog*>(System(C.FloatRoutine)),
        RunPredefined().PredefinedTObjectFree};
    std::vector<std::string> Want, Got;
    for (const TAbsSubprog* S : Calls) {
      Want.push_back(CallText(S));
      EXPECT_TRUE(IsSystemElement(S)) << CallText(S);
    }
    for (std::int32_t I = 0; I < Run->NumCalls(); ++I) Got.push_back(CallText(Run->CallsItem(I)));
    EXPECT_EQ(Got, Want);
  }
}
