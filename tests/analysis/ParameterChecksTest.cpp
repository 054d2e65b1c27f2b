// The checks of formal parameters through whole runs
// (tests/fixtures/analysis/params): each fixture marks the findings its
// lines must get, and its quiet twin beside it (the same code mended, or
// with the exemption in place) must get none.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "analysis/MarkedFindings.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/ParameterChecks.h"
#include "engine/symbols/RefList.h"
#include "shared/AnalyzerOptions.h"

namespace korvane::testing {
namespace {

std::string ParamsFixture(const std::string& Folder, const std::string& Main) {
  return std::string(KORVANE_FIXTURES_DIR) + "/analysis/params/" + Folder + "/" + Main;
}

const std::vector<std::string> kAlerts = {"WARN9", "WARN10", "WARN11", "WARN12", "WARN13",
                                          "WARN51"};
const std::vector<std::string> kAll = {"WARN9",  "WARN10", "WARN11", "WARN12", "WARN13",
                                       "WARN51", "OPTI1",  "OPTI2",  "OPTI3",  "OPTI8"};
const std::vector<std::string> kConst = {"OPTI1", "OPTI2", "OPTI3"};
const std::vector<std::string> kPrefixes = {"CONV24", "CONV25", "CONV26", "CONV27"};

struct TCase {
  const char* Folder;
  const char* Main;
  const std::vector<std::string>& Checks;
};

// Each folder F is run, then F_quiet.
const TCase kCases[] = {
    // Var parameters only read: an Integer, a record none of whose fields
    // is written, an object reference, a short string. Quiet: each set (a
    // field of the record is enough); a long string is managed.
    {"warn9", "VarNeverSet.dpr", kAll},
    // A var parameter read and passed to a routine not known; a string too.
    {"warn10", "PassedOn.dpr", kAll},
    // A value parameter assigned, passed to a routine not known, an
    // interface by value.
    {"value_params", "ValueParams.dpr", kAll},
    // An out parameter set on one branch only, read before it is set on
    // one path, left unset by an early exit. Quiet: a path that raises
    // need not set it; a routine without code (external, interface method,
    // procedural type) is not judged.
    {"warn51", "OutParams.dpr", kAll},
    // A var parameter set before any read on every path (typed, untyped,
    // a dynamic array made anew, a pointer). Quiet: set on one branch only
    // and read after; an element of an array written; written through the
    // pointer.
    {"opti8", "VarToOut.dpr", kAll},
    // String, wide string, record, static and open array value parameters
    // only read. Quiet: const, or handed on as a var argument (which sets
    // them).
    {"missing_const", "MissingConst.dpr", kConst},
    // Exemptions, the twin without the exemption first: a form method
    // whose first parameter is Sender; a plain method assigned to an event;
    // a message handler and a dynamic method; a virtual method that a
    // descendant overrides; an override; methods of a class implementing
    // an interface; a var parameter whose address is taken; one passed to
    // FreeAndNil of a SysUtils unit.
    {"event_handler", "Handlers.dpr", kAll},
    {"assigned", "Assigned.dpr", kAll},
    // Routines taken as values of a procedural type: named in a table,
    // handed on as an argument (also to a routine not known), assigned.
    {"proc_value", "Table.dpr", kAll},
    {"message", "Messages.dpr", kAlerts},
    {"virtual", "Virtuals.dpr", kAlerts},
    {"override", "Overrides.dpr", kAll},
    {"interface", "Implements.dpr", kAll},
    {"address", "Address.dpr", kAlerts},
    {"freeandnil", "Release.dpr", kAlerts},
    // A var parameter changed in place without a set: a method of the
    // record called on it, handed on through a typecast; one that may be
    // managed: a type known only by name, a variant.
    {"in_place", "InPlace.dpr", kAlerts},
    // 64 paths through the routine are followed; 128 are too many, and a
    // routine not followed gets no finding that needs its paths.
    {"complex", "Complex.dpr", kAll},
};

class ParameterChecksTest : public TCheckRunTest {};

TEST_F(ParameterChecksTest, EachFixtureGivesItsMarkedFindingsAndItsQuietTwinNone) {
  for (const TCase& C : kCases) {
    for (const std::string& Folder : {std::string(C.Folder), std::string(C.Folder) + "_quiet"}) {
      const std::string Main = ParamsFixture(Folder, C.Main);
      EXPECT_TRUE(ExpectMarkedFindings(Main, C.Checks)) << Folder;
    }
  }
}

TEST_F(ParameterChecksTest, QuietTwinsHoldNoMarks) {
  for (const TCase& C : kCases) {
    const std::string Quiet = ParamsFixture(std::string(C.Folder) + "_quiet", "");
    EXPECT_TRUE(MarkedFindingsIn(Quiet).empty()) << Quiet;
    EXPECT_FALSE(MarkedFindingsIn(ParamsFixture(C.Folder, "")).empty()) << C.Folder;
  }
}

// The prefix of each passing kind is compared with the name as declared,
// letter case included; typed and untyped parameters of a kind share one
// check.
TEST_F(ParameterChecksTest, ParameterPrefixesAreComparedCaseSensitively) {
  TRunArgs Args;
  lvx::SetOptionText(Args.Options.PrefixCONV24, "A");
  lvx::SetOptionText(Args.Options.PrefixCONV25, "A");
  lvx::SetOptionText(Args.Options.PrefixCONV26, "A");
  lvx::SetOptionText(Args.Options.PrefixCONV27, "A");
  for (const char* Folder : {"prefix", "prefix_quiet"})
    EXPECT_TRUE(ExpectMarkedFindings(ParamsFixture(Folder, "Prefixes.dpr"), kPrefixes, Args))
        << Folder;
}

// The exact lines of a few findings: title, element and the line of the
// parameter's declaration (a method's in its class).
TEST_F(ParameterChecksTest, FindingsNameTheParameterOnItsDeclarationLine) {
  EXPECT_TRUE(ExpectFindingLines(
      ParamsFixture("interface", "Implements.dpr"), {"WARN9", "WARN10", "OPTI1", "OPTI8"},
      {"@1;N : Integer;Implements.dpr;WARN9;Var parameters that are used, but never set;10;1590",
       "@3;S : UnicodeString;Implements.dpr;OPTI1;Missing \"const\" for unmodified string "
       "parameter;11;2220",
       "@3;Value : Integer;Implements.dpr;OPTI8;Parameter is \"var\", can be changed to "
       "\"out\";12;2290",
       "@1;N : Integer;Implements.dpr;WARN10;Var parameters that are used, but possibly never "
       "set (ref/set by unknown subprograms);13;1600"}));
}

// The path test of WARN51 on reference lists of one path written out by
// hand.
TEST(ParameterCheckPaths, OutParamUnsetOnPath) {
  using K = TKindType;
  struct TCase {
    const char* Name;
    std::initializer_list<std::initializer_list<K>> Refs;
    bool Raises;
    bool Unset;
  };
  const TCase Cases[] = {
      {"nothing on the path", {}, false, true},
      {"nothing on a path that raises", {}, true, false},
      {"set", {{K::kfSet}}, false, false},
      {"read, then set", {{K::kfRead}, {K::kfSet}}, false, true},
      {"set, then read", {{K::kfSet}, {K::kfRead}}, false, false},
      // Read and set in one reference: a set.
      {"read and set at once", {{K::kfRead, K::kfSet}}, false, false},
      {"a safe read, then set", {{K::kfRead, K::kfSafeRead}, {K::kfSet}}, false, false},
      {"read through a typecast, then set", {{K::kfRead, K::kfTypecasted}, {K::kfSet}}, false,
       false},
      {"handed as an out argument", {{K::kfSet, K::kfOutParam}}, false, false},
      // A routine not known, or its address taken, may set it.
      {"handed to a routine not known", {{K::kfRead, K::kfUnkParam}}, false, false},
      {"address taken", {{K::kfRead, K::kfAfterAt, K::kfSafeRead}}, false, false},
      {"read, then handed to a routine not known",
       {{K::kfRead}, {K::kfRead, K::kfUnkParam}}, false, true},
      {"read on a path that raises", {{K::kfRead}}, true, false},
  };
  for (const TCase& C : Cases) {
    auto L = std::make_unique<TRefList>(8, 0);
    TExpandedLine Line = 1;
    for (const auto& Kinds : C.Refs) {
      TRef R;
      R.Loc = TLoc{2, Line++};
      for (K Kind : Kinds) R.Kind.Include(Kind);
      L->Add(R);
    }
    L->SetHasRaise(C.Raises);
    EXPECT_EQ(OutParamUnsetOnPath(*L), C.Unset) << C.Name;
  }
}

}  // namespace
}  // namespace korvane::testing
