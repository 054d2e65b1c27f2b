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

#include "predef/PredefTestSupport.h"
#include "predef/SystemUsesSupport.h"

namespace {

using namespace korvane;
using predeftest::CallText;
using predeftest::IsSystemElement;
using predeftest::MethodOf;
using ::testing::Contains;
using ::testing::IsEmpty;

std::vector<std::string> Texts(const std::vector<const TAbsSubprog*>& L) {
  std::vector<std::string> R;
  for (const TAbsSubprog* S : L) R.push_back(CallText(S));
  return R;
}

class SystemUses : public predeftest::SystemUsesRun {
 protected:
  // The fixture parsed as the root of a run for D12Win32, with the System
  // member switched on or off.
  void Parse(bool WithSystemMember) {
    SystemUsesRun::Parse("SystemUses.dpr", parsertest::SF::sfProject, TCompilerVersion::D12Win32,
                         WithSystemMember);
  }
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
  ASSERT_NE(RunPredefined().PredefinedTObjectRoot, nullptr);
  TAbsSubprog* Create = MethodOf(RunPredefined().PredefinedTObjectRoot->Members(), "Create", 0);

  // Declarations and constructor calls: the types of variables, the
  // ancestor and the implemented interface of a class, the constructor
  // that creates an object (TCounter's is TObject's).
  const struct {
    const char* Name;
    const TAbsElement* Found;
    const TAbsElement* Expected;
  } Names[] = {
      {"TObject", Obj->PasType(), RunPredefined().PredefinedTObjectRoot},
      {"IInterface", Intf->PasType(), RunPredefined().PredefinedIInterfaceRoot},
      {"TInterfacedObject", Counter->Owner(), RunPredefined().PredefinedTInterfacedObjectType},
      {"IInterface", Counter->NumInterfaces() ? Counter->InterfaceItem(0) : nullptr,
       RunPredefined().PredefinedIInterfaceRoot},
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
  const std::vector<const TAbsSubprog*> Expected = {Create,
                                                    RunPredefined().PredefinedGetMem,
                                                    RunPredefined().PredefinedAllocMem,
                                                    RunPredefined().PredefinedMove,
                                                    RunPredefined().PredefinedFreeMem,
                                                    MethodOf(Monitor->ClassMembers(), "Enter", 1),
                                                    MethodOf(Monitor->ClassMembers(), "Exit", 1),
                                                    RunPredefined().PredefinedTObjectFree};
  std::vector<const TAbsSubprog*> Calls;
  for (std::int32_t I = 0; I < Run->NumCalls(); ++I) Calls.push_back(Run->CallsItem(I));
  EXPECT_EQ(Texts(Calls), Texts(Expected));
  EXPECT_EQ(Calls, Expected);
  for (const TAbsSubprog* S : Expected) EXPECT_TRUE(IsSystemElement(S)) << CallText(S);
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
