#include "moon/analytic_moon_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "moon/precise_moon.h"
#include "platform/posix/mapped_file_posix.h"

namespace orvalin {
namespace {

MoonSighting ComputeAt(MoonModel& m, int day, double hours) {
  return m.Compute(2026, 12, day, hours, 8.0, 45.4625);
}

TEST(AnalyticMoonModelTest, ForwardsToTheEphemeris) {
  CMoonEphemeris direct, behind;
  AnalyticMoonModel model(behind);
  const MoonSighting expected = direct.Compute(2026, 12, 14, 16.0, 8.0, 45.4625);
  const MoonSighting got = ComputeAt(model, 14, 16.0);
  EXPECT_EQ(got.topo_ra, expected.topo_ra);
  EXPECT_EQ(got.topo_dec, expected.topo_dec);
  EXPECT_EQ(got.lst, expected.lst);
  EXPECT_EQ(got.hour_angle, expected.hour_angle);
  EXPECT_EQ(got.azimuth, expected.azimuth);
  EXPECT_EQ(got.elevation, expected.elevation);
  EXPECT_EQ(got.gal_lon, expected.gal_lon);
  EXPECT_EQ(got.gal_lat, expected.gal_lat);
  EXPECT_EQ(got.range_rate, expected.range_rate);
  EXPECT_EQ(got.distance, expected.distance);
  EXPECT_EQ(model.Range(), direct.TopoRange);
}

// Two unrelated computations of the same Moon: over a month they must stay within the
// analytic theory's known error (about 1.2 m/s of range rate, a few tenths of a degree).
TEST(AnalyticMoonModelTest, AgreesWithThePreciseEphemerisWithinItsError) {
  if (!std::filesystem::exists(kDefaultEphemerisFile))
    GTEST_SKIP();
  posix::FileMapperPosix mapper;
  PreciseMoonModel precise;
  ASSERT_EQ(precise.Open(mapper, kDefaultEphemerisFile), PreciseStatus::kReady);
  CMoonEphemeris ephemeris;
  AnalyticMoonModel analytic(ephemeris);
  for (int day = 1; day <= 31; ++day) {
    for (double hours = 0.0; hours < 24.0; hours += 5.5) {
      const MoonSighting a = ComputeAt(analytic, day, hours);
      const MoonSighting p = ComputeAt(precise, day, hours);
      EXPECT_NEAR(a.range_rate, p.range_rate, 1.5e-3) << day << " " << hours;  // km/s
      EXPECT_NEAR(a.elevation, p.elevation, 0.5) << day << " " << hours;
      EXPECT_NEAR(a.distance, p.distance, 300.0) << day << " " << hours;  // km
      EXPECT_NEAR(analytic.Range(), precise.Range(), 300.0) << day << " " << hours;
    }
  }
}

}  // namespace
}  // namespace orvalin
