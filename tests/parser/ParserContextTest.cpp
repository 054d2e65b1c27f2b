/*
 * Feeds short Pascal sources through a parser context and checks what it keeps of them: tokens,
 * code and declaration kinds, steer types, pending calls and recorded expressions. Source makes
 * the first token of a text current, Next goes one token on, and ReadTo stops once the given text
 * is current, which may be at once. Source does not reset the context, so stacks and found
 * elements carry over within a test until Initiate, Fresh or a clearing call removes them. An
 * identifier is resolved only when the token after it is current, so several kinds and recordings
 * outlast the token that seems to close them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parser/CodeStructures.h"
#include "parser/ParserContextTestSupport.h"

using namespace ctxtest;

namespace {

using ParserContext = ContextTest;

// --- Tokens, keywords and what the context keeps of them -------------------

TEST_F(ParserContext, KeepsTheCurrentAndPreviousTokens) {
  Source("X := Y + 1;");
  EXPECT_EQ(Ctx->CurrToken(), TToken::toSymbol);
  EXPECT_EQ(Ctx->CurrKeyword(), TCodeKind::sNone);
  EXPECT_EQ(Tok(), "X");
  // The key of "x" is also that of "X": keys do not depend on case. A token that is no identifier
  // has the key -1, as ":=" shows below.
  EXPECT_EQ(Ctx->CurrStringKey(), Globals->StringTable->GetKey("x"));
  EXPECT_EQ(Ctx->LastIdLoc(), (TLoc{TestModule, 0}));
  EXPECT_TRUE(Ctx->AnySymbolToResolve());
  Next();
  EXPECT_EQ(Ctx->CurrToken(), TToken::toAssignment);
  EXPECT_EQ(Ctx->PrevToken(), TToken::toSymbol);
  // Only X came before ":=", so there is no token two back yet.
  EXPECT_EQ(Ctx->Prev2Token(), TToken::toNone);
  EXPECT_EQ(Ctx->CurrStringKey(), -1);
  Next();
  EXPECT_EQ(Ctx->PrevToken(), TToken::toAssignment);
  EXPECT_EQ(Ctx->Prev2Token(), TToken::toSymbol);

  Source("if A then\n  Exit;");
  EXPECT_EQ(Ctx->CurrKeyword(), TCodeKind::sIf);
  Next();
  EXPECT_EQ(Ctx->PrevKeyword(), TCodeKind::sIf);
  ASSERT_TRUE(ReadTo("Exit"));
  EXPECT_EQ(Ctx->CurrSpecialLoc(), (TLoc{TestModule, 1}));

  // A reserved word is no symbol to resolve.
  Ctx->NewStatement(TMajorCodeType::ctCode);
  Source("begin");
  EXPECT_FALSE(Ctx->AnySymbolToResolve());
}

TEST_F(ParserContext, AndOrXorGotoCountDecisionPoints) {
  TPascalProcedure* P = Proc("P");
  // Decision points are added to the subprogram on top of the stack, so one has to be entered
  // before the source is read.
  Ctx->PushSubProgEntry(P);
  Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
  TPascalVariable* A = Var("A");
  Ctx->SetLastFound(A);
  Source("if A and B or C xor D then goto L;");
  ASSERT_TRUE(ReadTo("and"));
  EXPECT_EQ(Ctx->LastFound(), nullptr) << "an operator ends the element chain";
  EXPECT_EQ(Ctx->PrevLastFound(), A);
  ASSERT_TRUE(ReadTo(";"));
  // One each for and, or, xor and goto. The if adds nothing at this level, or the count would be
  // 5.
  EXPECT_EQ(P->RawDecisionPoints(), 4u);

  Ctx->DecDP();
  EXPECT_EQ(P->RawDecisionPoints(), 3u);
  // Five are taken off a count of 3; the last two must leave it at 0.
  for (int i = 0; i < 5; ++i) Ctx->DecDP();
  EXPECT_EQ(P->RawDecisionPoints(), 0u) << "never below 0";
}

TEST_F(ParserContext, IfConditionIsRecordedUntilThen) {
  Ctx->PushSubProgEntry(Proc("P"));
  Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
  Source("if A and B then\n  Foo;");
  EXPECT_TRUE(Ctx->InIfCondition());
  EXPECT_TRUE(Ctx->ExprRecorder().IsRecording());
  EXPECT_EQ(Ctx->ExprRecorder().ExprType(), X::exIfCondition);
  ASSERT_TRUE(ReadTo("then"));
  // The stack entry for the condition is gone at "then", while InIfCondition still answers true.
  // Code that asks about the identifier being resolved has to use the question, not the stack.
  EXPECT_FALSE(Ctx->InMinorCodeType(M::mtIfCondition));
  EXPECT_TRUE(Ctx->InIfCondition()) << "B, still to be resolved, lies in the condition";
  EXPECT_FALSE(Ctx->ExprRecorder().IsRecording());
  const auto E = Made();
  ASSERT_EQ(E.size(), 1u);
  EXPECT_EQ(Texts(E[0]), "A|and|B") << "the closing then is not part of it";
  EXPECT_EQ(E[0]->Typ(), X::exIfCondition);
  EXPECT_EQ(E[0]->Loc(), (TLoc{TestModule, 0}));
  EXPECT_TRUE(E[0]->IsReported());
}

TEST_F(ParserContext, StringTokensAreRecordedInQuotes) {
  // A long literal, then a shorter one and an empty one in the same
  // condition: each text is its own, whatever the one before it held.
  Ctx->PushSubProgEntry(Proc("P"));
  Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
  Source("if (S = 'a literal longer than a short string') or (S = 'b') or (S = '') then\n  Foo;");
  ASSERT_TRUE(ReadTo("then"));
  const auto E = Made();
  ASSERT_EQ(E.size(), 1u);
  // Texts joins the recorded tokens with bars. The empty literal is still a token of its own and
  // shows as nothing between two bars, "=||)".
  EXPECT_EQ(Texts(E[0]),
            "(|S|=|a literal longer than a short string|)|or|(|S|=|b|)|or|(|S|=||)");
}

TEST_F(ParserContext, RecordedIdentifiersCarryTheTokenizersKeys) {
  // Each identifier recorded gets the key the tokenizer interned for it;
  // other texts have none.
  Ctx->PushSubProgEntry(Proc("P"));
  Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
  Source("if Sqrt(Total) > 'x' + Count then\n  Foo;");
  ASSERT_TRUE(ReadTo("Count"));  // its key is known once it is the current token
  ASSERT_TRUE(Ctx->ExprRecorder().IsRecording());
  // The condition is still open at Count, so no expression has been made yet and the manager's
  // running lists are read directly.
  const TStringList& SL = Manager->GetAddedStringList();
  const std::vector<std::int32_t>& Keys = Manager->AddedRunKeys();
  // The keys run parallel to the texts, one for each entry, and a negative key marks a text
  // without one: here the brackets, the operators and the literal 'x'.
  ASSERT_EQ(Keys.size(), static_cast<std::size_t>(SL.GetCount()));
  std::vector<std::string> Keyed;
  for (std::int32_t I = 0; I < SL.GetCount(); ++I) {
    if (Keys[static_cast<std::size_t>(I)] < 0) continue;
    Keyed.push_back(SL.Get(I));
    EXPECT_EQ(Keys[static_cast<std::size_t>(I)], Globals->StringTable->GetKey(SL.Get(I))) << I;
  }
  EXPECT_EQ(Keyed, (std::vector<std::string>{"Sqrt", "Total", "Count"}));
  ASSERT_TRUE(ReadTo("then"));
  const auto E = Made();
  ASSERT_EQ(E.size(), 1u);
  ASSERT_NE(E[0]->AsExpression(), nullptr);
  // Token 0 of the finished expression is Sqrt, which is classed as a mathematical function and
  // not as a plain identifier.
  EXPECT_EQ(E[0]->AsExpression()->RawTokens()[0], TExprToken::etMathFunc);
}

TEST_F(ParserContext, InheritedBeforeSemicolonIsPoppedAtOnce) {
  auto* C = Make<TPascalConstructor>("Create", TLoc{TestModule, 1}, EF::efModuleGlobal_Scope);
  Ctx->PushSubProgEntry(C);
  Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
  // With ";" next there is no method name that could end the inherited call later, so the kind
  // must not stay on the stack. The constructor is marked all the same.
  Source("inherited;");
  EXPECT_FALSE(Ctx->InMinorCodeType(M::mtInInherited));
  EXPECT_TRUE(C->InheritedCalled());

  auto* D2 = Make<TPascalDestructor>("Destroy", TLoc{TestModule, 1}, EF::efModuleGlobal_Scope);
  // The destructor is entered above the constructor, and the mark goes to the top entry.
  Ctx->PushSubProgEntry(D2);
  Source("inherited Destroy;");
  EXPECT_TRUE(Ctx->InMinorCodeType(M::mtInInherited)) << "the call follows";
  EXPECT_TRUE(D2->InheritedCalled());

  // A plain method does not record an inherited call.
  auto* F = Make<TPascalStrucProcedure>("Paint", TLoc{TestModule, 1}, EF::efModuleGlobal_Scope);
  // The source before this one stopped at "inherited" with its kind still pushed; it is dropped
  // here so that it does not reach into the next part.
  Ctx->ClearMinorCodeTypeStack();
  Ctx->PushSubProgEntry(F);
  Source("inherited;");
  EXPECT_FALSE(F->HasFlag(EF::efInheritedCalled));
}

TEST_F(ParserContext, ForLoopHeaderKinds) {
  Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
  Ctx->PushMinorDeclType(D::dtForLoopHeader);
  TPascalVariable* I = Var("I");
  Source("for I := 1 to 10 do Foo;");
  // The header has two parts: mtForInit1 runs from "for" to "to", mtForInit2 from there to "do".
  EXPECT_TRUE(Ctx->InMinorCodeType(M::mtForInit1));
  Next();  // I
  Next();  // :=
  Resolve(I);
  EXPECT_EQ(Ctx->ExprRecorder().ExprType(), X::exAssignmentForLoop);
  ASSERT_TRUE(ReadTo("to"));
  EXPECT_FALSE(Ctx->InMinorCodeType(M::mtForInit1));
  EXPECT_TRUE(Ctx->InMinorCodeType(M::mtForInit2));
  // At "to" one recording ends and the next begins, so the recorder is busy again at once but with
  // another expression kind.
  EXPECT_TRUE(Ctx->ExprRecorder().IsRecording());
  EXPECT_EQ(Ctx->ExprRecorder().ExprType(), X::exToCondition);
  ASSERT_TRUE(ReadTo("do"));
  EXPECT_FALSE(Ctx->InMinorCodeType(M::mtForInit2));
  EXPECT_FALSE(Ctx->ExprRecorder().IsRecording());

  const auto E = Made();
  ASSERT_EQ(E.size(), 2u);
  EXPECT_EQ(E[0]->Typ(), X::exAssignmentForLoop);
  // The loop variable itself is not part of the text: "I := 1" gives "=1", and "to 10" gives "=10"
  // in the same form.
  EXPECT_EQ(Texts(E[0]), "=1");
  EXPECT_EQ(E[1]->Typ(), X::exToCondition);
  EXPECT_EQ(Texts(E[1]), "=10");
  // The loop variable's reference carries the start value and, since the
  // end value continues the start, the end value too.
  ASSERT_EQ(I->NumRefs(), 1);
  EXPECT_EQ(I->LastRef().Expression1, E[0]->ID());
  EXPECT_EQ(I->LastRef().Expression2, E[1]->ID());

  // A for statement outside statement code pushes nothing.
  Ctx->ClearMinorCodeTypeStack();
  Ctx->SetMajorCodeType(TMajorCodeType::ctDeclaration);
  Source("for");
  EXPECT_FALSE(Ctx->InMinorCodeType(M::mtForInit1));
}

TEST_F(ParserContext, WhileRepeatAndRaiseKinds) {
  Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
  TPascalVariable* A = Var("A", KT::ktBoolean);
  TPascalVariable* B = Var("B", KT::ktBoolean);
  Source("while A do repeat until B; raise E;");
  EXPECT_TRUE(Ctx->InWhileCondition());
  ASSERT_TRUE(ReadTo("do"));
  EXPECT_TRUE(Ctx->InWhileCondition()) << "A, still to be resolved, lies in the condition";
  // The recording was closed at "do", before A was known. Resolving A now has to fill in the
  // object of the finished expression and put its ID into A's reference.
  Resolve(A);  // resolved once its condition was made
  EXPECT_FALSE(Ctx->InWhileCondition());
  ASSERT_TRUE(ReadTo("until"));
  EXPECT_TRUE(Ctx->InRepeatCondition());
  EXPECT_EQ(Ctx->ExprRecorder().ExprType(), X::exUntilCondition);
  // An until condition has no closing keyword. At ";" its last identifier is still open, so the
  // recording goes on until Resolve(B) closes it, unlike the while condition above.
  ASSERT_TRUE(ReadTo(";"));
  EXPECT_TRUE(Ctx->InRepeatCondition()) << "B, still to be resolved, lies in the condition";
  EXPECT_TRUE(Ctx->ExprRecorder().IsRecording()) << "B is still to be resolved";
  Resolve(B);
  EXPECT_FALSE(Ctx->InRepeatCondition());
  EXPECT_FALSE(Ctx->ExprRecorder().IsRecording());
  ASSERT_TRUE(ReadTo("raise"));
  EXPECT_TRUE(Ctx->InMinorCodeType(M::mtRaise));

  const auto E = Made();
  ASSERT_EQ(E.size(), 2u);
  EXPECT_EQ(E[0]->Typ(), X::exWhileCondition);
  EXPECT_EQ(Texts(E[0]), "A");
  EXPECT_EQ(E[0]->AsExpression()->RawObjects()[0], A) << "bound late";
  EXPECT_EQ(A->LastRef().Expression1, E[0]->ID());
  EXPECT_EQ(E[1]->Typ(), X::exUntilCondition);
  EXPECT_EQ(Texts(E[1]), "B");
  EXPECT_EQ(E[1]->AsExpression()->RawObjects()[0], B);
  EXPECT_EQ(B->LastRef().Expression1, E[1]->ID());
}

TEST_F(ParserContext, WithAsResourceStringAndThreadVar) {
  Source("with A do X as T");
  // Counted as soon as "with" is current, before its header is read.
  EXPECT_EQ(Ctx->NumPendingWith(), 1);
  ASSERT_TRUE(ReadTo("as"));
  EXPECT_TRUE(Ctx->InMinorCodeType(M::mtAs));

  Source("resourcestring S = 'x';");
  // The declaration kind is pushed by the keyword and taken off by the ";" that ends the entry.
  EXPECT_TRUE(Ctx->InMinorDeclType(D::dtResourceString));
  ASSERT_TRUE(ReadTo(";"));
  EXPECT_FALSE(Ctx->InMinorDeclType(D::dtResourceString));

  Source("threadvar");
  EXPECT_TRUE(Ctx->InMinorDeclType(D::dtThreadVarDeclaration));
}

TEST_F(ParserContext, BracketsAndParensAreCounted) {
  Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
  Source("A[B[1], (2)] := F((3), 4);");
  ASSERT_TRUE(ReadTo("1"));
  // "A[" and "B[" are both open at 1. At 2 the inner bracket is closed and a parenthesis is open,
  // which gives 1 and 1.
  EXPECT_EQ(Ctx->NumPendingBrackets(), 2);
  EXPECT_TRUE(Ctx->InMinorCodeType(M::mtInBrackets));
  ASSERT_TRUE(ReadTo("2"));
  EXPECT_EQ(Ctx->NumPendingBrackets(), 1);
  EXPECT_EQ(Ctx->NumPendingParens(), 1);
  ASSERT_TRUE(ReadTo(":="));
  EXPECT_EQ(Ctx->NumPendingBrackets(), 0);
  EXPECT_EQ(Ctx->NumPendingParens(), 0);
  EXPECT_FALSE(Ctx->InMinorCodeType(M::mtInBrackets));
  ASSERT_TRUE(ReadTo("3"));
  // The parenthesis of the call F( counts like the one around 3, so two are open.
  EXPECT_EQ(Ctx->NumPendingParens(), 2);
  ASSERT_TRUE(ReadTo(";"));
  EXPECT_EQ(Ctx->NumPendingParens(), 0);
}

TEST_F(ParserContext, AnIndexSteersToTheArraysElementType) {
  Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
  TPascalType* Rec = Type("TRec", KT::ktRecord);
  TPascalType* Arr = Type("TArr", KT::ktArrayDyn);
  Arr->SetBaseType(Rec);
  TPascalVariable* A = Var("A", KT::ktArrayDyn);
  A->SetPasType(Arr);
  Ctx->SetLastFound(A);
  Source("[");
  // The "[" takes the type of the last found element, TArr, and steers to its base type, so that a
  // field after A[...] is looked up in TRec.
  EXPECT_EQ(Ctx->CurrSteerType(), Rec);
  EXPECT_EQ(Ctx->PeekSteerPurpose(), TPurpose::puNone);

  // An array of the predefined Boolean steers nothing.
  RunPredefined().PredefinedBoolean = Type("Boolean", KT::ktBoolean);
  Arr->SetBaseType(RunPredefined().PredefinedBoolean);
  // The entry for TRec is removed first, as it would otherwise make the check below fail by
  // itself.
  Ctx->ClearSteerStack(false);
  Ctx->SetLastFound(A);
  Source("[");
  EXPECT_FALSE(Ctx->AnySteerType());
}

TEST_F(ParserContext, LastAssignedAndLastFound) {
  TPascalVariable* A = Var("A", KT::ktArrayStat);
  TPascalVariable* B = Var("B");
  TPascalVariable* C = Var("C");
  Ctx->SetLastFound(B);
  Ctx->SetLastFound(C);
  Ctx->SetLastFound(C);
  // After B, C, C the previous element is B. If the repeated call counted, it would be C and the
  // link to the real predecessor would be lost.
  EXPECT_EQ(Ctx->PrevLastFound(), B) << "setting the same element changes nothing";

  Source("A[1] := 2;");
  ASSERT_TRUE(ReadTo("]"));
  Ctx->SetLastFound(A);
  // B is passed, but with "]" current the context keeps the last found array A: in A[1] := 2 it is
  // the array that changes. At ":=" the argument is taken as given.
  Ctx->SetLastAssigned(B);
  EXPECT_EQ(Ctx->LastAssigned(), A) << "at ] the indexed array is assigned";
  Next();
  Ctx->SetLastAssigned(C);
  EXPECT_EQ(Ctx->LastAssigned(), C);

  Ctx->SetLastFound(B);
  Source(",");
  EXPECT_EQ(Ctx->LastFound(), nullptr) << "a comma ends the element chain";
}

// --- Statements ---------------------------------------------------------------

TEST_F(ParserContext, CountsStatements) {
  struct Case {
    const char* Source;
    const char* At;  // the token current when the statement starts
    TMajorCodeType Major;
    int Counted;
  };
  const std::vector<Case> Cases = {
      {"begin Foo; end", "begin", TMajorCodeType::ctCode, 1},
      {"begin end", "begin", TMajorCodeType::ctCode, 0},
      {"begin ; end", "begin", TMajorCodeType::ctCode, 0},
      {"Foo; Bar;", ";", TMajorCodeType::ctCode, 1},
      {"Foo; end", ";", TMajorCodeType::ctCode, 0},
      {"end;", "end", TMajorCodeType::ctCode, 0},
      {"if C then Foo;", "if", TMajorCodeType::ctCode, 0},
      {"X := 1;", "X", TMajorCodeType::ctCode, 0},
      {"if C then X := 1;", "X", TMajorCodeType::ctCode, 1},
      {"if C then else X := 1;", "X", TMajorCodeType::ctCode, 1},
      {"begin Foo; end", "begin", TMajorCodeType::ctDeclaration, 0},
  };
  // The tokens around the current one decide. After ";" a following Bar counts 1 and a following
  // end counts 0; a begin counts only with a real statement behind it; X counts after then or
  // else, but not as the first token of a text.
  for (const Case& C : Cases) {
    // Kinds and previous tokens left by one case would change the count of the next.
    Ctx->Initiate();
    Source(C.Source);
    ASSERT_TRUE(ReadTo(C.At)) << C.Source;
    // NumStatements is a running total shared by the whole run, so only its growth is compared.
    const std::uint64_t Before = Globals->NumStatements;
    Ctx->NewStatement(C.Major);
    EXPECT_EQ(Globals->NumStatements - Before, static_cast<std::uint64_t>(C.Counted))
        << C.Source << " at " << C.At;
    EXPECT_EQ(Ctx->MajorCodeType(), C.Major);
  }
}

TEST_F(ParserContext, NewStatementResetsTheStatementState) {
  TPascalVariable* A = Var("A");
  TPascalType* T = Type("T", KT::ktClass);
  TPascalType* W = Type("W", KT::ktRecord);
  Source("A := B;");
  Ctx->SetLastFound(A);
  Ctx->SetLastAssigned(A);
  Ctx->SetLastFoundWasSelf(true);
  Ctx->SetTypeOfStatement(TStatement::tsAssignment);
  // Pushed on the stack directly, to place a with-block entry without entering a with header,
  // which PushSteer would need to give that purpose.
  Ctx->SteerStack().Push({W, TPurpose::puWithBlock});
  Ctx->PushSteer(T, TPurpose::puNone);
  Ctx->StartTypecast(T);
  // From bottom to top the stack holds mtInExcept, mtAs, mtRaise and mtInlineVar. The new
  // statement has to take out the second and the fourth and keep the other two.
  Ctx->PushMinorCodeType(M::mtInExcept);
  Ctx->PushMinorCodeType(M::mtAs);
  Ctx->PushMinorCodeType(M::mtRaise);
  Ctx->PushMinorCodeType(M::mtInlineVar);

  Ctx->NewStatement(TMajorCodeType::ctDeclaration);
  EXPECT_EQ(Ctx->LastAssigned(), nullptr);
  EXPECT_FALSE(Ctx->LastFoundWasSelf());
  EXPECT_EQ(Ctx->LastFound(), nullptr);
  // Clearing the last found element moves it to the previous one; it is not forgotten altogether.
  EXPECT_EQ(Ctx->PrevLastFound(), A);
  EXPECT_EQ(Ctx->TypeOfStatement(), TStatement::tsUnknown);
  EXPECT_EQ(Ctx->PrevToken(), TToken::toNone);
  EXPECT_FALSE(Ctx->AnySymbolToResolve());
  EXPECT_EQ(Ctx->CurrTypecast(), nullptr);
  ASSERT_EQ(Ctx->SteerStack().Count(), 1) << "the with-block item stays";
  EXPECT_EQ(Ctx->CurrSteerType(), W);
  // The raise above the popped as is restored; the except at the bottom
  // stays.
  EXPECT_TRUE(Ctx->InMinorCodeType(M::mtRaise));
  EXPECT_TRUE(Ctx->InMinorCodeType(M::mtInExcept));
  EXPECT_FALSE(Ctx->InMinorCodeType(M::mtAs));
  EXPECT_FALSE(Ctx->InMinorCodeType(M::mtInlineVar));

  // Inside a with header the found element and the typecasts survive.
  Ctx->PushMinorCodeType(M::mtWithHeader);
  // With mtWithHeader on the stack the same call must spare what the header is still building: its
  // element and its open typecasts.
  Ctx->SetLastFound(A);
  Ctx->StartTypecast(T);
  Ctx->NewStatement(TMajorCodeType::ctCode);
  EXPECT_EQ(Ctx->LastFound(), A);
  EXPECT_EQ(Ctx->CurrTypecast(), T);
}

// Gives nearly every part of the state a value other than its starting one, so that a field left
// out of Initiate shows up as a failed check.
TEST_F(ParserContext, InitiateStartsAParseAfresh) {
  TPascalVariable* A = Var("A");
  TPascalType* W = Type("W", KT::ktRecord);
  Source("A := 1;");
  Ctx->SetLastFound(A);
  Ctx->SetLastAssigned(A);
  Ctx->SetCurrScope(EF::efLocal_Scope);
  Ctx->SetCurrSection(TProjectSection::psImplementation);
  Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
  Ctx->SetSkipExpressions(true);
  Ctx->SetReadNextToken(true);
  Ctx->SetCurrModuleIndex(7);
  Ctx->SetNumPendingWith(2);
  Ctx->PushCallStack(Proc("P"));
  Ctx->PushCallParamIndexStack(1);
  Ctx->PushSubProgEntry(Proc("Q"));
  Ctx->PushMinorCodeType(M::mtAs);
  Ctx->PushMinorDeclType(D::dtTypeDeclaration);
  Ctx->SteerStack().Push({W, TPurpose::puWithBlock});
  Ctx->PushSteer(W, TPurpose::puFuncCalled);
  const TLoc IdLoc = Ctx->LastIdLoc();
  // Takes number 0 before the restart. The "1" at the end shows that the counter goes on, so type
  // numbers are not given out twice across parses.
  EXPECT_EQ(Ctx->GetNextTypeNumber(), "0");

  Ctx->Initiate();
  EXPECT_EQ(Ctx->CurrToken(), TToken::toNone);
  EXPECT_EQ(Ctx->CurrKeyword(), TCodeKind::sNone);
  EXPECT_EQ(Ctx->CurrTokenString(), "");
  EXPECT_EQ(Ctx->CurrLine(), 0);
  EXPECT_EQ(Ctx->CurrModuleIndex(), 0);
  EXPECT_EQ(Ctx->CurrScope(), EF::efNone);
  EXPECT_EQ(Ctx->CurrSection(), TProjectSection::psUnknown);
  EXPECT_EQ(Ctx->MajorCodeType(), TMajorCodeType::ctUnknown);
  EXPECT_EQ(Ctx->LastFound(), nullptr);
  EXPECT_EQ(Ctx->PrevLastFound(), nullptr);
  EXPECT_EQ(Ctx->LastAssigned(), nullptr);
  EXPECT_FALSE(Ctx->SkipExpressions());
  EXPECT_FALSE(Ctx->ReadNextToken());
  EXPECT_EQ(Ctx->NumPendingWith(), 0);
  EXPECT_EQ(Ctx->NumPendingCalls(), 0);
  EXPECT_EQ(Ctx->PeekCallParamIndexStack(), -1);
  EXPECT_EQ(Ctx->CurrSubProg(), nullptr);
  EXPECT_EQ(Ctx->MinorCodeTypeStack().Count(), 0);
  EXPECT_EQ(Ctx->MinorDeclTypeStack().Count(), 0);
  // Of the two entries pushed only the with-block one is left: Initiate clears the steer stack but
  // spares that kind.
  EXPECT_EQ(Ctx->SteerStack().Count(), 1);
  EXPECT_EQ(Ctx->CurrSpecialLoc(), UndefinedLoc);
  // Kept across parses.
  EXPECT_TRUE(Ctx->Reported());
  EXPECT_EQ(Ctx->LastIdLoc(), IdLoc);
  EXPECT_EQ(Ctx->GetNextTypeNumber(), "1");
}

// A syntax error ends a parse with an exception in the middle of an
// expression; the next parse must not inherit that recording.
TEST_F(ParserContext, AParseAbandonedByAnExceptionLeavesNoRecordingBehind) {
  Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
  Source("X := Y + ");
  // The right side breaks off after "+", so the recording is open and the manager already holds
  // texts of it.
  ASSERT_TRUE(ReadTo("+"));
  ASSERT_TRUE(Ctx->ExprRecorder().IsRecording());
  EXPECT_THROW(Parser->RaiseSyntaxError(TSyntaxError::seSemicolonExpected), EOwnHandledError);

  Ctx->Initiate();
  EXPECT_FALSE(Ctx->ExprRecorder().IsRecording());
  EXPECT_FALSE(Ctx->ExprRecorder().SkipRecording());
  // The texts live in the manager and not in the context, so the restart has to empty them there
  // as well; "Y" and "+" would otherwise lead the next expression.
  EXPECT_EQ(Manager->GetAddedStringList().GetCount(), 0);

  // Initiate set the code kind back to ctUnknown, and without ctCode the assignment below would
  // not be treated as statement code.
  Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
  Ctx->SetReported(true);
  Source("Z := 1;");
  ASSERT_TRUE(ReadTo(":="));
  // Z is resolved at ":=", which starts the recording of the right side. The result "=1" holds
  // nothing of the abandoned one.
  Resolve(Var("Z"));
  ASSERT_TRUE(ReadTo(";"));
  const auto E = Made();
  ASSERT_EQ(E.size(), 1u);
  EXPECT_EQ(Texts(E[0]), "=1");
}

TEST_F(ParserContext, SkipGuardEndsSkippingWhenAnExceptionLeaves) {
  Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
  Source("if A then");
  ASSERT_TRUE(Ctx->ExprRecorder().IsRecording());
  try {
    // The guard switches skipping on when built and off in its destructor. Unwinding destroys it
    // before the handler runs, so no path out of the block can leave skipping on.
    TSkipRecordingGuard Guard(*Ctx);
    EXPECT_FALSE(Ctx->ExprRecorder().IsRecording()) << "skipping stops the recording";
    EXPECT_TRUE(Ctx->ExprRecorder().SkipRecording());
    throw EOwnHandledError("syntax error");
  } catch (const EOwnHandledError&) {
  }
  EXPECT_FALSE(Ctx->ExprRecorder().SkipRecording());
  Source("if B then");
  EXPECT_TRUE(Ctx->ExprRecorder().IsRecording());
}

// --- Stacks of the context --------------------------------------------------------

TEST_F(ParserContext, SteeringPushRules) {
  TPascalType* T = Type("T", KT::ktClass);
  TPascalType* PT = Type("PT", KT::ktPointer);
  PT->SetBaseType(T);
  TPascalType* Raw = Type("Pointer", KT::ktPointer);
  RunPredefined().PredefinedBoolean = Type("Boolean", KT::ktBoolean);

  EXPECT_EQ(Ctx->CurrSteerType(), nullptr);
  EXPECT_EQ(Ctx->PeekSteerPurpose(), TPurpose::puNone);
  Ctx->PushSteer(RunPredefined().PredefinedBoolean, TPurpose::puNone);
  EXPECT_FALSE(Ctx->AnySteerType()) << "Boolean steers nothing";
  Ctx->PushSteer(PT, TPurpose::puFuncCalled);
  // PT points to T, and the entry pushed is T itself: later lookups see the target without a step
  // through the pointer. Raw has no base type and is therefore pushed as it is.
  EXPECT_EQ(Ctx->CurrSteerType(), T) << "a typed pointer steers to its target";
  EXPECT_EQ(Ctx->CurrSteerTypePurpose(), TPurpose::puFuncCalled);
  Ctx->PushSteer(Raw, TPurpose::puNone);
  EXPECT_EQ(Ctx->CurrSteerType(), Raw);

  Ctx->PushMinorCodeType(M::mtWithHeader);
  Ctx->PushSteer(T, TPurpose::puNone);
  // Inside a with header an entry without a purpose becomes a with-block entry. One that brings
  // its own purpose, such as puAfterAs, keeps it.
  EXPECT_EQ(Ctx->PeekSteerPurpose(), TPurpose::puWithBlock);
  Ctx->PushSteer(T, TPurpose::puAfterAs);
  EXPECT_EQ(Ctx->PeekSteerPurpose(), TPurpose::puAfterAs);

  // Replaces the top entry in place and sets its purpose back to puNone. The count stays at 4: T,
  // Raw, the with-block T and this one.
  Ctx->ChangeCurrSteerType(Raw);
  EXPECT_EQ(Ctx->CurrSteerType(), Raw);
  EXPECT_EQ(Ctx->PeekSteerPurpose(), TPurpose::puNone);
  EXPECT_EQ(Ctx->SteerStack().Count(), 4);
  // Removes the changed entry and the with-block one below it, which leaves T and Raw.
  Ctx->PopSteerToWith();
  EXPECT_EQ(Ctx->SteerStack().Count(), 2) << "down to and with the with-block item";
  Ctx->PopSteer();
  Ctx->PopSteer();
  // The third pop meets an empty stack and must do nothing.
  Ctx->PopSteer();
  EXPECT_FALSE(Ctx->AnySteerType());
}

TEST_F(ParserContext, TypecastStack) {
  TPascalVariable* V = Var("V");
  TPascalType* T = Type("T", KT::ktClass);
  TPascalType* U = Type("U", KT::ktClass);
  EXPECT_EQ(Ctx->CurrTypecast(), nullptr);
  EXPECT_EQ(Ctx->BottomTypecast(), nullptr);
  // The stack takes any element, not just types; here a variable lies at the bottom, below the two
  // types.
  Ctx->StartTypecast(V);
  Ctx->StartTypecast(T);
  Ctx->StartTypecast(U);
  EXPECT_EQ(Ctx->CurrTypecast(), U);
  EXPECT_EQ(Ctx->BottomTypecast(), T) << "the first entry from the bottom that is a type";
  Ctx->PopTypecast();
  EXPECT_EQ(Ctx->CurrTypecast(), T);
  Ctx->ClearTypecastStack();
  EXPECT_EQ(Ctx->CurrTypecast(), nullptr);
  Ctx->PopTypecast();  // nothing on an empty stack

  // Beyond the room of the stack pushes are refused but counted, so that
  // the pops of the refused casts do not take the kept ones.
  for (int i = 0; i < 256; ++i) Ctx->StartTypecast(T);
  for (int i = 0; i < 10; ++i) Ctx->StartTypecast(U);
  // These ten pops only use up the count of the ten refused casts. Without that count they would
  // leave 246 entries instead of 256.
  for (int i = 0; i < 10; ++i) Ctx->PopTypecast();
  EXPECT_EQ(Ctx->TypecastStack()->GetCount(), 256);
  EXPECT_EQ(Ctx->CurrTypecast(), T);
}

// Calls and argument indexes lie on two separate stacks that the caller has to push and pop
// together; the context does not tie them to each other.
TEST_F(ParserContext, CallAndArgumentStacks) {
  TPascalProcedure* P = Proc("P");
  TPascalProcedure* Q = Proc("Q");
  EXPECT_EQ(Ctx->PeekCallParamIndexStack(), -1);
  EXPECT_EQ(Ctx->PeekCallStack(), nullptr);
  Ctx->PokeCallParamIndexStack(4);  // nothing when empty
  EXPECT_EQ(Ctx->PeekCallParamIndexStack(), -1);
  Ctx->PushCallStack(P);
  Ctx->PushCallParamIndexStack(0);
  Ctx->PushCallStack(Q);
  Ctx->PushCallParamIndexStack(0);
  // Changes the index of the innermost call, Q. P's index below it is still 0 once Q has been
  // popped.
  Ctx->PokeCallParamIndexStack(2);
  EXPECT_EQ(Ctx->NumPendingCalls(), 2);
  EXPECT_EQ(Ctx->PeekCallStack(), Q);
  EXPECT_EQ(Ctx->PeekCallParamIndexStack(), 2);
  Ctx->PopCallStack();
  Ctx->PopCallParamIndexStack();
  EXPECT_EQ(Ctx->PeekCallStack(), P);
  EXPECT_EQ(Ctx->PeekCallParamIndexStack(), 0);
}

TEST_F(ParserContext, SubprogramStack) {
  EXPECT_EQ(Ctx->CurrSubProg(), nullptr);
  EXPECT_EQ(Ctx->GetBottomSubprogsStack(), nullptr);
  Ctx->IncDP();  // nothing without a subprogram
  Ctx->PopSubProgEntry();
  TPascalProcedure* P = Proc("P");
  TPascalProcedure* Q = Proc("Q");
  Ctx->PushSubProgEntry(P);
  Ctx->PushSubProgEntry(Q);
  EXPECT_EQ(Ctx->CurrSubProg(), Q);
  ASSERT_NE(Ctx->GetBottomSubprogsStack(), nullptr);
  // The bottom entry is the outermost subprogram, P, while CurrSubProg is the innermost, Q.
  EXPECT_EQ(Ctx->GetBottomSubprogsStack()->Sub(), P);
  Ctx->IncDP();
  // The count belongs to the innermost subprogram alone and is not passed on to the enclosing one.
  EXPECT_EQ(Q->RawDecisionPoints(), 1u);
  EXPECT_EQ(P->RawDecisionPoints(), 0u);
  Ctx->PopSubProgEntry();
  EXPECT_EQ(Ctx->CurrSubProg(), P);

  // An entry without a subprogram counts nothing.
  Ctx->PushSubProgEntry(nullptr);
  Ctx->IncDP();
  Ctx->DecDP();
  // The stack is not empty here: its top entry just has no subprogram, so a null CurrSubProg does
  // not mean that none has been entered.
  EXPECT_EQ(Ctx->CurrSubProg(), nullptr);
}

TEST_F(ParserContext, LocalSymbolsWaitInTheTopSubprogram) {
  TPascalProcedure* P = Proc("P");
  TPascalVariable* L = Var("L");
  TPascalVariable* K = Var("K");
  TPascalProcedure* Other = Proc("Other");
  K->SetSubProgOwner(Other);
  Ctx->PushSubProgEntry(P);
  Ctx->SetCurrScope(EF::efLocal_Scope);
  // In local scope a symbol is not entered at once but is listed with the top subprogram, which
  // also becomes its owner if it has none.
  Ctx->RegisterSymbol(L);
  Ctx->RegisterSymbol(K);
  TCurrentSubProg* Top = Ctx->SubProgsStack().back().get();
  EXPECT_EQ(Top->NumLocalsAdded(), 2);
  EXPECT_EQ(Top->PendingLocals()->Count(), 2);
  EXPECT_EQ(L->SubProgOwner(), P);
  EXPECT_EQ(K->SubProgOwner(), Other) << "an owner already set stays";
}

TEST_F(ParserContext, PendingIdsEmptiedForEachDeclaration) {
  // Emptying keeps the list's slots: a shorter declaration after a long
  // one lists its own identifiers only, and a longer one grows past them.
  std::vector<TPascalVariable*> Vars;
  for (int I = 0; I < 40; ++I) Vars.push_back(Var("V" + std::to_string(I)));
  for (const int N : {20, 2, 0, 40, 1}) {
    SCOPED_TRACE(N);
    Ctx->ClearPendingIds();
    // Filled from the end of Vars: for N = 2 the list is V39, V38. Each length thus starts with
    // the same elements, and a leftover slot would show as an extra one.
    for (int I = 0; I < N; ++I) Ctx->PendingIds().Add(Vars[static_cast<std::size_t>(39 - I)]);
    std::vector<void*> Listed(Ctx->PendingIds().begin(), Ctx->PendingIds().end());
    ASSERT_EQ(Listed.size(), static_cast<std::size_t>(N));
    for (std::size_t I = 0; I < Listed.size(); ++I) EXPECT_EQ(Listed[I], Vars[39 - I]);
    // Vars[19] sits at index 20, which only the run with 40 reaches. In the run with 1 that
    // follows, its old slot still lies beyond the end, and the search must stop before it and give
    // -1.
    EXPECT_EQ(Ctx->PendingIds().IndexOf(Vars[39 - 20]), N > 20 ? 20 : -1);
  }
}

TEST_F(ParserContext, StructureStack) {
  EXPECT_EQ(Ctx->CurrStructure(), nullptr);
  EXPECT_FALSE(Ctx->InConditionalCode());
  EXPECT_FALSE(Ctx->InIfMain());
  TIfStructure If1(TLoc{TestModule, 1}, nullptr);
  // A structure passed here is pushed, and nullptr pops the top one. The structures are locals of
  // this test, so the context only points to them.
  Ctx->SetCurrStructure(&If1);
  EXPECT_EQ(Ctx->CurrStructure(), &If1);
  EXPECT_TRUE(Ctx->InConditionalCode());
  EXPECT_TRUE(Ctx->InIfMain());
  EXPECT_FALSE(Ctx->InIfElse());
  EXPECT_FALSE(Ctx->InLoop());

  TForStructure For1(TLoc{TestModule, 2}, &If1);
  Ctx->SetCurrStructure(&For1);
  EXPECT_TRUE(Ctx->InLoop());
  // The for lies within the main part of the if, but the question looks at the top structure
  // alone; InConditionalCode and InLoop are asked separately.
  EXPECT_FALSE(Ctx->InIfMain()) << "only the top structure decides the branch";
  // The child was entered in the block by SetCurrStructure or by its constructor with &If1 as
  // parent; either way it must be listed once.
  ASSERT_EQ(If1.MainBlock()->ChildStructures().size(), 1u);
  EXPECT_EQ(If1.MainBlock()->ChildStructures()[0], &For1);
  Ctx->SetCurrStructure(nullptr);
  EXPECT_EQ(Ctx->CurrStructure(), &If1);

  If1.CreateElseBlock(TLoc{TestModule, 3}, TTokenLineStatus::tsAlone);
  // Creating the else block is what switches the branch: If1 is still the top structure, and
  // nothing was pushed or popped.
  EXPECT_TRUE(Ctx->InIfElse());
  EXPECT_FALSE(Ctx->InIfMain());

  // A case label is a descendant of an if structure but is not listed in
  // a block: its case holds it.
  TCaseStructure Case1(TLoc{TestModule, 4}, &If1);
  Ctx->SetCurrStructure(&Case1);
  TCaseLabel* Label = TCaseLabel::Add(TLoc{TestModule, 5}, &Case1);
  Ctx->SetCurrStructure(Label);
  // A label has a main part of its own and answers like an if, although its case lies in the else
  // part of If1.
  EXPECT_TRUE(Ctx->InIfMain());
  EXPECT_TRUE(Case1.MainBlock()->ChildStructures().empty());
  ASSERT_NE(If1.ElseBlock(), nullptr);
  EXPECT_EQ(If1.ElseBlock()->ChildStructures().size(), 1u) << "the case is in the else part";
  Ctx->SetCurrStructure(nullptr);
  Ctx->SetCurrStructure(nullptr);
  Ctx->SetCurrStructure(nullptr);
  Ctx->SetCurrStructure(nullptr);  // popping an empty stack changes nothing
  EXPECT_TRUE(Ctx->StructureStack().empty());
}

TEST_F(ParserContext, MinorDeclarationKindsOfProperties) {
  TPascalVariable* A = Var("A");
  Ctx->SetLastFound(A);
  Ctx->PushMinorDeclType(D::dtPropDeclaration);
  EXPECT_EQ(Ctx->LastFound(), A);
  EXPECT_TRUE(Ctx->InPropertyDeclaration());
  // A read or write part starts a new chain of elements, so the last found one is dropped. The
  // property declaration itself, pushed before, left it alone.
  Ctx->PushMinorDeclType(D::dtPropRead);
  EXPECT_EQ(Ctx->LastFound(), nullptr);
  EXPECT_TRUE(Ctx->InPropertyRead());
  Ctx->SetLastFound(A);
  Ctx->RemoveMinorDeclType(D::dtPropRead);
  Ctx->PushMinorDeclType(D::dtPropWrite);
  EXPECT_EQ(Ctx->LastFound(), nullptr);
  EXPECT_TRUE(Ctx->InPropertyWrite());
  EXPECT_FALSE(Ctx->InPropertyRead());
  // dtPropWrite still lies above the declaration kind at this point, and the pop has to get
  // through to the one named.
  Ctx->PopMinorDeclType(D::dtPropDeclaration);
  EXPECT_FALSE(Ctx->InPropertyDeclaration());
}

TEST_F(ParserContext, InitializationAndFinalizationCode) {
  EXPECT_FALSE(Ctx->InInitializationCode());
  Ctx->PushMinorCodeType(M::mtInitialization);
  EXPECT_TRUE(Ctx->InInitializationCode());
  Ctx->ClearMinorCodeTypeStack();
  Ctx->PushMinorCodeType(M::mtFinalization);
  EXPECT_TRUE(Ctx->InFinalizationCode());
  EXPECT_FALSE(Ctx->InInitializationCode());
}

// --- The statement buffer's view ------------------------------------------------------

TEST_F(ParserContext, LineStatusOfTheCurrentToken) {
  struct Case {
    const char* Source;
    const char* At;
    TTokenLineStatus Expected;
  };
  // The next token decides as much as the one before. In "A B C D" B has neighbours on both sides
  // and is in the middle; in "A B begin" it counts as last, because a begin after it on the line
  // is left out of account.
  const std::vector<Case> Cases = {
      {"A\nB", "A", TTokenLineStatus::tsAlone},   // first token of the file, next elsewhere
      {"A B", "A", TTokenLineStatus::tsFirst},    // first token of the file, next on its line
      {"A\nB C\nD", "B", TTokenLineStatus::tsFirst},
      {"A\nB C\nD", "C", TTokenLineStatus::tsLast},
      {"A\nB\nC", "B", TTokenLineStatus::tsAlone},
      {"A B C D", "B", TTokenLineStatus::tsMiddle},
      {"A B begin", "B", TTokenLineStatus::tsLast},
  };
  for (const Case& C : Cases) {
    // The first token of a file is a special case, so each source needs a buffer and context that
    // have read nothing yet.
    Fresh();
    Source(C.Source);
    ASSERT_TRUE(ReadTo(C.At)) << C.Source;
    EXPECT_EQ(Ctx->CurrTokenLineStatus(), C.Expected) << C.Source << " at " << C.At;
  }
}

TEST_F(ParserContext, QuestionsForwardedToTheStatementBuffer) {
  Source("Foo(A, B) external True");
  EXPECT_TRUE(Ctx->NextIsLeftPar());
  // Counted by looking ahead from Foo, without moving the current token: A and B give 2.
  EXPECT_EQ(Ctx->NumCallParams(), 2);
  std::string S;
  // The number skips tokens after the current one: 0 would be "(", 1 is A and 2 is the comma.
  EXPECT_EQ(Ctx->PeekNextTokenNoFill(S, 1), TToken::toSymbol);
  EXPECT_EQ(S, "A");
  EXPECT_EQ(Ctx->PeekNextTokenNoFill2(2), TToken::toComma);
  ASSERT_TRUE(ReadTo(")"));
  EXPECT_TRUE(Ctx->NextIsExternalSymbol());
  EXPECT_FALSE(Ctx->NextIsTrueFalse());
  Next();
  EXPECT_TRUE(Ctx->NextIsTrueFalse());

  // Once the parser has given its buffer back, every question gets the
  // answer of an empty statement.
  Ctx->SetStatBuf(nullptr);
  EXPECT_EQ(Ctx->NextToken(), TToken::toNone);
  EXPECT_FALSE(Ctx->NextIsTrueFalse());
  EXPECT_EQ(Ctx->NumCallParams(), 0);
  // tsMiddle is the answer when nothing is known of the line, so callers cannot take it as proof
  // of neighbours.
  EXPECT_EQ(Ctx->CurrTokenLineStatus(), TTokenLineStatus::tsMiddle);
  EXPECT_FALSE(Ctx->InAssignmentLeft());
}

TEST_F(ParserContext, NextIsTrueFalseWantsTheWordsAsIdentifiers) {
  const struct {
    const char* Source;
    bool Expected;
  } Cases[] = {
      {"X := false;", true},
      {"X := TRUE;", true},
      {"X := 'True';", false},  // a string literal
      {"X := Truth;", false},
      {"X := 1;", false},
  };
  for (const auto& C : Cases) {
    Fresh();
    Source(C.Source);
    // Stops one token early, as the question is about the token after the current one.
    ASSERT_TRUE(ReadTo(":=")) << C.Source;
    EXPECT_EQ(Ctx->NextIsTrueFalse(), C.Expected) << C.Source;
  }
}

TEST_F(ParserContext, LocationWithAndWithoutAParser) {
  Source("A\nB");
  Next();
  EXPECT_EQ(Ctx->Location(), (TLoc{TestModule, 1}));
  Next();
  ASSERT_EQ(Ctx->CurrToken(), TToken::toEndOfFile);
  // At the end of the file the location is set back by one line against CurrLine, so a message
  // points into the text and not behind it.
  EXPECT_EQ(Ctx->Location().Line, Ctx->CurrLine() - 1) << "the end of the file: one line up";

  TParserContext Alone(nullptr, nullptr);
  Alone.SetMyModIndex(3);
  Alone.SetCurrLine(7);
  Alone.SetCurrToken(TToken::toSymbol);
  // Without a parser the location is put together from the context's own module index and line, 3
  // and 7, with no shift.
  EXPECT_EQ(Alone.Location(), (TLoc{3, 7}));
}

}  // namespace
