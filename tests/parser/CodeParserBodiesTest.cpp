// Class, object, record and interface bodies and the members they declare:
// forward declarations, class references, ancestors and interfaces,
// visibility, class members, nested declarations, helpers,
// method-resolution clauses, variant parts, GUIDs; method headings with
// their directives, and properties with their specifiers; the numbered
// syntax errors of bodies and headings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Variables.h"
#include "parser/CodeParserTestSupport.h"

namespace parsertest {
namespace {

using ::testing::HasSubstr;
using D = TDirective;
using EF = TElementFlags;
using KT = TPascalKindOfType;

// Names are relative to the "bodies" fixture folder: Fixture("Classes.pas") asks ParserFixture for
// "bodies/Classes.pas".
std::string Fixture(const std::string& Name) { return ParserFixture("bodies/" + Name); }

// Tests run the parser over a fixture or a snippet and then look the resulting elements up by name
// in the identifier lists of Ids. The lists fill up during a run and a lookup returns the first
// match, so a test that parses a second source calls Restart in between. Element pointers fetched
// before a Restart are not used after it; each test fetches them again.
class BodiesRun : public ParserRun {
 protected:
  // The element named Name (the first made) in one identifier list.
  template <typename T>
  static T* Find(const std::unique_ptr<TIdList>& L, std::string_view Name,
                 const TAbsElement* Owner = nullptr) {
    // A linear scan from index 0, so with equal names the lowest index wins. Empty slots are
    // stepped over, and the null test has to come before Name() is called.
    for (std::int32_t I = 0; I < L->NumItems(); ++I) {
      TAbsElement* E = L->GetItem(I);
      if (E == nullptr || E->Name() != Name) continue;
      // Without an Owner this filter is off and a name matches in whatever type declares it. With
      // one, an element that is no TAbsBaseElement cannot match; the IsAbsBaseElement test must
      // come first because the cast to reach Owner() is unchecked.
      if (Owner != nullptr &&
          (!E->IsAbsBaseElement() || static_cast<TAbsBaseElement*>(E)->Owner() != Owner))
        continue;
      // The cast is not checked at run time: T has to be a class that the elements of the list L
      // really have, so each caller pairs the list with its element type.
      return static_cast<T*>(E);
    }
    // Null means "not declared", and some tests expect exactly that, so callers that need the
    // element assert on it before using it.
    return nullptr;
  }
  // No owner is given, so a nested type is found by its bare name too, as with Type("TInner").
  TPascalType* Type(std::string_view Name) const { return Find<TPascalType>(Ids->TypesList, Name); }
  // Takes no owner: if two types of one source have a field of the same name, the first in the
  // list is returned. Tests that care compare Owner() afterwards.
  TPascalField* Field(std::string_view Name) const {
    return Find<TPascalField>(Ids->FieldsList, Name);
  }
  // The owner matters where a descendant redeclares a property: TBase and TFwd in Classes.pas both
  // have a Mode, and without Owner the first one in the list would answer for both.
  TPascalProperty* Prop(std::string_view Name, const TAbsElement* Owner = nullptr) const {
    return Find<TPascalProperty>(Ids->PropsList, Name, Owner);
  }
  // A method of Owner named Name, from every list of methods.
  TAbsSubprog* Method(std::string_view Name, const TAbsElement* Owner) const {
    // The lists are tried in this order and the first hit ends the search, so a procedure is
    // preferred to a function of the same name and owner. The loop runs over addresses because the
    // lists are held by unique_ptr, which cannot be copied.
    for (const auto* L : {&Ids->StrucProcsList, &Ids->StrucFuncsList, &Ids->ConstructorsList,
                          &Ids->DestructorsList, &Ids->OperatorsList})
      if (auto* S = Find<TAbsSubprog>(*L, Name, Owner)) return S;
    return nullptr;
  }
  // Every method of Owner named Name, in the order they were made.
  std::vector<TAbsSubprog*> Methods(std::string_view Name, const TAbsElement* Owner) const {
    // Unlike Method, this collects all matches, which is what overload tests need. It reads two
    // lists, procedures first and then functions, so constructors, destructors and operators are
    // not in the result and list order holds within each of the two kinds.
    std::vector<TAbsSubprog*> R;
    for (const auto* L : {&Ids->StrucProcsList, &Ids->StrucFuncsList}) {
      for (std::int32_t I = 0; I < (*L)->NumItems(); ++I) {
        auto* S = static_cast<TAbsSubprog*>((*L)->GetItem(I));
        if (S != nullptr && S->Name() == Name && S->Owner() == Owner) R.push_back(S);
      }
    }
    return R;
  }
  // Reads the fixture as a unit and checks that its implementation part was finished. The check is
  // an EXPECT because a fatal ASSERT can stand only in a function that returns void; the module is
  // returned even if the check fails.
  TSourceModule* Parse(const std::string& Name) {
    TSourceModule* M = ExamineRoot(Fixture(Name), SF::sfUnit);
    EXPECT_TRUE(M->ImplDone()) << Name;
    return M;
  }
  // A unit whose interface declares Types.
  std::string TypesError(std::string_view Types) {
    // Returns the error text, or an empty string when the unit parses. Types is placed after a
    // "type" line and followed by a line break, so a snippet needs none of its own at its end. The
    // declared elements stay in Ids, which lets a test inspect them after the call.
    return ErrorOf("E.pas",
                   "unit E;\ninterface\ntype\n" + std::string(Types) +
                       "\nimplementation\nend.\n",
                   SF::sfUnit);
  }
};

// A broken fixture would make many tests below fail at once; this one names the file and the
// parser's message.
TEST_F(BodiesRun, FixturesParseWithoutErrors) {
  for (const char* F : {"Classes.pas", "Records.pas", "Interfaces.pas", "Properties.pas",
                        "Directives.pas", "Accepted.pas"}) {
    // Catching the error here turns it into a failure with the file name and lets the loop go on
    // to the next fixture instead of ending the test.
    try {
      TSourceModule* M = ExamineRoot(Fixture(F), SF::sfUnit);
      EXPECT_TRUE(M->ImplDone()) << F;
    } catch (const EOwnHandledError& E) {
      ADD_FAILURE() << F << ": " << E.what();
    }
    // Placed after the try block so that the state is reset whether the file parsed or failed;
    // otherwise elements of one fixture would still be there for the next.
    Restart(CV::D12Win32);
  }
}

// --- Classes ----------------------------------------------------------------------------

TEST_F(BodiesRun, ClassKindsOwnersAndModifiers) {
  Parse("Classes.pas");
  TPascalType* Base = Type("TBase");
  TPascalType* Fwd = Type("TFwd");
  TPascalType* FwdClass = Type("TFwdClass");
  TPascalType* OnlyAncestor = Type("TOnlyAncestor");
  ASSERT_NE(Base, nullptr);
  ASSERT_NE(Fwd, nullptr);
  ASSERT_NE(FwdClass, nullptr);
  ASSERT_NE(OnlyAncestor, nullptr);

  EXPECT_EQ(Base->PasTypeKind(), KT::ktClass);
  EXPECT_TRUE(Base->AbstractClass());
  EXPECT_FALSE(Base->SealedClass());
  // For a class, Owner() is its ancestor, here the predefined TObject. For a member, the same call
  // gives the type that declares it.
  EXPECT_EQ(Base->Owner(), RunPredefined().PredefinedTObject);
  EXPECT_TRUE(Base->HasNestedConstants());
  EXPECT_TRUE(Base->HasNestedTypes());
  EXPECT_TRUE(Base->HasField());

  // The full declaration of the forward-declared class: its ancestor and
  // interface.
  EXPECT_EQ(Fwd->PasTypeKind(), KT::ktClass);
  // Both the forward and the full declaration go under one name, so the flags, ancestor and
  // interfaces of the full one have to be found on the element that the lookup returns.
  EXPECT_TRUE(Fwd->SealedClass());
  EXPECT_EQ(Fwd->Owner(), Base);
  // The count is asserted first because the next line reads item 0.
  ASSERT_EQ(Fwd->NumInterfaces(), 1);
  EXPECT_EQ(Fwd->InterfaceItem(0), Type("IGreeter"));

  EXPECT_EQ(FwdClass->PasTypeKind(), KT::ktClassRef);
  // For a class reference, Owner() is the class it refers to, not an ancestor: TFwdClass leads to
  // TFwd.
  EXPECT_EQ(FwdClass->Owner(), Fwd);

  // "class(TBase);" names only its ancestor: a class, not a forward one.
  EXPECT_EQ(OnlyAncestor->PasTypeKind(), KT::ktClass);
  EXPECT_EQ(OnlyAncestor->Owner(), Base);
}

// Neither type gets a full declaration in this unit, so both must keep their undefined kinds to
// the end. In Classes.pas the full declaration of TFwd turns the kind into ktClass.
TEST_F(BodiesRun, AForwardDeclarationWaitsForItsType) {
  TSourceModule* M = ExamineText("F.pas",
                                 "unit F;\ninterface\ntype\n  TLater = class;\n"
                                 "  ILater = interface;\nimplementation\nend.\n",
                                 SF::sfUnit);
  TCodeParser* P = ParserOf(M);
  TPascalType* Later = Type("TLater");
  TPascalType* ILater = Type("ILater");
  ASSERT_NE(Later, nullptr);
  ASSERT_NE(ILater, nullptr);
  EXPECT_EQ(Later->PasTypeKind(), KT::ktClassUndefined);
  EXPECT_EQ(ILater->PasTypeKind(), KT::ktInterfaceUndefined);
  // The parser of the module may be null, in which case the list of postponed types is not looked
  // at; the kinds above are checked either way.
  if (P != nullptr) {
    // An index of 0 or more means the type is on the waiting list.
    EXPECT_GE(P->PostponedTypes()->IndexOf(Later), 0);
    EXPECT_GE(P->PostponedTypes()->IndexOf(ILater), 0);
  }
}

TEST_F(BodiesRun, VisibilityAndClassMembers) {
  Parse("Classes.pas");
  TPascalType* Base = Type("TBase");
  ASSERT_NE(Base, nullptr);
  struct {
    const char* Name;
    EF Scope;
    bool ClassData;
  } const Cases[] = {
      {"FHidden", EF::efStrictPrivate_Member, false},
      {"FMode", EF::efPrivate_Member, false},
      {"Count", EF::efPublic_Member, true},
      {"FInner", EF::efPublic_Member, false},
  };
  // Field searches by name alone, so the Owner check below is what proves that the field found
  // belongs to TBase and not to another type of the fixture.
  for (const auto& Case : Cases) {
    TPascalField* F = Field(Case.Name);
    ASSERT_NE(F, nullptr) << Case.Name;
    EXPECT_EQ(F->Owner(), Base) << Case.Name;
    EXPECT_EQ(F->ClassScope(), Case.Scope) << Case.Name;
    EXPECT_EQ(F->ClassData(), Case.ClassData) << Case.Name;
  }
  TPascalProperty* Total = Prop("Total", Base);
  ASSERT_NE(Total, nullptr);
  EXPECT_TRUE(Total->ClassProperty());
  // ReadObj is the very element named after "read", so it is compared by pointer. Here a class
  // property reads the class data field Count.
  EXPECT_EQ(Total->ReadObj(), Field("Count"));
  TPascalProperty* Mode = Prop("Mode", Base);
  ASSERT_NE(Mode, nullptr);
  EXPECT_FALSE(Mode->ClassProperty());

  // Class constructors and destructors are members of the class.
  EXPECT_NE(Find<TAbsSubprog>(Ids->ConstructorsList, "Create", Base), nullptr);
  EXPECT_NE(Find<TAbsSubprog>(Ids->DestructorsList, "Destroy", Base), nullptr);
  // The nested record is declared with the class as owner.
  TPascalType* Inner = Type("TInner");
  ASSERT_NE(Inner, nullptr);
  EXPECT_EQ(Inner->PasTypeKind(), KT::ktRecord);
}

TEST_F(BodiesRun, StrictNeedsADotNetEraCompiler) {
  // Before D8NET "strict" is an ordinary name: "strict private" is read as
  // the start of a field group.
  const std::string Types = "  T = class\n  strict private\n    F: Integer;\n  end;\n";
  // D7 reports no error for this text, but it means something else: a field called "strict" comes
  // into being and F does not become strict private.
  Restart(CV::D7);
  EXPECT_EQ(TypesError(Types), "");
  EXPECT_NE(Field("strict"), nullptr);
  EXPECT_EQ(Field("F")->ClassScope(), EF::efPubOrPub_Member);
  // The same text again under a compiler that knows the word: "strict private" is now one
  // visibility and F takes it.
  Restart(CV::D2007Win);
  EXPECT_EQ(TypesError(Types), "");
  EXPECT_EQ(Field("F")->ClassScope(), EF::efStrictPrivate_Member);
}

// The explicit sections of a body rank strict private = private <
// strict protected = protected < public = automated < published; a section
// ranked below one opened before it marks the type. The members before
// the first visibility word are no section; equal ranks take any order.
TEST_F(BodiesRun, SectionsOutOfOrderMarkTheType) {
  // Counting the ranks from 0, the sections strict private, public, strict protected give 0, 2, 1:
  // the 1 after the 2 marks the type. The sections private, protected, public, published give 0,
  // 1, 2, 3 and leave it unmarked.
  struct {
    const char* Body;
    bool Bad;
    // A type nested in T and whether it is marked.
    const char* Inner = nullptr;
    // The two defaults let a case without a nested type stop after Bad: Inner is then null and the
    // loop skips the second check.
    bool InnerBad = false;
  } const Cases[] = {
      {"class\n  public\n    A: Integer;\n  private\n    B: Integer;\n  end;", true},
      {"class\n  published\n    property P: Integer read FA;\n  protected\n"
       "    FA: Integer;\n  end;",
       true},
      {"class\n  strict private\n    A: Integer;\n  public\n    B: Integer;\n"
       "  strict protected\n    C: Integer;\n  end;",
       true},
      {"class\n  private\n    A: Integer;\n  protected\n    B: Integer;\n  public\n"
       "    C: Integer;\n  published\n    property P: Integer read A;\n  end;",
       false},
      // The implicit first section, here public, is no section.
      {"class\n    A: Integer;\n  private\n    B: Integer;\n  end;", false},
      {"class\n  private\n    A: Integer;\n  strict private\n    B: Integer;\n  private\n"
       "    C: Integer;\n  end;",
       false},
      {"class\n  strict protected\n    A: Integer;\n  protected\n    B: Integer;\n"
       "  strict protected\n    C: Integer;\n  end;",
       false},
      {"class\n  automated\n    property P: Integer read FA;\n  public\n    FA: Integer;\n"
       "  end;",
       false},
      {"class\n  published\n    property P: Integer read FA;\n  automated\n"
       "    property Q: Integer read FA;\n  public\n    FA: Integer;\n  end;",
       true},
      // After a nested type or constant section the next word still opens
      // a section of the outer body.
      {"class\n  public\n    type TAlias = Integer;\n  private\n    F: Integer;\n  end;", true},
      {"class\n  public\n    const C = 1;\n  private\n    F: Integer;\n  end;", true},
      // A nested body has its own order.
      {"class\n  private\n    F: Integer;\n  public\n    type TInner = class\n"
       "    public\n      X: Integer;\n    private\n      Y: Integer;\n    end;\n  end;",
       false, "TInner", true},
      {"class\n  public\n    type TInner = class\n    private\n      X: Integer;\n"
       "    public\n      Y: Integer;\n    end;\n  private\n    F: Integer;\n  end;",
       true, "TInner", false},
      {"record\n  public\n    A: Integer;\n  private\n    B: Integer;\n  end;", true},
      {"record\n    A: Integer;\n  private\n    B: Integer;\n  public\n    C: Integer;\n"
       "  end;",
       false},
      {"object\n  public\n    A: Integer;\n  private\n    B: Integer;\n  end;", true},
      {"object\n  private\n    A: Integer;\n  public\n    B: Integer;\n  end;", false},
  };
  for (const auto& Case : Cases) {
    // Each case declares T anew. Without the reset, Type("T") could return the T of an earlier
    // case, since the first match wins.
    Restart(CV::D12Win32);
    // The order of sections is a mark on the type and no syntax error, so even the cases that are
    // marked must parse with an empty error text.
    ASSERT_EQ(TypesError("  T = " + std::string(Case.Body)), "") << Case.Body;
    ASSERT_NE(Type("T"), nullptr) << Case.Body;
    EXPECT_EQ(Type("T")->BadClassScopeOrder(), Case.Bad) << Case.Body;
    if (Case.Inner == nullptr) continue;
    ASSERT_NE(Type(Case.Inner), nullptr) << Case.Body;
    // The nested type is judged apart from T: one case has a marked TInner in an unmarked T,
    // another the reverse.
    EXPECT_EQ(Type(Case.Inner)->BadClassScopeOrder(), Case.InnerBad) << Case.Body;
  }
}

TEST_F(BodiesRun, HelpersKnowTheTypeTheyHelp) {
  Parse("Classes.pas");
  TPascalType* Base = Type("TBase");
  TPascalType* Helper = Type("TBaseHelper");
  ASSERT_NE(Base, nullptr);
  ASSERT_NE(Helper, nullptr);
  // The link is kept at both ends: the helper knows the type it helps, and that type lists its
  // helpers.
  EXPECT_EQ(Helper->Helps(), Base);
  ASSERT_EQ(Base->HelpedBy().Count(), 1);
  EXPECT_EQ(Base->HelpedByItem(0), Helper);
  // The helped name is read at the helper's declaration.
  EXPECT_TRUE(Base->HasRefAtLoc({Helper->DeclarationBeginsLoc().Module, 52}));

  Restart(CV::D12Win32);
  Parse("Records.pas");
  TPascalType* Vec = Type("TVec");
  TPascalType* VecHelper = Type("TVecHelper");
  ASSERT_NE(VecHelper, nullptr);
  // Records use the same two-way link as classes.
  EXPECT_EQ(VecHelper->Helps(), Vec);
  EXPECT_EQ(Vec->HelpedByItem(0), VecHelper);
}

TEST_F(BodiesRun, MethodResolutionAndImplementedInterfaceMethods) {
  Parse("Classes.pas");
  TPascalType* Greeter = Type("IGreeter");
  TPascalType* Fwd = Type("TFwd");
  ASSERT_NE(Greeter, nullptr);
  ASSERT_NE(Fwd, nullptr);
  // Links to interface methods are kept by kind: functions answer ImplInterfaceFunction,
  // procedures ImplInterfaceProcedure. The casts are unchecked and must therefore agree with how
  // the fixture declares each method: Greet as a function, Wave as a procedure.
  auto* Greet = static_cast<TPascalStrucFunction*>(Method("Greet", Greeter));
  auto* Wave = static_cast<TPascalStrucProcedure*>(Method("Wave", Greeter));
  ASSERT_NE(Greet, nullptr);
  ASSERT_NE(Wave, nullptr);
  // "function IGreeter.Greet = SayHello" links SayHello to Greet.
  auto* SayHello = static_cast<TPascalStrucFunction*>(Method("SayHello", Fwd));
  ASSERT_NE(SayHello, nullptr);
  EXPECT_EQ(SayHello->ImplInterfaceFunction(), Greet);
  // Wave implements the interface's Wave by its name.
  auto* FwdWave = static_cast<TPascalStrucProcedure*>(Method("Wave", Fwd));
  ASSERT_NE(FwdWave, nullptr);
  EXPECT_EQ(FwdWave->ImplInterfaceProcedure(), Wave);
  // The clause itself declares no method.
  EXPECT_EQ(Method("Greet", Fwd), nullptr);
}

TEST_F(BodiesRun, AResolutionClauseForAnInterfaceNotImplementedStoresNothing) {
  // T lists IA among its interfaces but not IB, so the clause for IB.P has no interface of T to
  // bind to. Q also shares no name with a method of IA, so a match by name cannot set the link
  // that is checked below.
  const std::string Types =
      "  IA = interface\n    procedure P;\n  end;\n"
      "  IB = interface\n    procedure P;\n  end;\n"
      "  T = class(TInterfacedObject, IA)\n    procedure IB.P = Q;\n    procedure Q;\n  end;\n";
  // The clause is accepted without an error; its lack of effect shows in the null link of Q.
  EXPECT_EQ(TypesError(Types), "");
  auto* Q = static_cast<TPascalStrucProcedure*>(Method("Q", Type("T")));
  ASSERT_NE(Q, nullptr);
  EXPECT_EQ(Q->ImplInterfaceProcedure(), nullptr);
}

TEST_F(BodiesRun, PropertyImplementsAnInterface) {
  Parse("Accepted.pas");
  TPascalProperty* Bar = Prop("Bar", Type("TImpl"));
  ASSERT_NE(Bar, nullptr);
  // The two specifiers are kept side by side: "implements" does not replace "read".
  EXPECT_TRUE(Bar->HasDirective(D::pdImplements));
  EXPECT_TRUE(Bar->HasDirective(D::pdRead));
}

TEST_F(BodiesRun, NestedTypesAndConstantsInClasses) {
  Parse("Accepted.pas");
  TPascalType* Outer = Type("TOuter");
  TPascalType* Inner = Type("TInner");
  ASSERT_NE(Outer, nullptr);
  ASSERT_NE(Inner, nullptr);
  EXPECT_TRUE(Outer->HasNestedTypes());
  EXPECT_TRUE(Inner->HasNestedConstants());
  EXPECT_EQ(Inner->PasTypeKind(), KT::ktClass);
  EXPECT_EQ(Field("FInner")->ClassScope(), EF::efPrivate_Member);
  // Constructors and destructors are sorted by what they are declared as and not by customary
  // names, so Init and Fini are found in these lists.
  EXPECT_NE(Find<TAbsSubprog>(Ids->ConstructorsList, "Init", Outer), nullptr);
  EXPECT_NE(Find<TAbsSubprog>(Ids->DestructorsList, "Fini", Outer), nullptr);
}

// --- Old-style objects -------------------------------------------------------------------

TEST_F(BodiesRun, ObjectsAndThePointerDeclaredBeforeThem) {
  Parse("Records.pas");
  TPascalType* Counter = Type("TCounter");
  TPascalType* PCounter = Type("PCounter");
  ASSERT_NE(Counter, nullptr);
  ASSERT_NE(PCounter, nullptr);
  EXPECT_EQ(Counter->PasTypeKind(), KT::ktObject);
  // The pointer type is read while TCounter is still unknown. Its base must end up as the TCounter
  // element itself, not a substitute made for the unknown name.
  EXPECT_EQ(PCounter->BaseType(), Counter);
  EXPECT_EQ(Field("FN")->ClassScope(), EF::efPrivate_Member);
  TAbsSubprog* Inc = Method("Inc", Counter);
  ASSERT_NE(Inc, nullptr);
  EXPECT_TRUE(Inc->HasDirective(D::pdVirtual));
  TAbsSubprog* Done = Find<TAbsSubprog>(Ids->DestructorsList, "Done", Counter);
  ASSERT_NE(Done, nullptr);
  EXPECT_TRUE(Done->HasDirective(D::pdVirtual));
  // A virtual method of an object may give its dynamic method index.
  Restart(CV::D12Win32);
  Parse("Accepted.pas");
  TAbsSubprog* Count = Method("Count", Type("TOld"));
  ASSERT_NE(Count, nullptr);
  EXPECT_TRUE(Count->HasDirective(D::pdVirtual));
}

// --- Records -------------------------------------------------------------------------------

TEST_F(BodiesRun, RecordsWithMethodsOperatorsAndProperties) {
  Parse("Records.pas");
  TPascalType* Vec = Type("TVec");
  ASSERT_NE(Vec, nullptr);
  EXPECT_EQ(Vec->PasTypeKind(), KT::ktRecord);
  EXPECT_EQ(Field("FX")->ClassScope(), EF::efPrivate_Member);
  // Constructors and operators of a record go into the same lists as those of classes, with the
  // record as owner. Operators are held under their plain names, such as "Add" and "Implicit".
  EXPECT_NE(Find<TAbsSubprog>(Ids->ConstructorsList, "Create", Vec), nullptr);
  EXPECT_NE(Find<TAbsSubprog>(Ids->OperatorsList, "Add", Vec), nullptr);
  EXPECT_NE(Find<TAbsSubprog>(Ids->OperatorsList, "Implicit", Vec), nullptr);
  EXPECT_NE(Method("Len", Vec), nullptr);
  TPascalProperty* X = Prop("X", Vec);
  ASSERT_NE(X, nullptr);
  // Read and write may name the same field; both ends then point to one element.
  EXPECT_EQ(X->ReadObj(), Field("FX"));
  EXPECT_EQ(X->WriteObj(), Field("FX"));
}

TEST_F(BodiesRun, VariantPartsNumberTheirBranches) {
  Parse("Records.pas");
  TPascalType* Shape = Type("TShape");
  ASSERT_NE(Shape, nullptr);
  // Branches count from 1 within their variant part, and fields of one branch share its number:
  // Radius is in branch 1, W and H are both in 2, Points is in 3. Field looks up by name alone, so
  // these names have to be distinct within Records.pas.
  struct {
    const char* Name;
    std::int16_t Branch;
  } const Cases[] = {
      {"Radius", 1}, {"W", 2}, {"H", 2}, {"Points", 3},
      // The nested variant part numbers its own branches.
      {"Color", 1},  {"Pattern", 2},
      // The record without a tag field.
      {"I", 1},      {"B0", 2},  {"B1", 2},
  };
  for (const auto& Case : Cases) {
    TPascalField* F = Field(Case.Name);
    ASSERT_NE(F, nullptr) << Case.Name;
    EXPECT_EQ(F->CaseBranchIndex(), Case.Branch) << Case.Name;
    EXPECT_TRUE(F->IsVariantField()) << Case.Name;
  }
  // Tag fields and the fields before the variant part are plain fields.
  for (const char* Name : {"Name", "Kind", "Filled"}) {
    TPascalField* F = Field(Name);
    ASSERT_NE(F, nullptr) << Name;
    EXPECT_EQ(F->Owner(), Shape) << Name;
    EXPECT_FALSE(F->IsVariantField()) << Name;
  }
  // Fields after a nested variant part in one branch (Accepted.pas's TMix).
  Restart(CV::D12Win32);
  Parse("Accepted.pas");
  // The numbers of a nested variant part must not carry over to fields that follow it: once the
  // nested part ends, the branch of the enclosing part counts again.
  EXPECT_EQ(Field("L")->CaseBranchIndex(), 2);
  EXPECT_EQ(Field("W2")->CaseBranchIndex(), 1);
  EXPECT_EQ(Field("Bt")->CaseBranchIndex(), 2);
  // A nested variant part opens no type of its own, so the owner is still the record.
  EXPECT_EQ(Field("Bt")->Owner(), Type("TMix"));
}

TEST_F(BodiesRun, AFieldNamedHelperIsAField) {
  // "Helper" stands directly after "record", the place where a record helper has the same word;
  // here a colon follows it and it must be read as a field name.
  EXPECT_EQ(TypesError("  R = record\n    Helper: Integer;\n    On: Byte;\n  end;\n"), "");
  EXPECT_NE(Field("Helper"), nullptr);
  EXPECT_NE(Field("On"), nullptr);
  // Null shows that R was not taken for a helper.
  EXPECT_EQ(Type("R")->Helps(), nullptr);
}

TEST_F(BodiesRun, RecordMethodsNeedDelphi2006) {
  // Each member is tried twice: D2005Win must reject it with the error of its own kind, and
  // D2006Win must accept the same text.
  const struct {
    const char* Member;
    TSyntaxError Error;
  } Cases[] = {
      {"procedure P;", SE::seRecordProcedure},
      {"function F: Integer;", SE::seRecordFunction},
      {"constructor Create(A: Integer);", SE::seRecordConstructor},
      {"destructor Done;", SE::seRecordDestructor},
      {"property P: Integer read F;", SE::seRecordProperty},
  };
  for (const auto& Case : Cases) {
    // The field F comes first so that the property case has something to read. The function case
    // is called F as well, and the repeated name gives no syntax error.
    const std::string Types =
        std::string("  R = record\n    F: Integer;\n    ") + Case.Member + "\n  end;\n";
    // Restart also chooses the compiler version, so it has to come before the parse whose result
    // depends on it.
    Restart(CV::D2005Win);
    EXPECT_THAT(TypesError(Types), HasSubstr(SyntaxErrorText(Case.Error))) << Case.Member;
    Restart(CV::D2006Win);
    EXPECT_EQ(TypesError(Types), "") << Case.Member;
  }
}

// --- Interfaces ----------------------------------------------------------------------------

TEST_F(BodiesRun, InterfaceGuidsAndDispinterfaces) {
  Parse("Interfaces.pas");
  // HasGuid tells whether a GUID was really obtained. IBadGuid is false although its fixture
  // parses without an error, and IWithSid is true although its GUID comes by way of a constant.
  struct {
    const char* Name;
    KT Kind;
    bool HasGuid;
  } const Cases[] = {
      {"IWithSid", KT::ktInterface, true},  // a constant holding the GUID text
      {"IBadGuid", KT::ktInterface, false},
      {"IChild", KT::ktInterface, true},
      {"IFwdIntf", KT::ktInterface, false},
      {"IDisp", KT::ktDispInterface, true},
  };
  for (const auto& Case : Cases) {
    TPascalType* T = Type(Case.Name);
    ASSERT_NE(T, nullptr) << Case.Name;
    EXPECT_EQ(T->PasTypeKind(), Case.Kind) << Case.Name;
    EXPECT_EQ(T->HasGuid(), Case.HasGuid) << Case.Name;
  }
  TPascalType* Child = Type("IChild");
  // As with classes, Owner() of an interface is its ancestor.
  EXPECT_EQ(Child->Owner(), Type("IWithSid"));
  TPascalProperty* Name = Prop("Name", Child);
  ASSERT_NE(Name, nullptr);
  // An interface has no fields, so its properties read and write through methods; ReadObj and
  // WriteObj then point to the methods themselves.
  EXPECT_EQ(Name->ReadObj(), Method("GetName", Child));
  EXPECT_EQ(Name->WriteObj(), Method("SetName", Child));

  TPascalType* Disp = Type("IDisp");
  EXPECT_TRUE(Method("Count", Disp)->HasDirective(D::pdDispid));
  EXPECT_TRUE(Method("Reset", Disp)->HasDirective(D::pdDispid));
  TPascalProperty* Caption = Prop("Caption", Disp);
  ASSERT_NE(Caption, nullptr);
  EXPECT_TRUE(Caption->HasDirective(D::pdReadonly));
  EXPECT_TRUE(Caption->HasDirective(D::pdDispid));
}

TEST_F(BodiesRun, AutomatedMembersGiveDispatchIds) {
  Parse("Accepted.pas");
  TPascalType* Auto = Type("TAuto");
  ASSERT_NE(Auto, nullptr);
  TAbsSubprog* Refresh = Method("Refresh", Auto);
  ASSERT_NE(Refresh, nullptr);
  EXPECT_TRUE(Refresh->HasDirective(D::pdDispid));
  // The scope is checked along with the directive because it is the automated section that lets a
  // class member take a dispid, as the two errors below show.
  EXPECT_EQ(Refresh->ClassScope(), EF::efAutomated_Member);
  TPascalProperty* Caption = Prop("Caption", Auto);
  ASSERT_NE(Caption, nullptr);
  EXPECT_TRUE(Caption->HasDirective(D::pdDispid));
  EXPECT_EQ(Caption->ReadObj(), Field("FCaption"));
  // Outside the automated section a class method takes no dispid.
  Restart(CV::D12Win32);
  // Methods and properties have separate error numbers for the same rule, so each gets its own
  // snippet and its own fresh run.
  EXPECT_THAT(TypesError("  T = class\n    procedure P; dispid 1;\n  end;\n"),
              HasSubstr(SyntaxErrorText(SE::seDispIdOutsideDispatch)));
  Restart(CV::D12Win32);
  EXPECT_THAT(TypesError("  T = class\n    F: Integer;\n    property P: Integer read F dispid 1;\n"
                         "  end;\n"),
              HasSubstr(SyntaxErrorText(SE::sePropDispIdOutsideDispatch)));
}

// --- Properties ----------------------------------------------------------------------------

TEST_F(BodiesRun, PropertySpecifiers) {
  Parse("Properties.pas");
  TPascalType* Props = Type("TProps");
  ASSERT_NE(Props, nullptr);
  TAbsSubprog* GetCoord = Method("GetCoord", Props);
  TAbsSubprog* SetCoord = Method("SetCoord", Props);

  TPascalProperty* Left = Prop("Left", Props);
  ASSERT_NE(Left, nullptr);
  // Left has an index specifier and still must resolve both of its accessors, GetCoord and
  // SetCoord.
  EXPECT_TRUE(Left->HasDirective(D::pdIndex));
  EXPECT_EQ(Left->ReadObj(), GetCoord);
  EXPECT_EQ(Left->WriteObj(), SetCoord);
  EXPECT_EQ(Left->ClassScope(), EF::efPublished_Member);

  TPascalProperty* Top = Prop("Top", Props);
  EXPECT_TRUE(Top->HasDirective(D::pdNoDefault));

  TPascalProperty* Flag = Prop("Flag", Props);
  EXPECT_TRUE(Flag->HasDirective(D::pdStored));
  EXPECT_TRUE(Flag->HasDirective(D::pdDefaultValue));
  // A default value is no default property.
  EXPECT_FALSE(Flag->HasDirective(D::pdDefaultProp));
  EXPECT_EQ(Flag->ReadObj(), Field("FFlag"));
  // The stored method is read by the declaration.
  EXPECT_GT(Method("IsFlagStored", Props)->NumRefs(), 0);

  TPascalProperty* Items = Prop("Items", Props);
  ASSERT_NE(Items, nullptr);
  // An array property has the kind of an array, and BaseType gives the type of one item, here
  // TMode.
  EXPECT_EQ(Items->PasTypeKind(), KT::ktArrayStat);
  EXPECT_EQ(Items->BaseType(), Type("TMode"));
  EXPECT_TRUE(Items->HasDirective(D::pdDefaultProp));
  // The default property is recorded twice, as a directive on the property and as a link from the
  // class, and the two have to agree.
  EXPECT_EQ(Props->DefaultProperty(), Items);
  EXPECT_EQ(Items->ClassScope(), EF::efPublic_Member);
  EXPECT_EQ(Items->ReadObj(), Method("GetItem", Props));
  EXPECT_EQ(Items->WriteObj(), Method("SetItem", Props));
}

TEST_F(BodiesRun, AccessorsTakeTheIndexParametersOfTheirProperty) {
  // The accessors of an array property with two index parameters and of a
  // property with an index specifier take more than one argument.
  const std::string Types =
      "  T = class\n"
      "    function GetCell(ACol, ARow: Integer): string;\n"
      "    procedure SetCell(ACol, ARow: Integer; const V: string);\n"
      "    function GetKeyed(Index: Integer; const Key: string): Integer;\n"
      "    property Cells[ACol, ARow: Integer]: string read GetCell write SetCell;\n"
      "    property Keyed[const Key: string]: Integer index 2 read GetKeyed;\n"
      "  end;\n";
  // Cells has two index parameters, so its getter takes two arguments and its setter three, the
  // value being last. Keyed has one index parameter, but "index 2" is passed ahead of it, so
  // GetKeyed takes two.
  EXPECT_EQ(TypesError(Types), "");
  TPascalType* T = Type("T");
  ASSERT_NE(T, nullptr);
  TPascalProperty* Cells = Prop("Cells", T);
  ASSERT_NE(Cells, nullptr);
  EXPECT_EQ(Cells->ReadObj(), Method("GetCell", T));
  EXPECT_EQ(Cells->WriteObj(), Method("SetCell", T));
  TPascalProperty* Keyed = Prop("Keyed", T);
  ASSERT_NE(Keyed, nullptr);
  EXPECT_EQ(Keyed->ReadObj(), Method("GetKeyed", T));
}

TEST_F(BodiesRun, RedeclaredPropertiesTakeTheOverriddenType) {
  Parse("Properties.pas");
  TPascalType* Child = Type("TChild");
  ASSERT_NE(Child, nullptr);
  // The descendant takes over the default property of its ancestor.
  EXPECT_EQ(Child->DefaultProperty(), Prop("Items", Type("TProps")));
  // The redeclarations name no type of their own, so PasType must come from the ancestor's
  // property. Passing Child as owner keeps the ancestor's Mode and Flag out of the lookup.
  for (const char* Name : {"Mode", "Flag"}) {
    TPascalProperty* P = Prop(Name, Child);
    ASSERT_NE(P, nullptr) << Name;
    EXPECT_EQ(P->PasType(), Type("TMode")) << Name;
    EXPECT_EQ(P->ClassScope(), EF::efPublished_Member) << Name;
  }
  EXPECT_TRUE(Prop("Mode", Child)->HasDirective(D::pdStored));
  Restart(CV::D12Win32);
  Parse("Classes.pas");
  TPascalProperty* Mode = Prop("Mode", Type("TFwd"));
  ASSERT_NE(Mode, nullptr);
  // The same rule across another pair of classes: TFwd takes the type of Mode from its ancestor
  // TBase.
  EXPECT_EQ(Mode->PasType(), Type("TMode"));
  EXPECT_TRUE(Mode->HasDirective(D::pdDefaultValue));
}

// --- Method headings and directives -------------------------------------------------------

TEST_F(BodiesRun, MethodDirectives) {
  Parse("Directives.pas");
  TPascalType* Dirs = Type("TDirs");
  ASSERT_NE(Dirs, nullptr);
  // Has lists directives that must be present. A method may carry others as well, and the loop
  // does not object to them.
  const struct {
    const char* Name;
    std::vector<D> Has;
  } Cases[] = {
      {"Ov", {D::pdOverride, D::pdOverload}},
      {"V", {D::pdOverride, D::pdFinal}},
      {"S", {D::pdStatic, D::pdNewInline}},
      {"M", {D::pdMessage}},
      {"C1", {D::pdCdecl}},
      {"C2", {D::pdStdcall}},
      {"C3", {D::pdSafecall}},
      {"C4", {D::pdPascal}},
      {"C5", {D::pdRegister}},
      {"VA", {D::pdCdecl, D::pdVarargs}},
      {"Old", {D::pdDeprecated}},
      {"Exp", {D::pdExperimental}},
      {"Plat", {D::pdPlatform}},
      {"D", {D::pdDynamic, D::pdAbstractMethod}},
      {"Ext", {D::pdStatic, D::pdExternal, D::pdName, D::pdDelayed}},
  };
  for (const auto& Case : Cases) {
    TAbsSubprog* S = Method(Case.Name, Dirs);
    ASSERT_NE(S, nullptr) << Case.Name;
    // The directive is printed as a number so that the message tells which entry of Has was not
    // met.
    for (D Dir : Case.Has) EXPECT_TRUE(S->HasDirective(Dir)) << Case.Name << " " << int(Dir);
  }
  // Only the ancestor's Ov is overloaded, so the override is an overload
  // too; V's ancestor is not.
  EXPECT_FALSE(Method("V", Dirs)->HasDirective(D::pdOverload));
  // A generic method is known by its count of type parameters.
  EXPECT_NE(Method("Gen<1>", Dirs), nullptr);

  // The external routines after the class.
  for (const auto* L : {&Ids->ProcsList}) {
    // Routines outside a class are looked up without an owner.
    auto* Imported = Find<TAbsSubprog>(*L, "Imported");
    ASSERT_NE(Imported, nullptr);
    EXPECT_TRUE(Imported->HasDirective(D::pdDelayed));
    EXPECT_TRUE(Imported->HasDirective(D::pdName));
    EXPECT_TRUE(Find<TAbsSubprog>(*L, "ByIndex")->HasDirective(D::pdIndex));
  }
}

TEST_F(BodiesRun, OverloadsLinkToTheEarlierDeclaration) {
  Parse("Directives.pas");
  TPascalType* Dirs = Type("TDirs");
  auto R = Methods("R", Dirs);
  // The size is asserted because the lines below index both elements. Find could not serve here,
  // as it would return just the first R.
  ASSERT_EQ(R.size(), 2u);
  EXPECT_TRUE(R[0]->HasDirective(D::pdReintroduce));
  // The link runs both ways between neighbours: the later declaration points back to the earlier
  // one, and the earlier one forward to it.
  EXPECT_EQ(R[1]->Overloads(), R[0]);
  EXPECT_EQ(R[0]->OverloadedBy(), R[1]);
  // The ancestor's overloads are linked within their own class.
  auto Ov = Methods("Ov", Type("TBaseDirs"));
  // Methods filters by owner, so the Ov that TDirs overrides is not counted among these two.
  ASSERT_EQ(Ov.size(), 2u);
  EXPECT_EQ(Ov[1]->Overloads(), Ov[0]);
}

TEST_F(BodiesRun, AnAttributeNamesItsAttributeClass) {
  TSourceModule* M = Parse("Directives.pas");
  TPascalType* Attr = Type("TestAttribute");
  ASSERT_NE(Attr, nullptr);
  // "[Test]" on line 38 reads TestAttribute.
  EXPECT_TRUE(Attr->HasRefAtLoc({M->ModuleIndex(), 37}));
  EXPECT_NE(Method("Tested", Type("TDirs")), nullptr);
}

TEST_F(BodiesRun, FinalAfterVirtualNeedsADotNetEraCompiler) {
  const std::string Types = "  T = class\n    procedure P; virtual; final;\n  end;\n";
  // D7 does not take "final" as a directive. After "virtual;" it is read as the first name of a
  // field group, and the semicolon where a comma or colon should follow gives seFieldGroupToken.
  Restart(CV::D7);
  EXPECT_THAT(TypesError(Types), HasSubstr(SyntaxErrorText(SE::seFieldGroupToken)));
  Restart(CV::D2007Win);
  EXPECT_EQ(TypesError(Types), "");
  TAbsSubprog* P = Method("P", Type("T"));
  ASSERT_NE(P, nullptr);
  EXPECT_TRUE(P->HasDirective(D::pdVirtual));
  EXPECT_TRUE(P->HasDirective(D::pdFinal));
}

// --- Syntax errors -------------------------------------------------------------------------

TEST_F(BodiesRun, SyntaxErrorsOfBodiesAndHeadings) {
  // The analysis ends at its first error, so each snippet must be correct up to the point it is
  // meant to show; an earlier mistake would report another number.
  const struct {
    const char* Types;
    TSyntaxError Error;
  } Cases[] = {
      // abstract without virtual; abstract in an interface.
      {"  T = class\n    procedure P; abstract;\n  end;\n", SE::seAbstractNotVirtual},
      {"  I = interface\n    procedure P; abstract;\n  end;\n", SE::seAbstractOutsideStructure},
      // dynamic only in classes.
      {"  R = record\n    procedure P; dynamic;\n  end;\n", SE::seDynamicOutsideClass},
      // a dot in a heading of a class without interfaces.
      {"  T = class\n    procedure I.P = Q;\n  end;\n", SE::seMethodResolutionNotAllowed},
      // a result type for a procedure.
      {"  T = class\n    procedure P: Integer;\n  end;\n", SE::seMemberResultOnProcedure},
      // property specifiers that the owner kind does not take.
      {"  T = class\n    F: Integer;\n    property P: Integer readonly;\n  end;\n",
       SE::sePropReadOnlyOutsideDispInterface},
      {"  I = dispinterface\n    property P: Integer read F;\n  end;\n",
       SE::sePropReadInDispInterface},
      {"  R = record\n    F: Integer;\n    property P: Integer read F nodefault;\n  end;\n",
       SE::sePropNoDefaultOutsideClass},
      {"  T = class\n    property P: Integer implements IFoo;\n  end;\n",
       SE::sePropImplementsOutsideInterfaces},
      // visibility words an object does not take.
      {"  O = object\n  published\n    F: Integer;\n  end;\n", SE::sePublishedInObject},
      {"  O = object\n  automated\n    F: Integer;\n  end;\n", SE::seAutomatedInObject},
      {"  T = class\n  strict public\n    F: Integer;\n  end;\n", SE::seStrictWithoutVisibility},
      // an old-style object needs a semicolon after its end.
      {"  O = object\n    F: Integer;\n  end\n  X = Integer;\n", SE::seObjectSemicolonMissing},
      // a helper declares no instance fields.
      {"  H = class helper for TObject\n    F: Integer;\n  end;\n", SE::seClassHelperField},
      {"  H = record helper for Integer\n    F: Integer;\n  end;\n", SE::seRecordHelperField},
      // an interface that names no "end".
      {"  I = interface\n    procedure P;\n", SE::seInterfaceBodyWord},
      // a dispinterface has no ancestor list.
      {"  I = dispinterface(IDispatch)\n  end;\n", SE::seDispInterfaceAncestors},
      // a field group that ends in something else.
      {"  T = class\n    A, B;\n  end;\n", SE::seFieldGroupToken},
  };
  for (const auto& Case : Cases) {
    Restart(CV::D12Win32);
    // The full message may hold more than the numbered text, hence the search for a part of it.
    // EXPECT lets the remaining cases run after a mismatch.
    EXPECT_THAT(TypesError(Case.Types), HasSubstr(SyntaxErrorText(Case.Error))) << Case.Types;
  }
}

// --- Corpus --------------------------------------------------------------------------------

TEST_F(BodiesRun, CorpusUnitsRichInBodiesParse) {
  const std::filesystem::path Corpus = KORVANE_CORPUS_DIR;
  // Without the corpus directory the test is reported as skipped, not failed, so the suite can run
  // on a machine that lacks it.
  if (!std::filesystem::is_directory(Corpus)) GTEST_SKIP() << "no corpus at " << Corpus;
  // Classes, interfaces, records, helpers and attributes of every kind.
  for (const char* Rel : {"DUnitX/Source/DUnitX.Attributes.pas",
                          "DUnitX/Source/DUnitX.Extensibility.pas",
                          "DUnitX/Source/DUnitX.Generics.pas"}) {
    const std::filesystem::path File = Corpus / Rel;
    // A file that is absent from the corpus is passed over and does not count as a failure.
    if (!std::filesystem::exists(File)) continue;
    Restart(CV::D12Win32);
    try {
      // The check here is that no EOwnHandledError is thrown; unlike Parse, it does not look at
      // ImplDone.
      ExamineRoot(File.string(), SF::sfUnit);
    } catch (const EOwnHandledError& E) {
      ADD_FAILURE() << Rel << ": " << E.what();
    }
  }
}

}  // namespace
}  // namespace parsertest
