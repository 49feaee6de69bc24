// The readable outputs of orvalin-moon: one instant, and a pass plan.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "station_from_settings.h"

namespace orvalin::moon_tool {

void PrintInstant(std::ostream& out, const Station& station, std::int64_t seconds,
                  const std::vector<double>& frequencies_mhz);

struct PassPlan {
  std::int64_t from, to, step_seconds;  // seconds since 1970, UTC
  double min_elevation;                 // degrees
  bool csv;
};

void PrintPassPlan(std::ostream& out, const Station& station, const PassPlan& plan,
                   const std::vector<double>& frequencies_mhz);

}  // namespace orvalin::moon_tool
