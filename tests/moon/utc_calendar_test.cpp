#include "moon/utc_calendar.h"

#include <gtest/gtest.h>

#include <chrono>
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

// The standard library's proleptic Gregorian calendar, which (unlike gmtime on Windows)
// also covers the instants before 1970.
TEST(UtcCalendarTest, AgreesWithTheStandardCalendarOverTwoCenturies) {
  using namespace std::chrono;
  std::mt19937_64 random(20261214);
  std::uniform_int_distribution<std::int64_t> seconds(-2208988800, 4102444799);  // 1900..2099
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t s = seconds(random);
    const sys_seconds instant{std::chrono::seconds(s)};
    const sys_days day = floor<days>(instant);
    const year_month_day date{day};
    const UtcFields f = BreakDownUtc(s);
    ASSERT_EQ(f.year, static_cast<int>(date.year())) << s;
    ASSERT_EQ(f.month, static_cast<int>(static_cast<unsigned>(date.month()))) << s;
    ASSERT_EQ(f.day, static_cast<int>(static_cast<unsigned>(date.day()))) << s;
    ASSERT_EQ(f.hour * 3600 + f.minute * 60 + f.second, (instant - day).count()) << s;
  }
}

TEST(UtcCalendarTest, UtHoursUseWholeSeconds) {
  EXPECT_DOUBLE_EQ(UtHours({2026, 12, 14, 23, 59, 59}), 23.0 + 3599.0 / 3600.0);
  EXPECT_EQ(UtHours({2026, 12, 15, 0, 0, 0}), 0.0);
  EXPECT_EQ(UtHours({2026, 12, 15, 16, 30, 0}), 16.5);
}

}  // namespace
}  // namespace orvalin
