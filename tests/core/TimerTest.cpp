#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/StringUtils.h"
#include "engine/core/Timer.h"

using namespace korvane;
using namespace std::chrono_literals;

TEST(TimeMeasurer, RatioText) {
  struct Case {
    long long ms;
    double dividend;
    const char* text;
  } cases[] = {
      {0, 1000, ""},                              // no whole millisecond yet
      {1500, 3000, "1.50\xC2\xB0" "2000"},
      {2000, 12345, "2.00\xC2\xB0" "6173"},       // 6172.5 rounds away from zero
      {125, 10, "0.13\xC2\xB0" "80"},
      {1, 0, "0.00\xC2\xB0" "0"},
      {1, 5, "0.00\xC2\xB0" "5000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ElapsedTimeRatioString(c.ms, c.dividend), c.text) << c.ms << " " << c.dividend;
}

TEST(TimeMeasurer, MeasuresFromItsStart) {
  auto start = TTimeMeasurer::TClock::now();
  TTimeMeasurer m(start);
  EXPECT_EQ(m.GetElapsedTimeRatioString(100, start), "");
  EXPECT_EQ(m.GetElapsedTimeRatioString(100, start + 999us), "");
  EXPECT_EQ(m.GetElapsedTimeRatioString(100, start + 2s), "2.00\xC2\xB0" "50");

  // The code handler's split into seconds and lines per second.
  std::string r = m.GetElapsedTimeRatioString(100, start + 4s);
  EXPECT_EQ(StrBeforeChar(U'\u00B0', r), "4.00");
  EXPECT_EQ(StrAfterChar(U'\u00B0', r), "25");
}

TEST(TimeMeasurer, StartAndEnd) {
  std::unique_ptr<TTimeMeasurer> m;
  StartTimeMeasurer(m);
  ASSERT_TRUE(m);
  std::string r = EndTimeMeasurer(m, 10);
  EXPECT_FALSE(m);
  // Either nothing (under a millisecond) or seconds, the sign and a rate.
  if (!r.empty()) {
    EXPECT_NE(r.find("\xC2\xB0"), std::string::npos);
  }
  EXPECT_EQ(EndTimeMeasurer(m, 10), "");
}
