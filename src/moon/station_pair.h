// The Moon from both ends of an EME path at one instant: this station, and the DX station
// at the centre of its locator's square. The DX station's height is not known, so it is
// taken on the ellipsoid (0 m); this station keeps its own.
#pragma once

#include <optional>

#include "moon/maidenhead.h"
#include "moon/moon_model.h"

namespace orvalin {

struct StationPlace {
  double latitude = 0.0;   // deg, north positive
  double longitude = 0.0;  // deg, east positive
  double height = 0.0;     // m above the ellipsoid (the precise model only)
};

// What one station sees.
struct StationSight {
  double azimuth = 0.0;     // deg
  double elevation = 0.0;   // deg
  double range_rate = 0.0;  // km/s, positive while the Moon recedes
  double range = 0.0;       // km, station to Moon
};

struct PairSight {
  StationSight me;
  std::optional<StationSight> dx;  // empty without a DX station
  double distance = 0.0;           // km, the Moon from the Earth's centre
  // Both stations see the Moon above the horizon (elevation >= 0).
  bool Mutual() const { return me.elevation >= 0.0 && dx && dx->elevation >= 0.0; }
};

// Computes the DX station first, so that the model's latest Compute, and its Range(), are
// this station's. Leaves the model's station height at `me.height`.
PairSight ObservePair(MoonModel& model, int year, int month, int day, double ut_hours,
                      const StationPlace& me, const std::optional<GeoPosition>& dx);

// Echo path loss relative to the Moon at perigee, dB, from its geocentric distance: the echo
// falls with the fourth power of the distance (out and back, each with its square).
double PathLossOverPerigeeDb(double distance_km);

}  // namespace orvalin
