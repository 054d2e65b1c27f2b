#include "engine/analysis/ReductionChecks.h"

#include "engine/analysis/CheckTable.h"
#include "engine/analysis/ReportPass.h"
#include "engine/source/ReportCodes.h"
#include "engine/symbols/Element.h"

namespace korvane {

namespace {

const TCheckInfo& ReductionCheck(std::int32_t Number) {
  return *FindCheck(TBrvReport::prReduction, Number);
}

}  // namespace

void ReductionChecks(TReportPass& Pass, TAbsElement* Element) {
  if (Element == nullptr || !Element->IsAbsBaseElement()) return;
  const auto* Base = static_cast<const TAbsBaseElement*>(Element);

  // An identifier that nothing uses. Outside a full-project run an
  // interfaced identifier may be used by a unit the run did not read, and
  // one passed to an unresolved parameter may be used by it.
  {
    const TCheckInfo& C = ReductionCheck(1);
    if (Pass.MayAsk(C, Element, TRunRule::rrInterfacedUnknownArgument) && Base->REDU1_NotUsed())
      Pass.ReportElement(Element, C);
  }

  // The checks on lower scopes, variables, fields, function results,
  // subprograms called once and inline candidates run here, between the
  // two; they come later.

  // A local identifier (not a parameter) that nothing uses: the same
  // question, asked of what a subprogram declares, without a run rule,
  // since nothing outside the subprogram can see it.
  if (Base->IsLocal() && !Base->IsExactlyParameter()) {
    const TCheckInfo& C = ReductionCheck(24);
    if (Pass.MayAsk(C, Element) && Base->REDU1_NotUsed()) Pass.ReportElement(Element, C);
  }
}

void InstallReductionChecks() {
  TReportPassFamilies Families = ReportPassFamilies();
  Families.ReductionChecks = &ReductionChecks;
  SetReportPassFamilies(Families);
}

}  // namespace korvane
