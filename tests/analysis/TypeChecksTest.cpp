// The checks of type declarations: the first letters of ordinary,
// exception, pointer and interface types, the order of visibility
// sections, the GUIDs of interfaces and classes with several destructors,
// each on a fixture marked with its findings beside a quiet twin.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/MarkedFindings.h"
#include "engine/analysis/AnalysisGlobals.h"

namespace korvane::testing {
namespace {

class TypeChecksTest : public TCheckRunTest {};

TEST_F(TypeChecksTest, EachFixtureGivesTheFindingsMarkedOnItsLines) {
  const std::vector<std::string> Naming{"CONV1", "CONV2", "CONV3", "CONV4"};
  const std::vector<std::string> Guids{"STWA9", "STWA10"};
  const TMarkedCase Cases[] = {
      // Types named without their letter: an alias of Integer, a pointer
      // (not CONV1 too), classes, a class reference, a record, interfaces,
      // exception classes and a class reference to one. A name holding
      // "Exception", an attribute class and a co-class wrapper are no
      // CONV1; a "Co" class whose Create is no class function is. Nor is
      // a type whose kind is not known (an alias of a type not found) or a
      // class descending from one; a class of an undeclared ancestor is
      // judged by that ancestor's name.
      {"naming", "Naming.dpr", Naming},
      {"naming_quiet", "Naming.dpr", Naming},
      // Interfaces without a GUID, an alias judged by the interface it
      // denotes, a generic interface with one; a forward declaration is
      // judged on its full declaration, a dispinterface not at all, nor an
      // instance of a generic.
      {"guids", "Guids.dpr", Guids},
      {"guids_quiet", "Guids.dpr", Guids},
      // Two destructors in a class and in a record; one destructor beside
      // a class destructor is fine, and so are an alias of the class and a
      // descendant with one.
      {"destructors", "Destructors.dpr", {"WARN17"}},
      {"destructors_quiet", "Destructors.dpr", {"WARN17"}},
      // A more hidden section after a more visible one, in a class, a
      // record and an object type; a form class is exempt.
      {"visibility", "Visibility.dpr", {"CONV17"}},
      {"visibility_quiet", "Visibility.dpr", {"CONV17"}},
      // A generic class is judged where it is declared: neither its
      // instances nor an alias of one repeat its findings.
      {"generics", "Generics.dpr", {"CONV1", "CONV17", "WARN17"}},
      {"generics_quiet", "Generics.dpr", {"CONV1", "CONV17", "WARN17"}},
  };
  ExpectMarkedCases("types", Cases);
}

// The findings are made on the types, with the titles of the check table.
TEST_F(TypeChecksTest, FindingsNameTheTypeWithTheCheckTitle) {
  EXPECT_TRUE(ExpectFindingLines(
      CheckFixture("types", "guids", "Guids.dpr"), {"STWA9", "STWA10"},
      {"@1;IPlain = Interface;Guids.dpr;STWA10;Interface lacks GUID;4;2700",
       "@1;IPlainAlias = IPlain;Guids.dpr;STWA10;Interface lacks GUID;6;2700",
       "@1;IList<T> = Interface;Guids.dpr;STWA9;Generic interface has GUID;7;2684",
       "@1;IIntList = Interface;Guids.dpr;STWA10;Interface lacks GUID;12;2700",
       "@1;ILater = Interface;Guids.dpr;STWA10;Interface lacks GUID;18;2700"}));
  EXPECT_TRUE(ExpectFindingLines(
      CheckFixture("types", "destructors", "Destructors.dpr"), {"WARN17"},
      {"@1;TTwo = Class;Destructors.dpr;WARN17;Classes with more than one destructor;4;1670",
       "@1;TPlate = Record;Destructors.dpr;WARN17;Classes with more than one destructor;23;1670"}));
  EXPECT_TRUE(ExpectFindingLines(
      CheckFixture("types", "visibility", "Visibility.dpr"), {"CONV17"},
      {"@2;TBackwards = Class;Visibility.dpr;CONV17;Bad class visibility order;7;2470",
       "@2;TPair = Record;Visibility.dpr;CONV17;Bad class visibility order;35;2470",
       "@2;TOld = Object;Visibility.dpr;CONV17;Bad class visibility order;42;2470"}));
  EXPECT_TRUE(ExpectFindingLines(
      CheckFixture("types", "naming", "Naming.dpr"), {"CONV2", "CONV3", "CONV4"},
      {"@2;Int2 = Pointer;Naming.dpr;CONV3;Pointer types that do not start with \"P\";15;2330",
       "@2;Text = PAnsiChar;Naming.dpr;CONV3;Pointer types that do not start with \"P\";16;2330",
       "@2;Plain = Interface;Naming.dpr;CONV4;Interface types that do not start with "
       "\"I\";23;2340",
       "@2;Disp = Dispinterface;Naming.dpr;CONV4;Interface types that do not start with "
       "\"I\";26;2340",
       "@2;CustomError = Class;Naming.dpr;CONV2;Exception types that do not start with "
       "\"E\";29;2320",
       "@2;FaultClass = ClassRef;Naming.dpr;CONV2;Exception types that do not start with "
       "\"E\";31;2320"}));
}

}  // namespace
}  // namespace korvane::testing
