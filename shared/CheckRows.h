#pragma once
// Every check of the system, one row each: the engine's check table, its
// selection of the checks that read recorded expressions and the plug-in's
// catalogue all read these rows. A new check is one row here (and the walk
// line and predicate that decide it).
//
// The rows come in family order (STWA, WARN, MEMO, COWA, CONV, OPTI, REDU)
// and by number within each family, every number from 1 to the family's
// last: the plug-in's dialog numbers its entries that way. A row the engine
// never reports (MEMO8, REDU23) is listed for the catalogue only.
//
// Where the engine composes a title (an element name, a remark, a direction
// put into it), Title holds the fixed text the way the reporting code joins
// it: for "Index error (" + name + ")" it is "Index error (", for name +
// " has possible bad condition" it is " has possible bad condition".
#include <cstdint>
#include <span>
#include <string_view>

#include "shared/ReportGlobals.h"

namespace lvx {

// Where the engine makes a check's findings.
enum class TCheckSite : std::uint8_t {
  csElement,      // on an element
  csLocation,     // at locations
  csNotReported,  // nowhere: the plug-in lists the check, the engine has no title for it
};

struct TCheckRow {
  TBrvReport Family;    // prStrongWarnings, prWarnings, prMemory, ...
  std::uint8_t Number;  // the check's number within its family (from 1)
  std::string_view Id;  // "STWA1" ...
  std::string_view Title;
  std::int32_t HelpNumber;
  TCheckSite Site;
  // What the plug-in's catalogue shows: the title without the detail the
  // engine appends to it (" (", " for ", " with " or " "), unless the row
  // says otherwise.
  std::string_view Text;
  // The check's member of the engine's set of checks that read recorded
  // expressions (its value in that enumeration); -1 for any other check.
  std::int8_t ExprReport;

  constexpr bool Reported() const { return Site != TCheckSite::csNotReported; }
};

// Every row, in the order above.
std::span<const TCheckRow> CheckRows();

}  // namespace lvx
