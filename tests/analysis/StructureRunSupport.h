#pragma once
// A parser run over the small units of tests/fixtures/analysis/structures:
// the real code parser builds the control structures, the predefined
// declarations (Exit, Break, Continue, Halt) are registered, and the
// per-module index of the structure lists is computed after examining, as
// the code handler does after parsing. "// @Name" markers in a fixture name
// lines (counted from 0, as the parser counts them).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/UsageInSub.h"
#include "engine/parser/ExprAnalysisHooks.h"
#include "engine/parser/ExprTokens.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/predef/PredefinedRegistration.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Variables.h"
#include "parser/CodeParserTestSupport.h"

namespace structtest {

using namespace korvane;
// The parser's run with the analysis globals as its state, as in a run.
using ParserRun = parsertest::ParserRunOf<TAnalysisGlobals, &SetAnalysisGlobals>;
using SF = TDelphiSourceFileType;

inline std::string StructureFixture(const std::string& Name) {
  return std::string(KORVANE_FIXTURES_DIR) + "/analysis/structures/" + Name;
}

// A parser run with the predefined declarations registered.
class PredefinedParserRun : public ParserRun {
 protected:
  void SetUp() override {
    ParserRun::SetUp();
    RegisterPredefinedDeclarations(*Ids);
  }
  void TearDown() override {
    ClearPredefinedSimpleTypes();
    ParserRun::TearDown();
  }
};

class StructureRun : public PredefinedParserRun {
 protected:

  // Examines a fixture unit (and the units it uses), reads the markers of
  // the named files and indexes the structure lists.
  void Examine(const std::string& Name, const std::vector<std::string>& MarkedFiles = {}) {
    for (const std::string& F : MarkedFiles.empty() ? std::vector<std::string>{Name} : MarkedFiles)
      ReadMarks(StructureFixture(F));
    TSourceModule* M = ExamineRoot(StructureFixture(Name), SF::sfUnit);
    ASSERT_NE(M, nullptr);
    EXPECT_TRUE(M->ImplDone());
    Structures.LoadStructIndex();
  }


  TAbsSubprog* Sub(std::string_view Name) const {
    for (const auto* L : {&Ids->ProcsList, &Ids->FuncsList})
      for (std::int32_t I = 0; I < (*L)->NumItems(); ++I) {
        auto* S = static_cast<TAbsSubprog*>((*L)->GetItem(I));
        if (S != nullptr && S->Name() == Name && S->CodeBeginsLoc().Line != -1) return S;
      }
    ADD_FAILURE() << "no subprogram " << Name;
    return nullptr;
  }
  TAbsBaseElement* Var(std::string_view Name) const {
    for (const auto* L : {&Ids->VarsList, &Ids->ParamsList})
      for (std::int32_t I = 0; I < (*L)->NumItems(); ++I) {
        auto* E = static_cast<TAbsBaseElement*>((*L)->GetItem(I));
        if (E != nullptr && E->Name() == Name) return E;
      }
    ADD_FAILURE() << "no variable " << Name;
    return nullptr;
  }
  // The location of a marked line in the module of a structure list entry.
  TLoc At(TModIndex Module, const std::string& MarkName) const {
    return TLoc{Module, Mark(MarkName)};
  }

};

// A structure run with the code analysis of a run: expressions recorded (they are recorded only
// when some expression report is selected; constant loop bounds and
// conditions are known from them, and their values are keyed in the run's
// string table) and indexed by module after examining, as the run does
// after parsing.
class ExpressionStructureRun : public StructureRun {
 protected:
  void SetUp() override {
    StructureRun::SetUp();
    InternExprValueKeys(*AnalysisGlobals->StringTableCS);
    AnalysisGlobals->ExprManager->SetSelectedReports(
        TExprSelectedReports({TExprReport::rsWARN58}));
  }
  void ExamineIndexed(const std::string& Name, const std::vector<std::string>& MarkedFiles = {}) {
    Examine(Name, MarkedFiles);
    AnalysisGlobals->ExprManager->BuildModuleIndex();
  }

};

}  // namespace structtest
