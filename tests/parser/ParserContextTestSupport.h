#pragma once
// Test support for the parser context, its stacks and the expression
// recorder: a run state (string tables, expression manager with a report
// selected), a bare parser that feeds the context token by token from a few
// lines of Delphi, elements owned by the test, and a stand-in for the
// reference registration (a reference at the current location).
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Utf16.h"
#include "engine/parser/AbstractParser.h"
#include "engine/parser/Expression.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/parser/ExpressionRecorder.h"
#include "engine/parser/NumEvaluator.h"
#include "engine/parser/ParserContext.h"
#include "engine/parser/ParserRunState.h"
#include "engine/source/ReservedWords.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/Variables.h"

namespace ctxtest {

using namespace korvane;
using M = TMinorCodeType;
using D = TMinorDeclType;
using X = TExprType;
using EF = TElementFlags;
using KT = TPascalKindOfType;

// The bare parser: tokenizer, statement buffer and context, with the module
// index a test chooses.
class TTestParser : public TAbstractParser {
 public:
  void SetModIndex(TModIndex Value) { FModIndex = Value; }
};

// The module the test source belongs to.
inline constexpr TModIndex TestModule = 5;

class RunTest : public ::testing::Test {
 public:
  RunTest() {
    Globals = std::make_unique<TParserRunState>();
    SetParserRunState(Globals.get());
    Globals->Compiler = TCompilerVersion::D12Win32;
    SelectReservedWordMatcher(Globals->Compiler);
    RegisterMathFunctionNames(*Globals->StringTable);
    InternExprValueKeys(*Globals->StringTableCS);
    Manager = Globals->ExprManager.get();
  }
  ~RunTest() override {
    Owned.clear();
    ClearPredefinedSimpleTypes();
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
  TPascalType* Type(std::string_view Name, KT Kind) {
    auto* T = Make<TPascalType>(Name, TLoc{TestModule, 1}, EF::efInterfaced_Scope);
    T->SetPasTypeKind(Kind);
    return T;
  }
  TPascalVariable* Var(std::string_view Name, KT Kind = KT::ktInt32) {
    auto* V = Make<TPascalVariable>(Name, TLoc{TestModule, 1}, EF::efLocal_Scope);
    V->SetPasTypeKind(Kind);
    return V;
  }
  TPascalConstant* Const(std::string_view Name) {
    return Make<TPascalConstant>(Name, TLoc{TestModule, 1}, EF::efInterfaced_Scope);
  }
  TPascalProcedure* Proc(std::string_view Name) {
    return Make<TPascalProcedure>(Name, TLoc{TestModule, 1}, EF::efModuleGlobal_Scope);
  }

  std::unique_ptr<TParserRunState> Globals;
  TExprManager* Manager = nullptr;
  std::vector<std::unique_ptr<TAbsElement>> Owned;
};

class ContextTest : public RunTest {
 public:
  ContextTest() {
    // One expression check selected: expressions are recorded.
    Manager->SetSelectedReports(TExprSelectedReports({TExprReport::rsWARN58}));
    Fresh();
  }
  ~ContextTest() override { Parser.reset(); }

  // A new parser (and context) for a reported module.
  void Fresh() {
    Parser.reset();
    Parser = std::make_unique<TTestParser>();
    Parser->SetModIndex(TestModule);
    Ctx = Parser->Context();
    Ctx->Initiate();
    Ctx->SetMyModIndex(TestModule);
    Ctx->SetReported(true);
  }

  // The text of a few lines to parse; the first token is read.
  void Source(std::string_view Text) {
    Stream = std::make_unique<std::istringstream>(std::string(Text));
    Parser->SetSource(Stream.get());
    Parser->ReadNext();
  }
  void Next() { Parser->ReadNext(); }
  const std::string& Tok() const { return Ctx->CurrTokenString(); }
  // Reads on until the current token text is S (ignoring case); false at
  // the end of the file.
  bool ReadTo(std::string_view S) {
    while (!SameTextAscii(Ctx->CurrTokenString(), S)) {
      if (Ctx->CurrToken() == TToken::toEndOfFile) return false;
      Next();
    }
    return true;
  }
  // What the code parser does once it has resolved an identifier (the
  // current token is the one after it): the reference registration (here a
  // plain reference at the identifier's location), then the context's hook.
  void Resolve(TAbsBaseElement* Obj) {
    Obj->AddRef(Ctx->LastIdLoc(), TKindSet{}, Ctx);
    Ctx->AfterIdentifierResolved(Obj);
  }
  // The raw expressions made so far (index 1 on).
  std::vector<TBaseExpression*> Made() const {
    std::vector<TBaseExpression*> R;
    const TRawExpressions& Raw = Manager->GetRawExpressions();
    for (std::int32_t i = 1; i < Raw.Count(); ++i) R.push_back(Raw.Items(i));
    return R;
  }
  // The recorded texts of an expression joined by "|"; a value object as
  // "=" and its value text.
  std::string Texts(const TBaseExpression* E) const {
    if (E == nullptr) return "<none>";
    const TStringTable& CS = *Globals->StringTableCS;
    if (const TExpression* T = E->AsExpression()) {
      std::string S;
      for (std::int32_t K : T->RawStringsKey()) {
        if (!S.empty()) S += '|';
        S += CS.GetString(K);
      }
      return S;
    }
    return "=" + CS.GetString(E->ValueAsStringKey());
  }

  std::unique_ptr<TTestParser> Parser;
  TParserContext* Ctx = nullptr;
  std::unique_ptr<std::istringstream> Stream;
};

}  // namespace ctxtest
