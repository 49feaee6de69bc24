#include "moon/time_scales.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvalin {
namespace {

double TtMinusUtcSeconds(const EphemerisTime& t) {
  return ((t.tt.whole - t.utc.whole) + (t.tt.fraction - t.utc.fraction)) * 86400.0;
}

TEST(TimeScalesTest, LeapSecondTableAgreesWithErfa) {
  for (int year = 1972; year <= 2026; ++year) {
    for (int month = 1; month <= 12; ++month) {
      double erfa_seconds = 0.0;
      ASSERT_GE(eraDat(year, month, 1, 0.0, &erfa_seconds), 0);
      double zero_point = 0.0, mjd = 0.0;
      ASSERT_EQ(eraCal2jd(year, month, 1, &zero_point, &mjd), 0);
      EXPECT_EQ(TaiMinusUtc(mjd), erfa_seconds) << year << "-" << month;
    }
  }
}

TEST(TimeScalesTest, TerrestrialTimeAheadOfUtc) {
  struct Case {
    int year, month, day;
    double hours;
    double tt_minus_utc;
  };
  const Case cases[] = {
      {2000, 1, 1, 12.0, 64.184},
      {2012, 6, 30, 23.9997, 66.184},  // the last second before a leap second
      {2012, 7, 1, 0.0, 67.184},
      {2026, 12, 31, 23.5, 69.184},
      {2017, 1, 1, -1.0, 68.184},  // an hour before midnight is still 2016
      {1960, 5, 5, 0.0, 42.184},   // before the table: its first value
  };
  for (const Case& c : cases) {
    EphemerisTime t;
    ASSERT_TRUE(ToEphemerisTime(c.year, c.month, c.day, c.hours, t)) << c.year;
    EXPECT_NEAR(TtMinusUtcSeconds(t), c.tt_minus_utc, 1e-6) << c.year << "-" << c.month;
  }
}

TEST(TimeScalesTest, HoursRollIntoNeighbouringDays) {
  struct Case {
    int year, month, day;
    double hours;
    int same_year, same_month, same_day;
    double same_hours;
  };
  const Case cases[] = {
      {2026, 12, 14, 24.5, 2026, 12, 15, 0.5},
      {2027, 1, 1, -0.5, 2026, 12, 31, 23.5},
      {2028, 2, 28, 48.0, 2028, 3, 1, 0.0},
  };
  for (const Case& c : cases) {
    EphemerisTime a, b;
    ASSERT_TRUE(ToEphemerisTime(c.year, c.month, c.day, c.hours, a));
    ASSERT_TRUE(ToEphemerisTime(c.same_year, c.same_month, c.same_day, c.same_hours, b));
    EXPECT_EQ(a.utc.whole, b.utc.whole);
    EXPECT_NEAR(a.utc.fraction, b.utc.fraction, 1e-15);
  }
  EphemerisTime t;
  ASSERT_TRUE(ToEphemerisTime(2000, 1, 1, 12.0, t));
  EXPECT_EQ(t.utc.whole + t.utc.fraction, 2451545.0);
}

TEST(TimeScalesTest, RefusesImpossibleDates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int year, month, day;
    double hours;
  };
  for (const Case& c : {Case{2026, 0, 1, 0.0}, Case{2026, 13, 1, 0.0}, Case{2026, 1, 0, 0.0},
                        Case{2026, 1, 32, 0.0}, Case{2026, 1, 1, nan}, Case{2026, 1, 1, inf},
                        Case{-5000, 1, 1, 0.0}}) {
    EphemerisTime t;
    EXPECT_FALSE(ToEphemerisTime(c.year, c.month, c.day, c.hours, t)) << c.month;
  }
}

}  // namespace
}  // namespace orvalin
