/*
 * Checks the queries that tell the analyzer how an intrinsic treats its arguments or its value.
 * SetUp registers the D12Win32 declarations, and the tests then pass routines or parameters taken
 * from RunPredefined(), from the lists or from SourceRoutine. Some answers depend on the identity
 * of the element, others on its name and the file name of its unit, which is why the fixture can
 * build routines that seem to come from a source unit. Those routines belong to the fixture and
 * are deleted before the run ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "predef/PredefTestSupport.h"

using namespace predeftest;

namespace {

class Queries : public PredefRun {
 protected:
  // The base class has to run first, as it creates the run state and the lists that Register
  // fills.
  void SetUp() override {
    PredefRun::SetUp();
    Register(CV::D12Win32);
  }
  // The flags of every argument 0 to 4 of a routine, "-" where none.
  static std::vector<std::string> ArgFlags(const TAbsElement* Routine) {
    // Holds five texts, one per argument index, so Inc gives {"C40", "-", "-", "-", "-"}. A null
    // routine is accepted and gives five times "-".
    std::vector<std::string> R;
    for (std::int32_t i = 0; i <= 4; ++i) {
      // Preset to a nonzero value so that the check below proves the query writes 0 when it
      // returns false; an untouched value would make that check fail.
      std::uint16_t Flags = 0xFFFF;
      const bool Special = GetIntrinsicArgRefFlags(Routine, i, Flags);
      EXPECT_EQ(Special, Flags != 0);
      char Buf[8];
      std::snprintf(Buf, sizeof Buf, "%03X", Flags);
      R.push_back(Special ? Buf : "-");
    }
    return R;
  }
  // N counts from 0 in list order. Returns null when there are not that many overloads. The cast
  // is unchecked, so L has to be a list of routines.
  TAbsSubprog* Nth(const TIdList& L, std::string_view Name, std::size_t N) {
    const auto E = Named(L, Name);
    return N < E.size() ? static_cast<TAbsSubprog*>(E[N]) : nullptr;
  }
  // A subprogram of a source unit: module Mod, shown as File.
  template <typename T>
  T* SourceRoutine(std::string_view Name, TModIndex Mod, std::string File) {
    // The LocToUnitFileName hook of the run finds the unit name through this entry. It takes the
    // first entry for a module, so each call within a test needs a module number of its own.
    UnitNames.emplace_back(Mod, std::move(File));
    auto* S = new T(Name, TLoc{Mod, 10}, EF::efInterfaced_Scope);
    Owned.emplace_back(S);
    auto* P = new TPascalParameter("Obj", TLoc{Mod, 10}, EF::efLocal_Scope);
    Owned.emplace_back(P);
    // The parameter must know its routine, because SetMemoryParamFlags is given the parameter
    // alone. The routine enters no identifier list, so Lookup does not find it.
    P->SetSubProgOwner(S);
    S->AddParam(P);
    return S;
  }
  void TearDown() override {
    // Deletes the elements while the run state still exists. Left to the fixture's destructor,
    // they would go only after EndRun has released the pools and reset the state.
    Owned.clear();
    PredefRun::TearDown();
  }
  std::vector<std::unique_ptr<TAbsElement>> Owned;
};

}  // namespace

TEST_F(Queries, ArgumentFlagsOfTheWellKnownRoutines) {
  // The flag values as the three hex digits ArgFlags prints. C40 is IntrinsicArgReadWritten, which
  // the next test expects for argument 0 of Inc.
  const std::string RW = "C40", RO = "C00", W = "0C0", N = "-";
  const struct {
    const char* Name;
    TAbsSubprog* Routine;
    std::vector<std::string> Flags;
  } Cases[] = {
      {"Val", RunPredefined().PredefinedVal, {N, W, W, N, N}},
      {"BlockRead", RunPredefined().PredefinedBlockRead, {RO, N, N, W, N}},
      {"BlockWrite", RunPredefined().PredefinedBlockWrite, {RO, N, N, W, N}},
      {"SetTextBuf 1", RunPredefined().PredefinedSetTextBuf1, {RO, W, N, N, N}},
      {"SetTextBuf 2", RunPredefined().PredefinedSetTextBuf2, {RO, W, N, N, N}},
      {"Inc", RunPredefined().PredefinedInc, {RW, N, N, N, N}},
      {"Dec", RunPredefined().PredefinedDec, {RW, N, N, N, N}},
      {"AtomicExchange 3", RunPredefined().PredefinedAtomicExchange3, {RW, N, N, N, N}},
      {"ReallocMem", RunPredefined().PredefinedReallocMem, {RW, N, N, N, N}},
      {"Assigned", RunPredefined().PredefinedAssigned, {RO, N, N, N, N}},
      {"Reset", RunPredefined().PredefinedReset, {RO, N, N, N, N}},
      {"FreeMem", RunPredefined().PredefinedFreeMem, {RO, N, N, N, N}},
      {"Read (Text)", RunPredefined().PredefinedRead, {RO, N, N, N, N}},
      {"Read (untyped)", Nth(*Ids->ProcsList, "Read", 0), {N, N, N, N, N}},
      {"SetLength 1", RunPredefined().PredefinedSetLength1, {W, N, N, N, N}},
      {"SetString", RunPredefined().PredefinedSetString, {W, N, N, N, N}},
      {"AtomicCmpExchange 6", RunPredefined().PredefinedAtomicCmpExchange6, {W, N, N, N, N}},
      {"Assign 3", RunPredefined().PredefinedAssign3, {W, N, N, N, N}},
      {"New", RunPredefined().PredefinedNew, {W, N, N, N, N}},
      {"GetDir", RunPredefined().PredefinedGetDir, {N, W, N, N, N}},
      {"Length", RunPredefined().PredefinedLength, {N, N, N, N, N}},
      {"Writeln", Nth(*Ids->ProcsList, "Writeln", 0), {N, N, N, N, N}},
      {"nil", nullptr, {N, N, N, N, N}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Compared as std::string, since two char pointers would compare addresses. A null reference
    // must stop the test, or rows without flags, such as Length, would pass without testing their
    // routine.
    if (C.Name != std::string("nil")) {
      ASSERT_NE(C.Routine, nullptr);
    }
    EXPECT_EQ(ArgFlags(C.Routine), C.Flags);
  }
  // Starts at 1 so that the 0 expected afterwards must come from the call, which has to reject a
  // negative index.
  std::uint16_t Flags = 1;
  EXPECT_FALSE(GetIntrinsicArgRefFlags(RunPredefined().PredefinedInc, -1, Flags));
  EXPECT_EQ(Flags, 0);
}

TEST_F(Queries, FlagsFollowTheRoutinesOfTheCurrentRun) {
  TAbsSubprog* OldInc = RunPredefined().PredefinedInc;
  std::uint16_t Flags = 0;
  ASSERT_TRUE(GetIntrinsicArgRefFlags(OldInc, 0, Flags));
  // A run whose table lacks the Atomic routines: their references are nil
  // and nothing matches through them.
  Register(CV::D11Win32);
  EXPECT_EQ(RunPredefined().PredefinedAtomicExchange1, nullptr);
  // The Atomic references are now null as well, so a plain comparison of pointers would match
  // here; a null routine must still be refused.
  EXPECT_FALSE(GetIntrinsicArgRefFlags(nullptr, 0, Flags));
  EXPECT_TRUE(GetIntrinsicArgRefFlags(RunPredefined().PredefinedInc, 0, Flags));
  EXPECT_EQ(Flags, IntrinsicArgReadWritten);
}

TEST_F(Queries, SafeReferenceRoutines) {
  for (TAbsSubprog* S : {RunPredefined().PredefinedAddr, RunPredefined().PredefinedAssigned,
                         RunPredefined().PredefinedGetMem, RunPredefined().PredefinedHigh,
                         RunPredefined().PredefinedLength, RunPredefined().PredefinedLow,
                         RunPredefined().PredefinedSetLength1, RunPredefined().PredefinedSetLength2,
                         RunPredefined().PredefinedSizeOf}) {
    ASSERT_NE(S, nullptr);
    EXPECT_TRUE(IsSafeRefIntrinsic(S)) << S->Name();
  }
  // Being an intrinsic is not enough: these routines are registered too, yet do not qualify.
  for (TAbsSubprog* S :
       {RunPredefined().PredefinedInc, RunPredefined().PredefinedOrd, RunPredefined().PredefinedHi,
        RunPredefined().PredefinedNew, Nth(*Ids->FuncsList, "Copy", 0)})
    EXPECT_FALSE(IsSafeRefIntrinsic(S)) << S->Name();
  EXPECT_FALSE(IsSafeRefIntrinsic(nullptr));

  // GetMemory, once a System member has set it.
  auto* GetMemory = SourceRoutine<TPascalFunction>("GetMemory", 1, "System");
  // The right name in the System unit is not sufficient; GetMemory counts only once the reference
  // points at this very element.
  EXPECT_FALSE(IsSafeRefIntrinsic(GetMemory));
  RunPredefined().PredefinedGetMemory = GetMemory;
  EXPECT_TRUE(IsSafeRefIntrinsic(GetMemory));

  // Supports of SysUtils / System.SysUtils, and no other Supports.
  EXPECT_TRUE(IsSafeRefIntrinsic(SourceRoutine<TPascalFunction>("Supports", 5, "SysUtils")));
  EXPECT_TRUE(IsSafeRefIntrinsic(SourceRoutine<TPascalFunction>("supports", 6, "System.SysUtils")));
  EXPECT_FALSE(IsSafeRefIntrinsic(SourceRoutine<TPascalFunction>("Supports", 7, "MyUtils")));
  EXPECT_FALSE(IsSafeRefIntrinsic(SourceRoutine<TPascalProcedure>("Supports", 8, "SysUtils")));
  EXPECT_FALSE(IsSafeRefIntrinsic(SourceRoutine<TPascalFunction>("Support", 9, "SysUtils")));
}

TEST_F(Queries, MemoryParameterFlags) {
  // Begins with kfRead in the set and checks that it is still there, so the query may add kinds
  // but must not replace the set. If both kinds were added the text would be "freedcreated", which
  // no case expects.
  auto Flags = [](const TAbsElement* Param) {
    TKindSet K;
    K.Include(TKindType::kfRead);
    SetMemoryParamFlags(Param, K);
    std::string R;
    if (K.Contains(TKindType::kfFreed)) R += "freed";
    if (K.Contains(TKindType::kfCreated)) R += "created";
    EXPECT_TRUE(K.Contains(TKindType::kfRead));
    return R.empty() ? std::string("-") : R;
  };
  EXPECT_EQ(Flags(RunPredefined().PredefinedDispose->Params()[0]), "freed");
  EXPECT_EQ(Flags(RunPredefined().PredefinedFreeMem->Params()[0]), "freed");
  // Only the first parameter stands for the memory; the second one of FreeMem, and of GetMem
  // below, adds nothing.
  EXPECT_EQ(Flags(RunPredefined().PredefinedFreeMem->Params()[1]), "-");
  EXPECT_EQ(Flags(RunPredefined().PredefinedGetMem->Params()[0]), "created");
  EXPECT_EQ(Flags(RunPredefined().PredefinedGetMem->Params()[1]), "-");
  EXPECT_EQ(Flags(RunPredefined().PredefinedNew->Params()[0]), "created");
  EXPECT_EQ(Flags(RunPredefined().PredefinedInc->Params()[0]), "-");
  EXPECT_EQ(Flags(RunPredefined().PredefinedDispose), "-");  // not a parameter
  EXPECT_EQ(Flags(nullptr), "-");

  // FreeAndNil is reached from the parameter through its routine to the name and unit. Both are
  // matched ignoring case, and the same name in MyUtils does not count.
  auto* SysFree = SourceRoutine<TPascalProcedure>("FreeAndNil", 5, "System.SysUtils");
  auto* OldFree = SourceRoutine<TPascalProcedure>("FREEANDNIL", 6, "sysutils");
  auto* MyFree = SourceRoutine<TPascalProcedure>("FreeAndNil", 7, "MyUtils");
  EXPECT_EQ(Flags(SysFree->Params()[0]), "freed");
  EXPECT_EQ(Flags(OldFree->Params()[0]), "freed");
  EXPECT_EQ(Flags(MyFree->Params()[0]), "-");

  // A parameter that belongs to no routine.
  auto* Loose = new TPascalParameter("P", TLoc{5, 1}, EF::efLocal_Scope);
  Owned.emplace_back(Loose);
  EXPECT_EQ(Flags(Loose), "-");
}

// This set overlaps the one of IsSafeRefIntrinsic without being equal to it: High, Length, Low and
// SizeOf are in both, while Hi and Ord are accepted here and refused there.
TEST_F(Queries, OrdinalValueRoutines) {
  for (TAbsSubprog* S : {RunPredefined().PredefinedHi, RunPredefined().PredefinedHigh,
                         RunPredefined().PredefinedLength, RunPredefined().PredefinedLo,
                         RunPredefined().PredefinedLow, RunPredefined().PredefinedOrd,
                         RunPredefined().PredefinedSizeOf})
    EXPECT_TRUE(IsOrdinalValueIntrinsic(S)) << S->Name();
  for (const char* N : {"succ", "pred", "chr", "abs"})
    EXPECT_FALSE(IsOrdinalValueIntrinsic(Lookup(N))) << N;
  EXPECT_FALSE(IsOrdinalValueIntrinsic(nullptr));
}

// Lookup and the reference lead to the same element, so either one is recognised. A routine called
// Inc from a source unit is a different element and must not be.
TEST_F(Queries, IncAndDecByIdentity) {
  EXPECT_TRUE(IsIncIntrinsic(static_cast<TAbsSubprog*>(Lookup("inc"))));
  EXPECT_TRUE(IsDecIntrinsic(static_cast<TAbsSubprog*>(Lookup("dec"))));
  EXPECT_FALSE(IsIncIntrinsic(RunPredefined().PredefinedDec));
  auto* MyInc = SourceRoutine<TPascalProcedure>("Inc", 5, "MyUnit");
  EXPECT_FALSE(IsIncIntrinsic(MyInc));
}
