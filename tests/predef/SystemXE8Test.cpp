// The Delphi XE8 System members of the seven targets: which compiler runs
// which member, how many registrations of each operation a member makes in
// all and per section of the shared listing, the rows that differ by
// target, the type-name rule on the names registered twice or never, and
// the four process-wide references an XE8 member writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "predef/SystemMemberSupport.h"

using namespace predeftest;

namespace {

// The order matters beyond this list: the loops below use the position t both to pick a target and
// to index the seven-column tables, and they take t < 2 as the Windows targets and t >= 3 as those
// whose TObject holds the reference count. Moving an entry means moving a column in every table.
constexpr CV kXE8[] = {CV::DXE8Win32,    CV::DXE8Win64,  CV::DXE8OSX,    CV::DXE8iOSDev,
                       CV::DXE8iOSDev64, CV::DXE8iOSSim, CV::DXE8Android};

// In each row the eight counts add up to the total before them, for Win32 78 + 232 + 243 + 2 + 272
// + 131 + 81 + 217 = 1256. iOSDev and iOSDev64 have equal counts because each has one field the
// other lacks.
const TMemberCounts kMembers[] = {
    {CV::DXE8Win32, &DeclareSystemDXE8Win32, 1256, {78, 232, 243, 2, 272, 131, 81, 217}},
    {CV::DXE8Win64, &DeclareSystemDXE8Win64, 1263, {79, 234, 247, 2, 271, 130, 80, 220}},
    {CV::DXE8OSX, &DeclareSystemDXE8OSX, 1233, {73, 234, 234, 2, 257, 135, 81, 217}},
    {CV::DXE8iOSDev, &DeclareSystemDXE8iOSDev, 1212, {68, 247, 230, 2, 246, 129, 71, 219}},
    {CV::DXE8iOSDev64, &DeclareSystemDXE8iOSDev64, 1212, {68, 247, 230, 2, 246, 129, 71, 219}},
    {CV::DXE8iOSSim, &DeclareSystemDXE8iOSSim, 1224, {73, 237, 227, 2, 253, 135, 81, 216}},
    {CV::DXE8Android, &DeclareSystemDXE8Android, 1224, {72, 244, 230, 2, 256, 130, 71, 219}},
};

// The eight sections of the listing, each named by the row that opens it
// (the first of its name in every member), with its rows per member in the
// order of kXE8.
struct TSection {
  // Null in the first entry only: that section starts at row 1 whatever stands there, so no name
  // is looked up for it.
  const char* Opens;
  // Indexed by the position of the target in kXE8.
  std::uint32_t Rows[7];
};
// Adding up a column gives the row where each section starts. For Win32 the first three hold 225 +
// 138 + 324 = 687 rows, so TPtrWrapper opens the fourth at row 688, and all eight add up to 1256,
// the total in kMembers.
const TSection kSections[] = {
    {nullptr, {225, 232, 176, 187, 187, 185, 187}},
    {"PInterfaceEntry", {138, 139, 138, 139, 140, 139, 139}},
    {"IDispatch", {324, 325, 324, 306, 306, 305, 306}},
    {"TPtrWrapper", {79, 79, 79, 79, 79, 79, 79}},
    {"TChunkStatus", {194, 192, 204, 177, 177, 204, 179}},
    {"Randomize", {117, 117, 122, 114, 114, 122, 114}},
    {"TFloatSpecial", {110, 110, 110, 130, 129, 110, 136}},
    {"SetAnsiString", {69, 69, 80, 80, 80, 80, 84}},
};

// Adds to the shared fixture the helpers of these tests. Two find sections by row number, one
// finds a field of a registered type, and two read a row table directly without needing a run.
class SystemXE8 : public SystemMemberRun {
 protected:
  // The first row of each section in Compiler's member, and one past the
  // last row at the end.
  std::vector<std::size_t> SectionStarts(CV Compiler) const {
    // Row numbers count from 1, so the first section starts at 1 and 0 stays free to mean that a
    // name has no row.
    std::vector<std::size_t> R{1};
    // Starts at the second entry, since the first has no opening name. RowNamed gives the first
    // row of the name, so a row of the same name added further up would move the section's start.
    for (std::size_t s = 1; s < std::size(kSections); ++s)
      R.push_back(RowNamed(Compiler, kSections[s].Opens));
    // Closes the last section, so that the size of every section is the next start less its own.
    // For Win32 this is 1257, and the last section runs from 1188 to 1256, which is 69 rows.
    R.push_back(SystemTableOf(Compiler)->NumRows + 1);
    return R;
  }
  // The section (from 1) that holds row N.
  int SectionOf(CV Compiler, std::size_t N) const {
    // Worked out anew on each call, as the starts differ by target.
    const auto Starts = SectionStarts(Compiler);
    // Each section takes its start and leaves out the next one. On Win32 row 687 is below
    // Starts[3] = 688 and falls in section 3, while row 688 gives s = 3 and so section 4.
    for (std::size_t s = 0; s + 1 < Starts.size(); ++s)
      if (N >= Starts[s] && N < Starts[s + 1]) return static_cast<int>(s) + 1;
    // Row 0, which RowNamed gives for a missing name, and rows past the end belong to no section.
    // A missing row therefore never passes for one of section 1.
    return 0;
  }

  // The field Name among the members of Owner; nil when none.
  static TPascalField* FieldOf(const TPascalType* Owner, std::string_view Name) {
    // Searches Members() alone, not ClassMembers(), and returns the first match. The class check
    // comes before the cast because methods and constants stand in the same list and may bear the
    // name too.
    for (TAbsBaseElement* M : Owner->Members())
      if (M->IsExactly(EC::ecPascalField) && M->Name() == Name) return static_cast<TPascalField*>(M);
    // Some tests expect this result, to show that a target lacks a field. Those that go on to read
    // the field's type rely on it being there.
    return nullptr;
  }

  // The name of type slot N (from 1) of a table; "" for none.
  static std::string SlotName(const TSystemRowTable& T, std::uint16_t N) {
    // Slot 0 means no type, for a row without an owner or an outer type.
    if (N == 0) return "";
    // A slot is not a row number: it counts only the rows that register a type, the roots
    // included. With a type, a constant and a second type in rows 1 to 3, slot 2 is the type in
    // row 3.
    std::uint16_t Slot = 0;
    for (std::uint32_t i = 0; i < T.NumRows; ++i)
      if (T.Rows[i].Op == TSystemRowOp::Type || T.Rows[i].Op == TSystemRowOp::RootType)
        if (++Slot == N) return std::string(T.Text(T.Rows[i].Name));
    // A slot beyond the last type gives a text of its own, so a bad slot does not compare equal to
    // no slot.
    return "?";
  }

  // A row of a table as one text, for comparing two tables.
  static std::string RowText(const TSystemRowTable& T, std::uint32_t i) {
    // Every offset in the row is followed through T, the table it belongs to. Two rows thus
    // compare by what they say, even where their texts, parameters or directive sets lie at
    // different places in the two tables.
    const TSystemRow& R = T.Rows[i];
    // The marks between the parts keep neighbouring values apart, so that a text moved from the
    // type name to the value, for instance, gives a different result.
    std::string S = std::to_string(static_cast<int>(R.Op)) + "/" + std::to_string(R.Kind) + "/" +
                    std::to_string(static_cast<int>(R.Visibility)) + "/" + std::to_string(R.Flags) + " " +
                    std::string(T.Text(R.Name)) + " : " + std::string(T.Text(R.TypeName)) + " = " +
                    std::string(T.Text(R.Value)) + " (";
    // The parameters of a row are a run of NumParams entries in the table's shared list, beginning
    // at FirstParam. With none the loop does not run and the text keeps an empty pair of
    // parentheses.
    for (std::uint32_t p = 0; p < R.NumParams; ++p) {
      const TSystemRowParam& P = T.Params[R.FirstParam + p];
      // Of a default only its presence is noted, by "=".
      S += std::to_string(static_cast<int>(P.Kind)) + " " + std::string(T.Text(P.TypeName)) +
           (P.Default ? "=" : "") + ";";
    }
    S += ") {";
    // Tries the directive values from 0 to 63 in turn, so equal sets give the same text in the
    // same order. A directive numbered 64 or higher would not show, and two rows differing only in
    // it would seem equal.
    for (int d = 0; d < 64; ++d) {
      const auto D = static_cast<TDirective>(d);
      if (T.DirectiveSets[R.Directives].Contains(D)) S += DirectiveText(D) + ",";
    }
    S += "} g" + std::to_string(R.NumGenericParams) + " r" + std::to_string(static_cast<int>(R.Ref));
    // Owners and outer types are slots: compare their names.
    S += " o" + SlotName(T, R.Owner) + " n" + SlotName(T, R.Outer);
    return S;
  }
};

}  // namespace

// Needs no fixture, since it compares addresses of member routines and registers no rows itself.
TEST(SystemMembersXE8, CompilerValuesSelectTheirMember) {
  ExpectMembersSelected(kMembers);
  // Seven routines, one per value from 47 to 53.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(static_cast<int>(kXE8[i]), 47 + i);
  // Goes through all ordered pairs, so each two members are compared both ways round, and a member
  // is not compared with itself. The addresses are needed here: iOSDev and iOSDev64 have the same
  // counts, so a mix-up of the two would not show in the count tests.
  for (const TMemberCounts& A : kMembers)
    for (const TMemberCounts& B : kMembers)
      if (A.Compiler != B.Compiler) {
        // Holds as long as each target has a routine of its own, even where two of them register
        // nearly the same rows.
        EXPECT_NE(A.Declare, B.Declare);
      }
  // The release before must not reach this one's member, even for the same platform.
  EXPECT_NE(SystemMemberOf(CV::DXE7Android), &DeclareSystemDXE8Android);
}

TEST_F(SystemXE8, EachMemberRegistersItsCountPerOperation) {
  // Reads the same table as the selection test, so a row added to a member needs its total and one
  // operation count raised in kMembers, and also its section's count in kSections.
  ExpectEachMemberCounts(kMembers);
}

// The rows of each section of the shared listing per member.
TEST_F(SystemXE8, EachSectionHoldsItsRowsPerTarget) {
  // Here t is both the target and the column of Rows to compare with.
  for (std::size_t t = 0; t < std::size(kXE8); ++t) {
    const CV C = kXE8[t];
    SCOPED_TRACE(CompilerDisplayName(C));
    // Holds nine entries for the eight sections, so Starts[s + 1] exists for the last one too.
    const auto Starts = SectionStarts(C);
    // Adds up the expected counts, not the measured ones, for the check after the loop.
    std::uint32_t Sum = 0;
    for (std::size_t s = 0; s < std::size(kSections); ++s) {
      // A start of 0 means that the opening name has no row in this member. The differences below
      // would then be meaningless in unsigned arithmetic, so the test stops here.
      ASSERT_GT(Starts[s], 0u) << "section " << s + 1;
      // On Win32 PInterfaceEntry stands at row 226 and IDispatch at 364, which gives the 138 rows
      // of section 2. A row added to a section changes this difference and no other, though all
      // later starts move.
      EXPECT_EQ(Starts[s + 1] - Starts[s], kSections[s].Rows[t]) << "section " << s + 1;
      Sum += kSections[s].Rows[t];
    }
    // The measured sizes add up to NumRows by the way the starts are built, so what this tests is
    // the column of expected counts: it must account for every row of the member.
    EXPECT_EQ(Sum, SystemTableOf(C)->NumRows);
  }
  // The pointer wrapper and marshalling section stands at rows 688 to 766
  // of Win32 and 634 to 712 of iOSDev64.
  EXPECT_EQ(SectionStarts(CV::DXE8Win32)[3], 688u);
  // The sections before it hold 187 + 140 + 306 + 79 = 712 rows, so the fifth opens at 713. Index
  // 4 is the fifth section, as the vector counts from 0.
  EXPECT_EQ(SectionStarts(CV::DXE8iOSDev64)[4], 713u);
  // The last registration: the code-page UnicodeFromLocaleChars on the
  // Windows targets, LibCPP on the others.
  for (CV C : kXE8) {
    // Rows is the plain array and counts from 0, so its last entry is NumRows - 1, while the
    // numbers given by RowNamed count from 1.
    const TSystemRowTable& T = *SystemTableOf(C);
    const bool Windows = C == CV::DXE8Win32 || C == CV::DXE8Win64;
    EXPECT_EQ(T.Text(T.Rows[T.NumRows - 1].Name), Windows ? "UnicodeFromLocaleChars" : "LibCPP");
  }
}

// iOSDev and iOSDev64 differ in two rows: iOSDev64 gives TInterfaceEntry
// the field _Filler, iOSDev gives TUnwindException the field reserved.
TEST_F(SystemXE8, TheTwoIOSDeviceMembersDifferInTwoFieldsOnly) {
  const TSystemRowTable& Dev = *SystemTableOf(CV::DXE8iOSDev);
  const TSystemRowTable& Dev64 = *SystemTableOf(CV::DXE8iOSDev64);
  // The totals agree although the rows do not, since one extra row on each side cancels out. Equal
  // counts alone would therefore not show the difference, and the walk below compares the rows
  // themselves.
  ASSERT_EQ(Dev.NumRows, Dev64.NumRows);
  std::vector<std::string> OnlyDev, OnlyDev64;
  // One position per table. They move together over equal rows and are one apart between the two
  // places where a table has a row of its own.
  std::uint32_t i = 0, j = 0;
  // Runs until both tables are used up, so that rows left over at the end of either one are seen
  // as well.
  while (i < Dev.NumRows || j < Dev64.NumRows) {
    // Both limits are tested before RowText reads a row, since one table may end before the other.
    if (i < Dev.NumRows && j < Dev64.NumRows && RowText(Dev, i) == RowText(Dev64, j)) {
      ++i, ++j;
    } else if (j < Dev64.NumRows && Dev64.Text(Dev64.Rows[j].Name) == "_Filler") {
      // A row of this name that does not match is taken as an extra one of iOSDev64. Only j moves
      // on, and the same iOSDev row is then compared with the next row of iOSDev64.
      OnlyDev64.push_back(std::string(Dev64.Text(Dev64.Rows[j].Name)));
      ++j;
    } else {
      // Reached with i at the end only when iOSDev64 still has unmatched rows of another name.
      // Stopping here keeps the next line from reading past the iOSDev rows.
      ASSERT_LT(i, Dev.NumRows);
      // Any other mismatch is charged to iOSDev, which always moves the walk forward. A row
      // changed in both tables would thus sweep up the iOSDev rows after it and fail the test,
      // with their names in the list or at the check above.
      OnlyDev.push_back(std::string(Dev.Text(Dev.Rows[i].Name)));
      ++i;
    }
  }
  // Compares the whole list, so a second differing row fails even when the expected one is
  // present.
  EXPECT_EQ(OnlyDev, std::vector<std::string>{"reserved"});
  EXPECT_EQ(OnlyDev64, std::vector<std::string>{"_Filler"});

  // The walk read the tables only. From here on the elements themselves are looked at, and these
  // exist only once the rows have been registered.
  RegisterRows(CV::DXE8iOSDev);
  EXPECT_EQ(Describe(Named(CV::DXE8iOSDev, "reserved")),
            "field reserved of TUnwindException: <ktArrayDyn> {33}");
  // Asks the type and not the row list, so this shows that the field is missing from
  // TInterfaceEntry itself.
  EXPECT_EQ(FieldOf(NamedAs<TPascalType>(CV::DXE8iOSDev, "TInterfaceEntry"), "_Filler"), nullptr);
  // Registers the other target before its elements are read, since Named and NamedAs look at the
  // elements of the current run.
  RegisterRows(CV::DXE8iOSDev64);
  EXPECT_EQ(Describe(Named(CV::DXE8iOSDev64, "_Filler")), "field _Filler of TInterfaceEntry: UInt32 {33}");
  EXPECT_EQ(FieldOf(NamedAs<TPascalType>(CV::DXE8iOSDev64, "TUnwindException"), "reserved"), nullptr);
}

// Sample rows of every member by name: kinds, types found or given by the
// type registered last, parameters, directives, visibilities and value
// texts, and the rows in which the targets differ.
TEST_F(SystemXE8, SampleRowsByTarget) {
  // Text is the full output of Describe, so each case fixes every part that Describe prints. A
  // type in it may differ from the one a declaration names: VclInit on iOSDev shows PackageInfo as
  // its third parameter, because HINST gets its row only after it.
  const struct {
    CV Compiler;
    const char* Name;
    // Which row of the name is meant, counted from 1 over the whole member and not per owner. On
    // Win32 HINST 1 is the type of kind ktUnknown and HINST 2 the one of kind ktUInt32.
    int Nth;
    const char* Text;
  } Cases[] = {
      {CV::DXE8Win32, "TlsIndex", 1, "var TlsIndex: LongWord"},
      {CV::DXE8Win32, "DllProcEx", 1, "var DllProcEx: - [absolute]"},
      {CV::DXE8Win32, "HINST", 1, "type HINST ktUnknown"},
      {CV::DXE8Win32, "VclInit", 1, "proc VclInit(46 Boolean, 46 Boolean, 46 LongInt, 46 Boolean) [cdecl]"},
      {CV::DXE8Win32, "dliNoteEndProcessing", 1, "const dliNoteEndProcessing of dliNotification #6"},
      {CV::DXE8Win32, "UnloadDelayLoadedDLL2", 1,
       "proc UnloadDelayLoadedDLL2(46 TDelayedLoadHook) [stdcall]"},
      {CV::DXE8Win32, "RTLVersion", 1, "const RTLVersion = \"29.00\""},
      {CV::DXE8Win32, "IntPtr", 1, "type IntPtr ktInt32"},
      {CV::DXE8Win32, "vtChar", 1, "const vtChar = \"2\""},
      {CV::DXE8Win32, "vmtSelfPtr", 1, "const vmtSelfPtr = \"0\""},
      {CV::DXE8Win32, "TArray", 1, "type TArray<1> ktArrayDyn"},
      {CV::DXE8Win32, "DisposeOf", 1, "sproc DisposeOf of TObject() {33}"},
      {CV::DXE8Win32, "ClassType", 1, "sfunc ClassType of TObject(): TObject {33}"},
      {CV::DXE8Win32, "FieldAddress", 1,
       "sfunc FieldAddress of TObject(47 TObject): Pointer [overload] {33}"},
      {CV::DXE8Win32, "Destroy", 1, "dtor Destroy of TObject() [virtual] {33}"},
      {CV::DXE8Win32, "GetInterfaceEntry", 1,
       "sfunc GetInterfaceEntry of TObject(47 TObject): TObject {33} class"},
      {CV::DXE8Win32, "Create", 3,
       "sfunc Create of TGUID(47 ktArrayDyn, 46 Cardinal, 46 Boolean =): TGUID "
       "[overload] {33} class"},
      {CV::DXE8Win32, "FFlag", 1, "field FFlag of StoredAttribute: Boolean {0}"},
      {CV::DXE8Win32, "Sleep0Threshold", 1, "const Sleep0Threshold of TSpinWait = \"5\""},
      {CV::DXE8Win32, "TryEnter", 1, "sfunc TryEnter of TMonitor(): Boolean [overload] {0}"},
      {CV::DXE8Win32, "QueryInterface", 1,
       "sfunc QueryInterface of IInterface(47 TGUID, 52 -): HRESULT "
       "[stdcall] {33}"},
      {CV::DXE8Win32, "objDestroyingFlag", 1, "const objDestroyingFlag of TInterfacedObject"},
      {CV::DXE8Win32, "FController", 1, "field FController of TAggregatedObject: Pointer {29}"},
      {CV::DXE8Win32, "VChar", 1, "field VChar of TVarRec: TVarRec {33}"},
      {CV::DXE8Win32, "VObject", 1, "field VObject of TVarRec: TObject {33}"},
      {CV::DXE8Win32, "NumSmallBlockTypes", 1, "const NumSmallBlockTypes = \"55\""},
      {CV::DXE8Win32, "Copy", 1,
       "sproc Copy of TMarshal(46 TMarshal, 46 Integer, 46 TPtrWrapper, 46 Integer) "
       "[overload] {36} class"},
      {CV::DXE8Win32, "FixArray<1>", 1,
       "sfunc FixArray<1> of TMarshal(47 TArray<1>): TPtrWrapper "
       "[overload] {36} class"},
      {CV::DXE8Win32, "AcquireExceptionObject", 1, "func AcquireExceptionObject(): Pointer"},
      {CV::DXE8Win32, "RaiseList", 1, "func RaiseList(): Pointer [deprecated]"},
      {CV::DXE8Win32, "RaiseExceptionProc", 1, "var RaiseExceptionProc: Pointer"},
      {CV::DXE8Win32, "CmdLine", 1, "var CmdLine: PChar [platform]"},
      {CV::DXE8Win32, "UTF8CompareLocale", 1, "var UTF8CompareLocale: Cardinal"},
      {CV::DXE8Win32, "HINST", 2, "type HINST ktUInt32"},
      {CV::DXE8Win32, "FindResource", 1,
       "func FindResource(46 HMODULE, 46 PChar, 46 PChar): TResourceHandle "
       "[stdcall]"},
      {CV::DXE8Win32, "UnlockResource", 1, "func UnlockResource(46 HGLOBAL): LongBool"},
      {CV::DXE8Win32, "GetMemoryManager", 1,
       "proc GetMemoryManager(49 TMemoryManager) [deprecated, overload]"},
      {CV::DXE8Win32, "BeginThread", 1,
       "func BeginThread(46 Pointer, 46 LongWord, 46 TThreadFunc, 46 Pointer, "
       "46 LongWord, 49 TThreadID): THandle"},
      {CV::DXE8Win32, "fmClosed", 1, "const fmClosed = \"$D7B0\""},
      {CV::DXE8Win32, "UpCase", 1, "func UpCase(46 TFileIOFunc): TFileIOFunc [overload]"},
      {CV::DXE8Win32, "femALLEXCEPT", 1, "const femALLEXCEPT = \"$003F\""},
      {CV::DXE8Win32, "Get8087CW", 1, "func Get8087CW(): Word"},
      {CV::DXE8Win32, "ResetMXCSR", 1, "proc ResetMXCSR() [platform]"},
      {CV::DXE8Win32, "UnicodeToUtf8", 1,
       "func UnicodeToUtf8(46 TFileIOFunc, 46 PWideChar, 46 Integer): Integer "
       "[deprecated, overload]"},
      {CV::DXE8Win32, "UTF8Encode", 3, "proc UTF8Encode(47 UnicodeString, 49 ktArrayDyn) [overload]"},
      {CV::DXE8Win32, "LoadResourceModule", 1, "func LoadResourceModule(46 PChar, 46 Boolean =): THandle"},
      {CV::DXE8Win32, "Module", 1, "field Module of TResStringRec: - {33}"},
      {CV::DXE8Win32, "Module", 2, "field Module of TInitContext: PLibModule {33}"},
      {CV::DXE8Win32, "Explicit", 2, "op Explicit of TSingleRec(46 TSingleRec): Extended {33}"},
      {CV::DXE8Win32, "Words", 1, "field Words of TExtended80RecW: <ktArrayDyn> {33}"},
      {CV::DXE8Win32, "Mark", 1, "proc Mark() [deprecated]"},
      {CV::DXE8Win32, "ExitProcessTLS", 1, "field ExitProcessTLS of TInitContext: - {33}"},
      {CV::DXE8Win32, "ExceptObject", 2, "field ExceptObject of TExceptionRecord: Pointer {33}"},
      {CV::DXE8Win32, "Pos", 1,
       "func Pos(47 TRaiseExceptObjProc, 47 TRaiseExceptObjProc, 46 Integer =): Integer "
       "[overload]"},
      {CV::DXE8Win32, "FPower10", 1, "proc FPower10() [deprecated]"},
      {CV::DXE8Win32, "GetMemory", 1, "func GetMemory(46 NativeInt): Pointer [cdecl]"},
      {CV::DXE8Win32, "reObjectDisposed", 1, "const reObjectDisposed of TRuntimeError #28"},
      {CV::DXE8Win32, "GetLastError", 1, "func GetLastError(): Integer [stdcall]"},

      {CV::DXE8Win64, "FSSegBase", 1, "const FSSegBase"},
      {CV::DXE8Win64, "dbkFCallWrapperAddr", 1, "var dbkFCallWrapperAddr: Pointer"},
      {CV::DXE8Win64, "IntPtr", 1, "type IntPtr ktInt64"},
      {CV::DXE8Win64, "UIntPtr", 1, "type UIntPtr ktUInt64"},
      {CV::DXE8Win64, "vmtSelfPtr", 1, "const vmtSelfPtr"},
      {CV::DXE8Win64, "CPP_ABI_2", 1, "sproc CPP_ABI_2 of TObject() [virtual] {33}"},
      {CV::DXE8Win64, "THandle", 1, "type THandle ktUInt64"},
      {CV::DXE8Win64, "NumSmallBlockTypes", 1, "const NumSmallBlockTypes = \"46\""},
      {CV::DXE8Win64, "TVarArgList", 1, "type TVarArgList ktPointer"},
      {CV::DXE8Win64, "RaiseExceptionProc", 1, "var RaiseExceptionProc: TRaiseExceptionProc"},
      {CV::DXE8Win64, "HGLOBAL", 1, "type HGLOBAL ktUInt64"},
      {CV::DXE8Win64, "femINVALID", 1, "const femINVALID = \"$0080\""},
      {CV::DXE8Win64, "ferUPWARD", 1, "const ferUPWARD = \"$4000\""},
      {CV::DXE8Win64, "ExitDllJmpBuf", 1, "field ExitDllJmpBuf of TInitContext: TInitContext {33}"},
      {CV::DXE8Win64, "ContextRecord", 1,
       "field ContextRecord of TExceptionPointers: TExceptionPointers {33}"},
      {CV::DXE8Win64, "FPower10", 1, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},

      {CV::DXE8OSX, "ExeBaseAddress", 1, "const ExeBaseAddress"},
      {CV::DXE8OSX, "GetTextStart", 1, "func GetTextStart(): NativeInt [platform]"},
      {CV::DXE8OSX, "GetThisModuleHandle", 1, "func GetThisModuleHandle(): -"},
      {CV::DXE8OSX, "MarshaledAString", 1, "type MarshaledAString ktPAnsiChar"},
      {CV::DXE8OSX, "UTF8String", 1, "type UTF8String ktAnsiString"},
      {CV::DXE8OSX, "DelphiLookup", 1, "field DelphiLookup of TUnwinder: - {33}"},
      {CV::DXE8OSX, "SysRegisterIPLookupFunc", 1,
       "func SysRegisterIPLookupFunc(46 NativeUInt, 46 NativeUInt, "
       "46 Pointer, 46 NativeUInt, 46 TUnwinderLookup): LongBool"},
      {CV::DXE8OSX, "ArgValues", 1, "var ArgValues: TRaiseExceptionProc [platform]"},
      {CV::DXE8OSX, "UTF8CompareLocale", 1, "func UTF8CompareLocale(): Pointer"},
      {CV::DXE8OSX, "FindResource", 1, "func FindResource(46 HMODULE, 46 PChar, 46 PChar): TResourceHandle"},
      {CV::DXE8OSX, "__sig", 1, "field __sig of pthread_attr_t: LongInt {33}"},
      {CV::DXE8OSX, "BeginThread", 1,
       "func BeginThread(46 PThreadAttr, 46 TThreadFunc, 46 Pointer, 49 TThreadID): "
       "Integer"},
      {CV::DXE8OSX, "CodeSegEnd", 1, "field CodeSegEnd of TLibModule: NativeUInt [platform] {33}"},
      {CV::DXE8OSX, "Reset8087CW", 1, "proc Reset8087CW()"},
      {CV::DXE8OSX, "feeDENORMALOPERAND", 1, "const feeDENORMALOPERAND"},
      {CV::DXE8OSX, "ReleaseProc", 1, "field ReleaseProc of TRaisedException: Pointer {33}"},
      {CV::DXE8OSX, "GetModuleFileName", 1,
       "func GetModuleFileName(46 HMODULE, 46 PChar, 46 Integer): Integer"},
      {CV::DXE8OSX, "reCodesetConversion", 1, "const reCodesetConversion of TRuntimeError #28"},
      {CV::DXE8OSX, "GetLastError", 1, "func GetLastError(): Integer"},
      {CV::DXE8OSX, "LibCPP", 1, "const LibCPP = \"stdc++\""},

      {CV::DXE8iOSDev, "TlsStart", 1, "var TlsStart: NativeInt"},
      {CV::DXE8iOSDev, "VclInit", 1,
       "proc VclInit(46 Boolean, 46 Boolean, 46 PackageInfo, 46 Boolean) [cdecl]"},
      {CV::DXE8iOSDev, "MarshaledAString", 1, "type MarshaledAString ktUnknown"},
      {CV::DXE8iOSDev, "vtString", 1, "const vtString"},
      {CV::DXE8iOSDev, "vmtArcOffset", 1, "const vmtArcOffset"},
      {CV::DXE8iOSDev, "__ObjRelease", 1, "sfunc __ObjRelease of TObject(): Integer [virtual] {33}"},
      {CV::DXE8iOSDev, "Destroy", 1, "dtor Destroy of TObject() [virtual] {31}"},
      {CV::DXE8iOSDev, "CPP_ABI_3", 1, "sproc CPP_ABI_3 of TObject() [virtual] {31}"},
      {CV::DXE8iOSDev, "objDisposedFlag", 1, "const objDisposedFlag of TObject"},
      {CV::DXE8iOSDev, "__SetDisposed", 1, "sfunc __SetDisposed of TObject(48 -): Boolean {31} class"},
      {CV::DXE8iOSDev, "CheckForCyclesProc", 1, "type CheckForCyclesProc ktProceduralType"},
      {CV::DXE8iOSDev, "VObject", 1, "field VObject of TVarRec: Pointer {33}"},
      {CV::DXE8iOSDev, "DefaultFPSCR", 1, "var DefaultFPSCR: UInt32 [platform]"},
      {CV::DXE8iOSDev, "opaque", 1, "field opaque of TSchedParam: <ktArrayDyn> {33}"},
      {CV::DXE8iOSDev, "feeINEXACT", 1, "const feeINEXACT = \"$0010\""},
      {CV::DXE8iOSDev, "ferTONEAREST", 1, "const ferTONEAREST = \"$00000000\""},
      {CV::DXE8iOSDev, "SetFPSCR", 1, "proc SetFPSCR(46 UInt32) [platform]"},
      {CV::DXE8iOSDev, "Key", 1, "field Key of TResStringRec: MarshaledAString {33}"},
      {CV::DXE8iOSDev, "_URC_FAILURE", 1, "const _URC_FAILURE of TUnwindReasonCode #9"},
      {CV::DXE8iOSDev, "exception_cleanup", 1,
       "field exception_cleanup of TUnwindException: TUnwindException {33}"},
      {CV::DXE8iOSDev, "CPPExceptionPersonality1", 1, "const CPPExceptionPersonality1"},
      {CV::DXE8iOSDev, "ExceptObject", 2, "field ExceptObject of TExceptionRecord: TObject {33}"},
      {CV::DXE8iOSDev, "ExceptObjProc", 1, "var ExceptObjProc: TGetExceptionObject"},
      {CV::DXE8iOSDev, "LibCPP", 1, "const LibCPP = \"c++\""},

      {CV::DXE8iOSDev64, "LibCPP", 1, "const LibCPP = \"c++\""},

      {CV::DXE8iOSSim, "VclInit", 1, "proc VclInit(46 Boolean, 46 Boolean, 46 LongInt, 46 Boolean) [cdecl]"},
      {CV::DXE8iOSSim, "vmtParent", 1, "const vmtParent = \"0\""},
      {CV::DXE8iOSSim, "vtAnsiString", 1, "const vtAnsiString"},
      {CV::DXE8iOSSim, "NumSmallBlockTypes", 1, "const NumSmallBlockTypes = \"55\""},
      {CV::DXE8iOSSim, "Reset8087CW", 1, "proc Reset8087CW() [platform]"},
      {CV::DXE8iOSSim, "Get8087CW", 1, "func Get8087CW(): Word [platform]"},
      {CV::DXE8iOSSim, "SetMXCSRExceptionFlag", 1, "proc SetMXCSRExceptionFlag(46 UInt32)"},
      {CV::DXE8iOSSim, "LibCPP", 1, "const LibCPP = \"stdc++\""},

      {CV::DXE8Android, "TlsIndex", 1, "var TlsIndex: Integer"},
      {CV::DXE8Android, "UTF8CompareCollator", 1, "func UTF8CompareCollator(): Pointer"},
      {CV::DXE8Android, "UTF8CompareLocale", 1, "func UTF8CompareLocale(): MarshaledAString"},
      {CV::DXE8Android, "SetUTF8CompareLocale", 1,
       "func SetUTF8CompareLocale(47 UnicodeString): Boolean "
       "[platform]"},
      {CV::DXE8Android, "guard_size", 1, "field guard_size of pthread_attr_t: TSize_T {33}"},
      {CV::DXE8Android, "feeFLUSHTOZERO", 1, "const feeFLUSHTOZERO"},
      {CV::DXE8Android, "femALLEXCEPT", 1, "const femALLEXCEPT = \"$9F00\""},
      {CV::DXE8Android, "reserved1", 1, "field reserved1 of TUnwindException: UInt32 {33}"},
      {CV::DXE8Android, "LocaleCharsFromUnicode", 2,
       "func LocaleCharsFromUnicode(47 PLongBool, 46 Cardinal, "
       "46 PWideChar, 46 Integer, 46 PLongBool, 46 Integer, "
       "46 PLongBool, 46 PLongBool): Integer [overload]"},
      {CV::DXE8Android, "CP_UTF8", 1, "const CP_UTF8 = \"65001\""},
      {CV::DXE8Android, "LibICUSuffix", 1, "var LibICUSuffix: UnicodeString"},
      {CV::DXE8Android, "LibCPP", 1, "const LibCPP = \"gnustl_static\""},
  };
  // Any value that no case uses will do: it makes the first case register its rows.
  CV Registered = CV::D2007Win;
  for (const auto& C : Cases) {
    // The cases stand together by target, so each member is registered once. A case out of its
    // group would still be tested correctly, at the price of another run.
    if (C.Compiler != Registered) {
      RegisterRows(C.Compiler);
      Registered = C.Compiler;
    }
    SCOPED_TRACE(CompilerDisplayName(C.Compiler) + " " + C.Name);
    // Ends the test with a clear failure when the row is missing, before a null element reaches
    // Describe.
    ASSERT_NE(RowNamed(C.Compiler, C.Name, C.Nth), 0u);
    EXPECT_EQ(Describe(Named(C.Compiler, C.Name, C.Nth)), C.Text);
  }
}

// Rows a member lacks, by the targets that lack them.
TEST_F(SystemXE8, RowsOnlySomeTargetsRegister) {
  // Each case is tested both ways: the listed targets must lack the name, and all the others must
  // have it. TSize_T lists six targets, so it must be there on Android and nowhere else.
  const struct {
    const char* Name;
    // An empty list means that the name has a row on every target.
    std::vector<CV> Lack;
  } Cases[] = {
      {"ExeBaseAddress", {CV::DXE8Win32, CV::DXE8Win64}},
      {"dbkFCallWrapperAddr", {CV::DXE8Win32}},
      {"ImgDelayDescr", {CV::DXE8OSX, CV::DXE8iOSDev, CV::DXE8iOSDev64, CV::DXE8iOSSim, CV::DXE8Android}},
      {"GSSegBase",
       {CV::DXE8Win32, CV::DXE8OSX, CV::DXE8iOSDev, CV::DXE8iOSDev64, CV::DXE8iOSSim, CV::DXE8Android}},
      {"CPP_ABI_1", {CV::DXE8Win32, CV::DXE8OSX, CV::DXE8iOSSim}},
      {"FRefCount", {}},  // TInterfacedObject's on three targets, TObject's on the other four
      {"PShortString", {CV::DXE8iOSDev, CV::DXE8iOSDev64, CV::DXE8iOSSim, CV::DXE8Android}},
      {"TVarArgList", {CV::DXE8Win32, CV::DXE8OSX, CV::DXE8iOSSim}},
      {"RaiseList",
       {CV::DXE8Win64, CV::DXE8OSX, CV::DXE8iOSDev, CV::DXE8iOSDev64, CV::DXE8iOSSim, CV::DXE8Android}},
      {"Test8086", {CV::DXE8iOSDev, CV::DXE8iOSDev64, CV::DXE8Android}},
      {"TSchedParam", {CV::DXE8Win32, CV::DXE8Win64, CV::DXE8Android}},
      {"TSize_T",
       {CV::DXE8Win32, CV::DXE8Win64, CV::DXE8OSX, CV::DXE8iOSDev, CV::DXE8iOSDev64, CV::DXE8iOSSim}},
      {"GetResourceModuleName",
       {CV::DXE8OSX, CV::DXE8iOSDev, CV::DXE8iOSDev64, CV::DXE8iOSSim, CV::DXE8Android}},
      {"feeDENORMALOPERAND", {CV::DXE8iOSDev, CV::DXE8iOSDev64, CV::DXE8Android}},
      {"DLLSaveEBP", {CV::DXE8Win64, CV::DXE8iOSDev, CV::DXE8iOSDev64, CV::DXE8Android}},
      {"ExceptObjProc", {CV::DXE8OSX, CV::DXE8iOSSim}},
      {"CPPExceptionPersonality1",
       {CV::DXE8Win32, CV::DXE8Win64, CV::DXE8OSX, CV::DXE8iOSSim, CV::DXE8Android}},
      {"ModuleCacheID", {CV::DXE8Win32, CV::DXE8Win64}},
      {"LibCPP", {CV::DXE8Win32, CV::DXE8Win64}},
  };
  // Needs no run, since RowNamed is asked for every target in turn without registering its rows.
  for (const auto& C : Cases)
    for (CV T : kXE8) {
      const bool Lacks = std::find(C.Lack.begin(), C.Lack.end(), T) != C.Lack.end();
      // RowNamed gives 0 for no row. Only the name counts here: FRefCount passes everywhere,
      // although its owner is not the same type on all targets.
      EXPECT_EQ(RowNamed(T, C.Name) == 0, Lacks) << C.Name << " in " << CompilerDisplayName(T);
    }
}

TEST_F(SystemXE8, Win64IntegersAndItsHINSTBeforeVclInit) {
  constexpr CV C = CV::DXE8Win64;
  // The numbers from RowNamed fit the elements from Row only while this member is the one
  // registered.
  RegisterRows(C);
  EXPECT_EQ(NamedAs<TPascalType>(C, "IntPtr")->PasTypeKind(), KT::ktInt64);
  EXPECT_EQ(NamedAs<TPascalType>(C, "UIntPtr")->PasTypeKind(), KT::ktUInt64);
  // The start: ..., PtrToNil, FSSegBase, GSSegBase, PInitContext,
  // PackageInfo, HINST, VclInit, VclExit.
  const std::size_t Vcl = RowNamed(C, "VclInit");
  // On iOSDev the order is the other way round, with HINST one row after VclInit. The order
  // decides which type the parameter gets, so it is fixed here.
  EXPECT_EQ(RowNamed(C, "HINST"), Vcl - 1);
  // Six rows back from VclInit come HINST, PackageInfo, PInitContext, GSSegBase, FSSegBase and
  // PtrToNil, in that order. A row put in between would break this check while the one above still
  // held.
  EXPECT_EQ(RowNamed(C, "PtrToNil"), Vcl - 6);
  EXPECT_EQ(Describe(Row(Vcl - 1)), "type HINST ktUnknown");
  EXPECT_EQ(Describe(Row(Vcl)), "proc VclInit(46 Boolean, 46 Boolean, 46 HINST, 46 Boolean) [cdecl]");
  // Index 2 is the third parameter. The elements themselves are compared, which the described text
  // cannot do: it would read the same for another type named HINST.
  EXPECT_EQ(RowAs<TAbsSubprog>(Vcl)->ParamList()->at(2)->PasType(), Row(Vcl - 1));
  // The parameter has the kind of the HINST it found, which is ktUnknown at this point.
  EXPECT_EQ(RowAs<TAbsSubprog>(Vcl)->ParamList()->at(2)->PasTypeKind(), KT::ktUnknown);
  EXPECT_EQ(Describe(Row(Vcl + 1)), "proc VclExit() [cdecl]");
  // Elsewhere the 64-bit integers stay 32-bit.
  for (CV T : kXE8) {
    // Win64 was checked above and is the exception. Each further target replaces the registered
    // rows, so Vcl and the elements read before must not be used from here on.
    if (T == C) continue;
    RegisterRows(T);
    EXPECT_EQ(NamedAs<TPascalType>(T, "IntPtr")->PasTypeKind(), KT::ktInt32);
    EXPECT_EQ(NamedAs<TPascalType>(T, "UIntPtr")->PasTypeKind(), KT::ktUInt32);
  }
}

TEST_F(SystemXE8, AndroidTlsIndexAndLibCPP) {
  constexpr CV C = CV::DXE8Android;
  RegisterRows(C);
  auto* Tls = NamedAs<TPascalVariable>(C, "TlsIndex");
  // Android declares this variable as Integer, where Win32 has LongWord. The type must be the very
  // element that the name Integer resolves to, not just one of the same kind.
  EXPECT_EQ(Tls->PasType(), Resolve("Integer"));
  EXPECT_EQ(Tls->PasTypeKind(), KT::ktInt32);
  auto* Lib = NamedAs<TPascalConstant>(C, "LibCPP");
  // The key is used to fetch the string next, so a constant without a stored value has to stop the
  // test here.
  ASSERT_GE(Lib->ValueKey(), 0);
  EXPECT_EQ(Globals->StringTableCS->GetString(Lib->ValueKey()), "gnustl_static");
  EXPECT_TRUE(Lib->Intrinsic());
  // A constant of the unit itself has no owner, unlike those declared in a type, such as
  // Sleep0Threshold of TSpinWait.
  EXPECT_EQ(Lib->Owner(), nullptr);
  // Android's last rows: CP_UTF8, its four variables, LibCPP.
  const std::size_t N = RowNamed(C, "LibCPP");
  // Rows are numbered from 1, so the number of the last one equals the size of the list.
  EXPECT_EQ(N, Rows.size());
  // The four variables fill the rows N - 4 to N - 1 between the two constants.
  EXPECT_EQ(RowNamed(C, "CP_UTF8"), N - 5);
  // Lookup is given the name in lower case throughout these tests, while Resolve gets it as
  // declared.
  EXPECT_EQ(Lookup("libcpp"), Lib);
  EXPECT_EQ(Lookup("tlsindex"), Tls);
}

// Type names take the first type of their name, identifiers the element
// registered last; names no type bears, or none yet, take the type
// registered most recently; a generic type answers to its name with its
// parameter count.
TEST_F(SystemXE8, TypeNamesOfTypesRegisteredTwiceOrNever) {
  // One run serves the whole block below. It must come first, because everything there compares
  // elements of this run.
  RegisterRows(CV::DXE8Win32);
  {
    constexpr CV C = CV::DXE8Win32;
    auto* Hinst1 = Named(C, "HINST");
    auto* Hinst2 = Named(C, "HINST", 2);
    // The next two checks tell the two rules apart only if the elements differ, hence the hard
    // stop.
    ASSERT_NE(Hinst1, Hinst2);
    // The two rules side by side: as a type name HINST means the first row, as an identifier the
    // second. Code that swapped Resolve and Lookup would get a type of another kind.
    EXPECT_EQ(Resolve("HINST"), Hinst1);
    EXPECT_EQ(Lookup("hinst"), Hinst2);
    // A field and a function result are bound by the type-name rule, so both get the first HINST
    // even though the identifier leads to the second.
    EXPECT_EQ(FieldOf(NamedAs<TPascalType>(C, "TLibModule"), "Instance")->PasType(), Hinst1);
    EXPECT_EQ(NamedAs<TPascalFunction>(C, "FindHInstance")->ResultType(), Hinst1);
    // PackageInfo twice on every target; TInitContext's InitTable finds the
    // first.
    auto* Init = NamedAs<TPascalType>(C, "TInitContext");
    // Named without a number means the first row. That one has the kind ktUnknown, which the field
    // shows as well, while the second PackageInfo is a ktPointer.
    EXPECT_EQ(FieldOf(Init, "InitTable")->PasType(), Named(C, "PackageInfo"));
    EXPECT_EQ(FieldOf(Init, "InitTable")->PasTypeKind(), KT::ktUnknown);
    EXPECT_EQ(Lookup("packageinfo"), Named(C, "PackageInfo", 2));
    EXPECT_EQ(Describe(Named(C, "PackageInfo", 2)), "type PackageInfo ktPointer");
    // Win32 has the one PInitContext, right above TInitContext.
    EXPECT_EQ(Named(C, "PInitContext", 2), nullptr);
    EXPECT_EQ(FieldOf(Init, "OuterContext")->PasType(), Named(C, "PInitContext"));
    // Standing right above the record, PInitContext is already there when the field OuterContext
    // asks for it.
    EXPECT_EQ(RowNamed(C, "PInitContext") + 1, RowNamed(C, "TInitContext"));
    // Names used before their rows: TObject's methods get the root type.
    auto* TObj = Named(C, "TObject");
    // While these methods are registered TObject is the latest type, so a type name that has no
    // row yet falls back to it. Moving another type in between would change the results.
    for (const char* M : {"ClassType", "ClassParent", "GetInterfaceTable"})
      EXPECT_EQ(NamedAs<TPascalStrucFunction>(C, M)->ResultType(), TObj) << M;
    EXPECT_EQ(NamedAs<TAbsSubprog>(C, "InheritsFrom")->ParamList()->at(0)->PasType(), TObj);
    // The overloads of TGUID's Create stay with their owner, in order.
    auto* Guid = NamedAs<TPascalType>(C, "TGUID");
    // The count runs over the whole member. The first Create is the one of TObject, so those of
    // TGUID begin with the second.
    EXPECT_EQ(NamedAs<TAbsBaseElement>(C, "Create", 2)->Owner(), Guid);
    EXPECT_EQ(NamedAs<TAbsBaseElement>(C, "Create", 3)->Owner(), Guid);
    // IEnumerator, IEnumerable, IComparable twice: the plain name finds the
    // one without generic parameters, both as a type name and in the array;
    // the generic one is found as "IEnumerator<1>".
    for (const char* N : {"IEnumerator", "IEnumerable", "IComparable"}) {
      // The plain interface has the first row and the generic one the second, which the two counts
      // of generic parameters confirm.
      auto* Plain = NamedAs<TPascalType>(C, N);
      auto* Gen = NamedAs<TPascalType>(C, N, 2);
      EXPECT_EQ(Plain->NumGenericParams(), 0) << N;
      EXPECT_EQ(Gen->NumGenericParams(), 1) << N;
      EXPECT_EQ(Resolve(N), Plain) << N;
      // This looks like an exception to the rule that the last registration wins, but is none: the
      // generic type is entered under "ienumerator<1>", so it does not replace the plain entry.
      EXPECT_EQ(Lookup(AsciiLowerCase(N)), Plain) << N;
      EXPECT_EQ(Resolve(std::string(N) + "<1>"), Gen) << N;
      EXPECT_EQ(Lookup(AsciiLowerCase(N) + "<1>"), Gen) << N;
    }
    // The two GetEnumerator methods return different interfaces. If the parameter count were
    // dropped when the name is resolved, the second would return the plain IEnumerator too.
    EXPECT_EQ(NamedAs<TPascalStrucFunction>(C, "GetEnumerator")->ResultType(), Named(C, "IEnumerator"));
    EXPECT_EQ(NamedAs<TPascalStrucFunction>(C, "GetEnumerator", 2)->ResultType(), Named(C, "IEnumerator", 2));
    // The result of the generic interface's method is its type parameter, for which the run keeps
    // one shared placeholder instead of a registered type.
    EXPECT_EQ(NamedAs<TPascalStrucFunction>(C, "GetCurrent", 2)->ResultType(),
              RunPredefined().PredefinedGenericPlaceholder);
    EXPECT_EQ(NamedAs<TPascalType>(C, "IEquatable")->NumGenericParams(), 1);
    // TArray<1> finds the generic TArray; TArray<Byte> no type.
    auto* FixArray = NamedAs<TAbsSubprog>(C, "FixArray<1>");
    // The row is named TArray and has one generic parameter, so the name with "<1>" leads to it.
    EXPECT_EQ(FixArray->ParamList()->at(0)->PasType(), Named(C, "TArray"));
    EXPECT_EQ(NamedAs<TAbsSubprog>(C, "Copy")->ParamList()->at(0)->PasType(), Named(C, "TMarshal"));
    // Overloads: the array holds the last registration of a name.
    EXPECT_EQ(Lookup("utf8encode"), Named(C, "UTF8Encode", 4));
    // The described text makes sure that the fourth row is the overload meant, since the check
    // before compares only two ways of finding it.
    EXPECT_EQ(Describe(Named(C, "UTF8Encode", 4)), "func UTF8Encode(47 TFileIOFunc): TFileIOFunc [overload]");
    EXPECT_EQ(Lookup("getmemorymanager"), Named(C, "GetMemoryManager", 2));
    EXPECT_EQ(Lookup("stringrefcount"), Named(C, "StringRefCount", 2));
    // Shows that the second row is really the last one, which the check above it takes for
    // granted.
    EXPECT_EQ(Named(C, "StringRefCount", 3), nullptr);
    // A member row replaces the intrinsic element of the same name in the
    // array; the field AllocMem of TMemoryManagerEx does not.
    EXPECT_EQ(Lookup("allocmem"), Named(C, "AllocMem", 3));
    // Rows of this name are not all routines, one being a field of TMemoryManagerEx. The class
    // check makes sure that the third is the function.
    EXPECT_TRUE(Named(C, "AllocMem", 3)->IsExactly(EC::ecPascalFunction));
    EXPECT_EQ(Lookup("fmclosed"), Named(C, "fmClosed"));
    // Every parameter element is named "x".
    EXPECT_EQ(NamedAs<TAbsSubprog>(C, "VclInit")->ParamList()->at(0)->Name(), "x");
  }

  // OSX and iOSSim register HINST once, in the resource types; PInitContext
  // twice, the first of kind ktUnknown.
  for (CV C : {CV::DXE8OSX, CV::DXE8iOSSim}) {
    SCOPED_TRACE(CompilerDisplayName(C));
    // Replaces the run of Win32 above, whose elements lie in the block that has just ended.
    RegisterRows(C);
    EXPECT_EQ(Named(C, "HINST", 2), nullptr);
    // With a single row, the first and the last registration are the same, so both rules lead to
    // one element.
    EXPECT_EQ(Resolve("HINST"), Named(C, "HINST"));
    EXPECT_EQ(Lookup("hinst"), Named(C, "HINST"));
    EXPECT_EQ(NamedAs<TPascalType>(C, "HINST")->PasTypeKind(), KT::ktUInt32);
    // The field has the same name and type name as on Win32, but here it gets the ktUInt32 type,
    // as no earlier HINST stands in its way.
    EXPECT_EQ(FieldOf(NamedAs<TPascalType>(C, "TLibModule"), "Instance")->PasType(), Named(C, "HINST"));
    auto* Outer = FieldOf(NamedAs<TPascalType>(C, "TInitContext"), "OuterContext");
    // The field is bound to the first PInitContext and stays with it, so its kind is ktUnknown.
    // The second one is reached only as an identifier.
    EXPECT_EQ(Outer->PasType(), Named(C, "PInitContext"));
    EXPECT_EQ(Outer->PasTypeKind(), KT::ktUnknown);
    EXPECT_EQ(Lookup("pinitcontext"), Named(C, "PInitContext", 2));
    EXPECT_EQ(Lookup("localecharsfromunicode"), Named(C, "LocaleCharsFromUnicode", 2));
  }
  // PChar keeps the kind of the target's simple type: a wide-character
  // pointer on Win32 and iOSDev, a wide character on iOSSim and Android.
  for (auto [C, Kind] : {std::pair{CV::DXE8Win32, KT::ktPWideChar}, std::pair{CV::DXE8iOSDev, KT::ktPWideChar},
                         std::pair{CV::DXE8iOSSim, KT::ktWideChar}, std::pair{CV::DXE8Android, KT::ktWideChar}}) {
    RegisterRows(C);
    // The second parameter, the first of the two declared as PChar.
    const TPascalParameter* P = NamedAs<TAbsSubprog>(C, "FindResource")->ParamList()->at(1);
    EXPECT_EQ(P->PasType(), Resolve("PChar")) << CompilerDisplayName(C);
    // The described text says PChar on each of these targets, so the difference shows only in the
    // kind.
    EXPECT_EQ(P->PasTypeKind(), Kind) << CompilerDisplayName(C);
  }
  // On iOSDev VclInit names HINST one row before it is registered, and
  // gets PackageInfo, the type registered last.
  RegisterRows(CV::DXE8iOSDev);
  // This and the checks below use the run of iOSDev registered just before.
  const std::size_t Vcl = RowNamed(CV::DXE8iOSDev, "VclInit");
  EXPECT_EQ(RowNamed(CV::DXE8iOSDev, "HINST"), Vcl + 1);
  // The name HINST has no row yet when VclInit is registered, so the parameter takes the latest
  // type, which is in the row right above.
  EXPECT_EQ(RowAs<TAbsSubprog>(Vcl)->ParamList()->at(2)->PasType(), Row(Vcl - 1));
  EXPECT_EQ(Row(Vcl - 1)->Name(), "PackageInfo");
  // Once registered, HINST resolves to its first row as usual. The parameter of VclInit is not
  // bound again and keeps PackageInfo.
  EXPECT_EQ(Resolve("HINST"), Row(Vcl + 1));
  EXPECT_EQ(Lookup("hinst"), Named(CV::DXE8iOSDev, "HINST", 2));
}

// An XE8 member writes four member references (Free, AllocMem, Move,
// GetMemory), each right after its row, and the two roots; TMethod and
// TInterfacedObject are registered but kept in no reference.
TEST_F(SystemXE8, FourReferencesAndTheRootsBelongToTheRunThatSetThem) {
  for (CV C : kXE8) {
    SCOPED_TRACE(CompilerDisplayName(C));
    // Comes first in the loop because the lines after it read the elements and references of the
    // run. The numbers of AllocMem and Move matter: an earlier row of the name is not the one kept
    // in the reference.
    ExpectRootsAndFourReferencesAt(C, {RowNamed(C, "TObject"), RowNamed(C, "IInterface"), RowNamed(C, "Free"),
                                       RowNamed(C, "AllocMem", 3), RowNamed(C, "Move", 2), RowNamed(C, "GetMemory")});
    const struct {
      // Copied from the run while it is still open, since the references are cleared at the end of
      // the loop body.
      TAbsElement* Ref;
      const char* Name;
      int Nth;
      // Counted from 1, as SectionOf does, so AllocMem in section 5 lies in the part that opens
      // with TChunkStatus.
      int Section;
    } Refs[] = {
        {RunPredefined().PredefinedTObjectRoot, "TObject", 1, 1},
        {RunPredefined().PredefinedIInterfaceRoot, "IInterface", 1, 2},
        {RunPredefined().PredefinedTObjectFree, "Free", 1, 1},
        {RunPredefined().PredefinedAllocMem, "AllocMem", 3, 5},
        {RunPredefined().PredefinedMove, "Move", 2, 5},
        {RunPredefined().PredefinedGetMemory, "GetMemory", 1, 8},
    };
    for (const auto& R : Refs) {
      const std::size_t N = RowNamed(C, R.Name, R.Nth);
      // Compares elements, so a reference taken one row too early or too late fails even when that
      // row has a similar declaration.
      EXPECT_EQ(R.Ref, Row(N)) << R.Name;
      // The row numbers differ by target but the section does not, so one expected value does for
      // all seven.
      EXPECT_EQ(SectionOf(C, N), R.Section) << R.Name;
    }
    EXPECT_NE(Named(C, "TMethod"), nullptr);
    EXPECT_NE(Named(C, "TInterfacedObject"), nullptr);
    // Free: right after TObject's Create; GetMemory before FreeMemory.
    EXPECT_EQ(RowNamed(C, "Free"), RowNamed(C, "TObject") + 2);
    // Pins the row after GetMemory. A reference written one row late would point to FreeMemory.
    EXPECT_EQ(RowNamed(C, "FreeMemory"), RowNamed(C, "GetMemory") + 1);
    ExpectNativeIntRoutines();
    // Classes descend from the TObject root, interfaces from IInterface.
    EXPECT_EQ(NamedAs<TPascalType>(C, "TInterfacedObject")->Owner(),
              RunPredefined().PredefinedTObjectRoot);
    // For a class or an interface, Owner() gives the type it descends from, while for a method
    // such as QueryInterface it gives the type that declares it. These checks need the roots still
    // set, so they come before the clearing.
    EXPECT_EQ(NamedAs<TPascalType>(C, "IDispatch")->Owner(),
              RunPredefined().PredefinedIInterfaceRoot);
    EXPECT_EQ(NamedAs<TAbsBaseElement>(C, "QueryInterface")->Owner(),
              RunPredefined().PredefinedIInterfaceRoot);
    // The end of the run clears all eight and the placeholder.
    ExpectReferencesClearedByTheEnd();
  }
  // Through the entry, after a Delphi 12 run that set all six: the XE8 run
  // leaves TMethod and TInterfacedObject unset.
  Register(CV::D12Win32);
  // Shows that the earlier run did set this reference. Without that, finding it null after the XE8
  // run would prove nothing.
  EXPECT_NE(RunPredefined().PredefinedTMethodType, nullptr);
  Register(CV::DXE8OSX);
  // Both stay null because the XE8 member registers the two types without writing a reference, and
  // nothing is left over from the run before.
  EXPECT_EQ(RunPredefined().PredefinedTMethodType, nullptr);
  EXPECT_EQ(RunPredefined().PredefinedTInterfacedObjectType, nullptr);
  // The reference must belong to the new run, so it is compared with what the name finds now. For
  // Move this is the second row, as Lookup gives the last one.
  EXPECT_EQ(RunPredefined().PredefinedGetMemory, Lookup("getmemory"));
  EXPECT_EQ(RunPredefined().PredefinedMove, Lookup("move"));
}

TEST_F(SystemXE8, MembersOfTheTypesThatDifferByTarget) {
  // Members of a type of one element class (methods: every subprogram).
  const auto Count = [&](CV C, const char* Type, EC Class) {
    // Counts over Members() and ClassMembers() together, since a type keeps its elements in two
    // lists.
    int N = 0;
    const auto Is = [&](const TAbsBaseElement* M) {
      // ecAbsSubprog stands for every kind of subprogram, so it is tested with IsSubprog. An exact
      // match would not count functions, which have a class of their own. Other classes are
      // matched exactly.
      return Class == EC::ecAbsSubprog ? M->IsSubprog() : M->IsExactly(Class);
    };
    // Is gives a bool, which adds 1 for a match and 0 otherwise.
    for (const TAbsBaseElement* M : NamedAs<TPascalType>(C, Type)->Members()) N += Is(M);
    for (const TAbsBaseElement* M : NamedAs<TPascalType>(C, Type)->ClassMembers()) N += Is(M);
    return N;
  };
  // Fields per target, in the order of kXE8.
  const struct {
    const char* Type;
    // A count of -1 means that the target does not register the type, while 0 means that the type
    // is there without any fields, as TExceptionRecord is on OSX and iOSSim.
    int Fields[7];
  } Cases[] = {
      {"TInterfaceEntry", {4, 5, 4, 4, 5, 4, 4}},  {"TVarRec", {18, 18, 18, 14, 14, 14, 14}},
      {"pthread_attr_t", {-1, -1, 1, 1, 1, 1, 6}}, {"TLibModule", {7, 7, 12, 10, 10, 12, 10}},
      {"TInitContext", {12, 9, 10, 7, 7, 10, 7}},  {"TUnwindException", {-1, -1, -1, 5, 4, -1, 12}},
      {"TExceptionRecord", {8, 8, 0, 7, 7, 0, 7}}, {"TResStringRec", {2, 2, 2, 1, 1, 2, 1}},
  };
  for (std::size_t t = 0; t < std::size(kXE8); ++t) {
    const CV C = kXE8[t];
    SCOPED_TRACE(CompilerDisplayName(C));
    // Each target needs its own run before its types can be counted.
    RegisterRows(C);
    for (const auto& K : Cases) {
      // A type that must be missing is checked by its row alone. The continue keeps Count from
      // asking for the members of a type that does not exist.
      if (K.Fields[t] < 0) {
        EXPECT_EQ(RowNamed(C, K.Type), 0u) << K.Type;
        continue;
      }
      // The figures for iOSDev and iOSDev64 repeat their two differences: TInterfaceEntry has 4
      // fields against 5, TUnwindException 5 against 4.
      EXPECT_EQ(Count(C, K.Type, EC::ecPascalField), K.Fields[t]) << K.Type;
    }
    // TInterfacedObject: eight methods, FRefCount and objDestroyingFlag on
    // Win32, Win64 and OSX; three methods elsewhere, where TObject holds
    // the reference count.
    const bool Arc = t >= 3;
    auto* IO = NamedAs<TPascalType>(C, "TInterfacedObject");
    // Eight methods, one field and one constant make 10. On the other four targets only three
    // methods remain. Both lists are added up, so it does not matter which of them holds an
    // element.
    EXPECT_EQ(IO->Members().Count() + IO->ClassMembers().Count(), Arc ? 3 : 10);
    // The reference count has to be a field of TObject on exactly the four targets where
    // TInterfacedObject has no field for it.
    EXPECT_EQ(FieldOf(RunPredefined().PredefinedTObjectRoot, "FRefCount") != nullptr, Arc);
    // TMonitor: nine fields and 29 methods on every target.
    auto* Mon = NamedAs<TPascalType>(C, "TMonitor");
    EXPECT_EQ(Count(C, "TMonitor", EC::ecPascalField), 9);
    EXPECT_EQ(Count(C, "TMonitor", EC::ecAbsSubprog), 29);
    // Counted on its own because the checks above add both lists and would not notice a method
    // that moved from one to the other.
    EXPECT_EQ(Mon->ClassMembers().Count(), 17);
    for (const char* N : {"PWaitingThread", "TWaitingThread", "TSpinWait", "TSpinLock"})
      EXPECT_EQ(NamedAs<TPascalType>(C, N)->NestedOuter(), Mon) << N;
    // TRuntimeError: 29 values on Windows, 31 elsewhere, numbered in order.
    auto* RE = NamedAs<TPascalType>(C, "TRuntimeError");
    // The values of an enumeration are constants among its members, so they are counted as
    // ecPascalConstant.
    EXPECT_EQ(Count(C, "TRuntimeError", EC::ecPascalConstant), t < 2 ? 29 : 31);
    // Ordinals start at 0 and this is the last value, so its number is the count less one: 28 of
    // 29 on Windows, 30 of 31 elsewhere. There the number 28 belongs to reCodesetConversion on
    // OSX, for example.
    EXPECT_EQ(NamedAs<TPascalConstant>(C, "reObjectDisposed")->EnumOrdinal(), t < 2 ? 28u : 30u);
    // An enumeration value has its type as owner, which is how the count above finds it.
    EXPECT_EQ(NamedAs<TPascalConstant>(C, "reNone")->Owner(), RE);
  }
}
