/*
 * Exercises Pascal type elements and their member lists by building small declarations and
 * comparing each query's answer, mostly by pointer, with the element that should be found. The
 * cases make elements through the fixture's store S, link them with SetPasType, SetOwner,
 * SetNestedOuter or SetHelps, and then query them. Giving a field or method an owner also files it
 * in that type's list, so the order of SetOwner calls decides which entry counts as newest. For a
 * type, the owner is its ancestor instead. A helper is linked from both sides, with SetHelps on
 * the helper and AddHelpedBy on the helped type, and descendants are entered in Ids.TypesList
 * before a helper has to reach them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "symbols/ElementTestSupport.h"

using namespace symtest;

namespace {

using TypeViews = ElementTest;
using TypeAncestors = ElementTest;
using MemberLookup = ElementTest;
using HelperLookup = ElementTest;
using MemberChanges = ElementTest;
using ManagedFields = ElementTest;
using TypeRelations = ElementTest;
using TypeClone = ElementTest;

using K = TKindType;

}  // namespace

// ---------------------------------------------------------------------------
// Steering and bottom types

TEST_F(TypeViews, BottomTypeFollowsTheAliasChainToItsEnd) {
  // The chain is TA to TB to TC. TC has no alias target and so answers itself, which is also where
  // a walk from TA has to stop.
  auto* C = S.Type("TC", KT::ktInt32);
  auto* B = S.Type("TB", KT::ktUnknown);
  auto* A = S.Type("TA", KT::ktUnknown);
  B->SetPasType(C);
  A->SetPasType(B);
  EXPECT_EQ(A->BottomType(), C);
  EXPECT_EQ(C->BottomType(), C);
  // A type that is its own alias target has to answer itself instead of being followed for ever.
  auto* Self = S.Type("TSelf", KT::ktUnknown);
  Self->SetPasType(Self);
  EXPECT_EQ(Self->BottomType(), Self);
  // A variable starts the walk at its declared type, so V goes through TA and TB to TC and reports
  // TC's kind although TA was created with an unknown one.
  auto* V = S.Typed(EC::ecPascalVariable, "V");
  V->SetPasType(A);
  EXPECT_EQ(V->BottomType(), C);
  EXPECT_EQ(V->PasTypeKind(), KT::ktInt32);
}

// A ring of three aliases has no last type, so the walk must notice the ring and fall back to the
// type where it began. For a variable that is its declared type, here TC. No link of the ring has
// a known kind, so the size comes out as 0.
TEST_F(TypeViews, CyclicAliasesEndAtTheTypeAsked) {
  auto* A = S.Type("TA", KT::ktUnknown);
  auto* B = S.Type("TB", KT::ktUnknown);
  auto* C = S.Type("TC", KT::ktUnknown);
  A->SetPasType(B);
  B->SetPasType(C);
  C->SetPasType(A);
  EXPECT_EQ(A->BottomType(), A);
  EXPECT_EQ(B->BottomType(), B);
  auto* V = S.Typed(EC::ecPascalVariable, "V");
  V->SetPasType(C);
  EXPECT_EQ(V->BottomType(), C);
  EXPECT_EQ(V->GetSizeInBytes(), 0);
}

// V has a kind but no type element, so its bottom type can only come from the predefined types of
// the run: ktInt32 leads to Integer and a size of 4. A kind without such an entry gives null, and
// the size is then 0 even though a kind is set.
TEST_F(TypeViews, UntypedElementsUseThePredefinedTypeOfTheirKind) {
  auto* Int = S.Type("Integer", KT::ktInt32);
  RunPredefined().PredefinedInteger = Int;
  auto* V = S.Typed(EC::ecPascalVariable, "V");
  V->SetPasTypeKind(KT::ktInt32);
  EXPECT_EQ(V->BottomType(), Int);
  EXPECT_EQ(V->GetSizeInBytes(), 4);
  V->SetPasTypeKind(KT::ktFloat);  // no predefined type stands for it
  EXPECT_EQ(V->BottomType(), nullptr);
  EXPECT_EQ(V->GetSizeInBytes(), 0);
}

TEST_F(TypeViews, SteeringAndDereferencedType) {
  auto* Arr = S.Type("TArr", KT::ktArrayDyn);
  auto* Elem = S.Type("TElem", KT::ktRecord);
  auto* V = S.Typed(EC::ecPascalVariable, "V");
  // With neither a declared type nor a base type there is nothing to steer by, and the answer is
  // null.
  EXPECT_EQ(V->SteeringType(), nullptr);
  V->SetPasType(Arr);
  EXPECT_EQ(V->SteeringType(), Arr);
  // V now has both types. The declared type is still TArr, but the base type takes precedence.
  V->SetBaseType(Elem);
  EXPECT_EQ(V->SteeringType(), Elem);
  EXPECT_EQ(Arr->SteeringType(), Arr);
  auto* P = S.Typed(EC::ecPascalVariable, "P");
  // P has no base type of its own, so both queries fall back to the declared type.
  P->SetPasType(Arr);
  EXPECT_EQ(P->DereferencedType(), Arr);
  EXPECT_EQ(P->BaseType(), Arr);
  // An element of the plain base class carries no type information, so the query answers null.
  TAbsBaseElement Plain("X", {5, 1}, EF::efInterfaced_Scope);
  EXPECT_EQ(Plain.BottomType(), nullptr);
}

// ---------------------------------------------------------------------------
// Ancestors

TEST_F(TypeAncestors, ClassAndInterfaceKindsGiveTheRootAncestor) {
  // Giving a type the class kind also assigns the root class as its ancestor, and the interface
  // kind assigns the root interface. A record gets no ancestor.
  auto* Base = S.Type("TBase", KT::ktClass);
  EXPECT_EQ(Base->Owner(), TObj);
  // Order matters here: the ancestor is set first and the kind second, so TBase is lost. To keep
  // an explicit ancestor, set the kind first, as the next test does for TMid.
  auto* D = S.Type("TDerived", KT::ktUnknown);
  D->SetOwner(Base);
  EXPECT_EQ(Base->Members().Count(), 0);  // an ancestor is no member
  D->SetPasTypeKind(KT::ktClass);         // replaces the ancestor by TObject
  EXPECT_EQ(D->Owner(), TObj);
  auto* I = S.Type("IFoo", KT::ktInterface);
  EXPECT_EQ(I->Owner(), IIntf);
  // The root types must not become their own ancestors when they receive their kind, or a walk up
  // from any class would circle at the root.
  TObj->SetPasTypeKind(KT::ktClass);
  EXPECT_EQ(TObj->Owner(), nullptr);
  IIntf->SetPasTypeKind(KT::ktInterface);
  EXPECT_EQ(IIntf->Owner(), nullptr);
  auto* R = S.Type("TRec", KT::ktRecord);
  EXPECT_EQ(R->Owner(), nullptr);
}

// An alias names the same type: it has the ancestors of the aliased class or
// interface, not the root type.
TEST_F(TypeAncestors, AnAliasOfAClassOrInterfaceHasItsAncestors) {
  struct TCase {
    const char* What;
    KT Kind;
  };
  const TCase Cases[] = {{"class", KT::ktClass}, {"interface", KT::ktInterface}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    auto* Base = S.Type("TBase", C.Kind);
    auto* Mid = S.Type("TMid", KT::ktUnknown);
    // The kind comes before the ancestor; the other way round the root type would replace TBase.
    Mid->SetPasTypeKind(C.Kind);
    Mid->SetOwner(Base);
    auto* Alias = S.Type("TAlias", KT::ktUnknown);
    // SetPasType gives the alias its kind too. The ancestor must then be TMid's ancestor TBase,
    // neither TMid itself nor the root that setting the kind alone would assign.
    Alias->SetPasType(Mid);
    EXPECT_EQ(Alias->PasTypeKind(), C.Kind);
    EXPECT_EQ(Alias->Owner(), Base);
    // An alias of the root type itself keeps the root as its ancestor.
    auto* Root = S.Type("TRootAlias", KT::ktUnknown);
    Root->SetPasType(C.Kind == KT::ktClass ? TObj : IIntf);
    EXPECT_EQ(Root->Owner(), C.Kind == KT::ktClass ? TObj : IIntf);
  }
}

TEST_F(TypeAncestors, DescendantByNameAndFrameworkClasses) {
  // "tbutton" and "tform" are interned, "tbevel" never is.
  auto* Button = Class("TButton");
  auto* Mine = Class("TMyButton", Button);
  // IsDescendantByName leaves out the type itself, while IsClassOrDescendantByName includes it.
  // The class tests such as IsButtonClass also accept the named class itself, so TButton passes.
  EXPECT_TRUE(Mine->IsDescendantByName(Key("tbutton")));
  EXPECT_FALSE(Mine->IsDescendantByName(Key("tmybutton")));
  EXPECT_TRUE(Mine->IsClassOrDescendantByName(Key("tmybutton")));
  EXPECT_TRUE(Mine->IsButtonClass());
  EXPECT_TRUE(Button->IsButtonClass());
  EXPECT_FALSE(Mine->IsLabelClass());
  EXPECT_FALSE(Mine->IsBevelClass());
  EXPECT_FALSE(Mine->IsClassWithFormRef());

  // Each row pairs an ancestor's name with the query that must recognise its descendants. The
  // query is held as a pointer to a member function so that one loop can call them all.
  struct Case {
    const char* Ancestor;
    bool (TPascalType::*Test)() const;
  } Cases[] = {
      {"TBevel", &TPascalType::IsBevelClass},
      {"TButtonControl", &TPascalType::IsButtonClass},
      {"TSpeedButton", &TPascalType::IsButtonClass},
      {"TCustomCheckBox", &TPascalType::IsCheckBoxClass},
      {"TCustomLabel", &TPascalType::IsLabelClass},
      {"TMenuItem", &TPascalType::IsMenuItemClass},
      {"TRadioButton", &TPascalType::IsRadioButtonClass},
      {"TCustomStaticText", &TPascalType::IsStaticTextClass},
      {"TForm", &TPascalType::IsClassWithFormRef},
  };
  for (const Case& C : Cases) {
    auto* A = Class(C.Ancestor);
    auto* T = Class("TMine", A);
    EXPECT_TRUE((T->*C.Test)()) << C.Ancestor;
    // The unrelated class is the counter-check: a query that simply answered true would pass the
    // line above but not this one.
    EXPECT_FALSE((Class("TOther")->*C.Test)()) << C.Ancestor;
  }
}

TEST_F(TypeAncestors, FormReferenceOfAField) {
  auto* Frame = Class("TMyFrame");
  auto* F = S.Typed(EC::ecPascalField, "Button1");
  // The field joins the class before its flag is set, so the class has to see the flag as it is at
  // the time of the question, not as it was when the field was filed.
  F->SetOwner(Frame);
  EXPECT_FALSE(Frame->IsClassWithFormRef());
  F->SetFormRef(true);
  EXPECT_TRUE(Frame->IsClassWithFormRef());
  auto* Rec = S.Type("TRec", KT::ktRecord);
  auto* G = S.Typed(EC::ecPascalField, "G");
  G->SetFormRef(true);
  G->SetOwner(Rec);
  EXPECT_FALSE(Rec->IsClassWithFormRef());  // only classes count their fields
}

TEST_F(TypeAncestors, ATypeThatIsItsOwnAncestorEndsEveryWalk) {
  // Two broken shapes are covered: TA and TB form a ring of two, and TSelf is a ring of one.
  auto* A = Class("TA");
  auto* B = Class("TB", A);
  A->SetOwner(B);  // broken source: A and B derive from each other
  auto* Self = Class("TSelf");
  Self->SetOwner(Self);
  for (TPascalType* T : {A, B, Self}) {
    // The names asked for below exist nowhere on the rings, so a walk has to go all the way round
    // before it can answer. A name that was found early would hide an endless loop.
    EXPECT_FALSE(T->IsDescendantByName(Key("tnothing")));
    EXPECT_FALSE(T->IsButtonClass());
    TAbsBaseElement* Obj = nullptr;
    EXPECT_FALSE(T->Members().GetMember(Key("missing"), Obj, TPascalIdKind::ikUnknown, -1, true));
    // The arguments are the name, the calling subprogram, the units it uses, whether to search
    // beyond the type's own lists, the argument count with -1 for any, and whether the type comes
    // from a typecast.
    EXPECT_EQ(T->GetTypeMember(Key("missing"), nullptr, {}, true, -1, false), nullptr);
    std::vector<TPascalType*> Helpers;
    T->GetHelpedBy(Helpers);
    EXPECT_TRUE(Helpers.empty());
    EXPECT_FALSE(T->IsMethodOfMeOrAncestor(S.Sub(EC::ecPascalStrucProcedure, "M")));
  }
  auto* M = Method(A, "M");
  EXPECT_FALSE(Class("TOther")->IsMethodOfMeOrDescendant(M));
  // A helper reaches both and the walk over descendants ends.
  Ids.TypesList->AddId(A);
  // TA is a descendant of TB and, through TB, of itself. The helper must still be entered once in
  // each type, which the two counts of 1 confirm.
  Ids.TypesList->AddId(B);
  auto* H = Class("THelper");
  H->SetHelps(A);
  A->AddHelpedBy(H);
  EXPECT_EQ(A->HelpedBy().Count(), 1);
  EXPECT_EQ(B->HelpedBy().Count(), 1);
  EXPECT_EQ(A->GetTypeMember(Key("missing"), nullptr, {}, true, -1, false), nullptr);
}

// ---------------------------------------------------------------------------
// Member lists and lookup

TEST_F(MemberLookup, MembersAndClassMembersAreSeparated) {
  auto* T = Class("TFoo");
  auto* Nested = S.Type("TInner", KT::ktClass);
  auto* NestedRec = S.Type("TInnerRec", KT::ktRecord);
  // ClassMember tells which of the two lists must receive the member. The deciding flags are set
  // before AddMember, because the list is chosen when the member is added.
  struct Case {
    TAbsBaseElement* Member;
    bool ClassMember;
  };
  auto* ClassMethod = S.Sub(EC::ecPascalStrucFunction, "Make");
  ClassMethod->SetFlag(EF::efClassMethod, true);
  auto* ClassVar = S.Typed(EC::ecPascalField, "Count");
  ClassVar->SetFlag(EF::efClassVar, true);
  auto* ClassProp = S.Typed(EC::ecPascalProperty, "Default");
  ClassProp->SetFlag(EF::efClassProperty, true);
  auto* Op = S.Sub(EC::ecPascalOperator, "Add");
  auto* NestedConst = S.Typed(EC::ecPascalConstant, "Max");
  NestedConst->SetFlag(EF::efNestedConstant, true);
  // Flags are not the sole criterion: an operator and a nested class go to the class members
  // without one, whereas a nested record and a constructor go to the ordinary members.
  const Case Cases[] = {
      {ClassMethod, true},
      {ClassVar, true},
      {ClassProp, true},
      {Op, true},
      {NestedConst, true},
      {Nested, true},
      {NestedRec, false},
      {S.Typed(EC::ecPascalField, "FValue"), false},
      {S.Typed(EC::ecPascalConstant, "Plain"), false},
      {S.Sub(EC::ecPascalStrucProcedure, "Run"), false},
      {S.Sub(EC::ecPascalConstructor, "Create"), false},
  };
  for (const Case& C : Cases) {
    T->AddMember(C.Member);
    // Adding appends, so the newest member must be the last entry of the expected list.
    const TMembers& L = C.ClassMember ? T->ClassMembers() : T->Members();
    EXPECT_EQ(L[L.Count() - 1], C.Member) << C.Member->Name();
  }
  EXPECT_EQ(T->ClassMembers().Count(), 6);
  EXPECT_EQ(T->Members().Count(), 5);
  EXPECT_TRUE(T->HasMembers());
  std::vector<TAbsBaseElement*> L;
  // GetMembers returns 5 entries, not 11: the six class members are left out.
  T->GetMembers(L);
  EXPECT_EQ(L.size(), 5u);
  // Nested types arrive through their outer type.
  auto* Inner2 = S.Type("TInner2", KT::ktRecord);
  Inner2->SetNestedOuter(T);
  EXPECT_EQ(T->Members()[T->Members().Count() - 1], Inner2);
  // Setting the same outer type again must not file the nested type twice, so the count stays at
  // 6.
  Inner2->SetNestedOuter(T);
  EXPECT_EQ(T->Members().Count(), 6);
}

TEST_F(MemberLookup, NewestDeclarationFirstAndArgumentCounts) {
  auto* T = Class("TFoo");
  auto* First = Method(T, "Run");
  // The two numbers are the total of parameters and how many of them are required. Equal numbers
  // mean that exactly that many arguments are accepted.
  S.SetParams(First, 1, 1);
  auto* Second = Method(T, "Run");
  S.SetParams(Second, 2, 2);
  auto* F = S.Typed(EC::ecPascalField, "Run");  // not a subprogram: counts do not apply
  (void)F;
  const auto RunKey = Key("run");
  TAbsBaseElement* Obj = nullptr;
  ASSERT_TRUE(T->Members().GetMember(RunKey, Obj, TPascalIdKind::ikUnknown, -1, false));
  EXPECT_EQ(Obj, Second);
  // Two entries are called Run. A count of 1 rules out the newer one, which takes exactly 2
  // arguments, so the search goes on to the older one.
  ASSERT_TRUE(T->Members().GetMember(RunKey, Obj, TPascalIdKind::ikUnknown, 1, false));
  EXPECT_EQ(Obj, First);
  EXPECT_FALSE(T->Members().GetMember(RunKey, Obj, TPascalIdKind::ikUnknown, 3, false));
  // Obj still held the previous hit. A failed lookup has to reset it to null, so callers do not go
  // on with a stale member.
  EXPECT_EQ(Obj, nullptr);
  EXPECT_FALSE(T->Members().GetMember(RunKey, Obj, TPascalIdKind::ikFunc, -1, false));
  ASSERT_TRUE(T->Members().GetMember(RunKey, Obj, TPascalIdKind::ikProc, 2, false));
  EXPECT_EQ(Obj, Second);
  // Default parameters widen the accepted counts.
  auto* Opt = Method(T, "Opt");
  // Two parameters with one required accept 1 or 2 arguments; 0 and 3 are refused.
  S.SetParams(Opt, 2, 1);
  for (int N : {1, 2}) EXPECT_EQ(T->GetTypeMember(Key("opt"), nullptr, {}, false, N, false), Opt);
  for (int N : {0, 3}) EXPECT_EQ(T->GetTypeMember(Key("opt"), nullptr, {}, false, N, false), nullptr);
}

// The same questions to a short list and to one grown long by older
// members, before and after the list and its members' names change: the
// newest entry that passes the kind and argument-count filters answers.
TEST_F(MemberLookup, LongListsAnswerAsShortOnesThroughRenamesRemovalsAndAdditions) {
  using IK = TPascalIdKind;
  // One question to the list and the entry it must yield; a null Expected means that the lookup
  // has to fail.
  struct Lookup {
    const char* Name;
    IK Kind;
    std::int32_t NumArgs;
    TAbsBaseElement* Expected;
  };
  // The same steps run with no older members and with 300. The expected answers differ only where
  // a filler itself is the entry asked for.
  for (const int Older : {0, 300}) {
    SCOPED_TRACE(Older);
    auto* T = Class("TForm1");
    std::vector<TAbsBaseElement*> Fillers;
    // The fillers are filed first and are therefore older than all entries added below.
    for (int i = 0; i < Older; ++i) {
      Fillers.push_back(S.Typed(EC::ecPascalField, "F" + std::to_string(i)));
      Fillers.back()->SetOwner(T);
    }
    auto* RunOne = Method(T, "Run");
    S.SetParams(RunOne, 1, 1);
    auto* RunTwo = Method(T, "Run");
    S.SetParams(RunTwo, 2, 2);
    // The different spelling is deliberate: names match regardless of case, so this function is
    // the newest entry for "run".
    auto* RunFunc = Method(T, "RUN", 5, EF::efPublic_Member, EC::ecPascalStrucFunction);
    S.SetParams(RunFunc, 0, 0);
    auto* ValueField = S.Typed(EC::ecPascalField, "Value");
    ValueField->SetOwner(T);
    auto* ValueProp = S.Typed(EC::ecPascalProperty, "Value");
    ValueProp->SetOwner(T);
    auto* Late = S.Typed(EC::ecPascalField, "");  // named only after it was filed
    Late->SetOwner(T);
    // In the short run there is no filler, so a search for "f0" has to fail.
    TAbsBaseElement* const FirstFiller = Older ? Fillers.front() : nullptr;
    auto Check = [&](const char* Stage, std::initializer_list<Lookup> Lookups) {
      for (const Lookup& L : Lookups) {
        TAbsBaseElement* Obj = nullptr;
        const bool Found = T->Members().GetMember(Key(L.Name), Obj, L.Kind, L.NumArgs, false);
        EXPECT_EQ(Obj, L.Expected) << Stage << ": " << L.Name << " kind " << int(L.Kind) << " args "
                                   << L.NumArgs;
        EXPECT_EQ(Found, L.Expected != nullptr) << Stage << ": " << L.Name;
      }
    };
    // Late was filed with an empty name. Naming it now changes neither the list's length nor its
    // order, yet the lookup must find it under the new name.
    Late->SetName("Late");
    // For "run" with 2 arguments, the newest entry RunFunc takes none and is passed over, and
    // RunTwo answers. For ikFunc with 1 argument, RunFunc is the sole function and refuses the
    // count, so nothing is found.
    Check("as declared", {
                             {"run", IK::ikUnknown, -1, RunFunc},
                             {"run", IK::ikProc, -1, RunTwo},
                             {"run", IK::ikProc, 1, RunOne},
                             {"run", IK::ikUnknown, 2, RunTwo},
                             {"run", IK::ikUnknown, 0, RunFunc},
                             {"run", IK::ikFunc, 1, nullptr},
                             {"run", IK::ikUnknown, 3, nullptr},
                             {"value", IK::ikUnknown, -1, ValueProp},
                             {"value", IK::ikUnknown, 5, ValueProp},  // no subprogram: counts do not apply
                             {"value", IK::ikProc, -1, nullptr},
                             {"late", IK::ikUnknown, -1, Late},
                             {"f0", IK::ikUnknown, -1, FirstFiller},
                             {"missing", IK::ikUnknown, -1, nullptr},
                         });
    // Renames: away from a name, onto a name an older entry had, and of an
    // entry filed long before.
    RunFunc->SetName("Walk");
    Late->SetName("Value");
    if (Older) Fillers[5]->SetName("Run");
    // The renamed filler is a field, so argument counts do not filter it. In the long list it
    // therefore answers "run" with 0 or 3 arguments, which both remaining subprograms refuse,
    // although it is older than they are.
    TAbsBaseElement* const RunField = Older ? Fillers[5] : nullptr;
    Check("renamed", {
                         {"run", IK::ikUnknown, -1, RunTwo},
                         {"run", IK::ikUnknown, 0, RunField},
                         {"run", IK::ikUnknown, 3, RunField},
                         {"walk", IK::ikFunc, -1, RunFunc},
                         {"value", IK::ikUnknown, -1, Late},
                         {"value", IK::ikProc, -1, nullptr},
                         {"late", IK::ikUnknown, -1, nullptr},
                         {"f5", IK::ikUnknown, -1, nullptr},
                     });
    // Removal takes out the first entry of the name: the renamed filler, or
    // the one-argument Run; every later entry moves up one place.
    T->RemoveMember(Key("run"));
    // In the long list the filler at place 5 has gone and F6 has moved from place 6 to 5. Finding
    // "f6" shows that the lookup follows the shifted positions, not remembered ones.
    Check("one removed", {
                             {"run", IK::ikUnknown, -1, RunTwo},
                             {"run", IK::ikUnknown, 1, Older ? RunOne : nullptr},
                             {"run", IK::ikUnknown, 3, nullptr},
                             {"value", IK::ikUnknown, -1, Late},
                             {"f6", IK::ikUnknown, -1, Older ? Fillers[6] : nullptr},
                         });
    auto* RunThree = Method(T, "Run");
    S.SetParams(RunThree, 3, 3);
    auto* ValueAgain = S.Typed(EC::ecPascalField, "Value");
    ValueAgain->SetOwner(T);
    Check("added", {
                       {"run", IK::ikUnknown, -1, RunThree},
                       {"run", IK::ikProc, 2, RunTwo},
                       {"run", IK::ikUnknown, 3, RunThree},
                       {"value", IK::ikUnknown, -1, ValueAgain},
                   });
    // An element cleared (its name gone) is no longer found by it.
    ValueAgain->Clear();
    // With the newest Value cleared, the next older entry of that name answers, which is Late
    // since its second renaming.
    Check("cleared", {{"value", IK::ikUnknown, -1, Late}});
    T->Members().Clear();
    Check("list emptied", {
                              {"run", IK::ikUnknown, -1, nullptr},
                              {"f0", IK::ikUnknown, -1, nullptr},
                          });
    T->Members().Add(RunTwo);
    // The list has one entry again. "walk" was filed before the emptying and must not come back
    // from what the lookup remembered of the old contents.
    Check("refilled", {{"run", IK::ikUnknown, -1, RunTwo}, {"walk", IK::ikUnknown, -1, nullptr}});
  }
}

// The report pass asks from several threads at once. After each rename the
// first questions find the long list's filing stale and file it anew while
// the other threads may still read the old filing.
TEST_F(MemberLookup, ThreadsAskingALongListAfterRenamesAllGetTheNewestAnswers) {
  constexpr int kMembers = 200;
  constexpr int kRounds = 12;
  constexpr int kThreads = 8;
  auto* T = Class("TForm1");
  std::vector<TAbsBaseElement*> Members;
  // All keys are made here on one thread, so the workers below do nothing but query the list.
  std::vector<std::int32_t> Keys, MovedKeys;
  for (int i = 0; i < kMembers; ++i) {
    Members.push_back(S.Typed(EC::ecPascalField, "F" + std::to_string(i)));
    Members.back()->SetOwner(T);
    Keys.push_back(Key("f" + std::to_string(i)));
  }
  for (int r = 0; r < kRounds; ++r) MovedKeys.push_back(Key("moved" + std::to_string(r)));
  for (int r = 0; r < kRounds; ++r) {
    // Round r renames the member at place r * 7: F0 in round 0, F7 in round 1, up to F77 in round
    // 11.
    Members[static_cast<std::size_t>(r * 7)]->SetName("Moved" + std::to_string(r));
    // The workers merely count wrong answers, and they do so concurrently, hence the atomic. The
    // expectation is checked once after they have ended.
    std::atomic<int> Wrong{0};
    // The latch lets all eight threads go at the same moment, so their first questions after the
    // rename coincide. Without it the first thread could have refiled the list before the others
    // started.
    std::latch Start(kThreads);
    {
      // The vector lives in an inner block because a jthread joins when destroyed. All workers
      // have ended before Wrong is read and before the next round renames a member.
      std::vector<std::jthread> Threads;
      for (int t = 0; t < kThreads; ++t)
        Threads.emplace_back([&] {
          Start.arrive_and_wait();
          TAbsBaseElement* Obj = nullptr;
          for (int i = 0; i < kMembers; ++i) {
            // Members renamed up to this round must no longer be found by their old names. In
            // round 2 these are the members at places 0, 7 and 14, while F21 still answers to its
            // old name.
            const bool Moved = i % 7 == 0 && i / 7 <= r;
            T->Members().GetMember(Keys[static_cast<std::size_t>(i)], Obj,
                                   TPascalIdKind::ikUnknown, -1, false);
            if (Obj != (Moved ? nullptr : Members[static_cast<std::size_t>(i)])) ++Wrong;
          }
          // The names given in earlier rounds are asked for again as well, since a later refiling
          // must not lose them.
          for (int m = 0; m <= r; ++m) {
            T->Members().GetMember(MovedKeys[static_cast<std::size_t>(m)], Obj,
                                   TPascalIdKind::ikUnknown, -1, false);
            if (Obj != Members[static_cast<std::size_t>(m * 7)]) ++Wrong;
          }
        });
    }
    EXPECT_EQ(Wrong.load(), 0) << "round " << r;
  }
}

TEST_F(MemberLookup, AncestorsAreSearchedInTheSameKindOfList) {
  auto* Base = Class("TBase");
  auto* D = Class("TDerived", Base);
  auto* Inherited = Method(Base, "Inherited");
  auto* ClassM = S.Sub(EC::ecPascalStrucFunction, "Make");
  ClassM->SetFlag(EF::efClassMethod, true);
  ClassM->SetOwner(Base);
  TAbsBaseElement* Obj = nullptr;
  // The last argument of GetMember decides whether the ancestors' lists are searched too.
  EXPECT_TRUE(D->Members().GetMember(Key("inherited"), Obj, TPascalIdKind::ikUnknown, -1, true));
  EXPECT_EQ(Obj, Inherited);
  EXPECT_FALSE(D->Members().GetMember(Key("inherited"), Obj, TPascalIdKind::ikUnknown, -1, false));
  // The climb stays within one kind of list: Inherited is an ordinary member of TBase and is not
  // found from the class members of TDerived. ExistsMember keeps to the same rule.
  EXPECT_FALSE(D->ClassMembers().GetMember(Key("inherited"), Obj, TPascalIdKind::ikUnknown, -1, true));
  EXPECT_TRUE(D->ClassMembers().GetMember(Key("make"), Obj, TPascalIdKind::ikUnknown, -1, true));
  EXPECT_EQ(Obj, ClassM);
  EXPECT_TRUE(D->Members().ExistsMember(Key("inherited")));
  EXPECT_FALSE(D->Members().ExistsMember(Key("make")));
  // Through the type: members, then class members.
  EXPECT_EQ(D->GetTypeMember(Key("make"), nullptr, {}, true, -1, false), ClassM);
  // The last argument confines the search to the type itself. With true the inherited method is
  // not found; with false the ancestors are included.
  EXPECT_EQ(D->GetImplementedMethod(Key("make"), TPascalIdKind::ikUnknown, false), ClassM);
  EXPECT_EQ(D->GetImplementedMethod(Key("inherited"), TPascalIdKind::ikProc, true), nullptr);
  EXPECT_EQ(D->GetImplementedMethod(Key("inherited"), TPascalIdKind::ikProc, false), Inherited);
}

TEST_F(MemberLookup, VisibilityDropsMembersTheCallerMayNotSee) {
  // A protected member of a class in unit 5, looked up from unit 7.
  auto* Base = Class("TBase", nullptr, 5);
  auto* Prot = Method(Base, "Prot", 5, EF::efProtected_Member);
  auto* Derived = Class("TDerived", Base, 7);
  auto* DerivedMethod = Method(Derived, "Work", 7);
  // Proc lies in unit 8, outside the units of both classes, and belongs to no class, so it may not
  // see the protected member through either of them.
  auto* Proc = S.Sub(EC::ecPascalProcedure, "Proc", {8, 50});
  const auto PK = Key("prot");
  EXPECT_EQ(Base->GetTypeMember(PK, Proc, {}, true, -1, false), nullptr);
  EXPECT_EQ(Derived->GetTypeMember(PK, Proc, {}, true, -1, false), nullptr);
  // The same lookup succeeds for a method of TDerived, because a descendant of TBase may use its
  // protected members from another unit.
  EXPECT_EQ(Derived->GetTypeMember(PK, DerivedMethod, {}, true, -1, false), Prot);
  EXPECT_EQ(Base->GetTypeMember(PK, nullptr, {}, true, -1, false), Prot);  // no caller: no check
  // Enumerated types do not check visibility.
  auto* E = S.Type("TEnum", KT::ktEnum, {5, 1});
  auto* V = S.Typed(EC::ecPascalConstant, "Hidden", {5, 2});
  // Strict private is the narrowest scope used here. The value is found all the same, from another
  // unit, because the owner is an enumerated type.
  V->SetClassScope(EF::efStrictPrivate_Member);
  V->SetOwner(E);
  EXPECT_EQ(E->GetTypeMember(Key("hidden"), Proc, {}, true, -1, false), V);
}

TEST_F(MemberLookup, TypecastedSteeringTypeSkipsTheHelpers) {
  auto* T = Class("TFoo", nullptr, 5);
  auto* Own = Method(T, "Show", 5);
  auto* H = Class("TFooHelper", nullptr, 5);
  H->SetHelps(T);
  T->AddHelpedBy(H);
  auto* Helped = Method(H, "Show", 5);
  const auto SK = Key("show");
  // The helper's Show hides the type's own. It is skipped when the type comes from a typecast, the
  // last argument, and when the search is kept to the type's own lists, the fourth argument.
  EXPECT_EQ(T->GetTypeMember(SK, nullptr, {}, true, -1, false), Helped);
  EXPECT_EQ(T->GetTypeMember(SK, nullptr, {}, true, -1, true), Own);
  EXPECT_EQ(T->GetTypeMember(SK, nullptr, {}, false, -1, false), Own);
}

TEST_F(MemberLookup, ConstructorsOperatorsAndInterfaces) {
  auto* Base = Class("TBase");
  auto* BaseCreate = Method(Base, "Create", 5, EF::efPublic_Member, EC::ecPascalConstructor);
  S.SetParams(BaseCreate, 0, 0);
  auto* D = Class("TDerived", Base);
  EXPECT_EQ(D->GetConstructor(0), nullptr);  // ancestors are not searched
  auto* C1 = Method(D, "Create", 5, EF::efPublic_Member, EC::ecPascalConstructor);
  S.SetParams(C1, 1, 1);
  auto* C2 = Method(D, "CreateNew", 5, EF::efPublic_Member, EC::ecPascalConstructor);
  // CreateNew accepts 1 or 2 arguments and Create exactly 1, so both fit a call with 1.
  // GetConstructor takes the earlier entry, unlike a lookup by name, where the newest wins.
  S.SetParams(C2, 2, 1);
  EXPECT_EQ(D->GetConstructor(1), C1);  // the first in list order
  EXPECT_EQ(D->GetConstructor(2), C2);
  EXPECT_EQ(D->GetConstructor(0), nullptr);
  EXPECT_EQ(Base->GetConstructor(0), BaseCreate);

  auto* R = S.Type("TVec", KT::ktRecord);
  auto* Op = S.Sub(EC::ecPascalOperator, "Add");
  Op->SetOwner(R);
  EXPECT_TRUE(R->HasOperator(Key("add")));
  auto* Shadow = S.Sub(EC::ecPascalStrucFunction, "Add");
  // The flag puts the function in the class members, the same list as the operator. There it is
  // the newer entry called Add, and since it is no operator the answer turns to false.
  Shadow->SetFlag(EF::efClassMethod, true);
  Shadow->SetOwner(R);
  EXPECT_FALSE(R->HasOperator(Key("add")));  // the newest entry of the name decides

  auto* I = S.Type("IRunner", KT::ktInterface);
  Method(I, "Run");
  auto* Impl = Class("TImpl");
  EXPECT_FALSE(Impl->HasInterface());
  // TImpl declares no Run of its own; the name is found through the interface it lists.
  Impl->AddInterface(I);
  EXPECT_TRUE(Impl->HasInterface());
  EXPECT_EQ(Impl->NumInterfaces(), 1);
  EXPECT_TRUE(Impl->MemberExistsInInterface(Key("run")));
  EXPECT_FALSE(Impl->MemberExistsInInterface(Key("walk")));
}

TEST_F(MemberLookup, FieldsOfVariantParts) {
  auto* R = S.Type("TRec", KT::ktRecord);
  auto* A = S.Typed(EC::ecPascalField, "A");
  auto* B = S.Typed(EC::ecPascalField, "B");
  B->SetFlag(EF::efIsVariantField, true);
  // The flag marks a field as part of the variant section, and the index says which branch it
  // belongs to.
  SetCaseBranchIndex(B, 1);
  auto* C = S.Typed(EC::ecPascalField, "C");
  C->SetFlag(EF::efIsVariantField, true);
  SetCaseBranchIndex(C, 3);
  auto* P = S.Typed(EC::ecPascalProperty, "P");  // not exactly a field
  for (auto* F : {A, B, C, P}) F->SetOwner(R);
  std::vector<TAbsTypedElement*> Fields;
  // The counters start at -1 so that one left unwritten fails the checks.
  std::int32_t Branches = -1, Static = -1, Variant = -1;
  R->Members().CopyFieldsToList(Fields, Branches, Static, Variant);
  EXPECT_EQ(Fields, (std::vector<TAbsTypedElement*>{A, B, C}));
  // The branch count is the highest index met, not the number of branches with fields: 1 and 3 are
  // in use, and the result is 3.
  EXPECT_EQ(Branches, 3);
  EXPECT_EQ(Static, 1);
  EXPECT_EQ(Variant, 2);
  Fields.clear();
  R->Members().CopyVariantFieldsToList(Fields, Branches);
  EXPECT_EQ(Fields, (std::vector<TAbsTypedElement*>{B, C}));
  EXPECT_EQ(Branches, 3);
}

// ---------------------------------------------------------------------------
// Helpers

TEST_F(HelperLookup, HelpersOfTwoUnitsArePickedByModuleAndUsesList) {
  // TFoo in unit 5 with helpers in units 6 and 7; both add Extra.
  auto* T = Class("TFoo", nullptr, 5);
  auto* HB = Class("TFooHelperB", nullptr, 6);
  HB->SetHelps(T);
  T->AddHelpedBy(HB);
  auto* ExtraB = Method(HB, "Extra", 6);
  auto* HC = Class("TFooHelperC", nullptr, 7);
  HC->SetHelps(T);
  T->AddHelpedBy(HC);
  auto* ExtraC = Method(HC, "Extra", 7);
  const auto EK = Key("extra");
  auto* InC = S.Sub(EC::ecPascalProcedure, "InC", {7, 40});
  auto* InB = S.Sub(EC::ecPascalProcedure, "InB", {6, 40});
  auto* Third = S.Sub(EC::ecPascalProcedure, "Third", {8, 40});
  // The caller's own unit decides first: code in unit 7 gets the helper from unit 7 and code in
  // unit 6 the one from unit 6, whichever helper was added last.
  EXPECT_EQ(T->GetTypeMember(EK, InC, {}, true, -1, false), ExtraC);
  EXPECT_EQ(T->GetTypeMember(EK, InB, {}, true, -1, false), ExtraB);
  const TModIndex UsesBC[] = {6, 7};
  const TModIndex UsesCB[] = {7, 6};
  // Unit 8 declares no helper, so the uses list decides, and its last matching unit wins: 6, 7
  // selects the helper of unit 7, and 7, 6 that of unit 6.
  EXPECT_EQ(T->GetTypeMember(EK, Third, UsesBC, true, -1, false), ExtraC);
  EXPECT_EQ(T->GetTypeMember(EK, Third, UsesCB, true, -1, false), ExtraB);
  // A helper declared in the type's own unit wins.
  auto* HA = Class("TFooHelperA", nullptr, 5);
  HA->SetHelps(T);
  T->AddHelpedBy(HA);
  auto* ExtraA = Method(HA, "Extra", 5);
  // The caller sits in unit 7, which has a helper of its own, and unit 7 is also last in the uses
  // list. The helper from the type's unit 5 still comes before both.
  EXPECT_EQ(T->GetTypeMember(EK, InC, UsesBC, true, -1, false), ExtraA);
  // Without a uses entry and from a third unit the helpers do not apply.
  EXPECT_EQ(Class("TBar", nullptr, 8)->GetTypeMember(EK, Third, {}, true, -1, false), nullptr);
}

TEST_F(HelperLookup, HelpersReachDescendantsAndHelpedTypes) {
  auto* Base = Class("TBase", nullptr, 5);
  auto* D = Class("TDerived", Base, 5);
  auto* DD = Class("TDerived2", D, 5);
  auto* Rec = S.Type("TRec", KT::ktRecord, {5, 1});
  for (auto* T : {Base, D, DD, Rec}) Ids.TypesList->AddId(T);
  auto* H = Class("TBaseHelper", nullptr, 5);
  H->SetHelps(Base);
  Base->AddHelpedBy(H);
  // AddHelpedBy was called on TBase alone. It passes the helper on to TDerived and, two levels
  // down, to TDerived2, but not to the unrelated record.
  EXPECT_EQ(D->HelpedByItem(0), H);
  EXPECT_EQ(DD->HelpedByItem(0), H);
  EXPECT_EQ(Rec->HelpedBy().Count(), 0);
  // Not to itself, nor to a helper.
  H->AddHelpedBy(H);
  EXPECT_EQ(H->HelpedBy().Count(), 0);
  Base->AddHelpedBy(Base);
  // The single entry is still the helper added before; the attempt to add TBase to itself changed
  // nothing.
  EXPECT_EQ(Base->HelpedBy().Count(), 1);
  // The own helpers first, then those of the ancestors, without repeats.
  auto* H2 = Class("TDerivedHelper", nullptr, 5);
  H2->SetHelps(D);
  D->AddHelpedBy(H2);
  std::vector<TPascalType*> L;
  DD->GetHelpedBy(L);
  // The result names H once, although TDerived2 and its ancestors each hold it in their own list.
  EXPECT_EQ(L, (std::vector<TPascalType*>{H, H2}));
  L.clear();
  D->GetHelpedBy(L);
  EXPECT_EQ(L, (std::vector<TPascalType*>{H, H2}));
  // A helper's lookup ends in the type it helps.
  auto* BaseMember = Method(Base, "Original", 5);
  // The helper declares no Original, so the name is found through the type set with SetHelps. With
  // the wider search off, the next line gets null.
  EXPECT_EQ(H->GetTypeMember(Key("original"), nullptr, {}, true, -1, false), BaseMember);
  EXPECT_EQ(H->GetTypeMember(Key("original"), nullptr, {}, false, -1, false), nullptr);
}

TEST_F(HelperLookup, CandidatesFromAnAncestorAreRefused) {
  // The helper's own lookup reaches TObject's Free through the helper's
  // ancestors; TObject is an ancestor of the helped type, so that candidate
  // is refused and the type's own lookup finds the same Free itself.
  auto* Free = Method(TObj, "Free", 1);
  auto* T = Class("TFoo", nullptr, 5);
  auto* H = Class("TFooHelper", nullptr, 5);
  H->SetHelps(T);
  T->AddHelpedBy(H);
  EXPECT_EQ(T->GetTypeMember(Key("free"), nullptr, {}, true, -1, false), Free);
}

// ---------------------------------------------------------------------------
// Changing members

TEST_F(MemberChanges, RemoveMemberDeletesTheFirstOwnEntry) {
  auto* Base = Class("TBase");
  auto* Inh = Method(Base, "Run");
  auto* D = Class("TDerived", Base);
  auto* First = Method(D, "Run");
  auto* Second = Method(D, "Run");
  // Removal takes the oldest entry of the name, whereas a lookup returns the newest. With two
  // entries called Run, the second one is left.
  D->RemoveMember(Key("run"));
  ASSERT_EQ(D->Members().Count(), 1);
  EXPECT_EQ(D->Members()[0], Second);
  (void)First;
  D->RemoveMember(Key("run"));
  D->RemoveMember(Key("run"));  // only the ancestor has it now
  EXPECT_EQ(D->Members().Count(), 0);
  EXPECT_EQ(Base->Members()[0], Inh);
  auto* CM = S.Sub(EC::ecPascalStrucFunction, "Make");
  CM->SetFlag(EF::efClassMethod, true);
  CM->SetOwner(D);
  // Make is in the class members, so removal by name has to cover that list too.
  D->RemoveMember(Key("make"));
  EXPECT_EQ(D->ClassMembers().Count(), 0);
}

TEST_F(MemberChanges, ReplaceMemberTypeForTypedMembersOnly) {
  // T plays the part of a generic parameter. It is used in three places that must all be replaced:
  // as a declared type, as a base type and in a class variable, which is kept in the other list.
  auto* Param = S.Type("T", KT::ktUnknown);
  auto* Int = S.Type("Integer", KT::ktInt32);
  auto* G = Class("TBox");
  auto* Value = S.Typed(EC::ecPascalField, "Value");
  Value->SetPasType(Param);
  Value->SetOwner(G);
  auto* Items = S.Typed(EC::ecPascalField, "Items");
  Items->SetBaseType(Param);
  Items->SetOwner(G);
  auto* ClassVar = S.Typed(EC::ecPascalField, "Shared");
  ClassVar->SetFlag(EF::efClassVar, true);
  ClassVar->SetPasType(Param);
  ClassVar->SetOwner(G);
  auto* Prop = S.Typed(EC::ecPascalProperty, "Item");
  Prop->SetOwner(G);
  // This property has the same name as the member Item but belongs to no type. The replacement
  // looks up the default property by name among the members, so G ends up with Prop.
  auto* OldDefault = S.Typed(EC::ecPascalProperty, "Item");
  G->SetDefaultProperty(OldDefault);
  auto* M = Method(G, "Get");
  G->ReplaceMemberType(Param, Int);
  EXPECT_EQ(Value->PasType(), Int);
  // The kind follows the new type; with the kind left unknown, the field would have Integer as its
  // type but not behave like one.
  EXPECT_EQ(Value->PasTypeKind(), KT::ktInt32);
  EXPECT_EQ(Items->BaseType(), Int);
  EXPECT_EQ(ClassVar->PasType(), Int);
  EXPECT_EQ(G->DefaultProperty(), Prop);
  EXPECT_EQ(M->PasType(), nullptr);
}

TEST_F(MemberChanges, TotalMembersSize) {
  RunPredefined().PredefinedInteger = S.Type("Integer", KT::ktInt32);
  RunPredefined().PredefinedByte = S.Type("Byte", KT::ktUInt8);
  auto* R = S.Type("TRec", KT::ktRecord);
  auto* A = S.Typed(EC::ecPascalField, "A");
  A->SetPasType(RunPredefined().PredefinedInteger);
  auto* B = S.Typed(EC::ecPascalField, "B");
  B->SetPasType(RunPredefined().PredefinedByte);
  // Of the variant branches, the first one counts towards the size, together with the fields that
  // have no branch.
  SetCaseBranchIndex(B, 1);
  auto* C = S.Typed(EC::ecPascalField, "C");  // second variant branch: not counted
  C->SetPasType(RunPredefined().PredefinedInteger);
  SetCaseBranchIndex(C, 2);
  auto* Self = S.Typed(EC::ecPascalField, "Self");  // the record itself: not counted
  Self->SetPasType(R);
  for (auto* F : {A, B, C, Self}) F->SetOwner(R);
  Method(R, "NotAField");
  // The result is 4 bytes for A plus 1 for B, with no padding between or after them. The method
  // takes no space.
  EXPECT_EQ(R->GetTotalMembersSize(), 5);
  std::int32_t Size = 0;
  EXPECT_TRUE(GetTypeSizeInBytes(R, Size));
  EXPECT_EQ(Size, 5);
}

TEST_F(MemberChanges, RecordsContainingEachOtherHaveASize) {
  RunPredefined().PredefinedInteger = S.Type("Integer", KT::ktInt32);
  auto* R1 = S.Type("TR1", KT::ktRecord);
  auto* R2 = S.Type("TR2", KT::ktRecord);
  auto* A = S.Typed(EC::ecPascalField, "A");
  A->SetPasType(R2);
  A->SetOwner(R1);
  auto* B = S.Typed(EC::ecPascalField, "B");
  B->SetPasType(R1);
  B->SetOwner(R2);
  auto* N = S.Typed(EC::ecPascalField, "N");
  N->SetPasType(RunPredefined().PredefinedInteger);
  N->SetOwner(R2);
  // Measuring TR1 enters TR2 through A. There B leads back to TR1, which is already being measured
  // and counts 0, and N adds 4.
  EXPECT_EQ(R1->GetTotalMembersSize(), 4);  // ends; the inner R1 adds nothing
}

TEST_F(MemberChanges, SetMembersFromTypeAliasSharesTheElements) {
  auto* Src = Class("TSrc");
  auto* M = Method(Src, "M");
  auto* CM = S.Sub(EC::ecPascalStrucFunction, "CM");
  CM->SetFlag(EF::efClassMethod, true);
  CM->SetOwner(Src);
  auto* Dst = Class("TDst");
  Method(Dst, "Old");
  // The call replaces the lists instead of extending them, so Old is gone. Both types now hold the
  // same elements, whose owner is still TSrc, and a change to one of them shows in both.
  Dst->SetMembersFromTypeAlias(Src);
  ASSERT_EQ(Dst->Members().Count(), 1);
  EXPECT_EQ(Dst->Members()[0], M);
  EXPECT_EQ(Dst->ClassMembers()[0], CM);
  EXPECT_EQ(M->Owner(), Src);
}

// ---------------------------------------------------------------------------
// Managed fields

TEST_F(ManagedFields, RecordsWithManagedFields) {
  struct Field {
    KT Kind;
    bool ResultVar = false;
  };
  // WithManaged expects at least one managed field, Managed expects that there are fields and all
  // of them are managed. A Unicode string beside an integer gives the first flag alone. Result
  // variables are not counted, and wide strings, short strings and variants are not treated as
  // managed here.
  struct Case {
    std::vector<Field> Fields;
    bool WithManaged;
    bool Managed;
  } Cases[] = {
      {{{KT::ktUnicodeString}, {KT::ktAnsiString}}, true, true},
      {{{KT::ktUnicodeString}, {KT::ktInt32}}, true, false},
      {{{KT::ktArrayDyn}, {KT::ktInterface}}, true, true},
      {{{KT::ktWideString}, {KT::ktShortString}, {KT::ktVariant}}, false, false},
      {{{KT::ktUnicodeString, true}}, false, false},
      {{}, false, false},
  };
  for (const Case& C : Cases) {
    auto* R = S.Type("TRec", KT::ktRecord);
    for (const Field& F : C.Fields) {
      auto* E = S.Typed(EC::ecPascalField, "F");
      E->SetPasTypeKind(F.Kind);
      E->SetFlag(EF::efIsResultVar, F.ResultVar);
      E->SetOwner(R);
    }
    // The flags are worked out from the fields present at this call, so it has to come after the
    // fields have been added.
    R->CheckManagedFields();
    EXPECT_EQ(R->HasFlag(EF::efRecordWithManagedField), C.WithManaged);
    EXPECT_EQ(R->HasFlag(EF::efManagedRecord), C.Managed);
  }
}

TEST_F(ManagedFields, ManagedRecordFieldsAndRecordsWithoutFields) {
  // A member of a record: typed by a type element or by a simple kind.
  const auto Member = [&](TPascalType* Owner, EC Class, const char* Name, TPascalType* Type,
                          KT Kind = KT::ktUnknown) {
    auto* M = S.Typed(Class, Name);
    if (Type != nullptr) {
      M->SetPasType(Type);
    } else {
      M->SetPasTypeKind(Kind);
    }
    M->SetOwner(Owner);
  };
  auto* Inner = S.Type("TInner", KT::ktRecord);
  Member(Inner, EC::ecPascalField, "S", nullptr, KT::ktUnicodeString);
  // Inner is checked before Outer so that its flags already stand when a field of its type is
  // judged.
  Inner->CheckManagedFields();
  ASSERT_TRUE(Inner->HasFlag(EF::efManagedRecord));
  auto* Outer = S.Type("TOuter", KT::ktRecord);
  Member(Outer, EC::ecPascalField, "Inner", Inner);
  // A property holds no value: it does not count as a field.
  Member(Outer, EC::ecPascalProperty, "Prop", nullptr, KT::ktInt32);
  // If the integer property counted as a field, it would cost Outer the efManagedRecord flag.
  Outer->CheckManagedFields();
  EXPECT_TRUE(Outer->HasFlag(EF::efRecordWithManagedField));
  EXPECT_TRUE(Outer->HasFlag(EF::efManagedRecord));
  // A field that is not managed makes a record with a managed field only.
  auto* Mixed = S.Type("TMixed", KT::ktRecord);
  Member(Mixed, EC::ecPascalField, "Inner", Inner);
  Member(Mixed, EC::ecPascalField, "Count", nullptr, KT::ktInt32);
  Mixed->CheckManagedFields();
  EXPECT_TRUE(Mixed->HasFlag(EF::efRecordWithManagedField));
  EXPECT_FALSE(Mixed->HasFlag(EF::efManagedRecord));
  // Methods only: no field, so no managed record.
  auto* OnlyMethods = S.Type("TMethods", KT::ktRecord);
  Method(OnlyMethods, "Run");
  OnlyMethods->CheckManagedFields();
  EXPECT_FALSE(OnlyMethods->HasFlag(EF::efManagedRecord));
  // Flags are never cleared here.
  Inner->Members().Clear();
  // The record has no fields left, which would not earn the flag afresh. The flag stays, so a
  // record that has lost its managed fields is not downgraded by checking it again.
  Inner->CheckManagedFields();
  EXPECT_TRUE(Inner->HasFlag(EF::efManagedRecord));
}

// ---------------------------------------------------------------------------
// Relations

TEST_F(TypeRelations, TypeAliases) {
  auto* Base = S.Type("TBase", KT::ktInt32);
  auto* A = S.Type("TA", KT::ktUnknown);
  auto* B = S.Type("TB", KT::ktUnknown);
  auto* Lone1 = S.Type("TLone1", KT::ktInt32);
  auto* Lone2 = S.Type("TLone2", KT::ktInt32);
  A->SetPasType(Base);
  B->SetPasType(Base);
  // The relation holds in both directions, and also between two types that share one alias target,
  // as TA and TB do.
  EXPECT_TRUE(A->IsTypeAlias(Base));
  EXPECT_TRUE(Base->IsTypeAlias(A));
  EXPECT_TRUE(A->IsTypeAlias(B));
  // Both types have a null alias target. Comparing the targets alone would make them equal, so the
  // null case has to be excluded.
  EXPECT_FALSE(Lone1->IsTypeAlias(Lone2));  // neither has an alias target
  EXPECT_FALSE(Lone1->IsTypeAlias(nullptr));
}

TEST_F(TypeRelations, MethodsOfTypesAncestorsAndDescendants) {
  auto* Base = Class("TBase");
  auto* D = Class("TDerived", Base);
  auto* H = Class("TBaseHelper");
  H->SetHelps(Base);
  Base->AddHelpedBy(H);
  auto* BaseM = Method(Base, "B");
  auto* DM = Method(D, "D");
  auto* HM = Method(H, "H");
  auto* Loose = S.Sub(EC::ecPascalProcedure, "Loose");
  EXPECT_TRUE(Base->IsMethodOfMe(BaseM));
  // A method of a helper counts as a method of the type it helps.
  EXPECT_TRUE(Base->IsMethodOfMe(HM));
  EXPECT_FALSE(Base->IsMethodOfMe(DM));
  EXPECT_FALSE(Base->IsMethodOfMe(Loose));
  EXPECT_FALSE(Base->IsMethodOfMe(nullptr));
  EXPECT_TRUE(Base->IsMethodOfMeOrDescendant(DM));
  EXPECT_FALSE(D->IsMethodOfMeOrDescendant(BaseM));
  EXPECT_TRUE(D->IsMethodOfMeOrAncestor(BaseM));
  // HM belongs to the helper of TBase. TDerived reaches it by climbing to its ancestor and looking
  // at the helpers there.
  EXPECT_TRUE(D->IsMethodOfMeOrAncestor(HM));
  EXPECT_FALSE(Base->IsMethodOfMeOrAncestor(DM));
  EXPECT_FALSE(Base->IsMethodOfMeOrDescendant(Loose));
}

// The answer comes from the references of elements in the identifier lists that have this type. A
// read is not enough; one kfFreed reference on a variable or field is.
TEST_F(TypeRelations, AnyObjectFreed) {
  auto* T = Class("TFoo");
  auto* V = S.Typed(EC::ecPascalVariable, "V");
  V->SetPasType(T);
  Ids.VarsList->AddId(V);
  EXPECT_FALSE(T->AnyObjectFreed(Ids));
  V->Refs()->Add(RefAt({5, 9}, {K::kfRead}));
  EXPECT_FALSE(T->AnyObjectFreed(Ids));
  auto* F = S.Typed(EC::ecPascalField, "F");
  F->SetPasType(T);
  F->Refs()->Add(RefAt({5, 10}, {K::kfFreed}));
  Ids.FieldsList->AddId(F);
  EXPECT_TRUE(T->AnyObjectFreed(Ids));
  EXPECT_FALSE(Class("TOther")->AnyObjectFreed(Ids));
}

// ---------------------------------------------------------------------------
// Lifecycle and cloning

TEST_F(TypeClone, CloningAGenericClassCopiesBothMemberLists) {
  auto* Param = S.Type("T", KT::ktUnknown);
  auto* G = Class("TBox");
  G->AddGenericParam(Param);
  G->SetNumGenericParams(1);
  auto* Value = S.Typed(EC::ecPascalField, "Value");
  Value->SetPasType(Param);
  // The filing order fixes the places checked below: Value, Get, Inner and Prop become members 0
  // to 3, while Make goes to the class members.
  Value->SetOwner(G);
  auto* Get = Method(G, "Get");
  auto* Make = S.Sub(EC::ecPascalStrucFunction, "Make");
  Make->SetFlag(EF::efClassMethod, true);
  Make->SetOwner(G);
  auto* Inner = S.Type("TInner", KT::ktRecord);
  Inner->SetNestedOuter(G);
  auto* Prop = S.Typed(EC::ecPascalProperty, "Items");
  Prop->SetOwner(G);
  G->SetDefaultProperty(Prop);
  auto* Intf = S.Type("IBox", KT::ktInterface);
  G->AddInterface(Intf);

  auto* Inst = S.Make<TPascalType>();
  // S is passed as the maker of the member copies and records each request in S.Made, which the
  // checks below read.
  Inst->Clone(*G, &S, {6, 3}, nullptr);
  ASSERT_EQ(Inst->Members().Count(), 4);
  ASSERT_EQ(Inst->ClassMembers().Count(), 1);
  const TAbsBaseElement* Originals[] = {Value, Get, Inner, Prop};
  for (int i = 0; i < 4; ++i) {
    const TAbsBaseElement* N = Inst->Members()[i];
    EXPECT_NE(N, Originals[i]);
    EXPECT_EQ(N->NameKey(), Originals[i]->NameKey());
    EXPECT_EQ(N->ElementClass(), Originals[i]->ElementClass());
    // Each copy points back to the template member it came from and keeps that member's
    // declaration place, although the instance itself is given a location in another unit.
    EXPECT_EQ(N->BaseGenericType(), Originals[i]);
    EXPECT_EQ(N->DeclarationBeginsLoc(), Originals[i]->DeclarationBeginsLoc());
  }
  EXPECT_EQ(Inst->Members()[0]->Owner(), Inst);
  EXPECT_EQ(Inst->Members()[1]->Owner(), Inst);
  // The nested type belongs to the instance as its outer type and keeps its
  // own ancestor.
  auto* InnerCopy = static_cast<TPascalType*>(Inst->Members()[2]);
  EXPECT_EQ(InnerCopy->NestedOuter(), Inst);
  EXPECT_EQ(InnerCopy->Owner(), nullptr);
  EXPECT_NE(Inst->ClassMembers()[0], Make);
  EXPECT_EQ(Inst->ClassMembers()[0]->Owner(), Inst);
  // The default property is still the template's own element, not the copy at place 3, and the
  // interface entry is shared in the same way. ReplaceMemberType later finds the property again by
  // name.
  EXPECT_EQ(Inst->DefaultProperty(), Prop);
  EXPECT_EQ(Inst->InterfaceItem(0), Intf);
  EXPECT_EQ(G->Members().Count(), 4);  // the template keeps its own
  EXPECT_FALSE(S.Made.front().OwnerIsInterface);

  // The instance receives its type argument.
  auto* Int = S.Type("Integer", KT::ktInt32);
  Inst->ReplaceMemberType(Param, Int);
  EXPECT_EQ(static_cast<TAbsTypedElement*>(Inst->Members()[0])->PasType(), Int);
  // The replacement must not reach the template, whose field still needs the open parameter for
  // further instances.
  EXPECT_EQ(Value->PasType(), Param);
}

TEST_F(TypeClone, InterfaceMembersAreMadeAsInterfaceMembers) {
  auto* I = S.Type("IRun", KT::ktInterface);
  Method(I, "Run", 5, EF::efPublic_Member, EC::ecPascalStrucFunction);
  auto* Copy = S.Make<TPascalType>();
  Copy->Clone(*I, &S, {6, 1}, nullptr);
  ASSERT_EQ(S.Made.size(), 1u);
  // The maker is told that the owner is an interface, which it was not for the class in the
  // previous test.
  EXPECT_TRUE(S.Made[0].OwnerIsInterface);
  EXPECT_EQ(S.Made[0].Name, "Run");
  EXPECT_EQ(Copy->Owner(), IIntf);
}

TEST_F(TypeClone, ATypeAmongItsOwnMembersIsNotClonedIntoItself) {
  auto* T = S.Type("TWeird", KT::ktRecord);
  // TWeird becomes an entry in its own member list, followed by Run. Cloning that entry like a
  // nested type would clone TWeird again without end, so it is left out and the copy has one
  // member.
  T->SetNestedOuter(T);  // broken source
  Method(T, "Run");
  auto* Copy = S.Make<TPascalType>();
  Copy->Clone(*T, &S, {6, 1}, nullptr);
  EXPECT_EQ(Copy->Members().Count(), 1);
}

TEST_F(TypeClone, ClearEmptiesTheLists) {
  auto* T = Class("TFoo");
  Method(T, "Run");
  // Every property checked after Clear gets some content first; otherwise the checks would pass on
  // an untouched type. A null entry is enough for the event properties, as only their emptiness is
  // tested.
  T->AddInterface(IIntf);
  T->SetHelps(TObj);
  T->EventProperties().push_back(nullptr);
  T->SetDefaultProperty(S.Typed(EC::ecPascalProperty, "P"));
  T->Clear();
  EXPECT_FALSE(T->HasMembers());
  EXPECT_FALSE(T->HasInterface());
  EXPECT_FALSE(T->IsHelper());
  EXPECT_TRUE(T->EventProperties().empty());
  EXPECT_EQ(T->DefaultProperty(), nullptr);
  EXPECT_EQ(T->Owner(), nullptr);
  EXPECT_EQ(T->PasTypeKind(), KT::ktUnknown);
  // Clearing removes the entries but not the lists' ties: they still know their type and which of
  // the two kinds they are, so the type can be filled again.
  EXPECT_EQ(T->Members().OwningType(), T);
  EXPECT_TRUE(T->ClassMembers().IsClassMembers());
}
