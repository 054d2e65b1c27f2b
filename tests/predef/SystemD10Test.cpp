// The Delphi 10 System members of the seven targets and the Delphi 10.1
// Android member: which compiler runs which member, how many registrations
// of each operation each makes, the Win32 member's own figures and the
// type names it uses before their row or that no row registers, the rows
// each member adds, drops and changes against the member it is written
// from, the six kept references, sample rows, and the types whose members
// differ by target.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "predef/SystemMemberSupport.h"

using namespace predeftest;

namespace {

// A member, its compiler value and its registrations per operation, in
// TSystemRowOp order: variable, constant, type, root type, field, function,
// procedure, method.
struct TMemberFigures {
  CV Compiler;
  TDeclareSystemProc Declare;
  // The number the enumerator of Compiler must have. It is written out here so that renumbering
  // the enumeration fails CompilerValuesSelectTheirMember instead of silently moving a member to
  // another compiler. The Delphi 10 values run from 54 to 60 without a gap; the 10.1 Android one
  // is 67.
  int Value;
  // The number of rows of the member's table, which equals the sum of PerOp: for Win32 79 + 232 +
  // 244 + 2 + 273 + 131 + 81 + 218 = 1260. A row added to a member therefore changes two figures
  // here, the total and one column.
  std::uint32_t Total;
  // Indexed by the numeric value of TSystemRowOp, so the columns of the initializers must stay in
  // the order of that enumeration. The root type column is 2 for each member, for TObject and
  // IInterface.
  std::uint32_t PerOp[SystemRowOpCount];
};

// These figures tie in with the tables of the other tests. The difference of two totals must be
// rows added less rows dropped in EachMemberAddsDropsAndChangesItsRows (Win64 less Win32 is 1266 -
// 1260 = 6 = 12 - 6), and the row numbers in RootsAndReferencesAtTheirRows move as soon as a row
// is put in before them. A changed member needs all of these brought up to date together.
const TMemberFigures kMembers[] = {
    {CV::D10Win32, &DeclareSystemD10Win32, 54, 1260, {79, 232, 244, 2, 273, 131, 81, 218}},
    {CV::D10Win64, &DeclareSystemD10Win64, 55, 1266, {79, 234, 248, 2, 272, 130, 80, 221}},
    {CV::D10OSX, &DeclareSystemD10OSX, 56, 1236, {73, 234, 235, 2, 258, 135, 81, 218}},
    {CV::D10iOSDev, &DeclareSystemD10iOSDev, 57, 1215, {68, 247, 231, 2, 247, 129, 71, 220}},
    {CV::D10iOSDev64, &DeclareSystemD10iOSDev64, 58, 1215, {68, 247, 231, 2, 247, 129, 71, 220}},
    {CV::D10iOSSim, &DeclareSystemD10iOSSim, 59, 1227, {73, 237, 228, 2, 254, 135, 81, 217}},
    {CV::D10Android, &DeclareSystemD10Android, 60, 1229, {74, 244, 231, 2, 257, 130, 71, 220}},
    {CV::D101Android, &DeclareSystemD101Android, 67, 1240, {73, 244, 237, 2, 260, 130, 75, 219}},
};

// The fixture of the tests that register rows. The running state (the rows of the last
// registration, the identifier lists, the open run) comes from the base class; what is added here
// is stateless and static, and reads nothing but the member list of the type it is given.
class SystemD10 : public SystemMemberRun {
 protected:
  // The field Name among the members of Owner; nil when none.
  static TPascalField* FieldOf(const TPascalType* Owner, std::string_view Name) {
    // Returns the first field whose name matches in the same letter case. The kind test comes
    // before the cast, because the list also holds constants and methods, for which the cast would
    // be invalid. The callers below use the result without a nil test, so the name they pass must
    // be a field of the type.
    for (TAbsBaseElement* M : Owner->Members())
      if (M->IsExactly(EC::ecPascalField) && M->Name() == Name) return static_cast<TPascalField*>(M);
    return nullptr;
  }
  // Keeps the order of the member list, since the expected lists are compared element by element
  // and a swapped pair of fields has to fail. Constants and methods between the fields are passed
  // over, and a type without fields gives an empty vector.
  static std::vector<std::string> FieldNames(const TPascalType* T) {
    std::vector<std::string> R;
    for (const TAbsBaseElement* M : T->Members())
      if (M->IsExactly(EC::ecPascalField)) R.push_back(M->Name());
    return R;
  }
};

// The name of type slot N (from 1) of a table; "" for none.
std::string SlotName(const TSystemRowTable& T, std::uint16_t N) {
  // Slot 0 stands for no owner or no outer type, so it gives an empty text before the search
  // starts.
  if (N == 0) return "";
  std::uint16_t Slot = 0;
  // Slots count type and root type rows alone, in table order, so a slot is not a row index. In a
  // table that begins variable, type, constant, type, slot 1 is the row at index 1 and slot 2 the
  // row at index 3.
  for (std::uint32_t i = 0; i < T.NumRows; ++i)
    if (T.Rows[i].Op == TSystemRowOp::Type || T.Rows[i].Op == TSystemRowOp::RootType)
      if (++Slot == N) return std::string(T.Text(T.Rows[i].Name));
  // Reached when the slot is beyond the last type of the table. The question mark keeps such a
  // slot apart from the empty text of slot 0, so the two cannot compare as equal rows.
  return "?";
}

// A row as one text, every column, owners and outer types by name.
std::string RowText(const TSystemRowTable& T, std::uint32_t i) {
  // Two tables cannot be compared by their raw columns, because names, parameters, directive sets
  // and owners are indices into the table they belong to. Each index is turned into the text it
  // stands for, so that equal texts mean equal declarations whatever their places in the two
  // tables. A column added to TSystemRow must be added here too, or a difference in it would not
  // be counted as a change.
  const TSystemRow& R = T.Rows[i];
  std::string S = std::to_string(static_cast<int>(R.Op)) + "/" + std::to_string(R.Kind) + "/" +
                  std::to_string(static_cast<int>(R.Visibility)) + "/" + std::to_string(R.Flags) + " " +
                  std::string(T.Text(R.Name)) + " : " + std::string(T.Text(R.TypeName)) + " = " +
                  std::string(T.Text(R.Value)) + " (";
  for (std::uint32_t p = 0; p < R.NumParams; ++p) {
    // The parameters of a row lie side by side in one array shared by the table, starting at
    // FirstParam. The start differs between members, so it is followed here and never written into
    // the text.
    const TSystemRowParam& P = T.Params[R.FirstParam + p];
    // A parameter is written as its kind, its type name and an equals sign if it has a default.
    // Kind 46 with type Cardinal and a default gives "46 Cardinal=;", and without the default "46
    // Cardinal;", so gaining or losing a default makes the row a changed one.
    S +=
        std::to_string(static_cast<int>(P.Kind)) + " " + std::string(T.Text(P.TypeName)) + (P.Default ? "=" : "") + ";";
  }
  S += ") {";
  // Tries the directive values 0 to 63 in turn, so the names come out in the order of the
  // enumeration and two equal sets always give the same text. The comma after the last name does
  // no harm, as the text is only compared with others built in the same way.
  for (int d = 0; d < 64; ++d)
    if (T.DirectiveSets[R.Directives].Contains(static_cast<TDirective>(d)))
      S += DirectiveText(static_cast<TDirective>(d)) + ",";
  // Owner and outer type are written by name because slot numbers shift: one type added near the
  // top of a table raises the slot of every type after it, and by number all their members would
  // look changed.
  S += "} g" + std::to_string(R.NumGenericParams) + " o" + SlotName(T, R.Owner) + " n" + SlotName(T, R.Outer);
  return S;
}

// A row's name and owner, the key by which two members' rows are paired.
std::string RowKey(const TSystemRowTable& T, std::uint32_t i) {
  // Overloads share one key, and so do a plain and a generic type of one name, so keys are not
  // unique and pairing has to respect the order of the rows. A row without owner ends in an empty
  // name: RTLVersion gives "RTLVersion of ", while a method gives, say, "Create of TGUID".
  return std::string(T.Text(T.Rows[i].Name)) + " of " + SlotName(T, T.Rows[i].Owner);
}

}  // namespace

TEST(SystemMembersD10, CompilerValuesSelectTheirMember) {
  ExpectMembersSelected(kMembers);
  // ExpectMembersSelected sees the table as a whole; this loop adds what has to hold for one entry
  // by itself and against the others.
  for (const TMemberFigures& M : kMembers) {
    SCOPED_TRACE(CompilerDisplayName(M.Compiler));
    EXPECT_EQ(static_cast<int>(M.Compiler), M.Value);
    // An ASSERT, since it leaves the test at once: the checks after the loop read through the
    // table pointers and must not be reached with a null one.
    ASSERT_NE(SystemTableOf(M.Compiler), nullptr);
    // Compares each entry with the seven others, so that two compilers sharing one declare
    // procedure, as a copied line would give, are found. Every pair is seen from both sides, 56
    // comparisons for eight members.
    for (const TMemberFigures& O : kMembers)
      if (O.Compiler != M.Compiler) {
        EXPECT_NE(O.Declare, M.Declare);
      }
  }
  EXPECT_EQ(std::string(SystemTableOf(CV::D10Win32)->Member), "D10Win32");
  EXPECT_EQ(std::string(SystemTableOf(CV::D101Android)->Member), "D101Android");
}

// The counts per operation of every member, by its table, by a recount and
// by what the registration entry adds to the lists.
TEST_F(SystemD10, EachMemberRegistersItsCountPerOperation) {
  ExpectEachMemberCounts(kMembers);
}

// The Win32 member's figures: constants, type kinds, method kinds, class
// methods, visibilities, directive sets, untyped variables and fields, and
// the parameters of its rows.
TEST_F(SystemD10, Win32Figures) {
  constexpr CV C = CV::D10Win32;
  RegisterRows(C);
  const TSystemRowTable& T = *SystemTableOf(C);
  int Values = 0, EnumValues = 0, Nested = 0, Unowned = 0, ClassMethods = 0, Generic = 0, NestedTypes = 0;
  int UntypedVars = 0, UntypedFields = 0, WithParams = 0, NumParams = 0, Defaults = 0, MostParams = 0;
  int Overloads = 0;
  // Holds the owners of the enumeration values, not the values. A set keeps one entry per owner,
  // so its size is the number of enumerations that have values.
  std::set<const TAbsElement*> Enums;
  std::map<int, int> TypeKinds, MethodKinds, FieldScopes, MethodScopes, ParamKinds;
  std::map<std::string, int> VarDirectives, DirectiveSets;
  // Turns a directive set into a map key: the names in enumeration order with commas between them,
  // or "-" for an empty set. A set with deprecated and overload gives "deprecated,overload"
  // whichever of them the row was given first, so one combination can never be counted under two
  // keys.
  const auto SetText = [](const TDirectiveSet& D) {
    std::string S;
    for (int i = 0; i < 64; ++i)
      if (D.Contains(static_cast<TDirective>(i)))
        S += (S.empty() ? "" : ",") + DirectiveText(static_cast<TDirective>(i));
    return S.empty() ? std::string("-") : S;
  };
  // Row numbers start at 1, as Row() and the figures in these tests do, while the table's array
  // starts at 0. Row(N) therefore belongs to T.Rows[N - 1]; TObject, row 177 on Win32, is
  // T.Rows[176].
  for (std::size_t N = 1; N <= Rows.size(); ++N) {
    TAbsElement* E = Row(N);
    const auto* B = static_cast<const TAbsBaseElement*>(E);
    const TSystemRowOp Op = T.Rows[N - 1].Op;
    if (Op == TSystemRowOp::Constant) {
      const auto* K = static_cast<TPascalConstant*>(E);
      EXPECT_EQ(K->PasTypeKind(), KT::ktUnknown) << N;
      // A comparison gives 0 or 1, so adding it counts the rows for which it holds. A negative key
      // is a constant for which no value text was kept; such rows are still part of the 232.
      Values += K->ValueKey() >= 0;
      // The three branches exclude one another and cover each constant once: 148 without owner, 76
      // in an enumeration and 8 in another type make 232. The owner must be tested for null first,
      // because the next branch reads its kind.
      if (!B->Owner()) {
        ++Unowned;
      } else if (static_cast<const TPascalType*>(B->Owner())->PasTypeKind() == KT::ktEnum) {
        ++EnumValues;
        Enums.insert(B->Owner());
      } else {
        ++Nested;
      }
    }
    // Root types have their own operation and are not looked at here. The kinds counted below add
    // up to 244, and TObject and IInterface are not among the 14 classes and 10 interfaces.
    if (Op == TSystemRowOp::Type) {
      const auto* Ty = static_cast<TPascalType*>(E);
      ++TypeKinds[static_cast<int>(Ty->PasTypeKind())];
      Generic += Ty->NumGenericParams() > 0;
      NestedTypes += Ty->NestedOuter() != nullptr;
    }
    if (Op == TSystemRowOp::Variable) {
      ++VarDirectives[SetText(E->Directives())];
      // Both conditions are needed. A variable can have a type whose own kind is unknown, as the
      // first HINST is, and the kind alone would count it as untyped. HInstance, described as "var
      // HInstance: -", is one that counts.
      UntypedVars += static_cast<TAbsTypedElement*>(E)->PasType() == nullptr &&
                     static_cast<TAbsTypedElement*>(E)->PasTypeKind() == KT::ktUnknown;
    }
    if (Op == TSystemRowOp::Field) {
      ++FieldScopes[static_cast<int>(B->ClassScope())];
      // Taken from the type text of the row, not from the element. The element shows what a name
      // was resolved to, which for a name not yet registered is some other type, so the table is
      // the one place that tells whether a type was written at all.
      UntypedFields += T.Text(T.Rows[N - 1].TypeName).empty();
    }
    if (Op == TSystemRowOp::Method) {
      // The kind is read from the table and the visibility from the registered element. Both maps
      // cover the same rows, so the numbers in each have to add up to 218.
      ++MethodKinds[T.Rows[N - 1].Kind];
      ++MethodScopes[static_cast<int>(B->ClassScope())];
      ClassMethods += E->IsClassMethod();
    }
    // Leaves constants and both sorts of type out. What remains is 79 variables, 273 fields, 131
    // functions, 81 procedures and 218 methods, the 782 rows over which the expected directive
    // sets are spread.
    if (Op != TSystemRowOp::Constant && Op != TSystemRowOp::Type && Op != TSystemRowOp::RootType)
      ++DirectiveSets[SetText(E->Directives())];
    // Counted apart from the directive texts, as a cross-check on them: 156 rows with overload
    // alone and 4 with deprecated and overload make the 160 expected below.
    Overloads += E->Directives().Contains(TDirective::pdOverload);
    // Functions, procedures and methods all pass this test, 131 + 81 + 218 = 430 rows. With 332 of
    // them expected to have parameters, 98 have none.
    if (E->IsA(EC::ecAbsSubprog)) {
      const auto* S = static_cast<TAbsSubprog*>(E);
      // The list pointer may be null for a routine without parameters, so it is tested before its
      // size is read. The loop below then runs zero times and does not touch it.
      const int P = S->ParamList() ? static_cast<int>(S->ParamList()->size()) : 0;
      WithParams += P > 0;
      NumParams += P;
      MostParams = std::max(MostParams, P);
      for (int i = 0; i < P; ++i) {
        ++ParamKinds[static_cast<int>(S->ParamList()->at(i)->ParamType())];
        Defaults += S->ParamList()->at(i)->IsDefaultParam();
        // The rows carry no parameter names, and each parameter is registered under the same
        // stand-alone name "x". Code that looks for a parameter by name cannot tell them apart;
        // position is what counts.
        EXPECT_EQ(S->ParamList()->at(i)->Name(), "x");
      }
    }
  }
  // Constants: 232, all without a kind; 118 with a value text; 76 values
  // of 7 enumerations, 8 nested in a type, 148 without owner.
  EXPECT_EQ(Values, 118);
  // An expected value that moves here usually moves its neighbours: a value added to an
  // enumeration raises this one, the number of constants and, if it has a text, the number of
  // value texts.
  EXPECT_EQ(EnumValues, 76);
  EXPECT_EQ(Enums.size(), 7u);
  EXPECT_EQ(Nested, 8);
  EXPECT_EQ(Unowned, 148);
  const auto TK = [](KT Kind) { return static_cast<int>(Kind); };
  EXPECT_EQ(TypeKinds,
            (std::map<int, int>{{TK(KT::ktPointer), 90},   {TK(KT::ktRecord), 49},   {TK(KT::ktProceduralType), 20},
                                {TK(KT::ktClass), 14},     {TK(KT::ktUInt32), 12},   {TK(KT::ktArrayStat), 12},
                                {TK(KT::ktInterface), 10}, {TK(KT::ktEnum), 7},      {TK(KT::ktInt32), 6},
                                {TK(KT::ktUnknown), 3},    {TK(KT::ktFloat), 3},     {TK(KT::ktClassRef), 3},
                                {TK(KT::ktArrayDyn), 3},   {TK(KT::ktUInt16), 2},    {TK(KT::ktPWideChar), 2},
                                {TK(KT::ktAnsiString), 2}, {TK(KT::ktWideChar), 1},  {TK(KT::ktUInt8), 1},
                                {TK(KT::ktSet), 1},        {TK(KT::ktPAnsiChar), 1}, {TK(KT::ktInt8), 1},
                                {TK(KT::ktInt16), 1}}));
  EXPECT_EQ(Generic, 5);
  EXPECT_EQ(NestedTypes, 4);
  // Variables: 13 without a type; fields: 63 without a type name.
  EXPECT_EQ(UntypedVars, 13);
  // The four numbers add up to the 79 variables. The same rows are counted again in the directive
  // sets of all rows further down, so a variable that gains a directive changes both maps.
  EXPECT_EQ(VarDirectives,
            (std::map<std::string, int>{{"-", 67}, {"platform", 8}, {"deprecated", 3}, {"absolute", 1}}));
  EXPECT_EQ(UntypedFields, 63);
  // Visibility: 33 public, 29 private, 31 protected, 36 public or
  // published, 0 none.
  EXPECT_EQ(FieldScopes, (std::map<int, int>{{33, 258}, {29, 8}, {0, 5}, {31, 2}}));
  const auto K = [](IK Kind) { return static_cast<int>(Kind); };
  EXPECT_EQ(MethodKinds, (std::map<int, int>{{K(IK::ikClassFunc), 62},
                                             {K(IK::ikClassProc), 50},
                                             {K(IK::ikRecordFunc), 32},
                                             {K(IK::ikRecordProc), 28},
                                             {K(IK::ikOperator), 16},
                                             {K(IK::ikInterfaceFunc), 15},
                                             {K(IK::ikConstructor), 13},
                                             {K(IK::ikDestructor), 1},
                                             {K(IK::ikInterfaceProc), 1}}));
  EXPECT_EQ(ClassMethods, 107);
  EXPECT_EQ(MethodScopes, (std::map<int, int>{{33, 110}, {36, 69}, {29, 24}, {31, 8}, {0, 7}}));
  // Directive sets of the 782 variables, fields, methods and routines.
  EXPECT_EQ(DirectiveSets, (std::map<std::string, int>{{"-", 552},
                                                       {"overload", 156},
                                                       {"stdcall", 19},
                                                       {"deprecated", 13},
                                                       {"platform", 12},
                                                       {"virtual", 11},
                                                       {"cdecl", 9},
                                                       {"deprecated,overload", 4},
                                                       {"override", 3},
                                                       {"stdcall,virtual", 1},
                                                       {"deprecated,platform", 1},
                                                       {"absolute", 1}}));
  EXPECT_EQ(Overloads, 160);
  // Parameters: 593 in 332 rows, at most 8 in one, 25 with a default.
  EXPECT_EQ(WithParams, 332);
  EXPECT_EQ(NumParams, 593);
  EXPECT_EQ(MostParams, 8);
  EXPECT_EQ(Defaults, 25);
  // The kinds add up to the 593 parameters. Untyped parameters have kinds of their own and are not
  // counted with the typed ones passed in the same manner.
  EXPECT_EQ(ParamKinds, (std::map<int, int>{{kVal, 396},
                                            {kConst, 149},
                                            {kVar, 32},
                                            {kVarU, 6},
                                            {static_cast<int>(EF::efUntypedOut_Param), 5},
                                            {kConstU, 4},
                                            {kOut, 1}}));
  // The SysInit declarations come first; System's from RTLVersion on.
  EXPECT_EQ(Describe(Row(72)), "proc LoadAllImportsForDll(46 TDelayedLoadHook) [stdcall]");
  // Rows 72 and 73 are the two sides of the border, so a row added to or taken from the SysInit
  // part is noticed here even if the totals still agree.
  EXPECT_EQ(Describe(Row(73)), "const RTLVersion = \"30.00\"");
}

// A type name no type bears yet takes the type registered last before its
// row: so do the eight names Win32 uses before their rows (all in TObject's
// methods, which find the TObject root) and the 80 uses of the 16 names no
// row registers.
TEST_F(SystemD10, Win32TypeNamesBeforeTheirRowOrNeverRegistered) {
  constexpr CV C = CV::D10Win32;
  RegisterRows(C);
  const TSystemRowTable& T = *SystemTableOf(C);
  // Which element a row's type names: its Index-th parameter or (-1) its
  // result or own type.
  const auto TypeOf = [this](std::size_t N, int Index) -> const TPascalType* {
    // Index picks the parameter, counted from 0; -1 asks for the type the row itself has. For a
    // routine that is the result, so -1 may be passed for a routine only if its row has a result
    // type; for a variable or field it is the declared type.
    const TAbsElement* E = Row(N);
    if (Index >= 0) return static_cast<const TAbsSubprog*>(E)->ParamList()->at(Index)->PasType();
    if (E->IsA(EC::ecAbsSubprog)) return static_cast<const TPascalFunction*>(E)->ResultType();
    return static_cast<const TAbsTypedElement*>(E)->PasType();
  };
  const struct {
    std::size_t Row;
    const char* Name;
    int Index;
    const char* Type;
  } Early[] = {
      {182, "ClassType", -1, "TClass"},
      {201, "ClassParent", -1, "TClass"},
      {204, "InheritsFrom", 0, "TClass"},
      {185, "GetInterface", 0, "TGUID"},
      {209, "GetInterfaceEntry", 0, "TGUID"},
      {189, "SafeCallException", -1, "HRESULT"},
      {209, "GetInterfaceEntry", -1, "PInterfaceEntry"},
      {210, "GetInterfaceTable", -1, "PInterfaceTable"},
  };
  // For each entry the name in the table, the place of the type's own row and the type really
  // bound are checked separately, so a failure tells which of the three has moved.
  for (const auto& E : Early) {
    SCOPED_TRACE(E.Name);
    // Makes sure that the row number still means the intended method. If rows were inserted before
    // it, the test stops here and does not compare the types of some other method.
    ASSERT_EQ(Row(E.Row)->Name(), E.Name);
    const auto& R = T.Rows[E.Row - 1];
    // Reads the name as the table has it, from the result column for -1 and from the parameter
    // array otherwise. It shows that the right type was asked for although another one was bound.
    EXPECT_EQ(E.Index < 0 ? T.Text(R.TypeName) : T.Text(T.Params[R.FirstParam + E.Index].TypeName), E.Type);
    EXPECT_GT(RowNamed(C, E.Type), E.Row);
    // TObject is row 177, and its methods in rows 182 to 210 still find it as the type registered
    // last. ClassType, row 182, is written with the result TClass and gets the TObject root.
    EXPECT_EQ(TypeOf(E.Row, E.Index), RunPredefined().PredefinedTObjectRoot);
    // Registering the type later does not mend the earlier binding; the element keeps the type it
    // was given at its row. Moving a type's row up or down therefore changes the meaning of rows
    // that name it.
    EXPECT_NE(TypeOf(E.Row, E.Index), Named(C, E.Type));
  }
  // Once registered, the names find their types.
  EXPECT_EQ(Resolve("TClass"), Named(C, "TClass"));
  EXPECT_EQ(Resolve("PInterfaceTable"), Named(C, "PInterfaceTable"));

  // The uses of the names no row registers (those that resolve, after the
  // run, to the type registered last without bearing its name), each
  // resolved at its row to the type registered last before it.
  std::set<std::string> Registered;
  // Collects the names a row can be found by, in lower case because type names are matched without
  // regard to case. A generic type goes in with its parameter count: TArray is entered as
  // "tarray<1>", so the written name "TArray<Byte>" does not match it and is treated as a name
  // without a row.
  for (std::uint32_t i = 0; i < T.NumRows; ++i)
    if (T.Rows[i].Op == TSystemRowOp::Type || T.Rows[i].Op == TSystemRowOp::RootType)
      Registered.insert(AsciiLowerCase(std::string(T.Text(T.Rows[i].Name))) +
                        (T.Rows[i].NumGenericParams ? "<" + std::to_string(T.Rows[i].NumGenericParams) + ">" : ""));
  std::map<std::string, int> Counted;
  // Starts with the last type that stood in the list before the rows were registered, since a row
  // ahead of the member's first type falls back on that one. The list is indexed from 0, hence the
  // count less one.
  const TPascalType* Before = static_cast<TPascalType*>(Ids->TypesList->GetItem(TypesBefore - 1));
  int Checked = 0;
  for (std::size_t N = 1; N <= Rows.size(); ++N) {
    const TSystemRow& R = T.Rows[N - 1];
    // Decides in three steps whether a name has no type of its own: names that are empty or have a
    // row are out, then the special words, then whatever still resolves to a type bearing that
    // name. The last step keeps simple types of the compiler, such as Integer, from being counted
    // although no row registers them.
    const auto IsUnregistered = [&](std::string_view Name) {
      if (Name.empty() || Registered.count(AsciiLowerCase(std::string(Name)))) return false;
      static const std::set<std::string> kSpecial = {"string", "file", "array", "set", "pointer", "object"};
      if (kSpecial.count(AsciiLowerCase(std::string(Name)))) return false;
      TPascalType* Found = Resolve(Name);
      // The rows are all registered by now, so a name without a type falls back on the very last
      // type of the list. The names are compared as well, because the last type itself may be
      // asked for by its own name, and that is no fallback.
      return Found == static_cast<TPascalType*>(Ids->TypesList->GetItem(Ids->TypesList->GetNumItems() - 1)) &&
             !SameTextAscii(Found->Name(), Name);
    };
    // Picks the rows whose own type is checked. A constructor is left out here, but its parameters
    // go through the loop below like those of any other row.
    const bool HasType = R.Op == TSystemRowOp::Variable || R.Op == TSystemRowOp::Field ||
                         R.Op == TSystemRowOp::Function ||
                         (R.Op == TSystemRowOp::Method && R.Kind != static_cast<std::uint8_t>(IK::ikConstructor));
    if (HasType && IsUnregistered(T.Text(R.TypeName))) {
      ++Counted[std::string(T.Text(R.TypeName))];
      // The check is on identity with the type current at this row, not with the last type of the
      // run, which is what the same name would find now. The row number is printed on failure
      // because many of these names occur in several rows.
      EXPECT_EQ(TypeOf(N, -1), Before) << N;
      ++Checked;
    }
    // Runs for every operation without a test of its own, since a row without parameters has a
    // count of zero. One row may add several uses; the map counts uses, not rows.
    for (std::uint32_t p = 0; p < R.NumParams; ++p) {
      const std::string_view Name = T.Text(T.Params[R.FirstParam + p].TypeName);
      if (IsUnregistered(Name)) {
        ++Counted[std::string(Name)];
        EXPECT_EQ(TypeOf(N, static_cast<int>(p)), Before) << N;
        ++Checked;
      }
    }
    // Moved on after the checks, so that a row is compared with the types of earlier rows and
    // never with the type it registers itself.
    if (R.Op == TSystemRowOp::Type || R.Op == TSystemRowOp::RootType) Before = static_cast<TPascalType*>(Row(N));
  }
  EXPECT_EQ(Counted, (std::map<std::string, int>{{"_PAnsiChr", 15},
                                                 {"_ShortStr", 9},
                                                 {"_AnsiChr", 4},
                                                 {"_PShortStr", 2},
                                                 {"_AnsiStr", 7},
                                                 {"_WideStr", 9},
                                                 {"_RawByteStr", 17},
                                                 {"_PAnsiStr", 1},
                                                 {"TArray<Byte>", 2},
                                                 {"TArray<Char>", 2},
                                                 {"TArray<Word>", 2},
                                                 {"TArray<ShortInt>", 2},
                                                 {"TArray<SmallInt>", 2},
                                                 {"TArray<Integer>", 2},
                                                 {"TArray<Int64>", 2},
                                                 {"TArray<TPtrWrapper>", 2}}));
  // The same number from the other side: the names with a leading underscore make 64 uses and the
  // eight TArray instances two each, 64 + 16 = 80.
  EXPECT_EQ(Checked, 80);
  // For instance: the first UpCase finds TFileIOFunc, VChar the record
  // TVarRec, the Copy overloads of TMarshal TMarshal itself.
  EXPECT_EQ(At(C, "UpCase"), "func UpCase(46 TFileIOFunc): TFileIOFunc [overload]");
  EXPECT_EQ(At(C, "VChar"), "field VChar of TVarRec: TVarRec {33}");
  // Two parameters show the difference side by side. The first is one of the TArray names without
  // a row and gets TMarshal, the type registered last, while TPtrWrapper already has its row and
  // is found by name.
  EXPECT_EQ(At(C, "Copy"),
            "sproc Copy of TMarshal(46 TMarshal, 46 Integer, 46 TPtrWrapper, 46 Integer) [overload] {36} class");
  EXPECT_EQ(At(C, "UnloadDelayLoadedDLL2"), "proc UnloadDelayLoadedDLL2(46 TDelayedLoadHook) [stdcall]");
}

// The two roots and the six kept references of every member, at the rows
// of their registrations; the end of a run clears them all.
TEST_F(SystemD10, RootsAndReferencesAtTheirRows) {
  const struct {
    CV Compiler;
    // TObject, IInterface, Free, TMethod, TInterfacedObject, AllocMem,
    // Move, GetMemory.
    std::size_t Rows[8];
  } Cases[] = {
      {CV::D10Win32, {177, 346, 179, 238, 373, 896, 957, 1218}},
      {CV::D10Win64, {180, 353, 182, 245, 380, 902, 963, 1224}},
      {CV::D10OSX, {127, 296, 129, 188, 323, 856, 917, 1183}},
      {CV::D10iOSDev, {128, 308, 130, 199, 335, 823, 884, 1162}},
      {CV::D10iOSDev64, {128, 309, 130, 200, 336, 824, 885, 1162}},
      {CV::D10iOSSim, {129, 306, 131, 197, 333, 847, 908, 1174}},
      {CV::D10Android, {128, 308, 130, 199, 335, 824, 886, 1170}},
      {CV::D101Android, {130, 310, 132, 201, 337, 831, 893, 1181}},
  };
  const char* const Names[8] = {"TObject",           "IInterface", "Free", "TMethod",
                                "TInterfacedObject", "AllocMem",   "Move", "GetMemory"};
  // The eight columns of a case, Names and the first eight run references are read with one index,
  // so their orders must agree. Free is always two rows after TObject, as 177 and 179 on Win32
  // show, with the constructor between them.
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    const auto Nine = NineRunReferences();
    // The slots must be empty before the rows are registered; otherwise a reference left from the
    // member before could pass for one set by this member.
    for (TAbsElement** Ref : Nine) EXPECT_EQ(*Ref, nullptr);
    RegisterRows(C.Compiler);
    const TSystemRowTable& T = *SystemTableOf(C.Compiler);
    // Nine slots are cleared and tested for null, but only the first eight are compared with a
    // row.
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(*Nine[i], Row(C.Rows[i])) << Names[i];
      EXPECT_EQ(T.Text(T.Rows[C.Rows[i] - 1].Name), Names[i]);
      // TObject and IInterface, the indices 0 and 1, are root types and reach their slots without
      // the Ref column. The six others have to be marked in the table, which is what the
      // comparison with 2 says.
      EXPECT_EQ(T.Rows[C.Rows[i] - 1].Ref != TSystemRowRef::None, i >= 2) << Names[i];
    }
    int Stores = 0;
    for (std::uint32_t r = 0; r < T.NumRows; ++r) Stores += T.Rows[r].Ref != TSystemRowRef::None;
    // The loop above found six marked rows. A total of six shows that there is no further one,
    // which could overwrite a slot later in the run.
    EXPECT_EQ(Stores, 6);
    EXPECT_EQ(Describe(Row(C.Rows[0])), "type TObject ktClass");
    EXPECT_EQ(Describe(Row(C.Rows[1])), "type IInterface ktInterface");
    EXPECT_EQ(Describe(Row(C.Rows[2])), "sproc Free of TObject() {33}");
    EXPECT_EQ(Describe(Row(C.Rows[3])), "type TMethod ktRecord");
    EXPECT_EQ(Describe(Row(C.Rows[5])), "func AllocMem(46 NativeInt): Pointer");
    EXPECT_EQ(Describe(Row(C.Rows[6])), "proc Move(48 -, 50 -, 46 NativeInt)");
    EXPECT_EQ(Describe(Row(C.Rows[7])), "func GetMemory(46 NativeInt): Pointer [cdecl]");
    // Free follows TObject's constructor; TObject's methods and
    // IInterface's three are theirs, TMethod's rows follow it.
    EXPECT_EQ(Describe(Row(C.Rows[0] + 1)), "ctor Create of TObject() {33}");
    EXPECT_EQ(MemberNames(RunPredefined().PredefinedIInterfaceRoot),
              (std::vector<std::string>{"QueryInterface", "_AddRef", "_Release"}));
    EXPECT_EQ(MemberNames(RunPredefined().PredefinedTMethodType),
              (std::vector<std::string>{"Code", "Data", "Equal", "NotEqual", "GreaterThan",
                                        "GreaterThanOrEqual", "LessThan", "LessThanOrEqual"}));
    EXPECT_EQ(RunPredefined().PredefinedTObjectRoot->Owner(), nullptr);
    // For a class or interface Owner() is the type it descends from, while for a field or method
    // it is the type that declares it. Code that collects the members of a type by owner has to
    // leave types out for this reason, as TypesAndTheirMembers does.
    EXPECT_EQ(RunPredefined().PredefinedTInterfacedObjectType->Owner(),
              RunPredefined().PredefinedTObjectRoot);
    EXPECT_EQ(NamedAs<TPascalType>(C.Compiler, "IDispatch")->Owner(),
              RunPredefined().PredefinedIInterfaceRoot);
    // Ends the run inside the loop so that the clearing can be seen while the test still goes on.
    // The slots are fetched anew for the check, and the run is opened again for the next case and
    // for the registrations after the loop.
    EndRun();
    for (TAbsElement** Ref : NineRunReferences()) EXPECT_EQ(*Ref, nullptr);
    BeginRun();
  }
  // Through the entry, the last member run holds the references.
  Register(CV::D10OSX);
  EXPECT_EQ(RunPredefined().PredefinedMove, Lookup("move"));
  EXPECT_EQ(RunPredefined().PredefinedGetMemory, Lookup("getmemory"));
  EXPECT_EQ(RunPredefined().PredefinedTInterfacedObjectType, Lookup("tinterfacedobject"));
  // A second member registered in the same run. The references must now lead to its elements and
  // not to those of OS X; looking the names up in the identifier array gives the newest ones to
  // compare with.
  Register(CV::D101Android);
  EXPECT_EQ(RunPredefined().PredefinedTMethodType, Lookup("tmethod"));
  EXPECT_EQ(RunPredefined().PredefinedTObjectFree->Owner(), Lookup("tobject"));
}

// Every member but Win32 is written as the rows it adds to, drops from and
// changes in the member it is based on. Rows are paired by name and owner
// in order (the longest common run); a row dropped and added unchanged
// elsewhere is moved; the rows of the last column were replaced by a row of
// their name (counted as dropped and added) rather than changed.
TEST_F(SystemD10, EachMemberAddsDropsAndChangesItsRows) {
  const struct {
    CV Compiler, Base;
    // The counts after moved rows have been taken out and replaced pairs put in. Added less
    // dropped is the difference of the two table sizes, while changed and moved rows leave the
    // size alone: for OS X 73 - 97 = -24 = 1236 - 1260.
    int Added, Dropped, Changed, Moved;
    // Where given, the entries must add up to Added and Dropped and agree with the columns of
    // kMembers. For iOS device the constants go from 232 by 28 added and 13 dropped to 247, and
    // the types from 244 by 15 and 28 to 231.
    std::map<std::string, int> AddedByOp, DroppedByOp;  // empty: not compared
    std::set<std::string> Replaced;
  } Cases[] = {
      {CV::D10Win64, CV::D10Win32, 12, 6, 34, 1, {}, {}, {}},
      {CV::D10OSX, CV::D10Win32, 73, 97, 10, 0, {}, {}, {}},
      {CV::D10iOSDev,
       CV::D10Win32,
       89,
       134,
       46,
       1,
       {{"const", 28}, {"type", 15}, {"function", 14}, {"field", 13}, {"var", 10}, {"method", 7}, {"procedure", 2}},
       {{"field", 39}, {"type", 28}, {"var", 21}, {"function", 16}, {"const", 13}, {"procedure", 12}, {"method", 5}},
       {"UTF8CompareLocale", "SetUTF8CompareLocale", "FPower10", "BeginThread"}},
      {CV::D10iOSDev64, CV::D10iOSDev, 1, 1, 0, 0, {{"field", 1}}, {{"field", 1}}, {}},
      {CV::D10iOSSim,
       CV::D10OSX,
       10,
       19,
       11,
       0,
       {{"const", 4}, {"type", 1}, {"field", 1}, {"method", 4}},
       {{"const", 1}, {"type", 8}, {"field", 5}, {"method", 5}},
       {}},
      {CV::D10Android,
       CV::D10iOSDev,
       21,
       7,
       3,
       0,
       {{"function", 1}, {"type", 1}, {"field", 13}, {"var", 6}},
       {{"const", 3}, {"type", 1}, {"field", 3}},
       {}},
      {CV::D101Android,
       CV::D10Android,
       13,
       2,
       5,
       0,
       {{"type", 6}, {"field", 3}, {"procedure", 4}},
       {{"method", 1}, {"var", 1}},
       {}},
  };
  // Indexed by the value of the operation, so the order is that of TSystemRowOp. The words are
  // also the keys of the expected maps above and have to be spelled alike in both.
  const char* const OpName[] = {"var", "const", "type", "root", "field", "function", "procedure", "method"};
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    const TSystemRowTable& A = *SystemTableOf(C.Base);
    const TSystemRowTable& B = *SystemTableOf(C.Compiler);
    // A is the base and B the member under test, so a row found only in A was dropped and one
    // found only in B was added.
    const std::size_t N = A.NumRows, M = B.NumRows;
    // The keys are built once before the comparison. The table below looks at about 1.6 million
    // pairs of rows for Win32 and Win64, and building the texts anew for each would be slow.
    std::vector<std::string> KA(N), KB(M);
    for (std::size_t i = 0; i < N; ++i) KA[i] = RowKey(A, static_cast<std::uint32_t>(i));
    for (std::size_t j = 0; j < M; ++j) KB[j] = RowKey(B, static_cast<std::uint32_t>(j));
    // Longest common subsequence of the keys.
    std::vector<std::uint16_t> L((N + 1) * (M + 1), 0);
    // The cell (i, j) holds how many keys can be paired, in order, between A from row i on and B
    // from row j on. The extra last row and column stay 0 and stand for a table that is used up.
    // The lambda hides the At that other tests use to describe a row.
    const auto At = [&](std::size_t i, std::size_t j) -> std::uint16_t& { return L[i * (M + 1) + j]; };
    // Filled from the end, because a cell is worked out from its neighbours at i + 1 and j + 1.
    // The index is tested before it is lowered, which lets an unsigned index stop after 0 without
    // wrapping round.
    for (std::size_t i = N; i-- > 0;)
      for (std::size_t j = M; j-- > 0;)
        At(i, j) = KA[i] == KB[j] ? At(i + 1, j + 1) + 1 : std::max(At(i + 1, j), At(i, j + 1));
    std::vector<std::pair<std::size_t, std::size_t>> Pairs;
    std::vector<std::size_t> OnlyA, OnlyB;
    std::size_t i = 0, j = 0;
    // Walks forward along one longest pairing. With the keys a, b, c in A and a, c in B, the cell
    // (0, 0) is 2: a is paired, then at b the cell below holds 1 and the one beside it 0, so b is
    // dropped, and c is paired.
    while (i < N && j < M) {
      if (KA[i] == KB[j]) {
        Pairs.emplace_back(i++, j++);
      } else if (At(i + 1, j) >= At(i, j + 1)) {
        // Also taken when both directions are equally good, so that of two possible pairings the
        // same one is always chosen. The expected figures rest on this, as another choice could
        // pair other overloads and change the number of changed rows.
        OnlyA.push_back(i++);
      } else {
        OnlyB.push_back(j++);
      }
    }
    // When one table is used up, whatever is left of the other has no partner. At most one of
    // these two loops has anything to do.
    for (; i < N; ++i) OnlyA.push_back(i);
    for (; j < M; ++j) OnlyB.push_back(j);
    int Moved = 0;
    for (auto a = OnlyA.begin(); a != OnlyA.end();) {
      // Looks for the full text, not just the key, so a row that was moved and altered at the same
      // time stays one dropped and one added row.
      auto b = std::find_if(OnlyB.begin(), OnlyB.end(), [&](std::size_t y) {
        return RowText(A, static_cast<std::uint32_t>(*a)) == RowText(B, static_cast<std::uint32_t>(y));
      });
      if (b == OnlyB.end()) {
        ++a;
        continue;
      }
      // Both entries are taken out, so one added row can explain only one dropped row, and neither
      // is counted again below. Erasing from OnlyA yields the next element, which is why this path
      // does not advance the iterator itself.
      OnlyB.erase(b);
      a = OnlyA.erase(a);
      ++Moved;
    }
    std::map<std::string, int> AddedByOp, DroppedByOp;
    for (std::size_t y : OnlyB) ++AddedByOp[OpName[static_cast<int>(B.Rows[y].Op)]];
    for (std::size_t x : OnlyA) ++DroppedByOp[OpName[static_cast<int>(A.Rows[x].Op)]];
    int Changed = 0;
    for (const auto& [x, y] : Pairs) {
      // Example: Win32 has a procedure FPower10 and iOS device a function of that name, so both
      // have the key "FPower10 of " and are paired. Being listed in Replaced, the pair counts as
      // one function added and one procedure dropped, not as one changed row. The difference in
      // size stays the same either way.
      if (C.Replaced.count(std::string(B.Text(B.Rows[y].Name)))) {
        ++AddedByOp[OpName[static_cast<int>(B.Rows[y].Op)]];
        ++DroppedByOp[OpName[static_cast<int>(A.Rows[x].Op)]];
      } else {
        // Pairs are alike in name and owner by construction, so a difference of the full text lies
        // in another column, such as type, parameters, directives or value.
        Changed += RowText(A, static_cast<std::uint32_t>(x)) != RowText(B, static_cast<std::uint32_t>(y));
      }
    }
    int Added = 0, Dropped = 0;
    // The totals are taken from the maps, not from the sizes of OnlyA and OnlyB, because the
    // replaced pairs are counted in the maps alone.
    for (const auto& [Op, Count] : AddedByOp) Added += Count;
    for (const auto& [Op, Count] : DroppedByOp) Dropped += Count;
    EXPECT_EQ(Added, C.Added);
    EXPECT_EQ(Dropped, C.Dropped);
    EXPECT_EQ(Changed, C.Changed);
    EXPECT_EQ(Moved, C.Moved);
    // An empty map in a case means that the split by operation was not written down, not that
    // nothing was added. The totals above are compared in any case.
    if (!C.AddedByOp.empty()) {
      EXPECT_EQ(AddedByOp, C.AddedByOp);
      EXPECT_EQ(DroppedByOp, C.DroppedByOp);
    }
    // Checks the expected figures against the table sizes without the pairing, so a mistake in the
    // figures can be told from one in the comparison.
    EXPECT_EQ(static_cast<int>(M) - static_cast<int>(N), C.Added - C.Dropped);
  }
}

// Sample rows of every member by name (and which of several of that name):
// kind, type, parameters, directives, visibility, class flag and value text.
TEST_F(SystemD10, SampleRows) {
  const struct {
    CV Compiler;
    const char* Name;
    // Counts the rows of that name from 1 in table order, over all owners: the third Create of
    // Win32 belongs to TGUID and the eighth to HPPGENAttribute. A new Create further up shifts the
    // numbers of those after it.
    int Nth;
    // In the text a number before a parameter's type is its kind, "-" a missing type, "=" a
    // default, "#6" the ordinal of an enumeration value, "<1>" the count of generic parameters and
    // "{33}" the visibility. A constant without "=" has no value text, and "none:" stands for a
    // name the member does not register.
    const char* Text;
  } Cases[] = {
      {CV::D10Win32, "ModuleIsLib", 1, "var ModuleIsLib: Boolean"},
      {CV::D10Win32, "HInstance", 1, "var HInstance: -"},
      {CV::D10Win32, "DllProcEx", 1, "var DllProcEx: - [absolute]"},
      {CV::D10Win32, "dbkFCallWrapperAddr", 1, "var dbkFCallWrapperAddr: Pointer"},
      {CV::D10Win32, "HINST", 1, "type HINST ktUnknown"},
      {CV::D10Win32, "VclInit", 1, "proc VclInit(46 Boolean, 46 Boolean, 46 LongInt, 46 Boolean) [cdecl]"},
      {CV::D10Win32, "dliNoteEndProcessing", 1, "const dliNoteEndProcessing of dliNotification #6"},
      {CV::D10Win32, "IntPtr", 1, "type IntPtr ktInt32"},
      {CV::D10Win32, "MarshaledAString", 1, "type MarshaledAString ktPAnsiChar"},
      {CV::D10Win32, "S_FALSE", 1, "const S_FALSE = \"$00000001\""},
      {CV::D10Win32, "vmtSelfPtr", 1, "const vmtSelfPtr = \"0\""},
      {CV::D10Win32, "vmtEquals", 1, "const vmtEquals"},
      {CV::D10Win32, "NumSmallBlockTypes", 1, "const NumSmallBlockTypes = \"55\""},
      {CV::D10Win32, "tfCRLF", 1, "const tfCRLF = \"$1\""},
      {CV::D10Win32, "TArray", 1, "type TArray<1> ktArrayDyn"},
      {CV::D10Win32, "GetInterface", 1, "sfunc GetInterface of TObject(47 TObject, 52 -): Boolean {33}"},
      {CV::D10Win32, "Dispatch", 1, "sproc Dispatch of TObject(50 -) [virtual] {33}"},
      {CV::D10Win32, "Destroy", 1, "dtor Destroy of TObject() [virtual] {33}"},
      {CV::D10Win32, "GetDisposed", 1, "sfunc GetDisposed of TObject(): Boolean {31}"},
      {CV::D10Win32, "NewInstance", 1, "sfunc NewInstance of TObject(): TObject [virtual] {33} class"},
      {CV::D10Win32, "Create", 3,
       "sfunc Create of TGUID(47 ktArrayDyn, 46 Cardinal, 46 Boolean =): TGUID [overload] {33} class"},
      {CV::D10Win32, "FFlag", 1, "field FFlag of StoredAttribute: Boolean {0}"},
      {CV::D10Win32, "Create", 8, "ctor Create of HPPGENAttribute(47 Integer, 47 UnicodeString =) [overload] {33}"},
      {CV::D10Win32, "FAlign", 1, "field FAlign of AlignAttribute: Integer {0}"},
      {CV::D10Win32, "Sleep0Threshold", 1, "const Sleep0Threshold of TSpinWait = \"5\""},
      {CV::D10Win32, "FLock", 1, "field FLock of TSpinLock: Integer {29}"},
      {CV::D10Win32, "QueueWaiter", 1, "sproc QueueWaiter of TMonitor(49 TWaitingThread) {33}"},
      {CV::D10Win32, "TryEnter", 1, "sfunc TryEnter of TMonitor(): Boolean [overload] {0}"},
      {CV::D10Win32, "Create", 11, "sfunc Create of TMonitor(): PMonitor {29} class"},
      {CV::D10Win32, "MonitorEnter", 1, "func MonitorEnter(47 TObject, 46 Cardinal =): Boolean"},
      {CV::D10Win32, "QueryInterface", 1, "sfunc QueryInterface of IInterface(47 TGUID, 52 -): HRESULT [stdcall] {33}"},
      {CV::D10Win32, "GetCurrent", 2, "sfunc GetCurrent of IEnumerator<1>(): T {33}"},
      {CV::D10Win32, "Invoke", 1,
       "sfunc Invoke of IDispatch(46 Integer, 47 TGUID, 46 Integer, 46 Word, 50 -, 46 Pointer, 46 Pointer, "
       "46 Pointer): HRESULT [stdcall] {33}"},
      {CV::D10Win32, "objDestroyingFlag", 1, "const objDestroyingFlag of TInterfacedObject"},
      {CV::D10Win32, "__MarkDestroying", 1, "sproc __MarkDestroying of TInterfacedObject(48 -) {31} class"},
      {CV::D10Win32, "QueryInterface", 3,
       "sfunc QueryInterface of TContainedObject(47 TGUID, 52 -): HRESULT [stdcall, virtual] {31}"},
      {CV::D10Win32, "_Create", 1, "ctor _Create of TClassHelperBase(46 TObject) {31}"},
      {CV::D10Win32, "UTF8String", 1, "type UTF8String ktAnsiString"},
      {CV::D10Win32, "VObject", 1, "field VObject of TVarRec: TObject {33}"},
      {CV::D10Win32, "Create", 15, "ctor Create of TMarshal() {36}"},
      {CV::D10Win32, "ReadPtr", 1, "sfunc ReadPtr of TMarshal(46 TPtrWrapper, 46 NativeInt =): TPtrWrapper {36} class"},
      {CV::D10Win32, "FixString", 1,
       "sfunc FixString of TMarshal(49 UnicodeString): TPtrWrapper [overload] {36} class"},
      {CV::D10Win32, "RaiseList", 1, "func RaiseList(): Pointer [deprecated]"},
      {CV::D10Win32, "HPrevInst", 1, "var HPrevInst: LongWord [deprecated]"},
      {CV::D10Win32, "CmdLine", 1, "var CmdLine: PChar [platform]"},
      {CV::D10Win32, "UTF8CompareLocale", 1, "var UTF8CompareLocale: Cardinal"},
      {CV::D10Win32, "sLineBreak", 1, "const sLineBreak"},
      {CV::D10Win32, "HINST", 2, "type HINST ktUInt32"},
      {CV::D10Win32, "FindResource", 1, "func FindResource(46 HMODULE, 46 PChar, 46 PChar): TResourceHandle [stdcall]"},
      {CV::D10Win32, "GetMemoryManager", 2, "proc GetMemoryManager(49 TMemoryManagerEx) [overload]"},
      {CV::D10Win32, "GetHeapStatus", 1, "func GetHeapStatus(): THeapStatus [deprecated, platform]"},
      {CV::D10Win32, "BeginThread", 1,
       "func BeginThread(46 Pointer, 46 LongWord, 46 TThreadFunc, 46 Pointer, 46 LongWord, 49 TThreadID): THandle"},
      {CV::D10Win32, "fmClosed", 1, "const fmClosed = \"$D7B0\""},
      {CV::D10Win32, "Flush", 1, "func Flush(49 Text): Integer"},
      {CV::D10Win32, "MoveChars", 1, "proc MoveChars(48 -, 50 -, 46 Integer)"},
      {CV::D10Win32, "feeDENORMALOPERAND", 1, "const feeDENORMALOPERAND"},
      {CV::D10Win32, "ferALLROUND", 1, "const ferALLROUND = \"$0C00\""},
      {CV::D10Win32, "FRaiseExcept", 1, "proc FRaiseExcept(46 UInt32, 46 Boolean =)"},
      {CV::D10Win32, "UTF8Encode", 3, "proc UTF8Encode(47 UnicodeString, 49 ktArrayDyn) [overload]"},
      {CV::D10Win32, "UTF8Decode", 1, "func UTF8Decode(47 TFileIOFunc): TFileIOFunc [deprecated]"},
      {CV::D10Win32, "LoadResourceModule", 1, "func LoadResourceModule(46 PChar, 46 Boolean =): THandle"},
      {CV::D10Win32, "Module", 1, "field Module of TResStringRec: - {33}"},
      {CV::D10Win32, "Explicit", 2, "op Explicit of TSingleRec(46 TSingleRec): Extended {33}"},
      {CV::D10Win32, "SineCosine", 1, "proc SineCosine(47 Double, 49 Double, 49 Double) [overload]"},
      {CV::D10Win32, "ExitProcessTLS", 1, "field ExitProcessTLS of TInitContext: - {33}"},
      {CV::D10Win32, "Pos", 2, "func Pos(47 UnicodeString, 47 UnicodeString, 46 Integer =): Integer [overload]"},
      {CV::D10Win32, "SetCodePage", 1, "proc SetCodePage(49 TRaiseExceptObjProc, 46 Word, 46 Boolean =)"},
      {CV::D10Win32, "DynArraySetLength", 1,
       "proc DynArraySetLength(49 Pointer, 46 Pointer, 46 NativeInt, 46 PNativeInt)"},
      {CV::D10Win32, "DoubleToComp", 1, "proc DoubleToComp(46 Double, 49 Comp) [cdecl]"},
      {CV::D10Win32, "FPower10", 1, "proc FPower10() [deprecated]"},
      {CV::D10Win32, "reObjectDisposed", 1, "const reObjectDisposed of TRuntimeError #28"},
      {CV::D10Win32, "GetLastError", 1, "func GetLastError(): Integer [stdcall]"},
      {CV::D10Win32, "UnicodeFromLocaleChars", 1,
       "func UnicodeFromLocaleChars(46 Cardinal, 46 Cardinal, 46 PLongBool, 46 Integer, 46 PWideChar, "
       "46 Integer): Integer [overload]"},

      {CV::D10Win64, "FSSegBase", 1, "const FSSegBase"},
      {CV::D10Win64, "PInitContext", 1, "type PInitContext ktUnknown"},
      {CV::D10Win64, "VclInit", 1, "proc VclInit(46 Boolean, 46 Boolean, 46 HINST, 46 Boolean) [cdecl]"},
      {CV::D10Win64, "IntPtr", 1, "type IntPtr ktInt64"},
      {CV::D10Win64, "UIntPtr", 1, "type UIntPtr ktUInt64"},
      {CV::D10Win64, "vmtArcOffset", 1, "const vmtArcOffset = \"0\""},
      {CV::D10Win64, "vmtSelfPtr", 1, "const vmtSelfPtr"},
      {CV::D10Win64, "CPP_ABI_2", 1, "sproc CPP_ABI_2 of TObject() [virtual] {33}"},
      {CV::D10Win64, "_Filler", 1, "field _Filler of TInterfaceEntry: UInt32 {33}"},
      {CV::D10Win64, "THandle", 1, "type THandle ktUInt64"},
      {CV::D10Win64, "NumSmallBlockTypes", 1, "const NumSmallBlockTypes = \"46\""},
      {CV::D10Win64, "TVarArgList", 1, "type TVarArgList ktPointer"},
      {CV::D10Win64, "RaiseList", 1, "none: RaiseList"},
      {CV::D10Win64, "RaiseExceptionProc", 1, "var RaiseExceptionProc: TRaiseExceptionProc"},
      {CV::D10Win64, "HGLOBAL", 1, "type HGLOBAL ktUInt64"},
      {CV::D10Win64, "feeALLEXCEPT", 1, "const feeALLEXCEPT = \"$003F\""},
      {CV::D10Win64, "femALLEXCEPT", 1, "const femALLEXCEPT = \"$1F80\""},
      {CV::D10Win64, "ferTOWARDZERO", 1, "const ferTOWARDZERO = \"$6000\""},
      {CV::D10Win64, "DLLSaveEBP", 1, "none: DLLSaveEBP"},
      {CV::D10Win64, "ExitDllJmpBuf", 1, "field ExitDllJmpBuf of TInitContext: TInitContext {33}"},
      {CV::D10Win64, "ContextRecord", 1, "field ContextRecord of TExceptionPointers: TExceptionPointers {33}"},
      {CV::D10Win64, "FPower10", 1, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},

      {CV::D10OSX, "ExeBaseAddress", 1, "const ExeBaseAddress"},
      {CV::D10OSX, "CodeSegSize", 1, "var CodeSegSize: Byte [platform]"},
      {CV::D10OSX, "GetTextStart", 1, "func GetTextStart(): NativeInt [platform]"},
      {CV::D10OSX, "GetThisModuleHandle", 1, "func GetThisModuleHandle(): -"},
      {CV::D10OSX, "DelphiLookup", 1, "field DelphiLookup of TUnwinder: - {33}"},
      {CV::D10OSX, "GetUnwinder", 1, "proc GetUnwinder(49 TUnwinder)"},
      {CV::D10OSX, "SysRegisterIPLookupFunc", 1,
       "func SysRegisterIPLookupFunc(46 NativeUInt, 46 NativeUInt, 46 Pointer, 46 NativeUInt, 46 TUnwinderLookup): "
       "LongBool"},
      {CV::D10OSX, "ArgValues", 1, "var ArgValues: TRaiseExceptionProc [platform]"},
      {CV::D10OSX, "envp", 1, "var envp: PPChar [platform]"},
      {CV::D10OSX, "CoreDumpEnabled", 1, "var CoreDumpEnabled: Boolean [platform]"},
      {CV::D10OSX, "UTF8CompareLocale", 1, "func UTF8CompareLocale(): Pointer"},
      {CV::D10OSX, "SetUTF8CompareLocale", 1, "func SetUTF8CompareLocale(47 UnicodeString): Boolean [platform]"},
      {CV::D10OSX, "FindResource", 1, "func FindResource(46 HMODULE, 46 PChar, 46 PChar): TResourceHandle"},
      {CV::D10OSX, "PTHREAD_ATTR_SIZE", 1, "const PTHREAD_ATTR_SIZE = \"36\""},
      {CV::D10OSX, "opaque", 1, "field opaque of TSchedParam: <ktArrayDyn> {33}"},
      {CV::D10OSX, "__sig", 1, "field __sig of pthread_attr_t: LongInt {33}"},
      {CV::D10OSX, "BeginThread", 1,
       "func BeginThread(46 PThreadAttr, 46 TThreadFunc, 46 Pointer, 49 TThreadID): Integer"},
      {CV::D10OSX, "CodeSegEnd", 1, "field CodeSegEnd of TLibModule: NativeUInt [platform] {33}"},
      {CV::D10OSX, "GetModuleFileName", 1, "func GetModuleFileName(46 HMODULE, 46 PChar, 46 Integer): Integer"},
      {CV::D10OSX, "HandlerEBP", 1, "field HandlerEBP of TRaisedException: LongWord {33}"},
      {CV::D10OSX, "Prev", 1, "field Prev of TRaisedException: PRaisedException {33}"},
      {CV::D10OSX, "StringCodePage", 3, "func StringCodePage(47 TExceptionRecord): Word [overload]"},
      {CV::D10OSX, "reCodesetConversion", 1, "const reCodesetConversion of TRuntimeError #28"},
      {CV::D10OSX, "GetLastError", 1, "func GetLastError(): Integer"},
      {CV::D10OSX, "ModuleCacheID", 1, "func ModuleCacheID(): Cardinal"},
      {CV::D10OSX, "LocaleCharsFromUnicode", 2,
       "func LocaleCharsFromUnicode(47 PLongBool, 46 Cardinal, 46 PWideChar, 46 Integer, 46 PLongBool, 46 Integer, "
       "46 PLongBool, 46 PLongBool): Integer [overload]"},
      {CV::D10OSX, "CP_UTF7", 1, "const CP_UTF7 = \"65000\""},
      {CV::D10OSX, "LibCPP", 1, "const LibCPP = \"stdc++\""},

      {CV::D10iOSDev, "TlsStart", 1, "var TlsStart: NativeInt"},
      {CV::D10iOSDev, "VclInit", 1, "proc VclInit(46 Boolean, 46 Boolean, 46 PackageInfo, 46 Boolean) [cdecl]"},
      {CV::D10iOSDev, "MarshaledAString", 1, "type MarshaledAString ktUnknown"},
      {CV::D10iOSDev, "vtBoolean", 1, "const vtBoolean = \"1\""},
      {CV::D10iOSDev, "vtAnsiString", 1, "const vtAnsiString"},
      {CV::D10iOSDev, "vmtParent", 1, "const vmtParent"},
      {CV::D10iOSDev, "vmtObjRelease", 1, "const vmtObjRelease"},
      {CV::D10iOSDev, "hfMonitorOffset", 1, "const hfMonitorOffset = \"0\""},
      {CV::D10iOSDev, "__ObjAddRef", 1, "sfunc __ObjAddRef of TObject(): Integer [virtual] {33}"},
      {CV::D10iOSDev, "Destroy", 1, "dtor Destroy of TObject() [virtual] {31}"},
      {CV::D10iOSDev, "CPP_ABI_3", 1, "sproc CPP_ABI_3 of TObject() [virtual] {31}"},
      {CV::D10iOSDev, "objDisposedFlag", 1, "const objDisposedFlag of TObject"},
      {CV::D10iOSDev, "FRefCount", 1, "field FRefCount of TObject: Integer {31}"},
      {CV::D10iOSDev, "__SetDisposed", 1, "sfunc __SetDisposed of TObject(48 -): Boolean {31} class"},
      {CV::D10iOSDev, "CheckForCyclesProc", 1, "type CheckForCyclesProc ktProceduralType"},
      {CV::D10iOSDev, "VObject", 1, "field VObject of TVarRec: Pointer {33}"},
      {CV::D10iOSDev, "DefaultFPSCR", 1, "var DefaultFPSCR: UInt32 [platform]"},
      {CV::D10iOSDev, "feeINVALID", 1, "const feeINVALID = \"$0001\""},
      {CV::D10iOSDev, "feeFLUSHTOZERO", 1, "const feeFLUSHTOZERO"},
      {CV::D10iOSDev, "femALLEXCEPT", 1, "const femALLEXCEPT = \"$9F00\""},
      {CV::D10iOSDev, "ferUPWARD", 1, "const ferUPWARD = \"$00400000\""},
      {CV::D10iOSDev, "SetFPSCR", 1, "proc SetFPSCR(46 UInt32) [platform]"},
      {CV::D10iOSDev, "GetFPSCR", 1, "func GetFPSCR(): UInt32 [platform]"},
      {CV::D10iOSDev, "Key", 1, "field Key of TResStringRec: MarshaledAString {33}"},
      {CV::D10iOSDev, "_URC_FAILURE", 1, "const _URC_FAILURE of TUnwindReasonCode #9"},
      {CV::D10iOSDev, "exception_cleanup", 1, "field exception_cleanup of TUnwindException: TUnwindException {33}"},
      {CV::D10iOSDev, "reserved", 1, "field reserved of TUnwindException: <ktArrayDyn> {33}"},
      {CV::D10iOSDev, "ExceptObject", 2, "field ExceptObject of TExceptionRecord: TObject {33}"},
      {CV::D10iOSDev, "ExceptObjProc", 1, "var ExceptObjProc: TGetExceptionObject"},
      {CV::D10iOSDev, "FPower10", 1, "func FPower10(46 Extended, 46 Integer): Extended [deprecated]"},
      {CV::D10iOSDev, "SetLastError", 1, "proc SetLastError(46 Integer)"},
      {CV::D10iOSDev, "LibCPP", 1, "const LibCPP = \"c++\""},

      {CV::D10iOSDev64, "_Filler", 1, "field _Filler of TInterfaceEntry: UInt32 {33}"},
      {CV::D10iOSDev64, "reserved", 1, "none: reserved"},
      {CV::D10iOSDev64, "LibCPP", 1, "const LibCPP = \"c++\""},

      {CV::D10iOSSim, "MarshaledString", 1, "type MarshaledString ktPWideChar"},
      {CV::D10iOSSim, "MarshaledAString", 1, "type MarshaledAString ktUnknown"},
      {CV::D10iOSSim, "vmtArcOffset", 1, "const vmtArcOffset"},
      {CV::D10iOSSim, "vmtParent", 1, "const vmtParent = \"0\""},
      {CV::D10iOSSim, "vmtObjAddRef", 1, "const vmtObjAddRef"},
      {CV::D10iOSSim, "__MarkDestroying", 1, "sproc __MarkDestroying of TObject(48 -) {31} class"},
      {CV::D10iOSSim, "CPP_ABI_1", 1, "none: CPP_ABI_1"},
      {CV::D10iOSSim, "QueryInterface", 2,
       "sfunc QueryInterface of TInterfacedObject(47 TGUID, 52 -): HRESULT [stdcall] {31}"},
      {CV::D10iOSSim, "Reset8087CW", 1, "proc Reset8087CW() [platform]"},
      {CV::D10iOSSim, "Set8087CW", 1, "proc Set8087CW(46 Word) [platform]"},
      {CV::D10iOSSim, "Get8087CW", 1, "func Get8087CW(): Word [platform]"},
      {CV::D10iOSSim, "SetMXCSRExceptionFlag", 1, "proc SetMXCSRExceptionFlag(46 UInt32)"},
      {CV::D10iOSSim, "LibCPP", 1, "const LibCPP = \"stdc++\""},

      {CV::D10Android, "TlsIndex", 1, "var TlsIndex: Integer"},
      {CV::D10Android, "UTF8CompareCollator", 1, "func UTF8CompareCollator(): Pointer"},
      {CV::D10Android, "UTF8CompareLocale", 1, "func UTF8CompareLocale(): MarshaledAString"},
      {CV::D10Android, "TSize_T", 1, "type TSize_T ktUInt32"},
      {CV::D10Android, "stack_size", 1, "field stack_size of pthread_attr_t: TSize_T {33}"},
      {CV::D10Android, "sched_priority", 1, "field sched_priority of pthread_attr_t: Int32 {33}"},
      {CV::D10Android, "ehtp", 1, "field ehtp of TUnwindException: NativeUInt {33}"},
      {CV::D10Android, "barrier_cache_bitpattern", 1,
       "field barrier_cache_bitpattern of TUnwindException: <ktArrayDyn> {33}"},
      {CV::D10Android, "CPPExceptionPersonality1", 1, "none: CPPExceptionPersonality1"},
      {CV::D10Android, "HICUI18N", 1, "var HICUI18N: NativeUInt"},
      {CV::D10Android, "LibICUSuffix", 1, "var LibICUSuffix: UnicodeString"},
      {CV::D10Android, "RTLVersion", 1, "const RTLVersion = \"30.00\""},
      {CV::D10Android, "LibCPP", 1, "const LibCPP = \"gnustl_static\""},

      {CV::D101Android, "RTLVersion", 1, "const RTLVersion = \"31.00\""},
      {CV::D101Android, "UTF8Char", 1, "type UTF8Char ktUnknown"},
      {CV::D101Android, "PUTF8String", 1, "type PUTF8String ktPointer"},
      {CV::D101Android, "vtChar", 1, "const vtChar = \"2\""},
      {CV::D101Android, "vtString", 1, "const vtString"},
      {CV::D101Android, "vtAnsiString", 1, "const vtAnsiString = \"11\""},
      {CV::D101Android, "FController", 1, "field FController of TAggregatedObject: IInterface {29}"},
      {CV::D101Android, "GetController", 1, "none: GetController"},
      {CV::D101Android, "Create", 12, "ctor Create of TAggregatedObject(47 IInterface) {33}"},
      {CV::D101Android, "VChar", 1, "field VChar of TVarRec: TVarRec {33}"},
      {CV::D101Android, "VAnsiString", 1, "field VAnsiString of TVarRec: Pointer {33}"},
      {CV::D101Android, "VarToWStrProc", 1, "none: VarToWStrProc"},
      {CV::D101Android, "MoveArray", 1, "proc MoveArray(46 Pointer, 46 Pointer, 46 Pointer, 46 NativeInt)"},
      {CV::D101Android, "FinalizeRecord", 1, "proc FinalizeRecord(46 Pointer, 46 Pointer)"},
      {CV::D101Android, "LibCPP", 1, "const LibCPP = \"gnustl_static\""},
  };
  // The texts show the types that were bound, not the names written in the rows. GetInterface of
  // TObject is written with a TGUID parameter but reads "47 TObject", because TGUID has its row
  // later. Such entries are right as they stand and change when the order of the types does.
  ExpectRowTexts(Cases);
}

// The fields and members of the types that differ by target, in order.
TEST_F(SystemD10, TypesAndTheirMembers) {
  const struct {
    CV Compiler;
    const char* Type;
    // In order of declaration. An empty list is a claim of its own: the type is registered on that
    // target but has no field, as TThreadAttr on OS X.
    std::vector<std::string> Fields;
  } Fields[] = {
      {CV::D10Win32, "TInterfaceEntry", {"IID", "VTable", "IOffset", "ImplGetter"}},
      {CV::D10Win64, "TInterfaceEntry", {"IID", "VTable", "IOffset", "_Filler", "ImplGetter"}},
      {CV::D10iOSDev, "TInterfaceEntry", {"IID", "VTable", "IOffset", "ImplGetter"}},
      {CV::D10iOSDev64, "TInterfaceEntry", {"IID", "VTable", "IOffset", "_Filler", "ImplGetter"}},
      {CV::D10Win32,
       "TInitContext",
       {"OuterContext", "ExcFrame", "InitTable", "InitCount", "Module", "DLLSaveEBP", "DLLSaveEBX", "DLLSaveESI",
        "DLLSaveEDI", "ExitProcessTLS", "DLLInitState", "ThreadID"}},
      {CV::D10Win64,
       "TInitContext",
       {"OuterContext", "ExcFrame", "InitTable", "InitCount", "Module", "ExitProcessTLS", "DLLInitState", "ThreadID",
        "ExitDllJmpBuf"}},
      {CV::D10OSX,
       "TInitContext",
       {"OuterContext", "InitTable", "InitCount", "Module", "DLLSaveEBP", "DLLSaveEBX", "DLLSaveESI", "DLLSaveEDI",
        "DLLInitState", "ThreadID"}},
      {CV::D10iOSDev,
       "TInitContext",
       {"OuterContext", "ExcFrame", "InitTable", "InitCount", "Module", "DLLInitState", "ThreadID"}},
      {CV::D10Win64, "TExceptionPointers", {"ContextRecord"}},
      {CV::D10Win32,
       "TVarRec",
       {"VBoolean", "VChar", "VExtended", "VString", "VPChar", "VObject", "VClass", "VWideChar", "VPWideChar",
        "VAnsiString", "VCurrency", "VVariant", "VInterface", "VWideString", "VInt64", "VUnicodeString", "_Reserved1",
        "VType"}},
      {CV::D10iOSSim,
       "TVarRec",
       {"VBoolean", "VExtended", "VObject", "VClass", "VWideChar", "VPWideChar", "VCurrency", "VVariant", "VInterface",
        "VWideString", "VInt64", "VUnicodeString", "_Reserved1", "VType"}},
      {CV::D10Android,
       "TVarRec",
       {"VBoolean", "VExtended", "VObject", "VClass", "VWideChar", "VPWideChar", "VCurrency", "VVariant", "VInterface",
        "VWideString", "VInt64", "VUnicodeString", "_Reserved1", "VType"}},
      {CV::D101Android,
       "TVarRec",
       {"VBoolean", "VChar", "VExtended", "VPChar", "VObject", "VClass", "VWideChar", "VPWideChar", "VAnsiString",
        "VCurrency", "VVariant", "VInterface", "VWideString", "VInt64", "VUnicodeString", "_Reserved1", "VType"}},
      {CV::D10OSX,
       "TUnwinder",
       {"RaiseException", "RegisterIPLookup", "UnregisterIPLookup", "DelphiLookup", "ClosestHandler"}},
      {CV::D10OSX, "TSchedParam", {"sched_priority", "opaque"}},
      {CV::D10OSX, "pthread_attr_t", {"__sig"}},
      {CV::D10OSX, "TThreadAttr", {}},
      {CV::D10OSX,
       "TLibModule",
       {"Next", "Instance", "CodeInstance", "DataInstance", "ResInstance", "TypeInfo", "Reserved", "InstanceVar",
        "InitTable", "GOT", "CodeSegStart", "CodeSegEnd"}},
      {CV::D10iOSDev,
       "TLibModule",
       {"Next", "Instance", "CodeInstance", "DataInstance", "ResInstance", "TypeInfo", "Reserved", "InstanceVar",
        "InitTable", "GOT"}},
      {CV::D10OSX,
       "TRaisedException",
       {"RefCount", "ExceptObject", "ExceptionAddr", "HandlerEBP", "Flags", "Cleanup", "Prev", "ReleaseProc"}},
      {CV::D10OSX, "TExceptionRecord", {}},
      {CV::D10iOSDev,
       "TExceptionRecord",
       {"ExceptionCode", "ExceptionFlags", "ExceptionRecord", "ExceptionAddress", "NumberParameters", "ExceptAddr",
        "ExceptObject"}},
      {CV::D10iOSDev, "TResStringRec", {"Key"}},
      {CV::D10Win32, "TResStringRec", {"Module", "Identifier"}},
      {CV::D10iOSDev,
       "TUnwindException",
       {"exception_class", "exception_cleanup", "private_1", "private_2", "reserved"}},
      {CV::D10iOSDev64, "TUnwindException", {"exception_class", "exception_cleanup", "private_1", "private_2"}},
      {CV::D10Android,
       "TUnwindException",
       {"exception_class", "exception_cleanup", "private_1", "private_2", "reserved", "barrier_cache_sp",
        "barrier_cache_bitpattern", "cleanup_cache_bitpattern", "fnstart", "ehtp", "additional", "reserved1"}},
      {CV::D10Android,
       "pthread_attr_t",
       {"flags", "stack_base", "stack_size", "guard_size", "sched_policy", "sched_priority"}},
      {CV::D101Android, "TAggregatedObject", {"FController"}},
  };
  for (const auto& C : Fields) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler) + " " + C.Type);
    RegisterRows(C.Compiler);
    const auto* T = NamedAs<TPascalType>(C.Compiler, C.Type);
    // Stops the test before a missing type is read through. The scope above names the compiler and
    // the type, so the failure shows which case it was.
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(FieldNames(T), C.Fields);
    // HasField() is kept apart from the member list, so it is compared with the expected list as
    // well; for the empty lists it has to be false.
    EXPECT_EQ(T->HasField(), !C.Fields.empty());
  }

  // Members of TObject, TInterfacedObject and the others by target.
  const struct {
    CV Compiler;
    const char* Type;
    // Constants, fields and methods stand in one list in the order of registration, with overloads
    // repeated: TPtrWrapper has Create twice. The first entry of TInterfacedObject on Win32 is a
    // constant.
    std::vector<std::string> Members;
  } Members[] = {
      {CV::D10Win32,
       "TInterfacedObject",
       {"objDestroyingFlag", "GetRefCount", "FRefCount", "QueryInterface", "_AddRef", "_Release", "AfterConstruction",
        "BeforeDestruction", "__MarkDestroying", "NewInstance"}},
      {CV::D10iOSDev, "TInterfacedObject", {"QueryInterface", "_AddRef", "_Release"}},
      {CV::D10iOSSim, "TInterfacedObject", {"QueryInterface", "_AddRef", "_Release"}},
      {CV::D10Win32, "IDispatch", {"GetTypeInfoCount", "GetTypeInfo", "GetIDsOfNames", "Invoke"}},
      {CV::D10iOSSim, "IDispatch", {"GetTypeInfoCount", "GetTypeInfo", "GetIDsOfNames", "Invoke"}},
      {CV::D10Android, "TAggregatedObject", {"FController", "GetController", "Create"}},
      {CV::D101Android, "TAggregatedObject", {"FController", "Create"}},
      {CV::D10Win32,
       "TPtrWrapper",
       {"Value", "Create", "Create", "ToPointer", "ToInteger", "GetNilValue", "Equal", "NotEqual"}},
  };
  for (const auto& C : Members) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler) + " " + C.Type);
    RegisterRows(C.Compiler);
    EXPECT_EQ(MemberNames(NamedAs<TPascalType>(C.Compiler, C.Type)), C.Members);
  }

  // TObject: 36 methods on Win32; the reference-counting members on the
  // iOS and Android targets, the C++ ABI methods on Win64 and iOS device.
  const struct {
    CV Compiler;
    // Win64 has three methods more than Win32, 39 to 36, and the iOS device three more than its
    // simulator, 43 to 40. The two constants and the field appear together, on the same targets.
    int Methods, Constants, Fields;
  } Obj[] = {
      {CV::D10Win32, 36, 0, 0},    {CV::D10Win64, 39, 0, 0},  {CV::D10OSX, 36, 0, 0},     {CV::D10iOSDev, 43, 2, 1},
      {CV::D10iOSDev64, 43, 2, 1}, {CV::D10iOSSim, 40, 2, 1}, {CV::D10Android, 43, 2, 1}, {CV::D101Android, 43, 2, 1},
  };
  for (const auto& C : Obj) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    RegisterRows(C.Compiler);
    int Methods = 0, Constants = 0, NumFields = 0;
    for (TAbsElement* E : Rows) {
      // Types are passed over because their owner is the ancestor: without this test the classes
      // derived from TObject would be taken for members of it. What remains counts only if TObject
      // itself declares it, not a descendant.
      if (E->IsExactly(EC::ecPascalType) ||
          static_cast<TAbsBaseElement*>(E)->Owner() != RunPredefined().PredefinedTObjectRoot)
        continue;
      // IsA also accepts the classes derived from the routine class, so constructors, functions
      // and procedures are counted together. Constants and fields are tested for their exact
      // class.
      Methods += E->IsA(EC::ecAbsSubprog);
      Constants += E->IsExactly(EC::ecPascalConstant);
      NumFields += E->IsExactly(EC::ecPascalField);
    }
    EXPECT_EQ(Methods, C.Methods);
    EXPECT_EQ(Constants, C.Constants);
    EXPECT_EQ(NumFields, C.Fields);
    // TRuntimeError: 29 values on Windows, 31 elsewhere, numbered in order.
    const bool Windows = C.Compiler == CV::D10Win32 || C.Compiler == CV::D10Win64;
    auto* RE = NamedAs<TPascalType>(C.Compiler, "TRuntimeError");
    EXPECT_EQ(RE->Members().Count(), Windows ? 29 : 31);
    // The targets outside Windows have two more values before this one, which raises its ordinal
    // from 27 to 29. The same ordinal can thus mean different errors: 28 is reObjectDisposed on
    // Win32 and reCodesetConversion on OS X.
    EXPECT_EQ(NamedAs<TPascalConstant>(C.Compiler, "rePlatformNotImplemented")->EnumOrdinal(), Windows ? 27u : 29u);
    // TMonitor and its four nested types on every target.
    auto* Mon = NamedAs<TPascalType>(C.Compiler, "TMonitor");
    for (const char* N : {"PWaitingThread", "TWaitingThread", "TSpinWait", "TSpinLock"})
      EXPECT_EQ(NamedAs<TPascalType>(C.Compiler, N)->NestedOuter(), Mon) << N;
    // Compared on every target, so a difference between the targets in the layout of TMonitor is
    // noticed even where no sample row covers it.
    EXPECT_EQ(FieldNames(Mon),
              (std::vector<std::string>{"FLockCount", "FRecursionCount", "FOwningThread", "FLockEvent", "FSpinCount",
                                        "FWaitQueue", "FQueueLock", "CacheLineSize", "FDefaultSpinCount"}));
    EXPECT_EQ(MemberNames(NamedAs<TPascalType>(C.Compiler, "TSpinLock")),
              (std::vector<std::string>{"FLock", "Enter", "Exit"}));
  }
  // TMarshal's 69 methods are public or published.
  RegisterRows(CV::D10Win32);
  const auto* Marshal = NamedAs<TPascalType>(CV::D10Win32, "TMarshal");
  int N = 0;
  for (const TAbsBaseElement* M : Marshal->Members()) N += M->ClassScope() == EF::efPubOrPub_Member;
  // Members are kept in two lists, and the class methods of TMarshal would be missed if only the
  // first were read.
  for (const TAbsBaseElement* M : Marshal->ClassMembers()) N += M->ClassScope() == EF::efPubOrPub_Member;
  EXPECT_EQ(N, 69);
  // N counts the public or published ones and this the members of both lists. Since both are 69,
  // there is no member with another visibility.
  EXPECT_EQ(Marshal->Members().Count() + Marshal->ClassMembers().Count(), 69);
}

// Names registered twice: a type name finds the first type of its name, an
// identifier the one registered last; the targets differ in which early
// types they register. Intrinsic names the member registers again stand
// twice. A generic type answers to its name with its parameter count.
TEST_F(SystemD10, TypesRegisteredTwiceAndTheNamesThatFindThem) {
  {
    constexpr CV C = CV::D10Win32;
    RegisterRows(C);
    auto* Hinst1 = Named(C, "HINST");
    auto* Hinst2 = Named(C, "HINST", 2);
    // The first HINST has an unknown kind and the second, more than 800 rows later, is ktUInt32.
    // Which of them a search yields therefore decides the kind a field or result gets.
    EXPECT_EQ(RowNamed(C, "HINST"), 14u);
    EXPECT_EQ(RowNamed(C, "HINST", 2), 876u);
    // Type names and identifiers are searched by different rules, and these two lines hold them
    // apart: the first HINST for a type reference, the second for a look-up by identifier.
    EXPECT_EQ(Resolve("HINST"), Hinst1);
    EXPECT_EQ(Lookup("hinst"), Hinst2);
    EXPECT_EQ(FieldOf(NamedAs<TPascalType>(C, "TLibModule"), "Instance")->PasType(), Hinst1);
    EXPECT_EQ(RowNamed(C, "PackageInfo", 2), 797u);
    EXPECT_EQ(Describe(Named(C, "PackageInfo", 2)), "type PackageInfo ktPointer");
    EXPECT_EQ(Lookup("packageinfo"), Named(C, "PackageInfo", 2));
    // Win32's one PInitContext.
    EXPECT_EQ(RowNamed(C, "PInitContext", 2), 0u);
    EXPECT_EQ(FieldOf(NamedAs<TPascalType>(C, "TInitContext"), "OuterContext")->PasType(), Named(C, "PInitContext"));
    // Plain and generic IEnumerator, IEnumerable, IComparable.
    for (const char* Name : {"IEnumerator", "IEnumerable", "IComparable"}) {
      // The plain and the generic interface share a name, so the table tells them apart by order:
      // the plain one comes first, the generic one second. A reference has to carry the parameter
      // count to reach the second.
      auto* Plain = NamedAs<TPascalType>(C, Name);
      auto* Gen = NamedAs<TPascalType>(C, Name, 2);
      EXPECT_EQ(Plain->NumGenericParams(), 0) << Name;
      EXPECT_EQ(Gen->NumGenericParams(), 1) << Name;
      EXPECT_EQ(Resolve(Name), Plain) << Name;
      EXPECT_EQ(Resolve(std::string(Name) + "<1>"), Gen) << Name;
      EXPECT_EQ(Lookup(AsciiLowerCase(Name) + "<1>"), Gen) << Name;
    }
    EXPECT_EQ(NamedAs<TPascalStrucFunction>(C, "GetEnumerator")->ResultType(), Named(C, "IEnumerator"));
    EXPECT_EQ(NamedAs<TPascalStrucFunction>(C, "GetEnumerator", 2)->ResultType(), Named(C, "IEnumerator", 2));
    EXPECT_EQ(NamedAs<TPascalType>(C, "IEquatable")->NumGenericParams(), 1);
    EXPECT_EQ(NamedAs<TAbsSubprog>(C, "FixArray<1>")->ParamList()->at(0)->PasType(), Named(C, "TArray"));
    // Names the intrinsic routines hold before the member: the member's
    // rows take the array, both stand in their lists.
    EXPECT_EQ(Lookup("cmdline"), Named(C, "CmdLine"));
    EXPECT_EQ(Lookup("isconsole"), Named(C, "IsConsole"));
    EXPECT_EQ(Lookup("islibrary"), Named(C, "IsLibrary"));
    EXPECT_EQ(Lookup("flush"), Named(C, "Flush"));
    EXPECT_EQ(Lookup("fmclosed"), Named(C, "fmClosed"));
    EXPECT_EQ(PredefRun::Named(*Ids->FuncsList, "IsLibrary").size(), 1u);
    // Flush shows how both declarations live on. The intrinsic one stands in the list of
    // procedures and the member's, a function, in the list of functions, once each. For fmInOut
    // both are constants, so one list holds two.
    EXPECT_EQ(PredefRun::Named(*Ids->ProcsList, "Flush").size(), 1u);
    EXPECT_EQ(PredefRun::Named(*Ids->ConstsList, "fmInOut").size(), 2u);
    EXPECT_EQ(PredefRun::Named(*Ids->FuncsList, "Flush").size(), 1u);
    // PChar is the simple type of the compiler.
    const TPascalParameter* P = NamedAs<TAbsSubprog>(C, "FindResource")->ParamList()->at(1);
    // No row of the member registers PChar, so the parameter must lead to the type that was there
    // before the run. Its kind is ktPWideChar, as characters are wide by default here.
    EXPECT_EQ(P->PasType(), Resolve("PChar"));
    EXPECT_TRUE(P->PasType()->Intrinsic());
    EXPECT_EQ(P->PasTypeKind(), KT::ktPWideChar);
  }
  // The targets with an early PInitContext give it to OuterContext; OS X
  // and the iOS simulator have one HINST only, which TLibModule's fields
  // then find.
  const struct {
    CV Compiler;
    // True where PInitContext is registered twice, first with an unknown kind and later as a
    // pointer. OuterContext is bound to the first one in either case; on Win32 that is the pointer
    // itself.
    bool EarlyPInitContext;
    // Either 1 or 2. It settles the kind of the Instance field of TLibModule: with two rows the
    // field gets the early type of unknown kind, with one the ktUInt32 type.
    int Hinsts;
  } Cases[] = {
      {CV::D10Win32, false, 2},   {CV::D10Win64, true, 2},  {CV::D10OSX, true, 1},     {CV::D10iOSDev, true, 2},
      {CV::D10iOSDev64, true, 2}, {CV::D10iOSSim, true, 1}, {CV::D10Android, true, 2}, {CV::D101Android, true, 2},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(CompilerDisplayName(C.Compiler));
    RegisterRows(C.Compiler);
    auto* Outer = FieldOf(NamedAs<TPascalType>(C.Compiler, "TInitContext"), "OuterContext");
    EXPECT_EQ(Outer->PasType(), Named(C.Compiler, "PInitContext"));
    EXPECT_EQ(Outer->PasTypeKind(), C.EarlyPInitContext ? KT::ktUnknown : KT::ktPointer);
    // The look-up by identifier yields the type registered last, so the occurrence asked for
    // depends on how many there are. With an early PInitContext it is the second, which is not the
    // type that OuterContext has.
    EXPECT_EQ(Lookup("pinitcontext"), Named(C.Compiler, "PInitContext", C.EarlyPInitContext ? 2 : 1));
    EXPECT_EQ(RowNamed(C.Compiler, "HINST", 2) != 0, C.Hinsts == 2);
    auto* Instance = FieldOf(NamedAs<TPascalType>(C.Compiler, "TLibModule"), "Instance");
    EXPECT_EQ(Instance->PasType(), Named(C.Compiler, "HINST"));
    EXPECT_EQ(Instance->PasTypeKind(), C.Hinsts == 1 ? KT::ktUInt32 : KT::ktUnknown);
    EXPECT_EQ(NamedAs<TPascalFunction>(C.Compiler, "FindHInstance")->ResultType(), Named(C.Compiler, "HINST"));
    // The 64-bit pointer-sized types of Win64 only.
    const bool W64 = C.Compiler == CV::D10Win64;
    // The 64-bit iOS device goes through this as well and is expected to have the 32-bit kinds,
    // like its 32-bit counterpart. The pointer size of a target cannot be read from its name here.
    EXPECT_EQ(NamedAs<TPascalType>(C.Compiler, "IntPtr")->PasTypeKind(), W64 ? KT::ktInt64 : KT::ktInt32);
    EXPECT_EQ(NamedAs<TPascalType>(C.Compiler, "THandle")->PasTypeKind(), W64 ? KT::ktUInt64 : KT::ktUInt32);
  }
  // Win64: VclInit's HINST finds the early HINST just before it.
  RegisterRows(CV::D10Win64);
  EXPECT_EQ(NamedAs<TAbsSubprog>(CV::D10Win64, "VclInit")->ParamList()->at(2)->PasType(), Named(CV::D10Win64, "HINST"));
  // Binding depends on this order: with HINST after VclInit, the parameter would get whatever type
  // came last before it, which is what happens on iOS device below.
  EXPECT_EQ(RowNamed(CV::D10Win64, "HINST") + 1, RowNamed(CV::D10Win64, "VclInit"));
  // iOS device: VclInit names HINST one row before it is registered, and
  // finds PackageInfo, the type registered last.
  RegisterRows(CV::D10iOSDev);
  const std::size_t Vcl = RowNamed(CV::D10iOSDev, "VclInit");
  EXPECT_EQ(RowNamed(CV::D10iOSDev, "HINST"), Vcl + 1);
  EXPECT_EQ(Row(Vcl - 1)->Name(), "PackageInfo");
  // The consequence shows in the sample row of VclInit, whose third parameter reads "46
  // PackageInfo" on iOS device and "46 HINST" on Win64. Swapping the two rows in the table would
  // change both this test and that text.
  EXPECT_EQ(RowAs<TAbsSubprog>(Vcl)->ParamList()->at(2)->PasType(), Row(Vcl - 1));
  // PChar on iOS and Android: the compiler's simple type with its kind.
  for (CV C : {CV::D10iOSDev, CV::D10iOSSim, CV::D10Android}) {
    RegisterRows(C);
    const TPascalParameter* P = NamedAs<TAbsSubprog>(C, "GetModuleFileName")->ParamList()->at(1);
    EXPECT_EQ(P->PasType(), Resolve("PChar")) << CompilerDisplayName(C);
    EXPECT_TRUE(P->PasType()->Intrinsic());
  }
}

// Names only some targets register: present in the members marked 1, in
// the order Win32, Win64, OS X, iOS device, 64-bit iOS device, iOS
// simulator, Android, 10.1 Android; where a member lacks the name, no
// element of that name is registered at all.
TEST_F(SystemD10, NamesOnlySomeTargetsRegister) {
  // Position t here is character t of each Has text below, so the order cannot be changed and no
  // compiler added without rewriting all the texts.
  const CV Members[] = {CV::D10Win32,    CV::D10Win64,  CV::D10OSX,     CV::D10iOSDev,
                        CV::D10iOSDev64, CV::D10iOSSim, CV::D10Android, CV::D101Android};
  const struct {
    const char* Name;
    // One character per entry of Members. For TVarArgList "01011011" means Win64, iOS device,
    // 64-bit iOS device, Android and 10.1 Android, but not Win32, OS X or the iOS simulator.
    const char* Has;
  } Cases[] = {
      {"RaiseList", "10000000"},
      {"SetRaiseList", "10000000"},
      {"HPrevInst", "11000000"},
      {"CmdShow", "11000000"},
      {"DelayLoadInfo", "11000000"},
      {"dliNotification", "11000000"},
      {"SetDliNotifyHook2", "11000000"},
      {"TCVModInfo", "11000000"},
      {"RTLUnwindProc", "11000000"},
      {"ExceptClsProc", "11000000"},
      {"GetHeapStatus", "11000000"},
      {"GetMemoryManagerState", "11000000"},
      {"ShareMemoryManager", "11000000"},
      {"SystemThreadFuncProc", "11000000"},
      {"GetResourceModuleName", "11000000"},
      {"FSSegBase", "01000000"},
      {"TExceptionPointers", "01000000"},
      {"ExeBaseAddress", "00111111"},
      {"ArgValues", "00111111"},
      {"envp", "00111111"},
      {"CoreDumpEnabled", "00111111"},
      {"GetThisModuleHandle", "00111111"},
      {"pthread_attr_t", "00111111"},
      {"GetModuleFileName", "00111111"},
      {"ModuleCacheID", "00111111"},
      {"GetACP", "00111111"},
      {"CP_UTF8", "00111111"},
      {"TextStartAdj", "00100100"},
      {"TUnwinder", "00100100"},
      {"TRaisedException", "00100100"},
      {"TSchedParam", "00111100"},
      {"PTHREAD_ATTR_SIZE", "00111100"},
      {"TlsStart", "00011011"},
      {"TVarArgList", "01011011"},
      {"Test8087", "11100100"},
      {"Default8087CW", "11100100"},
      {"GetMXCSR", "11100100"},
      {"feeDENORMALOPERAND", "11100100"},
      {"DefaultFPSCR", "00011011"},
      {"feeFLUSHTOZERO", "00011011"},
      {"TUnwindReasonCode", "00011011"},
      {"TGetExceptionObject", "00011011"},
      {"CPPExceptionPersonality1", "00011000"},
      {"vmtObjAddRef", "00011111"},
      {"CheckForCyclesProc", "00011111"},
      {"PShortString", "11100000"},
      {"PPAnsiChar", "11100000"},
      {"UTF8String", "11100001"},
      {"RawByteString", "11100001"},
      {"UTF8Char", "00000001"},
      {"TSize_T", "00000011"},
      {"UTF8CompareCollator", "00000011"},
      {"JavaMachine", "00000011"},
      {"MoveArray", "00000001"},
      {"VarToWStrProc", "11111110"},
  };
  for (std::size_t t = 0; t < std::size(Members); ++t) {
    const CV C = Members[t];
    SCOPED_TRACE(CompilerDisplayName(C));
    // Each target gets a run of its own, opened for its compiler. Without that, names registered
    // for the target before would still be found, and the checks for missing names would fail.
    EndRun();
    BeginRun(C);
    Register(C);
    for (const auto& K : Cases) {
      const bool Has = K.Has[t] == '1';
      // Looks at the table, whereas the look-up that follows goes through the identifiers of the
      // run. A name that is in the table but was not registered, or the reverse, fails one of the
      // two.
      EXPECT_EQ(RowNamed(C, K.Name) != 0, Has) << K.Name;
      // Identifiers are looked up in lower case, while the element keeps the spelling of its row,
      // which is then compared exactly.
      const TAbsElement* E = Lookup(AsciiLowerCase(K.Name));
      if (Has) {
        ASSERT_NE(E, nullptr) << K.Name;
        EXPECT_EQ(E->Name(), K.Name);
        EXPECT_EQ(E->DeclarationBeginsLoc().Module, 1) << K.Name;
      } else {
        // Stronger than the row being absent: no element of the run may answer to the name, so a
        // type, constant or intrinsic routine that bears it would fail here too.
        EXPECT_EQ(E, nullptr) << K.Name;
      }
    }
  }
}
