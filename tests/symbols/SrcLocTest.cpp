/*
 * Checks the small value types that describe one use of a symbol: the set of kinds, the packed
 * reference record that carries such a set, and the helpers that compare, step and print
 * locations. The kind set is tested first, then the reference's queries and equality, then the
 * debug text built from both. Answers about nil expressions and location text come from the run
 * state installed with SetSymbolRunState, so the tests that need them hold a HookGuard and fill in
 * its hooks between checks. The remaining tests work on plain values and install no run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "engine/symbols/SrcLoc.h"
#include "engine/symbols/SymbolRunState.h"
#include "symbols/ElementTestSupport.h"

using namespace korvane;
using K = TKindType;

namespace {

// The call's parentheses keep the commas of a braced list together; written bare inside an EXPECT
// macro, the preprocessor would split the list into several arguments.
TKindSet Kinds(std::initializer_list<K> Items) { return TKindSet(Items); }

// The location {3, 9} makes the result differ from UndefinedRef even when Items is empty. The
// index, tags and expressions keep their default values.
TRef RefWith(std::initializer_list<K> Items) {
  TRef R;
  R.Loc = {3, 9};
  R.Kind = Kinds(Items);
  return R;
}

// Stand-ins for elements where the tags are only compared, never read.
alignas(8) char ElemStorage[4];
// Each i from 0 to 3 gives a different non-null address, which is all the equality and hook tests
// need. The pointer must not be dereferenced, and i must stay inside the four bytes of storage.
TAbsElement* Elem(int i) { return reinterpret_cast<TAbsElement*>(&ElemStorage[i]); }

std::string TestLocText(TLoc L) {
  return "M" + std::to_string(L.Module) + ":" + std::to_string(L.Line);
}

// A run of the symbol model alone, for the answers the run holds; taken
// down at the end of the test.
struct HookGuard {
  // Being a member, the run is destroyed only after the destructor body has uninstalled it, so the
  // installed pointer never refers to a dead object.
  TSymbolRunState Run;
  HookGuard() { SetSymbolRunState(&Run); }
  // A test may already have uninstalled the run itself, as the debug text test does; setting null
  // a second time changes nothing.
  ~HookGuard() { SetSymbolRunState(nullptr); }
};

}  // namespace

// The bit position is the ordinal of the kind. kfCalledLocal is 34, so it lies in byte 34 / 8 = 4
// at bit 34 % 8 = 2, and that byte reads 1 << 2 = 4. Renumbering the enumeration or widening the
// set breaks this layout.
TEST(KindSet, StorageIsSevenBytesKindNIsBitNMod8OfByteNDiv8) {
  static_assert(sizeof(TKindSet) == 7);
  struct Case {
    K Kind;
    int Byte, Bit;
  } cases[] = {
      {K::kfNone, 0, 0},         {K::kfRead, 0, 1},        {K::kfSet, 0, 3},
      {K::kfAfterAt, 1, 0},      {K::kfCalledLocal, 4, 2}, {K::kfCallsLocal, 4, 3},
      {K::kfSelected, 6, 2},
  };
  for (const auto& c : cases) {
    TKindSet S;
    S.Include(c.Kind);
    // Looks at all seven bytes and not just the expected one, so a stray bit set elsewhere also
    // fails.
    for (int b = 0; b < 7; ++b)
      EXPECT_EQ(S.Bytes()[b], b == c.Byte ? (1 << c.Bit) : 0) << static_cast<int>(c.Kind);
  }
  // kfNone to kfSet alone share the first byte.
  TKindSet First{K::kfNone, K::kfRead, K::kfSafeRead, K::kfSet};
  // The difference clears bits 0 to 3 and keeps the rest of All, so byte 0 goes from 0xFF to 0xF0.
  TKindSet Rest = TKindSet::All() - First;
  EXPECT_EQ(First.Bytes()[0], 0x0F);
  EXPECT_EQ(Rest.Bytes()[0], 0xF0);  // only the fillers
  EXPECT_EQ(Rest.Bytes()[6], 0x07);  // kinds 48 to 50; bits 51 to 55 never set
}

// Seven bytes give 56 bits, so 56 is the first ordinal with no place in the set. Such a value has
// to be dropped, since writing its bit would touch memory behind the set.
TEST(KindSet, IncludeAndReplaceIgnoreKindsBeyondTheSet) {
  TKindSet S{K::kfRead};
  const TKindSet Before = S;
  IncludeKind(S, static_cast<K>(56));
  IncludeKind(S, static_cast<K>(200));
  EXPECT_EQ(S, Before);
  IncludeKind(S, K::kfSelected);
  EXPECT_TRUE(S.Contains(K::kfSelected));

  EXPECT_EQ(ReplaceKind(Kinds({K::kfRead, K::kfSet}), K::kfSet, K::kfFreed),
            Kinds({K::kfRead, K::kfFreed}));
  // An old kind that cannot be in the set removes nothing, yet the new kind still goes in: the
  // insertion does not depend on a successful removal.
  EXPECT_EQ(ReplaceKind(Kinds({K::kfRead}), static_cast<K>(56), K::kfSet),
            Kinds({K::kfRead, K::kfSet}));
  // The removal happens even though the new kind cannot be stored, so the result is empty and not
  // the original set.
  EXPECT_EQ(ReplaceKind(Kinds({K::kfRead}), K::kfRead, static_cast<K>(99)), TKindSet{});
}

// Value, const and unknown arguments end as reads, out arguments as writes, and var arguments keep
// both kinds. The order matters when a set carries two of them: {kfSet, kfValParam, kfOutParam} is
// first turned into a read and then, by the out rule, back into a write. A set without an argument
// kind passes through unchanged.
TEST(KindSet, NormalizeParamKind) {
  struct Case {
    const char* Name;
    TKindSet In, Out;
  } cases[] = {
      {"value argument: kfSet removed", Kinds({K::kfRead, K::kfValParam}),
       Kinds({K::kfRead, K::kfValParam})},
      {"value argument that was a write becomes a read", Kinds({K::kfSet, K::kfValParam}),
       Kinds({K::kfRead, K::kfValParam})},
      {"const argument", Kinds({K::kfSet, K::kfConstParam}), Kinds({K::kfRead, K::kfConstParam})},
      {"unknown parameter", Kinds({K::kfSet, K::kfUnkParam}), Kinds({K::kfRead, K::kfUnkParam})},
      {"out argument is a write", Kinds({K::kfRead, K::kfSet, K::kfOutParam}),
       Kinds({K::kfSet, K::kfOutParam})},
      {"read, then back to a write", Kinds({K::kfSet, K::kfValParam, K::kfOutParam}),
       Kinds({K::kfSet, K::kfValParam, K::kfOutParam})},
      {"var argument untouched", Kinds({K::kfRead, K::kfSet, K::kfVarParam}),
       Kinds({K::kfRead, K::kfSet, K::kfVarParam})},
      {"no argument untouched", Kinds({K::kfSet, K::kfInLoop}), Kinds({K::kfSet, K::kfInLoop})},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeParamKind(c.In), c.Out) << c.Name;
}

TEST(KindSet, ParamAndSingleBitQueries) {
  for (K P : {K::kfConstParam, K::kfOutParam, K::kfUnkParam, K::kfValParam, K::kfVarParam})
    EXPECT_TRUE(IsAnyParamKind(Kinds({K::kfRead, P}))) << static_cast<int>(P);
  // kfParamHandled and kfParamWinApiInfo have parameter-like names but do not make a reference a
  // parameter use; only the five kinds in the loop above do.
  EXPECT_FALSE(IsAnyParamKind(Kinds({K::kfRead, K::kfSet, K::kfParamHandled, K::kfParamWinApiInfo})));
  EXPECT_TRUE(KindHasAlsoMemberAccess(Kinds({K::kfAlsoMemberAccess})));
  EXPECT_FALSE(KindHasAlsoMemberAccess(Kinds({K::kfTypecasted})));
  EXPECT_TRUE(KindHasTypecasted(Kinds({K::kfTypecasted})));
  EXPECT_FALSE(KindHasTypecasted(Kinds({K::kfAlsoMemberAccess})));
}

TEST(Ref, LayoutHasNoPaddingAndDefaultIsTheUndefinedReference) {
  // The fields take 10 bytes before Kind, 7 for Kind, four pointers and 12 bytes for the three
  // expression indexes. With eight-byte pointers that is 29 + 32 = 61. Natural alignment would
  // insert gaps, and byte comparison of references would then depend on their contents.
  EXPECT_EQ(sizeof(TRef), 29 + 4 * sizeof(void*));
  EXPECT_EQ(offsetof(TRef, Kind), 10u);
  EXPECT_EQ(offsetof(TRef, Tag1), 17u);

  // Built on top of garbage, a default reference is still byte-identical to
  // the undefined one: there are no padding bytes to keep the garbage.
  alignas(TRef) unsigned char Buf[sizeof(TRef)];
  // The pattern is non-zero, so any byte that construction leaves alone shows up in the memcmp
  // below.
  std::memset(Buf, 0xAA, sizeof Buf);
  TRef* R = new (Buf) TRef();
  EXPECT_EQ(std::memcmp(R, &UndefinedRef, sizeof(TRef)), 0);

  EXPECT_EQ(UndefinedRef.IndexInList, 0);
  EXPECT_EQ(UndefinedRef.Loc, UndefinedLoc);
  EXPECT_TRUE(UndefinedRef.Kind.Empty());
  EXPECT_EQ(UndefinedRef.Tag1, nullptr);
  EXPECT_EQ(UndefinedRef.Tag4, nullptr);
  EXPECT_EQ(UndefinedRef.Expression1 + UndefinedRef.Expression2 + UndefinedRef.Expression3, 0u);
}

// Pairs each single-kind query with the kind it must read. The created and freed queries come in
// two spellings that read the same kind, so both appear in the table.
TEST(Ref, OneKindTestsReadTheirKindOnly) {
  struct Case {
    bool (TRef::*Test)() const;
    K Kind;
  } cases[] = {
      {&TRef::IsRead, K::kfRead},
      {&TRef::IsSafeRead, K::kfSafeRead},
      {&TRef::IsSet, K::kfSet},
      {&TRef::IsAfterAt, K::kfAfterAt},
      {&TRef::InIfElse, K::kfInIfElse},
      {&TRef::IsAlsoMemberAccess, K::kfAlsoMemberAccess},
      {&TRef::IsAssignSource, K::kfAssignSource},
      {&TRef::IsAssignTarget, K::kfAssignTarget},
      {&TRef::InIfMain, K::kfInIfMain},
      {&TRef::IsClassRef, K::kfClassRef},
      {&TRef::IsDereferenced, K::kfDereferenced},
      {&TRef::IsElementFollows, K::kfElementFollows},
      {&TRef::IsForInit1, K::kfForInit1},
      {&TRef::IsForInit2, K::kfForInit2},
      {&TRef::IsImplicit, K::kfImplicit},
      {&TRef::InAssignLeftSide, K::kfInAssignLeftSide},
      {&TRef::InExcept, K::kfInExcept},
      {&TRef::InConditionalCode, K::kfInConditionalCode},
      {&TRef::InIfCondition, K::kfInIfCondition},
      {&TRef::Initialized, K::kfInitialized},
      {&TRef::InLoop, K::kfInLoop},
      {&TRef::IsIs, K::kfIs},
      {&TRef::IsCallsLocal, K::kfCallsLocal},
      {&TRef::IsCreated, K::kfCreated},
      {&TRef::IsObjCreated, K::kfCreated},
      {&TRef::IsFreed, K::kfFreed},
      {&TRef::IsObjFreed, K::kfFreed},
      {&TRef::IsTypecasted, K::kfTypecasted},
      {&TRef::IsOutParam, K::kfOutParam},
      {&TRef::IsUnkParam, K::kfUnkParam},
      {&TRef::IsValParam, K::kfValParam},
      {&TRef::IsVarParam, K::kfVarParam},
      {&TRef::IsParamHandled, K::kfParamHandled},
  };
  for (const auto& c : cases) {
    const int Ord = static_cast<int>(c.Kind);
    EXPECT_TRUE((RefWith({c.Kind}).*c.Test)()) << Ord;
    EXPECT_FALSE((UndefinedRef.*c.Test)()) << Ord;
    TRef Others = RefWith({});
    // Sets all kinds except the one under test. A query that also accepted a second kind would
    // answer true here, while one that demanded a second kind would already have failed on the
    // single-kind reference.
    Others.Kind = TKindSet::All() - Kinds({c.Kind});
    EXPECT_FALSE((Others.*c.Test)()) << Ord;
  }
}

// Each query combines kfSet or kfRead with kinds that rule it out. A clean write excludes var and
// out arguments but may be conditional; a write without condition excludes only conditional code.
// A read is unsafe unless it is marked safe or stands on the left side of an assignment.
TEST(Ref, CompositeTests) {
  struct Case {
    const char* Name;
    TKindSet Kind;
    bool SetClean, SetWithoutCondition, UnsafeRead;
  } cases[] = {
      {"plain write", Kinds({K::kfSet}), true, true, false},
      {"write through a var argument", Kinds({K::kfSet, K::kfVarParam}), false, true, false},
      {"write through an out argument", Kinds({K::kfSet, K::kfOutParam}), false, true, false},
      {"conditional write", Kinds({K::kfSet, K::kfInConditionalCode}), true, false, false},
      {"plain read", Kinds({K::kfRead}), false, false, true},
      {"safe read", Kinds({K::kfRead, K::kfSafeRead}), false, false, false},
      {"read on the left side of an assignment", Kinds({K::kfRead, K::kfInAssignLeftSide}),
       false, false, false},
  };
  for (const auto& c : cases) {
    TRef R;
    R.Kind = c.Kind;
    EXPECT_EQ(R.IsSetClean(), c.SetClean) << c.Name;
    EXPECT_EQ(R.IsSetWithoutCondition(), c.SetWithoutCondition) << c.Name;
    EXPECT_EQ(R.IsUnsafeRead(), c.UnsafeRead) << c.Name;
  }
}

TEST(Ref, EqualComparesEveryByte) {
  TRef R = RefWith({K::kfRead});
  R.Tag3 = Elem(1);
  R.Expression2 = 7;
  TRef Same = R;
  EXPECT_TRUE(R.Equal(Same));

  // Every change starts from a fresh copy of R, so one field differs at a time, and the comparison
  // is made in both directions.
  auto Differs = [&](auto Change) {
    TRef Other = R;
    Change(Other);
    return !R.Equal(Other) && !Other.Equal(R);
  };
  EXPECT_TRUE(Differs([](TRef& O) { O.IndexInList = 1; }));
  EXPECT_TRUE(Differs([](TRef& O) { O.Loc.Line = 10; }));
  EXPECT_TRUE(Differs([](TRef& O) { O.Kind.Include(K::kfSelected); }));
  EXPECT_TRUE(Differs([](TRef& O) { O.Tag3 = Elem(2); }));
  EXPECT_TRUE(Differs([](TRef& O) { O.Tag4 = Elem(1); }));
  EXPECT_TRUE(Differs([](TRef& O) { O.Expression3 = 1; }));
}

// Only kfForInit1 against kfForInit2 clashes, in either order. A reference with neither kind goes
// with both, and so does the undefined reference.
TEST(Ref, Compatible) {
  TRef Init1 = RefWith({K::kfRead, K::kfForInit1});
  TRef Init2 = RefWith({K::kfRead, K::kfForInit2});
  TRef Plain = RefWith({K::kfRead});
  // Keeps the undefined location but changes the index and adds the kind that clashes with Init1.
  // Recognising the undefined reference by its location alone would let this one pass.
  TRef NearlyUndefined = UndefinedRef;
  NearlyUndefined.IndexInList = 1;
  NearlyUndefined.Kind = Kinds({K::kfForInit2});

  EXPECT_TRUE(Init1.Compatible(UndefinedRef));
  EXPECT_TRUE(Init2.Compatible(UndefinedRef));
  EXPECT_TRUE(UndefinedRef.Compatible(Init1));
  EXPECT_FALSE(Init1.Compatible(Init2));
  EXPECT_FALSE(Init2.Compatible(Init1));
  EXPECT_TRUE(Init1.Compatible(Init1));
  EXPECT_TRUE(Init2.Compatible(Init2));
  EXPECT_TRUE(Init1.Compatible(Plain));
  EXPECT_TRUE(Plain.Compatible(Init2));
  // Only the exact undefined reference is waved through.
  EXPECT_FALSE(Init1.Compatible(NearlyUndefined));
}

// The write kind is replaced by a read and kfAssignTarget goes with it, since a read is no
// assignment target. Kinds that describe the surroundings, such as kfInLoop, stay.
TEST(Ref, ChangeSetToRead) {
  TRef R = RefWith({K::kfSet, K::kfAssignTarget, K::kfInLoop});
  R.ChangeSetToRead();
  EXPECT_EQ(R.Kind, Kinds({K::kfRead, K::kfInLoop}));
}

TEST(Ref, ExpressionTestsNeedAnExpressionAndAskTheManager) {
  HookGuard Guard;
  TRef R = RefWith({K::kfSet});
  // Any non-zero index serves here; 4 is the one the hooks below recognise.
  R.Expression1 = 4;
  // Nothing can answer before the expression manager is there.
  EXPECT_FALSE(R.IsSetToNil());
  EXPECT_FALSE(R.IsCheckForNil(Elem(0)));

  TRefExpressionHooks Hooks;
  Hooks.ExpressionIsNil = [](std::uint32_t Index) { return Index == 4; };
  // The last argument separates the two queries: IsCheckForNil passes false and IsCheckForNotNil
  // passes true, so this hook confirms only the first.
  Hooks.ExpressionChecksNil = [](std::uint32_t Index, const TAbsElement* Obj, bool NotNil) {
    return Index == 4 && Obj == Elem(0) && !NotNil;
  };
  // Installed after the first checks on purpose: the same reference now gives other answers, so
  // the hooks have to be looked up at each call and not kept from an earlier one.
  Guard.Run.RefExpressionHooks = Hooks;
  EXPECT_TRUE(R.IsSetToNil());
  EXPECT_TRUE(R.IsCheckForNil(Elem(0)));
  EXPECT_FALSE(R.IsCheckForNil(Elem(1)));
  EXPECT_FALSE(R.IsCheckForNotNil(Elem(0)));

  TRef Read = R;
  Read.Kind = Kinds({K::kfRead});
  EXPECT_FALSE(Read.IsSetToNil());         // not a write
  EXPECT_TRUE(Read.IsCheckForNil(Elem(0)));  // the kind is not consulted
  TRef NoExpr = R;
  // Zero is the default of an expression field and means that the reference has no expression.
  NoExpr.Expression1 = 0;
  EXPECT_FALSE(NoExpr.IsSetToNil());
  EXPECT_FALSE(NoExpr.IsCheckForNil(Elem(0)));
}

TEST(RefDebug, LabelsOfEveryKind) {
  // Indexed by ordinal, so the entries must stay in the order of the enumeration. An empty string
  // marks a kind that prints nothing: kfNone, the four fillers 4 to 7, and kfInAnonymousCode.
  const char* const Labels[KindTypeCount] = {
      "",                  // kfNone
      "Read", "SafeRead", "Set",
      "", "", "", "",      // fillers
      "AfterAt", "AfterAtBeforeBrackets", "InIfElse", "AlsoMemberAccess", "AsmCode",
      "AssignSource", "AssignTarget", "InIfMain", "Bool", "CRef", "Dereferenced",
      "ElementFollows", "ForInit1", "ForInit2", "Implicit",
      "",                  // kfInAnonymousCode
      "InAssignLeftSide", "InBrackets", "InExcept", "InCondCode", "InIfCond", "Initialized",
      "InLoop", "RepeatCond", "WhileCond", "Is", "CalledLocal", "CallsLocal", "NotSelf",
      "PropDeclaration", "Created", "Freed", "Typecasted", "ConstP", "OutP", "UnkP", "ValP",
      "VarP", "Handled", "ParamWinApiInfo", "Initialization", "Finalization", "Selected",
  };
  for (int i = 0; i < KindTypeCount; ++i) {
    const K Kd = static_cast<K>(i);
    EXPECT_STREQ(KindDebugLabel(Kd), Labels[i]) << i;
    // A reference with this kind alone prints the label, or "<empty>".
    TRef R;
    R.IndexInList = 2;
    R.Kind = Kinds({Kd});
    // For kfRead this gives "{2} <undefined> Read". A kind without a label gives "<empty>"
    // although the set itself is not empty.
    const std::string Expected = "{2} <undefined> " + std::string(*Labels[i] ? Labels[i] : "<empty>");
    EXPECT_EQ(R.DebugDisplayAsString(), Expected) << i;
  }
}

// The printing order is a list of its own and not the enumeration order: Implicit, ordinal 22,
// comes before Read, ordinal 1. Kinds without a label must not leave a doubled plus sign behind.
TEST(RefDebug, KindsInTheFixedOrderAndTags) {
  HookGuard Guard;
  TRef R;
  R.IndexInList = 12;
  // Module 1 prints as "<System>", with no line, as long as the run has no LocDisplay hook.
  R.Loc = {1, 0};
  R.Kind = TKindSet::All();
  EXPECT_EQ(R.DebugDisplayAsString(),
            "{12} <System> Implicit+Read+Set+ConstP+ValP+OutP+VarP+UnkP+Handled+"
            "ParamWinApiInfo+AfterAt+AfterAtBeforeBrackets+SafeRead+InIfElse+InIfMain+Bool+"
            "CRef+CalledLocal+CallsLocal+NotSelf+Created+Freed+ElementFollows+ForInit1+"
            "ForInit2+InIfCond+Initialized+InLoop+RepeatCond+WhileCond+Is+AlsoMemberAccess+"
            "AsmCode+Typecasted+Dereferenced+AssignSource+AssignTarget+InAssignLeftSide+"
            "InBrackets+InExcept+InCondCode+PropDeclaration+Finalization+Initialization+"
            "Selected");

  struct Case {
    const char* Name;
    TRef Ref;
    std::string Expected;
  };
  // Tags are named by their owner-qualified debug names.
  symtest::Store Elements;
  TPascalType* Foo = Elements.Type("TFoo", TPascalKindOfType::ktClass);
  TAbsSubprog* Bar = Elements.Sub(TElementClass::ecPascalStrucProcedure, "Bar");
  Bar->SetOwner(Foo);
  TRef TwoKinds;
  TwoKinds.Loc = {4, 6};
  TwoKinds.Kind = Kinds({K::kfAssignSource, K::kfRead});
  TwoKinds.Tag4 = Bar;
  TRef TagsOnly;
  // The largest 16-bit index must print as 65535 and not as -1.
  TagsOnly.IndexInList = 0xFFFF;
  // Line -1 makes the fallback print "<undefined>" even though the module is 7. The hook installed
  // further down receives the location unchanged and prints "M7:-1".
  TagsOnly.Loc = {7, -1};
  TagsOnly.Tag1 = Elements.Typed(TElementClass::ecPascalVariable, "V");
  TagsOnly.Tag3 = Foo;
  const Case cases[] = {
      {"undefined reference", UndefinedRef, "{0} <undefined> <empty>"},
      {"fallback location text", TwoKinds, "{0} <module 4>(7) Read+AssignSource Tag4=TFoo.Bar "},
      {"tags only", TagsOnly, "{65535} <undefined> <empty> Tag1=V  Tag3=TFoo "},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Ref.DebugDisplayAsString(), c.Expected) << c.Name;

  // With the location text of the run's source layer.
  Guard.Run.SymbolHooks.LocDisplay = TestLocText;
  EXPECT_EQ(TwoKinds.DebugDisplayAsString(), "{0} M4:6 Read+AssignSource Tag4=TFoo.Bar ");
  EXPECT_EQ(TagsOnly.DebugDisplayAsString(), "{65535} M7:-1 <empty> Tag1=V  Tag3=TFoo ");
  EXPECT_EQ(LocDisplayText({2, 3}), "M2:3");
  // Without a run, the fallback.
  SetSymbolRunState(nullptr);
  EXPECT_EQ(LocDisplayText({2, 3}), "<module 2>(4)");
}

// Locations are ordered only within one module: {3, 9} is not at or after {2, 5}, although both
// its numbers are larger. A range includes both of its ends.
TEST(LocRoutines, Comparisons) {
  EXPECT_TRUE(LocAtOrAfter({2, 5}, {2, 5}));
  EXPECT_TRUE(LocAtOrAfter({2, 6}, {2, 5}));
  EXPECT_FALSE(LocAtOrAfter({2, 4}, {2, 5}));
  EXPECT_FALSE(LocAtOrAfter({3, 9}, {2, 5}));

  struct Case {
    TLoc Loc, Start, Stop;
    bool Within;
  } cases[] = {
      {{2, 5}, {2, 5}, {2, 9}, true},   {{2, 9}, {2, 5}, {2, 9}, true},
      {{2, 7}, {2, 5}, {2, 9}, true},   {{2, 4}, {2, 5}, {2, 9}, false},
      {{2, 10}, {2, 5}, {2, 9}, false}, {{3, 7}, {2, 5}, {2, 9}, false},
      // Bounds in two modules: never within, whichever module Loc is in.
      {{2, 7}, {2, 5}, {3, 9}, false},  {{3, 7}, {2, 5}, {3, 9}, false},
      // The undefined location is an ordinary value here.
      {UndefinedLoc, UndefinedLoc, UndefinedLoc, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LocWithin(c.Loc, c.Start, c.Stop), c.Within)
        << c.Loc.Module << "," << c.Loc.Line << " in " << c.Start.Line << ".." << c.Stop.Line;

  EXPECT_EQ(NextLine(4), 5);
  EXPECT_EQ(PrevLine(4), 3);
  EXPECT_EQ(LocNextLine({3, 4}), (TLoc{3, 5}));
  // Both spellings of the step forward must agree, and no step changes the module.
  EXPECT_EQ(LocPlusOneLine({3, 4}), (TLoc{3, 5}));
  EXPECT_EQ(LocPrevLine({3, 4}), (TLoc{3, 3}));
}
