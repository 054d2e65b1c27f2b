// The Delphi 10.4 System members: one table serves the eight targets, every
// line of it marked with the targets that register it. Which compiler runs
// which member, the registrations per operation, where each stretch of a
// member begins and ends, sample rows, what the marks change between the
// targets, the type-name rule, the kept references, and a small program
// analysed for every 10.4 compiler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "predef/SystemMemberSupport.h"
#include "predef/SystemUsesSupport.h"

using namespace predeftest;

namespace {

// The eight members in the order of their target letters W w O i s a A L.
constexpr CV kD104[] = {CV::D104Win32,  CV::D104Win64,   CV::D104OSX64,     CV::D104iOSDev64,
                        CV::D104iOSSim, CV::D104Android, CV::D104Android64, CV::D104Linux64};
// The two arrays run in parallel, so a letter's position here is the position of its compiler in
// kD104: index 4 gives 's' for D104iOSSim. Letter case matters, since 'W' is Win32 and 'w' is
// Win64, and 'a' is Android and 'A' is Android64.
constexpr char kLetters[] = "WwOisaAL";

// The target letter of a 10.4 member.
char LetterOf(CV C) {
  // The bound is the number of compilers, which is one less than the size of kLetters because of
  // its closing null character.
  for (int i = 0; i < 8; ++i)
    if (kD104[i] == C) return kLetters[i];
  // A compiler outside kD104 gets a letter that no target set in this file contains, so In answers
  // false for it, except for "all".
  return '?';
}
// Whether C's letter is among Letters ("all" for every member).
bool In(CV C, std::string_view Letters) {
  // The whole word "all" is tested first because the letter search would misread it: of the eight
  // letters it holds only 'a', so without this test "all" would mean Android alone.
  return Letters == "all" || Letters.find(LetterOf(C)) != std::string_view::npos;
}

// Expected figures for one compiler. SimpleTypes leaves out the placeholder type "T", so the test
// adds one to it before comparing with the number of types present ahead of the member.
struct TMemberFigures {
  CV Compiler;
  TDeclareSystemProc Declare;
  // Total is the sum of the eight PerOp counts. For Win32 that is 83 + 238 + 251 + 2 + 277 + 135 +
  // 91 + 218 = 1295, which is also the number of the member's last row.
  std::uint32_t Total;
  // In TSystemRowOp order: variable, constant, type, root type, field,
  // function, procedure, method.
  std::uint32_t PerOp[SystemRowOpCount];
  // These three cut across PerOp: the first two count constants that have an owner or a value
  // text, and one constant can be in both, while the third counts rows of whatever kind that carry
  // the overload directive.
  std::uint32_t OwnedConsts, ValuedConsts, OverloadRows;
  std::int32_t SimpleTypes;
};

// A row added to or taken from the member table changes Total and one PerOp entry here for each
// target that registers it. It also moves the later stretch starts and the reference row numbers
// in the tests below, so those tables have to be changed together with this one.
const TMemberFigures kMembers[] = {
    {CV::D104Win32, &DeclareSystemD104Win32, 1295, {83, 238, 251, 2, 277, 135, 91, 218}, 86, 123, 162, 38},
    {CV::D104Win64, &DeclareSystemD104Win64, 1301, {83, 240, 255, 2, 276, 134, 90, 221}, 86, 111, 162, 38},
    {CV::D104OSX64, &DeclareSystemD104OSX64, 1280, {80, 255, 244, 2, 264, 133, 80, 222}, 92, 113, 167, 38},
    {CV::D104iOSDev64,
     &DeclareSystemD104iOSDev64,
     1261,
     {74, 250, 244, 2, 255, 133, 81, 222},
     92,
     110,
     167,
     32},
    {CV::D104iOSSim, &DeclareSystemD104iOSSim, 1280, {79, 241, 242, 2, 266, 140, 91, 219}, 82, 125, 167, 32},
    {CV::D104Android,
     &DeclareSystemD104Android,
     1264,
     {77, 248, 241, 2, 260, 135, 81, 220},
     92,
     108,
     167,
     32},
    {CV::D104Android64,
     &DeclareSystemD104Android64,
     1268,
     {77, 248, 241, 2, 266, 133, 81, 220},
     92,
     108,
     167,
     32},
    {CV::D104Linux64,
     &DeclareSystemD104Linux64,
     1281,
     {81, 249, 246, 2, 268, 134, 80, 221},
     91,
     112,
     167,
     38},
};

// The tests register a compiler's rows first and then ask At about that same compiler, because the
// helpers read what the last registration left in the fixture.
class SystemD104 : public SystemMemberRun {
 protected:
  // The Nth row named Name of the current run's member, as Describe shows
  // it ("nil" when there is none).
  std::string At(CV C, std::string_view Name, int Nth = 1) const { return Describe(Named(C, Name, Nth)); }

  // Counts the direct members that are exactly fields, so constants, methods and nested types in
  // the same list add nothing. A null type counts as zero fields.
  static std::size_t FieldsOf(const TPascalType* T) {
    std::size_t N = 0;
    if (T == nullptr) return N;
    // IsExactly yields a truth value, which adds 1 for a field and 0 for anything else.
    for (const TAbsBaseElement* M : T->Members()) N += M->IsExactly(EC::ecPascalField);
    return N;
  }
};

}  // namespace

TEST(SystemMembersD104, CompilerValuesSelectTheirMember) {
  ExpectMembersSelected(kMembers);
  // Two numeric values are pinned, one at the start of the 10.4 group and one further in. A
  // compiler inserted or removed ahead of either would shift the number and fail here, even though
  // the names would still compile.
  EXPECT_EQ(static_cast<int>(CV::D104Win32), 86);
  EXPECT_EQ(static_cast<int>(CV::D104OSX64), 95);
  // The two lookups answer differently for a compiler without a member: SystemMemberOf gives null,
  // while FindSystemMember still gives an entry that can be dereferenced and is told apart by its
  // empty name.
  for (CV C : {CV::D104OSX, CV::D104iOSDev}) {
    EXPECT_EQ(SystemMemberOf(C), nullptr);
    EXPECT_TRUE(FindSystemMember(C)->Name.empty());
  }
  // Eight tables, no two alike.
  std::set<const TSystemRowTable*> Tables;
  // The set compares addresses, not contents. Two compilers that shared one table would collapse
  // into a single entry and leave fewer than eight.
  for (CV C : kD104) Tables.insert(SystemTableOf(C));
  EXPECT_EQ(Tables.size(), 8u);
}

// Registrations per operation as the member table and the services of the
// registration entry count them; owned constants, constants with a value
// text and rows carrying overload as the member table counts them.
TEST_F(SystemD104, EachMemberRegistersItsCountPerOperation) {
  for (const TMemberFigures& M : kMembers) {
    SCOPED_TRACE(CompilerDisplayName(M.Compiler));
    ExpectCountsPerOperation(M.Compiler, M.Total, M.PerOp);

    // This run fills Rows and TypesBefore, which the checks below read, so it has to come before
    // them.
    RegisterRows(M.Compiler);
    // The simple types and "T" come before the member.
    EXPECT_EQ(TypesBefore, M.SimpleTypes + 1);
    std::uint32_t Owned = 0, Valued = 0, Overloads = 0;
    for (const TAbsElement* E : Rows) {
      // A missing row ends the test here, because the lines that follow dereference the element.
      ASSERT_NE(E, nullptr);
      if (E->IsExactly(EC::ecPascalConstant)) {
        // A constant counts as owned when it belongs to a type, as dliFailLoadLibrary belongs to
        // dliNotification in the sample rows. The comparison adds 1 or 0.
        Owned += static_cast<const TAbsBaseElement*>(E)->Owner() != nullptr;
        // A negative key means that the constant has no value text. Zero is a key like any other,
        // so the test must not be a plain check for non-zero.
        Valued += static_cast<const TPascalConstant*>(E)->ValueKey() >= 0;
      }
      // Directives are read on the element whatever its kind, so plain routines, methods,
      // constructors and operators go into one total.
      Overloads += E->Directives().Contains(TDirective::pdOverload);
    }
    EXPECT_EQ(Owned, M.OwnedConsts);
    EXPECT_EQ(Valued, M.ValuedConsts);
    EXPECT_EQ(Overloads, M.OverloadRows);
  }
}

// The eight stretches of every member: the row each begins at, and the
// names that open and close it by target.
TEST_F(SystemD104, EachStretchBeginsAndEndsWhereItsTableSays) {
  // Starts holds row numbers counted from 1, in rising order. The end of a stretch isn't stored
  // but follows from the next start: on Win32 the second stretch begins at 182 and the third at
  // 400, so the second covers rows 182 to 399, which is 218 rows.
  const struct {
    CV Compiler;
    std::uint32_t Starts[8];
  } Places[] = {
      {CV::D104Win32, {1, 182, 400, 585, 710, 870, 1067, 1186}},
      {CV::D104Win64, {1, 185, 407, 592, 718, 876, 1073, 1189}},
      {CV::D104OSX64, {1, 150, 373, 554, 683, 830, 1021, 1160}},
      {CV::D104iOSDev64, {1, 148, 371, 552, 677, 817, 1003, 1141}},
      {CV::D104iOSSim, {1, 149, 368, 549, 673, 839, 1038, 1170}},
      {CV::D104Android, {1, 136, 358, 539, 664, 804, 991, 1136}},
      {CV::D104Android64, {1, 136, 359, 540, 670, 810, 997, 1142}},
      {CV::D104Linux64, {1, 137, 359, 544, 674, 822, 1020, 1159}},
  };
  // Stretch counts from 0 here, while the failure messages print it from 1. For one stretch the
  // target sets must not overlap and must together cover all eight letters, as "WwOsL" and "iaA"
  // do for stretch 4, because the loop below expects exactly one match.
  const struct {
    int Stretch;
    const char* Targets;
    const char* First;
    const char* Last;
  } Ends[] = {
      {0, "Ww", "var ModuleIsLib: Boolean", "type TArray<1> ktArrayDyn"},
      {0, "Oi", "const MAX_EXCEPTION_PORTS = \"16\"", "type TArray<1> ktArrayDyn"},
      {0, "saAL", "const ExeBaseAddress", "type TArray<1> ktArrayDyn"},
      {1, "all", "type TObject ktClass", "ctor _Create of TClassHelperBase(46 TObject) {31}"},
      {2, "all", "type TClassHelperBaseClass ktClassRef", "field CallDesc of TDispDesc: TCallDesc {33}"},
      {3, "all", "type PVariantManager ktPointer",
       "op NotEqual of TPtrWrapper(46 TPtrWrapper, 46 TPtrWrapper): Boolean {33}"},
      {4, "WwOsL", "type TMarshal ktClass", "const CPUPentium = \"4\""},
      {4, "iaA", "type TMarshal ktClass", "var MonitorSupport: PMonitorSupport"},
      {5, "WwOsL", "type TCPUIDRec ktRecord", "func GetDynaMethod(46 TClass, 46 SmallInt): Pointer"},
      // The iOS device's uint32 of the first stretch is what UInt32 finds.
      {5, "i", "var DefaultFPSCR: uint32 [platform]", "func GetDynaMethod(46 TClass, 46 SmallInt): Pointer"},
      {5, "aA", "var DefaultFPSCR: UInt32 [platform]", "func GetDynaMethod(46 TClass, 46 SmallInt): Pointer"},
      {6, "Ww", "type PLibModule ktPointer", "type TDLLProcEx ktProceduralType"},
      {6, "s", "type PLibModule ktPointer", "field ReleaseProc of TRaisedException: Pointer {33}"},
      {6, "OiaAL", "type PLibModule ktPointer", "const DelphiExceptionPersonality"},
      {7, "Ww", "type PExceptionRecord ktPointer", "func IsICUAvailable(): Boolean"},
      {7, "OsL", "type PExceptionRecord ktPointer", "const LibCPP = \"stdc++\""},
      {7, "i", "type PExceptionRecord ktPointer", "const LibCPP = \"c++\""},
      {7, "aA", "type PExceptionRecord ktPointer", "const LibCPP_ABI = \"c++abi\""},
  };
  for (const auto& P : Places) {
    SCOPED_TRACE(CompilerDisplayName(P.Compiler));
    RegisterRows(P.Compiler);
    for (int S = 0; S < 8; ++S) {
      const std::uint32_t First = P.Starts[S];
      // The eighth stretch has no following start, so it ends at the last row. On Win32 that makes
      // it 1186 to 1295. Rows is a vector, but Row counts from 1, so the size of the vector is
      // itself the number of the last row.
      const std::uint32_t Last = S + 1 < 8 ? P.Starts[S + 1] - 1 : static_cast<std::uint32_t>(Rows.size());
      // Counts the entries of Ends that apply to this stretch and compiler. Without the count, a
      // target left out of all the sets would skip both comparisons and pass unnoticed.
      int Found = 0;
      for (const auto& E : Ends)
        if (E.Stretch == S && In(P.Compiler, E.Targets)) {
          ++Found;
          EXPECT_EQ(Describe(Row(First)), E.First) << "stretch " << S + 1;
          EXPECT_EQ(Describe(Row(Last)), E.Last) << "stretch " << S + 1;
        }
      // Zero here means that Ends has a gap for this compiler, and two or more means that its
      // target sets overlap.
      EXPECT_EQ(Found, 1) << "stretch " << S + 1;
    }
  }
  // The TObject stretch of Win32: 218 rows from the root class on, 36 of
  // them TObject's and 10 TInterfacedObject's.
  RegisterRows(CV::D104Win32);
  // The comparison is between pointers: the kept reference must be the very element placed at that
  // row, not merely one of the same name. TObject opens the stretch, and its Free stands two rows
  // further on.
  EXPECT_EQ(Row(182), RunPredefined().PredefinedTObjectRoot);
  EXPECT_EQ(Row(184), RunPredefined().PredefinedTObjectFree);
  EXPECT_EQ(MemberNames(RunPredefined().PredefinedTObjectRoot).size(), 36u);
  EXPECT_EQ(MemberNames(RunPredefined().PredefinedTInterfacedObjectType).size(), 10u);
  // The last row is checked from both sides: 1295 is there, and one past it gives null instead of
  // an element.
  EXPECT_EQ(Row(1295)->Name(), "IsICUAvailable");
  EXPECT_EQ(Row(1296), nullptr);
}

// The eight references the member table keeps, each the row its stretch
// places, set by the member run, replaced by the next one and cleared when
// the run ends.
TEST_F(SystemD104, TheEightReferencesAreTheRowsTheirStretchesPlace) {
  // Row numbers of the kept references by compiler. The TObject number equals the start of the
  // second stretch in the test above, 182 on Win32 and 136 on both Android targets, and Free is
  // two rows after it on all eight, so a shift in the first stretch moves both.
  const struct {
    CV Compiler;
    // TObject, IInterface, Free, TMethod, TInterfacedObject (second
    // stretch), AllocMem, Move (sixth), GetMemory (eighth).
    std::size_t Rows[8];
  } Cases[] = {
      {CV::D104Win32, {182, 353, 184, 244, 380, 914, 975, 1249}},
      {CV::D104Win64, {185, 360, 187, 251, 387, 920, 981, 1255}},
      {CV::D104OSX64, {150, 333, 152, 223, 360, 875, 936, 1225}},
      {CV::D104iOSDev64, {148, 331, 150, 221, 358, 855, 916, 1206}},
      {CV::D104iOSSim, {149, 328, 151, 218, 355, 885, 946, 1225}},
      {CV::D104Android, {136, 318, 138, 208, 345, 842, 904, 1203}},
      {CV::D104Android64, {136, 319, 138, 209, 346, 848, 910, 1207}},
      {CV::D104Linux64, {137, 312, 139, 203, 339, 868, 935, 1224}},
  };
  // The position of a number within Rows decides which reference it is compared with, so the order
  // listed above has to stay as it is.
  ExpectRootsAndReferencesOf(Cases, true);
}

// Sample rows of every row form, by name, across the targets.
TEST_F(SystemD104, SampleRows) {
  // The expected text is what the table registers, which can differ from the type a reader of
  // Delphi would expect. The second parameter of Copy number 16 shows TMarshal on Win32 because
  // the name in the table had no type yet and fell to the type registered last; the test of type
  // names below covers that rule.
  const struct {
    CV Compiler;
    const char* Name;
    // Nth counts rows of the same name through the whole member, not within one class. On Win32,
    // Create number 8 belongs to HPPGENAttribute, number 11 to TMonitor and number 15 to TMarshal,
    // so a new Create near the top moves the numbers of those after it.
    int Nth;
    const char* Text;
  } Cases[] = {
      // Start-up, delayed loading, aliases, codes.
      {CV::D104Win32, "TlsIndex", 1, "var TlsIndex: LongWord"},
      {CV::D104Android, "TlsIndex", 1, "var TlsIndex: Integer"},
      {CV::D104Linux64, "TlsIndex", 1, "var TlsIndex: Cardinal"},
      {CV::D104Win64, "DllProcEx", 1, "var DllProcEx: - [absolute]"},
      {CV::D104OSX64, "TypeImportsTable", 1, "var TypeImportsTable: <ktArrayDyn> [platform]"},
      {CV::D104iOSSim, "GetTextStart", 1, "func GetTextStart(): NativeInt [platform]"},
      {CV::D104Win32, "dliFailLoadLibrary", 1, "const dliFailLoadLibrary of dliNotification #4"},
      {CV::D104Win64, "UnloadDelayLoadedDLL2", 1,
       "proc UnloadDelayLoadedDLL2(46 TDelayedLoadHook) [stdcall]"},
      {CV::D104OSX64, "GetThisModuleHandle", 1, "func GetThisModuleHandle(): -"},
      {CV::D104Android64, "RTLVersion", 1, "const RTLVersion = \"34.00\""},
      {CV::D104Linux64, "IntPtr", 1, "type IntPtr ktInt64"},
      {CV::D104Android64, "IntPtr", 1, "type IntPtr ktInt32"},
      {CV::D104iOSDev64, "UTF8Char", 1, "type UTF8Char ktUnknown"},
      {CV::D104Linux64, "MarshaledAString", 1, "type MarshaledAString ktPAnsiChar"},
      {CV::D104Android, "varUInt32", 1, "const varUInt32 = \"$0013\""},
      {CV::D104iOSSim, "vtString", 1, "const vtString"},
      {CV::D104Linux64, "vtString", 1, "const vtString = \"4\""},
      {CV::D104iOSSim, "vmtParent", 1, "const vmtParent = \"0\""},
      {CV::D104Win64, "vmtParent", 1, "const vmtParent"},
      {CV::D104OSX64, "hfFieldSize", 1, "const hfFieldSize"},
      {CV::D104OSX64, "vcPrivate", 1, "const vcPrivate"},
      // TObject, interfaces, base classes.
      {CV::D104Win32, "FieldAddress", 1,
       "sfunc FieldAddress of TObject(47 TObject): Pointer [overload] {33}"},
      {CV::D104OSX64, "__ObjAddRef", 1, "sfunc __ObjAddRef of TObject(): Integer [virtual] {33}"},
      {CV::D104Android, "objDisposedFlag", 1, "const objDisposedFlag of TObject"},
      {CV::D104Android, "FRefCount", 1, "field FRefCount of TObject: Integer {31}"},
      {CV::D104Win32, "FRefCount", 1, "field FRefCount of TInterfacedObject: Integer {31}"},
      {CV::D104iOSSim, "__SetDisposed", 1, "sfunc __SetDisposed of TObject(48 -): Boolean {31} class"},
      {CV::D104Linux64, "MethodAddress", 2,
       "sfunc MethodAddress of TObject(47 UnicodeString): Pointer [overload] {33} class"},
      {CV::D104Win32, "UnitScope", 1, "sfunc UnitScope of TObject(): <ktUnicodeString> {33} class"},
      {CV::D104Win64, "Create", 2, "sfunc Create of TGUID(48 -, 46 Boolean =): TGUID [overload] {33} class"},
      {CV::D104Win64, "Create", 3,
       "sfunc Create of TGUID(47 ktArrayDyn, 46 Cardinal, 46 Boolean =): TGUID [overload] {33} class"},
      {CV::D104iOSDev64, "GreaterThanOrEqual", 1,
       "op GreaterThanOrEqual of TMethod(47 TMethod, 47 TMethod): Boolean {33}"},
      {CV::D104OSX64, "_FName", 1, "field _FName of StoredAttribute: UnicodeString {0}"},
      {CV::D104Win32, "mkNoOperator", 1, "const mkNoOperator of HPPGENAttribute = \"16\""},
      {CV::D104Win32, "Create", 8,
       "ctor Create of HPPGENAttribute(47 Integer, 47 UnicodeString =) [overload] {33}"},
      {CV::D104Android64, "Create", 9, "ctor Create of HFAAttribute(47 Pointer, 47 Integer) [overload] {33}"},
      {CV::D104Android64, "Create", 10, "ctor Create of AlignAttribute(46 Integer) {33}"},
      {CV::D104OSX64, "CheckForCyclesProc", 1, "type CheckForCyclesProc ktProceduralType"},
      {CV::D104Win32, "TSpinWait", 1, "type TSpinWait ktRecord in TMonitor"},
      {CV::D104Win32, "Sleep0Threshold", 1, "const Sleep0Threshold of TSpinWait = \"5\""},
      {CV::D104Win32, "FLock", 1, "field FLock of TSpinLock: Integer {29}"},
      {CV::D104Win64, "TryEnter", 1, "sfunc TryEnter of TMonitor(): Boolean [overload] {0}"},
      {CV::D104Win64, "Wait", 3,
       "sfunc Wait of TMonitor(47 TObject, 47 TObject, 46 Cardinal): Boolean [overload] {33} class"},
      {CV::D104Win64, "GetFieldAddress", 1,
       "sfunc GetFieldAddress of TMonitor(47 TObject): PPMonitor {0} class"},
      {CV::D104Android, "MonitorEnter", 1, "func MonitorEnter(47 TObject, 46 Cardinal =): Boolean"},
      {CV::D104Android, "S_FALSE", 1, "const S_FALSE = \"$00000001\""},
      {CV::D104Android, "E_NOTIMPL", 1, "const E_NOTIMPL"},
      {CV::D104iOSSim, "QueryInterface", 1,
       "sfunc QueryInterface of IInterface(47 TGUID, 52 -): HRESULT [stdcall] {33}"},
      {CV::D104iOSSim, "Invoke", 1,
       "sfunc Invoke of IDispatch(46 Integer, 47 TGUID, 46 Integer, 46 Word, 50 -, "
       "46 Pointer, 46 Pointer, 46 Pointer): HRESULT [stdcall] {33}"},
      {CV::D104Linux64, "CompareTo", 2, "sfunc CompareTo of IComparable<1>(46 T): Integer {33}"},
      {CV::D104Linux64, "NewInstance", 2,
       "sfunc NewInstance of TInterfacedObject(): TObject [override] {33} class"},
      {CV::D104Win32, "QueryInterface", 3,
       "sfunc QueryInterface of TContainedObject(47 TGUID, 52 -): HRESULT [stdcall, virtual] {31}"},
      // Pointer, string and variant types.
      {CV::D104Win32, "PUCS2Char", 1, "type PUCS2Char ktPWideChar"},
      {CV::D104OSX64, "RawByteString", 1, "type RawByteString ktUnknown"},
      {CV::D104Linux64, "RawByteString", 1, "type RawByteString ktAnsiString"},
      {CV::D104Win32, "PUint32", 1, "type PUint32 ktPointer"},
      {CV::D104Win32, "VError", 1, "field VError of TVarData: HRESULT {33}"},
      {CV::D104Win32, "RawData", 1, "field RawData of TVarData: <ktArrayDyn> {33}"},
      {CV::D104Android, "tkMRecord", 1, "const tkMRecord of TTypeKind #22"},
      {CV::D104Android, "tkAnsiString", 1, "const tkAnsiString"},
      {CV::D104Android, "opCmpGE", 1, "const opCmpGE = \"19\""},
      {CV::D104iOSSim, "NumSmallBlockTypes", 1, "const NumSmallBlockTypes = \"55\""},
      {CV::D104iOSDev64, "NumSmallBlockTypes", 1, "const NumSmallBlockTypes = \"46\""},
      // Variant manager, open arrays, memory managers.
      {CV::D104Win64, "VarToDynArray", 1, "field VarToDynArray of TVariantManager: - {33}"},
      {CV::D104Win64, "OleVariant", 1, "type OleVariant ktUnknown"},
      {CV::D104Win64, "kind", 1, "field kind of TDynArrayTypeInfo: TTypeKind {33}"},
      {CV::D104Android64, "__VR_Offs", 1, "field __VR_Offs of TVarArgList: Integer {33}"},
      {CV::D104OSX64, "__F1", 1, "field __F1 of TVarArgList: Int32 {33}"},
      {CV::D104Win32, "SmallBlockTypeStates", 1,
       "field SmallBlockTypeStates of TMemoryManagerState: TSmallBlockTypeStates {33}"},
      {CV::D104Win32, "GetNilValue", 1, "sfunc GetNilValue of TPtrWrapper(): TPtrWrapper {29} class"},
      {CV::D104Win32, "Create", 11, "sfunc Create of TMonitor(): PMonitor {29} class"},
      {CV::D104Win32, "Create", 14, "ctor Create of TPtrWrapper(46 Pointer) [overload] {33}"},
      // Marshalling, packages, hooks, run-time variables.
      {CV::D104Win32, "Create", 15, "ctor Create of TMarshal() {36}"},
      {CV::D104Win32, "Copy", 16,
       "sproc Copy of TMarshal(46 TPtrWrapper, 46 TMarshal, 46 Integer, 46 Integer) [overload] {36} class"},
      {CV::D104Win32, "FixArray<1>", 1,
       "sfunc FixArray<1> of TMarshal(47 TArray<1>): TPtrWrapper [overload] {36} class"},
      {CV::D104Win32, "UnsafeAddrOf", 1, "sfunc UnsafeAddrOf of TMarshal(50 -): TPtrWrapper {36} class"},
      {CV::D104Win32, "ReadStringAsUtf8UpTo", 1,
       "sfunc ReadStringAsUtf8UpTo of TMarshal(46 TPtrWrapper, 46 Integer): <ktUnicodeString> {36} class"},
      {CV::D104Win32, "mba16Byte", 1, "const mba16Byte of TMinimumBlockAlignment #1"},
      {CV::D104iOSSim, "SysRegisterIPLookupFunc", 1,
       "func SysRegisterIPLookupFunc(46 NativeUInt, 46 NativeUInt, 46 Pointer, 46 NativeUInt, 46 "
       "TUnwinderLookup): LongBool"},
      {CV::D104iOSSim, "GetUnwinder", 1, "proc GetUnwinder(49 TUnwinder)"},
      {CV::D104Win32, "RaiseList", 1, "func RaiseList(): Pointer [deprecated]"},
      {CV::D104Win32, "RaiseExceptionProc", 1, "var RaiseExceptionProc: Pointer"},
      {CV::D104Win64, "RaiseExceptionProc", 1, "var RaiseExceptionProc: TRaiseExceptionProc"},
      {CV::D104Win64, "HPrevInst", 1, "var HPrevInst: LongWord [deprecated]"},
      {CV::D104Android, "envp", 1, "var envp: PPChar [platform]"},
      {CV::D104Win64, "DLLShutdown", 1, "proc DLLShutdown() [stdcall]"},
      {CV::D104OSX64, "CPUi486", 1, "const CPUi486 = \"3\""},
      // Processor state, resources, memory, threads, text I/O.
      {CV::D104iOSSim, "GetCPUID", 1, "func GetCPUID(46 uint32, 46 uint32 =): TCPUIDRec [platform]"},
      {CV::D104iOSDev64, "DefaultFPSCR", 1, "var DefaultFPSCR: uint32 [platform]"},
      {CV::D104Android, "DefaultFPSCR", 1, "var DefaultFPSCR: UInt32 [platform]"},
      {CV::D104Linux64, "UTF8CompareLocaleName", 1, "func UTF8CompareLocaleName(): MarshaledAString"},
      {CV::D104Win32, "SetUTF8CompareLocale", 1, "proc SetUTF8CompareLocale() [platform]"},
      {CV::D104Win64, "FindResource", 1,
       "func FindResource(46 HMODULE, 46 PChar, 46 PChar): TResourceHandle [stdcall]"},
      {CV::D104Win32, "GetHeapStatus", 1, "func GetHeapStatus(): THeapStatus [deprecated, platform]"},
      {CV::D104Win32, "GetMemoryManager", 1,
       "proc GetMemoryManager(49 TMemoryManager) [deprecated, overload]"},
      {CV::D104Win64, "BeginThread", 1,
       "func BeginThread(46 Pointer, 46 LongWord, 46 TThreadFunc, 46 Pointer, 46 LongWord, 49 TThreadID): "
       "THandle"},
      {CV::D104Linux64, "BeginThread", 1,
       "func BeginThread(46 PThreadAttr, 46 TThreadFunc, 46 Pointer, 49 TThreadID): Integer"},
      {CV::D104Linux64, "__schedparam", 1, "field __schedparam of pthread_attr_t: TSchedParam {33}"},
      {CV::D104Android, "stack_size", 1, "field stack_size of pthread_attr_t: TSize_T {33}"},
      {CV::D104iOSSim, "SCHED_PARAM_SIZE", 1, "const SCHED_PARAM_SIZE = \"4\""},
      {CV::D104OSX64, "tfCRLF", 1, "const tfCRLF = \"$1\""},
      {CV::D104OSX64, "UTF16Buffer", 1, "field UTF16Buffer of TTextRec: <ktArrayDyn> {33}"},
      {CV::D104Win32, "MoveChars", 1, "proc MoveChars(48 -, 50 -, 46 Integer)"},
      {CV::D104Win32, "Random", 1, "func Random(47 Integer): Integer [overload]"},
      {CV::D104Win64, "femALLEXCEPT", 1, "const femALLEXCEPT = \"$1F80\""},
      {CV::D104Android, "ferUPWARD", 1, "const ferUPWARD = \"$1\""},
      {CV::D104iOSDev64, "ferUPWARD", 1, "const ferUPWARD = \"$00400000\""},
      {CV::D104iOSSim, "Set8087CW", 1, "proc Set8087CW(46 Word) [platform]"},
      {CV::D104Win32, "Set8087CW", 1, "proc Set8087CW(46 Word)"},
      {CV::D104Win32, "SetMXCSRExceptionFlag", 1, "proc SetMXCSRExceptionFlag(46 UInt32)"},
      {CV::D104Android64, "FGetExceptMask", 1, "func FGetExceptMask(46 UInt32 =): UInt32"},
      {CV::D104Win32, "UTF8Encode", 3, "proc UTF8Encode(47 UnicodeString, 49 ktArrayDyn) [overload]"},
      {CV::D104Win32, "SetVariantManager", 1, "proc SetVariantManager(47 TVariantManager) [deprecated]"},
      // Modules, resource strings, float records, mathematics.
      {CV::D104iOSSim, "CodeSegEnd", 1, "field CodeSegEnd of TLibModule: NativeUInt [platform] {33}"},
      {CV::D104Win32, "LoadResourceModule", 1, "func LoadResourceModule(46 PChar, 46 Boolean =): THandle"},
      {CV::D104Win32, "EnumModules", 2, "proc EnumModules(46 TEnumModuleFuncLW, 46 Pointer) [overload]"},
      {CV::D104iOSSim, "Module", 1, "field Module of TResStringRec: - {33}"},
      {CV::D104Android, "Key", 1, "field Key of TResStringRec: MarshaledAString {33}"},
      {CV::D104Win32, "fsNaN", 1, "const fsNaN of TFloatSpecial #8"},
      {CV::D104Win32, "InternalSetWords", 1,
       "sproc InternalSetWords of TSingleRec(46 Cardinal, 47 UInt16) {29}"},
      {CV::D104Win32, "BuildUp", 1, "sproc BuildUp of TSingleRec(47 Boolean, 47 UInt64, 47 Integer) {33}"},
      {CV::D104Win32, "Explicit", 2, "op Explicit of TSingleRec(46 TSingleRec): Extended {33}"},
      {CV::D104Win32, "aExtended80Exp", 1, "field aExtended80Exp of TExtended80Rec: UInt16 {29}"},
      {CV::D104Win32, "SineCosine", 1, "proc SineCosine(47 Double, 49 Double, 49 Double) [overload]"},
      {CV::D104Win32, "Mark", 1, "proc Mark() [deprecated]"},
      {CV::D104Win32, "ExitProcessTLS", 1, "field ExitProcessTLS of TInitContext: - {33}"},
      {CV::D104Android, "_URC_FAILURE", 1, "const _URC_FAILURE of TUnwindReasonCode #9"},
      {CV::D104Android, "reserved1", 1, "field reserved1 of TUnwindException: UInt32 {33}"},
      {CV::D104iOSDev64, "CPPExceptionPersonality1", 1, "const CPPExceptionPersonality1"},
      {CV::D104iOSSim, "Prev", 1, "field Prev of TRaisedException: PRaisedException {33}"},
      // Exception records, strings, arrays, errors, locale.
      {CV::D104Win64, "ExceptionInformation", 1,
       "field ExceptionInformation of TExceptionRecord: <ktArrayDyn> {33}"},
      {CV::D104Win64, "ExceptObject", 2, "field ExceptObject of TExceptionRecord: Pointer {33}"},
      {CV::D104Linux64, "ExceptObject", 2, "field ExceptObject of TExceptionRecord: TObject {33}"},
      {CV::D104OSX64, "ExceptObjProc", 1, "var ExceptObjProc: TGetExceptionObject"},
      {CV::D104Android, "AllocateExceptionFrame", 1,
       "func AllocateExceptionFrame(47 TObject, 46 NativeUInt): NativeUInt"},
      {CV::D104Win32, "Pos", 2,
       "func Pos(47 UnicodeString, 47 UnicodeString, 46 Integer =): Integer [overload]"},
      {CV::D104Win32, "SetCodePage", 1, "proc SetCodePage(49 TRaiseExceptObjProc, 46 Word, 46 Boolean =)"},
      {CV::D104iOSSim, "SetCodePage", 1, "proc SetCodePage(49 TExceptionRecord, 46 Word, 46 Boolean =)"},
      {CV::D104Win32, "RegisterWeakRefTypeInfo", 1,
       "proc RegisterWeakRefTypeInfo(47 Pointer, 47 Boolean, 47 Integer)"},
      {CV::D104Win32, "DynArraySetLength", 1,
       "proc DynArraySetLength(49 Pointer, 46 Pointer, 46 NativeInt, 46 PNativeInt)"},
      {CV::D104Win32, "DynArrayIndex", 1,
       "func DynArrayIndex(46 Pointer, 47 ktArrayDyn, 46 Pointer): Pointer [overload]"},
      {CV::D104Win32, "DynArrayBounds", 1, "func DynArrayBounds(47 Pointer, 46 Pointer): TBoundArray"},
      {CV::D104iOSSim, "FPower10", 1, "proc FPower10() [deprecated]"},
      {CV::D104Android, "FPower10", 1, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},
      {CV::D104Win32, "CurrencyToComp", 1, "proc CurrencyToComp(46 Currency, 49 Comp) [cdecl]"},
      {CV::D104Win32, "GetLastError", 1, "func GetLastError(): Integer [stdcall]"},
      {CV::D104OSX64, "SetLastError", 1, "proc SetLastError(46 Integer)"},
      {CV::D104Win32, "reObjectDisposed", 1, "const reObjectDisposed of TRuntimeError #28"},
      {CV::D104Linux64, "reObjectDisposed", 1, "const reObjectDisposed of TRuntimeError #30"},
      {CV::D104Linux64, "LocaleCharsFromUnicode", 2,
       "func LocaleCharsFromUnicode(47 PLongBool, 46 Cardinal, 46 PWideChar, 46 Integer, 46 PLongBool, 46 "
       "Integer, "
       "46 PLongBool, 46 PLongBool): Integer [overload]"},
      {CV::D104Win32, "CP_UTF7", 1, "const CP_UTF7 = \"65000\""},
      {CV::D104Android64, "LibICUSuffix", 1, "var LibICUSuffix: UnicodeString"},
      {CV::D104Android64, "LibCPP", 1, "const LibCPP = \"c++_static\""},
  };
  // The starting value is a compiler that none of the cases uses, so the first case is certain to
  // trigger a registration.
  CV Current = CV::D2007Win;
  for (const auto& C : Cases) {
    // The assignment inside the call records the compiler and passes it on in one step.
    // Neighbouring cases for the same compiler share one run, while a compiler that comes back
    // later is registered again. Keeping cases of one compiler together therefore saves runs but
    // changes no result.
    if (C.Compiler != Current) RegisterRows(Current = C.Compiler);
    // A row that doesn't exist reads as "nil", so a wrong name or number shows up as a readable
    // text difference and the remaining cases still run.
    EXPECT_EQ(At(C.Compiler, C.Name, C.Nth), C.Text) << CompilerDisplayName(C.Compiler) << " " << C.Name;
  }
}

// What the target marks change: VclInit's third parameter, TInterfaceEntry's
// _Filler, the scope of TObject's destructor and its slots, TThreadID's
// kind, and the other rows that part the targets.
TEST_F(SystemD104, TheMarksPartTheTargets) {
  // One line for each target, with the values that differ between targets side by side. The lines
  // are independent, so a change to the marks of one table row normally touches one column here
  // for the targets concerned.
  const struct {
    CV Compiler;
    const char* VclInitThird;  // the third parameter, as a signature text
    // True for the five targets other than Win32, the iOS simulator and 32-bit Android.
    bool Filler;
    // The same scope is expected of the destructor and of the CPP_ABI_ slots, so one column serves
    // both.
    int DestroyScope;  // 33 public, 31 protected
    int AbiSlots;      // CPP_ABI_1 to _3 registered
    // The two kinds are separate columns because they don't go together: on Win64 a thread id is
    // 32 bits wide while a handle is 64. On Linux64 both are 64 bits, and on the other six both
    // are 32.
    KT ThreadId, Handle;
    // The item counts follow from two differences. The three slots add 3, which takes 36 to 39 on
    // Win64 and 43 to 46 on OSX64. Where TObject holds the reference count it has 7 items more, 43
    // against 36, and TInterfacedObject has 7 fewer, 3 against 10.
    std::size_t TObjectItems, TInterfacedObjectItems;
    const char* VarArgList;
    // TRuntimeError can be checked against the sample rows, whose ordinals start at 0:
    // reObjectDisposed is #28 on Win32, where there are 29 names, and #30 on Linux64, where there
    // are 31. A zero for the exception record means that the type is registered but has no fields.
    std::size_t LibModuleFields, InitContextFields, ExceptionRecordFields, RuntimeErrors;
  } Cases[] = {
      {CV::D104Win32, "46 LongInt", false, 33, 0, KT::ktUInt32, KT::ktUInt32, 36, 10, "nil", 7, 12, 8, 29},
      {CV::D104Win64, "46 HINST", true, 33, 3, KT::ktUInt32, KT::ktUInt64, 39, 10,
       "type TVarArgList ktPointer", 7, 9, 8, 29},
      {CV::D104OSX64, "46 LongInt", true, 31, 3, KT::ktUInt32, KT::ktUInt32, 46, 3,
       "type TVarArgList ktRecord", 10, 8, 7, 31},
      {CV::D104iOSDev64, "46 PackageInfo", true, 31, 3, KT::ktUInt32, KT::ktUInt32, 46, 3,
       "type TVarArgList ktPointer", 10, 7, 7, 31},
      {CV::D104iOSSim, "46 LongInt", false, 31, 0, KT::ktUInt32, KT::ktUInt32, 43, 3, "nil", 12, 10, 0, 31},
      {CV::D104Android, "46 PackageInfo", false, 31, 3, KT::ktUInt32, KT::ktUInt32, 46, 3,
       "type TVarArgList ktPointer", 10, 7, 7, 31},
      {CV::D104Android64, "46 PackageInfo", true, 31, 3, KT::ktUInt32, KT::ktUInt32, 46, 3,
       "type TVarArgList ktRecord", 10, 7, 7, 31},
      {CV::D104Linux64, "46 PackageInfo", true, 33, 3, KT::ktUInt64, KT::ktUInt64, 39, 10,
       "type TVarArgList ktRecord", 10, 8, 7, 31},
  };
  for (const auto& C : Cases) {
    const CV M = C.Compiler;
    SCOPED_TRACE(CompilerDisplayName(M));
    RegisterRows(M);
    // VclInit: the HINST of Win64 is registered before it; elsewhere the
    // name falls to the type registered last, PackageInfo.
    auto* VclInit = NamedAs<TAbsSubprog>(M, "VclInit");
    // The lines below read the parameter list through this pointer, so the test has to stop when
    // the routine is missing.
    ASSERT_NE(VclInit, nullptr);
    EXPECT_EQ(Signature(VclInit).at(2), C.VclInitThird);
    // The type is compared by address with the first HINST. Win64 registers a second type of that
    // name later, so equal names alone would not show which of the two the parameter took.
    if (In(M, "w")) {
      EXPECT_EQ(VclInit->ParamList()->at(2)->PasType(), Named(M, "HINST"));
    }
    // Here too the address matters, because PackageInfo is registered twice. The parameter must
    // have the first one, of unknown kind, and not the pointer type that follows.
    if (In(M, "iaAL")) {
      EXPECT_EQ(VclInit->ParamList()->at(2)->PasType(), Named(M, "PackageInfo"));
    }
    // The three targets with LongInt have a 32-bit integer kind. HINST on Win64 and the first
    // PackageInfo elsewhere both have the unknown kind, which the parameter takes over along with
    // the type.
    EXPECT_EQ(VclInit->ParamList()->at(2)->PasType()->PasTypeKind(),
              In(M, "WOs") ? KT::ktInt32 : KT::ktUnknown);
    // TInterfaceEntry's _Filler, fourth of five fields on the 64-bit targets.
    const std::vector<std::string> Entry = MemberNames(NamedAs<TPascalType>(M, "TInterfaceEntry"));
    // The lists are compared whole, so the order of the fields is checked as well as their names.
    if (C.Filler)
      EXPECT_EQ(Entry, (std::vector<std::string>{"IID", "VTable", "IOffset", "_Filler", "ImplGetter"}));
    else
      EXPECT_EQ(Entry, (std::vector<std::string>{"IID", "VTable", "IOffset", "ImplGetter"}));
    // TObject's destructor and slots, and whose the reference count is.
    TPascalType* TObj = RunPredefined().PredefinedTObjectRoot;
    // The root class is read again after each registration, since the reference belongs to the
    // current run and a pointer kept from the previous compiler would be out of date.
    EXPECT_EQ(MemberNames(TObj).size(), C.TObjectItems);
    EXPECT_EQ(MemberNames(RunPredefined().PredefinedTInterfacedObjectType).size(),
              C.TInterfacedObjectItems);
    // Both counters guard the checks inside the loop. If the destructor or the slots were not
    // among the members, the scope checks would never run, and only the counts after the loop
    // would show it.
    int Destroys = 0, Slots = 0;
    for (const TAbsBaseElement* E : TObj->Members()) {
      if (E->Name() == "Destroy") {
        ++Destroys;
        EXPECT_EQ(static_cast<int>(E->ClassScope()), C.DestroyScope);
        EXPECT_TRUE(E->IsExactly(EC::ecPascalDestructor));
      }
      // Slots are recognised by prefix, so an extra one with a new number would also be counted
      // and would fail against the expected 0 or 3.
      if (E->Name().starts_with("CPP_ABI_")) {
        ++Slots;
        EXPECT_EQ(static_cast<int>(E->ClassScope()), C.DestroyScope) << E->Name();
      }
    }
    EXPECT_EQ(Destroys, 1);
    EXPECT_EQ(Slots, C.AbiSlots);
    // On these five targets the root class itself carries the reference count. That is the
    // difference between TObject having a field and having none, so HasField must be false on
    // Win32, Win64 and Linux64.
    const bool RefCounted = In(M, "OisaA");
    EXPECT_EQ(TObj->HasField(), RefCounted);
    // Named takes the first row of that name, and the next check shows that there is no second.
    // Together they prove that the count is declared in one class and not in both.
    EXPECT_EQ(NamedAs<TAbsBaseElement>(M, "FRefCount")->Owner(),
              RefCounted ? TObj : RunPredefined().PredefinedTInterfacedObjectType);
    // RowNamed gives 0 when there is no such row, which can't be mistaken for a real one because
    // rows count from 1.
    EXPECT_EQ(RowNamed(M, "FRefCount", 2), 0u);
    // TThreadID, once, and what names it.
    EXPECT_EQ(RowNamed(M, "TThreadID", 2), 0u);
    auto* ThreadId = NamedAs<TPascalType>(M, "TThreadID");
    EXPECT_EQ(ThreadId->PasTypeKind(), C.ThreadId);
    // A variable, a field and a parameter or record item that name the type must all point at the
    // same element, and their own kind must agree with it, since an element keeps a kind beside
    // its type.
    for (const char* N : {"Thread", "FOwningThread", "ThreadID"}) {
      EXPECT_EQ(NamedAs<TAbsTypedElement>(M, N)->PasType(), ThreadId) << N;
      EXPECT_EQ(NamedAs<TAbsTypedElement>(M, N)->PasTypeKind(), C.ThreadId) << N;
    }
    EXPECT_EQ(NamedAs<TPascalFunction>(M, "CheckOwningThread")->ResultType(), ThreadId);
    // The handle types follow NativeUInt.
    EXPECT_EQ(NamedAs<TPascalType>(M, "THandle")->PasTypeKind(), C.Handle);
    EXPECT_EQ(NamedAs<TPascalType>(M, "HMODULE")->PasTypeKind(), C.Handle);
    // NativeUInt is registered among the simple types, ahead of the member, and the handle types
    // take their width from it. It is 64-bit on Win64 and Linux64 and 32-bit on the other targets,
    // the 64-bit Apple and Android ones included.
    EXPECT_EQ(RunPredefined().PredefinedNativeUInt->PasTypeKind(),
              C.Handle == KT::ktUInt64 ? KT::ktUInt64 : KT::ktUInt32);
    // Other lines between the targets.
    EXPECT_EQ(At(M, "TVarArgList"), C.VarArgList);
    EXPECT_EQ(MemberNames(NamedAs<TPascalType>(M, "TLibModule")).size(), C.LibModuleFields);
    EXPECT_EQ(FieldsOf(NamedAs<TPascalType>(M, "TInitContext")), C.InitContextFields);
    auto* ExcRec = NamedAs<TPascalType>(M, "TExceptionRecord");
    EXPECT_EQ(FieldsOf(ExcRec), C.ExceptionRecordFields);
    // The flag kept on the type must agree with the counted fields. The iOS simulator is the case
    // with none, so it is the one that expects false.
    EXPECT_EQ(ExcRec->HasField(), C.ExceptionRecordFields != 0);
    EXPECT_EQ(MemberNames(NamedAs<TPascalType>(M, "TRuntimeError")).size(), C.RuntimeErrors);
  }
}

// Names that only some targets register, by their target marks.
TEST_F(SystemD104, NamesOfSomeTargetsOnly) {
  // A target set here is complete: a letter that is absent states that the name must be absent
  // too. TUnwinder with "s", for example, asserts one presence and seven absences.
  const struct {
    const char* Name;
    const char* Targets;
  } Cases[] = {
      {"MAX_EXCEPTION_PORTS", "Ois"},
      {"ExeBaseAddress", "saAL"},
      {"TlsStart", "OiaAL"},
      {"ThreadInitProc", "OisaAL"},
      {"FSSegBase", "wOL"},
      {"TextStartAdj", "s"},
      {"InitExeCPP", "aAL"},
      {"dliNotification", "Ww"},
      {"vmtObjAddRef", "OisaA"},
      {"__ObjRelease", "OisaA"},
      {"CheckForCyclesProc", "OisaA"},
      {"PShortString", "WwL"},
      {"PPAnsiChar", "WwL"},
      {"PAnsiString", "WwL"},
      {"TUnwinder", "s"},
      {"RaiseList", "W"},
      {"TCVModInfo", "Ww"},
      {"ExceptClsProc", "Ww"},
      {"envp", "OisaAL"},
      {"Test8086", "WwOsL"},
      {"VarToWStrProc", "WwL"},
      {"CPUPentium", "WwOsL"},
      {"TCPUIDRec", "WwOsL"},
      {"DefaultFPEnv", "OL"},
      {"CoreDumpEnabled", "OisaAL"},
      {"UTF8CompareCollator", "aAL"},
      {"PTHREAD_ATTR_SIZE", "Ois"},
      {"TSize_T", "aAL"},
      {"GetHeapStatus", "Ww"},
      {"GetMXCSR", "Wws"},
      {"GetFPSCR", "iaA"},
      {"GetResourceModuleName", "Ww"},
      {"GetModuleFileName", "OisaAL"},
      {"TUnwindReasonCode", "OiaAL"},
      {"CPPExceptionPersonality1", "Oi"},
      {"TRaisedException", "s"},
      {"DLLSaveEBP", "Ws"},
      {"ExitDllJmpBuf", "wOL"},
      {"TExceptionPointers", "w"},
      {"TRaiseExceptObjProc", "WwOiaAL"},
      {"TGetExceptionObject", "OiaAL"},
      {"IsLeafFunction", "a"},
      {"ModuleCacheID", "OisaAL"},
      {"GetACP", "OisaAL"},
      {"CFLocaleRef", "Ois"},
      {"JavaContext", "aA"},
      {"HICUUC", "aAL"},
      {"LibCPP", "OisaAL"},
      {"LibCPP_ABI", "aA"},
      {"reQuit", "OisaAL"},
  };
  // The compilers form the outer loop so that one registration serves the whole list of names.
  for (CV M : kD104) {
    SCOPED_TRACE(CompilerDisplayName(M));
    RegisterRows(M);
    // Both sides are truth values, so the check fails when a name is missing where it is marked
    // and also when it turns up on a target without the mark.
    for (const auto& C : Cases) EXPECT_EQ(RowNamed(M, C.Name) != 0, In(M, C.Targets)) << C.Name;
  }
}

// Type names take the first type of their name, ignoring case; a name no
// type bears yet takes the type registered last; generic types answer to
// their name and parameter count; identifiers find the element registered
// last.
TEST_F(SystemD104, TypeNamesTakeTheFirstTypeIdentifiersTheLastElement) {
  // Names no earlier type bears: the row gets the type registered just
  // before it, with that type's kind. Slot is a parameter's index, or -1
  // for the row's own type (a result, a field's or a variable's type).
  const struct {
    // An entry is skipped on targets outside this set. A routine may need several entries when the
    // type before it differs: SetAnsiString has four, with "W", "w", "OiaAL" and "s", which
    // together cover all eight targets.
    const char* Targets;
    const char* Row;
    int Nth;
    // With -1 a routine is read as a function, because its result is what gets examined, so a
    // procedure can be listed only with a parameter index. UpCase appears twice, once for its
    // parameter and once for its result.
    int Slot;
    // The name of the type that stands closest before the row. Registering a new type between the
    // two changes this expectation even if the row itself is left alone.
    const char* FallsTo;
  } Fallbacks[] = {
      {"all", "ClassType", 1, -1, "TObject"},
      {"all", "SafeCallException", 1, -1, "TObject"},
      {"all", "GetInterface", 1, 0, "TObject"},
      {"all", "GetInterfaceTable", 1, -1, "TObject"},
      {"all", "FieldAddress", 1, 0, "TObject"},
      {"Ww", "UnloadDelayLoadedDLL2", 1, 0, "TDelayedLoadHook"},
      {"Ois", "Get", 1, 1, "TMachEHData"},
      {"Ois", "Apply", 1, 0, "TMachEHData"},
      {"iaAL", "VclInit", 1, 2, "PackageInfo"},
      {"all", "VChar", 1, -1, "TVarRec"},
      {"WwL", "VString", 2, -1, "TVarRec"},
      {"all", "AsAnsi", 2, -1, "TMarshal"},
      {"all", "Copy", 15, 0, "TMarshal"},
      {"all", "Copy", 16, 1, "TMarshal"},
      {"all", "UnitNames", 1, -1, "TPackageTypeInfo"},
      {"Ww", "LibName", 1, -1, "TCVModInfo"},
      {"OisaAL", "ArgValues", 1, -1, "TRaiseExceptionProc"},
      {"all", "BufPtr", 1, -1, "TFileRec"},
      {"all", "UpCase", 1, 0, "TFileIOFunc"},
      {"all", "UpCase", 1, -1, "TFileIOFunc"},
      {"wOL", "ExitDllJmpBuf", 1, -1, "TInitContext"},
      {"OiaAL", "exception_cleanup", 1, -1, "TUnwindException"},
      {"w", "ContextRecord", 1, -1, "TExceptionPointers"},
      {"W", "SetAnsiString", 1, 0, "TRaiseExceptObjProc"},
      {"w", "SetAnsiString", 1, 0, "TExceptionPointers"},
      {"OiaAL", "SetAnsiString", 1, 0, "TGetExceptionObject"},
      {"s", "SetAnsiString", 1, 0, "TExceptionRecord"},
      {"all", "LocaleCharsFromUnicode", 1, 4, "PLongBool"},
  };
  for (CV M : kD104) {
    SCOPED_TRACE(CompilerDisplayName(M));
    RegisterRows(M);
    for (const auto& F : Fallbacks) {
      if (!In(M, F.Targets)) continue;
      const std::size_t N = RowNamed(M, F.Row, F.Nth);
      // A row number of 0 must not go further, because the search below starts at N - 1 and the
      // index is unsigned.
      ASSERT_NE(N, 0u) << F.Row;
      // The type registered last before the row.
      const TPascalType* Last = nullptr;
      // Walks back from the row just before N and stops at the first type it meets, which is the
      // one registered last at that moment. The condition i >= 1 ends the walk at row 1 and keeps
      // the unsigned index from passing below zero.
      for (std::size_t i = N - 1; i >= 1 && !Last; --i)
        if (Row(i)->IsA(EC::ecPascalType)) Last = RowAs<TPascalType>(i);
      ASSERT_NE(Last, nullptr);
      // This checks the table itself before it checks the rule: the search must land on the type
      // named in FallsTo, or the comparison that follows would be made against the wrong type.
      EXPECT_EQ(Last->Name(), F.FallsTo) << F.Row;
      const TAbsElement* E = Row(N);
      const TAbsTypedElement* Typed = nullptr;
      // Picks the element whose type is under test. A slot of 0 or more is a position in the
      // parameter list; otherwise a routine offers its result variable, and a field or variable is
      // itself the typed element.
      if (F.Slot >= 0)
        Typed = static_cast<const TAbsSubprog*>(E)->ParamList()->at(F.Slot);
      else if (E->IsA(EC::ecAbsSubprog))
        Typed = static_cast<const TPascalFunction*>(E)->ResultVar();
      else
        Typed = static_cast<const TAbsTypedElement*>(E);
      // The same address is required, not just the same name. The kind is checked separately
      // below, since the row has to take it over from the fallback type too.
      EXPECT_EQ(Typed->PasType(), Last) << F.Row << " " << F.Slot;
      EXPECT_EQ(Typed->PasTypeKind(), Last->PasTypeKind()) << F.Row << " " << F.Slot;
    }
    // Types named twice: the first wins for type names, the name-key array
    // holds the last.
    const std::size_t Hinst1 = RowNamed(M, "HINST"), Hinst2 = RowNamed(M, "HINST", 2);
    EXPECT_EQ(Hinst2 != 0, In(M, "WwiaAL"));
    // Resolve follows the rule for type names and gives the first row; Lookup reads the name-key
    // array, which a later registration of the same name has overwritten. Where HINST occurs twice
    // the two answers differ, and where it occurs once they are the same element.
    EXPECT_EQ(Resolve("hinst"), Row(Hinst1));
    EXPECT_EQ(Lookup("hinst"), Row(Hinst2 ? Hinst2 : Hinst1));
    // A field registered with the type name HINST shows which of the two ways the table uses: it
    // has the first type, as Resolve does.
    EXPECT_EQ(NamedAs<TAbsTypedElement>(M, "Instance")->PasType(), Row(Hinst1));
    EXPECT_EQ(RowAs<TPascalType>(Hinst1)->PasTypeKind(), In(M, "Os") ? KT::ktUInt32 : KT::ktUnknown);
    EXPECT_EQ(Describe(Named(M, "PackageInfo")), "type PackageInfo ktUnknown");
    // The second PackageInfo is a real pointer type, but it comes too late for type names: they
    // keep finding the first one, of unknown kind, and only Lookup reaches this one.
    EXPECT_EQ(Describe(Named(M, "PackageInfo", 2)), "type PackageInfo ktPointer");
    EXPECT_EQ(Resolve("PackageInfo"), Named(M, "PackageInfo"));
    EXPECT_EQ(Lookup("packageinfo"), Named(M, "PackageInfo", 2));
    // On the six targets other than Windows an earlier row already bears this name, so the field
    // is the second. The owner check that follows confirms that the number picked the field of
    // TInitContext.
    auto* InitTable = NamedAs<TAbsTypedElement>(M, "InitTable", In(M, "OisaAL") ? 2 : 1);
    EXPECT_EQ(InitTable->Owner()->Name(), "TInitContext");
    EXPECT_EQ(InitTable->PasType(), Named(M, "PackageInfo"));
    // The kind differs between Win32 and the rest, yet OuterContext must point at the same element
    // in both cases, so the field depends on the name being found and not on the kind.
    EXPECT_EQ(Describe(Named(M, "PInitContext")),
              In(M, "W") ? "type PInitContext ktPointer" : "type PInitContext ktUnknown");
    EXPECT_EQ(NamedAs<TAbsTypedElement>(M, "OuterContext")->PasType(), Named(M, "PInitContext"));
    // Case is ignored: the Apple targets' uint32 is what UInt32 finds.
    if (In(M, "Ois")) {
      // The earlier uint32 wins over the later UInt32, and VUInt32 therefore ends up with the
      // unknown kind instead of ktUInt32. Lookup, with the lower-case key, gives the later
      // spelling, so the two rows really do share one key.
      EXPECT_EQ(Resolve("UInt32"), Named(M, "uint32"));
      EXPECT_EQ(NamedAs<TAbsTypedElement>(M, "VUInt32")->PasTypeKind(), KT::ktUnknown);
      EXPECT_EQ(Lookup("uint32")->Name(), "UInt32");
    } else {
      EXPECT_EQ(NamedAs<TAbsTypedElement>(M, "VUInt32")->PasTypeKind(), KT::ktUInt32);
    }
    // Generic types and names with "<1>".
    EXPECT_EQ(Resolve("IEnumerator"), Named(M, "IEnumerator"));
    EXPECT_EQ(Resolve("IEnumerator<1>"), Named(M, "IEnumerator", 2));
    EXPECT_EQ(NamedAs<TPascalFunction>(M, "GetEnumerator")->ResultType(), Named(M, "IEnumerator"));
    // The second GetEnumerator must return the generic interface. If the parameter count were
    // dropped from the type name, it would get the plain one, which was registered first.
    EXPECT_EQ(NamedAs<TPascalFunction>(M, "GetEnumerator", 2)->ResultType(),
              Named(M, "IEnumerator", 2));
    EXPECT_EQ(NamedAs<TPascalType>(M, "IEnumerator", 2)->NumGenericParams(), 1);
    // The parameter is the shared placeholder type, not an element made for this interface.
    EXPECT_EQ(NamedAs<TPascalType>(M, "IEnumerator", 2)->GenericParams()->front(),
              RunPredefined().PredefinedGenericPlaceholder);
    // TArray is registered under its bare name but asked for as "TArray<1>", so this shows that a
    // parameter's type name passes through the same count rule.
    EXPECT_EQ(NamedAs<TAbsSubprog>(M, "FixArray<1>")->ParamList()->front()->PasType(),
              Named(M, "TArray"));
    EXPECT_EQ(Lookup("ienumerator<1>"), Named(M, "IEnumerator", 2));
    // Overloads: every registration in its list, the array holding the last.
    EXPECT_EQ(Named(*Ids->FuncsList, "UTF8Encode").size(), 3u);
    EXPECT_EQ(Named(*Ids->ProcsList, "UTF8Encode").size(), 1u);
    EXPECT_EQ(Lookup("utf8encode"), Named(M, "UTF8Encode", 4));
    // The last overload has a different number by target: Windows registers two rows of this name
    // and the others three.
    EXPECT_EQ(Lookup("stringelementsize"), Named(M, "StringElementSize", In(M, "Ww") ? 2 : 3));
    EXPECT_EQ(Lookup("monitorwait"), Named(M, "MonitorWait", 2));
    // Fields bearing routine names displace nothing.
    EXPECT_EQ(Lookup("exceptobject"), Named(M, "ExceptObject"));
    EXPECT_TRUE(Lookup("exceptobject")->IsExactly(EC::ecPascalFunction));
    EXPECT_EQ(Lookup("allocmem"), RunPredefined().PredefinedAllocMem);
    // PChar has the kind of the target's simple types.
    const KT PCharKind = In(M, "saA") ? KT::ktWideChar : KT::ktPWideChar;
    // The kind is the one set with the simple types before the member runs. The parameter of
    // LoadResourceModule has to show the same kind, which proves that the member used that PChar
    // and didn't replace it.
    EXPECT_EQ(RunPredefined().PredefinedPChar->PasTypeKind(), PCharKind);
    EXPECT_EQ(NamedAs<TAbsSubprog>(M, "LoadResourceModule")->ParamList()->front()->PasTypeKind(),
              PCharKind);
  }
}

// A run without a member must still work: the System names are absent, while the intrinsic
// routines, the simple types and the generic placeholder are present.
TEST_F(SystemD104, NoMemberForTheThirtyTwoBitAppleTargets) {
  for (CV C : {CV::D104OSX, CV::D104iOSDev}) {
    SCOPED_TRACE(CompilerDisplayName(C));
    Register(C);
    EXPECT_EQ(Lookup("tobject"), nullptr);
    EXPECT_EQ(Lookup("rtlversion"), nullptr);
    const auto Nine = NineRunReferences();
    // Just the first eight entries must be null here, and the placeholder is checked on its own
    // below because it is set without a member.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(*Nine[i], nullptr) << i;
    EXPECT_NE(RunPredefined().PredefinedGenericPlaceholder, nullptr);
    EXPECT_NE(Lookup("sizeof"), nullptr);
    EXPECT_NE(Lookup("nativeint"), nullptr);
    // Closes the run and opens a new one, so the next compiler starts empty. After the last turn
    // the open run is the one that the Win32 registration below uses.
    EndRun();
    BeginRun();
  }
  // Nor does a run for one of them keep what a member run before it set.
  Register(CV::D104Win32);
  // Without this check the null expected at the end would prove nothing, since the reference might
  // never have been set.
  ASSERT_NE(RunPredefined().PredefinedTObjectRoot, nullptr);
  EndRun();
  BeginRun();
  // The second registration must leave null and not the Win32 element, which belonged to a run
  // that has ended.
  Register(CV::D104OSX);
  EXPECT_EQ(RunPredefined().PredefinedTObjectRoot, nullptr);
  EXPECT_EQ(RunPredefined().PredefinedGetMemory, nullptr);
}

// A program that uses System names, analysed for every 10.4 compiler: the
// names every member has resolve to the System elements, each
// target-specific type resolves where the target has it and stays
// unresolved where it does not; without a member nothing of System
// resolves.
namespace {

class SystemD104Uses : public SystemUsesRun {
 protected:
  // Hides the inherited Parse and fixes the program and its kind as a project, so the tests vary
  // nothing but the compiler.
  void Parse(CV Compiler) { SystemUsesRun::Parse("SystemD104Uses.dpr", parsertest::SF::sfProject, Compiler); }

  // What the parse left unresolved, arguments without their lines, sorted.
  std::vector<std::string> Unresolved() const { return Sorted(SystemUsesRun::Unresolved(false)); }
};

// The program's variables of target-specific types and the targets that
// register each type.
const struct {
  // The program declares these variables for every compiler, including those that lack the type.
  // That is what lets the tests check the unresolved case with the same source.
  const char* Var;
  const char* Type;
  // Where a type also appears in the list of names above, as TCPUIDRec does with "WwOsL", the two
  // sets have to agree. TVarArgList leaves out Win32 and the iOS simulator, the two targets for
  // which the earlier test expects "nil".
  const char* Targets;
} kTargetTypes[] = {
    {"CpuId", "TCPUIDRec", "WwOsL"},    {"ShortText", "PShortString", "WwL"},
    {"Locale", "CFLocaleRef", "Ois"},   {"Pointers", "TExceptionPointers", "w"},
    {"Unwinder", "TUnwinder", "s"},     {"ThreadAttr", "pthread_attr_t", "OisaAL"},
    {"Thunk", "TImageThunkData", "Ww"}, {"Args", "TVarArgList", "wOiaAL"},
};

}  // namespace

TEST_F(SystemD104Uses, EveryNameResolvesWhereTheTargetHasIt) {
  for (CV C : kD104) {
    SCOPED_TRACE(CompilerDisplayName(C));
    Parse(C);
    // A fatal assertion inside a helper returns from that helper alone, so the test has to ask for
    // it before it uses the result of the parse.
    ASSERT_FALSE(HasFatalFailure());
    // Collects the texts that the parse should report. On Win32 these are the five variables Args,
    // Locale, Pointers, ThreadAttr and Unwinder, because CpuId, ShortText and Thunk have their
    // types there.
    std::vector<std::string> Lacking;
    for (const auto& T : kTargetTypes) {
      TAbsBaseElement* V = Declared(T.Var);
      ASSERT_NE(V, nullptr) << T.Var;
      if (In(C, T.Targets)) {
        ASSERT_NE(V->PasType(), nullptr) << T.Var;
        EXPECT_EQ(V->PasType()->Name(), T.Type);
        EXPECT_TRUE(IsSystemElement(V->PasType())) << T.Type;
        // The element is looked up by its lower-case name, the form of the keys, and must be the
        // one that the variable points at.
        EXPECT_EQ(V->PasType(), predeftest::LookupPredefined(AsciiLowerCase(T.Type)));
      } else {
        Lacking.push_back(std::string("untyped ") + T.Var);
      }
    }
    // Unresolved returns its texts sorted and the vectors are compared in order, so this list,
    // built in table order, needs the same sorting.
    std::sort(Lacking.begin(), Lacking.end());
    // Nothing else is left unresolved.
    EXPECT_EQ(Unresolved(), Lacking);

    TAbsBaseElement* Obj = Declared("Obj");
    TAbsBaseElement* Intf = Declared("Intf");
    TAbsBaseElement* Id = Declared("MainId");
    // The casts stand before the null check, which is harmless because a null pointer stays null
    // when cast. Nothing is dereferenced until the assertion has passed.
    auto* Counter = static_cast<TPascalType*>(Declared("TCounter"));
    auto* Run = static_cast<TAbsSubprog*>(Declared("Run"));
    ASSERT_TRUE(Obj && Intf && Id && Counter && Run);
    EXPECT_EQ(Obj->PasType(), RunPredefined().PredefinedTObjectRoot);
    EXPECT_EQ(Intf->PasType(), RunPredefined().PredefinedIInterfaceRoot);
    EXPECT_EQ(Counter->Owner(), RunPredefined().PredefinedTInterfacedObjectType);
    // The count has to be right before item 0 is read, so this one is fatal.
    ASSERT_EQ(Counter->NumInterfaces(), 1);
    EXPECT_EQ(Counter->InterfaceItem(0), RunPredefined().PredefinedIInterfaceRoot);
    // TThreadID is 64-bit on Linux64 alone.
    ASSERT_NE(Id->PasType(), nullptr);
    EXPECT_TRUE(IsSystemElement(Id->PasType()));
    EXPECT_EQ(static_cast<const TAbsTypedElement*>(Id)->PasTypeKind(),
              C == CV::D104Linux64 ? KT::ktUInt64 : KT::ktUInt32);
    // The targets of absolute.
    for (const char* N : {"hinstance", "mainthreadid"}) {
      TAbsElement* Target = predeftest::LookupPredefined(N);
      // The check is fatal because the next line dereferences the element, and it also rules out a
      // variable of the same name outside System.
      ASSERT_TRUE(IsSystemElement(Target)) << N;
      EXPECT_TRUE(Target->AbsoluteSource()) << N;
    }

    // The calls, in the order of the code, are the System routines.
    auto* Monitor = static_cast<TPascalType*>(predeftest::LookupPredefined("tmonitor"));
    ASSERT_NE(Monitor, nullptr);
    // Finds a method by name and number of parameters, since overloads make the name alone
    // ambiguous. A routine without a parameter list counts as having none. The first match is
    // returned, or null if nothing fits.
    auto MethodOf = [](const TMembers& Members, std::string_view Name,
                       std::size_t NumParams) -> TAbsSubprog* {
      for (TAbsBaseElement* M : Members)
        if (M->IsSubprog() && M->Name() == Name) {
          auto* S = static_cast<TAbsSubprog*>(M);
          if ((S->ParamList() ? S->ParamList()->size() : 0) == NumParams) return S;
        }
      return nullptr;
    };
    // The order is that of the calls in the program's Run, so a change to the program has to be
    // repeated here. Enter and Exit are searched among the class members of TMonitor, whereas
    // Create is searched among the ordinary members of TObject.
    const std::vector<const TAbsSubprog*> Expected = {
        MethodOf(RunPredefined().PredefinedTObjectRoot->Members(), "Create", 0),
        RunPredefined().PredefinedGetMem,
        RunPredefined().PredefinedAllocMem,
        RunPredefined().PredefinedMove,
        RunPredefined().PredefinedFreeMem,
        MethodOf(Monitor->ClassMembers(), "Enter", 1),
        MethodOf(Monitor->ClassMembers(), "Exit", 1),
        RunPredefined().PredefinedTObjectFree};
    std::vector<const TAbsSubprog*> Calls;
    for (std::int32_t I = 0; I < Run->NumCalls(); ++I) Calls.push_back(Run->CallsItem(I));
    // Comparing the whole lists also catches a call that was recorded twice, left out or put in a
    // different order.
    EXPECT_EQ(Calls, Expected);
    for (const TAbsSubprog* S : Expected) EXPECT_TRUE(IsSystemElement(S));
  }
}

TEST_F(SystemD104Uses, WithoutAMemberTObjectStaysUnresolved) {
  for (CV C : {CV::D104OSX, CV::D104iOSDev}) {
    SCOPED_TRACE(CompilerDisplayName(C));
    Parse(C);
    ASSERT_FALSE(HasFatalFailure());
    // The tests below look for single texts in this list and don't compare it whole, as many other
    // System names in the program stay unresolved too.
    const std::vector<std::string> Left = Unresolved();
    EXPECT_THAT(Left, ::testing::Contains("untyped Obj"));
    EXPECT_THAT(Left, ::testing::Contains("type TInterfacedObject"));
    // Target sets play no part here: without a member all eight variables stay untyped, whatever
    // letters their types carry.
    for (const auto& T : kTargetTypes)
      EXPECT_THAT(Left, ::testing::Contains(std::string("untyped ") + T.Var));
    EXPECT_EQ(predeftest::LookupPredefined("tobject"), nullptr);
    EXPECT_EQ(RunPredefined().PredefinedTObjectRoot, nullptr);
    // The intrinsic routines are still there.
    EXPECT_NE(predeftest::LookupPredefined("getmem"), nullptr);
  }
}
