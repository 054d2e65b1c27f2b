// The Delphi 10.3 System member of Linux 64-bit: its compiler value, its
// registrations per operation, its roots and kept references, sample rows,
// the types whose members the Linux target changes, what its type names
// resolve to, and a small program analysed for it.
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

constexpr CV kLinux = CV::D103Linux64;

const TMemberCounts kMembers[] = {
    {kLinux, &DeclareSystemD103Linux64, 1279, {81, 248, 246, 2, 268, 134, 80, 220}},
};

class SystemD103Linux64 : public SystemMemberRun {
 protected:
  // The row of the Nth element named Name; 0 when there is none.
  std::size_t N(std::string_view Name, int Nth = 1) const { return RowNamed(kLinux, Name, Nth); }
  std::string Text(std::string_view Name, int Nth = 1) const { return At(kLinux, Name, Nth); }
  const TPascalType* TypeRow(std::string_view Name, int Nth = 1) const {
    return NamedAs<TPascalType>(kLinux, Name, Nth);
  }
};

}  // namespace

TEST(SystemMembersD103Linux64, CompilerValueSelectsItsMember) {
  ExpectMembersSelected(kMembers);
  EXPECT_EQ(static_cast<int>(kLinux), 84);
}

TEST_F(SystemD103Linux64, RegistersItsCountPerOperation) {
  ExpectEachMemberCounts(kMembers);
}

// TObject, IInterface and the six kept references at the rows of their
// registrations; the end of a run clears them all.
TEST_F(SystemD103Linux64, RootsAndReferencesAtTheirRows) {
  struct {
    CV Compiler;
    // TObject, IInterface, Free, TMethod, TInterfacedObject, AllocMem,
    // Move, GetMemory.
    std::size_t Rows[8];
  } const Cases[] = {{kLinux, {137, 310, 139, 202, 337, 866, 933, 1222}}};
  ExpectRootsAndReferencesOf(Cases, true);
}

// Sample rows by name (and which of several of that name): kind, type,
// parameters, directives, visibility and value text; "none" for a name the
// member does not register.
TEST_F(SystemD103Linux64, SampleRows) {
  RegisterRows(kLinux);
  struct {
    const char* Name;
    int Nth;
    const char* Text;
  } const Cases[] = {
      {"ExeBaseAddress", 1, "const ExeBaseAddress"},
      {"TlsStart", 1, "var TlsStart: NativeInt"},
      {"TlsIndex", 1, "var TlsIndex: Cardinal"},
      {"TypeImportsTable", 1, "var TypeImportsTable: <ktArrayDyn> [platform]"},
      {"dbk_RTL_initialized", 1, "var dbk_RTL_initialized: Integer"},
      {"FSSegBase", 1, "const FSSegBase"},
      {"ThreadInitProc", 1, "var ThreadInitProc: Pointer"},
      {"InitExeCPP", 1, "proc InitExeCPP()"},
      {"VclInit", 1, "proc VclInit(46 Boolean, 46 Boolean, 46 PackageInfo, 46 Boolean) [cdecl]"},
      {"HINST", 1, "type HINST ktUnknown"},
      {"HINST", 2, "type HINST ktUInt64"},
      {"RTLVersion", 1, "const RTLVersion = \"33.00\""},
      {"IntPtr", 1, "type IntPtr ktInt64"},
      {"UIntPtr", 1, "type UIntPtr ktUInt64"},
      {"Float64", 1, "type Float64 ktFloat"},
      {"vmtArcOffset", 1, "const vmtArcOffset = \"0\""},
      {"CPP_ABI_ADJUST", 1, "const CPP_ABI_ADJUST"},
      {"vmtParent", 1, "const vmtParent"},
      {"hfMonitorOffset", 1, "const hfMonitorOffset = \"0\""},
      {"CPP_ABI_2", 1, "sproc CPP_ABI_2 of TObject() [virtual] {33}"},
      {"_Filler", 1, "field _Filler of TInterfaceEntry: UInt32 {33}"},
      {"TThreadID", 1, "type TThreadID ktUInt64"},
      {"PUint32", 1, "type PUint32 ktPointer"},
      {"THandle", 1, "type THandle ktUInt64"},
      {"tkMRecord", 1, "const tkMRecord of TTypeKind #22"},
      {"NumSmallBlockTypes", 1, "const NumSmallBlockTypes = \"46\""},
      {"__F3", 1, "field __F3 of TVarArgList: Pointer {33}"},
      {"DefaultFPEnv", 1, "var DefaultFPEnv: UInt32 [platform]"},
      {"UTF8CompareCollator", 1, "func UTF8CompareCollator(): Pointer"},
      {"UTF8CompareLocale", 1, "func UTF8CompareLocale(): MarshaledAString"},
      {"HMODULE", 1, "type HMODULE ktUInt64"},
      {"TSize_T", 1, "type TSize_T ktUInt32"},
      {"__schedparam", 1, "field __schedparam of pthread_attr_t: TSchedParam {33}"},
      {"__stacksize", 1, "field __stacksize of pthread_attr_t: TSize_T {33}"},
      {"DefaultRandom32", 1, "func DefaultRandom32(): UInt32"},
      {"DefaultRandomize", 1, "proc DefaultRandomize(46 UInt64)"},
      {"RandomizeProc", 1, "var RandomizeProc: TRandomizeProc"},
      {"feeDENORMALOPERAND", 1, "const feeDENORMALOPERAND"},
      {"Key", 1, "field Key of TResStringRec: MarshaledAString {33}"},
      {"ExcFrame", 1, "field ExcFrame of TInitContext: Pointer {33}"},
      {"_URC_CONTINUE_UNWIND", 1, "const _URC_CONTINUE_UNWIND of TUnwindReasonCode #8"},
      {"reserved", 1, "field reserved of TUnwindException: <ktArrayDyn> {33}"},
      {"DelphiExceptionPersonality", 1, "const DelphiExceptionPersonality"},
      {"ExceptObjProc", 1, "var ExceptObjProc: TGetExceptionObject"},
      {"InvokeRecordConstructorArray", 1,
       "proc InvokeRecordConstructorArray(46 Pointer, 46 Pointer, 46 NativeUInt)"},
      {"FPower10", 1, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},
      {"TextStart", 1, "proc TextStart() [deprecated]"},
      {"HICUI18N", 1, "var HICUI18N: NativeUInt"},
      {"LibICUSuffix", 1, "var LibICUSuffix: UnicodeString"},
      {"LibCPP", 1, "const LibCPP = \"stdc++\""},
      // What the macOS 32-bit member has and this one does not.
      {"MAX_EXCEPTION_PORTS", 1, "none: MAX_EXCEPTION_PORTS"},
      {"uint32", 1, "none: uint32"},
      {"lldb_invoke_except_handler", 1, "none: lldb_invoke_except_handler"},
      {"GetTextStart", 1, "none: GetTextStart"},
      {"SysRegisterIPLookup", 1, "none: SysRegisterIPLookup"},
      {"Default8087CW", 1, "none: Default8087CW"},
      {"PTHREAD_ATTR_SIZE", 1, "none: PTHREAD_ATTR_SIZE"},
      {"Set8087CW", 1, "none: Set8087CW"},
      {"GetMXCSR", 1, "none: GetMXCSR"},
      {"CodeSegEnd", 1, "none: CodeSegEnd"},
      {"Identifier", 1, "none: Identifier"},
      {"DLLSaveEBX", 1, "none: DLLSaveEBX"},
      {"HandlerEBP", 1, "none: HandlerEBP"},
      {"feeDENORMALOPERAND", 2, "none: feeDENORMALOPERAND"},
      {"FPower10", 2, "none: FPower10"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Text(C.Name, C.Nth), C.Text) << C.Name << " #" << C.Nth;
  EXPECT_EQ(Describe(Row(1)), "const ExeBaseAddress");
  EXPECT_EQ(Describe(Row(Rows.size() - 1)), "func IsICUAvailable(): Boolean");
  EXPECT_EQ(Describe(Row(Rows.size())), "const LibCPP = \"stdc++\"");
}

// Where the edits place rows relative to their neighbours.
TEST_F(SystemD103Linux64, RowsFollowTheirNeighbours) {
  RegisterRows(kLinux);
  struct {
    const char* Before;
    int Nth;
    std::vector<const char*> Next;
  } const Cases[] = {
      {"ExeBaseAddress", 1, {"TlsStart", "ModuleIsLib"}},
      {"PtrToNil", 1, {"FSSegBase", "GSSegBase", "ThreadInitProc", "PInitContext"}},
      {"PInitContext", 1, {"InitExeCPP", "PackageInfo", "VclInit", "HINST", "VclExit"}},
      {"UIntPtr", 1, {"Float32", "Float64", "UTF8Char"}},
      {"vmtArcOffset", 1, {"CPP_ABI_ADJUST", "vmtSelfPtr"}},
      {"Destroy", 1, {"CPP_ABI_1", "CPP_ABI_2", "CPP_ABI_3"}},
      {"IOffset", 1, {"_Filler", "ImplGetter"}},
      {"tkProcedure", 1, {"tkMRecord"}},
      {"mba16Byte", 1, {"PackageUnitEntry"}},
      {"GetCPUID", 1, {"DefaultFPEnv"}},
      {"DefaultUnicodeCodePage", 1, {"UTF8CompareCollator", "UTF8CompareLocale"}},
      {"TThreadFunc", 1, {"TSize_T", "TSchedParam", "sched_priority", "pthread_attr_t", "__detachstate"}},
      {"UpCase", 2, {"TRandom32Proc", "TRandomizeProc", "DefaultRandom32", "DefaultRandomize",
                     "Random32Proc", "RandomizeProc"}},
      {"feeALLEXCEPT", 1, {"femINEXACT"}},
      {"femALLEXCEPT", 1, {"feeDENORMALOPERAND", "femDENORMALOPERAND"}},
      {"TResStringRec", 1, {"Key"}},
      {"TDLLProcEx", 1, {"TUnwindReasonCode", "_URC_NO_REASON"}},
      {"PUnwind_Context", 1, {"CPPExceptionPersonality", "DelphiExceptionPersonality"}},
      {"ExceptObject", 2, {"TRaiseExceptObjProc", "TGetExceptionObject", "ExceptObjProc"}},
      {"FinalizeRecord", 1, {"InvokeRecordConstructor", "InvokeRecordConstructorArray"}},
      {"DynArrayBounds", 1, {"FPower10", "Power10"}},
      {"CP_UTF8", 1, {"HICUUC", "HICUI18N", "LibICUSuffix", "IsICUAvailable", "LibCPP"}},
  };
  for (const auto& C : Cases) {
    const std::size_t At = N(C.Before, C.Nth);
    ASSERT_NE(At, 0u) << C.Before;
    for (std::size_t i = 0; i < C.Next.size(); ++i)
      EXPECT_EQ(Row(At + 1 + i)->Name(), C.Next[i]) << C.Before << " +" << i + 1;
  }
}

// The types whose members the Linux target changes, and the types it no
// longer declares.
TEST_F(SystemD103Linux64, TypesAndTheirMembers) {
  RegisterRows(kLinux);
  struct {
    const char* Type;
    std::vector<std::string> Members;
  } const Cases[] = {
      {"TInterfaceEntry", {"IID", "VTable", "IOffset", "_Filler", "ImplGetter"}},
      {"TVarArgList", {"__F1", "__F2", "__F3", "__F4"}},
      {"TSchedParam", {"sched_priority"}},
      {"pthread_attr_t",
       {"__detachstate", "__schedpolicy", "__schedparam", "__inheritsched", "__scope", "__guardsize",
        "__stackaddr_set", "__stackaddr", "__stacksize"}},
      {"TResStringRec", {"Key"}},
      {"TInitContext",
       {"OuterContext", "ExcFrame", "InitTable", "InitCount", "Module", "DLLInitState", "ThreadID",
        "ExitDllJmpBuf"}},
      {"TUnwindReasonCode",
       {"_URC_NO_REASON", "_URC_FOREIGN_EXCEPTION_CAUGHT", "_URC_FATAL_PHASE2_ERROR",
        "_URC_FATAL_PHASE1_ERROR", "_URC_NORMAL_STOP", "_URC_END_OF_STACK", "_URC_HANDLER_FOUND",
        "_URC_INSTALL_CONTEXT", "_URC_CONTINUE_UNWIND", "_URC_FAILURE"}},
      {"TUnwindException", {"exception_class", "exception_cleanup", "private_1", "private_2", "reserved"}},
      {"TExceptionRecord",
       {"ExceptionCode", "ExceptionFlags", "ExceptionRecord", "ExceptionAddress", "NumberParameters",
        "ExceptAddr", "ExceptObject"}},
  };
  for (const auto& C : Cases) EXPECT_EQ(MemberNames(TypeRow(C.Type)), C.Members) << C.Type;
  // TLibModule ends with GOT; TObject's three added methods follow its
  // destructor and precede its class methods.
  const std::vector<std::string> Lib = MemberNames(TypeRow("TLibModule"));
  ASSERT_FALSE(Lib.empty());
  EXPECT_EQ(Lib.back(), "GOT");
  const std::vector<std::string> Obj = MemberNames(RunPredefined().PredefinedTObjectRoot);
  const auto Destroy = std::find(Obj.begin(), Obj.end(), "Destroy");
  ASSERT_NE(Destroy, Obj.end());
  ASSERT_GE(Obj.end() - Destroy, 4);
  EXPECT_EQ(std::vector<std::string>(Destroy + 1, Destroy + 4),
            (std::vector<std::string>{"CPP_ABI_1", "CPP_ABI_2", "CPP_ABI_3"}));
  for (const char* M : {"CPP_ABI_1", "CPP_ABI_2", "CPP_ABI_3"}) {
    const auto* S = NamedAs<TAbsSubprog>(kLinux, M);
    EXPECT_EQ(S->Owner(), RunPredefined().PredefinedTObjectRoot) << M;
    EXPECT_FALSE(S->IsClassMethod()) << M;
  }
  // No predefined type of these names, and no procedure FPower10.
  Register(kLinux);
  for (const char* Gone : {"tmachehdata", "tunwinder", "punwinder", "traisedexception", "praisedexception",
                           "tframeunwinder"})
    EXPECT_EQ(Lookup(Gone), nullptr) << Gone;
  EXPECT_TRUE(PredefRun::Named(*Ids->ProcsList, "FPower10").empty());
  ASSERT_NE(Lookup("fpower10"), nullptr);
  EXPECT_EQ(Lookup("fpower10")->ElementClass(), EC::ecPascalFunction);
  ASSERT_NE(Lookup("textstart"), nullptr);
  EXPECT_EQ(Lookup("textstart")->ElementClass(), EC::ecPascalProcedure);
}

// A type name takes the first type of that name registered before its row
// (whatever the letter case), a name no type bears the type registered last
// before the row; the name-key array holds the last of a name.
TEST_F(SystemD103Linux64, TypeNamesTakeTheTypeBeforeTheirRow) {
  RegisterRows(kLinux);
  struct {
    const char* Name;
    int Nth;
    int Index;  // a parameter, or -1 for the result or own type
    const char* Type;
    int TypeNth;
    KT Kind;
  } const Cases[] = {
      {"VclInit", 1, 2, "PackageInfo", 1, KT::ktUnknown},
      {"Instance", 1, -1, "HINST", 1, KT::ktUnknown},
      {"ResInstance", 1, -1, "HINST", 1, KT::ktUnknown},
      {"FindHInstance", 1, -1, "HINST", 1, KT::ktUnknown},
      {"FindResourceHInstance", 1, 0, "HINST", 1, KT::ktUnknown},
      {"ExitDllJmpBuf", 1, -1, "TInitContext", 1, KT::ktRecord},
      {"exception_cleanup", 1, -1, "TUnwindException", 1, KT::ktRecord},
      {"UTF8Decode", 1, 0, "TRandomizeProc", 1, KT::ktProceduralType},
      {"SetCodePage", 1, 0, "TGetExceptionObject", 1, KT::ktProceduralType},
      {"_Filler", 1, -1, "UInt32", 1, KT::ktUInt32},
      {"DefaultFPEnv", 1, -1, "UInt32", 1, KT::ktUInt32},
      {"ExceptionRecord", 1, -1, "PExceptionRecord", 1, KT::ktPointer},
      {"__guardsize", 1, -1, "TSize_T", 1, KT::ktUInt32},
      {"private_1", 1, -1, "UIntPtr", 1, KT::ktUInt64},
      {"MainThreadID", 1, -1, "TThreadID", 1, KT::ktUInt64},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TPascalType* Expected = TypeRow(C.Type, C.TypeNth);
    ASSERT_NE(Expected, nullptr);
    EXPECT_EQ(TypeNamedAt(kLinux, C.Name, C.Nth, C.Index), Expected);
    EXPECT_EQ(Expected->PasTypeKind(), C.Kind);
  }
  // 100 uses of 27 type names find no type of their name ("pointer" finds
  // the simple type Pointer).
  const TSystemRowTable& T = *SystemTableOf(kLinux);
  const std::set<std::string> Special = {"string", "file", "array", "set", "object"};
  std::map<std::string, int> Missed;
  const auto Check = [&](std::string_view Name, const TPascalType* Got) {
    const std::string Lower = AsciiLowerCase(std::string(Name));
    if (Name.empty() || Special.count(Lower)) return;
    // A generic type is found by its plain name, so "TArray<Byte>" finds
    // none.
    const std::string Found = Got ? AsciiLowerCase(Got->Name().substr(0, Got->Name().find('<'))) : "";
    if (Found != Lower) ++Missed[std::string(Name)];
  };
  for (std::uint32_t i = 0; i < T.NumRows; ++i) {
    const TSystemRow& R = T.Rows[i];
    const TAbsElement* E = Row(i + 1);
    if (E->IsExactly(EC::ecPascalVariable) || E->IsExactly(EC::ecPascalField))
      Check(T.Text(R.TypeName), static_cast<const TAbsTypedElement*>(E)->PasType());
    if (!E->IsA(EC::ecAbsSubprog)) continue;
    const auto* S = static_cast<const TAbsSubprog*>(E);
    if (E->IsExactly(EC::ecPascalFunction) || E->IsExactly(EC::ecPascalStrucFunction) ||
        E->IsExactly(EC::ecPascalOperator))
      Check(T.Text(R.TypeName), static_cast<const TPascalFunction*>(E)->ResultVar()->PasType());
    for (std::uint32_t p = 0; p < R.NumParams; ++p)
      Check(T.Text(T.Params[R.FirstParam + p].TypeName), S->ParamList()->at(p)->PasType());
  }
  int Uses = 0;
  for (const auto& [Name, Count] : Missed) Uses += Count;
  EXPECT_EQ(Uses, 100);
  EXPECT_EQ(Missed.size(), 27u);
  for (const char* Name : {"HINST", "__TExitDllJumpBuf", "_Unwind_Exception_Cleanup_Fn"})
    EXPECT_EQ(Missed.count(Name), 1u) << Name;
  EXPECT_EQ(Missed["HINST"], 1);
  EXPECT_EQ(Missed.count("uint32"), 0u);

  // After the whole registration the name keys hold the later HINST.
  Register(kLinux);
  ASSERT_NE(Lookup("hinst"), nullptr);
  EXPECT_EQ(Describe(Lookup("hinst")), "type HINST ktUInt64");
  EXPECT_EQ(Describe(Lookup("uint32")), "type UInt32 ktUInt32");
}

// --- A small program analysed for the compiler ------------------------------

namespace {

class SystemUsesD103Linux64 : public SystemUsesRun {};

}  // namespace

// Every System name of the program resolves to the member's element of that
// name; the two macOS names that Linux drops stay unresolved, and nothing
// else does.
TEST_F(SystemUsesD103Linux64, SystemNamesResolveAndDroppedOnesDoNot) {
  Parse("SystemUsesD103Linux64.dpr", parsertest::SF::sfProject, kLinux);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_THAT(Unresolved(false), ::testing::UnorderedElementsAre("untyped Raised", "argument ControlWord"));
  ExpectSystemTypes({{"Obj", "TObject"},
                     {"Intf", "IInterface"},
                     {"Method", "TMethod"},
                     {"Attr", "pthread_attr_t"},
                     {"Unwind", "TUnwindException"},
                     {"Reason", "TUnwindReasonCode"},
                     {"Size", "TSize_T"}});
  auto* Counter = static_cast<TPascalType*>(Declared("TCounter"));
  ASSERT_NE(Counter, nullptr);
  EXPECT_EQ(Counter->Owner(), RunPredefined().PredefinedTInterfacedObjectType);
  ExpectSystemCalls({"Create", "GetMemory", "AllocMem", "Move", "FreeMemory", "DefaultRandomize", "FPower10",
                     "Free"});
}

// The same program for macOS 32-bit of Delphi 10.2, the member this one is
// made from: there the Linux names are unresolved and the dropped ones are
// found.
TEST_F(SystemUsesD103Linux64, TheMacOSMemberResolvesTheOtherNames) {
  Parse("SystemUsesD103Linux64.dpr", parsertest::SF::sfProject, CV::D102OSX);
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<std::string> Left = Unresolved(false);
  for (const char* Var : {"untyped Unwind", "untyped Reason", "untyped Size"})
    EXPECT_THAT(Left, ::testing::Contains(std::string(Var)));
  EXPECT_THAT(Left, ::testing::Not(::testing::Contains(std::string("untyped Raised"))));
  EXPECT_THAT(Left, ::testing::Not(::testing::Contains(std::string("argument ControlWord"))));
  ExpectSystemTypes({{"Raised", "TRaisedException"}, {"Attr", "pthread_attr_t"}});
}
