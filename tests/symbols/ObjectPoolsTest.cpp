// The per-class element pools of a run, their factories, and what is left
// (nothing) of one run when the next begins.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/symbols/DfmObject.h"
#include "engine/symbols/JumpLabel.h"
#include "engine/symbols/Module.h"
#include "engine/symbols/ObjectPools.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"
#include "symbols/PoolRunSupport.h"

namespace pooltest {
namespace {

class PoolsTest : public PoolRun {
 protected:
  static TKindSet Kinds(TKindType K) {
    TKindSet S;
    IncludeKind(S, K);
    return S;
  }
  // The element a pool handed out last.
  static const void* LastHandedOut(TElementClass C) {
    const TObjectPool* P = ElementPool(C);
    return P->Objects->GetListValue(P->NumUsed - 1);
  }
  // The blank elements a pool holds at the start of a run.
  static std::int32_t FirstBatch(const TElementPoolSpec& S) {
    return RunPoolFirstBatch(S, kDefaultRunPoolBatchLimit);
  }
  static std::vector<std::weak_ptr<TDynPointerArray>> PoolArrays() {
    std::vector<std::weak_ptr<TDynPointerArray>> W;
    for (const TElementPoolSpec& S : ElementPoolSpecs) W.push_back(ElementPool(S.Class)->Objects);
    return W;
  }
  static void ExpectAllFreed(const std::vector<std::weak_ptr<TDynPointerArray>>& W) {
    for (std::size_t i = 0; i < W.size(); ++i) {
      SCOPED_TRACE(ElementClassName(ElementPoolSpecs[i].Class));
      EXPECT_TRUE(W[i].expired());
    }
  }
};

TEST_F(PoolsTest, EveryPoolHoldsBlankElementsOfExactlyItsClass) {
  for (const TElementPoolSpec& S : ElementPoolSpecs) {
    SCOPED_TRACE(ElementClassName(S.Class));
    const TObjectPool* P = ElementPool(S.Class);
    ASSERT_NE(P, nullptr);
    ASSERT_TRUE(P->IsSetUp());
    EXPECT_EQ(P->Objects->GetCount(), FirstBatch(S));
    EXPECT_EQ(P->Objects->GetSize(), FirstBatch(S));
    // The set-up of the run took TObject and IInterface from the type pool.
    EXPECT_EQ(P->NumUsed, S.Class == EC::ecPascalType ? 2 : 0);
    const auto* E = static_cast<const TAbsElement*>(P->Objects->GetListValue(P->NumUsed));
    EXPECT_EQ(E->ElementClass(), S.Class);
    EXPECT_EQ(E->NameKey(), 0);
    EXPECT_FALSE(E->Declared());
    EXPECT_EQ(E->DeclarationBeginsLoc(), UndefinedLoc);
  }
  EXPECT_EQ(ElementPool(EC::ecAbsElement), nullptr);
  EXPECT_EQ(ElementPool(EC::ecAbsSubprog), nullptr);
}

TEST_F(PoolsTest, VariablePoolGrowsByItsDeltaOnceEveryElementIsHandedOut) {
  const TObjectPool* P = ElementPool(EC::ecPascalVariable);
  EXPECT_EQ(P->Objects->GetCount(), 64);
  for (int i = 0; i < 64; ++i) NewPascalVariable("V", TLoc{5, i}, EF::efLocal_Scope);
  EXPECT_EQ(P->Objects->GetCount(), 64);
  NewPascalVariable("V", TLoc{5, 64}, EF::efLocal_Scope);
  EXPECT_EQ(P->Objects->GetCount(), 128);
  // Past its initial size, a pool holds what it held when it was made
  // with all of them at once.
  for (int i = 65; i < 8192; ++i) NewPascalVariable("V", TLoc{5, i}, EF::efLocal_Scope);
  EXPECT_EQ(P->NumUsed, 8192);
  EXPECT_EQ(P->Objects->GetCount(), 8192);
  TPascalVariable* Next = NewPascalVariable("W", TLoc{5, 9000}, EF::efLocal_Scope);
  EXPECT_EQ(P->NumUsed, 8193);
  EXPECT_EQ(P->Objects->GetCount(), 8256);
  EXPECT_EQ(P->Objects->GetSize(), 8256);
  EXPECT_EQ(Next->Name(), "W");
  EXPECT_EQ(LastHandedOut(EC::ecPascalVariable), static_cast<TAbsElement*>(Next));
}

// The first batch under a batch limit: the limit rounded up to whole steps
// of the pool, never beyond its initial size, so that a pool grown past its
// initial size holds what it would hold had it started with all of it.
TEST(RunPoolFirstBatch, IsTheLimitInWholeStepsUpToTheInitialSize) {
  struct TCase {
    TElementPoolSpec Spec;
    std::int32_t Limit, Expected;
  };
  const TCase Cases[] = {
      {{EC::ecPascalVariable, 8192, 64}, 64, 64},
      {{EC::ecPascalVariable, 8192, 64}, 65, 128},
      {{EC::ecPascalFieldInstance, 8192, 256}, 64, 256},
      {{EC::ecPascalConstructor, 256, 16}, 20, 32},
      {{EC::ecPascalOperator, 64, 8}, 100, 64},
      {{EC::ecPascalVariable, 8192, 64}, 1 << 30, 8192},
      {{EC::ecPascalVariable, 8192, 64}, 0, 0},
      {{EC::ecPascalVariable, 8192, 64}, -5, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Spec.InitialSize << "/" << C.Spec.Delta << " " << C.Limit);
    const std::int32_t First = RunPoolFirstBatch(C.Spec, C.Limit);
    EXPECT_EQ(First, C.Expected);
    EXPECT_EQ((C.Spec.InitialSize - First) % C.Spec.Delta, 0);
  }
}

TEST_F(PoolsTest, FactoriesOfNameLocationAndScope) {
  using TFactory = std::function<TAbsBaseElement*(std::string_view, TLoc, TElementFlags)>;
  struct Case {
    TElementClass Class;
    TFactory Make;
  };
  const Case Cases[] = {
      {EC::ecPascalProcedure, NewPascalProcedure},
      {EC::ecPascalPropertyInstance, NewPascalPropertyInstance},
      {EC::ecPascalFieldInstance, NewPascalFieldInstance},
      {EC::ecPascalVariable, NewPascalVariable},
      {EC::ecJumpLabel, NewJumpLabel},
      {EC::ecPascalFunction, NewPascalFunction},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(ElementClassName(C.Class));
    TAbsBaseElement* E = C.Make("Item", TLoc{5, 7}, EF::efModuleGlobal_Scope);
    EXPECT_EQ(E->ElementClass(), C.Class);
    EXPECT_EQ(E->Name(), "Item");
    EXPECT_EQ(E->DeclarationBeginsLoc(), (TLoc{5, 7}));
    EXPECT_TRUE(E->Declared());
    EXPECT_EQ(E->Scope(), EF::efModuleGlobal_Scope);
    EXPECT_EQ(LastHandedOut(C.Class), static_cast<TAbsElement*>(E));
  }
}

TEST_F(PoolsTest, FunctionsGetANamedLocalResultVariable) {
  const TLoc L{5, 12};
  TPascalFunction* F = NewPascalFunction("GetCount", L, EF::efInterfaced_Scope);
  EXPECT_EQ(F->Name(), "GetCount");
  EXPECT_EQ(F->ResultVar()->Name(), "Result");
  EXPECT_EQ(F->ResultVar()->DeclarationBeginsLoc(), L);
  EXPECT_EQ(F->ResultVar()->Scope(), EF::efLocal_Scope);

  TPascalOperator* Op = NewPascalOperator("Add", L, EF::efInterfaced_Scope, EF::efPublic_Member);
  EXPECT_EQ(Op->ResultVar()->Name(), "Result");
  EXPECT_EQ(Op->ClassScope(), EF::efPublic_Member);

  TPascalStrucFunction* M = NewPascalStrucFunction("GetName", L, EF::efInterfaced_Scope, false,
                                                   EF::efProtected_Member, true);
  EXPECT_EQ(M->ResultVar()->Name(), "Result");
  EXPECT_EQ(M->ResultVar()->Scope(), EF::efLocal_Scope);
  EXPECT_TRUE(M->ClassMethod());
  EXPECT_EQ(M->ClassScope(), EF::efProtected_Member);
  // A method of an interface leaves its result variable unnamed.
  TPascalStrucFunction* I = NewPascalStrucFunction("GetName", L, EF::efInterfaced_Scope, true,
                                                   EF::efPublic_Member, false);
  EXPECT_EQ(I->ResultVar()->NameKey(), 0);
  EXPECT_FALSE(I->ClassMethod());
}

TEST_F(PoolsTest, MethodFactoriesSetClassMethodAndVisibility) {
  const TLoc L{5, 3};
  TPascalStrucProcedure* P =
      NewPascalStrucProcedure("Run", L, EF::efInterfaced_Scope, EF::efPrivate_Member, true);
  TPascalConstructor* C =
      NewPascalConstructor("Create", L, EF::efInterfaced_Scope, EF::efPublic_Member, false);
  TPascalDestructor* D =
      NewPascalDestructor("Destroy", L, EF::efInterfaced_Scope, EF::efPublished_Member, true);
  EXPECT_TRUE(P->ClassMethod());
  EXPECT_EQ(P->ClassScope(), EF::efPrivate_Member);
  EXPECT_FALSE(C->ClassMethod());
  EXPECT_EQ(C->ClassScope(), EF::efPublic_Member);
  EXPECT_EQ(C->ResultVar()->NameKey(), 0);  // a constructor's result stays unnamed
  EXPECT_TRUE(D->ClassMethod());
  EXPECT_EQ(D->ClassScope(), EF::efPublished_Member);
  EXPECT_EQ(D->Name(), "Destroy");
}

TEST_F(PoolsTest, TypedFactories) {
  const TLoc L{5, 4};
  TPascalField* F = NewPascalField("FCount", L, EF::efInterfaced_Scope, true, EF::efPrivate_Member);
  EXPECT_TRUE(F->ClassData());
  EXPECT_EQ(F->ClassScope(), EF::efPrivate_Member);
  EXPECT_EQ(F->Name(), "FCount");

  TPascalProperty* P =
      NewPascalProperty("Count", L, EF::efInterfaced_Scope, true, EF::efPublished_Member);
  EXPECT_TRUE(P->ClassProperty());
  EXPECT_EQ(P->ClassScope(), EF::efPublished_Member);

  TPascalConstant* K = NewPascalConstant("MaxItems", L, EF::efInterfaced_Scope, KT::ktInt32);
  EXPECT_EQ(K->PasTypeKind(), KT::ktInt32);
  EXPECT_EQ(K->ValueKey(), -1);

  TPascalParameter* A = NewPascalParameter("AValue", L, EF::efLocal_Scope, EF::efConst_Param);
  EXPECT_EQ(A->ParamType(), EF::efConst_Param);

  // A class type gets TObject as its ancestor once its kind is set.
  TPascalType* T = NewPascalType("TItem", L, EF::efInterfaced_Scope, KT::ktClass);
  EXPECT_EQ(T->PasTypeKind(), KT::ktClass);
  EXPECT_EQ(T->Owner(), TObj);
  EXPECT_TRUE(T->Declared());
}

TEST_F(PoolsTest, PredefinedTypesBecomeTheCurrentClassOrOtherType) {
  EXPECT_EQ(RunPredefined().CurrentPredefinedClassType, TObj);
  EXPECT_EQ(RunPredefined().CurrentPredefinedOtherType, IIntf);
  TPascalType* Int = NewPredefinedPascalType("Integer", TLoc{1, 0}, EF::efSystem_Scope, KT::ktInt32);
  EXPECT_EQ(RunPredefined().CurrentPredefinedOtherType, Int);
  EXPECT_EQ(RunPredefined().CurrentPredefinedClassType, TObj);
  TPascalType* Exc = NewPredefinedPascalType("Exception", TLoc{1, 0}, EF::efSystem_Scope,
                                             KT::ktClass);
  EXPECT_EQ(RunPredefined().CurrentPredefinedClassType, Exc);
  EXPECT_EQ(Exc->Owner(), TObj);
  EXPECT_FALSE(Int->Declared());  // module 1
}

TEST_F(PoolsTest, FormModuleAndBlockFactories) {
  TDfmObject* O = NewDfmObject("Button1", TLoc{5, 8});
  EXPECT_EQ(O->Name(), "Button1");
  EXPECT_EQ(O->Left(), DfmGeometryNotSet);
  EXPECT_TRUE(O->ShowAccelChar());
  TModule* M = NewModule("Project1", TLoc{5, 0}, EF::efProgram_Module);
  EXPECT_EQ(M->ModuleType(), EF::efProgram_Module);
  EXPECT_EQ(M->Name(), "Project1");
  TModuleBlock* B = NewModuleBlock(TLoc{5, 90}, EF::efInit_Block);
  EXPECT_EQ(B->DeclarationBeginsLoc(), (TLoc{5, 90}));
  EXPECT_EQ(B->ImplementationBeginsLoc(), (TLoc{5, 90}));
  EXPECT_EQ(B->BlockType(), EF::efInit_Block);
  EXPECT_EQ(B->NameKey(), 0);
}

TEST_F(PoolsTest, ResetTwiceFreesTheFirstSetAndLeavesOneFreshSet) {
  NewPascalVariable("V", TLoc{5, 1}, EF::efLocal_Scope);
  const auto First = PoolArrays();
  ResetObjectPools();
  ExpectAllFreed(First);
  for (const TElementPoolSpec& S : ElementPoolSpecs) {
    SCOPED_TRACE(ElementClassName(S.Class));
    EXPECT_EQ(ElementPool(S.Class)->NumUsed, 0);
    EXPECT_EQ(ElementPool(S.Class)->Objects->GetCount(), FirstBatch(S));
  }
}

// An explicit limit is taken as it is, not rounded to steps.
TEST_F(PoolsTest, ResetWithALimitPreCreatesAtMostThatMany) {
  ResetObjectPools(4);
  for (const TElementPoolSpec& S : ElementPoolSpecs) {
    SCOPED_TRACE(ElementClassName(S.Class));
    EXPECT_EQ(ElementPool(S.Class)->Objects->GetCount(), 4);
  }
}

TEST_F(PoolsTest, ReleaseFreesEveryElementAndFactoriesRefuseUntilTheNextReset) {
  const auto Arrays = PoolArrays();
  ReleaseObjectPools();
  ExpectAllFreed(Arrays);
  for (const TElementPoolSpec& S : ElementPoolSpecs) EXPECT_FALSE(ElementPool(S.Class)->IsSetUp());
  EXPECT_EQ(RunPredefined().PredefinedTObject, nullptr);
  EXPECT_THROW(NewPascalVariable("V", TLoc{5, 1}, EF::efLocal_Scope), EObjectPoolNotReady);
  EXPECT_THROW(NewModuleBlock(TLoc{5, 1}, EF::efMain_Block), EObjectPoolNotReady);
  ResetObjectPools();
  EXPECT_NE(NewPascalVariable("V", TLoc{5, 1}, EF::efLocal_Scope), nullptr);
}

TEST_F(PoolsTest, FieldInstancesComeFromTheirPool) {
  TPascalType* Rec = NewPascalType("TPoint", TLoc{5, 1}, EF::efInterfaced_Scope, KT::ktRecord);
  TPascalField* X = NewPascalField("X", TLoc{5, 2}, EF::efInterfaced_Scope, false, EF::efNone);
  X->SetOwner(Rec);
  TPascalVariable* P = NewPascalVariable("P", TLoc{5, 3}, EF::efLocal_Scope);
  P->SetPasType(Rec);
  TPascalFieldInstance* I = X->CreateFieldInstance(P);
  ASSERT_NE(I, nullptr);
  EXPECT_EQ(LastHandedOut(EC::ecPascalFieldInstance), static_cast<TAbsElement*>(I));
}

// Two runs in one process: nothing of the first is reachable from the
// second, and the second's elements are as blank as the first's were.
TEST_F(PoolsTest, ASecondRunStartsClean) {
  // Run 1: a few declarations with references, predefined elements and
  // the name-key array filled.
  TPascalType* Int = NewPredefinedPascalType("Integer", TLoc{1, 0}, EF::efSystem_Scope, KT::ktInt32);
  RunPredefined().PredefinedInteger = Int;
  const std::int32_t IntKey = Int->NameKey();
  RunPredefined().PredefinedNameKeyArray->SetListValue(IntKey, Int);
  TPascalVariable* V = NewPascalVariable("zzRunOneOnly", TLoc{5, 3}, EF::efLocal_Scope);
  V->SetPasType(Int);
  V->AddRef(TLoc{5, 9}, Kinds(TKindType::kfRead), nullptr);
  ASSERT_EQ(V->NumRefs(), 1);
  TPascalFunction* F = NewPascalFunction("Calc", TLoc{5, 4}, EF::efModuleGlobal_Scope);
  F->ResultVar()->AddRef(TLoc{5, 5}, Kinds(TKindType::kfSet), nullptr);
  NewDfmObject("Form1", TLoc{5, 0});
  // An element of no pool, whose list goes only after the run's records.
  auto Loose = std::make_unique<TPascalVariable>();
  for (int I = 0; I < 20; ++I) Loose->AddRef(TLoc{5, 10 + I}, Kinds(TKindType::kfRead), nullptr);
  const auto RunOne = PoolArrays();
  const TDynPointerArray* NameKeys = RunPredefined().PredefinedNameKeyArray.get();
  ASSERT_EQ(NameKeys->GetListValue(IntKey), Int);

  EndRun();
  // Between runs: every element and every reference to one is gone, and
  // the records of the lists went as a whole.
  ExpectAllFreed(RunOne);
  EXPECT_EQ(ElementRefPool().Reserved(), 0u);
  Loose.reset();  // with the sanitizers: touches none of the freed records
  EXPECT_EQ(RunPredefined().PredefinedInteger, nullptr);
  EXPECT_EQ(RunPredefined().PredefinedTObject, nullptr);
  EXPECT_EQ(RunPredefined().CurrentPredefinedClassType, nullptr);
  EXPECT_EQ(RunPredefined().CurrentPredefinedOtherType, nullptr);
  EXPECT_EQ(RunPredefined().PredefinedNameKeyArray->GetCount(), 0);
  EXPECT_EQ(RunStringTable(), nullptr);

  BeginRun();
  // The second run has a name-key array of its own, empty at its start.
  EXPECT_EQ(RunPredefined().PredefinedNameKeyArray->GetCount(), 0);
  EXPECT_EQ(RunPredefined().PredefinedNameKeyArray->GetInitialSize(), 1024);
  EXPECT_NE(Globals->StringTable.get(), nullptr);
  // No name of run 1 is known to run 2.
  EXPECT_EQ(Globals->StringTable->GetKey("zzrunoneonly"), -1);
  // Fresh elements: blank but for what their factory set.
  TPascalVariable* V2 = NewPascalVariable("Other", TLoc{6, 1}, EF::efLocal_Scope);
  EXPECT_EQ(V2->Name(), "Other");
  EXPECT_EQ(V2->NumRefs(), 0);
  EXPECT_EQ(V2->RefList(), nullptr);
  V2->AddRef(TLoc{6, 3}, Kinds(TKindType::kfRead), nullptr);
  EXPECT_GT(ElementRefPool().Reserved(), 0u);
  EXPECT_FALSE(ElementRefPool().LettingGo());
  EXPECT_EQ(V2->PasType(), nullptr);
  EXPECT_EQ(V2->Owner(), nullptr);
  TPascalFunction* F2 = NewPascalFunction("Calc", TLoc{6, 2}, EF::efModuleGlobal_Scope);
  EXPECT_EQ(F2->ResultVar()->NumRefs(), 0);
  EXPECT_EQ(F2->NumCalledBy(), 0);
  for (const TElementPoolSpec& S : ElementPoolSpecs) {
    SCOPED_TRACE(ElementClassName(S.Class));
    const TObjectPool* P = ElementPool(S.Class);
    for (std::int32_t i = P->NumUsed; i < P->Objects->GetCount(); i += 97) {
      const auto* E = static_cast<const TAbsElement*>(P->Objects->GetListValue(i));
      ASSERT_EQ(E->NameKey(), 0);
      ASSERT_FALSE(E->AnyRefs());
      ASSERT_FALSE(E->HasOwner());
    }
  }
}

TEST_F(PoolsTest, ShutDownFreesTheElementsOfARunThatNeverReleasedThem) {
  NewPascalVariable("V", TLoc{5, 1}, EF::efLocal_Scope);
  NewDfmObject("Form1", TLoc{5, 0});
  const auto Arrays = PoolArrays();
  // The run failed: no ReleaseObjectPools; the library goes.
  ShutDownObjectPools();
  ExpectAllFreed(Arrays);
  EXPECT_EQ(RunPredefined().CurrentPredefinedClassType, nullptr);
  // A later load of the library starts its runs as usual.
  ResetObjectPools();
  EXPECT_EQ(ElementPool(EC::ecPascalVariable)->NumUsed, 0);
}

}  // namespace
}  // namespace pooltest
