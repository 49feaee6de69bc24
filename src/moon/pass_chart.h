// The data of a pass chart: the Moon's elevation at both ends of the path and the Doppler
// shift of the chosen strategy, sampled over a span, with the mutual windows (both stations
// see the Moon, elevation >= 0) found to the sampling step. Plain data; drawing it belongs to
// whoever shows it (pass_chart_drawing.h).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "moon/eme_doppler.h"
#include "moon/maidenhead.h"
#include "moon/moon_model.h"
#include "moon/station_pair.h"

namespace orvalin {

struct PassChartRequest {
  std::int64_t from = 0;  // seconds since 1970, UTC: the first sample
  std::int64_t span_seconds = 86400;
  std::int64_t step_seconds = 60;  // > 0
  StationPlace me;
  std::optional<GeoPosition> dx;  // none: no DX elevation and no mutual window
  double frequency_hz = 0.0;
  DopplerMode mode = DopplerMode::kOwnEcho;
};

struct PassSample {
  std::int64_t time = 0;      // seconds since 1970
  double my_elevation = 0.0;  // deg
  double dx_elevation = 0.0;  // deg; NaN without a DX station
  double doppler_hz = 0.0;    // the mode's figure (NaN where it needs a DX station and has none)
};

// Both stations see the Moon from `open` to `close` (the first sample after it where one
// of them does not). A window that was already open at the first sample, or is still open
// at the last, says so.
struct MutualWindow {
  std::int64_t open = 0;
  std::int64_t close = 0;
  bool open_at_start = false;
  bool open_at_end = false;
};

struct PassChart {
  PassChartRequest request;
  std::vector<PassSample> samples;  // from `from` to `from + span`, both ends included
  std::vector<MutualWindow> windows;
};

// Samples the span with `model` (the stations' heights as ObservePair takes them). About
// 3 us a sample and station: a day by minutes is some ten milliseconds, not for every tick.
PassChart ComputePassChart(MoonModel& model, const PassChartRequest& request);

// The mutual windows of the samples, in time order.
std::vector<MutualWindow> MutualWindows(const std::vector<PassSample>& samples,
                                        std::int64_t step_seconds);

// Without a chart: the first whole minute after `now`, within `horizon_seconds`, at which
// the mutual state differs from `mutual_now`; empty without a DX station or a change. Steps
// by the minute, as the chart samples; allocates nothing (for the Doppler tick).
std::optional<std::int64_t> NextMutualChangeAfter(MoonModel& model, std::int64_t now,
                                                  bool mutual_now, const StationPlace& me,
                                                  const std::optional<GeoPosition>& dx,
                                                  std::int64_t horizon_seconds);

// The next instant after the first sample at which the mutual state changes (a window
// opens or closes); empty when it does not change within the samples.
std::optional<std::int64_t> NextMutualChange(const PassChart& chart);

}  // namespace orvalin
