// The check predicates on parsed fixtures: small Delphi units under
// tests/fixtures/predicates, each parsed by the code parser, and a table of
// the answers the predicates give for named elements of them. The element
// path names an element by its name and the names of its enclosing
// subprograms or owner type ("TWorker.Run.Count": the parameter Count of
// the method Run of TWorker).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Utf16.h"
#include "engine/predef/PredefinedRegistration.h"
#include "engine/source/SourceRun.h"
#include "engine/symbols/Predefined.h"
#include "parser/CodeParserTestSupport.h"

namespace {

using namespace korvane;

enum class TPredicate { REDU1, REDU2, REDU3, CONV19, CONV20, CONV30, CONV31, WARN1 };

const char* PredicateName(TPredicate P) {
  switch (P) {
    case TPredicate::REDU1: return "REDU1";
    case TPredicate::REDU2: return "REDU2";
    case TPredicate::REDU3: return "REDU3";
    case TPredicate::CONV19: return "CONV19";
    case TPredicate::CONV20: return "CONV20";
    case TPredicate::CONV30: return "CONV30";
    case TPredicate::CONV31: return "CONV31";
    case TPredicate::WARN1: return "WARN1";
  }
  return "?";
}

bool Ask(const TAbsBaseElement* E, TPredicate P) {
  switch (P) {
    case TPredicate::REDU1: return E->REDU1_NotUsed();
    case TPredicate::REDU2: return E->REDU2_REDU3_LocalLowerScope(false);
    case TPredicate::REDU3: return E->REDU2_REDU3_LocalLowerScope(true);
    case TPredicate::CONV19: return E->CONV19_Shadows();
    case TPredicate::CONV20: return E->CONV20_ShadowsMember();
    case TPredicate::CONV30: return E->CONV30_PrivateToStrictPrivate();
    case TPredicate::CONV31: return E->CONV31_ProtectedToStrictProtected();
    case TPredicate::WARN1: return E->WARN1_IsExposed();
  }
  return false;
}

struct TExpectation {
  const char* Fixture;
  const char* Path;
  TPredicate Predicate;
  bool Expected;
};

using P = TPredicate;

const TExpectation kExpectations[] = {
    {"Redu1.pas", "Unused", P::REDU1, true},
    {"Redu1.pas", "Counter", P::REDU1, false},
    {"Redu1.pas", "TForm1.Button1Click.Sender", P::REDU1, false},
    {"Redu1.pas", "TWorker.Run.Count", P::REDU1, true},
    {"Redu1.pas", "TWorker.Notify.Sender", P::REDU1, false},
    {"Redu1.pas", "Fact", P::REDU1, true},  // called only by itself
    {"Redu1.pas", "Fact.N", P::REDU1, false},
    {"Redu2.pas", "Outer.OnlyFirst", P::REDU2, true},
    {"Redu2.pas", "Outer.OnlyFirst", P::REDU3, false},
    {"Redu2.pas", "Outer.BothNested", P::REDU2, false},
    {"Redu2.pas", "Outer.BothNested", P::REDU3, true},
    {"Redu2.pas", "Outer.AlsoOuter", P::REDU2, false},
    {"Redu2.pas", "Outer.AlsoOuter", P::REDU3, false},
    {"Conv19.pas", "Outer.Nested.Value", P::CONV19, true},
    {"Conv19.pas", "Outer.Value", P::CONV19, false},
    {"Conv19.pas", "Separate.Value", P::CONV19, false},
    {"Conv20.pas", "TCounter.Reset.FCount", P::CONV20, true},
    {"Conv20.pas", "TCounter.Reset.Other", P::CONV20, false},
    {"Conv20.pas", "Plain.FCount", P::CONV20, false},
    {"Conv30.pas", "TThing.FSize", P::CONV30, true},
    {"Conv30.pas", "TThing.FShared", P::CONV30, false},
    {"Conv31.pas", "TBase.FLevel", P::CONV31, true},
    {"Conv31.pas", "TBase.FOpen", P::CONV31, false},
    {"Warn1.pas", "OnlyInImplementation", P::WARN1, true},
    {"Warn1.pas", "InInterfaceToo", P::WARN1, false},
};

std::string FixturePath(const std::string& Name) {
  return std::string(KORVANE_FIXTURES_DIR) + "/predicates/" + Name;
}

// E's name and then the names of its enclosing subprograms (or, for an
// element without one, of its owner type), innermost first, joined by ".".
bool MatchesPath(const TAbsBaseElement* E, const std::vector<std::string>& Parts) {
  const TAbsBaseElement* X = E;
  for (auto It = Parts.rbegin(); It != Parts.rend(); ++It) {
    if (!X || !SameTextAscii(X->Name(), *It)) return false;
    X = X->SubProgOwner() ? X->SubProgOwner() : X->Owner();
  }
  return true;
}

class PredicateFixtures : public parsertest::ParserRun {
 protected:
  // The declared element of module Mod that the path names; nil when none
  // or more than one does.
  const TAbsBaseElement* Find(TModIndex Mod, const std::string& Path) const {
    std::vector<std::string> Parts;
    std::size_t Start = 0;
    for (std::size_t Dot; (Dot = Path.find('.', Start)) != std::string::npos; Start = Dot + 1)
      Parts.push_back(Path.substr(Start, Dot - Start));
    Parts.push_back(Path.substr(Start));
    const TAbsBaseElement* Found = nullptr;
    for (const TIdList* L : Ids->AllLists()) {
      if (!L) continue;
      for (std::int32_t I = 0; I < L->NumItems(); ++I) {
        const TAbsElement* E = L->GetItem(I);
        if (!E || !E->IsAbsBaseElement() || E->ModuleIndex() != Mod) continue;
        const auto* B = static_cast<const TAbsBaseElement*>(E);
        if (!MatchesPath(B, Parts) || B == Found) continue;
        if (Found) return nullptr;
        Found = B;
      }
    }
    return Found;
  }
};

}  // namespace

TEST(PredicateFixtureFiles, EveryFixtureOfTheTablesExists) {
  std::set<std::string> Fixtures;
  for (const TExpectation& X : kExpectations) Fixtures.insert(X.Fixture);
  for (const std::string& F : Fixtures)
    EXPECT_TRUE(std::filesystem::is_regular_file(FixturePath(F))) << F;
}

TEST_F(PredicateFixtures, AnswersOnParsedUnits) {
  std::set<std::string> Fixtures;
  for (const TExpectation& X : kExpectations) Fixtures.insert(X.Fixture);
  for (const std::string& F : Fixtures) {
    SCOPED_TRACE(F);
    Restart(TCompilerVersion::D12Win32);
    // The System declarations: TObject and the rest resolve as in a run;
    // and where each module's implementation begins, as a run tells it.
    RegisterPredefinedDeclarations(*Ids);
    TSymbolRunHooks& Hooks = G->SymbolHooks;
    Hooks.ImplementationLine = [](TModIndex M, TExpandedLine& Line) {
      const TSourceModule* S = RunSrcModules()->GetSrcModule(M);
      if (!S) return false;
      Line = S->ImplementationLine();
      return true;
    };
    TSourceModule* Root = ExamineRoot(FixturePath(F), parsertest::SF::sfUnit);
    ASSERT_NE(Root, nullptr);
    G->AfterParsing = true;
    const TModIndex Mod = G->SrcModules->IndexOf(F.substr(0, F.rfind('.')));
    ASSERT_GE(Mod, 0);
    for (const TExpectation& X : kExpectations) {
      if (X.Fixture != F) continue;
      SCOPED_TRACE(std::string(X.Path) + " " + PredicateName(X.Predicate));
      const TAbsBaseElement* E = Find(Mod, X.Path);
      ASSERT_NE(E, nullptr) << "no single element named so";
      EXPECT_EQ(Ask(E, X.Predicate), X.Expected);
    }
    ClearPredefinedSimpleTypes();
  }
}
