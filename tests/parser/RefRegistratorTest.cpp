// The reference registrator: the kinds it chooses for reads, writes and
// arguments, pending overloaded calls, with objects, member accesses,
// typecasts, written-to buffers of Windows routines, used units and names
// written in another case.
#include <gtest/gtest.h>

#include <memory>

#include "engine/parser/CodeStructures.h"
#include "engine/parser/ApiBufferRoutines.h"
#include "engine/parser/OverloadedCalls.h"
#include "engine/parser/RefRegistrator.h"
#include "engine/symbols/Module.h"
#include "engine/symbols/Predefined.h"
#include "symbols/RefRecordingTestSupport.h"

namespace {

using namespace rectest;

// Fixture for tests that call the registrator directly, without parsing. The source text mostly
// supplies locations: To(...) moves forward to a token, and Ctx->Location() gives the place
// reached. What the parser would have established, such as the enclosing routine, a with block or
// an open typecast, is set on Ctx by hand before the call under test.
class RefRegistrator : public RecordingRun {
 protected:
  void SetUp() override {
    RecordingRun::SetUp();
    Structures.Initialize();
    // Four lists stand for the two uses clauses. A unit's position in UsesIntf or UsesImpl is also
    // its index in StatusIntf or StatusImpl, so each pair has to stay in step.
    UsesIntf = TAutoStringList::Create();
    UsesImpl = TAutoStringList::Create();
    StatusIntf = TDynPointerArray::Create(4, 4);
    StatusImpl = TDynPointerArray::Create(4, 4);
    Start("X;");
  }
  void TearDown() override {
    // The registrator holds plain pointers to Ctx, Structures and the status arrays, so it is
    // destroyed before any of them are finalized or released.
    Reg.reset();
    Structures.Finalize();
    // Runs after every test of this fixture, although only WindowsBuffers registers names, so that
    // names registered for one test do not carry over into the next.
    ClearApiBufferRoutineNames();
    RecordingRun::TearDown();
  }
  // New statement code and a registrator over it.
  void Start(std::string_view Text, bool Reported = false) {
    // Drops the old registrator before the source changes, since it was built on the earlier Ctx
    // pointer; the new one reads Ctx.get() only after Source has run. Overloads, Structures and
    // the uses lists are not rebuilt, so what they collected stays across a restart within one
    // test.
    Reg.reset();
    Source(Text);
    // In both pairs the implementation list comes before the interface list, the reverse of the
    // field order below. The uses lists share a type, as do the status arrays, so the compiler
    // would accept a swap.
    Reg = std::make_unique<TRefRegistrator>(Ctx.get(), nullptr, &Overloads, kMod, Reported,
                                            &Structures, UsesImpl, UsesIntf, StatusImpl.get(),
                                            StatusIntf.get());
  }
  // Mod sets the module the routine is located in. The Windows tests pass kWin to place a routine
  // outside the module being parsed.
  TPascalProcedure* Proc(std::string_view Name, TModIndex Mod = kMod) {
    TPascalProcedure* P = NewPascalProcedure(Name, TLoc{Mod, 0}, EF::efModuleGlobal_Scope);
    P->SetImplemented(true);
    return P;
  }
  // The status is a small number stored in the pointer slot itself. An index past the end of the
  // array reads as 0, so a unit for which no status was stored can still be queried.
  std::intptr_t Status(const IDynPointerArray& A, std::int32_t i) {
    return i < A->GetCount() ? reinterpret_cast<std::intptr_t>(A->GetListValue(i)) : 0;
  }
  // Packs a module index into the object pointer of a uses entry; the result is a number and must
  // not be dereferenced. Going through intptr_t keeps the sign, so -1 survives the round trip.
  static void* Mod(TModIndex M) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(M)); }

  TCodeStructures Structures;
  TOverloadCallsStack Overloads;
  IAutoStringList UsesIntf;
  IAutoStringList UsesImpl;
  IDynPointerArray StatusIntf;
  IDynPointerArray StatusImpl;
  std::unique_ptr<korvane::TRefRegistrator> Reg;
};

// --- Arguments ----------------------------------------------------------------------

TEST_F(RefRegistrator, AnArgumentTakesTheKindOfItsParameter) {
  struct Case {
    // The flag given to the parameter is the only input that varies. Read names the access
    // expected, and the test also checks that the opposite access is absent; Kind is the parameter
    // mark that goes with it. For example, efOut_Param must give kfSet and kfOutParam without
    // kfRead.
    TElementFlags ParamType;
    KD Read;  // kfRead or kfSet
    KD Kind;
  };
  const Case Cases[] = {
      {EF::efVar_Param, KD::kfSet, KD::kfVarParam},
      {EF::efUntypedVar_Param, KD::kfSet, KD::kfVarParam},
      {EF::efOut_Param, KD::kfSet, KD::kfOutParam},
      {EF::efUntypedOut_Param, KD::kfSet, KD::kfOutParam},
      {EF::efConst_Param, KD::kfRead, KD::kfConstParam},
      {EF::efUntypedConst_Param, KD::kfRead, KD::kfConstParam},
      {EF::efValue_Param, KD::kfRead, KD::kfValParam},
      {EF::efNone, KD::kfRead, KD::kfUnkParam},
  };
  TPascalProcedure* Callee = Proc("Callee");
  for (const Case& c : Cases) {
    SCOPED_TRACE(static_cast<int>(c.ParamType));
    TPascalParameter* P = Param(Callee, "P", c.ParamType);
    // A fresh variable for each case keeps the reference count at 1, while Callee gains one more
    // parameter each round. The index passed stays 0, so the expected kind has to come from the
    // parameter object.
    TPascalVariable* V = Var("V");
    Start("Callee(V);");
    Reg->AddParamRef(To("V"), V, P, "V", 0);
    ASSERT_EQ(V->NumRefs(), 1);
    const TRef R = Last(V);
    EXPECT_TRUE(R.Has(c.Read));
    EXPECT_FALSE(R.Has(c.Read == KD::kfRead ? KD::kfSet : KD::kfRead));
    EXPECT_TRUE(R.Has(c.Kind));
    EXPECT_EQ(R.Tag3, P);
    EXPECT_EQ(Ctx->CurrParam(), P);
  }
  // An unknown routine: a read passed to a parameter of unknown kind.
  TPascalVariable* V = Var("V");
  Start("Unknown(V);");
  // Without a parameter object the index is -1, and both Tag3 and the current parameter are null.
  // The argument counts as read, not written.
  Reg->AddParamRef(To("V"), V, nullptr, "V", -1);
  EXPECT_TRUE(Last(V).IsRead());
  EXPECT_TRUE(Last(V).IsUnkParam());
  EXPECT_EQ(Last(V).Tag3, nullptr);
  EXPECT_EQ(Ctx->CurrParam(), nullptr);
}

TEST_F(RefRegistrator, IntrinsicArgumentsThatAreReadAndWrittenGetTwoReferences) {
  TPascalProcedure* Inc = NewPascalProcedure("Inc", TLoc{1, 0}, EF::efSystem_Scope);
  // Entering the routine in the predefined table is what identifies it as the intrinsic. By its
  // flag alone, an untyped var parameter would give a single write, as in the table of the
  // previous test.
  RunPredefined().PredefinedInc = Inc;
  TPascalParameter* P0 = Param(Inc, "X", EF::efUntypedVar_Param, 1);
  TPascalVariable* S = Var("S");
  Reg->AddParamRef(To("X"), S, P0, "S", 0);
  // The order matters: for Inc(S) the old value is read first as the source, then S is written as
  // the target. Both references are var arguments and both are marked as handled, but neither is
  // read and write at once.
  ASSERT_EQ(S->NumRefs(), 2);
  const TRef Read = At(S, 0);
  EXPECT_TRUE(Read.IsRead());
  EXPECT_FALSE(Read.IsSet());
  EXPECT_TRUE(Read.IsParamHandled());
  EXPECT_TRUE(Read.IsAssignSource());
  EXPECT_TRUE(Read.IsVarParam());
  const TRef Write = At(S, 1);
  EXPECT_TRUE(Write.IsSet());
  EXPECT_TRUE(Write.IsAssignTarget());
  EXPECT_TRUE(Write.IsVarParam());
  EXPECT_TRUE(Write.IsParamHandled());
  EXPECT_FALSE(Write.IsRead());
}

TEST_F(RefRegistrator, IntrinsicArgumentsThatAreOnlyReadOrOnlyWritten) {
  TPascalProcedure* Reset = NewPascalProcedure("Reset", TLoc{1, 0}, EF::efSystem_Scope);
  RunPredefined().PredefinedReset = Reset;
  // Reset and SetLength declare their parameter with the same efUntypedVar_Param flag, yet one
  // argument ends up only read and the other only written. The routine decides here, not the flag.
  TPascalParameter* RP = Param(Reset, "F", EF::efUntypedVar_Param, 1);
  TPascalProcedure* SetLength = NewPascalProcedure("SetLength", TLoc{1, 0}, EF::efSystem_Scope);
  RunPredefined().PredefinedSetLength1 = SetLength;
  TPascalParameter* SP = Param(SetLength, "S", EF::efUntypedVar_Param, 1);
  TPascalVariable* F = Var("F");
  TPascalVariable* S = Var("S");
  Reg->AddParamRef(To("X"), F, RP, "F", 0);
  // The text holds a single X, which the call above has already reached, so this one reuses the
  // current location instead of searching on.
  Reg->AddParamRef(Ctx->Location(), S, SP, "S", 0);
  ASSERT_EQ(F->NumRefs(), 1);
  EXPECT_TRUE(Last(F).IsRead());
  EXPECT_FALSE(Last(F).IsSet());
  EXPECT_TRUE(Last(F).IsParamHandled());
  ASSERT_EQ(S->NumRefs(), 1);
  EXPECT_TRUE(Last(S).IsSet());
  EXPECT_TRUE(Last(S).IsParamHandled());
}

// --- Buffers the Windows routines fill -----------------------------------------------

class WindowsBuffers : public RefRegistrator {
 protected:
  void SetUp() override {
    RefRegistrator::SetUp();
    // Gives module 10 the unit name Winapi.Windows, so that routines located in kWin belong to
    // that unit.
    UnitNames = {{kWin, "Winapi.Windows"}};
    RegisterApiBufferRoutineNames();
  }
  static constexpr TModIndex kWin = 10;
};

TEST_F(WindowsBuffers, AVariablePassedAsABufferIsWritten) {
  TPascalProcedure* GetComputerName = Proc("GetComputerName", kWin);
  // The buffer is declared by value, which would normally make its argument a read with
  // kfValParam. For this routine it must become a write with kfOutParam, because the call fills
  // the memory.
  TPascalParameter* Buffer = Param(GetComputerName, "lpBuffer", EF::efValue_Param, kWin);
  TPascalParameter* Size = Param(GetComputerName, "nSize", EF::efVar_Param, kWin);
  TPascalVariable* Buf = Var("Buf");
  TPascalVariable* N = Var("N");
  Start("GetComputerName(Buf, N);");
  Reg->AddParamRef(To("Buf"), Buf, Buffer, "Buf", 0);
  Reg->AddParamRef(To("N"), N, Size, "N", 1);
  ASSERT_EQ(Buf->NumRefs(), 1);
  EXPECT_TRUE(Last(Buf).IsSet());
  EXPECT_FALSE(Last(Buf).IsRead());
  EXPECT_TRUE(Last(Buf).IsOutParam());
  // The size argument is a var argument that tells about the buffer.
  ASSERT_EQ(N->NumRefs(), 1);
  EXPECT_TRUE(Last(N).IsSet());
  EXPECT_TRUE(Last(N).IsVarParam());
  // The extra mark belongs to the size argument alone. It is added to the usual var argument
  // result, a write with kfVarParam, and does not replace it.
  EXPECT_TRUE(Last(N).Has(KD::kfParamWinApiInfo));
  EXPECT_FALSE(Last(Buf).Has(KD::kfParamWinApiInfo));
}

TEST_F(WindowsBuffers, ReadFileFillsItsBufferAndItsCount) {
  TPascalProcedure* ReadFile = Proc("ReadFile", kWin);
  const TElementFlags Kinds[] = {EF::efValue_Param, EF::efUntypedVar_Param, EF::efValue_Param,
                                 EF::efValue_Param, EF::efValue_Param};
  std::vector<TPascalParameter*> Ps;
  // All five parameters are named P, and four of them have the same flag, so position is what
  // tells them apart. Index 3 is passed by value like 0, 2 and 4, yet it must come out as written.
  for (TElementFlags K : Kinds) Ps.push_back(Param(ReadFile, "P", K, kWin));
  std::vector<TPascalVariable*> Args;
  Start("ReadFile(H, Data, Size, Done, nil);");
  for (int i = 0; i < 5; ++i) {
    Args.push_back(Var("A" + std::to_string(i)));
    Reg->AddParamRef(TLoc{kMod, 0}, Args.back(), Ps[static_cast<std::size_t>(i)], "", i);
  }
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Index 1 is the data buffer and index 3 the count of bytes read. Index 1 is an untyped var
    // parameter, but it is expected as an out argument, not a var one.
    const bool Filled = i == 1 || i == 3;
    EXPECT_EQ(Last(Args[static_cast<std::size_t>(i)]).IsSet(), Filled);
    EXPECT_EQ(Last(Args[static_cast<std::size_t>(i)]).IsRead(), !Filled);
    EXPECT_EQ(Last(Args[static_cast<std::size_t>(i)]).IsOutParam(), Filled);
  }
}

TEST_F(WindowsBuffers, SetStringWritesItsFirstArgument) {
  TPascalProcedure* SetString = NewPascalProcedure("SetString", TLoc{1, 0}, EF::efSystem_Scope);
  RunPredefined().PredefinedSetString = SetString;
  TPascalParameter* S = Param(SetString, "S", EF::efUntypedVar_Param, 1);
  TPascalParameter* Buffer = Param(SetString, "Buffer", EF::efValue_Param, 1);
  TPascalVariable* Str = Var("Str");
  TPascalVariable* P = Var("P");
  Start("SetString(Str, P, 3);");
  // The first argument is only written, unlike that of Inc, which is read as well. The second is a
  // plain value parameter and stays a read, so being a buffer does not by itself make an argument
  // written.
  Reg->AddParamRef(To("Str"), Str, S, "Str", 0);
  Reg->AddParamRef(To("P"), P, Buffer, "P", 1);
  EXPECT_TRUE(Last(Str).IsSet());
  EXPECT_FALSE(Last(Str).IsRead());
  EXPECT_TRUE(Last(P).IsRead());
  EXPECT_FALSE(Last(P).IsSet());
}

// --- Reads and writes --------------------------------------------------------------

TEST_F(RefRegistrator, AnOverloadedRoutineWaitsForItsArguments) {
  TPascalProcedure* Over = Proc("Over");
  // This directive is what postpones the reference: which overload is meant depends on the
  // arguments, so the call goes on the Overloads stack and Over has no reference yet.
  Over->IncludeDirective(TDirective::pdOverload);
  TPascalProcedure* Caller = Proc("Caller");
  // The caller has to be entered first, because the pending call takes its CalledBySub from the
  // current subprogram.
  Ctx->PushSubProgEntry(Caller);
  Reg->AddReadRef(To("X"), Over, "Over", nullptr, TKindSet{});
  EXPECT_EQ(Over->NumRefs(), 0);
  ASSERT_EQ(Overloads.Count(), 1);
  ASSERT_NE(Overloads.CallFor(Over), nullptr);
  EXPECT_EQ(Overloads.CallFor(Over)->CalledBySub(), Caller);
  // Named again within its own argument list: no second call record.
  Reg->AddReadRef(Ctx->Location(), Over, "Over", nullptr, TKindSet{});
  EXPECT_EQ(Overloads.Count(), 1);
  // A routine without the directive is referenced at once.
  TPascalProcedure* Plain = Proc("Plain");
  Reg->AddReadRef(Ctx->Location(), Plain, "Plain", nullptr, TKindSet{});
  EXPECT_EQ(Plain->NumRefs(), 1);
  EXPECT_EQ(Overloads.Count(), 1);
}

TEST_F(RefRegistrator, AnAssignmentToAFunctionsNameWritesItsResult) {
  TPascalFunction* Fn = NewPascalFunction("Calc", TLoc{kMod, 0}, EF::efModuleGlobal_Scope);
  Start("Calc := 1;");
  // Inside the function's body, also from a routine nested in it.
  Ctx->PushSubProgEntry(Fn);
  // Inner is now the current routine and Calc only an enclosing one. The assignment must still be
  // recognised as setting Calc's result, so looking at the innermost entry alone would not do.
  Ctx->PushSubProgEntry(NewPascalProcedure("Inner", TLoc{kMod, 0}, EF::efLocal_Scope));
  // The write lands on the result variable and the function itself gets no reference. NameAsResult
  // is set, and CalledAsFunc stays false because nothing is called.
  Reg->AddSetRef(To("Calc"), Fn, "Calc", TKindSet{});
  EXPECT_EQ(Fn->NumRefs(), 0);
  ASSERT_EQ(Fn->ResultVar()->NumRefs(), 1);
  EXPECT_TRUE(Last(Fn->ResultVar()).IsSet());
  EXPECT_TRUE(Fn->NameAsResult());
  EXPECT_FALSE(Fn->CalledAsFunc());
}

TEST_F(RefRegistrator, OutsideItsBodyAFunctionsNameOnTheLeftIsACallForItsResult) {
  // Calc[0] := 1 writes the default property of what Calc gives.
  TPascalFunction* Fn = NewPascalFunction("Calc", TLoc{kMod, 0}, EF::efModuleGlobal_Scope);
  Start("Calc[0] := 1;");
  // Only Other is entered, so Calc is not among the enclosing routines. That is the one condition
  // that separates this case from the test above.
  Ctx->PushSubProgEntry(NewPascalProcedure("Other", TLoc{kMod, 0}, EF::efModuleGlobal_Scope));
  Reg->AddSetRef(To("Calc"), Fn, "Calc", TKindSet{});
  ASSERT_EQ(Fn->ResultVar()->NumRefs(), 1);
  // AddSetRef was called, but the reference must not be a write: the result is used to reach
  // something else and is not itself replaced.
  EXPECT_FALSE(Last(Fn->ResultVar()).IsSet());
  EXPECT_FALSE(Fn->NameAsResult());
  EXPECT_TRUE(Fn->CalledAsFunc());
}

TEST_F(RefRegistrator, PredefinedElementsGetNoReferences) {
  TPascalVariable* P = NewPascalVariable("P", TLoc{1, 0}, EF::efSystem_Scope);
  // The flag stops all three calls below, whether they read, write or make a plain read.
  P->SetPreDefined(true);
  Reg->AddReadRef(To("X"), P, "P", nullptr, TKindSet{});
  Reg->AddSetRef(Ctx->Location(), P, "P", TKindSet{});
  Reg->AddPlainRead(Ctx->Location(), P, false, false);
  EXPECT_EQ(P->NumRefs(), 0);
}

TEST_F(RefRegistrator, PlainReads) {
  TPascalVariable* V = Var("V");
  // The two flags add the assembler and safe read marks to an ordinary read. With both false, the
  // second read carries neither.
  Reg->AddPlainRead(To("X"), V, true, true);
  EXPECT_TRUE(Last(V).IsRead());
  EXPECT_TRUE(Last(V).Has(KD::kfAsmCode));
  EXPECT_TRUE(Last(V).IsSafeRead());
  Reg->AddPlainRead(Ctx->Location(), V, false, false);
  EXPECT_FALSE(Last(V).Has(KD::kfAsmCode));
  EXPECT_FALSE(Last(V).IsSafeRead());
}

TEST_F(RefRegistrator, ElementsThatTakeNoReferencesArePassedOver) {
  TModule* M = NewModule("U", TLoc{kMod, 0}, EF::efUnit_Module);
  TPascalVariable* V = Var("V");
  To("X");
  // A module takes no references, and a null element is accepted too. The calls up to the null
  // AddReadRef have no expectation of their own; they pass by returning normally.
  Reg->AddReference(Ctx->Location(), M, KindsOf({KD::kfRead}), "U");
  Reg->AddReadRef(Ctx->Location(), M, "U", nullptr, TKindSet{});
  Reg->AddSetRef(Ctx->Location(), M, "U", TKindSet{});
  Reg->AddParamRef(Ctx->Location(), M, nullptr, "U", 0);
  Reg->AddPlainRead(Ctx->Location(), nullptr, false, false);
  Reg->AddReadRef(Ctx->Location(), nullptr, "", nullptr, TKindSet{});
  // A body for something that is no subprogram changes nothing.
  Reg->AddImplementationBegins(TLoc{kMod, 9}, V);
  EXPECT_FALSE(V->HasFlag(EF::efImplemented));
  TPascalProcedure* P = Proc("P");
  // Proc marks its routine as implemented, so the flag is cleared first; otherwise the check below
  // would pass even if the call did nothing.
  P->SetImplemented(false);
  Reg->AddImplementationBegins(TLoc{kMod, 9}, P);
  EXPECT_TRUE(P->Implemented());
  EXPECT_EQ(P->ImplementationBeginsLoc(), (TLoc{kMod, 9}));
  EXPECT_EQ(P->CodeBeginsLoc(), (TLoc{kMod, 9}));
  // Unlike the start of a body, the start of a declaration is recorded for a variable as well.
  Reg->AddDeclarationBegins(TLoc{kMod, 4}, V);
  EXPECT_EQ(V->DeclarationBeginsLoc(), (TLoc{kMod, 4}));
}

// --- With objects, member accesses, typecasts, class references --------------------

TEST_F(RefRegistrator, AMemberUsedInAWithBlockReadsTheWithObjectOncePerLocation) {
  TPascalType* Rec = Type("TRec", KT::ktRecord);
  TPascalField* A = Field(Rec, "A");
  TPascalField* B = Field(Rec, "B");
  TPascalVariable* R = Var("R", Rec);
  // The instances tie the fields to R. That is how setting IA or IB can lead back to the with
  // object, which the source text does not name.
  TPascalFieldInstance* IA = A->CreateFieldInstance(R);
  TPascalFieldInstance* IB = B->CreateFieldInstance(R);
  // Locations are module and line, so the first A and B share one location and the A after the
  // line break has another. The first two writes together give one read of R, and the third brings
  // the count to 2.
  Start("A := 1; B := 2;\nA := 3;");
  Ctx->PushMinorCodeType(TMinorCodeType::mtWithBlock);
  Reg->AddSetRef(To("A"), IA, "A", TKindSet{});
  Reg->AddSetRef(To("B"), IB, "B", TKindSet{});
  ASSERT_EQ(R->NumRefs(), 1);
  const TRef W = Last(R);
  EXPECT_TRUE(W.IsRead());
  EXPECT_FALSE(W.IsSet());
  EXPECT_TRUE(W.IsAlsoMemberAccess());
  EXPECT_TRUE(W.IsImplicit());
  Reg->AddSetRef(To("A"), IA, "A", TKindSet{});
  EXPECT_EQ(R->NumRefs(), 2);
  EXPECT_TRUE(Last(IA).IsSet());
  // Outside a with block the object is not read.
  Ctx->PopMinorCodeType(TMinorCodeType::mtWithBlock);
  Reg->AddSetRef(TLoc{kMod, 7}, IA, "A", TKindSet{});
  EXPECT_EQ(R->NumRefs(), 2);
}

TEST_F(RefRegistrator, AMemberReachedThroughAnObjectMarksTheObjectsReference) {
  TPascalType* TC = Type("TC", KT::ktClass);
  TPascalField* X = Field(TC, "X");
  TPascalConstructor* Create = NewPascalConstructor("Create", TLoc{kMod, 0}, EF::efInterfaced_Scope,
                                                    EF::efPublic_Member, false);
  Create->SetOwner(TC);
  TPascalVariable* A = Var("A", TC);
  Start("A.X := A.Create;");
  // The object's own reference has to exist before the member is registered, since the member call
  // goes back and marks the object's latest reference.
  A->AddRef(To("A"), KindsOf({KD::kfRead}), Ctx.get());
  // Here the object is found through the last found element; the Create call below is handed A as
  // an argument instead. In both cases Tag2 of A's reference becomes the member reached.
  Ctx->SetLastFound(A);
  Reg->AddSetRef(To("X"), X, "X", TKindSet{});
  EXPECT_TRUE(Last(A).IsAlsoMemberAccess());
  EXPECT_EQ(Last(A).Tag2, X);
  EXPECT_FALSE(Last(A).IsSafeRead());
  A->AddRef(To("A"), KindsOf({KD::kfRead}), Ctx.get());
  Reg->AddReadRef(To("Create"), Create, "Create", A, TKindSet{});
  EXPECT_EQ(Last(A).Tag2, Create);
  // Calling a constructor through A makes the read of A a safe one, while the access to field X
  // above did not.
  EXPECT_TRUE(Last(A).IsSafeRead());
}

TEST_F(RefRegistrator, AVariableInsideATypecastIsMarked) {
  TPascalType* TC = Type("TC", KT::ktClass);
  TPascalVariable* V = Var("V");
  Start("TC(V) := nil;");
  To("(");
  // The cast is opened at the parenthesis, before its operand is registered, so that V is seen
  // inside it.
  Ctx->StartTypecast(TC);
  // The unknown parameter kind passed in must be dropped: the parentheses belong to a cast, not to
  // a call. Tag1 keeps the type cast to.
  Reg->AddSetRef(To("V"), V, "V", KindsOf({KD::kfUnkParam}));
  EXPECT_TRUE(Last(V).IsTypecasted());
  EXPECT_FALSE(Last(V).IsUnkParam());
  EXPECT_EQ(Last(V).Tag1, TC);
  // A method pointer taken apart as a TMethod record ends the typecast.
  RunPredefined().PredefinedTMethod = Type("TMethod", KT::ktRecord);
  TPascalVariable* M = Var("M", RunPredefined().PredefinedTMethod);
  // The cast to TC is still open at this point. M's type is the predefined TMethod, so M is not
  // marked as typecast and the current cast is cleared.
  Reg->AddSetRef(Ctx->Location(), M, "M", TKindSet{});
  EXPECT_FALSE(Last(M).IsTypecasted());
  EXPECT_EQ(Ctx->CurrTypecast(), nullptr);
}

TEST_F(RefRegistrator, AClassReferenceAssignedMarksTheTarget) {
  TPascalType* Meta = Type("TClass", KT::ktClassRef);
  TPascalVariable* C = Var("C", Meta);
  TPascalVariable* Target = Var("T");
  TPascalStrucFunction* Fn = NewPascalStrucFunction("ClassName", TLoc{kMod, 0},
                                                    EF::efInterfaced_Scope, false,
                                                    EF::efPublic_Member, false);
  Fn->SetImplemented(true);
  Start("T := C.ClassName;");
  Target->AddRef(To("T"), KindsOf({KD::kfSet}), Ctx.get());
  // The target's write and its entry as last assigned come first, because the mark is set
  // backwards: reading the right side changes the reference already recorded for T.
  Ctx->SetLastAssigned(Target);
  Reg->AddReadRef(To("C"), C, "C", nullptr, TKindSet{});
  // C is passed as the object the function is reached through, and its type is a class reference.
  // That marks both the function's reference and T's latest one.
  Reg->AddReadRef(To("ClassName"), Fn, "ClassName", C, TKindSet{});
  EXPECT_TRUE(Last(Fn).IsClassRef());
  EXPECT_TRUE(Last(Target).IsClassRef());
}

// --- Names in another case, used units ---------------------------------------------

TEST_F(RefRegistrator, ANameInAnotherCaseIsRecordedForReportedModules) {
  TPascalVariable* V = Var("MyVar");
  // The spelling differs here too, but Start left Reported false, so nothing is collected.
  Reg->AddReference(To("X"), V, KindsOf({KD::kfRead}), "myvar");
  EXPECT_EQ(Structures.BadCaseElements->Count(), 0);
  Start("X;", true);
  Reg->AddReference(To("X"), V, KindsOf({KD::kfRead}), "MyVar");
  EXPECT_EQ(Structures.BadCaseElements->Count(), 0);
  // Only the spelling differs from the call before, MyVar against myvar. The element is recorded
  // once, with the spelling used in the source as the caption of the location.
  Reg->AddReference(Ctx->Location(), V, KindsOf({KD::kfRead}), "myvar");
  ASSERT_EQ(Structures.BadCaseElements->Count(), 1);
  EXPECT_EQ(Structures.BadCaseElements->Elements()[0]->Obj(), V);
  EXPECT_EQ(Structures.BadCaseElements->Elements()[0]->BadCaseLocations()[0].Caption, "myvar");
}

TEST_F(RefRegistrator, UsedUnitsGetTheStatusOfWhereTheyAreUsed) {
  // System carries module -1. The later SetUsedUnit(-1) must not match this entry, which the last
  // check confirms: its status is still unused.
  UsesIntf->AddObject("System", Mod(-1));
  UsesIntf->AddObject("UnitA", Mod(7));
  UsesIntf->AddObject("UnitB", Mod(8));
  UsesImpl->AddObject("UnitC", Mod(9));
  Start("X;");
  Ctx->SetCurrSection(TProjectSection::psImplementation);
  // Module 7 is listed in the interface uses but used from the implementation. The status records
  // the section of the use, while the list holding the unit only decides which array is written.
  Reg->SetUsedUnit(7);
  Reg->SetUsedUnit(9);
  Reg->SetUsedUnit(kMod);
  Reg->SetUsedUnit(-1);
  EXPECT_EQ(Status(StatusIntf, 1), UsesUsedInImplementation);
  EXPECT_EQ(Status(StatusImpl, 0), UsesUsedInImplementation);
  Ctx->SetCurrSection(TProjectSection::psInterface);
  Reg->SetUsedUnit(8);
  Ctx->SetCurrSection(TProjectSection::psFinalization);
  // Finalization counts as a use from the implementation side, and it must not lower a status
  // already set by the interface. In the other direction, module 7 is raised below.
  Reg->SetUsedUnit(8);
  EXPECT_EQ(Status(StatusIntf, 2), UsesUsedInInterface);
  // Used from the interface after the implementation: 1.
  Ctx->SetCurrSection(TProjectSection::psInterface);
  Reg->SetUsedUnit(7);
  EXPECT_EQ(Status(StatusIntf, 1), UsesUsedInInterface);
  // Anywhere else (before the sections are known) nothing changes.
  Ctx->SetCurrSection(TProjectSection::psUnknown);
  UsesImpl->AddObject("UnitD", Mod(11));
  Reg->SetUsedUnit(11);
  EXPECT_EQ(Status(StatusImpl, 1), UsesNotUsed);
  // A reference to an element of a unit marks the unit.
  Ctx->SetCurrSection(TProjectSection::psInitialization);
  // D is located in module 11, UnitD's index, so reading D marks that unit without a direct
  // SetUsedUnit call. The initialization section counts as implementation.
  TPascalVariable* D = NewPascalVariable("D", TLoc{11, 2}, EF::efInterfaced_Scope);
  Reg->AddReadRef(Ctx->Location(), D, "D", nullptr, TKindSet{});
  EXPECT_EQ(Status(StatusImpl, 1), UsesUsedInImplementation);
  EXPECT_EQ(Status(StatusIntf, 0), UsesNotUsed);
}

}  // namespace
