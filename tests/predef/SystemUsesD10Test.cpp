// A program that uses names of the System unit without declaring them,
// parsed for each Delphi 10 target and for Delphi 10.1 Android with the
// predefined declarations registered: every name the target's member
// registers resolves to its System element, and the names a target lacks
// stay unresolved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "predef/PredefTestSupport.h"
#include "predef/SystemUsesSupport.h"

using namespace predeftest;

namespace {

using CV = TCompilerVersion;

// The line (from 1) of the fixture that holds Text.
int LineOf(const std::string& Text) {
  std::ifstream In(std::string(KORVANE_FIXTURES_DIR) + "/predef/SystemUsesD10.dpr");
  std::string Line;
  for (int N = 1; std::getline(In, Line); ++N)
    if (Line.find(Text) != std::string::npos) return N;
  return 0;
}

class SystemUsesD10 : public SystemUsesRun {};

}  // namespace

TEST_F(SystemUsesD10, EachCompilerResolvesTheNamesItsMemberDeclares) {
  // The program's variables typed by a name only some targets declare, and
  // the routines it calls that only some targets declare (with the argument
  // that is then left unresolved).
  const std::vector<std::pair<const char*, const char*>> TypedVars = {
      {"Pointers", "TExceptionPointers"}, {"Module", "TCVModInfo"},       {"Delay", "DelayLoadInfo"},
      {"Unwinder", "TUnwinder"},          {"Raised", "TRaisedException"}, {"Unwind", "TUnwindException"},
      {"ArgList", "TVarArgList"},         {"Sched", "TSchedParam"},       {"Size", "TSize_T"},
      {"ShortText", "PShortString"},      {"Utf8", "UTF8String"}};
  const std::vector<std::pair<const char*, const char*>> Calls = {
      {"Set8087CW", "ControlWord"}, {"SetFPSCR", "Status"}, {"MoveArray", "Count"}};
  const struct {
    CV Compiler;
    std::set<std::string> Has;  // of the names above
  } Cases[] = {
      {CV::D10Win32, {"TCVModInfo", "DelayLoadInfo", "PShortString", "UTF8String", "Set8087CW"}},
      {CV::D10Win64,
       {"TExceptionPointers", "TCVModInfo", "DelayLoadInfo", "TVarArgList", "PShortString", "UTF8String", "Set8087CW"}},
      {CV::D10OSX, {"TUnwinder", "TRaisedException", "TSchedParam", "PShortString", "UTF8String", "Set8087CW"}},
      {CV::D10iOSDev, {"TUnwindException", "TVarArgList", "TSchedParam", "SetFPSCR"}},
      {CV::D10iOSDev64, {"TUnwindException", "TVarArgList", "TSchedParam", "SetFPSCR"}},
      {CV::D10iOSSim, {"TUnwinder", "TRaisedException", "TSchedParam", "Set8087CW"}},
      {CV::D10Android, {"TUnwindException", "TVarArgList", "TSize_T", "SetFPSCR"}},
      {CV::D101Android, {"TUnwindException", "TVarArgList", "TSize_T", "UTF8String", "SetFPSCR", "MoveArray"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    Parse("SystemUsesD10.dpr", parsertest::SF::sfProject, C.Compiler);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> Expected;
    for (const auto& [Var, Type] : TypedVars)
      if (!C.Has.count(Type)) Expected.push_back(std::string("untyped ") + Var);
    for (const auto& [Routine, Arg] : Calls)
      if (!C.Has.count(Routine))
        Expected.push_back(std::string("argument ") + Arg + " on line " +
                           std::to_string(LineOf(Routine + std::string("("))));
    EXPECT_THAT(Unresolved(), ::testing::UnorderedElementsAreArray(Expected));
    for (const auto& [Var, Type] : TypedVars)
      if (!C.Has.count(Type)) {
        EXPECT_EQ(LookupPredefined(AsciiLowerCase(Type)), nullptr) << Type;
      }

    // The names every target declares, and those this one declares, lead
    // to the member's element of that name.
    std::vector<std::pair<const char*, const char*>> Typed = {{"Obj", "TObject"},    {"Intf", "IInterface"},
                                                              {"Method", "TMethod"}, {"Error", "TRuntimeError"},
                                                              {"Rec", "TVarRec"},    {"Status", "UInt32"}};
    for (const auto& V : TypedVars)
      if (C.Has.count(V.second)) Typed.push_back(V);
    ExpectSystemTypes(Typed);
    EXPECT_EQ(Declared("Obj")->PasType(), RunPredefined().PredefinedTObjectRoot);
    EXPECT_EQ(Declared("Method")->PasType(), RunPredefined().PredefinedTMethodType);
    auto* Counter = static_cast<TPascalType*>(Declared("TCounter"));
    ASSERT_NE(Counter, nullptr);
    EXPECT_EQ(Counter->Owner(), RunPredefined().PredefinedTInterfacedObjectType);
    ASSERT_GT(Counter->NumInterfaces(), 0);
    EXPECT_EQ(Counter->InterfaceItem(0), RunPredefined().PredefinedIInterfaceRoot);
    auto* HInstance = LookupPredefined("hinstance");
    ASSERT_NE(HInstance, nullptr);
    EXPECT_TRUE(IsSystemElement(HInstance));
    EXPECT_TRUE(HInstance->AbsoluteSource());

    // The calls, in the order of the code.
    std::vector<std::string> Expect = {"Create", "GetMemory", "AllocMem", "Move", "FreeMemory"};
    for (const auto& [Routine, Arg] : Calls)
      if (C.Has.count(Routine)) Expect.push_back(Routine);
    Expect.push_back("Free");
    ExpectSystemCalls(Expect);
    EXPECT_EQ(CreatedBy(Declared("Obj")), static_cast<TAbsSubprog*>(Declared("Run"))->CallsItem(0));
  }
}

// With the members switched off, or for a compiler without one, none of
// the program's System names resolves.
TEST_F(SystemUsesD10, WithoutTheMemberNoSystemNameResolves) {
  for (const auto& [Compiler, On] : {std::pair{CV::D10Win32, false}, std::pair{CV::D2006Win, true}}) {
    SCOPED_TRACE(CompilerDisplayName(Compiler));
    Parse("SystemUsesD10.dpr", parsertest::SF::sfProject, Compiler, On);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(RunPredefined().PredefinedTObjectRoot, nullptr);
    EXPECT_EQ(Declared("Obj")->PasType(), nullptr);
    EXPECT_EQ(Declared("Rec")->PasType(), nullptr);
    EXPECT_EQ(LookupPredefined("tvarrec"), nullptr);
  }
}
