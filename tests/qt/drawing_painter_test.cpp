// The pass chart as the window and the PNG paint it: measured in the font the painter uses,
// every text lies within the picture and no two texts of a row run into each other.
#include "platform/qt/drawing_painter.h"

#include <gtest/gtest.h>
#include <QFontMetricsF>
#include <algorithm>
#include <map>

#include "moon/analytic_moon_model.h"
#include "moon/pass_chart_drawing.h"
#include "moon/utc_calendar.h"
#include "test_application.h"

namespace orvalin::qt {
namespace {

struct Extent {
  double left, right;
  std::string text;
};

Extent Measure(const DrawText& t) {
  const QString text = QString::fromUtf8(t.text.data(), static_cast<qsizetype>(t.text.size()));
  const double width = QFontMetricsF(DrawingFont(t.size)).horizontalAdvance(text);
  const double left = t.anchor == TextAnchor::kStart    ? t.x
                      : t.anchor == TextAnchor::kMiddle ? t.x - width / 2
                                                        : t.x - width;
  return {left, left + width, t.text};
}

TEST(DrawingPainter, TheLongestPassChartsTextsFitAndKeepApart) {
  testing::TestApplication();
  CMoonEphemeris ephemeris;
  AnalyticMoonModel model(ephemeris);
  for (const std::int64_t span : {std::int64_t{12 * 3600}, std::int64_t{7 * 86400}}) {
    PassChartRequest request;
    request.from = SecondsFromUtc(UtcFields{2026, 12, 14, 12, 0, 0});
    request.span_seconds = span;
    request.step_seconds = span / 720;
    request.me = StationPlace{-45.4625, -179.9, 0.0};
    request.dx = GeoPosition{-33.9, 151.2};
    request.frequency_hz = 241000e6;
    request.mode = DopplerMode::kConstantOnMoon;
    const Drawing d =
        DrawPassChart(ComputePassChart(model, request), PassChartLabels{"RF80xx", 0, true});
    std::map<double, std::vector<Extent>> rows;  // by baseline, horizontal texts only
    for (const DrawText& t : d.texts) {
      const Extent e = Measure(t);
      if (t.vertical)
        continue;
      EXPECT_GE(e.left, 0.0) << e.text;
      EXPECT_LE(e.right, d.width) << e.text;
      rows[t.y].push_back(e);
    }
    for (auto& [y, row] : rows) {
      std::ranges::sort(row, {}, &Extent::left);
      for (std::size_t i = 1; i < row.size(); ++i)
        EXPECT_LT(row[i - 1].right, row[i].left) << row[i - 1].text << " | " << row[i].text;
    }
  }
}

}  // namespace
}  // namespace orvalin::qt
