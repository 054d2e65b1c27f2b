#pragma once
// The predicates that judge a subprogram by the calls it makes and the
// calls made to it, and the test whether a method looks like an event
// handler, which several checks of parameters and properties share.
namespace korvane {

class TAbsSubprog;

// Sub is a method that looks like an event handler: a method of a form
// class that the form file names or whose first parameter is named Sender;
// a method of a control or component class whose first parameter is named
// Sender; a method of any other type that is assigned somewhere (as a
// method pointer). A routine that is no method never is.
bool MaybeEventHandler(const TAbsSubprog* Sub);

}  // namespace korvane
