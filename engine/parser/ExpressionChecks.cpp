#include "engine/parser/ExpressionChecks.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/core/AutoStringList.h"
#include "engine/core/ParallelLoop.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Utf16.h"
#include "engine/parser/CodeStructures.h"
#include "engine/parser/ExprAnalysisHooks.h"
#include "engine/parser/Expression.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/parser/ParserRun.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using ET = TExprToken;
using EC = TElementClass;
using KT = TPascalKindOfType;

// --- Element questions ---------------------------------------------------------------------

KT KindOf(const TAbsElement* E) { return E ? E->TypeKind() : KT::ktUnknown; }
bool IsLocal(const TAbsElement* E) { return E && E->IsLocal(); }
bool IsIntegerVariable(const TAbsElement* E) { return E && E->IsIntegerVariable(); }
bool IsEnumVariable(const TAbsElement* E) { return E && E->IsEnumVariable(); }
bool IsObject(const TAbsElement* E) { return E && E->IsObject(); }
bool IsArray(const TAbsElement* E) { return E && E->IsArray(); }
bool IsAnyFunction(const TAbsElement* E) { return E && E->IsAnyFunction(); }

// --- Run settings ----------------------------------------------------------------------------

bool RunSuppressesLines() { return RunSuppressedLines(); }

// The check of the report and section is to be skipped at Loc.
bool SuppressedFor(TLoc Loc, TBrvReport Report, std::int64_t Section) {
  return RunSuppressesLines() && LocIsSuppressedForReport(Loc, Report, Section);
}

TBaseExpression* RawExpression(std::uint32_t Index) {
  TExprManager* M = CurrentExprManager();
  if (M == nullptr || Index > 0x7FFFFFFFu) return nullptr;
  return M->GetRawExpressions().Items(static_cast<std::int32_t>(Index));
}

// --- Token classes -----------------------------------------------------------------------------

// A token after which an operand has ended: a "(" that follows it opens an
// argument list, and a "+" or "-" that follows it is a binary operator.
bool EndsOperand(ET T) {
  if (IsNameLikeExprToken(T)) return true;
  switch (T) {
    case ET::etConstBoolean:
    case ET::etConstFloat:
    case ET::etConstHexInteger:
    case ET::etConstInteger:
    case ET::etConstString:
    case ET::etNil:
    case ET::etEmptySet:
    case ET::etRightBracket:
    case ET::etRightParen:
    case ET::etRightSubParen:
    case ET::etKnownFuncRParen:
    case ET::etCaret:
      return true;
    default:
      return false;
  }
}

}  // namespace

// --- Remarks -------------------------------------------------------------------------------------

void AddExprComment(const TBaseExpression& Expr, const TCommentsBag& Bag, TExprCommentType Typ,
                    std::string_view Msg2) {
  Bag.AddTheComment(std::make_unique<TExprComment>(
      Expr.Loc(), RemarkText(LocToTrimmedSourceLine(Expr.Loc(), true)), std::string(Msg2), Typ));
}

// --- Redundant parentheses --------------------------------------------------------------------------

bool FindRedundantParens(std::span<const TExprToken> T, std::int32_t& Left, std::int32_t& Right) {
  Left = Right = -1;
  const auto N = static_cast<std::int32_t>(T.size());
  std::int32_t From = 0;
  std::int32_t P = -1, Q = -1;
  while (FindNextLeftParen(T, From, P) && FindMatchingRightParen(T, P + 1, Q)) {
    From = P + 1;
    const ET Before = P > 0 ? T[static_cast<std::size_t>(P - 1)] : ET::etNone;
    // A generic typecast, or parentheses that follow an operand: a call or
    // a typecast, whose parentheses belong to it.
    if (P > 0 && (Before == ET::etGreater || Before == ET::etVar || EndsOperand(Before)))
      continue;

    bool Redundant = false;
    if (Q - P - 1 == 1) {
      // One operand alone inside.
      Redundant = true;
    } else if (Q - P - 1 >= 2 && T[static_cast<std::size_t>(P + 1)] == ET::etLeftParen) {
      // Doubled parentheses: the inner pair spans the whole content.
      std::int32_t InnerQ = -1;
      Redundant = FindMatchingRightParen(T, P + 2, InnerQ) && InnerQ == Q - 1;
    }
    if (!Redundant) {
      int M = 0;
      for (std::int32_t I = P + 1; I < Q; ++I)
        M = std::max(M, OperatorPrecedenceClass(T[static_cast<std::size_t>(I)]));
      if (M == 0) continue;
      const int B = P > 0 ? OperatorPrecedenceClass(Before) : 0;
      const int F = Q + 1 < N ? OperatorPrecedenceClass(T[static_cast<std::size_t>(Q + 1)]) : 0;
      if (B >= M && F >= M) {
        // Operators of one level group from the left: on the right side
        // the same level keeps the value, on the left side only a looser
        // operator does (a - (b - c) and a / (b * c) need theirs).
        Redundant = B > M;
      } else if (B == 0 && F == 0) {
        Redundant = Before != ET::etMathFunc && Before != ET::etType;
      }
    }
    if (Redundant) {
      Left = P;
      Right = Q;
      return true;
    }
  }
  return false;
}

void CheckREDU19(const TExpression& Expr, const TCommentsBag& Comments) {
  if (Expr.Parent() != nullptr || !Expr.HasRawParens()) return;
  std::int32_t L = -1, R = -1;
  if (FindRedundantParens(Expr.RawTokens(), L, R))
    AddExprComment(Expr, Comments, TExprCommentType::ctRedundantParens, "");
}

// --- Mixed operators -----------------------------------------------------------------------------

bool FindMixedOps(std::span<const TExprToken> RawTokens, TExprToken& Op1, TExprToken& Op2) {
  Op1 = Op2 = ET::etNone;
  // Fewer than four tokens leave fewer than four operands and operators.
  if (RawTokens.size() <= 3) return false;
  // Grouped parts count as one operand. Both lists are kept between calls:
  // every expression is looked at.
  thread_local TExprTokenArray C;
  C.clear();
  C.reserve(RawTokens.size());
  int Depth = 0;
  for (ET T : RawTokens) {
    if (T == ET::etLeftParen) {
      ++Depth;
    } else if (T == ET::etRightParen) {
      if (Depth == 0) continue;  // unmatched
      if (--Depth == 0) C.push_back(ET::etSymbol);
    } else if (Depth == 0) {
      C.push_back(T);
    }
  }
  // A "+" or "-" that does not follow an operand is a sign.
  thread_local TExprTokenArray D;
  D.clear();
  D.reserve(C.size());
  for (std::size_t I = 0; I < C.size(); ++I) {
    const ET T = C[I];
    if ((T == ET::etMinus || T == ET::etPlus) && (I == 0 || !EndsOperand(C[I - 1]))) continue;
    D.push_back(T);
  }
  if (D.size() <= 3) return false;

  struct TSeen {
    bool Seen = false;
    ET Token = ET::etNone;
    std::int32_t Pos = -1;
  };
  TSeen Classes[4];  // unary, multiplicative, additive, in / is
  bool Found = false;
  std::int32_t P1 = -1, P2 = -1;
  for (std::size_t I = 0; I <= D.size() && !Found; ++I) {
    const bool SegmentEnd = I == D.size() || D[I] == ET::etComma || IsRelationalToken(D[I]);
    if (!SegmentEnd) {
      const ET T = D[I];
      int K = -1;
      if (IsUnaryOperatorToken(T))
        K = 0;
      else if (IsMultiplicativeToken(T))
        K = 1;
      else if (IsAdditiveToken(T))
        K = 2;
      else if (T == ET::etIn || T == ET::etIs)
        K = 3;
      if (K >= 0) Classes[K] = {true, T, static_cast<std::int32_t>(I)};
      continue;
    }
    int Picked = 0;
    for (const TSeen& S : Classes) {
      if (!S.Seen) continue;
      if (Picked == 0) {
        Op1 = S.Token;
        P1 = S.Pos;
      } else if (Picked == 1) {
        Op2 = S.Token;
        P2 = S.Pos;
      }
      ++Picked;
    }
    if (Picked >= 2) {
      Found = true;
    } else {
      for (TSeen& S : Classes) S = TSeen{};
    }
  }
  if (!Found) {
    Op1 = Op2 = ET::etNone;
    return false;
  }
  // A bracket or call parenthesis between the two separates them.
  for (std::int32_t I = std::min(P1, P2) + 1; I < std::max(P1, P2); ++I) {
    const ET T = D[static_cast<std::size_t>(I)];
    if (T == ET::etLeftBracket || T == ET::etRightBracket || T == ET::etLeftSubParen ||
        T == ET::etRightSubParen) {
      Op1 = Op2 = ET::etNone;
      return false;
    }
  }
  return true;
}

void CheckWARN58(const TExpression& Expr, const TCommentsBag& Comments) {
  ET Op1, Op2;
  if (FindMixedOps(Expr.RawTokens(), Op1, Op2))
    AddExprComment(Expr, Comments, TExprCommentType::ctMixedOps,
                   "Mixing \"" + ExprTokenText(Op1) + "\" and \"" + ExprTokenText(Op2) + "\"");
}

// --- Floating-point comparison ------------------------------------------------------------------

namespace {

bool IsFloatOperand(const TExpression& Expr, std::int32_t Pos) {
  const auto& P = Expr.ProcessedTokens();
  if (Pos < 0 || static_cast<std::size_t>(Pos) >= P.size()) return false;
  const ET T = P[static_cast<std::size_t>(Pos)];
  if (T == ET::etConstFloat) return true;
  if (T != ET::etVar || static_cast<std::size_t>(Pos) >= Expr.RawObjects().size()) return false;
  const TAbsElement* E = Expr.RawObjects()[static_cast<std::size_t>(Pos)];
  if (!E || !E->IsA(EC::ecAbsBaseElement)) return false;
  const TPascalType* Bottom = static_cast<const TAbsBaseElement*>(E)->BottomType();
  if (Bottom != nullptr && Bottom == RunPredefined().PredefinedCurrency) return false;
  return IsPredefinedFloatType(Bottom) || KindOf(E) == KT::ktFloat;
}

}  // namespace

void CheckWARN59(const TExpression& Expr, const TCommentsBag& Comments) {
  const auto& P = Expr.ProcessedTokens();
  for (std::size_t I = 0; I < P.size(); ++I) {
    if (!IsRelationalToken(P[I])) continue;
    const auto Pos = static_cast<std::int32_t>(I);
    if (IsFloatOperand(Expr, Pos + 1) || IsFloatOperand(Expr, Pos - 1)) {
      AddExprComment(Expr, Comments, TExprCommentType::ctFloatCompare, "");
      return;
    }
  }
}

// --- Constant values -------------------------------------------------------------------------------

void CheckWARN60Simple(const TBaseExpression& Expr, const TCommentsBag& Comments) {
  if (Expr.IsExpression()) return;
  const TExprType T = Expr.Typ();
  if (T == TExprType::exIfCondition || T == TExprType::exUntilCondition ||
      T == TExprType::exWhileCondition)
    AddExprComment(Expr, Comments, TExprCommentType::ctConstant, "");
}

namespace {

// Both sides of the first comparison read the same (X = X), parentheses
// left out.
bool ComparesWithItself(const TExpression& Expr) {
  const auto& P = Expr.ProcessedTokens();
  if (P.size() <= 2) return false;
  std::size_t K = P.size();
  for (std::size_t I = 0; I < P.size(); ++I)
    if (IsRelationalToken(P[I])) {
      K = I;
      break;
    }
  if (K == P.size()) return false;
  const auto& Raw = Expr.RawTokens();
  const auto& Keys = Expr.RawStringsKey();
  TStringTable& CS = ExprStringTableCS();
  auto Join = [&](std::size_t From, std::size_t To) {
    std::string S;
    for (std::size_t I = From; I < To && I < Raw.size() && I < Keys.size(); ++I) {
      if (Raw[I] == ET::etLeftParen || Raw[I] == ET::etRightParen) continue;
      S += CS.GetString(Keys[I]);
    }
    return S;
  };
  return SameTextAscii(Join(0, K), Join(K + 1, Raw.size()));
}

// WARN60 looks at assignments and if conditions only. Tested first: most
// expressions are neither, and the lookups of the markers, the subprogram
// and the loops are left out for them.
bool WARN60Applies(const TExpression& Expr) {
  return Expr.Typ() == TExprType::exAssignment || Expr.Typ() == TExprType::exIfCondition;
}

}  // namespace

void CheckWARN60(TExpression& Expr, const TCommentsBag& Comments, TCodeHandler* CodeHandler,
                 TCodePathsHandler* CodePathsHandler) {
  if (!WARN60Applies(Expr)) return;
  if (SubprogHasLabels(GetSubWithCodeAtLoc(Expr.Loc()))) return;
  if (CodeHandlerLocInAnyLoop(CodeHandler, Expr.Loc())) return;

  const TExprValueArray R = GetPossibleResults(Expr, CodeHandler, CodePathsHandler, {});
  const bool OwnBoolean = Expr.ValueType() == TExprValueType::vtBoolean;
  bool Constant = false;
  if (R.empty() && Expr.HasResult() && OwnBoolean)
    Constant = true;
  else if (!R.empty() && OwnBoolean && R.front().VType != TExprValueType::vtUnknown)
    Constant = true;
  else if (R.size() == 1 && R.front().VType != TExprValueType::vtUnknown &&
           Expr.Typ() != TExprType::exAssignment)
    Constant = true;
  else if (ComparesWithItself(Expr))
    Constant = true;
  if (Constant) AddExprComment(Expr, Comments, TExprCommentType::ctConstant, "");
}

// --- Unneeded default argument ------------------------------------------------------------------------

namespace {

// The routine of an argument when it has any parameter with a default value.
const TAbsSubprog* RoutineWithDefaults(const TBaseExpression& Expr) {
  const TAbsSubprog* Sub = AsSubprog(Expr.ObjBefore());
  return (Sub && Sub->HasAnyDefaultParam()) ? Sub : nullptr;
}

}  // namespace

void CheckREDU21(const TBaseExpression& Expr, const TCommentsBag& Comments) {
  if (const TExpression* E = Expr.AsExpression(); E && E->HasChildren()) {
    for (std::int32_t I = E->NumChildren() - 1; I >= 0; --I) {
      const TBaseExpression* C = E->Child(I);
      if (!C || !C->HighestParam() || C->ParamIndex() == -1) continue;
      const TAbsSubprog* Sub = RoutineWithDefaults(*C);
      if (!Sub) continue;
      const std::int32_t Normal = Sub->NumNormalParameters();
      if (C->ParamIndex() >= Normal || Normal == 0) {
        CheckREDU21(*C, Comments);
        return;
      }
    }
    return;
  }

  if (!Expr.HighestParam() || Expr.ParamIndex() < 0) return;
  const TAbsSubprog* Sub = RoutineWithDefaults(Expr);
  if (!Sub || Expr.ParamIndex() >= Sub->NumParameters()) return;
  const std::int32_t Normal = Sub->NumNormalParameters();
  if (Expr.ParamIndex() < Normal && Normal != 0) return;
  const TPascalParameter* Param = Sub->GetParam(Expr.ParamIndex());
  if (!Param || !Param->IsDefaultParam() || Param->Expressions().empty()) return;
  const TBaseExpression* Default = Param->Expressions().front();
  if (Default && Default->ValueType() != TExprValueType::vtUnknown &&
      Default->ValueAsStringKey() == Expr.ValueAsStringKey())
    AddExprComment(Expr, Comments, TExprCommentType::ctUnneededDefaultParams, "");
}

// --- Already-tested condition ---------------------------------------------------------------------------

namespace {

// O's value may change in any routine that runs: a field or property, a
// global variable, what a var or out parameter stands for, and a member
// of an object or of such a variable.
bool CallsMayChange(const TAbsElement* O, int Depth = 0) {
  if (O == nullptr || Depth > 16) return false;
  if (O->IsExactlyField() || O->IsExactlyProperty()) return true;
  if (O->IsExactlyVariable()) return !O->IsLocal();
  if (O->IsExactlyParameter()) {
    const TElementFlags P = static_cast<const TPascalParameter*>(O)->ParamType();
    return P == TElementFlags::efVar_Param || P == TElementFlags::efUntypedVar_Param ||
           P == TElementFlags::efOut_Param || P == TElementFlags::efUntypedOut_Param;
  }
  if (O->IsExactlyFieldInstance() || O->IsExactlyPropertyInstance()) {
    const TAbsTypedElement* Owner = static_cast<const TAbsBaseElement*>(O)->Owner();
    return Owner != nullptr && (Owner->IsClass() || Owner->IsInterface() ||
                                CallsMayChange(Owner, Depth + 1));
  }
  return false;
}

// A routine or method of the program is called on the lines from From to
// To (inclusive) of the subprogram that holds To.
bool RoutineCalledBetween(TLoc From, TLoc To) {
  const TAbsSubprog* Sub = GetSubWithCodeAtLoc(To);
  if (Sub == nullptr) return false;
  for (std::int32_t I = 0; I < Sub->NumCalls(); ++I) {
    const TAbsSubprog* Called = Sub->CallsItem(I);
    const TRefList* Refs = Called != nullptr && !Called->PreDefined() ? Called->RefList() : nullptr;
    if (Refs == nullptr) continue;
    for (std::int32_t R = 0; R < Refs->Count(); ++R) {
      const TRef Ref = Refs->GetLocation(R);
      if (Ref.IsRead() && LocWithin(Ref.Loc, From, To)) return true;
    }
  }
  return false;
}

}  // namespace

void CheckREDU22(const TExpression& Expr, const TCommentsBag& Comments, TExprManager& Manager) {
  TStructure* Own = Expr.Structure();
  if (Own == nullptr || !Own->IsIfStructure() || !Own->IsLeafStructure() || Own->IsTopStructure())
    return;
  const std::string Text = Expr.RawStringsToString();
  TChainGuard Guard;
  for (TStructure* S = Own->ParentStructure(); S != nullptr; S = S->ParentStructure()) {
    if (Guard.Revisits(S)) return;
    if (!S->IsIfStructure()) continue;
    const TBaseExpression* E = Manager.GetExpressionForStructure(S);
    // Only the if's own condition: an argument in its branch (an Assert)
    // tests nothing for the structure.
    if (!E || !E->IsExpression() || E->Typ() != TExprType::exIfCondition) continue;
    if (SuppressedFor(E->Loc(), TBrvReport::prReduction, 22)) continue;
    if (E->RawStringsToString() != Text) continue;
    // The first enclosing test of the same text decides.
    bool MayChange = false;
    for (TAbsElement* O : Expr.RawObjects()) {
      if (IsAnyFunction(O)) return;
      const TAbsBaseElement* B = AsBase(O);
      if (B && B->IsSetBetween(E->Loc(), Expr.Loc())) return;
      MayChange = MayChange || CallsMayChange(O);
    }
    // A call between the two tests may have changed what they read.
    if (MayChange && RoutineCalledBetween(E->Loc(), Expr.Loc())) return;
    AddExprComment(Expr, Comments, TExprCommentType::ctInconsistentConditions,
                   "Already checked in " + LocToDisplayString(E->Loc()));
    return;
  }
}

// --- For-loop bound ---------------------------------------------------------------------------------------

namespace {

// What a designator is made of outside its brackets: names, dots, carets.
bool IsDesignatorPart(TExprToken T) {
  using ET = TExprToken;
  return T == ET::etVar || T == ET::etSymbol || T == ET::etDot || T == ET::etCaret ||
         T == ET::etType || T == ET::etSubCall || T == ET::etConstSymbol;
}

// The loop's end value as a count and an offset: the sum, outside any
// parentheses around it all, of one designator ending in ".Count" (added,
// not taken away) and integer literals: "L.Count - 1", "-1 + L.Count" and
// "(L.Count - 1)" all are the count less one. False for anything else.
bool CountPlusOffset(const TExpression& Expr, std::int64_t& Offset) {
  using ET = TExprToken;
  const auto& Tokens = Expr.RawTokens();
  std::int32_t First = 0;
  std::int32_t Last = static_cast<std::int32_t>(
                          std::min(Tokens.size(), Expr.RawStringsKey().size())) - 1;
  auto At = [&Tokens](std::int32_t I) { return Tokens[static_cast<std::size_t>(I)]; };
  // The group a "(" at From opens closes at the end of the range.
  auto WrapsRange = [&](std::int32_t From, std::int32_t To) {
    std::int32_t Depth = 0;
    for (std::int32_t I = From; I <= To; ++I) {
      if (IsOpeningToken(At(I))) ++Depth;
      if (IsClosingToken(At(I)) && --Depth == 0) return I == To;
    }
    return false;
  };
  while (First < Last && At(First) == ET::etLeftParen && WrapsRange(First, Last)) {
    ++First;
    --Last;
  }
  if (First > Last) return false;
  Offset = 0;
  bool CountSeen = false;
  std::int32_t I = First;
  while (I <= Last) {
    // The signs before a term.
    bool Negative = false;
    while (I <= Last && (At(I) == ET::etPlus || At(I) == ET::etMinus)) {
      Negative = Negative != (At(I) == ET::etMinus);
      ++I;
    }
    // The term reaches to the next "+" or "-" outside brackets.
    const std::int32_t TermFirst = I;
    std::int32_t Depth = 0;
    bool Designator = true;
    for (; I <= Last; ++I) {
      const ET T = At(I);
      if (IsOpeningToken(T)) {
        ++Depth;
      } else if (IsClosingToken(T)) {
        --Depth;
      } else if (Depth == 0) {
        if (T == ET::etPlus || T == ET::etMinus) break;
        if (!IsDesignatorPart(T)) Designator = false;
      }
    }
    const std::int32_t TermLast = I - 1;
    if (TermFirst > TermLast) return false;
    const std::string Text = Expr.SubRangeText(TermFirst, TermLast);
    std::int64_t Value = 0;
    if (TermFirst == TermLast &&
        (At(TermFirst) == ET::etConstInteger || At(TermFirst) == ET::etConstHexInteger) &&
        TryTextToInt64(Text, Value)) {
      Offset += Negative ? -Value : Value;
      continue;
    }
    const bool EndsInCount = TermLast - TermFirst >= 2 && At(TermLast - 1) == ET::etDot &&
                             SameTextAscii(Expr.SubRangeText(TermLast, TermLast), "count");
    if (!Designator || !EndsInCount || Negative || CountSeen) return false;
    CountSeen = true;
  }
  return CountSeen;
}

}  // namespace

void CheckSTWA7(const TExpression& Expr, std::uint32_t MyIndex, TExprManager& Manager) {
  // Judged by the value, not by how the text ends: a loop from 0 to the
  // count, and one from 1 to the count less one.
  std::int64_t Offset = 0;
  if (!CountPlusOffset(Expr, Offset)) return;
  std::int64_t Start;
  if (Offset == -1)
    Start = 1;
  else if (Offset == 0)
    Start = 0;
  else
    return;
  if (Expr.Structure() == nullptr) return;

  const TRawExpressions& Raw = Manager.GetRawExpressions();
  for (std::int64_t I = static_cast<std::int64_t>(MyIndex) - 1; I >= 0; --I) {
    const TBaseExpression* E = Raw.Items(static_cast<std::int32_t>(I));
    if (!E || E->Structure() != Expr.Structure()) return;
    if (E->Typ() != TExprType::exAssignmentForLoop || E->ValueType() != TExprValueType::vtInt64)
      continue;
    if (E->ValueAsInt64() != Start) continue;
    TStructure* S = Expr.Structure();
    if (S == nullptr || !S->IsForStructure()) return;
    auto* For = static_cast<TForStructure*>(S);
    const TLoc Init = For->LocForInit();
    if (Init.Line != -1 && !SuppressedFor(Init, TBrvReport::prStrongWarnings, 7))
      For->LoopVariableBadCondition = true;
    return;
  }
}

// --- The checks of one expression ---------------------------------------------------------------------------

void DoAnalyzeExpression(TExpression& Expr, std::uint32_t MyIndex, const TCommentsBag* Comments,
                         TCodePathsHandler* CodePathsHandler, TCodeHandler* CodeHandler,
                         TExprManager* Manager) {
  if (Comments == nullptr || Manager == nullptr) return;
  const TExprSelectedReports Sel = Manager->GetSelectedReports();
  const TLoc Loc = Expr.Loc();
  auto Runs = [&](TExprReport R, TBrvReport Report, std::int64_t Section) {
    return Sel.Contains(R) && !SuppressedFor(Loc, Report, Section);
  };

  if (Runs(TExprReport::rsREDU19, TBrvReport::prReduction, 19)) CheckREDU19(Expr, *Comments);
  if (Runs(TExprReport::rsWARN58, TBrvReport::prWarnings, 58)) CheckWARN58(Expr, *Comments);
  if (Runs(TExprReport::rsWARN59, TBrvReport::prWarnings, 59) &&
      std::any_of(Expr.ProcessedTokens().begin(), Expr.ProcessedTokens().end(), IsRelationalToken))
    CheckWARN59(Expr, *Comments);
  if (WARN60Applies(Expr) && Runs(TExprReport::rsWARN60, TBrvReport::prWarnings, 60))
    CheckWARN60(Expr, *Comments, CodeHandler, CodePathsHandler);
  if (Expr.Typ() == TExprType::exParam &&
      Runs(TExprReport::rsREDU21, TBrvReport::prReduction, 21) &&
      !Manager->DeferDefaultParamCheck(Expr, static_cast<std::int32_t>(MyIndex)))
    CheckREDU21(Expr, *Comments);
  if (Expr.Typ() == TExprType::exIfCondition && Expr.Structure() != nullptr &&
      Runs(TExprReport::rsREDU22, TBrvReport::prReduction, 22))
    CheckREDU22(Expr, *Comments, *Manager);
  if (Expr.Typ() == TExprType::exToCondition &&
      Runs(TExprReport::rsSTWA7, TBrvReport::prStrongWarnings, 7))
    CheckSTWA7(Expr, MyIndex, *Manager);
}

// --- Possible results ------------------------------------------------------------------------------------------

namespace {

struct TKeptLists {
  const TAbsElement* Element;
  TListOfRefListsRef Lists;
};

// The state of one collection step: the two clones, the lists substituted
// so far (kept here, never marked on the lists themselves, which may be
// shared with other searches) and whether a loop's end value went into B.
struct TCollectStep {
  TExpression* A = nullptr;
  TExpression* B = nullptr;
  std::unordered_set<const TRefList*> Handled;
  bool PlacedLoopEnd = false;
};

void PutValue(TExpression& Clone, const TAbsElement* E, const TBaseExpression& Source,
              bool& AnyPlaced) {
  const auto& Objs = Clone.RawObjects();
  auto& Keys = Clone.ProcessedStringsKey();
  auto& Tokens = Clone.ProcessedTokens();
  const std::size_t N = std::min({Objs.size(), Keys.size(), Tokens.size()});
  for (std::size_t P = 0; P < N; ++P) {
    if (Objs[P] != E) continue;
    Keys[P] = Source.ValueAsStringKey();
    Tokens[P] = Source.ValueAsToken();
    AnyPlaced = true;
  }
}

// E's positions in the clone hold E itself again: a value not known.
void PutUnknown(TExpression& Clone, const TAbsElement* E) {
  const auto& Objs = Clone.RawObjects();
  auto& Keys = Clone.ProcessedStringsKey();
  auto& Tokens = Clone.ProcessedTokens();
  const std::size_t N = std::min({Objs.size(), Keys.size(), Tokens.size(),
                                  Clone.RawStringsKey().size(), Clone.RawTokens().size()});
  for (std::size_t P = 0; P < N; ++P) {
    if (Objs[P] != E) continue;
    Keys[P] = Clone.RawStringsKey()[P];
    Tokens[P] = Clone.RawTokens()[P];
  }
}

// E's last assignment before the expression on the code path R goes into
// the clones; for a for loop's own start assignment, B gets the loop's end
// value. Handed to a routine on the way, E may hold anything there.
void Substitute(const TAbsElement* E, TRefList& R, std::uint32_t ExprID, TCollectStep& Step) {
  Step.Handled.insert(&R);
  const std::int32_t X = R.FindIndexForExpr(ExprID);
  const std::int32_t Y = X >= 1 ? R.GetIndexPrevSet(X - 1, E) : -1;
  if (X < 0 || Y < 0 || X < Y) return;
  // Handed to a routine within the expression itself (Find(S, I) and
  // (I > 0)), E may hold anything where the expression reads it.
  for (std::int32_t I = X; I < R.Count(); ++I) {
    const TRef Ref = R.GetLocation(I);
    if (Ref.Expression1 != ExprID && Ref.Expression2 != ExprID && Ref.Expression3 != ExprID) break;
    if (MayChangeThroughArgument(Ref)) {
      PutUnknown(*Step.A, E);
      PutUnknown(*Step.B, E);
      return;
    }
  }
  TRef Found = UndefinedRef;
  bool Any = false;
  for (std::int32_t I = X; I >= Y; --I) {
    const TRef Ref = R.GetLocation(I);
    if (I < X && MayChangeThroughArgument(Ref)) {
      PutUnknown(*Step.A, E);
      PutUnknown(*Step.B, E);
      return;
    }
    if (Ref.Expression1 != 0 && Ref.IsSet() && !Ref.InExcept()) {
      Found = Ref;
      Any = true;
      break;
    }
  }
  if (!Any) return;
  const TBaseExpression* Source = RawExpression(Found.Expression1);
  if (!Source) return;
  bool Placed = false;
  PutValue(*Step.A, E, *Source, Placed);
  PutValue(*Step.B, E, *Source, Placed);
  if (Source->Typ() == TExprType::exAssignmentForLoop && Found.Expression2 != 0) {
    const TBaseExpression* End = RawExpression(Found.Expression2);
    if (End && End->Typ() == TExprType::exToCondition) {
      bool EndPlaced = false;
      PutValue(*Step.B, E, *End, EndPlaced);
      if (EndPlaced) Step.PlacedLoopEnd = true;
    }
  }
}

void AddUnique(TExprValueArray& Result, const TExprValue& V) {
  if (!ExprValueInList(Result, V)) Result.push_back(V);
}

class TPossibleResultsSearch {
 public:
  // Sub: the outermost subprogram around the expression; Own: the one
  // whose code holds it.
  TPossibleResultsSearch(TCodeHandler* CH, TCodePathsHandler* CPH, const TFirstLastArray& Limits,
                         TAbsSubprog* Sub, const TAbsSubprog* Own, TExprValueArray& Result)
      : FCH(CH), FCPH(CPH), FLimits(Limits), FSub(Sub), FOwn(Own), FResult(Result) {}

  void Collect(const TExpression& X) {
    for (const auto& Child : X.Children()) {
      if (!Child || !Child->IsExpression()) continue;
      if (!FLimits.empty()) {
        const std::int16_t First = Child->GetTopParentIndex(Child->FirstParentIndex());
        const std::int16_t Last = Child->GetTopParentIndex(Child->LastParentIndex());
        if (!AnyFirstLastNested(FLimits, First, Last)) continue;
      }
      // Each child's collection starts a fresh list: what is returned is
      // the values of the last child collected and of the expression.
      FResult.clear();
      Collect(*Child->AsExpression());
    }

    std::vector<TKeptLists> Kept;
    std::vector<const TAbsElement*> Taken;
    for (TAbsElement* O : X.RawObjects()) {
      if (!IsLocal(O) || std::find(Taken.begin(), Taken.end(), O) != Taken.end()) continue;
      if (!(IsIntegerVariable(O) || IsEnumVariable(O) || IsObject(O)) || IsArray(O)) continue;
      // A variable of an enclosing routine read in a nested one holds
      // whatever the calls of the nested routine meet; a property what
      // its accessors make of it.
      if (ReadThroughAccessors(O)) continue;
      if (const TAbsBaseElement* Declaring = AsBase(O)->SubProgOwner();
          Declaring != nullptr && (Declaring != FOwn || WrittenByOtherCode(O, Declaring)))
        continue;
      Taken.push_back(O);
      TListOfRefListsRef Lists;
      const std::uint16_t Flags = CallAnalyzeUsageInSub(FCH, FCPH, AsBase(O), Lists, 0, FSub);
      if (Lists && (Flags & UsageFlagSubstitutable) != 0) Kept.push_back({O, Lists});
    }
    if (Kept.empty()) return;  // nothing to put in: the copies below would stay unused

    std::unique_ptr<TExpression> A = TExpression::CreateClone(X, false);
    std::unique_ptr<TExpression> B = TExpression::CreateClone(X, false);
    TCollectStep Step;
    Step.A = A.get();
    Step.B = B.get();
    for (std::size_t K = 0; K < Kept.size(); ++K) {
      const TListOfRefLists& Lists = *Kept[K].Lists;
      for (std::int32_t I = 0; I < Lists.Count(); ++I) {
        TRefList* R = Lists.Items(I);
        if (!R || Step.Handled.count(R)) continue;
        Substitute(Kept[K].Element, *R, X.ID(), Step);
        // The other elements take their values from the same code path.
        for (std::size_t K2 = K + 1; K2 < Kept.size(); ++K2) {
          const TListOfRefLists& Lists2 = *Kept[K2].Lists;
          for (std::int32_t I2 = 0; I2 < Lists2.Count(); ++I2) {
            TRefList* R2 = Lists2.Items(I2);
            if (R2 && !Step.Handled.count(R2) && R2->PathID() == R->PathID())
              Substitute(Kept[K2].Element, *R2, X.ID(), Step);
          }
        }
        A->ProduceResult();
        AddUnique(FResult, A->FinalValue());
        if (Step.PlacedLoopEnd && B->ProduceResult()) AddUnique(FResult, B->FinalValue());
      }
    }
  }

 private:
  TCodeHandler* FCH;
  TCodePathsHandler* FCPH;
  const TFirstLastArray& FLimits;
  TAbsSubprog* FSub;
  const TAbsSubprog* FOwn;
  TExprValueArray& FResult;
};

}  // namespace

TExprValueArray GetPossibleResults(TExpression& Expr, TCodeHandler* CodeHandler,
                                   TCodePathsHandler* CodePathsHandler,
                                   const TFirstLastArray& Limits) {
  TExprValueArray Result;
  TAbsSubprog* Sub = GetSubWithCodeAtLoc(Expr.Loc());
  if (Sub == nullptr) return Result;
  const TAbsSubprog* Own = Sub;
  if (TAbsBaseElement* Top = Sub->GetTopSubProgOwner(); Top && Top->IsA(EC::ecAbsSubprog))
    Sub = static_cast<TAbsSubprog*>(Top);
  TPossibleResultsSearch(CodeHandler, CodePathsHandler, Limits, Sub, Own, Result).Collect(Expr);
  return Result;
}

// --- Repeated sub-expressions ----------------------------------------------------------------------------------

namespace {

// E is an intrinsic routine of the compiler that only computes its value
// from its arguments: calling it twice gives the same value and changes
// nothing.
bool IsPureIntrinsic(const TAbsElement* E) {
  static constexpr std::string_view kPure[] = {
      "Abs",        "Addr",         "ArcTan", "Assigned",      "Chr",      "Concat",
      "Copy",       "Cos",          "Default", "Exp",          "Frac",     "GetTypeKind",
      "HasWeakRef", "Hi",           "High",   "Int",           "IsConstValue",
      "IsManagedType", "Length",    "Ln",     "Lo",            "Low",      "Odd",
      "Ord",        "Pi",           "Pos",    "Pred",          "Ptr",      "Round",
      "Sin",        "SizeOf",       "Slice",  "Sqr",           "Sqrt",     "StringOfChar",
      "Succ",       "Swap",         "Trunc",  "TypeHandle",    "TypeInfo", "TypeOf",
      "Upcase"};
  if (!E->PreDefined()) return false;
  const std::string Name = E->Name();
  return std::any_of(std::begin(kPure), std::end(kPure),
                     [&](std::string_view P) { return SameTextAscii(Name, P); });
}

}  // namespace

namespace {

// A call may change what the second place sees, or give another value
// there (a new object, the next item): only typecasts and the compiler's
// pure intrinsics repeat safely.
bool CallsRoutine(const TExpression& Expr) {
  const auto& O = Expr.RawObjects();
  const auto& T = Expr.RawTokens();
  const auto OpensArguments = [&](std::size_t Q) {
    return Q < T.size() && (T[Q] == ET::etLeftParen || T[Q] == ET::etLeftSubParen ||
                            T[Q] == ET::etUnkLeftParen);
  };
  for (std::size_t P = 0; P < O.size(); ++P) {
    if (O[P] != nullptr) {
      if (O[P]->IsSubprog() && !IsPureIntrinsic(O[P])) return true;
      // A procedural variable given arguments calls what it holds.
      if (!O[P]->IsSubprog() && O[P]->TypeKind() == KT::ktProceduralType &&
          OpensArguments(P + 1))
        return true;
      continue;
    }
    // A name the run could not resolve may call a routine of a unit it did
    // not read: right before "(", or given type arguments (a generic
    // routine or method, X.Resolve<IFoo>; a generic type there is used for
    // its constructor or another member).
    if (P >= T.size() || T[P] != ET::etSymbol) continue;
    if (OpensArguments(P + 1)) return true;
    if (P + 1 < T.size() && T[P + 1] == ET::etLess) {
      std::int32_t Depth = 0;
      for (std::size_t Q = P + 1; Q < T.size(); ++Q) {
        const ET K = T[Q];
        if (K == ET::etLess) {
          ++Depth;
        } else if (K == ET::etGreater) {
          if (--Depth == 0) return true;
        } else if (K != ET::etSymbol && K != ET::etType && K != ET::etDot && K != ET::etComma) {
          break;  // a comparison, not type arguments
        }
      }
    }
  }
  return false;
}

// The shape and the elements of Expr allow it as a candidate, calls left
// aside.
bool ShapeAllowsCse(const TExpression& Expr) {
  const TPredefinedDecls& Predef = RunPredefined();
  const TExprType T = Expr.Typ();
  if (T != TExprType::exNone && T != TExprType::exAssignment && T != TExprType::exIfCondition)
    return false;
  const auto& R = Expr.RawTokens();
  if (R.size() < 3) return false;
  if (Expr.IsParam() || Expr.IsElement()) return false;
  if (R.back() == ET::etCaret) return false;
  // A plain dotted name (P.X, Box.Origin.X) reads a value that is there;
  // keeping it in a variable saves nothing. Its names may be resolved or
  // not.
  if (std::all_of(R.begin(), R.end(), [](ET X) {
        return X == ET::etSymbol || X == ET::etVar || X == ET::etType || X == ET::etConstSymbol ||
               X == ET::etDot;
      }))
    return false;
  if ((R[0] == ET::etMinus || R[0] == ET::etPlus) && R[1] == ET::etSymbol) return false;
  if (R[0] == ET::etAddressOf || R[0] == ET::etComma) return false;
  // The arguments of a call ("a, b") are no one value that could be kept.
  std::int32_t Depth = 0;
  for (ET X : R) {
    switch (X) {
      case ET::etLeftParen:
      case ET::etLeftBracket:
      case ET::etLeftSubParen:
      case ET::etKnownFuncLParen:
      case ET::etUnkLeftParen:
        ++Depth;
        break;
      case ET::etRightParen:
      case ET::etRightBracket:
      case ET::etRightSubParen:
      case ET::etKnownFuncRParen:
      case ET::etUnkRightParen:
        --Depth;
        break;
      case ET::etComma:
        if (Depth <= 0) return false;
        break;
      default:
        break;
    }
  }
  const TAbsElement* First = Expr.RawObjects().empty() ? nullptr : Expr.RawObjects().front();
  if (First != nullptr) {
    if (First == Predef.PredefinedAssigned || First == Predef.PredefinedOrd) return false;
    if (IsSafeRefIntrinsic(First)) return false;
    if (First->IsA(EC::ecPascalType)) return false;
  }
  return true;
}

}  // namespace

bool IsPossibleCse(const TExpression& Expr) { return ShapeAllowsCse(Expr) && !CallsRoutine(Expr); }

void AddCseCandidate(const TExpression& Expr, TStringList& SL,
                     std::unordered_set<std::string>* CallTexts) {
  for (const auto& Child : Expr.Children())
    if (Child && Child->IsExpression()) AddCseCandidate(*Child->AsExpression(), SL, CallTexts);
  if (Expr.Parent() == nullptr && Expr.Typ() != TExprType::exAssignment) return;
  if (IsPossibleCse(Expr))
    SL.AddObject(Expr.RawStringsToString(), const_cast<TExpression*>(&Expr));
  else if (CallTexts != nullptr && ShapeAllowsCse(Expr))  // so it calls a routine
    CallTexts->insert(std::string(Trim(Expr.RawStringsToString())));
}

namespace {

// The root of the expression tree E belongs to: where it was recorded.
const TBaseExpression& RecordedRoot(const TBaseExpression& E) {
  const TBaseExpression* R = &E;
  while (R->Parent() != nullptr) R = R->Parent();
  return *R;
}

// At most one of the two is computed on any path: they stand in the then
// and the else part of one if, or under two labels of one case.
bool OnExclusivePaths(const TExpression& A, const TExpression& B) {
  const TBaseExpression& RA = RecordedRoot(A);
  const TBaseExpression& RB = RecordedRoot(B);
  return InExclusiveBranches(RA.PlaceStructure(), RA.PlaceInElse(), RB.PlaceStructure(),
                             RB.PlaceInElse());
}

// E is a constant the compiler knows the value of: no typed constant
// (which may be written), inline constant (which may be computed when its
// statement runs) or resource string (which is loaded).
bool IsTrueConstant(const TAbsElement* E) {
  if (E == nullptr || !E->IsA(EC::ecPascalConstant)) return false;
  const auto* C = static_cast<const TPascalConstant*>(E);
  return !C->TypedConstant() && !C->IsInlineConst() && !C->IsResourceString();
}

// The text is made of literals and true constants joined by operators:
// a set written out ([stBold], ['a'..'z']), a constant expression (Width *
// 2, 'SELECT * FROM ' + Table). The compiler works its value out; keeping
// it in a variable saves nothing. A type name only qualifies a value
// (TStyle.stBold) or casts one.
bool MadeOfConstants(const TExpression& Expr) {
  const auto& T = Expr.RawTokens();
  const auto& O = Expr.RawObjects();
  if (O.size() != T.size()) return false;
  for (std::size_t P = 0; P < T.size(); ++P) {
    switch (T[P]) {
      case ET::etConstBoolean:
      case ET::etConstFloat:
      case ET::etConstHexInteger:
      case ET::etConstInteger:
      case ET::etConstString:
      case ET::etEmptySet:
      case ET::etNil:
      case ET::etAnd:
      case ET::etOr:
      case ET::etNot:
      case ET::etXor:
      case ET::etPlus:
      case ET::etMinus:
      case ET::etMultiply:
      case ET::etDiv:
      case ET::etIntegerDiv:
      case ET::etModulus:
      case ET::etShl:
      case ET::etShr:
      case ET::etEqual:
      case ET::etNotEqual:
      case ET::etLess:
      case ET::etLessOrEqual:
      case ET::etGreater:
      case ET::etGreaterOrEqual:
      case ET::etIn:
      case ET::etComma:
      case ET::etDot:
      case ET::etLeftBracket:
      case ET::etRightBracket:
      case ET::etLeftParen:
      case ET::etRightParen:
      case ET::etLeftSubParen:
      case ET::etRightSubParen:
        break;
      case ET::etConstSymbol:
        if (!IsTrueConstant(O[P])) return false;
        break;
      case ET::etType:
        if (P + 1 >= T.size() || (T[P + 1] != ET::etDot && T[P + 1] != ET::etLeftSubParen &&
                                  T[P + 1] != ET::etLeftParen))
          return false;
        break;
      case ET::etSymbol:
        // The range of a set: "a".."z".
        if (O[P] != nullptr || Expr.SubRangeText(static_cast<std::int32_t>(P),
                                                 static_cast<std::int32_t>(P)) != "..")
          return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

// The loops around B that A lies outside of change an element of the text
// (anywhere in the loop, also after B): B then computes another value on
// every pass, which A's value cannot stand for.
bool ChangesOnEveryPass(const TExpression& A, const TExpression& B) {
  const TStructure* InA = RecordedRoot(A).Structure();
  const auto Encloses = [InA](const TStructure* Loop) {
    TChainGuard Guard;
    for (const TStructure* S = InA; S != nullptr && !Guard.Revisits(S); S = S->ParentStructure())
      if (S == Loop) return true;
    return false;
  };
  TChainGuard Guard;
  for (const TStructure* S = RecordedRoot(B).Structure(); S != nullptr && !Guard.Revisits(S);
       S = S->ParentStructure()) {
    if (!S->IsForStructure() && !S->IsWhileStructure() && !S->IsRepeatStructure()) continue;
    if (Encloses(S)) break;
    for (const TAbsElement* E : B.RawObjects())
      if (E != nullptr && E->IsA(EC::ecAbsBaseElement) &&
          static_cast<const TAbsBaseElement*>(E)->IsSetBetween(S->StartLoc(), S->StopLoc()))
        return true;
  }
  return false;
}

bool IsNumberText(std::string_view T) {
  std::int64_t I;
  long double F;
  return TryExprTextToInt64(T, I) || TryExprTextToFloat(T, F);
}

void AnalyseCseGroup(std::span<TExpression* const> Group,
                     std::vector<std::unique_ptr<TExprComment>>& Remarks) {
  TStringList SL;
  // A text that calls a routine where the run found it calls it where the
  // run did not, too.
  std::unordered_set<std::string> CallTexts;
  for (const TExpression* E : Group) AddCseCandidate(*E, SL, &CallTexts);
  const std::int32_t N = SL.GetCount();
  if (N < 2) return;

  std::vector<std::string> Texts(static_cast<std::size_t>(N));
  for (std::int32_t I = 0; I < N; ++I) Texts[static_cast<std::size_t>(I)] = std::string(Trim(SL.Get(I)));
  // For each candidate, the first later one with the same text.
  std::vector<std::int32_t> Next(static_cast<std::size_t>(N), -1);
  std::unordered_map<std::string, std::int32_t> Later;
  for (std::int32_t I = N - 1; I >= 0; --I) {
    const std::string& T = Texts[static_cast<std::size_t>(I)];
    auto It = Later.find(T);
    if (It != Later.end()) {
      Next[static_cast<std::size_t>(I)] = It->second;
      It->second = I;
    } else {
      Later.emplace(T, I);
    }
  }

  for (std::int32_t I = 0; I < N; ++I) {
    const std::string& T = Texts[static_cast<std::size_t>(I)];
    const auto* Ci = static_cast<const TExpression*>(SL.GetObject(I));
    if (T.empty() || IsNumberText(T) || Ci->IsEmptySetExpression() || MadeOfConstants(*Ci) ||
        CallTexts.count(T) != 0)
      continue;
    const std::int32_t J = Next[static_cast<std::size_t>(I)];
    if (J < 0) continue;
    const auto* Cj = static_cast<const TExpression*>(SL.GetObject(J));
    if (TExpression::ObjSetBetween(*Ci, *Cj) || OnExclusivePaths(*Ci, *Cj) ||
        ChangesOnEveryPass(*Ci, *Cj))
      continue;
    if (SuppressedFor(Cj->Loc(), TBrvReport::prReduction, 20)) continue;
    std::string Msg2;
    if (Ci->Loc().Module != -1) Msg2 = "See " + LocToDisplayString(Ci->Loc());
    // The repeated expression as it reads in the source.
    std::string Text = RemarkText(Cj->SourceText());
    if (Text.empty()) Text = RemarkText(T);
    Remarks.push_back(std::make_unique<TExprComment>(Cj->Loc(), "\"" + Text + "\"",
                                                     std::move(Msg2),
                                                     TExprCommentType::ctCommonSubExpr));
  }
}

}  // namespace

void SearchCommonSubExpressions(TExprManager& Manager) {
  const TRawExpressions& Raw = Manager.GetRawExpressions();
  const TCommentsBag Bag = Manager.GetCommentsBag();
  const std::int32_t N = Raw.Count();
  const std::int32_t Workers = std::max(1, Manager.Workers());
  // The subprogram of every reported expression, sought in chunks on the
  // workers.
  std::vector<const TAbsSubprog*> SubOf(static_cast<std::size_t>(std::max(N, 0)), nullptr);
  constexpr std::int32_t kChunk = 2048;
  ParallelFor(RunWorkerPool(), 0, std::max(N - 1, 0) / kChunk, Workers, [&](std::int32_t C, TParallelLoopState&) {
    const std::int32_t Last = std::min(N, (C + 1) * kChunk);
    for (std::int32_t X = std::max(1, C * kChunk); X < Last; ++X) {
      const TBaseExpression* E = Raw.Items(X);
      if (E && E->IsExpression() && E->IsReported())
        SubOf[static_cast<std::size_t>(X)] = GetSubWithCodeAtLoc(E->Loc());
    }
  });
  // The groups, in the order of the raw list: each one's expressions lie
  // from its start to the next group's.
  std::vector<TExpression*> Grouped;
  std::vector<std::size_t> GroupStarts;
  const TAbsSubprog* GroupSub = nullptr;
  for (std::int32_t X = 1; X < N; ++X) {
    const TAbsSubprog* Sub = SubOf[static_cast<std::size_t>(X)];
    if (Sub == nullptr) continue;
    TBaseExpression* E = Raw.Items(X);
    if (Sub != GroupSub || GroupStarts.empty()) {
      GroupStarts.push_back(Grouped.size());
      GroupSub = Sub;
    }
    Grouped.push_back(E->AsExpression());
  }
  GroupStarts.push_back(Grouped.size());
  const auto Groups = static_cast<std::int32_t>(GroupStarts.size()) - 1;
  if (Groups <= 0) return;

  // Runs of groups searched on the workers; their remarks join the bag in
  // the groups' order, as one thread going through them would add them.
  constexpr std::int32_t kRunsPerWorker = 16;
  const std::int32_t PerRun = std::max(1, Groups / (Workers * kRunsPerWorker));
  const std::int32_t Runs = (Groups + PerRun - 1) / PerRun;
  std::vector<std::vector<std::unique_ptr<TExprComment>>> Remarks(static_cast<std::size_t>(Runs));
  ParallelForInOrder(
      RunWorkerPool(), 0, Runs - 1, Workers,
      [&](std::int32_t R) {
        const std::int32_t Last = std::min(Groups, (R + 1) * PerRun);
        for (std::int32_t G = R * PerRun; G < Last; ++G) {
          const std::size_t From = GroupStarts[static_cast<std::size_t>(G)];
          const std::size_t To = GroupStarts[static_cast<std::size_t>(G) + 1];
          AnalyseCseGroup(std::span<TExpression* const>(Grouped.data() + From, To - From),
                          Remarks[static_cast<std::size_t>(R)]);
        }
      },
      [&](std::int32_t R) {
        std::vector<std::unique_ptr<TExprComment>>& Run = Remarks[static_cast<std::size_t>(R)];
        for (auto& Remark : Run) Bag.AddTheComment(std::move(Remark));
        Run.clear();
      });
}

}  // namespace korvane
