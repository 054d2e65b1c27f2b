#pragma once
// The engine's check table: the checks of the shared rows that the engine
// reports, with their identifier (family code and number, "WARN47"), the
// fixed text of their title, their help number and where they are found
// (shared/CheckRows.h). Numbers missing from a family (REDU23, MEMO8,
// anything above a family's last check) are never reported, even when
// their bits are set in the options.
#include <array>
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

// The reported checks by report value and number: nullptr where the
// engine reports none.
using TCheckIndex = std::array<std::array<const TCheckInfo*, 65>, lvx::BrvReportCount>;
const TCheckIndex& CheckIndex();

// The check Number of a family; nullptr for a number the engine never
// reports and for a report value that is no check family. Every check is
// looked up for every element walked: the lookup is the index's, inline.
inline const TCheckInfo* FindCheck(TBrvReport Family, std::int32_t Number) {
  static const TCheckIndex& Index = CheckIndex();
  const auto F = static_cast<std::size_t>(Family);
  if (F >= Index.size() || Number < 0 || Number > 64) return nullptr;
  return Index[F][static_cast<std::size_t>(Number)];
}

}  // namespace korvane
