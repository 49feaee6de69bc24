// The pass chart's picture: a week's axis reads as days, and the legend stays within the
// drawing whatever the mode, the DX station and the band.
#include "moon/pass_chart_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "moon/analytic_moon_model.h"
#include "moon/utc_calendar.h"

namespace orvalin {
namespace {

constexpr double kAxisBaseline = 380.0;  // the hours' labels, under the plot
constexpr double kDateBaseline = 395.0;

PassChart Chart(std::int64_t span, DopplerMode mode, double frequency_hz) {
  CMoonEphemeris ephemeris;
  AnalyticMoonModel model(ephemeris);
  PassChartRequest request;
  request.from = SecondsFromUtc(UtcFields{2026, 12, 14, 12, 0, 0});
  request.span_seconds = span;
  request.step_seconds = span / 1440;
  request.me = StationPlace{45.4625, 8.0, 0.0};
  request.dx = GeoPosition{-33.9, 151.2};
  request.frequency_hz = frequency_hz;
  request.mode = mode;
  return ComputePassChart(model, request);
}

// Left and right ends of a text, on the safe side for Arial-metric sans (the Qt layer's test
// measures the real font).
double Left(const DrawText& t) {
  const double width = 0.6 * t.size * static_cast<double>(t.text.size());
  return t.anchor == TextAnchor::kStart    ? t.x
         : t.anchor == TextAnchor::kMiddle ? t.x - width / 2
                                           : t.x - width;
}
double Right(const DrawText& t) {
  return Left(t) + 0.6 * t.size * static_cast<double>(t.text.size());
}

std::vector<DrawText> OnBaseline(const Drawing& d, double from, double to) {
  std::vector<DrawText> row;
  for (const DrawText& t : d.texts) {
    if (!t.vertical && t.y >= from && t.y < to)
      row.push_back(t);
  }
  std::ranges::sort(row, {}, &DrawText::x);
  return row;
}

void ExpectApart(const std::vector<DrawText>& row, const std::string& what) {
  for (std::size_t i = 1; i < row.size(); ++i) {
    EXPECT_LT(Right(row[i - 1]), Left(row[i]))
        << what << ": \"" << row[i - 1].text << "\" runs into \"" << row[i].text << "\"";
  }
  for (const DrawText& t : row) {
    EXPECT_GE(Left(t), 0.0) << what << ": " << t.text;
    EXPECT_LE(Right(t), 800.0) << what << ": " << t.text;
  }
}

TEST(PassChartDrawing, AWeekShowsEachMidnightsDateAndHoursThatDoNotRunTogether) {
  const Drawing d = DrawPassChart(Chart(7 * 86400, DopplerMode::kOwnEcho, 1296e6), {});
  const std::vector<DrawText> hours = OnBaseline(d, kAxisBaseline - 1, kAxisBaseline + 2);
  ASSERT_GE(hours.size(), 7u);
  ExpectApart(hours, "hours");
  std::vector<std::string> dates;
  for (const DrawText& t : OnBaseline(d, kDateBaseline, kDateBaseline + 2))
    dates.push_back(t.text);
  EXPECT_EQ(dates, (std::vector<std::string>{"15 Dec", "16 Dec", "17 Dec", "18 Dec", "19 Dec",
                                             "20 Dec", "21 Dec"}));
  ExpectApart(OnBaseline(d, kDateBaseline, kDateBaseline + 2), "dates");

  const Drawing day = DrawPassChart(Chart(86400, DopplerMode::kOwnEcho, 1296e6), {});
  EXPECT_TRUE(OnBaseline(day, kDateBaseline, kDateBaseline + 2).empty())
      << "a day's chart names its day in the title";
}

TEST(PassChartDrawing, TheLegendStaysWholeInEveryModeAndBand) {
  for (const DopplerMode mode :
       {DopplerMode::kOwnEcho, DopplerMode::kDx, DopplerMode::kConstantOnMoon}) {
    for (const double frequency : {50e6, 10368e6, 241000e6}) {
      const PassChart chart = Chart(86400, mode, frequency);
      ASSERT_FALSE(chart.windows.empty());
      const Drawing d = DrawPassChart(chart, PassChartLabels{"JN45fl", 0, true});
      const std::string what =
          std::to_string(static_cast<int>(mode)) + ", " + std::to_string(frequency / 1e6) + " MHz";
      const std::vector<DrawText> first = OnBaseline(d, 43, 45);
      const std::vector<DrawText> second = OnBaseline(d, 59, 61);
      ExpectApart(first, what);
      ExpectApart(second, what);
      const auto shown = [&](const std::string& text) {
        return std::ranges::count(first, text, &DrawText::text) +
               std::ranges::count(second, text, &DrawText::text);
      };
      EXPECT_EQ(shown("both see the Moon"), 1) << what;
      EXPECT_EQ(shown("elevation at JN45fl"), 1) << what;
      for (const DrawText& t : d.texts) {
        if (t.y < 80 && t.text == "now")
          ADD_FAILURE() << "the now mark in the legend";
      }
    }
  }
}

}  // namespace
}  // namespace orvalin
