#include "engine/analysis/VarHelper.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/core/Utf16.h"
#include "engine/parser/ExprTokens.h"
#include "engine/parser/Expression.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using EC = TElementClass;
using ET = TExprToken;
using KD = TKindType;
using KT = TPascalKindOfType;

bool IsSmallInteger(KT K) {
  switch (K) {
    case KT::ktInt8:
    case KT::ktInt16:
    case KT::ktInt32:
    case KT::ktUInt8:
    case KT::ktUInt16:
    case KT::ktUInt32:
      return true;
    default:
      return false;
  }
}

bool IsLargeInteger(KT K) { return K == KT::ktInt64 || K == KT::ktUInt64; }

// The kind a side of IntegerSizesDiffer counts with.
KT SideKind(const TAbsElement* A) {
  if (A == nullptr) return KT::ktUnknown;
  if (A->IsA(EC::ecPascalFunction))
    return static_cast<const TPascalFunction*>(A)->ResultVar()->TypeKind();
  return A->TypeKind();
}

// The direction of a value of Source's width meeting a place of the other.
TIntegerSizeDirection DirectionFrom(const TAbsElement* Source) {
  return IsSmallInteger(SideKind(Source)) ? TIntegerSizeDirection::sd32To64
                                          : TIntegerSizeDirection::sd64To32;
}

// A constant without a type takes the width of the place it goes to.
bool IsUntypedConstant(const TAbsElement* E) {
  return E != nullptr && E->IsExactlyConstant() &&
         !static_cast<const TPascalConstant*>(E)->TypedConstant();
}

bool IsArgument(const TRef& R) {
  return R.Has(KD::kfValParam) || R.Has(KD::kfVarParam) || R.Has(KD::kfOutParam) ||
         R.Has(KD::kfConstParam) || R.Has(KD::kfUnkParam);
}

// The subprogram of the formal parameter an argument reference is passed
// to; nil when there is none.
const TAbsBaseElement* ParameterRoutine(const TAbsElement* Param) {
  if (Param == nullptr || !Param->IsAbsBaseElement()) return nullptr;
  return static_cast<const TAbsBaseElement*>(Param)->SubProgOwner();
}

bool IsIncOrDec(const TAbsBaseElement* S) {
  const TPredefinedDecls& Predef = RunPredefined();
  return S != nullptr && (S == Predef.PredefinedInc || S == Predef.PredefinedDec);
}

// What the source of an assignment to an element is, by width: the element
// on the other side, or the type it is cast to there ("I := Integer(L)").
// The casts of each source element are gathered once, by location, so that
// an element assigned from itself or from one element many times is not
// searched again for each assignment.
class TAssignmentSources {
 public:
  explicit TAssignmentSources(const TAbsElement* Target) : FTarget(Target) {}

  const TAbsElement* Of(const TRef& R) {
    const TAbsElement* Source = R.Tag4;
    if (Source == nullptr || !Source->IsAbsBaseElement()) return Source;
    const std::vector<TCast>& Casts = CastsOf(static_cast<const TAbsBaseElement*>(Source));
    const std::int64_t Line = ModuleLine(R.Loc);
    const auto It = std::lower_bound(Casts.begin(), Casts.end(), Line,
                                     [](const TCast& C, std::int64_t L) { return C.Line < L; });
    return It != Casts.end() && It->Line == Line ? It->CastType : Source;
  }

 private:
  // A read of a source element that is cast where it is assigned to the
  // target; sorted by location, and at one location by reference order.
  struct TCast {
    std::int64_t Line;
    std::int32_t Index;
    const TAbsElement* CastType;
  };

  const std::vector<TCast>& CastsOf(const TAbsBaseElement* Source) {
    const auto Known = FCasts.find(Source);
    if (Known != FCasts.end()) return Known->second;
    std::vector<TCast>& Casts = FCasts[Source];
    if (const TRefList* Refs = Source->RefList())
      for (std::int32_t i = 0; i < Refs->Count(); ++i) {
        const TRef S = Refs->GetLocation(i);
        if (S.IsAssignSource() && S.Tag4 == FTarget && S.IsTypecasted() && S.Tag1 != nullptr)
          Casts.push_back({ModuleLine(S.Loc), i, S.Tag1});
      }
    std::sort(Casts.begin(), Casts.end(), [](const TCast& A, const TCast& B) {
      return A.Line != B.Line ? A.Line < B.Line : A.Index < B.Index;
    });
    return Casts;
  }

  const TAbsElement* FTarget;
  std::unordered_map<const TAbsBaseElement*, std::vector<TCast>> FCasts;
};

// The function whose result R's assignment takes whole: the raw expression
// of R begins with a call of a function.
const TAbsElement* AssignedFunction(const TRef& R) {
  const TBaseExpression* B = RawExpression(R.Expression1);
  if (B == nullptr || !B->IsExpression()) return nullptr;
  const TExpression& X = *B->AsExpression();
  if (X.RawTokens().empty() || X.RawObjects().empty()) return nullptr;
  if (X.RawTokens()[0] != ET::etSubCall) return nullptr;
  const TAbsElement* F = X.RawObjects()[0];
  return F != nullptr && F->IsA(EC::ecPascalFunction) ? F : nullptr;
}

bool KindSizesDiffer(KT KA, KT KB) {
  return (IsSmallInteger(KA) && IsLargeInteger(KB)) || (IsLargeInteger(KA) && IsSmallInteger(KB));
}

}  // namespace

bool IntegerSizesDiffer(const TAbsElement* A, const TAbsElement* B) {
  return KindSizesDiffer(SideKind(A), SideKind(B));
}

bool IsSizeArgumentRoutine(const TAbsBaseElement* S) {
  const TPredefinedDecls& Predef = RunPredefined();
  if (S == nullptr) return false;
  if (S == Predef.PredefinedAllocMem || S == Predef.PredefinedGetMemory ||
      S == Predef.PredefinedMove || S == Predef.PredefinedSetLength1 ||
      S == Predef.PredefinedSetLength2 || S == Predef.PredefinedSizeOf)
    return true;
  static constexpr std::string_view kWindowsRoutines[] = {
      "CopyMemory", "FillMemory", "GlobalAlloc", "GlobalReAlloc", "MoveMemory", "ZeroMemory"};
  const std::string Name = S->Name();
  bool Listed = false;
  for (std::string_view R : kWindowsRoutines)
    if (SameTextAscii(Name, R)) Listed = true;
  if (!Listed) return false;
  const std::string Unit = LocToUnitFileName(S->DeclarationBeginsLoc());
  const std::size_t Dot = Unit.rfind('.');
  return SameTextAscii(Dot == std::string::npos ? std::string_view(Unit)
                                                : std::string_view(Unit).substr(Dot + 1),
                       "Windows");
}

bool IsPlainVariablePath(const TExpression& X) {
  for (ET T : X.RawTokens())
    if (T != ET::etVar && T != ET::etDot) return false;
  return true;
}

bool WARN61_AssignedToItself(TAbsPascalVariable* Var, TLocList& Locs) {
  if (Var == nullptr) return false;
  const TRefList* Refs = Var->RefList();
  if (Refs == nullptr) return false;
  // A read that is the whole source of an assignment to the element itself.
  const auto IsSelfSource = [Var](const TRef& R2) {
    if (!R2.IsRead() || !R2.IsAssignSource() || R2.IsAlsoMemberAccess() || R2.IsImplicit() ||
        R2.Has(KD::kfNotSelf) || R2.Tag4 != Var)
      return false;
    // The source must be known to be the element itself: without its
    // recorded expression (code the recorder skips, such as an anonymous
    // method's) "X := X + 30" cannot be told from "X := X".
    const TBaseExpression* X = RawExpression(R2.Expression1);
    return X != nullptr && X->IsExpression() && IsPlainVariablePath(*X->AsExpression());
  };
  // The lines of those reads (module and line), sorted, and which
  // references they are: each set pairs with every such read on its line
  // but itself, in one pass over the references and one search per set.
  std::vector<std::int64_t> SourceLines;
  std::vector<std::int32_t> SourceIndexes;  // ascending
  for (std::int32_t j = 0; j < Refs->Count(); ++j) {
    const TRef R2 = Refs->GetLocation(j);
    if (!IsSelfSource(R2)) continue;
    SourceIndexes.push_back(j);
    SourceLines.push_back(ModuleLine(R2.Loc));
  }
  if (SourceLines.empty()) return false;
  std::sort(SourceLines.begin(), SourceLines.end());
  bool Found = false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TRef R1 = Refs->GetLocation(i);
    if (!R1.IsSet() || R1.Has(KD::kfNotSelf) || R1.Has(KD::kfForInit1)) continue;
    if (R1.Tag3 != nullptr && IsIncOrDec(ParameterRoutine(R1.Tag3))) continue;
    const auto Same =
        std::equal_range(SourceLines.begin(), SourceLines.end(), ModuleLine(R1.Loc));
    std::ptrdiff_t Pairs = Same.second - Same.first;
    if (std::binary_search(SourceIndexes.begin(), SourceIndexes.end(), i)) --Pairs;
    for (; Pairs > 0; --Pairs) {
      Locs.AddLocation(R1.Loc);
      Found = true;
    }
  }
  return Found;
}

bool WARN63_MismatchParameterSize(TAbsPascalVariable* Var, TLocList& Locs,
                                  TIntegerSizeDirections& Directions) {
  if (Var == nullptr || IsUntypedConstant(Var)) return false;
  const TRefList* Refs = Var->RefList();
  if (Refs == nullptr) return false;
  bool Found = false;
  const auto Add = [&](TLoc Loc, const TAbsElement* Source) {
    Locs.AddLocation(Loc);
    Directions.push_back(DirectionFrom(Source));
    Found = true;
  };
  // The variable's own width is taken once: without an integer width no
  // place differs from it, and only what is cast where it is passed is
  // compared.
  const KT VarKind = SideKind(Var);
  const bool VarInteger = IsSmallInteger(VarKind) || IsLargeInteger(VarKind);
  const auto DiffersFromVar = [&](const TAbsElement* Other) {
    return VarInteger && KindSizesDiffer(VarKind, SideKind(Other));
  };
  TAssignmentSources Sources(Var);
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TRef R = Refs->GetLocation(i);
    if (IsArgument(R)) {
      const TAbsElement* Param = R.Tag3;
      if (Param == nullptr) continue;
      // The compiler's intrinsic routines take integers of the width their
      // call needs, whatever their table declares: the count of Inc and
      // Dec is of the variable's width ("Dec(Int64Var, Int64(N) * 1000)"),
      // GetMem, ReallocMem and FillChar take NativeInt sizes on 64-bit
      // targets.
      if (const TAbsBaseElement* S = ParameterRoutine(Param); S != nullptr && S->Intrinsic())
        continue;
      // A typecast argument passes a value of the type cast to.
      if (R.IsTypecasted() && R.Tag1 != nullptr) {
        if (IntegerSizesDiffer(R.Tag1, Param)) Add(R.Loc, R.Tag1);
      } else if (DiffersFromVar(Param) && !IsSizeArgumentRoutine(ParameterRoutine(Param))) {
        Add(R.Loc, Var);
      }
      continue;
    }
    if (!R.IsSet() || !VarInteger) continue;
    if (const TAbsElement* F = AssignedFunction(R);
        F != nullptr && DiffersFromVar(F) &&
        !IsSizeArgumentRoutine(static_cast<const TAbsBaseElement*>(F))) {
      Add(R.Loc, F);
      continue;
    }
    if (R.IsAssignTarget() && R.Tag4 != nullptr) {
      const TAbsElement* Source = Sources.Of(R);
      if (!IsUntypedConstant(Source) && DiffersFromVar(Source)) Add(R.Loc, Source);
    }
  }
  return Found;
}

}  // namespace korvane
