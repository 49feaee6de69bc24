// The one-way legs with their own light times: the precise model's DX signal, the halves of
// constant on the Moon and full Doppler to DX against the independent evaluation
// (tools/ephemeris/make_moon_reference.py --legs: two pairs, a year of instants, 10368 MHz),
// and the bookkeeping of the light times where the answer is known without a table.
#include "moon/light_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "moon/analytic_moon_model.h"
#include "moon/eme_doppler.h"
#include "moon/precise_moon.h"
#include "moon/two_way_doppler.h"
#include "platform/posix/mapped_file_posix.h"
#include "precise_moon_reference.h"

namespace orvalin {
namespace {

struct LegReference {
  int year, month, day;
  double hours, longitude, latitude, height;
  std::string locator;
  double mhz, elevation, dx_elevation, dx_signal, moon_receive, moon_transmit, full_transmit;
};

std::vector<LegReference> ReadLegs() {
  return testing::ReadReferenceTable<LegReference>(
      "precise_legs_reference.csv", [](std::istringstream& fields, LegReference& r) {
        fields >> r.year >> r.month >> r.day >> r.hours >> r.longitude >> r.latitude >> r.height >>
            r.locator >> r.mhz >> r.elevation >> r.dx_elevation >> r.dx_signal >> r.moon_receive >>
            r.moon_transmit >> r.full_transmit;
        return static_cast<bool>(fields);
      });
}

class LightPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kDefaultEphemerisFile))
      GTEST_SKIP() << kDefaultEphemerisFile << " not installed";
    ASSERT_EQ(precise_.Open(mapper_, kDefaultEphemerisFile), PreciseStatus::kReady);
  }
  posix::FileMapperPosix mapper_;
  PreciseMoonModel precise_;
};

// The reference's orientation differs by about 0.1 arcsecond (see precise_moon_test.cpp); the
// goal is 0.05 Hz at 10368 MHz for every figure at every instant, mutual window or not.
TEST_F(LightPathTest, EveryModeOfThePreciseModelAgreesWithTheIndependentLegs) {
  const auto rows = ReadLegs();
  ASSERT_EQ(rows.size(), 2u * 584u);
  double worst = 0.0;
  for (const LegReference& r : rows) {
    SCOPED_TRACE(r.locator + " " + std::to_string(r.month) + "-" + std::to_string(r.day) + " " +
                 std::to_string(r.hours));
    const StationPlace me{r.latitude, r.longitude, r.height};
    const std::optional<GeoPosition> dx = LocatorCentre(r.locator);
    const PathRates legs = PathRatesAt(precise_, r.year, r.month, r.day, r.hours, me, dx);
    const double f = r.mhz * 1e6;
    const ModeShifts dx_mode = ShiftsFor(DopplerMode::kDx, f, 0.0, legs);
    const ModeShifts moon = ShiftsFor(DopplerMode::kConstantOnMoon, f, 0.0, legs);
    const ModeShifts full = ShiftsFor(DopplerMode::kFullToDx, f, 0.0, legs);
    const double errors[] = {dx_mode.receive_hz - r.dx_signal, moon.receive_hz - r.moon_receive,
                             moon.transmit_hz - r.moon_transmit, full.receive_hz - r.dx_signal,
                             full.transmit_hz - r.full_transmit};
    for (const double e : errors) {
      EXPECT_LT(std::fabs(e), 0.05);
      worst = std::fmax(worst, std::fabs(e));
    }
  }
  RecordProperty("worst_hz", std::to_string(worst));
}

// A DX station at this station's own place hears what this station hears of its own echo:
// the two legs of the heard signal are the echo's, which the model's Compute takes both at the
// reflection (their mean to well under a millimetre per second).
TEST_F(LightPathTest, DxStationAtOwnPlaceHearsTheOwnEcho) {
  for (const double hours : {0.0, 5.5, 11.0, 16.5, 22.0}) {
    SCOPED_TRACE(hours);
    const StationPlace me{45.4625, 8.0, 0.0};
    const PathRates legs =
        PathRatesAt(precise_, 2026, 12, 14, hours, me, GeoPosition{me.latitude, me.longitude});
    precise_.SetStationHeight(0.0);
    const MoonSighting echo = precise_.Compute(2026, 12, 14, hours, me.longitude, me.latitude);
    const double f = 10368e6;
    EXPECT_NEAR(ShiftsFor(DopplerMode::kDx, f, 0.0, legs).receive_hz,
                TwoWayDopplerHz(echo.range_rate, f), 0.005);
    // Sent now, the signal comes back on the same path later: the legs differ by the Earth's
    // turn in the 5 s between, not by the whole shift.
    EXPECT_NEAR(legs.sent_here, legs.heard_here, 2e-3);
    EXPECT_NE(legs.sent_here, legs.heard_here);
  }
}

// Outside the file the legs cannot be known, and say so; the analytic theory always answers.
TEST_F(LightPathTest, NoNumberWhereTheModelCannotServe) {
  const StationPlace me{45.4625, 8.0, 300.0};
  const PathRates outside = PathRatesAt(precise_, 1950, 1, 1, 0.0, me, GeoPosition{40.5, -75.0});
  EXPECT_TRUE(std::isnan(outside.heard_here));
  EXPECT_TRUE(std::isnan(outside.sent_to_dx));
  CMoonEphemeris ephemeris;
  AnalyticMoonModel analytic(ephemeris);
  const PathRates legs = PathRatesAt(analytic, 1950, 1, 1, 0.0, me, std::nullopt);
  EXPECT_TRUE(std::isfinite(legs.heard_here));
  EXPECT_TRUE(std::isfinite(legs.sent_here));
  EXPECT_TRUE(std::isnan(legs.heard_from_dx));  // no DX station
  EXPECT_TRUE(std::isnan(legs.sent_to_dx));
}

// The analytic theory follows the same legs with its own positions: within its own error of
// the precise legs (tens of hertz at 10 GHz), and the same size of difference from the half
// echoes as the precise model shows.
TEST_F(LightPathTest, TheAnalyticTheoryTakesTheSameLegs) {
  CMoonEphemeris ephemeris;
  AnalyticMoonModel analytic(ephemeris);
  const StationPlace me{37.8, -122.4, 0.0};
  const GeoPosition dx = *LocatorCentre("QF56");
  const double f = 10368e6;
  for (const double hours : {1.0, 7.0, 13.0, 19.0}) {
    SCOPED_TRACE(hours);
    const PathRates a = PathRatesAt(analytic, 2026, 3, 10, hours, me, dx);
    const PathRates p = PathRatesAt(precise_, 2026, 3, 10, hours, me, dx);
    EXPECT_NEAR(ShiftsFor(DopplerMode::kDx, f, 0.0, a).receive_hz,
                ShiftsFor(DopplerMode::kDx, f, 0.0, p).receive_hz, 60.0);
    EXPECT_NEAR(OneWayDopplerHz(a.heard_here - a.sent_here, f),
                OneWayDopplerHz(p.heard_here - p.sent_here, f), 0.2);
  }
}

}  // namespace
}  // namespace orvalin
