// The Delphi 10.3 System members of Win32, Win64, macOS 32- and 64-bit,
// iOS device 32- and 64-bit, the iOS simulator and Android 32- and 64-bit:
// which compiler runs which member, how many registrations of each
// operation a member makes, the Win32 member's own figures, the kept
// references, sample rows of every member, the type-name rule across the
// members, and a small program analysed for each compiler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "predef/SystemMemberSupport.h"
#include "predef/SystemUsesSupport.h"

using namespace predeftest;

namespace {

const TMemberCounts kMembers[] = {
    {CV::D103Win32, &DeclareSystemD103Win32, 1293, {83, 237, 251, 2, 277, 135, 91, 217}},
    {CV::D103Win64, &DeclareSystemD103Win64, 1299, {83, 239, 255, 2, 276, 134, 90, 220}},
    {CV::D103OSX, &DeclareSystemD103OSX, 1281, {80, 237, 245, 2, 267, 140, 91, 219}},
    {CV::D103OSX64, &DeclareSystemD103OSX64, 1278, {80, 254, 244, 2, 264, 133, 80, 221}},
    {CV::D103iOSDev, &DeclareSystemD103iOSDev, 1260, {74, 250, 244, 2, 255, 133, 81, 221}},
    {CV::D103iOSDev64, &DeclareSystemD103iOSDev64, 1259, {74, 249, 244, 2, 255, 133, 81, 221}},
    {CV::D103iOSSim, &DeclareSystemD103iOSSim, 1278, {79, 240, 242, 2, 266, 140, 91, 218}},
    {CV::D103Android, &DeclareSystemD103Android, 1261, {77, 246, 241, 2, 260, 135, 81, 219}},
    {CV::D103Android64, &DeclareSystemD103Android64, 1266, {77, 247, 241, 2, 266, 133, 81, 219}},
};

class SystemD103 : public SystemMemberRun {};

}  // namespace

TEST(SystemMembersD103, CompilerValuesSelectTheirMember) {
  ExpectMembersSelected(kMembers);
}

// The counts of registrations per operation of every member, through the
// table and through the registration entry.
TEST_F(SystemD103, EachMemberRegistersItsCountPerOperation) {
  ExpectEachMemberCounts(kMembers);
}

// The Win32 member's figures: value texts, owned constants, defaults,
// class methods, method kinds, visibilities and type kinds.
TEST_F(SystemD103, Win32Figures) {
  constexpr CV C = CV::D103Win32;
  RegisterRows(C);
  const TSystemRowTable& T = *SystemTableOf(C);
  int Values = 0, Owned = 0, EnumValues = 0, Defaults = 0, ClassMethods = 0;
  std::map<int, int> MethodKinds, TypeKinds, FieldScopes, MethodScopes;
  std::set<const TAbsElement*> Enums;
  for (std::size_t N = 1; N <= Rows.size(); ++N) {
    TAbsElement* E = Row(N);
    const auto* B = static_cast<const TAbsBaseElement*>(E);
    if (E->IsExactly(EC::ecPascalConstant)) {
      Values += static_cast<TPascalConstant*>(E)->ValueKey() >= 0;
      if (B->Owner()) {
        ++Owned;
        if (static_cast<const TPascalType*>(B->Owner())->PasTypeKind() == KT::ktEnum) {
          ++EnumValues;
          Enums.insert(B->Owner());
        }
      }
    }
    if (E->IsA(EC::ecAbsSubprog) && static_cast<TAbsSubprog*>(E)->ParamList())
      for (const TPascalParameter* P : *static_cast<TAbsSubprog*>(E)->ParamList())
        Defaults += P->IsDefaultParam();
    if (T.Rows[N - 1].Op == TSystemRowOp::Method) {
      ++MethodKinds[T.Rows[N - 1].Kind];
      ++MethodScopes[static_cast<int>(B->ClassScope())];
      ClassMethods += E->IsClassMethod();
    }
    if (T.Rows[N - 1].Op == TSystemRowOp::Type)
      ++TypeKinds[static_cast<int>(static_cast<TPascalType*>(E)->PasTypeKind())];
    if (E->IsExactly(EC::ecPascalField)) ++FieldScopes[static_cast<int>(B->ClassScope())];
  }
  EXPECT_EQ(Values, 122);
  EXPECT_EQ(Owned, 85);
  EXPECT_EQ(EnumValues, 77);
  EXPECT_EQ(Enums.size(), 7u);
  EXPECT_EQ(Defaults, 26);
  EXPECT_EQ(ClassMethods, 107);
  const auto K = [](IK Kind) { return static_cast<int>(Kind); };
  EXPECT_EQ(MethodKinds, (std::map<int, int>{{K(IK::ikClassFunc), 61}, {K(IK::ikClassProc), 50},
                                             {K(IK::ikRecordFunc), 32}, {K(IK::ikRecordProc), 28},
                                             {K(IK::ikOperator), 16}, {K(IK::ikInterfaceFunc), 15},
                                             {K(IK::ikConstructor), 13}, {K(IK::ikDestructor), 1},
                                             {K(IK::ikInterfaceProc), 1}}));
  // Visibility: 33 public, 29 private, 31 protected, 36 public or
  // published, 0 none.
  EXPECT_EQ(FieldScopes, (std::map<int, int>{{33, 262}, {29, 8}, {31, 2}, {0, 5}}));
  EXPECT_EQ(MethodScopes, (std::map<int, int>{{33, 110}, {36, 69}, {29, 23}, {31, 8}, {0, 7}}));
  const auto TK = [](KT Kind) { return static_cast<int>(Kind); };
  EXPECT_EQ(TypeKinds,
            (std::map<int, int>{{TK(KT::ktPointer), 91},      {TK(KT::ktRecord), 49},
                                {TK(KT::ktProceduralType), 22}, {TK(KT::ktClass), 14},
                                {TK(KT::ktUInt32), 12},       {TK(KT::ktArrayStat), 12},
                                {TK(KT::ktInterface), 10},    {TK(KT::ktEnum), 7},
                                {TK(KT::ktInt32), 6},         {TK(KT::ktFloat), 5},
                                {TK(KT::ktUnknown), 3},       {TK(KT::ktArrayDyn), 3},
                                {TK(KT::ktClassRef), 3},      {TK(KT::ktUInt16), 2},
                                {TK(KT::ktPAnsiChar), 2},     {TK(KT::ktPWideChar), 2},
                                {TK(KT::ktAnsiString), 2},    {TK(KT::ktInt8), 1},
                                {TK(KT::ktInt16), 1},         {TK(KT::ktUInt8), 1},
                                {TK(KT::ktAnsiChar), 1},      {TK(KT::ktWideChar), 1},
                                {TK(KT::ktSet), 1}}));
  // Type names as passed: Pointer 147 times, "array" 18, "string" 13.
  std::map<std::string, int> Passed;
  for (std::uint32_t i = 0; i < T.NumRows; ++i) {
    ++Passed[std::string(T.Text(T.Rows[i].TypeName))];
    for (std::uint32_t p = 0; p < T.Rows[i].NumParams; ++p)
      ++Passed[std::string(T.Text(T.Params[T.Rows[i].FirstParam + p].TypeName))];
  }
  EXPECT_EQ(Passed["Pointer"], 147);
  EXPECT_EQ(Passed["array"], 18);
  EXPECT_EQ(Passed["string"], 13);
  // Owners read from the kept roots and TMethod.
  for (std::size_t N = 183; N <= 218; ++N)
    EXPECT_EQ(static_cast<TAbsBaseElement*>(Row(N))->Owner(), RunPredefined().PredefinedTObjectRoot)
        << N;
  for (std::size_t N = 352; N <= 354; ++N)
    EXPECT_EQ(static_cast<TAbsBaseElement*>(Row(N))->Owner(),
              RunPredefined().PredefinedIInterfaceRoot)
        << N;
  EXPECT_EQ(MemberNames(RunPredefined().PredefinedTMethodType),
            (std::vector<std::string>{"Code", "Data", "Equal", "NotEqual", "GreaterThan",
                                      "GreaterThanOrEqual", "LessThan", "LessThanOrEqual"}));
  EXPECT_EQ(MemberNames(RunPredefined().PredefinedTInterfacedObjectType),
            (std::vector<std::string>{"objDestroyingFlag", "GetRefCount", "FRefCount",
                                      "QueryInterface", "_AddRef", "_Release", "AfterConstruction",
                                      "BeforeDestruction", "__MarkDestroying", "NewInstance"}));
  EXPECT_EQ(MemberNames(Row(373)),
            (std::vector<std::string>{"GetTypeInfoCount", "GetTypeInfo", "GetIDsOfNames", "Invoke"}));
  // Every overloaded routine carries overload.
  std::map<std::string, int> Routines;
  for (TAbsElement* E : Rows)
    if (E->IsExactly(EC::ecPascalFunction) || E->IsExactly(EC::ecPascalProcedure)) ++Routines[E->Name()];
  for (TAbsElement* E : Rows)
    if ((E->IsExactly(EC::ecPascalFunction) || E->IsExactly(EC::ecPascalProcedure)) &&
        Routines[E->Name()] > 1) {
      EXPECT_TRUE(E->Directives().Contains(TDirective::pdOverload)) << E->Name();
    }
}

// The two roots and the six kept references of every member, at the rows
// of their registrations; the end of a run clears them all.
TEST_F(SystemD103, RootsAndReferencesAtTheirRows) {
  struct {
    CV Compiler;
    // TObject, IInterface, Free, TMethod, TInterfacedObject, AllocMem,
    // Move, GetMemory.
    std::size_t Rows[8];
  } const Cases[] = {
      {CV::D103Win32, {182, 351, 184, 243, 378, 912, 973, 1247}},
      {CV::D103Win64, {185, 358, 187, 250, 385, 918, 979, 1253}},
      {CV::D103OSX, {147, 316, 149, 208, 343, 886, 947, 1226}},
      {CV::D103OSX64, {150, 331, 152, 222, 358, 873, 934, 1223}},
      {CV::D103iOSDev, {149, 329, 151, 220, 356, 853, 914, 1205}},
      {CV::D103iOSDev64, {148, 329, 150, 220, 356, 853, 914, 1204}},
      {CV::D103iOSSim, {149, 326, 151, 217, 353, 883, 944, 1223}},
      {CV::D103Android, {136, 316, 138, 207, 343, 840, 902, 1201}},
      {CV::D103Android64, {136, 317, 138, 208, 344, 846, 908, 1205}},
  };
  ExpectRootsAndReferencesOf(Cases, true);
}

// Sample rows of every member, by name (and which of several of that
// name): kind, type, parameters, directives, visibility and value text.
TEST_F(SystemD103, SampleRows) {
  struct TCase {
    CV Compiler;
    const char* Name;
    int Nth;
    const char* Text;
  };
  const TCase Cases[] = {
      {CV::D103Win32, "DllProcEx", 1, "var DllProcEx: - [absolute]"},
      {CV::D103Win32, "CoverageLibraryName", 1, "var CoverageLibraryName: <ktArrayDyn>"},
      {CV::D103Win32, "VclInit", 1, "proc VclInit(46 Boolean, 46 Boolean, 46 LongInt, 46 Boolean) [cdecl]"},
      {CV::D103Win32, "dliNoteEndProcessing", 1, "const dliNoteEndProcessing of dliNotification #6"},
      {CV::D103Win32, "UnloadDelayLoadedDLL2", 1, "proc UnloadDelayLoadedDLL2(46 TDelayedLoadHook) [stdcall]"},
      {CV::D103Win32, "RTLVersion", 1, "const RTLVersion = \"33.00\""},
      {CV::D103Win32, "varUInt32", 1, "const varUInt32 = \"$0013\""},
      {CV::D103Win32, "vmtEquals", 1, "const vmtEquals"},
      {CV::D103Win32, "vcPublished", 1, "const vcPublished"},
      {CV::D103Win32, "TArray", 1, "type TArray<1> ktArrayDyn"},
      {CV::D103Win32, "GetInterface", 1, "sfunc GetInterface of TObject(47 TObject, 52 -): Boolean {33}"},
      {CV::D103Win32, "ToString", 1, "sfunc ToString of TObject(): <ktUnicodeString> [virtual] {33}"},
      {CV::D103Win32, "Destroy", 1, "dtor Destroy of TObject() [virtual] {33}"},
      {CV::D103Win32, "GetDisposed", 1, "sfunc GetDisposed of TObject(): Boolean {31}"},
      {CV::D103Win32, "ClassName", 1, "sfunc ClassName of TObject(): <ktUnicodeString> {33} class"},
      {CV::D103Win32, "D4", 1, "field D4 of TGUID: <ktArrayDyn> {33}"},
      {CV::D103Win32, "Create", 3,
       "sfunc Create of TGUID(47 ktArrayDyn, 46 Cardinal, 46 Boolean =): TGUID [overload] {33} class"},
      {CV::D103Win32, "GetCurrent", 2, "sfunc GetCurrent of IEnumerator<1>(): T {33}"},
      {CV::D103Win32, "GetEnumerator", 2, "sfunc GetEnumerator of IEnumerable<1>(): IEnumerator<1> {33}"},
      {CV::D103Win32, "__MarkDestroying", 1, "sproc __MarkDestroying of TInterfacedObject(48 -) {31} class"},
      {CV::D103Win32, "CmdLine", 1, "var CmdLine: PChar [platform]"},
      {CV::D103Win32, "sLineBreak", 1, "const sLineBreak"},
      {CV::D103Win32, "HINST", 2, "type HINST ktUInt32"},
      {CV::D103Win32, "GetMemoryManager", 1, "proc GetMemoryManager(49 TMemoryManager) [deprecated, overload]"},
      {CV::D103Win32, "Flush", 1, "func Flush(49 Text): Integer"},
      {CV::D103Win32, "Move", 2, "proc Move(48 -, 50 -, 46 NativeInt)"},
      {CV::D103Win32, "Pos", 1,
       "func Pos(47 TRaiseExceptObjProc, 47 TRaiseExceptObjProc, 46 Integer =): Integer [overload]"},
      {CV::D103Win32, "FPower10", 1, "proc FPower10() [deprecated]"},
      {CV::D103Win32, "reObjectDisposed", 1, "const reObjectDisposed of TRuntimeError #28"},
      {CV::D103Win32, "IsICUAvailable", 1, "func IsICUAvailable(): Boolean"},

      {CV::D103Win64, "IntPtr", 1, "type IntPtr ktInt64"},
      {CV::D103Win64, "HINST", 2, "type HINST ktUInt64"},
      {CV::D103Win64, "vmtArcOffset", 1, "const vmtArcOffset = \"0\""},
      {CV::D103Win64, "vmtParent", 1, "const vmtParent"},
      {CV::D103Win64, "CPP_ABI_3", 1, "sproc CPP_ABI_3 of TObject() [virtual] {33}"},
      {CV::D103Win64, "_Filler", 1, "field _Filler of TInterfaceEntry: UInt32 {33}"},
      {CV::D103Win64, "NumSmallBlockTypes", 1, "const NumSmallBlockTypes = \"46\""},
      {CV::D103Win64, "RaiseExceptionProc", 1, "var RaiseExceptionProc: TRaiseExceptionProc"},
      {CV::D103Win64, "femALLEXCEPT", 1, "const femALLEXCEPT = \"$1F80\""},
      {CV::D103Win64, "ferALLROUND", 1, "const ferALLROUND = \"$6000\""},
      {CV::D103Win64, "ExitDllJmpBuf", 1, "field ExitDllJmpBuf of TInitContext: TInitContext {33}"},
      {CV::D103Win64, "ContextRecord", 1, "field ContextRecord of TExceptionPointers: TExceptionPointers {33}"},
      {CV::D103Win64, "FPower10", 1, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},

      {CV::D103OSX, "MAX_EXCEPTION_PORTS", 1, "const MAX_EXCEPTION_PORTS = \"16\""},
      {CV::D103OSX, "Get", 1, "sfunc Get of TMachEHData(46 TMachEHData, 46 TMachEHData): Integer {33}"},
      {CV::D103OSX, "RTLExceptionPort", 1, "var RTLExceptionPort: uint32"},
      {CV::D103OSX, "CodeSegSize", 1, "var CodeSegSize: Byte [platform]"},
      {CV::D103OSX, "GetThisModuleHandle", 1, "func GetThisModuleHandle(): -"},
      {CV::D103OSX, "ArgValues", 1, "var ArgValues: TRaiseExceptionProc [platform]"},
      {CV::D103OSX, "SetUTF8CompareLocale", 1, "func SetUTF8CompareLocale(47 UnicodeString): Boolean [platform]"},
      {CV::D103OSX, "FindResource", 1, "func FindResource(46 HMODULE, 46 PChar, 46 PChar): TResourceHandle"},
      {CV::D103OSX, "BeginThread", 1,
       "func BeginThread(46 PThreadAttr, 46 TThreadFunc, 46 Pointer, 49 TThreadID): Integer"},
      {CV::D103OSX, "CodeSegEnd", 1, "field CodeSegEnd of TLibModule: NativeUInt [platform] {33}"},
      {CV::D103OSX, "Prev", 1, "field Prev of TRaisedException: PRaisedException {33}"},
      {CV::D103OSX, "StringRefCount", 3, "func StringRefCount(47 TExceptionRecord): Integer [overload]"},
      {CV::D103OSX, "SetLastError", 1, "proc SetLastError(46 Integer)"},
      {CV::D103OSX, "VUInt32", 1, "field VUInt32 of TVarData: uint32 {33}"},
      {CV::D103OSX, "LibCPP", 1, "const LibCPP = \"stdc++\""},

      {CV::D103OSX64, "TlsStart", 1, "var TlsStart: NativeInt"},
      {CV::D103OSX64, "TypeImportsTable", 1, "var TypeImportsTable: <ktArrayDyn> [platform]"},
      {CV::D103OSX64, "vtString", 1, "const vtString"},
      {CV::D103OSX64, "vmtObjRelease", 1, "const vmtObjRelease"},
      {CV::D103OSX64, "__ObjAddRef", 1, "sfunc __ObjAddRef of TObject(): Integer [virtual] {33}"},
      {CV::D103OSX64, "Destroy", 1, "dtor Destroy of TObject() [virtual] {31}"},
      {CV::D103OSX64, "CPP_ABI_1", 1, "sproc CPP_ABI_1 of TObject() [virtual] {31}"},
      {CV::D103OSX64, "FRefCount", 1, "field FRefCount of TObject: Integer {31}"},
      {CV::D103OSX64, "__SetDisposed", 1, "sfunc __SetDisposed of TObject(48 -): Boolean {31} class"},
      {CV::D103OSX64, "UTF8String", 1, "type UTF8String ktUnknown"},
      {CV::D103OSX64, "VObject", 1, "field VObject of TVarRec: Pointer {33}"},
      {CV::D103OSX64, "__F4", 1, "field __F4 of TVarArgList: Pointer {33}"},
      {CV::D103OSX64, "Key", 1, "field Key of TResStringRec: MarshaledAString {33}"},
      {CV::D103OSX64, "_URC_FAILURE", 1, "const _URC_FAILURE of TUnwindReasonCode #9"},
      {CV::D103OSX64, "exception_cleanup", 1, "field exception_cleanup of TUnwindException: TUnwindException {33}"},
      {CV::D103OSX64, "ExceptObjProc", 1, "var ExceptObjProc: TGetExceptionObject"},
      {CV::D103OSX64, "StringOfChar", 2,
       "func StringOfChar(46 TGetExceptionObject, 46 Integer): TGetExceptionObject [overload]"},

      {CV::D103iOSDev, "ExeBaseAddress", 1, "const ExeBaseAddress"},
      {CV::D103iOSDev, "VclInit", 1, "proc VclInit(46 Boolean, 46 Boolean, 46 PackageInfo, 46 Boolean) [cdecl]"},
      {CV::D103iOSDev, "HINST", 1, "type HINST ktUnknown"},
      {CV::D103iOSDev, "DefaultFPSCR", 1, "var DefaultFPSCR: uint32 [platform]"},
      {CV::D103iOSDev, "feeDIVBYZERO", 1, "const feeDIVBYZERO = \"$0002\""},
      {CV::D103iOSDev, "femFLUSHTOZERO", 1, "const femFLUSHTOZERO"},
      {CV::D103iOSDev, "ferTOWARDZERO", 1, "const ferTOWARDZERO = \"$00C00000\""},
      {CV::D103iOSDev, "SetFPSCR", 1, "proc SetFPSCR(46 uint32) [platform]"},
      {CV::D103iOSDev, "reserved", 1, "field reserved of TUnwindException: <ktArrayDyn> {33}"},
      {CV::D103iOSDev, "TVarArgList", 1, "type TVarArgList ktPointer"},
      {CV::D103iOSDev, "LibCPP", 1, "const LibCPP = \"c++\""},

      {CV::D103iOSDev64, "MAX_EXCEPTION_PORTS", 1, "const MAX_EXCEPTION_PORTS = \"16\""},
      {CV::D103iOSDev64, "_Filler", 1, "field _Filler of TInterfaceEntry: uint32 {33}"},
      {CV::D103iOSDev64, "GetFPSCR", 1, "func GetFPSCR(): uint32 [platform]"},

      {CV::D103iOSSim, "Reset8087CW", 1, "proc Reset8087CW() [platform]"},
      {CV::D103iOSSim, "Set8087CW", 1, "proc Set8087CW(46 Word) [platform]"},
      {CV::D103iOSSim, "SetMXCSRExceptionFlag", 1, "proc SetMXCSRExceptionFlag(46 uint32)"},
      {CV::D103iOSSim, "UTF8CompareLocaleName", 1, "func UTF8CompareLocaleName(): MarshaledAString"},
      {CV::D103iOSSim, "CPP_ABI_ADJUST", 1, "const CPP_ABI_ADJUST = \"0\""},
      {CV::D103iOSSim, "vmtArcOffset", 1, "const vmtArcOffset"},
      {CV::D103iOSSim, "QueryInterface", 2,
       "sfunc QueryInterface of TInterfacedObject(47 TGUID, 52 -): HRESULT [stdcall] {31}"},
      {CV::D103iOSSim, "CheckForCyclesProc", 1, "type CheckForCyclesProc ktProceduralType"},

      {CV::D103Android, "TlsIndex", 1, "var TlsIndex: Integer"},
      {CV::D103Android, "InitExeCPP", 1, "proc InitExeCPP()"},
      {CV::D103Android, "UTF8CompareCollator", 1, "func UTF8CompareCollator(): Pointer"},
      {CV::D103Android, "UTF8CompareLocale", 1, "func UTF8CompareLocale(): MarshaledAString"},
      {CV::D103Android, "TSize_T", 1, "type TSize_T ktUInt32"},
      {CV::D103Android, "stack_size", 1, "field stack_size of pthread_attr_t: TSize_T {33}"},
      {CV::D103Android, "sched_priority", 1, "field sched_priority of pthread_attr_t: Int32 {33}"},
      {CV::D103Android, "reserved1", 1, "field reserved1 of TUnwindException: UInt32 {33}"},
      {CV::D103Android, "AllocateExceptionFrame", 1,
       "func AllocateExceptionFrame(47 TObject, 46 NativeUInt): NativeUInt"},
      {CV::D103Android, "DefaultFPSCR", 1, "var DefaultFPSCR: UInt32 [platform]"},
      {CV::D103Android, "LibICUSuffix", 1, "var LibICUSuffix: UnicodeString"},
      {CV::D103Android, "LibCPP", 1, "const LibCPP = \"gnustl_static\""},

      {CV::D103Android64, "TlsIndex", 1, "var TlsIndex: Integer"},
      {CV::D103Android64, "ThreadInitProc", 1, "var ThreadInitProc: Pointer"},
      {CV::D103Android64, "InitExeCPP", 1, "proc InitExeCPP()"},
      {CV::D103Android64, "RTLVersion", 1, "const RTLVersion = \"33.00\""},
      {CV::D103Android64, "IntPtr", 1, "type IntPtr ktInt32"},
      {CV::D103Android64, "Float64", 1, "type Float64 ktFloat"},
      {CV::D103Android64, "_Filler", 1, "field _Filler of TInterfaceEntry: UInt32 {33}"},
      {CV::D103Android64, "PUint32", 1, "type PUint32 ktPointer"},
      {CV::D103Android64, "tkMRecord", 1, "const tkMRecord of TTypeKind #22"},
      {CV::D103Android64, "TVarArgList", 1, "type TVarArgList ktRecord"},
      {CV::D103Android64, "__VR_Top", 1, "field __VR_Top of TVarArgList: Pointer {33}"},
      {CV::D103Android64, "__GR_Offs", 1, "field __GR_Offs of TVarArgList: Integer {33}"},
      {CV::D103Android64, "UTF8CompareCollator", 1, "func UTF8CompareCollator(): Pointer"},
      {CV::D103Android64, "UTF8CompareLocale", 1, "func UTF8CompareLocale(): MarshaledAString"},
      {CV::D103Android64, "SetUTF8CompareLocale", 1,
       "func SetUTF8CompareLocale(47 UnicodeString): Boolean [platform]"},
      {CV::D103Android64, "HINST", 2, "type HINST ktUInt32"},
      {CV::D103Android64, "TSize_T", 1, "type TSize_T ktUInt32"},
      {CV::D103Android64, "guard_size", 1, "field guard_size of pthread_attr_t: TSize_T {33}"},
      {CV::D103Android64, "sched_policy", 1, "field sched_policy of pthread_attr_t: Int32 {33}"},
      {CV::D103Android64, "DefaultRandom32", 1, "func DefaultRandom32(): UInt32"},
      {CV::D103Android64, "DefaultRandomize", 1, "proc DefaultRandomize(46 UInt64)"},
      {CV::D103Android64, "RandomizeProc", 1, "var RandomizeProc: TRandomizeProc"},
      {CV::D103Android64, "ferTONEAREST", 1, "const ferTONEAREST = \"$0\""},
      {CV::D103Android64, "ferUPWARD", 1, "const ferUPWARD = \"$1\""},
      {CV::D103Android64, "ferTOWARDZERO", 1, "const ferTOWARDZERO = \"$3\""},
      {CV::D103Android64, "ferALLROUND", 1, "const ferALLROUND = \"$3\""},
      {CV::D103Android64, "WideCharLenToStrVar", 2,
       "proc WideCharLenToStrVar(46 PWideChar, 46 Integer, 49 TRandomizeProc) [overload]"},
      {CV::D103Android64, "cleanup_cache_bitpattern", 1,
       "field cleanup_cache_bitpattern of TUnwindException: <ktArrayDyn> {33}"},
      {CV::D103Android64, "ehtp", 1, "field ehtp of TUnwindException: NativeUInt {33}"},
      {CV::D103Android64, "objDisposedFlag", 1, "const objDisposedFlag of TObject"},
      {CV::D103Android64, "QueryInterface", 2,
       "sfunc QueryInterface of TInterfacedObject(47 TGUID, 52 -): HRESULT [stdcall] {31}"},
      {CV::D103Android64, "InvokeRecordConstructorArray", 1,
       "proc InvokeRecordConstructorArray(46 Pointer, 46 Pointer, 46 NativeUInt)"},
      {CV::D103Android64, "HICUI18N", 1, "var HICUI18N: NativeUInt"},
      {CV::D103Android64, "LibCPP", 1, "const LibCPP = \"c++_static\""},
  };
  ExpectRowTexts(Cases);
}

// The first and last rows of the members.
TEST_F(SystemD103, HeadsAndTails) {
  struct {
    CV Compiler;
    std::vector<const char*> Head;
    const char* Last;
  } const Cases[] = {
      {CV::D103Win32, {"var ModuleIsLib: Boolean"}, "func IsICUAvailable(): Boolean"},
      {CV::D103Win64, {"var ModuleIsLib: Boolean"}, "func IsICUAvailable(): Boolean"},
      {CV::D103OSX, {"const ExeBaseAddress", "const MAX_EXCEPTION_PORTS = \"16\""},
       "const LibCPP = \"stdc++\""},
      {CV::D103OSX64, {"const MAX_EXCEPTION_PORTS = \"16\"", "type TMachEHData ktRecord"},
       "const LibCPP = \"stdc++\""},
      {CV::D103iOSDev,
       {"const ExeBaseAddress", "const MAX_EXCEPTION_PORTS = \"16\"", "type TMachEHData ktRecord"},
       "const LibCPP = \"c++\""},
      {CV::D103iOSDev64, {"const MAX_EXCEPTION_PORTS = \"16\"", "type TMachEHData ktRecord"},
       "const LibCPP = \"c++\""},
      {CV::D103iOSSim, {"const ExeBaseAddress", "const MAX_EXCEPTION_PORTS = \"16\""},
       "const LibCPP = \"stdc++\""},
      {CV::D103Android, {"const ExeBaseAddress", "var TlsStart: NativeInt"},
       "const LibCPP = \"gnustl_static\""},
      {CV::D103Android64, {"const ExeBaseAddress", "var TlsStart: NativeInt"},
       "const LibCPP_ABI = \"c++abi\""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    RegisterRows(C.Compiler);
    for (std::size_t i = 0; i < C.Head.size(); ++i) EXPECT_EQ(Describe(Row(i + 1)), C.Head[i]);
    EXPECT_EQ(Describe(Row(Rows.size())), C.Last);
    if (C.Compiler == CV::D103Android64) {
      // LibCPP_ABI follows LibCPP.
      EXPECT_EQ(Describe(Row(Rows.size() - 1)), "const LibCPP = \"c++_static\"");
      EXPECT_EQ(Describe(Row(Rows.size() - 2)), "func IsICUAvailable(): Boolean");
    } else if (C.Compiler != CV::D103Win32 && C.Compiler != CV::D103Win64) {
      EXPECT_EQ(Describe(Row(Rows.size() - 1)), "func IsICUAvailable(): Boolean");
    }
  }
}

// macOS 32-bit: TRuntimeError owns 31 constants, reQuit and
// reCodesetConversion after reNoMonitorSupport (27 and 28); Win32 owns 29.
TEST_F(SystemD103, RuntimeErrorCodesAreNumberedInRowOrder) {
  for (const auto& [C, Count] : {std::pair{CV::D103OSX, 31u}, std::pair{CV::D103Win32, 29u}}) {
    SCOPED_TRACE(CompilerDisplayName(C));
    RegisterRows(C);
    const TAbsElement* Err = Named(C, "TRuntimeError");
    ASSERT_NE(Err, nullptr);
    const std::vector<std::string> Codes = MemberNames(Err);
    ASSERT_EQ(Codes.size(), Count);
    for (std::size_t i = 0; i < Codes.size(); ++i) {
      const auto* K = static_cast<const TPascalConstant*>(Named(C, Codes[i]));
      EXPECT_EQ(K->Owner(), Err) << Codes[i];
      EXPECT_EQ(K->EnumOrdinal(), i) << Codes[i];
    }
    EXPECT_EQ(Codes.front(), "reNone");
    EXPECT_EQ(Codes.back(), "reObjectDisposed");
  }
  RegisterRows(CV::D103OSX);
  EXPECT_EQ(At(CV::D103OSX, "reQuit"), "const reQuit of TRuntimeError #27");
  EXPECT_EQ(At(CV::D103OSX, "reCodesetConversion"), "const reCodesetConversion of TRuntimeError #28");
  EXPECT_EQ(At(CV::D103OSX, "rePlatformNotImplemented"),
            "const rePlatformNotImplemented of TRuntimeError #29");
  EXPECT_EQ(At(CV::D103OSX, "reObjectDisposed"), "const reObjectDisposed of TRuntimeError #30");
  EXPECT_EQ(RowNamed(CV::D103OSX, "reQuit"), RowNamed(CV::D103OSX, "reNoMonitorSupport") + 1);
}

// The 64-bit iOS device target has no ExeBaseAddress; the 32-bit one
// registers it first.
TEST_F(SystemD103, NoExeBaseAddressOnTheSixtyFourBitIOSDevice) {
  Register(CV::D103iOSDev64);
  EXPECT_EQ(Lookup("exebaseaddress"), nullptr);
  EXPECT_TRUE(PredefRun::Named(*Ids->ConstsList, "ExeBaseAddress").empty());
  EXPECT_EQ(RowNamed(CV::D103iOSDev64, "ExeBaseAddress"), 0u);
  Register(CV::D103iOSDev);
  ASSERT_NE(Lookup("exebaseaddress"), nullptr);
  EXPECT_EQ(Lookup("exebaseaddress")->ElementClass(), EC::ecPascalConstant);
  EXPECT_EQ(RowNamed(CV::D103iOSDev, "ExeBaseAddress"), 1u);
  for (CV C : {CV::D103Win32, CV::D103Win64, CV::D103OSX64})
    EXPECT_EQ(RowNamed(C, "ExeBaseAddress"), 0u) << CompilerDisplayName(C);
}

// Android 64-bit: none of the Mach exception, thread-scheduling and
// exception-handler names of the iOS device rows it is built from is
// predefined, and its types keep the 32-bit integer kinds of those rows.
TEST_F(SystemD103, Android64DropsTheAppleNamesAndKeepsThirtyTwoBitKinds) {
  constexpr CV C = CV::D103Android64;
  const char* const Gone[] = {
      "TMachEHData",       "MAX_EXCEPTION_PORTS", "ExcThreadPort",            "RTLExceptionPort",
      "OrigEHData",        "lldb_invoke_except_handler", "PTHREAD_ATTR_SIZE", "SCHED_PARAM_SIZE",
      "TSchedParam",       "CPPExceptionPersonality1",   "UTF8CompareLocaleName"};
  Register(CV::D103iOSDev);
  ASSERT_NE(Lookup("lldb_invoke_except_handler"), nullptr);
  Register(C);
  for (const char* N : Gone) {
    EXPECT_EQ(Lookup(AsciiLowerCase(N)), nullptr) << N;
    EXPECT_EQ(RowNamed(C, N), 0u) << N;
  }
  EXPECT_EQ(RowNamed(C, "uint32"), 0u);

  RegisterRows(C);
  // The key of uint32 is that of the member's own UInt32.
  EXPECT_EQ(Lookup("uint32"), Named(C, "UInt32"));
  const TSystemRowTable& T = *SystemTableOf(C);
  for (std::uint32_t i = 0; i < T.NumRows; ++i)
    if (T.Rows[i].Op == TSystemRowOp::Type) {
      const KT K = RowAs<TPascalType>(i + 1)->PasTypeKind();
      EXPECT_TRUE(K != KT::ktInt64 && K != KT::ktUInt64) << T.Text(T.Rows[i].Name);
    }
  const std::pair<const char*, KT> Kinds[] = {
      {"IntPtr", KT::ktInt32},     {"UIntPtr", KT::ktUInt32}, {"THandle", KT::ktUInt32},
      {"TThreadID", KT::ktUInt32}, {"HRSRC", KT::ktUInt32},   {"TResourceHandle", KT::ktUInt32},
      {"HMODULE", KT::ktUInt32},   {"HGLOBAL", KT::ktUInt32}, {"TSize_T", KT::ktUInt32}};
  for (const auto& [N, K] : Kinds) {
    ASSERT_NE(Named(C, N), nullptr) << N;
    EXPECT_EQ(NamedAs<TPascalType>(C, N)->PasTypeKind(), K) << N;
    EXPECT_EQ(RowNamed(C, N, 2), 0u) << N;
  }
  EXPECT_EQ(NamedAs<TPascalType>(C, "HINST", 2)->PasTypeKind(), KT::ktUInt32);
  // The size type of the thread attributes comes right before them.
  EXPECT_EQ(RowNamed(C, "pthread_attr_t"), RowNamed(C, "TSize_T") + 1);
}

// macOS 64-bit: feeDENORMALOPERAND follows femALLEXCEPT, directly ahead of
// femDENORMALOPERAND, and femINEXACT follows feeALLEXCEPT. In Win32 it
// follows feeALLEXCEPT.
TEST_F(SystemD103, DenormalOperandFlagMovesOnMacOS64) {
  constexpr CV C = CV::D103OSX64;
  RegisterRows(C);
  const std::size_t N = RowNamed(C, "feeDENORMALOPERAND");
  ASSERT_NE(N, 0u);
  EXPECT_EQ(Describe(Row(N - 1)), "const femALLEXCEPT = \"$003F\"");
  EXPECT_EQ(Describe(Row(N)), "const feeDENORMALOPERAND");
  EXPECT_EQ(Describe(Row(N + 1)), "const femDENORMALOPERAND");
  const std::size_t All = RowNamed(C, "feeALLEXCEPT");
  EXPECT_EQ(Describe(Row(All)), "const feeALLEXCEPT = \"$003F\"");
  EXPECT_EQ(Describe(Row(All + 1)), "const femINEXACT = \"$0020\"");
  EXPECT_EQ(RowNamed(C, "feeDENORMALOPERAND", 2), 0u);
  EXPECT_EQ(RowNamed(CV::D103Win32, "feeDENORMALOPERAND"), RowNamed(CV::D103Win32, "feeALLEXCEPT") + 1);
}

// After a Win32 run Flush leads to the member's function and CmdLine to its
// variable; the intrinsic routines of those names stay in their lists. The
// macOS member registers no CmdLine, and its compiler has no intrinsic one.
TEST_F(SystemD103, MemberRowsReplaceIntrinsicsOfTheirNames) {
  RegisterRows(CV::D103Win32);
  EXPECT_EQ(Lookup("flush"), Row(969));
  EXPECT_EQ(Describe(Row(969)), "func Flush(49 Text): Integer");
  EXPECT_EQ(Lookup("cmdline"), Row(839));
  EXPECT_EQ(Describe(Row(839)), "var CmdLine: PChar [platform]");
  for (const auto& [Name, N] : {std::pair{"islibrary", 837u}, std::pair{"isconsole", 845u},
                                std::pair{"fmclosed", 933u}, std::pair{"fminout", 936u}})
    EXPECT_EQ(Lookup(Name), Row(N)) << Name;
  const auto Flushes = PredefRun::Named(*Ids->ProcsList, "Flush");
  ASSERT_EQ(Flushes.size(), 1u);
  EXPECT_TRUE(Flushes[0]->Intrinsic());
  const auto CmdLines = PredefRun::Named(*Ids->FuncsList, "CmdLine");
  ASSERT_EQ(CmdLines.size(), 1u);
  EXPECT_TRUE(CmdLines[0]->Intrinsic());
  // Overloads and twice-registered types: the array holds the last.
  EXPECT_EQ(Lookup("utf8encode"), Row(1041));
  EXPECT_EQ(Lookup("hinst"), Row(892));
  EXPECT_EQ(Lookup("packageinfo"), Row(804));
  EXPECT_EQ(Lookup("ienumerator"), Row(357));
  EXPECT_EQ(Lookup("ienumerator<1>"), Row(363));

  RegisterRows(CV::D103OSX);
  EXPECT_EQ(Lookup("cmdline"), nullptr);
  EXPECT_EQ(Lookup("flush"), Named(CV::D103OSX, "Flush"));
}

// The name-key array after the whole registration of the iOS device
// targets: 850 and 849 names (the simple types, the intrinsic routines, "T"
// and the member), and the constants False and True that the simple-type
// table registers as well.
TEST_F(SystemD103, NameKeysOfTheIOSDeviceTargets) {
  for (const auto& [C, Keys] : {std::pair{CV::D103iOSDev, 850 + 2}, std::pair{CV::D103iOSDev64, 849 + 2}}) {
    SCOPED_TRACE(CompilerDisplayName(C));
    Register(C);
    int Held = 0;
    for (std::int32_t K = 0; K < RunPredefined().PredefinedNameKeyArray->GetCount(); ++K)
      Held += RunPredefined().PredefinedNameKeyArray->GetListValue(K) != nullptr;
    EXPECT_EQ(Held, Keys);
  }
}

// Types and their members where the edits of a member change them.
TEST_F(SystemD103, TypesAndTheirMembers) {
  struct {
    CV Compiler;
    const char* Type;
    int Nth;
    std::vector<std::string> Members;
  } const Cases[] = {
      {CV::D103Win32, "TInterfaceEntry", 1, {"IID", "VTable", "IOffset", "ImplGetter"}},
      {CV::D103Win64, "TInterfaceEntry", 1, {"IID", "VTable", "IOffset", "_Filler", "ImplGetter"}},
      {CV::D103OSX, "TExceptionRecord", 1, {}},
      {CV::D103OSX, "TMachEHData", 1,
       {"eh_port_masks", "eh_ports", "eh_behaviors", "eh_flavors", "eh_portcnt", "Get", "Apply"}},
      {CV::D103OSX64, "TInterfacedObject", 1, {"QueryInterface", "_AddRef", "_Release"}},
      {CV::D103OSX64, "TExceptionRecord", 1,
       {"ExceptionCode", "ExceptionFlags", "ExceptionRecord", "ExceptionAddress",
        "NumberParameters", "ExceptAddr", "ExceptObject"}},
      {CV::D103OSX64, "TUnwindReasonCode", 1,
       {"_URC_NO_REASON", "_URC_FOREIGN_EXCEPTION_CAUGHT", "_URC_FATAL_PHASE2_ERROR",
        "_URC_FATAL_PHASE1_ERROR", "_URC_NORMAL_STOP", "_URC_END_OF_STACK", "_URC_HANDLER_FOUND",
        "_URC_INSTALL_CONTEXT", "_URC_CONTINUE_UNWIND", "_URC_FAILURE"}},
      {CV::D103iOSDev, "TInterfaceEntry", 1, {"IID", "VTable", "IOffset", "ImplGetter"}},
      {CV::D103iOSDev, "TInitContext", 1,
       {"OuterContext", "ExcFrame", "InitTable", "InitCount", "Module", "DLLInitState", "ThreadID"}},
      {CV::D103iOSDev, "TUnwindException", 1,
       {"exception_class", "exception_cleanup", "private_1", "private_2", "reserved"}},
      {CV::D103iOSDev, "TVarArgList", 1, {}},
      {CV::D103iOSDev64, "TInterfaceEntry", 1, {"IID", "VTable", "IOffset", "_Filler", "ImplGetter"}},
      {CV::D103iOSDev64, "TUnwindException", 1,
       {"exception_class", "exception_cleanup", "private_1", "private_2"}},
      {CV::D103iOSSim, "TInterfacedObject", 1, {"QueryInterface", "_AddRef", "_Release"}},
      {CV::D103Android, "pthread_attr_t", 1,
       {"flags", "stack_base", "stack_size", "guard_size", "sched_policy", "sched_priority"}},
      {CV::D103Android, "TUnwindException", 1,
       {"exception_class", "exception_cleanup", "private_1", "private_2", "reserved",
        "barrier_cache_sp", "barrier_cache_bitpattern", "cleanup_cache_bitpattern", "fnstart",
        "ehtp", "additional", "reserved1"}},
      {CV::D103Android64, "TVarArgList", 1, {"__Stack", "__GR_Top", "__VR_Top", "__GR_Offs", "__VR_Offs"}},
      {CV::D103Android64, "TInterfaceEntry", 1, {"IID", "VTable", "IOffset", "_Filler", "ImplGetter"}},
      {CV::D103Android64, "pthread_attr_t", 1,
       {"flags", "stack_base", "stack_size", "guard_size", "sched_policy", "sched_priority"}},
      {CV::D103Android64, "TUnwindException", 1,
       {"exception_class", "exception_cleanup", "private_1", "private_2", "reserved",
        "barrier_cache_sp", "barrier_cache_bitpattern", "cleanup_cache_bitpattern", "fnstart",
        "ehtp", "additional", "reserved1"}},
      {CV::D103Android64, "TInterfacedObject", 1, {"QueryInterface", "_AddRef", "_Release"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(CompilerDisplayName(C.Compiler)) + " " + C.Type);
    RegisterRows(C.Compiler);
    const TAbsElement* T = Named(C.Compiler, C.Type, C.Nth);
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(MemberNames(T), C.Members);
  }
  // The reference-counting members belong to TObject where TObject counts
  // references: 43 of its rows on the iOS simulator (classes, which have
  // TObject as ancestor, aside).
  RegisterRows(CV::D103iOSSim);
  int OfTObject = 0;
  for (TAbsElement* E : Rows)
    OfTObject += !E->IsExactly(EC::ecPascalType) &&
                 static_cast<TAbsBaseElement*>(E)->Owner() == RunPredefined().PredefinedTObjectRoot;
  EXPECT_EQ(OfTObject, 43);
  for (const char* N : {"objDestroyingFlag", "objDisposedFlag", "FRefCount", "__MarkDestroying"}) {
    EXPECT_EQ(static_cast<TAbsBaseElement*>(Named(CV::D103iOSSim, N))->Owner(),
              RunPredefined().PredefinedTObjectRoot)
        << N;
    EXPECT_EQ(RowNamed(CV::D103iOSSim, N, 2), 0u) << N;
  }
  for (const char* Gone : {"GetRefCount", "PShortString", "PAnsiString", "PWideString", "PPAnsiChar",
                           "VarToWStrProc"})
    EXPECT_EQ(RowNamed(CV::D103iOSSim, Gone), 0u) << Gone;
}

// The type-name rule across the members: a type name takes the first type
// of its name (whatever the letter case), a name no type bears before the
// row the type registered last; the name-key array holds the last.
TEST_F(SystemD103, TypeNamesTakeTheFirstTypeOfTheirName) {
  struct {
    CV Compiler;
    const char* Name;
    int Nth;
    int Index;
    const char* Type;  // the type row expected, by name and which of that name
    int TypeNth;
    KT Kind;
  } const Cases[] = {
      {CV::D103Win32, "UnloadDelayLoadedDLL2", 1, 0, "TDelayedLoadHook", 1, KT::ktProceduralType},
      {CV::D103Win32, "ClassParent", 1, -1, "TObject", 1, KT::ktClass},
      {CV::D103Win32, "Instance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D103Win32, "FindClassHInstance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D103Win32, "OuterContext", 1, -1, "PInitContext", 1, KT::ktPointer},
      {CV::D103Win32, "GetEnumerator", 1, -1, "IEnumerator", 1, KT::ktInterface},
      {CV::D103Win32, "GetEnumerator", 2, -1, "IEnumerator", 2, KT::ktInterface},
      {CV::D103Win32, "LocaleCharsFromUnicode", 1, 4, "PLongBool", 1, KT::ktPointer},
      {CV::D103Win64, "VclInit", 1, 2, "HINST", 1, KT::ktUnknown},
      {CV::D103Win64, "OuterContext", 1, -1, "PInitContext", 1, KT::ktUnknown},
      {CV::D103Win64, "DataInstance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D103OSX, "Apply", 1, 0, "TMachEHData", 1, KT::ktRecord},
      {CV::D103OSX, "RTLExceptionPort", 1, -1, "uint32", 1, KT::ktUnknown},
      {CV::D103OSX, "EAX", 1, -1, "uint32", 1, KT::ktUnknown},
      {CV::D103OSX, "GetMXCSR", 1, -1, "uint32", 1, KT::ktUnknown},
      {CV::D103OSX, "Instance", 1, -1, "HINST", 1, KT::ktUInt32},
      {CV::D103OSX, "FindResourceHInstance", 1, 0, "HINST", 1, KT::ktUInt32},
      {CV::D103OSX, "OuterContext", 1, -1, "PInitContext", 1, KT::ktUnknown},
      {CV::D103OSX, "SetCodePage", 1, 0, "TExceptionRecord", 1, KT::ktRecord},
      {CV::D103OSX, "UnicodeFromLocaleChars", 2, 0, "PLongBool", 1, KT::ktPointer},
      {CV::D103OSX64, "_Filler", 1, -1, "uint32", 1, KT::ktUnknown},
      {CV::D103OSX64, "DefaultFPEnv", 1, -1, "uint32", 1, KT::ktUnknown},
      {CV::D103OSX64, "ExitDllJmpBuf", 1, -1, "TInitContext", 1, KT::ktRecord},
      {CV::D103OSX64, "SetCodePage", 1, 0, "TGetExceptionObject", 1, KT::ktProceduralType},
      {CV::D103iOSDev, "ResInstance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D103iOSDev, "FindHInstance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D103iOSDev, "DefaultFPSCR", 1, -1, "uint32", 1, KT::ktUnknown},
      {CV::D103iOSDev, "SetFPSCR", 1, 0, "uint32", 1, KT::ktUnknown},
      {CV::D103iOSDev64, "_Filler", 1, -1, "uint32", 1, KT::ktUnknown},
      {CV::D103iOSDev64, "OuterContext", 1, -1, "PInitContext", 1, KT::ktUnknown},
      {CV::D103iOSDev64, "InitTable", 2, -1, "PackageInfo", 1, KT::ktUnknown},
      {CV::D103iOSSim, "UTF8CompareLocaleName", 1, -1, "MarshaledAString", 1, KT::ktUnknown},
      {CV::D103Android, "DefaultFPSCR", 1, -1, "UInt32", 1, KT::ktUInt32},
      {CV::D103Android, "VUInt32", 1, -1, "UInt32", 1, KT::ktUInt32},
      {CV::D103Android, "reserved1", 1, -1, "UInt32", 1, KT::ktUInt32},
      {CV::D103Android, "guard_size", 1, -1, "TSize_T", 1, KT::ktUInt32},
      {CV::D103Android64, "VUInt32", 1, -1, "UInt32", 1, KT::ktUInt32},
      {CV::D103Android64, "FGetRound", 1, -1, "UInt32", 1, KT::ktUInt32},
      {CV::D103Android64, "_Filler", 1, -1, "UInt32", 1, KT::ktUInt32},
      {CV::D103Android64, "stack_size", 1, -1, "TSize_T", 1, KT::ktUInt32},
      {CV::D103Android64, "Random32Proc", 1, -1, "TRandom32Proc", 1, KT::ktProceduralType},
      {CV::D103Android64, "VclInit", 1, 2, "PackageInfo", 1, KT::ktUnknown},
      {CV::D103Android64, "CodeInstance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D103Android64, "FindResourceHInstance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D103Android64, "OuterContext", 1, -1, "PInitContext", 1, KT::ktUnknown},
      {CV::D103Android64, "InitTable", 2, -1, "PackageInfo", 1, KT::ktUnknown},
      {CV::D103Android64, "GetInterfaceTable", 1, -1, "TObject", 1, KT::ktClass},
      {CV::D103Android64, "Copy", 16, 1, "TMarshal", 1, KT::ktClass},
      {CV::D103Android64, "UpCase", 1, 0, "TFileIOFunc", 1, KT::ktProceduralType},
      {CV::D103Android64, "WideCharLenToStrVar", 2, 2, "TRandomizeProc", 1, KT::ktProceduralType},
      {CV::D103Android64, "exception_cleanup", 1, -1, "TUnwindException", 1, KT::ktRecord},
      {CV::D103Android64, "SetCodePage", 1, 0, "TGetExceptionObject", 1, KT::ktProceduralType},
      {CV::D103Android64, "UnicodeFromLocaleChars", 2, 0, "PLongBool", 1, KT::ktPointer},
  };
  ExpectTypeNames(Cases);
  // PChar is the simple type of the compiler, with its kind: a wide
  // character on the iOS simulator and Android, a wide-character pointer
  // on macOS.
  for (const auto& [C, Kind] : {std::pair{CV::D103OSX, KT::ktPWideChar}, std::pair{CV::D103iOSSim, KT::ktWideChar},
                                std::pair{CV::D103Android, KT::ktWideChar}}) {
    SCOPED_TRACE(CompilerDisplayName(C));
    RegisterRows(C);
    ExpectPCharParam(C, "GetModuleFileName", 1, 1, Kind);
  }
  // uint32 and UInt32 share a key, which the later UInt32 holds.
  RegisterRows(CV::D103OSX);
  EXPECT_EQ(Lookup("uint32"), Named(CV::D103OSX, "UInt32"));
  EXPECT_EQ(Describe(Lookup("uint32")), "type UInt32 ktUInt32");
  RegisterRows(CV::D103Android);
  EXPECT_EQ(RowNamed(CV::D103Android, "uint32"), 0u);
  // Twice-registered types: the array holds the later registration.
  RegisterRows(CV::D103Win64);
  for (const char* N : {"HINST", "PackageInfo", "PInitContext"}) {
    ASSERT_NE(Named(CV::D103Win64, N, 2), nullptr) << N;
    EXPECT_EQ(Lookup(AsciiLowerCase(N)), Named(CV::D103Win64, N, 2)) << N;
    EXPECT_EQ(static_cast<TPascalType*>(Named(CV::D103Win64, N, 1))->PasTypeKind(), KT::ktUnknown) << N;
  }
}

// --- A small program analysed for each compiler ---------------------------

namespace {

class SystemUsesD103 : public SystemUsesRun {
 protected:
  void Parse(CV Compiler) { SystemUsesRun::Parse("SystemUsesD103.dpr", parsertest::SF::sfProject, Compiler); }
};

}  // namespace

// Every System name of the program resolves to the member's element of that
// name; the names the member lacks stay unresolved, and nothing else does.
TEST_F(SystemUsesD103, EachCompilerResolvesTheNamesItsMemberDeclares) {
  // The program's variables typed by a name only some targets declare, and
  // the routines it calls that only some targets declare.
  const std::vector<std::pair<const char*, const char*>> TypedVars = {
      {"Pointers", "TExceptionPointers"}, {"Module", "TCVModInfo"},     {"Ports", "TMachEHData"},
      {"Unwinder", "TUnwinder"},          {"Unwind", "TUnwindException"}, {"CPUID", "TCPUIDRec"},
      {"Size", "TSize_T"},                {"ShortText", "PShortString"}};
  const std::vector<std::pair<const char*, const char*>> Calls = {
      {"Set8087CW", "ControlWord"}, {"SetFPSCR", "Status"}, {"IsLeafFunction", "Code"},
      {"lldb_invoke_except_handler", "Reason"}};
  struct {
    CV Compiler;
    std::set<std::string> Lacks;
  } const Cases[] = {
      {CV::D103Win32, {"TExceptionPointers", "TMachEHData", "TUnwinder", "TUnwindException", "TSize_T",
                       "SetFPSCR", "IsLeafFunction", "lldb_invoke_except_handler"}},
      {CV::D103Win64, {"TMachEHData", "TUnwinder", "TUnwindException", "TSize_T", "SetFPSCR",
                       "IsLeafFunction", "lldb_invoke_except_handler"}},
      {CV::D103OSX, {"TExceptionPointers", "TCVModInfo", "TUnwindException", "TSize_T", "SetFPSCR",
                     "IsLeafFunction"}},
      {CV::D103OSX64, {"TExceptionPointers", "TCVModInfo", "TUnwinder", "TSize_T", "PShortString",
                       "Set8087CW", "SetFPSCR", "IsLeafFunction"}},
      {CV::D103iOSDev, {"TExceptionPointers", "TCVModInfo", "TUnwinder", "TCPUIDRec", "TSize_T",
                        "PShortString", "Set8087CW", "IsLeafFunction"}},
      {CV::D103iOSDev64, {"TExceptionPointers", "TCVModInfo", "TUnwinder", "TCPUIDRec", "TSize_T",
                          "PShortString", "Set8087CW", "IsLeafFunction"}},
      {CV::D103iOSSim, {"TExceptionPointers", "TCVModInfo", "TUnwindException", "TSize_T",
                        "PShortString", "SetFPSCR", "IsLeafFunction"}},
      {CV::D103Android, {"TExceptionPointers", "TCVModInfo", "TMachEHData", "TUnwinder", "TCPUIDRec",
                         "PShortString", "Set8087CW", "lldb_invoke_except_handler"}},
      {CV::D103Android64, {"TExceptionPointers", "TCVModInfo", "TMachEHData", "TUnwinder", "TCPUIDRec",
                           "PShortString", "Set8087CW", "IsLeafFunction", "lldb_invoke_except_handler"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    Parse(C.Compiler);
    ASSERT_FALSE(HasFatalFailure());
    ExpectProgramAgainstMember(C.Lacks, TypedVars, Calls,
                               {{"Obj", "TObject"}, {"Intf", "IInterface"}, {"Method", "TMethod"}, {"Error", "TRuntimeError"}});
  }
}
