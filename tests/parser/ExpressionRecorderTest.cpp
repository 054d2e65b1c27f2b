/*
 * Feeds short Pascal snippets to a parser context and checks which expressions its recorder makes,
 * what tokens they hold and which identifiers, elements or structures they are linked to. The
 * tests stand in for the parser: ReadTo and Next move the current token, and Resolve binds an
 * identifier once the token after it, or a later one, is current. The order of these calls
 * matters, because recordings start and end on tokens such as ":=", "[", "," and ";". Made returns
 * the finished expressions in the order they were made, and references point back to them by ID.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parser/CodeStructures.h"
#include "parser/ParserContextTestSupport.h"

using namespace ctxtest;

namespace {

using ExpressionRecorder = ContextTest;

TEST_F(ExpressionRecorder, NothingIsRecordedWithoutASelectedCheck) {
  // The other tests make no selection of their own and still record, so this empty one has to be
  // set before any token is read.
  Manager->SetSelectedReports(TExprSelectedReports{});
  Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
  TPascalVariable* X = Var("X");
  TPascalVariable* Y = Var("Y");
  Source("X := Y + 1; if Y then");
  ASSERT_TRUE(ReadTo(":="));
  EXPECT_FALSE(Ctx->ExprRecorder().IsRecording());
  Resolve(X);
  ASSERT_TRUE(ReadTo(";"));
  Resolve(Y);
  ASSERT_TRUE(ReadTo("then"));
  EXPECT_TRUE(Made().empty());
  // The token strings are not collected either, so an idle recorder leaves nothing behind in the
  // manager.
  EXPECT_EQ(Manager->GetAddedStringList().GetCount(), 0);
  EXPECT_EQ(X->LastRef().Expression1, 0u);
  EXPECT_EQ(Y->LastRef().Expression1, 0u);
}

TEST_F(ExpressionRecorder, AssignmentLinksTargetAndSources) {
  Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
  TPascalVariable* X = Var("X");
  TPascalVariable* Y = Var("Y");
  TPascalVariable* Z = Var("Z");
  Source("X := Y + 1; Z := Y;");
  ASSERT_TRUE(ReadTo(":="));
  Resolve(X);  // the parser resolves X with ":=" current
  EXPECT_EQ(Ctx->ExprRecorder().ResolvedObj(), X);
  // Stopping at "+" makes it the current token, with Y just behind it. Resolving Y now, in
  // mid-recording, binds it to the first token of the open expression.
  ASSERT_TRUE(ReadTo("+"));
  Resolve(Y);
  // The semicolon ends the recording and is not part of it: the result is Y, + and 1.
  ASSERT_TRUE(ReadTo(";"));
  auto E = Made();
  ASSERT_EQ(E.size(), 1u);
  EXPECT_EQ(E[0]->Typ(), X::exAssignment);
  EXPECT_EQ(Texts(E[0]), "Y|+|1");
  EXPECT_EQ(E[0]->ObjBefore(), X);
  EXPECT_EQ(E[0]->ParamIndex(), 0);
  EXPECT_EQ(E[0]->AsExpression()->RawObjects()[0], Y);
  EXPECT_EQ(X->LastRef().Expression1, E[0]->ID());
  EXPECT_EQ(Y->LastRef().Expression1, E[0]->ID());
  EXPECT_EQ(Ctx->ExprRecorder().MainObj(), X);
  EXPECT_EQ(Ctx->ExprRecorder().ResolvedObj(), nullptr);

  // The second statement on the same line: Y's new reference gets the new
  // expression, its earlier reference keeps the one it had.
  Ctx->NewStatement(TMajorCodeType::ctCode);
  ASSERT_TRUE(ReadTo(":="));
  Resolve(Z);
  ASSERT_TRUE(ReadTo(";"));
  // Here Y is resolved after ";" has already closed the expression. The link must still reach the
  // expression just made, both as the new reference's Expression1 and without touching the first
  // reference.
  Resolve(Y);
  E = Made();
  ASSERT_EQ(E.size(), 2u);
  EXPECT_EQ(Texts(E[1]), "Y");
  EXPECT_EQ(E[1]->ObjBefore(), Z);
  ASSERT_EQ(Y->NumRefs(), 2);
  EXPECT_EQ(Y->RefList()->GetLocation(0).Expression1, E[0]->ID());
  EXPECT_EQ(Y->RefList()->GetLocation(0).Expression2, 0u) << "an assignment adds no second index";
  EXPECT_EQ(Y->RefList()->GetLocation(1).Expression1, E[1]->ID());
  EXPECT_EQ(Z->LastRef().Expression1, E[1]->ID());
}

TEST_F(ExpressionRecorder, IndexesFillTheThreeExpressionPlaces) {
  Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
  TPascalVariable* A = Var("A", KT::ktArrayStat);
  TPascalVariable* I = Var("I");
  TPascalVariable* J = Var("J");
  TPascalVariable* K = Var("K");
  TPascalVariable* L = Var("L");
  // Four indexes are used on purpose, one more than the three expression places a reference has.
  Source("A[I][J][K][L] := 0;");
  Next();  // [
  EXPECT_EQ(Ctx->ExprRecorder().ExprType(), X::exIndex);
  Resolve(A);
  for (TPascalVariable* Index : {I, J, K, L}) {
    ASSERT_TRUE(ReadTo("]"));
    Resolve(Index);  // resolved once its index expression was made
    // Steps from "]" to the next "[", which opens the following index. After the fourth round it
    // lands on ":=" instead, which starts the assignment that becomes the fifth expression.
    Next();
  }
  ASSERT_TRUE(ReadTo(";"));

  const auto E = Made();
  ASSERT_EQ(E.size(), 5u);
  for (int n = 0; n < 4; ++n) EXPECT_EQ(E[static_cast<std::size_t>(n)]->Typ(), X::exIndex);
  EXPECT_EQ(Texts(E[0]), "I");
  EXPECT_EQ(E[1]->ObjBefore(), A) << "a further index keeps the indexed element";
  EXPECT_EQ(E[3]->ObjBefore(), A);
  ASSERT_EQ(A->NumRefs(), 1);
  const TRef R = A->LastRef();
  EXPECT_EQ(R.Expression1, E[0]->ID());
  EXPECT_EQ(R.Expression2, E[1]->ID());
  EXPECT_EQ(R.Expression3, E[2]->ID()) << "the fourth index finds no place";
  // Each index variable is bound in its index and linked to it.
  EXPECT_EQ(E[0]->AsExpression()->RawObjects()[0], I);
  EXPECT_EQ(I->LastRef().Expression1, E[0]->ID());
  // The fourth index has no place in A's reference, but its expression is still made and L still
  // links to it.
  EXPECT_EQ(L->LastRef().Expression1, E[3]->ID());
  EXPECT_EQ(E[4]->Typ(), X::exAssignment);
}

TEST_F(ExpressionRecorder, ConstantDeclarationsGoToTheirPendingElements) {
  // One combination of settings and its outcome. The rows amount to this rule: an interfaced
  // constant is recorded regardless of the other two settings, any other only if it is reported
  // and expressions are not skipped.
  struct Case {
    bool Reported;
    TElementFlags Scope;
    bool SkipExpressions;
    bool Recorded;
  };
  const std::vector<Case> Cases = {
      {true, EF::efModuleGlobal_Scope, false, true},
      {true, EF::efModuleGlobal_Scope, true, false},
      // Interfaced constants are recorded for every module: reported
      // modules may use them.
      {false, EF::efInterfaced_Scope, false, true},
      {true, EF::efInterfaced_Scope, true, true},
      {false, EF::efModuleGlobal_Scope, false, false},
  };
  for (const Case& C : Cases) {
    Fresh();
    Ctx->SetReported(C.Reported);
    Ctx->SetCurrScope(C.Scope);
    Ctx->SetSkipExpressions(C.SkipExpressions);
    Ctx->SetMajorCodeType(TMajorCodeType::ctDeclaration);
    Ctx->PushMinorDeclType(D::dtConstDeclaration);
    TPascalConstant* K1 = Const("K1");
    Ctx->PendingIds().Add(K1);
    // Counted before the source is read, so the checks below look at what this case adds and not
    // at a total.
    const std::size_t Before = Made().size();
    Source("K1 = 1 + 2;");
    ASSERT_TRUE(ReadTo(";"));
    const auto E = Made();
    if (!C.Recorded) {
      EXPECT_EQ(E.size(), Before) << C.Reported << " " << C.SkipExpressions;
      EXPECT_TRUE(K1->Expressions().empty());
      continue;
    }
    ASSERT_EQ(E.size(), Before + 1) << C.Reported << " " << C.SkipExpressions;
    EXPECT_EQ(E.back()->Typ(), X::exConstDeclaration);
    EXPECT_EQ(Texts(E.back()), "1|+|2");
    // An interfaced constant of an unreported module is recorded, but its expression stays marked
    // as not reported.
    EXPECT_EQ(E.back()->IsReported(), C.Reported);
    ASSERT_EQ(K1->Expressions().size(), 1u);
    EXPECT_EQ(K1->Expressions()[0], E.back());
  }
}

TEST_F(ExpressionRecorder, ArrayBoundsGoToLowAndHighArrays) {
  Ctx->SetMajorCodeType(TMajorCodeType::ctDeclaration);
  TPascalVariable* A = Var("A", KT::ktArrayStat);
  Ctx->PendingIds().Add(A);
  Source("A: array[1..N, 0..9] of Integer;");
  ASSERT_TRUE(ReadTo(";"));
  ASSERT_EQ(A->LowArray().size(), 2u);
  ASSERT_EQ(A->HighArray().size(), 2u);
  EXPECT_EQ(A->LowArray()[0]->Typ(), X::exArrayLowDeclaration);
  // Texts shows a lone constant with a leading "=", while a lone identifier such as N appears
  // bare. Both arrays are indexed by dimension: 1..N fills position 0 and 0..9 position 1.
  EXPECT_EQ(Texts(A->LowArray()[0]), "=1");
  EXPECT_EQ(Texts(A->LowArray()[1]), "=0");
  EXPECT_EQ(A->HighArray()[0]->Typ(), X::exArrayHighDeclaration);
  EXPECT_EQ(Texts(A->HighArray()[0]), "N");
  EXPECT_EQ(Texts(A->HighArray()[1]), "=9");
  // Bounds are kept apart from Expressions(), which is where constant and default values go.
  EXPECT_TRUE(A->Expressions().empty());
}

TEST_F(ExpressionRecorder, CallArgumentsAreNumberedAndKnowTheirRoutine) {
  Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
  TPascalProcedure* Foo = Proc("Foo");
  TPascalVariable* A = Var("A");
  TPascalVariable* B = Var("B");
  Source("Foo(A, B + 1);");
  Next();  // (
  Resolve(Foo);
  EXPECT_EQ(Ctx->ExprRecorder().MainObj(), Foo) << "the routine opens the argument";
  Ctx->PushCallStack(Foo);
  Ctx->PushCallParamIndexStack(0);
  ASSERT_TRUE(ReadTo(","));
  Resolve(A);
  // The index is changed while "," is current and before the second argument ends, so B + 1 gets 1
  // and A keeps 0.
  Ctx->PokeCallParamIndexStack(1);
  ASSERT_TRUE(ReadTo("+"));
  Resolve(B);
  ASSERT_TRUE(ReadTo(")"));
  EXPECT_FALSE(Ctx->ExprRecorder().IsRecording());

  const auto E = Made();
  ASSERT_EQ(E.size(), 2u);
  EXPECT_EQ(E[0]->Typ(), X::exParam);
  EXPECT_EQ(Texts(E[0]), "A");
  EXPECT_EQ(E[0]->ParamIndex(), 0);
  EXPECT_EQ(E[0]->ObjBefore(), Foo);
  EXPECT_EQ(Texts(E[1]), "B|+|1");
  EXPECT_EQ(E[1]->ParamIndex(), 1);
  EXPECT_EQ(E[1]->ObjBefore(), Foo) << "taken from the argument before it";
  EXPECT_EQ(E[1]->AsExpression()->RawObjects()[0], B);
  EXPECT_EQ(B->LastRef().Expression1, E[1]->ID());
}

TEST_F(ExpressionRecorder, DefaultParameterValue) {
  Ctx->SetMajorCodeType(TMajorCodeType::ctSubProgHeader);
  TPascalProcedure* P = Proc("P");
  auto* Par = Make<TPascalParameter>("X", TLoc{TestModule, 0}, EF::efLocal_Scope);
  Par->SetSubProgOwner(P);
  Source("P(X: Integer = 5);");
  ASSERT_TRUE(ReadTo("X"));
  // Pushed only once X is current, and before "=" is read, so that the equals sign opens a default
  // value.
  Ctx->PushMinorDeclType(D::dtParameterBlock);
  Ctx->PendingIds().Add(Par);
  ASSERT_TRUE(ReadTo("="));
  EXPECT_EQ(Ctx->ExprRecorder().ExprType(), X::exDefaultParam);
  ASSERT_TRUE(ReadTo(")"));
  EXPECT_FALSE(Ctx->ExprRecorder().IsRecording());
  const auto E = Made();
  ASSERT_EQ(E.size(), 1u);
  EXPECT_EQ(Texts(E[0]), "=5");
  // P is neither resolved nor put on the call stack here, yet the default value must name the
  // routine it belongs to.
  EXPECT_EQ(E[0]->ObjBefore(), P);
  EXPECT_EQ(E[0]->ParamIndex(), -1) << "no call is pending";
  ASSERT_EQ(Par->Expressions().size(), 1u);
  EXPECT_EQ(Par->Expressions()[0], E[0]);
  EXPECT_EQ(Ctx->ExprRecorder().MainObj(), P);
}

TEST_F(ExpressionRecorder, SkippingIgnoresStartsAndStopsARecording) {
  TExprRecorder& R = Ctx->ExprRecorder();
  Ctx->StartSkipRecording();
  R.StartRecording(X::exAssignment);
  EXPECT_FALSE(R.IsRecording());
  Ctx->StopSkipRecording();
  R.StartRecording(X::exAssignment);
  EXPECT_TRUE(R.IsRecording());
  R.StartRecording(X::exIndex);
  EXPECT_EQ(R.ExprType(), X::exAssignment) << "a start while recording is ignored";
  // Strings are added by hand in place of a source. The last one plays the closing token, which is
  // dropped when the recording stops: 7 and ; give "=7".
  Manager->AddString("7");
  Manager->AddString(";");
  R.StartSkipRecording();
  EXPECT_FALSE(R.IsRecording());
  ASSERT_EQ(Made().size(), 1u) << "the recording in progress is made";
  EXPECT_EQ(Texts(Made()[0]), "=7");
}

TEST_F(ExpressionRecorder, AStructureIsGivenToTheExpressionsInside) {
  Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
  TWhileStructure W(TLoc{TestModule, 0}, nullptr);
  Ctx->SetCurrStructure(&W);
  Source("X := 1;");
  ASSERT_TRUE(ReadTo(":="));
  Resolve(Var("X"));
  ASSERT_TRUE(ReadTo(";"));
  const auto E = Made();
  ASSERT_EQ(E.size(), 1u);
  EXPECT_EQ(E[0]->Structure(), &W);
  // W is local to this test while the context belongs to the fixture, so the pointer is cleared
  // before W goes out of scope.
  Ctx->SetCurrStructure(nullptr);
}

TEST_F(ExpressionRecorder, StringLiteralsAreRecordedInQuotes) {
  Ctx->SetMajorCodeType(TMajorCodeType::ctCode);
  Source("S := 'abc' + T;");
  ASSERT_TRUE(ReadTo(":="));
  Resolve(Var("S", KT::ktUnicodeString));
  ASSERT_TRUE(ReadTo(";"));
  Resolve(Var("T", KT::ktUnicodeString));
  const auto E = Made();
  ASSERT_EQ(E.size(), 1u);
  const TExpression* Tree = E[0]->AsExpression();
  ASSERT_NE(Tree, nullptr);
  ASSERT_EQ(Tree->NumRawTokens(), 3);
  // The token kind marks the literal as a string; its key leads to the text without the quotes.
  EXPECT_EQ(Tree->RawTokens()[0], TExprToken::etConstString);
  EXPECT_EQ(Globals->StringTableCS->GetString(Tree->RawStringsKey()[0]), "abc");
}

}  // namespace
