#include "plot_file.h"

#include <fstream>
#include <ostream>
#include <string_view>

#include "host_platform.h"
#include "moon/analytic_moon_model.h"
#include "moon/moon_model_selector.h"
#include "moon/pass_chart_drawing.h"
#include "moon/utc_calendar.h"
#include "svg_writer.h"

namespace orvalin::moon_tool {
namespace {

constexpr std::int64_t kDefaultSpan = 24 * 3600;
constexpr std::int64_t kDefaultStep = 60;
constexpr double kDefaultMhz = 1296.0;
constexpr int kPngWidth = 1600, kPngHeight = 840;

bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int WritePlot(const Options& options, const Station& station, std::int64_t now,
              PreciseMoonModel* precise, std::ostream& err) {
  PassChartRequest request;
  const bool plan = options.mode == Mode::kPlot && options.step_seconds > 0;
  request.from = plan ? options.from : now / kDefaultStep * kDefaultStep;
  request.span_seconds = plan ? options.to - options.from : kDefaultSpan;
  request.step_seconds = plan ? options.step_seconds : kDefaultStep;
  request.me = StationPlace{station.latitude, station.longitude, station.height};
  if (options.dx)
    request.dx = options.dx->centre;
  request.frequency_hz =
      (options.frequencies_mhz.empty() ? kDefaultMhz : options.frequencies_mhz.front()) * 1e6;
  request.mode =
      options.doppler_mode.value_or(options.dx ? DopplerMode::kDx : DopplerMode::kOwnEcho);

  CMoonEphemeris ephemeris;
  AnalyticMoonModel analytic(ephemeris);
  MoonModel* model = &analytic;
  if (precise != nullptr) {
    MoonModelSelector selector(analytic, *precise);
    const UtcFields t = BreakDownUtc(request.from);
    std::string_view notice;
    model = &selector.Select(true, t.year, t.month, t.day, UtHours(t), notice);
    if (!notice.empty())
      err << "orvalin-moon: " << notice << '\n';
  }
  const PassChart chart = ComputePassChart(*model, request);
  const Drawing drawing = DrawPassChart(
      chart, PassChartLabels{options.dx ? options.dx->locator : "", now, model != &analytic});

  const std::string& file = *options.plot_file;
  bool written = false;
  if (EndsWith(file, ".png")) {
    written = SavePng(drawing, file, kPngWidth, kPngHeight);
  } else {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << SvgOf(drawing);
    written = static_cast<bool>(out.flush());
  }
  if (!written) {
    err << "orvalin-moon: --plot: cannot write '" << file << "'\n";
    return 1;
  }
  return 0;
}

}  // namespace orvalin::moon_tool
