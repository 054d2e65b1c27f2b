#include "engine/analysis/PointerAlerts.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/analysis/TypedElemHelper.h"
#include "engine/analysis/UsageInSub.h"
#include "engine/parser/CodeStructures.h"
#include "engine/parser/ExprTokens.h"
#include "engine/parser/Expression.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/source/LocationTexts.h"
#include "engine/source/SourceRun.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementCasts.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/SymbolRun.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using KT = TPascalKindOfType;

// The recorded expression of a reference when it is a tree; nil otherwise.
const TExpression* RawTreeExpression(std::uint32_t Index) {
  const TBaseExpression* X = RawExpression(Index);
  return X != nullptr && X->IsExpression() ? static_cast<const TExpression*>(X) : nullptr;
}

// The expression holds no variable, field or routine: a value the pass
// found for it is the compiler's, not one that the last assignments of a
// variable give on some paths only.
bool MadeOfConstants(const TBaseExpression* X) {
  if (X == nullptr || !X->IsExpression()) return X != nullptr;
  for (const TExprToken T : static_cast<const TExpression*>(X)->RawTokens())
    if (T == TExprToken::etVar || T == TExprToken::etSubCall) return false;
  return true;
}

// The reference's expression starts with the address operator.
bool IsAddressOf(const TRef& R) {
  const TExpression* X = RawTreeExpression(R.Expression1);
  return X != nullptr && !X->ProcessedTokens().empty() &&
         X->ProcessedTokens().front() == TExprToken::etAddressOf;
}

void AddOnce(TLocList& Locs, TLoc Loc) {
  if (!Locs.ExistsLocation(Loc)) Locs.AddLocation(Loc);
}

// --- STWA5 ---------------------------------------------------------------------

bool IsPointerLikeKind(KT K) {
  return K == KT::ktClass || K == KT::ktObject || IsPointerKind(K);
}

// Set lies in a part of an if statement that runs only when the condition
// found V nil: the main part of "if V = nil then", the else part of
// "if V <> nil then".
bool SetUnderNilTest(const TAbsBaseElement* V, TLoc Set) {
  const TRefList* Refs = V != nullptr ? V->RefList() : nullptr;
  if (Refs == nullptr) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TRef R = Refs->GetLocation(i);
    if (!R.InIfCondition() || R.Expression1 == 0) continue;
    const bool Nil = R.IsCheckForNil(V);
    if (!Nil && !R.IsCheckForNotNil(V)) continue;
    const TBaseExpression* X = RawExpression(R.Expression1);
    const TStructure* S = X != nullptr ? X->Structure() : nullptr;
    if (S == nullptr || !S->IsIfStructure()) continue;
    const auto* If = static_cast<const TCondStructure*>(S);
    if (Nil ? If->LocInMainBlock(Set)
            : If->ElseBlock() != nullptr &&
                  LocWithin(Set, If->ElseBlock()->StartLoc(), If->ElseBlock()->StopLoc()))
      return true;
  }
  return false;
}

// R is a field instance's copy of a write of the whole variable it is
// reached through (Q := nil writes Q.Link too): the write is the owner's,
// and a use of the field after it is the owner's finding.
bool OwnerWriteCarried(const TAbsElement* Var, const TRef& R) {
  if (!R.IsImplicit() || !R.IsSet() || Var == nullptr || !Var->IsExactlyFieldInstance())
    return false;
  const TAbsBaseElement* Owner = static_cast<const TPascalFieldInstance*>(Var)->Owner();
  const TRefList* Refs = Owner != nullptr ? Owner->RefList() : nullptr;
  if (Refs == nullptr) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TRef O = Refs->GetLocation(i);
    if (O.IsSet() && O.Loc == R.Loc) return true;
  }
  return false;
}

// R leaves the variable freed or nil.
bool InvalidatesValue(const TAbsElement* Var, const TRef& R, TCodeHandler* CH) {
  if (OwnerWriteCarried(Var, R)) return false;
  if (R.IsFreed() || R.IsSetToNil()) return true;
  if (!R.IsSet()) return false;
  const TPascalFunction* F = AsFunction(R.Tag4);
  if (F == nullptr || CH == nullptr) return false;
  const TCodeStructures& Structures = CH->Structures();
  // A later set supersedes the function's nil when it lies in the same
  // branch, or runs whenever the result is still nil there.
  const TPascalVariable* Result = F->ResultVar();
  return FunctionResultSetToNilLast(F, [&Structures, Result](TLoc A, TLoc B) {
    return LocsInSameCondStructure(Structures, A, B) || SetUnderNilTest(Result, B);
  });
}

// Some reference strictly between the two indexes tests the variable
// against nil (NotNil false) or not nil (NotNil true), or passes it to
// Assigned (which is either).
bool NilTestBetween(const TRefList& Refs, std::int32_t i, std::int32_t j, const TAbsElement* Var,
                    bool NotNil) {
  return NotNil ? Refs.IsCheckForNotNilBetween(i, j, Var) : Refs.IsCheckForNilBetween(i, j, Var);
}

// The member access after the first invalidating reference of a path, with
// no nil test between; -1 when there is none.
std::int32_t BadMemberAccessOnPath(const TRefList& Refs, const TAbsElement* Var,
                                   TCodeHandler* CH) {
  const std::int32_t N = Refs.Count();
  if (N < 2) return -1;
  std::int32_t i = 0;
  while (i < N - 1 && !InvalidatesValue(Var, Refs.GetLocation(i), CH)) ++i;
  if (i >= N - 1) return -1;
  for (std::int32_t j = i + 1; j < N; ++j) {
    const TRef R = Refs.GetLocation(j);
    // A routine not known that is given the variable may set it (the
    // TryGetValue idiom).
    if ((R.IsSet() && !R.IsSetToNil()) || R.IsCreated() || R.IsUnkParam()) return -1;
    if (R.IsSafeRead() || R.IsFreed() || R.IsAfterAt() || !R.IsAlsoMemberAccess()) continue;
    if (NilTestBetween(Refs, i, j, Var, true)) return -1;
    return NilTestBetween(Refs, i, j, Var, false) ? -1 : j;
  }
  return -1;
}

// --- STWA6 ---------------------------------------------------------------------

// The two types belong to one family: the same, one based on the other,
// TObject, or the same ancestor just below TObject.
bool RelatedTypes(const TPascalType* A, const TPascalType* B) {
  const TPredefinedDecls& Predef = RunPredefined();
  if (A == B || A->BaseType() == B || B->BaseType() == A) return true;
  if (Predef.PredefinedTObject != nullptr &&
      (A == Predef.PredefinedTObject || B == Predef.PredefinedTObject))
    return true;
  return GetTopAncestor(A) == GetTopAncestor(B);
}

// Inside the if statement whose condition tests the variable against the
// type cast to, before the cast.
bool GuardedByIsTest(const TAbsPascalVariable* Var, std::int32_t Index, const TRef& R,
                     TCodeHandler* CH) {
  std::int32_t Found = -1;
  if (CH == nullptr || !Var->HasEarlierIsTest(Index, Found) || Found < 0) return false;
  const TRef IsTest = Var->RefList()->GetLocation(Found);
  if (IsTest.Tag1 != R.Tag1) return false;
  TCondStructure* AtCast = nullptr;
  TCondStructure* AtTest = nullptr;
  const TCodeStructures& Structures = CH->Structures();
  return FindInnermostCondStructureAt(Structures, R.Loc, AtCast) && AtCast != nullptr &&
         AtCast->IsIfStructure() && FindInnermostCondStructureAt(Structures, IsTest.Loc, AtTest) &&
         AtTest == AtCast;
}

// The size of a value of the type, or of the type it is declared as (a
// "type Double", an alias of NativeInt); the types without a size of their
// own take the size of their kind where the kind fixes it: a pointer for
// typed pointers, class references, interfaces and dynamic arrays, the
// width of an integer or character kind. -1 when unknown.
std::int32_t ValueSize(const TPascalType* Type) {
  std::int32_t Size = 0;
  TChainGuard Guard;
  for (const TPascalType* T = Type; T != nullptr && !Guard.Revisits(T); T = T->PasType())
    if (GetTypeSizeInBytes(T, Size)) return Size;
  if (Type == nullptr) return -1;
  const KT K = Type->PasTypeKind();
  switch (K) {
    case KT::ktPointer:
    case KT::ktPAnsiChar:
    case KT::ktPWideChar:
    case KT::ktClassRef:
    case KT::ktInterface:
    case KT::ktDispInterface:
    case KT::ktArrayDyn:
    case KT::ktAnsiChar:
    case KT::ktWideChar:
      return GetTypeKindByteSize(K, RunCompiler());
    default:
      return IsIntegerKind(K) ? GetTypeKindByteSize(K, RunCompiler()) : -1;
  }
}

bool IsOpenParen(TExprToken T) {
  return T == TExprToken::etLeftParen || T == TExprToken::etLeftSubParen;
}

bool IsCloseParen(TExprToken T) {
  return T == TExprToken::etRightParen || T == TExprToken::etRightSubParen;
}

// The cast's operand is the variable itself, "Type(Var)", not an
// expression the variable is part of ("Char(48 + I)", "PByte(P) + 4",
// "IIntf(Obj.Field)"): the reference's expression shows the variable
// between the parentheses that follow the type, with Selectors also behind
// an index or a dereference ("TObj(Arr[I])"). Without a readable
// expression the operand is taken to be the variable.
bool CastOperandIsVariable(const TRef& R, const TAbsElement* Var, bool Selectors) {
  const TExpression* X = RawTreeExpression(R.Expression1);
  if (X == nullptr) return true;
  const auto& Objects = X->RawObjects();
  const auto& Tokens = X->ProcessedTokens();
  if (Objects.size() != Tokens.size()) return true;
  const std::int32_t N = static_cast<std::int32_t>(Tokens.size());
  bool Seen = false;
  for (std::int32_t k = 0; k < N; ++k) {
    if (Objects[static_cast<std::size_t>(k)] != Var) continue;
    Seen = true;
    if (k < 2 || !IsOpenParen(Tokens[static_cast<std::size_t>(k - 1)])) continue;
    if (Objects[static_cast<std::size_t>(k - 2)] != R.Tag1 &&
        Tokens[static_cast<std::size_t>(k - 2)] != TExprToken::etType)
      continue;
    std::int32_t After = k + 1;
    while (Selectors && After < N) {
      const TExprToken T = Tokens[static_cast<std::size_t>(After)];
      std::int32_t Close = -1;
      if (T == TExprToken::etCaret)
        ++After;
      else if (T == TExprToken::etLeftBracket && FindMatchingRightBracket(Tokens, After + 1, Close))
        After = Close + 1;
      else
        break;
    }
    if (After < N && IsCloseParen(Tokens[static_cast<std::size_t>(After)])) return true;
  }
  return !Seen;
}

// In the reference's expression the variable stands inside one or more
// casts ("T(Var)", "T(U(Var))") of which one is followed by "^", "[" or ".".
bool SelectorAfterCast(const TRef& R, const TAbsElement* Var) {
  const TExpression* X = RawTreeExpression(R.Expression1);
  if (X == nullptr) return false;
  const auto& Objects = X->RawObjects();
  const auto& Tokens = X->ProcessedTokens();
  if (Objects.size() != Tokens.size()) return false;
  const std::int32_t N = static_cast<std::int32_t>(Tokens.size());
  auto At = [&Tokens](std::int32_t i) { return Tokens[static_cast<std::size_t>(i)]; };
  for (std::int32_t k = 0; k < N; ++k) {
    if (Objects[static_cast<std::size_t>(k)] != Var) continue;
    // From the variable outwards, one cast at a time.
    std::int32_t Open = k - 1, Close = k + 1;
    while (Open >= 1 && IsOpenParen(At(Open)) && At(Open - 1) == TExprToken::etType &&
           Close < N && IsCloseParen(At(Close))) {
      if (Close + 1 < N && (At(Close + 1) == TExprToken::etCaret ||
                            At(Close + 1) == TExprToken::etLeftBracket ||
                            At(Close + 1) == TExprToken::etDot))
        return true;
      Open -= 2;
      ++Close;
    }
  }
  return false;
}

bool SafeTypecast(const TAbsPascalVariable* Var, const TPascalType* Cast) {
  const TPascalType* VarBottom = Var->BottomType();
  const TPascalType* CastBottom = Cast->BottomType();
  // A type that did not resolve (declared in a unit not found, a generic
  // parameter) gives nothing to judge the cast by.
  if (VarBottom == nullptr || CastBottom == nullptr || VarBottom->PasTypeKind() == KT::ktUnknown ||
      CastBottom->PasTypeKind() == KT::ktUnknown)
    return true;
  // An upcast: the type cast to is the variable's or one of its ancestors.
  if (RelatedTypes(VarBottom, CastBottom) && IsSameOrInChain(CastBottom, VarBottom)) return true;
  // A value cast to a type at least as large (objects excepted: an object
  // cast to another class is judged by its ancestry alone).
  if (Cast->IsClassOrObject() && Var->IsClassObjectVar()) return false;
  const std::int32_t Size = ValueSize(CastBottom);
  // A flavour of the variable's own kind whose size is not known
  // (TDateTime(D) of a Double): nothing says it is smaller.
  if (Size < 0) return CastBottom->PasTypeKind() == VarBottom->PasTypeKind();
  // ValueSize, not GetSizeInBytes: it follows aliases and kind sizes where that answers 0.
  return Size >= std::max<std::int32_t>(ValueSize(VarBottom), 0);
}

// --- STWA6: values known to fit ---------------------------------------------------

struct TOrdinalRange {
  std::int64_t Low = 0;
  std::int64_t High = 0;
  bool Within(const TOrdinalRange& Outer) const { return Low >= Outer.Low && High <= Outer.High; }
  bool Holds(std::int64_t V) const { return V >= Low && V <= High; }
};

bool RangeOfType(const TPascalType* T, TOrdinalRange& R) {
  return T != nullptr && OrdinalKindRange(T->PasTypeKind(), R.Low, R.High);
}

bool IsComparison(TExprToken T) {
  using ET = TExprToken;
  return T == ET::etEqual || T == ET::etNotEqual || T == ET::etLess || T == ET::etLessOrEqual ||
         T == ET::etGreater || T == ET::etGreaterOrEqual || T == ET::etIn;
}

bool IsArithmetic(TExprToken T) {
  using ET = TExprToken;
  return T == ET::etPlus || T == ET::etMultiply || T == ET::etDiv || T == ET::etIntegerDiv ||
         T == ET::etModulus || T == ET::etShl || T == ET::etShr || T == ET::etXor ||
         T == ET::etSubCall || T == ET::etMathFunc || T == ET::etAddressOf || T == ET::etCaret ||
         T == ET::etDot;
}

// Position I of X names a variable. A variable named like a math function
// (Hi, Lo, Sqr) keeps that function's token.
bool IsVariableAt(const TExpression& X, std::int32_t I) {
  const auto& Tokens = X.RawTokens();
  const auto& Objects = X.RawObjects();
  if (I < 0 || static_cast<std::size_t>(I) >= Tokens.size() || Objects.size() != Tokens.size())
    return false;
  const TExprToken T = Tokens[static_cast<std::size_t>(I)];
  return T == TExprToken::etVar ||
         (T == TExprToken::etMathFunc && AsVariable(Objects[static_cast<std::size_t>(I)]) != nullptr);
}

// "V in [...]" in a guard: the position of V, of "in" and of the "]" that
// closes the set.
struct TInTest {
  std::int32_t VarAt;
  std::int32_t InAt;
  std::int32_t CloseAt;
};

// A guard that tells the variable's values apart by comparing them with
// constants: positions First to Last of Root, where the variable (alone,
// or in Ord or a cast to a type that holds all its values) stands only
// right beside a comparison or before "in" and a set of constants and
// ranges written out, nothing is computed (no arithmetic, no call, a "-"
// only as the sign of a literal), and every other value is a literal or a
// constant. Its truth then changes only at the values of its constants,
// which the caller tries. Emptied receives the positions of the wrappers
// around the variable, which the tries leave out, InTests the tests of
// sets, which the tries decide themselves.
bool IsComparisonGuard(const TExpression& Root, std::int32_t First, std::int32_t Last,
                       const TAbsElement* Var, const TOrdinalRange& VarRange,
                       std::vector<std::int32_t>& Emptied, std::vector<TInTest>& InTests) {
  using ET = TExprToken;
  const auto& Tokens = Root.RawTokens();
  const auto& Objects = Root.RawObjects();
  if (First < 0 || Last < First || static_cast<std::size_t>(Last) >= Tokens.size() ||
      Objects.size() != Tokens.size())
    return false;
  auto At = [&](std::int32_t I) {
    return I >= First && I <= Last ? Tokens[static_cast<std::size_t>(I)] : ET::etNone;
  };
  auto IsNumber = [](ET T) {
    return T == ET::etConstInteger || T == ET::etConstHexInteger || T == ET::etConstSymbol;
  };
  // The set written out after "in" at I: "[", constants and ranges of
  // them between commas, "]". Its end, -1 when it is anything else.
  auto SetEnd = [&](std::int32_t I) {
    if (At(I + 1) != ET::etLeftBracket) return -1;
    std::int32_t J = I + 2;
    for (;;) {
      for (int Bound = 0; Bound < 2; ++Bound) {
        if (At(J) == ET::etMinus) ++J;
        if (!IsNumber(At(J))) return -1;
        ++J;
        if (Bound == 1 || At(J) != ET::etSymbol || Root.SubRangeText(J, J) != "..") break;
        ++J;
      }
      if (At(J) == ET::etRightBracket) return J;
      if (At(J) != ET::etComma) return -1;
      ++J;
    }
  };
  Emptied.clear();
  InTests.clear();
  bool Seen = false;
  for (std::int32_t I = First; I <= Last; ++I) {
    const ET T = At(I);
    const bool Named = IsVariableAt(Root, I);
    if ((IsArithmetic(T) && !Named) || T == ET::etComma || T == ET::etLeftBracket ||
        T == ET::etIn)
      return false;
    // The sign of a constant.
    if (T == ET::etMinus) {
      const ET Before = At(I - 1);
      if (!IsNumber(At(I + 1)) || !(I == First || IsOpeningToken(Before) || IsComparison(Before)))
        return false;
      continue;
    }
    if (!Named) continue;
    if (Objects[static_cast<std::size_t>(I)] != Var) return false;
    Seen = true;
    // The wrappers that keep the value: Ord(V), a cast to a type holding
    // every value of V.
    std::int32_t A = I, B = I;
    while (IsOpeningToken(At(A - 1)) && IsClosingToken(At(B + 1))) {
      const ET W = At(A - 2);
      TOrdinalRange Cast;
      if (W != ET::et_Ord &&
          !(W == ET::etType &&
            RangeOfType(AsType(Objects[static_cast<std::size_t>(A - 2)]), Cast) &&
            VarRange.Within(Cast)))
        break;
      Emptied.insert(Emptied.end(), {A - 2, A - 1, B + 1});
      A -= 2;
      ++B;
    }
    const ET Before = At(A - 1);
    const ET After = At(B + 1);
    if (After == ET::etIn && (A == First || IsOpeningToken(Before))) {
      const std::int32_t Close = SetEnd(B + 1);
      if (Close < 0) return false;
      InTests.push_back({I, B + 1, Close});
      I = Close;
      continue;
    }
    // The other side of the comparison: a constant, with its sign.
    std::int32_t Other = -1;
    if (IsComparison(After) && After != ET::etIn && (A == First || IsOpeningToken(Before)))
      Other = B + 2;
    else if (IsComparison(Before) && Before != ET::etIn && (B == Last || IsClosingToken(After)))
      Other = A - 2;
    if (Other < 0) return false;
    if (Other > B) {
      if (At(Other) == ET::etMinus) ++Other;
      if (!IsNumber(At(Other))) return false;
      I = Other;
    } else if (!IsNumber(At(Other))) {
      return false;
    }
  }
  return Seen;
}

// Value lies in the set of an "in" test of Part (positions of Root, Part
// starting at First): its constants as evaluation resolved them.
bool InSet(const TExpression& Part, std::int32_t First, const TInTest& Test, std::int64_t Value,
           bool& Member) {
  using ET = TExprToken;
  const auto& Tokens = Part.ProcessedTokens();
  const TStringTable& Texts = ExprStringTableCS();
  auto Number = [&](std::int32_t& J, std::int64_t& V) {
    bool Negative = false;
    if (Tokens[static_cast<std::size_t>(J - First)] == ET::etMinus) {
      Negative = true;
      ++J;
    }
    const auto P = static_cast<std::size_t>(J - First);
    const ET T = Tokens[P];
    if ((T != ET::etConstInteger && T != ET::etConstHexInteger) ||
        !TryTextToInt64(Texts.TextOrEmpty(Part.ProcessedStringsKey()[P]), V))
      return false;
    if (Negative) V = -V;
    ++J;
    return true;
  };
  Member = false;
  std::int32_t J = Test.InAt + 2;
  while (J < Test.CloseAt) {
    std::int64_t Low = 0, High = 0;
    if (!Number(J, Low)) return false;
    High = Low;
    if (Tokens[static_cast<std::size_t>(J - First)] == ET::etSymbol) {
      ++J;
      if (!Number(J, High)) return false;
    }
    if (Value >= Low && Value <= High) Member = true;
    if (Tokens[static_cast<std::size_t>(J - First)] == ET::etComma) ++J;
  }
  return true;
}

// The integer values the constants of a guard stand for, as evaluation
// resolves them; false when a constant is no integer (a set constant
// would hide the values that matter).
bool GuardConstants(const TExpression& Root, const TExpression& Part, std::int32_t First,
                    std::vector<std::int64_t>& Values) {
  using ET = TExprToken;
  const auto& Raw = Root.RawTokens();
  const auto& Processed = Part.ProcessedTokens();
  const TStringTable& Texts = ExprStringTableCS();
  for (std::size_t P = 0; P < Processed.size(); ++P) {
    const ET T = Processed[P];
    const ET Was = Raw[static_cast<std::size_t>(First) + P];
    if (T == ET::etConstInteger || T == ET::etConstHexInteger) {
      std::int64_t V = 0;
      if (!TryTextToInt64(Texts.TextOrEmpty(Part.ProcessedStringsKey()[P]), V)) return false;
      Values.push_back(V);
    } else if (Was == ET::etConstSymbol) {
      return false;
    }
  }
  return true;
}

// A guard that compares the variable with constants (IsComparisonGuard),
// ready to be tried with values of the variable.
struct TComparisonGuard {
  const TExpression* Root;
  TShortCircuitGuard Guard;
  std::vector<std::int32_t> Emptied;
  std::vector<TInTest> InTests;
};

// G of Root as a comparison guard, its constants added to Constants; false
// when it is none.
bool AddComparisonGuard(const TExpression& Root, const TShortCircuitGuard& G,
                        const TAbsElement* Var, const TOrdinalRange& VarRange,
                        std::vector<TComparisonGuard>& Guards,
                        std::vector<std::int64_t>& Constants) {
  TComparisonGuard C{&Root, G, {}, {}};
  if (!IsComparisonGuard(Root, G.Range.First, G.Range.Last, Var, VarRange, C.Emptied, C.InTests))
    return false;
  const std::unique_ptr<TExpression> Part =
      ExpressionPartOf(Root, G.Range.First, G.Range.Last, nullptr, nullptr, C.Emptied);
  std::vector<std::int64_t> Own;
  if (!GuardConstants(Root, *Part, G.Range.First, Own)) return false;
  Constants.insert(Constants.end(), Own.begin(), Own.end());
  Guards.push_back(std::move(C));
  return true;
}

// The guard is found false where it must hold (true where it must fail)
// when the variable is Value.
bool RulesOut(const TComparisonGuard& C, const TAbsElement* Var, std::int64_t Value) {
  const TShortCircuitGuard& G = C.Guard;
  TStringTable& Texts = ExprStringTableCS();
  TExprValue V;
  V.VType = TExprValueType::vtInt64;
  V.VInt64 = Value;
  V.VStringKey = Texts.AddStringLock(std::to_string(Value));
  const std::unique_ptr<TExpression> X =
      ExpressionPartOf(*C.Root, G.Range.First, G.Range.Last, Var, &V, C.Emptied);
  // Each set test becomes its answer, which the evaluator takes in.
  for (const TInTest& T : C.InTests) {
    bool Member = false;
    if (!InSet(*X, G.Range.First, T, Value, Member)) return false;
    const auto At = static_cast<std::size_t>(T.VarAt - G.Range.First);
    X->ProcessedTokens()[At] = TExprToken::etConstBoolean;
    X->ProcessedStringsKey()[At] = Texts.AddStringLock(Member ? "True" : "False");
    for (std::int32_t I = T.InAt; I <= T.CloseAt; ++I) {
      X->ProcessedTokens()[static_cast<std::size_t>(I - G.Range.First)] = TExprToken::etNone;
      X->ProcessedStringsKey()[static_cast<std::size_t>(I - G.Range.First)] = 0;
    }
  }
  // The commas of the sets are gone.
  if (!C.InTests.empty()) X->SetHasRawComma(false);
  return X->ProduceResult() && X->FinalValue().VType == TExprValueType::vtBoolean &&
         X->FinalValue().VBoolean != G.MustHold;
}

// The values to try the guards with: each constant and its negation (a
// constant after a minus sign stands for it) and each bound, with their
// neighbours. Each guard's truth changes only at its constants, so the
// tries hold the first and the last value of every stretch of values the
// guards tell apart within the bounds.
std::vector<std::int64_t> GuardTries(const std::vector<std::int64_t>& Constants,
                                     std::initializer_list<std::int64_t> Bounds) {
  constexpr std::int64_t Min64 = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();
  std::vector<std::int64_t> Tries;
  auto Near = [&Tries](std::int64_t C) {
    Tries.push_back(C);
    if (C > Min64) Tries.push_back(C - 1);
    if (C < Max64) Tries.push_back(C + 1);
  };
  for (const std::int64_t C : Constants) {
    Near(C);
    if (C > Min64) Near(-C);
  }
  for (const std::int64_t C : Bounds) Near(C);
  std::sort(Tries.begin(), Tries.end());
  Tries.erase(std::unique(Tries.begin(), Tries.end()), Tries.end());
  return Tries;
}

// The guards together never let the variable, within Allowed, take a
// value outside Target: every try of Allowed outside Target is ruled out.
bool GuardsConfine(const std::vector<TComparisonGuard>& Guards,
                   const std::vector<std::int64_t>& Constants, const TAbsElement* Var,
                   const TOrdinalRange& Allowed, const TOrdinalRange& Target) {
  const std::vector<std::int64_t> Tries =
      GuardTries(Constants, {Target.Low, Target.High, Allowed.Low, Allowed.High});
  bool Any = false;
  for (const std::int64_t P : Tries) {
    if (!Allowed.Holds(P) || Target.Holds(P)) continue;
    Any = true;
    if (std::none_of(Guards.begin(), Guards.end(),
                     [&](const TComparisonGuard& G) { return RulesOut(G, Var, P); }))
      return false;
  }
  return Any || Allowed.Within(Target);
}

// The smallest range that holds every value of Allowed the guards let
// through; false when they let none through.
bool GuardsAdmit(const std::vector<TComparisonGuard>& Guards,
                 const std::vector<std::int64_t>& Constants, const TAbsElement* Var,
                 const TOrdinalRange& Allowed, TOrdinalRange& Admitted) {
  bool Any = false;
  for (const std::int64_t P : GuardTries(Constants, {Allowed.Low, Allowed.High})) {
    if (!Allowed.Holds(P) ||
        std::any_of(Guards.begin(), Guards.end(),
                    [&](const TComparisonGuard& G) { return RulesOut(G, Var, P); }))
      continue;
    if (!Any) Admitted.Low = P;
    Admitted.High = P;
    Any = true;
  }
  return Any;
}

// The whole condition of an if, and each operand that must hold with it
// (those of its "and" chain when it holds, of its "or" chain when it
// fails).
std::vector<TShortCircuitGuard> ConditionGuards(const TExpression& Condition, bool Holds) {
  using ET = TExprToken;
  const auto& Tokens = Condition.RawTokens();
  const auto N = static_cast<std::int32_t>(Tokens.size());
  std::vector<TShortCircuitGuard> Guards{{{0, N - 1}, Holds}};
  const ET Joiner = Holds ? ET::etAnd : ET::etOr;
  std::int32_t Depth = 0, From = 0;
  bool Split = false;
  for (std::int32_t I = 0; I < N; ++I) {
    const ET T = Tokens[static_cast<std::size_t>(I)];
    if (IsOpeningToken(T))
      ++Depth;
    else if (IsClosingToken(T))
      --Depth;
    else if (Depth == 0 && T == Joiner) {
      Guards.push_back({{From, I - 1}, Holds});
      From = I + 1;
      Split = true;
    }
  }
  if (Split) Guards.push_back({{From, N - 1}, Holds});
  return Guards;
}

// The root of X's tree.
const TBaseExpression* TopOf(const TBaseExpression* X) {
  TChainGuard Guard;
  while (X != nullptr && X->Parent() != nullptr && !Guard.Revisits(X)) X = X->Parent();
  return X;
}

const TExpression* RootOf(const TBaseExpression* X) {
  X = TopOf(X);
  return X != nullptr && X->IsExpression() ? static_cast<const TExpression*>(X) : nullptr;
}

// --- STWA6: values known from their last assignment -------------------------------

bool IsLoop(const TStructure* S) {
  return S->IsForStructure() || S->IsWhileStructure() || S->IsRepeatStructure();
}

// Where a statement runs: the structure whose part holds it, and whether
// that part is the else part; no structure for the subprogram's own
// statements.
struct TPlace {
  const TStructure* Structure = nullptr;
  bool InElse = false;
};

TPlace PlaceOf(const TBaseExpression& X) { return {X.PlaceStructure(), X.PlaceInElse()}; }

// The place of the structure S itself: the part of the structure around it.
TPlace PlaceAround(const TStructure* S) {
  const TStructure* Parent = S->ParentStructure();
  const TStrucBlock* Block = S->ParentBlock();
  return {Parent, Parent != nullptr && Block != nullptr && !Block->IsMain()};
}

// What stands directly in the part Outer runs, before Inner in the code,
// whenever Inner runs: Outer is the subprogram's own statements, or the
// same part of an if or a loop that holds Inner, however deep. The parts
// of a try (its except and finally parts lie in its main block) and of a
// case tell nothing here.
bool PartRunsBefore(TPlace Outer, TPlace Inner) {
  if (Outer.Structure == nullptr) return true;
  if (!Outer.Structure->IsIfStructure() && !IsLoop(Outer.Structure)) return false;
  TChainGuard Guard;
  for (TPlace P = Inner; P.Structure != nullptr && !Guard.Revisits(P.Structure);
       P = PlaceAround(P.Structure))
    if (P.Structure == Outer.Structure) return P.InElse == Outer.InElse;
  return false;
}

bool PlaceWithin(TPlace P, const TStructure* S) {
  TChainGuard Guard;
  for (; P.Structure != nullptr && !Guard.Revisits(P.Structure); P = PlaceAround(P.Structure))
    if (P.Structure == S) return true;
  return false;
}

// The reference writes the variable, or may: an assignment, a for header,
// a var, out or unknown argument, its address taken.
bool WritesVariable(const TRef& R) {
  return R.IsSet() || R.IsForInit1() || R.IsForInit2() || R.IsVarParam() || R.IsOutParam() ||
         R.IsUnkParam() || R.IsAfterAt();
}

// Only the statements of its own subprogram write the variable, and only
// by its name: a local variable or value parameter, not absolute, whose
// address is never taken and which no nested routine, anonymous method or
// assembler block uses.
bool WrittenOnlyByName(const TAbsPascalVariable* Var) {
  const TAbsSubprog* Sub = SubprogOf(Var);
  if (Sub == nullptr || !Var->IsLocal() || Var->IsAbsoluteSource() || Var->IsAbsoluteTarget())
    return false;
  if (const TPascalParameter* P = AsParameter(Var); P != nullptr && P->AnyVarOrOut()) return false;
  const TRefList* Refs = Var->RefList();
  if (Refs == nullptr) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TRef R = Refs->GetLocation(i);
    if (R.IsAfterAt() || R.Has(TKindType::kfInAnonymousCode) || R.Has(TKindType::kfAsmCode) ||
        GetSubWithCodeAtLoc(R.Loc) != Sub)
      return false;
  }
  return true;
}

// The reference assigns a value to the whole variable: V := X.
bool AssignsWhole(const TRef& R) {
  if (!R.IsSet() || R.IsImplicit() || R.IsForInit1() || R.IsForInit2() || R.IsVarParam() ||
      R.IsOutParam() || R.IsUnkParam() || R.IsAfterAt() || R.IsElementFollows() ||
      R.IsAlsoMemberAccess() || R.IsDereferenced() || R.IsTypecasted() ||
      R.Has(TKindType::kfInExcept) || R.Expression1 == 0)
    return false;
  const TBaseExpression* X = RawExpression(R.Expression1);
  return X != nullptr && X->Parent() == nullptr && X->Typ() == TExprType::exAssignment;
}

// The later write of the variable at index Write lies in the loop S: by
// the place of its statement where it has one, by its line otherwise.
bool WriteInLoop(const TRef& Write, const TStructure* S) {
  const TBaseExpression* X = TopOf(RawExpression(Write.Expression1));
  if (X != nullptr) return PlaceWithin(PlaceOf(*X), S);
  return S->LocInStructure(Write.Loc);
}

// Some loop that runs At, in its statements or as its condition, and does
// not hold the assignment writes the variable after At: on the loop's
// next pass At sees that value.
bool WrittenOnNextPass(const TAbsPascalVariable* Var, std::int32_t At, TPlace SetPlace,
                       const TBaseExpression& AtRoot) {
  const TRefList& Refs = *Var->RefList();
  TChainGuard Guard;
  for (const TStructure* S = AtRoot.Structure(); S != nullptr && !Guard.Revisits(S);
       S = S->ParentStructure()) {
    if (!IsLoop(S) || PlaceWithin(SetPlace, S)) continue;
    for (std::int32_t i = At + 1; i < Refs.Count(); ++i) {
      const TRef W = Refs.GetLocation(i);
      if (WritesVariable(W) && WriteInLoop(W, S)) return true;
    }
  }
  return false;
}

// The positions First and Last of Tokens open and close one pair.
bool EnclosesAll(const TExprArray<TExprToken>& Tokens, std::int32_t First, std::int32_t Last) {
  if (First >= Last || !IsOpeningToken(Tokens[static_cast<std::size_t>(First)]) ||
      !IsClosingToken(Tokens[static_cast<std::size_t>(Last)]))
    return false;
  std::int32_t Depth = 0;
  for (std::int32_t I = First; I < Last; ++I) {
    const TExprToken T = Tokens[static_cast<std::size_t>(I)];
    if (IsOpeningToken(T))
      ++Depth;
    else if (IsClosingToken(T) && --Depth == 0)
      return false;
  }
  return Depth == 1;
}

// The values positions First to Last of X can take: a variable or
// constant of an ordinal type (the type's range), Ord of a value, a cast
// of one to an ordinal type (the value's range when the type holds it,
// the type's otherwise), in parentheses or not.
bool TokensRange(const TExpression& X, std::int32_t First, std::int32_t Last, TOrdinalRange& R) {
  const auto& Tokens = X.RawTokens();
  const auto& Objects = X.RawObjects();
  if (Objects.size() != Tokens.size() || First < 0 || Last < First ||
      static_cast<std::size_t>(Last) >= Tokens.size())
    return false;
  while (EnclosesAll(Tokens, First, Last)) {
    ++First;
    --Last;
  }
  const TExprToken T = Tokens[static_cast<std::size_t>(First)];
  const TAbsElement* O = Objects[static_cast<std::size_t>(First)];
  if (First == Last) {
    const TAbsTypedElement* Typed = AsTyped(O);
    return (IsVariableAt(X, First) || T == TExprToken::etConstSymbol) && Typed != nullptr &&
           RangeOfType(Typed->BottomType(), R);
  }
  if (!EnclosesAll(Tokens, First + 1, Last)) return false;
  if (T == TExprToken::et_Ord) return TokensRange(X, First + 2, Last - 1, R);
  TOrdinalRange Cast, Inner;
  if (T != TExprToken::etType || !RangeOfType(AsType(O), Cast)) return false;
  R = TokensRange(X, First + 2, Last - 1, Inner) && Inner.Within(Cast) ? Inner : Cast;
  return true;
}

// The values an assigned expression can take: its value when it is made
// of constants, the range of what it is made of otherwise.
bool ValueRange(const TBaseExpression* X, TOrdinalRange& R) {
  if (X == nullptr) return false;
  if (MadeOfConstants(X)) {
    if (X->ValueType() != TExprValueType::vtInt64) return false;
    R.Low = R.High = X->ValueAsInt64();
    return true;
  }
  if (!X->IsExpression()) return false;
  const auto* E = static_cast<const TExpression*>(X);
  return TokensRange(*E, 0, E->NumRawTokens() - 1, R);
}

bool AssignedRange(const TAbsPascalVariable* Var, std::int32_t At, TOrdinalRange& Range,
                   int Depth = 0);

// The last write of the variable before At is a clamp, "if V > C then V :=
// C" (an if without else, the assignment directly in its main part, a
// condition that compares V with constants), which runs before At as
// the assignment would: the values are the clamp's and those that the
// condition lets pass when it fails.
bool ClampRange(const TAbsPascalVariable* Var, std::int32_t SetAt, TPlace SetPlace,
                TPlace AtPlace, const TOrdinalRange& Assigned, int Depth, TOrdinalRange& Range) {
  const TStructure* If = SetPlace.Structure;
  if (If == nullptr || !If->IsIfStructure() || SetPlace.InElse || If->HasElseBlock() ||
      !PartRunsBefore(PlaceAround(If), AtPlace))
    return false;
  // The variable's last reference in the if's condition.
  const TRefList& Refs = *Var->RefList();
  std::int32_t Test = -1;
  const TExpression* Condition = nullptr;
  for (std::int32_t i = SetAt - 1; i >= 0 && Test < 0; --i) {
    const TRef Q = Refs.GetLocation(i);
    if (!Q.InIfCondition() || Q.Expression1 == 0) continue;
    const TExpression* X = RootOf(RawExpression(Q.Expression1));
    if (X != nullptr && X->Structure() == If && X->Typ() == TExprType::exIfCondition) {
      Test = i;
      Condition = X;
    }
  }
  TOrdinalRange Before;
  if (Condition == nullptr || !AssignedRange(Var, Test, Before, Depth + 1)) return false;
  std::vector<TComparisonGuard> Guards;
  std::vector<std::int64_t> Constants;
  for (const TShortCircuitGuard& G : ConditionGuards(*Condition, false))
    AddComparisonGuard(*Condition, G, Var, Before, Guards, Constants);
  if (Guards.empty()) return false;
  TOrdinalRange Passed;
  Range = Assigned;
  if (GuardsAdmit(Guards, Constants, Var, Before, Passed)) {
    Range.Low = std::min(Range.Low, Passed.Low);
    Range.High = std::max(Range.High, Passed.High);
  }
  return true;
}

// The values the variable holds at its reference numbered At: the range
// of its type, narrowed to the values of its last write before At when
// that write is an assignment that runs before At on every path (or a
// clamp), no later write reaches At on another pass of a loop, and the
// values fit the type (an assignment that wraps around tells nothing).
// False when the type has no ordinal range.
bool AssignedRange(const TAbsPascalVariable* Var, std::int32_t At, TOrdinalRange& Range,
                   int Depth) {
  if (!RangeOfType(Var->BottomType(), Range)) return false;
  const TRefList* Refs = Var->RefList();
  if (Depth > 2 || Refs == nullptr || At <= 0 || At >= Refs->Count()) return true;
  const TExpression* AtRoot = RootOf(RawExpression(Refs->GetLocation(At).Expression1));
  if (AtRoot == nullptr || !WrittenOnlyByName(Var)) return true;
  std::int32_t SetAt = At - 1;
  while (SetAt >= 0 && !WritesVariable(Refs->GetLocation(SetAt))) --SetAt;
  if (SetAt < 0 || !AssignsWhole(Refs->GetLocation(SetAt))) return true;
  const TBaseExpression* Value = RawExpression(Refs->GetLocation(SetAt).Expression1);
  const TPlace SetPlace = PlaceOf(*Value), AtPlace = PlaceOf(*AtRoot);
  TOrdinalRange Assigned, Known;
  if (!ValueRange(Value, Assigned) || WrittenOnNextPass(Var, At, SetPlace, *AtRoot)) return true;
  if (PartRunsBefore(SetPlace, AtPlace))
    Known = Assigned;
  else if (!ClampRange(Var, SetAt, SetPlace, AtPlace, Assigned, Depth, Known))
    return true;
  if (Known.Within(Range)) Range = Known;
  return true;
}

// The values a bound of a for header takes: its value when it is made of
// constants, the values of a variable standing alone there.
bool BoundRange(std::uint32_t Index, TOrdinalRange& R) {
  const TBaseExpression* X = RawExpression(Index);
  if (X == nullptr) return false;
  if (MadeOfConstants(X)) return ValueRange(X, R);
  if (!X->IsExpression()) return false;
  const auto* E = static_cast<const TExpression*>(X);
  const TAbsPascalVariable* V =
      E->NumRawTokens() == 1 && IsVariableAt(*E, 0) ? AsVariable(E->RawObjects().front()) : nullptr;
  const TRefList* Refs = V != nullptr ? V->RefList() : nullptr;
  if (Refs == nullptr) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i)
    if (Refs->GetLocation(i).Expression1 == Index) return AssignedRange(V, i, R);
  return false;
}

// The values the loop variable takes inside the loop S: from its start to
// its end value, counting up or down, as far as the bounds are known.
bool LoopRange(const TAbsPascalVariable* Var, const TStructure* S, TOrdinalRange& Range) {
  const TRefList& Refs = *Var->RefList();
  const bool Down = static_cast<const TForStructure*>(S)->CountsDown;
  for (std::int32_t i = 0; i < Refs.Count(); ++i) {
    const TRef F = Refs.GetLocation(i);
    if (!F.IsForInit1() || F.Expression1 == 0 || F.Expression2 == 0) continue;
    const TBaseExpression* Start = RawExpression(F.Expression1);
    const TBaseExpression* End = RawExpression(F.Expression2);
    TOrdinalRange From, To;
    if (Start == nullptr || End == nullptr || Start->Structure() != S ||
        Start->Typ() != TExprType::exAssignmentForLoop || End->Typ() != TExprType::exToCondition ||
        !BoundRange(F.Expression1, From) || !BoundRange(F.Expression2, To))
      continue;
    // A loop whose end lies past its start in the other direction never
    // runs: the range is empty then.
    Range.Low = Down ? To.Low : From.Low;
    Range.High = Down ? From.High : To.High;
    return true;
  }
  return false;
}

// The condition of the if structure S that reads Var, where Var is not set
// from there to its reference numbered At (in the order of the code, so
// whatever the lines hold).
const TExpression* ConditionReading(const TAbsPascalVariable* Var, const TStructure* S,
                                    std::int32_t At) {
  const TRefList& Refs = *Var->RefList();
  const TExpression* Found = nullptr;
  for (std::int32_t i = 0; i < At && i < Refs.Count(); ++i) {
    const TRef Q = Refs.GetLocation(i);
    if (Found != nullptr && Q.IsSet()) return nullptr;
    if (!Q.InIfCondition() || Q.Expression1 == 0) continue;
    const TExpression* X = RootOf(RawExpression(Q.Expression1));
    if (X != nullptr && X->Structure() == S && X->Typ() == TExprType::exIfCondition) Found = X;
  }
  return Found;
}

// The cast at position K of Tokens (the variable's; the type stands at K -
// 2) is one side of an equality or inequality whose other side is the
// variable alone, "Int32(V) <> V": it tests whether the value fits.
bool ComparedWithOwnOperand(const TExprArray<TExprToken>& Tokens, const TExprArray<TAbsElement*>& Objects,
                            std::int32_t K, const TAbsElement* Var) {
  using ET = TExprToken;
  const auto N = static_cast<std::int32_t>(Tokens.size());
  auto At = [&](std::int32_t I) {
    return I >= 0 && I < N ? Tokens[static_cast<std::size_t>(I)] : ET::etNone;
  };
  // Where an operand of the comparison begins or ends: the operators that
  // bind tighter ("and", "+") would take the operand into their own.
  auto Opens = [&](std::int32_t I) { return I < 0 || IsOpeningToken(At(I)) || At(I) == ET::etComma; };
  auto Closes = [&](std::int32_t I) { return I >= N || IsClosingToken(At(I)) || At(I) == ET::etComma; };
  auto IsVar = [&](std::int32_t I) {
    return At(I) == ET::etVar && Objects[static_cast<std::size_t>(I)] == Var;
  };
  auto Equality = [&](std::int32_t I) { return At(I) == ET::etEqual || At(I) == ET::etNotEqual; };
  if (K < 2 || !IsCloseParen(At(K + 1))) return false;
  // T(V) = V
  if (Opens(K - 3) && Equality(K + 2) && IsVar(K + 3) && Closes(K + 4)) return true;
  // V = T(V)
  return Opens(K - 5) && IsVar(K - 4) && Equality(K - 3) && Closes(K + 2);
}

// The value cast at Var's reference numbered Index is known to fit the
// type cast to, though the variable's type is larger: the value last
// assigned to the variable, enclosing for loops over the variable with
// bounds of known values, and the tests that must hold (or fail) there -
// the operands before the cast in an "and" or an "or", the conditions of
// enclosing ifs - keep the variable inside the type; or the cast is
// compared with the variable itself, which tests just that.
bool CastValueFits(const TAbsPascalVariable* Var, const TPascalType* Cast, std::int32_t Index) {
  const TRef R = Var->RefList()->GetLocation(Index);
  TOrdinalRange Allowed, Target;
  if (!AssignedRange(Var, Index, Allowed) || !RangeOfType(Cast->BottomType(), Target))
    return false;
  const TExpression* Root = RootOf(RawExpression(R.Expression1));
  if (Root == nullptr) return false;

  std::vector<TComparisonGuard> Guards;
  std::vector<std::int64_t> Constants;
  // The structures around the expression, from the innermost out, and the
  // part of each that holds it.
  const TStructure* Child = nullptr;
  TChainGuard Chain;
  for (const TStructure* S = Root->Structure(); S != nullptr && !Chain.Revisits(S);
       Child = S, S = S->ParentStructure()) {
    if (S->IsForStructure() && static_cast<const TForStructure*>(S)->LoopVariable == Var) {
      // Not the loop's own bounds.
      const bool Header = Child == nullptr && (Root->Typ() == TExprType::exAssignmentForLoop ||
                                               Root->Typ() == TExprType::exToCondition);
      TOrdinalRange Loop;
      if (!Header && LoopRange(Var, S, Loop)) {
        Allowed.Low = std::max(Allowed.Low, Loop.Low);
        Allowed.High = std::min(Allowed.High, Loop.High);
      }
      continue;
    }
    if (!S->IsIfStructure()) continue;
    // The if's own condition lies in no part of it.
    if (Child == nullptr && Root->Typ() == TExprType::exIfCondition) continue;
    const bool InMain = Child != nullptr ? Child->ParentBlock() != nullptr &&
                                               Child->ParentBlock()->IsMain()
                                         : !R.InIfElse();
    const TExpression* Condition = ConditionReading(Var, S, Index);
    if (Condition == nullptr) continue;
    for (const TShortCircuitGuard& G : ConditionGuards(*Condition, InMain))
      AddComparisonGuard(*Condition, G, Var, Allowed, Guards, Constants);
  }
  if (Allowed.Low > Allowed.High || Allowed.Within(Target)) return true;

  // Each cast of the variable to the type in the expression, with the
  // operands evaluated before it.
  const auto& Tokens = Root->RawTokens();
  const auto& Objects = Root->RawObjects();
  if (Objects.size() != Tokens.size()) return false;
  bool AnyCast = false;
  for (std::int32_t k = 2; static_cast<std::size_t>(k) < Tokens.size(); ++k) {
    const TPascalType* Written = AsType(Objects[static_cast<std::size_t>(k - 2)]);
    if (Objects[static_cast<std::size_t>(k)] != Var ||
        !IsOpenParen(Tokens[static_cast<std::size_t>(k - 1)]) || Written == nullptr ||
        Written->BottomType() != Cast->BottomType())
      continue;
    AnyCast = true;
    if (ComparedWithOwnOperand(Tokens, Objects, k, Var)) continue;
    std::vector<TComparisonGuard> Here = Guards;
    std::vector<std::int64_t> HereConstants = Constants;
    for (const TShortCircuitGuard& G : ShortCircuitGuardsBefore(Tokens, k - 2))
      AddComparisonGuard(*Root, G, Var, Allowed, Here, HereConstants);
    if (!GuardsConfine(Here, HereConstants, Var, Allowed, Target)) return false;
  }
  return AnyCast || GuardsConfine(Guards, Constants, Var, Allowed, Target);
}

// --- WARN52 --------------------------------------------------------------------

KT KindOf(const TAbsElement* E) { return E != nullptr ? E->TypeKind() : KT::ktUnknown; }

// The kind of the place a reference reaches: the element's own kind, or
// its base type's kind when indexed or dereferenced.
KT ReachedKind(const TAbsTypedElement* E, const TRef& R) {
  return R.IsElementFollows() || R.IsDereferenced() ? E->BaseTypeKind() : E->PasTypeKind();
}

KT ValueKind(const TAbsElement* E, const TRef& R) {
  if (const TPascalFunction* F = AsFunction(E)) return KindOf(F->ResultVar());
  const TAbsTypedElement* T = AsTyped(E);
  return T != nullptr ? ReachedKind(T, R) : KT::ktUnknown;
}

// The kind a typecast reference gives: the type cast to, or, for a cast to
// a pointer or array type that is dereferenced or indexed (PChar(P)^,
// PByte(@B)[I]), the type it points to. ktUnknown without a typed tag.
KT CastKind(const TRef& R) {
  const TAbsTypedElement* Cast = AsTyped(R.Tag1);
  if (Cast == nullptr) return KT::ktUnknown;
  const KT K = Cast->PasTypeKind();
  if ((R.IsDereferenced() || R.IsElementFollows()) && (IsPointerKind(K) || IsArrayKind(K)))
    return Cast->BaseTypeKind();
  return K;
}

bool IsAnyParam(const TRef& R) { return IsAnyParamKind(R.Kind); }

bool IsNarrowerThanPointer(KT Integer, TCompilerVersion Compiler) {
  return GetTypeKindByteSize(Integer, Compiler) < GetTypeKindByteSize(KT::ktPointer, Compiler);
}

// --- WARN53 --------------------------------------------------------------------

bool IsClassKind(KT K) { return K == KT::ktClass || K == KT::ktObject; }

}  // namespace

bool STWA5_BadPointerUsage(TAbsTypedElement* Element, TCodeHandler* CH, TCodePathsHandler* Paths,
                           TLocList& Locs, TQuorList* Elements) {
  if (Element == nullptr || !Element->IsAnyVariableKind() || SubprogOf(Element) == nullptr ||
      !Element->IsLocal())
    return false;
  if (!IsPointerLikeKind(Element->PasTypeKind())) return false;
  if (Element->IsAbsoluteSource() || Element->IsAbsoluteTarget()) return false;
  TListOfRefListsRef Lists;
  if (!PathLists(Element, CH, Paths, Lists)) return false;
  bool Found = false;
  for (std::int32_t l = 0; l < Lists->Count(); ++l) {
    const TRefList* Refs = Lists->Items(l);
    if (Refs == nullptr) continue;
    const std::int32_t j = BadMemberAccessOnPath(*Refs, Element, CH);
    if (j < 0) continue;
    const TLoc Loc = Refs->GetLocation(j).Loc;
    if (Locs.ExistsLocation(Loc)) continue;
    Locs.AddLocation(Loc);
    if (Elements != nullptr) Elements->Add(Element);
    Found = true;
  }
  return Found;
}

bool STWA6_BadTypecast(TAbsPascalVariable* Var, TCodeHandler* CH, TLocList& Locs,
                       TQuorList* Elements) {
  if (Var == nullptr || Var->RefList() == nullptr) return false;
  if (RunPredefined().PredefinedTMethod != nullptr &&
      Var->PasType() == RunPredefined().PredefinedTMethod)
    return false;
  const TRefList& Refs = *Var->RefList();
  bool Found = false;
  for (std::int32_t i = 0; i < Refs.Count(); ++i) {
    const TRef R = Refs.GetLocation(i);
    const TPascalType* Cast = AsType(R.Tag1);
    if (!R.IsTypecasted() || Cast == nullptr || Cast == RunPredefined().PredefinedTMethod) continue;
    if (R.IsElementFollows() || R.IsSafeRead() || R.IsAlsoMemberAccess()) continue;
    if (!CastOperandIsVariable(R, Var, false) || SafeTypecast(Var, Cast) ||
        GuardedByIsTest(Var, i, R, CH) || CastValueFits(Var, Cast, i))
      continue;
    Locs.AddLocation(R.Loc);
    if (Elements != nullptr) Elements->Add(Var);
    Found = true;
  }
  return Found;
}

bool STWA8_SameVarInOutAndOtherParam(TAbsPascalVariable* Var, TLocList& Locs,
                                     TQuorList* Elements) {
  if (Var == nullptr || Var->RefList() == nullptr) return false;
  const KT K = Var->PasTypeKind();
  if (K != KT::ktAnsiString && K != KT::ktUnicodeString && K != KT::ktArrayDyn) return false;
  const TRefList& Refs = *Var->RefList();
  bool Found = false;
  for (std::int32_t o = 0; o < Refs.Count(); ++o) {
    const TRef Out = Refs.GetLocation(o);
    const TPascalParameter* OutParam = AsParameter(Out.Tag3);
    if (!Out.IsOutParam() || OutParam == nullptr) continue;
    for (std::int32_t a = 0; a < Refs.Count(); ++a) {
      const TRef Arg = Refs.GetLocation(a);
      if (a == o || Arg.Loc.Module != Out.Loc.Module || Arg.Loc.Line != Out.Loc.Line) continue;
      if (!Arg.IsValParam() && !Arg.IsVarParam() && !Arg.Has(TKindType::kfConstParam) &&
          !Arg.IsUnkParam())
        continue;
      const TPascalParameter* ArgParam = AsParameter(Arg.Tag3);
      if (ArgParam == nullptr || ArgParam == OutParam ||
          ArgParam->SubProgOwner() != OutParam->SubProgOwner())
        continue;
      Locs.AddLocation(Out.Loc);
      if (Elements != nullptr) Elements->Add(Var);
      Found = true;
    }
  }
  return Found;
}

bool WARN14_AbsoluteVariable(TAbsPascalVariable* Var) {
  return Var != nullptr && Var->IsAbsoluteTarget();
}

bool WARN25_BadThreadVar(TAbsPascalVariable* Var) {
  if (Var == nullptr || !Var->IsThreadVar()) return false;
  switch (Var->PasTypeKind()) {
    case KT::ktArrayDyn:
    case KT::ktInterface:
    case KT::ktPAnsiChar:
    case KT::ktPWideChar:
    case KT::ktPointer:
    case KT::ktProceduralType:
    case KT::ktAnsiString:
    case KT::ktUnicodeString:
      return true;
    default:
      return false;
  }
}

bool AssignKindsCompatible(KT S, KT T, TCompilerVersion Compiler) {
  if (S == T) return true;
  auto AnyOf = [](KT K, std::initializer_list<KT> Kinds) {
    for (KT X : Kinds)
      if (K == X) return true;
    return false;
  };
  const std::initializer_list<KT> Loose = {
      KT::ktUnknown, KT::ktArrayStat, KT::ktArrayDyn,  KT::ktBoolean,   KT::ktClass,
      KT::ktClassRef, KT::ktClassUndefined, KT::ktInterface, KT::ktRecord, KT::ktVariant};
  if (AnyOf(S, Loose) || AnyOf(T, Loose)) return true;
  if ((IsStringKind(S) && (IsPointerKind(T) || IsIntegerKind(T))) ||
      (IsStringKind(T) && (IsPointerKind(S) || IsIntegerKind(S))))
    return true;
  if (S == KT::ktProceduralType || T == KT::ktProceduralType) return true;
  if (S == KT::ktFloat && T == KT::ktUnicodeString) return true;
  const bool Is64 = IsCompiler64Bit(Compiler);
  switch (S) {
    case KT::ktAnsiChar:
      return AnyOf(T, {KT::ktWideChar, KT::ktAnsiString, KT::ktUnicodeString, KT::ktWideString});
    case KT::ktWideChar:
      return AnyOf(T, {KT::ktUnicodeString, KT::ktWideString});
    case KT::ktInt8:
    case KT::ktUInt8:
      return AnyOf(T, {KT::ktFloat, KT::ktInt16, KT::ktInt32, KT::ktInt64, KT::ktUInt16,
                       KT::ktUInt32, KT::ktUInt64});
    case KT::ktInt16:
    case KT::ktUInt16:
      return AnyOf(T, {KT::ktFloat, KT::ktInt32, KT::ktInt64, KT::ktUInt32, KT::ktUInt64});
    case KT::ktInt32:
      return AnyOf(T, {KT::ktFloat, KT::ktInt64, KT::ktUInt64, KT::ktPAnsiChar, KT::ktPWideChar,
                       KT::ktPointer});
    case KT::ktUInt32:
      return AnyOf(T, {KT::ktFloat, KT::ktInt64, KT::ktUInt64, KT::ktPointer});
    // A 64-bit integer holds a pointer of a 64-bit target.
    case KT::ktInt64:
    case KT::ktUInt64:
      return T == KT::ktFloat || (Is64 && IsPointerKind(T));
    // A pointer fits the other pointer kinds and the integers at least as
    // wide as itself: a 32-bit integer on a 32-bit target only.
    case KT::ktObject:
    case KT::ktPAnsiChar:
    case KT::ktPWideChar:
    case KT::ktPointer:
      if (AnyOf(T, {KT::ktObject, KT::ktPAnsiChar, KT::ktPWideChar, KT::ktPointer})) return true;
      return AnyOf(T, {KT::ktInt32, KT::ktInt64, KT::ktUInt32, KT::ktUInt64}) &&
             !IsNarrowerThanPointer(T, Compiler);
    case KT::ktAnsiString:
      return AnyOf(T, {KT::ktAnsiChar, KT::ktUnicodeString, KT::ktWideString});
    case KT::ktShortString:
      return AnyOf(T, {KT::ktAnsiString, KT::ktUnicodeString, KT::ktWideString});
    case KT::ktUnicodeString:
      return AnyOf(T, {KT::ktWideChar, KT::ktWideString});
    case KT::ktWideString:
      return T == KT::ktUnicodeString;
    default:
      return true;
  }
}

// The factor at position P of Tokens is the count of a shift (X shl P,
// X shr (P - 1)): the first operator left of it, past the groups it is in,
// is shl or shr.
bool IsShiftCount(std::span<const TExprToken> Tokens, std::size_t P) {
  using ET = TExprToken;
  std::int32_t Depth = 0;
  for (std::size_t i = P; i-- > 0;) {
    const ET T = Tokens[i];
    switch (T) {
      case ET::etRightParen:
      case ET::etRightBracket:
      case ET::etRightSubParen:
      case ET::etKnownFuncRParen:
      case ET::etUnkRightParen:
        ++Depth;
        continue;
      case ET::etLeftParen:
        // Out of a group, which is the factor then.
        if (Depth == 0) continue;
        --Depth;
        continue;
      case ET::etLeftBracket:
      case ET::etLeftSubParen:
      case ET::etKnownFuncLParen:
      case ET::etUnkLeftParen:
        // An index or an argument list holds the position: no operand of
        // an operator outside it.
        if (Depth == 0) return false;
        --Depth;
        continue;
      case ET::etVar:
      case ET::etSymbol:
      case ET::etDot:
      case ET::etCaret:
      case ET::etConstSymbol:
        continue;
      default:
        if (Depth > 0) continue;
        return T == ET::etShl || T == ET::etShr;
    }
  }
  return false;
}

// Every place of Var in the expression of R is the count of a shift: the
// value assigned is the shifted one, not Var.
bool OnlyShiftCount(const TAbsPascalVariable* Var, const TRef& R) {
  const TExpression* X = RawTreeExpression(R.Expression1);
  if (X == nullptr) return false;
  const auto& Objs = X->RawObjects();
  const auto& Tokens = X->RawTokens();
  bool Any = false;
  for (std::size_t P = 0; P < Objs.size() && P < Tokens.size(); ++P) {
    if (Objs[P] != Var) continue;
    if (!IsShiftCount(Tokens, P)) return false;
    Any = true;
  }
  return Any;
}

// The value assigned through the expression numbered Index is an integer
// the compiler computes (a true constant, a literal, SizeOf of a type, the
// length of a static array) that the target's integer kind holds: the
// value decides, not the kind its text would give it.
bool ConstantValueFits(std::uint32_t Index, KT Target) {
  if (!IsIntegerKind(Target)) return false;
  const TBaseExpression* X = TopOf(RawExpression(Index));
  if (X == nullptr) return false;
  return MadeOfConstants(X) && X->ValueType() == TExprValueType::vtInt64 &&
         !IntegerValueOutOfKindRange(Target, X->ValueAsInt64());
}

bool CheckAssignSourceRef(const TAbsPascalVariable* Var, const TRef& R, TLocList& Locs) {
  // Through "." the value assigned is a member's (Item.Value), which is
  // judged with the member's own references.
  if (R.IsAlsoMemberAccess()) return false;
  if (OnlyShiftCount(Var, R)) return false;
  const TAbsElement* Target = R.Tag4;
  const TRefList* TargetRefs = Target != nullptr && Target->IsAbsBaseElement()
                                   ? static_cast<const TAbsBaseElement*>(Target)->RefList()
                                   : nullptr;
  if (TargetRefs == nullptr) return false;
  const std::int32_t TargetIndex =
      TargetRefs->FirstAtLoc(R.Loc, [](const TRef& T) { return T.IsSet() && !T.IsImplicit(); });
  if (TargetIndex < 0) return false;
  const TRef TargetRef = TargetRefs->GetLocation(TargetIndex);

  KT TargetKind = ValueKind(Target, TargetRef);
  if (TargetKind == KT::ktPointer && TargetRef.IsElementFollows()) return false;

  KT SourceKind;
  if (IsAddressOf(R)) {
    // Any address is a pointer whatever the compiler, so the compiler's pointer size is not asked.
    SourceKind = KT::ktPointer;
  } else {
    SourceKind = ValueKind(Var, R);
    if (SourceKind == KT::ktPointer && R.IsElementFollows()) return false;
  }
  if (R.IsTypecasted() && R.Tag1 != nullptr && R.Tag1->IsTyped()) SourceKind = CastKind(R);
  if (TargetRef.IsTypecasted() && TargetRef.Tag1 != nullptr && TargetRef.Tag1->IsTyped())
    TargetKind = CastKind(TargetRef);

  if (SourceKind == TargetKind || AssignKindsCompatible(SourceKind, TargetKind, RunCompiler()))
    return false;
  if (ConstantValueFits(R.Expression1, TargetKind)) return false;
  // The cast value dereferenced, indexed or followed by a member
  // (PChar(P)^, PRec(P).Field), which the reference of the variable inside
  // the cast does not show: the value assigned is of a kind not known here.
  if (R.IsTypecasted() && SelectorAfterCast(R, Var)) return false;
  AddOnce(Locs, R.Loc);
  return true;
}

bool CheckAssignTargetRef(const TAbsPascalVariable* Var, const TRef& R, TLocList& Locs) {
  // A member written through the variable (Obj.Field := F) is the member's.
  if (R.IsAlsoMemberAccess()) return false;
  const TExpression* X = RawTreeExpression(R.Expression1);
  if (X == nullptr || X->RawObjects().empty()) return false;
  const TAbsElement* First = X->RawObjects().front();
  const TPascalFunction* Function = AsFunction(First);
  if (First == nullptr ||
      (Function == nullptr && !(First->IsTyped() && IsArrayKind(First->TypeKind()))))
    return false;

  const KT TargetKind = ReachedKind(Var, R);
  if (TargetKind == KT::ktPointer && R.IsElementFollows()) return false;
  const KT SourceKind = Function != nullptr
                            ? KindOf(Function->ResultVar())
                            : static_cast<const TAbsTypedElement*>(First)->BaseTypeKind();
  if (SourceKind == TargetKind || AssignKindsCompatible(SourceKind, TargetKind, RunCompiler()))
    return false;
  // Length, High, SizeOf and the like answer small non-negative numbers.
  if (Function != nullptr && IsOrdinalValueIntrinsic(Function) && TargetKind == KT::ktUInt32)
    return false;
  if (ConstantValueFits(R.Expression1, TargetKind)) return false;
  AddOnce(Locs, R.Loc);
  return true;
}

bool WARN52_BadAssignment(TAbsPascalVariable* Var, TLocList& Locs, TQuorList& /*Objects*/) {
  if (Var == nullptr || Var->RefList() == nullptr) return false;
  if (Var->PasTypeKind() == KT::ktProceduralType || Var->PasTypeKind() == KT::ktVariant)
    return false;
  const TRefList& Refs = *Var->RefList();
  bool Found = false;
  for (std::int32_t i = 0; i < Refs.Count(); ++i) {
    const TRef R = Refs.GetLocation(i);
    if (R.IsImplicit() || R.Has(TKindType::kfInBrackets)) continue;
    bool Added = false;
    if (R.IsRead() && R.IsAssignSource() && R.Tag4 != nullptr)
      Added = CheckAssignSourceRef(Var, R, Locs);
    else if (R.IsSet() && !IsAnyParam(R))
      Added = CheckAssignTargetRef(Var, R, Locs);
    if (Added &&
        !(RunSuppressedLines() && LocIsSuppressedForReport(R.Loc, TBrvReport::prWarnings, 52)))
      Found = true;
  }
  return Found;
}

bool WARN53_MixingInterfaceAndObject(TAbsPascalVariable* Var, TLocList& Locs) {
  if (Var == nullptr || Var->RefList() == nullptr) return false;
  const KT K = Var->PasTypeKind();
  const bool IsArray = IsArrayKind(K);
  if (K != KT::ktInterface && !IsClassKind(K) && !IsArray) return false;
  const KT ElementKind = IsArray ? Var->BaseTypeKind() : KT::ktUnknown;
  const TRefList& Refs = *Var->RefList();
  for (std::int32_t i = 0; i < Refs.Count(); ++i) {
    const TRef R = Refs.GetLocation(i);
    // The type of an "is" test names no place the value goes to.
    if (R.Tag1 == nullptr || !R.Tag1->IsTyped() || R.IsIs()) continue;
    if (!R.IsAssignTarget() && !R.IsTypecasted() && !IsAnyParam(R)) continue;
    if (R.IsTypecasted() && !CastOperandIsVariable(R, Var, true)) continue;
    const KT X = KindOf(R.Tag1);
    bool Mixed = false;
    if (IsClassKind(X))
      Mixed = R.IsElementFollows()
                  ? IsArray && ElementKind == KT::ktInterface
                  : !R.IsAlsoMemberAccess() && K == KT::ktInterface;
    else if (X == KT::ktInterface)
      Mixed = R.IsElementFollows() ? IsArray && ElementKind == KT::ktClass : K == KT::ktClass;
    if (Mixed) Locs.AddLocation(R.Loc);
  }
  return Locs.AnyItems();
}

bool WARN54_SetBeforeOutParam(TAbsPascalVariable* Var, TCodeHandler* CH,
                              TCodePathsHandler* Paths, TLocList& Locs) {
  if (Var == nullptr || SubprogOf(Var) == nullptr) return false;
  TListOfRefListsRef Lists;
  if (!PathLists(Var, CH, Paths, Lists)) return false;
  for (std::int32_t l = 0; l < Lists->Count(); ++l) {
    const TRefList* Refs = Lists->Items(l);
    if (Refs == nullptr) continue;
    std::int32_t Match = -1;
    for (std::int32_t i = 0; i < Refs->Count() && Match < 0; ++i) {
      const TRef Set = Refs->GetLocation(i);
      if (!Set.IsSet() || Set.IsOutParam() || Set.IsVarParam() || Set.IsCreated()) continue;
      if (Set.Tag3 != nullptr) {
        const TPascalParameter* P = AsParameter(Set.Tag3);
        const TAbsBaseElement* Sub = P != nullptr ? P->SubProgOwner() : nullptr;
        if (Sub == nullptr || Sub == RunPredefined().PredefinedSetLength1 ||
            Sub == RunPredefined().PredefinedSetLength2)
          continue;
      }
      for (std::int32_t j = i + 1; j < Refs->Count(); ++j) {
        const TRef R = Refs->GetLocation(j);
        // The value was used (read, or handed to a var parameter) before
        // the out argument discards it.
        if (R.IsVarParam() || R.IsRead()) break;
        if (R.IsOutParam() && !R.IsElementFollows() && !R.IsAlsoMemberAccess()) {
          Match = j;
          break;
        }
      }
    }
    if (Match < 0) continue;
    const TRef R = Refs->GetLocation(Match);
    if (R.IsImplicit()) continue;
    Locs.AddLocation(R.Loc);
    return true;
  }
  return false;
}

}  // namespace korvane
