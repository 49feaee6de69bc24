// The readable outputs of orvalin-moon: one instant, and a pass plan.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

#include "cli_options.h"
#include "moon/light_path.h"
#include "moon/moon_model.h"
#include "moon/station_pair.h"
#include "station_from_settings.h"

namespace orvalin::moon_tool {

// With a DX station, its azimuth and elevation and the one-way and DX shifts follow.
void PrintInstant(std::ostream& out, const Station& station, std::int64_t seconds,
                  const std::vector<double>& frequencies_mhz, const std::optional<DxStation>& dx);

struct PassPlan {
  std::int64_t from, to, step_seconds;  // seconds since 1970, UTC
  double min_elevation;                 // degrees
  bool csv;
  bool mutual = false;  // the minimum elevation holds at both stations
};

// With a DX station: dx_azimuth, dx_elevation, and for each frequency
// one_way_doppler_hz_<F>mhz and dx_doppler_hz_<F>mhz.
void PrintPassPlan(std::ostream& out, const Station& station, const PassPlan& plan,
                   const std::vector<double>& frequencies_mhz, const std::optional<DxStation>& dx);

// Both ends of the path at one instant, and with a DX station the legs of its signal.
struct ObservedPair : PairSight {
  PathRates legs;
};

// Both ends of the path at one instant; the model is left on this station.
ObservedPair ObservePairAt(MoonModel& model, const Station& station, std::int64_t seconds,
                           const std::optional<DxStation>& dx);

// Whether a row of a pass plan is shown: this station (and with `mutual` the DX station
// too) sees the Moon at least at the minimum elevation.
bool HighEnough(const PassPlan& plan, const PairSight& pair);

// The text of a DX station: "JN45fl (45.4792 N, 8.4583 E)".
std::string DxText(const DxStation& dx);

}  // namespace orvalin::moon_tool
