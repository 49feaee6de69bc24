// orvalin-moon --plot: the pass chart into an SVG or PNG file.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "cli_options.h"
#include "moon/precise_moon.h"
#include "station_from_settings.h"

namespace orvalin::moon_tool {

// Computes the chart from `now` over the next 24 hours, or over the options' pass plan, with
// the precise model where it serves when `precise` is given. Returns the exit status: 0, or
// 1 when the file could not be written (said on `err`).
int WritePlot(const Options& options, const Station& station, std::int64_t now,
              PreciseMoonModel* precise, std::ostream& err);

}  // namespace orvalin::moon_tool
