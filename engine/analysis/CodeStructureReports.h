#pragma once
// The report steps over what the parser and the code handler left in the
// run's code structures, and over the remarks of the expression analysis.
// Nearly every finding here is a location finding; every location passes
// the suppression test of its check before it is reported.
//
// The code-structures walk comes in two halves around the duplicate lines
// (WARN47), which the report pass sends itself:
//   before: when alerts are on, STWA2, STWA7, STWA11, STWA12, WARN20,
//     WARN21, WARN24, WARN26, WARN27, WARN28, WARN29 to WARN37, WARN38,
//     WARN40, WARN41, WARN42;
//   after: when alerts are on, WARN48 and WARN57; when reductions are on,
//     REDU15; when conventions are on, CONV13 and CONV29.
// The remarks: when reductions are on REDU19, REDU20, REDU21; when alerts
// are on REDU22, WARN58, WARN59, WARN60. Each check is asked only when it
// is selected, and every list is walked in its order, its count taken at
// the start.
namespace korvane {

class TReportPass;

void ReportCodeStructuresBeforeDuplicateLines(TReportPass& Pass);
void ReportCodeStructuresAfterDuplicateLines(TReportPass& Pass);
void ReportExpressionRemarks(TReportPass& Pass);

}  // namespace korvane
