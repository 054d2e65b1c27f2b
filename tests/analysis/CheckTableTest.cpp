// The engine's check table as the shared rows give it: the checks it
// reports, and the member of the expression set each expression check
// selects.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/analysis/CheckTable.h"
#include "engine/parser/ExpressionManager.h"
#include "shared/CheckRows.h"

namespace korvane::testing {
namespace {

// Scans the table from the start and answers a pointer to the entry itself, or nullptr when no
// identifier matches, so callers test the result before reading it.
const TCheckInfo* CheckById(std::string_view Id) {
  for (const TCheckInfo& C : CheckTable())
    if (C.Id == Id) return &C;
  return nullptr;
}

TEST(CheckTableTest, TheEngineHasEveryRowButThoseOnlyTheCatalogueLists) {
  std::set<std::string> Engine;
  for (const TCheckInfo& C : CheckTable()) {
    Engine.insert(std::string(C.Id));
    // Compares addresses, not contents: the lookup by family and number has to lead back to this
    // same entry, so two entries sharing both values would fail here.
    EXPECT_EQ(FindCheck(C.Family, C.Number), &C) << C.Id;
  }
  std::set<std::string> CatalogueOnly;
  // The difference is taken one way only: a shared row the engine lacks is collected, while an
  // engine check without a shared row would go unnoticed.
  for (const lvx::TCheckRow& Row : lvx::CheckRows())
    if (!Engine.contains(std::string(Row.Id))) CatalogueOnly.insert(std::string(Row.Id));
  EXPECT_EQ(CatalogueOnly, (std::set<std::string>{"MEMO8", "REDU23"}));
  // Numbers without an entry must give null, not a neighbouring check.
  EXPECT_EQ(FindCheck(TBrvReport::prMemory, 8), nullptr);
  EXPECT_EQ(FindCheck(TBrvReport::prReduction, 23), nullptr);
  EXPECT_EQ(FindCheck(TBrvReport::prReduction, 25), nullptr);
  EXPECT_EQ(FindCheck(TBrvReport::prContents, 1), nullptr);
}

// The expression checks read their member of the set from their rows; the
// parser asks the set by the members' names.
TEST(CheckTableTest, EachExpressionCheckSelectsTheMemberNamedAfterIt) {
  using RS = TExprReport;
  const struct {
    RS Member;
    const char* Id;
  } Members[] = {
      {RS::rsSTWA4, "STWA4"},   {RS::rsSTWA5, "STWA5"},   {RS::rsSTWA7, "STWA7"},
      {RS::rsWARN3, "WARN3"},   {RS::rsWARN4, "WARN4"},   {RS::rsWARN5, "WARN5"},
      {RS::rsWARN7, "WARN7"},   {RS::rsWARN8, "WARN8"},   {RS::rsWARN18, "WARN18"},
      {RS::rsWARN40, "WARN40"}, {RS::rsWARN41, "WARN41"}, {RS::rsWARN46, "WARN46"},
      {RS::rsWARN51, "WARN51"}, {RS::rsWARN52, "WARN52"}, {RS::rsWARN54, "WARN54"},
      {RS::rsWARN58, "WARN58"}, {RS::rsWARN59, "WARN59"}, {RS::rsWARN60, "WARN60"},
      {RS::rsWARN61, "WARN61"}, {RS::rsREDU6, "REDU6"},   {RS::rsREDU7, "REDU7"},
      {RS::rsREDU19, "REDU19"}, {RS::rsREDU20, "REDU20"}, {RS::rsREDU21, "REDU21"},
      {RS::rsREDU22, "REDU22"}, {RS::rsMEMO4, "MEMO4"},   {RS::rsMEMO5, "MEMO5"},
      {RS::rsMEMO6, "MEMO6"},   {RS::rsMEMO7, "MEMO7"},   {RS::rsOPTI8, "OPTI8"},
  };
  // A member added to the set without a line in this list stops the build.
  static_assert(std::size(Members) == ExprReportCount);
  for (const auto& M : Members) {
    const TCheckInfo* C = CheckById(M.Id);
    ASSERT_NE(C, nullptr) << M.Id;
    EXPECT_EQ(C->ExprReport, static_cast<int>(M.Member)) << M.Id;
  }
  // A negative ExprReport means the check selects no member. The loop above matched 30 distinct
  // checks, so a further check claiming a member would make this count 31 and fail.
  int WithMember = 0;
  for (const TCheckInfo& C : CheckTable()) WithMember += C.ExprReport >= 0 ? 1 : 0;
  EXPECT_EQ(WithMember, ExprReportCount);
}

}  // namespace
}  // namespace korvane::testing
