// Which compiler values have a System member, over all 118 values: each of
// the 99 values from Delphi 2007 to Delphi 12 that has its own System and
// SysInit declarations selects a member of its own name, which registers
// the two roots and its GetMemory; every other value (Borland Pascal 7 to
// Delphi 2006, and the 32-bit iOS device and OS X values of 10.4, 11 and
// 12) selects none and registers no System declaration.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "predef/PredefTestSupport.h"

using namespace predeftest;

namespace {

// Pairs a compiler value with the spelling of its enumerator, from which the test builds the
// expected routine name and its failure messages.
struct TGiven {
  CV Compiler;
  const char* Name;
};

// The # operator turns the argument into text, so KORVANE_MEMBER(D10Win32) yields {CV::D10Win32,
// "D10Win32"} and value and name cannot drift apart.
#define KORVANE_MEMBER(X) {CV::X, #X}
// The values that have a member.
const TGiven kWithMember[] = {
    KORVANE_MEMBER(D2007Win),      KORVANE_MEMBER(D2007NET),      KORVANE_MEMBER(D2009Win),
    KORVANE_MEMBER(D2010Win),      KORVANE_MEMBER(DXEWin),        KORVANE_MEMBER(DXE2Win32),
    KORVANE_MEMBER(DXE2Win64),     KORVANE_MEMBER(DXE2OSX),       KORVANE_MEMBER(DXE3Win32),
    KORVANE_MEMBER(DXE3Win64),     KORVANE_MEMBER(DXE3OSX),       KORVANE_MEMBER(DXE4Win32),
    KORVANE_MEMBER(DXE4Win64),     KORVANE_MEMBER(DXE4OSX),       KORVANE_MEMBER(DXE4iOSDev),
    KORVANE_MEMBER(DXE4iOSSim),    KORVANE_MEMBER(DXE5Win32),     KORVANE_MEMBER(DXE5Win64),
    KORVANE_MEMBER(DXE5OSX),       KORVANE_MEMBER(DXE5iOSDev),    KORVANE_MEMBER(DXE5iOSSim),
    KORVANE_MEMBER(DXE5Android),   KORVANE_MEMBER(DXE6Win32),     KORVANE_MEMBER(DXE6Win64),
    KORVANE_MEMBER(DXE6OSX),       KORVANE_MEMBER(DXE6iOSDev),    KORVANE_MEMBER(DXE6iOSSim),
    KORVANE_MEMBER(DXE6Android),   KORVANE_MEMBER(DXE7Win32),     KORVANE_MEMBER(DXE7Win64),
    KORVANE_MEMBER(DXE7OSX),       KORVANE_MEMBER(DXE7iOSDev),    KORVANE_MEMBER(DXE7iOSSim),
    KORVANE_MEMBER(DXE7Android),   KORVANE_MEMBER(DXE8Win32),     KORVANE_MEMBER(DXE8Win64),
    KORVANE_MEMBER(DXE8OSX),       KORVANE_MEMBER(DXE8iOSDev),    KORVANE_MEMBER(DXE8iOSDev64),
    KORVANE_MEMBER(DXE8iOSSim),    KORVANE_MEMBER(DXE8Android),   KORVANE_MEMBER(D10Win32),
    KORVANE_MEMBER(D10Win64),      KORVANE_MEMBER(D10OSX),        KORVANE_MEMBER(D10iOSDev),
    KORVANE_MEMBER(D10iOSDev64),   KORVANE_MEMBER(D10iOSSim),     KORVANE_MEMBER(D10Android),
    KORVANE_MEMBER(D101Win32),     KORVANE_MEMBER(D101Win64),     KORVANE_MEMBER(D101OSX),
    KORVANE_MEMBER(D101iOSDev),    KORVANE_MEMBER(D101iOSDev64),  KORVANE_MEMBER(D101iOSSim),
    KORVANE_MEMBER(D101Android),   KORVANE_MEMBER(D102Win32),     KORVANE_MEMBER(D102Win64),
    KORVANE_MEMBER(D102OSX),       KORVANE_MEMBER(D102iOSDev),    KORVANE_MEMBER(D102iOSDev64),
    KORVANE_MEMBER(D102iOSSim),    KORVANE_MEMBER(D102Android),   KORVANE_MEMBER(D102Linux64),
    KORVANE_MEMBER(D103Win32),     KORVANE_MEMBER(D103Win64),     KORVANE_MEMBER(D103OSX),
    KORVANE_MEMBER(D103iOSDev),    KORVANE_MEMBER(D103iOSDev64),  KORVANE_MEMBER(D103iOSSim),
    KORVANE_MEMBER(D103Android),   KORVANE_MEMBER(D103Android64), KORVANE_MEMBER(D103Linux64),
    KORVANE_MEMBER(D103OSX64),     KORVANE_MEMBER(D104Win32),     KORVANE_MEMBER(D104Win64),
    KORVANE_MEMBER(D104iOSDev64),  KORVANE_MEMBER(D104iOSSim),    KORVANE_MEMBER(D104Android),
    KORVANE_MEMBER(D104Android64), KORVANE_MEMBER(D104Linux64),   KORVANE_MEMBER(D104OSX64),
    KORVANE_MEMBER(D11Win32),      KORVANE_MEMBER(D11Win64),      KORVANE_MEMBER(D11iOSDev64),
    KORVANE_MEMBER(D11iOSSim64),   KORVANE_MEMBER(D11Android),    KORVANE_MEMBER(D11Android64),
    KORVANE_MEMBER(D11Linux64),    KORVANE_MEMBER(D11OSX64),      KORVANE_MEMBER(D11OSXARM64),
    KORVANE_MEMBER(D12Win32),      KORVANE_MEMBER(D12Win64),      KORVANE_MEMBER(D12iOSDev64),
    KORVANE_MEMBER(D12iOSSim64),   KORVANE_MEMBER(D12Android),    KORVANE_MEMBER(D12Android64),
    KORVANE_MEMBER(D12Linux64),    KORVANE_MEMBER(D12OSX64),      KORVANE_MEMBER(D12OSXARM64),
};
#undef KORVANE_MEMBER

// The flag is set in the constructor because GoogleTest constructs the fixture before it calls
// SetUp or the test body.
class SystemMemberTable : public PredefRun {
 protected:
  SystemMemberTable() { WithSystemMembers = true; }
};

}  // namespace

TEST_F(SystemMemberTable, EachCompilerValueHasTheMemberItIsGiven) {
  // Together with the duplicate check below, this proves that the table names 99 different values;
  // a repeated entry could otherwise stand in for a forgotten one.
  ASSERT_EQ(std::size(kWithMember), 99u);
  // One slot per compiler value, indexed by the enumerator's number. A slot left null marks a
  // value that must have no member. The pointers refer to the static table, so they stay valid
  // throughout the test.
  std::vector<const TGiven*> ByValue(CompilerVersionCount, nullptr);
  for (const TGiven& G : kWithMember) {
    // Checked before the slot is written: a second entry for the same value stops the test here
    // instead of silently replacing the first.
    ASSERT_EQ(ByValue[static_cast<int>(G.Compiler)], nullptr) << G.Name;
    ByValue[static_cast<int>(G.Compiler)] = &G;
  }
  int Built = 0, Without = 0;
  for (int V = 0; V < CompilerVersionCount; ++V) {
    const CV C = static_cast<CV>(V);
    // Adds the number and display name of the value to each failure of this pass, since the checks
    // themselves are the same for every value.
    SCOPED_TRACE(std::to_string(V) + " " + CompilerDisplayName(C));
    const TGiven* G = ByValue[V];
    const TSystemMemberEntry* E = FindSystemMember(C);
    // The run in progress ends before one for C begins, and registration follows; the lookups
    // below then read the state left for this value.
    EndRun();
    BeginRun(C);
    Register(C);
    if (G == nullptr) {
      ++Without;
      EXPECT_EQ(SystemMemberOf(C), nullptr);
      // A value without a member may have no entry at all, or an entry with an empty name and no
      // routine; both shapes are accepted.
      if (E != nullptr) {
        EXPECT_TRUE(E->Name.empty());
        EXPECT_EQ(E->Declare, nullptr);
      }
      // No System declaration: no roots, no TObject, no GetMemory.
      EXPECT_EQ(RunPredefined().PredefinedTObjectRoot, nullptr);
      EXPECT_EQ(RunPredefined().PredefinedIInterfaceRoot, nullptr);
      EXPECT_EQ(RunPredefined().PredefinedGetMemory, nullptr);
      EXPECT_EQ(Lookup("tobject"), nullptr);
      EXPECT_EQ(Lookup("rtlversion"), nullptr);
      // Past this point G is not null, which the uses of G->Name below rely on.
      continue;
    }
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(E->Compiler, C);
    // For D10Win32 the expected name is "DeclareSystemD10Win32".
    EXPECT_EQ(E->Name, "DeclareSystem" + std::string(G->Name));
    ASSERT_NE(E->Declare, nullptr) << G->Name << " has no routine";
    // Counted after the fatal checks, so only values with both an entry and a routine add to the
    // total.
    ++Built;
    EXPECT_EQ(SystemMemberOf(C), E->Declare);
    // The run registered the member: both roots, TObject under its name in
    // the System unit, and the member's GetMemory in its reference.
    ASSERT_NE(RunPredefined().PredefinedTObjectRoot, nullptr);
    // Compares pointers, not names: the lookup, keyed in lower case, must find the very element
    // recorded as the root.
    EXPECT_EQ(Lookup("tobject"), RunPredefined().PredefinedTObjectRoot);
    EXPECT_EQ(RunPredefined().PredefinedTObjectRoot->DeclarationBeginsLoc().Module, 1);
    ASSERT_NE(RunPredefined().PredefinedIInterfaceRoot, nullptr);
    EXPECT_EQ(RunPredefined().PredefinedIInterfaceRoot->Name(), "IInterface");
    ASSERT_NE(RunPredefined().PredefinedGetMemory, nullptr);
    EXPECT_EQ(RunPredefined().PredefinedGetMemory->Name(), "GetMemory");
    EXPECT_NE(Lookup("rtlversion"), nullptr);
    // Each member's routine is its own.
    for (const TGiven& O : kWithMember) {
      // A value is not compared with itself, which leaves 98 comparisons per value; a routine
      // shared by two values fails in the pass of each.
      if (O.Compiler != C) {
        EXPECT_NE(FindSystemMember(O.Compiler)->Declare, E->Declare) << O.Name;
      }
    }
  }
  // The two totals add up to the 118 values, 19 + 99. A new compiler value changes one of them, so
  // the table or these numbers must be updated with it.
  EXPECT_EQ(Without, 19);
  EXPECT_EQ(Built, 99);
}
