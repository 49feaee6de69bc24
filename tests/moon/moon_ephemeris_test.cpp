#include "moon/moon_ephemeris.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace orvalin {
namespace {

double Hours(int h, int m, int s) {
  return h + (m + s / 60.0) / 60.0;
}

TEST(MoonEphemerisTest, DayNumberCountsFromTheLastDayOf1999) {
  EXPECT_EQ(CMoonEphemeris::DayNumber(2000, 1, 1, 0.0), 1.0);
  EXPECT_EQ(CMoonEphemeris::DayNumber(1990, 4, 19, 0.0), -3543.0);
}

TEST(MoonEphemerisTest, WorkedExampleAtPrintedPrecision) {
  CMoonEphemeris moon;
  const MoonSighting r = moon.Compute(2026, 12, 14, 16.0, 8.0, 45.4625);
  struct Figure {
    const char* name;
    double value, printed, half_unit;
  };
  const Figure figures[] = {
      {"MoonRa", moon.MoonRa, 325.944, 5e-4},
      {"MoonDec", moon.MoonDec, -13.497, 5e-4},
      {"MoonDistance", moon.MoonDistance, 401440.5, 5e-2},
      {"Lst", moon.Lst, 22.0895, 5e-5},
      {"TopoRa", moon.TopoRa, 325.883, 5e-4},
      {"TopoDec", moon.TopoDec, -14.273, 5e-4},
      {"HourAngle", moon.HourAngle, 5.460, 5e-4},
      {"azimuth", r.azimuth, 186.116, 5e-4},
      {"elevation", r.elevation, 30.060, 5e-4},
      {"galactic longitude", r.gal_lon, 41.249, 5e-4},
      {"galactic latitude", r.gal_lat, -44.731, 5e-4},
      {"TopoRange", moon.TopoRange, 398195.3, 5e-2},
      {"range rate", r.range_rate, -0.012387, 5e-7},
      {"ObserverRadius", moon.ObserverRadius, 6367.92, 5e-3},
  };
  for (const Figure& f : figures) {
    EXPECT_NEAR(f.value, f.printed, f.half_unit) << f.name;
  }
  // The outputs are the fields the second position left.
  EXPECT_EQ(r.topo_ra, moon.TopoRa);
  EXPECT_EQ(r.azimuth, moon.AzimuthNow);
  EXPECT_EQ(r.distance, moon.MoonDistance);
}

// tests/data/moon_reference.csv comes from tools/moon/moon_reference.py, a separate
// evaluation of the same steps.
TEST(MoonEphemerisTest, AgreesWithTheIndependentEvaluation) {
  std::ifstream in(ORVALIN_MOON_REFERENCE_CSV);
  ASSERT_TRUE(in) << ORVALIN_MOON_REFERENCE_CSV;
  std::string line;
  std::getline(in, line);  // header
  CMoonEphemeris moon;
  int rows = 0;
  while (std::getline(in, line)) {
    std::vector<double> v;
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) {
      double x = 0.0;
      std::from_chars(field.data(), field.data() + field.size(), x);
      v.push_back(x);
    }
    ASSERT_EQ(v.size(), 17u) << line;
    const MoonSighting r = moon.Compute(static_cast<int>(v[0]), static_cast<int>(v[1]),
                                        static_cast<int>(v[2]), v[3], v[4], v[5]);
    const double got[11] = {r.topo_ra,    r.topo_dec,  r.lst,         r.hour_angle,
                            r.azimuth,    r.elevation, r.gal_lon,     r.gal_lat,
                            r.range_rate, r.distance,  moon.TopoRange};
    for (int i = 0; i < 11; ++i) {
      const double want = v[6 + i];
      EXPECT_LE(std::fabs(got[i] - want), 1e-9 * std::max(1.0, std::fabs(want)))
          << "column " << 6 + i << " of " << line;
    }
    ++rows;
  }
  EXPECT_GT(rows, 0);
}

TEST(MoonEphemerisTest, RangeRateHasNoJumpAcrossMidnight) {
  // Samples every 20 s from 23:58:00 to 00:02:00; the earlier position of the first
  // minute after midnight uses negative UT hours on the new date.
  CMoonEphemeris moon;
  std::vector<double> rates;
  for (int s = -120; s <= 120; s += 20) {
    const MoonSighting r = s < 0 ? moon.Compute(2026, 12, 14, 24.0 + s / 3600.0, 8.0, 45.4625)
                                 : moon.Compute(2026, 12, 15, s / 3600.0, 8.0, 45.4625);
    rates.push_back(r.range_rate);
  }
  // The range rate curves smoothly: its second differences hardly change, so a jump of
  // any size that matters would stand out.
  std::vector<double> curvature;
  for (std::size_t i = 2; i < rates.size(); ++i) {
    curvature.push_back(rates[i] - 2 * rates[i - 1] + rates[i - 2]);
  }
  for (std::size_t i = 1; i < curvature.size(); ++i) {
    EXPECT_LT(std::fabs(curvature[i] - curvature[i - 1]), 1e-8) << "around sample " << i + 2;
  }
}

struct Sky {
  const char* name;
  int year, month, day;
  double ut_hours, lon, lat;
};

class MoonEphemerisSkyTest : public ::testing::TestWithParam<Sky> {};

TEST_P(MoonEphemerisSkyTest, SiderealTimeAndHourAngleStayInRange) {
  const Sky& c = GetParam();
  CMoonEphemeris moon;
  const MoonSighting r = moon.Compute(c.year, c.month, c.day, c.ut_hours, c.lon, c.lat);
  EXPECT_GE(r.lst, 0.0);
  EXPECT_LT(r.lst, 24.0);
  EXPECT_GE(r.hour_angle, -180.0);
  EXPECT_LE(r.hour_angle, 180.0);
  EXPECT_GE(r.azimuth, 0.0);
  EXPECT_LT(r.azimuth, 360.0);
  // The hour angle is the sidereal time less the right ascension, whole turns aside.
  const double turns = (15 * r.lst - r.topo_ra - r.hour_angle) / 360;
  EXPECT_NEAR(turns, std::round(turns), 1e-12);
  // Moving the station east moves the sidereal time by the same angle.
  const MoonSighting greenwich = moon.Compute(c.year, c.month, c.day, c.ut_hours, 0.0, c.lat);
  const double shift = std::fmod(r.lst - greenwich.lst - c.lon / 15 + 48, 24);
  EXPECT_NEAR(std::min(shift, 24 - shift), 0.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Stations, MoonEphemerisSkyTest,
                         ::testing::Values(Sky{"DateLineWest", 2026, 12, 14, 0.0, -180.0, 45.0},
                                           Sky{"FarWest", 2026, 12, 14, 23.999722, -179.99, -33.0},
                                           Sky{"SanFrancisco", 2026, 12, 14, 16.0, -122.25, 37.5},
                                           Sky{"JustWest", 2026, 12, 15, 0.0, -0.001, 51.5},
                                           Sky{"DateLineEast", 2026, 12, 15, 12.0, 180.0, -45.0},
                                           Sky{"TopoRaAbove360", 2026, 8, 2, 22.0, 8.0, 45.4625},
                                           Sky{"TopoRaBelow0", 2026, 6, 9, 11.0, 8.0, 45.4625}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoonEphemerisTest, RightAscensionMayLeaveZeroTo360AfterTheParallax) {
  CMoonEphemeris moon;
  moon.Compute(2026, 8, 2, 22.0, 8.0, 45.4625);
  EXPECT_GT(moon.TopoRa, 360.0);
  moon.Compute(2026, 6, 9, 11.0, 8.0, 45.4625);
  EXPECT_LT(moon.TopoRa, 0.0);
}

TEST(MoonEphemerisTest, AzimuthOnTheMeridianAndWhenRising) {
  struct Case {
    const char* name;
    int day;
    double ut_hours, lon, lat;
    double min_azimuth, max_azimuth;
  };
  const Case cases[] = {
      // Upper culmination at 45.5 N with the Moon at -14 declination: due south.
      {"south of the zenith", 14, Hours(15, 38, 0), 8.0, 45.4625, 179.9, 180.1},
      {"rising at 45.5 N", 14, Hours(10, 37, 0), 8.0, 45.4625, 0.0, 180.0},
      {"rising at 33.5 S, 70.7 W", 14, Hours(14, 18, 0), -70.65, -33.45, 0.0, 180.0},
  };
  CMoonEphemeris moon;
  for (const Case& c : cases) {
    const MoonSighting r = moon.Compute(2026, 12, c.day, c.ut_hours, c.lon, c.lat);
    EXPECT_GT(r.azimuth, c.min_azimuth) << c.name;
    EXPECT_LT(r.azimuth, c.max_azimuth) << c.name;
    if (std::string(c.name).starts_with("rising")) {
      EXPECT_LT(r.hour_angle, 0.0) << c.name;
      EXPECT_NEAR(r.elevation, 0.0, 0.5) << c.name;
      EXPECT_GT(r.elevation, moon.ElevationPrev) << c.name;
    }
  }
}

TEST(MoonEphemerisTest, ConvertSphericalGivesExactlyPiForZeroSineAndNonPositiveCosine) {
  // Origin on the old equator with the pole at the origin's longitude makes q2 and q4
  // zero, so Y is zero (its sign from q1) and X is zero.
  struct Case {
    const char* name;
    double point_lon, point_lat;
    bool negative_zero;
  };
  const Case cases[] = {{"Y = +0", 0.3, 0.2, false}, {"Y = -0", 1.1, 0.9, true}};
  CMoonEphemeris moon;
  for (const Case& c : cases) {
    double new_lon = -1.0, new_lat = -1.0;
    moon.ConvertSpherical(0.5, 0.0, 0.5, 0.4, c.point_lon, c.point_lat, new_lon, new_lat);
    EXPECT_EQ(moon.Work.SinNewLon, 0.0) << c.name;
    EXPECT_EQ(std::signbit(moon.Work.SinNewLon), c.negative_zero) << c.name;
    EXPECT_LE(moon.Work.CosNewLon, 0.0) << c.name;
    EXPECT_EQ(new_lon, std::numbers::pi) << c.name;
  }
}

TEST(MoonEphemerisTest, EquatorIsFiniteAndContinuous) {
  CMoonEphemeris moon;
  const double hours[] = {0.0, 6.5, 13.25, 20.0};
  for (double h : hours) {
    const MoonSighting on = moon.Compute(2026, 3, 20, h, 36.8, 0.0);
    const MoonSighting north = moon.Compute(2026, 3, 20, h, 36.8, 1e-7);
    const MoonSighting south = moon.Compute(2026, 3, 20, h, 36.8, -1e-7);
    for (const MoonSighting& near : {north, south}) {
      EXPECT_NEAR(on.topo_dec, near.topo_dec, 1e-6) << h;
      EXPECT_NEAR(on.azimuth, near.azimuth, 1e-5) << h;
      EXPECT_NEAR(on.elevation, near.elevation, 1e-5) << h;
      EXPECT_NEAR(on.range_rate, near.range_rate, 1e-9) << h;
    }
    EXPECT_TRUE(std::isfinite(on.topo_dec) && std::isfinite(on.azimuth) &&
                std::isfinite(on.elevation))
        << h;
  }
}

}  // namespace
}  // namespace orvalin
