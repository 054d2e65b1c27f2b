#pragma once
// The candidate gate of a few alert checks. Instead of each predicate
// testing by hand whether an element is the right kind of element (a local
// variable, a first-level field instance, a function with a body ...), the
// check names a constant filter: the element classes it applies to and the
// conditions an element must meet or must not meet. The filters are fixed
// for the program; nothing changes them during a run.
#include <cstdint>

#include "engine/core/EnumSet.h"
#include "engine/source/ReportCodes.h"
#include "engine/symbols/ElementFlags.h"

namespace korvane {

class TAbsBaseElement;

// The conditions of a filter. The "Needs" flags reject an element that lacks
// the property, the "No" flags one that has it. Tested in this order.
enum class TReportFilterFlag : std::uint8_t {
  ffNeedsRefs,
  ffNeedsSubprogOwner,
  ffNeedsLocalScope,
  ffNeedsManaged,
  ffNeedsInitManagedRecord,
  ffNeedsResultVarOrNonManaged,
  ffNeedsStaticArray,
  ffNoAbsolute,
  ffNoAbstract,
  ffNoAsmCode,
  ffNoAsmMacro,
  ffNoAssembler,
  ffNoManaged,
  ffNoEmptySubprog,
  ffNoExternal,
  ffNoNestedFieldInstance,
  ffNoFormRef,
  ffNoInitManagedRecord,
  ffNoObjectKind,
  ffNoOnlyReadInLoops,
  ffNoOnlyImplicitRefs,
  ffNoRecordKind,
  ffNoParameterOwned,
  ffNoSubprogWithLabels,
  // The type is not known (none, or one known only by its name): the
  // variable may be of a managed type, which starts initialised.
  ffNoUnknownType,
};
inline constexpr int ReportFilterFlagCount = 25;

using TReportFilterFlags = TEnumSet<TReportFilterFlag, ReportFilterFlagCount - 1>;
using TPascalIdKinds = TEnumSet<TPascalIdKind, static_cast<std::size_t>(TPascalIdKind::ikPropInstance)>;

struct TReportFilter {
  // The element classes the check applies to, each matched by exact class:
  // ikFunc a function; ikClassFunc, ikRecordFunc a method function;
  // ikOperator, ikClassOperator, ikRecordOperator an operator; ikConst a
  // constant; ikVar a variable; ikClassField a field of a class;
  // ikRecordField, ikFieldInstance a field instance. Other kinds match
  // nothing.
  TPascalIdKinds IdKinds;
  TReportFilterFlags Flags;
};

// Whether Element is a candidate of check Number of the family Family
// (prStrongWarnings or prWarnings): false when the run honours suppressed
// lines and the element's declaration line suppresses the check; otherwise
// the check's filter decides (STWA4; WARN3, WARN4, WARN7, WARN8, WARN18).
// Any other check has no filter and answers true.
bool ElementPassesReportFilter(TAbsBaseElement* Element, TBrvReport Family, std::int32_t Number);

// Whether Element passes the class match and every condition of Filter. The
// two reference-list conditions give the element an empty reference list
// when it has none; nothing else is changed.
bool ElementMatchesFilter(TAbsBaseElement* Element, const TReportFilter& Filter);

// E is typed by a type known only by name (no declaration was found for it):
// it may be a managed type.
bool TypeNotKnown(const TAbsBaseElement* E);

}  // namespace korvane
