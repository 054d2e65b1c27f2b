#include <gtest/gtest.h>

#include "engine/core/XmlFile.h"
#include "engine/core/platform/TextFile.h"

using namespace korvane;

namespace {

const std::string kProject = std::string(KORVANE_FIXTURES_DIR) + "/platform/Project1.bdsproj";

TEST(XmlFileSimpleReader, GetTagValue) {
  TXmlFileSimpleReader xml(kProject);
  ASSERT_EQ(xml.Count(), 21);
  struct Case {
    const char* tag;
    int minLine, maxLine;
    const char* value;
  } cases[] = {
      {"ProjectVersion", -1, -1, "3.7"},
      {"Split", -1, -1, "default"},             // the value is on another line
      {"ProjectVersion", 5, 4, "default"},      // an empty range
      {"projectversion", -1, -1, "default"},    // case-sensitive
      {"Version", -1, -1, "False"},             // a prefix: VersionInfo matches
      {"Option", -1, -1, "Delphi.Personality"}, // "<Option>" alone holds no value
      {"Option", 5, 5, ""},                     // an empty value is a value
      {"Source", 0, 11, "default"},             // the qualifying line lies behind MaxLine
      {"Source", 12, -1, "Project1.dpr"},
      {"Source", 12, 1000, "Project1.dpr"},     // MaxLine kept within the lines
      {"ProjectVersion", 16, -1, "default"},
      {"ProjectVersion", 50, -1, "default"},
      {"Missing", -1, -1, "default"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(xml.GetTagValue(c.tag, "default", c.minLine, c.maxLine), c.value)
        << c.tag << " " << c.minLine << ".." << c.maxLine;
}

TEST(XmlFileSimpleReader, LineRules) {
  // Without a ">" the value starts at the tag name's last character.
  TXmlFileSimpleReader xml(std::vector<std::string>{"<Tag attr <x", "<Tag>a<b>c</b></Tag>"});
  EXPECT_EQ(xml.GetTagValue("Tag", "d"), "g attr ");
  EXPECT_EQ(xml.GetTagValue("Tag", "d", 1, 1), "a");
  TXmlFileSimpleReader empty(std::vector<std::string>{});
  EXPECT_EQ(empty.GetTagValue("Tag", "d"), "d");
}

TEST(XmlFileSimpleReader, MissingFileRaises) {
  EXPECT_THROW(TXmlFileSimpleReader("/nonexistent/Project1.bdsproj"), EFOpenError);
}

}  // namespace
