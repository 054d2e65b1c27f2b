// Variables, fields, properties, parameters and constants: statistics of the
// reference list, object life, field and property instances, parameter
// comparisons and the usage answers that pass on to an owner.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/RtlErrors.h"
#include "engine/symbols/ObjectPools.h"
#include "symbols/ElementTestSupport.h"

namespace symtest {
namespace {

using KD = TKindType;

// A run whose element pools are set up, so that field and property
// instances can be made.
class VariablesTest : public ElementTest {
 protected:
  // The pools are reset before the base fixture starts and released after it has ended, so they
  // are there for as long as the base fixture runs. TearDown has to keep the reverse order.
  void SetUp() override {
    ResetObjectPools();
    ElementTest::SetUp();
  }
  void TearDown() override {
    ElementTest::TearDown();
    ReleaseObjectPools();
  }

  // The variable comes back without a type, an owner or references. Tests that check scope or
  // location pass their own values, since the defaults are the same for each variable made here.
  TPascalVariable* Var(std::string_view Name, TLoc Loc = {5, 3},
                       TElementFlags Scope = EF::efModuleGlobal_Scope) {
    return S.Make<TPascalVariable>(Name, Loc, Scope);
  }
  // A null Type or Owner is skipped rather than passed on, so a test can build a field that has no
  // type. The type is set first, so it is already in place when the owner is set.
  TPascalField* Field(TPascalType* Owner, std::string_view Name, TPascalType* Type = nullptr) {
    auto* F = S.Make<TPascalField>(Name, TLoc{5, 2}, EF::efInterfaced_Scope);
    if (Type) F->SetPasType(Type);
    if (Owner) F->SetOwner(Owner);
    return F;
  }
  // Refs() makes the list when it is first needed, while RefList() returns null as long as nothing
  // has been recorded. Tests that expect a null list must therefore ask through RefList().
  static void Add(TAbsBaseElement* E, std::initializer_list<KD> Kinds, TLoc L = {5, 20}) {
    E->Refs()->Add(RefAt(L, Kinds));
  }

};

// ---------------------------------------------------------------------------
// Statistics

TEST_F(VariablesTest, StatisticsOfTheReferenceList) {
  // The rows below fill this struct by position, nine bools and then seven ints. A member inserted
  // in the middle shifts the values of each row, and 0 and false convert into each other, so the
  // compiler may not notice.
  struct Stats {
    bool Created, ReadOnce, Set, SetPure, SetWithoutCondition, UnkRefOnce, Out, Unk, VarP;
    int NumRead, NumSet, NumOut, NumUnk, NumUnkLoop, NumUnkNoLoop, NumVar;
  };
  // One inner vector is one reference with all its kinds, so a reference can raise several
  // counters. In the last row the third reference is both kfOutParam and kfSet: NumOut and NumSet
  // become 1, while the two kfVarParam references make NumVar 2. In the "untyped once" row
  // kfInLoop puts the single pass under NumUnkLoop and leaves NumUnkNoLoop at 0.
  struct Case {
    const char* Name;
    std::vector<std::vector<KD>> Refs;
    Stats Want;
  } Cases[] = {
      {"no references", {}, {false, false, false, false, false, false, false, false, false,
                             0, 0, 0, 0, 0, 0, 0}},
      {"read once", {{KD::kfRead}},
       {false, true, false, false, false, false, false, false, false, 1, 0, 0, 0, 0, 0, 0}},
      // Read once and also passed once to an untyped parameter: not "read once".
      {"read once and passed untyped", {{KD::kfRead}, {KD::kfUnkParam, KD::kfRead}},
       {false, false, false, false, false, false, false, true, false, 2, 0, 0, 1, 0, 1, 0}},
      {"untyped once, never read", {{KD::kfUnkParam, KD::kfInLoop}},
       {false, false, false, false, false, true, false, true, false, 0, 0, 0, 1, 1, 0, 0}},
      // The only write assigns a constructor call: set, but not purely.
      {"constructed", {{KD::kfSet, KD::kfCreated}, {KD::kfRead}},
       {true, true, true, false, true, false, false, false, false, 1, 1, 0, 0, 0, 0, 0}},
      {"written under a condition", {{KD::kfSet, KD::kfInConditionalCode}},
       {false, false, true, true, false, false, false, false, false, 0, 1, 0, 0, 0, 0, 0}},
      {"var and out arguments",
       {{KD::kfVarParam}, {KD::kfVarParam}, {KD::kfOutParam, KD::kfSet}},
       {false, false, true, true, true, false, true, false, true, 0, 1, 1, 0, 0, 0, 2}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new variable for each row keeps the counts of one row out of the next, although the name
    // is the same.
    auto* V = Var("V");
    for (const auto& R : C.Refs) {
      TRef Ref;
      // All references of a row share one location. Equal ones are still counted separately, as
      // the two var arguments in the last row show.
      Ref.Loc = {5, 20};
      for (KD K : R) IncludeKind(Ref.Kind, K);
      V->Refs()->Add(Ref);
    }
    const Stats& W = C.Want;
    EXPECT_EQ(V->IsCreated(), W.Created);
    EXPECT_EQ(V->IsReadOnce(), W.ReadOnce);
    EXPECT_EQ(V->IsSet(), W.Set);
    EXPECT_EQ(V->IsSetPure(), W.SetPure);
    EXPECT_EQ(V->IsSetWithoutCondition(), W.SetWithoutCondition);
    EXPECT_EQ(V->IsUnkRefOnce(), W.UnkRefOnce);
    EXPECT_EQ(V->IsPassedAsOutParam(), W.Out);
    EXPECT_EQ(V->IsPassedAsUnkParam(), W.Unk);
    EXPECT_EQ(V->IsPassedAsVarParam(), W.VarP);
    EXPECT_EQ(V->NumRead(), W.NumRead);
    EXPECT_EQ(V->NumSet(), W.NumSet);
    EXPECT_EQ(V->NumOutParam(), W.NumOut);
    EXPECT_EQ(V->NumUnkParam(), W.NumUnk);
    EXPECT_EQ(V->NumUnkParam_Loop(), W.NumUnkLoop);
    EXPECT_EQ(V->NumUnkParam_NoLoop(), W.NumUnkNoLoop);
    EXPECT_EQ(V->NumVarParam(), W.NumVar);
  }
}

// Both kinds have to be on the same reference. A plain write and a separate class reference do not
// add up to a write through a class reference.
TEST_F(VariablesTest, ClassReferencesCountForReadsAndWrites) {
  auto* V = Var("V");
  EXPECT_FALSE(V->AnyRefThruClassRef());
  Add(V, {KD::kfSet});
  Add(V, {KD::kfClassRef});
  EXPECT_FALSE(V->AnyRefThruClassRef());
  Add(V, {KD::kfSet, KD::kfClassRef});
  EXPECT_TRUE(V->AnyRefThruClassRef());
}

// ---------------------------------------------------------------------------
// Object life

TEST_F(VariablesTest, RegisterCreatedMarksTheLastReference) {
  // RegisterCreated works on the reference recorded last: it marks it as created, stores the
  // constructor in Tag2 and flags the class as instantiated. The assignment must therefore be
  // recorded before the call. With an empty list even the class stays unmarked.
  auto* T = Class("TFoo");
  auto* Ctor = S.Sub(EC::ecPascalConstructor, "Create");
  auto* V = Var("V");
  V->RegisterCreated(Ctor, T);  // no references yet: nothing happens
  EXPECT_FALSE(T->ClassInstantiated());
  EXPECT_EQ(V->RefList(), nullptr);

  // The read gets index 0 and the write index 1. Only the write may change, which the check of
  // GetLocation(0) below confirms.
  Add(V, {KD::kfRead}, {5, 10});
  Add(V, {KD::kfSet}, {5, 11});
  V->RegisterCreated(Ctor, T);
  EXPECT_TRUE(T->ClassInstantiated());
  const TRef Last = V->LastRef();
  EXPECT_TRUE(Last.IsCreated());
  EXPECT_EQ(Last.Tag2, Ctor);
  EXPECT_FALSE(V->RefList()->GetLocation(0).IsCreated());
  EXPECT_TRUE(V->IsCreated());
  // The variable's one write now carries the created mark, so it no longer counts as a pure one,
  // just as in the "constructed" row of the statistics test.
  EXPECT_FALSE(V->IsSetPure());

  // Without a constructor the tag stays as it was.
  auto* W = Var("W");
  Add(W, {KD::kfSet});
  W->RegisterCreated(nullptr, nullptr);
  EXPECT_TRUE(W->LastRef().IsCreated());
  EXPECT_EQ(W->LastRef().Tag2, nullptr);
}

// RegisterFreed looks at the last reference and takes one of two ways. If that reference passes
// the variable as an argument, the member access and its Tag2 are removed and no freed mark is
// set. Otherwise the reference is marked as freed and its member access stays.
TEST_F(VariablesTest, RegisterFreedAfterAnArgumentClearsTheMemberAccess) {
  auto* Member = S.Sub(EC::ecPascalStrucProcedure, "Free");
  for (KD Param : {KD::kfVarParam, KD::kfConstParam, KD::kfOutParam, KD::kfUnkParam,
                   KD::kfValParam}) {
    auto* V = Var("X");
    // The reference is built by hand instead of through Add because Tag2 must hold a member first.
    // Otherwise the null check below would pass without anything having been cleared.
    TRef R = RefAt({5, 20}, {Param, KD::kfAlsoMemberAccess});
    R.Tag2 = Member;
    V->Refs()->Add(R);
    V->RegisterFreed();
    const TRef Last = V->LastRef();
    EXPECT_EQ(Last.Tag2, nullptr);
    EXPECT_FALSE(Last.IsAlsoMemberAccess());
    EXPECT_FALSE(Last.IsFreed());
    // The parameter kind itself survives, so the counts of passed arguments are not changed by the
    // call.
    EXPECT_TRUE(Last.Has(Param));
  }
  auto* V = Var("Y");
  V->RegisterFreed();  // nothing without references
  EXPECT_EQ(V->RefList(), nullptr);
  Add(V, {KD::kfRead, KD::kfAlsoMemberAccess});
  V->RegisterFreed();
  EXPECT_TRUE(V->LastRef().IsFreed());
  EXPECT_TRUE(V->LastRef().IsAlsoMemberAccess());
}

TEST_F(VariablesTest, AddToLatestSetAndTheForLoopCounter) {
  auto* V = Var("I");
  // A call without a list must be harmless and must not need a reference to mark.
  V->AddToLatestSet(KD::kfInLoop);  // no list
  Add(V, {KD::kfSet}, {5, 10});
  Add(V, {KD::kfSet}, {5, 11});
  Add(V, {KD::kfRead}, {5, 12});
  // The search goes for the latest write, not the latest reference: the read at index 2 is passed
  // over, index 1 gets the mark, and the older write at index 0 stays as it was.
  V->AddToLatestSet(KD::kfInLoop);
  EXPECT_FALSE(V->RefList()->GetLocation(0).InLoop());
  EXPECT_TRUE(V->RefList()->GetLocation(1).InLoop());
  EXPECT_FALSE(V->RefList()->GetLocation(2).InLoop());
  // A kind beyond the set changes nothing.
  const TRef Before = V->RefList()->GetLocation(1);
  V->AddToLatestSet(static_cast<KD>(60));
  // The whole reference is compared, not just one flag, so a stray change to any part that takes
  // part in the comparison would show.
  EXPECT_TRUE(V->RefList()->GetLocation(1) == Before);

  // The for header writes its counter: the read recorded last becomes a write.
  V->SetIsForLoopVar(true);
  EXPECT_TRUE(V->IsForLoopVar());
  EXPECT_TRUE(V->LastRef().IsSet());
  EXPECT_FALSE(V->LastRef().IsRead());
  // Taking the flag away does not undo the change to the reference: what became a write stays a
  // write.
  V->SetIsForLoopVar(false);
  EXPECT_FALSE(V->IsForLoopVar());
  EXPECT_TRUE(V->LastRef().IsSet());
  auto* W = Var("J");
  W->SetIsForLoopVar(true);  // no references
  EXPECT_TRUE(W->IsForLoopVar());
}

// The steering type is chosen from several sources. A type assigned last goes before the declared
// type, an assigned element that is a subprogram is passed over, and a base type also goes before
// the declared type.
TEST_F(VariablesTest, TheLastAssignedTypeSteers) {
  auto* Base = Class("TBase");
  auto* Derived = Class("TDerived", Base);
  auto* V = Var("V");
  V->SetPasType(Base);
  EXPECT_EQ(V->SteeringType(), Base);
  V->SetLastSetAs(Derived);
  EXPECT_EQ(V->SteeringType(), Derived);
  // A subprogram given to a procedural variable does not steer.
  V->SetLastSetAs(S.Sub(EC::ecPascalProcedure, "P"));
  EXPECT_EQ(V->SteeringType(), Base);
  auto* Elem = S.Type("TElem", KT::ktRecord);
  // TBase is still the declared type here, so the result shows that the base type is preferred to
  // it.
  V->SetBaseType(Elem);
  EXPECT_EQ(V->SteeringType(), Elem);
}

// The zero-init flags form a group in which a new value replaces the old one, so efZeroInitString
// is gone after the second call. The inline and thread marks are independent and can be set
// together.
TEST_F(VariablesTest, FlagGroupsOfVariables) {
  auto* V = Var("V");
  V->SetZeroInit(EF::efZeroInitString);
  EXPECT_EQ(V->ZeroInit(), EF::efZeroInitString);
  V->SetZeroInit(EF::efProbably_ZeroInitField);
  EXPECT_EQ(V->ZeroInit(), EF::efProbably_ZeroInitField);
  EXPECT_FALSE(V->HasFlag(EF::efZeroInitString));
  V->SetIsInlineVar(true);
  V->SetIsThreadVar(true);
  EXPECT_TRUE(V->IsInlineVar() && V->IsThreadVar());
}

// ---------------------------------------------------------------------------
// Field and property instances

TEST_F(VariablesTest, FieldInstancesArePerVariable) {
  auto* Int = S.Type("Integer", KT::ktInt32);
  auto* R = S.Type("TPoint", KT::ktRecord);
  auto* X = Field(R, "X", Int);
  auto* Sub = S.Sub(EC::ecPascalProcedure, "Run", {5, 30});
  auto* A = Var("A", {5, 31}, EF::efLocal_Scope);
  // The instance made for A below takes over this subprogram, so it has to be set before
  // CreateFieldInstance is called.
  A->SetSubProgOwner(Sub);
  A->SetPasType(R);
  auto* B = Var("B", {5, 32});
  B->SetPasType(R);

  EXPECT_EQ(X->CreateFieldInstance(nullptr), nullptr);
  TPascalFieldInstance* AX = X->CreateFieldInstance(A);
  ASSERT_NE(AX, nullptr);
  EXPECT_EQ(AX->Name(), "X");
  // Place and scope come from the variable, name and type from the field. X itself is at {5, 2}
  // with interfaced scope, but the instance reports A's {5, 31} and local scope.
  EXPECT_EQ(AX->DeclarationBeginsLoc(), A->DeclarationBeginsLoc());
  EXPECT_EQ(AX->Scope(), EF::efLocal_Scope);
  EXPECT_EQ(AX->PasType(), Int);
  EXPECT_EQ(AX->PasTypeKind(), KT::ktInt32);
  EXPECT_EQ(AX->Owner(), A);
  EXPECT_EQ(AX->SubProgOwner(), Sub);
  EXPECT_EQ(AX->StrucField(), X);
  EXPECT_FALSE(AX->HasPropInOwnerChain());
  // Making an instance also marks the field as one to keep and enters the instance in the run's
  // list. The caller has to do neither.
  EXPECT_TRUE(X->MustKeep());
  ASSERT_EQ(Ids.FieldInstancesList->NumItems(), 1);
  EXPECT_EQ(Ids.FieldInstancesList->GetItem(0), AX);

  // The same variable gets the same instance; another variable its own.
  EXPECT_EQ(X->CreateFieldInstance(A), AX);
  TPascalFieldInstance* BX = X->CreateFieldInstance(B);
  EXPECT_NE(BX, AX);
  // Three requests with a variable have been made, two of them for A. The repeated one was
  // answered with the existing instance, so the pool has handed out 2 and not 3.
  EXPECT_EQ(ElementPool(TElementClass::ecPascalFieldInstance)->NumUsed, 2);  // from the pool
  EXPECT_EQ(Ids.FieldInstancesList->NumItems(), 2);
  EXPECT_EQ(A->NumFieldInstances(), 1);

  // The key is written in small letters, yet it finds the instance named "X".
  EXPECT_EQ(A->GetFieldInstance(Key("x")), AX);
  EXPECT_EQ(A->GetFieldInstance(Key("y")), nullptr);
  EXPECT_EQ(A->GetFieldOrFieldInstance(X), AX);
  auto* Y = Field(R, "Y", Int);
  // Where the variable has no instance of a field, the field itself is returned instead of null.
  EXPECT_EQ(A->GetFieldOrFieldInstance(Y), Y);

  // Statistics of the instances.
  EXPECT_FALSE(A->AnyFieldInstanceSet());
  Add(AX, {KD::kfRead});
  EXPECT_FALSE(A->AnyFieldInstanceSet());
  Add(AX, {KD::kfSet});
  EXPECT_TRUE(A->AnyFieldInstanceSet());
  // HasAnyFields goes by the flag of the type and not by the instances. A already has an instance
  // of X here, and the answer is still false until the record is flagged.
  EXPECT_FALSE(A->HasAnyFields());
  R->SetHasField(true);
  EXPECT_TRUE(A->HasAnyFields());
}

TEST_F(VariablesTest, WithoutThePoolsNoInstanceIsMade) {
  // SetUp has already made the pools ready, so they are released again here. TearDown then
  // releases them a second time, which ReleaseObjectPools has to accept.
  ReleaseObjectPools();
  auto* Int = S.Type("Integer", KT::ktInt32);
  auto* R = S.Type("TPoint", KT::ktRecord);
  auto* Y = Field(R, "Y", Int);
  auto* A = Var("A");
  A->SetPasType(R);
  EXPECT_EQ(Y->CreateFieldInstance(A), nullptr);
  // A failed request must leave no trace: the field is not marked as one to keep, and the variable
  // gets no entry.
  EXPECT_EQ(Y->MustKeep(), false);
  EXPECT_EQ(A->NumFieldInstances(), 0);
}

TEST_F(VariablesTest, NestedFieldInstancesReadAsAChain) {
  auto* Int = S.Type("Integer", KT::ktInt32);
  auto* Inner = S.Type("TInner", KT::ktRecord);
  auto* Value = Field(Inner, "Value", Int);
  auto* Outer = S.Type("TOuter", KT::ktRecord);
  auto* Rec = Field(Outer, "Rec", Inner);
  auto* V = Var("Var");
  V->SetPasType(Outer);

  TPascalFieldInstance* VRec = Rec->CreateFieldInstance(V);
  // The owner passed here is itself an instance. That builds the chain Value, Rec, Var, which
  // QualifiedName walks upwards to put the names together from the outermost one down.
  TPascalFieldInstance* VRecValue = Value->CreateFieldInstance(VRec);
  EXPECT_EQ(VRecValue->QualifiedName(), "Var.Rec.Value");
  EXPECT_EQ(VRec->QualifiedName(), "Var.Rec");
  // A field instance is used when it or any element up its chain is.
  EXPECT_FALSE(VRecValue->Used());
  // The reference is recorded at the variable only. Both instances answer true because Used() asks
  // the owners too, over two steps for VRecValue.
  Add(V, {KD::kfRead});
  EXPECT_TRUE(VRecValue->Used());
  EXPECT_TRUE(VRec->Used());
  auto* Lone = S.Make<TPascalFieldInstance>("Lone", TLoc{5, 1}, EF::efLocal_Scope);
  EXPECT_EQ(Lone->QualifiedName(), "Lone");
  EXPECT_FALSE(Lone->Used());

  // A chain that comes back to itself (broken input) ends.
  auto* C1 = S.Make<TPascalFieldInstance>("C1", TLoc{5, 1}, EF::efLocal_Scope);
  auto* C2 = S.Make<TPascalFieldInstance>("C2", TLoc{5, 1}, EF::efLocal_Scope);
  // The two instances own each other, so a walk that waits for a null owner would not end. The
  // name is only required not to be empty, because no particular text is fixed for such a loop.
  C1->SetOwner(C2);
  C2->SetOwner(C1);
  EXPECT_FALSE(C1->Used());
  EXPECT_FALSE(C1->QualifiedName().empty());
}

// Property instances differ from field instances in two ways that callers must know: they are not
// entered in the run's list, and an existing one is not reused.
TEST_F(VariablesTest, PropertyInstances) {
  auto* T = Class("TFoo");
  auto* Str = S.Type("string", KT::ktUnicodeString);
  auto* P = S.Make<TPascalProperty>("Caption", TLoc{5, 4}, EF::efInterfaced_Scope);
  P->SetPasType(Str);
  P->SetOwner(T);
  auto* V = Var("Foo");
  V->SetPasType(T);

  TPascalPropertyInstance* I = P->CreatePropertyInstance(V);
  ASSERT_NE(I, nullptr);
  EXPECT_EQ(I->Prop(), P);
  EXPECT_EQ(I->Owner(), V);
  EXPECT_EQ(I->PasType(), Str);
  EXPECT_EQ(I->PasTypeKind(), KT::ktUnicodeString);
  EXPECT_TRUE(P->MustKeep());
  EXPECT_EQ(V->GetPropertyInstance(Key("caption")), I);
  EXPECT_EQ(V->GetPropertyInstance(Key("text")), nullptr);
  // The caller registers property instances.
  EXPECT_EQ(Ids.PropertyInstancesList->NumItems(), 0);
  // A second request makes a second instance.
  EXPECT_NE(P->CreatePropertyInstance(V), I);
  // Both instances stay with the variable, so a caller that wants one per variable has to ask
  // GetPropertyInstance first.
  EXPECT_EQ(V->NumPropertyInstances(), 2);

  // A field reached through a property instance knows it.
  auto* R = S.Type("TRec", KT::ktRecord);
  auto* F = Field(R, "F");
  TPascalFieldInstance* IF = F->CreateFieldInstance(I);
  EXPECT_TRUE(IF->HasPropInOwnerChain());
  auto* G = Field(R, "G");
  // G's instance belongs to IF, which belongs to the property instance I. The property is thus two
  // steps up and is still reported.
  EXPECT_TRUE(G->CreateFieldInstance(IF)->HasPropInOwnerChain());
  EXPECT_EQ(I->Owner(), V);

  I->Clear();
  EXPECT_EQ(I->Prop(), nullptr);
}

// A clone copies the lists but not the instances in them. Both variables point to the same VF,
// while a later change to one list does not reach the other.
TEST_F(VariablesTest, AClonedVariableSharesItsInstancesInNewLists) {
  auto* R = S.Type("TRec", KT::ktRecord);
  auto* F = Field(R, "F");
  auto* V = Var("V");
  TPascalFieldInstance* VF = F->CreateFieldInstance(V);
  auto* Last = S.Sub(EC::ecPascalProcedure, "P");
  V->SetLastSetAs(Last);
  auto* Copy = S.Make<TPascalVariable>();
  Copy->Clone(*V, &S, {6, 1}, nullptr);
  ASSERT_EQ(Copy->NumFieldInstances(), 1);
  EXPECT_EQ(Copy->FieldInstanceItem(0), VF);
  EXPECT_NE(Copy->FieldInstances(), V->FieldInstances());
  // V has no property instances, so the copy gets no list either, rather than an empty one.
  EXPECT_EQ(Copy->PropertyInstances(), nullptr);
  EXPECT_EQ(Copy->LastSetAs(), Last);
  auto* G = Field(R, "G");
  // This adds a second instance to V after the cloning. The copy still has 1, which proves that
  // the lists are separate.
  G->CreateFieldInstance(V);
  EXPECT_EQ(Copy->NumFieldInstances(), 1);

  Copy->Clear();
  EXPECT_EQ(Copy->FieldInstances(), nullptr);
  EXPECT_EQ(Copy->LastSetAs(), nullptr);
  // Only variable-like elements can be cloned into a variable.
  EXPECT_THROW(Copy->Clone(*R, &S, {6, 1}, nullptr), EInvalidCast);
}

// ---------------------------------------------------------------------------
// Fields and properties

TEST_F(VariablesTest, FieldUsageFollowsTheOwnerType) {
  ImplLines = {{5, 100}};
  auto* R = S.Type("TRec", KT::ktRecord, {5, 10});
  auto* F = Field(R, "F");
  EXPECT_FALSE(F->UsedOutsideUnit());
  EXPECT_FALSE(F->GetUsedInInterface());
  // The type is used in its own interface part.
  Add(R, {KD::kfRead}, {5, 50});
  EXPECT_FALSE(F->UsedOutsideUnit());
  EXPECT_TRUE(F->GetUsedInInterface());
  // And from another unit.
  R->ClearRefs();
  // The earlier reference was cleared first, so this one alone must give both answers: use from
  // another unit also counts as use in the interface.
  Add(R, {KD::kfRead}, {7, 50});
  EXPECT_TRUE(F->UsedOutsideUnit());
  EXPECT_TRUE(F->GetUsedInInterface());
  // A plain variable does not look at an owner.
  auto* V = S.Make<TPascalVariable>("V", TLoc{5, 11}, EF::efInterfaced_Scope);
  // The type still has its reference from unit 7, which makes the field F count as used outside.
  // The variable with the same owner does not.
  V->SetOwner(R);
  EXPECT_FALSE(V->UsedOutsideUnit());
}

TEST_F(VariablesTest, CaseBranchIndexSaturatesInsteadOfWrapping) {
  // The index is stored in 16 bits and held at the limits. Plain truncation would turn 70000 into
  // 4464 and -40000 into 25536, both of which look like valid indexes.
  struct Case {
    std::int32_t Given;
    std::int16_t Stored;
  } Cases[] = {{0, 0}, {3, 3}, {32767, 32767}, {32768, 32767}, {70000, 32767},
               {-5, -5}, {-40000, -32768}};
  auto* F = S.Make<TPascalField>("F", TLoc{5, 2}, EF::efInterfaced_Scope);
  for (const Case& C : Cases) {
    F->SetCaseBranchIndex(C.Given);
    EXPECT_EQ(F->CaseBranchIndex(), C.Stored) << C.Given;
  }
  F->SetCaseBranchIndex(4);
  F->SetClassData(true);
  F->SetIsVariantField(true);
  auto* Copy = S.Make<TPascalField>();
  Copy->Clone(*F, &S, {6, 1}, nullptr);
  EXPECT_EQ(Copy->CaseBranchIndex(), 4);
  EXPECT_TRUE(Copy->ClassData() && Copy->IsVariantField());
  Copy->Clear();
  EXPECT_EQ(Copy->CaseBranchIndex(), 0);
  // The source must be a field; a plain variable is refused even though the two kinds are related.
  EXPECT_THROW(Copy->Clone(*Var("V"), &S, {6, 1}, nullptr), EInvalidCast);
}

TEST_F(VariablesTest, PropertyAccessorsAndTheOverriddenProperty) {
  auto* Base = Class("TBase");
  auto* Mid = Class("TMid", Base);
  auto* Derived = Class("TDerived", Mid);
  auto* BaseProp = S.Make<TPascalProperty>("Value", TLoc{5, 4}, EF::efInterfaced_Scope);
  BaseProp->SetOwner(Base);
  auto* Prop = S.Make<TPascalProperty>("Value", TLoc{5, 5}, EF::efInterfaced_Scope);
  Prop->SetOwner(Derived);
  // The search goes up the ancestors by name. TMid has no "Value", so it must go on to TBase
  // instead of stopping at the direct parent.
  EXPECT_EQ(Prop->FindOverriddenProperty(), BaseProp);
  EXPECT_EQ(BaseProp->FindOverriddenProperty(), nullptr);
  // Without an owner there is no class whose ancestors could be searched, and the answer is null.
  auto* Free = S.Make<TPascalProperty>("Value", TLoc{5, 6}, EF::efInterfaced_Scope);
  EXPECT_EQ(Free->FindOverriddenProperty(), nullptr);

  auto* Getter = S.Sub(EC::ecPascalStrucFunction, "GetValue");
  auto* FValue = Field(Derived, "FValue");
  EXPECT_FALSE(Prop->HasReadObj() || Prop->HasWriteObj());
  Prop->SetReadObj(Getter);
  Prop->SetWriteObj(FValue);
  Prop->SetImplInterfaceProperty(BaseProp);
  Prop->SetUsedFromOtherUnit(true);
  Prop->SetClassProperty(true);
  EXPECT_TRUE(Prop->HasReadObj() && Prop->HasWriteObj());

  auto* Copy = S.Make<TPascalProperty>();
  Copy->Clone(*Prop, &S, {6, 1}, nullptr);
  // The copy refers to the same getter and field as the original; the accessors are not cloned
  // with it.
  EXPECT_EQ(Copy->ReadObj(), Getter);
  EXPECT_EQ(Copy->WriteObj(), FValue);
  EXPECT_EQ(Copy->ImplInterfaceProperty(), BaseProp);
  EXPECT_FALSE(Copy->UsedFromOtherUnit());  // recorded per element, not copied
  EXPECT_TRUE(Copy->ClassProperty());
  Prop->Clear();
  EXPECT_FALSE(Prop->HasReadObj() || Prop->HasWriteObj() || Prop->UsedFromOtherUnit());
  EXPECT_EQ(Prop->ImplInterfaceProperty(), nullptr);
  EXPECT_THROW(Copy->Clone(*FValue, &S, {6, 1}, nullptr), EInvalidCast);
}

TEST_F(VariablesTest, APropertyOfAGenericTypeTakesTheTypeArgument) {
  auto* T = S.Type("T", KT::ktUnknown);
  auto* U = S.Type("U", KT::ktUnknown);
  auto* Int = S.Type("Integer", KT::ktInt32);
  auto* Box = Class("TBox");
  // Parameters and arguments are paired by position: T is number 0 and gets Integer, U is number 1
  // and has no argument. Clone looks up the base type among the owner's parameters and takes the
  // argument with the same number.
  Box->AddGenericParam(T);
  Box->AddGenericParam(U);
  Box->AddGenericArg(Int);
  auto* First = S.Make<TPascalProperty>("First", TLoc{5, 4}, EF::efInterfaced_Scope);
  First->SetOwner(Box);
  // The base type has to be the very element that was added as a parameter for the replacement to
  // take place.
  First->SetBaseType(T);
  auto* Copy = S.Make<TPascalProperty>();
  Copy->Clone(*First, &S, {6, 1}, nullptr);
  EXPECT_EQ(Copy->BaseType(), Int);

  // A base type that is no parameter stays.
  First->SetBaseType(Int);
  auto* Copy2 = S.Make<TPascalProperty>();
  Copy2->Clone(*First, &S, {6, 1}, nullptr);
  EXPECT_EQ(Copy2->BaseType(), Int);

  // The second parameter has no argument: the list's range error.
  auto* Second = S.Make<TPascalProperty>("Second", TLoc{5, 5}, EF::efInterfaced_Scope);
  Second->SetOwner(Box);
  Second->SetBaseType(U);
  auto* Copy3 = S.Make<TPascalProperty>();
  // U is found as number 1, but the argument list holds one item, number 0. The error comes out of
  // Clone, so callers must expect it for a type with too few arguments.
  EXPECT_THROW(Copy3->Clone(*Second, &S, {6, 1}, nullptr), EListError);
}

// ---------------------------------------------------------------------------
// Parameters

TEST_F(VariablesTest, ParameterKindsAndExtendedNames) {
  auto* Int = S.Type("Integer", KT::ktInt32);
  // IsUntyped follows the parameter kind, not the missing type: the last row has no type either
  // and is still not untyped. An untyped const is untyped without being var or out.
  struct Case {
    EF Kind;
    bool Typed;
    const char* Name;
    bool VarOrOut, Untyped;
  } Cases[] = {
      {EF::efValue_Param, true, "X : Integer", false, false},
      {EF::efConst_Param, true, "const X : Integer", false, false},
      {EF::efUntypedConst_Param, false, "const X", false, true},
      {EF::efVar_Param, true, "var X : Integer", true, false},
      {EF::efUntypedVar_Param, false, "var X", true, true},
      {EF::efOut_Param, true, "out X : Integer", true, false},
      {EF::efUntypedOut_Param, false, "out X", true, true},
      {EF::efNone, false, "X", false, false},
  };
  for (const Case& C : Cases) {
    auto* P = S.Make<TPascalParameter>("X", TLoc{5, 3}, EF::efLocal_Scope);
    P->SetParamType(C.Kind);
    if (C.Typed) P->SetPasType(Int);
    EXPECT_EQ(P->ExtendedName(), C.Name);
    EXPECT_EQ(P->AnyVarOrOut(), C.VarOrOut) << C.Name;
    EXPECT_EQ(P->IsUntyped(), C.Untyped) << C.Name;
  }
  auto* Buf = S.Make<TPascalParameter>("Buf", TLoc{5, 3}, EF::efLocal_Scope);
  Buf->SetParamType(EF::efUntypedVar_Param);
  EXPECT_EQ(Buf->ExtendedName(), "var Buf");
  // The kind setter of a parameter only stores.
  Buf->SetPasTypeKind(KT::ktClass);
  EXPECT_EQ(Buf->Owner(), nullptr);
}

TEST_F(VariablesTest, ParametersKnowTheirSubprogram) {
  auto* I = S.Type("IRun", KT::ktInterface);
  auto* M = Method(I, "Run");
  S.SetParams(M, 2, 2);
  TPascalParameter* P1 = M->GetParam(1);
  EXPECT_EQ(P1->ParamIndex(), 1);
  EXPECT_EQ(M->GetParam(0)->ParamIndex(), 0);
  EXPECT_TRUE(P1->SubprogBelongsToInterface());
  auto* Stray = S.Make<TPascalParameter>("Stray", TLoc{5, 3}, EF::efLocal_Scope);
  // The index is looked up in the subprogram's own list, and -1 stands for each way this can fail:
  // no subprogram, a subprogram that does not list the parameter, or one without a list.
  EXPECT_EQ(Stray->ParamIndex(), -1);
  EXPECT_FALSE(Stray->SubprogBelongsToInterface());
  Stray->SetSubProgOwner(M);  // owned, but not in the list
  EXPECT_EQ(Stray->ParamIndex(), -1);
  auto* Proc = S.Sub(EC::ecPascalProcedure, "Proc");
  auto* Q = S.Make<TPascalParameter>("Q", TLoc{5, 3}, EF::efLocal_Scope);
  Q->SetSubProgOwner(Proc);
  EXPECT_EQ(Q->ParamIndex(), -1);  // no list
  EXPECT_FALSE(Q->SubprogBelongsToInterface());
}

TEST_F(VariablesTest, AParameterIsAlsoAtTheImplementationHeader) {
  auto* Sub = S.Sub(EC::ecPascalProcedure, "Run", {5, 10});
  Sub->SetImplementationBeginsLoc({5, 40});
  Sub->SetCodeBeginsLoc({5, 43});
  auto* P = S.Make<TPascalParameter>("A", TLoc{5, 10}, EF::efLocal_Scope);
  EXPECT_TRUE(P->IsAtLocation({5, 10}));
  EXPECT_FALSE(P->IsAtLocation({5, 41}));  // no subprogram yet
  P->SetSubProgOwner(Sub);
  // The implementation header reaches from its first line to the line where the code begins, both
  // included. That gives 40 to 43, with 39 and 44 just outside.
  for (int Line : {40, 41, 43}) EXPECT_TRUE(P->IsAtLocation({5, Line})) << Line;
  for (int Line : {39, 44}) EXPECT_FALSE(P->IsAtLocation({5, Line})) << Line;
  EXPECT_FALSE(P->IsAtLocation({6, 41}));
  Add(P, {KD::kfRead}, {5, 60});
  EXPECT_TRUE(P->IsAtLocation({5, 60}));
}

TEST_F(VariablesTest, OverloadParametersPairByNameKindAndType) {
  auto* Int = S.Type("Integer", KT::ktInt32);
  auto* Long = S.Type("LongInt", KT::ktInt32);
  // SameOverloadParam must look through the alias, so that Integer and LongInt count as the same
  // type below.
  Long->SetPasType(Int);  // an alias
  auto* Str = S.Type("string", KT::ktUnicodeString);
  auto* Elem = S.Type("TElem", KT::ktRecord);
  // The type kind is passed on only when there is no type, so a typed parameter made here keeps
  // the kind that comes with its type.
  auto MakeP = [&](const char* Name, EF Kind, TPascalType* Type, KT TypeKind = KT::ktUnknown) {
    auto* P = S.Make<TPascalParameter>(Name, TLoc{5, 3}, EF::efLocal_Scope);
    P->SetParamType(Kind);
    if (Type) P->SetPasType(Type);
    if (!Type) P->SetPasTypeKind(TypeKind);
    return P;
  };
  auto* A = MakeP("A", EF::efValue_Param, Int);
  EXPECT_TRUE(A->SameOverloadParam(MakeP("a", EF::efValue_Param, Int)));
  EXPECT_TRUE(A->SameOverloadParam(MakeP("A", EF::efValue_Param, Long)));
  EXPECT_FALSE(A->SameOverloadParam(MakeP("B", EF::efValue_Param, Int)));
  EXPECT_FALSE(A->SameOverloadParam(MakeP("A", EF::efVar_Param, Int)));
  EXPECT_FALSE(A->SameOverloadParam(MakeP("A", EF::efValue_Param, Str)));
  EXPECT_FALSE(A->SameOverloadParam(nullptr));
  // Untyped: the kinds decide.
  auto* U = MakeP("U", EF::efUntypedVar_Param, nullptr, KT::ktUnknown);
  EXPECT_TRUE(U->SameOverloadParam(MakeP("U", EF::efUntypedVar_Param, nullptr, KT::ktUnknown)));
  auto* Arr = MakeP("X", EF::efConst_Param, nullptr, KT::ktArrayStat);
  EXPECT_FALSE(Arr->SameOverloadParam(MakeP("X", EF::efConst_Param, nullptr, KT::ktArrayDyn)));
  // One typed, one not: the base types decide, else their kinds.
  auto* Open1 = MakeP("X", EF::efConst_Param, nullptr, KT::ktArrayStat);
  Open1->SetBaseType(Elem);
  auto* Open2 = MakeP("X", EF::efConst_Param, Str);
  // Only Open1 has a base type so far, and one side alone is not enough for a match. Once both
  // have TElem they match, although one is typed as string and the other has no type.
  EXPECT_FALSE(Open1->SameOverloadParam(Open2));
  Open2->SetBaseType(Elem);
  EXPECT_TRUE(Open1->SameOverloadParam(Open2));
  auto* K1 = MakeP("X", EF::efConst_Param, nullptr, KT::ktArrayStat);
  auto* K2 = MakeP("X", EF::efConst_Param, Str);
  // Two unknown base kinds do not count as equal here. This differs from the pair U above, where
  // both sides are untyped and equal unknown kinds are a match.
  EXPECT_FALSE(K1->SameOverloadParam(K2));  // both base kinds unknown
  K1->SetBaseTypeKind(KT::ktInt32);
  K2->SetBaseTypeKind(KT::ktInt32);
  EXPECT_TRUE(K1->SameOverloadParam(K2));
}

// ---------------------------------------------------------------------------
// Constants

TEST_F(VariablesTest, ConstantValuesAndOrdinals) {
  auto* C = S.Make<TPascalConstant>("Max", TLoc{5, 3}, EF::efInterfaced_Scope);
  // An unset value key is -1 and not 0, for both ways of making a constant, and Clear goes back to
  // -1. The ordinal is 0 when cleared.
  EXPECT_EQ(C->ValueKey(), -1);
  EXPECT_EQ(S.Make<TPascalConstant>()->ValueKey(), -1);
  C->SetValueKey(7);
  C->SetEnumOrdinal(3);
  C->SetTypedConstant(true);
  C->SetIsResourceString(true);
  auto* Copy = S.Make<TPascalConstant>();
  Copy->Clone(*C, &S, {6, 1}, nullptr);
  EXPECT_EQ(Copy->ValueKey(), 7);
  EXPECT_EQ(Copy->EnumOrdinal(), 3u);
  EXPECT_TRUE(Copy->TypedConstant() && Copy->IsResourceString());
  Copy->Clear();
  EXPECT_EQ(Copy->ValueKey(), -1);
  EXPECT_EQ(Copy->EnumOrdinal(), 0u);
  EXPECT_THROW(Copy->Clone(*Var("V"), &S, {6, 1}, nullptr), EInvalidCast);
}

TEST_F(VariablesTest, EnumerationsBeyondSixteenBitsKeepCounting) {
  auto* E = S.Type("THuge", KT::ktEnum);
  auto* Filler = S.Make<TPascalConstant>("Filler", TLoc{5, 2}, EF::efInterfaced_Scope);
  // 65536 values already declared: the next one is number 65536.
  for (int i = 0; i < 65536; ++i) E->Members().Add(Filler);
  auto* Next = S.Make<TPascalConstant>("Next", TLoc{5, 2}, EF::efInterfaced_Scope);
  Next->SetOwner(E);
  // SetOwner takes the number of members so far as the ordinal and then adds the constant. A
  // 16-bit counter would be back at 0 here.
  EXPECT_EQ(Next->EnumOrdinal(), 65536u);
  auto* After = S.Make<TPascalConstant>("After", TLoc{5, 2}, EF::efInterfaced_Scope);
  After->SetOwner(E);
  EXPECT_EQ(After->EnumOrdinal(), 65537u);
  // Setting the same owner again changes nothing.
  After->SetOwner(E);
  // A repeated SetOwner must not count the constant again, which would have moved its ordinal to
  // 65538.
  EXPECT_EQ(After->EnumOrdinal(), 65537u);
}

TEST_F(VariablesTest, EnumeratedValuesAreUsedWhereTheirTypeIs) {
  ImplLines = {{5, 100}};
  auto* E = S.Type("TColor", KT::ktEnum, {5, 10});
  auto* Red = S.Make<TPascalConstant>("clRed", TLoc{5, 10}, EF::efInterfaced_Scope);
  Red->SetOwner(E);
  auto* Plain = S.Make<TPascalConstant>("Plain", TLoc{5, 11}, EF::efInterfaced_Scope);
  Plain->SetOwner(E);  // not marked as an enumerated value
  // The reference is recorded at the type and comes from another unit. Neither constant has one of
  // its own yet.
  Add(E, {KD::kfRead}, {8, 1});
  EXPECT_FALSE(Red->GetUsedInInterface());
  Red->SetIsEnumerated(true);
  // Nothing but the mark has changed since the check before, so it is the mark that lets the
  // constant ask its owner type.
  EXPECT_TRUE(Red->GetUsedInInterface());
  EXPECT_FALSE(Plain->GetUsedInInterface());
  // Its own reference in the interface part counts as well.
  Add(Plain, {KD::kfRead}, {5, 20});
  EXPECT_TRUE(Plain->GetUsedInInterface());
}

}  // namespace
}  // namespace symtest
