// What the Doppler tick asks of a Moon ephemeris, so that the analytic theory and the
// precise ephemeris can stand behind one reference. Inputs as CMoonEphemeris::Compute
// takes them (degrees, longitude east positive); the units of the result are in
// moon_sighting.h.
#pragma once

#include "moon/moon_sighting.h"

namespace orvalin {

class MoonModel {
 public:
  virtual ~MoonModel() = default;
  virtual MoonSighting Compute(int year, int month, int day, double ut_hours, double longitude,
                               double latitude) = 0;
  // Station-Moon distance of the latest Compute, km.
  virtual double Range() const = 0;
  // Station height above the ellipsoid for later Computes, metres; a model with a fixed
  // station height (the analytic theory's 600 m) ignores it.
  virtual void SetStationHeight(double /*metres*/) {}
};

}  // namespace orvalin
