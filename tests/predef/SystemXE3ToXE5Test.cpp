// The System members of Delphi XE3 (Win32, Win64), XE4 (Win32, Win64, OS X,
// iOS simulator and device) and XE5 (iOS simulator, Android): which compiler
// runs which member, how many registrations of each operation a member
// makes, where its roots and its four kept references stand, sample rows,
// the owners and members of the types the targets differ in, the type-name
// rule on the rows that name a type before (or without) its registration,
// what each member lacks, and a small program parsed for every compiler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/symbols/TypeKinds.h"
#include "predef/SystemMemberSupport.h"
#include "predef/SystemUsesSupport.h"

using namespace predeftest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Each entry holds the compiler, the function that registers its System member, the total number
// of rows and eight counts, one per registration operation. The eight counts must add up to the
// total: for XE3 Win32, 78 + 188 + 236 + 2 + 266 + 125 + 72 + 203 = 1170. When a row is added to a
// member, change both the total and the count of the operation that makes it, and then the row
// numbers of the tests below that stand after it.
const TMemberCounts kMembers[] = {
    {CV::DXE3Win32, &DeclareSystemDXE3Win32, 1170, {78, 188, 236, 2, 266, 125, 72, 203}},
    {CV::DXE3Win64, &DeclareSystemDXE3Win64, 1177, {79, 190, 241, 2, 265, 124, 71, 205}},
    {CV::DXE4Win32, &DeclareSystemDXE4Win32, 1192, {78, 199, 234, 2, 266, 131, 76, 206}},
    {CV::DXE4Win64, &DeclareSystemDXE4Win64, 1199, {79, 201, 239, 2, 265, 130, 75, 208}},
    {CV::DXE4OSX, &DeclareSystemDXE4OSX, 1170, {74, 200, 225, 2, 251, 135, 77, 206}},
    {CV::DXE4iOSDev, &DeclareSystemDXE4iOSDev, 1151, {68, 211, 219, 2, 248, 129, 67, 207}},
    {CV::DXE4iOSSim, &DeclareSystemDXE4iOSSim, 1168, {74, 204, 218, 2, 251, 135, 77, 207}},
    {CV::DXE5iOSSim, &DeclareSystemDXE5iOSSim, 1170, {74, 204, 218, 2, 252, 135, 77, 208}},
    {CV::DXE5Android, &DeclareSystemDXE5Android, 1173, {73, 210, 220, 2, 259, 130, 68, 211}},
};

// Row numbers here count from 1 in the order of registration, and they hold for one compiler only.
// A test therefore registers a compiler's rows first and then reads them by number. Elements taken
// from Rows belong to that registration and are not carried over to the next one.
class SystemXE3ToXE5 : public SystemMemberRun {
 protected:
  // The declared type of a variable or field row. The result may be the fallback type of the
  // type-name rule, so tests compare it with the row of the type they expect, not with the name
  // written in the listing.
  TPascalType* TypeOf(std::size_t Row) const { return RowAs<TAbsBaseElement>(Row)->PasType(); }
  // The row must be a function, because the result type is read through TPascalFunction.
  // Procedures and constructors have to be checked in another way.
  TPascalType* ResultOf(std::size_t Row) const { return RowAs<TPascalFunction>(Row)->ResultType(); }
  // The names of the rows owned by the type of the Nth row named Name, and
  // of the types nested in it, in row order; they are all the members the
  // type has.
  std::vector<std::string> MembersOf(CV Compiler, std::string_view Name, int Nth = 1) const {
    // RowNamed answers 0 when the compiler has no such row. The element itself is then read from
    // the current registration, so Compiler has to be the one registered last, or the number
    // points into another compiler's rows.
    const std::size_t N = RowNamed(Compiler, Name, Nth);
    // A missing type gives a one-entry list and not an empty one. Otherwise a check with IsEmpty,
    // such as the one on TExtendedRec, would also pass when the type itself is gone; with the
    // marker it fails and shows the name.
    if (N == 0) return {"none: " + std::string(Name)};
    const auto* T = RowAs<TPascalType>(N);
    std::vector<std::string> R;
    // Rows may hold null entries and elements that are not TAbsBaseElement, and both are skipped
    // before the casts. A member is recognised by its Owner, but a nested type points to its
    // enclosing type through NestedOuter, so both links are tried. Walking Rows keeps the order of
    // registration, which the ElementsAre checks rely on.
    for (const TAbsElement* E : Rows)
      if (E != nullptr && E->IsAbsBaseElement() &&
          (static_cast<const TAbsBaseElement*>(E)->Owner() == T ||
           (E->IsExactly(EC::ecPascalType) && static_cast<const TPascalType*>(E)->NestedOuter() == T)))
        R.push_back(E->Name());
    // Compares the number of rows found with the number of members the type itself reports. A
    // member attached to the type without a row, or a row that claims the type as owner without
    // being in its member lists, makes the two counts differ.
    EXPECT_EQ(R.size(), MemberNames(T).size()) << Name;
    return R;
  }
};

}  // namespace

TEST(SystemMembersXE3ToXE5, CompilerValuesSelectTheirMember) {
  ExpectMembersSelected(kMembers);
  // The numeric values are pinned as well as the selection. An enumerator inserted ahead of one of
  // these would shift its number, which the checks that go by name cannot notice.
  EXPECT_EQ(static_cast<int>(CV::DXE3Win32), 21);
  EXPECT_EQ(static_cast<int>(CV::DXE4Win32), 24);
  EXPECT_EQ(static_cast<int>(CV::DXE4iOSSim), 28);
  EXPECT_EQ(static_cast<int>(CV::DXE5iOSSim), 33);
  EXPECT_EQ(static_cast<int>(CV::DXE5Android), 34);
}

TEST_F(SystemXE3ToXE5, EachMemberRegistersItsCountPerOperation) {
  // The XE4 and XE5 iOS simulator entries show how the counts move: two added rows raise the total
  // from 1168 to 1170, and two of the eight counts grow by one each, 251 to 252 and 207 to 208.
  ExpectEachMemberCounts(kMembers);
}

// The two roots and the four references these members keep (TObject's
// Free, AllocMem, Move and GetMemory) are the elements of the rows their
// listings place them at. TMethod and TInterfacedObject are registered but
// kept in no reference. The end of the run clears all nine.
TEST_F(SystemXE3ToXE5, RootsAndTheFourReferencesStandAtTheirRows) {
  // The positions show where two listings part. In both simulator entries TObject stands at 125
  // and TMethod at 191, but IInterface moves from 278 to 280 and Move from 856 to 858, because XE5
  // adds two rows to TMonitor at 248 and 256. A row added early in a listing thus shifts each
  // later position in its case.
  struct {
    CV Compiler;
    std::size_t Rows[6];  // TObject, IInterface, Free, AllocMem, Move, GetMemory
    std::size_t TMethodRow, TInterfacedObjectRow;
  } const Cases[] = {
      {CV::DXE4Win32, {172, 317, 174, 834, 895, 1150}, 231, 344},
      {CV::DXE4Win64, {176, 322, 178, 838, 899, 1157}, 236, 349},
      {CV::DXE4OSX, {123, 268, 125, 797, 858, 1118}, 182, 295},
      {CV::DXE4iOSSim, {125, 278, 127, 795, 856, 1116}, 191, 305},
      {CV::DXE4iOSDev, {124, 277, 126, 768, 829, 1099}, 190, 304},
      {CV::DXE3Win32, {172, 309, 174, 830, 891, 1129}, 228, 336},
      {CV::DXE3Win64, {176, 314, 178, 834, 895, 1136}, 233, 341},
      {CV::DXE5iOSSim, {125, 280, 127, 797, 858, 1118}, 191, 307},
      {CV::DXE5Android, {123, 281, 125, 773, 835, 1114}, 192, 308},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    // C.Rows is passed in the fixed order given beside its declaration. Swapping two numbers would
    // compare a reference with the wrong row, as the array carries no names.
    ExpectRootsAndFourReferencesAt(C.Compiler, C.Rows);
    // Registered, yet kept in no reference.
    EXPECT_EQ(Describe(Row(C.TMethodRow)), "type TMethod ktRecord");
    // These rows are read while the registration is still in place, so both Describe checks have
    // to stay ahead of the check that ends the run.
    EXPECT_EQ(Describe(Row(C.TInterfacedObjectRow)), "type TInterfacedObject ktClass");
    // Comes last in each pass, since it looks at the state after the run has ended. The next pass
    // registers its own compiler's rows again.
    ExpectReferencesClearedByTheEnd();
  }
}

// Rows of the listings by name: the row they stand at and what they make
// (kind, type, parameters, directives, visibility, value text). A type name
// takes the first type of its name, or the type registered last when no
// type of the name is registered yet.
TEST_F(SystemXE3ToXE5, SampleRows) {
  // Nth tells apart rows that share a name within one compiler, counted in row order whatever
  // their owner. For XE4 Win32, AllocMem 1 is the field at row 596, AllocMem 2 the class method of
  // TMarshal at row 647 and AllocMem 3 the global function at row 834. A new row of the same name
  // placed earlier changes the Nth of the later ones as well as their Row.
  const struct {
    CV Compiler;
    const char* Name;
    int Nth;
    std::size_t Row;
    const char* Text;
  } Cases[] = {
      // XE4 Win32, written out in full.
      {CV::DXE4Win32, "HInstance", 1, 6, "var HInstance: -"},
      {CV::DXE4Win32, "DllProcEx", 1, 9, "var DllProcEx: - [absolute]"},
      {CV::DXE4Win32, "CoverageLibraryName", 1, 11, "var CoverageLibraryName: <ktArrayDyn>"},
      {CV::DXE4Win32, "VclInit", 1, 15, "proc VclInit(46 Boolean, 46 Boolean, 46 LongInt, 46 Boolean) [cdecl]"},
      {CV::DXE4Win32, "UnloadDelayLoadedDLL2", 1, 70, "proc UnloadDelayLoadedDLL2(46 TDelayedLoadHook) [stdcall]"},
      {CV::DXE4Win32, "RTLVersion", 1, 72, "const RTLVersion = \"25.00\""},
      {CV::DXE4Win32, "vmtSelfPtr", 1, 135, "const vmtSelfPtr = \"0\""},
      {CV::DXE4Win32, "vmtEquals", 1, 146, "const vmtEquals"},
      {CV::DXE4Win32, "TArray", 1, 171, "type TArray<1> ktArrayDyn"},
      {CV::DXE4Win32, "ClassType", 1, 177, "sfunc ClassType of TObject(): TObject {33}"},
      {CV::DXE4Win32, "GetInterface", 1, 180, "sfunc GetInterface of TObject(47 TObject, 52 -): Boolean {33}"},
      {CV::DXE4Win32, "Destroy", 1, 190, "dtor Destroy of TObject() [virtual] {33}"},
      {CV::DXE4Win32, "MethodAddress", 1, 200,
       "sfunc MethodAddress of TObject(47 TObject): Pointer [overload] {33} class"},
      {CV::DXE4Win32, "YieldThreshold", 1, 257, "const YieldThreshold of TSpinWait = \"10\""},
      {CV::DXE4Win32, "TryEnter", 1, 280, "sfunc TryEnter of TMonitor(): Boolean [overload] {0}"},
      {CV::DXE4Win32, "TryEnter", 2, 298, "sfunc TryEnter of TMonitor(47 TObject): Boolean [overload] {33} class"},
      {CV::DXE4Win32, "MonitorEnter", 1, 304, "func MonitorEnter(47 TObject, 46 Cardinal =): Boolean"},
      {CV::DXE4Win32, "QueryInterface", 1, 318,
       "sfunc QueryInterface of IInterface(47 TGUID, 52 -): HRESULT [stdcall] {33}"},
      {CV::DXE4Win32, "FRefCount", 1, 345, "field FRefCount of TInterfacedObject: Integer {31}"},
      {CV::DXE4Win32, "NewInstance", 2, 351, "sfunc NewInstance of TInterfacedObject(): TObject [override] {33} class"},
      {CV::DXE4Win32, "VError", 1, 463, "field VError of TVarData: HRESULT {33}"},
      {CV::DXE4Win32, "opCmpGE", 1, 502, "const opCmpGE = \"19\""},
      {CV::DXE4Win32, "OleVariant", 1, 561, "type OleVariant ktUnknown"},
      {CV::DXE4Win32, "VChar", 1, 572, "field VChar of TVarRec: TVarRec {33}"},
      {CV::DXE4Win32, "AllocMem", 1, 596, "field AllocMem of TMemoryManagerEx: - {33}"},
      {CV::DXE4Win32, "AllocMem", 2, 647, "sfunc AllocMem of TMarshal(46 NativeInt): TPtrWrapper {36} class"},
      {CV::DXE4Win32, "Copy", 1, 650,
       "sproc Copy of TMarshal(46 TMarshal, 46 Integer, 46 TPtrWrapper, 46 Integer) [overload] {36} class"},
      {CV::DXE4Win32, "ReadByte", 1, 666, "sfunc ReadByte of TMarshal(46 TPtrWrapper, 46 NativeInt =): Byte {36} class"},
      {CV::DXE4Win32, "AllocMem", 3, 834, "func AllocMem(46 NativeInt): Pointer"},
      {CV::DXE4Win32, "BufPtr", 1, 867, "field BufPtr of TFileRec: TFileRec {33}"},
      {CV::DXE4Win32, "Move", 2, 895, "proc Move(48 -, 50 -, 46 NativeInt)"},
      {CV::DXE4Win32, "UpCase", 1, 901, "func UpCase(46 TFileIOFunc): TFileIOFunc [overload]"},
      {CV::DXE4Win32, "ferALLROUND", 1, 924, "const ferALLROUND = \"$0C00\""},
      {CV::DXE4Win32, "FRaiseExcept", 1, 927, "proc FRaiseExcept(46 UInt32, 46 Boolean =)"},
      {CV::DXE4Win32, "UTF8Encode", 3, 956, "proc UTF8Encode(47 UnicodeString, 49 ktArrayDyn) [overload]"},
      {CV::DXE4Win32, "Pos", 1, 1122,
       "func Pos(47 TRaiseExceptObjProc, 47 TRaiseExceptObjProc, 46 Integer =): Integer [overload]"},
      {CV::DXE4Win32, "GetMemory", 1, 1150, "func GetMemory(46 NativeInt): Pointer [cdecl]"},
      {CV::DXE4Win32, "reObjectDisposed", 1, 1182, "const reObjectDisposed of TRuntimeError #28"},
      {CV::DXE4Win32, "UnicodeFromLocaleChars", 1, 1192,
       "func UnicodeFromLocaleChars(46 Cardinal, 46 Cardinal, 46 PLongBool, 46 Integer, 46 PWideChar, 46 Integer): "
       "Integer [overload]"},
      // XE4 Win64: the exit-DLL exception class with its private field,
      // constructor and FreeInstance override.
      {CV::DXE4Win64, "dbkFCallWrapperAddr", 1, 12, "var dbkFCallWrapperAddr: Pointer"},
      {CV::DXE4Win64, "FSSegBase", 1, 14, "const FSSegBase"},
      {CV::DXE4Win64, "VclInit", 1, 19, "proc VclInit(46 Boolean, 46 Boolean, 46 HINST, 46 Boolean) [cdecl]"},
      {CV::DXE4Win64, "IntPtr", 1, 82, "type IntPtr ktInt64"},
      {CV::DXE4Win64, "_Filler", 1, 229, "field _Filler of TInterfaceEntry: LongWord {33}"},
      {CV::DXE4Win64, "THandle", 1, 430, "type THandle ktUInt64"},
      {CV::DXE4Win64, "NumSmallBlockTypes", 1, 508, "const NumSmallBlockTypes = \"46\""},
      {CV::DXE4Win64, "TVarArgList", 1, 594, "type TVarArgList ktPointer"},
      {CV::DXE4Win64, "RaiseExceptionProc", 1, 761, "var RaiseExceptionProc: TRaiseExceptionProc"},
      {CV::DXE4Win64, "HINST", 2, 818, "type HINST ktUInt64"},
      {CV::DXE4Win64, "feeALLEXCEPT", 1, 915, "const feeALLEXCEPT = \"$003F\""},
      {CV::DXE4Win64, "femALLEXCEPT", 1, 922, "const femALLEXCEPT = \"$1F80\""},
      {CV::DXE4Win64, "ferALLROUND", 1, 928, "const ferALLROUND = \"$6000\""},
      {CV::DXE4Win64, "_TExitDllException", 1, 1098, "type _TExitDllException ktClass"},
      {CV::DXE4Win64, "FExitCode", 1, 1099, "field FExitCode of _TExitDllException: Integer {29}"},
      {CV::DXE4Win64, "Create", 7, 1100, "ctor Create of _TExitDllException(46 Integer) {33}"},
      {CV::DXE4Win64, "FreeInstance", 2, 1101, "sproc FreeInstance of _TExitDllException() [override] {33}"},
      {CV::DXE4Win64, "ContextRecord", 1, 1119, "field ContextRecord of TExceptionPointers: TExceptionPointers {33}"},
      {CV::DXE4Win64, "FPower10", 1, 1150, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},
      // XE4 OS X.
      {CV::DXE4OSX, "ExeBaseAddress", 1, 1, "const ExeBaseAddress"},
      {CV::DXE4OSX, "TextStartAdj", 1, 14, "var TextStartAdj: Byte [platform]"},
      {CV::DXE4OSX, "GetTextStart", 1, 16, "func GetTextStart(): NativeInt [platform]"},
      {CV::DXE4OSX, "GetThisModuleHandle", 1, 22, "func GetThisModuleHandle(): LongWord"},
      {CV::DXE4OSX, "RaiseException", 1, 673, "field RaiseException of TUnwinder: - {33}"},
      {CV::DXE4OSX, "SysRegisterIPLookupFunc", 1, 704,
       "func SysRegisterIPLookupFunc(46 LongInt, 46 LongInt, 46 Pointer, 46 LongInt, 46 TUnwinderLookup): LongBool"},
      {CV::DXE4OSX, "ArgValues", 1, 739, "var ArgValues: TRaiseExceptionProc [platform]"},
      {CV::DXE4OSX, "UTF8CompareLocale", 1, 768, "func UTF8CompareLocale(): Pointer"},
      {CV::DXE4OSX, "FindResource", 1, 780, "func FindResource(46 HMODULE, 46 PChar, 46 PChar): TResourceHandle"},
      {CV::DXE4OSX, "PTHREAD_ATTR_SIZE", 1, 803, "const PTHREAD_ATTR_SIZE = \"36\""},
      {CV::DXE4OSX, "__sig", 1, 809, "field __sig of pthread_attr_t: LongInt {33}"},
      {CV::DXE4OSX, "BeginThread", 1, 816,
       "func BeginThread(46 PThreadAttr, 46 TThreadFunc, 46 Pointer, 49 TThreadID): Integer"},
      {CV::DXE4OSX, "CodeSegEnd", 1, 957, "field CodeSegEnd of TLibModule: LongWord [platform] {33}"},
      {CV::DXE4OSX, "Prev", 1, 1074, "field Prev of TRaisedException: PRaisedException {33}"},
      {CV::DXE4OSX, "StringElementSize", 3, 1084, "func StringElementSize(47 TExceptionRecord): Word [overload]"},
      {CV::DXE4OSX, "reCodesetConversion", 1, 1150, "const reCodesetConversion of TRuntimeError #28"},
      {CV::DXE4OSX, "GetLastError", 1, 1154, "func GetLastError(): Integer"},
      {CV::DXE4OSX, "LocaleCharsFromUnicode", 2, 1164,
       "func LocaleCharsFromUnicode(47 PLongBool, 46 Cardinal, 46 PWideChar, 46 Integer, 46 PLongBool, 46 Integer, "
       "46 PLongBool, 46 PLongBool): Integer [overload]"},
      {CV::DXE4OSX, "CP_UTF7", 1, 1169, "const CP_UTF7 = \"65000\""},
      // XE4 iOS simulator.
      {CV::DXE4iOSSim, "MarshaledAString", 1, 35, "type MarshaledAString ktUnknown"},
      {CV::DXE4iOSSim, "vmtArcOffset", 1, 84, "const vmtArcOffset"},
      {CV::DXE4iOSSim, "CPP_ABI_ADJUST", 1, 85, "const CPP_ABI_ADJUST = \"0\""},
      {CV::DXE4iOSSim, "__ObjAddRef", 1, 134, "sfunc __ObjAddRef of TObject(): Integer [virtual] {33}"},
      {CV::DXE4iOSSim, "Destroy", 1, 145, "dtor Destroy of TObject() [virtual] {31}"},
      {CV::DXE4iOSSim, "objDestroyingFlag", 1, 148, "const objDestroyingFlag of TObject"},
      {CV::DXE4iOSSim, "FRefCount", 1, 150, "field FRefCount of TObject: Integer {31}"},
      {CV::DXE4iOSSim, "__MarkDestroying", 1, 167, "sproc __MarkDestroying of TObject(48 -) {31} class"},
      {CV::DXE4iOSSim, "__SetDisposed", 1, 168, "sfunc __SetDisposed of TObject(48 -): Boolean {31} class"},
      {CV::DXE4iOSSim, "CheckForCyclesProc", 1, 207, "type CheckForCyclesProc ktProceduralType"},
      {CV::DXE4iOSSim, "VObject", 1, 525, "field VObject of TVarRec: Pointer {33}"},
      {CV::DXE4iOSSim, "Set8087CW", 1, 896, "proc Set8087CW(46 Word) [platform]"},
      // XE4 iOS device: VclInit names HINST one row before its
      // registration, so it takes PackageInfo, the type registered last.
      {CV::DXE4iOSDev, "TlsStart", 1, 2, "var TlsStart: NativeInt"},
      {CV::DXE4iOSDev, "VclInit", 1, 18, "proc VclInit(46 Boolean, 46 Boolean, 46 PackageInfo, 46 Boolean) [cdecl]"},
      {CV::DXE4iOSDev, "HINST", 1, 19, "type HINST ktUnknown"},
      {CV::DXE4iOSDev, "HINST", 2, 748, "type HINST ktUInt32"},
      {CV::DXE4iOSDev, "DefaultFPSCR", 1, 731, "var DefaultFPSCR: UInt32 [platform]"},
      {CV::DXE4iOSDev, "feeINEXACT", 1, 840, "const feeINEXACT = \"$0010\""},
      {CV::DXE4iOSDev, "feeFLUSHTOZERO", 1, 845, "const feeFLUSHTOZERO"},
      {CV::DXE4iOSDev, "femALLEXCEPT", 1, 853, "const femALLEXCEPT = \"$9F00\""},
      {CV::DXE4iOSDev, "ferALLROUND", 1, 858, "const ferALLROUND = \"$00C00000\""},
      {CV::DXE4iOSDev, "GetFPSCR", 1, 869, "func GetFPSCR(): UInt32 [platform]"},
      {CV::DXE4iOSDev, "Key", 1, 949, "field Key of TResStringRec: MarshaledAString {33}"},
      {CV::DXE4iOSDev, "_URC_CONTINUE_UNWIND", 1, 1039, "const _URC_CONTINUE_UNWIND of TUnwindReasonCode #8"},
      {CV::DXE4iOSDev, "exception_cleanup", 1, 1043,
       "field exception_cleanup of TUnwindException: TUnwindException {33}"},
      {CV::DXE4iOSDev, "DelphiExceptionPersonality", 1, 1048, "const DelphiExceptionPersonality"},
      {CV::DXE4iOSDev, "ExceptObject", 2, 1057, "field ExceptObject of TExceptionRecord: TObject {33}"},
      {CV::DXE4iOSDev, "StringElementSize", 1, 1059, "func StringElementSize(47 UnicodeString): Word [overload]"},
      {CV::DXE4iOSDev, "FPower10", 1, 1092, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},
      {CV::DXE4iOSDev, "CP_UTF8", 1, 1151, "const CP_UTF8 = \"65001\""},
      // XE3 Win32: the helper records' constants with their value texts as
      // listed (MinValue the text of MaxValue), three of them without one.
      {CV::DXE3Win32, "RTLVersion", 1, 72, "const RTLVersion = \"24.00\""},
      {CV::DXE3Win32, "TCustomAttribute", 1, 355, "type TCustomAttribute ktClass"},
      {CV::DXE3Win32, "Default8087CW", 1, 794, "var Default8087CW: Word"},
      {CV::DXE3Win32, "HeapAllocFlags", 1, 796, "var HeapAllocFlags: Word [platform]"},
      {CV::DXE3Win32, "Reset8087CW", 1, 902, "proc Reset8087CW()"},
      {CV::DXE3Win32, "GetMXCSR", 1, 907, "func GetMXCSR(): UInt32"},
      {CV::DXE3Win32, "TSingleHelper", 1, 1017, "type TSingleHelper ktRecord"},
      {CV::DXE3Win32, "InternalGetBytes", 1, 1018,
       "sfunc InternalGetBytes of TSingleHelper(46 Cardinal): UInt8 {29}"},
      {CV::DXE3Win32, "InternalSetWords", 1, 1021,
       "sproc InternalSetWords of TSingleHelper(46 Cardinal, 47 UInt16) {29}"},
      {CV::DXE3Win32, "Epsilon", 1, 1022, "const Epsilon of TSingleHelper = \"1.4012984643248170709e-45\""},
      {CV::DXE3Win32, "MaxValue", 1, 1023,
       "const MaxValue of TSingleHelper = \"340282346638528859811704183484516925440.0\""},
      {CV::DXE3Win32, "MinValue", 1, 1024,
       "const MinValue of TSingleHelper = \"340282346638528859811704183484516925440.0\""},
      {CV::DXE3Win32, "PositiveInfinity", 1, 1025, "const PositiveInfinity of TSingleHelper"},
      {CV::DXE3Win32, "NegativeInfinity", 1, 1026, "const NegativeInfinity of TSingleHelper"},
      {CV::DXE3Win32, "NaN", 1, 1027, "const NaN of TSingleHelper"},
      {CV::DXE3Win32, "Epsilon", 2, 1034, "const Epsilon of TDoubleHelper = \"4.9406564584124654418e-324\""},
      {CV::DXE3Win32, "MaxValue", 2, 1035, "const MaxValue of TDoubleHelper = \"1.7976931348623157081e+308\""},
      {CV::DXE3Win32, "MinValue", 2, 1036, "const MinValue of TDoubleHelper = \"1.7976931348623157081e+308\""},
      {CV::DXE3Win32, "TExtendedHelper", 1, 1047, "type TExtendedHelper ktRecord"},
      {CV::DXE3Win32, "rePlatformNotImplemented", 1, 1160, "const rePlatformNotImplemented of TRuntimeError #27"},
      // XE3 Win64.
      {CV::DXE3Win64, "PInitContext", 1, 16, "type PInitContext ktUnknown"},
      {CV::DXE3Win64, "VclInit", 1, 19, "proc VclInit(46 Boolean, 46 Boolean, 46 HINST, 46 Boolean) [cdecl]"},
      {CV::DXE3Win64, "_Filler", 1, 226, "field _Filler of TInterfaceEntry: LongWord {33}"},
      {CV::DXE3Win64, "THandle", 1, 426, "type THandle ktUInt64"},
      {CV::DXE3Win64, "HINST", 2, 814, "type HINST ktUInt64"},
      {CV::DXE3Win64, "GetMXCSR", 1, 911, "func GetMXCSR(): UInt32"},
      {CV::DXE3Win64, "FExitCode", 1, 1078, "field FExitCode of _TExitDllException: Integer {29}"},
      {CV::DXE3Win64, "ContextRecord", 1, 1098, "field ContextRecord of TExceptionPointers: TExceptionPointers {33}"},
      {CV::DXE3Win64, "FPower10", 1, 1129, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},
      // XE5 iOS simulator: SetDefaultSpinCount a class procedure of
      // TMonitor with no visibility.
      {CV::DXE5iOSSim, "RTLVersion", 1, 23, "const RTLVersion = \"26.00\""},
      {CV::DXE5iOSSim, "FDefaultSpinCount", 1, 248, "field FDefaultSpinCount of TMonitor: Integer {33}"},
      {CV::DXE5iOSSim, "GetMonitor", 1, 255, "sfunc GetMonitor of TMonitor(47 TObject): PMonitor {0} class"},
      {CV::DXE5iOSSim, "SetDefaultSpinCount", 1, 256, "sproc SetDefaultSpinCount of TMonitor(46 Integer) {0} class"},
      {CV::DXE5iOSSim, "SetSpinCount", 1, 257, "sproc SetSpinCount of TMonitor(47 TObject, 46 Integer) {33} class"},
      {CV::DXE5iOSSim, "CP_UTF8", 1, 1170, "const CP_UTF8 = \"65001\""},
      // XE5 Android.
      {CV::DXE5Android, "PtrToNil", 1, 14, "const PtrToNil"},
      {CV::DXE5Android, "RTLVersion", 1, 21, "const RTLVersion = \"26.00\""},
      {CV::DXE5Android, "vmtSelfPtr", 1, 84, "const vmtSelfPtr"},
      {CV::DXE5Android, "hfMonitorOffset", 1, 113, "const hfMonitorOffset = \"0\""},
      {CV::DXE5Android, "CPP_ABI_1", 1, 144, "sproc CPP_ABI_1 of TObject() [virtual] {31}"},
      {CV::DXE5Android, "SetDefaultSpinCount", 1, 257, "sproc SetDefaultSpinCount of TMonitor(46 Integer) {0} class"},
      {CV::DXE5Android, "UTF8CompareCollator", 1, 743, "func UTF8CompareCollator(): Pointer"},
      {CV::DXE5Android, "UTF8CompareLocale", 1, 744, "func UTF8CompareLocale(): MarshaledAString"},
      {CV::DXE5Android, "TSize_T", 1, 779, "type TSize_T ktUInt32"},
      {CV::DXE5Android, "stack_size", 1, 783, "field stack_size of pthread_attr_t: TSize_T {33}"},
      {CV::DXE5Android, "sched_priority", 1, 786, "field sched_priority of pthread_attr_t: Int32 {33}"},
      {CV::DXE5Android, "_URC_FAILURE", 1, 1046, "const _URC_FAILURE of TUnwindReasonCode #9"},
      {CV::DXE5Android, "barrier_cache_bitpattern", 1, 1055,
       "field barrier_cache_bitpattern of TUnwindException: <ktArrayDyn> {33}"},
      {CV::DXE5Android, "ehtp", 1, 1058, "field ehtp of TUnwindException: NativeUInt {33}"},
      {CV::DXE5Android, "PUnwind_Context", 1, 1062, "type PUnwind_Context ktPointer"},
      {CV::DXE5Android, "DelphiActivity", 1, 1167, "var DelphiActivity: Pointer"},
      {CV::DXE5Android, "InitEvents", 1, 1170, "proc InitEvents()"},
      {CV::DXE5Android, "LibICUSuffix", 1, 1173, "var LibICUSuffix: UnicodeString"},
  };
  // Each case ties three things together: the name with its Nth, the row number, and the
  // description of the element made there. A type in Text is the one the element really got. For
  // GetInterface at row 180 that is TObject where the declaration names TGUID, because TGUID is
  // registered only at row 212.
  ExpectRowsAndTexts(Cases);
}

// Owners and members of the types the members differ in: TMonitor keeps its
// fields and methods across its nested types, TObject's block in the
// reference-counting members, the helper records of XE3, the exit-DLL
// exception class, the records that lose or gain fields.
TEST_F(SystemXE3ToXE5, TypesAndTheirMembers) {
  // The numbers in the checks that follow are positions in this compiler's listing. Each further
  // RegisterRows call in this test starts a new block with its own numbering, so a check moved to
  // another block needs a new row number.
  RegisterRows(CV::DXE4Win32);
  auto* Monitor = RowAs<TPascalType>(250);
  EXPECT_EQ(Monitor->Name(), "TMonitor");
  // These four rows are types nested in TMonitor. They are linked to it through NestedOuter,
  // unlike its fields and methods, which are linked through Owner.
  for (std::size_t N : {251u, 252u, 256u, 263u}) EXPECT_EQ(RowAs<TPascalType>(N)->NestedOuter(), Monitor) << N;
  // The 36 rows from 267 to 302 follow the nested types and still have to belong to TMonitor. If
  // the end of a nested type did not return to the enclosing one, they would land in the nested
  // type or in none.
  for (std::size_t N = 267; N <= 302; ++N) EXPECT_EQ(RowAs<TAbsBaseElement>(N)->Owner(), Monitor) << N;
  // While a nested type is open, its members go to that type and not to the outer one: the
  // constant at row 257 belongs to the type at row 256, although TMonitor at row 250 is still
  // unfinished.
  EXPECT_EQ(RowAs<TAbsBaseElement>(257)->Owner(), Row(256));  // YieldThreshold of TSpinWait
  EXPECT_THAT(MembersOf(CV::DXE4Win32, "TSpinWait"),
              ElementsAre("YieldThreshold", "Sleep1Threshold", "Sleep0Threshold", "FCount", "Reset", "SpinCycle"));
  EXPECT_EQ(MembersOf(CV::DXE4Win32, "TVariantManager").size(), 44u);
  // TExtendedRec is registered without members. The check also proves that the type exists, since
  // MembersOf gives a non-empty list for a missing one.
  EXPECT_THAT(MembersOf(CV::DXE4Win32, "TExtendedRec"), IsEmpty());
  // The elements of the enumeration are numbered from 0, so the last one, reObjectDisposed with
  // number 28, makes 29 members. XE3 ends with rePlatformNotImplemented, number 27, and has 28.
  EXPECT_EQ(MembersOf(CV::DXE4Win32, "TRuntimeError").size(), 29u);
  // "FixArray<1>" is the method's name; nothing is called FixArray.
  EXPECT_EQ(Row(682)->Name(), "FixArray<1>");
  EXPECT_EQ(RowNamed(CV::DXE4Win32, "FixArray"), 0u);
  // Constants of one name in one type each; the name key keeps the later.
  EXPECT_EQ(Lookup("flush"), Row(891));
  // The intrinsic Flush stays listed.
  EXPECT_EQ(Named(*Ids->FuncsList, "Flush").size() + Named(*Ids->ProcsList, "Flush").size(), 2u);
  // Lookup goes by the lower-case name and finds one element per name. Of the overloads of
  // UTF8Encode it gives the one at row 957, registered after the procedure at row 956; the earlier
  // overload is still a row of its own and can be reached by number.
  EXPECT_EQ(Lookup("utf8encode"), Row(957));
  EXPECT_TRUE(Row(956)->IsExactly(EC::ecPascalProcedure));

  RegisterRows(CV::DXE4Win64);
  EXPECT_THAT(MembersOf(CV::DXE4Win64, "_TExitDllException"), ElementsAre("FExitCode", "Create", "FreeInstance"));
  // HasField is set by the private field FExitCode at the next row. The two methods of the class
  // would not set it.
  EXPECT_TRUE(RowAs<TPascalType>(1098)->HasField());
  EXPECT_TRUE(Row(1100)->IsExactly(EC::ecPascalConstructor));
  EXPECT_FALSE(Row(1100)->IsAnyFunction());  // the listed result type is not kept
  EXPECT_THAT(MembersOf(CV::DXE4Win64, "TInterfaceEntry"),
              ElementsAre("IID", "VTable", "IOffset", "_Filler", "ImplGetter"));
  EXPECT_THAT(MembersOf(CV::DXE4Win64, "TInitContext"),
              ElementsAre("OuterContext", "ExcFrame", "InitTable", "InitCount", "Module", "ExitProcessTLS",
                          "DLLInitState", "ThreadID"));
  EXPECT_THAT(MembersOf(CV::DXE4Win64, "TExceptionPointers"), ElementsAre("ContextRecord"));

  RegisterRows(CV::DXE4OSX);
  EXPECT_THAT(MembersOf(CV::DXE4OSX, "TExceptionRecord"), IsEmpty());
  EXPECT_THAT(MembersOf(CV::DXE4OSX, "TThreadAttr"), IsEmpty());
  EXPECT_THAT(MembersOf(CV::DXE4OSX, "TSchedParam"), ElementsAre("sched_priority", "opaque"));
  EXPECT_THAT(MembersOf(CV::DXE4OSX, "pthread_attr_t"), ElementsAre("__sig"));
  EXPECT_EQ(MembersOf(CV::DXE4OSX, "TInitContext").size(), 10u);
  EXPECT_TRUE(Lookup("utf8comparelocale")->IsExactly(EC::ecPascalFunction));

  RegisterRows(CV::DXE4iOSSim);
  auto* TObj = RunPredefined().PredefinedTObjectRoot;
  EXPECT_TRUE(TObj->HasField());
  // On this target the reference count lives in TObject, as FRefCount at row 150, so
  // TInterfacedObject has no field and keeps just its three methods. On XE4 Win32 it is the other
  // way round: FRefCount at row 345 belongs to TInterfacedObject.
  EXPECT_FALSE(RowAs<TPascalType>(305)->HasField());  // TInterfacedObject
  EXPECT_THAT(MembersOf(CV::DXE4iOSSim, "TInterfacedObject"), ElementsAre("QueryInterface", "_AddRef", "_Release"));
  std::vector<std::string> Protected;
  // Instance members and class members are kept in two lists, so both are walked. Without the
  // second loop the class methods __MarkDestroying and __SetDisposed would be missed.
  for (TAbsBaseElement* M : TObj->Members())
    if (M->ClassScope() == EF::efProtected_Member) Protected.push_back(M->Name());
  for (TAbsBaseElement* M : TObj->ClassMembers())
    if (M->ClassScope() == EF::efProtected_Member) Protected.push_back(M->Name());
  // Sorting makes the result independent of how the two lists were joined. In character order the
  // underscore comes after the capital letters, which is why the two names with leading
  // underscores stand last in the expected list.
  std::sort(Protected.begin(), Protected.end());
  EXPECT_THAT(Protected, ElementsAre("CheckDisposed", "Destroy", "FRefCount", "GetDisposed", "__MarkDestroying",
                                     "__SetDisposed"));
  // Row 148 is the constant objDestroyingFlag. It stands in the middle of TObject's block, between
  // Destroy at row 145 and FRefCount at row 150, and must not end the block.
  EXPECT_EQ(RowAs<TAbsBaseElement>(148)->Owner(), TObj);
  EXPECT_TRUE(Row(148)->Intrinsic());
  // TClass follows directly after __SetDisposed at row 168, the last row of TObject's block.
  EXPECT_EQ(Describe(Row(169)), "type TClass ktClassRef");

  RegisterRows(CV::DXE4iOSDev);
  EXPECT_THAT(MembersOf(CV::DXE4iOSDev, "TExceptionRecord"),
              ElementsAre("ExceptionCode", "ExceptionFlags", "ExceptionRecord", "ExceptionAddress", "NumberParameters",
                          "ExceptAddr", "ExceptObject"));
  EXPECT_THAT(MembersOf(CV::DXE4iOSDev, "TResStringRec"), ElementsAre("Key"));
  EXPECT_EQ(MembersOf(CV::DXE4iOSDev, "TInitContext").at(1), "ExcFrame");
  EXPECT_EQ(MembersOf(CV::DXE4iOSDev, "TLibModule").back(), "GOT");
  // Nine elements, numbered 0 to 8, with _URC_CONTINUE_UNWIND as number 8. The Android member
  // checked further down has ten, because _URC_FAILURE follows as number 9.
  EXPECT_EQ(MembersOf(CV::DXE4iOSDev, "TUnwindReasonCode").size(), 9u);

  RegisterRows(CV::DXE3Win32);
  // A method marked as a class method is listed under ClassMembers and not under Members, so the
  // size of TObject is the sum of both lists.
  EXPECT_EQ(RunPredefined().PredefinedTObjectRoot->Members().Count() +
                RunPredefined().PredefinedTObjectRoot->ClassMembers().Count(),
            33);
  // These are the ten rows from 1018 to 1027 in their order: four private access methods and then
  // the constants. The helper must own them itself and not pass them on to TSingleRec.
  EXPECT_THAT(MembersOf(CV::DXE3Win32, "TSingleHelper"),
              ElementsAre("InternalGetBytes", "InternalGetWords", "InternalSetBytes", "InternalSetWords", "Epsilon",
                          "MaxValue", "MinValue", "PositiveInfinity", "NegativeInfinity", "NaN"));
  EXPECT_THAT(MembersOf(CV::DXE3Win32, "TDoubleHelper"), ElementsAre("Epsilon", "MaxValue", "MinValue"));
  // MinValue carries MaxValue's text in both helpers; three have none.
  for (const auto& [Max, Min] : {std::pair{1023u, 1024u}, std::pair{1035u, 1036u}})
    EXPECT_EQ(RowAs<TPascalConstant>(Max)->ValueKey(), RowAs<TPascalConstant>(Min)->ValueKey());
  // A constant registered without a value text has a negative ValueKey. PositiveInfinity,
  // NegativeInfinity and NaN are the three cases here.
  for (std::size_t N : {1025u, 1026u, 1027u}) EXPECT_LT(RowAs<TPascalConstant>(N)->ValueKey(), 0) << N;
  EXPECT_THAT(MembersOf(CV::DXE3Win32, "TExtendedHelper"), IsEmpty());
  const auto SingleRec = MembersOf(CV::DXE3Win32, "TSingleRec");
  EXPECT_EQ(SingleRec.size(), 18u);
  // The accessors with the Internal prefix belong to TSingleHelper, while TSingleRec has its own
  // GetBytes. A mix-up of the two owners would show in either of these two counts.
  EXPECT_EQ(std::count(SingleRec.begin(), SingleRec.end(), "InternalGetBytes"), 0);
  EXPECT_EQ(std::count(SingleRec.begin(), SingleRec.end(), "GetBytes"), 1);
  // Both helpers' constants are listed; the name key keeps TDoubleHelper's.
  EXPECT_EQ(Named(*Ids->ConstsList, "MinValue").size(), 2u);
  EXPECT_EQ(Lookup("minvalue"), Row(1036));
  EXPECT_EQ(MembersOf(CV::DXE3Win32, "TRuntimeError").size(), 28u);
  EXPECT_EQ(MembersOf(CV::DXE3Win32, "TRuntimeError").back(), "rePlatformNotImplemented");

  // TMonitor of the XE5 members, in their order.
  for (CV C : {CV::DXE5iOSSim, CV::DXE5Android}) {
    // Both compilers are checked for the same order of names, though their rows are one apart:
    // SetDefaultSpinCount stands at row 256 for the simulator and at row 257 for Android.
    SCOPED_TRACE(CompilerDisplayName(C));
    RegisterRows(C);
    const auto M = MembersOf(C, "TMonitor");
    const auto At = std::find(M.begin(), M.end(), "CacheLineSize");
    // Makes sure that eleven names are left from CacheLineSize on before they are copied. The
    // names ahead of it are left out of the comparison.
    ASSERT_LE(At + 11, M.end());
    EXPECT_EQ(std::vector<std::string>(At, At + 11),
              (std::vector<std::string>{"CacheLineSize", "FDefaultSpinCount", "Spin", "GetCacheLineSize",
                                        "CheckMonitorSupport", "Create", "Destroy", "GetFieldAddress", "GetMonitor",
                                        "SetDefaultSpinCount", "SetSpinCount"}));
    // The position is looked up by name because it differs between the two compilers. The checks
    // that follow need a row that exists; the comparison of names just before has already required
    // the method to be there.
    const std::size_t Set = RowNamed(C, "SetDefaultSpinCount");
    EXPECT_TRUE(Row(Set)->IsExactly(EC::ecPascalStrucProcedure));
    EXPECT_EQ(RowAs<TAbsBaseElement>(Set)->Owner(), Row(RowNamed(C, "TMonitor")));
    EXPECT_EQ(Param(Set, 0)->PasTypeKind(), KT::ktInt32);
  }
  EXPECT_THAT(MembersOf(CV::DXE5Android, "pthread_attr_t"),
              ElementsAre("flags", "stack_base", "stack_size", "guard_size", "sched_policy", "sched_priority"));
  EXPECT_EQ(MembersOf(CV::DXE5Android, "TUnwindException").size(), 12u);
  EXPECT_EQ(MembersOf(CV::DXE5Android, "TUnwindReasonCode").size(), 10u);
  // Starts at the first Destroy of the listing, which is TObject's, and requires it and the five
  // rows after it to belong to TObject. GetDisposed is the fifth of these six rows.
  const std::size_t Destroy = RowNamed(CV::DXE5Android, "Destroy");
  for (std::size_t N = Destroy; N < Destroy + 6; ++N)
    EXPECT_EQ(RowAs<TAbsBaseElement>(N)->Owner(), RunPredefined().PredefinedTObjectRoot);
  EXPECT_EQ(Row(Destroy + 4)->Name(), "GetDisposed");
}

// The type-name rule on the rows that name a type before, or without, its
// registration: a name finds the first type of its name (a generic one as
// Name<n>), and a name no type bears takes the type registered last.
TEST_F(SystemXE3ToXE5, TypeNamesFollowTheRegistrationOrder) {
  {
    SCOPED_TRACE("DXE4Win32");
    RegisterRows(CV::DXE4Win32);
    // TObject's forward uses of TClass, TGUID and HRESULT get TObject.
    for (std::size_t N : {177u, 196u}) EXPECT_EQ(ResultOf(N), Row(172)) << N;
    EXPECT_EQ(Param(199, 0)->PasType(), Row(172));
    EXPECT_EQ(Param(180, 0)->PasType(), Row(172));
    // QueryInterface names TGUID too, but it stands at row 318, after TGUID at row 212, so the
    // name is found. The same type name thus gives two different types depending on the row that
    // uses it.
    EXPECT_EQ(Param(318, 0)->PasType(), Row(212));
    EXPECT_EQ(TypeOf(761), Row(209));  // ExceptionClass: TClass
    // HINST and PackageInfo: the first registration for type names, the
    // later for identifiers.
    EXPECT_EQ(TypeOf(984), Row(13));
    // The kind shows which HINST was taken: the first registration at row 13 is of unknown kind.
    // Type names keep resolving to it even though row 814 registers HINST again and the identifier
    // lookup moves on to that row.
    EXPECT_EQ(TypeOf(984)->PasTypeKind(), KT::ktUnknown);
    EXPECT_EQ(ResultOf(1002), Row(13));
    EXPECT_EQ(Param(1004, 0)->PasType(), Row(13));
    EXPECT_EQ(TypeOf(1088), Row(14));
    EXPECT_EQ(Lookup("hinst"), Row(814));
    EXPECT_EQ(Lookup("packageinfo"), Row(736));
    // IEnumerator<1> finds the generic IEnumerator; the plain name the
    // plain interface, also in the name-key array.
    EXPECT_EQ(ResultOf(328), Row(323));
    EXPECT_EQ(ResultOf(332), Row(329));
    EXPECT_EQ(Lookup("ienumerator"), Row(323));
    EXPECT_EQ(Resolve("IEnumerator<1>"), Row(329));
    // The members of the generic interface go to the generic type at row 329 and not to the plain
    // one of the same base name at row 323.
    EXPECT_EQ(RowAs<TAbsBaseElement>(330)->Owner(), Row(329));
    // TArray<1> finds the generic TArray; its instances match no type.
    EXPECT_EQ(Param(682, 0)->PasType(), Row(171));
    // The sixteen Copy overloads of TMarshal each have an array parameter written as an instance
    // of TArray. No type bears such a name, so the parameter gets the type registered last, which
    // is TMarshal at row 640. Counting the parameters of that type must give exactly one per
    // overload: more would mean that another parameter type was not found either, none that the
    // array name had matched something.
    for (std::size_t N = 650; N <= 665; ++N) {
      const auto* S = RowAs<TAbsSubprog>(N);
      EXPECT_EQ(S->Name(), "Copy");
      int ToMarshal = 0;
      for (const TPascalParameter* P : *S->ParamList()) ToMarshal += P->PasType() == Row(640);
      EXPECT_EQ(ToMarshal, 1) << N;
    }
    EXPECT_EQ(Param(70, 0)->PasType(), Row(60));
    EXPECT_EQ(Param(1191, 4)->PasType(), Row(1190));
    EXPECT_EQ(TypeOf(577), Row(209));
    EXPECT_EQ(TypeOf(463), Row(210));
    // Shows the fallback directly: no type is called _PContext, so the answer is the last item of
    // the type list. After the whole registration that is the last type of the listing, whereas a
    // row in the middle gets the last type known at that point.
    EXPECT_EQ(Resolve("_PContext"), Ids->TypesList->GetItem(Ids->TypesList->GetNumItems() - 1));
    // The name string is an exception to the fallback: it gives no type at all and not the one
    // registered last. This keeps it apart from an unknown name such as _PContext.
    EXPECT_EQ(Resolve("string"), nullptr);
  }
  {
    SCOPED_TRACE("DXE4Win64");
    RegisterRows(CV::DXE4Win64);
    // The same rule for a pair of registrations of PInitContext: the field at row 1090 takes the
    // first one at row 16, though row 1088 has registered the name again just before it. The
    // identifier lookup gives row 1088.
    EXPECT_EQ(TypeOf(1090), Row(16));  // OuterContext: the first PInitContext
    EXPECT_EQ(TypeOf(1090)->PasTypeKind(), KT::ktUnknown);
    EXPECT_EQ(Lookup("pinitcontext"), Row(1088));
    // HINST is registered at row 18, one row before VclInit uses it, so here the parameter gets
    // the type it names. On the XE4 iOS device the two rows stand the other way round and the
    // parameter gets PackageInfo.
    EXPECT_EQ(Param(19, 2)->PasType(), Row(18));
    EXPECT_EQ(Lookup("hinst"), Row(818));
    EXPECT_EQ(TypeOf(771), Row(430));  // MainInstance: THandle
    EXPECT_EQ(ResultOf(857), Row(430));
    for (std::size_t N = 988; N <= 991; ++N) EXPECT_EQ(TypeOf(N), Row(18)) << N;
    // ContextRecord's _PContext and the string routines after it.
    EXPECT_EQ(TypeOf(1119), Row(1118));
    EXPECT_EQ(Param(1121, 0)->PasType(), Row(1118));
    EXPECT_EQ(TypeOf(RowNamed(CV::DXE4Win64, "ImplGetter"))->PasTypeKind(), KT::ktUInt64);
    // Row 899 is Move, and its third parameter is the byte count of type NativeInt, which is 64
    // bits wide on this target.
    EXPECT_EQ(Param(899, 2)->PasTypeKind(), KT::ktInt64);
  }
  {
    SCOPED_TRACE("DXE4OSX");
    RegisterRows(CV::DXE4OSX);
    EXPECT_EQ(TypeOf(1054), Row(18));
    EXPECT_EQ(TypeOf(947), Row(777));  // the only HINST, ktUInt32
    EXPECT_EQ(TypeOf(947)->PasTypeKind(), KT::ktUInt32);
    EXPECT_EQ(TypeOf(739), Row(RowNamed(CV::DXE4OSX, "TRaiseExceptionProc")));
    // These two parameters also hold fallback types, the newest ones at their rows. The expected
    // types are found by name, so the checks do not depend on the row numbers of TExceptionRecord
    // and PLongBool.
    EXPECT_EQ(Param(1084, 0)->PasType(), Row(RowNamed(CV::DXE4OSX, "TExceptionRecord")));
    EXPECT_EQ(Param(1164, 0)->PasType(), Row(RowNamed(CV::DXE4OSX, "PLongBool")));
  }
  {
    SCOPED_TRACE("DXE4iOSDev");
    RegisterRows(CV::DXE4iOSDev);
    EXPECT_EQ(Param(18, 2)->PasType(), Row(17));
    EXPECT_EQ(Param(18, 2)->PasTypeKind(), KT::ktUnknown);
    EXPECT_EQ(TypeOf(913), Row(19));
    EXPECT_EQ(Lookup("hinst"), Row(748));
    // The type named by exception_cleanup is not found at this row, so the field ends up with the
    // type of its own record, TUnwindException at row 1041.
    EXPECT_EQ(TypeOf(1043), Row(1041));
    EXPECT_EQ(Param(1059, 0)->PasType()->Name(), "UnicodeString");  // a simple type
    // The first StringElementSize finds UnicodeString among the simple types, which exist before
    // the member's own rows. The second one names a type this target does not have and falls back
    // to the newest type, at row 1058.
    EXPECT_EQ(Param(RowNamed(CV::DXE4iOSDev, "StringElementSize", 2), 0)->PasType(), Row(1058));
  }
  {
    SCOPED_TRACE("DXE3Win64");
    RegisterRows(CV::DXE3Win64);
    EXPECT_EQ(TypeOf(1069), Row(16));
    EXPECT_EQ(TypeOf(955), Row(18));
    EXPECT_EQ(Param(19, 2)->PasType(), Row(18));
    EXPECT_EQ(TypeOf(1098), Row(1097));
  }
  // Every member: PChar has the kind of the compiler's simple type, and the
  // mobile members lack the 8-bit simple types.
  for (const auto& [C, PCharKind, AnsiTypes] :
       {std::tuple{CV::DXE3Win32, KT::ktPWideChar, true}, std::tuple{CV::DXE3Win64, KT::ktPWideChar, true},
        std::tuple{CV::DXE4Win32, KT::ktWideChar, true}, std::tuple{CV::DXE4Win64, KT::ktWideChar, true},
        std::tuple{CV::DXE4OSX, KT::ktPWideChar, true}, std::tuple{CV::DXE4iOSDev, KT::ktPWideChar, false},
        std::tuple{CV::DXE4iOSSim, KT::ktPWideChar, false}, std::tuple{CV::DXE5iOSSim, KT::ktWideChar, false},
        std::tuple{CV::DXE5Android, KT::ktWideChar, false}}) {
    SCOPED_TRACE(CompilerDisplayName(C));
    RegisterRows(C);
    // Stops before the pointer is used on the next line, so a missing PChar is reported as a
    // failure and not as a crash.
    ASSERT_NE(Resolve("PChar"), nullptr);
    EXPECT_EQ(Resolve("PChar")->PasTypeKind(), PCharKind);
    // TypesBefore is the number of types present before the member registers its rows. The iOS and
    // Android compilers start with six fewer, 33 where the others have 39.
    EXPECT_EQ(TypesBefore, AnsiTypes ? 39 : 33);
    // In each of these members the plain IEnumerable is registered before the generic one, so the
    // generic type is the second row of that name.
    EXPECT_EQ(Resolve("IEnumerable<1>"), Row(RowNamed(C, "IEnumerable", 2)));
  }
}

// Names of the member a member is told against that it drops: registered by
// none of its rows, found by no lookup after the whole registration.
TEST_F(SystemXE3ToXE5, NamesAMemberDropsAreNotPredefined) {
  // Donor is a compiler whose member does have the names. It serves as the point of comparison, so
  // a case needs a Donor that registers each of the listed names.
  const struct {
    CV Compiler;
    CV Donor;
    std::vector<const char*> Names;
  } Cases[] = {
      {CV::DXE4Win64, CV::DXE4Win32, {"RaiseList", "SetRaiseList", "DLLSaveEBP", "DLLSaveEDI"}},
      {CV::DXE4OSX, CV::DXE4Win32,
       {"TImageThunkData", "dliNotification", "dliNoteEndProcessing", "DelayLoadInfo", "TDelayedLoadHook",
        "LoadAllImportsForDll", "TCVModInfo", "CmdShow", "CmdLine", "ExceptObjProc", "GetHeapStatus",
        "ShareMemoryManager", "SystemThreadFuncProc", "GetResourceModuleName", "TExceptObjProc"}},
      {CV::DXE4iOSSim, CV::DXE4OSX,
       {"PShortString", "PAnsiString", "PWideString", "UTF8String", "RawByteString", "PRawByteString",
        "PPAnsiChar"}},
      {CV::DXE4iOSDev, CV::DXE4iOSSim,
       {"TextStartAdj", "CodeSegSize", "GetTextStart", "Test8086", "TestSSE", "CPUi386", "Default8087CW",
        "DefaultMXCSR", "Set8087CW", "GetMXCSR", "SetMXCSRExceptionFlag", "PUnwinder", "TUnwinder",
        "SysRegisterIPLookup", "BlockOSExceptions", "PRaisedException", "TRaisedException", "feeDENORMALOPERAND",
        "femDENORMALOPERAND"}},
      {CV::DXE3Win32, CV::DXE4Win32,
       {"DisposeOf", "GetDisposed", "CheckDisposed", "VolatileAttribute", "feeINEXACT", "ferALLROUND",
        "FClearExcept", "FGetRound", "FGetExceptMask", "SetMXCSRExceptionFlag", "reObjectDisposed"}},
      {CV::DXE3Win64, CV::DXE3Win32, {"RaiseList", "SetRaiseList", "DLLSaveEBP", "DLLSaveESI"}},
      {CV::DXE5Android, CV::DXE4iOSDev,
       {"dbkFCallWrapperAddr", "PTHREAD_ATTR_SIZE", "SCHED_PARAM_SIZE", "TSchedParam", "opaque", "__sig"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    Register(C.Compiler);
    for (const char* N : C.Names) {
      // Guards the list itself. A misspelled name would be absent everywhere and would pass the
      // two checks that follow without proving anything, so each name must first be found in the
      // Donor's rows.
      EXPECT_NE(RowNamed(C.Donor, N), 0u) << N;
      EXPECT_EQ(RowNamed(C.Compiler, N), 0u) << N;
      // The name key is in lower case, so the name is converted first. With its original capitals
      // it could be missed even if it were registered.
      EXPECT_EQ(Lookup(AsciiLowerCase(N)), nullptr) << N;
    }
  }
  // The one sched_priority of Android is pthread_attr_t's.
  RegisterRows(CV::DXE5Android);
  EXPECT_EQ(RowAs<TAbsBaseElement>(RowNamed(CV::DXE5Android, "sched_priority"))->Owner()->Name(), "pthread_attr_t");
  EXPECT_EQ(RowNamed(CV::DXE5Android, "sched_priority", 2), 0u);
}

// The XE5 iOS simulator member is the XE4 one with RTLVersion's value text
// and TMonitor's two new members: every other row is equal.
TEST_F(SystemXE3ToXE5, TheXE5SimulatorRowsAreTheXE4RowsButThree) {
  RegisterRows(CV::DXE4iOSSim);
  // The descriptions are stored as texts because the next RegisterRows fills Rows with the
  // elements of the other compiler.
  std::vector<std::string> XE4;
  for (const TAbsElement* E : Rows) XE4.push_back(Describe(E));
  RegisterRows(CV::DXE5iOSSim);
  std::vector<std::string> XE5;
  for (const TAbsElement* E : Rows) XE5.push_back(Describe(E));
  // The lists are compared by fixed positions from here on, so a wrong size stops the test before
  // the two erase calls.
  ASSERT_EQ(XE5.size(), XE4.size() + 2);
  // The vectors count from 0 and the rows from 1, so index 22 is row 23, where RTLVersion stands
  // in both members.
  EXPECT_EQ(XE4[22], "const RTLVersion = \"25.00\"");
  EXPECT_EQ(XE5[22], "const RTLVersion = \"26.00\"");
  // Index 255 is row 256, SetDefaultSpinCount, and index 247 is row 248, FDefaultSpinCount. The
  // later one has to go first: erasing index 247 first would move SetDefaultSpinCount to index
  // 254, and the second erase would remove its neighbour.
  XE5.erase(XE5.begin() + 255);
  XE5.erase(XE5.begin() + 247);
  // With the two added rows gone and the version text made equal, the rest must match row by row.
  // A failure on the next line therefore means a fourth difference between the two members.
  XE5[22] = XE4[22];
  EXPECT_EQ(XE5, XE4);
}

// ---------------------------------------------------------------------------
// A program that uses System names, parsed for each of these compilers.

namespace {

// Lacks holds type names as they are written in kTypedVars, because both tables are matched by
// that text. A name that kTypedVars does not contain has no effect on the test.
struct TProgramCase {
  CV Compiler;
  std::set<std::string> Lacks;  // System types of the program the member lacks
};

// Pairs a variable of the parsed program with the System type it is declared with. The variable
// name appears in the messages for unresolved names, and the type name is matched against Lacks,
// so a variable added to the program needs an entry here and an entry in Lacks for each compiler
// without its type.
const std::pair<const char*, const char*> kTypedVars[] = {
    {"Guid", "TGUID"},
    {"Monitor", "TMonitor"},
    {"Hook", "TDelayedLoadHook"},
    {"ModInfo", "TCVModInfo"},
    {"Pointers", "TExceptionPointers"},
    {"ExitException", "_TExitDllException"},
    {"Helper", "TSingleHelper"},
    {"Volatile", "VolatileAttribute"},
    {"Unwinder", "TUnwinder"},
    {"Raised", "TRaisedException"},
    {"SchedParam", "TSchedParam"},
    {"UnwindException", "TUnwindException"},
    {"Size", "TSize_T"},
    {"VarArgs", "TVarArgList"},
};

// Each variable is checked for each compiler, either as resolved or as unresolved. XE3 Win32 lacks
// nine of the fourteen types, so five variables must get their System type: Guid, Monitor, Hook,
// ModInfo and Helper. Leaving a type out of Lacks by mistake makes the test fail.
const TProgramCase kPrograms[] = {
    {CV::DXE3Win32,
     {"TExceptionPointers", "_TExitDllException", "VolatileAttribute", "TUnwinder", "TRaisedException", "TSchedParam",
      "TUnwindException", "TSize_T", "TVarArgList"}},
    {CV::DXE3Win64, {"VolatileAttribute", "TUnwinder", "TRaisedException", "TSchedParam", "TUnwindException", "TSize_T"}},
    {CV::DXE4Win32,
     {"TExceptionPointers", "_TExitDllException", "TSingleHelper", "TUnwinder", "TRaisedException", "TSchedParam",
      "TUnwindException", "TSize_T", "TVarArgList"}},
    {CV::DXE4Win64, {"TSingleHelper", "TUnwinder", "TRaisedException", "TSchedParam", "TUnwindException", "TSize_T"}},
    {CV::DXE4OSX,
     {"TDelayedLoadHook", "TCVModInfo", "TExceptionPointers", "_TExitDllException", "TSingleHelper",
      "TUnwindException", "TSize_T", "TVarArgList"}},
    {CV::DXE4iOSSim,
     {"TDelayedLoadHook", "TCVModInfo", "TExceptionPointers", "_TExitDllException", "TSingleHelper",
      "TUnwindException", "TSize_T", "TVarArgList"}},
    {CV::DXE4iOSDev,
     {"TDelayedLoadHook", "TCVModInfo", "TExceptionPointers", "_TExitDllException", "TSingleHelper", "TUnwinder",
      "TRaisedException", "TSize_T"}},
    {CV::DXE5iOSSim,
     {"TDelayedLoadHook", "TCVModInfo", "TExceptionPointers", "_TExitDllException", "TSingleHelper",
      "TUnwindException", "TSize_T", "TVarArgList"}},
    {CV::DXE5Android,
     {"TDelayedLoadHook", "TCVModInfo", "TExceptionPointers", "_TExitDllException", "TSingleHelper", "TUnwinder",
      "TRaisedException", "TSchedParam"}},
};

class SystemXE3ToXE5Program : public SystemUsesRun {
 protected:
  // Sorted, so that the comparison with the expected list does not depend on the order in which
  // the parser reports what it could not resolve.
  std::vector<std::string> SortedUnresolved() const { return Sorted(Unresolved(), true); }
};

}  // namespace

TEST_F(SystemXE3ToXE5Program, EveryNameResolvesToTheSystemElementOfItsCompiler) {
  for (const TProgramCase& C : kPrograms) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    Parse("targets/SystemXE3ToXE5.dpr", parsertest::SF::sfProject, C.Compiler);
    // A fatal assertion inside Parse leaves just that function and not the test body. Without this
    // check the test would go on with a program that was not parsed.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(RunPredefined().PredefinedTObjectRoot, nullptr);

    // A type the member lacks leaves its variable without a type; nothing
    // else is left.
    std::vector<std::string> Left;
    // For XE3 Win32 this adds, among others, "untyped Pointers", because TExceptionPointers is in
    // its Lacks. The texts must have the exact form the parser's messages are collected in.
    for (const auto& [Var, Type] : kTypedVars)
      if (C.Lacks.count(Type)) Left.push_back(std::string("untyped ") + Var);
    std::sort(Left.begin(), Left.end());
    // Compares the whole list, so an unresolved routine, argument or ancestor fails here as well
    // as a variable that was expected to be resolved.
    EXPECT_EQ(SortedUnresolved(), Left);

    TNamePairs Typed;
    // The complement of the list above: the variables whose types this compiler does have.
    // Together the two loops cover kTypedVars completely.
    for (const auto& V : kTypedVars)
      if (!C.Lacks.count(V.second)) Typed.push_back(V);
    ExpectSystemTypes(Typed);
    const TAbsBaseElement* Obj = Declared("Obj");
    const TAbsBaseElement* Intf = Declared("Intf");
    const auto* Counter = static_cast<const TPascalType*>(Declared("TCounter"));
    const auto* Run = static_cast<const TAbsSubprog*>(Declared("Run"));
    // The four declarations are needed by the checks below, which read through these pointers, so
    // a missing one ends the test here.
    ASSERT_TRUE(Obj && Intf && Counter && Run);
    EXPECT_EQ(Obj->PasType(), RunPredefined().PredefinedTObjectRoot);
    EXPECT_EQ(Intf->PasType(), RunPredefined().PredefinedIInterfaceRoot);
    // TInterfacedObject is kept in no reference; the ancestor is found by name.
    ASSERT_NE(Counter->Owner(), nullptr);
    EXPECT_EQ(Counter->Owner(), LookupPredefined("tinterfacedobject"));
    EXPECT_TRUE(IsSystemElement(Counter->Owner()));
    const TAbsElement* HInstance = LookupPredefined("hinstance");
    ASSERT_NE(HInstance, nullptr);
    EXPECT_TRUE(IsSystemElement(HInstance));
    EXPECT_TRUE(HInstance->AbsoluteSource());

    // The calls, in the order of the code.
    const TAbsSubprog* Create = nullptr;
    // TObject's constructor has no reference of its own in the predefined data, so it is searched
    // by name among the instance members. If it were not there, Create would stay null and be
    // compared as such with the first call.
    for (TAbsBaseElement* M : RunPredefined().PredefinedTObjectRoot->Members())
      if (M->Name() == "Create") Create = static_cast<TAbsSubprog*>(M);
    const auto* Monitor = static_cast<const TPascalType*>(LookupPredefined("tmonitor"));
    ASSERT_NE(Monitor, nullptr);
    // The order is part of the check, and it follows the statements of the program. GetMemory is
    // kept in a reference, whereas FreeMemory is looked up by name. Enter and Exit are taken from
    // the class methods of TMonitor, since the type also has instance methods with the same names.
    const std::vector<const TAbsSubprog*> Expected = {
        Create,
        RunPredefined().PredefinedGetMemory,
        RunPredefined().PredefinedAllocMem,
        RunPredefined().PredefinedMove,
        static_cast<const TAbsSubprog*>(LookupPredefined("freememory")),
        ClassMethodOf(Monitor, "Enter", 1),
        ClassMethodOf(Monitor, "Exit", 1),
        RunPredefined().PredefinedTObjectFree};
    ExpectCallsAre(Run, Expected);
    // Each pass ends by starting a new run for another compiler, so the next Parse does not begin
    // with the predefined elements of this one. The pointers taken above belong to the finished
    // run and are not used after this point.
    Restart(CV::D12Win32);
  }
}

// The same program with the System member switched off: none of its System
// names is found.
TEST_F(SystemXE3ToXE5Program, WithoutTheMemberTheNamesStayUnresolved) {
  for (CV C : {CV::DXE3Win32, CV::DXE4OSX, CV::DXE5Android}) {
    SCOPED_TRACE(CompilerDisplayName(C));
    // The last argument switches the System member off, while the program and the compiler stay
    // the same as in the test above. What differs in the result is therefore due to the member
    // alone.
    Parse("targets/SystemXE3ToXE5.dpr", parsertest::SF::sfProject, C, false);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::string> Left = SortedUnresolved();
    // Lacks is not consulted here: without the member even types that each of these compilers
    // otherwise has, such as TGUID and TMonitor, leave their variables untyped.
    for (const auto& [Var, Type] : kTypedVars) EXPECT_THAT(Left, ::testing::Contains("untyped " + std::string(Var)));
    EXPECT_THAT(Left, ::testing::Contains("type TInterfacedObject"));
    // The reference to TObject stays empty too. This shows that the switch works on the
    // registration itself and that no root is left over from the compiler of the previous pass.
    EXPECT_EQ(RunPredefined().PredefinedTObjectRoot, nullptr);
    Restart(CV::D12Win32);
  }
}
