// Type specifications as the code parser reads them: pointers resolved
// when their target arrives, forward classes, enumerations, subranges,
// sets, files, short strings, arrays, procedural types, distinct types,
// class references, generic parameters and instances; the numbered syntax
// errors of type specifications; and the real-world corpus read through
// its declarations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/parser/SymbolFinder.h"
#include "engine/symbols/Subprograms.h"
#include "parser/DeclParseTestSupport.h"

namespace parsertest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using KT = TPascalKindOfType;

// Each test starts its own run in SetUp, so the fixture unit is parsed anew each time and elements
// can be compared by pointer. Such a pointer holds only within its run: End, and so Restart,
// releases the element pools, so look elements up again after a restart.
class Types : public DeclParseRun {
 protected:
  // Parses the shared fixture and hands back its module index, which the tests pass to the lookups
  // so that a name is sought in this unit. Call it before any lookup: until then the run holds no
  // fixture elements.
  TModIndex Kinds() {
    TSourceModule* M = Fixture("types/Kinds.pas");
    return M->ModuleIndex();
  }
  // The location must match exactly, while the kind is a set that may hold other flags beside
  // kfRead. An element without a reference list counts as not read.
  bool HasReadAt(const TAbsBaseElement* E, TLoc Loc) const {
    const TRefList* R = E->RefList();
    if (R == nullptr) return false;
    for (std::int32_t I = 0; I < R->Count(); ++I)
      if (R->GetLocation(I).Loc == Loc && R->GetLocation(I).Kind.Contains(TKindType::kfRead)) return true;
    return false;
  }
};

// The pointer is parsed while its target is still unknown, so its base type can only be filled in
// later. Comparing with the element found by name shows that it was bound to the real record and
// not to a placeholder.
TEST_F(Types, PointerToARecordDeclaredLaterIsResolvedWhenItArrives) {
  const TModIndex M = Kinds();
  TPascalType* PNode = Type("PNode", M);
  TPascalType* TNode = Type("TNode", M);
  ASSERT_NE(PNode, nullptr);
  ASSERT_NE(TNode, nullptr);
  EXPECT_EQ(PNode->PasTypeKind(), KT::ktPointer);
  EXPECT_EQ(PNode->BaseType(), TNode);
  EXPECT_EQ(TNode->PasTypeKind(), KT::ktRecord);
  // The record is read where the pointer names it.
  EXPECT_TRUE(HasReadAt(TNode, PNode->DeclarationBeginsLoc()));
}

// The forward declaration and the full one must share one element, or the alias, which stands
// between them, would stay tied to an incomplete class.
TEST_F(Types, ForwardClassIsOneElementAndItsAliasesBecomeClasses) {
  const TModIndex M = Kinds();
  // Counted over the types of the whole run, not just this module, so a second element left behind
  // by the forward declaration would make it 2.
  EXPECT_EQ(CountNamed(*Ids->TypesList, "TForward"), 1);
  TPascalType* Fwd = Type("TForward", M);
  ASSERT_NE(Fwd, nullptr);
  EXPECT_EQ(Fwd->PasTypeKind(), KT::ktClass);
  // Declared where the full declaration stands.
  EXPECT_EQ(Fwd->DeclarationBeginsLine(), Type("TForwardAlias", M)->DeclarationBeginsLine() + 1);
  // The alias is an element of its own whose type is the class; its kind follows from that type.
  EXPECT_EQ(Type("TForwardAlias", M)->PasType(), Fwd);
  EXPECT_EQ(Type("TForwardAlias", M)->PasTypeKind(), KT::ktClass);
}

TEST_F(Types, EveryKindOfTypeSpecification) {
  const TModIndex M = Kinds();
  struct TCase {
    const char* Name;
    KT Kind;
  };
  // The table checks only the kind. What a type is built on (element, target or owner) is checked
  // one by one after the loop, since each kind keeps it in a different place.
  const TCase Cases[] = {
      {"TColor", KT::ktEnum},           {"TColors", KT::ktSet},
      {"TBytes", KT::ktFileTyped},      {"TUntyped", KT::ktFileUntyped},
      {"TMatrix", KT::ktArrayStat},     {"TDyn", KT::ktArrayDyn},
      {"TNotify", KT::ktProceduralType}, {"TIntFunc", KT::ktProceduralType},
      {"TPlain", KT::ktProceduralType}, {"TForwardClass", KT::ktClassRef},
  };
  for (const TCase& C : Cases) {
    TPascalType* T = Type(C.Name, M);
    ASSERT_NE(T, nullptr) << C.Name;
    EXPECT_EQ(T->PasTypeKind(), C.Kind) << C.Name;
  }
  // For sets, typed files and arrays the base type is the element type, whereas a short string or
  // a distinct type points to its origin through PasType.
  EXPECT_EQ(Type("TColors", M)->BaseType(), Type("TColor", M));
  EXPECT_EQ(Type("TBytes", M)->BaseType(), RunPredefined().PredefinedByte);
  EXPECT_EQ(Type("TMatrix", M)->BaseType(), RunPredefined().PredefinedInteger);
  EXPECT_EQ(Type("TDyn", M)->BaseType(), RunPredefined().PredefinedUnicodeString);
  // string[n] is a short string whatever the compiler.
  EXPECT_EQ(Type("TName", M)->PasType(), RunPredefined().PredefinedShortString);
  // type Integer: a distinct type of its own based on Integer.
  EXPECT_EQ(Type("TDistinct", M)->PasType(), RunPredefined().PredefinedInteger);
  // A class reference keeps the class it refers to as its owner, not as its base type.
  EXPECT_EQ(Type("TForwardClass", M)->Owner(), Type("TForward", M));
}

TEST_F(Types, EnumerationValuesBelongToTheirTypeInOrder) {
  const TModIndex M = Kinds();
  TPascalType* Color = Type("TColor", M);
  std::vector<std::string> Values;
  // Members come in the order of declaration, which ElementsAre checks along with the names.
  for (TAbsBaseElement* E : Color->Members()) Values.push_back(E->Name());
  EXPECT_THAT(Values, ElementsAre("clRed", "clGreen", "clBlue"));
  // Ordinals count from zero: clRed is 0, clGreen 1, clBlue 2.
  EXPECT_EQ(Const("clBlue", M)->EnumOrdinal(), 2u);
  EXPECT_TRUE(Const("clGreen", M)->IsEnumerated());
}

// A procedural type carries a subprogram element that holds its signature, and that element's type
// is the procedural type again. The two therefore refer to each other, and both directions are
// checked.
TEST_F(Types, ProceduralTypesDescribeTheirSignature) {
  const TModIndex M = Kinds();
  for (const char* Name : {"TNotify", "TIntFunc", "TPlain"}) {
    TPascalType* T = Type(Name, M);
    ASSERT_NE(T->ProcTypeSub(), nullptr) << Name;
    auto* Sub = static_cast<TAbsSubprog*>(T->ProcTypeSub());
    EXPECT_TRUE(Sub->IsProcTypeSub()) << Name;
    EXPECT_EQ(Sub->PasType(), T) << Name;
  }
  EXPECT_TRUE(Type("TIntFunc", M)->ProcTypeSub()->IsExactlyFunction());
  EXPECT_TRUE(Type("TNotify", M)->ProcTypeSub()->IsExactlyProcedure());
  // Only "of object" makes a method pointer; a reference to a routine and
  // a plain procedural type are none.
  for (const auto& [Name, MethodPointer] :
       {std::pair{"TNotify", true}, {"TIntFunc", false}, {"TPlain", false}})
    EXPECT_EQ(static_cast<TAbsSubprog*>(Type(Name, M)->ProcTypeSub())->IsMethodPointerSub(),
              MethodPointer)
        << Name;
}

// The type after the colon has no name to look up, so it is reached through the variable. It must
// still be a full class reference, owned by the class it names.
TEST_F(Types, ClassReferenceDeclaredInPlace) {
  const TModIndex M = Kinds();
  TPascalVariable* Cls = Var("Cls", M);
  ASSERT_NE(Cls, nullptr);
  EXPECT_EQ(Cls->PasTypeKind(), KT::ktClassRef);
  ASSERT_NE(Cls->PasType(), nullptr);
  EXPECT_EQ(Cls->PasType()->Owner(), Type("TForward", M));
}

// A generic is listed under its name with the number of its parameters, as in TBox<1> or TPair<2>,
// so a lookup of plain TBox would not be the same name.
TEST_F(Types, GenericParametersNameTheTypeAndItsSymbol) {
  TSourceModule* Mod = Fixture("types/Generics.pas");
  const TModIndex M = Mod->ModuleIndex();
  TPascalType* Box = Type("TBox<1>", M);
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Box->NumGenericParams(), 1);
  ASSERT_TRUE(Box->HasGenericParams());
  // Asserted rather than expected, because the next line indexes the list.
  ASSERT_EQ(Box->GenericParams()->size(), 1u);
  EXPECT_EQ((*Box->GenericParams())[0]->Name(), "T");
  TPascalType* Pair = Type("TPair<2>", M);
  ASSERT_NE(Pair, nullptr);
  EXPECT_EQ(Pair->NumGenericParams(), 2);
  EXPECT_EQ(Pair->PasTypeKind(), KT::ktRecord);
}

// An instance is identified by its generic and its resolved arguments, so every use with the same
// arguments must give the same element. Pointer equality checks this for the two aliases and for
// the nested use.
TEST_F(Types, OneGenericInstancePerArgumentListAndNestedArguments) {
  TSourceModule* Mod = Fixture("types/Generics.pas");
  const TModIndex M = Mod->ModuleIndex();
  TPascalType* Box = Type("TBox<1>", M);
  TPascalType* IntBox = Type("TIntBox", M);
  TPascalType* Other = Type("TOtherIntBox", M);
  ASSERT_NE(IntBox, nullptr);
  ASSERT_NE(IntBox->PasType(), nullptr);
  // TBox<Integer> twice: one instance.
  EXPECT_EQ(IntBox->PasType(), Other->PasType());
  // Taken after the whole unit was read, so the use nested inside TMap's argument list is counted
  // too and must not add a second one.
  EXPECT_EQ(CountNamed(*Ids->TypesList, "TBox<Integer>"), 1);
  TPascalType* Inst = IntBox->PasType();
  EXPECT_EQ(Inst->Name(), "TBox<Integer>");
  EXPECT_EQ(Inst->BaseGenericType(), Box);
  ASSERT_EQ(Inst->NumGenericArgs(), 1);
  EXPECT_EQ((*Inst->GenericArgs())[0], RunPredefined().PredefinedInteger);
  // The generic has parameters, the instance has arguments: once T is replaced by Integer no
  // parameter is left on it.
  EXPECT_FALSE(Inst->HasGenericParams());
  EXPECT_EQ(Inst->PasTypeKind(), KT::ktClass);
  // The instance's field has the argument for its type.
  TAbsBaseElement* Value = nullptr;
  for (TAbsBaseElement* E : Inst->Members())
    if (SameTextAscii(E->Name(), "Value")) Value = E;
  ASSERT_NE(Value, nullptr);
  EXPECT_EQ(Value->PasType(), RunPredefined().PredefinedInteger);

  // TPair<string, TBox<Integer>>: the inner argument is the same instance.
  TPascalType* Map = Type("TMap", M);
  ASSERT_NE(Map->PasType(), nullptr);
  TPascalType* MapInst = Map->PasType();
  // The name is built from the resolved types, not the source text: string appears as
  // UnicodeString under the Delphi 2009 compiler of this run, and no space follows the comma.
  EXPECT_EQ(MapInst->Name(), "TPair<UnicodeString,TBox<Integer>>");
  ASSERT_EQ(MapInst->NumGenericArgs(), 2);
  EXPECT_EQ((*MapInst->GenericArgs())[0], RunPredefined().PredefinedUnicodeString);
  EXPECT_EQ((*MapInst->GenericArgs())[1], Inst);
}

TEST_F(Types, AOneArgumentInstanceLeadsToItsArgumentOnlyWhenItHasNoMembers) {
  TSourceModule* Mod = Fixture("types/Generics.pas");
  const TModIndex M = Mod->ModuleIndex();
  struct TCase {
    const char* Var;
    const char* Instance;
    TPascalType* BaseType;  // what indexing or dereferencing leads to
  };
  // A null base type also marks the record case, for which the loop checks in addition that the
  // variable steers to the instance. TSeq<Byte> has no members of its own, so it leads on to Byte.
  const TCase Cases[] = {
      {"Cell", "TCell<Integer>", nullptr},
      {"Seq", "TSeq<Byte>", RunPredefined().PredefinedByte},
  };
  for (const TCase& C : Cases) {
    TPascalVariable* V = Var(C.Var, M);
    ASSERT_NE(V, nullptr) << C.Var;
    TPascalType* Inst = V->PasType();
    ASSERT_NE(Inst, nullptr) << C.Var;
    EXPECT_EQ(Inst->Name(), C.Instance);
    EXPECT_EQ(Inst->BaseType(), C.BaseType) << C.Var;
    // A record's members are reached through the record instance.
    if (C.BaseType == nullptr) {
      EXPECT_EQ(V->SteeringType(), Inst) << C.Var;
    }
  }
}

// Inside its own declaration TChain<T> means the generic itself. The field Next must point back to
// that element, and no instance with T as its argument may appear in the types list.
TEST_F(Types, AGenericNamingItselfMakesNoInstance) {
  Fixture("types/Generics.pas");
  EXPECT_EQ(CountNamed(*Ids->TypesList, "TChain<T>"), 0);
  TPascalType* Chain = Type("TChain<1>");
  ASSERT_NE(Chain, nullptr);
  TAbsBaseElement* Next = nullptr;
  for (TAbsBaseElement* E : Chain->Members())
    if (SameTextAscii(E->Name(), "Next")) Next = E;
  ASSERT_NE(Next, nullptr);
  EXPECT_EQ(Next->PasType(), Chain);
}

// Covers typed files; objects have their own row, ObjectForDotNet, in the table of syntax errors.
TEST_F(Types, TypedFilesAndObjectsAreRefusedByDotNetCompilers) {
  const std::string Typed =
      "unit U;\ninterface\ntype\n  TF = file of Integer;\nimplementation\nend.\n";
  Restart(CV::D2007NET);
  EXPECT_THAT(ErrorOf("U.pas", Typed, SF::sfUnit),
              HasSubstr(SyntaxErrorText(SE::seTypedFileForDotNet)));
  // The same file name is written again, which works because the restart has freed the first run's
  // modules. The type lookup below then sees this second run only.
  Restart(CV::D2007Win);
  EXPECT_EQ(ErrorOf("U.pas", Typed, SF::sfUnit), "");
  EXPECT_EQ(Type("TF")->PasTypeKind(), KT::ktFileTyped);
}

TEST_F(Types, EnumerationValuesNeedDelphi6) {
  // The explicit value "= 3" is what Delphi 5 refuses; a plain list of names would not show the
  // difference.
  const std::string Source = "unit U;\ninterface\ntype\n  TE = (a, b = 3);\nimplementation\nend.\n";
  Restart(CV::D5);
  EXPECT_THAT(ErrorOf("U.pas", Source, SF::sfUnit),
              HasSubstr(SyntaxErrorText(SE::seCompilerTooOld)));
  Restart(CV::D6);
  EXPECT_EQ(ErrorOf("U.pas", Source, SF::sfUnit), "");
}

// --- Syntax errors ------------------------------------------------------------------

struct TTypeError {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters and digits.
  const char* Title;
  CV Compiler;
  const char* Source;  // the text after "unit U;\ninterface\n"
  TSyntaxError Error;
};

class TypeErrors : public DeclParseRun, public ::testing::WithParamInterface<TTypeError> {};

// Nothing is appended to the row's text, so the row alone decides where the file ends.
// TokenInArray, for example, is examined as "unit U; interface type TA = array 5;" and must stop
// at the 5, long before a missing implementation part could matter.
TEST_P(TypeErrors, EndTheAnalysisWithTheirNumber) {
  const TTypeError& E = GetParam();
  Restart(E.Compiler);
  const std::string Source = std::string("unit U;\ninterface\n") + E.Source;
  EXPECT_THAT(ErrorOf("U.pas", Source, SF::sfUnit), HasSubstr(SyntaxErrorText(E.Error)))
      << E.Source;
}

// Rows for one construct differ only in what follows it: after "array", the word begin gives
// seArrayReservedWord, 5 gives seArrayToken and the end of the text gives seArrayEndOfFile. The
// end-of-file rows must therefore stay without a closing semicolon or further tokens. The rows
// without a type name use var, since "type X =" would supply the name.
INSTANTIATE_TEST_SUITE_P(
    Parser, TypeErrors,
    ::testing::Values(
        TTypeError{"SetWithoutOf", CV::D12Win32, "type TS = set Integer;\n", SE::seKeywordExpected},
        TTypeError{"MultiDimDynamicArrayOutsideDotNet", CV::D12Win32,
                   "type TA = array[,] of Integer;\n", SE::seCompilerNotInSet},
        TTypeError{"ReservedWordInArray", CV::D12Win32, "type TA = array begin\n",
                   SE::seArrayReservedWord},
        TTypeError{"TokenInArray", CV::D12Win32, "type TA = array 5;\n", SE::seArrayToken},
        TTypeError{"EndOfFileInArray", CV::D12Win32, "type TA = array", SE::seArrayEndOfFile},
        TTypeError{"ReservedWordInEnumeration", CV::D12Win32, "type TE = (a, begin);\n",
                   SE::seEnumReservedWord},
        TTypeError{"TokenInEnumeration", CV::D12Win32, "type TE = (a, [b]);\n", SE::seEnumToken},
        TTypeError{"EndOfFileInEnumeration", CV::D12Win32, "type TE = (a, b", SE::seEnumEndOfFile},
        TTypeError{"TokenInGenericParameters", CV::D12Win32, "type TG<T, 5> = class end;\n",
                   SE::seGenericParamsToken},
        TTypeError{"EndOfFileInGenericParameters", CV::D12Win32, "type TG<T",
                   SE::seGenericParamsEndOfFile},
        TTypeError{"TokenInFileType", CV::D12Win32, "type TF = file 5;\n", SE::seFileTypeToken},
        TTypeError{"EndOfFileInFileType", CV::D12Win32, "type TF = file", SE::seFileTypeEndOfFile},
        TTypeError{"ProcedureWithResult", CV::D12Win32, "type TP = procedure: Integer;\n",
                   SE::seProcTypeResultOnProcedure},
        TTypeError{"TokenInProceduralType", CV::D12Win32, "type TP = procedure 5;\n",
                   SE::seProcTypeToken},
        TTypeError{"EndOfFileInProceduralType", CV::D12Win32, "type TP = procedure",
                   SE::seProcTypeEndOfFile},
        TTypeError{"TokenAfterString", CV::D12Win32, "var S: string, T: Integer;\n",
                   SE::seStringTypeToken},
        // (A bare string word at the end of the file is the loading error of
        // an unresolved string word; after a length it is the parser's.)
        TTypeError{"EndOfFileAfterString", CV::D12Win32, "type TS = string[5",
                   SE::seStringTypeEndOfFile},
        TTypeError{"TypeOfReservedWord", CV::D12Win32, "type T = type of begin;\n",
                   SE::seTypeOfWord},
        TTypeError{"TypeOfNumber", CV::D12Win32, "type T = type of 5;\n", SE::seTypeOfToken},
        TTypeError{"ClassWithoutType", CV::D12Win32, "var X: class end;\n",
                   SE::seClassTypeWithoutName},
        TTypeError{"DispInterfaceWithoutType", CV::D12Win32, "var X: dispinterface end;\n",
                   SE::seDispInterfaceWithoutName},
        TTypeError{"InterfaceWithoutType", CV::D12Win32, "var X: interface end;\n",
                   SE::seInterfaceWithoutName},
        TTypeError{"ObjectForDotNet", CV::D2007NET, "type TObj = object end;\n",
                   SE::seObjectTypeForDotNet},
        TTypeError{"ObjectWithoutType", CV::D12Win32, "var X: object end;\n",
                   SE::seObjectTypeWithoutName},
        TTypeError{"NoTypeAtAll", CV::D12Win32, "type T = ;\n", SE::seTypeSpecToken}),
    [](const ::testing::TestParamInfo<TTypeError>& I) { return std::string(I.param.Title); });

// --- The corpus ---------------------------------------------------------------------

namespace fs = std::filesystem;

// The units (.pas files) under Folder, sorted.
std::vector<std::string> UnitsUnder(const fs::path& Folder) {
  std::vector<std::string> R;
  // With an error code the iteration does not throw on a folder that can't be opened: the loop
  // ends and the units found so far are returned, none if Folder itself fails.
  std::error_code EC;
  for (auto It = fs::recursive_directory_iterator(Folder, EC);
       !EC && It != fs::recursive_directory_iterator(); It.increment(EC)) {
    if (It->is_regular_file() && It->path().extension() == ".pas") R.push_back(It->path().string());
  }
  // Directory order is unspecified; sorting keeps the output comparable between runs.
  std::sort(R.begin(), R.end());
  return R;
}

class Corpus : public DeclParseRun {
 protected:
  // The syntax error a unit raises when examined on its own ("" for none);
  // other failures are reported as they are.
  std::string UnitResult(const std::string& Path) {
    // Each unit gets an empty run, so its result does not depend on the units examined before it,
    // even when one of them ended in the middle of its parse.
    Restart(CV::D12Win32);
    return ErrorOfFile(Path);
  }
};

TEST_F(Corpus, EveryDUnitXSourceUnitParsesThroughItsDeclarations) {
  const fs::path Source = fs::path(KORVANE_CORPUS_DIR) / "DUnitX" / "Source";
  if (!fs::is_directory(Source)) GTEST_SKIP() << "no corpus at " << Source;
  std::vector<std::string> Units;
  // Takes this folder only, without its subfolders.
  for (const auto& E : fs::directory_iterator(Source))
    if (E.is_regular_file() && E.path().extension() == ".pas") Units.push_back(E.path().string());
  std::sort(Units.begin(), Units.end());
  // An existing folder without units must fail, or the loop below would pass without checking
  // anything.
  ASSERT_FALSE(Units.empty());
  for (const std::string& U : Units) {
    const std::string R = UnitResult(U);
    EXPECT_THAT(R, ::testing::Not(::testing::HasSubstr("Syntax error"))) << U;
  }
}

// The whole corpus (every unit under it), counted: a measurement that runs
// only when KORVANE_WHOLE_CORPUS is set, since it takes a minute. Units
// whose parse ends with a syntax error are listed; none may end with any
// other kind of failure.
TEST_F(Corpus, WholeCorpusCountedWhenAskedFor) {
  // Only the presence of the variable counts; a value such as 0 starts the measurement too.
  if (std::getenv("KORVANE_WHOLE_CORPUS") == nullptr)
    GTEST_SKIP() << "set KORVANE_WHOLE_CORPUS to count the whole corpus";
  const fs::path Root(KORVANE_CORPUS_DIR);
  if (!fs::is_directory(Root)) GTEST_SKIP() << "no corpus at " << Root;
  const std::vector<std::string> Units = UnitsUnder(Root);
  std::int32_t Parsed = 0;
  for (const std::string& U : Units) {
    const std::string R = UnitResult(U);
    if (R.empty()) {
      ++Parsed;
      continue;
    }
    std::cout << U << ": " << R << "\n";
    // A syntax error is printed and tolerated; the prefix, which ErrorOfFile puts before other
    // exceptions, makes the test fail. As an expectation it lets the loop go on to the remaining
    // units.
    EXPECT_THAT(R, ::testing::Not(::testing::StartsWith("exception: "))) << U;
  }
  // The count is reported but not checked against a target.
  std::cout << Parsed << " of " << Units.size() << " units parse through their declarations\n";
}

}  // namespace
}  // namespace parsertest
