// Form-file objects across inherited forms: the form of a class, the
// ancestor links between forms, the same component on two forms of one
// inheritance line, missing properties and inherited form methods.
#include <string>

#include "engine/symbols/DfmObject.h"
#include "engine/symbols/DfmObjectUtils.h"
#include "engine/symbols/Subprograms.h"
#include "symbols/PoolRunSupport.h"

namespace pooltest {
namespace {

// A base form TBaseForm (module 5) and an inherited form TLeafForm
// (module 6) whose form file inherits from it, each with a Button1.
class FormInheritanceTest : public PoolRun {
 protected:
  void SetUp() override {
    PoolRun::SetUp();
    TButton = Class("TButton");
    TBitBtn = Class("TBitBtn", TButton);
    TBaseForm = Class("TBaseForm", nullptr, 5);
    TLeafForm = Class("TLeafForm", TBaseForm, 6);
    BaseForm = MakeForm("BaseForm", TBaseForm, 5);
    LeafForm = MakeForm("LeafForm", TLeafForm, 6);
    LeafForm->SetAncestorForm(BaseForm);
    LeafForm->SetIsFormInherited(true);
    BaseButton = Component("Button1", TButton, BaseForm, 5);
    LeafButton = Component("Button1", TButton, LeafForm, 6);
    LeafButton->SetIsFormInherited(true);
  }

  TDfmObject* MakeForm(std::string_view Name, TPascalType* Type, TModIndex Mod) {
    TDfmObject* F = NewDfmObject(Name, TLoc{Mod, 0});
    F->SetDfmType(Type);
    Ids->DfmObjectsList->AddId(F);
    return F;
  }
  // A component on a form; without a parent unless given, so that only the
  // inheritance rules decide.
  TDfmObject* Component(std::string_view Name, TPascalType* Type, TDfmObject* Form, TModIndex Mod,
                        TDfmObject* Parent = nullptr) {
    TDfmObject* O = NewDfmObject(Name, TLoc{Mod, 3});
    O->SetDfmType(Type);
    O->SetOwnerForm(Form);
    O->SetParent(Parent);
    Ids->DfmObjectsList->AddId(O);
    return O;
  }
  static void SetProp(TDfmObject* O, std::string_view Name, std::string_view Value) {
    O->PropValues().Add(std::string(Name) + ";" + std::string(Value));
  }

  TPascalType *TButton, *TBitBtn, *TBaseForm, *TLeafForm;
  TDfmObject *BaseForm, *LeafForm, *BaseButton, *LeafButton;
};

TEST_F(FormInheritanceTest, FindFormObjectOfTypeMatchesNameAndModule) {
  // A form of a class of the same name in another module does not count.
  TPascalType* Other = Class("TLeafForm", nullptr, 7);
  const TDfmObject* Form = nullptr;
  EXPECT_TRUE(FindFormObjectOfType(TLeafForm, *Ids->DfmObjectsList, Form));
  EXPECT_EQ(Form, LeafForm);
  EXPECT_FALSE(FindFormObjectOfType(Other, *Ids->DfmObjectsList, Form));
  EXPECT_FALSE(FindFormObjectOfType(nullptr, *Ids->DfmObjectsList, Form));
  // A component is no form even when its type matches.
  TPascalType* Frame = Class("TFrame1", nullptr, 5);
  Component("Frame1", Frame, BaseForm, 5);
  EXPECT_FALSE(FindFormObjectOfType(Frame, *Ids->DfmObjectsList, Form));
}

TEST_F(FormInheritanceTest, AncestorFormsAlongTheChain) {
  TPascalType* TGrandChild = Class("TGrandChild", TLeafForm, 8);
  TDfmObject* Grand = MakeForm("GrandChild", TGrandChild, 8);
  Grand->SetAncestorForm(LeafForm);
  EXPECT_TRUE(IsAncestorFormOf(BaseForm, LeafForm));
  EXPECT_TRUE(IsAncestorFormOf(BaseForm, Grand));
  EXPECT_TRUE(IsAncestorFormOf(LeafForm, Grand));
  EXPECT_FALSE(IsAncestorFormOf(Grand, BaseForm));
  EXPECT_FALSE(IsAncestorFormOf(LeafForm, LeafForm));
  EXPECT_FALSE(IsAncestorFormOf(nullptr, LeafForm));
  EXPECT_FALSE(IsAncestorFormOf(BaseForm, nullptr));
  // A broken file whose forms inherit from each other ends the walk.
  BaseForm->SetAncestorForm(Grand);
  TDfmObject* Stranger = MakeForm("Stranger", TButton, 9);
  EXPECT_FALSE(IsAncestorFormOf(Stranger, LeafForm));
}

TEST_F(FormInheritanceTest, SameComponentOnTwoFormsOfOneLine) {
  EXPECT_TRUE(SameDfmObjectInInheritance(BaseButton, LeafButton));
  EXPECT_TRUE(SameDfmObjectInInheritance(LeafButton, BaseButton));
  EXPECT_FALSE(SameDfmObjectInInheritance(LeafButton, LeafButton));
  EXPECT_FALSE(SameDfmObjectInInheritance(BaseForm, LeafForm));
  EXPECT_FALSE(SameDfmObjectInInheritance(nullptr, LeafButton));
  // Another type, another name, or two forms of which none is inherited.
  TDfmObject* Bit = Component("Button1", TBitBtn, LeafForm, 6);
  EXPECT_FALSE(SameDfmObjectInInheritance(BaseButton, Bit));
  TDfmObject* Other = Component("Button2", TButton, LeafForm, 6);
  EXPECT_FALSE(SameDfmObjectInInheritance(BaseButton, Other));
  TDfmObject* Plain = MakeForm("Plain", Class("TPlain", nullptr, 9), 9);
  TDfmObject* PlainButton = Component("Button1", TButton, Plain, 9);
  EXPECT_FALSE(SameDfmObjectInInheritance(BaseButton, PlainButton));
  // A component without a form.
  TDfmObject* Loose = Component("Button1", TButton, nullptr, 9);
  EXPECT_FALSE(SameDfmObjectInInheritance(Loose, LeafButton));
}

TEST_F(FormInheritanceTest, PropertyFoundOnTheAncestorsComponent) {
  EXPECT_TRUE(DfmPropMissing(LeafButton, "Caption"));
  SetProp(BaseButton, "Caption", "'OK'");
  EXPECT_FALSE(DfmPropMissing(LeafButton, "Caption"));
  EXPECT_FALSE(DfmPropMissing(BaseButton, "Caption"));
  // Only when the leaf's form is inherited.
  LeafForm->SetIsFormInherited(false);
  EXPECT_TRUE(DfmPropMissing(LeafButton, "Caption"));
}

TEST_F(FormInheritanceTest, PropertyFoundOnTheDescendantsComponent) {
  SetProp(LeafButton, "Hint", "'Go'");
  EXPECT_FALSE(DfmPropMissing(BaseButton, "Hint"));
  // A component of a form that does not inherit from the base does not
  // count.
  TDfmObject* Plain = MakeForm("Plain", Class("TPlain", nullptr, 9), 9);
  Plain->SetIsFormInherited(true);
  TDfmObject* PlainButton = Component("Button1", TButton, Plain, 9);
  SetProp(PlainButton, "Tag", "1");
  EXPECT_TRUE(DfmPropMissing(BaseButton, "Tag"));
}

TEST_F(FormInheritanceTest, ControlWithAParentTakesAnyNamesake) {
  TDfmObject* Panel = Component("Panel1", TButton, BaseForm, 5);
  TDfmObject* Inner = Component("Edit1", TButton, BaseForm, 5, Panel);
  TDfmObject* Elsewhere = Component("Edit1", TBitBtn, LeafForm, 6);
  EXPECT_TRUE(DfmPropMissing(Inner, "Text"));
  SetProp(Elsewhere, "Text", "''");
  EXPECT_FALSE(DfmPropMissing(Inner, "Text"));
}

TEST_F(FormInheritanceTest, OnClickOfButtonsWithAModalResultOrKind) {
  struct TCase {
    TPascalType* Type;
    int ModalResult;
    bool HasKind;
    const char* Event;
    bool Missing;
  };
  const TCase cases[] = {
      {TButton, 0, false, "OnClick", true},   {TButton, 1, false, "OnClick", false},
      {TButton, 1, false, "onclick", false},  {TButton, 1, false, "OnEnter", true},
      {TBitBtn, 0, false, "OnClick", true},   {TBitBtn, 0, true, "OnClick", false},
      {TBitBtn, 2, false, "OnClick", false},
  };
  for (const TCase& c : cases) {
    TDfmObject* O = Component("Solo", c.Type, BaseForm, 5);
    O->SetModalResult(c.ModalResult);
    if (c.HasKind) SetProp(O, "Kind", "bkOK");
    EXPECT_EQ(DfmPropMissing(O, c.Event), c.Missing)
        << c.Type->Name() << " " << c.ModalResult << " " << c.HasKind << " " << c.Event;
  }
  EXPECT_FALSE(DfmPropMissing(nullptr, "OnClick"));
}

TEST_F(FormInheritanceTest, InheritedFormMethodReferencedThroughTheAncestorsForm) {
  auto method = [&](TPascalType* Owner, TModIndex Mod) {
    TPascalStrucProcedure* M = NewPascalStrucProcedure("Button1Click", TLoc{Mod, 4},
                                                       EF::efInterfaced_Scope,
                                                       EF::efPublished_Member, false);
    M->SetOwner(Owner);
    Ids->StrucProcsList->AddId(M);
    return M;
  };
  TPascalStrucProcedure* BaseClick = method(TBaseForm, 5);
  TPascalStrucProcedure* LeafClick = method(TLeafForm, 6);
  EXPECT_FALSE(InheritedFormMethodHasFormRef(LeafClick, Ids));
  BaseClick->SetFormRef(true);
  EXPECT_TRUE(InheritedFormMethodHasFormRef(LeafClick, Ids));
  // The base's own method has no ancestor declaring it.
  EXPECT_FALSE(InheritedFormMethodHasFormRef(BaseClick, Ids));
  EXPECT_FALSE(InheritedFormMethodHasFormRef(LeafClick, nullptr));
  // Only for an inherited form ...
  LeafForm->SetIsFormInherited(false);
  EXPECT_FALSE(InheritedFormMethodHasFormRef(LeafClick, Ids));
  LeafForm->SetIsFormInherited(true);
  // ... whose ancestor class has a form of its own.
  BaseForm->SetDfmType(TButton);
  EXPECT_FALSE(InheritedFormMethodHasFormRef(LeafClick, Ids));
}

}  // namespace
}  // namespace pooltest
