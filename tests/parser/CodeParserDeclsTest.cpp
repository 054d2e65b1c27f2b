// Declaration sections as the code parser reads them: constants and
// resource strings with their values, typed constants, variables
// (initialised, absolute, hinted, thread variables), labels, exports and
// the numbered syntax errors of the sections.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/symbols/JumpLabel.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/TypeKinds.h"
#include "parser/DeclParseTestSupport.h"

namespace parsertest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using KT = TPascalKindOfType;

// The tests parse a fixture or a short text through DeclParseRun and then look up constants,
// variables and labels by name, mostly together with the index of the module, so that an equal
// name in another module is not picked up. The two helpers answer what the elements do not tell
// directly: which key a value text has, and whether a variable is written anywhere.
class Decls : public DeclParseRun {
 protected:
  // Constants keep their value as a key into this string table, so an expected text has to be
  // turned into its key before it can be compared with ValueKey.
  std::int32_t CSKey(std::string_view Text) const { return G->StringTableCS->GetKey(Text); }
  bool HasSetRef(const TAbsBaseElement* E) const {
    // An element without references may have no list at all; null therefore means "never written"
    // and must be tested before Count is called.
    const TRefList* R = E->RefList();
    if (R == nullptr) return false;
    // The kind of a location is a set, so a place that both reads and writes counts as a write
    // too.
    for (std::int32_t I = 0; I < R->Count(); ++I)
      if (R->GetLocation(I).Kind.Contains(TKindType::kfSet)) return true;
    return false;
  }
};

TEST_F(Decls, ConstantsTakeKindAndValueFromTheirLiteral) {
  TSourceModule* M = Fixture("decls/Consts.pas");
  const TModIndex Mod = M->ModuleIndex();

  TPascalConstant* Five = Const("Five", Mod);
  ASSERT_NE(Five, nullptr);
  // The kind is the smallest one that holds the literal: 5 fits in eight bits.
  EXPECT_EQ(Five->PasTypeKind(), KT::ktInt8);
  EXPECT_EQ(Five->ValueKey(), CSKey("5"));
  // A constant that names another one copies its value.
  ASSERT_NE(Const("CopyOfFive", Mod), nullptr);
  // Equal keys mean equal text in the table: the copy holds the key of "5", not that of the name
  // it was written with.
  EXPECT_EQ(Const("CopyOfFive", Mod)->ValueKey(), Five->ValueKey());
  // 100000 is above 65535 and so needs more than 16 bits. The expected kind is worked out by the
  // same helper that picks kinds for literals instead of being fixed here.
  EXPECT_EQ(Const("Big", Mod)->PasTypeKind(), SmallestIntegerKindOfLiteral("100000"));
  EXPECT_EQ(Const("Ratio", Mod)->PasTypeKind(), KT::ktFloat);
  EXPECT_EQ(Const("OneChar", Mod)->PasTypeKind(), KT::ktUnicodeString);
  // A value of more than one token keeps no value text.
  EXPECT_EQ(Const("Sum", Mod)->ValueKey(), -1);
  // Declarations end on their own line.
  EXPECT_EQ(Five->DeclarationEndsLine(), Five->DeclarationBeginsLine());
}

TEST_F(Decls, StringLiteralsOfConstantsAreRecorded) {
  TSourceModule* M = Fixture("decls/Consts.pas");
  // Literals of two characters or more; one-character literals are not.
  std::vector<std::string> Lits;
  for (std::int32_t I = 0; I < Structures.ConstLitStrings->GetCount(); ++I)
    Lits.push_back(Structures.ConstLitStrings->GetCaption(I));
  // The order is left open but the number is not: a fifth recorded literal would fail the test.
  // The GUID text is expected here as an ordinary literal in addition to the GUID object checked
  // below.
  EXPECT_THAT(Lits, ::testing::UnorderedElementsAre(
                        "xy", "{11111111-2222-3333-4444-555555555555}", "ab", "cd"));
  // The GUID text is kept in the run with its location.
  ASSERT_EQ(G->GuidObjs.size(), 1u);
  EXPECT_EQ(GUIDToString(G->GuidObjs[0]->Guid()), "{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(G->GuidObjs[0]->Loc(), Const("IID_Sample", M->ModuleIndex())->DeclarationBeginsLoc());
}

TEST_F(Decls, EveryStringOfAResourceStringSectionIsAResourceString) {
  TSourceModule* M = Fixture("decls/Consts.pas");
  for (const char* Name : {"SHello", "SWorld"}) {
    ASSERT_NE(Const(Name, M->ModuleIndex()), nullptr) << Name;
    EXPECT_TRUE(Const(Name, M->ModuleIndex())->IsResourceString()) << Name;
  }
  // A counter-check: an ordinary string constant of the same unit must not get the mark.
  EXPECT_FALSE(Const("TwoChars", M->ModuleIndex())->IsResourceString());
  std::vector<std::string> Res;
  for (std::int32_t I = 0; I < Structures.ResourceStringLocs->GetCount(); ++I)
    Res.push_back(Structures.ResourceStringLocs->GetCaption(I));
  // Here the order counts as well: the strings are recorded in the order of their declarations.
  EXPECT_THAT(Res, ElementsAre("Hello", "World"));
}

TEST_F(Decls, TypedConstantsWithRecordAndArrayValues) {
  TSourceModule* M = Fixture("decls/Consts.pas");
  const TModIndex Mod = M->ModuleIndex();
  TPascalType* Point = Type("TPoint", Mod);
  ASSERT_NE(Point, nullptr);

  TPascalConstant* Origin = Const("Origin", Mod);
  ASSERT_NE(Origin, nullptr);
  EXPECT_TRUE(Origin->IsTypedConst());
  EXPECT_EQ(Origin->PasType(), Point);
  // The field names of the record value are read as uses of the fields.
  for (std::int32_t I = 0; I < Point->Members().Count(); ++I) {
    const TAbsBaseElement* F = Point->Members()[I];
    if (F->IsExactlyField()) {
      EXPECT_GT(F->NumRefs(), 0) << F->Name();
    }
  }

  TPascalConstant* Primes = Const("Primes", Mod);
  ASSERT_NE(Primes, nullptr);
  EXPECT_TRUE(Primes->IsTypedConst());
  EXPECT_EQ(Primes->PasTypeKind(), KT::ktArrayStat);
  // For an array constant, BaseType is the type of its items, while PasTypeKind describes the
  // array as a whole.
  EXPECT_EQ(Primes->BaseType(), RunPredefined().PredefinedInteger);
  EXPECT_EQ(Const("Names", Mod)->BaseType(), RunPredefined().PredefinedUnicodeString);
  // The value spans the declaration.
  EXPECT_EQ(Primes->DeclarationEndsLine(), Primes->DeclarationBeginsLine());
}

TEST_F(Decls, VariablesInitialisedAbsoluteHintedAndPerThread) {
  TSourceModule* M = Fixture("decls/Vars.pas");
  const TModIndex Mod = M->ModuleIndex();
  TPascalVariable* A = Var("A", Mod);
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->PasType(), RunPredefined().PredefinedInteger);
  EXPECT_EQ(Var("B", Mod)->PasType(), RunPredefined().PredefinedInteger);
  // Globals of the interface part are told from those of the implementation part: A is interfaced,
  // Hidden has the scope flag of its module.
  EXPECT_TRUE(A->IsInterfaced());
  EXPECT_TRUE(Var("Hidden", Mod)->HasFlag(TElementFlags::efModuleGlobal_Scope));

  // An initialised global is written where it is declared.
  EXPECT_TRUE(HasSetRef(Var("Counter", Mod)));
  EXPECT_FALSE(HasSetRef(A));

  TPascalVariable* Alias = Var("Alias", Mod);
  EXPECT_TRUE(Alias->HasDirective(TDirective::pdAbsolute));
  EXPECT_EQ(Alias->PasType(), RunPredefined().PredefinedInteger);
  // The overlay is noted at both ends: Alias carries the directive, and A is marked as the
  // variable that another one lies over.
  EXPECT_TRUE(A->AbsoluteSource());

  EXPECT_TRUE(Var("Old", Mod)->HasDirective(TDirective::pdDeprecated));
  EXPECT_TRUE(Var("PerThread", Mod)->IsThreadVar());
  EXPECT_FALSE(A->IsThreadVar());
}

TEST_F(Decls, AnonymousRecordsOfVariablesAreNumbered) {
  TSourceModule* M = Fixture("decls/Vars.pas");
  TPascalVariable* R1 = Var("R1", M->ModuleIndex());
  TPascalVariable* R2 = Var("R2", M->ModuleIndex());
  ASSERT_NE(R1->PasType(), nullptr);
  ASSERT_NE(R2->PasType(), nullptr);
  EXPECT_EQ(R1->PasTypeKind(), KT::ktRecord);
  // Types without a name get a made-up one. The leading "@" cannot begin a Pascal identifier, so
  // it cannot clash with a declared type, and the two names must differ so that the records stay
  // apart.
  EXPECT_THAT(R1->PasType()->Name(), ::testing::StartsWith("@T"));
  EXPECT_THAT(R2->PasType()->Name(), ::testing::StartsWith("@T"));
  EXPECT_NE(R1->PasType()->Name(), R2->PasType()->Name());
}

TEST_F(Decls, LabelsAndExportsOfALibrary) {
  // A library is the root of its own program, so it is read as a project and not as a unit.
  TSourceModule* M = Fixture("decls/Lib.dpr", SF::sfProject);
  const TModIndex Mod = M->ModuleIndex();
  EXPECT_NE(Named(*Ids->LabelsList, "Done", Mod), nullptr);
  // Numeric labels are kept under their text, in the same list as named ones.
  EXPECT_NE(Named(*Ids->LabelsList, "10", Mod), nullptr);

  TAbsElement* Run = Named(*Ids->ProcsList, "Run", Mod);
  TAbsElement* Calc = Named(*Ids->FuncsList, "Calc", Mod);
  ASSERT_NE(Run, nullptr);
  ASSERT_NE(Calc, nullptr);
  // An exports clause adds its directives to the routine it names. Calc is exported with an index
  // and a name, Run without a name, so the last check shows that specifiers stay with their own
  // entry.
  EXPECT_TRUE(Run->HasDirective(TDirective::pdExports));
  EXPECT_TRUE(Calc->HasDirective(TDirective::pdExports));
  EXPECT_TRUE(Calc->HasDirective(TDirective::pdIndex));
  EXPECT_TRUE(Calc->HasDirective(TDirective::pdName));
  EXPECT_FALSE(Run->HasDirective(TDirective::pdName));
}

TEST_F(Decls, HintsAreDirectivesFromDelphi6) {
  const std::string Source =
      "unit H;\ninterface\nconst\n  C = 1 platform;\nvar\n  V: Integer experimental;\n"
      "implementation\nend.\n";
  // The two hints stand in different places: "platform" follows the value of a constant,
  // "experimental" the type of a variable.
  ExamineText("H.pas", Source, SF::sfUnit);
  EXPECT_TRUE(Const("C")->HasDirective(TDirective::pdPlatform));
  EXPECT_TRUE(Var("V")->HasDirective(TDirective::pdExperimental));
}

TEST_F(Decls, InlineVariablesAndConstantsInABody) {
  const std::string Source =
      "unit Inl;\ninterface\nimplementation\nprocedure P;\nbegin\n"
      "  var X: Integer := 1;\n  var Y := 2;\n  const K = 3;\nend;\nend.\n";
  // These declarations stand between begin and end, where no section is open, and must parse
  // without an error. Y and K give no type, X does.
  EXPECT_EQ(ErrorOf("Inl.pas", Source, SF::sfUnit), "");
  TPascalVariable* X = Var("X");
  ASSERT_NE(X, nullptr);
  EXPECT_TRUE(X->IsInlineVar());
  EXPECT_EQ(X->PasType(), RunPredefined().PredefinedInteger);
  // As with globals, the value given at the declaration counts as a write.
  EXPECT_TRUE(HasSetRef(X));
  ASSERT_NE(Var("Y"), nullptr);
  EXPECT_TRUE(HasSetRef(Var("Y")));
  ASSERT_NE(Const("K"), nullptr);
  EXPECT_TRUE(Const("K")->IsInlineConst());
}

// --- Syntax errors -------------------------------------------------------------------

struct TDeclError {
  // Becomes the name of the test through the function at the end of the table, so it must be
  // unique and made of letters, digits and underscores.
  const char* Title;
  // Some errors exist just for older compilers, such as the dotted name in a uses clause under D6.
  CV Compiler;
  const char* Source;  // the text after "unit U;\ninterface\n"
  TSyntaxError Error;
};

// Each row of the table runs as a test of its own with a fresh fixture object, so one failing row
// does not hide the others.
class DeclErrors : public DeclParseRun, public ::testing::WithParamInterface<TDeclError> {};

TEST_P(DeclErrors, EndTheAnalysisWithTheirNumber) {
  const TDeclError& E = GetParam();
  // The compiler has to be set before the source is read, because it decides which error, if any,
  // is met.
  Restart(E.Compiler);
  const std::string Source = std::string("unit U;\ninterface\n") + E.Source;
  EXPECT_THAT(ErrorOf("U.pas", Source, SF::sfUnit), HasSubstr(SyntaxErrorText(E.Error)))
      << E.Source;
}

// Many sources stop short on purpose, either at the offending word or at the end of the file:
// "const A = ^" ends right after the caret, and completing it would remove the error. In the
// exports rows the order is what fails: "name 'x' index 1" puts the index after the name.
INSTANTIATE_TEST_SUITE_P(
    Parser, DeclErrors,
    ::testing::Values(
        // Errors of the module frame that these sections meet.
        TDeclError{"UnitUsesItself", CV::D12Win32, "uses U;\nimplementation\nend.\n",
                   SE::seUsesItself},
        TDeclError{"DottedUsesNameBeforeDelphi7", CV::D6, "uses Sys.Utils;\nimplementation\nend.\n",
                   SE::seDottedUsesNameTooOld},
        // Inside a routine the heading meets threadvar as a word it does not
        // take (the section dispatch's own error, seThreadVarInRoutine, is
        // shown where a routine is open at the top level).
        TDeclError{"ThreadvarInsideARoutine", CV::D12Win32,
                   "implementation\nprocedure P;\nthreadvar X: Integer;\nbegin\nend;\nend.\n",
                   SE::seImplHeadingReservedWord},
        // Constant sections and values.
        TDeclError{"ReservedWordAfterConst", CV::D12Win32, "const begin\n",
                   SE::seConstSectionReservedWord},
        TDeclError{"EndOfFileInConstSection", CV::D12Win32, "const A = 1;\n",
                   SE::seConstSectionEndOfFile},
        TDeclError{"TypedResourceString", CV::D12Win32, "resourcestring S: string = 'x';\n",
                   SE::seTypedResourceString},
        TDeclError{"CaretAtEndOfFile", CV::D12Win32, "const A = ^", SE::seConstCaretEndOfFile},
        TDeclError{"AssignmentInAValue", CV::D12Win32, "const A = 1 := 2;\n",
                   SE::seConstValueToken},
        // Variable sections.
        TDeclError{"ReservedWordAfterVar", CV::D12Win32, "var begin\n",
                   SE::seVarSectionReservedWord},
        TDeclError{"TokenInVarSection", CV::D12Win32, "var X: Integer;\n5\n",
                   SE::seVarSectionToken},
        TDeclError{"EndOfFileInVarSection", CV::D12Win32, "var X: Integer;\n",
                   SE::seVarSectionEndOfFile},
        TDeclError{"EndOfFileInVariableGroup", CV::D12Win32, "var X", SE::seVariableGroupEndOfFile},
        TDeclError{"InitialisedThreadVar", CV::D12Win32, "threadvar X: Integer = 1;\n",
                   SE::seInitialisedOutOfPlace},
        TDeclError{"AbsoluteThreadVar", CV::D12Win32,
                   "var Y: Integer;\nthreadvar X: Integer absolute Y;\n", SE::seAbsoluteThreadVar},
        TDeclError{"InlineAssignmentAtUnitLevel", CV::D12Win32, "var X := 5;\n",
                   SE::seResultOrValueOutOfPlace},
        TDeclError{"AbsoluteOfAString", CV::D12Win32, "var X: Integer absolute 'a';\n",
                   SE::seAbsoluteTarget},
        // Labels and exports.
        TDeclError{"ReservedWordAsLabel", CV::D12Win32, "implementation\nlabel begin;\n",
                   SE::seLabelReservedWord},
        TDeclError{"StringAsLabel", CV::D12Win32, "implementation\nlabel 'x';\n", SE::seLabelToken},
        TDeclError{"ReservedWordAsExport", CV::D12Win32, "implementation\nexports begin;\n",
                   SE::seExportsNameMissing},
        TDeclError{"TokenAfterExport", CV::D12Win32, "implementation\nexports Foo 5;\n",
                   SE::seExportsToken},
        TDeclError{"IndexAfterName", CV::D12Win32,
                   "implementation\nexports Foo name 'x' index 1;\n", SE::seExportsIndexAfterName},
        TDeclError{"NameAfterResident", CV::D12Win32,
                   "implementation\nexports Foo resident name 'x';\n",
                   SE::seExportsNameAfterResident},
        TDeclError{"UnknownExportDirective", CV::D12Win32, "implementation\nexports Foo bogus;\n",
                   SE::seExportsDirectiveUnknown},
        // Type sections.
        TDeclError{"ReservedWordAfterType", CV::D12Win32, "type begin\n",
                   SE::seTypeSectionReservedWord}),
    [](const ::testing::TestParamInfo<TDeclError>& I) { return std::string(I.param.Title); });

// The table above puts "unit U;" before each source, so an error in the unit heading itself cannot
// be a row there and needs its own full text. The file is named A.U.pas to agree with the dotted
// unit name, which leaves the age of the compiler as the cause.
TEST_F(DeclParseRun, DottedUnitNameBeforeDelphi7) {
  Restart(CV::D6);
  EXPECT_THAT(ErrorOf("A.U.pas", "unit A.U;\ninterface\nimplementation\nend.\n", SF::sfUnit),
              HasSubstr(SyntaxErrorText(SE::seCompilerTooOld)));
}

}  // namespace
}  // namespace parsertest
