// The pass chart as a picture (platform/drawing.h), for the program's chart window and for
// orvalin-moon --plot: the Moon's elevation at both stations against UTC on the left axis,
// the mutual windows shaded, the Doppler shift of the chosen mode on the right axis, and
// the present time marked when it falls in the span.
#pragma once

#include <cstdint>
#include <string>

#include "moon/pass_chart.h"
#include "platform/drawing.h"

namespace orvalin {

struct PassChartLabels {
  std::string dx_name;   // e.g. "FN20"; empty without a DX station
  std::int64_t now = 0;  // seconds since 1970; marked when inside the span
  bool precise = false;  // the precise ephemeris computed it
};

// 800 x 420 drawing units. A chart without samples gives the frame and the title only.
Drawing DrawPassChart(const PassChart& chart, const PassChartLabels& labels);

}  // namespace orvalin
