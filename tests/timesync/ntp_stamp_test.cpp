#include "timesync/ntp_stamp.h"

#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

#include "fakes/fake_clock.h"

namespace orvalin {
namespace {

SystemTime Utc(int y, int mo, int d, int h, int mi, int s, int ms) {
  return SystemTime{y, mo, 0, d, h, mi, s, ms};
}

std::string Show(NtpStamp stamp) {
  return std::to_string(stamp.Seconds()) + ":" + std::to_string(stamp.Fraction());
}

std::string Show(const SystemTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d dow %d", t.year, t.month,
                t.day, t.hour, t.minute, t.second, t.milliseconds, t.day_of_week);
  return text;
}

// Shortest text that reads back as the same double.
std::string Show(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string Show(CalendarDate date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

struct StampCase {
  const char* name;
  std::function<std::string()> actual;
  const char* expected;
};

// The middle of the first era (1968-01-20 03:14:08): stamps read near it are read as
// 1900 to 2036, their face value.
constexpr UtcNow kNear1968{2147483648 - 2208988800, 0};
// 2026-06-01 00:00:00, a time of this era's last years.
constexpr UtcNow kNear2026{1780272000, 0};

testing::FakeClock ClockAt(std::int64_t unix_seconds, int ms) {
  testing::FakeClock clock;
  clock.now = {unix_seconds, ms};
  return clock;
}

const StampCase kStampCases[] = {
    {"1900 is stamp zero",
     [] { return Show(NtpStamp::FromSystemTime(Utc(1900, 1, 1, 0, 0, 0, 0))); }, "0:0"},
    {"1970 is the Unix epoch",
     [] { return Show(NtpStamp::FromSystemTime(Utc(1970, 1, 1, 0, 0, 0, 0))); }, "2208988800:0"},
    {"last second of the era",
     [] { return Show(NtpStamp::FromSystemTime(Utc(2036, 2, 7, 6, 28, 15, 0))); }, "4294967295:0"},
    {"2036 wraps to zero",
     [] { return Show(NtpStamp::FromSystemTime(Utc(2036, 2, 7, 6, 28, 16, 0))); }, "0:0"},
    {"500 ms is half of 2^32",
     [] { return Show(NtpStamp::FromSystemTime(Utc(2016, 12, 5, 15, 6, 0, 500))); },
     "3689939160:2147483648"},
    {"milliseconds out of range are clamped",
     [] { return Show(NtpStamp::FromSystemTime(Utc(1900, 1, 1, 0, 0, 0, 1000))); }, "0:4290672329"},
    {"Now reads the clock's UTC", [] { return Show(NtpStamp::Now(ClockAt(0, 0))); },
     "2208988800:0"},
    {"Now keeps the milliseconds", [] { return Show(NtpStamp::Now(ClockAt(-2208988800, 500))); },
     "0:2147483648"},
    {"stamp 0 is a Monday in 1900", [] { return Show(NtpStamp(0, 0).ToSystemTime(kNear1968)); },
     "1900-01-01 00:00:00.000 dow 1"},
    {"stamp 4294967295 is 2036-02-07",
     [] { return Show(NtpStamp(4294967295, 0).ToSystemTime(kNear1968)); },
     "2036-02-07 06:28:15.000 dow 4"},
    {"half a second reads as 500 ms",
     [] { return Show(NtpStamp(0, 2147483648).ToSystemTime(kNear1968)); },
     "1900-01-01 00:00:00.500 dow 1"},
    {"fraction just below the carry is 999 ms",
     [] { return Show(NtpStamp(0, 4292819811).ToSystemTime(kNear1968)); },
     "1900-01-01 00:00:00.999 dow 1"},
    {"fraction rounding to 1000 ms carries into the second",
     [] { return Show(NtpStamp(59, 4292819812).ToSystemTime(kNear1968)); },
     "1900-01-01 00:01:00.000 dow 1"},
    {"carry at the end of the era goes on into the next",
     [] { return Show(NtpStamp(4294967295, 4294967295).ToSystemTime(kNear1968)); },
     "2036-02-07 06:28:16.000 dow 4"},
    {"stamp 0 read near 2026 is the 2036 wrap",
     [] { return Show(NtpStamp(0, 0).ToSystemTime(kNear2026)); }, "2036-02-07 06:28:16.000 dow 4"},
    {"a 2076 stamp read near 2026 is 2076",
     [] {
       return Show(NtpStamp::FromSystemTime(Utc(2076, 6, 1, 12, 0, 0, 0)).ToSystemTime(kNear2026));
     },
     "2076-06-01 12:00:00.000 dow 1"},
    {"a 1990 stamp read near 2026 stays in 1990",
     [] {
       return Show(NtpStamp::FromSystemTime(Utc(1990, 6, 1, 12, 0, 0, 0)).ToSystemTime(kNear2026));
     },
     "1990-06-01 12:00:00.000 dow 5"},
    {"wire form is big-endian",
     [] {
       const auto wire = NtpStamp(0x01020304, 0x05060708).ToNetwork();
       std::string hex;
       for (const auto b : wire)
         hex += std::to_string(b) + " ";
       return hex;
     },
     "1 2 3 4 5 6 7 8 "},
    {"wire form reads back",
     [] {
       const auto wire = NtpStamp(3689942760, 123456789).ToNetwork();
       return Show(NtpStamp::FromNetwork(wire));
     },
     "3689942760:123456789"},
    {"SecondsSince of equal stamps",
     [] { return Show(NtpStamp(7, 9).SecondsSince(NtpStamp(7, 9))); }, "0"},
    {"SecondsSince uses the 2^32 - 1 scale",
     [] { return Show(NtpStamp(7, 2147483648).SecondsSince(NtpStamp(7, 0))); },
     "0.5000000001164153"},
    {"SecondsSince a later stamp is negative",
     [] { return Show(NtpStamp(7, 0).SecondsSince(NtpStamp(8, 0))); }, "-1"},
    {"SecondsSince across the 2036 wrap",
     [] { return Show(NtpStamp(5, 0).SecondsSince(NtpStamp(4294967291, 0))); }, "10"},
    {"SecondsSince back across the 2036 wrap",
     [] { return Show(NtpStamp(4294967291, 0).SecondsSince(NtpStamp(5, 0))); }, "-10"},
    {"SecondsSince from 2026 to 2076",
     [] {
       return Show(NtpStamp::FromSystemTime(Utc(2076, 6, 1, 12, 0, 0, 0))
                       .SecondsSince(NtpStamp::FromSystemTime(Utc(2026, 6, 1, 12, 0, 0, 0))));
     },
     "1577923200"},
    {"SecondsSince across the fraction",
     [] { return Show(NtpStamp(10, 0).SecondsSince(NtpStamp(8, 2147483648))); },
     "1.5000000001164153"},
    {"AddSeconds(0.5) adds 2^32 - 1 halves", [] { return Show(NtpStamp(7, 0).AddSeconds(0.5)); },
     "7:2147483647"},
    {"AddSeconds(-1.25) borrows", [] { return Show(NtpStamp(7, 0).AddSeconds(-1.25)); },
     "5:3221225473"},
    {"AddSeconds carries a full fraction",
     [] { return Show(NtpStamp(7, 3221225472).AddSeconds(0.5)); }, "8:1073741823"},
    {"AddSeconds(-0.0) changes nothing", [] { return Show(NtpStamp(7, 9).AddSeconds(-0.0)); },
     "7:9"},
    {"AddSeconds ignores a NaN shift",
     [] { return Show(NtpStamp(7, 9).AddSeconds(std::numeric_limits<double>::quiet_NaN())); },
     "7:9"},
    {"AddSeconds wraps whole eras",
     [] { return Show(NtpStamp(7, 0).AddSeconds(4294967296.0 + 3)); }, "10:0"},
    {"AddSeconds leaves the stamp itself alone",
     [] {
       const NtpStamp stamp(7, 0);
       (void)stamp.AddSeconds(100.0);
       return Show(stamp);
     },
     "7:0"},
    {"day number of 1900-01-01", [] { return std::to_string(DayNumberFromDate(1900, 1, 1)); },
     "2415021"},
    {"day number of 1970-01-01", [] { return std::to_string(DayNumberFromDate(1970, 1, 1)); },
     "2440588"},
    {"day number of 2000-01-01", [] { return std::to_string(DayNumberFromDate(2000, 1, 1)); },
     "2451545"},
    {"day number of 2036-02-07", [] { return std::to_string(DayNumberFromDate(2036, 2, 7)); },
     "2464731"},
    {"1900 has no 29 February",
     [] { return Show(DateFromDayNumber(DayNumberFromDate(1900, 2, 29))); }, "1900-03-01"},
    {"2000 has a 29 February", [] { return Show(DateFromDayNumber(2451545 + 59)); }, "2000-02-29"},
    {"date of 2464731", [] { return Show(DateFromDayNumber(2464731)); }, "2036-02-07"},
};

class StampCaseTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(StampCaseTest, GivesTheExpectedValue) {
  EXPECT_EQ(GetParam().actual(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(NtpStamp, StampCaseTest, ::testing::ValuesIn(kStampCases),
                         [](const auto& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) {
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

TEST(NtpStamp, EveryMillisecondSurvivesTheRoundTrip) {
  for (int ms = 0; ms < 1000; ++ms) {
    const SystemTime back =
        NtpStamp::FromSystemTime(Utc(2016, 12, 5, 15, 6, 59, ms)).ToSystemTime(kNear2026);
    ASSERT_EQ(Show(back), Show(SystemTime{2016, 12, 1, 5, 15, 6, 59, ms})) << ms << " ms";
  }
}

TEST(NtpStamp, DayNumbersAreInversesOverTheWholeEra) {
  for (std::int32_t j = 2415021; j <= 2464731; ++j) {
    const CalendarDate date = DateFromDayNumber(j);
    ASSERT_EQ(DayNumberFromDate(date.year, date.month, date.day), j) << Show(date);
  }
}

TEST(NtpStamp, MillisecondFractionEntries) {
  EXPECT_EQ(MillisecondFraction[0], 0u);
  EXPECT_EQ(MillisecondFraction[1], 4294967u);
  EXPECT_EQ(MillisecondFraction[2], 8589935u);
  EXPECT_EQ(MillisecondFraction[3], 12884902u);
  EXPECT_EQ(MillisecondFraction[500], 2147483648u);
  EXPECT_EQ(MillisecondFraction[999], 4290672329u);
}

}  // namespace
}  // namespace orvalin
