// Recording references: the kinds and tags that AddRef derives from the
// parse in progress, and the facts it keeps in step (result-set locations,
// property accessors, field instances, the call graph).
#include <gtest/gtest.h>

#include "engine/parser/CodeStructures.h"
#include "engine/symbols/JumpLabel.h"
#include "engine/symbols/Predefined.h"
#include "symbols/RefRecordingTestSupport.h"

namespace {

using namespace rectest;

using RefRecording = RecordingRun;

// --- Elements that get no records ------------------------------------------------

TEST_F(RefRecording, PredefinedElementsGetNoRecordsButAMemberKeepsItsType) {
  // Free gets an owner because its reference is dropped but still leaves a trace there:
  // TObj->MustKeep() is true afterwards although Free->NumRefs() stays 0. Exit has no owner.
  TPascalStrucProcedure* Free =
      NewPascalStrucProcedure("Free", TLoc{1, 0}, EF::efSystem_Scope, EF::efPublic_Member, false);
  Free->SetPreDefined(true);
  Free->SetOwner(TObj);
  TPascalProcedure* Exit = NewPascalProcedure("Exit", TLoc{1, 0}, EF::efSystem_Scope);
  Exit->SetPreDefined(true);
  TPascalType* Rec = Type("TRec", KT::ktRecord);
  TPascalField* F = Field(Rec, "F");

  Source("Obj.Free; Exit; R.F := 1;");
  // A routine that is not implemented gets no reference from statement code outside a routine.
  // With Run on the stack that rule cannot apply to Free and Exit, so their zero counts have to
  // come from SetPreDefined.
  Ctx->PushSubProgEntry(NewPascalProcedure("Run", TLoc{kMod, 0}, EF::efModuleGlobal_Scope));
  Free->AddRef(To("Free"), KindsOf({KD::kfRead}), Ctx.get());
  Exit->AddRef(To("Exit"), KindsOf({KD::kfRead}), Ctx.get());
  EXPECT_EQ(Free->NumRefs(), 0);
  EXPECT_EQ(Exit->NumRefs(), 0);
  EXPECT_TRUE(TObj->MustKeep());
  // Checked before F is used, so that the change to true below can be put down to the reference of
  // the field and not to the creation of the type.
  EXPECT_FALSE(Rec->MustKeep());
  F->AddRef(To("F"), KindsOf({KD::kfSet}), Ctx.get());
  EXPECT_EQ(F->NumRefs(), 1);
  EXPECT_TRUE(Rec->MustKeep());
}

// --- Assignments ---------------------------------------------------------------------

TEST_F(RefRecording, AnAssignmentLinksItsSourceAndItsTarget) {
  TPascalVariable* X = Var("X");
  TPascalVariable* Y = Var("Y");
  TPascalVariable* Z = Var("Z");
  Source("X := Y + Z;");
  X->AddRef(To("X"), KindsOf({KD::kfSet}), Ctx.get());
  // The order matters: the target is recorded first and then handed to the context, because the
  // reads that follow take their Tag4 from it.
  Ctx->SetLastAssigned(X);
  Y->AddRef(To("Y"), KindsOf({KD::kfRead}), Ctx.get());
  Z->AddRef(To("Z"), KindsOf({KD::kfRead}), Ctx.get());

  // Fetched after both reads on purpose. The read of Y writes the link back into the reference X
  // already has, so a copy taken before that read would still lack Tag4.
  const TRef RX = Last(X);
  EXPECT_TRUE(RX.IsSet());
  EXPECT_TRUE(RX.IsAssignTarget());
  EXPECT_TRUE(RX.InAssignLeftSide());
  EXPECT_FALSE(RX.IsRead());
  // The target keeps the first source read for it.
  EXPECT_EQ(RX.Tag4, Y);
  for (TPascalVariable* Src : {Y, Z}) {
    const TRef R = Last(Src);
    EXPECT_TRUE(R.IsRead());
    EXPECT_TRUE(R.IsAssignSource());
    EXPECT_FALSE(R.InAssignLeftSide());
    EXPECT_EQ(R.Tag4, X);
  }
}

// The parser resolves the last identifier of a statement when it meets
// the ";": the use still belongs to that statement, not to the next one.
TEST_F(RefRecording, AUseRegisteredAtTheEndOfItsStatementKeepsItsStatement) {
  TPascalVariable* X = Var("X");
  TPascalVariable* Y = Var("Y");
  Source("X := Y;\nZ := 1;");
  X->AddRef(To("X"), KindsOf({KD::kfSet}), Ctx.get());
  Ctx->SetLastAssigned(X);
  // Passes the name and then stops on the ";", so the current token when AddRef runs is no longer
  // Y but the end of its statement.
  To("Y");
  Y->AddRef(To(";"), KindsOf({KD::kfRead}), Ctx.get());
  const TRef R = Last(Y);
  EXPECT_EQ(R.Loc, (TLoc{kMod, 0}));
  EXPECT_TRUE(R.IsAssignSource());
  EXPECT_FALSE(R.InAssignLeftSide());
  EXPECT_EQ(R.Tag4, X);
  // The next statement reads as it stands.
  EXPECT_TRUE(Step());
  EXPECT_EQ(Ctx->CurrTokenString(), "Z");
  EXPECT_TRUE(Ctx->InAssignmentLeft());
}

TEST_F(RefRecording, AReadInsideACallArgumentIsNoAssignmentSource) {
  TPascalVariable* X = Var("X");
  TPascalVariable* Y = Var("Y");
  TPascalFunction* Fn = NewPascalFunction("Fn", TLoc{kMod, 0}, EF::efModuleGlobal_Scope);
  Source("X := Fn(Y);");
  X->AddRef(To("X"), KindsOf({KD::kfSet}), Ctx.get());
  Ctx->SetLastAssigned(X);
  To("(");
  // Pushed once the parse stands on "(", before Y is recorded. What X receives is the result of
  // Fn, so Y gets no link to X even though X is the last assigned variable.
  Ctx->PushCallStack(Fn);
  Y->AddRef(To("Y"), KindsOf({KD::kfRead}), Ctx.get());
  EXPECT_FALSE(Last(Y).IsAssignSource());
  EXPECT_EQ(Last(Y).Tag4, nullptr);
}

TEST_F(RefRecording, AWriteThroughAPointerIsADereferencingRead) {
  // Registered on the pointer itself (with "^" next) or on the "^".
  for (std::string_view Stop : {"P", "^"}) {
    SCOPED_TRACE(Stop);
    TPascalVariable* P = Var("P");
    Source("P^ := 5;");
    P->AddRef(To(Stop), KindsOf({KD::kfSet}), Ctx.get());
    // The kind goes in as kfSet and comes out as a read: the assignment changes the memory P
    // points to, not P. The use still lies left of ":=", which is why InAssignLeftSide stays true.
    const TRef R = Last(P);
    EXPECT_TRUE(R.IsDereferenced());
    EXPECT_TRUE(R.IsRead());
    EXPECT_FALSE(R.IsSet());
    EXPECT_FALSE(R.IsAssignTarget());
    EXPECT_TRUE(R.InAssignLeftSide());
  }
}

TEST_F(RefRecording, ATypecastWrittenToIsAWrite) {
  TPascalType* T = Type("TFoo", KT::ktClass);
  TPascalVariable* V = Var("V");
  Source("TFoo(V) := nil;");
  To("(");
  Ctx->StartTypecast(T);
  // Given as a read, since at the name there is no sign yet of a write. The ":=" behind the
  // closing parenthesis turns it into one, and Tag1 receives the type passed to StartTypecast.
  V->AddRef(To("V"), KindsOf({KD::kfRead, KD::kfTypecasted}), Ctx.get());
  const TRef R = Last(V);
  EXPECT_TRUE(R.IsSet());
  EXPECT_FALSE(R.IsRead());
  EXPECT_TRUE(R.IsTypecasted());
  EXPECT_EQ(R.Tag1, T);
}

// Only a typecast that is itself written, whole or in part, writes the
// variable inside it; a name inside the expression a typecast takes, or
// under a typecast written through (dereferenced, or a reference before a
// member), is read. Registered on the name (with ")" next) or on the ")".
TEST_F(RefRecording, ANameUnderATypecastIsWrittenWithTheTypecastOnly) {
  struct TCase {
    const char* Source;
    KT Cast;  // the innermost typecast around P
    bool Set;
  };
  // The kind of the cast decides, not the syntax after it. TRec(P).F with a record cast writes
  // bytes inside P itself, so Set is true; PRec(P).F and TFoo(P).F have the same shape but use P
  // as an address, so Set is false. One source breaks the line before "+ N", so the answer must
  // also hold when the expression goes on in the next line.
  const TCase Cases[] = {
      {"Integer(Cardinal(P)) := 1;", KT::ktInt32, true},
      {"TRec(P).F := 1;", KT::ktRecord, true},
      {"TArr(P)[0] := 1;", KT::ktArrayStat, true},
      {"PWord(PByte(P) + N)^ := 1;", KT::ktPointer, false},
      {"PWord(PByte(P)\n  + N)^ := 1;", KT::ktPointer, false},
      {"PInteger(PByte(P))^ := 1;", KT::ktPointer, false},
      {"PRec(P).F := 1;", KT::ktPointer, false},
      {"TFoo(P).F := 1;", KT::ktClass, false},
      {"TFoo(P)[0] := nil;", KT::ktClass, false},
  };
  for (const TCase& C : Cases) {
    for (std::string_view Stop : {"P", ")"}) {
      SCOPED_TRACE(std::string(C.Source) + " at " + std::string(Stop));
      // One cast is started even where the source nests two. T takes the kind of the innermost
      // one, as in Integer(Cardinal(P)), where ktInt32 stands for the cast directly around P.
      TPascalType* T = Type("TCast", C.Cast);
      TPascalVariable* P = Var("P");
      Source(C.Source);
      To("(");
      Ctx->StartTypecast(T);
      if (Stop == ")") To("P");
      P->AddRef(To(Stop), KindsOf({KD::kfRead, KD::kfTypecasted}), Ctx.get());
      const TRef R = Last(P);
      // Set and read exclude each other here: the kfRead passed in is either kept or replaced by a
      // write, never joined by one.
      EXPECT_EQ(R.IsSet(), C.Set);
      EXPECT_EQ(R.IsRead(), !C.Set);
      Ctx->StopTypecast();
    }
  }
}

// --- Context kinds -------------------------------------------------------------------

TEST_F(RefRecording, TheContextAddsWhereAndHowTheIdentifierIsUsed) {
  TPascalVariable* A = Var("A");
  TPascalVariable* B = Var("B");
  Source("if A[1] then B := True;");
  To("if");
  A->AddRef(To("A"), KindsOf({KD::kfRead}), Ctx.get());
  EXPECT_TRUE(Last(A).InIfCondition());
  EXPECT_TRUE(Last(A).IsElementFollows());
  // Moving past "then" ends the condition, so B in the same source line must no longer be marked
  // as part of it.
  To("then");
  B->AddRef(To("B"), KindsOf({KD::kfSet}), Ctx.get());
  EXPECT_FALSE(Last(B).InIfCondition());
  // The next token after ":=" is True.
  To(":=");
  B->AddRef(Ctx->Location(), KindsOf({KD::kfSet}), Ctx.get());
  EXPECT_TRUE(Last(B).Has(KD::kfBool));
}

TEST_F(RefRecording, StructuresOnTheStackMarkLoopsAndBranches) {
  TPascalVariable* V = Var("V");
  Source("V := 1;");
  TForStructure Loop(TLoc{kMod, 0}, nullptr);
  // The If structure names Loop as its parent, and the structures are entered from the outside in.
  // V therefore lies in a branch inside a loop and gets the marks of both.
  TIfStructure If(TLoc{kMod, 0}, &Loop);
  Ctx->SetCurrStructure(&Loop);
  Ctx->SetCurrStructure(&If);
  V->AddRef(To("V"), KindsOf({KD::kfSet}), Ctx.get());
  EXPECT_TRUE(Last(V).InLoop());
  EXPECT_TRUE(Last(V).InConditionalCode());
  EXPECT_TRUE(Last(V).InIfMain());
  EXPECT_FALSE(Last(V).InIfElse());
  // Loop and If are locals of this test, while the context belongs to the fixture and outlives
  // them. It must not keep pointing at them, so there is one reset for each of the two structures
  // set above.
  Ctx->SetCurrStructure(nullptr);
  Ctx->SetCurrStructure(nullptr);
}

TEST_F(RefRecording, SafeReads) {
  TPascalType* TC = Type("TC", KT::ktClass);
  TPascalVariable* O = Var("O", TC);
  TPascalVariable* V = Var("V");
  // After "@".
  Source("P := @V;");
  To("@");
  // The context is told by hand that an "@" has just been read; V then takes both the IsAfterAt
  // and the IsSafeRead mark from that state.
  Ctx->PushMinorCodeType(TMinorCodeType::mtAfterAt);
  V->AddRef(To("V"), KindsOf({KD::kfRead}), Ctx.get());
  EXPECT_TRUE(Last(V).IsSafeRead());
  EXPECT_TRUE(Last(V).IsAfterAt());
  // A plain read is not safe; an object compared with nil is.
  Source("if (V > 0) and (O = nil) then");
  // One condition holds both cases. V is compared with 0, which needs its value, while O is
  // compared with nil, which looks at the reference in O and not at the object behind it.
  V->AddRef(To("V"), KindsOf({KD::kfRead}), Ctx.get());
  EXPECT_FALSE(Last(V).IsSafeRead());
  To("O");
  // Recorded with the parse already on "=", so the nil that decides the case is the next token.
  O->AddRef(To("="), KindsOf({KD::kfRead}), Ctx.get());
  EXPECT_TRUE(Last(O).IsSafeRead());
}

TEST_F(RefRecording, AFieldOfAClassReadIsSafeAFieldOfARecordIsNot) {
  TPascalField* CF = Field(Type("TC", KT::ktClass), "CF");
  TPascalField* RF = Field(Type("TR", KT::ktRecord), "RF");
  // No context is passed and both calls are otherwise alike, so the different result can come from
  // nothing but the kind of the owning type, class or record.
  CF->AddRef(TLoc{kMod, 3}, KindsOf({KD::kfRead}), nullptr);
  RF->AddRef(TLoc{kMod, 3}, KindsOf({KD::kfRead}), nullptr);
  EXPECT_TRUE(Last(CF).IsSafeRead());
  EXPECT_FALSE(Last(RF).IsSafeRead());
}

// A context of the element model alone: no parse is in progress, but it
// still says that the code lies in a unit's initialization section.
class ModelContext : public TElementContext {
 public:
  // No token has been read, so there is no identifier position to offer.
  TLoc LastIdLoc() const override { return UndefinedLoc; }
  // The one answer here that adds a kind: it shows up as kfInitialization in the references
  // recorded with this context.
  bool InInitializationCode() const override { return true; }
  bool InFinalizationCode() const override { return false; }
  TElementFlags CurrScope() const override { return EF::efLocal_Scope; }
};

TEST_F(RefRecording, AContextThatParsesNothingRecordsTheKindsAsGiven) {
  TPascalType* Rec = Type("TRec", KT::ktRecord);
  TPascalVariable* R = Var("R", Rec);
  TPascalProcedure* Proc = NewPascalProcedure("Proc", TLoc{kMod, 0}, EF::efModuleGlobal_Scope);
  // With the parse standing here, the write of R would be a read with
  // member access, inside an if condition, and the call of Proc (not
  // implemented, outside any routine) would not be recorded.
  Source("if R.F then Proc;");
  To("if");
  // The parse is left standing on R for the whole test. The calls in the loop share this location
  // and must not look at the tokens around it.
  const TLoc At = To("R");
  struct Case {
    const char* Name;
    TAbsBaseElement* E;
    TKindSet Given;
    TKindSet Recorded;
  };
  const Case Cases[] = {
      {"a write followed by \".\"", R, KindsOf({KD::kfSet}), KindsOf({KD::kfSet})},
      {"an argument, normalised", R, KindsOf({KD::kfValParam}),
       KindsOf({KD::kfValParam, KD::kfRead})},
      {"a routine not implemented", Proc, KindsOf({KD::kfRead}), KindsOf({KD::kfRead})},
  };
  ModelContext Model;
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    c.E->AddRef(At, c.Given, nullptr);
    // R occurs in two cases and collects references from both, so the test asks for more than zero
    // and then looks at the last one instead of expecting a fixed count.
    ASSERT_GT(c.E->NumRefs(), 0);
    // The whole set is compared, so an extra kind fails as well as a missing one. For the argument
    // case {kfValParam} must become exactly {kfValParam, kfRead}, and with the model context that
    // set plus kfInitialization.
    EXPECT_EQ(Last(c.E).Kind, c.Recorded);
    // The model context adds only what it answers itself.
    c.E->AddRef(At, c.Given, &Model);
    TKindSet WithModel = c.Recorded;
    WithModel.Include(KD::kfInitialization);
    EXPECT_EQ(Last(c.E).Kind, WithModel);
  }
  // The parse in progress makes the difference.
  R->AddRef(At, KindsOf({KD::kfSet}), Ctx.get());
  EXPECT_TRUE(Last(R).IsAlsoMemberAccess());
  EXPECT_TRUE(Last(R).InIfCondition());
  // Proc already has references from the loop, so the count is saved and compared instead of being
  // expected to be 0.
  const std::int32_t ProcRefs = Proc->NumRefs();
  Proc->AddRef(At, KindsOf({KD::kfRead}), Ctx.get());
  EXPECT_EQ(Proc->NumRefs(), ProcRefs);
}

// --- Arguments -----------------------------------------------------------------------

TEST_F(RefRecording, AnArgumentIsLinkedWithItsParameter) {
  TPascalProcedure* Dispose = NewPascalProcedure("Dispose", TLoc{1, 0}, EF::efSystem_Scope);
  // The run's table of predefined elements is pointed at the routine made here, which is how an
  // argument of this Dispose can be recognised as freed. GetMem is entered below in the same way.
  RunPredefined().PredefinedDispose = Dispose;
  TPascalParameter* DP = Param(Dispose, "P", EF::efUntypedVar_Param, 1);
  TPascalProcedure* GetMem = NewPascalProcedure("GetMem", TLoc{1, 0}, EF::efSystem_Scope);
  RunPredefined().PredefinedGetMem = GetMem;
  TPascalParameter* GP0 = Param(GetMem, "P", EF::efUntypedVar_Param, 1);
  TPascalParameter* GP1 = Param(GetMem, "Size", EF::efValue_Param, 1);

  TPascalVariable* V = Var("V");
  Source("Dispose(V);");
  // AddRef gets no parameter of its own; it takes the one current in the context and stores it in
  // Tag3. It has to be set before the argument is recorded.
  Ctx->SetCurrParam(DP);
  V->AddRef(To("V"), KindsOf({KD::kfSet, KD::kfVarParam}), Ctx.get());
  EXPECT_EQ(Last(V).Tag3, DP);
  EXPECT_TRUE(Last(V).IsFreed());
  EXPECT_TRUE(Last(V).IsVarParam());

  // The parse still stands in "Dispose(V)". Nothing but the current parameter changes, and that
  // alone turns the mark from freed to created.
  Ctx->SetCurrParam(GP0);
  V->AddRef(TLoc{kMod, 0}, KindsOf({KD::kfSet, KD::kfVarParam}), Ctx.get());
  EXPECT_TRUE(Last(V).IsCreated());
  // Only the first parameter of GetMem creates.
  Ctx->SetCurrParam(GP1);
  V->AddRef(TLoc{kMod, 0}, KindsOf({KD::kfValParam}), Ctx.get());
  EXPECT_FALSE(Last(V).IsCreated());
  // A value argument counts as a read.
  EXPECT_TRUE(Last(V).IsRead());
  // Only variables are freed: a parameter passed on is not.
  TPascalParameter* Own = NewPascalParameter("Own", TLoc{kMod, 0}, EF::efLocal_Scope,
                                             EF::efVar_Param);
  Ctx->SetCurrParam(DP);
  // The link to the parameter in Tag3 is still made; just the freed mark is left out.
  Own->AddRef(TLoc{kMod, 0}, KindsOf({KD::kfSet, KD::kfVarParam}), Ctx.get());
  EXPECT_FALSE(Last(Own).IsFreed());
  EXPECT_EQ(Last(Own).Tag3, DP);
}

TEST_F(RefRecording, ATrueConstantIsOnlyRead) {
  TPascalConstant* C = NewPascalConstant("C", TLoc{kMod, 0}, EF::efLocal_Scope, KT::ktInt32);
  TPascalConstant* TC = NewPascalConstant("TC", TLoc{kMod, 0}, EF::efLocal_Scope, KT::ktInt32);
  TC->SetTypedConstant(true);
  // Both constants get the same write through a var parameter. For C, kfSet becomes kfRead and
  // kfVarParam becomes kfValParam, while the typed constant TC keeps the two kinds as given.
  for (TPascalConstant* K : {C, TC})
    K->AddRef(TLoc{kMod, 2}, KindsOf({KD::kfSet, KD::kfVarParam}), nullptr);
  EXPECT_TRUE(Last(C).IsRead());
  EXPECT_TRUE(Last(C).IsValParam());
  EXPECT_FALSE(Last(C).IsSet());
  EXPECT_FALSE(Last(C).IsVarParam());
  EXPECT_TRUE(Last(TC).IsSet());
  EXPECT_TRUE(Last(TC).IsVarParam());
}

TEST_F(RefRecording, TheLoopVariableOfAForInLoopIsWritten) {
  TPascalVariable* S = Var("S");
  Source("for S in L do");
  Ctx->PushMinorDeclType(TMinorDeclType::dtForLoopHeader);
  To("S");
  // A for-in header has no ":=" to show the write, and the kind passed in is kfRead. AddRef has to
  // replace it with kfSet from the state of the parse: a loop header, standing on "in" right after
  // the name.
  S->AddRef(To("in"), KindsOf({KD::kfRead}), Ctx.get());
  EXPECT_TRUE(Last(S).IsSet());
  EXPECT_FALSE(Last(S).IsRead());
}

// --- Structured variables ------------------------------------------------------------

class StructuredVariables : public RecordingRun {
 protected:
  void SetUp() override {
    RecordingRun::SetUp();
    // The tests below share one record type with one field and one variable of that type, so a
    // field instance for R.F can be made from F and R.
    Rec = Type("TRec", KT::ktRecord);
    F = Field(Rec, "F");
    R = Var("R", Rec);
  }
  TPascalType* Rec = nullptr;
  TPascalField* F = nullptr;
  TPascalVariable* R = nullptr;
};

TEST_F(StructuredVariables, AMemberAccessReadsTheVariableAWholeWriteWritesItsFields) {
  Source("R.F := 1;\nR := Q;");
  // Passed in as kfSet, but ".F" follows, so what is recorded for R is a read with member access.
  // Being no write, it is not copied to the field instance, which is why FI has a single reference
  // below.
  R->AddRef(To("R"), KindsOf({KD::kfSet}), Ctx.get());
  EXPECT_TRUE(Last(R).IsRead());
  EXPECT_TRUE(Last(R).IsAlsoMemberAccess());
  EXPECT_FALSE(Last(R).IsSet());
  TPascalFieldInstance* FI = F->CreateFieldInstance(R);
  ASSERT_NE(FI, nullptr);
  FI->AddRef(To("F"), KindsOf({KD::kfSet}), Ctx.get());
  ASSERT_EQ(FI->NumRefs(), 1);

  const TLoc Whole = To("R");
  // "R := Q" replaces the contents of F too. The existing instance therefore gets a second,
  // implicit write, placed at the location of R because F is not named there.
  R->AddRef(Whole, KindsOf({KD::kfSet}), Ctx.get());
  EXPECT_TRUE(Last(R).IsSet());
  EXPECT_FALSE(Last(R).IsAlsoMemberAccess());
  ASSERT_EQ(FI->NumRefs(), 2);
  EXPECT_TRUE(Last(FI).IsSet());
  EXPECT_TRUE(Last(FI).IsImplicit());
  EXPECT_EQ(Last(FI).Loc, Whole);
}

TEST_F(StructuredVariables, AFieldInstanceStartsWithTheEarlierWholeWrites) {
  Source("R := Q;\nR := Q;\nX := R.F;\nR := Q;");
  R->AddRef(To("R"), KindsOf({KD::kfSet}), Ctx.get());
  // Called between the two whole writes to give R a creation mark. The copies made for the field
  // instance must not take it over, as the checks of IsCreated and Tag2 show.
  R->RegisterCreated(nullptr, nullptr);
  R->AddRef(To("R"), KindsOf({KD::kfSet}), Ctx.get());
  R->AddRef(To("R"), KindsOf({KD::kfRead}), Ctx.get());
  TPascalFieldInstance* FI = F->CreateFieldInstance(R);
  ASSERT_NE(FI, nullptr);
  FI->AddRef(To("F"), KindsOf({KD::kfRead}), Ctx.get());
  ASSERT_EQ(FI->NumRefs(), 3);
  for (std::int32_t i = 0; i < 2; ++i) {
    const TRef C = At(FI, i);
    EXPECT_EQ(C.Loc, (TLoc{kMod, i}));
    EXPECT_TRUE(C.IsSet());
    EXPECT_TRUE(C.IsImplicit());
    EXPECT_FALSE(C.IsCreated());
    EXPECT_EQ(C.Tag2, nullptr);
  }
  EXPECT_TRUE(At(FI, 2).IsRead());
  // A later whole write reaches the instance once, after its read.
  R->AddRef(To("R"), KindsOf({KD::kfSet}), Ctx.get());
  ASSERT_EQ(FI->NumRefs(), 4);
  EXPECT_EQ(At(FI, 0).Loc, (TLoc{kMod, 0}));
  EXPECT_EQ(At(FI, 3).Loc, (TLoc{kMod, 3}));
  EXPECT_TRUE(FI->RefList()->IsSetFirst());
}

TEST_F(StructuredVariables, AWholeWriteReachesAnExistingFieldInstanceOnceInOrder) {
  TPascalVariable* Q = Var("Q", Rec);
  Source("X := R.F;\nR := Q;\nY := R.F;");
  R->AddRef(To("R"), KindsOf({KD::kfRead}), Ctx.get());
  TPascalFieldInstance* FI = F->CreateFieldInstance(R);
  ASSERT_NE(FI, nullptr);
  FI->AddRef(To("F"), KindsOf({KD::kfRead}), Ctx.get());
  Ctx->NewStatement(TMajorCodeType::ctCode);
  // FI exists by now, so this write is copied to it at once, before the source Q has been read.
  R->AddRef(To("R"), KindsOf({KD::kfSet}), Ctx.get());
  Ctx->SetLastAssigned(R);
  // The source read links the write of R with Q.
  Q->AddRef(To("Q"), KindsOf({KD::kfRead}), Ctx.get());
  // R's own write gains this link after its copy went to FI, so the two records need not be equal
  // any more. The later use of R.F must still recognise the write as copied, or FI would end up
  // with four references.
  ASSERT_EQ(Last(R).Tag4, Q);
  Ctx->NewStatement(TMajorCodeType::ctCode);
  R->AddRef(To("R"), KindsOf({KD::kfRead}), Ctx.get());
  FI->AddRef(To("F"), KindsOf({KD::kfRead}), Ctx.get());
  // Read on line 0, written (through R) on line 1, read on line 2: the
  // write is not copied again in front of the first read.
  ASSERT_EQ(FI->NumRefs(), 3);
  EXPECT_TRUE(At(FI, 0).IsRead());
  EXPECT_TRUE(At(FI, 1).IsSet());
  EXPECT_TRUE(At(FI, 1).IsImplicit());
  EXPECT_TRUE(At(FI, 2).IsRead());
  EXPECT_TRUE(FI->RefList()->IsReadFirst());
}

TEST_F(RefRecording, IndexingAnObjectUsesItsDefaultProperty) {
  TPascalType* TC = Type("TList", KT::ktClass);
  TPascalProperty* Items =
      NewPascalProperty("Items", TLoc{kMod, 0}, EF::efInterfaced_Scope, false,
                        EF::efPublic_Member);
  Items->SetOwner(TC);
  // Both links are needed: the property belongs to the class, and the class names it as its
  // default. Indexing O can then lead from the type of O to Items.
  TC->SetDefaultProperty(Items);
  TPascalVariable* O = Var("O", TC);

  Source("X := O[1];\nO[2] := X;");
  // Moves to the right side first, so that the read of O counts as the source of an assignment;
  // the property instance has to show the same.
  To(":=");
  O->AddRef(To("["), KindsOf({KD::kfRead}), Ctx.get());
  // The test never creates this instance. Recording O with "[" as the current token does, and it
  // is found again under the name key of the property.
  TPascalPropertyInstance* PI = O->GetPropertyInstance(Items->NameKey());
  ASSERT_NE(PI, nullptr);
  EXPECT_EQ(PI->Prop(), Items);
  EXPECT_EQ(Ids->PropertyInstancesList->NumItems(), 1);
  ASSERT_EQ(PI->NumRefs(), 1);
  EXPECT_TRUE(Last(PI).IsRead());
  EXPECT_TRUE(Last(PI).IsAssignSource());

  // Again passed in as kfRead. Since "O[2]" stands left of ":=", the write is recorded for the
  // property instance.
  O->AddRef(To("["), KindsOf({KD::kfRead}), Ctx.get());
  // The same instance, written this time.
  EXPECT_EQ(O->NumPropertyInstances(), 1);
  ASSERT_EQ(PI->NumRefs(), 2);
  EXPECT_TRUE(Last(PI).IsSet());
}

// --- Functions and subprograms -----------------------------------------------------

TEST_F(RefRecording, WritingResultOrTheFunctionsNameSetsTheResult) {
  TPascalFunction* Fn = NewPascalFunction("Calc", TLoc{kMod, 0}, EF::efModuleGlobal_Scope);
  // Ties the variable back to its function, so that a write of Result can be entered in the list
  // that Fn keeps.
  Fn->ResultVar()->SetSubProgOwner(Fn);
  Source("Result := 1;\nCalc := 2;");
  Ctx->PushSubProgEntry(Fn);
  const TLoc L1 = To("Result");
  Fn->ResultVar()->AddRef(L1, KindsOf({KD::kfSet}), Ctx.get());
  const TLoc L2 = To("Calc");
  // Inside Calc its own name on the left side means the result. The location joins that of Result
  // in one list, in source order, but no reference is stored for the function.
  Fn->AddRef(L2, KindsOf({KD::kfSet}), Ctx.get());
  const ILocList& Set = Fn->ResultSetLocations();
  ASSERT_EQ(Set->GetCount(), 2);
  EXPECT_EQ(Set->GetLocation(0), L1);
  EXPECT_EQ(Set->GetLocation(1), L2);
  // The write of the name is no reference of the function.
  EXPECT_EQ(Fn->NumRefs(), 0);
  EXPECT_EQ(Fn->ResultVar()->NumRefs(), 1);
}

TEST_F(RefRecording, ResultIsNoResultNameForTheOldestCompilerSetting) {
  Globals->Compiler = TCompilerVersion::BP7;
  TPascalFunction* Fn = NewPascalFunction("Calc", TLoc{kMod, 0}, EF::efModuleGlobal_Scope);
  // An ordinary variable that happens to be called Result. Even with Fn as its owner and as the
  // current routine, its write adds no result location under this setting.
  TPascalVariable* Result = Var("Result");
  Result->SetSubProgOwner(Fn);
  Source("Result := 1;");
  Ctx->PushSubProgEntry(Fn);
  Result->AddRef(To("Result"), KindsOf({KD::kfSet}), Ctx.get());
  EXPECT_EQ(Fn->ResultSetLocations()->GetCount(), 0);
}

TEST_F(RefRecording, ARoutineNamedBeforeItsBodyIsKnownOnlyCountsInsideARoutine) {
  struct Case {
    const char* Name;
    bool Implemented;
    TMajorCodeType Major;
    bool InRoutine;
    bool Write;
    bool Recorded;
  };
  // The second, third and fourth rows each change one thing in the first: the routine, the kind of
  // code, or the implemented flag. Any one of them is enough to have the read recorded. The last
  // row meets all these conditions but the declaration one and is still refused, because it is a
  // write.
  const Case Cases[] = {
      {"statement code outside routines", false, TMajorCodeType::ctCode, false, false, false},
      {"inside a routine", false, TMajorCodeType::ctCode, true, false, true},
      {"in a declaration", false, TMajorCodeType::ctDeclaration, false, false, true},
      {"implemented", true, TMajorCodeType::ctCode, false, false, true},
      {"a write is never recorded", true, TMajorCodeType::ctCode, true, true, false},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // A new Proc for each case keeps the counts apart, so the result is 0 or 1 whatever the
    // earlier cases recorded.
    TPascalProcedure* Proc = NewPascalProcedure("Proc", TLoc{kMod, 0}, EF::efModuleGlobal_Scope);
    Proc->SetImplemented(c.Implemented);
    TPascalProcedure* Outer = NewPascalProcedure("Outer", TLoc{kMod, 0}, EF::efModuleGlobal_Scope);
    Source("Proc;");
    Ctx->SetMajorCodeType(c.Major);
    if (c.InRoutine) Ctx->PushSubProgEntry(Outer);
    Proc->AddRef(To("Proc"), KindsOf({c.Write ? KD::kfSet : KD::kfRead}), Ctx.get());
    EXPECT_EQ(Proc->NumRefs(), c.Recorded ? 1 : 0);
  }
}

TEST_F(RefRecording, AFunctionReadInAConditionIsCalledAsAFunction) {
  TPascalFunction* Fn = NewPascalFunction("Ready", TLoc{kMod, 0}, EF::efModuleGlobal_Scope);
  // Needed because the read happens outside any routine. Without it the reference would be dropped
  // and Last(Fn) would have nothing to show.
  Fn->SetImplemented(true);
  Source("while Ready do");
  To("while");
  Fn->AddRef(To("Ready"), KindsOf({KD::kfRead}), Ctx.get());
  EXPECT_TRUE(Last(Fn).Has(KD::kfInWhileCondition));
  EXPECT_TRUE(Fn->HasFlag(EF::efCalledAsFunc));
}

TEST_F(RefRecording, AnInheritedCallOfAMethodFunctionUsesItsResult) {
  TPascalStrucFunction* M = NewPascalStrucFunction("Get", TLoc{kMod, 0}, EF::efInterfaced_Scope,
                                                   false, EF::efPublic_Member, false);
  M->SetImplemented(true);
  Source("inherited Get;");
  To("inherited");
  // The call stands alone as a statement, with no assignment or condition around it, and the
  // function still has to be flagged as used for its result.
  M->AddRef(To("Get"), KindsOf({KD::kfRead}), Ctx.get());
  EXPECT_TRUE(M->HasFlag(EF::efCalledAsFunc));
}

// --- Properties ---------------------------------------------------------------------

class Properties : public RecordingRun {
 protected:
  void SetUp() override {
    RecordingRun::SetUp();
    TC = Type("TC", KT::ktClass);
    // Made for the tests of the call graph but not entered here. A test that wants calls counted
    // pushes it itself; the others run without a current routine.
    Caller = NewPascalProcedure("Run", TLoc{kMod, 0}, EF::efModuleGlobal_Scope);
  }
  // Returns a property owned by TC with no accessors. Each test sets the read or write side it
  // needs before it records a use.
  TPascalProperty* Prop(std::string_view Name) {
    TPascalProperty* P =
        NewPascalProperty(Name, TLoc{kMod, 0}, EF::efInterfaced_Scope, false, EF::efPublic_Member);
    P->SetOwner(TC);
    return P;
  }
  TPascalType* TC = nullptr;
  TPascalProcedure* Caller = nullptr;
};

TEST_F(Properties, AGetterIsReadImplicitlyAndCalledFromTheRoutine) {
  TPascalStrucFunction* GetP = NewPascalStrucFunction("GetP", TLoc{kMod, 0}, EF::efInterfaced_Scope,
                                                      false, EF::efPrivate_Member, false);
  GetP->SetOwner(TC);
  TPascalProperty* P = Prop("P");
  P->SetReadObj(GetP);
  Source("X := P;");
  // Calls are booked to the current routine, so Caller has to be on the stack before P is read. It
  // also lets the getter, which is not implemented, be recorded at all.
  Ctx->PushSubProgEntry(Caller);
  P->AddRef(To("P"), KindsOf({KD::kfRead}), Ctx.get());
  ASSERT_EQ(P->NumRefs(), 1);
  EXPECT_FALSE(Last(P).IsImplicit());
  ASSERT_EQ(GetP->NumRefs(), 1);
  EXPECT_TRUE(Last(GetP).IsRead());
  EXPECT_TRUE(Last(GetP).IsImplicit());
  // The call is stored at both ends, and the two lists must agree: GetP among the calls of Caller,
  // and Caller among the callers of GetP.
  ASSERT_EQ(Caller->NumCalls(), 1);
  EXPECT_EQ(Caller->CallsItem(0), GetP);
  ASSERT_EQ(GetP->NumCalledBy(), 1);
  EXPECT_EQ(GetP->CalledByItem(0), Caller);
}

TEST_F(Properties, ASetterMethodIsCalledASetterFieldIsWritten) {
  TPascalStrucProcedure* SetP = NewPascalStrucProcedure(
      "SetP", TLoc{kMod, 0}, EF::efInterfaced_Scope, EF::efPrivate_Member, false);
  SetP->SetOwner(TC);
  TPascalField* FQ = Field(TC, "FQ");
  TPascalProperty* P = Prop("P");
  P->SetWriteObj(SetP);
  TPascalProperty* Q = Prop("Q");
  Q->SetWriteObj(FQ);
  Source("P := 1; Q := 2;");
  Ctx->PushSubProgEntry(Caller);
  // The write is translated by the kind of accessor. "P := 1" calls SetP, so the method gets an
  // implicit read; "Q := 2" stores into FQ, so the field gets an implicit write and the number of
  // calls stays at 1.
  P->AddRef(To("P"), KindsOf({KD::kfSet}), Ctx.get());
  Q->AddRef(To("Q"), KindsOf({KD::kfSet}), Ctx.get());
  ASSERT_EQ(SetP->NumRefs(), 1);
  EXPECT_TRUE(Last(SetP).IsRead());
  EXPECT_FALSE(Last(SetP).IsSet());
  EXPECT_TRUE(Last(SetP).IsImplicit());
  EXPECT_EQ(Caller->NumCalls(), 1);
  ASSERT_EQ(FQ->NumRefs(), 1);
  EXPECT_TRUE(Last(FQ).IsSet());
  EXPECT_TRUE(Last(FQ).IsImplicit());
}

TEST_F(Properties, AccessorsThatLeadBackToTheirPropertyStop) {
  TPascalProperty* P1 = Prop("P1");
  TPascalProperty* P2 = Prop("P2");
  P1->SetReadObj(P2);
  P2->SetReadObj(P1);
  TPascalProperty* Self = Prop("P3");
  Self->SetReadObj(Self);
  // P1 records the use (1) and follows its accessor to P2 (1), which leads back to P1 (2). There
  // the walk ends because P1 is still being followed. A property that reads itself gets 2 in the
  // same way.
  P1->AddRef(TLoc{kMod, 4}, KindsOf({KD::kfRead}), nullptr);
  EXPECT_EQ(P1->NumRefs(), 2);
  EXPECT_EQ(P2->NumRefs(), 1);
  Self->AddRef(TLoc{kMod, 5}, KindsOf({KD::kfRead}), nullptr);
  EXPECT_EQ(Self->NumRefs(), 2);
  // Nothing is left marked: the next use follows the accessors again.
  P2->AddRef(TLoc{kMod, 6}, KindsOf({KD::kfRead}), nullptr);
  // Starting from P2 adds one to P2, one to P1 and one more to P2 on the way back: 1 becomes 3 and
  // 2 becomes 3. A mark left over from the earlier walks would make these counts smaller.
  EXPECT_EQ(P2->NumRefs(), 3);
  EXPECT_EQ(P1->NumRefs(), 3);
}

TEST_F(Properties, AUseFromAnotherModuleIsNoted) {
  TPascalProperty* P = Prop("P");
  P->AddRef(TLoc{kMod, 4}, KindsOf({KD::kfRead}), nullptr);
  EXPECT_FALSE(P->UsedFromOtherUnit());
  // The property was declared in kMod. The line is the same as before and just the module differs,
  // so it is the module of the location that sets the flag.
  P->AddRef(TLoc{kMod + 1, 4}, KindsOf({KD::kfRead}), nullptr);
  EXPECT_TRUE(P->UsedFromOtherUnit());
}

TEST_F(Properties, AnInstanceUsesTheAccessorFieldThroughItsVariable) {
  TPascalField* FP = Field(TC, "FP");
  TPascalProperty* P = Prop("P");
  P->SetReadObj(FP);
  TPascalVariable* O = Var("O", TC);
  TPascalPropertyInstance* PI = P->CreatePropertyInstance(O);
  ASSERT_NE(PI, nullptr);
  // One read leaves three traces: on the property instance, on the field FP, and on a field
  // instance for FP under O. The last one is not made by the test; it has to come into being on
  // the way.
  PI->AddRef(TLoc{kMod, 4}, KindsOf({KD::kfRead}), nullptr);
  EXPECT_EQ(PI->NumRefs(), 1);
  EXPECT_EQ(FP->NumRefs(), 1);
  TPascalFieldInstance* FI = O->GetFieldInstance(FP->NameKey());
  ASSERT_NE(FI, nullptr);
  ASSERT_EQ(FI->NumRefs(), 1);
  EXPECT_TRUE(Last(FI).IsImplicit());
  EXPECT_TRUE(Last(FI).IsRead());
}

// --- Labels -------------------------------------------------------------------------

TEST_F(RefRecording, ALabelMarksItsStatementOnlyAtTheColon) {
  TJumpLabel* L = NewJumpLabel("L1", TLoc{kMod, 0}, EF::efLocal_Scope);
  Source("goto L1;\nL1: X := 1;");
  // At "goto L1" no colon follows the name, so this is an ordinary use and is counted. No kind is
  // passed, because a label is neither read nor written.
  L->AddRef(To("L1"), KindsOf({}), Ctx.get());
  EXPECT_EQ(L->NumRefs(), 1);
  To("L1");
  // Standing on the ":" makes this the place the label marks. The count stays at 1 and the line is
  // stored instead; lines count from 0, so 1 is the second source line.
  L->AddRef(To(":"), KindsOf({}), Ctx.get());
  EXPECT_EQ(L->NumRefs(), 1);
  EXPECT_EQ(L->LabelLine(), 1);
}

}  // namespace
