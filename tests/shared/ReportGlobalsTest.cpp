// Report codes, families, kinds and report-section masks.
#include "shared/ReportGlobals.h"

#include <string>

#include <gtest/gtest.h>

#include "shared/Bits.h"

namespace lvx {
namespace {

// Checks the bit helpers, the lookup from report codes to report values, the table of report
// families, the masks that switch single checks on, and the replacing of a word in messages. The
// family table ties most of this together: a code or a report value finds a family, the family
// names a mask member of the options, and a group, section and alert type lead back to one bit of
// that mask. Sections count from one, as TestBit64 does, while SetBit64 counts from zero, so the
// two take different numbers for the same bit. The tests share no state.
TEST(BitsTest, TestBit64CountsFromOneModulo64) {
  constexpr std::int64_t kTop = static_cast<std::int64_t>(0x8000000000000000ull);
  EXPECT_TRUE(TestBit64(1, 1));
  EXPECT_FALSE(TestBit64(2, 1));
  EXPECT_TRUE(TestBit64(64, kTop));
  // Number 0 stands for bit (0 - 1) modulo 64, which is 63, so 0 and 64 name the same bit.
  EXPECT_TRUE(TestBit64(0, kTop));  // bit 63
  EXPECT_FALSE(TestBit64(63, kTop));
  EXPECT_TRUE(TestBit64(65, 1));  // bit 0
  EXPECT_TRUE(TestBit64(47, std::int64_t{1} << 46));
  for (int bit = 1; bit <= 64; ++bit) EXPECT_TRUE(TestBit64(static_cast<std::uint8_t>(bit), -1));
}

TEST(BitsTest, SetBit64CountsFromZeroModulo64) {
  EXPECT_EQ(SetBit64(0, 0), 1);
  // Bit 64 wraps to bit 0; a plain C++ shift by 64 would be undefined.
  EXPECT_EQ(SetBit64(64, 0), 1);
  EXPECT_EQ(SetBit64(63, 0), static_cast<std::int64_t>(0x8000000000000000ull));
  EXPECT_EQ(SetBit64(3, 1), 9);
  // Setting a bit that is already set must change nothing, so adding 1 << 3 would be wrong here.
  EXPECT_EQ(SetBit64(3, 8), 8);
}

TEST(ReportCodesTest, CodesAreExactAndCaseSensitive) {
  struct TCase {
    const char* Code;
    TBrvReport Report;
  };
  const TCase cases[] = {
      {"COWA", TBrvReport::prControlWarnings}, {"STWA", TBrvReport::prStrongWarnings},
      {"CONT", TBrvReport::prContents},        {"STAT", TBrvReport::prStatus},
      {"MUSE", TBrvReport::prmUses},           {"XREF", TBrvReport::prCrossRef},
      {"warn", TBrvReport::prNone},            {"Warn", TBrvReport::prNone},
      {"WARN4", TBrvReport::prNone},           {"WAR", TBrvReport::prNone},
      {"", TBrvReport::prNone},                {"ABCD", TBrvReport::prNone},
  };
  for (const TCase& c : cases) EXPECT_EQ(ReportCodeToBrvReport(c.Code), c.Report) << c.Code;
  // Pins the enumerator's number, which the comparisons above would not notice if the enum were
  // reordered.
  EXPECT_EQ(static_cast<int>(ReportCodeToBrvReport("COWA")), 49);
}

TEST(ReportFamiliesTest, FamilyTable) {
  struct TRow {
    const char* Code;
    TBrvReport Report;
    // A pointer to member, so the row names the field of the options and not a value in it.
    std::int64_t TLvxAnalyzerOptions::*Mask;
    std::uint8_t Group;
    std::uint8_t AlertType;
    std::uint8_t Kind;
    std::uint8_t TLvxAnalyzerOptions::*Enabled;
  };
  using O = TLvxAnalyzerOptions;
  // The four alert families share group 0 and kind 1 and differ by alert type 1 to 4. The others
  // have a group of their own and alert type 0.
  const TRow rows[] = {
      {"STWA", TBrvReport::prStrongWarnings, &O::SWarnReportSections, 0, 1, 1, &O::AlertsEnabled},
      {"WARN", TBrvReport::prWarnings, &O::WarnReportSections, 0, 2, 1, &O::AlertsEnabled},
      {"MEMO", TBrvReport::prMemory, &O::MemReportSections, 0, 3, 1, &O::AlertsEnabled},
      {"COWA", TBrvReport::prControlWarnings, &O::CWarnReportSections, 0, 4, 1,
       &O::AlertsEnabled},
      {"CONV", TBrvReport::prConvention, &O::ConvReportSections, 1, 0, 2,
       &O::ConventionsEnabled},
      {"OPTI", TBrvReport::prOptimization, &O::OptiReportSections, 2, 0, 3,
       &O::OptimizationsEnabled},
      {"REDU", TBrvReport::prReduction, &O::ReduReportSections, 3, 0, 4, &O::ReductionsEnabled},
  };
  ASSERT_EQ(ReportFamilies().size(), std::size(rows));
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Code);
    const TReportFamily* f = FindReportFamily(r.Code);
    ASSERT_NE(f, nullptr);
    // Compares addresses: both overloads must return the same table entry, not an equal one.
    EXPECT_EQ(f, FindReportFamily(r.Report));
    EXPECT_EQ(ReportCodeToBrvReport(r.Code), r.Report);
    EXPECT_EQ(f->Report, r.Report);
    EXPECT_TRUE(f->Mask == r.Mask);
    EXPECT_EQ(f->Group, r.Group);
    EXPECT_EQ(f->AlertType, r.AlertType);
    EXPECT_EQ(f->ResultKind, r.Kind);
    EXPECT_TRUE(f->Enabled == r.Enabled);
    EXPECT_EQ(ResultLineKind(r.Report), r.Kind);
  }
  // Every other report has kind 0, which is kept for errors.
  for (int v = 0; v < BrvReportCount; ++v) {
    const auto report = static_cast<TBrvReport>(v);
    if (FindReportFamily(report) == nullptr) {
      EXPECT_EQ(ResultLineKind(report), 0) << v;
    }
  }
  EXPECT_EQ(FindReportFamily("INCA"), nullptr);
}

TEST(ReportSectionsTest, EachBitSelectsOneCheckOfOneFamily) {
  for (const TReportFamily& family : ReportFamilies()) {
    for (int check = 1; check <= 64; ++check) {
      TLvxAnalyzerOptions options{};
      // Shifted as unsigned, so that check 64 can reach the sign bit. Check 47, for example, gives
      // bit 46.
      options.*family.Mask = static_cast<std::int64_t>(std::uint64_t{1} << (check - 1));
      for (const TReportFamily& asked : ReportFamilies()) {
        for (int section = 1; section <= 64; ++section) {
          const bool expected = &asked == &family && section == check;
          // With seven families this makes (7 * 64) squared, or 200704, queries; ASSERT stops at
          // the first wrong one.
          ASSERT_EQ(IsReportSectionEnabled(options, asked.Group,
                                           static_cast<std::uint8_t>(section), asked.AlertType),
                    expected)
              << family.Code << check << " asked " << asked.Code << section;
        }
      }
    }
  }
}

TEST(ReportSectionsTest, UnknownGroupsAndAlertTypesAreNeverEnabled) {
  TLvxAnalyzerOptions options{};
  // With every family's mask full, a false below can only come from the group or the alert type,
  // not from a cleared bit.
  for (const TReportFamily& family : ReportFamilies()) options.*family.Mask = -1;
  EXPECT_FALSE(IsReportSectionEnabled(options, 0, 1, 0));
  EXPECT_FALSE(IsReportSectionEnabled(options, 0, 1, 5));
  EXPECT_FALSE(IsReportSectionEnabled(options, 4, 1, 0));
  EXPECT_FALSE(IsReportSectionEnabled(options, 255, 1, 1));
  // Groups 1 to 3 do not look at the alert type.
  EXPECT_TRUE(IsReportSectionEnabled(options, 1, 1, 3));
  // The family switches are not consulted.
  options.AlertsEnabled = 0;
  EXPECT_TRUE(IsReportSectionEnabled(options, 0, 47, 2));
  // Section 0 tests bit 63.
  options.WarnReportSections = static_cast<std::int64_t>(0x8000000000000000ull);
  EXPECT_TRUE(IsReportSectionEnabled(options, 0, 0, 2));
}

// Matches also count inside longer words, so "subprograms" becomes "methods". A capital S in the
// text capitalizes the new word, a small one takes the word as given, and an empty word leaves the
// text alone.
TEST(ReplaceSubprogramWordTest, Cases) {
  struct TCase {
    const char* Text;
    const char* Word;
    const char* Expected;
  };
  const TCase cases[] = {
      {"Subprogram is never called; subprogram", "", "Subprogram is never called; subprogram"},
      {"Subprogram is never called; subprogram", "routine", "Routine is never called; routine"},
      {"SUBPROGRAM stays", "routine", "SUBPROGRAM stays"},
      {"subprograms and Subprograms", "method", "methods and Methods"},
      {"Subprogram", "Method", "Method"},
      {"Subprogram", "\xC3\xA9tape", "\xC3\xA9tape"},  // only a to z become capitals
      {"no such word", "routine", "no such word"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ReplaceSubprogramWord(c.Text, c.Word), c.Expected) << c.Text << " / " << c.Word;
}

}  // namespace
}  // namespace lvx
