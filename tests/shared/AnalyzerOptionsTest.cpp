// The options record's text fields, as filler and engine use them.
#include "shared/AnalyzerOptions.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace lvx {
namespace {

TEST(AnalyzerOptionsTest, ZeroRecordReadsAsEmpty) {
  TLvxAnalyzerOptions options;
  std::memset(&options, 0, sizeof options);
  EXPECT_EQ(OptionText(options.ExcludedDirs), "");
  EXPECT_EQ(OptionText(options.IFExpressions), "");
  EXPECT_EQ(OptionText(options.SubprogramDisplay), "");
  EXPECT_EQ(OptionText(options.SuppressedLineMarker), "");
  EXPECT_EQ(OptionText(options.PrefixCONV27), "");
  EXPECT_FALSE(OptionFlag(options.AlertsEnabled));
  EXPECT_TRUE(OptionFlag(2));
}

TEST(AnalyzerOptionsTest, FullLengthTextsAreReadWhole) {
  TLvxAnalyzerOptions options{};
  const std::string dirs(4096, 'd');
  EXPECT_TRUE(SetOptionText(options.ExcludedDirs, dirs));
  EXPECT_EQ(options.ExcludedDirs[4096], u'\0');
  EXPECT_EQ(OptionText(options.ExcludedDirs), dirs);
  const std::string word(64, 'w');
  EXPECT_TRUE(SetOptionText(options.SubprogramDisplay, word));
  EXPECT_EQ(OptionText(options.SubprogramDisplay), word);
}

TEST(AnalyzerOptionsTest, TextsAreCutToTheirArraysAndEndInNul) {
  TLvxAnalyzerOptions options{};
  EXPECT_FALSE(SetOptionText(options.SuppressedLineMarker, std::string(70, 'm')));
  EXPECT_EQ(OptionText(options.SuppressedLineMarker), std::string(64, 'm'));
  EXPECT_EQ(options.SuppressedLineMarker[64], u'\0');
  // A character outside the basic plane is never cut in halves.
  const std::string emoji = "\xF0\x9F\x98\x80";
  std::string text(63, 'a');
  text += emoji;
  EXPECT_FALSE(SetOptionText(options.PrefixCONV24, text));
  EXPECT_EQ(OptionText(options.PrefixCONV24), std::string(63, 'a'));
  EXPECT_TRUE(SetOptionText(options.PrefixCONV25, std::string(62, 'a') + emoji));
  EXPECT_EQ(OptionText(options.PrefixCONV25), std::string(62, 'a') + emoji);
  // Writing a shorter text clears what a longer one left behind.
  EXPECT_TRUE(SetOptionText(options.PrefixCONV25, "p"));
  EXPECT_EQ(options.PrefixCONV25[1], u'\0');
  EXPECT_EQ(options.PrefixCONV25[5], u'\0');
}

TEST(AnalyzerOptionsTest, TextWithoutNulStopsAtTheEndOfItsArray) {
  TLvxAnalyzerOptions options{};
  for (char16_t& c : options.SubprogramDisplay) c = u'x';
  options.SuppressedLineMarker[0] = u'y';  // the next field
  EXPECT_EQ(OptionText(options.SubprogramDisplay), std::string(65, 'x'));
}

}  // namespace
}  // namespace lvx
