#pragma once
// The engine's check table: the checks of the shared rows that the engine
// reports, with their identifier (family code and number, "WARN47"), the
// fixed text of their title, their help number and where they are found
// (shared/CheckRows.h). Numbers missing from a family (REDU23, MEMO8,
// anything above a family's last check) are never reported, even when
// their bits are set in the options.
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/source/ReportCodes.h"
#include "shared/CheckRows.h"

namespace korvane {

using TCheckInfo = lvx::TCheckRow;

// The reported checks in family order (STWA, WARN, MEMO, COWA, CONV, OPTI,
// REDU) and by number within each family.
std::span<const TCheckInfo> CheckTable();

// The check Number of a family; nullptr for a number the engine never
// reports and for a report value that is no check family.
const TCheckInfo* FindCheck(TBrvReport Family, std::int32_t Number);

}  // namespace korvane
