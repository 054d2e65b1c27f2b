#include "engine/analysis/TypedElemHelper.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/ReportFilter.h"
#include "engine/core/AutoStringList.h"
#include "engine/parser/ExprTokens.h"
#include "engine/parser/Expression.h"
#include "engine/parser/ExpressionChecks.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/source/ReportCodes.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using ET = TExprToken;
using VT = TExprValueType;

// What one predicate call hands to its helpers.
struct TIndexCheckContext {
  TCodeHandler* CH;
  TCodePathsHandler* Paths;
  TAbsTypedElement* E;
  // The token ranges of the brackets that index E in the root expression
  // being examined.
  TFirstLastArray Ranges;
  TStringList& Messages;
  TLocList& Locs;
  TQuorList* Elements;
};

// The run's raw expression numbered Index; nil for none.

// The bound lists of E's dimensions: its own, or its type's when it has
// none. A field instance of an array declared with the field itself
// ("Items: array[1..5] of Byte") has neither: the field has them.
const std::vector<TBaseExpression*>* Bounds(const TAbsTypedElement* E, bool High) {
  const std::vector<TBaseExpression*>& Own = High ? E->HighArray() : E->LowArray();
  if (!Own.empty()) return &Own;
  if (const TPascalType* T = E->PasType()) return High ? &T->HighArray() : &T->LowArray();
  if (E->IsExactlyFieldInstance()) {
    if (const TPascalField* F = static_cast<const TPascalFieldInstance*>(E)->StrucField();
        F != nullptr && F != E)
      return Bounds(F, High);
  }
  return nullptr;
}

// The bracket pairs that index E in Expr: the bracket that opens right
// after a position holding E, and the one that closes it. (A bracket
// further on belongs to something else: "Length(A) + B[20]" does not index
// A.) A pair that follows the closing bracket of such a pair ("A[1][2]")
// continues the indexes.
void CollectElementBracketRanges(const TExpression& Expr, TIndexCheckContext& C) {
  C.Ranges.clear();
  const auto& Objs = Expr.RawObjects();
  const auto& Tokens = Expr.RawTokens();
  const auto N = static_cast<std::int32_t>(std::min(Objs.size(), Tokens.size()));
  for (std::int32_t i = 0; i + 1 < N; ++i) {
    if (Objs[static_cast<std::size_t>(i)] != C.E) continue;
    // Not FindNextLeftBracket: only a bracket right after the element indexes it.
    std::int32_t Left = i + 1;
    while (Left < N && Tokens[static_cast<std::size_t>(Left)] == ET::etLeftBracket) {
      std::int32_t Right = -1;
      if (!FindMatchingRightBracket(Tokens, Left + 1, Right)) break;
      C.Ranges.push_back({Left, Right});
      Left = Right + 1;
    }
  }
}

// The values Root's positions First to Last can take: those along the code
// paths of its subprogram, or, when they give no integer, the value they
// have by themselves (a constant index).
TExprValueArray IndexValues(const TExpression& Root, std::int32_t First, std::int32_t Last,
                            TIndexCheckContext& C) {
  TExprValueArray Values;
  const auto N = static_cast<std::int32_t>(
      std::min({Root.RawObjects().size(), Root.RawTokens().size(), Root.RawStringsKey().size()}));
  if (First < 0 || Last < First || Last >= N) return Values;
  std::unique_ptr<TExpression> X = ExpressionPartOf(Root, First, Last);
  // The expression has no children: a limit that no child meets keeps it
  // that way.
  static const TFirstLastArray NoChild{{-1, -1}};
  for (const TExprValue& V : GetPossibleResults(*X, C.CH, C.Paths, NoChild))
    if (V.VType == VT::vtInt64) Values.push_back(V);
  if (Values.empty() && X->ProduceResult() && X->FinalValue().VType == VT::vtInt64)
    Values.push_back(X->FinalValue());
  return Values;
}

bool IndexValueOutOfBounds(std::size_t Dimension, const TExprValue& Value, TLoc Location,
                           TIndexCheckContext& C) {
  const std::vector<TBaseExpression*>* Lows = Bounds(C.E, false);
  const std::vector<TBaseExpression*>* Highs = Bounds(C.E, true);
  if (Lows == nullptr || Highs == nullptr || Lows->empty() || Highs->empty()) return false;
  if (Value.VType != VT::vtInt64) return false;
  if (Dimension >= Lows->size() || Dimension >= Highs->size()) return false;
  const TBaseExpression* Low = (*Lows)[Dimension];
  const TBaseExpression* High = (*Highs)[Dimension];
  if (Low == nullptr || High == nullptr) return false;
  if (Low->ValueType() != VT::vtInt64 || High->ValueType() != VT::vtInt64) return false;
  if (Value.VInt64 >= Low->ValueAsInt64() && Value.VInt64 <= High->ValueAsInt64()) return false;
  C.Locs.AddLocation(Location);
  if (C.Elements != nullptr) C.Elements->Add(C.E);
  C.Messages.Add("When evaluated for: " + std::to_string(Value.VInt64));
  return true;
}

void CheckValues(const TExprValueArray& Values, std::size_t Dimension, TLoc Location,
                 TIndexCheckContext& C) {
  for (const TExprValue& V : Values) IndexValueOutOfBounds(Dimension, V, Location, C);
}

// What stands in an operand: names, values and the operators that bind
// at least as tightly as "and".
bool IsOperandPart(ET T) {
  switch (T) {
    case ET::etSymbol:
    case ET::et_Assigned:
    case ET::et_High:
    case ET::et_Length:
    case ET::et_Low:
    case ET::et_Ord:
    case ET::et_SizeOf:
    case ET::etAddressOf:
    case ET::etCaret:
    case ET::etConstBoolean:
    case ET::etConstFloat:
    case ET::etConstHexInteger:
    case ET::etConstInteger:
    case ET::etConstString:
    case ET::etConstSymbol:
    case ET::etDiv:
    case ET::etDot:
    case ET::etEmptySet:
    case ET::etIntegerDiv:
    case ET::etMathFunc:
    case ET::etModulus:
    case ET::etMultiply:
    case ET::etNil:
    case ET::etNot:
    case ET::etShl:
    case ET::etShr:
    case ET::etSubCall:
    case ET::etType:
    case ET::etVar:
      return true;
    default:
      return false;
  }
}

// The values an index that is one variable cannot take where it is used:
// those for which an operand before it in an "and" chain is false
// ((I >= 0) and (A[I] = X) never indexes A with -1), or one before it in
// an "or" chain is true ((I < 0) or (A[I] = X) neither).
void DropGuardedValues(TExprValueArray& Values, const TExpression& Root, std::int32_t From,
                       std::int32_t To) {
  const auto& Objs = Root.RawObjects();
  if (From != To || From < 1 || static_cast<std::size_t>(From) >= Objs.size()) return;
  const TAbsElement* Var = Objs[static_cast<std::size_t>(From)];
  if (Var == nullptr || !Var->IsAnyVariableKind()) return;
  // The guards of the indexed element: the bracket opens right after it.
  const std::vector<TShortCircuitGuard> Guards =
      ShortCircuitGuardsBefore(Root.RawTokens(), From - 1);
  if (Guards.empty()) return;
  std::erase_if(Values, [&](const TExprValue& V) {
    for (const TShortCircuitGuard& G : Guards) {
      std::unique_ptr<TExpression> X =
          ExpressionPartOf(Root, G.Range.First, G.Range.Last, Var, &V);
      if (X->ProduceResult() && X->FinalValue().VType == VT::vtBoolean &&
          X->FinalValue().VBoolean != G.MustHold)
        return true;
    }
    return false;
  });
}

// The indexes of E inside the root expression X (an assignment, a
// condition, an argument ... in which E is indexed): each bracket range
// gives the next dimension, and within one range each argument between
// its top-level commas.
void CheckIndexesInside(const TExpression& X, TLoc Location, TIndexCheckContext& C) {
  const auto& Tokens = X.RawTokens();
  const auto& Objs = X.RawObjects();
  std::vector<std::int32_t> Commas;
  std::size_t Dimension = 0;
  for (std::size_t r = 0; r < C.Ranges.size(); ++r) {
    const TFirstLast Range = C.Ranges[r];
    // A range that opens right after E starts the dimensions again.
    if (Range.First > 0 && static_cast<std::size_t>(Range.First - 1) < Objs.size() &&
        Objs[static_cast<std::size_t>(Range.First - 1)] == C.E)
      Dimension = 0;
    FindTopLevelCommas(Tokens, Range.First + 1, Range.Last - 1, Commas);
    std::int32_t From = Range.First + 1;
    Commas.push_back(Range.Last);
    for (std::int32_t To : Commas) {
      TExprValueArray Values = IndexValues(X, From, To - 1, C);
      DropGuardedValues(Values, X, From, To - 1);
      CheckValues(Values, Dimension, Location, C);
      ++Dimension;
      From = To + 1;
    }
  }
}

// One expression number of a reference of E: the index expression of
// dimension Dimension, or an expression in which E is indexed.
void CheckIndexExpression(TBaseExpression* X, std::size_t Dimension, TLoc Location,
                          TIndexCheckContext& C, std::vector<std::uint32_t>& Seen) {
  if (X == nullptr) return;
  if (!X->IsExpression()) {
    // A constant index recorded as a value of its own.
    if (X->Typ() == TExprType::exIndex && X->ValueType() == VT::vtInt64) {
      TExprValue V;
      V.VType = VT::vtInt64;
      V.VInt64 = X->ValueAsInt64();
      IndexValueOutOfBounds(Dimension, V, Location, C);
    }
    return;
  }
  const TExpression& Tree = *X->AsExpression();
  CollectElementBracketRanges(Tree, C);
  if (!C.Ranges.empty()) {
    // Every reference of E on the line carries it: its indexes are
    // examined once.
    if (std::find(Seen.begin(), Seen.end(), Tree.ID()) != Seen.end()) return;
    Seen.push_back(Tree.ID());
    CheckIndexesInside(Tree, Location, C);
    return;
  }
  // The index recorded by itself (the element's first expression is the
  // first dimension's, and so on); any other expression (the value
  // assigned to the indexed element) says nothing of the index.
  if (Tree.Typ() == TExprType::exIndex)
    CheckValues(IndexValues(Tree, 0, Tree.NumRawTokens() - 1, C), Dimension, Location, C);
}

}  // namespace

bool STWA4_IndexErrors(TAbsTypedElement* Element, TCodeHandler* CH, TCodePathsHandler* Paths,
                       TLocList& Locs, TQuorList* Elements, TStringList& Messages) {
  if (Element == nullptr) return false;
  if (!ElementPassesReportFilter(Element, TBrvReport::prStrongWarnings, 4)) return false;
  const TRefList* Refs = Element->RefList();
  if (Refs == nullptr) return false;
  TIndexCheckContext C{CH, Paths, Element, {}, Messages, Locs, Elements};
  std::vector<std::uint32_t> Seen;
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TRef R = Refs->GetLocation(i);
    if (!R.IsElementFollows() || R.Expression1 == 0) continue;
    CheckIndexExpression(RawExpression(R.Expression1), 0, R.Loc, C, Seen);
    if (R.Expression2 == 0) continue;
    CheckIndexExpression(RawExpression(R.Expression2), 1, R.Loc, C, Seen);
    if (R.Expression3 != 0) CheckIndexExpression(RawExpression(R.Expression3), 2, R.Loc, C, Seen);
  }
  return Locs.AnyItems();
}

std::vector<TShortCircuitGuard> ShortCircuitGuardsBefore(std::span<const TExprToken> Tokens,
                                                         std::int32_t P) {
  std::vector<TShortCircuitGuard> Guards;
  std::int32_t Depth = 0;
  // The chain of the level being scanned still reaches P.
  bool Chained = true;
  // Left of an "or" of the chain: the operands met now are "or" terms.
  bool InOrTerms = false;
  // The end of the operand being read; -1 for none.
  std::int32_t GuardLast = -1;
  auto Close = [&](std::int32_t First) {
    if (GuardLast >= First && First >= 0) Guards.push_back({{First, GuardLast}, !InOrTerms});
    GuardLast = -1;
  };
  // An operator of lower precedence than "and" and "or" (a comparison,
  // the comma between arguments) ends the chain at this level.
  auto EndsChain = [](ET T) {
    return T == ET::etComma || T == ET::etEqual || T == ET::etNotEqual || T == ET::etLess ||
           T == ET::etLessOrEqual || T == ET::etGreater || T == ET::etGreaterOrEqual ||
           T == ET::etIn || T == ET::etIs || T == ET::etAs;
  };
  for (std::int32_t i = P - 1; i >= 0; --i) {
    const ET T = Tokens[static_cast<std::size_t>(i)];
    if (IsClosingToken(T)) {
      ++Depth;
      continue;
    }
    if (IsOpeningToken(T)) {
      if (Depth > 0) {
        --Depth;
        continue;
      }
      // Out of a group: the level around it.
      if (Chained) Close(i + 1);
      Chained = true;
      InOrTerms = false;
      GuardLast = -1;
      continue;
    }
    if (Depth > 0) continue;
    if (T == ET::etAnd) {
      // Inside an "or" term an "and" joins its parts.
      if (!Chained || InOrTerms) continue;
      Close(i + 1);
      GuardLast = i - 1;
      continue;
    }
    if (T == ET::etOr) {
      if (!Chained) continue;
      Close(i + 1);
      InOrTerms = true;
      GuardLast = i - 1;
      continue;
    }
    if (IsOperandPart(T)) continue;
    if (!Chained) {
      if (EndsChain(T) || T == ET::etXor || T == ET::etPlus || T == ET::etMinus) continue;
      return Guards;
    }
    if (EndsChain(T)) {
      Close(i + 1);
    } else if (T == ET::etXor || T == ET::etPlus || T == ET::etMinus) {
      // Additive operators bind with "or": an "or" term reaching here is
      // part of a sum, no operand of its own; an "and" operand is.
      if (!InOrTerms) Close(i + 1);
    } else {
      Close(i + 1);
      return Guards;
    }
    Chained = false;
    GuardLast = -1;
  }
  if (Chained) Close(0);
  return Guards;
}

std::unique_ptr<TExpression> ExpressionPartOf(const TExpression& Root, std::int32_t First,
                                              std::int32_t Last, const TAbsElement* Var,
                                              const TExprValue* Value,
                                              std::span<const std::int32_t> Emptied) {
  std::unique_ptr<TExpression> X = TExpression::CreateClone(Root, false);
  X->TakeRawRange(Root, First, Last);
  if (Var != nullptr && Value != nullptr)
    for (std::size_t P = 0; P < X->RawObjects().size(); ++P)
      if (X->RawObjects()[P] == Var) {
        X->ProcessedStringsKey()[P] = Value->VStringKey;
        X->ProcessedTokens()[P] = ET::etConstInteger;
      }
  for (const std::int32_t P : Emptied)
    if (P >= First && P <= Last) {
      X->ProcessedStringsKey()[static_cast<std::size_t>(P - First)] = 0;
      X->ProcessedTokens()[static_cast<std::size_t>(P - First)] = ET::etNone;
    }
  X->AssignFlags({});
  X->SetIsReported(Root.IsReported());
  X->SetFlags();
  X->SetTyp(TExprType::exIndex);
  X->ResolveConstants();
  X->ResolveFunctions();
  return X;
}

}  // namespace korvane
