/*
 * Maintains what the symbol tables know of a Pascal subprogram: its call lists, parameters, code
 * locations, counters and, for functions, the result variable. Metrics and relation tests are
 * computed on demand from these fields. Parameter and call lists are created on first use, so a
 * null list reads as an empty one. Derived classes extend Clear, Clone and IsEqual by calling the
 * base version before handling their own fields. Long call lists get lookup sets beside them,
 * which must be emptied or dropped whenever a list changes by any route other than AddCall or
 * AddCalledBy.
 */
#include "engine/symbols/Subprograms.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "engine/core/RtlErrors.h"
#include "engine/symbols/ElementUtils.h"
#include "engine/symbols/IdList.h"
#include "engine/symbols/SymbolRun.h"

namespace korvane {

namespace {

using EC = TElementClass;
using EF = TElementFlags;
using KD = TKindType;

// Both parts must be -1; a location with only one of them at -1 counts as defined.
bool IsUndefined(TLoc L) { return L.Module == -1 && L.Line == -1; }

// Answers that follow abstract methods from one to the next can, on broken
// input, come back to where they started; past this depth they answer
// false.
constexpr int kMaxAbstractDepth = 32;
// Counted per thread, so that lookups running on different threads do not use up each other's
// depth.
thread_local int GAbstractDepth = 0;

// A call list up to this length is searched item by item.
constexpr std::int32_t kCallScanLimit = 32;

using TCallSet = std::unordered_set<const void*>;

// Appends Sub to L unless L holds it. A caller adds itself once per call it
// makes, so the last item is tried first; past kCallScanLimit items the
// test goes through Set (given from then on), which is filled from the
// list on first need.
void AddUniqueTo(IQuorList& L, TCallSet* Set, TAbsSubprog* Sub) {
  if (!L) L = TQuorList::Create(8);
  const std::int32_t N = L->Count();
  if (N > 0 && L->GetListValue(N - 1) == Sub) return;
  // A set can exist while this list is still short, because the other list of the same subprogram
  // grew long. It then stays empty until this list reaches the limit too.
  if (N < kCallScanLimit || Set == nullptr) {
    L->AddUnique(Sub);
    return;
  }
  // The list holds at least 32 items here, so an empty set can only mean one not filled yet. With
  // 32 items the set takes those first; a known Sub then fails to insert and the list stays as it
  // is, while a new one becomes item 33 in both.
  if (Set->empty()) Set->insert(L->begin(), L->end());
  if (Set->insert(Sub).second) L->Add(Sub);
}

IQuorList& EnsureList(IQuorList& L) {
  if (!L) L = TQuorList::Create(8);
  return L;
}

}  // namespace

// ---------------------------------------------------------------------------
// TAbsSubprog

// The sets hold exactly the items of their lists: AddUniqueTo changes both
// together, whatever else changes a list empties its set.
struct TAbsSubprog::TCallSets {
  TCallSet Calls;
  TCallSet CalledBy;
};

TAbsSubprog::TAbsSubprog() = default;

TAbsSubprog::TAbsSubprog(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
    : TAbsBaseElement(AName, ADeclarationBegins, AScope) {}

// Defined here, where TCallSets is complete: the header only declares that type, and the
// unique_ptr needs its full definition to delete it.
TAbsSubprog::~TAbsSubprog() = default;

void TAbsSubprog::IncRawDecisionPoints() {
  if (FRawDecisionPoints < std::numeric_limits<std::uint32_t>::max()) ++FRawDecisionPoints;
}

void TAbsSubprog::DecRawDecisionPoints() {
  if (FRawDecisionPoints > 0) --FRawDecisionPoints;
}

void TAbsSubprog::IncNumLocalSubprogs() {
  if (FNumLocalSubprogs < std::numeric_limits<std::uint32_t>::max()) ++FNumLocalSubprogs;
}

TQuorList& TAbsSubprog::CalledBy() {
  // The caller may change the list.
  if (FCallSets) FCallSets->CalledBy.clear();
  // Emptying the set makes the next AddCalledBy on a long list refill it from the changed items.
  // Fetch the reference anew for each change, as one kept across a later AddCalledBy bypasses this
  // reset.
  return *EnsureList(FCalledBy);
}

void TAbsSubprog::AddCall(TAbsSubprog* Sub) {
  // The count is taken before the append, so the sets appear when a list of 32 items is about to
  // receive another. Both sets are created together, but each is filled only when its own list
  // needs it.
  if (!FCallSets && NumCalls() >= kCallScanLimit) FCallSets = std::make_unique<TCallSets>();
  AddUniqueTo(FCalls, FCallSets ? &FCallSets->Calls : nullptr, Sub);
}

void TAbsSubprog::AddCalledBy(TAbsSubprog* Sub) {
  if (!FCallSets && NumCalledBy() >= kCallScanLimit) FCallSets = std::make_unique<TCallSets>();
  AddUniqueTo(FCalledBy, FCallSets ? &FCallSets->CalledBy : nullptr, Sub);
}

bool TAbsSubprog::OnlyCalledByItself() const {
  // Without this test an uncalled subprogram would reach the loop with a null list; an empty one
  // would pass as calling itself.
  if (NumCalledBy() == 0) return false;
  for (std::int32_t i = 0; i < FCalledBy->Count(); ++i)
    if (FCalledBy->GetListValue(i) != this) return false;
  return true;
}

std::vector<TPascalParameter*>& TAbsSubprog::Params() {
  if (!FParams) FParams = std::make_unique<std::vector<TPascalParameter*>>();
  return *FParams;
}

TPascalParameter* TAbsSubprog::GetParam(std::int32_t Index) const {
  // The null test comes first because the size is read through the pointer.
  if (!FParams || Index < 0 || Index >= static_cast<std::int32_t>(FParams->size()))
    RaiseListError(SListIndexError, Index);
  return (*FParams)[static_cast<std::size_t>(Index)];
}

std::int32_t TAbsSubprog::NumParameters() const {
  return FParams ? static_cast<std::int32_t>(FParams->size()) : 0;
}

namespace {

// A null entry counts as a parameter without a default.
bool HasDefault(const TPascalParameter* P) { return P && P->IsDefaultParam(); }

}  // namespace

std::int32_t TAbsSubprog::NumNormalParameters() const {
  if (!FParams) return 0;
  // Stops at the first default and ignores what follows: for (A, B = 1, C) the answer is 1,
  // although two parameters have no default.
  const auto It = std::find_if(FParams->begin(), FParams->end(), HasDefault);
  return static_cast<std::int32_t>(It - FParams->begin());
}

std::int32_t TAbsSubprog::NumDefaultParameters() const {
  if (!FParams) return 0;
  // Walks back from the end to the first parameter without a default: (A, B = 1, C = 2) gives 2,
  // while (A, B = 1, C) gives 0.
  const auto It = std::find_if_not(FParams->rbegin(), FParams->rend(), HasDefault);
  return static_cast<std::int32_t>(It - FParams->rbegin());
}

std::int32_t TAbsSubprog::NumRequiredParameters() const {
  if (!FParams) return 0;
  // Counts over the whole list, so its result differs from NumNormalParameters when a parameter
  // without a default follows one that has it.
  return static_cast<std::int32_t>(
      std::count_if(FParams->begin(), FParams->end(),
                    [](const TPascalParameter* P) { return !HasDefault(P); }));
}

bool TAbsSubprog::HasAnyDefaultParam() const {
  return FParams && !FParams->empty() && HasDefault(FParams->back());
}

std::int32_t TAbsSubprog::LinesTotal() const {
  if (IsUndefined(FCodeEndsLoc) || IsUndefined(FImplementationBeginsLoc)) return -1;
  return FCodeEndsLoc.Line - FImplementationBeginsLoc.Line + 1;
}

std::int32_t TAbsSubprog::GetLOC() const {
  if (IsUndefined(FCodeBeginsLoc) || IsUndefined(FCodeEndsLoc)) return -1;
  std::int32_t LOC = 0;
  // Only the module of the code begin is passed on; the end contributes just its line number.
  if (!RunModuleLOC(FCodeBeginsLoc.Module, FCodeBeginsLoc.Line, FCodeEndsLoc.Line, LOC))
    return -1;
  return LOC;
}

std::int32_t TAbsSubprog::DP() const {
  if (FCodeEndsLoc.Line == -1) return 0;
  // The count is reported as a signed number; a count beyond its range
  // stays at the largest one.
  std::int64_t N = std::min<std::int64_t>(FRawDecisionPoints,
                                          std::numeric_limits<std::int32_t>::max() - 1);
  // The cap one below the maximum leaves room for this step: 3000000000 raw points become
  // 2147483646 and at most 2147483647. An unknown line count is -1 and so adds nothing. With 4 raw
  // points, a body of 5 code lines gives 5, one of 2 lines gives 4.
  if (GetLOC() >= 3 && !HasDirective(TDirective::pdExternal)) ++N;
  return static_cast<std::int32_t>(N);
}

bool TAbsSubprog::IsEmpty() const {
  return static_cast<std::int64_t>(FCodeEndsLoc.Line) - FCodeBeginsLoc.Line < 2;
}

std::optional<TLoc> TAbsSubprog::JustRaiseLoc() const {
  // Adding 1 to the largest line number would overflow.
  if (FCodeBeginsLoc.Line == std::numeric_limits<TExpandedLine>::max()) return std::nullopt;
  return TLoc{DeclarationBeginsLoc().Module, FCodeBeginsLoc.Line + 1};
}

bool TAbsSubprog::IsLocalSubSibling(const TAbsBaseElement* Sub) const {
  // The owner must be non-null, otherwise any two subprograms outside all others would pass as
  // siblings.
  return Sub && SubProgOwner() && SubProgOwner() == Sub->SubProgOwner();
}

bool TAbsSubprog::IsDirectLocalSubToMe(const TAbsBaseElement* Elem) const {
  return Elem && Elem->SubProgOwner() == this;
}

bool TAbsSubprog::IsMappedToInterfaceMethod() const {
  if (IsExactly(EC::ecPascalStrucProcedure))
    return static_cast<const TPascalStrucProcedure*>(this)->ImplInterfaceProcedure() != nullptr;
  if (IsExactly(EC::ecPascalStrucFunction))
    return static_cast<const TPascalStrucFunction*>(this)->ImplInterfaceFunction() != nullptr;
  return false;
}

bool TAbsSubprog::IsEqual(const TAbsSubprog* Sub) const {
  if (!Sub || NameKey() != Sub->NameKey() || NumParameters() != Sub->NumParameters())
    return false;
  // A procedure never matches a function, whichever of the two is asked.
  if (IsA(EC::ecPascalFunction) != Sub->IsA(EC::ecPascalFunction)) return false;
  // The counts are equal at this point, so when either list is null the loop body does not run and
  // neither pointer is followed.
  for (std::int32_t i = 0; i < NumParameters(); ++i) {
    const TPascalParameter* P = (*FParams)[static_cast<std::size_t>(i)];
    const TPascalParameter* Q = (*Sub->FParams)[static_cast<std::size_t>(i)];
    if (!P || !Q) {
      if (P != Q) return false;
      continue;
    }
    // Parameter names and default values play no part, so (A: Integer) matches (B: Integer = 1).
    if (P->ParamType() != Q->ParamType() || P->PasType() != Q->PasType() ||
        P->PasTypeKind() != Q->PasTypeKind() || P->BaseType() != Q->BaseType() ||
        P->BaseTypeKind() != Q->BaseTypeKind())
      return false;
  }
  return true;
}

bool TAbsSubprog::IsAtLocation(TLoc Loc) const {
  if (TAbsBaseElement::IsAtLocation(Loc)) return true;
  // The flag keeps an undefined header location from matching an undefined Loc.
  return Implemented() && FImplementationBeginsLoc == Loc;
}

bool TAbsSubprog::LocWithin(TLoc Loc) const {
  if (TAbsElement::LocWithin(Loc)) return true;
  // The namespace is spelled out because the member of the same name hides the free function.
  return Implemented() && korvane::LocWithin(Loc, FImplementationBeginsLoc, FCodeEndsLoc);
}

bool TAbsSubprog::Used() const {
  return TAbsBaseElement::Used() || FormRef() || NumCalledBy() > 0;
}

void TAbsSubprog::SetOwner(TAbsTypedElement* Value) {
  // Leaving early on an unchanged owner keeps the method from being filed with the same type
  // again.
  if (Value == Owner()) return;
  StoreOwner(Value);
  if (!Value || !Value->IsExactly(EC::ecPascalType)) return;
  auto* T = static_cast<TPascalType*>(Value);
  // The cast above relies on the exact class test; owners of any other class are stored but
  // receive no member.
  if (IsStructuredOwnerKind(T->PasTypeKind(), false)) T->AddMember(this);
}

void TAbsSubprog::Clear() {
  TAbsBaseElement::Clear();
  FImplementationBeginsLoc = UndefinedLoc;
  FCodeBeginsLoc = UndefinedLoc;
  FCodeEndsLoc = UndefinedLoc;
  FBranchCallTree = 0;
  FBranchException = 0;
  FBranchReverseCallTree = 0;
  FRawDecisionPoints = 0;
  FNumCodePaths = 0;
  FNumLocalSubprogs = 0;
  // Frees the list only; the parameters are held by plain pointers and are not deleted here.
  FParams.reset();
  FCalls.reset();
  FCalledBy.reset();
  FCallSets.reset();
  FOverloads = nullptr;
  FOverloadedBy = nullptr;
}

void TAbsSubprog::Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler, TLoc Loc,
                        TElementContext* Context) {
  // Tested before anything is changed, so a wrong source leaves this element as it was; the casts
  // below depend on it.
  if (!Source.IsA(EC::ecAbsSubprog)) throw EInvalidCast();
  TAbsBaseElement::Clone(Source, ObjHandler, Loc, Context);
  const auto& S = static_cast<const TAbsSubprog&>(Source);
  FBranchCallTree = S.FBranchCallTree;
  FBranchException = S.FBranchException;
  FBranchReverseCallTree = S.FBranchReverseCallTree;
  if (S.FCalledBy) EnsureList(FCalledBy)->CopyList(S.FCalledBy);
  if (S.FCalls) EnsureList(FCalls)->CopyList(S.FCalls);
  // Sets filled from the former lists no longer match the copied ones; AddCall and AddCalledBy
  // build new ones when needed.
  FCallSets.reset();
  FCodeBeginsLoc = S.FCodeBeginsLoc;
  FCodeEndsLoc = S.FCodeEndsLoc;
  FRawDecisionPoints = S.FRawDecisionPoints;
  FImplementationBeginsLoc = S.FImplementationBeginsLoc;
  FNumLocalSubprogs = S.FNumLocalSubprogs;
  if (S.FParams) {
    std::vector<TPascalParameter*>& P = Params();
    // Copies pointers, so both subprograms refer to the same parameter objects.
    P.insert(P.end(), S.FParams->begin(), S.FParams->end());
  }
}

// ---------------------------------------------------------------------------
// TModuleBlock

std::string TModuleBlock::QualifiedName() const {
  switch (BlockType()) {
    case EF::efMain_Block: return "main block";
    case EF::efInit_Block: return "initialization";
    case EF::efFinal_Block: return "finalization";
    default: return {};
  }
}

// ---------------------------------------------------------------------------
// TPascalStrucProcedure

void TPascalStrucProcedure::Clear() {
  TPascalProcedure::Clear();
  FImplInterfaceProcedure = nullptr;
}

void TPascalStrucProcedure::Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler,
                                  TLoc Loc, TElementContext* Context) {
  if (!Source.IsA(EC::ecPascalStrucProcedure)) throw EInvalidCast();
  TPascalProcedure::Clone(Source, ObjHandler, Loc, Context);
  FImplInterfaceProcedure =
      static_cast<const TPascalStrucProcedure&>(Source).FImplInterfaceProcedure;
}

// ---------------------------------------------------------------------------
// TPascalFunction

TPascalFunction::TPascalFunction()
    : FResultSetLocations(NewLocList(4, 4)), FResultVar(std::make_unique<TPascalVariable>()) {
  FResultVar->SetFlag(EF::efIsResultVar, true);
}

TPascalFunction::TPascalFunction(std::string_view AName, TLoc ADeclarationBegins,
                                 TElementFlags AScope)
    : TAbsSubprog(AName, ADeclarationBegins, AScope),
      FResultSetLocations(NewLocList(4, 4)),
      FResultVar(std::make_unique<TPascalVariable>("Result", ADeclarationBegins,
                                                   EF::efLocal_Scope)) {
  FResultVar->SetFlag(EF::efIsResultVar, true);
}

TPascalFunction::~TPascalFunction() = default;

void TPascalFunction::AddCalledAsProc(TLoc Loc, TSubprogContext* Context) {
  if (!FCalledAsProc) FCalledAsProc = std::make_unique<TRefList>(4, 0, &ElementRefPool());
  TKindSet Kind;
  // Without a context, or outside both branches, the reference carries an empty kind set. The then
  // branch is asked first and wins if both apply.
  if (Context) {
    if (Context->InIfMain())
      IncludeKind(Kind, KD::kfInIfMain);
    else if (Context->InIfElse())
      IncludeKind(Kind, KD::kfInIfElse);
  }
  FCalledAsProc->FinalAddReference(this, Context, Loc, Kind, 0, nullptr, nullptr, nullptr,
                                   nullptr);
}

bool TPascalFunction::CalledAsFunc() const {
  // The function's own flag is read before the depth test, so even the last method reached at the
  // limit can still answer true.
  if (HasFlag(EF::efCalledAsFunc)) return true;
  if (!IsExactly(EC::ecPascalStrucFunction) || GAbstractDepth >= kMaxAbstractDepth) return false;
  // The abstract method this method implements decides.
  const TIdentifierLists* Ids = RunAllIds();
  if (!Ids || !Ids->StrucFuncsList) return false;
  TAbsElement* Found = nullptr;
  if (!FindOverriddenAbstractMethod(this, *Ids->StrucFuncsList, Found) || !Found ||
      !Found->IsA(EC::ecPascalFunction))
    return false;
  // Raised only around the nested call. Starting from 0, the method reached after 32 steps sees a
  // depth of 32 and answers from its flag alone.
  ++GAbstractDepth;
  const bool Answer = static_cast<const TPascalFunction*>(Found)->CalledAsFunc();
  --GAbstractDepth;
  return Answer;
}

TPascalType* TPascalFunction::SteeringType() const { return FResultVar->SteeringType(); }

bool TPascalFunction::IsEqual(const TAbsSubprog* Sub) const {
  if (!TAbsSubprog::IsEqual(Sub) || !Sub->IsA(EC::ecPascalFunction)) return false;
  const TPascalVariable* Mine = FResultVar.get();
  const TPascalVariable* Theirs = static_cast<const TPascalFunction*>(Sub)->FResultVar.get();
  // The declared types are compared as pointers, so both results must refer to the same type
  // element, not merely to types of equal name.
  return Mine->PasTypeKind() == Theirs->PasTypeKind() && Mine->PasType() == Theirs->PasType();
}

void TPascalFunction::Clear() {
  TAbsSubprog::Clear();
  FCalledAsProc.reset();
  FResultSetLocations->Clear();
  FResultVar->Clear();
  TElementFlagsSet Flags;
  Flags.Include(EF::efIsResultVar);
  // The variable object itself survives, which keeps ResultVar non-null; its flag set is rebuilt
  // with the result mark alone.
  FResultVar->SetFlags(Flags);
}

void TPascalFunction::Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler,
                            TLoc Loc, TElementContext* Context) {
  if (!Source.IsA(EC::ecPascalFunction)) throw EInvalidCast();
  TAbsSubprog::Clone(Source, ObjHandler, Loc, Context);
  const auto& S = static_cast<const TPascalFunction&>(Source);
  if (S.FCalledAsProc && S.FCalledAsProc->Count() > 0) {
    FCalledAsProc = std::make_unique<TRefList>(4, 0, &ElementRefPool());
    FCalledAsProc->Clone(*S.FCalledAsProc);
  }
  // The function keeps its own result variable and takes over only the declared type, as a pointer
  // to the same type element.
  FResultVar->SetPasType(S.FResultVar->PasType());
}

// ---------------------------------------------------------------------------
// TPascalStrucFunction

void TPascalStrucFunction::Clear() {
  TPascalFunction::Clear();
  FImplInterfaceFunction = nullptr;
}

void TPascalStrucFunction::Clone(const TAbsElement& Source, TElementObjectHandler* ObjHandler,
                                 TLoc Loc, TElementContext* Context) {
  if (!Source.IsA(EC::ecPascalStrucFunction)) throw EInvalidCast();
  TPascalFunction::Clone(Source, ObjHandler, Loc, Context);
  // The link is copied as it stands, so the clone names the same interface method as its source.
  FImplInterfaceFunction = static_cast<const TPascalStrucFunction&>(Source).FImplInterfaceFunction;
}

// ---------------------------------------------------------------------------
// TPascalConstructor

TPascalConstructor::TPascalConstructor(std::string_view AName, TLoc ADeclarationBegins,
                                       TElementFlags AScope, TElementFlags AClassScope)
    : TPascalFunction(AName, ADeclarationBegins, AScope) {
  if (static_cast<int>(AClassScope) < 96) SetFlag(AClassScope, true);
}

}  // namespace korvane
