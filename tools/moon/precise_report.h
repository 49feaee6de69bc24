// orvalin-moon --precise: the analytic theory and the precise ephemeris side by side, with
// the analytic theory's difference from the precise one. Where the precise ephemeris
// cannot serve, the reason goes once to `err` and the precise figures are left out.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

#include "moon/precise_moon.h"
#include "moon_report.h"
#include "station_from_settings.h"

namespace orvalin::moon_tool {

void PrintInstantBoth(std::ostream& out, std::ostream& err, PreciseMoonModel& precise,
                      const Station& station, std::int64_t seconds,
                      const std::vector<double>& frequencies_mhz,
                      const std::optional<DxStation>& dx);

// Ends a table (not CSV) with the largest differences over its rows.
void PrintPassPlanBoth(std::ostream& out, std::ostream& err, PreciseMoonModel& precise,
                       const Station& station, const PassPlan& plan,
                       const std::vector<double>& frequencies_mhz,
                       const std::optional<DxStation>& dx);

}  // namespace orvalin::moon_tool
