#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "plugin/CheckCatalogue.h"
#include "shared/CheckRows.h"

namespace lintrove {
namespace {

constexpr int kAlerts = 0, kConventions = 1, kOptimizations = 2, kReductions = 3;

std::string Text(int Family, int Number, bool ShowId, std::string_view Word) {
  std::string text = "unchanged";
  GetCheckText(Family, Number, ShowId, Word, text);
  return text;
}

// The identifier an entry shows in front of its description.
std::string IdOf(int Family, int Number) {
  std::string text = Text(Family, Number, true, "");
  return text.substr(0, text.find(": "));
}

// Where an entry's bit lives, by the catalogue's numbering: the alert kind
// (0 outside the Alerts), the check number within its mask, the mask, and
// the identifier's family code.
struct TEntryBit {
  int AlertKind;
  int Check;
  std::int64_t TLvxOptions::*Mask;
  std::string Code;
};

TEntryBit EntryBit(int Family, int Entry) {
  switch (Family) {
    case kAlerts:
      if (Entry <= 12) return {1, Entry, &TLvxOptions::SWarnReportSections, "STWA"};
      if (Entry <= 75) return {2, Entry - 12, &TLvxOptions::WarnReportSections, "WARN"};
      if (Entry <= 83) return {3, Entry - 75, &TLvxOptions::MemReportSections, "MEMO"};
      return {4, Entry - 83, &TLvxOptions::CWarnReportSections, "COWA"};
    case kConventions:
      return {0, Entry, &TLvxOptions::ConvReportSections, "CONV"};
    case kOptimizations:
      return {0, Entry, &TLvxOptions::OptiReportSections, "OPTI"};
    default:
      return {0, Entry, &TLvxOptions::ReduReportSections, "REDU"};
  }
}

TLvxOptions AllMasks(std::int64_t Value) {
  TLvxOptions O;
  O.SWarnReportSections = O.WarnReportSections = O.MemReportSections = O.CWarnReportSections =
      O.ConvReportSections = O.OptiReportSections = O.ReduReportSections = Value;
  return O;
}

TEST(CheckCatalogue, FamiliesHoldTheirChecksInOrder) {
  EXPECT_EQ(GetCheckCount(kAlerts), 91);
  EXPECT_EQ(GetCheckCount(kConventions), 31);
  EXPECT_EQ(GetCheckCount(kOptimizations), 11);
  EXPECT_EQ(GetCheckCount(kReductions), 24);
  EXPECT_EQ(GetCheckCount(-1), 0);
  EXPECT_EQ(GetCheckCount(4), 0);

  for (int family = 0; family < 4; ++family)
    for (int entry = 1; entry <= GetCheckCount(family); ++entry) {
      TEntryBit bit = EntryBit(family, entry);
      EXPECT_EQ(IdOf(family, entry), bit.Code + std::to_string(bit.Check))
          << "family " << family << " entry " << entry;
    }
}

TEST(CheckCatalogue, TextsWithAndWithoutTheIdentifierAndTheSubprogramWord) {
  struct Case {
    int Family, Number;
    bool ShowId;
    const char* Word;
    const char* Expected;
  } cases[] = {
      {kConventions, 1, true, "", "CONV1: Ordinary types that do not start with \"T\""},
      {kConventions, 1, false, "", "Ordinary types that do not start with \"T\""},
      {kAlerts, 3, false, "routine", "Routine calls itself unconditionally"},
      {kAlerts, 3, true, "", "STWA3: Subprogram calls itself unconditionally"},
      {kAlerts, 6, true, "routine",
       "STWA6: Possible bad typecast (for objects: consider using \"as\")"},
      {kAlerts, 31, false, "method", "Recursive methods"},  // WARN19, plural
      {kAlerts, 49, true, "routine", "WARN37: Empty routine parameter list"},
      {kAlerts, 13, true, "method",
       "WARN1: Interfaced identifiers that are used, but not outside of unit"},
      {kAlerts, 83, true, "", "MEMO8: Created and freed objects"},
      {kAlerts, 91, true, "", "COWA8: Hint is not activated"},
      {kOptimizations, 7, false, "method", "Methods with local methods"},
      {kOptimizations, 6, true, "function",
       "OPTI6: Local functions with references to outer local variables"},
      {kReductions, 3, false, "method",
       "Local identifiers only used at a lower scope, but in more than one method"},
      {kReductions, 24, true, "", "REDU24: Local identifiers never used"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.Family, c.Number, c.ShowId, c.Word), c.Expected)
        << c.Family << "/" << c.Number;
}

TEST(CheckCatalogue, NumbersOutsideAFamilyLeaveTheTextUnchanged) {
  const std::pair<int, int> outside[] = {{kOptimizations, 12},
                                         {kConventions, 0},
                                         {kAlerts, 92},
                                         {kReductions, -1},
                                         {kReductions, 25},
                                         {4, 1},
                                         {-1, 1}};
  for (auto [family, number] : outside)
    EXPECT_EQ(Text(family, number, true, "routine"), "unchanged") << family << "/" << number;
}

TEST(CheckCatalogue, EveryEntryIsSelectedByItsOwnMaskBit) {
  // The edges the dialog's lists meet.
  TLvxOptions O = AllMasks(0);
  O.WarnReportSections = 1;
  EXPECT_EQ(IdOf(kAlerts, 13), "WARN1");
  EXPECT_TRUE(IsCheckSelected(O, kAlerts, 13 - 12, 2));
  O.WarnReportSections = std::int64_t{1} << 62;
  EXPECT_EQ(IdOf(kAlerts, 75), "WARN63");
  EXPECT_TRUE(IsCheckSelected(O, kAlerts, 75 - 12, 2));
  EXPECT_EQ(IdOf(kAlerts, 76), "MEMO1");
  EXPECT_EQ(IdOf(kAlerts, 91), "COWA8");

  for (int family = 0; family < 4; ++family)
    for (int entry = 1; entry <= GetCheckCount(family); ++entry) {
      SCOPED_TRACE(IdOf(family, entry));
      TEntryBit bit = EntryBit(family, entry);
      const std::int64_t own = static_cast<std::int64_t>(std::uint64_t{1} << (bit.Check - 1));
      TLvxOptions only = AllMasks(0);
      only.*bit.Mask = own;
      TLvxOptions allBut = AllMasks(-1);
      allBut.*bit.Mask = ~own;
      EXPECT_TRUE(IsCheckSelected(only, family, bit.Check, bit.AlertKind));
      EXPECT_FALSE(IsCheckSelected(allBut, family, bit.Check, bit.AlertKind));
      if (family == kAlerts) {
        // No other alert kind looks at this mask, and kind 0 is no alert.
        for (int kind = 0; kind <= 5; ++kind) {
          if (kind == bit.AlertKind) continue;
          EXPECT_FALSE(IsCheckSelected(only, family, bit.Check, kind)) << "kind " << kind;
        }
      }
    }

  const TLvxOptions all = AllMasks(-1);
  EXPECT_FALSE(IsCheckSelected(all, 4, 1, 0));
  EXPECT_FALSE(IsCheckSelected(all, -1, 1, 1));
  EXPECT_FALSE(IsCheckSelected(all, kConventions, 0, 0));
  EXPECT_FALSE(IsCheckSelected(all, kConventions, 65, 0));
  EXPECT_TRUE(IsCheckSelected(all, kConventions, 64, 0));  // bit 63
}

TEST(CheckCatalogue, TheDefaultsSelectAllButTheListedChecks) {
  const std::set<std::string> unselected = {
      "CONV24", "CONV25", "CONV26", "CONV27", "REDU5",  "REDU7",  "REDU9",  "REDU11", "WARN4",
      "WARN6",  "WARN8",  "WARN10", "WARN12", "WARN37", "WARN41", "WARN44", "WARN50"};
  TLvxOptions defaults;
  TLvxOptionsHandler::SetDefaults(defaults);
  for (int family = 0; family < 4; ++family)
    for (int entry = 1; entry <= GetCheckCount(family); ++entry) {
      TEntryBit bit = EntryBit(family, entry);
      const std::string id = IdOf(family, entry);
      EXPECT_EQ(IsCheckSelected(defaults, family, bit.Check, bit.AlertKind),
                unselected.count(id) == 0)
          << id;
    }
}

// Every catalogue text is the title under which the engine reports the
// check (the engine's table is the reported rows of the shared check rows). The rule: the engine's title equals the text, or it is the text
// followed by the start of the detail the engine appends there: one of
// " ", " (", " for ", " with " (an element name, an expression, the other
// control) and nothing else. The exceptions are exactly these: STWA7,
// STWA11 and OPTI9, whose findings the engine titles in its own way, and
// MEMO8 and REDU23, which the engine never reports and so has no title for.
TEST(CheckCatalogue, EveryTextIsTheTitleTheEngineReportsUnder) {
  const std::set<std::string> ownTitles = {"STWA7", "STWA11", "OPTI9"};
  const std::set<std::string> neverReported = {"MEMO8", "REDU23"};
  const std::set<std::string> detailStarts = {" ", " (", " for ", " with "};

  std::set<std::string> catalogueIds;
  for (int family = 0; family < 4; ++family)
    for (int entry = 1; entry <= GetCheckCount(family); ++entry) {
      const std::string id = IdOf(family, entry);
      const std::string text = Text(family, entry, false, "");
      SCOPED_TRACE(id + ": " + text);
      catalogueIds.insert(id);
      const auto rows = lvx::CheckRows();
      const auto row = std::find_if(rows.begin(), rows.end(),
                                    [&](const lvx::TCheckRow& r) { return r.Id == id; });
      ASSERT_NE(row, rows.end());
      const lvx::TCheckRow* check = &*row;
      if (neverReported.count(id)) {
        EXPECT_FALSE(check->Reported()) << "the engine has a title for it now";
        continue;
      }
      ASSERT_TRUE(check->Reported());
      const std::string title(check->Title);
      const bool matches = title == text || (title.compare(0, text.size(), text) == 0 &&
                                             detailStarts.count(title.substr(text.size())) != 0);
      if (ownTitles.count(id))
        EXPECT_FALSE(matches) << "the engine's title \"" << title << "\" matches now";
      else
        EXPECT_TRUE(matches) << "the engine's title is \"" << title << "\"";
    }

  // The engine reports no check the catalogue lacks.
  for (const lvx::TCheckRow& check : lvx::CheckRows()) {
    if (check.Reported()) {
      EXPECT_EQ(catalogueIds.count(std::string(check.Id)), 1u) << check.Id;
    }
  }
}

}  // namespace
}  // namespace lintrove
