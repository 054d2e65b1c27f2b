#pragma once
// The control warnings (COWA1 to COWA8): the step of the report pass that
// runs the form checks of TDfmObject on the run's form objects, between the
// walk of DfmObjectsList and the walk of LabelsList.
//
// Every finding is an element finding on the form object being checked,
// shown with the file of the form's unit and line 0. A form object has no
// line of code of its own, so a suppression marker for it is written on
// the declaration of its field in the form class ("Button1: TButton; //
// BRVOFF COWA6"), and for the form itself on the declaration of the form
// class; an object without either is only ever left out with its module.
namespace korvane {

class TReportPass;

// Nothing unless alerts are enabled. Collects the forms and, for the
// checks that are selected, the objects that could carry a click handler,
// those whose caption has an accelerator and the labels and static texts
// with a focus control; then asks every check of every form object in list
// order. Stops at the next object once the run is cancelled; in a module
// run only the reported file's objects are checked.
void ReportControlWarnings(TReportPass& Pass);

}  // namespace korvane
