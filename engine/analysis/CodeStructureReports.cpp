#include "engine/analysis/CodeStructureReports.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/CheckTable.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/analysis/CodeStructureChecks.h"
#include "engine/analysis/ReportPass.h"
#include "engine/core/AutoStringList.h"
#include "engine/core/DynArr.h"
#include "engine/core/Guid.h"
#include "engine/core/GuidObject.h"
#include "engine/core/LocList.h"
#include "engine/core/QuorList.h"
#include "engine/core/Utf16.h"
#include "engine/parser/CodeStructures.h"
#include "engine/parser/ExpressionComment.h"
#include "engine/parser/ExpressionManager.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/ReportHelpers.h"
#include "engine/symbols/Variables.h"

namespace korvane {

namespace {

using R = TBrvReport;

bool On(std::uint8_t Switch) { return Switch != 0; }

// The check, when the engine reports it and it is selected; nil otherwise.
const TCheckInfo* SelectedCheck(const TReportPass& Pass, R Family, std::int32_t Number) {
  const TCheckInfo* C = FindCheck(Family, Number);
  return C != nullptr && Pass.Selected(*C) ? C : nullptr;
}

// The location passes the suppression test of the check; asked before a
// predicate that costs something, the report asks it again.
bool Passes(TLoc Loc, const TCheckInfo& C) {
  return !LocIsSuppressedForReport(Loc, C.Family, C.Number);
}

std::string NameOf(const void* Obj) {
  return Obj != nullptr ? static_cast<const TAbsElement*>(Obj)->Name() : std::string();
}

// Each location of a finding list with the check's own title.
void ReportList(TReportPass& Pass, const ILocList& Locs, R Family, std::int32_t Number) {
  if (Locs == nullptr) return;
  if (const TCheckInfo* C = SelectedCheck(Pass, Family, Number))
    Pass.ReportLocations(*Locs, *C, C->Title);
}

// The structure at index I of a structure list.
template <typename T>
T* StructureAt(const IQuorList& List, std::int32_t I) {
  return static_cast<T*>(static_cast<TStructure*>(List->GetListValue(I)));
}

template <typename T, typename F>
void ForEachStructure(const IQuorList& List, F&& Fn) {
  if (List == nullptr) return;
  const std::int32_t Count = List->Count();
  for (std::int32_t I = 0; I < Count; ++I)
    if (T* S = StructureAt<T>(List, I)) Fn(S);
}

// STWA2: the references that more than one used unit could satisfy, with
// the element and the units (three parallel lists).
void ReportAmbiguousUnitRefs(TReportPass& Pass, const TCodeStructures& S) {
  if (!Pass.FullRun()) return;
  const TCheckInfo* C = SelectedCheck(Pass, R::prStrongWarnings, 2);
  if (C == nullptr || !S.AmbiguousUnitRefLoc || !S.AmbiguousUnitRefObj ||
      !S.AmbiguousUnitRefUnits)
    return;
  const std::int32_t Count =
      std::min({S.AmbiguousUnitRefLoc->GetCount(), S.AmbiguousUnitRefObj->Count(),
                S.AmbiguousUnitRefUnits->GetCount()});
  for (std::int32_t I = 0; I < Count; ++I) {
    const void* Obj = S.AmbiguousUnitRefObj->GetListValue(I);
    if (Obj == nullptr) continue;
    const TLoc Loc = S.AmbiguousUnitRefLoc->GetLocation(I);
    if (!Passes(Loc, *C)) continue;
    Pass.ReportLocation(Loc, *C,
                        std::string(C->Title) + NameOf(Obj) + " Units: " +
                            S.AmbiguousUnitRefUnits->Get(I));
  }
}

// STWA7: a for loop whose end value looks off by one.
void ReportBadLoopConditions(TReportPass& Pass, const TCodeStructures& S) {
  const TCheckInfo* C = SelectedCheck(Pass, R::prStrongWarnings, 7);
  if (C == nullptr) return;
  ILocList Locs = NewLocList(24, 24);
  ForEachStructure<TForStructure>(S.ForStructures, [&](TForStructure* For) {
    Locs->Clear();
    if (For->LoopVariable == nullptr || !Passes(For->StartLoc(), *C)) return;
    if (For->STWA7_LoopVariablePossibleBadCondition(Locs, nullptr))
      Pass.ReportLocation(For->StartLoc(), *C, For->LoopVariable->Name() + std::string(C->Title));
  });
}

// STWA11: every interface whose GUID another interface repeats, titled
// with the GUID. The GUIDs of constants and of dispinterfaces are left
// out: the constant of an interface's identifier (IID_IFoo) and the
// dispinterface of a dual interface repeat its GUID on purpose.
void ReportDuplicateGuids(TReportPass& Pass) {
  const TCheckInfo* C = SelectedCheck(Pass, R::prStrongWarnings, 11);
  if (C == nullptr || AnalysisGlobals == nullptr) return;
  std::vector<TGuidObject*> Guids;
  Guids.reserve(AnalysisGlobals->GuidObjs.size());
  for (const auto& G : AnalysisGlobals->GuidObjs)
    if (G != nullptr && G->Source() == TGuidSource::gsInterface) Guids.push_back(G.get());
  TDynPointerArray Duplicates(100, 100);
  CollectDuplicateGuids(Guids, Duplicates);
  for (void* P : Duplicates) {
    const auto* G = static_cast<const TGuidObject*>(P);
    if (G != nullptr) Pass.ReportLocation(G->Loc(), *C, GUIDToString(G->Guid()));
  }
}

// STWA12: an if statement whose then and else parts are the same.
void ReportEqualIfThenElse(TReportPass& Pass, const TCodeStructures& S) {
  const TCheckInfo* C = SelectedCheck(Pass, R::prStrongWarnings, 12);
  if (C == nullptr) return;
  ForEachStructure<TIfStructure>(S.IfStructures, [&](TIfStructure* If) {
    if (Passes(If->StartLoc(), *C) && If->STWA12_EqualIfThenElse())
      Pass.ReportLocation(If->StartLoc(), *C, C->Title);
  });
}

// WARN26: the creation of an instance of a class with abstract methods,
// with the class (two parallel lists).
void ReportAbstractClassCreations(TReportPass& Pass, const TCodeStructures& S) {
  const TCheckInfo* C = SelectedCheck(Pass, R::prWarnings, 26);
  if (C == nullptr || !S.AbsClassCreatedLoc || !S.AbsClassCreatedObj) return;
  const std::string Text = AsciiLowerCase(C->Title);
  const std::int32_t Count =
      std::min(S.AbsClassCreatedLoc->GetCount(), S.AbsClassCreatedObj->Count());
  for (std::int32_t I = 0; I < Count; ++I) {
    const TLoc Loc = S.AbsClassCreatedLoc->GetLocation(I);
    if (Passes(Loc, *C))
      Pass.ReportLocation(Loc, *C, NameOf(S.AbsClassCreatedObj->GetListValue(I)) + " " + Text);
  }
}

// WARN28: every empty label of every case statement.
void ReportEmptyCaseLabels(TReportPass& Pass, const TCodeStructures& S) {
  const TCheckInfo* C = SelectedCheck(Pass, R::prWarnings, 28);
  if (C == nullptr) return;
  ILocList Locs = NewLocList(24, 24);
  ForEachStructure<TCaseStructure>(S.CaseStructures, [&](TCaseStructure* Case) {
    Locs->Clear();
    if (Case->WARN28_EmptyCaseLabels(Locs)) Pass.ReportLocations(*Locs, *C, C->Title);
  });
}

// WARN38: a name in a with block that a member of the with item and a
// global both answer to, with the member (two parallel lists).
void ReportAmbiguousWithRefs(TReportPass& Pass, const TCodeStructures& S) {
  const TCheckInfo* C = SelectedCheck(Pass, R::prWarnings, 38);
  if (C == nullptr || !S.AmbiguousWithLoc || !S.AmbiguousWithObj) return;
  const std::int32_t Count = std::min(S.AmbiguousWithLoc->GetCount(), S.AmbiguousWithObj->Count());
  for (std::int32_t I = 0; I < Count; ++I) {
    const TLoc Loc = S.AmbiguousWithLoc->GetLocation(I);
    if (Passes(Loc, *C))
      Pass.ReportLocation(Loc, *C,
                          NameOf(S.AmbiguousWithObj->GetListValue(I)) + " " + std::string(C->Title));
  }
}

// WARN40, WARN41, WARN42: the loop variables of for loops read after the
// loop (for certain or through a routine not known) and those the loop
// does not use.
void ReportLoopVariables(TReportPass& Pass, const TCodeStructures& S) {
  struct TLoopCheck {
    std::int32_t Number;
    TRunRule Rule;
  };
  for (const TLoopCheck& L : {TLoopCheck{40, TRunRule::rrUnknownArgument},
                              TLoopCheck{41, TRunRule::rrNone}, TLoopCheck{42, TRunRule::rrNone}}) {
    const TCheckInfo* C = SelectedCheck(Pass, R::prWarnings, L.Number);
    if (C == nullptr) continue;
    ForEachStructure<TForStructure>(S.ForStructures, [&](TForStructure* For) {
      TAbsPascalVariable* Var = For->LoopVariable;
      if (Var == nullptr || !Pass.RuleHolds(L.Rule, Var) || !Passes(For->StartLoc(), *C)) return;
      const bool Holds = L.Number == 42 ? For->WARN42_LoopVariableNotUsed()
                                        : WARN40_WARN41_LoopVariableRead(
                                              *For, Pass.CodeHandler(), Pass.PathsHandler(),
                                              L.Number == 40);
      if (Holds) Pass.ReportLocation(For->StartLoc(), *C, Var->Name() + " " + std::string(C->Title));
    });
  }
}

// WARN48: exception handlers that name a class an earlier handler of the
// same try statement names.
void ReportDuplicateHandlerTypes(TReportPass& Pass, const TCodeStructures& S) {
  const TCheckInfo* C = SelectedCheck(Pass, R::prWarnings, 48);
  if (C == nullptr) return;
  ILocList Locs = NewLocList(24, 24);
  ForEachStructure<TTryStructure>(S.TryStructures, [&](TTryStructure* Try) {
    Locs->Clear();
    if (Try->WARN48_DuplicateTypesInExcept(Locs)) Pass.ReportLocations(*Locs, *C, C->Title);
  });
}

// WARN57: a case statement without else part over an enumeration that
// misses members, once per missing member.
void ReportMissingEnumValues(TReportPass& Pass, const TCodeStructures& S) {
  const TCheckInfo* C = SelectedCheck(Pass, R::prWarnings, 57);
  if (C == nullptr) return;
  ILocList Locs = NewLocList(24, 24);
  IQuorList Objs = TQuorList::Create(100);
  ForEachStructure<TCaseStructure>(S.CaseStructures, [&](TCaseStructure* Case) {
    Locs->Clear();
    Objs->Clear();
    if (!Case->WARN57_EnumMissingInCase(Locs, Objs)) return;
    const std::int32_t Count = std::min(Locs->GetCount(), Objs->Count());
    for (std::int32_t I = 0; I < Count; ++I) {
      const TLoc Loc = Locs->GetLocation(I);
      if (Passes(Loc, *C))
        Pass.ReportLocation(Loc, *C,
                            std::string(C->Title) + NameOf(Objs->GetListValue(I)) + ")");
    }
  });
}

// One remark list of the expression analysis, held under its lock while it
// is walked (the lock goes with the view, also when a line raises). The
// title is the prefix and the remark's text in one pair of double quotes;
// the text of a repeated sub-expression comes quoted already.
void ReportRemarks(TReportPass& Pass, const TCommentsBag& Bag, TExprCommentType Typ, R Family,
                   std::int32_t Number) {
  const TCheckInfo* C = SelectedCheck(Pass, Family, Number);
  TThreadCommentList* List = Bag.GetList(Typ);
  if (C == nullptr || List == nullptr) return;
  const TThreadCommentList::TLockedView View = List->LockList();
  const std::int32_t Count = View.Count();
  for (std::int32_t I = 0; I < Count; ++I) {
    const TExprComment& Remark = View[I];
    if (!Passes(Remark.Loc, *C)) continue;
    const std::string_view Msg = Remark.Msg;
    const bool Quoted = Typ == TExprCommentType::ctCommonSubExpr && Msg.size() >= 2 &&
                        Msg.front() == '"' && Msg.back() == '"';
    std::string Title(C->Title);
    if (Quoted) {
      Title += Msg;
    } else {
      Title += '"';
      Title += Msg;
      Title += '"';
    }
    Pass.ReportLocation(Remark.Loc, *C, Title);
  }
}

}  // namespace

void ReportCodeStructuresBeforeDuplicateLines(TReportPass& Pass) {
  if (!On(Pass.Options().AlertsEnabled) || Pass.CodeHandler() == nullptr) return;
  const TCodeStructures& S = Pass.CodeHandler()->Structures();
  ReportAmbiguousUnitRefs(Pass, S);
  ReportBadLoopConditions(Pass, S);
  ReportDuplicateGuids(Pass);
  ReportEqualIfThenElse(Pass, S);
  ReportList(Pass, S.DangerExits, R::prWarnings, 20);
  ReportList(Pass, S.DangerRaises, R::prWarnings, 21);
  ReportList(Pass, S.BadObjCreate, R::prWarnings, 24);
  ReportAbstractClassCreations(Pass, S);
  ReportList(Pass, S.EmptyBlocks, R::prWarnings, 27);
  ReportEmptyCaseLabels(Pass, S);
  ReportList(Pass, S.EmptyFor, R::prWarnings, 29);
  ReportList(Pass, S.EmptyIf, R::prWarnings, 30);
  ReportList(Pass, S.EmptyOn, R::prWarnings, 31);
  ReportList(Pass, S.EmptyRepeat, R::prWarnings, 32);
  ReportList(Pass, S.EmptyWhile, R::prWarnings, 33);
  ReportList(Pass, S.EmptyExcept, R::prWarnings, 34);
  ReportList(Pass, S.EmptyFinally, R::prWarnings, 35);
  ReportList(Pass, S.AnomalyInterfacedForward, R::prWarnings, 36);
  ReportList(Pass, S.AnomalyMissingParams, R::prWarnings, 37);
  ReportAmbiguousWithRefs(Pass, S);
  ReportLoopVariables(Pass, S);
}

void ReportCodeStructuresAfterDuplicateLines(TReportPass& Pass) {
  if (Pass.CodeHandler() == nullptr) return;
  const lvx::TLvxAnalyzerOptions& O = Pass.Options();
  const TCodeStructures& S = Pass.CodeHandler()->Structures();
  if (On(O.AlertsEnabled)) {
    ReportDuplicateHandlerTypes(Pass, S);
    ReportMissingEnumValues(Pass, S);
  }
  if (On(O.ReductionsEnabled)) ReportList(Pass, S.BoolCompare, R::prReduction, 15);
  if (On(O.ConventionsEnabled)) {
    ReportList(Pass, S.MultiWithVariables, R::prConvention, 13);
    ReportList(Pass, S.WithStatements, R::prConvention, 29);
  }
}

void ReportExpressionRemarks(TReportPass& Pass) {
  if (AnalysisGlobals == nullptr || AnalysisGlobals->ExprManager == nullptr) return;
  const lvx::TLvxAnalyzerOptions& O = Pass.Options();
  if (!On(O.ReductionsEnabled) && !On(O.AlertsEnabled)) return;
  const TCommentsBag Bag = AnalysisGlobals->ExprManager->GetCommentsBag();
  using T = TExprCommentType;
  if (On(O.ReductionsEnabled)) {
    ReportRemarks(Pass, Bag, T::ctRedundantParens, R::prReduction, 19);
    ReportRemarks(Pass, Bag, T::ctCommonSubExpr, R::prReduction, 20);
    ReportRemarks(Pass, Bag, T::ctUnneededDefaultParams, R::prReduction, 21);
  }
  if (On(O.AlertsEnabled)) {
    // Inconsistent conditions are a reduction by their number, and an
    // alert by the switch that turns them on.
    ReportRemarks(Pass, Bag, T::ctInconsistentConditions, R::prReduction, 22);
    ReportRemarks(Pass, Bag, T::ctMixedOps, R::prWarnings, 58);
    ReportRemarks(Pass, Bag, T::ctFloatCompare, R::prWarnings, 59);
    ReportRemarks(Pass, Bag, T::ctConstant, R::prWarnings, 60);
  }
}

}  // namespace korvane
