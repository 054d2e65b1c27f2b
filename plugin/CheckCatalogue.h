#pragma once
// Every check of the shared rows (shared/CheckRows.h) as the options dialog
// shows it: four families, numbered as the dialog's pages,
//
//   0 Alerts         91 entries: STWA1-12, WARN1-63, MEMO1-8, COWA1-8
//   1 Conventions    31 entries: CONV1-31
//   2 Optimizations  11 entries: OPTI1-11
//   3 Reductions     24 entries: REDU1-24
//
// An entry is addressed by its family and its entry number (from 1). In
// families 1 to 3 entry n is check n of the family's mask. The Alerts span
// four masks, told apart by the alert kind:
//
//   entries  1-12  kind 1  SWarnReportSections  check = entry
//   entries 13-75  kind 2  WarnReportSections   check = entry - 12
//   entries 76-83  kind 3  MemReportSections    check = entry - 75
//   entries 84-91  kind 4  CWarnReportSections  check = entry - 83
//
// Check number k is bit k-1 of its mask, as everywhere else.
#include <string>
#include <string_view>

#include "plugin/OptionsHandler.h"

namespace lintrove {

// The number of entries of a family; 0 for a number that is no family.
int GetCheckCount(int Family);

// The text of an entry: with ShowId the check's identifier and ": " first,
// then its description with every "subprogram" replaced by SubprogramWord
// and every "Subprogram" by the word with a capital first letter (an empty
// word changes nothing). An entry the family does not have leaves Text as
// it was.
void GetCheckText(int Family, int Number, bool ShowId, std::string_view SubprogramWord,
                  std::string& Text);

// Whether check Number (from 1) is selected in the mask of the family or,
// for the Alerts, of the alert kind (1 to 4). False for alert kind 0, for
// any other family, and for a number no mask bit stands for.
bool IsCheckSelected(const TLvxOptions& Options, int Family, int Number, int AlertKind);

}  // namespace lintrove
