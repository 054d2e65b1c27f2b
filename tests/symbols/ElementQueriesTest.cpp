// The kind and property queries of elements: exact classes, class
// families, type kinds, directives, flags and the composite questions the
// parser and the report pass ask (class members, managed types, custom
// managed records, overridden overloads).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/symbols/DfmObject.h"
#include "engine/symbols/JumpLabel.h"
#include "engine/symbols/Module.h"
#include "symbols/ElementTestSupport.h"

using namespace symtest;

namespace {

using Query = bool (TAbsElement::*)() const;
using D = TDirective;

// The fixture builds symbol elements of a chosen class and kind, and the tests put yes/no
// questions to them, largely through TAbsElement pointers. Most tests hold a local table that
// pairs an element, class, kind, directive or flag with the expected answer, then loop over it
// with the row's name in the failure message. Where a query should depend on one property only,
// the loop runs through every class, kind, directive or flag, so a wrong "true" is caught as well
// as a wrong "false". Queries that depend on the compiler version read Globals->Compiler, which a
// test must set before it asks.
class ElementQueries : public ElementTest {
 protected:
  // One element of exactly class C.
  TAbsElement* Make(EC C) {
    const TLoc L{5, 2};
    switch (C) {
      case EC::ecAbsElement: return S.Make<TAbsElement>("E", L);
      // Base elements also take a scope flag in their constructor, which a plain TAbsElement, a
      // module and a form object do not have. The scope chosen here does not matter to the class
      // tests that use this method.
      case EC::ecAbsBaseElement: return S.Make<TAbsBaseElement>("E", L, EF::efInterfaced_Scope);
      case EC::ecAbsTypedElement:
        return S.Make<TAbsTypedElement>("E", L, EF::efInterfaced_Scope);
      case EC::ecAbsPascalVariable:
        return S.Make<TAbsPascalVariable>("E", L, EF::efInterfaced_Scope);
      case EC::ecPascalType: return S.Make<TPascalType>("E", L, EF::efInterfaced_Scope);
      case EC::ecModule: return S.Make<TModule>("E", L);
      case EC::ecDfmObject: return S.Make<TDfmObject>("E", L);
      case EC::ecJumpLabel: return S.Make<TJumpLabel>("E", L, EF::efLocal_Scope);
      case EC::ecPascalVariable:
      case EC::ecPascalFieldInstance:
      case EC::ecPascalPropertyInstance:
      case EC::ecPascalField:
      case EC::ecPascalProperty:
      case EC::ecPascalParameter:
      case EC::ecPascalConstant: return S.Typed(C, "E", L);
      // Whatever has no case above is built as a subprogram. Of the 24 entries in kAllClasses, 15
      // are named above and the remaining nine run from ecAbsSubprog to ecPascalDestructor. A new
      // class that is no subprogram needs its own case, or it would be sent to S.Sub.
      default: return S.Sub(C, "E", L);
    }
  }
  // A variable-like element of class C and kind K.
  TAbsPascalVariable* OfKind(EC C, KT K) {
    TAbsPascalVariable* V = S.Typed(C, "V");
    // Only the kind is set here and no TPascalType is attached. Tests whose query has to follow
    // the variable to its type must use SetPasType instead.
    V->SetPasTypeKind(K);
    return V;
  }
};

// Each class must appear here exactly once, in any order. The assertion below stops the build when
// ElementClassCount grows and this list does not, but it compares counts only, so it cannot tell a
// doubled entry from a missing one.
constexpr EC kAllClasses[] = {
    EC::ecAbsElement,         EC::ecAbsBaseElement,       EC::ecAbsTypedElement,
    EC::ecPascalType,         EC::ecAbsPascalVariable,    EC::ecPascalVariable,
    EC::ecPascalFieldInstance, EC::ecPascalPropertyInstance, EC::ecPascalField,
    EC::ecPascalProperty,     EC::ecPascalParameter,      EC::ecPascalConstant,
    EC::ecAbsSubprog,         EC::ecModuleBlock,          EC::ecPascalProcedure,
    EC::ecPascalStrucProcedure, EC::ecPascalFunction,     EC::ecPascalStrucFunction,
    EC::ecPascalOperator,     EC::ecPascalConstructor,    EC::ecPascalDestructor,
    EC::ecModule,             EC::ecDfmObject,            EC::ecJumpLabel,
};
static_assert(std::size(kAllClasses) == ElementClassCount);

// An empty list gives false for each kind. The tables below rely on that: {} in a column means the
// query must never answer true for that sort of element.
bool KindIn(KT K, std::initializer_list<KT> Kinds) {
  for (KT X : Kinds)
    if (X == K) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Classes

TEST_F(ElementQueries, ExactClassTestsMatchOnlyTheirOwnClass) {
  const struct {
    const char* Name;
    // Query points to a const member function without parameters, so one loop can call them all. A
    // query that takes an argument, such as IsOverriddenOverloaded, does not fit and needs a test
    // of its own.
    Query Q;
    EC Class;
  } Rows[] = {
      {"IsExactlyConstant", &TAbsElement::IsExactlyConstant, EC::ecPascalConstant},
      {"IsExactlyConstructor", &TAbsElement::IsExactlyConstructor, EC::ecPascalConstructor},
      {"IsExactlyDestructor", &TAbsElement::IsExactlyDestructor, EC::ecPascalDestructor},
      {"IsExactlyField", &TAbsElement::IsExactlyField, EC::ecPascalField},
      {"IsExactlyFieldInstance", &TAbsElement::IsExactlyFieldInstance, EC::ecPascalFieldInstance},
      {"IsExactlyFunction", &TAbsElement::IsExactlyFunction, EC::ecPascalFunction},
      {"IsExactlyLabel", &TAbsElement::IsExactlyLabel, EC::ecJumpLabel},
      {"IsExactlyOperator", &TAbsElement::IsExactlyOperator, EC::ecPascalOperator},
      {"IsExactlyParameter", &TAbsElement::IsExactlyParameter, EC::ecPascalParameter},
      {"IsExactlyProcedure", &TAbsElement::IsExactlyProcedure, EC::ecPascalProcedure},
      {"IsExactlyProperty", &TAbsElement::IsExactlyProperty, EC::ecPascalProperty},
      {"IsExactlyPropertyInstance", &TAbsElement::IsExactlyPropertyInstance,
       EC::ecPascalPropertyInstance},
      {"IsExactlyStrucFunction", &TAbsElement::IsExactlyStrucFunction, EC::ecPascalStrucFunction},
      {"IsExactlyStrucProcedure", &TAbsElement::IsExactlyStrucProcedure,
       EC::ecPascalStrucProcedure},
      {"IsExactlyType", &TAbsElement::IsExactlyType, EC::ecPascalType},
      {"IsExactlyVariable", &TAbsElement::IsExactlyVariable, EC::ecPascalVariable},
      {"IsModuleBlock", &TAbsElement::IsModuleBlock, EC::ecModuleBlock},
  };
  // Each of the 17 queries is put to each of the 24 classes. The seven classes without a row (the
  // five abstract ones, the module and the form object) must therefore get false from all of them.
  for (EC C : kAllClasses) {
    const TAbsElement* E = Make(C);
    for (const auto& R : Rows) {
      SCOPED_TRACE(std::string(R.Name) + " of " + ElementClassName(C));
      // One comparison covers both directions. For an ecPascalConstructor element, the
      // IsExactlyConstructor row expects true and the other 16 rows expect false,
      // IsExactlyProcedure among them.
      EXPECT_EQ((E->*R.Q)(), C == R.Class);
    }
  }
}

TEST_F(ElementQueries, ClassFamiliesFollowTheClassTree) {
  // Base, Typed, AnyVariableKind, Subprog, AnyFunction, Method, Member,
  // StrucMember.
  const struct {
    EC Class;
    // The order of these fields gives the columns of the table their meaning, and since all are
    // bool, the compiler would not notice two swapped ones. Keep them in step with the 0 and 1
    // entries below and with the comment above.
    bool Base, Typed, AnyVar, Subprog, AnyFunction, Method, Member, StrucMember;
  } Rows[] = {
      {EC::ecAbsElement, 0, 0, 0, 0, 0, 0, 0, 0},
      {EC::ecAbsBaseElement, 1, 0, 0, 0, 0, 0, 0, 0},
      {EC::ecAbsTypedElement, 1, 1, 0, 0, 0, 0, 0, 0},
      {EC::ecPascalType, 1, 1, 0, 0, 0, 0, 0, 0},
      {EC::ecAbsPascalVariable, 1, 1, 1, 0, 0, 0, 0, 0},
      {EC::ecPascalVariable, 1, 1, 1, 0, 0, 0, 0, 0},
      {EC::ecPascalFieldInstance, 1, 1, 1, 0, 0, 0, 1, 1},
      // A property instance is a member but no structure member.
      {EC::ecPascalPropertyInstance, 1, 1, 1, 0, 0, 0, 1, 0},
      {EC::ecPascalField, 1, 1, 1, 0, 0, 0, 1, 1},
      {EC::ecPascalProperty, 1, 1, 1, 0, 0, 0, 1, 1},
      {EC::ecPascalParameter, 1, 1, 1, 0, 0, 0, 0, 0},
      {EC::ecPascalConstant, 1, 1, 1, 0, 0, 0, 0, 0},
      {EC::ecAbsSubprog, 1, 0, 0, 1, 0, 0, 0, 0},
      {EC::ecModuleBlock, 1, 0, 0, 1, 0, 0, 0, 0},
      {EC::ecPascalProcedure, 1, 0, 0, 1, 0, 0, 0, 0},
      {EC::ecPascalStrucProcedure, 1, 0, 0, 1, 0, 1, 1, 1},
      // A stand-alone function is no method; an operator is both.
      {EC::ecPascalFunction, 1, 0, 0, 1, 1, 0, 0, 0},
      {EC::ecPascalStrucFunction, 1, 0, 0, 1, 1, 1, 1, 1},
      {EC::ecPascalOperator, 1, 0, 0, 1, 1, 1, 1, 1},
      // A constructor is a method but not "any function".
      {EC::ecPascalConstructor, 1, 0, 0, 1, 0, 1, 1, 1},
      {EC::ecPascalDestructor, 1, 0, 0, 1, 0, 1, 1, 1},
      {EC::ecModule, 0, 0, 0, 0, 0, 0, 0, 0},
      {EC::ecDfmObject, 0, 0, 0, 0, 0, 0, 0, 0},
      {EC::ecJumpLabel, 1, 0, 0, 0, 0, 0, 0, 0},
  };
  // A new element class must get a row here too, so that someone decides its place in each family
  // instead of leaving it untested.
  static_assert(std::size(Rows) == ElementClassCount);
  for (const auto& R : Rows) {
    SCOPED_TRACE(ElementClassName(R.Class));
    // The element is made from the row's class, so a row reads as the full profile of that class.
    // For ecPascalFunction, 1 0 0 1 1 0 0 0 means a base element, a subprogram and a function, but
    // neither typed nor a member.
    const TAbsElement* E = Make(R.Class);
    EXPECT_EQ(E->IsAbsBaseElement(), R.Base);
    EXPECT_EQ(E->IsTyped(), R.Typed);
    EXPECT_EQ(E->IsAnyVariableKind(), R.AnyVar);
    EXPECT_EQ(E->IsSubprog(), R.Subprog);
    EXPECT_EQ(E->IsAnyFunction(), R.AnyFunction);
    EXPECT_EQ(E->IsMethod(), R.Method);
    EXPECT_EQ(E->IsMember(), R.Member);
    EXPECT_EQ(E->IsStrucMember(), R.StrucMember);
  }
}

TEST_F(ElementQueries, HelperIsATypeThatHelpsAnother) {
  TPascalType* Helped = S.Type("TFoo", KT::ktClass);
  TPascalType* Helper = S.Type("TFooHelper", KT::ktClass);
  // The qualified name selects the query declared in TAbsElement and switches off virtual dispatch
  // for this call. Asking before SetHelps shows that the name "TFooHelper" alone does not make a
  // helper.
  EXPECT_FALSE(Helper->TAbsElement::IsHelper());
  Helper->SetHelps(Helped);
  // From here on the query is reached through a base pointer, as a caller would do that does not
  // know it holds a type.
  const TAbsElement* AsElement = Helper;
  EXPECT_TRUE(AsElement->IsHelper());
  // The relation runs one way: the type being helped does not become a helper itself.
  EXPECT_FALSE(static_cast<const TAbsElement*>(Helped)->IsHelper());
  EXPECT_FALSE(static_cast<const TAbsElement*>(S.Typed(EC::ecPascalVariable, "V"))->IsHelper());
}

// ---------------------------------------------------------------------------
// Type kinds

TEST_F(ElementQueries, TypeKindTestsAnswerByKindAndClass) {
  using KL = std::initializer_list<KT>;
  // The list needs a name because the IsIntegerVariable row copies it, and copying an
  // initializer_list does not copy its elements. Ints must therefore be declared before Rows and
  // live at least as long.
  const KL Ints = {KT::ktInt8,  KT::ktInt16,  KT::ktInt32,  KT::ktInt64,
                   KT::ktUInt8, KT::ktUInt16, KT::ktUInt32, KT::ktUInt64};
  // The kinds for which each test answers true for a variable, a field (a
  // variable-like element that is not a plain variable) and a type.
  const struct {
    const char* Name;
    Query Q;
    // The three columns separate the query families. Plain kind tests such as IsRecord answer
    // alike in all three, the "Type" tests only for types, and the "Var" tests for variables and
    // fields. IsEnumVariable and IsIntegerVariable are narrower still and reject the field.
    KL Variable, Field, Type;
  } Rows[] = {
      {"IsArray", &TAbsElement::IsArray, {KT::ktArrayStat, KT::ktArrayDyn},
       {KT::ktArrayStat, KT::ktArrayDyn}, {KT::ktArrayStat, KT::ktArrayDyn}},
      {"IsClass", &TAbsElement::IsClass, {KT::ktClass}, {KT::ktClass}, {KT::ktClass}},
      {"IsObject", &TAbsElement::IsObject, {KT::ktClass}, {KT::ktClass}, {KT::ktClass}},
      {"IsOldObject", &TAbsElement::IsOldObject, {KT::ktObject}, {KT::ktObject}, {KT::ktObject}},
      {"IsClassOrObject", &TAbsElement::IsClassOrObject, {KT::ktClass, KT::ktObject},
       {KT::ktClass, KT::ktObject}, {KT::ktClass, KT::ktObject}},
      {"IsClassRef", &TAbsElement::IsClassRef, {KT::ktClassRef}, {KT::ktClassRef},
       {KT::ktClassRef}},
      {"IsDIntf", &TAbsElement::IsDIntf, {KT::ktDispInterface}, {KT::ktDispInterface},
       {KT::ktDispInterface}},
      {"IsInterface", &TAbsElement::IsInterface, {KT::ktInterface}, {KT::ktInterface},
       {KT::ktInterface}},
      {"IsRecord", &TAbsElement::IsRecord, {KT::ktRecord}, {KT::ktRecord}, {KT::ktRecord}},
      {"IsString", &TAbsElement::IsString,
       {KT::ktAnsiString, KT::ktShortString, KT::ktUnicodeString, KT::ktWideString},
       {KT::ktAnsiString, KT::ktShortString, KT::ktUnicodeString, KT::ktWideString},
       {KT::ktAnsiString, KT::ktShortString, KT::ktUnicodeString, KT::ktWideString}},
      {"IsStructure", &TAbsElement::IsStructure,
       {KT::ktClass, KT::ktClassRef, KT::ktRecord, KT::ktObject, KT::ktInterface,
        KT::ktDispInterface},
       {KT::ktClass, KT::ktClassRef, KT::ktRecord, KT::ktObject, KT::ktInterface,
        KT::ktDispInterface},
       {KT::ktClass, KT::ktClassRef, KT::ktRecord, KT::ktObject, KT::ktInterface,
        KT::ktDispInterface}},
      {"IsClassType", &TAbsElement::IsClassType, {}, {}, {KT::ktClass}},
      {"IsClassOrObjectType", &TAbsElement::IsClassOrObjectType, {}, {},
       {KT::ktClass, KT::ktObject}},
      {"IsEnumType", &TAbsElement::IsEnumType, {}, {}, {KT::ktEnum}},
      {"IsIntfOrDIntfType", &TAbsElement::IsIntfOrDIntfType, {}, {},
       {KT::ktInterface, KT::ktDispInterface}},
      {"IsClassObjectVar", &TAbsElement::IsClassObjectVar, {KT::ktClass, KT::ktObject},
       {KT::ktClass, KT::ktObject}, {}},
      {"IsClassRefVar", &TAbsElement::IsClassRefVar, {KT::ktClassRef}, {KT::ktClassRef}, {}},
      {"IsPointerVar", &TAbsElement::IsPointerVar, {KT::ktPAnsiChar, KT::ktPWideChar, KT::ktPointer},
       {KT::ktPAnsiChar, KT::ktPWideChar, KT::ktPointer}, {}},
      {"IsProceduralTypeVariable", &TAbsElement::IsProceduralTypeVariable,
       {KT::ktProceduralType}, {KT::ktProceduralType}, {}},
      {"IsEnumVariable", &TAbsElement::IsEnumVariable, {KT::ktEnum}, {}, {}},
      {"IsIntegerVariable", &TAbsElement::IsIntegerVariable, Ints, {}, {}},
  };
  // The loop builds kinds from their ordinals, so it needs the enumerators to run from 0 to
  // PascalKindOfTypeCount - 1 without gaps. A newly added kind is tested at once, and each query
  // must answer false for it until it is entered in the table.
  for (int Ord = 0; Ord < PascalKindOfTypeCount; ++Ord) {
    const auto K = static_cast<KT>(Ord);
    const TAbsElement* Var = OfKind(EC::ecPascalVariable, K);
    const TAbsElement* Field = OfKind(EC::ecPascalField, K);
    TPascalType* T = S.Type("T", K);
    // A subprogram has no type kind: every test is false for it.
    const TAbsElement* Proc = S.Sub(EC::ecPascalProcedure, "P");
    // These three checks come first to confirm the setup. If the kind had not been stored, the
    // many query failures below would point to the wrong cause.
    EXPECT_EQ(Var->TypeKind(), K);
    EXPECT_EQ(static_cast<const TAbsElement*>(T)->TypeKind(), K);
    EXPECT_EQ(Proc->TypeKind(), KT::ktUnknown);
    for (const auto& R : Rows) {
      SCOPED_TRACE(std::string(R.Name) + " for " + TypeKindDebugName(K));
      // For ktEnum, IsEnumVariable must be true for the variable and false for the field and the
      // type, while IsEnumType must be true for the type alone.
      EXPECT_EQ((Var->*R.Q)(), KindIn(K, R.Variable)) << "variable";
      EXPECT_EQ((Field->*R.Q)(), KindIn(K, R.Field)) << "field";
      EXPECT_EQ((static_cast<const TAbsElement*>(T)->*R.Q)(), KindIn(K, R.Type)) << "type";
      EXPECT_FALSE((Proc->*R.Q)()) << "procedure";
    }
  }
}

// Two conditions have to hold together: the typed-constant flag and one of the integer kinds. Each
// false row breaks just one of them.
TEST_F(ElementQueries, IntegerTypedConstNeedsTheFlagAndAnIntegerKind) {
  const struct {
    EC Class;
    KT Kind;
    bool Typed;
    bool Expected;
  } Rows[] = {
      {EC::ecPascalConstant, KT::ktInt32, true, true},
      {EC::ecPascalConstant, KT::ktUInt64, true, true},
      {EC::ecPascalConstant, KT::ktInt32, false, false},  // an untyped constant
      {EC::ecPascalConstant, KT::ktFloat, true, false},
      {EC::ecPascalVariable, KT::ktInt16, true, true},  // the flag decides, not the class
  };
  for (const auto& R : Rows) {
    TAbsPascalVariable* C = OfKind(R.Class, R.Kind);
    // The flag is written in both cases, so a row with false clears it explicitly and does not
    // depend on what S.Typed sets by default.
    C->SetFlag(EF::efTypedConstant, R.Typed);
    EXPECT_EQ(C->IsIntegerTypedConst(), R.Expected) << TypeKindDebugName(R.Kind);
    // IsTypedConst is checked next to it because it ignores the kind. In the ktFloat row it is
    // true while IsIntegerTypedConst is false.
    EXPECT_EQ(C->IsTypedConst(), R.Typed);
  }
}

// ---------------------------------------------------------------------------
// Directives and flags

TEST_F(ElementQueries, DirectiveTestsReadTheDirectiveSet) {
  const struct {
    const char* Name;
    Query Q;
    // A query with several directives answers true when any one of them is present. IsVirtual
    // accepts pdVirtual and pdDynamic but not pdOverride. IsAbsolute is listed here and again
    // among the flag tests, since either the directive or efAbsoluteSource is enough for it.
    std::initializer_list<D> Directives;
  } Rows[] = {
      {"IsAbsoluteTarget", &TAbsElement::IsAbsoluteTarget, {D::pdAbsolute}},
      {"IsAbstractMethod", &TAbsElement::IsAbstractMethod, {D::pdAbstractMethod}},
      {"IsAsmCode", &TAbsElement::IsAsmCode, {D::pdAsmCode}},
      {"IsAsmMacro", &TAbsElement::IsAsmMacro, {D::pdAsmMacro}},
      {"IsAssembler", &TAbsElement::IsAssembler, {D::pdAssembler}},
      {"IsAutomated", &TAbsElement::IsAutomated, {D::pdAutomated}},
      {"IsExternal", &TAbsElement::IsExternal, {D::pdExternal}},
      {"IsMessage", &TAbsElement::IsMessage, {D::pdMessage}},
      {"IsOverloaded", &TAbsElement::IsOverloaded, {D::pdOverload}},
      {"IsReintroduced", &TAbsElement::IsReintroduced, {D::pdReintroduce}},
      {"IsVirtual", &TAbsElement::IsVirtual, {D::pdVirtual, D::pdDynamic}},
      {"IsAbsolute", &TAbsElement::IsAbsolute, {D::pdAbsolute}},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    for (int Ord = 0; Ord < DirectiveCount; ++Ord) {
      const auto Dir = static_cast<D>(Ord);
      // A fresh element is needed for each directive because IncludeDirective adds to a set. With
      // a shared one, IsVirtual would stay true for every ordinal after pdVirtual and the expected
      // false would fail.
      TAbsElement* E = S.Sub(EC::ecPascalStrucProcedure, "M");
      E->IncludeDirective(Dir);
      bool Expected = false;
      for (D X : R.Directives) Expected = Expected || X == Dir;
      EXPECT_EQ((E->*R.Q)(), Expected) << "directive " << Ord;
    }
  }
}

TEST_F(ElementQueries, OverridingIsOverrideExceptUnderBorlandPascal) {
  // Borland Pascal has no override directive: a descendant overrides by repeating virtual. So
  // under BP7 virtual and dynamic count as overriding and pdOverride does not, while from D1 on it
  // is the other way round. D1 and D12Win32 stand for the early and the late end of the Delphi
  // versions.
  const struct {
    TCompilerVersion Compiler;
    D Directive;
    bool Expected;
  } Rows[] = {
      {TCompilerVersion::BP7, D::pdVirtual, true},
      {TCompilerVersion::BP7, D::pdDynamic, true},
      {TCompilerVersion::BP7, D::pdOverride, false},
      {TCompilerVersion::D1, D::pdVirtual, false},
      {TCompilerVersion::D12Win32, D::pdVirtual, false},
      {TCompilerVersion::D12Win32, D::pdOverride, true},
      {TCompilerVersion::D1, D::pdOverride, true},
  };
  for (const auto& R : Rows) {
    // The version has to be in place before IsOverriding is called, since the same directive gives
    // opposite answers under BP7 and D1.
    Globals->Compiler = R.Compiler;
    TAbsElement* M = S.Sub(EC::ecPascalStrucProcedure, "M");
    M->IncludeDirective(R.Directive);
    EXPECT_EQ(M->IsOverriding(), R.Expected)
        << static_cast<int>(R.Compiler) << " " << static_cast<int>(R.Directive);
  }
}

TEST_F(ElementQueries, FlagTestsReadOneFlagEach) {
  const struct {
    const char* Name;
    Query Q;
    // One flag from the list is enough. HasSource, for example, is true for a declared element as
    // well as for a predefined one, and the three public and published flags all satisfy
    // IsPublicOrPublishedMember.
    std::initializer_list<EF> Flags;
  } Rows[] = {
      {"IsAbsoluteSource", &TAbsElement::IsAbsoluteSource, {EF::efAbsoluteSource}},
      {"IsAbsolute", &TAbsElement::IsAbsolute, {EF::efAbsoluteSource}},
      {"IsAbstractClass", &TAbsElement::IsAbstractClass, {EF::efAbstractClass}},
      {"IsClassMethod", &TAbsElement::IsClassMethod, {EF::efClassMethod}},
      {"IsClassProp", &TAbsElement::IsClassProp, {EF::efClassProperty}},
      {"IsClassVar", &TAbsElement::IsClassVar, {EF::efClassVar}},
      {"IsEnumConst", &TAbsElement::IsEnumConst, {EF::efIsEnumerated}},
      {"IsImplemented", &TAbsElement::IsImplemented, {EF::efImplemented}},
      {"IsInterfaced", &TAbsElement::IsInterfaced, {EF::efInterfaced_Scope}},
      {"IsLocal", &TAbsElement::IsLocal, {EF::efLocal_Scope}},
      {"IsNestedConstant", &TAbsElement::IsNestedConstant, {EF::efNestedConstant}},
      {"IsNestedType", &TAbsElement::IsNestedType, {EF::efNestedType}},
      {"IsProtectedMember", &TAbsElement::IsProtectedMember, {EF::efProtected_Member}},
      {"IsPrivateMember", &TAbsElement::IsPrivateMember, {EF::efPrivate_Member}},
      {"IsPublicOrPublishedMember", &TAbsElement::IsPublicOrPublishedMember,
       {EF::efPublic_Member, EF::efPublished_Member, EF::efPubOrPub_Member}},
      {"IsTypedConst", &TAbsElement::IsTypedConst, {EF::efTypedConstant}},
      {"HasSource", &TAbsElement::HasSource, {EF::efDeclared, EF::efPredefined}},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    for (int Ord = 0; Ord < ElementFlagsCount; ++Ord) {
      const auto F = static_cast<EF>(Ord);
      // A blank element (not declared), given exactly one flag.
      TAbsElement* E = S.Make<TPascalVariable>();
      // The flags are cleared first so that the one set next is the only one. A flag left by the
      // constructor could make a query true for ordinals where false is expected.
      E->SetFlags({});
      E->SetFlag(F, true);
      bool Expected = false;
      for (EF X : R.Flags) Expected = Expected || X == F;
      // The element is a plain variable throughout, so these queries must go by the flag and not
      // by the class: IsAbstractClass and IsClassMethod are expected to be true here as well.
      EXPECT_EQ((E->*R.Q)(), Expected) << "flag " << Ord;
    }
  }
}

TEST_F(ElementQueries, VisibilityQueriesNeedABaseElement) {
  TAbsElement* Module = S.Make<TModule>("Unit1", TLoc{5, 0});
  // The flag really is set on the module, yet both queries below must ignore it, because a module
  // is no TAbsBaseElement. They answer false and efNone instead of reading the flag.
  Module->SetFlag(EF::efPrivate_Member, true);
  EXPECT_FALSE(Module->IsPrivateMember());
  EXPECT_EQ(Module->GetTheClassScope(), EF::efNone);
  TAbsBaseElement* Field = S.Typed(EC::ecPascalField, "F");
  Field->SetClassScope(EF::efPrivate_Member);
  EXPECT_TRUE(Field->IsPrivateMember());
  EXPECT_EQ(Field->GetTheClassScope(), EF::efPrivate_Member);
  // Strict private is not private.
  Field->SetClassScope(EF::efStrictPrivate_Member);
  // This also shows that SetClassScope replaces the earlier scope. If efPrivate_Member had stayed
  // beside the strict flag, the query would still be true.
  EXPECT_FALSE(Field->IsPrivateMember());
  EXPECT_EQ(Field->GetTheClassScope(), EF::efStrictPrivate_Member);
}

TEST_F(ElementQueries, ResultVarNeedsTheFlagAndALocation) {
  // A function made without arguments already owns a result variable, so R can be used at once; it
  // carries the flag but fails the query until it is given a location.
  auto* Blank = S.Make<TPascalFunction>();
  TPascalVariable* R = Blank->ResultVar();
  EXPECT_TRUE(R->HasFlag(EF::efIsResultVar));
  EXPECT_FALSE(R->IsResultVar());  // made by CreateEmpty: no location yet
  R->SetDeclarationBeginsLoc(TLoc{5, 7});
  EXPECT_TRUE(R->IsResultVar());
  auto* F = S.Make<TPascalFunction>("F", TLoc{5, 3}, EF::efInterfaced_Scope);
  // A function built with a location passes a defined one on to its result variable, so nothing
  // has to be set by hand here.
  EXPECT_TRUE(F->ResultVar()->IsResultVar());
  // The name does not count: a variable called "Result" without the flag is an ordinary variable.
  EXPECT_FALSE(S.Typed(EC::ecPascalVariable, "Result")->IsResultVar());
}

TEST_F(ElementQueries, MappedPropertyShortcutAndGenericLists) {
  auto* Prop = static_cast<TPascalProperty*>(S.Typed(EC::ecPascalProperty, "P"));
  auto* IntfProp = static_cast<TPascalProperty*>(S.Typed(EC::ecPascalProperty, "IP"));
  EXPECT_FALSE(Prop->IsMappedToInterfaceProp());
  // The link is made on the implementing property and points to the interface's property, and only
  // the implementing side is asked afterwards.
  Prop->SetImplInterfaceProperty(IntfProp);
  EXPECT_TRUE(Prop->IsMappedToInterfaceProp());

  auto* Item = S.Make<TDfmObject>("MenuItem1", TLoc{5, 4});
  EXPECT_FALSE(Item->HasShortcut());
  Item->SetShortCut(16451);
  EXPECT_TRUE(Item->HasShortcut());

  const TAbsElement* T = S.Type("TList", KT::ktClass);
  auto* AsBase = static_cast<TAbsBaseElement*>(S.Type("TList2", KT::ktClass));
  EXPECT_FALSE(T->HasGenericArgs());
  EXPECT_FALSE(T->HasGenericParams());
  // An empty list that exists counts.
  AsBase->ReplaceGenericParam(nullptr);
  const TAbsElement* AsElement = AsBase;
  EXPECT_TRUE(AsElement->HasGenericParams());
  // Parameters and arguments are kept apart: creating the parameter list must leave HasGenericArgs
  // false until an argument is added below.
  EXPECT_FALSE(AsElement->HasGenericArgs());
  AsBase->AddGenericArg(nullptr);
  EXPECT_TRUE(AsElement->HasGenericArgs());
  // A form object is no base element and has no generic lists, but the query can still be asked
  // through TAbsElement and must answer false.
  EXPECT_FALSE(static_cast<const TAbsElement*>(Item)->HasGenericParams());
}

// ---------------------------------------------------------------------------
// Composite tests

TEST_F(ElementQueries, ClassMembersAreWhatATypeFilesAmongItsClassMembers) {
  // Sets the flag on the element it is given and returns that same element, so a row can create,
  // mark and store it in one expression.
  auto Flagged = [&](TAbsElement* E, EF F) {
    E->SetFlag(F, true);
    return E;
  };
  // Three different grounds lead to true: one of the class flags, the operator class, or being a
  // class type. The nested-constant flag counts only on a constant, and a class type needs no flag
  // at all, while a record type without one is refused. An ordinary method or field fails for lack
  // of a class flag.
  const struct {
    const char* Name;
    TAbsElement* E;
    bool Expected;
  } Rows[] = {
      {"class method", Flagged(S.Sub(EC::ecPascalStrucProcedure, "M"), EF::efClassMethod), true},
      {"class var", Flagged(S.Typed(EC::ecPascalField, "F"), EF::efClassVar), true},
      {"class property", Flagged(S.Typed(EC::ecPascalProperty, "P"), EF::efClassProperty), true},
      {"operator", S.Sub(EC::ecPascalOperator, "Add"), true},
      {"nested constant", Flagged(S.Typed(EC::ecPascalConstant, "C"), EF::efNestedConstant), true},
      {"nested-constant flag on a variable",
       Flagged(S.Typed(EC::ecPascalVariable, "V"), EF::efNestedConstant), false},
      {"class type", S.Type("TNested", KT::ktClass), true},
      {"record type", S.Type("TRec", KT::ktRecord), false},
      {"method", S.Sub(EC::ecPascalStrucProcedure, "M2"), false},
      {"field", S.Typed(EC::ecPascalField, "F2"), false},
  };
  for (const auto& R : Rows) EXPECT_EQ(R.E->IsClassMember(), R.Expected) << R.Name;
}

TEST_F(ElementQueries, ManagedTypes) {
  // The two records differ only in their flag. efManagedRecord makes a record managed, while
  // efRecordWithManagedField records that it contains a managed field and is not enough for either
  // query.
  TPascalType* ManagedRec = S.Type("TManaged", KT::ktRecord);
  ManagedRec->SetFlag(EF::efManagedRecord, true);
  TPascalType* PlainRec = S.Type("TPlain", KT::ktRecord);
  PlainRec->SetFlag(EF::efRecordWithManagedField, true);
  // This attaches a real type object, unlike OfKind, because the managed-record answer for a
  // variable or field comes from the flag on its type.
  auto OfType = [&](EC C, TPascalType* T) {
    TAbsPascalVariable* V = S.Typed(C, "V");
    V->SetPasType(T);
    return V;
  };
  auto ResultVarOf = [&](KT K, bool WithLocation) {
    TAbsPascalVariable* V = OfKind(EC::ecPascalVariable, K);
    V->SetFlag(EF::efIsResultVar, true);
    // Without a location IsResultVar is false even though the flag is set. The variable then loses
    // the exception made for result variables and is judged as an ordinary string, which is why
    // its row expects managed.
    if (!WithLocation) V->SetDeclarationBeginsLoc(UndefinedLoc);
    return V;
  };
  // Among the kinds tested, AnsiString, UnicodeString, dynamic arrays and interfaces count as
  // managed; WideString, ShortString, static arrays and variants do not. A located Result variable
  // is excluded even with a string kind. In each row where ManagedRecord is true, Managed is true
  // as well.
  const struct {
    const char* Name;
    const TAbsElement* E;
    bool ManagedRecord;
    bool Managed;
  } Rows[] = {
      {"AnsiString", OfKind(EC::ecPascalVariable, KT::ktAnsiString), false, true},
      {"UnicodeString", OfKind(EC::ecPascalField, KT::ktUnicodeString), false, true},
      {"WideString", OfKind(EC::ecPascalVariable, KT::ktWideString), false, false},
      {"ShortString", OfKind(EC::ecPascalVariable, KT::ktShortString), false, false},
      {"dynamic array", OfKind(EC::ecPascalParameter, KT::ktArrayDyn), false, true},
      {"interface", OfKind(EC::ecPascalVariable, KT::ktInterface), false, true},
      {"static array", OfKind(EC::ecPascalVariable, KT::ktArrayStat), false, false},
      {"variant", OfKind(EC::ecPascalVariable, KT::ktVariant), false, false},
      {"string Result variable", ResultVarOf(KT::ktUnicodeString, true), false, false},
      {"string Result variable without location", ResultVarOf(KT::ktAnsiString, false), false,
       true},
      {"managed record type", ManagedRec, true, true},
      {"record with a managed field", PlainRec, false, false},
      {"variable of a managed record", OfType(EC::ecPascalVariable, ManagedRec), true, true},
      {"field of a managed record", OfType(EC::ecPascalField, ManagedRec), true, true},
      // Only variables and fields ask their type.
      {"parameter of a managed record", OfType(EC::ecPascalParameter, ManagedRec), false, false},
      {"variable without a type", S.Typed(EC::ecPascalVariable, "X"), false, false},
      {"procedure", S.Sub(EC::ecPascalProcedure, "P"), false, false},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(R.E->IsManagedRecord(), R.ManagedRecord);
    EXPECT_EQ(R.E->IsManaged(), R.Managed);
  }
}

TEST_F(ElementQueries, CustomManagedRecordsStartWithDelphi104) {
  Key("initialize");
  TPascalType* Rec = S.Type("TRec", KT::ktRecord);
  // SetOwner ties the operator to the record, which is how the query can tell whose Initialize it
  // is. The elements below vary one condition each: Cls has the operator but is a class, and Plain
  // is a record that owns only a Finalize.
  S.Sub(EC::ecPascalOperator, "Initialize")->SetOwner(Rec);
  TPascalType* Cls = S.Type("TCls", KT::ktClass);
  S.Sub(EC::ecPascalOperator, "Initialize")->SetOwner(Cls);
  TPascalType* Plain = S.Type("TPlain", KT::ktRecord);
  S.Sub(EC::ecPascalOperator, "Finalize")->SetOwner(Plain);
  TAbsPascalVariable* Var = S.Typed(EC::ecPascalVariable, "V");
  Var->SetPasType(Rec);
  TAbsPascalVariable* Field = S.Typed(EC::ecPascalField, "F");
  Field->SetPasType(Rec);
  TAbsPascalVariable* Param = S.Typed(EC::ecPascalParameter, "P");
  // The parameter has the same type as the variable and the field but must give false, since the
  // query follows the type only for those two.
  Param->SetPasType(Rec);
  const struct {
    const char* Name;
    const TAbsElement* E;
    bool Before;  // D103OSX64
    bool After;   // D104Win32
  } Rows[] = {
      {"record with Initialize", Rec, false, true},
      {"variable of it", Var, false, true},
      {"field of it", Field, false, true},
      {"parameter of it", Param, false, false},
      {"class with Initialize", Cls, false, false},
      {"record without Initialize", Plain, false, false},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    // The same element is asked under both versions, so the answer has to be worked out at each
    // call and not kept from the first. Under 10.3 all rows are false, as custom managed records
    // came with Delphi 10.4.
    Globals->Compiler = TCompilerVersion::D103OSX64;
    EXPECT_EQ(R.E->IsInitCustomManagedRecord(), R.Before);
    Globals->Compiler = TCompilerVersion::D104Win32;
    EXPECT_EQ(R.E->IsInitCustomManagedRecord(), R.After);
  }
}

TEST_F(ElementQueries, InitializeNeverStoredMeansNoCustomManagedRecord) {
  // The version is recent enough for custom managed records, so the false below must come from the
  // absence of Initialize and not from the compiler check.
  Globals->Compiler = TCompilerVersion::D12Win32;
  TPascalType* Rec = S.Type("TRec", KT::ktRecord);
  EXPECT_FALSE(Rec->IsInitCustomManagedRecord());
}

TEST_F(ElementQueries, OverriddenOverloadedLooksAtTheAncestorsNamesakes) {
  // Under this version pdOverride marks a method as overriding. With BP7 it would not, and the
  // rows that expect true rest on it.
  Globals->Compiler = TCompilerVersion::D12Win32;
  TPascalType* A = Class("TA");
  TPascalType* B = Class("TB", A);
  TPascalType* Other = Class("TOther");
  // Files the method in the list that belongs to its class and returns it. These lists sit in Ids,
  // which is passed to the query at the end, so a namesake has to be listed to be found. A
  // subprogram of another class is returned without being filed.
  auto Listed = [&](TAbsSubprog* M) {
    switch (M->ElementClass()) {
      case EC::ecPascalStrucProcedure: Ids.StrucProcsList->AddId(M); break;
      case EC::ecPascalStrucFunction: Ids.StrucFuncsList->AddId(M); break;
      case EC::ecPascalConstructor: Ids.ConstructorsList->AddId(M); break;
      case EC::ecPascalDestructor: Ids.DestructorsList->AddId(M); break;
      default: break;
    }
    return M;
  };
  // Foo is the plain positive case: the ancestor's method is overloaded and B overrides it. A.Foo
  // itself must give false, because it is overloaded and virtual but overrides nothing.
  auto* AFoo = Listed(Method(A, "Foo"));
  AFoo->IncludeDirective(D::pdOverload);
  AFoo->IncludeDirective(D::pdVirtual);
  auto* BFoo = Listed(Method(B, "Foo"));
  BFoo->IncludeDirective(D::pdOverride);
  // The same name in an unrelated class does not count.
  auto* OtherBar = Listed(Method(Other, "Bar"));
  OtherBar->IncludeDirective(D::pdOverload);
  // A.Bar is virtual but not overloaded, so the only overloaded Bar is the one in TOther. B.Bar
  // must stay false, which fails if the search matches names without checking the ancestor chain.
  auto* ABar = Listed(Method(A, "Bar"));
  ABar->IncludeDirective(D::pdVirtual);
  auto* BBar = Listed(Method(B, "Bar"));
  BBar->IncludeDirective(D::pdOverride);
  // A procedure and a function of one name share the lists.
  auto* AGet = Listed(Method(A, "Get", 5, EF::efPublic_Member, EC::ecPascalStrucFunction));
  AGet->IncludeDirective(D::pdOverload);
  // A.Get is filed with the functions and B.Get with the procedures, yet B.Get must be true. The
  // search therefore has to look beyond the list that holds the method itself.
  auto* BGet = Listed(Method(B, "Get"));
  BGet->IncludeDirective(D::pdOverride);
  // Constructors have a list of their own, and this pair shows that it is searched too.
  auto* ACreate = Listed(Method(A, "Create", 5, EF::efPublic_Member, EC::ecPascalConstructor));
  ACreate->IncludeDirective(D::pdOverload);
  auto* BCreate = Listed(Method(B, "Create", 5, EF::efPublic_Member, EC::ecPascalConstructor));
  BCreate->IncludeDirective(D::pdOverride);
  // An overload of the same class is no ancestor's.
  auto* BBaz1 = Listed(Method(B, "Baz"));
  BBaz1->IncludeDirective(D::pdOverload);
  auto* BBaz2 = Listed(Method(B, "Baz"));
  BBaz2->IncludeDirective(D::pdOverride);
  // Two steps up the chain count as one.
  TPascalType* C = Class("TC", B);
  // C.Foo has to reach past its parent: B.Foo carries only pdOverride, and the overload directive
  // is found on A.Foo. For C.Bar neither B.Bar nor A.Bar is overloaded, so walking the whole chain
  // still ends in false.
  auto* CFoo = Listed(Method(C, "Foo"));
  CFoo->IncludeDirective(D::pdOverride);
  auto* CBar = Listed(Method(C, "Bar"));
  CBar->IncludeDirective(D::pdOverride);
  const struct {
    const char* Name;
    const TAbsElement* E;
    bool Expected;
  } Rows[] = {
      {"B.Foo", BFoo, true},     {"A.Foo (not override)", AFoo, false},
      {"B.Bar", BBar, false},    {"B.Get", BGet, true},
      {"B.Create", BCreate, true}, {"B.Baz", BBaz2, false},
      {"C.Foo", CFoo, true},     {"C.Bar", CBar, false},
  };
  for (const auto& R : Rows) EXPECT_EQ(R.E->IsOverriddenOverloaded(Ids), R.Expected) << R.Name;
}

TEST_F(ElementQueries, AddressIsTheElementsIdentity) {
  const TAbsElement* A = S.Typed(EC::ecPascalVariable, "A");
  const TAbsElement* B = S.Typed(EC::ecPascalVariable, "B");
  // Repeated calls must agree, and two elements that exist at the same time must differ, so the
  // value can serve to tell elements apart whatever their names or contents.
  EXPECT_EQ(A->Address(), A->Address());
  EXPECT_NE(A->Address(), B->Address());
}
