// The path tests of the read-before-set and set-not-later-used alerts, on
// reference lists of one code path written out by hand.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/analysis/VariableAlerts.h"
#include "engine/symbols/RefList.h"

namespace korvane {
namespace {

using K = TKindType;

// One reference of a path: its line and kinds.
struct TStep {
  TExpandedLine Line;
  std::initializer_list<K> Kinds;
};

std::unique_ptr<TRefList> Path(std::initializer_list<TStep> Steps) {
  auto L = std::make_unique<TRefList>(8, 0);
  for (const TStep& S : Steps) {
    TRef R;
    R.Loc = TLoc{2, S.Line};
    for (K Kind : S.Kinds) R.Kind.Include(Kind);
    L->Add(R);
  }
  return L;
}

TEST(VariableAlertPaths, ReadBeforeSetAndUnknownUseBeforeSet) {
  struct TCase {
    const char* Name;
    std::initializer_list<TStep> Steps;
    bool Read;     // WARN7's path test
    bool Unknown;  // WARN8's path test
  };
  const TCase Cases[] = {
      {"empty path", {}, false, false},
      {"read first", {{1, {K::kfRead}}, {2, {K::kfSet}}}, true, false},
      {"set first", {{1, {K::kfSet}}, {2, {K::kfRead}}}, false, false},
      {"a safe read does not count", {{1, {K::kfRead, K::kfSafeRead}}}, false, false},
      {"read on the left of an assignment",
       {{1, {K::kfRead, K::kfInAssignLeftSide}}}, false, false},
      {"initialised before the read", {{1, {K::kfInitialized}}, {2, {K::kfRead}}}, false, false},
      {"out argument before the read", {{1, {K::kfOutParam}}, {2, {K::kfRead}}}, false, false},
      // An unknown argument counts as a read too; it stops WARN7's search
      // and makes WARN8's finding.
      {"unknown argument first",
       {{1, {K::kfRead, K::kfUnkParam}}, {2, {K::kfRead}}}, false, true},
      {"read in an anonymous method",
       {{1, {K::kfRead, K::kfInAnonymousCode}}, {2, {K::kfRead}}}, false, false},
      {"unknown argument after the read",
       {{1, {K::kfRead}}, {2, {K::kfRead, K::kfUnkParam}}}, true, true},
  };
  for (const TCase& C : Cases) {
    const auto L = Path(C.Steps);
    EXPECT_EQ(ReadBeforeSetOnPath(*L), C.Read) << C.Name;
    EXPECT_EQ(UnknownUseBeforeSetOnPath(*L), C.Unknown) << C.Name;
  }
}

TEST(VariableAlertPaths, LastSetUnused) {
  struct TCase {
    const char* Name;
    std::initializer_list<TStep> Steps;
    bool Unused;
    TExpandedLine LastSetLine;  // -1: no write on the path
  };
  const TCase Cases[] = {
      {"only written", {{1, {K::kfSet}}}, true, 1},
      {"read after the last write", {{1, {K::kfSet}}, {2, {K::kfRead}}}, false, 1},
      {"written again after the read",
       {{1, {K::kfSet}}, {2, {K::kfRead}}, {3, {K::kfSet}}}, true, 3},
      {"neither written nor read", {{1, {K::kfAfterAt}}}, true, -1},
      {"read but never written", {{1, {K::kfRead}}}, false, -1},
      // Decided before the last write is looked for.
      {"only passed as var arguments", {{1, {K::kfVarParam, K::kfSet}}}, false, -1},
      {"written for a Windows routine's buffer", {{1, {K::kfSet, K::kfParamWinApiInfo}}}, false,
       1},
      {"empty path", {}, false, -1},
  };
  for (const TCase& C : Cases) {
    TRef LastSet;
    EXPECT_EQ(LastSetUnusedOnPath(*Path(C.Steps), LastSet), C.Unused) << C.Name;
    EXPECT_EQ(LastSet.Loc.Line, C.LastSetLine) << C.Name;
  }
}

}  // namespace
}  // namespace korvane
