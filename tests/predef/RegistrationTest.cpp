/*
 * Checks how predefined types, routines, constants, fields and variables are entered into the
 * identifier lists, the name-key array and the references in RunPredefined(). The tests work at
 * two levels: some open a bare registration scope and call the Add functions one at a time, others
 * run the whole entry for a chosen compiler and count what it left. Register fills the lists for a
 * compiler first, and Open then lets a test add to them. An Add call needs an open scope, because
 * type names are resolved against that scope's type list. The last test stands apart from the
 * fixture and checks the table of System members.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/predef/SystemMembers.h"
#include "predef/PredefTestSupport.h"

using namespace predeftest;

namespace {

const TDirectiveSet kNoDirectives{};
const TDirectiveSet kOverload{TDirective::pdOverload};

// Fixture that adds a registration scope and the two results of a type-name lookup to the shared
// run. A test that needs the simple types calls Register before Open; one that wants an empty type
// list calls Open alone.
class Registration : public PredefRun {
 protected:
  // A registration without the tables, with the scope's lists.
  void Open() { Scope = std::make_unique<TPredefinedRegistrationScope>(*Ids); }
  // The scope was built over *Ids, so it is ended before the base class tears down its own state.
  void TearDown() override {
    Scope.reset();
    PredefRun::TearDown();
  }
  // Both results land in members and stay there until the next call, so the checks after a Resolve
  // must come before another one.
  void Resolve(std::string_view Name) { ResolvePredefinedTypeName(Name, Typ, Kind); }

  std::unique_ptr<TPredefinedRegistrationScope> Scope;
  // Null after a lookup is a valid answer: names such as "string" yield a kind alone, and Kind
  // then carries the whole result.
  TPascalType* Typ = nullptr;
  KT Kind = KT::ktUnknown;
};

}  // namespace

// The kind of "string" follows the compiler: short strings for BP7 and D1, Ansi strings from D2 to
// D2007, Unicode strings from D2009. The mixed spellings show that letter case does not matter.
TEST_F(Registration, SpecialTypeNamesGiveAKindWithoutAType) {
  const struct {
    CV Compiler;
    const char* Name;
    KT Kind;
  } Cases[] = {
      {CV::BP7, "string", KT::ktShortString},       {CV::D1, "String", KT::ktShortString},
      {CV::D2, "STRING", KT::ktAnsiString},         {CV::D2007Win, "string", KT::ktAnsiString},
      {CV::D2007NET, "string", KT::ktAnsiString},   {CV::D2009Win, "String", KT::ktUnicodeString},
      {CV::D12Android, "string", KT::ktUnicodeString}, {CV::D12Win32, "file", KT::ktFileUntyped},
      {CV::D12Win32, "File", KT::ktFileUntyped},    {CV::D12Win32, "array", KT::ktArrayDyn},
      {CV::D12Win32, "Set", KT::ktSet},             {CV::D12Win32, "object", KT::ktObject},
      {CV::D12Win32, "", KT::ktUnknown},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Name) + " under " + CompilerDisplayName(C.Compiler));
    Register(C.Compiler);
    Open();
    // Typ is given a real type first, so the null check below proves that the lookup clears it and
    // does not merely leave it alone.
    Typ = RunPredefined().PredefinedInteger;
    Resolve(C.Name);
    EXPECT_EQ(Kind, C.Kind);
    EXPECT_EQ(Typ, nullptr);
    // The scope is ended in each pass, so that the next compiler's Register does not run while the
    // previous scope is still open.
    Scope.reset();
  }
}

// A lookup walks the scope's type list from the front, ignoring case, and falls back to the newest
// entry when no name fits. An unknown name is therefore no error as long as the list holds one
// type.
TEST_F(Registration, TypeNamesResolveToTheFirstTypeOfThatNameElseTheLast) {
  Register(CV::D12Win32);
  Open();
  Resolve("POINTER");
  EXPECT_EQ(Typ, RunPredefined().PredefinedPointer);
  EXPECT_EQ(Kind, KT::ktPointer);
  // Under this compiler PChar has the wide kind; the kind comes from the type that was found, not
  // from the spelling asked for.
  Resolve("pchar");
  EXPECT_EQ(Typ, RunPredefined().PredefinedPChar);
  EXPECT_EQ(Kind, KT::ktPWideChar);
  Resolve("Text");
  EXPECT_EQ(Typ, RunPredefined().PredefinedText);
  Resolve("textfile");
  EXPECT_EQ(Typ, RunPredefined().PredefinedTextFile);
  EXPECT_EQ(Kind, KT::ktFileTyped);

  // A name registered only later resolves to the type registered last.
  TPascalType* Guid = AddPredefinedType("TGUID", KT::ktRecord, false, 0, nullptr);
  // TClass is not registered, so the answer is TGUID, the entry added just above, together with
  // its record kind.
  Resolve("TClass");
  EXPECT_EQ(Typ, Guid);
  EXPECT_EQ(Kind, KT::ktRecord);
  Resolve("TArray<Byte>");
  EXPECT_EQ(Typ, Guid);

  // Of two types whose names differ only in case the first is found, while
  // the name-key array holds the second.
  TPascalType* Lower = AddPredefinedType("uint32", KT::ktUnknown, false, 0, nullptr);
  // Both spellings share one name key, so this call overwrites the slot that the lower-case type
  // had taken, while the list keeps both.
  TPascalType* Upper = AddPredefinedType("UInt32", KT::ktUInt32, false, 0, nullptr);
  Resolve("UINT32");
  EXPECT_EQ(Typ, Lower);
  EXPECT_EQ(Kind, KT::ktUnknown);
  EXPECT_EQ(Lookup("uint32"), Upper);
  AddPredefinedVariable("V", "UInt32", kNoDirectives, false);
  auto* V = LookupAs<TPascalVariable>("v", EC::ecPascalVariable);
  ASSERT_NE(V, nullptr);
  // The variable's type name goes through the same list search as Resolve, so it gets the first
  // type and not the one in the name slot.
  EXPECT_EQ(V->PasType(), Lower);
}

TEST_F(Registration, AnEmptyTypesListIsTheOnlyFailure) {
  // Register is left out on purpose: the scope starts over an empty type list, the one state in
  // which a lookup can fail.
  Open();
  Resolve("");
  EXPECT_EQ(Kind, KT::ktUnknown);
  // The special names are answered before the list is consulted, which is why this works with no
  // type registered.
  Resolve("string");
  EXPECT_EQ(Kind, KT::ktUnicodeString);
  // A try block is used here because the message is checked too, and it must quote the name as the
  // caller wrote it.
  try {
    Resolve("Integer");
    FAIL() << "no exception";
  } catch (const EKorvaneError& E) {
    EXPECT_STREQ(E.what(), "Predefined type \"Integer\" missing");
  }
  // A registration that names a type fails the same way, and only then.
  EXPECT_THROW(AddPredefinedVariable("V", "Integer", kNoDirectives, false), EKorvaneError);
  EXPECT_NO_THROW(AddPredefinedVariable("W", "", kNoDirectives, false));
  // One type is enough to end the failures: "Integer" is still unregistered, but the fallback now
  // has a last entry, TFirst, to return.
  AddPredefinedType("TFirst", KT::ktRecord, false, 0, nullptr);
  EXPECT_NO_THROW(Resolve("Integer"));
  // Outside a registration no type list is known.
  Scope.reset();
  // TFirst was registered a moment ago, yet the lookup throws, since the list is reached through
  // the open scope and not through Ids.
  EXPECT_THROW(Resolve("TFirst"), EKorvaneError);
}

// The fourth argument is the number of generic parameters. A count above zero becomes part of the
// name key, so TArray with one parameter is found as "tarray<1>" and the plain name stays free.
TEST_F(Registration, GenericTypesAnswerToTheirNameWithTheParameterCount) {
  Register(CV::D12Win32);
  Open();
  TPascalType* Arr = AddPredefinedType("TArray", KT::ktArrayDyn, false, 1, nullptr);
  TPascalType* Pair = AddPredefinedType("TPair", KT::ktRecord, false, 2, nullptr);
  ASSERT_NE(Arr->GenericParams(), nullptr);
  // Parameters have no types of their own: each position holds the shared placeholder "T". A count
  // of 1 gives a list of one, and a count of 2 gives TPair a list of two.
  EXPECT_EQ(*Arr->GenericParams(),
            std::vector<TPascalType*>{RunPredefined().PredefinedGenericPlaceholder});
  EXPECT_EQ(Pair->GenericParams()->size(), 2u);
  EXPECT_EQ(Arr->NameKey(), Key("tarray<1>"));
  EXPECT_EQ(Lookup("tarray<1>"), Arr);
  EXPECT_EQ(Lookup("tarray"), nullptr);
  Resolve("TArray<1>");
  EXPECT_EQ(Typ, Arr);
  Resolve("TArray");  // no type bears the plain name: the last one
  EXPECT_EQ(Typ, Pair);

  TPascalType* Outer = AddPredefinedType("TOuter", KT::ktRecord, false, 0, nullptr);
  // The last argument is the enclosing type. The nested type records it as its outer type and is
  // also entered among the outer type's members under its own name key.
  TPascalType* Inner = AddPredefinedType("TInner", KT::ktRecord, false, 0, Outer);
  EXPECT_EQ(Inner->NestedOuter(), Outer);
  TAbsBaseElement* M = nullptr;
  EXPECT_TRUE(Outer->Members().GetMember(Inner->NameKey(), M, IK::ikUnknown, -1, true));
  EXPECT_EQ(M, Inner);
}

// Roots must be registered before the types that descend from them, because the ancestor is taken
// from the root references at the time of the call.
TEST_F(Registration, RootTypesHaveNoAncestorAndBecomeTheAncestorsOfClassesAndInterfaces) {
  Register(CV::D12Win32);
  Open();
  TPascalType* TObj = AddPredefinedRootType("TObject", KT::ktClass);
  TPascalType* IIntf = AddPredefinedRootType("IInterface", KT::ktInterface);
  EXPECT_EQ(RunPredefined().PredefinedTObjectRoot, TObj);
  EXPECT_EQ(RunPredefined().PredefinedIInterfaceRoot, IIntf);
  // Addresses are compared, not values: equal pointers alone would also pass if two separate
  // variables happened to hold the same type.
  EXPECT_EQ(&RunPredefined().PredefinedTObjectRoot,
            &RunPredefined().PredefinedTObject);  // one variable, two names
  EXPECT_EQ(TObj->Owner(), nullptr);
  EXPECT_EQ(IIntf->Owner(), nullptr);
  EXPECT_TRUE(TObj->PreDefined());
  EXPECT_FALSE(TObj->Intrinsic());
  EXPECT_EQ(Lookup("tobject"), TObj);
  // No ancestor is passed here, as the null argument is the enclosing type. The owner is picked by
  // kind: a class gets the TObject root, an interface the IInterface root.
  TPascalType* Exc = AddPredefinedType("Exception", KT::ktClass, false, 0, nullptr);
  TPascalType* IUnk = AddPredefinedType("IUnknown", KT::ktInterface, false, 0, nullptr);
  EXPECT_EQ(Exc->Owner(), TObj);
  EXPECT_EQ(IUnk->Owner(), IIntf);
  EXPECT_EQ(Names(*Ids->TypesList).back(), "IUnknown");
}

// The procedure list keeps every registration in order, while a name slot holds a single element,
// the newest. Code that needs the overloads must search the list.
TEST_F(Registration, OverloadsStayInTheirListAndTheLastHoldsTheName) {
  Register(CV::D12Win32);
  Open();
  const TPredefinedParam One[] = {{"Expr", EF::efValue_Param, "Boolean", false}};
  const TPredefinedParam Two[] = {{"Expr", EF::efValue_Param, "Boolean", false},
                                  {"Msg", EF::efConst_Param, "string", false}};
  TPascalProcedure* A = AddPredefinedProcedure("Check", One, kOverload, false);
  TPascalProcedure* B = AddPredefinedProcedure("Check", Two, kOverload, false);
  const auto Checks = Named(*Ids->ProcsList, "Check");
  ASSERT_EQ(Checks.size(), 2u);
  EXPECT_EQ(Checks[0], A);
  EXPECT_EQ(Checks[1], B);
  EXPECT_EQ(Lookup("check"), B);
  // A signature entry is a number for the parameter's passing mode and then its type: 46 goes with
  // efValue_Param and 47 with efConst_Param. "string" has no type element, so its kind name is
  // shown instead.
  EXPECT_EQ(Signature(A), (std::vector<std::string>{"46 Boolean"}));
  EXPECT_EQ(Signature(B), (std::vector<std::string>{"46 Boolean", "47 ktUnicodeString"}));
  EXPECT_TRUE(A->PreDefined());
  EXPECT_FALSE(A->Intrinsic());
  // A later registration of the same name, of another class, takes the
  // slot; the earlier stays in its list.
  AddPredefinedVariable("Check", "Integer", kNoDirectives, false);
  EXPECT_TRUE(Lookup("check")->IsExactly(EC::ecPascalVariable));
  EXPECT_EQ(Named(*Ids->ProcsList, "Check").size(), 2u);
}

// This form passes names, modes, types and defaults as separate arrays that belong together by
// index. Index 2, for example, joins "Extra", efOut_Param, "Boolean" and true into "51 Boolean =",
// where the equals sign marks a default.
TEST_F(Registration, ParallelParameterArrays) {
  Register(CV::D12Win32);
  Open();
  const std::string_view ParamNames[] = {"Target", "Value", "Extra"};
  const TElementFlags Kinds[] = {EF::efVar_Param, EF::efUntypedConst_Param, EF::efOut_Param};
  const std::string_view TypeNames[] = {"Int64", "", "Boolean"};
  const bool Defaults[] = {false, false, true};
  TPascalFunction* F = AddPredefinedFunction("Swap2", ParamNames, Kinds, TypeNames, Defaults,
                                             "Int64", kNoDirectives, false);
  EXPECT_EQ(Signature(F), (std::vector<std::string>{"49 Int64", "48 -", "51 Boolean ="}));
  EXPECT_EQ(F->ResultVar()->PasType(), RunPredefined().PredefinedInt64);
  // The result variable is a local of the function, and its type comes from the type name given
  // after the arrays.
  EXPECT_EQ(F->ResultVar()->Scope(), EF::efLocal_Scope);
  for (const TPascalParameter* P : F->Params()) {
    // The names handed in are not kept; each parameter is called "x", so code must tell parameters
    // apart by position.
    EXPECT_EQ(P->Name(), "x");
    EXPECT_TRUE(P->PreDefined());
    EXPECT_FALSE(P->Intrinsic());
    EXPECT_EQ(P->SubProgOwner(), F);
    EXPECT_EQ(P->DeclarationBeginsLoc(), (TLoc{1, 0}));
  }
  EXPECT_EQ(Lookup("swap2"), F);
  // Parameters hang on their routine alone and are not entered in the global parameter list, which
  // therefore stays empty.
  EXPECT_EQ(Ids->ParamsList->GetNumItems(), 0);

  // No parameters; and type names or defaults missing for a parameter
  // count as untyped and without default.
  TPascalProcedure* P0 = AddIntrinsicProcedure("Nothing", {}, kNoDirectives);
  EXPECT_TRUE(P0->Params().empty());
  EXPECT_TRUE(P0->Intrinsic());
  const TElementFlags OneKind[] = {EF::efValue_Param};
  // The array of modes sets the number of parameters. Names, types and defaults are empty here,
  // and still one parameter results because OneKind has one entry.
  TPascalProcedure* P1 = AddPredefinedProcedure("Short", {}, OneKind, {}, {}, kNoDirectives, true);
  EXPECT_EQ(Signature(P1), (std::vector<std::string>{"46 -"}));
}

// Covers three sorts of constant: enum members that belong to a type, a plain value, and a value
// that is also recorded as an expression.
TEST_F(Registration, ConstantsWithValuesOwnersAndExpressions) {
  Register(CV::D12Win32);
  Open();
  TPascalType* Enum = AddPredefinedType("TColor", KT::ktEnum, false, 0, nullptr);
  AddPredefinedConst("clRed", KT::ktEnum, true, Enum, false, {});
  AddPredefinedConst("clBlue", KT::ktEnum, true, Enum, false, {});
  auto* Red = LookupAs<TPascalConstant>("clred", EC::ecPascalConstant);
  auto* Blue = LookupAs<TPascalConstant>("clblue", EC::ecPascalConstant);
  ASSERT_NE(Red, nullptr);
  ASSERT_NE(Blue, nullptr);
  EXPECT_EQ(Red->Owner(), Enum);
  // Ordinals are handed out in order of registration within the enum: clRed is first and gets 0,
  // clBlue gets 1. Swapping the two calls would swap the values.
  EXPECT_EQ(Red->EnumOrdinal(), 0u);
  EXPECT_EQ(Blue->EnumOrdinal(), 1u);
  EXPECT_EQ(Enum->Members().Count(), 2);

  // A value is interned whether or not expressions are recorded.
  AddPredefinedConst("Pi2", KT::ktFloat, false, nullptr, true, "6.28");
  auto* Pi2 = LookupAs<TPascalConstant>("pi2", EC::ecPascalConstant);
  ASSERT_NE(Pi2, nullptr);
  EXPECT_EQ(Pi2->ValueKey(), Globals->StringTableCS->GetKey("6.28"));
  EXPECT_TRUE(Pi2->Expressions().empty());
  // A plain constant is given a kind and no type element, so readers must look at PasTypeKind and
  // expect a null type.
  EXPECT_EQ(Pi2->PasType(), nullptr);
  EXPECT_EQ(Pi2->PasTypeKind(), KT::ktFloat);

  // Selecting this report turns expression recording on. Pi2 had to be registered earlier, because
  // it shows the case with recording off.
  Globals->ExprManager->SetSelectedReports(TExprSelectedReports({TExprReport::rsREDU20}));
  // The count is taken right before the registration, so the later comparison shows that one
  // constant adds exactly one raw expression.
  const std::int32_t Before = Globals->ExprManager->GetRawExpressions().Count();
  AddPredefinedConst("Tau", KT::ktFloat, false, nullptr, true, "35.00");
  auto* Tau = LookupAs<TPascalConstant>("tau", EC::ecPascalConstant);
  ASSERT_NE(Tau, nullptr);
  // The text is kept as written: "35.00" is not shortened to "35".
  EXPECT_EQ(Globals->StringTableCS->GetString(Tau->ValueKey()), "35.00");
  ASSERT_EQ(Tau->Expressions().size(), 1u);
  EXPECT_EQ(Globals->ExprManager->GetRawExpressions().Count(), Before + 1);
  EXPECT_TRUE(Globals->ExprManager->GetAddedStrings()->GetSL().Count() == 0);
}

// Members are entered in the type that owns them. Methods also go into the list for their class of
// element, but neither fields nor methods take a global name slot.
TEST_F(Registration, FieldsAndMethods) {
  Register(CV::D12Win32);
  Open();
  TPascalType* TObj = AddPredefinedRootType("TObject", KT::ktClass);
  TPascalType* IIntf = AddPredefinedRootType("IInterface", KT::ktInterface);
  TPascalType* Rec = AddPredefinedType("TMethod", KT::ktRecord, false, 0, nullptr);
  AddPredefinedField("Code", "Pointer", Rec, EF::efPublic_Member, kNoDirectives);
  EXPECT_TRUE(Rec->HasField());
  TAbsBaseElement* Code = nullptr;
  ASSERT_TRUE(Rec->Members().GetMember(Key("code"), Code, IK::ikUnknown, -1, true));
  EXPECT_TRUE(Code->IsExactly(EC::ecPascalField));
  EXPECT_EQ(Code->PasType(), RunPredefined().PredefinedPointer);
  EXPECT_EQ(Code->ClassScope(), EF::efPublic_Member);
  // The field is reachable through its record and not by a global lookup, so it cannot displace a
  // global declaration of the same name.
  EXPECT_EQ(Lookup("code"), nullptr);

  const TPredefinedParam Size[] = {{"Size", EF::efValue_Param, "NativeInt", false}};
  // Each row pairs a member kind with the element class and list it should reach. ClassMethod is
  // what the caller asks for and ClassMethodSet is what must come out: interface methods and
  // record operators ask for the flag and do not get it.
  const struct {
    IK Kind;
    TPascalType* Owner;
    bool ClassMethod;
    EC Class;
    const TIdList* List;
    bool ClassMethodSet;
  } Cases[] = {
      {IK::ikConstructor, TObj, false, EC::ecPascalConstructor, Ids->ConstructorsList.get(), false},
      {IK::ikClassConstructor, TObj, true, EC::ecPascalConstructor, Ids->ConstructorsList.get(), true},
      {IK::ikDestructor, TObj, false, EC::ecPascalDestructor, Ids->DestructorsList.get(), false},
      {IK::ikClassFunc, TObj, true, EC::ecPascalStrucFunction, Ids->StrucFuncsList.get(), true},
      {IK::ikRecordFunc, Rec, false, EC::ecPascalStrucFunction, Ids->StrucFuncsList.get(), false},
      {IK::ikInterfaceFunc, IIntf, true, EC::ecPascalStrucFunction, Ids->StrucFuncsList.get(), false},
      {IK::ikClassProc, TObj, true, EC::ecPascalStrucProcedure, Ids->StrucProcsList.get(), true},
      {IK::ikInterfaceProc, IIntf, true, EC::ecPascalStrucProcedure, Ids->StrucProcsList.get(), false},
      {IK::ikRecordOperator, Rec, true, EC::ecPascalOperator, Ids->OperatorsList.get(), false},
      // The high bit of the kind is not looked at.
      {static_cast<IK>(0x80 | static_cast<int>(IK::ikRecordProc)), Rec, false,
       EC::ecPascalStrucProcedure, Ids->StrucProcsList.get(), false},
  };
  int n = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Kind));
    const std::string Name = "M" + std::to_string(n++);
    // The old count doubles as the index of the new element: with 3 items before the call, the
    // method must be item 3 and the count 4.
    const std::int32_t Before = C.List->GetNumItems();
    TAbsSubprog* M = AddPredefinedMethod(C.Kind, Name, C.Owner, Size, EF::efProtected_Member,
                                         C.ClassMethod, kOverload, "Integer");
    ASSERT_NE(M, nullptr);
    EXPECT_TRUE(M->IsExactly(C.Class));
    EXPECT_EQ(C.List->GetNumItems(), Before + 1);
    EXPECT_EQ(C.List->GetItem(Before), M);
    EXPECT_EQ(M->HasFlag(EF::efClassMethod), C.ClassMethodSet);
    EXPECT_EQ(M->ClassScope(), EF::efProtected_Member);
    EXPECT_EQ(M->Owner(), C.Owner);
    EXPECT_TRUE(M->PreDefined());
    EXPECT_TRUE(M->HasDirective(TDirective::pdOverload));
    EXPECT_EQ(Signature(M), (std::vector<std::string>{"46 NativeInt"}));
    EXPECT_FALSE(M->Params()[0]->Intrinsic());
    // "Integer" is passed as the result type for every row, so the branches show which classes use
    // it. A constructor does have a result variable, but that variable stays without a type.
    if (C.Class == EC::ecPascalConstructor) {
      // A constructor's result type is not taken.
      EXPECT_EQ(static_cast<TPascalFunction*>(M)->ResultVar()->PasType(), nullptr);
    } else if (M->IsA(EC::ecPascalFunction)) {
      EXPECT_EQ(static_cast<TPascalFunction*>(M)->ResultVar()->PasType(),
                RunPredefined().PredefinedInteger);
    }
    EXPECT_EQ(Lookup(AsciiLowerCase(Name)), nullptr);
  }
  // Kinds without an element class create nothing.
  const std::int32_t Funcs = Ids->StrucFuncsList->GetNumItems();
  // These kinds give a null result, so a caller must test the pointer before using it. The
  // unchanged function list shows that nothing was entered on the way.
  for (IK K : {IK::ikDispInterfaceFunc, IK::ikDispInterfaceProc, IK::ikFunc, IK::ikVar})
    EXPECT_EQ(AddPredefinedMethod(K, "Nope", TObj, Size, EF::efNone, false, kNoDirectives, ""),
              nullptr);
  EXPECT_EQ(Ids->StrucFuncsList->GetNumItems(), Funcs);
}

// The intrinsic form takes just a name and a type, while the predefined form also takes directives
// and the intrinsic flag.
TEST_F(Registration, VariablesCarryTypeDirectivesAndFlag) {
  Register(CV::D12Win32);
  Open();
  const TDirectiveSet Deprecated{TDirective::pdDeprecated, TDirective::pdPlatform};
  AddPredefinedVariable("CmdShow", "Integer", Deprecated, false);
  AddIntrinsicVariable("ExitCode", "string");
  auto* CmdShow = LookupAs<TPascalVariable>("cmdshow", EC::ecPascalVariable);
  auto* ExitCode = LookupAs<TPascalVariable>("exitcode", EC::ecPascalVariable);
  ASSERT_NE(CmdShow, nullptr);
  ASSERT_NE(ExitCode, nullptr);
  EXPECT_EQ(CmdShow->Directives(), Deprecated);
  EXPECT_EQ(CmdShow->PasType(), RunPredefined().PredefinedInteger);
  EXPECT_FALSE(CmdShow->Intrinsic());
  EXPECT_TRUE(ExitCode->Intrinsic());
  // A variable of type "string" has a null type and carries its meaning in the kind, the same
  // split that Resolve makes.
  EXPECT_EQ(ExitCode->PasType(), nullptr);
  EXPECT_EQ(ExitCode->PasTypeKind(), KT::ktUnicodeString);
  EXPECT_EQ(Named(*Ids->VarsList, "CmdShow").size(), 1u);
}

// The array is indexed by name key, so a single late name can need a slot far past the current
// end.
TEST_F(Registration, ANameKeyBeyondTheArrayGrowsIt) {
  Open();
  // The variable below names a type, which would throw on an empty list, so one type must exist
  // first.
  AddPredefinedType("TFirst", KT::ktRecord, false, 0, nullptr);
  // The loop tests the table's own count and not i, because the table already holds some strings.
  // At 5000 strings the keys 0 to 4999 are taken, and the next new name gets 5000.
  for (int i = 0; Globals->StringTable->Count() < 5000; ++i)
    Globals->StringTable->AddString("filler" + std::to_string(i));
  AddPredefinedVariable("Far", "TFirst", kNoDirectives, false);
  ASSERT_EQ(Key("far"), 5000);
  // Slot 5000 needs 5001 entries, and the array grows by a further 1024: 5001 + 1024 = 6025. The
  // count covers just the used part, 5001.
  EXPECT_EQ(RunPredefined().PredefinedNameKeyArray->GetSize(), 6025);
  EXPECT_EQ(RunPredefined().PredefinedNameKeyArray->GetCount(), 5001);
  EXPECT_EQ(Lookup("far")->Name(), "Far");
}

TEST_F(Registration, EntryRegistersInOrderAndEmptiesTheNameKeyArrayFirst) {
  Register(CV::D12Win32);
  const std::int32_t Count = RunPredefined().PredefinedNameKeyArray->GetCount();
  // Types: the simple types, then "T".
  EXPECT_EQ(Ids->TypesList->GetNumItems(), 39);
  EXPECT_EQ(RunPredefined().PredefinedGenericPlaceholder, Lookup("t"));
  EXPECT_EQ(RunPredefined().PredefinedGenericPlaceholder->PasTypeKind(), KT::ktUnknown);
  EXPECT_FALSE(RunPredefined().PredefinedGenericPlaceholder->Intrinsic());
  EXPECT_TRUE(RunPredefined().PredefinedGenericPlaceholder->PreDefined());

  // A second entry in the same run starts the name-key array anew.
  Globals->Compiler = CV::D2007Win;
  // The entry is planted 3000 slots past the used part. A registration that merely overwrote its
  // own slots would leave the count and size this large, so the checks below would fail.
  RunPredefined().PredefinedNameKeyArray->SetListValue(Count + 3000, Ids->TypesList->GetItem(0));
  RegisterPredefinedDeclarations(*Ids);
  EXPECT_LT(RunPredefined().PredefinedNameKeyArray->GetCount(), Count + 3000);
  EXPECT_EQ(RunPredefined().PredefinedNameKeyArray->GetSize(), 1024);
}

// Without the System members only the compiler's own declarations are
// there: its simple types, its intrinsic routines and "T".
TEST_F(Registration, WithoutSystemMembersOnlyTheCompilersOwnDeclarations) {
  // The members are switched on so that TObject is there at first; its absence after the second
  // registration then means something.
  EnableSystemMembers(true);
  Register(CV::D12Win32);
  ASSERT_NE(Lookup("tobject"), nullptr);
  Ids->Finalize();
  Ids->Initialize();
  // The switch is still on here, so it is the false argument alone that leaves the System members
  // out.
  RegisterPredefinedDeclarations(*Ids, false);
  EXPECT_EQ(Lookup("tobject"), nullptr);
  EXPECT_EQ(Lookup("tinterfacedobject"), nullptr);
  ASSERT_NE(Lookup("integer"), nullptr);
  EXPECT_TRUE(Lookup("integer")->PreDefined());
  ASSERT_NE(Lookup("sizeof"), nullptr);
  EXPECT_TRUE(Lookup("sizeof")->Intrinsic());
  EXPECT_EQ(RunPredefined().PredefinedGenericPlaceholder, Lookup("t"));
}

// A compiler without a type set of its own borrows one. D7 gets 37 simple types and "T", 38 in
// all; D8NET gets 33 and "T", and lacks Variant. Neither count includes leftovers, since Register
// starts afresh.
TEST_F(Registration, OldCompilersGetTheTypesOfTheirNearestPlatform) {
  Register(CV::D7);
  EXPECT_EQ(Ids->TypesList->GetNumItems(), 38);  // set 1 and "T"
  EXPECT_EQ(Lookup("integer"), RunPredefined().PredefinedInteger);
  EXPECT_EQ(RunPredefined().PredefinedChar->PasTypeKind(), KT::ktAnsiChar);
  EXPECT_EQ(Ids->FuncsList->GetNumItems(), 0);
  EXPECT_EQ(Ids->ProcsList->GetNumItems(), 0);
  EXPECT_EQ(Names(*Ids->ConstsList), (std::vector<std::string>{"False", "True"}));
  Register(CV::D8NET);
  EXPECT_EQ(Ids->TypesList->GetNumItems(), 34);  // set 2 and "T"
  EXPECT_EQ(RunPredefined().PredefinedVariant, nullptr);
}

// Elements die with their run, so a reference kept past it would dangle. The test fills the
// references by hand, ends the run, checks for null and registers again.
TEST_F(Registration, NoReferenceOutlivesItsRunAndTheNextRunRegistersAfresh) {
  Register(CV::D12Win32);
  // What a System member sets.
  {
    // A local scope is used so that it closes before the references are cleared and the run ends.
    TPredefinedRegistrationScope S(*Ids);
    AddPredefinedRootType("TObject", KT::ktClass);
    AddPredefinedRootType("IInterface", KT::ktInterface);
    RunPredefined().PredefinedTMethodType =
        AddPredefinedType("TMethod", KT::ktRecord, false, 0, nullptr);
    RunPredefined().PredefinedTInterfacedObjectType =
        AddPredefinedType("TInterfacedObject", KT::ktClass, false, 0, nullptr);
    RunPredefined().PredefinedTObjectFree = AddPredefinedMethod(
        IK::ikClassProc, "Free", RunPredefined().PredefinedTObjectRoot,
        std::span<const TPredefinedParam>(), EF::efPublic_Member, false, kNoDirectives, "");
    const TPredefinedParam Size[] = {{"Size", EF::efValue_Param, "NativeInt", false}};
    RunPredefined().PredefinedAllocMem =
        AddPredefinedFunction("AllocMem", Size, "Pointer", kNoDirectives, false);
    RunPredefined().PredefinedGetMemory =
        AddPredefinedFunction("GetMemory", Size, "Pointer", kNoDirectives, false);
    RunPredefined().PredefinedMove = AddPredefinedProcedure("Move", Size, kNoDirectives, false);
  }
  // Nine holds the addresses of the references and not their values, so the same array can show
  // them set now and null after the clearing.
  const auto Nine = NineRunReferences();
  for (TAbsElement** Ref : Nine) EXPECT_NE(*Ref, nullptr);
  const std::int32_t Types = Ids->TypesList->GetNumItems();
  const std::int32_t Funcs = Ids->FuncsList->GetNumItems();

  // The code handler's end of the run.
  ClearPredefinedSimpleTypes();
  for (TAbsElement** Ref : Nine) EXPECT_EQ(*Ref, nullptr);
  for (TPascalType* T : {RunPredefined().PredefinedInteger, RunPredefined().PredefinedPointer,
                         RunPredefined().PredefinedText, RunPredefined().PredefinedVariant,
                         RunPredefined().PredefinedLongBool, RunPredefined().PredefinedOpenString,
                         RunPredefined().PredefinedTextFile})
    EXPECT_EQ(T, nullptr);
  EndRun();
  EXPECT_EQ(RunPredefined().PredefinedInc, nullptr);
  EXPECT_EQ(RunPredefined().PredefinedNameKeyArray->GetCount(), 0);

  // The next run in this process: the same registrations, from scratch.
  BeginRun(CV::D12Win32);
  RegisterPredefinedDeclarations(*Ids);
  // The first run had four types added by hand: TObject, IInterface, TMethod and
  // TInterfacedObject. A clean second run must have exactly four fewer, and two functions fewer
  // for AllocMem and GetMemory.
  EXPECT_EQ(Ids->TypesList->GetNumItems(), Types - 4);
  EXPECT_EQ(Ids->FuncsList->GetNumItems(), Funcs - 2);
  // A second "Length" here would mean that the routines of the previous run were still in the
  // list.
  EXPECT_EQ(Named(*Ids->FuncsList, "Length").size(), 1u);
  EXPECT_EQ(Lookup("integer"), RunPredefined().PredefinedInteger);
  EXPECT_EQ(Lookup("inc"), RunPredefined().PredefinedInc);
  EXPECT_EQ(RunPredefined().PredefinedTObjectRoot, nullptr);
  EXPECT_EQ(RunPredefined().PredefinedGetMemory, nullptr);
}

// Walks the compiler values and checks the member table against them. An entry can exist without a
// member: of 105 entries 99 have a name, and the six without one are the compilers listed near the
// end.
TEST(SystemMembers, NinetyNineMembersNamedAfterTheirCompiler) {
  int Named = 0;
  int Listed = 0;
  for (int V = 0; V < CompilerVersionCount; ++V) {
    const TSystemMemberEntry* Entry = FindSystemMember(static_cast<CV>(V));
    // A compiler with no entry is passed over here; the fixed total of 105 still catches an entry
    // that goes missing.
    if (Entry == nullptr) continue;
    const TSystemMemberEntry& E = *Entry;
    EXPECT_EQ(E.Compiler, static_cast<CV>(V));
    ++Listed;
    if (!E.Name.empty()) ++Named;
    // A value without a member has no routine; a built member is its
    // value's routine.
    if (E.Name.empty()) {
      EXPECT_EQ(E.Declare, nullptr) << static_cast<int>(E.Compiler);
    }
    EXPECT_EQ(SystemMemberOf(E.Compiler), E.Declare) << static_cast<int>(E.Compiler);
  }
  // Switched off, no compiler has a member.
  EnableSystemMembers(false);
  EXPECT_EQ(SystemMemberOf(CV::D12Win32), nullptr);
  // Switched on again so that the next check can find the routine, which shows that switching off
  // hides members and does not lose them.
  EnableSystemMembers(true);
  EXPECT_NE(SystemMemberOf(CV::D12Win32), nullptr);
  EXPECT_EQ(Named, 99);
  EXPECT_EQ(Listed, 105);
  EXPECT_EQ(FindSystemMember(CV::D12Win32)->Name, "DeclareSystemD12Win32");
  EXPECT_EQ(FindSystemMember(CV::D2007Win)->Name, "DeclareSystemD2007Win");
  EXPECT_EQ(FindSystemMember(CV::D12OSXARM64)->Name, "DeclareSystemD12OSXARM64");
  EXPECT_EQ(FindSystemMember(CV::DXE8iOSDev64)->Name, "DeclareSystemDXE8iOSDev64");
  for (CV C : {CV::D104OSX, CV::D104iOSDev, CV::D11OSX, CV::D11iOSDev, CV::D12OSX, CV::D12iOSDev})
    EXPECT_TRUE(FindSystemMember(C)->Name.empty()) << static_cast<int>(C);
  // No entry at all is a different answer from an entry without a name, so callers must check for
  // null before they read Name.
  EXPECT_EQ(FindSystemMember(CV::D2006NET), nullptr);
  EXPECT_EQ(FindSystemMember(static_cast<CV>(200)), nullptr);
}
