// The System members of Delphi XE7 (Win32, Win64, OS X, iOS device, iOS
// simulator, Android) and XE6 (Win32, Win64): which compiler runs which
// member, how many registrations of each operation a member makes, where its
// references and roots stand, the statistics of the XE7 Win32 table and the
// rule for default parameters in every member, sample rows, the type names
// that resolve to a placeholder or to the type registered last, what each
// member lacks, and a small program per target in which every System name
// resolves and a name the member lacks does not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/symbols/TypeKinds.h"
#include "predef/SystemMemberSupport.h"
#include "predef/SystemUsesSupport.h"

using namespace predeftest;
using ::testing::ElementsAre;

namespace {

// Checks the System tables of the XE7 and XE6 compilers by registering each table and comparing
// the resulting elements with fixed row numbers, texts and counts. Rows are numbered from 1 in
// registration order, so adding or removing a row shifts the expected numbers of the rows after it
// in that table. The fixture holds one run at a time: a member is registered, its rows, roots and
// name lists are read, and the run is ended before its references are expected to be null. One
// test compares two tables directly without registering them, and the last one resolves System
// names from small programs, one per target.
const TMemberCounts kMembers[] = {
    {CV::DXE7Win32, &DeclareSystemDXE7Win32, 1231, {78, 222, 236, 2, 269, 131, 81, 212}},
    {CV::DXE7Win64, &DeclareSystemDXE7Win64, 1238, {79, 224, 240, 2, 268, 130, 80, 215}},
    {CV::DXE7OSX, &DeclareSystemDXE7OSX, 1209, {74, 224, 227, 2, 254, 135, 81, 212}},
    {CV::DXE7iOSDev, &DeclareSystemDXE7iOSDev, 1187, {69, 236, 223, 2, 243, 129, 71, 214}},
    {CV::DXE7iOSSim, &DeclareSystemDXE7iOSSim, 1200, {74, 227, 220, 2, 250, 135, 81, 211}},
    {CV::DXE7Android, &DeclareSystemDXE7Android, 1200, {73, 234, 223, 2, 253, 130, 71, 214}},
    {CV::DXE6Win32, &DeclareSystemDXE6Win32, 1195, {78, 199, 234, 2, 267, 131, 77, 207}},
    {CV::DXE6Win64, &DeclareSystemDXE6Win64, 1202, {79, 201, 238, 2, 266, 130, 76, 210}},
};

// Adds small readers to the shared run fixture. They cast without asking for the element's class,
// so each caller has to pass a row or lookup result that it knows to be of the right sort.
class SystemXE6XE7 : public SystemMemberRun {
 protected:
  // Compares addresses, not names, so an overload or a second registration with the same name does
  // not count as a match. An empty list gives false.
  static bool InList(const TIdList& L, const TAbsElement* E) {
    for (std::int32_t i = 0; i < L.GetNumItems(); ++i)
      if (L.GetItem(i) == E) return true;
    return false;
  }
  // The argument must be a type and must not be null. Lookup gives null for a name that is not
  // registered, so a missing name passed through here would be dereferenced instead of failing as
  // an expectation.
  static KT KindOf(const TAbsElement* E) { return static_cast<const TPascalType*>(E)->PasTypeKind(); }
  // Reads the type from the function's result variable, so the row has to hold a function. A row
  // that a table registers as a procedure, such as FPower10 at 1182 in XE7 Win32, must not be
  // passed.
  const TPascalType* ResultOf(std::size_t Row) const {
    return RowAs<TPascalFunction>(Row)->ResultVar()->PasType();
  }
};

}  // namespace

TEST(SystemMembersXE6XE7, CompilerValuesSelectTheirMember) {
  ExpectMembersSelected(kMembers);
  // The numbers themselves are pinned, because comparing enumerators alone would not notice a new
  // value inserted before them. XE7 starts at 41 and not directly after 36, so the two families
  // are not one unbroken range.
  EXPECT_EQ(static_cast<int>(CV::DXE6Win32), 35);
  EXPECT_EQ(static_cast<int>(CV::DXE6Win64), 36);
  EXPECT_EQ(static_cast<int>(CV::DXE7Win32), 41);
  EXPECT_EQ(static_cast<int>(CV::DXE7Android), 46);
}

TEST_F(SystemXE6XE7, EachMemberRegistersItsCountPerOperation) {
  // In each entry the total equals the sum of its eight counts. For XE6 Win32 that is 78 + 199 +
  // 234 + 2 + 267 + 131 + 77 + 207 = 1195. A changed row therefore needs both the total and the
  // count of its operation changed.
  ExpectEachMemberCounts(kMembers);
}

// The XE7 members keep six references, the XE6 members four (TMethod and
// TInterfacedObject are kept in none); each stands at its row, the roots
// own their members, the members of TMethod belong to it whether or not it
// is kept, and the end of the run clears all of them.
TEST_F(SystemXE6XE7, ReferencesAndRootsAreTheRowsTheirMemberPlacesThem) {
  // Row numbers are written out for each member because the same element moves between targets:
  // TObject is row 172 on XE7 Win32 but row 123 on OS X. The order of the eight entries matters,
  // since the code below picks them by index.
  struct {
    CV Compiler;
    // TObject, IInterface, Free, TMethod, TInterfacedObject, AllocMem, Move,
    // GetMemory (TMethod and TInterfacedObject 0: not kept)
    std::size_t Rows[8];
    // The iOS members have higher numbers because reference counting sits in TObject there.
    // FRefCount, for example, is owned by TObject on iOS device and simulator, but by
    // TInterfacedObject on XE6 Win32.
    int OfTObject;  // rows owned by TObject
  } const Cases[] = {
      {CV::DXE7Win32, {172, 325, 174, 231, 352, 869, 930, 1189}, 36},
      {CV::DXE7Win64, {176, 333, 178, 239, 360, 876, 937, 1196}, 39},
      {CV::DXE7OSX, {123, 276, 125, 182, 303, 831, 892, 1156}, 36},
      {CV::DXE7iOSDev, {124, 288, 126, 193, 315, 798, 859, 1134}, 46},
      {CV::DXE7iOSSim, {125, 286, 127, 191, 313, 822, 883, 1147}, 43},
      {CV::DXE7Android, {124, 288, 126, 193, 315, 799, 861, 1143}, 46},
      {CV::DXE6Win32, {172, 319, 174, 0, 0, 837, 898, 1153}, 36},
      {CV::DXE6Win64, {176, 327, 178, 0, 0, 844, 905, 1160}, 39},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    // Index 3 is TMethod. Since rows start at 1, a 0 cannot be a real position and can mark the
    // members that keep four references.
    if (C.Rows[3] != 0) {
      ExpectRootsAndReferencesAt(C.Compiler, C.Rows);
    } else {
      // Six entries, not four: the two roots come first, then the four references. Indexes 3 and 4
      // are left out, so AllocMem, Move and GetMemory move up from 5, 6 and 7 to 3, 4 and 5.
      const std::size_t Four[6] = {C.Rows[0], C.Rows[1], C.Rows[2], C.Rows[5], C.Rows[6], C.Rows[7]};
      ExpectRootsAndFourReferencesAt(C.Compiler, Four);
    }
    // Ownership is counted over the whole table instead of only over the rows that follow the
    // root, so a row elsewhere that was attached to TObject or IInterface by mistake changes the
    // result.
    int OfTObject = 0;
    std::vector<std::size_t> OfIInterface;
    for (std::size_t N = 1; N <= Rows.size(); ++N) {
      // The first test guards the cast below, as Owner is read through TAbsBaseElement. Elements
      // that are exactly a Pascal type are passed over as well, so a type does not enter the
      // member counts.
      if (!Row(N)->IsAbsBaseElement() || Row(N)->IsExactly(EC::ecPascalType)) continue;
      const TAbsElement* Owner = static_cast<const TAbsBaseElement*>(Row(N))->Owner();
      if (Owner == RunPredefined().PredefinedTObjectRoot) {
        ++OfTObject;
        // An owner has to be registered before its members. A row numbered at or below TObject's
        // own row that still names it as owner would show that the order was broken.
        EXPECT_GT(N, C.Rows[0]);
      }
      if (Owner == RunPredefined().PredefinedIInterfaceRoot) OfIInterface.push_back(N);
    }
    EXPECT_EQ(OfTObject, C.OfTObject);
    // The members of IInterface are the three rows directly after it and no others. On XE7 Win32
    // the root is row 325, so the list must be 326, 327, 328 in that order.
    EXPECT_THAT(OfIInterface, ElementsAre(C.Rows[1] + 1, C.Rows[1] + 2, C.Rows[1] + 3));
    // Found by name because the case table holds 0 for TMethod in the XE6 members, although the
    // type is registered there too. On XE6 Win32 it is row 231, so the two offsets below read rows
    // 232 and 239.
    const std::size_t TMethodRow = RowNamed(C.Compiler, "TMethod");
    EXPECT_EQ(RowAs<TAbsBaseElement>(TMethodRow + 1)->Owner(), Row(TMethodRow));  // Code
    EXPECT_EQ(RowAs<TAbsBaseElement>(TMethodRow + 8)->Owner(), Row(TMethodRow));  // LessThanOrEqual
    // Has to come last in the loop body: the checks above compare owners with the roots read from
    // the current run, and those roots are null once the run has ended.
    ExpectReferencesClearedByTheEnd();
  }
}

// An XE6 run after an XE7 run: the two references the XE6 member does not
// write hold nothing of the earlier run.
TEST_F(SystemXE6XE7, AnXE6RunKeepsNothingOfAnEarlierRun) {
  RegisterRows(CV::DXE7Win32);
  // Both references must be set in the first run. Otherwise the null checks after the second run
  // would pass even if nothing had been cleared.
  EXPECT_NE(RunPredefined().PredefinedTMethodType, nullptr);
  EXPECT_NE(RunPredefined().PredefinedTInterfacedObjectType, nullptr);
  // The old run is closed and a new one opened before the XE6 member is registered. That member
  // never writes these two references, so only this change of run can make them null.
  EndRun();
  BeginRun();
  RegisterRows(CV::DXE6Win64);
  EXPECT_EQ(RunPredefined().PredefinedTMethodType, nullptr);
  EXPECT_EQ(RunPredefined().PredefinedTInterfacedObjectType, nullptr);
  // Shows that the second run did write its own references, so the nulls above do not come from a
  // registration that failed. Row 178 is the position of Free on XE6 Win64 in the reference test
  // too.
  EXPECT_EQ(RunPredefined().PredefinedTObjectFree, Row(178));
}

// The statistics the XE7 Win32 table states of itself, taken from the
// registered elements, and in every member the rule that a routine with a
// default parameter has exactly one, on its last parameter, a value one.
TEST_F(SystemXE6XE7, StatisticsAndTheDefaultParameterRule) {
  struct {
    CV Compiler;
    int Params, ParamRows, ClassMethods, NoTypeName, WithDefault;
  } const Cases[] = {
      {CV::DXE7Win32, 582, 326, 105, 76, 22}, {CV::DXE7Win64, 583, 326, 105, 76, 22},
      {CV::DXE7OSX, 0, 0, 0, 75, 22},         {CV::DXE7iOSDev, 0, 0, 0, 69, 22},
      {CV::DXE7iOSSim, 0, 0, 0, 75, 22},      {CV::DXE7Android, 0, 0, 0, 69, 22},
      {CV::DXE6Win32, 566, 319, 104, 76, 22}, {CV::DXE6Win64, 567, 319, 104, 76, 22},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    RegisterRows(C.Compiler);
    // The counters are declared inside the loop so that each member starts from zero.
    int Params = 0, ParamRows = 0, ClassMethods = 0, NoTypeName = 0, WithDefault = 0;
    std::map<int, int> Kinds;
    for (std::size_t N = 1; N <= Rows.size(); ++N) {
      const TAbsElement* E = Row(N);
      // IsExactly keeps the count to plain variables and fields. Constants and routines without a
      // type are not part of this figure.
      if (E->IsExactly(EC::ecPascalVariable) || E->IsExactly(EC::ecPascalField)) {
        const auto* T = static_cast<const TAbsTypedElement*>(E);
        // Both conditions are needed. A field such as opaque on OS X has no named type but a known
        // kind, ktArrayDyn, and is not counted. The comparison gives a bool, which adds 1 or 0.
        NoTypeName += T->PasType() == nullptr && T->PasTypeKind() == KT::ktUnknown;
      }
      if (!E->IsA(EC::ecAbsSubprog)) continue;
      // Counted before the parameter check below, so class methods without parameters are
      // included.
      ClassMethods += E->IsClassMethod();
      const auto* S = static_cast<const TAbsSubprog*>(E);
      // A routine may have no list at all or an empty one. Both are skipped, which keeps ParamRows
      // to routines that really take parameters and makes the call to back() further down valid.
      if (!S->ParamList() || S->ParamList()->empty()) continue;
      const auto& L = *S->ParamList();
      ++ParamRows;
      Params += static_cast<int>(L.size());
      for (std::size_t i = 0; i < L.size(); ++i) {
        ++Kinds[static_cast<int>(L[i]->ParamType())];
        if (!L[i]->IsDefaultParam()) continue;
        // With i counted from 0, i + 1 equals the size only for the last parameter. As this is
        // checked for every default parameter, a routine that passes can have at most one.
        EXPECT_EQ(i + 1, L.size()) << "row " << N << " " << E->Name();
        EXPECT_EQ(L[i]->ParamType(), TElementFlags::efValue_Param) << "row " << N;
      }
      // Adds one per routine, not per parameter. Together with the check above, this makes the
      // count equal to the number of default parameters in the table.
      WithDefault += L.back()->IsDefaultParam();
    }
    // A 0 in Params means that the figures are not stated for this member, and ParamRows and
    // ClassMethods are then skipped with it. The number of routines with a default parameter is
    // still compared for every member.
    if (C.Params) {
      EXPECT_EQ(Params, C.Params);
      EXPECT_EQ(ParamRows, C.ParamRows);
      EXPECT_EQ(ClassMethods, C.ClassMethods);
    }
    if (C.NoTypeName) {
      EXPECT_EQ(NoTypeName, C.NoTypeName);
    }
    EXPECT_EQ(WithDefault, C.WithDefault);
    if (C.Compiler == CV::DXE7Win32) {
      // efValue_Param .. efUntypedOut_Param
      EXPECT_EQ(Kinds, (std::map<int, int>{{46, 392}, {47, 143}, {48, 3}, {49, 32}, {50, 6}, {51, 1}, {52, 5}}));
    }
  }
}

// Rows of the tables by name: the row they stand at and what they make
// (kind, type, parameters, directives, visibility, value text).
TEST_F(SystemXE6XE7, SampleRows) {
  // Nth tells apart rows of one name, counted from 1: on XE7 Win32 the third Create is row 251 and
  // the fourth row 252. In Text, the number before a parameter's type is its parameter kind, a
  // closing = marks a default, - stands for no type, <kt...> for a kind without a named type, #
  // for an ordinal, braces hold the visibility, and class at the end marks a class method.
  const struct {
    CV Compiler;
    const char* Name;
    int Nth;
    std::size_t Row;
    const char* Text;
  } Cases[] = {
      {CV::DXE7Win32, "ModuleIsLib", 1, 1, "var ModuleIsLib: Boolean"},
      {CV::DXE7Win32, "DllProcEx", 1, 9, "var DllProcEx: - [absolute]"},
      {CV::DXE7Win32, "HINST", 1, 13, "type HINST ktUnknown"},
      {CV::DXE7Win32, "RTLVersion", 1, 72, "const RTLVersion = \"28.00\""},
      {CV::DXE7Win32, "TArray", 1, 171, "type TArray<1> ktArrayDyn"},
      {CV::DXE7Win32, "ClassType", 1, 177, "sfunc ClassType of TObject(): TObject {33}"},
      {CV::DXE7Win32, "FieldAddress", 1, 178, "sfunc FieldAddress of TObject(47 TObject): Pointer [overload] {33}"},
      {CV::DXE7Win32, "Create", 1, 173, "ctor Create of TObject() {33}"},
      {CV::DXE7Win32, "Free", 1, 174, "sproc Free of TObject() {33}"},
      {CV::DXE7Win32, "Destroy", 1, 190, "dtor Destroy of TObject() [virtual] {33}"},
      {CV::DXE7Win32, "Destroy", 2, 285, "sproc Destroy of TMonitor() [overload] {29}"},
      {CV::DXE7Win32, "Create", 3, 251, "ctor Create of StoredAttribute(47 Boolean) [overload] {33}"},
      {CV::DXE7Win32, "Create", 4, 252, "ctor Create of StoredAttribute(47 UnicodeString) [overload] {33}"},
      {CV::DXE7Win32, "Destroy", 3, 298, "sproc Destroy of TMonitor(47 TObject) [overload] {29} class"},
      {CV::DXE7Win32, "MonitorEnter", 1, 312, "func MonitorEnter(47 TObject, 46 Cardinal =): Boolean"},
      {CV::DXE7Win32, "GetEnumerator", 1, 336, "sfunc GetEnumerator of IEnumerable(): IEnumerator {33}"},
      {CV::DXE7Win32, "GetEnumerator", 2, 340, "sfunc GetEnumerator of IEnumerable<1>(): IEnumerator<1> {33}"},
      {CV::DXE7Win32, "objDestroyingFlag", 1, 353, "const objDestroyingFlag of TInterfacedObject"},
      {CV::DXE7Win32, "GetRefCount", 1, 354, "sfunc GetRefCount of TInterfacedObject(): Integer {29}"},
      {CV::DXE7Win32, "__MarkDestroying", 1, 361, "sproc __MarkDestroying of TInterfacedObject(48 -) {31} class"},
      {CV::DXE7Win32, "tkUnknown", 1, 574, "const tkUnknown of TTypeKind #0"},
      {CV::DXE7Win32, "tkProcedure", 1, 595, "const tkProcedure of TTypeKind #21"},
      {CV::DXE7Win32, "kind", 1, 598, "field kind of TDynArrayTypeInfo: TTypeKind {33}"},
      {CV::DXE7Win32, "FixArray<1>", 1, 716,
       "sfunc FixArray<1> of TMarshal(47 TArray<1>): TPtrWrapper [overload] {36} class"},
      {CV::DXE7Win32, "ReadByte", 1, 700,
       "sfunc ReadByte of TMarshal(46 TPtrWrapper, 46 NativeInt =): Byte {36} class"},
      {CV::DXE7Win32, "ReadStringAsAnsi", 2, 730,
       "sfunc ReadStringAsAnsi of TMarshal(46 Word, 46 TPtrWrapper, 46 Integer =): <ktUnicodeString> [overload] {36} class"},
      {CV::DXE7Win32, "BeginThread", 1, 888,
       "func BeginThread(46 Pointer, 46 LongWord, 46 TThreadFunc, 46 Pointer, 46 LongWord, 49 TThreadID): THandle"},
      {CV::DXE7Win32, "FRaiseExcept", 1, 962, "proc FRaiseExcept(46 UInt32, 46 Boolean =)"},
      {CV::DXE7Win32, "FPower10", 1, 1182, "proc FPower10() [deprecated]"},
      {CV::DXE7Win32, "DynArrayCopyRange", 1, 1174,
       "proc DynArrayCopyRange(49 Pointer, 46 Pointer, 46 Pointer, 46 NativeInt, 46 NativeInt)"},
      {CV::DXE7Win32, "DynArrayAssign", 1, 1179, "proc DynArrayAssign(49 Pointer, 46 Pointer, 46 Pointer)"},
      {CV::DXE7Win32, "Pos", 4, 1160,
       "func Pos(47 TRaiseExceptObjProc, 47 TRaiseExceptObjProc, 46 Integer =): Integer [overload]"},
      {CV::DXE7Win32, "reObjectDisposed", 1, 1221, "const reObjectDisposed of TRuntimeError #28"},
      {CV::DXE7Win32, "Instance", 1, 1019, "field Instance of TLibModule: HINST {33}"},
      {CV::DXE7Win32, "FindHInstance", 1, 1037, "func FindHInstance(46 Pointer): HINST"},
      {CV::DXE7Win32, "UnicodeFromLocaleChars", 1, 1231,
       "func UnicodeFromLocaleChars(46 Cardinal, 46 Cardinal, 46 PLongBool, 46 Integer, 46 PWideChar, 46 Integer): Integer [overload]"},
      {CV::DXE7Win64, "dbkFCallWrapperAddr", 1, 12, "var dbkFCallWrapperAddr: Pointer"},
      {CV::DXE7Win64, "GSSegBase", 1, 15, "const GSSegBase"},
      {CV::DXE7Win64, "PInitContext", 1, 16, "type PInitContext ktUnknown"},
      {CV::DXE7Win64, "PackageInfo", 1, 17, "type PackageInfo ktUnknown"},
      {CV::DXE7Win64, "HINST", 1, 18, "type HINST ktUnknown"},
      {CV::DXE7Win64, "VclInit", 1, 19, "proc VclInit(46 Boolean, 46 Boolean, 46 HINST, 46 Boolean) [cdecl]"},
      {CV::DXE7Win64, "IntPtr", 1, 82, "type IntPtr ktInt64"},
      {CV::DXE7Win64, "vmtArcOffset", 1, 137, "const vmtArcOffset = \"0\""},
      {CV::DXE7Win64, "vmtParent", 1, 149, "const vmtParent"},
      {CV::DXE7Win64, "CPP_ABI_3", 1, 197, "sproc CPP_ABI_3 of TObject() [virtual] {33}"},
      {CV::DXE7Win64, "_Filler", 1, 232, "field _Filler of TInterfaceEntry: LongWord {33}"},
      {CV::DXE7Win64, "OuterContext", 1, 1128, "field OuterContext of TInitContext: PInitContext {33}"},
      {CV::DXE7Win64, "ExitDllJmpBuf", 1, 1136, "field ExitDllJmpBuf of TInitContext: TInitContext {33}"},
      {CV::DXE7Win64, "RaiseExceptionProc", 1, 798, "var RaiseExceptionProc: TRaiseExceptionProc"},
      {CV::DXE7Win64, "femALLEXCEPT", 1, 960, "const femALLEXCEPT = \"$1F80\""},
      {CV::DXE7Win64, "ferTONEAREST", 1, 962, "const ferTONEAREST = \"$0000\""},
      {CV::DXE7Win64, "ContextRecord", 1, 1154, "field ContextRecord of TExceptionPointers: TExceptionPointers {33}"},
            {CV::DXE7Win64, "FPower10", 1, 1189, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},
      {CV::DXE7OSX, "ExeBaseAddress", 1, 1, "const ExeBaseAddress"},
      {CV::DXE7OSX, "dbkFCallWrapperAddr", 1, 13, "var dbkFCallWrapperAddr: Pointer"},
      {CV::DXE7OSX, "GetTextStart", 1, 16, "func GetTextStart(): NativeInt [platform]"},
      {CV::DXE7OSX, "PInitContext", 1, 18, "type PInitContext ktUnknown"},
      {CV::DXE7OSX, "GetThisModuleHandle", 1, 22, "func GetThisModuleHandle(): LongWord"},
      {CV::DXE7OSX, "RaiseException", 1, 707, "field RaiseException of TUnwinder: - {33}"},
      {CV::DXE7OSX, "GetUnwinder", 1, 734, "proc GetUnwinder(49 TUnwinder)"},
      {CV::DXE7OSX, "SysRegisterIPLookupFunc", 1, 738,
       "func SysRegisterIPLookupFunc(46 LongInt, 46 LongInt, 46 Pointer, 46 LongInt, 46 TUnwinderLookup): LongBool"},
      {CV::DXE7OSX, "ArgValues", 1, 773, "var ArgValues: TRaiseExceptionProc [platform]"},
      {CV::DXE7OSX, "UTF8CompareLocale", 1, 802, "func UTF8CompareLocale(): Pointer"},
      {CV::DXE7OSX, "SetUTF8CompareLocale", 1, 803,
       "func SetUTF8CompareLocale(47 UnicodeString): Boolean [platform]"},
      {CV::DXE7OSX, "FindResource", 1, 814, "func FindResource(46 HMODULE, 46 PChar, 46 PChar): TResourceHandle"},
      {CV::DXE7OSX, "PTHREAD_ATTR_SIZE", 1, 837, "const PTHREAD_ATTR_SIZE = \"36\""},
      {CV::DXE7OSX, "opaque", 1, 841, "field opaque of TSchedParam: <ktArrayDyn> {33}"},
      {CV::DXE7OSX, "BeginThread", 1, 850,
       "func BeginThread(46 PThreadAttr, 46 TThreadFunc, 46 Pointer, 49 TThreadID): Integer"},
      {CV::DXE7OSX, "InstanceVar", 1, 987, "field InstanceVar of TLibModule: Pointer [platform] {33}"},
      {CV::DXE7OSX, "GetModuleFileName", 1, 1016,
       "func GetModuleFileName(46 HMODULE, 46 PChar, 46 Integer): Integer"},
      {CV::DXE7OSX, "HINST", 1, 811, "type HINST ktUInt32"},
      {CV::DXE7OSX, "TRaisedException", 1, 1101, "type TRaisedException ktRecord"},
      {CV::DXE7OSX, "StringElementSize", 3, 1118, "func StringElementSize(47 TExceptionRecord): Word [overload]"},
      {CV::DXE7OSX, "reCodesetConversion", 1, 1188, "const reCodesetConversion of TRuntimeError #28"},
      {CV::DXE7OSX, "GetLastError", 1, 1192, "func GetLastError(): Integer"},
      {CV::DXE7OSX, "LocaleCharsFromUnicode", 2, 1202,
       "func LocaleCharsFromUnicode(47 PLongBool, 46 Cardinal, 46 PWideChar, 46 Integer, 46 PLongBool, 46 Integer, 46 PLongBool, 46 PLongBool): Integer [overload]"},
      {CV::DXE7OSX, "LibCPP", 1, 1209, "const LibCPP = \"stdc++\""},
      {CV::DXE7iOSDev, "ExeBaseAddress", 1, 1, "const ExeBaseAddress"},
      {CV::DXE7iOSDev, "TlsStart", 1, 2, "var TlsStart: NativeInt"},
      {CV::DXE7iOSDev, "VclInit", 1, 18, "proc VclInit(46 Boolean, 46 Boolean, 46 PackageInfo, 46 Boolean) [cdecl]"},
      {CV::DXE7iOSDev, "HINST", 1, 19, "type HINST ktUnknown"},
      {CV::DXE7iOSDev, "HINST", 2, 778, "type HINST ktUInt32"},
      {CV::DXE7iOSDev, "vtChar", 1, 67, "const vtChar"},
      {CV::DXE7iOSDev, "vmtArcOffset", 1, 83, "const vmtArcOffset"},
      {CV::DXE7iOSDev, "vmtObjRelease", 1, 97, "const vmtObjRelease"},
      {CV::DXE7iOSDev, "__ObjAddRef", 1, 133, "sfunc __ObjAddRef of TObject(): Integer [virtual] {33}"},
      {CV::DXE7iOSDev, "Destroy", 1, 144, "dtor Destroy of TObject() [virtual] {31}"},
      {CV::DXE7iOSDev, "CPP_ABI_1", 1, 145, "sproc CPP_ABI_1 of TObject() [virtual] {31}"},
      {CV::DXE7iOSDev, "objDestroyingFlag", 1, 150, "const objDestroyingFlag of TObject"},
      {CV::DXE7iOSDev, "objDisposedFlag", 1, 151, "const objDisposedFlag of TObject"},
      {CV::DXE7iOSDev, "FRefCount", 1, 152, "field FRefCount of TObject: Integer {31}"},
      {CV::DXE7iOSDev, "__SetDisposed", 1, 170, "sfunc __SetDisposed of TObject(48 -): Boolean {31} class"},
      {CV::DXE7iOSDev, "CheckForCyclesProc", 1, 215, "type CheckForCyclesProc ktProceduralType"},
      {CV::DXE7iOSDev, "MarshaledAString", 1, 34, "type MarshaledAString ktUnknown"},
      {CV::DXE7iOSDev, "VObject", 1, 555, "field VObject of TVarRec: Pointer {33}"},
      {CV::DXE7iOSDev, "DefaultFPSCR", 1, 761, "var DefaultFPSCR: UInt32 [platform]"},
      {CV::DXE7iOSDev, "feeINEXACT", 1, 870, "const feeINEXACT = \"$0010\""},
      {CV::DXE7iOSDev, "feeFLUSHTOZERO", 1, 875, "const feeFLUSHTOZERO"},
      {CV::DXE7iOSDev, "ferALLROUND", 1, 888, "const ferALLROUND = \"$00C00000\""},
      {CV::DXE7iOSDev, "GetFPSCR", 1, 899, "func GetFPSCR(): UInt32 [platform]"},
      {CV::DXE7iOSDev, "Key", 1, 979, "field Key of TResStringRec: MarshaledAString {33}"},
      {CV::DXE7iOSDev, "ExcFrame", 1, 1048, "field ExcFrame of TInitContext: Pointer {33}"},
      {CV::DXE7iOSDev, "_URC_FAILURE", 1, 1066, "const _URC_FAILURE of TUnwindReasonCode #9"},
      {CV::DXE7iOSDev, "exception_cleanup", 1, 1070,
       "field exception_cleanup of TUnwindException: TUnwindException {33}"},
      {CV::DXE7iOSDev, "ExceptObjProc", 1, 1089, "var ExceptObjProc: TGetExceptionObject"},
      {CV::DXE7iOSDev, "StringOfChar", 2, 1107,
       "func StringOfChar(46 TGetExceptionObject, 46 Integer): TGetExceptionObject [overload]"},
      {CV::DXE7iOSDev, "FPower10", 1, 1127, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},
      {CV::DXE7iOSDev, "LibCPP", 1, 1187, "const LibCPP = \"c++\""},
      {CV::DXE7iOSSim, "vtChar", 1, 68, "const vtChar"},
      {CV::DXE7iOSSim, "vmtArcOffset", 1, 84, "const vmtArcOffset"},
      {CV::DXE7iOSSim, "CPP_ABI_ADJUST", 1, 85, "const CPP_ABI_ADJUST = \"0\""},
      {CV::DXE7iOSSim, "vmtObjAddRef", 1, 97, "const vmtObjAddRef"},
      {CV::DXE7iOSSim, "Destroy", 1, 145, "dtor Destroy of TObject() [virtual] {31}"},
      {CV::DXE7iOSSim, "objDestroyingFlag", 1, 148, "const objDestroyingFlag of TObject"},
      {CV::DXE7iOSSim, "FRefCount", 1, 150, "field FRefCount of TObject: Integer {31}"},
      {CV::DXE7iOSSim, "__MarkDestroying", 1, 167, "sproc __MarkDestroying of TObject(48 -) {31} class"},
      {CV::DXE7iOSSim, "QueryInterface", 2, 314,
       "sfunc QueryInterface of TInterfacedObject(47 TGUID, 52 -): HRESULT [stdcall] {31}"},
      {CV::DXE7iOSSim, "VObject", 1, 553, "field VObject of TVarRec: Pointer {33}"},
      {CV::DXE7iOSSim, "Reset8087CW", 1, 922, "proc Reset8087CW() [platform]"},
      {CV::DXE7iOSSim, "Set8087CW", 1, 923, "proc Set8087CW(46 Word) [platform]"},
      {CV::DXE7iOSSim, "Get8087CW", 1, 924, "func Get8087CW(): Word [platform]"},
      {CV::DXE7iOSSim, "LibCPP", 1, 1200, "const LibCPP = \"stdc++\""},
      {CV::DXE7Android, "UTF8CompareCollator", 1, 769, "func UTF8CompareCollator(): Pointer"},
      {CV::DXE7Android, "UTF8CompareLocale", 1, 770, "func UTF8CompareLocale(): MarshaledAString"},
      {CV::DXE7Android, "TSize_T", 1, 805, "type TSize_T ktUInt32"},
      {CV::DXE7Android, "flags", 1, 807, "field flags of pthread_attr_t: UInt32 {33}"},
      {CV::DXE7Android, "stack_size", 1, 809, "field stack_size of pthread_attr_t: TSize_T {33}"},
      {CV::DXE7Android, "sched_priority", 1, 812, "field sched_priority of pthread_attr_t: Int32 {33}"},
      {CV::DXE7Android, "barrier_cache_bitpattern", 1, 1077,
       "field barrier_cache_bitpattern of TUnwindException: <ktArrayDyn> {33}"},
      {CV::DXE7Android, "ehtp", 1, 1080, "field ehtp of TUnwindException: NativeUInt {33}"},
      {CV::DXE7Android, "reserved1", 1, 1082, "field reserved1 of TUnwindException: UInt32 {33}"},
      {CV::DXE7Android, "DelphiActivity", 1, 1196, "var DelphiActivity: Pointer"},
      {CV::DXE7Android, "HICUUC", 1, 1197, "var HICUUC: NativeUInt"},
      {CV::DXE7Android, "LibICUSuffix", 1, 1199, "var LibICUSuffix: UnicodeString"},
      {CV::DXE7Android, "LibCPP", 1, 1200, "const LibCPP = \"gnustl_static\""},
      {CV::DXE6Win32, "RTLVersion", 1, 72, "const RTLVersion = \"27.00\""},
      {CV::DXE6Win32, "TMethod", 1, 231, "type TMethod ktRecord"},
      {CV::DXE6Win32, "Code", 1, 232, "field Code of TMethod: Pointer {33}"},
      {CV::DXE6Win32, "VolatileAttribute", 1, 246, "type VolatileAttribute ktClass"},
      {CV::DXE6Win32, "TThreadID", 1, 247, "type TThreadID ktUInt32"},
      {CV::DXE6Win32, "Destroy", 2, 279, "sproc Destroy of TMonitor() [overload] {0}"},
      {CV::DXE6Win32, "Create", 3, 358, "ctor Create of TAggregatedObject(47 IInterface) {33}"},
      {CV::DXE6Win32, "Destroy", 3, 292, "sproc Destroy of TMonitor(47 TObject) [overload] {29} class"},
      {CV::DXE6Win32, "FRefCount", 1, 347, "field FRefCount of TInterfacedObject: Integer {31}"},
      {CV::DXE6Win32, "AfterConstruction", 2, 351, "sproc AfterConstruction of TInterfacedObject() [override] {33}"},
      {CV::DXE6Win32, "NewInstance", 2, 353,
       "sfunc NewInstance of TInterfacedObject(): TObject [override] {33} class"},
      {CV::DXE6Win32, "OleVariant", 1, 563, "type OleVariant ktUnknown"},
      {CV::DXE6Win32, "PDynArrayTypeInfo", 1, 564, "type PDynArrayTypeInfo ktPointer"},
      {CV::DXE6Win32, "kind", 1, 566, "field kind of TDynArrayTypeInfo: Byte {33}"},
      {CV::DXE6Win32, "DynArraySetLength", 1, 1140,
       "proc DynArraySetLength(49 Pointer, 46 Pointer, 46 NativeInt, 46 PNativeInt)"},
      {CV::DXE6Win32, "DynArrayIndex", 1, 1141,
       "func DynArrayIndex(46 Pointer, 47 ktArrayDyn, 46 Pointer): Pointer [overload]"},
      {CV::DXE6Win32, "reObjectDisposed", 1, 1185, "const reObjectDisposed of TRuntimeError #28"},
      {CV::DXE6Win64, "PInitContext", 1, 16, "type PInitContext ktUnknown"},
      {CV::DXE6Win64, "PackageInfo", 1, 17, "type PackageInfo ktUnknown"},
      {CV::DXE6Win64, "HINST", 1, 18, "type HINST ktUnknown"},
      {CV::DXE6Win64, "VclInit", 1, 19, "proc VclInit(46 Boolean, 46 Boolean, 46 HINST, 46 Boolean) [cdecl]"},
      {CV::DXE6Win64, "CPP_ABI_1", 1, 195, "sproc CPP_ABI_1 of TObject() [virtual] {33}"},
      {CV::DXE6Win64, "OuterContext", 1, 1096, "field OuterContext of TInitContext: PInitContext {33}"},
      {CV::DXE6Win64, "InitTable", 1, 1098, "field InitTable of TInitContext: PackageInfo {33}"},
      {CV::DXE6Win64, "ExitDllJmpBuf", 1, 1104, "field ExitDllJmpBuf of TInitContext: TInitContext {33}"},
      {CV::DXE6Win64, "NumSmallBlockTypes", 1, 513, "const NumSmallBlockTypes = \"46\""},
      {CV::DXE6Win64, "RaiseExceptionProc", 1, 766, "var RaiseExceptionProc: TRaiseExceptionProc"},
      {CV::DXE6Win64, "ContextRecord", 1, 1122, "field ContextRecord of TExceptionPointers: TExceptionPointers {33}"},
            {CV::DXE6Win64, "StringOfChar", 2, 1137,
       "func StringOfChar(46 TExceptionPointers, 46 Integer): TExceptionPointers [overload]"},
      {CV::DXE6Win64, "FPower10", 1, 1153, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},
      {CV::DXE7Win64, "Pos", 1, 1164, "func Pos(47 TExceptionPointers, 47 TExceptionPointers, 46 Integer =): Integer [overload]"},
      {CV::DXE6Win64, "Pos", 1, 1132, "func Pos(47 TExceptionPointers, 47 TExceptionPointers, 46 Integer =): Integer [overload]"},
  };
  // Some expected types look odd but follow the fallback rule. Pos on XE7 Win32 shows
  // TRaiseExceptObjProc for its string parameters, because the name they use has no type and that
  // was the type registered last. Moving or adding a type before such a row changes its text.
  ExpectRowsAndTexts(Cases);
  // The last row of each target outside Windows.
  for (const auto& [Compiler, Value] : {std::pair{CV::DXE7OSX, "stdc++"}, std::pair{CV::DXE7iOSDev, "c++"},
                                        std::pair{CV::DXE7iOSSim, "stdc++"},
                                        std::pair{CV::DXE7Android, "gnustl_static"}}) {
    SCOPED_TRACE(CompilerDisplayName(Compiler));
    RegisterRows(Compiler);
    // Rows.size() is also the number of the last row, as rows count from 1: 1209 on OS X and 1187
    // on iOS device. A row added at the end of one of these tables makes this fail even if its
    // sample rows still match.
    EXPECT_EQ(Describe(Row(Rows.size())), std::string("const LibCPP = \"") + Value + "\"");
    EXPECT_EQ(Describe(Row(1)), "const ExeBaseAddress");
  }
}

// Type names take the first type of their name (a generic one as Name<n>),
// and a name no type has yet takes the type registered last; routines
// changed into functions are filed as functions.
TEST_F(SystemXE6XE7, TypeNamesAndWhereRoutinesAreFiled) {
  {
    SCOPED_TRACE("DXE7Win32");
    RegisterRows(CV::DXE7Win32);
    // Forward references of TObject fall back to TObject itself.
    EXPECT_EQ(ResultOf(177), Row(172));                         // ClassType: TClass
    // No type named TGUID exists yet when row 180 is registered. The latest type at that point is
    // TObject at row 172, so the parameter gets that one and keeps it after TGUID is registered.
    EXPECT_EQ(Param(180, 0)->PasType(), Row(172));              // GetInterface: TGUID
    // HINST and PackageInfo: the first registration is found, the name key
    // holds the second.
    EXPECT_EQ(RowAs<TPascalField>(1019)->PasType(), Row(13));  // TLibModule.Instance
    // The field reports the kind of the row it was bound to, ktUnknown from row 13, and not that
    // of the later HINST.
    EXPECT_EQ(RowAs<TPascalField>(1019)->PasTypeKind(), KT::ktUnknown);
    EXPECT_EQ(ResultOf(1037), Row(13));                         // FindHInstance
    // Type references and Lookup answer differently for a repeated name: a reference takes the
    // first registration, Lookup the last. Code that mixes the two can get two different HINST
    // elements.
    EXPECT_EQ(Lookup("hinst"), Row(RowNamed(CV::DXE7Win32, "HINST", 2)));
    EXPECT_EQ(KindOf(Row(RowNamed(CV::DXE7Win32, "HINST", 2))), KT::ktUInt32);
    // The generic interfaces beside their plain namesakes.
    EXPECT_EQ(ResultOf(336), Row(331));                         // IEnumerable.GetEnumerator
    // The number of generic parameters is part of the name used for the search. Without it,
    // IEnumerator<1> would find the plain IEnumerator at row 331 first.
    EXPECT_EQ(ResultOf(340), Row(337));                         // IEnumerator<1>, the generic
    // T belongs to the generic type and has no row of its own, so it gets the shared placeholder
    // and not the type registered last.
    EXPECT_EQ(ResultOf(338), RunPredefined().PredefinedGenericPlaceholder);  // T
    EXPECT_EQ(Param(716, 0)->PasType(), Row(171));              // TArray<1>
    // Names no row registers.
    EXPECT_EQ(Param(70, 0)->PasType(), Row(RowNamed(CV::DXE7Win32, "TDelayedLoadHook")));  // _PAnsiChr
    // The same fallback as for row 70, but with another result, since more types were registered
    // in between.
    EXPECT_EQ(Param(1160, 0)->PasType(), Row(RowNamed(CV::DXE7Win32, "TRaiseExceptObjProc")));
    // TTypeKind stands at row 573, directly before its first value tkUnknown at 574. The XE6 table
    // declares this same field as Byte, which is checked further down.
    EXPECT_EQ(RowAs<TPascalField>(598)->PasType(), Row(573));   // kind: TTypeKind
    // Row 1160 is the fourth Pos, so for overloads too the name key holds the one registered last.
    EXPECT_EQ(Lookup("pos"), Row(1160));
    EXPECT_TRUE(Row(1182)->IsExactly(EC::ecPascalProcedure));   // FPower10
  }
  // Each member gets a run of its own, so names and types left by the previous table cannot
  // satisfy a lookup in the next one.
  EndRun();
  BeginRun();
  {
    SCOPED_TRACE("DXE7Win64");
    RegisterRows(CV::DXE7Win64);
    // HINST is row 18 and VclInit row 19, so the name is already known and no fallback takes
    // place. The iOS device table has the two the other way round.
    EXPECT_EQ(Param(19, 2)->PasType(), Row(18));                // VclInit: the first HINST
    EXPECT_EQ(Param(19, 2)->PasTypeKind(), KT::ktUnknown);
    // The later HINST is the one found by name, with a 64-bit kind here, while the parameter above
    // stays bound to the first one of unknown kind.
    EXPECT_EQ(KindOf(Lookup("hinst")), KT::ktUInt64);
    EXPECT_EQ(KindOf(Lookup("nativeint")), KT::ktInt64);
    // PInitContext was registered at row 16, so this field finds its real type. ExitDllJmpBuf in
    // the same record names a type that has no row and shows TInitContext instead.
    EXPECT_EQ(RowAs<TPascalField>(1128)->PasType(), Row(16));   // OuterContext: PInitContext
    // FPower10 returns a value here but is a procedure in the Win32 table. The checks that follow
    // make sure that the element kept its directive and is found in the list of functions and
    // under its name.
    EXPECT_TRUE(Row(1189)->IsExactly(EC::ecPascalFunction));    // FPower10
    EXPECT_TRUE(Row(1189)->Directives().Contains(TDirective::pdDeprecated));
    EXPECT_TRUE(InList(*Ids->FuncsList, Row(1189)));
    EXPECT_EQ(Lookup("fpower10"), Row(1189));
    // An element changed into a function must also be absent from the list of procedures; being
    // present in the right list alone would not show that.
    EXPECT_FALSE(InList(*Ids->ProcsList, Row(1189)));
    EXPECT_EQ(Lookup("raiselist"), nullptr);
  }
  EndRun();
  BeginRun();
  {
    SCOPED_TRACE("DXE7OSX");
    RegisterRows(CV::DXE7OSX);
    EXPECT_EQ(Param(850, 0)->PasType(), Row(RowNamed(CV::DXE7OSX, "PThreadAttr")));  // BeginThread
    // On OS X the first HINST is already the one with a known kind, at row 811, so Instance has
    // kind ktUInt32. The same field on XE7 Win32 has an unknown kind.
    EXPECT_EQ(RowAs<TPascalField>(RowNamed(CV::DXE7OSX, "Instance"))->PasTypeKind(), KT::ktUInt32);
    EXPECT_TRUE(Row(802)->IsExactly(EC::ecPascalFunction));     // UTF8CompareLocale
    EXPECT_TRUE(InList(*Ids->FuncsList, Row(802)));
    // The element must not stay in the list of variables once it is filed as a function, or it
    // would be found in two lists.
    EXPECT_FALSE(InList(*Ids->VarsList, Row(802)));
    EXPECT_EQ(Lookup("stringelementsize"), Row(1118));
  }
  EndRun();
  BeginRun();
  {
    SCOPED_TRACE("DXE7iOSDev");
    RegisterRows(CV::DXE7iOSDev);
    // VclInit is row 18 and HINST only row 19, so the name is unknown when the parameter is bound.
    // The latest type is then PackageInfo at row 17, and the parameter takes it.
    EXPECT_EQ(Param(18, 2)->PasType(), Row(17));                // VclInit: PackageInfo
    EXPECT_EQ(Row(17)->Name(), "PackageInfo");
    // Row 315 is TInterfacedObject. It has only the three interface methods here, because the
    // reference count and the methods around it belong to TObject in this member.
    EXPECT_THAT(MemberNames(RowAs<TPascalType>(315)), ElementsAre("QueryInterface", "_AddRef", "_Release"));
  }
  EndRun();
  BeginRun();
  {
    SCOPED_TRACE("DXE7iOSSim");
    RegisterRows(CV::DXE7iOSSim);
    EXPECT_EQ(KindOf(Lookup("pchar")), KT::ktWideChar);
    EXPECT_EQ(Lookup("objdestroyingflag"), Row(148));
    // TObject has a field on this target, FRefCount at row 150, and the type has to report it.
    EXPECT_TRUE(static_cast<TPascalType*>(RunPredefined().PredefinedTObjectRoot)->HasField());
  }
  EndRun();
  BeginRun();
  {
    SCOPED_TRACE("DXE6Win32");
    RegisterRows(CV::DXE6Win32);
    // The XE6 table has no TTypeKind, and this field is declared as Byte, a type that is
    // registered. The result is thus a true match and not the fallback.
    EXPECT_EQ(RowAs<TPascalField>(566)->PasType(), Lookup("byte"));  // kind: Byte
    // Names are given in lower case, as they are for the other lookups in this test. Each of them
    // must be unknown after the XE6 member alone has been registered.
    for (const char* Name : {"storedattribute", "ttypekind", "tkunknown", "tkprocedure", "dynarraycopy",
                             "dynarraycopyrange", "dynarrayunique", "dynarrayassign"})
      EXPECT_EQ(Lookup(Name), nullptr) << Name;
    // The list is compared in order and in full, so a member added to, moved within or dropped
    // from TInterfacedObject fails here. NewInstance is part of it although it is a class method.
    EXPECT_THAT(MemberNames(RowAs<TPascalType>(RowNamed(CV::DXE6Win32, "TInterfacedObject"))),
                ElementsAre("FRefCount", "QueryInterface", "_AddRef", "_Release", "AfterConstruction",
                            "BeforeDestruction", "NewInstance"));
  }
}

// XE6 on Win32 is the XE5 Win32 table with the XE6 version.
TEST_F(SystemXE6XE7, XE6ForWin32DiffersFromXE5OnlyInItsVersion) {
  const TSystemRowTable& A = *SystemTableOf(CV::DXE6Win32);
  const TSystemRowTable& B = *SystemTableOf(CV::DXE5Win32);
  // ASSERT stops the test here, since the loop takes its limit from A and reads B with the same
  // index. With fewer rows in B it would read past the end.
  ASSERT_EQ(A.NumRows, B.NumRows);
  std::vector<std::string> Differ;
  for (std::uint32_t i = 0; i < A.NumRows; ++i) {
    const TSystemRow& X = A.Rows[i];
    const TSystemRow& Y = B.Rows[i];
    // Texts and directive sets are read through the table that owns them and compared by content,
    // because the two tables need not store them at the same positions. For the same reason
    // FirstParam is left out: only the number of parameters has to match.
    bool Same = X.Op == Y.Op && X.Kind == Y.Kind && X.Visibility == Y.Visibility && X.Flags == Y.Flags &&
                A.Text(X.Name) == B.Text(Y.Name) && A.Text(X.TypeName) == B.Text(Y.TypeName) &&
                A.Text(X.Value) == B.Text(Y.Value) && X.Owner == Y.Owner && X.Outer == Y.Outer &&
                X.NumParams == Y.NumParams && A.DirectiveSets[X.Directives] == B.DirectiveSets[Y.Directives] &&
                X.NumGenericParams == Y.NumGenericParams && X.Ref == Y.Ref;
    // Same is part of the loop condition for two reasons: parameters are read only when both rows
    // have the same number of them, and the loop ends at the first difference.
    for (std::uint32_t p = 0; Same && p < X.NumParams; ++p) {
      const TSystemRowParam& P = A.Params[X.FirstParam + p];
      const TSystemRowParam& Q = B.Params[Y.FirstParam + p];
      Same = P.Kind == Q.Kind && P.Default == Q.Default && A.Text(P.TypeName) == B.Text(Q.TypeName);
    }
    // The name and value are taken from the XE6 row. Differences are collected instead of failing
    // at once, so a failure shows the whole list.
    if (!Same) Differ.push_back(std::string(A.Text(X.Name)) + " " + std::string(A.Text(X.Value)));
  }
  // Exactly one row may differ. A correction made to only one of the two tables appears here as a
  // further entry.
  EXPECT_THAT(Differ, ElementsAre("RTLVersion 27.00"));
}

namespace {

// A small program for each target that uses System names; what is left
// unresolved is a variable of a type that another member of the family has
// and this one lacks.
const TTargetProgram kUses[] = {
    {CV::DXE7Win32, "targets/SystemXE7Win32.dpr",
     {{"Kind", "TTypeKind"}, {"Stored", "StoredAttribute"}, {"Hook", "TDelayedLoadHook"}},
     {"DliNotifyHook2", "DynArrayUnique"},
     {"CmdShow"},
     {"untyped Pointers"}},
    {CV::DXE7Win64, "targets/SystemXE7Win64.dpr",
     {{"Pointers", "TExceptionPointers"}, {"Kind", "TTypeKind"}},
     {"FPower10", "SetLastError", "GetLastError"},
     {"RaiseExceptionProc"},
     {"untyped Unwinder"}},
    {CV::DXE7OSX, "targets/SystemXE7OSX.dpr",
     {{"Unwinder", "TUnwinder"}, {"Attr", "TThreadAttr"}, {"Stored", "StoredAttribute"}},
     {"GetUnwinder", "SetUTF8CompareLocale"},
     {"ArgCount"},
     {"untyped Hook"}},
    {CV::DXE7iOSDev, "targets/SystemXE7IOSDevice.dpr",
     {{"Code", "TUnwindReasonCode"}, {"Getter", "TGetExceptionObject"}, {"Check", "CheckForCyclesProc"}},
     {"SetFPSCR", "GetFPSCR"},
     {"DefaultFPSCR"},
     {"untyped Unwinder"}},
    {CV::DXE7iOSSim, "targets/SystemXE7IOSSimulator.dpr",
     {{"Check", "CheckForCyclesProc"}, {"Unwinder", "TUnwinder"}},
     {"Reset8087CW", "Set8087CW", "Get8087CW"},
     {"Default8087CW"},
     {"untyped Name"}},
    {CV::DXE7Android, "targets/SystemXE7Android.dpr",
     {{"Size", "TSize_T"}, {"Attr", "pthread_attr_t"}},
     {"UTF8CompareCollator", "SetFPSCR", "GetFPSCR"},
     {"LibICUSuffix"},
     {"untyped Sched"}},
    {CV::DXE6Win32, "targets/SystemXE6Win32.dpr",
     {{"Info", "TCVModInfo"}, {"Hook", "TDelayedLoadHook"}},
     {"DliNotifyHook2", "DynArrayClear"},
     {"CmdShow"},
     {"untyped Kind"}},
    {CV::DXE6Win64, "targets/SystemXE6Win64.dpr",
     {{"Pointers", "TExceptionPointers"}, {"Info", "TCVModInfo"}},
     {"FPower10", "SetLastError", "GetLastError"},
     {"RaiseExceptionProc"},
     {"untyped Stored"}},
};

// Adds nothing to its base; googletest takes the name of the suite from the fixture class, so this
// gives the programs a suite of their own.
class SystemTargetUsesXE6XE7 : public SystemUsesRun {};

}  // namespace

TEST_F(SystemTargetUsesXE6XE7, EveryNameResolvesToTheSystemElementOfItsTarget) {
  // Each entry lists variables with their expected types, routines, System variables and finally
  // what must stay unresolved. XE6 Win32, for example, expects Kind to be untyped, as that member
  // registers no TTypeKind, while XE7 Win32 expects Kind to have that type.
  for (const TTargetProgram& U : kUses) {
    // Both the compiler and the program are named in the trace, since the entries share one loop
    // and a failure inside the helper would not show which target it belongs to.
    SCOPED_TRACE(std::string(CompilerDisplayName(U.Compiler)) + " " + U.File);
    ExpectTargetProgram(U);
    // Each program is followed by a restart with a compiler that no entry uses, so the next
    // program has to select its own target and cannot pass on what the previous one left behind.
    Restart(CV::D12Win32);
  }
}
