// What parsing records for the checks of object creation and of unit
// references (tests/fixtures/analysis/creation): the places where an
// instance of a class with abstract methods left open is created (with the
// class), where a constructor runs again on an existing object, and the
// unqualified references to a name that more than one used unit declares
// (with the element and the units). Each fixture runs through the code
// handler, so the entries are those the report pass finds: only reported
// modules and only statement code; the handler has dropped the entries of
// re-created objects and of unit references on lines whose marker
// suppresses them (the report's location test skips the others).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/AnalysisRunSupport.h"
#include "engine/analysis/AnalysisGlobals.h"
#include "engine/analysis/CodeHandler.h"
#include "engine/source/LocationTexts.h"
#include "engine/symbols/Element.h"
#include "source/ProjectTestSupport.h"

namespace korvane::testing {
namespace {

std::string CreationFixture(const std::string& Folder, const std::string& Main) {
  return std::string(KORVANE_FIXTURES_DIR) + "/analysis/creation/" + Folder + "/" + Main;
}

// "File(line)" of a location, the line as the user sees it.
std::string Place(const TLoc& Loc) {
  return std::filesystem::path(LocToFilePath(Loc)).filename().string() + "(" +
         std::to_string(LocToRealLine(Loc)) + ")";
}

std::string ObjectName(const IQuorList& Objs, std::int32_t I) {
  if (!Objs || I >= Objs->GetCount()) return "<missing>";
  const auto* E = static_cast<const TAbsElement*>(Objs->GetListValue(I));
  return E != nullptr ? E->Name() : "<nil>";
}

// Every entry of the three finding lists as "CHECK File(line) [object]
// [units]", sorted.
std::vector<std::string> ListEntries(const TCodeStructures& S) {
  std::vector<std::string> R;
  for (std::int32_t I = 0; I < S.AbsClassCreatedLoc->GetCount(); ++I)
    R.push_back("WARN26 " + Place(S.AbsClassCreatedLoc->GetLocation(I)) + " " +
                ObjectName(S.AbsClassCreatedObj, I));
  for (std::int32_t I = 0; I < S.BadObjCreate->GetCount(); ++I)
    R.push_back("WARN24 " + Place(S.BadObjCreate->GetLocation(I)));
  for (std::int32_t I = 0; I < S.AmbiguousUnitRefLoc->GetCount(); ++I) {
    const std::string Units = I < S.AmbiguousUnitRefUnits->GetCount()
                                  ? S.AmbiguousUnitRefUnits->Get(I)
                                  : std::string("<missing>");
    R.push_back("STWA2 " + Place(S.AmbiguousUnitRefLoc->GetLocation(I)) + " " +
                ObjectName(S.AmbiguousUnitRefObj, I) + " [" + Units + "]");
  }
  std::sort(R.begin(), R.end());
  return R;
}

struct TCase {
  const char* Folder;
  const char* Main;
  std::vector<std::string> Entries;
  // Folders (relative to the main file) whose modules are not reported.
  const char* ExcludedReportDirs = "";
};

const TCase kCases[] = {
    // A class whose abstract methods are not all overridden by it or by an
    // ancestor below the declaring one: its own, an ancestor's, one made
    // abstract again, one hidden without override, one overload of two, a
    // class method. Each creation is an entry of its own.
    {"abstract",
     "Abstract.dpr",
     {"WARN26 Abstract.dpr(11) TShape", "WARN26 Abstract.dpr(15) TRing",
      "WARN26 Abstract.dpr(19) TBlank", "WARN26 Abstract.dpr(21) THidden",
      "WARN26 Abstract.dpr(23) THalfPen", "WARN26 Abstract.dpr(27) TKind",
      "WARN26 Abstract.dpr(29) TShape"}},
    // Every abstract method overridden, a class reference, inherited
    // Create, a class declared abstract without abstract methods.
    {"abstract_quiet", "Abstract.dpr", {}},
    // A constructor called through an object: a variable, a parameter, a
    // field with and without Self, a property, Self in a method.
    {"recreate",
     "Recreate.dpr",
     {"WARN24 Recreate.dpr(16)", "WARN24 Recreate.dpr(20)", "WARN24 Recreate.dpr(24)",
      "WARN24 Recreate.dpr(8)",
      "WARN24 Things.pas(32)", "WARN24 Things.pas(33)", "WARN24 Things.pas(34)",
      "WARN24 Things.pas(35)"}},
    // inherited Create, a class type, a class reference, Self and a plain
    // Create in a constructor and in a class method, an old-style object,
    // the memory of a new object that NewInstance handed out.
    {"recreate_quiet", "Recreate.dpr", {}},
    // A constant, a routine, a type, a variable and an enumeration value
    // of two used units; the later unit's declaration is the element.
    {"unitref",
     "UnitRef.dpr",
     {"STWA2 UnitRef.dpr(11) Limit [Alpha, Beta]", "STWA2 UnitRef.dpr(12) Greet [Alpha, Beta]",
      "STWA2 UnitRef.dpr(13) Limit [Alpha, Beta]", "STWA2 UnitRef.dpr(14) TValue [Alpha, Beta]",
      "STWA2 UnitRef.dpr(15) Shared [Alpha, Beta]", "STWA2 UnitRef.dpr(16) tnLow [Alpha, Beta]"}},
    // Qualified names, the module's own declaration, overloads in both
    // units, a generic and a plain type of one name, a System name declared
    // once more, an alias of the other unit's type, a constant and an
    // enumeration value passed on from the other unit, a name of another
    // unit's implementation, references in declarations.
    {"unitref_quiet", "UnitRef.dpr", {}},
    // Three units of one name; two references on one line; a name of the
    // interface uses and one of the implementation uses; a unit's own
    // declaration of a name two used units declare; a constant an
    // earlier unit passes on from a later one; two aliases of a type no unit
    // was found for; an abstract generic and its concrete descendants;
    // suppressed lines; a module that is not reported.
    {"lists",
     "Lists.dpr",
     {"STWA2 Lists.dpr(15) Limit [One, Two, Three]", "STWA2 Lists.dpr(15) Limit [One, Two, Three]",
      "STWA2 Lists.dpr(16) Width [One, Three]", "STWA2 Split.pas(21) Depth [One, Two]",
      "WARN24 Lists.dpr(21)", "WARN24 Lists.dpr(21)", "WARN26 Lists.dpr(20) TCell",
      "WARN26 Lists.dpr(23) TCell", "WARN26 Lists.dpr(24) TBox<Integer>"},
     "lib"},
};

class CreationListsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Handler.reset();
    EXPECT_EQ(AnalysisGlobals, nullptr);
  }

  void Run(const TCase& C) {
    Handler = std::make_unique<TCodeHandler>(nullptr, false, nullptr, TUpdateCaptionProc(),
                                             TUpdateCounterProc(), true);
    TParserOptions O;
    InitParserOptions(O);
    SetDefaultParserOptions(O, true);
    O.Compiler = TCompilerVersion::D12Win32;
    O.ExcludedReportDirs = C.ExcludedReportDirs;
    O.MainSourcePath = CreationFixture(C.Folder, C.Main);
    std::string Config;
    Handler->BeforeWork(O.MainSourcePath, Config, O, true, true, "BRVOFF");
    Handler->Parse();
  }

  IsolatedIde Ide;
  std::unique_ptr<TCodeHandler> Handler;
};

TEST_F(CreationListsTest, EachFixtureFillsTheListsWithItsEntries) {
  for (const TCase& C : kCases) {
    Run(C);
    EXPECT_EQ(ListEntries(Handler->Structures()), C.Entries) << C.Folder;
    Handler.reset();
  }
}

}  // namespace
}  // namespace korvane::testing
