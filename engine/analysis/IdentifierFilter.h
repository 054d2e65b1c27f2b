#pragma once
// What the completion after parsing decides about the run's lists before
// the report pass reads them: which elements of the identifier lists may be
// reported at all, and which duplicate statements are worth a finding and
// in which order they are reported.
#include <vector>

namespace korvane {

class TAbsElement;
struct TCodeStructures;
struct TDuplicateLine;

// Whether an element of the identifier lists may be reported. Never one
// whose name contains "Dummy" (any letter case): such a name marks a
// placeholder. A module element: declared in a reported module. A form
// object: declared, not predefined, in a reported module. Any other
// element: declared, not predefined, in a reported module, local only when
// ShowLocalIds, and, when the run honours suppressed lines, not declared on
// a suppressed line.
bool AcceptedId(const TAbsElement* Elem, bool ShowLocalIds);

// Drops every entry whose statement lies in another innermost control
// structure than the statement it repeats (the two are not in one block),
// then orders the list by the file name shown for the statement (ignoring
// case) and by line.
void FixDuplicateLines(std::vector<TDuplicateLine>& Lines, const TCodeStructures& Structures);

}  // namespace korvane
