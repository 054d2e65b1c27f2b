/*
 * Checks which table of intrinsic routines, constants and variables each compiler version gets,
 * and what registering that table leaves behind. Most tests call Register for a compiler and then
 * read the outcome back in up to three ways: the identifier lists in Ids, the name slots through
 * Lookup, and the references in RunPredefined(). Within a test the run goes on from one Register
 * to the next, so anything left over from an earlier compiler would show. The mapping from
 * compiler to table is checked by itself, without registering anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/predef/PredefinedIntrinsics.h"
#include "predef/PredefTestSupport.h"

using namespace predeftest;

namespace {

// SetUp begins a run but registers no declarations, so a test has to call Register before it reads
// the lists or looks a name up.
class Intrinsics : public PredefRun {
 protected:
  // The routines (functions, procedures), constants and variables of the
  // run after the simple types: every registration of the intrinsic table.
  std::int32_t Registrations() const {
    // Each overload is a list item of its own and counts separately. TypesList is left out because
    // the intrinsic table adds no types.
    std::int32_t N = Ids->FuncsList->GetNumItems() + Ids->ProcsList->GetNumItems() +
                     Ids->VarsList->GetNumItems() + Ids->ConstsList->GetNumItems();
    // For a compiler without a table only these two constants are left, which gives 2 - 2 = 0.
    return N - 2;  // False and True belong to the simple types
  }
};

// The compiler values of each table.
std::vector<CV> Table1() {
  return {CV::D2007Win,    CV::D2009Win,   CV::D2010Win,    CV::DXEWin,     CV::DXE2Win32,
          CV::DXE2Win64,   CV::DXE3Win32,  CV::DXE3Win64,   CV::DXE4Win32,  CV::DXE4Win64,
          CV::DXE5Win32,   CV::DXE5Win64,  CV::DXE6Win32,   CV::DXE6Win64,  CV::DXE7Win32,
          CV::DXE7Win64,   CV::DXE8Win32,  CV::DXE8Win64,   CV::D10Win32,   CV::D10Win64,
          CV::D101Win32,   CV::D101Win64,  CV::D102Win32,   CV::D102Win64,  CV::D102Linux64,
          CV::D103Win32,   CV::D103Win64,  CV::D103Linux64, CV::D104Win32,  CV::D104Win64,
          CV::D104Linux64, CV::D11Win32,   CV::D11Win64,    CV::D11Linux64};
}

// The table number a compiler should have, worked out independently of IntrinsicTableOf. The
// checks run from the explicit list to the ranges, and the first match decides.
int ExpectedTable(CV C) {
  const int V = static_cast<int>(C);
  // The list goes first so that a member whose enum value falls inside the range tested for table
  // 3 still yields 1.
  for (CV T : Table1())
    if (T == C) return 1;
  if (C == CV::D2007NET) return 2;
  // Both ends belong to the range. It rests on the order of the enum: a compiler value inserted
  // between them counts as table 3 unless an earlier check claims it.
  if (V >= static_cast<int>(CV::DXE2OSX) && V <= static_cast<int>(CV::D11OSXARM64)) return 3;
  if (C == CV::D12Win32) return 4;
  // Open at the top, so a compiler appended to the enum lands in table 5 and changes the count of
  // 10 expected below.
  if (V >= static_cast<int>(CV::D12Win64)) return 5;
  // What remains has no intrinsic table; D2006Win and D2005NET, for example, register nothing in
  // the next test.
  return 0;
}

}  // namespace

TEST_F(Intrinsics, FiveTablesSharedByTheCompilers) {
  EXPECT_EQ(Table1().size(), 34u);
  // One counter for each table number from 0 to 5. The expected counts add up to 13 + 34 + 1 + 59
  // + 1 + 10 = 118, so a new compiler value breaks one of them even when both mappings agree on
  // it.
  int PerTable[6] = {};
  for (int V = 0; V < CompilerVersionCount; ++V) {
    const CV C = static_cast<CV>(V);
    EXPECT_EQ(IntrinsicTableOf(C), ExpectedTable(C)) << V;
    ++PerTable[IntrinsicTableOf(C)];
  }
  EXPECT_EQ(PerTable[0], 13);  // BP7 to D2006NET
  EXPECT_EQ(PerTable[1], 34);
  EXPECT_EQ(PerTable[2], 1);
  EXPECT_EQ(PerTable[3], 59);
  EXPECT_EQ(PerTable[4], 1);
  EXPECT_EQ(PerTable[5], 10);
}

// The expected numbers include overloads. The last two compilers have table 0 and follow ones with
// full tables, so their zeros also show that Register starts from new lists.
TEST_F(Intrinsics, OneCompilerPerTableRegistersTheWholeTable) {
  const struct {
    CV Compiler;
    int Count;
  } Cases[] = {{CV::D2007Win, 100}, {CV::D2007NET, 114}, {CV::DXE8OSX, 99},
               {CV::D12Win32, 155}, {CV::D12Android, 125}, {CV::D2006Win, 0},
               {CV::D2005NET, 0}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    Register(C.Compiler);
    EXPECT_EQ(Registrations(), C.Count);
    // The table registers no type: the simple types are followed by "T".
    const std::vector<std::string> Types = Names(*Ids->TypesList);
    // Stops the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(Types.empty());
    EXPECT_EQ(Types.back(), "T");
    // The bound i + 1 leaves out the last item, "T", for which this loop claims nothing.
    for (std::int32_t i = 0; i + 1 < Ids->TypesList->GetNumItems(); ++i)
      EXPECT_TRUE(Ids->TypesList->GetItem(i)->Intrinsic());
    // Each list holds its own kind of element, all intrinsic, in the
    // alphabetical order of the table (ignoring case).
    for (TIdList* L : {Ids->FuncsList.get(), Ids->ProcsList.get()}) {
      // Starts empty for each list, so the first name passes the order check against "".
      std::string Prev;
      for (std::int32_t i = 0; i < L->GetNumItems(); ++i) {
        const TAbsElement* E = L->GetItem(i);
        EXPECT_TRUE(E->Intrinsic()) << E->Name();
        const std::string N = E->Name();
        // rfind with position 0 is a prefix test. Both the current and the previous name are
        // tested, because an entry out of order disturbs the comparison on its way in and again
        // for the name that follows it.
        if (N.rfind("BuiltInXPlus1", 0) == 0 || Prev.rfind("BuiltInXPlus1", 0) == 0) {
          Prev = N;
          continue;  // the one exception to the order
        }
        // Equal names are allowed, as overloads of one routine stand next to each other.
        EXPECT_LE(CompareTextAscii(Prev, N), 0) << Prev << " before " << N;
        Prev = N;
      }
    }
  }
}

// Counts a name over all four lists together, so a case need not say whether the name is a
// routine, a variable or a constant. A count above 1 means overloads: ChDir has 2 under D2007NET.
// Whole names are compared, so "Assign" does not pick up AssignFile.
TEST_F(Intrinsics, TableDifferences) {
  struct TCase {
    CV Compiler;
    const char* Name;
    std::size_t Count;  // in FuncsList, ProcsList, VarsList or ConstsList
  };
  const TCase Cases[] = {
      {CV::DXE8Win32, "CmdLine", 1}, {CV::DXE8OSX, "CmdLine", 0},     {CV::D2007NET, "CmdLine", 1},
      {CV::D12Win32, "CmdLine", 0},  {CV::D2007NET, "GetMem", 0},     {CV::D2007NET, "RandSeed", 1},
      {CV::D2007Win, "RandSeed", 0}, {CV::D2007NET, "Finalize", 0},   {CV::D2007NET, "ChDir", 2},
      {CV::D12Win32, "AtomicIncrement", 2}, {CV::D11Win32, "AtomicIncrement", 0},
      {CV::D12Win32, "BuiltInSqrt", 3},     {CV::D12Linux64, "BuiltInSqrt", 0},
      {CV::D12Linux64, "AtomicCmpExchange", 6}, {CV::D12Win32, "AssignFile", 3},
      {CV::D11OSX64, "AssignFile", 2}, {CV::D12Win32, "IsConsole", 0}, {CV::D11Android, "IsConsole", 1},
      {CV::D12Win32, "Assign", 3},   {CV::D11Win32, "Assign", 0},     {CV::D12OSX64, "MulDivInt64", 2},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Name) + " under " + CompilerDisplayName(C.Compiler));
    Register(C.Compiler);
    std::size_t N = 0;
    for (TIdList* L : {Ids->FuncsList.get(), Ids->ProcsList.get(), Ids->VarsList.get(),
                       Ids->ConstsList.get()})
      N += Named(*L, C.Name).size();
    EXPECT_EQ(N, C.Count);
  }
}

// Params uses the texts of Signature: the kind byte, the type and "=" for a default. Inc reads
// {"50 -", "46 LongInt ="}: an untyped var parameter (kVarU), then a value parameter (kVal) of
// type LongInt that may be omitted.
TEST_F(Intrinsics, RoutinesResolveByNameKeyWithParametersAndResult) {
  Register(CV::D12Win32);
  struct TCase {
    const char* Name;  // as the parser would look it up
    EC Class;
    std::vector<std::string> Params;
    std::string Result;  // type name, kind for a special name, "-" none
  };
  const TCase Cases[] = {
      {"length", EC::ecPascalFunction, {"46 -"}, "Integer"},
      // The last overload holds the name slot.
      {"SETLENGTH", EC::ecPascalProcedure, {"49 ktArrayDyn", "46 Integer"}, ""},
      {"Inc", EC::ecPascalProcedure, {"50 -", "46 LongInt ="}, ""},
      {"exit", EC::ecPascalProcedure, {}, ""},
      {"Copy", EC::ecPascalFunction, {"46 ktArrayDyn", "46 Integer =", "46 Integer ="}, "ktArrayDyn"},
      {"High", EC::ecPascalFunction, {"46 -"}, "-"},
      {"SizeOf", EC::ecPascalFunction, {"46 -"}, "Integer"},
      {"Assigned", EC::ecPascalFunction, {"48 -"}, "Boolean"},
      {"BlockRead", EC::ecPascalProcedure, {"49 ktFileUntyped", "50 -", "46 Integer", "49 Integer ="}, ""},
      {"AtomicIncrement", EC::ecPascalFunction, {"49 Int64", "46 Int64"}, "Int64"},
      {"Chr", EC::ecPascalFunction, {"46 Byte"}, "Char"},
      {"CloseFile", EC::ecPascalProcedure, {"49 TextFile"}, ""},
      {"TypeOf", EC::ecPascalFunction, {"46 ktObject"}, "Pointer"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TAbsElement* E = Lookup(C.Name);
    ASSERT_NE(E, nullptr);
    // Has to hold before the cast in the next line, which checks nothing itself.
    ASSERT_TRUE(E->IsExactly(C.Class));
    auto* S = static_cast<TAbsSubprog*>(E);
    EXPECT_EQ(Signature(S), C.Params);
    EXPECT_TRUE(S->Intrinsic());
    for (const TPascalParameter* P : S->Params()) {
      EXPECT_EQ(P->Name(), "x");
      EXPECT_TRUE(P->Intrinsic());
      EXPECT_EQ(P->SubProgOwner(), S);
      EXPECT_EQ(P->Scope(), EF::efSystem_Scope);
    }
    // Only functions have a result variable; the empty Result of the procedure cases is never
    // compared.
    if (C.Class == EC::ecPascalFunction) {
      const TPascalVariable* R = static_cast<TPascalFunction*>(S)->ResultVar();
      EXPECT_EQ(R->Name(), "Result");
      // A type element takes precedence over a kind. Length has the element Integer, Copy has no
      // element but the kind ktArrayDyn, and High has neither, which gives "-".
      const std::string Got = R->PasType() ? R->PasType()->Name()
                              : R->PasTypeKind() != KT::ktUnknown
                                  ? TypeKindDebugName(R->PasTypeKind())
                                  : "-";
      EXPECT_EQ(Got, C.Result);
    }
  }
  // Copy: both overloads in FuncsList, the string one first.
  const auto Copies = Named(*Ids->FuncsList, "Copy");
  ASSERT_EQ(Copies.size(), 2u);
  EXPECT_EQ(Signature(static_cast<TAbsSubprog*>(Copies[0]))[0], "46 ktUnicodeString");
  EXPECT_TRUE(Copies[0]->HasDirective(TDirective::pdOverload));
  // The slot for a name goes to the overload registered last, here the array one, and the lookup
  // ignores case.
  EXPECT_EQ(Lookup("copy"), Copies[1]);
}

// FreeAndNil must be absent from the name slots, from ProcsList and from the references, whichever
// table is registered. IsSafeRefIntrinsic and its sister queries therefore cannot rely on a
// reference to recognise it.
TEST_F(Intrinsics, FreeAndNilIsNoIntrinsic) {
  for (CV C : {CV::D2007Win, CV::D2007NET, CV::DXE8OSX, CV::D12Win32, CV::D12Linux64}) {
    Register(C);
    EXPECT_EQ(Lookup("freeandnil"), nullptr);
    EXPECT_TRUE(Named(*Ids->ProcsList, "FreeAndNil").empty());
    EXPECT_EQ(RunPredefined().PredefinedFreeAndNil, nullptr);
  }
}

TEST_F(Intrinsics, ReferencesHoldTheRunsElementsOrNil) {
  Register(CV::D12Win32);
  // Compares addresses: the reference must be the very element the parser would find, not another
  // one of the same name.
  EXPECT_EQ(RunPredefined().PredefinedInc, Lookup("inc"));
  EXPECT_EQ(RunPredefined().PredefinedExit, Lookup("exit"));
  // Lookup returns the last overload, so it matches SetLength2, while SetLength1 is the first one
  // in ProcsList.
  EXPECT_EQ(RunPredefined().PredefinedSetLength2, Lookup("setlength"));
  const auto SetLengths = Named(*Ids->ProcsList, "SetLength");
  ASSERT_EQ(SetLengths.size(), 2u);
  EXPECT_EQ(RunPredefined().PredefinedSetLength1, SetLengths[0]);
  // Read: the reference is the overload with the Text parameter.
  const auto Reads = Named(*Ids->ProcsList, "Read");
  ASSERT_EQ(Reads.size(), 2u);
  EXPECT_EQ(RunPredefined().PredefinedRead, Reads[1]);
  // Delphi 12's AssignFile references hold the value-parameter overloads.
  ASSERT_NE(RunPredefined().PredefinedAssignFile3, nullptr);
  EXPECT_EQ(Signature(RunPredefined().PredefinedAssignFile1),
            (std::vector<std::string>{"49 TextFile", "46 ktUnicodeString"}));
  EXPECT_NE(RunPredefined().PredefinedAtomicCmpExchange6, nullptr);

  // A table without the routine leaves its reference nil, also right
  // after a run that had it.
  Register(CV::D2007NET);
  EXPECT_EQ(RunPredefined().PredefinedGetMem, nullptr);
  EXPECT_EQ(RunPredefined().PredefinedAtomicIncrement1, nullptr);
  EXPECT_EQ(RunPredefined().PredefinedAssignFile3, nullptr);
  // The same reference holds a different overload shape here: a const parameter (47) of an Ansi
  // string instead of the value parameter (46) of a Unicode string under D12Win32.
  EXPECT_EQ(Signature(RunPredefined().PredefinedAssignFile1),
            (std::vector<std::string>{"49 TextFile", "47 ktAnsiString"}));
  // With no table at all, even a routine as common as Inc must lose the reference that the
  // previous Register set.
  Register(CV::D2005NET);
  EXPECT_EQ(RunPredefined().PredefinedInc, nullptr);
  EXPECT_EQ(Registrations(), 0);
}

// LookupAs returns nil both for an unknown name and for an element of another class, so each
// ASSERT_NE also confirms that the name is a constant, a variable or a function.
TEST_F(Intrinsics, ConstantsAndVariables) {
  Register(CV::D2007NET);
  for (const char* N : {"fmClosed", "fmInOut", "fmInput", "fmOutput"}) {
    auto* C = LookupAs<TPascalConstant>(N, EC::ecPascalConstant);
    ASSERT_NE(C, nullptr) << N;
    EXPECT_EQ(C->PasTypeKind(), KT::ktUInt16);
    EXPECT_TRUE(C->Intrinsic());
  }
  auto* MaxInt = LookupAs<TPascalConstant>("MaxInt", EC::ecPascalConstant);
  ASSERT_NE(MaxInt, nullptr);
  EXPECT_EQ(MaxInt->PasTypeKind(), KT::ktInt32);
  EXPECT_TRUE(MaxInt->Intrinsic());
  auto* RandSeed = LookupAs<TPascalVariable>("RandSeed", EC::ecPascalVariable);
  ASSERT_NE(RandSeed, nullptr);
  // The variable must share the type element of this registration, and its kind must agree with
  // that type.
  EXPECT_EQ(RandSeed->PasType(), RunPredefined().PredefinedLongInt);
  EXPECT_EQ(RandSeed->PasTypeKind(), KT::ktInt32);
  EXPECT_TRUE(RandSeed->Intrinsic());
  auto* Input = LookupAs<TPascalVariable>("input", EC::ecPascalVariable);
  ASSERT_NE(Input, nullptr);
  EXPECT_EQ(Input->PasType(), RunPredefined().PredefinedText);
  // Pos is overloaded, so this is the overload that holds the name slot; its two const parameters
  // (47) are both WideString.
  auto* Pos = LookupAs<TPascalFunction>("Pos", EC::ecPascalFunction);
  ASSERT_NE(Pos, nullptr);
  EXPECT_TRUE(Pos->HasDirective(TDirective::pdAsmMacro));
  EXPECT_TRUE(Pos->HasDirective(TDirective::pdOverload));
  EXPECT_EQ(Signature(Pos), (std::vector<std::string>{"47 WideString", "47 WideString"}));
}
