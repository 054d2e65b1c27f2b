// Debug texts of elements, references and identifier lists: the element
// names, flag, directive and parameter-kind texts, the one-line element
// text and the line-by-line dumps of every element class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AutoStringList.h"
#include "engine/symbols/DfmObject.h"
#include "engine/symbols/ElementDebugTexts.h"
#include "engine/symbols/JumpLabel.h"
#include "engine/symbols/Module.h"
#include "source/ModuleListTestSupport.h"
#include "engine/source/LocationTexts.h"
#include "symbols/ElementTestSupport.h"

using namespace symtest;

namespace {

using D = TDirective;
using K = TKindType;

// The element texts name modules of the run's module list.
class ElementDebug : public ElementTest {
 protected:
  // The elements lie in modules the list does not hold: their locations
  // are shown with the symbol model's own text, not the source layer's.
  ElementDebug() : ElementTest(std::make_unique<TSourceRunState>()) {
    // With the hook cleared, a location reads as the module index in angle brackets and the line
    // number plus one: TLoc{5, 3} gives "<module 5>(4)". Most expected dumps below rely on this
    // form. A test that wants real module names has to set the hook again itself.
    SourceRun->SymbolHooks.LocDisplay = nullptr;
  }

  // Runs the element's own DebugDisplay into a string list and copies it out, one vector entry per
  // line, so that a test can compare a whole dump or pick a single line by position. Indent is
  // passed on unchanged; with 2, each line starts with two spaces.
  static std::vector<std::string> Dump(const TAbsElement* E, int Indent = 0) {
    TStringList SL;
    E->DebugDisplay(SL, Indent);
    std::vector<std::string> Lines;
    for (std::int32_t i = 0; i < SL.GetCount(); ++i) Lines.push_back(SL.Get(i));
    return Lines;
  }
  using Lines = std::vector<std::string>;
};

}  // namespace

// ---------------------------------------------------------------------------
// Names

TEST_F(ElementDebug, ElementNames) {
  // Module index 5 is given the name Unit1 here. The rows that expect "Unit1" depend on this
  // entry.
  UnitNames = {{5, "Unit1"}};
  TPascalType* Foo = S.Type("TFoo", KT::ktRecord);
  TAbsPascalVariable* Typed = S.Typed(EC::ecPascalVariable, "V");
  Typed->SetPasType(Foo);
  TAbsPascalVariable* Untyped = S.Typed(EC::ecPascalVariable, "W");
  // This element has neither a name nor a location. The plain name becomes "<empty_name>", but the
  // text with the class keeps the empty name, hence the leading space in " [TPascalVariable]
  // Typ=nil". Its module comes out as System.
  TAbsElement* Unnamed = S.Make<TPascalVariable>();
  // The given name "Main" never shows up: a module block is always expected as "<moduleblock>",
  // and its qualified text has no "Unit1." in front, although its module name is Unit1.
  TAbsElement* Block = S.Sub(EC::ecModuleBlock, "Main");
  TAbsElement* Module = S.Make<TModule>("Unit1", TLoc{5, 0});
  TAbsElement* Predefined = S.Make<TPascalType>("Integer", UndefinedLoc, EF::efSystem_Scope);
  // One row holds the expected results of all five name functions for one element. A null element
  // gives "nil" in each of them except the module name, which is empty.
  struct Row {
    const TAbsElement* E;
    std::string Placeholder, WithClass, ModuleName, ModuleQualified;
  } Rows[] = {
      {nullptr, "nil", "nil", "", "nil"},
      {Typed, "V", "V [TPascalVariable] Typ=TFoo", "Unit1", "Unit1.V [TPascalVariable]"},
      {Untyped, "W", "W [TPascalVariable] Typ=nil", "Unit1", "Unit1.W [TPascalVariable]"},
      {Unnamed, "<empty_name>", " [TPascalVariable] Typ=nil", "System", "System. [TPascalVariable]"},
      {Block, "<moduleblock>", "<moduleblock> Typ=nil", "Unit1", "<moduleblock> [TModuleBlock]"},
      {Module, "Unit1", "Unit1 [TModule]", "Unit1", "Unit1.Unit1 [TModule]"},
      {Predefined, "Integer", "Integer [TPascalType] Typ=nil", "System",
       "System.Integer [TPascalType]"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Placeholder);
    EXPECT_EQ(ElementNameOrPlaceholder(R.E), R.Placeholder);
    // Shares its expected column with the check above, so the two functions have to agree for
    // every row, the null element and the unnamed one included.
    EXPECT_EQ(ElementDebugName(R.E), R.Placeholder);
    EXPECT_EQ(ElementNameWithClass(R.E), R.WithClass);
    EXPECT_EQ(ElementModuleName(R.E), R.ModuleName);
    EXPECT_EQ(ElementModuleQualifiedName(R.E), R.ModuleQualified);
  }
}

// The prefix comes from the owner, and for a class the owner is its ancestor. TFoo has TObject as
// owner and is still shown as plain "TFoo", while its method Bar gets the prefix "TFoo.".
TEST_F(ElementDebug, QualifiedDebugNameLeavesOutTObject) {
  TPascalType* Foo = Class("TFoo");  // derived directly from TObject
  TAbsSubprog* Bar = Method(Foo, "Bar");
  // The ancestor is spelled "tobject" on purpose: a lookup that ignored case would drop the prefix
  // and return only "TObjectLike".
  TPascalType* Named = Class("TObjectLike", S.Type("tobject", KT::ktClass));
  // A method that belongs to TObject itself loses the prefix as well, so the result is "Free" and
  // not "TObject.Free".
  TAbsSubprog* Free = Method(TObj, "Free");
  EXPECT_EQ(QualifiedDebugName(Bar), "TFoo.Bar");
  EXPECT_EQ(QualifiedDebugName(Foo), "TFoo");
  EXPECT_EQ(QualifiedDebugName(Free), "Free");
  // The owner's name is compared exactly.
  EXPECT_EQ(QualifiedDebugName(Named), "tobject.TObjectLike");
  EXPECT_EQ(QualifiedDebugName(S.Typed(EC::ecPascalVariable, "V")), "V");
  EXPECT_EQ(QualifiedDebugName(S.Make<TModule>("Unit1", TLoc{5, 0})), "Unit1");
  EXPECT_EQ(QualifiedDebugName(nullptr), "nil");
}

// ---------------------------------------------------------------------------
// Flags, directives, parameter kinds

TEST_F(ElementDebug, FlagNames) {
  const struct {
    EF Flag;
    const char* Text;
  } Rows[] = {
      {EF::efNone, "???"},
      {EF::efFlag1, "Flag1"},
      {EF::efFlag3, "Flag3"},
      {EF::efFlag4, "???"},
      {EF::efFlag9, "???"},
      {EF::efDeclared, "Declared"},
      {EF::efMustKeep, "MustKeep"},
      {EF::efProbably_ZeroInitString, "Probably_ZeroInitString"},
      {EF::efProgram_Module, "Program_Module"},
      {EF::efLibrary_Module, "Library"},
      {EF::efUnit_Module, "Unit"},
      {EF::efLocal_Scope, "Local_Scope"},
      {EF::efPrivate_Member, "Private"},
      {EF::efStrictPrivate_Member, "StrictPrivate"},
      {EF::efProtected_Member, "Protected"},
      {EF::efStrictProtected_Member, "StrictProtected"},
      {EF::efPublic_Member, "Public"},
      {EF::efPublished_Member, "Published"},
      {EF::efAutomated_Member, "Automated"},
      {EF::efPubOrPub_Member, "Public/Published"},
      {EF::efValue_Param, "ValParam"},
      {EF::efConst_Param, "ConstParam"},
      {EF::efUntypedConst_Param, "UntypedConstParam"},
      {EF::efVar_Param, "VarParam"},
      {EF::efUntypedVar_Param, "UntypedVarParam"},
      {EF::efOut_Param, "OutParam"},
      {EF::efUntypedOut_Param, "UntypedOutParam"},
      {EF::efDefault_Param, "DefaultParam"},
      {EF::efExceptionVar, "???"},
      {EF::efIsFormInherited, "IsFormInherited"},
      {EF::efIsParent, "DfmParent"},
      {EF::efHasGuid, "HasGUID"},
      {EF::efHasUnprotectedCode, "???"},
      {EF::efIsForLoopVar, "ForLoopVar"},
      {EF::efIsInlineConst, "InlineConst"},
      {EF::efIsInlineVar, "InlineVar"},
      {EF::efIsThreadVar, "ThreadVar"},
      {EF::efIsEnumerated, "Enumerated"},
      {EF::efIsProcTypeSub, "ProcTypeSub"},
      {EF::efIsResourceString, "ResourceString"},
      {EF::efIsResultVar, "ResultVar"},
      {EF::efTypedConstant, "TypedConstant"},
      {EF::efIsVariantField, "VariantField"},
      {EF::efManagedRecord, "???"},
      {EF::efRecordWithManagedField, "RecordWithManagedField"},
      {EF::efPossiblyUsed, "PossiblyUsed"},
      {EF::efHasAttribute, "HasAttribute"},
      {EF::efIsMethodPointerSub, "MethodPointerSub"},
      {static_cast<EF>(ElementFlagsCount), "???"},
      {static_cast<EF>(255), "???"},
  };
  for (const auto& R : Rows)
    EXPECT_EQ(ElementFlagName(R.Flag), R.Text) << static_cast<int>(R.Flag);
}

TEST_F(ElementDebug, FlagAndDirectiveLists) {
  // Each call makes a new variable, so flags set for one expectation cannot leak into the next.
  auto WithFlags = [&](std::initializer_list<EF> Flags) {
    TAbsElement* E = S.Make<TPascalVariable>();
    for (EF F : Flags) E->SetFlag(F, true);
    return E;
  };
  EXPECT_EQ(ElementFlagsToStr(WithFlags({EF::efDeclared, EF::efExceptionVar})), "Declared");
  // The flags are set in a different order from the one expected. The text follows an order of its
  // own: efDeclared is set last here but comes first.
  EXPECT_EQ(ElementFlagsToStr(WithFlags({EF::efTypedConstant, EF::efIsVariantField,
                                         EF::efPossiblyUsed, EF::efDeclared})),
            "Declared,VariantField,TypedConstant,PossiblyUsed");
  // When none of the set flags has a text, the result is an empty string with no stray commas, the
  // same as for an element with no flags.
  EXPECT_EQ(ElementFlagsToStr(WithFlags({EF::efManagedRecord, EF::efFlag5})), "");
  EXPECT_EQ(ElementFlagsToStr(WithFlags({})), "");

  auto WithDirectives = [&](std::initializer_list<D> Dirs) {
    TAbsElement* E = S.Make<TPascalVariable>();
    for (D X : Dirs) E->IncludeDirective(X);
    return E;
  };
  // Each directive that has a text brings its own leading space, so a list that is not empty
  // starts with one. The order does not depend on the calls: virtual and then overload gives "
  // overload virtual". The long row holds directives that add nothing to the text.
  const struct {
    std::initializer_list<D> Dirs;
    const char* Text;
  } Rows[] = {
      {{D::pdVirtual, D::pdOverload}, " overload virtual"},
      {{D::pdDefaultProp, D::pdDefaultValue}, " default (value) default (prop)"},
      {{D::pdAbstractMethod, D::pdAsmCode, D::pdAsmMacro}, " abstract asm code asm macro"},
      {{D::pdInlineCode, D::pdInlineMacro, D::pdNoDefault}, " inline code inline macro nodefault"},
      {{D::pdReadonly, D::pdStdcall, D::pdWriteonly}, " readonly stdcall writeonly"},
      {{D::pdNone, D::pdAdd, D::pdDelayed, D::pdDependency, D::pdExperimental, D::pdFinal,
        D::pdNewInline, D::pdOperator, D::pdRemove, D::pdSealed, D::pdStatic},
       ""},
      {{}, ""},
  };
  for (const auto& R : Rows) EXPECT_EQ(DirectivesToStr(WithDirectives(R.Dirs)), R.Text);
}

// These texts are the enum names themselves, unlike the short flag texts: efValue_Param gives
// "efValue_Param" here but "ValParam" as a flag. efNone has a text too, while efDefault_Param
// gives an empty string just like efDeclared, which is no parameter kind.
TEST_F(ElementDebug, ParamTypeNames) {
  const struct {
    EF Kind;
    const char* Text;
  } Rows[] = {
      {EF::efNone, "efNone"},
      {EF::efValue_Param, "efValue_Param"},
      {EF::efConst_Param, "efConst_Param"},
      {EF::efUntypedConst_Param, "efUntypedConst_Param"},
      {EF::efVar_Param, "efVar_Param"},
      {EF::efUntypedVar_Param, "efUntypedVar_Param"},
      {EF::efOut_Param, "efOut_Param"},
      {EF::efUntypedOut_Param, "efUntypedOut_Param"},
      {EF::efDefault_Param, ""},
      {EF::efDeclared, ""},
  };
  for (const auto& R : Rows) EXPECT_EQ(ParamTypeName(R.Kind), R.Text);
}

// ---------------------------------------------------------------------------
// One-line element texts

TEST_F(ElementDebug, DebugForElem) {
  TPascalType* Rec = S.Type("TRec", KT::ktRecord);
  TPascalType* Int = S.Type("Integer", KT::ktInt32);
  // The local scope is what adds "(Local)" after the owner in the expected text; the variables
  // with global scope in the next two tests show only "Owner=nil".
  TAbsPascalVariable* Local = S.Typed(EC::ecPascalVariable, "V", {5, 3}, EF::efLocal_Scope);
  Local->SetPasType(Rec);
  TPascalType* Foo = Class("TFoo");
  TAbsSubprog* F = Method(Foo, "Get", 5, EF::efPublic_Member, EC::ecPascalStrucFunction);
  // The result variable has to be typed for the text to show "ResultType=Integer" and
  // "Typ=Integer". The cast is needed because the helper hands back the general subprogram type.
  static_cast<TPascalFunction*>(F)->ResultVar()->SetPasType(Int);
  TAbsSubprog* Prev = Method(Foo, "Get", 5, EF::efPublic_Member, EC::ecPascalStrucFunction);
  // The second method of the same name only serves as the target of this link, which appears as
  // "Overloads=Get".
  F->SetOverloads(Prev);
  auto* P = static_cast<TPascalParameter*>(S.Typed(EC::ecPascalParameter, "Buf", {5, 10},
                                                   EF::efLocal_Scope));
  P->SetParamType(EF::efVar_Param);
  // The owning subprogram is set, yet the expected text still says "Owner=nil (Local)": this link
  // is not what the Owner part shows. The AddCall-like step below is what makes the method report
  // "NumParams=1".
  P->SetSubProgOwner(F);
  F->AddParam(P);
  TAbsPascalVariable* Blank = S.Make<TPascalVariable>();
  // Without a defined location the type still reports MI=1 and the module name System, and it ends
  // with NotDeclared.
  TPascalType* Predefined = S.Type("Byte", KT::ktUInt8, UndefinedLoc, EF::efSystem_Scope);
  Predefined->SetPreDefined(true);
  TAbsElement* Module = S.Make<TModule>("Unit1", TLoc{5, 0});
  // The kinds PTK and BTK are expected only where the element's type kind is known. The local
  // variable with type TRec and the predefined Byte show both, while the parameter without a type
  // goes straight from "PT=nil" to "BT=nil".
  const struct {
    const char* Name;
    const TAbsElement* E;
    const char* Text;
  } Rows[] = {
      {"nil", nullptr, "nil"},
      // The run's module list has no module 5: its name is empty.
      {"local variable", Local,
       "V (TPascalVariable   Owner=nil (Local)  PT=TRec PTK=ktRecord BT=nil BTK=ktUnknown "
       "Scope=Local ClassScope= MI=5)"},
      {"method function", F,
       "Get (TPascalStrucFunction   NumParams=1 Owner=TFoo Overloads=Get MI=5 "
       "ResultType=Integer ResultVar=Result [TPascalVariable] Typ=Integer)"},
      {"parameter", P,
       "Buf (TPascalParameter   Owner=nil (Local)  PT=nil BT=nil Scope=Local ClassScope= MI=5 "
       "ParamType=efVar_Param)"},
      // Module -1: no owner, type or module parts.
      {"blank element", Blank, "<empty_name> (TPascalVariable   NotDeclared)"},
      {"predefined type", Predefined,
       "Byte (TPascalType  System Owner=nil PT=nil PTK=ktUInt8 BT=nil BTK=ktUnknown "
       "Scope=System ClassScope= MI=1 NotDeclared)"},
      {"module", Module, "Unit1 (TModule   MI=5)"},
  };
  for (const auto& R : Rows) EXPECT_EQ(DebugForElem(R.E), R.Text) << R.Name;
}

TEST_F(ElementDebug, DebugForElemWithoutModuleList) {
  // With the list freed, the module name and the space after it are both left out, so two spaces
  // stand before "Owner". With a list that lacks the module, the name is empty but its space
  // stays, which makes three.
  SourceRun->FreeSrcModules();
  TAbsPascalVariable* V = S.Typed(EC::ecPascalVariable, "V", {5, 3}, EF::efModuleGlobal_Scope);
  EXPECT_EQ(DebugForElem(V),
            "V (TPascalVariable  Owner=nil PT=nil BT=nil Scope=Global ClassScope= MI=5)");
}

TEST_F(ElementDebug, DebugForElemNamesTheModule) {
  // The order of creation sets the module indexes 0, 1 and 2, so the variable in module 2 belongs
  // to Unit1. Changing the order would change the expected name. No pointer is kept, since
  // creating a module is enough to enter it in the list.
  for (const char* N : {"Project1", "System", "Unit1"}) new korvane::testing::TListedModule(N);
  TAbsPascalVariable* V = S.Typed(EC::ecPascalVariable, "V", {2, 3}, EF::efModuleGlobal_Scope);
  EXPECT_EQ(DebugForElem(V),
            "V (TPascalVariable  Unit1 Owner=nil PT=nil BT=nil Scope=Global ClassScope= MI=2)");
}

// ---------------------------------------------------------------------------
// Dumps

TEST_F(ElementDebug, VariableDump) {
  TPascalType* Rec = S.Type("TRec", KT::ktRecord);
  auto* V = static_cast<TPascalVariable*>(
      S.Typed(EC::ecPascalVariable, "Buffer", {5, 3}, EF::efModuleGlobal_Scope));
  V->SetPasType(Rec);
  V->SetDeclarationEndsLine(5);
  V->IncludeDirective(D::pdAbsolute);
  V->SetTag(7);
  // This state appears as the separate line "ExceptionVar=1" and not among the flags.
  V->SetExceptionVar(true);
  V->SetLastSetAs(Rec);
  V->Refs()->Add(RefAt({5, 9}, {K::kfRead}));
  // The comparison covers the full text and thus the order of the lines too. References stand
  // between the type lines and the kind, so a new line in the dump has to be added here at its
  // exact place.
  EXPECT_EQ(Dump(V, 2), (Lines{
                            "  Name=Buffer TPascalVariable",
                            "  Flags: Declared,ModuleGlobal_Scope",
                            "  Directives: absolute",
                            "  DeclBegins=<module 5>(4) ModIdx=5",
                            "  DeclEnds=<module 5>(6) ModIdx=5",
                            "  Tag: 7",
                            "  PasType=TRec",
                            "  SteeringType=TRec",
                            "  R[0]={0} <module 5>(10) Read",
                            "  PasTypeKind=ktRecord",
                            "  BottomType=TRec",
                            "  LastSetAs=TRec",
                            "  ExceptionVar=1",
                        }));
}

TEST_F(ElementDebug, DeclarationStatesAndManagedElements) {
  // An element that was never declared has "NOT DECLARED" in place of the flag and location lines.
  auto* Blank = S.Make<TPascalVariable>();
  EXPECT_EQ(Dump(Blank), (Lines{"Name=<empty_name> TPascalVariable", "NOT DECLARED",
                                "PasTypeKind=ktUnknown"}));
  TPascalType* Byte = S.Type("Byte", KT::ktUInt8, TLoc{1, 0}, EF::efSystem_Scope);
  // Once the type is marked as predefined, the line "Predefined" takes the place of "DeclBegins",
  // even though a location in module 1 was given.
  Byte->SetPreDefined(true);
  EXPECT_EQ(Dump(Byte), (Lines{"Name=Byte TPascalType", "Flags: Predefined,System_Scope",
                               "Predefined", "PasTypeKind=ktUInt8", "BottomType=Byte"}));
  TAbsPascalVariable* S1 =
      S.Typed(EC::ecPascalVariable, "S", {5, 3}, EF::efLocal_Scope);
  // Only the kind is set, no type, so there is no PasType line. The string kind alone is enough to
  // produce "IsManaged=1", a line that the integer and record dumps do not have.
  S1->SetPasTypeKind(KT::ktUnicodeString);
  EXPECT_EQ(Dump(S1), (Lines{"Name=S TPascalVariable", "Flags: Declared,Local_Scope",
                             "DeclBegins=<module 5>(4) ModIdx=5", "PasTypeKind=ktUnicodeString",
                             "IsManaged=1"}));
}

TEST_F(ElementDebug, TypeDumpIndentsItsMembers) {
  TPascalType* Foo = Class("TFoo");
  auto* Field = static_cast<TPascalField*>(
      S.Typed(EC::ecPascalField, "FCount", {5, 2}, EF::efInterfaced_Scope));
  Field->SetClassScope(EF::efPrivate_Member);
  Field->SetPasTypeKind(KT::ktInt32);
  // SetOwner is the only call that ties the field to TFoo, and it is enough for the field to turn
  // up in the class's member list.
  Field->SetOwner(Foo);
  auto* ClassVar = static_cast<TPascalField*>(
      S.Typed(EC::ecPascalField, "Instances", {5, 3}, EF::efInterfaced_Scope));
  // Class data is listed apart from the ordinary members with its own numbering, so this field
  // appears as "CM[0]" and not as "M[1]". It also gains the flag text ClassVar.
  ClassVar->SetClassData(true);
  ClassVar->SetOwner(Foo);
  TPascalType* Helper = S.Type("TFooHelper", KT::ktClass, {5, 20});
  Helper->SetHelps(Foo);
  // The link between class and helper is set in both directions by separate calls. The dump of
  // TFoo shows this one, as "HelpedBy[0]=TFooHelper".
  Foo->AddHelpedBy(Helper);
  TPascalType* Intf = S.Type("IFoo", KT::ktInterface);
  Foo->AddInterface(Intf);
  // Each member gets a heading line and then its own full dump, two spaces deeper. Helpers and
  // interfaces are only named.
  EXPECT_EQ(Dump(Foo), (Lines{
                           "Name=TFoo TPascalType",
                           "Flags: Declared,Interfaced_Scope",
                           "DeclBegins=<module 5>(2) ModIdx=5",
                           "Owner=TObject",
                           "PasTypeKind=ktClass",
                           "BottomType=TFoo",
                           "HelpedBy[0]=TFooHelper",
                           "Interfaces[0]=IFoo",
                           "M[0]=FCount",
                           "  Name=FCount TPascalField",
                           "  Flags: Declared,Interfaced_Scope,Private",
                           "  DeclBegins=<module 5>(3) ModIdx=5",
                           "  Owner=TFoo",
                           "  PasTypeKind=ktInt32",
                           "CM[0]=Instances",
                           "  Name=Instances TPascalField",
                           "  Flags: Declared,Interfaced_Scope,ClassVar",
                           "  DeclBegins=<module 5>(4) ModIdx=5",
                           "  Owner=TFoo",
                           "  PasTypeKind=ktUnknown",
                       }));
}

TEST_F(ElementDebug, TypeHoldingItselfIsDumpedOnce) {
  TPascalType* Foo = Class("TFoo");
  // The type becomes its own member. A dump that followed members blindly would never end, so the
  // heading "M[0]=TFoo" must be the last line, with no nested dump after it.
  Foo->Members().Add(Foo);
  const Lines L = Dump(Foo);
  // Stops the test here if the dump is empty, because calling back() on an empty vector is
  // undefined.
  ASSERT_FALSE(L.empty());
  EXPECT_EQ(L.back(), "M[0]=TFoo");
}

TEST_F(ElementDebug, SubprogramDumps) {
  TPascalType* Int = S.Type("Integer", KT::ktInt32);
  auto* F = static_cast<TPascalFunction*>(
      S.Sub(EC::ecPascalFunction, "Sum", {5, 3}, EF::efModuleGlobal_Scope));
  F->ResultVar()->SetPasType(Int);
  F->SetImplementationBeginsLoc({5, 10});
  F->SetCodeBeginsLoc({5, 11});
  F->SetCodeEndsLoc({5, 20});
  F->SetNumCodePaths(3);
  F->SetNumLocalSubprogs(1);
  F->SetRawDecisionPoints(2);
  TAbsSubprog* Callee = S.Sub(EC::ecPascalProcedure, "Log", {5, 1}, EF::efModuleGlobal_Scope);
  // Log gets an implementation location and Fwd does not. The Calls lines therefore differ: the
  // first ends with "impl: <module 5>(31)", the second stops after the declaration.
  Callee->SetImplementationBeginsLoc({5, 30});
  TAbsSubprog* Declared = S.Sub(EC::ecPascalProcedure, "Fwd", {5, 2}, EF::efModuleGlobal_Scope);
  F->AddCall(Callee);
  F->AddCall(Declared);
  // Log is now both caller and callee. As a caller it is shown by name only, without the locations
  // given in the Calls lines.
  F->AddCalledBy(Callee);
  S.SetParams(F, 2, 1);
  // Both parameters start as efValue_Param; changing the second one shows that each line reports
  // its own parameter's kind.
  F->GetParam(1)->SetParamType(EF::efConst_Param);
  // Such uses are only counted in the dump, so the location {5, 40} does not appear in it.
  F->AddCalledAsProc({5, 40}, nullptr);
  F->ResultSetLocations()->AddLocation(TLoc{5, 15});
  EXPECT_EQ(Dump(F), (Lines{
                         "Name=Sum TPascalFunction",
                         "Flags: Declared,ModuleGlobal_Scope",
                         "DeclBegins=<module 5>(4) ModIdx=5",
                         "SteeringType=Integer",
                         "ImplementationBeginsLoc=<module 5>(11)",
                         "CodeBeginsLoc=<module 5>(12)",
                         "CodeEndsLoc=<module 5>(21)",
                         "CalledBy[0]=Log",
                         "Calls[0]=Log decl: <module 5>(2) impl: <module 5>(31)",
                         "Calls[1]=Fwd decl: <module 5>(3)",
                         "DP=2",
                         "NumCodePaths=3",
                         "NumLocalSubprogs=1",
                         "Param[0]=P0 efValue_Param",
                         "Param[1]=P1 efConst_Param",
                         "CalledAsProc.Count=1",
                         "ResultVar=Result",
                         "ResultSet[0]=<module 5>(16)",
                     }));
  // The signature of a procedural type shows only its parameters.
  TAbsSubprog* Sig = S.Sub(EC::ecPascalProcedure, "", {5, 50}, EF::efModuleGlobal_Scope);
  Sig->SetIsProcTypeSub(true);
  // The end of the code is set so that the dump has something to hide: for this signature neither
  // CodeEndsLoc nor the DP line that other subprograms show may appear.
  Sig->SetCodeEndsLoc({5, 51});
  S.SetParams(Sig, 1, 1);
  EXPECT_EQ(Dump(Sig), (Lines{
                           "Name=<empty_name> TPascalProcedure",
                           "Flags: Declared,ModuleGlobal_Scope,ProcTypeSub",
                           "DeclBegins=<module 5>(51) ModIdx=5",
                           "Param[0]=P0 efValue_Param",
                       }));
}

TEST_F(ElementDebug, MethodAndMemberDumps) {
  TPascalType* Foo = Class("TFoo");
  TPascalType* Intf = S.Type("IFoo", KT::ktInterface);
  auto* IntfGet = static_cast<TPascalStrucFunction*>(
      Method(Intf, "Get", 5, EF::efPublic_Member, EC::ecPascalStrucFunction));
  auto* Get = static_cast<TPascalStrucFunction*>(
      Method(Foo, "Get", 5, EF::efPublic_Member, EC::ecPascalStrucFunction));
  // This link and the next both point at the interface's method. The dump gives the bare name
  // "Get" for each, without the owner IFoo.
  Get->SetImplInterfaceFunction(IntfGet);
  Get->SetOverloadedBy(IntfGet);
  EXPECT_EQ(Dump(Get), (Lines{
                           "Name=Get TPascalStrucFunction",
                           "Flags: Declared,Interfaced_Scope,Public",
                           "DeclBegins=<module 5>(11) ModIdx=5",
                           "Owner=TFoo",
                           "DP=0",
                           "OverloadedBy=Get",
                           "ResultVar=Result",
                           "ImplInterfaceFunction=Get",
                       }));

  auto* Prop = static_cast<TPascalProperty*>(S.Typed(EC::ecPascalProperty, "Count", {5, 4}));
  TAbsBaseElement* Getter = Method(Foo, "GetCount");
  Prop->SetReadObj(Getter);
  Prop->SetUsedFromOtherUnit(true);
  // The variant state is shown twice, as the flag text VariantField and as the separate line
  // "IsVariantField=1".
  Prop->SetIsVariantField(true);
  SetCaseBranchIndex(Prop, 2);
  EXPECT_EQ(Dump(Prop), (Lines{
                            "Name=Count TPascalProperty",
                            "Flags: Declared,Interfaced_Scope,VariantField",
                            "DeclBegins=<module 5>(5) ModIdx=5",
                            "PasTypeKind=ktUnknown",
                            "IsVariantField=1",
                            "CaseBranchIndex=2",
                            "ReadObj=GetCount",
                            "UsedFromOtherUnit=1",
                        }));

  auto* Inst = static_cast<TPascalPropertyInstance*>(
      S.Typed(EC::ecPascalPropertyInstance, "Count", {5, 6}, EF::efLocal_Scope));
  // The Prop line is written even while no property is linked, and it stays the last line once one
  // is set.
  EXPECT_EQ(Dump(Inst).back(), "Prop=nil");
  Inst->SetProp(Prop);
  EXPECT_EQ(Dump(Inst).back(), "Prop=Count");

  auto* FI = static_cast<TPascalFieldInstance*>(
      S.Typed(EC::ecPascalFieldInstance, "FCount", {5, 6}, EF::efLocal_Scope));
  auto* Fld = static_cast<TPascalField*>(S.Typed(EC::ecPascalField, "FCount", {5, 2}));
  FI->SetStrucField(Fld);
  FI->SetHasPropInOwnerChain(true);
  const Lines FL = Dump(FI);
  // Guards the index below: with fewer than two lines, the unsigned FL.size() - 2 would wrap round
  // to a huge number.
  ASSERT_GE(FL.size(), 2u);
  EXPECT_EQ(FL[FL.size() - 2], "HasPropInOwnerChain=1");
  EXPECT_EQ(FL.back(), "StrucField=FCount");

  auto* C = static_cast<TPascalConstant*>(
      S.Typed(EC::ecPascalConstant, "clRed", {5, 7}, EF::efInterfaced_Scope));
  // The ordinal is the only value set here; ValueKey keeps its starting value of -1.
  C->SetEnumOrdinal(3);
  EXPECT_EQ(Dump(C), (Lines{
                         "Name=clRed TPascalConstant",
                         "Flags: Declared,Interfaced_Scope",
                         "DeclBegins=<module 5>(8) ModIdx=5",
                         "PasTypeKind=ktUnknown",
                         "EnumOrdinal=3",
                         "ValueKey=-1",
                     }));
}

TEST_F(ElementDebug, GenericDumps) {
  TPascalType* T = S.Type("T", KT::ktUnknown, {5, 1});
  TPascalType* Template = S.Type("TBox", KT::ktRecord, {5, 1});
  Template->AddGenericParam(T);
  // The number of parameters is set apart from the parameter list. The dump names the type
  // "TBox<1>", with the count after the name, and prints NumGenericParams twice within the generic
  // block.
  Template->SetNumGenericParams(1);
  TPascalType* Int = S.Type("Integer", KT::ktInt32);
  TPascalType* Instance = S.Type("TBox<Integer>", KT::ktRecord, {5, 9});
  Instance->AddGenericArg(Int);
  // The instance refers to its template under the name with the count, "TBox<1>", while its own
  // name is the text "TBox<Integer>" given above.
  Instance->SetBaseGenericType(Template);
  const Lines TL = Dump(Template);
  const Lines Expected = {"=========", "NumGenericParams=1", "GenericParams[0]=T",
                          "NumGenericParams=1", "========="};
  // The generic block starts after the name, flag and location lines, hence the offset 3 below.
  // Asking for one line more than 3 plus the block also checks that the dump goes on after the
  // closing rule.
  ASSERT_GE(TL.size(), 4 + Expected.size());
  EXPECT_EQ(Lines(TL.begin() + 3, TL.begin() + 3 + static_cast<long>(Expected.size())), Expected);
  EXPECT_EQ(TL[0], "Name=TBox<1> TPascalType");
  const Lines IL = Dump(Instance);
  const Lines ExpectedInstance = {"=========", "IsGenericInstance=1", "BaseGenericType=TBox<1>",
                                  "GenericArgs[0]=Integer", "========="};
  // Makes sure that the range taken below, from index 3 for five lines, lies within the dump.
  ASSERT_GE(IL.size(), 3 + ExpectedInstance.size());
  EXPECT_EQ(Lines(IL.begin() + 3, IL.begin() + 3 + static_cast<long>(ExpectedInstance.size())),
            ExpectedInstance);
}

TEST_F(ElementDebug, FormObjectModuleAndLabelDumps) {
  auto* Form = S.Make<TDfmObject>("Form1", TLoc{5, 1});
  auto* Button = S.Make<TDfmObject>("Button1", TLoc{5, 4});
  TPascalType* ButtonType = Class("TButton");
  Button->SetDfmType(ButtonType);
  Button->SetOwnerForm(Form);
  Button->SetParent(Form);
  Button->SetLeft(8);
  Button->SetTop(16);
  Button->SetWidth(75);
  Button->SetHeight(25);
  Button->SetLevel(1);
  // A tab order of 0 is still printed. HelpContext, which this test never sets, is shown as 0 as
  // well, so zero values are not left out for form objects.
  Button->SetTabOrder(0);
  Button->SetActionKey(3);
  Button->PropValues().Add("Caption;OK");
  // The dump has no DeclBegins line although the button was given a location. ShowAccelChar,
  // TabStop and ParentShowHint appear without being set in this test.
  EXPECT_EQ(Dump(Button), (Lines{
                              "Name=Button1 TDfmObject",
                              "Flags: Declared,ShowAccelChar,TabStop,ParentShowHint",
                              "ActionKey=3",
                              "DfmType=TButton",
                              "Height=25",
                              "HelpContext=0",
                              "Left=8",
                              "Level=1",
                              "OwnerForm=Form1",
                              "Parent=Form1",
                              "PropValues[0]=Caption;OK",
                              "TabOrder=0",
                              "Top=16",
                              "Width=75",
                          }));
  auto* Module = S.Make<TModule>("Unit1", TLoc{5, 0});
  Module->SetModuleType(EF::efUnit_Module);
  EXPECT_EQ(Dump(Module),
            (Lines{"Name=Unit1 TModule", "Flags: Declared,Unit", "DeclBegins=<module 5>(1) ModIdx=5"}));
  auto* Label = S.Make<TJumpLabel>("L1", TLoc{5, 2}, EF::efLocal_Scope);
  Label->SetLabelLocation({5, 3});
  // Without source modules there is no file line to show.
  EXPECT_EQ(Dump(Label), (Lines{"Name=L1 TJumpLabel", "Flags: Declared,Local_Scope",
                                "DeclBegins=<module 5>(3) ModIdx=5", "LabelLine=0"}));
}

TEST_F(ElementDebug, DumpsUseTheModulesLocationTexts) {
  SourceRun->SymbolHooks.LocDisplay = &LocToDisplayString;  // as the source layer's state fills it
  for (const char* N : {"Project1", "System", "Unit1"}) {
    auto* M = new korvane::testing::TListedModule(N);
    // Only Unit1 gets source text. The label's location {2, 4} is its fifth line, "L1:", and so
    // the dump shows "LabelLine=5" where the test without modules gets 0.
    if (std::string(N) == "Unit1") M->SetLines({"unit Unit1;", "", "label L1;", "begin", "L1:"});
  }
  auto* Label = S.Make<TJumpLabel>("L1", TLoc{2, 2}, EF::efLocal_Scope);
  Label->SetLabelLocation({2, 4});
  EXPECT_EQ(Dump(Label), (Lines{"Name=L1 TJumpLabel", "Flags: Declared,Local_Scope",
                                "DeclBegins=Unit1(3) ModIdx=2", "LabelLine=5"}));
}

TEST_F(ElementDebug, ReferenceTagsNameTheirOwners) {
  TPascalType* Foo = Class("TFoo");
  TAbsSubprog* Bar = Method(Foo, "Bar");
  TAbsPascalVariable* V = S.Typed(EC::ecPascalVariable, "V");
  TRef R = RefAt({5, 9}, {K::kfRead});
  R.Tag3 = Bar;
  V->Refs()->Add(R);
  // Index 3 works because the variable has no type: only the name, flag and location lines come
  // first. A type would add lines before the reference. The text of Tag3 ends with a space, which
  // belongs to the expected result.
  EXPECT_EQ(Dump(V)[3], "R[0]={0} <module 5>(10) Read Tag3=TFoo.Bar ");
}

TEST_F(ElementDebug, IdentifierListsDump) {
  TAbsPascalVariable* V = S.Typed(EC::ecPascalVariable, "V", {5, 3}, EF::efModuleGlobal_Scope);
  Ids.VarsList->AddId(V);
  // A null entry is kept and counted: the heading reads "VarsList (2)" and the entry itself is the
  // single line "[1] nil".
  Ids.VarsList->AddId(nullptr);
  Ids.ConstsList->AddId(S.Typed(EC::ecPascalConstant, "K", {5, 4}, EF::efModuleGlobal_Scope));
  // Removes this list altogether. The dump must cope with its absence and writes no heading for
  // it, whereas a list that exists but is empty still gets one with "(0)".
  Ids.ThirdPartyIds.reset();
  TStringList SL;
  DebugDisplayIdentifierLists(Ids, SL);
  std::vector<std::string> Got;
  for (std::int32_t i = 0; i < SL.GetCount(); ++i) Got.push_back(SL.Get(i));
  // The lists come in a fixed order by name, not in the order in which they were filled: constants
  // stand before variables. Each entry's dump is indented by two spaces below its index.
  const std::vector<std::string> Expected = {
      "ConstructorsList (0)",
      "ConstsList (1)",
      "[0]",
      "  Name=K TPascalConstant",
      "  Flags: Declared,ModuleGlobal_Scope",
      "  DeclBegins=<module 5>(5) ModIdx=5",
      "  PasTypeKind=ktUnknown",
      "  EnumOrdinal=0",
      "  ValueKey=-1",
      "DestructorsList (0)",
      "DfmObjectsList (0)",
      "FieldInstancesList (0)",
      "FieldsList (0)",
      "FuncsList (0)",
      "LabelsList (0)",
      "ModuleBlocksList (0)",
      "ModulesList (0)",
      "OperatorsList (0)",
      "ParamsList (0)",
      "ProcsList (0)",
      "PropsList (0)",
      "PropertyInstancesList (0)",
      "StrucFuncsList (0)",
      "StrucProcsList (0)",
      "TypesList (0)",
      "VarsList (2)",
      "[0]",
      "  Name=V TPascalVariable",
      "  Flags: Declared,ModuleGlobal_Scope",
      "  DeclBegins=<module 5>(4) ModIdx=5",
      "  PasTypeKind=ktUnknown",
      "[1] nil",
  };
  EXPECT_EQ(Got, Expected);
  std::string Joined;
  // The single-text form must hold the same lines, each followed by a line feed, the last one
  // included.
  for (const std::string& L : Expected) Joined += L + "\n";
  EXPECT_EQ(IdentifierListsDebugText(Ids), Joined);
}
