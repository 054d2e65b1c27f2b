// The Delphi 10.1 System members of Win32, Win64, macOS 32-bit, the iOS
// device (32- and 64-bit) and the iOS simulator: which compiler runs which
// member, how many registrations of each operation a member makes, the
// Win32 member's own figures and the rows it shares with Delphi 10.2, the
// kept references, the positions of the rows each target adds or changes,
// sample rows, the type-name rule, and a small program per compiler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "predef/SystemMemberSupport.h"
#include "predef/SystemUsesSupport.h"

using namespace predeftest;

namespace {

// Registrations per operation, in TSystemRowOp order: variable, constant,
// type, root type, field, function, procedure, method.
const TMemberCounts kMembers[] = {
    {CV::D101Win32, &DeclareSystemD101Win32, 1268, {79, 235, 246, 2, 273, 131, 85, 217}},
    {CV::D101Win64, &DeclareSystemD101Win64, 1274, {79, 237, 250, 2, 272, 130, 84, 220}},
    {CV::D101OSX, &DeclareSystemD101OSX, 1256, {76, 235, 239, 2, 263, 136, 86, 219}},
    {CV::D101iOSDev, &DeclareSystemD101iOSDev, 1241, {70, 248, 239, 2, 255, 130, 76, 221}},
    {CV::D101iOSDev64, &DeclareSystemD101iOSDev64, 1241, {70, 248, 239, 2, 255, 130, 76, 221}},
    {CV::D101iOSSim, &DeclareSystemD101iOSSim, 1253, {75, 238, 236, 2, 262, 136, 86, 218}},
};

// Adds two casts to the shared member run. Both are static_casts, which check nothing at run time,
// so a caller must already know what kind of element it holds. A null pointer stays null through
// either of them.
class SystemD101 : public SystemMemberRun {
 protected:
  // Valid only for an element known to be a subprogram. Win32Figures tests IsA(ecAbsSubprog)
  // before it reads the parameter list through this cast.
  static const TAbsSubprog* Sub(const TAbsElement* E) { return static_cast<const TAbsSubprog*>(E); }
  // Opens Owner and ClassScope, which the tests read from constants, fields and methods alike.
  // Comparing Owner with a type element is how they prove which type a member was attached to.
  static const TAbsBaseElement* Base(const TAbsElement* E) { return static_cast<const TAbsBaseElement*>(E); }
};

}  // namespace

// A plain TEST rather than TEST_F, because the check needs only the table above and no open run or
// registered rows.
TEST(SystemMembersD101, CompilerValuesSelectTheirMember) { ExpectMembersSelected(kMembers); }

// The counts of registrations per operation of every member, through the
// table, a recount and the registration entry.
TEST_F(SystemD101, EachMemberRegistersItsCountPerOperation) {
  // In every entry the eight numbers of PerOp add up to Total, so a changed row count has to be
  // entered twice. For Win32, 79 + 235 + 246 + 2 + 273 + 131 + 85 + 217 = 1268.
  for (const TMemberCounts& M : kMembers) {
    SCOPED_TRACE(CompilerDisplayName(M.Compiler));
    ExpectCountsPerOperation(M.Compiler, M.Total, M.PerOp);
    // The kept reference and the lookup by lower-case name must give the same element. This would
    // fail if a later registration took over the key getmemory, since the key holds the last
    // element registered under a name.
    EXPECT_EQ(RunPredefined().PredefinedGetMemory, Lookup("getmemory"));
    // Closing the run and opening a new one gives the next compiler a fresh start. The last pass
    // does the same, so the test body ends with a run open, just as each pass found it.
    EndRun();
    BeginRun();
  }
}

// The Win32 member's figures: value texts, owned constants, parameters by
// kind and defaults, class methods, method kinds, visibilities, type kinds,
// directive sets and the type names it passes.
TEST_F(SystemD101, Win32Figures) {
  constexpr CV C = CV::D101Win32;
  // Registration must come first: Rows, Row and Named below look at the elements it creates, while
  // T is the static table those elements were made from.
  RegisterRows(C);
  const TSystemRowTable& T = *SystemTableOf(C);
  // Most of these are raised by adding a bool, which counts 1 for true and 0 for false, so each
  // condition below doubles as a counter.
  int Values = 0, Owned = 0, ClassMethods = 0, Params = 0, Defaults = 0, DefaultRoutines = 0, WithParams = 0,
      WithoutParams = 0, UntypedVars = 0, UntypedFields = 0;
  // Keyed by the numeric value of each enumeration. An entry comes into being only when a value is
  // met, so comparing a whole map with its expected list also proves that no other value occurs.
  std::map<int, int> ParamKinds, MethodKinds, TypeKinds, FieldScopes, MethodScopes;
  // N is a position counted from 1, as Row expects it, while the table is indexed from 0. Element
  // N therefore pairs with T.Rows[N - 1], and the two must stay in step for the mixed checks below
  // to describe the same declaration.
  for (std::size_t N = 1; N <= Rows.size(); ++N) {
    TAbsElement* E = Row(N);
    const TSystemRow& R = T.Rows[N - 1];
    if (E->IsExactly(EC::ecPascalConstant)) {
      // A key below zero counts as a constant without a value text. Of the 235 constants 121 have
      // one, so the other 114 are registered by name alone, as vmtEquals is in SampleRows.
      Values += static_cast<TPascalConstant*>(E)->ValueKey() >= 0;
      Owned += Base(E)->Owner() != nullptr;
    }
    // IsA rather than IsExactly, so that functions, procedures and methods all pass. They are 131
    // + 85 + 217 = 433 elements, the same number that the routines with and without parameters add
    // up to.
    if (E->IsA(EC::ecAbsSubprog)) {
      // The list pointer may be null for a routine without parameters. It is read as a count of
      // zero, so the loop below never touches a missing list and the routine goes to
      // WithoutParams.
      const auto* L = Sub(E)->ParamList();
      const int Count = L ? static_cast<int>(L->size()) : 0;
      (Count ? WithParams : WithoutParams) += 1;
      // Remembers whether the routine has a defaulted parameter at all, so that DefaultRoutines
      // rises by one at most per routine while Defaults rises once per parameter.
      bool Default = false;
      for (int p = 0; p < Count; ++p) {
        const TPascalParameter* P = L->at(p);
        ++Params;
        ++ParamKinds[static_cast<int>(P->ParamType())];
        Defaults += P->IsDefaultParam();
        Default = Default || P->IsDefaultParam();
      }
      DefaultRoutines += Default;
    }
    // Kind is read from the table row, whereas scope and class-method state come from the element.
    // Both maps cover the same 217 methods, so each must add up to that number.
    if (R.Op == TSystemRowOp::Method) {
      ++MethodKinds[R.Kind];
      ++MethodScopes[static_cast<int>(Base(E)->ClassScope())];
      ClassMethods += E->IsClassMethod();
    }
    // Root types are counted with the ordinary ones because they are types too, registered by an
    // operation of their own. That gives 246 + 2 = 248 entries in TypeKinds.
    if (R.Op == TSystemRowOp::Type || R.Op == TSystemRowOp::RootType)
      ++TypeKinds[static_cast<int>(static_cast<TPascalType*>(E)->PasTypeKind())];
    if (E->IsExactly(EC::ecPascalField)) {
      ++FieldScopes[static_cast<int>(Base(E)->ClassScope())];
      // Both conditions must hold. A field whose type pointer is null but whose kind is known is
      // not counted as untyped; only one with neither a type nor a kind is.
      UntypedFields += static_cast<const TAbsTypedElement*>(E)->PasType() == nullptr && static_cast<const TAbsTypedElement*>(E)->PasTypeKind() == KT::ktUnknown;
    }
    // The same double condition as for fields, applied to global variables. 13 of the 79 variables
    // meet it.
    if (E->IsExactly(EC::ecPascalVariable))
      UntypedVars += static_cast<const TAbsTypedElement*>(E)->PasType() == nullptr && static_cast<const TAbsTypedElement*>(E)->PasTypeKind() == KT::ktUnknown;
  }
  // The figures from here on were gathered over the whole list in one pass, so a single changed
  // row can break several of them at once.
  EXPECT_EQ(Values, 121);
  EXPECT_EQ(Owned, 84);
  EXPECT_EQ(UntypedVars, 13);
  EXPECT_EQ(UntypedFields, 63);
  // 605 parameters in 336 routines and methods (97 have none): 408 value,
  // 149 const, 32 var, 6 untyped var, 5 untyped out, 4 untyped const,
  // 1 out; 25 defaults, each in its own routine.
  EXPECT_EQ(Params, 605);
  // 336 + 97 = 433, the number of functions, procedures and methods together. A row moved from one
  // group to the other shifts both figures and leaves the sum alone.
  EXPECT_EQ(WithParams, 336);
  EXPECT_EQ(WithoutParams, 97);
  // The entries add up to the 605 parameters: 408 + 149 + 32 + 6 + 5 + 4 + 1. The key 52 is
  // written as a bare number; it is the untyped out kind, seen again as the last parameter of
  // GetInterface and QueryInterface in SampleRows.
  EXPECT_EQ(ParamKinds, (std::map<int, int>{{kVal, 408}, {kConst, 149}, {kVar, 32}, {kVarU, 6}, {52, 5},
                                            {kConstU, 4}, {kOut, 1}}));
  // This and the next figure belong together. 25 defaulted parameters in 25 routines can only mean
  // that each of those routines has exactly one.
  EXPECT_EQ(Defaults, 25);
  EXPECT_EQ(DefaultRoutines, 25);
  EXPECT_EQ(ClassMethods, 107);
  // MethodKinds is keyed by the Kind column of the row, so this cast fits only as long as that
  // column holds the numbers of the IK enumeration.
  const auto K = [](IK Kind) { return static_cast<int>(Kind); };
  // 61 + 50 + 32 + 28 + 16 + 15 + 13 + 1 + 1 = 217, so every method row falls under one of these
  // nine kinds.
  EXPECT_EQ(MethodKinds, (std::map<int, int>{{K(IK::ikClassFunc), 61}, {K(IK::ikClassProc), 50},
                                             {K(IK::ikRecordFunc), 32}, {K(IK::ikRecordProc), 28},
                                             {K(IK::ikOperator), 16}, {K(IK::ikInterfaceFunc), 15},
                                             {K(IK::ikConstructor), 13}, {K(IK::ikDestructor), 1},
                                             {K(IK::ikInterfaceProc), 1}}));
  // Visibility: 33 public, 29 private, 31 protected, 36 public or
  // published (every method of TMarshal), 0 none.
  EXPECT_EQ(FieldScopes, (std::map<int, int>{{33, 258}, {29, 8}, {31, 2}, {0, 5}}));
  // 110 + 69 + 23 + 8 + 7 = 217 methods. The field scopes likewise add up to 258 + 8 + 2 + 5 =
  // 273, the number of field registrations.
  EXPECT_EQ(MethodScopes, (std::map<int, int>{{33, 110}, {36, 69}, {29, 23}, {31, 8}, {0, 7}}));
  // The same 69 as the count for scope 36 above. The two figures are taken independently, one from
  // the scopes of all methods and one from the members attached to this class, and have to be
  // changed together.
  EXPECT_THAT(MemberNames(static_cast<TPascalType*>(Named(C, "TMarshal"))), ::testing::SizeIs(69));
  // The counterpart of K for type kinds; the map is keyed by plain int, so each enumerator is
  // converted before it can serve as a key.
  const auto TK = [](KT Kind) { return static_cast<int>(Kind); };
  // The kinds add up to 248, the 246 types and 2 root types. The three under ktUnknown are types
  // registered without a resolvable kind; the first HINST is one of them.
  EXPECT_EQ(TypeKinds,
            (std::map<int, int>{{TK(KT::ktPointer), 90},  {TK(KT::ktRecord), 49},      {TK(KT::ktProceduralType), 20},
                                {TK(KT::ktClass), 15},    {TK(KT::ktUInt32), 12},      {TK(KT::ktArrayStat), 12},
                                {TK(KT::ktInterface), 11}, {TK(KT::ktEnum), 7},        {TK(KT::ktInt32), 6},
                                {TK(KT::ktUnknown), 3},   {TK(KT::ktArrayDyn), 3},     {TK(KT::ktClassRef), 3},
                                {TK(KT::ktFloat), 3},     {TK(KT::ktUInt16), 2},       {TK(KT::ktPAnsiChar), 2},
                                {TK(KT::ktPWideChar), 2}, {TK(KT::ktAnsiString), 2},   {TK(KT::ktInt8), 1},
                                {TK(KT::ktInt16), 1},     {TK(KT::ktUInt8), 1},        {TK(KT::ktAnsiChar), 1},
                                {TK(KT::ktWideChar), 1},  {TK(KT::ktSet), 1}}));
  // Directive sets by operation: variables, fields, procedures, functions,
  // methods.
  std::map<std::string, std::vector<int>> Sets;
  // This pass reads the table alone, not the elements, so it shows what the list states rather
  // than what registration made of it.
  for (std::uint32_t i = 0; i < T.NumRows; ++i) {
    // Maps an operation to its place in the five-number vectors. It is static, so it is built on
    // the first pass and reused for the remaining rows. The order has to match the columns of the
    // expected table below.
    static const std::map<TSystemRowOp, int> Column = {{TSystemRowOp::Variable, 0}, {TSystemRowOp::Field, 1},
                                                       {TSystemRowOp::Procedure, 2}, {TSystemRowOp::Function, 3},
                                                       {TSystemRowOp::Method, 4}};
    // Constants, types and root types have no column and are skipped, so their directive sets do
    // not enter the figures at all.
    const auto Col = Column.find(T.Rows[i].Op);
    if (Col == Column.end()) continue;
    // A row stores an index into DirectiveSets, not the set itself. The loop turns that set into a
    // text by testing the values 0 to 63 in rising order, so a combination always gets the same
    // spelling whatever order it was declared in: deprecated,overload and never
    // overload,deprecated.
    std::string S;
    for (int d = 0; d < 64; ++d)
      if (T.DirectiveSets[T.Rows[i].Directives].Contains(static_cast<TDirective>(d)))
        S += (S.empty() ? "" : ",") + DirectiveText(static_cast<TDirective>(d));
    auto& V = Sets[S];
    // On the first row with a given set the new vector is empty, and resize fills it with five
    // zeros. On later rows it already has five entries and resize changes nothing, so the counts
    // survive.
    V.resize(5);
    ++V[Col->second];
  }
  // Each column adds up to the number of registrations of its operation. The first gives 67 + 3 +
  // 8 + 1 = 79 variables and the third 42 + 25 + 3 + 6 + 3 + 4 + 2 = 85 procedures, so no row is
  // lost or counted twice.
  EXPECT_EQ(Sets, (std::map<std::string, std::vector<int>>{{"", {67, 273, 42, 63, 110}},
                                                           {"overload", {0, 0, 25, 49, 82}},
                                                           {"stdcall", {0, 0, 3, 6, 10}},
                                                           {"deprecated", {3, 0, 6, 4, 0}},
                                                           {"platform", {8, 0, 3, 1, 0}},
                                                           {"virtual", {0, 0, 0, 0, 11}},
                                                           {"cdecl", {0, 0, 4, 5, 0}},
                                                           {"deprecated,overload", {0, 0, 2, 2, 0}},
                                                           {"override", {0, 0, 0, 0, 3}},
                                                           {"absolute", {1, 0, 0, 0, 0}},
                                                           {"stdcall,virtual", {0, 0, 0, 0, 1}},
                                                           {"deprecated,platform", {0, 0, 0, 1, 0}}}));
  // Special words: "array" for 13 fields, one variable and 4 parameters;
  // "string" for 13 method results; Pointer for 55 variables and fields, 67
  // parameters and 20 results.
  int ArrayVars = 0, ArrayParams = 0, Strings = 0, PointerVars = 0, PointerParams = 0, PointerResults = 0;
  // Works on the type names as the list spells them, before they are resolved. A registered
  // element would not do here, because a name that matches no type is replaced by another type, as
  // TypeNamesTakeTheFirstTypeOfTheirName shows.
  for (std::uint32_t i = 0; i < T.NumRows; ++i) {
    const TSystemRow& R = T.Rows[i];
    const std::string Type(T.Text(R.TypeName));
    const bool VarOrField = R.Op == TSystemRowOp::Variable || R.Op == TSystemRowOp::Field;
    // Tells for which rows the type name stands for a result. Constructors are left out although
    // they are method rows, so a type name on one of them is not taken for a Pointer result.
    const bool Result = R.Op == TSystemRowOp::Function ||
                        (R.Op == TSystemRowOp::Method && R.Kind != RowKind(IK::ikConstructor));
    ArrayVars += VarOrField && Type == "array";
    // Restricted to method rows, so functions, variables and fields that name string do not count
    // towards the 13.
    Strings += Type == "string" && R.Op == TSystemRowOp::Method;
    PointerVars += VarOrField && Type == "Pointer";
    PointerResults += Result && Type == "Pointer";
    // The parameters of all rows lie in one flat array. A row owns the NumParams entries that
    // start at FirstParam, and with NumParams at zero the loop does not run and FirstParam is not
    // used.
    for (std::uint32_t p = 0; p < R.NumParams; ++p) {
      const std::string_view PT = T.Text(T.Params[R.FirstParam + p].TypeName);
      ArrayParams += PT == "array";
      PointerParams += PT == "Pointer";
    }
  }
  // 13 fields and one variable make the 14.
  EXPECT_EQ(ArrayVars, 14);
  EXPECT_EQ(ArrayParams, 4);
  EXPECT_EQ(Strings, 13);
  EXPECT_EQ(PointerVars, 55);
  EXPECT_EQ(PointerParams, 67);
  EXPECT_EQ(PointerResults, 20);
  // Owners read from the kept roots and TMethod.
  EXPECT_EQ(MemberNames(RunPredefined().PredefinedIInterfaceRoot),
            (std::vector<std::string>{"QueryInterface", "_AddRef", "_Release"}));
  // The comparison includes the order, which is that of registration: the two fields of the record
  // come first and its six operators after them.
  EXPECT_EQ(MemberNames(RunPredefined().PredefinedTMethodType),
            (std::vector<std::string>{"Code", "Data", "Equal", "NotEqual", "GreaterThan",
                                      "GreaterThanOrEqual", "LessThan", "LessThanOrEqual"}));
  // Here the reference count and its flag belong to TInterfacedObject. On the iOS targets they sit
  // in TObject instead, which TypesAndTheirMembers checks.
  EXPECT_EQ(MemberNames(RunPredefined().PredefinedTInterfacedObjectType),
            (std::vector<std::string>{"objDestroyingFlag", "GetRefCount", "FRefCount",
                                      "QueryInterface", "_AddRef", "_Release", "AfterConstruction",
                                      "BeforeDestruction", "__MarkDestroying", "NewInstance"}));
  // TSpinWait and TSpinLock are nested in TMonitor. The checks below look at both directions: the
  // nested types point to their outer class, and the class still owns its own members.
  const auto* Monitor = static_cast<TPascalType*>(Named(C, "TMonitor"));
  const auto* SpinWait = static_cast<TPascalType*>(Named(C, "TSpinWait"));
  EXPECT_EQ(SpinWait->NestedOuter(), Monitor);
  // Had the nested type failed to become the current owner, these three constants, the field and
  // the two methods would have gone to TMonitor.
  EXPECT_EQ(MemberNames(SpinWait), (std::vector<std::string>{"YieldThreshold", "Sleep1Threshold", "Sleep0Threshold",
                                                             "FCount", "Reset", "SpinCycle"}));
  EXPECT_EQ(static_cast<TPascalType*>(Named(C, "TSpinLock"))->NestedOuter(), Monitor);
  // A field, a nested type, a constant and a method name are looked up here without regard to
  // their kind; what matters is that none of them was attached to one of the nested types.
  for (const char* N : {"FLockCount", "QueueWaiter", "CacheLineSize", "PulseAll"})
    EXPECT_EQ(Base(Named(C, N))->Owner(), Monitor) << N;
}

// The rows listed by parameter count only, and the variables and fields
// listed without a type name, carry the Delphi 10.2 Win32 member's columns:
// every row of the member is a row of that member but those that differ
// between the releases.
TEST_F(SystemD101, Win32RowsAreThoseOfTheDelphi102MemberButTheChangedOnes) {
  // A multiset, not a set, because two rows may have the same text. Each row of the earlier member
  // must use up a row of its own in the later one.
  std::multiset<std::string> Later;
  for (const std::string& S : RowTexts(SystemRowsD102Win32)) Later.insert(S);
  std::vector<std::string> Own;
  for (const std::string& S : RowTexts(SystemRowsD101Win32)) {
    // Finds some row of the later member with exactly this text. Position plays no part, so rows
    // that only moved between the two releases still count as equal.
    const auto It = Later.find(S);
    if (It != Later.end()) {
      // Erasing through the iterator removes a single copy. Erasing by value would remove all
      // equal rows, and a second identical row of the earlier member would then be reported as
      // changed.
      Later.erase(It);
    } else {
      // A row text begins with the operation number, a bar, the name and another bar. A is the
      // first character of the name. With a one-digit operation number and the name RTLVersion, A
      // is 2 and the second bar is at 12, so the ten characters of the name are cut out.
      const std::size_t A = S.find('|') + 1;
      Own.push_back(S.substr(A, S.find('|', A) - A));
    }
  }
  // The version; a result and the directives of the memory-manager
  // routines, which the later release marks platform-only; the record
  // TExtended80RecW, which it drops; SetAnsiString, which it overloads.
  EXPECT_EQ(Own, (std::vector<std::string>{"RTLVersion", "AcquireExceptionObject", "GetMemoryManagerState",
                                           "GetMemoryMap", "RegisterExpectedMemoryLeak",
                                           "UnregisterExpectedMemoryLeak", "GetMinimumBlockAlignment",
                                           "SetMinimumBlockAlignment", "AttemptToUseSharedMemoryManager",
                                           "ShareMemoryManager", "TExtended80RecW", "Words", "SetAnsiString"}));
  // A count-only row: FindHInstance takes one Pointer as the later member.
  RegisterRows(CV::D101Win32);
  // Unlike the text comparison above, which works on the two tables, At describes a registered
  // element, hence the registration just before it.
  EXPECT_EQ(At(CV::D101Win32, "FindHInstance"), "func FindHInstance(46 Pointer): HINST");
  // The result type stands and no directive follows it; a directive would appear in square
  // brackets after the type.
  EXPECT_EQ(At(CV::D101Win32, "AcquireExceptionObject"), "func AcquireExceptionObject(): Pointer");
  EXPECT_EQ(At(CV::D101Win32, "ShareMemoryManager"), "func ShareMemoryManager(): Boolean");
}

// The two roots and the six kept references of every member, at the rows
// of their registrations; the end of a run clears them all.
TEST_F(SystemD101, RootsAndReferencesAtTheirRows) {
  // Positions count from 1. The two iOS device members show how one row shifts the rest: the
  // 64-bit list has an additional row at 209, so TMethod moves from 215 to 216 and IInterface from
  // 324 to 325. It also lacks the row at 1122, so GetMemory is at 1188 in both.
  const struct {
    CV Compiler;
    // TObject, IInterface, Free, TMethod, TInterfacedObject, AllocMem,
    // Move, GetMemory.
    std::size_t Rows[8];
  } Cases[] = {
      {CV::D101Win32, {179, 348, 181, 240, 375, 897, 958, 1223}},
      {CV::D101Win64, {182, 355, 184, 247, 382, 903, 964, 1229}},
      {CV::D101OSX, {143, 312, 145, 204, 339, 872, 933, 1203}},
      {CV::D101iOSDev, {144, 324, 146, 215, 351, 845, 906, 1188}},
      {CV::D101iOSDev64, {144, 325, 146, 216, 352, 846, 907, 1188}},
      {CV::D101iOSSim, {145, 322, 147, 213, 349, 869, 930, 1200}},
  };
  // The order must be the same as in Rows above and in the list of references the support code
  // returns, since a single index i runs through all three.
  const char* const Names[8] = {"TObject", "IInterface", "Free", "TMethod", "TInterfacedObject",
                                "AllocMem", "Move", "GetMemory"};
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    // Holds the addresses of the references, not their values. That is why it can be fetched once
    // before registration and read again afterwards to see what was stored.
    const auto Nine = NineRunReferences();
    // The references must be empty before anything is registered. From the second pass on, this
    // also depends on EndRun having cleared what the previous compiler left.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(*Nine[i], nullptr);
    RegisterRows(C.Compiler);
    const TSystemRowTable& T = *SystemTableOf(C.Compiler);
    for (int i = 0; i < 8; ++i) {
      // Compares pointers, so the reference must be the very element made by that row and not
      // another one with the same name.
      EXPECT_EQ(*Nine[i], Row(C.Rows[i])) << Names[i];
      EXPECT_EQ(T.Text(T.Rows[C.Rows[i] - 1].Name), Names[i]);
      // The two roots, at index 0 and 1, carry no Ref mark; their references are filled although
      // the row does not ask for it. The six from Free onwards are stored because the row says so.
      EXPECT_EQ(T.Rows[C.Rows[i] - 1].Ref != TSystemRowRef::None, i >= 2) << Names[i];
    }
    int Stores = 0;
    // Counts the marks over the entire list. Together with the check above it proves that the six
    // known rows are the only ones to store a reference; a stray mark elsewhere would overwrite
    // one of them.
    for (std::uint32_t r = 0; r < T.NumRows; ++r) Stores += T.Rows[r].Ref != TSystemRowRef::None;
    EXPECT_EQ(Stores, 6);
    EXPECT_EQ(Describe(Row(C.Rows[0])), "type TObject ktClass");
    EXPECT_EQ(Describe(Row(C.Rows[1])), "type IInterface ktInterface");
    // The descriptions make sure that the row has the right shape as well as the right name. The
    // number in braces is the visibility, 33 for public.
    EXPECT_EQ(Describe(Row(C.Rows[2])), "sproc Free of TObject() {33}");
    EXPECT_EQ(Describe(Row(C.Rows[5])), "func AllocMem(46 NativeInt): Pointer");
    // A dash stands for a parameter without a type, so the source and the destination are untyped
    // and only the count has a type name.
    EXPECT_EQ(Describe(Row(C.Rows[6])), "proc Move(48 -, 50 -, 46 NativeInt)");
    EXPECT_EQ(Describe(Row(C.Rows[7])), "func GetMemory(46 NativeInt): Pointer [cdecl]");
    // The row right after TObject must already belong to it. This shows that the root became the
    // current owner at once, before its first member was registered.
    EXPECT_EQ(Base(Row(C.Rows[0] + 1))->Owner(), RunPredefined().PredefinedTObjectRoot);
    EXPECT_EQ(MemberNames(RunPredefined().PredefinedIInterfaceRoot),
              (std::vector<std::string>{"QueryInterface", "_AddRef", "_Release"}));
    // The same check for a record: the row after TMethod is its first member.
    EXPECT_EQ(Base(Row(C.Rows[3] + 1))->Owner(), RunPredefined().PredefinedTMethodType);
    // The references may be compared with rows only while the run is open. After EndRun all of
    // them must be null, including the one that the indexed loops above leave out.
    EndRun();
    for (TAbsElement** Ref : NineRunReferences()) EXPECT_EQ(*Ref, nullptr);
    // Opens the run that the next pass registers into. Leaving it out would break the pairing of
    // EndRun and BeginRun for the next compiler.
    BeginRun();
  }
}

// The rows each member adds or changes against the member it is told from
// stand at the positions given for them, and the list begins and ends as
// told.
TEST_F(SystemD101, AddedAndChangedRowsStandAtTheirPositions) {
  // Each pair is a position counted from 1 and the name expected there. A row inserted or removed
  // near the top of a list shifts all later positions of that compiler, so one edit of a list can
  // call for changes to many pairs here.
  const struct {
    CV Compiler;
    std::vector<std::pair<std::size_t, std::string>> At;
  } Cases[] = {
      {CV::D101Win64,
       {{14, "FSSegBase"}, {15, "GSSegBase"}, {16, "PInitContext"}, {17, "PackageInfo"}, {18, "HINST"},
        {19, "VclInit"}, {20, "VclExit"}, {86, "IntPtr"}, {90, "UIntPtr"}, {144, "CPP_ABI_ADJUST"},
        {145, "vmtSelfPtr"}, {146, "vmtIntfTable"}, {147, "vmtAutoTable"}, {148, "vmtInitTable"},
        {149, "vmtTypeInfo"}, {150, "vmtFieldTable"}, {151, "vmtMethodTable"}, {152, "vmtDynamicTable"},
        {153, "vmtClassName"}, {154, "vmtInstanceSize"}, {155, "vmtParent"}, {200, "Destroy"}, {201, "CPP_ABI_1"},
        {202, "CPP_ABI_2"}, {203, "CPP_ABI_3"}, {204, "GetDisposed"}, {239, "IOffset"}, {240, "_Filler"},
        {241, "ImplGetter"}, {465, "THandle"}, {572, "NumSmallBlockTypes"}, {657, "VType"}, {658, "TVarArgList"},
        {659, "PMemoryManager"}, {809, "ReleaseExceptionObject"}, {810, "ExceptObject"},
        {819, "TRaiseExceptionProc"}, {825, "RaiseExceptionProc"}, {881, "HRSRC"}, {882, "TResourceHandle"},
        {883, "HINST"}, {884, "HMODULE"}, {885, "HGLOBAL"}, {975, "feeINEXACT"}, {976, "feeUNDERFLOW"},
        {977, "feeOVERFLOW"}, {978, "feeDIVBYZERO"}, {979, "feeINVALID"}, {980, "feeALLEXCEPT"}, {981, "femINEXACT"},
        {982, "femUNDERFLOW"}, {983, "femOVERFLOW"}, {984, "femDIVBYZERO"}, {985, "femINVALID"},
        {986, "femALLEXCEPT"}, {987, "feeDENORMALOPERAND"}, {988, "femDENORMALOPERAND"}, {989, "ferTONEAREST"},
        {990, "ferUPWARD"}, {991, "ferDOWNWARD"}, {992, "ferTOWARDZERO"}, {993, "ferALLROUND"},
        {1156, "TInitContext"}, {1161, "Module"}, {1162, "ExitProcessTLS"}, {1163, "DLLInitState"},
        {1164, "ThreadID"}, {1165, "ExitDllJmpBuf"}, {1180, "TRaiseExceptObjProc"}, {1181, "PExceptionPointers"},
        {1182, "TExceptionPointers"}, {1183, "ContextRecord"}, {1184, "StringElementSize"}, {1222, "FPower10"}}},
      {CV::D101OSX,
       {{1, "ExeBaseAddress"}, {2, "MAX_EXCEPTION_PORTS"}, {3, "TMachEHData"}, {4, "eh_port_masks"}, {5, "eh_ports"},
        {6, "eh_behaviors"}, {7, "eh_flavors"}, {8, "eh_portcnt"}, {9, "Get"}, {10, "Apply"}, {11, "uint32"},
        {12, "ModuleIsLib"}, {24, "ExcThreadPort"}, {25, "RTLExceptionPort"}, {26, "OrigEHData"},
        {27, "TextStartAdj"}, {28, "CodeSegSize"}, {29, "GetTextStart"}, {30, "PtrToNil"},
        {31, "lldb_invoke_except_handler"}, {32, "PInitContext"}, {33, "PackageInfo"}, {35, "VclExit"},
        {36, "GetThisModuleHandle"}, {37, "RTLVersion"}, {746, "PUnwinder"}, {747, "TUnwinder"},
        {748, "RaiseException"}, {749, "RegisterIPLookup"}, {750, "UnregisterIPLookup"}, {751, "DelphiLookup"},
        {752, "ClosestHandler"}, {753, "TFrameUnwinder"}, {754, "TUnwinderLookup"}, {755, "PackageUnitEntry"},
        {774, "ReleaseExceptionObject"}, {775, "GetUnwinder"}, {784, "AreOSExceptionsBlocked"},
        {785, "ExceptObject"}, {811, "FileAccessRights"}, {812, "ArgCount"}, {813, "ArgValues"}, {814, "envp"},
        {839, "CoreDumpEnabled"}, {841, "DefaultUnicodeCodePage"}, {842, "UTF8CompareLocale"},
        {843, "UTF8CompareLocaleName"}, {844, "SetUTF8CompareLocale"}, {855, "FindResource"}, {856, "LoadResource"},
        {857, "SizeofResource"}, {858, "LockResource"}, {859, "UnlockResource"}, {860, "FreeResource"},
        {878, "PTHREAD_ATTR_SIZE"}, {879, "SCHED_PARAM_SIZE"}, {880, "TSchedParam"}, {881, "sched_priority"},
        {882, "opaque"}, {883, "pthread_attr_t"}, {884, "__sig"}, {885, "TThreadAttr"}, {886, "PThreadAttr"},
        {887, "TBeginThreadProc"}, {888, "TEndThreadProc"}, {889, "BeginThreadProc"}, {890, "EndThreadProc"},
        {891, "BeginThread"}, {892, "EndThread"}, {1028, "InstanceVar"}, {1029, "InitTable"}, {1030, "GOT"},
        {1031, "CodeSegStart"}, {1032, "CodeSegEnd"}, {1057, "GetModuleFileName"}, {1058, "PResStringRec"},
        {1143, "PRaisedException"}, {1144, "TRaisedException"}, {1145, "RefCount"}, {1152, "ReleaseProc"},
        {1153, "PExceptionRecord"}, {1154, "TExceptionRecord"}, {1155, "StringElementSize"},
        {1161, "StringElementSize"}, {1162, "StringCodePage"}, {1163, "StringRefCount"}, {1164, "UniqueString"},
        {1234, "reQuit"}, {1235, "reCodesetConversion"}, {1236, "rePlatformNotImplemented"},
        {1237, "reObjectDisposed"}, {1239, "GetLastError"}, {1240, "SetLastError"}, {1241, "ModuleCacheID"},
        {1242, "InvalidateModuleCache"}, {1249, "LocaleCharsFromUnicode"}, {1251, "UnicodeFromLocaleChars"},
        {1252, "GetACP"}, {1256, "LibCPP"}}},
      {CV::D101iOSDev,
       {{12, "TlsStart"}, {27, "OrigEHData"}, {28, "PtrToNil"}, {32, "VclInit"}, {33, "HINST"}, {34, "VclExit"},
        {51, "UTF8Char"}, {52, "PUTF8Char"}, {54, "MarshaledAString"}, {89, "vtString"}, {103, "vmtArcOffset"},
        {104, "CPP_ABI_ADJUST"}, {105, "vmtSelfPtr"}, {106, "vmtIntfTable"}, {107, "vmtAutoTable"},
        {108, "vmtInitTable"}, {109, "vmtTypeInfo"}, {110, "vmtFieldTable"}, {111, "vmtMethodTable"},
        {112, "vmtDynamicTable"}, {113, "vmtClassName"}, {114, "vmtInstanceSize"}, {115, "vmtParent"},
        {116, "vmtObjAddRef"}, {117, "vmtObjRelease"}, {118, "vmtEquals"}, {153, "__ObjAddRef"},
        {154, "__ObjRelease"}, {155, "Equals"}, {164, "Destroy"}, {165, "CPP_ABI_1"}, {166, "CPP_ABI_2"},
        {167, "CPP_ABI_3"}, {168, "GetDisposed"}, {170, "objDestroyingFlag"}, {171, "objDisposedFlag"},
        {172, "FRefCount"}, {173, "InitInstance"}, {189, "__MarkDestroying"}, {190, "__SetDisposed"},
        {191, "TClass"}, {251, "CheckForCyclesProc"}, {252, "TThreadID"}, {351, "TInterfacedObject"},
        {352, "QueryInterface"}, {353, "_AddRef"}, {354, "_Release"}, {355, "TInterfacedClass"},
        {365, "PUnicodeString"}, {374, "UTF8String"}, {375, "RawByteString"}, {407, "PPChar"},
        {530, "NumSmallBlockTypes"}, {602, "VObject"}, {615, "TVarArgList"}, {616, "PMemoryManager"},
        {747, "PackageUnitEntry"}, {767, "ExceptObject"}, {797, "CPUCount"}, {805, "VarToUStrProc"},
        {807, "DefaultFPSCR"}, {808, "HeapAllocFlags"}, {917, "feeINEXACT"}, {918, "feeUNDERFLOW"},
        {919, "feeOVERFLOW"}, {920, "feeDIVBYZERO"}, {921, "feeINVALID"}, {922, "feeFLUSHTOZERO"},
        {923, "feeALLEXCEPT"}, {924, "femINEXACT"}, {925, "femUNDERFLOW"}, {926, "femOVERFLOW"},
        {927, "femDIVBYZERO"}, {928, "femINVALID"}, {929, "femFLUSHTOZERO"}, {930, "femALLEXCEPT"},
        {931, "ferTONEAREST"}, {932, "ferUPWARD"}, {933, "ferDOWNWARD"}, {934, "ferTOWARDZERO"},
        {935, "ferALLROUND"}, {936, "FClearExcept"}, {945, "SetFPSCR"}, {946, "GetFPSCR"}, {947, "WideCharToString"},
        {999, "TEnumModuleFunc"}, {1025, "TResStringRec"}, {1026, "Key"}, {1027, "LoadResString"},
        {1097, "ExcFrame"}, {1098, "InitTable"}, {1101, "DLLInitState"}, {1105, "TUnwindReasonCode"},
        {1127, "DelphiExceptionPersonality"}, {1128, "PExceptionRecord"}, {1130, "ExceptionCode"},
        {1139, "ExceptObjProc"}, {1140, "StringElementSize"}, {1181, "FPower10"}, {1241, "LibCPP"}}},
      {CV::D101iOSDev64,
       {{209, "_Filler"}, {210, "ImplGetter"}, {1122, "private_2"}, {1123, "PUnwindException"}, {1241, "LibCPP"}}},
      {CV::D101iOSSim,
       {{1, "ExeBaseAddress"}, {52, "UTF8Char"}, {53, "PUTF8Char"}, {55, "MarshaledAString"}, {90, "vtString"},
        {104, "vmtArcOffset"}, {105, "CPP_ABI_ADJUST"}, {117, "vmtObjAddRef"}, {118, "vmtObjRelease"},
        {119, "vmtEquals"}, {154, "__ObjAddRef"}, {155, "__ObjRelease"}, {156, "Equals"}, {165, "Destroy"},
        {168, "objDestroyingFlag"}, {169, "objDisposedFlag"}, {170, "FRefCount"}, {171, "InitInstance"},
        {187, "__MarkDestroying"}, {188, "__SetDisposed"}, {189, "TClass"}, {249, "CheckForCyclesProc"},
        {250, "TThreadID"}, {349, "TInterfacedObject"}, {350, "QueryInterface"}, {351, "_AddRef"}, {352, "_Release"},
        {353, "TInterfacedClass"}, {363, "PUnicodeString"}, {372, "UTF8String"}, {373, "RawByteString"},
        {405, "PPChar"}, {600, "VObject"}, {825, "VarToUStrProc"}, {968, "FGetExceptMask"}, {969, "Reset8087CW"},
        {970, "Set8087CW"}, {971, "Get8087CW"}, {1253, "LibCPP"}}},
  };
  // Only the static tables are read in this test, so no rows are registered and no run has to be
  // ended between compilers.
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    const TSystemRowTable& T = *SystemTableOf(C.Compiler);
    for (const auto& [N, Name] : C.At) {
      // Must be an ASSERT: it leaves the test before the next line would read beyond the end of
      // the table. A mismatched name, by contrast, is only reported, and the loop goes on.
      ASSERT_LE(N, T.NumRows);
      // Position 14 of the Win64 list, for example, is read as T.Rows[13]. The position is added
      // to the message because a name may occur at several places, such as StringElementSize at
      // 1155 and 1161 on macOS.
      EXPECT_EQ(T.Text(T.Rows[N - 1].Name), Name) << N;
    }
  }
  // Names the first and last row of each list, so that rows added before the start or after the
  // end are noticed even where no position above would reveal them.
  const struct {
    CV Compiler;
    const char* First;
    const char* Last;
  } Ends[] = {{CV::D101Win32, "ModuleIsLib", "CP_UTF8"},     {CV::D101Win64, "ModuleIsLib", "CP_UTF8"},
              {CV::D101OSX, "ExeBaseAddress", "LibCPP"},      {CV::D101iOSDev, "ExeBaseAddress", "LibCPP"},
              {CV::D101iOSDev64, "ExeBaseAddress", "LibCPP"}, {CV::D101iOSSim, "ExeBaseAddress", "LibCPP"}};
  for (const auto& E : Ends) {
    const TSystemRowTable& T = *SystemTableOf(E.Compiler);
    EXPECT_EQ(T.Text(T.Rows[0].Name), E.First) << CompilerDisplayName(E.Compiler);
    // The last row is at NumRows - 1. For the four Apple targets that is LibCPP, whose position in
    // the pairs above equals the total in kMembers: 1256, 1241, 1241 and 1253.
    EXPECT_EQ(T.Text(T.Rows[T.NumRows - 1].Name), E.Last) << CompilerDisplayName(E.Compiler);
  }
  // The 64-bit iOS device member is the 32-bit one with TInterfaceEntry's
  // _Filler and without TUnwindException's reserved, all else equal.
  std::vector<std::string> Dev = RowTexts(SystemRowsD101iOSDev), Dev64 = RowTexts(SystemRowsD101iOSDev64);
  // Both lists have 1241 rows, one added and one dropped. The ASSERT stops the test on a
  // difference, because the fixed indexes below are meaningful only for lists of the expected
  // length.
  ASSERT_EQ(Dev.size(), Dev64.size());
  // The start of a row text that belongs to a field: the operation number and a bar. Adding the
  // name and a second bar makes the match exact, so a longer name with the same beginning does not
  // pass.
  const std::string Field = std::to_string(static_cast<int>(TSystemRowOp::Field)) + "|";
  // rfind with position 0 can only match at the very start, so a result of 0 means that the text
  // begins with this prefix. Index 208 is position 209.
  EXPECT_EQ(Dev64[208].rfind(Field + "_Filler|", 0), 0u);
  // Index 1121 is position 1122 of the 32-bit list. There it is the last field of
  // TUnwindException; in the 64-bit list the same position holds private_2, pushed down one place
  // by _Filler.
  EXPECT_EQ(Dev[1121].rfind(Field + "reserved|", 0), 0u);
  // Each erase works on its own list, so neither shifts the index used by the other. Both are left
  // with 1240 rows that must agree in order and in text.
  Dev.erase(Dev.begin() + 1121);
  Dev64.erase(Dev64.begin() + 208);
  EXPECT_EQ(Dev, Dev64);
}

// Sample rows of every member, by name (and which of several of that
// name): kind, type, parameters, directives, visibility and value text.
TEST_F(SystemD101, SampleRows) {
  // One expectation about one row. The tests share this pattern: a compiler, a name, which of the
  // rows with that name, and what should be found.
  struct TCase {
    CV Compiler;
    const char* Name;
    // Counts rows of the same name from 1 in list order. Overloads and redeclared types need it:
    // on Win32 the first HINST is a type of unknown kind and the second is a ktUInt32.
    int Nth;
    // The row in short form: kind, name, owner after of, parameters with kind number and type,
    // result, directives in square brackets, visibility in braces and class at the end for class
    // members. An equals sign after a parameter type marks a default. A text that starts with
    // none: says that the member has no such row.
    const char* Text;
  };
  // A type written as <ktArrayDyn> has a kind but no name, and a lone dash means neither. Some
  // types look unexpected, such as VChar of TVarRec having the type TVarRec: the row names a type
  // that is not declared in the list, and the type registered last takes its place.
  const TCase Cases[] = {
      {CV::D101Win32, "DllProcEx", 1, "var DllProcEx: - [absolute]"},
      {CV::D101Win32, "CoverageLibraryName", 1, "var CoverageLibraryName: <ktArrayDyn>"},
      {CV::D101Win32, "VclInit", 1, "proc VclInit(46 Boolean, 46 Boolean, 46 LongInt, 46 Boolean) [cdecl]"},
      {CV::D101Win32, "LoadAllImportsForDll", 1, "proc LoadAllImportsForDll(46 TDelayedLoadHook) [stdcall]"},
      {CV::D101Win32, "SetDliNotifyHook2", 1, "func SetDliNotifyHook2(46 TDelayedLoadHook): TDelayedLoadHook"},
      {CV::D101Win32, "RTLVersion", 1, "const RTLVersion = \"31.00\""},
      {CV::D101Win32, "varUString", 1, "const varUString = \"$0102\""},
      {CV::D101Win32, "vmtParent", 1, "const vmtParent = \"0\""},
      {CV::D101Win32, "vmtEquals", 1, "const vmtEquals"},
      {CV::D101Win32, "TArray", 1, "type TArray<1> ktArrayDyn"},
      {CV::D101Win32, "GetInterface", 1, "sfunc GetInterface of TObject(47 TObject, 52 -): Boolean {33}"},
      {CV::D101Win32, "ToString", 1, "sfunc ToString of TObject(): <ktUnicodeString> [virtual] {33}"},
      {CV::D101Win32, "Dispatch", 1, "sproc Dispatch of TObject(50 -) [virtual] {33}"},
      {CV::D101Win32, "Create", 3,
       "sfunc Create of TGUID(47 ktArrayDyn, 46 Cardinal, 46 Boolean =): TGUID [overload] {33} class"},
      {CV::D101Win32, "mkNonPackage", 1, "const mkNonPackage of HPPGENAttribute = \"8\""},
      {CV::D101Win32, "Sleep0Threshold", 1, "const Sleep0Threshold of TSpinWait = \"5\""},
      {CV::D101Win32, "MonitorEnter", 1, "func MonitorEnter(47 TObject, 46 Cardinal =): Boolean"},
      {CV::D101Win32, "S_FALSE", 1, "const S_FALSE = \"$00000001\""},
      {CV::D101Win32, "__MarkDestroying", 1, "sproc __MarkDestroying of TInterfacedObject(48 -) {31} class"},
      {CV::D101Win32, "QueryInterface", 3,
       "sfunc QueryInterface of TContainedObject(47 TGUID, 52 -): HRESULT [stdcall, virtual] {31}"},
      {CV::D101Win32, "ReadPtr", 1, "sfunc ReadPtr of TMarshal(46 TPtrWrapper, 46 NativeInt =): TPtrWrapper {36} class"},
      {CV::D101Win32, "NumSmallBlockTypes", 1, "const NumSmallBlockTypes = \"55\""},
      {CV::D101Win32, "VChar", 1, "field VChar of TVarRec: TVarRec {33}"},
      {CV::D101Win32, "RaiseList", 1, "func RaiseList(): Pointer [deprecated]"},
      {CV::D101Win32, "RaiseExceptionProc", 1, "var RaiseExceptionProc: Pointer"},
      {CV::D101Win32, "HPrevInst", 1, "var HPrevInst: LongWord [deprecated]"},
      {CV::D101Win32, "CmdLine", 1, "var CmdLine: PChar [platform]"},
      {CV::D101Win32, "HINST", 1, "type HINST ktUnknown"},
      {CV::D101Win32, "HINST", 2, "type HINST ktUInt32"},
      {CV::D101Win32, "GetHeapStatus", 1, "func GetHeapStatus(): THeapStatus [deprecated, platform]"},
      {CV::D101Win32, "tfCRLF", 1, "const tfCRLF = \"$1\""},
      {CV::D101Win32, "ferALLROUND", 1, "const ferALLROUND = \"$0C00\""},
      {CV::D101Win32, "Words", 1, "field Words of TExtended80RecW: <ktArrayDyn> {33}"},
      {CV::D101Win32, "Pos", 4, "func Pos(47 TRaiseExceptObjProc, 47 TRaiseExceptObjProc, 46 Integer =): Integer [overload]"},
      {CV::D101Win32, "FPower10", 1, "proc FPower10() [deprecated]"},
      {CV::D101Win32, "CompToDouble", 1, "func CompToDouble(46 Comp): Double [cdecl]"},
      {CV::D101Win32, "GetLastError", 1, "func GetLastError(): Integer [stdcall]"},
      {CV::D101Win32, "CP_UTF8", 1, "const CP_UTF8 = \"65001\""},

      {CV::D101Win64, "FSSegBase", 1, "const FSSegBase"},
      {CV::D101Win64, "PInitContext", 1, "type PInitContext ktUnknown"},
      {CV::D101Win64, "VclInit", 1, "proc VclInit(46 Boolean, 46 Boolean, 46 HINST, 46 Boolean) [cdecl]"},
      {CV::D101Win64, "IntPtr", 1, "type IntPtr ktInt64"},
      {CV::D101Win64, "vmtArcOffset", 1, "const vmtArcOffset = \"0\""},
      {CV::D101Win64, "vmtParent", 1, "const vmtParent"},
      {CV::D101Win64, "CPP_ABI_2", 1, "sproc CPP_ABI_2 of TObject() [virtual] {33}"},
      {CV::D101Win64, "_Filler", 1, "field _Filler of TInterfaceEntry: UInt32 {33}"},
      {CV::D101Win64, "THandle", 1, "type THandle ktUInt64"},
      {CV::D101Win64, "NumSmallBlockTypes", 1, "const NumSmallBlockTypes = \"46\""},
      {CV::D101Win64, "TVarArgList", 1, "type TVarArgList ktPointer"},
      {CV::D101Win64, "RaiseList", 1, "none: RaiseList"},
      {CV::D101Win64, "RaiseExceptionProc", 1, "var RaiseExceptionProc: TRaiseExceptionProc"},
      {CV::D101Win64, "HGLOBAL", 1, "type HGLOBAL ktUInt64"},
      {CV::D101Win64, "femALLEXCEPT", 1, "const femALLEXCEPT = \"$1F80\""},
      {CV::D101Win64, "feeDENORMALOPERAND", 1, "const feeDENORMALOPERAND"},
      {CV::D101Win64, "ferTOWARDZERO", 1, "const ferTOWARDZERO = \"$6000\""},
      {CV::D101Win64, "DLLSaveEDI", 1, "none: DLLSaveEDI"},
      {CV::D101Win64, "ExitDllJmpBuf", 1, "field ExitDllJmpBuf of TInitContext: TInitContext {33}"},
      {CV::D101Win64, "ContextRecord", 1, "field ContextRecord of TExceptionPointers: TExceptionPointers {33}"},
      {CV::D101Win64, "UniqueString", 3, "proc UniqueString(49 TExceptionPointers) [overload]"},
      {CV::D101Win64, "FPower10", 1, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},

      {CV::D101OSX, "MAX_EXCEPTION_PORTS", 1, "const MAX_EXCEPTION_PORTS = \"16\""},
      {CV::D101OSX, "eh_portcnt", 1, "field eh_portcnt of TMachEHData: - {33}"},
      {CV::D101OSX, "Get", 1, "sfunc Get of TMachEHData(46 TMachEHData, 46 TMachEHData): Integer {33}"},
      {CV::D101OSX, "uint32", 1, "type uint32 ktUnknown"},
      {CV::D101OSX, "RTLExceptionPort", 1, "var RTLExceptionPort: uint32"},
      {CV::D101OSX, "GetTextStart", 1, "func GetTextStart(): NativeInt [platform]"},
      {CV::D101OSX, "lldb_invoke_except_handler", 1, "proc lldb_invoke_except_handler(46 UnicodeString)"},
      {CV::D101OSX, "GetThisModuleHandle", 1, "func GetThisModuleHandle(): -"},
      {CV::D101OSX, "HINST", 1, "type HINST ktUInt32"},
      {CV::D101OSX, "HINST", 2, "none: HINST"},
      {CV::D101OSX, "ClosestHandler", 1, "field ClosestHandler of TUnwinder: - {33}"},
      {CV::D101OSX, "SysRegisterIPLookupFunc", 1,
       "func SysRegisterIPLookupFunc(46 NativeUInt, 46 NativeUInt, 46 Pointer, 46 NativeUInt, 46 TUnwinderLookup): "
       "LongBool"},
      {CV::D101OSX, "ArgValues", 1, "var ArgValues: TRaiseExceptionProc [platform]"},
      {CV::D101OSX, "CoreDumpEnabled", 1, "var CoreDumpEnabled: Boolean [platform]"},
      {CV::D101OSX, "SetUTF8CompareLocale", 1, "func SetUTF8CompareLocale(47 UnicodeString): Boolean [platform]"},
      {CV::D101OSX, "LockResource", 1, "func LockResource(46 HGLOBAL): Pointer"},
      {CV::D101OSX, "SCHED_PARAM_SIZE", 1, "const SCHED_PARAM_SIZE = \"4\""},
      {CV::D101OSX, "BeginThread", 1, "func BeginThread(46 PThreadAttr, 46 TThreadFunc, 46 Pointer, 49 TThreadID): Integer"},
      {CV::D101OSX, "CodeSegStart", 1, "field CodeSegStart of TLibModule: NativeUInt [platform] {33}"},
      {CV::D101OSX, "GetModuleFileName", 1, "func GetModuleFileName(46 HMODULE, 46 PChar, 46 Integer): Integer"},
      {CV::D101OSX, "HandlerEBP", 1, "field HandlerEBP of TRaisedException: LongWord {33}"},
      {CV::D101OSX, "StringCodePage", 3, "func StringCodePage(47 TExceptionRecord): Word [overload]"},
      {CV::D101OSX, "reCodesetConversion", 1, "const reCodesetConversion of TRuntimeError #28"},
      {CV::D101OSX, "SetLastError", 1, "proc SetLastError(46 Integer)"},
      {CV::D101OSX, "InvalidateModuleCache", 1, "proc InvalidateModuleCache()"},
      {CV::D101OSX, "GetACP", 1, "func GetACP(): Cardinal"},
      {CV::D101OSX, "LibCPP", 1, "const LibCPP = \"stdc++\""},

      {CV::D101iOSDev, "TlsStart", 1, "var TlsStart: NativeInt"},
      {CV::D101iOSDev, "TextStartAdj", 1, "none: TextStartAdj"},
      {CV::D101iOSDev, "VclInit", 1, "proc VclInit(46 Boolean, 46 Boolean, 46 PackageInfo, 46 Boolean) [cdecl]"},
      {CV::D101iOSDev, "HINST", 1, "type HINST ktUnknown"},
      {CV::D101iOSDev, "MarshaledAString", 1, "type MarshaledAString ktUnknown"},
      {CV::D101iOSDev, "vtString", 1, "const vtString"},
      {CV::D101iOSDev, "CPP_ABI_ADJUST", 1, "const CPP_ABI_ADJUST"},
      {CV::D101iOSDev, "vmtObjAddRef", 1, "const vmtObjAddRef"},
      {CV::D101iOSDev, "__ObjRelease", 1, "sfunc __ObjRelease of TObject(): Integer [virtual] {33}"},
      {CV::D101iOSDev, "Destroy", 1, "dtor Destroy of TObject() [virtual] {31}"},
      {CV::D101iOSDev, "CPP_ABI_3", 1, "sproc CPP_ABI_3 of TObject() [virtual] {31}"},
      {CV::D101iOSDev, "objDestroyingFlag", 1, "const objDestroyingFlag of TObject"},
      {CV::D101iOSDev, "FRefCount", 1, "field FRefCount of TObject: Integer {31}"},
      {CV::D101iOSDev, "__MarkDestroying", 1, "sproc __MarkDestroying of TObject(48 -) {31} class"},
      {CV::D101iOSDev, "UTF8String", 1, "type UTF8String ktUnknown"},
      {CV::D101iOSDev, "PWideString", 1, "none: PWideString"},
      {CV::D101iOSDev, "VObject", 1, "field VObject of TVarRec: Pointer {33}"},
      {CV::D101iOSDev, "DefaultFPSCR", 1, "var DefaultFPSCR: uint32 [platform]"},
      {CV::D101iOSDev, "feeFLUSHTOZERO", 1, "const feeFLUSHTOZERO"},
      {CV::D101iOSDev, "feeINVALID", 1, "const feeINVALID = \"$0001\""},
      {CV::D101iOSDev, "femALLEXCEPT", 1, "const femALLEXCEPT = \"$9F00\""},
      {CV::D101iOSDev, "ferDOWNWARD", 1, "const ferDOWNWARD = \"$00800000\""},
      {CV::D101iOSDev, "GetFPSCR", 1, "func GetFPSCR(): uint32 [platform]"},
      {CV::D101iOSDev, "CodeSegEnd", 1, "none: CodeSegEnd"},
      {CV::D101iOSDev, "Key", 1, "field Key of TResStringRec: MarshaledAString {33}"},
      {CV::D101iOSDev, "ExcFrame", 1, "field ExcFrame of TInitContext: Pointer {33}"},
      {CV::D101iOSDev, "_URC_NO_REASON", 1, "const _URC_NO_REASON of TUnwindReasonCode #0"},
      {CV::D101iOSDev, "reserved", 1, "field reserved of TUnwindException: <ktArrayDyn> {33}"},
      {CV::D101iOSDev, "ExceptionRecord", 1, "field ExceptionRecord of TExceptionRecord: PExceptionRecord {33}"},
      {CV::D101iOSDev, "ExceptObjProc", 1, "var ExceptObjProc: TGetExceptionObject"},
      {CV::D101iOSDev, "FPower10", 1, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},
      {CV::D101iOSDev, "LibCPP", 1, "const LibCPP = \"c++\""},

      {CV::D101iOSDev64, "_Filler", 1, "field _Filler of TInterfaceEntry: uint32 {33}"},
      {CV::D101iOSDev64, "UIntPtr", 1, "type UIntPtr ktUInt32"},
      {CV::D101iOSDev64, "THandle", 1, "type THandle ktUInt32"},
      {CV::D101iOSDev64, "reserved", 1, "none: reserved"},

      {CV::D101iOSSim, "vtString", 1, "const vtString"},
      {CV::D101iOSSim, "CPP_ABI_ADJUST", 1, "const CPP_ABI_ADJUST = \"0\""},
      {CV::D101iOSSim, "vmtObjRelease", 1, "const vmtObjRelease"},
      {CV::D101iOSSim, "Destroy", 1, "dtor Destroy of TObject() [virtual] {31}"},
      {CV::D101iOSSim, "FreeInstance", 1, "sproc FreeInstance of TObject() [virtual] {33}"},
      {CV::D101iOSSim, "CPP_ABI_1", 1, "none: CPP_ABI_1"},
      {CV::D101iOSSim, "__SetDisposed", 1, "sfunc __SetDisposed of TObject(48 -): Boolean {31} class"},
      {CV::D101iOSSim, "CheckForCyclesProc", 1, "type CheckForCyclesProc ktProceduralType"},
      {CV::D101iOSSim, "UTF8CompareLocaleName", 1, "func UTF8CompareLocaleName(): MarshaledAString"},
      {CV::D101iOSSim, "VarToWStrProc", 1, "none: VarToWStrProc"},
      {CV::D101iOSSim, "Set8087CW", 1, "proc Set8087CW(46 Word) [platform]"},
      {CV::D101iOSSim, "LibCPP", 1, "const LibCPP = \"stdc++\""},
  };
  // Takes the cases in the order given. They are grouped by compiler, and a new case can simply be
  // added to the group it belongs to.
  ExpectRowTexts(Cases);
}

// Where the members differ in the rows of one type.
TEST_F(SystemD101, TypesAndTheirMembers) {
  // Shows the members of a type as a list, so that a row attached to the wrong owner turns up as a
  // surplus name in one type or a gap in another.
  const struct {
    CV Compiler;
    const char* Type;
    // In registration order, which the comparison takes into account. An empty list is an
    // expectation too: on macOS TExceptionRecord and TThreadAttr must have no members, although
    // rows for other types follow closely.
    std::vector<std::string> Members;
  } Cases[] = {
      {CV::D101Win32, "TInitContext",
       {"OuterContext", "ExcFrame", "InitTable", "InitCount", "Module", "DLLSaveEBP", "DLLSaveEBX", "DLLSaveESI",
        "DLLSaveEDI", "ExitProcessTLS", "DLLInitState", "ThreadID"}},
      {CV::D101Win32, "TResStringRec", {"Module", "Identifier"}},
      {CV::D101Win64, "TInitContext",
       {"OuterContext", "ExcFrame", "InitTable", "InitCount", "Module", "ExitProcessTLS", "DLLInitState", "ThreadID",
        "ExitDllJmpBuf"}},
      {CV::D101Win64, "TInterfaceEntry", {"IID", "VTable", "IOffset", "_Filler", "ImplGetter"}},
      {CV::D101OSX, "TInitContext",
       {"OuterContext", "InitTable", "InitCount", "Module", "DLLSaveEBP", "DLLSaveEBX", "DLLSaveESI", "DLLSaveEDI",
        "DLLInitState", "ThreadID"}},
      {CV::D101OSX, "TExceptionRecord", {}},
      {CV::D101OSX, "TThreadAttr", {}},
      {CV::D101OSX, "TMachEHData", {"eh_port_masks", "eh_ports", "eh_behaviors", "eh_flavors", "eh_portcnt", "Get", "Apply"}},
      {CV::D101OSX, "TLibModule",
       {"Next", "Instance", "CodeInstance", "DataInstance", "ResInstance", "TypeInfo", "Reserved", "InstanceVar",
        "InitTable", "GOT", "CodeSegStart", "CodeSegEnd"}},
      {CV::D101iOSDev, "TInterfacedObject", {"QueryInterface", "_AddRef", "_Release"}},
      {CV::D101iOSDev, "TUnwindException", {"exception_class", "exception_cleanup", "private_1", "private_2", "reserved"}},
      {CV::D101iOSDev, "TExceptionRecord",
       {"ExceptionCode", "ExceptionFlags", "ExceptionRecord", "ExceptionAddress", "NumberParameters", "ExceptAddr",
        "ExceptObject"}},
      {CV::D101iOSDev, "TResStringRec", {"Key"}},
      {CV::D101iOSDev, "TLibModule",
       {"Next", "Instance", "CodeInstance", "DataInstance", "ResInstance", "TypeInfo", "Reserved", "InstanceVar",
        "InitTable", "GOT"}},
      {CV::D101iOSDev, "TInitContext",
       {"OuterContext", "ExcFrame", "InitTable", "InitCount", "Module", "DLLInitState", "ThreadID"}},
      {CV::D101iOSDev64, "TInterfaceEntry", {"IID", "VTable", "IOffset", "_Filler", "ImplGetter"}},
      {CV::D101iOSDev64, "TUnwindException", {"exception_class", "exception_cleanup", "private_1", "private_2"}},
      {CV::D101iOSSim, "TInterfacedObject", {"QueryInterface", "_AddRef", "_Release"}},
      {CV::D101iOSSim, "TVarRec",
       {"VBoolean", "VChar", "VExtended", "VPChar", "VObject", "VClass", "VWideChar", "VPWideChar", "VAnsiString",
        "VCurrency", "VVariant", "VInterface", "VWideString", "VInt64", "VUnicodeString", "_Reserved1", "VType"}},
  };
  for (const auto& C : Cases) {
    // The type name is part of the trace because one compiler appears in several cases, and its
    // name alone would not tell which of them failed.
    SCOPED_TRACE(std::string(CompilerDisplayName(C.Compiler)) + " " + C.Type);
    // Registers afresh for each case with no EndRun or BeginRun in this loop, so the lookups below
    // depend on the rows being those of the current compiler.
    RegisterRows(C.Compiler);
    const auto* T = static_cast<const TPascalType*>(Named(C.Compiler, C.Type));
    // Stops the test when the type is not found, because the next line would otherwise read the
    // members of a null pointer. The cast does not hide this, as it keeps null as null.
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(MemberNames(T), C.Members);
  }
  // Where TObject counts references, the counting members are its own.
  for (CV M : {CV::D101iOSDev, CV::D101iOSDev64, CV::D101iOSSim}) {
    SCOPED_TRACE(CompilerDisplayName(M));
    // The names below are looked up among the elements of this registration, and the root they are
    // compared with is the one it has just set.
    RegisterRows(M);
    // The names cover two constants, a field and four methods, so ownership is checked for each
    // kind of member that takes part in counting.
    for (const char* N : {"objDestroyingFlag", "objDisposedFlag", "FRefCount", "__MarkDestroying", "__SetDisposed",
                          "__ObjAddRef", "__ObjRelease"}) {
      // Compared with the kept root reference. On Win32 the member objDestroyingFlag belongs to
      // TInterfacedObject, so the same name has a different owner there.
      EXPECT_EQ(Base(Named(M, N))->Owner(), RunPredefined().PredefinedTObjectRoot) << N;
      // Asks for a second row of the name; zero means there is none, since positions start at 1.
      // The members have therefore moved to TObject and are not declared again in
      // TInterfacedObject.
      EXPECT_EQ(RowNamed(M, N, 2), 0u) << N;
    }
    // GetRefCount, a member of TInterfacedObject on Win32, has no row at all on these targets.
    EXPECT_EQ(RowNamed(M, "GetRefCount"), 0u);
    // A constant owned by a class can be found by its lower-case key. The next line shows the
    // contrast: the field FRefCount has a row too, yet looking up its name gives null.
    EXPECT_EQ(Lookup("objdestroyingflag"), Named(M, "objDestroyingFlag"));
    EXPECT_EQ(Lookup("frefcount"), nullptr);
    // The device members have three more, CPP_ABI_1 to CPP_ABI_3, which the simulator lacks. The
    // positions agree: on the 32-bit device TObject is at 144 and TClass at 191, with 46 rows
    // between them; on the simulator they are at 145 and 189, with 43 between.
    EXPECT_EQ(MemberNames(RunPredefined().PredefinedTObjectRoot).size(),
              M == CV::D101iOSSim ? 43u : 46u);
  }
  // The Windows-only declarations the other members go without.
  for (CV M : {CV::D101OSX, CV::D101iOSDev, CV::D101iOSDev64, CV::D101iOSSim})
    for (const char* N : {"dliNotification", "DelayLoadInfo", "SetDliNotifyHook2", "RaiseList", "SetRaiseList",
                          "TCVModInfo", "ExceptClsProc", "HPrevInst", "CmdShow", "CmdLine", "GetHeapStatus",
                          "GetMemoryMap", "SystemThreadFuncProc", "GetResourceModuleName"})
      EXPECT_EQ(RowNamed(M, N), 0u) << CompilerDisplayName(M) << " " << N;
}

// The type-name rule: a type name takes the first type of its name
// (whatever the letter case), a name with <n> the generic of n parameters,
// a name no type bears before the row the type registered last; the
// name-key array holds the last registration of a name.
TEST_F(SystemD101, TypeNamesTakeTheFirstTypeOfTheirName) {
  // Each case picks one place where a type name is used and states which type row it must resolve
  // to. Names registered twice are the ones that matter most, because there the first type and the
  // last differ.
  struct {
    CV Compiler;
    const char* Name;
    // Which row of that name uses the type, counted from 1. GetEnumerator needs it: the first
    // resolves to the plain IEnumerator, the second to the generic one.
    int Nth;
    // The parameter whose type is meant, counted from 0, or -1 for the element's own type, be it
    // that of a variable or field or the result of a function. VclInit with index 2 is its third
    // parameter, the one that SampleRows shows as HINST on Win64.
    int Index;
    const char* Type;  // the type row expected, by name and which of that name
    // Counts the type rows of that name from 1. It is 2 only for the generic IEnumerator, which
    // shares its name with the plain interface; the other cases expect the first.
    int TypeNth;
    // Tells apart types that share a name. On Win32 the first HINST is ktUnknown and the second
    // ktUInt32, so a lookup that took the later one would be caught by the kind as well.
    KT Kind;
  } const Cases[] = {
      // The fallbacks the Win32 list gives, a row or two of each.
      {CV::D101Win32, "UnloadDelayLoadedDLL2", 1, 0, "TDelayedLoadHook", 1, KT::ktProceduralType},
      {CV::D101Win32, "LoadAllImportsForDll", 1, 0, "TDelayedLoadHook", 1, KT::ktProceduralType},
      {CV::D101Win32, "VChar", 1, -1, "TVarRec", 1, KT::ktRecord},
      {CV::D101Win32, "VPChar", 1, -1, "TVarRec", 1, KT::ktRecord},
      {CV::D101Win32, "ModName", 1, -1, "TCVModInfo", 1, KT::ktRecord},
      {CV::D101Win32, "BufPtr", 1, -1, "TFileRec", 1, KT::ktRecord},
      {CV::D101Win32, "UnicodeToUtf8", 1, 0, "TFileIOFunc", 1, KT::ktProceduralType},
      {CV::D101Win32, "LocaleCharsFromUnicode", 1, 4, "PLongBool", 1, KT::ktPointer},
      {CV::D101Win32, "UnicodeFromLocaleChars", 1, 2, "PLongBool", 1, KT::ktPointer},
      {CV::D101Win32, "ClassType", 1, -1, "TObject", 1, KT::ktClass},
      {CV::D101Win32, "ClassParent", 1, -1, "TObject", 1, KT::ktClass},
      {CV::D101Win32, "InheritsFrom", 1, 0, "TObject", 1, KT::ktClass},
      {CV::D101Win32, "FieldAddress", 1, 0, "TObject", 1, KT::ktClass},
      {CV::D101Win32, "UTF8EncodeToShortString", 1, -1, "TFileIOFunc", 1, KT::ktProceduralType},
      {CV::D101Win32, "Pos", 1, 1, "TRaiseExceptObjProc", 1, KT::ktProceduralType},
      {CV::D101Win32, "GetInterface", 1, 0, "TObject", 1, KT::ktClass},
      {CV::D101Win32, "SafeCallException", 1, -1, "TObject", 1, KT::ktClass},
      {CV::D101Win32, "GetInterfaceEntry", 1, -1, "TObject", 1, KT::ktClass},
      {CV::D101Win32, "GetInterfaceTable", 1, -1, "TObject", 1, KT::ktClass},
      {CV::D101Win32, "UpCase", 1, -1, "TFileIOFunc", 1, KT::ktProceduralType},
      {CV::D101Win32, "StringOfChar", 2, 0, "TRaiseExceptObjProc", 1, KT::ktProceduralType},
      {CV::D101Win32, "UnitNames", 1, -1, "TPackageTypeInfo", 1, KT::ktRecord},
      {CV::D101Win32, "AsAnsi", 1, -1, "TMarshal", 1, KT::ktClass},
      {CV::D101Win32, "WideCharLenToStrVar", 2, 2, "TFileIOFunc", 1, KT::ktProceduralType},
      {CV::D101Win32, "UniqueString", 3, 0, "TRaiseExceptObjProc", 1, KT::ktProceduralType},
      {CV::D101Win32, "Copy", 1, 0, "TMarshal", 1, KT::ktClass},
      {CV::D101Win32, "Copy", 16, 1, "TMarshal", 1, KT::ktClass},
      {CV::D101Win32, "UTF8Decode", 1, -1, "TFileIOFunc", 1, KT::ktProceduralType},
      {CV::D101Win32, "SetAnsiString", 1, 0, "TRaiseExceptObjProc", 1, KT::ktProceduralType},
      {CV::D101Win32, "SetCodePage", 1, 0, "TRaiseExceptObjProc", 1, KT::ktProceduralType},
      // Name<1> finds the generic of that name, registered before the row.
      {CV::D101Win32, "GetEnumerator", 2, -1, "IEnumerator", 2, KT::ktInterface},
      {CV::D101Win32, "FixArray<1>", 1, 0, "TArray", 1, KT::ktArrayDyn},
      // Names registered twice: the rows after the second take the first.
      {CV::D101Win32, "Instance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D101Win32, "FindResourceHInstance", 1, 0, "HINST", 1, KT::ktUnknown},
      {CV::D101Win32, "FindClassHInstance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D101Win32, "InitTable", 1, -1, "PackageInfo", 1, KT::ktUnknown},
      {CV::D101Win32, "OuterContext", 1, -1, "PInitContext", 1, KT::ktPointer},
      {CV::D101Win32, "GetEnumerator", 1, -1, "IEnumerator", 1, KT::ktInterface},
      {CV::D101Win64, "VclInit", 1, 2, "HINST", 1, KT::ktUnknown},
      {CV::D101Win64, "OuterContext", 1, -1, "PInitContext", 1, KT::ktUnknown},
      {CV::D101Win64, "DataInstance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D101Win64, "MainInstance", 1, -1, "THandle", 1, KT::ktUInt64},
      {CV::D101Win64, "FindResource", 1, 0, "HMODULE", 1, KT::ktUInt64},
      {CV::D101Win64, "ExitDllJmpBuf", 1, -1, "TInitContext", 1, KT::ktRecord},
      {CV::D101Win64, "StringElementSize", 2, 0, "TExceptionPointers", 1, KT::ktRecord},
      {CV::D101Win64, "SetCodePage", 1, 0, "TExceptionPointers", 1, KT::ktRecord},
      {CV::D101Win64, "RaiseExceptionProc", 1, -1, "TRaiseExceptionProc", 1, KT::ktProceduralType},
      {CV::D101OSX, "Get", 1, 1, "TMachEHData", 1, KT::ktRecord},
      {CV::D101OSX, "RTLExceptionPort", 1, -1, "uint32", 1, KT::ktUnknown},
      {CV::D101OSX, "DefaultMXCSR", 1, -1, "uint32", 1, KT::ktUnknown},
      {CV::D101OSX, "FSetRound", 1, 0, "uint32", 1, KT::ktUnknown},
      {CV::D101OSX, "ArgValues", 1, -1, "TRaiseExceptionProc", 1, KT::ktProceduralType},
      {CV::D101OSX, "Instance", 1, -1, "HINST", 1, KT::ktUInt32},
      {CV::D101OSX, "OuterContext", 1, -1, "PInitContext", 1, KT::ktUnknown},
      {CV::D101OSX, "StringRefCount", 3, 0, "TExceptionRecord", 1, KT::ktRecord},
      {CV::D101OSX, "StringOfChar", 2, -1, "TExceptionRecord", 1, KT::ktRecord},
      {CV::D101iOSDev, "VclInit", 1, 2, "PackageInfo", 1, KT::ktUnknown},
      {CV::D101iOSDev, "ResInstance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D101iOSDev, "FindHInstance", 1, -1, "HINST", 1, KT::ktUnknown},
      {CV::D101iOSDev, "SetFPSCR", 1, 0, "uint32", 1, KT::ktUnknown},
      {CV::D101iOSDev, "exception_cleanup", 1, -1, "TUnwindException", 1, KT::ktRecord},
      {CV::D101iOSDev, "Pos", 4, 1, "TGetExceptionObject", 1, KT::ktProceduralType},
      {CV::D101iOSDev, "Key", 1, -1, "MarshaledAString", 1, KT::ktUnknown},
      {CV::D101iOSDev64, "_Filler", 1, -1, "uint32", 1, KT::ktUnknown},
      {CV::D101iOSDev64, "exception_cleanup", 1, -1, "TUnwindException", 1, KT::ktRecord},
      {CV::D101iOSSim, "UnitNames", 1, -1, "TPackageTypeInfo", 1, KT::ktRecord},
      {CV::D101iOSSim, "UTF8CompareLocaleName", 1, -1, "MarshaledAString", 1, KT::ktUnknown},
      {CV::D101iOSSim, "SafeCallException", 1, -1, "TObject", 1, KT::ktClass},
  };
  // The fallback can be followed by position. On Win64 TExceptionPointers is row 1182 and its
  // field ContextRecord row 1183; the type it names is not in the list, so it gets the type
  // registered just before. Moving a type row may therefore change the types of the rows behind
  // it.
  ExpectTypeNames(Cases);
  // VObject names Pointer on the iOS targets; PChar is the compiler's
  // simple type, a wide character on the iOS simulator.
  for (const auto& [C, Kind] : {std::pair{CV::D101OSX, KT::ktPWideChar}, std::pair{CV::D101iOSDev, KT::ktPWideChar},
                                std::pair{CV::D101iOSSim, KT::ktWideChar}}) {
    SCOPED_TRACE(CompilerDisplayName(C));
    // Needed for each compiler, because both the PChar parameter and the VObject field are checked
    // on registered elements.
    RegisterRows(C);
    // The first GetModuleFileName and its parameter at index 1, that is the second one, between
    // the module handle and the size.
    ExpectPCharParam(C, "GetModuleFileName", 1, 1, Kind);
    const auto* VObject = static_cast<const TPascalField*>(Named(C, "VObject"));
    // On macOS the field has the type TObject and on the two iOS members Pointer. Both sides are
    // read after registration, as the references belong to the current run.
    EXPECT_EQ(VObject->PasType(), C == CV::D101OSX ? RunPredefined().PredefinedTObjectRoot
                                                   : RunPredefined().PredefinedPointer);
  }
  // The name-key array holds the later of two elements of one name.
  struct {
    CV Compiler;
    // Keys are in lower case. A generic type has a key of its own that includes the parameter
    // count, so ienumerator and ienumerator<1> do not displace each other.
    const char* Key;
    // The spelling in the list, which can matter: on macOS the key uint32 leads to UInt32,
    // registered after the type spelled uint32. Type names go the other way there, and
    // DefaultMXCSR takes the first type, uint32.
    const char* Name;
    // Which row of that name the key must hold. For Win32 hinst it is 2, while the field Instance
    // above resolves HINST to row 1 of that name; the two lookups are meant to disagree.
    int Nth;
  } const Keys[] = {
      {CV::D101Win32, "hinst", "HINST", 2},             {CV::D101Win32, "packageinfo", "PackageInfo", 2},
      {CV::D101Win32, "ienumerator", "IEnumerator", 1}, {CV::D101Win32, "ienumerator<1>", "IEnumerator", 2},
      {CV::D101Win32, "utf8encode", "UTF8Encode", 4},   {CV::D101Win32, "pos", "Pos", 4},
      {CV::D101Win32, "monitorwait", "MonitorWait", 2}, {CV::D101Win32, "uniquestring", "UniqueString", 3},
      {CV::D101Win64, "pinitcontext", "PInitContext", 2}, {CV::D101Win64, "hinst", "HINST", 2},
      {CV::D101OSX, "uint32", "UInt32", 1},             {CV::D101OSX, "hinst", "HINST", 1},
      {CV::D101OSX, "stringrefcount", "StringRefCount", 3}, {CV::D101OSX, "unicodefromlocalechars", "UnicodeFromLocaleChars", 2},
      {CV::D101iOSDev, "hinst", "HINST", 2},            {CV::D101iOSSim, "pinitcontext", "PInitContext", 2},
  };
  // Together with the type-name cases this keeps the two rules apart: type names inside the list
  // go to the first type, the key array to the last element. Using one lookup for both would fail
  // one of the two sets.
  ExpectNameKeys(Keys);
}

// --- A small program analysed for each compiler ---------------------------

namespace {

// Adds nothing to its base. GoogleTest names a suite after its fixture class, so the empty class
// gives the program test a suite of its own for this release.
class SystemUsesD101 : public SystemUsesRun {};

}  // namespace

// Every System name of the program resolves to the member's element of that
// name; the names the member lacks stay unresolved, and nothing else does.
TEST_F(SystemUsesD101, EachCompilerResolvesTheNamesItsMemberDeclares) {
  // Pairs of a variable in the program and the type it is declared with. TCPUIDRec is missing from
  // all six members, so every compiler has at least one type name that must stay unresolved.
  const std::vector<std::pair<const char*, const char*>> TypedVars = {
      {"Pointers", "TExceptionPointers"}, {"Module", "TCVModInfo"},       {"Ports", "TMachEHData"},
      {"Unwinder", "TUnwinder"},          {"Unwind", "TUnwindException"}, {"Raised", "TRaisedException"},
      {"ShortText", "PShortString"},      {"CPUID", "TCPUIDRec"}};
  // Pairs of a routine the program calls and the name that goes with the call. Each is missing
  // from some member: SetRaiseList exists only for Win32, SetFPSCR only for the two devices, and
  // Set8087CW for all but the devices.
  const std::vector<std::pair<const char*, const char*>> Calls = {
      {"Set8087CW", "ControlWord"}, {"SetFPSCR", "Status"}, {"SetRaiseList", "Frame"}};
  struct {
    CV Compiler;
    // The names from the two lists above that this compiler's member does not declare. A name left
    // out here is expected to resolve, so a change to a member that adds or drops one of these
    // names must be repeated here.
    std::set<std::string> Lacks;
  } const Cases[] = {
      {CV::D101Win32, {"TExceptionPointers", "TMachEHData", "TUnwinder", "TUnwindException", "TRaisedException",
                       "TCPUIDRec", "SetFPSCR"}},
      {CV::D101Win64, {"TMachEHData", "TUnwinder", "TUnwindException", "TRaisedException", "TCPUIDRec", "SetFPSCR",
                       "SetRaiseList"}},
      {CV::D101OSX, {"TExceptionPointers", "TCVModInfo", "TUnwindException", "TCPUIDRec", "SetFPSCR", "SetRaiseList"}},
      {CV::D101iOSDev, {"TExceptionPointers", "TCVModInfo", "TUnwinder", "TRaisedException", "PShortString",
                        "TCPUIDRec", "Set8087CW", "SetRaiseList"}},
      {CV::D101iOSDev64, {"TExceptionPointers", "TCVModInfo", "TUnwinder", "TRaisedException", "PShortString",
                          "TCPUIDRec", "Set8087CW", "SetRaiseList"}},
      {CV::D101iOSSim, {"TExceptionPointers", "TCVModInfo", "TUnwindException", "PShortString", "TCPUIDRec",
                        "SetFPSCR", "SetRaiseList"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    // The same program is analysed each time and only the compiler changes, so any difference in
    // what resolves comes from the compiler chosen.
    Parse("SystemUsesD101.dpr", parsertest::SF::sfProject, C.Compiler);
    // A fatal failure inside Parse leaves only Parse itself. This check ends the test as well, so
    // that the expectations below do not run on a program that was not parsed.
    ASSERT_FALSE(HasFatalFailure());
    // The last list holds names that no case puts among its missing ones, so they must resolve for
    // all six compilers. The set of missing names decides for each of the other pairs whether a
    // resolved or an unresolved name is expected.
    ExpectProgramAgainstMember(C.Lacks, TypedVars, Calls,
                               {{"Obj", "TObject"}, {"Intf", "IInterface"}, {"Method", "TMethod"}, {"Error", "TRuntimeError"}});
  }
}
