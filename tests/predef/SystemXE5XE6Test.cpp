// The System members of Delphi XE6 (OS X, iOS simulator, iOS device,
// Android) and XE5 (Win32, Win64, OS X, iOS device): which compiler runs
// which member, how many registrations of each operation a member makes,
// where its references and roots stand, sample rows, the reference-counted
// TObject of the mobile targets, the type names that match no type when
// their row runs, what each member lacks, and a small program per target in
// which every System name resolves and a name the member lacks does not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/parser/ExpressionManager.h"
#include "engine/symbols/TypeKinds.h"
#include "predef/SystemMemberSupport.h"
#include "predef/SystemUsesSupport.h"

using namespace predeftest;
using ::testing::ElementsAre;

namespace {

// Ties a compiler value to the function that registers its System rows, the total number of rows
// and the split of that total over eight operations. The eight numbers add up to the total: for
// XE6 OS X, 74 + 200 + 225 + 2 + 252 + 135 + 77 + 207 = 1172. A row added to a listing therefore
// changes two numbers here, and also moves the row numbers that the tests below give for later
// rows.
const TMemberCounts kMembers[] = {
    {CV::DXE6OSX, &DeclareSystemDXE6OSX, 1172, {74, 200, 225, 2, 252, 135, 77, 207}},
    {CV::DXE6iOSSim, &DeclareSystemDXE6iOSSim, 1166, {74, 204, 218, 2, 248, 135, 77, 208}},
    {CV::DXE6iOSDev, &DeclareSystemDXE6iOSDev, 1154, {70, 213, 221, 2, 241, 129, 67, 211}},
    {CV::DXE6Android, &DeclareSystemDXE6Android, 1169, {75, 211, 221, 2, 251, 130, 68, 211}},
    {CV::DXE5Win32, &DeclareSystemDXE5Win32, 1195, {78, 199, 234, 2, 267, 131, 77, 207}},
    {CV::DXE5Win64, &DeclareSystemDXE5Win64, 1205, {79, 201, 239, 2, 266, 130, 76, 212}},
    {CV::DXE5OSX, &DeclareSystemDXE5OSX, 1172, {74, 200, 225, 2, 252, 135, 77, 207}},
    {CV::DXE5iOSDev, &DeclareSystemDXE5iOSDev, 1159, {69, 212, 220, 2, 249, 129, 67, 211}},
};

// The same eight compilers as in kMembers, as plain values. The test of dropped names searches
// this list to show that a name is registered by some member of the family, so a compiler left out
// here narrows that search.
const CV kCompilers[] = {CV::DXE6OSX,   CV::DXE6iOSSim, CV::DXE6iOSDev, CV::DXE6Android,
                         CV::DXE5Win32, CV::DXE5Win64,  CV::DXE5OSX,    CV::DXE5iOSDev};

// Adds nothing to SystemMemberRun; it gives the tests of this family a suite name of their own.
// The helpers the tests call unqualified, such as RegisterRows, Row, Param, Lookup and Resolve,
// are not defined here.
class SystemXE5XE6 : public SystemMemberRun {};

}  // namespace

// Besides the choice of member, this pins the numbers of four enumerators: the first and last XE5
// compilers used here, 29 and 32, and the first and last XE6 ones, 37 and 40. An enumerator
// inserted before or between them shifts the later values and fails here.
TEST(SystemMembersXE5XE6, CompilerValuesSelectTheirMember) {
  ExpectMembersSelected(kMembers);
  EXPECT_EQ(static_cast<int>(CV::DXE5Win32), 29);
  EXPECT_EQ(static_cast<int>(CV::DXE5iOSDev), 32);
  EXPECT_EQ(static_cast<int>(CV::DXE6OSX), 37);
  EXPECT_EQ(static_cast<int>(CV::DXE6Android), 40);
}

// Uses the same table as the selection test, so the function chosen for a compiler and the rows it
// makes are checked against one entry.
TEST_F(SystemXE5XE6, EachMemberRegistersItsCountPerOperation) {
  ExpectEachMemberCounts(kMembers);
}

// The four member references and the two roots are the elements of the rows
// each member's listing places them at; the TMethod and TInterfacedObject
// references stay empty; the end of the run clears all of them.
TEST_F(SystemXE5XE6, ReferencesAndRootsAreTheRowsTheirMemberPlacesThem) {
  // Row numbers count from 1 in registration order. The last column counts TObject's members,
  // class members included: OS X has 20 + 16 = 36, the simulator adds seven for reference counting
  // and makes 43, and the devices add three CPP_ABI slots and make 46. Win64 has the slots without
  // the counting, so 39.
  struct {
    CV Compiler;
    std::size_t Rows[6];  // TObject, IInterface, Free, AllocMem, Move, GetMemory
    int OfTObject;        // rows owned by TObject
  } const Cases[] = {
      {CV::DXE6OSX, {123, 270, 125, 799, 860, 1120}, 36},
      {CV::DXE6iOSSim, {125, 280, 127, 793, 854, 1114}, 43},
      {CV::DXE6iOSDev, {125, 283, 127, 770, 831, 1102}, 46},
      {CV::DXE6Android, {124, 282, 126, 770, 832, 1110}, 46},
      {CV::DXE5Win32, {172, 319, 174, 837, 898, 1153}, 36},
      {CV::DXE5Win64, {176, 327, 178, 844, 905, 1163}, 39},
      {CV::DXE5OSX, {123, 270, 125, 799, 860, 1120}, 36},
      {CV::DXE5iOSDev, {125, 283, 127, 774, 835, 1107}, 46},
  };
  // A full registration is made per case, and the trace names the compiler, since the same row
  // number means different elements in different listings.
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    // Comes first in the pass: the loop below compares owners with the roots of this run, so the
    // rows must have been registered and the roots set by now.
    ExpectRootsAndFourReferencesAt(C.Compiler, C.Rows);
    // TObject's members follow its root and belong to it; IInterface's
    // three methods follow it.
    int OfTObject = 0;
    // Keeps row numbers instead of a count, so that the check after the loop can tell that the
    // methods stand directly behind their root and in an unbroken run.
    std::vector<std::size_t> OfIInterface;
    // Runs from 1 up to and including Rows.size(), because Row takes the one-based number used in
    // the listings. Row 0 stands for no row in this file.
    for (std::size_t N = 1; N <= Rows.size(); ++N) {
      // (A class or interface type has its root as ancestor, not owner.)
      if (!Row(N)->IsAbsBaseElement() || Row(N)->IsExactly(EC::ecPascalType)) continue;
      // The cast relies on the filter above, which has let through nothing but base elements.
      // Skipping types matters too: the Owner of a class type is its ancestor, as the Win64 test
      // shows for _TExitDllException, so classes derived from TObject would otherwise be counted
      // among its members.
      const TAbsElement* Owner = static_cast<const TAbsBaseElement*>(Row(N))->Owner();
      if (Owner == RunPredefined().PredefinedTObjectRoot) {
        ++OfTObject;
        // An owner has to be registered before what it owns. On OS X the root is row 123 and its
        // 36 members fill rows 124 to 159, from Create to NewInstance.
        EXPECT_GT(N, C.Rows[0]);
      }
      if (Owner == RunPredefined().PredefinedIInterfaceRoot) OfIInterface.push_back(N);
    }
    EXPECT_EQ(OfTObject, C.OfTObject);
    // ElementsAre fixes number and order as well as the values: with IInterface at row 270 the
    // result has to be exactly 271, 272, 273. A fourth method, or another row in between, fails.
    EXPECT_THAT(OfIInterface, ElementsAre(C.Rows[1] + 1, C.Rows[1] + 2, C.Rows[1] + 3));
    // Stays last in the pass, since the comparisons above need the roots while they are still set.
    ExpectReferencesClearedByTheEnd();
  }
}

// Rows of the listings by name: the row they stand at and what they make
// (kind, type, parameters, directives, visibility, value text). A type name
// takes the first type of its name, or the type registered last when no
// type of the name is registered yet.
TEST_F(SystemXE5XE6, SampleRows) {
  // Nth tells apart rows that share a name, counted in registration order: on OS X, Destroy is row
  // 141 in TObject, then rows 230 and 243 in TMonitor. Text is the whole description of the
  // element, so a changed type, directive or visibility shows up even when the row number still
  // fits. An Nth above 1 also depends on the earlier rows of that name, so a new overload placed
  // before it changes the value needed here.
  const struct {
    CV Compiler;
    const char* Name;
    int Nth;
    std::size_t Row;
    const char* Text;
  } Cases[] = {
      // XE6 OS X, the listing the others are told against.
      {CV::DXE6OSX, "ExeBaseAddress", 1, 1, "const ExeBaseAddress"},
      {CV::DXE6OSX, "DllProcEx", 1, 10, "var DllProcEx: - [absolute]"},
      {CV::DXE6OSX, "RTLVersion", 1, 23, "const RTLVersion = \"27.00\""},
      {CV::DXE6OSX, "MarshaledAString", 1, 35, "type MarshaledAString ktPAnsiChar"},
      {CV::DXE6OSX, "vmtArcOffset", 1, 84, "const vmtArcOffset = \"0\""},
      {CV::DXE6OSX, "TArray", 1, 122, "type TArray<1> ktArrayDyn"},
      {CV::DXE6OSX, "ClassType", 1, 128, "sfunc ClassType of TObject(): TObject {33}"},
      {CV::DXE6OSX, "GetInterface", 1, 131, "sfunc GetInterface of TObject(47 TObject, 52 -): Boolean {33}"},
      {CV::DXE6OSX, "Destroy", 1, 141, "dtor Destroy of TObject() [virtual] {33}"},
      {CV::DXE6OSX, "GetDisposed", 1, 142, "sfunc GetDisposed of TObject(): Boolean {31}"},
      {CV::DXE6OSX, "NewInstance", 1, 159, "sfunc NewInstance of TObject(): TObject [virtual] {33} class"},
      {CV::DXE6OSX, "YieldThreshold", 1, 208, "const YieldThreshold of TSpinWait = \"10\""},
      {CV::DXE6OSX, "Destroy", 2, 230, "sproc Destroy of TMonitor() [overload] {0}"},
      {CV::DXE6OSX, "Destroy", 3, 243, "sproc Destroy of TMonitor(47 TObject) [overload] {29} class"},
      {CV::DXE6OSX, "SetDefaultSpinCount", 1, 246, "sproc SetDefaultSpinCount of TMonitor(46 Integer) {0} class"},
      {CV::DXE6OSX, "GetCurrent", 2, 283, "sfunc GetCurrent of IEnumerator<1>(): T {33}"},
      {CV::DXE6OSX, "GetEnumerator", 2, 285, "sfunc GetEnumerator of IEnumerable<1>(): IEnumerator<1> {33}"},
      {CV::DXE6OSX, "FRefCount", 1, 298, "field FRefCount of TInterfacedObject: Integer {31}"},
      {CV::DXE6OSX, "Copy", 1, 603,
       "sproc Copy of TMarshal(46 TMarshal, 46 Integer, 46 TPtrWrapper, 46 Integer) [overload] {36} class"},
      {CV::DXE6OSX, "FixArray<1>", 1, 635, "sfunc FixArray<1> of TMarshal(47 TArray<1>): TPtrWrapper [overload] {36} class"},
      {CV::DXE6OSX, "csSysReserved", 1, 668, "const csSysReserved of TChunkStatus #4"},
      {CV::DXE6OSX, "ArgValues", 1, 741, "var ArgValues: TRaiseExceptionProc [platform]"},
      {CV::DXE6OSX, "sLineBreak", 1, 776, "const sLineBreak"},
      {CV::DXE6OSX, "BeginThread", 1, 818,
       "func BeginThread(46 PThreadAttr, 46 TThreadFunc, 46 Pointer, 49 TThreadID): Integer"},
      {CV::DXE6OSX, "tfCRLF", 1, 824, "const tfCRLF = \"$1\""},
      {CV::DXE6OSX, "Reset8087CW", 1, 899, "proc Reset8087CW()"},
      {CV::DXE6OSX, "ResetMXCSR", 1, 902, "proc ResetMXCSR() [platform]"},
      {CV::DXE6OSX, "UTF8EncodeToShortString", 1, 923,
       "func UTF8EncodeToShortString(47 TFileIOFunc): TFileIOFunc [overload]"},
      {CV::DXE6OSX, "InstanceVar", 1, 955, "field InstanceVar of TLibModule: Pointer [platform] {33}"},
      {CV::DXE6OSX, "FPower10", 1, 1113, "proc FPower10() [deprecated]"},
      {CV::DXE6OSX, "reObjectDisposed", 1, 1154, "const reObjectDisposed of TRuntimeError #30"},
      {CV::DXE6OSX, "CP_UTF8", 1, 1172, "const CP_UTF8 = \"65001\""},
      // XE6 iOS simulator: reference counting on TObject, the 8087
      // control-word routines marked platform.
      {CV::DXE6iOSSim, "MarshaledAString", 1, 35, "type MarshaledAString ktUnknown"},
      {CV::DXE6iOSSim, "vtBoolean", 1, 67, "const vtBoolean = \"1\""},
      {CV::DXE6iOSSim, "vtChar", 1, 68, "const vtChar"},
      {CV::DXE6iOSSim, "vmtArcOffset", 1, 84, "const vmtArcOffset"},
      {CV::DXE6iOSSim, "vmtParent", 1, 96, "const vmtParent = \"0\""},
      {CV::DXE6iOSSim, "vmtObjRelease", 1, 98, "const vmtObjRelease"},
      {CV::DXE6iOSSim, "__ObjAddRef", 1, 134, "sfunc __ObjAddRef of TObject(): Integer [virtual] {33}"},
      {CV::DXE6iOSSim, "Destroy", 1, 145, "dtor Destroy of TObject() [virtual] {31}"},
      {CV::DXE6iOSSim, "objDestroyingFlag", 1, 148, "const objDestroyingFlag of TObject"},
      {CV::DXE6iOSSim, "objDisposedFlag", 1, 149, "const objDisposedFlag of TObject"},
      {CV::DXE6iOSSim, "FRefCount", 1, 150, "field FRefCount of TObject: Integer {31}"},
      {CV::DXE6iOSSim, "__MarkDestroying", 1, 167, "sproc __MarkDestroying of TObject(48 -) {31} class"},
      {CV::DXE6iOSSim, "__SetDisposed", 1, 168, "sfunc __SetDisposed of TObject(48 -): Boolean {31} class"},
      {CV::DXE6iOSSim, "CheckForCyclesProc", 1, 207, "type CheckForCyclesProc ktProceduralType"},
      {CV::DXE6iOSSim, "VObject", 1, 524, "field VObject of TVarRec: Pointer {33}"},
      {CV::DXE6iOSSim, "Reset8087CW", 1, 893, "proc Reset8087CW() [platform]"},
      {CV::DXE6iOSSim, "Set8087CW", 1, 894, "proc Set8087CW(46 Word) [platform]"},
      {CV::DXE6iOSSim, "Get8087CW", 1, 895, "func Get8087CW(): Word [platform]"},
      {CV::DXE6iOSSim, "SetMXCSRExceptionFlag", 1, 898, "proc SetMXCSRExceptionFlag(46 UInt32)"},
      // XE6 iOS device: HINST named by VclInit a row before it exists.
      {CV::DXE6iOSDev, "TlsStart", 1, 2, "var TlsStart: NativeInt"},
      {CV::DXE6iOSDev, "TypeImportsTable", 1, 14, "var TypeImportsTable: <ktArrayDyn> [platform]"},
      {CV::DXE6iOSDev, "VclInit", 1, 19, "proc VclInit(46 Boolean, 46 Boolean, 46 PackageInfo, 46 Boolean) [cdecl]"},
      {CV::DXE6iOSDev, "HINST", 1, 20, "type HINST ktUnknown"},
      {CV::DXE6iOSDev, "CPP_ABI_ADJUST", 1, 85, "const CPP_ABI_ADJUST"},
      {CV::DXE6iOSDev, "CPP_ABI_1", 1, 146, "sproc CPP_ABI_1 of TObject() [virtual] {31}"},
      {CV::DXE6iOSDev, "NumSmallBlockTypes", 1, 457, "const NumSmallBlockTypes = \"46\""},
      {CV::DXE6iOSDev, "TVarArgList", 1, 539, "type TVarArgList ktPointer"},
      {CV::DXE6iOSDev, "DefaultFPSCR", 1, 733, "var DefaultFPSCR: UInt32 [platform]"},
      {CV::DXE6iOSDev, "HINST", 2, 750, "type HINST ktUInt32"},
      {CV::DXE6iOSDev, "feeFLUSHTOZERO", 1, 847, "const feeFLUSHTOZERO"},
      {CV::DXE6iOSDev, "femALLEXCEPT", 1, 855, "const femALLEXCEPT = \"$9F00\""},
      {CV::DXE6iOSDev, "ferTOWARDZERO", 1, 859, "const ferTOWARDZERO = \"$00C00000\""},
      {CV::DXE6iOSDev, "SetFPSCR", 1, 870, "proc SetFPSCR(46 UInt32) [platform]"},
      {CV::DXE6iOSDev, "GetFPSCR", 1, 871, "func GetFPSCR(): UInt32 [platform]"},
      {CV::DXE6iOSDev, "Key", 1, 951, "field Key of TResStringRec: MarshaledAString {33}"},
      {CV::DXE6iOSDev, "_URC_HANDLER_FOUND", 1, 1035, "const _URC_HANDLER_FOUND of TUnwindReasonCode #6"},
      {CV::DXE6iOSDev, "exception_cleanup", 1, 1042, "field exception_cleanup of TUnwindException: TUnwindException {33}"},
      {CV::DXE6iOSDev, "ExceptObject", 2, 1058, "field ExceptObject of TExceptionRecord: TObject {33}"},
      {CV::DXE6iOSDev, "ExceptObjProc", 1, 1061, "var ExceptObjProc: TGetExceptionObject"},
      {CV::DXE6iOSDev, "FPower10", 1, 1095, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},
      // XE6 Android.
      {CV::DXE6Android, "VclInit", 1, 18, "proc VclInit(46 Boolean, 46 Boolean, 46 PackageInfo, 46 Boolean) [cdecl]"},
      {CV::DXE6Android, "UTF8CompareCollator", 1, 740, "func UTF8CompareCollator(): Pointer"},
      {CV::DXE6Android, "UTF8CompareLocale", 1, 741, "func UTF8CompareLocale(): MarshaledAString"},
      {CV::DXE6Android, "TSize_T", 1, 776, "type TSize_T ktUInt32"},
      {CV::DXE6Android, "stack_size", 1, 780, "field stack_size of pthread_attr_t: TSize_T {33}"},
      {CV::DXE6Android, "sched_priority", 1, 783, "field sched_priority of pthread_attr_t: Int32 {33}"},
      {CV::DXE6Android, "ferALLROUND", 1, 861, "const ferALLROUND = \"$00C00000\""},
      {CV::DXE6Android, "barrier_cache_bitpattern", 1, 1048,
       "field barrier_cache_bitpattern of TUnwindException: <ktArrayDyn> {33}"},
      {CV::DXE6Android, "reserved1", 1, 1053, "field reserved1 of TUnwindException: UInt32 {33}"},
      {CV::DXE6Android, "DelphiActivity", 1, 1163, "var DelphiActivity: Pointer"},
      {CV::DXE6Android, "InitEvents", 1, 1166, "proc InitEvents()"},
      {CV::DXE6Android, "LibICUSuffix", 1, 1169, "var LibICUSuffix: UnicodeString"},
      // XE5 Win32: the delay-load declarations, the Windows routines.
      {CV::DXE5Win32, "ModuleIsLib", 1, 1, "var ModuleIsLib: Boolean"},
      {CV::DXE5Win32, "HINST", 1, 13, "type HINST ktUnknown"},
      {CV::DXE5Win32, "VclInit", 1, 15, "proc VclInit(46 Boolean, 46 Boolean, 46 LongInt, 46 Boolean) [cdecl]"},
      {CV::DXE5Win32, "_Function", 1, 20, "field _Function of TImageThunkData: NativeUInt {33}"},
      {CV::DXE5Win32, "szName", 1, 25, "field szName of ImgDelayDescr: - {33}"},
      {CV::DXE5Win32, "dliStartProcessing", 1, 35, "const dliStartProcessing of dliNotification #0"},
      {CV::DXE5Win32, "dliNoteEndProcessing", 1, 41, "const dliNoteEndProcessing of dliNotification #6"},
      {CV::DXE5Win32, "UnloadDelayLoadedDLL2", 1, 70, "proc UnloadDelayLoadedDLL2(46 TDelayedLoadHook) [stdcall]"},
      {CV::DXE5Win32, "RTLVersion", 1, 72, "const RTLVersion = \"26.00\""},
      {CV::DXE5Win32, "vmtParent", 1, 145, "const vmtParent = \"0\""},
      {CV::DXE5Win32, "RaiseList", 1, 742, "func RaiseList(): Pointer [deprecated]"},
      {CV::DXE5Win32, "ModName", 1, 747, "field ModName of TCVModInfo: TCVModInfo {33}"},
      {CV::DXE5Win32, "RaiseExceptionProc", 1, 759, "var RaiseExceptionProc: Pointer"},
      {CV::DXE5Win32, "CmdLine", 1, 773, "var CmdLine: PChar [platform]"},
      {CV::DXE5Win32, "UTF8CompareLocale", 1, 808, "var UTF8CompareLocale: Cardinal"},
      {CV::DXE5Win32, "SetUTF8CompareLocale", 1, 809, "proc SetUTF8CompareLocale() [platform]"},
      {CV::DXE5Win32, "FindResource", 1, 820, "func FindResource(46 HMODULE, 46 PChar, 46 PChar): TResourceHandle [stdcall]"},
      {CV::DXE5Win32, "UnlockResource", 1, 824, "func UnlockResource(46 HGLOBAL): LongBool"},
      {CV::DXE5Win32, "GetHeapStatus", 1, 842, "func GetHeapStatus(): THeapStatus [deprecated, platform]"},
      {CV::DXE5Win32, "BeginThread", 1, 856,
       "func BeginThread(46 Pointer, 46 LongWord, 46 TThreadFunc, 46 Pointer, 46 LongWord, 49 TThreadID): THandle"},
      {CV::DXE5Win32, "femALLEXCEPT", 1, 921, "const femALLEXCEPT = \"$003F\""},
      {CV::DXE5Win32, "ExitProcessTLS", 1, 1098, "field ExitProcessTLS of TInitContext: - {33}"},
      {CV::DXE5Win32, "ExceptionInformation", 1, 1110, "field ExceptionInformation of TExceptionRecord: <ktArrayDyn> {33}"},
      {CV::DXE5Win32, "reObjectDisposed", 1, 1185, "const reObjectDisposed of TRuntimeError #28"},
      {CV::DXE5Win32, "GetLastError", 1, 1187, "func GetLastError(): Integer [stdcall]"},
      {CV::DXE5Win32, "UnicodeFromLocaleChars", 1, 1195,
       "func UnicodeFromLocaleChars(46 Cardinal, 46 Cardinal, 46 PLongBool, 46 Integer, 46 PWideChar, "
       "46 Integer): Integer [overload]"},
      // XE5 Win64.
      {CV::DXE5Win64, "dbkFCallWrapperAddr", 1, 12, "var dbkFCallWrapperAddr: Pointer"},
      {CV::DXE5Win64, "FSSegBase", 1, 14, "const FSSegBase"},
      {CV::DXE5Win64, "HINST", 1, 18, "type HINST ktUnknown"},
      {CV::DXE5Win64, "VclInit", 1, 19, "proc VclInit(46 Boolean, 46 Boolean, 46 HINST, 46 Boolean) [cdecl]"},
      {CV::DXE5Win64, "IntPtr", 1, 82, "type IntPtr ktInt64"},
      {CV::DXE5Win64, "vmtArcOffset", 1, 137, "const vmtArcOffset = \"0\""},
      {CV::DXE5Win64, "CPP_ABI_ADJUST", 1, 138, "const CPP_ABI_ADJUST"},
      {CV::DXE5Win64, "CPP_ABI_3", 1, 197, "sproc CPP_ABI_3 of TObject() [virtual] {33}"},
      {CV::DXE5Win64, "_Filler", 1, 232, "field _Filler of TInterfaceEntry: LongWord {33}"},
      {CV::DXE5Win64, "THandle", 1, 435, "type THandle ktUInt64"},
      {CV::DXE5Win64, "NumSmallBlockTypes", 1, 513, "const NumSmallBlockTypes = \"46\""},
      {CV::DXE5Win64, "RaiseExceptionProc", 1, 766, "var RaiseExceptionProc: TRaiseExceptionProc"},
      {CV::DXE5Win64, "femALLEXCEPT", 1, 928, "const femALLEXCEPT = \"$1F80\""},
      {CV::DXE5Win64, "ferTOWARDZERO", 1, 933, "const ferTOWARDZERO = \"$6000\""},
      {CV::DXE5Win64, "FExitCode", 1, 1105, "field FExitCode of _TExitDllException: Integer {29}"},
      {CV::DXE5Win64, "Create", 7, 1106, "ctor Create of _TExitDllException(46 Integer) {33}"},
      {CV::DXE5Win64, "FreeInstance", 2, 1107, "sproc FreeInstance of _TExitDllException() [override] {33}"},
      {CV::DXE5Win64, "ContextRecord", 1, 1125, "field ContextRecord of TExceptionPointers: TExceptionPointers {33}"},
      {CV::DXE5Win64, "FPower10", 1, 1156, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},
      // XE5 OS X: the XE6 listing with the XE5 version.
      {CV::DXE5OSX, "ExeBaseAddress", 1, 1, "const ExeBaseAddress"},
      {CV::DXE5OSX, "RTLVersion", 1, 23, "const RTLVersion = \"26.00\""},
      {CV::DXE5OSX, "CP_UTF8", 1, 1172, "const CP_UTF8 = \"65001\""},
      // XE5 iOS device: the XE6 device with the 8-bit TVarRec fields and the
      // register-save fields.
      {CV::DXE5iOSDev, "RTLVersion", 1, 23, "const RTLVersion = \"26.00\""},
      {CV::DXE5iOSDev, "MarshaledAString", 1, 35, "type MarshaledAString ktUnknown"},
      {CV::DXE5iOSDev, "vtChar", 1, 68, "const vtChar = \"2\""},
      {CV::DXE5iOSDev, "__SetDisposed", 1, 171, "sfunc __SetDisposed of TObject(48 -): Boolean {31} class"},
      {CV::DXE5iOSDev, "VChar", 1, 526, "field VChar of TVarRec: TVarRec {33}"},
      {CV::DXE5iOSDev, "VObject", 1, 530, "field VObject of TVarRec: Pointer {33}"},
      {CV::DXE5iOSDev, "VAnsiString", 1, 534, "field VAnsiString of TVarRec: Pointer {33}"},
      {CV::DXE5iOSDev, "DLLSaveEBP", 1, 1028, "field DLLSaveEBP of TInitContext: Pointer {33}"},
      {CV::DXE5iOSDev, "_URC_FAILURE", 1, 1046, "const _URC_FAILURE of TUnwindReasonCode #9"},
      {CV::DXE5iOSDev, "DelphiExceptionPersonality", 1, 1056, "const DelphiExceptionPersonality"},
      {CV::DXE5iOSDev, "TRaiseExceptObjProc", 1, 1066, "type TRaiseExceptObjProc ktProceduralType"},
      {CV::DXE5iOSDev, "FPower10", 1, 1100, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},
  };
  // Takes the whole table at once. As the cases carry their own compiler, their grouping by target
  // serves the reader.
  ExpectRowsAndTexts(Cases);
}

// The mobile targets count references on TObject itself: its members are
// those of OS X with the reference-counting ones added (the device members
// with the C++ method-table slots), its destructor protected, and
// TInterfacedObject keeps only the three interface methods.
TEST_F(SystemXE5XE6, TheMobileTargetsCountReferencesOnTObject) {
  // In registration order, which is also the order of the rows: Destroy is the 18th name, and with
  // TObject at row 123 that gives row 141, as in the samples. FieldAddress stands twice because it
  // is registered twice; overloads are not merged.
  const std::vector<std::string> OSX = {
      "Create", "Free", "DisposeOf", "CleanupInstance", "ClassType", "FieldAddress", "FieldAddress",
      "GetInterface", "Equals", "GetHashCode", "ToString", "SafeCallException", "AfterConstruction",
      "BeforeDestruction", "Dispatch", "DefaultHandler", "FreeInstance", "Destroy", "GetDisposed",
      "CheckDisposed"};
  // Class methods are kept apart from the instance members, although both are owned by TObject.
  // These 16 rows come after the 20 above, so on OS X they take rows 144 to 159.
  const std::vector<std::string> OSXClass = {
      "InitInstance", "ClassName", "ClassNameIs", "ClassParent", "ClassInfo", "InstanceSize",
      "InheritsFrom", "MethodAddress", "MethodAddress", "MethodName", "QualifiedClassName",
      "GetInterfaceEntry", "GetInterfaceTable", "UnitName", "UnitScope", "NewInstance"};
  // Returns a copy of V with Add placed right after the first element equal to After. V is taken
  // by value, so the base lists stay as they are and can be extended again. After must occur in V,
  // because the position is found by search and then moved on by one.
  const auto With = [](std::vector<std::string> V, const std::string& After, std::vector<std::string> Add) {
    V.insert(std::find(V.begin(), V.end(), After) + 1, Add.begin(), Add.end());
    return V;
  };
  // The inner call puts the two counting methods after GetInterface, the outer one puts the flags
  // and the count after CheckDisposed, giving 20 + 2 + 3 = 25 names. With TObject at row 125,
  // objDestroyingFlag is the 23rd name and so row 148, which agrees with the samples.
  const std::vector<std::string> Sim =
      With(With(OSX, "GetInterface", {"__ObjAddRef", "__ObjRelease"}), "CheckDisposed",
           {"objDestroyingFlag", "objDisposedFlag", "FRefCount"});
  // Built on the simulator's list, so a change there carries over to the devices. The slots go
  // directly behind Destroy: on the iOS device that is name 20 at row 145, and CPP_ABI_1 follows
  // at row 146.
  const std::vector<std::string> Dev = With(Sim, "Destroy", {"CPP_ABI_1", "CPP_ABI_2", "CPP_ABI_3"});
  // Shared by the simulator and the devices, whose class methods do not differ. The two names end
  // the class list, so on the simulator they are rows 167 and 168, the last of TObject's 43.
  const std::vector<std::string> RefClass = With(OSXClass, "NewInstance", {"__MarkDestroying", "__SetDisposed"});
  // The lists are held by reference, so they have to be named objects that outlive the table, as
  // the vectors above are. Win64 is not among the cases: its TObject has the CPP_ABI slots but no
  // counting members and matches neither pair of lists.
  const struct {
    CV Compiler;
    const std::vector<std::string>& Members;
    const std::vector<std::string>& ClassMembers;
    EF DestroyScope;
  } Cases[] = {
      {CV::DXE6OSX, OSX, OSXClass, EF::efPublic_Member},     {CV::DXE5Win32, OSX, OSXClass, EF::efPublic_Member},
      {CV::DXE6iOSSim, Sim, RefClass, EF::efProtected_Member}, {CV::DXE6iOSDev, Dev, RefClass, EF::efProtected_Member},
      {CV::DXE6Android, Dev, RefClass, EF::efProtected_Member}, {CV::DXE5iOSDev, Dev, RefClass, EF::efProtected_Member},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    // With expression reports selected, a constant's value text becomes
    // its declaration expression.
    Globals->ExprManager->SetSelectedReports(TExprSelectedReports({TExprReport::rsREDU20}));
    RegisterRows(C.Compiler);
    // The control for that setting: RTLVersion has a value text and so must get exactly one
    // expression.
    EXPECT_EQ(RowAs<TPascalConstant>(RowNamed(C.Compiler, "RTLVersion"))->Expressions().size(), 1u);
    const TPascalType* Obj = RunPredefined().PredefinedTObjectRoot;
    // An assertion and not an expectation, because Obj is dereferenced next. A failure leaves the
    // whole test, and the remaining compilers are not tried.
    ASSERT_NE(Obj, nullptr);
    std::vector<std::string> Members, ClassMembers;
    for (const TAbsBaseElement* M : Obj->Members()) Members.push_back(M->Name());
    for (const TAbsBaseElement* M : Obj->ClassMembers()) ClassMembers.push_back(M->Name());
    EXPECT_EQ(Members, C.Members);
    EXPECT_EQ(ClassMembers, C.ClassMembers);
    // RowNamed without a number takes the first row of the name, which is TObject's destructor.
    // TMonitor's methods named Destroy come later in the listing and are no destructors, which the
    // next check would notice.
    const auto* Destroy = RowAs<TAbsBaseElement>(RowNamed(C.Compiler, "Destroy"));
    EXPECT_TRUE(Destroy->IsExactly(EC::ecPascalDestructor));
    EXPECT_EQ(Destroy->ClassScope(), C.DestroyScope);
    EXPECT_TRUE(Destroy->Directives().Contains(TDirective::pdVirtual));
    // The visibility of Destroy decides which branch applies, so the table needs no extra column.
    // A new target with a protected destructor is thereby also expected to have the counting
    // members.
    const bool Counted = C.DestroyScope == EF::efProtected_Member;
    const std::vector<std::string> Intf = MemberNames(NamedAs<TPascalType>(C.Compiler, "TInterfacedObject"));
    if (Counted) {
      EXPECT_THAT(Intf, ElementsAre("QueryInterface", "_AddRef", "_Release"));
      // The two flags: constants owned by TObject, without a value text,
      // intrinsic, in the name-key array under their names.
      for (const char* Flag : {"objDestroyingFlag", "objDisposedFlag"}) {
        // First row of the flag's name. The assertion on the next line guards the calls that
        // follow, and its message tells which of the two flags was not found.
        const auto* K = RowAs<TPascalConstant>(RowNamed(C.Compiler, Flag));
        ASSERT_NE(K, nullptr) << Flag;
        EXPECT_EQ(K->Owner(), Obj);
        // -1 is the key of a constant without a value text. Together with the empty expression
        // list it shows that such a constant stays without a value, even while expressions are
        // being built for the others.
        EXPECT_EQ(K->ValueKey(), -1);
        EXPECT_TRUE(K->Expressions().empty());
        EXPECT_TRUE(K->Intrinsic());
        EXPECT_EQ(K->PasTypeKind(), KT::ktUnknown);
        EXPECT_EQ(Lookup(AsciiLowerCase(Flag)), K);
      }
      // The name belongs to TObject here and to TInterfacedObject in the other branch. That is why
      // the owner is checked, and why a second row of the name must not exist on the counting
      // targets.
      const auto* RefCount = RowAs<TPascalField>(RowNamed(C.Compiler, "FRefCount"));
      EXPECT_EQ(RefCount->Owner(), Obj);
      EXPECT_EQ(RefCount->ClassScope(), EF::efProtected_Member);
      EXPECT_EQ(RefCount->PasType(), Resolve("Integer"));
      EXPECT_EQ(RowNamed(C.Compiler, "FRefCount", 2), 0u);
      // A field is not entered in the name-key array, so the lookup by bare name finds nothing
      // although the row exists. The two flags are constants and were found the same way just
      // above.
      EXPECT_EQ(Lookup("frefcount"), nullptr);
      EXPECT_TRUE(RowAs<TAbsSubprog>(RowNamed(C.Compiler, "__ObjAddRef"))->IsExactly(EC::ecPascalStrucFunction));
      // __ObjAddRef belongs to an instance, so it appears in Members. __MarkDestroying and
      // __SetDisposed are class methods and stand in the other list.
      EXPECT_FALSE(RowAs<TAbsSubprog>(RowNamed(C.Compiler, "__ObjAddRef"))->IsClassMethod());
    } else {
      EXPECT_THAT(Intf, ElementsAre("FRefCount", "QueryInterface", "_AddRef", "_Release", "AfterConstruction",
                                    "BeforeDestruction", "NewInstance"));
      // RowNamed answers 0 when no row bears the name, which cannot be mistaken for a row because
      // rows count from 1.
      EXPECT_EQ(RowNamed(C.Compiler, "objDestroyingFlag"), 0u);
    }
    // The reference to Free must lead to a member of this run's TObject and stay public, also on
    // the targets where the destructor is protected.
    EXPECT_EQ(RunPredefined().PredefinedTObjectFree->Owner(), Obj);
    EXPECT_EQ(RunPredefined().PredefinedTObjectFree->ClassScope(), EF::efPublic_Member);
  }
}

// Every type name of a row is resolved when the row runs: a word of its own
// ("string", "array", "pointer" and the rest), else the first type of that
// name registered so far (a generic type under its name with its parameter
// count), else the type registered last. The names that match no type then
// (the forward names of TObject's methods, the underscore names, the TArray
// instances and the few a member adds) are counted as each member's listing
// counts them.
TEST_F(SystemXE5XE6, TypeNamesThatMatchNoTypeTakeTheTypeRegisteredLast) {
  // Uses counts the places in rows and parameters that name a type, Unmatched those whose name
  // fits neither a special word nor a type registered by then, InRows the rows with at least one
  // such place, and Names the distinct spellings. For XE6 OS X, 93 of 1087 places are unmatched;
  // they lie in 77 rows and use 22 spellings.
  const struct {
    CV Compiler;
    int Uses, Unmatched, InRows, Names;
  } Cases[] = {
      {CV::DXE6OSX, 1087, 93, 77, 22},    {CV::DXE6iOSSim, 1085, 90, 74, 22}, {CV::DXE6iOSDev, 1061, 92, 76, 24},
      {CV::DXE6Android, 1077, 92, 76, 24}, {CV::DXE5Win32, 1081, 88, 75, 21},  {CV::DXE5Win64, 1083, 89, 76, 22},
      {CV::DXE5OSX, 1087, 93, 77, 22},    {CV::DXE5iOSDev, 1068, 95, 79, 24},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    // What follows is a second, independent resolution of the same table: it walks the rows in
    // order, works out the type each place should have got and compares it with the type the
    // registration set.
    RegisterRows(C.Compiler);
    const TSystemRowTable& T = *SystemTableOf(C.Compiler);
    // The first type of each name, starting with the simple types and "T".
    std::map<std::string, const TPascalType*> First;
    // These are the types that exist before the first System row. emplace leaves an existing key
    // alone, so of two types with one name the earlier one stays, which is the rule under test.
    for (std::int32_t i = 0; i < TypesBefore; ++i) {
      const auto* Ty = static_cast<const TPascalType*>(Ids->TypesList->GetItem(i));
      First.emplace(AsciiLowerCase(Ty->Name()), Ty);
    }
    // These words are tested before the names of types, so they never count as unmatched and never
    // fall back to the last type.
    const std::set<std::string> Words = {"string", "file", "array", "set", "pointer", "object"};
    int Uses = 0, Unmatched = 0, InRows = 0;
    std::set<std::string> Names;
    // Starts with the last type that precedes the rows, so that an unmatched name has a type to
    // fall back on even before a row has registered one.
    const TPascalType* Last = static_cast<const TPascalType*>(Ids->TypesList->GetItem(TypesBefore - 1));
    // The order of the walk matters: First and Last must hold exactly what existed when row i ran.
    // The table counts from 0 and Row from 1, hence i + 1 for the element.
    for (std::uint32_t i = 0; i < T.NumRows; ++i) {
      const TSystemRow& R = T.Rows[i];
      TAbsElement* E = Row(i + 1);
      // One mention of a type name. The places are collected first and judged afterwards, so that
      // results, fields, variables and parameters all go through the same rule.
      struct TPlace {
        std::string Text;
        const TPascalType* Given;  // the type the registration gave the place
        bool Applied;              // false for a constructor's result
      };
      std::vector<TPlace> Places;
      // Offset 0 means that the row names no type. Where the type ends up depends on the element:
      // a variable or field holds it itself, a function holds it in its result variable. In the
      // remaining case the name is counted but there is no type to compare.
      if (R.TypeName != 0) {
        const std::string Text(T.Text(R.TypeName));
        if (R.Op == TSystemRowOp::Variable || R.Op == TSystemRowOp::Field)
          Places.push_back({Text, static_cast<TAbsTypedElement*>(E)->PasType(), true});
        else if (E->IsAnyFunction())
          Places.push_back({Text, static_cast<TPascalFunction*>(E)->ResultVar()->PasType(), true});
        else
          Places.push_back({Text, nullptr, false});
      }
      // A row's parameters lie next to one another in the shared Params array, starting at
      // FirstParam. A parameter with offset 0 names no type and is not counted as a use.
      for (std::uint32_t p = 0; p < R.NumParams; ++p)
        if (const std::uint16_t N = T.Params[R.FirstParam + p].TypeName; N != 0)
          Places.push_back({std::string(T.Text(N)), Param(i + 1, p)->PasType(), true});
      // Reset for each row, so that a row with several unmatched places adds one to InRows but
      // each place to Unmatched. This is how 93 places come to 77 rows.
      bool RowCounted = false;
      for (const TPlace& P : Places) {
        ++Uses;
        const std::string Lower = AsciiLowerCase(P.Text);
        const TPascalType* Expected = nullptr;
        if (Words.count(Lower)) {
          // Of the special words, pointer alone leads to a type object, the simple type of that
          // name. For the others the place must hold no type at all, so null is the expected value
          // and not a failure.
          Expected = Lower == "pointer" ? First.at("pointer") : nullptr;
        } else if (First.count(Lower)) {
          // Generic types are stored under names such as tarray<1>. A use written TArray<1> is
          // therefore found here, while TArray<Byte> matches no key and goes to the branch below.
          Expected = First.at(Lower);
        } else {
          ++Unmatched;
          Names.insert(P.Text);
          // Adds 1 for the first unmatched place of the row and 0 afterwards, since the flag is
          // set on the next line.
          InRows += !RowCounted;
          RowCounted = true;
          Expected = Last;
        }
        // Skipped after the counting, so the totals include this place although there is no type
        // to compare it with.
        if (!P.Applied) continue;
        EXPECT_EQ(P.Given, Expected) << "row " << i + 1 << " " << P.Text;
      }
      // Done after the places of the row were judged, because a type is not yet available to its
      // own row. A repeated name replaces Last but not the entry in First, so later uses of the
      // name still lead to the earlier type.
      if (R.Op == TSystemRowOp::Type || R.Op == TSystemRowOp::RootType) {
        Last = static_cast<const TPascalType*>(E);
        std::string Name(T.Text(R.Name));
        if (R.NumGenericParams) Name += "<" + std::to_string(R.NumGenericParams) + ">";
        First.emplace(AsciiLowerCase(Name), Last);
      }
    }
    EXPECT_EQ(Uses, C.Uses);
    EXPECT_EQ(Unmatched, C.Unmatched);
    EXPECT_EQ(InRows, C.InRows);
    EXPECT_EQ(static_cast<int>(Names.size()), C.Names);
  }
  // XE6 OS X: the 22 names of the listing, each where it is named.
  RegisterRows(CV::DXE6OSX);
  // Both functions name TClass, which no type bears at that point. The rows since 123 are members
  // of TObject and no types, so TObject is still the type registered last.
  for (std::size_t N : {128u, 147u})
    EXPECT_EQ(RowAs<TPascalFunction>(N)->ResultType(), Row(123)) << N;  // TClass
  EXPECT_EQ(Param(150, 0)->PasType(), Row(123));
  // TArray<Byte> is not the key tarray<1>, so it falls back to row 593, the TMarshal record whose
  // methods are being registered. The sample for row 603 shows the same TMarshal as its first
  // parameter.
  EXPECT_EQ(Param(603, 0)->PasType(), Row(593));                        // TArray<Byte>
  EXPECT_EQ(Param(618, 1)->PasType(), Row(593));                        // TArray<TPtrWrapper>
  EXPECT_EQ(RowAs<TPascalFunction>(925)->ResultType(), Row(849));       // _ShortStr
  // Here the parameter is written with the parameter count, which matches the generic registered
  // at row 122. The array kind checked next comes with that type.
  EXPECT_EQ(Param(635, 0)->PasType(), Row(122));                        // TArray<1> is the generic
  EXPECT_EQ(Param(635, 0)->PasTypeKind(), KT::ktArrayDyn);
}

// Type names find the first type of their name, identifiers the last: the
// placeholders registered near the start and again later, HINST named before
// it exists, and the generic interfaces beside their plain namesakes.
TEST_F(SystemXE5XE6, TypeNamesTakeTheFirstTypeOfTheirName) {
  {
    SCOPED_TRACE("DXE6OSX");
    constexpr CV C = CV::DXE6OSX;
    RegisterRows(C);
    // The field finds the placeholder at row 18 although the full PInitContext stands two rows
    // before it, at 1054. The lookup further down returns row 1054 for the same name: types by
    // name go to the first, identifiers to the last.
    EXPECT_EQ(RowAs<TPascalField>(1056)->PasType(), Row(18));  // OuterContext: PInitContext
    EXPECT_EQ(RowAs<TPascalField>(1057)->PasType(), Row(19));  // InitTable: PackageInfo
    EXPECT_EQ(RowAs<TPascalField>(1057)->PasTypeKind(), KT::ktUnknown);
    EXPECT_EQ(Lookup("pinitcontext"), Row(1054));
    EXPECT_EQ(Lookup("packageinfo"), Row(698));
    EXPECT_EQ(Resolve("IEnumerator"), Row(276));
    EXPECT_EQ(Resolve("IEnumerator<1>"), Row(282));
    EXPECT_EQ(RowAs<TPascalFunction>(281)->ResultType(), Row(276));
    EXPECT_EQ(RowAs<TPascalFunction>(285)->ResultType(), Row(282));
    // T is the generic's own parameter and resolves to the shared placeholder type. It must not be
    // taken for an unmatched name, which would give the interface at row 282 instead.
    EXPECT_EQ(RowAs<TPascalFunction>(283)->ResultType(),
              RunPredefined().PredefinedGenericPlaceholder);
    EXPECT_EQ(RowAs<TAbsBaseElement>(283)->Owner(), Row(282));
    EXPECT_EQ(RowAs<TAbsBaseElement>(277)->Owner(), Row(276));
    // A generic type stands in the name-key array under its name with its
    // parameter count, beside its plain namesake.
    EXPECT_EQ(Lookup("ienumerator"), Row(276));
    EXPECT_EQ(Lookup("ienumerator<1>"), Row(282));
    EXPECT_EQ(Lookup("icomparable<1>"), Row(288));
    // This interface has no plain namesake, so the bare name must find nothing; the generic is
    // reached through the name with its count.
    EXPECT_EQ(Lookup("iequatable"), nullptr);
    EXPECT_EQ(Lookup("iequatable<1>"), Row(290));
    // Names the intrinsic routines registered first are the member's now.
    for (const auto& [Name, N] : {std::pair<const char*, std::size_t>{"islibrary", 730}, {"isconsole", 736},
                                  {"flush", 856}, {"fmclosed", 820}, {"fminout", 823}})
      EXPECT_EQ(Lookup(Name), Row(N)) << Name;
    // The later constant takes over the name in the lookup but does not remove the earlier one:
    // both stay in the list of constants.
    EXPECT_EQ(Named(*Ids->ConstsList, "fmClosed").size(), 2u);
    // UTF8Encode as function, procedure and function: the last one holds it.
    EXPECT_EQ(Lookup("utf8encode"), Row(922));
    EXPECT_EQ(Lookup("monitorwait"), Row(261));
    // The nested types of TMonitor are found by their own names.
    EXPECT_EQ(Lookup("tspinlock"), Row(214));
    EXPECT_EQ(RowAs<TPascalType>(214)->NestedOuter(), Row(201));
    // string is one of the special words, so it has no type object even though rows may name it.
    EXPECT_EQ(Resolve("string"), nullptr);
  }
  // Each tuple holds the row of the HINST placeholder, the row of the later real type and the row
  // of VclInit. On the iOS device these are 20, 750 and 19, so VclInit runs one row before the
  // placeholder is made.
  for (const auto& [C, First, Second, VclInit] :
       {std::tuple{CV::DXE6iOSDev, 20u, 750u, 19u}, std::tuple{CV::DXE6Android, 19u, 750u, 18u},
        std::tuple{CV::DXE5iOSDev, 20u, 754u, 19u}}) {
    SCOPED_TRACE(CompilerDisplayName(C));
    RegisterRows(C);
    // VclInit names HINST a row before it: it takes PackageInfo.
    EXPECT_EQ(Param(VclInit, 2)->PasType(), Row(VclInit - 1));
    EXPECT_EQ(Row(VclInit - 1)->Name(), "PackageInfo");
    EXPECT_EQ(RowAs<TPascalType>(First)->PasTypeKind(), KT::ktUnknown);
    EXPECT_EQ(RowAs<TPascalType>(Second)->PasTypeKind(), KT::ktUInt32);
    EXPECT_EQ(RowNamed(C, "HINST", 2), Second);
    // The pair shows both rules on one name: resolving a type gives the placeholder of unknown
    // kind, looking up the identifier gives the later ktUInt32 type. Fields and results declared
    // as HINST therefore keep the placeholder.
    EXPECT_EQ(Resolve("HINST"), Row(First));
    EXPECT_EQ(Lookup("hinst"), Row(Second));
    for (const char* Field : {"Instance", "CodeInstance", "DataInstance", "ResInstance"})
      EXPECT_EQ(RowAs<TPascalField>(RowNamed(C, Field))->PasType(), Row(First)) << Field;
    EXPECT_EQ(RowAs<TPascalFunction>(RowNamed(C, "FindHInstance"))->ResultType(), Row(First));
    // The cleanup callback no type bears: the record it belongs to.
    const std::size_t Cleanup = RowNamed(C, "exception_cleanup");
    // When the field's row runs, its own record is the type registered last, so the fallback gives
    // the record itself and with it the kind ktRecord.
    EXPECT_EQ(RowAs<TPascalField>(Cleanup)->PasType(), NamedAs<TPascalType>(C, "TUnwindException"));
    EXPECT_EQ(RowAs<TPascalField>(Cleanup)->PasTypeKind(), KT::ktRecord);
    EXPECT_EQ(RowAs<TPascalField>(RowNamed(C, "Key"))->PasType(), NamedAs<TPascalType>(C, "MarshaledAString"));
    EXPECT_THAT(MemberNames(NamedAs<TPascalType>(C, "TResStringRec")), ElementsAre("Key"));
    // The device's exception record with its seven fields.
    const TPascalType* Rec = NamedAs<TPascalType>(C, "TExceptionRecord");
    EXPECT_EQ(MemberNames(Rec).size(), 7u);
    EXPECT_EQ(RowAs<TPascalField>(RowNamed(C, "ExceptionRecord"))->PasType(), NamedAs<TPascalType>(C, "PExceptionRecord"));
    EXPECT_EQ(RowAs<TPascalField>(RowNamed(C, "ExceptObject", 2))->PasType(),
              RunPredefined().PredefinedTObjectRoot);
    // The ten values have to follow their type without a gap. On the XE6 iOS device the type is at
    // row 1028, so ordinal 6, _URC_HANDLER_FOUND, is row 1028 + 1 + 6 = 1035, as in the samples.
    for (int Ordinal = 0; Ordinal < 10; ++Ordinal)
      EXPECT_EQ(RowAs<TPascalConstant>(RowNamed(C, "TUnwindReasonCode") + 1 + Ordinal)->EnumOrdinal(), Ordinal);
    EXPECT_TRUE(RowAs<TAbsElement>(RowNamed(C, "FPower10"))->IsExactly(EC::ecPascalFunction));
  }
  {
    SCOPED_TRACE("DXE5Win32");
    constexpr CV C = CV::DXE5Win32;
    RegisterRows(C);
    // HINST is the early placeholder; PInitContext is registered once.
    EXPECT_EQ(Resolve("HINST"), Row(13));
    EXPECT_EQ(Lookup("hinst"), Row(817));
    EXPECT_EQ(RowAs<TPascalField>(RowNamed(C, "Instance"))->PasType(), Row(13));
    EXPECT_EQ(Param(RowNamed(C, "FindResourceHInstance"), 0)->PasType(), Row(13));
    EXPECT_EQ(RowAs<TPascalField>(RowNamed(C, "OuterContext"))->PasType(), Row(1087));
    EXPECT_EQ(RowAs<TPascalField>(RowNamed(C, "InitTable"))->PasType(), Row(14));
    EXPECT_EQ(MemberNames(NamedAs<TPascalType>(C, "TInitContext")).size(), 12u);
    EXPECT_EQ(MemberNames(NamedAs<TPascalType>(C, "TExceptionRecord")).size(), 8u);
    // 29 values give the ordinals 0 to 28, which agrees with reObjectDisposed #28 in the samples.
    // On OS X the same name has ordinal 30, so the two lists must not be treated as one.
    EXPECT_EQ(MemberNames(NamedAs<TPascalType>(C, "TRuntimeError")).size(), 29u);
    EXPECT_EQ(MemberNames(NamedAs<TPascalType>(C, "dliNotification")).size(), 7u);
    // Pairs the records with the T-prefixed types beside them. The latter are types of their own
    // without members, so fields have to be looked for under the name without the T.
    for (const auto& [Name, Fields] : {std::pair<const char*, std::size_t>{"ImgDelayDescr", 8}, {"TImgDelayDescr", 0},
                                       {"DelayLoadProc", 3}, {"TDelayLoadProc", 0},
                                       {"DelayLoadInfo", 8}, {"TDelayLoadInfo", 0}})
      EXPECT_EQ(MemberNames(NamedAs<TPascalType>(C, Name)).size(), Fields) << Name;
    // Fields do not take their name from the functions of that name.
    EXPECT_EQ(Lookup("exceptaddr"), Row(RowNamed(C, "ExceptAddr")));
    EXPECT_TRUE(Lookup("exceptaddr")->IsExactly(EC::ecPascalFunction));
    EXPECT_TRUE(Lookup("utf8comparelocale")->IsExactly(EC::ecPascalVariable));
    // Registered twice, and the second registration holds the name. The next line shows that there
    // is no third, so the second is also the last.
    EXPECT_EQ(Lookup("stringrefcount"), Row(RowNamed(C, "StringRefCount", 2)));
    EXPECT_EQ(RowNamed(C, "StringRefCount", 3), 0u);
    EXPECT_EQ(Named(*Ids->FuncsList, "LocaleCharsFromUnicode").size(), 1u);
  }
  {
    SCOPED_TRACE("DXE5Win64");
    constexpr CV C = CV::DXE5Win64;
    RegisterRows(C);
    // Here HINST is registered before VclInit names it.
    EXPECT_EQ(Param(19, 2)->PasType(), Row(18));
    EXPECT_EQ(RowAs<TPascalField>(RowNamed(C, "Instance"))->PasType(), Row(18));
    EXPECT_EQ(Lookup("hinst"), Row(824));
    EXPECT_EQ(RowAs<TPascalField>(RowNamed(C, "OuterContext"))->PasType(), Row(16));
    EXPECT_EQ(Lookup("pinitcontext"), Row(1094));
    EXPECT_THAT(MemberNames(NamedAs<TPascalType>(C, "_TExitDllException")), ElementsAre("FExitCode", "Create", "FreeInstance"));
    // For a class type, Owner gives the ancestor. The test of TObject's rows skips types for this
    // reason; otherwise this class would be counted as a member of TObject.
    EXPECT_EQ(NamedAs<TPascalType>(C, "_TExitDllException")->Owner(),
              RunPredefined().PredefinedTObjectRoot);
    EXPECT_EQ(Lookup("raiselist"), nullptr);
  }
  // PChar is the compiler's simple type, of the kind the compiler gives it:
  // a wide character on the simulator and Android, a pointer to one
  // elsewhere.
  for (const auto& [C, Kind] : {std::pair{CV::DXE6OSX, KT::ktPWideChar}, std::pair{CV::DXE6iOSSim, KT::ktWideChar},
                                std::pair{CV::DXE6iOSDev, KT::ktPWideChar}, std::pair{CV::DXE6Android, KT::ktWideChar},
                                std::pair{CV::DXE5Win32, KT::ktPWideChar}, std::pair{CV::DXE5Win64, KT::ktPWideChar},
                                std::pair{CV::DXE5OSX, KT::ktPWideChar}, std::pair{CV::DXE5iOSDev, KT::ktPWideChar}}) {
    SCOPED_TRACE(CompilerDisplayName(C));
    RegisterRows(C);
    ASSERT_NE(Resolve("PChar"), nullptr);
    EXPECT_TRUE(Resolve("PChar")->Intrinsic());
    EXPECT_EQ(Resolve("PChar")->PasTypeKind(), Kind);
    // Follows the simple type into a real use. The second parameter of FindResource must have the
    // kind the compiler gives PChar, so the rows may not bring a fixed kind of their own.
    EXPECT_EQ(Param(RowNamed(C, "FindResource"), 1)->PasTypeKind(), Kind);
    EXPECT_EQ(Resolve("IEnumerator<1>")->NumGenericParams(), 1);
  }
}

// The pointer-sized and handle types have the width of their target.
TEST_F(SystemXE5XE6, PointerSizedTypesHaveTheWidthOfTheirTarget) {
  // Signed is the kind expected for the pointer-sized integers, Unsigned the one for their
  // unsigned forms and the handles. One 64-bit target is set against three 32-bit ones, so a width
  // taken from the wrong member fails on one side.
  for (const auto& [C, Signed, Unsigned] :
       {std::tuple{CV::DXE5Win64, KT::ktInt64, KT::ktUInt64}, std::tuple{CV::DXE5Win32, KT::ktInt32, KT::ktUInt32},
        std::tuple{CV::DXE6OSX, KT::ktInt32, KT::ktUInt32}, std::tuple{CV::DXE6Android, KT::ktInt32, KT::ktUInt32}}) {
    SCOPED_TRACE(CompilerDisplayName(C));
    Register(C);
    // Goes through the identifier lookup, which returns the last registration. For HINST that is
    // the real type; resolving the type name would give the early placeholder, whose kind is
    // ktUnknown. A name that is no type also gives ktUnknown and fails the comparison.
    const auto Kind = [&](const char* Name) {
      const auto* T = LookupAs<TPascalType>(AsciiLowerCase(Name), EC::ecPascalType);
      return T ? T->PasTypeKind() : KT::ktUnknown;
    };
    EXPECT_EQ(Kind("IntPtr"), Signed);
    EXPECT_EQ(Kind("NativeInt"), Signed);
    for (const char* N : {"UIntPtr", "NativeUInt", "THandle", "HINST", "HMODULE", "HGLOBAL"})
      EXPECT_EQ(Kind(N), Unsigned) << N;
    // Not one of the pointer-sized types: it stays 32 bits wide on Win64 too, where THandle is
    // ktUInt64.
    EXPECT_EQ(Kind("TThreadID"), KT::ktUInt32);
  }
}

// XE5 for OS X registers what XE6 for OS X registers, row for row, apart
// from the version text.
TEST_F(SystemXE5XE6, XE5ForOSXDiffersFromXE6OnlyInItsVersion) {
  // The descriptions are copied as text before the second registration, because Rows then holds
  // the elements of the other member.
  RegisterRows(CV::DXE6OSX);
  std::vector<std::string> XE6;
  for (const TAbsElement* E : Rows) XE6.push_back(Describe(E));
  RegisterRows(CV::DXE5OSX);
  std::vector<std::string> XE5;
  for (const TAbsElement* E : Rows) XE5.push_back(Describe(E));
  // Must stop the test on a difference, since the loop uses one index for both lists.
  ASSERT_EQ(XE5.size(), XE6.size());
  for (std::size_t i = 0; i < XE5.size(); ++i) {
    // Row 23 is RTLVersion, the one row allowed to differ. Its two texts are checked after the
    // loop at index 22, as the vectors count from 0.
    if (i + 1 == 23) continue;
    EXPECT_EQ(XE5[i], XE6[i]) << "row " << i + 1;
  }
  EXPECT_EQ(XE6[22], "const RTLVersion = \"27.00\"");
  EXPECT_EQ(XE5[22], "const RTLVersion = \"26.00\"");
  // The descriptions are compared above; here the tables themselves are compared, so that a
  // difference the description does not print is noticed too.
  const TSystemRowTable& A = *SystemTableOf(CV::DXE6OSX);
  const TSystemRowTable& B = *SystemTableOf(CV::DXE5OSX);
  for (std::uint32_t i = 0; i < A.NumRows; ++i) {
    // Compares whether a row has directives, not the stored numbers. Which directives they are is
    // seen in the descriptions.
    EXPECT_EQ(A.Rows[i].Directives == 0, B.Rows[i].Directives == 0) << i + 1;
    // The equality of the texts is itself compared with a condition: the value texts must be equal
    // in all rows but 23, and in row 23 they must differ.
    EXPECT_EQ(A.Text(A.Rows[i].Value) == B.Text(B.Rows[i].Value), i + 1 != 23) << i + 1;
  }
}

// Names that other members of the family register and a member drops are
// registered by none of its rows and found by no lookup after the whole
// registration.
TEST_F(SystemXE5XE6, NamesAMemberDropsAreNotPredefined) {
  // The names are chosen per target, and a name dropped by one may be registered by another:
  // CP_UTF8 is dropped by XE5 Win32 and is the last row of OS X. Matching ignores the kind of
  // element, so a name may be listed here only if no field or enumerator of the member bears it
  // either.
  const struct {
    CV Compiler;
    std::vector<const char*> Names;
  } Cases[] = {
      {CV::DXE6iOSSim,
       {"PShortString", "PAnsiString", "PWideString", "UTF8String", "PUTF8String", "RawByteString",
        "PRawByteString", "PPAnsiChar", "VChar", "VPChar", "VAnsiString"}},
      {CV::DXE6iOSDev,
       {"TextStartAdj", "GetTextStart", "UTF8String", "PUnwinder", "TUnwinderLookup", "GetUnwinder",
        "AreOSExceptionsBlocked", "Test8086", "TestSSE", "CPUi386", "Default8087CW", "DefaultMXCSR",
        "feeDENORMALOPERAND", "femDENORMALOPERAND", "Reset8087CW", "GetMXCSR", "CodeSegStart", "Identifier",
        "DLLSaveEBP", "PRaisedException", "TRaisedException", "HandlerEBP"}},
      {CV::DXE6Android,
       {"TypeImportsTable", "PTHREAD_ATTR_SIZE", "SCHED_PARAM_SIZE", "TSchedParam", "opaque", "__sig",
        "TUnwinder", "Set8087CW", "TRaisedException"}},
      {CV::DXE5Win32,
       {"ExeBaseAddress", "dbkFCallWrapperAddr", "TextStartAdj", "GetThisModuleHandle", "TUnwinder",
        "BlockOSExceptions", "FileAccessRights", "ArgValues", "envp", "CoreDumpEnabled",
        "PTHREAD_ATTR_SIZE", "pthread_attr_t", "TBeginThreadProc", "BeginThreadProc", "InstanceVar", "GOT",
        "GetModuleFileName", "TRaisedException", "reQuit", "reCodesetConversion", "ModuleCacheID",
        "InvalidateModuleCache", "GetACP", "CP_ACP", "CP_UTF7", "CP_UTF8", "FSSegBase", "_TExitDllException",
        "TVarArgList"}},
      {CV::DXE5Win64, {"ExeBaseAddress", "TextStartAdj", "RaiseList", "SetRaiseList", "DLLSaveEBP", "TUnwinder"}},
      {CV::DXE5iOSDev,
       {"CPPExceptionPersonality", "TGetExceptionObject", "ExceptObjProc", "UTF8String", "TRaisedException",
        "Default8087CW", "TextStartAdj", "TUnwinder"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    Register(C.Compiler);
    for (const char* N : C.Names) {
      EXPECT_EQ(RowNamed(C.Compiler, N), 0u) << N;
      // Guards the table against spelling errors. A mistyped name would pass the other two checks,
      // because nobody registers it, so at least one compiler of the family must have a row for
      // it.
      EXPECT_TRUE(std::any_of(std::begin(kCompilers), std::end(kCompilers),
                              [&](CV Other) { return RowNamed(Other, N) != 0; }))
          << N << " is no name of the family";
      // Shows that no other part of the registration supplies the name. For a field such as VChar
      // this adds nothing, because fields are not entered in the name-key array; there the row
      // check above decides.
      EXPECT_EQ(Lookup(AsciiLowerCase(N)), nullptr) << N;
    }
  }
}

namespace {

// A small program for each target that uses System names; what is left
// unresolved is a variable of a type that another member of the family has
// and this one lacks.
const TTargetProgram kUses[] = {
    {CV::DXE6OSX, "targets/SystemXE6OSX.dpr",
     {{"Unwinder", "TUnwinder"}, {"Attr", "TThreadAttr"}},
     {"GetUnwinder", "Set8087CW", "Get8087CW"},
     {"ArgCount"},
     {"untyped Info"}},
    {CV::DXE5OSX, "targets/SystemXE6OSX.dpr",
     {{"Unwinder", "TUnwinder"}, {"Attr", "TThreadAttr"}},
     {"GetUnwinder", "Set8087CW", "Get8087CW"},
     {"ArgCount"},
     {"untyped Info"}},
    {CV::DXE6iOSSim, "targets/SystemXE6IOSSimulator.dpr",
     {{"Check", "CheckForCyclesProc"}},
     {"Reset8087CW", "Set8087CW", "Get8087CW"},
     {"Default8087CW"},
     {"untyped Name"}},
    {CV::DXE6iOSDev, "targets/SystemXE6IOSDevice.dpr",
     {{"Code", "TUnwindReasonCode"}, {"Getter", "TGetExceptionObject"}, {"Flags", "UInt32"}},
     {"SetFPSCR", "GetFPSCR"},
     {"DefaultFPSCR"},
     {"untyped Unwinder"}},
    {CV::DXE6Android, "targets/SystemXE6Android.dpr",
     {{"Size", "TSize_T"}, {"Attr", "pthread_attr_t"}},
     {"InitEvents", "SetFPSCR", "GetFPSCR"},
     {"LibICUSuffix"},
     {"untyped Sched"}},
    {CV::DXE5Win32, "targets/SystemXE5Win32.dpr",
     {{"Info", "TCVModInfo"}, {"Hook", "TDelayedLoadHook"}, {"State", "TMemoryManagerState"}},
     {"DliNotifyHook2", "GetMemoryManagerState"},
     {"CmdShow"},
     {"untyped Pointers"}},
    {CV::DXE5Win64, "targets/SystemXE5Win64.dpr",
     {{"Pointers", "TExceptionPointers"}, {"Info", "TCVModInfo"}},
     {"FPower10", "SetLastError", "GetLastError"},
     {"RaiseExceptionProc"},
     {"untyped Raised"}},
    {CV::DXE5iOSDev, "targets/SystemXE5IOSDevice.dpr",
     {{"Code", "TUnwindReasonCode"}, {"Flags", "UInt32"}},
     {"SetFPSCR", "GetFPSCR"},
     {"DefaultFPSCR"},
     {"untyped Getter"}},
};

// A suite separate from the row tests because it works on whole programs and therefore builds on
// SystemUsesRun instead of SystemMemberRun.
class SystemTargetUsesXE5XE6 : public SystemUsesRun {};

}  // namespace

// Takes the entries of kUses one after another. An entry names a source file, the variables with
// the type they must get, the routines called, the variables used and the one declaration that has
// to stay untyped.
TEST_F(SystemTargetUsesXE5XE6, EveryNameResolvesToTheSystemElementOfItsTarget) {
  for (const TTargetProgram& U : kUses) {
    // The trace carries compiler and file together because the file alone is not enough: XE6 and
    // XE5 for OS X are run on the same source.
    SCOPED_TRACE(std::string(CompilerDisplayName(U.Compiler)) + " " + U.File);
    ExpectTargetProgram(U);
    // Separates the programs, so that the next one does not meet the symbols of the one before.
    // The compiler passed here belongs to none of the entries, and each entry brings its own.
    Restart(CV::D12Win32);
  }
}

// The same sources with the System member switched off: the System types
// are missing, and the calls are not recorded.
TEST_F(SystemTargetUsesXE5XE6, WithoutTheMemberTheNamesStayUnresolved) {
  // Uses the same entries as the test above, which makes it the counterpart: if a name resolved
  // without the System member, the success above would not show that the member had supplied it.
  for (const TTargetProgram& U : kUses) {
    SCOPED_TRACE(std::string(CompilerDisplayName(U.Compiler)) + " " + U.File);
    ExpectTargetProgramWithoutMember(U);
    Restart(CV::D12Win32);
  }
}
