#pragma once
// The catalogue of every check the engine reports: its identifier (family
// code and number, "WARN47"), the fixed text of its title, its help number
// and whether it is found on an element or at a location. Numbers missing
// from a family (REDU23, MEMO8, anything above a family's last check) are
// never reported, even when their bits are set in the options.
//
// Where a title is composed (an element name, a remark, a direction put
// into it), Title holds the fixed text the way the reporting code joins it:
// for "Index error (" + name + ")" it is "Index error (", for name + " has
// possible bad condition" it is " has possible bad condition".
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/source/ReportCodes.h"

namespace korvane {

struct TCheckInfo {
  TBrvReport Family;     // prStrongWarnings, prWarnings, prMemory, ...
  std::uint8_t Number;   // the check's number within its family (from 1)
  std::string_view Id;   // "STWA1" ...
  std::string_view Title;
  std::int32_t HelpNumber;
  bool AtLocation;       // reported at locations rather than on an element
};

// The catalogue in family order (STWA, WARN, MEMO, COWA, CONV, OPTI, REDU)
// and by number within each family.
std::span<const TCheckInfo> CheckTable();

// The check Number of a family; nullptr for a number the engine never
// reports and for a report value that is no check family.
const TCheckInfo* FindCheck(TBrvReport Family, std::int32_t Number);
// The same by identifier ("WARN47"), exact case; nullptr when unknown.
const TCheckInfo* FindCheck(std::string_view Id);

}  // namespace korvane
