// Routines that fill an argument: the table of Windows API and run-time
// library routines with their output-buffer positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parser/ApiBufferRoutines.h"
#include "engine/parser/ParserRunState.h"
#include "engine/symbols/ObjectPools.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"
#include "symbols/PoolRunSupport.h"

namespace {

using namespace korvane;
using EF = TElementFlags;

// Checks which argument positions of a routine count as output buffers, and which of them set the
// separate mark. SetUp ties each module index below to a unit name and registers the routine names
// with the run; Routine then makes a function symbol in one of these modules, and Ask tries its
// positions one after another. An answer depends on the name, on the unit and on the names being
// registered for the current run. The index values only have to differ from one another.
enum : TModIndex {
  kWindows = 10,
  kSysUtils = 11,
  kOther = 12,
  kFileCtrl = 13,
  kTlHelp32 = 14,
  kShlObj = 15,
  kSHFolder = 16,
  kShLwApi = 17,
  kPlainWindows = 18,
};

class ApiBufferRoutines : public pooltest::PoolRunOf<TParserRunState, &SetParserRunState> {
 protected:
  using PoolRun = pooltest::PoolRunOf<TParserRunState, &SetParserRunState>;
  void SetUp() override {
    // The base prepares the run that the names are registered for, so it has to go first.
    PoolRun::SetUp();
    // The Windows unit appears both as Winapi.Windows and as plain Windows, and the table below
    // expects routines to be found under either.
    UnitNames = {{kWindows, "Winapi.Windows"}, {kSysUtils, "System.SysUtils"},
                 {kOther, "MyUnit"},           {kFileCtrl, "Vcl.FileCtrl"},
                 {kTlHelp32, "TlHelp32"},      {kShlObj, "ShlObj"},
                 {kSHFolder, "SHFolder"},      {kShLwApi, "ShLwApi"},
                 {kPlainWindows, "Windows"}};
    RegisterApiBufferRoutineNames();
  }
  void TearDown() override {
    // The names are cleared while their run still exists, in the reverse order of SetUp.
    ClearApiBufferRoutineNames();
    PoolRun::TearDown();
  }

  TAbsSubprog* Routine(std::string_view Name, TModIndex Mod) {
    // The module index in the location is what links the routine to a unit name.
    return NewPascalFunction(Name, TLoc{Mod, 3}, EF::efInterfaced_Scope);
  }
  // The positions 0 to 17 that answer true, and those with the mark.
  struct Answer {
    std::vector<int> Filled;
    std::vector<int> Marked;
  };
  Answer Ask(const TAbsElement* R) {
    Answer A;
    // The highest position expected in the table is 15, so the loop also shows that nothing is
    // reported just beyond it.
    for (int i = 0; i < 18; ++i) {
      // Mark starts as true for each position, so a call that left it untouched would show up in
      // Marked. An empty Marked list therefore proves that it was set to false every time.
      bool Mark = true;
      // The two lists are filled independently, since a position can carry the mark without being
      // a filled buffer.
      if (IsApiOutBufferParam(R, i, Mark)) A.Filled.push_back(i);
      if (Mark) A.Marked.push_back(i);
    }
    return A;
  }
};

TEST_F(ApiBufferRoutines, PositionsAndMarksByRoutine) {
  struct Case {
    const char* Name;
    TModIndex Mod;
    std::vector<int> Filled;
    std::vector<int> Marked;
  };
  // GetComputerName fills position 0 and marks 1, VerQueryValue has 3 in both lists, and DrawTextW
  // has marks only. StrCopy counts in System.SysUtils but neither in MyUnit nor in Winapi.Windows,
  // so a known name in the wrong unit gives nothing.
  const Case Cases[] = {
      {"MoveMemory", kWindows, {0}, {}},
      {"CopyMemory", kWindows, {0}, {}},
      {"FillMemory", kWindows, {0}, {}},
      {"ZeroMemory", kWindows, {0}, {}},
      {"ReadFile", kWindows, {1, 3}, {}},
      {"GetComputerName", kWindows, {0}, {1}},
      {"GetComputerNameW", kPlainWindows, {0}, {1}},
      {"GetComputerNameExA", kWindows, {1}, {2}},
      {"VerQueryValue", kWindows, {2, 3}, {3}},
      {"DrawTextW", kWindows, {}, {1, 3}},
      {"GetVolumeInformation", kWindows, {1, 3, 4, 5, 6}, {}},
      {"AccessCheckByTypeAndAuditAlarm", kWindows, {13, 14, 15}, {}},
      {"AccessCheckByTypeResultList", kWindows, {6, 7, 9, 10}, {}},
      {"CreateWindowEx", kWindows, {}, {}},
      {"StrCopy", kSysUtils, {0}, {}},
      {"FloatToTextFmt", kSysUtils, {0}, {}},
      {"StrCopy", kOther, {}, {}},
      {"StrCopy", kWindows, {}, {}},
      {"ReadFile", kOther, {}, {}},
      {"SelectDirectory", kFileCtrl, {2}, {}},
      {"Process32NextW", kTlHelp32, {1}, {}},
      {"Module32Next", kTlHelp32, {1}, {}},
      {"SHGetSpecialFolderPathA", kShlObj, {1}, {}},
      {"SHGetFolderPath", kSHFolder, {4}, {}},
      {"PathCanonicalizeW", kShLwApi, {0}, {}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::string(c.Name) + " in module " + std::to_string(c.Mod));
    const Answer A = Ask(Routine(c.Name, c.Mod));
    EXPECT_EQ(A.Filled, c.Filled);
    EXPECT_EQ(A.Marked, c.Marked);
  }
}

TEST_F(ApiBufferRoutines, SetStringFillsTheStringPassedFirst) {
  TAbsSubprog* SetString = NewPascalProcedure("SetString", TLoc{1, 0}, EF::efSystem_Scope);
  // SetString is recognised by being this very element. Its module 1 has no entry in UnitNames, so
  // the unit cannot be what identifies it.
  RunPredefined().PredefinedSetString = SetString;
  const Answer A = Ask(SetString);
  EXPECT_EQ(A.Filled, std::vector<int>{0});
  EXPECT_TRUE(A.Marked.empty());
  // A routine of the same name that is not the predefined one fills
  // nothing.
  EXPECT_TRUE(Ask(Routine("SetString", kOther)).Filled.empty());
}

TEST_F(ApiBufferRoutines, TheWindowsTableIgnoresTheUnit) {
  bool Mark = false;
  // The table test above expects no positions for this same name and module from
  // IsApiOutBufferParam, which does look at the unit.
  EXPECT_TRUE(IsWindowsApiOutBufferParam(Routine("ReadFile", kOther), 3, Mark));
  // StrCopy is not in the Windows table, so even its proper unit does not help.
  EXPECT_FALSE(IsWindowsApiOutBufferParam(Routine("StrCopy", kSysUtils), 0, Mark));
  EXPECT_TRUE(IsWindowsApiOutBufferParam(Routine("VerQueryValueA", kOther), 3, Mark));
  // Mark was false at the start, so the true value comes from the call for VerQueryValueA.
  EXPECT_TRUE(Mark);
}

TEST_F(ApiBufferRoutines, NothingIsKnownBeforeTheNamesAreRegistered) {
  // The routine is made before the names are cleared and is used again after they are registered
  // anew, so only the registration changes between the checks.
  TAbsSubprog* R = Routine("ReadFile", kWindows);
  ClearApiBufferRoutineNames();
  // Starting from true shows that a refused call still sets Mark to false.
  bool Mark = true;
  EXPECT_FALSE(IsApiOutBufferParam(R, 1, Mark));
  EXPECT_FALSE(Mark);
  EXPECT_FALSE(IsApiOutBufferParam(nullptr, 0, Mark));
  RegisterApiBufferRoutineNames();
  EXPECT_TRUE(IsApiOutBufferParam(R, 1, Mark));
  // Out-of-range positions.
  EXPECT_FALSE(IsApiOutBufferParam(R, -1, Mark));
  EXPECT_FALSE(IsApiOutBufferParam(R, 1000, Mark));

  // The keys are the run's: another run, and no run, knows none of them.
  {
    // Nothing has been registered for this run, so the keys of the fixture's run must not be
    // matched against it.
    TParserRunState Next;
    SetParserRunState(&Next);
    EXPECT_FALSE(IsApiOutBufferParam(R, 1, Mark));
    SetParserRunState(nullptr);
    EXPECT_FALSE(IsApiOutBufferParam(R, 1, Mark));
    // The fixture's run has to be current again for the last check and for TearDown.
    SetParserRunState(Globals.get());
  }
  // No new registration was needed: the names stayed with their run while another was current.
  EXPECT_TRUE(IsApiOutBufferParam(R, 1, Mark));
}

TEST_F(ApiBufferRoutines, EveryNameIsInternedOnce) {
  // A table apart from the run's, so the names that SetUp registered do not affect the count.
  TStringTable Table(false);
  // Entries that a new table may already hold are left out by comparing differences only.
  const std::int32_t Before = Table.Count();
  RegisterApiBufferRoutineNames(Table);
  // 676 names of the Windows unit and 27 of the other units.
  EXPECT_EQ(Table.Count() - Before, 703);
  // A key of 0 or more means that the name is in the table.
  EXPECT_GE(Table.GetKey("getcomputername"), 0);
  EXPECT_GE(Table.GetKey("module32nextw"), 0);
  // A second registration finds every name there already.
  RegisterApiBufferRoutineNames(Table);
  EXPECT_EQ(Table.Count() - Before, 703);
  // The Windows names alone add nothing either, as the full registration has already entered them.
  RegisterWindowsApiBufferRoutineNames(Table);
  EXPECT_EQ(Table.Count() - Before, 703);
}

}  // namespace
