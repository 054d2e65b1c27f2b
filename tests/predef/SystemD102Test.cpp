// The Delphi 10.2 System members of Win32, Win64, macOS 32-bit, the iOS
// device (32- and 64-bit) and the iOS simulator: which compiler runs which
// member, how many registrations of each operation a member makes, the
// Win32 member's own figures, the kept references, sample rows of every
// member, the type-name rule across the members, and a small program
// analysed for each compiler.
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

// Each row pairs a compiler with its registration entry, the total of rows and the share of each
// of eight operations. The shares must add up to the total: for Win32, 80 + 236 + 246 + 2 + 277 +
// 134 + 87 + 217 = 1279. In that row 246 are the types, 2 the root types, 277 the fields and 217
// the methods, which the sums in Win32Figures confirm. The two iOS device rows have equal figures
// although the members differ, since one has a field that the other lacks and the reverse, so
// these counts alone can't tell them apart.
const TMemberCounts kMembers[] = {
    {CV::D102Win32, &DeclareSystemD102Win32, 1279, {80, 236, 246, 2, 277, 134, 87, 217}},
    {CV::D102Win64, &DeclareSystemD102Win64, 1285, {80, 238, 250, 2, 276, 133, 86, 220}},
    {CV::D102OSX, &DeclareSystemD102OSX, 1267, {77, 236, 239, 2, 267, 139, 88, 219}},
    {CV::D102iOSDev, &DeclareSystemD102iOSDev, 1246, {71, 249, 238, 2, 255, 132, 78, 221}},
    {CV::D102iOSDev64, &DeclareSystemD102iOSDev64, 1246, {71, 249, 238, 2, 255, 132, 78, 221}},
    {CV::D102iOSSim, &DeclareSystemD102iOSSim, 1264, {76, 239, 236, 2, 266, 139, 88, 218}},
};

// Adds two shorthand downcasts to the shared member run, so the tests below can read a row's
// parameter list, owner and visibility straight from the element that Row, Named or Lookup hands
// them.
class SystemD102 : public SystemMemberRun {
 protected:
  // An unchecked downcast: the caller must know that the element is a routine. Win32Figures tests
  // IsA(ecAbsSubprog) first; other callers take their elements from the routine lists.
  static const TAbsSubprog* Sub(const TAbsElement* E) { return static_cast<const TAbsSubprog*>(E); }
  // Also unchecked. It serves constants, fields, methods and nested types alike, because owner and
  // visibility are read through this base class.
  static const TAbsBaseElement* Base(const TAbsElement* E) { return static_cast<const TAbsBaseElement*>(E); }
};

}  // namespace

// Uses plain TEST because it only asks which member belongs to a compiler value; no rows are
// registered and no run is needed.
TEST(SystemMembersD102, CompilerValuesSelectTheirMember) {
  ExpectMembersSelected(kMembers);
  // The Android and Linux targets have members of their own, tested in
  // SystemD102MobileTest.cpp.
  EXPECT_NE(SystemMemberOf(CV::D102Android), nullptr);
  // For these two targets the test demands no more than that some member is found, so a changed
  // row there doesn't fail here.
  EXPECT_NE(SystemMemberOf(CV::D102Linux64), nullptr);
}

// The counts of registrations per operation of every member, through the
// table, a recount and the registration entry.
TEST_F(SystemD102, EachMemberRegistersItsCountPerOperation) {
  // Each pass closes its run and opens another, so the next member starts from lists and a
  // name-key array that hold nothing of the previous one. The last pass does so too, which leaves
  // a run open at the end of the test just as there was one at its start.
  for (const TMemberCounts& M : kMembers) {
    SCOPED_TRACE(CompilerDisplayName(M.Compiler));
    ExpectCountsPerOperation(M.Compiler, M.Total, M.PerOp);
    // The kept reference and the name-key array must lead to the same element, not merely to two
    // of the same name. The check has to come before EndRun, which clears the kept references.
    // Keys are in lower case.
    EXPECT_EQ(RunPredefined().PredefinedGetMemory, Lookup("getmemory"));
    EndRun();
    BeginRun();
  }
}

// The Win32 member's figures: value texts, owned constants, parameters by
// kind and defaults, class methods, method kinds, visibilities, type kinds,
// directive sets and the type names it passes.
TEST_F(SystemD102, Win32Figures) {
  constexpr CV C = CV::D102Win32;
  // Registers the member and fills Rows, which the first loop reads side by side with the static
  // table of the next line. The element gives what registration made of a row, the table what the
  // row passed.
  RegisterRows(C);
  const TSystemRowTable& T = *SystemTableOf(C);
  int Values = 0, Owned = 0, EnumValues = 0, ClassMethods = 0, Params = 0, Defaults = 0, MaxParams = 0;
  std::map<int, int> ParamKinds, MethodKinds, TypeKinds, FieldScopes, MethodScopes;
  std::map<std::string, int> OtherOwners;
  // Row numbers start at 1, which leaves 0 free to mean "no such row" in RowNamed. Element N
  // therefore belongs to T.Rows[N - 1]; with the offset wrong, each element would be judged by the
  // operation and kind of its neighbour.
  for (std::size_t N = 1; N <= Rows.size(); ++N) {
    TAbsElement* E = Row(N);
    const TSystemRow& R = T.Rows[N - 1];
    if (E->IsExactly(EC::ecPascalConstant)) {
      // A constant counts as having a value text when its key is zero or more, so key 0 is a real
      // text and only a negative key means none. The comparison adds 1 or 0 to the count.
      Values += static_cast<TPascalConstant*>(E)->ValueKey() >= 0;
      // Constants without an owner give a null pointer here and are left out of the count. The
      // owned ones split into elements of an enumeration and constants declared inside another
      // type, the latter counted by the owner's name.
      if (const auto* O = static_cast<const TPascalType*>(Base(E)->Owner())) {
        ++Owned;
        if (O->PasTypeKind() == KT::ktEnum)
          ++EnumValues;
        else
          ++OtherOwners[O->Name()];
      }
    }
    // IsA takes in every kind of routine, methods included, where IsExactly would accept one class
    // only. The list pointer can be null, so it is tested before it is followed.
    if (E->IsA(EC::ecAbsSubprog) && Sub(E)->ParamList()) {
      // The size is cast to int because std::max needs both arguments to have one type.
      MaxParams = std::max(MaxParams, static_cast<int>(Sub(E)->ParamList()->size()));
      for (const TPascalParameter* P : *Sub(E)->ParamList()) {
        ++Params;
        ++ParamKinds[static_cast<int>(P->ParamType())];
        Defaults += P->IsDefaultParam();
        // Exactly the untyped parameters pass no type name.
        const int Kind = static_cast<int>(P->ParamType());
        // Compares two conditions for equality, so it fails both when an untyped parameter has a
        // type and when a typed one has none. A null type alone doesn't prove a parameter untyped:
        // the first parameter of the third Create, in TGUID, shows only the kind ktArrayDyn in
        // SampleRows. Hence the kind must be ktUnknown as well. By the totals below, 6 + 5 + 4 =
        // 15 parameters are untyped.
        EXPECT_EQ(P->PasType() == nullptr && P->PasTypeKind() == KT::ktUnknown,
                  Kind == kConstU || Kind == kVarU || Kind == 52)
            << E->Name();
      }
    }
    // The operation and method kind come from the table row, the visibility and the class-method
    // flag from the element that registration built, so both sides of a method are covered.
    if (R.Op == TSystemRowOp::Method) {
      ++MethodKinds[R.Kind];
      ++MethodScopes[static_cast<int>(Base(E)->ClassScope())];
      ClassMethods += E->IsClassMethod();
    }
    // Root types have an operation of their own and are not counted here, which is why the kinds
    // below add up to 246 and not to 248.
    if (R.Op == TSystemRowOp::Type) ++TypeKinds[static_cast<int>(static_cast<TPascalType*>(E)->PasTypeKind())];
    // Chosen by the element's class instead of the row's operation. The four visibilities expected
    // below add up to 262 + 8 + 2 + 5 = 277, the number of fields in the Win32 row of kMembers.
    if (E->IsExactly(EC::ecPascalField)) ++FieldScopes[static_cast<int>(Base(E)->ClassScope())];
  }
  EXPECT_EQ(Values, 122);
  // The 84 owned constants are the 76 enumeration elements plus the 4 + 3 + 1 constants of the
  // three types listed below. A constant added to a type changes this figure and one of the other
  // two.
  EXPECT_EQ(Owned, 84);
  EXPECT_EQ(EnumValues, 76);
  EXPECT_EQ(OtherOwners, (std::map<std::string, int>{{"HPPGENAttribute", 4}, {"TSpinWait", 3}, {"TInterfacedObject", 1}}));
  // 615 parameters: 414 value, 153 const, 32 var, 6 untyped var, 5 untyped
  // out, 4 untyped const, 1 out; 26 with a default; 0 to 8 a routine.
  EXPECT_EQ(Params, 615);
  // The figures add up to the 615 parameters: 414 + 153 + 32 + 6 + 5 + 4 + 1. The maps are
  // compared whole, so a kind that isn't listed fails the test as surely as a wrong count.
  EXPECT_EQ(ParamKinds, (std::map<int, int>{{kVal, 414}, {kConst, 153}, {kVar, 32}, {kVarU, 6}, {52, 5},
                                            {kConstU, 4}, {kOut, 1}}));
  EXPECT_EQ(Defaults, 26);
  EXPECT_EQ(MaxParams, 8);
  EXPECT_EQ(ClassMethods, 107);
  // Turns the enumerator into the int that the map uses as its key. The nine method kinds add up
  // to 217, the number of method rows.
  const auto K = [](IK Kind) { return static_cast<int>(Kind); };
  EXPECT_EQ(MethodKinds, (std::map<int, int>{{K(IK::ikClassFunc), 61}, {K(IK::ikClassProc), 50},
                                             {K(IK::ikRecordFunc), 32}, {K(IK::ikRecordProc), 28},
                                             {K(IK::ikOperator), 16}, {K(IK::ikInterfaceFunc), 15},
                                             {K(IK::ikConstructor), 13}, {K(IK::ikDestructor), 1},
                                             {K(IK::ikInterfaceProc), 1}}));
  // Visibility: 33 public, 29 private, 31 protected, 36 public or
  // published (every method of TMarshal), 0 none.
  EXPECT_EQ(FieldScopes, (std::map<int, int>{{33, 262}, {29, 8}, {31, 2}, {0, 5}}));
  // The five figures again add up to 217 methods. The 69 under 36 are the methods of TMarshal,
  // whose list of members the next check finds to be just as long.
  EXPECT_EQ(MethodScopes, (std::map<int, int>{{33, 110}, {36, 69}, {29, 23}, {31, 8}, {0, 7}}));
  EXPECT_THAT(MemberNames(static_cast<TPascalType*>(Named(C, "TMarshal"))), ::testing::SizeIs(69));
  const auto TK = [](KT Kind) { return static_cast<int>(Kind); };
  EXPECT_EQ(TypeKinds,
            (std::map<int, int>{{TK(KT::ktPointer), 90},       {TK(KT::ktRecord), 49},   {TK(KT::ktProceduralType), 20},
                                {TK(KT::ktClass), 14},         {TK(KT::ktUInt32), 12},   {TK(KT::ktArrayStat), 12},
                                {TK(KT::ktInterface), 10},     {TK(KT::ktEnum), 7},      {TK(KT::ktInt32), 6},
                                {TK(KT::ktUnknown), 3},        {TK(KT::ktArrayDyn), 3},  {TK(KT::ktClassRef), 3},
                                {TK(KT::ktFloat), 3},          {TK(KT::ktUInt16), 2},    {TK(KT::ktPAnsiChar), 2},
                                {TK(KT::ktPWideChar), 2},      {TK(KT::ktAnsiString), 2}, {TK(KT::ktInt8), 1},
                                {TK(KT::ktInt16), 1},          {TK(KT::ktUInt8), 1},     {TK(KT::ktAnsiChar), 1},
                                {TK(KT::ktWideChar), 1},       {TK(KT::ktSet), 1}}));
  // Directive sets: rows per set.
  std::map<std::string, int> Sets;
  // Walks the table, not the elements, since directive sets belong to rows. Constants, types and
  // root types are skipped, which leaves 1279 - 236 - 246 - 2 = 795 rows; the twelve counts below
  // add up to that.
  for (std::uint32_t i = 0; i < T.NumRows; ++i) {
    const TSystemRowOp Op = T.Rows[i].Op;
    if (Op == TSystemRowOp::Constant || Op == TSystemRowOp::Type || Op == TSystemRowOp::RootType) continue;
    std::string S;
    // The directives are joined in the order of their numbers, not of their declaration, so one
    // set has one spelling. Renumbering TDirective could turn "deprecated,overload" round and
    // break the keys expected below, although no row had changed.
    for (int d = 0; d < 64; ++d)
      if (T.DirectiveSets[T.Rows[i].Directives].Contains(static_cast<TDirective>(d)))
        S += (S.empty() ? "" : ",") + DirectiveText(static_cast<TDirective>(d));
    ++Sets[S];
  }
  EXPECT_EQ(Sets, (std::map<std::string, int>{{"", 553},
                                              {"overload", 158},
                                              {"platform", 22},
                                              {"stdcall", 19},
                                              {"deprecated", 13},
                                              {"virtual", 11},
                                              {"cdecl", 9},
                                              {"deprecated,overload", 4},
                                              {"override", 3},
                                              {"absolute", 1},
                                              {"stdcall,virtual", 1},
                                              {"deprecated,platform", 1}}));
  // Type names as passed: Pointer 143 times, "array" 18, "string" 13.
  std::map<std::string, int> Passed;
  // Counts the type names as the rows spell them, before any of them is resolved to a type. It can
  // thus notice a changed name that would resolve to the same type as before.
  for (std::uint32_t i = 0; i < T.NumRows; ++i) {
    // The row of a constructor doesn't add its own type name. Its parameters are still counted,
    // because the loop below stands outside this condition.
    if (!(T.Rows[i].Op == TSystemRowOp::Method && T.Rows[i].Kind == RowKind(IK::ikConstructor)))
      ++Passed[std::string(T.Text(T.Rows[i].TypeName))];
    // The parameters of all rows lie in one array; a row owns the NumParams entries from
    // FirstParam on. A row without parameters skips the loop.
    for (std::uint32_t p = 0; p < T.Rows[i].NumParams; ++p)
      ++Passed[std::string(T.Text(T.Params[T.Rows[i].FirstParam + p].TypeName))];
  }
  // Indexing the map creates a missing name with count 0, so a name that no row passes shows up as
  // a failed comparison, not as an error in the lookup.
  EXPECT_EQ(Passed["Pointer"], 143);
  EXPECT_EQ(Passed["array"], 18);
  EXPECT_EQ(Passed["string"], 13);
  // Owners read from the kept roots and TMethod; the members of the types
  // around them.
  EXPECT_EQ(MemberNames(RunPredefined().PredefinedIInterfaceRoot),
            (std::vector<std::string>{"QueryInterface", "_AddRef", "_Release"}));
  // The names come in registration order, the two fields before the six operators. A changed order
  // fails as well as a missing member.
  EXPECT_EQ(MemberNames(RunPredefined().PredefinedTMethodType),
            (std::vector<std::string>{"Code", "Data", "Equal", "NotEqual", "GreaterThan",
                                      "GreaterThanOrEqual", "LessThan", "LessThanOrEqual"}));
  EXPECT_EQ(MemberNames(RunPredefined().PredefinedTInterfacedObjectType),
            (std::vector<std::string>{"objDestroyingFlag", "GetRefCount", "FRefCount",
                                      "QueryInterface", "_AddRef", "_Release", "AfterConstruction",
                                      "BeforeDestruction", "__MarkDestroying", "NewInstance"}));
  EXPECT_EQ(MemberNames(static_cast<TPascalType*>(Named(C, "IDispatch"))),
            (std::vector<std::string>{"GetTypeInfoCount", "GetTypeInfo", "GetIDsOfNames", "Invoke"}));
  // TMonitor owns the fields and methods registered after its nested types.
  const auto* Monitor = static_cast<TPascalType*>(Named(C, "TMonitor"));
  // These names include fields and methods that come after the nested types of TMonitor. If
  // registration lost the outer type once a nested one had been filled, they would get the wrong
  // owner, and this loop would name each of them.
  for (const char* N : {"FLockCount", "FQueueLock", "QueueWaiter", "TryEnter", "CacheLineSize", "SetDefaultSpinCount", "PulseAll"})
    EXPECT_EQ(Base(Named(C, N))->Owner(), Monitor) << N;
  const auto* SpinWait = static_cast<TPascalType*>(Named(C, "TSpinWait"));
  // Nesting is recorded apart from membership: TSpinWait points to TMonitor as its outer type,
  // while its own members are only the three constants, the field and the two methods listed next.
  EXPECT_EQ(SpinWait->NestedOuter(), Monitor);
  EXPECT_EQ(MemberNames(SpinWait), (std::vector<std::string>{"YieldThreshold", "Sleep1Threshold", "Sleep0Threshold",
                                                             "FCount", "Reset", "SpinCycle"}));
}

// The rows that the member shares with the Delphi 10.3 Win32 member carry
// that member's parameter lists and results, and the two differ only by the
// rows of the later release and its version constant.
TEST_F(SystemD102, Win32RoutinesAreThoseOfTheDelphi103Member) {
  // A row's operation and name.
  const auto Name = [](const std::string& S) { return S.substr(0, S.find('|', S.find('|') + 1)); };
  // Each row becomes one text with its columns parted by '|', operation first and name second, so
  // comparing two texts compares whole rows.
  const std::vector<std::string> Mine = RowTexts(SystemRowsD102Win32), Later = RowTexts(SystemRowsD103Win32);
  std::size_t i = 0;
  std::vector<std::string> LaterOnly, Differ;
  // Walks the later table once and moves forward in the earlier one only on a match. An equal text
  // is a shared row, an equal operation and name with other columns a changed row, and the rest
  // belongs to the later release. The order counts: an overload inserted just before one of the
  // same name would be reported as a difference and not as an addition.
  for (const std::string& L : Later) {
    if (i < Mine.size() && Mine[i] == L) {
      ++i;
    } else if (i < Mine.size() && Name(Mine[i]) == Name(L)) {
      // Name(L) still has the operation in front, as in "op|RTLVersion"; cutting after the first
      // '|' leaves the "RTLVersion" that the expected list holds.
      Differ.push_back(Name(L).substr(Name(L).find('|') + 1));
      ++i;
    } else {
      LaterOnly.push_back(Name(L).substr(Name(L).find('|') + 1));
    }
  }
  // Shows that every row of this member was matched. A row that the later table lacks would hold i
  // in place; the later rows would then pile up in LaterOnly and i would stay short of the size.
  EXPECT_EQ(i, Mine.size());
  EXPECT_EQ(Differ, (std::vector<std::string>{"RTLVersion"}));
  // Listed in the order of the later table, because the loop appends as it goes. A row added to
  // that table must be entered at its place in this list.
  EXPECT_EQ(LaterOnly, (std::vector<std::string>{"Float32", "Float64", "PUint32", "tkMRecord", "DLLShutdownProc",
                                                 "DLLShutdown", "TRandom32Proc", "TRandomizeProc", "DefaultRandom32",
                                                 "DefaultRandomize", "Random32Proc", "RandomizeProc",
                                                 "InvokeRecordConstructor", "InvokeRecordConstructorArray"}));
}

// The two roots and the six kept references of every member, at the rows
// of their registrations; the end of a run clears them all.
TEST_F(SystemD102, RootsAndReferencesAtTheirRows) {
  // Row numbers start at 1, so adding or removing a row shifts the numbers after it. The device
  // members show it: IInterface is row 326 on the 32-bit one and 327 on the 64-bit one, since
  // _Filler comes before it. GetMemory is 1192 on both, because the missing field reserved lies
  // between Move and GetMemory and takes the shift back.
  const struct {
    CV Compiler;
    // TObject, IInterface, Free, TMethod, TInterfacedObject, AllocMem,
    // Move, GetMemory.
    std::size_t Rows[8];
  } Cases[] = {
      {CV::D102Win32, {180, 349, 182, 241, 376, 906, 967, 1233}},
      {CV::D102Win64, {183, 356, 185, 248, 383, 912, 973, 1239}},
      {CV::D102OSX, {144, 313, 146, 205, 340, 881, 942, 1213}},
      {CV::D102iOSDev, {146, 326, 148, 217, 353, 848, 909, 1192}},
      {CV::D102iOSDev64, {146, 327, 148, 218, 354, 849, 910, 1192}},
      {CV::D102iOSSim, {146, 323, 148, 214, 350, 878, 939, 1210}},
  };
  ExpectRootsAndReferencesOf(Cases, true);
}

// Sample rows of every member, by name (and which of several of that
// name): kind, type, parameters, directives, visibility and value text.
TEST_F(SystemD102, SampleRows) {
  // One expected row. The compiler picks the member, the name and Nth pick the row, and Text is
  // the whole description that the row must give.
  struct TCase {
    CV Compiler;
    const char* Name;
    // Counts the rows of that name from 1, whatever their operation. UTF8Encode number 4 is the
    // last of three functions and one procedure, and GetEnumerator numbers 1 and 2 belong to
    // IEnumerable and IEnumerable<1>.
    int Nth;
    // "of" names the owner, "in" the outer type of a nested one, "[...]" the directives and
    // "{...}" the visibility number that Win32Figures counts. A '-' stands where there is no type,
    // a kind in angle brackets such as <ktArrayDyn> where only the kind is known. A '#' gives the
    // position of an enumeration element, and a text starting with "none:" says that the member
    // has no such row.
    const char* Text;
  };
  // Some types look odd but follow the type-name rule tested further down. UpCase on Win32 shows
  // TFileIOFunc because the name its row passes is borne by no type before it, and so falls to the
  // type registered last. UniqueString shows TExceptionPointers on Win64 and TGetExceptionObject
  // on the iOS device for the same reason. Adding a type ahead of such rows can therefore change
  // their texts.
  const TCase Cases[] = {
      {CV::D102Win32, "DllProcEx", 1, "var DllProcEx: - [absolute]"},
      {CV::D102Win32, "CoverageLibraryName", 1, "var CoverageLibraryName: <ktArrayDyn>"},
      {CV::D102Win32, "VclInit", 1, "proc VclInit(46 Boolean, 46 Boolean, 46 LongInt, 46 Boolean) [cdecl]"},
      {CV::D102Win32, "UnloadDelayLoadedDLL2", 1, "proc UnloadDelayLoadedDLL2(46 TDelayedLoadHook) [stdcall]"},
      {CV::D102Win32, "dliNoteEndProcessing", 1, "const dliNoteEndProcessing of dliNotification #6"},
      {CV::D102Win32, "RTLVersion", 1, "const RTLVersion = \"32.00\""},
      {CV::D102Win32, "varEmpty", 1, "const varEmpty = \"$0000\""},
      {CV::D102Win32, "varLongWord", 1, "const varLongWord = \"$0013\""},
      {CV::D102Win32, "varUInt32", 1, "const varUInt32 = \"$0013\""},
      {CV::D102Win32, "vmtParent", 1, "const vmtParent = \"0\""},
      {CV::D102Win32, "vmtEquals", 1, "const vmtEquals"},
      {CV::D102Win32, "hfMonitorOffset", 1, "const hfMonitorOffset = \"0\""},
      {CV::D102Win32, "TArray", 1, "type TArray<1> ktArrayDyn"},
      {CV::D102Win32, "ClassType", 1, "sfunc ClassType of TObject(): TObject {33}"},
      {CV::D102Win32, "GetInterface", 1, "sfunc GetInterface of TObject(47 TObject, 52 -): Boolean {33}"},
      {CV::D102Win32, "ToString", 1, "sfunc ToString of TObject(): <ktUnicodeString> [virtual] {33}"},
      {CV::D102Win32, "Dispatch", 1, "sproc Dispatch of TObject(50 -) [virtual] {33}"},
      {CV::D102Win32, "Destroy", 1, "dtor Destroy of TObject() [virtual] {33}"},
      {CV::D102Win32, "InheritsFrom", 1, "sfunc InheritsFrom of TObject(46 TObject): Boolean {33} class"},
      {CV::D102Win32, "D4", 1, "field D4 of TGUID: <ktArrayDyn> {33}"},
      {CV::D102Win32, "Create", 3,
       "sfunc Create of TGUID(47 ktArrayDyn, 46 Cardinal, 46 Boolean =): TGUID [overload] {33} class"},
      {CV::D102Win32, "mkNonPackage", 1, "const mkNonPackage of HPPGENAttribute = \"8\""},
      {CV::D102Win32, "TSpinWait", 1, "type TSpinWait ktRecord in TMonitor"},
      {CV::D102Win32, "Sleep0Threshold", 1, "const Sleep0Threshold of TSpinWait = \"5\""},
      {CV::D102Win32, "MonitorEnter", 1, "func MonitorEnter(47 TObject, 46 Cardinal =): Boolean"},
      {CV::D102Win32, "S_OK", 1, "const S_OK = \"0\""},
      {CV::D102Win32, "S_FALSE", 1, "const S_FALSE = \"$00000001\""},
      {CV::D102Win32, "E_NOTIMPL", 1, "const E_NOTIMPL"},
      {CV::D102Win32, "GetEnumerator", 1, "sfunc GetEnumerator of IEnumerable(): IEnumerator {33}"},
      {CV::D102Win32, "GetEnumerator", 2, "sfunc GetEnumerator of IEnumerable<1>(): IEnumerator<1> {33}"},
      {CV::D102Win32, "objDestroyingFlag", 1, "const objDestroyingFlag of TInterfacedObject"},
      {CV::D102Win32, "__MarkDestroying", 1, "sproc __MarkDestroying of TInterfacedObject(48 -) {31} class"},
      {CV::D102Win32, "QueryInterface", 3,
       "sfunc QueryInterface of TContainedObject(47 TGUID, 52 -): HRESULT [stdcall, virtual] {31}"},
      {CV::D102Win32, "Copy", 1,
       "sproc Copy of TMarshal(46 TMarshal, 46 Integer, 46 TPtrWrapper, 46 Integer) [overload] {36} class"},
      {CV::D102Win32, "ReadPtr", 1, "sfunc ReadPtr of TMarshal(46 TPtrWrapper, 46 NativeInt =): TPtrWrapper {36} class"},
      {CV::D102Win32, "NumSmallBlockTypes", 1, "const NumSmallBlockTypes = \"55\""},
      {CV::D102Win32, "VChar", 1, "field VChar of TVarRec: TVarRec {33}"},
      {CV::D102Win32, "VObject", 1, "field VObject of TVarRec: TObject {33}"},
      {CV::D102Win32, "HPrevInst", 1, "var HPrevInst: LongWord [deprecated]"},
      {CV::D102Win32, "CmdLine", 1, "var CmdLine: PChar [platform]"},
      {CV::D102Win32, "GetCPUID", 1, "func GetCPUID(46 UInt32, 46 UInt32 =): TCPUIDRec [platform]"},
      {CV::D102Win32, "sLineBreak", 1, "const sLineBreak"},
      {CV::D102Win32, "HINST", 1, "type HINST ktUnknown"},
      {CV::D102Win32, "HINST", 2, "type HINST ktUInt32"},
      {CV::D102Win32, "GetMemoryManager", 1, "proc GetMemoryManager(49 TMemoryManager) [deprecated, overload]"},
      {CV::D102Win32, "GetHeapStatus", 1, "func GetHeapStatus(): THeapStatus [deprecated, platform]"},
      {CV::D102Win32, "fmClosed", 1, "const fmClosed = \"$D7B0\""},
      {CV::D102Win32, "tfCRLF", 1, "const tfCRLF = \"$1\""},
      {CV::D102Win32, "UpCase", 1, "func UpCase(46 TFileIOFunc): TFileIOFunc [overload]"},
      {CV::D102Win32, "ferTOWARDZERO", 1, "const ferTOWARDZERO = \"$0C00\""},
      {CV::D102Win32, "ferALLROUND", 1, "const ferALLROUND = \"$0C00\""},
      {CV::D102Win32, "UTF8Encode", 4, "func UTF8Encode(47 TFileIOFunc): TFileIOFunc [overload]"},
      {CV::D102Win32, "FindHInstance", 1, "func FindHInstance(46 Pointer): HINST"},
      {CV::D102Win32, "Pos", 4, "func Pos(47 TRaiseExceptObjProc, 47 TRaiseExceptObjProc, 46 Integer =): Integer [overload]"},
      {CV::D102Win32, "FPower10", 1, "proc FPower10() [deprecated]"},
      {CV::D102Win32, "reObjectDisposed", 1, "const reObjectDisposed of TRuntimeError #28"},
      {CV::D102Win32, "GetLastError", 1, "func GetLastError(): Integer [stdcall]"},
      {CV::D102Win32, "CP_UTF8", 1, "const CP_UTF8 = \"65001\""},
      {CV::D102Win32, "IsICUAvailable", 1, "func IsICUAvailable(): Boolean"},

      {CV::D102Win64, "FSSegBase", 1, "const FSSegBase"},
      {CV::D102Win64, "PInitContext", 1, "type PInitContext ktUnknown"},
      {CV::D102Win64, "VclInit", 1, "proc VclInit(46 Boolean, 46 Boolean, 46 HINST, 46 Boolean) [cdecl]"},
      {CV::D102Win64, "IntPtr", 1, "type IntPtr ktInt64"},
      {CV::D102Win64, "UIntPtr", 1, "type UIntPtr ktUInt64"},
      {CV::D102Win64, "vmtArcOffset", 1, "const vmtArcOffset = \"0\""},
      {CV::D102Win64, "vmtParent", 1, "const vmtParent"},
      {CV::D102Win64, "CPP_ABI_3", 1, "sproc CPP_ABI_3 of TObject() [virtual] {33}"},
      {CV::D102Win64, "_Filler", 1, "field _Filler of TInterfaceEntry: UInt32 {33}"},
      {CV::D102Win64, "THandle", 1, "type THandle ktUInt64"},
      {CV::D102Win64, "NumSmallBlockTypes", 1, "const NumSmallBlockTypes = \"46\""},
      {CV::D102Win64, "TVarArgList", 1, "type TVarArgList ktPointer"},
      {CV::D102Win64, "RaiseList", 1, "none: RaiseList"},
      {CV::D102Win64, "RaiseExceptionProc", 1, "var RaiseExceptionProc: TRaiseExceptionProc"},
      {CV::D102Win64, "HINST", 2, "type HINST ktUInt64"},
      {CV::D102Win64, "femINVALID", 1, "const femINVALID = \"$0080\""},
      {CV::D102Win64, "femALLEXCEPT", 1, "const femALLEXCEPT = \"$1F80\""},
      {CV::D102Win64, "ferALLROUND", 1, "const ferALLROUND = \"$6000\""},
      {CV::D102Win64, "DLLSaveEBP", 1, "none: DLLSaveEBP"},
      {CV::D102Win64, "ExitDllJmpBuf", 1, "field ExitDllJmpBuf of TInitContext: TInitContext {33}"},
      {CV::D102Win64, "ContextRecord", 1, "field ContextRecord of TExceptionPointers: TExceptionPointers {33}"},
      {CV::D102Win64, "UniqueString", 3, "proc UniqueString(49 TExceptionPointers) [overload]"},
      {CV::D102Win64, "FPower10", 1, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},

      {CV::D102OSX, "MAX_EXCEPTION_PORTS", 1, "const MAX_EXCEPTION_PORTS = \"16\""},
      {CV::D102OSX, "eh_portcnt", 1, "field eh_portcnt of TMachEHData: - {33}"},
      {CV::D102OSX, "Get", 1, "sfunc Get of TMachEHData(46 TMachEHData, 46 TMachEHData): Integer {33}"},
      {CV::D102OSX, "Apply", 1, "sproc Apply of TMachEHData(46 TMachEHData) {33}"},
      {CV::D102OSX, "uint32", 1, "type uint32 ktUnknown"},
      {CV::D102OSX, "RTLExceptionPort", 1, "var RTLExceptionPort: uint32"},
      {CV::D102OSX, "TextStartAdj", 1, "var TextStartAdj: Byte [platform]"},
      {CV::D102OSX, "GetTextStart", 1, "func GetTextStart(): NativeInt [platform]"},
      {CV::D102OSX, "lldb_invoke_except_handler", 1, "proc lldb_invoke_except_handler(46 UnicodeString)"},
      {CV::D102OSX, "GetThisModuleHandle", 1, "func GetThisModuleHandle(): -"},
      {CV::D102OSX, "HINST", 1, "type HINST ktUInt32"},
      {CV::D102OSX, "HINST", 2, "none: HINST"},
      {CV::D102OSX, "RaiseException", 1, "field RaiseException of TUnwinder: - {33}"},
      {CV::D102OSX, "SysRegisterIPLookupFunc", 1,
       "func SysRegisterIPLookupFunc(46 NativeUInt, 46 NativeUInt, 46 Pointer, 46 NativeUInt, 46 TUnwinderLookup): "
       "LongBool"},
      {CV::D102OSX, "ArgValues", 1, "var ArgValues: TRaiseExceptionProc [platform]"},
      {CV::D102OSX, "envp", 1, "var envp: PPChar [platform]"},
      {CV::D102OSX, "CoreDumpEnabled", 1, "var CoreDumpEnabled: Boolean [platform]"},
      {CV::D102OSX, "UTF8CompareLocale", 1, "func UTF8CompareLocale(): Pointer"},
      {CV::D102OSX, "SetUTF8CompareLocale", 1, "func SetUTF8CompareLocale(47 UnicodeString): Boolean [platform]"},
      {CV::D102OSX, "FindResource", 1, "func FindResource(46 HMODULE, 46 PChar, 46 PChar): TResourceHandle"},
      {CV::D102OSX, "PTHREAD_ATTR_SIZE", 1, "const PTHREAD_ATTR_SIZE = \"36\""},
      {CV::D102OSX, "__sig", 1, "field __sig of pthread_attr_t: LongInt {33}"},
      {CV::D102OSX, "BeginThread", 1, "func BeginThread(46 PThreadAttr, 46 TThreadFunc, 46 Pointer, 49 TThreadID): Integer"},
      {CV::D102OSX, "CodeSegEnd", 1, "field CodeSegEnd of TLibModule: NativeUInt [platform] {33}"},
      {CV::D102OSX, "GetModuleFileName", 1, "func GetModuleFileName(46 HMODULE, 46 PChar, 46 Integer): Integer"},
      {CV::D102OSX, "Prev", 1, "field Prev of TRaisedException: PRaisedException {33}"},
      {CV::D102OSX, "StringRefCount", 3, "func StringRefCount(47 TExceptionRecord): Integer [overload]"},
      {CV::D102OSX, "reQuit", 1, "const reQuit of TRuntimeError #27"},
      {CV::D102OSX, "reObjectDisposed", 1, "const reObjectDisposed of TRuntimeError #30"},
      {CV::D102OSX, "SetLastError", 1, "proc SetLastError(46 Integer)"},
      {CV::D102OSX, "ModuleCacheID", 1, "func ModuleCacheID(): Cardinal"},
      {CV::D102OSX, "LocaleCharsFromUnicode", 2,
       "func LocaleCharsFromUnicode(47 PLongBool, 46 Cardinal, 46 PWideChar, 46 Integer, 46 PLongBool, 46 Integer, "
       "46 PLongBool, 46 PLongBool): Integer [overload]"},
      {CV::D102OSX, "GetACP", 1, "func GetACP(): Cardinal"},
      {CV::D102OSX, "VUInt32", 1, "field VUInt32 of TVarData: uint32 {33}"},
      {CV::D102OSX, "LibCPP", 1, "const LibCPP = \"stdc++\""},

      {CV::D102iOSDev, "ExeBaseAddress", 1, "const ExeBaseAddress"},
      {CV::D102iOSDev, "TlsStart", 1, "var TlsStart: NativeInt"},
      {CV::D102iOSDev, "dbk_RTL_initialized", 1, "var dbk_RTL_initialized: Integer"},
      {CV::D102iOSDev, "VclInit", 1, "proc VclInit(46 Boolean, 46 Boolean, 46 PackageInfo, 46 Boolean) [cdecl]"},
      {CV::D102iOSDev, "HINST", 1, "type HINST ktUnknown"},
      {CV::D102iOSDev, "GetThisModuleHandle", 1, "func GetThisModuleHandle(): -"},
      {CV::D102iOSDev, "UTF8Char", 1, "type UTF8Char ktUnknown"},
      {CV::D102iOSDev, "vtString", 1, "const vtString"},
      {CV::D102iOSDev, "vmtArcOffset", 1, "const vmtArcOffset"},
      {CV::D102iOSDev, "vmtObjRelease", 1, "const vmtObjRelease"},
      {CV::D102iOSDev, "__ObjAddRef", 1, "sfunc __ObjAddRef of TObject(): Integer [virtual] {33}"},
      {CV::D102iOSDev, "Destroy", 1, "dtor Destroy of TObject() [virtual] {31}"},
      {CV::D102iOSDev, "CPP_ABI_1", 1, "sproc CPP_ABI_1 of TObject() [virtual] {31}"},
      {CV::D102iOSDev, "objDisposedFlag", 1, "const objDisposedFlag of TObject"},
      {CV::D102iOSDev, "FRefCount", 1, "field FRefCount of TObject: Integer {31}"},
      {CV::D102iOSDev, "__SetDisposed", 1, "sfunc __SetDisposed of TObject(48 -): Boolean {31} class"},
      {CV::D102iOSDev, "CheckForCyclesProc", 1, "type CheckForCyclesProc ktProceduralType"},
      {CV::D102iOSDev, "RawByteString", 1, "type RawByteString ktUnknown"},
      {CV::D102iOSDev, "PShortString", 1, "none: PShortString"},
      {CV::D102iOSDev, "VObject", 1, "field VObject of TVarRec: Pointer {33}"},
      {CV::D102iOSDev, "DefaultFPSCR", 1, "var DefaultFPSCR: uint32 [platform]"},
      {CV::D102iOSDev, "feeDIVBYZERO", 1, "const feeDIVBYZERO = \"$0002\""},
      {CV::D102iOSDev, "femFLUSHTOZERO", 1, "const femFLUSHTOZERO"},
      {CV::D102iOSDev, "ferTONEAREST", 1, "const ferTONEAREST = \"$00000000\""},
      {CV::D102iOSDev, "ferALLROUND", 1, "const ferALLROUND = \"$00C00000\""},
      {CV::D102iOSDev, "SetFPSCR", 1, "proc SetFPSCR(46 uint32) [platform]"},
      {CV::D102iOSDev, "GOT", 1, "field GOT of TLibModule: NativeUInt [platform] {33}"},
      {CV::D102iOSDev, "Key", 1, "field Key of TResStringRec: MarshaledAString {33}"},
      {CV::D102iOSDev, "_URC_FAILURE", 1, "const _URC_FAILURE of TUnwindReasonCode #9"},
      {CV::D102iOSDev, "exception_cleanup", 1, "field exception_cleanup of TUnwindException: TUnwindException {33}"},
      {CV::D102iOSDev, "reserved", 1, "field reserved of TUnwindException: <ktArrayDyn> {33}"},
      {CV::D102iOSDev, "ExceptObject", 2, "field ExceptObject of TExceptionRecord: TObject {33}"},
      {CV::D102iOSDev, "ExceptObjProc", 1, "var ExceptObjProc: TGetExceptionObject"},
      {CV::D102iOSDev, "StringOfChar", 2,
       "func StringOfChar(46 TGetExceptionObject, 46 Integer): TGetExceptionObject [overload]"},
      {CV::D102iOSDev, "FPower10", 1, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},
      {CV::D102iOSDev, "GetLastError", 1, "func GetLastError(): Integer"},
      {CV::D102iOSDev, "LibCPP", 1, "const LibCPP = \"c++\""},

      {CV::D102iOSDev64, "_Filler", 1, "field _Filler of TInterfaceEntry: uint32 {33}"},
      {CV::D102iOSDev64, "IntPtr", 1, "type IntPtr ktInt32"},
      {CV::D102iOSDev64, "HINST", 2, "type HINST ktUInt32"},
      {CV::D102iOSDev64, "reserved", 1, "none: reserved"},
      {CV::D102iOSDev64, "LibCPP", 1, "const LibCPP = \"c++\""},

      {CV::D102iOSSim, "vtString", 1, "const vtString"},
      {CV::D102iOSSim, "vmtArcOffset", 1, "const vmtArcOffset"},
      {CV::D102iOSSim, "CPP_ABI_ADJUST", 1, "const CPP_ABI_ADJUST = \"0\""},
      {CV::D102iOSSim, "vmtObjAddRef", 1, "const vmtObjAddRef"},
      {CV::D102iOSSim, "Destroy", 1, "dtor Destroy of TObject() [virtual] {31}"},
      {CV::D102iOSSim, "CPP_ABI_1", 1, "none: CPP_ABI_1"},
      {CV::D102iOSSim, "__MarkDestroying", 1, "sproc __MarkDestroying of TObject(48 -) {31} class"},
      {CV::D102iOSSim, "QueryInterface", 2,
       "sfunc QueryInterface of TInterfacedObject(47 TGUID, 52 -): HRESULT [stdcall] {31}"},
      {CV::D102iOSSim, "UTF8CompareLocaleName", 1, "func UTF8CompareLocaleName(): MarshaledAString"},
      {CV::D102iOSSim, "VObject", 1, "field VObject of TVarRec: Pointer {33}"},
      {CV::D102iOSSim, "GetUnwinder", 1, "proc GetUnwinder(49 TUnwinder)"},
      {CV::D102iOSSim, "Reset8087CW", 1, "proc Reset8087CW() [platform]"},
      {CV::D102iOSSim, "Get8087CW", 1, "func Get8087CW(): Word [platform]"},
      {CV::D102iOSSim, "LibCPP", 1, "const LibCPP = \"stdc++\""},
  };
  ExpectRowTexts(Cases);
}

// Where the members differ in the rows of one type: fields, constants and
// methods in their order, and the rows that a member lacks.
TEST_F(SystemD102, TypesAndTheirMembers) {
  // Each case gives the complete list of members of one type in registration order. An empty list,
  // as for TThreadAttr on macOS, asserts that the type is registered and has no members.
  const struct {
    CV Compiler;
    const char* Type;
    int Nth;
    std::vector<std::string> Members;
  } Cases[] = {
      {CV::D102Win32, "TInitContext", 1,
       {"OuterContext", "ExcFrame", "InitTable", "InitCount", "Module", "DLLSaveEBP", "DLLSaveEBX", "DLLSaveESI",
        "DLLSaveEDI", "ExitProcessTLS", "DLLInitState", "ThreadID"}},
      {CV::D102Win64, "TInitContext", 1,
       {"OuterContext", "ExcFrame", "InitTable", "InitCount", "Module", "ExitProcessTLS", "DLLInitState", "ThreadID",
        "ExitDllJmpBuf"}},
      {CV::D102Win64, "TInterfaceEntry", 1, {"IID", "VTable", "IOffset", "_Filler", "ImplGetter"}},
      {CV::D102OSX, "TInitContext", 1,
       {"OuterContext", "InitTable", "InitCount", "Module", "DLLSaveEBP", "DLLSaveEBX", "DLLSaveESI", "DLLSaveEDI",
        "DLLInitState", "ThreadID"}},
      {CV::D102OSX, "TExceptionRecord", 1, {}},
      {CV::D102OSX, "TThreadAttr", 1, {}},
      {CV::D102OSX, "pthread_attr_t", 1, {"__sig"}},
      {CV::D102OSX, "TMachEHData", 1, {"eh_port_masks", "eh_ports", "eh_behaviors", "eh_flavors", "eh_portcnt", "Get", "Apply"}},
      {CV::D102OSX, "TLibModule", 1,
       {"Next", "Instance", "CodeInstance", "DataInstance", "ResInstance", "TypeInfo", "Reserved", "InstanceVar",
        "InitTable", "GOT", "CodeSegStart", "CodeSegEnd"}},
      {CV::D102iOSDev, "TInterfacedObject", 1, {"QueryInterface", "_AddRef", "_Release"}},
      {CV::D102iOSDev, "TInterfaceEntry", 1, {"IID", "VTable", "IOffset", "ImplGetter"}},
      {CV::D102iOSDev, "TUnwindException", 1, {"exception_class", "exception_cleanup", "private_1", "private_2", "reserved"}},
      {CV::D102iOSDev, "TExceptionRecord", 1,
       {"ExceptionCode", "ExceptionFlags", "ExceptionRecord", "ExceptionAddress", "NumberParameters", "ExceptAddr",
        "ExceptObject"}},
      {CV::D102iOSDev, "TResStringRec", 1, {"Key"}},
      {CV::D102iOSDev, "TInitContext", 1,
       {"OuterContext", "ExcFrame", "InitTable", "InitCount", "Module", "DLLInitState", "ThreadID"}},
      {CV::D102iOSDev64, "TInterfaceEntry", 1, {"IID", "VTable", "IOffset", "_Filler", "ImplGetter"}},
      {CV::D102iOSDev64, "TUnwindException", 1, {"exception_class", "exception_cleanup", "private_1", "private_2"}},
      {CV::D102iOSSim, "TInterfacedObject", 1, {"QueryInterface", "_AddRef", "_Release"}},
      {CV::D102iOSSim, "TVarRec", 1,
       {"VBoolean", "VChar", "VExtended", "VPChar", "VObject", "VClass", "VWideChar", "VPWideChar", "VAnsiString",
        "VCurrency", "VVariant", "VInterface", "VWideString", "VInt64", "VUnicodeString", "_Reserved1", "VType"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(CompilerDisplayName(C.Compiler)) + " " + C.Type);
    // Must come before Named, which looks among the rows of the member registered for this
    // compiler.
    RegisterRows(C.Compiler);
    const auto* T = static_cast<const TPascalType*>(Named(C.Compiler, C.Type, C.Nth));
    // The type must exist before its members are read, or a missing type would end in a null
    // pointer. ASSERT leaves the whole test, so later cases don't run after such a failure.
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(MemberNames(T), C.Members);
  }
  // Where TObject counts references, the counting members are its own and
  // TInterfacedObject keeps its three interface methods.
  for (CV M : {CV::D102iOSDev, CV::D102iOSSim}) {
    SCOPED_TRACE(CompilerDisplayName(M));
    RegisterRows(M);
    // On Win32 objDestroyingFlag and __MarkDestroying belong to TInterfacedObject; here the same
    // names must belong to the TObject root.
    for (const char* N : {"objDestroyingFlag", "objDisposedFlag", "FRefCount", "__MarkDestroying", "__SetDisposed",
                          "__ObjAddRef", "__ObjRelease", "NewInstance"}) {
      EXPECT_EQ(Base(Named(M, N))->Owner(), RunPredefined().PredefinedTObjectRoot) << N;
      // Row 0 means that there is no second row of the name. This rules out that TInterfacedObject
      // declares the member once more beside TObject.
      EXPECT_EQ(RowNamed(M, N, 2), 0u) << N;
    }
    EXPECT_EQ(RowNamed(M, "GetRefCount"), 0u);
    // Every virtual method is TObject's.
    for (TAbsElement* E : Rows) {
      // Leaves out virtual methods that are stdcall too. QueryInterface of TContainedObject is
      // such a method on Win32, and it has an owner other than TObject.
      if (E->IsA(EC::ecAbsSubprog) && E->Directives().Contains(TDirective::pdVirtual) &&
          !E->Directives().Contains(TDirective::pdStdcall)) {
        EXPECT_EQ(Base(E)->Owner(), RunPredefined().PredefinedTObjectRoot) << E->Name();
      }
    }
  }
  // The Windows-only declarations the other members go without.
  for (CV M : {CV::D102OSX, CV::D102iOSDev, CV::D102iOSDev64, CV::D102iOSSim})
    for (const char* N : {"dliNotification", "DelayLoadInfo", "SetDliNotifyHook2", "RaiseList", "SetRaiseList",
                          "TCVModInfo", "ExceptClsProc", "HPrevInst", "CmdShow", "CmdLine", "GetHeapStatus",
                          "GetMemoryMap", "SystemThreadFuncProc", "GetResourceModuleName"})
      EXPECT_EQ(RowNamed(M, N), 0u) << CompilerDisplayName(M) << " " << N;
}

// The 64-bit iOS device member is the 32-bit one with one field more and
// one field less, every other row equal in every column.
TEST_F(SystemD102, IOSDevice64IsTheIOSDeviceMemberButTwoFields) {
  // Both tables are read directly as texts, so this comparison needs no registration and covers
  // every column of every row.
  std::vector<std::string> Dev = RowTexts(SystemRowsD102iOSDev), Dev64 = RowTexts(SystemRowsD102iOSDev64);
  // Returns the rows without the one that starts with the given text, in their old order. The list
  // comes in by value, and the callers keep theirs unchanged.
  const auto Without = [](std::vector<std::string> R, const std::string& Field) {
    std::vector<std::string> Out;
    for (const std::string& S : R)
      if (S.rfind(Field, 0) != 0) Out.push_back(S);
    // Exactly one row has to go. If the field were missing or there were two of it, the lists
    // could still turn out equal for the wrong reason, so the size is checked here.
    EXPECT_EQ(Out.size() + 1, R.size()) << Field;
    return Out;
  };
  // The operation in front limits the match to fields, and the '|' after the name keeps a longer
  // name with the same beginning from matching.
  const std::string FieldOp = std::to_string(static_cast<int>(TSystemRowOp::Field)) + "|";
  EXPECT_EQ(Without(Dev, FieldOp + "reserved|"), Without(Dev64, FieldOp + "_Filler|"));
  // The added field's type is the kind-less uint32, not UInt32.
  RegisterRows(CV::D102iOSDev64);
  const auto* Filler = static_cast<const TPascalField*>(Named(CV::D102iOSDev64, "_Filler"));
  // Compares with the row found by its exact spelling. Looking up the key "uint32" would not do
  // where UInt32 is registered as well, since the name-key array ignores letter case and holds the
  // later of the two.
  EXPECT_EQ(Filler->PasType(), Named(CV::D102iOSDev64, "uint32"));
  EXPECT_EQ(Filler->PasTypeKind(), KT::ktUnknown);
}

// The type-name rule across the members: a type name takes the first type
// of its name (whatever the letter case), a name no type bears before the
// row the type registered last; the name-key array holds the last.
TEST_F(SystemD102, TypeNamesTakeTheFirstTypeOfTheirName) {
  // Each case names a row, one type position in it and the type element expected there. The type
  // is given by name and number, because several types can share one name.
  struct {
    CV Compiler;
    const char* Name;
    int Nth;
    // -1 stands for the row's own type, the result of a function or the type of a field or
    // variable; 0 and up is a parameter counted from zero. VclInit on Win64 with index 2 is its
    // third parameter, shown as "46 HINST" in SampleRows.
    int Index;
    const char* Type;  // the type row expected, by name and which of that name
    // Tells apart types that share a name. The second GetEnumerator on Win32 must give the second
    // IEnumerator, the one with a type parameter.
    int TypeNth;
    // Shows which of two registrations was taken. On Win64 the first PInitContext has kind
    // ktUnknown, and OuterContext must keep that one although a second PInitContext is registered
    // later.
    KT Kind;
  } const Cases[] = {
      {CV::D102Win32, "UnloadDelayLoadedDLL2", 1, 0, "TDelayedLoadHook", 1, KT::ktProceduralType},
      {CV::D102Win32, "ClassType", 1, -1, "TObject", 1, KT::ktClass},
      {CV::D102Win32, "ClassParent", 1, -1, "TObject", 1, KT::ktClass},
      {CV::D102Win32, "InheritsFrom", 1, 0, "TObject", 1, KT::ktClass},
      {CV::D102Win32, "GetInterfaceTable", 1, -1, "TObject", 1, KT::ktClass},
      {CV::D102Win32, "GetEnumerator", 1, -1, "IEnumerator", 1, KT::ktInterface},
      {CV::D102Win32, "GetEnumerator", 2, -1, "IEnumerator", 2, KT::ktInterface},
      {CV::D102Win32, "FixArray<1>", 1, 0, "TArray", 1, KT::ktArrayDyn},
      {CV::D102Win32, "VChar", 1, -1, "TVarRec", 1, KT::ktRecord},
      {CV::D102Win32, "Copy", 16, 1, "TMarshal", 1, KT::ktClass},
      {CV::D102Win32, "AsAnsi", 2, -1, "TMarshal", 1, KT::ktClass},
      {CV::D102Win32, "UnitNames", 1, -1, "TPackageTypeInfo", 1, KT::ktRecord},
      {CV::D102Win32, "LibName", 1, -1, "TCVModInfo", 1, KT::ktRecord},
      {CV::D102Win32, "BufPtr", 1, -1, "TFileRec", 1, KT::ktRecord},
      {CV::D102Win32, "UpCase", 1, 0, "TFileIOFunc", 1, KT::ktProceduralType},
      {CV::D102Win32, "StringToOleStr", 1, 0, "TFileIOFunc", 1, KT::ktProceduralType},
      {CV::D102Win32, "SetAnsiString", 2, 0, "TRaiseExceptObjProc", 1, KT::ktProceduralType},
      {CV::D102Win32, "UnicodeFromLocaleChars", 1, 2, "PLongBool", 1, KT::ktPointer},
      {CV::D102Win32, "Instance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D102Win32, "FindHInstance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D102Win32, "FindResourceHInstance", 1, 0, "HINST", 1, KT::ktUnknown},
      {CV::D102Win32, "InitTable", 1, -1, "PackageInfo", 1, KT::ktUnknown},
      {CV::D102Win32, "OuterContext", 1, -1, "PInitContext", 1, KT::ktPointer},
      {CV::D102Win64, "VclInit", 1, 2, "HINST", 1, KT::ktUnknown},
      {CV::D102Win64, "OuterContext", 1, -1, "PInitContext", 1, KT::ktUnknown},
      {CV::D102Win64, "DataInstance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D102Win64, "ExitDllJmpBuf", 1, -1, "TInitContext", 1, KT::ktRecord},
      {CV::D102Win64, "StringElementSize", 2, 0, "TExceptionPointers", 1, KT::ktRecord},
      {CV::D102OSX, "Get", 1, 1, "TMachEHData", 1, KT::ktRecord},
      {CV::D102OSX, "RTLExceptionPort", 1, -1, "uint32", 1, KT::ktUnknown},
      {CV::D102OSX, "VUInt32", 1, -1, "uint32", 1, KT::ktUnknown},
      {CV::D102OSX, "EDX", 1, -1, "uint32", 1, KT::ktUnknown},
      {CV::D102OSX, "GetMXCSR", 1, -1, "uint32", 1, KT::ktUnknown},
      {CV::D102OSX, "ArgValues", 1, -1, "TRaiseExceptionProc", 1, KT::ktProceduralType},
      {CV::D102OSX, "Instance", 1, -1, "HINST", 1, KT::ktUInt32},
      {CV::D102OSX, "FindResourceHInstance", 1, 0, "HINST", 1, KT::ktUInt32},
      {CV::D102OSX, "OuterContext", 1, -1, "PInitContext", 1, KT::ktUnknown},
      {CV::D102OSX, "StringCodePage", 3, 0, "TExceptionRecord", 1, KT::ktRecord},
      {CV::D102OSX, "SetCodePage", 1, 0, "TExceptionRecord", 1, KT::ktRecord},
      {CV::D102OSX, "UnicodeFromLocaleChars", 2, 0, "PLongBool", 1, KT::ktPointer},
      {CV::D102iOSDev, "Apply", 1, 0, "TMachEHData", 1, KT::ktRecord},
      {CV::D102iOSDev, "VclInit", 1, 2, "PackageInfo", 1, KT::ktUnknown},
      {CV::D102iOSDev, "ResInstance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D102iOSDev, "FindClassHInstance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D102iOSDev, "InitTable", 2, -1, "PackageInfo", 1, KT::ktUnknown},
      {CV::D102iOSDev, "FGetRound", 1, -1, "uint32", 1, KT::ktUnknown},
      {CV::D102iOSDev, "DefaultFPSCR", 1, -1, "uint32", 1, KT::ktUnknown},
      {CV::D102iOSDev, "GetFPSCR", 1, -1, "uint32", 1, KT::ktUnknown},
      {CV::D102iOSDev, "exception_cleanup", 1, -1, "TUnwindException", 1, KT::ktRecord},
      {CV::D102iOSDev, "Pos", 4, 1, "TGetExceptionObject", 1, KT::ktProceduralType},
      {CV::D102iOSDev, "UniqueString", 2, 0, "TGetExceptionObject", 1, KT::ktProceduralType},
      {CV::D102iOSDev, "LocaleCharsFromUnicode", 2, 0, "PLongBool", 1, KT::ktPointer},
      {CV::D102iOSDev64, "_Filler", 1, -1, "uint32", 1, KT::ktUnknown},
      {CV::D102iOSDev64, "OuterContext", 1, -1, "PInitContext", 1, KT::ktUnknown},
      {CV::D102iOSSim, "Get", 1, 0, "TMachEHData", 1, KT::ktRecord},
      {CV::D102iOSSim, "SafeCallException", 1, -1, "TObject", 1, KT::ktClass},
      {CV::D102iOSSim, "UTF8CompareLocaleName", 1, -1, "MarshaledAString", 1, KT::ktUnknown},
      {CV::D102iOSSim, "ArgValues", 1, -1, "TRaiseExceptionProc", 1, KT::ktProceduralType},
      {CV::D102iOSSim, "StringRefCount", 2, 0, "TExceptionRecord", 1, KT::ktRecord},
  };
  ExpectTypeNames(Cases);
  // TVarRec.VObject names the simple type Pointer where the member passes
  // "Pointer"; PChar is the compiler's simple type with its kind, a wide
  // character on the iOS simulator.
  for (const auto& [C, Kind] : {std::pair{CV::D102OSX, KT::ktPWideChar}, std::pair{CV::D102iOSDev, KT::ktPWideChar},
                                std::pair{CV::D102iOSSim, KT::ktWideChar}}) {
    SCOPED_TRACE(CompilerDisplayName(C));
    RegisterRows(C);
    // The last two numbers are the first row of that name and its parameter with index 1, counted
    // from zero: GetModuleFileName(HMODULE, PChar, Integer) has PChar there.
    ExpectPCharParam(C, "GetModuleFileName", 1, 1, Kind);
    const auto* VObject = static_cast<const TPascalField*>(Named(C, "VObject"));
    // macOS passes TObject for this field and gets the root type, while the two iOS members get
    // the compiler's Pointer. The comparison is with the kept elements themselves, not with their
    // names.
    EXPECT_EQ(VObject->PasType(), C == CV::D102OSX ? RunPredefined().PredefinedTObjectRoot
                                                   : RunPredefined().PredefinedPointer);
  }
  // Names registered twice: the name-key array holds the later element,
  // while type names find the earlier one.
  struct {
    CV Compiler;
    // The lower-case key, which for a generic type includes the number of its parameters. So
    // "ienumerator" and "ienumerator<1>" are two keys, although both rows bear the name
    // IEnumerator and are told apart by Nth.
    const char* Key;
    const char* Name;
    int Nth;
  } const Keys[] = {
      {CV::D102Win32, "hinst", "HINST", 2},           {CV::D102Win32, "packageinfo", "PackageInfo", 2},
      {CV::D102Win32, "ienumerator", "IEnumerator", 1}, {CV::D102Win32, "ienumerator<1>", "IEnumerator", 2},
      {CV::D102Win32, "icomparable", "IComparable", 1}, {CV::D102Win32, "tarray<1>", "TArray", 1},
      {CV::D102Win32, "utf8encode", "UTF8Encode", 4},  {CV::D102Win32, "pos", "Pos", 4},
      {CV::D102Win64, "pinitcontext", "PInitContext", 2}, {CV::D102Win64, "hinst", "HINST", 2},
      {CV::D102OSX, "uint32", "UInt32", 1},           {CV::D102OSX, "hinst", "HINST", 1},
      {CV::D102OSX, "stringrefcount", "StringRefCount", 3}, {CV::D102iOSDev, "uint32", "UInt32", 1},
      {CV::D102iOSDev, "hinst", "HINST", 2},          {CV::D102iOSSim, "pinitcontext", "PInitContext", 2},
  };
  ExpectNameKeys(Keys);
  // The cases above end with the iOS simulator, so the macOS member has to be registered again
  // before its keys are read.
  RegisterRows(CV::D102OSX);
  // The other half of the rule: RTLExceptionPort and VUInt32 take the earlier uint32 without a
  // kind, while the key now leads to the later UInt32. Code that resolves a type name through the
  // key would get the wrong element on macOS.
  EXPECT_EQ(Describe(Lookup("uint32")), "type UInt32 ktUInt32");
  // This member has one HINST only, so its key and its type name lead to the same element, unlike
  // on Win32 where the key holds the second.
  EXPECT_EQ(RowNamed(CV::D102OSX, "HINST", 2), 0u);
}

// Routines registered more than once stay in the lists in registration
// order, and a member's rows take the place of intrinsic declarations of
// their names in the name-key array.
TEST_F(SystemD102, OverloadsAndIntrinsicsOfTheSameName) {
  // Works on the identifier lists of the run and not on Rows, since the lists also hold the
  // intrinsic declarations that the member's rows stand beside.
  Register(CV::D102Win32);
  // Collects the elements of exactly this spelling in list order. That order is the order of
  // registration, so the index in the result tells which overload came first.
  const auto InList = [](const TIdList& L, std::string_view Name) {
    std::vector<const TAbsElement*> R;
    for (std::int32_t i = 0; i < L.GetNumItems(); ++i)
      if (L.GetItem(i)->Name() == Name) R.push_back(L.GetItem(i));
    return R;
  };
  const auto Pos = InList(*Ids->FuncsList, "Pos");
  // Stops the test unless there are four, because the checks below index up to 3.
  ASSERT_EQ(Pos.size(), 4u);
  // The key holds the last overload registered; the three earlier ones can be reached only through
  // the list.
  EXPECT_EQ(Lookup("pos"), Pos[3]);
  EXPECT_EQ(Signature(Sub(Pos[3])), (std::vector<std::string>{"47 TRaiseExceptObjProc", "47 TRaiseExceptObjProc",
                                                               "46 Integer ="}));
  // Two overloads with equal modes and defaults but different types: this one names UnicodeString,
  // the last one got TRaiseExceptObjProc from the type-name rule. The type is what keeps them
  // apart here.
  EXPECT_EQ(Signature(Sub(Pos[1])), (std::vector<std::string>{"47 UnicodeString", "47 UnicodeString", "46 Integer ="}));
  const auto Encode = InList(*Ids->FuncsList, "UTF8Encode");
  // Functions and procedures lie in separate lists. Three functions here and one procedure below
  // make up the four rows of that name, and since the key finds the third function, that is the
  // row SampleRows calls number 4.
  ASSERT_EQ(Encode.size(), 3u);
  EXPECT_EQ(InList(*Ids->ProcsList, "UTF8Encode").size(), 1u);
  EXPECT_EQ(Lookup("utf8encode"), Encode[2]);
  EXPECT_EQ(Signature(Sub(Encode[2])), (std::vector<std::string>{"47 TFileIOFunc"}));
  // The intrinsics stay listed; the name finds the member's element.
  for (const auto& [Key, Class] : {std::pair{"cmdline", EC::ecPascalVariable}, std::pair{"isconsole", EC::ecPascalVariable},
                                   std::pair{"islibrary", EC::ecPascalVariable}, std::pair{"flush", EC::ecPascalFunction},
                                   std::pair{"fmclosed", EC::ecPascalConstant}, std::pair{"fminout", EC::ecPascalConstant}}) {
    // Each key is also the name of an intrinsic declaration. The class expected shows which
    // element won; for "flush" it is the member's function, while the procedure list still has a
    // Flush of its own.
    const TAbsElement* E = Lookup(Key);
    ASSERT_NE(E, nullptr) << Key;
    EXPECT_TRUE(E->IsExactly(Class)) << Key;
    // Of these six, the constants report themselves as intrinsic and the variables and the
    // function do not. The flag therefore can't be used to tell a member's row from a built-in
    // declaration; the value text checked below for fmClosed serves that purpose.
    EXPECT_EQ(E->Intrinsic(), Class == EC::ecPascalConstant) << Key;
  }
  EXPECT_EQ(InList(*Ids->ProcsList, "Flush").size(), 1u);
  EXPECT_EQ(Describe(Lookup("fmclosed")), "const fmClosed = \"$D7B0\"");
  // The 64-bit Windows and iOS device members register FPower10 as a
  // function only.
  for (CV C : {CV::D102Win64, CV::D102iOSDev}) {
    // A fresh run per compiler, begun with the compiler value before the member is registered.
    // Elements found in the Win32 run, such as Pos and Encode, belong to that run and aren't used
    // from here on.
    EndRun();
    BeginRun(C);
    Register(C);
    // On Win32 SampleRows finds FPower10 as a procedure without parameters; a row like that in
    // these two members would show up in this list.
    EXPECT_EQ(InList(*Ids->ProcsList, "FPower10").size(), 0u);
    // Guards the index 0 on the next line. With a single function of that name, the key must lead
    // to it.
    ASSERT_EQ(InList(*Ids->FuncsList, "FPower10").size(), 1u);
    EXPECT_EQ(Lookup("fpower10"), InList(*Ids->FuncsList, "FPower10")[0]);
  }
}

// --- A small program analysed for each compiler ---------------------------

namespace {

// Adds nothing to the shared fixture; it gives the test below a suite name of its own.
class SystemUsesD102 : public SystemUsesRun {};

}  // namespace

// Every System name of the program resolves to the member's element of that
// name; the names the member lacks stay unresolved, and nothing else does.
TEST_F(SystemUsesD102, EachCompilerResolvesTheNamesItsMemberDeclares) {
  // The program's variables typed by a name only some targets declare, and
  // the routines it calls that only some targets declare.
  const std::vector<std::pair<const char*, const char*>> TypedVars = {
      {"Pointers", "TExceptionPointers"}, {"Module", "TCVModInfo"},       {"Ports", "TMachEHData"},
      {"Unwinder", "TUnwinder"},          {"Unwind", "TUnwindException"}, {"CPUID", "TCPUIDRec"},
      {"ShortText", "PShortString"}};
  // These three routines and the seven types above are the ten names that can differ between
  // targets. A name in a Lacks set has to be among them, or the comparison has nothing in the
  // program to hold it against.
  const std::vector<std::pair<const char*, const char*>> Calls = {
      {"Set8087CW", "ControlWord"}, {"SetFPSCR", "Status"}, {"SetRaiseList", "Frame"}};
  struct {
    CV Compiler;
    // The names this member does not declare; those of the ten that aren't listed must resolve.
    // Win32 lacks five and so must resolve the other five, while the iOS device members lack seven
    // and resolve TMachEHData, TUnwindException and SetFPSCR.
    std::set<std::string> Lacks;
  } const Cases[] = {
      {CV::D102Win32, {"TExceptionPointers", "TMachEHData", "TUnwinder", "TUnwindException", "SetFPSCR"}},
      {CV::D102Win64, {"TMachEHData", "TUnwinder", "TUnwindException", "SetFPSCR", "SetRaiseList"}},
      {CV::D102OSX, {"TExceptionPointers", "TCVModInfo", "TUnwindException", "SetFPSCR", "SetRaiseList"}},
      {CV::D102iOSDev, {"TExceptionPointers", "TCVModInfo", "TUnwinder", "TCPUIDRec", "PShortString", "Set8087CW",
                        "SetRaiseList"}},
      {CV::D102iOSDev64, {"TExceptionPointers", "TCVModInfo", "TUnwinder", "TCPUIDRec", "PShortString", "Set8087CW",
                          "SetRaiseList"}},
      {CV::D102iOSSim, {"TExceptionPointers", "TCVModInfo", "TUnwindException", "PShortString", "SetFPSCR",
                        "SetRaiseList"}},
  };
  // The same source is analysed for each compiler, so a different outcome can only come from the
  // compiler and the member it selects.
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    Parse("SystemUsesD102.dpr", parsertest::SF::sfProject, C.Compiler);
    // A fatal assertion inside Parse ends Parse but not this test. Without this line the checks
    // below would go on with a program that was not analysed.
    ASSERT_FALSE(HasFatalFailure());
    // The last list holds names that every member declares. They are checked for each compiler
    // whatever its Lacks set says, so a member that resolved nothing at all could not pass.
    ExpectProgramAgainstMember(C.Lacks, TypedVars, Calls,
                               {{"Obj", "TObject"}, {"Intf", "IInterface"}, {"Method", "TMethod"}, {"Error", "TRuntimeError"}});
  }
}
