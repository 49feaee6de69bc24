// The one-way legs of signals between two stations by way of the Moon, each with its own
// light time. A signal heard here at t was reflected at t - R_me/c and sent by the DX station
// at that instant - R_dx/c; a signal sent here at t is reflected at t + R_me/c and heard there
// R_dx/c later. Each leg's rate is the Moon's velocity at the reflection against the
// station's velocity at its own end of the leg (at sending or at receiving): over the 2.6 s
// of a path a station turns with the Earth, so half of an echo (both ends at one instant) is
// not one leg, by up to 0.7 Hz a leg at 10 GHz.
//
// The own echo keeps its two legs at one instant (the model's Compute): they are the same leg
// twice to well under a millimetre per second.
#pragma once

#include <optional>

#include "moon/maidenhead.h"
#include "moon/moon_model.h"
#include "moon/station_pair.h"

namespace orvalin {

// Range rates of the legs, km/s, positive while the Moon and the station separate; NaN where
// the model cannot serve the instant, and the DX station's without a DX station.
struct PathRates {
  double heard_here = 0.0;     // down to this station, heard now
  double heard_from_dx = 0.0;  // up from the DX station, of that same signal
  double sent_here = 0.0;      // up from this station, sent now
  double sent_to_dx = 0.0;     // down to the DX station, of that same signal
};

// The legs at the UTC instant, with `model`'s positions (this station at `me.height`, the DX
// station on the ellipsoid). Changes the model's latest computation: compute the pointing
// after it.
PathRates PathRatesAt(MoonModel& model, int year, int month, int day, double ut_hours,
                      const StationPlace& me, const std::optional<GeoPosition>& dx);

}  // namespace orvalin
