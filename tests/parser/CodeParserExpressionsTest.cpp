// Expressions, designators and calls in code: every identifier gets a
// reference with the kinds of its use (through fields, properties, indexes,
// dereferences, typecasts, is/as, the address operator, unit qualifiers and
// inherited calls), calls build the call graph, calls of overloaded routines
// are bound to the overload that fits their arguments and the arguments'
// references take the chosen parameters' kinds; literals, comparisons with
// True and False and zero-value assignments are recorded for the report
// pass; malformed expressions raise their numbered errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>

#include "engine/parser/ApiBufferRoutines.h"
#include "engine/parser/Expression.h"
#include "engine/predef/PredefinedRegistration.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Variables.h"
#include "parser/CodeParserTestSupport.h"

namespace parsertest {
namespace {

using KD = TKindType;
using EF = TElementFlags;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::string Fixture(const std::string& Name) { return ParserFixture("expressions/" + Name); }

// The 0-based index of the first line of a file that contains Text (-1 when
// none does).
std::int32_t LineOf(const std::string& Path, std::string_view Text) {
  std::ifstream In(Path);
  std::string Line;
  for (std::int32_t I = 0; std::getline(In, Line); ++I)
    if (Line.find(Text) != std::string::npos) return I;
  ADD_FAILURE() << "no line with " << Text << " in " << Path;
  return -1;
}

std::string KindsText(const TRef& R) { return R.DebugDisplayAsString(); }

class ExprRun : public ParserRun {
 protected:
  void SetUp() override {
    ParserRun::SetUp();
    RegisterPredefinedDeclarations(*Ids);
    RegisterApiBufferRoutineNames();
  }
  void TearDown() override {
    ClearApiBufferRoutineNames();
    ClearPredefinedSimpleTypes();
    ParserRun::TearDown();
  }

  // The elements of the parsed sources named Name, in list order (the
  // lists in field order, each in the order its elements were made).
  std::vector<TAbsBaseElement*> Elems(std::string_view Name) const {
    std::vector<TAbsBaseElement*> R;
    for (TIdList* L : Ids->AllLists()) {
      if (L == nullptr) continue;
      for (std::int32_t I = 0; I < L->NumItems(); ++I) {
        TAbsElement* A = L->GetItem(I);
        if (A == nullptr || !A->IsA(TElementClass::ecAbsBaseElement)) continue;
        auto* E = static_cast<TAbsBaseElement*>(A);
        if (!E->PreDefined() && E->Name() == Name) R.push_back(E);
      }
    }
    return R;
  }
  // The one element named Name of class Class.
  TAbsBaseElement* Elem(std::string_view Name, TElementClass Class) const {
    TAbsBaseElement* Found = nullptr;
    for (TAbsBaseElement* E : Elems(Name))
      if (E->IsExactly(Class)) {
        EXPECT_EQ(Found, nullptr) << "two elements named " << Name;
        Found = E;
      }
    EXPECT_NE(Found, nullptr) << Name;
    return Found;
  }
  // The subprograms named Name in declaration order.
  std::vector<TAbsSubprog*> Subs(std::string_view Name) const {
    std::vector<TAbsSubprog*> R;
    for (TAbsBaseElement* E : Elems(Name))
      if (E->IsSubprog()) R.push_back(static_cast<TAbsSubprog*>(E));
    std::sort(R.begin(), R.end(), [](const TAbsSubprog* A, const TAbsSubprog* B) {
      return A->DeclarationBeginsLoc().Line < B->DeclarationBeginsLoc().Line;
    });
    return R;
  }
  // The references of E on a line.
  static std::vector<TRef> RefsOn(const TAbsBaseElement* E, std::int32_t Line) {
    std::vector<TRef> R;
    if (E == nullptr || E->RefList() == nullptr) return R;
    for (std::int32_t I = 0; I < E->NumRefs(); ++I) {
      const TRef Ref = E->RefList()->GetLocation(I);
      if (Ref.Loc.Line == Line) R.push_back(Ref);
    }
    return R;
  }
  // The one reference of E on a line (UndefinedRef and a failure when
  // there is not exactly one).
  static TRef RefOn(const TAbsBaseElement* E, std::int32_t Line) {
    const auto R = RefsOn(E, Line);
    EXPECT_EQ(R.size(), 1u) << (E ? E->Name() : "nil") << " on line " << Line;
    return R.size() == 1 ? R[0] : UndefinedRef;
  }
  static bool Calls(const TAbsSubprog* From, const TAbsSubprog* To) {
    for (std::int32_t I = 0; I < From->NumCalls(); ++I)
      if (From->CallsItem(I) == To) return true;
    return false;
  }
  static bool CalledBy(const TAbsSubprog* To, const TAbsSubprog* From) {
    for (std::int32_t I = 0; I < To->NumCalledBy(); ++I)
      if (To->CalledByItem(I) == From) return true;
    return false;
  }
  static TPascalParameter* Param(const TAbsSubprog* S, std::size_t I) {
    return S->ParamList() != nullptr && I < S->ParamList()->size() ? (*S->ParamList())[I]
                                                                   : nullptr;
  }
};

// --- Designators ----------------------------------------------------------------------------

TEST_F(ExprRun, EveryIdentifierOfADesignatorGetsTheKindsOfItsUse) {
  const std::string Path = Fixture("Designators.pas");
  ExamineRoot(Path, SF::sfUnit);
  struct TCase {
    const char* Name;
    TElementClass Class;
    const char* LineText;
    std::vector<KD> With;
    std::vector<KD> Without;
  };
  using C = TElementClass;
  const TCase Cases[] = {
      // A plain assignment: target set, source read.
      {"N", C::ecPascalVariable, "N := L.Count;", {KD::kfSet, KD::kfAssignTarget}, {KD::kfRead}},
      {"N", C::ecPascalVariable, "L.Count := N;", {KD::kfRead, KD::kfAssignSource}, {KD::kfSet}},
      // Through an object to a property, read and written.
      {"L", C::ecPascalParameter, "N := L.Count;", {KD::kfRead, KD::kfAlsoMemberAccess}, {}},
      {"Count", C::ecPascalPropertyInstance, "N := L.Count;", {KD::kfRead}, {KD::kfSet}},
      {"Count",
       C::ecPascalPropertyInstance,
       "L.Count := N;",
       {KD::kfSet, KD::kfAssignTarget},
       {KD::kfRead}},
      // A field of a field: the record is read, its field written.
      {"Origin",
       C::ecPascalFieldInstance,
       "L.Origin.X := 1;",
       {KD::kfRead, KD::kfAlsoMemberAccess},
       {KD::kfSet}},
      {"X", C::ecPascalFieldInstance, "L.Origin.X := 1;", {KD::kfSet}, {KD::kfRead}},
      // An indexed property, named and as the default property; its read
      // accessor is read with it.
      {"Items",
       C::ecPascalPropertyInstance,
       "N := L.Items[2];",
       {KD::kfRead, KD::kfElementFollows},
       {}},
      {"GetItem", C::ecPascalStrucFunction, "N := L.Items[2];", {KD::kfRead, KD::kfImplicit}, {}},
      {"Items", C::ecPascalPropertyInstance, "N := L[3];", {KD::kfRead}, {}},
      {"FItems", C::ecPascalField, "Result := FItems[I];", {KD::kfRead, KD::kfElementFollows}, {}},
      {"FItems", C::ecPascalField, "FItems[Idx] := V;", {KD::kfSet, KD::kfElementFollows}, {}},
      {"Idx",
       C::ecPascalParameter,
       "FItems[Idx] := V;",
       {KD::kfRead, KD::kfInBrackets},
       {KD::kfSet}},
      // A dereferenced pointer and the field behind it.
      {"P", C::ecPascalParameter, "N := P^.Y;", {KD::kfRead, KD::kfDereferenced}, {}},
      {"Y", C::ecPascalFieldInstance, "N := P^.Y;", {KD::kfRead}, {}},
      // The address of a variable.
      {"N", C::ecPascalVariable, "Q := @N;", {KD::kfRead, KD::kfAfterAt}, {KD::kfSet}},
      {"Q", C::ecPascalVariable, "Q := @N;", {KD::kfSet}, {}},
      // is, as and a typecast.
      {"L", C::ecPascalParameter, "if L is TSpecial then", {KD::kfRead, KD::kfIs}, {}},
      {"TSpecial", C::ecPascalType, "if L is TSpecial then", {KD::kfRead}, {}},
      {"TSpecial", C::ecPascalType, "S := L as TSpecial;", {KD::kfRead}, {}},
      {"L", C::ecPascalParameter, "S := TSpecial(L);", {KD::kfRead, KD::kfTypecasted}, {}},
      {"L",
       C::ecPascalParameter,
       "N := TSpecial(L).Count;",
       {KD::kfRead, KD::kfTypecasted, KD::kfAlsoMemberAccess},
       {}},
      // Written through a typecast to a pointer type, the pointer is read;
      // a typecast written to is a write.
      {"Q",
       C::ecPascalVariable,
       "PPoint(Q)^.X := 2;",
       {KD::kfRead, KD::kfTypecasted, KD::kfDereferenced},
       {KD::kfSet}},
      {"Q",
       C::ecPascalVariable,
       "PInts(Q)[1] := 3;",
       {KD::kfRead, KD::kfTypecasted, KD::kfDereferenced},
       {KD::kfSet}},
      {"L",
       C::ecPascalParameter,
       "TSpecial(L) := nil;",
       {KD::kfSet, KD::kfTypecasted},
       {KD::kfRead}},
      // Declarations name things too: a property's accessors.
      {"FCount", C::ecPascalField, "property Count", {KD::kfPropDeclaration}, {}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Name) + " in " + Case.LineText);
    TAbsBaseElement* E = Elem(Case.Name, Case.Class);
    ASSERT_NE(E, nullptr);
    const auto Refs = RefsOn(E, LineOf(Path, Case.LineText));
    ASSERT_FALSE(Refs.empty());
    const TRef R = Refs[0];
    for (KD K : Case.With) EXPECT_TRUE(R.Kind.Contains(K)) << KindsText(R);
    for (KD K : Case.Without) EXPECT_FALSE(R.Kind.Contains(K)) << KindsText(R);
  }

  // The type tested against and the type cast to are the reference's
  // first tag.
  TAbsBaseElement* Special = Elem("TSpecial", TElementClass::ecPascalType);
  TAbsBaseElement* L = Elem("L", TElementClass::ecPascalParameter);
  EXPECT_EQ(RefOn(L, LineOf(Path, "if L is TSpecial then")).Tag1, Special);
  EXPECT_EQ(RefOn(L, LineOf(Path, "S := TSpecial(L);")).Tag1, Special);
  // A property reached through a typecast is a member of the type cast to.
  bool CountRead = false;
  for (TAbsBaseElement* E : Elems("Count"))
    for (const TRef& R : RefsOn(E, LineOf(Path, "N := TSpecial(L).Count;")))
      CountRead = CountRead || R.IsRead();
  EXPECT_TRUE(CountRead);
}

TEST_F(ExprRun, AUnitQualifierResolvesTheNameInThatUnit) {
  const std::string Path = Fixture("qualified/Client.pas");
  TSourceModule* M = ExamineRoot(Path, SF::sfUnit);
  ASSERT_TRUE(M->ImplDone());
  auto Describe = Subs("Describe");
  ASSERT_EQ(Describe.size(), 2u);
  TAbsSubprog* InHelpers =
      Describe[0]->ModuleIndex() == M->ModuleIndex() ? Describe[1] : Describe[0];
  TAbsSubprog* InClient = InHelpers == Describe[0] ? Describe[1] : Describe[0];
  ASSERT_NE(InHelpers->ModuleIndex(), M->ModuleIndex());
  const std::int32_t Line = LineOf(Path, "Helpers.Describe(N)");
  // Helpers.Describe and Client.Describe each name their own routine,
  // although the client's declaration hides the other one.
  const TRef ToHelpers = RefOn(InHelpers, Line);
  EXPECT_EQ(ToHelpers.Loc.Module, M->ModuleIndex());
  EXPECT_TRUE(ToHelpers.IsRead());
  EXPECT_EQ(RefOn(InClient, Line).Loc.Module, M->ModuleIndex());
  EXPECT_TRUE(Calls(InClient, InHelpers));
  EXPECT_TRUE(Calls(InClient, InClient));
}

// A unit named in the implementation's uses clause qualifies names in code
// although a qualifier of the interface section was looked up before that
// clause was read.
TEST_F(ExprRun, AUnitOfTheImplementationUsesQualifiesAfterOneOfTheInterface) {
  const std::string Path = Fixture("qualified/Late.pas");
  TSourceModule* M = ExamineRoot(Path, SF::sfUnit);
  ASSERT_TRUE(M->ImplDone());
  auto Describe = Subs("Describe");
  ASSERT_EQ(Describe.size(), 3u);
  const std::int32_t Line = LineOf(Path, "Second.Describe(N)");
  TAbsSubprog* InLate = nullptr;
  std::vector<TAbsSubprog*> Named;  // the routines the line names
  for (TAbsSubprog* S : Describe) {
    if (S->ModuleIndex() == M->ModuleIndex()) InLate = S;
    if (!RefsOn(S, Line).empty()) Named.push_back(S);
  }
  ASSERT_NE(InLate, nullptr);
  ASSERT_EQ(Named.size(), 1u);
  TAbsSubprog* InSecond = Named[0];
  EXPECT_NE(InSecond->ModuleIndex(), M->ModuleIndex());
  EXPECT_TRUE(Calls(InLate, InSecond));
  EXPECT_FALSE(Calls(InLate, InLate));
}

// --- Calls ----------------------------------------------------------------------------------

TEST_F(ExprRun, CallsBuildTheCallGraphAndPassTheirArguments) {
  const std::string Path = Fixture("Calls.pas");
  ExamineRoot(Path, SF::sfUnit);
  TAbsSubprog* Main = Subs("Main").at(0);
  auto Creates = Subs("Create");
  ASSERT_EQ(Creates.size(), 2u);
  TAbsSubprog* ChildCreate = Creates[1];
  TAbsSubprog* Twice = Subs("Twice").at(0);
  TAbsSubprog* Helper = Subs("Helper").at(0);
  auto Runs = Subs("Run");
  ASSERT_EQ(Runs.size(), 2u);
  TAbsSubprog* BaseRun = Runs[0];
  TAbsSubprog* ChildRun = Runs[1];

  // The constructor of the class named, a method through an object, a
  // plain routine: each call is an edge both ways, entered once.
  for (TAbsSubprog* Callee : {ChildCreate, Twice, Helper}) {
    SCOPED_TRACE(Callee->Name());
    EXPECT_TRUE(Calls(Main, Callee));
    EXPECT_TRUE(CalledBy(Callee, Main));
  }
  EXPECT_FALSE(Calls(Main, Creates[0]));

  // The object created is set with the constructor as its first... second
  // tag.
  TAbsBaseElement* O = Elem("O", TElementClass::ecPascalVariable);
  const TRef Created = RefOn(O, LineOf(Path, "O := TChild.Create(1);"));
  EXPECT_TRUE(Created.IsSet());
  EXPECT_TRUE(Created.IsCreated());
  EXPECT_EQ(Created.Tag2, ChildCreate);
  // A method called on an object: the object's member access names it.
  const TRef OnObject = RefOn(O, LineOf(Path, "N := O.Twice(2);"));
  EXPECT_TRUE(OnObject.IsAlsoMemberAccess());
  EXPECT_EQ(OnObject.Tag2, Twice);

  // A variable passed to a var parameter is written, with the parameter
  // as third tag.
  TAbsBaseElement* N = Elem("N", TElementClass::ecPascalVariable);
  const TRef Passed = RefOn(N, LineOf(Path, "Helper(N);"));
  EXPECT_TRUE(Passed.IsSet()) << KindsText(Passed);
  EXPECT_TRUE(Passed.Kind.Contains(KD::kfVarParam)) << KindsText(Passed);
  EXPECT_EQ(Passed.Tag3, Param(Helper, 0));

  // inherited Run calls the ancestor's method.
  const TRef Inherited = RefOn(BaseRun, LineOf(Path, "inherited Run;"));
  EXPECT_TRUE(Inherited.IsRead());
  EXPECT_TRUE(Calls(ChildRun, BaseRun));
  EXPECT_TRUE(RefsOn(ChildRun, LineOf(Path, "inherited Run;")).empty());
  // A bare inherited in a constructor marks it as calling the inherited
  // one and passes every parameter on.
  EXPECT_TRUE(static_cast<TPascalConstructor*>(ChildCreate)->InheritedCalled());
  EXPECT_TRUE(Param(ChildCreate, 0)->MustKeep());
}

TEST_F(ExprRun, AGenericMethodCalledWithTypeArgumentsIsCalledThroughItsInstance) {
  const std::string Path = Fixture("Calls.pas");
  ExamineRoot(Path, SF::sfUnit);
  const std::int32_t Line = LineOf(Path, "TFoo.Bar<Integer>(N)");
  TAbsSubprog* Main = Subs("Main").at(0);
  TAbsSubprog* Template = Subs("Bar<1>").at(0);
  TAbsSubprog* Instance = Subs("Bar<Integer>").at(0);
  // The class is read as the owner of the member called.
  const TRef Foo = RefOn(Elem("TFoo", TElementClass::ecPascalType), Line);
  EXPECT_TRUE(Foo.IsRead());
  EXPECT_TRUE(Foo.IsAlsoMemberAccess());
  // The instance is referenced; the call graph names the generic routine.
  EXPECT_TRUE(RefOn(Instance, Line).IsRead());
  EXPECT_TRUE(Calls(Main, Template));
  // The argument is passed to the instance's parameter; the result is
  // assigned on the same line.
  TAbsBaseElement* N = Elem("N", TElementClass::ecPascalVariable);
  const auto Refs = RefsOn(N, Line);
  ASSERT_EQ(Refs.size(), 2u);
  const TRef& Arg = Refs[0].IsSet() ? Refs[1] : Refs[0];
  EXPECT_TRUE(Arg.IsRead());
  EXPECT_TRUE(Arg.IsValParam()) << KindsText(Arg);
  EXPECT_EQ(Arg.Tag3, Param(Instance, 0));
}

TEST_F(ExprRun, OverloadedCallsBindTheOverloadTheirArgumentsFit) {
  const std::string Path = Fixture("Overloads.pas");
  ExamineRoot(Path, SF::sfUnit);
  TAbsSubprog* Main = Subs("Main").at(0);
  struct TCase {
    const char* Call;
    const char* Routine;
    std::size_t Chosen;  // index in declaration order
  };
  const TCase Cases[] = {
      {"Show('text');", "Show", 0},  // string
      {"Show(7);", "Show", 1},       // Integer
      {"Show(1.5);", "Show", 2},     // Double
      {"Take(300);", "Take", 1},     // too big for a Byte
      {"Take(-1);", "Take", 1},      // negative: no Byte either
      {"Fill(Txt);", "Fill", 1},     // var string
      {"Fill(Num);", "Fill", 0},     // var Integer
      {"Only(1, 2);", "Only", 0},    // the only one taking two arguments
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Call);
    const std::int32_t Line = LineOf(Path, Case.Call);
    auto Overloads = Subs(Case.Routine);
    ASSERT_GT(Overloads.size(), Case.Chosen);
    for (std::size_t I = 0; I < Overloads.size(); ++I) {
      EXPECT_EQ(RefsOn(Overloads[I], Line).size(), I == Case.Chosen ? 1u : 0u) << I;
      if (I == Case.Chosen) {
        EXPECT_TRUE(Calls(Main, Overloads[I]));
      }
    }
  }
  // Only the overloads called are in the graph.
  EXPECT_FALSE(Calls(Main, Subs("Take")[0]));
  EXPECT_FALSE(Calls(Main, Subs("Only")[1]));
  // The argument of the chosen var parameter is written to it.
  TAbsBaseElement* Txt = Elem("Txt", TElementClass::ecPascalVariable);
  const TRef R = RefOn(Txt, LineOf(Path, "Fill(Txt);"));
  EXPECT_TRUE(R.IsSet()) << KindsText(R);
  EXPECT_TRUE(R.Kind.Contains(KD::kfVarParam));
  EXPECT_EQ(R.Tag3, Param(Subs("Fill")[1], 0));
}

// Each argument of an overloaded call has a reference of its own, which is
// the one completed when the overload is chosen: an earlier reference of
// the same variable is never rewritten.
TEST_F(ExprRun, ArgumentsOfOverloadedCallsKeepTheirOwnReferences) {
  const std::string Path = Fixture("OverloadArgs.pas");
  ExamineRoot(Path, SF::sfUnit);
  TAbsBaseElement* Num = Elem("Num", TElementClass::ecPascalVariable);
  TAbsBaseElement* Other = Elem("Other", TElementClass::ecPascalVariable);
  auto Put = Subs("Put");
  auto Swap = Subs("Swap");
  ASSERT_EQ(Put.size(), 2u);
  ASSERT_EQ(Swap.size(), 2u);

  for (auto [E, Text] : {std::pair{Num, "Num := 1;"}, std::pair{Other, "Other := 2;"}}) {
    SCOPED_TRACE(Text);
    const TRef Assigned = RefOn(E, LineOf(Path, Text));
    EXPECT_TRUE(Assigned.IsSet());
    EXPECT_TRUE(Assigned.IsAssignTarget());
    EXPECT_EQ(Assigned.Tag3, nullptr);
    for (KD K : {KD::kfConstParam, KD::kfVarParam, KD::kfValParam, KD::kfUnkParam})
      EXPECT_FALSE(Assigned.Kind.Contains(K)) << KindsText(Assigned);
  }

  const TRef ConstArg = RefOn(Num, LineOf(Path, "Put(Num);"));
  EXPECT_TRUE(ConstArg.IsRead());
  EXPECT_TRUE(ConstArg.Kind.Contains(KD::kfConstParam)) << KindsText(ConstArg);
  EXPECT_EQ(ConstArg.Tag3, Param(Put[0], 0));

  const TRef VarArg = RefOn(Other, LineOf(Path, "Swap(Other);"));
  EXPECT_TRUE(VarArg.IsSet()) << KindsText(VarArg);
  EXPECT_TRUE(VarArg.Kind.Contains(KD::kfVarParam));
  EXPECT_EQ(VarArg.Tag3, Param(Swap[0], 0));

  // Two identifiers in one argument expression: both are read, and the
  // chosen parameter rewrites neither.
  for (TAbsBaseElement* E : {Num, Other}) {
    const TRef Both = RefOn(E, LineOf(Path, "Put(Num + Other);"));
    EXPECT_TRUE(Both.IsRead()) << E->Name() << " " << KindsText(Both);
    EXPECT_FALSE(IsAnyParamKind(Both.Kind)) << E->Name() << " " << KindsText(Both);
    EXPECT_EQ(Both.Tag3, nullptr);
  }

  // No overload takes two arguments: the arguments keep references of an
  // unknown parameter kind and nothing is rewritten.
  for (TAbsBaseElement* E : {Num, Other}) {
    const TRef Unbound = RefOn(E, LineOf(Path, "Put(Num, Other);"));
    EXPECT_TRUE(Unbound.IsUnkParam()) << E->Name() << " " << KindsText(Unbound);
    EXPECT_EQ(Unbound.Tag3, nullptr);
  }
  EXPECT_EQ(Num->NumRefs(), 4);
  EXPECT_EQ(Other->NumRefs(), 4);
}

// Free releases the object it is called on: named, or the object of a
// with statement.
TEST_F(ExprRun, FreeMarksTheObjectReleased) {
  const std::string Path = Fixture("Free.pas");
  ExamineRoot(Path, SF::sfUnit);
  ASSERT_NE(RunPredefined().PredefinedTObjectFree, nullptr);
  const TRef Named =
      RefOn(Elem("Second", TElementClass::ecPascalVariable), LineOf(Path, "Second.Free;"));
  EXPECT_TRUE(Named.IsFreed()) << KindsText(Named);
  bool WithFreed = false;
  for (const TRef& R :
       RefsOn(Elem("First", TElementClass::ecPascalVariable), LineOf(Path, "    Free;")))
    WithFreed = WithFreed || (R.IsFreed() && R.IsRead() && R.IsAlsoMemberAccess());
  EXPECT_TRUE(WithFreed);
}

// --- Findings of expressions ----------------------------------------------------------------

TEST_F(ExprRun, LiteralsAndComparisonsWithTrueAreRecordedForTheReport) {
  const std::string Path = Fixture("Literals.pas");
  ExamineRoot(Path, SF::sfUnit);
  std::vector<std::pair<std::string, std::int32_t>> Numbers, Strings;
  for (std::int32_t I = 0; I < Structures.CodeLitNumbers->Count(); ++I)
    Numbers.emplace_back(Structures.CodeLitNumbers->GetCaption(I),
                         Structures.CodeLitNumbers->GetLocation(I).Line);
  for (std::int32_t I = 0; I < Structures.CodeLitStrings->Count(); ++I)
    Strings.emplace_back(Structures.CodeLitStrings->GetCaption(I),
                         Structures.CodeLitStrings->GetLocation(I).Line);
  using ::testing::Contains;
  using ::testing::Pair;
  // 0 is never recorded; 1 is.
  EXPECT_THAT(Numbers, Contains(Pair("1", LineOf(Path, "N := 1;"))));
  EXPECT_THAT(Numbers, ::testing::Not(Contains(Pair("0", ::testing::_))));
  // Strings of at least two characters.
  EXPECT_THAT(Strings, Contains(Pair("ab", LineOf(Path, "S := 'ab';"))));
  EXPECT_THAT(Strings, ::testing::Not(Contains(Pair("c", ::testing::_))));
  // B = True is a comparison with True; True = 'x' is not.
  std::vector<std::int32_t> Compares;
  for (int I = 0; I < Structures.BoolCompare->GetCount(); ++I)
    Compares.push_back(Structures.BoolCompare->GetLocation(I).Line);
  EXPECT_THAT(Compares, ::testing::ElementsAre(LineOf(Path, "if B = True then")));
}

TEST_F(ExprRun, AssignmentsThatRepeatTheZeroValueAreMarked) {
  const std::string Path = Fixture("ZeroInit.pas");
  ExamineRoot(Path, SF::sfUnit);
  struct TCase {
    const char* Name;
    TElementClass Class;
    TElementFlags Expected;
  };
  using C = TElementClass;
  const TCase Cases[] = {
      {"FCount", C::ecPascalField, EF::efZeroInitField},  // := 0 in the constructor
      {"FName", C::ecPascalField, EF::efZeroInitField},   // := ''
      {"FLoop", C::ecPascalField, EF::efNone},            // inside a loop
      {"FSetTwice", C::ecPascalField, EF::efNone},        // set before
      {"FMask", C::ecPascalField, EF::efNone},            // := not 0 gives all bits
      {"Local", C::ecPascalVariable, EF::efZeroInitString},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto* V = static_cast<TAbsPascalVariable*>(Elem(Case.Name, Case.Class));
    ASSERT_NE(V, nullptr);
    EXPECT_EQ(V->ZeroInit(), Case.Expected);
  }
}

// --- Errors ---------------------------------------------------------------------------------

// Write and Writeln read their arguments, Read and Readln set theirs,
// after a file variable given first, whether the compiler declares them
// (with one parameter each) or not; a routine of that name declared in the
// code, or called on something unknown, is none of them.
TEST_F(ExprRun, ArgumentsOfTheWriteAndReadRoutinesAreReadOrSet) {
  const std::string Source =
      "unit IoArgs;\ninterface\nimplementation\n"
      "type\n  TRec = record Field: Integer; end;\n"
      "  TOther = class procedure Read(var A, B: Integer); end;\n"
      "procedure TOther.Read(var A, B: Integer); begin end;\n"
      "procedure Use(O: TOther);\nvar N, M: Integer; R: TRec; T: TextFile;\nbegin\n"
      "  Writeln(N, M);\n"
      "  Write(N:4);\n"
      "  ReadLn(N, M);\n"
      "  Readln(R.Field);\n"
      "  Write(T, N);\n"
      "  Read(T, M);\n"
      "  O.Read(N, M);\n"
      "  Unknown.Read(N, M);\n"
      "end;\nend.\n";
  enum TExpect { Read, Set, Unknown };
  struct TCase {
    const char* Line;
    const char* Name;
    TElementClass Class;
    TExpect Expect;
  };
  const TCase Cases[] = {
      {"Writeln(N, M);", "N", TElementClass::ecPascalVariable, Read},
      {"Writeln(N, M);", "M", TElementClass::ecPascalVariable, Read},
      {"Write(N:4);", "N", TElementClass::ecPascalVariable, Read},
      {"ReadLn(N, M);", "N", TElementClass::ecPascalVariable, Set},
      {"ReadLn(N, M);", "M", TElementClass::ecPascalVariable, Set},
      {"Readln(R.Field);", "R", TElementClass::ecPascalVariable, Read},
      {"Readln(R.Field);", "Field", TElementClass::ecPascalFieldInstance, Set},
      {"Write(T, N);", "N", TElementClass::ecPascalVariable, Read},
      {"Read(T, M);", "M", TElementClass::ecPascalVariable, Set},
      {"O.Read(N, M);", "N", TElementClass::ecPascalVariable, Set},
      {"Unknown.Read(N, M);", "M", TElementClass::ecPascalVariable, Unknown},
  };
  for (CV Compiler : {CV::D7, CV::D12Win32}) {
    SCOPED_TRACE(static_cast<int>(Compiler));
    Restart(Compiler);
    RegisterPredefinedDeclarations(*Ids);
    const std::string Path = Temp / "IoArgs.pas";
    korvane::testing::WriteBytes(Path, Source);
    ExamineRoot(Path, SF::sfUnit);
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(std::string(Case.Line) + " " + Case.Name);
      const TRef R = RefOn(Elem(Case.Name, Case.Class), LineOf(Path, Case.Line));
      EXPECT_EQ(R.IsUnkParam(), Case.Expect == Unknown) << KindsText(R);
      EXPECT_EQ(R.IsSet(), Case.Expect == Set) << KindsText(R);
      EXPECT_EQ(R.IsRead(), Case.Expect != Set) << KindsText(R);
    }
    // The class's own Read takes var parameters.
    EXPECT_TRUE(RefOn(Elem("N", TElementClass::ecPascalVariable), LineOf(Path, "O.Read(N, M);"))
                    .Kind.Contains(KD::kfVarParam));
    ClearPredefinedSimpleTypes();
  }
}

TEST_F(ExprRun, MalformedExpressionsAndCallsRaiseTheirNumbers) {
  struct TCase {
    CV Compiler;
    const char* Statement;
    TSyntaxError Error;
  };
  const TCase Cases[] = {
      {CV::D12Win32, "Proc(1) Other;", SE::seCallIdentifier},
      {CV::D12Win32, "Proc(1) begin", SE::seCallReservedWord},
      {CV::D12Win32, "Proc(1) @ N;", SE::seCallToken},
      {CV::BP7, "Proc(N else);", SE::seArgumentEndsAtWordTooOld},
      {CV::D2007Win, "F := function: Integer begin Result := 1 end;",
       SE::seAnonymousFunctionTooOld},
      {CV::D2007Win, "P := procedure begin end;", SE::seAnonymousProcedureTooOld},
      // Valid code raises nothing: the width of a formatted write ends the
      // call at its colon; the address clause of a raise.
      {CV::D12Win32, "WriteLn(Fn(N):4, Fn(N):4:2);", kNoSyntaxError},
      {CV::D12Win32, "raise TObject.Create at Pointer(N);", kNoSyntaxError},
      {CV::D12Win32, "N := Fn(N) + Fn(N) * 2;", kNoSyntaxError},
      {CV::D12Win32, "N := 1 ? 2;", SE::seExpressionToken},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Statement);
    Restart(Case.Compiler);
    const std::string Source =
        std::string("unit E;\ninterface\nimplementation\n"
                    "type TF = function: Integer; TP = procedure;\n"
                    "procedure Proc(A: Integer); begin end;\n"
                    "function Fn(A: Integer): Integer; begin Result := A; end;\n"
                    "procedure Main;\nvar N: Integer; F: TF; P: TP;\nbegin\n  ") +
        Case.Statement + "\nend;\nend.\n";
    const std::string Error = ErrorOf("E.pas", Source, SF::sfUnit);
    if (Case.Error == kNoSyntaxError)
      EXPECT_EQ(Error, "");
    else
      EXPECT_THAT(Error, HasSubstr(SyntaxErrorText(Case.Error)));
  }
}

// --- The corpus ---------------------------------------------------------------------------

// Every unit of the corpus parsed for Delphi 12 (Win32): the share that
// parses without a syntax error is printed with the failures grouped by
// error number; expressions, designators and calls raise none.
TEST_F(ExprRun, CorpusUnitsRaiseNoExpressionOrCallErrors) {
  const std::filesystem::path Corpus = KORVANE_CORPUS_DIR;
  if (!std::filesystem::is_directory(Corpus)) GTEST_SKIP() << "no corpus at " << Corpus;
  const std::set<TSyntaxError> Own{
      SE::seCallIdentifier,           SE::seCallReservedWord,        SE::seCallToken,
      SE::seArgumentEndsAtWordTooOld, SE::seAnonymousFunctionTooOld, SE::seAnonymousProcedureTooOld,
      SE::seExpressionToken};
  std::vector<std::filesystem::path> Units;
  for (const auto& E : std::filesystem::recursive_directory_iterator(Corpus))
    if (E.is_regular_file() && E.path().extension() == ".pas") Units.push_back(E.path());
  std::sort(Units.begin(), Units.end());
  std::map<int, std::vector<std::string>> ByNumber;
  std::vector<std::string> OwnFailures;
  std::size_t Parsed = 0;
  for (const auto& Path : Units) {
    Restart(CV::D12Win32);
    RegisterPredefinedDeclarations(*Ids);
    const std::string Message = ErrorOfFile(Path.string());
    ClearPredefinedSimpleTypes();
    const TSyntaxError Error = SyntaxErrorIn(Message);
    if (Error == kNoSyntaxError) {
      ++Parsed;
      continue;
    }
    ByNumber[SyntaxErrorNo(Error)].push_back(Message);
    if (Own.count(Error) != 0) OwnFailures.push_back(Message);
  }
  std::cout << "corpus units without a syntax error: " << Parsed << " of " << Units.size()
            << "\n";
  for (const auto& [Number, Messages] : ByNumber)
    for (const auto& M : Messages) std::cout << "  #" << Number << " " << M << "\n";
  EXPECT_THAT(OwnFailures, ::testing::IsEmpty());
}

// A local written by a nested routine is written by other code than the
// routine that declares it; kept answers are those of the variable and the
// routine asked about, and only while they are kept.
TEST_F(ExprRun, WrittenByOtherCodeKeepsItsAnswerPerVariableAndRoutine) {
  TSourceModule* M = ExamineRoot(Fixture("NestedWrites.pas"), SF::sfUnit);
  ASSERT_TRUE(M->ImplDone());
  TAbsSubprog* Outer = Subs("Outer").at(0);
  TAbsSubprog* Inner = Subs("Inner").at(0);
  const TAbsBaseElement* Shared = Elem("Shared", TElementClass::ecPascalVariable);
  const TAbsBaseElement* Own = Elem("Own", TElementClass::ecPascalVariable);
  ASSERT_TRUE(Shared && Own);
  const auto Answers = [&] {
    return std::vector<bool>{WrittenByOtherCode(Shared, Outer), WrittenByOtherCode(Own, Outer),
                             WrittenByOtherCode(Own, Inner), WrittenByOtherCode(Own, Outer)};
  };
  const std::vector<bool> Expected{true, false, true, false};
  EXPECT_EQ(Answers(), Expected);
  {
    TWrittenByOtherCodeAnswers Kept;
    EXPECT_EQ(Answers(), Expected);
    EXPECT_TRUE(Kept.Answer(Shared, Outer));
  }
  EXPECT_EQ(Answers(), Expected);
}

}  // namespace
}  // namespace parsertest
