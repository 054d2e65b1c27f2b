// The checks of property declarations (the fields and methods their read
// and write specifiers name, event property names, accessor visibility,
// array properties used in methods, a property used in its own accessor)
// and of class fields (their section, their name, zero values given in a
// constructor, a use confined to one method), on fixtures marked with
// their findings, each beside a quiet twin without the fault.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/MarkedFindings.h"
#include "engine/analysis/AnalysisGlobals.h"

namespace korvane::testing {
namespace {

class PropertyFieldChecksTest : public TCheckRunTest {};

TEST_F(PropertyFieldChecksTest, EachFixtureGivesTheFindingsMarkedOnItsLines) {
  const TMarkedCase Cases[] = {
      // A class field without "F" that a property reads or writes, found on
      // the field; a record's field is never one.
      {"conv6", "Exposed.dpr", {"CONV6"}},
      {"conv6_quiet", "Exposed.dpr", {"CONV6"}},
      // Writable properties of a method pointer type (declared of object,
      // also through an alias), and one written through a method assigned
      // as a handler, whose names start with none of On, Before, After; a
      // plain procedural type and a read-only method pointer make no event
      // property.
      {"conv7", "Events.dpr", {"CONV7"}},
      {"conv7_quiet", "Events.dpr", {"CONV7"}},
      // A getter without "Get", a setter without "Set", case ignored.
      {"accessor_names", "Names.dpr", {"CONV8", "CONV9"}},
      {"accessor_names_quiet", "Names.dpr", {"CONV8", "CONV9"}},
      // A public setter; a protected and a strict private one are hidden,
      // and so is a private getter.
      {"conv14", "Visible.dpr", {"CONV14"}},
      {"conv14_quiet", "Visible.dpr", {"CONV14"}},
      // Array properties used in a method of their class and of a
      // descendant; one used only by a plain routine, a plain property used
      // in a method.
      {"opti4", "ArrayProps.dpr", {"OPTI4"}},
      {"opti4_quiet", "ArrayProps.dpr", {"OPTI4"}},
      // A getter that reads its own property, a setter that sets its own.
      {"stwa1", "OwnAccessor.dpr", {"STWA1"}},
      {"stwa1_quiet", "OwnAccessor.dpr", {"STWA1"}},
      // Read and write specifiers naming two fields; the same field, or a
      // field and a method, are no mismatch.
      {"warn45", "Specifiers.dpr", {"WARN45"}},
      {"warn45_quiet", "Specifiers.dpr", {"WARN45"}},
      // Public fields, a strict protected one (CONV5, not CONV22) and a
      // protected one only its own class uses; a protected one used by a
      // descendant's method or reached through a descendant's object, a
      // private, a strict private one and a class variable are quiet.
      {"sections", "Sections.dpr", {"CONV5", "CONV22", "CONV23"}},
      {"sections_quiet", "Sections.dpr", {"CONV5", "CONV22", "CONV23"}},
      // A form's component fields (named by its form file) are never
      // reported; the same fields without a form object are.
      {"form", "FormApp.dpr", {"CONV5", "CONV22", "CONV23", "REDU17"}},
      {"form_quiet", "FormApp.dpr", {"CONV5", "CONV22", "CONV23", "REDU17"}},
      // Zero, the empty string and False given in a constructor; after the
      // field went to a routine not known, possibly. A record's field is
      // not set for nothing.
      {"zero_init", "ZeroInit.dpr", {"REDU8", "REDU9"}},
      {"zero_init_quiet", "ZeroInit.dpr", {"REDU8", "REDU9"}},
      // Fields used in one method only and written there first; one read
      // first, one also used by a local routine of the method, and one a
      // property exposes are quiet.
      {"single_method", "SingleMethod.dpr", {"REDU17"}},
      {"single_method_quiet", "SingleMethod.dpr", {"REDU17"}},
  };
  ExpectMarkedCases("props", Cases);
}

TEST_F(PropertyFieldChecksTest, FindingsNameTheElementTheyAreAbout) {
  struct TCase {
    const char* Folder;
    const char* Main;
    std::vector<std::string> Checks;
    std::vector<std::string> Expected;
  };
  const TCase Cases[] = {
      // Found through the properties, reported on the fields, at their own
      // lines.
      {"conv6",
       "Exposed.dpr",
       {"CONV6"},
       {"@2;Value2 : Integer;Exposed.dpr;CONV6;Class fields that are exposed by properties "
        "(read/write) but do not start with \"F\";6;2360",
        "@2;Value3 : Integer;Exposed.dpr;CONV6;Class fields that are exposed by properties "
        "(read/write) but do not start with \"F\";8;2360"}},
      // One finding per visible accessor, the read accessor first although
      // the write accessor is declared before it.
      {"conv14_order",
       "Order.dpr",
       {"CONV14"},
       {"@2;GetWidth;Order.dpr;CONV14;Property access methods that are not "
        "private/protected;9;2440",
        "@2;SetWidth;Order.dpr;CONV14;Property access methods that are not "
        "private/protected;8;2440"}},
      {"conv7",
       "Events.dpr",
       {"CONV7"},
       {"@2;Click : TNotifyEvent;Events.dpr;CONV7;Properties to method pointers that do not "
        "start with \"On/Before/After\";18;2370",
        "@2;Changed : TChangeEvent;Events.dpr;CONV7;Properties to method pointers that do not "
        "start with \"On/Before/After\";21;2370",
        "@2;Listener : TObject;Events.dpr;CONV7;Properties to method pointers that do not "
        "start with \"On/Before/After\";26;2370"}},
  };
  for (const TCase& C : Cases)
    EXPECT_TRUE(ExpectFindingLines(CheckFixture("props", C.Folder, C.Main), C.Checks, C.Expected))
        << C.Folder;
}

}  // namespace
}  // namespace korvane::testing
