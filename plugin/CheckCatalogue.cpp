/*
 * Serves the check lists of four families from the shared rows, and tells which checks the options
 * select. Families count from 0 but checks from 1, so the same pair of numbers finds a check's
 * text and its bit in the options' masks. Numbers out of range give a count of 0, no text or
 * false.
 */
#include "plugin/CheckCatalogue.h"

#include <array>
#include <cstdint>
#include <span>

#include "shared/CheckRows.h"
#include "shared/ReportGlobals.h"

namespace lintrove {

namespace {

// The entries of each family of the dialog, in entry order: the shared
// rows of its check families, which follow each other in the rows.
std::array<std::span<const lvx::TCheckRow>, 4> FamilySpans() {
  std::array<std::span<const lvx::TCheckRow>, 4> spans{};
  const std::span<const lvx::TCheckRow> rows = lvx::CheckRows();
  // The result is dereferenced and its Group indexes the array unchecked, so each row needs a
  // known family with a Group from 0 to 3.
  const auto groupOf = [&](std::size_t i) { return lvx::FindReportFamily(rows[i].Family)->Group; };
  for (std::size_t start = 0; start < rows.size();) {
    std::size_t end = start + 1;
    while (end < rows.size() && groupOf(end) == groupOf(start)) ++end;
    // Rows of groups 0, 0, 1 give spans of two and one. A group split into two runs would keep
    // only the later one.
    spans[groupOf(start)] = rows.subspan(start, end - start);
    start = end;
  }
  return spans;
}

// The entries of a family; empty for a number that is no family.
std::span<const lvx::TCheckRow> FamilyEntries(int Number) {
  // Built once, on first use; the spans only view the shared rows.
  static const std::array<std::span<const lvx::TCheckRow>, 4> kFamilies = FamilySpans();
  if (Number < 0 || Number >= static_cast<int>(kFamilies.size())) return {};
  return kFamilies[static_cast<std::size_t>(Number)];
}

}  // namespace

int GetCheckCount(int Family) { return static_cast<int>(FamilyEntries(Family).size()); }

void GetCheckText(int Family, int Number, bool ShowId, std::string_view SubprogramWord,
                  std::string& Text) {
  std::span<const lvx::TCheckRow> entries = FamilyEntries(Family);
  // Text keeps its old value here.
  if (Number < 1 || Number > static_cast<int>(entries.size())) return;
  const lvx::TCheckRow& entry = entries[static_cast<std::size_t>(Number - 1)];
  std::string text;
  if (ShowId) {
    text.append(entry.Id);
    text.append(": ");
  }
  text.append(lvx::ReplaceSubprogramWord(entry.Text, SubprogramWord));
  Text = std::move(text);
}

bool IsCheckSelected(const TLvxOptions& Options, int Family, int Number, int AlertKind) {
  const std::int64_t* mask = nullptr;
  switch (Family) {
    case 0:
      // Only family 0 is split by alert kind; another kind leaves the mask null, so the answer is
      // false.
      if (AlertKind >= 1 && AlertKind <= 4) {
        const std::int64_t* alertMasks[] = {&Options.SWarnReportSections,
                                            &Options.WarnReportSections,
                                            &Options.MemReportSections,
                                            &Options.CWarnReportSections};
        mask = alertMasks[AlertKind - 1];
      }
      break;
    case 1: mask = &Options.ConvReportSections; break;
    case 2: mask = &Options.OptiReportSections; break;
    case 3: mask = &Options.ReduReportSections; break;
    default: break;
  }
  // Check k is bit k-1 of the mask's 64.
  if (!mask || Number < 1 || Number > 64) return false;
  // A mask of 5 selects checks 1 and 3. The unsigned cast keeps the shift for check 64 free of
  // sign bits.
  return (static_cast<std::uint64_t>(*mask) >> (Number - 1) & 1u) != 0;
}

}  // namespace lintrove
