// Routines outside type bodies: interface headings matched with their
// implementations, overloads, methods, nested routines, forward and
// external declarations, asm and BP7 inline bodies, parameters of every
// kind, anonymous methods, code-path counts, and the numbered syntax errors
// of headings, parameter lists and bodies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/symbols/PascalType.h"
#include "engine/symbols/Variables.h"
#include "parser/CodeParserTestSupport.h"

namespace parsertest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using EF = TElementFlags;
using D = TDirective;

std::string Fixture(const std::string& Name) { return ParserFixture("subprogs/" + Name); }

class SubprogRun : public ParserRun {
 protected:
  // Every subprogram of the run named Name, in the order they were made.
  std::vector<TAbsSubprog*> Subs(std::string_view Name) const {
    std::vector<TAbsSubprog*> R;
    for (const auto* L : {&Ids->ProcsList, &Ids->FuncsList, &Ids->StrucProcsList,
                          &Ids->StrucFuncsList, &Ids->ConstructorsList, &Ids->DestructorsList,
                          &Ids->OperatorsList}) {
      for (std::int32_t I = 0; I < (*L)->NumItems(); ++I) {
        auto* S = static_cast<TAbsSubprog*>((*L)->GetItem(I));
        if (S == nullptr) continue;
        // A generic method is known as Name<...>.
        const std::string N = S->Name();
        if (N == Name || (Name.find('<') == std::string_view::npos &&
                          N.size() > Name.size() && N.compare(0, Name.size(), Name) == 0 &&
                          N[Name.size()] == '<'))
          R.push_back(S);
      }
    }
    return R;
  }
  // The one subprogram named Name (a failure when there is not exactly
  // one).
  TAbsSubprog* Sub(std::string_view Name) const {
    auto R = Subs(Name);
    EXPECT_EQ(R.size(), 1u) << Name;
    return R.size() == 1 ? R[0] : nullptr;
  }
  static std::vector<std::string> ParamNames(const TAbsSubprog* S) {
    std::vector<std::string> R;
    if (S->ParamList() != nullptr)
      for (const TPascalParameter* P : *S->ParamList()) R.push_back(P->Name());
    return R;
  }
  static std::vector<TElementFlags> ParamKinds(const TAbsSubprog* S) {
    std::vector<TElementFlags> R;
    if (S->ParamList() != nullptr)
      for (const TPascalParameter* P : *S->ParamList()) R.push_back(P->ParamType());
    return R;
  }
  std::vector<TExpandedLine> Lines(const ILocList& L) const {
    std::vector<TExpandedLine> R;
    for (int I = 0; I < L->GetCount(); ++I) R.push_back(L->GetLocation(I).Line);
    return R;
  }
  // A unit with the given interface and implementation parts.
  static std::string UnitText(std::string_view Intf, std::string_view Impl) {
    return "unit E;\ninterface\n" + std::string(Intf) + "\nimplementation\n" + std::string(Impl) +
           "\nend.\n";
  }
  // The error of a unit examined in a fresh run of the same compiler (a
  // module is examined once per run).
  std::string UnitError(std::string_view Intf, std::string_view Impl) {
    Restart(G->Compiler);
    return ErrorOf("E.pas", UnitText(Intf, Impl), SF::sfUnit);
  }
};

// --- Interface headings and their implementations --------------------------------------

TEST_F(SubprogRun, InterfaceRoutinesAreImplementedByTheirBodies) {
  TSourceModule* M = ExamineRoot(Fixture("Decls.pas"), SF::sfUnit);
  ASSERT_TRUE(M->ImplDone());

  // One element per routine: the body implements the declaration.
  TAbsSubprog* Plain = Sub("Plain");
  ASSERT_NE(Plain, nullptr);
  EXPECT_EQ(Plain->DeclarationBeginsLoc(), (TLoc{M->ModuleIndex(), 4}));
  EXPECT_EQ(Plain->Scope(), EF::efInterfaced_Scope);
  EXPECT_TRUE(Plain->Implemented());
  EXPECT_EQ(Plain->ImplementationBeginsLoc().Line, 22);
  EXPECT_EQ(Plain->CodeBeginsLoc().Line, 23);
  EXPECT_EQ(Plain->CodeEndsLoc().Line, 24);
  EXPECT_THAT(ParamNames(Plain), ElementsAre("A", "B"));
  EXPECT_THAT(ParamKinds(Plain), ElementsAre(EF::efValue_Param, EF::efConst_Param));
  for (const TPascalParameter* P : *Plain->ParamList()) EXPECT_EQ(P->SubProgOwner(), Plain);

  // The short form of an implementation heading (no parameters, no result).
  TAbsSubprog* Twice = Sub("Twice");
  ASSERT_NE(Twice, nullptr);
  EXPECT_TRUE(Twice->Implemented());
  EXPECT_EQ(Twice->ImplementationBeginsLoc().Line, 26);
  EXPECT_THAT(ParamNames(Twice), ElementsAre("X"));

  // The module's code ranges, one entry per body in source order.
  ASSERT_GE(M->SubWithCode().size(), 3u);
  EXPECT_EQ(M->SubWithCode()[2], Plain);
  EXPECT_EQ(M->SubCodeBegins()[2], 23);
  EXPECT_EQ(M->SubCodeEnds()[2], 24);
}

TEST_F(SubprogRun, OverloadImplementationsFindTheirDeclarationsByParameters) {
  TSourceModule* M = ExamineRoot(Fixture("Decls.pas"), SF::sfUnit);
  ASSERT_TRUE(M->ImplDone());
  auto Over = Subs("Over");
  ASSERT_EQ(Over.size(), 2u);
  EXPECT_THAT(ParamNames(Over[0]), ElementsAre("X"));
  // Implemented in the other order than declared.
  EXPECT_TRUE(Over[0]->Implemented());
  EXPECT_TRUE(Over[1]->Implemented());
  EXPECT_EQ(Over[1]->ImplementationBeginsLoc().Line, 13);
  EXPECT_EQ(Over[0]->ImplementationBeginsLoc().Line, 17);
  EXPECT_TRUE(Over[0]->IsOverloaded());
}

TEST_F(SubprogRun, OverloadsAreMatchedByParameterTypes) {
  TSourceModule* M = ExamineRoot(Fixture("Methods.pas"), SF::sfUnit);
  ASSERT_TRUE(M->ImplDone());
  auto P = Subs("P");
  ASSERT_EQ(P.size(), 2u);
  ASSERT_NE(P[0]->GetParam(0)->PasType(), nullptr);
  EXPECT_EQ(P[0]->GetParam(0)->PasType()->Name(), "TA");
  // P(X: TB) comes first in the implementation.
  EXPECT_EQ(P[1]->ImplementationBeginsLoc().Line, 52);
  EXPECT_EQ(P[0]->ImplementationBeginsLoc().Line, 56);
}

TEST_F(SubprogRun, UnmatchedOverloadHeadingKeepsTheRoutineItsNameGives) {
  // Written parameters that match neither declaration: the first
  // declaration (the one the name finds) is implemented, and its
  // parameters are visible in the body.
  ExamineText("E.pas",
              UnitText("procedure Q(A: Integer); overload;\nprocedure Q(B: Integer); overload;",
                       "procedure Q(C: Integer);\nbegin\n  A := 1;\nend;"),
              SF::sfUnit);
  auto Q = Subs("Q");
  ASSERT_EQ(Q.size(), 2u);
  EXPECT_TRUE(Q[0]->Implemented());
  EXPECT_FALSE(Q[1]->Implemented());
  EXPECT_EQ(Q[0]->ImplementationBeginsLoc().Line, 5);
  const TPascalParameter* A = Q[0]->GetParam(0);
  ASSERT_NE(A->RefList(), nullptr);
  ASSERT_GT(A->RefList()->Count(), 0);
  EXPECT_EQ(A->RefList()->List()[0].Loc.Line, 7);
}

TEST_F(SubprogRun, OverloadedOperatorsAreMatchedByTheirParameters) {
  TSourceModule* M = ExamineRoot(Fixture("Operators.pas"), SF::sfUnit);
  ASSERT_TRUE(M->ImplDone());
  auto Implicit = Subs("Implicit");
  ASSERT_EQ(Implicit.size(), 2u);
  // Implicit(A: TMoney) is implemented first.
  EXPECT_TRUE(Implicit[0]->Implemented());
  EXPECT_TRUE(Implicit[1]->Implemented());
  EXPECT_EQ(Implicit[1]->ImplementationBeginsLoc().Line, 14);
  EXPECT_EQ(Implicit[0]->ImplementationBeginsLoc().Line, 19);
  TAbsSubprog* Add = Sub("Add");
  ASSERT_NE(Add, nullptr);
  EXPECT_TRUE(Add->Implemented());
  EXPECT_EQ(Add->NumParameters(), 2);
}

TEST_F(SubprogRun, MethodsAreFoundThroughTheirQualifiedNames) {
  TSourceModule* M = ExamineRoot(Fixture("Methods.pas"), SF::sfUnit);
  ASSERT_TRUE(M->ImplDone());
  // TFoo<T>.Bar, a generic method of a generic class, a method of a nested
  // type, a constructor and a class method.
  struct TCase {
    const char* Name;
    TExpandedLine ImplLine;
  };
  for (const TCase& C : {TCase{"Bar", 28}, TCase{"Baz", 32}, TCase{"Deep", 36},
                         TCase{"Create", 40}, TCase{"Make", 44}, TCase{"V", 48}}) {
    auto S = Subs(C.Name);
    ASSERT_EQ(S.size(), 1u) << C.Name;
    EXPECT_TRUE(S[0]->Implemented()) << C.Name;
    EXPECT_EQ(S[0]->ImplementationBeginsLoc().Line, C.ImplLine) << C.Name;
    EXPECT_NE(S[0]->Owner(), nullptr) << C.Name;
  }
  // The implementation heading may repeat the declaration's directives.
  EXPECT_TRUE(Sub("V")->HasDirective(D::pdDynamic));
}

TEST_F(SubprogRun, ExternalAndForwardHeadingsKeepTheInterfaceScope) {
  TSourceModule* M = ExamineRoot(Fixture("Decls.pas"), SF::sfUnit);
  ASSERT_TRUE(M->ImplDone());
  TAbsSubprog* Ext = Sub("Ext");
  ASSERT_NE(Ext, nullptr);
  for (D Dir : {D::pdStdcall, D::pdExternal, D::pdName, D::pdDelayed})
    EXPECT_TRUE(Ext->HasDirective(Dir)) << static_cast<int>(Dir);
  // External routines count as implemented where they are declared, with
  // no code.
  EXPECT_TRUE(Ext->Implemented());
  EXPECT_EQ(Ext->ImplementationBeginsLoc().Line, 8);
  EXPECT_EQ(Ext->CodeBeginsLoc(), UndefinedLoc);
  // The heading after it is still declared in the interface.
  EXPECT_EQ(Sub("After")->Scope(), EF::efInterfaced_Scope);

  // external 'lib' index 3 name 'x' delayed in the implementation part.
  TAbsSubprog* Imported = Sub("Imported");
  ASSERT_NE(Imported, nullptr);
  for (D Dir : {D::pdExternal, D::pdIndex, D::pdName, D::pdDelayed})
    EXPECT_TRUE(Imported->HasDirective(Dir)) << static_cast<int>(Dir);

  // external 'lib' name 'x' dependency 'a', 'b': the libraries a static
  // library needs.
  TAbsSubprog* Linked = Sub("Linked");
  ASSERT_NE(Linked, nullptr);
  for (D Dir : {D::pdCdecl, D::pdExternal, D::pdName, D::pdDependency})
    EXPECT_TRUE(Linked->HasDirective(Dir)) << static_cast<int>(Dir);
}

TEST_F(SubprogRun, ForwardHeadingsInTheInterfaceKeepItsScope) {
  ExamineText("E.pas",
              UnitText("procedure F; forward;\nprocedure G;", "procedure F;\nbegin\nend;\n"
                                                              "procedure G;\nbegin\nend;"),
              SF::sfUnit);
  EXPECT_TRUE(Sub("F")->HasDirective(D::pdForward));
  EXPECT_EQ(Sub("G")->Scope(), EF::efInterfaced_Scope);
  EXPECT_TRUE(Sub("G")->Implemented());
}

TEST_F(SubprogRun, CallingConventionsAndRepeatedMethodDirectivesAreAccepted) {
  TSourceModule* M = ExamineRoot(Fixture("Decls.pas"), SF::sfUnit);
  ASSERT_TRUE(M->ImplDone());
  TAbsSubprog* C = Sub("Conventions");
  ASSERT_NE(C, nullptr);
  for (D Dir : {D::pdPascal, D::pdExport, D::pdNear})
    EXPECT_TRUE(C->HasDirective(Dir)) << static_cast<int>(Dir);

  // Directive words of method declarations on implementation headings and
  // on the headings of an interface part: no syntax error.
  const char* Headings[] = {
      "procedure S; dynamic; abstract;",     "procedure S; virtual; override;",
      "procedure S; reintroduce; overload;", "procedure S; static; final;",
      "procedure S; message 12;",            "procedure S; cdecl; varargs;",
      "procedure S; assembler; far;",        "procedure S; safecall; register; platform;",
      "procedure S; deprecated 'gone';",     "procedure S; experimental; library;",
  };
  for (const char* H : Headings) {
    EXPECT_EQ(UnitError("", std::string(H) + "\nbegin\nend;"), "") << H;
    EXPECT_EQ(UnitError(H, ""), "") << H;
  }
}

// --- Nested routines and bodies -----------------------------------------------------------

TEST_F(SubprogRun, NestedRoutinesBelongToTheirEnclosingRoutine) {
  TSourceModule* M = ExamineRoot(Fixture("Decls.pas"), SF::sfUnit);
  ASSERT_TRUE(M->ImplDone());
  TAbsSubprog* After = Sub("After");
  ASSERT_NE(After, nullptr);
  EXPECT_EQ(Sub("Nested")->SubProgOwner(), After);
  EXPECT_EQ(Sub("UsesF")->SubProgOwner(), After);
  // The forward declaration and the body of NestedF are one element.
  TAbsSubprog* NestedF = Sub("NestedF");
  ASSERT_NE(NestedF, nullptr);
  EXPECT_TRUE(NestedF->IsForward());
  EXPECT_TRUE(NestedF->Implemented());
  EXPECT_EQ(NestedF->ImplementationBeginsLoc().Line, 43);
  EXPECT_EQ(NestedF->SubProgOwner(), After);
  EXPECT_EQ(After->NumLocalSubprogs(), 3u);
  EXPECT_EQ(After->CodeBeginsLoc().Line, 48);
  EXPECT_EQ(After->CodeEndsLoc().Line, 50);
}

TEST_F(SubprogRun, AsmBodiesAreReadToTheirEndAndReadTheirIdentifiers) {
  TSourceModule* M = ExamineRoot(Fixture("Decls.pas"), SF::sfUnit);
  ASSERT_TRUE(M->ImplDone());
  TAbsSubprog* Rol = Sub("Rol");
  ASSERT_NE(Rol, nullptr);
  EXPECT_TRUE(Rol->IsAsmMacro());
  EXPECT_TRUE(Rol->Implemented());
  EXPECT_EQ(Rol->CodeBeginsLoc().Line, 53);
  // @@end: is a label; the block ends at the end after it.
  EXPECT_EQ(Rol->CodeEndsLoc().Line, 58);
  // The parameter named in the block is read as assembler code.
  const TPascalParameter* A = Rol->GetParam(0);
  ASSERT_NE(A->RefList(), nullptr);
  bool AsmRead = false;
  for (std::int32_t I = 0; I < A->RefList()->Count(); ++I) {
    const TRef& R = A->RefList()->List()[static_cast<std::size_t>(I)];
    if (R.Has(TKindType::kfAsmCode) && R.IsRead() && R.Loc.Line == 54) AsmRead = true;
  }
  EXPECT_TRUE(AsmRead);
}

TEST_F(SubprogRun, EmptyBodiesAreRecordedWithOneCodePath) {
  TSourceModule* M = ExamineRoot(Fixture("Decls.pas"), SF::sfUnit);
  ASSERT_TRUE(M->ImplDone());
  // Over(S), Plain, Nested, UsesF and Conventions have empty bodies.
  const std::set<TExpandedLine> Empty{14, 23, 34, 40, 61};
  std::set<TExpandedLine> Found;
  for (TExpandedLine L : Lines(Structures.EmptyBlocks)) Found.insert(L);
  EXPECT_EQ(Found, Empty);
  EXPECT_EQ(Sub("Plain")->NumCodePaths(), 1u);
  EXPECT_EQ(Sub("Nested")->NumCodePaths(), 1u);
}

TEST_F(SubprogRun, CodePathsCountTheBranchesOfABody) {
  TSourceModule* M = ExamineRoot(Fixture("CodePaths.pas"), SF::sfUnit);
  ASSERT_TRUE(M->ImplDone());
  EXPECT_EQ(Sub("Empty")->NumCodePaths(), 1u);
  EXPECT_EQ(Sub("OneIf")->NumCodePaths(), 2u);
  EXPECT_EQ(Sub("IfElse")->NumCodePaths(), 2u);
  EXPECT_EQ(Sub("NestedIf")->NumCodePaths(), 3u);
  // A routine declared inside an anonymous method has a body of its own;
  // the enclosing body's count goes on after it.
  TAbsSubprog* Inner = Sub("Inner");
  ASSERT_NE(Inner, nullptr);
  EXPECT_EQ(Inner->SubProgOwner(), Sub("Anon"));
  EXPECT_EQ(Inner->NumCodePaths(), 1u);
  EXPECT_EQ(Sub("Anon")->NumCodePaths(), 2u);
}

TEST_F(SubprogRun, AnonymousMethodsNeedTheirCompilerAndAResultOnlyForFunctions) {
  const std::string Body =
      "procedure R;\nvar P: TProc;\nbegin\n  P := procedure(A: Integer)\n"
      "  begin\n  end;\nend;";
  EXPECT_EQ(UnitError("", Body), "");
  EXPECT_THAT(UnitError("", "procedure R;\nbegin\n  P := procedure: Integer begin end;\nend;"),
              HasSubstr(SyntaxErrorText(SE::seResultOrValueOutOfPlace)));
  EXPECT_THAT(UnitError("", "procedure R;\nbegin\n  P := procedure * begin end;\nend;"),
              HasSubstr(SyntaxErrorText(SE::seAnonymousMethodToken)));
}

// --- Parameters -------------------------------------------------------------------------------

TEST_F(SubprogRun, ParametersOfEveryKind) {
  TSourceModule* M = ExamineRoot(Fixture("Params.pas"), SF::sfUnit);
  ASSERT_TRUE(M->ImplDone());
  TAbsSubprog* All = Sub("All");
  ASSERT_NE(All, nullptr);
  EXPECT_THAT(ParamNames(All), ElementsAre("A", "B", "C", "D", "E", "F", "G", "H", "out", "I"));
  EXPECT_THAT(ParamKinds(All),
              ElementsAre(EF::efValue_Param, EF::efConst_Param, EF::efVar_Param, EF::efOut_Param,
                          EF::efUntypedConst_Param, EF::efUntypedVar_Param,
                          EF::efUntypedOut_Param, EF::efValue_Param, EF::efValue_Param,
                          EF::efConst_Param));
  for (const TPascalParameter* P : *All->ParamList()) {
    EXPECT_EQ(P->IsDefaultParam(), P->Name() == "H") << P->Name();
    EXPECT_EQ(P->SubProgOwner(), All);
    EXPECT_EQ(P->Scope(), EF::efLocal_Scope);
  }
  EXPECT_EQ(All->DeclarationEndsLine(), 5);

  // A routine declared only in the implementation part gets its parameters
  // from its heading.
  TAbsSubprog* Fresh = Sub("Fresh");
  ASSERT_NE(Fresh, nullptr);
  EXPECT_THAT(ParamNames(Fresh), ElementsAre("A", "B", "C"));
  EXPECT_THAT(ParamKinds(Fresh),
              ElementsAre(EF::efValue_Param, EF::efValue_Param, EF::efUntypedVar_Param));
  EXPECT_EQ(Fresh->DeclarationEndsLine(), 15);

  // Open arrays, array of const, constref (a parameter mode unless a name
  // follows), and a default after them.
  TAbsSubprog* Arrays = Sub("Arrays");
  ASSERT_NE(Arrays, nullptr);
  EXPECT_THAT(ParamNames(Arrays), ElementsAre("A", "B", "C", "D", "E", "constref"));
  EXPECT_THAT(ParamKinds(Arrays),
              ElementsAre(EF::efConst_Param, EF::efValue_Param, EF::efConst_Param,
                          EF::efVar_Param, EF::efValue_Param, EF::efValue_Param));
  for (const TPascalParameter* P : *Arrays->ParamList())
    EXPECT_EQ(P->IsDefaultParam(), P->Name() == "E") << P->Name();
  for (int I : {0, 1, 3})
    EXPECT_EQ(Arrays->GetParam(I)->PasTypeKind(), TPascalKindOfType::ktArrayDyn) << I;
  EXPECT_EQ(Arrays->DeclarationEndsLine(), 20);

  // Empty parentheses, in the interface and in the implementation.
  EXPECT_THAT(Lines(Structures.AnomalyMissingParams), ElementsAre(6, 10));
}

TEST_F(SubprogRun, DefaultParameterValuesNeedDelphi4) {
  const char* Intf = "procedure P(X: Integer = 1);";
  EXPECT_EQ(UnitError(Intf, ""), "");
  Restart(CV::D3);
  EXPECT_THAT(UnitError(Intf, ""), HasSubstr(SyntaxErrorText(SE::seCompilerTooOld)));
}

// --- Inline directives and BP7 inline bodies --------------------------------------------------

TEST_F(SubprogRun, InlineIsADirectiveFromDelphi2005) {
  ExamineText("E.pas", UnitText("function F: Integer; inline;", "function F;\nbegin\nend;"),
              SF::sfUnit);
  EXPECT_TRUE(Sub("F")->HasDirective(D::pdNewInline));
  Restart(CV::D7);
  EXPECT_THAT(UnitError("function F: Integer; inline;", ""),
              HasSubstr(SyntaxErrorText(SE::seIntfInlineTooOld)));
  EXPECT_THAT(UnitError("", "function F: Integer; inline;\nbegin\nend;"),
              HasSubstr(SyntaxErrorText(SE::seImplInlineTooOld)));
}

TEST_F(SubprogRun, Bp7InlineBodiesAreMachineCodeLists) {
  Restart(CV::BP7);
  TSourceModule* M = ExamineText(
      "E.pas",
      UnitText("procedure Cli; inline($FA);", "procedure Sti; inline(\n  $FB / $90);\n"
                                              "procedure After;\nbegin\nend;"),
      SF::sfUnit);
  ASSERT_TRUE(M->ImplDone());
  for (const char* Name : {"Cli", "Sti"}) {
    TAbsSubprog* S = Sub(Name);
    ASSERT_NE(S, nullptr);
    EXPECT_TRUE(S->HasDirective(D::pdInlineMacro)) << Name;
    EXPECT_TRUE(S->Implemented()) << Name;
  }
  EXPECT_EQ(Sub("Sti")->CodeEndsLoc().Line, 5);
  // The interface heading pushed nothing and changed no scope.
  EXPECT_EQ(Sub("Cli")->Scope(), EF::efInterfaced_Scope);
  EXPECT_TRUE(Sub("After")->Implemented());
  EXPECT_THAT(UnitError("", "procedure P; inline $FA;"),
              HasSubstr(SyntaxErrorText(SE::seInlineCodeParenMissing)));
  EXPECT_THAT(UnitError("", "procedure P; inline($FA"),
              HasSubstr(SyntaxErrorText(SE::seInlineCodeEndOfFile)));
}

// --- Syntax errors -----------------------------------------------------------------------------

TEST_F(SubprogRun, MalformedHeadingsRaiseTheirNumbers) {
  struct TCase {
    const char* Intf;
    const char* Impl;
    TSyntaxError Error;
  };
  // Units cut off in the middle of a construct.
  EXPECT_THAT(
      ErrorOf("E.pas", "unit E;\ninterface\nimplementation\nprocedure P;\nasm\n mov eax, 1\n",
              SF::sfUnit),
      HasSubstr(SyntaxErrorText(SE::seAsmEndOfFile)));
  Restart(CV::D12Win32);
  EXPECT_THAT(ErrorOf("E.pas", "unit E;\ninterface\nprocedure P(", SF::sfUnit),
              HasSubstr(SyntaxErrorText(SE::seParamListEndOfFile)));
  const TCase Cases[] = {
      {"procedure P; external 'a' read;", "", SE::seExternalDirectiveUnknown},
      {"procedure P; local;", "", SE::seLocalInInterface},
      {"procedure P; external const;", "", SE::seExternalReservedWord},
      {"procedure P; external *;", "", SE::seExternalToken},
      {"", "procedure P;\nprocedure Q.R;\nbegin\nend;\nbegin\nend;", SE::seQualifiedNameInRoutine},
      {"", "procedure TNope.R;\nbegin\nend;", SE::seImplOwnerUnknown},
      {"", "procedure P 5;\nbegin\nend;", SE::seImplNameToken},
      {"procedure P(A B: Integer);", "", SE::seParamNamesWithoutComma},
      {"procedure P(A", "", SE::seParamGroupEndOfFile},
      {"procedure P(var 5);", "", SE::seParamModifierToken},
      {"procedure P(A: Integer; *);", "", SE::seParamListToken},
      {"", "procedure begin;", SE::seImplNameMissing},
      {"", "constructor Create;\nbegin\nend;", SE::seImplKindUnknown},
      {"", "procedure P; foo;\nbegin\nend;", SE::seImplHeadingWord},
      {"", "procedure P; threadvar X: Integer;\nbegin\nend;", SE::seImplHeadingReservedWord},
      {"", "procedure P: Integer;\nbegin\nend;", SE::seImplResultOnProcedure},
      {"", "procedure P; 5\nbegin\nend;", SE::seImplHeadingToken},
      {"procedure begin;", "", SE::seIntfNameMissing},
      {"procedure P; foo;", "", SE::seIntfHeadingWord},
      {"procedure P; begin", "", SE::seIntfHeadingReservedWord},
      {"procedure P: Integer;", "", SE::seIntfResultOnProcedure},
      {"procedure P; 5", "", SE::seIntfHeadingToken},
      {"", "function F: begin;\nbegin\nend;", SE::seResultTypeReservedWord},
      {"", "function F: 5;\nbegin\nend;", SE::seResultTypeMissing},
      {"procedure P(A: begin);", "", SE::seParamTypeReservedWord},
      {"procedure P(A: 5);", "", SE::seParamTypeMissing},
  };
  for (const TCase& C : Cases) {
    EXPECT_THAT(UnitError(C.Intf, C.Impl), HasSubstr(SyntaxErrorText(C.Error)))
        << C.Intf << C.Impl;
  }
}

TEST_F(SubprogRun, AsmIsNoBodyForDotNetCompilers) {
  Restart(CV::D8NET);
  // (asm before any uses clause of the implementation part is
  // seAsmInHeaderForDotNet.)
  EXPECT_THAT(UnitError("", "uses SysUtils;\nprocedure P;\nasm\nend;"),
              HasSubstr(SyntaxErrorText(SE::seImplAsmForDotNet)));
}

// --- The corpus -------------------------------------------------------------------------------

TEST_F(SubprogRun, CorpusRoutinesRaiseNoSyntaxErrorOfTheirOwn) {
  const std::filesystem::path Corpus = KORVANE_CORPUS_DIR;
  if (!std::filesystem::is_directory(Corpus)) GTEST_SKIP() << "no corpus at " << Corpus;
  // The errors that routine headings, parameter lists and bodies raise.
  const std::set<TSyntaxError> Own{
      SE::seExternalDirectiveUnknown, SE::seLocalInInterface,        SE::seAsmEndOfFile,
      SE::seExternalReservedWord,     SE::seExternalToken,           SE::seExternalValueToken,
      SE::seQualifiedNameInRoutine,   SE::seImplOwnerUnknown,        SE::seImplNameToken,
      SE::seInlineCodeParenMissing,   SE::seInlineCodeEndOfFile,     SE::seParamNamesWithoutComma,
      SE::seParamGroupEndOfFile,      SE::seParamModifierToken,      SE::seParamListToken,
      SE::seParamListEndOfFile,       SE::seImplNameMissing,         SE::seImplKindUnknown,
      SE::seImplHeadingWord,          SE::seImplAsmForDotNet,        SE::seImplInlineTooOld,
      SE::seImplHeadingReservedWord,  SE::seImplResultOnProcedure,   SE::seImplHeadingToken,
      SE::seIntfNameMissing,          SE::seIntfHeadingWord,         SE::seIntfInlineTooOld,
      SE::seIntfHeadingReservedWord,  SE::seIntfResultOnProcedure,   SE::seIntfHeadingToken,
      SE::seResultTypeReservedWord,   SE::seResultTypeMissing,       SE::seParamTypeReservedWord,
      SE::seParamTypeMissing,         SE::seResultOrValueOutOfPlace, SE::seAnonymousMethodToken,
      SE::seAnonymousMethodEndOfFile};
  // The folders richest in routine constructs (generic and nested methods,
  // overloads, anonymous methods, external imports, asm bodies), so that
  // the scan stays short.
  const char* Folders[] = {"Spring4D/Source/Base", "Spring4D/Source/Extensions/Cryptography",
                           "Spring4D/Marshmallow/External/MongoDB"};
  std::vector<std::string> Failures;
  std::int32_t NumUnits = 0;
  for (const char* Folder : Folders) {
    if (!std::filesystem::is_directory(Corpus / Folder)) continue;
    for (const auto& E : std::filesystem::recursive_directory_iterator(Corpus / Folder)) {
      if (!E.is_regular_file() || E.path().extension() != ".pas") continue;
      ++NumUnits;
      Restart(CV::D12Win32);
      const std::string Message = ErrorOfFile(E.path().string());
      if (Own.count(SyntaxErrorIn(Message)) != 0) Failures.push_back(Message);
    }
  }
  EXPECT_GT(NumUnits, 0);
  EXPECT_THAT(Failures, ::testing::IsEmpty());
}

}  // namespace
}  // namespace parsertest
