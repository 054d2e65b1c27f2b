// The Delphi 12 System members of the iOS, Android and Linux targets: which
// compiler runs which member, how many registrations of each operation a
// member makes, where its references and roots stand, sample rows, what
// each member lacks, the type-name rule on the rows that differ between the
// targets, and small programs for each target in which every System name
// resolves and a name the member lacks does not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/symbols/TypeKinds.h"
#include "predef/SystemMemberSupport.h"
#include "predef/SystemUsesSupport.h"

using namespace predeftest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const TMemberCounts kMembers[] = {
    {CV::D12iOSDev64, &DeclareSystemD12iOSDev64, 1275, {75, 252, 248, 2, 255, 140, 81, 222}},
    {CV::D12iOSSim64, &DeclareSystemD12iOSSim64, 1295, {81, 243, 246, 2, 266, 147, 91, 219}},
    {CV::D12Android, &DeclareSystemD12Android, 1280, {79, 250, 245, 2, 260, 142, 82, 220}},
    {CV::D12Android64, &DeclareSystemD12Android64, 1285, {80, 250, 249, 2, 262, 140, 82, 220}},
    {CV::D12Linux64, &DeclareSystemD12Linux64, 1297, {83, 251, 250, 2, 268, 141, 81, 221}},
};

class SystemD12Targets : public SystemMemberRun {};

}  // namespace

TEST(SystemMembersD12iOSAndroidLinux, CompilerValuesSelectTheirMember) {
  ExpectMembersSelected(kMembers);
  EXPECT_EQ(SystemMemberOf(CV::D12iOSDev), nullptr);
}

TEST_F(SystemD12Targets, EachMemberRegistersItsCountPerOperation) {
  ExpectEachMemberCounts(kMembers);
}

// The six member references and the two roots are the elements of the rows
// each member's listing places them at; the end of the run clears all nine.
TEST_F(SystemD12Targets, ReferencesAndRootsAreTheRowsTheirMemberPlacesThem) {
  struct {
    CV Compiler;
    std::size_t Rows[8];  // TObject, IInterface, Free, TMethod, TInterfacedObject, AllocMem, Move, GetMemory
  } const Cases[] = {
      {CV::D12iOSDev64, {151, 335, 153, 224, 362, 861, 922, 1218}},
      {CV::D12iOSSim64, {152, 332, 154, 221, 359, 892, 953, 1238}},
      {CV::D12Android, {139, 322, 141, 211, 349, 848, 910, 1215}},
      {CV::D12Android64, {139, 322, 141, 212, 349, 854, 916, 1220}},
      {CV::D12Linux64, {140, 316, 142, 206, 343, 875, 942, 1237}},
  };
  ExpectRootsAndReferencesOf(Cases);
}

// Rows of the listings by name: the row they stand at and what they make
// (kind, type, parameters, directives, visibility, value text). Type names
// take the first type of their name, or the type registered last when no
// type of the name is registered yet.
TEST_F(SystemD12Targets, SampleRows) {
  const struct {
    CV Compiler;
    const char* Name;
    int Nth;
    std::size_t Row;
    const char* Text;
  } Cases[] = {
      // iOS device: no segment bases, VclInit's HINST (before any HINST,
      // so PackageInfo, the type registered last), the FPSCR routines
      // typed with the uint32 of row 10, the eight-digit rounding values.
      {CV::D12iOSDev64, "ThreadInitProc", 1, 29, "var ThreadInitProc: Pointer"},
      {CV::D12iOSDev64, "VclInit", 1, 33, "proc VclInit(46 Boolean, 46 Boolean, 46 PackageInfo, 46 Boolean) [cdecl]"},
      {CV::D12iOSDev64, "HINST", 1, 34, "type HINST ktUnknown"},
      {CV::D12iOSDev64, "RTLVersion", 1, 37, "const RTLVersion = \"36.00\""},
      {CV::D12iOSDev64, "NumSmallBlockTypes", 1, 546, "const NumSmallBlockTypes = \"46\""},
      {CV::D12iOSDev64, "TVarArgList", 1, 631, "type TVarArgList ktPointer"},
      {CV::D12iOSDev64, "PMemoryManager", 1, 632, "type PMemoryManager ktPointer"},
      {CV::D12iOSDev64, "DefaultFPSCR", 1, 823, "var DefaultFPSCR: uint32 [platform]"},
      {CV::D12iOSDev64, "HINST", 2, 841, "type HINST ktUInt32"},
      {CV::D12iOSDev64, "feeFLUSHTOZERO", 1, 944, "const feeFLUSHTOZERO"},
      {CV::D12iOSDev64, "feeALLEXCEPT", 1, 945, "const feeALLEXCEPT = \"$009F\""},
      {CV::D12iOSDev64, "femALLEXCEPT", 1, 952, "const femALLEXCEPT = \"$9F00\""},
      {CV::D12iOSDev64, "ferTONEAREST", 1, 953, "const ferTONEAREST = \"$00000000\""},
      {CV::D12iOSDev64, "SetFPSCR", 1, 967, "proc SetFPSCR(46 uint32) [platform]"},
      {CV::D12iOSDev64, "GetFPSCR", 1, 968, "func GetFPSCR(): uint32 [platform]"},
      {CV::D12iOSDev64, "TDLLProc", 1, 1129, "type TDLLProc ktProceduralType"},
      {CV::D12iOSDev64, "LibCPP", 1, 1273, "const LibCPP = \"c++\""},
      {CV::D12iOSDev64, "GetRTLVersion", 1, 1275, "func GetRTLVersion(): Word"},
      // iOS simulator.
      {CV::D12iOSSim64, "ExeBaseAddress", 1, 1, "const ExeBaseAddress"},
      {CV::D12iOSSim64, "MAX_EXCEPTION_PORTS", 1, 2, "const MAX_EXCEPTION_PORTS = \"16\""},
      {CV::D12iOSSim64, "GetTextStart", 1, 29, "func GetTextStart(): NativeInt [platform]"},
      {CV::D12iOSSim64, "vmtArcOffset", 1, 110, "const vmtArcOffset"},
      {CV::D12iOSSim64, "CPP_ABI_ADJUST", 1, 111, "const CPP_ABI_ADJUST = \"0\""},
      {CV::D12iOSSim64, "vmtParent", 1, 122, "const vmtParent = \"0\""},
      {CV::D12iOSSim64, "vmtObjAddRef", 1, 123, "const vmtObjAddRef"},
      {CV::D12iOSSim64, "GetDisposed", 1, 173, "sfunc GetDisposed of TObject(): Boolean {31}"},
      {CV::D12iOSSim64, "RaiseException", 1, 761, "field RaiseException of TUnwinder: - {33}"},
      {CV::D12iOSSim64, "TUnwinderLookup", 1, 767, "type TUnwinderLookup ktProceduralType"},
      {CV::D12iOSSim64, "GetUnwinder", 1, 788, "proc GetUnwinder(49 TUnwinder)"},
      {CV::D12iOSSim64, "SysRegisterIPLookupFunc", 1, 792,
       "func SysRegisterIPLookupFunc(46 NativeUInt, 46 NativeUInt, 46 Pointer, 46 NativeUInt, "
       "46 TUnwinderLookup): LongBool"},
      {CV::D12iOSSim64, "ExceptObject", 1, 798, "func ExceptObject(): TObject"},
      {CV::D12iOSSim64, "Default8087CW", 1, 853, "var Default8087CW: Word [platform]"},
      {CV::D12iOSSim64, "feeDENORMALOPERAND", 1, 976, "const feeDENORMALOPERAND"},
      {CV::D12iOSSim64, "femDENORMALOPERAND", 1, 983, "const femDENORMALOPERAND"},
      {CV::D12iOSSim64, "Set8087CW", 1, 999, "proc Set8087CW(46 Word) [platform]"},
      {CV::D12iOSSim64, "SetMXCSRExceptionFlag", 1, 1003, "proc SetMXCSRExceptionFlag(46 uint32)"},
      {CV::D12iOSSim64, "CodeSegEnd", 1, 1063, "field CodeSegEnd of TLibModule: NativeUInt [platform] {33}"},
      {CV::D12iOSSim64, "Module", 1, 1091, "field Module of TResStringRec: - {33}"},
      {CV::D12iOSSim64, "DLLSaveEDI", 1, 1168, "field DLLSaveEDI of TInitContext: Pointer {33}"},
      {CV::D12iOSSim64, "ExceptObject", 2, 1176, "field ExceptObject of TRaisedException: TObject {33}"},
      {CV::D12iOSSim64, "Prev", 1, 1181, "field Prev of TRaisedException: PRaisedException {33}"},
      {CV::D12iOSSim64, "TExceptionRecord", 1, 1184, "type TExceptionRecord ktRecord"},
      {CV::D12iOSSim64, "FPower10", 1, 1231, "proc FPower10() [deprecated]"},
      {CV::D12iOSSim64, "Power10", 1, 1232, "func Power10(46 Extended, 46 Integer): Extended"},
      // Android 32-bit.
      {CV::D12Android, "ExeBaseAddress", 1, 1, "const ExeBaseAddress"},
      {CV::D12Android, "TlsIndex", 1, 6, "var TlsIndex: Integer"},
      {CV::D12Android, "PtrToNil", 1, 16, "const PtrToNil"},
      {CV::D12Android, "InitExeCPP", 1, 19, "proc InitExeCPP()"},
      {CV::D12Android, "VclInit", 1, 21, "proc VclInit(46 Boolean, 46 Boolean, 46 PackageInfo, 46 Boolean) [cdecl]"},
      {CV::D12Android, "HINST", 1, 22, "type HINST ktUnknown"},
      {CV::D12Android, "UInt32", 1, 40, "type UInt32 ktUInt32"},
      {CV::D12Android, "ImplGetter", 1, 205, "field ImplGetter of TInterfaceEntry: NativeUInt {33}"},
      {CV::D12Android, "TVarArgList", 1, 618, "type TVarArgList ktPointer"},
      {CV::D12Android, "DefaultFPSCR", 1, 810, "var DefaultFPSCR: UInt32 [platform]"},
      {CV::D12Android, "UTF8CompareCollator", 1, 818, "func UTF8CompareCollator(): Pointer"},
      {CV::D12Android, "UTF8CompareLocale", 1, 819, "func UTF8CompareLocale(): MarshaledAString"},
      {CV::D12Android, "HINST", 2, 828, "type HINST ktUInt32"},
      {CV::D12Android, "TSize_T", 1, 854, "type TSize_T ktUInt32"},
      {CV::D12Android, "stack_size", 1, 858, "field stack_size of pthread_attr_t: TSize_T {33}"},
      {CV::D12Android, "sched_priority", 1, 861, "field sched_priority of pthread_attr_t: Int32 {33}"},
      {CV::D12Android, "ferTONEAREST", 1, 941, "const ferTONEAREST = \"$0\""},
      {CV::D12Android, "ferALLROUND", 1, 945, "const ferALLROUND = \"$3\""},
      {CV::D12Android, "GetFPSCR", 1, 956, "func GetFPSCR(): UInt32 [platform]"},
      {CV::D12Android, "barrier_cache_bitpattern", 1, 1138,
       "field barrier_cache_bitpattern of TUnwindException: <ktArrayDyn> {33}"},
      {CV::D12Android, "AllocateExceptionFrame", 1, 1160,
       "func AllocateExceptionFrame(47 TObject, 46 NativeUInt): NativeUInt"},
      {CV::D12Android, "JavaContext", 1, 1270, "var JavaContext: Pointer"},
      {CV::D12Android, "LibCPP", 1, 1276, "const LibCPP = \"c++_static\""},
      {CV::D12Android, "LibCPP_ABI", 1, 1277, "const LibCPP_ABI = \"c++abi\""},
      {CV::D12Android, "EnableReallocMemoryGap", 1, 1278, "var EnableReallocMemoryGap: Boolean"},
      {CV::D12Android, "GetRTLVersion", 1, 1280, "func GetRTLVersion(): Word"},
      // Android 64-bit: VString of TVarRec names _PShortStr, which no type
      // bears, so it gets TVarRec, the type registered last.
      {CV::D12Android64, "vtString", 1, 83, "const vtString = \"4\""},
      {CV::D12Android64, "_Filler", 1, 205, "field _Filler of TInterfaceEntry: UInt32 {33}"},
      {CV::D12Android64, "TThreadID", 1, 250, "type TThreadID ktUInt32"},
      {CV::D12Android64, "PWideString", 1, 366, "type PWideString ktPointer"},
      {CV::D12Android64, "PPAnsiChar", 1, 411, "type PPAnsiChar ktPointer"},
      {CV::D12Android64, "VString", 1, 476, "field VString of TVarData: Pointer {33}"},
      {CV::D12Android64, "VString", 2, 608, "field VString of TVarRec: TVarRec {33}"},
      {CV::D12Android64, "VarToWStrProc", 1, 813, "var VarToWStrProc: -"},
      {CV::D12Android64, "HINST", 2, 834, "type HINST ktUInt32"},
      {CV::D12Android64, "StringElementSize", 1, 1166, "func StringElementSize(47 UnicodeString): Word [overload]"},
      {CV::D12Android64, "OpenString", 1, 1178, "type OpenString ktUnknown"},
      {CV::D12Android64, "IntPtr", 1, 37, "type IntPtr ktInt32"},
      // Linux 64-bit.
      {CV::D12Linux64, "TlsIndex", 1, 6, "var TlsIndex: Cardinal"},
      {CV::D12Linux64, "TypeImportsTable", 1, 14, "var TypeImportsTable: <ktArrayDyn> [platform]"},
      {CV::D12Linux64, "FSSegBase", 1, 18, "const FSSegBase"},
      {CV::D12Linux64, "VclInit", 1, 24, "proc VclInit(46 Boolean, 46 Boolean, 46 PackageInfo, 46 Boolean) [cdecl]"},
      {CV::D12Linux64, "HINST", 1, 25, "type HINST ktUnknown"},
      {CV::D12Linux64, "IntPtr", 1, 40, "type IntPtr ktInt64"},
      {CV::D12Linux64, "UIntPtr", 1, 44, "type UIntPtr ktUInt64"},
      {CV::D12Linux64, "MarshaledAString", 1, 50, "type MarshaledAString ktPAnsiChar"},
      {CV::D12Linux64, "vmtArcOffset", 1, 100, "const vmtArcOffset = \"0\""},
      {CV::D12Linux64, "CPP_ABI_ADJUST", 1, 101, "const CPP_ABI_ADJUST"},
      {CV::D12Linux64, "DisposeOf", 1, 143, "sproc DisposeOf of TObject() [deprecated] {33}"},
      {CV::D12Linux64, "Destroy", 1, 158, "dtor Destroy of TObject() [virtual] {33}"},
      {CV::D12Linux64, "CPP_ABI_3", 1, 161, "sproc CPP_ABI_3 of TObject() [virtual] {33}"},
      {CV::D12Linux64, "TThreadID", 1, 244, "type TThreadID ktUInt64"},
      {CV::D12Linux64, "objDestroyingFlag", 1, 344, "const objDestroyingFlag of TInterfacedObject"},
      {CV::D12Linux64, "__MarkDestroying", 1, 352, "sproc __MarkDestroying of TInterfacedObject(48 -) {31} class"},
      {CV::D12Linux64, "THandle", 1, 429, "type THandle ktUInt64"},
      {CV::D12Linux64, "VObject", 1, 611, "field VObject of TVarRec: TObject {33}"},
      {CV::D12Linux64, "UTF8CompareLocaleName", 1, 846, "func UTF8CompareLocaleName(): MarshaledAString"},
      {CV::D12Linux64, "HINST", 2, 855, "type HINST ktUInt64"},
      {CV::D12Linux64, "TSize_T", 1, 881, "type TSize_T ktUInt32"},
      {CV::D12Linux64, "__schedparam", 1, 887, "field __schedparam of pthread_attr_t: TSchedParam {33}"},
      {CV::D12Linux64, "__stacksize", 1, 893, "field __stacksize of pthread_attr_t: TSize_T {33}"},
      {CV::D12Linux64, "reserved", 1, 1167, "field reserved of TUnwindException: <ktArrayDyn> {33}"},
      {CV::D12Linux64, "ExitDllJmpBuf", 1, 1147, "field ExitDllJmpBuf of TInitContext: TInitContext {33}"},
      {CV::D12Linux64, "ReleaseICUThreadResources", 1, 1293, "proc ReleaseICUThreadResources()"},
      {CV::D12Linux64, "LibCPP", 1, 1295, "const LibCPP = \"stdc++\""},
  };
  ExpectRowsAndTexts(Cases);
}

// Names of the member a member is told against (macOS 64-bit, for Android
// 64-bit Android) that it drops are registered by none of its rows and found
// by no lookup after the whole registration.
TEST_F(SystemD12Targets, NamesAMemberDropsAreNotPredefined) {
  const struct {
    CV Compiler;
    CV Donor;
    std::vector<const char*> Names;
  } Cases[] = {
      {CV::D12iOSDev64, CV::D12OSX64,
       {"Test8086", "Test8087", "TestFDIV", "TestSSE", "TestAVX", "CPUi386", "CPUi486", "CPUPentium",
        "TCPUIDRec", "CPUIDTable", "GetCPUID", "DefaultFPEnv", "FSSegBase", "GSSegBase",
        "feeDENORMALOPERAND", "femDENORMALOPERAND", "__F1"}},
      {CV::D12iOSSim64, CV::D12OSX64,
       {"TlsStart", "dbk_RTL_initialized", "FSSegBase", "CPP_ABI_1", "TVarArgList", "DefaultFPEnv",
        "TUnwindReasonCode", "_URC_FAILURE", "TUnwindException", "CPPExceptionPersonality", "Key",
        "ExcFrame", "ExitDllJmpBuf", "TRaiseExceptObjProc", "TGetExceptionObject", "ExceptObjProc"}},
      {CV::D12Android, CV::D12OSX64,
       {"MAX_EXCEPTION_PORTS", "TMachEHData", "Get", "Apply", "ExcThreadPort", "OrigEHData", "FSSegBase",
        "lldb_invoke_except_handler", "_Filler", "Test8086", "GetCPUID", "DefaultFPEnv",
        "UTF8CompareLocaleName", "TSchedParam", "opaque", "__sig", "feeDENORMALOPERAND",
        "ExitDllJmpBuf", "CPPExceptionPersonality1", "CFLocaleRef"}},
      {CV::D12Android64, CV::D12Android, {"CheckForCyclesProc", "AllocateExceptionFrame", "IsLeafFunction"}},
      {CV::D12Linux64, CV::D12OSX64,
       {"MAX_EXCEPTION_PORTS", "TMachEHData", "ExcThreadPort", "lldb_invoke_except_handler",
        "vmtObjAddRef", "__ObjAddRef", "objDisposedFlag", "__SetDisposed", "CheckForCyclesProc",
        "PTHREAD_ATTR_SIZE", "opaque", "__sig", "CPPExceptionPersonality1", "CFLocaleRef"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    Register(C.Compiler);
    for (const char* N : C.Names) {
      EXPECT_NE(RowNamed(C.Donor, N), 0u) << N;
      EXPECT_EQ(RowNamed(C.Compiler, N), 0u) << N;
      EXPECT_EQ(Lookup(AsciiLowerCase(N)), nullptr) << N;
    }
  }
  // The macOS type uint32 is gone from the Android and Linux members: the
  // one type of that name (without regard to case) is UInt32.
  for (CV C : {CV::D12Android, CV::D12Android64, CV::D12Linux64}) {
    RegisterRows(C);
    EXPECT_EQ(Named(*Ids->TypesList, "uint32").size(), 1u);
    EXPECT_EQ(Describe(Resolve("uint32")), "type UInt32 ktUInt32");
  }
}

// The type-name rule on the rows that differ between the targets: UInt32
// finds the first type of that name without regard to case, HINST the
// first of its two registrations, while identifiers find the later ones.
TEST_F(SystemD12Targets, TypeNamesTakeTheFirstTypeOfTheirName) {
  // iOS device keeps the uint32 of row 10: the FPSCR rows find it.
  constexpr CV Dev = CV::D12iOSDev64;
  RegisterRows(Dev);
  EXPECT_EQ(Describe(Row(10)), "type uint32 ktUnknown");
  EXPECT_EQ(Resolve("UInt32"), Row(10));
  EXPECT_EQ(RowAs<TPascalVariable>(823)->PasType(), Row(10));
  EXPECT_EQ(RowAs<TPascalVariable>(823)->PasTypeKind(), KT::ktUnknown);
  EXPECT_EQ(RowAs<TPascalFunction>(968)->ResultType(), Row(10));
  EXPECT_EQ(RowAs<TAbsSubprog>(967)->ParamList()->at(0)->PasType(), Row(10));
  EXPECT_EQ(Lookup("uint32"), Row(52));
  // The first HINST for TLibModule's fields, the second for the identifier.
  EXPECT_EQ(RowAs<TPascalField>(RowNamed(Dev, "Instance"))->PasType(), Row(34));
  EXPECT_EQ(Lookup("hinst"), Row(841));
  EXPECT_EQ(RowAs<TAbsSubprog>(33)->ParamList()->at(2)->PasType(), Row(32));

  // Android has no uint32: the same rows find UInt32 and its kind.
  constexpr CV And = CV::D12Android;
  RegisterRows(And);
  EXPECT_EQ(Resolve("UInt32"), Row(40));
  EXPECT_EQ(RowAs<TPascalVariable>(810)->PasType(), Row(40));
  EXPECT_EQ(RowAs<TPascalVariable>(810)->PasTypeKind(), KT::ktUInt32);
  EXPECT_EQ(RowAs<TPascalFunction>(956)->ResultType(), Row(40));
  EXPECT_EQ(RowAs<TPascalField>(RowNamed(And, "flags"))->PasTypeKind(), KT::ktUInt32);
  // VclInit: four value parameters, cdecl, the third typed before any
  // HINST, so with PackageInfo (row 20), the type registered last.
  auto* VclInit = RowAs<TAbsSubprog>(21);
  ASSERT_EQ(VclInit->ParamList()->size(), 4u);
  for (const TPascalParameter* P : *VclInit->ParamList()) {
    EXPECT_EQ(P->ParamType(), EF::efValue_Param);
    EXPECT_FALSE(P->IsDefaultParam());
  }
  EXPECT_TRUE(VclInit->Directives().Contains(TDirective::pdCdecl));
  EXPECT_EQ(VclInit->ParamList()->at(2)->PasType(), Row(20));
  EXPECT_EQ(RowAs<TPascalType>(22)->PasTypeKind(), KT::ktUnknown);
  EXPECT_EQ(RowAs<TPascalType>(828)->PasTypeKind(), KT::ktUInt32);
  EXPECT_EQ(Resolve("HINST"), Row(22));
  EXPECT_EQ(Lookup("hinst"), Row(828));
  EXPECT_EQ(RowAs<TPascalField>(RowNamed(And, "Instance"))->PasType(), Row(22));
  EXPECT_EQ(RowAs<TPascalFunction>(RowNamed(And, "FindHInstance"))->ResultType(), Row(22));
  // TVarArgList has no fields, TUnwindException twelve.
  EXPECT_THAT(MemberNames(RowAs<TPascalType>(618)), IsEmpty());
  EXPECT_EQ(MemberNames(RowAs<TPascalType>(RowNamed(And, "TUnwindException"))).size(), 12u);

  // Every member: the generic IEnumerator answers to IEnumerator<1>, and
  // PChar has the kind of the compiler's simple type.
  for (const auto& [C, PCharKind] : {std::pair{CV::D12iOSDev64, KT::ktPWideChar},
                                     std::pair{CV::D12iOSSim64, KT::ktWideChar},
                                     std::pair{CV::D12Android, KT::ktWideChar},
                                     std::pair{CV::D12Android64, KT::ktWideChar},
                                     std::pair{CV::D12Linux64, KT::ktPWideChar}}) {
    SCOPED_TRACE(CompilerDisplayName(C));
    RegisterRows(C);
    EXPECT_EQ(Resolve("IEnumerator<1>"), Row(RowNamed(C, "IEnumerator", 2)));
    EXPECT_EQ(Resolve("IEnumerator<1>")->NumGenericParams(), 1);
    EXPECT_EQ(Resolve("IEnumerator"), Row(RowNamed(C, "IEnumerator")));
    ASSERT_NE(Resolve("PChar"), nullptr);
    EXPECT_EQ(Resolve("PChar")->PasTypeKind(), PCharKind);
  }
}

// The pointer-sized and handle types: 64-bit on Linux, the Android
// 64-bit member keeps the 32-bit kinds of Android.
TEST_F(SystemD12Targets, PointerSizedTypesHaveTheWidthOfTheirListing) {
  const struct {
    CV Compiler;
    KT Signed, Unsigned;
    std::int32_t Bytes;
  } Cases[] = {
      {CV::D12Linux64, KT::ktInt64, KT::ktUInt64, 8},
      {CV::D12Android64, KT::ktInt32, KT::ktUInt32, 4},
      {CV::D12iOSDev64, KT::ktInt32, KT::ktUInt32, 4},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    Register(C.Compiler);
    const auto Kind = [&](const char* Name) {
      const auto* T = LookupAs<TPascalType>(AsciiLowerCase(Name), EC::ecPascalType);
      return T ? T->PasTypeKind() : KT::ktUnknown;
    };
    EXPECT_EQ(Kind("IntPtr"), C.Signed);
    EXPECT_EQ(GetTypeKindByteSize(Kind("IntPtr"), C.Compiler), C.Bytes);
    for (const char* N : {"UIntPtr", "THandle", "TThreadID", "HINST", "HMODULE"})
      EXPECT_EQ(Kind(N), C.Unsigned) << N;
    // The POSIX size type stays 32-bit; iOS has none.
    EXPECT_EQ(Kind("TSize_T"), C.Compiler == CV::D12iOSDev64 ? KT::ktUnknown : KT::ktUInt32);
  }
}

namespace {

// A small source for each target that uses System names: the declared
// variables whose types are System types, the System routines its routine
// calls in the order of their names, the inline variables typed by a
// System variable, and what is left unresolved: a variable of a type, or
// the argument of a routine, of the member this one is told against that
// this one lacks.
struct TTargetUses {
  CV Compiler;
  const char* File;
  parsertest::SF Kind;
  const char* Routine;
  std::vector<std::pair<const char*, const char*>> Typed;  // variable, System type
  std::vector<const char*> Calls;
  std::vector<std::pair<const char*, const char*>> Inferred;  // inline variable, System variable
  std::vector<std::string> Unresolved;
};

const TTargetUses kUses[] = {
    {CV::D12iOSDev64, "targets/SystemIOSDevice.dpr", parsertest::SF::sfProject, "Run",
     {{"Flags", "UInt32"}},
     {"GetFPSCR", "SetFPSCR"},
     {{"Saved", "DefaultFPSCR"}},
     {"untyped CPUInfo"}},
    {CV::D12iOSSim64, "targets/SystemIOSSimulator.dpr", parsertest::SF::sfProject, "Run",
     {{"Unwinder", "TUnwinder"}, {"Raised", "PRaisedException"}},
     {"GetUnwinder", "Set8087CW", "Get8087CW"},
     {{"Control", "Default8087CW"}},
     {"untyped Cleanup"}},
    {CV::D12Android, "targets/SystemAndroidUses.pas", parsertest::SF::sfUnit, "Context",
     {},
     {"SetFPSCR", "GetFPSCR"},
     {{"Flags", "DefaultFPSCR"}, {"Java", "JavaContext"}},
     {"untyped Frame"}},
    {CV::D12Android64, "targets/SystemAndroid64.dpr", parsertest::SF::sfProject, "Run",
     {{"Name", "PShortString"}, {"Chars", "PPAnsiChar"}, {"Str", "OpenString"}, {"Address", "NativeUInt"}},
     {"ReleaseICUThreadResources"},
     {{"Handle", "HICUI18N"}},
     {"untyped Cycles", "argument Address on line 14"}},
    {CV::D12Linux64, "targets/SystemLinux64.dpr", parsertest::SF::sfProject, "Run",
     {{"Size", "TSize_T"}, {"Attr", "pthread_attr_t"}},
     {"ReleaseICUThreadResources"},
     {{"Handle", "HICUUC"}},
     {"untyped Ports"}},
};

class SystemTargetUses : public SystemUsesRun {};

}  // namespace

TEST_F(SystemTargetUses, EveryNameResolvesToTheSystemElementOfItsTarget) {
  for (const TTargetUses& U : kUses) {
    SCOPED_TRACE(U.File);
    Parse(U.File, U.Kind, U.Compiler);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Unresolved(), U.Unresolved);
    ExpectSystemTypes(U.Typed);
    EXPECT_EQ(SystemCallsOf(U.Routine), std::vector<std::string>(U.Calls.begin(), U.Calls.end()));
    for (const auto& [Var, SystemVar] : U.Inferred) {
      SCOPED_TRACE(Var);
      const TAbsBaseElement* V = Declared(Var);
      const auto* S = static_cast<const TAbsBaseElement*>(LookupPredefined(AsciiLowerCase(SystemVar)));
      ASSERT_NE(V, nullptr);
      ASSERT_NE(S, nullptr);
      EXPECT_TRUE(IsSystemElement(S));
      EXPECT_TRUE(S->IsExactly(TElementClass::ecPascalVariable));
      ASSERT_NE(S->PasType(), nullptr);
      EXPECT_EQ(V->PasType(), S->PasType());
    }
    Restart(CV::D12Win32);
  }
}

// The same sources with the System member switched off: the names that
// resolved are missing, which the parse shows.
TEST_F(SystemTargetUses, WithoutTheMemberTheNamesStayUnresolved) {
  for (const TTargetUses& U : kUses) {
    SCOPED_TRACE(U.File);
    Parse(U.File, U.Kind, U.Compiler, false);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::string> Left = Unresolved();
    for (const auto& [Var, SystemVar] : U.Inferred)
      EXPECT_THAT(Left, ::testing::Contains("untyped " + std::string(Var)));
    EXPECT_EQ(static_cast<TAbsSubprog*>(Declared(U.Routine))->NumCalls(), 0);
    Restart(CV::D12Win32);
  }
}
