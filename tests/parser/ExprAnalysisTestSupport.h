#pragma once
// Test support for the expression manager, the expression checks and the
// possible-results search: a run with source modules whose lines the
// remarks quote, recording through the manager the way the parser does,
// real control structures opened the way the parser opens them, subprogram
// code ranges given by the test, and a stand-in for the usage analysis
// along code paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/parser/CodeStructures.h"
#include "engine/parser/ExprAnalysisHooks.h"
#include "engine/parser/ExpressionChecks.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/RefList.h"
#include "parser/ExprTestSupport.h"
#include "source/ModuleListTestSupport.h"

namespace exprtest {

// What the usage analysis answers for an element: one reference list per
// code path, and its flags.
struct FakeUsage {
  std::uint16_t Flags = UsageFlagSubstitutable;
  TListOfRefListsRef Lists;
};

// The subprograms of one module with their code lines.
struct FakeCodeRange {
  TExpandedLine Begin;
  TExpandedLine End;
  TAbsSubprog* Sub;
};

class ExprAnalysisTest : public ExprTest {
 protected:
  void SetUp() override {
    ExprTest::SetUp();
    Current = this;
    Manager = Globals->ExprManager.get();
    // Module 0 is the root, module 1 System; the tests' modules follow.
    AddModule("Root", {"program Root;"});
    AddModule("System", {"unit System;"});
    // The run's slot of the usage analysis, as the analysis layer's run
    // state would fill it.
    Globals->AnalysisHooks.AnalyzeUsageInSub =
        [](TCodeHandler*, TCodePathsHandler*, TAbsBaseElement* Element, TListOfRefListsRef& Lists,
           std::int32_t, TAbsSubprog*) {
          auto It = Current->Usage.find(Element);
          if (It == Current->Usage.end()) return std::uint16_t{0};
          Lists = It->second.Lists;
          return It->second.Flags;
        };
    Globals->SymbolHooks.SubCodeRanges = [](TModIndex Module, TSubCodeRanges& R) {
      auto It = Current->CodeRanges.find(Module);
      if (It == Current->CodeRanges.end()) return false;
      R.Begins = It->second.Begins;
      R.Ends = It->second.Ends;
      R.Subs = It->second.Subs;
      return true;
    };
  }
  void TearDown() override {
    Globals->SymbolHooks.SubCodeRanges = nullptr;
    SetExprStopFlag(false);
    CodeRanges.clear();
    Usage.clear();
    Current = nullptr;
    ExprTest::TearDown();
    Structures.clear();
  }

  // A control structure opened at Start inside Parent's current block (at
  // the top of a subprogram without Parent), as the parser opens it; owned
  // by the test.
  template <typename T>
  T* Open(TLoc Start, TStructure* Parent = nullptr) {
    T* S = static_cast<T*>(Structures.emplace_back(std::make_unique<T>(Start, Parent)).get());
    if (Parent != nullptr) Parent->CurrentBlock()->ChildStructures().push_back(S);
    return S;
  }
  TIfStructure* OpenIf(TLoc Start, TStructure* Parent = nullptr) {
    return Open<TIfStructure>(Start, Parent);
  }
  // A for structure; with Init, its loop variable's start value is
  // assigned there.
  TForStructure* OpenFor(TLoc Start, TLoc Init = UndefinedLoc, TStructure* Parent = nullptr) {
    TForStructure* S = Open<TForStructure>(Start, Parent);
    S->LoopVariable = Var("i", KT::ktInt32);
    if (Init != UndefinedLoc) S->LoopVariable->Refs()->Add(Ref(Init, {TKindType::kfForInit1}));
    return S;
  }

  // A reported module of the run with the given lines; the lines before
  // ImplementationLine form its interface section.
  TModIndex AddModule(const std::string& Name, const std::vector<std::string>& Lines,
                      TExpandedLine ImplementationLine = 0) {
    auto* M = new korvane::testing::TListedModule(Name);  // freed by the run
    M->SetLines(Lines, Name + ".pas");
    M->ImplementationLine = ImplementationLine;
    return M->ModuleIndex;
  }

  void AddSub(TModIndex Module, TAbsSubprog* Sub, TExpandedLine Begin, TExpandedLine End) {
    TRanges& R = CodeRanges[Module];
    R.Begins.push_back(Begin);
    R.Ends.push_back(End);
    R.Subs.push_back(Sub);
  }

  // Records an expression through the manager: every text is added, and a
  // text with an element is bound to it, as the parser does.
  TBaseExpression* Rec(const std::vector<Txt>& Texts, TExprType Typ, TLoc Loc,
                       std::int32_t ParamIndex = 0, TAbsBaseElement* ObjBefore = nullptr,
                       TStructure* Structure = nullptr) {
    // A test may record into the manager again after a pass, which marked
    // the list complete; a run never does.
    if (Manager->GetRawExpressions().Complete()) Manager->GetRawExpressions().SetComplete(false);
    for (const Txt& T : Texts) {
      Manager->AddString(T.S);
      if (T.E) Manager->SetObject(T.E);
    }
    TBaseExpression* E = Manager->MakeExpression(Loc, Typ, ParamIndex, ObjBefore, true);
    if (E) E->SetStructure(Structure);
    return E;
  }
  TBaseExpression* Rec(std::string_view Text, TExprType Typ, TLoc Loc) {
    return Rec(Words(Text), Typ, Loc);
  }

  // The expression thread after parsing, then the per-module pass.
  void RunPass(TExprSelectedReports Sel, std::int32_t Workers = 1) {
    Manager->SetSelectedReports(Sel);
    Manager->SetWorkers(Workers);
    TExprThread Thread(Globals->ExprManager);
    Thread.SetAllAdded(true);
    Thread.WaitFor();
    Manager->ProcessAll(nullptr);
  }

  // Every remark of the bag as "kind line: Msg | Msg2", in list order.
  std::vector<std::string> Remarks() const {
    std::vector<std::string> R;
    const TCommentsBag Bag = Manager->GetCommentsBag();
    for (int T = 1; T < ExprCommentTypeCount; ++T) {
      TThreadCommentList* L = Bag.GetList(static_cast<TExprCommentType>(T));
      auto View = L->LockList();
      for (const auto& C : View.Items())
        R.push_back(std::to_string(T) + " " + std::to_string(C->Loc.Module) + ":" +
                    std::to_string(C->Loc.Line) + ": " + C->Msg + " | " + C->Msg2);
    }
    return R;
  }
  std::int32_t Count(TExprCommentType Typ) const { return Manager->NumCommentsByType(Typ); }

  // A reference of an element at a location with kinds and expressions.
  static TRef Ref(TLoc Loc, std::initializer_list<TKindType> Kinds, std::uint32_t Expr1 = 0,
                  std::uint32_t Expr2 = 0) {
    TRef R;
    R.Loc = Loc;
    for (TKindType K : Kinds) R.Kind.Include(K);
    R.Expression1 = Expr1;
    R.Expression2 = Expr2;
    return R;
  }
  // A code path of an element: its references in order.
  static std::unique_ptr<TRefList> Path(std::uint16_t PathID, const std::vector<TRef>& Refs) {
    auto L = std::make_unique<TRefList>(8, PathID);
    for (const TRef& R : Refs) L->Add(R);
    return L;
  }

  static inline ExprAnalysisTest* Current = nullptr;
  std::vector<std::unique_ptr<TStructure>> Structures;
  TExprManager* Manager = nullptr;
  std::map<const TAbsElement*, FakeUsage> Usage;
  struct TRanges {
    std::vector<TExpandedLine> Begins;
    std::vector<TExpandedLine> Ends;
    std::vector<void*> Subs;
  };
  std::map<TModIndex, TRanges> CodeRanges;
};

}  // namespace exprtest
