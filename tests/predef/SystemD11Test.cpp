// The Delphi 11 System members of the nine targets that have one: which
// compiler runs which member, how many registrations of each operation a
// member makes, how each member differs from the member it is derived
// from, sample rows of every member, the type-name rules, the process-wide
// references, and small programs whose System names resolve for their
// compiler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "predef/SystemMemberSupport.h"
#include "predef/SystemUsesSupport.h"

using namespace predeftest;

namespace {

// Each entry gives the compiler value, its member function, the total of rows and that total split
// over eight operations. The split must add up to the total: for Win32, 85 + 241 + 253 + 2 + 277 +
// 140 + 91 + 218 = 1307. Adding a row to a member therefore changes two numbers here, and the
// PChar check further down walks the same table, so a new member is covered there too.
const TMemberCounts kMembers[] = {
    {CV::D11Win32, &DeclareSystemD11Win32, 1307, {85, 241, 253, 2, 277, 140, 91, 218}},
    {CV::D11Win64, &DeclareSystemD11Win64, 1315, {85, 243, 257, 2, 276, 141, 90, 221}},
    {CV::D11OSX64, &DeclareSystemD11OSX64, 1290, {80, 258, 246, 2, 264, 138, 80, 222}},
    {CV::D11OSXARM64, &DeclareSystemD11OSXARM64, 1276, {76, 250, 249, 2, 257, 138, 81, 223}},
    {CV::D11iOSDev64, &DeclareSystemD11iOSDev64, 1272, {75, 253, 246, 2, 255, 138, 81, 222}},
    {CV::D11iOSSim64, &DeclareSystemD11iOSSim64, 1291, {80, 244, 244, 2, 266, 145, 91, 219}},
    {CV::D11Android, &DeclareSystemD11Android, 1277, {79, 251, 243, 2, 260, 140, 82, 220}},
    {CV::D11Android64, &DeclareSystemD11Android64, 1282, {80, 251, 247, 2, 262, 138, 82, 220}},
    {CV::D11Linux64, &DeclareSystemD11Linux64, 1293, {82, 252, 248, 2, 268, 139, 81, 221}},
};

// How a member's rows differ from those of the member it is derived from.
// The rows are aligned in order, an equal row weighing more than a row of
// the same operation, owner and name with other values (a changed row);
// what is left unaligned was added or dropped, and an added row equal to a
// dropped one is a moved row.
struct TRowDiff {
  // Moved is not a fourth separate group. A moved row has already been counted once in Added and
  // once in Dropped, so a caller that wants the pure additions has to subtract Moved from Added.
  int Added = 0, Dropped = 0, Changed = 0, Moved = 0;
};

// Weighted longest-common-subsequence: a table of best scores for all pairs of suffixes is filled
// first, then walked from the start to classify each row. Parent A B C against child B A C, with
// three unrelated names, scores 4 by pairing B and C. The walk drops A, pairs B, adds A and pairs
// C, giving Added 1, Dropped 1, Changed 0, Moved 1.
TRowDiff DiffRows(const TSystemRowTable& Parent, const TSystemRowTable& Child) {
  std::vector<std::string> PKeys, CKeys;
  // The keys come back through the pointer argument, parallel to the returned texts, so index k
  // means the same row in P and PKeys and in C and CKeys. The loops below depend on that.
  const std::vector<std::string> P = RowTexts(Parent, &PKeys), C = RowTexts(Child, &CKeys);
  // Texts and keys as small numbers.
  std::unordered_map<std::string, int> Ids;
  // The size is read before the insertion, so a new string gets the next free number, starting at
  // 0, while a known string keeps the number it already has. Equal strings thus compare as equal
  // integers, which matters because the table below makes well over a million comparisons for two
  // members.
  const auto Id = [&](const std::string& S) { return Ids.emplace(S, static_cast<int>(Ids.size())).first->second; };
  std::vector<int> PT, PK, CT, CK;
  // Texts and keys go through the same map, and the "k" prefix marks the keys. W only ever
  // compares a text number with a text number and a key number with a key number.
  for (std::size_t k = 0; k < P.size(); ++k) PT.push_back(Id(P[k])), PK.push_back(Id("k" + PKeys[k]));
  for (std::size_t k = 0; k < C.size(); ++k) CT.push_back(Id(C[k])), CK.push_back(Id("k" + CKeys[k]));
  const std::size_t N = P.size(), M = C.size();
  // An unchanged row weighs 2 and a changed one 1, so the alignment prefers one exact pair to one
  // changed pair and values it like two changed ones. Weight 0 means the rows may not be paired at
  // all.
  const auto W = [&](std::size_t i, std::size_t j) { return PT[i] == CT[j] ? 2 : PK[i] == CK[j] ? 1 : 0; };
  // Best alignment of the suffixes from (i, j).
  std::vector<std::uint16_t> L((N + 1) * (M + 1), 0);
  // One flat vector stands for a table of N + 1 by M + 1 cells. The extra last row and column are
  // the empty suffixes; they keep their initial 0 and spare the fill a bounds check. The lambda
  // returns a reference because the fill writes through it as well.
  const auto At = [&](std::size_t i, std::size_t j) -> std::uint16_t& { return L[i * (M + 1) + j]; };
  // The fill runs backwards because each cell needs its neighbours at i + 1 and j + 1. The
  // decrement sits in the condition so that the unsigned index visits N - 1 down to 0 and the body
  // is skipped for an empty table.
  for (std::size_t i = N; i-- > 0;)
    for (std::size_t j = M; j-- > 0;) {
      // Leaving out either the parent row or the child row costs nothing, so the better of the two
      // neighbours is the starting score for this cell.
      std::uint16_t Best = std::max(At(i + 1, j), At(i, j + 1));
      // Sixteen bits are enough for the scores: the highest possible one is twice the shorter
      // table's length, about 2600 for members of some 1300 rows. Tables beyond 32767 rows would
      // need a wider cell type.
      if (const int w = W(i, j)) Best = std::max<std::uint16_t>(Best, At(i + 1, j + 1) + w);
      At(i, j) = Best;
    }
  TRowDiff D;
  std::map<int, int> DroppedTexts;
  std::vector<int> AddedTexts;
  std::size_t i = 0, j = 0;
  while (i < N || j < M) {
    // A pair is taken only if it reaches the best score of this cell. Without that test the walk
    // could greedily pair a merely changed row and lose an exact match later on.
    if (i < N && j < M && W(i, j) && At(i, j) == At(i + 1, j + 1) + W(i, j)) {
      // The comparison adds 1 for a changed pair and 0 for an equal one, so unchanged rows leave
      // no trace in the result.
      D.Changed += W(i, j) == 1;
      ++i, ++j;
    } else if (j >= M || (i < N && At(i + 1, j) >= At(i, j + 1))) {
      ++D.Dropped, ++DroppedTexts[PT[i++]];
    } else {
      ++D.Added, AddedTexts.push_back(CT[j++]);
    }
  }
  // Each added row uses up one dropped row of the same text, so duplicates are matched one to one.
  // A text dropped twice and added three times gives two moves. A text that was never dropped just
  // gets a zero entry in the map.
  for (int T : AddedTexts)
    if (DroppedTexts[T] > 0) --DroppedTexts[T], ++D.Moved;
  return D;
}

// Two sources meet in these helpers: RowOf reads the static table of the compiler it is given,
// while Row returns an element of the rows registered last. A test must call RegisterRows for the
// same compiler before it combines the two, or the number found in one table picks an unrelated
// element of another.
class SystemD11 : public SystemMemberRun {
 protected:
  // The Nth row (from 1) of Compiler's table named Name, or "Owner.Name"
  // for a row owned by a type of that name; 0 when there is none.
  std::size_t RowOf(CV Compiler, std::string_view Name, int Nth = 1) const {
    // The table pointer is dereferenced at once, so Compiler has to be one that has a member. The
    // search itself needs no registration.
    const TSystemRowTable& T = *SystemTableOf(Compiler);
    std::string_view Owner;
    // The name is split at its first dot. "TGUID.Create" becomes owner "TGUID" and name "Create";
    // a name without a dot leaves Owner empty, which selects the other branch of the owner test
    // below.
    if (const std::size_t Dot = Name.find('.'); Dot != std::string_view::npos)
      Owner = Name.substr(0, Dot), Name = Name.substr(Dot + 1);
    // Types are numbered from 1 in the order of their rows, and an Owner of 0 stands for no owner.
    // That is why the vector has one entry more than there are type slots; entry 0 stays empty.
    std::vector<std::string> Slots(T.NumTypeSlots + 1);
    std::uint32_t Slot = 0;
    for (std::uint32_t i = 0; i < T.NumRows; ++i) {
      const TSystemRow& R = T.Rows[i];
      // A plain name matches rows without an owner, and also owned constants, so an enumeration
      // value can be found with or without its type. The comparison is case-sensitive, which lets
      // "uint32" and "UInt32" be told apart. The count of Nth comes last in the condition, so that
      // only full matches reduce it.
      if (T.Text(R.Name) == Name && (Owner.empty() ? R.Owner == 0 || R.Op == TSystemRowOp::Constant
                                                   : R.Owner != 0 && Slots[R.Owner] == Owner) &&
          --Nth == 0)
        return i + 1;
      // Both kinds of type row take a slot, and the numbering goes wrong if either is left out. A
      // generic is stored with its parameter count, so members of the generic IEnumerator are
      // asked for as "IEnumerator<1>.GetCurrent". The row's own name carries no count, hence plain
      // "TArray" for the type itself.
      if (R.Op == TSystemRowOp::Type || R.Op == TSystemRowOp::RootType)
        Slots[++Slot] = std::string(T.Text(R.Name)) +
                        (R.NumGenericParams ? "<" + std::to_string(R.NumGenericParams) + ">" : "");
    }
    return 0;
  }

  // A failed search yields a text such as "none: VclInit" instead of asking for row 0. The failing
  // expectation then shows which name was not found, and the remaining cases still run.
  std::string DescribeRow(CV Compiler, std::string_view Name, int Nth = 1) const {
    const std::size_t N = RowOf(Compiler, Name, Nth);
    return N ? Describe(Row(N)) : "none: " + std::string(Name);
  }

  // The cast is unchecked: the element must be a typed one such as a variable or a field. For
  // functions the type is taken from the result variable by ResultOf instead.
  static TPascalType* TypeOf(const TAbsElement* E) { return static_cast<const TAbsTypedElement*>(E)->PasType(); }
  // Valid for functions only, since it goes through the result variable. The caller has to know
  // from the row that it has a function and not a procedure.
  static TPascalType* ResultOf(const TAbsElement* E) {
    return static_cast<const TPascalFunction*>(E)->ResultVar()->PasType();
  }
  static const TPascalParameter* ParamOf(const TAbsElement* E, std::size_t I) {
    return static_cast<const TAbsSubprog*>(E)->ParamList()->at(I);
  }
};

}  // namespace

TEST(SystemMembersD11, CompilerValuesSelectTheirMember) {
  ExpectMembersSelected(kMembers);
  EXPECT_EQ(SystemMemberOf(CV::D11OSX), nullptr);
  EXPECT_EQ(SystemMemberOf(CV::D11iOSDev), nullptr);
  // A Delphi 12 value must not end up at the Delphi 11 function of the same target. This only
  // excludes that one function; what the value does select is not tested here.
  EXPECT_NE(SystemMemberOf(CV::D12Win32), &DeclareSystemD11Win32);
}

TEST_F(SystemD11, EachMemberRegistersItsCountPerOperation) {
  ExpectEachMemberCounts(kMembers);
}

TEST_F(SystemD11, NoMemberForTheOSXAndIOSDeviceValues) {
  for (CV C : {CV::D11OSX, CV::D11iOSDev}) {
    SCOPED_TRACE(CompilerDisplayName(C));
    // Registration still runs for a compiler without a member. The expectations after it separate
    // what a member brings, such as TObject and RTLVersion, from what is there regardless, such as
    // SizeOf and PChar.
    Register(C);
    EXPECT_EQ(Lookup("tobject"), nullptr);
    EXPECT_EQ(Lookup("rtlversion"), nullptr);
    EXPECT_EQ(Lookup("hinstance"), nullptr);
    const auto Nine = NineRunReferences();
    // Only the first eight of the nine references have to stay null. The generic placeholder,
    // tested on the next line, is set even when no member runs.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(*Nine[i], nullptr) << i;
    EXPECT_NE(RunPredefined().PredefinedGenericPlaceholder, nullptr);
    EXPECT_NE(Lookup("sizeof"), nullptr);
    EXPECT_NE(Lookup("pchar"), nullptr);
    // The first registration must be gone before the second compiler is tried, otherwise the null
    // checks would say nothing about it. BeginRun also leaves a run open after the last pass, as
    // it was when the test body started.
    EndRun();
    BeginRun();
  }
}

// Each member derived from another one is that member's rows with the
// added, dropped, changed and moved rows its listing gives, and no other
// difference. Win64 tells its move of feeDENORMALOPERAND and PackageInfo
// as a drop and an add.
TEST_F(SystemD11, EachMemberIsItsParentWithItsEdits) {
  // Added and Dropped do not include the moved rows here, unlike in TRowDiff. The parents form a
  // tree: Win64 and OSX64 come from Win32, Android64 from Android, and the other five from OSX64.
  // An edit to a parent's rows can therefore change the numbers of its children as well.
  const struct {
    CV Child, Parent;
    int Added, Dropped, Changed, Moved;
  } Cases[] = {
      {CV::D11Win64, CV::D11Win32, 15, 7, 33, 0},     {CV::D11OSX64, CV::D11Win32, 105, 122, 30, 1},
      {CV::D11OSXARM64, CV::D11OSX64, 19, 33, 32, 0}, {CV::D11iOSDev64, CV::D11OSX64, 6, 24, 20, 0},
      {CV::D11iOSSim64, CV::D11OSX64, 51, 50, 12, 1}, {CV::D11Android, CV::D11OSX64, 35, 48, 22, 0},
      {CV::D11Android64, CV::D11Android, 8, 3, 1, 0}, {CV::D11Linux64, CV::D11OSX64, 33, 30, 25, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Child));
    const TRowDiff D = DiffRows(*SystemTableOf(C.Parent), *SystemTableOf(C.Child));
    // A move shows up in the alignment as one add and one drop. For OSX64 the measured values are
    // thus 105 + 1 = 106 added and 122 + 1 = 123 dropped.
    EXPECT_EQ(D.Added, C.Added + C.Moved);
    EXPECT_EQ(D.Dropped, C.Dropped + C.Moved);
    EXPECT_EQ(D.Changed, C.Changed);
    // Only a lower bound, because a row that the edits drop in one place and add unchanged in
    // another is also measured as moved. Win64 lists 0 moves for that reason, although it does
    // relocate rows.
    EXPECT_GE(D.Moved, C.Moved);
    // Moves and changes leave the length alone, so parent rows plus adds minus drops must give the
    // child's rows: 1307 + 105 - 122 = 1290 for OSX64. The casts keep the subtraction in signed
    // arithmetic.
    EXPECT_EQ(static_cast<int>(SystemTableOf(C.Parent)->NumRows) + C.Added - C.Dropped,
              static_cast<int>(SystemTableOf(C.Child)->NumRows));
  }
  // The measure itself: a member against itself, and Win32 against the
  // Delphi 12 Win32 rows it took its open columns from.
  EXPECT_EQ(DiffRows(SystemRowsD11Win32, SystemRowsD11Win32).Changed, 0);
  EXPECT_EQ(DiffRows(SystemRowsD11Win32, SystemRowsD11Win32).Added, 0);
  EXPECT_GT(DiffRows(SystemRowsD12Win32, SystemRowsD11Win32).Changed, 0);
}

// The rows the change lists start from ("changed: ..."): the Win32 rows
// whose parameters, results and directives were filled in, and what the
// macOS member makes of them.
TEST_F(SystemD11, ChangedRowsStartFromTheRowsOfTheirParent) {
  // Most of these rows lose only their stdcall directive on macOS. The exceptions matter more:
  // UnlockResource has none on Win32 either, VclInit keeps cdecl in both, and BeginThread has
  // another parameter list and another result type.
  const struct {
    const char* Name;
    const char* Win32;
    const char* OSX64;
  } Cases[] = {
      {"FindResource", "func FindResource(46 HMODULE, 46 PChar, 46 PChar): TResourceHandle [stdcall]",
       "func FindResource(46 HMODULE, 46 PChar, 46 PChar): TResourceHandle"},
      {"LoadResource", "func LoadResource(46 HMODULE, 46 TResourceHandle): HGLOBAL [stdcall]",
       "func LoadResource(46 HMODULE, 46 TResourceHandle): HGLOBAL"},
      {"SizeofResource", "func SizeofResource(46 HMODULE, 46 TResourceHandle): Integer [stdcall]",
       "func SizeofResource(46 HMODULE, 46 TResourceHandle): Integer"},
      {"LockResource", "func LockResource(46 HGLOBAL): Pointer [stdcall]", "func LockResource(46 HGLOBAL): Pointer"},
      {"UnlockResource", "func UnlockResource(46 HGLOBAL): LongBool", "func UnlockResource(46 HGLOBAL): LongBool"},
      {"FreeResource", "func FreeResource(46 HGLOBAL): LongBool [stdcall]", "func FreeResource(46 HGLOBAL): LongBool"},
      {"BeginThread",
       "func BeginThread(46 Pointer, 46 LongWord, 46 TThreadFunc, 46 Pointer, 46 LongWord, 49 TThreadID): THandle",
       "func BeginThread(46 PThreadAttr, 46 TThreadFunc, 46 Pointer, 49 TThreadID): Integer"},
      {"GetLastError", "func GetLastError(): Integer [stdcall]", "func GetLastError(): Integer"},
      {"SetLastError", "proc SetLastError(46 Integer) [stdcall]", "proc SetLastError(46 Integer)"},
      {"VclInit", "proc VclInit(46 Boolean, 46 Boolean, 46 LongInt, 46 Boolean) [cdecl]",
       "proc VclInit(46 Boolean, 46 Boolean, 46 LongInt, 46 Boolean) [cdecl]"},
  };
  // All Win32 texts have to be compared before the second RegisterRows, because Row then refers to
  // the macOS rows.
  RegisterRows(CV::D11Win32);
  for (const auto& C : Cases) EXPECT_EQ(DescribeRow(CV::D11Win32, C.Name), C.Win32);
  RegisterRows(CV::D11OSX64);
  for (const auto& C : Cases) EXPECT_EQ(DescribeRow(CV::D11OSX64, C.Name), C.OSX64);
  // The members told as edits of the macOS member give VclInit's third
  // parameter the type HINST, which is registered only after it.
  for (CV M : {CV::D11OSXARM64, CV::D11iOSDev64, CV::D11Android, CV::D11Linux64}) {
    SCOPED_TRACE(CompilerDisplayName(M));
    RegisterRows(M);
    // PackageInfo appears as the third parameter's type because it is the type registered last
    // when VclInit is reached; a name that finds no type takes that one. The next expectation pins
    // the cause, the HINST row directly behind VclInit. Moving HINST in front of VclInit would
    // change both texts.
    EXPECT_EQ(DescribeRow(M, "VclInit"), "proc VclInit(46 Boolean, 46 Boolean, 46 PackageInfo, 46 Boolean) [cdecl]");
    EXPECT_EQ(Describe(Row(RowOf(M, "VclInit") + 1)), "type HINST ktUnknown");
  }
}

// Sample rows of every member by name: kinds, types found or taken from
// the type registered last, parameters, directives, visibilities and
// value texts.
TEST_F(SystemD11, SampleRows) {
  // Nth picks among rows of the same name: TGUID.Create with 2 is its second overload, HINST with
  // 2 the second type of that name. Some types look odd on purpose. Where a type name is not yet
  // registered, the text shows the type registered last, as in UpCase taking and returning
  // TFileIOFunc on Win32. Inserting a type row ahead of such a row changes its expected text.
  const struct {
    CV Compiler;
    const char* Name;
    int Nth;
    const char* Text;
  } Cases[] = {
      {CV::D11Win32, "RTLVersion", 1, "const RTLVersion = \"35.00\""},
      {CV::D11Win32, "RTLVersion113", 1, "const RTLVersion113"},
      {CV::D11Win32, "HInstance", 1, "var HInstance: -"},
      {CV::D11Win32, "DllProcEx", 1, "var DllProcEx: - [absolute]"},
      {CV::D11Win32, "CoverageLibraryName", 1, "var CoverageLibraryName: <ktArrayDyn>"},
      {CV::D11Win32, "dliNotification.dliStartProcessing", 1, "const dliStartProcessing of dliNotification #0"},
      {CV::D11Win32, "UnloadDelayLoadedDLL2", 1, "proc UnloadDelayLoadedDLL2(46 TDelayedLoadHook) [stdcall]"},
      {CV::D11Win32, "vmtSelfPtr", 1, "const vmtSelfPtr = \"0\""},
      {CV::D11Win32, "TArray", 1, "type TArray<1> ktArrayDyn"},
      {CV::D11Win32, "TObject.Create", 1, "ctor Create of TObject() {33}"},
      // A method row carries no deprecated.
      {CV::D11Win32, "TObject.DisposeOf", 1, "sproc DisposeOf of TObject() {33}"},
      {CV::D11Win32, "TObject.ClassType", 1, "sfunc ClassType of TObject(): TObject {33}"},
      {CV::D11Win32, "TObject.GetInterface", 1, "sfunc GetInterface of TObject(47 TObject, 52 -): Boolean {33}"},
      {CV::D11Win32, "TObject.ToString", 1, "sfunc ToString of TObject(): <ktUnicodeString> [virtual] {33}"},
      {CV::D11Win32, "TObject.Destroy", 1, "dtor Destroy of TObject() [virtual] {33}"},
      {CV::D11Win32, "TObject.GetDisposed", 1, "sfunc GetDisposed of TObject(): Boolean {31}"},
      {CV::D11Win32, "TObject.InheritsFrom", 1, "sfunc InheritsFrom of TObject(46 TObject): Boolean {33} class"},
      {CV::D11Win32, "TGUID.D4", 1, "field D4 of TGUID: <ktArrayDyn> {33}"},
      {CV::D11Win32, "TGUID.Equal", 1, "op Equal of TGUID(47 TGUID, 47 TGUID): Boolean {33}"},
      {CV::D11Win32, "TGUID.Create", 2,
       "sfunc Create of TGUID(47 ktArrayDyn, 46 Cardinal, 46 Boolean =): TGUID [overload] {33} class"},
      {CV::D11Win32, "StoredAttribute.FFlag", 1, "field FFlag of StoredAttribute: Boolean {0}"},
      {CV::D11Win32, "HPPGENAttribute.mkNoDefine", 1, "const mkNoDefine of HPPGENAttribute = \"1\""},
      {CV::D11Win32, "PWaitingThread", 1, "type PWaitingThread ktPointer in TMonitor"},
      {CV::D11Win32, "TSpinWait.FCount", 1, "field FCount of TSpinWait: Integer {29}"},
      {CV::D11Win32, "TMonitor.TryEnter", 1, "sfunc TryEnter of TMonitor(): Boolean [overload] {0}"},
      {CV::D11Win32, "TMonitor.Create", 1, "sfunc Create of TMonitor(): PMonitor {29} class"},
      {CV::D11Win32, "MonitorEnter", 1, "func MonitorEnter(47 TObject, 46 Cardinal =): Boolean"},
      {CV::D11Win32, "IInterface.QueryInterface", 1,
       "sfunc QueryInterface of IInterface(47 TGUID, 52 -): HRESULT [stdcall] {33}"},
      {CV::D11Win32, "IEnumerator.Reset", 1, "sproc Reset of IEnumerator() {33}"},
      {CV::D11Win32, "IEnumerator<1>.GetCurrent", 1, "sfunc GetCurrent of IEnumerator<1>(): T {33}"},
      {CV::D11Win32, "IDispatch.GetTypeInfoCount", 1,
       "sfunc GetTypeInfoCount of IDispatch(51 Integer): HRESULT [stdcall] {33}"},
      {CV::D11Win32, "TInterfacedObject.objDestroyingFlag", 1, "const objDestroyingFlag of TInterfacedObject"},
      {CV::D11Win32, "TInterfacedObject.AfterConstruction", 1,
       "sproc AfterConstruction of TInterfacedObject() [override] {33}"},
      {CV::D11Win32, "TContainedObject.QueryInterface", 1,
       "sfunc QueryInterface of TContainedObject(47 TGUID, 52 -): HRESULT [stdcall, virtual] {31}"},
      {CV::D11Win32, "OleVariant", 1, "type OleVariant ktUnknown"},
      {CV::D11Win32, "TVarRec.VChar", 1, "field VChar of TVarRec: TVarRec {33}"},
      {CV::D11Win32, "TMarshal.Create", 1, "ctor Create of TMarshal() {36}"},
      {CV::D11Win32, "TMarshal.AsAnsi", 2, "sfunc AsAnsi of TMarshal(46 PWideChar): TMarshal [overload] {36} class"},
      {CV::D11Win32, "TPackageTypeInfo.UnitNames", 1, "field UnitNames of TPackageTypeInfo: TPackageTypeInfo {33}"},
      {CV::D11Win32, "HPrevInst", 1, "var HPrevInst: LongWord [deprecated]"},
      {CV::D11Win32, "CmdShow", 1, "var CmdShow: Integer [platform]"},
      {CV::D11Win32, "DLLShutdown", 1, "proc DLLShutdown() [stdcall]"},
      {CV::D11Win32, "SetMemoryManager", 1, "proc SetMemoryManager(47 TMemoryManager) [deprecated, overload]"},
      {CV::D11Win32, "AllocMemCount", 1, "var AllocMemCount: Integer [deprecated]"},
      {CV::D11Win32, "fmClosed", 1, "const fmClosed = \"$D7B0\""},
      {CV::D11Win32, "tfCRLF", 1, "const tfCRLF = \"$1\""},
      {CV::D11Win32, "TFileRec.BufPtr", 1, "field BufPtr of TFileRec: TFileRec {33}"},
      {CV::D11Win32, "Move", 1, "proc Move(48 -, 50 -, 46 NativeInt)"},
      {CV::D11Win32, "UpCase", 1, "func UpCase(46 TFileIOFunc): TFileIOFunc [overload]"},
      {CV::D11Win32, "UTF8Decode", 1, "func UTF8Decode(47 TRandomizeProc): TRandomizeProc [deprecated]"},
      {CV::D11Win32, "TSingleRec.Explicit", 1, "op Explicit of TSingleRec(46 Extended): TSingleRec {33}"},
      {CV::D11Win32, "Pos", 1, "func Pos(47 TRaiseExceptObjProc, 47 TRaiseExceptObjProc, 46 Integer =): Integer [overload]"},
      {CV::D11Win32, "SetCodePage", 1, "proc SetCodePage(49 TRaiseExceptObjProc, 46 Word, 46 Boolean =)"},
      {CV::D11Win32, "FPower10", 1, "proc FPower10() [deprecated]"},
      {CV::D11Win32, "CompToDouble", 1, "func CompToDouble(46 Comp): Double [cdecl]"},
      {CV::D11Win32, "TRuntimeError.reObjectDisposed", 1, "const reObjectDisposed of TRuntimeError #28"},
      {CV::D11Win32, "CP_UTF8", 1, "const CP_UTF8 = \"65001\""},

      {CV::D11Win64, "FSSegBase", 1, "const FSSegBase"},
      {CV::D11Win64, "VclInit", 1, "proc VclInit(46 Boolean, 46 Boolean, 46 HINST, 46 Boolean) [cdecl]"},
      {CV::D11Win64, "IntPtr", 1, "type IntPtr ktInt64"},
      {CV::D11Win64, "vmtArcOffset", 1, "const vmtArcOffset = \"0\""},
      {CV::D11Win64, "vmtParent", 1, "const vmtParent"},
      {CV::D11Win64, "TObject.CPP_ABI_2", 1, "sproc CPP_ABI_2 of TObject() [virtual] {33}"},
      {CV::D11Win64, "TInterfaceEntry._Filler", 1, "field _Filler of TInterfaceEntry: UInt32 {33}"},
      {CV::D11Win64, "NumSmallBlockTypes", 1, "const NumSmallBlockTypes = \"46\""},
      {CV::D11Win64, "TVarArgList", 1, "type TVarArgList ktPointer"},
      {CV::D11Win64, "RaiseExceptionProc", 1, "var RaiseExceptionProc: TRaiseExceptionProc"},
      {CV::D11Win64, "HINST", 2, "type HINST ktUInt64"},
      {CV::D11Win64, "feeALLEXCEPT", 1, "const feeALLEXCEPT = \"$003F\""},
      {CV::D11Win64, "femALLEXCEPT", 1, "const femALLEXCEPT = \"$1F80\""},
      {CV::D11Win64, "ferALLROUND", 1, "const ferALLROUND = \"$6000\""},
      {CV::D11Win64, "TInitContext.ExitDllJmpBuf", 1, "field ExitDllJmpBuf of TInitContext: TInitContext {33}"},
      {CV::D11Win64, "TExceptionPointers.ContextRecord", 1,
       "field ContextRecord of TExceptionPointers: TExceptionPointers {33}"},
      {CV::D11Win64, "FPower10", 1, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},
      {CV::D11Win64, "StringElementSize", 2, "func StringElementSize(47 TExceptionPointers): Word [overload]"},

      {CV::D11OSX64, "MAX_EXCEPTION_PORTS", 1, "const MAX_EXCEPTION_PORTS = \"16\""},
      {CV::D11OSX64, "TMachEHData.eh_portcnt", 1, "field eh_portcnt of TMachEHData: - {33}"},
      {CV::D11OSX64, "TMachEHData.Get", 1, "sfunc Get of TMachEHData(46 TMachEHData, 46 TMachEHData): Integer {33}"},
      {CV::D11OSX64, "RTLExceptionPort", 1, "var RTLExceptionPort: uint32"},
      {CV::D11OSX64, "lldb_invoke_except_handler", 1, "proc lldb_invoke_except_handler(46 UnicodeString)"},
      {CV::D11OSX64, "GetThisModuleHandle", 1, "func GetThisModuleHandle(): -"},
      {CV::D11OSX64, "UTF8Char", 1, "type UTF8Char ktUnknown"},
      {CV::D11OSX64, "vtString", 1, "const vtString"},
      {CV::D11OSX64, "vtPointer", 1, "const vtPointer = \"5\""},
      {CV::D11OSX64, "TObject.__ObjAddRef", 1, "sfunc __ObjAddRef of TObject(): Integer [virtual] {33}"},
      {CV::D11OSX64, "TObject.Destroy", 1, "dtor Destroy of TObject() [virtual] {31}"},
      {CV::D11OSX64, "TObject.CPP_ABI_1", 1, "sproc CPP_ABI_1 of TObject() [virtual] {31}"},
      {CV::D11OSX64, "TObject.objDisposedFlag", 1, "const objDisposedFlag of TObject"},
      {CV::D11OSX64, "TObject.FRefCount", 1, "field FRefCount of TObject: Integer {31}"},
      {CV::D11OSX64, "TObject.__SetDisposed", 1, "sfunc __SetDisposed of TObject(48 -): Boolean {31} class"},
      {CV::D11OSX64, "TInterfaceEntry._Filler", 1, "field _Filler of TInterfaceEntry: uint32 {33}"},
      {CV::D11OSX64, "TVarRec.VObject", 1, "field VObject of TVarRec: Pointer {33}"},
      {CV::D11OSX64, "TVarArgList.__F1", 1, "field __F1 of TVarArgList: Int32 {33}"},
      {CV::D11OSX64, "ArgValues", 1, "var ArgValues: TRaiseExceptionProc [platform]"},
      {CV::D11OSX64, "envp", 1, "var envp: PPChar [platform]"},
      {CV::D11OSX64, "DefaultFPEnv", 1, "var DefaultFPEnv: uint32 [platform]"},
      {CV::D11OSX64, "UTF8CompareLocale", 1, "func UTF8CompareLocale(): Pointer"},
      {CV::D11OSX64, "SetUTF8CompareLocale", 1, "func SetUTF8CompareLocale(47 UnicodeString): Boolean [platform]"},
      {CV::D11OSX64, "PTHREAD_ATTR_SIZE", 1, "const PTHREAD_ATTR_SIZE = \"36\""},
      {CV::D11OSX64, "TLibModule.GOT", 1, "field GOT of TLibModule: NativeUInt [platform] {33}"},
      {CV::D11OSX64, "GetModuleFileName", 1, "func GetModuleFileName(46 HMODULE, 46 PChar, 46 Integer): Integer"},
      {CV::D11OSX64, "TResStringRec.Key", 1, "field Key of TResStringRec: MarshaledAString {33}"},
      {CV::D11OSX64, "TExceptionRecord.ExceptObject", 1, "field ExceptObject of TExceptionRecord: TObject {33}"},
      {CV::D11OSX64, "TUnwindReasonCode._URC_FAILURE", 1, "const _URC_FAILURE of TUnwindReasonCode #9"},
      {CV::D11OSX64, "TUnwindException.exception_cleanup", 1,
       "field exception_cleanup of TUnwindException: TUnwindException {33}"},
      {CV::D11OSX64, "StringElementSize", 3, "func StringElementSize(47 TGetExceptionObject): Word [overload]"},
      {CV::D11OSX64, "LocaleCharsFromUnicode", 2,
       "func LocaleCharsFromUnicode(47 PLongBool, 46 Cardinal, 46 PWideChar, 46 Integer, 46 PLongBool, "
       "46 Integer, 46 PLongBool, 46 PLongBool): Integer [overload]"},
      {CV::D11OSX64, "GetACP", 1, "func GetACP(): Cardinal"},

      {CV::D11OSXARM64, "UTF8Char", 1, "type UTF8Char ktAnsiChar"},
      {CV::D11OSXARM64, "MarshaledAString", 1, "type MarshaledAString ktPAnsiChar"},
      {CV::D11OSXARM64, "vtString", 1, "const vtString = \"4\""},
      {CV::D11OSXARM64, "vmtArcOffset", 1, "const vmtArcOffset = \"0\""},
      {CV::D11OSXARM64, "TObject.Destroy", 1, "dtor Destroy of TObject() [virtual] {33}"},
      {CV::D11OSXARM64, "TObject.CPP_ABI_3", 1, "sproc CPP_ABI_3 of TObject() [virtual] {33}"},
      {CV::D11OSXARM64, "TInterfacedObject.GetRefCount", 1, "sfunc GetRefCount of TInterfacedObject(): Integer {29}"},
      {CV::D11OSXARM64, "TInterfacedObject.__MarkDestroying", 1,
       "sproc __MarkDestroying of TInterfacedObject(48 -) {31} class"},
      {CV::D11OSXARM64, "TVarRec.VString", 1, "field VString of TVarRec: TVarRec {33}"},
      {CV::D11OSXARM64, "TVarArgList", 1, "type TVarArgList ktPointer"},
      {CV::D11OSXARM64, "DefaultFPSCR", 1, "var DefaultFPSCR: uint32 [platform]"},
      {CV::D11OSXARM64, "SetFPSCR", 1, "proc SetFPSCR(46 uint32) [platform]"},
      {CV::D11OSXARM64, "GetFPSCR", 1, "func GetFPSCR(): uint32 [platform]"},
      {CV::D11OSXARM64, "feeFLUSHTOZERO", 1, "const feeFLUSHTOZERO"},
      {CV::D11OSXARM64, "feeALLEXCEPT", 1, "const feeALLEXCEPT = \"$009F\""},
      {CV::D11OSXARM64, "femALLEXCEPT", 1, "const femALLEXCEPT = \"$9F00\""},
      {CV::D11OSXARM64, "ferTONEAREST", 1, "const ferTONEAREST = \"$00000000\""},
      {CV::D11OSXARM64, "ferALLROUND", 1, "const ferALLROUND = \"$00C00000\""},

      {CV::D11iOSDev64, "NumSmallBlockTypes", 1, "const NumSmallBlockTypes = \"46\""},
      {CV::D11iOSDev64, "TVarArgList", 1, "type TVarArgList ktPointer"},
      {CV::D11iOSDev64, "UTF8Char", 1, "type UTF8Char ktUnknown"},
      {CV::D11iOSDev64, "TObject.__ObjAddRef", 1, "sfunc __ObjAddRef of TObject(): Integer [virtual] {33}"},
      {CV::D11iOSDev64, "femFLUSHTOZERO", 1, "const femFLUSHTOZERO"},
      {CV::D11iOSDev64, "feeINVALID", 1, "const feeINVALID = \"$0001\""},
      {CV::D11iOSDev64, "ferTOWARDZERO", 1, "const ferTOWARDZERO = \"$00C00000\""},
      {CV::D11iOSDev64, "GetFPSCR", 1, "func GetFPSCR(): uint32 [platform]"},

      {CV::D11iOSSim64, "vmtArcOffset", 1, "const vmtArcOffset"},
      {CV::D11iOSSim64, "CPP_ABI_ADJUST", 1, "const CPP_ABI_ADJUST = \"0\""},
      {CV::D11iOSSim64, "vmtParent", 1, "const vmtParent = \"0\""},
      {CV::D11iOSSim64, "vmtObjAddRef", 1, "const vmtObjAddRef"},
      {CV::D11iOSSim64, "TextStartAdj", 1, "var TextStartAdj: Byte [platform]"},
      {CV::D11iOSSim64, "GetTextStart", 1, "func GetTextStart(): NativeInt [platform]"},
      {CV::D11iOSSim64, "TUnwinder.RaiseException", 1, "field RaiseException of TUnwinder: - {33}"},
      {CV::D11iOSSim64, "GetUnwinder", 1, "proc GetUnwinder(49 TUnwinder)"},
      {CV::D11iOSSim64, "SysRegisterIPLookupFunc", 1,
       "func SysRegisterIPLookupFunc(46 NativeUInt, 46 NativeUInt, 46 Pointer, 46 NativeUInt, 46 TUnwinderLookup): "
       "LongBool"},
      {CV::D11iOSSim64, "Default8087CW", 1, "var Default8087CW: Word [platform]"},
      {CV::D11iOSSim64, "DefaultMXCSR", 1, "var DefaultMXCSR: uint32 [platform]"},
      {CV::D11iOSSim64, "SetMXCSRExceptionFlag", 1, "proc SetMXCSRExceptionFlag(46 uint32)"},
      {CV::D11iOSSim64, "GetMXCSR", 1, "func GetMXCSR(): uint32 [platform]"},
      {CV::D11iOSSim64, "TLibModule.CodeSegEnd", 1, "field CodeSegEnd of TLibModule: NativeUInt [platform] {33}"},
      {CV::D11iOSSim64, "TResStringRec.Module", 1, "field Module of TResStringRec: - {33}"},
      {CV::D11iOSSim64, "TRaisedException.Prev", 1, "field Prev of TRaisedException: PRaisedException {33}"},
      {CV::D11iOSSim64, "FPower10", 1, "proc FPower10() [deprecated]"},
      {CV::D11iOSSim64, "StringElementSize", 2, "func StringElementSize(47 TExceptionRecord): Word [overload]"},

      {CV::D11Android, "TlsIndex", 1, "var TlsIndex: Integer"},
      {CV::D11Android, "InitExeCPP", 1, "proc InitExeCPP()"},
      {CV::D11Android, "UTF8CompareCollator", 1, "func UTF8CompareCollator(): Pointer"},
      {CV::D11Android, "UTF8CompareLocale", 1, "func UTF8CompareLocale(): MarshaledAString"},
      {CV::D11Android, "TSize_T", 1, "type TSize_T ktUInt32"},
      {CV::D11Android, "pthread_attr_t.flags", 1, "field flags of pthread_attr_t: UInt32 {33}"},
      {CV::D11Android, "pthread_attr_t.stack_size", 1, "field stack_size of pthread_attr_t: TSize_T {33}"},
      {CV::D11Android, "ferTONEAREST", 1, "const ferTONEAREST = \"$0\""},
      {CV::D11Android, "ferTOWARDZERO", 1, "const ferTOWARDZERO = \"$3\""},
      {CV::D11Android, "TUnwindException.barrier_cache_bitpattern", 1,
       "field barrier_cache_bitpattern of TUnwindException: <ktArrayDyn> {33}"},
      {CV::D11Android, "AllocateExceptionFrame", 1, "func AllocateExceptionFrame(47 TObject, 46 NativeUInt): NativeUInt"},
      {CV::D11Android, "LibICUSuffix", 1, "var LibICUSuffix: UnicodeString"},
      {CV::D11Android, "vtString", 1, "const vtString"},

      {CV::D11Android64, "vtString", 1, "const vtString = \"4\""},
      {CV::D11Android64, "TInterfaceEntry._Filler", 1, "field _Filler of TInterfaceEntry: UInt32 {33}"},
      {CV::D11Android64, "TVarRec.VString", 1, "field VString of TVarRec: TVarRec {33}"},
      {CV::D11Android64, "VarToWStrProc", 1, "var VarToWStrProc: -"},
      {CV::D11Android64, "OpenString", 1, "type OpenString ktUnknown"},
      {CV::D11Android64, "PPAnsiChar", 1, "type PPAnsiChar ktPointer"},

      {CV::D11Linux64, "TlsIndex", 1, "var TlsIndex: Cardinal"},
      {CV::D11Linux64, "TypeImportsTable", 1, "var TypeImportsTable: <ktArrayDyn> [platform]"},
      {CV::D11Linux64, "TThreadID", 1, "type TThreadID ktUInt64"},
      {CV::D11Linux64, "THandle", 1, "type THandle ktUInt64"},
      {CV::D11Linux64, "HINST", 2, "type HINST ktUInt64"},
      {CV::D11Linux64, "pthread_attr_t.__schedparam", 1, "field __schedparam of pthread_attr_t: TSchedParam {33}"},
      {CV::D11Linux64, "pthread_attr_t.__stacksize", 1, "field __stacksize of pthread_attr_t: TSize_T {33}"},
      {CV::D11Linux64, "TUnwindException.reserved", 1, "field reserved of TUnwindException: <ktArrayDyn> {33}"},
      {CV::D11Linux64, "TInterfacedObject.NewInstance", 1,
       "sfunc NewInstance of TInterfacedObject(): TObject [override] {33} class"},
      {CV::D11Linux64, "DefaultFPEnv", 1, "var DefaultFPEnv: UInt32 [platform]"},
      {CV::D11Linux64, "HICUI18N", 1, "var HICUI18N: NativeUInt"},
  };
  // D11OSX has no member and occurs in no case, so the first case is certain to trigger a
  // registration.
  CV Registered = CV::D11OSX;
  for (const auto& C : Cases) {
    // Rows are registered again only when the compiler changes. The cases are grouped by compiler,
    // which makes nine registrations; a case placed outside its group would still be right but
    // would cost another two.
    if (C.Compiler != Registered) RegisterRows(Registered = C.Compiler);
    EXPECT_EQ(DescribeRow(C.Compiler, C.Name, C.Nth), C.Text) << CompilerDisplayName(C.Compiler);
  }
}

// The sixteen overloads of TMarshal.Copy: the generic instance names
// their first or second parameter passes match no type, and give the type
// registered last before them, TMarshal; the last overload passes Dest by
// value.
TEST_F(SystemD11, Win32MarshalCopyOverloads) {
  RegisterRows(CV::D11Win32);
  const std::size_t First = RowOf(CV::D11Win32, "TMarshal.Copy");
  // The literal row numbers in this test belong to the Win32 table. A row inserted before 725
  // shifts all of them by one.
  EXPECT_EQ(First, 725u);
  // Asking for a seventeenth overload must fail, which together with the loop below fixes the
  // number at exactly sixteen, in the consecutive rows 725 to 740.
  EXPECT_EQ(RowOf(CV::D11Win32, "TMarshal.Copy", 17), 0u);
  for (std::size_t k = 0; k < 16; ++k) {
    // The overloads come in pairs, one for each direction: an even k copies from the array to the
    // pointer, an odd k from the pointer to the array. Only k = 15, row 740, has 46 instead of 49
    // in front of its second parameter.
    const char* Text = k % 2 == 0 ? "sproc Copy of TMarshal(47 TMarshal, 46 Integer, 46 TPtrWrapper, 46 Integer)"
                       : k < 15   ? "sproc Copy of TMarshal(47 TPtrWrapper, 49 TMarshal, 46 Integer, 46 Integer)"
                                  : "sproc Copy of TMarshal(47 TPtrWrapper, 46 TMarshal, 46 Integer, 46 Integer)";
    EXPECT_EQ(Describe(Row(First + k)), std::string(Text) + " [overload] {36} class") << First + k;
  }
  // The text comparison above sees only the type's name. This one makes sure that the parameter
  // refers to the very element registered at row 715.
  EXPECT_EQ(ParamOf(Row(725), 0)->PasType(), Row(715));
  // All 69 methods of TMarshal are public or published.
  const auto* Marshal = RowAs<TPascalType>(715);
  // Instance and class methods are kept in two lists, so both counts are needed. Rows 716 to 784
  // are 784 - 716 + 1 = 69, the same range that the visibility loop visits.
  EXPECT_EQ(Marshal->Members().Count() + Marshal->ClassMembers().Count(), 69);
  for (std::size_t N = 716; N <= 784; ++N)
    EXPECT_EQ(static_cast<TAbsBaseElement*>(Row(N))->ClassScope(), EF::efPubOrPub_Member) << N;
}

// Type names take the first type of their name, a name no type bears the
// type registered most recently; the name-key array holds the element
// registered last. A generic answers to its name with its parameter count.
TEST_F(SystemD11, TypeNamesTakeTheFirstTypeIdentifiersTheLastElement) {
  RegisterRows(CV::D11Win32);
  // HINST: rows 14 and 900; PackageInfo: rows 15 and 811.
  EXPECT_EQ(Describe(Row(14)), "type HINST ktUnknown");
  // Two types share the name HINST, and their kinds differ. That makes it visible which of them a
  // later row has taken.
  EXPECT_EQ(Describe(Row(900)), "type HINST ktUInt32");
  for (const char* Field : {"Instance", "CodeInstance", "DataInstance", "ResInstance"})
    EXPECT_EQ(TypeOf(Row(RowOf(CV::D11Win32, std::string("TLibModule.") + Field))), Row(14)) << Field;
  for (const char* F : {"FindHInstance", "FindClassHInstance", "FindResourceHInstance"})
    EXPECT_EQ(ResultOf(Row(RowOf(CV::D11Win32, F))), Row(14)) << F;
  // Type resolution and name lookup disagree here by design: the fields and results above take row
  // 14, the first HINST, while the lookup gives row 900, the last. A change that made both use the
  // same rule would break one of the two groups.
  EXPECT_EQ(Lookup("hinst"), Row(900));
  EXPECT_EQ(TypeOf(Row(RowOf(CV::D11Win32, "TInitContext.InitTable"))), Row(15));
  EXPECT_EQ(Lookup("packageinfo"), Row(811));
  // Names before their registration, or never registered.
  EXPECT_EQ(ResultOf(Row(190)), Row(185));   // TClass
  EXPECT_EQ(ResultOf(Row(197)), Row(185));   // HRESULT
  EXPECT_EQ(ParamOf(Row(71), 0)->PasType(), Row(61));    // _PAnsiChr: TDelayedLoadHook
  EXPECT_EQ(ParamOf(Row(1068), 0)->PasType(), Row(RowOf(CV::D11Win32, "TRandomizeProc")));
  EXPECT_EQ(ParamOf(Row(1302), 4)->PasType(), Row(RowOf(CV::D11Win32, "PLongBool")));
  // IEnumerable.GetEnumerator: the plain name finds the first IEnumerator
  // (row 363), the generic's name with its count the generic (row 369);
  // TMarshal.FixArray<1>'s TArray<1> finds TArray (row 184).
  EXPECT_EQ(ResultOf(Row(368)), Row(363));
  EXPECT_EQ(ResultOf(Row(372)), Row(369));
  EXPECT_EQ(ParamOf(Row(757), 0)->PasType(), Row(184));
  // The parameter count is part of the key. The generic at row 369 therefore does not replace the
  // plain IEnumerator at row 363, even though it is registered later.
  EXPECT_EQ(Lookup("ienumerator"), Row(363));
  EXPECT_EQ(Lookup("ienumerator<1>"), Row(369));
  // Overloads: every one is in the list, the array holds the last.
  EXPECT_EQ(Named(*Ids->FuncsList, "Pos").size(), 4u);
  EXPECT_EQ(Lookup("pos"), Row(1223));

  // The members that register HINST right after VclInit: VclInit's third
  // parameter takes PackageInfo, later rows the first HINST, the array the
  // second.
  for (CV M : {CV::D11OSXARM64, CV::D11iOSDev64, CV::D11Android, CV::D11Android64, CV::D11Linux64}) {
    SCOPED_TRACE(CompilerDisplayName(M));
    RegisterRows(M);
    const std::size_t Vcl = RowOf(M, "VclInit"), First = RowOf(M, "HINST"), Second = RowOf(M, "HINST", 2);
    // The row before VclInit is the latest type at that moment and becomes the type of the
    // parameter. The name is checked separately on the next line, so a failure tells a wrong
    // fallback from a shifted row.
    EXPECT_EQ(ParamOf(Row(Vcl), 2)->PasType(), Row(Vcl - 1));
    EXPECT_EQ(Row(Vcl - 1)->Name(), "PackageInfo");
    EXPECT_EQ(First, Vcl + 1);
    EXPECT_EQ(TypeOf(Row(RowOf(M, "TLibModule.Instance"))), Row(First));
    EXPECT_EQ(ParamOf(Row(RowOf(M, "FindResourceHInstance")), 0)->PasType(), Row(First));
    EXPECT_EQ(Lookup("hinst"), Row(Second));
    // Within this group only Linux has a 64-bit second HINST. The kind also proves that RowOf
    // found the second row and not the first, which reads ktUnknown in the members sampled above.
    EXPECT_EQ(static_cast<TPascalType*>(Row(Second))->PasTypeKind(),
              M == CV::D11Linux64 ? KT::ktUInt64 : KT::ktUInt32);
  }
  // OSX64 has one HINST; its early PInitContext is what OuterContext finds.
  RegisterRows(CV::D11OSX64);
  EXPECT_EQ(RowOf(CV::D11OSX64, "HINST", 2), 0u);
  EXPECT_EQ(TypeOf(Row(RowOf(CV::D11OSX64, "TLibModule.Instance"))), Row(RowOf(CV::D11OSX64, "HINST")));
  EXPECT_EQ(TypeOf(Row(RowOf(CV::D11OSX64, "TInitContext.OuterContext"))), Row(RowOf(CV::D11OSX64, "PInitContext")));
  // PInitContext is registered twice, and the two rules split again: the field OuterContext points
  // to the first one, the lookup returns the second.
  EXPECT_EQ(Lookup("pinitcontext"), Row(RowOf(CV::D11OSX64, "PInitContext", 2)));
  // Case is ignored: where uint32 comes first, every later UInt32 finds
  // it; the array holds UInt32. Without uint32 (Android, Linux) UInt32 is
  // the type of its own name.
  const struct {
    // References is the number of places after the row UInt32 that name the type in any letter
    // case, counting a row's own type and each of its parameters separately. One row can thus
    // contribute several.
    CV Compiler;
    bool HasLowerCase;
    int References;
  } UInt32s[] = {{CV::D11OSX64, true, 24}, {CV::D11OSXARM64, true, 20}, {CV::D11iOSDev64, true, 20},
                 {CV::D11iOSSim64, true, 26}, {CV::D11Android, false, 24}, {CV::D11Linux64, false, 24}};
  for (const auto& U : UInt32s) {
    SCOPED_TRACE(CompilerDisplayName(U.Compiler));
    RegisterRows(U.Compiler);
    TAbsElement* Upper = Row(RowOf(U.Compiler, "UInt32"));
    // RowOf respects case and can address the two spellings as two rows, whereas type resolution
    // ignores case and stops at the first. Where both exist, the expected type is the earlier
    // lowercase row.
    TAbsElement* Found = U.HasLowerCase ? Row(RowOf(U.Compiler, "uint32")) : Upper;
    EXPECT_EQ(U.HasLowerCase, RowOf(U.Compiler, "uint32") != 0);
    EXPECT_EQ(Lookup("uint32"), Upper);
    // Every row after UInt32's own that names it.
    const TSystemRowTable& T = *SystemTableOf(U.Compiler);
    int Refs = 0;
    // The scan starts behind the UInt32 row, because only from there on are all spellings
    // registered. N counts from 1 and the table from 0, hence the N - 1.
    for (std::size_t N = RowOf(U.Compiler, "UInt32") + 1; N <= T.NumRows; ++N) {
      const TSystemRow& R = T.Rows[N - 1];
      if (SameTextAscii(T.Text(R.TypeName), "UInt32")) {
        ++Refs;
        TAbsElement* E = Row(N);
        // TypeName holds the result type for a function and the declared type for other rows, so
        // the element has to be read in the matching way before the comparison.
        EXPECT_EQ(E->IsAnyFunction() ? ResultOf(E) : TypeOf(E), Found) << N;
      }
      for (std::uint32_t p = 0; p < R.NumParams; ++p)
        if (SameTextAscii(T.Text(T.Params[R.FirstParam + p].TypeName), "UInt32")) {
          ++Refs;
          EXPECT_EQ(ParamOf(Row(N), p)->PasType(), Found) << N;
        }
    }
    // The exact count protects the loop itself: if the name comparison stopped matching, no
    // expectation inside would run and the test would pass without checking anything.
    EXPECT_EQ(Refs, U.References);
  }
  // PChar: a wide-character pointer, but a wide character for the iOS
  // simulator and Android.
  for (const TMemberCounts& M : kMembers) {
    RegisterRows(M.Compiler);
    const bool Char = M.Compiler == CV::D11iOSSim64 || M.Compiler == CV::D11Android ||
                      M.Compiler == CV::D11Android64;
    // The same type name leads to different kinds because PChar is resolved within each member's
    // own rows. FindResource serves as the probe because every member has it with PChar as its
    // second parameter.
    EXPECT_EQ(ParamOf(Row(RowOf(M.Compiler, "FindResource")), 1)->PasTypeKind(),
              Char ? KT::ktWideChar : KT::ktPWideChar)
        << CompilerDisplayName(M.Compiler);
  }
}

// The owners of nested rows, the record and class layouts the edits change,
// and the rows each member ends with.
TEST_F(SystemD11, OwnersLayoutsAndLastRows) {
  RegisterRows(CV::D11Win32);
  // TMonitor's own rows follow its nested TSpinLock.
  for (std::size_t N = 305; N <= 342; ++N)
    EXPECT_EQ(static_cast<TAbsBaseElement*>(Row(N))->Owner(), Row(288)) << N;
  EXPECT_EQ(MemberNames(Row(384)),
            (std::vector<std::string>{"objDestroyingFlag", "GetRefCount", "FRefCount", "QueryInterface",
                                      "_AddRef", "_Release", "AfterConstruction", "BeforeDestruction",
                                      "__MarkDestroying", "NewInstance"}));
  // Rows 186 to 221 directly follow TObject at row 185. The owner is compared with the run's root
  // reference, so the test also ties that reference to the row.
  for (std::size_t N = 186; N <= 221; ++N)
    EXPECT_EQ(static_cast<TAbsBaseElement*>(Row(N))->Owner(), RunPredefined().PredefinedTObjectRoot)
        << N;

  const std::vector<std::string> Interfaced3 = {"QueryInterface", "_AddRef", "_Release"};
  // The names are copied as strings while the Win32 rows are still registered, so they remain
  // usable after the loop below registers other members. The list itself has just been checked
  // against literals.
  const std::vector<std::string> Interfaced10 = MemberNames(Row(384));
  // The two flags are opposites in every entry. Where the reference count is a field of TObject,
  // as on OSX64, TInterfacedObject has only its three interface methods; elsewhere
  // TInterfacedObject holds FRefCount and the methods around it, ten members in all. A new entry
  // with both flags equal deserves a second look.
  const struct {
    CV Compiler;
    std::size_t TObjectMembers;
    bool TObjectHasField;
    bool TenInterfacedMembers;
    int InterfaceEntryFields;
  } Layouts[] = {
      {CV::D11Win64, 39, false, true, 5},    {CV::D11OSX64, 46, true, false, 5},
      {CV::D11OSXARM64, 39, false, true, 5}, {CV::D11iOSDev64, 46, true, false, 5},
      {CV::D11iOSSim64, 43, true, false, 4}, {CV::D11Android, 46, true, false, 4},
      {CV::D11Android64, 46, true, false, 5}, {CV::D11Linux64, 39, false, true, 5},
  };
  for (const auto& L : Layouts) {
    SCOPED_TRACE(CompilerDisplayName(L.Compiler));
    RegisterRows(L.Compiler);
    // The root must be read again after each RegisterRows, since every registration creates its
    // own TObject element.
    const TAbsElement* TObj = RunPredefined().PredefinedTObjectRoot;
    EXPECT_EQ(MemberNames(TObj).size(), L.TObjectMembers);
    EXPECT_EQ(static_cast<const TPascalType*>(TObj)->HasField(), L.TObjectHasField);
    EXPECT_EQ(MemberNames(RunPredefined().PredefinedTInterfacedObjectType),
              L.TenInterfacedMembers ? Interfaced10 : Interfaced3);
    EXPECT_EQ(MemberNames(Row(RowOf(L.Compiler, "TInterfaceEntry"))).size(),
              static_cast<std::size_t>(L.InterfaceEntryFields));
  }
  RegisterRows(CV::D11Win64);
  // The order is compared along with the names. Win64 has nine members; the iOS device list below
  // is the same without ExitProcessTLS and ExitDllJmpBuf, and the simulator has no ExcFrame but
  // four DLLSave fields.
  EXPECT_EQ(MemberNames(Row(RowOf(CV::D11Win64, "TInitContext"))),
            (std::vector<std::string>{"OuterContext", "ExcFrame", "InitTable", "InitCount", "Module",
                                      "ExitProcessTLS", "DLLInitState", "ThreadID", "ExitDllJmpBuf"}));
  RegisterRows(CV::D11iOSDev64);
  EXPECT_EQ(MemberNames(Row(RowOf(CV::D11iOSDev64, "TInitContext"))),
            (std::vector<std::string>{"OuterContext", "ExcFrame", "InitTable", "InitCount", "Module",
                                      "DLLInitState", "ThreadID"}));
  // TVarArgList is a pointer type in this member, so it must have no fields left over from the
  // OSX64 record it is derived from.
  EXPECT_TRUE(MemberNames(Row(RowOf(CV::D11iOSDev64, "TVarArgList"))).empty());
  RegisterRows(CV::D11iOSSim64);
  EXPECT_EQ(MemberNames(Row(RowOf(CV::D11iOSSim64, "TInitContext"))),
            (std::vector<std::string>{"OuterContext", "InitTable", "InitCount", "Module", "DLLSaveEBP",
                                      "DLLSaveEBX", "DLLSaveESI", "DLLSaveEDI", "DLLInitState", "ThreadID"}));
  EXPECT_EQ(Describe(Row(1)), "const ExeBaseAddress");
  EXPECT_TRUE(MemberNames(Row(RowOf(CV::D11iOSSim64, "TExceptionRecord"))).empty());
  // With no members of its own, TExceptionRecord is followed at once by the first
  // StringElementSize overload. The second overload then names a type that is not found and takes
  // TExceptionRecord, as the sample rows show.
  EXPECT_EQ(Describe(Row(RowOf(CV::D11iOSSim64, "TExceptionRecord") + 1)),
            "func StringElementSize(47 UnicodeString): Word [overload]");
  // A moved constant keeps its text, so a description cannot reveal where it stands. Comparing row
  // numbers can: the simulator has feeDENORMALOPERAND right after feeALLEXCEPT, while OSX64 has it
  // after femALLEXCEPT.
  EXPECT_EQ(RowOf(CV::D11iOSSim64, "feeDENORMALOPERAND"), RowOf(CV::D11iOSSim64, "feeALLEXCEPT") + 1);
  EXPECT_EQ(RowOf(CV::D11iOSSim64, "femDENORMALOPERAND"), RowOf(CV::D11iOSSim64, "femALLEXCEPT") + 1);
  RegisterRows(CV::D11OSX64);
  EXPECT_EQ(RowOf(CV::D11OSX64, "feeDENORMALOPERAND"), RowOf(CV::D11OSX64, "femALLEXCEPT") + 1);
  EXPECT_EQ(RowOf(CV::D11OSX64, "femINEXACT"), RowOf(CV::D11OSX64, "feeALLEXCEPT") + 1);
  RegisterRows(CV::D11Linux64);
  EXPECT_EQ(MemberNames(Row(RowOf(CV::D11Linux64, "pthread_attr_t"))),
            (std::vector<std::string>{"__detachstate", "__schedpolicy", "__schedparam", "__inheritsched",
                                      "__scope", "__guardsize", "__stackaddr_set", "__stackaddr",
                                      "__stacksize"}));
  EXPECT_EQ(MemberNames(Row(RowOf(CV::D11Linux64, "TSchedParam"))), (std::vector<std::string>{"sched_priority"}));
  RegisterRows(CV::D11Android64);
  EXPECT_EQ(Describe(Row(RowOf(CV::D11Android64, "AlignAttribute.Create") + 1)), "type TThreadID ktUInt32");

  // The last rows.
  const struct {
    // The lists may differ in length, since the loop below takes as many rows from the end as
    // there are texts. Texts stand in registration order, the final row last.
    CV Compiler;
    std::vector<std::string> Last;
  } Ends[] = {
      {CV::D11Win32, {"const CP_UTF8 = \"65001\"", "func IsICUAvailable(): Boolean"}},
      {CV::D11OSX64, {"type CFLocaleRef ktPointer", "func IsICUAvailable(): Boolean", "const LibCPP = \"stdc++\""}},
      {CV::D11OSXARM64, {"func IsICUAvailable(): Boolean", "const LibCPP = \"c++\""}},
      {CV::D11iOSDev64, {"func IsICUAvailable(): Boolean", "const LibCPP = \"c++\""}},
      {CV::D11Android,
       {"const LibCPP = \"c++_static\"", "const LibCPP_ABI = \"c++abi\"", "var EnableReallocMemoryGap: Boolean"}},
      {CV::D11Android64,
       {"const LibCPP = \"c++_static\"", "const LibCPP_ABI = \"c++abi\"", "var EnableReallocMemoryGap: Boolean"}},
      {CV::D11Linux64,
       {"var HICUUC: NativeUInt", "var HICUI18N: NativeUInt", "var LibICUSuffix: UnicodeString",
        "proc ReleaseICUThreadResources()", "func IsICUAvailable(): Boolean", "const LibCPP = \"stdc++\""}},
  };
  for (const auto& E : Ends) {
    SCOPED_TRACE(CompilerDisplayName(E.Compiler));
    RegisterRows(E.Compiler);
    std::vector<std::string> Got;
    // Row numbers start at 1, hence the + 1: with 1307 rows and two expected texts the loop visits
    // 1306 and 1307. Last must not be longer than the member, or the unsigned subtraction would
    // wrap.
    for (std::size_t N = Rows.size() - E.Last.size() + 1; N <= Rows.size(); ++N) Got.push_back(Describe(Row(N)));
    EXPECT_EQ(Got, E.Last);
  }
}

// The two roots and the six references a member keeps, at their rows;
// none is left from an earlier run, and the end of the run clears all.
TEST_F(SystemD11, RootsAndReferencesStandAtTheirRows) {
  // The numbers count from 1 and shift with every row inserted before them. Android and Android64
  // agree up to Free at 141 and differ from TMethod on, 211 against 212, which shows a net gain of
  // one row between the two. Free is two rows after TObject in all nine members.
  const struct {
    CV Compiler;
    std::size_t Rows[8];  // TObject, IInterface, Free, TMethod, TInterfacedObject, AllocMem, Move, GetMemory
  } Cases[] = {
      {CV::D11Win32, {185, 357, 187, 247, 384, 920, 981, 1261}},
      {CV::D11Win64, {188, 364, 190, 254, 391, 928, 989, 1269}},
      {CV::D11OSX64, {152, 336, 154, 225, 363, 879, 940, 1235}},
      {CV::D11OSXARM64, {149, 325, 151, 215, 352, 863, 924, 1221}},
      {CV::D11iOSDev64, {151, 335, 153, 224, 362, 860, 921, 1217}},
      {CV::D11iOSSim64, {152, 332, 154, 221, 359, 890, 951, 1236}},
      {CV::D11Android, {139, 322, 141, 211, 349, 847, 909, 1214}},
      {CV::D11Android64, {139, 322, 141, 212, 349, 853, 915, 1219}},
      {CV::D11Linux64, {140, 316, 142, 206, 343, 873, 940, 1235}},
  };
  ExpectRootsAndReferencesOf(Cases);
}

// A small program for each member, parsed for its compiler with the
// predefined declarations registered: its System types, its ancestor
// class and its calls of System routines resolve to the System elements;
// the type and the routine the member lacks stay unresolved.
namespace {

// Leaving out the line numbers lets a single expectation serve all nine programs, even though the
// same argument may stand on a different line in each.
class SystemD11Uses : public SystemUsesRun {
 protected:
  // What the parse left unresolved, arguments without their lines.
  std::vector<std::string> Unresolved() const { return SystemUsesRun::Unresolved(false); }
};

}  // namespace

TEST_F(SystemD11Uses, EveryNameResolvesAndWhatTheMemberLacksDoesNot) {
  // Calls lists only what is particular to a member; the calls common to all programs are added
  // around it further down. LackedType and LackedRoutine must be names that this member does not
  // register, though another member may.
  const struct {
    CV Compiler;
    std::vector<std::pair<const char*, const char*>> Vars;  // variable, its System type
    std::vector<std::string> Calls;                          // after TObject.Create, AllocMem, Move
    const char* LackedType;
    const char* LackedRoutine;
  } Cases[] = {
      {CV::D11Win32, {{"HasModule", "TLibModule"}, {"HasInstance", "HINST"}, {"HasModInfo", "TCVModInfo"}},
       {"FindHInstance", "RaiseList"}, "TMachEHData", "GetModuleFileName"},
      {CV::D11Win64, {{"HasModule", "TLibModule"}, {"HasPointers", "TExceptionPointers"}},
       {"FPower10", "FindHInstance"}, "PThreadAttr", "GetModuleFileName"},
      {CV::D11OSX64, {{"HasPorts", "TMachEHData"}, {"HasAttr", "PThreadAttr"}, {"HasLocale", "CFLocaleRef"}},
       {"GetModuleFileName", "GetThisModuleHandle"}, "TCVModInfo", "RaiseList"},
      {CV::D11OSXARM64, {{"HasPorts", "TMachEHData"}, {"HasString", "PShortString"}},
       {"SetFPSCR", "GetFPSCR"}, "TCPUIDRec", "GetCPUID"},
      {CV::D11iOSDev64, {{"HasUnwind", "TUnwindException"}, {"HasCycles", "CheckForCyclesProc"}},
       {"SetFPSCR", "GetFPSCR"}, "PShortString", "GetCPUID"},
      {CV::D11iOSSim64, {{"HasRaised", "TRaisedException"}, {"HasUnwinder", "TUnwinder"}},
       {"GetUnwinder", "Set8087CW"}, "TUnwindException", "SetFPSCR"},
      {CV::D11Android, {{"HasSize", "TSize_T"}, {"HasUnwind", "TUnwindException"}},
       {"ReleaseICUThreadResources", "IsLeafFunction"}, "TSchedParam", "GetCPUID"},
      {CV::D11Android64, {{"HasString", "PShortString"}, {"HasSize", "TSize_T"}},
       {"ReleaseICUThreadResources", "InitExeCPP"}, "CheckForCyclesProc", "IsLeafFunction"},
      {CV::D11Linux64, {{"HasSched", "TSchedParam"}, {"HasSize", "TSize_T"}, {"HasString", "PShortString"}},
       {"InitExeCPP", "ReleaseICUThreadResources"}, "CFLocaleRef", "lldb_invoke_except_handler"},
  };
  for (const auto& C : Cases) {
    const std::string Name(SystemTableOf(C.Compiler)->Member);
    SCOPED_TRACE(Name);
    // The program's file name is built from the member name stored in the table, so a renamed
    // member needs its .dpr file renamed as well.
    Parse("d11/" + Name + ".dpr", parsertest::SF::sfProject, C.Compiler);
    // A fatal assertion inside a helper returns only from that helper. This line stops the test as
    // well, so that the checks below do not run on a program that was not parsed.
    ASSERT_FALSE(HasFatalFailure());

    // Exactly two entries are allowed, in either order. Any further unresolved name, such as a
    // misspelt System routine in a program, fails the test as surely as a missing one.
    EXPECT_THAT(Unresolved(), ::testing::UnorderedElementsAre("untyped Lacks", "argument Arg"));
    // Names are registered under lowercase keys. Looking up "TMachEHData" as written would return
    // null for any member and prove nothing.
    EXPECT_EQ(predeftest::LookupPredefined(AsciiLowerCase(C.LackedType)), nullptr);
    EXPECT_EQ(predeftest::LookupPredefined(AsciiLowerCase(C.LackedRoutine)), nullptr);

    for (const auto& [Var, Type] : C.Vars) {
      const TAbsBaseElement* V = Declared(Var);
      ASSERT_NE(V, nullptr) << Var;
      EXPECT_TRUE(IsSystemElement(V->PasType())) << Var;
      // Elements are compared by address, so a type of the same name declared elsewhere would not
      // pass. For a name registered twice, such as HINST on Win32, a program gets the element
      // registered last, not the one that the member's own rows refer to.
      EXPECT_EQ(V->PasType(), predeftest::LookupPredefined(AsciiLowerCase(Type))) << Var;
    }
    const auto* Counter = static_cast<const TPascalType*>(Declared("TCounter"));
    ASSERT_NE(Counter, nullptr);
    // For a class, Owner gives the ancestor it was resolved to. Comparing it with the run's
    // reference shows that the program derives from the registered TInterfacedObject.
    EXPECT_EQ(Counter->Owner(), RunPredefined().PredefinedTInterfacedObjectType);

    const auto* Run = static_cast<const TAbsSubprog*>(Declared("Run"));
    // The static_cast leaves a null pointer null, so testing after the cast is enough. A failure
    // here ends the whole test, and the compilers after this one are not tried.
    ASSERT_NE(Run, nullptr);
    std::vector<std::string> Calls;
    for (std::int32_t I = 0; I < Run->NumCalls(); ++I) {
      Calls.push_back(CallText(Run->CallsItem(I)));
      // A matching name alone could also belong to a routine of the program itself, so each call
      // target must be a System element too.
      EXPECT_TRUE(IsSystemElement(Run->CallsItem(I))) << Calls.back();
    }
    // Calls are compared in source order, with the member's own ones in the middle. For Win32 the
    // full list is TObject.Create, GetMem, AllocMem, Move, FindHInstance, RaiseList, FreeMem,
    // TObject.Free.
    std::vector<std::string> Expected = {"TObject.Create", "GetMem", "AllocMem", "Move"};
    Expected.insert(Expected.end(), C.Calls.begin(), C.Calls.end());
    Expected.insert(Expected.end(), {"FreeMem", "TObject.Free"});
    EXPECT_EQ(Calls, Expected);
    // The comparison above does not stop the test when it fails, so the list may be shorter than
    // expected. Index 2 is AllocMem, and it is read only if that many calls were recorded.
    if (Calls.size() > 2) {
      EXPECT_EQ(Run->CallsItem(2), RunPredefined().PredefinedAllocMem);
    }
  }
}
