// The object handler: every kind of declaration becomes an element of its
// class in the run's identifier list of that class, and is visible where
// the declaration makes it visible.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/parser/CodeStructures.h"
#include "engine/core/AutoList.h"
#include "engine/parser/ObjectHandler.h"
#include "engine/parser/RefRegistrator.h"
#include "engine/parser/SymbolFinder.h"
#include "engine/symbols/JumpLabel.h"
#include "engine/symbols/Module.h"
#include "symbols/RefRecordingTestSupport.h"

namespace {

using namespace rectest;
using MD = TMinorDeclType;

// Calls the object handler's Add methods against a live parser context and checks both the
// returned element and the traces it leaves in the run's identifier lists, the symbol table, the
// interfaced ids and the pending locals of an open routine. The fixture wires context,
// registrator, finder and handler together. The tests steer the handler through the context's
// scope, current token, routine stack and declaration marks, so these must be set before the call
// that reads them.
class ObjectHandler : public RecordingRun {
 protected:
  // Built in order of dependency: the base run supplies Ctx, the registrator takes Ctx and
  // Structures, the finder takes the registrator, and the handler takes all three.
  void SetUp() override {
    RecordingRun::SetUp();
    Structures.Initialize();
    // Leaves the parser standing on the token Foo. Add methods that get no name argument name
    // their element after it.
    Source("Foo");
    Step();
    Interfaced = TDynPointerArray::Create(8, 8);
    Ctx->SetInterfacedIds(Interfaced);
    Reg = std::make_unique<TRefRegistrator>(Ctx.get(), nullptr, nullptr, kMod, false, &Structures,
                                            nullptr, nullptr, nullptr, nullptr);
    Finder = std::make_unique<TSymbolFinder>(*Ctx, Reg.get(), Structures);
    Finder->SetModIndex(kMod);
    Ctx->SetSymbolFinder(Finder.get());
    OH = std::make_unique<korvane::TObjectHandler>(Ctx.get(), Reg.get(), nullptr, Finder.get());
    // The starting scope for every test; a test that needs another scope sets it before calling
    // the handler.
    Ctx->SetCurrScope(EF::efInterfaced_Scope);
  }
  // Runs in the reverse order of SetUp, because the handler was given raw pointers to the finder
  // and registrator, and these in turn refer to Structures and the context.
  void TearDown() override {
    OH.reset();
    Finder.reset();
    Reg.reset();
    Structures.Finalize();
    RecordingRun::TearDown();
  }

  // A fresh table, so that an earlier case's name does not hide the next.
  void FreshSymbolTable() {
    // The assignment destroys the previous finder. Context and handler both got a raw pointer to
    // it, so both must be handed the new one before the next Add call.
    Finder = std::make_unique<TSymbolFinder>(*Ctx, Reg.get(), Structures);
    Finder->SetModIndex(kMod);
    Ctx->SetSymbolFinder(Finder.get());
    OH->SetSymbolFinder(Finder.get());
  }
  bool InTable(const TAbsElement* E) {
    // Compares the element itself, not just its name: if another element answers to the same name
    // key, the result is false.
    return Finder->SymbolTable().GetSymbol(E->NameKey()) == E;
  }
  bool IsInterfaced(const TAbsElement* E) {
    return std::find(Interfaced->begin(), Interfaced->end(), E) != Interfaced->end();
  }
  static bool Listed(const TIdList* L, const TAbsElement* E) {
    for (std::int32_t i = 0; i < L->NumItems(); ++i)
      if (L->GetItem(i) == E) return true;
    return false;
  }

  TCodeStructures Structures;
  IDynPointerArray Interfaced;
  std::unique_ptr<TRefRegistrator> Reg;
  // Owned here, while context and handler work with plain pointers to it; FreshSymbolTable
  // replaces it in the middle of a test.
  std::unique_ptr<TSymbolFinder> Finder;
  std::unique_ptr<korvane::TObjectHandler> OH;
};

TEST_F(ObjectHandler, EveryDeclarationBecomesAnElementOfItsClass) {
  const TLoc L{kMod, 4};
  struct Case {
    const char* What;
    // A callable rather than a ready element, so that the declaration is made inside the loop,
    // after the symbol table and the interfaced ids have been emptied.
    std::function<TAbsElement*()> Make;
    EC Class;
    // A pointer to member that picks the list to search. For the label row, Ids->*c.List is
    // Ids->LabelsList.
    std::unique_ptr<TIdList> TIdentifierLists::*List;
    const char* Name;
    bool InSymbolTable;
    bool Interfaced;
  };
  const TElementFlags Pub = EF::efPublic_Member;
  // Rows that expect the name Foo call a method without a name argument. An owner changes the
  // outcome: a constant without one is in the symbol table and interfaced, the same call with
  // TOwner is neither. A type is not in the table even without an owner, and procedures and
  // functions are in the table but not among the interfaced ids.
  const Case Cases[] = {
      {"module", [&] { return OH->AddModule("Main", L, EF::efUnit_Module); }, EC::ecModule,
       &TIdentifierLists::ModulesList, "Main", false, false},
      {"type", [&] { return OH->AddType("TFoo", nullptr, L); }, EC::ecPascalType,
       &TIdentifierLists::TypesList, "TFoo", false, true},
      {"nested type", [&] { return OH->AddType("TInner", Type("TOuter", KT::ktClass), L); },
       EC::ecPascalType, &TIdentifierLists::TypesList, "TInner", false, false},
      {"constant", [&] { return OH->AddConst(L, nullptr, false); }, EC::ecPascalConstant,
       &TIdentifierLists::ConstsList, "Foo", true, true},
      {"class constant", [&] { return OH->AddConst(L, Type("TOwner", KT::ktClass), false); },
       EC::ecPascalConstant, &TIdentifierLists::ConstsList, "Foo", false, false},
      {"enumeration value", [&] { return OH->AddEnumConst(L, nullptr); }, EC::ecPascalConstant,
       &TIdentifierLists::ConstsList, "Foo", true, true},
      {"variable", [&] { return OH->AddVar(L); }, EC::ecPascalVariable,
       &TIdentifierLists::VarsList, "Foo", true, true},
      {"field", [&] { return OH->AddField(L, "FBar", Pub, false); }, EC::ecPascalField,
       &TIdentifierLists::FieldsList, "FBar", false, false},
      {"property", [&] { return OH->AddProperty("Bar", L, Pub); }, EC::ecPascalProperty,
       &TIdentifierLists::PropsList, "Bar", false, false},
      {"parameter of an interface declaration",
       [&] { return OH->AddParameter(L, EF::efConst_Param, nullptr); }, EC::ecPascalParameter,
       &TIdentifierLists::ParamsList, "Foo", false, false},
      {"label", [&] { return OH->AddLabel(L); }, EC::ecJumpLabel, &TIdentifierLists::LabelsList,
       "Foo", true, false},
      {"procedure", [&] { return OH->AddProc("DoIt", L); }, EC::ecPascalProcedure,
       &TIdentifierLists::ProcsList, "DoIt", true, false},
      {"function", [&] { return OH->AddFunc("Calc", L); }, EC::ecPascalFunction,
       &TIdentifierLists::FuncsList, "Calc", true, false},
      {"method procedure", [&] { return OH->AddStrucProcedure("Run", L, Pub); },
       EC::ecPascalStrucProcedure, &TIdentifierLists::StrucProcsList, "Run", false, false},
      {"method function", [&] { return OH->AddStrucFunction("Get", L, Pub, false); },
       EC::ecPascalStrucFunction, &TIdentifierLists::StrucFuncsList, "Get", false, false},
      {"constructor", [&] { return OH->AddConstructor("Create", L, Pub); },
       EC::ecPascalConstructor, &TIdentifierLists::ConstructorsList, "Create", false, false},
      {"destructor", [&] { return OH->AddDestructor("Destroy", L, Pub); },
       EC::ecPascalDestructor, &TIdentifierLists::DestructorsList, "Destroy", false, false},
      {"operator",
       [&] { return OH->AddStrucOperator("Add", L, Pub, Type("TRec", KT::ktRecord), nullptr); },
       EC::ecPascalOperator, &TIdentifierLists::OperatorsList, "Add", false, false},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    FreshSymbolTable();
    // Without this, entries of earlier rows would stay in the list that IsInterfaced searches.
    Interfaced->Clear();
    TAbsElement* E = c.Make();
    ASSERT_NE(E, nullptr);
    EXPECT_TRUE(E->IsExactly(c.Class));
    EXPECT_EQ(E->Name(), c.Name);
    EXPECT_EQ(E->DeclarationBeginsLoc(), L);
    EXPECT_TRUE(Listed((Ids->*c.List).get(), E));
    EXPECT_EQ(InTable(E), c.InSymbolTable);
    EXPECT_EQ(IsInterfaced(E), c.Interfaced);
  }
}

TEST_F(ObjectHandler, ScopesAndMemberScopes) {
  // The same AddVar call as in the table of declarations, but outside the interfaced scope: the
  // variable still enters the symbol table and is no longer interfaced.
  Ctx->SetCurrScope(EF::efModuleGlobal_Scope);
  TPascalVariable* V = OH->AddVar(TLoc{kMod, 1});
  EXPECT_EQ(V->Scope(), EF::efModuleGlobal_Scope);
  EXPECT_FALSE(IsInterfaced(V));
  EXPECT_TRUE(InTable(V));
  Ctx->SetCurrTokenString("Bar");
  TPascalParameter* P = OH->AddParameter(TLoc{kMod, 1}, EF::efVar_Param, nullptr);
  // A parameter is local whatever the current scope is; here that is still the module's global
  // scope.
  EXPECT_EQ(P->Scope(), EF::efLocal_Scope);
  EXPECT_EQ(P->ParamType(), EF::efVar_Param);
  TPascalField* F = OH->AddField(TLoc{kMod, 1}, "FX", EF::efStrictPrivate_Member, true);
  EXPECT_EQ(F->ClassScope(), EF::efStrictPrivate_Member);
  EXPECT_TRUE(F->ClassData());
  // Locals wait for the body of their routine.
  TPascalProcedure* Sub = OH->AddProc("Sub", TLoc{kMod, 2});
  // With a routine open and the local scope set, AddVar takes the top routine as owner and parks
  // the variable in that entry's pending locals instead of the symbol table.
  Ctx->PushSubProgEntry(Sub);
  Ctx->SetCurrScope(EF::efLocal_Scope);
  Ctx->SetCurrTokenString("Baz");
  TPascalVariable* Local = OH->AddVar(TLoc{kMod, 3});
  EXPECT_FALSE(InTable(Local));
  EXPECT_EQ(Local->SubProgOwner(), Sub);
  // Only Baz is counted. The parameter Bar was made before the routine was opened and has no
  // owner.
  EXPECT_EQ(Ctx->TopSubProgEntry()->PendingLocals()->Count(), 1);
}

// A parameter is visible in the body of its routine only: a heading
// without body (a method of a type body, a routine of an interface
// section, a procedural type) leaves the names of the scope around it as
// they are.
TEST_F(ObjectHandler, AParameterWaitsForTheBodyOfItsOwnRoutine) {
  TPascalProcedure* Open = OH->AddProc("Open", TLoc{kMod, 1});
  TPascalProcedure* Other = OH->AddProc("Other", TLoc{kMod, 1});
  struct Case {
    const char* What;
    TElementFlags Scope;
    bool RoutineOpen;
    TAbsSubprog* Owner;
    bool Pending;  // a local of the open routine's body
  };
  // The last two rows differ only in the owner. Both have Open on the stack and the local scope,
  // yet the parameter becomes pending only when its owner is Open itself, so the scope alone does
  // not decide.
  const Case Cases[] = {
      {"method heading of a class outside an interface section", EF::efModuleGlobal_Scope,
       false, Other, false},
      {"routine heading of an interface section", EF::efInterfaced_Scope, false, Other, false},
      {"procedural type inside a routine", EF::efLocal_Scope, true, Other, false},
      {"heading of the routine being parsed", EF::efLocal_Scope, true, Open, true},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    FreshSymbolTable();
    if (c.RoutineOpen) Ctx->PushSubProgEntry(Open);
    Ctx->SetCurrScope(c.Scope);
    Ctx->SetCurrTokenString("S");
    TPascalParameter* P = OH->AddParameter(TLoc{kMod, 2}, EF::efConst_Param, c.Owner);
    EXPECT_EQ(P->SubProgOwner(), c.Owner);
    EXPECT_FALSE(InTable(P));
    // The stack is asked only when this row has opened a routine. IndexOf is negative for an
    // element that is not in the list.
    const bool Pending =
        c.RoutineOpen && Ctx->TopSubProgEntry()->PendingLocals()->IndexOf(P) >= 0;
    EXPECT_EQ(Pending, c.Pending);
    // Balances the push, so that the next row does not inherit an open routine.
    if (c.RoutineOpen) Ctx->PopSubProgEntry();
  }
}

TEST_F(ObjectHandler, ClassMembersTakeAndConsumeTheClassMemberMark) {
  // Stands for the class keyword ahead of a member. The first member added takes the mark off
  // again, which is why Walk, added right after Run, is an ordinary method. A mark left behind
  // would turn the following members into class members too.
  Ctx->PushMinorDeclType(MD::dtClassMemberDeclaration);
  TPascalStrucProcedure* M = OH->AddStrucProcedure("Run", TLoc{kMod, 1}, EF::efPublic_Member);
  EXPECT_TRUE(M->ClassMethod());
  EXPECT_FALSE(Ctx->InMinorDeclType(MD::dtClassMemberDeclaration));
  TPascalStrucProcedure* N = OH->AddStrucProcedure("Walk", TLoc{kMod, 1}, EF::efPublic_Member);
  EXPECT_FALSE(N->ClassMethod());
  Ctx->PushMinorDeclType(MD::dtClassMemberDeclaration);
  TPascalProperty* P = OH->AddProperty("Count", TLoc{kMod, 1}, EF::efPublic_Member);
  EXPECT_TRUE(P->ClassProperty());
  EXPECT_FALSE(Ctx->InMinorDeclType(MD::dtClassMemberDeclaration));
  Ctx->PushMinorDeclType(MD::dtClassMemberDeclaration);
  TPascalConstructor* C = OH->AddConstructor("Make", TLoc{kMod, 1}, EF::efPublic_Member);
  EXPECT_TRUE(C->ClassMethod());
  EXPECT_FALSE(Ctx->InMinorDeclType(MD::dtClassMemberDeclaration));
}

// For a method of an interface, chosen by the last argument, the expected answer is a result
// variable with an empty name, not a null pointer.
TEST_F(ObjectHandler, FunctionsGetAResultVariableExceptMethodsOfInterfaces) {
  EXPECT_EQ(OH->AddFunc("Calc", TLoc{kMod, 1})->ResultVar()->Name(), "Result");
  EXPECT_EQ(OH->AddStrucFunction("Get", TLoc{kMod, 1}, EF::efPublic_Member, false)
                ->ResultVar()
                ->Name(),
            "Result");
  EXPECT_EQ(
      OH->AddStrucFunction("Get", TLoc{kMod, 1}, EF::efPublic_Member, true)->ResultVar()->Name(),
      "");
}

TEST_F(ObjectHandler, AResourceStringEndsItsSection) {
  Ctx->PushMinorDeclType(MD::dtResourceString);
  // The last argument makes the constant a resource string, and the call also removes the mark
  // from the context. A further resource string therefore needs the mark pushed again.
  TPascalConstant* C = OH->AddConst(TLoc{kMod, 1}, nullptr, true);
  EXPECT_TRUE(C->IsResourceString());
  EXPECT_FALSE(Ctx->InMinorDeclType(MD::dtResourceString));
}

TEST_F(ObjectHandler, AnEnumerationValueJoinsItsType) {
  TPascalType* Enum = Type("TColor", KT::ktEnum);
  TPascalConstant* Red = OH->AddEnumConst(TLoc{kMod, 1}, Enum);
  EXPECT_TRUE(Red->IsEnumerated());
  EXPECT_EQ(Red->Owner(), Enum);
  // An owner that is no typed element is not taken.
  TPascalProcedure* NotAType = OH->AddProc("NotAType", TLoc{kMod, 1});
  // The constant is still made; only its owner stays null.
  TPascalConstant* Blue = OH->AddEnumConst(TLoc{kMod, 2}, NotAType);
  EXPECT_EQ(Blue->Owner(), nullptr);
}

TEST_F(ObjectHandler, TheOperatorsOfARecordAreChainedAsOverloads) {
  TPascalType* Rec = Type("TRec", KT::ktRecord);
  TList Overloads;
  TPascalOperator* Add1 = OH->AddStrucOperator("Add", TLoc{kMod, 1}, EF::efPublic_Member, Rec,
                                               &Overloads);
  // The caller sets the owner after each add, so the first operator already belongs to Rec when
  // the second one is added.
  Add1->SetOwner(Rec);
  // A single operator overloads nothing, so the list stays empty. The second add enters both, in
  // order of declaration, and links them in both directions.
  EXPECT_EQ(Overloads.Count(), 0);
  TPascalOperator* Add2 = OH->AddStrucOperator("Add", TLoc{kMod, 2}, EF::efPublic_Member, Rec,
                                               &Overloads);
  Add2->SetOwner(Rec);
  EXPECT_EQ(Add1->OverloadedBy(), Add2);
  EXPECT_EQ(Add2->Overloads(), Add1);
  EXPECT_TRUE(Add1->IsOverloaded());
  EXPECT_TRUE(Add2->IsOverloaded());
  ASSERT_EQ(Overloads.Count(), 2);
  EXPECT_EQ(Overloads[0], Add1);
  EXPECT_EQ(Overloads[1], Add2);
  EXPECT_EQ(Ids->OperatorsList->NumItems(), 2);

  // Operators of a class are not chained.
  TPascalType* Cls = Type("TCls", KT::ktClass);
  TPascalOperator* C1 = OH->AddStrucOperator("Add", TLoc{kMod, 3}, EF::efPublic_Member, Cls,
                                             nullptr);
  C1->SetOwner(Cls);
  TPascalOperator* C2 = OH->AddStrucOperator("Add", TLoc{kMod, 4}, EF::efPublic_Member, Cls,
                                             nullptr);
  // Same name and same owner, as with the record, but neither operator points to the other.
  EXPECT_EQ(C2->Overloads(), nullptr);
  EXPECT_EQ(C1->OverloadedBy(), nullptr);
}

TEST_F(ObjectHandler, TheMembersOfAClonedTypeAreMadeByClass) {
  const EC Made[] = {EC::ecPascalType,        EC::ecPascalStrucProcedure, EC::ecPascalStrucFunction,
                     EC::ecPascalConstructor, EC::ecPascalDestructor,     EC::ecPascalProperty,
                     EC::ecPascalField,       EC::ecPascalOperator,       EC::ecPascalConstant};
  // Each class code leads to an element of exactly that class, including kinds such as constants,
  // whose own Add method takes the name from the current token.
  for (EC C : Made) {
    SCOPED_TRACE(ElementClassName(C));
    TAbsBaseElement* E = OH->AddAnObject(C, "Member", TLoc{kMod, 6}, EF::efPublic_Member, false);
    ASSERT_NE(E, nullptr);
    EXPECT_TRUE(E->IsExactly(C));
    // Named as asked, not after the token the parser stands on.
    EXPECT_EQ(E->Name(), "Member");
  }
  // Classes that cannot be made this way raise an exception instead of returning null.
  for (EC C : {EC::ecPascalVariable, EC::ecModule, EC::ecPascalParameter, EC::ecAbsSubprog}) {
    SCOPED_TRACE(ElementClassName(C));
    try {
      OH->AddAnObject(C, "Member", TLoc{kMod, 6}, EF::efPublic_Member, false);
      // Reached only when the call returns normally. An exception of another type passes the
      // handler below and fails the test as well.
      ADD_FAILURE() << "no exception";
    } catch (const EAddObjectError& E) {
      EXPECT_STREQ(E.what(), "ERROR in AddObject");
    }
  }
}

}  // namespace
