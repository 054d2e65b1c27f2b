#pragma once
// The reduction (REDU), optimisation (OPTI) and convention (CONV) checks
// that the identifier walk asks of each element after the alert checks,
// each family when it is enabled, in their fixed order: which elements each
// check looks at, which run rule applies, what its predicate is given and
// how the finding is reported.
//
// The predicates belong to the parts of the engine that decide them, and
// the walks call them directly; the few that tests replace are reached
// through the slot tables below (process-wide).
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

// The predicates that tests replace with stand-ins of their own; each slot
// holds the engine's predicate until a test puts another there.
struct TOptimizationPredicates {
  // Sub is a local subprogram (declared inside another).
  bool (*OPTI7_IsLocalSubprogram)(TAbsSubprog* Sub);
  // Appends one entry per call of the inline routine Sub that comes before
  // its implementation.
  bool (*OPTI9_NotInlined)(TAbsSubprog* Sub, std::vector<TNotInlinedCall>& Calls);
};

struct TConventionPredicates {
  // Gives the field the property exposes, on which the finding is made.
  bool (*CONV6_ExposedFieldWithoutF)(TPascalProperty* Prop, TAbsBaseElement*& Field);
  // Gives the accessors that are visible (either may stay nil); a finding
  // is made on each one given.
  bool (*CONV14_VisibleAccessMethods)(TPascalProperty* Prop, TAbsBaseElement*& ReadAccessor,
                                      TAbsBaseElement*& WriteAccessor);
  // Prefix is the option's text, never empty.
  bool (*CONV25_ConstParamPrefix)(TPascalParameter* Param, std::string_view Prefix);
};

const TOptimizationPredicates& OptimizationPredicates();
const TConventionPredicates& ConventionPredicates();
// Each replaces every slot of its table; not while a run is reporting.
void SetOptimizationPredicates(const TOptimizationPredicates& Predicates);
void SetConventionPredicates(const TConventionPredicates& Predicates);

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
