#include "engine/analysis/ObjectLifetimeChecks.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/analysis/PredefinedIdentifiers.h"
#include "engine/analysis/UsageInSub.h"
#include "engine/core/Utf16.h"
#include "engine/parser/CodeStructures.h"
#include "engine/parser/ExprAnalysisHooks.h"
#include "engine/parser/ExprTokens.h"
#include "engine/parser/Expression.h"
#include "engine/parser/ExpressionManager.h"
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

using KF = TKindType;
using KT = TPascalKindOfType;
using ET = TExprToken;
using PI = TPredefinedIdentifier;

// A location the user sees: defined, outside System, in a reported module
// and not on a wholly suppressed line.
bool Shown(TLoc Loc) { return !LocIsSuppressedForReport(Loc, TBrvReport::prNone, 0); }

// The line's suppression marker names the memory check Number (or all of
// them), or the location is not shown at all.
bool SuppressedFor(TLoc Loc, std::int32_t Number) {
  return LocIsSuppressedForReport(Loc, TBrvReport::prMemory, Number);
}

bool AnyRefs(const TAbsPascalVariable* Var) {
  return Var->RefList() != nullptr && Var->RefList()->Count() > 0;
}

bool Absolute(const TAbsPascalVariable* Var) {
  return Var->IsAbsoluteSource() || Var->IsAbsoluteTarget();
}

// A variable that holds a class or old-style object.
bool HoldsObject(const TAbsPascalVariable* Var) {
  const KT K = Var->TypeKind();
  return K == KT::ktClass || K == KT::ktObject;
}

// R hands the object on to something else that may own it from then on: a
// store of it elsewhere (List[I] := Obj, Result := Obj), an argument
// (List.Add(Obj), a routine not known), its address, or a capture by an
// anonymous method. A free through an argument (FreeAndNil) is no hand-on.
bool HandsObjectOn(const TRef& R) {
  if (R.IsFreed()) return false;
  if (R.IsAssignSource() || R.IsAfterAt() || R.Has(KF::kfInAnonymousCode)) return true;
  return IsAnyParamKind(R.Kind) && !R.IsOutParam();
}

// The recorded expression of R as a tree expression; nil when R has none.
const TExpression* RecordedExpression(const TRef& R) {
  if (R.Expression1 == 0 || AnalysisGlobals == nullptr || !AnalysisGlobals->ExprManager)
    return nullptr;
  const TBaseExpression* Base = AnalysisGlobals->ExprManager->GetRawExpressions().Items(
      static_cast<std::int32_t>(R.Expression1));
  return Base != nullptr ? Base->AsExpression() : nullptr;
}

// The positions of an expression's raw tokens that also have an element
// (the two arrays are read only as far as both reach).
std::int32_t RawCount(const TExpression& X) {
  return static_cast<std::int32_t>(std::min(X.RawTokens().size(), X.RawObjects().size()));
}

// The first position of the expression that holds the element; -1 when
// none does.
std::int32_t PositionOf(const TExpression& X, const TAbsElement* Element) {
  const std::int32_t N = RawCount(X);
  for (std::int32_t i = 0; i < N; ++i)
    if (X.RawObjects()[static_cast<std::size_t>(i)] == Element) return i;
  return -1;
}

// The constructor of the creation R stands inside the argument list (or
// index) of something else, as in E := List.Insert(TEntry.Create(K)): the
// variable receives what the call answers, not the object made.
bool ConstructorInsideArguments(const TRef& R) {
  const TExpression* X = RecordedExpression(R);
  if (X == nullptr || R.Tag2 == nullptr) return false;
  const std::int32_t At = PositionOf(*X, R.Tag2);
  if (At < 0) return false;
  std::int32_t Depth = 0;
  for (std::int32_t i = 0; i < At; ++i) {
    switch (X->RawTokens()[static_cast<std::size_t>(i)]) {
      case ET::etLeftSubParen:
      case ET::etLeftBracket:
        ++Depth;
        break;
      case ET::etRightSubParen:
      case ET::etRightBracket:
        if (Depth > 0) --Depth;
        break;
      default:
        break;
    }
  }
  return Depth > 0;
}

// R gives the variable a newly made object.
bool Creation(const TRef& R) { return R.IsCreated() && !ConstructorInsideArguments(R); }

// --- MEMO1, MEMO2 ---------------------------------------------------------------------

bool UnprotectedFree(TAbsPascalVariable* Var, TCodeHandler* CH, std::int32_t Number) {
  if (CH == nullptr || !AnyRefs(Var) || Absolute(Var)) return false;
  const TRefList& Refs = *Var->RefList();
  TRef Created = UndefinedRef;
  for (std::int32_t i = 0; i < Refs.Count(); ++i) {
    const TRef R = Refs.GetLocation(i);
    if (Creation(R) && !SuppressedFor(R.Loc, Number)) {
      Created = R;
      break;
    }
  }
  if (Created.Loc == UndefinedLoc) return false;
  const bool Suppressing = AnalysisGlobals != nullptr && AnalysisGlobals->SuppressedLines;
  const TCodeStructures& Structures = CH->Structures();
  const TLoc NextToCreation = LocNextLine(Created.Loc);
  for (std::int32_t i = 0; i < Refs.Count(); ++i) {
    const TRef R = Refs.GetLocation(i);
    if (!R.IsFreed()) continue;
    if (Suppressing && SuppressedFor(R.Loc, Number)) continue;
    if (!IsExitOrRaiseReportable(R.Loc, Structures)) continue;
    // Nothing runs between a creation and a Free on the next line that
    // could raise.
    if (R.Loc == NextToCreation) continue;
    return true;
  }
  return false;
}

// --- MEMO3 -----------------------------------------------------------------------------

const TTryStructure* TryAt(const TCodeStructures& Structures, std::int32_t Index) {
  if (!Structures.TryStructures || Index < 0 || Index >= Structures.TryStructures->Count())
    return nullptr;
  const auto* S = static_cast<const TStructure*>(Structures.TryStructures->GetListValue(Index));
  return S != nullptr && S->IsTryStructure() ? static_cast<const TTryStructure*>(S) : nullptr;
}

// Some write of the variable (L := nil) comes before the try in the same
// subprogram: the finally part then meets a set variable even when the
// creation inside fails.
bool SetBeforeTry(const TRefList& Refs, const TTryStructure& T) {
  const TLoc Start = T.StartLoc();
  for (std::int32_t i = 0; i < Refs.Count(); ++i) {
    const TRef R = Refs.GetLocation(i);
    if (!R.IsSet() || R.Loc.Module != Start.Module || R.Loc.Line >= Start.Line) continue;
    if (LocsInSameSub(R.Loc, Start)) return true;
  }
  return false;
}

// --- MEMO4 -----------------------------------------------------------------------------

// The type is TControl of Controls (or Vcl.Controls) or descends from it:
// a control belongs to its parent, which frees it.
bool IsControlType(const TPascalType* Type) {
  const TPascalType* Control = RunPredefined().WellKnownTControl;
  if (Type == nullptr || Control == nullptr) return false;
  return Type == Control || IsOwnedBy(Control, Type);
}

bool InSubNamed(TLoc Loc, std::int32_t Key) {
  if (Key < 0) return false;
  const TAbsSubprog* Sub = GetSubWithCodeAtLoc(Loc);
  return Sub != nullptr && Sub->NameKey() == Key;
}

// Created in AfterConstruction and freed in BeforeDestruction: the pair
// that a constructor and a destructor would be.
bool CreatedAfterConstructionFreedBeforeDestruction(const TAbsPascalVariable* Var) {
  const TRefList* Refs = Var->RefList();
  if (Refs == nullptr) return false;
  const std::int32_t After = PredefinedIdentifierKey(PI::pi_afterconstruction);
  const std::int32_t Before = PredefinedIdentifierKey(PI::pi_beforedestruction);
  bool Created = false, Freed = false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i) {
    const TRef R = Refs->GetLocation(i);
    if (R.IsSet() && Creation(R) && InSubNamed(R.Loc, After)) Created = true;
    if (R.IsRead() && R.IsObjFreed() && InSubNamed(R.Loc, Before)) Freed = true;
  }
  return Created && Freed;
}

// A field of a record variable that is not a local of its own, or that is
// handed on whole: the object goes with the record (a var parameter's
// fields belong to the caller).
bool FieldOfRecordKeptElsewhere(const TAbsPascalVariable* Var) {
  if (!Var->IsExactlyFieldInstance()) return false;
  const TAbsElement* Root = Var->Owner();
  TChainGuard Guard;
  while (Root != nullptr && Root->IsExactlyFieldInstance()) {
    if (Guard.Revisits(Root)) return true;
    Root = static_cast<const TAbsBaseElement*>(Root)->Owner();
  }
  if (Root == nullptr || !Root->IsExactly(TElementClass::ecPascalVariable) || !Root->IsLocal())
    return true;
  const TRefList* Refs = static_cast<const TAbsBaseElement*>(Root)->RefList();
  if (Refs != nullptr)
    for (std::int32_t i = 0; i < Refs->Count(); ++i)
      if (HandsObjectOn(Refs->GetLocation(i))) return true;
  return false;
}

// The path list is examined by MEMO4: false when it balances or is passed
// over.
bool UnbalancedOnPath(const TAbsPascalVariable* Var, const TRefList& Refs) {
  std::int32_t Created = 0, Freed = 0;
  for (std::int32_t i = 0; i < Refs.Count(); ++i) {
    const TRef R = Refs.GetLocation(i);
    if (Creation(R)) ++Created;
    if (R.IsFreed()) ++Freed;
  }
  if (Created == Freed) return false;
  for (std::int32_t i = 0; i < Refs.Count(); ++i) {
    const TRef R = Refs.GetLocation(i);
    // Assigned from elsewhere: whose object is freed here is not known.
    if (R.IsSet() && !Creation(R)) return false;
    if (HandsObjectOn(R)) return false;
  }
  if (Refs.HasRaise()) return false;
  if (CreatedAfterConstructionFreedBeforeDestruction(Var)) return false;
  for (std::int32_t i = 0; i < Refs.Count(); ++i) {
    const TRef R = Refs.GetLocation(i);
    if (R.IsSet() && Creation(R) && CreatedWithOwner(R)) return false;
  }
  return true;
}

// --- MEMO6 -----------------------------------------------------------------------------

// What may give the variable a value on the path: a write, an out
// argument, the record step's initialisation, or an argument to a routine
// not known (which may be a var parameter that sets it).
bool MaySet(const TRef& R) {
  return R.IsSet() || R.Initialized() || R.IsOutParam() || R.IsUnkParam();
}

}  // namespace

bool CreatedWithOwner(const TRef& R) {
  const TAbsElement* Ctor = R.Tag2;
  if (Ctor == nullptr || !Ctor->IsExactlyConstructor()) return false;
  const auto* Sub = static_cast<const TAbsSubprog*>(Ctor);
  const std::vector<TPascalParameter*>* Params = Sub->ParamList();
  if (Params == nullptr) return false;
  const std::int32_t ComponentKey = PredefinedIdentifierKey(PI::pi_tcomponent);
  if (ComponentKey < 0) return false;
  // The owner parameter where the constructor declares it.
  std::int32_t OwnerIndex = -1;
  for (std::size_t i = 0; i < Params->size(); ++i) {
    const TPascalParameter* P = (*Params)[i];
    if (P == nullptr || P->PasType() == nullptr || P->PasType()->NameKey() != ComponentKey)
      continue;
    if (AsciiLowerCase(P->Name()).find("owner") == std::string::npos) continue;
    OwnerIndex = static_cast<std::int32_t>(i);
    break;
  }
  if (OwnerIndex < 0) return false;
  const TExpression* X = RecordedExpression(R);
  if (X == nullptr) return false;
  const auto& Tokens = X->RawTokens();
  const std::int32_t N = RawCount(*X);
  // The constructor's position, then its argument list.
  const std::int32_t At = PositionOf(*X, Ctor);
  if (At < 0 || At + 1 >= N) return false;
  const ET Open = Tokens[static_cast<std::size_t>(At + 1)];
  if (Open != ET::etLeftSubParen && Open != ET::etUnkLeftParen && Open != ET::etLeftParen)
    return false;
  std::int32_t Close = -1;
  if (Open == ET::etLeftSubParen) {
    if (!FindMatchingRightSubParen(Tokens, At + 2, Close)) return false;
  } else if (!FindMatchingRightParen(Tokens, At + 2, Close)) {
    return false;
  }
  if (Close <= At + 2 || Close >= N) return false;
  std::vector<std::int32_t> Commas;
  FindTopLevelCommas(Tokens, At + 2, Close - 1, Commas);
  if (OwnerIndex > static_cast<std::int32_t>(Commas.size())) return false;
  const std::int32_t First =
      OwnerIndex == 0 ? At + 2 : Commas[static_cast<std::size_t>(OwnerIndex - 1)] + 1;
  const std::int32_t Last = OwnerIndex < static_cast<std::int32_t>(Commas.size())
                                ? Commas[static_cast<std::size_t>(OwnerIndex)] - 1
                                : Close - 1;
  if (Last < First || First < 0 || Last >= N) return false;
  // An owner argument other than nil.
  return !(First == Last && Tokens[static_cast<std::size_t>(First)] == ET::etNil);
}

bool MEMO1_LocalUnprotectedFree(TAbsPascalVariable* Var, TCodeHandler* CH) {
  return Var != nullptr && Var->IsLocal() && UnprotectedFree(Var, CH, 1);
}

bool MEMO2_NonLocalUnprotectedFree(TAbsPascalVariable* Var, TCodeHandler* CH) {
  return Var != nullptr && !Var->IsLocal() && UnprotectedFree(Var, CH, 2);
}

bool MEMO3_CreatedInTry(TAbsPascalVariable* Var, const TCodeStructures& Structures) {
  if (Var == nullptr || !AnyRefs(Var)) return false;
  std::int32_t Start = 0, Stop = -1;
  if (!Structures.TryStructures ||
      !Structures.GetStartStopIndex(Var->ModuleIndex(), TStructureType::stTry, Start, Stop))
    return false;
  const TRefList& Refs = *Var->RefList();
  for (std::int32_t i = 0; i < Refs.Count(); ++i) {
    const TRef R = Refs.GetLocation(i);
    // A creation; a plain write (L := nil) inside the try is no failing
    // creation.
    if (!Creation(R)) continue;
    for (std::int32_t t = Start; t <= Stop; ++t) {
      const TTryStructure* T = TryAt(Structures, t);
      if (T == nullptr || T->FinallyLine == -1 || !T->LocInMainBlock(R.Loc)) continue;
      if (SetBeforeTry(Refs, *T)) continue;
      for (std::int32_t f = 0; f < Refs.Count(); ++f) {
        const TRef F = Refs.GetLocation(f);
        if (!F.IsRead() && !F.IsFreed()) continue;
        if (Shown(F.Loc) && LocWithin(F.Loc, T->FinallyLoc(), T->StopLoc())) return true;
      }
    }
  }
  return false;
}

bool MEMO4_UnbalancedCreateFree(TAbsPascalVariable* Var, TCodeHandler* CH,
                                TCodePathsHandler* Paths) {
  if (Var == nullptr || Var->IsExactlyField()) return false;
  const KT K = Var->TypeKind();
  if (K == KT::ktInterface || IsStringKind(K) || IsArrayKind(K)) return false;
  if (SubprogOf(Var) == nullptr) return false;
  // A function's result goes to its caller.
  if (Var->IsResultVar()) return false;
  if (IsControlType(Var->PasType())) return false;
  if (FieldOfRecordKeptElsewhere(Var)) return false;
  TListOfRefListsRef Lists;
  if (!PathLists(Var, CH, Paths, Lists)) return false;
  for (std::int32_t l = 0; l < Lists->Count(); ++l) {
    const TRefList* Refs = Lists->Items(l);
    if (Refs != nullptr && UnbalancedOnPath(Var, *Refs)) return true;
  }
  return false;
}

bool MEMO5_CreatedTwice(TAbsPascalVariable* Var, TCodeHandler* CH, TCodePathsHandler* Paths) {
  if (Var == nullptr || !AnyRefs(Var) || !Var->IsLocal() || Absolute(Var)) return false;
  if (SubprogOf(Var) == nullptr) return false;
  // Reference counting releases the first object of an interface variable.
  if (Var->IsInterface()) return false;
  TListOfRefListsRef Lists;
  if (!PathLists(Var, CH, Paths, Lists)) return false;
  for (std::int32_t l = 0; l < Lists->Count(); ++l) {
    const TRefList* Refs = Lists->Items(l);
    if (Refs == nullptr) continue;
    std::int32_t C1 = -1;
    for (std::int32_t i = 0; i < Refs->Count(); ++i)
      if (Creation(Refs->GetLocation(i))) {
        C1 = i;
        break;
      }
    while (C1 >= 0) {
      std::int32_t C2 = -1;
      for (std::int32_t i = C1 + 1; i < Refs->Count(); ++i)
        if (Creation(Refs->GetLocation(i))) {
          C2 = i;
          break;
        }
      if (C2 < 0) break;
      bool Released = false;
      for (std::int32_t i = C1 + 1; i < C2 && !Released; ++i) {
        const TRef R = Refs->GetLocation(i);
        Released = R.IsFreed() || HandsObjectOn(R);
      }
      if (!Released && Shown(Refs->GetLocation(C2).Loc)) return true;
      C1 = C2;
    }
  }
  return false;
}

bool MEMO6_ReadBeforeCreate(TAbsPascalVariable* Var, TCodeHandler* CH, TCodePathsHandler* Paths) {
  if (Var == nullptr || Var->ExceptionVar() || !AnyRefs(Var)) return false;
  if (Var->IsExactlyField() || Var->IsExactlyFieldInstance()) return false;
  if (!Var->IsLocal() || Absolute(Var) || !HoldsObject(Var)) return false;
  TListOfRefListsRef Lists;
  if (!PathLists(Var, CH, Paths, Lists)) return false;
  for (std::int32_t l = 0; l < Lists->Count(); ++l) {
    const TRefList* Refs = Lists->Items(l);
    if (Refs == nullptr) continue;
    std::int32_t Read = -1, Set = -1;
    for (std::int32_t i = 0; i < Refs->Count(); ++i) {
      const TRef R = Refs->GetLocation(i);
      // An anonymous method runs later, if at all.
      if (R.Has(KF::kfInAnonymousCode)) continue;
      if (Set < 0 && (Creation(R) || MaySet(R))) Set = i;
      if (Read < 0 && R.IsRead() && !R.IsSafeRead() && !R.IsUnkParam()) Read = i;
    }
    if (Read < 0 || !Shown(Refs->GetLocation(Read).Loc)) continue;
    if (Set < 0) return true;
    if (Read < Set) return Shown(Refs->GetLocation(Set).Loc);
  }
  return false;
}

bool MEMO7_ReadAfterFree(TAbsPascalVariable* Var, TCodeHandler* CH, TCodePathsHandler* Paths) {
  if (Var == nullptr || !AnyRefs(Var) || !Var->IsLocal() || Absolute(Var) || !HoldsObject(Var))
    return false;
  if (SubprogOf(Var) == nullptr || Var->IsExactlyFieldInstance()) return false;
  TListOfRefListsRef Lists;
  if (!PathLists(Var, CH, Paths, Lists)) return false;
  for (std::int32_t l = 0; l < Lists->Count(); ++l) {
    const TRefList* Refs = Lists->Items(l);
    if (Refs == nullptr) continue;
    const std::int32_t N = Refs->Count();
    for (std::int32_t f = 0; f < N; ++f) {
      if (!Refs->GetLocation(f).IsObjFreed()) continue;
      // The freed object lives on in the variable until it is created or
      // set again (FreeAndNil sets it on its own reference).
      std::int32_t End = N;
      for (std::int32_t i = f; i < N; ++i) {
        const TRef R = Refs->GetLocation(i);
        if (Creation(R) || R.IsSet()) {
          End = i;
          break;
        }
      }
      for (std::int32_t i = f + 1; i < End; ++i) {
        const TRef R = Refs->GetLocation(i);
        if (R.IsRead() && !R.IsSafeRead() && !R.IsFreed() && Shown(R.Loc)) return true;
      }
    }
  }
  return false;
}

}  // namespace korvane
