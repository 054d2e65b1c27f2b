// The parser context's hooks around the resolution of an identifier: what
// they add to references, what they steer the next lookup to, and what they
// record about assigned variables.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "engine/parser/ExpressionManager.h"
#include "engine/parser/ExpressionRecorder.h"
#include "engine/parser/ParserContext.h"
#include "engine/source/ReservedWords.h"
#include "engine/source/StatementBuffer.h"
#include "engine/source/Tokenizer.h"
#include "parser/SymbolLookupTestSupport.h"

namespace lookuptest {
namespace {

using M = TMinorCodeType;

// A statement buffer over a text, feeding a context token by token the way
// the parser does (text, line, token, keyword).
struct TTokens {
  // The members are built in declaration order, so Buf receives a tokenizer that already exists.
  // Buf keeps working on both of the others: a context given &Buf must not outlive this object.
  explicit TTokens(const std::string& Src)
      : In(Src), Tokenizer(CreateTokenizer(TCompilerVersion::D12Win32)), Buf(Tokenizer.get()) {
    SelectReservedWordMatcher(TCompilerVersion::D12Win32);
    // The tokenizer gets the address of In, not a copy of the text, which is why the stream is a
    // member and not a local of the constructor.
    Tokenizer->Initialize(&In);
  }
  // Text and line go in before SetCurrToken because that call runs the token rules, which then
  // find the new token's text and line in place and not those of the token before.
  void Next(TParserContext& C) {
    TToken T;
    TCodeKind Kw;
    std::int32_t Line;
    const std::string Text = Buf.Next(T, Kw, Line);
    C.SetCurrTokenString(Text);
    C.SetCurrLine(Line);
    C.SetCurrToken(T);
    C.SetCurrKeyword(Kw);
  }
  std::istringstream In;
  std::unique_ptr<TAnsiTokenizer> Tokenizer;
  TStatementBuf Buf;
};

// Runs each hook on a context that has neither a parser nor a statement buffer. The tests set by
// hand what a parse would have left behind: the current token, the last found or assigned element,
// the code kind.
class HooksTest : public LookupRun {
 protected:
  // The base is set up first and the context last. Module 5 is also the module of the references
  // made by WithRef and of most declared elements.
  void SetUp() override {
    LookupRun::SetUp();
    Context = std::make_unique<TParserContext>(nullptr, nullptr);
    Context->SetMyModIndex(5);
  }
  // Reverse order of SetUp: the context goes while the base's run state still exists.
  void TearDown() override {
    Context.reset();
    LookupRun::TearDown();
  }
  // The current token without running the token rules.
  void At(TToken T, const char* Text = "", TCodeKind Kw = TCodeKind::sNone) {
    Context->SetCurrTokenString(Text);
    // SimpleSetCurrToken leaves the stacks and the last found element as the test prepared them,
    // so a changed value can only come from the hook under test.
    Context->SimpleSetCurrToken(T);
    Context->SetCurrKeyword(Kw);
  }
  // A declared element with one reference of these kinds.
  template <typename T>
  T* WithRef(T* E, std::initializer_list<TKindType> Kinds) {
    // The added reference becomes the one LastRef() returns, and the hooks put their marks on it.
    // A variable without any reference would give the created, freed or tested marks nothing to
    // land on.
    TRef R;
    R.Loc = TLoc{5, 40};
    for (TKindType K : Kinds) IncludeKind(R.Kind, K);
    E->Refs()->Add(R);
    return E;
  }
  TPascalType* PointerTo(std::string_view Name, TPascalType* Target) {
    TPascalType* P = Type(Name, KT::ktPointer);
    P->SetBaseType(Target);
    return P;
  }

  std::unique_ptr<TParserContext> Context;
};

TEST_F(HooksTest, AConstructorAssignedToAVariableMarksItCreated) {
  TPascalType* TList = Class("TList");
  TPascalConstructor* Create =
      NewPascalConstructor("Create", TLoc{5, 1}, EF::efInterfaced_Scope, EF::efPublic_Member, false);
  Create->SetOwner(TList);
  // The reference of kind kfSet stands for the X on the left of ":=", which a parse would have
  // recorded before it reached the constructor.
  TPascalVariable* X = WithRef(Var("X", 5, TList), {TKindType::kfSet});
  Context->SetMajorCodeType(TMajorCodeType::ctCode);
  Context->SetLastAssigned(X);
  // X := TList.Create;  -- Create resolved with ";" current.
  Context->PushSteer(TList, TPurpose::puNone);
  At(TToken::toSemicolon, ";");
  Context->AfterIdentifierResolved(Create);
  // The class comes from the steer entry pushed above, as Create is the only element handed to the
  // hook. Tag2 then keeps the constructor itself, and the steer entry is used up.
  EXPECT_EQ(X->LastSetAs(), TList);
  EXPECT_TRUE(X->LastRef().IsCreated());
  EXPECT_EQ(X->LastRef().Tag2, Create);
  EXPECT_FALSE(Context->AnySteerType());

  // In a raise statement (raise TList.Create('x')) the variable takes no
  // type.
  TPascalVariable* Y = WithRef(Var("Y", 5, TList), {TKindType::kfSet});
  // A second variable is used because X already carries TList from the first half and could not
  // show that nothing was assigned.
  Context->SetLastAssigned(Y);
  Context->PushMinorCodeType(M::mtRaise);
  Context->PushSteer(TList, TPurpose::puNone);
  At(TToken::toLeftPar, "(");
  Context->AfterIdentifierResolved(Create);
  EXPECT_EQ(Y->LastSetAs(), nullptr);
}

// Two kinds of variable hold something other than an instance: a class reference takes the class
// itself, a procedural variable takes the routine. Both are remembered through LastSetAs.
TEST_F(HooksTest, ClassesAndRoutinesAssignedToReferenceAndProceduralVariables) {
  TPascalType* TButton = Class("TButton");
  TPascalType* Meta = Type("TButtonClass", KT::ktClassRef);
  TPascalType* Event = Type("TNotify", KT::ktProceduralType);
  TPascalVariable* Kind = Var("Kind", 5, Meta);
  TPascalVariable* Handler = Var("Handler", 5, Event);
  TPascalProcedure* OnClick = Proc("DoClick", 5);
  Context->SetMajorCodeType(TMajorCodeType::ctCode);
  At(TToken::toSemicolon, ";");
  Context->SetLastAssigned(Kind);
  Context->AfterIdentifierResolved(TButton);
  EXPECT_EQ(Kind->LastSetAs(), TButton);
  Context->SetLastAssigned(Handler);
  Context->AfterIdentifierResolved(OnClick);
  EXPECT_EQ(Handler->LastSetAs(), OnClick);
  // Outside statement code nothing is tracked.
  Context->SetMajorCodeType(TMajorCodeType::ctDeclaration);
  Context->SetLastAssigned(Kind);
  // If declarations were tracked too, TEdit would replace the TButton set above.
  Context->AfterIdentifierResolved(Class("TEdit"));
  EXPECT_EQ(Kind->LastSetAs(), TButton);
}

// The test spans two calls. An identifier is resolved when the token after it is current, so Obj
// is resolved at "is" and TButton at "then".
TEST_F(HooksTest, AnIsTestMarksTheTestedReferenceAndTheType) {
  TPascalType* TButton = Class("TButton");
  TPascalVariable* Obj = WithRef(Var("Obj", 5, TObj), {TKindType::kfRead});
  // if Obj is TButton then
  At(TToken::toSymbol, "is", TCodeKind::sIs);
  Context->AfterIdentifierResolved(Obj);
  EXPECT_TRUE(Obj->LastRef().IsIs());
  EXPECT_TRUE(Obj->LastRef().IsSafeRead());
  // The second call receives only TButton. The variable whose reference gets Tag1 has to come from
  // what the context kept of the first call.
  EXPECT_EQ(Context->LastFound(), Obj);
  At(TToken::toSymbol, "then", TCodeKind::sThen);
  Context->AfterIdentifierResolved(TButton);
  EXPECT_EQ(Obj->LastRef().Tag1, TButton);
}

TEST_F(HooksTest, AStringAllocationOfSysUtilsMarksTheTargetCreated) {
  // Both functions are called StrAlloc, and only the name of their unit tells them apart: module 2
  // is System.SysUtils, module 3 is MyStrings.
  UnitNames = {{2, "System.SysUtils"}, {3, "MyStrings"}};
  TPascalFunction* FromSysUtils = Func("StrAlloc", 2);
  TPascalFunction* Own = Func("StrAlloc", 3);
  Context->SetReported(true);
  for (auto [Alloc, Created] : {std::pair{Own, false}, std::pair{FromSysUtils, true}}) {
    // A new P for each round, so that a created mark from one function cannot be seen in the round
    // of the other. The target is handed over as the last found element, not as the last assigned
    // one.
    TPascalVariable* P =
        WithRef(Var("P", 5), {TKindType::kfSet, TKindType::kfAssignTarget, TKindType::kfInAssignLeftSide});
    Context->SetLastFound(P);
    At(TToken::toLeftPar, "(");
    Context->AfterIdentifierResolved(Alloc);
    EXPECT_EQ(P->LastRef().IsCreated(), Created) << Alloc->ModuleName();
  }
}

TEST_F(HooksTest, TheRoutinesThatEndAStatementGetAReferenceInReportedModules) {
  TPascalProcedure* Exit = Proc("Exit", 1);
  // The hook knows the routine by the predefined element registered here, so Exit has to be
  // entered before the first call.
  RunPredefined().PredefinedExit = Exit;
  At(TToken::toSemicolon, ";");
  Context->AfterIdentifierResolved(Exit);
  EXPECT_EQ(Exit->NumRefs(), 0);
  Context->SetReported(true);
  // The same call with the same token as before; only the reported flag differs, and the count
  // goes from 0 to 1.
  Context->AfterIdentifierResolved(Exit);
  EXPECT_EQ(Exit->NumRefs(), 1);
}

TEST_F(HooksTest, FreeOnAnUnresolvedNameInsideAWithFreesTheWithObject) {
  TPascalVariable* List = WithRef(Var("List", 5, Class("TStringList")), {TKindType::kfRead});
  TPascalVariable* Count = Var("Count", 5, Type("TCount", KT::ktInt32));
  TWithStack With;
  // The with entry carries the variable and its type, and its reference is the one that is marked
  // as freed.
  With.Push(List, List->PasType(), 1, 0, false, TLoc{5, 9});
  Context->SetMajorCodeType(TMajorCodeType::ctCode);
  // The last found element is an integer variable, which has no Free. The call must therefore
  // reach past it to the object of the with.
  Context->SetLastFound(Count);
  Context->SetCurrSymbol("free");
  // Nothing was resolved, so the hook has only the name in CurrSymbol to go by.
  Context->CheckUnresolvedIdentifier(&With);
  EXPECT_TRUE(List->LastRef().IsFreed());

  // Create on an unresolved name: the assigned class variable is created.
  TPascalVariable* Target = WithRef(Var("Target", 5, Class("TThing")), {TKindType::kfSet});
  Context->SetLastAssigned(Target);
  Context->SetCurrSymbol("Create");
  // No with stack is passed here: the variable comes from the last assigned element alone.
  Context->CheckUnresolvedIdentifier(nullptr);
  EXPECT_TRUE(Target->LastRef().IsCreated());
}

// The parts share one context and run in order. The array part relies on the entry that "[" has
// just pushed lying below its own.
TEST_F(HooksTest, StackRulesAfterAResolution) {
  // A reserved word after inherited and its method name ends the call.
  Context->PushMinorCodeType(M::mtInInherited);
  At(TToken::toSymbol, "then", TCodeKind::sThen);
  Context->AfterIdentifierResolved(nullptr);
  EXPECT_FALSE(Context->InMinorCodeType(M::mtInInherited));

  // for Item in List: "in" turns the first part of the header into the
  // second.
  Context->PushMinorCodeType(M::mtForInit1);
  At(TToken::toSymbol, "in", TCodeKind::sIn);
  Context->AfterIdentifierResolved(Var("Item", 5));
  EXPECT_FALSE(Context->InMinorCodeType(M::mtForInit1));
  EXPECT_TRUE(Context->InMinorCodeType(M::mtForInit2));

  // "[" after nothing found steers nowhere; "]" after an array element
  // steers to the element type.
  At(TToken::toLeftBrack, "[");
  Context->AfterIdentifierResolved(nullptr);
  // puNil is an entry of its own, distinct from an empty stack, whose purpose reads as puNone.
  EXPECT_EQ(Context->PeekSteerPurpose(), TPurpose::puNil);
  TPascalType* Item = Type("TItem", KT::ktRecord);
  TPascalType* Arr = Type("TItems", KT::ktArrayDyn);
  Arr->SetBaseType(Item);
  Context->PushSteer(Arr, TPurpose::puBeforeElement);
  At(TToken::toRightBrack, "]");
  Context->AfterIdentifierResolved(nullptr);
  // The entry for the array type gives way to one for its base type, TItem, with a purpose that
  // tells the state after the element from the one before it. The current symbol is emptied as
  // well.
  EXPECT_EQ(Context->CurrSteerType(), Item);
  EXPECT_EQ(Context->PeekSteerPurpose(), TPurpose::puAfterElement);
  EXPECT_TRUE(Context->CurrSymbol().empty());
}

TEST_F(HooksTest, ATypecastToAPointerSteersToItsTarget) {
  TPascalType* Rec = Type("TRec", KT::ktRecord);
  TPascalType* PRec = PointerTo("PRec", Rec);
  TPascalVariable* P = WithRef(Var("P", 5, Type("TRaw", KT::ktPointer)), {TKindType::kfRead});
  {
    // PRec(P)^.Field: ")" current, "^" next.
    TTokens Toks("^ . Field ;");
    // The buffer has handed out no token yet, so the "^" is what the context sees as next, just as
    // if ")" were current.
    TParserContext C(nullptr, &Toks.Buf);
    C.StartTypecast(PRec);
    C.SetLastFound(P);
    C.StopTypecast();
    // The steer type is TRec and not PRec because the "^" follows. P's reference keeps the type
    // named in the cast, PRec, in Tag1.
    EXPECT_EQ(C.CurrSteerType(), Rec);
    EXPECT_EQ(C.PeekSteerPurpose(), TPurpose::puTypecasted);
    EXPECT_EQ(C.CurrTypecast(), nullptr);
    EXPECT_TRUE(P->LastRef().Has(TKindType::kfTypecasted));
    EXPECT_EQ(P->LastRef().Tag1, PRec);
  }
  {
    // A typecast followed by "]" steers nothing.
    TTokens Toks("] ;");
    TParserContext C(nullptr, &Toks.Buf);
    C.StartTypecast(PRec);
    C.StopTypecast();
    EXPECT_FALSE(C.AnySteerType());
  }
  // Nothing to stop.
  Context->StopTypecast();
  EXPECT_FALSE(Context->AnySteerType());
}

// The result is the number of arguments a routine must take to fit the place where it is named; -1
// means that no particular number is expected.
TEST_F(HooksTest, ExpectedArgumentCounts) {
  TPascalProperty* Plain = NewPascalProperty("Name", TLoc{5, 1}, EF::efInterfaced_Scope, false,
                                             EF::efPublic_Member);
  TPascalProperty* Indexed = NewPascalProperty("Items", TLoc{5, 1}, EF::efInterfaced_Scope,
                                               false, EF::efPublic_Member);
  Indexed->SetPasTypeKind(KT::ktArrayStat);
  struct TCase {
    TPascalProperty* Prop;
    TMinorDeclType Spec;
    std::int32_t Expected;
  };
  // A read routine takes nothing and a write routine takes the value. The static array kind of
  // Items adds one index to each: 0 and 1 become 1 and 2.
  for (const TCase& C : {TCase{Plain, TMinorDeclType::dtPropRead, 0},
                         TCase{Plain, TMinorDeclType::dtPropWrite, 1},
                         TCase{Indexed, TMinorDeclType::dtPropRead, 1},
                         TCase{Indexed, TMinorDeclType::dtPropWrite, 2}}) {
    // A new context for each case, as the pushed declaration kinds would otherwise pile up.
    TParserContext Ctx(nullptr, nullptr);
    Ctx.SetCurrProperty(C.Prop);
    Ctx.PushMinorDeclType(C.Spec);
    EXPECT_EQ(Ctx.ExpectedNumCallParams(), C.Expected);
  }
  {
    // On the right of ":=" any count goes.
    TTokens Toks("X := Foo ( 1 , 2 ) ;");
    TParserContext Ctx(nullptr, &Toks.Buf);
    // After three tokens Foo is current, with ":=" before it and its two arguments still ahead.
    for (int I = 0; I < 3; ++I) Toks.Next(Ctx);
    EXPECT_EQ(Ctx.ExpectedNumCallParams(), -1);
  }
  {
    // The argument of a procedural parameter.
    TPascalType* Event = Type("TCallback", KT::ktProceduralType);
    TPascalProcedure* Register = Proc("Register", 5);
    Param(Register, "Callback", Event);
    TParserContext Ctx(nullptr, nullptr);
    Ctx.PushCallStack(Register);
    Ctx.PushCallParamIndexStack(0);
    // Index 0 matches no parameter yet. At index 1 the parameter Callback is reached, and its
    // procedural type, which has no parameters, gives 0.
    EXPECT_EQ(Ctx.ExpectedNumCallParams(), -1);
    Ctx.PokeCallParamIndexStack(1);
    EXPECT_EQ(Ctx.ExpectedNumCallParams(), 0);
  }
}

TEST_F(HooksTest, WhatAWithHeaderItemMakesVisible) {
  TPascalType* Rec = Type("TRect", KT::ktRecord);
  TPascalVariable* R = Var("R", 5, Rec);
  TPascalVariable* N = Var("N", 5, Type("TInt", KT::ktInt32));
  TPascalFunction* F = Func("GetRect", 5);
  F->ResultVar()->SetPasType(Rec);
  TPascalConstructor* Make =
      NewPascalConstructor("Make", TLoc{5, 1}, EF::efInterfaced_Scope, EF::efPublic_Member, false);
  Make->ResultVar()->SetPasType(Rec);
  // Typecasted and T are passed in and changed by the call, so each case depends on what they hold
  // beforehand.
  bool Typecasted = true;
  TAbsTypedElement* T = nullptr;
  EXPECT_FALSE(Context->UpdateWithStackNeeded(R, Typecasted, T));
  Context->PushMinorCodeType(M::mtWithHeader);
  struct TCase {
    TAbsBaseElement* Obj;
    TAbsTypedElement* Given;
    TAbsTypedElement* Type;
    bool Typecasted;
  };
  // A type already given means the item was cast: R with Rec keeps Rec and reports true. N has a
  // type without members to show, so T stays null though the call still returns true. A
  // constructor counts as typecasted even without a given type.
  for (const TCase& C : {TCase{R, nullptr, Rec, false}, TCase{R, Rec, Rec, true},
                         TCase{N, nullptr, nullptr, false}, TCase{F, nullptr, Rec, false},
                         TCase{Make, nullptr, Rec, true}, TCase{F, Rec, Rec, true}}) {
    SCOPED_TRACE(C.Obj->Name());
    // Only T is reset here. Typecasted carries over from the case before, so the case of N, which
    // follows one ending in true, also shows that the flag is cleared.
    T = C.Given;
    EXPECT_TRUE(Context->UpdateWithStackNeeded(C.Obj, Typecasted, T));
    EXPECT_EQ(T, C.Type);
    EXPECT_EQ(Typecasted, C.Typecasted);
  }
  EXPECT_FALSE(Context->UpdateWithStackNeeded(Var("Untyped", 5), Typecasted, T));
}

TEST_F(HooksTest, ABoundOverloadRenamesTheRecordedCall) {
  TExprManager* Manager = CurrentExprManager();
  ASSERT_NE(Manager, nullptr);
  Manager->SetSelectedReports(TExprSelectedReports({static_cast<TExprReport>(1)}));
  TPascalProcedure* First = Proc("Put", 5);
  // Both routines have the same name, so only the object stored beside the recorded text can show
  // which overload was bound.
  TPascalProcedure* Chosen = Proc("Put", 5);
  Context->SetReported(true);
  Context->StartRecording(TExprType::exParam);
  ASSERT_TRUE(Context->ExprRecorder().IsRecording());
  Manager->AddString("Put");
  Manager->SetObject(First);
  // The parser records the first candidate before the arguments are known; the call swaps the
  // object of that entry and needs the recording to be still open.
  Context->OverloadCallResolved(First, Chosen);
  const IAutoStringList Added = Manager->GetAddedStrings();
  ASSERT_GT(Added->GetCount(), 0);
  EXPECT_EQ(Added->GetObject(Added->GetCount() - 1), Chosen);
  Context->StopRecording();
}

}  // namespace
}  // namespace lookuptest
