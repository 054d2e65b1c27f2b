#include "engine/analysis/ReportPass.h"

#include "engine/analysis/AlertChecks.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/analysis/ProjectAnalyzer.h"
#include "engine/core/Utf16.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/IdList.h"
#include "shared/ReportGlobals.h"

namespace korvane {

namespace {

// The check families whose walks live elsewhere, installed by them. An
// entry left empty reports nothing.
TReportPassFamilies GFamilies{};

bool OptionOn(std::uint8_t Value) { return Value != 0; }

bool HasUnknownArgumentRef(const TAbsElement* Element) {
  if (Element == nullptr || !Element->IsAbsBaseElement()) return false;
  const TRefList* Refs = static_cast<const TAbsBaseElement*>(Element)->RefList();
  if (Refs == nullptr) return false;
  for (std::int32_t i = 0; i < Refs->Count(); ++i)
    if (Refs->GetLocation(i).IsUnkParam()) return true;
  return false;
}

}  // namespace

const TReportPassFamilies& ReportPassFamilies() { return GFamilies; }

void SetReportPassFamilies(const TReportPassFamilies& Families) { GFamilies = Families; }

TReportPass::TReportPass(TDelphiProjectAnalyzer& Analyzer)
    : FAnalyzer(Analyzer), FLocations(NewLocList(64, 64)) {}

const lvx::TLvxAnalyzerOptions& TReportPass::Options() const { return FAnalyzer.GetOptions(); }

TCodeHandler* TReportPass::CodeHandler() const { return FAnalyzer.GetCodeHandler(); }

TCodePathsHandler* TReportPass::PathsHandler() const { return FAnalyzer.GetCodePathsHandler(); }

bool TReportPass::FullRun() const { return FAnalyzer.GetFullParse(); }

void TReportPass::Run() {
  if (AnalysisGlobals == nullptr || CodeHandler() == nullptr) return;
  TIdentifierLists& Ids = AnalysisGlobals->AllIds();
  for (TIdList* List :
       {Ids.VarsList.get(), Ids.FieldInstancesList.get(), Ids.ConstsList.get(),
        Ids.FuncsList.get(), Ids.ProcsList.get(), Ids.StrucFuncsList.get(),
        Ids.StrucProcsList.get(), Ids.TypesList.get(), Ids.ConstructorsList.get(),
        Ids.DestructorsList.get(), Ids.FieldsList.get(), Ids.DfmObjectsList.get()})
    ReportIdentifierList(List);
  if (GFamilies.ControlWarnings) GFamilies.ControlWarnings(*this);
  for (TIdList* List : {Ids.LabelsList.get(), Ids.OperatorsList.get(), Ids.ParamsList.get(),
                        Ids.PropsList.get()})
    ReportIdentifierList(List);
  ReportCodeStructures();
  if (GFamilies.ExpressionRemarks) GFamilies.ExpressionRemarks(*this);
}

void TReportPass::ReportIdentifierList(TIdList* List) {
  if (List == nullptr) return;
  const lvx::TLvxAnalyzerOptions& O = Options();
  const std::int32_t Count = List->GetNumItems();
  for (std::int32_t i = 0; i < Count; ++i) {
    if (FAnalyzer.GetCancelled()) break;
    TAbsElement* Element = List->GetItem(i);
    if (Element == nullptr) continue;
    if (!FAnalyzer.GetOnlyReportedPath().empty() && !InReportedFile(Element)) continue;
    if (OptionOn(O.AlertsEnabled)) ReportAlertChecks(*this, Element);
    if (OptionOn(O.ReductionsEnabled) && GFamilies.ReductionChecks)
      GFamilies.ReductionChecks(*this, Element);
    if (OptionOn(O.OptimizationsEnabled) && GFamilies.OptimizationChecks)
      GFamilies.OptimizationChecks(*this, Element);
    if (OptionOn(O.ConventionsEnabled) && !Element->IsExactlyFieldInstance() &&
        GFamilies.ConventionChecks)
      GFamilies.ConventionChecks(*this, Element);
  }
}

void TReportPass::ReportCodeStructures() {
  if (GFamilies.CodeStructuresBeforeDuplicateLines)
    GFamilies.CodeStructuresBeforeDuplicateLines(*this);
  ReportDuplicateLines();
  if (GFamilies.CodeStructuresAfterDuplicateLines)
    GFamilies.CodeStructuresAfterDuplicateLines(*this);
}

void TReportPass::ReportDuplicateLines() {
  const TCheckInfo* Check = FindCheck(TBrvReport::prWarnings, 47);
  if (!OptionOn(Options().AlertsEnabled) || Check == nullptr || !Selected(*Check)) return;
  if (AnalysisGlobals == nullptr || AnalysisGlobals->DuplicateLines.empty()) return;
  FAnalyzer.ReportDuplicateLines();
}

bool TReportPass::InReportedFile(const TAbsElement* Element) const {
  const std::string File = LocToFilePath(TLoc{Element->ModuleIndex(), 0});
  return SameTextAscii(File, FAnalyzer.GetOnlyReportedPath());
}

bool TReportPass::Selected(const TCheckInfo& Check) const {
  const lvx::TReportFamily* Family = lvx::FindReportFamily(Check.Family);
  return Family != nullptr && lvx::IsReportSectionEnabled(Options(), Family->Group, Check.Number,
                                                          Family->AlertType);
}

bool TReportPass::SuppressedOnElement(const TAbsElement* Element, const TCheckInfo& Check) const {
  return FAnalyzer.ElementSuppressedForSection(Element, Check.Family, Check.Number);
}

bool TReportPass::RuleHolds(TRunRule Rule, const TAbsElement* Element) const {
  const bool Full = FullRun();
  switch (Rule) {
    case TRunRule::rrNone: return true;
    case TRunRule::rrUnknownArgument: return Full || !HasUnknownArgumentRef(Element);
    case TRunRule::rrInterfacedUnknownArgument:
      return Full || (!Element->IsInterfaced() && !HasUnknownArgumentRef(Element));
    case TRunRule::rrInterfaced: return Full || !Element->IsInterfaced();
    case TRunRule::rrFullRunUnknownArgument: return Full && !HasUnknownArgumentRef(Element);
    case TRunRule::rrFullRun: return Full;
  }
  return false;
}

bool TReportPass::MayAsk(const TCheckInfo& Check, const TAbsElement* Element,
                         TRunRule Rule) const {
  return Selected(Check) && !SuppressedOnElement(Element, Check) && RuleHolds(Rule, Element);
}

void TReportPass::ReportElement(const TAbsElement* Element, const TCheckInfo& Check) {
  ReportElement(Element, Check, Check.Title);
}

void TReportPass::ReportElement(const TAbsElement* Element, const TCheckInfo& Check,
                                std::string_view Title) {
  if (Element == nullptr) return;
  // A finding may name another element than the one walked (a class found
  // through one of its methods); in a module run only what the reported
  // file declares is reported.
  if (!FAnalyzer.GetOnlyReportedPath().empty() && !InReportedFile(Element)) return;
  // The walked element's marker was asked before its predicate; the one of
  // an element found through it is asked here, so that a marker on the line
  // of what is reported always silences the finding.
  if (SuppressedOnElement(Element, Check)) return;
  FAnalyzer.ReportElementIssue(Element, Check.Id, Title, lvx::ResultLineKind(Check.Family),
                               Check.HelpNumber);
}

void TReportPass::ReportLocation(TLoc Loc, const TCheckInfo& Check, std::string_view Title) {
  if (LocIsSuppressedForReport(Loc, Check.Family, Check.Number)) return;
  FAnalyzer.ReportLocationIssue(Loc, Check.Id, Title, lvx::ResultLineKind(Check.Family),
                                Check.HelpNumber);
}

void TReportPass::ReportLocations(const TLocList& Locs, const TCheckInfo& Check,
                                  std::string_view Title) {
  const int Count = Locs.GetCount();
  for (int i = 0; i < Count; ++i) ReportLocation(Locs.GetLocation(i), Check, Title);
}

}  // namespace korvane
