// The Delphi 10.2 System members of Android and Linux 64-bit: which
// compiler runs which member, its registrations per operation and per
// directive set, the roots and kept references at their rows, sample rows,
// the type names the rows resolve to (the Linux member's two HINST types
// among them), and a small program analysed for each compiler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "predef/SystemMemberSupport.h"
#include "predef/SystemUsesSupport.h"

using namespace predeftest;

namespace {

// Registers the System member of each compiler and compares the elements it leaves with literal
// tables. Tests that inspect elements themselves call RegisterRows first, then read that run's
// state: Rows, the lists under Ids, and the answers of Named, Lookup and Resolve. Rows and
// elements belong to one run, so they are fetched again after the next RegisterRows. Rows are
// mostly named by text and occurrence, since their numbers differ between the members. The last
// test instead parses a program and holds its names against the member. In this table a line's
// eight counts add up to its total, 1246 or 1263, so they change together.
const TMemberCounts kMembers[] = {
    {CV::D102Android, &DeclareSystemD102Android, 1246, {74, 245, 236, 2, 260, 132, 78, 219}},
    {CV::D102Linux64, &DeclareSystemD102Linux64, 1263, {77, 250, 238, 2, 267, 133, 77, 219}},
};

// Fixture for the tests that look at registered elements; the run itself and its lookups come from
// SystemMemberRun, and only two small static helpers are added here.
class SystemD102Mobile : public SystemMemberRun {
 protected:
  // The cast is unchecked, so E must already be known to be a routine; a constant, type or
  // variable passed here would be read as the wrong class.
  static const TAbsSubprog* Sub(const TAbsElement* E) { return static_cast<const TAbsSubprog*>(E); }

  // Whether the list holds E.
  static bool Holds(const TIdList& L, const TAbsElement* E) {
    // Compares pointers, not names. That matters for names registered twice: the two HINST types
    // count as different elements, and each has to be in the list itself. An empty list gives
    // false.
    for (std::int32_t i = 0; i < L.GetNumItems(); ++i)
      if (L.GetItem(i) == E) return true;
    return false;
  }
};

}  // namespace

TEST(SystemMembersD102Mobile, CompilerValuesSelectTheirMember) { ExpectMembersSelected(kMembers); }

TEST_F(SystemD102Mobile, EachMemberRegistersItsCountPerOperation) { ExpectEachMemberCounts(kMembers); }

// The directive sets the variables, fields and routines pass, and how many
// constants carry a value, by the elements the rows make.
TEST_F(SystemD102Mobile, DirectiveSetsAndValueTexts) {
  // Each line is the full expectation for one compiler. The Sets counts cover the rows that are
  // neither constants nor types: they add up to 763 for Android and 773 for Linux. A new variable,
  // field or routine therefore changes one of these counts, and a new constant with a value
  // changes Values.
  struct {
    CV Compiler;
    int Values;
    // Key is the comma-joined directive set, with the empty key for rows that carry no directive;
    // value is the number of rows with exactly that set. A row with two directives counts under
    // the joined key only, not under each directive.
    std::map<std::string, int> Sets;
  } const Cases[] = {
      {CV::D102Android,
       106,
       {{"", 533},
        {"overload", 163},
        {"virtual", 16},
        {"platform", 16},
        {"deprecated", 10},
        {"stdcall", 10},
        {"cdecl", 9},
        {"deprecated,overload", 4},
        {"stdcall,virtual", 1},
        {"absolute", 1}}},
      {CV::D102Linux64,
       109,
       {{"", 542},
        {"overload", 163},
        {"platform", 17},
        {"virtual", 16},
        {"deprecated", 10},
        {"stdcall", 10},
        {"cdecl", 9},
        {"deprecated,overload", 4},
        {"absolute", 1},
        {"stdcall,virtual", 1}}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    // Must come before Rows is read, as it makes the elements of this compiler. The two tallies
    // below are declared inside the loop so that Android's numbers do not run into Linux's.
    RegisterRows(C.Compiler);
    int Values = 0;
    std::map<std::string, int> Sets;
    for (const TAbsElement* E : Rows) {
      if (E->IsExactly(EC::ecPascalConstant)) {
        // A value key of zero or more means the constant carries a value, and a negative one that
        // it has none; the comparison adds 1 or 0. Constants then skip the directive tally.
        Values += static_cast<const TPascalConstant*>(E)->ValueKey() >= 0;
        continue;
      }
      if (E->IsExactly(EC::ecPascalType)) continue;
      std::string S;
      // Walks directive ordinals upwards, so the joined text follows the order of the enum and not
      // the order in which a row names its directives. A row with both overload and deprecated
      // yields "deprecated,overload" either way. Directives with an ordinal of 64 or more would
      // not be seen.
      for (int d = 0; d < 64; ++d)
        if (E->Directives().Contains(static_cast<TDirective>(d)))
          S += (S.empty() ? "" : ",") + DirectiveText(static_cast<TDirective>(d));
      // A set met for the first time starts at zero in the map, so no set has to be prepared
      // beforehand.
      ++Sets[S];
    }
    EXPECT_EQ(Values, C.Values);
    // Whole maps are compared: a directive set that is missing from the table fails the test just
    // as a wrong count does.
    EXPECT_EQ(Sets, C.Sets);
  }
}

// The two roots and the six kept references at the rows of their
// registrations; the end of a run clears them all.
TEST_F(SystemD102Mobile, RootsAndReferencesAtTheirRows) {
  // The eight numbers stand in the order of the names below, which is not row order: on Android
  // IInterface is row 313 while Free, listed after it, is row 135. Adding or removing a row early
  // in a member shifts the numbers of the rows behind it, so they have to be updated together.
  const struct {
    CV Compiler;
    // TObject, IInterface, Free, TMethod, TInterfacedObject, AllocMem,
    // Move, GetMemory.
    std::size_t Rows[8];
  } Cases[] = {
      {CV::D102Android, {133, 313, 135, 204, 340, 835, 897, 1186}},
      {CV::D102Linux64, {136, 317, 138, 208, 344, 858, 925, 1206}},
  };
  ExpectRootsAndReferencesOf(Cases, true);
}

// Sample rows by name (and which of several of that name): kind, type,
// parameters, directives, visibility and value text; "none" where the
// member registers no such row.
TEST_F(SystemD102Mobile, SampleRows) {
  struct TCase {
    CV Compiler;
    const char* Name;
    // Counts from 1 among the rows of the same name, in registration order. It tells overloads and
    // repeated names apart, as with the two SetAnsiString rows and the two HINST rows.
    int Nth;
    const char* Text;
  };
  // How to read the texts: a constant without "=" has no value, a type in angle brackets is a kind
  // with no type element behind it, and "=" after a parameter marks a default, as on the second
  // one of GetCPUID. Names match by exact case: Android has a UInt32 type, yet "uint32" is
  // expected to give none. The "none" lines guard against rows of one member slipping into the
  // other.
  const TCase Cases[] = {
      {CV::D102Android, "ExeBaseAddress", 1, "const ExeBaseAddress"},
      {CV::D102Android, "TlsStart", 1, "var TlsStart: NativeInt"},
      {CV::D102Android, "TlsIndex", 1, "var TlsIndex: Integer"},
      {CV::D102Android, "dbk_RTL_initialized", 1, "var dbk_RTL_initialized: Integer"},
      {CV::D102Android, "InitExeCPP", 1, "proc InitExeCPP()"},
      {CV::D102Android, "VclInit", 1, "proc VclInit(46 Boolean, 46 Boolean, 46 PackageInfo, 46 Boolean) [cdecl]"},
      {CV::D102Android, "RTLVersion", 1, "const RTLVersion = \"32.00\""},
      {CV::D102Android, "IntPtr", 1, "type IntPtr ktInt32"},
      {CV::D102Android, "varLongWord", 1, "const varLongWord = \"$0013\""},
      {CV::D102Android, "varUInt32", 1, "const varUInt32 = \"$0013\""},
      {CV::D102Android, "VUInt32", 1, "field VUInt32 of TVarData: UInt32 {33}"},
      {CV::D102Android, "TVarArgList", 1, "type TVarArgList ktPointer"},
      {CV::D102Android, "AcquireExceptionObject", 1, "func AcquireExceptionObject(): TObject"},
      {CV::D102Android, "UTF8CompareCollator", 1, "func UTF8CompareCollator(): Pointer"},
      {CV::D102Android, "UTF8CompareLocale", 1, "func UTF8CompareLocale(): MarshaledAString"},
      {CV::D102Android, "DefaultFPSCR", 1, "var DefaultFPSCR: UInt32 [platform]"},
      {CV::D102Android, "TSize_T", 1, "type TSize_T ktUInt32"},
      {CV::D102Android, "flags", 1, "field flags of pthread_attr_t: UInt32 {33}"},
      {CV::D102Android, "stack_size", 1, "field stack_size of pthread_attr_t: TSize_T {33}"},
      {CV::D102Android, "sched_priority", 1, "field sched_priority of pthread_attr_t: Int32 {33}"},
      {CV::D102Android, "HINST", 1, "type HINST ktUnknown"},
      {CV::D102Android, "HINST", 2, "type HINST ktUInt32"},
      {CV::D102Android, "feeFLUSHTOZERO", 1, "const feeFLUSHTOZERO"},
      {CV::D102Android, "femALLEXCEPT", 1, "const femALLEXCEPT = \"$9F00\""},
      {CV::D102Android, "ferTONEAREST", 1, "const ferTONEAREST = \"$00000000\""},
      {CV::D102Android, "SetFPSCR", 1, "proc SetFPSCR(46 UInt32) [platform]"},
      {CV::D102Android, "GetFPSCR", 1, "func GetFPSCR(): UInt32 [platform]"},
      {CV::D102Android, "PExtendedRec", 1, "type PExtendedRec ktPointer"},
      {CV::D102Android, "barrier_cache_bitpattern", 1,
       "field barrier_cache_bitpattern of TUnwindException: <ktArrayDyn> {33}"},
      {CV::D102Android, "ehtp", 1, "field ehtp of TUnwindException: NativeUInt {33}"},
      {CV::D102Android, "reserved1", 1, "field reserved1 of TUnwindException: UInt32 {33}"},
      {CV::D102Android, "DelphiExceptionPersonality", 1, "const DelphiExceptionPersonality"},
      {CV::D102Android, "SetAnsiString", 1,
       "proc SetAnsiString(46 TGetExceptionObject, 46 TGetExceptionObject, 46 Integer, 46 Word) [overload]"},
      {CV::D102Android, "SetAnsiString", 2,
       "proc SetAnsiString(46 TGetExceptionObject, 46 PWideChar, 46 Integer, 46 Word) [overload]"},
      {CV::D102Android, "RegisterWeakRefTypeInfo", 1, "proc RegisterWeakRefTypeInfo(47 Pointer, 47 Boolean, 47 Integer)"},
      {CV::D102Android, "SysHasWeakRef", 1, "func SysHasWeakRef(47 Pointer): Boolean"},
      {CV::D102Android, "JavaContext", 1, "var JavaContext: Pointer"},
      {CV::D102Android, "HICUI18N", 1, "var HICUI18N: NativeUInt"},
      {CV::D102Android, "LibICUSuffix", 1, "var LibICUSuffix: UnicodeString"},
      {CV::D102Android, "IsICUAvailable", 1, "func IsICUAvailable(): Boolean"},
      {CV::D102Android, "LibCPP", 1, "const LibCPP = \"gnustl_static\""},
      {CV::D102Android, "MAX_EXCEPTION_PORTS", 1, "none: MAX_EXCEPTION_PORTS"},
      {CV::D102Android, "uint32", 1, "none: uint32"},
      {CV::D102Android, "lldb_invoke_except_handler", 1, "none: lldb_invoke_except_handler"},
      {CV::D102Android, "UTF8CompareLocaleName", 1, "none: UTF8CompareLocaleName"},
      {CV::D102Android, "TSchedParam", 1, "none: TSchedParam"},
      {CV::D102Android, "TExtended80RecW", 1, "none: TExtended80RecW"},
      {CV::D102Android, "CPPExceptionPersonality1", 1, "none: CPPExceptionPersonality1"},

      {CV::D102Linux64, "TlsIndex", 1, "var TlsIndex: Cardinal"},
      {CV::D102Linux64, "TypeImportsTable", 1, "var TypeImportsTable: <ktArrayDyn> [platform]"},
      {CV::D102Linux64, "FSSegBase", 1, "const FSSegBase"},
      {CV::D102Linux64, "GSSegBase", 1, "const GSSegBase"},
      {CV::D102Linux64, "IntPtr", 1, "type IntPtr ktInt64"},
      {CV::D102Linux64, "UIntPtr", 1, "type UIntPtr ktUInt64"},
      {CV::D102Linux64, "_Filler", 1, "field _Filler of TInterfaceEntry: UInt32 {33}"},
      {CV::D102Linux64, "TThreadID", 1, "type TThreadID ktUInt64"},
      {CV::D102Linux64, "THandle", 1, "type THandle ktUInt64"},
      {CV::D102Linux64, "TVarArgList", 1, "type TVarArgList ktRecord"},
      {CV::D102Linux64, "__F2", 1, "field __F2 of TVarArgList: Int32 {33}"},
      {CV::D102Linux64, "__F3", 1, "field __F3 of TVarArgList: Pointer {33}"},
      {CV::D102Linux64, "Test8087", 1, "var Test8087: Byte"},
      {CV::D102Linux64, "TestFDIV", 1, "var TestFDIV: ShortInt"},
      {CV::D102Linux64, "TestSSE", 1, "var TestSSE: Cardinal"},
      {CV::D102Linux64, "CPUPentium", 1, "const CPUPentium = \"4\""},
      {CV::D102Linux64, "TCPUIDRec", 1, "type TCPUIDRec ktRecord"},
      {CV::D102Linux64, "EDX", 1, "field EDX of TCPUIDRec: UInt32 {33}"},
      {CV::D102Linux64, "CPUIDTable", 1, "var CPUIDTable: <ktArrayDyn> [platform]"},
      {CV::D102Linux64, "GetCPUID", 1, "func GetCPUID(46 UInt32, 46 UInt32 =): TCPUIDRec [platform]"},
      {CV::D102Linux64, "DefaultFPEnv", 1, "var DefaultFPEnv: UInt32 [platform]"},
      {CV::D102Linux64, "UTF8CompareLocaleName", 1, "func UTF8CompareLocaleName(): MarshaledAString"},
      {CV::D102Linux64, "HRSRC", 1, "type HRSRC ktUInt64"},
      {CV::D102Linux64, "HGLOBAL", 1, "type HGLOBAL ktUInt64"},
      {CV::D102Linux64, "TSize_T", 1, "type TSize_T ktUInt32"},
      {CV::D102Linux64, "TSchedParam", 1, "type TSchedParam ktRecord"},
      {CV::D102Linux64, "sched_priority", 1, "field sched_priority of TSchedParam: Integer {33}"},
      {CV::D102Linux64, "__schedparam", 1, "field __schedparam of pthread_attr_t: TSchedParam {33}"},
      {CV::D102Linux64, "__stacksize", 1, "field __stacksize of pthread_attr_t: TSize_T {33}"},
      {CV::D102Linux64, "feeINEXACT", 1, "const feeINEXACT = \"$0020\""},
      {CV::D102Linux64, "feeINVALID", 1, "const feeINVALID = \"$0001\""},
      {CV::D102Linux64, "feeALLEXCEPT", 1, "const feeALLEXCEPT = \"$003F\""},
      {CV::D102Linux64, "femALLEXCEPT", 1, "const femALLEXCEPT = \"$003F\""},
      {CV::D102Linux64, "feeDENORMALOPERAND", 1, "const feeDENORMALOPERAND"},
      {CV::D102Linux64, "femDENORMALOPERAND", 1, "const femDENORMALOPERAND"},
      {CV::D102Linux64, "ferTONEAREST", 1, "const ferTONEAREST = \"$0000\""},
      {CV::D102Linux64, "ferTOWARDZERO", 1, "const ferTOWARDZERO = \"$0C00\""},
      {CV::D102Linux64, "ferALLROUND", 1, "const ferALLROUND = \"$0C00\""},
      {CV::D102Linux64, "ExitDllJmpBuf", 1, "field ExitDllJmpBuf of TInitContext: TInitContext {33}"},
      {CV::D102Linux64, "reserved", 1, "field reserved of TUnwindException: <ktArrayDyn> {33}"},
      {CV::D102Linux64, "HICUUC", 1, "var HICUUC: NativeUInt"},
      {CV::D102Linux64, "LibCPP", 1, "const LibCPP = \"stdc++\""},
      {CV::D102Linux64, "SetAnsiString", 2,
       "proc SetAnsiString(46 TGetExceptionObject, 46 PWideChar, 46 Integer, 46 Word) [overload]"},
      {CV::D102Linux64, "DefaultFPSCR", 1, "none: DefaultFPSCR"},
      {CV::D102Linux64, "SetFPSCR", 1, "none: SetFPSCR"},
      {CV::D102Linux64, "GetFPSCR", 1, "none: GetFPSCR"},
      {CV::D102Linux64, "feeFLUSHTOZERO", 1, "none: feeFLUSHTOZERO"},
      {CV::D102Linux64, "femFLUSHTOZERO", 1, "none: femFLUSHTOZERO"},
      {CV::D102Linux64, "flags", 1, "none: flags"},
      {CV::D102Linux64, "barrier_cache_sp", 1, "none: barrier_cache_sp"},
      {CV::D102Linux64, "reserved1", 1, "none: reserved1"},
      {CV::D102Linux64, "DelphiActivity", 1, "none: DelphiActivity"},
      {CV::D102Linux64, "JavaMachine", 1, "none: JavaMachine"},
      {CV::D102Linux64, "JavaContext", 1, "none: JavaContext"},
  };
  ExpectRowTexts(Cases);
}

// The type element (and its kind) a row's type name gives: the first type
// of the name registered so far, else the type registered last; the 64-bit
// kinds of the Linux member reach every row that names those types.
TEST_F(SystemD102Mobile, TypeNamesTakeTheFirstTypeOfTheirName) {
  // Each line asks for one particular type row and its kind. Naming the row is needed because a
  // name alone is ambiguous: HINST has two rows, and only the first is expected here. Where the
  // expected type looks odd, the fallback to the last registered type is at work: ExitDllJmpBuf is
  // expected to have the type TInitContext, the very record that owns the field.
  struct {
    CV Compiler;
    const char* Name;
    int Nth;
    // Chooses whose type is checked: -1 is the element's own type, or the result of a function,
    // and 0 upwards is a parameter counted from zero. SizeofResource with 1 is thus its second
    // parameter, and BeginThread with 3 its fourth.
    int Index;
    const char* Type;  // the type row expected, by name and which of that name
    int TypeNth;
    // Checked besides the type row, because the same name has different kinds in the two members:
    // UIntPtr is ktUInt32 on Android and ktUInt64 on Linux.
    KT Kind;
  } const Cases[] = {
      {CV::D102Android, "AcquireExceptionObject", 1, -1, "TObject", 1, KT::ktClass},
      {CV::D102Android, "stack_size", 1, -1, "TSize_T", 1, KT::ktUInt32},
      {CV::D102Android, "sched_priority", 1, -1, "Int32", 1, KT::ktInt32},
      {CV::D102Android, "VUInt32", 1, -1, "UInt32", 1, KT::ktUInt32},
      {CV::D102Android, "SetFPSCR", 1, 0, "UInt32", 1, KT::ktUInt32},
      {CV::D102Android, "fnstart", 1, -1, "UInt32", 1, KT::ktUInt32},
      {CV::D102Android, "UTF8CompareLocale", 1, -1, "MarshaledAString", 1, KT::ktUnknown},
      {CV::D102Android, "SetAnsiString", 1, 0, "TGetExceptionObject", 1, KT::ktProceduralType},
      {CV::D102Android, "SetAnsiString", 1, 1, "TGetExceptionObject", 1, KT::ktProceduralType},
      {CV::D102Android, "VclInit", 1, 2, "PackageInfo", 1, KT::ktUnknown},
      {CV::D102Android, "Instance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D102Android, "private_1", 1, -1, "UIntPtr", 1, KT::ktUInt32},

      {CV::D102Linux64, "private_1", 1, -1, "UIntPtr", 1, KT::ktUInt64},
      {CV::D102Linux64, "private_2", 1, -1, "UIntPtr", 1, KT::ktUInt64},
      {CV::D102Linux64, "Thread", 1, -1, "TThreadID", 1, KT::ktUInt64},
      {CV::D102Linux64, "FOwningThread", 1, -1, "TThreadID", 1, KT::ktUInt64},
      {CV::D102Linux64, "CheckOwningThread", 1, -1, "TThreadID", 1, KT::ktUInt64},
      {CV::D102Linux64, "MainThreadID", 1, -1, "TThreadID", 1, KT::ktUInt64},
      {CV::D102Linux64, "BeginThread", 1, 3, "TThreadID", 1, KT::ktUInt64},
      {CV::D102Linux64, "ThreadID", 1, -1, "TThreadID", 1, KT::ktUInt64},
      {CV::D102Linux64, "MainInstance", 1, -1, "THandle", 1, KT::ktUInt64},
      {CV::D102Linux64, "LoadResourceModule", 1, -1, "THandle", 1, KT::ktUInt64},
      {CV::D102Linux64, "FindResource", 1, -1, "TResourceHandle", 1, KT::ktUInt64},
      {CV::D102Linux64, "FindResource", 1, 0, "HMODULE", 1, KT::ktUInt64},
      {CV::D102Linux64, "LoadResource", 1, -1, "HGLOBAL", 1, KT::ktUInt64},
      {CV::D102Linux64, "SizeofResource", 1, 1, "TResourceHandle", 1, KT::ktUInt64},
      {CV::D102Linux64, "UnlockResource", 1, 0, "HGLOBAL", 1, KT::ktUInt64},
      {CV::D102Linux64, "GetModuleFileName", 1, 0, "HMODULE", 1, KT::ktUInt64},
      // HINST: the rows after its second registration still find the first.
      {CV::D102Linux64, "VclInit", 1, 2, "PackageInfo", 1, KT::ktUnknown},
      {CV::D102Linux64, "Instance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D102Linux64, "ResInstance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D102Linux64, "FindClassHInstance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D102Linux64, "FindResourceHInstance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D102Linux64, "FindResourceHInstance", 1, 0, "HINST", 1, KT::ktUnknown},
      {CV::D102Linux64, "ExitDllJmpBuf", 1, -1, "TInitContext", 1, KT::ktRecord},
      {CV::D102Linux64, "__schedparam", 1, -1, "TSchedParam", 1, KT::ktRecord},
      {CV::D102Linux64, "__guardsize", 1, -1, "TSize_T", 1, KT::ktUInt32},
      {CV::D102Linux64, "GetCPUID", 1, -1, "TCPUIDRec", 1, KT::ktRecord},
      {CV::D102Linux64, "__F1", 1, -1, "Int32", 1, KT::ktInt32},
  };
  ExpectTypeNames(Cases);
}

// The Linux member registers HINST twice: kind-less after VclInit, 64-bit
// among the resource handles. Type names find the first, the name-key
// array holds the second.
TEST_F(SystemD102Mobile, LinuxRegistersHINSTTwice) {
  RegisterRows(CV::D102Linux64);
  // Rows are numbered from 1, and 0 stands for no such row. That is why the lookup of a third
  // HINST below is compared with 0: it proves that there are exactly two.
  const std::size_t First = RowNamed(CV::D102Linux64, "HINST", 1), Second = RowNamed(CV::D102Linux64, "HINST", 2);
  // Pins the place of the first registration, directly behind VclInit. Rows that follow it can
  // then find a HINST, and they find this one even after the second has been registered.
  EXPECT_EQ(First, RowNamed(CV::D102Linux64, "VclInit") + 1);
  EXPECT_EQ(Second, RowNamed(CV::D102Linux64, "TResourceHandle") + 1);
  EXPECT_EQ(RowNamed(CV::D102Linux64, "HINST", 3), 0u);
  EXPECT_EQ(Describe(Row(First)), "type HINST ktUnknown");
  EXPECT_EQ(Describe(Row(Second)), "type HINST ktUInt64");
  // The second registration does not push the first out: both elements stay in the list of types,
  // although only one of them can be reached by name key.
  EXPECT_TRUE(Holds(*Ids->TypesList, Row(First)));
  EXPECT_TRUE(Holds(*Ids->TypesList, Row(Second)));
  // The key is in lower case. One key has one slot, which the later registration takes over, so
  // this lookup answers with the 64-bit type.
  EXPECT_EQ(Lookup("hinst"), Row(Second));
  // Resolving a type name goes the other way and takes the earliest match. The next check repeats
  // it in lower case to show that letter case makes no difference here.
  EXPECT_EQ(Resolve("HINST"), Row(First));
  EXPECT_EQ(Resolve("hinst"), Row(First));
  // The Android member: the same two rows, the second 32-bit.
  RegisterRows(CV::D102Android);
  // Looks the row up by name again, since First and Second are row numbers of the Linux member.
  EXPECT_EQ(Describe(Named(CV::D102Android, "HINST", 2)), "type HINST ktUInt32");
  EXPECT_EQ(Lookup("hinst"), Named(CV::D102Android, "HINST", 2));
}

// Where the added and changed rows leave their elements: fields on their
// owners only, routines in their lists, parameters with their defaults,
// the simple types of each compiler.
TEST_F(SystemD102Mobile, AddedRowsAndTheirElements) {
  RegisterRows(CV::D102Linux64);
  constexpr CV L = CV::D102Linux64;
  // These three are records in the Linux member and must have received their fields. TVarArgList
  // is the telling one: on Android it is a pointer, and the same query is expected to be false
  // further down.
  for (const char* N : {"TVarArgList", "TCPUIDRec", "TSchedParam"})
    EXPECT_TRUE(NamedAs<TPascalType>(L, N)->HasField()) << N;
  // Vectors are compared, so the order of the fields counts as well as their names; a field
  // attached to the wrong record would show up as an extra or missing entry.
  EXPECT_EQ(MemberNames(Named(L, "TVarArgList")), (std::vector<std::string>{"__F1", "__F2", "__F3", "__F4"}));
  EXPECT_EQ(MemberNames(Named(L, "TSchedParam")), (std::vector<std::string>{"sched_priority"}));
  EXPECT_EQ(MemberNames(Named(L, "pthread_attr_t")),
            (std::vector<std::string>{"__detachstate", "__schedpolicy", "__schedparam", "__inheritsched", "__scope",
                                      "__guardsize", "__stackaddr_set", "__stackaddr", "__stacksize"}));
  EXPECT_EQ(MemberNames(Named(L, "TInitContext")),
            (std::vector<std::string>{"OuterContext", "ExcFrame", "InitTable", "InitCount", "Module", "DLLInitState",
                                      "ThreadID", "ExitDllJmpBuf"}));
  EXPECT_EQ(MemberNames(Named(L, "TUnwindException")),
            (std::vector<std::string>{"exception_class", "exception_cleanup", "private_1", "private_2", "reserved"}));
  // Two reasons for finding nothing are mixed here. Names such as sched_priority, _filler and
  // exitdlljmpbuf belong to fields, which are reached through their owner and not by name key.
  // Names such as setfpscr and javacontext have no row in the Linux member at all.
  for (const char* Key : {"sched_priority", "__f1", "eax", "_filler", "exitdlljmpbuf", "__texitdlljumpbuf",
                          "defaultfpscr", "setfpscr", "getfpscr", "feeflushtozero", "femflushtozero",
                          "delphiactivity", "javamachine", "javacontext"})
    EXPECT_EQ(Lookup(Key), nullptr) << Key;
  // GetCPUID: in FuncsList once, only the second parameter defaulted.
  const auto* GetCPUID = Sub(Named(L, "GetCPUID"));
  EXPECT_EQ(Lookup("getcpuid"), GetCPUID);
  EXPECT_TRUE(Holds(*Ids->FuncsList, GetCPUID));
  // An ASSERT, because the checks below index the list: with fewer than two parameters the test
  // must stop before it reads them.
  ASSERT_EQ(GetCPUID->ParamList()->size(), 2u);
  EXPECT_FALSE(GetCPUID->ParamList()->at(0)->IsDefaultParam());
  EXPECT_TRUE(GetCPUID->ParamList()->at(1)->IsDefaultParam());
  // The type word "array" gives a kind and no type.
  for (const char* N : {"TypeImportsTable", "CPUIDTable"}) {
    // A null type with a kind set is a regular state for these variables, so code that reads
    // PasType has to allow for null. It is also what the sample rows print as <ktArrayDyn>.
    const auto* V = NamedAs<TPascalVariable>(L, N);
    EXPECT_EQ(V->PasType(), nullptr) << N;
    EXPECT_EQ(V->PasTypeKind(), KT::ktArrayDyn) << N;
  }
  // Constants without a value keep none.
  for (const char* N : {"FSSegBase", "GSSegBase", "feeDENORMALOPERAND", "femDENORMALOPERAND"})
    EXPECT_LT(NamedAs<TPascalConstant>(L, N)->ValueKey(), 0) << N;
  EXPECT_EQ(Describe(Lookup("tlsindex")), "var TlsIndex: Cardinal");
  // The kind follows the type name each member gives the variable: Cardinal makes it ktUInt32
  // here, Integer makes it ktInt32 on Android.
  EXPECT_EQ(NamedAs<TPascalVariable>(L, "TlsIndex")->PasTypeKind(), KT::ktUInt32);

  RegisterRows(CV::D102Android);
  constexpr CV A = CV::D102Android;
  // Android's TVarArgList is a pointer type, so no fields may hang on it, and none may be left
  // over from the Linux run just before.
  EXPECT_FALSE(NamedAs<TPascalType>(A, "TVarArgList")->HasField());
  EXPECT_EQ(NamedAs<TPascalVariable>(A, "TlsIndex")->PasTypeKind(), KT::ktInt32);
  EXPECT_EQ(MemberNames(Named(A, "pthread_attr_t")),
            (std::vector<std::string>{"flags", "stack_base", "stack_size", "guard_size", "sched_policy",
                                      "sched_priority"}));
  // SetAnsiString: both overloads listed in order, the name finds the second.
  std::vector<const TAbsElement*> Overloads;
  // Walks the list from the front and keeps its order, so that the comparison below proves both
  // that each overload is listed once and that the first registered comes first.
  for (std::int32_t i = 0; i < Ids->ProcsList->GetNumItems(); ++i)
    if (Ids->ProcsList->GetItem(i)->Name() == "SetAnsiString") Overloads.push_back(Ids->ProcsList->GetItem(i));
  EXPECT_EQ(Overloads, (std::vector<const TAbsElement*>{Named(A, "SetAnsiString", 1), Named(A, "SetAnsiString", 2)}));
  // Overloads share one key, and the later one holds it, as with HINST. The first overload can
  // still be reached through the list.
  EXPECT_EQ(Lookup("setansistring"), Named(A, "SetAnsiString", 2));
  EXPECT_EQ(Lookup("varuint32"), Named(A, "varUInt32"));
  EXPECT_EQ(Lookup("varlongword"), Named(A, "varLongWord"));
  // Both constants have the value "$0013", yet they must stay two elements: an equal value does
  // not make one name an alias of the other.
  EXPECT_NE(Named(A, "varUInt32"), Named(A, "varLongWord"));
  // Compares with the kept root itself, not with a type of the same name, so the result type has
  // to be the very TObject element of this run.
  EXPECT_EQ(NamedAs<TPascalFunction>(A, "AcquireExceptionObject")->ResultVar()->PasType(),
            RunPredefined().PredefinedTObjectRoot);

  // PChar is the compiler's simple type: a wide character on Android, a
  // pointer to one on Linux.
  for (const auto& [C, Kind] : {std::pair{CV::D102Android, KT::ktWideChar}, std::pair{CV::D102Linux64, KT::ktPWideChar}}) {
    SCOPED_TRACE(CompilerDisplayName(C));
    RegisterRows(C);
    // Each entry is a routine, which row of that name, and the parameter counted from zero. ChDir
    // with 2 and 0 is the first parameter of its second row; GetModuleFileName with 1 and 1 is its
    // second parameter, as the first is the HMODULE.
    for (const auto& [N, Nth, Index] : {std::tuple{"ChDir", 2, 0}, std::tuple{"GetModuleFileName", 1, 1},
                                        std::tuple{"LoadResourceModule", 1, 0}})
      ExpectPCharParam(C, N, Nth, Index, Kind);
  }
}

// --- A small program analysed for each compiler ---------------------------

namespace {

// Adds nothing to SystemUsesRun; TEST_F takes the suite name from the fixture class, so the class
// gives these tests a suite of their own.
class SystemUsesD102Mobile : public SystemUsesRun {};

}  // namespace

// Every System name of the program resolves to the member's element of that
// name; the names the member lacks stay unresolved, and nothing else does.
TEST_F(SystemUsesD102Mobile, EachCompilerResolvesTheNamesItsMemberDeclares) {
  // Pairs of a variable in the program and the System type it is declared with. The list is the
  // same for both compilers; whether a type should resolve is decided by Lacks below.
  const std::vector<std::pair<const char*, const char*>> TypedVars = {
      {"Unwind", "TUnwindException"}, {"Size", "TSize_T"},     {"Args", "TVarArgList"},
      {"CPUID", "TCPUIDRec"},         {"Sched", "TSchedParam"}, {"Ports", "TMachEHData"}};
  // The routines the program calls and an argument of each.
  const std::vector<std::pair<const char*, const char*>> Calls = {
      {"SetFPSCR", "Status"}, {"GetCPUID", "Leaf"}, {"Set8087CW", "ControlWord"}};
  struct {
    CV Compiler;
    // Names from the two lists above that must stay unresolved for this compiler. Android thus
    // resolves three of the six types and, of the routines, only SetFPSCR; Linux resolves five
    // types and only GetCPUID. TMachEHData and Set8087CW are lacking in both, so each run also has
    // a type and a routine that must not be found.
    std::set<std::string> Lacks;
  } const Cases[] = {
      {CV::D102Android, {"TCPUIDRec", "TSchedParam", "TMachEHData", "GetCPUID", "Set8087CW"}},
      {CV::D102Linux64, {"TMachEHData", "SetFPSCR", "Set8087CW"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    // The same program is parsed again for each compiler, so any difference in what resolves comes
    // from the compiler value.
    Parse("SystemUsesD102Mobile.dpr", parsertest::SF::sfProject, C.Compiler);
    // A fatal failure inside Parse leaves only that function, so it is asked for here; otherwise
    // the checks below would run on a program that was not fully parsed.
    ASSERT_FALSE(HasFatalFailure());
    // The last list holds the variables whose types are expected under both compilers, which is
    // why none of those types appears in Lacks. Status is among them because it is also the
    // argument passed to SetFPSCR.
    ExpectProgramAgainstMember(C.Lacks, TypedVars, Calls,
                               {{"Obj", "TObject"}, {"Intf", "IInterface"}, {"Method", "TMethod"}, {"Status", "UInt32"}});
  }
}
