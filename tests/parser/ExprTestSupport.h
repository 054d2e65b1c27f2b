#pragma once
// Test support for recorded expressions: a run state with its string tables
// and value keys, a store owning the elements a test makes, the six
// predefined functions, and helpers that record an expression from its
// texts the way the parser hands them over (one text per token, string
// literals in quotes).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/AutoStringList.h"
#include "engine/core/StringTable.h"
#include "engine/parser/Expression.h"
#include "engine/parser/NumEvaluator.h"
#include "engine/parser/ParserRunState.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"

namespace exprtest {

using namespace korvane;
using ET = TExprToken;
using EF = TElementFlags;
using KT = TPascalKindOfType;
using VT = TExprValueType;

// One recorded text and the element it was resolved to.
struct Txt {
  std::string_view S;
  TAbsElement* E = nullptr;
};

// The texts of a source expression split at blanks (no element).
inline std::vector<Txt> Words(std::string_view Text) {
  std::vector<Txt> R;
  while (!Text.empty()) {
    const std::size_t B = Text.find(' ');
    const std::string_view W = Text.substr(0, B);
    if (!W.empty()) R.push_back({W});
    if (B == std::string_view::npos) break;
    Text.remove_prefix(B + 1);
  }
  return R;
}

class ExprTest : public ::testing::Test {
 public:
  void SetUp() override {
    Globals = std::make_unique<TParserRunState>();
    SetParserRunState(Globals.get());
    RegisterMathFunctionNames(*Globals->StringTable);
    InternExprValueKeys(*Globals->StringTableCS);
    Assigned = Func("Assigned");
    High = Func("High");
    Length = Func("Length");
    Low = Func("Low");
    Ord = Func("Ord");
    SizeOf = Func("SizeOf");
    RunPredefined().PredefinedAssigned = Assigned;
    RunPredefined().PredefinedHigh = High;
    RunPredefined().PredefinedLength = Length;
    RunPredefined().PredefinedLow = Low;
    RunPredefined().PredefinedOrd = Ord;
    RunPredefined().PredefinedSizeOf = SizeOf;
  }
  void TearDown() override {
    ClearPredefinedSimpleTypes();
    Expressions.clear();
    Owned.clear();
    SetParserRunState(nullptr);
    Globals.reset();
  }

  template <typename T, typename... A>
  T* Make(A&&... Args) {
    auto P = std::make_unique<T>(std::forward<A>(Args)...);
    T* Raw = P.get();
    Owned.push_back(std::move(P));
    return Raw;
  }
  TPascalFunction* Func(std::string_view Name) {
    return Make<TPascalFunction>(Name, TLoc{1, 0}, EF::efSystem_Scope);
  }
  TPascalType* Type(std::string_view Name, KT Kind) {
    auto* T = Make<TPascalType>(Name, TLoc{5, 1}, EF::efInterfaced_Scope);
    T->SetPasTypeKind(Kind);
    return T;
  }
  TPascalVariable* Var(std::string_view Name, KT Kind) {
    auto* V = Make<TPascalVariable>(Name, TLoc{5, 2}, EF::efLocal_Scope);
    V->SetPasTypeKind(Kind);
    return V;
  }
  // A constant whose recorded value is the expression of Texts (a value
  // object when one or two texts make one).
  TPascalConstant* Const(std::string_view Name, std::vector<Txt> Texts) {
    auto* C = Make<TPascalConstant>(Name, TLoc{5, 3}, EF::efInterfaced_Scope);
    C->Expressions().push_back(Record(Texts, TExprType::exConstDeclaration));
    return C;
  }

  // An expression as the manager makes it: a value object for one or two
  // texts that make one, a tree expression otherwise. Owned by the test.
  TBaseExpression* Record(const std::vector<Txt>& Texts, TExprType Typ = TExprType::exAssignment,
                          TLoc Loc = TLoc{5, 10}) {
    if (Texts.size() == 1 || Texts.size() == 2) {
      auto V = TExpression::TryCreateSimpleExpression(Texts[0].S,
                                                      Texts.size() == 2 ? Texts[1].S : "", Loc,
                                                      true, Typ);
      if (V) {
        TBaseExpression* Raw = V.get();
        Expressions.push_back(std::move(V));
        return Raw;
      }
    }
    return Tree(Texts, Typ, Loc);
  }
  // Always a tree expression.
  TExpression* Tree(const std::vector<Txt>& Texts, TExprType Typ = TExprType::exAssignment,
                    TLoc Loc = TLoc{5, 10}) {
    TStringList SL;
    for (const Txt& T : Texts) SL.AddObject(T.S, T.E);
    auto E = TExpression::CreateRoot(SL, Loc, true, Typ);
    TExpression* Raw = E.get();
    Expressions.push_back(std::move(E));
    return Raw;
  }

  // Evaluates a tree expression as the per-module pass does.
  TExprValue Evaluate(TExpression* E) {
    E->ProcessAndAnalyze(1, nullptr, nullptr, nullptr, nullptr);
    return E->FinalValue();
  }
  TExprValue Evaluate(const std::vector<Txt>& Texts) { return Evaluate(Tree(Texts)); }
  TExprValue Evaluate(std::string_view Text) { return Evaluate(Words(Text)); }

  std::string TextOf(std::int32_t Key) const { return Globals->StringTableCS->GetString(Key); }

  std::unique_ptr<TParserRunState> Globals;
  std::vector<std::unique_ptr<TAbsElement>> Owned;
  std::vector<std::unique_ptr<TBaseExpression>> Expressions;
  TPascalFunction* Assigned = nullptr;
  TPascalFunction* High = nullptr;
  TPascalFunction* Length = nullptr;
  TPascalFunction* Low = nullptr;
  TPascalFunction* Ord = nullptr;
  TPascalFunction* SizeOf = nullptr;
};

}  // namespace exprtest
