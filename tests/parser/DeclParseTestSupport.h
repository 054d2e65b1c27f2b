#pragma once
// Test support for the declaration and type parsers: a parser run with the
// predefined declarations of its compiler registered (so Integer, string
// and TObject resolve), and lookups of the elements a parse declared.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/predef/PredefinedRegistration.h"
#include "engine/source/ParserOptions.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Variables.h"
#include "parser/CodeParserTestSupport.h"

namespace parsertest {

class DeclParseRun : public ParserRun {
 protected:
  void SetUp() override {
    ParserRun::SetUp();
    UseDefaultSwitches();
    RegisterPredefinedDeclarations(*Ids);
  }
  void TearDown() override {
    ClearPredefinedSimpleTypes();
    ParserRun::TearDown();
  }
  void Restart(CV Compiler) {
    ClearPredefinedSimpleTypes();
    ParserRun::Restart(Compiler);
    UseDefaultSwitches();
    RegisterPredefinedDeclarations(*Ids);
  }
  // The switch states a run starts with (long strings on, so that string
  // stays the string type of the compiler).
  void UseDefaultSwitches() {
    IAutoStringList Switches = TAutoStringList::Create(TDuplicates::dupIgnore, true);
    SetDefaultSwitches(Switches);
    Dir = std::make_unique<TDirectiveHandler>("", Switches, "", nullptr, nullptr, nullptr, nullptr,
                                              nullptr, nullptr);
  }

  // The last element of L named Name (ignoring case) that module M
  // declared; any module when M is -1.
  static TAbsElement* Named(const TIdList& L, std::string_view Name, TModIndex M = -1) {
    for (std::int32_t I = L.NumItems() - 1; I >= 0; --I) {
      TAbsElement* E = L.GetItem(I);
      if (E == nullptr || !SameTextAscii(E->Name(), Name)) continue;
      if (M >= 0 && E->DeclarationBeginsLoc().Module != M) continue;
      return E;
    }
    return nullptr;
  }
  static std::int32_t CountNamed(const TIdList& L, std::string_view Name) {
    std::int32_t N = 0;
    for (std::int32_t I = 0; I < L.NumItems(); ++I)
      if (L.GetItem(I) != nullptr && SameTextAscii(L.GetItem(I)->Name(), Name)) ++N;
    return N;
  }

  TPascalType* Type(std::string_view Name, TModIndex M = -1) const {
    return static_cast<TPascalType*>(Named(*Ids->TypesList, Name, M));
  }
  TPascalConstant* Const(std::string_view Name, TModIndex M = -1) const {
    return static_cast<TPascalConstant*>(Named(*Ids->ConstsList, Name, M));
  }
  TPascalVariable* Var(std::string_view Name, TModIndex M = -1) const {
    return static_cast<TPascalVariable*>(Named(*Ids->VarsList, Name, M));
  }

  // Parses a fixture unit of this topic folder.
  TSourceModule* Fixture(const std::string& Rel, SF Kind = SF::sfUnit) {
    return ExamineRoot(ParserFixture(Rel), Kind);
  }
};

}  // namespace parsertest
