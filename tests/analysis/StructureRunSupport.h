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

#include "engine/predef/PredefinedRegistration.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Variables.h"
#include "parser/CodeParserTestSupport.h"

namespace structtest {

using namespace korvane;
using parsertest::ParserRun;
using SF = TDelphiSourceFileType;

inline std::string StructureFixture(const std::string& Name) {
  return std::string(KORVANE_FIXTURES_DIR) + "/analysis/structures/" + Name;
}

class StructureRun : public ParserRun {
 protected:
  void SetUp() override {
    ParserRun::SetUp();
    RegisterPredefinedDeclarations(*Ids);
  }
  void TearDown() override {
    ClearPredefinedReferences();
    ParserRun::TearDown();
  }

  // Examines a fixture unit (and the units it uses), reads the markers of
  // the named files and indexes the structure lists.
  void Examine(const std::string& Name, const std::vector<std::string>& MarkedFiles = {}) {
    for (const std::string& F : MarkedFiles.empty() ? std::vector<std::string>{Name} : MarkedFiles)
      ReadMarks(F);
    TSourceModule* M = ExamineRoot(StructureFixture(Name), SF::sfUnit);
    ASSERT_NE(M, nullptr);
    EXPECT_TRUE(M->ImplDone());
    Structures.LoadStructIndex();
  }

  void ReadMarks(const std::string& Name) {
    std::ifstream In(StructureFixture(Name));
    std::string Text;
    for (TExpandedLine L = 0; std::getline(In, Text); ++L) {
      const std::size_t P = Text.find("// @");
      if (P != std::string::npos) FMarks[Text.substr(P + 4)] = L;
    }
  }
  TExpandedLine Mark(const std::string& Name) const {
    const auto It = FMarks.find(Name);
    EXPECT_NE(It, FMarks.end()) << Name;
    return It == FMarks.end() ? -2 : It->second;
  }

  template <typename T>
  static std::vector<T*> Structs(const IQuorList& L) {
    std::vector<T*> R;
    for (std::int32_t I = 0; I < L->GetCount(); ++I)
      R.push_back(static_cast<T*>(L->GetListValue(I)));
    return R;
  }
  static std::vector<TExpandedLine> Lines(const ILocList& L) {
    std::vector<TExpandedLine> R;
    for (int I = 0; I < L->GetCount(); ++I) R.push_back(L->GetLocation(I).Line);
    return R;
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

  std::map<std::string, TExpandedLine> FMarks;
};

}  // namespace structtest
