#pragma once
// The reduction (REDU), optimisation (OPTI) and convention (CONV) checks
// that the identifier walk asks of each element after the alert checks,
// each family when it is enabled, in their fixed order: which elements each
// check looks at, which run rule applies, what its predicate is given and
// how the finding is reported.
//
// The predicates belong to the parts of the engine that decide them, and
// the walks call them directly.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LocList.h"
#include "engine/core/SrcLoc.h"

namespace korvane {

class TAbsElement;
class TAbsBaseElement;
class TAbsSubprog;
class TPascalParameter;
class TPascalProperty;
class TReportPass;

// One call of an inline routine made before the routine's implementation,
// where the compiler cannot inline it.
struct TNotInlinedCall {
  // The routine's name and the unit that declares it.
  std::string Name;
  std::string UnitName;
  // The file line of the call, as shown to the user.
  std::int32_t CallLine = 0;
  // The call's location; UndefinedLoc when it is not known.
  TLoc Loc = UndefinedLoc;
};

// The subprogram that OPTI7 reports when it walks Element: the one that
// holds Element, a local subprogram the check may be asked of (optimisations
// enabled, selected, not suppressed on Element); nil otherwise. The pass
// reports each such subprogram once, on behalf of the first local one.
TAbsBaseElement* OPTI7_OuterToReport(TReportPass& Pass, TAbsElement* Element);

// Every check of a family on Element, in order (the caller has tested that
// the family is enabled and that the element belongs to the reported
// module; conventions are never asked of a field instance).
void ReductionChecks(TReportPass& Pass, TAbsElement* Element);
void OptimizationChecks(TReportPass& Pass, TAbsElement* Element);
void ConventionChecks(TReportPass& Pass, TAbsElement* Element);

}  // namespace korvane
