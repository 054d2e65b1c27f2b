#pragma once
// The alert checks (strong warnings, warnings, memory warnings) that the
// identifier walk asks of each element when alerts are enabled, in their
// fixed order: which elements each check looks at, which run rule applies,
// what its predicate is given and how the finding is reported.
//
// The predicates belong to the parts of the engine that decide them, and
// the walk calls them directly; the three whose tests live with the walk
// (WARN2, WARN55, WARN56) are here.
#include <cstdint>
#include <vector>

#include "engine/core/LocList.h"
#include "engine/core/QuorList.h"

namespace korvane {

class TAbsElement;
class TAbsBaseElement;
class TAbsTypedElement;
class TAbsSubprog;
class TCodeHandler;
class TCodePathsHandler;
class TReportPass;
class TStringList;

// How a value of one integer width meets a place of the other at a
// location of WARN63: a value of at most 32 bits passed (or assigned) to a
// 64-bit place, or the reverse.
enum class TIntegerSizeDirection : std::uint8_t { sd32To64, sd64To32 };
using TIntegerSizeDirections = std::vector<TIntegerSizeDirection>;

// Every alert check on Element, in order (the caller has tested that alerts
// are enabled and that the element belongs to the reported module).
void ReportAlertChecks(TReportPass& Pass, TAbsElement* Element);

// WARN2: an interfaced, public or published member of a class that is used,
// but never outside its unit.
bool WARN2_IsExposedMember(const TAbsBaseElement* Element);
// WARN55: a member that repeats the name of a member of an ancestor (not
// overriding it), or a helper's method that repeats a member of the type it
// helps.
bool WARN55_RedeclaresAncestorMember(const TAbsBaseElement* Element);
// WARN56: a value that is not an object passed to FreeAndNil of a SysUtils
// unit; Locs receives the place of the call.
bool WARN56_BadFreeAndNil(const TAbsBaseElement* Element, TLocList& Locs);

}  // namespace korvane
