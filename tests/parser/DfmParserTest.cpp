// The form-file parser: the objects of a form file and their properties,
// their binding to the unit's classes, fields and methods, inherited forms,
// text and binary forms, the numbered syntax errors, and the real-world
// form files of the corpus.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "parser/DfmTestSupport.h"

namespace dfmtest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using korvane::testing::ReadBytes;
using korvane::testing::WriteBytes;
using BI = TDelphiBorderIcon;

// The declarations the unit of Main.dfm makes, and what the form file uses
// from other units.
struct TMainUnit {
  // Unit is the unit whose form file gets parsed. Controls and DataMod supply the module indexes
  // under which the foreign declarations are made, so a bound element can belong to another module
  // than the form.
  TSourceModule* Unit = nullptr;
  TSourceModule* Controls = nullptr;
  TSourceModule* DataMod = nullptr;
  TPascalType* FormClass = nullptr;
  TPascalType* Button = nullptr;
  TPascalType* Frame = nullptr;
  // Holds the fields whose names the form file uses, so a test can expect FormRef on every entry.
  // A field that the form does not name belongs outside this vector, as NotOnForm does.
  std::vector<TPascalField*> Fields;
  TPascalField* NotOnForm = nullptr;
  TPascalStrucProcedure* FormCreate = nullptr;
  TPascalStrucProcedure* OkButtonClick = nullptr;
  // Declared like the two handlers but named by no event. It shows that a method of the form class
  // is not marked merely for being a member.
  TPascalStrucProcedure* Unrelated = nullptr;
  TPascalVariable* DataModule1 = nullptr;
};

// Adds to DfmRun the set of declarations that the tests of Main.dfm share. Tests with small inline
// forms declare what they need themselves.
class DfmParserTest : public DfmRun {
 protected:
  // Builds the declarations before any form is parsed, because binding happens during the parse.
  // The helper units take their names from Name: "Unit1" also makes "Unit1Controls" and
  // "Unit1DataMod", so two sets can live in one run. TPanel and TTimer are left undeclared, and
  // the placeholder checks depend on that.
  TMainUnit DeclareMainUnit(const std::string& Name) {
    TMainUnit U;
    U.Unit = Unit(Name);
    U.Controls = Unit(Name + "Controls");
    U.DataMod = Unit(Name + "DataMod");
    // This is the unit's first uses entry, so it has index 0 in the interface list. The check of
    // StatusUsesIntf at index 0 relies on that position.
    AddUses(U.Unit, true, U.DataMod);
    U.Button = Class(U.Unit, U.Controls->ModuleIndex(), "TButton");
    U.Frame = Class(U.Unit, U.Controls->ModuleIndex(), "TFrame1");
    U.FormClass = Class(U.Unit, U.Unit->ModuleIndex(), "TMainForm");
    for (const char* F : {"Panel1", "OkButton", "Memo1", "Grid1", "DataLink", "Frame11",
                          "MainMenu1", "FileSave", "FocusLabel"})
      U.Fields.push_back(Field(U.FormClass, F));
    // Sits in the same class as the fields above, but stays out of Fields since the form file has
    // no object of that name.
    U.NotOnForm = Field(U.FormClass, "NotOnForm");
    U.FormCreate = Method(U.FormClass, "FormCreate");
    U.OkButtonClick = Method(U.FormClass, "OkButtonClick");
    U.Unrelated = Method(U.FormClass, "Unrelated");
    U.DataModule1 = Variable(U.Unit, U.DataMod->ModuleIndex(), "DataModule1");
    return U;
  }
};

// --- One form file, object by object ------------------------------------------------------

TEST_F(DfmParserTest, ObjectsFormATreeOfLevelsParentsAndOwnerForms) {
  TMainUnit U = DeclareMainUnit("Unit1");
  ParseForm(U.Unit, ReadBytes(FormFixture("Main.dfm")));

  std::vector<std::string> Names;
  std::vector<std::int32_t> Levels;
  // ElementsAre compares in order, so this loop also pins the order of the list: a parent comes
  // before its children, and the children come before the parent's next sibling.
  for (TDfmObject* O : Objects(U.Unit)) {
    Names.push_back(O->Name());
    Levels.push_back(O->Level());
  }
  // Collection items are no listed objects.
  EXPECT_THAT(Names, ElementsAre("MainForm", "Panel1", "OkButton", "Image1", "Memo1", "Grid1",
                                 "DataLink", "-noname-", "Frame11", "Label1", "MainMenu1",
                                 "FileSave", "FocusLabel"));
  // Read side by side with the names: OkButton is at 3 inside Panel1, and Image1 returns to 2 once
  // the panel is closed. Label1 and FileSave are the other two at 3, inside Frame11 and MainMenu1.
  EXPECT_THAT(Levels, ElementsAre(1, 2, 3, 2, 2, 2, 2, 2, 2, 3, 2, 3, 2));

  TDfmObject* Form = Object(U.Unit, "MainForm");
  ASSERT_NE(Form, nullptr);
  EXPECT_TRUE(Form->IsForm());
  EXPECT_EQ(Form->Parent(), nullptr);
  for (TDfmObject* O : Objects(U.Unit)) {
    // The form is left out because its own OwnerForm is not part of this check; every other
    // object, also one nested at level 3, must name the form itself and not its direct parent.
    if (O == Form) continue;
    EXPECT_EQ(O->OwnerForm(), Form) << O->Name();
  }
  EXPECT_EQ(Object(U.Unit, "Panel1")->Parent(), Form);
  EXPECT_EQ(Object(U.Unit, "OkButton")->Parent(), Object(U.Unit, "Panel1"));
  EXPECT_EQ(Object(U.Unit, "Label1")->Parent(), Object(U.Unit, "Frame11"));
  EXPECT_EQ(Object(U.Unit, "FileSave")->Parent(), Object(U.Unit, "MainMenu1"));
  EXPECT_EQ(Object(U.Unit, "FocusLabel")->Parent(), Form);
  // Objects with children are parents; the items of a collection do not
  // make their owner one.
  for (const char* P : {"MainForm", "Panel1", "Frame11", "MainMenu1"})
    EXPECT_TRUE(Object(U.Unit, P)->IsParent()) << P;
  for (const char* P : {"OkButton", "Grid1", "Image1", "FocusLabel"})
    EXPECT_FALSE(Object(U.Unit, P)->IsParent()) << P;
  // inherited marks the object; inline does not.
  EXPECT_TRUE(Object(U.Unit, "Label1")->IsFormInherited());
  EXPECT_FALSE(Object(U.Unit, "Frame11")->IsFormInherited());
  EXPECT_FALSE(Form->IsFormInherited());
}

// Binding runs in both directions here: objects receive the types found by class name, and the
// declarations found by object name, event value or dotted value are flagged through FormRef.
TEST_F(DfmParserTest, ObjectsAreBoundToTheUnitsClassesAndFieldsAndHandlersToItsMethods) {
  TMainUnit U = DeclareMainUnit("Unit1");
  ParseForm(U.Unit, ReadBytes(FormFixture("Main.dfm")));

  EXPECT_EQ(Object(U.Unit, "MainForm")->DfmType(), U.FormClass);
  EXPECT_EQ(Object(U.Unit, "OkButton")->DfmType(), U.Button);
  EXPECT_EQ(Object(U.Unit, "Frame11")->DfmType(), U.Frame);

  // A class the unit does not know gets one placeholder type, shared by
  // all its objects.
  TPascalType* Panel = Object(U.Unit, "Panel1")->DfmType();
  ASSERT_NE(Panel, nullptr);
  EXPECT_EQ(Panel->Name(), "TPanel");
  // No source declares this type, so it has no location. A caller that uses the module of a type's
  // location has to expect UndefinedLoc for such types.
  EXPECT_EQ(Panel->DeclarationBeginsLoc(), UndefinedLoc);
  EXPECT_EQ(Panel->PasTypeKind(), TPascalKindOfType::ktUnknown);
  EXPECT_EQ(Panel->Scope(), TElementFlags::efModuleGlobal_Scope);
  // Compares pointers, not names, so a second type called TPanel in the list would not satisfy the
  // check.
  bool Listed = false;
  for (std::int32_t I = 0; I < Ids->TypesList->NumItems(); ++I)
    Listed |= Ids->TypesList->GetItem(I) == Panel;
  EXPECT_TRUE(Listed);
  bool IsSelf = false;
  // The finder must return the very same placeholder. That is how a later object of the same class
  // can share it instead of getting a type of its own.
  EXPECT_EQ(FinderOf(U.Unit)->FindSymbol(Panel->NameKey(), IsSelf, nullptr, -1, true), Panel);

  // An object written without a name: its class, the name "-noname-".
  TDfmObject* NoName = Object(U.Unit, "-noname-");
  ASSERT_NE(NoName, nullptr);
  ASSERT_NE(NoName->DfmType(), nullptr);
  EXPECT_EQ(NoName->DfmType()->Name(), "TTimer");
  EXPECT_THAT(PropValues(NoName), ElementsAre("Interval;500"));

  // The fields the form file fills and the methods its events name are
  // referenced from the form file; the others are not.
  for (TPascalField* F : U.Fields) EXPECT_TRUE(F->FormRef()) << F->Name();
  EXPECT_FALSE(U.NotOnForm->FormRef());
  EXPECT_TRUE(U.FormCreate->FormRef());
  EXPECT_TRUE(U.OkButtonClick->FormRef());
  EXPECT_FALSE(U.Unrelated->FormRef());

  // A dotted value names an element of another unit: referenced, and its
  // unit is needed (by the interface uses entry that names it).
  EXPECT_TRUE(U.DataModule1->FormRef());
  // Index 0 is the entry for the DataMod unit. A reference from the form file sets an interface
  // entry to 1, while the implementation entry in the next test gets 2.
  EXPECT_EQ(Status(U.Unit->StatusUsesIntf(), 0), 1);
}

TEST_F(DfmParserTest, ADottedValueOfAnImplementationUnitMarksThatUsesEntry) {
  TSourceModule* M = Unit("Unit1");
  TSourceModule* Other = Unit("Other");
  TSourceModule* DataMod = Unit("DataMod");
  // Other is used but not named by the form, so its entry has to stay 0. Both lists have one entry
  // each, which makes index 0 the right one in either check below.
  AddUses(M, true, Other);
  AddUses(M, false, DataMod);
  Class(M, M->ModuleIndex(), "TForm1");
  // DM is visible to the finder of M but carries the module index of DataMod. The parser has to go
  // from the found variable to its module to know which uses entry to mark.
  TPascalVariable* DM = Variable(M, DataMod->ModuleIndex(), "DM");
  ParseForm(M,
            "object Form1: TForm1\n"
            "  object Src: TDataSource\n"
            "    DataSet = DM.Orders\n"
            "  end\n"
            "end\n");
  EXPECT_TRUE(DM->FormRef());
  EXPECT_EQ(Status(M->StatusUsesIntf(), 0), 0);
  EXPECT_EQ(Status(M->StatusUsesImpl(), 0), 2);
}

TEST_F(DfmParserTest, EnumerationValuesNamedByPropertyValuesAreUsedByTheForm) {
  TSourceModule* M = Unit("Unit1");
  TSourceModule* Kinds = Unit("Kinds");
  AddUses(M, true, Kinds);
  TPascalType* Form = Class(M, M->ModuleIndex(), "TForm1");
  // Shares its name with an enumeration value made further down, so that the lookup of "dmMember"
  // has two candidates.
  Method(Form, "dmMember");
  // Makes a constant that is declared in module Into but always known to the finder of M, as if it
  // came in through a uses clause. The type kind is ktUnknown for each of them, so the
  // IsEnumerated flag is what separates dmPlain from the others.
  auto value = [&](TSourceModule* Into, std::string_view Name, bool Enumerated) {
    TPascalConstant* C = NewPascalConstant(Name, TLoc{Into->ModuleIndex(), 6},
                                           EF::efInterfaced_Scope, KT::ktUnknown);
    C->SetIsEnumerated(Enumerated);
    Ids->ConstsList->AddId(C);
    FinderOf(M)->AddSymbol(C);
    return C;
  };
  struct Case {
    const char* Name;
    TSourceModule* Into;
    bool Enumerated;
    bool Used;
  };
  const Case cases[] = {
      {"dmFast", M, true, true},         // Mode = dmFast
      {"dmExact", Kinds, true, true},    // an element of a set, of a used unit
      {"dmLater", M, true, true},        // the last element, after a number
      {"dmNever", M, true, false},       // named nowhere
      {"dmPlain", M, false, false},      // a constant, not an enumeration value
  };
  // Filled in the order of cases, because the check after the parse pairs the two by index.
  std::vector<TPascalConstant*> Values;
  for (const Case& c : cases) Values.push_back(value(c.Into, c.Name, c.Enumerated));
  // A value that is a member of the form class stays that member's.
  TPascalConstant* Shadowed = value(M, "dmMember", true);
  // DMFAST differs in case from the declared dmFast and must still match. In the set, the number 3
  // and the double blank before dmLater must not stop the parser from reaching the last element.
  // OnShow sits on the form itself, where dmMember is also a method of its class.
  ParseForm(M,
            "object Form1: TForm1\n"
            "  OnShow = dmMember\n"
            "  object Painter1: TPainter\n"
            "    Mode = DMFAST\n"
            "    Options = [dmExact, 3,  dmLater]\n"
            "    Limit = dmPlain\n"
            "  end\n"
            "end\n");
  for (std::size_t i = 0; i < Values.size(); ++i)
    EXPECT_EQ(Values[i]->FormRef(), cases[i].Used) << cases[i].Name;
  // The method is found first for this name, so the constant must stay unmarked although it is an
  // enumeration value and its name stands in the file.
  EXPECT_FALSE(Shadowed->FormRef());
}

TEST_F(DfmParserTest, PropertiesOfTheFormAndItsComponents) {
  TMainUnit U = DeclareMainUnit("Unit1");
  ParseForm(U.Unit, ReadBytes(FormFixture("Main.dfm")));

  TDfmObject* Form = Object(U.Unit, "MainForm");
  EXPECT_EQ(Form->Left(), 192);
  EXPECT_EQ(Form->Top(), 107);
  // The form file gives no Width for the form, as the property list below shows. The getter then
  // returns the marker value and not 0, so code that calculates with sizes must test for it first.
  EXPECT_EQ(Form->Width(), DfmGeometryNotSet);
  EXPECT_EQ(Form->BorderIcons(), (TDelphiBorderIcons{BI::biSystemMenu, BI::biHelp}));
  EXPECT_EQ(Form->BorderStyle(), TDelphiFormBorderStyle::_bsDialog);
  EXPECT_EQ(Form->FormStyle(), TDelphiFormStyle::fsStayOnTop);
  EXPECT_EQ(Form->Position(), TDelphiFormPosition::poScreenCenter);
  EXPECT_TRUE(Form->ShowHint());
  // The caption getter gives the text without its quotes but keeps the ampersand. The recorded
  // property value below keeps the quotes as well.
  EXPECT_EQ(CaptionOf(Form), "&Main form");
  // The object holds a key and not the text, so the name has to be read back through
  // StringTableCS.
  EXPECT_EQ(G->StringTableCS->GetString(Form->FontNameKeyCS()), "Tahoma");
  // Each entry is the property name, a semicolon and the value as text, in file order. Dotted
  // names such as Font.Name stay whole, and ClientHeight is recorded here without setting a height
  // or width that the test reads.
  EXPECT_THAT(PropValues(Form),
              ElementsAre("Left;192", "Top;107", "BorderIcons;[biSystemMenu,biHelp]",
                          "BorderStyle;bsDialog", "Caption;'&Main form'", "ClientHeight;300",
                          "Font.Name;'Tahoma'", "Font.Style;[fsBold]", "FormStyle;fsStayOnTop",
                          "Position;poScreenCenter", "ShowHint;True", "OnCreate;FormCreate"));

  // Border style and icons of a component are only recorded.
  TDfmObject* Panel = Object(U.Unit, "Panel1");
  EXPECT_EQ(Panel->BorderStyle(), TDelphiFormBorderStyle::_bs_NotSet);
  EXPECT_EQ(Panel->BorderIcons(), (TDelphiBorderIcons{BI::bi_NotSet}));
  // The value is in the property list although BorderIcons() still reports bi_NotSet. Code that
  // needs the icons of a component has to take them from the recorded text.
  EXPECT_THAT(PropValues(Panel), ::testing::Contains("BorderIcons;[biMinimize]"));
  EXPECT_EQ(Panel->TabOrder(), 0);
  EXPECT_EQ(Panel->Width(), 400);
  EXPECT_EQ(Panel->Height(), 41);

  TDfmObject* Ok = Object(U.Unit, "OkButton");
  EXPECT_EQ(CaptionOf(Ok), "&OK");
  EXPECT_TRUE(Ok->HasHint());
  EXPECT_EQ(Ok->HelpContext(), 12);
  EXPECT_EQ(Ok->ModalResult(), 1);
  EXPECT_EQ(Ok->TabOrder(), 1);
  EXPECT_FALSE(Ok->TabStop());
  // A value other than True or False leaves the flag as it was.
  EXPECT_FALSE(Ok->ShowHint());
  EXPECT_TRUE(Ok->ParentShowHint());
  EXPECT_TRUE(Ok->HasOnClickEvent());
  EXPECT_TRUE(Ok->HasPropValue("onclick"));
  EXPECT_FALSE(Object(U.Unit, "Panel1")->HasOnClickEvent());
  EXPECT_EQ(Ok->Right(), 83);
  EXPECT_EQ(Ok->Low(), 33);

  // Binary data is read over; a list is recorded as its text; of a string
  // written over two lines the first part is recorded.
  EXPECT_THAT(PropValues(Object(U.Unit, "Image1")),
              ElementsAre("Left;8", "Top;50", "Width;32", "Height;32"));
  // The strings of the list are joined without quotes or a separator: 'first line' and 'second
  // line' give "(first linesecond line)". Text keeps its quotes and ends in the middle of a word
  // after 64 characters, where the first quoted piece ends.
  EXPECT_THAT(
      PropValues(Object(U.Unit, "Memo1")),
      ElementsAre("Left;8", "Top;90", "Font.Height;-11", "Lines.Strings;(first linesecond line)",
                  "Text;'A text that the form file writes over two lines because it is lo'"));
  // A collection is no property of its object.
  EXPECT_THAT(PropValues(Object(U.Unit, "Grid1")), ElementsAre());
  // The dotted value is recorded unsplit, even though its first part, DataModule1, is looked up
  // separately to mark the variable.
  EXPECT_THAT(PropValues(Object(U.Unit, "DataLink")), ElementsAre("DataSet;DataModule1.Table1"));

  TDfmObject* Save = Object(U.Unit, "FileSave");
  EXPECT_EQ(Save->ShortCut(), 16467);
  // The key is that of the name in lower case, so the link from a component to its action does not
  // depend on how the form file spells it.
  EXPECT_EQ(Save->ActionKey(), G->StringTable->GetKey("saveaction"));
  // Keeps the comparison above meaningful: with 0 on both sides it would pass without any action
  // having been recorded.
  EXPECT_NE(Save->ActionKey(), 0);
  EXPECT_EQ(CaptionOf(Save), "&Save");
  EXPECT_TRUE(Object(U.Unit, "FocusLabel")->HasFocusControl());
  EXPECT_FALSE(Ok->HasFocusControl());
}

TEST_F(DfmParserTest, FlagValuesAndFormOnlyChoicesIgnoreCaseAndKeepUnknownValuesUnset) {
  struct TCase {
    const char* Line;
    bool ShowHint;
    TDelphiFormBorderStyle Border;
    TDelphiFormPosition Position;
  };
  using BS = TDelphiFormBorderStyle;
  using PO = TDelphiFormPosition;
  // Each line sets one property, so the other two columns must keep their unset values. Upper case
  // and lower case spellings are accepted, while Yes, bsThin and poCenter are legal form text that
  // matches no known value and causes no error.
  const TCase Cases[] = {
      {"ShowHint = TRUE", true, BS::_bs_NotSet, PO::po_NotSet},
      {"showhint = true", true, BS::_bs_NotSet, PO::po_NotSet},
      {"ShowHint = Yes", false, BS::_bs_NotSet, PO::po_NotSet},
      {"BorderStyle = BSSIZETOOLWIN", false, BS::_bsSizeToolWin, PO::po_NotSet},
      {"BorderStyle = bsThin", false, BS::_bs_NotSet, PO::po_NotSet},
      {"Position = poOwnerFormCenter", false, BS::_bs_NotSet, PO::poOwnerFormCenter},
      {"Position = poCenter", false, BS::_bs_NotSet, PO::po_NotSet},
  };
  int N = 0;
  for (const TCase& C : Cases) {
    // All the forms name their object F, so each case needs its own unit for the lookup to find
    // the object of this case.
    TSourceModule* M = Unit("Case" + std::to_string(N++));
    ParseForm(M, std::string("object F: TF\n  ") + C.Line + "\nend\n");
    TDfmObject* F = Object(M, "F");
    ASSERT_NE(F, nullptr) << C.Line;
    EXPECT_EQ(F->ShowHint(), C.ShowHint) << C.Line;
    EXPECT_EQ(F->BorderStyle(), C.Border) << C.Line;
    EXPECT_EQ(F->Position(), C.Position) << C.Line;
  }
}

TEST_F(DfmParserTest, ChildObjectKeywordsDependOnTheCompiler) {
  struct TCase {
    CV Compiler;
    const char* Keyword;
    bool Child;
  };
  // The cases come in pairs on both sides of a boundary: inline opens a child object from D5 on,
  // inherited from D2 on. A new case for a keyword should keep such a pair, since one side alone
  // would not show the boundary.
  const TCase Cases[] = {
      {CV::D4, "inline", false},
      {CV::D5, "inline", true},
      {CV::D1, "inherited", false},
      {CV::D2, "inherited", true},
  };
  for (const TCase& C : Cases) {
    // Starts over with the compiler of the case. It has to come before Unit, because the module
    // must belong to the new run; this also lets each pass use the name Unit1 again.
    Restart(C.Compiler);
    TSourceModule* M = Unit("Unit1");
    ParseForm(M, std::string("object Form1: TForm1\n  ") + C.Keyword +
                     " Frame1: TFrame1\n    Left = 1\n  end\nend\n");
    // Where the keyword is unknown, the parse must still finish without an error: Form1 exists and
    // just the child is absent.
    EXPECT_EQ(Object(M, "Frame1") != nullptr, C.Child) << C.Keyword;
    ASSERT_NE(Object(M, "Form1"), nullptr);
  }
}

// --- Inherited forms ---------------------------------------------------------------------------

TEST_F(DfmParserTest, InheritedFormsAreLinkedToTheirAncestorsForms) {
  // The ancestor's unit, whose form file is parsed first.
  TSourceModule* BaseUnit = Unit("BaseUnit");
  TPascalType* BaseClass = Class(BaseUnit, BaseUnit->ModuleIndex(), "TBaseForm");
  // Declared in the ancestor class and not in TDerivedForm, so a mark from the derived form proves
  // that the lookup climbs the class chain.
  TPascalField* OkButton = Field(BaseClass, "OkButton");
  ParseForm(BaseUnit,
            "object BaseForm: TBaseForm\n"
            "  object OkButton: TButton\n"
            "  end\n"
            "end\n");
  TDfmObject* BaseForm = Object(BaseUnit, "BaseForm");
  ASSERT_NE(BaseForm, nullptr);
  EXPECT_EQ(BaseForm->AncestorForm(), nullptr);

  // A component of the ancestor's class on another form is no ancestor form.
  TSourceModule* Host = Unit("Host");
  // Makes the class known to this unit without declaring it again, so the object below binds to
  // the same type and not to a placeholder.
  FinderOf(Host)->AddSymbol(BaseClass);
  ParseForm(Host,
            "object HostForm: THostForm\n"
            "  object Embedded: TBaseForm\n"
            "  end\n"
            "end\n");
  // A precondition for the ancestor check further down. There are now two objects of type
  // TBaseForm, and this one was parsed last; a search that takes any object of the ancestor's
  // class could pick it instead of BaseForm.
  ASSERT_EQ(Object(Host, "Embedded")->DfmType(), BaseClass);

  TSourceModule* Derived = Unit("Derived");
  FinderOf(Derived)->AddSymbol(BaseClass);
  // The last argument is the ancestor class. The link between the forms follows it: TDerivedForm
  // leads to TBaseForm, and that class leads to the object BaseForm.
  TPascalType* DerivedClass = Class(Derived, Derived->ModuleIndex(), "TDerivedForm", BaseClass);
  TPascalStrucProcedure* Click = Method(DerivedClass, "DerivedClick");
  ParseForm(Derived, ReadBytes(FormFixture("Derived.dfm")));
  TDfmObject* DerivedForm = Object(Derived, "DerivedForm");
  ASSERT_NE(DerivedForm, nullptr);
  EXPECT_TRUE(DerivedForm->IsFormInherited());
  EXPECT_EQ(DerivedForm->DfmType(), DerivedClass);
  EXPECT_EQ(DerivedForm->AncestorForm(), BaseForm);
  // Members of the ancestor class are found through the derived class.
  EXPECT_TRUE(OkButton->FormRef());
  EXPECT_TRUE(Click->FormRef());
  EXPECT_TRUE(Object(Derived, "OkButton")->HasOnClickEvent());

  // A form that is not inherited gets no ancestor form, whatever its class.
  TSourceModule* Plain = Unit("Plain");
  FinderOf(Plain)->AddSymbol(DerivedClass);
  // The class has an ancestor that has a form, so the keyword object, in place of inherited, is
  // what keeps the link empty.
  ParseForm(Plain, "object Other: TDerivedForm\nend\n");
  EXPECT_EQ(Object(Plain, "Other")->AncestorForm(), nullptr);
}

TEST_F(DfmParserTest, ABrokenInheritedFormIsStillLinkedToItsAncestor) {
  TSourceModule* BaseUnit = Unit("BaseUnit");
  TPascalType* BaseClass = Class(BaseUnit, BaseUnit->ModuleIndex(), "TBaseForm");
  ParseForm(BaseUnit, "object BaseForm: TBaseForm\nend\n");

  TSourceModule* Derived = Unit("Derived");
  Class(Derived, Derived->ModuleIndex(), "TDerivedForm", BaseClass);
  // The error is on row 2, after the object line with its name and class was read. The link must
  // therefore be there even though the parse ended with an exception.
  const std::string Msg = FormError(Derived,
                                    "inherited DerivedForm: TDerivedForm\n"
                                    "  Left = *\n"
                                    "end\n");
  EXPECT_THAT(Msg, StartsWith(FormSyntaxErrorText(SE::seFormValueOperator) + "*) at Derived.dfm row 2"));
  ASSERT_NE(Object(Derived, "DerivedForm"), nullptr);
  EXPECT_EQ(Object(Derived, "DerivedForm")->AncestorForm(), Object(BaseUnit, "BaseForm"));
}

// --- Syntax errors
// ----------------------------------------------------------------------------------

TEST_F(DfmParserTest, BrokenFormFilesGetTheirNumberedErrors) {
  struct TCase {
    const char* Form;
    TSyntaxError Error;
    const char* Expected;  // what follows "(": the token, ")" and the row
  };
  // The expected texts contain the unit name, E0 to E13, which comes from the position in the
  // table. A case inserted in the middle shifts the names of all that follow. Where the file ends
  // too early there is no token, so those texts begin with the closing parenthesis.
  const TCase Cases[] = {
      {"object\n", SE::seFormEndOfFile, ") at E0.dfm row 1"},
      {"object 123\nend\n", SE::seFormObjectNameMissing, "123) at E1.dfm row 1"},
      {"object Form1: 5\nend\n", SE::seFormTypeNameMissing, "5) at E2.dfm row 1"},
      {"object Form1 = TForm1\nend\n", SE::seFormObjectLineToken, "=) at E3.dfm row 1"},
      {"object F: TF\n  Items = <\n    thing\n  end>\nend\n", SE::seFormCollectionWord,
       "thing) at E4.dfm row 3"},
      {"object F: TF\n  Items = <\n    5\n  end>\nend\n", SE::seFormCollectionToken,
       "5) at E5.dfm row 3"},
      {"object F: TF\n  Items = <\n", SE::seFormCollectionEndOfFile, ") at E6.dfm row 2"},
      {"object F: TF\n  Left = *\nend\n", SE::seFormValueOperator, "*) at E7.dfm row 2"},
      {"object F: TF\n  Left = >\nend\n", SE::seFormValueOperator, ">) at E8.dfm row 2"},
      {"object F: TF\n  Left = /\nend\n", SE::seFormValueOperator, "/) at E9.dfm row 2"},
      {"object F: TF\n  Anchors = [akLeft\n", SE::seBracketsNotClosed, ") at E10.dfm row 2"},
      {"object F: TF\n  Lines = (\n    'a'\n", SE::seParensNotClosed, ") at E11.dfm row 3"},
      // The file ends inside an object.
      {"object F: TF\n  Left = 1\n", SE::seFormEndOfFile, ") at E12.dfm row 2"},
      {"object F: TF\n  object B: TB\n    Top = 2\n  end\n", SE::seFormEndOfFile,
       ") at E13.dfm row 4"},
  };
  int N = 0;
  for (const TCase& C : Cases) {
    TSourceModule* M = Unit("E" + std::to_string(N++));
    // Compares just the beginning, because the message goes on with an excerpt of the form file
    // after the row number.
    EXPECT_THAT(FormError(M, C.Form), StartsWith(FormSyntaxErrorText(C.Error) + C.Expected))
        << C.Form;
  }
}

TEST_F(DfmParserTest, TheErrorMessageShowsTheFormFileUpToTheRow) {
  TSourceModule* M = Unit("Unit1");
  // The first line is row 1, so Tag0 is on row 2, TagN on row N + 2 and Tag11 on row 13. The
  // broken object line appended after the loop is row 14.
  std::string Form = "object Form1: TForm1\n";
  for (int I = 0; I < 12; ++I)
    Form += "  Tag" + std::to_string(I) + " = " + std::to_string(I) + "\n";
  Form += "  object Button1 = TButton\n  end\nend\n";
  std::string Expected = FormSyntaxErrorText(SE::seFormObjectLineToken) + "=) at Unit1.dfm row 14...\r\n";
  // The excerpt shows the ten rows before the error and then the error row itself. Numbers are
  // padded to six columns: row 4 becomes "4", five blanks and then the line "  Tag2 = 2" with its
  // own indent.
  for (int Row = 4; Row <= 13; ++Row) {
    std::string Number = std::to_string(Row);
    Expected += Number + std::string(6 - Number.size(), ' ') + "  Tag" + std::to_string(Row - 2) +
                " = " + std::to_string(Row - 2) + "\r\n";
  }
  // The number takes six columns here too, and the line adds its two blanks of indent, which makes
  // six blanks after 14. The dots at the end stand for the rows that follow and are not shown.
  Expected += "14      object Button1 = TButton\r\n...";
  EXPECT_EQ(FormError(M, Form), Expected);
}

// For this compiler the sign < does not open a collection, so it is reported as a wrong operator
// in a value. The same text is a valid empty collection start for the compiler of the other tests.
TEST_F(DfmParserTest, ACollectionIsAnErrorForBP7) {
  Restart(CV::BP7);
  TSourceModule* M = Unit("Unit1");
  EXPECT_THAT(FormError(M, "object F: TF\n  Items = <>\nend\n"),
              StartsWith(FormSyntaxErrorText(SE::seFormValueOperator) + "<) at Unit1.dfm row 2"));
}

TEST_F(DfmParserTest, AfterABrokenFormTheNextFormParsesCleanly) {
  TSourceModule* M = Unit("Unit1");
  // Built directly and used for both forms, since the test is about state that stays in one parser
  // object between two calls of Parse.
  TDfmParser Parser(FinderOf(M), M->UsesIntf(), M->UsesImpl(), &M->StatusUsesIntf(),
                    &M->StatusUsesImpl());
  // Fails on the star while two objects are open, which is where leftover nesting would come from.
  std::stringstream Broken("object First: TFirst\n  object Inner: TInner\n    Left = *\n");
  EXPECT_THROW(Parser.Parse(&Broken, M->ModuleIndex()), EOwnHandledError);
  ASSERT_NE(Parser.Form(), nullptr);
  // The form stays available after the exception. Its name shows that the parser had taken it over
  // before it reached the error.
  EXPECT_EQ(Parser.Form()->Name(), "First");

  std::stringstream Good(
      "object Second: TSecond\n  object Child: TChild\n    Left = 3\n  end\nend\n");
  Parser.Parse(&Good, M->ModuleIndex());
  ASSERT_NE(Parser.Form(), nullptr);
  EXPECT_EQ(Parser.Form()->Name(), "Second");
  // Back at 0 after a complete form. A level left over from the broken one would also show below,
  // where Second must be at 1 and Child at 2.
  EXPECT_EQ(Parser.CurrLevel(), 0);
  TDfmObject* Second = Object(M, "Second");
  TDfmObject* Child = Object(M, "Child");
  ASSERT_NE(Second, nullptr);
  ASSERT_NE(Child, nullptr);
  EXPECT_EQ(Second->Level(), 1);
  EXPECT_TRUE(Second->IsForm());
  EXPECT_EQ(Child->Level(), 2);
  EXPECT_EQ(Child->Parent(), Second);
  EXPECT_EQ(Child->OwnerForm(), Second);
  EXPECT_EQ(Child->Left(), 3);
}

TEST_F(DfmParserTest, NestingDeeperThanTheParserFollowsIsAnErrorNotACrash) {
  // Opens Depth levels without closing them; a caller that wants a valid form adds the end lines
  // itself. Depth 2 gives "object O0: T" and "object O1: T", or two items that each open a further
  // collection.
  auto Nested = [](int Depth, bool Collections) {
    std::string S;
    for (int I = 0; I < Depth; ++I)
      S += Collections ? "item\n X = <\n" : "object O" + std::to_string(I) + ": T\n";
    return S;
  };
  TSourceModule* Deep = Unit("Deep");
  // Names count from O0, so O0 to O511 are 512 accepted levels and O512, the next one, is the
  // object reported. The limit has to strike before the missing end lines could be noticed,
  // otherwise a different error would come out.
  EXPECT_THAT(FormError(Deep, Nested(600, false)),
              StartsWith(FormSyntaxErrorText(SE::seFormNestedTooDeeply) + "O512)"));
  TSourceModule* DeepItems = Unit("DeepItems");
  // Collections nest through a path of their own, which needs the same limit. All items look
  // alike, so the message can show the word item but not the depth.
  EXPECT_THAT(FormError(DeepItems, "object F: TF\n  X = <\n" + Nested(600, true)),
              StartsWith(FormSyntaxErrorText(SE::seFormNestedTooDeeply) + "item)"));

  // Deep, but within reach.
  std::string Form = Nested(100, false);
  for (int I = 0; I < 100; ++I) Form += "end\n";
  TSourceModule* Fine = Unit("Fine");
  ParseForm(Fine, Form);
  // Stops here if the count is wrong, because back() below needs a list that is not empty. The
  // last object listed is the innermost, O99, at level 100.
  ASSERT_EQ(Objects(Fine).size(), 100u);
  EXPECT_EQ(Objects(Fine).back()->Level(), 100);
}

// --- Binary forms -------------------------------------------------------------------------------

TEST_F(DfmParserTest, ABinaryFormGivesTheSameObjectsAsItsTextForm) {
  TMainUnit Text = DeclareMainUnit("TextUnit");
  ParseForm(Text.Unit, ReadBytes(FormFixture("Main.dfm")));
  // A second set under another name, so both forms stay in memory and can be compared object by
  // object. Its types are separate from those of TextUnit.
  TMainUnit Binary = DeclareMainUnit("BinaryUnit");
  ParseForm(Binary.Unit, TextFormToBinary(ReadBytes(FormFixture("Main.dfm"))));
  EXPECT_TRUE(Binary.Unit->FormBinary());
  EXPECT_FALSE(Text.Unit->FormBinary());

  const auto T = Objects(Text.Unit);
  const auto B = Objects(Binary.Unit);
  // Must stop the test on a difference, since the loop uses one index for both lists.
  ASSERT_EQ(T.size(), B.size());
  for (std::size_t I = 0; I < T.size(); ++I) {
    SCOPED_TRACE(T[I]->Name());
    EXPECT_EQ(B[I]->Name(), T[I]->Name());
    EXPECT_EQ(B[I]->Level(), T[I]->Level());
    EXPECT_EQ(B[I]->IsFormInherited(), T[I]->IsFormInherited());
    ASSERT_NE(B[I]->DfmType(), nullptr);
    // Compares names and not pointers, because each unit has its own declaration of the class.
    // Caption keys can be compared directly, as both forms were read in the same run.
    EXPECT_EQ(B[I]->DfmType()->Name(), T[I]->DfmType()->Name());
    EXPECT_EQ(PropValues(B[I]), PropValues(T[I]));
    EXPECT_EQ(B[I]->CaptionKeyCS(), T[I]->CaptionKeyCS());
  }
  EXPECT_EQ(Object(Binary.Unit, "MainForm")->DfmType(), Binary.FormClass);
  EXPECT_TRUE(Binary.OkButtonClick->FormRef());
}

TEST_F(DfmParserTest, ATruncatedBinaryFormIsALoadingError) {
  const std::string Bytes = TextFormToBinary(ReadBytes(FormFixture("Main.dfm")));
  TSourceModule* M = Unit("Unit1");
  const std::string Path = Temp / "Unit1.dfm";
  // Every length within the header and the first object, then a sample
  // through the rest, and every length just short of the end.
  std::vector<std::size_t> Lengths;
  // With 1000 bytes this takes 0 to 95, then the multiples of 7, and every length from 977 to 999.
  // The full length is left out, because that form is valid; 0 stands for an empty file.
  for (std::size_t Length = 0; Length < Bytes.size(); ++Length)
    if (Length < 96 || Length % 7 == 0 || Length + 24 > Bytes.size()) Lengths.push_back(Length);
  for (std::size_t Length : Lengths) {
    WriteBytes(Path, std::string_view(Bytes).substr(0, Length));
    // Caught by hand so that the message can be checked as well as the type. An exception of
    // another type is not caught here and fails the test.
    try {
      LoadAndParse(M, Path);
      ADD_FAILURE() << "no error at length " << Length;
    } catch (const EOwnHandledError& E) {
      // With why: empty, of no form's format, or a broken binary form.
      EXPECT_THAT(std::string(E.what()), StartsWith("Error loading " + Path + ": ")) << Length;
    }
  }
  // One module takes all the attempts, so a single object left by any of them would show here.
  // This differs from a broken text form, whose objects read before the error remain.
  EXPECT_TRUE(Objects(M).empty());
}

// --- Through the source module ------------------------------------------------------------------

constexpr std::string_view kFormUnit =
    "unit Unit1;\n"
    "\n"
    "interface\n"
    "\n"
    "uses Forms, StdCtrls;\n"
    "\n"
    "type\n"
    "  TForm1 = class(TForm)\n"
    "    Button1: TButton;\n"
    "    procedure Button1Click(Sender: TObject);\n"
    "  end;\n"
    "\n"
    "var\n"
    "  Form1: TForm1;\n"
    "\n"
    "implementation\n"
    "\n"
    "{$R *.dfm}\n"
    "\n"
    "procedure TForm1.Button1Click(Sender: TObject);\n"
    "begin\n"
    "end;\n"
    "\n"
    "end.\n";

// The names must agree with kFormUnit: Form1 with its class TForm1, Button1 with the field and
// Button1Click with the method. Changing one of the two texts alone breaks the binding test.
constexpr std::string_view kFormText =
    "object Form1: TForm1\n"
    "  Caption = 'Form1'\n"
    "  object Button1: TButton\n"
    "    Caption = '&Go'\n"
    "    OnClick = Button1Click\n"
    "  end\n"
    "end\n";

TEST_F(DfmParserTest, TheSourceModuleParsesTheUnitsTextOrBinaryFormFile) {
  for (bool Binary : {false, true}) {
    SCOPED_TRACE(Binary ? "binary" : "text");
    // Each pass examines a unit with the same name and path, so the run starts afresh and nothing
    // of the text pass can satisfy the binary one.
    Restart(CV::D12Win32);
    // The form file has to be on disk before the unit is examined, because the source module loads
    // it during that step.
    WriteBytes(Temp / "Unit1.dfm", Binary ? TextFormToBinary(kFormText) : std::string(kFormText));
    TSourceModule* Root = ExamineText("Unit1.pas", kFormUnit, SF::sfUnit);
    EXPECT_TRUE(Root->FormLoaded());
    EXPECT_EQ(Root->FormBinary(), Binary);
    const auto Objs = Objects(Root);
    ASSERT_EQ(Objs.size(), 2u);
    EXPECT_EQ(Objs[0]->Name(), "Form1");
    EXPECT_EQ(Objs[1]->Name(), "Button1");
    EXPECT_EQ(Objs[1]->Parent(), Objs[0]);
    EXPECT_TRUE(Objs[1]->HasOnClickEvent());
    EXPECT_EQ(CaptionOf(Objs[1]), "&Go");
  }
}

TEST_F(DfmParserTest, TheSourceModuleStopsOnABrokenOrTruncatedFormFile) {
  // The second line has a semicolon where the colon belongs, and so the semicolon is the token in
  // the message, on row 2.
  WriteBytes(Temp / "Unit1.dfm", "object Form1: TForm1\n  object Button1; TButton\n  end\nend\n");
  EXPECT_THAT(ErrorOf("Unit1.pas", kFormUnit, SF::sfUnit),
              StartsWith(FormSyntaxErrorText(SE::seFormObjectLineToken) + ";) at Unit1.dfm row 2...\r\n"));

  Restart(CV::D12Win32);
  const std::string Bytes = TextFormToBinary(kFormText);
  // Half of the bytes keep the start of the file, so it is still taken for a binary form and fails
  // inside. The message can be compared in full, as no excerpt follows it.
  WriteBytes(Temp / "Unit1.dfm", Bytes.substr(0, Bytes.size() / 2));
  EXPECT_EQ(ErrorOf("Unit1.pas", kFormUnit, SF::sfUnit),
            "Error loading " + Temp / "Unit1.dfm" +
                ": broken binary form (unexpected end of the form)");
}

TEST_F(DfmParserTest, TheSourceModulesFormIsBoundToTheClassTheUnitDeclares) {
  WriteBytes(Temp / "Unit1.dfm", std::string(kFormText));
  TSourceModule* Root = ExamineText("Unit1.pas", kFormUnit, SF::sfUnit);
  TPascalType* FormClass = nullptr;
  for (std::int32_t I = 0; I < Ids->TypesList->NumItems(); ++I) {
    auto* T = static_cast<TPascalType*>(Ids->TypesList->GetItem(I));
    // The module is checked besides the name, since a type with the same name could also come from
    // elsewhere, for example a placeholder without a location.
    if (T->Name() == "TForm1" && T->DeclarationBeginsLoc().Module == Root->ModuleIndex())
      FormClass = T;
  }
  // Skipping also leaves the test function, so the null pointer is not used below. The check for
  // members matters as well: without them the two lookups by name could find nothing.
  if (FormClass == nullptr || !FormClass->HasMembers())
    GTEST_SKIP() << "the code parser does not record class declarations yet";
  TDfmObject* Form = Object(Root, "Form1");
  ASSERT_NE(Form, nullptr);
  EXPECT_EQ(Form->DfmType(), FormClass);
  // Members are looked up by the key of the name in lower case; the spelling Button1 of the source
  // is not used for it.
  auto* Field = FormClass->GetTypeMember(G->StringTable->GetKey("button1"), nullptr, {}, false, -1,
                                         false);
  auto* Handler = FormClass->GetTypeMember(G->StringTable->GetKey("button1click"), nullptr, {},
                                           false, -1, false);
  ASSERT_NE(Field, nullptr);
  ASSERT_NE(Handler, nullptr);
  EXPECT_TRUE(Field->FormRef());
  EXPECT_TRUE(Handler->FormRef());
}

// --- The corpus
// --------------------------------------------------------------------------------------

TEST_F(DfmParserTest, EveryFormFileOfTheCorpusParsesAsTextAndAsBinary) {
  const std::filesystem::path Corpus = KORVANE_CORPUS_DIR;
  std::error_code Ec;
  // Passing the error code makes a missing folder a skipped test and not an exception.
  if (!std::filesystem::is_directory(Corpus, Ec)) GTEST_SKIP() << "no corpus at " << Corpus;
  std::vector<std::string> Files;
  // Moves on with increment(Ec) instead of ++, which would throw on a folder that cannot be read.
  // An error ends the loop, and the files collected up to then are still tested.
  for (auto It = std::filesystem::recursive_directory_iterator(Corpus, Ec);
       !Ec && It != std::filesystem::recursive_directory_iterator(); It.increment(Ec)) {
    if (!It->is_regular_file()) continue;
    const std::string Ext = AsciiLowerCase(It->path().extension().string());
    if (Ext == ".dfm" || Ext == ".fmx") Files.push_back(It->path().string());
  }
  // The order of a directory walk is unspecified. Sorting gives each file the same number, and so
  // the same unit names, on each run over the same files.
  std::sort(Files.begin(), Files.end());
  if (Files.empty()) GTEST_SKIP() << "no form files in " << Corpus;

  int Dfm = 0;
  int N = 0;
  for (const std::string& Path : Files) {
    SCOPED_TRACE(Path);
    TSourceModule* Text = Unit("CorpusText" + std::to_string(N));
    // The first file that fails ends the whole test; the trace above puts its path into the
    // message.
    ASSERT_NO_THROW(LoadAndParse(Text, Path));
    const auto TextObjects = Objects(Text);
    EXPECT_FALSE(TextObjects.empty());
    EXPECT_EQ(TextObjects.front()->Level(), 1);

    // The same form saved in binary form.
    TSourceModule* Binary = Unit("CorpusBinary" + std::to_string(N));
    std::string Bytes;
    ASSERT_NO_THROW(Bytes = TextFormToBinary(ReadBytes(Path)));
    ASSERT_NO_THROW(ParseForm(Binary, Bytes));
    const auto BinaryObjects = Objects(Binary);
    // Required before the loop below, which reads both lists with one index.
    ASSERT_EQ(BinaryObjects.size(), TextObjects.size());
    for (std::size_t I = 0; I < TextObjects.size(); ++I) {
      EXPECT_EQ(BinaryObjects[I]->Name(), TextObjects[I]->Name());
      EXPECT_EQ(BinaryObjects[I]->Level(), TextObjects[I]->Level());
      EXPECT_EQ(BinaryObjects[I]->Left(), TextObjects[I]->Left());
    }
    // Counted at the end of the pass, because both unit names of a file use the same number.
    ++N;
    if (AsciiLowerCase(std::filesystem::path(Path).extension().string()) == ".dfm") ++Dfm;
  }
  // Writes the counts into the test report, so a corpus that has shrunk can be noticed although
  // the test still passes.
  RecordProperty("DfmFiles", Dfm);
  RecordProperty("FormFiles", N);
  // The difference is the number of .fmx files, since the collecting loop accepts just these two
  // extensions.
  std::cout << "[ corpus   ] " << Dfm << " .dfm and " << (N - Dfm) << " .fmx form files parsed\n";
}

}  // namespace
}  // namespace dfmtest
