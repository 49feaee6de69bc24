// The pass chart's data: mutual windows on known days against the independent evaluation of
// the analytic theory (tools/moon/moon_reference.py --mutual), and the samples' contents.
#include "moon/pass_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "moon/analytic_moon_model.h"
#include "moon/two_way_doppler.h"
#include "moon/utc_calendar.h"

namespace orvalin {
namespace {

std::int64_t At(int day, int hour, int minute) {
  return SecondsFromUtc(UtcFields{2026, 12, day, hour, minute, 0});
}

const StationPlace kTurin{45.4625, 8.0, 0.0};

struct WindowCase {
  const char* name;
  int day;
  GeoPosition dx;
  std::vector<MutualWindow> windows;
};

// From moon_reference.py --mutual: each minute's start, both elevations >= 0.
const WindowCase kWindowCases[] = {
    {"Turin and FN20, one window",
     14,
     GeoPosition{40.5, -75.0},
     {{At(14, 16, 3), At(14, 20, 50), false, false}}},
    {"Turin and FN20, open at both ends of the day",
     20,
     GeoPosition{40.5, -75.0},
     {{At(20, 0, 0), At(20, 2, 40), true, false}, {At(20, 18, 30), At(21, 0, 1), false, true}}},
    {"Turin and Sydney, a short window",
     14,
     GeoPosition{-33.9, 151.2},
     {{At(14, 10, 37), At(14, 12, 35), false, false}}},
};

TEST(ComputePassChart, MutualWindowsToTheMinuteOnKnownDays) {
  for (const WindowCase& c : kWindowCases) {
    SCOPED_TRACE(c.name);
    CMoonEphemeris ephemeris;
    AnalyticMoonModel model(ephemeris);
    PassChartRequest request;
    request.from = At(c.day, 0, 0);
    request.me = kTurin;
    request.dx = c.dx;
    request.frequency_hz = 1296e6;
    const PassChart chart = ComputePassChart(model, request);
    ASSERT_EQ(chart.samples.size(), 24u * 60u + 1u);
    ASSERT_EQ(chart.windows.size(), c.windows.size());
    for (std::size_t i = 0; i < c.windows.size(); ++i) {
      EXPECT_EQ(chart.windows[i].open, c.windows[i].open) << "window " << i;
      EXPECT_EQ(chart.windows[i].close, c.windows[i].close) << "window " << i;
      EXPECT_EQ(chart.windows[i].open_at_start, c.windows[i].open_at_start) << "window " << i;
      EXPECT_EQ(chart.windows[i].open_at_end, c.windows[i].open_at_end) << "window " << i;
    }
  }
}

TEST(ComputePassChart, NextChangeIsTheCloseWhenOpenAndTheOpeningOtherwise) {
  CMoonEphemeris ephemeris;
  AnalyticMoonModel model(ephemeris);
  PassChartRequest request;
  request.me = kTurin;
  request.dx = GeoPosition{40.5, -75.0};
  request.from = At(20, 0, 0);
  EXPECT_EQ(NextMutualChange(ComputePassChart(model, request)), At(20, 2, 40));
  request.from = At(14, 0, 0);
  EXPECT_EQ(NextMutualChange(ComputePassChart(model, request)), At(14, 16, 3));
  request.dx.reset();
  EXPECT_EQ(NextMutualChange(ComputePassChart(model, request)), std::nullopt);
}

TEST(ComputePassChart, WithoutADxStationNoWindowAndTheOwnEchoShift) {
  CMoonEphemeris ephemeris;
  AnalyticMoonModel model(ephemeris);
  PassChartRequest request;
  request.from = At(14, 16, 0);
  request.span_seconds = 3600;
  request.step_seconds = 600;
  request.me = kTurin;
  request.frequency_hz = 10368e6;
  const PassChart chart = ComputePassChart(model, request);
  ASSERT_EQ(chart.samples.size(), 7u);
  EXPECT_TRUE(chart.windows.empty());
  CMoonEphemeris alone;
  for (const PassSample& s : chart.samples) {
    const UtcFields t = BreakDownUtc(s.time);
    const MoonSighting m = alone.Compute(t.year, t.month, t.day, UtHours(t), 8.0, 45.4625);
    EXPECT_EQ(s.my_elevation, m.elevation);
    EXPECT_TRUE(std::isnan(s.dx_elevation));
    EXPECT_EQ(s.doppler_hz, TwoWayDopplerHz(m.range_rate, 10368e6));
  }
}

TEST(ComputePassChart, ANonPositiveStepGivesNoSamples) {
  CMoonEphemeris ephemeris;
  AnalyticMoonModel model(ephemeris);
  PassChartRequest request;
  request.step_seconds = 0;
  EXPECT_TRUE(ComputePassChart(model, request).samples.empty());
  request.step_seconds = -60;
  EXPECT_TRUE(ComputePassChart(model, request).samples.empty());
}

}  // namespace
}  // namespace orvalin
