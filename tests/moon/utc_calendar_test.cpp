#include "moon/utc_calendar.h"

#include <gtest/gtest.h>

#include <ctime>
#include <random>

namespace orvalin {
namespace {

TEST(UtcCalendarTest, BreaksDownKnownInstants) {
  struct Case {
    const char* name;
    std::int64_t seconds;
    UtcFields want;
  };
  const Case cases[] = {
      {"epoch", 0, {1970, 1, 1, 0, 0, 0}},
      {"second before the epoch", -1, {1969, 12, 31, 23, 59, 59}},
      {"last second of a day", 1797292799, {2026, 12, 14, 23, 59, 59}},
      {"midnight", 1797292800, {2026, 12, 15, 0, 0, 0}},
      {"leap day 2000", 951782400, {2000, 2, 29, 0, 0, 0}},
      {"no leap day 2100", 4107542400, {2100, 3, 1, 0, 0, 0}},
      {"1900 March", -2203891200, {1900, 3, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const UtcFields t = BreakDownUtc(c.seconds);
    EXPECT_EQ(t.year, c.want.year) << c.name;
    EXPECT_EQ(t.month, c.want.month) << c.name;
    EXPECT_EQ(t.day, c.want.day) << c.name;
    EXPECT_EQ(t.hour, c.want.hour) << c.name;
    EXPECT_EQ(t.minute, c.want.minute) << c.name;
    EXPECT_EQ(t.second, c.want.second) << c.name;
    EXPECT_EQ(SecondsFromUtc(t), c.seconds) << c.name;
  }
}

TEST(UtcCalendarTest, AgreesWithGmtimeOverTwoCenturies) {
  std::mt19937_64 random(20261214);
  std::uniform_int_distribution<std::int64_t> seconds(-2208988800, 4102444799);  // 1900..2099
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t s = seconds(random);
    const std::time_t t = static_cast<std::time_t>(s);
    std::tm tm{};
    ASSERT_NE(gmtime_r(&t, &tm), nullptr);
    const UtcFields f = BreakDownUtc(s);
    ASSERT_EQ(f.year, tm.tm_year + 1900) << s;
    ASSERT_EQ(f.month, tm.tm_mon + 1) << s;
    ASSERT_EQ(f.day, tm.tm_mday) << s;
    ASSERT_EQ(f.hour * 3600 + f.minute * 60 + f.second,
              tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec)
        << s;
  }
}

TEST(UtcCalendarTest, UtHoursUseWholeSeconds) {
  EXPECT_DOUBLE_EQ(UtHours({2026, 12, 14, 23, 59, 59}), 23.0 + 3599.0 / 3600.0);
  EXPECT_EQ(UtHours({2026, 12, 15, 0, 0, 0}), 0.0);
  EXPECT_EQ(UtHours({2026, 12, 15, 16, 30, 0}), 16.5);
}

}  // namespace
}  // namespace orvalin
