/*
 * Exercises the elements of a Pascal symbol table: names, flags, locations, generics, owners,
 * visibility, references and cloning. The alias names all stand for one fixture, so GoogleTest
 * reports the tests in groups although they share the same helpers and start from a newly built
 * fixture. A typical test makes elements through S, Class or Method, links them with setters and
 * then queries the result. Names also depend on shared run state in Globals, whose string table
 * and AfterParsing switch some tests change halfway. The order of the setter calls matters in
 * several tests, because some setters also reset, file or copy data. The last test needs no
 * fixture and drives TChainGuard alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "symbols/ElementTestSupport.h"

using namespace symtest;

namespace {

using ElementNames = ElementTest;
using ElementFlagsAndDirectives = ElementTest;
using ElementLocations = ElementTest;
using ElementGenerics = ElementTest;
using ElementOwners = ElementTest;
using ElementVisibility = ElementTest;
using ElementReferences = ElementTest;
using ElementLifecycle = ElementTest;

// N counts copies of S, not bytes: 31 copies of a four-byte character give 124 bytes. Zero or a
// negative N gives an empty string.
std::string Repeat(std::string_view S, int N) {
  std::string R;
  for (int i = 0; i < N; ++i) R += S;
  return R;
}

// Hands Clone a scope chosen by the test. The other answers are fixed to neutral ones, so the
// scope is the one thing that differs between contexts.
class FakeContext : public TElementContext {
 public:
  explicit FakeContext(TElementFlags Scope) : FScope(Scope) {}
  TLoc LastIdLoc() const override { return UndefinedLoc; }
  bool InInitializationCode() const override { return false; }
  bool InFinalizationCode() const override { return false; }
  TElementFlags CurrScope() const override { return FScope; }

 private:
  TElementFlags FScope;
};

}  // namespace

// ---------------------------------------------------------------------------
// Names

TEST_F(ElementNames, KeepTheirDeclaredCasingAndCompareByKey) {
  // Capitals are remembered for the first 64 units only. This name is 1 + 62 + 1 = 64 units long,
  // so its last capital just fits, while the first capital of Over is one unit too far and is
  // shown in lower case.
  const std::string Long64 = "A" + Repeat("b", 62) + "C";  // capitals at units 0 and 63
  const std::string Over = Repeat("x", 64) + "ABCDEF";      // capitals at units 64..69
  // Two-unit characters count twice towards the 64: 31 of them fill units
  // 0..61, so A and B (62, 63) keep their case and C (64) does not.
  const std::string Astral = Repeat("\xF0\x9D\x92\xB3", 31) + "ABC";
  struct Case {
    std::string Declared;
    std::string Shown;
  } Cases[] = {
      {"TFoo", "TFoo"},
      {"tFOO", "tFOO"},
      {"x", "x"},
      {Long64, Long64},
      {Over, Repeat("x", 64) + "abcdef"},
      {"\xC3\x84rger_Zeit", "\xC3\x84rger_Zeit"},  // non-ASCII letters stay as written
      {Astral, Repeat("\xF0\x9D\x92\xB3", 31) + "ABc"},
  };
  // The key is expected to be that of the whole name in ASCII lower case. A capital past the limit
  // is therefore lost for display but makes no difference to lookups.
  for (const Case& C : Cases) {
    TAbsElement E(C.Declared, {5, 1});
    EXPECT_EQ(E.Name(), C.Shown) << C.Declared;
    EXPECT_EQ(E.NameKey(), Key(AsciiLowerCase(C.Declared))) << C.Declared;
  }
  // Both elements share one key, yet each shows its own spelling, so the casing must belong to the
  // element and not to the key.
  TAbsElement A("TFoo", {5, 1});
  TAbsElement B("tfoo", {5, 2});
  EXPECT_EQ(A.NameKey(), B.NameKey());
  EXPECT_EQ(A.Name(), "TFoo");
  EXPECT_EQ(B.Name(), "tfoo");
}

TEST_F(ElementNames, ReadBackLowerCaseWhenTheTableKeptAnotherSpelling) {
  // The table is case-insensitive and keeps the first spelling interned.
  Globals->StringTable->AddString("TFORM");
  // Both names find the entry already interned as TFORM. An element that returned the table's text
  // directly would show TFORM twice; it has to start from lower case and put back its own
  // capitals.
  TAbsElement E("TForm", {5, 1});
  TAbsElement F("tform", {5, 2});
  EXPECT_EQ(E.Name(), "TForm");
  EXPECT_EQ(F.Name(), "tform");
}

TEST_F(ElementNames, EmptyNameKeepsThePreviousOneAndRenameIsFollowed) {
  TAbsElement E("TFirst", {5, 1});
  EXPECT_EQ(E.Name(), "TFirst");  // read once, so it is cached
  // Setting an empty name is ignored rather than clearing the element, so SetName cannot be used
  // to make an element nameless.
  E.SetName("");
  EXPECT_EQ(E.Name(), "TFirst");
  const auto FirstKey = E.NameKey();
  E.SetName("TSecond");
  EXPECT_NE(E.NameKey(), FirstKey);
  EXPECT_EQ(E.Name(), "TSecond");
  // The key does not change here, so a cached text that was dropped only on a new key would still
  // read TSecond. The setter has to drop it for a change of casing too.
  E.SetName("tsecond");  // same key, other casing
  EXPECT_EQ(E.Name(), "tsecond");
  // A default-constructed element has key 0, which stands for no name and reads back as an empty
  // string.
  TAbsElement Empty;
  EXPECT_EQ(Empty.NameKey(), 0);
  EXPECT_EQ(Empty.Name(), "");
}

// The warning needs two things at once: the spellings match when case is ignored, and they differ
// when it is not. A different name such as MyValue2 is no casing mistake.
TEST_F(ElementNames, WarnIsBadNameCaseFindsOtherCapitalsOnly) {
  TAbsElement E("MyValue", {5, 1});
  EXPECT_TRUE(E.WarnIsBadNameCase("myvalue"));
  EXPECT_TRUE(E.WarnIsBadNameCase("MYVALUE"));
  EXPECT_FALSE(E.WarnIsBadNameCase("MyValue"));
  EXPECT_FALSE(E.WarnIsBadNameCase("MyValue2"));
  // A plain name is read where the element keeps it, without a copy.
  std::string Scratch;
  // The buffer is for names that have to be put together. That it stays empty shows that this
  // result does not live in it.
  EXPECT_EQ(E.NameIn(Scratch), "MyValue");
  EXPECT_TRUE(Scratch.empty());
  TAbsElement Unnamed;
  // An empty spelling against a missing name counts as equal, so it gives no warning.
  EXPECT_FALSE(Unnamed.WarnIsBadNameCase(""));
  EXPECT_EQ(Unnamed.NameIn(Scratch), "");
}

TEST_F(ElementNames, QualifiedNameAndModuleName) {
  auto* T = S.Type("TRec", KT::ktRecord);
  auto* F = S.Typed(EC::ecPascalField, "Value");
  // Read once before and once after the owner is set, which shows that the qualified name follows
  // the current owner and is not frozen at the first read.
  EXPECT_EQ(F->QualifiedName(), "Value");
  F->SetOwner(T);
  EXPECT_EQ(F->QualifiedName(), "TRec.Value");
  EXPECT_EQ(T->QualifiedName(), "TRec");

  // Maps module indexes to unit names. F was made at the default location, which lies in unit 5,
  // so it reports Vcl.Forms; dropping the scope leaves Forms, and a name without a dot stays
  // whole.
  UnitNames = {{5, "Vcl.Forms"}, {6, "Plain"}};
  EXPECT_EQ(F->ModuleName(), "Vcl.Forms");
  EXPECT_EQ(F->ModuleNameWithoutUnitScope(), "Forms");
  auto* G = S.Typed(EC::ecPascalVariable, "G", {6, 3});
  EXPECT_EQ(G->ModuleNameWithoutUnitScope(), "Plain");
}

TEST_F(ElementNames, WithoutARunNothingIsStored) {
  // The run state is reached through free functions, not through the fixture. With none set they
  // must answer null and false instead of following the pointer.
  SetSymbolRunState(nullptr);
  EXPECT_EQ(RunStringTable(), nullptr);
  EXPECT_FALSE(RunAfterParsing());
  // Puts the fixture's state back, because the pointer set above is not local to this test.
  SetSymbolRunState(Globals.get());
}

// ---------------------------------------------------------------------------
// Flags and directives

TEST_F(ElementFlagsAndDirectives, StorageSizes) {
  // Checked at compile time. Eight bytes give 64 bits, enough for directive 59, and twelve bytes
  // give 96 bits, enough for flag 88. Fixing the ordinals also catches an enumerator inserted
  // ahead of them.
  static_assert(sizeof(TDirectiveSet) == 8);
  static_assert(sizeof(TElementFlagsSet) == 12);
  static_assert(static_cast<int>(TElementFlags::efPossiblyUsed) == 88);
  static_assert(static_cast<int>(TDirective::pdWriteonly) == 59);
  static_assert(static_cast<int>(TPascalIdKind::ikPropInstance) == 34);
  TAbsElement E;
  E.IncludeDirective(TDirective::pdOverload);
  // Ordinal 59 lies in the upper half of the 64 bits, so a shift done in 32 bits would lose it or
  // hit another directive.
  E.IncludeDirective(TDirective::pdWriteonly);
  EXPECT_TRUE(E.HasDirective(TDirective::pdOverload));
  EXPECT_TRUE(E.HasDirective(TDirective::pdWriteonly));
  EXPECT_FALSE(E.HasDirective(TDirective::pdVirtual));
}

TEST_F(ElementFlagsAndDirectives, GroupsHoldAtMostOneMember) {
  TAbsBaseElement E("X", {5, 1}, EF::efInterfaced_Scope);
  EXPECT_EQ(E.Scope(), EF::efInterfaced_Scope);
  // The group setter first removes whichever member of the group was set, which is why the
  // interfaced flag is gone below.
  E.SetScope(EF::efLocal_Scope);
  EXPECT_EQ(E.Scope(), EF::efLocal_Scope);
  EXPECT_FALSE(E.HasFlag(EF::efInterfaced_Scope));
  // Two members set behind the group's back: the first in enumeration
  // order answers.
  E.SetFlag(EF::efSystem_Scope, true);
  // efLocal_Scope is still set at this point, because SetFlag writes one flag and does no group
  // clean-up. Code that wants a single scope has to go through SetScope.
  EXPECT_EQ(E.Scope(), EF::efSystem_Scope);
  // efNone and values beyond the set only clear.
  E.SetScope(EF::efNone);
  EXPECT_EQ(E.Scope(), EF::efNone);
  E.SetClassScope(EF::efProtected_Member);
  // The set has room for 96 flags, so 100 has no bit of its own. The call must still clear the
  // protected flag set just before, without writing outside the set.
  E.SetClassScope(static_cast<TElementFlags>(100));
  EXPECT_EQ(E.ClassScope(), EF::efNone);
  // The one flag left is efDeclared, which the constructor set from the location in unit 5. It
  // belongs to neither group, so clearing them does not touch it.
  EXPECT_EQ(E.Flags(), TElementFlagsSet{EF::efDeclared});
  // Other groups and single flags are untouched by a group setter.
  E.SetMustKeep(true);
  E.SetFlagGroup(TElementFlagGroup::fgParamType, EF::efVar_Param);
  E.SetClassScope(EF::efPublic_Member);
  EXPECT_TRUE(E.MustKeep());
  EXPECT_EQ(E.FlagGroup(TElementFlagGroup::fgParamType), EF::efVar_Param);
}

TEST_F(ElementFlagsAndDirectives, IntrinsicImpliesPredefined) {
  TAbsElement E;
  E.SetIntrinsic(false);
  EXPECT_FALSE(E.Intrinsic());
  // Turning the mark on also sets the predefined mark. It works one way: passing false later takes
  // back neither.
  E.SetIntrinsic(true);
  EXPECT_TRUE(E.Intrinsic());
  EXPECT_TRUE(E.PreDefined());
  E.SetIntrinsic(false);  // changes nothing
  EXPECT_TRUE(E.Intrinsic());
}

TEST_F(ElementFlagsAndDirectives, ScopeTexts) {
  // Each flag goes through both text functions. A flag foreign to the function gives the fallback,
  // which is "Unknown scope" for scopes but an empty string for class scopes.
  struct Case {
    TElementFlags F;
    const char* Scope;
    const char* ClassScope;
  } Cases[] = {
      {EF::efSystem_Scope, "System", ""},
      {EF::efInterfaced_Scope, "Interfaced", ""},
      {EF::efModuleGlobal_Scope, "Global", ""},
      {EF::efLocal_Scope, "Local", ""},
      {EF::efNone, "Unknown scope", ""},
      {EF::efPrivate_Member, "Unknown scope", "Private"},
      {EF::efStrictPrivate_Member, "Unknown scope", "Strict Private"},
      {EF::efProtected_Member, "Unknown scope", "Protected"},
      {EF::efStrictProtected_Member, "Unknown scope", "Strict Protected"},
      {EF::efPublic_Member, "Unknown scope", "Public"},
      {EF::efPublished_Member, "Unknown scope", "Published"},
      {EF::efAutomated_Member, "Unknown scope", "Automated"},
      {EF::efPubOrPub_Member, "Unknown scope", "Public/Published"},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(ScopeToStr(C.F), C.Scope);
    EXPECT_EQ(ClassScopeToStr(C.F), C.ClassScope);
  }
  // Scope and class scope are separate groups, so one element can hold a member of each and report
  // both.
  TAbsBaseElement E("X", {5, 1}, EF::efModuleGlobal_Scope);
  E.SetClassScope(EF::efStrictProtected_Member);
  EXPECT_EQ(E.ScopeStr(), "Global");
  EXPECT_EQ(E.ClassScopeStr(), "Strict Protected");
}

TEST_F(ElementFlagsAndDirectives, ClassFamiliesAndSubprogramKinds) {
  // The first argument is the class asked about and the second its possible ancestor. The relation
  // spans several levels: an operator is a function and, through that, a subprogram.
  EXPECT_TRUE(ElementClassInherits(EC::ecPascalOperator, EC::ecPascalFunction));
  EXPECT_TRUE(ElementClassInherits(EC::ecPascalOperator, EC::ecAbsSubprog));
  EXPECT_TRUE(ElementClassInherits(EC::ecPascalConstructor, EC::ecPascalFunction));
  EXPECT_TRUE(ElementClassInherits(EC::ecPascalProperty, EC::ecPascalField));
  EXPECT_TRUE(ElementClassInherits(EC::ecPascalFieldInstance, EC::ecAbsPascalVariable));
  EXPECT_TRUE(ElementClassInherits(EC::ecJumpLabel, EC::ecAbsBaseElement));
  EXPECT_FALSE(ElementClassInherits(EC::ecModule, EC::ecAbsBaseElement));
  EXPECT_FALSE(ElementClassInherits(EC::ecDfmObject, EC::ecAbsBaseElement));
  EXPECT_FALSE(ElementClassInherits(EC::ecPascalField, EC::ecPascalProperty));
  // A constructor counts as a function but a destructor does not, so a check for the function
  // family misses destructors.
  EXPECT_FALSE(ElementClassInherits(EC::ecPascalDestructor, EC::ecPascalFunction));
  EXPECT_STREQ(ElementClassName(EC::ecPascalType), "TPascalType");

  struct Case {
    EC Class;
    TPascalIdKind Kind;
  } Cases[] = {
      {EC::ecPascalFunction, TPascalIdKind::ikFunc},
      {EC::ecPascalStrucFunction, TPascalIdKind::ikFunc},
      {EC::ecPascalProcedure, TPascalIdKind::ikProc},
      {EC::ecPascalStrucProcedure, TPascalIdKind::ikProc},
      {EC::ecPascalConstructor, TPascalIdKind::ikConstructor},
      {EC::ecPascalDestructor, TPascalIdKind::ikDestructor},
      {EC::ecPascalOperator, TPascalIdKind::ikOperator},
      {EC::ecModuleBlock, TPascalIdKind::ikUnknown},
      {EC::ecAbsSubprog, TPascalIdKind::ikUnknown},
  };
  // The kind follows from the element class alone. Module blocks and the abstract subprogram class
  // are made by the same helper but have no identifier kind, so they give ikUnknown.
  for (const Case& C : Cases) EXPECT_EQ(S.Sub(C.Class, "S")->PascalIdKind(), C.Kind);
  EXPECT_EQ(S.Type("T", KT::ktRecord)->PascalIdKind(), TPascalIdKind::ikUnknown);
}

// ---------------------------------------------------------------------------
// Locations

TEST_F(ElementLocations, DeclaredAndModuleIndex) {
  struct Case {
    TLoc Loc;
    bool Predefined;
    bool Declared;
    TModIndex Module;
  } Cases[] = {
      {{5, 10}, false, true, 5},
      {{1, 10}, true, false, 1},    // a predefined element of the System unit
      {{1, 10}, false, false, -1},  // module 1 without the predefined mark
      {{-1, -1}, false, false, -1},
  };
  // The predefined mark is set after construction and decides whether module 1 is reported. At {1,
  // 10} the constructor does not mark the element as declared, so without the predefined mark the
  // index is -1 although the location names module 1.
  for (const Case& C : Cases) {
    TAbsElement E("X", C.Loc);
    E.SetPreDefined(C.Predefined);
    EXPECT_EQ(E.Declared(), C.Declared);
    EXPECT_EQ(E.ModuleIndex(), C.Module);
  }
  TAbsElement Blank;
  EXPECT_FALSE(Blank.Declared());
  EXPECT_EQ(Blank.ModuleIndex(), -1);
}

TEST_F(ElementLocations, EndLineFollowsBeginAndBoundsLocWithin) {
  TAbsElement E("X", {5, 10});
  // Until an end line is set, the declaration is one line long and ends where it begins.
  EXPECT_EQ(E.DeclarationEndsLine(), 10);
  // Only a line is stored for the end; its module is taken from the beginning, which gives {5,
  // 14}.
  E.SetDeclarationEndsLine(14);
  EXPECT_EQ(E.DeclarationEndsLoc(), (TLoc{5, 14}));
  EXPECT_EQ(E.SourceStop(), (TLoc{5, 14}));
  EXPECT_EQ(E.SourceStart(), (TLoc{5, 10}));
  EXPECT_TRUE(E.LocWithin({5, 10}));
  EXPECT_TRUE(E.LocWithin({5, 14}));
  EXPECT_FALSE(E.LocWithin({5, 15}));
  EXPECT_FALSE(E.LocWithin({6, 12}));
  E.SetDeclarationBeginsLoc({5, 20});
  EXPECT_EQ(E.DeclarationEndsLine(), 20);
  EXPECT_TRUE(E.IsDeclaredAtLocation({5, 20}));
  EXPECT_FALSE(E.IsDeclaredAtLocation({5, 10}));
}

TEST_F(ElementLocations, AtLocationByDeclarationOrByReference) {
  auto* V = S.Typed(EC::ecPascalVariable, "V", {5, 3});
  V->Refs()->Add(RefAt({6, 8}, {TKindType::kfRead}));
  EXPECT_TRUE(V->IsAtLocation({5, 3}));
  EXPECT_TRUE(V->IsAtLocation({6, 8}));
  EXPECT_FALSE(V->IsAtLocation({6, 9}));
  // The root class is asked as well; here the declaration alone gives the match.
  TAbsElement Plain("P", {5, 3});
  EXPECT_TRUE(Plain.IsAtLocation({5, 3}));
}

TEST_F(ElementLocations, ScopeEndsAtTheCodeEndOfTheSubprogramOfALocal) {
  auto* Global = S.Typed(EC::ecPascalVariable, "G", {5, 3}, EF::efModuleGlobal_Scope);
  // No subprogram bounds a unit-level element, so its scope is given an end far below its
  // declaration in the same module.
  EXPECT_EQ(Global->ScopeEnds(), (TLoc{5, 999999}));
  auto* Sub = S.Sub(EC::ecPascalProcedure, "P", {5, 20});
  Sub->SetCodeEndsLoc({5, 40});
  auto* Local = S.Typed(EC::ecPascalVariable, "L", {5, 21}, EF::efLocal_Scope);
  Local->SetSubProgOwner(Sub);
  EXPECT_EQ(Local->ScopeEnds(), (TLoc{5, 40}));
}

TEST_F(ElementLocations, TopSubprogramOwnerAndShadowing) {
  auto* Outer = S.Sub(EC::ecPascalProcedure, "Outer", {5, 10});
  auto* Inner = S.Sub(EC::ecPascalProcedure, "Inner", {5, 12});
  Inner->SetSubProgOwner(Outer);
  auto* Innermost = S.Sub(EC::ecPascalProcedure, "Innermost", {5, 14});
  Innermost->SetSubProgOwner(Inner);
  // The walk goes from Innermost over Inner to Outer and returns the last owner found. Outer has
  // no owner and gives null, not itself.
  EXPECT_EQ(Innermost->GetTopSubProgOwner(), Outer);
  EXPECT_EQ(Outer->GetTopSubProgOwner(), nullptr);

  auto* A = S.Typed(EC::ecPascalVariable, "A", {5, 11}, EF::efLocal_Scope);
  A->SetSubProgOwner(Outer);
  auto* DeeperA = S.Typed(EC::ecPascalVariable, "a", {5, 15}, EF::efLocal_Scope);
  DeeperA->SetSubProgOwner(Innermost);
  // The receiver is the element being hidden and the argument is the local that hides it. DeeperA
  // qualifies because it has the same key, a later line (15 after 11), a deeper subprogram and the
  // same outermost one, Outer.
  EXPECT_TRUE(A->IsShadowedByLocal(DeeperA));
  EXPECT_FALSE(DeeperA->IsShadowedByLocal(A));  // deeper and later, not earlier
  auto* OtherName = S.Typed(EC::ecPascalVariable, "B", {5, 15}, EF::efLocal_Scope);
  OtherName->SetSubProgOwner(Innermost);
  EXPECT_FALSE(A->IsShadowedByLocal(OtherName));
  // A unit-level element is shadowed by any later local of its name.
  auto* GlobalA = S.Typed(EC::ecPascalVariable, "A", {5, 2}, EF::efModuleGlobal_Scope);
  EXPECT_TRUE(GlobalA->IsShadowedByLocal(DeeperA));
  // In another outermost subprogram: no shadowing.
  auto* Other = S.Sub(EC::ecPascalProcedure, "Other", {5, 30});
  auto* OtherInner = S.Sub(EC::ecPascalProcedure, "OtherInner", {5, 31});
  OtherInner->SetSubProgOwner(Other);
  auto* FarA = S.Typed(EC::ecPascalVariable, "A", {5, 32}, EF::efLocal_Scope);
  FarA->SetSubProgOwner(OtherInner);
  // FarA has the same name, a later line and a nested owner, so only the different outermost
  // subprogram, Other instead of Outer, rules it out.
  EXPECT_FALSE(A->IsShadowedByLocal(FarA));
}

TEST_F(ElementLocations, SubprogramOwnerCycleEnds) {
  auto* P = S.Sub(EC::ecPascalProcedure, "P", {5, 10});
  auto* Q = S.Sub(EC::ecPascalProcedure, "Q", {5, 12});
  // Each subprogram now owns the other, so a walk that looks only for a null owner would never
  // finish.
  P->SetSubProgOwner(Q);
  Q->SetSubProgOwner(P);
  auto* L = S.Typed(EC::ecPascalVariable, "L", {5, 13}, EF::efLocal_Scope);
  L->SetSubProgOwner(P);
  const TAbsBaseElement* Top = L->GetTopSubProgOwner();
  // Which of the two comes back is left open. The test asks only that the walk ends and that the
  // answer is one of the owners in the cycle.
  EXPECT_TRUE(Top == P || Top == Q);
  auto* L2 = S.Typed(EC::ecPascalVariable, "L", {5, 14}, EF::efLocal_Scope);
  // L2 has the same name and a later line than L, so neither of these settles the question. The
  // result is ignored because depth has no meaning inside a cycle; returning at all is the test.
  L2->SetSubProgOwner(Q);
  (void)L->IsShadowedByLocal(L2);  // ends
}

TEST_F(ElementLocations, MemberShadowedByALocalOfAMethod) {
  auto* T = Class("TFoo");
  auto* Field = S.Typed(EC::ecPascalField, "Count");
  Field->SetOwner(T);
  auto* M = Method(T, "Run");
  auto* Local = S.Typed(EC::ecPascalVariable, "count", {5, 11}, EF::efLocal_Scope);
  Local->SetSubProgOwner(M);
  // The local's subprogram Run is a method of TFoo, the type that owns the field. Count and count
  // match because names are compared by key.
  EXPECT_TRUE(Field->IsShadowedMemberByLocal(Local));
  EXPECT_FALSE(Field->IsShadowedMemberByLocal(Field));
  // A local of a plain procedure does not shadow a member, nor does a local
  // of a procedure shadow a global that has no owner either.
  auto* Proc = S.Sub(EC::ecPascalProcedure, "Proc", {5, 30});
  auto* Local2 = S.Typed(EC::ecPascalVariable, "Count", {5, 31}, EF::efLocal_Scope);
  Local2->SetSubProgOwner(Proc);
  EXPECT_FALSE(Field->IsShadowedMemberByLocal(Local2));
  auto* GlobalCount = S.Typed(EC::ecPascalVariable, "Count", {5, 2}, EF::efModuleGlobal_Scope);
  // Neither GlobalCount nor Proc has an owner type. Comparing the two owners alone would match
  // null with null and wrongly report a shadowed member.
  EXPECT_FALSE(GlobalCount->IsShadowedMemberByLocal(Local2));
}

// ---------------------------------------------------------------------------
// Generic names

TEST_F(ElementGenerics, CountWhileParsingParameterNamesAfterwards) {
  auto* D = S.Type("TDictionary", KT::ktClass);
  EXPECT_EQ(D->Name(), "TDictionary");  // read (and cached) before the parameters arrive
  auto* K = S.Type("TKey", KT::ktUnknown);
  auto* V = S.Type("TValue", KT::ktUnknown);
  D->AddGenericParam(K);
  D->AddGenericParam(V);
  // The count changes the name that was read and cached above. The key now includes it, so
  // TDictionary and TDictionary<2> are different keys.
  D->SetNumGenericParams(2);
  EXPECT_EQ(D->NameKey(), Key("tdictionary<2>"));
  EXPECT_EQ(D->Name(), "TDictionary<2>");
  EXPECT_EQ(D->GetGenericTypeFullName(), "<TKey,TValue>");
  std::string Scratch;
  EXPECT_EQ(D->NameIn(Scratch), "TDictionary<2>");
  // From here on names are built from the parameter names instead of the count. The switch is
  // shared run state and applies without any call on the element.
  Globals->AfterParsing = true;
  EXPECT_EQ(D->Name(), "TDictionary<TKey,TValue>");
  EXPECT_EQ(D->NameIn(Scratch), "TDictionary<TKey,TValue>");
  // The check uses the full built name, so the small t in front is noticed even though the
  // parameter part matches.
  EXPECT_TRUE(D->WarnIsBadNameCase("tdictionary<TKey,TValue>"));
  EXPECT_FALSE(D->WarnIsBadNameCase("TDictionary<TKey,TValue>"));
  // Never cached: a parameter renamed later shows.
  V->SetName("TItem");
  EXPECT_EQ(D->Name(), "TDictionary<TKey,TItem>");
  EXPECT_EQ(D->NameIn(Scratch), "TDictionary<TKey,TItem>");
  // The call takes no index and replaces the last parameter, turning the list TKey, TItem into
  // TKey and null. A null entry is shown as a question mark and is not dereferenced.
  D->ReplaceGenericParam(nullptr);
  EXPECT_EQ(D->Name(), "TDictionary<TKey,?>");
}

TEST_F(ElementGenerics, ParameterListDecidesEvenWhenEmpty) {
  auto* T = S.Type("TList", KT::ktClass);
  T->ReplaceGenericParam(nullptr);  // creates the (empty) list, replaces nothing
  ASSERT_TRUE(T->HasGenericParams());
  EXPECT_TRUE(T->GenericParams()->empty());
  // The existence of the list, not its length, makes the name generic while parsing. After parsing
  // an empty list adds nothing, not even the brackets.
  EXPECT_EQ(T->Name(), "TList<0>");
  Globals->AfterParsing = true;
  EXPECT_EQ(T->Name(), "TList");
  EXPECT_EQ(T->GetGenericTypeFullName(), "");
}

TEST_F(ElementGenerics, InstanceFullName) {
  auto* Tmpl = S.Type("TDictionary", KT::ktClass);
  Tmpl->AddGenericParam(S.Type("TKey", KT::ktUnknown));
  Tmpl->SetNumGenericParams(1);
  auto* Str = S.Type("string", KT::ktUnicodeString);
  auto* Int = S.Type("Integer", KT::ktInt32);
  const TAbsElement* Types[] = {Str, Int};
  // The template's own name carries the count, TDictionary<1>, which has to be removed before the
  // arguments are added. Two arguments for one parameter are accepted, so the numbers are not
  // checked against each other.
  EXPECT_EQ(TAbsBaseElement::GetGenericInstanceFullName(Tmpl, Types),
            "TDictionary<string,Integer>");
  const TAbsElement* WithNil[] = {Str, nullptr};
  EXPECT_EQ(TAbsBaseElement::GetGenericInstanceFullName(Tmpl, WithNil), "TDictionary<string,?>");
  // Without arguments the bare name is returned, with neither empty brackets nor the template's
  // count.
  EXPECT_EQ(TAbsBaseElement::GetGenericInstanceFullName(Tmpl, std::span<const TAbsElement* const>()),
            "TDictionary");
  // A vector of TPascalType pointers does not convert to a span of TAbsElement pointers, so this
  // form needs support of its own.
  const std::vector<TPascalType*> Args = {Int, Str};
  EXPECT_EQ(TAbsBaseElement::GetGenericInstanceFullName(Tmpl, Args), "TDictionary<Integer,string>");
}

TEST_F(ElementGenerics, GenericParameterThatNamesItsOwnTypeEnds) {
  auto* T = S.Type("TSelf", KT::ktClass);
  auto* U = S.Type("TOther", KT::ktClass);
  T->AddGenericParam(U);
  U->AddGenericParam(T);
  T->SetNumGenericParams(1);
  U->SetNumGenericParams(1);
  Globals->AfterParsing = true;
  // Naming T needs the name of TOther, which needs the name of T again. Only the start is compared
  // below, since the depth at which the expansion stops is left open.
  const std::string N = T->Name();  // ends
  EXPECT_EQ(N.substr(0, 6), "TSelf<");
}

TEST_F(ElementGenerics, GenericMethodIsFiledUnderItsNewName) {
  auto* T = Class("TFoo");
  auto* M = Method(T, "Map");
  M->AddGenericParam(S.Type("T", KT::ktUnknown));
  // Setting the count changes the method's key from map to map<1>. Its owner must file it under
  // the new key as well, or the lookup below would miss it.
  M->SetNumGenericParams(1);
  const auto K1 = Key("map<1>");
  EXPECT_EQ(M->NameKey(), K1);
  EXPECT_EQ(T->GetTypeMember(K1, nullptr, {}, true, -1, false), M);
  const auto Count = T->Members().Count();
  // Setting the same count again changes nothing.
  M->SetNumGenericParams(1);
  EXPECT_EQ(T->Members().Count(), Count);
  // Declared under its generic name already: filed again, not twice.
  auto* N = Method(T, "Fold<1>");
  const auto Filed = T->Members().Count();
  N->AddGenericParam(S.Type("T", KT::ktUnknown));
  // The name already ends in <1>, so the count must not be added a second time. The owner's list
  // keeps its length, and the method is still its last entry.
  N->SetNumGenericParams(1);
  EXPECT_EQ(T->Members().Count(), Filed);
  EXPECT_EQ(T->Members()[Filed - 1], N);
  EXPECT_EQ(N->Name(), "Fold<1>");
  // A type is never filed under its ancestor by its generic count.
  auto* G = Class("TGen", T);
  const auto Before = T->Members().Count();
  G->AddGenericParam(S.Type("T", KT::ktUnknown));
  // For a class the owner link leads to the ancestor, so G's owner is T although G is no member of
  // T. The refiling done for methods must not happen here.
  G->SetNumGenericParams(1);
  EXPECT_EQ(T->Members().Count(), Before);
  EXPECT_EQ(G->Owner(), T);
}

// ---------------------------------------------------------------------------
// Owners and types

TEST_F(ElementOwners, OwnerSetterFilesMembersOfStructuredTypes) {
  struct Case {
    KT Kind;
    bool Filed;
  } Cases[] = {
      {KT::ktClass, true},          {KT::ktClassRef, true},   {KT::ktClassUndefined, true},
      {KT::ktDispInterface, true},  {KT::ktInterface, true},  {KT::ktInterfaceUndefined, true},
      {KT::ktObject, true},         {KT::ktRecord, true},     {KT::ktEnum, true},
      {KT::ktDispInterfaceUndefined, true}, {KT::ktInt32, false}, {KT::ktSet, false},
  };
  for (const Case& C : Cases) {
    auto* T = S.Type("T", C.Kind);
    auto* F = S.Typed(EC::ecPascalField, "F");
    // One call both links the field to the type and, for the kinds marked true, appends it to the
    // type's member list. An integer or set type becomes the owner but lists nothing.
    F->SetOwner(T);
    EXPECT_EQ(T->Members().Count(), C.Filed ? 1 : 0) << static_cast<int>(C.Kind);
    F->SetOwner(T);  // unchanged: not filed twice
    EXPECT_EQ(T->Members().Count(), C.Filed ? 1 : 0);
  }
}

TEST_F(ElementOwners, EnumeratedValuesAreNumberedInDeclarationOrder) {
  auto* E = S.Type("TColor", KT::ktEnum);
  TPascalConstant* Values[3];
  const char* Names[] = {"clRed", "clGreen", "clBlue"};
  for (int i = 0; i < 3; ++i) {
    // All three values get the same location, so their ordinals 0, 1 and 2 can only come from the
    // order in which SetOwner is called.
    Values[i] = S.Make<TPascalConstant>(Names[i], TLoc{5, 2}, EF::efInterfaced_Scope);
    Values[i]->SetOwner(E);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Values[i]->EnumOrdinal(), static_cast<std::uint32_t>(i));
}

TEST_F(ElementOwners, PasTypeSetterCopiesKindAndAliasMembers) {
  auto* Rec = S.Type("TRec", KT::ktRecord);
  auto* F = S.Typed(EC::ecPascalField, "F");
  F->SetOwner(Rec);
  auto* V = S.Typed(EC::ecPascalVariable, "V");
  // The kind is copied when the type is set.
  V->SetPasType(Rec);
  EXPECT_EQ(V->PasTypeKind(), KT::ktRecord);
  EXPECT_EQ(V->SteeringType(), Rec);
  auto* Alias = S.Type("TAlias", KT::ktUnknown);
  // The alias takes over the kind and the member list. Its entries are the same pointers, so a
  // change to F shows through both types.
  Alias->SetPasType(Rec);
  EXPECT_EQ(Alias->PasTypeKind(), KT::ktRecord);
  ASSERT_EQ(Alias->Members().Count(), 1);
  EXPECT_EQ(Alias->Members()[0], F);  // shared, not copied
  // A type made its own alias keeps its members.
  Rec->SetPasType(Rec);
  // Clearing the list before copying it from the same type would have left it empty.
  EXPECT_EQ(Rec->Members().Count(), 1);
}

TEST_F(ElementOwners, OwnerIsParameterAndOwnerCycles) {
  auto* P = S.Typed(EC::ecPascalParameter, "P");
  auto* I1 = S.Typed(EC::ecPascalFieldInstance, "A");
  auto* I2 = S.Typed(EC::ecPascalFieldInstance, "B");
  I1->SetOwner(P);
  I2->SetOwner(I1);
  // The question is asked about the owners at any distance: from I2 the walk passes I1 and reaches
  // P. P is a parameter itself but has no parameter above it, so it answers false.
  EXPECT_TRUE(I2->OwnerIsParameter());
  EXPECT_FALSE(P->OwnerIsParameter());
  auto* C1 = S.Typed(EC::ecPascalFieldInstance, "C1");
  auto* C2 = S.Typed(EC::ecPascalFieldInstance, "C2");
  C1->SetOwner(C2);
  C2->SetOwner(C1);
  EXPECT_FALSE(C1->OwnerIsParameter());  // ends
  EXPECT_TRUE(C1->HasOwner());
  EXPECT_FALSE(C1->SameOwner(S.Typed(EC::ecPascalField, "X")));
  auto* Sibling = S.Typed(EC::ecPascalFieldInstance, "Sibling");
  Sibling->SetOwner(P);
  EXPECT_TRUE(I1->SameOwner(Sibling));
  TAbsElement NotBase("N", {5, 1});
  EXPECT_FALSE(NotBase.HasOwner());
  // Even compared with itself an element without an owner gives false; two missing owners do not
  // count as the same owner.
  EXPECT_FALSE(NotBase.SameOwner(&NotBase));
}

// ---------------------------------------------------------------------------
// Visibility

TEST_F(ElementVisibility, MembersSeenAcrossUnits) {
  // Unit 5 declares TBase with a member of each visibility; unit 6 derives
  // TDerived from it; unit 7 has a plain procedure and an unrelated class.
  auto* Base = Class("TBase", nullptr, 5);
  auto* Derived = Class("TDerived", Base, 6);
  // Placed in unit 5 beside TBase, so the strict private row fails because of the type and not
  // because of the unit.
  auto* Unrelated = Class("TUnrelated", nullptr, 5);
  auto* BaseMethod = Method(Base, "BaseMethod", 5);
  auto* DerivedMethod = Method(Derived, "DerivedMethod", 6);
  auto* UnrelatedMethodSameUnit = Method(Unrelated, "UnrelatedMethod", 5);
  auto* Proc5 = S.Sub(EC::ecPascalProcedure, "Proc5", {5, 50});
  auto* Proc7 = S.Sub(EC::ecPascalProcedure, "Proc7", {7, 50});

  // Each row makes one field of TBase in unit 5 and asks whether the caller may see it. Protected
  // opens to the same unit or to descendants, while strict protected drops the unit: Proc5 sees
  // the first but not the second.
  struct Case {
    TElementFlags Vis;
    const TAbsBaseElement* Caller;
    bool Seen;
    const char* What;
  };
  const Case Cases[] = {
      {EF::efPublic_Member, Proc7, true, "public"},
      {EF::efPublished_Member, Proc7, true, "published"},
      {EF::efPubOrPub_Member, Proc7, true, "default visibility"},
      {EF::efAutomated_Member, Proc7, true, "automated"},
      {EF::efProtected_Member, Proc7, false, "protected, plain procedure of a third unit"},
      {EF::efProtected_Member, DerivedMethod, true, "protected, method of a descendant"},
      {EF::efProtected_Member, Proc5, true, "protected, same unit"},
      {EF::efPrivate_Member, DerivedMethod, false, "private, descendant in another unit"},
      {EF::efPrivate_Member, Proc5, true, "private, same unit"},
      {EF::efPrivate_Member, BaseMethod, true, "private, own method"},
      {EF::efStrictPrivate_Member, BaseMethod, true, "strict private, own method"},
      {EF::efStrictPrivate_Member, UnrelatedMethodSameUnit, false,
       "strict private, other type's method in the same unit"},
      {EF::efStrictPrivate_Member, DerivedMethod, false, "strict private, descendant"},
      {EF::efStrictProtected_Member, DerivedMethod, true, "strict protected, descendant"},
      {EF::efStrictProtected_Member, Proc5, false, "strict protected, same unit"},
      {EF::efNone, Proc5, false, "no visibility"},
  };
  for (const Case& C : Cases) {
    // A new field is made for each row, so no visibility or owner is left over from the row
    // before.
    auto* M = S.Typed(EC::ecPascalField, "F", {5, 4});
    M->SetClassScope(C.Vis);
    M->SetOwner(Base);
    EXPECT_EQ(M->IsAccessibleMember(C.Caller), C.Seen) << C.What;
  }
}

TEST_F(ElementVisibility, RecordsInterfacesHelpersAndNestedConstants) {
  auto* Proc7 = S.Sub(EC::ecPascalProcedure, "Proc7", {7, 50});
  // Strict private is the narrowest setting and Proc7 is in another unit, yet access is granted.
  // For these owner kinds the visibility of the member is not applied.
  for (KT K : {KT::ktRecord, KT::ktObject, KT::ktInterface, KT::ktDispInterface}) {
    auto* T = S.Type("T", K, {5, 1});
    auto* M = S.Typed(EC::ecPascalField, "F", {5, 4});
    M->SetClassScope(EF::efStrictPrivate_Member);
    M->SetOwner(T);
    EXPECT_TRUE(M->IsAccessibleMember(Proc7));
  }
  auto* Base = Class("TBase", nullptr, 5);
  auto* Helper = Class("TBaseHelper", nullptr, 6);
  // The helper relation is stored in both directions, and each side is set by its own call.
  Helper->SetHelps(Base);
  Base->AddHelpedBy(Helper);
  auto* HelperMethod = Method(Helper, "Help", 6);
  auto* Priv = S.Typed(EC::ecPascalField, "Secret", {5, 4});
  Priv->SetClassScope(EF::efStrictPrivate_Member);
  Priv->SetOwner(Base);
  // The helper is in unit 6 and does not descend from TBase, so only the helper relation opens
  // this strict private field.
  EXPECT_TRUE(Priv->IsAccessibleMember(HelperMethod));
  auto* Nested = S.Typed(EC::ecPascalConstant, "Limit", {5, 4});
  Nested->SetClassScope(EF::efStrictPrivate_Member);
  // This flag outweighs the strict private visibility, even for a procedure in another unit.
  Nested->SetFlag(EF::efNestedConstant, true);
  Nested->SetOwner(Base);
  EXPECT_TRUE(Nested->IsAccessibleMember(Proc7));
  // A member without an owner type is reachable through its module only.
  auto* Loose = S.Typed(EC::ecPascalField, "Loose", {7, 4});
  Loose->SetClassScope(EF::efPrivate_Member);
  // Loose and Proc7 are both in unit 7, while HelperMethod is in unit 6. Without a caller there is
  // no module to compare, so the answer is false.
  EXPECT_TRUE(Loose->IsAccessibleMember(Proc7));
  EXPECT_FALSE(Loose->IsAccessibleMember(HelperMethod));
  EXPECT_FALSE(Loose->IsAccessibleMember(nullptr));
}

// ---------------------------------------------------------------------------
// References and usage

TEST_F(ElementReferences, QueriesOverTheReferenceList) {
  auto* V = S.Typed(EC::ecPascalVariable, "V", {5, 3});
  // No list exists until Refs() is first called, so each query here has to cope with its absence.
  // Index queries then answer -1, location queries UndefinedLoc.
  EXPECT_EQ(V->RefList(), nullptr);
  EXPECT_EQ(V->NumRefs(), 0);
  EXPECT_FALSE(V->IsRead());
  EXPECT_EQ(V->FirstRead(), UndefinedRef);
  EXPECT_EQ(V->LastReadLoc(), UndefinedLoc);
  EXPECT_EQ(V->GetPrevSet(5), -1);
  EXPECT_FALSE(V->AnyRefs());
  EXPECT_FALSE(V->Used());

  using K = TKindType;
  // The records get indexes 0 to 3: a set, a read that is also a type test, a read, and a set. The
  // indexes expected below refer to this order.
  V->Refs()->Add(RefAt({5, 10}, {K::kfSet}));
  V->Refs()->Add(RefAt({5, 11}, {K::kfRead, K::kfIs}));
  V->Refs()->Add(RefAt({5, 12}, {K::kfRead}));
  V->Refs()->Add(RefAt({5, 13}, {K::kfSet}));
  EXPECT_TRUE(V->AnyRefs());
  EXPECT_EQ(V->NumRefs(), 4);
  EXPECT_EQ(V->NumReads(), 2);
  EXPECT_EQ(V->FirstRead().Loc, (TLoc{5, 11}));
  EXPECT_EQ(V->LastReadLoc(), (TLoc{5, 12}));
  EXPECT_EQ(V->LastRef().Loc, (TLoc{5, 13}));
  EXPECT_EQ(V->FindRefIndexAtLoc({5, 12}), 2);
  EXPECT_EQ(V->FindRefIndexAtLoc({5, 14}), -1);
  // The search begins before the given index, so the set at 3 does not find itself and 0 is
  // returned. Index 4 is one past the end and is allowed; it finds 3.
  EXPECT_EQ(V->GetPrevSet(3), 0);
  EXPECT_EQ(V->GetPrevSet(4), 3);
  EXPECT_EQ(V->GetPrevSet(0), -1);
  std::int32_t Found = -1;
  EXPECT_TRUE(V->HasEarlierIsTest(3, Found));
  EXPECT_EQ(Found, 1);
  // The test at index 1 is not earlier than itself, so a search from 1 finds nothing.
  EXPECT_FALSE(V->HasEarlierIsTest(1, Found));
  EXPECT_TRUE(V->IsSetBetween({5, 13}, {5, 20}));
  EXPECT_TRUE(V->IsSetBetweenNotIncluding({5, 10}, {5, 10}));  // both bounds included
  EXPECT_FALSE(V->IsSetBetween({5, 11}, {5, 12}));
  EXPECT_FALSE(V->IsSetBetween({5, 11}, {6, 20}));  // bounds in two modules
  EXPECT_FALSE(V->AnyRefThruClassRef());

  TRef R = RefAt({-1, 30}, {K::kfRead});
  V->SetLastRef(R);  // a record without module is not written
  EXPECT_EQ(V->LastRef().Loc, (TLoc{5, 13}));
  R.Loc = {5, 30};
  V->SetLastRef(R);
  EXPECT_EQ(V->LastRef().Loc, (TLoc{5, 30}));
  EXPECT_EQ(V->NumRefs(), 4);
  V->DeleteLastRead();
  EXPECT_EQ(V->NumRefs(), 3);
  // The list itself is dropped, not just emptied, so RefList() is null again as it was before the
  // first reference.
  V->ClearRefs();
  EXPECT_EQ(V->RefList(), nullptr);
}

TEST_F(ElementReferences, ClassReferenceReads) {
  using K = TKindType;
  auto* T = S.Type("TFoo", KT::ktClass);
  // A class reference alone is not enough. The answer changes only with the second record, which
  // is a class reference and a read at once.
  T->Refs()->Add(RefAt({5, 10}, {K::kfClassRef}));
  EXPECT_FALSE(T->AnyRefThruClassRef());
  T->Refs()->Add(RefAt({5, 11}, {K::kfClassRef, K::kfRead}));
  EXPECT_TRUE(T->AnyRefThruClassRef());
}

TEST_F(ElementReferences, UsedOutsideUnitAndInInterface) {
  ImplLines = {{5, 20}, {6, 40}};
  auto* E = S.Typed(EC::ecPascalVariable, "V", {5, 3});
  using K = TKindType;
  // Only in the interface part of its own unit.
  E->Refs()->Add(RefAt({5, 20}, {K::kfRead}));
  EXPECT_TRUE(E->GetUsedInInterface());
  EXPECT_FALSE(E->UsedOutsideUnit());
  // Only from another unit.
  auto* F = S.Typed(EC::ecPascalVariable, "F", {5, 4});
  F->Refs()->Add(RefAt({6, 5}, {K::kfRead}));
  EXPECT_TRUE(F->UsedOutsideUnit());
  EXPECT_FALSE(F->GetUsedInInterface());
  // Only in the implementation part.
  auto* G = S.Typed(EC::ecPascalVariable, "G", {5, 4});
  G->Refs()->Add(RefAt({5, 21}, {K::kfRead}));
  EXPECT_FALSE(G->GetUsedInInterface());
  // A module the run does not know.
  auto* H = S.Typed(EC::ecPascalVariable, "H", {9, 4});
  H->Refs()->Add(RefAt({9, 1}, {K::kfRead}));
  EXPECT_FALSE(H->GetUsedInInterface());
}

TEST_F(ElementReferences, UsedByReferencesOrMarks) {
  auto* A = S.Typed(EC::ecPascalVariable, "A");
  EXPECT_FALSE(A->Used());
  // Either mark or a single reference is enough for an element to count as used. Each way is tried
  // on an element of its own, so none can hide the failure of another.
  A->SetPossiblyUsed(true);
  EXPECT_TRUE(A->Used());
  auto* B = S.Typed(EC::ecPascalVariable, "B");
  B->SetMustKeep(true);
  EXPECT_TRUE(B->Used());
  auto* C = S.Typed(EC::ecPascalVariable, "C");
  C->Refs()->Add(RefAt({5, 9}, {TKindType::kfRead}));
  EXPECT_TRUE(C->Used());
}

TEST_F(ElementReferences, AddRefRecordsOnlyDeclaredElements) {
  using K = TKindType;
  auto* Predef = S.Typed(EC::ecPascalVariable, "P", {1, 0}, EF::efSystem_Scope);
  Predef->SetPreDefined(true);
  // The call is accepted but records nothing for a predefined element. Refs()->Add, used by other
  // tests, goes past this check.
  Predef->AddRef({5, 9}, KindsOf({K::kfRead}), nullptr);
  EXPECT_EQ(Predef->NumRefs(), 0);
  auto* V = S.Typed(EC::ecPascalVariable, "V", {5, 3});
  V->AddRef({5, 9}, KindsOf({K::kfSet, K::kfValParam}), nullptr);
  ASSERT_EQ(V->NumRefs(), 1);
  // The kinds are normalised: passing by value is a read.
  EXPECT_TRUE(V->LastRef().IsRead());
  // The set kind passed in is gone after normalising, because passing by value replaces it with a
  // read. Code that looks for assignments must not expect the kinds exactly as given.
  EXPECT_FALSE(V->LastRef().IsSet());
}

// ---------------------------------------------------------------------------
// Lifecycle

TEST_F(ElementLifecycle, ClearReturnsToTheBlankState) {
  auto* T = S.Type("TFoo", KT::ktClass);
  auto* V = S.Typed(EC::ecPascalVariable, "V", {5, 3});
  V->SetPasType(T);
  V->SetOwner(T);
  V->SetTag(7);
  V->IncludeDirective(TDirective::pdDeprecated);
  V->AddGenericArg(T);
  V->Refs()->Add(RefAt({5, 9}, {TKindType::kfRead}));
  V->SetBaseType(T);
  // A null entry is enough here, since only the number of expressions is checked after Clear().
  V->Expressions().push_back(nullptr);
  V->Clear();
  EXPECT_EQ(V->NameKey(), 0);
  EXPECT_EQ(V->Name(), "");
  EXPECT_EQ(V->DeclarationBeginsLoc(), UndefinedLoc);
  EXPECT_EQ(V->DeclarationEndsLine(), 0);
  EXPECT_TRUE(V->Flags().Empty());
  EXPECT_TRUE(V->Directives().Empty());
  EXPECT_EQ(V->Tag(), 0);
  EXPECT_EQ(V->UpperCasing(), 0u);
  EXPECT_EQ(V->Owner(), nullptr);
  EXPECT_EQ(V->PasType(), nullptr);
  EXPECT_EQ(V->BaseType(), nullptr);
  EXPECT_EQ(V->PasTypeKind(), KT::ktUnknown);
  EXPECT_FALSE(V->HasGenericArgs());
  EXPECT_EQ(V->RefList(), nullptr);
  EXPECT_EQ(V->NumExpressions(), 0);
}

TEST_F(ElementLifecycle, CloneIsAlwaysDeclaredAndCopiesTheBase) {
  auto* Tmpl = S.Type("TList", KT::ktClass);
  Tmpl->AddGenericParam(S.Type("T", KT::ktUnknown));
  Tmpl->SetNumGenericParams(1);
  Tmpl->Refs()->Add(RefAt({5, 9}, {TKindType::kfRead}));
  Tmpl->SetTag(3);
  Tmpl->IncludeDirective(TDirective::pdSealed);

  auto* Inst = S.Make<TPascalType>();
  // A constructor given a location in module 1 leaves the element undeclared, but Clone marks it
  // as declared, which is why module 1 is reported below without the predefined mark.
  Inst->Clone(*Tmpl, &S, {1, 4}, nullptr);  // even into the System unit
  EXPECT_TRUE(Inst->Declared());
  EXPECT_FALSE(Inst->PreDefined());
  EXPECT_EQ(Inst->ModuleIndex(), 1);
  EXPECT_EQ(Inst->DeclarationBeginsLoc(), (TLoc{1, 4}));
  EXPECT_EQ(Inst->NameKey(), Tmpl->NameKey());
  EXPECT_EQ(Inst->Tag(), 3);
  EXPECT_TRUE(Inst->HasDirective(TDirective::pdSealed));
  EXPECT_EQ(Inst->BaseGenericType(), Tmpl);
  ASSERT_TRUE(Inst->HasGenericParams());
  EXPECT_EQ(*Inst->GenericParams(), *Tmpl->GenericParams());
  // The lists are equal but not the same object, so clearing the clone's parameters further down
  // cannot empty the template's list.
  EXPECT_NE(Inst->GenericParams(), Tmpl->GenericParams());
  EXPECT_EQ(Inst->NumGenericParams(), 1);
  EXPECT_EQ(Inst->NumRefs(), 1);
  EXPECT_EQ(Inst->Owner(), TObj);
  EXPECT_EQ(Inst->Name(), "TList<1>");
  // An instance of the instance goes back to the same template.
  auto* Inst2 = S.Make<TPascalType>();
  // Swaps the parameter for a real argument, so that Inst looks like a finished instance before it
  // is cloned in turn.
  Inst->ClearGenericParams();
  Inst->AddGenericArg(S.Type("Integer", KT::ktInt32));
  Inst2->Clone(*Inst, &S, {5, 4}, nullptr);
  // The link skips Inst and leads to the original template, so repeated cloning does not build a
  // chain of instances.
  EXPECT_EQ(Inst2->BaseGenericType(), Tmpl);
  EXPECT_EQ(Inst2->NumGenericArgs(), 1);
  EXPECT_FALSE(Inst2->HasGenericParams());
}

TEST_F(ElementLifecycle, CloneTakesTheContextScopeForSystemDeclarations) {
  FakeContext Ctx(EF::efModuleGlobal_Scope);
  auto* Sys = S.Typed(EC::ecPascalVariable, "V", {1, 0}, EF::efSystem_Scope);
  auto* Copy = S.Make<TPascalVariable>();
  // The source has system scope, so the scope is taken from the context.
  Copy->Clone(*Sys, &S, {5, 1}, &Ctx);
  EXPECT_EQ(Copy->Scope(), EF::efModuleGlobal_Scope);
  auto* Local = S.Typed(EC::ecPascalVariable, "L", {5, 0}, EF::efLocal_Scope);
  // The same target is filled again. A local source keeps its own scope and the context is
  // ignored, and the module-global scope from the first clone is overwritten.
  Copy->Clone(*Local, &S, {5, 1}, &Ctx);
  EXPECT_EQ(Copy->Scope(), EF::efLocal_Scope);
}

TEST_F(ElementLifecycle, CloneFromAnUnrelatedClassFails) {
  TAbsElement Plain("Module", {5, 1});
  auto* V = S.Typed(EC::ecPascalVariable, "V");
  EXPECT_THROW(V->Clone(Plain, &S, {5, 1}, nullptr), EInvalidCast);
  auto* Sub = S.Sub(EC::ecPascalProcedure, "P");
  // A subprogram and a variable share a base class, but neither descends from the other, so the
  // copy is refused with an exception.
  EXPECT_THROW(V->Clone(*Sub, &S, {5, 1}, nullptr), EInvalidCast);
  auto* T = S.Make<TPascalType>();
  EXPECT_THROW(T->Clone(*V, &S, {5, 1}, nullptr), EInvalidCast);
  TAbsBaseElement Base;
  // The other direction works: a target of the base class accepts a variable, since the source
  // only has to be of the target's class or a descendant of it.
  EXPECT_NO_THROW(Base.Clone(*V, &S, {5, 1}, nullptr));
}

TEST_F(ElementLifecycle, BlankElementsAreFilledAsTheFactoriesDo) {
  // A pool hands out a blank type and sets location, name, scope and kind.
  auto* T = S.Make<TPascalType>();
  EXPECT_FALSE(T->Declared());
  EXPECT_EQ(T->DeclarationEndsLine(), -1);
  // Setting a location in a normal unit is what makes the blank type declared; name, scope and
  // kind do not decide that.
  T->SetDeclarationBeginsLoc({5, 7});
  T->SetName("TShape");
  T->SetScope(EF::efInterfaced_Scope);
  T->SetPasTypeKind(KT::ktClass);
  EXPECT_TRUE(T->Declared());
  EXPECT_EQ(T->Name(), "TShape");
  EXPECT_EQ(T->Scope(), EF::efInterfaced_Scope);
  EXPECT_EQ(T->Owner(), TObj);
  EXPECT_FALSE(T->HasMembers());
  // Asking for the members of a type that has none still gives a usable list, already tied to its
  // type.
  EXPECT_EQ(T->Members().OwningType(), T);
}

// ---------------------------------------------------------------------------
// Walks of chains that may hold a cycle

TEST(ChainGuard, StopsOnEveryCycleAndNeverOnAChain) {
  // Nodes 0..N-1, each leading to the next; the last leads back to node Mu
  // (a cycle of length Lambda after a lead-in of Mu nodes), or nowhere.
  for (int Mu = 0; Mu <= 12; ++Mu) {
    for (int Lambda = 1; Lambda <= 12; ++Lambda) {
      const int N = Mu + Lambda;
      std::vector<int> Nodes(static_cast<std::size_t>(N));
      // With Mu 2 and Lambda 3 there are nodes 0 to 4, and node 4 leads back to node 2.
      auto Next = [&](int i) { return i + 1 < N ? i + 1 : Mu; };
      // The guard remembers what it has seen, so each walk needs a new one.
      TChainGuard Guard;
      int Steps = 0;
      int i = 0;
      // Nodes are told apart by address; the values in the vector are never read.
      while (!Guard.Revisits(&Nodes[static_cast<std::size_t>(i)])) {
        i = Next(i);
        // The limit grows with the chain, for example to 24 for five nodes. It also ends the loop
        // if the guard fails to notice the cycle.
        ASSERT_LT(++Steps, 4 * (Mu + Lambda) + 4) << Mu << " " << Lambda;
      }
      // The guard may run past the first repeated node, but it must not stop before all N nodes
      // have been passed.
      EXPECT_GE(Steps, N);  // every node was visited before it stopped
    }
  }
  // A thousand distinct nodes without a cycle: a single false alarm would cut a legitimate chain
  // short.
  std::vector<int> Chain(1000);
  TChainGuard Guard;
  for (int& Node : Chain) EXPECT_FALSE(Guard.Revisits(&Node));
}
