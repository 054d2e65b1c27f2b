#pragma once
// The alert checks (strong warnings, warnings, memory warnings) that the
// identifier walk asks of each element when alerts are enabled, in their
// fixed order: which elements each check looks at, which run rule applies,
// what its predicate is given and how the finding is reported.
//
// The predicates belong to the parts of the engine that decide them, and
// the walk calls them directly; the three whose tests live with the walk
// (WARN2, WARN55, WARN56) are here. The two that tests replace are reached
// through TAlertPredicates (process-wide).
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

// The predicates that tests replace with stand-ins of their own; each slot
// holds the engine's predicate until a test puts another there.
struct TAlertPredicates {
  bool (*STWA4_IndexErrors)(TAbsTypedElement* Element, TCodeHandler* CH, TCodePathsHandler* Paths,
                            TLocList& Locs, TQuorList* Elements, TStringList& Messages);
  // Fills Entries with one line per class concerned ("<anything>;<text>",
  // the class as the entry's object).
  bool (*WARN39_AbstractNotOverridden)(TAbsSubprog* Sub, TStringList& Entries);
};
const TAlertPredicates& AlertPredicates();
// Replaces every slot; not while a run is reporting.
void SetAlertPredicates(const TAlertPredicates& Predicates);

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
