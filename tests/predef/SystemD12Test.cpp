// The Delphi 12 System members of the Windows and macOS targets: which
// compiler runs which member, how many registrations of each operation a
// member makes, sample rows of every kind, the type-name rule and the
// process-wide references.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "predef/SystemMemberSupport.h"

using namespace predeftest;

namespace {

// Each row pairs a compiler with its member function, the total number of registrations and eight
// counts, one per registration operation. The eight must add up to the total: for D12Win32, 86 +
// 240 + 257 + 2 + 278 + 142 + 91 + 218 = 1314. Row numbers start at 1, so the total is also the
// number of the last row, which is why the Win32, OSX64 and OSXARM64 samples end at rows 1314,
// 1294 and 1279 with GetRTLVersion. A row added to a member changes the total, one of the eight
// counts and the number of each row after it.
const TMemberCounts kMembers[] = {
    {CV::D12Win32, &DeclareSystemD12Win32, 1314, {86, 240, 257, 2, 278, 142, 91, 218}},
    {CV::D12Win64, &DeclareSystemD12Win64, 1319, {86, 242, 259, 2, 276, 143, 90, 221}},
    {CV::D12OSX64, &DeclareSystemD12OSX64, 1294, {81, 257, 248, 2, 264, 140, 80, 222}},
    {CV::D12OSXARM64, &DeclareSystemD12OSXARM64, 1279, {76, 249, 251, 2, 257, 140, 81, 223}},
};

// Fixture of the tests that need a registration run. It adds a table-driven row check to what
// SystemMemberRun provides.
class SystemD12 : public SystemMemberRun {
 protected:
  // Registers the compiler's member once and then compares the text of the chosen rows. The
  // registered rows stay in place afterwards, so a test can go on to check pointers and member
  // lists with Row and RowAs without registering again.
  void ExpectRows(CV Compiler, const std::vector<std::pair<std::size_t, std::string>>& Cases) {
    RegisterRows(Compiler);
    // EXPECT rather than ASSERT lets the loop run through all cases. One row too many or too few
    // shifts everything behind it, so the lowest failing row number shows where the table and the
    // expectation part.
    for (const auto& [N, Text] : Cases) EXPECT_EQ(Describe(Row(N)), Text) << "row " << N;
  }
};

}  // namespace

TEST(SystemMembersD12, CompilerValuesSelectTheirMember) {
  ExpectMembersSelected(kMembers);
  // These two compilers are Delphi 12 values as well, but they get no member at all instead of the
  // table of a related target.
  EXPECT_EQ(SystemMemberOf(CV::D12OSX), nullptr);
  EXPECT_EQ(SystemMemberOf(CV::D12iOSDev), nullptr);
  // Members of the other targets are separate tables.
  EXPECT_NE(SystemMemberOf(CV::D11Win32), &DeclareSystemD12Win32);
}

// The counts per operation say more than the total: a constant registered as a variable would
// leave 1314 unchanged but alter two of the eight counts.
TEST_F(SystemD12, EachMemberRegistersItsCountPerOperation) {
  ExpectEachMemberCounts(kMembers);
}

TEST_F(SystemD12, NoMemberForTheThirtyTwoBitAppleTargets) {
  // Each compiler is checked in a run of its own, so nothing left from the first can satisfy or
  // spoil the null checks of the second.
  for (CV C : {CV::D12OSX, CV::D12iOSDev}) {
    SCOPED_TRACE(CompilerDisplayName(C));
    Register(C);
    // Lookup takes the lower-case form of a name. Both a type and a variable are tried, since with
    // no member neither may exist.
    EXPECT_EQ(Lookup("tobject"), nullptr);
    EXPECT_EQ(Lookup("hinstance"), nullptr);
    EXPECT_EQ(RunPredefined().PredefinedTObjectRoot, nullptr);
    EXPECT_EQ(RunPredefined().PredefinedIInterfaceRoot, nullptr);
    // The placeholder and sizeof exist even though no System member ran. That shows the run itself
    // took place, so the null results above come from the absent member and not from a
    // registration that did nothing.
    EXPECT_NE(RunPredefined().PredefinedGenericPlaceholder, nullptr);
    EXPECT_NE(Lookup("sizeof"), nullptr);
    // The order matters: the old run is closed before the next begins, and after the last pass a
    // run is open again, as it was when the loop started.
    EndRun();
    BeginRun();
  }
}

// Sample rows of the tables of the D12Win32 listing: owners, types found
// or given by the last registered type, parameters, directives,
// visibilities and value texts.
TEST_F(SystemD12, Win32Rows) {
  // How to read the texts: a bare name is the type element found, a kind in angle brackets means a
  // kind without a type element, and "-" means neither. A number after "#" is the position in the
  // enumeration: dliStartProcessing in row 36 is #0, so dliNoteEndProcessing in row 42 is #6. "of"
  // names the owner, square brackets hold directives, and a trailing "class" marks class members.
  // Because the found type is printed, a row can show a type that looks out of place, such as
  // TFileIOFunc in UpCase.
  ExpectRows(CV::D12Win32, {
      {4, "var TlsIndex: LongWord"},
      {6, "var HInstance: -"},
      {9, "var DllProcEx: - [absolute]"},
      {11, "var CoverageLibraryName: <ktArrayDyn>"},
      {14, "type HINST ktUnknown"},
      {16, "proc VclInit(46 Boolean, 46 Boolean, 46 LongInt, 46 Boolean) [cdecl]"},
      {26, "field szName of ImgDelayDescr: - {33}"},
      {36, "const dliStartProcessing of dliNotification #0"},
      {42, "const dliNoteEndProcessing of dliNotification #6"},
      {71, "proc UnloadDelayLoadedDLL2(46 TDelayedLoadHook) [stdcall]"},
      {73, "const RTLVersion = \"36.00\""},
      {74, "const RTLVersion121 <ktBoolean> = \"True\""},
      {144, "const vtUnicodeString = \"17\""},
      {158, "const vmtEquals"},
      {184, "type TArray<1> ktArrayDyn"},
      {185, "type TObject ktClass"},
      {186, "ctor Create of TObject() {33}"},
      {188, "sproc DisposeOf of TObject() [deprecated] {33}"},
      {190, "sfunc ClassType of TObject(): TObject {33}"},
      {191, "sfunc FieldAddress of TObject(47 TObject): Pointer [overload] {33}"},
      {193, "sfunc GetInterface of TObject(47 TObject, 52 -): Boolean {33}"},
      {196, "sfunc ToString of TObject(): <ktUnicodeString> [virtual] {33}"},
      {200, "sproc Dispatch of TObject(50 -) [virtual] {33}"},
      {203, "dtor Destroy of TObject() [virtual] {33}"},
      {204, "sfunc GetDisposed of TObject(): Boolean {31}"},
      {207, "sfunc ClassName of TObject(): <ktUnicodeString> {33} class"},
      {212, "sfunc InheritsFrom of TObject(46 TObject): Boolean {33} class"},
      {226, "field D1 of TGUID: Cardinal {33}"},
      {229, "field D4 of TGUID: <ktArrayDyn> {33}"},
      {234, "sfunc Create of TGUID(48 -, 46 Boolean =): TGUID [overload] {33} class"},
      {235, "sfunc Create of TGUID(47 ktArrayDyn, 46 Cardinal, 46 Boolean =): TGUID [overload] {33} class"},
      {250, "op Equal of TMethod(47 TMethod, 47 TMethod): Boolean {33}"},
      {265, "field FFlag of StoredAttribute: Boolean {0}"},
      {271, "const mkNoDefine of HPPGENAttribute = \"1\""},
      {277, "ctor Create of HPPGENAttribute(47 Integer, 47 UnicodeString =) [overload] {33}"},
      {289, "type PWaitingThread ktPointer in TMonitor"},
      {295, "const YieldThreshold of TSpinWait = \"10\""},
      {298, "field FCount of TSpinWait: Integer {29}"},
      {305, "field FLockCount of TMonitor: Integer {33}"},
      {317, "sproc Destroy of TMonitor() [overload] {29}"},
      {318, "sfunc TryEnter of TMonitor(): Boolean [overload] {0}"},
      {330, "sproc Destroy of TMonitor(47 TObject) [overload] {29} class"},
      {344, "func MonitorEnter(47 TObject, 46 Cardinal =): Boolean"},
      {348, "func MonitorWait(47 TObject, 47 TObject, 46 Cardinal): Boolean [overload]"},
      {353, "const S_FALSE = \"$00000001\""},
      {354, "const E_NOINTERFACE"},
      {358, "sfunc QueryInterface of IInterface(47 TGUID, 52 -): HRESULT [stdcall] {33}"},
      {369, "type IEnumerator<1> ktInterface"},
      {372, "sfunc GetEnumerator of IEnumerable<1>(): IEnumerator<1> {33}"},
      {385, "const objDestroyingFlag of TInterfacedObject"},
      {386, "sfunc GetRefCount of TInterfacedObject(): Integer {29}"},
      {387, "field FRefCount of TInterfacedObject: Integer {31}"},
      {393, "sproc __MarkDestroying of TInterfacedObject(48 -) {31} class"},
      {394, "sfunc NewInstance of TInterfacedObject(): TObject [override] {33} class"},
      {400, "sfunc QueryInterface of TContainedObject(47 TGUID, 52 -): HRESULT [stdcall, virtual] {31}"},
      {403, "ctor _Create of TClassHelperBase(46 TObject) {31}"},
      {648, "field VChar of TVarRec: TVarRec {33}"},
      {717, "ctor Create of TMarshal() {36}"},
      {726, "sproc Copy of TMarshal(47 TMarshal, 46 Integer, 46 TPtrWrapper, 46 Integer) [overload] {36} class"},
      {758, "sfunc FixArray<1> of TMarshal(47 TArray<1>): TPtrWrapper [overload] {36} class"},
      {763, "sfunc UnsafeAddrOf of TMarshal(50 -): TPtrWrapper {36} class"},
      {808, "field UnitNames of TPackageTypeInfo: TPackageTypeInfo {33}"},
      {842, "var HPrevInst: LongWord [deprecated]"},
      {882, "var CPUIDTable: <ktArrayDyn> [platform]"},
      {883, "func GetCPUID(46 UInt32, 46 UInt32 =): TCPUIDRec [platform]"},
      {899, "const sLineBreak"},
      {902, "type HINST ktUInt32"},
      {911, "proc GetMemoryManager(49 TMemoryManager) [deprecated, overload]"},
      // The memory-manager counters are deprecated.
      {923, "var AllocMemCount: Integer [deprecated]"},
      {924, "var AllocMemSize: Integer [deprecated]"},
      {943, "const fmClosed = \"$D7B0\""},
      // The file and text records: arrays have a kind only; _PAnsiChr,
      // which no type bears, gives the record registered just before.
      {955, "field BufPtr of TFileRec: TFileRec {33}"},
      {960, "field UserData of TFileRec: <ktArrayDyn> {33}"},
      {961, "field Name of TFileRec: <ktArrayDyn> {33}"},
      {965, "field Buffer of TTextRec: TTextBuf {33}"},
      {969, "field MBCSBuffer of TTextRec: <ktArrayDyn> {33}"},
      {970, "field UTF16Buffer of TTextRec: <ktArrayDyn> {33}"},
      {979, "func Flush(49 Text): Integer"},
      {983, "proc Move(48 -, 50 -, 46 NativeInt)"},
      {989, "func UpCase(46 TFileIOFunc): TFileIOFunc [overload]"},
      {1063, "func UTF8ToString(47 ktArrayDyn): UnicodeString [deprecated, overload]"},
      {1105, "func LoadResourceModule(46 PChar, 46 Boolean =): THandle"},
      {1106, "proc EnumModules(46 TEnumModuleFunc, 46 Pointer) [overload]"},
      {1109, "proc EnumResourceModules(46 TEnumModuleFuncLW, 46 Pointer) [overload]"},
      {1113, "proc RemoveModuleUnloadProc(46 TModuleUnloadProcLW) [overload]"},
      // Empty type names: no type and no kind.
      {1116, "field Module of TResStringRec: - {33}"},
      {1118, "var LoadResStringFunc: -"},
      {1132, "field aSingle of TSingleRec: Single {29}"},
      // TSingleRec's methods: record methods, private up to SetSign.
      {1135, "sproc InternalSetBytes of TSingleRec(46 Cardinal, 47 UInt8) {29}"},
      {1136, "sproc InternalSetWords of TSingleRec(46 Cardinal, 47 UInt16) {29}"},
      {1139, "sproc SetBytes of TSingleRec(46 Cardinal, 47 UInt8) {29}"},
      {1140, "sproc SetWords of TSingleRec(46 Cardinal, 47 UInt16) {29}"},
      {1146, "sproc SetSign of TSingleRec(46 Boolean) {29}"},
      {1147, "sfunc Exponent of TSingleRec(): Integer {33}"},
      {1151, "sproc BuildUp of TSingleRec(47 Boolean, 47 UInt64, 47 Integer) {33}"},
      {1153, "op Explicit of TSingleRec(46 TSingleRec): Extended {33}"},
      {1166, "op Explicit of TExtended80Rec(46 TExtended80Rec): Extended {33}"},
      {1169, "func Int(47 Double): Double [overload]"},
      {1177, "func Tangent(47 Double): Double [overload]"},
      {1178, "proc SineCosine(47 Double, 49 Double, 49 Double) [overload]"},
      {1181, "proc Mark() [deprecated]"},
      {1182, "proc Release() [deprecated]"},
      {1183, "var AlternateWriteUnicodeStringProc: -"},
      {1207, "field ExceptionInformation of TExceptionRecord: <ktArrayDyn> {33}"},
      {1215, "field ContextRecord of TExceptionPointers: TExceptionPointers {33}"},
      {1231, "proc SetAnsiString(46 TExceptionPointers, 46 TExceptionPointers, 46 Integer, 46 Word) [overload]"},
      {1259, "proc FPower10() [deprecated]"},
      {1266, "func GetMemory(46 NativeInt): Pointer [cdecl]"},
      {1270, "const reNone of TRuntimeError #0"},
      {1298, "const reObjectDisposed of TRuntimeError #28"},
      {1307, "func LocaleCharsFromUnicode(46 Cardinal, 46 Cardinal, 46 PWideChar, 46 Integer, "
             "46 PLongBool, 46 Integer, 46 PLongBool, 46 PLongBool): Integer [overload]"},
      {1311, "const CP_UTF8 = \"65001\""},
      {1314, "func GetRTLVersion(): Word"},
  });
  // The second HINST and PackageInfo are other elements than the first.
  EXPECT_NE(Row(14), Row(902));
  // BufPtr's record is TFileRec itself, with its kind.
  EXPECT_EQ(RowAs<TPascalField>(955)->PasType(), Row(948));
  // The kind is taken over from the type that was found. Compare UserData in row 960, which has
  // the kind ktArrayDyn but no type element.
  EXPECT_EQ(RowAs<TPascalField>(955)->PasTypeKind(), KT::ktRecord);
  // Row 812 is a second element of this name; the first PackageInfo is row 15.
  EXPECT_EQ(Describe(Row(812)), "type PackageInfo ktPointer");
}

// Checks the links between elements, which the row texts show only in part: ancestor, nesting,
// member order, generic parameters and enumeration values.
TEST_F(SystemD12, Win32TypesAndTheirMembers) {
  RegisterRows(CV::D12Win32);
  auto* TObj = RowAs<TPascalType>(185);
  // For a type, Owner is the ancestor and not the enclosing type, which NestedOuter gives. TObject
  // is a root and so has none.
  EXPECT_EQ(TObj->Owner(), nullptr);
  // Instance and class members are kept in two lists, so only their sum can be compared with the
  // number of rows that belong to the class.
  EXPECT_EQ(TObj->Members().Count() + TObj->ClassMembers().Count(), 36);
  // Comparing the whole vector fixes the order and rules out extra members. The ten names are
  // those of rows 385 to 394, directly behind the type in row 384.
  EXPECT_EQ(MemberNames(RowAs<TPascalType>(384)),
            (std::vector<std::string>{"objDestroyingFlag", "GetRefCount", "FRefCount",
                                      "QueryInterface", "_AddRef", "_Release", "AfterConstruction",
                                      "BeforeDestruction", "__MarkDestroying", "NewInstance"}));
  // Only the interface's own methods are listed. QueryInterface, _AddRef and _Release stay with
  // the ancestor in row 357.
  EXPECT_EQ(MemberNames(RowAs<TPascalType>(379)),
            (std::vector<std::string>{"GetTypeInfoCount", "GetTypeInfo", "GetIDsOfNames", "Invoke"}));
  // TMonitor: its four nested types, then its own rows 305 to 342.
  auto* Monitor = RowAs<TPascalType>(288);
  // The nested types stand between TMonitor in row 288 and its own members, and each is followed
  // by its own rows. The last, row 301, takes rows 302 to 304 for FLock, Enter and Exit, so
  // registration has to return to TMonitor at row 305.
  for (std::size_t N : {289u, 290u, 294u, 301u})
    EXPECT_EQ(RowAs<TPascalType>(N)->NestedOuter(), Monitor) << N;
  // The range mixes fields, methods and class methods, so the rows are cast to the common base
  // that has Owner. The cast is unchecked: each row from 305 to 342 has to be a TAbsBaseElement,
  // and the bounds must move along when rows are inserted before or within them.
  for (std::size_t N = 305; N <= 342; ++N)
    EXPECT_EQ(static_cast<TAbsBaseElement*>(Row(N))->Owner(), Monitor) << N;
  EXPECT_EQ(MemberNames(RowAs<TPascalType>(301)),
            (std::vector<std::string>{"FLock", "Enter", "Exit"}));
  // Classes descend from TObject, interfaces from IInterface.
  for (std::size_t N : {258u, 264u, 384u, 396u, 716u})
    EXPECT_EQ(RowAs<TPascalType>(N)->Owner(), TObj) << N;
  // Interfaces have a root of their own, row 357, which the line after this loop shows to have no
  // ancestor. They do not hang below TObject.
  for (std::size_t N : {361u, 363u, 369u, 379u})
    EXPECT_EQ(RowAs<TPascalType>(N)->Owner(), RowAs<TPascalType>(357)) << N;
  EXPECT_EQ(RowAs<TPascalType>(357)->Owner(), nullptr);
  // Generic types carry the placeholder.
  auto* Gen = RowAs<TPascalType>(369);
  // The parameter count is also part of the name by which the type is found: one parameter makes
  // it IEnumerator<1>.
  EXPECT_EQ(Gen->NumGenericParams(), 1);
  // ASSERT, because the next line dereferences the list.
  ASSERT_NE(Gen->GenericParams(), nullptr);
  EXPECT_EQ(Gen->GenericParams()->at(0), RunPredefined().PredefinedGenericPlaceholder);
  // TTypeKind's values are numbered in row order; tkAnsiChar to
  // tkShortString belong to no type and have no value.
  EXPECT_EQ(RowAs<TPascalConstant>(551)->EnumOrdinal(), 22u);
  // These six constants come after the TTypeKind rows but must not be attached to that type, so
  // both the owner and the value are checked.
  for (std::size_t N = 573; N <= 578; ++N) {
    EXPECT_EQ(RowAs<TPascalConstant>(N)->Owner(), nullptr) << N;
    // A key of -1 means that there is no value text. Otherwise ValueKey is a key into the string
    // table, as the last test of this file uses it.
    EXPECT_EQ(RowAs<TPascalConstant>(N)->ValueKey(), -1) << N;
  }
  // Row 225 is the record that the field rows D1 to D4 follow. HasField tells whether a type has
  // fields of its own, and for TObject it differs between targets: true in D12OSX64, false in
  // D12OSXARM64.
  EXPECT_TRUE(RowAs<TPascalType>(225)->HasField());
  for (TAbsElement* E : Rows) ASSERT_NE(E, nullptr);
  // Every parameter is named "x" and none is in a list.
  EXPECT_EQ(RowAs<TAbsSubprog>(16)->ParamList()->at(0)->Name(), "x");
}

TEST_F(SystemD12, Win64Rows) {
  // Only the head, rows 13 to 19, is checked by number. The other rows are found by name, so they
  // hold wherever they stand in the table.
  constexpr CV C = CV::D12Win64;
  RegisterRows(C);
  // Nth chooses among rows of the same name, counted from 1. RowNamed gives 0 for a name without a
  // row; that is turned into the text "none: Name", so a missing row fails with a readable message
  // instead of asking for row 0.
  const auto At = [&](std::string_view Name, int Nth = 1) {
    const std::size_t N = RowNamed(C, Name, Nth);
    return N ? Describe(Row(N)) : std::string("none: ") + std::string(Name);
  };
  // The head: FSSegBase, GSSegBase, PInitContext, PackageInfo, HINST.
  EXPECT_EQ(RowNamed(C, "PtrToNil"), 13u);
  EXPECT_EQ(Describe(Row(14)), "const FSSegBase");
  EXPECT_EQ(Describe(Row(15)), "const GSSegBase");
  EXPECT_EQ(Describe(Row(16)), "type PInitContext ktUnknown");
  EXPECT_EQ(Describe(Row(17)), "type PackageInfo ktUnknown");
  EXPECT_EQ(Describe(Row(18)), "type HINST ktUnknown");
  EXPECT_EQ(Describe(Row(19)), "proc VclInit(46 Boolean, 46 Boolean, 46 HINST, 46 Boolean) [cdecl]");
  // The text in row 19 would read the same for either HINST, so the pointer is compared: the
  // parameter must hold the one in row 18, which is already registered when VclInit is.
  EXPECT_EQ(RowAs<TAbsSubprog>(19)->ParamList()->at(2)->PasType(), Row(18));
  EXPECT_EQ(At("IntPtr"), "type IntPtr ktInt64");
  EXPECT_EQ(At("UIntPtr"), "type UIntPtr ktUInt64");
  EXPECT_EQ(At("vmtArcOffset"), "const vmtArcOffset = \"0\"");
  EXPECT_EQ(At("vmtSelfPtr"), "const vmtSelfPtr");
  EXPECT_EQ(At("vmtParent"), "const vmtParent");
  EXPECT_EQ(At("hfMonitorOffset"), "const hfMonitorOffset = \"0\"");
  EXPECT_EQ(At("CPP_ABI_1"), "sproc CPP_ABI_1 of TObject() [virtual] {33}");
  // Three rows lie between the destructor and GetDisposed here, whereas in D12Win32 they are
  // neighbours in rows 203 and 204.
  EXPECT_EQ(Describe(Row(RowNamed(C, "Destroy") + 4)), "sfunc GetDisposed of TObject(): Boolean {31}");
  EXPECT_EQ(At("_Filler"), "field _Filler of TInterfaceEntry: UInt32 {33}");
  EXPECT_EQ(At("THandle"), "type THandle ktUInt64");
  EXPECT_EQ(At("NumSmallBlockTypes"), "const NumSmallBlockTypes = \"46\"");
  EXPECT_EQ(At("TVarArgList"), "type TVarArgList ktPointer");
  // The next row is already another type, so TVarArgList is a plain pointer without fields. In
  // D12OSX64 it is a record.
  EXPECT_EQ(Describe(Row(RowNamed(C, "TVarArgList") + 1)), "type PMemoryManager ktPointer");
  EXPECT_EQ(At("RaiseExceptionProc"), "var RaiseExceptionProc: TRaiseExceptionProc");
  for (const char* N : {"HRSRC", "TResourceHandle", "HMODULE", "HGLOBAL"})
    EXPECT_EQ(At(N), std::string("type ") + N + " ktUInt64");
  // The second HINST has a real kind, while the one in row 18 is ktUnknown. Both remain as
  // separate elements.
  EXPECT_EQ(At("HINST", 2), "type HINST ktUInt64");
  EXPECT_EQ(At("femINEXACT"), "const femINEXACT = \"$1000\"");
  EXPECT_EQ(At("femINVALID"), "const femINVALID = \"$0080\"");
  EXPECT_EQ(At("ferTOWARDZERO"), "const ferTOWARDZERO = \"$6000\"");
  // With the next line this pins the order of three neighbouring rows: femALLEXCEPT,
  // feeDENORMALOPERAND, femDENORMALOPERAND.
  EXPECT_EQ(RowNamed(C, "feeDENORMALOPERAND"), RowNamed(C, "femALLEXCEPT") + 1);
  EXPECT_EQ(RowNamed(C, "femDENORMALOPERAND"), RowNamed(C, "feeDENORMALOPERAND") + 1);
  // 0 means that the table has no row of this name.
  EXPECT_EQ(RowNamed(C, "DLLSaveEBP"), 0u);
  // The field shows its own record as its type, just as BufPtr does in TFileRec.
  EXPECT_EQ(At("ExitDllJmpBuf"), "field ExitDllJmpBuf of TInitContext: TInitContext {33}");
  // Here it is a function with two parameters; in D12Win32, row 1259, it is a procedure without
  // any.
  EXPECT_EQ(At("FPower10"), "func FPower10(46 Extended, 46 Integer): Extended [deprecated]");
  EXPECT_EQ(At("GetMemory"), "func GetMemory(46 NativeInt): Pointer [cdecl]");
}

TEST_F(SystemD12, OSX64Rows) {
  // In this table the reference count belongs to TObject: objDestroyingFlag, FRefCount,
  // __ObjAddRef and __MarkDestroying are TObject's rows 178, 180, 161 and 197. In the Win32 and
  // OSXARM64 tables the flag, the field and __MarkDestroying belong to TInterfacedObject.
  // Expectations for these two classes therefore cannot be copied from one target to another.
  ExpectRows(CV::D12OSX64, {
      {1, "const MAX_EXCEPTION_PORTS = \"16\""},
      {3, "field eh_port_masks of TMachEHData: <ktArrayDyn> {33}"},
      {8, "sfunc Get of TMachEHData(46 TMachEHData, 46 TMachEHData): Integer {33}"},
      {10, "type uint32 ktUnknown"},
      {26, "var RTLExceptionPort: uint32"},
      {32, "proc lldb_invoke_except_handler(46 UnicodeString)"},
      {35, "proc VclInit(46 Boolean, 46 Boolean, 46 LongInt, 46 Boolean) [cdecl]"},
      {37, "func GetThisModuleHandle(): -"},
      {38, "const RTLVersion = \"36.00\""},
      {57, "type UTF8Char ktUnknown"},
      {59, "type MarshaledString ktPWideChar"},
      {96, "const vtString"},
      {97, "const vtPointer = \"5\""},
      {110, "const vmtArcOffset"},
      {123, "const vmtObjAddRef"},
      {152, "type TObject ktClass"},
      {155, "sproc DisposeOf of TObject() {33}"},
      {161, "sfunc __ObjAddRef of TObject(): Integer [virtual] {33}"},
      {172, "dtor Destroy of TObject() [virtual] {31}"},
      {175, "sproc CPP_ABI_3 of TObject() [virtual] {31}"},
      {178, "const objDestroyingFlag of TObject"},
      {180, "field FRefCount of TObject: Integer {31}"},
      {197, "sproc __MarkDestroying of TObject(48 -) {31} class"},
      {198, "sfunc __SetDisposed of TObject(48 -): Boolean {31} class"},
      {218, "field _Filler of TInterfaceEntry: uint32 {33}"},
      {263, "type CheckForCyclesProc ktProceduralType"},
      {364, "sfunc QueryInterface of TInterfacedObject(47 TGUID, 52 -): HRESULT [stdcall] {31}"},
      {387, "type UTF8String ktUnknown"},
      {619, "field VObject of TVarRec: Pointer {33}"},
      {632, "type TVarArgList ktRecord"},
      {816, "var ArgValues: TRaiseExceptionProc [platform]"},
      {843, "var DefaultFPEnv: uint32 [platform]"},
      {853, "func SetUTF8CompareLocale(47 UnicodeString): Boolean [platform]"},
      {861, "type HINST ktUInt32"},
      {864, "func FindResource(46 HMODULE, 46 PChar, 46 PChar): TResourceHandle"},
      {869, "func FreeResource(46 HGLOBAL): LongBool"},
      {881, "func AllocMem(46 NativeInt): Pointer"},
      {887, "const PTHREAD_ATTR_SIZE = \"36\""},
      {891, "field opaque of TSchedParam: <ktArrayDyn> {33}"},
      {900, "func BeginThread(46 PThreadAttr, 46 TThreadFunc, 46 Pointer, 49 TThreadID): Integer"},
      {942, "proc Move(48 -, 50 -, 46 NativeInt)"},
      {971, "const feeDENORMALOPERAND"},
      {1035, "field Instance of TLibModule: HINST {33}"},
      {1041, "field InstanceVar of TLibModule: Pointer [platform] {33}"},
      {1071, "field Key of TResStringRec: MarshaledAString {33}"},
      {1140, "field OuterContext of TInitContext: PInitContext {33}"},
      {1147, "field ExitDllJmpBuf of TInitContext: TInitContext {33}"},
      {1151, "const _URC_NO_REASON of TUnwindReasonCode #0"},
      {1160, "const _URC_FAILURE of TUnwindReasonCode #9"},
      {1164, "field exception_cleanup of TUnwindException: TUnwindException {33}"},
      {1183, "var ExceptObjProc: TGetExceptionObject"},
      {1190, "func StringElementSize(47 TGetExceptionObject): Word [overload]"},
      {1230, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},
      {1237, "func GetMemory(46 NativeInt): Pointer [cdecl]"},
      {1269, "const reCodesetConversion of TRuntimeError #28"},
      {1273, "func GetLastError(): Integer"},
      {1283, "func LocaleCharsFromUnicode(47 PLongBool, 46 Cardinal, 46 PWideChar, 46 Integer, "
             "46 PLongBool, 46 Integer, 46 PLongBool, 46 PLongBool): Integer [overload]"},
      {1290, "type CFLocaleRef ktPointer"},
      {1292, "const LibCPP = \"stdc++\""},
      {1294, "func GetRTLVersion(): Word"},
  });
  // The uint32 of row 10 is what every later type name UInt32 finds; the
  // HINST of row 861 is the only one; the first PInitContext is row 33.
  EXPECT_EQ(RowAs<TPascalField>(218)->PasType(), Row(10));
  EXPECT_EQ(RowAs<TPascalField>(1035)->PasType(), Row(861));
  // OuterContext in row 1140 comes after both types named PInitContext, rows 33 and 1138, and
  // still takes the first. The next line confirms that row 1138 bears the same name, so there
  // really is a choice to make.
  EXPECT_EQ(RowAs<TPascalField>(1140)->PasType(), Row(33));
  EXPECT_EQ(RowAs<TPascalType>(1138)->Name(), "PInitContext");
  // Three members against ten in D12Win32 and D12OSXARM64, as the counting is done by TObject
  // here.
  EXPECT_EQ(MemberNames(RowAs<TPascalType>(363)),
            (std::vector<std::string>{"QueryInterface", "_AddRef", "_Release"}));
  auto* TObj = RowAs<TPascalType>(152);
  // The total depends on the target: 46 here, 36 in D12Win32 and 39 in D12OSXARM64.
  EXPECT_EQ(TObj->Members().Count() + TObj->ClassMembers().Count(), 46);
  EXPECT_TRUE(TObj->HasField());
  // For an enumeration the members are its values, in the order of their rows.
  EXPECT_EQ(MemberNames(RowAs<TPascalType>(RowNamed(CV::D12OSX64, "TVisibilityClass"))),
            (std::vector<std::string>{"vcPrivate", "vcProtected", "vcPublic", "vcPublished"}));
}

TEST_F(SystemD12, OSXARM64Rows) {
  // VclInit in row 33 stands one row before HINST in row 34, so its third parameter cannot be that
  // type and reads PackageInfo. In D12Win64 HINST comes first, and the same parameter reads HINST.
  // Swapping two rows can thus change the type of a third element.
  ExpectRows(CV::D12OSXARM64, {
      {28, "const PtrToNil"},
      {29, "var ThreadInitProc: Pointer"},
      {33, "proc VclInit(46 Boolean, 46 Boolean, 46 PackageInfo, 46 Boolean) [cdecl]"},
      {34, "type HINST ktUnknown"},
      {56, "type UTF8Char ktAnsiChar"},
      {59, "type MarshaledAString ktPAnsiChar"},
      {95, "const vtString = \"4\""},
      {109, "const vmtArcOffset = \"0\""},
      {110, "const CPP_ABI_ADJUST"},
      {122, "const vmtEquals"},
      {149, "type TObject ktClass"},
      {152, "sproc DisposeOf of TObject() [deprecated] {33}"},
      {167, "dtor Destroy of TObject() [virtual] {33}"},
      {170, "sproc CPP_ABI_3 of TObject() [virtual] {33}"},
      {173, "sfunc InitInstance of TObject(46 Pointer): TObject {33} class"},
      {253, "type TThreadID ktUInt32"},
      {353, "const objDestroyingFlag of TInterfacedObject"},
      {354, "sfunc GetRefCount of TInterfacedObject(): Integer {29}"},
      {355, "field FRefCount of TInterfacedObject: Integer {31}"},
      {361, "sproc __MarkDestroying of TInterfacedObject(48 -) {31} class"},
      {362, "sfunc NewInstance of TInterfacedObject(): TObject [override] {33} class"},
      {374, "type PShortString ktPointer"},
      {386, "type UTF8String ktAnsiString"},
      {421, "type PPAnsiChar ktPointer"},
      {547, "const NumSmallBlockTypes = \"46\""},
      {618, "field VString of TVarRec: TVarRec {33}"},
      {620, "field VObject of TVarRec: TObject {33}"},
      {633, "type TVarArgList ktPointer"},
      {815, "var CPUCount: Integer"},
      {823, "var VarToWStrProc: -"},
      {826, "var DefaultFPSCR: uint32 [platform]"},
      {844, "type HINST ktUInt32"},
      {864, "func AllocMem(46 NativeInt): Pointer"},
      {945, "const feeDIVBYZERO = \"$0002\""},
      {947, "const feeFLUSHTOZERO"},
      {948, "const feeALLEXCEPT = \"$009F\""},
      {955, "const femALLEXCEPT = \"$9F00\""},
      {956, "const ferTONEAREST = \"$00000000\""},
      {960, "const ferALLROUND = \"$00C00000\""},
      {970, "proc SetFPSCR(46 uint32) [platform]"},
      {971, "func GetFPSCR(): uint32 [platform]"},
      {1020, "field Instance of TLibModule: HINST {33}"},
      {1222, "func GetMemory(46 NativeInt): Pointer [cdecl]"},
      {1277, "const LibCPP = \"c++\""},
      {1279, "func GetRTLVersion(): Word"},
  });
  // Both HINSTs exist when TLibModule's fields are registered: the first
  // (row 34) wins.
  EXPECT_EQ(RowAs<TPascalField>(1020)->PasType(), Row(34));
  auto* TObj = RowAs<TPascalType>(149);
  EXPECT_EQ(TObj->Members().Count() + TObj->ClassMembers().Count(), 39);
  // FRefCount is a field of TInterfacedObject here, row 355, so TObject is left without fields.
  EXPECT_FALSE(TObj->HasField());
  EXPECT_EQ(MemberNames(RowAs<TPascalType>(352)),
            (std::vector<std::string>{"objDestroyingFlag", "GetRefCount", "FRefCount",
                                      "QueryInterface", "_AddRef", "_Release", "AfterConstruction",
                                      "BeforeDestruction", "__MarkDestroying", "NewInstance"}));
  EXPECT_EQ(MemberNames(RowAs<TPascalType>(347)),
            (std::vector<std::string>{"GetTypeInfoCount", "GetTypeInfo", "GetIDsOfNames", "Invoke"}));
  // Names that other Delphi 12 tables do have, for instance GetCPUID in row 883 of D12Win32 or
  // __ObjAddRef in row 161 of D12OSX64. Each must give row 0 here, which catches rows carried over
  // from a neighbouring target.
  for (const char* Gone : {"FSSegBase", "Test8086", "TestAVX", "CPUIDTable", "GetCPUID",
                           "DefaultFPEnv", "feeDENORMALOPERAND", "vmtObjAddRef", "__ObjAddRef",
                           "CheckForCyclesProc"})
    EXPECT_EQ(RowNamed(CV::D12OSXARM64, Gone), 0u) << Gone;
  EXPECT_EQ(Describe(Row(RowNamed(CV::D12OSXARM64, "TVarArgList") + 1)), "type PMemoryManager ktPointer");
}

// The type-name rule through the registration operations: type names take
// the first type of their name, identifiers the element registered last,
// and a name no type bears the type registered most recently.
TEST_F(SystemD12, TypeNamesTakeTheFirstTypeIdentifiersTheLastElement) {
  // Two ways to a name are compared throughout: Resolve follows the rule for type names, and
  // Lookup reads the name-key array. They differ as soon as a name is registered twice.
  RegisterRows(CV::D12Win32);
  // HINST and PackageInfo: type names find rows 14 and 15, the name-key
  // array holds rows 902 and 812.
  EXPECT_EQ(Resolve("HINST"), Row(14));
  EXPECT_EQ(Resolve("hinst"), Row(14));
  // Row 902 replaced row 14 in the array, although Resolve still answers row 14 for the same
  // spelling.
  EXPECT_EQ(Lookup("hinst"), Row(902));
  EXPECT_EQ(Resolve("PackageInfo"), Row(15));
  EXPECT_EQ(Lookup("packageinfo"), Row(812));
  // The fields typed HINST in TLibModule get the first HINST.
  EXPECT_EQ(RowAs<TPascalField>(1083)->PasType(), Row(14));
  // Both HINSTs exist when row 1083 is registered. The second has the kind ktUInt32, so ktUnknown
  // shows that the kind too comes from the first.
  EXPECT_EQ(RowAs<TPascalField>(1083)->PasTypeKind(), KT::ktUnknown);
  // Member rows replace intrinsic elements of the same names in the array;
  // the intrinsic ones stay in their lists.
  EXPECT_EQ(Lookup("fmclosed"), Row(943));
  EXPECT_EQ(Lookup("flush"), Row(979));
  const auto Flushes = Named(*Ids->ProcsList, "Flush");
  // ASSERT guards the index below. The one Flush in this list is the intrinsic procedure; the
  // member's Flush in row 979 is a function and is not found here. fmClosed, by contrast, is a
  // constant both times and so appears twice in ConstsList.
  ASSERT_EQ(Flushes.size(), 1u);
  EXPECT_TRUE(Flushes[0]->Intrinsic());
  EXPECT_EQ(Named(*Ids->ConstsList, "fmClosed").size(), 2u);
  // Overloads: the array holds the last one.
  EXPECT_EQ(Lookup("monitorwait"), Row(348));
  // Names no type bears before the row give the type registered last.
  EXPECT_EQ(RowAs<TAbsSubprog>(71)->ParamList()->at(0)->PasType(), Row(61));
  // While TObject's methods are registered, TObject in row 185 is still the newest type, so
  // unknown result types in rows 190 and 197 become TObject.
  EXPECT_EQ(RowAs<TPascalStrucFunction>(190)->ResultType(), Row(185));
  EXPECT_EQ(RowAs<TPascalStrucFunction>(197)->ResultType(), Row(185));
  // The newest type may lie far back: no type is registered between rows 992 and 1048, so row 992
  // is still the answer. The result variable takes over its kind as well.
  EXPECT_EQ(RowAs<TPascalFunction>(1048)->ResultType(), Row(992));
  EXPECT_EQ(RowAs<TPascalFunction>(1048)->ResultVar()->PasTypeKind(), KT::ktProceduralType);
  EXPECT_EQ(RowAs<TPascalProcedure>(1233)->ParamList()->at(0)->PasType(), Row(1214));
  // The answer for an unknown name depends on when it is asked. During row 955 this name gave
  // TFileRec, row 948; now, with all rows registered, it gives the last entry of the type list.
  EXPECT_EQ(Resolve("_PAnsiChr"), Ids->TypesList->GetItem(Ids->TypesList->GetNumItems() - 1));
  // Generic types answer to their name with the parameter count; the plain
  // name stays with the non-generic type.
  EXPECT_EQ(Resolve("IEnumerator"), Row(363));
  // The count in angle brackets makes this a different key from the plain name, so row 369 neither
  // hides row 363 nor replaces it in the array, even though it was registered later.
  EXPECT_EQ(Resolve("IEnumerator<1>"), Row(369));
  EXPECT_EQ(Resolve("TArray<1>"), Row(184));
  EXPECT_EQ(Lookup("ienumerator"), Row(363));
  EXPECT_EQ(Lookup("ienumerator<1>"), Row(369));
  EXPECT_EQ(Named(*Ids->TypesList, "IEnumerator").size(), 1u);  // the generic reads IEnumerator<1>
  // Row 368 is registered before the generic type in row 369 and returns the plain IEnumerator.
  // GetEnumerator of the generic IEnumerable, row 372, returns IEnumerator<1>.
  EXPECT_EQ(RowAs<TPascalStrucFunction>(368)->ResultType(), Row(363));

  // Case is ignored: in D12OSX64 every type name UInt32 after row 10 finds
  // the uint32 of row 10, while the identifier finds row 53.
  RegisterRows(CV::D12OSX64);
  // From here on Row refers to the D12OSX64 table, no longer to the Win32 rows checked above.
  EXPECT_EQ(Resolve("UInt32"), Row(10));
  EXPECT_EQ(Lookup("uint32"), Row(53));
  EXPECT_EQ(Describe(Row(53)), "type UInt32 ktUInt32");
  // Row 483 comes long after the UInt32 of row 53, which has the kind ktUInt32, and still gets the
  // uint32 of row 10, whose kind is ktUnknown. Changing the first declaration of a name therefore
  // affects each later use of it.
  EXPECT_EQ(RowAs<TPascalField>(483)->PasType(), Row(10));
  EXPECT_EQ(Lookup("pinitcontext"), Row(1138));
  EXPECT_EQ(Resolve("PInitContext"), Row(33));
}

TEST_F(SystemD12, TheNineReferencesBelongToTheRunThatSetThem) {
  // The eight numbers have to follow the order given in the comment on Rows. They are the same row
  // numbers as in the sample tests: TObject is row 185 in D12Win32, 152 in D12OSX64 and 149 in
  // D12OSXARM64. When rows are inserted into a member, both places need the new numbers.
  struct {
    CV Compiler;
    std::size_t Rows[8];  // TObject, IInterface, Free, TMethod, TInterfacedObject, AllocMem, Move, GetMemory
  } const Cases[] = {
      {CV::D12Win32, {185, 357, 187, 247, 384, 922, 983, 1266}},
      {CV::D12OSX64, {152, 336, 154, 225, 363, 881, 942, 1237}},
      {CV::D12OSXARM64, {149, 325, 151, 215, 352, 864, 925, 1222}},
  };
  ExpectRootsAndReferencesOf(Cases);
  // Win64 through the entry.
  Register(CV::D12Win64);
  // The references are compared with the name-key array instead of row numbers. Since the array
  // holds the element registered last under a name, these checks rely on no later element taking
  // over one of these names.
  EXPECT_EQ(RunPredefined().PredefinedAllocMem, Lookup("allocmem"));
  EXPECT_EQ(RunPredefined().PredefinedMove, Lookup("move"));
  EXPECT_EQ(RunPredefined().PredefinedTInterfacedObjectType, Lookup("tinterfacedobject"));
  EXPECT_EQ(RunPredefined().PredefinedTMethodType, Lookup("tmethod"));
  EXPECT_EQ(RunPredefined().PredefinedTObjectRoot, Lookup("tobject"));
}

TEST_F(SystemD12, AConstantValueBecomesAnExpressionOnlyWhenReportsAreSelected) {
  RegisterRows(CV::D12Win32);
  auto* C = RowAs<TPascalConstant>(73);
  // The value is stored as a key, and the string table gives back the text as it was registered,
  // "36.00", not a number.
  EXPECT_EQ(Globals->StringTableCS->GetString(C->ValueKey()), "36.00");
  // No report is selected in this run, so the value stays text and no expression is built for it.
  EXPECT_TRUE(C->Expressions().empty());
}
