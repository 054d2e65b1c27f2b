// Statements and control structures: the structures that if, case, for,
// while, repeat and try statements build (with their blocks, parents and
// labels), with statements and the members their items bring into scope,
// raise, goto, labels, Exit, inline variables and constants, the findings
// the parser records (empty blocks, code after Exit or raise), the code-path
// counts of bodies and the numbered syntax errors of statements.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/symbols/JumpLabel.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Variables.h"
#include "parser/CodeParserTestSupport.h"

namespace parsertest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using KT = TKindType;

std::string Fixture(const std::string& Name) { return ParserFixture("statements/" + Name); }

class StatementRun : public ParserRun {
 protected:
  // Examines a fixture and reads its "// @Name" markers.
  TSourceModule* Examine(const std::string& Name) {
    FMarks.clear();
    ReadMarks(Fixture(Name));
    TSourceModule* M = ExamineRoot(Fixture(Name), SF::sfUnit);
    EXPECT_TRUE(M->ImplDone());
    return M;
  }
  // The lines of an element's references that have the kind K (any kind
  // when K is kfNone).
  static std::vector<TExpandedLine> RefLines(const TAbsBaseElement* E, KT K = KT::kfNone) {
    std::vector<TExpandedLine> R;
    if (E == nullptr || E->RefList() == nullptr) return R;
    for (std::int32_t I = 0; I < E->RefList()->Count(); ++I) {
      const TRef& Ref = E->RefList()->List()[static_cast<std::size_t>(I)];
      if (K == KT::kfNone || Ref.Has(K)) R.push_back(Ref.Loc.Line);
    }
    return R;
  }

  // The one element named Name in a list of the run's identifiers.
  template <typename T>
  T* Named(const std::unique_ptr<TIdList>& L, std::string_view Name) const {
    T* Found = nullptr;
    int N = 0;
    for (std::int32_t I = 0; I < L->NumItems(); ++I) {
      auto* E = static_cast<T*>(L->GetItem(I));
      if (E != nullptr && E->Name() == Name) {
        Found = E;
        ++N;
      }
    }
    EXPECT_EQ(N, 1) << Name;
    return Found;
  }
  TAbsSubprog* Sub(std::string_view Name) const {
    for (const auto* L : {&Ids->ProcsList, &Ids->FuncsList})
      for (std::int32_t I = 0; I < (*L)->NumItems(); ++I) {
        auto* S = static_cast<TAbsSubprog*>((*L)->GetItem(I));
        if (S != nullptr && S->Name() == Name) return S;
      }
    ADD_FAILURE() << Name;
    return nullptr;
  }

  // The error that a unit with this implementation part raises for the
  // compiler, in a fresh run; "" when it parses.
  std::string ImplError(std::string_view Impl, CV Compiler = CV::D12Win32) {
    Restart(Compiler);
    return ErrorOf("E.pas", "unit E;\ninterface\nimplementation\n" + std::string(Impl) + "\nend.\n",
                   SF::sfUnit);
  }
};

// --- If and case -----------------------------------------------------------------------

TEST_F(StatementRun, IfStatementsBuildStructuresWithTheirBlocks) {
  Examine("Branches.pas");
  auto Ifs = Structs<TIfStructure>(Structures.IfStructures);
  // OnlyIf, IfElse, the two of Nested, the two of EmptyBranches.
  ASSERT_EQ(Ifs.size(), 6u);

  TIfStructure* Only = Ifs[0];
  EXPECT_EQ(Only->StartLoc().Line, Mark("OnlyIf"));
  EXPECT_EQ(Only->MainBlock()->StartLoc().Line, Mark("OnlyIfStop"));
  EXPECT_EQ(Only->StopLoc().Line, Mark("OnlyIfStop"));
  EXPECT_FALSE(Only->HasElseBlock());
  EXPECT_TRUE(Only->IsTopStructure());

  // then begin at the end of its line: the main block starts on the next.
  TIfStructure* WithElse = Ifs[1];
  EXPECT_EQ(WithElse->MainBlock()->StartLoc().Line, Mark("IfElseMain"));
  ASSERT_TRUE(WithElse->HasElseBlock());
  // An end first on its line before else: the main block stops on the line
  // above the end; else alone on its line: the else block starts on the
  // line after it.
  EXPECT_EQ(WithElse->MainBlock()->StopLoc().Line, Mark("IfElseMain"));
  EXPECT_EQ(WithElse->ElseBlock()->StartLoc().Line, Mark("IfElseElse") + 1);

  // The else of a nested if belongs to the inner one.
  TIfStructure* Outer = Ifs[2];
  TIfStructure* Inner = Ifs[3];
  EXPECT_EQ(Inner->StartLoc().Line, Mark("Inner"));
  EXPECT_EQ(Inner->ParentStructure(), Outer);
  EXPECT_TRUE(Inner->HasElseBlock());
  EXPECT_FALSE(Outer->HasElseBlock());
  EXPECT_THAT(Outer->MainBlock()->ChildStructures(), ElementsAre(Inner));

  // then ; and else ; are empty branches.
  EXPECT_THAT(Lines(Structures.EmptyIf), ElementsAre(Mark("EmptyThen"), Mark("EmptyElse")));
}

TEST_F(StatementRun, CaseStatementsBuildLabelsWithValuesAndRanges) {
  Examine("Branches.pas");
  auto Cases = Structs<TCaseStructure>(Structures.CaseStructures);
  ASSERT_EQ(Cases.size(), 2u);

  TCaseStructure* Numbers = Cases[0];
  EXPECT_EQ(Numbers->StartLoc().Line, Mark("Case"));
  ASSERT_EQ(Numbers->CaseLabels().size(), 3u);
  // 1..3, 5: one label with two items; literals name no element.
  EXPECT_EQ(Numbers->CaseLabels()[0]->CaseListsLow.size(), 2u);
  EXPECT_EQ(Numbers->CaseLabels()[1]->CaseListsLow.size(), 1u);
  EXPECT_FALSE(Numbers->CaseLabels()[1]->Empty);
  EXPECT_TRUE(Numbers->CaseLabels()[2]->Empty);
  EXPECT_FALSE(Numbers->HasElseBlock());
  for (const auto& L : Numbers->CaseLabels()) EXPECT_EQ(L->ParentCase(), Numbers);

  TCaseStructure* Colors = Cases[1];
  ASSERT_EQ(Colors->CaseLabels().size(), 2u);
  TCaseLabel* Range = Colors->CaseLabels()[0].get();
  EXPECT_EQ(Range->StartLoc().Line, Mark("Range"));
  ASSERT_EQ(Range->CaseListsLow.size(), 1u);
  ASSERT_NE(Range->CaseListsLow[0], nullptr);
  ASSERT_NE(Range->CaseListsHigh[0], nullptr);
  EXPECT_EQ(Range->CaseListsLow[0]->Name(), "clRed");
  EXPECT_EQ(Range->CaseListsHigh[0]->Name(), "clGreen");
  ASSERT_NE(Colors->SelectorType, nullptr);
  EXPECT_EQ(Colors->SelectorType->Name(), "TColor");
  // A label followed directly by else is empty; the else part is the last
  // label's else block.
  EXPECT_TRUE(Colors->CaseLabels()[1]->Empty);
  ASSERT_TRUE(Colors->HasElseBlock());
  // else last on its line: the else part starts on the next one.
  EXPECT_EQ(Colors->CaseLabels()[1]->ElseBlock()->StartLoc().Line, Mark("CaseElse"));
}

TEST_F(StatementRun, BranchesMultiplyTheCodePathsOfABody) {
  Examine("Branches.pas");
  struct TCase {
    const char* Sub;
    std::uint64_t Paths;
  };
  // if without else: 2; if-else: 2; an if inside an if's branch: 3; three
  // case branches without else: 4.
  for (const TCase& C : {TCase{"OnlyIf", 2}, TCase{"IfElse", 2}, TCase{"Nested", 3},
                         TCase{"EmptyBranches", 4}, TCase{"Cases", 4}})
    if (TAbsSubprog* S = Sub(C.Sub)) {
      EXPECT_EQ(S->NumCodePaths(), C.Paths) << C.Sub;
    }
}

// --- Loops ----------------------------------------------------------------------------

TEST_F(StatementRun, ForLoopsKnowTheirLoopVariables) {
  Examine("Loops.pas");
  auto Fors = Structs<TForStructure>(Structures.ForStructures);
  ASSERT_EQ(Fors.size(), 5u);
  struct TCase {
    const char* Mark;
    const char* Var;
    bool CountsDown;
  };
  // to, downto, for var, for in, for var in.
  const TCase Cases[] = {{"ForTo", "I", false},
                         {"ForDownto", "J", true},
                         {"ForVar", "K", false},
                         {"ForIn", "C", false},
                         {nullptr, "D", false}};
  for (std::size_t I = 0; I < 5; ++I) {
    SCOPED_TRACE(Cases[I].Var);
    if (Cases[I].Mark != nullptr) {
      EXPECT_EQ(Fors[I]->StartLoc().Line, Mark(Cases[I].Mark));
    }
    ASSERT_NE(Fors[I]->LoopVariable, nullptr);
    EXPECT_EQ(Fors[I]->LoopVariable->Name(), Cases[I].Var);
    EXPECT_TRUE(Fors[I]->LoopVariable->IsForLoopVar());
    EXPECT_EQ(Fors[I]->CountsDown, Cases[I].CountsDown);
    EXPECT_NE(Fors[I]->StopLoc(), UndefinedLoc);
  }
  // The inline loop variables are inline variables set by the header.
  for (const char* Name : {"K", "D"}) {
    auto* V = Named<TPascalVariable>(Ids->VarsList, Name);
    ASSERT_NE(V, nullptr);
    EXPECT_TRUE(V->IsInlineVar()) << Name;
    EXPECT_FALSE(RefLines(V, KT::kfForInit1).empty()) << Name;
  }
  // The body's begin ends its line: the block starts on the next.
  EXPECT_EQ(Fors[4]->MainBlock()->StartLoc().Line, Mark("ForInVarBody"));
  EXPECT_THAT(Lines(Structures.EmptyFor), ElementsAre(Mark("ForDownto")));
}

TEST_F(StatementRun, WhileAndRepeatLoopsHoldTheirBodies) {
  Examine("Loops.pas");
  auto Whiles = Structs<TWhileStructure>(Structures.WhileStructures);
  ASSERT_EQ(Whiles.size(), 2u);
  EXPECT_EQ(Whiles[0]->StartLoc().Line, Mark("While"));
  EXPECT_EQ(Whiles[0]->MainBlock()->StartLoc().Line, Mark("While") + 1);
  EXPECT_THAT(Lines(Structures.EmptyWhile), ElementsAre(Mark("EmptyWhile")));

  auto Repeats = Structs<TRepeatStructure>(Structures.RepeatStructures);
  ASSERT_EQ(Repeats.size(), 2u);
  TRepeatStructure* R = Repeats[0];
  EXPECT_EQ(R->StartLoc().Line, Mark("Repeat"));
  EXPECT_EQ(R->MainBlock()->StopLoc().Line, Mark("Until"));
  EXPECT_EQ(R->StopLoc().Line, Mark("Until"));
  // Break and Continue are plain statements of the loop; the if around
  // Break lies in the repeat's block.
  EXPECT_TRUE(R->LocInStructure(TLoc{R->Module(), Mark("Break")}));
  EXPECT_TRUE(R->LocInStructure(TLoc{R->Module(), Mark("Continue")}));
  auto Ifs = Structs<TIfStructure>(Structures.IfStructures);
  ASSERT_EQ(Ifs.size(), 1u);
  EXPECT_EQ(Ifs[0]->ParentStructure(), R);
  EXPECT_THAT(Lines(Structures.EmptyRepeat), ElementsAre(Mark("EmptyRepeat")));
}

TEST_F(StatementRun, IdentifiersOfAConditionKnowTheyLieInIt) {
  Examine("Conditions.pas");
  auto* A = Named<TAbsBaseElement>(Ids->ParamsList, "A");
  auto* B = Named<TAbsBaseElement>(Ids->ParamsList, "B");
  auto* F = Named<TAbsBaseElement>(Ids->ParamsList, "F");
  // The last identifier before then, do or the ";" after until counts too.
  EXPECT_THAT(RefLines(F, KT::kfInIfCondition), ElementsAre(Mark("IfLast")));
  EXPECT_THAT(RefLines(A, KT::kfInIfCondition), ElementsAre(Mark("IfCompare")));
  EXPECT_THAT(RefLines(B, KT::kfInIfCondition), ElementsAre(Mark("IfCompare")));
  EXPECT_THAT(RefLines(A, KT::kfInWhileCondition), ElementsAre(Mark("While")));
  EXPECT_THAT(RefLines(B, KT::kfInWhileCondition), ElementsAre(Mark("While")));
  EXPECT_THAT(RefLines(A, KT::kfInRepeatCondition), ElementsAre(Mark("Until")));
  EXPECT_THAT(RefLines(B, KT::kfInRepeatCondition), ElementsAre(Mark("Until")));
  // What follows a condition does not lie in it.
  for (auto* E : {A, B})
    for (KT K : {KT::kfInIfCondition, KT::kfInWhileCondition, KT::kfInRepeatCondition})
      EXPECT_THAT(RefLines(E, K), ::testing::Not(::testing::Contains(Mark("After"))));
}

// --- Try, raise ------------------------------------------------------------------------

TEST_F(StatementRun, TryExceptWithHandlersAndElse) {
  Examine("Tries.pas");
  auto Tries = Structs<TTryStructure>(Structures.TryStructures);
  ASSERT_EQ(Tries.size(), 4u);
  TTryStructure* T = Tries[0];
  EXPECT_EQ(T->StartLoc().Line, Mark("Try"));
  EXPECT_EQ(T->ExceptLine, Mark("Except"));
  EXPECT_EQ(T->FinallyLine, -1);
  EXPECT_EQ(T->StopLoc().Line, Mark("TryEnd"));

  const auto& H = T->ExceptionHandlers();
  ASSERT_EQ(H.size(), 3u);
  struct TCase {
    const char* Mark;
    const char* Name;
    bool CatchesAll;
  };
  // A class derived from Exception catches only its own; Exception and a
  // class outside its family catch all.
  const TCase Cases[] = {{"OnMine", "EMine", false},
                         {"OnException", "Exception", true},
                         {"OnLoose", "TLoose", true}};
  for (std::size_t I = 0; I < 3; ++I) {
    SCOPED_TRACE(Cases[I].Name);
    EXPECT_EQ(H[I]->StartLoc().Line, Mark(Cases[I].Mark));
    EXPECT_EQ(H[I]->Name, Cases[I].Name);
    EXPECT_EQ(H[I]->CatchesAll, Cases[I].CatchesAll);
  }
  // A handler stops on the line before the next one (on first on its line).
  EXPECT_EQ(H[0]->StopLoc().Line, Mark("OnException") - 1);
  EXPECT_EQ(H[1]->StopLoc().Line, Mark("OnLoose") - 1);
  EXPECT_THAT(Lines(Structures.EmptyOn), ElementsAre(Mark("OnLoose")));
  ASSERT_TRUE(T->HasElseBlock());
  EXPECT_EQ(T->ElseBlock()->StartLoc().Line, Mark("ExceptElse") + 1);
  // An empty handler stops at its own semicolon.
  EXPECT_EQ(H[2]->StopLoc().Line, Mark("OnLoose"));

  // on E: EMine declares the exception variable with its type.
  auto* E = Named<TPascalVariable>(Ids->VarsList, "E");
  ASSERT_NE(E, nullptr);
  EXPECT_TRUE(E->ExceptionVar());
  ASSERT_NE(E->PasType(), nullptr);
  EXPECT_EQ(E->PasType()->Name(), "EMine");
}

TEST_F(StatementRun, TryFinallyRaisesAndEmptyParts) {
  Examine("Tries.pas");
  auto Tries = Structs<TTryStructure>(Structures.TryStructures);
  ASSERT_EQ(Tries.size(), 4u);
  EXPECT_EQ(Tries[1]->FinallyLine, Mark("Finally"));
  EXPECT_EQ(Tries[1]->ExceptLine, -1);
  EXPECT_TRUE(Tries[1]->ExceptionHandlers().empty());

  // A bare raise is a re-raise; both stop at their semicolon.
  ASSERT_EQ(Structures.Raises->size(), 2u);
  const TRaise& ReRaise = (*Structures.Raises)[0];
  EXPECT_EQ(ReRaise.Caption, "re-raise");
  EXPECT_EQ(ReRaise.StartLoc.Line, Mark("ReRaise"));
  EXPECT_EQ(ReRaise.StopLoc.Line, Mark("ReRaise"));
  const TRaise& Raise = (*Structures.Raises)[1];
  EXPECT_EQ(Raise.Caption, "EMine");
  EXPECT_EQ(Raise.StartLoc.Line, Mark("Raise"));
  EXPECT_EQ(Raise.StopLoc.Line, Mark("Raise"));

  EXPECT_THAT(Lines(Structures.EmptyExcept), ElementsAre(Mark("EmptyExcept")));
  EXPECT_THAT(Lines(Structures.EmptyFinally), ElementsAre(Mark("EmptyFinally")));
}

// --- Exit, goto and labels ---------------------------------------------------------------

TEST_F(StatementRun, ExitWithAValueSetsTheResult) {
  Examine("Jumps.pas");
  auto* Pick = static_cast<TPascalFunction*>(Sub("Pick"));
  ASSERT_NE(Pick, nullptr);
  // Once for Exit(7), once for the assignment to Result.
  EXPECT_THAT(Lines(Pick->ResultSetLocations()),
              ElementsAre(Mark("ExitValue"), Mark("ExitValue") + 1));
  EXPECT_THAT(RefLines(Pick->ResultVar(), KT::kfSet),
              ::testing::Contains(Mark("ExitValue")));
}

TEST_F(StatementRun, GotoReachesItsLabels) {
  Examine("Jumps.pas");
  auto* Again = Named<TJumpLabel>(Ids->LabelsList, "Again");
  auto* Done = Named<TJumpLabel>(Ids->LabelsList, "Done");
  ASSERT_NE(Again, nullptr);
  ASSERT_NE(Done, nullptr);
  EXPECT_EQ(Again->LabelLine(), Mark("Again"));
  EXPECT_EQ(Done->LabelLine(), Mark("Done"));
  EXPECT_THAT(RefLines(Again), ::testing::Contains(Mark("GotoAgain")));
  EXPECT_THAT(RefLines(Done), ElementsAre(Mark("Done") - 1));
}

TEST_F(StatementRun, CodeAfterExitOrRaiseInTheSameBlockIsDangerous) {
  Examine("Jumps.pas");
  // The Exit in an if's branch is followed by nothing in its block; an
  // Exit in an except part and an Exit before a label record nothing.
  EXPECT_THAT(Lines(Structures.DangerExits), ElementsAre(Mark("DangerExit")));
  EXPECT_THAT(Lines(Structures.DangerRaises), ElementsAre(Mark("DangerRaise")));
}

// --- With -----------------------------------------------------------------------------

TEST_F(StatementRun, EveryItemOfAWithHeaderBringsItsMembersIntoScope) {
  Examine("Withs.pas");
  // The fields as reached through the variables A, B and C.
  auto* Alpha = Named<TAbsBaseElement>(Ids->FieldInstancesList, "Alpha");
  auto* Beta = Named<TAbsBaseElement>(Ids->FieldInstancesList, "Beta");
  auto* Gamma = Named<TAbsBaseElement>(Ids->FieldInstancesList, "Gamma");
  ASSERT_NE(Alpha, nullptr);
  ASSERT_NE(Beta, nullptr);
  ASSERT_NE(Gamma, nullptr);
  // The first item's members resolve as well as the last one's.
  // Nested withs see both; after a with its members are out of reach.
  EXPECT_THAT(RefLines(Alpha), ElementsAre(Mark("Alpha"), Mark("Gamma"), Mark("AlphaAgain"),
                                           Mark("Nested")));
  EXPECT_THAT(RefLines(Beta), ElementsAre(Mark("Beta"), Mark("Gamma"), Mark("Nested")));
  EXPECT_THAT(RefLines(Gamma), ElementsAre(Mark("Gamma")));
}

TEST_F(StatementRun, WithStatementsAndTheirExtraItemsAreListed) {
  Examine("Withs.pas");
  EXPECT_THAT(Lines(Structures.WithStatements),
              ElementsAre(Mark("WithTwo"), Mark("WithThree"), Mark("WithOne"), Mark("Nested") - 2,
                          Mark("Nested") - 1));
  // Two items: one entry; three items: two.
  EXPECT_THAT(Lines(Structures.MultiWithVariables),
              ElementsAre(Mark("WithTwo"), Mark("WithThree"), Mark("WithThree")));
}

// --- Inline declarations -----------------------------------------------------------------

TEST_F(StatementRun, InlineVariablesAndConstantsAreLocalDeclarations) {
  Examine("InlineDecls.pas");
  struct TCase {
    const char* Name;
    const char* Mark;
    const char* Type;  // nullptr: inferred or unresolved
  };
  for (const TCase& C :
       {TCase{"Typed", "VarTyped", "TNum"}, TCase{"Inferred", "VarInferred", nullptr},
        TCase{"Bare", "VarBare", "TNum"}}) {
    SCOPED_TRACE(C.Name);
    auto* V = Named<TPascalVariable>(Ids->VarsList, C.Name);
    ASSERT_NE(V, nullptr);
    EXPECT_TRUE(V->IsInlineVar());
    EXPECT_EQ(V->DeclarationBeginsLoc().Line, Mark(C.Mark));
    if (C.Type != nullptr) {
      ASSERT_NE(V->PasType(), nullptr);
      EXPECT_EQ(V->PasType()->Name(), C.Type);
    }
    // Later statements find the variable.
    EXPECT_FALSE(RefLines(V).empty());
  }
  for (const TCase& C :
       {TCase{"Limit", "ConstTyped", "TNum"}, TCase{"Untyped", "ConstUntyped", nullptr}}) {
    SCOPED_TRACE(C.Name);
    auto* K = Named<TPascalConstant>(Ids->ConstsList, C.Name);
    ASSERT_NE(K, nullptr);
    EXPECT_TRUE(K->IsInlineConst());
    EXPECT_EQ(K->DeclarationBeginsLoc().Line, Mark(C.Mark));
    if (C.Type != nullptr) {
      ASSERT_NE(K->PasType(), nullptr);
      EXPECT_EQ(K->PasType()->Name(), C.Type);
    }
    EXPECT_FALSE(RefLines(K).empty());
  }
}

TEST_F(StatementRun, BeforeInlineDeclarationsVarAndConstAreReadOver) {
  // var in a statement is passed: "X: Integer" is read as a labelled
  // statement and an expression, not as an error.
  EXPECT_EQ(ImplError("procedure P;\nbegin\n  var X: Integer;\nend;", CV::D102Win32), "");
  EXPECT_THAT(ImplError("procedure P;\nbegin\n  for var I := 1 to 2 do ;\nend;", CV::D102Win32),
              HasSubstr(SyntaxErrorText(SE::seInlineForVariableTooOld)));
}

// --- Syntax errors --------------------------------------------------------------------

TEST_F(StatementRun, MalformedStatementsRaiseTheirErrors) {
  struct TCase {
    const char* Body;
    TSyntaxError Error;
  };
  const TCase Cases[] = {
      {"begin\n  except\nend;", SE::seExceptWithoutTry},
      {"var I: Integer;\nbegin\n  for 1 := 1 to 2 do ;\nend;", SE::seForVariableMissing},
      {"begin\n  := 1;\nend;", SE::seAssignmentWithoutTarget},
      {"begin\n  try\n  except\n    on Exception ;\n  end;\nend;", SE::seOnDoMissing},
      {"var N: Integer;\nbegin\n  case N of\n  else\n  end;\nend;", SE::seCaseElseWithoutLabels},
      {"begin\n  goto begin;\nend;", SE::seGotoReservedWord},
      {"begin\n  goto 'x';\nend;", SE::seGotoTarget},
      {"begin\n  inline;\nend;", SE::seInlineStatementTooNew},
      {"begin\n  type\nend;", SE::seStatementReservedWord},
      {"var N: Integer;\nbegin\n  case N of\n    (1: ;\n  end;\nend;", SE::seCaseColonInParens},
  };
  for (const TCase& C : Cases)
    EXPECT_THAT(ImplError(std::string("procedure P;\n") + C.Body),
                HasSubstr(SyntaxErrorText(C.Error)))
        << C.Body;
}

TEST_F(StatementRun, AnonymousMethodsNeedDelphi2009) {
  const std::string Body =
      "type TProc = reference to procedure;\nprocedure P;\nvar X: TProc;\nbegin\n"
      "  X := procedure begin end;\nend;";
  EXPECT_EQ(ImplError(Body), "");
  EXPECT_THAT(ImplError("procedure P;\nbegin\n  procedure begin end;\nend;", CV::D2007Win),
              HasSubstr(SyntaxErrorText(SE::seAnonymousProcedureStatementTooOld)));
  EXPECT_THAT(ImplError("procedure P;\nbegin\n  function: Integer begin end;\nend;", CV::D2007Win),
              HasSubstr(SyntaxErrorText(SE::seAnonymousFunctionStatementTooOld)));
}

// --- The corpus --------------------------------------------------------------------------

// The statements of the real-world sources parse: no corpus unit ends with
// a syntax error raised by a statement. Each unit is parsed on its own (with
// the include files of its folder), so that a fault in a used unit hides
// none of its statements; every third unit in path order keeps the run short.
TEST_F(StatementRun, CorpusUnitsRaiseNoStatementErrors) {
  const std::filesystem::path Corpus = KORVANE_CORPUS_DIR;
  if (!std::filesystem::is_directory(Corpus)) GTEST_SKIP() << "no corpus at " << Corpus;
  // The errors that statements raise.
  const std::set<TSyntaxError> Own{SE::seCaseColonInParens,
                                   SE::seCaseBranchToken,
                                   SE::seCaseEndOfFile,
                                   SE::seGotoReservedWord,
                                   SE::seGotoTarget,
                                   SE::seOnDoMissing,
                                   SE::seOnToken,
                                   SE::seForVariableMissing,
                                   SE::seExceptWithoutTry,
                                   SE::seAsmStatementForDotNet,
                                   SE::seInlineStatementTooNew,
                                   SE::seAnonymousFunctionStatementTooOld,
                                   SE::seAnonymousProcedureStatementTooOld,
                                   SE::seStatementReservedWord,
                                   SE::seAssignmentWithoutTarget,
                                   SE::seStatementToken,
                                   SE::seInlineForVariableTooOld,
                                   SE::seCaseElseWithoutLabels};
  std::vector<std::filesystem::path> Units;
  for (const auto& E : std::filesystem::recursive_directory_iterator(Corpus))
    if (E.is_regular_file() && E.path().extension() == ".pas") Units.push_back(E.path());
  std::sort(Units.begin(), Units.end());
  std::vector<std::string> Failures;
  for (std::size_t I = 0; I < Units.size(); I += 3) {
    const std::filesystem::path& Unit = Units[I];
    const std::filesystem::path Dir = std::filesystem::path(Temp.Path()) / std::to_string(I);
    std::filesystem::create_directories(Dir);
    for (const auto& F : std::filesystem::directory_iterator(Unit.parent_path()))
      if (F.path().extension() == ".inc")
        std::filesystem::create_symlink(F.path(), Dir / F.path().filename());
    std::filesystem::create_symlink(Unit, Dir / Unit.filename());
    Restart(CV::D12Win32);
    const std::string Message = ErrorOfFile((Dir / Unit.filename()).string());
    if (Own.count(SyntaxErrorIn(Message)) != 0)
      Failures.push_back(Unit.string() + ": " + Message);
  }
  EXPECT_THAT(Failures, IsEmpty());
}

}  // namespace
}  // namespace parsertest
