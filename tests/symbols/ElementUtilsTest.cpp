// The element and subprogram utilities: the subprogram holding a location,
// owner chains, parameter lists, exits, overriding and overload siblings.
#include <functional>
#include <tuple>
#include <vector>

#include "engine/core/StringTable.h"

#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/JumpLabel.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"
#include "symbols/PoolRunSupport.h"

namespace pooltest {
namespace {

// Adds to the pooled run the small builders these tests share. The utilities under test find
// elements by walking the run's identifier lists, so Param, Proc and Func both set the owner and
// add the element to its list. An element that is linked but not listed would be missed by every
// search that takes a list. The order of the calls is the order in the list, and several tests
// expect results in that order.
class UtilsTest : public PoolRun {
 protected:
  void TearDown() override {
    // The hook is taken back here because a test may leave it set: the test of the first range
    // holding a line assigns it and does not reset it. It has to happen before the base class's
    // teardown, while Globals is still there to write to.
    Globals->SymbolHooks.SubCodeRanges = nullptr;
    PoolRun::TearDown();
  }

  // A parameter of Sub: "Name: Type" passed as Kind, with a default value
  // when Default.
  TPascalParameter* Param(TAbsSubprog* Sub, std::string_view Name, TPascalType* Type = nullptr,
                          TElementFlags Kind = EF::efValue_Param, bool Default = false) {
    // The link is made in both directions: the parameter names Sub as its owner, and Sub gets it
    // in its parameter list. Every parameter made here has the same location, so the order of the
    // calls alone gives the order of the parameters. Without a Type the parameter is left with a
    // nil type, which is enough where just the number of arguments matters.
    TPascalParameter* P = NewPascalParameter(Name, TLoc{5, 50}, EF::efLocal_Scope, Kind);
    P->SetPasType(Type);
    P->SetIsDefaultParam(Default);
    P->SetSubProgOwner(Sub);
    Sub->AddParam(P);
    Ids->ParamsList->AddId(P);
    return P;
  }
  // Makes a new method on each call, even when Owner already has one of that name, and tests use
  // this to build overloads and competing candidates. The method starts without directives; a test
  // adds virtual, override, abstract or overload afterwards, which works because the utilities are
  // called later.
  TPascalStrucProcedure* Proc(TPascalType* Owner, std::string_view Name, TModIndex Mod = 5) {
    TPascalStrucProcedure* M = NewPascalStrucProcedure(Name, TLoc{Mod, 20}, EF::efInterfaced_Scope,
                                                       EF::efPublic_Member, false);
    M->SetOwner(Owner);
    Ids->StrucProcsList->AddId(M);
    return M;
  }
  // The function counterpart of Proc. It goes into StrucFuncsList, a list of its own, so a search
  // that should find procedures and functions of one name has to look into both lists.
  TPascalStrucFunction* Func(TPascalType* Owner, std::string_view Name, TModIndex Mod = 5) {
    TPascalStrucFunction* M = NewPascalStrucFunction(Name, TLoc{Mod, 20}, EF::efInterfaced_Scope,
                                                     false, EF::efPublic_Member, false);
    M->SetOwner(Owner);
    Ids->StrucFuncsList->AddId(M);
    return M;
  }
  // The variable is put into no list, since the functions it is passed to receive it directly and
  // look at its type. A nil Type is allowed and is used as a case of its own.
  TPascalVariable* Var(std::string_view Name, TPascalType* Type) {
    TPascalVariable* V = NewPascalVariable(Name, TLoc{5, 40}, EF::efLocal_Scope);
    V->SetPasType(Type);
    return V;
  }
  // Builds a reference with a single kind. Expr goes into Expression1, which the test of the
  // function result uses to mark an assignment of nil: its hook takes index 1 as nil, so the
  // default of 0 means an ordinary expression there.
  static TRef RefAt(TLoc L, TKindType K, std::uint32_t Expr = 0) {
    TRef R;
    R.Loc = L;
    IncludeKind(R.Kind, K);
    R.Expression1 = Expr;
    return R;
  }
};

// ---------------------------------------------------------------------------
// Locations and subprograms

struct CodeRanges {
  // These are static because the hook is a plain function without access to the fixture. They
  // therefore keep their contents from one test to the next: a test has to fill every vector it
  // depends on, and must not leave MaxEnds filled for a test that expects it empty.
  static inline std::vector<TExpandedLine> Begins, Ends, MaxEnds;
  static inline std::vector<void*> Subs;
  static bool Get(TModIndex Module, TSubCodeRanges& R) {
    // Module 5 is the one with code ranges. False for any other module stands for "no ranges
    // known", which the case of module 7 relies on.
    if (Module != 5) return false;
    R.Begins = Begins;
    R.Ends = Ends;
    R.Subs = Subs;
    R.MaxEnds = MaxEnds;
    return true;
  }
};

TEST_F(UtilsTest, GetSubWithCodeAtLocWalksTheModulesCodeRanges) {
  TPascalProcedure* A = NewPascalProcedure("A", TLoc{5, 8}, EF::efModuleGlobal_Scope);
  TPascalProcedure* B = NewPascalProcedure("B", TLoc{5, 28}, EF::efModuleGlobal_Scope);
  CodeRanges::Begins = {10, 30};
  CodeRanges::Ends = {20, 40};
  // The casts matter because Subs holds void pointers. A void pointer may be turned back only into
  // the type it was made from, so each procedure is converted to TAbsSubprog* first; if the base
  // part did not lie at the start of the object, the address would otherwise be wrong.
  CodeRanges::Subs = {static_cast<TAbsSubprog*>(A), static_cast<TAbsSubprog*>(B)};
  Globals->SymbolHooks.SubCodeRanges = CodeRanges::Get;
  struct Case {
    TLoc Loc;
    TAbsSubprog* Sub;
  };
  const Case Cases[] = {
      {{5, 10}, A},        // the line where the code begins
      {{5, 15}, A},  {{5, 20}, A}, {{5, 25}, nullptr}, {{5, 30}, B},
      {{5, 9}, nullptr},   {{5, 41}, nullptr},
      {{-1, 15}, nullptr},  // no module
      {{7, 15}, nullptr},   // a module without ranges
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Loc.Line);
    EXPECT_EQ(GetSubWithCodeAtLoc(C.Loc), C.Sub);
  }
  EXPECT_TRUE(LocsInSameSub(TLoc{5, 11}, TLoc{5, 19}));
  EXPECT_FALSE(LocsInSameSub(TLoc{5, 11}, TLoc{5, 31}));
  // Both lines lie in the gap between A and B, so the lookup gives nil for each. Two nil answers
  // must not be taken as the same subprogram.
  EXPECT_FALSE(LocsInSameSub(TLoc{5, 25}, TLoc{5, 26}));
  Globals->SymbolHooks.SubCodeRanges = nullptr;
  EXPECT_EQ(GetSubWithCodeAtLoc(TLoc{5, 15}), nullptr);
}

TEST_F(UtilsTest, GetSubWithCodeAtLocTakesTheFirstRangeHoldingTheLine) {
  // A's range holds B's (a routine declared in an anonymous method of A)
  // and C's; D follows. With or without the running maximum of the ends
  // the first range holding the line is taken.
  std::vector<TAbsSubprog*> S;
  // The index in S is the index in the range vectors, and the cases below name a subprogram by it.
  for (const char* N : {"A", "B", "C", "D"})
    S.push_back(NewPascalProcedure(N, TLoc{5, 1}, EF::efModuleGlobal_Scope));
  CodeRanges::Subs.assign(S.begin(), S.end());
  CodeRanges::Begins = {10, 12, 30, 50};
  CodeRanges::Ends = {40, 20, 35, 60};
  Globals->SymbolHooks.SubCodeRanges = CodeRanges::Get;
  struct Case {
    TExpandedLine Line;
    int Sub;  // -1: none
  };
  const Case Cases[] = {{9, -1}, {10, 0}, {12, 0}, {21, 0}, {32, 0},  {40, 0},
                        {41, -1}, {49, -1}, {50, 3}, {60, 3}, {61, -1}};
  // Searched holds, for each position, the largest end up to there: 40, then max(40, 20) = 40,
  // max(40, 35) = 40 and max(40, 60) = 60. Walked is empty, which means that no maximum is given.
  // Every case runs with both and must give the same answer.
  const std::vector<TExpandedLine> Walked, Searched{40, 40, 40, 60};
  for (const auto* Max : {&Walked, &Searched}) {
    CodeRanges::MaxEnds = *Max;
    for (const Case& C : Cases) {
      SCOPED_TRACE(std::to_string(C.Line) + (Max == &Walked ? " walked" : " searched"));
      EXPECT_EQ(GetSubWithCodeAtLoc(TLoc{5, C.Line}),
                C.Sub < 0 ? nullptr : S[static_cast<std::size_t>(C.Sub)]);
    }
  }
  // First lines out of order (no maximum given): the walk stops at the
  // first range beginning after the line.
  CodeRanges::MaxEnds.clear();
  CodeRanges::Begins = {10, 50, 30};
  CodeRanges::Ends = {20, 60, 35};
  // Drops D, so that there are again as many subprograms as begins and ends.
  CodeRanges::Subs.resize(3);
  EXPECT_EQ(GetSubWithCodeAtLoc(TLoc{5, 32}), nullptr);
  EXPECT_EQ(GetSubWithCodeAtLoc(TLoc{5, 55}), S[1]);
  // The vectors outlive the test, so the maximum is emptied again; left filled, it would not
  // belong to the ranges of another test.
  CodeRanges::MaxEnds.clear();
}

TEST_F(UtilsTest, ExitCalledBetweenWalksTheReferencesOfExit) {
  // A location that none of the references has, so that a call that writes to Loc can be told from
  // one that leaves it alone.
  TLoc Loc{9, 9};
  EXPECT_FALSE(ExitCalledBetween(TLoc{5, 0}, TLoc{5, 99}, Loc));  // no Exit registered
  TPascalProcedure* Exit = NewPascalProcedure("Exit", TLoc{1, 0}, EF::efSystem_Scope);
  RunPredefined().PredefinedExit = Exit;
  // The references are found through the predefined Exit, so the routine has to be registered in
  // RunPredefined before any of them counts.
  Exit->Refs()->Add(RefAt(TLoc{5, 12}, TKindType::kfNone));
  Exit->Refs()->Add(RefAt(TLoc{5, 30}, TKindType::kfNone));
  Exit->Refs()->Add(RefAt(TLoc{6, 15}, TKindType::kfNone));
  EXPECT_TRUE(ExitCalledBetween(TLoc{5, 10}, TLoc{5, 40}, Loc));
  EXPECT_EQ(Loc, (TLoc{5, 12}));
  // Begin and end are the same line as the reference, which shows that both bounds are included.
  EXPECT_TRUE(ExitCalledBetween(TLoc{6, 15}, TLoc{6, 15}, Loc));
  EXPECT_EQ(Loc, (TLoc{6, 15}));
  Loc = TLoc{9, 9};
  EXPECT_FALSE(ExitCalledBetween(TLoc{5, 13}, TLoc{5, 29}, Loc));
  EXPECT_FALSE(ExitCalledBetween(TLoc{5, 0}, TLoc{6, 99}, Loc));  // bounds in two modules
  // Neither failing call has touched Loc, so a caller may read it only after a true result.
  EXPECT_EQ(Loc, (TLoc{9, 9}));
}

TEST_F(UtilsTest, LabelsAndNesting) {
  TPascalProcedure* Outer = NewPascalProcedure("Outer", TLoc{5, 1}, EF::efModuleGlobal_Scope);
  TPascalProcedure* Inner = NewPascalProcedure("Inner", TLoc{5, 2}, EF::efLocal_Scope);
  // Nesting comes from the subprogram owner alone: Outer has none, Inner has Outer, and Innermost
  // has Inner, which gives the depths 0, 1 and 2.
  Inner->SetSubProgOwner(Outer);
  TPascalProcedure* Innermost = NewPascalProcedure("Innermost", TLoc{5, 3}, EF::efLocal_Scope);
  Innermost->SetSubProgOwner(Inner);
  TJumpLabel* L = NewJumpLabel("L1", TLoc{5, 4}, EF::efLocal_Scope);
  L->SetSubProgOwner(Inner);
  // The label has to be listed to be found. It belongs to Inner, and the question is about direct
  // ownership: Outer, which contains Inner, has no labels.
  Ids->LabelsList->AddId(L);
  EXPECT_TRUE(SubprogHasLabels(Inner));
  EXPECT_FALSE(SubprogHasLabels(Outer));
  EXPECT_FALSE(SubprogHasLabels(nullptr));
  EXPECT_TRUE(IsLessNested(Outer, Inner));
  EXPECT_TRUE(IsLessNested(Inner, Innermost));
  EXPECT_FALSE(IsLessNested(Innermost, Outer));
  // Equal depth is not less, so a subprogram compared with itself gives false.
  EXPECT_FALSE(IsLessNested(Inner, Inner));
}

TEST_F(UtilsTest, SubprogClassIdKindByExactClass) {
  TPascalType* C = Class("TC");
  struct Case {
    TAbsElement* E;
    TPascalIdKind Kind;
  };
  // Methods and plain routines map to the same kind: F and M both give ikFunc, P and Q both
  // ikProc. A module block, a type and nil are accepted as input and give ikUnknown, so callers
  // need no check beforehand.
  const Case Cases[] = {
      {NewPascalFunction("F", TLoc{5, 1}, EF::efModuleGlobal_Scope), TPascalIdKind::ikFunc},
      {Func(C, "M"), TPascalIdKind::ikFunc},
      {NewPascalProcedure("P", TLoc{5, 1}, EF::efModuleGlobal_Scope), TPascalIdKind::ikProc},
      {Proc(C, "Q"), TPascalIdKind::ikProc},
      {NewPascalConstructor("Create", TLoc{5, 1}, EF::efInterfaced_Scope, EF::efPublic_Member,
                            false),
       TPascalIdKind::ikConstructor},
      {NewPascalDestructor("Destroy", TLoc{5, 1}, EF::efInterfaced_Scope, EF::efPublic_Member,
                           false),
       TPascalIdKind::ikDestructor},
      {NewPascalOperator("Add", TLoc{5, 1}, EF::efInterfaced_Scope, EF::efPublic_Member),
       TPascalIdKind::ikOperator},
      {NewModuleBlock(TLoc{5, 1}, EF::efMain_Block), TPascalIdKind::ikUnknown},
      {C, TPascalIdKind::ikUnknown},
      {nullptr, TPascalIdKind::ikUnknown},
  };
  for (const Case& K : Cases) {
    // One case is nil, so the trace text must not ask it for its class.
    SCOPED_TRACE(K.E ? ElementClassName(K.E->ElementClass()) : "nil");
    EXPECT_EQ(SubprogClassIdKind(K.E), K.Kind);
  }
}

TEST_F(UtilsTest, IsSysUtilsSupports) {
  // The unit name decides, not the module number. The plain and the qualified name are both
  // accepted and letter case does not count, as modules 5 and 6 show; module 7 has the right
  // routine name in the wrong unit.
  UnitNames = {{5, "System.SysUtils"}, {6, "sysutils"}, {7, "Classes"}};
  auto F = [](std::string_view Name, TModIndex Mod) {
    return NewPascalFunction(Name, TLoc{Mod, 3}, EF::efInterfaced_Scope);
  };
  EXPECT_TRUE(IsSysUtilsSupports(F("Supports", 5)));
  EXPECT_TRUE(IsSysUtilsSupports(F("supports", 6)));
  EXPECT_FALSE(IsSysUtilsSupports(F("Supports", 7)));
  EXPECT_FALSE(IsSysUtilsSupports(F("Support", 5)));
  EXPECT_FALSE(
      IsSysUtilsSupports(NewPascalProcedure("Supports", TLoc{5, 3}, EF::efInterfaced_Scope)));
  // Name and unit fit, as in the first case, so the predefined mark alone turns the answer to
  // false.
  TPascalFunction* Predef = F("Supports", 5);
  Predef->SetPreDefined(true);
  EXPECT_FALSE(IsSysUtilsSupports(Predef));
}

// ---------------------------------------------------------------------------
// Owner chains and ancestry

TEST_F(UtilsTest, OwnerChains) {
  TPascalType* C1 = Class("TC1");
  TPascalType* C2 = Class("TC2", C1);
  TPascalType* C3 = Class("TC3", C2);
  TPascalType* D = Class("TD");
  EXPECT_TRUE(IsOwnedBy(C1, C3));
  // TC1 was made without naming an ancestor, and TObject still ends its chain. The class chains in
  // these tests are therefore one step longer than the classes they declare.
  EXPECT_TRUE(IsOwnedBy(TObj, C3));
  EXPECT_FALSE(IsOwnedBy(C3, C1));
  // IsOwnedBy looks strictly above its second argument, so a type does not own itself.
  // IsSameOrInChain asks the same question with the type itself included, which is the one
  // difference between the two.
  EXPECT_FALSE(IsOwnedBy(C3, C3));
  EXPECT_FALSE(IsOwnedBy(C1, nullptr));
  EXPECT_FALSE(IsOwnedBy(D, C3));
  EXPECT_TRUE(IsSameOrInChain(C3, C3));
  EXPECT_TRUE(IsSameOrInChain(C1, C3));
  EXPECT_FALSE(IsSameOrInChain(C3, C1));
  EXPECT_FALSE(IsSameOrInChain(C1, nullptr));
  // A member's chain starts with its type.
  TPascalStrucProcedure* M = Proc(C2, "Run");
  EXPECT_TRUE(IsOwnedBy(C1, M));
  EXPECT_TRUE(OwnerChainHasNameKey(Key("tc1"), M));
  // The chain of M runs TC2, TC1, TObject. TC3 is a descendant of TC2 and so not part of it.
  EXPECT_FALSE(OwnerChainHasNameKey(Key("tc3"), M));
  EXPECT_FALSE(OwnerChainHasNameKey(Key("tc1"), nullptr));

  TList L;
  CollectOwnerChain(C3, L);
  // The chain holds the starting type itself and goes upwards, nearest first: TC3, TC2, TC1,
  // TObject. FindMemberInTypeList relies on this order when it is told to start at position 1 to
  // skip the type itself.
  ASSERT_EQ(L.Count(), 4);
  EXPECT_EQ(L[0], static_cast<TAbsElement*>(C3));
  EXPECT_EQ(L[1], static_cast<TAbsElement*>(C2));
  EXPECT_EQ(L[2], static_cast<TAbsElement*>(C1));
  EXPECT_EQ(L[3], static_cast<TAbsElement*>(TObj));
}

TEST_F(UtilsTest, ChainWalksEndOnACycle) {
  TPascalType* A = NewPascalType("TA", TLoc{5, 1}, EF::efInterfaced_Scope, KT::ktRecord);
  TPascalType* B = NewPascalType("TB", TLoc{5, 1}, EF::efInterfaced_Scope, KT::ktRecord);
  A->SetOwner(B);
  B->SetOwner(A);
  // From TA the walk goes to TB and back to TA, so here a type is found above itself, unlike in a
  // chain without a cycle. Questions with no match, like the next two, have to end as well instead
  // of circling.
  EXPECT_TRUE(IsOwnedBy(A, A));
  EXPECT_FALSE(IsOwnedBy(TObj, A));
  EXPECT_FALSE(OwnerChainHasNameKey(Key("tz"), A));
  EXPECT_EQ(GetTopAncestor(A), A);
  TList L;
  CollectOwnerChain(A, L);
  // Just a bound is checked, not the exact length: what matters is that the walk over two types
  // stops.
  EXPECT_LT(L.Count(), 10);
}

TEST_F(UtilsTest, AbstractMethodLeftOpenEndsOnACycle) {
  Globals->Compiler = TCompilerVersion::D1;
  // Broken source: each class the other's ancestor.
  TPascalType* A = Class("TCycA");
  TPascalType* B = Class("TCycB", A);
  // The cycle can be closed only now, when both classes exist; it replaces the ancestor TCycA was
  // made with.
  A->SetOwner(B);
  TPascalStrucProcedure* Run = Proc(A, "Run");
  Run->IncludeDirective(TDirective::pdVirtual);
  Run->IncludeDirective(TDirective::pdAbstractMethod);
  // Asked for TCycA, the walk finds the abstract Run in the class itself and must stop even though
  // the ancestors lead back to it. After TCycB overrides Run, asking for TCycB finds the override
  // first and the method is no longer open.
  EXPECT_EQ(AbstractMethodLeftOpen(A), Run);
  Proc(B, "Run")->IncludeDirective(TDirective::pdOverride);
  EXPECT_EQ(AbstractMethodLeftOpen(B), nullptr);
  EXPECT_EQ(AbstractMethodLeftOpen(nullptr), nullptr);
}

TEST_F(UtilsTest, GetTopAncestorIsTheLevelOneAncestor) {
  TPascalType* C1 = Class("TC1");
  TPascalType* C2 = Class("TC2", C1);
  TPascalType* C3 = Class("TC3", C2);
  TPascalType* R = NewPascalType("TR", TLoc{5, 1}, EF::efInterfaced_Scope, KT::ktRecord);
  // The top ancestor is the last class before TObject, not TObject itself: TC3, TC2, TC1 gives
  // TC1. A type with nothing above it, like TObject or the record, is its own top ancestor.
  EXPECT_EQ(GetTopAncestor(C1), C1);
  EXPECT_EQ(GetTopAncestor(C3), C1);
  EXPECT_EQ(GetTopAncestor(TObj), TObj);
  EXPECT_EQ(GetTopAncestor(R), R);
}

TEST_F(UtilsTest, NamedAncestorsAndVisualControls) {
  TPascalType* TControl = Class("TControl");
  TPascalType* TWinControl = Class("TWinControl", TControl);
  TPascalType* TEdit = Class("TEdit", TWinControl);
  TPascalType* TMyEdit = Class("TMyEdit", TEdit);
  TPascalType* TMenuItem = Class("TMenuItem");
  // Keys are those of lower-case names, while the types are declared in mixed case. One matching
  // key is enough; no type named TLabel exists here, and that does no harm.
  const std::int32_t Keys[] = {Key("tedit"), Key("tlabel")};
  EXPECT_TRUE(TypeOrAncestorNamedIn(TEdit, Keys));
  EXPECT_TRUE(TypeOrAncestorNamedIn(TMyEdit, Keys));
  EXPECT_FALSE(TypeOrAncestorNamedIn(TWinControl, Keys));
  EXPECT_FALSE(TypeOrAncestorNamedIn(nullptr, Keys));
  // TMyEdit counts through its ancestors, TWinControl by itself. TControl, one level higher, does
  // not count, so descending from TControl alone is not enough.
  EXPECT_TRUE(IsVisualControlType(TMyEdit));
  EXPECT_TRUE(IsVisualControlType(TWinControl));
  EXPECT_FALSE(IsVisualControlType(TControl));
  EXPECT_FALSE(IsVisualControlType(TMenuItem));
  EXPECT_FALSE(IsVisualControlType(nullptr));
}

// The answer follows the names the run holds: a control class declared
// after an earlier question is known at once, and a run ended and begun
// again (often in the same memory) keeps nothing of the last one's names.
TEST_F(UtilsTest, VisualControlNamesFollowTheRun) {
  TPascalType* TControl = Class("TControl");
  TPascalType* TMyButton = Class("TMyButton", TControl);
  // Asking now matters: it gives the run a chance to keep an answer made before the name TButton
  // exists. An answer kept at this point would make the expectations after TButton is declared
  // fail.
  EXPECT_FALSE(IsVisualControlType(TMyButton));
  TPascalType* TButton = Class("TButton", TControl);
  TMyButton->SetOwner(TButton);
  EXPECT_TRUE(IsVisualControlType(TMyButton));
  EXPECT_TRUE(IsVisualControlType(TButton));

  // Elements made before this line belong to the ended run and are not used again; all types below
  // are made anew.
  EndRun();
  BeginRun();
  // Names in the same order as before: the third takes the key that
  // "tbutton" had.
  TPascalType* A = Class("TPlainA");
  TPascalType* B = Class("TPlainB", A);
  TPascalType* C = Class("TPlainC", A);
  // TPlainB now stands to TPlainC as TMyButton stood to TButton. If the old key were still taken
  // for a control's name, both types would be called visual controls.
  B->SetOwner(C);
  EXPECT_FALSE(IsVisualControlType(B));
  EXPECT_FALSE(IsVisualControlType(C));
}

TEST_F(UtilsTest, SameBottomTypeAndClassVariables) {
  TPascalType* C1 = Class("TC1");
  TPascalType* C2 = Class("TC2", C1);
  TPascalType* C3 = Class("TC3", C2);
  TPascalType* D = Class("TD");
  EXPECT_TRUE(SameBottomType(Var("A", C3), Var("B", C3)));
  EXPECT_TRUE(SameBottomType(Var("A", C3), Var("B", C2)));  // one top ancestor
  EXPECT_FALSE(SameBottomType(Var("A", C3), Var("B", D)));
  // TObject is its own top ancestor while that of TC3 is TC1, so comparing top ancestors alone
  // would give false. A variable of type TObject still goes with one of any class.
  EXPECT_TRUE(SameBottomType(Var("A", C3), Var("B", TObj)));
  EXPECT_FALSE(SameBottomType(Var("A", C3), Var("B", nullptr)));
  TPascalType* Ptr = NewPascalType("PC", TLoc{5, 1}, EF::efInterfaced_Scope, KT::ktPointer);
  Ptr->SetBaseType(D);
  EXPECT_TRUE(SameBottomType(Var("A", Ptr), Var("B", D)));  // one is the other's base type

  EXPECT_TRUE(IsClassOrObjectVariable(Var("A", C1)));
  TPascalType* Obj = NewPascalType("TOld", TLoc{5, 1}, EF::efInterfaced_Scope, KT::ktObject);
  EXPECT_TRUE(IsClassOrObjectVariable(Var("A", Obj)));
  TPascalType* Rec = NewPascalType("TRec", TLoc{5, 1}, EF::efInterfaced_Scope, KT::ktRecord);
  EXPECT_FALSE(IsClassOrObjectVariable(Var("A", Rec)));
  TPascalField* F = NewPascalField("FItem", TLoc{5, 1}, EF::efInterfaced_Scope, false,
                                   EF::efPrivate_Member);
  F->SetPasType(C1);
  EXPECT_TRUE(IsClassOrObjectVariable(F));
  // TC1 is a class, but the question is about variables, and a type given in place of one answers
  // false.
  EXPECT_FALSE(IsClassOrObjectVariable(C1));

  TList L;
  CollectDirectDescendantClasses(C1, *Ids->TypesList, L);
  // TC3 descends from TC1 through TC2 and is left out, as only direct descendants are collected.
  ASSERT_EQ(L.Count(), 1);
  EXPECT_EQ(L[0], static_cast<TAbsElement*>(C2));

  // The table gathered in one walk answers as the walk for each type: a
  // second class and a record below TC1, an object type below TOld.
  TPascalType* C4 = Class("TC4", C1);
  for (const auto& [Name, Kind, Owner] : {std::tuple{"TInner", KT::ktRecord, C1},
                                           std::tuple{"TOld2", KT::ktObject, Obj}}) {
    TPascalType* T = NewPascalType(Name, TLoc{5, 1}, EF::efInterfaced_Scope, Kind);
    T->SetOwner(Owner);
    Ids->TypesList->AddId(T);
  }
  // TOld is listed after its descendant TOld2, so the table cannot count on an ancestor coming
  // first in the list.
  Ids->TypesList->AddId(Obj);
  // The table is built after the last type is listed, because it gathers the list once when it is
  // made.
  const TDirectDescendants Table(*Ids->TypesList);
  // The types asked for include some without descendants, TRec, which is not in the list at all,
  // and nil. Each must give an empty result; for nil no walk is made, so the empty list stands for
  // the expected answer.
  for (const TPascalType* T :
       {C1, C2, C3, C4, D, TObj, Obj, Rec, static_cast<TPascalType*>(nullptr)}) {
    TList Walked;
    if (T != nullptr) CollectDirectDescendantClasses(T, *Ids->TypesList, Walked);
    const std::vector<TPascalType*>& Gathered = Table.Of(T);
    // This one ends the test on a difference, since the loop below reads both results by the same
    // index.
    ASSERT_EQ(static_cast<std::size_t>(Walked.Count()), Gathered.size()) << (T ? T->Name() : "nil");
    for (std::size_t i = 0; i < Gathered.size(); ++i)
      EXPECT_EQ(Walked[static_cast<std::int32_t>(i)], static_cast<TAbsElement*>(Gathered[i]));
  }
}

// ---------------------------------------------------------------------------
// Parameter lists, overriding, interfaces

TEST_F(UtilsTest, SameParameterListsComparesTypesKindsAndOptionallyNames) {
  TPascalType* Int = NewPascalType("Integer", TLoc{1, 0}, EF::efSystem_Scope, KT::ktInt32);
  TPascalType* Str = NewPascalType("string", TLoc{1, 0}, EF::efSystem_Scope, KT::ktUnicodeString);
  // The second parameter has the same type and passing kind in each call, so a difference between
  // two lists comes from the arguments given here.
  auto Sub = [&](std::string_view N1, TPascalType* T1, TElementFlags K1, std::string_view N2) {
    TPascalProcedure* S = NewPascalProcedure("P", TLoc{5, 1}, EF::efModuleGlobal_Scope);
    Param(S, N1, T1, K1);
    Param(S, N2, Str, EF::efConst_Param);
    return S;
  };
  TPascalProcedure* A = Sub("a", Int, EF::efValue_Param, "b");
  EXPECT_TRUE(SameParameterLists(A, Sub("a", Int, EF::efValue_Param, "b"), true));
  // The same difference in a name counts with the last argument true and is ignored with it false.
  // Passing kind and type, tested below, count even when names do not.
  EXPECT_FALSE(SameParameterLists(A, Sub("x", Int, EF::efValue_Param, "b"), true));
  EXPECT_TRUE(SameParameterLists(A, Sub("x", Int, EF::efValue_Param, "y"), false));
  EXPECT_FALSE(SameParameterLists(A, Sub("a", Int, EF::efVar_Param, "b"), false));
  EXPECT_FALSE(SameParameterLists(A, Sub("a", Str, EF::efValue_Param, "b"), false));
  TPascalProcedure* None1 = NewPascalProcedure("P", TLoc{5, 1}, EF::efModuleGlobal_Scope);
  TPascalProcedure* None2 = NewPascalProcedure("Q", TLoc{5, 1}, EF::efModuleGlobal_Scope);
  // Two empty lists are the same, even for routines with different names.
  EXPECT_TRUE(SameParameterLists(None1, None2, true));
  EXPECT_FALSE(SameParameterLists(A, None1, false));
}

TEST_F(UtilsTest, ArgCountFitsADefaultParameter) {
  TPascalProcedure* S = NewPascalProcedure("P", TLoc{5, 1}, EF::efModuleGlobal_Scope);
  Param(S, "a");
  Param(S, "b", nullptr, EF::efValue_Param, true);
  TPascalProcedure* Plain = NewPascalProcedure("Q", TLoc{5, 1}, EF::efModuleGlobal_Scope);
  Param(Plain, "a");
  Param(Plain, "b");
  const int Counts[] = {0, 1, 2, 3};
  // S needs a and may get b, so it takes one or two arguments. Plain has no default and takes
  // exactly two.
  const bool FitsS[] = {false, true, true, false};
  const bool FitsPlain[] = {false, false, true, false};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(Counts[i]);
    EXPECT_EQ(ArgCountFitsSubprog(S, Counts[i]), FitsS[i]);
    EXPECT_EQ(ArgCountFitsSubprog(Plain, Counts[i]), FitsPlain[i]);
  }
}

TEST_F(UtilsTest, IsOverrideOfDependsOnTheCompiler) {
  TPascalType* C1 = Class("TC1");
  TPascalType* C2 = Class("TC2", C1);
  TPascalStrucProcedure* Base = Proc(C1, "Run");
  Base->IncludeDirective(TDirective::pdVirtual);
  // Over and Virt have the same owner and the same name, so nothing but the directive tells them
  // apart when each is compared with Base.
  TPascalStrucProcedure* Over = Proc(C2, "Run");
  Over->IncludeDirective(TDirective::pdOverride);
  TPascalStrucProcedure* Virt = Proc(C2, "Run");
  Virt->IncludeDirective(TDirective::pdVirtual);
  TPascalStrucProcedure* Plain = Proc(C1, "Stop");

  // For BP7 a method declared virtual again is the override and the override directive does not
  // count; for D1 it is the other way round. A test that needs overrides to be recognised
  // therefore sets the compiler first.
  Globals->Compiler = TCompilerVersion::BP7;
  EXPECT_TRUE(IsOverrideOf(Virt, Base));
  EXPECT_FALSE(IsOverrideOf(Over, Base));
  Globals->Compiler = TCompilerVersion::D1;
  EXPECT_TRUE(IsOverrideOf(Over, Base));
  EXPECT_FALSE(IsOverrideOf(Virt, Base));
  // An overriding method can be overridden again; a static one cannot.
  EXPECT_TRUE(IsOverrideOf(Over, Over));
  EXPECT_FALSE(IsOverrideOf(Over, Plain));
}

TEST_F(UtilsTest, OverridesInDescendants) {
  Globals->Compiler = TCompilerVersion::D1;
  TPascalType* C1 = Class("TC1");
  TPascalType* C2 = Class("TC2", C1);
  TPascalType* C3 = Class("TC3", C2);
  TPascalType* D = Class("TD");
  TPascalStrucProcedure* Base = Proc(C1, "Run");
  Base->IncludeDirective(TDirective::pdVirtual);
  TPascalStrucProcedure* InC3 = Proc(C3, "Run");
  InC3->IncludeDirective(TDirective::pdOverride);
  Proc(D, "Run")->IncludeDirective(TDirective::pdOverride);  // an unrelated class
  Proc(C2, "Run");                                           // hides, does not override
  TList L;
  CollectOverridesInDescendants(Base, *Ids->StrucProcsList, L);
  // The hiding Run in TC2 lies between TC1 and TC3 and neither counts nor stops the search: the
  // override in TC3 is still found.
  ASSERT_EQ(L.Count(), 1);
  EXPECT_EQ(L[0], static_cast<TAbsElement*>(InC3));
  EXPECT_TRUE(AnyOverrideInDescendants(Base, *Ids->StrucProcsList));
  // The method itself is not one of its own overrides, and TC3 has no descendants.
  EXPECT_FALSE(AnyOverrideInDescendants(InC3, *Ids->StrucProcsList));
  // Neither a method that hides it nor an override in an unrelated class
  // counts.
  TPascalStrucProcedure* Stop = Proc(C1, "Stop");
  Stop->IncludeDirective(TDirective::pdVirtual);
  Proc(C2, "Stop");
  Proc(D, "Stop")->IncludeDirective(TDirective::pdOverride);
  EXPECT_FALSE(AnyOverrideInDescendants(Stop, *Ids->StrucProcsList));
  TList None;
  CollectOverridesInDescendants(Stop, *Ids->StrucProcsList, None);
  EXPECT_EQ(None.Count(), 0);
  // Only methods of classes are looked at.
  TPascalType* Rec = NewPascalType("TRec", TLoc{5, 1}, EF::efInterfaced_Scope, KT::ktRecord);
  TPascalStrucProcedure* RecRun = Proc(Rec, "Run");
  RecRun->IncludeDirective(TDirective::pdVirtual);
  EXPECT_FALSE(AnyOverrideInDescendants(RecRun, *Ids->StrucProcsList));
  CollectOverridesInDescendants(RecRun, *Ids->StrucProcsList, None);
  EXPECT_EQ(None.Count(), 0);
}

TEST_F(UtilsTest, FindOverriddenAbstractMethod) {
  TPascalType* Int = NewPascalType("Integer", TLoc{1, 0}, EF::efSystem_Scope, KT::ktInt32);
  TPascalType* C1 = Class("TC1");
  TPascalType* C2 = Class("TC2", C1);
  TPascalType* D = Class("TD");
  TPascalStrucProcedure* Abstract = Proc(C1, "Run");
  Abstract->IncludeDirective(TDirective::pdAbstractMethod);
  Param(Abstract, "a", Int);
  TPascalStrucProcedure* Elsewhere = Proc(D, "Run");
  // Fits in name, parameters and directive, and fails on the owner alone: TD is not an ancestor of
  // TC2.
  Elsewhere->IncludeDirective(TDirective::pdAbstractMethod);
  Param(Elsewhere, "a", Int);
  TPascalStrucProcedure* Impl = Proc(C2, "Run");
  Param(Impl, "a", Int);
  TAbsElement* Found = nullptr;
  // Impl has no override directive. Name, parameter list and the ancestor's abstract method are
  // enough for a match.
  EXPECT_TRUE(FindOverriddenAbstractMethod(Impl, *Ids->StrucProcsList, Found));
  EXPECT_EQ(Found, Abstract);
  TPascalStrucProcedure* Renamed = Proc(C2, "Run");
  Param(Renamed, "b", Int);  // another parameter name
  EXPECT_FALSE(FindOverriddenAbstractMethod(Renamed, *Ids->StrucProcsList, Found));
  // Found is written even when the search fails. Renamed is the newest entry and so the last in
  // the list. Callers must go by the returned value, not by Found being set.
  EXPECT_EQ(Found, Renamed);  // the last element examined
}

TEST_F(UtilsTest, InterfacesAndTheirImplementations) {
  TPascalType* Int = NewPascalType("Integer", TLoc{1, 0}, EF::efSystem_Scope, KT::ktInt32);
  TPascalType* I1 = Interface("IRunner");
  TPascalType* I2 = Interface("IOther");
  TPascalStrucProcedure* IRun = Proc(I1, "Run");
  Param(IRun, "a", Int);
  TPascalType* C = Class("TRunner");
  // The interface without a Run is added first, so the search has to go on past an interface that
  // has no match.
  C->AddInterface(I2);
  C->AddInterface(I1);
  TPascalStrucProcedure* CRun = Proc(C, "Run");
  Param(CRun, "a", Int);
  TPascalStrucProcedure* CRunOther = Proc(C, "Run");
  // The same name and parameter name, but no type, so this Run does not implement the interface's
  // method although its class does implement the interface.
  Param(CRunOther, "a", nullptr);

  EXPECT_EQ(FindInterfaceMethodImplemented(CRun, C), IRun);
  EXPECT_EQ(FindInterfaceMethodImplemented(CRunOther, C), nullptr);
  TPascalProcedure* Plain = NewPascalProcedure("Run", TLoc{5, 1}, EF::efModuleGlobal_Scope);
  EXPECT_EQ(FindInterfaceMethodImplemented(Plain, C), nullptr);
  EXPECT_EQ(FindInterfaceMember(CRun, C, *Ids->StrucProcsList), IRun);
  EXPECT_EQ(FindInterfaceMember(CRun, Class("TNone"), *Ids->StrucProcsList), nullptr);

  TPascalType* Impl = nullptr;
  EXPECT_TRUE(FindSingleImplementingType(I1, *Ids->TypesList, Impl));
  EXPECT_EQ(Impl, C);
  TAbsBaseElement* Sub = nullptr;
  // Goes the other way, from the interface's method to the class: first the single implementing
  // type, then a method of that name in it. The class has two methods named Run, and the checks
  // below ask for owner and name, not for a particular one of them.
  EXPECT_TRUE(FindOwnerTypeMethod(IRun, Sub));
  EXPECT_EQ(Sub->Owner(), C);
  EXPECT_EQ(Sub->NameKey(), IRun->NameKey());
  EXPECT_FALSE(FindOwnerTypeMethod(CRun, Sub));  // the owner is no interface
  // A failed search sets Sub to nil, so the method found before is not left in it.
  EXPECT_EQ(Sub, nullptr);

  // A second implementing class: no single one.
  TPascalType* C2 = Class("TRunner2");
  C2->AddInterface(I1);
  EXPECT_FALSE(FindSingleImplementingType(I1, *Ids->TypesList, Impl));
  // With two candidates the answer is false, yet Impl still holds the first one found. The
  // returned value says whether it is the only one.
  EXPECT_EQ(Impl, C);
  EXPECT_FALSE(FindOwnerTypeMethod(IRun, Sub));
}

// The single implementing type of an interface, asked again after each
// change a run can make: types listed, interfaces gained, interfaces
// dropped, entries set to nil and the nil entries
// removed. Each step names the type expected (none: 0) and whether it is
// the only one.
TEST_F(UtilsTest, TheSingleImplementingTypeFollowsEveryChangeOfTheTypesAndTheirInterfaces) {
  TPascalType* I1 = Interface("IRunner");
  TPascalType* I2 = Interface("IOther");
  std::vector<TPascalType*> T;  // T[0] stands for none
  T.push_back(nullptr);
  for (const char* N : {"TA", "TB", "TC", "TD"}) {
    // The types are made without being listed, because listing them is part of the steps below.
    TPascalType* C = NewPascalType(N, TLoc{5, 1}, EF::efInterfaced_Scope, KT::ktClass);
    T.push_back(C);
  }
  TIdList& Types = *Ids->TypesList;
  // Gives the first position of a type, or -1. It is worked out when a step runs, as positions
  // move when nil entries are removed.
  auto Position = [&](int K) {
    for (std::int32_t i = 0; i < Types.NumItems(); ++i)
      if (Types.GetItem(i) == T[static_cast<std::size_t>(K)]) return i;
    return -1;
  };
  struct Step {
    const char* What;
    std::function<void()> Do;
    int Expected;  // index into T
    bool Single;
  };
  // The steps build on each other and cannot be reordered. The type found is the first in list
  // order: once TA is listed again behind TB, TB is the one expected. The same type listed twice
  // counts as two, so TA alone in two entries is found but is not single.
  const Step Steps[] = {
      {"nothing listed", [] {}, 0, false},
      {"TA listed without interfaces", [&] { Types.AddId(T[1]); }, 0, false},
      {"TA gains IOther", [&] { T[1]->AddInterface(I2); }, 0, false},
      {"TA gains IRunner once listed", [&] { T[1]->AddInterface(I1); }, 1, true},
      {"TB gains IRunner before it is listed", [&] { T[2]->AddInterface(I1); }, 1, true},
      {"TB listed", [&] { Types.AddId(T[2]); }, 1, false},
      {"TA set to nil", [&] { Types.Items->SetListValue(Position(1), nullptr); }, 2, true},
      {"nil entries removed", [&] { Types.RemoveNilPointers(); }, 2, true},
      {"TA listed again after TB", [&] { Types.AddId(T[1]); }, 2, false},
      {"TB cleared", [&] { T[2]->Clear(); }, 1, true},
      {"TB gains IRunner again", [&] { T[2]->AddInterface(I1); }, 2, false},
      {"TA listed twice", [&] { T[2]->Clear(); Types.AddId(T[1]); }, 1, false},
      {"TC gains IRunner, listed", [&] {
         T[3]->AddInterface(I1);
         Types.AddId(T[3]);
       }, 1, false},
      {"both TA entries set to nil", [&] {
         Types.Items->SetListValue(Position(1), nullptr);
         // The first call has set the earlier entry to nil, so the same question now gives the
         // position of the second entry.
         Types.Items->SetListValue(Position(1), nullptr);
       }, 3, true},
      {"TD gains IRunner twice, listed", [&] {
         T[4]->AddInterface(I1);
         T[4]->AddInterface(I1);
         Types.AddId(T[4]);
       }, 3, false},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.What);
    S.Do();
    // A value that is neither nil nor a real type. The function has to write Found in every step,
    // and where no type is expected it has to write nil; the pointer is compared and not followed.
    TPascalType* Found = reinterpret_cast<TPascalType*>(1);
    EXPECT_EQ(FindSingleImplementingType(I1, Types, Found), S.Single);
    EXPECT_EQ(Found, T[static_cast<std::size_t>(S.Expected)]);
    // A list the run does not hold answers the same.
    TIdList Other;
    // Copies the entries, nil ones included, into a list that is not one of the run's, so an
    // answer cannot depend on anything kept for the run's own list.
    for (std::int32_t i = 0; i < Types.NumItems(); ++i) Other.AddId(Types.GetItem(i));
    EXPECT_EQ(FindSingleImplementingType(I1, Other, Found), S.Single);
    EXPECT_EQ(Found, T[static_cast<std::size_t>(S.Expected)]);
  }
  TPascalType* Found = nullptr;
  EXPECT_FALSE(FindSingleImplementingType(nullptr, Types, Found));
  EXPECT_EQ(Found, nullptr);
}

TEST_F(UtilsTest, FindMemberInTypeListAndAncestorNamesakes) {
  TPascalType* C1 = Class("TC1");
  TPascalType* C2 = Class("TC2", C1);
  TPascalType* C3 = Class("TC3", C2);
  TPascalStrucProcedure* RunC1 = Proc(C1, "Run");
  TPascalStrucProcedure* RunC3 = Proc(C3, "Run");
  // An unrelated class with the same method name, listed between the methods that count. The list
  // order is TC1, TC3, TD, TC2, which is not the order of ancestry.
  Proc(Class("TD"), "Run");
  TPascalStrucProcedure* RunC2 = Proc(C2, "Run");

  TList Chain;
  CollectOwnerChain(C3, Chain);
  TPascalType* Where = nullptr;
  // Starting at position 0 the chain includes TC3 itself, so the method finds itself.
  EXPECT_EQ(FindMemberInTypeList(RunC3, Chain, 0, Where), RunC3);
  EXPECT_EQ(Where, C3);
  // From the ancestors on: C2 holds the name.
  EXPECT_EQ(FindMemberInTypeList(RunC3, Chain, 1, Where), RunC2);
  EXPECT_EQ(Where, C2);
  // Stop exists in TC3 alone, and starting at 1 leaves that class out.
  EXPECT_EQ(FindMemberInTypeList(Proc(C3, "Stop"), Chain, 1, Where), nullptr);

  TList L;
  // The limit -1 means the whole list. The result follows the list, TC1 before TC2, not the
  // distance in the chain; the method itself and the one in TD are left out.
  CollectAncestorNamesakesUpTo(RunC3, L, *Ids->StrucProcsList, -1);
  ASSERT_EQ(L.Count(), 2);
  EXPECT_EQ(L[0], static_cast<TAbsElement*>(RunC1));
  EXPECT_EQ(L[1], static_cast<TAbsElement*>(RunC2));
  L.Clear();
  CollectAncestorNamesakesUpTo(RunC3, L, *Ids->StrucProcsList, 1);  // positions 0 and 1
  ASSERT_EQ(L.Count(), 1);
  EXPECT_EQ(L[0], static_cast<TAbsElement*>(RunC1));
  L.Clear();
  // Looks from position 2 on: the Run of TD at position 2 is no ancestor's, so the one at position
  // 3 is left. Together with the search up to position 1 this covers the list once.
  CollectAncestorNamesakesFrom(RunC3, L, *Ids->StrucProcsList, 2);
  ASSERT_EQ(L.Count(), 1);
  EXPECT_EQ(L[0], static_cast<TAbsElement*>(RunC2));
}

// ---------------------------------------------------------------------------
// Overload siblings

TEST_F(UtilsTest, SameNamedSubprogsIncludeTheOppositeKind) {
  TPascalProcedure* P = NewPascalProcedure("Load", TLoc{5, 1}, EF::efModuleGlobal_Scope);
  TPascalFunction* F = NewPascalFunction("Load", TLoc{5, 2}, EF::efModuleGlobal_Scope);
  TPascalProcedure* Other = NewPascalProcedure("Save", TLoc{5, 3}, EF::efModuleGlobal_Scope);
  Ids->ProcsList->AddId(P);
  Ids->ProcsList->AddId(Other);
  Ids->FuncsList->AddId(F);
  TPascalType* C = Class("TC");
  Proc(C, "Load");  // another owner
  TList L;
  CollectSameNamedSubprogs(P, L);
  // The subprogram asked about is part of the result, unlike in a search for overload siblings.
  // Procedures come before functions here because the start was a procedure and its own list comes
  // first.
  ASSERT_EQ(L.Count(), 2);
  EXPECT_EQ(L[0], static_cast<TAbsElement*>(P));
  EXPECT_EQ(L[1], static_cast<TAbsElement*>(F));
}

TEST_F(UtilsTest, OverloadSiblingsFitOwnerGenericsAndArguments) {
  TPascalType* C1 = Class("TC1");
  TPascalType* C2 = Class("TC2", C1);
  TPascalType* D = Class("TD");
  // Makes a method Add with Total parameters, of which the first Required have no default.
  // Required 1 and Total 2 give p0 without and p1 with a default, which takes one or two
  // arguments.
  auto Overload = [&](TPascalType* Owner, int Required, int Total, bool Marked = true) {
    TPascalStrucProcedure* M = Proc(Owner, "Add");
    if (Marked) M->IncludeDirective(TDirective::pdOverload);
    for (int i = 0; i < Total; ++i)
      Param(M, "p" + std::to_string(i), nullptr, EF::efValue_Param, i >= Required);
    return M;
  };
  TPascalStrucProcedure* Sub = Overload(C2, 0, 0);
  TPascalStrucProcedure* One = Overload(C2, 1, 1);
  TPascalStrucProcedure* OneOrTwo = Overload(C2, 1, 2);
  TPascalStrucProcedure* Inherited = Overload(C1, 1, 1);
  Overload(D, 1, 1);             // an unrelated class
  Overload(C2, 1, 1, false);     // not marked overload
  Overload(C2, 2, 2);            // two arguments required
  TPascalStrucFunction* AsFunc = Func(C2, "Add");
  AsFunc->IncludeDirective(TDirective::pdOverload);
  Param(AsFunc, "x");

  std::vector<TAbsSubprog*> Siblings;
  // Asks for overloads that take one argument and no generic arguments. One takes exactly one,
  // OneOrTwo leaves out its default, Inherited comes from the ancestor, and AsFunc is a function
  // in the other list and so comes last. Sub itself is not part of its siblings.
  GetOverloadSiblings(Sub, 1, 0, Siblings);
  const std::vector<TAbsSubprog*> Expected = {One, OneOrTwo, Inherited, AsFunc};
  EXPECT_EQ(Siblings, Expected);
  // No sibling with generic arguments exists.
  Siblings.clear();
  GetOverloadSiblings(Sub, 1, 1, Siblings);
  EXPECT_TRUE(Siblings.empty());
  // From the ancestor the descendant's overloads are not siblings.
  TList L;
  CollectOverloadSiblings(Inherited, 1, 0, L);
  // Siblings are looked for in the method's own class and upwards. TC1 has no other Add, and those
  // of TC2 lie below it.
  EXPECT_EQ(L.Count(), 0);
}

// An identifier list's positions by name key follow the list and every
// change of an element's name, as a walk over the list would find them.
TEST_F(UtilsTest, PositionsByNameKeyFollowTheListAndRenames) {
  TIdList& L = *Ids->StrucProcsList;
  TPascalType* C = Class("TC");
  auto Positions = [&](const char* Name) {
    std::vector<std::int32_t> R;
    // A position whose entry has been set to nil may still be handed out, so such entries are
    // skipped here before comparing.
    for (const std::int32_t I : L.PositionsOfKey(RunStringTable()->AddString(Name)))
      if (L.GetItem(I) != nullptr) R.push_back(I);
    return R;
  };
  // Filled by the first step and indexed by the later ones. The index in Subs equals the position
  // in the list only until nil entries are removed.
  std::vector<TPascalStrucProcedure*> Subs;
  struct TStep {
    const char* What;
    std::function<void()> Change;
    std::vector<std::int32_t> Expected;
    // The name asked for after the change.
    const char* Name = "add";
  };
  // Each step changes the list or a name and then asks again, so an index kept from the previous
  // question has to catch up. Removing the nil entry at position 2 moves Subs[3] from 3 to 2,
  // which turns the positions 1 and 3 into 1 and 2. Clearing an element takes its name but leaves
  // its entry: Subs[1] drops out of "add" and is found at position 1 again once it is named.
  const TStep Steps[] = {
      {"added", [&] { for (auto N : {"Add", "Other", "add"}) Subs.push_back(Proc(C, N)); },
       {0, 2}},
      {"one more after the first question", [&] { Subs.push_back(Proc(C, "ADD")); }, {0, 2, 3}},
      {"renamed into the name", [&] { Subs[1]->SetName("Add"); }, {0, 1, 2, 3}},
      {"renamed out of it", [&] { Subs[0]->SetName("Zap"); }, {1, 2, 3}},
      {"found under its new name", [] {}, {0}, "zap"},
      {"renamed away and back between two questions",
       [&] { Subs[2]->SetName("Zip"); Subs[2]->SetName("add"); }, {1, 2, 3}},
      {"renamed twice between two questions",
       [&] { Subs[3]->SetName("Zip"); Subs[3]->SetName("Zap"); }, {1, 2}},
      {"the second new name", [] {}, {0, 3}, "zap"},
      {"the first new name keeps none", [] {}, {}, "zip"},
      {"more renames between two questions than are logged",
       [&] {
         // The last round has i = 19999, which is odd, so the name ends as "Zap"; the next step
         // finds it at position 0. The rename of Subs[3] after the loop has to be noticed too.
         for (int i = 0; i < 20000; ++i) Subs[0]->SetName(i % 2 ? "Zap" : "Zop");
         Subs[3]->SetName("Add");
       },
       {1, 2, 3}},
      {"the last of those names", [] {}, {0}, "zap"},
      {"blanked", [&] { L.Items->SetListValue(2, nullptr); }, {1, 3}},
      {"compacted", [&] { L.RemoveNilPointers(); }, {1, 2}},
      {"added without a name", [&] { Subs.push_back(Proc(C, "")); }, {1, 2}},
      {"named later", [&] { Subs.back()->SetName("aDD"); }, {1, 2, 3}},
      {"cleared", [&] { Subs[1]->Clear(); }, {2, 3}},
      {"named after it was cleared", [&] { Subs[1]->SetName("Zap"); }, {0, 1}, "zap"},
  };
  for (const TStep& Step : Steps) {
    Step.Change();
    EXPECT_EQ(Positions(Step.Name), Step.Expected) << Step.What;
  }

  // A sibling renamed into the name after the first search is found.
  TPascalStrucProcedure* Sub = Proc(C, "Put");
  // A name that differs by one letter at first, so the first search finds nothing and the second
  // depends on the rename alone.
  TPascalStrucProcedure* Later = Proc(C, "Putt");
  for (auto* M : {Sub, Later}) M->IncludeDirective(TDirective::pdOverload);
  std::vector<TAbsSubprog*> Siblings;
  GetOverloadSiblings(Sub, 0, 0, Siblings);
  EXPECT_TRUE(Siblings.empty());
  Later->SetName("Put");
  GetOverloadSiblings(Sub, 0, 0, Siblings);
  EXPECT_EQ(Siblings, std::vector<TAbsSubprog*>{Later});
}

// ---------------------------------------------------------------------------
// A function's result last set to nil

TEST_F(UtilsTest, FunctionResultSetToNilLast) {
  // Index 1 stands for the expression nil in this test, and every other index for something else.
  Globals->RefExpressionHooks.ExpressionIsNil = [](std::uint32_t Index) { return Index == 1; };
  // Two locations share a conditional structure when they lie in the same
  // block of ten lines.
  TLocsInSameCondStructureFunc SameCond = [](TLoc A, TLoc B) {
    return A.Module == B.Module && A.Line / 10 == B.Line / 10;
  };
  struct Case {
    const char* Name;
    std::vector<TRef> Refs;
    bool Expected;
  };
  const Case Cases[] = {
      {"no references", {}, false},
      {"set to nil", {RefAt({5, 11}, TKindType::kfSet, 1)}, true},
      {"set to nil, then set in the same structure",
       {RefAt({5, 11}, TKindType::kfSet, 1), RefAt({5, 12}, TKindType::kfSet)},
       false},
      {"set to nil, then set elsewhere",
       {RefAt({5, 11}, TKindType::kfSet, 1), RefAt({5, 25}, TKindType::kfSet)},
       true},
      {"set to nil, then read in the same structure",
       {RefAt({5, 11}, TKindType::kfSet, 1), RefAt({5, 12}, TKindType::kfRead)},
       true},
      {"set, then set to nil",
       {RefAt({5, 11}, TKindType::kfSet), RefAt({5, 12}, TKindType::kfSet, 1)},
       true},
      {"only ordinary sets",
       {RefAt({5, 11}, TKindType::kfSet), RefAt({5, 12}, TKindType::kfSet)},
       false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new function for each case, so that references of an earlier case do not add up.
    TPascalFunction* F = NewPascalFunction("GetItem", TLoc{5, 10}, EF::efModuleGlobal_Scope);
    // The references belong to the result variable, not to the function, whose own references
    // would be its calls.
    for (const TRef& R : C.Refs) F->ResultVar()->Refs()->Add(R);
    EXPECT_EQ(FunctionResultSetToNilLast(F, SameCond), C.Expected);
  }
  EXPECT_FALSE(FunctionResultSetToNilLast(nullptr, SameCond));
}

}  // namespace
}  // namespace pooltest
