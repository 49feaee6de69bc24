#include "moon/pass_chart.h"

#include <cmath>
#include <limits>

#include "moon/light_path.h"
#include "moon/utc_calendar.h"

namespace orvalin {
namespace {

constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

bool BothUp(const PassSample& s) {
  return s.my_elevation >= 0.0 && s.dx_elevation >= 0.0;  // NaN: no DX station, never mutual
}

}  // namespace

PassChart ComputePassChart(MoonModel& model, const PassChartRequest& request) {
  PassChart chart;
  chart.request = request;
  if (request.step_seconds <= 0 || request.span_seconds < 0)
    return chart;
  chart.samples.reserve(static_cast<std::size_t>(request.span_seconds / request.step_seconds) + 1);
  for (std::int64_t t = request.from; t <= request.from + request.span_seconds;
       t += request.step_seconds) {
    const UtcFields utc = BreakDownUtc(t);
    const PathRates legs =
        request.mode == DopplerMode::kOwnEcho || request.mode == DopplerMode::kNone
            ? PathRates{}
            : PathRatesAt(model, utc.year, utc.month, utc.day, UtHours(utc), request.me,
                          request.dx);
    const PairSight pair =
        ObservePair(model, utc.year, utc.month, utc.day, UtHours(utc), request.me, request.dx);
    PassSample sample;
    sample.time = t;
    sample.my_elevation = pair.me.elevation;
    sample.dx_elevation = pair.dx ? pair.dx->elevation : kNoNumber;
    sample.doppler_hz =
        ShiftsFor(request.mode, request.frequency_hz, pair.me.range_rate, legs).figure_hz;
    chart.samples.push_back(sample);
  }
  chart.windows = MutualWindows(chart.samples, request.step_seconds);
  return chart;
}

std::vector<MutualWindow> MutualWindows(const std::vector<PassSample>& samples,
                                        std::int64_t step_seconds) {
  std::vector<MutualWindow> windows;
  std::optional<MutualWindow> open;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const bool up = BothUp(samples[i]);
    if (up && !open) {
      open = MutualWindow{samples[i].time, 0, i == 0, false};
    } else if (!up && open) {
      open->close = samples[i].time;
      windows.push_back(*open);
      open.reset();
    }
  }
  if (open) {
    open->close = samples.back().time + step_seconds;
    open->open_at_end = true;
    windows.push_back(*open);
  }
  return windows;
}

std::optional<std::int64_t> NextMutualChangeAfter(MoonModel& model, std::int64_t now,
                                                  bool mutual_now, const StationPlace& me,
                                                  const std::optional<GeoPosition>& dx,
                                                  std::int64_t horizon_seconds) {
  if (!dx)
    return std::nullopt;
  constexpr std::int64_t kMinute = 60;
  const std::int64_t first = (now / kMinute + 1) * kMinute;
  for (std::int64_t t = first; t <= now + horizon_seconds; t += kMinute) {
    const UtcFields utc = BreakDownUtc(t);
    if (ObservePair(model, utc.year, utc.month, utc.day, UtHours(utc), me, dx).Mutual() !=
        mutual_now) {
      return t;
    }
  }
  return std::nullopt;
}

std::optional<std::int64_t> NextMutualChange(const PassChart& chart) {
  for (const MutualWindow& w : chart.windows) {
    if (!w.open_at_start)
      return w.open;
    if (!w.open_at_end)
      return w.close;
  }
  return std::nullopt;
}

}  // namespace orvalin
