#include "engine/analysis/FuncHelper.h"

#include "engine/analysis/ReportFilter.h"
#include "engine/analysis/UsageInSub.h"
#include "engine/parser/ExprAnalysisHooks.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/PascalType.h"
#include "engine/symbols/RefList.h"
#include "engine/symbols/Subprograms.h"
#include "engine/symbols/TypeKinds.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using KF = TKindType;
using KT = TPascalKindOfType;
using RU = TRefListsUsage;

// The result of a string function whose type is one of the predefined
// string kinds has no type element, only its kind.
bool ResultTypeKnown(const TPascalVariable* Result) {
  if (Result->PasType() != nullptr) return true;
  const KT Kind = Result->PasTypeKind();
  return Kind == KT::ktAnsiString || Kind == KT::ktUnicodeString;
}

// A path leaves the result as it should: it sets (or initialises) it, ends
// in Halt or a raise, or leaves through Exit after some reference of it.
bool PathAccountsForResult(const TRefList& Path) {
  if (Path.HasExit() && Path.Count() > 0) return true;
  if (Path.HasHalt() || Path.HasRaise()) return true;
  return Path.IsSetOrInitialized();
}

// The reference passes the function on as a value, assigns it to
// something or names it as a property's accessor.
bool UsedAsValue(const TRef& R) {
  return R.Has(KF::kfValParam) || R.Has(KF::kfConstParam) || R.Has(KF::kfAssignSource) ||
         R.Has(KF::kfPropDeclaration);
}

}  // namespace

bool WARN18_ResultNotSet(TPascalFunction* Function, TCodeHandler* CH, TCodePathsHandler* Paths) {
  if (Function == nullptr) return false;
  if (!ElementPassesReportFilter(Function, TBrvReport::prWarnings, 18)) return false;
  TPascalVariable* Result = Function->ResultVar();
  if (Result == nullptr || !ResultTypeKnown(Result)) return false;

  TListOfRefListsRef Lists;
  const TRefListsUsageSet Usage = AnalyzeUsageInSub(CH, Paths, Result, Function, 0, Lists);
  if (Usage == TRefListsUsageSet{RU::ruTooComplex}) return false;
  // Nothing known of the body, or the result never met on any path: only a
  // body that always halts or raises needs no result.
  if (Usage.Empty() || Usage == TRefListsUsageSet{RU::ruEmpty})
    return Lists != nullptr && !Lists->AllHaltOrRaise();
  if (Lists == nullptr) return false;
  for (std::int32_t l = 0; l < Lists->Count(); ++l) {
    const TRefList* Path = Lists->Items(l);
    if (Path == nullptr || !PathAccountsForResult(*Path)) return true;
  }
  return false;
}

bool REDU12_ResultAlwaysIgnored(TPascalFunction* Function) {
  if (Function == nullptr) return false;
  if (const TAbsTypedElement* Owner = Function->Owner();
      Owner != nullptr && Owner->PasTypeKind() == KT::ktInterface)
    return false;
  const TRefList* Refs = Function->RefList();
  if (Refs == nullptr || Refs->Count() == 0 || Function->CalledAsFunc()) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i)
    if (UsedAsValue(Refs->GetLocation(i))) return false;
  return true;
}

bool WARN44_CalledAsProcedure(TPascalFunction* Function, TLocList& Locs) {
  if (Function == nullptr) return false;
  const TRefList* Calls = Function->CalledAsProc();
  if (Calls == nullptr) return false;
  bool Added = false;
  for (std::int32_t i = 0; i < Calls->Count(); ++i) {
    const TRef R = Calls->GetLocation(i);
    if (R.Has(KF::kfValParam) || R.Has(KF::kfConstParam) || R.Has(KF::kfAssignSource)) continue;
    // Undefined places, the System unit, modules not reported and totally
    // suppressed lines.
    if (!LocIsReportable(R.Loc)) continue;
    Locs.AddLocation(R.Loc);
    Added = true;
  }
  return Added;
}

bool CONV28_OldStyleResult(TPascalFunction* Function) {
  return Function != nullptr && Function->NameAsResult();
}

}  // namespace korvane
