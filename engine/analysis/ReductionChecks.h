#pragma once
// The reduction checks (family REDU) that the identifier walk asks of each
// element when reductions are enabled, in their fixed order. The report
// pass reaches them through its family hooks; InstallReductionChecks puts
// them there, keeping every other family that is installed already.
namespace korvane {

class TAbsElement;
class TReportPass;

// Every reduction check on Element, in order.
void ReductionChecks(TReportPass& Pass, TAbsElement* Element);

// Sets ReductionChecks as the report pass's reduction family (process-wide,
// not while a run is reporting).
void InstallReductionChecks();

}  // namespace korvane
