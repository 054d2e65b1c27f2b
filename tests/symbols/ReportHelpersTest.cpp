// Report helpers: what counts as used for the not-used report, where an
// Exit or raise deserves a finding, the innermost of three structures,
// same names in a module, duplicate interface GUIDs and element texts.
#include <string>
#include <vector>

#include "engine/core/GuidObject.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/ReportHelpers.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"
#include "symbols/PoolRunSupport.h"

namespace pooltest {
namespace {

// Builds small symbol graphs by hand in the pools of a PoolRun and checks what the report helpers
// answer about them. Proc and Param make elements, link them to their owner and register them in
// the run's lists. A test then sets one flag, directive or link at a time, so a changed answer can
// be traced to that step. Positions matter only where a test passes locations or modules;
// elsewhere elements share lines freely.
class ReportHelpersTest : public PoolRun {
 protected:
  // The hook sits in Globals, not in the test that installs it, and the ranges behind it hold raw
  // pointers to elements of this run. It is therefore cleared before the base class takes the run
  // down.
  void TearDown() override {
    Globals->SymbolHooks.SubCodeRanges = nullptr;
    PoolRun::TearDown();
  }
  TPascalStrucProcedure* Proc(TPascalType* Owner, std::string_view Name, TModIndex Mod = 5) {
    TPascalStrucProcedure* M = NewPascalStrucProcedure(Name, TLoc{Mod, 20}, EF::efInterfaced_Scope,
                                                       EF::efPublic_Member, false);
    if (Owner) M->SetOwner(Owner);
    Ids->StrucProcsList->AddId(M);
    return M;
  }
  // The link goes both ways: the parameter knows its subprogram and the subprogram lists the
  // parameter. A null Sub leaves out both halves, which gives the ownerless parameter that one
  // test needs.
  TPascalParameter* Param(TAbsSubprog* Sub, std::string_view Name) {
    TPascalParameter* P = NewPascalParameter(Name, TLoc{5, 21}, EF::efLocal_Scope,
                                             EF::efValue_Param);
    if (Sub) {
      P->SetSubProgOwner(Sub);
      Sub->AddParam(P);
    }
    Ids->ParamsList->AddId(P);
    return P;
  }
};

// --- CountsAsUsed ---------------------------------------------------------------

TEST_F(ReportHelpersTest, UsedOrFormReferencedElements) {
  TPascalVariable* V = NewPascalVariable("V", TLoc{5, 2}, EF::efModuleGlobal_Scope);
  EXPECT_FALSE(CountsAsUsed(V));
  V->SetPossiblyUsed(true);
  EXPECT_TRUE(CountsAsUsed(V));
  // A second variable is needed because V already counts as used; only on a fresh one does the
  // form reference decide the answer.
  TPascalVariable* W = NewPascalVariable("W", TLoc{5, 3}, EF::efModuleGlobal_Scope);
  W->SetFormRef(true);
  EXPECT_TRUE(CountsAsUsed(W));
  EXPECT_FALSE(CountsAsUsed(nullptr));
}

TEST_F(ReportHelpersTest, MethodsThatAreUsedWithoutACall) {
  Globals->Compiler = TCompilerVersion::D12Win32;
  TPascalType* Base = Class("TBase");
  TPascalType* Derived = Class("TDerived", Base);
  // A message handler.
  TPascalStrucProcedure* Msg = Proc(Base, "WMPaint");
  EXPECT_FALSE(CountsAsUsed(Msg));
  Msg->IncludeDirective(TDirective::pdMessage);
  EXPECT_TRUE(CountsAsUsed(Msg));
  // An abstract method that a descendant overrides.
  TPascalStrucProcedure* Abstract = Proc(Base, "Run");
  Abstract->IncludeDirective(TDirective::pdVirtual);
  Abstract->IncludeDirective(TDirective::pdAbstractMethod);
  // Being abstract is not enough by itself. The answer for the same method turns true below once
  // TDerived has an override, although the test sets nothing more on Abstract.
  EXPECT_FALSE(CountsAsUsed(Abstract));
  TPascalStrucProcedure* Override = Proc(Derived, "Run");
  Override->IncludeDirective(TDirective::pdOverride);
  EXPECT_TRUE(CountsAsUsed(Abstract));
  // The override implements that abstract method.
  EXPECT_TRUE(CountsAsUsed(Override));
  // A method of a used interface.
  TPascalType* Intf = Interface("IRunner");
  TPascalStrucProcedure* IntfMethod = Proc(Intf, "Go");
  EXPECT_FALSE(CountsAsUsed(IntfMethod));
  // The mark goes on the interface type, not on the method, so the method must take its answer
  // from its owner.
  Intf->SetPossiblyUsed(true);
  EXPECT_TRUE(CountsAsUsed(IntfMethod));
  // An ordinary method nobody calls.
  EXPECT_FALSE(CountsAsUsed(Proc(Base, "Idle")));
}

TEST_F(ReportHelpersTest, ParametersOfSubprogramsWithoutABodyOfTheirOwn) {
  TPascalType* Base = Class("TBase");
  // A parameter without a subprogram has nothing to be judged by and counts as used, so it would
  // not be reported.
  EXPECT_TRUE(CountsAsUsed(Param(nullptr, "Loose")));
  // This is the control case: a plain method with no directive and no form reference, whose
  // parameter stays unused. The cases below each differ from it in one respect.
  TPascalStrucProcedure* Plain = Proc(Base, "Plain");
  EXPECT_FALSE(CountsAsUsed(Param(Plain, "A")));
  TPascalStrucProcedure* Event = Proc(Base, "Button1Click");
  Event->SetFormRef(true);
  EXPECT_TRUE(CountsAsUsed(Param(Event, "Sender")));
  // The interface is not marked as used here, yet the parameter counts as used. The method itself
  // would not, as the test of methods shows, so the two rules are separate.
  TPascalStrucProcedure* IntfMethod = Proc(Interface("IGo"), "Go");
  EXPECT_TRUE(CountsAsUsed(Param(IntfMethod, "A")));
  TPascalProcedure* Ext = NewPascalProcedure("MessageBeep", TLoc{5, 30}, EF::efModuleGlobal_Scope);
  Ext->IncludeDirective(TDirective::pdExternal);
  EXPECT_TRUE(CountsAsUsed(Param(Ext, "Kind")));
  TPascalStrucProcedure* Abstract = Proc(Base, "Draw");
  Abstract->IncludeDirective(TDirective::pdAbstractMethod);
  EXPECT_TRUE(CountsAsUsed(Param(Abstract, "Canvas")));
}

TEST_F(ReportHelpersTest, TypesAndProperties) {
  TPascalType* Enum = NewPascalType("TColorKind", TLoc{5, 5}, EF::efInterfaced_Scope, KT::ktEnum);
  TPascalConstant* Red = NewPascalConstant("ckRed", TLoc{5, 5}, EF::efInterfaced_Scope, KT::ktEnum);
  // The owner link carries the use from the constant to its enum type: only ckRed is marked
  // afterwards, and TColorKind then counts as used.
  Red->SetOwner(Enum);
  EXPECT_FALSE(CountsAsUsed(Enum));
  Red->SetPossiblyUsed(true);
  EXPECT_TRUE(CountsAsUsed(Enum));

  TPascalType* Generic = NewPascalType("TList<Integer>", TLoc{5, 6}, EF::efInterfaced_Scope,
                                       KT::ktClass);
  // The angle brackets in the name have no effect; the answer changes only when a generic argument
  // is added to the type.
  EXPECT_FALSE(CountsAsUsed(Generic));
  Generic->AddGenericArg(Class("TArg"));
  EXPECT_TRUE(CountsAsUsed(Generic));

  TPascalProperty* Prop = NewPascalProperty("Count", TLoc{5, 7}, EF::efInterfaced_Scope, false,
                                            EF::efPublic_Member);
  EXPECT_FALSE(CountsAsUsed(Prop));
  TPascalProperty* IntfProp = NewPascalProperty("Count", TLoc{5, 8}, EF::efInterfaced_Scope,
                                                false, EF::efPublic_Member);
  // IntfProp is never marked as used, so the link to an interface property is enough by itself.
  Prop->SetImplInterfaceProperty(IntfProp);
  EXPECT_TRUE(CountsAsUsed(Prop));
}

// --- IsExitOrRaiseReportable -------------------------------------------------------

struct CodeRanges {
  // The three vectors run in parallel: entry i of each describes one code block, with its first
  // line, last line and subprogram. They are static because Get is installed as a hook without an
  // object, so a test must fill them before the hook is called.
  static inline std::vector<TExpandedLine> Begins, Ends;
  static inline std::vector<void*> Subs;
  static bool Get(TModIndex Module, TSubCodeRanges& R) {
    if (Module != 5) return false;
    R.Begins = Begins;
    R.Ends = Ends;
    R.Subs = Subs;
    return true;
  }
};

// Try structures of module 5: a finally branch on lines 12-13, an except
// branch on line 32.
class TTwoTries final : public ITryStructureRanges {
 public:
  // Both ends of the index range are inclusive: 0 is the finally structure and 1 the except
  // structure, and both must be asked. On false the two indexes are left unset.
  bool GetTryStartStopIndex(TModIndex ModuleIndex, std::int32_t& StartIndex,
                            std::int32_t& StopIndex) const override {
    if (ModuleIndex != 5 || !Any) return false;
    StartIndex = 0;
    StopIndex = 1;
    return true;
  }
  // The module of Loc is not checked here or in LocInExceptBranch; GetTryStartStopIndex has
  // already turned other modules away.
  bool LocInFinallyBranch(std::int32_t Index, TLoc Loc) const override {
    return Index == 0 && Loc.Line >= 12 && Loc.Line <= 13;
  }
  bool LocInExceptBranch(std::int32_t Index, TLoc Loc) const override {
    return Index == 1 && Loc.Line == 32;
  }
  bool Any = true;
};

TEST_F(ReportHelpersTest, ExitOrRaiseReportableWhereItCanSurprise) {
  TPascalProcedure* Work = NewPascalProcedure("Work", TLoc{5, 9}, EF::efModuleGlobal_Scope);
  TPascalProcedure* Cleanup = NewPascalProcedure("Cleanup", TLoc{5, 19}, EF::efModuleGlobal_Scope);
  TPascalStrucProcedure* FormDestroy = Proc(Class("TForm1"), "FORMDESTROY");
  TPascalDestructor* Destroy = NewPascalDestructor("Destroy", TLoc{5, 49}, EF::efInterfaced_Scope,
                                                   EF::efPublic_Member, false);
  TModuleBlock* Final = NewModuleBlock(TLoc{5, 59}, EF::efFinal_Block);
  Cleanup->AddCalledBy(Final);
  CodeRanges::Begins = {10, 20, 30, 40, 50, 60};
  CodeRanges::Ends = {18, 28, 38, 48, 58, 68};
  CodeRanges::Subs = {Work, Cleanup, Work, FormDestroy, Destroy, Final};
  Globals->SymbolHooks.SubCodeRanges = CodeRanges::Get;

  TTwoTries Tries;
  struct TCase {
    TLoc Loc;
    bool Reportable;
  };
  const TCase cases[] = {
      {{5, 11}, true},   // plain code of Work
      {{5, 12}, false},  // in a finally branch
      {{5, 32}, false},  // in an except branch
      {{5, 22}, false},  // in a routine called by the finalization section
      {{5, 42}, false},  // in FormDestroy
      {{5, 52}, false},  // in a destructor
      {{5, 62}, false},  // in the finalization section
      {{5, 5}, false},   // outside any code
      {{-1, 11}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Loc.Line);
    EXPECT_EQ(IsExitOrRaiseReportable(c.Loc, Tries), c.Reportable);
  }
  // A module without try structures.
  Tries.Any = false;
  EXPECT_TRUE(IsExitOrRaiseReportable(TLoc{5, 12}, Tries));
}

// --- CompareLocsOfThree -----------------------------------------------------------------

struct TFakeStructure {
  TLoc Start;
  TExpandedLine BlockFrom, BlockTo;
  bool LocInMainBlock(TLoc Loc) const {
    return Loc.Module == Start.Module && Loc.Line >= BlockFrom && Loc.Line <= BlockTo;
  }
  TLoc StartLoc() const { return Start; }
};

TEST_F(ReportHelpersTest, CompareLocsOfThreeTakesTheLatestStart) {
  TFakeStructure Outer{{5, 10}, 11, 40}, Inner{{5, 20}, 21, 30}, Other{{6, 25}, 0, 99},
      Far{{5, 50}, 51, 60};
  using TList = std::vector<const TFakeStructure*>;
  const TList loop{&Far, &Outer}, cond{&Inner}, empty{};
  const TLoc at{5, 25};
  EXPECT_EQ(CompareLocsOfThree<TList>(at, &loop, nullptr, nullptr), &Outer);
  EXPECT_EQ(CompareLocsOfThree<TList>(at, nullptr, &loop, &cond), &Inner);
  EXPECT_EQ(CompareLocsOfThree<TList>(at, nullptr, &cond, &loop), &Inner);
  EXPECT_EQ(CompareLocsOfThree<TList>(at, &loop, &cond, &empty), &Inner);
  // Empty lists and null lists are both accepted and simply add no candidate.
  EXPECT_EQ(CompareLocsOfThree<TList>(at, &empty, &empty, nullptr), nullptr);
  // Structures of another module do not hold the location.
  const TList other{&Other};
  EXPECT_EQ(CompareLocsOfThree<TList>(at, &other, nullptr, nullptr), nullptr);
  EXPECT_EQ(CompareLocsOfThree<TList>(TLoc{6, 25}, nullptr, &other, &cond), &Other);
  // Starting on the same line, the earlier list wins.
  TFakeStructure Twin{{5, 20}, 21, 30};
  const TList twin{&Twin};
  EXPECT_EQ(CompareLocsOfThree<TList>(at, nullptr, &cond, &twin), &Inner);
}

// --- Names, GUIDs and texts ----------------------------------------------------------

TEST_F(ReportHelpersTest, FindSameNameInModule) {
  TIdList L;
  TPascalVariable* A5 = NewPascalVariable("Count", TLoc{5, 1}, EF::efModuleGlobal_Scope);
  TPascalVariable* A6 = NewPascalVariable("count", TLoc{6, 1}, EF::efModuleGlobal_Scope);
  TPascalVariable* B6 = NewPascalVariable("COUNT", TLoc{6, 9}, EF::efModuleGlobal_Scope);
  TPascalVariable* Other = NewPascalVariable("Total", TLoc{6, 2}, EF::efModuleGlobal_Scope);
  L.AddId(Other);
  L.AddId(A5);
  L.AddId(A6);
  // B6 is not in the list, so the answer is the list's own element. A5 comes earlier and has the
  // same name apart from case, but stands in module 5 and is passed over.
  EXPECT_EQ(FindSameNameInModule(L, B6), A6);
  // An element that is in the list finds itself, so a result that is not null does not by itself
  // mean there is a second element of that name.
  EXPECT_EQ(FindSameNameInModule(L, A5), A5);
  TPascalVariable* None = NewPascalVariable("Count", TLoc{7, 1}, EF::efModuleGlobal_Scope);
  EXPECT_EQ(FindSameNameInModule(L, None), nullptr);
}

TEST_F(ReportHelpersTest, DuplicateGuidsAreCollectedOnceEach) {
  TGuid G1{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  TGuid G2{9, 9, 9, {}};
  // A, B and C share G1 at three places; Again repeats both the GUID and the place of B. D is the
  // only one with G2 and so must not appear in the result.
  TGuidObject A(G1, TLoc{5, 1}), B(G1, TLoc{6, 1}), C(G1, TLoc{7, 1}), D(G2, TLoc{5, 2}),
      Again(G1, TLoc{6, 1});
  std::vector<TGuidObject*> Objs{&A, &D, &B, &C, &Again};
  TDynPointerArray Result(8, 8);
  CollectDuplicateGuids(Objs, Result);
  // A, B and C once each; the repeat of B's place is not listed again.
  ASSERT_EQ(Result.Count(), 3);
  // The first object of a group is listed too, not just the later repeats, and the order follows
  // Objs. Pointers are compared, so the entries are the input objects themselves.
  EXPECT_EQ(Result[0], &A);
  EXPECT_EQ(Result[1], &B);
  EXPECT_EQ(Result[2], &C);

  std::vector<TGuidObject*> Unique{&A, &D};
  TDynPointerArray None(8, 8);
  CollectDuplicateGuids(Unique, None);
  EXPECT_EQ(None.Count(), 0);
}

TEST_F(ReportHelpersTest, ElementDisplayTexts) {
  TPascalType* Int = NewPascalType("Integer", TLoc{1, 0}, EF::efSystem_Scope, KT::ktInt32);
  TPascalType* Alias = NewPascalType("TCount", TLoc{5, 1}, EF::efInterfaced_Scope, KT::ktSimple);
  // Same kind as Alias but without a target type, so its text is the bare name with no equals
  // sign.
  TPascalType* Simple = NewPascalType("TRaw", TLoc{5, 1}, EF::efInterfaced_Scope, KT::ktSimple);
  TPascalType* Rec = NewPascalType("TPoint", TLoc{5, 2}, EF::efInterfaced_Scope, KT::ktRecord);
  Alias->SetPasType(Int);
  TPascalVariable* V = NewPascalVariable("Total", TLoc{5, 3}, EF::efModuleGlobal_Scope);
  V->SetPasType(Int);
  TPascalVariable* Untyped = NewPascalVariable("Raw", TLoc{5, 4}, EF::efModuleGlobal_Scope);
  TPascalConstant* C = NewPascalConstant("Limit", TLoc{5, 5}, EF::efInterfaced_Scope, KT::ktUnknown);
  TPascalConstant* CK = NewPascalConstant("Pi2", TLoc{5, 6}, EF::efInterfaced_Scope, KT::ktFloat);
  TModuleBlock* Init = NewModuleBlock(TLoc{5, 7}, EF::efInit_Block);
  TPascalProcedure* P = NewPascalProcedure("Run", TLoc{5, 8}, EF::efModuleGlobal_Scope);

  EXPECT_EQ(GetElementDisplayText(Alias), "TCount = Integer");
  EXPECT_EQ(GetElementDisplayText(Simple), "TRaw");
  // The kind names are taken from TypeKindDisplayName, so this test does not depend on their
  // wording.
  EXPECT_EQ(GetElementDisplayText(Rec), "TPoint = " + TypeKindDisplayName(KT::ktRecord));
  EXPECT_EQ(GetElementDisplayText(V), "Total : Integer");
  EXPECT_EQ(GetElementDisplayText(Untyped), "Raw : " + TypeKindDisplayName(KT::ktUnknown));
  // A constant of unknown kind shows only its name, while the untyped variable above still shows
  // the unknown kind after the colon.
  EXPECT_EQ(GetElementDisplayText(C), "Limit");
  EXPECT_EQ(GetElementDisplayText(CK), "Pi2 : " + TypeKindDisplayName(KT::ktFloat));
  EXPECT_EQ(GetElementDisplayText(Init), Init->QualifiedName());
  EXPECT_EQ(GetElementDisplayText(P), "Run");
  EXPECT_EQ(GetElementDisplayText(nullptr), "");
}

}  // namespace
}  // namespace pooltest
