// Modules, form-file objects with their form checks, and labels.
#include <functional>
#include <string>
#include <vector>

#include "engine/symbols/DfmObject.h"
#include "engine/symbols/DfmObjectUtils.h"
#include "engine/symbols/JumpLabel.h"
#include "engine/symbols/Module.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Variables.h"
#include "symbols/PoolRunSupport.h"

namespace pooltest {
namespace {

// The framework classes a form file names, and form objects built on them.
class FormTest : public PoolRun {
 protected:
  // The base set-up has to run first, because MakeForm writes to the run's Ids. TMenuItem and
  // TForm1 get no ancestor, so neither counts as a TControl, and the tests on visual controls
  // build on that difference.
  void SetUp() override {
    PoolRun::SetUp();
    TControl = Class("TControl");
    TWinControl = Class("TWinControl", TControl);
    TGraphicControl = Class("TGraphicControl", TControl);
    TButton = Class("TButton", TWinControl);
    TEdit = Class("TEdit", TWinControl);
    TLabel = Class("TLabel", TGraphicControl);
    TStaticText = Class("TStaticText", TWinControl);
    TBevel = Class("TBevel", TGraphicControl);
    TTabSheet = Class("TTabSheet", TWinControl);
    TMenuItem = Class("TMenuItem");
    TForm1 = Class("TForm1");
    // Form is the default owner and parent for the helpers below. FreshDfmList drops it from the
    // run's list, but the pointer stays in use afterwards, so a case can still hang components on
    // a form that the current list does not contain.
    Form = MakeForm("Form1", TForm1);
  }

  // A new, empty list of the run's form objects (each table case starts
  // from one).
  void FreshDfmList() { Ids->DfmObjectsList = std::make_unique<TIdList>(); }

  TDfmObject* MakeForm(std::string_view Name, TPascalType* Type, TModIndex Mod = 5) {
    TDfmObject* F = NewDfmObject(Name, TLoc{Mod, 0});
    F->SetDfmType(Type);
    Ids->DfmObjectsList->AddId(F);
    return F;
  }
  // A component of OwnerForm (its parent too unless given) at a rectangle.
  TDfmObject* Obj(std::string_view Name, TPascalType* Type, TDfmObject* OwnerForm, int Left,
                  int Top, int Width, int Height, TDfmObject* Parent = nullptr,
                  TModIndex Mod = 5) {
    TDfmObject* O = NewDfmObject(Name, TLoc{Mod, 3});
    O->SetDfmType(Type);
    O->SetOwnerForm(OwnerForm);
    // With no explicit parent the component sits directly on its form, so this line must come
    // before the level is worked out from Parent(). Form has level 0, a sheet on it gets 1, a
    // panel on that sheet 2 and a button on the panel 3. With neither a form nor a parent the
    // level is 1.
    O->SetParent(Parent ? Parent : OwnerForm);
    O->SetLevel(O->Parent() ? O->Parent()->Level() + 1 : 1);
    O->SetLeft(Left);
    O->SetTop(Top);
    O->SetWidth(Width);
    O->SetHeight(Height);
    // Entries are appended in the order of the calls, and the checks for overlaps and shortcuts
    // report only entries that come after the checked one. The order in which a case builds its
    // objects is therefore part of what it tests.
    Ids->DfmObjectsList->AddId(O);
    return O;
  }
  // A null OwnerForm means the fixture's Form, so this helper cannot make an object without a
  // form. Every object gets the same rectangle of 10 by 10 at the origin, as the tests using it
  // look at captions, events and shortcuts and not at positions.
  TDfmObject* Captioned(std::string_view Name, TPascalType* Type, std::string_view Caption,
                        TDfmObject* OwnerForm = nullptr, TDfmObject* Parent = nullptr) {
    TDfmObject* O = Obj(Name, Type, OwnerForm ? OwnerForm : Form, 0, 0, 10, 10, Parent);
    SetCaption(O, Caption);
    return O;
  }
  void SetCaption(TDfmObject* O, std::string_view Caption) {
    // The object keeps the key that the string table hands out, not the text itself, so the
    // caption has to be entered in Globals->StringTableCS first.
    O->SetCaptionKeyCS(Globals->StringTableCS->AddString(Caption));
  }

  static IAutoList ListOf(std::initializer_list<TDfmObject*> Items) {
    IAutoList L = TAutoList::Create();
    // The lists hold TAbsElement pointers, hence the cast on the way in. Tests that read entries
    // back compare them with the same cast. The order of Items is kept.
    for (TDfmObject* O : Items) L->Add(static_cast<TAbsElement*>(O));
    return L;
  }

  TPascalType *TControl, *TWinControl, *TGraphicControl, *TButton, *TEdit, *TLabel, *TStaticText,
      *TBevel, *TTabSheet, *TMenuItem, *TForm1;
  TDfmObject* Form;
};

// ---------------------------------------------------------------------------
// Modules and labels

TEST_F(FormTest, ModuleKindIsOneOfItsGroup) {
  TModule* M = NewModule("Unit1", TLoc{5, 0}, EF::efUnit_Module);
  EXPECT_EQ(M->ElementClass(), EC::ecModule);
  EXPECT_EQ(M->Name(), "Unit1");
  EXPECT_EQ(M->ModuleType(), EF::efUnit_Module);
  // Setting a second kind must take the first one away, otherwise the module would carry both
  // flags and HasFlag would still answer for efUnit_Module below.
  M->SetModuleType(EF::efProgram_Module);
  EXPECT_EQ(M->ModuleType(), EF::efProgram_Module);
  EXPECT_FALSE(M->HasFlag(EF::efUnit_Module));
  // A module built without a kind has to report efNone rather than some arbitrary member of the
  // group.
  EXPECT_EQ(TModule().ModuleType(), EF::efNone);
}

// The parse in progress, standing on a colon or not.
struct FakeContext : TElementContext, TLabelContext {
  // The one answer a test changes. The overrides below return fixed values, so a different outcome
  // of AddRef with this context comes from the colon or from the location passed in.
  bool OnColon = false;
  TLoc LastIdLoc() const override { return UndefinedLoc; }
  bool InInitializationCode() const override { return false; }
  bool InFinalizationCode() const override { return false; }
  TElementFlags CurrScope() const override { return EF::efLocal_Scope; }
  bool CurrentTokenIsColon() const override { return OnColon; }
};

TEST_F(FormTest, LabelMarksItsStatementAtTheColonAndIsReferencedElsewhere) {
  TJumpLabel* L = NewJumpLabel("L1", TLoc{5, 10}, EF::efLocal_Scope);
  EXPECT_EQ(L->LabelLine(), -1);
  FakeContext C;
  C.OnColon = true;
  L->AddRef(TLoc{5, 20}, TKindSet{}, &C);
  EXPECT_EQ(L->LabelLine(), 20);
  EXPECT_EQ(L->NumRefs(), 0);
  // After goto, and without a context, an ordinary reference.
  C.OnColon = false;
  L->AddRef(TLoc{5, 12}, TKindSet{}, &C);
  L->AddRef(TLoc{5, 13}, TKindSet{}, nullptr);
  EXPECT_EQ(L->NumRefs(), 2);
  EXPECT_EQ(L->LabelLine(), 20);
}

TEST_F(FormTest, LabelLocationKeepsTheLabelsOwnModule) {
  TJumpLabel* L = NewJumpLabel("L1", TLoc{5, 10}, EF::efLocal_Scope);
  // Only the line of the given location is taken over. The label was declared in module 5, so {9,
  // 33} has to be stored as {5, 33}.
  L->SetLabelLocation(TLoc{9, 33});
  EXPECT_EQ(L->LabelLocation(), (TLoc{5, 33}));
}

TEST_F(FormTest, LabelClearAndClone) {
  TJumpLabel* L = NewJumpLabel("L1", TLoc{5, 10}, EF::efLocal_Scope);
  L->SetLabelLocation(TLoc{5, 30});
  TJumpLabel* Copy = NewJumpLabel("", UndefinedLoc, EF::efNone);
  Copy->Clone(*L, nullptr, TLoc{6, 1}, nullptr);
  EXPECT_EQ(Copy->LabelLine(), 30);
  EXPECT_EQ(Copy->NameKey(), L->NameKey());
  // Clone takes a general element and must refuse one that is not a label. Form is a form object,
  // so the cast fails with EInvalidCast instead of copying unrelated data.
  EXPECT_THROW(Copy->Clone(*Form, nullptr, TLoc{6, 1}, nullptr), EInvalidCast);
  L->Clear();
  EXPECT_EQ(L->LabelLine(), -1);
  EXPECT_EQ(L->NameKey(), 0);
}

// ---------------------------------------------------------------------------
// Form objects: defaults and plain tests

void ExpectDefaults(const TDfmObject& O) {
  // Shared by the blank and the cleared object, which must look alike here. The name key is not
  // part of it because the two differ there: the blank object is still called Button1, while the
  // cleared one must have key 0.
  EXPECT_EQ(O.Left(), DfmGeometryNotSet);
  EXPECT_EQ(O.Top(), DfmGeometryNotSet);
  EXPECT_EQ(O.Width(), DfmGeometryNotSet);
  EXPECT_EQ(O.Height(), DfmGeometryNotSet);
  // Not every default is zero or false. This flag, TabStop and ParentShowHint start as true, and
  // TabOrder starts at -1, so Clear has to restore each value and cannot simply zero the object.
  EXPECT_TRUE(O.ShowAccelChar());
  EXPECT_TRUE(O.TabStop());
  EXPECT_FALSE(O.ShowHint());
  EXPECT_TRUE(O.ParentShowHint());
  EXPECT_EQ(O.TabOrder(), -1);
  EXPECT_EQ(O.ShortCut(), 0);
  EXPECT_EQ(O.Level(), 0);
  EXPECT_EQ(O.BorderIcons(), TDelphiBorderIcons{TDelphiBorderIcon::bi_NotSet});
  EXPECT_EQ(O.BorderStyle(), TDelphiFormBorderStyle::_bs_NotSet);
  EXPECT_EQ(O.FormStyle(), TDelphiFormStyle::fs_NotSet);
  EXPECT_EQ(O.Position(), TDelphiFormPosition::po_NotSet);
  EXPECT_EQ(O.PropValues().Count(), 0);
  EXPECT_EQ(O.DfmType(), nullptr);
  EXPECT_EQ(O.OwnerForm(), nullptr);
  EXPECT_EQ(O.Parent(), nullptr);
  EXPECT_EQ(O.AncestorForm(), nullptr);
  EXPECT_EQ(O.CaptionKeyCS(), 0);
  EXPECT_EQ(O.ActionKey(), 0);
  EXPECT_EQ(O.ModalResult(), 0);
  EXPECT_EQ(O.HelpContext(), 0);
  EXPECT_EQ(O.FontNameKeyCS(), 0);
}

TEST_F(FormTest, BlankAndClearedFormObjectsHoldTheNotSetValues) {
  {
    // The inner block ends this trace label before the second half starts, so a failure there is
    // reported under "cleared" alone.
    SCOPED_TRACE("blank");
    ExpectDefaults(*NewDfmObject("Button1", TLoc{5, 3}));
  }
  TDfmObject* B = Captioned("Button1", TButton, "&OK");
  // Captioned has already filled in the type, owner, parent, level, caption and rectangle. The
  // calls from here on move further values away from their defaults, so a value that Clear forgets
  // shows up in ExpectDefaults. A new property of TDfmObject needs a line both here and there.
  B->SetShowAccelChar(false);
  B->SetTabStop(false);
  B->SetShowHint(true);
  B->SetParentShowHint(false);
  B->SetTabOrder(3);
  B->SetShortCut(16467);
  B->SetModalResult(1);
  B->SetActionKey(Key("actsave"));
  B->SetHelpContext(4);
  B->SetBorderStyle(TDelphiFormBorderStyle::_bsDialog);
  B->SetFormStyle(TDelphiFormStyle::fsMDIChild);
  B->SetPosition(TDelphiFormPosition::poScreenCenter);
  B->SetBorderIcons(TDelphiBorderIcons{TDelphiBorderIcon::biHelp});
  B->PropValues().Add("Caption;&OK");
  B->SetAncestorForm(Form);
  B->Clear();
  SCOPED_TRACE("cleared");
  ExpectDefaults(*B);
  EXPECT_EQ(B->NameKey(), 0);
}

TEST_F(FormTest, LevelShortCutAndTabOrderNeverWrap) {
  TDfmObject* O = NewDfmObject("X", TLoc{5, 3});
  // The nesting depth is counted past what 16 bits hold.
  O->SetLevel(70000);
  // Cut down to 16 bits, 70000 would come back as 4464, and the next level would be counted on
  // from that wrong depth.
  EXPECT_EQ(O->Level(), 70000);
  O->SetLevel(O->Level() + 1);
  EXPECT_EQ(O->Level(), 70001);
  O->SetLevel(-3);
  // A negative depth has no meaning and becomes 0, the level of a form.
  EXPECT_EQ(O->Level(), 0);
  // A tab order beyond 16 bits stays at the nearest end, never negative.
  O->SetTabOrder(40000);
  // Plain truncation would turn 40000 into -25536 and so move the control from the end of the tab
  // order to its start. Clamping keeps it at the end. In the same way -40000 must not turn into
  // 25536.
  EXPECT_EQ(O->TabOrder(), 32767);
  O->SetTabOrder(-40000);
  EXPECT_EQ(O->TabOrder(), -32768);
  // A value outside the range of shortcuts is no shortcut.
  O->SetShortCut(65536 + 83);
  // Truncated to 16 bits, 65536 + 83 would leave 83, which looks like a real shortcut and could
  // then clash with another item. Unlike the tab order the value is not clamped but dropped to 0,
  // which stands for no shortcut. The last accepted value is 65535.
  EXPECT_EQ(O->ShortCut(), 0);
  O->SetShortCut(-1);
  EXPECT_EQ(O->ShortCut(), 0);
  O->SetShortCut(65535);
  EXPECT_EQ(O->ShortCut(), 65535);
}

TEST_F(FormTest, EdgesDoNotOverflowOnHugeValues) {
  // Left + Width is 4294967294 here, more than a 32-bit int can hold. Right and Low therefore have
  // to widen before they add, and the expected value is multiplied as int64 for the same reason.
  // An overflow would put the right edge to the left of the left one and upset the comparison of
  // edges.
  TDfmObject* O = Obj("Big", TButton, Form, 2147483647, 2147483647, 2147483647, 2147483647);
  EXPECT_EQ(O->Right(), std::int64_t{2147483647} * 2);
  EXPECT_EQ(O->Low(), std::int64_t{2147483647} * 2);
}

TEST_F(FormTest, PropValuesMatchByNameBeforeTheFirstSemicolon) {
  TDfmObject* O = NewDfmObject("Edit1", TLoc{5, 3});
  O->PropValues().Add("OnClick;Edit1Click");
  // Only the first semicolon separates name and value: this entry is called Hint and has the value
  // "a;b", so asking for "a" finds nothing. The name must match as a whole, which is why "On" does
  // not find OnClick, but case is ignored.
  O->PropValues().Add("Hint;a;b");
  EXPECT_TRUE(O->HasPropValue("onclick"));
  EXPECT_TRUE(O->HasPropValue("HINT"));
  EXPECT_FALSE(O->HasPropValue("On"));
  EXPECT_FALSE(O->HasPropValue("a"));
  TStringList Other;
  Other.Add("Kind;bkOK");
  // Replaces the whole list instead of adding to it, so Hint is gone afterwards.
  O->SetPropValues(Other);
  EXPECT_TRUE(O->HasPropValue("Kind"));
  EXPECT_FALSE(O->HasPropValue("Hint"));
}

TEST_F(FormTest, VisualNeedsAVisualControlClassAndAllFourGeometryValues) {
  EXPECT_TRUE(Obj("B", TButton, Form, 1, 2, 3, 4)->Visual());
  EXPECT_TRUE(Obj("L", TLabel, Form, 1, 2, 3, 4)->Visual());
  // A class descending from a visual control class counts too.
  EXPECT_TRUE(Obj("C", Class("TMyButton", TButton), Form, 1, 2, 3, 4)->Visual());
  // The four numbers alone are not enough. A menu item has a class outside the control classes,
  // and the next object has no class at all. Both have a full rectangle and still are not visual.
  EXPECT_FALSE(Obj("M", TMenuItem, Form, 1, 2, 3, 4)->Visual());
  EXPECT_FALSE(Obj("N", nullptr, Form, 1, 2, 3, 4)->Visual());
  // A single unset value is enough to make the rectangle unusable. Left stands for the position
  // here and Height, in the next line, for the size.
  EXPECT_FALSE(Obj("NoLeft", TButton, Form, DfmGeometryNotSet, 2, 3, 4)->Visual());
  EXPECT_FALSE(Obj("NoHeight", TButton, Form, 1, 2, 3, DfmGeometryNotSet)->Visual());
  EXPECT_TRUE(Form->IsForm());
  EXPECT_FALSE(Obj("B2", TButton, Form, 1, 2, 3, 4)->IsForm());
}

// The two answers are separate on purpose of the table: "Save&" counts as having an accelerator
// mark, yet no character follows it, so the accelerator itself is 0. Code that needs the character
// has to test it for 0 and cannot rely on HasAccelChar.
struct AccelCase {
  const char* Caption;
  bool HasAccelChar;  // for a button
  char32_t Accel;
};

TEST_F(FormTest, AcceleratorOfACaption) {
  // The bytes C3 A9 are the UTF-8 form of U+00E9, and its upper case is U+00C9. The accelerator is
  // thus a decoded code point, not the byte after the ampersand. In the source text the hex escape
  // ends before the t because t is no hex digit.
  const AccelCase Cases[] = {
      {"&Save", true, U'S'},
      {"e&xit", true, U'X'},
      {"&&Save", false, 0},      // only a doubled ampersand
      {"Save&", true, 0},        // the ampersand is the last character
      {"OK", false, 0},
      {"A&&B&c", true, U'C'},    // the doubled one is skipped
      {"&&&Go", true, U'G'},     // "&&" then "&G"
      {"&\xc3\xa9t\xc3\xa9", true, U'\u00C9'},  // a non-ASCII accelerator, upper-cased
      {"", false, 0},
  };
  for (const AccelCase& C : Cases) {
    SCOPED_TRACE(C.Caption);
    TDfmObject* B = Captioned("B", TButton, C.Caption);
    EXPECT_EQ(B->HasAccelChar(), C.HasAccelChar);
    EXPECT_EQ(B->AcceleratorChar(), C.Accel);
  }
}

TEST_F(FormTest, HasAccelCharOnlyForButtonsLabelsStaticTextsAndMenuItems) {
  EXPECT_TRUE(Captioned("L", TLabel, "&Name")->HasAccelChar());
  EXPECT_TRUE(Captioned("S", TStaticText, "&Name")->HasAccelChar());
  EXPECT_TRUE(Captioned("M", TMenuItem, "&File")->HasAccelChar());
  EXPECT_FALSE(Captioned("E", TEdit, "&Name")->HasAccelChar());
  EXPECT_FALSE(Captioned("N", nullptr, "&Name")->HasAccelChar());
  // The caption still contains an ampersand, but with ShowAccelChar off a label shows it as plain
  // text, so there is no accelerator.
  TDfmObject* Hidden = Captioned("H", TLabel, "&Name");
  Hidden->SetShowAccelChar(false);
  EXPECT_FALSE(Hidden->HasAccelChar());
}

TEST_F(FormTest, OnClickEventMissing) {
  // Each case starts from a new menu item that lacks a handler, and Edit changes what the case is
  // about. The first case changes nothing and shows that the starting point really is a finding.
  struct Case {
    const char* Name;
    std::function<void(TDfmObject*)> Edit;
    bool Missing;
  };
  const Case Cases[] = {
      {"plain menu item", [](TDfmObject*) {}, true},
      {"with OnClick", [](TDfmObject* O) { O->SetHasOnClickEvent(true); }, false},
      {"with an action", [this](TDfmObject* O) { O->SetActionKey(Key("actopen")); }, false},
      {"with a modal result", [](TDfmObject* O) { O->SetModalResult(1); }, false},
      {"with sub-items", [](TDfmObject* O) { O->SetIsParent(true); }, false},
      {"separator", [this](TDfmObject* O) { SetCaption(O, "-"); }, false},
      {"no type", [](TDfmObject* O) { O->SetDfmType(nullptr); }, false},
      {"a button captioned -",
       [this](TDfmObject* O) {
         // The caption "-" makes a separator only of a menu item. On a button it is ordinary text,
         // so the missing handler is still reported.
         O->SetDfmType(TButton);
         SetCaption(O, "-");
       },
       true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDfmObject* M = Captioned("MenuOpen", TMenuItem, "&Open");
    C.Edit(M);
    EXPECT_EQ(M->OnClickEventMissing(), C.Missing);
  }
}

// ---------------------------------------------------------------------------
// The overlap of two controls and the enclosing tab sheet

TEST_F(FormTest, DfmObjectsOverlapIsStrict) {
  // Both rectangles are given as left, top, width and height, not as edges. For the case "side by
  // side" the first control ends at 0 + 10 and the second begins at 10. Edges that merely meet do
  // not count, and neither do two identical rectangles.
  struct Case {
    const char* Name;
    int L1, T1, W1, H1, L2, T2, W2, H2;
    bool Overlap;
  };
  const Case Cases[] = {
      {"crossing corners", 0, 0, 10, 10, 5, 5, 10, 10, true},
      {"one inside the other", 0, 0, 100, 100, 10, 10, 20, 20, true},
      {"identical rectangles", 0, 0, 10, 10, 0, 0, 10, 10, false},
      {"side by side", 0, 0, 10, 10, 10, 0, 10, 10, false},
      {"apart", 0, 0, 10, 10, 50, 50, 10, 10, false},
      {"overlapping rows, separate columns", 0, 0, 10, 10, 20, 5, 10, 10, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDfmObject* A = Obj("A", TButton, Form, C.L1, C.T1, C.W1, C.H1);
    TDfmObject* B = Obj("B", TButton, Form, C.L2, C.T2, C.W2, C.H2);
    // The answer must not depend on the order of the arguments. The case "one inside the other"
    // shows why both calls are needed: seen from the inner control, no corner of the outer one
    // lies within it.
    EXPECT_EQ(DfmObjectsOverlap(A, B), C.Overlap);
    EXPECT_EQ(DfmObjectsOverlap(B, A), C.Overlap);
  }
}

TEST_F(FormTest, FindParentDfmObjectOfTypeFindsTheNearestNamedParent) {
  TDfmObject* Sheet = Obj("Sheet1", TTabSheet, Form, 0, 0, 100, 100);
  TDfmObject* Panel = Obj("Panel", TWinControl, Form, 0, 0, 50, 50, Sheet);
  TDfmObject* B = Obj("B", TButton, Form, 0, 0, 5, 5, Panel);
  // The search climbs from B over Panel to Sheet and compares class names without regard to case.
  EXPECT_EQ(FindParentDfmObjectOfType(B, "ttabsheet"), Sheet);
  EXPECT_EQ(FindParentDfmObjectOfType(B, "TWinControl"), Panel);
  // The search begins at the parent, so a tab sheet does not find itself. When the chain of
  // parents ends without a match the result is null.
  EXPECT_EQ(FindParentDfmObjectOfType(Sheet, "TTabSheet"), nullptr);
  EXPECT_EQ(FindParentDfmObjectOfType(B, "TPageControl"), nullptr);
}

// ---------------------------------------------------------------------------
// The form checks, each on a table of small forms

struct CheckCase {
  // Build is a function and not a finished object, because the loops first put empty lists in
  // place and the helpers then add to them. Building while the table is being set up would mix the
  // objects of all cases in one list. The object returned need not be the first one built.
  const char* Name;
  // Builds the form objects and answers the object that is checked.
  std::function<TDfmObject*()> Build;
  bool Expected;
};

TEST_F(FormTest, COWA1_OverlappingControls) {
  const CheckCase Cases[] = {
      {"two overlapping buttons",
       [&] {
         // A covers 0 to 20 and B covers 10 to 30 in both directions, so they share the square
         // from 10 to 20. The cases after this one mostly vary a single condition of this pair.
         TDfmObject* A = Obj("A", TButton, Form, 0, 0, 20, 20);
         Obj("B", TButton, Form, 10, 10, 20, 20);
         return A;
       },
       true},
      {"the other one has no Left",
       [&] {
         TDfmObject* A = Obj("A", TButton, Form, 0, 0, 20, 20);
         Obj("B", TButton, Form, DfmGeometryNotSet, 10, 20, 20);
         return A;
       },
       false},
      {"this one has no Left",
       [&] {
         TDfmObject* A = Obj("A", TButton, Form, DfmGeometryNotSet, 0, 20, 20);
         Obj("B", TButton, Form, 10, 10, 20, 20);
         return A;
       },
       false},
      {"same bottom and right edges",
       [&] {
         TDfmObject* A = Obj("A", TButton, Form, 0, 0, 20, 20);
         // B covers 10 to 20 and lies within A, but both end at 20 on the right and at the bottom.
         // The comparison of edges is strict, so this is no overlap.
         Obj("B", TButton, Form, 10, 10, 10, 10);
         return A;
       },
       false},
      {"a bevel behind a button",
       [&] {
         // A bevel is a drawn frame and is commonly placed around other controls, so a button from
         // 10 to 30 inside it is accepted. Two bevels crossing each other, as in the next case,
         // are reported.
         TDfmObject* A = Obj("Bevel", TBevel, Form, 0, 0, 100, 100);
         Obj("B", TButton, Form, 10, 10, 20, 20);
         return A;
       },
       false},
      {"two overlapping bevels",
       [&] {
         TDfmObject* A = Obj("Bevel1", TBevel, Form, 0, 0, 20, 20);
         Obj("Bevel2", TBevel, Form, 10, 10, 20, 20);
         return A;
       },
       true},
      {"different parents",
       [&] {
         // The position of a control is relative to its parent, so the numbers of A and B cannot
         // be compared although they would overlap. Panel itself is kept at 100, away from A, so
         // that it cannot cause a finding.
         TDfmObject* Panel = Obj("Panel", TWinControl, Form, 100, 100, 50, 50);
         TDfmObject* A = Obj("A", TButton, Form, 0, 0, 20, 20);
         Obj("B", TButton, Form, 10, 10, 20, 20, Panel);
         return A;
       },
       false},
      {"only an earlier object overlaps",
       [&] {
         Obj("B", TButton, Form, 10, 10, 20, 20);
         return Obj("A", TButton, Form, 0, 0, 20, 20);
       },
       false},
      {"an object of another module stops the walk",
       [&] {
         TDfmObject* A = Obj("A", TButton, Form, 0, 0, 20, 20);
         // Near is needed so that Far is not the entry directly after A, since that one is
         // compared whatever its module. Far belongs to module 6 and ends the walk, so B is never
         // reached although it overlaps A.
         Obj("Near", TButton, Form, 300, 300, 5, 5);
         Obj("Far", TButton, Form, 500, 500, 5, 5, nullptr, 6);
         Obj("B", TButton, Form, 10, 10, 20, 20);
         return A;
       },
       false},
      {"the next entry is compared even from another module",
       [&] {
         TDfmObject* A = Obj("A", TButton, Form, 0, 0, 20, 20);
         Obj("B", TButton, Form, 10, 10, 20, 20, nullptr, 6);
         return A;
       },
       true},
      {"a form is never checked", [&] { return Form; }, false},
  };
  for (const CheckCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Objects left over from an earlier case would be walked as well and could cause or hide a
    // finding, so the list has to be emptied before Build runs.
    FreshDfmList();
    TDfmObject* O = C.Build();
    // Only the answer matters here, so the two result lists are thrown away. The next test looks
    // at what is put into them.
    EXPECT_EQ(O->COWA1_Overlapping(TAutoList::Create(), TAutoList::Create()), C.Expected);
  }
}

TEST_F(FormTest, COWA1_ReportsEachPairInTheTwoLists) {
  FreshDfmList();
  TDfmObject* A = Obj("A", TButton, Form, 0, 0, 20, 20);
  TDfmObject* B = Obj("B", TButton, Form, 10, 10, 20, 20);
  Obj("Apart", TButton, Form, 200, 200, 5, 5);
  // C covers 5 to 25 and overlaps both A and B. Only the pairs with A are expected, because the
  // check reports pairs of the object it is called on. Apart stands between B and C and shows that
  // an entry without overlap does not end the walk.
  TDfmObject* C = Obj("C", TButton, Form, 5, 5, 20, 20);
  IAutoList Found = TAutoList::Create(), Found2 = TAutoList::Create();
  ASSERT_TRUE(A->COWA1_Overlapping(Found, Found2));
  // The two lists run in parallel: entry i of Found and entry i of Found2 form one pair, so A
  // appears once for each partner. The counts are asserted because the Get calls below need both
  // entries.
  ASSERT_EQ(Found->Count(), 2);
  ASSERT_EQ(Found2->Count(), 2);
  EXPECT_EQ(Found->Get(0), static_cast<TAbsElement*>(A));
  EXPECT_EQ(Found->Get(1), static_cast<TAbsElement*>(A));
  EXPECT_EQ(Found2->Get(0), static_cast<TAbsElement*>(B));
  EXPECT_EQ(Found2->Get(1), static_cast<TAbsElement*>(C));
}

TEST_F(FormTest, COWA3_ConflictingAccelerator) {
  IAutoList Accel;
  // Accel is captured by reference, so an object goes into the list that the loop has created for
  // the current case. Controls built without this helper, such as tab sheets and parent menus, are
  // not candidates for a conflict.
  auto AddAccel = [&](TDfmObject* O) {
    Accel->Add(static_cast<TAbsElement*>(O));
    return O;
  };
  const CheckCase Cases[] = {
      {"two buttons marking S",
       [&] {
         TDfmObject* A = AddAccel(Captioned("A", TButton, "&Save"));
         AddAccel(Captioned("B", TButton, "&Send"));
         return A;
       },
       true},
      {"case of the letter does not matter",
       [&] {
         TDfmObject* A = AddAccel(Captioned("A", TButton, "&save"));
         AddAccel(Captioned("B", TButton, "&Send"));
         return A;
       },
       true},
      {"different letters",
       [&] {
         TDfmObject* A = AddAccel(Captioned("A", TButton, "&Save"));
         AddAccel(Captioned("B", TButton, "&Open"));
         return A;
       },
       false},
      {"OK never conflicts with &Open",
       [&] {
         // A caption without an ampersand has no accelerator, so its first letter must not be
         // compared with the O of "&Open". The next case swaps the two, as either side may be the
         // one without a mark.
         TDfmObject* A = AddAccel(Captioned("A", TButton, "OK"));
         AddAccel(Captioned("B", TButton, "&Open"));
         return A;
       },
       false},
      {"&Open does not conflict with OK",
       [&] {
         TDfmObject* A = AddAccel(Captioned("A", TButton, "&Open"));
         AddAccel(Captioned("B", TButton, "OK"));
         return A;
       },
       false},
      {"only doubled ampersands",
       [&] {
         TDfmObject* A = AddAccel(Captioned("A", TButton, "&&Save"));
         AddAccel(Captioned("B", TButton, "&Send"));
         return A;
       },
       false},
      {"ampersand at the end",
       [&] {
         // Both captions have an ampersand but no character after it, so both accelerators are 0.
         // Two equal zeros must not be taken for the same key.
         TDfmObject* A = AddAccel(Captioned("A", TButton, "Save&"));
         AddAccel(Captioned("B", TButton, "Send&"));
         return A;
       },
       false},
      {"two different tab sheets",
       [&] {
         TDfmObject* S1 = Obj("Sheet1", TTabSheet, Form, 0, 0, 100, 100);
         TDfmObject* S2 = Obj("Sheet2", TTabSheet, Form, 0, 0, 100, 100);
         // Only one sheet of a page control is shown at a time, so the same key on two sheets is
         // not ambiguous. The sheets are passed as parents while Form remains the owner, so the
         // check has to look at the chain of parents.
         TDfmObject* A = AddAccel(Captioned("A", TButton, "&Save", Form, S1));
         AddAccel(Captioned("B", TButton, "&Send", Form, S2));
         return A;
       },
       false},
      {"one tab sheet",
       [&] {
         TDfmObject* S1 = Obj("Sheet1", TTabSheet, Form, 0, 0, 100, 100);
         TDfmObject* A = AddAccel(Captioned("A", TButton, "&Save", Form, S1));
         AddAccel(Captioned("B", TButton, "&Send", Form, S1));
         return A;
       },
       true},
      {"one on a tab sheet, one outside",
       [&] {
         TDfmObject* S1 = Obj("Sheet1", TTabSheet, Form, 0, 0, 100, 100);
         TDfmObject* A = AddAccel(Captioned("A", TButton, "&Save", Form, S1));
         // B lies directly on the form and stays visible whichever sheet is shown, so it does
         // clash with a button on a sheet.
         AddAccel(Captioned("B", TButton, "&Send"));
         return A;
       },
       true},
      {"the same action",
       [&] {
         TDfmObject* A = AddAccel(Captioned("A", TButton, "&Save"));
         TDfmObject* B = AddAccel(Captioned("B", TButton, "&Save"));
         // Two controls bound to one action do the same thing, so it does not matter which of them
         // the key reaches. The next case gives them different actions, and the conflict is back.
         A->SetActionKey(Key("actsave"));
         B->SetActionKey(Key("actsave"));
         return A;
       },
       false},
      {"two different actions",
       [&] {
         TDfmObject* A = AddAccel(Captioned("A", TButton, "&Save"));
         TDfmObject* B = AddAccel(Captioned("B", TButton, "&Send"));
         A->SetActionKey(Key("actsave"));
         B->SetActionKey(Key("actsend"));
         return A;
       },
       true},
      {"two forms",
       [&] {
         TDfmObject* Form2 = MakeForm("Form2", Class("TForm2"));
         TDfmObject* A = AddAccel(Captioned("A", TButton, "&Save"));
         AddAccel(Captioned("B", TButton, "&Send", Form2));
         return A;
       },
       false},
      {"menu items under one parent",
       [&] {
         TDfmObject* FileMenu = Captioned("FileMenu", TMenuItem, "&File");
         TDfmObject* A = AddAccel(Captioned("A", TMenuItem, "&Save", Form, FileMenu));
         AddAccel(Captioned("B", TMenuItem, "&Send", Form, FileMenu));
         return A;
       },
       true},
      {"menu items under two parents",
       [&] {
         TDfmObject* FileMenu = Captioned("FileMenu", TMenuItem, "&File");
         TDfmObject* EditMenu = Captioned("EditMenu", TMenuItem, "&Edit");
         // The items of two menus are not open together, so S may be used once in each. Unlike for
         // buttons the direct parent decides here, not the form or an enclosing tab sheet.
         TDfmObject* A = AddAccel(Captioned("A", TMenuItem, "&Save", Form, FileMenu));
         AddAccel(Captioned("B", TMenuItem, "&Select", Form, EditMenu));
         return A;
       },
       false},
      {"the earlier entry is not examined",
       [&] {
         // Only entries after the checked one are examined, so a pair is reported once, when its
         // first member is checked, and not a second time from the other side.
         AddAccel(Captioned("B", TButton, "&Send"));
         return AddAccel(Captioned("A", TButton, "&Save"));
       },
       false},
      {"no type", [&] { return AddAccel(Captioned("A", nullptr, "&Save")); }, false},
  };
  for (const CheckCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Accel = TAutoList::Create();
    TDfmObject* O = C.Build();
    const TDfmObject* X = O;
    EXPECT_EQ(O->COWA3_ConflictingAccelerator(Accel, X), C.Expected);
    if (C.Expected) {
      EXPECT_NE(X, nullptr);
    }
  }
}

TEST_F(FormTest, COWA3_XObjIsTheConflictingEntryOrTheLastExamined) {
  IAutoList Accel = TAutoList::Create();
  TDfmObject* A = Captioned("A", TButton, "&Save");
  TDfmObject* B = Captioned("B", TButton, "&Open");
  TDfmObject* C = Captioned("C", TButton, "&Send");
  TDfmObject* D = Captioned("D", TButton, "&Quit");
  // The accelerators are S, O, S and Q in this order. A passes over B and stops at C. B finds no
  // second O and leaves XObj on D, the last entry it looked at.
  for (TDfmObject* O : {A, B, C, D}) Accel->Add(static_cast<TAbsElement*>(O));
  const TDfmObject* X = nullptr;
  EXPECT_TRUE(A->COWA3_ConflictingAccelerator(Accel, X));
  EXPECT_EQ(X, C);
  EXPECT_FALSE(B->COWA3_ConflictingAccelerator(Accel, X));
  EXPECT_EQ(X, D);
  // Nothing follows D in the list, so XObj must be set to null rather than keep the D left by the
  // call before. A caller may use XObj as the conflicting entry only when the answer is true.
  EXPECT_FALSE(D->COWA3_ConflictingAccelerator(Accel, X));
  EXPECT_EQ(X, nullptr);
}

TEST_F(FormTest, COWA4_FocusControlMissing) {
  IAutoList Forms, Labels;
  auto AddLabel = [&](TDfmObject* O) {
    Labels->Add(static_cast<TAbsElement*>(O));
    return O;
  };
  // An inherited form TForm2 = class(TForm1) whose label Label1 repeats
  // the ancestor form's Label1.
  auto InheritedLabel = [&](bool AncestorHasFocus) {
    TPascalType* TForm2 = Class("TForm2", TForm1);
    TDfmObject* Form2 = MakeForm("Form2", TForm2);
    Form2->SetIsFormInherited(true);
    Form2->SetAncestorForm(Form);
    Forms->Add(static_cast<TAbsElement*>(Form));
    TDfmObject* Base = AddLabel(Captioned("Label1", TLabel, "&Name"));
    Base->SetHasFocusControl(AncestorHasFocus);
    TDfmObject* L = AddLabel(Captioned("Label1", TLabel, "&Name", Form2));
    L->SetIsFormInherited(true);
    return L;
  };
  const CheckCase Cases[] = {
      {"label with an accelerator and no focus control",
       [&] { return AddLabel(Captioned("L", TLabel, "&Name")); }, true},
      {"static text with an accelerator and no focus control",
       [&] { return AddLabel(Captioned("S", TStaticText, "&Name")); }, true},
      {"label with a focus control",
       [&] {
         TDfmObject* L = AddLabel(Captioned("L", TLabel, "&Name"));
         L->SetHasFocusControl(true);
         return L;
       },
       false},
      {"label without an accelerator",
       [&] { return AddLabel(Captioned("L", TLabel, "Name")); }, false},
      {"label that shows no accelerator",
       [&] {
         TDfmObject* L = AddLabel(Captioned("L", TLabel, "&Name"));
         L->SetShowAccelChar(false);
         return L;
       },
       false},
      {"a button is no label", [&] { return AddLabel(Captioned("B", TButton, "&Go")); }, false},
      {"inherited label whose ancestor has a focus control", [&] { return InheritedLabel(true); },
       false},
      {"inherited label whose ancestor has none", [&] { return InheritedLabel(false); }, true},
  };
  for (const CheckCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Forms = TAutoList::Create();
    Labels = TAutoList::Create();
    TDfmObject* O = C.Build();
    EXPECT_EQ(O->COWA4_FocusControlMissing(Forms, Labels), C.Expected);
  }
}

TEST_F(FormTest, COWA5_ConflictingShortcut) {
  // This is 16384 for the Ctrl key plus 83, the code of the letter S. Adding 1 in a case below
  // gives the next letter with the same modifier and so a different shortcut.
  constexpr int CtrlS = 16467;
  // The caption is the same for every item and has no accelerator, so that only the shortcut, the
  // class and the form can matter. A null Type makes a menu item, and a null OwnerForm puts it on
  // Form.
  auto Item = [&](std::string_view Name, int ShortCut, TDfmObject* OwnerForm = nullptr,
                  TPascalType* Type = nullptr) {
    TDfmObject* O = Captioned(Name, Type ? Type : TMenuItem, "x", OwnerForm);
    O->SetShortCut(ShortCut);
    return O;
  };
  const CheckCase Cases[] = {
      {"two menu items with Ctrl+S",
       [&] {
         TDfmObject* A = Item("A", CtrlS);
         Item("B", CtrlS);
         return A;
       },
       true},
      {"on two forms",
       [&] {
         TDfmObject* Form2 = MakeForm("Form2", Class("TForm2"));
         TDfmObject* A = Item("A", CtrlS);
         Item("B", CtrlS, Form2);
         return A;
       },
       false},
      {"different shortcuts",
       [&] {
         TDfmObject* A = Item("A", CtrlS);
         Item("B", CtrlS + 1);
         return A;
       },
       false},
      {"no shortcut",
       [&] {
         // 0 means that no shortcut is set. Without that exception all items lacking a shortcut
         // would be in conflict with one another.
         TDfmObject* A = Item("A", 0);
         Item("B", 0);
         return A;
       },
       false},
      {"not a menu item",
       [&] {
         TDfmObject* A = Item("A", CtrlS, nullptr, TButton);
         Item("B", CtrlS, nullptr, TButton);
         return A;
       },
       false},
      {"only an earlier item",
       [&] {
         // As with overlaps, only later entries are examined. Checking B would report this pair,
         // so checking A must not report it again.
         Item("B", CtrlS);
         return Item("A", CtrlS);
       },
       false},
  };
  for (const CheckCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    FreshDfmList();
    TDfmObject* O = C.Build();
    EXPECT_EQ(O->COWA5_ConflictingShortcut(*Ids->DfmObjectsList, TAutoList::Create(),
                                           TAutoList::Create()),
              C.Expected);
  }
}

TEST_F(FormTest, COWA5_ReportsEveryLaterItemWithTheShortcut) {
  FreshDfmList();
  auto Item = [&](std::string_view Name, int ShortCut) {
    TDfmObject* O = Captioned(Name, TMenuItem, "x");
    O->SetShortCut(ShortCut);
    return O;
  };
  // A, B and D share 100 and C has 101. The walk has to go on past B, the first match, and past C,
  // which does not match, to reach D. Found2 then holds B and D in list order.
  TDfmObject* A = Item("A", 100);
  TDfmObject* B = Item("B", 100);
  Item("C", 101);
  TDfmObject* D = Item("D", 100);
  IAutoList Found = TAutoList::Create(), Found2 = TAutoList::Create();
  ASSERT_TRUE(A->COWA5_ConflictingShortcut(*Ids->DfmObjectsList, Found, Found2));
  ASSERT_EQ(Found2->Count(), 2);
  EXPECT_EQ(Found->Get(0), static_cast<TAbsElement*>(A));
  EXPECT_EQ(Found2->Get(0), static_cast<TAbsElement*>(B));
  EXPECT_EQ(Found2->Get(1), static_cast<TAbsElement*>(D));
}

TEST_F(FormTest, OnClickThroughAncestorsAsksTheAncestorFormsNamesake) {
  TPascalType* TForm2 = Class("TForm2", TForm1);
  // SetAncestorForm is not called here. What ties Form2 to Form is the class: TForm2 descends from
  // TForm1, which is the type of Form.
  TDfmObject* Form2 = MakeForm("Form2", TForm2);
  Form2->SetIsFormInherited(true);
  TDfmObject* Base = Captioned("MenuOpen", TMenuItem, "&Open");
  TDfmObject* Derived = Captioned("MenuOpen", TMenuItem, "&Open", Form2);
  Derived->SetIsFormInherited(true);
  IAutoList Forms = ListOf({Form, Form2});
  IAutoList Objects = ListOf({Base, Derived});
  // Neither menu item has a handler yet, so finding the namesake is not enough. The answer changes
  // once the ancestor's item gets its OnClick.
  EXPECT_FALSE(CheckOnClickThroughAncestors(Derived, Forms, Objects));
  Base->SetHasOnClickEvent(true);
  EXPECT_TRUE(CheckOnClickThroughAncestors(Derived, Forms, Objects));
  // An object not declared as inherited does not look at its ancestors.
  Derived->SetIsFormInherited(false);
  EXPECT_FALSE(CheckOnClickThroughAncestors(Derived, Forms, Objects));
}

// ---------------------------------------------------------------------------
// The label, click-handler, menu-help and hint checks

TEST_F(FormTest, COWA2_LabelCaptionWithoutColon) {
  struct Case {
    const char* Caption;
    bool Finding;
  };
  // White space at the end, tabs and line breaks included, is ignored before the last character is
  // looked at. "Name: " therefore passes, while "Total: 0" is a finding because its colon is not
  // at the end. A caption that is empty or all blanks has nothing to be followed by a colon.
  const Case Cases[] = {
      {"Name", true},     {"Name:", false},  {"Name: ", false},   {" Name:\t\r\n", false},
      {"", false},        {"   ", false},    {"Name :x", true},   {"Total: 0", true},
      {":", false},       {"\xC3\xA9t\xC3\xA9", true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Caption);
    EXPECT_EQ(Captioned("Label1", TLabel, C.Caption)->COWA2_LabelWithoutColon(), C.Finding);
  }
  // Only labels: a static text or a button with such a caption is none.
  EXPECT_FALSE(Captioned("Static1", TStaticText, "Name")->COWA2_LabelWithoutColon());
  EXPECT_FALSE(Captioned("Button1", TButton, "Name")->COWA2_LabelWithoutColon());
  // A label of a class derived from TLabel.
  EXPECT_TRUE(Captioned("Link1", Class("TLinkLabel", TLabel), "Name")->COWA2_LabelWithoutColon());
}

TEST_F(FormTest, COWA6_ButtonsAndMenuItemsWithoutClickHandler) {
  // The check box and the radio button descend from TWinControl through TButtonControl but not
  // from TButton. They change their own state on a click and can do without a handler, so the
  // check must not treat them as buttons.
  TPascalType* TButtonControl = Class("TButtonControl", TWinControl);
  TPascalType* TCustomCheckBox = Class("TCustomCheckBox", TButtonControl);
  TPascalType* TCheckBox = Class("TCheckBox", TCustomCheckBox);
  TPascalType* TRadioButton = Class("TRadioButton", TButtonControl);
  struct Case {
    const char* Name;
    std::function<TDfmObject*()> Make;
    bool Finding;
  };
  const Case Cases[] = {
      {"bare button", [&] { return Captioned("Button1", TButton, "Go"); }, true},
      {"button with OnClick",
       [&] {
         TDfmObject* O = Captioned("Button1", TButton, "Go");
         // For a button the handler and, further down, the action are given as entries in the
         // property values. The menu item below is marked through SetHasOnClickEvent instead, so
         // both ways have to keep working.
         O->PropValues().Add("OnClick;Button1Click");
         return O;
       },
       false},
      {"button with a modal result",
       [&] {
         TDfmObject* O = Captioned("Button1", TButton, "OK");
         O->SetModalResult(1);
         return O;
       },
       false},
      {"button with an action",
       [&] {
         TDfmObject* O = Captioned("Button1", TButton, "Save");
         O->PropValues().Add("Action;ActionSave");
         return O;
       },
       false},
      {"check box", [&] { return Captioned("Check1", TCheckBox, "Go"); }, false},
      {"radio button", [&] { return Captioned("Radio1", TRadioButton, "Go"); }, false},
      {"edit", [&] { return Captioned("Edit1", TEdit, "Go"); }, false},
      {"no type",
       [&] {
         TDfmObject* O = Captioned("Button1", TButton, "Go");
         O->SetDfmType(nullptr);
         return O;
       },
       false},
      {"bare menu item", [&] { return Captioned("MenuOpen", TMenuItem, "&Open"); }, true},
      {"menu item with OnClick",
       [&] {
         TDfmObject* O = Captioned("MenuOpen", TMenuItem, "&Open");
         O->SetHasOnClickEvent(true);
         return O;
       },
       false},
      {"menu header with sub-items",
       [&] {
         TDfmObject* O = Captioned("MenuFile", TMenuItem, "&File");
         Captioned("MenuOpen", TMenuItem, "&Open", Form, O);
         // Obj only tells the child who its parent is. The header is marked as having sub-items
         // here, and that mark is what excuses it from needing a handler, since a click on it
         // opens the menu.
         O->SetIsParent(true);
         return O;
       },
       false},
      {"menu separator", [&] { return Captioned("MenuLine", TMenuItem, "-"); }, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    FreshDfmList();
    // The fresh list no longer contains the old form, so a new one is made. This must happen
    // before Make, because Captioned takes the current Form as the owner.
    Form = MakeForm("Form1", TForm1);
    TDfmObject* O = C.Make();
    IAutoList Forms = ListOf({Form});
    // The lists hold just this form and this object, so there is no ancestor that could supply a
    // handler.
    EXPECT_EQ(O->COWA6_MissingOnClick(Forms, ListOf({O})), C.Finding);
  }
}

TEST_F(FormTest, COWA6_HandlerAssignedInCodeThroughTheFormField) {
  struct Case {
    const char* Name;
    std::vector<TKindType> Kinds;  // of the field's one reference; empty: none
    TModIndex FieldModule;
    bool Finding;
  };
  using K = TKindType;
  // The reference excuses the button only when it is both a member access and within the left side
  // of an assignment. Leaving out either kind, as the third and fourth cases do, brings the
  // finding back.
  const Case Cases[] = {
      {"no references", {}, 5, true},
      {"Button1.OnClick := ...", {K::kfRead, K::kfAlsoMemberAccess, K::kfInAssignLeftSide}, 5,
       false},
      {"Button1.Click", {K::kfRead, K::kfAlsoMemberAccess}, 5, true},
      {"X := Button1", {K::kfRead, K::kfInAssignLeftSide}, 5, true},
      {"a field of that name in another unit",
       {K::kfRead, K::kfAlsoMemberAccess, K::kfInAssignLeftSide}, 6, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    FreshDfmList();
    // The fields need a fresh list too. All cases use the name Button1, and a field with a
    // suitable reference from an earlier case would otherwise excuse a later one.
    Ids->FieldsList = std::make_unique<TIdList>();
    Form = MakeForm("Form1", TForm1);
    TDfmObject* B = Captioned("Button1", TButton, "Go");
    // The field is matched to the component by its name and by the form's module, 5. In the last
    // case the field lies in module 6 and does not count, although its reference has all the right
    // kinds.
    TPascalField* F = NewPascalField("Button1", TLoc{C.FieldModule, 9}, EF::efInterfaced_Scope,
                                     false, EF::efPublished_Member);
    Ids->FieldsList->AddId(F);
    if (!C.Kinds.empty()) {
      TRef R;
      // The place of the reference is the same in every case, so the outcome depends on the kinds
      // and on the module of the field.
      R.Loc = TLoc{5, 30};
      for (TKindType Kd : C.Kinds) IncludeKind(R.Kind, Kd);
      F->Refs()->Add(R);
    }
    EXPECT_EQ(B->COWA6_MissingOnClick(ListOf({Form}), ListOf({B})), C.Finding);
  }
}

TEST_F(FormTest, COWA7_MenuItemsWithoutHelpContext) {
  EXPECT_TRUE(Captioned("MenuOpen", TMenuItem, "&Open")->COWA7_NoMenuHelp());
  TDfmObject* Helped = Captioned("MenuAbout", TMenuItem, "&About");
  // A help context of 0 is the default and means none. Any test for missing help has to treat the
  // two alike.
  Helped->SetHelpContext(12);
  EXPECT_FALSE(Helped->COWA7_NoMenuHelp());
  EXPECT_FALSE(Captioned("MenuLine", TMenuItem, "-")->COWA7_NoMenuHelp());
  // Only exactly "-" is a separator.
  EXPECT_TRUE(Captioned("MenuDash", TMenuItem, "- ")->COWA7_NoMenuHelp());
  EXPECT_FALSE(Captioned("Button1", TButton, "&Open")->COWA7_NoMenuHelp());
  TDfmObject* Untyped = Captioned("MenuX", TMenuItem, "&X");
  Untyped->SetDfmType(nullptr);
  EXPECT_FALSE(Untyped->COWA7_NoMenuHelp());
}

TEST_F(FormTest, COWA8_HintThatIsNeverShown) {
  struct Case {
    bool HasHint, ShowHint, ParentShowHint, Finding;
  };
  // A finding needs all three: a hint is present, the object's own ShowHint is off, and the
  // setting is not taken from the parent. With ParentShowHint on, the parent decides whether the
  // hint appears, so nothing is reported.
  const Case Cases[] = {
      {true, false, false, true},  {true, true, false, false}, {true, false, true, false},
      {true, true, true, false},   {false, false, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.HasHint << C.ShowHint << C.ParentShowHint);
    TDfmObject* O = Captioned("Button1", TButton, "Go");
    O->SetHasHint(C.HasHint);
    O->SetShowHint(C.ShowHint);
    O->SetParentShowHint(C.ParentShowHint);
    EXPECT_EQ(O->COWA8_HintDeactivated(), C.Finding);
  }
  // The hint does not depend on the class: an object without one too.
  TDfmObject* Untyped = Captioned("X", nullptr, "");
  Untyped->SetHasHint(true);
  // ParentShowHint is true by default and would suppress the finding, so it has to be switched
  // off. ShowHint is already false and needs no call.
  Untyped->SetParentShowHint(false);
  EXPECT_TRUE(Untyped->COWA8_HintDeactivated());
}

TEST_F(FormTest, FormObjectWithoutClassGetsNoClassDependentFinding) {
  // An object that would meet every check that looks at the class, but has
  // none.
  TDfmObject* A = Obj("A", nullptr, Form, 0, 0, 50, 50);
  TDfmObject* B = Obj("B", TButton, Form, 10, 10, 50, 50);
  SetCaption(A, "&Name");
  SetCaption(B, "&Next");
  A->SetShortCut(16463);
  B->SetShortCut(16463);
  IAutoList Found = TAutoList::Create(), Found2 = TAutoList::Create();
  const TDfmObject* XObj = nullptr;
  EXPECT_FALSE(A->COWA1_Overlapping(Found, Found2));
  EXPECT_FALSE(A->COWA2_LabelWithoutColon());
  EXPECT_FALSE(A->COWA3_ConflictingAccelerator(ListOf({A, B}), XObj));
  EXPECT_FALSE(A->COWA4_FocusControlMissing(ListOf({Form}), ListOf({A})));
  EXPECT_FALSE(A->COWA5_ConflictingShortcut(*Ids->DfmObjectsList, Found, Found2));
  EXPECT_FALSE(A->COWA6_MissingOnClick(ListOf({Form}), ListOf({A})));
  EXPECT_FALSE(A->COWA7_NoMenuHelp());
  // This check does not look at the class. The answer is false because A has no hint.
  EXPECT_FALSE(A->COWA8_HintDeactivated());
  // Both lists were passed to the overlap and the shortcut check. A check that answers false must
  // not leave entries behind, because a caller collects the findings from these lists.
  EXPECT_EQ(Found->Count(), 0);
  EXPECT_EQ(Found2->Count(), 0);
}

}  // namespace
}  // namespace pooltest
