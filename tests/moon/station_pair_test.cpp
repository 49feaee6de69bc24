// Both ends of an EME path: the DX station's Moon and both stations' echo rates from the
// precise model against the independent evaluation (tools/ephemeris/make_moon_reference.py
// --pairs), and the order in which the pair leaves the model.
#include "moon/station_pair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "moon/analytic_moon_model.h"
#include "moon/eme_doppler.h"
#include "moon/precise_moon.h"
#include "platform/posix/mapped_file_posix.h"
#include "precise_moon_reference.h"

namespace orvalin {
namespace {

struct PairReference {
  int year, month, day;
  double hours, longitude, latitude, height;
  std::string locator;
  double mhz, range_rate, dx_range_rate, dx_azimuth, dx_elevation, dx_doppler;
};

std::vector<PairReference> ReadPairs() {
  return testing::ReadReferenceTable<PairReference>(
      "precise_dx_reference.csv", [](std::istringstream& fields, PairReference& r) {
        fields >> r.year >> r.month >> r.day >> r.hours >> r.longitude >> r.latitude >> r.height >>
            r.locator >> r.mhz >> r.range_rate >> r.dx_range_rate >> r.dx_azimuth >>
            r.dx_elevation >> r.dx_doppler;
        return static_cast<bool>(fields);
      });
}

// The reference's orientation differs by about 0.1 arcsecond (see precise_moon_test.cpp):
// a tenth of a millimetre per second in each range rate, 0.01 Hz at 10 GHz for the sum.
TEST(ObservePair, BothEndsOfThePreciseModelAgreeWithTheIndependentReference) {
  if (!std::filesystem::exists(kDefaultEphemerisFile))
    GTEST_SKIP() << kDefaultEphemerisFile << " not installed";
  posix::FileMapperPosix mapper;
  PreciseMoonModel precise;
  ASSERT_EQ(precise.Open(mapper, kDefaultEphemerisFile), PreciseStatus::kReady);
  const auto rows = ReadPairs();
  ASSERT_EQ(rows.size(), 5u);
  for (const PairReference& r : rows) {
    SCOPED_TRACE(r.locator + " " + std::to_string(r.year));
    const StationPlace me{r.latitude, r.longitude, r.height};
    const PairSight pair =
        ObservePair(precise, r.year, r.month, r.day, r.hours, me, LocatorCentre(r.locator));
    ASSERT_TRUE(pair.dx);
    EXPECT_NEAR(pair.me.range_rate, r.range_rate, 1e-6);
    EXPECT_NEAR(pair.dx->range_rate, r.dx_range_rate, 1e-6);
    EXPECT_NEAR(pair.dx->elevation, r.dx_elevation, 1e-4);
    EXPECT_NEAR(
        std::remainder(pair.dx->azimuth - r.dx_azimuth, 360.0) * std::cos(r.dx_elevation / 57.3),
        0.0, 1e-4);
    // The table's sum of the two half echoes (the DX signal's legs: light_path_test.cpp).
    EXPECT_NEAR(OneWayDopplerHz(pair.me.range_rate + pair.dx->range_rate, r.mhz * 1e6),
                r.dx_doppler, 0.05);
  }
}

// The window shows the model's latest range for this station, and the precise model keeps
// this station's height for the next computation.
TEST(ObservePair, LeavesTheModelOnThisStation) {
  CMoonEphemeris ephemeris;
  AnalyticMoonModel model(ephemeris);
  const StationPlace me{45.4625, 8.0, 300.0};
  const PairSight pair = ObservePair(model, 2026, 12, 14, 16.0, me, GeoPosition{40.5, -75.0});
  ASSERT_TRUE(pair.dx);
  EXPECT_EQ(model.Range(), pair.me.range);
  EXPECT_NE(pair.me.range, pair.dx->range);
  const MoonSighting alone = model.Compute(2026, 12, 14, 16.0, 8.0, 45.4625);
  EXPECT_EQ(alone.range_rate, pair.me.range_rate);
  EXPECT_EQ(alone.azimuth, pair.me.azimuth);
}

TEST(ObservePair, MutualOnlyWithBothAboveTheHorizon) {
  PairSight pair;
  pair.me.elevation = 10.0;
  EXPECT_FALSE(pair.Mutual());  // no DX station
  pair.dx = StationSight{};
  pair.dx->elevation = -0.1;
  EXPECT_FALSE(pair.Mutual());
  pair.dx->elevation = 0.0;
  EXPECT_TRUE(pair.Mutual());
  pair.me.elevation = -5.0;
  EXPECT_FALSE(pair.Mutual());
}

TEST(PathLossOverPerigeeDb, FourthPowerOfTheDistance) {
  EXPECT_NEAR(PathLossOverPerigeeDb(356400.0), 0.0, 1e-12);
  // Apogee near 406,700 km: about 2.3 dB more.
  EXPECT_NEAR(PathLossOverPerigeeDb(406700.0), 2.294, 0.001);
  EXPECT_NEAR(PathLossOverPerigeeDb(2 * 356400.0), 12.041, 0.001);
}

}  // namespace
}  // namespace orvalin
