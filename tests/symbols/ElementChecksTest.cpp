// The check predicates of elements, one table per predicate on hand-built
// models. Every case also compares a dump of the element (and of its owner
// and subprogram owner) before and after the question: a predicate changes
// nothing.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/AutoStringList.h"
#include "engine/symbols/ElementUtils.h"
#include "core/StringListTestSupport.h"
#include "symbols/ElementTestSupport.h"

using namespace symtest;

namespace {

using D = TDirective;
using K = TKindType;

// Code ranges of subprograms, as the source modules would give them.
struct TRange {
  TModIndex Module;
  TExpandedLine Begin, End;
  TAbsSubprog* Sub;
};

// Fixture that stands in for the source modules. A test builds elements with the helpers, which
// also enter them in the lists of Ids, and states with CodeOf which lines belong to which
// subprogram. The engine's range hook leads to the static Ranges, which finds the running fixture
// through Checks. Expect then puts one predicate to a whole table.
class ElementChecks : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    Globals->Compiler = TCompilerVersion::D12Win32;
    // The well-known names the analysis interns at the start of a run.
    for (const char* N : {"tform", "tcontrol", "tcomponent", "sender"}) Key(N);
    // Set before the hook is installed, because Ranges dereferences Checks without testing it.
    Checks = this;
    Globals->SymbolHooks.SubCodeRanges = &Ranges;
  }
  void TearDown() override {
    // The reverse of SetUp: the hook goes first, so no call can arrive in Ranges once Checks is
    // null.
    Globals->SymbolHooks.SubCodeRanges = nullptr;
    Checks = nullptr;
    ElementTest::TearDown();
  }

  // Answers the hook for one module by filtering Code into three parallel lists, where the same
  // index in each describes one subprogram. The lists are members rather than locals, so they
  // outlive the call; the next call refills them.
  static bool Ranges(TModIndex Module, TSubCodeRanges& R) {
    auto& C = *Checks;
    // The lists still hold the answer for the module asked before. Without clearing, its ranges
    // would be mixed with those of this module.
    C.Begins.clear();
    C.Ends.clear();
    C.Subs.clear();
    for (const TRange& X : C.Code)
      if (X.Module == Module) {
        C.Begins.push_back(X.Begin);
        C.Ends.push_back(X.End);
        C.Subs.push_back(X.Sub);
      }
    // A module with no ranges is answered with false, and R stays as the caller passed it.
    if (C.Subs.empty()) return false;
    R.Begins = C.Begins;
    R.Ends = C.Ends;
    R.Subs = C.Subs;
    return true;
  }
  // Sub's code lies on lines Begin to End of module Mod (ranges are kept
  // in ascending order of their first line).
  void CodeOf(TAbsSubprog* Sub, TExpandedLine Begin, TExpandedLine End, TModIndex Mod = 5) {
    // Stops at the first range of the same module that begins later, and passes over the ranges of
    // other modules. With ranges from 10 and 18 in module 5, one from 14 goes in front of the 18;
    // one for a module not yet present goes to the end. The order between modules does not matter,
    // since Ranges picks out one module at a time.
    auto It = Code.begin();
    while (It != Code.end() && !(It->Module == Mod && It->Begin > Begin)) ++It;
    Code.insert(It, TRange{Mod, Begin, End, Sub});
  }

  // Adds the references in the order they are written, so a row should list them as they would
  // occur in the code: several rows differ in what the first reference does. An empty kind list
  // gives a reference that is neither a read nor a write.
  static void AddRefs(TAbsBaseElement* E,
                      std::initializer_list<std::pair<TLoc, std::initializer_list<K>>> Refs) {
    for (const auto& [L, Kinds] : Refs) E->Refs()->Add(RefAt(L, Kinds));
  }
  static void Read(TAbsBaseElement* E, TLoc L) { E->Refs()->Add(RefAt(L, {K::kfRead})); }

  // The dump of E and of the elements it points at most directly.
  static std::string Snapshot(const TAbsElement* E) {
    TStringList SL;
    E->DebugDisplay(SL, 0);
    // Only base elements have the two owners, so the cast has to stay behind this test. Including
    // the owners exposes a predicate that leaves E alone but alters the class or subprogram around
    // it. Elements further away are not covered by the comparison.
    if (E->IsAbsBaseElement()) {
      const auto* B = static_cast<const TAbsBaseElement*>(E);
      if (B->Owner()) B->Owner()->DebugDisplay(SL, 4);
      if (B->SubProgOwner()) B->SubProgOwner()->DebugDisplay(SL, 4);
    }
    return korvane::testing::LinesText(SL);
  }

  // One row of a table: Name labels a failure in the trace, and Expected is the answer of the
  // predicate for E.
  struct Case {
    const char* Name;
    const TAbsBaseElement* E;
    bool Expected;
  };
  // Asks Predicate of every case, and checks that nothing changed.
  void Expect(const std::vector<Case>& Cases,
              const std::function<bool(const TAbsBaseElement*)>& Predicate) {
    for (const Case& C : Cases) {
      SCOPED_TRACE(C.Name);
      // Taken anew for each row, so a change is reported under the row whose question caused it,
      // not under a later one.
      const std::string Before = Snapshot(C.E);
      // EXPECT rather than ASSERT lets the remaining rows run after a wrong answer, so one run
      // shows every failing case of the table.
      EXPECT_EQ(Predicate(C.E), C.Expected);
      EXPECT_EQ(Snapshot(C.E), Before);
    }
  }

  // Creates a variable and, unless Listed is false, appends it to VarsList. The order of the calls
  // is therefore the order of the list, which need not be the order of the declaration lines; the
  // shadowing tests make use of that.
  TAbsPascalVariable* Var(std::string_view Name, TLoc L, TElementFlags Scope,
                          TAbsBaseElement* SubOwner = nullptr, bool Listed = true) {
    TAbsPascalVariable* V = S.Typed(EC::ecPascalVariable, Name, L, Scope);
    V->SetSubProgOwner(SubOwner);
    if (Listed) Ids.VarsList->AddId(V);
    return V;
  }
  // The owner decides the scope: with SubOwner the procedure is local to it, without one it is
  // global to the module.
  TAbsSubprog* Proc(std::string_view Name, TLoc L, TAbsBaseElement* SubOwner = nullptr) {
    TAbsSubprog* P = S.Sub(EC::ecPascalProcedure, Name, L,
                           SubOwner ? EF::efLocal_Scope : EF::efModuleGlobal_Scope);
    P->SetSubProgOwner(SubOwner);
    Ids.ProcsList->AddId(P);
    return P;
  }
  TPascalParameter* Param(TAbsSubprog* Sub, std::string_view Name, KT Kind = KT::ktInt32) {
    auto* P = static_cast<TPascalParameter*>(
        S.Typed(EC::ecPascalParameter, Name, Sub->DeclarationBeginsLoc(), EF::efLocal_Scope));
    P->SetParamType(EF::efValue_Param);
    P->SetPasTypeKind(Kind);
    P->SetSubProgOwner(Sub);
    Sub->AddParam(P);
    Ids.ParamsList->AddId(P);
    return P;
  }
  TPascalField* Field(TPascalType* Owner, std::string_view Name, TElementFlags Vis,
                      TModIndex Mod = 5) {
    auto* F = static_cast<TPascalField*>(
        S.Typed(EC::ecPascalField, Name, TLoc{Mod, 2}, EF::efInterfaced_Scope));
    F->SetClassScope(Vis);
    F->SetOwner(Owner);
    Ids.FieldsList->AddId(F);
    return F;
  }

  // Filled by CodeOf for any number of modules, and the source from which Ranges builds each
  // answer.
  std::vector<TRange> Code;
  // Working lists of Ranges, valid for the module asked last.
  std::vector<TExpandedLine> Begins, Ends;
  std::vector<void*> Subs;
  // The fixture of the running test, null between tests. It is static because the hook is a plain
  // function without an object.
  static inline ElementChecks* Checks = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// REDU1

TEST_F(ElementChecks, REDU1_NotUsed) {
  TAbsPascalVariable* Unused = Var("Unused", {5, 2}, EF::efModuleGlobal_Scope);
  TAbsPascalVariable* Read1 = Var("Read1", {5, 3}, EF::efModuleGlobal_Scope);
  Read(Read1, {5, 40});
  // Has no reference, just like Unused; the flag alone makes the difference between the two rows.
  TAbsPascalVariable* Possibly = Var("Possibly", {5, 4}, EF::efModuleGlobal_Scope);
  Possibly->SetPossiblyUsed(true);

  TPascalType* Intf = S.Type("IFoo", KT::ktInterface);
  TAbsSubprog* IntfMethod = Method(Intf, "Go");

  // Makes a function whose one caller is itself. Such a call does not count as a use, so SelfOnly
  // is expected to be unused; the variants below each add one thing that turns the answer round.
  auto Recursive = [&](std::string_view Name) {
    TAbsSubprog* F = S.Sub(EC::ecPascalFunction, Name, {5, 20}, EF::efModuleGlobal_Scope);
    F->AddCalledBy(F);
    return F;
  };
  TAbsSubprog* SelfOnly = Recursive("SelfOnly");
  TPascalType* Cls = Class("TThing");
  TAbsSubprog* SelfOverride = Method(Cls, "SelfOverride");
  SelfOverride->AddCalledBy(SelfOverride);
  SelfOverride->IncludeDirective(D::pdOverride);
  TAbsSubprog* SelfFormRef = Recursive("SelfFormRef");
  SelfFormRef->SetFormRef(true);
  TAbsSubprog* CalledByOther = Recursive("CalledByOther");
  // One caller besides itself is enough. It does not matter that this caller, SelfOnly, is unused
  // too.
  CalledByOther->AddCalledBy(SelfOnly);

  // Generic instances: a member whose template's member is used.
  TPascalType* Template = Class("TBox<1>");
  Template->AddGenericParam(S.Type("T", KT::ktUnknown));
  TPascalField* TemplateUsed = Field(Template, "Used", EF::efPublic_Member);
  // The reference goes to the template's field, and InstUsed gets none of its own. Its answer has
  // to come from the member of the same name in the template: Used is found read there, Idle is
  // not.
  Read(TemplateUsed, {5, 50});
  Field(Template, "Idle", EF::efPublic_Member);
  TPascalType* Instance = Class("TBox<Integer>");
  Instance->AddGenericArg(S.Type("Integer", KT::ktInt32));
  Instance->SetBaseGenericType(Template);
  TPascalField* InstUsed = Field(Instance, "Used", EF::efPublic_Member);
  TPascalField* InstIdle = Field(Instance, "Idle", EF::efPublic_Member);
  // An instance whose template is unknown.
  TPascalType* Orphan = Class("TOrphan<Integer>");
  // No base generic type is set for this class, so there is no template member to consult and the
  // field is judged by its own missing references.
  Orphan->AddGenericArg(S.Type("Integer", KT::ktInt32));
  TPascalField* OrphanField = Field(Orphan, "Used", EF::efPublic_Member);
  // A template that is no type.
  TPascalType* OddInstance = Class("TOdd<Integer>");
  OddInstance->AddGenericArg(S.Type("Integer", KT::ktInt32));
  // Read1 is a variable, and one that is read. The predicate has to find out that it is no type
  // before looking for members in it, and its reads must not make OddField count as used.
  OddInstance->SetBaseGenericType(Read1);
  TPascalField* OddField = Field(OddInstance, "Used", EF::efPublic_Member);

  // Parameters of event handlers and of plain methods.
  TPascalType* TForm = Class("TForm");
  TPascalType* Form1 = Class("TForm1", TForm);
  // The parameter named Sender marks this method of a form descendant as an event handler, and
  // that covers Extra too. Helper below belongs to the same form but has no Sender, so its
  // parameter is expected to be unused.
  TAbsSubprog* Click = Method(Form1, "Button1Click");
  TPascalParameter* ClickSender = Param(Click, "Sender", KT::ktClass);
  TPascalParameter* ClickOther = Param(Click, "Extra");
  TAbsSubprog* FormHelper = Method(Form1, "Helper");
  TPascalParameter* FormHelperParam = Param(FormHelper, "Value");
  TPascalType* TControl = Class("TControl");
  // The same rule through the other ancestor: a descendant of TControl with a Sender parameter has
  // its remaining parameter, Value, excused.
  TPascalType* MyControl = Class("TMyControl", TControl);
  TAbsSubprog* ControlEvent = Method(MyControl, "Changed");
  Param(ControlEvent, "Sender", KT::ktClass);
  TPascalParameter* ControlEventParam = Param(ControlEvent, "Value");
  TAbsSubprog* Plain = Method(Cls, "Plain");
  TPascalParameter* PlainParam = Param(Plain, "Value");
  TAbsSubprog* PlainSender = Method(Cls, "WithSender");
  // TThing descends from neither TForm nor TControl, so the name and the class kind of the
  // parameter must suffice here. The integer Sender further down shows that the name alone does
  // not.
  TPascalParameter* SenderObject = Param(PlainSender, "Sender", KT::ktClass);
  TAbsSubprog* PlainSenderInt = Method(Cls, "WithSenderInt");
  TPascalParameter* SenderInteger = Param(PlainSenderInt, "Sender", KT::ktInt32);
  TAbsSubprog* Assigned = Method(Cls, "Handler");
  TPascalParameter* AssignedParam = Param(Assigned, "Value");
  // The method's name is read as the source of an assignment, which fixes its signature: a
  // parameter it ignores cannot simply be dropped. AsValue below is the same case with the method
  // passed as an argument.
  AddRefs(Assigned, {{{5, 60}, {K::kfRead, K::kfAssignSource}}});
  TAbsSubprog* Overriding = Method(Cls, "Overriding");
  Overriding->IncludeDirective(D::pdOverride);
  TPascalParameter* OverridingParam = Param(Overriding, "Value");
  TAbsSubprog* Virtual = Method(Cls, "Virtual");
  Virtual->IncludeDirective(D::pdVirtual);
  TPascalParameter* VirtualParam = Param(Virtual, "Value");
  TAbsSubprog* AsValue = Method(Cls, "AsValue");
  TPascalParameter* AsValueParam = Param(AsValue, "Value");
  AddRefs(AsValue, {{{5, 61}, {K::kfRead, K::kfUnkParam}}});
  auto* Mapped = static_cast<TPascalStrucProcedure*>(Method(Cls, "Mapped"));
  // Links the method to the interface method it implements. The link alone excuses its parameter,
  // as Mapped has no directive and no reference.
  Mapped->SetImplInterfaceProcedure(static_cast<TPascalStrucProcedure*>(IntfMethod));
  TPascalParameter* MappedParam = Param(Mapped, "Value");
  TAbsSubprog* Standalone = Proc("Standalone", {5, 70});
  TPascalParameter* StandaloneParam = Param(Standalone, "Value");

  // Assembler code.
  TAbsSubprog* Asm = Proc("AsmRoutine", {5, 80});
  // The directive sits on the routine, not on AsmLocal, which has no reference at all and is still
  // expected not to be reported.
  Asm->IncludeDirective(D::pdAssembler);
  TAbsPascalVariable* AsmLocal = Var("AsmLocal", {5, 81}, EF::efLocal_Scope, Asm);

  // Field instances.
  TAbsPascalVariable* RecVar = Var("RecVar", {5, 5}, EF::efModuleGlobal_Scope);
  TAbsPascalVariable* UsedRecVar = Var("UsedRecVar", {5, 6}, EF::efModuleGlobal_Scope);
  Read(UsedRecVar, {5, 41});
  // Makes a field instance owned by a variable and standing at its location. It gets no reference
  // of its own and is entered in no list, so the predicate can reach nothing but the owner.
  auto Instance0 = [&](TAbsPascalVariable* Owner) {
    TAbsPascalVariable* FI = S.Typed(EC::ecPascalFieldInstance, "X", Owner->DeclarationBeginsLoc());
    FI->SetOwner(Owner);
    return FI;
  };
  TAbsPascalVariable* IdleInstance = Instance0(RecVar);
  TAbsPascalVariable* ReachedInstance = Instance0(UsedRecVar);

  TAbsSubprog* UnusedOverride = Method(Cls, "UnusedOverride");
  UnusedOverride->IncludeDirective(D::pdOverride);
  TPascalField* PrivateField = Field(Cls, "FPrivate", EF::efPrivate_Member);

  // True means the element is reported as not used. The whole model exists before the first
  // question, so a reference or directive added late still counts for every row.
  Expect(
      {
          {"unused variable", Unused, true},
          {"read variable", Read1, false},
          {"possibly used variable", Possibly, false},
          {"method of an interface", IntfMethod, false},
          {"function called only by itself", SelfOnly, true},
          {"overriding method called only by itself", SelfOverride, false},
          {"form reference called only by itself", SelfFormRef, false},
          {"function called by another too", CalledByOther, false},
          {"generic instance member, template member used", InstUsed, false},
          {"generic instance member, template member unused", InstIdle, true},
          {"generic instance member, no template", OrphanField, true},
          {"generic instance member, template no type", OddField, true},
          {"Sender of a form event handler", ClickSender, false},
          {"other parameter of a form event handler", ClickOther, false},
          {"parameter of a form method without Sender", FormHelperParam, true},
          {"parameter of a control event handler", ControlEventParam, false},
          {"parameter of a plain method", PlainParam, true},
          {"object parameter named Sender", SenderObject, false},
          {"integer parameter named Sender", SenderInteger, true},
          {"parameter of a method assigned as a handler", AssignedParam, false},
          {"parameter of an overriding method", OverridingParam, false},
          {"parameter of a virtual method", VirtualParam, false},
          {"parameter of a method passed as a value", AsValueParam, false},
          {"parameter of an interface method's implementation", MappedParam, false},
          {"parameter of a stand-alone procedure", StandaloneParam, true},
          {"local of an assembler routine", AsmLocal, false},
          {"field instance of an unused variable", IdleInstance, false},
          // An instance reached through a used variable is used itself.
          {"field instance of a used variable", ReachedInstance, false},
          {"unused overriding method", UnusedOverride, false},
          {"unused private field", PrivateField, true},
      },
      [](const TAbsBaseElement* E) { return E->REDU1_NotUsed(); });
}

// ---------------------------------------------------------------------------
// REDU2 and REDU3

TEST_F(ElementChecks, REDU2_REDU3_LocalLowerScope) {
  TAbsSubprog* P = Proc("Outer", {5, 1});
  // The count is set by hand and does not follow from the Proc calls below. Lonely is left without
  // one, although LonelyNested names it as owner and has code of its own; its row therefore tests
  // the count.
  P->SetNumLocalSubprogs(2);
  TAbsSubprog* N1 = Proc("Nested1", {5, 8}, P);
  TAbsSubprog* N2 = Proc("Nested2", {5, 13}, P);
  TAbsSubprog* Lonely = Proc("Lonely", {5, 40});
  TAbsSubprog* LonelyNested = Proc("LonelyNested", {5, 41}, Lonely);
  CodeOf(N1, 10, 12);
  CodeOf(N2, 14, 16);
  CodeOf(P, 18, 25);
  CodeOf(LonelyNested, 42, 44);
  CodeOf(Lonely, 45, 50);
  using Refs = std::initializer_list<std::pair<TLoc, std::initializer_list<K>>>;
  // Each element is asked twice: REDU2 is the answer expected for the argument false, REDU3 the
  // one for true.
  struct Row {
    const char* Name;
    TAbsBaseElement* E;
    bool REDU2, REDU3;
  };
  std::vector<Row> Rows;
  // Adds a local of Outer, or of Owner if given, together with its row. It returns the variable so
  // that a test can still alter it, since rows hold pointers and are judged after all have been
  // added.
  auto Local = [&](const char* Name, Refs R, bool REDU2, bool REDU3,
                   TAbsBaseElement* Owner = nullptr) {
    TAbsPascalVariable* V = Var(Name, {5, 3}, EF::efLocal_Scope, Owner ? Owner : P);
    AddRefs(V, R);
    Rows.push_back({Name, V, REDU2, REDU3});
    return V;
  };
  Local("set and read in one nested", {{{5, 11}, {K::kfSet}}, {{5, 12}, {K::kfRead}}}, true,
        false);
  Local("set in one nested, read in another", {{{5, 11}, {K::kfSet}}, {{5, 15}, {K::kfRead}}},
        false, true);
  Local("also read in the outer code",
        {{{5, 11}, {K::kfSet}}, {{5, 12}, {K::kfRead}}, {{5, 20}, {K::kfRead}}}, false, false);
  Local("also written in the outer code", {{{5, 11}, {K::kfSet}}, {{5, 21}, {K::kfSet}}}, false,
        false);
  // The same two lines as in the first row with the kinds swapped. A read that comes first may
  // need a value kept from an earlier call, which a variable moved into the nested subprogram
  // would lose.
  Local("read before written", {{{5, 11}, {K::kfRead}}, {{5, 12}, {K::kfSet}}}, false, false);
  Local("only written in one nested", {{{5, 11}, {K::kfSet}}}, true, false);
  Local("passed as var argument in one nested", {{{5, 15}, {K::kfVarParam}}}, true, false);
  Local("never written", {{{5, 11}, {}}, {{5, 12}, {K::kfRead}}}, false, false);
  Local("declaring subprogram without nested ones", {{{5, 43}, {K::kfSet}}}, false, false,
        Lonely);
  TAbsPascalVariable* Global = Var("Global", {5, 3}, EF::efModuleGlobal_Scope, P);
  AddRefs(Global, {{{5, 11}, {K::kfSet}}});
  Rows.push_back({"not local", Global, false, false});
  TAbsPascalVariable* Abs = Local("absolute", {{{5, 11}, {K::kfSet}}}, false, false);
  // The row is already in the table, but it holds a pointer, so the directive is in place when the
  // loop below asks.
  Abs->IncludeDirective(D::pdAbsolute);
  Rows.push_back({"no references at all", Var("NoRefs", {5, 3}, EF::efLocal_Scope, P), false,
                  false});

  // Elements that are not variables: a local type.
  auto LocalType = [&](const char* Name, Refs R, bool REDU2, bool REDU3) {
    TPascalType* T = S.Type(Name, KT::ktRecord, {5, 4}, EF::efLocal_Scope);
    T->SetSubProgOwner(P);
    AddRefs(T, R);
    Rows.push_back({Name, T, REDU2, REDU3});
  };
  LocalType("type used in one nested", {{{5, 11}, {}}, {{5, 12}, {K::kfRead}}}, true, false);
  LocalType("type used in two nested",
            {{{5, 11}, {}}, {{5, 12}, {K::kfRead}}, {{5, 15}, {K::kfRead}}}, false, true);
  LocalType("type first read", {{{5, 11}, {K::kfRead}}}, false, false);
  LocalType("type also read outside any body",
            {{{5, 11}, {}}, {{5, 12}, {K::kfRead}}, {{5, 30}, {K::kfRead}}}, false, false);
  // Differs from the row before in kfInLoop alone, and that changes the REDU3 answer from false to
  // true while REDU2 stays false.
  LocalType("type read outside any body inside a loop",
            {{{5, 11}, {}}, {{5, 12}, {K::kfRead}}, {{5, 30}, {K::kfRead, K::kfInLoop}}}, false,
            true);
  LocalType("type never read", {{{5, 11}, {}}}, false, false);

  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // One dump covers both questions, so a change made by either shows up in the comparison after
    // them.
    const std::string Before = Snapshot(R.E);
    EXPECT_EQ(R.E->REDU2_REDU3_LocalLowerScope(false), R.REDU2) << "REDU2";
    EXPECT_EQ(R.E->REDU2_REDU3_LocalLowerScope(true), R.REDU3) << "REDU3";
    EXPECT_EQ(Snapshot(R.E), Before);
  }
}

// ---------------------------------------------------------------------------
// CONV19 and CONV20

TEST_F(ElementChecks, CONV19_Shadows) {
  // procedure P(Y: Integer);        line 2
  //   var X, Z;                     lines 3, 8
  //   type T;                       line 4
  //   procedure L;                  line 4
  //   procedure N;                  line 5
  //     var X, Y, Z;                lines 6, 7, 4
  //     type T;                     line 7
  //     procedure L;                line 7
  // procedure Q; var X;             lines 9, 10
  TAbsSubprog* P = Proc("P", {5, 2});
  // Listed in ParamsList, not VarsList, so finding it for the nested variable Y takes a look
  // beyond the variables.
  TPascalParameter* PY = Param(P, "Y");
  // Entries of another module stand between the entries of module 5 (a
  // unit's implementation is parsed after the units its implementation
  // uses): the scans look past them.
  Var("Early", {5, 1}, EF::efModuleGlobal_Scope);
  Var("X", {6, 1}, EF::efModuleGlobal_Scope);
  TAbsPascalVariable* PX = Var("X", {5, 3}, EF::efLocal_Scope, P);
  TAbsPascalVariable* PZ = Var("Z", {5, 8}, EF::efLocal_Scope, P);
  TPascalType* PT = S.Type("T", KT::ktRecord, {5, 4}, EF::efLocal_Scope);
  PT->SetSubProgOwner(P);
  Ids.TypesList->AddId(PT);
  TAbsSubprog* PL = Proc("L", {5, 4}, P);
  TAbsSubprog* N = Proc("N", {5, 5}, P);
  TAbsPascalVariable* NX = Var("X", {5, 6}, EF::efLocal_Scope, N);
  TAbsPascalVariable* NY = Var("Y", {5, 7}, EF::efLocal_Scope, N);
  TAbsPascalVariable* NZ = Var("Z", {5, 4}, EF::efLocal_Scope, N);
  TPascalType* NT = S.Type("T", KT::ktRecord, {5, 7}, EF::efLocal_Scope);
  NT->SetSubProgOwner(N);
  Ids.TypesList->AddId(NT);
  TAbsSubprog* NL = Proc("L", {5, 7}, N);
  // The outer T is a type and this is a variable. The answer false shows that a variable is not
  // compared with types, although it is compared with parameters, as Y shows.
  TAbsPascalVariable* NTVar = Var("T", {5, 7}, EF::efLocal_Scope, N);
  TAbsSubprog* Q = Proc("Q", {5, 9});
  // Bears the name of a local of P, but Q is not nested in P: the search follows the subprogram
  // owners, not the order of declarations.
  TAbsPascalVariable* QX = Var("X", {5, 10}, EF::efLocal_Scope, Q);
  TAbsPascalVariable* GX = Var("X", {5, 11}, EF::efModuleGlobal_Scope);
  Expect(
      {
          {"nested local named like an outer local", NX, true},
          {"nested local named like an outer parameter", NY, true},
          {"nested local declared before the outer one", NZ, false},
          {"outer local", PX, false},
          {"outer local declared after a nested one", PZ, false},
          {"outer parameter", PY, false},
          {"nested type named like an outer type", NT, true},
          {"outer type", PT, false},
          {"nested procedure named like an outer one", NL, true},
          {"outer local procedure", PL, false},
          {"nested local named like an outer type", NTVar, false},
          {"local of a separate procedure", QX, false},
          {"not local", GX, false},
      },
      [](const TAbsBaseElement* E) { return E->CONV19_Shadows(); });
}

TEST_F(ElementChecks, CONV20_ShadowsMember) {
  TPascalType* C = Class("TThing");
  TPascalType* Other = Class("TOther", nullptr, 6);
  Field(C, "FEarly", EF::efPrivate_Member);
  // Has the name looked for but the wrong owner, and precedes the right entry in the list. A
  // search that gave up at the first FCount would miss the field of TThing.
  Field(Other, "FCount", EF::efPrivate_Member, 6);
  Ids.FieldsList->AddId(nullptr);  // a blanked entry
  Field(C, "FCount", EF::efPrivate_Member);
  // Stands in module 5 like the fields of TThing, so nothing but its owner keeps the local FOnly
  // from being taken as shadowing it.
  Field(Other, "FOnly", EF::efPrivate_Member);
  TAbsPascalVariable* Prop = S.Typed(EC::ecPascalProperty, "Size");
  Prop->SetOwner(C);
  Ids.PropsList->AddId(Prop);
  TAbsSubprog* M = Method(C, "Run");
  Ids.StrucProcsList->AddId(M);
  TAbsSubprog* Helper = Method(C, "Helper", 5, EF::efPublic_Member, EC::ecPascalStrucFunction);
  // Methods are kept in separate lists for procedures and functions. Helper is a function, so the
  // row for methods depends on StrucFuncsList being searched.
  Ids.StrucFuncsList->AddId(Helper);
  TAbsSubprog* Plain = Proc("Plain", {5, 30});
  // The class is reached from the local through its subprogram: Run belongs to TThing, Plain to no
  // class. That is why FCount gives true in the one and false in the other.
  Expect(
      {
          {"local named like a field", Var("FCount", {5, 11}, EF::efLocal_Scope, M), true},
          {"local named like a property", Var("Size", {5, 11}, EF::efLocal_Scope, M), true},
          {"local named like a method", Var("Helper", {5, 11}, EF::efLocal_Scope, M), true},
          {"local named like a field of another class",
           Var("FOnly", {5, 11}, EF::efLocal_Scope, M), false},
          {"local named like no member", Var("Idle", {5, 11}, EF::efLocal_Scope, M), false},
          {"local of a plain procedure", Var("FCount", {5, 31}, EF::efLocal_Scope, Plain), false},
          {"not local", Var("FCount", {5, 12}, EF::efModuleGlobal_Scope, M), false},
      },
      [](const TAbsBaseElement* E) { return E->CONV20_ShadowsMember(); });
}

// ---------------------------------------------------------------------------
// CONV30 and CONV31

TEST_F(ElementChecks, CONV30_PrivateToStrictPrivate) {
  TPascalType* C = Class("TThing");
  TPascalType* Other = Class("TOther");
  TAbsSubprog* Own = Method(C, "Run");
  TAbsSubprog* Foreign = Method(Other, "Poke");
  TAbsSubprog* Plain = Proc("Plain", {5, 58});
  CodeOf(Own, 40, 45);
  CodeOf(Foreign, 50, 55);
  CodeOf(Plain, 60, 65);
  // All these fields are called F and belong to the same class, so a row can be told from the
  // others by its element and references, not by its name.
  auto F = [&](std::initializer_list<TLoc> Reads, TElementFlags Vis = EF::efPrivate_Member) {
    TPascalField* X = Field(C, "F", Vis);
    for (TLoc L : Reads) Read(X, L);
    return X;
  };
  // A field whose only other use is through a field instance.
  auto ThroughInstance = [&](TLoc InstanceRead) {
    TPascalField* X = F({{5, 42}});
    auto* FI = static_cast<TPascalFieldInstance*>(
        S.Typed(EC::ecPascalFieldInstance, "F", TLoc{5, 3}, EF::efModuleGlobal_Scope));
    // The link from instance to field, together with the entry in FieldInstancesList, is what lets
    // the uses of the instance be attributed to X.
    FI->SetStrucField(X);
    Read(FI, InstanceRead);
    Ids.FieldInstancesList->AddId(FI);
    return X;
  };
  Expect(
      {
          {"read in its own methods and by a property accessor", F({{5, 42}, {5, 30}}), true},
          {"not referenced", F({}), true},
          {"also read by a plain procedure", F({{5, 42}, {5, 62}}), false},
          {"also read by another class's method", F({{5, 42}, {5, 52}}), false},
          {"also read in another module", F({{5, 42}, {7, 42}}), false},
          {"protected", F({{5, 42}}, EF::efProtected_Member), false},
          {"strict private", F({{5, 42}}, EF::efStrictPrivate_Member), false},
          {"field instance read in its own method", ThroughInstance({5, 43}), true},
          {"field instance read by another class", ThroughInstance({5, 53}), false},
      },
      [](const TAbsBaseElement* E) { return E->CONV30_PrivateToStrictPrivate(); });
}

TEST_F(ElementChecks, CONV31_ProtectedToStrictProtected) {
  TPascalType* C = Class("TThing");
  TPascalType* Descendant = Class("TSpecial", C);
  TPascalType* Unrelated = Class("TOther");
  TAbsSubprog* Own = Method(C, "Run");
  TAbsSubprog* Inherited = Method(Descendant, "Run");
  TAbsSubprog* Foreign = Method(Unrelated, "Poke");
  TAbsSubprog* Plain = Proc("Plain", {5, 58});
  TAbsSubprog* ElsewhereInherited = Method(Descendant, "Other", 6);
  CodeOf(Own, 40, 45);
  CodeOf(Inherited, 50, 55);
  CodeOf(Plain, 60, 65);
  CodeOf(Foreign, 70, 75);
  CodeOf(ElsewhereInherited, 10, 20, 6);
  auto F = [&](std::initializer_list<TLoc> Reads, TElementFlags Vis = EF::efProtected_Member) {
    TPascalField* X = Field(C, "F", Vis);
    for (TLoc L : Reads) Read(X, L);
    return X;
  };
  auto ThroughInstance = [&](TLoc InstanceRead) {
    TPascalField* X = F({{5, 42}});
    auto* FI = static_cast<TPascalFieldInstance*>(
        S.Typed(EC::ecPascalFieldInstance, "F", TLoc{5, 3}, EF::efModuleGlobal_Scope));
    FI->SetStrucField(X);
    Read(FI, InstanceRead);
    Ids.FieldInstancesList->AddId(FI);
    return X;
  };
  Expect(
      {
          {"read in its own and a descendant's methods", F({{5, 42}, {5, 52}}), true},
          {"read by a descendant's method in another module", F({{6, 15}}), true},
          {"read outside every body", F({{5, 30}, {7, 3}}), true},
          {"read by an unrelated class's method", F({{5, 52}, {5, 72}}), false},
          {"read by a plain procedure", F({{5, 62}}), false},
          {"private", F({{5, 42}}, EF::efPrivate_Member), false},
          {"field instance read by a descendant", ThroughInstance({5, 53}), true},
          {"field instance read by an unrelated class", ThroughInstance({5, 73}), false},
      },
      [](const TAbsBaseElement* E) { return E->CONV31_ProtectedToStrictProtected(); });
}

// ---------------------------------------------------------------------------
// WARN1

TEST_F(ElementChecks, WARN1_IsExposed) {
  ImplLines = {{5, 100}};
  auto Const = [&](std::initializer_list<TLoc> Reads, EF Scope = EF::efInterfaced_Scope) {
    TAbsPascalVariable* C = S.Typed(EC::ecPascalConstant, "K", TLoc{5, 5}, Scope);
    for (TLoc L : Reads) Read(C, L);
    return C;
  };
  TAbsPascalVariable* Possibly = Const({});
  Possibly->SetPossiblyUsed(true);
  // From here on the name hides the fixture's Param helper within this test.
  TAbsPascalVariable* Param = S.Typed(EC::ecPascalParameter, "P", {5, 6});
  Read(Param, {5, 150});
  TAbsPascalVariable* Instance = S.Typed(EC::ecPascalFieldInstance, "X", {5, 6});
  Read(Instance, {5, 150});
  TPascalType* Cls = Class("TThing");
  TAbsPascalVariable* Nested = Const({{5, 150}});
  Nested->SetFlag(EF::efNestedConstant, true);
  TPascalField* Fld = Field(Cls, "FValue", EF::efPublic_Member);
  Read(Fld, {5, 150});
  TPascalType* TForm = Class("TForm");
  TPascalType* Form1 = Class("TForm1", TForm);
  Read(Form1, {5, 150});
  TPascalType* Plain = Class("TPlain");
  Read(Plain, {5, 150});
  TPascalType* Rec = S.Type("TRec", KT::ktRecord);
  Read(Rec, {5, 150});
  TAbsSubprog* External = S.Sub(EC::ecPascalProcedure, "Ext", {5, 7});
  External->IncludeDirective(D::pdExternal);
  Read(External, {5, 150});
  TAbsPascalVariable* FormRef = Const({{5, 150}});
  FormRef->SetFormRef(true);
  Expect(
      {
          {"used only in the implementation", Const({{5, 150}, {5, 160}}), true},
          {"used once in the interface too", Const({{5, 150}, {5, 50}}), false},
          {"used in another unit", Const({{5, 150}, {6, 10}}), false},
          {"not used", Const({}), false},
          {"possibly used, no references", Possibly, true},
          {"declared in the implementation", Const({{5, 150}}, EF::efModuleGlobal_Scope), false},
          {"parameter", Param, false},
          {"field instance", Instance, false},
          {"nested constant", Nested, false},
          {"field", Fld, false},
          {"form class", Form1, false},
          // A class type counts as a class member.
          {"plain class", Plain, false},
          {"record type", Rec, true},
          {"external routine", External, false},
          {"form reference", FormRef, false},
      },
      [](const TAbsBaseElement* E) { return E->WARN1_IsExposed(); });
}
