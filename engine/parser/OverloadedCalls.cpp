#include "engine/parser/OverloadedCalls.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>

#include "engine/parser/NumEvaluator.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using KT = TPascalKindOfType;
using DT = TOverloadParamDataType;

std::string_view TrimBlanks(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t')) S.remove_suffix(1);
  return S;
}

bool IsDecimalDigits(std::string_view S) {
  if (S.empty()) return false;
  for (char C : S)
    if (C < '0' || C > '9') return false;
  return true;
}

bool IsHexDigits(std::string_view S) {
  if (S.empty() || S.size() > 16) return false;
  for (char C : S) {
    const bool Hex = (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
    if (!Hex) return false;
  }
  return true;
}

// A plain integer literal: an optional sign, then decimal digits or "$"
// and up to 16 hexadecimal digits (taken as their 64-bit pattern). A
// decimal literal beyond the 64-bit range is no plain literal.
bool ReadPlainIntegerLiteral(std::string_view S, std::int64_t& Value) {
  S = TrimBlanks(S);
  bool Negative = false;
  if (!S.empty() && (S.front() == '+' || S.front() == '-')) {
    Negative = S.front() == '-';
    S.remove_prefix(1);
  }
  if (!S.empty() && S.front() == '$') {
    S.remove_prefix(1);
    if (!IsHexDigits(S)) return false;
    std::uint64_t U = 0;
    std::from_chars(S.data(), S.data() + S.size(), U, 16);
    Value = static_cast<std::int64_t>(Negative ? (~U + 1) : U);
    return true;
  }
  if (!IsDecimalDigits(S)) return false;
  std::uint64_t U = 0;
  const auto R = std::from_chars(S.data(), S.data() + S.size(), U, 10);
  if (R.ec != std::errc() || R.ptr != S.data() + S.size()) return false;
  constexpr std::uint64_t MaxPos = static_cast<std::uint64_t>(INT64_MAX);
  if (Negative) {
    if (U > MaxPos + 1) return false;
    Value = U == MaxPos + 1 ? INT64_MIN : -static_cast<std::int64_t>(U);
  } else {
    if (U > MaxPos) return false;
    Value = static_cast<std::int64_t>(U);
  }
  return true;
}

// A number text with "." as the decimal separator, whatever the locale.
bool ReadFloatLiteral(std::string_view S, long double& Value) {
  S = TrimBlanks(S);
  bool Negative = false;
  if (!S.empty() && (S.front() == '+' || S.front() == '-')) {
    Negative = S.front() == '-';
    S.remove_prefix(1);
  }
  // A sign is taken only once; from_chars takes none itself after this.
  if (S.empty() || S.front() == '+' || S.front() == '-') return false;
  long double V = 0.0L;
  const auto R = std::from_chars(S.data(), S.data() + S.size(), V, std::chars_format::general);
  if (R.ec != std::errc() || R.ptr != S.data() + S.size()) return false;
  Value = Negative ? -V : V;
  return true;
}

}  // namespace

// --- TOverloadCallParam ------------------------------------------------------

void TOverloadCallParam::AddObj(TAbsBaseElement* Obj, std::int32_t RefIndex) {
  FObjs.push_back(Obj);
  FObjsRefIndex.push_back(RefIndex);
}

void TOverloadCallParam::SetValue(std::string_view S) {
  switch (FDataType) {
    case DT::tpInteger: {
      std::int64_t V = 0;
      if (ReadPlainIntegerLiteral(S, V)) {
        FIntValue = V;
        return;
      }
      if (TrimBlanks(S).empty()) return;
      bool Error = false;
      // Not EvalToInt64: a real or Boolean result leaves the value as it is instead of rounding.
      const TNumValue R = EvalToValue(S, Error);
      if (!Error && R.VType == TNumValueType::nvInt64) FIntValue = R.VInt64;
      return;
    }
    case DT::tpFloat: {
      long double V = 0.0L;
      if (ReadFloatLiteral(S, V)) {
        FFloatValue = V;
        return;
      }
      if (TrimBlanks(S).empty()) return;
      bool Error = false;
      const double R = EvalToFloat(S, Error);
      if (!Error) FFloatValue = R;
      return;
    }
    default:
      return;
  }
}

// --- TOverloadCall -------------------------------------------------------------

TOverloadCall::~TOverloadCall() {
  while (!FParams.empty()) FParams.pop_back();
}

TOverloadCallParam* TOverloadCall::Param(std::int32_t Index) const {
  if (Index < 0 || Index >= NumParams()) return nullptr;
  return FParams[static_cast<std::size_t>(Index)].get();
}

TOverloadCallParam* TOverloadCall::AddParam(std::unique_ptr<TOverloadCallParam> Param) {
  if (!Param) return nullptr;
  FParams.push_back(std::move(Param));
  return FParams.back().get();
}

TOverloadCallParam* TOverloadCall::EnsureParam(std::int32_t Index, TLoc Loc) {
  if (Index < 0) return nullptr;
  while (NumParams() <= Index) FParams.push_back(std::make_unique<TOverloadCallParam>(Loc));
  return FParams[static_cast<std::size_t>(Index)].get();
}

// --- TOverloadCallsStack -------------------------------------------------------

TOverloadCallsStack::~TOverloadCallsStack() { Clear(); }

TOverloadCall* TOverloadCallsStack::Push(std::unique_ptr<TOverloadCall> Call) {
  if (!Call) return nullptr;
  FItems.push_back(std::move(Call));
  return FItems.back().get();
}

void TOverloadCallsStack::Clear() {
  while (!FItems.empty()) FItems.pop_back();
}

bool TOverloadCallsStack::ExistsCall(const TAbsSubprog* CalledSub,
                                     const TAbsSubprog* CalledBySub) const {
  for (auto It = FItems.rbegin(); It != FItems.rend(); ++It)
    if ((*It)->CalledSub() == CalledSub && (*It)->CalledBySub() == CalledBySub) return true;
  return false;
}

TOverloadCall* TOverloadCallsStack::CallFor(const TAbsSubprog* CalledSub) const {
  if (CalledSub == nullptr) return nullptr;
  for (auto It = FItems.rbegin(); It != FItems.rend(); ++It)
    if ((*It)->CalledSub() == CalledSub) return It->get();
  return nullptr;
}

std::unique_ptr<TOverloadCall> TOverloadCallsStack::PopCall(const TAbsSubprog* CalledSub) {
  if (CalledSub == nullptr) return nullptr;
  for (std::size_t I = FItems.size(); I-- > 0;) {
    if (FItems[I]->CalledSub() != CalledSub) continue;
    std::unique_ptr<TOverloadCall> C = std::move(FItems[I]);
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(I));
    return C;
  }
  return nullptr;
}

// --- Choosing the overload -------------------------------------------------------

namespace {

// The candidates of one resolution; a dropped candidate becomes nil until
// the list is packed.
class TCandidates {
 public:
  std::vector<TAbsSubprog*> List;

  std::int32_t CountCandidates() const {
    return static_cast<std::int32_t>(std::count_if(List.begin(), List.end(),
                                                   [](TAbsSubprog* S) { return S != nullptr; }));
  }
  void Pack() { List.erase(std::remove(List.begin(), List.end(), nullptr), List.end()); }
  // Drops candidate I unless it is the only one left (or Always).
  bool Drop(std::size_t I, bool Always = false) {
    if (List[I] == nullptr) return false;
    if (!Always && CountCandidates() <= 1) return false;
    List[I] = nullptr;
    return true;
  }
};

TPascalParameter* ParamAt(const TAbsSubprog* Sub, std::int32_t Index) {
  const std::vector<TPascalParameter*>* L = Sub->ParamList();
  if (L == nullptr || Index < 0 || Index >= static_cast<std::int32_t>(L->size())) return nullptr;
  return (*L)[static_cast<std::size_t>(Index)];
}

std::int32_t NumParamsOf(const TAbsSubprog* Sub) {
  const std::vector<TPascalParameter*>* L = Sub->ParamList();
  return L ? static_cast<std::int32_t>(L->size()) : 0;
}

// The kind of a parameter's type, or the parameter's own kind without one.
KT ParamKind(const TPascalParameter* P) {
  if (P->PasType() != nullptr) return P->PasType()->PasTypeKind();
  return P->PasTypeKind();
}

bool IsCharOrStringKind(KT K) {
  return K == KT::ktAnsiChar || K == KT::ktWideChar || K == KT::ktPAnsiChar ||
         K == KT::ktPWideChar || IsStringKind(K);
}

// A parameter of this kind can receive nil (an untyped or unknown kind
// might).
bool KindTakesNil(KT K) {
  switch (K) {
    case KT::ktUnknown:
    case KT::ktPointer:
    case KT::ktPAnsiChar:
    case KT::ktPWideChar:
    case KT::ktClass:
    case KT::ktClassRef:
    case KT::ktClassUndefined:
    case KT::ktInterface:
    case KT::ktInterfaceUndefined:
    case KT::ktDispInterface:
    case KT::ktDispInterfaceUndefined:
    case KT::ktProceduralType:
    case KT::ktArrayDyn:
    case KT::ktVariant: return true;
    default: return false;
  }
}

// The signature of a parameter of a procedural type; nil for any other.
const TAbsSubprog* ProcSignature(const TPascalParameter* P) {
  const TAbsBaseElement* S = P->ProcTypeSub();
  if (S == nullptr && P->PasType() != nullptr) S = P->PasType()->ProcTypeSub();
  return S != nullptr && S->IsA(TElementClass::ecAbsSubprog) ? static_cast<const TAbsSubprog*>(S)
                                                             : nullptr;
}

// How the element type of an array argument compares with that of an array
// parameter (an array of TValue to an open array of TValue or of
// PTypeInfo): 1 the same, -1 another, 0 not known.
int CompareElementTypes(const TOverloadCallParam* A, const TPascalType* ValueType,
                        const TPascalParameter* P) {
  const TPascalType* Given = nullptr;
  if (ValueType != nullptr)
    Given = ValueType->BaseType();
  else if (const TAbsBaseElement* E = A->NumObjs() > 0 ? A->Objs().front() : nullptr;
           E != nullptr && E->IsA(TElementClass::ecAbsTypedElement))
    Given = static_cast<const TAbsTypedElement*>(E)->BaseType();
  const TPascalType* Taken = P->PasType() != nullptr ? P->PasType()->BaseType() : P->BaseType();
  if (Given == nullptr || Taken == nullptr) return 0;
  // A type of a unit not found stands in each unit that names it by a
  // placeholder of its own: those of one name are one type.
  return Given == Taken || Given->NameKey() == Taken->NameKey() ? 1 : -1;
}

void DropByVarParams(TCandidates& C, const TOverloadCall& Call) {
  for (std::size_t I = 0; I < C.List.size(); ++I) {
    const TAbsSubprog* S = C.List[I];
    if (S == nullptr) continue;
    const std::int32_t NumRequired = S->NumRequiredParameters();
    for (std::int32_t J = 0; J < NumRequired; ++J) {
      const TPascalParameter* P = ParamAt(S, J);
      if (P == nullptr || !P->AnyVarOrOut()) continue;
      const TOverloadCallParam* A = Call.Param(J);
      if (A == nullptr || A->DataType() != DT::tpIdentifier) {
        C.Drop(I);
        break;
      }
    }
  }
  C.Pack();
}

void DropByLiteralKinds(TCandidates& C, const TOverloadCall& Call) {
  for (std::size_t I = 0; I < C.List.size(); ++I) {
    const TAbsSubprog* S = C.List[I];
    if (S == nullptr) continue;
    for (std::int32_t J = 0; J < Call.NumParams() && C.List[I] != nullptr; ++J) {
      const TPascalParameter* P = ParamAt(S, J);
      if (P == nullptr) continue;
      const TOverloadCallParam* A = Call.Param(J);
      const KT K = ParamKind(P);
      switch (A->DataType()) {
        case DT::tpInteger:
          if (!IntegerLiteralFitsTypeKind(P, A->IntValue()))
            C.Drop(I, true);
          else if (K != KT::ktUnknown && IntegerValueOutOfKindRange(K, A->IntValue()))
            C.Drop(I);
          break;
        case DT::tpFloat:
          if (K != KT::ktFloat) C.Drop(I);
          break;
        case DT::tpAnsiString:
        case DT::tpUnicodeString:
          if (!IsCharOrStringKind(K)) C.Drop(I);
          break;
        case DT::tpNil:
          if (P->PasType() != nullptr && !KindTakesNil(K)) C.Drop(I);
          break;
        case DT::tpAnonymousMethod: {
          // Only a procedural type that is no method pointer takes one.
          const TAbsSubprog* Sig = ProcSignature(P);
          if (Sig != nullptr ? Sig->IsMethodPointerSub() : K != KT::ktUnknown) C.Drop(I);
          break;
        }
        default:
          break;
      }
    }
  }
  C.Pack();
}

// Whether the argument's kind can go to the parameter's, either way, by the
// kinds' assignability.
bool KindsAssignable(KT Param, KT Given) {
  return TypeKindsAssignable(Param, Given) || TypeKindsAssignable(Given, Param);
}

// An object and an interface its class may implement: the argument may go
// to the parameter, but a parameter of its own kind fits it better.
bool ObjectAndInterface(KT Param, KT Given) {
  return (Param == KT::ktInterface && Given == KT::ktClass) ||
         (Param == KT::ktClass && Given == KT::ktInterface);
}

std::int32_t KindSizeDistance(KT A, KT B, TCompilerVersion Compiler) {
  return std::abs(GetTypeKindByteSize(A, Compiler) - GetTypeKindByteSize(B, Compiler));
}

// May choose a candidate at once: the first one whose identifier arguments
// all match their parameters' types exactly.
TAbsSubprog* PickByTypeKinds(TCandidates& C, const TOverloadCall& Call,
                             TCompilerVersion Compiler) {
  for (std::size_t I = 0; I < C.List.size(); ++I) {
    TAbsSubprog* S = C.List[I];
    if (S == nullptr) continue;
    S->SetTag(0);
    bool Exact = true;
    const std::int32_t N = std::min(NumParamsOf(S), Call.NumParams());
    for (std::int32_t J = 0; J < N; ++J) {
      TPascalParameter* P = ParamAt(S, J);
      if (P == nullptr) continue;
      P->SetFlag2(false);
      const TOverloadCallParam* A = Call.Param(J);
      if (A->DataType() != DT::tpIdentifier) continue;
      if (A->NumObjs() == 0 && A->ResultingType() == nullptr && A->ClassNamed() == nullptr)
        continue;
      // The type of the argument's value: the resulting type recorded; else,
      // for a parameter that takes no routine, the result of the function
      // whose call ends the argument (C.ClassInfo gives a Pointer,
      // Assigned(X) a Boolean) when its kind is known. That result rules
      // out the parameters it cannot be assigned to and matches its own
      // type; it adds no distance of sizes, which the other arguments' kinds
      // keep measuring as before.
      TPascalType* ValueType = A->ResultingType();
      bool ResultOfCall = false;
      if (ValueType == nullptr && A->EndingCall() != nullptr && ProcSignature(P) == nullptr)
        if (TPascalType* Result = A->EndingCall()->ResultType();
            Result != nullptr && Result->PasTypeKind() != KT::ktUnknown) {
          ValueType = Result;
          ResultOfCall = true;
        }
      bool KindSet = false;
      KT K = KT::ktUnknown;
      if (ValueType != nullptr) {
        K = ValueType->PasTypeKind();
        KindSet = true;
      } else if (A->ClassNamed() != nullptr) {
        // A class named alone is a class reference, as a TClass variable is.
        K = KT::ktClassRef;
        KindSet = true;
      } else if (const TAbsBaseElement* E = A->Objs().front();
                 E != nullptr && E->IsA(TElementClass::ecAbsTypedElement) &&
                 (A->EndingCall() == nullptr || ProcSignature(P) != nullptr)) {
        // (Not the first name of X.F, whose call gives a value of a type
        // not known.)
        K = static_cast<const TAbsTypedElement*>(E)->PasTypeKind();
        KindSet = true;
      }
      bool Matched = false;
      if (KindSet) {
        const KT PK = ParamKind(P);
        if (!ResultOfCall) S->SetTag(S->Tag() + KindSizeDistance(K, PK, Compiler));
        // A function's result is a value of its own type: it goes only
        // where that type can be assigned (a Double to no Integer).
        const bool Assignable = ResultOfCall ? TypeKindsAssignable(PK, K) : KindsAssignable(PK, K);
        if (!Assignable && ObjectAndInterface(PK, K)) S->SetTag(S->Tag() + 1);
        if (!Assignable && !ObjectAndInterface(PK, K) && P->PasType() != nullptr &&
            K != KT::ktUnknown && PK != KT::ktUnknown) {
          // The argument cannot go to this parameter: the scan of the
          // candidate ends here (it stays only when it is the last one).
          C.Drop(I);
          Exact = false;
          break;
        }
        if (ValueType != nullptr && ValueType == P->PasType()) {
          Matched = true;
        } else if (A->ClassNamed() != nullptr && PK == KT::ktClassRef) {
          // A reference to the class or to an ancestor of it (TClass
          // refers to any class).
          const TAbsElement* Referred = P->PasType() != nullptr ? P->PasType()->Owner() : nullptr;
          Matched = Referred == nullptr || IsSameOrInChain(Referred, A->ClassNamed());
        } else if (IsArrayKind(K) && IsArrayKind(PK)) {
          // Arrays of other elements are further apart than their kinds.
          const int Elements = CompareElementTypes(A, ValueType, P);
          if (Elements > 0)
            Matched = true;
          else if (Elements < 0)
            S->SetTag(S->Tag() + 1);
        } else if (IsIntegerKind(K) && IsIntegerKind(PK) &&
                   GetTypeKindByteSize(K, Compiler) == GetTypeKindByteSize(PK, Compiler)) {
          P->SetFlag2(true);
        }
      }
      if (const TAbsBaseElement* E = A->NumObjs() > 0 ? A->Objs().front() : nullptr;
          !KindSet && E != nullptr && E->IsA(TElementClass::ecAbsSubprog)) {
        // A routine named as an argument is a procedural value: a method
        // fits a method pointer, any other routine a procedural type that
        // is none; a procedure gives no value of another kind.
        if (const TAbsSubprog* Sig = ProcSignature(P)) {
          if (E->IsMethod() == Sig->IsMethodPointerSub()) Matched = true;
        } else if (ParamKind(P) != KT::ktUnknown && !E->IsAnyFunction()) {
          C.Drop(I);
          Exact = false;
          break;
        }
      }
      if (!Matched) Exact = false;
    }
    if (C.List[I] != nullptr && Exact) return C.List[I];
  }
  C.Pack();
  return nullptr;
}

void PreferSizeMatches(TCandidates& C, const TOverloadCall& Call) {
  for (std::int32_t J = 0; J < Call.NumParams(); ++J) {
    bool AnyMarked = false;
    for (TAbsSubprog* S : C.List) {
      const TPascalParameter* P = S ? ParamAt(S, J) : nullptr;
      if (P && P->Flag2()) AnyMarked = true;
    }
    if (!AnyMarked) continue;
    for (std::size_t I = 0; I < C.List.size(); ++I) {
      const TPascalParameter* P = C.List[I] ? ParamAt(C.List[I], J) : nullptr;
      if (P && !P->Flag2()) C.Drop(I);
    }
  }
  C.Pack();
  if (C.CountCandidates() <= 1) return;
  std::size_t Best = 0;
  for (std::size_t I = 1; I < C.List.size(); ++I)
    if (C.List[I]->Tag() < C.List[Best]->Tag()) Best = I;
  for (std::size_t I = 0; I < C.List.size(); ++I)
    if (I != Best) C.Drop(I);
  C.Pack();
}

}  // namespace

TAbsSubprog* SelectOverload(const TOverloadCall& Call, TCompilerVersion Compiler) {
  TAbsSubprog* Called = Call.CalledSub();
  if (Called == nullptr) return nullptr;
  TCandidates C;
  GetOverloadSiblings(Called, Call.NumParams(), Called->NumGenericArgs(), C.List);
  if (ArgCountFitsSubprog(Called, Call.NumParams())) C.List.push_back(Called);
  C.Pack();
  if (C.CountCandidates() > 1) DropByVarParams(C, Call);
  if (C.CountCandidates() > 1) DropByLiteralKinds(C, Call);
  if (C.CountCandidates() > 1)
    if (TAbsSubprog* Picked = PickByTypeKinds(C, Call, Compiler)) return Picked;
  if (C.CountCandidates() > 1) PreferSizeMatches(C, Call);
  return C.List.empty() ? nullptr : C.List.front();
}

}  // namespace korvane
