// The symbol table and the symbol lookup on small hand-built symbol models:
// which declaration a name means where (locals, the own module, used
// units, with objects, Self, ancestors, helpers, unit-qualified names), and
// that broken models give a miss rather than a crash or a hang.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/StringTable.h"
#include "engine/core/Utf16.h"
#include "engine/parser/ParserContext.h"
#include "parser/SymbolLookupTestSupport.h"

namespace lookuptest {
namespace {

class SymbolTableTest : public LookupRun {};

TEST_F(SymbolTableTest, StartsWithThePredefinedSymbols) {
  TPascalType* Int = Predef("Integer", KT::ktInt32);
  TSymbolTable T;
  EXPECT_EQ(T.GetSymbol(K("integer")), Int);
  EXPECT_EQ(T.GetSymbol(-1), nullptr);
  EXPECT_EQ(T.GetSymbol(1 << 30), nullptr);
}

// Which of two declarations of one name is visible, by the order in which
// they are added and the modules they come from. The table parses module 5.
TEST_F(SymbolTableTest, LaterUnitsHideEarlierOnesAndTheOwnModuleHidesBoth) {
  struct TCase {
    const char* What;
    TModIndex First, Second;
    bool SecondWins;
  };
  const TCase Cases[] = {
      {"a unit named later in the uses clause wins", 2, 3, true},
      {"the own module's declaration stays", 5, 3, false},
      {"the own module's declaration replaces a used unit's", 3, 5, true},
      {"a second declaration in the same unit does not replace the first", 3, 3, false},
      {"a unit's declaration replaces a predefined one", 1, 3, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TSymbolTable T;
    T.SetModIndex(5);
    TPascalVariable* A = Var("X", C.First);
    TPascalVariable* B = Var("X", C.Second);
    T.AddSymbol(A);
    T.AddSymbol(B);
    EXPECT_EQ(T.GetSymbol(K("x")), C.SecondWins ? B : A);
    const bool Replaced = C.SecondWins && C.First != 5;
    EXPECT_EQ(T.ReplacedSymbols().GetCount(), Replaced ? 1 : 0);
  }
}

// A type known only by name (a placeholder that a unit made for a type it
// did not find) hides no symbol; a symbol hides it as any other.
TEST_F(SymbolTableTest, ATypeKnownOnlyByNameHidesNothing) {
  TSymbolTable T;
  T.SetModIndex(5);
  TPascalType* Real = Type("TValue", KT::ktRecord, 2);
  TPascalType* Missed = NewPascalType("TValue", UndefinedLoc, EF::efInterfaced_Scope,
                                      KT::ktUnknown);
  TPascalType* MissedToo = NewPascalType("TValue", UndefinedLoc, EF::efInterfaced_Scope,
                                         KT::ktUnknown);
  T.AddSymbol(Missed);
  EXPECT_EQ(T.GetSymbol(K("tvalue")), Missed);
  T.AddSymbol(MissedToo);
  EXPECT_EQ(T.GetSymbol(K("tvalue")), Missed);
  T.AddSymbol(Real);
  EXPECT_EQ(T.GetSymbol(K("tvalue")), Real);
  T.AddSymbol(Missed);
  EXPECT_EQ(T.GetSymbol(K("tvalue")), Real);
}

TEST_F(SymbolTableTest, UsesClausesAreReadInOrderAndEntriesWithoutModuleSkipped) {
  TPascalFunction* InA = Publish(Func("Format", 2));
  TPascalFunction* InB = Publish(Func("Format", 3));
  TPascalFunction* OnlyA = Publish(Func("OnlyInA", 2));
  TSymbolTable T;
  T.SetModIndex(5);
  T.AddFromUsesList(UsesOf({{"System", -1}, {"UnitA", 2}, {"UnitB", 3}, {"Missing", -1}}));
  EXPECT_EQ(T.GetSymbol(K("format")), InB);
  EXPECT_EQ(T.GetSymbol(K("onlyina")), OnlyA);

  TSymbolTable Reversed;
  Reversed.SetModIndex(5);
  Reversed.AddFromUsesList(UsesOf({{"UnitB", 3}, {"UnitA", 2}}));
  EXPECT_EQ(Reversed.GetSymbol(K("format")), InA);
}

TEST_F(SymbolTableTest, LocalsHideGlobalsUntilPopped) {
  TSymbolTable T;
  T.SetModIndex(5);
  TPascalVariable* Global = Var("Count", 5);
  T.AddSymbol(Global);
  TPascalVariable* Outer = Var("Count", 5, nullptr, EF::efLocal_Scope);
  TPascalVariable* Inner = Var("Count", 5, nullptr, EF::efLocal_Scope);
  TPascalVariable* Fresh = Var("Fresh", 5, nullptr, EF::efLocal_Scope);
  T.AddLocalSymbol(Outer);
  T.AddLocalSymbol(Fresh);
  T.AddLocalSymbol(Inner);
  EXPECT_EQ(T.GetSymbol(K("count")), Inner);
  T.PopLocalSymbols(1);
  EXPECT_EQ(T.GetSymbol(K("count")), Outer);
  T.PopLocalSymbols(0);
  T.PopLocalSymbols(-3);
  EXPECT_EQ(T.NumPushed(), 2);
  // More than were pushed: only those present are undone.
  T.PopLocalSymbols(10);
  EXPECT_EQ(T.GetSymbol(K("count")), Global);
  EXPECT_EQ(T.GetSymbol(K("fresh")), nullptr);
  EXPECT_EQ(T.NumPushed(), 0);

  // An unnamed local takes no entry but counts as a push of its routine.
  T.AddLocalSymbol(Outer);
  T.AddLocalSymbol(NewPascalVariable("", TLoc{5, 2}, EF::efLocal_Scope));
  T.PopLocalSymbols(1);
  EXPECT_EQ(T.GetSymbol(K("count")), Outer);
  T.PopLocalSymbols(1);
  EXPECT_EQ(T.GetSymbol(K("count")), Global);
}

// A table compacted between every two changes (as a module's table is
// while the module waits for the units it uses) answers every lookup as a
// table never compacted: own declarations that hide predefined ones,
// a predefined symbol removed, locals pushed over either and popped, and a
// name whose key lies beyond the predefined symbols.
TEST_F(SymbolTableTest, ACompactedTableGivesTheSameAnswers) {
  TPascalType* Int = Predef("Integer", KT::ktInt32);
  TPascalType* Bool = Predef("Boolean", KT::ktBoolean);
  TPascalType* Char = Predef("Char", KT::ktWideChar);
  TPascalType* OwnInt = Type("Integer", KT::ktRecord, 5);
  TPascalVariable* UsedBool = Var("Boolean", 3);
  TPascalVariable* LocalInt = Var("Integer", 5, nullptr, EF::efLocal_Scope);
  TPascalVariable* LocalChar = Var("Char", 5, nullptr, EF::efLocal_Scope);
  TPascalVariable* Late = Var("NameOnlyThisUnitHas", 5);
  TPascalVariable* LateLocal = Var("NameOnlyThisUnitHas", 5, nullptr, EF::efLocal_Scope);

  TSymbolTable Plain;
  TSymbolTable Compacted;
  for (TSymbolTable* T : {&Plain, &Compacted}) T->SetModIndex(5);
  const std::vector<std::int32_t> Keys = {K("integer"), K("boolean"), K("char"),
                                          K("nameonlythisunithas"), 0, -1, 1 << 20};
  struct TStep {
    const char* What;
    void (*Do)(TSymbolTable&, TAbsElement*);
    TAbsElement* Obj;
  };
  const TStep Steps[] = {
      {"a used unit's declaration hides a predefined one",
       [](TSymbolTable& T, TAbsElement* E) { T.AddSymbol(E); }, UsedBool},
      {"the own declaration hides a predefined one",
       [](TSymbolTable& T, TAbsElement* E) { T.AddSymbol(E); }, OwnInt},
      {"a name beyond the predefined keys",
       [](TSymbolTable& T, TAbsElement* E) { T.AddSymbol(E); }, Late},
      {"a local over the own declaration",
       [](TSymbolTable& T, TAbsElement* E) { T.AddLocalSymbol(E); }, LocalInt},
      {"a local over a predefined symbol",
       [](TSymbolTable& T, TAbsElement* E) { T.AddLocalSymbol(E); }, LocalChar},
      {"a local over the late name",
       [](TSymbolTable& T, TAbsElement* E) { T.AddLocalSymbol(E); }, LateLocal},
      {"the predefined Char removed under its local",
       [](TSymbolTable& T, TAbsElement* E) { T.RemoveSymbol(E); }, LocalChar},
      {"two locals popped", [](TSymbolTable& T, TAbsElement*) { T.PopLocalSymbols(2); }, nullptr},
      {"the predefined Char removed",
       [](TSymbolTable& T, TAbsElement* E) { T.RemoveSymbol(E); }, Char},
      {"the used unit's declaration removed",
       [](TSymbolTable& T, TAbsElement* E) { T.RemoveSymbol(E); }, UsedBool},
      {"the last local popped", [](TSymbolTable& T, TAbsElement*) { T.PopLocalSymbols(1); },
       nullptr},
      {"the predefined Boolean put back",
       [](TSymbolTable& T, TAbsElement* E) { T.AddLocalSymbol(E); }, Bool},
  };
  EXPECT_FALSE(Compacted.HasOwnArray());
  Compacted.Compact();  // nothing to compact yet
  EXPECT_FALSE(Compacted.IsCompacted());
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.What);
    S.Do(Plain, S.Obj);
    S.Do(Compacted, S.Obj);
    Compacted.Compact();
    EXPECT_TRUE(Compacted.IsCompacted());
    EXPECT_TRUE(Compacted.HasOwnArray());
    EXPECT_EQ(Compacted.NumPushed(), Plain.NumPushed());
    for (const std::int32_t Key : Keys) EXPECT_EQ(Compacted.GetSymbol(Key), Plain.GetSymbol(Key));
    // A lookup made the array again.
    EXPECT_FALSE(Compacted.IsCompacted());
  }
  // What the steps leave, read once more from a compacted table.
  Compacted.Compact();
  EXPECT_EQ(Compacted.GetSymbol(K("integer")), OwnInt);
  EXPECT_EQ(Compacted.GetSymbol(K("boolean")), Bool);
  EXPECT_EQ(Compacted.GetSymbol(K("char")), nullptr);
  EXPECT_EQ(Compacted.GetSymbol(K("nameonlythisunithas")), Late);
  EXPECT_NE(Int, nullptr);
}

// --- The lookup -----------------------------------------------------------------

class SymbolFinderTest : public LookupRun {
 protected:
  void SetUp() override {
    LookupRun::SetUp();
    Finder = std::make_unique<TSymbolFinder>(Lookup, nullptr, Structures);
    Finder->SetModIndex(5);
  }
  void TearDown() override {
    Finder.reset();
    LookupRun::TearDown();
  }
  TAbsElement* Find(std::string_view Name, TWithStack* With = nullptr, TModIndex Force = -1) {
    Lookup.Symbol = Name;
    IsSelf = false;
    return Finder->FindSymbol(K(Name), IsSelf, With, Force);
  }
  // A class type of module 5 with a method that code can be inside.
  TPascalType* ClassWithMethod(std::string_view Name, std::string_view MethodName,
                               TPascalType* Ancestor = nullptr) {
    TPascalType* C = Class(Name, Ancestor);
    Method(C, MethodName);
    return C;
  }
  TAbsSubprog* MethodOf(TPascalType* C, std::string_view Name) {
    return static_cast<TAbsSubprog*>(C->GetTypeMember(K(Name), nullptr, {}, false, -1, false));
  }

  TFakeLookup Lookup;
  std::unique_ptr<TSymbolFinder> Finder;
  bool IsSelf = false;
};

TEST_F(SymbolFinderTest, LocalOfARoutineHidesTheGlobalAndGoesWithItsScope) {
  TPascalVariable* Global = Var("Total", 5);
  Finder->AddSymbol(Global);
  TPascalProcedure* P = Proc("Sum", 5);
  TCurrentSubProg* Entry = Lookup.EnterSub(P);
  TPascalVariable* Local = Var("Total", 5, nullptr, EF::efLocal_Scope);
  Entry->AddPendingLocalSymbol(Local);
  // Pending locals are not visible before the body begins.
  EXPECT_EQ(Find("Total"), Global);
  Finder->PushPendingLocalSymbols();
  EXPECT_EQ(Find("Total"), Local);
  Finder->PopLocalSymbols(Entry->NumLocalsAdded());
  Lookup.SubProgs.clear();
  Lookup.Scope = EF::efModuleGlobal_Scope;
  EXPECT_EQ(Find("Total"), Global);
}

// A routine whose locals were registered but whose body never began (an
// external or forward declaration): popping its count must not undo the
// locals of the routine around it.
TEST_F(SymbolFinderTest, PoppingARoutineWithPendingLocalsKeepsTheOuterLocals) {
  Finder->AddSymbol(Var("A", 5));
  TCurrentSubProg* Outer = Lookup.EnterSub(Proc("Outer", 5));
  TPascalVariable* OuterA = Var("A", 5, nullptr, EF::efLocal_Scope);
  Outer->AddPendingLocalSymbol(OuterA);
  Finder->PushPendingLocalSymbols();
  TCurrentSubProg* Nested = Lookup.EnterSub(Proc("Nested", 5));
  Nested->AddPendingLocalSymbol(Var("B", 5, nullptr, EF::efLocal_Scope));
  // Whatever scope the declarations left current.
  Lookup.Scope = EF::efModuleGlobal_Scope;
  Finder->PopLocalSymbols(Nested->NumLocalsAdded());
  Lookup.SubProgs.pop_back();
  EXPECT_EQ(Find("A"), OuterA);
  EXPECT_EQ(Find("B"), nullptr);
}

TEST_F(SymbolFinderTest, UsedUnitsThroughTheFinderFeedTheUsesList) {
  Publish(Func("IntToStr", 2));
  TPascalFunction* Later = Publish(Func("IntToStr", 3));
  Finder->AddSymbolsFromUsesList(UsesOf({{"System", -1}, {"SysUtils", 2}, {"MyUtils", 3}}));
  EXPECT_EQ(Find("IntToStr"), Later);
  const std::vector<TModIndex> Expected{-1, 2, 3};
  EXPECT_EQ(std::vector<TModIndex>(Finder->UsesList().begin(), Finder->UsesList().end()),
            Expected);
}

TEST_F(SymbolFinderTest, UnitQualifiedNamesResolveOnlyInThatUnit) {
  TPascalFunction* SysIntToStr = Publish(Func("IntToStr", 2));
  TPascalFunction* MyIntToStr = Publish(Func("IntToStr", 3));
  Finder->AddSymbolsFromUsesList(UsesOf({{"SysUtils", 2}, {"MyUtils", 3}}));
  EXPECT_EQ(Find("IntToStr"), MyIntToStr);
  EXPECT_EQ(Find("IntToStr", nullptr, 2), SysIntToStr);
  EXPECT_EQ(Find("IntToStr", nullptr, 3), MyIntToStr);
  // A name the unit does not declare is not found elsewhere.
  Finder->AddSymbol(Var("Visible", 5));
  EXPECT_EQ(Find("Visible", nullptr, 2), nullptr);
  // Inside a method, after a dot with a type that steers: neither that
  // type's member of the name nor the method's class's is taken.
  TPascalType* Buffer = ClassWithMethod("TBuffer", "Show");
  Method(Buffer, "IntToStr");
  Lookup.EnterSub(MethodOf(Buffer, "Show"));
  Lookup.Prev = TToken::toDot;
  Lookup.Steer = Buffer;
  EXPECT_EQ(Find("IntToStr", nullptr, 2), SysIntToStr);
  Lookup.Steer = nullptr;
  EXPECT_EQ(Find("IntToStr", nullptr, 3), MyIntToStr);
  Lookup.Prev = TToken::toNone;
  Lookup.SubProgs.clear();
  // In a type specification only types count.
  TPascalType* T = Type("IntToStr", KT::ktInt32, 2);
  Lookup.DeclTypes = {TMinorDeclType::dtTypeSpecification};
  EXPECT_EQ(Find("IntToStr", nullptr, 2), T);
}

TEST_F(SymbolFinderTest, SelfInsideAMethodIsTheMethodsClass) {
  TPascalType* C = ClassWithMethod("TForm1", "Button1Click");
  Lookup.EnterSub(MethodOf(C, "Button1Click"));
  EXPECT_EQ(Find("Self"), C);
  EXPECT_TRUE(IsSelf);
  // Outside a routine Self is no special name.
  Lookup.SubProgs.clear();
  EXPECT_EQ(Find("Self"), nullptr);
  EXPECT_FALSE(IsSelf);
}

TEST_F(SymbolFinderTest, MembersOfTheMethodsClassAndItsAncestorsHideGlobals) {
  TPascalType* Base = Class("TBase");
  TPascalField* FCount = Field(Base, "FCount");
  TPascalType* Child = ClassWithMethod("TChild", "Run", Base);
  Finder->AddSymbol(Var("FCount", 5));
  Lookup.EnterSub(MethodOf(Child, "Run"));
  EXPECT_EQ(Find("FCount"), FCount);
  // A local of the method hides the member.
  TPascalVariable* Local = Var("FCount", 5, nullptr, EF::efLocal_Scope);
  Lookup.TopSubprogsStack()->AddPendingLocalSymbol(Local);
  Finder->PushPendingLocalSymbols();
  EXPECT_EQ(Find("FCount"), Local);
}

TEST_F(SymbolFinderTest, InsideAnInheritedCallTheAncestorsMemberIsFound) {
  TPascalType* Base = ClassWithMethod("TBase", "DoIt");
  TPascalType* Child = ClassWithMethod("TChild", "DoIt", Base);
  Lookup.EnterSub(MethodOf(Child, "DoIt"));
  EXPECT_EQ(Find("DoIt"), MethodOf(Child, "DoIt"));
  Lookup.CodeTypes = {TMinorCodeType::mtInInherited};
  EXPECT_EQ(Find("DoIt"), MethodOf(Base, "DoIt"));
}

TEST_F(SymbolFinderTest, AMemberAfterADotComesFromTheSteeringTypeOrItsHelper) {
  TPascalType* Str = Class("TMyStrings");
  TPascalStrucProcedure* Add = Method(Str, "Add");
  TPascalType* Helper = Class("TMyStringsHelper");
  Helper->SetHelps(Str);
  Str->AddHelpedBy(Helper);
  TPascalStrucProcedure* Trim = Method(Helper, "TrimAll");
  Finder->AddSymbol(Proc("TrimAll", 5));
  Lookup.Prev = TToken::toDot;
  Lookup.Steer = Str;
  EXPECT_EQ(Find("Add"), Add);
  EXPECT_EQ(Find("TrimAll"), Trim);
  // No member of that name: after a dot the global is not taken.
  Finder->AddSymbol(Var("Missing", 5));
  EXPECT_EQ(Find("Missing"), nullptr);
}

TEST_F(SymbolFinderTest, AfterADotNeitherALocalNorAMemberOfTheOwnClassIsTaken) {
  // Inside TOwner.Run, Item.Count and Item.Next on an object of another
  // type that has neither.
  TPascalType* Owner = ClassWithMethod("TOwner", "Run");
  TPascalStrucProcedure* Next = Method(Owner, "Next");
  TPascalType* Other = Class("TOther");
  TCurrentSubProg* Entry = Lookup.EnterSub(MethodOf(Owner, "Run"));
  Entry->AddPendingLocalSymbol(Var("Count", 5, nullptr, EF::efLocal_Scope));
  Finder->PushPendingLocalSymbols();
  Lookup.Steer = Other;
  Lookup.Prev = TToken::toSymbol;
  Lookup.Prev2 = TToken::toDot;
  EXPECT_EQ(Find("Count"), nullptr);
  EXPECT_EQ(Find("Next"), nullptr);
  // Not after a dot both are found.
  Lookup.Prev2 = TToken::toAssignment;
  EXPECT_NE(Find("Count"), nullptr);
  EXPECT_EQ(Find("Next"), Next);
}

TEST_F(SymbolFinderTest, AfterADotOnATypeKnownOnlyByNameNothingIsFound) {
  // A placeholder type: no declaration, not predefined.
  TPascalType* Placeholder = NewPascalType("TUnknown", UndefinedLoc, EF::efInterfaced_Scope,
                                           KT::ktUnknown);
  Finder->AddSymbol(Var("Caption", 5));
  Lookup.Prev = TToken::toDot;
  Lookup.Steer = Placeholder;
  EXPECT_EQ(Find("Caption"), nullptr);
  // Without the dot right before, a table entry is taken.
  Lookup.Prev = TToken::toSymbol;
  Lookup.Prev2 = TToken::toDot;
  EXPECT_EQ(Find("Caption"), nullptr);
  // The first name of a qualified name (Caption.Text, with the placeholder
  // left steering from before) is no member: the table entry is taken.
  Lookup.Curr = TToken::toDot;
  Lookup.Prev2 = TToken::toComma;
  EXPECT_NE(Find("Caption"), nullptr);
}

TEST_F(SymbolFinderTest, InAPropertyTypeAGenericArgumentIsNoMemberOfTheTypeBeforeIt) {
  // property Items: TList<IWorker>, TList known only by name.
  TPascalType* Placeholder =
      NewPascalType("TList", UndefinedLoc, EF::efInterfaced_Scope, KT::ktUnknown);
  TPascalType* Worker = Type("IWorker", KT::ktInterface);
  Finder->AddSymbol(Worker);
  Lookup.PropertyDeclaration = true;
  Lookup.Steer = Placeholder;
  Lookup.CodeTypes.push_back(TMinorCodeType::mtInGenericsUse);
  EXPECT_EQ(Find("IWorker"), Worker);
  // After a "." of the type known only by name, the name is none of its
  // (unknown) members and no global symbol either.
  Lookup.CodeTypes.clear();
  Lookup.Prev = TToken::toDot;
  EXPECT_EQ(Find("IWorker"), nullptr);
}

TEST_F(SymbolFinderTest, FieldsThroughAVariableAreThatVariablesInstances) {
  TPascalType* Rec = Type("TPoint", KT::ktRecord);
  TPascalField* X = Field(Rec, "X");
  TPascalVariable* P = Var("P", 5, Rec);
  TPascalVariable* Q = Var("Q", 5, Rec);
  Lookup.Prev = TToken::toDot;
  Lookup.Steer = Rec;
  Lookup.Found = P;
  TAbsElement* PX = Find("X");
  ASSERT_NE(PX, nullptr);
  ASSERT_TRUE(PX->IsExactly(EC::ecPascalFieldInstance));
  EXPECT_EQ(static_cast<TPascalFieldInstance*>(PX)->Owner(), P);
  EXPECT_EQ(Find("X"), PX);
  Lookup.Found = Q;
  TAbsElement* QX = Find("X");
  EXPECT_NE(QX, PX);
  EXPECT_EQ(static_cast<TPascalFieldInstance*>(QX)->Owner(), Q);
  // Through a field of that type the field itself is meant.
  Lookup.Found = Field(Class("THolder"), "Origin", Rec);
  EXPECT_EQ(Find("X"), X);
}

TEST_F(SymbolFinderTest, WithObjectsAreSearchedAndAmbiguityWithAGlobalIsRecorded) {
  Structures.Initialize();
  Finder = std::make_unique<TSymbolFinder>(Lookup, nullptr, Structures);
  TPascalType* Rec = Type("TRect", KT::ktRecord);
  Field(Rec, "Left");
  TPascalVariable* R = Var("R", 5, Rec);
  TWithStack With;
  With.Push(R, Rec, 1, 0, false, TLoc{5, 9});

  TAbsElement* Left = Find("Left", &With);
  ASSERT_NE(Left, nullptr);
  ASSERT_TRUE(Left->IsExactly(EC::ecPascalFieldInstance));
  EXPECT_EQ(static_cast<TPascalFieldInstance*>(Left)->Owner(), R);
  EXPECT_EQ(Structures.AmbiguousWithObj->Count(), 0);

  // A global of the same name: the with member still wins, and the place is
  // recorded as ambiguous in a reported module only.
  Finder->AddSymbol(Var("Left", 5));
  Lookup.Steer = Rec;
  Lookup.SteerPurpose = TPurpose::puWithBlock;
  Lookup.IsReported = false;
  EXPECT_EQ(Find("Left", &With), Left);
  EXPECT_EQ(Structures.AmbiguousWithObj->Count(), 0);
  Lookup.IsReported = true;
  EXPECT_EQ(Find("Left", &With), Left);
  ASSERT_EQ(Structures.AmbiguousWithObj->Count(), 1);
  EXPECT_EQ(Structures.AmbiguousWithObj->GetListValue(0), Left);
  EXPECT_EQ(Structures.AmbiguousWithLoc->GetCount(), 1);
  Structures.Finalize();
}

TEST_F(SymbolFinderTest, InsideAnAttributeTheAttributeClassIsMeant) {
  TPascalType* TestAttr = Class("TestAttribute");
  TPascalType* Plain = Class("Test");
  Finder->AddSymbol(TestAttr);
  Finder->AddSymbol(Plain);
  Lookup.Attribute = true;
  EXPECT_EQ(Find("Test"), TestAttr);
  EXPECT_EQ(Find("TestAttribute"), TestAttr);
  Lookup.Attribute = false;
  EXPECT_EQ(Find("Test"), Plain);
}

TEST_F(SymbolFinderTest, AMemberWithGenericArgumentsIsLookedUpWithTheirCount) {
  TPascalType* Owner = Class("TContainer");
  K("items<1>");
  TPascalStrucProcedure* Items = Method(Owner, "Items");
  Items->SetNumGenericParams(1);
  Lookup.Prev = TToken::toDot;
  Lookup.Steer = Owner;
  Lookup.Next = TToken::toLeftChevron;
  Lookup.GenericParams = 1;
  EXPECT_EQ(Find("Items"), Items);
  Lookup.GenericParams = 0;
  EXPECT_EQ(Find("Items"), nullptr);
}

TEST_F(SymbolFinderTest, AnUnresolvedStringIsThePredefinedStringOfTheCompiler) {
  RunPredefined().PredefinedAnsiString = Predef("AnsiString", KT::ktAnsiString);
  RunPredefined().PredefinedUnicodeString = Predef("UnicodeString", KT::ktUnicodeString);
  Globals->Compiler = TCompilerVersion::D2007Win;
  EXPECT_EQ(Find("string"), RunPredefined().PredefinedAnsiString);
  Globals->Compiler = TCompilerVersion::D2009Win;
  EXPECT_EQ(Find("String"), RunPredefined().PredefinedUnicodeString);
}

TEST_F(SymbolFinderTest, NestedTypesOfTheDeclaredClassAndItsOuterTypes) {
  TPascalType* Outer = Class("TOuter");
  TPascalType* Inner = Class("TInner");
  TPascalType* Nested = Type("TNode", KT::ktRecord);
  Nested->SetNestedOuter(Outer);
  Inner->SetNestedOuter(Outer);
  Lookup.DeclTypes = {TMinorDeclType::dtTypeDeclaration};
  Lookup.ClassRecordType = Inner;
  EXPECT_EQ(Find("TNode"), Nested);
  EXPECT_EQ(Finder->FindInnerType(K("TNode"), Inner), Nested);
  EXPECT_EQ(Finder->FindInnerType(K("TNode"), nullptr), nullptr);
}

TEST_F(SymbolFinderTest, ForwardDeclaredNestedRoutinesOfTheCurrentRoutine) {
  Proc("Helper", 4)->IncludeDirective(TDirective::pdForward);
  TPascalProcedure* Outer = Proc("Outer", 5);
  TPascalProcedure* Forward = Proc("Helper", 5, EF::efLocal_Scope);
  Forward->IncludeDirective(TDirective::pdForward);
  Forward->SetSubProgOwner(Outer);
  TPascalProcedure* NotForward = Proc("Other", 5, EF::efLocal_Scope);
  NotForward->SetSubProgOwner(Outer);
  EXPECT_EQ(Finder->FindLocalForwardProc("HELPER", Outer), Forward);
  EXPECT_EQ(Finder->FindLocalForwardProc("Other", Outer), nullptr);
  EXPECT_EQ(Finder->FindLocalForwardFunc("Helper", Outer), nullptr);
  // The scan stops at the first procedure of another module.
  Proc("Unrelated", 6);
  EXPECT_EQ(Finder->FindLocalForwardProc("Helper", Outer), nullptr);
}

// Each routine's nested forward routines are sought from where its first
// body began: many routines with the same nested names each find their own,
// also when a body of the routine begins again.
TEST_F(SymbolFinderTest, ForwardNestedRoutinesAreSoughtFromTheirRoutinesBody) {
  std::vector<TPascalProcedure*> Outers, Forwards;
  for (int I = 0; I < 3; ++I) {
    Outers.push_back(Proc("Outer" + std::to_string(I), 5));
    Finder->NoteBodyStart(Outers.back());
    Proc("Part", 5, EF::efLocal_Scope)->SetSubProgOwner(Outers.back());
    Forwards.push_back(Proc("Helper", 5, EF::efLocal_Scope));
    Forwards.back()->IncludeDirective(TDirective::pdForward);
    Forwards.back()->SetSubProgOwner(Outers.back());
  }
  Finder->NoteBodyStart(Outers[0]);
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(Finder->FindLocalForwardProc("Helper", Outers[static_cast<std::size_t>(I)]),
              Forwards[static_cast<std::size_t>(I)])
        << I;
    EXPECT_EQ(Finder->FindLocalForwardProc("Part", Outers[static_cast<std::size_t>(I)]), nullptr);
  }
  // A routine whose body was not noted is sought through the whole list.
  TPascalProcedure* Unnoted = Proc("Unnoted", 5);
  TPascalProcedure* Late = Proc("Late", 5, EF::efLocal_Scope);
  Late->IncludeDirective(TDirective::pdForward);
  Late->SetSubProgOwner(Unnoted);
  EXPECT_EQ(Finder->FindLocalForwardProc("Late", Unnoted), Late);
}

TEST_F(SymbolFinderTest, ImplementedRoutinesAndMethods) {
  TPascalProcedure* Declared = Publish(Proc("Run", 5));
  Finder->AddSymbol(Declared);
  EXPECT_EQ(Finder->FindImplementedSub(K("Run"), TPascalIdKind::ikProc, 5), Declared);
  EXPECT_EQ(Finder->FindImplementedSub(K("Run"), TPascalIdKind::ikProc, 4), nullptr);
  TPascalProcedure* Private = Proc("Hidden", 5, EF::efModuleGlobal_Scope);
  Finder->AddSymbol(Private);
  Private->SetImplemented(true);
  EXPECT_EQ(Finder->FindImplementedSub(K("Hidden"), TPascalIdKind::ikProc, 5), nullptr);
  Declared->SetImplemented(true);
  EXPECT_EQ(Finder->FindImplementedSub(K("Run"), TPascalIdKind::ikProc, 5), Declared);

  TPascalType* C = ClassWithMethod("TWorker", "Execute");
  EXPECT_EQ(Finder->FindImplementedMethod(K("Execute"), TPascalIdKind::ikProc, C, 0, false),
            MethodOf(C, "Execute"));
  // A generic method body names its declaration with the parameter count.
  EXPECT_EQ(Finder->FindImplementedMethod(K("Execute"), TPascalIdKind::ikProc, C, 2, false),
            nullptr);
}

// --- Broken models ---------------------------------------------------------------

TEST_F(SymbolFinderTest, ANonTypeWhereATypeIsExpectedIsAMiss) {
  TPascalVariable* V = Var("TBase", 5);
  Finder->AddSymbol(V);
  EXPECT_EQ(Finder->FindStrucTuredType(K("TBase")), nullptr);
  TPascalType* T = Class("TReal");
  Finder->AddSymbol(T);
  EXPECT_EQ(Finder->FindStrucTuredType(K("TReal")), T);
  EXPECT_EQ(Finder->FindStrucTuredType(-1), nullptr);

  // A routine owned by a variable-like element, not a type: no class
  // context, no crash.
  TPascalProcedure* Odd = Proc("Odd", 5);
  Odd->SetOwner(V);
  Lookup.EnterSub(Odd);
  EXPECT_EQ(Find("Self"), nullptr);
  EXPECT_EQ(Find("TReal"), T);
}

TEST_F(SymbolFinderTest, CyclesOfOuterTypesEndTheSearch) {
  TPascalType* A = Class("TA");
  TPascalType* B = Class("TB");
  A->SetNestedOuter(B);
  B->SetNestedOuter(A);
  EXPECT_EQ(Finder->FindInnerType(K("TMissing"), A), nullptr);
  A->SetNestedOuter(A);
  EXPECT_EQ(Finder->FindInnerType(K("TMissing"), A), nullptr);
  Lookup.DeclTypes = {TMinorDeclType::dtTypeDeclaration};
  Lookup.ClassRecordType = B;
  EXPECT_EQ(Find("TMissing"), nullptr);

  // Classes that are each other's ancestors, a member searched from a
  // method and after a dot; and a type that aliases itself.
  Lookup.DeclTypes.clear();
  TPascalType* C = ClassWithMethod("TC", "Run");
  TPascalType* D = Class("TD", C);
  C->SetOwner(D);
  Lookup.EnterSub(MethodOf(C, "Run"));
  EXPECT_EQ(Find("Missing"), nullptr);
  Lookup.Prev = TToken::toDot;
  Lookup.Steer = D;
  EXPECT_EQ(Find("Missing"), nullptr);
  C->SetPasType(C);
  EXPECT_EQ(Finder->FindImplementedMethod(K("Missing"), TPascalIdKind::ikProc, C, 0, false),
            nullptr);
}

TEST_F(SymbolFinderTest, AnExceptionEscapingALookupLeavesNothingBehind) {
  TPascalType* C = ClassWithMethod("TForm1", "Click");
  Finder->AddSymbol(C);
  Lookup.Attribute = true;
  Lookup.ThrowOnSteer = true;
  bool Self = false;
  EXPECT_THROW(Finder->FindSymbol(K("TForm1"), Self), EKorvaneError);
  Lookup.ThrowOnSteer = false;
  Lookup.Attribute = false;
  EXPECT_EQ(Find("TForm1"), C);
  Lookup.EnterSub(MethodOf(C, "Click"));
  EXPECT_EQ(Find("Self"), C);
}

// --- The finder of a code parse ----------------------------------------------------

// The finder made from a parser context reads that context, and the
// context's registration of local symbols goes through the finder.
TEST_F(SymbolFinderTest, AFinderOfAParserContextFollowsItsScopes) {
  TParserContext Context(nullptr, nullptr);
  TSymbolFinder F(Context, nullptr, Structures);
  Context.SetSymbolFinder(&F);
  F.SetModIndex(5);
  Context.SetCurrScope(EF::efModuleGlobal_Scope);
  TPascalVariable* Global = Var("Value", 5);
  Context.RegisterSymbol(Global);

  TPascalType* C = ClassWithMethod("TGauge", "Paint");
  TPascalField* FValue = Field(C, "FValue");
  Context.PushSubProgEntry(MethodOf(C, "Paint"));
  Context.SetCurrScope(EF::efLocal_Scope);
  TPascalVariable* Local = Var("Value", 5, nullptr, EF::efLocal_Scope);
  Context.RegisterSymbol(Local);
  F.PushPendingLocalSymbols();
  bool Self = false;
  EXPECT_EQ(F.FindSymbol(K("Value"), Self), Local);
  EXPECT_EQ(F.FindSymbol(K("FValue"), Self), FValue);
  EXPECT_EQ(F.FindSymbol(K("Self"), Self), C);
  EXPECT_TRUE(Self);

  Context.PopLocals();
  Context.PopSubProgEntry();
  Context.SetCurrScope(EF::efModuleGlobal_Scope);
  EXPECT_EQ(F.FindSymbol(K("Value"), Self), Global);
  EXPECT_EQ(F.FindSymbol(K("FValue"), Self), nullptr);
  Context.SetSymbolFinder(nullptr);
}

}  // namespace
}  // namespace lookuptest
