// The System members of Delphi 2007 (Win32 and .NET), 2009, 2010, XE, XE2
// (Win32, Win64, OS X) and XE3 for OS X: which compiler runs which member,
// how many registrations of each operation a member makes, where its roots
// and kept references stand, sample rows of every kind, the type-name rule
// on the rows that name a type before (or without) its registration, and
// that the compilers before Delphi 2007 register none of this.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "predef/SystemMemberSupport.h"
#include "predef/SystemUsesSupport.h"

using namespace predeftest;

namespace {

// One row per compiler: its value, the function that registers its System declarations, the number
// of rows this makes, and that number split over eight operations. The eight must add up to the
// total: for D2007Win 62 + 136 + 143 + 2 + 192 + 69 + 50 + 42 = 696. Rows count from 1, so the
// total is also the number of the last row. A declaration added to a member changes its total and
// one of the eight, and shifts the row numbers written in the tests below for whatever follows it.
const TMemberCounts kMembers[] = {
    {CV::D2007Win, &DeclareSystemD2007Win, 696, {62, 136, 143, 2, 192, 69, 50, 42}},
    {CV::D2007NET, &DeclareSystemD2007NET, 679, {56, 136, 144, 2, 191, 62, 46, 42}},
    {CV::D2009Win, &DeclareSystemD2009Win, 838, {69, 147, 172, 2, 210, 96, 60, 82}},
    {CV::D2010Win, &DeclareSystemD2010Win, 918, {73, 160, 193, 2, 238, 105, 65, 82}},
    {CV::DXEWin, &DeclareSystemDXEWin, 962, {72, 164, 206, 2, 250, 110, 67, 91}},
    {CV::DXE2Win32, &DeclareSystemDXE2Win32, 1052, {77, 177, 223, 2, 265, 125, 72, 111}},
    {CV::DXE2Win64, &DeclareSystemDXE2Win64, 1058, {78, 179, 227, 2, 264, 124, 71, 113}},
    {CV::DXE2OSX, &DeclareSystemDXE2OSX, 1030, {73, 178, 214, 2, 250, 129, 73, 111}},
    {CV::DXE3OSX, &DeclareSystemDXE3OSX, 1148, {74, 189, 227, 2, 251, 129, 73, 203}},
};

// Adds nothing to its base. Googletest names a suite after the fixture class, so an own class
// gives these tests an own suite name, while the registration run and the row helpers are
// inherited.
class SystemD2007ToXE3 : public SystemMemberRun {};

}  // namespace

// A plain TEST, as nothing has to be registered to find out which member a compiler selects. Its
// suite name differs from the fixture's because googletest refuses a suite that mixes TEST with
// TEST_F.
TEST(SystemMembersD2007ToXE3, CompilerValuesSelectTheirMember) {
  ExpectMembersSelected(kMembers);
  // Borland Pascal 7 to Delphi 2006 (values 0 to 12) have no member at all.
  for (int C = static_cast<int>(CV::BP7); C <= static_cast<int>(CV::D2006NET); ++C) {
    // Both lookups must answer with null for a compiler without a member. The integer is streamed
    // so that a failure tells which value it was.
    EXPECT_EQ(FindSystemMember(static_cast<CV>(C)), nullptr) << C;
    EXPECT_EQ(SystemMemberOf(static_cast<CV>(C)), nullptr) << C;
  }
  // Loops in this file walk the compilers by casting integers to CV, from BP7 to D2006NET, so they
  // depend on the numeric order of the enumeration. These values pin it: 13 is the first compiler
  // with a member. Since 20 and 23 are not neighbours, a position in kMembers cannot be worked out
  // from a compiler's value.
  EXPECT_EQ(static_cast<int>(CV::D2007Win), 13);
  EXPECT_EQ(static_cast<int>(CV::DXE2OSX), 20);
  EXPECT_EQ(static_cast<int>(CV::DXE3OSX), 23);
}

TEST_F(SystemD2007ToXE3, EachMemberRegistersItsCountPerOperation) {
  // Reads the same table as the selection test, so an edit of kMembers serves both.
  ExpectEachMemberCounts(kMembers);
}

// The two roots and the six kept references, at the rows their listings
// place them; nothing of a run is left to the next.
TEST_F(SystemD2007ToXE3, RootsAndReferencesStandAtTheirRows) {
  // The eight row numbers are matched by position, in the order given beside Rows. Several stand
  // in the sample rows as well: for D2007Win, 81 is TObject, 135 IInterface, 83 Free, 501
  // AllocMem, 554 Move and 660 GetMemory. A row inserted ahead of one of them has to be carried
  // through in both places.
  struct {
    CV Compiler;
    std::size_t Rows[8];  // TObject, IInterface, Free, TMethod, TInterfacedObject, AllocMem, Move, GetMemory
  } const Cases[] = {
      {CV::D2007Win, {81, 135, 83, 125, 146, 501, 554, 660}},
      {CV::D2007NET, {81, 135, 83, 125, 146, 499, 538, 644}},
      {CV::D2009Win, {97, 205, 99, 147, 232, 611, 664, 800}},
      {CV::D2010Win, {106, 214, 108, 156, 241, 629, 682, 826}},
      {CV::DXEWin, {107, 234, 109, 160, 261, 651, 705, 869}},
      {CV::DXE2Win32, {168, 299, 170, 223, 326, 735, 796, 1011}},
      {CV::DXE2Win64, {172, 304, 174, 228, 331, 738, 799, 1017}},
      {CV::DXE2OSX, {119, 250, 121, 174, 277, 698, 759, 979}},
      {CV::DXE3OSX, {123, 260, 125, 179, 287, 793, 854, 1097}},
  };
  ExpectRootsAndReferencesOf(Cases);
}

// Sample rows of every member, as the listings give them.
TEST_F(SystemD2007ToXE3, SampleRows) {
  // Row is the position in the order of registration, counted from 1: DXE2OSX has a sample at row
  // 1 and one at row 1030, which is its total. Text is compared as a whole with what Describe
  // returns, so blanks, bracketed directives and a trailing "class" count too.
  struct TCase {
    std::size_t Row;
    const char* Text;
  };
  // The texts give the type an element really received, which may differ from the type its
  // declaration names. For D2007NET, CompToDouble at row 639 shows TDLLProcEx, because Comp
  // follows at row 640, and DoubleToComp at row 641 shows Comp. Such texts are the expected
  // outcome of the lookup rule and must not be tidied to look like Delphi source.
  // TypeNamesFollowTheRegistrationOrder checks the same cases by element.
  struct {
    CV Compiler;
    // A vector, since the number of samples differs from compiler to compiler. The samples go in
    // rising row order for reading; the loop below looks up each one by its own number.
    std::vector<TCase> Rows;
  } const Members[] = {
      {CV::D2007Win,
       {
           {6, "var HInstance: LongWord"},
           {8, "var DllProcEx: - [absolute]"},
           {10, "var CoverageLibraryName: <ktArrayDyn>"},
           {12, "type PackageInfo ktUnknown"},
           {13, "proc VclInit(46 Boolean, 46 Boolean, 46 LongInt, 46 Boolean) [cdecl]"},
           {15, "const RTLVersion = \"18.00\""},
           {38, "const varTypeMask = \"$0FFF\""},
           {58, "const vmtSelfPtr = \"76\""},
           {69, "const vmtSafeCallException"},
           {81, "type TObject ktClass"},
           {82, "ctor Create of TObject() {36}"},
           {83, "sproc Free of TObject() {36}"},
           {87, "sfunc GetInterface of TObject(47 TObject, 52 -): Boolean {36}"},
           {91, "sproc Dispatch of TObject(50 -) [virtual] {36}"},
           {94, "dtor Destroy of TObject() [virtual] {36}"},
           {96, "sfunc ClassName of TObject(): ShortString {36} class"},
           {97, "sfunc ClassNameIs of TObject(47 AnsiString): Boolean {36} class"},
           {114, "field D4 of TGUID: <ktArrayDyn> {33}"},
           {131, "const S_FALSE = \"$00000001\""},
           {132, "const E_NOINTERFACE"},
           {135, "type IInterface ktInterface"},
           {136, "sfunc QueryInterface of IInterface(47 TGUID, 52 -): HRESULT [stdcall] {36}"},
           {147, "field FRefCount of TInterfacedObject: Integer {31}"},
           {153, "sfunc NewInstance of TInterfacedObject(): TObject [override] {33} class"},
           {160, "sfunc QueryInterface of TContainedObject(47 TGUID, 52 -): HRESULT [stdcall, virtual] {31}"},
           {295, "field VarClear of TVariantManager: - {33}"},
           {351, "field VChar of TVarRec: Char {33}"},
           {401, "const csUnallocated of TChunkStatus #0"},
           {405, "const csSysReserved of TChunkStatus #4"},
           {446, "var HPrevInst: LongWord [deprecated]"},
           {450, "var CmdShow: Integer [platform]"},
           {463, "var Input: Text"},
           // The line break is the one character the listing shows.
           {484, "const sLineBreak = \"\xC2\xB6\""},
           {490, "proc GetMemoryManager(49 TMemoryManager) [deprecated, overload]"},
           {501, "func AllocMem(46 Cardinal): Pointer"},
           {506, "func GetHeapStatus(): THeapStatus [deprecated, platform]"},
           {522, "const fmClosed = \"$D7B0\""},
           {526, "const tfCRLF = \"$1\""},
           {554, "proc Move(48 -, 50 -, 46 Integer)"},
           {556, "func ParamStr(46 Integer): AnsiString"},
           {610, "func LoadResourceModule(46 PChar, 46 Boolean =): LongWord"},
           {638, "field InitTable of TInitContext: PackageInfo {33}"},
           {660, "func GetMemory(46 Integer): Pointer [cdecl]"},
           {668, "const reNone of TRuntimeError #0"},
           {692, "const reSafeCallError of TRuntimeError #24"},
           {694, "func GetLastError(): Integer [stdcall]"},
           {696, "proc SetMultiByteConversionCodePage(46 Integer)"},
       }},
      {CV::D2007NET,
       {
           {240, "field VCurrency of TVarData: - {33}"},
           {339, "type Variant ktUnknown"},
           {340, "type Currency ktUnknown"},
           {341, "type OleVariant ktUnknown"},
           {362, "field VCurrency of TVarRec: PCurrency {33}"},
           {377, "type THeapStatus ktRecord"},
           {482, "const sLineBreak"},
           {499, "func AllocMem(46 Cardinal): Pointer"},
           {538, "proc Move(48 -, 50 -, 46 Integer)"},
           // Comp is registered one row after the routine that names it.
           {639, "func CompToDouble(46 TDLLProcEx): Double [cdecl]"},
           {640, "type Comp ktUnknown"},
           {641, "proc DoubleToComp(46 Double, 49 Comp) [cdecl]"},
           {642, "func CompToCurrency(46 Comp): Currency [cdecl]"},
           {644, "func GetMemory(46 Integer): Pointer [cdecl]"},
           // The last two rows, without stdcall.
           {678, "func GetLastError(): Integer"},
           {679, "proc SetLastError(46 Integer)"},
       }},
      {CV::D2009Win,
       {
           {15, "const RTLVersion = \"20.00\""},
           {16, "type CppLongInt ktInt32"},
           {43, "const varUInt64 = \"$0015\""},
           {68, "const vtUnicodeString = \"17\""},
           {69, "const vmtSelfPtr = \"88\""},
           {79, "const vmtParent = \"48\""},
           {80, "const vmtEquals"},
           {95, "const hfFieldSize = \"4\""},
           {102, "sfunc FieldAddress of TObject(47 ShortString): Pointer [overload] {36}"},
           {103, "sfunc FieldAddress of TObject(47 UnicodeString): Pointer [overload] {36}"},
           {107, "sfunc ToString of TObject(): <ktUnicodeString> [virtual] {36}"},
           {116, "sfunc ClassName of TObject(): <ktUnicodeString> {36} class"},
           {154, "type TMonitor ktRecord"},
           {155, "type PWaitingThread ktPointer in TMonitor"},
           {172, "sfunc Enter of TMonitor(46 Cardinal): Boolean [overload] {33}"},
           {184, "sproc Enter of TMonitor(46 TObject) [overload] {33} class"},
           {191, "const INFINITE"},
           {192, "func MonitorEnter(46 TObject, 46 Cardinal =): Boolean"},
           {206, "sfunc QueryInterface of IInterface(47 TGUID, 52 -): HRESULT [stdcall] {33}"},
           {211, "type IEnumerator ktInterface"},
           {216, "sfunc GetEnumerator of IEnumerable(): IEnumerator {33}"},
           {217, "type IEnumerator<1> ktInterface"},
           {218, "sfunc GetCurrent of IEnumerator<1>(): T {33}"},
           {220, "sfunc GetEnumerator of IEnumerable<1>(): IEnumerator<1> {33}"},
           {225, "type IEquatable<1> ktInterface"},
           {294, "type PPAnsiChar ktPointer"},
           {446, "field VChar of TVarRec: AnsiChar {33}"},
           {665, "proc MoveChars(48 -, 50 -, 46 Integer)"},
           {670, "func UpCase(46 AnsiChar): AnsiChar [overload]"},
           {704, "func UTF8ToString(47 ktArrayDyn): UnicodeString [overload]"},
           {786, "proc SetCodePage(49 RawByteString, 46 Word, 46 Boolean =)"},
           {790, "func Pos(47 UnicodeString, 47 UnicodeString): Integer [overload]"},
           {834, "const reNoMonitorSupport of TRuntimeError #26"},
       }},
      {CV::D2010Win,
       {
           {15, "const RTLVersion = \"21.00\""},
           {97, "type TVisibilityClasses ktSet"},
           {98, "const vcPrivate"},
           {105, "type TArray<1> ktArrayDyn"},
           {108, "sproc Free of TObject() {33}"},
           {260, "type TCustomAttribute ktClass"},
           {538, "field TypeInfo of PackageInfoTable: TPackageTypeInfo {33}"},
           {796, "field ThreadID of TInitContext: LongWord {33}"},
           {885, "const dliNoteStartProcessing of dliNotification #0"},
           {890, "const dliNoteEndProcessing of dliNotification #5"},
           {918, "proc UnloadDelayLoadedDLL(46 PAnsiChar) [stdcall]"},
       }},
      {CV::DXEWin,
       {
           {12, "type HINST ktUnknown"},
           {16, "const RTLVersion = \"22.00\""},
           {96, "const hfFieldSize"},
           {147, "op Equal of TGUID(47 TGUID, 47 TGUID): Boolean {33}"},
           {149, "sfunc Empty of TGUID(): TGUID {33} class"},
           {165, "type TThreadID ktUInt32"},
           {174, "type TSpinWait ktRecord in TMonitor"},
           {175, "const YieldThreshold of TSpinWait = \"10\""},
           {178, "field FCount of TSpinWait: Integer {29}"},
           {191, "field FQueueLock of TMonitor: TSpinLock {33}"},
           {197, "sproc Destroy of TMonitor() [overload] {0}"},
           {201, "sfunc Wait of TMonitor(46 PMonitor, 46 Cardinal): Boolean [overload] {0}"},
           {204, "sproc Spin of TMonitor(46 Integer) {33} class"},
           {224, "func MonitorWait(46 TObject, 46 TObject, 46 Cardinal): Boolean [overload]"},
           {493, "field VType of TVarRec: Byte {33}"},
           {594, "var MainThreadID: TThreadID"},
           {637, "type HINST ktUInt32"},
           {670, "func BeginThread(46 Pointer, 46 LongWord, 46 TThreadFunc, 46 Pointer, 46 LongWord, 49 TThreadID): Integer"},
           {845, "func Pos(47 ShortString, 47 ShortString): Integer [overload]"},
           {855, "func WideCharToUCS4String(46 PWideChar, 46 Integer =): UCS4String"},
           {860, "proc DynArraySetLength(49 Pointer, 46 Pointer, 46 LongInt, 46 PLongInt)"},
           {900, "const rePlatformNotImplemented of TRuntimeError #27"},
           {961, "func LocaleCharsFromUnicode(46 Cardinal, 46 Cardinal, 46 PWideChar, 46 Integer, 46 PAnsiChar, "
                 "46 Integer, 46 PAnsiChar, 46 PLongBool): Integer [overload]"},
       }},
      {CV::DXE2Win32,
       {
           {6, "var HInstance: -"},
           {7, "var ImageBase: Pointer"},
           {13, "type HINST ktUnknown"},
           {26, "field hmod of ImgDelayDescr: - {33}"},
           {35, "const dliStartProcessing of dliNotification #0"},
           {59, "type PfnDliHook ktProceduralType"},
           {71, "proc LoadAllImportsForDll(46 PAnsiChar) [stdcall]"},
           {72, "const RTLVersion = \"23.00\""},
           {78, "type IntPtr ktInt32"},
           {103, "const varRecord = \"$0024\""},
           {196, "sfunc QualifiedClassName of TObject(): <ktUnicodeString> {33} class"},
           {267, "field CacheLineSize of TMonitor: Integer {33}"},
           {272, "sproc Destroy of TMonitor(46 TObject) [overload] {29} class"},
           {722, "func UnlockResource(46 HGLOBAL): LongBool"},
           {723, "func FreeResource(46 HGLOBAL): LongBool [stdcall]"},
           {735, "func AllocMem(46 NativeInt): Pointer"},
           {796, "proc Move(48 -, 50 -, 46 NativeInt)"},
           {855, "field Instance of TLibModule: HINST {33}"},
           {995, "proc CopyArray(46 Pointer, 46 Pointer, 46 Pointer, 46 NativeInt)"},
           {999, "func DynArrayIndex(46 Pointer, 47 ktArrayDyn, 46 Pointer): Pointer [overload]"},
           {1004, "proc FPower10() [deprecated]"},
           {1011, "func GetMemory(46 NativeInt): Pointer [cdecl]"},
       }},
      {CV::DXE2Win64,
       {
           // The loader rows at the head of the listing.
           {12, "var dbkFCallWrapperAddr: Pointer"},
           {13, "const PtrToNil"},
           {14, "const FSSegBase"},
           {15, "const GSSegBase"},
           {16, "type PInitContext ktUnknown"},
           {17, "type PackageInfo ktUnknown"},
           {18, "type HINST ktUnknown"},
           {19, "proc VclInit(46 Boolean, 46 Boolean, 46 HINST, 46 Boolean) [cdecl]"},
           {20, "proc VclExit() [cdecl]"},
           {82, "type IntPtr ktInt64"},
           {135, "const vmtSelfPtr = \"176\""},
           {145, "const vmtParent = \"96\""},
           {222, "field _Filler of TInterfaceEntry: LongWord {33}"},
           {411, "type THandle ktUInt64"},
           {662, "var RaiseExceptionProc: TRaiseExceptionProc"},
           {718, "type HINST ktUInt64"},
           {738, "func AllocMem(46 NativeInt): Pointer"},
           {799, "proc Move(48 -, 50 -, 46 NativeInt)"},
           {933, "func Int(47 Double): Double [overload]"},
           {942, "proc SineCosine(47 Double, 49 Double, 49 Double) [overload]"},
           {959, "field FExitCode of _TExitDllException: Integer {29}"},
           {960, "ctor Create of _TExitDllException(46 Integer) {33}"},
           {961, "sproc FreeInstance of _TExitDllException() [override] {33}"},
           {979, "field ContextRecord of TExceptionPointers: TExceptionPointers {33}"},
           {1010, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},
           {1017, "func GetMemory(46 NativeInt): Pointer [cdecl]"},
       }},
      {CV::DXE2OSX,
       {
           {1, "const ExeBaseAddress"},
           {2, "var ModuleIsLib: Boolean"},
           {14, "var TextStartAdj: Byte [platform]"},
           {16, "func GetTextStart(): NativeInt [platform]"},
           {18, "type PInitContext ktUnknown"},
           {22, "func GetThisModuleHandle(): LongWord"},
           {579, "field ClosestHandler of TUnwinder: - {33}"},
           {641, "var ArgValues: PPAnsiChar [platform]"},
           {669, "func UTF8CompareLocale(): Pointer"},
           {670, "func SetUTF8CompareLocale(47 UnicodeString): Boolean [platform]"},
           {678, "type HINST ktUInt32"},
           {681, "func FindResource(46 HMODULE, 46 PChar, 46 PChar): TResourceHandle"},
           {704, "const PTHREAD_ATTR_SIZE = \"36\""},
           {708, "field opaque of TSchedParam: <ktArrayDyn> {33}"},
           {717, "func BeginThread(46 PThreadAttr, 46 TThreadFunc, 46 Pointer, 49 TThreadID): Integer"},
           {818, "field Instance of TLibModule: HINST {33}"},
           {824, "field InstanceVar of TLibModule: Pointer [platform] {33}"},
           {913, "type PInitContext ktPointer"},
           {1010, "const reQuit of TRuntimeError #27"},
           {1012, "const rePlatformNotImplemented of TRuntimeError #29"},
           {1014, "func GetLastError(): Integer"},
           {1024, "func LocaleCharsFromUnicode(47 AnsiString, 46 Cardinal, 46 PWideChar, 46 Integer, 46 PAnsiChar, "
                  "46 Integer, 46 PAnsiChar, 46 PLongBool): Integer [overload]"},
           {1030, "const CP_UTF8 = \"65001\""},
       }},
      {CV::DXE3OSX,
       {
           {23, "const RTLVersion = \"24.00\""},
           {34, "type MarshaledString ktPWideChar"},
           {84, "const vmtArcOffset = \"0\""},
           {96, "const vmtParent = \"0\""},
           {128, "sfunc FieldAddress of TObject(47 TObject): Pointer [overload] {33}"},
           {184, "op GreaterThan of TMethod(47 TMethod, 47 TMethod): Boolean {33}"},
           {227, "sfunc Enter of TMonitor(46 Cardinal): Boolean [overload] {29}"},
           {238, "sproc Enter of TMonitor(47 TObject) [overload] {33} class"},
           {247, "func MonitorEnter(47 TObject, 46 Cardinal =): Boolean"},
           {254, "proc YieldProcessor()"},
           {512, "field name of TDynArrayTypeInfo: Byte {33}"},
           {519, "field VChar of TVarRec: TVarRec {33}"},
           {579, "field Value of TPtrWrapper: PByte {29}"},
           {584, "sfunc GetNilValue of TPtrWrapper(): TPtrWrapper {29} class"},
           {588, "ctor Create of TMarshal() {36}"},
           {589, "sfunc InString of TMarshal(47 UnicodeString): MarshaledString [overload] {36} class"},
           {592, "sfunc AsAnsi of TMarshal(47 UnicodeString): TMarshal [overload] {36} class"},
           {597, "sproc Copy of TMarshal(46 TMarshal, 46 Integer, 46 TPtrWrapper, 46 Integer) [overload] {36} class"},
           {629, "sfunc FixArray<1> of TMarshal(47 TArray<1>): TPtrWrapper [overload] {36} class"},
           {634, "sfunc UnsafeAddrOf of TMarshal(50 -): TPtrWrapper {36} class"},
           {642, "sfunc ReadStringAsAnsi of TMarshal(46 TPtrWrapper, 46 Integer =): <ktUnicodeString> [overload] {36} class"},
           {740, "var TestSSE: Cardinal"},
           {860, "func UpCase(46 TFileIOFunc): TFileIOFunc [overload]"},
           {886, "proc UTF8Encode(47 UnicodeString, 49 ktArrayDyn) [overload]"},
           {990, "const Epsilon of TSingleHelper = \"1.4012984643248170709e-45\""},
           {992, "const MinValue of TSingleHelper = \"340282346638528859811704183484516925440.0\""},
           {1016, "func Int(47 Double): Double [overload]"},
           {1069, "func Pos(47 TExceptionRecord, 47 TExceptionRecord, 46 Integer =): Integer [overload]"},
           {1141, "func LocaleCharsFromUnicode(46 Cardinal, 46 Cardinal, 46 PWideChar, 46 Integer, 46 PLongBool, "
                  "46 Integer, 46 PLongBool, 46 PLongBool): Integer [overload]"},
       }},
  };
  for (const auto& M : Members) {
    // The row number in a failure message means nothing without its compiler, as the same number
    // stands for different declarations. The trace adds the compiler's name to whatever fails in
    // this pass.
    SCOPED_TRACE(CompilerDisplayName(M.Compiler));
    // Starts a new registration and refills the fixture's Rows. M.Rows holds the few samples,
    // while plain Rows in the loops below is the complete run.
    RegisterRows(M.Compiler);
    for (const TCase& C : M.Rows) EXPECT_EQ(Describe(Row(C.Row)), C.Text) << "row " << C.Row;
    // The null check covers the whole run, not just the samples, and comes first because the next
    // loop dereferences every element. ASSERT_NE leaves the test at the first null.
    for (TAbsElement* E : Rows) ASSERT_NE(E, nullptr);
    // Every parameter is named "x".
    for (TAbsElement* E : Rows) {
      // The kind is tested before the cast, as static_cast checks nothing at run time. A routine
      // may have no parameter list at all, in which case ParamList returns null and cannot be
      // iterated.
      if (!E->IsA(EC::ecAbsSubprog) || !static_cast<TAbsSubprog*>(E)->ParamList()) continue;
      for (const TPascalParameter* P : *static_cast<TAbsSubprog*>(E)->ParamList())
        ASSERT_EQ(P->Name(), "x") << E->Name();
    }
  }
}

// A type name is sought among the types registered so far, the first of
// its name winning; a name no type bears takes the type registered last; a
// generic type answers to its name with its parameter count. The
// identifier itself stands for the element registered last.
TEST_F(SystemD2007ToXE3, TypeNamesFollowTheRegistrationOrder) {
  {
    // Each compiler has its own block, so the trace ends with it. RegisterRows begins another run,
    // and a number such as Row(81) refers to the compiler registered last.
    SCOPED_TRACE("D2007Win");
    RegisterRows(CV::D2007Win);
    // The first methods of TObject name types registered after them.
    for (std::size_t N : {85u, 88u, 98u, 104u, 105u})
      EXPECT_EQ(RowAs<TPascalFunction>(N)->ResultType(), Row(81)) << N;
    // The parameter at row 87 belongs to GetInterface. Its type is registered later, at row 110,
    // so the search fails and the fallback gives the latest type at that moment, which is TObject
    // at row 81. QueryInterface at row 136 comes after row 110 and gets the real TGUID, as tested
    // below.
    EXPECT_EQ(Param(87, 0)->PasType(), Row(81));
    EXPECT_EQ(Param(101, 0)->PasType(), Row(81));
    EXPECT_EQ(Param(104, 0)->PasType(), Row(81));
    // Once registered, they are found.
    EXPECT_EQ(Param(136, 0)->PasType(), Row(110));
    // HRESULT stands at row 108, ahead of the interfaces, so the function finds it. The result
    // variable carries the resolved kind separately from the function's result type, hence the
    // check on ResultVar.
    EXPECT_EQ(RowAs<TPascalFunction>(136)->ResultType(), Row(108));
    EXPECT_EQ(RowAs<TPascalFunction>(136)->ResultVar()->PasTypeKind(), KT::ktInt32);
    // PackageInfo twice: type names find the first, the identifier the second.
    EXPECT_EQ(RowAs<TPascalField>(638)->PasType(), Row(12));
    // The field takes its kind from the element it found. Row 12 is a PackageInfo of kind
    // ktUnknown, and the second PackageInfo at row 418 does not change what row 638 gets, although
    // it was registered before that field.
    EXPECT_EQ(RowAs<TPascalField>(638)->PasTypeKind(), KT::ktUnknown);
    // The opposite order of precedence: the identifier gives the later element. Code that needs a
    // type by name and code that looks up an identifier can therefore get two different elements
    // for one name.
    EXPECT_EQ(Lookup("packageinfo"), Row(418));
    // Names the intrinsic routines registered already: both stay in their
    // lists, the member's element holds the name.
    EXPECT_EQ(Named(*Ids->ConstsList, "fmClosed").size(), 2u);
    // Lookup keys are written in lower case throughout this file, whereas Named and RowNamed are
    // given the declared spelling.
    for (const auto& [Name, N] : {std::pair<const char*, std::size_t>{"fmclosed", 522}, {"flush", 550},
                                  {"islibrary", 449}, {"cmdline", 451}, {"isconsole", 457}})
      EXPECT_EQ(Lookup(Name), Row(N)) << Name;
    // Overloads: all registered, the name holds the second.
    EXPECT_EQ(Named(*Ids->ProcsList, "GetMemoryManager").size(), 2u);
    // The overloads stand at rows 490 and 492. Registering the second leaves the first in
    // ProcsList but takes over the identifier.
    EXPECT_EQ(Lookup("getmemorymanager"), Row(492));
    EXPECT_EQ(Lookup("pos"), Row(664));
    // Fields and methods are reached through their owner only.
    EXPECT_EQ(Lookup("frefcount"), nullptr);
    // Delphi 2007 strings are ANSI strings, PChar points to ANSI characters.
    EXPECT_EQ(ResolveKind("string").second, KT::ktAnsiString);
    // VPChar and CmdLine have the same kind here. From Delphi 2009 on they part: the D2009Win
    // block expects CmdLine to point to wide characters and VPChar to stay with ANSI ones.
    EXPECT_EQ(RowAs<TPascalField>(354)->PasTypeKind(), KT::ktPAnsiChar);  // TVarRec.VPChar
    EXPECT_EQ(RowAs<TPascalVariable>(451)->PasTypeKind(), KT::ktPAnsiChar);  // CmdLine
    // A string has a kind but no type element. This name is thus an exception to the fallback: it
    // yields null instead of the type registered last, and callers have to read the kind.
    EXPECT_EQ(ResolveKind("String").first, nullptr);
  }
  {
    SCOPED_TRACE("D2007NET");
    RegisterRows(CV::D2007NET);
    // Row 631 is the type registered last before row 639, eight rows earlier. The parameter takes
    // over its kind too, so a Comp parameter ends up as ktProceduralType.
    EXPECT_EQ(Param(639, 0)->PasType(), Row(631));
    EXPECT_EQ(Param(639, 0)->PasTypeKind(), KT::ktProceduralType);
    // With Comp registered at row 640, the very next routine resolves it. The parameter index
    // counts from 0, so 1 is the second parameter.
    EXPECT_EQ(Param(641, 1)->PasType(), Row(640));
    EXPECT_EQ(RowAs<TPascalFunction>(642)->ResultType(), Row(340));
    EXPECT_EQ(Param(643, 0)->PasType(), Row(340));
    // VCurrency at row 240 precedes Currency at row 340, yet it does not fall back to the last
    // type: it has no type element and an unknown kind. Its sample text shows this as a dash.
    EXPECT_EQ(RowAs<TPascalField>(240)->PasType(), nullptr);
    EXPECT_EQ(RowAs<TPascalField>(240)->PasTypeKind(), KT::ktUnknown);
    // Asked after the complete run, the same name that failed at row 639 is found, so the outcome
    // depends on when the question is put.
    EXPECT_EQ(ResolveKind("Comp").first, Row(640));
    EXPECT_EQ(ResolveKind("Variant").first, Row(339));
    EXPECT_EQ(ResolveKind("string").second, KT::ktAnsiString);
    // Names that the .NET member does not register, though D2007Win has several of them.
    // THeapStatus is checked separately just below because the type remains, at row 377, while the
    // function GetHeapStatus is absent.
    for (const char* Gone : {"beginthread", "getheapstatus", "getmemorymanagerstate",
                             "exceptobjproc", "setmultibyteconversioncodepage", "real48"})
      EXPECT_EQ(Lookup(Gone), nullptr) << Gone;
    EXPECT_NE(Lookup("theapstatus"), nullptr);
  }
  {
    SCOPED_TRACE("D2009Win");
    RegisterRows(CV::D2009Win);
    EXPECT_EQ(ResolveKind("string").second, KT::ktUnicodeString);
    // RowNamed finds the row by the declared name, which spares a hard-coded number that would
    // move with each inserted declaration.
    EXPECT_EQ(RowAs<TPascalVariable>(RowNamed(CV::D2009Win, "CmdLine"))->PasTypeKind(), KT::ktPWideChar);
    EXPECT_EQ(RowAs<TPascalField>(RowNamed(CV::D2009Win, "VPChar"))->PasTypeKind(), KT::ktPAnsiChar);
    // The plain and the generic interface share a name and are kept apart by the parameter count:
    // without a suffix row 211 answers, with <1> row 217. The results of GetEnumerator at rows 216
    // and 220 show that references made during registration follow the same distinction.
    EXPECT_EQ(ResolveKind("IEnumerator").first, Row(211));
    EXPECT_EQ(ResolveKind("IEnumerator<1>").first, Row(217));
    EXPECT_EQ(Lookup("ienumerator"), Row(211));
    EXPECT_EQ(Lookup("ienumerator<1>"), Row(217));
    EXPECT_EQ(Lookup("icomparable"), Row(221));
    EXPECT_EQ(RowAs<TPascalFunction>(216)->ResultType(), Row(211));
    EXPECT_EQ(RowAs<TPascalFunction>(220)->ResultType(), Row(217));
    // T is not a registered type. A type parameter resolves to the placeholder of the current run,
    // and the same element serves as result, as parameter and in the type's own parameter list.
    EXPECT_EQ(RowAs<TPascalFunction>(218)->ResultType(),
              RunPredefined().PredefinedGenericPlaceholder);
    EXPECT_EQ(Param(226, 0)->PasType(), RunPredefined().PredefinedGenericPlaceholder);
    auto* Gen = RowAs<TPascalType>(217);
    EXPECT_EQ(Gen->NumGenericParams(), 1);
    // The list is dereferenced on the next line, so a missing one has to end the test here.
    ASSERT_NE(Gen->GenericParams(), nullptr);
    EXPECT_EQ(Gen->GenericParams()->at(0), RunPredefined().PredefinedGenericPlaceholder);
    // TMonitor owns what follows its nested TWaitingThread's fields.
    auto* Monitor = RowAs<TPascalType>(154);
    // Nesting is recorded apart from membership: NestedOuter leads from the inner record to
    // TMonitor, while the inner record keeps its three fields to itself.
    EXPECT_EQ(RowAs<TPascalType>(156)->NestedOuter(), Monitor);
    EXPECT_EQ(MemberNames(RowAs<TPascalType>(156)), (std::vector<std::string>{"Next", "Thread", "WaitEvent"}));
    // TWaitingThread is row 156 and its three fields take rows 157 to 159, so row 160 is the first
    // that must belong to TMonitor again. Row 191 is the constant INFINITE, outside the record,
    // which sets the upper bound at 190. Were the owner not restored after the nested type, these
    // rows would end up in the wrong record.
    for (std::size_t N = 160; N <= 190; ++N)
      EXPECT_EQ(static_cast<TAbsBaseElement*>(Row(N))->Owner(), Monitor) << N;
    // The first Pos sample stands at row 790, but the identifier gives the overload at row 804.
    // FuncsList still has the three of them.
    EXPECT_EQ(Lookup("pos"), Row(804));
    EXPECT_EQ(Named(*Ids->FuncsList, "Pos").size(), 3u);
  }
  {
    SCOPED_TRACE("D2010Win");
    RegisterRows(CV::D2010Win);
    EXPECT_EQ(ResolveKind("TArray<1>").first, Row(105));
    EXPECT_EQ(RowAs<TPascalFunction>(110)->ResultType(), Row(106));  // ClassType gets TObject
    // Every method of TObject is public; nothing is public or published.
    for (std::size_t N = 107; N <= 137; ++N)
      EXPECT_EQ(static_cast<TAbsBaseElement*>(Row(N))->ClassScope(), EF::efPublic_Member) << N;
    for (TAbsElement* E : Rows) {
      // The list mixes element classes, and ClassScope is read through TAbsBaseElement, so the
      // test must come before the cast.
      if (E->IsAbsBaseElement()) {
        EXPECT_NE(static_cast<TAbsBaseElement*>(E)->ClassScope(), EF::efPubOrPub_Member) << E->Name();
      }
    }
    // InitTable is resolved by type name and gets the PackageInfo of row 12, while the identifier
    // belongs to row 539, just as in Delphi 2007 with other numbers.
    EXPECT_EQ(RowAs<TPascalField>(RowNamed(CV::D2010Win, "InitTable"))->PasType(), Row(12));
    EXPECT_EQ(Lookup("packageinfo"), Row(539));
  }
  {
    SCOPED_TRACE("DXEWin");
    RegisterRows(CV::DXEWin);
    // HINST is registered twice: as ktUnknown at row 12 and as ktUInt32 at row 637. A type
    // reference finds the first, the identifier gives the second.
    EXPECT_EQ(ResolveKind("HINST").first, Row(12));
    EXPECT_EQ(Lookup("hinst"), Row(637));
    EXPECT_EQ(Lookup("monitorwait"), Row(224));
    EXPECT_EQ(Lookup("uniquestring"), Row(844));
    // The fields and methods after the spin types belong to TMonitor.
    EXPECT_EQ(static_cast<TAbsBaseElement*>(Row(191))->Owner(), RowAs<TPascalType>(RowNamed(CV::DXEWin, "TMonitor")));
    // TSpinWait takes rows 174 to 180, the type and its six members, and the lock type follows at
    // row 181. The field at row 191 thus names a type already registered and must not fall back.
    EXPECT_EQ(RowAs<TPascalField>(191)->PasType(), Row(181));
  }
  {
    SCOPED_TRACE("DXE2Win32");
    RegisterRows(CV::DXE2Win32);
    // Four neighbouring fields of type HINST, all bound to the early entry at row 13. Their kind
    // therefore stays unknown even though this compiler has a second HINST.
    for (std::size_t N : {855u, 856u, 857u, 858u}) {
      EXPECT_EQ(RowAs<TPascalField>(N)->PasType(), Row(13)) << N;
      EXPECT_EQ(RowAs<TPascalField>(N)->PasTypeKind(), KT::ktUnknown) << N;
    }
    EXPECT_EQ(Param(875, 0)->PasType(), Row(13));
    // The last argument of RowNamed asks for the second row of that name.
    EXPECT_EQ(Lookup("hinst"), Row(RowNamed(CV::DXE2Win32, "HINST", 2)));
  }
  {
    SCOPED_TRACE("DXE2Win64");
    RegisterRows(CV::DXE2Win64);
    // VclInit at row 19 names HINST, registered one row before it, so this is a true match and not
    // the fallback.
    EXPECT_EQ(Param(19, 2)->PasType(), Row(18));
    EXPECT_EQ(RowAs<TPascalField>(950)->PasType(), Row(16));
    EXPECT_EQ(RowAs<TPascalField>(952)->PasType(), Row(17));
    // Here the order can be followed in numbers: HINST is registered at rows 18 and 718, the field
    // at row 858 comes after both, and it still gets row 18 because the first of a name wins.
    EXPECT_EQ(RowAs<TPascalField>(858)->PasType(), Row(18));
    EXPECT_EQ(Lookup("pinitcontext"), Row(948));
    EXPECT_EQ(Lookup("hinst"), Row(718));
    // A record counts as the latest type while its own fields are registered. ContextRecord names
    // a type that is not found, so it receives the record at row 978 that contains it, along with
    // the kind ktRecord.
    EXPECT_EQ(RowAs<TPascalField>(979)->PasType(), Row(978));
    EXPECT_EQ(RowAs<TPascalField>(979)->PasTypeKind(), KT::ktRecord);
    EXPECT_EQ(Lookup("raiselist"), nullptr);
    EXPECT_EQ(Lookup("fpower10"), Row(1010));
  }
  {
    SCOPED_TRACE("DXE2OSX");
    RegisterRows(CV::DXE2OSX);
    // The contrast to the Windows members of XE2: the first HINST of this one is the ktUInt32 at
    // row 678, so the same field of TLibModule gets a known kind.
    EXPECT_EQ(RowAs<TPascalField>(818)->PasType(), Row(678));
    EXPECT_EQ(RowAs<TPascalField>(818)->PasTypeKind(), KT::ktUInt32);
    // PInitContext does have two entries here. The field takes row 18, of kind ktUnknown, and the
    // identifier gives the pointer type at row 913.
    EXPECT_EQ(RowAs<TPascalField>(RowNamed(CV::DXE2OSX, "OuterContext"))->PasType(), Row(18));
    EXPECT_EQ(Lookup("pinitcontext"), Row(913));
    EXPECT_FALSE(RowAs<TPascalType>(938)->HasField());
    EXPECT_EQ(RowAs<TPascalType>(928)->Members().Count(), 8);
    for (const char* Gone : {"cmdline", "cmdshow", "raiselist", "getresourcemodulename", "tcvmodinfo"})
      EXPECT_EQ(Lookup(Gone), nullptr) << Gone;
  }
  {
    SCOPED_TRACE("DXE3OSX");
    RegisterRows(CV::DXE3OSX);
    // The underscore names and the instances of TArray match no type.
    EXPECT_EQ(Param(128, 0)->PasType(), Row(123));
    // Row 587 is TMarshal, the class whose methods are being registered. Parameter types that
    // match nothing fall back to it, so a buffer parameter of Copy is recorded as ktClass.
    EXPECT_EQ(Param(597, 0)->PasType(), Row(587));
    EXPECT_EQ(Param(597, 0)->PasTypeKind(), KT::ktClass);
    EXPECT_EQ(Param(598, 1)->PasType(), Row(587));
    EXPECT_EQ(RowAs<TPascalVariable>(RowNamed(CV::DXE3OSX, "ArgValues"))->PasType(), Row(710));
    EXPECT_EQ(RowAs<TPascalField>(RowNamed(CV::DXE3OSX, "BufPtr"))->PasType(), Row(819));
    EXPECT_EQ(RowAs<TPascalField>(RowNamed(CV::DXE3OSX, "UnitNames"))->PasType(), Row(684));
    EXPECT_EQ(Param(860, 0)->PasTypeKind(), KT::ktProceduralType);
    EXPECT_EQ(Param(1076, 0)->PasType(), Row(1056));
    EXPECT_EQ(Param(1144, 0)->PasType(), Row(1140));
    // With the run complete, the fallback can be compared directly with the end of the type list.
    // Items count from 0, hence the minus one.
    EXPECT_EQ(ResolveKind("_AnsiStr").first, Ids->TypesList->GetItem(Ids->TypesList->GetNumItems() - 1));
    // The generic TArray answers to TArray<1>.
    EXPECT_EQ(Param(629, 0)->PasType(), Row(122));
    EXPECT_EQ(Param(629, 0)->PasTypeKind(), KT::ktArrayDyn);
    EXPECT_EQ(RowAs<TPascalFunction>(RowNamed(CV::DXE3OSX, "GetEnumerator", 2))->ResultType(), Row(272));
    // Constants of one name in two helpers: both listed, the later holds it.
    EXPECT_EQ(Named(*Ids->ConstsList, "MinValue").size(), 2u);
    // The first MinValue is the one of TSingleHelper at row 992. Row 1004 is the later one, so the
    // bare identifier leads to the other helper's constant.
    EXPECT_EQ(Lookup("minvalue"), Row(1004));
    EXPECT_EQ(Lookup("memorybarrier"), nullptr);
    EXPECT_EQ(ResolveKind("string").second, KT::ktUnicodeString);
  }
}

// Pointers taken from one run are used before the next RegisterRows and fetched anew afterwards.
// Keep that order when adding checks, as nothing of a run is left to the next.
TEST_F(SystemD2007ToXE3, TypesAndTheirMembers) {
  RegisterRows(CV::D2007Win);
  // Despite the variable's name, row 146 is the class TInterfacedObject. Its seven members are
  // rows 147 to 153, from FRefCount to the class function NewInstance.
  auto* Intf = RowAs<TPascalType>(146);
  EXPECT_EQ(MemberNames(Intf), (std::vector<std::string>{"FRefCount", "QueryInterface", "_AddRef", "_Release",
                                                         "AfterConstruction", "BeforeDestruction",
                                                         "NewInstance"}));
  EXPECT_TRUE(Intf->HasField());
  EXPECT_EQ(MemberNames(RowAs<TPascalType>(141)),
            (std::vector<std::string>{"GetTypeInfoCount", "GetTypeInfo", "GetIDsOfNames", "Invoke"}));
  EXPECT_FALSE(RowAs<TPascalType>(141)->HasField());
  // For a class, Owner is its ancestor, here TObject. For a field or method it is the type that
  // contains it, as the TMonitor checks above use it.
  EXPECT_EQ(RowAs<TPascalType>(146)->Owner(), RowAs<TPascalType>(81));
  auto* TObj = RowAs<TPascalType>(81);
  // Ordinary and class members are kept in two collections, so the number of methods TObject has
  // is the sum of both.
  EXPECT_EQ(TObj->Members().Count() + TObj->ClassMembers().Count(), 25);
  // An enumeration constant's ordinal follows from its place: row 668 is reNone with 0, row 692 is
  // reSafeCallError with 24. A constant missing or swapped in between would break the difference N
  // - 668.
  for (std::size_t N = 668; N <= 692; ++N)
    EXPECT_EQ(RowAs<TPascalConstant>(N)->EnumOrdinal(), N - 668) << N;
  EXPECT_EQ(RowAs<TPascalConstant>(261)->Owner(), nullptr);  // opAdd

  RegisterRows(CV::D2009Win);
  // D2009Win has a sample for reNoMonitorSupport with ordinal 26, and counting from 0 that makes
  // 27 names.
  EXPECT_EQ(MemberNames(RowAs<TPascalType>(RowNamed(CV::D2009Win, "TRuntimeError"))).size(), 27u);

  RegisterRows(CV::D2010Win);
  // The names come in pairs: the record itself has fields, and its counterpart with a leading T
  // has none of its own. Fields have to be read from the first.
  for (const auto& [Name, HasField] : {std::pair<const char*, bool>{"ImgDelayDescr", true}, {"TImgDelayDescr", false},
                                       {"DelayLoadProc", true}, {"TDelayLoadProc", false},
                                       {"DelayLoadInfo", true}, {"TDelayLoadInfo", false}})
    EXPECT_EQ(RowAs<TPascalType>(RowNamed(CV::D2010Win, Name))->HasField(), HasField) << Name;
  EXPECT_EQ(MemberNames(RowAs<TPascalType>(RowNamed(CV::D2010Win, "PackageInfoTable"))),
            (std::vector<std::string>{"UnitInfo", "TypeInfo"}));

  RegisterRows(CV::DXEWin);
  // The six names are rows 175 to 180. Constants declared inside a record are members like its
  // fields and methods, in the order of registration.
  EXPECT_EQ(MemberNames(RowAs<TPascalType>(174)),
            (std::vector<std::string>{"YieldThreshold", "Sleep1Threshold", "Sleep0Threshold", "FCount", "Reset",
                                      "SpinCycle"}));

  RegisterRows(CV::DXE2Win32);
  EXPECT_TRUE(MemberNames(RowAs<TPascalType>(RowNamed(CV::DXE2Win32, "TExtendedRec"))).empty());
  // Two members of one name are both kept; the list of names is not reduced to distinct ones.
  EXPECT_EQ(MemberNames(RowAs<TPascalType>(RowNamed(CV::DXE2Win32, "TDoubleRec"))),
            (std::vector<std::string>{"Explicit", "Explicit"}));
  EXPECT_EQ(MemberNames(RowAs<TPascalType>(RowNamed(CV::DXE2Win32, "dliNotification"))).size(), 7u);

  RegisterRows(CV::DXE3OSX);
  auto* Marshal = RowAs<TPascalType>(587);
  // As with TObject, both collections have to be added, since TMarshal has a constructor besides
  // its many class methods.
  EXPECT_EQ(Marshal->Members().Count() + Marshal->ClassMembers().Count(), 69);
  EXPECT_TRUE(MemberNames(RowAs<TPascalType>(1015)).empty());
  EXPECT_EQ(MemberNames(RowAs<TPascalType>(RowNamed(CV::DXE3OSX, "TDoubleHelper"))),
            (std::vector<std::string>{"Epsilon", "MaxValue", "MinValue"}));
  // TMonitor's private Enter and Exit right before CacheLineSize.
  EXPECT_EQ(RowNamed(CV::DXE3OSX, "CacheLineSize"), 229u);
  // Row 228 directly precedes CacheLineSize at row 229. TMonitor has another Enter at row 238, a
  // class method, so the position and not the name tells which overload is meant.
  EXPECT_EQ(static_cast<TAbsBaseElement*>(Row(228))->ClassScope(), EF::efPrivate_Member);
}

// Borland Pascal 7 to Delphi 2006: the entry registers no System
// declaration for them.
TEST_F(SystemD2007ToXE3, NoSystemDeclarationsBeforeDelphi2007) {
  // Each pass registers a compiler twice, first with System members enabled and then with them
  // disabled, and compares the sizes of the lists. Equal sizes show that the entry contributes
  // nothing for these compilers.
  for (int C = static_cast<int>(CV::BP7); C <= static_cast<int>(CV::D2006NET); ++C) {
    SCOPED_TRACE(CompilerDisplayName(static_cast<CV>(C)));
    Register(static_cast<CV>(C));
    const TListSizes With = Sizes();
    for (const char* Name : {"tobject", "iinterface", "hinstance", "rtlversion", "allocmem", "tmonitor"})
      EXPECT_EQ(Lookup(Name), nullptr) << Name;
    // The loop stops before index 8. The placeholder is tested by itself on the next line because
    // it is expected to be set even when no System member is registered.
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(*NineRunReferences()[i], nullptr) << i;
    EXPECT_NE(RunPredefined().PredefinedGenericPlaceholder, nullptr);
    // The same lists as a registration without any System member.
    WithSystemMembers = false;
    // The second registration uses the same compiler, so whatever else is predefined for it
    // appears in both measurements and cancels out.
    EnableSystemMembers(false);
    Register(static_cast<CV>(C));
    const TListSizes Without = Sizes();
    EXPECT_EQ(With.Types, Without.Types);
    EXPECT_EQ(With.Consts, Without.Consts);
    // Routines, variables and methods are compared as one sum. If it differs, the message gives
    // the two totals and not the list responsible.
    EXPECT_EQ(With.Funcs + With.Procs + With.Vars + With.Methods,
              Without.Funcs + Without.Procs + Without.Vars + Without.Methods);
    // The flag belongs to the fixture and would stay false for the remaining compilers, so it is
    // set back before the next run begins. The loop uses EXPECT throughout, so a mismatch does not
    // skip this.
    WithSystemMembers = true;
    EndRun();
    BeginRun();
  }
}

// ---------------------------------------------------------------------------
// A program that uses System names (SystemNames.dpr), parsed for each of
// these compilers with the predefined declarations registered.

namespace {

class SystemNamesRun : public SystemUsesRun {
 protected:
  // Fixes the program and its file kind, leaving the compiler as the one choice. This overload
  // hides the base's Parse, so the call must be qualified; the same holds for Unresolved below,
  // which would otherwise call itself.
  void Parse(CV Compiler) { SystemUsesRun::Parse("SystemNames.dpr", parsertest::SF::sfProject, Compiler); }

  // What the parse left unresolved, sorted, each text once.
  std::vector<std::string> Unresolved() const { return Sorted(SystemUsesRun::Unresolved(), true); }
};

}  // namespace

TEST_F(SystemNamesRun, EachCompilerResolvesTheNamesItsMemberHas) {
  // The program's variables and the System type each is declared with.
  const std::pair<const char*, const char*> Vars[] = {
      {"Guid", "TGUID"},           {"Heap", "THeapStatus"},          {"ModInfo", "TCVModInfo"},
      {"Monitor", "TMonitor"},     {"Attribute", "TCustomAttribute"}, {"ThreadId", "TThreadID"},
      {"SingleRec", "TSingleRec"}, {"ExceptionPointers", "TExceptionPointers"},
      {"Unwinder", "TUnwinder"},   {"Wrapper", "TPtrWrapper"},
  };
  // Lacks gives the types from Vars that a member does not have. The sets do not simply shrink
  // with newer compilers: DXE2Win64 has TExceptionPointers and lacks TUnwinder, while DXE2OSX is
  // the other way round and also lacks TCVModInfo.
  struct {
    CV Compiler;
    std::set<std::string> Lacks;
  } const Cases[] = {
      {CV::D2007Win, {"TMonitor", "TCustomAttribute", "TThreadID", "TSingleRec", "TExceptionPointers", "TUnwinder", "TPtrWrapper"}},
      {CV::D2007NET, {"TMonitor", "TCustomAttribute", "TThreadID", "TSingleRec", "TExceptionPointers", "TUnwinder", "TPtrWrapper"}},
      {CV::D2009Win, {"TCustomAttribute", "TThreadID", "TSingleRec", "TExceptionPointers", "TUnwinder", "TPtrWrapper"}},
      {CV::D2010Win, {"TThreadID", "TSingleRec", "TExceptionPointers", "TUnwinder", "TPtrWrapper"}},
      {CV::DXEWin, {"TSingleRec", "TExceptionPointers", "TUnwinder", "TPtrWrapper"}},
      {CV::DXE2Win32, {"TExceptionPointers", "TUnwinder", "TPtrWrapper"}},
      {CV::DXE2Win64, {"TUnwinder", "TPtrWrapper"}},
      {CV::DXE2OSX, {"TCVModInfo", "TExceptionPointers", "TPtrWrapper"}},
      {CV::DXE3OSX, {"TCVModInfo", "TExceptionPointers"}},
  };
  const std::string Path = std::string(KORVANE_FIXTURES_DIR) + "/predef/SystemNames.dpr";
  // The marks are read from the program's text, which is the same for every compiler, so once
  // before the loop is enough.
  ReadMarks(Path);
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    Parse(C.Compiler);
    // An ASSERT that fails inside a helper ends just that helper. Without this check the test
    // would go on with the results of a failed parse.
    ASSERT_FALSE(HasFatalFailure());
    // The root is dereferenced further down to find the constructor, so it must exist.
    ASSERT_NE(RunPredefined().PredefinedTObjectRoot, nullptr);

    // A name the member lacks leaves its variable without a type; the calls
    // of TMonitor's methods, where there is no TMonitor, leave their
    // argument unresolved. Nothing else is left.
    std::vector<std::string> Left;
    // The report names the variable and not its type: "untyped ModInfo" for a missing TCVModInfo.
    // D2007Win lacks seven types and gets seven such entries, plus the two arguments added below,
    // nine in all. DXE3OSX gets two.
    for (const auto& [Var, Type] : Vars)
      if (C.Lacks.count(Type)) Left.push_back(std::string("untyped ") + Var);
    if (C.Lacks.count("TMonitor"))
      for (const char* M : {"Enter", "Exit"})
        Left.push_back("argument Obj on line " + std::to_string(Mark(M) + 1));
    // Unresolved returns its texts sorted, and vectors compare element by element, so the expected
    // list needs the same order. Comparing the complete lists also catches a name that is
    // unexpectedly left over.
    std::sort(Left.begin(), Left.end());
    EXPECT_EQ(Unresolved(), Left);

    // Every other name is the System element of that name.
    TNamePairs Typed;
    for (const auto& V : Vars)
      if (!C.Lacks.count(V.second)) Typed.push_back(V);
    ExpectSystemTypes(Typed);
    const TAbsBaseElement* Obj = Declared("Obj");
    const TAbsBaseElement* Intf = Declared("Intf");
    const auto* Counter = static_cast<const TPascalType*>(Declared("TCounter"));
    const auto* Run = static_cast<const TAbsSubprog*>(Declared("Run"));
    // The static_casts above pass a null pointer through unchanged, so one check after them covers
    // the four declarations before they are used.
    ASSERT_TRUE(Obj && Intf && Counter && Run);
    EXPECT_EQ(Obj->PasType(), RunPredefined().PredefinedTObjectRoot);
    EXPECT_EQ(Intf->PasType(), RunPredefined().PredefinedIInterfaceRoot);
    // The program's TCounter descends from TInterfacedObject, and a class has its ancestor as
    // Owner. This must be the very element the run keeps as its reference, not just one of the
    // same name.
    EXPECT_EQ(Counter->Owner(), RunPredefined().PredefinedTInterfacedObjectType);
    const TAbsElement* HInstance = predeftest::LookupPredefined("hinstance");
    ASSERT_NE(HInstance, nullptr);
    EXPECT_TRUE(IsSystemElement(HInstance));
    EXPECT_TRUE(HInstance->AbsoluteSource());

    // The calls, in the order of the code: TObject's constructor, the
    // member's memory routines, TMonitor's class methods where it has
    // TMonitor, and Free.
    const TAbsSubprog* Create = nullptr;
    // The loop has no break, so the last member named Create would be taken. If none is found,
    // Create stays null and goes into the expected list as such.
    for (TAbsBaseElement* M : RunPredefined().PredefinedTObjectRoot->Members())
      if (M->Name() == "Create") Create = static_cast<TAbsSubprog*>(M);
    // The order is part of the check, so an entry must stand where its call stands in Run. Without
    // TMonitor there are six calls, with it eight.
    std::vector<const TAbsSubprog*> Expected = {
        Create, RunPredefined().PredefinedGetMemory, RunPredefined().PredefinedAllocMem,
        RunPredefined().PredefinedMove,
        static_cast<const TAbsSubprog*>(predeftest::LookupPredefined("freememory"))};
    if (!C.Lacks.count("TMonitor")) {
      const auto* Monitor = static_cast<const TPascalType*>(predeftest::LookupPredefined("tmonitor"));
      ASSERT_NE(Monitor, nullptr);
      // The parameter count alone would not single out the overload: D2009Win has an instance
      // Enter with one Cardinal at row 172 and a class Enter with one TObject at row 184. The
      // class method is the one expected here.
      Expected.push_back(ClassMethodOf(Monitor, "Enter", 1));
      Expected.push_back(ClassMethodOf(Monitor, "Exit", 1));
    }
    // Added last because Free comes after the TMonitor calls, which are present for some of the
    // compilers.
    Expected.push_back(RunPredefined().PredefinedTObjectFree);
    ExpectCallsAre(Run, Expected);
  }
}

// Before Delphi 2007 the same program finds no System name at all.
TEST_F(SystemNamesRun, BeforeDelphi2007NoSystemNameResolves) {
  ReadMarks(std::string(KORVANE_FIXTURES_DIR) + "/predef/SystemNames.dpr");
  // Two compilers stand for the range before Delphi 2007; the registration itself is tested for
  // the complete range in NoSystemDeclarationsBeforeDelphi2007.
  for (CV C : {CV::D7, CV::D2006Win}) {
    SCOPED_TRACE(CompilerDisplayName(C));
    Parse(C);
    // Unknown names are reported as unresolved and are no reason for the parse to fail.
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::string> Left = Unresolved();
    // Searches for chosen texts instead of comparing the complete list, so further unresolved
    // names do not break the test. Variables appear as "untyped", while the bases named in type
    // declarations appear as "type".
    for (const char* S : {"untyped Obj", "type IInterface", "type TInterfacedObject", "untyped Guid",
                          "untyped Heap", "untyped Monitor"})
      EXPECT_NE(std::find(Left.begin(), Left.end(), S), Left.end()) << S;
    // Move's arguments: no routine of that name.
    EXPECT_NE(std::find(Left.begin(), Left.end(), "argument Target on line " + std::to_string(Mark("Move") + 1)),
              Left.end());
    EXPECT_EQ(predeftest::LookupPredefined("hinstance"), nullptr);
    // The reverse of the condition the previous test demands: with no member registered, the root
    // reference of the run stays null.
    EXPECT_EQ(RunPredefined().PredefinedTObjectRoot, nullptr);
  }
}
